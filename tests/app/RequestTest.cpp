// tests/app/RequestTest.cpp
// The main window's request handler over every code: what it passes to which tab, depending on
// the tab in front, and what it answers.
#include "AppFixture.h"
#include "RefDataBuilder.h"
#include "base/unMainRequest.h"
#include "gui/unBusy.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>

namespace {

class Requests : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // The qualifier is needed: inside this class plain Requests names the class itself, not
        // the inherited flag. It is set before a test calls Open.
        MainTest::Requests = true;
        // The log and the answers print objects by these names, so a call with AreaObj reads
        // GFind(area,0,1) and not as an address.
        TReqFrame::SetName(&AreaObj, QStringLiteral("area"));
        TReqFrame::SetName(&ZObj, QStringLiteral("zeitung"));
        TReqFrame::SetName(&OtherMap, QStringLiteral("other map"));
    }

    TReqFrame& Frame(TTabIndex t) const { return static_cast<TReqFrame&>(*Rec[std::size_t(t)]); }

    // What the handler did: the calls of the frames, then the answer ("" for none, objects by
    // their names).
    QStringList Run(TTabIndex tab, quint8 code, const QVariant& arg) {
        // The tab comes to the front before the log is cleared, so calls caused by the change of
        // tab do not count as the handler's work.
        Main->SetActiveTab(tab);
        Log.clear();
        const QVariant answer = MainRequest(code, arg);
        QStringList done = Log;
        // An invalid QVariant means that the handler gave no answer. The list then holds just the
        // logged calls and no "= " entry, which keeps "no answer" apart from an answer that is an
        // empty text.
        if (!answer.isValid())
            return done;
        // The object types are tried first and toString comes last, as an object in the variant
        // has no useful text. A plain value falls through to the end: true becomes "= true", the
        // number 2 becomes "= 2".
        if (const auto* row = ArgObject<TFieldRow>(answer))
            done << QStringLiteral("= ") + TReqFrame::Name(row);
        else if (const auto* rows = ArgObject<const std::vector<TFieldRow*>>(answer))
            done << QStringLiteral("= ") + TReqFrame::Name(rows);
        else if (ArgObject<TMAView>(answer) == &Main->Plan()->MAView())
            done << QStringLiteral("= MA view");
        else
            done << QStringLiteral("= ") + answer.toString();
        return done;
    }

    // These chars only lend their addresses. Each needs its own, so that the log can tell an area
    // from a newspaper.
    char AreaObj = 0;
    char ZObj = 0;
    char OtherMap = 0;
    // The pointer must not be dereferenced, since there is no TGBasis behind it. It may go only to
    // code that passes it on or compares it; a test that needs the state of an area takes a real
    // one from a TGView.
    TGBasis* const Area = reinterpret_cast<TGBasis*>(&AreaObj);
    TZBasis* const Zeitung = reinterpret_cast<TZBasis*>(&ZObj);
};

// Runs one table over codes and front tabs. Each row gives the exact list that Run must return, so
// a call too many fails as well as a missing one.
TEST_F(Requests, EveryCodeReachesItsTabAndAnswers) {
    Open();
    TBelParam param{{Area}, false};
    const QVariant area = ObjectArg(Area);
    const QVariant zeitung = ObjectArg(Zeitung);
    struct Case {
        const char* name;
        TTabIndex tab;
        quint8 code;
        QVariant arg;
        QStringList done;
    };
    // The tab in front can change both the receiver and the flags: rqFindBookArea gives
    // GFind(area,1,0) on the locations tab, but from the cost plan it goes to the selection as
    // GFind(area,1,1). An empty list means neither call nor answer, as for an area sent with
    // rqFindEdition, where the type of the argument decides.
    const std::vector<Case> cases{
        {"find area on the selection", tiAuswahl, rqFindArea, area, {"Auswahl:GFind(area,0,1)"}},
        {"find area on the locations", tiOrte, rqFindArea, area, {"Standorte:GFind(area,0,1)"}},
        {"find area elsewhere", tiKosten, rqFindArea, area, {}},
        {"find and book on the locations", tiOrte, rqFindBookArea, area, {"Standorte:GFind(area,1,0)"}},
        {"find and book elsewhere", tiKosten, rqFindBookArea, area, {"Auswahl:GFind(area,1,1)"}},
        {"a newspaper on the selection", tiAuswahl, rqFindEdition, zeitung, {"Auswahl:ZFind(zeitung,1)"}},
        {"a newspaper on the cost plan", tiKosten, rqFindEdition, zeitung, {"Kostenplan:ZFind(zeitung,1)"}},
        {"a newspaper on the MA plans", tiMAPlan, rqFindEdition, zeitung, {"MA-Pläne:Find(zeitung,1)"}},
        {"a newspaper elsewhere", tiStreu, rqFindEdition, zeitung, {}},
        {"an area where a newspaper belongs", tiAuswahl, rqFindEdition, area, {}},
        {"focused row on the locations", tiOrte, rqFocusedAreaRow, 0, {"= row:Standorte"}},
        {"focused row elsewhere", tiMap, rqFocusedAreaRow, 0, {"= row:Auswahl"}},
        {"show on the selection map", tiAuswahl, rqShowArea, area, {"Auswahl:ShowGebiet(area)"}},
        {"show on the print map", tiMap, rqShowArea, area, {"Karte:ShowGebiet(area)"}},
        {"show on the locations map", tiOrte, rqShowArea, area, {"Standorte:ShowGebiet(area)"}},
        {"show without a map", tiKosten, rqShowArea, area, {}},
        {"a group in use", tiKosten, rqMAGroupUsed, 7, {"= true"}},
        {"a group not in use", tiKosten, rqMAGroupUsed, 8, {"= false"}},
        {"groups changed on the MA plans", tiMAPlan, rqMAGroupsChanged, 0, {"MA-Pläne:FillCombo"}},
        {"groups changed on the cross table", tiMACross, rqMAGroupsChanged, 0, {"MA-Kreuztabelle:FillCombo"}},
        {"groups changed on the selection", tiAuswahl, rqMAGroupsChanged, 0, {"Auswahl:MAGroupsChanged"}},
        {"groups changed elsewhere", tiMap, rqMAGroupsChanged, 0, {}},
        {"booking state on the locations", tiOrte, rqAreaBooking, area, {"= 2"}},
        {"the MA view", tiKosten, rqMAView, 0, {"= MA view"}},
        {"area rows on the locations", tiOrte, rqAreaRows, 0, {"= rows:Standorte"}},
        {"area rows elsewhere", tiKosten, rqAreaRows, 0, {"= rows:Auswahl"}},
        {"MA plan name", tiAuswahl, rqMAPlanName, 3, {"= Plan 3"}},
        {"code 6", tiAuswahl, 6, area, {}},
        {"code 39", tiMap, 39, 1, {}},
        {"code 51", tiAuswahl, 51, area, {}},
        {"code 255", tiOrte, 255, area, {}},
    };
    // A failed row does not stop the ones after it, and the trace names the row that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.tab, c.code, c.arg), c.done);
    }
}

// Calls the window's selection methods directly, without a request code. The map tab is in front
// throughout, yet every call must land on the selection tab's frame.
TEST_F(Requests, TheSelectionBooksForTheMapOfAnotherTab) {
    Open();
    Main->SetActiveTab(tiMap);
    TBelParam param{{Area}, true};
    // Open and the change of tab may have logged calls of their own; from here on the log holds
    // just the three calls below.
    Log.clear();
    Main->ToggleSelectionArea(Area);
    Main->BookSelectionAreas(param);
    Main->FocusSelectionArea(Area);
    // The entries stand in the order of the calls. The 1 after the area in the second one is the
    // true from param.
    EXPECT_EQ(Log, (QStringList{"Auswahl:MapBelegungBasis(area)", "Auswahl:MapBelegungList(area,1)",
                                "Auswahl:GFind(area,0,0)"}));
    EXPECT_EQ(TReqFrame::Name(Main->SelectionAreaRow()), "row:Auswahl");
}

// With the locations tab in front its frame gives the booking state; with another tab the state is
// read from the area itself. That needs real areas, so this test works on the sample data.
TEST_F(Requests, TheBookingStateIsTheLocationsTabsOrTheAreasOwn) {
    const TRefDataScope data(TRefDataBuilder::Sample());
    Open();
    TGView view(Main->Plan()->MAView());
    view.SetNew();
    view.SetBelegung(*view.GetBasis(2), true); // a state: the nation is booked in part
    const QVariant nation = ObjectArg(view.GetBasis(1));
    // Booking area 2 leaves the nation above it at 1, booked in part. Area 2 itself answers 2, and
    // area 3, which was not touched, answers 0.
    EXPECT_EQ(Run(tiKosten, rqAreaBooking, nation), QStringList{"= 1"});
    EXPECT_EQ(Run(tiAuswahl, rqAreaBooking, ObjectArg(view.GetBasis(2))), QStringList{"= 2"});
    EXPECT_EQ(Run(tiAuswahl, rqAreaBooking, ObjectArg(view.GetBasis(3))), QStringList{"= 0"});
    // The same nation that answered 1 above answers 2 here, because the locations frame is asked
    // and not the area.
    EXPECT_EQ(Run(tiOrte, rqAreaBooking, nation), QStringList{"= 2"}) << "as the locations tab sees it";
}

TEST_F(Requests, TheWindowsOwnRequests) {
    Open();
    // Busy and progress texts in the message panel, until the action ends.
    Busy(QStringLiteral("Plan laden"));
    // The panel puts a space before the text, so the expected strings begin with one.
    EXPECT_EQ(Main->PanelText(paMessage), " Plan laden");
    SendProgress(QStringLiteral("Import: 40%"));
    EXPECT_EQ(Main->PanelText(paMessage), " Import: 40%");
    Idle();
    EXPECT_EQ(Main->PanelText(paMessage), "");

    // An undo step shows its caption as busy text; a quiet one shows nothing; the drop takes the
    // newest step back.
    MainRequest(rqUndoStep, "Gebiet belegen");
    EXPECT_EQ(Main->PanelText(paMessage), " Gebiet belegen");
    // rqUndoStep leaves the window busy. Without this idle the panel would still show "Gebiet
    // belegen" when the quiet step is checked.
    MainRequest(rqIdle);
    MainRequest(rqUndoStepQuiet, "Zelle ändern");
    EXPECT_EQ(Main->PanelText(paMessage), "");
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Zelle ändern");
    // Two steps are on the stack. Dropping the newer, "Zelle ändern", brings the caption of the
    // older one back to the undo action.
    MainRequest(rqUndoDrop);
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Gebiet belegen");
}

// Uses plain TRecFrame tabs, which offer none of the interfaces the handler looks for. Requests
// meant for a tab must then pass without a call or an answer, while those the window or its plan
// can answer still work.
TEST_F(Requests, TabsWithoutTheirInterfacesLetEveryRequestPass) {
    Main = std::make_unique<TfrmMain>(
        *Reg, [this](const TTabInfo& tab, QWidget* parent) -> TTabFrame* { return new TRecFrame(tab, parent, Log); });
    // The window exists but Init has not given it a plan yet, so even the request for the MA view
    // stays unanswered.
    EXPECT_FALSE(MainRequest(rqMAView).isValid()) << "no answer before the window holds a plan";
    SendProgress(QStringLiteral("1/2"));
    EXPECT_EQ(Main->PanelText(paMessage), "");

    const TRefDataScope data(TRefDataBuilder::Sample());
    Main->Init(std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 08.04.2024")), {});
    TGView view(Main->Plan()->MAView());
    view.SetNew();
    const QVariant area = ObjectArg(view.GetBasis(2));
    // Sends the codes 0 to 51 on every tab with the same area as argument, so codes that expect
    // another kind of argument get a wrong one too.
    for (int tab = 0; tab < TabCount; ++tab) {
        Main->SetActiveTab(tab);
        for (int code = 0; code <= 51; ++code) {
            SCOPED_TRACE(code);
            const QVariant answer = MainRequest(quint8(code), area);
            // The window answers these itself; the area's own state while the locations tab
            // cannot say how it sees it; the plan its own objects and values.
            if (code == rqMAGroupUsed) {
                EXPECT_EQ(answer, false);
            } else if (code == rqNewspaperSetup) {
                EXPECT_EQ(ArgObject<TZSetup>(answer), Main->Plan()->ZView().Setup.get());
            } else if (code == rqContractDiscount || code == rqContractCashDiscount) {
                EXPECT_EQ(answer, 0.0) << "the plan's discounts answer without a tab";
            } else if (code == rqAreaBooking && tab != tiOrte) {
                // Area 2 of a view fresh from SetNew is not booked. With the locations tab in
                // front this branch is skipped, and the last one expects no answer.
                EXPECT_EQ(answer, int(gbNicht));
            } else if (code == rqNewspaperSetup) {
                EXPECT_EQ(ArgObject<TZSetup>(answer), Main->Plan()->ZView().Setup.get());
            } else if (code == rqContractDiscount || code == rqContractCashDiscount) {
                EXPECT_EQ(answer, 0.0) << "no newspaper has the code";
            } else if (code != rqMAView) {
                // rqMAView is left out because the plan does answer it.
                EXPECT_FALSE(answer.isValid());
            }
        }
    }
    // Ends any busy state the loop has left before the window is destroyed.
    MainRequest(rqIdle);
    EXPECT_TRUE(Boxes.empty());
    Main.reset();
    EXPECT_FALSE(MainRequest(rqMAView).isValid()) << "the handler goes with the window";
}

// However the busy and idle codes are mixed, one idle must be enough to take the wait cursor away.
TEST_F(Requests, BusyAndIdleKeepTheCursorBalanced) {
    Open();
    // Qt returns null here once its stack of override cursors is empty, so one cursor left over
    // counts as busy.
    const auto busy = [] { return QApplication::overrideCursor() != nullptr; };
    struct Case {
        const char* name;
        std::vector<quint8> codes;
        bool busyAfter;
    };
    // Two rqBusy need a single rqIdle, so the requests do not nest as TBusyCursor objects do. Of
    // the codes tried without an idle, only rqUndoStep leaves the window busy.
    for (const Case& c :
         {Case{"busy, idle", {rqBusy, rqIdle}, false}, Case{"busy twice, idle once", {rqBusy, rqBusy, rqIdle}, false},
          Case{"idle alone", {rqIdle}, false}, Case{"undo step", {rqUndoStep}, true},
          Case{"undo step, idle", {rqUndoStep, rqIdle}, false}, Case{"progress", {rqProgress}, false},
          Case{"quiet step", {rqUndoStepQuiet}, false}}) {
        SCOPED_TRACE(c.name);
        for (quint8 code : c.codes)
            MainRequest(code, "Text");
        EXPECT_EQ(busy(), c.busyAfter);
        // The depth is checked besides the cursor, since a guard held twice would look the same on
        // the screen.
        EXPECT_EQ(TBusyCursor::Depth(), c.busyAfter ? 1 : 0);
        // Clears the state for the next row. After most rows the window is idle already, so this
        // also checks that a further idle does no harm.
        MainRequest(rqIdle);
        EXPECT_FALSE(busy());
    }
    // Undo, redo, new and a failed open end busy as they found it: idle.
    Main->Undo();
    Main->Redo();
    Main->PlanNew(false);
    Main->LoadPlan(Path("fehlt.orv4"), false);
    EXPECT_FALSE(busy());
    EXPECT_EQ(Main->PanelText(paMessage), "");
}

} // namespace
