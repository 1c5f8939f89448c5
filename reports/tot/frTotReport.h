// reports/tot/frTotReport.h
#pragma once
#include "tot/unTotReport.h"
#include "viewer/frKindReport.h"

// The summary on the reports tab ("Zusammenfassung"): the report frame alone.
class TfraTotReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraTotReport(QWidget* parent = nullptr);

    // Needs the plan and the selection tab's tables.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The selection, cost plan and MA plans tabs are brought up to date and the report updated.
    void SetActive(bool enable) override;

    TTotReport* TotReport() const { return static_cast<TTotReport*>(Report()); }
};
