// app/tabs/streu/frStreu.h
#pragma once
#include "main/frRequests.h"
#include "main/frTab.h"
#include "main/unMainBlocks.h"

#include <memory>

class QMenu;
class TBuchungDialogs;
class TField;
class TFieldRow;
class TStreuFace;
class TTLSource;
class TTabShell;
class TZDialogs;
class TTreeList;

// Block numbers of the distribution plan tab's section.
namespace bkStreu {
constexpr quint16 Section = bkTab::Streu;
constexpr quint16 Face = 4010;
} // namespace bkStreu

// The distribution plan tab ("Streuplan"): a row per booking and a column per week of the
// planning period, each week seven day boxes. The planner sets and clears insertion days with a
// click on a box or the keys "1" (Monday) to "7" (Sunday) in a week column; such a toggle is no
// undo step, but it changes the plan. Deleting, duplicating and re-specifying bookings and
// copying one booking's days to others are undo steps.
class TfraStreu : public TTabFrame, public TStreuRequests {
    Q_OBJECT
public:
    explicit TfraStreu(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraStreu() override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    // The week columns anew from the planning period, then the rows.
    void UpdateData() override;

    // ---- requests of the main window
    void BuchungChanged() override;
    void LockFace() override;

    // The dialogs of booking that "Anzeigen-Ausstattung ändern..." and "Beilagen-Ausstattung
    // ändern..." open; the actions wait for them.
    void SetBuchungDialogs(TBuchungDialogs& dialogs);
    // The newspaper settings and information that "Einstellungen..." and "Information" open.
    void SetZDialogs(TZDialogs& dlg);

    // A click on a cell: the day box under the mouse is toggled.
    void Click(TFieldRow* row, TField* field);
    // Toggles the booking's insertion on day d (a day it may appear on, or one it has a date on).
    void ToggleDay(TFieldRow* row, qint32 d);
    // Keys "1" to "7": the day of the focused week column.
    bool KeyDay(int digit);
    void NewRows(bool fromTL);

    TTreeList* trl;
    QMenu* pop;
    TStreuFace* Face() const { return FFace.get(); }
    TTLSource* TLS() const { return FTLS.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void UpdateActions();
    void MouseMoved(TFieldRow* row, TField* field);
    void DoubleClicked(TFieldRow* row);
    void Ausstattung(bool beilage);
    void DisplayStatus();
    // An undo step of the tab: the snapshot, the change, the rows anew.
    void Step(const QString& caption, const std::function<void()>& change);

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    TZDialogs* ZDialogs = nullptr;
    TBuchungDialogs* Dialogs = nullptr;
    std::unique_ptr<TStreuFace> FFace;
    std::unique_ptr<TTLSource> FTLS;
};
