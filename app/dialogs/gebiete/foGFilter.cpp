// app/dialogs/gebiete/foGFilter.cpp
#include "dialogs/gebiete/foGFilter.h"

#include "gebiete/unGFace.h"
#include "base/unError.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Lets the planner pick a column of an area table and a value range. SetValues fills the column
// list and has to run before the dialog is executed; Confirm then turns the texts and the choice
// into Field, Min and Max for the caller. GFace is a plain pointer, so the table must still exist
// when OK is pressed.
constexpr int HelpGFilter = 1460;
// The bounds an empty box stands for.
constexpr double OpenBound = 2147483647;

// Trimmed first, so a box holding only spaces counts as empty too.
double Bound(QLineEdit& edit, double open) { return edit.text().trimmed().isEmpty() ? open : EditToFloat(edit); }

} // namespace

TfrmGFilter::TfrmGFilter(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmGFilter"), QStringLiteral("Datenbereich filtern/belegen"), HelpGFilter,
                 QSize(360, 260), parent) {
    auto* grpBedingung = new QGroupBox(QStringLiteral("Bedingung"), this);
    ediVon = new QLineEdit(grpBedingung);
    ediVon->setObjectName(QStringLiteral("ediVon"));
    ediBis = new QLineEdit(grpBedingung);
    ediBis->setObjectName(QStringLiteral("ediBis"));
    cmbSpalte = new QComboBox(grpBedingung);
    cmbSpalte->setObjectName(QStringLiteral("cmbSpalte"));
    cmbSpalte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbSpalte->setMinimumContentsLength(24);
    auto* form = new QFormLayout(grpBedingung);
    form->addRow(QStringLiteral("Von"), ediVon);
    form->addRow(QStringLiteral("Bis"), ediBis);
    form->addRow(QStringLiteral("Spalte"), cmbSpalte);

    auto* grpAktion = new QGroupBox(QStringLiteral("Aktion"), this);
    radBelegen = new QRadioButton(QStringLiteral("Gebiete belegen"), grpAktion);
    radBelegen->setObjectName(QStringLiteral("radBelegen"));
    radFiltern = new QRadioButton(QStringLiteral("Gebiete filtern"), grpAktion);
    radFiltern->setObjectName(QStringLiteral("radFiltern"));
    // Both buttons have grpAktion as parent, so Qt makes them exclusive, and one is on from the
    // start.
    radFiltern->setChecked(true);
    auto* aktion = new QVBoxLayout(grpAktion);
    aktion->addWidget(radBelegen);
    aktion->addWidget(radFiltern);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpBedingung);
    layout->addWidget(grpAktion);
    layout->addStretch(1);
    layout->addLayout(ButtonRow());
}

void TfrmGFilter::SetValues(TGFace& face) {
    GFace = &face;
    // Clearing the list leaves FieldID alone, as only Confirm writes it.
    cmbSpalte->clear();
    const TFieldCols& cols = face.Fields;
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        // The postcode range is let in by its ID, whatever its kind.
        if (f && cols.Active(f->ID) && (f->Kind == fkNum || f->ID == gvPLZBereich))
            cmbSpalte->addItem(f->Name, f->ID);
    }
    // findData gives -1 when the column is no longer offered; row 0 is taken then, which on an
    // empty list selects nothing.
    const int last = cmbSpalte->findData(FieldID);
    cmbSpalte->setCurrentIndex(last >= 0 ? last : 0);
}

bool TfrmGFilter::Belegen() const { return radBelegen->isChecked(); }

void TfrmGFilter::Confirm() {
    const double min = Bound(*ediVon, -OpenBound);
    const double max = Bound(*ediBis, OpenBound);
    // Checked before the members are written, so a refused OK keeps the earlier result. Equal
    // bounds pass: 5 to 5 asks for exactly one value.
    if (min > max)
        RaiseError(QStringLiteral("\"Von\" größer als \"Bis\""));
    Min = min;
    Max = max;
    FieldID = cmbSpalte->currentData().toInt();
    Field = GFace && cmbSpalte->currentIndex() >= 0 ? GFace->Fields.GetField(FieldID) : nullptr;
}
