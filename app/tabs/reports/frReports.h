// app/tabs/reports/frReports.h
#pragma once
#include "shell/frRequests.h"
#include "shell/frShell.h"
#include "shell/frTab.h"
#include "viewer/frKindReport.h"

#include <memory>
#include <vector>

class QMenu;
class QTabWidget;
class TfraReport;
class TfrmRepCaptions;
class TfrmZIGCols;
class TReg;
class TZDialogs;
struct TReportKind;

// The reports tab ("Berichte"): one page per report kind, each with its kind's frame, which reads
// the tables of the other tabs. The tab answers the frame protocol for all of them, routes
// "Kopieren", "Seite einrichten..." and "Drucken..." (menu, popup menu and keys) to the kind shown,
// and keeps every kind's settings in its section of a plan file (block 1200), one section per
// kind, read by section number. A report is built only when its kind is shown: changes of the
// plan and of the tab's activation only invalidate the reports.
class TfraReports : public TTabFrame, public TReportsRequests {
    Q_OBJECT
public:
    TfraReports(const TTabInfo& tab, TReg& reg, QWidget* parent = nullptr);
    ~TfraReports() override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    // The tables of the other tabs, once they are initialised: every kind makes its report.
    void SetTables(const TReportTables& tables) override;
    // The newspaper settings that "Verlagsadressen" opens; before SetTables.
    void SetZDialogs(TZDialogs& dialogs) { ZDialogs = &dialogs; }
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    // Unless inserting, every kind is reset first, then each reads its own section; sections of
    // kinds this program does not know are passed over. Inserting changes nothing.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    QString PaperTooSmallFor() const override;

    // The kind shown brought up to date: its tables, its settings, its report.
    void pgcChange();

    // The kind of a page, its page, and its frame.
    const TReportKind& KindOfTab(int page) const;
    int TabOfKind(int kind) const;
    TfraKindReport* KindFrame(int kind) const;
    // The report frame of the kind shown.
    TfraReport* ShownReport() const;

    QTabWidget* pgc;
    QMenu* popR;

private:
    void CreateActions();
    // "Einstellungen..." of "Verlagsadressen": the newspaper settings on their representation
    // page; OK applies them as one undo step. True when applied.
    bool EditZSetup();
    // Places the frame of a page.
    void PutFrame(int page, TfraKindReport* frame);

    TReg& Reg;
    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    std::unique_ptr<TfrmRepCaptions> Captions;
    std::unique_ptr<TfrmZIGCols> ZIGCols;
    std::vector<TfraKindReport*> Frames; // by page
    TZDialogs* ZDialogs = nullptr;
};
