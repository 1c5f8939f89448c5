// core/files/unSaveFile.cpp
#include "files/unSaveFile.h"

#include "base/unError.h"

#include <QFileDevice>
#include <QSaveFile>

#include <cerrno>

QString FileErrorText(const QString& message, const QIODevice& device, int err) {
    // Qt keeps no reason for a write that stops half-way (a full disk) and answers "Unknown error".
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    QString reason = file && file->error() != QFileDevice::NoError ? file->errorString().trimmed() : QString();
    if (reason == QIODevice::tr("Unknown error"))
        reason.clear();
    if (reason.isEmpty() && err != 0)
        reason = qt_error_string(err).trimmed();
    if (reason.isEmpty())
        return message;
    QString text = message;
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!reason.endsWith(u'.'))
        reason += u'.';
    return text + QStringLiteral(": ") + reason;
}

void SaveBytes(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht erzeugt werden.").arg(fileName), f, errno));
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.commit())
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gespeichert werden.").arg(fileName), f, errno));
}
