// reports/orte/frSTAReport.h
#pragma once
#include "orte/unSTAReport.h"
#include "viewer/frKindReport.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The locations report on the reports tab ("Standorte"): the report frame and the box
// "Einstellungen": by location or by municipality, hierarchical, core municipalities only. Every
// choice rebuilds the report at once.
class TfraSTAReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraSTAReport(QWidget* parent = nullptr);

    // Needs the locations tab's table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The locations tab is brought up to date, the settings shown and the report updated.
    void SetActive(bool enable) override;

    TStaReport* StaReport() const { return static_cast<TStaReport*>(Report()); }

    void ShowValues();

    QGroupBox* grpSettings;
    QRadioButton* rbRepSG;
    QRadioButton* rbRepGS;
    QCheckBox* chkHier;
    QCheckBox* chkKernOnly;

private:
    void chkHierClick();

    bool Showing = false;
};
