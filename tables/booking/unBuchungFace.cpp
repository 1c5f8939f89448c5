// tables/booking/unBuchungFace.cpp
#include "booking/unBuchungFace.h"

#include "base/unFormat.h"
#include "face/unCanvas.h"
#include "newspaper/unZFace.h"
#include "plan/unPlan.h"
#include "views/unZView.h"

TBuchungFace::TBuchungFace(TPlan& plan, TFieldsID fieldsID) : TFace(fieldsID), Plan(plan), ZView(*plan.ZView) {}

QString TBuchungFace::GetHeadStr() const {
    const TKostenart basis = ZView.Setup->GesBasis;
    return KostenartName(basis) + QStringLiteral("\r\n") +
           FormatFloat(QStringLiteral("#,##0.00 €"), ZView.GetKosten(kaGesamt));
}

void TBuchungFace::ToggleFix(TBuchung& b) { ZView.SetFix(b, b.Fix == bfNicht ? bfPlus : bfNicht, true); }

bool TBuchungFace::DrawFixCell(const TTeilBuchung& b, TCanvas& canvas, const QRect& bounds) {
    if (b.IsMain())
        if (const int kind = FixGlyph(int(b.Haupt->Fix)); kind >= 0)
            DrawStateGlyph(canvas, bounds, kind);
    return true;
}
