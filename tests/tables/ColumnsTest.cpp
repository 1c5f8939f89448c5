// tests/tables/ColumnsTest.cpp
// The column manager and its editors and generators, offscreen, over a plan on the small demo
// set. The manager is driven through its commands; the dialogs it opens run modally and are
// answered from inside their event loops.
#include "FaceTestSupport.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "columns/foCols.h"
#include "columns/foDataCol.h"
#include "columns/foGfKCols.h"
#include "columns/foIVWCols.h"
#include "columns/foMACols.h"
#include "columns/foMathCol.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "gui/unAppError.h"
#include "zeitungen/unZFace.h"
#include "booking/unZSetup.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The texts come from top to bottom whatever is selected or ticked, so the result can be compared
// with an expected order as it stands.
QStringList Texts(const QListWidget& l) {
    QStringList t;
    for (int i = 0; i < l.count(); ++i)
        t << l.item(i)->text();
    return t;
}

// The match is exact and the first hit wins; a text that is absent gives -1. Tests use the -1 in
// both ways: to show that a column is not offered, and as a guard before item(row) is
// dereferenced.
int Row(const QListWidget& l, const QString& text) {
    for (int i = 0; i < l.count(); ++i)
        if (l.item(i)->text() == text)
            return i;
    return -1;
}

// The row is looked up by its visible caption, so a renamed entry stops here with its text in the
// message. A failed ASSERT leaves just this helper; the calling test goes on and its own checks
// then fail as well.
void Tick(QListWidget& l, const QString& text, bool on = true) {
    const int row = Row(l, text);
    ASSERT_GE(row, 0) << text.toStdString();
    l.item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The captions of a column list in its order, shown and hidden alike.
QStringList Captions(const TFieldCols& cols) {
    QStringList t;
    for (qint32 i = 0; i < cols.Count(); ++i)
        t << cols.Get(i)->Name;
    return t;
}

// Puts a planner's number column into the list. The ID has to be set before Add, because
// SetVisible finds the column by that ID afterwards. The list owns the field once it is moved in;
// the returned pointer merely looks at it and is good for as long as the list keeps that field.
TDataField* AddData(TFieldCols& cols, qint32 id, const QString& name, bool visible = true) {
    auto d = std::make_unique<TDataField>(fkNum);
    d->ID = id;
    d->Name = name;
    auto* f = static_cast<TDataField*>(cols.Add(std::move(d)));
    cols.SetVisible(id, visible);
    return f;
}

// A plan with its two tables of the selection tab and the manager; message boxes recorded.
struct TColumns : TDemoPlan {
    // Both tables refer to the plan of the base class, which is built before them and outlives
    // them. The manager comes after the tables and so is gone before they are.
    TGFace Areas{Plan};
    TZFace Papers{Plan};
    TfrmCols Dlg{TDialogEnv{}};
    QStringList Messages;

    // SetNew gives each table its starting columns. The circulation and market data dialogs are
    // filled once by Init, so tests can read their lists straight away, while the survey dialog
    // gets its lists from SetValues.
    TColumns() {
        Areas.SetNew();
        Papers.SetNew();
        Dlg.IVWCols().Init();
        Dlg.GfKCols().Init();
        // The recorder answers Ok at once, so no message box waits for a user, and the texts pile
        // up in the order they were raised.
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Messages << text;
            return QMessageBox::Ok;
        });
    }
    // The recorder holds this object's address, so it is taken out before Messages is destroyed.
    ~TColumns() { SetMessageBox({}); }

    // Replaces the selection with the named rows and leaves the current row alone. The difference
    // matters: the tests select the columns that are to be hidden, shown or deleted, but make a
    // column current when it is to be edited or when new ones are to follow it.
    void Select(QListWidget& l, std::initializer_list<QString> texts) {
        l.clearSelection();
        for (const QString& t : texts) {
            const int row = Row(l, t);
            ASSERT_GE(row, 0) << t.toStdString();
            l.item(row)->setSelected(true);
        }
    }
    // Makes a shown column the current one, which is the column EditColumn opens and the one the
    // buttons are enabled for.
    void SetCurrent(const QString& text) {
        const int row = Row(*Dlg.lstVis, text);
        ASSERT_GE(row, 0) << text.toStdString();
        Dlg.lstVis->setCurrentRow(row);
    }
};

} // namespace

// ---- the manager -------------------------------------------------------------------------------

TEST(Columns, OKOrdersFixedThenShownThenHiddenAlphabetically) {
    TColumns t;
    // The three names are added out of order and chosen to tell sorting rules apart. By plain
    // character codes "Äpfel" would come last, since Ä (0xC4) lies above z (0x7A); the hidden list
    // must give Äpfel, Birne, zebra.
    AddData(t.Areas.Fields, 10001, QStringLiteral("zebra"), false);
    AddData(t.Areas.Fields, 10002, QStringLiteral("Äpfel"), false);
    AddData(t.Areas.Fields, 10003, QStringLiteral("Birne"), false);
    // The last argument tells the area table (true) from the newspaper table (false); the window
    // title follows it. The dialog works on a copy of the columns from here on.
    t.Dlg.SetValues(t.Areas.Fields, t.Plan, true);
    EXPECT_EQ(t.Dlg.windowTitle(), QStringLiteral("Gebietsspalten ändern"));
    // The fixed columns are gathered in table order, because they have to lead the result in that
    // same order although the dialog does not list them.
    QStringList fixed;
    for (qint32 i = 0; i < t.Areas.Fields.Count(); ++i)
        if (t.Areas.Fields.Get(i)->Properties.Contains(fpFix))
            fixed << t.Areas.Fields.Get(i)->Name;
    // Without a fixed column the loop below would check nothing.
    ASSERT_FALSE(fixed.isEmpty());
    for (const QString& f : fixed) { // not offered
        EXPECT_EQ(Row(*t.Dlg.lstVis, f), -1);
        EXPECT_EQ(Row(*t.Dlg.lstHid, f), -1);
    }
    const QStringList hid = Texts(*t.Dlg.lstHid);
    EXPECT_LT(hid.indexOf(QStringLiteral("Äpfel")), hid.indexOf(QStringLiteral("Birne")));
    EXPECT_LT(hid.indexOf(QStringLiteral("Birne")), hid.indexOf(QStringLiteral("zebra")));

    // The first two shown columns hidden, "Birne" shown at the end.
    const QStringList shown = Texts(*t.Dlg.lstVis);
    t.Select(*t.Dlg.lstVis, {shown[0], shown[1]});
    // With false just the selected columns are hidden; true, as in the next test, hides the whole
    // list.
    t.Dlg.HideColumns(false);
    t.Select(*t.Dlg.lstHid, {QStringLiteral("Birne")});
    t.Dlg.ShowColumns(false);
    ASSERT_TRUE(t.Dlg.ClickOK());

    const QStringList visible = Texts(*t.Dlg.lstVis);
    EXPECT_EQ(visible.last(), QStringLiteral("Birne"));
    // The copy's order is the three parts joined: the fixed columns, then both lists exactly as
    // the dialog shows them. The two columns hidden above therefore turn up in the last part and
    // "Birne" at the end of the middle one.
    EXPECT_EQ(Captions(t.Dlg.GetValues()), fixed + visible + Texts(*t.Dlg.lstHid));
    qint32 shownCount = 0;
    for (qint32 i = 0; i < t.Dlg.GetValues().Count(); ++i)
        shownCount += t.Dlg.GetValues().Col(i).Visible ? 1 : 0;
    // Fixed columns count as visible too, though they are missing from the shown list. With 2
    // fixed and 5 listed columns the count would have to be 7.
    EXPECT_EQ(shownCount, qint32(fixed.size() + visible.size()));

    // The table takes the copy: the same order.
    t.Areas.Fields.Assign(t.Dlg.GetValues());
    EXPECT_EQ(Captions(t.Areas.Fields), Captions(t.Dlg.GetValues()));
}

TEST(Columns, OKWithoutAShownColumnKeepsTheDialogOpen) {
    TColumns t;
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);
    EXPECT_EQ(t.Dlg.windowTitle(), QStringLiteral("Zeitungsspalten ändern"));
    // Taken before anything is hidden, to compare with after the refused OK.
    const QStringList before = Captions(t.Dlg.GetValues());
    t.Dlg.HideColumns(true);
    EXPECT_FALSE(t.Dlg.ClickOK());
    EXPECT_EQ(t.Messages, QStringList{QStringLiteral("Es muss wenigstens eine Spalte sichtbar sein.")});
    // Besides returning false, a refused OK must not accept the dialog.
    EXPECT_NE(t.Dlg.result(), QDialog::Accepted);
    // The order in the copy is written by a successful OK, so a refused one leaves it as it was.
    EXPECT_EQ(Captions(t.Dlg.GetValues()), before);
}

TEST(Columns, OnlyThePlannersColumnsAreChangedAndDeleted) {
    TColumns t;
    AddData(t.Papers.Fields, 10001, QStringLiteral("Eigene 1"));
    AddData(t.Papers.Fields, 10002, QStringLiteral("Eigene 2"));
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);
    // The caption is read from the field rather than spelled out, so the test keeps working when
    // the built-in column is renamed.
    const QString builtIn = t.Papers.Fields.GetField(zvAuflage)->Name;
    t.SetCurrent(builtIn);
    EXPECT_FALSE(t.Dlg.butEdit->isEnabled());
    EXPECT_FALSE(t.Dlg.butDel->isEnabled());
    t.SetCurrent(QStringLiteral("Eigene 1"));
    EXPECT_TRUE(t.Dlg.butEdit->isEnabled());
    EXPECT_TRUE(t.Dlg.butDel->isEnabled());

    // A built-in column among the chosen ones stays.
    t.Select(*t.Dlg.lstVis, {builtIn, QStringLiteral("Eigene 1"), QStringLiteral("Eigene 2")});
    // The selection holds one built-in and two own columns. The deletion is not refused as a
    // whole: the built-in one is passed over and the other two go.
    t.Dlg.DeleteColumns();
    EXPECT_GE(Row(*t.Dlg.lstVis, builtIn), 0);
    EXPECT_EQ(Row(*t.Dlg.lstVis, QStringLiteral("Eigene 1")), -1);
    EXPECT_EQ(Row(*t.Dlg.lstVis, QStringLiteral("Eigene 2")), -1);
    // Deleting acts on the working copy at once, without waiting for OK.
    EXPECT_NE(t.Dlg.GetValues().GetField(zvAuflage), nullptr);
    EXPECT_EQ(t.Dlg.GetValues().GetField(10001), nullptr);
    EXPECT_EQ(t.Dlg.GetValues().GetField(10002), nullptr);
    // The table keeps its columns until it takes the copy.
    EXPECT_NE(t.Papers.Fields.GetField(10001), nullptr);
}

TEST(Columns, ADropReordersTheShownColumns) {
    TColumns t;
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);
    // visualItemRect needs laid-out rows, so the dialog is shown and its pending events are
    // handled before any position is asked for.
    t.Dlg.show();
    QApplication::processEvents();
    const QStringList before = Texts(*t.Dlg.lstVis);
    // Row 3 is dragged below, so at least four rows are needed.
    ASSERT_GE(before.size(), 4);
    t.Select(*t.Dlg.lstVis, {before[3]});
    // The list is source and target at once. A drop on the middle of row 1 puts the dragged row in
    // front of it: A B C D with D dragged becomes A D B C, which is what move(3, 1) gives.
    t.Dlg.lstVis->DropFrom(*t.Dlg.lstVis, t.Dlg.lstVis->visualItemRect(t.Dlg.lstVis->item(1)).center());
    QStringList expected = before;
    expected.move(3, 1);
    EXPECT_EQ(Texts(*t.Dlg.lstVis), expected);
    ASSERT_TRUE(t.Dlg.ClickOK());
    // Fixed columns are visible in the copy but not in the list, so they are skipped before the
    // two orders are compared.
    QStringList shown;
    for (qint32 i = 0; i < t.Dlg.GetValues().Count(); ++i)
        if (t.Dlg.GetValues().Col(i).Visible && !t.Dlg.GetValues().Get(i)->Properties.Contains(fpFix))
            shown << t.Dlg.GetValues().Get(i)->Name;
    EXPECT_EQ(shown, expected);
}

TEST(Columns, AFormulaLosesAColumnDeletedUnderIt) {
    TColumns t;
    // The formula's column has the highest ID: a column made later must not take its place.
    auto* menge = AddData(t.Papers.Fields, 10002, QStringLiteral("Menge"));
    auto formula = std::make_unique<TMathField>();
    formula->ID = 10001;
    formula->Name = QStringLiteral("Doppelt");
    // The variable is tied to the field of "Menge" itself, so deleting that column must reach into
    // the formula.
    formula->AddVar(QStringLiteral("A"), menge);
    ASSERT_TRUE(formula->Parse(QStringLiteral("A*2")));
    t.Papers.Fields.Add(std::move(formula));
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);

    t.Select(*t.Dlg.lstVis, {QStringLiteral("Menge")});
    t.Dlg.DeleteColumns();
    t.SetCurrent(QStringLiteral("Doppelt"));
    QString shownVar;
    // The answer has to be set up before the command: EditColumn returns only when its dialog is
    // closed. The text is carried out through shownVar, and reject leaves the formula as it is.
    WhenModal([&](QDialog& d) {
        shownVar = As<TfrmMathCol>(d).lstVar->item(0)->text();
        d.reject();
    });
    t.Dlg.EditColumn();
    // The variable keeps its name and loses its column, so nothing follows the equals sign.
    EXPECT_EQ(shownVar, QStringLiteral("A="));

    WhenModal([](QDialog& d) {
        As<TfrmDataCol>(d).ediName->setText(QStringLiteral("Später"));
        As<TfrmDataCol>(d).ClickOK();
    });
    // "Menge" (10002) is gone from the copy, so the highest ID left there is 10001. Counting on
    // from that would hand 10002 to the new column, and a formula that still remembered 10002
    // would silently take its numbers. The new column has to get 10003.
    t.Dlg.NewColumn(ncNumbers);
    ASSERT_TRUE(t.Dlg.ClickOK());
    t.Papers.Fields.Assign(t.Dlg.GetValues());
    // A formula with an empty variable does not reach the table: after OK and Assign both its ID
    // and its caption are gone.
    EXPECT_EQ(t.Papers.Fields.GetField(10001), nullptr);
    EXPECT_FALSE(Captions(t.Papers.Fields).contains(QStringLiteral("Doppelt")));
    EXPECT_EQ(t.Papers.Fields.GetField(10003)->Name, QStringLiteral("Später"));
}

TEST(Columns, NewColumnsFollowTheCurrentOne) {
    TColumns t;
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);
    // With row 1 current, the columns made next have to land in rows 2 and 3.
    t.Dlg.lstVis->setCurrentRow(1);
    const QString group = t.Plan.MAView().Groups().front()->Name;
    WhenModal([&](QDialog& d) {
        auto& ma = As<TfrmMACols>(d);
        // One group with two kinds and the mode that is ticked from the start makes two columns,
        // in the order of the kinds.
        Tick(*ma.clbGruppen, group);
        Tick(*ma.clbTypen, QStringLiteral("Netto-Reichweite[%]"));
        Tick(*ma.clbTypen, QStringLiteral("Brutto-Reichweite[%]"));
        ma.ClickOK();
    });
    t.Dlg.NewColumn(ncMA);
    // This snapshot already holds the two survey columns; the count at the end of the test builds
    // on it.
    const QStringList l = Texts(*t.Dlg.lstVis);
    EXPECT_EQ(l[2], group + QStringLiteral(" MA-Netto[%](1)"));
    EXPECT_EQ(l[3], group + QStringLiteral(" MA-Brutto[%](1)"));
    // After a generator the last column it made is current, here row 3.
    EXPECT_EQ(t.Dlg.lstVis->currentRow(), 3);
    // The box falls back to its neutral entry, so choosing the same kind again is once more a
    // change of entry.
    EXPECT_EQ(t.Dlg.cmbNew->currentData().toInt(), int(ncNone));
    EXPECT_TRUE(t.Dlg.butEdit->isEnabled());

    // One made by hand comes after the current column, which stays.
    WhenModal([](QDialog& d) {
        As<TfrmDataCol>(d).ediName->setText(QStringLiteral("Notiz"));
        As<TfrmDataCol>(d).ClickOK();
    });
    t.Dlg.NewColumn(ncTexts);
    EXPECT_EQ(t.Dlg.lstVis->item(4)->text(), QStringLiteral("Notiz"));
    EXPECT_EQ(t.Dlg.lstVis->currentRow(), 3);
    // Each row carries its field's ID under Qt::UserRole, which leads from the list to the field
    // in the working copy even where captions are alike.
    const TField* notiz = t.Dlg.GetValues().GetField(t.Dlg.lstVis->item(4)->data(Qt::UserRole).toInt());
    ASSERT_NE(notiz, nullptr);
    EXPECT_EQ(notiz->Kind, fkStr);
    EXPECT_TRUE(IsUserFieldID(notiz->ID));

    // Cancelled: nothing is added.
    WhenModal([](QDialog& d) { d.reject(); });
    t.Dlg.NewColumn(ncFormula);
    // One more than the snapshot for "Notiz"; the cancelled formula adds nothing.
    EXPECT_EQ(t.Dlg.lstVis->count(), l.size() + 1);
}

TEST(Columns, CopiedValuesStayInTheCopyUntilTheTableTakesIt) {
    TColumns t;
    // Kept to look into the table's own field while the dialog changes its copy. It is read before
    // the table takes the copy and not afterwards.
    TDataField* own = AddData(t.Areas.Fields, 10001, QStringLiteral("Eigene"));
    t.Dlg.SetValues(t.Areas.Fields, t.Plan, true);
    const QString einw = t.Areas.Fields.GetField(gvEinw)->Name;
    // The same answer serves for editing a column and for making a new one, as both open the same
    // editor. The source column is picked by its caption.
    const auto copyFromEinw = [&](QDialog& d) {
        auto& e = As<TfrmDataCol>(d);
        ASSERT_TRUE(e.chkCopyData->isEnabled());
        e.chkCopyData->setChecked(true);
        e.cmbDataSrc->setCurrentIndex(e.cmbDataSrc->findText(einw));
        e.ClickOK();
    };
    t.SetCurrent(QStringLiteral("Eigene"));
    WhenModal(copyFromEinw);
    t.Dlg.EditColumn();
    const TGBasis& area = *t.Plan.GView().Basen.front();
    // A data column keeps its values under the row's DataID written as text, so the number is
    // turned into such a key.
    const QString code = QString::number(area.DataID());
    const QVariant einwohner = area.GetValue(*t.Areas.Fields.GetField(gvEinw), vfRaw);
    // A key without a value reads as 0, so a source of 0 would make the comparisons below pass
    // with nothing copied.
    ASSERT_GT(einwohner.toDouble(), 0);
    auto* copy = static_cast<TDataField*>(t.Dlg.GetValues().GetField(10001));
    // The values are in the working copy as soon as the editor is confirmed, before the manager's
    // own OK.
    EXPECT_EQ(copy->GetValue(code).toDouble(), einwohner.toDouble());
    // Not confirmed: the table's column has no values, and the next opening starts from it.
    EXPECT_EQ(own->GetValue(code).toDouble(), 0);
    // A new SetValues starts from the table again and throws away what the unconfirmed copy held.
    t.Dlg.SetValues(t.Areas.Fields, t.Plan, true);
    EXPECT_EQ(static_cast<TDataField*>(t.Dlg.GetValues().GetField(10001))->GetValue(code).toDouble(), 0);

    // A new number column copying the same: taken with the copy.
    WhenModal(copyFromEinw);
    t.Dlg.NewColumn(ncNumbers);
    ASSERT_TRUE(t.Dlg.ClickOK());
    t.Areas.Fields.Assign(t.Dlg.GetValues());
    // 10001 is taken by "Eigene", so the new column has the next ID.
    auto* taken = static_cast<TDataField*>(t.Areas.Fields.GetField(10002));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetValue(code).toDouble(), einwohner.toDouble());
}

// ---- the editors -------------------------------------------------------------------------------

TEST(Columns, TheDataEditorOffersWhatTheColumnsKindAllows) {
    // The editor shows formats with the separators of the current locale, so the German ones are
    // set for this test.
    TFormatScope german(FormatDE);
    struct Case {
        const char* Name;
        // A maker instead of a ready field: each case needs a fresh one, and a unique_ptr could
        // not be moved out of the constant table.
        std::function<std::unique_ptr<TField>()> Make;
        TFieldsID Catalogue;
        bool Areas;
        bool Sum, PosIndex, ReadOnly, Copy, Format;
    };
    const auto data = [](TFieldKind kind) { return [kind] { return std::make_unique<TDataField>(kind); }; };
    // Read down the flags. Summing and position index are open for areas alone, and read-only for
    // plain data columns. Copying is open for those as well, except in the insertion plan. The
    // format is locked for texts and open for the rest.
    const Case cases[] = {
        {"numbers of the areas", data(fkNum), fiGView, true, true, true, true, true, true},
        {"texts of the areas", data(fkStr), fiGView, true, true, false, true, true, false},
        {"numbers of the newspapers", data(fkNum), fiZFace, false, false, false, true, true, true},
        {"numbers of the insertion plan", data(fkNum), fiSchaltFace, false, false, false, true, false, true},
        {"survey", [] { return std::make_unique<TMAField>(); }, fiZFace, false, false, false, false, false, true},
        {"survey, summed",
         [] {
             // For a survey column in the area table the sum box stays locked even though fpTot is
             // set, while the position index is open.
             auto f = std::make_unique<TMAField>();
             f->Properties.Include(fpTot);
             return f;
         },
         fiGView, true, false, true, false, false, true},
        {"circulation", [] { return std::make_unique<TIVWField>(); }, fiZFace, false, false, false, false, false, true},
        {"market data", [] { return std::make_unique<TGfKField>(); }, fiGView, true, true, true, false, false, true},
    };
    // One dialog serves all cases, so each SetValues has to undo the states the case before left
    // behind.
    TfrmDataCol dlg{TDialogEnv{}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFieldCols cols(c.Catalogue);
        cols.AddCol(0, 0, false);
        std::unique_ptr<TField> f = c.Make();
        dlg.SetValues(cols, *f, c.Areas);
        EXPECT_EQ(dlg.chkSum->isEnabled(), c.Sum);
        EXPECT_EQ(dlg.chkPosIndex->isEnabled(), c.PosIndex);
        EXPECT_EQ(dlg.chkReadOnly->isEnabled(), c.ReadOnly);
        EXPECT_EQ(dlg.chkCopyData->isEnabled(), c.Copy);
        EXPECT_FALSE(dlg.chkCopyData->isChecked());
        EXPECT_EQ(dlg.cmbFormat->isEnabled(), c.Format);
        // With copying unticked there is no source, whatever an earlier case had chosen.
        EXPECT_EQ(dlg.DataSrc(), nullptr);
    }

    // OK writes name, properties and format into the field itself.
    TFieldCols cols(fiGView);
    TDataField f(fkNum);
    dlg.SetValues(cols, f, true);
    // The sections are positive, negative and zero. The empty middle one falls back to the first
    // with a minus sign, and the last prints a bare "-", which gives the three parts of the
    // example.
    EXPECT_EQ(dlg.cmbFormat->currentText(), QStringLiteral("#.##0,00;;-"));
    EXPECT_EQ(dlg.ediExample->text(), QStringLiteral("1.234,56; -1.234,56; -"));
    dlg.ediName->setText(QStringLiteral("Umsatz"));
    dlg.chkReadOnly->setChecked(true);
    dlg.chkSum->setChecked(true);
    dlg.chkPosIndex->setChecked(false);
    dlg.cmbFormat->setCurrentText(QStringLiteral("#.##0 €"));
    // Without decimals 1234.56 rounds up to 1.235. There is no section for zero any more, so 0
    // goes through the same pattern and becomes "0 €".
    EXPECT_EQ(dlg.ediExample->text(), QStringLiteral("1.235 €; -1.235 €; 0 €"));
    ASSERT_TRUE(dlg.ClickOK());
    EXPECT_EQ(f.Name, QStringLiteral("Umsatz"));
    // The whole set is compared. The sum box shows up as fpTot, while the ticked read-only box and
    // the cleared position index add no property of their own.
    EXPECT_EQ(f.Properties, (TFieldProperties{fpMov, fpSiz, fpTot}));
    // The field stores the format with a comma for thousands whatever the locale; the German point
    // is just how the editor shows it.
    EXPECT_EQ(f.Format, QStringLiteral("#,##0 €"));
}

TEST(Columns, TheFormulaEditorNamesVariablesAndPlacesErrors) {
    TColumns t;
    TMathField formula;
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);
    // The editor is driven directly here and not through the manager's command, so no modal loop
    // runs and no answer has to be set up.
    TfrmMathCol& dlg = t.Dlg.MathCol();
    dlg.SetValues(t.Dlg.GetValues(), formula);
    ASSERT_GT(dlg.lstCol->count(), 0);
    // AddVar takes the current row of the column list; the same column may stand behind any number
    // of variables.
    dlg.lstCol->setCurrentRow(0);
    for (int i = 0; i < 28; ++i)
        dlg.AddVar();
    ASSERT_EQ(dlg.lstVar->count(), 27); // A to Z and "@"; no second "@"
    EXPECT_TRUE(dlg.lstVar->item(26)->text().startsWith(QStringLiteral("@=")));
    EXPECT_EQ(dlg.lstVar->currentRow(), 26);
    dlg.lstVar->setCurrentRow(2);
    dlg.DelVar(); // "C" goes; the next "<" takes its name
    // The cursor stays on row 2, now the former "D".
    EXPECT_EQ(dlg.lstVar->currentRow(), 2);
    dlg.AddVar();
    // The freed name is used before any further one, but the variable goes to the end: 26 are left
    // after the deletion, so it becomes row 26.
    EXPECT_TRUE(dlg.lstVar->item(26)->text().startsWith(QStringLiteral("C=")));

    dlg.ediExpress->setText(QStringLiteral("2*(3+)"));
    EXPECT_FALSE(dlg.ClickOK());
    EXPECT_EQ(t.Messages, QStringList{QStringLiteral("Ungültiger Ausdruck.")});
    // Counted from 0, "2*(3+)" has its plus at position 4. The mark goes to the operator that
    // lacks its right side, not to the bracket where reading stops.
    EXPECT_EQ(dlg.ediExpress->selectionStart(), 4);
    EXPECT_EQ(dlg.ediExpress->selectedText(), QStringLiteral("+"));
    // The same dialog goes on after the refusal; "A" and "B" are still defined, since only "C" was
    // deleted and made again.
    dlg.ediExpress->setText(QStringLiteral("A+B"));
    EXPECT_TRUE(dlg.ClickOK());
    EXPECT_EQ(dlg.GetValue().Express, QStringLiteral("A+B"));
}

TEST(Columns, AFormulaOverItselfIsTakenAndGivesZero) {
    TColumns t;
    t.Dlg.SetValues(t.Papers.Fields, t.Plan, false);
    const qint32 auflage = t.Papers.Fields.GetField(zvAuflage)->ID;
    // A formula over the circulation, then pointed at itself as well.
    WhenModal([&](QDialog& d) {
        auto& m = As<TfrmMathCol>(d);
        m.ediName->setText(QStringLiteral("Selbst"));
        m.lstCol->setCurrentRow(Row(*m.lstCol, t.Papers.Fields.GetField(auflage)->Name));
        // The first variable of a new formula is named "A", which the expression below relies on.
        m.AddVar();
        m.ediExpress->setText(QStringLiteral("A/1000"));
        m.ClickOK();
    });
    t.Dlg.NewColumn(ncFormula);
    t.SetCurrent(QStringLiteral("Selbst"));
    WhenModal([&](QDialog& d) {
        auto& m = As<TfrmMathCol>(d);
        // A formula's own column is among those on offer while it is being edited.
        m.lstCol->setCurrentRow(Row(*m.lstCol, QStringLiteral("Selbst")));
        // "A" is in use from the first round, so this variable becomes "B", the formula itself.
        m.AddVar();
        m.ediExpress->setText(QStringLiteral("A/1000+B"));
        EXPECT_TRUE(m.ClickOK());
    });
    t.Dlg.EditColumn();
    ASSERT_TRUE(t.Dlg.ClickOK());
    t.Papers.Fields.Assign(t.Dlg.GetValues());
    // The manager chose the ID, so the column is found by its caption.
    TField* selbst = nullptr;
    for (qint32 i = 0; i < t.Papers.Fields.Count(); ++i)
        if (t.Papers.Fields.Get(i)->Name == QStringLiteral("Selbst"))
            selbst = t.Papers.Fields.Get(i);
    ASSERT_NE(selbst, nullptr);
    t.Plan.ZView().Setup->GebAll = true; // every newspaper offered
    t.Papers.NewRows();
    ASSERT_FALSE(t.Papers.Rows().empty());
    ASSERT_GT(t.Papers.Rows().front()->GetValue(zvAuflage, vfRaw).toDouble(), 0); // "A/1000" alone is not 0
    // Evaluation has to end although the formula asks for its own value, and the whole result is
    // then 0. With a circulation of 50000, "A/1000" would give 50; adding the reference to itself
    // turns that into 0 and not into 50.
    EXPECT_EQ(t.Papers.Rows().front()->GetValue(selbst, vfRaw).toDouble(), 0);
}

// ---- the generators ----------------------------------------------------------------------------

TEST(Columns, TheMADialogMakesGroupTimesKindTimesMode) {
    TColumns t;
    TfrmMACols& dlg = t.Dlg.MACols();
    const auto& groups = t.Plan.MAView().Groups();
    ASSERT_GE(groups.size(), 2u);
    // Reduces a made column to what tells it from the others. The defaulted comparison lets whole
    // vectors be checked at once, order included.
    struct TCol {
        qint32 Gid;
        TMAResult Result;
        TMASchaltung Mode;
        bool operator==(const TCol&) const = default;
    };
    // TakeCols hands the fields over, and they are freed when the loop ends, so the values are
    // copied out. The cast by reference throws if another kind of field turns up.
    const auto made = [&dlg] {
        std::vector<TCol> cols;
        for (const auto& f : dlg.TakeCols()) {
            const auto& m = dynamic_cast<const TMAField&>(*f);
            EXPECT_TRUE(m.Properties.Contains(fpPos));
            cols.push_back({m.GId, m.MAResult, m.Schaltung});
        }
        return cols;
    };

    // The newspaper table: reach (1) and (Z), affinity once.
    dlg.SetValues(t.Plan.MAView(), false);
    EXPECT_TRUE(dlg.clbSchaltungen->isEnabled());
    // The single mode is ticked from the start, so one group and one kind are enough for a column.
    EXPECT_EQ(CheckedTags(*dlg.clbSchaltungen), std::vector<int>{msOne});
    for (const auto& g : groups)
        Tick(*dlg.clbGruppen, g->Name);
    Tick(*dlg.clbTypen, QStringLiteral("Netto-Reichweite[%]"));
    Tick(*dlg.clbTypen, QStringLiteral("Affinität"));
    Tick(*dlg.clbSchaltungen, QStringLiteral("Zuwachs für Plan (Z)"));
    ASSERT_TRUE(dlg.ClickOK());
    const qint32 g1 = groups[0]->ID;
    const qint32 g2 = groups[1]->ID;
    // The group changes slowest, then the kind, then the mode. Reach comes in both ticked modes
    // and affinity just once, under msOne, so two groups give 2 × (2 + 1) = 6 columns.
    EXPECT_EQ(made(), (std::vector<TCol>{{g1, mrNRWPro, msOne},
                                         {g1, mrNRWPro, msPlus},
                                         {g1, mrAffin, msOne},
                                         {g2, mrNRWPro, msOne},
                                         {g2, mrNRWPro, msPlus},
                                         {g2, mrAffin, msOne}}));

    // The area table: the group's own figures lead, no affinity or cost per thousand, "Nach Plan".
    dlg.SetValues(t.Plan.MAView(), true);
    // Five figures of the group itself stand before the first reach.
    EXPECT_EQ(Texts(*dlg.clbTypen).mid(0, 6),
              (QStringList{QStringLiteral("Zielgruppe[%]"), QStringLiteral("Zielgruppe[Tsd]"),
                           QStringLiteral("Zielgruppe[Fälle]"), QStringLiteral("Zielgruppe[Interviews]"),
                           QStringLiteral("Zielgruppenindex"), QStringLiteral("Netto-Reichweite[%]")}));
    EXPECT_FALSE(Texts(*dlg.clbTypen).contains(QStringLiteral("Affinität")));
    EXPECT_FALSE(Texts(*dlg.clbTypen).contains(QStringLiteral("TKP[€]")));
    EXPECT_FALSE(dlg.clbSchaltungen->isEnabled());
    EXPECT_TRUE(CheckedTags(*dlg.clbGruppen).empty()); // refilled, nothing kept
    Tick(*dlg.clbGruppen, groups[1]->Name);
    Tick(*dlg.clbTypen, QStringLiteral("Zielgruppe[Tsd]"));
    Tick(*dlg.clbTypen, QStringLiteral("Ø Alter"));
    ASSERT_TRUE(dlg.ClickOK());
    // The mode list is locked here and has no say: both columns carry msPlan.
    EXPECT_EQ(made(), (std::vector<TCol>{{g2, mrZGTsd, msPlan}, {g2, mrAlter, msPlan}}));
}

TEST(Columns, TheIVWDialogNamesItsColumnsAndNeedsATickInEveryList) {
    TColumns t;
    TfrmIVWCols& dlg = t.Dlg.IVWCols();
    const TRecs<TQAuflage> periods(ZStore().Get(zkQAuflage, 0));
    ASSERT_GE(periods.Count(), 2);
    // The stored periods run from oldest to newest, while the dialog lists them the other way
    // round, so the last record has to be item 0.
    const TQAuflage newest = periods[periods.Count() - 1];
    const QString quarter = QStringLiteral("%1-%2").arg(newest.Jahr()).arg(newest.Quartal());
    EXPECT_EQ(dlg.clbQuartale->item(0)->text(), quarter);
    EXPECT_EQ(dlg.clbQuartale->count(), periods.Count());
    EXPECT_EQ(dlg.clbTypen->count(), 13);

    // Init leaves one tick in each list, so OK can be clicked without touching anything and gives
    // exactly one column.
    ASSERT_TRUE(dlg.butOK->isEnabled());
    ASSERT_TRUE(dlg.ClickOK());
    std::vector<std::unique_ptr<TField>> cols = dlg.TakeCols();
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0]->Name, QStringLiteral("IVW ") + quarter + QStringLiteral(" Ø Verkauf"));
    const auto& ivw = dynamic_cast<const TIVWField&>(*cols[0]);
    // Year and quarter are folded into one number, such as 20233 for the third quarter of 2023; a
    // quarter has one digit, so no two periods coincide.
    EXPECT_EQ(ivw.Jahr * 10 + ivw.Quartal, newest.Jahr() * 10 + newest.Quartal());
    EXPECT_EQ(ivw.Typ, qaVerkauf);
    EXPECT_EQ(ivw.Tag, qt3);
    EXPECT_FALSE(ivw.EPaper);
    EXPECT_TRUE(ivw.Properties.Contains(fpTot));

    // One list without a tick is enough to lock OK, even while the others still have theirs.
    Tick(*dlg.clbTage, QStringLiteral("Ø"), false);
    EXPECT_FALSE(dlg.butOK->isEnabled());
    Tick(*dlg.clbTage, QStringLiteral("WE (Sa)"));
    Tick(*dlg.clbTypen, QStringLiteral("Verkauf"), false);
    Tick(*dlg.clbTypen, QStringLiteral("EP-Abonnement"));
    EXPECT_TRUE(dlg.butOK->isEnabled());
    ASSERT_TRUE(dlg.ClickOK());
    // Taking the new result frees the earlier column, so ivw must not be used from here on.
    cols = dlg.TakeCols();
    ASSERT_EQ(cols.size(), 1u);
    // The caption shortens its parts: "WE (Sa)" becomes "WE", and "EP-Abonnement" loses its
    // hyphen.
    EXPECT_EQ(cols[0]->Name, QStringLiteral("IVW ") + quarter + QStringLiteral(" WE EP Abonnement"));
    // An e-paper entry has no type of its own: it is the type of the printed edition with the
    // EPaper flag set.
    EXPECT_EQ(dynamic_cast<const TIVWField&>(*cols[0]).Typ, qaAbo);
    EXPECT_TRUE(dynamic_cast<const TIVWField&>(*cols[0]).EPaper);
}

TEST(Columns, TheGfKDialogMakesYearTimesKindNewestFirst) {
    TColumns t;
    TfrmGfKCols& dlg = t.Dlg.GfKCols();
    const QStringList years = GfKYears();
    ASSERT_EQ(years.size(), 2);
    // GfKYears has the older year first; the list turns that round and ticks the newer one.
    EXPECT_EQ(Texts(*dlg.clbJahre), (QStringList{years[1], years[0]}));
    EXPECT_EQ(CheckedTags(*dlg.clbJahre), std::vector<int>{years[1].toInt()});
    EXPECT_FALSE(dlg.butOK->isEnabled()); // no kind ticked

    // The kinds are spread over several lists, and a tick in one of them is enough.
    Tick(*dlg.clbTypen[2], QStringLiteral("Industrie-Beschäftigte"));
    // The newer year is ticked already, so this makes two years and one kind: two columns.
    Tick(*dlg.clbJahre, years[0]);
    ASSERT_TRUE(dlg.butOK->isEnabled());
    ASSERT_TRUE(dlg.ClickOK());
    const std::vector<std::unique_ptr<TField>> cols = dlg.TakeCols();
    ASSERT_EQ(cols.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The columns follow the dialog's order: i = 0 belongs to years[1] and i = 1 to years[0].
        const QString year = years[1 - int(i)];
        EXPECT_EQ(cols[i]->Name, QStringLiteral("Industrie-Beschäftigte (GfK ") + year + u')');
        const auto& g = dynamic_cast<const TGfKField&>(*cols[i]);
        EXPECT_EQ(g.Jahr, year.toInt());
        EXPECT_EQ(g.Typ, gfkK2IBesch);
        EXPECT_EQ(g.Format, GfKFormat(gfkK2IBesch));
    }
    // Without a year no column would arise.
    Tick(*dlg.clbJahre, years[0], false);
    Tick(*dlg.clbJahre, years[1], false);
    EXPECT_FALSE(dlg.butOK->isEnabled());
}
