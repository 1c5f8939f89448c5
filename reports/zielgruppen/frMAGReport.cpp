// reports/zielgruppen/frMAGReport.cpp
#include "zielgruppen/frMAGReport.h"

#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "viewer/frReport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QScopeGuard>
#include <QVBoxLayout>

// Lets the user pick one of the plan's target groups and rebuilds the report for it. A choice runs
// through cmbGroupClick, which sets the group in the matrix and calls SetActive(true); that
// refreshes the table, refills the box through ShowValues and updates the report. Without a
// report, which Init creates, these methods do nothing.
TfraMAGReport::TfraMAGReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraMAGReport"));
    grpGroup = MakeReportFrame();
    grpGroup->setTitle(QStringLiteral("MA-Gruppe"));
    cmbGroup = new QComboBox(grpGroup);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    auto* box = new QVBoxLayout(grpGroup);
    box->addWidget(cmbGroup);
    connect(cmbGroup, &QComboBox::activated, this, Guard([this] { cmbGroupClick(); }));
}

void TfraMAGReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.MUpdate};
    fraReport->Init(std::make_unique<TMAGReport>(*tables.MFace), QStringLiteral("MA-Gruppen"), captions);
}

void TfraMAGReport::SetActive(bool enable) {
    if (!enable || !MAGReport())
        return;
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraMAGReport::ShowValues() {
    TMAGReport* report = MAGReport();
    if (!report)
        return;
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    const TMAGMatrix& m = report->MAG();
    // Filled anew on each call, so the box follows the plan's present groups. The group ID goes
    // along with the name, so selecting and reading back do not depend on the position.
    cmbGroup->clear();
    for (const auto& g : m.Plan.MAView().Groups())
        ComboAddObject(*cmbGroup, g->Name, g->ID);
    ComboSelectObject(*cmbGroup, m.GID);
    // This changes the box alone; the matrix keeps its GID.
    if (cmbGroup->currentIndex() < 0 && cmbGroup->count() > 0)
        cmbGroup->setCurrentIndex(0);
}

void TfraMAGReport::cmbGroupClick() {
    TMAGReport* report = MAGReport();
    // An empty box has the index -1 and no ID to read.
    if (Showing || !report || cmbGroup->currentIndex() < 0)
        return;
    report->Invalidate(chMatrix);
    fraReport->ShowValues();
    if (fraReport->Viewer())
        fraReport->Viewer()->NewPages();
    report->MAG().SetGroup(ComboObject(*cmbGroup).toInt());
    Q_EMIT SettingsChanged();
    SetActive(true);
}
