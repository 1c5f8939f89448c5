// app/dialogs/zeitungen/unZDialogs.h
#pragma once
#include "base/unEvent.h"
#include "dialogs/zeitungen/foZSetup.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;
class TReg;
class TZBasis;
class TZSetup;
struct TPlanEvents;
class TZView;
class TfrmKFind;
class TfrmZFind;
class TfrmZInfo;

// The newspaper windows that several tabs open: the newspaper settings, the newspaper information,
// the combination search and the edition search. The main window makes them once, hands them to
// the tabs and keeps them until it goes; each keeps its placement under its caption.
//
// What a tab does with them:
//   - "Einstellungen...": EditSetup on the plan's settings; on OK the tab applies the copy
//     (TZView::SetSetup) as one undo step "Zeitungseinstellungen". The publisher-addresses report
//     opens it on zpVerlag.
//   - "Information": ShowInfo with the focused newspaper; FocusChanged whenever the focus moves.
//   - "Kombination suchen": ShowKFind with the focused newspaper; FocusChanged as above.
//   - "Suchen...": ShowZFind.
// Picking an entry in a search window focuses the newspaper on the tab in front (the request to
// find an edition; the selection tab adds a newspaper its filters hide to its extra newspapers).
class TZDialogs {
public:
    // Placements are read from and kept in reg (not at all when it is null).
    explicit TZDialogs(TReg* reg, QWidget* parent = nullptr);
    ~TZDialogs();
    TZDialogs(const TZDialogs&) = delete;
    TZDialogs& operator=(const TZDialogs&) = delete;

    // The settings dialog on a copy of z, on the page given (else the page last shown); the
    // edited copy on OK (the dialog's own, valid until the next call), null on Cancel.
    const TZSetup* EditSetup(const TZSetup& z, std::optional<TZSetupPage> page = std::nullopt);
    // Fills the window for the newspaper and shows it; nothing for null.
    void ShowInfo(const TZBasis* basis);
    void ShowKFind(const TZBasis* basis, TZView& view);
    void ShowZFind(TZView& view);
    // A tab's focused newspaper changed: the information and combination windows follow it while
    // they are shown.
    void FocusChanged(const TZBasis* basis);
    // Follows the plan: the combination window's marks and order after every change of bookings
    // or settings.
    void Follow(TPlanEvents& events);
    // A new plan, a load, an undo: the combination window shows its covers anew; a settings
    // dialog still open closes as cancelled.
    void PlanChanged();

    TfrmZSetup& Setup() const { return *FSetup; }
    TfrmZInfo& Info() const { return *FInfo; }
    TfrmKFind& KFind() const { return *FKFind; }
    TfrmZFind& ZFind() const { return *FZFind; }

    // Runs the settings dialog modally and answers its result; tests put in their own.
    std::function<int(QDialog&)> Exec;

private:
    std::unique_ptr<TfrmZSetup> FSetup;
    std::unique_ptr<TfrmZInfo> FInfo;
    std::unique_ptr<TfrmKFind> FKFind;
    std::unique_ptr<TfrmZFind> FZFind;
    std::vector<TSubscription> Following;
};
