// app/dialogs/unDialogColors.h
#pragma once
#include "base/unColor.h"

#include <QString>

class QWidget;

// The program's colour dialog: it starts with the custom colours of the plan (the text
// DialogColors, "ColorA=FFFFFF" lines as the plan file keeps them) and writes them back on OK, so
// that every colour dialog offers the colours the planner mixed before. Solid colours only.
// True and the colour chosen on OK; false and color unchanged on cancel.
bool PickColor(QWidget* parent, TColor& color);

// The custom colours in and out of their text: sixteen, "ColorA" to "ColorP", each the colour
// value in hexadecimal (red in the low byte); a missing or unreadable one is white.
void CustomColorsFromText(const QString& text);
QString CustomColorsToText();
