// tables/columns/unColumns.cpp
#include "columns/unColumns.h"

#include "columns/foCols.h"
#include "tree/unTLSource.h"

// Carries a table's layout from its list into its face for the column dialog and back afterwards,
// columns before rows both ways; without a face, neither half does anything.
void OpenColumns(TfrmCols& dlg, TTLSource& tls, TPlan& plan, bool areas) {
    TFace* face = tls.Face();
    if (!face)
        return;
    tls.FieldsFromTL();
    tls.RowsFromTL();
    dlg.SetValues(face->Fields, plan, areas);
}

void TakeColumns(TfrmCols& dlg, TTLSource& tls, const std::function<void()>& fieldsToTL) {
    TFace* face = tls.Face();
    if (!face)
        return;
    face->Fields.Assign(dlg.GetValues());
    if (fieldsToTL)
        fieldsToTL();
    else
        tls.FieldsToTL();
    tls.RowsToTL();
}
