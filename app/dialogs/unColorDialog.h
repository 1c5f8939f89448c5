// app/dialogs/unColorDialog.h
#pragma once
#include "base/unColor.h"

#include <QString>

#include <functional>

class QFont;
class QWidget;

// The colour dialog of the program: it starts with the program's custom colours (DialogColors,
// kept in the plan) and the given colour; on OK the custom colours go back into DialogColors and
// the colour is the chosen one. False when the planner cancelled.
bool ChooseColor(QWidget* parent, TColor& color);
// The font dialog of the program, starting with the given font; false when cancelled.
bool ChooseFont(QWidget* parent, QFont& font);

// Tests answer the dialogs without showing them; empty restores the real dialogs.
void SetColorChooser(std::function<bool(TColor&)> chooser);
void SetFontChooser(std::function<bool(QFont&)> chooser);

// The custom colours as DialogColors keeps them ("ColorA=BBGGRR" … "ColorP=…", one a line) and
// back. Lines that are not of this form are skipped.
QString CustomColorsText();
void SetCustomColors(const QString& text);
