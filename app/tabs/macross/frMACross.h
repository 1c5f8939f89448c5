// app/tabs/macross/frMACross.h
#pragma once
#include "shell/frRequests.h"
#include "shell/frTab.h"
#include "shell/unMainBlocks.h"
#include "tree/unTLSource.h"

#include <memory>

class QComboBox;
class TfrmMACross;
class TMACross;
class TMACrossFace;

// Block numbers of the cross-table tab's section: the table's block inside it.
namespace bkMACrossTab {
constexpr quint16 Section = bkTab::MACross;
} // namespace bkMACrossTab

// The binding of the cross table: the columns in two levels of header bands, the title of the
// column items above, the item (or "Basis") below; the name column has no band.
class TMACTLSource : public TTLSource {
public:
    TMACTLSource(TTreeList& trl, TMACrossFace& face, TOnDrawLeftHeader onDrawLeftHeader);

    TMACross* Cross;

    void FieldsToTL() override;

private:
    TMACrossFace& CrossFace;
};

// The MA cross table tab ("MA-Kreuztabelle"): the survey tabulated for the target group chosen in
// the header, rows and columns of characteristics, groups, newspapers, plans and areas as the
// editor "MA-Kreuztabelle ändern" defines them. Copies the whole table as text.
class TfraMACross : public TTabFrame, public TMACrossRequests {
    Q_OBJECT
public:
    explicit TfraMACross(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraMACross() override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    // A base group that vanished gives way to the whole population.
    void UpdateData() override;

    // ---- requests of the main window
    // The groups anew in the header's list; the cells are computed anew.
    void FillCombo() override;

    // The editor, made by the main window.
    void SetEditor(TfrmMACross& editor) { Editor = &editor; }

    // ---- the actions, for the tests as for the planner
    void EditCross();
    // The whole table as text on the clipboard, every cell computed first.
    void CopyTable();
    // Columns and rows anew from the definition, every row expanded.
    void Rebuild();

    TMACrossFace* Face() const { return FFace.get(); }
    TMACTLSource* TLS() const { return FTLS.get(); }
    TTreeList* trl;
    QComboBox* cmbGroup;

private:
    void CreateActions();
    void ShowStatus();
    void cmbGroupClick();
    // A result column resized: every column of its kind takes the width.
    void ColumnResized(int column, int size);

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    std::unique_ptr<TMACrossFace> FFace;
    std::unique_ptr<TMACTLSource> FTLS;
    TfrmMACross* Editor = nullptr;
    bool Resizing = false;
};
