// tests/reports/RepCaptionsTest.cpp
// The captions dialog, offscreen.
#include "ReportFixture.h"
#include "engine/foRepCaptions.h"
#include "settings/unReg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A settings object of its own: the program is a copy of the version probe, the settings and
// desktop folders are temporary.
class RepCaptions : public testing::Test {
protected:
    // The registry object is built last because QSettings::setPath affects only settings objects
    // created after it, and so the program file and data folder already point into Tmp as well. A
    // failed ASSERT here makes the test body be skipped.
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        const QDir root(Tmp.path());
        for (const char* d : {"prog", "config", "data"})
            ASSERT_TRUE(root.mkpath(QString::fromUtf8(d)));
        const QString exe = root.filePath(QStringLiteral("prog/Orv4"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VERSINFO_PROBE), exe));
        SetProgramFile(exe);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(QStringLiteral("config")));
        SavedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
        Reg = std::make_unique<TReg>();
    }
    // Reg goes first, while the program file and the data folder are still the temporary ones. Tmp
    // is a member, so its directory is removed only later, with the fixture object.
    void TearDown() override {
        Reg.reset();
        SetProgramFile({});
        qputenv("XDG_DATA_HOME", SavedData);
    }

    QTemporaryDir Tmp;
    QByteArray SavedData;
    std::unique_ptr<TReg> Reg;
};

} // namespace

TEST_F(RepCaptions, CaptionsGoInAndComeBack) {
    TfrmRepCaptions dlg(*Reg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Berichtsbeschriftung"));
    ASSERT_EQ(dlg.pgc->count(), 3);
    EXPECT_EQ(dlg.pgc->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(dlg.pgc->tabText(1), QStringLiteral("Berichtskopf"));
    EXPECT_EQ(dlg.pgc->tabText(2), QStringLiteral("Berichtsfuß"));
    EXPECT_EQ(dlg.pgc->currentIndex(), 0);
    EXPECT_EQ(dlg.butOK->toolTip(), QStringLiteral("Schließen (Einstellungen übernehmen)"));
    EXPECT_EQ(dlg.butCancel->text(), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(dlg.chkFileName->text(), QStringLiteral("mit Dateinamen"));

    TRepParam p(FixedMetrics());
    p.PageHeadLeft = QStringLiteral("Links");
    p.PageHeadRight = QStringLiteral("#JR#F1Rechts");
    p.TableHead = QStringLiteral("Tabelle");
    // The line break goes in as CR LF, but QPlainTextEdit hands back plain LF, so the memo is
    // compared with "\n" and the parameters read back with "\r\n".
    p.Head = QStringLiteral("Kopf 1\r\nKopf 2");
    p.Foot = QStringLiteral("Fuß");
    p.ShowFileName = true;
    dlg.SetValues(p);
    EXPECT_EQ(dlg.ediRight->text(), QStringLiteral("#JR#F1Rechts"));
    EXPECT_EQ(dlg.memHead->toPlainText(), QStringLiteral("Kopf 1\nKopf 2"));
    EXPECT_TRUE(dlg.chkFileName->isChecked());

    dlg.ediLeft->setText(QStringLiteral("Neu"));
    dlg.memFoot->setPlainText(QStringLiteral("a\nb"));
    dlg.chkFileName->setChecked(false);
    // A second parameter object receives the values, so untouched fields must come from the dialog
    // and not from p. Its cell font is set beforehand to show that GetValues leaves fonts alone.
    TRepParam q(FixedMetrics());
    q.InitFont(rpCell, QStringLiteral("Arial"), 11, 0, clBlack);
    dlg.GetValues(q);
    EXPECT_EQ(q.PageHeadLeft, QStringLiteral("Neu"));
    EXPECT_EQ(q.PageHeadRight, p.PageHeadRight);
    EXPECT_EQ(q.TableHead, p.TableHead);
    EXPECT_EQ(q.Head, p.Head);
    EXPECT_EQ(q.Foot, QStringLiteral("a\r\nb"));
    EXPECT_FALSE(q.ShowFileName);
    EXPECT_EQ(q.Fonts[rpCell].Name, QStringLiteral("Arial")); // the captions only
}

TEST_F(RepCaptions, AllReportsIsShownDisabledAndCleared) {
    TfrmRepCaptions dlg(*Reg);
    EXPECT_EQ(dlg.chkAll->text(), QStringLiteral("Alle Berichte"));
    EXPECT_FALSE(dlg.chkAll->isEnabled());
    // setChecked works on a disabled box too, so the tick is really there before show() has to
    // clear it.
    dlg.chkAll->setChecked(true);
    dlg.show();
    EXPECT_FALSE(dlg.chkAll->isChecked());
    dlg.hide();
}

TEST_F(RepCaptions, HelpAndPlacement) {
    int helped = 0;
    {
        TfrmRepCaptions dlg(*Reg);
        EXPECT_FALSE(dlg.butHelp->isEnabled());
        dlg.SetHelp([&] { ++helped; });
        ASSERT_TRUE(dlg.butHelp->isEnabled());
        // click() does nothing on a disabled button, hence the ASSERT before it.
        dlg.butHelp->click();
        dlg.show();
        dlg.setGeometry(120, 130, 500, 400);
        dlg.hide();
    }
    EXPECT_EQ(helped, 1);
    TfrmRepCaptions again(*Reg);
    again.show();
    // Only the size is compared, not the position given above.
    EXPECT_EQ(again.geometry().size(), QSize(500, 400));
    again.hide();
}
