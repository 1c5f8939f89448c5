// app/tabs/auswahl/frAuswahlAreas.cpp
// What the selection tab answers the main window (finding areas and newspapers, bookings from the
// map, imports, target groups, report tables) and the area windows that its actions open and its
// focus keeps up to date: information, outlines, search, filter and the summary.
#include "tabs/auswahl/frAuswahl.h"

#include "gebiete/unGFace.h"
#include "base/unAppError.h"
#include "base/unError.h"
#include "dialogs/gebiete/foGFilter.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/map/foXGrenze.h"
#include "dialogs/program/foTotal.h"
#include "gui/unBusy.h"
#include "shell/frShell.h"
#include "map/unMap.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "viewer/frKindReport.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "widgets/unScreenMap.h"

#include <QItemSelectionModel>

// ---- finding ---------------------------------------------------------------------------------

void TfraAuswahl::GFind(TGBasis* area, bool belegen, bool force) {
    // Finds and books areas and newspapers on request, takes imports into the lists and keeps the
    // area windows filled. Changes go to a face or to the plan's area view, and GBelegungChanged()
    // then brings the lists up to date. Where columns or rows are replaced, the list's state is
    // first read back into the face, then the face is changed and shown again; this order keeps
    // what the planner has arranged. SetAreaWindows() connects to the bindings, so it has to run
    // after Init(). From then on actions open the windows, while focus and selection refill those
    // that are visible.
    if (!area)
        return;
    // Booking here is a toggle, so an area that is already fully booked must not go through it.
    if (belegen && area->Belegung() != gbVoll) {
        TTabStep step(*Shell, QStringLiteral("Gebiet belegen"));
        TUpdateLock lock(*this);
        FGFace->ToggleBelegung(*area);
        step.Changed();
        MapInvalidateBasis(area);
    }
    // The face can know a row that the list has no node for, hence the two tests. With force such
    // an area raises an error, except at the level gaPLZ, where it is passed over silently.
    if (const TGRow* row = FGFace->BasisToRow(area); row && FGTLS->RowToNode(row).isValid())
        FGTLS->SetFocusedRow(row);
    else if (force && area->Art() != gaPLZ)
        RaiseError(QStringLiteral("Gesuchtes Gebiet ist ausgefiltert"));
}

void TfraAuswahl::ZFind(TZBasis* newspaper, bool force) {
    if (!newspaper)
        return;
    // A newspaper outside the present selection has no row to focus. Forced, it becomes an extra,
    // and the rows are rebuilt before the lookup below.
    if (force && !newspaper->IsSelected()) {
        newspaper->SetExtra(true);
        RebuildZRows(true);
    }
    if (const TZRow* row = FZFace->BasisToRow(newspaper, true))
        FZTLS->SetFocusedRow(row);
    ShowStatus();
}

TFieldRow* TfraAuswahl::FocusedGRow() { return FGTLS && !FGFace->Locked() ? FGTLS->FocusedRow() : nullptr; }
// ---- requests of the main window -------------------------------------------------------------

void TfraAuswahl::ShowGebiet(TGBasis* area) { panG->Map->ShowGebiet(area); }

void TfraAuswahl::MapBelegungBasis(TGBasis* area) {
    if (!area)
        return;
    TUpdateLock lock(*this);
    FGFace->ToggleBelegung(*area);
    GBelegungChanged(false);
}

void TfraAuswahl::MapBelegungList(const TBelParam& param) {
    TUpdateLock lock(*this);
    Plan->GView().MakeBelegung(param.List, param.Enable);
    GBelegungChanged(false);
}

// Points into the face's own storage, so it must not be kept beyond Done(); null as long as there
// is no face.
const std::vector<TFieldRow*>* TfraAuswahl::AreaRows() { return FGFace ? &FGFace->AllRows() : nullptr; }

void TfraAuswahl::MapInvalidateBasis(TGBasis* area) { ScreenMap->InvalidateBasis(area); }

bool TfraAuswahl::MAGroupUsed(qint32 groupID) { return FZFace->MAGroupUsed(groupID) || FGFace->MAGroupUsed(groupID); }

// Both layouts are read back before either list is shown anew, so column changes made in the lists
// are not lost.
void TfraAuswahl::MAGroupsChanged() {
    FGTLS->FieldsFromTL();
    FZTLS->FieldsFromTL();
    GFieldsToTL();
    ZFieldsToTL();
}

void TfraAuswahl::DoImport(TDataFields& fields, bool newspapers) {
    std::vector<std::unique_ptr<TField>> columns;
    // The fields move out and the caller's container is left empty. What the face does not take
    // over is destroyed when this method returns.
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    if (newspapers) {
        FZTLS->FieldsFromTL();
        FZTLS->RowsFromTL();
        FZFace->DoImport(columns);
        ZFieldsToTL();
        FZTLS->RowsToTL();
    } else {
        FGTLS->FieldsFromTL();
        FGFace->DoImport(columns);
        GFieldsToTL();
    }
}

void TfraAuswahl::DoOrtImport(const std::vector<TField*>& fields) {
    FGTLS->FieldsFromTL();
    FGTLS->RowsFromTL();
    FGFace->DoOrtImport(fields);
    // Columns come before rows, so that the rows are shown in the columns the import has left.
    GFieldsToTL();
    FGTLS->RowsToTL();
    GBelegungChanged(false);
}

void TfraAuswahl::DoAbschlussImport(TDataFields& fields) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    FZTLS->FieldsFromTL();
    FZTLS->RowsFromTL();
    FZFace->DoAbschlussImport(columns);
    ZFieldsToTL();
    FZTLS->RowsToTL();
}

// ---- the area windows ------------------------------------------------------------------------

void TfraAuswahl::SetAreaWindows(const TAreaWindows& windows) {
    Windows = windows;
    Actions().Connect(QStringLiteral("actGInfo"), [this] {
        // Filled before it is shown; true is needed because a hidden window is otherwise skipped.
        GInfoFollow(true);
        Windows.GInfo->ShowWindow();
    });
    Actions().Connect(QStringLiteral("actXGrenze"), [this] {
        Windows.XGrenze->ShowWindow();
        ShowZOutlines(true);
    });
    // Tied to the selection model the list has at this moment, so the list needs its model before
    // this call.
    if (QItemSelectionModel* sel = trlZ->selectionModel())
        connect(sel, &QItemSelectionModel::selectionChanged, this, Guard([this] { ShowZOutlines(false); }));
    Actions().Connect(QStringLiteral("actGFind"), [this] {
        Windows.GFind->SetValues(Plan->GView(), Plan->GView().Art);
        Windows.GFind->ShowWindow();
    });
    Actions().Connect(QStringLiteral("actFilter"), [this] {
        Windows.GFilter->SetValues(*FGFace);
        // A cancelled dialog leaves before the step, with rows and bookings untouched.
        if (!Windows.GFilter->Execute())
            return;
        TTabStep step(*Shell, QStringLiteral("Filter setzen"));
        TUpdateLock lock(*this);
        FGTLS->RowsFromTL();
        FGFace->FilterByRange(Windows.GFilter->Field, Windows.GFilter->Min, Windows.GFilter->Max,
                              Windows.GFilter->Belegen());
        // Set once the filter has been applied, so a filter that throws leaves no undo step.
        step.Changed();
        FGTLS->RowsToTL();
        GBelegungChanged(false);
        FillMapAreas();
        Map->SetTheme();
        ScreenMap->Invalidate();
    });
    // The summary's rows are the shown columns with a total: built anew whenever a list shows its
    // columns anew (a new plan, the column manager, an import, changed target groups).
    for (TTLSource* tls : {FGTLS.get(), FZTLS.get()})
        connect(tls, &TTLSource::FieldsShown, this, Guard([this] { Windows.Total->BuildTotals(); }));
}

void TfraAuswahl::GInfoFollow(bool always) {
    // With always unset a hidden window costs nothing; it is filled when its action opens it.
    if (!Windows.GInfo || (!always && !Windows.GInfo->isVisible()))
        return;
    const auto* r = dynamic_cast<const TGRow*>(FocusedGRow());
    Windows.GInfo->SetValues(r ? r->Basis : nullptr);
}

void TfraAuswahl::ShowZOutlines(bool always) {
    // While a navigation key is held the outlines are not loaded, which would otherwise happen for
    // each row passed on the way.
    if (!Windows.XGrenze || (!always && (FKeyDown || !Windows.XGrenze->isVisible())))
        return;
    std::vector<TXGrenze*> outlines;
    for (TFieldRow* row : FZTLS->GetSelected(false))
        if (const auto* r = dynamic_cast<const TZRow*>(row))
            outlines.push_back(Map->XGrenzen.Add(r->Basis->Code(), xgTraeger));
    Windows.XGrenze->SetValues(outlines, xgTraeger);
}

void TfraAuswahl::AddReportTables(TReportTables& tables) {
    // Plain pointers to faces the tab owns, good until Done() releases them.
    tables.GFace = FGFace.get();
    tables.ZFace = FZFace.get();
}
