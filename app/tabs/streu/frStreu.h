// app/tabs/streu/frStreu.h
#pragma once
#include "tabs/shared/frBuchungTab.h"
#include "shell/frRequests.h"
#include "shell/unMainBlocks.h"

class TStreuFace;

// Block numbers of the distribution plan tab's section.
namespace bkStreu {
constexpr quint16 Section = bkTab::Streu;
constexpr quint16 Face = 4010;
} // namespace bkStreu

// The distribution plan tab ("Streuplan"): a row per booking and a column per week of the
// planning period, each week seven day boxes. The planner sets and clears insertion days with a
// click on a box or the keys "1" (Monday) to "7" (Sunday) in a week column; such a toggle is no
// undo step, but it changes the plan. Fixing, deleting, duplicating and re-specifying bookings
// and copying one booking's days to others are undo steps.
class TfraStreu : public TfraBuchungTab {
    Q_OBJECT
public:
    explicit TfraStreu(const TTabInfo& tab, QWidget* parent = nullptr);

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    // The week columns anew from the planning period, then the rows.
    void UpdateData() override;

    // Toggles the booking's insertion on day d (a day it may appear on, or one it has a date on).
    void ToggleDay(TFieldRow* row, qint32 d);
    // Keys "1" to "7": the day of the focused week column.
    bool KeyDay(int digit);

    TStreuFace* Face() const;

protected:
    // Column 10: the fix mark; a week column: the day box under the mouse.
    void CellClicked(TFieldRow* row, TField* field) override;
    // A double click on the day boxes is two clicks on them, not the booking's dialog.
    void CellDoubleClicked(TFieldRow* row, TField* field) override;
    void MouseMoved(TFieldRow* row, TField* field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
