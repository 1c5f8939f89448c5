// reports/orte/frSTAReport.cpp
#include "orte/frSTAReport.h"

#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "viewer/frReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// Offers the settings of the locations report and rebuilds it on every change. ShowValues carries
// the matrix's settings into the controls, chkHierClick carries them back and then calls
// SetActive, which updates the tables, shows the settings and updates the report. All three
// controls share that one handler, and Showing keeps it quiet while ShowValues sets them. Without
// a report these steps do nothing.
TfraSTAReport::TfraSTAReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraSTAReport"));
    grpSettings = MakeReportFrame();
    rbRepSG = new QRadioButton(QStringLiteral("Standorte / Gemeinden"), grpSettings);
    rbRepSG->setObjectName(QStringLiteral("rbRepSG"));
    rbRepGS = new QRadioButton(QStringLiteral("Gemeinden / Standorte"), grpSettings);
    rbRepGS->setObjectName(QStringLiteral("rbRepGS"));
    chkHier = new QCheckBox(QStringLiteral("Hierarchischer Bericht"), grpSettings);
    chkHier->setObjectName(QStringLiteral("chkHier"));
    chkKernOnly = new QCheckBox(QStringLiteral("Nur Kerngebiete"), grpSettings);
    chkKernOnly->setObjectName(QStringLiteral("chkKernOnly"));
    // The defaults are set before the signals are connected, so they do not start the handler.
    rbRepSG->setChecked(true);
    chkHier->setChecked(true);
    auto* box = new QVBoxLayout(grpSettings);
    for (QWidget* w : std::initializer_list<QWidget*>{rbRepSG, rbRepGS, chkHier, chkKernOnly})
        box->addWidget(w);
    // The pair of radio buttons reports once per choice, through the one that is set.
    connect(rbRepSG, &QRadioButton::toggled, this, Guard([this] { chkHierClick(); }));
    connect(chkHier, &QCheckBox::toggled, this, Guard([this] { chkHierClick(); }));
    connect(chkKernOnly, &QCheckBox::toggled, this, Guard([this] { chkHierClick(); }));
}

void TfraSTAReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.OGUpdate};
    fraReport->Init(std::make_unique<TStaReport>(*tables.OGFace), QStringLiteral("Standorte"), captions);
}

void TfraSTAReport::SetActive(bool enable) {
    if (!enable || !StaReport())
        return;
    // The tables come first, since the report reads them when it is updated.
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraSTAReport::ShowValues() {
    TStaReport* report = StaReport();
    if (!report)
        return;
    // setChecked emits toggled whenever a state changes; without the flag, showing the settings
    // would store half-shown values and start a rebuild.
    Showing = true;
    // Clears the flag on every way out, so a failure cannot leave the controls without effect.
    const auto done = qScopeGuard([this] { Showing = false; });
    fraReport->ShowValues();
    const TStaMatrix& m = report->Sta();
    (m.StandortGebiet ? rbRepSG : rbRepGS)->setChecked(true);
    chkHier->setChecked(m.Hier);
    chkKernOnly->setChecked(m.NurKern);
}

void TfraSTAReport::chkHierClick() {
    TStaReport* report = StaReport();
    if (Showing || !report)
        return;
    // Shows the busy cursor until the handler ends, the rebuild in SetActive included.
    const TBusyCursor busy;
    // The settings are part of the matrix, so it is marked outdated and not just the pages.
    report->Invalidate(chMatrix);
    if (fraReport->Viewer())
        fraReport->Viewer()->NewPages();
    TStaMatrix& m = report->Sta();
    // One button is enough to read: the two exclude each other, so an unset rbRepSG means
    // municipalities first.
    m.StandortGebiet = rbRepSG->isChecked();
    m.Hier = chkHier->isChecked();
    m.NurKern = chkKernOnly->isChecked();
    Q_EMIT SettingsChanged();
    // Runs last, when all three settings are stored, so the report is rebuilt once with the
    // complete choice.
    SetActive(true);
}
