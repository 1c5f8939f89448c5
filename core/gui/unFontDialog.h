// core/gui/unFontDialog.h
#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>

class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// The colour question of a font dialog: starts with the colour given, answers true with the
// chosen colour in it when confirmed. Empty: Qt's colour dialog.
using TFontColorFunc = std::function<bool(QWidget* parent, QColor& color)>;

// A font dialog with a colour choice, as the planner knows it from the desktop's font dialogs:
// Qt's font dialog (name, style, size, effects) and below it a "Farbe..." button beside a sample
// of the colour. Enter and Esc anywhere in it answer the whole dialog.
//
// Plan files keep families of another desktop ("Arial", "Tahoma") that stand-ins draw here. The
// chooser shows the stand-in with the stored style, and the font chosen keeps each of family,
// size, weight and slant, underline and strike-out as stored until the planner changes it.
class TFontColorDialog : public QDialog {
public:
    TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent, const QString& title,
                     TFontColorFunc chooseColor = {});

    QFont SelectedFont() const;
    QColor SelectedColor() const { return FColor; }
    void SetColor(const QColor& color);

    QFontDialog* Fonts;
    QPushButton* butColor;
    QLabel* labColor;            // the swatch of the colour
    QLineEdit* Sample = nullptr; // the chooser's sample text, in the colour

private:
    QFont FFont;  // as stored
    QFont FShown; // as the chooser showed it at first
    QColor FColor;
    TFontColorFunc FChooseColor;
};

// Shows the dialog modally; on OK font and color take the choice and the answer is true.
bool ExecFontDialog(QWidget* parent, QFont& font, QColor& color, const QString& title = QStringLiteral("Schriftart"),
                    TFontColorFunc chooseColor = {});
