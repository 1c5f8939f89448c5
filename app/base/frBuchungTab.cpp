// app/base/frBuchungTab.cpp
#include "base/frBuchungTab.h"

#include "base/unAppError.h"
#include "base/unMainRequest.h"
#include "booking/unBuchungFace.h"
#include "fields/unBuchungFIDs.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"

#include <QVBoxLayout>

TfraBuchungTab::TfraBuchungTab(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    layout->addWidget(trl);
}

TfraBuchungTab::~TfraBuchungTab() { Unbind(); }

void TfraBuchungTab::Bind(TPlan& plan, TBuchungFace& face, TCellDelegate::TOnGetEditor onEditor) {
    Plan = &plan;
    BFace = &face;
    FTLS = std::make_unique<TTLSource>(*trl, face, TTLSource::TOnDrawLeftHeader{}, std::move(onEditor));
}

void TfraBuchungTab::Unbind() { FTLS.reset(); }

void TfraBuchungTab::NewRows(bool fromTL) {
    if (!FTLS)
        return;
    if (fromTL)
        FTLS->RowsFromTL();
    FaceNewRows();
    FTLS->RowsToTL();
    ShowStatus();
    BuchungChanged();
}

void TfraBuchungTab::BuchungChanged() {
    if (FTLS)
        FTLS->SetColumnName(fbName, BFace->GetHeadStr());
}

void TfraBuchungTab::ShowStatus() {
    MainRequest(rqPanelPos, FTLS ? FTLS->RowPosition() : QString());
    MainRequest(rqPanelState, QString());
    MainRequest(rqPanelMode, QString());
}

void TfraBuchungTab::Step(const QString& caption, const std::function<void()>& change) {
    TUndoAction step(caption);
    try {
        change();
    } catch (...) {
        // Rows of bookings freed on the way must not stay in the list.
        TryShow([this] { NewRows(true); });
        throw;
    }
    NewRows(true);
}

void TfraBuchungTab::FieldsToTL() {
    FTLS->FieldsToTL();
    BuchungChanged();
}
