// updater/settings/unUpdSettings.cpp
#include "settings/unUpdSettings.h"

#include "settings/unReg.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// Gathers what the updater needs to know at its start: base address, proxy, proxy password and the
// switch for the unattended run. ReadSettings takes the values from the settings file and gets the
// password through the keyring function it is given, for which ReadKeyringPassword is made. That
// one turns the keyring's asynchronous job into a blocking call with a time limit.
const QString UpdaterURLName = QStringLiteral("Updater URL");

} // namespace

// Compared as whole texts apart from letter case, so the closing slash counts.
QStringList FormerURLs() {
    return {QStringLiteral("http://www.velanto.de/orv4/update/"), QStringLiteral("http://update.velanto.de/orv4/")};
}

std::optional<QString> ReadKeyringPassword(int timeoutMS) {
    // The job frees itself when it ends, also after we stopped waiting for it.
    auto* job = new QKeychain::ReadPasswordJob(ProxyPassKeyringService());
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(ProxyPassKeyringKey());
    std::optional<QString> result;
    bool done = false;
    QEventLoop loop;
    // The handler refers to local variables, so it must not run after this method has returned;
    // hence the disconnect below when time ran out.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        done = true;
        if (j->error() == QKeychain::NoError)
            result = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMS, &loop, &QEventLoop::quit);
    job->start();
    // A job that ended within start() has already called quit, which does nothing before exec;
    // waiting now would last until the time-out.
    if (!done)
        loop.exec();
    if (!done)
        QObject::disconnect(job, nullptr, &loop, nullptr);
    return result;
}

TUpdSettings ReadSettings(QSettings& reg, TUpdBuild build, const QString& defaultURL, const TKeyringRead& keyring) {
    TUpdSettings s;
    const QString& def = defaultURL;
    s.URL = ReadSettingString(reg, UpdaterURLName, def);
    if (build == TUpdBuild::Fallback)
        for (const QString& former : FormerURLs())
            if (s.URL.compare(former, Qt::CaseInsensitive) == 0)
                s.URL = def;
    // Written back, so that the value is there to be changed after the first start.
    if (ProtectSettingsFile(reg.fileName())) {
        // Skipped when the file could not be protected; the run still uses s.URL.
        reg.setValue(UpdaterURLName, s.URL);
        reg.sync();
    }
    s.PServer = ReadSettingString(reg, QStringLiteral("ProxyServer"), {});
    s.PPort = ReadSettingInteger(reg, QStringLiteral("ProxyPort"), 80);
    s.PUser = ReadSettingString(reg, QStringLiteral("ProxyUser"), {});
    if (!s.PServer.isEmpty() && !s.PUser.isEmpty()) {
        // An empty function counts as a keyring without a password, and so does an empty password.
        std::optional<QString> pass = keyring ? keyring() : std::nullopt;
        s.PPass = pass && !pass->isEmpty() ? *pass : ReadSettingString(reg, QStringLiteral("ProxyPass"), {});
    }
    return s;
}

bool ParseCommandLine(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (a.toLower() == QLatin1String("/u"))
            return true;
    return false;
}

// Day and month need two digits each. Without its dots "28.12.2023" is "28122023", from which 23,
// 12 and 28 are taken; whatever follows the eighth character is appended unchanged.
QString GetBuildDate(const QString& entry) {
    QString s = entry;
    s.remove(QLatin1Char('.'));
    return s.mid(6, 2) + s.mid(2, 2) + s.mid(0, 2) + s.mid(8);
}
