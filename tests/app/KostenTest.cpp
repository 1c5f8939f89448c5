// tests/app/KostenTest.cpp
// The cost plan tab in the main window, offscreen, on the small demo set: a combination of two
// editions (a booking with two parts) and a single edition, booked by hand.
#include "AppFixture.h"
#include "BuchungTabWindows.h"
#include "OpenerStandIn.h"
#include "TestSupport.h"
#include "XlsxRead.h"
#include "base/unAnsi.h"
#include "base/unMainRequest.h"
#include "kosten/unKFace.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unFields.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "gebiete/unGFace.h"
#include "fields/unGViewFIDs.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/kosten/frKosten.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Codes looked up in the demo data. Lokalkombi becomes a row with two parts and StadtAnzeiger a
// row without parts; Westerland is not booked by Book in these tests, so the search test can add
// it.
constexpr qint32 Lokalkombi = 7001, StadtAnzeiger = 1100, Westerland = 1023;

// The helpers find rows and bookings by newspaper code at each call instead of keeping pointers. A
// test can therefore use them before and after an edit, an undo or a rebuild of the table without
// holding a row that is gone.
class Kosten : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // Both settings are written before OpenDemo, so what it reads of them is the value these
        // tests count on and not one left from the registry defaults.
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        QCoreApplication::processEvents();
        // The cast is unchecked: tiKosten has to name the cost plan's frame. The main window owns
        // it, the fixture only borrows it.
        Frame = static_cast<TfraKosten*>(Main->Frame(tiKosten));
    }

    // Books the newspapers by hand and shows the tab.
    void Book(std::initializer_list<qint32> codes) {
        // Automatic booking goes off first, so the newspapers stay exactly those given here. The
        // check that actPreis is disabled also depends on the bookings being made by hand.
        View().SetBuchAuto(false);
        // GetBasis is dereferenced without a check, so each code has to exist in the demo data.
        // The order of the codes is the order of booking.
        for (qint32 code : codes)
            View().SetBelegung(*View().GetBasis(code), true, true);
        // The tab comes to the front after the booking and the events are run at once, because
        // Click and Cell need a view that is already laid out.
        Main->SetActiveTab(tiKosten);
        QCoreApplication::processEvents();
    }

    // Fetched from the main window at each call, so it stays right when PlanNew or LoadPlan has
    // run in between.
    TPlan& Plan() const { return *Main->Plan(); }
    TZView& View() const { return Plan().ZView(); }
    TKFace& Face() const { return *Frame->Face(); }
    TTLSource& TLS() const { return *Frame->TLS(); }
    TField* Field(qint32 id) const { return Face().Fields.GetField(id); }
    // Goes from code to basis to row. The result is used unchecked by the helpers below, so the
    // newspaper must be booked; the search test checks for null before it goes on.
    TKRow* Top(qint32 code) const { return Face().BasisToRow(View().GetBasis(code)); }
    // The index i counts from 0 and at() throws when it is too large, so a combination with fewer
    // parts than expected fails there instead of reading past the end.
    TKRow* Part(qint32 code, int i) const {
        return static_cast<TKRow*>(Top(code)->Children().at(std::size_t(i)).get());
    }
    // A row holds its booking as a TTeilBuchung. The cast down to TBuchung fits a top row, whose
    // booking is the whole one; for a part, go through Haupt as KRowBooking does.
    TBuchung* Booking(qint32 code) const { return static_cast<TBuchung*>(Top(code)->Buchung); }
    static TBuchung* KRowBooking(TFieldRow* r) { return static_cast<TKRow*>(r)->Buchung->Haupt; }
    QAction* Action(const char* name) const { return Frame->Actions().Get(QString::fromLatin1(name)); }
    // Tests compare this with a value taken earlier and not with a fixed number, since opening the
    // demo and booking may have left steps of their own.
    int Steps() const { return Main->States().Cur(); }
    QString UndoName() const { return Main->States().UndoName(); }
    // Field IDs and column positions are different numbers, so the ID is translated first. The
    // text comes from the model, which is where the header view gets it.
    QString Header(qint32 fid) const {
        return TLS().Model().headerData(TLS().GetColumnByID(fid), Qt::Horizontal).toString();
    }

    // Finds the cell and the view that shows it. The leading columns live in a separate frozen
    // view: with a FixedCount of 2, column 1 is taken from FrozenView and column 2 from trl
    // itself.
    std::pair<QTreeView*, QModelIndex> Cell(const TFieldRow* row, qint32 fid) const {
        const int column = TLS().GetColumnByID(fid);
        const QModelIndex index = TLS().RowToNode(row).siblingAtColumn(column);
        QTreeView* view = column < Frame->trl->FixedCount() ? &Frame->trl->FrozenView() : Frame->trl;
        // Without scrolling, the cell's rectangle could lie outside the viewport and a click would
        // miss it. In a tree view this also opens collapsed parents, which a row made by Part
        // needs.
        view->scrollTo(index);
        return {view, index};
    }
    void Click(const TFieldRow* row, qint32 fid) const {
        const auto [view, index] = Cell(row, fid);
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run. The field ID in the message tells which click was meant.
        ASSERT_TRUE(index.isValid()) << fid;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // Keyboard focus and current cell go to trl even for a column in the frozen view, so tests
    // send their key presses to trl whatever the column.
    void Focus(const TFieldRow* row, qint32 fid) const {
        const auto [view, index] = Cell(row, fid);
        Frame->trl->setFocus();
        Frame->trl->setCurrentIndex(index);
    }

    TfraKosten* Frame = nullptr;
};

} // namespace

// Compares what the user sees, namely header, footer, status panel and menu, with what the face
// and the list source report, so wording and figures need not be repeated here.
TEST_F(Kosten, TheTableShowsEveryBookingWithItsHeadTextAndGrossTotal) {
    Book({Lokalkombi, StadtAnzeiger});
    // Two and not four: the parts of the combination hang below its row as children and are
    // missing from the top-level rows.
    ASSERT_EQ(Face().Rows().size(), 2u);
    EXPECT_EQ(Top(Lokalkombi)->Children().size(), 2u);
    EXPECT_EQ(Header(fbName), Face().GetHeadStr());
    // The line break separates the caption from the amount. The planner test further down relies
    // on it when it cuts the total out of this header.
    EXPECT_TRUE(Header(fbName).startsWith(QStringLiteral("Agentur-Netto nach Skonto\r\n")));
    EXPECT_TRUE(Frame->trl->Footer().isVisible());
    EXPECT_FALSE(Frame->trl->FooterCell(TLS().GetColumnByID(fbBrutto)).isEmpty());
    EXPECT_EQ(Main->PanelText(paPos).trimmed(), TLS().RowPosition());
    EXPECT_EQ(Action("actCopy")->toolTip(), "Kopieren");
    // QWidget::actions() counts separators as well, so a new separator in the menu changes this
    // number just like a new command.
    EXPECT_EQ(Frame->pop->actions().size(), 15);
}

TEST_F(Kosten, TheDialogsAndSearchesOpenAsOnTheSelectionTab) {
    Book({Lokalkombi, StadtAnzeiger});
    Focus(Top(StadtAnzeiger), fbNachlass);
    // Taken after the focus is set, so that a difference later can come only from the dialogs.
    const int steps = Steps();
    struct Case {
        const char* action;
        const char* window;
    };
    // OpenedBy triggers the action and gives back the class name of the window that came up, or
    // "(disabled)" when the action could not be triggered. Some windows appear twice because two
    // actions lead to them.
    for (const Case& c :
         {Case{"actABuchung", "TfrmAnzeigeNorm"}, Case{"actBBuchung", "TfrmBeilage"},
          Case{"actAnzeige", "TfrmAnzeigeNorm"}, Case{"actBeilage", "TfrmBeilage"},
          Case{"actWahlKombi", "TfrmWahlKombi"}, Case{"actDVorlagen", "TfrmDVorlagen"}, Case{"actZSetup", "TfrmZSetup"},
          Case{"actZInfo", "TfrmZInfo"}, Case{"actKFind", "TfrmKFind"}, Case{"actFind", "TfrmZFind"}}) {
        EXPECT_EQ(OpenedBy(*Main, *Frame, c.action), c.window) << c.action;
    }
    EXPECT_EQ(Steps(), steps) << "every dialog cancelled";
    // The information window follows the focused row's newspaper.
    Frame->Actions().Get(QStringLiteral("actZInfo"))->trigger();
    Focus(Part(Lokalkombi, 1), fbNachlass);
    EXPECT_EQ(Main->ZDialogs().Info().Code(), Part(Lokalkombi, 1)->Basis->Code());

    // The ad dialog confirmed on a part: the booking made anew from it as one step.
    Main->Dialogs().Exec = [](QDialog&) { return int(QDialog::Accepted); };
    Focus(Top(StadtAnzeiger), fbNachlass);
    Action("actABuchung")->trigger();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), "Ausstattung ändern");
    // Without a focused row the booking's dialogs and the information wait for one.
    View().ClearBuchungen();
    // The bookings were cleared directly in the view, past the commands, so the frame must be told
    // before its rows and actions match the empty plan.
    Frame->UpdateData();
    for (const char* name : {"actABuchung", "actBBuchung", "actZInfo", "actKFind"})
        EXPECT_EQ(OpenedBy(*Main, *Frame, name), "(disabled)") << name;
    // In contrast to actABuchung, which shows the same window, this action is not tied to a
    // booking and still works on an empty table.
    EXPECT_EQ(OpenedBy(*Main, *Frame, "actAnzeige"), "TfrmAnzeigeNorm");
}

TEST_F(Kosten, TheMarksOfABookingAreClickedOnItsOwnRowOnly) {
    Book({Lokalkombi});
    const int before = Steps();
    // A part has no mark of its own to switch. The click must neither change the booking above it
    // nor leave an undo step.
    Click(Part(Lokalkombi, 0), fbFix);
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(Booking(Lokalkombi)->Fix, bfNicht);

    Click(Top(Lokalkombi), fbFix);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(UndoName(), "Buchung fixieren");
    EXPECT_EQ(Booking(Lokalkombi)->Fix, bfPlus);
    Focus(Top(Lokalkombi), fbSchutz);
    // Return on a mark's cell does the same as a mouse click, with its own step and caption.
    QTest::keyClick(Frame->trl, Qt::Key_Return);
    EXPECT_EQ(UndoName(), "Buchung schützen");
    EXPECT_EQ(Booking(Lokalkombi)->Schutz, bsGesetzt);
    // Two marks were set in two steps, so it takes two undos: the first takes back the protection,
    // the second the fixing.
    Main->Undo();
    Main->Undo();
    EXPECT_EQ(Booking(Lokalkombi)->Fix, bfNicht);
    EXPECT_EQ(Booking(Lokalkombi)->Schutz, bsNicht);
}

TEST_F(Kosten, AnEditKeepsItsStepOnlyWhenItChangedTheCell) {
    Book({Lokalkombi, StadtAnzeiger});
    const int before = Steps();
    // The caption is kept as well as the count. An equal count alone would not show that the step
    // on top is still the one from before the edit.
    const QString caption = UndoName();
    // A cell the row does not let edit opens no editor and takes no snapshot.
    const auto [mainView, gross] = Cell(Top(Lokalkombi), fbBrutto);
    Frame->trl->edit(gross);
    EXPECT_FALSE(Frame->trl->Editing());
    EXPECT_EQ(Steps(), before);

    // Left as it was: the snapshot goes again.
    const auto [view, nachlass] = Cell(Top(StadtAnzeiger), fbNachlass);
    Frame->trl->edit(nachlass);
    // The open editor is reached through the cell's index. If no line edit sits there the result
    // is null, and the ASSERT stops the test before keys are sent to it.
    auto* editor = qobject_cast<QLineEdit*>(Frame->trl->indexWidget(nachlass));
    ASSERT_NE(editor, nullptr);
    // The snapshot is taken when the editor opens, before anything is typed. Whether it stays is
    // decided on closing: here the count goes from before to before + 1 and back to before.
    EXPECT_EQ(Steps(), before + 1);
    QTest::keyClick(editor, Qt::Key_Return);
    // The value is committed and the editor closed when the event loop runs after the key press,
    // so the loop has to turn once before the outcome is looked at.
    QTest::qWait(1);
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(UndoName(), caption);
    // Confirming an untouched value must not count as entering it; otherwise opening a cell and
    // pressing Return would fix the discount.
    EXPECT_FALSE(Booking(StadtAnzeiger)->IsFixed(fbNachlass));

    // Changed: one step "Buchungen ändern", the value fixed and the head text following.
    const QString head = Header(fbName);
    Frame->trl->edit(Cell(Top(StadtAnzeiger), fbNachlass).second);
    // The index is looked up again and the earlier one not reused, because a QModelIndex is not
    // meant to be kept once the model has changed.
    editor = qobject_cast<QLineEdit*>(Frame->trl->indexWidget(Cell(Top(StadtAnzeiger), fbNachlass).second));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("10"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(UndoName(), "Buchungen ändern");
    EXPECT_TRUE(Booking(StadtAnzeiger)->IsFixed(fbNachlass));
    EXPECT_NE(Header(fbName), head);
    EXPECT_EQ(Header(fbName), Face().GetHeadStr());
    // One undo has to take back both effects of the edit: the fixing of the value and the new
    // total in the header.
    Main->Undo();
    EXPECT_FALSE(Booking(StadtAnzeiger)->IsFixed(fbNachlass));
    EXPECT_EQ(Header(fbName), head);
}

TEST_F(Kosten, FindingANewspaperBooksItFixedAsOneStep) {
    Book({StadtAnzeiger});
    const int before = Steps();
    // The request names a newspaper and not a row, so it can ask for one that is not in the table
    // yet. The tab then books it, focuses its row and selects it.
    SendFindEdition(View().GetBasis(Westerland));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(UndoName(), "Buchung hinzusetzen");
    ASSERT_NE(Top(Westerland), nullptr);
    EXPECT_EQ(Booking(Westerland)->Fix, bfPlus);
    EXPECT_EQ(TLS().FocusedRow(), Top(Westerland));
    // Compared as a whole list, so a selection left over from before would fail here even though
    // the new row is selected.
    EXPECT_EQ(TLS().GetSelected(false), std::vector<TFieldRow*>{Top(Westerland)});
    // A booked one is only focused.
    SendFindEdition(View().GetBasis(StadtAnzeiger));
    // Still one step more than at the start: a search that finds an existing booking moves the
    // focus and leaves the plan as it is.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(TLS().FocusedRow(), Top(StadtAnzeiger));
}

TEST_F(Kosten, NewAndDuplicatedBookings) {
    Book({Lokalkombi, StadtAnzeiger});
    // The focus starts on another row, so that finding it on the new booking afterwards proves
    // that the command moved it.
    Focus(Top(StadtAnzeiger), fbBrutto);
    Action("actNewBuchung")->trigger();
    EXPECT_EQ(UndoName(), "Neue Buchung");
    ASSERT_EQ(View().BuchungenCount(), 3);
    const auto* made = static_cast<TKRow*>(TLS().FocusedRow());
    ASSERT_NE(made, nullptr);
    // Positions count from 0. With two bookings before, index 2 is the last one, so a new booking
    // is appended and not put next to the focused row.
    EXPECT_EQ(made->Buchung, View().GetBuchung(2));
    EXPECT_EQ(made->Buchung->Haupt->Fix, bfPlus);
    EXPECT_EQ(made->Buchung->Haupt->Schutz, bsGesetzt);

    // Of the selection only the bookings count, not their parts; the focus stays.
    Frame->trl->expandAll();
    Focus(Part(Lokalkombi, 1), fbBrutto);
    // The key is stored and not the row pointer, since duplicating may rebuild the rows.
    const qint32 focused = TLS().FocusedRow()->Key();
    // Select without Clear adds this row to the selection, which keeps the focused part. Of the
    // two selected rows one is a booking, so the count grows from 3 to 4 and not to 5.
    Frame->trl->selectionModel()->select(TLS().RowToNode(Top(StadtAnzeiger)),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Action("actDuplicate")->trigger();
    EXPECT_EQ(View().BuchungenCount(), 4);
    EXPECT_EQ(View().GetBuchung(3)->Traeger, StadtAnzeiger);
    EXPECT_EQ(TLS().FocusedRow()->Key(), focused);
}

TEST_F(Kosten, CommandsFollowTheFocusedCellAndTheSelection) {
    Book({Lokalkombi, StadtAnzeiger});
    Focus(Top(StadtAnzeiger), fbNachlass);
    // The test refreshes the actions itself before reading their state and text. The same call is
    // repeated after each change of focus or selection below.
    Frame->Actions().Update();
    EXPECT_TRUE(Action("actExample")->isEnabled());
    EXPECT_EQ(Action("actExample")->text(), "Vorbild setzen");
    EXPECT_TRUE(Action("actFixValue")->isEnabled());
    EXPECT_EQ(Action("actFixValue")->text(), "Fixierung setzen");
    EXPECT_TRUE(Action("actABuchung")->isChecked());
    EXPECT_FALSE(Action("actPreis")->isEnabled()); // booked by hand
    // The command is a toggle whose caption names what the next trigger will do, so after setting
    // the fixing it offers to lift it.
    Action("actFixValue")->trigger();
    EXPECT_EQ(UndoName(), "Fixierung setzen");
    Frame->Actions().Update();
    EXPECT_EQ(Action("actFixValue")->text(), "Fixierung aufheben");

    // With more than one row selected the command acts on the selection, and its caption says so.
    Frame->trl->selectAll();
    Frame->Actions().Update();
    EXPECT_EQ(Action("actExample")->text(), "Vorbild für Markierung setzen");
    // The booking with parts has no gross of its own.
    Focus(Top(Lokalkombi), fbBrutto);
    Frame->Actions().Update();
    EXPECT_FALSE(Action("actFixValue")->isEnabled());
    EXPECT_FALSE(Action("actExample")->isEnabled());
    // Without a focused row.
    View().ClearBuchungen();
    Frame->UpdateData();
    Frame->Actions().Update();
    // These need a booking to work on, so an empty table switches them off, while copying stays
    // available.
    for (const char* name : {"actExcel", "actDelBuchung", "actMarkAll", "actDuplicate", "actFullExpand"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("actCopy")->isEnabled());
}

TEST_F(Kosten, TheBookingsExportIsWrittenAsTheSpreadsheetProgramsReadIt) {
    Book({Lokalkombi, StadtAnzeiger});
    // The text holds letters outside ASCII on purpose. They have different bytes in ANSI and
    // UTF-8, so the comparison below shows which encoding was written.
    Top(StadtAnzeiger)->SetValue(Field(fbHinweis), QStringLiteral("Größe prüfen"));
    const QString file = Path(QStringLiteral("kosten.csv"));
    Frame->ExportBuchungen(file);
    // Opened without the text flag, so line ends arrive as they are in the file and the \r\n
    // checks see the real bytes.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // These three bytes are the UTF-8 byte order mark, which must not appear in an ANSI file.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // One heading, the combination, its two parts and the single edition make 5 lines, and the
    // last one is ended too.
    EXPECT_EQ(bytes.count("\r\n"), 5);
    EXPECT_TRUE(bytes.contains(StringToAnsi(QStringLiteral("Größe prüfen"))));
    EXPECT_EQ(AnsiToString(bytes).split(QStringLiteral("\r\n")).first(), Face().GetExport().first());
    // A file that cannot be written says why.
    const QString error = ErrorOf([&] { Frame->ExportBuchungen(Path(QStringLiteral("fehlt/kosten.csv"))); });
    EXPECT_TRUE(error.contains(QStringLiteral("kosten.csv"))) << error.toStdString();
}

// ---- as a planner works ------------------------------------------------------------------------

TEST_F(Kosten, APlannerBooksFixesDiscountsExportsUndoesSavesAndReopens) {
    // Two districts booked in the selection tab, and the optimiser's newspapers for them.
    auto* auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
    // The kind of area decides which rows the area list holds, so it is set before rows are picked
    // by position.
    auswahl->SetGebietsArt(gaKreis);
    // GClick gets the row and the booking field directly, as a click into that cell would pass
    // them.
    for (int i : {0, 1})
        auswahl->GClick(auswahl->GFace()->Rows().at(std::size_t(i)).get(),
                        auswahl->GFace()->Fields.GetField(gvBelegung));
    Plan().Optimize();
    ::Idle();
    Main->SetActiveTab(tiKosten);
    QCoreApplication::processEvents();
    // An ASSERT, because rows 0 and 1 are accessed by index below and how many the optimiser books
    // is not fixed here.
    ASSERT_GE(Face().Rows().size(), 2u);
    // A lambda and not a value, so each use reads the current total after the edit, the undo and
    // the reload.
    const auto total = [this] { return View().GetKosten(kaGesamt); };
    // Takes what follows the first line break of the header, which is the formatted amount without
    // the caption.
    const auto headTotal = [this] { return Header(fbName).section(QStringLiteral("\r\n"), 1); };
    EXPECT_EQ(headTotal(), FormatFloat(QStringLiteral("#,##0.00 €"), total()));

    // The first booking fixed, the second's discount typed in.
    Click(Face().Rows()[0].get(), fbFix);
    EXPECT_EQ(KRowBooking(Face().Rows()[0].get())->Fix, bfPlus);
    TFieldRow* second = Face().Rows()[1].get();
    const double before = total();
    const QModelIndex rabatt = Cell(second, fbRabatt).second;
    Frame->trl->edit(rabatt);
    auto* editor = qobject_cast<QLineEdit*>(Frame->trl->indexWidget(rabatt));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("25"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    // Fetched again after the edit, since the commit may have rebuilt the rows and left the old
    // pointer behind.
    second = Face().Rows()[1].get();
    EXPECT_EQ(second->GetValue(Field(fbRabatt), vfRaw).toDouble(), 25.0);
    EXPECT_LT(total(), before);
    EXPECT_EQ(headTotal(), FormatFloat(QStringLiteral("#,##0.00 €"), total()));

    // Both exports: the sheet (no program opens it: the box names the file) sums to the head
    // text's total; the bookings export has a line a booking and a part.
    Boxes.clear();
    {
        TOpenerStandIn noProgram(3);
        Action("actExcel")->trigger();
        noProgram.Wait();
    }
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Main->PanelText(paMessage).trimmed(), "");
    const QString text = Boxes[0].Text;
    const qsizetype at = text.indexOf(QStringLiteral("gespeichert in \""));
    ASSERT_GE(at, 0) << text.toStdString();
    // The searched text is 16 characters long including its quotation mark, so the path starts at
    // + 16. The last two characters of the message, the closing quotation mark and the one after
    // it, are cut off.
    const QString sheetFile = text.mid(at + 16).chopped(2);
    const TXlsxBook book = ReadXlsx(sheetFile);
    QString sum;
    // Looks for the heading in row 1 and turns its address into the cell below: a heading in K1
    // gives K2, where the sheet has the sum. If the heading is missing, sum stays empty and the
    // next ASSERT fails.
    for (const auto& [address, c] : book.Cells)
        if (c.Value == QStringLiteral("Gesamt [€]") && address.endsWith(u'1'))
            sum = address.chopped(1) + u'2';
    ASSERT_TRUE(book.Cells.count(sum)) << sum.toStdString();
    // Half a cent of tolerance, since the sheet's value goes through text and back.
    EXPECT_NEAR(book.Cells.at(sum).Value.toDouble(), total(), 0.005);
    // Deletes the whole folder with the sheet in it, which presumes that the export has a folder
    // of its own for it.
    QDir(QFileInfo(sheetFile).path()).removeRecursively();
    const QString csv = Path(QStringLiteral("kosten.csv"));
    Frame->ExportBuchungen(csv);
    EXPECT_EQ(QFile(csv).size() > 0, true);
    // One line for each row, parts included, plus the heading.
    EXPECT_EQ(Face().GetExport().size(), qsizetype(Face().AllRows().size()) + 1);

    // Undone, the discount is gone and the head text follows; saved and opened again, the table is
    // as it was.
    Main->Undo();
    EXPECT_EQ(total(), before);
    EXPECT_EQ(headTotal(), FormatFloat(QStringLiteral("#,##0.00 €"), before));
    EXPECT_EQ(KRowBooking(Face().Rows()[0].get())->Fix, bfPlus);
    const QString file = Path(QStringLiteral("plan.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    // Rows are remembered as displayed text, name and total, because the row objects do not
    // outlast the change of plan. Comparing the lists also checks the order.
    std::vector<QString> rows;
    for (const TFieldRow* r : Face().AllRows())
        rows.push_back(r->GetValue(Field(fbName), vfCooked1).toString() + u'|' +
                       r->GetValue(Field(fbGesamt), vfCooked1).toString());
    // The table is emptied first, so the rows compared afterwards can come only from the file.
    Main->PlanNew(true);
    EXPECT_TRUE(Face().Rows().empty());
    Main->LoadPlan(file, false);
    std::vector<QString> again;
    for (const TFieldRow* r : Face().AllRows())
        again.push_back(r->GetValue(Field(fbName), vfCooked1).toString() + u'|' +
                        r->GetValue(Field(fbGesamt), vfCooked1).toString());
    EXPECT_EQ(again, rows);
    EXPECT_EQ(headTotal(), FormatFloat(QStringLiteral("#,##0.00 €"), before));
}

TEST_F(Kosten, TheMouseShowsWhatACellTakesAndExplainsMarkedFigures) {
    Book({Lokalkombi, StadtAnzeiger});
    struct Case {
        // A null row stands for the mouse being over no row at all; the field is then passed as
        // null too.
        TFieldRow* Row;
        qint32 Field;
        Qt::CursorShape Cursor;
    };
    // The two columns behave in opposite ways: the mark belongs to the booking, so the hand shows
    // on the combination, while the gross price belongs to the parts, so it shows there.
    for (const Case& c :
         {Case{Top(Lokalkombi), fbFix, Qt::PointingHandCursor}, Case{Part(Lokalkombi, 0), fbFix, Qt::ArrowCursor},
          Case{Part(Lokalkombi, 0), fbBrutto, Qt::PointingHandCursor}, Case{Top(Lokalkombi), fbBrutto, Qt::ArrowCursor},
          Case{nullptr, 0, Qt::ArrowCursor}}) {
        SCOPED_TRACE(c.Field);
        // The signal is emitted by hand, so the result does not depend on where a real pointer is
        // during an offscreen run.
        Q_EMIT TLS().MouseMoved(c.Row, c.Row ? Field(c.Field) : nullptr);
        EXPECT_EQ(Frame->trl->viewport()->cursor().shape(), c.Cursor);
    }
    // Over the gross price the booking's hints, as the column "Hinweis" has them.
    const TTeilBuchung& single = *Top(StadtAnzeiger)->Buchung;
    // Without hints, the comparison below would hold between two empty texts and prove nothing.
    ASSERT_FALSE(single.GetHinweis(false).isEmpty());
    Q_EMIT TLS().MouseMoved(Top(StadtAnzeiger), Field(fbBrutto));
    EXPECT_EQ(Main->PanelText(paMessage).trimmed(), single.GetHinweis(false).trimmed());
    Q_EMIT TLS().MouseMoved(nullptr, nullptr);
    EXPECT_EQ(Main->PanelText(paMessage).trimmed(), "");
}

TEST_F(Kosten, ATargetGroupShownInAnMAColumnIsInUse) {
    auto column = std::make_unique<TMAField>();
    // The field gets its ID from the same list it is added to, which keeps it distinct from the
    // existing columns. Add then takes over ownership.
    column->ID = Face().Fields.NewFieldID();
    column->GId = 4711;
    Face().Fields.Add(std::move(column));
    // Nothing is booked and the tab is not shown: having the column among the face's fields is
    // enough. The neighbouring number checks that the answer is not simply yes.
    EXPECT_TRUE(AskMAGroupUsed(4711));
    EXPECT_FALSE(AskMAGroupUsed(4712));
}
