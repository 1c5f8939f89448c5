// app/shell/unTabColumns.h
#pragma once
#include <QString>

#include <functional>

class TPlan;
class TTLSource;
class TTabShell;
class TfrmCols;

// "Spalten..." of a table tab: the column manager over one of its tables, with undoCaption as its
// caption. After OK one undo step under undoCaption, through the tab's shell, holds the new columns; cancelling changes
// nothing and leaves no step. areas: the area or location table; fieldsToTL builds the list's columns with the tab's
// captions (the binding's own without one). True after OK.
bool EditColumns(TfrmCols& dlg, TTabShell& shell, TTLSource& tls, TPlan& plan, bool areas, const QString& undoCaption,
                 const std::function<void()>& fieldsToTL = {});
