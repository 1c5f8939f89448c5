// core/files/unSaveFile.cpp
#include "files/unSaveFile.h"

#include "base/unError.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The four that Qt words itself carry Qt's own German texts, so that a reason reads the same
// whichever layer reports it.
const std::pair<int, const char*> GermanReasons[] = {
    {EACCES, "Zugriff verweigert"},
    {EPERM, "Die Operation ist nicht erlaubt"},
    {ENOENT, "Die Datei oder das Verzeichnis konnte nicht gefunden werden"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
    {EISDIR, "Der Name bezeichnet ein Verzeichnis"},
    {ENOSPC, "Kein freier Speicherplatz auf dem Gerät vorhanden"},
    {EDQUOT, "Das Speicherkontingent ist erschöpft"},
    {EROFS, "Das Dateisystem ist schreibgeschützt"},
    {EFBIG, "Die Datei ist zu groß"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {EEXIST, "Die Datei existiert bereits"},
    {ENOTEMPTY, "Das Verzeichnis ist nicht leer"},
    {EXDEV, "Die Datei liegt auf einem anderen Dateisystem"},
    {EBUSY, "Die Datei oder das Gerät ist belegt"},
    {ETXTBSY, "Die Programmdatei wird gerade ausgeführt"},
    {EMFILE, "Zu viele Dateien geöffnet"},
    {ENFILE, "Zu viele Dateien im System geöffnet"},
    {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen"},
    {EIO, "Ein- oder Ausgabefehler"},
    {ENOMEM, "Nicht genügend Speicher"},
    {EAGAIN, "Die Ressource ist vorübergehend nicht verfügbar"},
    {ENOEXEC, "Die Programmdatei hat ein falsches Format"},
};

} // namespace

// Looks the number up in the table first, so ENOSPC gives "Kein freier Speicherplatz auf dem Gerät
// vorhanden"; a number without an entry falls through to Qt's text for it.
QString SystemErrorText(int err) {
    for (const auto& [code, text] : GermanReasons)
        if (code == err)
            return QString::fromUtf8(text);
    QString reason = qt_error_string(err).trimmed();
    // The table's texts carry no full stop either, so a caller can put the reason inside a longer
    // sentence.
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

// Works backwards from the wording: each table number is turned into the text Qt gives for it now,
// and the entry whose text equals the reason supplies the German one. A reason that matches none
// comes back trimmed but otherwise unchanged.
QString GermanErrorText(const QString& reason) {
    const QString r = reason.trimmed();
    for (const auto& [code, text] : GermanReasons)
        if (r == qt_error_string(code).trimmed())
            return QString::fromUtf8(text);
    return r;
}

QString FileErrorText(const QString& message, const QIODevice& device, int err) {
    // Qt keeps no reason for a write that stops half-way (a full disk) and answers "Unknown error".
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    // A device that is no QFileDevice, or one that reports no error, leaves the reason empty, so
    // that err decides below.
    QString reason = file && file->error() != QFileDevice::NoError ? GermanErrorText(file->errorString()) : QString();
    // Compared through tr, so that the placeholder is also recognised while a Qt translation is
    // installed.
    if (reason == QIODevice::tr("Unknown error"))
        reason.clear();
    if (reason.isEmpty() && err != 0)
        reason = SystemErrorText(err);
    if (reason.isEmpty())
        return message;
    QString text = message;
    // The full stop moves from the message to the end of the reason: "A." with the reason "B"
    // becomes "A: B."
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!reason.endsWith(u'.'))
        reason += u'.';
    return text + QStringLiteral(": ") + reason;
}

// The kind is asked of the open descriptor, not of the name, so the answer holds for the very file
// that is then read. On success the QFile owns the descriptor and closes it.
bool OpenRegularFile(QFile& file) {
    // Opened without waiting (a pipe would wait for a writer), then asked what it is.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Setting the flags to 0 takes O_NONBLOCK off again, as it was needed only for the opening.
    // The first step that fails skips the rest.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray ReadBytes(const QString& fileName) {
    QFile f(fileName);
    if (!OpenRegularFile(f))
        RaiseError(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fileName));
    QByteArray bytes = f.readAll();
    // readAll has no failure result of its own: an empty array may simply be an empty file, so the
    // error state has to be asked.
    if (f.error() != QFileDevice::NoError)
        RaiseError(QStringLiteral("\"%1\" kann nicht gelesen werden.").arg(fileName));
    return bytes;
}

void SaveBytes(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    // A call that succeeds need not reset errno; without this an older number could be named as
    // the reason.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht erzeugt werden.").arg(fileName), f, errno));
    errno = 0;
    // commit runs only after a complete write. When either fails, the error leaves the function
    // without a commit, and the QSaveFile drops its temporary file.
    if (f.write(bytes) != bytes.size() || !f.commit())
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gespeichert werden.").arg(fileName), f, errno));
}
