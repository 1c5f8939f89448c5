// app/dialogs/foPieDef.cpp
#include "dialogs/foPieDef.h"

#include "columns/foColDialog.h"
#include "elements/unPie.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps a TPieDefaults of its own: SetValues overwrites it through Assign and GetValues returns a
// pointer to it. The dialog stays the owner, so the pointer is good only while the dialog lives.
// Cancelling does not undo the copy; the dialog's result code decides whether it counts.
TfrmPieDef::TfrmPieDef(const TDialogEnv&, QWidget* parent)
    : QDialog(parent), Defaults(std::make_unique<TPieDefaults>()) {
    setObjectName(QStringLiteral("frmPieDef"));
    setWindowTitle(QStringLiteral("Tortendiagramm-Vorgabe"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    (new QVBoxLayout(this))->addWidget(buttons);
}

// Defined here because the unique_ptr needs the complete TPieDefaults to delete it.
TfrmPieDef::~TfrmPieDef() = default;

void TfrmPieDef::SetValues(const TFields&, const TPieDefaults& value) { Defaults->Assign(value); }

TPieDefaults* TfrmPieDef::GetValues() { return Defaults.get(); }
