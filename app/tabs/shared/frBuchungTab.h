// app/tabs/shared/frBuchungTab.h
#pragma once
#include "shell/frTab.h"
#include "tree/unCellDelegate.h"

#include <QCursor>

#include <functional>
#include <initializer_list>
#include <memory>

class QMenu;
class TBuchung;
class TBuchungDialogs;
class TBuchungFace;
class TField;
class TFieldRow;
class TPlan;
class TTLSource;
class TTabShell;
class TTeilBuchung;
class TTreeList;
class TZDialogs;
class TfrmCols;

// What the tabs of the bookings share (cost, distribution and insertion plan): one list of the
// plan's bookings over a face of the booking tables, which builds its rows anew after every change
// of the bookings; the head text of its name column (the cost basis and the plan's total), kept
// whenever the list follows the face or shows its columns; the tab's actions with its context
// menu and the commands the three tabs run alike (the dialogs of booking and of the newspapers,
// the column manager, deleting, duplicating, examples and fixed values); the fix mark clicked in
// column 10 or set with Enter; the undoable steps; the status of the list; the tab's section of a
// plan file.
class TfraBuchungTab : public TTabFrame {
    Q_OBJECT
public:
    // popup: the context menu's actions in their order, "" for a separator; faceBlock: the
    // face's block in the tab's section.
    TfraBuchungTab(const TTabInfo& tab, std::initializer_list<const char*> popup, quint16 faceBlock,
                   QWidget* parent = nullptr);
    ~TfraBuchungTab() override;

    TTreeList* trl;
    QMenu* pop;
    TTLSource* TLS() const { return FTLS.get(); }

    // ---- frame protocol
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    // The rows anew from the bookings; with fromTL the list's view state (expanded, focused,
    // selected rows) is kept by row key. Then the status and the head text.
    void NewRows(bool fromTL);
    // After the bookings' values changed: the head text of the name column.
    void BuchungChanged();
    // The list's position ("n/m") in the first status panel, the other two empty.
    void ShowStatus();

    // The windows the tab's commands open; each command waits for its window.
    // "Einstellungen...", "Information", "Kombination suchen", "Suchen...".
    void SetZDialogs(TZDialogs& dlg);
    // "Anzeigen-/Beilagen-Ausstattung ändern...", "Anzeigen-/Beilagen-Vorgabe...",
    // "Wahlkombination buchen...", "Druckvorlagen optimieren...".
    void SetBuchungDialogs(TBuchungDialogs& dialogs);
    // "Spalten...".
    void SetColumnManager(TfrmCols& dlg);

    // A click on a cell or Enter on the focused one, on a mark of a booking's own row: column 10
    // toggles its fix mark as the step "Buchung fixieren". True when it acted.
    virtual bool ToggleMark(TFieldRow* row, TField* field);

protected:
    // Makes the list's binding to the face (onEditor chooses the editor of a cell that opens
    // one); the tab owns the face, the binding goes before it.
    void Bind(TPlan& plan, TTabShell& shell, std::unique_ptr<TBuchungFace> face,
              TCellDelegate::TOnGetEditor onEditor = {});
    void Unbind();
    // A change the planner can undo: the snapshot under the caption, the change; the rows follow
    // the bookings. A change that fails keeps its snapshot, so that Undo restores the plan as it
    // was before, and the rows are built anew from what is left.
    void Step(const QString& caption, const std::function<void()>& change);
    // After the list followed its face (the bookings changed): head text, status, commands.
    virtual void Followed();
    // The enabling, check marks and captions of the commands; the actions named in needRow only
    // while a row is focused.
    virtual void UpdateActions();
    // A click on a cell; a double click (on the dialog of the row's booking); the mouse over a
    // cell (the tab sets cursor and hint through ShowCell).
    virtual void CellClicked(TFieldRow* row, TField* field);
    virtual void CellDoubleClicked(TFieldRow* row, TField* field);
    virtual void MouseMoved(TFieldRow* row, TField* field) = 0;
    void ShowCell(Qt::CursorShape cursor, const QString& hint);
    // The focused row, null while the face has let go of its rows.
    TFieldRow* FocusedRow() const;
    TBuchungFace* BFace() const { return FFace.get(); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // The actions a focused row enables; the tab names its own.
    std::vector<const char*> NeedRow;
    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    std::unique_ptr<TTLSource> FTLS;

private:
    void CreateActions(std::initializer_list<const char*> popup);
    void Ausstattung(bool beilage);
    void Vorgabe(bool beilage);

    quint16 FaceBlock;
    std::unique_ptr<TBuchungFace> FFace;
    TZDialogs* ZDialogs = nullptr;
    TBuchungDialogs* Dialogs = nullptr;
    TfrmCols* Cols = nullptr;
    QString FHint; // the hover text last sent
};
