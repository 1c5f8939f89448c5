// core/gui/unExcelShow.h
#pragma once
#include "office/unExcelSheet.h"

// Shows an export's sheet: writes it into a new temporary folder that only the user may read and
// opens it with the desktop's program for spreadsheets (ShellOpen). Answers the file. When the file
// cannot be written, raises EError "Zugriff auf Excel nicht möglich." with the reason; when no
// program opens it, an error box names the file once the desktop has said so, so that the planner
// can open it himself.
QString ShowExcelSheet(const TExcelSheet& sheet);
