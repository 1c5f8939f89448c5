// app/main/foMainRequests.cpp
// The main window's side of MainRequest: one line per code, each calling one typed target of the
// window or of a tab interface (shell/frRequests.h). Requests that depend on the tab in front act
// on the selection or the locations tab as each target says; a frame without its tab's interface
// (a test's stand-in) lets them pass without effect. Object arguments of another type than the
// code's are ignored like a missing object.
#include "main/foMain.h"

#include "gui/unBusy.h"
#include "base/unMainRequest.h"
#include "shell/frRequests.h"
#include "plan/unPlan.h"
#include "views/unGBasis.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

void TfrmMain::HandleRequest(quint8 code, const QVariant& arg, QVariant& result) {
    TGBasis* const area = ArgObject<TGBasis>(arg);
    switch (code) {
    case rqFindArea: FindArea(area); break;
    case rqFindBookArea: FindBookArea(area); break;
    case rqFindEdition: FindEdition(ArgObject<TZBasis>(arg)); break;
    case rqBusy: Busy(arg.toString()); break;
    case rqIdle: Idle(); break;
    case rqUndoStep: UndoStep(arg.toString()); break;
    case rqUndoStepQuiet: UndoStepQuiet(arg.toString()); break;
    case rqUndoDrop: UndoDrop(); break;
    case rqFocusedAreaRow: result = FocusedAreaRow(); break;
    case rqShowArea: ShowArea(area); break;
    case rqMAGroupUsed: result = MAGroupUsed(arg.toInt()); break;
    case rqMAGroupsChanged: MAGroupsChanged(); break;
    case rqProgress: ShowProgress(arg.toString()); break;
    case rqAreaBooking: result = AreaBooking(area); break;
    // The plan's own objects and values: the plan answers them, with or without a window.
    case rqNewspaperSetup:
    case rqMAView:
    case rqContractDiscount:
    case rqContractCashDiscount: PlanAnswer(code, arg, result); break;
    case rqAreaRows: result = AreaRows(); break;
    case rqMAPlanName: result = MAPlanName(arg.toInt()); break;
    default: break; // codes without a meaning
    }
}

// ---- helpers ---------------------------------------------------------------------------------

TAreaRequests* TfrmMain::AreaTab() const {
    if (ActiveTab() == tiOrte)
        return Requests<TOrteRequests>(tiOrte);
    return Requests<TAuswahlRequests>(tiAuswahl);
}

// ---- the shell of the tab frames -------------------------------------------------------------

void TfrmMain::SetPanelText(TPanel panel, const QString& text) {
    // The position right-aligned with a blank after it, the others after a blank.
    switch (panel) {
    case paPos: Panels[paPos]->setText(text + QLatin1Char(' ')); break;
    case paState:
    case paMode: Panels[std::size_t(panel)]->setText(QLatin1Char(' ') + text); break;
    case paMessage: SetMessage(QLatin1Char(' ') + text); break;
    }
}

void TfrmMain::SetHint(const QString& text) {
    SetMessage(QLatin1Char(' ') + text);
    repaint();
}

void TfrmMain::Busy(const QString& text) {
    SetMessage(QLatin1Char(' ') + text);
    if (!RequestBusy)
        RequestBusy = std::make_unique<TBusyCursor>();
    repaint();
}

void TfrmMain::Idle() {
    Panels[paMessage]->clear();
    RequestBusy.reset();
}

void TfrmMain::UndoStep(const QString& caption) {
    SaveUndoState(caption);
    Busy(caption);
}

void TfrmMain::UndoStepQuiet(const QString& caption) { SaveUndoState(caption); }

void TfrmMain::UndoDrop() {
    FStates.DeleteLast();
    UpdateActions();
}

void TfrmMain::MarkChanged() {
    FStates.Changed = true;
    UpdateActions();
}

void TfrmMain::FindArea(TGBasis* area) {
    if (!area)
        return;
    if (ActiveTab() == tiAuswahl) {
        if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl))
            auswahl->GFind(area, false, true);
    } else if (ActiveTab() == tiOrte) {
        if (auto* orte = Requests<TOrteRequests>(tiOrte))
            orte->GFind(area, false, true);
    }
}

void TfrmMain::FindBookArea(TGBasis* area) {
    if (!area)
        return;
    if (ActiveTab() == tiOrte) {
        if (auto* orte = Requests<TOrteRequests>(tiOrte))
            orte->GFind(area, true, false);
    } else if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl)) {
        auswahl->GFind(area, true, true);
    }
}

void TfrmMain::FindEdition(TZBasis* newspaper) {
    if (!newspaper)
        return;
    if (ActiveTab() == tiAuswahl) {
        if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl))
            auswahl->ZFind(newspaper, true);
    } else if (ActiveTab() == tiKosten) {
        if (auto* kosten = Requests<TKostenRequests>(tiKosten))
            kosten->ZFind(newspaper, true);
    } else if (ActiveTab() == tiMAPlan) {
        if (auto* maPlan = Requests<TMAPlanRequests>(tiMAPlan))
            maPlan->Find(newspaper, true);
    }
}

void TfrmMain::ShowArea(TGBasis* area) {
    if (!area)
        return;
    TMapRequests* target = nullptr;
    switch (ActiveTab()) {
    case tiAuswahl: target = Requests<TAuswahlRequests>(tiAuswahl); break;
    case tiOrte: target = Requests<TOrteRequests>(tiOrte); break;
    case tiMap: target = Requests<TMapTabRequests>(tiMap); break;
    default: break;
    }
    if (target)
        target->ShowGebiet(area);
}

void TfrmMain::ToggleSelectionArea(TGBasis* area) {
    if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl); auswahl && area)
        auswahl->MapBelegungBasis(area);
}

void TfrmMain::BookSelectionAreas(const TBelParam& param) {
    if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl))
        auswahl->MapBelegungList(param);
}

void TfrmMain::FocusSelectionArea(TGBasis* area) {
    if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl); auswahl && area)
        auswahl->GFind(area, false, false);
}

TFieldRow* TfrmMain::SelectionAreaRow() {
    auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl);
    return auswahl ? auswahl->FocusedGRow() : nullptr;
}

// ---- the targets of the requests -------------------------------------------------------------

QVariant TfrmMain::FocusedAreaRow() const {
    TAreaRequests* tab = AreaTab();
    return tab ? ObjectArg(tab->FocusedGRow()) : QVariant();
}

bool TfrmMain::MAGroupUsed(qint32 groupID) const {
    // Every tab's tables count, not only the selection's: a group deleted under a column of the
    // cost or insertion plan would leave the column computing for a group that is gone.
    for (TTabFrame* f : Frames)
        if (auto* user = dynamic_cast<TMAGroupUser*>(f); user && user->MAGroupUsed(groupID))
            return true;
    return false;
}

void TfrmMain::MAGroupsChanged() {
    switch (ActiveTab()) {
    case tiMAPlan:
        if (auto* maPlan = Requests<TMAPlanRequests>(tiMAPlan))
            maPlan->FillCombo();
        break;
    case tiMACross:
        if (auto* maCross = Requests<TMACrossRequests>(tiMACross))
            maCross->FillCombo();
        break;
    case tiAuswahl:
        if (auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl))
            auswahl->MAGroupsChanged();
        break;
    default: break;
    }
}

void TfrmMain::ShowProgress(const QString& text) {
    // Work that sends progress runs on this thread without an event loop: once the loop runs
    // again, the work is over, ended well, cancelled or failed.
    if (text.isEmpty()) {
        EndProgress();
        return;
    }
    if (FProgressText.isEmpty()) {
        FBeforeProgress = Panels[paMessage]->text();
        QTimer::singleShot(0, this, [this] { EndProgress(); });
    }
    FProgressText = QLatin1Char(' ') + text;
    SetMessage(FProgressText);
    statusBar()->repaint();
}

void TfrmMain::EndProgress() {
    if (FProgressText.isEmpty())
        return;
    // A message set after the progress (a busy text, a hint, the idle's empty panel) stays.
    if (Panels[paMessage]->text() == FProgressText)
        SetMessage(FBeforeProgress);
    FProgressText.clear();
    FBeforeProgress.clear();
}

QVariant TfrmMain::AreaBooking(TGBasis* area) const {
    if (!area)
        return {};
    if (ActiveTab() != tiOrte)
        return int(area->Belegung());
    auto* orte = Requests<TOrteRequests>(tiOrte);
    return orte ? QVariant(int(orte->GetBelegung(area))) : QVariant();
}

QVariant TfrmMain::AreaRows() const {
    TAreaRequests* tab = AreaTab();
    return tab ? ObjectArg(tab->AreaRows()) : QVariant();
}

QVariant TfrmMain::MAPlanName(qint32 planID) const {
    auto* maPlan = Requests<TMAPlanRequests>(tiMAPlan);
    return maPlan ? QVariant(maPlan->GetPIDName(planID)) : QVariant();
}

void TfrmMain::PlanAnswer(quint8 code, const QVariant& arg, QVariant& result) const {
    if (FPlan)
        FPlan->PlanRequest(code, arg, result);
}

void TfrmMain::UpdatePlanTime() {
    if (FPlan)
        FPlan->ZView().UpdateTime();
}
