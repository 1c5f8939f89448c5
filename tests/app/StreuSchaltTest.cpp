// tests/app/StreuSchaltTest.cpp
// The distribution and insertion plan tabs in the main window, offscreen, on the small demo set:
// days set by click and key, dates deleted and edited, and a planner's round from booking to
// reopening.
#include "AppFixture.h"
#include "BuchungTabWindows.h"
#include "TestSupport.h"
#include "booking/unBuchung.h"
#include "streu/unStreuFace.h"
#include "files/unBlockStream.h"
#include "gui/unDateEdit.h"
#include "schalt/unSchaltFace.h"
#include "main/foMain.h"
#include "main/unStates.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "tabs/schalt/frSchalt.h"
#include "tabs/streu/frStreu.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cmath>

namespace {

// Shared ground for the tests below: the small demo set is open and both tabs are at hand. A test
// usually calls Book() first, picks a day with Tag(), finds its column with WeekOf() and sets it
// with ClickDay(). The checks then go through Plan(), the rows of the two faces and
// Main->States().
class StreuSchalt : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        QCoreApplication::processEvents();
        // The casts are unchecked, so each tab index must go with its frame class. The frames are
        // fetched once and used on even after a test loads another plan.
        Streu = static_cast<TfraStreu*>(Main->Frame(tiStreu));
        Schalt = static_cast<TfraSchalt*>(Main->Frame(tiSchalt));
    }

    // Asks the main window afresh on each call, so that it also serves after LoadPlan.
    TPlan& Plan() const { return *Main->Plan(); }
    // A newspaper with a price booked, all its dates taken away; the distribution tab in front.
    TBuchung& Book() {
        // One priced newspaper is enough, hence the break. The plan may hold other bookings by
        // then, which is why the next loop sets the frequency of every booking to 0, not just of
        // the one made here.
        TZView& z = Plan().ZView();
        for (const auto& b : z.Basen)
            if (b->Preis() > 0) {
                z.SetBelegung(*b, true, true);
                break;
            }
        for (int i = 0; i < z.BuchungenCount(); ++i)
            z.SetFrequenz(*z.GetBuchung(i), 0);
        // The preparation itself must not count as a change: a test that later finds Changed set
        // knows that its own action did it.
        Main->States().Changed = false;
        Main->SetActiveTab(tiStreu);
        QCoreApplication::processEvents();
        // The booking at index 0, whichever that is; there must be at least one. After an edit the
        // tests fetch GetBuchung(0) again rather than rely on this reference.
        return *z.GetBuchung(0);
    }
    TStreuRow* Row(const TBuchung& b) const { return Streu->Face()->GetRow(&b); }
    // The first day in the planning period the booking may appear on, n such days on.
    qint32 Tag(const TBuchung& b, int n = 0) const {
        const TZSetup& s = *Plan().ZView().Setup;
        // Von and Bis carry fractions of a day, while dates are whole day numbers, so both ends
        // are rounded down.
        const TETermine e = b.GetETermine(qint32(std::floor(s.Von)), qint32(std::floor(s.Bis)));
        // n is counted down only on days that qualify, as && stops before it on the others. With n
        // = 2 the first such day leaves 1, the second 0, and the third is returned.
        for (qint32 d = e.Von; d <= e.Bis; ++d)
            if (IsETermin(e, d) && n-- == 0)
                return d;
        // Fewer than n + 1 such days in the period: 0, which stands for no date.
        return 0;
    }
    // The field ID of the week column that holds day d, counted in blocks of seven days from the
    // start of the period: days 0 to 6 give fbWocheFirst, day 16 gives fbWocheFirst + 2. d must
    // not lie before the period, since the division would put the six days before it into the
    // first week too.
    qint32 WeekOf(qint32 d) const { return fbWocheFirst + (d - qint32(std::floor(Plan().ZView().Setup->Von))) / 7; }
    // Clicks the day's box in the booking's row.
    void ClickDay(const TBuchung& b, qint32 d) {
        TTLSource& tls = *Streu->TLS();
        const int column = tls.GetColumnByID(WeekOf(d));
        const QModelIndex index = tls.RowToNode(Row(b)).siblingAtColumn(column);
        // Being fatal inside a helper, this ends only ClickDay; the calling test runs on and fails
        // at its own checks.
        ASSERT_TRUE(index.isValid());
        // Scrolled into view first, because visualRect gives viewport coordinates and the click
        // has to land inside the viewport.
        tls.Trl().scrollTo(index);
        const QRect cell = tls.Trl().visualRect(index);
        const QRect box = DayBox(cell, WeekdayOf(d));
        // Three pixels in from the box's left edge and halfway down the cell, so the point lies in
        // the box of this weekday and not in a neighbour's.
        QTest::mouseClick(tls.Trl().viewport(), Qt::LeftButton, {}, QPoint(box.left() + 3, cell.center().y()));
    }
    // The tests compare this before and after an action; the number by itself means nothing to
    // them.
    int Steps() const { return Main->States().Cur(); }

    TfraStreu* Streu = nullptr;
    TfraSchalt* Schalt = nullptr;
};

// Two clicks on the same day set its date and take it away again. The plan counts as changed, yet
// the undo position stays where it was.
TEST_F(StreuSchalt, AClickOnADayTogglesItsDateWithoutAnUndoStep) {
    TBuchung& b = Book();
    const qint32 tag = Tag(b, 2);
    const int steps = Steps();
    ClickDay(b, tag);
    EXPECT_TRUE(Plan().ZView().GetBuchung(0)->GetTermin(tag));
    // One day of the week's seven is set, so six dashes remain. Booking and row are looked up anew
    // after the click.
    EXPECT_EQ(Row(*Plan().ZView().GetBuchung(0))->GetValue(WeekOf(tag), vfCooked3).toString().count(u'-'), 6);
    EXPECT_TRUE(Main->States().Changed) << "closing asks to save";
    ClickDay(*Plan().ZView().GetBuchung(0), tag);
    EXPECT_FALSE(Plan().ZView().GetBuchung(0)->GetTermin(tag));
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StreuSchalt, NewSettingsRebuildTheWeekColumnsAtOnce) {
    Book();
    TZView& z = Plan().ZView();
    TZSetup setup;
    // The settings in force are copied and only the copy is altered; SetSetup then hands over old
    // and new together.
    setup.Assign(*z.Setup);
    // The last day belongs to the period, hence the - 1: 70 days make ten weeks, and a 71st would
    // begin an eleventh.
    setup.SetTime(z.Setup->Von, z.Setup->Von + 7 * 10 - 1);
    z.SetSetup(setup);
    QCoreApplication::processEvents();
    int weeks = 0;
    // Week columns are told by their field ID. Columns without a field give null and are passed
    // over.
    for (int c = 0; c < Streu->TLS()->Model().columnCount(); ++c)
        if (const TField* f = Streu->TLS()->ColumnToField(c); f && f->ID >= fbWocheFirst && f->ID <= fbWocheLast)
            ++weeks;
    EXPECT_EQ(weeks, 10);
}

TEST_F(StreuSchalt, DigitKeysToggleTheDaysOfTheFocusedWeek) {
    TBuchung& b = Book();
    const qint32 tag = Tag(b);
    TTLSource& tls = *Streu->TLS();
    tls.Trl().setFocus();
    // The digit keys act on the current cell, so this must be the cell of the week that holds tag.
    tls.Trl().setCurrentIndex(tls.RowToNode(Row(b)).siblingAtColumn(tls.GetColumnByID(WeekOf(tag))));
    // Weekdays run from 1 for Monday to 7 for Sunday: for a Wednesday (3) this goes back two days.
    const qint32 monday = tag - WeekdayOf(tag) + 1;
    struct Case {
        Qt::Key key;
        qint32 day;
    };
    // Qt's digit keys have consecutive codes, so Key_0 plus the weekday is the key of that day. 8
    // and 0 name no weekday; their day of 0 says that nothing may change.
    for (const Case& c : {Case{Qt::Key(Qt::Key_0 + WeekdayOf(tag)), tag}, Case{Qt::Key_8, 0}, Case{Qt::Key_0, 0}}) {
        SCOPED_TRACE(c.key);
        // The dates are copied out before the key is pressed, since the list they come from may
        // change with it.
        std::vector<qint32> before;
        for (const auto& t : Plan().ZView().GetBuchung(0)->Termine)
            before.push_back(t->Erscheinung);
        QTest::keyClick(&tls.Trl(), c.key);
        const TBuchung& now = *Plan().ZView().GetBuchung(0);
        if (c.day) {
            EXPECT_TRUE(now.GetTermin(c.day));
        } else {
            EXPECT_EQ(now.Termine.size(), before.size());
        }
    }
    // "7" is Sunday of the week, whether the newspaper appears then or not.
    QTest::keyClick(&tls.Trl(), Qt::Key_7);
    const TBuchung& now = *Plan().ZView().GetBuchung(0);
    // Checks both directions: a newspaper with a Sunday edition gets the date, one without stays
    // without. This relies on tag being another weekday, as the key would otherwise take away the
    // date set above.
    EXPECT_EQ(bool(now.GetTermin(monday + 6)), now.Tage.Contains(TTag(7)));
}

TEST_F(StreuSchalt, DatesDeletedTogetherAreOneStep) {
    TBuchung& b = Book();
    Plan().ZView().SetFrequenz(b, 4);
    Main->SetActiveTab(tiSchalt);
    QCoreApplication::processEvents();
    TTLSource& tls = *Schalt->TLS();
    // Fatal, because the first three rows are accessed by index below.
    ASSERT_EQ(Schalt->Face()->Rows().size(), 4u);
    tls.Trl().setFocus();
    const std::vector<TFieldRow*> rows = tls.GetRows();
    // The current row comes first, since setting it replaces the selection; the loop then adds to
    // the selection, so that three of the four rows end up selected.
    tls.Trl().setCurrentIndex(tls.RowToNode(rows[0]));
    for (int i = 0; i < 3; ++i)
        tls.Trl().selectionModel()->select(tls.RowToNode(rows[std::size_t(i)]),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const int steps = Steps();
    // Brings the actions into line with the new selection; trigger() does nothing on a disabled
    // action.
    Schalt->Actions().Update();
    Schalt->Actions().Get(QStringLiteral("actDelTermin"))->trigger();
    // Three dates are gone but only one step was added, so a single undo covers them all.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Termine löschen"));
    EXPECT_EQ(Plan().ZView().GetBuchung(0)->Termine.size(), 1u);
    EXPECT_EQ(Schalt->Face()->Rows().size(), 1u);
}

TEST_F(StreuSchalt, DatesAreEditedInTheirOwnEditorsWithoutAnUndoStep) {
    struct Case {
        qint32 fid;
        TEditorKind kind;
    };
    for (const Case& c : {Case{ftErscheinung, ekDate}, Case{ftAnlieferung, ekDate}, Case{ftAbschluss, ekDateTime},
                          Case{fbZahlung, ekText}}) {
        SCOPED_TRACE(c.fid);
        TField f;
        // EditorOf is static and is given a bare field with nothing but its ID set, so the choice
        // of editor can be checked without a plan or a row.
        f.ID = c.fid;
        EXPECT_EQ(TfraSchalt::EditorOf(&f), c.kind);
    }
    TBuchung& b = Book();
    Plan().ZView().SetFrequenz(b, 1);
    Main->SetActiveTab(tiSchalt);
    QCoreApplication::processEvents();
    // Cleared again, as setting the frequency came after the reset in Book().
    Main->States().Changed = false;
    const int steps = Steps();
    auto* row = static_cast<TSchaltRow*>(Schalt->Face()->AllRows().at(0));
    const qint32 frist = row->Termin->Erscheinung - 9;
    row->SetValue(Schalt->Face()->Fields.GetField(ftAbschluss), frist);
    QCoreApplication::processEvents();
    // Deadlines may carry a time of day; the cast cuts it off, so whole days are compared.
    EXPECT_EQ(qint32(Plan().ZView().GetBuchung(0)->Termine[0]->GetInternalValue(ftAbschluss).toDouble()), frist);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Main->States().Changed);
    // "Fixierung setzen" never on the appearance day.
    TTLSource& tls = *Schalt->TLS();
    // Fetched again: the edit may have rebuilt the rows, and the old pointer must not be used
    // after that.
    row = static_cast<TSchaltRow*>(Schalt->Face()->AllRows().at(0));
    tls.Trl().setCurrentIndex(tls.RowToNode(row).siblingAtColumn(tls.GetColumnByID(ftErscheinung)));
    Schalt->Actions().Update();
    EXPECT_FALSE(Schalt->Actions().Get(QStringLiteral("actFixValue"))->isEnabled());
    // The same action on the deadline's column: the value entered above fixed it, so the action is
    // enabled and now offers to lift the fixing.
    tls.Trl().setCurrentIndex(tls.RowToNode(row).siblingAtColumn(tls.GetColumnByID(ftAbschluss)));
    Schalt->Actions().Update();
    EXPECT_TRUE(Schalt->Actions().Get(QStringLiteral("actFixValue"))->isEnabled());
    EXPECT_EQ(Schalt->Actions().Get(QStringLiteral("actFixValue"))->text(), QStringLiteral("Fixierung aufheben"));

    // In the list's own editor: a date left as it was stays unfixed; a day later is taken, fixed.
    for (const int days : {0, 1}) {
        SCOPED_TRACE(days);
        row = static_cast<TSchaltRow*>(Schalt->Face()->AllRows().at(0));
        // Read before each edit, so that the expected value is this plus 0 in the first round and
        // plus 1 in the second.
        const qint32 anlieferung = qint32(row->GetValue(ftAnlieferung, vfRaw).toDouble());
        const QModelIndex cell = tls.RowToNode(row).siblingAtColumn(tls.GetColumnByID(ftAnlieferung));
        tls.Trl().scrollTo(cell);
        tls.Trl().edit(cell);
        // The open editor is the widget the list holds for this cell; the cast gives null if none
        // opened or if it is of another kind.
        auto* editor = qobject_cast<TDateEdit*>(tls.Trl().indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->SetDate(editor->Date().addDays(days));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(1); // the editor goes
        const TTermin& t = *Plan().ZView().GetBuchung(0)->Termine[0];
        EXPECT_EQ(t.IsFixed(ftAnlieferung), days != 0);
        EXPECT_EQ(qint32(t.GetInternalValue(ftAnlieferung).toDouble()), anlieferung + days);
    }
}

TEST_F(StreuSchalt, APlannersRoundFromDaysToDeadlinesSurvivesSavingAndOpening) {
    // A district booked, its newspapers with them, every date taken away.
    TGView& areas = Plan().GView();
    areas.Art = gaKreis;
    for (const auto& g : areas.Basen)
        if (g->Art() == gaKreis) {
            // The first district only; its newspapers come with it, so the plan has several
            // bookings when Book() runs.
            areas.SetBelegung(*g, true);
            break;
        }
    TBuchung& b = Book();
    // Three Mondays, or the first weekday the newspaper appears on in three weeks.
    std::vector<qint32> tage;
    const qint32 von = qint32(std::floor(Plan().ZView().Setup->Von));
    for (int week = 1; week <= 3; ++week) {
        // Starts one, two and three weeks after the period's first day and moves on to a weekday
        // the newspaper has. With a period from Monday and a newspaper that appears only on
        // Wednesdays, the first date is von + 9. The move is at most six days, so each date falls
        // into a different week.
        qint32 d = von + 7 * week;
        while (!b.Tage.Contains(TTag(WeekdayOf(d))))
            ++d;
        tage.push_back(d);
        ClickDay(*Plan().ZView().GetBuchung(0), d);
    }
    // The ID is kept because pointers into the plan do not outlast LoadPlan.
    const qint32 id = Plan().ZView().GetBuchung(0)->ID;
    ASSERT_EQ(Plan().ZView().GetBuchung(0)->Termine.size(), 3u);

    // In the insertion plan: a row per day; one order deadline moved.
    Main->SetActiveTab(tiSchalt);
    QCoreApplication::processEvents();
    std::vector<qint32> shown;
    // Rows of other bookings are left out by ID. Comparing whole vectors also checks that the rows
    // come in date order.
    for (TFieldRow* r : Schalt->Face()->AllRows())
        if (static_cast<TSchaltRow*>(r)->Buchung->ID == id)
            shown.push_back(r->GetValue(ftErscheinung, vfRaw).toInt());
    EXPECT_EQ(shown, tage);
    auto* row = static_cast<TSchaltRow*>(Schalt->Face()->AllRows().at(1));
    const qint32 frist = row->Termin->Erscheinung - 8;
    // The row's key finds the same date again after loading, when the row itself has been
    // replaced.
    const qint32 key = row->Key();
    row->SetValue(Schalt->Face()->Fields.GetField(ftAbschluss), frist);

    const QString file = Path(QStringLiteral("runde.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    ASSERT_TRUE(Main->LoadPlan(file, false));
    QCoreApplication::processEvents();
    const TBuchung* again = nullptr;
    for (int i = 0; i < Plan().ZView().BuchungenCount(); ++i)
        if (Plan().ZView().GetBuchung(i)->ID == id)
            again = Plan().ZView().GetBuchung(i);
    ASSERT_TRUE(again);
    std::vector<qint32> reopened;
    for (const auto& t : again->Termine)
        reopened.push_back(t->Erscheinung);
    EXPECT_EQ(reopened, tage);
    const TFieldRow* moved = Schalt->Face()->KeyToRow(key);
    ASSERT_TRUE(moved);
    EXPECT_EQ(qint32(moved->GetValue(ftAbschluss, vfRaw).toDouble()), frist);
    Main->SetActiveTab(tiStreu);
    QCoreApplication::processEvents();
    // The week column is filled again from the loaded dates: one day set, six dashes.
    EXPECT_EQ(Streu->Face()->GetRow(again)->GetValue(WeekOf(tage[0]), vfCooked3).toString().count(u'-'), 6);
    // Neither loading nor switching tabs may mark the plan as changed, or closing would ask to
    // save without cause.
    EXPECT_FALSE(Main->States().Changed);
}

TEST_F(StreuSchalt, TheStatusBarBelongsToTheShownTab) {
    TBuchung& b = Book();
    const qint32 tag = Tag(b, 1);
    // Over a day box: its date; once the mouse has left the tab, nothing.
    TTLSource& tls = *Streu->TLS();
    const QModelIndex cell = tls.RowToNode(Row(b)).siblingAtColumn(tls.GetColumnByID(WeekOf(tag)));
    tls.Trl().scrollTo(cell);
    const QRect box = DayBox(tls.Trl().visualRect(cell), WeekdayOf(tag));
    QTest::mouseMove(tls.Trl().viewport(), QPoint(box.left() + 3, box.center().y()));
    EXPECT_EQ(Main->PanelText(paMessage).trimmed(), DecodeDate(tag).toString(QStringLiteral("dd.MM.yyyy")));
    // The event is sent straight to the frame, so the test does not depend on the real mouse
    // pointer.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Streu, &leave);
    EXPECT_EQ(Main->PanelText(paMessage).trimmed(), QString());

    // A change the tabs behind follow leaves the shown tab's position alone.
    Plan().ZView().SetFrequenz(*Plan().ZView().GetBuchung(0), 3);
    Main->SetActiveTab(tiSchalt);
    QCoreApplication::processEvents();
    TTLSource& dates = *Schalt->TLS();
    // Index 1 of three rows, which the panel shows counted from one: "2/3".
    dates.SetFocusedRow(dates.GetRows().at(1));
    Schalt->ShowStatus();
    const QString position = Main->PanelText(paPos).trimmed();
    EXPECT_EQ(position, QStringLiteral("2/3"));
    // The ninth possible day, to add a fourth date to the three the frequency gave.
    Plan().ZView().SetTermin(*Plan().ZView().GetBuchung(0), Tag(*Plan().ZView().GetBuchung(0), 8), true);
    QCoreApplication::processEvents();
    // Compared with the list's own position, not with a fixed text: the new date may be sorted in
    // before the focused row and move it down.
    EXPECT_EQ(Main->PanelText(paPos).trimmed(), dates.RowPosition());
    EXPECT_EQ(dates.GetRows().size(), 4u);
}

TEST_F(StreuSchalt, BothTabsShowTheCostHeadFixABookingInColumnTenAndOpenTheirWindows) {
    Plan().ZView().SetFrequenz(Book(), 2);
    using TWindows = std::vector<std::pair<const char*, const char*>>;
    // Both tabs go through the same steps by way of their common base class; only the windows
    // their actions open differ.
    struct Case {
        TTabIndex tab;
        TfraBuchungTab* frame;
        const TBuchungFace* face;
        TWindows windows;
    };
    for (const Case& c :
         {Case{tiStreu, Streu, Streu->Face(),
               TWindows{{"actABuchung", "TfrmAnzeigeNorm"},
                        {"actBBuchung", "TfrmBeilage"},
                        {"actZSetup", "TfrmZSetup"},
                        {"actZInfo", "TfrmZInfo"}}},
          Case{tiSchalt, Schalt, Schalt->Face(), TWindows{{"actZSetup", "TfrmZSetup"}, {"actZInfo", "TfrmZInfo"}}}}) {
        SCOPED_TRACE(c.tab);
        Main->SetActiveTab(c.tab);
        QCoreApplication::processEvents();
        TTLSource& tls = *c.frame->TLS();
        EXPECT_EQ(tls.Model().headerData(tls.GetColumnByID(fbName), Qt::Horizontal).toString(), c.face->GetHeadStr());
        EXPECT_TRUE(c.face->GetHeadStr().startsWith(QStringLiteral("Agentur-Netto nach Skonto\r\n")));

        const QModelIndex fix = tls.RowToNode(tls.GetRows().at(0)).siblingAtColumn(tls.GetColumnByID(fbFix));
        // Fixed columns are drawn by the frozen view, the others by the list itself. The click
        // must go to the view that shows the cell, with the rectangle taken from that same view.
        QTreeView* view = fix.column() < c.frame->trl->FixedCount() ? &c.frame->trl->FrozenView() : c.frame->trl;
        c.frame->trl->setCurrentIndex(fix);
        for (const auto& [action, window] : c.windows)
            EXPECT_EQ(OpenedBy(*Main, *c.frame, action), window) << action;

        // Fixed by its frequency: the click takes the mark away.
        const int steps = Steps();
        ASSERT_EQ(Plan().ZView().GetBuchung(0)->Fix, bfPlus);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(fix).center());
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Buchung fixieren"));
        EXPECT_EQ(Plan().ZView().GetBuchung(0)->Fix, bfNicht);
        // Besides checking the undo, this restores bfPlus, from which the round for the second tab
        // starts.
        Main->Undo();
        EXPECT_EQ(Plan().ZView().GetBuchung(0)->Fix, bfPlus);
    }
}

} // namespace
