// tests/app/ImportDialogTest.cpp
// The import dialog offscreen over the main window on the small demo set: its enabled states,
// its lists, a worksheet change, a failed read, and a planner's import into the area table.
#include "AppFixture.h"
#include "TestSupport.h"
#include "XlsxWrite.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "fields/unGViewFIDs.h"
#include "dialogs/import/foImport.h"
#include "dialogs/import/unImportModel.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "views/unGView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The texts come in list order, so one comparison with a QStringList checks the entries, their
// number and their order.
QStringList Items(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Picks the entry by its user data, not by its position, and then emits activated by hand, because
// Qt sends that signal for a user's choice and not for setCurrentIndex. When no entry carries the
// tag, the assertion leaves this helper with the box untouched; the test itself runs on with the
// failure recorded.
void Choose(QComboBox* c, int tag) {
    const int i = c->findData(tag);
    ASSERT_GE(i, 0) << tag;
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

class ImportDialog : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptLastPlan = false;
        Ref.reset();
        OpenZStore(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvz.dat"));
        OpenGStore(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvg.dat"));
        DemoSurvey = TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"));
        Main = std::make_unique<TfrmMain>(*Reg);
        // The plan is built from the open demo survey, so the survey has to be there first;
        // TearDown lets go of the two in the opposite order.
        Main->Init(std::make_unique<TPlan>(*DemoSurvey, QStringLiteral("Ausgabe 17.12.2026")), {});
        Dlg = std::make_unique<TfrmImport>(*Reg, Main.get());
        Dlg->Init(*Main->Plan());
        // The window gets a plain pointer and the fixture keeps the ownership. A test that frees
        // the dialog itself has to clear this pointer too.
        Main->ImportDialog = Dlg.get();
        Main->UpdateActions();
    }
    // Frees in the reverse order of SetUp: the dialog holds the window it was built with, and the
    // window's plan came from the survey. A test may have freed the dialog already, as resetting
    // an empty pointer does nothing.
    void TearDown() override {
        Dlg.reset();
        Main.reset();
        DemoSurvey.reset();
        FreeZStore();
        FreeGStore();
        MainTest::TearDown();
    }

    // Writes the bytes into the test's temporary folder and returns the full path, ready to be
    // passed to Read.
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = Path(name);
        Touch(path, bytes);
        return path;
    }
    // Reads as the open dialog's choice does and waits for the worker.
    void Read(const QString& file) {
        // The spy has to exist before the read starts. QSignalSpy::wait reports signals that
        // arrive during the wait, so a read that ended inside OpenFile is found by the count, and
        // a later one by waiting up to 20 seconds.
        QSignalSpy ended(Dlg.get(), &TfrmImport::ReadEnded);
        Dlg->OpenFile(file);
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    }
    // The index is the position in the list, from 0, while the engine numbers worksheets from 1. A
    // choice starts a new read, so this waits as Read does.
    void ChooseSheet(int index) {
        QSignalSpy ended(Dlg.get(), &TfrmImport::ReadEnded);
        Dlg->cmbSheet->setCurrentIndex(index);
        Q_EMIT Dlg->cmbSheet->activated(index);
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    }
    void Header(bool on) {
        QSignalSpy ended(Dlg.get(), &TfrmImport::ReadEnded);
        Dlg->chkLineToCols->setChecked(on);
        // setChecked sends toggled but not clicked, so the click is emitted by hand. The switch
        // reads the file again, which is why the end of a read is awaited here as well.
        Q_EMIT Dlg->chkLineToCols->clicked(on);
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    }
    // Counts the imported columns from 0 and skips the fixed ones that stand before them in the
    // grid. Row 0 has to exist, so a file must have been read.
    void Focus(int importCol) {
        Dlg->trl->setCurrentIndex(Dlg->trl->model()->index(0, TImportModel::FixedCount + importCol));
    }
    TImport& Engine() const { return *Dlg->Engine(); }

    std::unique_ptr<TMAData> DemoSurvey;
    std::unique_ptr<TfrmImport> Dlg;
};

TEST_F(ImportDialog, BeforeAFileIsReadOnlyTheFileGroupIsEnabled) {
    EXPECT_TRUE(Main->actImport->isEnabled());
    EXPECT_TRUE(Dlg->grpFile->isEnabled());
    for (const QGroupBox* g : {Dlg->grpCols, Dlg->grpTarget, Dlg->grpLink})
        EXPECT_FALSE(g->isEnabled()) << g->title().toStdString();
    EXPECT_FALSE(Dlg->butOK->isEnabled());
    // isHidden asks whether the box itself was hidden. isVisible would be false for every control
    // here, as the dialog is never shown in this test.
    EXPECT_TRUE(Dlg->cmbSheet->isHidden());

    Read(Write(QStringLiteral("a.txt"), "1;x\n2;y\n"));
    for (const QGroupBox* g : {Dlg->grpCols, Dlg->grpTarget, Dlg->grpLink})
        EXPECT_TRUE(g->isEnabled()) << g->title().toStdString();
    EXPECT_EQ(Dlg->ediFile->text(), Path(QStringLiteral("a.txt")));
    // The folder is remembered with its closing slash.
    EXPECT_EQ(Reg->ImportDir, Tmp.path() + QLatin1Char('/'));
    // A file alone is not enough for OK: no key column has been chosen yet.
    EXPECT_FALSE(Dlg->butOK->isEnabled());
}

TEST_F(ImportDialog, AnotherWorksheetIsReadAndForgetsTheChoices) {
    const QString book = Path(QStringLiteral("mappe.xlsx"));
    // The header switch is still off, so "Schlüssel" is read as the first of five data rows. The
    // column must be offered as a key all the same, or the choice of column 0 below fails.
    ASSERT_TRUE(WriteXlsx(
        book, {{QStringLiteral("Eins"), {{{QStringLiteral("Schlüssel")}}, {{1.0}}, {{2.0}}, {{3.0}}, {{4.0}}}},
               {QStringLiteral("Zwei"), {{{QStringLiteral("a")}, {QStringLiteral("b")}}}}}));
    Read(book);
    EXPECT_FALSE(Dlg->cmbSheet->isHidden());
    EXPECT_EQ(Items(Dlg->cmbSheet), QStringList({"Eins", "Zwei"}));
    Choose(Dlg->cmbTarget, taGeb);
    Choose(Dlg->cmbLinkCol, 0);
    EXPECT_EQ(Engine().GetLinkCol(), 0);
    EXPECT_TRUE(Dlg->butOK->isEnabled());

    ChooseSheet(1);
    // Position 1 in the list is worksheet 2 for the engine.
    EXPECT_EQ(Engine().GetExcelSheet(), 2);
    EXPECT_EQ(Dlg->cmbSheet->currentIndex(), 1);
    EXPECT_EQ(Engine().Row(0).Cells, QStringList({"a", "b"}));
    // The target falls back to taOrtGem and the key column to -1, which stands for none. Column 0
    // of the new worksheet is a different column, so the old choice must not carry over.
    EXPECT_EQ(Engine().GetTarget(), taOrtGem);
    EXPECT_EQ(Engine().GetLinkCol(), -1);
    EXPECT_EQ(Dlg->cmbTarget->currentData().toInt(), int(taOrtGem));
    EXPECT_FALSE(Dlg->butOK->isEnabled());

    // The header switch reads the same worksheet again.
    Header(true);
    // A second read that fell back to the first worksheet would give 1 here, and there would be no
    // column "b".
    EXPECT_EQ(Engine().GetExcelSheet(), 2);
    EXPECT_EQ(Engine().GetColumnName(1), QStringLiteral("b"));
}

TEST_F(ImportDialog, AColumnMadeTextLeavesTheKeyListButStaysTheKey) {
    Read(Write(QStringLiteral("k.txt"), "Nr;Zahl;Name\n1;5;a\n2;6;b\n"));
    Header(true);
    Choose(Dlg->cmbTarget, taGeb);
    EXPECT_EQ(Items(Dlg->cmbLink), QStringList({"Gebietskennziffer"}));
    // "Name" is missing because its cells are text, and this key is matched against number
    // columns.
    EXPECT_EQ(Items(Dlg->cmbLinkCol), QStringList({"Nr", "Zahl"}));
    EXPECT_EQ(Dlg->cmbLinkCol->currentIndex(), -1);
    Choose(Dlg->cmbLinkCol, 0);

    // Moving the grid's current cell loads that column's name and type into the edit controls, and
    // the type chosen next applies to it.
    Focus(0);
    EXPECT_EQ(Dlg->ediCol->text(), QStringLiteral("Nr"));
    EXPECT_EQ(Dlg->cmbColType->currentText(), QStringLiteral("Zahl"));
    Choose(Dlg->cmbColType, ctStr);
    EXPECT_EQ(Items(Dlg->cmbLinkCol), QStringList({"Zahl"}));
    // The two zeros count different things. Position 0 of the list now reads "Zahl", which is
    // column 1 of the file, while the engine's key is still column 0, "Nr".
    EXPECT_EQ(Dlg->cmbLinkCol->currentIndex(), 0);
    EXPECT_EQ(Engine().GetLinkCol(), 0);

    // A new name goes to the header and the lists.
    Dlg->ediCol->setText(QStringLiteral("Schlüssel"));
    // setText does not send textEdited, which Qt keeps for typing, so the signal is sent by hand.
    Q_EMIT Dlg->ediCol->textEdited(Dlg->ediCol->text());
    EXPECT_EQ(Dlg->trl->model()->headerData(TImportModel::FixedCount, Qt::Horizontal).toString(),
              QStringLiteral("Schlüssel"));

    // "Schaltungen" when the key kind was the postcode: the ZIS key.
    Choose(Dlg->cmbTarget, taOrtGem);
    Choose(Dlg->cmbLink, liPLZ);
    // This target does not offer the postcode, so the key kind moves to the first entry of the new
    // list.
    Choose(Dlg->cmbTarget, taSchalt);
    EXPECT_EQ(Dlg->cmbLink->currentText(), QStringLiteral("ZIS-Schlüssel"));
    EXPECT_EQ(Items(Dlg->cmbLink), QStringList({"ZIS-Schlüssel", "Orv-Code"}));
    EXPECT_EQ(Dlg->lblXCol1->text(), QStringLiteral("Schaltungs&termin"));
    EXPECT_TRUE(Items(Dlg->cmbXCol1).isEmpty()); // no date column
}

TEST_F(ImportDialog, DiscountsNeedTheKeyAndOneOfTheirColumns) {
    Read(Write(QStringLiteral("r.txt"), "Code;Rabatt;Skonto;Name\n1;5;2;a\n"));
    Header(true);
    Choose(Dlg->cmbTarget, taAbschluss);
    EXPECT_FALSE(Dlg->lblXCol2->isHidden());
    EXPECT_EQ(Dlg->lblXCol1->text(), QStringLiteral("&Rabatt"));
    EXPECT_EQ(Dlg->lblXCol2->text(), QStringLiteral("S&konto"));
    // "Code" stays on offer though it can be the key as well, while the text column "Name" does
    // not. The entry in front stands for no column.
    EXPECT_EQ(Items(Dlg->cmbXCol1), QStringList({"<nicht>", "Code", "Rabatt", "Skonto"}));
    EXPECT_EQ(Items(Dlg->cmbXCol2), Items(Dlg->cmbXCol1));
    Choose(Dlg->cmbLinkCol, 0);
    EXPECT_FALSE(Dlg->butOK->isEnabled());
    // The tag is the column number in the file: 2 is "Skonto", which stands at position 3 of the
    // list behind "<nicht>". The first discount stays at -1, so one of the two is enough for OK.
    Choose(Dlg->cmbXCol2, 2);
    EXPECT_EQ(Engine().GetXCol1(), -1);
    EXPECT_EQ(Engine().GetXCol2(), 2);
    EXPECT_TRUE(Dlg->butOK->isEnabled());

    Choose(Dlg->cmbTarget, taOrtGem);
    EXPECT_TRUE(Dlg->lblXCol2->isHidden());
    EXPECT_EQ(Dlg->lblXCol1->text(), QStringLiteral("Standort&name"));
    // This target takes text too, so "Name" appears, and there is no entry for leaving the column
    // out.
    EXPECT_EQ(Items(Dlg->cmbXCol1), QStringList({"Code", "Rabatt", "Skonto", "Name"}));
}

TEST_F(ImportDialog, AnEditedCellIsCheckedAtOnce) {
    Read(Write(QStringLiteral("e.txt"), "1;a\n2;b\n3;c\n"));
    QAbstractItemModel& m = *Dlg->trl->model();
    const QModelIndex cell = m.index(1, TImportModel::FixedCount);
    EXPECT_EQ(m.index(1, TImportModel::fcWerte).data().toString(), QStringLiteral("OK"));
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    // setData accepts a value that does not fit the column's type. The text is kept, and the row
    // and the cell are marked instead.
    ASSERT_TRUE(m.setData(cell, QStringLiteral("zwei")));
    EXPECT_EQ(m.index(1, TImportModel::fcWerte).data().toString(), QStringLiteral("Fehler"));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(254, 213, 71));
    // The fixed columns show results of the engine and cannot be typed into.
    EXPECT_FALSE(m.flags(m.index(0, TImportModel::fcLink)) & Qt::ItemIsEditable);
}

TEST(ImportStatus, TheCountsSpeakInTheSingularAndThePlural) {
    // The scope sets the German number format until the test ends; the third case needs it for the
    // point in "1.234".
    TFormatScope german(TFormatSettings::German());
    struct Case {
        int rows, linked, errors;
        const char* text;
    };
    // Each count chooses its own wording, and 0 takes the plural. With one error the verb and the
    // pronoun change along with the noun.
    for (const Case& c : {Case{1, 1, 1, "1 Zeile, 1 verknüpft, 1 Wert passt nicht zum Typ seiner Spalte"},
                          Case{2, 0, 0, "2 Zeilen, 0 verknüpft, 0 Werte passen nicht zum Typ ihrer Spalte"},
                          Case{1234, 1, 2, "1.234 Zeilen, 1 verknüpft, 2 Werte passen nicht zum Typ ihrer Spalte"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportStatusText(c.rows, c.linked, c.errors), QString::fromUtf8(c.text));
    }
}

TEST_F(ImportDialog, TheStatusBarFollowsEditsTypesAndLinks) {
    TFormatScope german(TFormatSettings::German());
    // Two municipalities by their keys, with a number each.
    QByteArray text;
    // The count of line ends stops the collecting after two municipalities, so the numbers
    // expected below do not depend on the size of the demo set.
    for (const auto& g : Main->Plan()->GView().Basen)
        if (g->Art() == gaGem && text.count('\n') < 2)
            text += QByteArray::number(g->Gebiet.GKZ()) + ";5\n";
    Read(Write(QStringLiteral("s.txt"), text));
    const auto status = [this] { return Dlg->sbr->currentMessage(); };
    // The keys are already in the file, but nothing links until a target and a key column are
    // chosen.
    EXPECT_EQ(status(), QStringLiteral("2 Zeilen, 0 verknüpft, 0 Werte passen nicht zum Typ ihrer Spalte"));
    Choose(Dlg->cmbTarget, taGeb);
    Choose(Dlg->cmbLinkCol, 0);
    EXPECT_EQ(status(), QStringLiteral("2 Zeilen, 2 verknüpft, 0 Werte passen nicht zum Typ ihrer Spalte"));
    QAbstractItemModel& m = *Dlg->trl->model();
    // A number that is none.
    ASSERT_TRUE(m.setData(m.index(1, TImportModel::FixedCount + 1), QStringLiteral("fünf")));
    // The bad value lies outside the key column, so both rows stay linked.
    EXPECT_EQ(status(), QStringLiteral("2 Zeilen, 2 verknüpft, 1 Wert passt nicht zum Typ seiner Spalte"));
    // A key that is none: the row links no more.
    ASSERT_TRUE(m.setData(m.index(0, TImportModel::FixedCount), QStringLiteral("x")));
    EXPECT_EQ(m.index(0, TImportModel::fcLink).data().toString(), QStringLiteral("keine"));
    // The one edit counts twice: "x" is no number, which makes two errors with "fünf", and its row
    // loses its link, which leaves one of two.
    EXPECT_EQ(status(), QStringLiteral("2 Zeilen, 1 verknüpft, 2 Werte passen nicht zum Typ ihrer Spalte"));
    // The number column made text: its value fits again.
    Focus(1);
    Choose(Dlg->cmbColType, ctStr);
    // "fünf" is valid as text, so the error that remains is the "x" in the key column.
    EXPECT_EQ(status(), QStringLiteral("2 Zeilen, 1 verknüpft, 1 Wert passt nicht zum Typ seiner Spalte"));
}

// The width a list needs to show an item whole, as the style draws it.
int FieldWidth(const QComboBox& c) {
    QStyleOptionComboBox opt;
    opt.initFrom(&c);
    opt.rect = c.rect();
    // Asks the style for the part of the box that holds the text, without the frame and the arrow,
    // so the measure follows whatever style the test runs under.
    return c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c).width() - 2;
}

TEST_F(ImportDialog, ListsLabelsAndHeadsShowTheirLongestEntryWhole) {
    Read(Write(QStringLiteral("l.txt"), "Gebietskennziffer;Einbuchungen;Schaltungstermin;Rabatt;Skonto\n"
                                        "1;2;17.12.2026;3;2\n"));
    Header(true);
    // The dialog has to be shown, since the checks below pass over controls that are not visible.
    Dlg->show();
    // A column named anew in "Name".
    Focus(4);
    Dlg->ediCol->setText(QStringLiteral("Skonto der Nachbargemeinden"));
    Q_EMIT Dlg->ediCol->textEdited(Dlg->ediCol->text());
    // At the dialog's own size and at the smallest it allows, which fits the smaller screen.
    for (const QSize size : {QSize(671, 472), QSize(1, 1)}) {
        // Runs through every target by its number, because the captions and the lists change with
        // it.
        for (int t = 0; t < TargetCount; ++t) {
            Choose(Dlg->cmbTarget, t);
            // The controls of a page that is not in front are not visible and are skipped, so each
            // page has to be brought to the front once.
            for (int page = 0; page < Dlg->pgc->count(); ++page) {
                Dlg->pgc->setCurrentIndex(page);
                // Qt does not go below the minimum size, so the request for 1 by 1 gives the
                // smallest dialog. The trace therefore names the size reached and not the one
                // asked for.
                Dlg->resize(size);
                // Lets the layout take effect before anything is measured.
                QCoreApplication::processEvents();
                SCOPED_TRACE(testing::Message() << Dlg->width() << " x " << Dlg->height() << ", "
                                                << TargetName(TTarget(t)).toStdString() << ", page " << page);
                for (const QComboBox* c : Dlg->findChildren<QComboBox*>()) {
                    if (!c->isVisible())
                        continue;
                    for (int i = 0; i < c->count(); ++i)
                        EXPECT_GE(FieldWidth(*c), c->fontMetrics().horizontalAdvance(c->itemText(i)))
                            << c->itemText(i).toStdString();
                }
                for (const QLabel* l : Dlg->findChildren<QLabel*>()) {
                    if (l->isVisible() && !l->text().isEmpty()) {
                        EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
                    }
                }
                for (const QAbstractButton* b : Dlg->findChildren<QAbstractButton*>()) {
                    if (b->isVisible() && !b->text().isEmpty()) {
                        EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString();
                    }
                }
                const QHeaderView& heads = *Dlg->trl->horizontalHeader();
                for (int c = 0; c < heads.count(); ++c)
                    EXPECT_GE(heads.sectionSize(c), heads.sectionSizeHint(c))
                        << Dlg->trl->model()->headerData(c, Qt::Horizontal).toString().toStdString();
            }
        }
    }
    // The smallest dialog may take up to 1326 by 688 pixels of a screen of 1366 by 768.
    EXPECT_LE(Dlg->minimumWidth(), 1366 - 40);
    EXPECT_LE(Dlg->minimumHeight(), 768 - 80);
    Dlg->hide();
}

TEST_F(ImportDialog, ALongCellIsShownInPartAndCopiedWhole) {
    // One cell of 100,000 characters between two short ones.
    Read(Write(QStringLiteral("lang.txt"), "a;" + QByteArray(100000, 'y') + ";b\n"));
    const QModelIndex cell = Dlg->trl->model()->index(0, TImportModel::FixedCount + 1);
    // The grid displays the first ShownChars characters and an ellipsis; the edit role hands out
    // the text as the engine holds it.
    EXPECT_EQ(cell.data().toString(), QString(TImportModel::ShownChars, QLatin1Char('y')) + QChar(0x2026));
    // A cell keeps at most 32,767 characters, so 67,233 of the 100,000 are gone for good, and the
    // status line reports the cut.
    const QString kept(32767, QLatin1Char('y'));
    EXPECT_EQ(cell.data(Qt::EditRole).toString(), kept);
    EXPECT_EQ(Dlg->sbr->currentMessage(),
              QStringLiteral("1 Zeile, 0 verknüpft, 0 Werte passen nicht zum Typ ihrer Spalte, 1 Zelle gekürzt"));
    // The column is no wider than the grid beside its fixed columns, which stay in sight.
    const int fixed = Dlg->trl->columnWidth(TImportModel::fcZeile);
    // The room left is the viewport less the fixed columns, each taken to be as wide as the first.
    // In a very narrow grid that could fall below zero, so one fixed column's width is the least
    // bound.
    EXPECT_LE(Dlg->trl->columnWidth(TImportModel::FixedCount + 1),
              std::max(fixed, Dlg->trl->viewport()->width() - TImportModel::FixedCount * fixed));
    Dlg->trl->setCurrentIndex(cell);
    // The action is found by its caption. If none matched, the clipboard would not hold the
    // expected text and the comparison below would fail.
    for (QAction* a : Dlg->trl->actions())
        if (a->text() == QStringLiteral("Kopieren"))
            a->trigger();
    // The copy has a line of heads and then the row, separated by tabs. The two tabs after "OK"
    // enclose the empty link column, and the long cell comes as kept, not as displayed.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Zeile\tWerte\tVerknüpfung\tSpalte 0\tSpalte 1\tSpalte 2\n1\tOK\t\ta\t") + kept +
                  QStringLiteral("\tb\n"));
}

TEST_F(ImportDialog, AFailedReadIsShownAfterTheControlsAreBack) {
    // A good read comes first, so that the failed one has a file name and enabled groups to take
    // back.
    Read(Write(QStringLiteral("ok.txt"), "1\n"));
    const QString dir = Reg->ImportDir;
    // The first four bytes are the signature of a zip entry, and what follows is no valid archive.
    Read(Write(QStringLiteral("kaputt.xlsx"), "PK\x03\x04" + QByteArray(3000, 'x'))); // a zip that breaks off
    EXPECT_EQ(BoxTexts(), QStringList({"Zugriff auf Datei nicht möglich: Die Datei ist keine Excel-Arbeitsmappe."}));
    // The dialog is back in its state before the first file, and another file can be picked.
    EXPECT_TRUE(Dlg->ediFile->text().isEmpty());
    EXPECT_FALSE(Dlg->grpTarget->isEnabled());
    EXPECT_TRUE(Dlg->butFile->isEnabled());
    EXPECT_FALSE(Dlg->Reading());
    EXPECT_EQ(Reg->ImportDir, dir);
}

TEST_F(ImportDialog, APlannerImportsDataOfMunicipalitiesIntoTheAreaTable) {
    // Every municipality of the first district with its key and a number.
    TPlan& plan = *Main->Plan();
    const TGBasis* kreis = nullptr;
    for (const auto& g : plan.GView().Basen)
        if (g->Art() == gaKreis && !g->Children.empty()) {
            kreis = g.get();
            break;
        }
    ASSERT_TRUE(kreis);
    QByteArray text = "Gemeindeschlüssel;Name;Einwohner;Stand\n";
    double sum = 0;
    int n = 0;
    for (const TGBasis* g : kreis->Children) {
        if (g->Art() != gaGem)
            continue;
        ++n;
        // Every municipality gets a different value, so a wrong link would show. Three of them
        // would give 1000 + 2000 + 3000 = 6000.
        sum += n * 1000;
        text += QByteArray::number(g->Gebiet.GKZ()) + ";" + g->Name().toUtf8() + ";" + QByteArray::number(n * 1000) +
                ";17.12.2026\n";
    }
    ASSERT_GT(n, 0);
    const QString file = Write(QStringLiteral("gemeinden.csv"), text);

    // Queued before ImportData is called, because that call returns when the dialog is done. The
    // timer fires once events are processed inside it, and the click on OK ends it. The locals
    // captured by reference are still alive then.
    QTimer::singleShot(0, Dlg.get(), [&] {
        Read(file);
        Header(true);
        Dlg->pgc->setCurrentIndex(1);
        Choose(Dlg->cmbTarget, taGeb);
        Choose(Dlg->cmbLinkCol, 0);
        EXPECT_EQ(Engine().LinkedCount(), n);
        QTest::mouseClick(Dlg->butOK, Qt::LeftButton);
    });
    const qint32 before = plan.GView().Fields.Count();
    Main->ImportData();
    // Each of the file's four columns becomes a field, the key column included.
    ASSERT_EQ(plan.GView().Fields.Count(), before + 4);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Importieren"));

    auto* frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
    const TField* einwohner = nullptr;
    for (qint32 i = 0; i < frame->GFace()->Fields.Count(); ++i)
        if (frame->GFace()->Fields.Get(i)->Name == u"Einwohner")
            einwohner = frame->GFace()->Fields.Get(i);
    ASSERT_TRUE(einwohner);
    EXPECT_TRUE(frame->GFace()->Fields.GetVisible(einwohner->ID));
    // Occupies the whole district, whose municipalities are the ones in the file, so the total
    // over the occupied areas has to equal the sum. Whole thousands are exact in a double, so
    // plain equality holds.
    plan.GView().SetBelegung(*plan.GView().GetBasis(kreis->Code()), true);
    plan.GView().CompleteBelegung();
    EXPECT_EQ(plan.GView().GetTotalValue(*einwohner, vfRaw).toDouble(), sum);

    // One undo takes out all four fields, so the import counts as a single step. The field found
    // above is not used after this.
    Main->Undo();
    EXPECT_EQ(plan.GView().Fields.Count(), before);
}

TEST_F(ImportDialog, ADialogFreedWhileItShowsLetsGoOfItsTableFirst) {
    // A target and a link chosen give the table's head new captions, which it asks for again as the
    // dialog hides on its way out.
    Dlg->show();
    Read(Write(QStringLiteral("a.txt"), "Schlüssel;Name\n1;x\n2;y\n"));
    Header(true);
    Choose(Dlg->cmbTarget, taGeb);
    Choose(Dlg->cmbLinkCol, 0);
    Dlg.reset();
    // The window still holds the address of the freed dialog; it is cleared before TearDown
    // destroys the window.
    Main->ImportDialog = nullptr;
}

} // namespace
