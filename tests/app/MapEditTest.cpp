// tests/app/MapEditTest.cpp
// The map editor window ("Karte bearbeiten") in the main window, offscreen, on the small demo set.
#include "AppFixture.h"
#include "FontDialogAnswers.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/unColorDialog.h"
#include "elements/unMElements.h"
#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "gui/unFontDialog.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "views/unGView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Drives the map editor through its own widgets and checks what arrives in the map's setup, its
// elements, the area view and the undo states. SetUp opens the demo plan and fetches the editor
// from the main window; a test then calls Open, which triggers the tab's action, and works with
// clicks, typed keys or combo picks. Colour dialogs and message boxes are answered by callbacks,
// so a test runs without a user. Most results are read back from Map() or Elements() and not from
// the editor, which shows that a control is really wired to its target.
class MapEdit : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // The tests type and compare German numbers, where "12,5" is twelve and a half and "1.000"
        // is a thousand. TearDown resets the format, so it does not carry over to other tests.
        InitFormatSettings(TFormatSettings::German());
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        // Keeps the text of a message and answers Ok at once, so a message cannot stop the run
        // waiting for a click. The callback captures this fixture and must be removed before the
        // fixture is gone, which TearDown does.
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR), false);
        // Can only be fetched after the base SetUp, which provides Main. The fixture borrows the
        // pointer and does not delete it.
        Ed = Main->MapEditWindow();
    }
    void TearDown() override {
        // The callbacks go first, while the objects they capture and the main window still exist;
        // the base TearDown comes last.
        SetColorDialog({});
        SetMessageBox({});
        InitFormatSettings();
        MainTest::TearDown();
    }

    TMap& Map() const { return Main->Map(); }
    TMElements& Elements() const { return Map().MElements(); }
    QAction* Act(int tab, const char* name) const { return Main->Frame(tab)->Actions().Get(QString::fromLatin1(name)); }
    // The editor as F7 shows it on the tab in front.
    void Open(int tab = tiAuswahl) {
        Main->SetActiveTab(tab);
        QAction* a = Act(tab, "actMapEdit");
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        ASSERT_TRUE(Ed->isVisible());
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only when a user chooses an
    // entry. Emitting it by hand makes the pick look like a user's to the editor.
    static void Pick(QComboBox& combo, int index) {
        combo.setCurrentIndex(index);
        Q_EMIT combo.activated(index);
    }
    // Finds the entry by its data and not by its position, so the tests do not depend on the order
    // of the list. Data that is not in the list fails here and nothing is picked.
    static void PickData(QComboBox& combo, int data) {
        const int i = combo.findData(data);
        ASSERT_GE(i, 0) << data;
        Pick(combo, i);
    }

    TfrmMapEdit* Ed = nullptr;
    QStringList Boxes;
};

// The element class follows both the page and the window's visibility. Hiding the window, by a
// table tab or by Escape, sets it to ecNone; showing it again brings back the class of the page
// last open, here ecText of page 2, without a page change.
TEST_F(MapEdit, MapTabsShowItAndTheOthersHideIt) {
    for (const int tab : {tiAuswahl, tiOrte, tiMap}) {
        SCOPED_TRACE(tab);
        Main->SetActiveTab(tab);
        EXPECT_EQ(Act(tab, "actMapEdit")->shortcut(), QKeySequence(Qt::Key_F7));
        EXPECT_FALSE(Act(tab, "actMapEdit")->toolTip().contains(QStringLiteral("verfügbar")));
        Open(tab);
    }
    // Another map tab keeps it, a table tab hides it, and with it the element class of clicks.
    Ed->pgc->setCurrentIndex(2);
    EXPECT_EQ(Elements().EClass, ecText);
    Main->SetActiveTab(tiKosten);
    EXPECT_FALSE(Ed->isVisible());
    EXPECT_EQ(Elements().EClass, ecNone);
    Open(tiAuswahl);
    EXPECT_EQ(Elements().EClass, ecText);
    QTest::keyClick(Ed, Qt::Key_Escape);
    EXPECT_FALSE(Ed->isVisible());
    EXPECT_EQ(Elements().EClass, ecNone);
}

TEST_F(MapEdit, PagesChooseTheElementClassAndTheirHelp) {
    Open();
    struct Case {
        int page;
        TMElementClass cls;
        int help;
    };
    // The help numbers do not rise with the page index, so each page is listed with its own. Pages
    // 0 and 1 have no elements to click and expect ecNone.
    for (const Case& c : {Case{0, ecNone, 1560}, Case{1, ecNone, 1590}, Case{2, ecText, 1580}, Case{3, ecCircle, 1570},
                          Case{4, ecPie, 1600}}) {
        SCOPED_TRACE(c.page);
        Ed->pgc->setCurrentIndex(c.page);
        EXPECT_EQ(Elements().EClass, c.cls);
        EXPECT_EQ(Ed->PageHelpContext(), c.help);
    }
}

TEST_F(MapEdit, BasisBoxesEnableTheirDependents) {
    Open();
    // A reference, so the checks below read the setup as it is after each click.
    const TMSetup& s = Map().Setup;
    // "Nur belegte Gebiete" rules out hatching; each road's caption box follows the road.
    struct Case {
        QCheckBox* box;
        QCheckBox* dependent;
        bool enabledWhenChecked;
    };
    for (const Case& c : {Case{Ed->chkNurBelegte, Ed->chkHatch, false}, Case{Ed->chkBAB, Ed->chkBABCap, true},
                          Case{Ed->chkBS, Ed->chkBSCap, true}}) {
        SCOPED_TRACE(c.box->text().toStdString());
        // Two clicks check the ticked and the unticked state whatever the box started with, and
        // leave it as it was. With enabledWhenChecked false, a ticked box expects its dependent
        // disabled and an unticked one expects it enabled.
        for (int i = 0; i < 2; ++i) {
            c.box->click();
            EXPECT_EQ(c.dependent->isEnabled(), c.box->isChecked() == c.enabledWhenChecked);
        }
    }
    // Each box reaches the setup.
    const bool water = s.Flaechen.Contains(faSee);
    // One box stands for two kinds of area, faSee and faFlussG, and both have to follow it.
    Ed->chkWasser->click();
    EXPECT_EQ(s.Flaechen.Contains(faSee), !water);
    EXPECT_EQ(s.Flaechen.Contains(faFlussG), !water);
    // click() does nothing on a disabled box, so it is enabled here whatever chkNurBelegte has
    // left behind.
    Ed->chkHatch->setEnabled(true);
    // The flag is stored the other way round: msNoHatch is set when hatching is off. If hatching
    // was on before the click, the flag must be set after it.
    const bool hatch = !s.Has(msNoHatch);
    Ed->chkHatch->click();
    EXPECT_EQ(s.Has(msNoHatch), hatch);
    PickData(*Ed->cmbBold, gaKreis);
    EXPECT_EQ(s.Bold, gaKreis);
    // "Grundfarbe" only for an automatic theme.
    EXPECT_TRUE(Ed->chkGrund->isEnabled());
    // This changes the setup behind the editor's back, so ShowValues has to be called for the
    // boxes to follow.
    Map().Setup.ThemeMan.Auto = false;
    Ed->ShowValues();
    EXPECT_FALSE(Ed->chkGrund->isEnabled());
}

TEST_F(MapEdit, EachBasisClickIsOneUndoStep) {
    Open();
    const int before = Main->States().Count();
    const bool grenzen = Map().Setup.Has(msGrenzen);
    Ed->chkGrenzen->click();
    Ed->chkStadt->click();
    EXPECT_EQ(Main->States().Count(), before + 2);
    EXPECT_EQ(Main->actUndo->text(), QStringLiteral("Rückgängig machen: Kartendarstellung ändern"));
    // The first Undo takes back chkStadt, the second chkGrenzen. The setup and the box are both
    // compared, because the editor has to follow an undo as well.
    Main->Undo();
    Main->Undo();
    EXPECT_EQ(Map().Setup.Has(msGrenzen), grenzen);
    EXPECT_EQ(Ed->chkGrenzen->isChecked(), grenzen);
    // The city labels' colour takes no step of its own.
    SetColorDialog([](QWidget*, TColor& c) {
        c = clRed;
        return true;
    });
    const int steps = Main->States().Count();
    Ed->butStadt->click();
    EXPECT_EQ(Map().Setup.StadtColor, clRed);
    EXPECT_EQ(Main->States().Count(), steps);
}

TEST_F(MapEdit, ThemeClassesOpenByCountAndManualTheme) {
    Open();
    Ed->pgc->setCurrentIndex(1);
    Ed->chkThemeAuto->click(); // manual
    PickData(*Ed->cmbThemeCount, 3);
    Ed->butThemeApply->click();
    EXPECT_FALSE(Ed->butThemeApply->isEnabled());
    EXPECT_TRUE(Ed->butThemeDefault->isEnabled());
    // Class 0 has a colour button but no limit field tested here, so the fields start at 1. With a
    // count of 3 the classes 0 to 3 are open, and those from 4 to ThemeClassMax are closed.
    for (int i = 0; i <= ThemeClassMax; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Ed->butTheme[std::size_t(i)]->isEnabled(), i <= 3);
        if (i >= 1) {
            EXPECT_EQ(Ed->ediTheme[std::size_t(i)]->isEnabled(), i <= 3);
            // An open field has the window's own Base colour and a closed one a different colour,
            // so the comparison has to be true up to 3 and false above.
            EXPECT_EQ(Ed->ediTheme[std::size_t(i)]->palette().color(QPalette::Base) ==
                          Ed->palette().color(QPalette::Base),
                      i <= 3);
        }
    }
    // An automatic theme opens none of them.
    Ed->chkThemeAuto->click();
    EXPECT_FALSE(Ed->butThemeDefault->isEnabled());
    for (int i = 0; i <= ThemeClassMax; ++i)
        EXPECT_FALSE(Ed->butTheme[std::size_t(i)]->isEnabled()) << i;
}

TEST_F(MapEdit, ManualLimitsBecomeNonDecreasingOnApply) {
    Open();
    Ed->chkThemeAuto->click();
    PickData(*Ed->cmbThemeCount, 3);
    // This first Apply settles the count and disables the button. That the button is enabled again
    // further down is therefore the work of the typed limits.
    Ed->butThemeApply->click();
    // The limits 10, 5, 20 become 10, 10, 20: the second is below the first and is raised to it,
    // the third is already high enough. The corrected 10 also has to appear in the second field.
    const char* typed[] = {"10", "5", "20"};
    for (int i = 1; i <= 3; ++i) {
        QLineEdit* e = Ed->ediTheme[std::size_t(i)];
        // Selecting all first makes the typed digits replace the old limit instead of being added
        // to it.
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(typed[i - 1]));
    }
    ASSERT_TRUE(Ed->butThemeApply->isEnabled());
    Ed->butThemeApply->click();
    const TThemeMan& t = Map().Setup.ThemeMan;
    EXPECT_FALSE(t.Auto);
    EXPECT_EQ(t.Count, 3);
    EXPECT_EQ(t.GetMin(1), 10);
    EXPECT_EQ(t.GetMin(2), 10);
    EXPECT_EQ(t.GetMin(3), 20);
    EXPECT_EQ(Ed->ediTheme[2]->text(), QStringLiteral("10"));
    EXPECT_EQ(Main->actUndo->text(), QStringLiteral("Rückgängig machen: Karteneinfärbung ändern"));
}

TEST_F(MapEdit, AManualThemeWithoutColoursTakesTheAutomaticOnes) {
    TThemeMan& mapTheme = Map().Setup.ThemeMan;
    mapTheme.Auto = true;
    // Emptied before the editor opens, because the editor works on its own copy of the map's
    // theme, taken on entry.
    mapTheme.Colors.fill(0);
    Open();
    Ed->chkThemeAuto->click();
    const TThemeMan& w = Ed->WorkTheme();
    EXPECT_FALSE(w.Auto);
    // A copy that differs only in Auto, so its GetColor gives the automatic colours for the same
    // theme settings.
    TThemeMan automatic = w;
    automatic.Auto = true;
    for (int i = 0; i <= w.Count; ++i) {
        SCOPED_TRACE(i);
        // Without this check, two colours that are both 0 would pass the comparison below.
        EXPECT_NE(w.GetColor(i), 0u);
        EXPECT_EQ(w.GetColor(i), automatic.GetColor(i));
    }
    EXPECT_TRUE(Ed->butThemeApply->isEnabled());
}

TEST_F(MapEdit, AThemeChangeNotAppliedIsDroppedWhenTheWindowIsEnteredAgain) {
    Open();
    const TThemeColor color = Map().Setup.ThemeMan.Color;
    const TColor head = Map().GView.ThemeHeadColor;
    // Picks a colour the theme does not have yet, so that there is a real change to drop. Blue
    // becomes green, any other colour becomes blue.
    PickData(*Ed->cmbThemeColor, color == tcBlue ? tcGreen : tcBlue);
    EXPECT_TRUE(Ed->butThemeApply->isEnabled());
    Ed->hide();
    Open();
    EXPECT_EQ(Ed->WorkTheme().Color, color);
    EXPECT_EQ(Ed->cmbThemeColor->currentData().toInt(), int(color));
    EXPECT_FALSE(Ed->butThemeApply->isEnabled());
    EXPECT_EQ(Map().Setup.ThemeMan.Color, color);
    EXPECT_EQ(Map().GView.ThemeHeadColor, head);
}

TEST_F(MapEdit, AClassColourChosenSurvivesTheDialog) {
    Open();
    Ed->chkThemeAuto->click();
    // FormActivate runs while the click on the class button is still being handled. If it counted
    // as a new entry, the working theme would be loaded again from the map and the manual setting
    // not yet applied would be lost.
    SetColorDialog([this](QWidget*, TColor& c) {
        // The window loses and regains the focus meanwhile: that is no new entry.
        Ed->FormActivate();
        c = clFuchsia;
        return true;
    });
    Ed->butTheme[2]->click();
    EXPECT_EQ(Ed->WorkTheme().GetColor(2), clFuchsia);
    Ed->butThemeApply->click();
    EXPECT_EQ(Map().Setup.ThemeMan.GetColor(2), clFuchsia);
}

TEST_F(MapEdit, TheFontDialogsOfTextsAndPiesChooseAColourToo) {
    Open();
    SetColorDialog([](QWidget*, TColor& c) {
        c = clFuchsia;
        return true;
    });
    struct Case {
        const char* what;
        QPushButton* button;
        // A function and not a value, since the colour is read before and after each dialog.
        std::function<TColor()> color; // as kept with the plan's map
    };
    TMElements& e = Elements();
    const std::vector<Case> cases{
        {"text", Ed->butTextFont, [&e] { return e.TextFont.Color; }},
        {"pie legend", Ed->butPieFntLegend, [&e] { return e.PieDefaults.Options.FntLegend.Color; }},
        {"pie title", Ed->butPieFntTitle, [&e] { return e.PieDefaults.Options.FntTitle.Color; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.color(), clFuchsia);
        // Cancelled: the colour stays, whatever was chosen in the dialog.
        WhenModal([](QDialog& d) {
            As<TFontColorDialog>(d).butColor->click();
            d.reject();
        });
        c.button->click();
        EXPECT_NE(c.color(), clFuchsia);
        WhenModal([](QDialog& d) {
            auto& f = As<TFontColorDialog>(d);
            f.butColor->click();
            EXPECT_EQ(f.SelectedColor(), ColorFromRef(clFuchsia));
            f.accept();
        });
        c.button->click();
        EXPECT_EQ(c.color(), clFuchsia);
    }
}

TEST_F(MapEdit, TheFontDialogsLeftAsTheyWereKeepTheFont) {
    // Fonts of a plan made on another desktop: families that stand-ins draw here, bold.
    TMElements& e = Elements();
    // Builds a font record directly, without a QFont, so that the name, style and height are
    // exactly those given, even if this machine has no such family.
    const auto stored = [](const char* name, quint8 style, qint32 height, TColor color) {
        TFontRec r;
        r.Name = QString::fromUtf8(name);
        r.Style = style;
        r.Height = height;
        r.Color = color;
        return r;
    };
    e.TextFont = stored("Arial", TFontRec::fsBold, -13, clMaroon);
    e.PieDefaults.Options.FntLegend = stored("Tahoma", TFontRec::fsBold | TFontRec::fsItalic, -11, clNavy);
    e.PieDefaults.Options.FntTitle = stored("Arial", TFontRec::fsBold, -16, clBlack);
    // Puts name, height, style and colour into one string. A change in any of the four makes the
    // strings differ, and the failure message shows which it was.
    const auto kept = [](const TFontRec& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.Name).arg(r.Height).arg(r.Style).arg(r.Color).toStdString();
    };
    struct Case {
        const char* what;
        QPushButton* button;
        // A reference to the stored font, so it shows what the dialog left behind. The state
        // before is kept as a string, otherwise the font would be compared with itself.
        const TFontRec& font; // as kept with the plan's map
    };
    const Case cases[] = {{"text", Ed->butTextFont, e.TextFont},
                          {"pie legend", Ed->butPieFntLegend, e.PieDefaults.Options.FntLegend},
                          {"pie title", Ed->butPieFntTitle, e.PieDefaults.Options.FntTitle}};
    Open();
    for (const Case& c : cases)
        for (const TFontDialogAnswer& a : FontDialogLeftAsItWas()) {
            SCOPED_TRACE(std::string(c.what) + ", " + a.name);
            const std::string before = kept(c.font);
            WhenModal([&a](QDialog& d) { a.act(As<TFontColorDialog>(d)); });
            c.button->click();
            EXPECT_EQ(kept(c.font), before);
        }
}

TEST_F(MapEdit, ActionsChooseWhatAClickOnTheMapDoes) {
    Open();
    struct Case {
        QListWidget* list;
        QCheckBox* mouse;
        // The tags of the actions that a click on the map can carry out. The other rows are only
        // run with the button: their mouse box is disabled and unticked, and the action for clicks
        // is 0.
        std::vector<int> clickable;
        std::function<int()> action;
    };
    const std::vector<Case> cases{
        {Ed->lstText, Ed->chkTextMouse, {taCurrent, taDel, taBack}, [this] { return int(Elements().TAction); }},
        {Ed->lstCir, Ed->chkCircleMouse, {caCurrent, caDel, caBack}, [this] { return int(Elements().CAction); }},
        {Ed->lstPie, Ed->chkPieMouse, {paCurrent, paDel, paBack}, [this] { return int(Elements().PAction); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        EXPECT_EQ(c.list->currentRow(), 0);
        // Row 0 is already current, so the first round checks the state the window opened with.
        // From row 1 on, the round checks that the mouse box follows the change of row, ticked by
        // itself for a clickable action.
        for (int row = 0; row < c.list->count(); ++row) {
            c.list->setCurrentRow(row);
            const int tag = c.list->item(row)->data(Qt::UserRole).toInt();
            const bool click = std::ranges::count(c.clickable, tag) > 0;
            EXPECT_EQ(c.mouse->isEnabled(), click) << tag;
            EXPECT_EQ(c.mouse->isChecked(), click) << tag;
            EXPECT_EQ(c.action(), click ? tag : 0) << tag;
        }
        // Unticking the box leaves clicks without an action.
        c.list->setCurrentRow(0);
        c.mouse->click();
        EXPECT_EQ(c.action(), 0);
    }
    // The lists in their order with their tags.
    EXPECT_EQ(Ed->lstText->count(), 9);
    // Other tests choose actions by row number, so a change in the order of this list affects them
    // too.
    EXPECT_EQ(Ed->lstText->item(6)->text(), QStringLiteral("Alle Texte löschen"));
    EXPECT_EQ(Ed->lstText->item(7)->data(Qt::UserRole).toInt(), int(taSameDel));
    EXPECT_EQ(Ed->lstText->item(8)->data(Qt::UserRole).toInt(), int(taBack));
}

TEST_F(MapEdit, ExecutedActionsAreUndoSteps) {
    Open();
    Main->Frame(tiAuswahl)->setFocus();
    ASSERT_FALSE(Map().Basen.empty());
    struct Case {
        QListWidget* list;
        QPushButton* exe;
        int row;
        const char* caption;
        TMElementClass cls;
    };
    for (const Case& c : {Case{Ed->lstText, Ed->butTextExe, 2, "Beschriftung ändern", ecText},
                          Case{Ed->lstCir, Ed->butCirExe, 1, "Kreise ändern", ecCircle},
                          Case{Ed->lstPie, Ed->butPieExe, 1, "Torten-Diagramm ändern", ecPie}}) {
        SCOPED_TRACE(c.caption);
        c.list->setCurrentRow(c.row);
        const std::size_t before = Elements().List.size();
        c.exe->click();
        EXPECT_EQ(Main->actUndo->text(), QStringLiteral("Rückgängig machen: ") + QString::fromUtf8(c.caption));
        // Only the text action is checked for adding elements. For all three, Undo has to bring
        // the list back to its former size, which also gives the next case a clean start.
        if (c.cls == ecText) {
            EXPECT_GT(Elements().List.size(), before); // every area of the list
        }
        Main->Undo();
        EXPECT_EQ(Elements().List.size(), before);
    }
}

TEST_F(MapEdit, TheSelectedElementShowsOnItsPage) {
    Open();
    Ed->pgc->setCurrentIndex(2);
    Ed->lstText->setCurrentRow(2); // "Alle Gebiete betexten"
    Ed->butTextExe->click();
    ASSERT_FALSE(Elements().List.empty());
    // Clears whatever selection the bulk action left, so the field starts without an element.
    Elements().SetSelected(nullptr);
    EXPECT_FALSE(Ed->ediText->isEnabled());
    // The list owns the element and t only points to it, so t must not be used after anything that
    // removes elements, such as an undo.
    auto* t = dynamic_cast<TMText*>(Elements().List.front().get());
    ASSERT_TRUE(t);
    Elements().SetSelected(t);
    EXPECT_TRUE(Ed->ediText->isEnabled());
    EXPECT_EQ(Ed->ediText->text(), t->Text);
    // Typing renames the text at once, without an undo step.
    const int steps = Main->States().Count();
    Ed->ediText->selectAll();
    QTest::keyClicks(Ed->ediText, QStringLiteral("Neu"));
    EXPECT_EQ(t->Text, QStringLiteral("Neu"));
    EXPECT_EQ(Main->States().Count(), steps);
    Elements().SetSelected(nullptr);
    EXPECT_FALSE(Ed->ediText->isEnabled());
    EXPECT_TRUE(Ed->ediText->text().isEmpty());
    // "Aktuell" of the pie page only for a selected pie.
    Ed->pgc->setCurrentIndex(4);
    EXPECT_FALSE(Ed->butPieValCur->isEnabled());
    TGBasis* area = Map().Basen.front();
    TGRow row(area);
    // Nothing selects the pie here: NewPie does so itself, which is what enables the button.
    ASSERT_TRUE(Elements().NewPie(&row, area->Gebiet.GrenzenCenter()));
    EXPECT_TRUE(Ed->butPieValCur->isEnabled());
}

TEST_F(MapEdit, ACircleRadiusThatIsNoPositiveNumberIsThreeKilometres) {
    struct Case {
        const char* text;
        double radius;
    };
    // Text that is not a number, empty text, zero and negative numbers all give 3. "1.000" is a
    // thousand because the point separates thousands in the German format.
    for (const Case& c :
         {Case{"12,5", 12.5}, Case{"1.000", 1000}, Case{"abc", 3}, Case{"", 3}, Case{"0", 3}, Case{"-4", 3}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TfrmMapEdit::CircleRadiusOf(QString::fromUtf8(c.text)), c.radius);
    }
    Open();
    Ed->pgc->setCurrentIndex(3);
    Ed->ediCir->clear();
    // The radius is checked right after typing, without leaving the field, so it has to follow the
    // keys themselves.
    QTest::keyClicks(Ed->ediCir, QStringLiteral("-2"));
    EXPECT_EQ(Elements().CircleRadius, 3);
}

TEST_F(MapEdit, APieNumberThatIsNoNumberKeepsWhatWasReadBefore) {
    Open();
    Ed->pgc->setCurrentIndex(4);
    TPieOptions& o = Elements().PieDefaults.Options;
    // The sum field is enabled only while its box is ticked, and the box is clicked only if it is
    // not ticked yet.
    if (!Ed->chkPieRadSum->isChecked())
        Ed->chkPieRadSum->click();
    ASSERT_TRUE(Ed->ediPieRadSum->isEnabled());
    // The defaults are saved with the plan: changing them changes it, also when reading stops.
    Main->States().Changed = false;
    // Both fields are read when editing of the second one ends. The radius is read first and keeps
    // its 7.5; "viel" then stops the reading, so RadSum stays at 100000 and one message appears.
    Ed->ediPieRadius->setText(QStringLiteral("7,5"));
    Ed->ediPieRadSum->setText(QStringLiteral("viel"));
    // setText clears the modified mark and does not emit editingFinished, so both are done by hand
    // to stand for typing and leaving the field.
    Ed->ediPieRadSum->setModified(true);
    Q_EMIT Ed->ediPieRadSum->editingFinished();
    EXPECT_EQ(o.Radius, 7.5);
    EXPECT_EQ(o.RadSum, 100000);
    EXPECT_TRUE(Main->States().Changed);
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("\"viel\" ist keine gültige Zahl"))) << Boxes[0].toStdString();
}

// As a planner works: the editor over the selection tab, a theme column with five classes,
// applied, the map and the list's head in the new colour, undone.
TEST_F(MapEdit, APlannerColoursTheMapByAColumnAndUndoesIt) {
    Open();
    Ed->pgc->setCurrentIndex(1);
    // A copy, not a reference, as the setup changes below and is compared with this state after
    // the undo.
    const TThemeMan before = Map().Setup.ThemeMan;
    const TColor head = Map().GView.ThemeHeadColor;
    // The column list: no theme, the movable numeric columns, the booking.
    EXPECT_EQ(Ed->cmbTheme->itemText(0), QStringLiteral("Kein Thema"));
    EXPECT_GE(Ed->cmbTheme->findText(QStringLiteral("Belegung")), 0);
    EXPECT_GE(Ed->cmbTheme->findText(QStringLiteral("Dt. Einw.")), 0);
    EXPECT_LT(Ed->cmbTheme->findText(QStringLiteral("PLZ")), 0);
    Pick(*Ed->cmbTheme, Ed->cmbTheme->findText(QStringLiteral("Dt. Einw.")));
    PickData(*Ed->cmbThemeCount, 5);
    PickData(*Ed->cmbThemeColor, before.Color == tcBlue ? tcGreen : tcBlue);
    Ed->butThemeApply->click();
    const TThemeMan& t = Map().Setup.ThemeMan;
    EXPECT_EQ(t.Count, 5);
    EXPECT_EQ(Map().GView.ThemeField, t.FieldID);
    EXPECT_NE(Map().GView.ThemeHeadColor, head);
    EXPECT_EQ(Map().GView.ThemeHeadColor, ThemeHeadColor(t.Color));
    // The highest class in use has to equal the count of 5, which shows that the areas were sorted
    // into the new classes and not just the settings stored.
    int top = 0;
    for (const TGBasis* b : Map().Basen)
        top = std::max(top, int(b->ThemeIndex));
    EXPECT_EQ(top, 5);
    Main->Undo();
    EXPECT_EQ(Map().Setup.ThemeMan.FieldID, before.FieldID);
    EXPECT_EQ(Map().GView.ThemeHeadColor, head);
    EXPECT_EQ(Ed->cmbThemeCount->currentData().toInt(), before.Count);
}

// The text and pie actions on many areas take the rows of the selection tab's area table at its
// level, one element each: the states, the districts or the municipalities shown, never the areas
// below a row (a state's thousands of municipalities).
TEST_F(MapEdit, BulkActionsTakeTheRowsOfTheAreaTableAtItsLevel) {
    Open();
    auto* auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
    TGView& gv = Main->Plan()->GView();
    // Gives the label of a text and the title of a pie. The names are sorted because the elements
    // need not come in the order of the table's rows.
    const auto names = [](const std::vector<TMElement*>& elements) {
        QStringList l;
        for (const TMElement* e : elements) {
            if (const auto* t = dynamic_cast<const TMText*>(e))
                l << t->Text;
            else if (const auto* p = dynamic_cast<const TMPie*>(e))
                l << p->Pie->Title;
        }
        l.sort();
        return l;
    };
    // Returns the names of only those elements the action added, which are found from the old end
    // of the list on. This relies on new elements being appended.
    const auto run = [&](QListWidget* list, QPushButton* exe, int row) {
        const std::size_t before = Elements().List.size();
        list->setCurrentRow(row);
        exe->click();
        std::vector<TMElement*> made;
        for (std::size_t i = before; i < Elements().List.size(); ++i)
            made.push_back(Elements().List[i].get());
        return names(made);
    };
    struct Case {
        TGebietsArt art;
        int rows;   // the level's rows in the small demo set
        int booked; // of them, from the first on
    };
    for (const Case& c : {Case{gaLand, 2, 1}, Case{gaKreis, 16, 3}, Case{gaGem, 386, 5}}) {
        SCOPED_TRACE(int(c.art));
        // The bookings of the level before would otherwise count among the booked areas of this
        // one.
        gv.ClearBelegung();
        auswahl->SetGebietsArt(c.art);
        const auto& rows = auswahl->GFace()->Rows();
        ASSERT_EQ(int(rows.size()), c.rows);
        QStringList all, booked;
        std::vector<TGBasis*> toBook;
        for (const auto& r : rows) {
            TGBasis* b = static_cast<const TGRow*>(r.get())->Basis;
            all << b->Name();
            // Books the first rows up to the case's number. For the districts that is 3 of 16, so
            // the action for booked areas has to make 3 texts and the one for all areas 16.
            if (int(toBook.size()) < c.booked) {
                toBook.push_back(b);
                booked << b->Name();
            }
        }
        gv.MakeBelegung(toBook, true);
        all.sort();
        booked.sort();

        Ed->pgc->setCurrentIndex(2);
        EXPECT_EQ(run(Ed->lstText, Ed->butTextExe, 1), booked); // "Belegte Gebiete betexten"
        // The booked areas already have a text from the run before and still get another one, so
        // the full list of names is expected.
        EXPECT_EQ(run(Ed->lstText, Ed->butTextExe, 2), all);    // "Alle Gebiete betexten"
        Ed->pgc->setCurrentIndex(4);
        Elements().PieDefaults.PieSource = psNone;
        EXPECT_EQ(run(Ed->lstPie, Ed->butPieExe, 1), booked); // "Torte auf belegten Gebieten"
        Elements().SetNew();
    }
}

// Labelling every municipality refreshes the maps and the editor once, not once per text, with
// the hourglass shown meanwhile.
TEST_F(MapEdit, ABulkActionRefreshesItsWindowsOnceUnderTheHourglass) {
    Open();
    static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl))->SetGebietsArt(gaGem);
    Ed->pgc->setCurrentIndex(2);
    // The level, page and row are set before the subscriptions, so that only the signals of the
    // execution itself are counted.
    Ed->lstText->setCurrentRow(2); // "Alle Gebiete betexten"
    int cells = 0, whole = 0, selected = 0;
    std::vector<int> busy;
    // Notes the depth of the busy cursor at the moment a signal arrives, since afterwards it is
    // back at 0.
    const auto count = [&busy](int& n) {
        ++n;
        busy.push_back(TBusyCursor::Depth());
    };
    TMap& map = Elements().Map;
    const TSubscription s1 = map.CellsChanged.Subscribe([&](const TRect&) { count(cells); });
    const TSubscription s2 = map.Changed.Subscribe([&] { count(whole); });
    const TSubscription s3 = Elements().ElementSelected.Subscribe([&] { count(selected); });
    Ed->butTextExe->click();
    EXPECT_EQ(Elements().List.size(), 386u);
    // No repaint of single cells, one of the whole map and one change of selection, however many
    // texts are made.
    EXPECT_EQ(cells, 0);
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(selected, 1);
    // all_of is also true for an empty list; the counts above make sure that signals were noted.
    EXPECT_TRUE(std::ranges::all_of(busy, [](int depth) { return depth > 0; }));
    EXPECT_EQ(TBusyCursor::Depth(), 0);
}

} // namespace
