// core/settings/unEnv.cpp
#include "settings/unEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <sys/vfs.h>

namespace {

// Answers questions about the running system through /proc, statfs and Qt: which programs run,
// where temporary files go, and whether a file lies on a network share. LocalHelpFile combines the
// path, size and share checks to decide whether a help file is copied. TQtGerman ties Qt's German
// translator to its own lifetime.
QString ProcessName(const QString& pidDir) {
    const QString exe = QFile::symLinkTarget(pidDir + QLatin1String("/exe"));
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    // Processes of other users hide their program file; the command line still names it.
    QFile cmd(pidDir + QLatin1String("/cmdline"));
    if (cmd.open(QIODevice::ReadOnly)) {
        const QByteArray argv0 = cmd.read(4096).split('\0').value(0);
        if (!argv0.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
    }
    return {};
}

} // namespace

bool ProcessRunning(const QString& exeName) {
    const QString wanted = exeName.toUpper();
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool isPid = false;
        e.toInt(&isPid);
        // Folders without a numeric name are no processes. One that ended since the listing yields
        // an empty name and so matches no real program name.
        if (isPid && ProcessName(proc.filePath(e)).toUpper() == wanted)
            return true;
    }
    return false;
}

bool IsWin2000Up() { return true; }

QString TempPath() {
    QString p = QDir::tempPath();
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

qint64 FileSizeOf(const QString& fileName) {
    const QFileInfo fi(fileName);
    return fi.isFile() ? fi.size() : 0;
}

bool IsNetworkPath(const QString& fileName) {
    if (fileName.startsWith(QLatin1String("//")) || fileName.startsWith(QLatin1String("\\\\")))
        return true;
    struct statfs fs {};
    // The folder is examined instead of the file, so a file that does not exist yet gets an answer
    // too.
    const QByteArray dir = QFile::encodeName(QFileInfo(fileName).absolutePath());
    // A folder that cannot be examined counts as local.
    if (statfs(dir.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564CUL:     // NCP
    case 0x5346414FUL: // AFS
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
        return true;
    default: return false;
    }
}

QString LocalHelpFile(const QString& helpFile) {
    if (!IsNetworkPath(helpFile) || !QFileInfo::exists(helpFile))
        return helpFile;
    const QString copy = TempPath() + QFileInfo(helpFile).fileName();
    if (QFileInfo::exists(copy) && FileSizeOf(copy) == FileSizeOf(helpFile))
        return copy;
    // QFile::copy never overwrites, so an outdated copy has to go first. If copying fails, the
    // file on the share is used.
    QFile::remove(copy);
    return QFile::copy(helpFile, copy) ? copy : helpFile;
}

TQtGerman::TQtGerman() {
    FLoaded = Translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&Translator);
}

TQtGerman::~TQtGerman() {
    // Only a translator that was both loaded and installed is taken out again.
    if (FLoaded)
        QCoreApplication::removeTranslator(&Translator);
}
