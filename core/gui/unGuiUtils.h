// core/gui/unGuiUtils.h
#pragma once
#include "base/unColor.h"
#include "base/unUtils.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

class QLineEdit;

// Opens a file or address with the desktop's default application. Only http, https, mailto
// and local files are opened; anything else raises EError. The desktop's opener (xdg-open, or
// the program the environment variable ORV_OPENER names) runs on while the program goes on;
// when it fails (no program for the file, no opener), an error box shows failText, by default
// "Error at Shellexecute: 2".
void ShellOpen(const QString& target, const QString& failText = {});
// The openers of ShellOpen that have not ended yet.
int ShellOpenersRunning();
// Whether ShellOpen would hand the target on.
bool IsOpenableUrl(const QUrl& url);

// Colours as plan data store them: red in the low byte; system colours (high byte set) through the
// application's palette.
QColor ColorFromRef(TColor color);
TColor ColorToRef(const QColor& color);

// The font names of plan data on this desktop: Arial as Liberation Sans, Tahoma as DejaVu Sans.
// Installed once before the first window is made.
void InstallFontSubstitutes();

TFontRec FontToRec(const QFont& font, const QColor& color);
// The stored height times factor, rounded to the nearest integer (ties to even), at least 1.
QFont RecToFont(const TFontRec& rec, double factor = 1.0);

// A line edit as number input sees it.
class TLineEditBox : public IEditBox {
public:
    explicit TLineEditBox(QLineEdit& edit) : Edit(edit) {}
    QString Text() const override;
    bool CanFocus() const override;
    void SetFocus() override;
    void SelectAll() override;

private:
    QLineEdit& Edit;
};

double EditToFloat(QLineEdit& edit);
qint32 EditToInt(QLineEdit& edit);
qint32 EditToIntRange(QLineEdit& edit, qint32 min, qint32 max);
