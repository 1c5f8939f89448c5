// app/main/foMainRequests.cpp
// The main window's side of MainRequest. Requests that depend on the tab in front act on the
// selection or the locations tab as each code says; a tab that does not implement its requests
// yet (a placeholder) lets them pass without effect. Object arguments of another type than the
// code's are ignored like a missing object.
#include "main/foMain.h"

#include "base/unMainRequest.h"
#include "main/frRequests.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "views/unGBasis.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QLabel>
#include <QStatusBar>

namespace {

// The frames whose data rqUpdateData asks to bring up to date, by kind (its low seven bits).
std::vector<TTabIndex> UpdateDataFrames(int kind) {
    switch (kind & 127) {
    case 0:
    case 1:
    case 7: return {tiAuswahl};
    case 2: return {tiKosten};
    case 3: return {tiStreu};
    case 4: return {tiSchalt};
    case 5: return {tiMAPlan};
    case 6: return {tiAuswahl, tiKosten, tiMAPlan};
    case 9: return {tiMACross};
    case 10: return {tiAuswahl, tiKosten, tiOrte};
    case 12: return {tiOrte};
    default: return {};
    }
}

} // namespace

void TfrmMain::HandleRequest(quint8 code, const QVariant& arg, QVariant& result) {
    auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl);
    auto* orte = Requests<TOrteRequests>(tiOrte);
    auto* kosten = Requests<TKostenRequests>(tiKosten);
    auto* streu = Requests<TStreuRequests>(tiStreu);
    auto* schalt = Requests<TSchaltRequests>(tiSchalt);
    auto* maPlan = Requests<TMAPlanRequests>(tiMAPlan);
    auto* maCross = Requests<TMACrossRequests>(tiMACross);
    auto* map = Requests<TMapTabRequests>(tiMap);
    const int tab = ActiveTab();
    const bool onOrte = tab == tiOrte;
    // The area tab a request of the maps goes to: the locations tab in front, else the selection.
    TAreaRequests* areaTab = onOrte ? static_cast<TAreaRequests*>(orte) : auswahl;
    // The three maps, each where its tab implements it.
    const std::array<TMapRequests*, 3> maps{auswahl, orte, map};
    const auto eachMap = [&maps](auto&& call) {
        for (TMapRequests* m : maps)
            if (m)
                call(*m);
    };
    TGBasis* const area = ArgObject<TGBasis>(arg);

    switch (code) {
    case rqPanelPos: Panels[paPos]->setText(arg.toString() + QLatin1Char(' ')); break;
    case rqPanelState: Panels[paState]->setText(QLatin1Char(' ') + arg.toString()); break;
    case rqPanelMode: Panels[paMode]->setText(QLatin1Char(' ') + arg.toString()); break;
    case rqFindArea:
        if (!area)
            break;
        if (tab == tiAuswahl && auswahl)
            auswahl->GFind(area, false, true);
        else if (onOrte && orte)
            orte->GFind(area, false, true);
        break;
    case rqFindBookArea:
        if (!area)
            break;
        if (onOrte) {
            if (orte)
                orte->GFind(area, true, false);
        } else if (auswahl) {
            auswahl->GFind(area, true, true);
        }
        break;
    case rqFindEdition:
        if (auto* z = ArgObject<TZBasis>(arg)) {
            if (tab == tiAuswahl && auswahl)
                auswahl->ZFind(z, true);
            else if (tab == tiKosten && kosten)
                kosten->ZFind(z, true);
            else if (tab == tiMAPlan && maPlan)
                maPlan->Find(z, true);
        }
        break;
    case rqBusy:
        SetBusy(arg.toString());
        repaint();
        break;
    case rqIdle: SetIdle(); break;
    case rqHint:
        SetMessage(QLatin1Char(' ') + arg.toString());
        repaint();
        break;
    case rqUndoStep:
        SaveUndoState(arg.toString());
        SetBusy(arg.toString());
        repaint();
        break;
    case rqUndoStepQuiet: SaveUndoState(arg.toString()); break;
    case rqUndoDrop:
        FStates.DeleteLast();
        UpdateActions();
        break;
    case rqAreaBookingChanged:
        if (auswahl)
            auswahl->GBelegungChanged(false);
        break;
    case rqMapInvalidateArea:
        if (auswahl && area)
            auswahl->MapInvalidateBasis(area);
        break;
    case rqMapInvalidateRect: {
        const QRect cells = arg.toRect();
        eachMap([&cells](TMapRequests& m) { m.MapInvalidateRect(cells); });
        break;
    }
    case rqMapInvalidate: eachMap([](TMapRequests& m) { m.MapInvalidate(); }); break;
    case rqScreenZoomChanged:
        if (auswahl && auswahl->IsScreenMap(ArgObject<TMapBox>(arg)))
            auswahl->ScreenZoomChanged();
        else if (orte)
            orte->ScreenZoomChanged();
        break;
    case rqPrintZoomChanged:
        if (map)
            map->SetZoom(arg.toInt());
        break;
    case rqMapHeadText: {
        const QString text = arg.toString();
        eachMap([&text](TMapRequests& m) { m.SetMapHeadText(text); });
        break;
    }
    case rqMapGeoText:
        if (map)
            map->SetGeoText(arg.toString());
        break;
    case rqMapToggleArea:
        if (areaTab && area)
            areaTab->MapBelegungBasis(area);
        break;
    case rqMapBookList:
        if (const TBelParam* param = ArgObject<TBelParam>(arg); areaTab && param)
            areaTab->MapBelegungList(*param);
        break;
    case rqMapFocusArea:
        if (!area)
            break;
        if (onOrte) {
            if (orte)
                orte->GFind(area, false, false);
        } else if (auswahl) {
            auswahl->GFind(area, false, false);
        }
        break;
    case rqFindEditionByCode:
        if (auswahl)
            if (TZBasis* z = NewspaperByCode(arg.toInt()))
                auswahl->ZFind(z, false);
        break;
    case rqViewsChanged: eachMap([](TMapRequests& m) { m.ViewsChanged(); }); break;
    case rqFocusedAreaRow:
        if (areaTab)
            result = ObjectArg(areaTab->FocusedGRow());
        break;
    case rqMapElementSelected:
        if (MapEditor)
            MapEditor->ShowValues();
        break;
    case rqShowArea:
        if (!area)
            break;
        if (tab == tiAuswahl && auswahl)
            auswahl->ShowGebiet(area);
        else if (tab == tiMap && map)
            map->ShowGebiet(area);
        else if (onOrte && orte)
            orte->ShowGebiet(area);
        break;
    case rqPrintPercentChanged:
        if (map)
            map->PrintPercentChanged();
        break;
    case rqSelectionAreaRow:
        if (auswahl)
            result = ObjectArg(auswahl->FocusedGRow());
        break;
    case rqLocationsChanged:
        if (auswahl)
            auswahl->LocationsChanged();
        break;
    case rqBookingValueChanged:
        if (tab == tiKosten && kosten)
            kosten->BuchungChanged();
        else if (tab == tiStreu && streu)
            streu->BuchungChanged();
        break;
    case rqMAGroupUsed: result = auswahl && auswahl->MAGroupUsed(arg.toInt()); break;
    case rqMAGroupsChanged:
        if (tab == tiMAPlan && maPlan)
            maPlan->FillCombo();
        else if (tab == tiMACross && maCross)
            maCross->FillCombo();
        else if (tab == tiAuswahl && auswahl)
            auswahl->MAGroupsChanged();
        break;
    case rqLockBookingFaces:
        if (kosten)
            kosten->LockFace();
        if (streu)
            streu->LockFace();
        if (schalt)
            schalt->LockFace();
        if (maPlan)
            maPlan->LockFace();
        break;
    case rqLockInsertionFace:
        if (schalt)
            schalt->LockFace();
        break;
    case rqUpdateData:
        for (TTabIndex t : UpdateDataFrames(arg.toInt()))
            Frames[t]->UpdateData();
        break;
    case rqProgress:
        SetMessage(QLatin1Char(' ') + arg.toString());
        statusBar()->repaint();
        break;
    case rqAreaBooking:
        if (!area)
            break;
        if (onOrte) {
            if (orte)
                result = int(orte->GetBelegung(area));
        } else {
            result = int(area->Belegung());
        }
        break;
    case rqNewspaperSetup:
    case rqMAView:
    case rqContractDiscount:
    case rqContractCashDiscount:
        // The plan's own objects and values: the plan answers them, with or without a window.
        if (FPlan)
            FPlan->PlanRequest(code, arg, result);
        break;
    case rqOutlineChanged:
        if (auswahl)
            auswahl->OutlineChanged(arg.toInt());
        break;
    case rqAreaBookingComplete: CompleteLocations(); break;
    case rqFieldsChanged:
        if (IsAreaFields(ArgObject<TFields>(arg))) {
            if (auswahl)
                auswahl->UpdateFields();
            if (orte)
                orte->UpdateFields();
        }
        break;
    case rqAreaRows:
        if (areaTab)
            result = ObjectArg(areaTab->AreaRows());
        break;
    case rqMAPlanName:
        if (maPlan)
            result = maPlan->GetPIDName(arg.toInt());
        break;
    case rqDuplicateData:
        if (kosten)
            kosten->DuplicateData();
        break;
    default: break; // 6, 39 and codes above 50
    }
}

// ---- what the requests ask of the plan -----------------------------------------------------

TZBasis* TfrmMain::NewspaperByCode(int code) const { return FPlan ? FPlan->ZView->GetBasis(code) : nullptr; }

bool TfrmMain::IsAreaFields(const TFields* fields) const { return FPlan && fields == &FPlan->GView->Fields; }

// The plan's location view has followed the area bookings already: the area view completes the
// locations before it sends the request.
void TfrmMain::CompleteLocations() {}

void TfrmMain::UpdatePlanTime() {
    if (FPlan)
        FPlan->ZView->UpdateTime();
}
