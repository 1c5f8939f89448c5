// app/tabs/schalt/frSchalt.h
#pragma once
#include "tabs/shared/frBuchungTab.h"
#include "shell/frRequests.h"
#include "shell/unMainBlocks.h"

class TSchaltFace;

// Block numbers of the insertion plan tab's section.
namespace bkSchalt {
constexpr quint16 Section = bkTab::Schalt;
constexpr quint16 Face = 4020;
} // namespace bkSchalt

// The insertion plan tab ("Schaltungsplan"): a row per insertion date of every booking. The
// planner edits the appearance day, the order deadline (with its time) and the delivery date in
// place; such an edit is no undo step, but it changes the plan. Fixing a booking, deleting dates,
// setting an example value and fixing values over the rows are undo steps.
class TfraSchalt : public TfraBuchungTab, public TSchaltRequests, public TMAGroupUser {
    Q_OBJECT
public:
    explicit TfraSchalt(const TTabInfo& tab, QWidget* parent = nullptr);

    // A target group its MA columns show is not deleted under them.
    bool MAGroupUsed(qint32 groupID) override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;

    // ---- requests of the main window
    // Imported columns: each row's values go to the date its newspaper and day name.
    void DoImport(TDataFields& fields) override;

    // The editor of a cell: a date for the appearance and delivery days, date and time for the
    // order deadline, text for every other column.
    static TEditorKind EditorOf(TField* field);
    // Removes the dates of the selected rows as one undo step.
    void DelTermine();

    TSchaltFace* Face() const;

protected:
    void UpdateActions() override;
    void MouseMoved(TFieldRow* row, TField* field) override;
};
