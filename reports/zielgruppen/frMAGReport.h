// reports/zielgruppen/frMAGReport.h
#pragma once
#include "zielgruppen/unMAGReport.h"
#include "viewer/frKindReport.h"

class QComboBox;
class QGroupBox;

// The MA group report on the reports tab ("MA-Gruppen"): the report frame and the box
// "MA-Gruppe" with the plan's target groups; choosing one rebuilds the report.
class TfraMAGReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraMAGReport(QWidget* parent = nullptr);

    // Needs the MA plans tab's table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The MA plans tab is brought up to date, the groups shown and the report updated.
    void SetActive(bool enable) override;

    TMAGReport* MAGReport() const { return static_cast<TMAGReport*>(Report()); }

    // The plan's groups in the box, the report's selected (the first when it has none).
    void ShowValues();

    QGroupBox* grpGroup;
    QComboBox* cmbGroup;

private:
    void cmbGroupClick();

    bool Showing = false;
};
