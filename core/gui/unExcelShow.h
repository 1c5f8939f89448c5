// core/gui/unExcelShow.h
#pragma once
#include "office/unExcelSheet.h"

// Shows an export's sheet: writes it into a new temporary folder that only the user may read and
// opens it with the desktop's program for spreadsheets (ShellOpen). Answers the file; when no
// program opens it, raises EError that names the file, so that the planner can open it himself.
QString ShowExcelSheet(const TExcelSheet& sheet);
