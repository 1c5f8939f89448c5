// core/gui/unFileDialog.h
#pragma once
#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// One question for a file name: to open an existing file, to save under a name, or for an
// existing folder.
struct TFileDialog {
    enum TKind { fdOpen, fdSave, fdFolder };
    TKind Kind = fdOpen;
    QString Title;
    QString Dir;
    // Qt's form: "Orv-Plan (*.orv4)", several separated by ";;".
    QString Filter;
    // Appended to a name typed without one ("orv4"); saving only.
    QString DefaultSuffix;
    // The name proposed in the dialog, without folder; saving only.
    QString FileName;
};

// The dialog as ExecFileDialog shows it; sizes, dates and kinds of files in the user's locale, so in
// German on a system without a locale.
std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const TFileDialog& dialog);
// Shows the dialog modally: opening needs an existing file, saving asks before overwriting.
// Answers the chosen file with its full path, empty on cancel.
QString ExecFileDialog(QWidget* parent, const TFileDialog& dialog);

// Tests put in their own, so that no dialog waits for a click; an empty function returns to the
// real dialogs.
using TFileDialogFunc = std::function<QString(const TFileDialog& dialog)>;
void SetFileDialog(TFileDialogFunc func);
