// app/dialogs/zeitungen/unZDialogs.cpp
#include "dialogs/zeitungen/unZDialogs.h"

#include "dialogs/zeitungen/foKFind.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "plan/unPlanEvents.h"
#include "views/unZBasis.h"

#include <QDialog>

// Owns the four newspaper windows for as long as it lives and fills each one before showing it.
// The settings dialog runs through Exec and yields its working copy on OK; the other three are
// shown without blocking. FocusChanged refills the information and combination windows while they
// are visible, and Follow and PlanChanged refresh the combination search.
TZDialogs::TZDialogs(TReg* reg, QWidget* parent)
    : Exec([](QDialog& d) { return d.exec(); }), FSetup(std::make_unique<TfrmZSetup>(reg, parent)),
      FInfo(std::make_unique<TfrmZInfo>(reg, parent)), FKFind(std::make_unique<TfrmKFind>(reg, parent)),
      FZFind(std::make_unique<TfrmZFind>(reg, parent)) {}

TZDialogs::~TZDialogs() = default;

const TZSetup* TZDialogs::EditSetup(const TZSetup& z, std::optional<TZSetupPage> page) {
    FSetup->SetValues(z);
    // Without a page given, the tab shown last stays in front.
    if (page)
        FSetup->SetPage(*page);
    return Exec(*FSetup) == QDialog::Accepted ? &FSetup->GetValues() : nullptr;
}

namespace {

void Present(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace

void TZDialogs::ShowInfo(const TZBasis* basis) {
    if (!basis)
        return;
    FInfo->SetValues(basis);
    Present(*FInfo);
}

void TZDialogs::ShowKFind(const TZBasis* basis, TZView& view) {
    if (!basis)
        return;
    FKFind->SetValues(basis, view);
    Present(*FKFind);
}

void TZDialogs::ShowZFind(TZView& view) {
    FZFind->SetValues(view);
    Present(*FZFind);
}

void TZDialogs::FocusChanged(const TZBasis* basis) {
    if (!basis)
        return;
    // A hidden window is skipped; ShowInfo fills it when it is opened.
    if (FInfo->isVisible())
        FInfo->SetValues(basis);
    if (FKFind->isVisible())
        FKFind->SetValues(basis, *basis->ZView);
}

void TZDialogs::Follow(TPlanEvents& events) {
    // Dropping the old subscriptions first keeps a second call from refreshing twice per change.
    Following.clear();
    // The settings are followed by a change of bookings: one subscription serves both.
    Following.push_back(events.BookingsChanged.Subscribe([this] { FKFind->Refresh(); }));
}

void TZDialogs::PlanChanged() {
    // Rejecting makes the running EditSetup return null, so settings edited for the old plan are
    // not applied.
    if (FSetup->isVisible())
        FSetup->reject();
    FKFind->Refresh();
}
