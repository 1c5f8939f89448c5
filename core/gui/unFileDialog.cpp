// app/base/unFileDialog.cpp
#include "gui/unFileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace {

TFileDialogFunc& DialogFunc() {
    static TFileDialogFunc func;
    return func;
}

} // namespace

void SetFileDialog(TFileDialogFunc func) { DialogFunc() = std::move(func); }

QString ExecFileDialog(QWidget* parent, const TFileDialog& dialog) {
    if (DialogFunc())
        return DialogFunc()(dialog);
    // Without a folder of its own the dialog starts in the planner's home folder, not in the folder the program
    // happened to be started from (which also made the proposed name read "./Neuer Plan").
    const QString dir = dialog.Dir.isEmpty() ? QDir::homePath() : dialog.Dir;
    QFileDialog dlg(parent, dialog.Title, dir, dialog.Filter);
    if (dialog.Kind == TFileDialog::fdOpen) {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    } else {
        // Asking before overwriting is the dialog's default.
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(dialog.DefaultSuffix);
        if (!dialog.FileName.isEmpty())
            dlg.selectFile(QDir(dir).filePath(dialog.FileName));
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}
