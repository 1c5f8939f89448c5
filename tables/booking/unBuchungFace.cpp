// tables/booking/unBuchungFace.cpp
#include "booking/unBuchungFace.h"

#include "base/unFormat.h"
#include "face/unCanvas.h"
#include "zeitungen/unZFace.h"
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

void TBuchungFace::SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    if (!r || !f)
        return;
    // One change of the bookings: the rows are built anew once, after the last.
    TZUpdateScope update(ZView);
    CopyValueDown(l, r, f);
}

void TBuchungFace::FixValue(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    if (!r || !f)
        return;
    const bool fix = !ValueFixed(r, f->ID);
    // One change of the bookings: the rows are built anew once, after the last.
    TZUpdateScope update(ZView);
    for (TFieldRow* x : l) {
        if (!x)
            continue;
        if (fix && CanFixValue(x, f))
            x->SetValue(f, x->GetValue(f, vfRaw));
        else if (!fix && ValueFixed(x, f->ID))
            x->SetValue(f, QVariant());
    }
}

void TBuchungFace::SetFont(TFieldRow* r, TField* f, TFontRec& font) {
    if (!Locked() && r && f && ValueFixed(r, f->ID))
        font.Color = clRed;
}

bool TBuchungFace::ValueFixed(TFieldRow*, qint32) const { return false; }

bool TBuchungFace::CanFixValue(TFieldRow*, TField*) const { return false; }

std::vector<TDataField*> TBuchungFace::AddImportedColumns(std::vector<std::unique_ptr<TField>>& fields,
                                                          std::initializer_list<TImportKey> keys) {
    std::vector<TDataField*> columns;
    for (auto& f : fields) {
        auto* d = dynamic_cast<TDataField*>(f.get());
        if (!d)
            continue;
        for (const TImportKey& key : keys)
            if (d->ID == key.ID) {
                *key.Column = d;
                break;
            }
        d->ID = Fields.NewFieldID();
        Fields.Add(std::move(f));
        columns.push_back(d);
    }
    fields.clear();
    return columns;
}

void TBuchungFace::ToggleFix(TBuchung& b) { ZView.SetFix(b, b.Fix == bfNicht ? bfPlus : bfNicht, true); }

bool TBuchungFace::DrawFixCell(const TTeilBuchung& b, TCanvas& canvas, const QRect& bounds) {
    if (b.IsMain())
        if (const TStateGlyph kind = FixGlyph(int(b.Haupt->Fix)); kind != sgNone)
            DrawStateGlyph(canvas, bounds, kind);
    return true;
}
