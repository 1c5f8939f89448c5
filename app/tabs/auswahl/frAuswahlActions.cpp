// app/tabs/auswahl/frAuswahlActions.cpp
// The selection tab's actions and popup menus, what they enable and check, and the commands they
// run: bookings from the lists, filters, searches off the window's thread, the area level, and
// the dialogs of the newspaper list and of booking.
#include "tabs/auswahl/frAuswahl.h"

#include "gebiete/unGFace.h"
#include "booking/unBuchung.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "gui/unBusy.h"
#include "gui/unControls.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "shell/unTabColumns.h"
#include "map/unMap.h"
#include "zeitungen/unZFace.h"
#include "plan/unOptimizer.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "widgets/unScreenMap.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>

// Builds the tab's actions and carries out the commands behind them. A command that works on rows
// takes the list with the focus, found through FocusedTLS(), and hands its rows to a face or to a
// view of the plan. Commands that change the plan open an undo step first, and many hold a
// TUpdateLock so that the frame paints after the lists have caught up. UpdateActions() is
// installed as the callback that sets marks and enabling. Optimize() and Kostenreduktion() pass
// their search to FWork, and the tab's actions stay disabled while it runs. The column and dialog
// actions get their handlers later, when the dialogs are handed in.
void TfraAuswahl::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    TFrameActions& acl = Actions();
    // Not in the window's menu: the popup menus' and the booking automatic's.
    acl.Add(QStringLiteral("actSetUntil"), QStringLiteral("Bis hier belegen"));
    acl.Add(QStringLiteral("actBuchAuto"), QStringLiteral("Buchungsautomatik"));
    // These show a state. The marks come from UpdateActions(), which reads them from the frame,
    // the face and the plan's set-up. The loop passes over a name that has no action.
    for (const char* name : {"actVert", "actBelegteOben", "actBuchAuto", "actAnzeige", "actBeilage"})
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setCheckable(true);
    // The name is the only link between an action and its handler, so the entry added above and
    // the handler below must spell it alike.
    const auto on = [&acl](const char* name, std::function<void()> run) {
        acl.Connect(QString::fromLatin1(name), std::move(run));
    };
    // ---- views
    on("actVert", [this] {
        // The direction is flipped first because NormalRatio() depends on it: side by side it
        // measures the columns, stacked it answers 0.5. The map is fitted last, when its panel has
        // its new size.
        SetVertical(!FVertical);
        SetRatios(NormalRatio(), 0.5);
        ScreenMap->FitBelegung();
    });
    // The first ratio is the area panel's share of the frame, the second the area list's share of
    // that panel. So (1, 1) shows the area list alone, (1, 0) the map alone, (1, 0.5) both of
    // them, (0, 0.5) the newspaper list alone, and a second ratio of 1 next to NormalRatio() both
    // lists without the map.
    on("actNView", [this] { SetRatios(NormalRatio(), 0.5); });
    on("actGView", [this] { SetRatios(1, 1); });
    on("actMView", [this] { SetRatios(1, 0); });
    on("actGMView", [this] { SetRatios(1, 0.5); });
    on("actZView", [this] { SetRatios(0, 0.5); });
    on("actGZView", [this] { SetRatios(NormalRatio(), 1); });
    // ---- lists
    on("actBelegteOben", [this] { ToggleBelegteOben(); });
    on("actFullCollapse", [this] {
        if (TTreeList* trl = FocusedList())
            trl->collapseAll();
    });
    on("actFullExpand", [this] {
        if (TTreeList* trl = FocusedList()) {
            Shell->Busy(QStringLiteral("Baum aktualisieren"));
            // Set up right after Busy(), so that the busy state also ends when expanding the tree
            // throws.
            const auto idle = qScopeGuard([this] { Shell->Idle(); });
            trl->expandAll();
        }
    });
    on("actMarkAll", [this] {
        if (TTreeList* trl = FocusedList())
            trl->selectAll();
    });
    on("actCopy", [this] {
        // Copying goes by the focus: area list, newspaper list, then map. With the focus elsewhere
        // nothing is copied.
        if (FGTLS->Focused())
            FGFace->ToClipBoard(FGTLS->GetSelected(false));
        else if (FZTLS->Focused())
            FZFace->ToClipBoard(FZTLS->GetSelected(false));
        else if (panMapTotal->MapFocused())
            ScreenMap->ToClipboard();
    });
    // The handler does not ask for the focus itself; UpdateActions() enables it when the area list
    // has the focus and a selection.
    on("actGKZExport", [this] { FGFace->GKZToClipBoard(FGTLS->GetSelected(false)); });
    on("actFilterBel", [this] { FilterRows(true); });
    on("actFilterReset", [this] {
        TTabStep step(*Shell, QStringLiteral("Filter entfernen"));
        // Marked before the filter is dropped, so the snapshot stays even if building the rows
        // fails halfway.
        step.Changed();
        FilterRows(false);
    });
    // ---- bookings
    on("actSetBelegung", [this] { BookRows(true, false); });
    on("actResetBelegung", [this] { BookRows(false, false); });
    on("actSetUntil", [this] { BookRows(true, true); });
    on("actResetAll", [this] { ResetAll(); });
    on("actExample", [this] { SetExample(); });
    on("actAbstand", [this] {
        Shell->Busy(QStringLiteral("Abstand berechnen"));
        const auto idle = qScopeGuard([this] { Shell->Idle(); });
        Plan->GView().SetAbstand();
        // The three columns whose visibility enables this action in UpdateActions().
        FGTLS->Refresh({gvAbstandZuKm, gvAbstandZuGKZ, gvAbstandZuName});
    });
    on("actClearExtras", [this] {
        Shell->UndoStepQuiet(QStringLiteral("Zusätze zur Zeitungsauswahl löschen"));
        Plan->ZView().ExtraClear();
        // Clearing the extras can change which newspapers are listed, so the rows are built anew
        // instead of repainted. True has the list's row state read back first.
        RebuildZRows(true);
        ShowStatus();
    });
    on("actClearExtra", [this] {
        auto* r = dynamic_cast<TZRow*>(FocusedZRow());
        // Without a focused newspaper, or with one that is no extra, the handler leaves before the
        // undo step is taken, so no empty step appears in the history.
        if (!r || !r->Basis->IsExtra())
            return;
        Shell->UndoStepQuiet(QStringLiteral("Zusatz zur Zeitungsauswahl löschen"));
        r->Basis->SetExtra(false);
        RebuildZRows(true);
        ShowStatus();
    });
    on("actBuchAuto", [this] {
        TTabStep step(*Shell, QStringLiteral("Buchungsautomatik"));
        step.Changed();
        // The new value is the opposite of the set-up's, not of the check mark: Qt has already
        // flipped the mark of a checkable action by the time this runs.
        Plan->ZView().SetBuchAuto(!Plan->ZView().Setup->BuchAuto);
    });
    on("actOptimize", [this] { Optimize(); });
    on("actPreis", [this] { Kostenreduktion(); });
    // ---- map
    on("actMapFit", [this] { ScreenMap->FitBelegung(); });
    on("actShowOnMap", [this] { ShowOnMap(); });
    acl.SetUpdate([this] { UpdateActions(); });
}

// The menus are put together from action names, with "-" between groups, so the actions must have
// been added before. An action such as actCopy stands in all three menus and acts on whichever
// part has the focus.
void TfraAuswahl::CreatePopups() {
    TFrameActions& acl = Actions();
    popG = ActionMenu(*this, acl, {"actGSpalten", "actGInfo",       "-",
                                   "actGFind",    "actBelegteOben", "-",
                                   "actFilter",   "actFilterBel",   "actFilterReset",
                                   "-",           "actMarkAll",     "actCopy",
                                   "-",           "actSetBelegung", "actResetBelegung",
                                   "actSetUntil", "actResetAll",    "actExample",
                                   "-",           "actShowOnMap"});
    popZ = ActionMenu(*this, acl,
                      {"actZSetup", "actZSpalten", "actZInfo", "actXGrenze", "-", "actZFind", "actKFind",
                       "actClearExtras", "-", "actMarkAll", "actCopy", "-", "actSetBelegung", "actResetBelegung",
                       "actSetUntil", "actResetAll", "actExample"});
    popM = ActionMenu(*this, acl, {"actMapFit", "actMapEdit", "actGFind", "actCopy"});
    PopupOn(*trlG, *popG, acl);
    PopupOn(*trlZ, *popZ, acl);
    PopupOn(*panMapTotal, *popM, acl);
}

// Null when neither list has the focus; the callers test for it and then do nothing.
TTreeList* TfraAuswahl::FocusedList() const {
    if (TTLSource* tls = FocusedTLS())
        return &tls->Trl();
    return nullptr;
}

// The bindings exist only between Init() and Done(), hence the test of each pointer before its
// focus is asked for.
TTLSource* TfraAuswahl::FocusedTLS() const {
    if (FGTLS && FGTLS->Focused())
        return FGTLS.get();
    if (FZTLS && FZTLS->Focused())
        return FZTLS.get();
    return nullptr;
}

// Sets the marks and narrows down what is enabled. The order matters: a running search switches
// everything off first, and the conditions after it cannot switch anything back on.
void TfraAuswahl::UpdateActions() {
    TFrameActions& acl = Actions();
    const auto set = [&acl](const char* name, bool enabled) {
        // An action already disabled on entry stays so. During a search, for example, actCopy with
        // a focused list gives true && false, which is false.
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setEnabled(enabled && a->isEnabled());
    };
    const auto check = [&acl](const char* name, bool checked) {
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setChecked(checked);
    };
    check("actVert", FVertical);
    // Without the bindings there is no face to ask, so the mark for the direction is all that can
    // be set.
    if (!FGTLS)
        return;
    TTLSource* tls = FocusedTLS();
    const bool list = tls != nullptr;
    // A search off the window's thread: nothing else may change the plan meanwhile.
    if (Searching())
        for (QAction* a : acl.All())
            a->setEnabled(false);
    check("actBelegteOben", FGFace->BelegteOben);
    set("actClearExtras", Plan->ZView().ExtraCount() > 0);
    // Null when no newspaper row is focused and also while the newspaper face is locked, so both
    // cases disable the actions that need a newspaper.
    const auto* z = dynamic_cast<const TZRow*>(FocusedZRow());
    set("actClearExtra", z && z->Basis->IsExtra());
    // The newspaper windows and its outlines need a newspaper: the newspaper list's focused row.
    for (const char* name : {"actKFind", "actZInfo", "actXGrenze"})
        set(name, z != nullptr);
    // The test is for the focus, not for a selection: BookRows() itself leaves when no row is
    // selected.
    for (const char* name : {"actFullCollapse", "actFullExpand", "actMarkAll", "actShowOnMap", "actSetBelegung",
                             "actResetBelegung", "actResetAll"})
        set(name, list);
    set("actCopy", list || panMapTotal->MapFocused());
    // "Vorbild setzen": an editable cell, or the booking or the fix column.
    bool example = false;
    if (tls) {
        TFieldRow* r = tls->FocusedRow();
        TField* f = tls->FocusedField();
        // Columns 2 and 10 qualify even where CanEditing() refuses the cell; the focused row and
        // field are needed in either case.
        example = r && f && (r->CanEditing(f) || f->ID == 2 || f->ID == 10);
    }
    set("actExample", example);
    // The caption doubles as the name of the undo step, since SetExample() reads it from the
    // action. Two or more selected rows give the wording for a marking, one or none the short
    // wording.
    if (QAction* a = acl.Get(QStringLiteral("actExample")))
        a->setText(tls && tls->Trl().selectionModel() && tls->Trl().selectionModel()->selectedRows().size() > 1
                       ? QStringLiteral("Vorbild für Markierung setzen")
                       : QStringLiteral("Vorbild setzen"));
    set("actFilterReset", FGFace->Filter);
    // Both marks test the same kind against taBE, so exactly one of the two is set.
    check("actAnzeige", Plan->ZView().Setup->Aus->Art != taBE);
    check("actBeilage", Plan->ZView().Setup->Aus->Art == taBE);
    // One visible distance column is enough. A negative index means the list has no such column,
    // and it must be ruled out before the header is asked about it.
    bool distance = false;
    for (qint32 id : {gvAbstandZuKm, gvAbstandZuGKZ, gvAbstandZuName})
        if (const int c = FGTLS->GetColumnByID(id); c >= 0 && !trlG->header()->isSectionHidden(c))
            distance = true;
    set("actAbstand", distance);
    check("actBuchAuto", Plan->ZView().Setup->BuchAuto);
    set("actPreis", Plan->ZView().Setup->BuchAuto);
    set("actGKZExport", tls == FGTLS.get() && !FGTLS->GetSelected(false).empty());
}

// ---- booking clicks ----------------------------------------------------------------------------

void TfraAuswahl::GClick(TFieldRow* row, TField* field) {
    // A missing row and a row of another type both give null here, so a click outside the booking
    // column leaves before an undo step is opened.
    auto* r = dynamic_cast<TGRow*>(row);
    if (!r || !field || field->ID != gvBelegung)
        return;
    // Declared before the lock and therefore ended after it: the lists catch up while the step is
    // still open.
    TTabStep step(*Shell, QStringLiteral("Gebiet belegen"));
    // The lists follow the booking as the plan tells them; the frame paints once, at the end.
    TUpdateLock lock(*this);
    FGFace->ToggleBelegung(*r->Basis);
    // Reached only when the toggle returned. If it throws, the step ends unmarked and takes its
    // snapshot back.
    step.Changed();
    MapInvalidateBasis(r->Basis);
}

void TfraAuswahl::ZClick(TFieldRow* row, TField* field) {
    auto* r = dynamic_cast<TZRow*>(row);
    if (!r || !field)
        return;
    // Each of the two reacting columns opens its own step inside its branch, so a click on another
    // column leaves none behind.
    if (field->ID == zvBelegung) {
        TTabStep step(*Shell, QStringLiteral("Zeitung belegen"));
        // Refused without a price under automatic booking: nothing has changed then.
        FZFace->ToggleBelegung(*r->Basis);
        step.Changed();
    } else if (field->ID == zvFix) {
        TTabStep step(*Shell, QStringLiteral("Buchung fixieren"));
        FZFace->ToggleFix(*r->Basis);
        step.Changed();
    }
}

// ---- the commands of the actions ------------------------------------------------------------

void TfraAuswahl::FilterRows(bool byBelegung) {
    // An open cell editor belongs to rows that are about to be replaced, so it is closed first.
    trlG->CancelEdit();
    // The face may change its rows only between RowsFromTL() and RowsToTL(): the first takes over
    // the list's present state, the second shows the new rows.
    FGTLS->RowsFromTL();
    if (byBelegung)
        FGFace->FilterByBelegung();
    else
        FGFace->NewRows();
    FGTLS->RowsToTL();
    // The map shows the same areas as the list, so it is filled after the rows are settled, then
    // given its theme, then repainted.
    FillMapAreas();
    Map->SetTheme();
    ScreenMap->Invalidate();
    ShowStatus();
}

void TfraAuswahl::ToggleBelegteOben() {
    trlG->CancelEdit();
    FGFace->BelegteOben = !FGFace->BelegteOben;
    // Booked areas on top need a sorted list: unsorted, it sorts by the booking, booked first.
    if (trlG->SortColumn() < 0)
        if (const int c = FGTLS->GetColumnByID(gvBelegung); c >= 0)
            trlG->SetSortIndicator(c, Qt::DescendingOrder);
    // Sorted after the flag and the sort column are both set, since the order depends on the two.
    // A column the planner already sorts by is kept.
    FGTLS->RefreshSorting(true);
    ShowStatus();
}

void TfraAuswahl::ResetAll() {
    // With neither list focused the planner still gets the step, as the caption promises.
    TTabStep step(*Shell, QStringLiteral("Alles aufheben"));
    step.Changed();
    TUpdateLock lock(*this);
    if (FGTLS->Focused()) {
        Plan->GView().ClearBelegung();
        // False says that no new plan was read, so if the newspaper rows have to be rebuilt they
        // keep the list's row state.
        GBelegungChanged(false);
    } else if (FZTLS->Focused()) {
        Plan->ZView().ClearBuchungen();
    }
}

// Books or clears several rows as one undo step. The focused list decides between areas and
// newspapers; with until set, the rows are those GetUntil() gives for the current row instead of
// the selection.
void TfraAuswahl::BookRows(bool enable, bool until) {
    TTLSource* tls = FocusedTLS();
    if (!tls)
        return;
    const std::vector<TFieldRow*> rows = until ? tls->GetUntil(tls->Trl().currentIndex()) : tls->GetSelected(false);
    // Leaving here, before the step is opened, keeps an empty selection out of the undo history.
    if (rows.empty())
        return;
    if (tls == FGTLS.get()) {
        std::vector<TGBasis*> areas;
        for (TFieldRow* row : rows)
            if (auto* r = dynamic_cast<TGRow*>(row))
                areas.push_back(r->Basis);
        TTabStep step(*Shell, QStringLiteral("Gebietsbelegung ändern"));
        // Marked as changed before the booking starts, so the snapshot remains if the booking
        // fails partway.
        step.Changed();
        TUpdateLock lock(*this);
        for (TGBasis* b : areas)
            ScreenMap->InvalidateBasis(b);
        // Booked together: the states are completed and the plan follows once.
        Plan->GView().MakeBelegung(areas, enable);
        GBelegungChanged(false);
    } else {
        std::vector<TZBasis*> newspapers;
        for (TFieldRow* row : rows)
            if (auto* r = dynamic_cast<TZRow*>(row))
                newspapers.push_back(r->Basis);
        TTabStep step(*Shell, QStringLiteral("Zeitungen belegen"));
        // The newspapers are booked one by one, and a failure at the third leaves two changed
        // already. The snapshot must survive that, so it is marked before the loop.
        step.Changed();
        // Locals end in reverse order: the update scope closes first, then this lock, then the
        // step. The lists thus paint when the bookings are complete.
        TUpdateLock lock(*this);
        // The MA plan is built once, at the end, also when a booking is refused.
        TZUpdateScope update(Plan->ZView());
        for (TZBasis* z : newspapers)
            Plan->ZView().SetBelegung(*z, enable, false);
    }
}

// Gives the face the selected rows together with the focused row and field, which serve as the
// example.
void TfraAuswahl::SetExample() {
    TTLSource* tls = FocusedTLS();
    if (!tls)
        return;
    // Read from the action so that the undo step carries the wording the planner saw, for one row
    // or for a marking.
    const QString caption = Actions().Get(QStringLiteral("actExample"))->text();
    TTabStep step(*Shell, caption);
    step.Changed();
    TUpdateLock lock(*this);
    const std::vector<TFieldRow*> rows = tls->GetSelected(true);
    if (tls == FGTLS.get()) {
        FGFace->SetAsExample(rows, tls->FocusedRow(), tls->FocusedField());
        GBelegungChanged(false);
    } else {
        FZFace->SetAsExample(rows, tls->FocusedRow(), tls->FocusedField());
    }
}

void TfraAuswahl::ShowOnMap() {
    TGBasis* area = nullptr;
    if (FGTLS->Focused()) {
        if (auto* r = dynamic_cast<TGRow*>(FocusedGRow()))
            area = r->Basis;
    } else if (FZTLS->Focused()) {
        // A newspaper has no single area of its own, so its main area is worked out from its atoms
        // and the WE setting.
        if (auto* r = dynamic_cast<TZRow*>(FocusedZRow()))
            area = Plan->GView().GetMainGebiet(r->Basis->Atoms, Plan->ZView().WE());
    }
    // Still null when no row is focused in either list; it is passed on as it is.
    ShowGebiet(area);
}

// Works in three parts: BeginOptimize() gathers the input here, Choose() searches in the
// background on that input, and Book() enters the result afterwards.
void TfraAuswahl::Optimize() {
    if (Searching())
        return;
    // The snapshot is taken before the input is gathered, so undoing returns to the state before
    // the search.
    Shell->UndoStep(QStringLiteral("Optimieren"));
    TOptimizer& optimizer = Plan->Optimizer();
    // The search goes on after this method has returned; the pointer copied into the lambda keeps
    // the input alive until then.
    auto input = std::make_shared<TOptInput>(Plan->BeginOptimize());
    FWork.Start([&optimizer, input](const TBackgroundWork::TProgress&) { optimizer.Choose(*input); },
                [&optimizer] { optimizer.Book(); }, [this](const QString& text) { Shell->Busy(text); },
                [this] {
                    Shell->Idle();
                    Actions().Update();
                });
    // This update greys the actions for the length of the search; the one in the last callback
    // brings them back.
    Actions().Update();
}

void TfraAuswahl::Kostenreduktion() {
    // The set-up is tested again here, although UpdateActions() already disables the action
    // without automatic booking.
    if (Searching() || !Plan->ZView().Setup->BuchAuto)
        return;
    Shell->UndoStep(QStringLiteral("Kostenreduktion"));
    TZView& zView = Plan->ZView();
    // Held for both threads: the search runs on its own data, the finish books it.
    auto search = std::make_shared<std::unique_ptr<TBuchungen::TAutoSearch>>(zView.Buchungen->BeginAutoFine());
    // Both lambdas share the outer pointer and so reach the same search, while the finish can
    // still move the inner one into EndAutoFine().
    FWork.Start(
        [search](const TBackgroundWork::TProgress& progress) {
            // There may be no search to run. Then the background part does nothing, and the finish
            // still passes on the null pointer and calls EndChange().
            if (*search)
                (*search)->Run(progress);
        },
        [&zView, search] {
            zView.Buchungen->EndAutoFine(std::move(*search));
            zView.EndChange();
        },
        [this](const QString& text) { Shell->Busy(text); },
        [this] {
            Shell->Idle();
            Actions().Update();
        });
    Actions().Update();
}

// ---- the area level -----------------------------------------------------------------------------

void TfraAuswahl::SetGebietsArt(TGebietsArt art) {
    // The box is set here as well because callers other than the box bring a level with them.
    ComboSelectObject(*cmbGArt, int(art));
    // Must precede SetArt(): the list's state belongs to the rows of the old level, which SetArt()
    // replaces.
    FGTLS->RowsFromTL();
    FGFace->SetArt(art);
    FGTLS->RowsToTL();
    FillMapAreas();
    Map->SetTheme();
    ScreenMap->Invalidate();
}

void TfraAuswahl::cmbGArtClick(int index) {
    const QVariant tag = cmbGArt->itemData(index);
    {
        // The inner block ends the step before the focus moves to the list.
        TTabStep step(*Shell, QStringLiteral("Gebietsart ändern"));
        step.Changed();
        SetGebietsArt(TGebietsArt(tag.toInt()));
    }
    trlG->setFocus();
}

// ---- the dialogs of the lists ---------------------------------------------------------------

void TfraAuswahl::SetColumnManager(TfrmCols& dlg) {
    // Held by pointer, so the dialog must live as long as these actions can be triggered.
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actGSpalten"), [this] {
        // The callback is GFieldsToTL() and not the binding's own FieldsToTL(), because it also
        // restores the captions that name the focused newspaper.
        EditColumns(*Cols, *Shell, *FGTLS, *Plan, true, QStringLiteral("Gebietsspalten ändern"),
                    [this] { GFieldsToTL(); });
        ShowStatus();
    });
    Actions().Connect(QStringLiteral("actZSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FZTLS, *Plan, false, QStringLiteral("Zeitungsspalten ändern"),
                    [this] { ZFieldsToTL(); });
        ShowStatus();
    });
}

void TfraAuswahl::SetZDialogs(TZDialogs& dlg) {
    ZDialogs = &dlg;
    // Asked anew on each call, since the focus moves between the moment of connecting and the
    // click. Gives null without a focused newspaper.
    const auto focused = [this]() -> const TZBasis* {
        const auto* r = dynamic_cast<const TZRow*>(FocusedZRow());
        return r ? r->Basis : nullptr;
    };
    Actions().Connect(QStringLiteral("actZSetup"), [this] {
        TZView& view = Plan->ZView();
        // Null means the planner cancelled, and then neither a step nor a change follows.
        if (const TZSetup* z = ZDialogs->EditSetup(*view.Setup)) {
            TTabStep step(*Shell, QStringLiteral("Zeitungseinstellungen"));
            // Comes before Changed(): if the new set-up is rejected with an exception, no undo
            // step is left over.
            view.SetSetup(*z);
            step.Changed();
        }
    });
    // Without a focused newspaper these do nothing.
    Actions().Connect(QStringLiteral("actZInfo"), [this, focused] { ZDialogs->ShowInfo(focused()); });
    Actions().Connect(QStringLiteral("actKFind"), [this, focused] { ZDialogs->ShowKFind(focused(), Plan->ZView()); });
    Actions().Connect(QStringLiteral("actZFind"), [this] { ZDialogs->ShowZFind(Plan->ZView()); });
}

void TfraAuswahl::SetBuchungDialogs(TBuchungDialogs& dialogs) {
    Dialogs = &dialogs;
    // Each dialog hands back what the tab applies as one undo step; the lists follow the plan's
    // events.
    const auto vorgabe = [this](bool beilage) {
        // The check marks name the set-up's kind, also after a cancel.
        const auto marks = qScopeGuard([this] { Actions().Update(); });
        // The dialog gets the present set-up and hands back a new object, or null on cancel. The
        // plan is untouched until SetAus().
        const std::unique_ptr<TAusstattung> aus = Dialogs->Vorgabe(*Plan->ZView().Setup->Aus, beilage);
        if (!aus)
            return;
        TTabStep step(*Shell,
                      beilage ? QStringLiteral("Beilagen-Vorgabe ändern") : QStringLiteral("Anzeigen-Vorgabe ändern"));
        Plan->ZView().SetAus(*aus);
        step.Changed();
    };
    Actions().Connect(QStringLiteral("actAnzeige"), [vorgabe] { vorgabe(false); });
    Actions().Connect(QStringLiteral("actBeilage"), [vorgabe] { vorgabe(true); });
    Actions().Connect(QStringLiteral("actWahlKombi"), [this] {
        const std::unique_ptr<TBuchung> b = Dialogs->WahlKombi(Plan->ZView());
        if (!b)
            return;
        // Taken after the dialog has closed with a booking, so cancelling leaves the undo history
        // as it was.
        Shell->UndoStepQuiet(QStringLiteral("Wahlkombination buchen"));
        Plan->ZView().AddBuchung(*b);
    });
}

// A locked face gives out no row, so callers see the same null as with no focus and need no test
// of their own.
TFieldRow* TfraAuswahl::FocusedZRow() { return FZTLS && !FZFace->Locked() ? FZTLS->FocusedRow() : nullptr; }
