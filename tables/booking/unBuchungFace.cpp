// tables/booking/unBuchungFace.cpp
#include "booking/unBuchungFace.h"

#include "base/unFormat.h"
#include "face/unCanvas.h"
#include "newspaper/unZFace.h"
#include "plan/unPlan.h"
#include "views/unZView.h"

TBuchungFace::TBuchungFace(TPlan& plan, TFieldsID fieldsID) : TFace(fieldsID), Plan(plan), ZView(plan.ZView()) {
    TPlanEvents& events = plan.Events();
    // The bookings are about to be freed or made anew: the rows let go of them. After any change
    // the rows are built anew, as the face's rows stand for the bookings themselves.
    Following.push_back(events.BookingsChanging.Subscribe([this] { Lock(); }));
    Following.push_back(events.BookingsChanged.Subscribe([this] {
        NewRows();
        Changed.Raise({{}, true});
    }));
}

QString TBuchungFace::GetHeadStr() const {
    const TKostenart basis = ZView.Setup->GesBasis;
    return KostenartName(basis) + QStringLiteral("\r\n") +
           FormatFloat(QStringLiteral("#,##0.00 €"), ZView.GetKosten(kaGesamt));
}

TBuchung* TBuchungFace::MainBuchung(TFieldRow* r) const {
    TTeilBuchung* b = r ? RowBuchung(r) : nullptr;
    return b && b->IsMain() ? b->Haupt : nullptr;
}

void TBuchungFace::FixValue(const std::vector<TFieldRow*>&, TFieldRow*, TField*) {}

void TBuchungFace::ToggleFix(TBuchung& b) { ZView.SetFix(b, b.Fix == bfNicht ? bfPlus : bfNicht, true); }

bool TBuchungFace::DrawFixCell(const TTeilBuchung& b, TCanvas& canvas, const QRect& bounds) {
    if (b.IsMain())
        if (const TStateGlyph kind = FixGlyph(int(b.Haupt->Fix)); kind != sgNone)
            DrawStateGlyph(canvas, bounds, kind);
    return true;
}
