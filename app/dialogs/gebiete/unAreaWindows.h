// app/dialogs/gebiete/unAreaWindows.h
#pragma once

class TfrmGFilter;
class TfrmGFind;
class TfrmGInfo;
class TfrmTotal;
class TfrmXGrenze;

// The windows that the tabs listing areas open (selection, locations, print map) and the summary
// that the tabs of bookings refresh: made once with the main window, which hands them to its tabs.
// Not owned here: they are children of the main window and live as long as it.
//
// What a tab does with them:
// - "Information" (Shift+F7): GInfo->SetValues(focused area), GInfo->ShowWindow(); while GInfo is
//   visible, SetValues again when the focused row changes (after a navigation key's release).
// - "Suchen..." (Ctrl+G): GFind->SetValues(area view, level shown), GFind->ShowWindow(); the
//   window finds through the requests rqFindArea, rqFindBookArea and rqShowArea.
// - "Datenbereich filtern/belegen...": GFilter->SetValues(area table), GFilter->Execute(); on OK
//   the table's FilterByRange(GFilter->Field, Min, Max, Belegen()) as the undo step "Filter setzen".
// - Total->BuildTotals() after the columns of a table it sums changed (column manager, import);
//   changes of bookings and a new, opened or undone plan refresh it without a tab's call.
// - "Verbreitungsgebiete..." / "Standortgebiete..." (Ctrl+F8): XGrenze->ShowWindow(), then
//   XGrenze->SetValues(outlines of the selected newspapers or locations, kind); while XGrenze is
//   visible, SetValues again when the selection changes (after a navigation key's release). The
//   main window binds it to the map and hides it when the tab changes.
struct TAreaWindows {
    TfrmGFilter* GFilter = nullptr;
    TfrmGFind* GFind = nullptr;
    TfrmGInfo* GInfo = nullptr;
    TfrmTotal* Total = nullptr;
    TfrmXGrenze* XGrenze = nullptr;
};
