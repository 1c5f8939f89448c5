// tests/updater/DownloaderTest.cpp
#include "TestHttpServer.h"
#include "UpdaterTestSupport.h"
#include "base/unFormat.h"
#include "update/unUpdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using TRoute = TTestHttpServer::TRoute;

// In Qt's bits this is 0x7050. The separate bits for the current user are left out, so a
// comparison has to mask them away first.
constexpr QFile::Permissions Mode0750 =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;

// The time is given in UTC, so the stamps do not depend on the time zone of the machine that runs
// the tests.
QDateTime Utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Makes chosen renames fail as if another program held the file.
struct TFailingOps : TFileOps {
    // An empty To matches any target, so a test can block a file by its source name alone.
    QString From, To;
    int Error = EBUSY;
    // Counts only the refused renames, which shows how often the downloader tried again.
    int Attempts = 0;
    // Returns an errno value for the chosen rename and passes the others on to the real operation,
    // so the rest of the run works on real files.
    int Rename(const QString& from, const QString& to, bool replace) override {
        if (from == From && (To.isEmpty() || to == To)) {
            ++Attempts;
            return Error;
        }
        return TFileOps::Rename(from, to, replace);
    }
};

// Every test has a program folder of its own and a server that publishes files with one stamp.
class Downloader : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        // The slash at the end lets the tests form paths as Dir + name.
        Dir = Tmp.path() + QLatin1Char('/');
        // Short limits keep the failing cases quick: a silent server is given up after 300 ms, and
        // the pause between two attempts to move a file is 1 ms.
        Options.HTTP.ConnectTimeoutMS = 2000;
        Options.HTTP.ReadTimeoutMS = 300;
        Options.MovePauseMS = 1;
    }

    std::unique_ptr<TDownloader> Make(const QString& url = {}, const QString& proxy = {}, qint32 port = 0,
                                      const QString& user = {}, const QString& pass = {}) {
        // An empty url means the test server. Tests change Options before they call Make, since
        // the downloader gets them in its constructor.
        return std::make_unique<TDownloader>(
            url.isEmpty() ? Server.BaseUrl() : url, proxy, port, user, pass, Dir, QStringLiteral("231228"),
            [this](const QString& line, bool newLine) {
                // With newLine a line is added, otherwise the last one is replaced, as on a
                // display. If there is no line yet, the first one is added in either case.
                // Progress also keeps the replaced lines, so a test can see each step.
                if (newLine || Lines.isEmpty())
                    Lines << line;
                else
                    Lines.last() = line;
                if (!newLine)
                    Progress << line;
            },
            Options);
    }

    // Puts a file on the server and into the list; extra follows the stamp in the list.
    void Publish(const QString& name, const QByteArray& content, TStreamType kind = stGzip, const QString& extra = {}) {
        // The path ends in .gzip for every kind of packing, so the name says nothing about how the
        // content is packed.
        Server.Set("/" + name.toUtf8() + ".gzip", Pack(content, kind, kind == stGzip));
        // The list grows with each call and is served again as a whole. A test that publishes the
        // same name a second time clears List first, or the name would be listed twice.
        List << name + QLatin1Char('=') + StampToStr(Stamp) + extra;
        Server.Set("/files.txt", List.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    void PutLocal(const QString& name, const QByteArray& content, qint64 secondsAfterStamp) {
        // The content is written first, because writing would set the time to now. Negative
        // seconds make the file older than the published one.
        WriteFile(Dir + name, content);
        SetWriteTime(Dir + name, Stamp.addSecs(secondsAfterStamp));
    }

    // "GET /a.gzip" for every request since the last call.
    QStringList TakeRequests() {
        QStringList r;
        // The query is left out, since it differs from run to run. A test that checks it reads
        // Server.Requests() before calling this, because the record is cleared here.
        for (const auto& q : Server.Requests())
            r << QString::fromUtf8(q.Method + ' ' + q.Path);
        Server.ClearRequests();
        return r;
    }

    // The class of the error a run raises, empty when it succeeds.
    template <class E> std::optional<E> RunFails(TDownloader& d) {
        // The expected class is caught first. Another error or a successful run is recorded as a
        // failure and gives an empty result, so callers check the result before they read from it.
        try {
            d.Download();
        } catch (const E& e) {
            return e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another error: " << e.what();
            return std::nullopt;
        }
        ADD_FAILURE() << "the run succeeded";
        return std::nullopt;
    }

    static QString Kb(qint64 bytes) {
        // Rounds to whole kilobytes, with halves going to the even number: 1536 bytes are 1.5 and
        // give 2, 2560 bytes are 2.5 and also give 2. The expected texts have to round just as the
        // progress line does.
        return FormatFloat(QStringLiteral("#,##0"), std::nearbyint(double(bytes) / 1024));
    }

    TTestHttpServer Server;
    QTemporaryDir Tmp;
    QString Dir;
    TDownloaderOptions Options;
    QStringList List;
    QStringList Lines;
    QStringList Progress;
    // Publish writes this one time into the list for each file, so a local file's age is a matter
    // of seconds before or after it.
    const QDateTime Stamp = Utc(2023, 12, 28, 12, 0, 0);
};

} // namespace

TEST_F(Downloader, NewerFilesAreReplacedAndTheRestIsLeftAlone) {
    const QByteArray fresh = TextBytes(50000);
    // The five files cover the three ways of packing and the ages around the limit: three seconds
    // older is replaced, two seconds older still counts as current. A missing file is fetched, a
    // newer one is left alone.
    Publish(QStringLiteral("older3.dat"), fresh + "1", stZlib);
    Publish(QStringLiteral("missing.dat"), fresh + "2", stGzip);
    Publish(QStringLiteral("older2.dat"), fresh + "3", stRaw);
    Publish(QStringLiteral("newer.dat"), fresh + "4", stGzip);
    Publish(QStringLiteral("OrvUpd"), fresh + "5", stRaw);
    PutLocal(QStringLiteral("older3.dat"), "old 1", -3);
    PutLocal(QStringLiteral("older2.dat"), "old 3", -2);
    PutLocal(QStringLiteral("newer.dat"), "old 4", 60);
    PutLocal(QStringLiteral("OrvUpd"), "old 5", -3600);
    PutLocal(QStringLiteral("unlisted.dat"), "mine", -3600);
    // The program has to stay executable after the swap, so it gets permissions that a newly
    // written file would not have by itself.
    QFile::setPermissions(Dir + QStringLiteral("OrvUpd"), Mode0750);

    auto d = Make();
    EXPECT_TRUE(d->Download());

    const QMap<QString, QByteArray> expected = {
        {QStringLiteral("older3.dat"), fresh + "1"}, {QStringLiteral("missing.dat"), fresh + "2"},
        {QStringLiteral("older2.dat"), "old 3"},     {QStringLiteral("newer.dat"), "old 4"},
        {QStringLiteral("OrvUpd"), fresh + "5"},     {QStringLiteral("unlisted.dat"), "mine"}};
    EXPECT_EQ(Snapshot(Dir), expected); // no waiting copy, backup or probe is left
    for (const char* name : {"older3.dat", "missing.dat", "OrvUpd"})
        EXPECT_EQ(GetFileWriteTime(Dir + QLatin1String(name)), Stamp) << name;
    // 0x7777 without 0x0700 is 0x7077. The bits taken out describe what the current user may do;
    // they depend on who runs the test and are not part of Mode0750.
    constexpr auto modeBits = QFile::Permissions::fromInt(0x7777 & ~0x0700); // owner, group, others
    EXPECT_EQ(QFileInfo(Dir + QStringLiteral("OrvUpd")).permissions() & modeBits, Mode0750);
    EXPECT_TRUE(QFileInfo(Dir + QStringLiteral("OrvUpd")).isExecutable());

    // The list, a size request and a download for each newer file, all with the run's query.
    const auto requests = Server.Requests();
    EXPECT_EQ(TakeRequests(),
              QStringList({QStringLiteral("GET /files.txt"), QStringLiteral("HEAD /older3.dat.gzip"),
                           QStringLiteral("HEAD /missing.dat.gzip"), QStringLiteral("HEAD /OrvUpd.gzip"),
                           QStringLiteral("GET /older3.dat.gzip"), QStringLiteral("GET /missing.dat.gzip"),
                           QStringLiteral("GET /OrvUpd.gzip")}));
    EXPECT_TRUE(d->Param().startsWith(QStringLiteral("?V=231228&T=")));
    // The fixed part "?V=231228&T=" has 12 characters, which leaves 12 for the value of T.
    EXPECT_EQ(d->Param().size(), 24);
    for (const auto& q : requests)
        EXPECT_EQ(QLatin1Char('?') + QString::fromUtf8(q.Query), d->Param());

    // The folder is current now: the list is all a second run asks for.
    EXPECT_FALSE(Make()->Download());
    EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
}

TEST_F(Downloader, AnEmptyListAsksForNothingElse) {
    // An empty list is valid and names nothing, unlike a list with an empty line in it, which is
    // refused in a later test.
    Server.Set("/files.txt", QByteArray());
    PutLocal(QStringLiteral("a.dat"), "mine", 0);
    EXPECT_FALSE(Make()->Download());
    EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
    EXPECT_TRUE(Lines.isEmpty());
}

TEST_F(Downloader, ProgressCountsKilobytesOfTheRunAgainstTheAnnouncedTotal) {
    // Noise hardly shrinks when packed, so the total is about 1,600 KB. That is enough for the
    // thousands separator to appear.
    const QByteArray a = NoiseBytes(1 << 20, 1), b = NoiseBytes(600000, 2);
    Publish(QStringLiteral("a.dat"), a, stGzip);
    Publish(QStringLiteral("b.dat"), b, stZlib);
    // The packed sizes count, not the unpacked ones. The files are packed here with the same
    // arguments as in Publish, so the sizes match what the server sends.
    const qint64 total = Pack(a, stGzip, true).size() + Pack(b, stZlib).size();
    ASSERT_TRUE(Make()->Download());
    ASSERT_FALSE(Progress.isEmpty());
    EXPECT_EQ(Progress.last(), Kb(total) + QLatin1Char('/') + Kb(total) + QStringLiteral(" KB"));
    EXPECT_TRUE(Progress.last().contains(QLatin1Char('.'))); // thousands grouped as the user's locale does
    EXPECT_EQ(Lines.last(), Progress.last());                // progress replaces the line the run added
    EXPECT_EQ(Lines.size(), 1);

    // A size answer without a length leaves the total unknown.
    for (QString name : {QStringLiteral("a.dat"), QStringLiteral("b.dat")}) {
        QFile::remove(Dir + name);
        // The same content is served again, but the answer to HEAD no longer gives a length. The
        // local files were removed so that both are fetched once more.
        TRoute r{Pack(name == QStringLiteral("a.dat") ? a : b, name == QStringLiteral("a.dat") ? stGzip : stZlib,
                      name == QStringLiteral("a.dat"))};
        r.HeadWithoutLength = true;
        Server.Set("/" + name.toUtf8() + ".gzip", r);
    }
    Progress.clear();
    ASSERT_TRUE(Make()->Download());
    // Without a known total the line shows just the amount received, with no slash and no second
    // number.
    EXPECT_EQ(Progress.last(), Kb(total) + QStringLiteral(" KB"));
}

TEST_F(Downloader, AnInterruptedRunIsResumedWithoutFetchingTwice) {
    for (int i = 1; i <= 5; ++i)
        Publish(QStringLiteral("f%1.dat").arg(i), TextBytes(1000 * i));
    // The third of five files fails, so two downloads are finished by then and two have not begun.
    TRoute broken{"", 500};
    Server.Set("/f3.dat.gzip", broken);
    auto e = RunFails<EHTTPError>(*Make());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Status, 500);
    // The waiting copies made so far stay; no file is in place yet.
    EXPECT_EQ(Snapshot(Dir).keys(), QStringList({QStringLiteral("f1.dat.new"), QStringLiteral("f2.dat.new")}));
    // The copy carries the stamp from the list. By that stamp the next run can tell that it is
    // complete and still the wanted one.
    EXPECT_EQ(GetFileWriteTime(Dir + QStringLiteral("f1.dat.new")), Stamp);

    Server.Set("/f3.dat.gzip", Pack(TextBytes(3000), stGzip));
    // Drops the requests of the failed run, so that the comparison below sees the second run
    // alone.
    TakeRequests();
    EXPECT_TRUE(Make()->Download());
    // f1 and f2 appear neither with HEAD nor with GET: their waiting copies are used as they are.
    EXPECT_EQ(TakeRequests(), QStringList({QStringLiteral("GET /files.txt"), QStringLiteral("HEAD /f3.dat.gzip"),
                                           QStringLiteral("HEAD /f4.dat.gzip"), QStringLiteral("HEAD /f5.dat.gzip"),
                                           QStringLiteral("GET /f3.dat.gzip"), QStringLiteral("GET /f4.dat.gzip"),
                                           QStringLiteral("GET /f5.dat.gzip")}));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(ReadFile(Dir + QStringLiteral("f%1.dat").arg(i)) == TextBytes(1000 * i)) << i;
    EXPECT_EQ(Snapshot(Dir).size(), 5);
}

TEST_F(Downloader, AStaleWaitingCopyIsFetchedAnew) {
    Publish(QStringLiteral("a.dat"), "new content");
    WriteFile(Dir + QStringLiteral("a.dat.new"), "stale copy");
    // The copy is a minute older than the list says, so it belongs to an earlier release and must
    // not be installed.
    SetWriteTime(Dir + QStringLiteral("a.dat.new"), Stamp.addSecs(-60));
    EXPECT_TRUE(Make()->Download());
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("a.dat")), "new content");
}

TEST_F(Downloader, APlantedWaitingCopyIsNeitherFollowedNorMovedIntoPlace) {
    // Files outside the program folder, named by a link and by a second name as finished downloads
    // with the right stamp.
    QTemporaryDir outside;
    const QString linked = outside.filePath(QStringLiteral("linked")), hard = outside.filePath(QStringLiteral("hard"));
    // These differ from the 0750 of the program files, so permissions that reach a file outside
    // through one of its names would show up at the end.
    constexpr QFile::Permissions Mode0600 = QFile::ReadOwner | QFile::WriteOwner;
    for (const QString& f : {linked, hard}) {
        WriteFile(f, "fremd");
        SetWriteTime(f, Stamp);
        QFile::setPermissions(f, Mode0600);
    }
    Publish(QStringLiteral("orvz.dat"), "neu z");
    Publish(QStringLiteral("orvg.dat"), "neu g");
    PutLocal(QStringLiteral("orvz.dat"), "alt z", -60);
    PutLocal(QStringLiteral("orvg.dat"), "alt g", -60);
    QFile::setPermissions(Dir + QStringLiteral("orvz.dat"), Mode0750);
    QFile::setPermissions(Dir + QStringLiteral("orvg.dat"), Mode0750);
    ASSERT_TRUE(QFile::link(linked, Dir + QStringLiteral("orvz.dat.new")));
    // A hard link is a second name for the same file, and no check for symbolic links can see it.
    // It works only within one file system; both folders are created below the same temporary
    // path.
    ASSERT_EQ(::link(QFile::encodeName(hard).constData(),
                     QFile::encodeName(Dir + QStringLiteral("orvg.dat.new")).constData()),
              0);

    EXPECT_TRUE(Make()->Download());
    // Content and stamp would match a finished download, so the contents prove that both files
    // were fetched anew. Neither of the two .new names is left.
    EXPECT_EQ(Snapshot(Dir), (QMap<QString, QByteArray>{{QStringLiteral("orvz.dat"), "neu z"},
                                                        {QStringLiteral("orvg.dat"), "neu g"}}));
    for (const char* name : {"orvz.dat", "orvg.dat"}) {
        const QFileInfo fi(Dir + QLatin1String(name));
        EXPECT_FALSE(fi.isSymLink()) << name;
        EXPECT_TRUE(fi.isExecutable()) << name; // the permissions of the file it replaced
    }
    for (const QString& f : {linked, hard}) {
        EXPECT_EQ(ReadFile(f), "fremd");
        // 0x7077 masks out the bits of the current user, as in the first test. The files outside
        // keep their content and their 0600, although the new files took over 0750.
        EXPECT_EQ(QFileInfo(f).permissions() & QFile::Permissions::fromInt(0x7077), Mode0600); // owner, group, others
    }
}

TEST_F(Downloader, AFileThatWillNotMoveAsideRollsEverythingBack) {
    struct Case {
        int Error;
        int Attempts;
    };
    // EBUSY may pass when another program lets go of the file, so the move is tried six times.
    // EPERM will not change by waiting and is tried once.
    for (const Case c : {Case{EBUSY, 6}, Case{EPERM, 1}}) {
        SCOPED_TRACE(c.Error);
        for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
            const QString n = QLatin1String(name);
            Publish(n, "new " + QByteArray(name));
            PutLocal(n, "old " + QByteArray(name), -60);
        }
        TFailingOps ops;
        // b.dat is the second of three files, so there is work before it to undo and a file after
        // it that must not be touched.
        ops.From = Dir + QStringLiteral("b.dat");
        ops.To = Dir + QStringLiteral("b.dat.old");
        ops.Error = c.Error;
        Options.Ops = &ops;
        auto d = Make();
        EXPECT_TRUE(RunFails<EFileLocked>(*d));
        EXPECT_EQ(d->LockedFiles, QStringList(Dir + QStringLiteral("b.dat")));
        EXPECT_EQ(ops.Attempts, c.Attempts); // retried only while the file may come free
        // The old files have their names back and no .old is left. The new ones stay as .new, so
        // the work of downloading is not lost.
        const QMap<QString, QByteArray> expected = {
            {QStringLiteral("a.dat"), "old a.dat"},     {QStringLiteral("b.dat"), "old b.dat"},
            {QStringLiteral("c.dat"), "old c.dat"},     {QStringLiteral("a.dat.new"), "new a.dat"},
            {QStringLiteral("b.dat.new"), "new b.dat"}, {QStringLiteral("c.dat.new"), "new c.dat"}};
        EXPECT_EQ(Snapshot(Dir), expected);
        // The next case publishes the same three names, which would otherwise be listed twice. It
        // also starts with the .new copies this case left, which have the same content and stamp.
        List.clear();
    }
}

TEST_F(Downloader, AWaitingCopyThatWillNotMoveInRollsEverythingBack) {
    Publish(QStringLiteral("a.dat"), "new a");
    Publish(QStringLiteral("b.dat"), "new b");
    Publish(QStringLiteral("c.dat"), "new c");
    PutLocal(QStringLiteral("a.dat"), "old a", -60);
    PutLocal(QStringLiteral("c.dat"), "old c", -60);
    TFailingOps ops;
    // Here the failure comes in the second pass, when the old files are already aside and the new
    // ones move in. By then the rollback has both kinds of moves to undo.
    ops.From = Dir + QStringLiteral("c.dat.new");
    ops.To = Dir + QStringLiteral("c.dat");
    ops.Error = EIO;
    Options.Ops = &ops;
    auto d = Make();
    EXPECT_TRUE(RunFails<EFileLocked>(*d));
    EXPECT_EQ(d->LockedFiles, QStringList(Dir + QStringLiteral("c.dat")));
    // Never reported as done with a file missing: the old files are back, the new ones wait.
    const QMap<QString, QByteArray> expected = {{QStringLiteral("a.dat"), "old a"},
                                                {QStringLiteral("c.dat"), "old c"},
                                                {QStringLiteral("a.dat.new"), "new a"},
                                                {QStringLiteral("b.dat.new"), "new b"},
                                                {QStringLiteral("c.dat.new"), "new c"}};
    EXPECT_EQ(Snapshot(Dir), expected);

    // The next run completes the swap without downloading.
    Options.Ops = nullptr;
    TakeRequests();
    EXPECT_TRUE(Make()->Download());
    // Only the list is requested: the three waiting copies are still current and just need to be
    // moved into place.
    EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("b.dat")), "new b");
    EXPECT_EQ(Snapshot(Dir).size(), 3);
}

TEST_F(Downloader, ARunEndedBetweenItsPassesIsCompletedWithoutLeftovers) {
    // As a run leaves the folder when it is killed after moving the files aside: the old files as
    // backups, the new ones waiting, no file in place.
    Publish(QStringLiteral("orvz.dat"), "new z");
    Publish(QStringLiteral("orvg.dat"), "new g");
    for (const char* name : {"orvz.dat", "orvg.dat"}) {
        const QString file = Dir + QLatin1String(name);
        WriteFile(file + QStringLiteral(".old"), "old");
        // The fourth character of the name is z or g, so the copies contain "new z" and "new g",
        // the same as the published files.
        WriteFile(file + QStringLiteral(".new"), "new " + QByteArray(name).mid(3, 1));
        SetWriteTime(file + QStringLiteral(".new"), Stamp);
    }
    TakeRequests();
    // The run reports true although it downloaded nothing, because files were put in place. The
    // backups are removed along with the swap.
    EXPECT_TRUE(Make()->Download());
    EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
    EXPECT_EQ(Snapshot(Dir), (QMap<QString, QByteArray>{{QStringLiteral("orvz.dat"), "new z"},
                                                        {QStringLiteral("orvg.dat"), "new g"}}));
}

TEST_F(Downloader, WaitingCopiesOfFilesTheListNoLongerNamesGo) {
    // Earlier lists named other files; their waiting copies would never be used. Only what the updater
    // itself makes goes: a plain file "<list name>.new" in the folder, no link, no folder, no second name.
    Publish(QStringLiteral("a.dat"), "new a");
    PutLocal(QStringLiteral("a.dat"), "new a", 0); // current: nothing to fetch
    // These five stay. a.dat.new belongs to a file the list still names, and the others do not
    // have the form of a waiting copy for a listed name.
    for (const char* name : {"a.dat.new", "gone.dat.old", "gone.dat.part", "gone.dat.old.new", "notes.txt"})
        WriteFile(Dir + QLatin1String(name), "mine");
    ASSERT_TRUE(QDir(Dir).mkdir(QStringLiteral("folder.new")));
    WriteFile(Dir + QStringLiteral("folder.new/inside.dat"), "inside");
    QTemporaryDir outside;
    const QString linked = outside.filePath(QStringLiteral("linked")), hard = outside.filePath(QStringLiteral("hard"));
    WriteFile(linked, "fremd");
    WriteFile(hard, "fremd");
    ASSERT_TRUE(QFile::link(linked, Dir + QStringLiteral("linked.dat.new")));
    ASSERT_EQ(::link(QFile::encodeName(hard).constData(),
                     QFile::encodeName(Dir + QStringLiteral("hard.dat.new")).constData()),
              0);
    // Taken before the two copies that have to go are written, so the folder must look exactly
    // like this after the clearing run.
    const QMap<QString, QByteArray> kept = Snapshot(Dir);
    // The age of a copy makes no difference: one has the current time and the other the stamp of
    // the list, and both go because the list no longer names them.
    WriteFile(Dir + QStringLiteral("gone.dat.new"), TextBytes(100000));
    WriteFile(Dir + QStringLiteral("OrvAlt.new"), TextBytes(100000));
    SetWriteTime(Dir + QStringLiteral("OrvAlt.new"), Stamp);
    const QMap<QString, QByteArray> before = Snapshot(Dir);

    // A damaged list names nothing for sure: nothing goes.
    Server.Set("/files.txt", "a.dat=" + StampToStr(Stamp).toUtf8() + "\n\n");
    EXPECT_TRUE(RunFails<EFileFormat>(*Make()));
    EXPECT_EQ(Snapshot(Dir), before);

    // Also a run with nothing to fetch clears them away, and asks for nothing more.
    Server.Set("/files.txt", List.join(QStringLiteral("\n")).toUtf8() + "\n");
    TakeRequests();
    EXPECT_FALSE(Make()->Download());
    EXPECT_EQ(Snapshot(Dir), kept);
    EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("folder.new/inside.dat")), "inside");
    EXPECT_EQ(ReadFile(linked), "fremd");
    EXPECT_EQ(ReadFile(hard), "fremd");
}

TEST_F(Downloader, AFolderThatDeniesChangesStopsTheRunBeforeAnyDownload) {
    Publish(QStringLiteral("a.dat"), "new a");
    TFailingOps ops;
    // Before downloading, the run tries out a file of this name in the folder. With To left empty
    // its rename fails whatever the target is.
    ops.From = Dir + QStringLiteral("Test.$$$");
    ops.Error = EACCES;
    Options.Ops = &ops;
    auto e = RunFails<EDirRights>(*Make());
    ASSERT_TRUE(e);
    // The message is just the folder, not a sentence.
    EXPECT_EQ(e->Message(), Dir);
    EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
}

TEST_F(Downloader, AHostileListChangesNothing) {
    Publish(QStringLiteral("a.dat"), "new a");
    PutLocal(QStringLiteral("a.dat"), "old a", -60);
    const QMap<QString, QByteArray> before = Snapshot(Dir);
    const QString stamp = StampToStr(Stamp);
    // The cases are names with a folder part, empty names, endings the updater uses itself, a
    // colon, a control character, an empty line, a missing or short stamp, and a checksum that
    // does not have 64 digits.
    for (const QString& line :
         {QStringLiteral("../escape.dat=") + stamp, QStringLiteral("sub/x.dat=") + stamp, QStringLiteral("..=") + stamp,
          QStringLiteral("=") + stamp, QStringLiteral("a.dat.new=") + stamp, QStringLiteral("x.part=") + stamp,
          QStringLiteral("C:x=") + stamp, QStringLiteral("a\x01.dat=") + stamp, QString(), QStringLiteral("b.dat"),
          QStringLiteral("b.dat=2023"), QStringLiteral("b.dat=") + stamp + QStringLiteral(";sha256=00")}) {
        SCOPED_TRACE(line.toStdString());
        // The bad line follows a valid one for a.dat. Since a.dat is not replaced either, one bad
        // line makes the whole list invalid, not just itself.
        Server.Set("/files.txt",
                   (List.join(QStringLiteral("\n")) + QLatin1Char('\n') + line + QStringLiteral("\n")).toUtf8());
        TakeRequests();
        EXPECT_TRUE(RunFails<EFileFormat>(*Make()));
        EXPECT_EQ(Snapshot(Dir), before);
        // The snapshot covers the program folder, so the place one level above is checked
        // separately.
        EXPECT_FALSE(QFileInfo::exists(Tmp.path() + QStringLiteral("/../escape.dat")));
        EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt")));
    }
}

TEST_F(Downloader, ABrokenDownloadLeavesTheFileInUse) {
    const QByteArray content = TextBytes(200000);
    const QByteArray packed = Pack(content, stGzip);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    struct Case {
        const char* What;
        TRoute Route;
        QString Extra;
        const char* ErrorClass;
    };
    // The server announces the full length but sends half, so the transfer itself is recognised as
    // incomplete.
    TRoute cut{packed, 200, TTestHttpServer::Truncate, packed.size() / 2};
    TRoute cutWithoutLength{packed, 200, TTestHttpServer::Truncate, packed.size() / 2};
    // Without an announced length the end of the connection looks like the end of the body. The
    // three missing bytes are noticed only when the data is unpacked.
    cutWithoutLength.Mode = TTestHttpServer::NoLength;
    cutWithoutLength.Body = packed.left(packed.size() - 3);
    QByteArray damaged = packed;
    // Flips a single bit in the middle. The length stays right, so the error has to come from
    // unpacking.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x10);
    const Case cases[] = {
        {"a body cut short", cut, {}, "http"},
        {"a body without length that ends early", cutWithoutLength, {}, "zlib"},
        {"a missing file", TRoute{"", 404}, {}, "http"},
        {"damaged data", TRoute{damaged}, {}, "zlib"},
        {"another checksum", TRoute{packed}, QStringLiteral(";sha256=") + QString(64, QLatin1Char('0')), "error"},
        {"more than may be unpacked", TRoute{Pack(QByteArray(3 << 20, 'x'), stGzip)}, {}, "zlib"},
    };
    // 2 MB is less than the 3 MB of the last case but far more than the 200,000 bytes of the
    // regular content.
    Options.MaxUnpacked = 2 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        List.clear();
        Publish(QStringLiteral("a.dat"), content, stGzip, c.Extra);
        // Publish has just put the good file on the server. This replaces it with the route of the
        // case, so the order of the two calls matters.
        Server.Set("/a.dat.gzip", c.Route);
        PutLocal(QStringLiteral("a.dat"), "old a", -60);
        // The two specific classes are caught before the general EError, so "error" stands for a
        // failure that is neither a transfer nor an unpacking error.
        try {
            Make()->Download();
            ADD_FAILURE() << "no error";
        } catch (const EHTTPError&) {
            EXPECT_STREQ(c.ErrorClass, "http");
        } catch (const EDecompressionError&) {
            EXPECT_STREQ(c.ErrorClass, "zlib");
        } catch (const EError& e) {
            EXPECT_STREQ(c.ErrorClass, "error") << e.Message().toStdString();
        }
        // Neither a .part nor a .new may remain, or the next run could take the bad data for a
        // finished download.
        EXPECT_EQ(Snapshot(Dir), (QMap<QString, QByteArray>{{QStringLiteral("a.dat"), "old a"}}));
    }
    // With the right checksum the same file goes through.
    List.clear();
    // Publishing again also replaces the route that the last case left on the server.
    Publish(QStringLiteral("a.dat"), content, stGzip, QStringLiteral(";sha256=") + sha);
    EXPECT_TRUE(Make()->Download());
    EXPECT_TRUE(ReadFile(Dir + QStringLiteral("a.dat")) == content);
}

TEST_F(Downloader, FailedRequestsEndTheRunWithinSeconds) {
    TTestHttpServer::TRoute stallBody{TextBytes(1000), 200, TTestHttpServer::Stall, 10};
    TTestHttpServer::TRoute stallAtStart{{}, 200, TTestHttpServer::StallAtStart};
    TTestHttpServer::TRoute redirect{"moved", 302};
    redirect.Location = "/elsewhere/files.txt";
    struct Case {
        const char* What;
        TRoute Route;
        int Status;
    };
    // Status 0 stands for a request that ended without a complete answer, even if the header had
    // already said 200. A complete answer keeps its own code.
    for (const Case& c : {Case{"a stalled body", stallBody, 0}, Case{"no answer", stallAtStart, 0},
                          Case{"a redirect", redirect, 302}, Case{"a server error", TRoute{"", 503}, 503}}) {
        SCOPED_TRACE(c.What);
        Server.Set("/files.txt", c.Route);
        // The target of the redirect offers a valid list. If the redirect were followed, a second
        // request would show up in the record.
        Server.Set("/elsewhere/files.txt", "a.dat=20231228120000\n");
        TakeRequests();
        QElapsedTimer t;
        t.start();
        auto e = RunFails<EHTTPError>(*Make());
        // The bound is generous for slow machines. The read time-out of 300 ms ends the silent
        // cases much earlier.
        EXPECT_LT(t.elapsed(), 10000);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Status, c.Status);
        EXPECT_EQ(TakeRequests(), QStringList(QStringLiteral("GET /files.txt"))); // redirects are not followed
    }
    // Nobody listens on the port any more.
    QString closed;
    {
        // The server gives up its port at the end of the block, which leaves an address that was
        // valid a moment ago and where nobody answers now.
        TTestHttpServer gone;
        closed = gone.BaseUrl();
    }
    EXPECT_TRUE(RunFails<EHTTPError>(*Make(closed)));
    EXPECT_TRUE(Snapshot(Dir).isEmpty());
}

TEST_F(Downloader, AServerThatTricklesEndsTheRunWithATimeOut) {
    // A byte every 50 ms is never silence long enough for the read time-out, but far below the rate.
    Options.HTTP.MinRateBytes = 100;
    Options.HTTP.MinRateMS = 1000;
    Publish(QStringLiteral("a.dat"), TextBytes(5000));
    const QByteArray list = List.join(QStringLiteral("\n")).toUtf8() + "\n";
    for (const char* path : {"/files.txt", "/a.dat.gzip"}) {
        SCOPED_TRACE(path);
        const QByteArray p(path);
        // The 200 extra line breaks make the list last over ten seconds at this pace, so it cannot
        // arrive completely before the rate is checked.
        Server.Set("/files.txt", p == "/files.txt"
                                     ? TRoute{list + QByteArray(200, '\n'), 200, TTestHttpServer::Trickle, 50}
                                     : TRoute{list});
        if (p != "/files.txt")
            Server.Set(p, TRoute{Pack(TextBytes(5000), stGzip), 200, TTestHttpServer::Trickle, 50});
        QElapsedTimer t;
        t.start();
        auto e = RunFails<EHTTPError>(*Make());
        EXPECT_LT(t.elapsed(), 10000);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->Message().startsWith(QStringLiteral("Zeitüberschreitung: weniger als 100 Bytes in 1 s")))
            << e->Message().toStdString();
        EXPECT_TRUE(Snapshot(Dir).isEmpty());
    }
}

TEST_F(Downloader, ATrickleJustFastEnoughStillEndsInTimeEachFileAndTheRun) {
    // A byte every 5 ms passes the rate of any second; what a file and a run may take stops it.
    Options.HTTP.MinRateBytes = 100;
    Options.HTTP.MinRateMS = 1000;
    Options.HTTP.GraceMS = 200;
    struct Case {
        const char* What;
        qint64 MinAverageRate;
        qint64 RunLimitMS;
        QString Message;
        QStringList Left; // the waiting copies finished before the time was up
    };
    // Noise hardly packs: a.dat takes about 1.6 s of trickle, b.dat about 6 s.
    const QString fileTooSlow =
        QStringLiteral(
            "Zeitüberschreitung: nicht in 1 s übertragen (weniger als 1000 Bytes/s im Mittel) (%1a.dat.gzip)")
            .arg(Server.BaseUrl());
    const QString runTooLong = QStringLiteral("Zeitüberschreitung: Die Aktualisierung dauert länger als 4 s");
    // An average of 1000 bytes a second is out of reach for 200, so the first case stops at a.dat.
    // An average of 100 is met, so in the second case a.dat is finished after about 1.6 s, and the
    // 4 s of the run are up during b.dat.
    const Case cases[] = {{"a file", 1000, 60000, fileTooSlow, {}},
                          {"the run", 100, 4000, runTooLong, {QStringLiteral("a.dat.new")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case needs an empty folder: a waiting a.dat.new would be used and its time saved.
        // removeRecursively deletes the folder itself too, so it is created again.
        QDir(Dir).removeRecursively();
        QDir().mkpath(Dir);
        List.clear();
        for (const auto& [name, size] : {std::pair{"a.dat", 300}, std::pair{"b.dat", 1200}}) {
            Publish(QLatin1String(name), NoiseBytes(size));
            Server.Set("/" + QByteArray(name) + ".gzip",
                       TRoute{Pack(NoiseBytes(size), stGzip), 200, TTestHttpServer::Trickle, 5});
        }
        Options.HTTP.MinAverageRate = c.MinAverageRate;
        Options.RunLimitMS = c.RunLimitMS;
        QElapsedTimer t;
        t.start();
        auto e = RunFails<EHTTPError>(*Make());
        EXPECT_LT(t.elapsed(), 10000);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Message(), c.Message);
        EXPECT_EQ(Snapshot(Dir).keys(), c.Left);
    }
}

TEST_F(Downloader, AnEndlessBodyStopsAtItsLimit) {
    // The list is held in memory and may have a few megabytes; a packed file goes to disk and may be
    // a little larger than a file may be unpacked.
    Options.MaxUnpacked = 2 << 20;
    Publish(QStringLiteral("a.dat"), "a");
    PutLocal(QStringLiteral("a.dat"), "old a", -60);
    const QByteArray list = List.join(QStringLiteral("\n")).toUtf8() + "\n";
    struct Case {
        const char* Path;
        const char* Message;
    };
    for (const Case& c : {Case{"/files.txt", "Die Antwort ist länger als 4 MB"},
                          Case{"/a.dat.gzip", "Die Antwort ist länger als 3 MB"}}) {
        SCOPED_TRACE(c.Path);
        // The first case replaced the list with an endless body, so the good list is put back
        // before the route of the case is set.
        Server.Set("/files.txt", list);
        Server.Set(c.Path, TRoute{QByteArray(65536, 'x'), 200, TTestHttpServer::Endless});
        auto e = RunFails<EHTTPError>(*Make());
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->Message().startsWith(QString::fromUtf8(c.Message))) << e->Message().toStdString();
        EXPECT_EQ(Snapshot(Dir), (QMap<QString, QByteArray>{{QStringLiteral("a.dat"), "old a"}}));
    }
}

TEST_F(Downloader, WhatARunUnpacksIsLimitedEachFileTheRunAndByTheFreeSpace) {
    // A bomb: 200 KB that unpack to 200 MB, more than any file of ours may have; the file before it
    // is not left waiting either.
    Publish(QStringLiteral("a.dat"), "a");
    Publish(QStringLiteral("orvz.dat"), "z");
    // Replaces the packed "z" that Publish had put on the server. The name and the stamp in the
    // list stay valid.
    Server.Set("/orvz.dat.gzip", PackedZeros(qint64(200) << 20));
    PutLocal(QStringLiteral("orvz.dat"), "old z", -60);
    auto e = RunFails<EUnpackLimit>(*Make());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Message(), QStringLiteral("\"orvz.dat\" ist entpackt größer als 128 MB."));
    // a.dat was missing locally and comes before orvz.dat in the list, yet no a.dat.new is left:
    // the run takes its own copies away with it.
    EXPECT_EQ(Snapshot(Dir), (QMap<QString, QByteArray>{{QStringLiteral("orvz.dat"), "old z"}}));

    // Files each within their limit, together beyond the run's.
    List.clear();
    QFile::remove(Dir + QStringLiteral("orvz.dat"));
    // Three files of 1,200,000 bytes make 3,600,000, and 3 MB are 3,145,728. Two of them would
    // still fit.
    Options.MaxUnpackedRun = 3 << 20;
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        Publish(QLatin1String(name), NoiseBytes(1200000));
    e = RunFails<EUnpackLimit>(*Make());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Message(), QStringLiteral("Die Dateien der Aktualisierung sind entpackt größer als 3 MB."));
    // The copies it made go with it: they could never be installed with this list.
    EXPECT_TRUE(Snapshot(Dir).isEmpty());

    // Copies that an interrupted run left count in the next runs: those are refused as well, also
    // when the copies alone are too much, install nothing and leave the earlier copies as they were.
    Options.MaxUnpackedRun = qint64(512) << 20;
    Server.Set("/c.dat.gzip", TRoute{"", 500});
    EXPECT_TRUE(RunFails<EHTTPError>(*Make()));
    Server.Set("/c.dat.gzip", Pack(NoiseBytes(1200000), stGzip));
    const QStringList waiting{QStringLiteral("a.dat.new"), QStringLiteral("b.dat.new")};
    ASSERT_EQ(Snapshot(Dir).keys(), waiting);
    // With 3 MB the two copies fit and c.dat goes beyond the limit. With 2 MB, which is 2,097,152
    // bytes, the copies are too much by themselves at 2,400,000.
    for (const qint64 limit : {qint64(3) << 20, qint64(2) << 20}) {
        SCOPED_TRACE(limit);
        Options.MaxUnpackedRun = limit;
        e = RunFails<EUnpackLimit>(*Make());
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Message(),
                  QStringLiteral("Die Dateien der Aktualisierung sind entpackt größer als %1 MB.").arg(limit >> 20));
        // Copies of an earlier run stay, unlike those a refused run makes itself, so a later run
        // with a higher limit can still use them.
        EXPECT_EQ(Snapshot(Dir).keys(), waiting);
    }

    // Little free space: what would fill it is not unpacked.
    QDir(Dir).removeRecursively();
    QDir().mkpath(Dir);
    struct TSmallDisk : TFileOps {
        // 64 MB would hold a.dat many times over, so the refusal shows that the run keeps a
        // reserve free and does not use up the disk to the last byte.
        qint64 FreeSpace(const QString&) override { return (qint64(64) << 20) + 1000000; }
    } disk;
    Options.Ops = &disk;
    Options.MaxUnpackedRun = qint64(512) << 20;
    e = RunFails<EUnpackLimit>(*Make());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Message(), QStringLiteral("Zu wenig freier Speicherplatz in \"%1\" für \"a.dat\".").arg(Dir));
    EXPECT_TRUE(Snapshot(Dir).isEmpty());
}

TEST_F(Downloader, AWriteThatFailsIsNamedWithItsReason) {
    // Files may grow to 256 KB only, as on a disk that fills up; the packed file fits, the unpacked does not.
    Publish(QStringLiteral("a.dat"), TextBytes(1 << 20));
    PutLocal(QStringLiteral("a.dat"), "old a", -60);
    // By default this signal ends the process when a file grows past the limit. Once it is
    // ignored, the write fails with an error that the updater can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // ErrorOf catches the error, so the two lines that restore the limit and the signal are
    // reached before anything is compared. Later tests write larger files.
    const QString error = ErrorOf([&] { Make()->Download(); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // The .part file is the one being unpacked. It gets the name .new only when it is complete, so
    // a failed write leaves nothing that looks finished.
    EXPECT_EQ(error, QStringLiteral("\"%1a.dat.part\" kann nicht geschrieben werden: Die Datei ist zu groß.").arg(Dir));
    EXPECT_EQ(Snapshot(Dir), (QMap<QString, QByteArray>{{QStringLiteral("a.dat"), "old a"}}));
}

TEST_F(Downloader, AProxyGetsItsAuthorisationWithTheFirstRequest) {
    // The server stands in for the proxy; the update server's name is never looked up.
    Server.Set("/orv4/files.txt", "a.dat=" + StampToStr(Stamp).toUtf8() + "\n");
    Server.Set("/orv4/a.dat.gzip", Pack("new a", stZlib));
    // The domain .invalid is reserved and never resolves, so the run can succeed only if the name
    // is left to the proxy.
    auto d = Make(QStringLiteral("http://update.invalid/orv4/"), QStringLiteral("127.0.0.1"), Server.Port(),
                  QStringLiteral("planer"), QStringLiteral("geheim"));
    EXPECT_TRUE(d->Download());
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // A proxy is sent the full address as the target, whereas a server asked directly gets just
    // the path, as checked at the end.
    EXPECT_TRUE(requests[0].Target.startsWith("http://update.invalid/orv4/files.txt?V=231228&T="));
    // The header is there from the list request on, without the proxy having to ask for it with a
    // 407 first.
    for (const auto& r : requests)
        EXPECT_EQ(r.Headers.value("proxy-authorization"), "Basic " + QByteArray("planer:geheim").toBase64());
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("a.dat")), "new a");

    // Without a proxy host the user is not used, and no proxy either.
    Server.ClearRequests();
    Server.Set("/files.txt", "b.dat=" + StampToStr(Stamp).toUtf8() + "\n");
    Server.Set("/b.dat.gzip", Pack("new b", stZlib));
    // A port and a user are given but no host, and the host alone decides whether a proxy is used.
    EXPECT_TRUE(Make({}, {}, 8080, QStringLiteral("planer"), QStringLiteral("geheim"))->Download());
    for (const auto& r : Server.Requests()) {
        EXPECT_FALSE(r.Headers.contains("proxy-authorization"));
        EXPECT_TRUE(r.Target.startsWith('/'));
    }
}

TEST_F(Downloader, TheServersAddressIsItsPeer) {
    EXPECT_EQ(Make()->GetIPAddress(), QStringLiteral("127.0.0.1 : %1").arg(Server.Port()));
    QString closed;
    {
        TTestHttpServer gone;
        closed = gone.BaseUrl();
    }
    // With nobody listening the result is an empty string and not an error.
    EXPECT_EQ(Make(closed)->GetIPAddress(), QString());
}

TEST_F(Downloader, TheTrafficLogIsWrittenOnlyWhenAskedForAndNeverDeleted) {
    Publish(QStringLiteral("a.dat"), "new a");
    const QString saved = QDir::currentPath();
    // The log is named without a folder, so it lands in the current directory. That is switched to
    // the temporary folder to keep the log out of the place the tests are started from.
    ASSERT_TRUE(QDir::setCurrent(Tmp.path()));
    WriteFile(QStringLiteral("updater.log"), "earlier\n");
    // The server acts as its own proxy here, so that the password is really sent and the last
    // check has something to find.
    auto d =
        Make(QString(), QStringLiteral("127.0.0.1"), Server.Port(), QStringLiteral("planer"), QStringLiteral("geheim"));
    EXPECT_TRUE(d->Download(false));
    EXPECT_EQ(ReadFile(QStringLiteral("updater.log")), "earlier\n");
    // Without this the second run would find a.dat current, and the log would contain the list
    // request alone.
    QFile::remove(Dir + QStringLiteral("a.dat"));
    EXPECT_TRUE(d->Download(true));
    const QByteArray log = ReadFile(QStringLiteral("updater.log"));
    // The log is read by its relative name, so the old directory is restored only after that, but
    // before the checks.
    QDir::setCurrent(saved);
    EXPECT_TRUE(log.startsWith("earlier\n"));
    // The address is logged without the query of the run, as the status follows directly after the
    // file name.
    EXPECT_TRUE(log.contains("GET " + Server.BaseUrl().toUtf8() + "files.txt -> 200"));
    EXPECT_TRUE(log.contains("HEAD " + Server.BaseUrl().toUtf8() + "a.dat.gzip -> 200"));
    // The requests carry the password in a header, but the log must not repeat it.
    EXPECT_FALSE(log.contains("geheim"));
}
