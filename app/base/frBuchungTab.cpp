// app/base/frBuchungTab.cpp
#include "base/frBuchungTab.h"

#include "base/unAppError.h"
#include "booking/unBuchungFace.h"
#include "fields/unBuchungFIDs.h"
#include "main/frShell.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"

#include <QVBoxLayout>

// Keeps one tree list in step with a face of the bookings. Bind creates the TTLSource that joins
// the two, and its signals lead back to BuchungChanged and Followed. NewRows replaces the rows,
// and Step wraps a change in an undo snapshot. NewRows and BuchungChanged do nothing while FTLS is
// empty, but ShowStatus needs the Shell that Bind stores.
TfraBuchungTab::TfraBuchungTab(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    layout->addWidget(trl);
}

TfraBuchungTab::~TfraBuchungTab() { Unbind(); }

void TfraBuchungTab::Bind(TPlan& plan, TTabShell& shell, TBuchungFace& face, TCellDelegate::TOnGetEditor onEditor) {
    Plan = &plan;
    Shell = &shell;
    BFace = &face;
    FTLS = std::make_unique<TTLSource>(*trl, face, TTLSource::TOnDrawLeftHeader{}, std::move(onEditor));
    connect(FTLS.get(), &TTLSource::FieldsShown, this, [this] { BuchungChanged(); });
    connect(FTLS.get(), &TTLSource::FaceFollowed, this, [this] { Followed(); });
}

void TfraBuchungTab::Unbind() { FTLS.reset(); }

void TfraBuchungTab::NewRows(bool fromTL) {
    if (!FTLS)
        return;
    // The view state is taken while the list still shows the old rows; after BFace->NewRows there
    // would be nothing left to read it from.
    if (fromTL)
        FTLS->RowsFromTL();
    BFace->NewRows();
    FTLS->RowsToTL();
    ShowStatus();
    BuchungChanged();
}

void TfraBuchungTab::BuchungChanged() {
    if (FTLS)
        FTLS->SetColumnName(fbName, BFace->GetHeadStr());
}

void TfraBuchungTab::Followed() {
    ShowStatus();
    BuchungChanged();
    Actions().Update();
}

void TfraBuchungTab::ShowStatus() {
    Shell->SetPanelText(paPos, FTLS ? FTLS->RowPosition() : QString());
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

void TfraBuchungTab::Step(const QString& caption, const std::function<void()>& change) {
    TTabStep step(*Shell, caption);
    // Even a change that fails part-way may have changed the plan: the snapshot stays for Undo.
    step.Changed();
    try {
        change();
    } catch (...) {
        // Rows of bookings freed on the way must not stay in the list.
        TryShow([this] { NewRows(true); });
        // The caller still gets the first error; one raised while rebuilding the rows ends in
        // TryShow.
        throw;
    }
}
