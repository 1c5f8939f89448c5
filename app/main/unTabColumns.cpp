// app/main/unTabColumns.cpp
#include "main/unTabColumns.h"

#include "base/unMainRequest.h"
#include "columns/foCols.h"
#include "columns/unColumns.h"

// Lets the user edit a table's columns in a dialog and applies the result as an undo step; false
// means cancelled.
bool EditColumns(TfrmCols& dlg, TTLSource& tls, TPlan& plan, bool areas, const QString& undoCaption,
                 const std::function<void()>& fieldsToTL) {
    OpenColumns(dlg, tls, plan, areas);
    dlg.SetCaption(undoCaption);
    if (!dlg.Execute())
        return false;
    // Begun only after OK, and before the columns change.
    TUndoAction step(undoCaption);
    TakeColumns(dlg, tls, fieldsToTL);
    return true;
}
