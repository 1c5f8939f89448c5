// tests/tables/KFaceTest.cpp
// The cost plan table over a plan on the small demo set, booked by hand: a combination of two
// editions (a booking with two parts) and single editions.
#include "FaceTestSupport.h"
#include "kosten/unKFace.h"
#include "kosten/unKFaceBlocks.h"
#include "fields/unBuchungFIDs.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <gtest/gtest.h>

namespace {

// Newspapers of the small demo set: a combination of two editions, and three single editions.
constexpr qint32 Lokalkombi = 7001, StadtAnzeiger = 1100, Luebeck = 1061, Westerland = 1023;

struct TKPlan : TDemoPlan {
    TKFace Face{Plan};
    TZView& View = Plan.ZView();

    TKPlan() {
        View.SetBuchAuto(false);
        Face.SetNew();
    }
    // Books the newspapers and answers the first one's booking; booking again may make the
    // bookings anew, so a test books all it needs at once.
    TBuchung* Book(std::initializer_list<qint32> codes) {
        for (qint32 code : codes)
            View.SetBelegung(*View.GetBasis(code), true, true);
        Face.NewRows();
        return Booking(*codes.begin());
    }
    TBuchung* Book(qint32 code) { return Book({code}); }
    // The plan's booking of the newspaper; null for none.
    TBuchung* Booking(qint32 code) const {
        for (int i = 0; i < View.BuchungenCount(); ++i)
            if (View.GetBuchung(i)->Traeger == code)
                return View.GetBuchung(i);
        return nullptr;
    }
    TField* Field(qint32 id) const { return Face.Fields.GetField(id); }
    TKRow* Row(const TTeilBuchung* b) const { return Face.GetRow(b); }
    std::vector<TFieldRow*> All() const { return Face.AllRows(); }
    std::vector<qint32> ColumnIDs() const {
        std::vector<qint32> ids;
        for (qint32 i = 0; i < Face.Fields.Count(); ++i)
            ids.push_back(Face.Fields.Col(i).ID);
        return ids;
    }
};

QString Money(double v) { return FormatFloat(QStringLiteral("#,##0.00;;-"), v); }

} // namespace

TEST(KFace, DefaultColumnsShowTheCostsAndRunTheCirculationYearByYear) {
    TKPlan t;
    const std::vector<qint32> ids = t.ColumnIDs();
    const auto at = std::find(ids.begin(), ids.end(), fbKopfverlag);
    ASSERT_NE(at, ids.end());
    EXPECT_EQ(std::vector<qint32>(at, at + 12),
              (std::vector<qint32>{116, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 128}));
    EXPECT_EQ(t.Field(151)->Name, "TAP-Auflage lt. VMV 2019");
    EXPECT_EQ(t.Field(160)->Name, "TAP-Auflage lt. VMV begrenzt 2023");
    EXPECT_EQ(t.Field(160)->Kind, fkStr);
    std::vector<qint32> shown;
    for (qint32 i = 0; i < t.Face.Fields.Count(); ++i)
        if (t.Face.Fields.Col(i).Visible)
            shown.push_back(t.Face.Fields.Col(i).ID);
    EXPECT_EQ(shown, (std::vector<qint32>{1, 10, 11, 5, 30, 31, 32, 34, 36, 38, 39, 40, 42, 44, 45}));
    EXPECT_EQ(t.Face.SortString(), "+1;");
    EXPECT_EQ(ids.front(), fbName);
    EXPECT_EQ(ids.back(), fbVerlag);
}

TEST(KFace, RowsAreTheBookingsWithTheirPartsBelow) {
    TKPlan t;
    TBuchung* kombi = t.Book({Lokalkombi, StadtAnzeiger});
    TBuchung* single = t.Booking(StadtAnzeiger);
    ASSERT_EQ(kombi->Teile.size(), 2u);
    ASSERT_EQ(t.Face.Rows().size(), 2u);
    TKRow* top = t.Row(kombi);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Key(), kombi->ID);
    EXPECT_EQ(top->Basis, t.View.GetBasis(Lokalkombi));
    ASSERT_EQ(top->Children().size(), 2u);
    const auto* part = static_cast<TKRow*>(top->Children()[1].get());
    EXPECT_EQ(part->Buchung, kombi->Teile[1].get());
    EXPECT_EQ(part->Key(), kombi->Teile[1]->ID);
    EXPECT_EQ(part->Basis, t.View.GetBasis(kombi->Teile[1]->Traeger));
    EXPECT_EQ(t.Face.GetRow(kombi->Teile[1].get()), part);
    EXPECT_EQ(t.Face.BasisToRow(t.View.GetBasis(StadtAnzeiger)), t.Row(single));
    // A part's newspaper has no row of its own at the top.
    EXPECT_EQ(t.Face.BasisToRow(part->Basis), nullptr);
    EXPECT_EQ(t.Face.GetRow(nullptr), nullptr);
}

TEST(KFace, CopiedRowsLeaveTheMarksOutAndIndentTheParts) {
    TKPlan t;
    ShowOnly(t.Face, {fbName, fbFix, fbSchutz, fbBrutto, fbFreq});
    EXPECT_EQ(t.Face.ToText({}, u';'), QStringList{";Brutto [€];Freq."});

    TBuchung* kombi = t.Book(Lokalkombi);
    QStringList lines{";Brutto [€];Freq.",
                      kombi->Name + u';' + Money(kombi->GetKosten(kaBrutto)) + QStringLiteral(";1")};
    for (const auto& part : kombi->Teile)
        lines << QStringLiteral("   ") + part->Name + u';' + Money(part->GetKosten(kaBrutto)) + u';';
    EXPECT_EQ(t.Face.ToText(t.All(), u';'), lines);
    TClipboardProbe clip;
    t.Face.ToClipBoard({t.All()[0]});
    EXPECT_EQ(clip.Text, QStringLiteral("\tBrutto [€]\tFreq.\r\n") + kombi->Name + u'\t' +
                             Money(kombi->GetKosten(kaBrutto)) + QStringLiteral("\t1\r\n"));
}

TEST(KFace, FixAndLockMarksCycle) {
    TKPlan t;
    t.Book(StadtAnzeiger);
    const auto booking = [&] { return t.Booking(StadtAnzeiger); };
    ASSERT_TRUE(booking());
    t.Face.ToggleSchutz(*booking());
    EXPECT_EQ(booking()->Schutz, bsGesetzt);
    t.Face.ToggleSchutz(*booking());
    EXPECT_EQ(booking()->Schutz, bsNicht);
    // Free and fixed on the plan's booking; an excluded newspaper has no booking in the plan, its
    // default booking alone carries the mark. A change of the mark may make the bookings anew:
    // they are looked up after each.
    struct Case {
        TBFix From, To;
        bool Default;
    };
    for (const Case c : {Case{bfNicht, bfPlus, false}, Case{bfPlus, bfNicht, false}, Case{bfMinus, bfNicht, true}}) {
        SCOPED_TRACE(int(c.From));
        const auto marked = [&] { return c.Default ? t.View.Buchungen->GetDefault(StadtAnzeiger) : booking(); };
        ASSERT_TRUE(marked());
        t.View.SetFix(*marked(), c.From, true);
        ASSERT_TRUE(marked());
        EXPECT_EQ(marked()->Fix, c.From);
        t.Face.ToggleFix(*marked());
        ASSERT_TRUE(marked());
        EXPECT_EQ(marked()->Fix, c.To);
    }
    EXPECT_EQ(booking(), nullptr); // the excluded newspaper's booking went
}

TEST(KFace, EditsBecomeFixedValuesOfTheBooking) {
    TKPlan t;
    TBuchung* kombi = t.Book(Lokalkombi);
    // A value that goes through has the rows built anew: they are looked up after each.
    const auto main = [&] { return t.Row(kombi); };
    const auto part = [&] { return t.Row(kombi->Teile[0].get()); };
    TField* brutto = t.Field(fbBrutto);
    TField* freq = t.Field(fbFreq);
    TField* name = t.Field(fbName);

    // A booking with parts adds up their prices: only the parts take one, and only the booking
    // takes a frequency.
    EXPECT_FALSE(main()->CanEditing(brutto));
    EXPECT_TRUE(part()->CanEditing(brutto));
    EXPECT_TRUE(main()->CanEditing(freq));
    EXPECT_FALSE(part()->CanEditing(freq));
    EXPECT_FALSE(main()->CanEditing(nullptr));
    const double before = kombi->GetKosten(kaBrutto);
    main()->SetValue(brutto, 1.0);
    EXPECT_EQ(kombi->GetKosten(kaBrutto), before);
    EXPECT_EQ(kombi->Fix, bfNicht);

    part()->SetValue(brutto, 1000.0);
    EXPECT_TRUE(kombi->Teile[0]->IsFixed(fbBrutto));
    EXPECT_EQ(part()->GetValue(brutto, vfRaw).toDouble(), 1000.0);
    EXPECT_EQ(kombi->Fix, bfPlus); // what the planner typed counts as fixed by hand
    TFontRec font;
    t.Face.Unlock();
    t.Face.SetFont(part(), brutto, font);
    EXPECT_EQ(font.Color, clRed);
    font = TFontRec();
    t.Face.SetFont(part(), name, font);
    EXPECT_NE(font.Color, clRed);

    part()->SetValue(brutto, QVariant()); // an emptied cell unfixes
    EXPECT_FALSE(kombi->Teile[0]->IsFixed(fbBrutto));
    part()->SetValue(brutto, QStringLiteral("viel")); // no number: nothing changes
    EXPECT_FALSE(kombi->Teile[0]->IsFixed(fbBrutto));

    // The marks are set through their cells although no editor opens on them.
    EXPECT_FALSE(main()->CanEditing(t.Field(fbSchutz)));
    main()->SetValue(t.Field(fbSchutz), int(bsGesetzt));
    EXPECT_EQ(kombi->Schutz, bsGesetzt);

    // A column of the planner's keeps values under the booking's row code.
    auto* d = static_cast<TDataField*>(t.Face.Fields.Add(std::make_unique<TDataField>(fkNum)));
    d->ID = t.Face.Fields.NewFieldID();
    EXPECT_TRUE(part()->CanEditing(d));
    part()->SetValue(d, 12.5);
    EXPECT_EQ(d->GetValue(qint64(kombi->Teile[0]->DataFieldID())).toDouble(), 12.5);
    EXPECT_EQ(part()->GetValue(d, vfRaw).toDouble(), 12.5);
}

TEST(KFace, FormulaColumnsReckonWithTheRowsValues) {
    TKPlan t;
    TBuchung* b = t.Book(StadtAnzeiger);
    TMathField* m = t.Face.AddMathField(t.Face.Fields.NewFieldID(), QStringLiteral("Halb"), QStringLiteral("#,##0.00"),
                                        QStringLiteral("A/2"), 10, true, {fpMov, fpSiz}, {fbBrutto});
    EXPECT_DOUBLE_EQ(t.Row(b)->GetValue(m, vfRaw).toDouble(), b->GetKosten(kaBrutto) / 2);
    EXPECT_EQ(t.Row(b)->GetValue(m, vfCooked3).toString(), Money(b->GetKosten(kaBrutto) / 2));
}

TEST(KFace, TechnikSortsByTheTextTheTableShows) {
    TKPlan t;
    TBuchung* b = t.Book(StadtAnzeiger);
    t.Face.AddSortItem(fbBrutto, false);
    t.Face.AddSortItem(fbTechnik, true);
    t.Face.Unlock();
    const TCompareValues keys = t.Face.GetSortValue(t.Row(b));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].Value, t.Row(b)->GetValue(t.Field(fbTechnik), vfCooked3));
    EXPECT_EQ(keys[1].Value.toDouble(), b->GetKosten(kaBrutto));
    t.Face.Lock();
    EXPECT_TRUE(t.Face.GetSortValue(t.Row(b)).empty());
}

TEST(KFace, FixValueFixesAColumnOrUnfixesItOverTheRows) {
    TKPlan t;
    TBuchung* kombi = t.Book({Lokalkombi, StadtAnzeiger});
    TBuchung* single = t.Booking(StadtAnzeiger);
    TField* rabatt = t.Field(fbRabatt);
    const auto fixed = [&] {
        std::vector<bool> f;
        for (const TTeilBuchung* b : {static_cast<TTeilBuchung*>(kombi), kombi->Teile[0].get(), kombi->Teile[1].get(),
                                      static_cast<TTeilBuchung*>(single)})
            f.push_back(b->IsFixed(fbRabatt));
        return f;
    };
    // The booking with parts has no discount of its own: only its parts and the single booking fix it.
    t.Face.FixValue(t.All(), t.Row(single), rabatt);
    EXPECT_EQ(fixed(), (std::vector<bool>{false, true, true, true}));
    // From a fixed row the same command unfixes.
    t.Face.FixValue(t.All(), t.Row(kombi->Teile[1].get()), rabatt);
    EXPECT_EQ(fixed(), (std::vector<bool>{false, false, false, false}));
    t.Face.FixValue(t.All(), nullptr, rabatt);
    t.Face.FixValue(t.All(), t.Row(single), nullptr);
    EXPECT_EQ(fixed(), (std::vector<bool>{false, false, false, false}));
}

TEST(KFace, AnExampleGoesToEveryRow) {
    TKPlan t;
    TBuchung* kombi = t.Book({Lokalkombi, StadtAnzeiger});
    TBuchung* single = t.Booking(StadtAnzeiger);
    TField* nachlass = t.Field(fbNachlass);
    t.Row(single)->SetValue(nachlass, 7.5);
    t.Face.SetAsExample(t.All(), t.Row(single), nachlass);
    for (const TTeilBuchung* b : {kombi->Teile[0].get(), kombi->Teile[1].get()})
        EXPECT_EQ(b->GetInternalValue(fbNachlass).toDouble(), 7.5);
    EXPECT_FALSE(kombi->IsFixed(fbNachlass));
}

TEST(KFace, HeadTextNamesTheCostBasisAndTheTotal) {
    TKPlan t;
    EXPECT_EQ(t.Face.GetHeadStr(), QStringLiteral("Agentur-Netto nach Skonto\r\n0,00 €"));
    t.Book(StadtAnzeiger);
    t.View.Setup->GesBasis = kaBrutto;
    EXPECT_EQ(t.Face.GetHeadStr(), QStringLiteral("Brutto\r\n") +
                                       FormatFloat(QStringLiteral("#,##0.00"), t.View.GetKosten(kaGesamt)) +
                                       QStringLiteral(" €"));
}

// While the tabs follow a plan, the heads and the summary share each total; a change of the
// booking list within that time still gives the new total.
TEST(KFace, TotalsSharedInAScopeFollowTheBookingList) {
    TKPlan t;
    TBuchung* single = t.Book(StadtAnzeiger);
    const auto summed = [&] {
        double sum = 0;
        for (int i = 0; i < t.View.BuchungenCount(); ++i)
            sum += t.View.GetBuchung(i)->GetKosten(kaGesamt);
        return RoundDec(sum, 2);
    };
    const TZView::TTotalsScope scope(t.View);
    const double first = t.View.GetKosten(kaGesamt);
    EXPECT_EQ(first, summed());
    EXPECT_EQ(t.View.GetKosten(kaGesamt), first);
    t.View.SetValueBuchung(*single, fbBrutto, 1234.5);
    EXPECT_EQ(t.View.GetKosten(kaGesamt), summed());
    EXPECT_NE(t.View.GetKosten(kaGesamt), first);
    t.Book(Luebeck);
    EXPECT_EQ(t.View.BuchungenCount(), 2);
    EXPECT_EQ(t.View.GetKosten(kaGesamt), summed());
    EXPECT_EQ(t.View.GetKosten(kaBrutto), [&] {
        double sum = 0;
        for (int i = 0; i < t.View.BuchungenCount(); ++i)
            sum += t.View.GetBuchung(i)->GetKosten(kaBrutto) * double(t.View.GetBuchung(i)->Termine.size());
        return RoundDec(sum, 2);
    }());
}

TEST(KFace, OlderFilesLoadWithTodaysColumns) {
    struct Case {
        bool Insert;
        QString Sort;
    };
    for (const Case& c : {Case{false, QStringLiteral("-32;+1;")}, Case{true, QString()}}) {
        SCOPED_TRACE(c.Insert);
        TKPlan t;
        // A file of an older version: the insert circulation in thousands, other captions.
        t.Face.AddField(fbBKostenTsd, fkNum, QStringLiteral("Beilagen [Tsd]"), QStringLiteral("#0.0"), 9, true,
                        {fpMov, fpSiz});
        t.Field(fbBKosten)->Name = QStringLiteral("Beilagen");
        t.Field(fbBKosten)->Format = QStringLiteral("#0");
        t.Field(fbBreite)->Name = QStringLiteral("Breite");
        t.Face.AddSortItem(fbBrutto, false);
        const QByteArray file = Written([&](TBlockStream& s) { t.Face.BlockStore(s); });

        TKFace loaded(t.Plan);
        loaded.SetNew();
        loaded.AddSortItem(fbFreq, true);
        loaded.ClearSortItems();
        loaded.AddSortItem(fbName, true);
        auto s = OpenSection(file);
        ASSERT_EQ(s->ID(), bkKFace::Section);
        loaded.BlockLoad(*s, c.Insert);
        EXPECT_EQ(loaded.Fields.GetField(fbBKostenTsd), nullptr);
        EXPECT_EQ(loaded.Fields.GetField(fbBKosten)->Name, "Beilagen Kosten (Print+Digital)");
        EXPECT_EQ(loaded.Fields.GetField(fbBKosten)->Format, "#,##0;;-");
        EXPECT_EQ(loaded.Fields.GetField(fbBreite)->Name, "Breite [mm]");
        EXPECT_EQ(loaded.Fields.GetField(fbBreite)->Format, "#0.0;;-");
        EXPECT_EQ(loaded.SortString(), c.Sort);
    }
}

TEST(KFace, ImportedRowsGoToTheBookingsOfTheirNewspapers) {
    // Rows by newspaper code, by ZIS key, with neither, and a row whose newspaper is unknown. With
    // more than a thousand rows a row number is also a booking's row code.
    struct Case {
        const char* Name;
        bool Code, ZIS;
    };
    for (const Case& c : {Case{"code", true, false}, Case{"ZIS", false, true}, Case{"code and ZIS", true, true},
                          Case{"neither", false, false}}) {
        SCOPED_TRACE(c.Name);
        TKPlan t;
        t.Book(Luebeck);
        const qint32 rows = Luebeck + 20;
        std::vector<std::unique_ptr<TField>> fields;
        const auto column = [&](qint32 id, TFieldKind kind) {
            auto d = std::make_unique<TDataField>(kind);
            d->ID = id;
            d->Name = QStringLiteral("Spalte %1").arg(id);
            fields.push_back(std::move(d));
            return static_cast<TDataField*>(fields.back().get());
        };
        TDataField* budget = column(0, fkNum);
        TDataField* code = c.Code ? column(fbCode, fkNum) : nullptr;
        TDataField* zis = c.ZIS ? column(fbZIS, fkNum) : nullptr;
        const auto row = [&](qint32 p, qint32 newspaper, double value) {
            if (code)
                code->SetValue(QString::number(p), newspaper);
            if (zis)
                zis->SetValue(QString::number(p), newspaper == 0 ? 0 : t.View.GetBasis(newspaper)->Traeger.ZIS());
            budget->SetValue(QString::number(p), value);
        };
        row(1, Luebeck, 11);    // moves to the row code 1061, an import row still to come
        row(2, Westerland, 22); // not booked yet: booked now
        row(Luebeck, 0, 33);    // no newspaper
        if (!c.Code && !c.ZIS)
            budget->SetValue(QString::number(rows), 1);
        else
            row(rows, 0, 0);
        const TDataField* imported = budget;
        std::vector<QString> progress;
        THandlerScope h([&](quint8 code_, const QVariant& arg, QVariant&) {
            if (code_ == rqProgress)
                progress.push_back(arg.toString());
        });

        const bool keyed = c.Code || c.ZIS;
        // Every row but the first two names no newspaper.
        EXPECT_EQ(t.Face.DoImport(fields), keyed ? rows - 2 : 0);
        EXPECT_TRUE(fields.empty());
        EXPECT_GT(imported->ID, UserFieldIDBase);
        EXPECT_EQ(t.Face.Fields.GetField(imported->ID), imported);
        const TBuchung* luebeck = t.Booking(Luebeck);
        const TBuchung* westerland = t.Booking(Westerland);
        if (!keyed) {
            EXPECT_EQ(westerland, nullptr);
            EXPECT_EQ(imported->GetValue(qint64(1)).toDouble(), 11);
            continue;
        }
        ASSERT_TRUE(westerland);
        EXPECT_EQ(imported->GetValue(qint64(luebeck->DataFieldID())).toDouble(), 11);
        EXPECT_EQ(imported->GetValue(qint64(westerland->DataFieldID())).toDouble(), 22);
        EXPECT_EQ(imported->GetValue(qint64(2)).toDouble(), 0);
        EXPECT_EQ(t.Row(westerland)->GetValue(const_cast<TDataField*>(imported), vfRaw).toDouble(), 22);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress[0], "Import: 1%");
        EXPECT_EQ(progress.back(),
                  QStringLiteral("Import: %1 Zeilen ohne gefundene Zeitung ausgelassen").arg(rows - 2));
    }
}
