// app/dialogs/foPieEdit.cpp
#include "dialogs/foPieEdit.h"

#include "columns/foColDialog.h"
#include "elements/unPie.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

// Edits a TPie without a parent object: SetValues copies a pie into it through Assign, and
// GetValues returns a pointer that the dialog goes on owning. Callers take the values over only
// when the dialog was accepted, since rejecting it leaves the copy untouched.
TfrmPieEdit::TfrmPieEdit(const TDialogEnv&, QWidget* parent) : QDialog(parent), Pie(std::make_unique<TPie>(nullptr)) {
    setObjectName(QStringLiteral("frmPieEdit"));
    setWindowTitle(QStringLiteral("Tortendiagramm-Werte"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    (new QVBoxLayout(this))->addWidget(buttons);
}

// Defined here because the unique_ptr needs the complete TPie to delete it.
TfrmPieEdit::~TfrmPieEdit() = default;

void TfrmPieEdit::SetValues(const TPie& value) { Pie->Assign(value); }

TPie* TfrmPieEdit::GetValues() { return Pie.get(); }
