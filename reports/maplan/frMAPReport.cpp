// reports/maplan/frMAPReport.cpp
#include "maplan/frMAPReport.h"

#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "viewer/frReport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QScopeGuard>
#include <QVBoxLayout>

// Lets the user pick the target group of a report on the plan's MA view and rebuilds the report on
// each choice. SetActive updates the tables, fills the box from the plan's groups and then updates
// the report; a click stores the new group and runs the same path again. Derived pages supply the
// group through Group(), which is null until a report exists, and every entry point then does
// nothing. Showing marks the time in which the box is being filled, so that this is not taken for
// a choice.
TfraMAPlanGroupReport::TfraMAPlanGroupReport(QWidget* parent) : TfraKindReport(parent) {
    grpGroup = MakeReportFrame();
    grpGroup->setTitle(QStringLiteral("MA-Gruppe"));
    cmbGroup = new QComboBox(grpGroup);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    auto* box = new QVBoxLayout(grpGroup);
    box->addWidget(cmbGroup);
    connect(cmbGroup, &QComboBox::activated, this, Guard([this] { cmbGroupClick(); }));
}

void TfraMAPlanGroupReport::SetActive(bool enable) {
    if (!enable || !Group())
        return;
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraMAPlanGroupReport::ShowValues() {
    TMAPlanGroup* group = Group();
    if (!group)
        return;
    Showing = true;
    // Resets the flag on every way out, an exception included; left set, it would make
    // cmbGroupClick ignore all later choices.
    const auto done = qScopeGuard([this] { Showing = false; });
    fraReport->ShowValues();
    cmbGroup->clear();
    for (const auto& g : group->Plan.MAView().Groups())
        ComboAddObject(*cmbGroup, g->Name, g->ID);
    // ValidGID may change the report's own group here, so box and report agree before the update.
    ComboSelectObject(*cmbGroup, group->ValidGID());
    if (cmbGroup->currentIndex() < 0 && cmbGroup->count() > 0)
        cmbGroup->setCurrentIndex(0);
}

void TfraMAPlanGroupReport::cmbGroupClick() {
    TMAPlanGroup* group = Group();
    if (Showing || !group || cmbGroup->currentIndex() < 0)
        return;
    // Marks the matrix as outdated, so that the update at the end of SetActive works with the new
    // group.
    Report()->Invalidate(chMatrix);
    fraReport->ShowValues();
    // The frame may have no viewer yet.
    if (fraReport->Viewer())
        fraReport->Viewer()->NewPages();
    group->GID = ComboObject(*cmbGroup).toInt();
    Q_EMIT SettingsChanged();
    SetActive(true);
}

TfraMAPReport::TfraMAPReport(QWidget* parent) : TfraMAPlanGroupReport(parent) {
    setObjectName(QStringLiteral("fraMAPReport"));
}

void TfraMAPReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.MUpdate};
    fraReport->Init(std::make_unique<TMAPReport>(*tables.MFace), QStringLiteral("MA-Pläne"), captions);
}
