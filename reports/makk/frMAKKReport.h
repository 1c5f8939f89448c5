// reports/makk/frMAKKReport.h
#pragma once
#include "makk/unMAKKReport.h"
#include "maplan/frMAPReport.h"

// "MA-Kontaktklassen" on the reports tab.
class TfraMAKKReport : public TfraMAPlanGroupReport {
    Q_OBJECT
public:
    explicit TfraMAKKReport(QWidget* parent = nullptr);

    // Needs the MA plans tab's table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;

    TMAKKReport* MAKKReport() const { return static_cast<TMAKKReport*>(Report()); }

protected:
    TMAPlanGroup* Group() const override { return MAKKReport() ? &MAKKReport()->MAKK().Group : nullptr; }
};
