// core/settings/unVersInfo.cpp
#include "settings/unVersInfo.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

// The mark in front of the version text. Kept shifted by one here, so that the reader's own
// program file does not contain the mark a second time.
QByteArray Mark() {
    QByteArray m("$PSW.WFSTJOGP.2$\v");
    for (char& c : m)
        c = static_cast<char>(c - 1);
    return m;
}

// Bounds the text taken after the mark when no zero byte ends it, so that a large file cannot end
// up in VIBuffer whole.
constexpr qsizetype MaxText = 64 * 1024;

// The order is fixed by the callers: KeyName subtracts 1 from its index, and the getters of the
// class pass 1 to 10. The spelling must match the keys in the embedded text.
const char* const Keys[] = {"CompanyName", "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
                            "Trademarks",  "OriginalFileName", "ProductName", "ProductVersion", "Comments"};

// Takes the four 16-bit fields from the top down: 0x0004000000030A4F gives "4.0.3.2639".
QString VersionText(quint64 v) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg((v >> 48) & 0xFFFF)
        .arg((v >> 32) & 0xFFFF)
        .arg((v >> 16) & 0xFFFF)
        .arg(v & 0xFFFF);
}

// Missing or non-numeric parts count as 0, parts after the fourth are ignored, and a part above
// 65535 keeps its low 16 bits. "4.0.3" therefore reads as 4.0.3.0.
quint64 ParseVersion(const QString& text) {
    const QStringList parts = text.split('.');
    quint64 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 16) | (parts.value(i).toUInt() & 0xFFFF);
    return v;
}

} // namespace

// Everything held of the former file is dropped before the new one is opened, so a load that
// raises leaves no stale values behind. An empty name just resets the object; the getters that
// need a file then raise through CheckFile.
void TVersInfo::SetFileName(const QString& fileName) {
    FFilename = fileName;
    VIBuffer.clear();
    Values.clear();
    HaveFixedData = false;
    HaveTranslation = false;
    CodeStr.clear();
    if (fileName.isEmpty())
        return;
    const QString shortName = QFileInfo(fileName).fileName();
    QFile f(fileName);
    if (!f.exists())
        throw EVersInfoError(QStringLiteral("File %1 not found or not accessible").arg(shortName));
    if (!f.open(QIODevice::ReadOnly))
        throw EVersInfoError(QStringLiteral("File %1 not found or not accessible").arg(shortName));
    const qint64 size = f.size();
    // The mapping lasts only as long as f, which is why the text found is copied into VIBuffer
    // below. An empty file is not mapped, and where mapping fails the file is read instead.
    const uchar* data = size > 0 ? f.map(0, size) : nullptr;
    QByteArray whole;
    if (!data && size > 0) {
        whole = f.readAll();
        if (whole.size() != size)
            throw EVersInfoError(QStringLiteral("Cannot read version information for file %1").arg(shortName));
        data = reinterpret_cast<const uchar*>(whole.constData());
    }
    const QByteArray mark = Mark();
    const char* begin = reinterpret_cast<const char*>(data);
    const char* end = begin + size;
    // The searcher holds iterators into mark, so mark must outlive it.
    const std::boyer_moore_horspool_searcher searcher(mark.begin(), mark.end());
    const char* hit = size > 0 ? std::search(begin, end, searcher) : end;
    if (hit == end)
        throw EVersInfoError(QStringLiteral("File %1 has no version information").arg(shortName));
    const char* text = hit + mark.size();
    const char* stop = std::find(text, text + std::min<qsizetype>(end - text, MaxText), '\0');
    VIBuffer = QByteArray(text, stop - text);
    for (const QByteArray& line : VIBuffer.split('\n')) {
        // Splits at the first "=", so a value may contain further ones. Lines without a key are
        // skipped, and of a repeated key the last value stays.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            Values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    HaveFixedData = Values.contains(QStringLiteral("Fixed.FileVersion"));
}

// The cached key list contains the title row or not, so it is dropped here and built again by
// VersionKeys.
void TVersInfo::SetIncludeTitles(bool value) {
    FIncludeTitles = value;
    FVersionKeys.clear();
}

void TVersInfo::CheckFile() const {
    if (FFilename.isEmpty())
        throw EVersInfoError(QStringLiteral("No file specified"));
}

// Read as a decimal number; a missing or unreadable entry gives 0.
quint32 TVersInfo::Fixed(const char* key) const {
    CheckFile();
    if (!HaveFixedData)
        return 0;
    return Values.value(QStringLiteral("Fixed.") + QLatin1String(key)).toUInt();
}

QString TVersInfo::ModuleVersionNumber() const {
    CheckFile();
    return HaveFixedData ? VersionText(ParseVersion(Values.value(QStringLiteral("Fixed.FileVersion")))) : QString();
}

QString TVersInfo::ModuleProductVersion() const {
    CheckFile();
    return HaveFixedData ? VersionText(ParseVersion(Values.value(QStringLiteral("Fixed.ProductVersion")))) : QString();
}

// Parsed at the first call that needs it and then kept. "0407 04B0" gives language 0x0407 and
// character set 0x04B0. On an error HaveTranslation stays false, so a later call raises again.
void TVersInfo::ReadTranslation() const {
    if (HaveTranslation)
        return;
    CheckFile();
    const QStringList parts = Values.value(QStringLiteral("Translation")).split(' ', Qt::SkipEmptyParts);
    bool ok1 = false;
    bool ok2 = false;
    const uint lang = parts.value(0).toUInt(&ok1, 16);
    const uint cs = parts.value(1).toUInt(&ok2, 16);
    if (parts.size() < 2 || !ok1 || !ok2)
        throw EVersInfoError(
            QStringLiteral("Cannot read translation table for file %1").arg(QFileInfo(FFilename).fileName()));
    FLanguage = static_cast<quint16>(lang);
    FCharSet = static_cast<quint16>(cs);
    CodeStr = QStringLiteral("\\StringFileInfo\\%1%2\\")
                  .arg(FLanguage, 4, 16, QLatin1Char('0'))
                  .arg(FCharSet, 4, 16, QLatin1Char('0'));
    HaveTranslation = true;
}

quint16 TVersInfo::LanguageID() const {
    ReadTranslation();
    return FLanguage;
}

quint16 TVersInfo::CharSet() const {
    ReadTranslation();
    return FCharSet;
}

// LanguageID must run first: it fills FLanguage, which the default branch prints as four hex
// digits.
QString TVersInfo::LanguageName() const {
    switch (LanguageID()) {
    case 0x0407: return QStringLiteral("Deutsch (Deutschland)");
    case 0x0807: return QStringLiteral("Deutsch (Schweiz)");
    case 0x0C07: return QStringLiteral("Deutsch (Österreich)");
    case 0x0409: return QStringLiteral("Englisch (Vereinigte Staaten)");
    case 0x0809: return QStringLiteral("Englisch (Vereinigtes Königreich)");
    default: return QStringLiteral("Sprache %1").arg(FLanguage, 4, 16, QLatin1Char('0'));
    }
}

QString TVersInfo::KeyName(int index) { return index >= 1 && index <= 10 ? QLatin1String(Keys[index - 1]) : QString(); }

// The language takes no part in the lookup, but a file without a readable translation raises here
// all the same. An index out of range gives an empty text, because SetFileName stores no empty
// key.
QString TVersInfo::StringValue(int index) const {
    ReadTranslation();
    return Values.value(KeyName(index));
}

const QStringList& TVersInfo::VersionKeys() const {
    if (FVersionKeys.isEmpty()) {
        if (FIncludeTitles)
            FVersionKeys << QStringLiteral("Version Key");
        for (int i = 1; i <= 10; ++i) {
            QString readable;
            for (const QChar c : KeyName(i)) {
                if (c.isUpper() && !readable.isEmpty())
                    readable += ' ';
                readable += c;
            }
            FVersionKeys << readable;
        }
    }
    return FVersionKeys;
}

// Keeps the rows of VersionKeys, with the title row under the same flag, so that both lists can be
// paired by position.
QStringList TVersInfo::VersionInfo() const {
    QStringList list;
    if (FIncludeTitles)
        list << QStringLiteral("Version Description");
    for (int i = 1; i <= 10; ++i)
        list << StringValue(i);
    return list;
}
