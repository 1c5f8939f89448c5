// reports/zeitungen/frZAReport.cpp
#include "zeitungen/frZAReport.h"

#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "viewer/frReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QScopeGuard>
#include <QVBoxLayout>

// Offers the settings of the newspaper report and keeps them in step with the report's matrix.
// ShowValues copies the matrix into the controls; Change copies the controls into the matrix, then
// calls SetActive(true), which refreshes the tables, shows the values and updates the report. The
// Showing flag keeps the first direction from setting off the second. Until Init has created the
// report, SetActive, ShowValues and Change return without effect.
TfraZAReport::TfraZAReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraZAReport"));
    grpSettings = MakeReportFrame();
    cmbGroup = new QComboBox(grpSettings);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    cmbGroup->addItems({QStringLiteral("Alle"), QStringLiteral("Gebuchte"), QStringLiteral("Belegte")});
    cmbLevel = new QComboBox(grpSettings);
    cmbLevel->setObjectName(QStringLiteral("cmbLevel"));
    cmbLevel->addItem(QStringLiteral("nur Ebene 0"));
    // The index of an entry is its level (index 3 is "bis Ebene 3"); ShowValues and Change
    // exchange the two without conversion, so no entry may be put in between.
    for (int level = 1; level <= ZAMaxLevel; ++level)
        cmbLevel->addItem(QStringLiteral("bis Ebene %1").arg(level));
    cmbLevel->setMaxVisibleItems(cmbLevel->count());
    chkTreeview = new QCheckBox(QStringLiteral("Baumdarstellung"), grpSettings);
    chkTreeview->setObjectName(QStringLiteral("chkTreeview"));
    chkMultiCopy = new QCheckBox(QStringLiteral("Mehrzeilig kopieren"), grpSettings);
    chkMultiCopy->setObjectName(QStringLiteral("chkMultiCopy"));
    auto* box = new QVBoxLayout(grpSettings);
    box->addWidget(cmbGroup);
    box->addWidget(cmbLevel);
    box->addWidget(chkTreeview);
    box->addWidget(chkMultiCopy);

    connect(cmbGroup, &QComboBox::activated, this, Guard([this] { Change(); }));
    connect(cmbLevel, &QComboBox::activated, this, Guard([this] { Change(); }));
    // Unlike activated, toggled is also emitted when the program calls setChecked, so ShowValues
    // would end up in Change if Showing did not stop it.
    connect(chkTreeview, &QCheckBox::toggled, this, Guard([this] { Change(); }));
    connect(chkMultiCopy, &QCheckBox::toggled, this, Guard([this] { Change(); }));
}

void TfraZAReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.ZUpdate};
    fraReport->Init(std::make_unique<TZAReport>(*tables.ZFace), QStringLiteral("Zeitungsauswahl"), captions);
}

void TfraZAReport::SetActive(bool enable) {
    if (!enable || !ZAReport())
        return;
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraZAReport::ShowValues() {
    TZAReport* report = ZAReport();
    if (!report)
        return;
    Showing = true;
    // Resets the flag however the method is left; if it stayed set, Change would ignore later
    // choices.
    const auto done = qScopeGuard([this] { Showing = false; });
    const TZAMatrix& m = report->ZA();
    fraReport->ShowValues();
    cmbGroup->setCurrentIndex(m.Group);
    cmbLevel->setCurrentIndex(std::min(m.Level, qint32(cmbLevel->count() - 1)));
    chkTreeview->setChecked(m.Treeview);
    chkMultiCopy->setChecked(m.MultiCopy);
}

void TfraZAReport::Change() {
    TZAReport* report = ZAReport();
    if (Showing || !report)
        return;
    const TBusyCursor busy;
    report->Invalidate(chMatrix);
    if (fraReport->Viewer())
        fraReport->Viewer()->NewPages();
    TZAMatrix& m = report->ZA();
    // A box without a selection has the index -1, which becomes 0: top level here, "Alle" for the
    // group.
    m.Level = std::max(0, cmbLevel->currentIndex());
    m.Group = std::max(0, cmbGroup->currentIndex());
    m.Treeview = chkTreeview->isChecked();
    m.MultiCopy = chkMultiCopy->isChecked();
    Q_EMIT SettingsChanged();
    SetActive(true);
}
