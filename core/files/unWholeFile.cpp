// core/files/unWholeFile.cpp
#include "files/unWholeFile.h"

#include "base/unError.h"

#include <QFile>
#include <QSaveFile>

QByteArray ReadWholeFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fileName));
    QByteArray bytes = f.readAll();
    // An empty result is valid for an empty file; only the error state tells a failed read apart,
    // even when some bytes arrived.
    if (f.error() != QFileDevice::NoError)
        RaiseError(QStringLiteral("\"%1\" kann nicht gelesen werden.").arg(fileName));
    return bytes;
}

void SaveWholeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        RaiseError(QStringLiteral("\"%1\" kann nicht erzeugt werden.").arg(fileName));
    // The order matters: a short write skips commit, the step that puts the new file in the old
    // one's place.
    if (f.write(bytes) != bytes.size() || !f.commit())
        RaiseError(QStringLiteral("\"%1\" kann nicht gespeichert werden.").arg(fileName));
}
