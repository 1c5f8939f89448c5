// tables/columns/unColumns.h
#pragma once
#include <functional>

class TPlan;
class TTLSource;
class TfrmCols;

// The column manager over one table of a tab, in its two halves around the dialog: before it, the
// list's column layout and view state go into the face and the manager takes a copy of the face's
// columns (areas: the area or location table); after OK, the face takes the copy and columns and
// rows go back into the list. fieldsToTL builds the list's columns from the face, with the captions
// the tab gives them; without one the binding's own. The tab's undo step encloses the second half.
void OpenColumns(TfrmCols& dlg, TTLSource& tls, TPlan& plan, bool areas);
void TakeColumns(TfrmCols& dlg, TTLSource& tls, const std::function<void()>& fieldsToTL = {});
