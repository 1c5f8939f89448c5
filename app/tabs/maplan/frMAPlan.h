// app/tabs/maplan/frMAPlan.h
#pragma once
#include "shell/frRequests.h"
#include "shell/frTab.h"
#include "shell/unMainBlocks.h"
#include "survey/unMAView.h"

#include <memory>

class QComboBox;
class QPainter;
class TfrmMAKKlassen;
class TfrmMAPlan;
class TfrmMAView;
class TMAPlanFace;
class TTLSource;
class TTreeList;
class TZDialogs;

// Block numbers of the MA plans tab's section: the table's block inside it.
namespace bkMAPlanTab {
constexpr quint16 Section = bkTab::MAPlan;
} // namespace bkMAPlanTab

// The MA plans tab ("MA-Pläne"): the planner types alternative insertion counts into the twelve
// plan columns beside the current plan and compares the plans' results for the target group
// chosen in the header, shown under each plan column. Plans are copied onto or added to one
// another, the current plan included (which books the counts as insertions); the plans dialog
// names and shows the columns, the contact-class window shows how often a plan reaches.
class TfraMAPlan : public TTabFrame, public TMAPlanRequests {
    Q_OBJECT
public:
    explicit TfraMAPlan(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraMAPlan() override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    // ---- requests of the main window
    // Focuses the newspaper's row; with force a newspaper without one becomes an extra title.
    void Find(TZBasis* newspaper, bool force) override;
    void FillCombo() override;
    QString GetPIDName(qint32 planID) override;

    // The windows this tab opens, made by the main window.
    void SetWindows(TfrmMAView& maView, TfrmMAPlan& maPlan, TfrmMAKKlassen& kk);
    // The newspaper information and the two searches, shared with the other tabs.
    void SetZDialogs(TZDialogs& dlg);

    // ---- the actions, for the tests as for the planner
    void CopyPlan(TMAPID dst, bool insert);
    void SetAsExample();
    void EditPlans();
    void ShowKKlassen();
    void ClearExtras();
    void ClearExtra();
    void ToExcel();
    // The plan of the focused column; -1 off the plan columns.
    TMAPID FocusedPID() const;
    // The rows anew from the plan; with keepView the list keeps its view state.
    void RefreshRows(bool keepView);

    TMAPlanFace* Face() const { return FFace.get(); }
    TTLSource* TLS() const { return FTLS.get(); }
    TTreeList* trl;
    QComboBox* cmbGroup;

private:
    void CreateActions();
    void UpdateActions();
    void ShowStatus();
    void cmbGroupClick();
    // A shown contact-class window follows the focused plan column.
    void FollowKKlassen();
    void NameColumnFirst();
    // The footer: twelve lines of results under every plan column, their names across the fixed
    // columns.
    void DrawFooterCell(QPainter& p, const QRect& cell, TField* f) const;

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    std::unique_ptr<TMAPlanFace> FFace;
    std::unique_ptr<TTLSource> FTLS;
    TfrmMAView* MAView = nullptr;
    TfrmMAPlan* MAPlanDialog = nullptr;
    TfrmMAKKlassen* KKlassen = nullptr;
    TZDialogs* ZDialogs = nullptr;
};
