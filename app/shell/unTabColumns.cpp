// app/shell/unTabColumns.cpp
#include "shell/unTabColumns.h"

#include "columns/foCols.h"
#include "columns/unColumns.h"
#include "shell/frShell.h"

// Runs the column dialog over one table and takes its result over after OK. The undo step is made
// only then, so a cancelled dialog returns false without one.
bool EditColumns(TfrmCols& dlg, TTabShell& shell, TTLSource& tls, TPlan& plan, bool areas, const QString& undoCaption,
                 const std::function<void()>& fieldsToTL) {
    OpenColumns(dlg, tls, plan, areas);
    dlg.SetCaption(undoCaption);
    if (!dlg.Execute())
        return false;
    TTabStep step(shell, undoCaption);
    // The snapshot stays whatever taking the columns over does.
    step.Changed();
    TakeColumns(dlg, tls, fieldsToTL);
    return true;
}
