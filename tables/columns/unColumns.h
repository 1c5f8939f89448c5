// tables/columns/unColumns.h
#pragma once
#include <QString>

#include <functional>

class TPlan;
class TTLSource;
class TfrmCols;

// The column manager over one table of a tab, as every table tab runs it ("Spalten..."): the
// list's column layout and view state go into the face, the manager opens on a copy of the face's
// columns; after OK the undo step, the face takes the copy, columns and rows go back into the
// list, and the action ends. Cancelling changes nothing and leaves no undo step.
//
// areas: the area or location table. fieldsToTL builds the list's columns from the face, with the
// captions the tab gives them; without one the binding's own. True after OK.
bool EditColumns(TfrmCols& dlg, TTLSource& tls, TPlan& plan, bool areas, const QString& undoCaption,
                 const std::function<void()>& fieldsToTL = {});

// Its two halves, for callers that answer the manager themselves (benchmarks).
void OpenColumns(TfrmCols& dlg, TTLSource& tls, TPlan& plan, bool areas);
void TakeColumns(TfrmCols& dlg, TTLSource& tls, const QString& undoCaption,
                 const std::function<void()>& fieldsToTL = {});
