// app/dialogs/map/unColorDialog.h
#pragma once
#include "base/unColor.h"

#include <QString>

#include <functional>

class QWidget;

// The colour dialog of the program. Every colour dialog starts with the program's custom colours
// (DialogColors, kept with the plan) and writes them back on OK.
// Answers true, with the chosen colour in color, when the planner confirmed.
bool ExecColorDialog(QWidget* parent, TColor& color);

// Tests put in their own dialog, so that none waits for a click; an empty function returns to the
// real one. The function gets the colour to start with and answers like ExecColorDialog.
using TColorDialogFunc = std::function<bool(QWidget* parent, TColor& color)>;
void SetColorDialog(TColorDialogFunc func);

// The custom colours in their stored form: one line "ColorA=BBGGRR" ... "ColorP=..." per colour,
// the hex digits of the stored colour value (blue in the high byte). Other lines are passed over.
void DialogColorsToDialog(const QString& text);
QString DialogColorsFromDialog();
