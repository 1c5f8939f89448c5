// tests/updater/UpdaterProgramTest.cpp
#include "TestHttpServer.h"
#include "UpdaterTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the built updater executables as child processes in a temporary folder against a local HTTP
// server and judges them by exit code, printed lines and the files left behind. The fixture points
// the child's settings at the server, Publish puts packed files and their list on it, PutOld lays
// down outdated local copies, and Run starts the program and collects a TOutcome. Files must be
// published and placed before Run, which blocks while the child works.
struct TOutcome {
    int ExitCode = -1;
    QStringList Lines;
};

// The updater as the planning program starts it: a copy beside the files it updates, "/u", no
// display, settings of its own.
class UpdaterProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        const QDir root(Tmp.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("prog")) && root.mkpath(QStringLiteral("config/Velanto")));
        Dir = root.filePath(QStringLiteral("prog")) + QLatin1Char('/');
        SetUrl(Server.BaseUrl());
    }

    void SetUrl(const QString& url) {
        // The settings object is destroyed at the end of the function, which writes the file out
        // before a child process can read it.
        QSettings ini(Tmp.filePath(QStringLiteral("config/Velanto/Orv 4.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Updater URL"), url);
    }

    TOutcome Run(const char* program) {
        const QString exe = Dir + QFileInfo(QString::fromUtf8(program)).fileName();
        if (!QFileInfo::exists(exe)) {
            EXPECT_TRUE(QFile::copy(QString::fromUtf8(program), exe));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Tmp.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(exe, {QStringLiteral("/u")});
        // This wait does not run the caller's event loop, so the server has to answer the child
        // without it.
        EXPECT_TRUE(p.waitForFinished(60000));
        TOutcome o;
        // A crash is reported as -1, so it cannot pass for one of the exit codes 0 or 1 the tests
        // expect.
        o.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.Lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        return o;
    }

    // A file of the program folder, older than what the server has.
    void PutOld(const QString& name, const QByteArray& content) {
        WriteFile(Dir + name, content);
        // The time is set last because writing would renew it; 2020 lies well before the 2023
        // stamp that Publish lists.
        SetWriteTime(Dir + name, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void Publish(const QString& name, const QByteArray& content) {
        Server.Set("/" + name.toUtf8() + ".gzip", Pack(content, stGzip));
        // The list grows with each call and is served anew as a whole, so two calls leave two
        // entries in files.txt.
        List += name.toUtf8() + "=20231228120000\n";
        Server.Set("/files.txt", List);
    }

    TTestHttpServer Server;
    QTemporaryDir Tmp;
    QString Dir;
    QByteArray List;
};

} // namespace

TEST_F(UpdaterProgram, BothBuildsUpdateTheirFolderUnattended) {
    for (const char* program : {ORV_UPD, ORV_UPDX}) {
        SCOPED_TRACE(program);
        // Without this, the second round would list orvz.dat twice, which the list check refuses.
        List.clear();
        // Appending the program path makes the expected content differ between the two rounds.
        const QByteArray content = TextBytes(100000) + program;
        Publish(QStringLiteral("orvz.dat"), content);
        PutOld(QStringLiteral("orvz.dat"), "alt");
        const TOutcome o = Run(program);
        EXPECT_EQ(o.ExitCode, 0) << o.Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(o.Lines.contains(QStringLiteral("Orv wurde erfolgreich aktualisiert.")));
        EXPECT_TRUE(ReadFile(Dir + QStringLiteral("orvz.dat")) == content);
    }
}

TEST_F(UpdaterProgram, AnUnreachableServerEndsTheRunWithExitCodeOne) {
    {
        TTestHttpServer gone;
        SetUrl(gone.BaseUrl());
    }
    const TOutcome o = Run(ORV_UPD);
    EXPECT_EQ(o.ExitCode, 1);
    EXPECT_TRUE(o.Lines.contains(QStringLiteral("Orv konnte nicht aktualisiert werden.")));
    EXPECT_TRUE(std::any_of(o.Lines.begin(), o.Lines.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("EHTTPError: ")); }));
}

TEST_F(UpdaterProgram, AFileThatCannotBeMovedAsideIsNamedAndNothingChanges) {
    Publish(QStringLiteral("a.dat"), "neu a");
    Publish(QStringLiteral("b.dat"), "neu b");
    PutOld(QStringLiteral("a.dat"), "alt a");
    PutOld(QStringLiteral("b.dat"), "alt b");
    // A folder in the place of the backup keeps the file from moving aside, even for root.
    ASSERT_TRUE(QDir(Dir).mkpath(QStringLiteral("b.dat.old/inhalt")));
    const TOutcome o = Run(ORV_UPD);
    EXPECT_EQ(o.ExitCode, 1);
    const qsizetype at = o.Lines.indexOf(QStringLiteral("Folgende Dateien sind gesperrt:"));
    ASSERT_GE(at, 0) << o.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.Lines.value(at + 1), Dir + QStringLiteral("b.dat"));
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("a.dat")), "alt a");
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("b.dat")), "alt b");
    // The new a.dat is still there under its working name, so its download had finished before the
    // swap failed.
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("a.dat.new")), "neu a");
}

TEST_F(UpdaterProgram, OnlyTheFallbackBuildHoldsItsAddressAsPlainText) {
    // QStringLiteral text sits in a binary as UTF-16 and ordinary literals as bytes, so both forms
    // are searched.
    const auto holds = [](const char* program, const QString& text) {
        const QByteArray bytes = ReadFile(QString::fromUtf8(program));
        return bytes.contains(text.toUtf8()) ||
               bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    };
    const QString address = QStringLiteral("https://update.velanto.de/orv4/");
    EXPECT_FALSE(holds(ORV_UPD, address));
    EXPECT_TRUE(holds(ORV_UPDX, address));
}
