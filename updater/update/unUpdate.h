// updater/update/unUpdate.h
#pragma once
#include "base/unError.h"
#include "net/unHTTP.h"
#include "update/unFileOps.h"
#include "update/unXZLib.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The program folder does not let us create, rename and delete files; the message is the folder.
class EDirRights : public EError {
public:
    using EError::EError;
};

// Some files could not be moved; their paths are in the downloader's LockedFiles.
class EFileLocked : public EError {
public:
    EFileLocked() : EError(QString()) {}
};

// The update list is damaged: a line without a valid stamp ("Invalid file format.") or with a
// name that is no plain file name of the program folder.
class EFileFormat : public EError {
public:
    EFileFormat() : EError(QStringLiteral("Invalid file format.")) {}
    using EError::EError;
};

// Adds a window line (NewLine true) or replaces the last one.
using TShowLine = std::function<void(const QString& line, bool newLine)>;

// ---- stamps and lists ---------------------------------------------------------------------

// The stamp of a file that cannot be read: 30 December 1899, UTC.
QDateTime ZeroStamp();
// The file's last-write time in UTC; ZeroStamp when it cannot be opened for reading.
QDateTime GetFileWriteTime(const QString& fileName);
// Sets the access and write time of the file (taken as UTC); nothing when it cannot be opened.
void SetFileTimes(const QString& fileName, const QDateTime& time);
// 0 when A and B lie less than 3 seconds apart, 1 when A is later, -1 when B is.
int CompareStamps(const QDateTime& a, const QDateTime& b);
// yyyymmddhhnnss.
QString StampToStr(const QDateTime& time);
// The first 14 characters as yyyymmddhhnnss, UTC; raises EFileFormat when they are none.
QDateTime StrToStamp(const QString& text);

// The lines of an update list ("files.txt"): UTF-8 or UTF-16 after a byte-order mark, else
// Windows-1252; lines end with CR, LF or CR LF.
QStringList ReadUpdateList(const QByteArray& bytes);
// Name and value of a list line "name=value".
QString ListName(const QString& line);
QString ListValue(const QString& line);
// A name that stays in the program folder: not empty, not "." or "..", without separators,
// colons or control characters, not ending in ".new", ".old" or ".part".
bool IsUpdateListFileName(const QString& name);
// Checks every line before anything is done: an update list file name named once, a valid stamp and,
// where given after the stamp, a checksum ";sha256=<64 hex digits>". Raises EFileFormat.
void CheckUpdateList(const QStringList& list);
// The stamp of the line at index; ZeroStamp for -1.
QDateTime GetListStamp(const QStringList& list, int index);
// The SHA-256 of the unpacked file that the line names, empty when it names none.
QByteArray GetListHash(const QString& line);

// The program folder as a list "name=stamp": every file (hidden ones too), no folders.
QStringList ListLocalFiles(const QString& dir);
// The remote lines, in their order, whose stamp is at least 3 seconds later than that of the
// local file of the same name (a missing file has ZeroStamp). Names are compared exactly, as
// the file system does.
QStringList SelectNewerFiles(const QStringList& remote, const QStringList& local);

// Decompresses the stream into a new file of that name (an old one is replaced, never written
// through) with the given permissions (the default ones when empty); on failure the file is
// deleted and the error raised.
void InflateToFile(QIODevice& stream, const QString& fileName, qint64 maxUnpacked = DefaultMaxUnpacked,
                   QFileDevice::Permissions permissions = {});

// Renames without replacing an existing target, trying six times 500 ms apart while the file
// is busy; true on success.
bool MoveFileRetry(const QString& source, const QString& target, TFileOps& ops = DefaultFileOps(), int attempts = 6,
                   int pauseMS = 500);

// ---- the downloader -------------------------------------------------------------------------

// How a downloader works beyond the addresses; tests make it fast and inject file failures.
struct TDownloaderOptions {
    THTTPOptions HTTP;       // the proxy comes from the constructor's arguments
    TFileOps* Ops = nullptr; // the real file system when null
    int MoveAttempts = 6;
    int MovePauseMS = 500;
    // What a run may unpack: each file, and all files of the run together.
    qint64 MaxUnpacked = DefaultMaxUnpacked;
    qint64 MaxUnpackedRun = qint64(512) << 20;
    // Space that a run leaves free in the program folder, for the planning program's own files.
    qint64 MinFreeSpace = qint64(64) << 20;
    // The time a run may take for all its requests; a run cut short keeps the waiting copies it
    // finished, and the next one goes on from there.
    qint64 RunLimitMS = qint64(6) * 3600 * 1000;
};

// One update run of the updater: fetches the list, downloads every newer file into a waiting
// copy "<name>.new" and swaps all of them in, or none.
class TDownloader {
public:
    TDownloader(const QString& url, const QString& proxyServer, qint32 proxyPort, const QString& proxyUser,
                const QString& proxyPass, const QString& dir, const QString& appDate, TShowLine showLine,
                TDownloaderOptions options = {});
    ~TDownloader();
    TDownloader(const TDownloader&) = delete;
    TDownloader& operator=(const TDownloader&) = delete;

    // One run: true when files were replaced, false when the folder was current. With logFile
    // a line per request is appended to "updater.log" in the current folder. Raises every
    // failure; after a failure no file in use is left missing or half replaced.
    bool Download(bool logFile = false);
    // The update server's address as "ip : port", empty when it cannot be reached.
    QString GetIPAddress();
    // Ends a running request with an error; from any thread.
    void Cancel();

    // Full paths of the files that could not be moved in the last run.
    QStringList LockedFiles;
    // The update query of the last run, sent unchanged with each of its requests.
    const QString& Param() const { return FParam; }

private:
    QStringList GetRemoteList();
    bool UpdateFiles(const QStringList& remote, const QStringList& local);
    // Deletes the waiting copies of files the list does not name: no run would use them again.
    void RemoveUnlistedCopies(const QStringList& remote);
    void CheckDirRights();
    bool IsCopyCurrent(const QString& line);
    qint64 GetDownloadSize(const QStringList& selection, const std::vector<bool>& current);
    void DownloadFile(const QString& line);
    void Swap(const QStringList& selection);
    bool MoveRetry(const QString& source, const QString& target);
    void HTTPWork(qint64 bytes);
    // The error of a run whose files unpack to more than it may install.
    QString RunLimitText() const;
    QString FileUrl(const QString& name) const;

    QString URL;
    QString Dir;
    std::unique_ptr<THTTPClient> HTTP;
    TShowLine ShowLine;
    qint64 WorkSize = 0;   // 0 none or not yet known, -1 unknown, else the announced bytes
    qint64 WorkOffset = 0; // bytes of the files completely downloaded in this run
    qint64 Unpacked = 0;   // bytes unpacked in this run
    QString FParam;
    QString AppDate;
    TDownloaderOptions Options;
    TFileOps* Ops;
    QString LastProgress;
};
