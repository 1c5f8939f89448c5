// reports/vad/frVADReport.h
#pragma once
#include "vad/unVADReport.h"
#include "viewer/frKindReport.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;

// The publisher addresses report on the reports tab ("Verlagsadressen"): the report frame and the
// box "Spalten" with a check box per column group and "Einstellungen...", which opens the
// newspaper settings on their representation page. Every tick rebuilds the report at once.
class TfraVADReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraVADReport(QWidget* parent = nullptr);

    // Needs the selection tab's newspaper table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The selection tab is brought up to date, the ticks shown and the report updated.
    void SetActive(bool enable) override;

    TVADReport* VADReport() const { return static_cast<TVADReport*>(Report()); }

    void ShowValues();
    // The newspaper settings dialog, run by the window that owns it: true when the planner
    // changed the plan's settings (as one undo step). Unset, "Einstellungen..." is disabled.
    void SetEditSetup(std::function<bool()> edit);

    QGroupBox* grpCols;
    std::array<QCheckBox*, VADGroupCount> chkGroups; // chkAuftrag, chkBeilagen, chkPortale, chkVertretungen
    QPushButton* butZSetup;

private:
    void chkBeilagenClick();
    void butZSetupClick();

    std::function<bool()> EditSetup;
    bool Showing = false;
};
