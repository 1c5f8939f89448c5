// updater/update/unUpdate.cpp
#include "update/unUpdate.h"

#include "base/unAnsi.h"
#include "base/unFormat.h"
#include "files/unSaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QStringDecoder>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <zlib.h>

namespace {

constexpr int StampLength = 14;
constexpr int HashHexLength = 64;
constexpr qint64 MaxPackedOverhead = qint64(1) << 20;

const QString NewSuffix = QStringLiteral(".new");
const QString OldSuffix = QStringLiteral(".old");
const QString PartSuffix = QStringLiteral(".part");
const QString PackedSuffix = QStringLiteral(".gzip");
const QString ListFile = QStringLiteral("files.txt");
const QString LogFileName = QStringLiteral("updater.log");
const QString ProbeFile = QStringLiteral("Test.$$$");
const QString ProbeFile2 = QStringLiteral("Test.$$");

// A name as it may appear in a message: control characters become "?".
QString Printable(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return s;
}

QByteArray FileSha256(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
}

// A regular file that is no link and has no second name, looked at without following links: only
// such a file may be taken as a download of ours (a link planted under its name would hand over
// what it points to, and what is done to it would be done there).
bool IsOwnFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// The permissions of a regular file in place, looked at without following links; none for anything else.
QFileDevice::Permissions OwnPermissions(const QString& path) {
    return IsOwnFile(path) ? QFileInfo(path).permissions() : QFileDevice::Permissions();
}

// "6 h", "90 min", "2 s".
QString DurationText(qint64 ms) {
    constexpr qint64 minute = 60 * 1000, hour = 60 * minute;
    if (ms >= hour && ms % hour == 0)
        return QStringLiteral("%1 h").arg(ms / hour);
    if (ms >= minute && ms % minute == 0)
        return QStringLiteral("%1 min").arg(ms / minute);
    return QStringLiteral("%1 s").arg((ms + 999) / 1000);
}

// Every entry in the folder, whatever it is, even a dangling link.
bool Exists(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

} // namespace

// ---- stamps and lists ---------------------------------------------------------------------

QDateTime ZeroStamp() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

QDateTime GetFileWriteTime(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return ZeroStamp();
    return f.fileTime(QFileDevice::FileModificationTime).toUTC();
}

void SetFileTimes(const QString& fileName, const QDateTime& time) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite))
        return;
    const QDateTime t = time.toUTC();
    f.setFileTime(t, QFileDevice::FileAccessTime);
    f.setFileTime(t, QFileDevice::FileModificationTime);
}

int CompareStamps(const QDateTime& a, const QDateTime& b) {
    const qint64 ms = b.msecsTo(a);
    if (std::llabs(ms) < 3000)
        return 0;
    return ms > 0 ? 1 : -1;
}

QString StampToStr(const QDateTime& time) { return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")); }

QDateTime StrToStamp(const QString& text) {
    if (text.size() < StampLength)
        throw EFileFormat();
    for (int i = 0; i < StampLength; ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            throw EFileFormat();
    const auto part = [&text](int from, int len) { return text.mid(from, len).toInt(); };
    const QDate date(part(0, 4), part(4, 2), part(6, 2));
    const QTime time(part(8, 2), part(10, 2), part(12, 2));
    if (!date.isValid() || !time.isValid())
        throw EFileFormat();
    return QDateTime(date, time, Qt::UTC);
}

QStringList ReadUpdateList(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    else
        text = AnsiToString(bytes);
    // As a string list reads a text: a break after the last line adds no empty line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString ListName(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString ListValue(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

bool IsUpdateListFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    for (const QString& suffix : {NewSuffix, OldSuffix, PartSuffix})
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return false;
    // Longer names than the file system holds could not be written beside the file anyway.
    return QFile::encodeName(name + PartSuffix).size() <= 255;
}

void CheckUpdateList(const QStringList& list) {
    QSet<QString> names;
    for (const QString& line : list) {
        if (!line.contains(QLatin1Char('=')))
            throw EFileFormat();
        const QString name = ListName(line);
        if (!IsUpdateListFileName(name))
            throw EFileFormat(
                QStringLiteral("Ungültiger Dateiname in der Aktualisierungsliste: \"%1\"").arg(Printable(name)));
        StrToStamp(ListValue(line));
        GetListHash(line);
        // A second line for a file would swap it twice.
        if (names.contains(name))
            throw EFileFormat();
        names.insert(name);
    }
}

QDateTime GetListStamp(const QStringList& list, int index) {
    if (index < 0)
        return ZeroStamp();
    return StrToStamp(ListValue(list.at(index)));
}

QByteArray GetListHash(const QString& line) {
    // Old lists carry nothing, or text that is ignored, after the stamp.
    const QString rest = ListValue(line).mid(StampLength);
    if (!rest.startsWith(QLatin1Char(';')))
        return {};
    for (const QString& field : rest.mid(1).split(QLatin1Char(';'))) {
        if (!field.startsWith(QLatin1String("sha256="), Qt::CaseInsensitive))
            continue;
        const QString hex = field.mid(7);
        bool hexOnly = hex.size() == HashHexLength;
        for (const QChar c : hex)
            hexOnly = hexOnly && QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!hexOnly)
            throw EFileFormat();
        return QByteArray::fromHex(hex.toLatin1());
    }
    return {};
}

QStringList ListLocalFiles(const QString& dir) {
    QStringList list;
    const QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        list << name + QLatin1Char('=') + StampToStr(GetFileWriteTime(d.filePath(name)));
    return list;
}

QStringList SelectNewerFiles(const QStringList& remote, const QStringList& local) {
    QHash<QString, int> localIndex;
    for (int i = 0; i < local.size(); ++i)
        localIndex.insert(ListName(local[i]), i);
    QStringList selection;
    for (int i = 0; i < remote.size(); ++i) {
        const int j = localIndex.value(ListName(remote[i]), -1);
        if (CompareStamps(GetListStamp(remote, i), GetListStamp(local, j)) == 1)
            selection << remote[i];
    }
    return selection;
}

void InflateToFile(QIODevice& stream, const QString& fileName, qint64 maxUnpacked,
                   QFileDevice::Permissions permissions) {
    // Removed first and created anew, so that a link planted under the name is never followed.
    DefaultFileOps().Remove(fileName);
    QFile f(fileName);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EError(FileErrorText(QStringLiteral("\"%1\" kann nicht erzeugt werden.").arg(fileName), f, errno));
    try {
        // On the open file of our own, never through a name.
        if (permissions)
            f.setPermissions(permissions);
        UnpackStream(stream, f, maxUnpacked);
        errno = 0;
        if (!f.flush() || f.error() != QFileDevice::NoError)
            throw EError(
                FileErrorText(QStringLiteral("\"%1\" kann nicht geschrieben werden.").arg(fileName), f, errno));
        f.close();
    } catch (...) {
        f.close();
        DefaultFileOps().Remove(fileName);
        throw;
    }
}

bool MoveFileRetry(const QString& source, const QString& target, TFileOps& ops, int attempts, int pauseMS) {
    for (int i = 1;; ++i) {
        const int error = ops.Rename(source, target, false);
        if (error == 0)
            return true;
        // A missing file or a target in the way stays so: no point in waiting.
        if (i >= attempts || !RenameMayPass(error))
            return false;
        QThread::msleep(ulong(pauseMS));
    }
}

// ---- the downloader -------------------------------------------------------------------------

TDownloader::TDownloader(const QString& url, const QString& proxyServer, qint32 proxyPort, const QString& proxyUser,
                         const QString& proxyPass, const QString& dir, const QString& appDate, TShowLine showLine,
                         TDownloaderOptions options)
    : URL(url), Dir(dir), ShowLine(std::move(showLine)), AppDate(appDate), Options(std::move(options)) {
    if (!URL.isEmpty() && !URL.endsWith(QLatin1Char('/')))
        URL += QLatin1Char('/');
    if (!Dir.isEmpty() && !Dir.endsWith(QLatin1Char('/')))
        Dir += QLatin1Char('/');
    Ops = Options.Ops ? Options.Ops : &DefaultFileOps();
    Options.HTTP.ProxyServer = proxyServer;
    Options.HTTP.ProxyPort = proxyPort;
    Options.HTTP.ProxyUser = proxyUser;
    Options.HTTP.ProxyPass = proxyPass;
    HTTP = std::make_unique<THTTPClient>(Options.HTTP);
    HTTP->OnWork = [this](qint64 bytes) { HTTPWork(bytes); };
}

TDownloader::~TDownloader() = default;

void TDownloader::Cancel() { HTTP->Cancel = true; }

QString TDownloader::GetIPAddress() {
    try {
        return HTTP->ConnectPeer(URL);
    } catch (const std::exception&) {
        return {};
    }
}

QString TDownloader::FileUrl(const QString& name) const {
    return URL + QString::fromLatin1(QUrl::toPercentEncoding(name)) + PackedSuffix + FParam;
}

bool TDownloader::Download(bool logFile) {
    HTTP->Cancel = false;
    std::unique_ptr<QFile> log;
    if (logFile) {
        log = std::make_unique<QFile>(LogFileName);
        if (log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            HTTP->OnLog = [f = log.get()](const QString& line) {
                f->write(
                    (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n'))
                        .toUtf8());
            };
    }
    struct TLogOff {
        THTTPClient& C;
        ~TLogOff() {
            C.OnLog = nullptr;
            C.Deadline = QDeadlineTimer(QDeadlineTimer::Forever);
        }
    } logOff{*HTTP};
    HTTP->Deadline = QDeadlineTimer(Options.RunLimitMS);
    HTTP->DeadlineText = QStringLiteral("Zeitüberschreitung: Die Aktualisierung dauert länger als %1")
                             .arg(DurationText(Options.RunLimitMS));

    FParam = QStringLiteral("?V=") + AppDate + QStringLiteral("&T=") +
             QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
    WorkSize = 0;
    LockedFiles.clear();
    const QStringList remote = GetRemoteList();
    RemoveUnlistedCopies(remote);
    const QStringList local = ListLocalFiles(Dir);
    return UpdateFiles(remote, local);
}

QStringList TDownloader::GetRemoteList() {
    const QStringList list = ReadUpdateList(HTTP->Get(URL + ListFile + FParam));
    CheckUpdateList(list);
    return list;
}

bool TDownloader::UpdateFiles(const QStringList& remote, const QStringList& local) {
    const QStringList selection = SelectNewerFiles(remote, local);
    if (selection.isEmpty())
        return false;
    CheckDirRights();
    std::vector<bool> current;
    for (const QString& line : selection)
        current.push_back(IsCopyCurrent(line));
    WorkSize = GetDownloadSize(selection, current);
    WorkOffset = 0;
    // Copies that earlier runs left go in with this run's files: they count against its share.
    Unpacked = 0;
    for (int i = 0; i < selection.size(); ++i)
        if (current[size_t(i)])
            Unpacked += QFileInfo(Dir + ListName(selection[i]) + NewSuffix).size();
    if (Unpacked > Options.MaxUnpackedRun)
        throw EUnpackLimit(Z_BUF_ERROR, RunLimitText());
    LastProgress.clear();
    if (ShowLine)
        ShowLine(QString(), true);
    QStringList made;
    try {
        for (int i = 0; i < selection.size(); ++i)
            if (!current[size_t(i)]) {
                DownloadFile(selection[i]);
                made << Dir + ListName(selection[i]) + NewSuffix;
            }
    } catch (const EUnpackLimit&) {
        // An update too large to install stays so with this list: its copies would only take up
        // the folder. Copies of earlier runs stay; the next list decides about them.
        for (const QString& copy : made)
            Ops->Remove(copy);
        throw;
    }
    Swap(selection);
    return true;
}

void TDownloader::RemoveUnlistedCopies(const QStringList& remote) {
    QSet<QString> named;
    for (const QString& line : remote)
        named.insert(ListName(line));
    const QDir d(Dir);
    for (const QString& entry : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.endsWith(NewSuffix))
            continue;
        // Only what the updater could have made: the copy of a file some list may name, a plain
        // file of the folder, never a link or a second name of a file elsewhere.
        const QString name = entry.chopped(NewSuffix.size());
        if (IsUpdateListFileName(name) && !named.contains(name) && IsOwnFile(d.filePath(entry)))
            Ops->Remove(d.filePath(entry));
    }
}

void TDownloader::CheckDirRights() {
    const QString probe = Dir + ProbeFile;
    const QString probe2 = Dir + ProbeFile2;
    Ops->Remove(probe);
    bool ok = false;
    {
        QFile f(probe);
        ok = f.open(QIODevice::ReadWrite | QIODevice::NewOnly);
    }
    Ops->Remove(probe2);
    ok = ok && Ops->Rename(probe, probe2, false) == 0;
    ok = ok && Ops->Remove(probe2);
    if (!ok)
        throw EDirRights(Dir);
}

bool TDownloader::IsCopyCurrent(const QString& line) {
    const QString copy = Dir + ListName(line) + NewSuffix;
    if (!IsOwnFile(copy)) {
        // Anything else under the name is no download of ours: it goes, and the file is fetched anew.
        Ops->Remove(copy);
        return false;
    }
    if (CompareStamps(StrToStamp(ListValue(line)), GetFileWriteTime(copy)) != 0)
        return false;
    const QByteArray hash = GetListHash(line);
    return hash.isEmpty() || FileSha256(copy) == hash;
}

qint64 TDownloader::GetDownloadSize(const QStringList& selection, const std::vector<bool>& current) {
    qint64 sum = 0;
    try {
        for (int i = 0; i < selection.size(); ++i) {
            if (current[size_t(i)])
                continue;
            const qint64 size = HTTP->Head(FileUrl(ListName(selection[i])));
            if (size < 0)
                return -1;
            sum += size;
        }
    } catch (const std::exception&) {
        // The total only feeds the progress text: what was learnt so far will do.
    }
    return sum;
}

void TDownloader::DownloadFile(const QString& line) {
    const QString name = ListName(line);
    // The packed file goes to disk, not into memory: into a file without a name in the program
    // folder, which is gone however the run ends.
    const QString packedName = Dir + name + PackedSuffix;
    QTemporaryFile packed(Dir + QStringLiteral(".orvupd-XXXXXX"));
    errno = 0;
    if (!packed.open())
        throw EError(FileErrorText(QStringLiteral("\"%1\" kann nicht erzeugt werden.").arg(packedName), packed, errno));
    // Packed data are hardly ever larger than unpacked ones.
    HTTP->Get(FileUrl(name), packed, Options.MaxUnpacked + MaxPackedOverhead, packedName);
    errno = 0;
    if (!packed.flush())
        throw EError(
            FileErrorText(QStringLiteral("\"%1\" kann nicht geschrieben werden.").arg(packedName), packed, errno));
    packed.seek(0);
    const QString part = Dir + name + PartSuffix;
    // Each file may take what is left of the run's share and of the free space above the reserve.
    const qint64 freeRoom = std::max<qint64>(0, Ops->FreeSpace(Dir) - Options.MinFreeSpace);
    const qint64 runRoom = std::max<qint64>(0, Options.MaxUnpackedRun - Unpacked);
    const qint64 room = std::min({Options.MaxUnpacked, runRoom, freeRoom});
    try {
        // With the permissions of the file it replaces (programs stay executable).
        InflateToFile(packed, part, room, OwnPermissions(Dir + name));
    } catch (const EUnpackLimit& e) {
        const auto mb = [](qint64 bytes) { return QString::number(bytes >> 20); };
        if (room == freeRoom)
            throw EUnpackLimit(
                e.Code(),
                QStringLiteral("Zu wenig freier Speicherplatz in \"%1\" für \"%2\".").arg(Dir, Printable(name)));
        if (room == runRoom)
            throw EUnpackLimit(e.Code(), RunLimitText());
        throw EUnpackLimit(
            e.Code(),
            QStringLiteral("\"%1\" ist entpackt größer als %2 MB.").arg(Printable(name), mb(Options.MaxUnpacked)));
    }
    Unpacked += QFileInfo(part).size();
    const QByteArray hash = GetListHash(line);
    if (!hash.isEmpty() && FileSha256(part) != hash) {
        Ops->Remove(part);
        throw EError(QStringLiteral("Die Prüfsumme von \"%1\" stimmt nicht.").arg(name));
    }
    SetFileTimes(part, StrToStamp(ListValue(line)));
    if (const int error = Ops->Rename(part, Dir + name + NewSuffix, true); error != 0) {
        Ops->Remove(part);
        throw EError(QStringLiteral("\"%1\" kann nicht erzeugt werden: %2.")
                         .arg(Dir + name + NewSuffix, SystemErrorText(error)));
    }
    WorkOffset += packed.size();
}

QString TDownloader::RunLimitText() const {
    return QStringLiteral("Die Dateien der Aktualisierung sind entpackt größer als %1 MB.")
        .arg(Options.MaxUnpackedRun >> 20);
}

bool TDownloader::MoveRetry(const QString& source, const QString& target) {
    return MoveFileRetry(source, target, *Ops, Options.MoveAttempts, Options.MovePauseMS);
}

void TDownloader::Swap(const QStringList& selection) {
    const qsizetype n = selection.size();
    std::vector<bool> movedAside(size_t(n), false);
    std::vector<bool> placed(size_t(n), false);
    const auto path = [&](qsizetype i) { return Dir + ListName(selection[i]); };
    // Only downloads of ours take a file's place, never a link put there since.
    for (qsizetype i = 0; i < n; ++i)
        if (!IsOwnFile(path(i) + NewSuffix))
            throw EError(QStringLiteral("\"%1\" ist keine gewöhnliche Datei.").arg(Printable(path(i) + NewSuffix)));
    try {
        // Every file in use is moved aside first; one that will not move stops the swap.
        for (qsizetype i = 0; i < n; ++i) {
            const QString file = path(i);
            if (!Exists(file))
                continue;
            // A folder of that name is never replaced by a file.
            if (QFileInfo(file).isDir() && !QFileInfo(file).isSymLink()) {
                LockedFiles << file;
                continue;
            }
            Ops->Remove(file + OldSuffix);
            if (MoveRetry(file, file + OldSuffix))
                movedAside[size_t(i)] = true;
            else
                LockedFiles << file;
        }
        if (!LockedFiles.isEmpty())
            throw EFileLocked();
        // Then every waiting copy takes its place.
        for (qsizetype i = 0; i < n; ++i) {
            const QString file = path(i);
            if (MoveRetry(file + NewSuffix, file))
                placed[size_t(i)] = true;
            else
                LockedFiles << file;
        }
        if (!LockedFiles.isEmpty())
            throw EFileLocked();
    } catch (...) {
        // Everything back as it was: new files become waiting copies again, old ones return.
        for (qsizetype i = 0; i < n; ++i) {
            const QString file = path(i);
            if (placed[size_t(i)])
                MoveRetry(file, file + NewSuffix);
            if (movedAside[size_t(i)])
                MoveRetry(file + OldSuffix, file);
        }
        throw;
    }
    // Also the copies a run left that was ended between its two passes.
    for (qsizetype i = 0; i < n; ++i)
        Ops->Remove(path(i) + OldSuffix);
}

void TDownloader::HTTPWork(qint64 bytes) {
    if (WorkSize == 0 || !ShowLine)
        return;
    // Halves to the even neighbour, as the default rounding mode does.
    const auto kb = [](qint64 b) { return FormatFloat(QStringLiteral("#,##0"), std::nearbyint(double(b) / 1024)); };
    QString text = kb(WorkOffset + bytes);
    if (WorkSize > 0)
        text += QLatin1Char('/') + kb(WorkSize);
    text += QStringLiteral(" KB");
    if (text == LastProgress)
        return;
    LastProgress = text;
    ShowLine(text, false);
}
