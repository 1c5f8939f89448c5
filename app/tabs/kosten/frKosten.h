// app/tabs/kosten/frKosten.h
#pragma once
#include "tabs/shared/frBuchungTab.h"
#include "shell/frRequests.h"
#include "shell/unMainBlocks.h"

class TKFace;

// Block numbers of the cost plan tab's section.
namespace bkKosten {
constexpr quint16 Section = bkTab::Kosten;
constexpr quint16 KFace = 4000;
} // namespace bkKosten

// The cost plan tab ("Kostenplan"): every booking of the plan with its parts below, one column per
// cost figure and booking property. The planner edits values (kept as fixed values, shown red),
// fixes and protects bookings by clicking their marks, deletes, duplicates and makes bookings,
// copies a value as an example or fixes it over rows, and copies the table to the clipboard or
// into a spreadsheet; the bookings export and the import of booking columns come through the main
// window; the dialogs of booking, of the newspapers and the searches open as on the selection tab.
// Every change is one undo step; an edit takes its snapshot quietly and drops it again when it
// changed nothing.
class TfraKosten : public TfraBuchungTab, public TKostenRequests, public TMAGroupUser {
    Q_OBJECT
public:
    explicit TfraKosten(const TTabInfo& tab, QWidget* parent = nullptr);

    // A target group its MA columns show is not deleted under them.
    bool MAGroupUsed(qint32 groupID) override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;

    // ---- requests of the main window
    // Focuses the newspaper's booking; with force a newspaper not fully booked is booked, fixed,
    // first, as an undo step of its own.
    void ZFind(TZBasis* newspaper, bool force) override;
    // Writes the lines with CR LF in Windows-1252 through a temporary file: a failure keeps the old
    // file and says why.
    void ExportBuchungen(const QString& fileName) override;
    void DoImport(TDataFields& fields) override;

    // Column 10 as on every booking tab; column 11 toggles the lock mark as "Buchung schützen".
    bool ToggleMark(TFieldRow* row, TField* field) override;

    TKFace* Face() const;

protected:
    void UpdateActions() override;
    void MouseMoved(TFieldRow* row, TField* field) override;

private:
    // Before an editor opens on an editable cell: the snapshot of the edit, taken quietly.
    TEditorKind Editing(TFieldRow* row, TField* field);
    // After it closed: the snapshot is dropped when the cell took no value.
    void Edited(qint32 fieldID, bool changed);
    void Excel();
};
