// updater/settings/unUpdSettings.h
#pragma once
#include <QSettings>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

// The two builds of the updater: the current one and the fallback that the planning program
// starts when the current one is missing.
enum class TUpdBuild { Current, Fallback };

// What the updater reads of the settings it shares with the planning program.
struct TUpdSettings {
    QString URL;     // base address of every request, ending in "/"
    QString PServer; // proxy host, empty for none
    qint32 PPort = 80;
    QString PUser; // proxy user, empty for none
    QString PPass; // never shown, logged or written
};

// A text kept in the program file obscured, each character combined with one fixed value, so
// that it does not stand there as plain text; obscured while compiling.
inline constexpr char16_t ObscureKey = 0x5A3C;

template <std::size_t N> struct TObscured {
    std::array<char16_t, N - 1> Data{};
    QString Restore() const {
        QString s;
        for (const char16_t c : Data)
            s += QChar(char16_t(c ^ ObscureKey));
        return s;
    }
};

template <std::size_t N> constexpr TObscured<N> Obscure(const char16_t (&text)[N]) {
    TObscured<N> o;
    for (std::size_t i = 0; i + 1 < N; ++i)
        o.Data[i] = char16_t(text[i] ^ ObscureKey);
    return o;
}

// Earlier base addresses of the update service, which the fallback build replaces by its own.
QStringList FormerURLs();

// The proxy password from the desktop keyring; nothing when no keyring answers with one.
using TKeyringRead = std::function<std::optional<QString>()>;
std::optional<QString> ReadKeyringPassword(int timeoutMS = 3000);

// Reads the settings with their defaults and writes "Updater URL" back (the file kept readable
// by its owner only). The password is asked of the keyring only when a proxy user is set; the
// settings file's "ProxyPass" counts only when the keyring has none.
TUpdSettings ReadSettings(QSettings& reg, TUpdBuild build, const QString& defaultURL, const TKeyringRead& keyring);

// True when an argument is "/u" in any letter case: the unattended run.
bool ParseCommandLine(const QStringList& arguments);

// The build date "28.12.2023" as "231228".
QString GetBuildDate(const QString& entry);
