// reports/zeitungen/frZAReport.h
#pragma once
#include "viewer/frKindReport.h"
#include "zeitungen/unZAReport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

// The newspapers report on the reports tab ("Zeitungsauswahl"): the report frame and the box
// "Einstellungen": which newspapers, down to which level, tree or level columns, "Mehrzeilig
// kopieren". Every choice rebuilds the report at once.
class TfraZAReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraZAReport(QWidget* parent = nullptr);

    // Needs the selection tab's newspaper table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The selection tab's tables are brought up to date, the settings shown and the report updated.
    void SetActive(bool enable) override;

    TZAReport* ZAReport() const { return static_cast<TZAReport*>(Report()); }

    void ShowValues();

    QGroupBox* grpSettings;
    QComboBox* cmbGroup;
    QComboBox* cmbLevel;
    QCheckBox* chkTreeview;
    QCheckBox* chkMultiCopy;

private:
    // A choice: the settings taken and the report built anew.
    void Change();

    bool Showing = false;
};
