// core/gui/unFileDialog.cpp
#include "gui/unFileDialog.h"

#include "base/unFormat.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

TFileDialogFunc& DialogFunc() {
    static TFileDialogFunc func;
    return func;
}

// Qt's file model shows sizes and dates in the system's locale, which is the C locale on a system
// without one: this shows them in the user's, as every figure of the program.
class TLocaleFileProxy : public QIdentityProxyModel {
public:
    explicit TLocaleFileProxy(QObject* parent) : QIdentityProxyModel(parent), Locale(UserLocale()) {}

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int SizeColumn = 1;
        constexpr int DateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == SizeColumn)
            return files->isDir(source) ? QString() : Locale.formattedDataSize(files->size(source));
        return Locale.toString(files->lastModified(source), QLocale::ShortFormat);
    }

private:
    QLocale Locale;
};

} // namespace

void SetFileDialog(TFileDialogFunc func) { DialogFunc() = std::move(func); }

std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const TFileDialog& dialog) {
    // Without a folder of its own the dialog starts in the planner's home folder, not in the folder the program
    // happened to be started from (which also made the proposed name read "./Neuer Plan").
    const QString dir = dialog.Dir.isEmpty() ? QDir::homePath() : dialog.Dir;
    auto dlg = std::make_unique<QFileDialog>(parent, dialog.Title, dir, dialog.Filter);
    if (UserLocale().name() != QLocale::system().name())
        dlg->setProxyModel(new TLocaleFileProxy(dlg.get()));
    if (dialog.Kind == TFileDialog::fdOpen) {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFile);
    } else if (dialog.Kind == TFileDialog::fdFolder) {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::Directory);
        dlg->setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Asking before overwriting is the dialog's default.
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        dlg->setDefaultSuffix(dialog.DefaultSuffix);
        if (!dialog.FileName.isEmpty())
            dlg->selectFile(QDir(dir).filePath(dialog.FileName));
    }
    return dlg;
}

QString ExecFileDialog(QWidget* parent, const TFileDialog& dialog) {
    if (DialogFunc())
        return DialogFunc()(dialog);
    const std::unique_ptr<QFileDialog> dlg = CreateFileDialog(parent, dialog);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return {};
    return dlg->selectedFiles().constFirst();
}
