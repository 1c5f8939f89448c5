// reports/maplan/frMAPReport.h
#pragma once
#include "maplan/unMAPReport.h"
#include "viewer/frKindReport.h"

class QComboBox;
class QGroupBox;

// A report on the MA plans table with the box "MA-Gruppe": the plan's target groups, the one the
// report uses selected; choosing one rebuilds the report, and the MA plans tab shows that group.
class TfraMAPlanGroupReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraMAPlanGroupReport(QWidget* parent = nullptr);

    // The MA plans tab is brought up to date, the groups shown and the report updated.
    void SetActive(bool enable) override;
    // The plan's groups in the box, the report's selected: a group that is gone shows as the
    // whole population, which the report then uses.
    void ShowValues();

    QGroupBox* grpGroup;
    QComboBox* cmbGroup;

protected:
    // The report's group; null without a report.
    virtual TMAPlanGroup* Group() const = 0;

private:
    void cmbGroupClick();

    bool Showing = false;
};

// "MA-Pläne" on the reports tab.
class TfraMAPReport : public TfraMAPlanGroupReport {
    Q_OBJECT
public:
    explicit TfraMAPReport(QWidget* parent = nullptr);

    // Needs the MA plans tab's table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;

    TMAPReport* MAPReport() const { return static_cast<TMAPReport*>(Report()); }

protected:
    TMAPlanGroup* Group() const override { return MAPReport() ? &MAPReport()->MAP().Group : nullptr; }
};
