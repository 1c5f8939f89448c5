// app/base/frBuchungTab.h
#pragma once
#include "main/frTab.h"
#include "tree/unCellDelegate.h"

#include <functional>
#include <memory>

class TBuchungFace;
class TField;
class TFieldRow;
class TPlan;
class TTLSource;
class TTabShell;
class TTreeList;

// What the tabs of the bookings share (cost, distribution and insertion plan): one list of the
// plan's bookings over a face of the booking tables, which builds its rows anew after every change
// of the bookings; the head text of its name column (the cost basis and the plan's total), kept
// whenever the list follows the face or shows its columns; the undoable steps; the status of the
// list.
class TfraBuchungTab : public TTabFrame {
    Q_OBJECT
public:
    explicit TfraBuchungTab(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraBuchungTab() override;

    TTreeList* trl;
    TTLSource* TLS() const { return FTLS.get(); }

    // The rows anew from the bookings; with fromTL the list's view state (expanded, focused,
    // selected rows) is kept by row key. Then the status and the head text.
    void NewRows(bool fromTL);
    // After the bookings' values changed: the head text of the name column.
    virtual void BuchungChanged();
    // The list's position ("n/m") in the first status panel, the other two empty.
    void ShowStatus();

protected:
    // Binds the face to the list (onEditor chooses the editor of a cell that opens one); the tab
    // keeps the face, the binding goes before it.
    void Bind(TPlan& plan, TTabShell& shell, TBuchungFace& face, TCellDelegate::TOnGetEditor onEditor = {});
    void Unbind();
    // A change the planner can undo: the snapshot under the caption, the change; the rows follow
    // the bookings. A change that fails keeps its snapshot, so that Undo restores the plan as it
    // was before, and the rows are built anew from what is left.
    void Step(const QString& caption, const std::function<void()>& change);
    // After the list followed its face (the bookings changed): head text, status, commands.
    virtual void Followed();

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    TBuchungFace* BFace = nullptr;
    std::unique_ptr<TTLSource> FTLS;
};
