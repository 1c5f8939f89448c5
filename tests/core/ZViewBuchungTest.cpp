// tests/core/ZViewBuchungTest.cpp
#include "ZViewFixture.h"
#include "TestSupport.h"
#include "fields/unBuchungFIDs.h"

#include <gtest/gtest.h>

using namespace zview_test;

namespace {

constexpr int oAuflage = 87;

// Editions 101 (atom 1, 1000 copies), 102 (atom 2, 2000) and 200 (atom 3, 4000); the plan
// books by hand.
TRefDataBuilder Ausgaben(bool auflage = true) {
    TRefDataBuilder b;
    b.Traeger(101, QStringLiteral("Nord"), 1).I32(oAuflage, auflage ? 1000 : 0);
    b.Traeger(102, QStringLiteral("Süd"), 2).I32(oAuflage, auflage ? 2000 : 0);
    b.Traeger(200, QStringLiteral("Abendblatt"), 3).I32(oAuflage, auflage ? 4000 : 0);
    return b;
}

struct TPlan : TViewFixture {
    explicit TPlan(bool auflage = true) : TPlan(Ausgaben(auflage)) {}
    explicit TPlan(const TRefDataBuilder& b) : TViewFixture(b) { View->SetBuchAuto(false); }

    // A fixed booking of a newspaper: an ad of spalten x hoehe mm at preis €/mm, 15 % agency
    // commission, on the days given (days after the key date).
    TBuchung* Anzeige(qint32 code, int spalten, int hoehe, double preis, std::initializer_list<int> tage) {
        TBuchung b;
        b.Traeger = code;
        b.Art = taAN;
        b.Spalten = b.KostenSpalten = spalten;
        b.Hoehe = hoehe;
        b.Preis = preis;
        b.MVG = 15;
        b.Fix = bfPlus;
        b.GVon = From; // within the validity of the discount scales
        for (const int t : tage)
            b.NewTermin().Erscheinung = View->Buchungen->Stichtag() + t;
        return View->AddBuchung(b);
    }

    qint32 PlanCnt(qint32 code) const { return MA->Plaene->GetCnt(0, code); }
};

} // namespace

// ---- cell edits --------------------------------------------------------------------------------------

TEST(ZViewBuchung, EditsMarkTheBookingFixedByHand) {
    // A booking of 101 in the list, free; its row or its first date is edited.
    struct Case {
        const char* Name;
        bool Termin;
        qint32 FID;
        QVariant Value;
        TBFix Fix;
    };
    const Case cases[] = {
        {"a price", false, fbBrutto, 500.0, bfPlus},
        {"a text", false, fbTechnik, QStringLiteral("4c"), bfPlus},
        {"the fix mark", false, fbFix, int(bfNicht), bfNicht},
        {"the protection mark", false, fbSchutz, int(bsNicht), bfNicht},
        {"a fix mark that is none", false, fbFix, 7, bfNicht},
        {"the contract discount", false, fbAbschlussRabatt, 5.0, bfNicht},
        {"a date's fix column", true, fbFix, 1, bfNicht},
        {"a date's delivery day", true, ftAnlieferung, 45700.0, bfPlus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPlan f;
        f.View->SetBelegung(f.Basis(101), true, true);
        TBuchung& b = *f.View->GetBuchung(0);
        ASSERT_EQ(b.Fix, bfNicht);
        if (c.Termin)
            f.View->SetValueTermin(*b.Termine.at(0), c.FID, c.Value);
        else
            f.View->SetValueBuchung(b, c.FID, c.Value);
        EXPECT_EQ(b.Fix, c.Fix);
    }
}

TEST(ZViewBuchung, ContractDiscountsOfTheNewspaper) {
    TPlan f;
    TBuchung* b = f.Anzeige(101, 4, 100, 1.0, {0});
    TBuchung* orphan = f.Anzeige(4711, 1, 100, 1.0, {0}); // a newspaper the data do not hold
    f.View->SetValueBuchung(*b, fbAbschlussRabatt, 10.0);
    f.View->SetValueBuchung(*b, fbAbschlussSkonto, 2.0);
    f.View->SetValueBuchung(*orphan, fbAbschlussRabatt, 30.0);
    EXPECT_EQ(f.View->GetAbschlussRabatt(101), 10.0);
    EXPECT_EQ(f.View->GetAbschlussSkonto(101), 2.0);
    EXPECT_EQ(f.View->GetAbschlussRabatt(4711), 0.0);
    // Entering them reprices nothing until the discounts are applied again.
    EXPECT_EQ(b->GetKosten(kaKNetto), 400.0);
    f.View->ValidateAbschluss();
    EXPECT_EQ(b->Rabatt, 10.0);
    EXPECT_EQ(b->GetKosten(kaKNetto), 360.0);
    EXPECT_EQ(b->Skonto, 2.0);
}

TEST(ZViewBuchung, DiscountScalesMeasureTheWholePlan) {
    // 10 % for 101 from three insertions, counted over every booking of the plan.
    TRefDataBuilder b = Ausgaben();
    Kondi(b, 101, taAN, kmMA, 3, 10.0f);
    TPlan f(b);
    TBuchung* a = f.Anzeige(101, 4, 100, 1.0, {0, 1});
    TBuchung* x = f.Anzeige(200, 4, 100, 1.0, {0, 1, 2}); // another newspaper counts nothing
    EXPECT_EQ(a->Rabatt, 0.0);
    EXPECT_TRUE(a->RabattPlus); // one more date would reach the step
    TBuchung* c = f.Anzeige(101, 4, 100, 1.0, {2});
    EXPECT_EQ(a->Rabatt, 10.0);
    EXPECT_EQ(c->Rabatt, 10.0);
    EXPECT_FALSE(a->RabattPlus);
    EXPECT_EQ(x->Rabatt, 0.0);
    EXPECT_EQ(a->GetKosten(kaKNetto), 360.0);
}

// ---- MA plan 0 -----------------------------------------------------------------------------------------

TEST(ZViewBuchung, UpdatesNestAndRebuildOnceAtTheEnd) {
    TPlan f;
    f.View->BeginUpdate();
    f.View->BeginUpdate();
    f.Anzeige(101, 1, 100, 1.0, {0, 1});
    f.View->EndUpdate();
    f.Anzeige(200, 1, 100, 1.0, {0});
    EXPECT_EQ(f.PlanCnt(101), 0); // untouched while an update runs
    EXPECT_EQ(f.PlanCnt(200), 0);
    f.View->EndUpdate();
    EXPECT_EQ(f.PlanCnt(101), 2);
    EXPECT_EQ(f.PlanCnt(200), 1);

    // A failure inside an update never leaves the view updating.
    EXPECT_EQ(ErrorOf([&] {
                  TZUpdateScope update(*f.View);
                  f.Anzeige(102, 1, 100, 1.0, {0});
                  RaiseError(QStringLiteral("Abbruch"));
              }),
              QStringLiteral("Abbruch"));
    EXPECT_FALSE(f.View->Updating());
    EXPECT_EQ(f.PlanCnt(102), 1);
}

TEST(ZViewBuchung, GroupBookingCountsItsDatesForEveryPart) {
    TPlan f;
    TBuchung g;
    g.NLGruppe = 1;
    g.Fix = bfPlus;
    for (const qint32 code : {101, 102, 200})
        g.AddTeil().Traeger = code;
    for (int i = 0; i < 4; ++i)
        g.NewTermin().Erscheinung = f.View->Buchungen->Stichtag() + i;
    f.View->AddBuchung(g);
    for (const qint32 code : {101, 102, 200})
        EXPECT_EQ(f.PlanCnt(code), 4) << code;
    EXPECT_EQ(f.PlanCnt(0), 0);
}

TEST(ZViewBuchung, AnAddedBookingIsAnsweredOnlyWhileTheListHoldsIt) {
    // With the automatic booking on, a free booking gives way to the automatic choice within the
    // call that adds it; a fixed one stays.
    for (const TBFix fix : {bfNicht, bfPlus}) {
        SCOPED_TRACE(int(fix));
        TPlan f;
        f.View->SetBuchAuto(true);
        TBuchung b;
        b.Traeger = 101;
        b.Fix = fix;
        const TBuchung* added = f.View->AddBuchung(b);
        if (fix == bfNicht) {
            EXPECT_EQ(added, nullptr);
            continue;
        }
        ASSERT_EQ(f.View->BuchungenCount(), 1);
        EXPECT_EQ(added, f.View->GetBuchung(0));
        EXPECT_EQ(added->Traeger, 101);
    }
}

TEST(ZViewBuchung, RowsOfOneBookingDeleteItOnce) {
    TPlan f;
    TBuchung g;
    g.NLGruppe = 1;
    g.AddTeil().Traeger = 101;
    g.AddTeil().Traeger = 102;
    TBuchung* group = f.View->AddBuchung(g);
    TBuchung* other = f.Anzeige(200, 1, 100, 1.0, {0});
    f.View->DeleteBuchungen({group->Teile[0].get(), group, group->Teile[1].get()});
    ASSERT_EQ(f.View->BuchungenCount(), 1);
    EXPECT_EQ(f.View->GetBuchung(0), other);
    EXPECT_EQ(f.PlanCnt(101), 0);
}

// ---- totals ------------------------------------------------------------------------------------------

TEST(ZViewBuchung, Totals) {
    // 101: 4 x 100 mm at 1.00 €/mm = 400.00 gross, agency net 340.00, three dates;
    // 200: 2 x 50 mm at 2.00 €/mm = 200.00 gross, agency net 170.00, two dates.
    // The plan's total is the agency net after cash discount (none here) of every date.
    TPlan f;
    f.Anzeige(101, 4, 100, 1.0, {0, 1, 2});
    f.Anzeige(200, 2, 50, 2.0, {0, 1});
    EXPECT_EQ(f.View->GetKosten(kaBrutto), 1600.0); // 400 × 3 + 200 × 2
    EXPECT_EQ(f.View->GetKosten(kaANetto), 1360.0); // 340 × 3 + 170 × 2
    EXPECT_EQ(f.View->GetKosten(kaGesamt), 1360.0); // the bookings' totals, not multiplied again
    EXPECT_EQ(f.View->GetFrequenz(), 5);
    EXPECT_EQ(f.View->GetGebuchteAuflage(zvAuflage, true), 11000); // 1000 × 3 + 4000 × 2
    EXPECT_EQ(f.View->GetGebuchteAuflage(zvAuflage, false), 5000);

    TFields fields(fiZFace);
    const TFieldProperties tot{fpTot};
    const auto total = [&](qint32 id, TFieldProperties props = TFieldProperties{fpTot}) {
        const TField* x = fields.AddField(id, fkNum, QStringLiteral("x"), QStringLiteral("#,##0.00"), props);
        return f.View->GetTotalValue(*x, vfRaw, true).toDouble();
    };
    EXPECT_EQ(total(zvPreis, tot), 1600.0);
    EXPECT_NEAR(total(zvTKP, tot), 1360.0 * 1000 / 11000, 1e-9);
    EXPECT_EQ(total(fbFreq, tot), 5.0);
    EXPECT_EQ(total(fbGesamt, tot), 1360.0);
    EXPECT_EQ(total(fbGesamt, {}), 0.0); // no total for this column
    const TFormatScope de(FormatDE);
    const TField* none = fields.AddField(fbGesamt, fkNum, QStringLiteral("x"), QStringLiteral("#,##0.00"), {});
    EXPECT_EQ(f.View->GetTotalValue(*none, vfCooked3, true).toString(), QStringLiteral("0,00"));
    // A formula reads the totals of its variables.
    const TField* ma = fields.AddMathField(20001, QStringLiteral("Schnitt"), QStringLiteral("#,##0.00"),
                                           QStringLiteral("A/B"), tot, {fbGesamt, fbFreq});
    EXPECT_EQ(f.View->GetTotalValue(*ma, vfRaw, true).toDouble(), 1360.0 / 5);
}

TEST(ZViewBuchung, PricePerThousandWithoutCirculationIsZero) {
    TPlan f(false);
    f.Anzeige(101, 4, 100, 1.0, {0});
    TFields fields(fiZFace);
    for (const qint32 id : {zvTKP, zvGebietsTKP}) {
        const TField* x = fields.AddField(id, fkNum, QStringLiteral("x"), QStringLiteral("#,##0.00"), {fpTot});
        EXPECT_EQ(f.View->GetTotalValue(*x, vfRaw, true).toDouble(), 0.0) << id;
    }
}

TEST(ZViewBuchung, ColumnsCopiedIntoDataColumnsAndFormats) {
    TPlan f;
    TBuchung* b = f.Anzeige(101, 4, 100, 1.0, {0});
    b->Breite = 90;
    TBuchung g;
    g.NLGruppe = 1;
    g.Fix = bfPlus;
    TTeilBuchung& p = g.AddTeil();
    p.Traeger = 200;
    p.Breite = 45;
    p.Hoehe = 100;
    f.View->AddBuchung(g);

    // The newspapers' circulation under their codes, the bookings' heights under their row codes.
    TFields fields(fiZFace);
    const TField* auflage = fields.AddField(zvAuflage, fkNum, QStringLiteral("Auflage"), {}, {});
    TDataField kopie;
    f.View->CopyField(fiZFace, *auflage, kopie);
    EXPECT_EQ(kopie.GetValue(QStringLiteral("200")).toDouble(), 4000.0);
    const TField* hoehe = fields.AddField(fbHoehe, fkNum, QStringLiteral("Höhe"), {}, {});
    TDataField hoehen;
    f.View->CopyField(fiKFace, *hoehe, hoehen);
    EXPECT_EQ(hoehen.GetValue(QString::number(b->DataFieldID())).toDouble(), 100.0);
    const TBuchung& gruppe = *f.View->GetBuchung(1);
    EXPECT_EQ(hoehen.GetValue(QString::number(gruppe.Teile.at(0)->DataFieldID())).toDouble(), 100.0);
    TDataField nichts;
    f.View->CopyField(fiGView, *hoehe, nichts); // another table's catalogue: nothing
    EXPECT_TRUE(nichts.Values().isEmpty());

    // The print-template list holds the formats of every booking and part, each once.
    TAFormatOptimizer& formate = f.View->GetAnzeigen();
    EXPECT_EQ(formate.Count(), 2);
    EXPECT_EQ(&f.View->GetAnzeigen(), &formate); // refilled, not doubled
    EXPECT_EQ(formate.Count(), 2);
}
