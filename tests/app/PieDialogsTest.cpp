// tests/app/PieDialogsTest.cpp
// The pie values and pie defaults dialogs offscreen, on pies and catalogues built in memory.
#include "dialogs/map/foPieDef.h"
#include "dialogs/map/foPieEdit.h"
#include "dialogs/map/unColorDialog.h"
#include "fields/unFields.h"
#include "gui/unAppError.h"
#include "gui/unXListBox.h"
#include "plan/unPlan.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Captions come in slice order, so comparing them with a literal list checks the order as well as
// the names.
QStringList Captions(const TPie& pie) {
    QStringList s;
    for (const auto& i : pie.Items)
        s << i->Caption;
    return s;
}

// The texts run from the top row down. The drop cases depend on that, as they differ from each
// other in order alone.
QStringList Entries(const QListWidget& list) {
    QStringList s;
    for (int i = 0; i < list.count(); ++i)
        s << list.item(i)->text();
    return s;
}

// The dialogs' boxes recorded instead of shown; the colour dialog answers with Answer.
class PieDialogTest : public testing::Test {
protected:
    // Both handlers capture this fixture. The message handler answers Ok whatever buttons were
    // asked for, so a case notices a box by its text in Boxes and not by a different course of the
    // dialog.
    void SetUp() override {
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
        // Returning true after writing the colour counts as a confirmed choice. The counter shows
        // whether the dialog was asked for at all, which the colour of a slice alone could not
        // tell.
        SetColorDialog([this](QWidget*, TColor& color) {
            ++ColorDialogs;
            color = Answer;
            return true;
        });
    }
    // The handlers hold the address of a fixture that ends after this call, so empty ones replace
    // them before the next test runs.
    void TearDown() override {
        SetMessageBox({});
        SetColorDialog({});
    }

    // A pie of the map's defaults with the slices given as caption and value.
    std::unique_ptr<TPie> MakePie(std::initializer_list<std::pair<const char*, double>> slices) {
        // A pie enters itself in Defaults.Pies when it is built on these defaults. The pies are
        // locals of the test bodies and Defaults is a member of the fixture, so each pie ends
        // before the defaults it points to.
        auto pie = std::make_unique<TPie>(&Defaults);
        for (const auto& [caption, value] : slices)
            pie->AddItem(QString::fromUtf8(caption), value);
        return pie;
    }
    // The current cell is what the buttons go by: sorting takes its column and the colour button
    // its row. Setting it here replaces a click into the grid.
    void SetCurrent(TfrmPieEdit& dlg, int row, int column) {
        dlg.grd->setCurrentIndex(dlg.grd->model()->index(row, column));
    }

    TPieDefaults Defaults;
    TDialogEnv Env;
    // One text per box in the order shown, so both the wording and the number of boxes can be
    // checked. Tests that loop over cases clear it at the start of each pass.
    QStringList Boxes;
    int ColorDialogs = 0;
    TColor Answer = clRed;
};

using PieEditTest = PieDialogTest;
using PieDefTest = PieDialogTest;

// With no slices the grid still has one row, so the row count and the slice count differ here.
// Each action has to look at the slices before it uses the current row as an index into them.
TEST_F(PieEditTest, APieWithoutSlicesShowsOneRowThatTakesNoAction) {
    TfrmPieEdit dlg(Env);
    const auto pie = MakePie({});
    dlg.SetValues(*pie);
    QAbstractItemModel& m = *dlg.grd->model();
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_FALSE(m.flags(m.index(0, TfrmPieEdit::gcName)) & Qt::ItemIsEditable);
    // Row 0 is made current so that the three buttons meet a valid index with no slice behind it,
    // which is the case that could reach past the end of Items.
    SetCurrent(dlg, 0, TfrmPieEdit::gcName);
    dlg.butSort->click();
    dlg.butDelete->click();
    dlg.butColor->click();
    EXPECT_TRUE(dlg.GetValues()->Items.empty());
    EXPECT_EQ(ColorDialogs, 0);
    EXPECT_TRUE(Boxes.isEmpty());
}

// The dialog edits a pie of its own: the new slice and the new title show up in GetValues, while
// the pie handed to SetValues keeps its two slices and its old title.
TEST_F(PieEditTest, TheDialogWorksOnACopyAndTakesTheTitleOnOK) {
    TfrmPieEdit dlg(Env);
    const auto pie = MakePie({{"Kurier", 10}, {"Bote", 5}});
    pie->Title = QStringLiteral("Kiel");
    dlg.SetValues(*pie);
    EXPECT_EQ(dlg.ediTitle->text(), QStringLiteral("Kiel"));
    EXPECT_EQ(dlg.grd->model()->rowCount(), 2);
    dlg.ediTitle->setText(QStringLiteral("Lübeck"));
    dlg.butNew->click();
    EXPECT_TRUE(dlg.ClickOK());
    const TPie& result = *dlg.GetValues();
    EXPECT_EQ(result.Title, QStringLiteral("Lübeck"));
    // A new slice is numbered by the map's defaults; the old captions are remembered for renames.
    EXPECT_EQ(Captions(result),
              (QStringList{QStringLiteral("Kurier"), QStringLiteral("Bote"), QStringLiteral("Neu 1")}));
    EXPECT_EQ(result.Items[0]->OldCaption, QStringLiteral("Kurier"));
    // The new slice is appended after rows 0 and 1 and becomes the current row, ready to be named.
    EXPECT_EQ(dlg.grd->currentIndex().row(), 2);
    // The caller's pie is untouched, and the working copy is no pie of the map.
    EXPECT_EQ(pie->Title, QStringLiteral("Kiel"));
    EXPECT_EQ(pie->Items.size(), 2u);
    // Comparing with a list of exactly one pie catches a working copy that entered itself in the
    // map's defaults, as it would appear as a second entry.
    EXPECT_EQ(Defaults.Pies, std::vector<TPie*>{pie.get()});
}

TEST_F(PieEditTest, TheDialogOutlivesTheDefaultsOfThePieItLastShowed) {
    TfrmPieEdit dlg(Env);
    {
        // The defaults are declared before the pie, so at the end of the block the pie goes first
        // and its defaults after it. The dialog is then left with a copy of a pie whose defaults
        // no longer exist.
        auto gone = std::make_unique<TPieDefaults>();
        TPie pie(gone.get());
        pie.AddItem(QStringLiteral("A"), 1);
        dlg.SetValues(pie);
    }
    // Showing the next pie, and ending, never reach the freed defaults.
    const auto pie = MakePie({{"B", 2}});
    dlg.SetValues(*pie);
    // The working copy has to follow the pie shown last. A pointer kept from the first SetValues
    // would still lead to the freed defaults.
    EXPECT_EQ(dlg.GetValues()->Defaults, &Defaults);
    EXPECT_EQ(Captions(*dlg.GetValues()), QStringList{QStringLiteral("B")});
}

// Numbers are read the German way: in "2.500,5" the point groups thousands and the comma starts
// the fraction, giving 2500.5. An empty text keeps the old value without a message, and text that
// is no number keeps it with one message.
TEST_F(PieEditTest, EditedCellsSetCaptionAndValue) {
    struct Case {
        int column;
        const char* text;
        const char* caption;
        double value;
        bool error;
    };
    // The value is shown as "1.234" (format "#,##0"): left unchanged it keeps its fraction.
    for (const Case& c : {Case{TfrmPieEdit::gcName, "Anzeiger", "Anzeiger", 1234.4, false},
                          Case{TfrmPieEdit::gcValue, "2.500,5", "Kurier", 2500.5, false},
                          Case{TfrmPieEdit::gcValue, "-3", "Kurier", -3, false},
                          Case{TfrmPieEdit::gcValue, "", "Kurier", 1234.4, false},
                          Case{TfrmPieEdit::gcValue, "1.234", "Kurier", 1234.4, false},
                          Case{TfrmPieEdit::gcValue, "zwölf", "Kurier", 1234.4, true}}) {
        SCOPED_TRACE(c.text);
        Boxes.clear();
        TfrmPieEdit dlg(Env);
        const auto pie = MakePie({{"Kurier", 1234.4}});
        // The format belongs to the pie's options and has to be set before SetValues takes its
        // copy. It rounds 1234.4 to the shown "1.234". Reading that text back as a new value would
        // lose the .4, hence the case that enters it unchanged.
        pie->Options.FmtVal = QStringLiteral("#,##0");
        dlg.SetValues(*pie);
        QAbstractItemModel& m = *dlg.grd->model();
        EXPECT_EQ(m.data(m.index(0, TfrmPieEdit::gcValue), Qt::EditRole).toString(), QStringLiteral("1.234"));
        // Writing through the model with the edit role is what a cell editor does when it closes,
        // so the parsing and the message run without a real editor.
        m.setData(m.index(0, c.column), QString::fromUtf8(c.text), Qt::EditRole);
        EXPECT_EQ(dlg.GetValues()->Items[0]->Caption, QString::fromUtf8(c.caption));
        EXPECT_DOUBLE_EQ(dlg.GetValues()->Items[0]->Value, c.value);
        EXPECT_EQ(Boxes.size(), c.error ? 1 : 0);
    }
}

// A tab is what makes a line a table row. "Kurier 12" with a blank is no table and gives the
// message, as does an empty clipboard. In the third text the line "ohne Wert" has no tab and is
// skipped, while the lines around it are added behind the existing slice.
TEST_F(PieEditTest, PastingAddsTheTableFromTheClipboardOrSaysThereIsNone) {
    struct Case {
        const char* text;
        QStringList captions;
        bool message;
    };
    for (const Case& c : {Case{"Kurier 12\nBote 7", {QStringLiteral("A")}, true}, Case{"", {QStringLiteral("A")}, true},
                          Case{"Kurier\t12\nohne Wert\nBote\t1.000,5",
                               {QStringLiteral("A"), QStringLiteral("Kurier"), QStringLiteral("Bote")},
                               false}}) {
        SCOPED_TRACE(c.text);
        Boxes.clear();
        TfrmPieEdit dlg(Env);
        const auto pie = MakePie({{"A", 1}});
        dlg.SetValues(*pie);
        // The clipboard belongs to the application and outlives the dialog, so each pass sets its
        // own text, the empty one included.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
        dlg.butInsert->click();
        EXPECT_EQ(Captions(*dlg.GetValues()), c.captions);
        EXPECT_EQ(Boxes, c.message ? QStringList{QStringLiteral("Keine Tabelle in der Ablage.")} : QStringList{});
        EXPECT_EQ(dlg.grd->model()->rowCount(), c.captions.size());
    }
}

// Names are compared without regard to case: by character codes "C" (67) would come before "a"
// (97) and "b". The first click sorts up, the second down.
TEST_F(PieEditTest, EachSortTurnsTheOrderOfTheCurrentColumn) {
    TfrmPieEdit dlg(Env);
    const auto pie = MakePie({{"b", 1}, {"C", 3}, {"a", 2}});
    dlg.SetValues(*pie);
    const QStringList up{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")};
    const QStringList down{QStringLiteral("C"), QStringLiteral("b"), QStringLiteral("a")};
    SetCurrent(dlg, 1, TfrmPieEdit::gcName);
    dlg.butSort->click();
    EXPECT_EQ(Captions(*dlg.GetValues()), up);
    dlg.butSort->click();
    EXPECT_EQ(Captions(*dlg.GetValues()), down);
    // By value: the toggle goes on where the names left it (up next).
    SetCurrent(dlg, 0, TfrmPieEdit::gcValue);
    dlg.butSort->click();
    // The values are b = 1, a = 2 and C = 3, so rising values give b, a, C. This differs from both
    // name orders, so a sort by the wrong column would show.
    EXPECT_EQ(Captions(*dlg.GetValues()), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("C")}));
    EXPECT_EQ(dlg.grd->currentIndex().column(), TfrmPieEdit::gcValue);
}

// The target is the row's place after the move. Taking A out of ABCD leaves BCD, and putting it in
// at 2 gives BCAD; D moved from 3 to 1 gives ADBC.
TEST_F(PieEditTest, AMovedRowTakesItsPlaceAndTheOthersShift) {
    struct Case {
        int from, to;
        const char* order;
    };
    for (const Case& c : {Case{0, 2, "BCAD"}, Case{3, 1, "ADBC"}, Case{1, 1, "ABCD"}}) {
        SCOPED_TRACE(c.order);
        TfrmPieEdit dlg(Env);
        const auto pie = MakePie({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
        dlg.SetValues(*pie);
        // As the planner drags the row header: the header's move becomes the slices' move.
        QHeaderView& rows = *dlg.grd->verticalHeader();
        rows.moveSection(c.from, c.to);
        EXPECT_EQ(Captions(*dlg.GetValues()).join(QString()), QString::fromLatin1(c.order));
        // The slices themselves have moved, so the header must be back in its natural order. If it
        // kept its own move as well, the grid would show the shift twice.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rows.visualIndex(i), i);
        // The moved row stays current at its new place. A move onto itself makes the header report
        // nothing, so no current row is expected there.
        if (c.from != c.to) {
            EXPECT_EQ(dlg.grd->currentIndex().row(), c.to);
        }
        QAbstractItemModel& m = *dlg.grd->model();
        EXPECT_EQ(m.data(m.index(0, TfrmPieEdit::gcName)).toString(), QString(QLatin1Char(c.order[0])));
    }
}

// One selected cell is enough to mark its row, whichever column it is in. Rows 0 and 2 of ABCD
// leave B and D. Deleting upwards without allowing for the shift would take A and then D, leaving
// B and C.
TEST_F(PieEditTest, DeleteRemovesEverySelectedRowAndColourTheCurrentSlice) {
    TfrmPieEdit dlg(Env);
    const auto pie = MakePie({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
    dlg.SetValues(*pie);
    QAbstractItemModel& m = *dlg.grd->model();
    dlg.grd->selectionModel()->select(m.index(0, TfrmPieEdit::gcValue), QItemSelectionModel::Select);
    dlg.grd->selectionModel()->select(m.index(2, TfrmPieEdit::gcName), QItemSelectionModel::Select);
    dlg.butDelete->click();
    EXPECT_EQ(Captions(*dlg.GetValues()), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));

    // DialogColors is shared by all dialogs. It is emptied first so that the text found at the end
    // must come from this colour dialog.
    DialogColors.clear();
    // After the deletion row 1 is D. Checking B as well shows that the colour went to the current
    // slice alone.
    SetCurrent(dlg, 1, TfrmPieEdit::gcName);
    Answer = clTeal;
    dlg.butColor->click();
    EXPECT_EQ(ColorDialogs, 1);
    EXPECT_EQ(dlg.GetValues()->Items[1]->Color, clTeal);
    EXPECT_NE(dlg.GetValues()->Items[0]->Color, clTeal);
    // The custom colours are kept for the next colour dialog.
    EXPECT_TRUE(DialogColors.startsWith(QStringLiteral("ColorA=")));
}

TEST_F(PieEditTest, SelectAllMarksEverySliceRow) {
    TfrmPieEdit dlg(Env);
    const auto pie = MakePie({{"A", 1}, {"B", 2}, {"C", 3}});
    dlg.SetValues(*pie);
    dlg.actSelectAll->trigger();
    // Three rows of two columns make six selected cells. Deleting must count each row once
    // although both its cells are selected, and it ends with the single row of an empty pie.
    EXPECT_EQ(dlg.grd->selectionModel()->selectedIndexes().size(), 6);
    dlg.butDelete->click();
    EXPECT_TRUE(dlg.GetValues()->Items.empty());
    EXPECT_EQ(dlg.grd->model()->rowCount(), 1);
}

// Reading is lenient and writing is strict. The stored text mixes both kinds of line end, has a
// line without "=" and a name past ColorP. The text written back uses one kind of line end and
// also names colours the stored text lacks, such as ColorB.
TEST(ColorDialog, CustomColoursSurviveTheirStoredText) {
    const QString stored = QStringLiteral("ColorA=0000FF\r\nColorC=80FF00\nUnsinn\r\nColorZ=123456\r\n");
    DialogColorsToDialog(stored);
    const QString text = DialogColorsFromDialog();
    EXPECT_TRUE(text.startsWith(QStringLiteral("ColorA=0000FF\r\nColorB=")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nColorC=80FF00\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("ColorP=")));
    EXPECT_FALSE(text.contains(QStringLiteral("ColorZ")));
}

// ---- defaults -------------------------------------------------------------------------------

class PieDefCatalogue : public PieDefTest {
protected:
    // The base set-up comes first, as it installs the box handlers. The names are not in
    // alphabetical order: "Fläche" would come second by name but is last by number, so a list
    // sorted by text would be noticed.
    void SetUp() override {
        PieDefTest::SetUp();
        Fields.AddField(10, fkNum, QStringLiteral("Einwohner"), {}, {fpMov});
        Fields.AddField(20, fkNum, QStringLiteral("Haushalte"), {}, {fpMov});
        // This field lacks fpMov and so belongs in neither list. Its number lies between the
        // others, where a missing filter would put it in the middle.
        Fields.AddField(25, fkNum, QStringLiteral("Name"), {}, {});
        Fields.AddField(30, fkNum, QStringLiteral("Kaufkraft"), {}, {fpMov});
        Fields.AddField(40, fkNum, QStringLiteral("Fläche"), {}, {fpMov});
    }
    TFields Fields;
};

// The stored order 30, 10 is not kept for display, and 99 is dropped because the catalogue has no
// such field. The fields with fpMov that were not chosen fill the other list.
TEST_F(PieDefCatalogue, ChosenColumnsAreListedInCatalogueOrder) {
    TfrmPieDef dlg(Env);
    Defaults.PieSource = psFields;
    Defaults.FieldIds = {30, 10, 99};
    dlg.SetValues(Fields, Defaults);
    EXPECT_EQ(Entries(*dlg.lstVis), (QStringList{QStringLiteral("Einwohner"), QStringLiteral("Kaufkraft")}));
    EXPECT_EQ(Entries(*dlg.lstHid), (QStringList{QStringLiteral("Haushalte"), QStringLiteral("Fläche")}));
    // The planner's order of the moment is what OK takes.
    dlg.lstHid->item(1)->setSelected(true);
    // The drop point is taken from the rectangle of a row, so the list has to be shown and laid
    // out first.
    dlg.show();
    dlg.lstVis->DropFrom(*dlg.lstHid, dlg.lstVis->visualItemRect(dlg.lstVis->item(0)).center());
    EXPECT_TRUE(dlg.ClickOK());
    EXPECT_EQ(dlg.GetValues()->FieldIds, (std::vector<qint32>{40, 10, 30}));
    // Going through SetValues again restores the catalogue order: 40, 10, 30 is listed as 10, 30,
    // 40.
    dlg.SetValues(Fields, *dlg.GetValues());
    EXPECT_EQ(Entries(*dlg.lstVis),
              (QStringList{QStringLiteral("Einwohner"), QStringLiteral("Kaufkraft"), QStringLiteral("Fläche")}));
}

// Each pass starts with Einwohner and Kaufkraft in lstVis and Haushalte and Fläche in lstHid. A
// drop inserts the selected entries before the row under the point. In the first case both hidden
// entries go before Kaufkraft, giving Einwohner, Haushalte, Fläche, Kaufkraft.
TEST_F(PieDefCatalogue, DroppedEntriesKeepTheirOrderBeforeTheDropPoint) {
    struct Case {
        const char* name;
        bool fromVis, within;
        std::vector<int> selected;
        int row; // in the target; -1: below its entries
        QStringList vis, hid;
    };
    const QString e = QStringLiteral("Einwohner"), h = QStringLiteral("Haushalte"), k = QStringLiteral("Kaufkraft"),
                  f = QStringLiteral("Fläche");
    for (const Case& c : {Case{"into the other list before its second", false, false, {0, 1}, 1, {e, h, f, k}, {}},
                          Case{"to the end of the other list", true, false, {0, 1}, -1, {}, {h, f, e, k}},
                          Case{"within the list, dropped on itself", true, true, {0}, 0, {e, k}, {h, f}},
                          Case{"within the list, below the next", true, true, {0}, -1, {k, e}, {h, f}}}) {
        SCOPED_TRACE(c.name);
        TfrmPieDef dlg(Env);
        Defaults.PieSource = psFields;
        Defaults.FieldIds = {10, 30};
        dlg.SetValues(Fields, Defaults);
        dlg.show();
        TXListBox* source = c.fromVis ? dlg.lstVis : dlg.lstHid;
        // A drop within a list is decided first and makes source and target the same object.
        // DropFrom then has to remove and insert in one list without losing its place.
        TXListBox* target = c.within ? source : c.fromVis ? dlg.lstHid : dlg.lstVis;
        for (const int r : c.selected)
            source->item(r)->setSelected(true);
        // The second form is a point just above the lower edge of the list. It lies below the two
        // entries, so no row is hit and the entries go to the end.
        const QPoint at = c.row >= 0 ? target->visualItemRect(target->item(c.row)).center()
                                     : QPoint(4, target->viewport()->height() - 2);
        target->DropFrom(*source, at);
        EXPECT_EQ(Entries(*dlg.lstVis), c.vis);
        EXPECT_EQ(Entries(*dlg.lstHid), c.hid);
    }
}

TEST_F(PieDefCatalogue, ArrowsMoveTheSelectedOrAllColumns) {
    TfrmPieDef dlg(Env);
    Defaults.PieSource = psFields;
    Defaults.FieldIds = {10};
    dlg.SetValues(Fields, Defaults);
    dlg.butVV->click();
    EXPECT_EQ(dlg.lstVis->count(), 4);
    EXPECT_EQ(dlg.lstHid->count(), 0);
    // The move may leave entries selected. Clearing them makes row 2 the one entry that butH has
    // to move.
    dlg.lstVis->clearSelection();
    dlg.lstVis->item(2)->setSelected(true);
    dlg.butH->click();
    EXPECT_EQ(Entries(*dlg.lstHid), QStringList{QStringLiteral("Kaufkraft")});
    dlg.butHH->click();
    EXPECT_EQ(dlg.lstVis->count(), 0);
    EXPECT_EQ(dlg.lstHid->count(), 4);
}

// The check is on enabling alone, so an empty catalogue is enough. The column lists and their
// arrows go with psFields, the two circulation boxes with the three sources in between, and psNone
// disables both groups.
TEST_F(PieDefTest, TheSourceEnablesItsBoxesAtOnce) {
    struct Case {
        TPieSource source;
        QRadioButton* TfrmPieDef::*radio;
        bool lists, circulation;
    };
    for (const Case& c :
         {Case{psNone, &TfrmPieDef::radpsNone, false, false}, Case{psTitel1, &TfrmPieDef::radpsTitel1, false, true},
          Case{psTitel2, &TfrmPieDef::radpsTitel2, false, true},
          Case{psAusgabe, &TfrmPieDef::radpsAusgabe, false, true},
          Case{psFields, &TfrmPieDef::radpsCols, true, false}}) {
        SCOPED_TRACE(int(c.source));
        TFields fields;
        TfrmPieDef dlg(Env);
        // Shown as stored, then chosen by a click starting from another source.
        Defaults.PieSource = c.source;
        dlg.SetValues(fields, Defaults);
        // The first pass checks the state after SetValues. The end of the pass shows another
        // source and clicks the radio button, so the second pass checks the same state as reached
        // by a click.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE((dlg.*c.radio)->isChecked());
            for (QWidget* w :
                 std::initializer_list<QWidget*>{dlg.lstVis, dlg.lstHid, dlg.butH, dlg.butHH, dlg.butV, dlg.butVV})
                EXPECT_EQ(w->isEnabled(), c.lists) << w->objectName().toStdString();
            EXPECT_EQ(dlg.chkMark->isEnabled(), c.circulation);
            EXPECT_EQ(dlg.chkBelegung->isEnabled(), c.circulation);
            // The starting source has to differ from the one clicked, or the click would change
            // nothing. It is psNone, and psFields for the case of psNone itself.
            Defaults.PieSource = c.source == psNone ? psFields : psNone;
            dlg.SetValues(fields, Defaults);
            (dlg.*c.radio)->click();
        }
        EXPECT_EQ(dlg.GetValues()->PieSource, c.source);
    }
}

// Three of the five sort orders have a button. For the other two no button is checked, and OK must
// not mistake that for a choice of soNone.
TEST_F(PieDefTest, SortGlobalsAndMarksAreShownAndReadBack) {
    struct Case {
        TPieSort sort;
        QRadioButton* TfrmPieDef::*radio; // null: none checked
    };
    for (const Case& c :
         {Case{soNone, &TfrmPieDef::radsoNone}, Case{soNameUp, &TfrmPieDef::radsoName},
          Case{soValueDown, &TfrmPieDef::radsoValue}, Case{soNameDown, nullptr}, Case{soValueUp, nullptr}}) {
        SCOPED_TRACE(int(c.sort));
        TFields fields;
        TfrmPieDef dlg(Env);
        Defaults.Sort = c.sort;
        // This source enables chkMark and chkBelegung, so both can be changed here as the planner
        // would.
        Defaults.PieSource = psTitel2;
        Defaults.Globals = TPieGlobals{pgCaption};
        Defaults.Mark = true;
        Defaults.Belegung = false;
        dlg.SetValues(fields, Defaults);
        // The null check comes first because a null member pointer must not be applied to the
        // dialog. It also makes the expected state false for all three buttons.
        for (QRadioButton* r : {dlg.radsoNone, dlg.radsoName, dlg.radsoValue})
            EXPECT_EQ(r->isChecked(), c.radio && r == dlg.*c.radio);
        EXPECT_FALSE(dlg.chkGlobCol->isChecked());
        EXPECT_TRUE(dlg.chkGlobCap->isChecked());
        EXPECT_TRUE(dlg.chkMark->isChecked());
        dlg.chkGlobCol->setChecked(true);
        dlg.chkBelegung->setChecked(true);
        EXPECT_TRUE(dlg.ClickOK());
        const TPieDefaults& d = *dlg.GetValues();
        // A sort order the dialog does not offer stays as it was.
        EXPECT_EQ(d.Sort, c.sort);
        EXPECT_EQ(d.Globals, (TPieGlobals{pgColor, pgCaption}));
        EXPECT_TRUE(d.Mark);
        EXPECT_TRUE(d.Belegung);
        EXPECT_EQ(d.PieSource, psTitel2);
    }
}

} // namespace
