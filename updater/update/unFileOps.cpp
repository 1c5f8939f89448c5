// updater/update/unFileOps.cpp
#include "update/unFileOps.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

int TFileOps::Rename(const QString& from, const QString& to, bool replace) {
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    if (replace)
        return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without that flag: a hard link never replaces its target either.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return 0;
    }
    if (errno == EEXIST || errno == ENOENT)
        return errno;
    // Nor hard links: the last resort checks first, with a short window for a race.
    struct stat st {};
    if (::lstat(t.constData(), &st) == 0)
        return EEXIST;
    return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

bool TFileOps::Remove(const QString& file) { return ::unlink(QFile::encodeName(file).constData()) == 0; }

qint64 TFileOps::FreeSpace(const QString& dir) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(dir).constData(), &st) != 0)
        return 0;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

TFileOps& DefaultFileOps() {
    static TFileOps ops;
    return ops;
}

bool RenameMayPass(int error) { return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EINTR; }
