// core/views/unGViewFields.cpp
#include "views/unGView.h"

#include "fields/unGViewFIDs.h"
#include "survey/unMAView.h"

namespace {

// Of these four sets Sum alone carries fpTot, the property CalcFieldSums looks for before it
// stores sums. MovPos is Sum without it.
const TFieldProperties Fix{fpFix};
const TFieldProperties Mov{fpMov, fpSiz};
const TFieldProperties MovPos{fpMov, fpSiz, fpPos};
const TFieldProperties Sum{fpMov, fpSiz, fpTot, fpPos};

const QString Prozent = QStringLiteral("#0.0;;-");
const QString MAZahl = QStringLiteral("#,##0.0;;-");

// One row of the tables below. Caption stands before Kind here but after it in AddField, so a row
// must follow this order and not that of the call.
struct TPlainField {
    qint32 ID;
    const char* Caption;
    TFieldKind Kind;
    const char* Format;
    TFieldProperties Props;
};

// Adds the rows in list order. The caption and format are converted from UTF-8 into strings of
// their own, so the catalogue doesn't depend on the row's pointers.
void AddPlain(TFields& f, std::initializer_list<TPlainField> fields) {
    for (const TPlainField& p : fields)
        f.AddField(p.ID, p.Kind, QString::fromUtf8(p.Caption), QString::fromUtf8(p.Format), p.Props);
}

// Builds a survey column by hand, because besides the plain settings it needs a target group, a
// result kind and a switch. The field is handed over to the catalogue, and ma is empty afterwards.
void AddMA(TFields& f, qint32 id, const char* caption, TMAResult mr, TFieldProperties props) {
    auto ma = std::make_unique<TMAField>();
    ma->ID = id;
    ma->Name = QString::fromUtf8(caption);
    ma->Format = MAZahl;
    ma->Properties = props;
    ma->GId = GIDGesamt;
    ma->MAResult = mr;
    ma->Schaltung = msPlan;
    f.Add(std::move(ma));
}

} // namespace

// Fills the catalogue in a fixed order: plain columns, then the formulas and survey columns built
// on them. The operands of each formula are added before the formula itself.
void AddGViewFields(TFields& f) {
    const TFieldProperties nameProps{fpSiz, fpEdi, fpFix};
    const TFieldProperties startProps{fpEdi, fpFix};
    AddPlain(f, {
                    {gvName, "", fkStr, "", nameProps},
                    {gvBelegung, "", fkNum, "#0", Fix},
                    {gvStart, "", fkNum, "#0;; ", startProps},
                    {gvAuflage, "Auflage von ...", fkNum, "#,##0;;-", Mov},
                    {gvEPaper, "E-Paper von ...", fkNum, "#,##0;;-", Mov},
                    {gvDtEinw, "Dt. Einw.", fkNum, "#,##0;;-", Sum},
                    {gvDtEinwAb14, "Dt. Einw. 14+", fkNum, "#,##0;;-", Sum},
                    {gvLWertEinw, "Dt.spr. Einw. 14+ (L-Wert)", fkNum, "#,##0;;-", Sum},
                    {gvDtHaushalte, "Dt. Haushalte", fkNum, "#,##0;;-", Sum},
                    {gvCode, "Orv-Code", fkNum, "#0;;-", Mov},
                    {gvMarktBelegt, "Markt Belegt", fkNum, "#,##0;;-", Sum},
                    {gvMarktGesamt, "Markt Gesamt", fkNum, "#,##0;;-", Sum},
                    {gvEPaperMarktBelegt, "Markt Belegt E-Paper", fkNum, "#,##0;;-", Sum},
                    {gvEPaperMarktGesamt, "Markt Gesamt E-Paper", fkNum, "#,##0;;-", Sum},
                    {gvAboBelegt, "Abo Belegt", fkNum, "#,##0;;-", Sum},
                    {gvAboGesamt, "Abo Gesamt", fkNum, "#,##0;;-", Sum},
                    {gvKaufBelegt, "Kauf Belegt", fkNum, "#,##0;;-", Sum},
                    {gvKaufGesamt, "Kauf Gesamt", fkNum, "#,##0;;-", Sum},
                    {gvPLZBereich, "PLZ-Bereich", fkStr, "", Mov},
                    {gvPLZ, "PLZ", fkStr, "", Mov},
                    {gvKennziffer, "Kennziffer", fkNum, "00000000;;-", Mov},
                });
    // The enclosing areas are captioned with their level's name.
    for (const auto& [id, art] :
         {std::pair{gvLand, gaLand}, std::pair{gvBezirk, gaBezirk}, std::pair{gvKreis, gaKreis},
          std::pair{gvNGebiet, gaNGebiet}, std::pair{gvNRaum, gaNRaum}, std::pair{gvBIK, gaBIK}})
        f.AddField(id, fkStr, GebietsArtName(art), QString(), Mov);
    f.AddField(gvBIKTyp, fkNum, QStringLiteral("BIK-Strukturtyp"), QStringLiteral("0;;-"), Mov);
    // A is the first listed operand and B the second: 250 booked subscriptions in 1,000 households
    // give 250/1000*100 = 25.
    f.AddMathField(gvHaushAbd, QStringLiteral("Haush.-Abd. [%]"), Prozent, QStringLiteral("A/B*100"), MovPos,
                   {gvAboBelegt, gvDtHaushalte});
    f.AddMathField(gvMarktAnt, QStringLiteral("Markt-Ant. [%]"), Prozent, QStringLiteral("A/B*100"), MovPos,
                   {gvMarktBelegt, gvMarktGesamt});
    AddMA(f, gvMANetto, "MA-Netto [%]", mrNRWPro, Sum);
    AddMA(f, gvMAGRP, "MA-GRP [%]", mrBRWPro, Sum);
    AddMA(f, gvMAKontakte, "MA-Kontakte", mrKonNut, MovPos);
    AddPlain(f, {
                    {gvAnzahlStandorte, "Anzahl Standorte", fkNum, "#,##0;;-", Sum},
                    {gvAnzahlGebiete, "Anzahl Gebiete", fkNum, "#0;;-", Mov},
                    {gvKernGemeinde, "Kern-Gemeinde", fkStr, "", Mov},
                    {gvAbstand, "Abstand [km]", fkNum, "#,##0;;-", Mov},
                    {gvAbstandZuName, "Abstand zu [Name]", fkStr, "", Mov},
                    {gvAbstandZuGKZ, "Abstand zu [GKZ]", fkNum, "00000000;;-", Mov},
                    {gvAbstandZuKm, "Abstand zu [km]", fkNum, "#,##0;;-", Mov},
                    {gvEinw, "Einw.", fkNum, "#,##0;;-", Sum},
                    {gvHaushalte, "Haushalte", fkNum, "#,##0;;-", Sum},
                    {gvLWert, "L-Wert", fkNum, "#,##0;;-", Sum},
                    {gvLWertMarkt, "L-Wert Markt", fkNum, "#,##0;;-", Sum},
                });
    // The divisor is gvLWertEinw, the population the L-Wert refers to, and not gvEinw.
    f.AddMathField(gvLWertProzent, QStringLiteral("L-Wert [%]"), Prozent, QStringLiteral("A/B*100"), MovPos,
                   {gvLWert, gvLWertEinw});
}

// ---- footer totals

QVariant TGView::GetTotalValue(const TField& f, TValueFormat vf) const {
    // A field without a total keeps this 0 and still passes through the formatting at the end.
    QVariant v = 0;
    if (f.HasTotal()) {
        if (const auto* ma = dynamic_cast<const TMAField*>(&f)) {
            // The built-in survey columns total over the booked areas' population.
            const bool builtIn = f.ID == gvMANetto || f.ID == gvMAGRP || f.ID == gvMAKontakte;
            v = MAView.GetPResult(builtIn ? GIDGesamtGebiet : ma->GId, 0, 0, ma->MAResult);
        } else if (const auto* m = dynamic_cast<const TMathField*>(&f)) {
            // A ratio is worked out from the totals of its operands, not by adding up the rows.
            // Areas with 50 of 100 and 30 of 300 give 80/400 = 20 %, where adding their
            // percentages would give 60.
            v = m->GetValue([this](const TField& x) { return GetMathValue(x); });
        } else if (const auto* g = dynamic_cast<const TGfKField*>(&f)) {
            v = GetGfKTotalValue(g->Jahr, g->Typ);
        } else {
            // Adds the unformatted values, since formatted text with separators could not be
            // summed.
            for (const TGBasis* b : GetBelegungsAtome())
                AddVariant(v, b->GetValue(f, vfRaw));
        }
    }
    return FormatFieldValue(f, vf, v);
}

// Calls back into GetTotalValue for each operand, so an operand may itself be a formula. A formula
// that led back to itself would recurse without end.
double TGView::GetMathValue(const TField& f) const { return GetTotalValue(f, vfRaw).toDouble(); }

// ---- materialised sums

void TGView::CalcFieldSums() {
    // Writes computed sums into the data columns themselves. A column qualifies when it is
    // numeric, totalled, not editable and has a user field ID, so values typed in by hand are not
    // mixed with sums.
    for (qint32 i = 0; i < Fields.Count(); ++i) {
        auto* d = dynamic_cast<TDataField*>(Fields.Get(i));
        if (!d || !d->Properties.Contains(fpTot) || d->Kind != fkNum || d->Properties.Contains(fpEdi) ||
            !IsUserFieldID(d->ID))
            continue;
        for (const auto& b : Basen) {
            if (b->Art() == gaOrt)
                continue;
            // A stored value other than zero stands and is not replaced by a computed one.
            if (d->GetValue(b->DataCode()).toDouble() != 0)
                continue;
            // The value goes in under the area number written as decimal text. Zero sums are not
            // stored, so areas without data get no entry.
            if (const QVariant v = b->GetValue(*d, vfRaw); v.toDouble() != 0)
                d->SetValue(QString::number(b->DataCode()), v);
        }
    }
}
