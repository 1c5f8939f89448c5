// tables/columns/foDataCol.cpp
#include "columns/foDataCol.h"

#include "base/unFormat.h"
#include "face/unFieldCols.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Edits one column of a table in place. SetValues loads the field into the controls and keeps
// plain pointers to it and to its column set, so both must stay alive and in place while the
// dialog is used. Which boxes can be changed depends on the field's class. Confirm writes the
// controls back into the same field. DataSrc then names the column to copy from, but no values are
// copied here.
constexpr int HelpDataCol = 1470;
} // namespace

TfrmDataCol::TfrmDataCol(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmDataCol"), QStringLiteral("Daten-Spalte ändern"), HelpDataCol, QSize(420, 330),
                 parent) {
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    chkReadOnly = new QCheckBox(QStringLiteral("Nur lesen"), this);
    chkReadOnly->setObjectName(QStringLiteral("chkReadOnly"));
    chkSum = new QCheckBox(QStringLiteral("Summe"), this);
    chkSum->setObjectName(QStringLiteral("chkSum"));
    chkPosIndex = new QCheckBox(QStringLiteral("Positiver Index"), this);
    chkPosIndex->setObjectName(QStringLiteral("chkPosIndex"));
    chkPosIndex->setChecked(true);

    grpFormat = NewFormatGroup(*this, cmbFormat, ediExample, Qt::Vertical);

    chkCopyData = new QCheckBox(QStringLiteral("Daten kopieren von"), this);
    chkCopyData->setObjectName(QStringLiteral("chkCopyData"));
    cmbDataSrc = new QComboBox(this);
    cmbDataSrc->setObjectName(QStringLiteral("cmbDataSrc"));
    cmbDataSrc->setMaxVisibleItems(16);
    // toggled fires only on a change of state, so SetValues sets the list's state itself instead
    // of relying on this.
    connect(chkCopyData, &QCheckBox::toggled, this, [this](bool on) { cmbDataSrc->setEnabled(on); });

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name"), this));
    nameRow->addWidget(ediName, 1);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {chkReadOnly, chkSum, chkPosIndex})
        checks->addWidget(c);
    checks->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(checks);
    layout->addWidget(grpFormat);
    layout->addWidget(chkCopyData);
    layout->addWidget(cmbDataSrc);
    layout->addStretch(1);
    layout->addLayout(ButtonRow());
}

void TfrmDataCol::SetValues(const TFieldCols& cols, TField& field, bool areas) {
    Cols = &cols;
    Field = &field;
    chkReadOnly->setChecked(!field.Properties.Contains(fpEdi));
    chkSum->setChecked(field.Properties.Contains(fpTot));
    chkPosIndex->setChecked(field.Properties.Contains(fpPos));
    // Reset on every call, so a copy has to be asked for anew each time.
    chkCopyData->setChecked(false);
    chkCopyData->setEnabled(false);
    cmbDataSrc->setEnabled(false);
    ediName->setText(field.Name);
    EnableGroup(*grpFormat, field.Kind == fkNum);

    if (dynamic_cast<const TDataField*>(&field)) {
        chkSum->setEnabled(areas);
        chkPosIndex->setEnabled(areas && field.Kind == fkNum);
        chkReadOnly->setEnabled(true);
        const TFieldsID id = cols.ID();
        chkCopyData->setEnabled(id == fiZFace || id == fiGView || id == fiKFace);
    } else if (dynamic_cast<const TMAField*>(&field)) {
        chkSum->setEnabled(false);
        // The index box follows the total property here: without fpTot it is locked.
        chkPosIndex->setEnabled(field.Properties.Contains(fpTot));
        chkReadOnly->setEnabled(false);
    } else if (dynamic_cast<const TIVWField*>(&field)) {
        // Locked boxes still show the loaded state, and Confirm writes that same state back, so
        // these properties survive an OK.
        for (QCheckBox* c : {chkSum, chkPosIndex, chkReadOnly})
            c->setEnabled(false);
    } else if (dynamic_cast<const TGfKField*>(&field)) {
        chkSum->setEnabled(true);
        chkPosIndex->setEnabled(true);
        chkReadOnly->setEnabled(false);
    }

    // Shown in the user's notation; Confirm turns the text back with FormatFromLocal.
    cmbFormat->setCurrentText(FormatToUser(field.Format));
    ShowFormatExample(*cmbFormat, *ediExample);

    cmbDataSrc->clear();
    // Where no copy is offered the list stays empty, with no current entry.
    if (chkCopyData->isEnabled()) {
        for (qint32 i = 0; i < cols.Count(); ++i) {
            const TField* f = cols.Get(i);
            if (!f->Properties.Contains(fpFix))
                cmbDataSrc->addItem(f->Name, f->ID);
        }
        cmbDataSrc->setCurrentIndex(cmbDataSrc->count() > 0 ? 0 : -1);
    }
}

TField* TfrmDataCol::DataSrc() const {
    if (!Cols || !Field || !chkCopyData->isChecked() || !chkCopyData->isEnabled() || cmbDataSrc->currentIndex() < 0 ||
        !dynamic_cast<const TDataField*>(Field))
        return nullptr;
    // Looked up by ID, not by row, since the fixed columns are left out of the list: with two
    // fixed columns in front, row 0 is the third column.
    return Cols->GetField(cmbDataSrc->currentData().toInt());
}

void TfrmDataCol::Confirm() {
    // Before the first SetValues there is nothing to write to.
    if (!Field)
        return;
    Field->Name = ediName->text();
    // The box says the opposite of the property: ticked means that fpEdi is taken out.
    SetProperty(Field->Properties, fpEdi, !chkReadOnly->isChecked());
    SetProperty(Field->Properties, fpTot, chkSum->isChecked());
    SetProperty(Field->Properties, fpPos, chkPosIndex->isChecked());
    Field->Format = FormatFromLocal(cmbFormat->currentText());
}
