// reports/gebiete/frGAReport.cpp
#include "gebiete/frGAReport.h"

#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unGuiUtils.h"
#include "viewer/frReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

// Builds the settings box and carries the report's settings between its controls and the TGAMatrix
// behind GAReport(). ShowValues fills the controls from the matrix; GetChoice and GetValues write
// them back. A chosen field or filter reaches the matrix at once, a typed limit only through
// Apply, and the listed rows follow when SetActive updates the report. Showing mutes the handlers
// while ShowValues sets the controls, and before Init has made a report they do nothing.
TfraGAReport::TfraGAReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraGAReport"));
    grpSettings = MakeReportFrame();
    radBelegt = new QRadioButton(QStringLiteral("Belegte Gebiete"), grpSettings);
    radBelegt->setObjectName(QStringLiteral("radBelegt"));
    radBelegt->setChecked(true);
    radGrenze = new QRadioButton(QStringLiteral("Wert in Spalte"), grpSettings);
    radGrenze->setObjectName(QStringLiteral("radGrenze"));
    cmbField = new QComboBox(grpSettings);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    ediGrenze = new QLineEdit(QStringLiteral("0"), grpSettings);
    ediGrenze->setObjectName(QStringLiteral("ediGrenze"));
    ediGrenze->setAlignment(Qt::AlignRight);
    butRepShow = new QPushButton(QStringLiteral("Anwenden"), grpSettings);
    butRepShow->setObjectName(QStringLiteral("butRepShow"));
    chkMultiCopy = new QCheckBox(QStringLiteral("Mehrzeilig kopieren"), grpSettings);
    chkMultiCopy->setObjectName(QStringLiteral("chkMultiCopy"));
    auto* grid = new QGridLayout(grpSettings);
    grid->addWidget(radBelegt, 0, 0, 1, 2);
    grid->addWidget(radGrenze, 1, 0, 1, 2);
    grid->addWidget(cmbField, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ist größer gleich"), grpSettings), 3, 0, 1, 2);
    grid->addWidget(ediGrenze, 4, 0, 1, 2);
    grid->addWidget(butRepShow, 5, 1);
    grid->addWidget(chkMultiCopy, 6, 0, 1, 2);

    // The two radio buttons share a parent and exclude each other, so radBelegt toggles on a
    // change either way; connecting radGrenze too would handle each change twice.
    connect(radBelegt, &QRadioButton::toggled, this, Guard([this] { SettingChanged(); }));
    connect(cmbField, &QComboBox::activated, this, Guard([this] { SettingChanged(); }));
    // Typing only marks the report as pending. The text is not parsed here, so a half-typed number
    // raises no error.
    connect(ediGrenze, &QLineEdit::textEdited, this, Guard([this] {
                if (!Showing && GAReport())
                    Pending(butRepShow);
            }));
    connect(butRepShow, &QPushButton::clicked, this, Guard([this] { Apply(); }));
    connect(chkMultiCopy, &QCheckBox::toggled, this, Guard([this] {
                if (Showing || !GAReport())
                    return;
                // Build does not read this switch, only ExpandCopy does, so it takes effect
                // without "Anwenden".
                GAReport()->GA().MultiCopy = chkMultiCopy->isChecked();
                Q_EMIT SettingsChanged();
            }));
}

void TfraGAReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.GUpdate};
    // The matrix keeps a reference to this table, which must therefore outlive the report.
    fraReport->Init(std::make_unique<TGAReport>(*tables.GFace), QStringLiteral("Gebietssauswahl"), captions);
}

void TfraGAReport::SetActive(bool enable) {
    if (!enable || !GAReport())
        return;
    // The table comes first because ShowValues reads the fields and captions from it.
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraGAReport::ShowValues() {
    TGAReport* report = GAReport();
    if (!report)
        return;
    // setChecked emits toggled. Without the flag, switching to radGrenze below would run GetChoice
    // while chkMultiCopy still has its old state, and overwrite m.MultiCopy before it is shown.
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    const TGAMatrix& m = report->GA();
    fraReport->ShowValues();
    butRepShow->setEnabled(false);
    cmbField->clear();
    const TFieldCols& cols = m.GFace.Fields;
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        if (f && f->Kind == fkNum && cols.Col(i).Visible && !f->Name.isEmpty())
            ComboAddObject(*cmbField, m.GetFieldName(*f), f->ID);
    }
    ComboSelectObject(*cmbField, qint32(m.FieldID));
    radBelegt->setChecked(m.Filter == fiBelegt);
    radGrenze->setChecked(m.Filter == fiGrenze);
    // 1234.5 appears with a thousands separator and two decimals, hence the stripping of
    // separators in GetValues.
    ediGrenze->setText(FormatFloat(QStringLiteral("#,##0.00"), m.Grenze));
    chkMultiCopy->setChecked(m.MultiCopy);
    cmbField->setEnabled(m.Filter == fiGrenze);
    ediGrenze->setEnabled(m.Filter == fiGrenze);
}

void TfraGAReport::GetValues() {
    double grenze = 0;
    if (!TryTextToFloat(RemoveThousandSep(ediGrenze->text()), grenze))
        grenze = EditToFloat(*ediGrenze); // raises, the box focused
    // The matrix is written only once the limit has parsed, so an exception above leaves it as it
    // was.
    GetChoice();
    GAReport()->GA().Grenze = grenze;
}

void TfraGAReport::GetChoice() {
    TGAMatrix& m = GAReport()->GA();
    m.FieldID = qint16(cmbField->currentIndex() < 0 ? -1 : ComboObject(*cmbField).toInt());
    m.Filter = radGrenze->isChecked() ? fiGrenze : fiBelegt;
    m.MultiCopy = chkMultiCopy->isChecked();
}

void TfraGAReport::SettingChanged() {
    if (Showing || !GAReport())
        return;
    // The limit as typed stays in its box: it is taken when applied.
    GetChoice();
    Q_EMIT SettingsChanged();
    cmbField->setEnabled(radGrenze->isChecked());
    ediGrenze->setEnabled(radGrenze->isChecked());
    Pending(butRepShow);
}

void TfraGAReport::Apply() {
    if (Showing || !GAReport())
        return;
    // Must precede SetActive, whose ShowValues refills the box from the matrix and would discard
    // the typed limit.
    GetValues();
    Q_EMIT SettingsChanged();
    SetActive(true);
    // ShowValues has disabled the button; it is enabled again if the report still has a change
    // outstanding after the update.
    butRepShow->setEnabled(GAReport()->GetChange() != chNone);
}
