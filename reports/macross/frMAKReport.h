// reports/macross/frMAKReport.h
#pragma once
#include "macross/unMAKReport.h"
#include "maplan/frMAPReport.h"

// "MA-Kreuztabelle" on the reports tab.
class TfraMAKReport : public TfraMAPlanGroupReport {
    Q_OBJECT
public:
    explicit TfraMAKReport(QWidget* parent = nullptr);

    // Needs the cross table tab's table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;

    TMAKReport* MAKReport() const { return static_cast<TMAKReport*>(Report()); }

protected:
    TMAPlanGroup* Group() const override { return MAKReport() ? &MAKReport()->MAK().Group : nullptr; }
};
