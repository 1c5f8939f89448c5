// updater/update/unFileOps.h
#pragma once
#include <QString>

// The file operations of a swap, so that tests can make a file refuse to move (as the owner of
// every file, a test cannot lock one otherwise).
class TFileOps {
public:
    virtual ~TFileOps() = default;
    // Renames a file; with replace false an existing target is never replaced. 0 on success,
    // else the error number.
    virtual int Rename(const QString& from, const QString& to, bool replace);
    // Deletes a file (a link itself, never what it points to); false when it was not deleted.
    virtual bool Remove(const QString& file);
    // The bytes the user may still write in the folder; 0 when it cannot be found out.
    virtual qint64 FreeSpace(const QString& dir);
};

// The operations on the real file system.
TFileOps& DefaultFileOps();

// Error numbers after which a rename may succeed a little later: the file is busy.
bool RenameMayPass(int error);
