// app/tabs/schalt/frSchalt.h
#pragma once
#include "main/frRequests.h"
#include "main/frTab.h"
#include "main/unMainBlocks.h"
#include "tree/unCellDelegate.h"

#include <functional>
#include <memory>

class QMenu;
class TField;
class TFieldRow;
class TSchaltFace;
class TTLSource;
class TTabShell;
class TZDialogs;
class TTreeList;
class TfrmCols;

// Block numbers of the insertion plan tab's section.
namespace bkSchalt {
constexpr quint16 Section = bkTab::Schalt;
constexpr quint16 Face = 4020;
} // namespace bkSchalt

// The insertion plan tab ("Schaltungsplan"): a row per insertion date of every booking. The
// planner edits the appearance day, the order deadline (with its time) and the delivery date in
// place; such an edit is no undo step, but it changes the plan. Deleting dates, setting an
// example value and fixing values over the rows are undo steps.
class TfraSchalt : public TTabFrame, public TSchaltRequests, public TMAGroupUser {
    Q_OBJECT
public:
    explicit TfraSchalt(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraSchalt() override;

    // A target group its MA columns show is not deleted under them.
    bool MAGroupUsed(qint32 groupID) override;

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
    void LockFace() override;
    // Imported columns: each row's values go to the date its newspaper and day name.
    void DoImport(TDataFields& fields) override;

    // The column manager that "Spalten..." opens; the action waits for it.
    void SetColumnManager(TfrmCols& dlg);
    // The newspaper settings and information that "Einstellungen..." and "Information" open.
    void SetZDialogs(TZDialogs& dlg);

    // The editor of a cell: a date for the appearance and delivery days, date and time for the
    // order deadline, text for every other column.
    static TEditorKind EditorOf(TField* field);
    // Removes the dates of the selected rows as one undo step.
    void DelTermine();
    void NewRows(bool fromTL);
    void BuchungChanged();

    TTreeList* trl;
    QMenu* pop;
    TSchaltFace* Face() const { return FFace.get(); }
    TTLSource* TLS() const { return FTLS.get(); }

private:
    void CreateActions();
    void UpdateActions();
    void MouseMoved(TFieldRow* row, TField* field);
    void DisplayStatus();
    void Step(const QString& caption, const std::function<void()>& change);

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    TZDialogs* ZDialogs = nullptr;
    TfrmCols* Cols = nullptr;
    std::unique_ptr<TSchaltFace> FFace;
    std::unique_ptr<TTLSource> FTLS;
};
