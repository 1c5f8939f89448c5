// tests/app/ToolsTest.cpp
// The windows of the main window's own menus: options, plan properties and the summary, over
// recording frames.
#include "AppFixture.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "dialogs/program/foOptions.h"
#include "dialogs/program/foProps.h"
#include "dialogs/program/foTotal.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Both helpers hand act to WhenModal before they trigger the action. The order matters: the
// trigger opens the modal dialog, and act has to be waiting for it by then. act must also close
// the dialog, by ClickOK or reject.
class Tools : public MainTest {
protected:
    void SetUp() override {
        // The base fixture goes first, so that the two options set here are the ones in force when
        // a test calls Open.
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
    }
    // Runs the options from their action, doing act in the dialog.
    void RunOptions(const std::function<void(TfrmOptions&)>& act) {
        // act is captured by reference, which is sound only because the dialog comes and goes
        // within the trigger, before RunOptions returns.
        WhenModal([&act](QDialog& d) { act(As<TfrmOptions>(d)); });
        Main->actOptions->trigger();
    }
    void RunProperties(const std::function<void(TfrmProperties&)>& act) {
        WhenModal([&act](QDialog& d) { act(As<TfrmProperties>(d)); });
        Main->actProperties->trigger();
    }
};

// Three rounds through the options: the same depth keeps the two steps, another depth empties the
// history, and a cancelled dialog leaves the setting alone.
TEST_F(Tools, OptionsOkKeepsTheHistoryUnlessTheDepthChanged) {
    Open();
    Main->SaveUndoState(QStringLiteral("Gebiet belegen"));
    Main->SaveUndoState(QStringLiteral("Zeitung belegen"));
    ASSERT_EQ(Main->States().Count(), 2);

    RunOptions([](TfrmOptions& d) {
        EXPECT_EQ(d.ediStates->text(), QStringLiteral("10"));
        d.ClickOK();
    });
    EXPECT_EQ(Main->States().Count(), 2);
    EXPECT_EQ(Main->States().Max(), 10);

    RunOptions([](TfrmOptions& d) {
        d.ediStates->setText(QStringLiteral("20"));
        d.ClickOK();
    });
    EXPECT_EQ(Reg->OptStates, 20);
    EXPECT_EQ(Main->States().Max(), 20);
    // Going from 10 to 20 drops both steps even though the greater depth had room for them.
    EXPECT_EQ(Main->States().Count(), 0);
    EXPECT_FALSE(Main->actUndo->isEnabled());
    // The work is not saved for that: the question to save stays.
    EXPECT_TRUE(Main->States().Changed);

    // Cancelled: nothing changes.
    RunOptions([](TfrmOptions& d) {
        d.ediStates->setText(QStringLiteral("5"));
        d.reject();
    });
    EXPECT_EQ(Reg->OptStates, 20);
}

// The template path is kept to the letter, trailing blank included, while both folders lose the
// blanks around them.
TEST_F(Tools, OptionsStoreTheTemplateAsTypedAndTheFoldersWithoutBlanks) {
    Open();
    // The answers are used up in the order of the clicks: the template for butOpen, then the
    // folder for butPlanDir.
    DialogAnswers = {Path(QStringLiteral("Vorlage.orv4")), Path(QStringLiteral("Pläne"))};
    RunOptions([this](TfrmOptions& d) {
        d.butOpen->click();
        d.butPlanDir->click();
        EXPECT_EQ(d.ediPlanDir->text(), Path(QStringLiteral("Pläne")));
        d.ediNew->setText(d.ediNew->text() + QStringLiteral(" "));
        d.ediPlanDir->setText(QStringLiteral("  ") + d.ediPlanDir->text() + QStringLiteral("  "));
        // This folder is typed and not picked, so the list of file dialogs stays at two.
        d.ediImportDir->setText(QStringLiteral(" /daten/import "));
        d.chkLast->setChecked(true);
        d.ClickOK();
    });
    // Asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(Dialogs[0].Kind, TFileDialog::fdOpen);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Plan für \"Datei|Neu\""));
    EXPECT_EQ(Dialogs[1].Kind, TFileDialog::fdFolder);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Speicherort für Pläne"));
    EXPECT_EQ(Reg->OptNewPlan, Path(QStringLiteral("Vorlage.orv4")) + QStringLiteral(" "));
    EXPECT_EQ(Reg->PlanDirDef, Path(QStringLiteral("Pläne")));
    EXPECT_EQ(Reg->ImportDirDef, QStringLiteral("/daten/import"));
    EXPECT_TRUE(Reg->OptLastPlan);
}

// Blanks around the number are accepted, so " 7 " stores 7, and a negative depth is stored as 0.
// "1e3" is refused although it could be read as a floating-point number.
TEST_F(Tools, OptionsWithADepthThatIsNoNumberStayOpenAndStoreNothing) {
    struct Case {
        const char* depth;
        bool ok;
        qint32 stored;
    };
    Open();
    // The refused cases come first on purpose of the Max check: the loop resets Reg but not the
    // window's history, so after " 7 " a refused case would find a Max of 7 and not 10.
    for (const Case& c : {Case{"abc", false, 10}, Case{"1e3", false, 10}, Case{" 7 ", true, 7}, Case{"-3", true, 0}}) {
        SCOPED_TRACE(c.depth);
        Reg->OptStates = 10;
        Reg->PlanDirDef.clear();
        Boxes.clear();
        RunOptions([&c](TfrmOptions& d) {
            // A valid folder goes along with each depth. If the depth is refused, PlanDirDef must
            // stay empty, which shows that OK checks the input before it stores anything.
            d.ediPlanDir->setText(QStringLiteral("/neu"));
            d.ediStates->setText(QString::fromUtf8(c.depth));
            EXPECT_EQ(d.ClickOK(), c.ok);
            if (!c.ok) {
                EXPECT_TRUE(d.isVisible());
                // A widget reports focus only in the active window, and offscreen the dialog may
                // not become active; the second half lets the check pass then.
                EXPECT_TRUE(d.ediStates->hasFocus() || !d.isActiveWindow());
                EXPECT_EQ(d.ediStates->selectedText(), d.ediStates->text());
                // A refused OK leaves the dialog open, so it has to be closed here or the trigger
                // would not return.
                d.reject();
            }
        });
        EXPECT_EQ(Reg->OptStates, c.stored);
        EXPECT_EQ(Reg->PlanDirDef, c.ok ? QStringLiteral("/neu") : QString());
        EXPECT_EQ(Main->States().Max(), c.stored);
        EXPECT_EQ(BoxTexts(), c.ok ? QStringList()
                                   : QStringList{QLatin1Char('"') + QString::fromUtf8(c.depth) +
                                                 QStringLiteral("\" ist keine gültige Zahl.")});
    }
}

TEST_F(Tools, PropertiesOfANewPlanAndAnEditedRemark) {
    // The clock is fixed before Open, since the new plan's creation time is part of the text
    // checked below: 2 March 2026, 14:05 becomes "02.03.26 - 14:05".
    TClockScope clock(QDateTime(QDate(2026, 3, 2), QTime(14, 5)));
    Open();
    RunProperties([](TfrmProperties& d) {
        EXPECT_EQ(d.ediNew->text(), QStringLiteral("02.03.26 - 14:05 - Ausgabe 08.04.2024"));
        EXPECT_EQ(d.ediEdit->text(), d.ediNew->text());
        EXPECT_TRUE(d.mem->toPlainText().isEmpty());
        d.ClickOK();
    });
    // OK without an edit is no change.
    EXPECT_FALSE(Main->States().Changed);

    RunProperties([](TfrmProperties& d) {
        // The editor works with a bare line feed, the plan keeps CR LF. The text is converted on
        // OK and back again when the dialog shows it, as the reloaded plan proves at the end.
        d.mem->setPlainText(QStringLiteral("Kunde Müller\nAktion Herbst"));
        d.ClickOK();
    });
    EXPECT_EQ(Main->Plan()->Memo, QStringLiteral("Kunde Müller\r\nAktion Herbst"));
    // No undo step, but a change the program asks to save before it closes.
    EXPECT_TRUE(Main->States().Changed);
    EXPECT_EQ(Main->States().Count(), 0);

    // Cancelled: the remark stays as it was.
    RunProperties([](TfrmProperties& d) {
        d.mem->setPlainText(QStringLiteral("verworfen"));
        d.reject();
    });
    EXPECT_EQ(Main->Plan()->Memo, QStringLiteral("Kunde Müller\r\nAktion Herbst"));

    const QString file = SavedPlan(QStringLiteral("bemerkung.orv4"));
    // The new plan clears the remark first, so the text seen after LoadPlan can only have come
    // from the file.
    Main->PlanNew(true);
    EXPECT_TRUE(Main->Plan()->Memo.isEmpty());
    Main->LoadPlan(file, false);
    RunProperties([](TfrmProperties& d) {
        EXPECT_EQ(d.mem->toPlainText(), QStringLiteral("Kunde Müller\nAktion Herbst"));
        EXPECT_NE(d.ediEdit->text(), QString());
        d.reject();
    });
}

TEST_F(Tools, F11ShowsTheSummaryOnEveryTabAndEscapeHidesIt) {
    Open();
    Main->show();
    // One summary window serves the whole loop: the reference is taken once and must hold across
    // the tab changes.
    TfrmTotal& total = *Main->AreaWindows().Total;
    for (int t = 0; t < TabCount; ++t) {
        SCOPED_TRACE(t);
        Main->SetActiveTab(t);
        // Activated again in each round, because the summary shown in the round before may have
        // taken the activation.
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        QTest::keyClick(Main.get(), Qt::Key_F11);
        EXPECT_TRUE(total.isVisible());
        // Escape goes to the summary itself, whereas F11 goes to the main window.
        QTest::keyClick(&total, Qt::Key_Escape);
        EXPECT_FALSE(total.isVisible());
    }
}

} // namespace
