// tests/core/BuchungenTest.cpp
#include "ZViewFixture.h"
#include "TestSupport.h"
#include "booking/unBuchungenBlocks.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

#include <thread>

using namespace zview_test;

namespace {

// Editions 101 (atom 1), 102 (atom 2) and 200 (atom 3), bookable alone; the plan books by hand.
TRefDataBuilder Ausgaben() {
    TRefDataBuilder b;
    b.Traeger(101, QStringLiteral("Nord"), 1);
    b.Traeger(102, QStringLiteral("Süd"), 2);
    b.Traeger(200, QStringLiteral("Abendblatt"), 3);
    return b;
}

struct TManual : TViewFixture {
    TManual() : TViewFixture(Ausgaben()) { View->SetBuchAuto(false); }
    TBuchungen& L() const { return *View->Buchungen; }
};

QByteArray StoredList(const TBuchungen& l) {
    auto s = TBlockStream::MemCreate();
    l.BlockStore(*s);
    return static_cast<QBuffer*>(s->Stm())->data();
}

void LoadList(TBuchungen& l, const QByteArray& bytes, bool insert) {
    auto s = TBlockStream::MemCreate();
    s->Stm()->write(bytes);
    s->Stm()->seek(0);
    ASSERT_TRUE(s->ReadBlock(0));
    ASSERT_EQ(s->ID(), bkBuchungen::Section);
    l.BlockLoad(*s, insert);
}

} // namespace

// ---- the staged recomputation ------------------------------------------------------------------------

TEST(Buchungen, StagesRunAsTheInvalidBitsSay) {
    TManual f;
    std::vector<int> log;
    f.L().OnStage = [&log](TBuchungen::TStage s) { log.push_back(s); };
    f.L().Count();
    EXPECT_TRUE(log.empty()); // the fixture's plan is up to date

    // A new set-up: regeneration, automatic booking, choice combinations, discounts and
    // IDs. By hand neither the automatic booking nor the choice combinations change the list, so
    // the payment terms, commission and dates that stage 2 has just applied are not asked for again.
    f.L().SetAusstattung(*f.View->Setup->Aus);
    f.L().Count();
    EXPECT_EQ(log, (std::vector<int>{2, 3, 4, 5, 6}));
    log.clear();
    f.L().Count();
    f.L().GetBelegung(101);
    EXPECT_TRUE(log.empty()); // nothing changed since

    f.L().SetAutoFine();
    f.L().GetItem(0);
    EXPECT_EQ(log, (std::vector<int>{3, 4, 5, 6, 2, 5}));
    log.clear();
    f.L().ValidateAbschluss(); // contract discounts: payment terms and discounts at once
    EXPECT_EQ(log, (std::vector<int>{2, 5}));
}

TEST(Buchungen, APassLeftOutByHandWouldChangeNothing) {
    // Booked by hand, one booking fixed with three dates: the pass that the automatic booking asks
    // for after a new set-up finds every booking as the first one left it.
    TManual f;
    f.L().SetBelegung(101, true);
    f.L().SetBelegung(200, true);
    ASSERT_EQ(f.L().Count(), 2);
    f.L().SetFrequenz(*f.L().GetItem(0), 3);
    f.L().SetAusstattung(*f.View->Setup->Aus);
    f.L().Count();
    const QByteArray once = StoredList(f.L());
    f.L().SetAutoFine(); // stage 3 by hand, and the pass after it
    f.L().Count();
    EXPECT_EQ(StoredList(f.L()), once);
}

TEST(Buchungen, NewPlanGivesEveryDefaultBookingOneDateOnTheKeyDate) {
    TManual f;
    f.View->ClearBuchungen();
    EXPECT_EQ(f.L().Count(), 0);
    const qint32 stichtag = qint32(std::floor(f.View->Setup->Von));
    EXPECT_EQ(stichtag, Day(2025, 3, 17)); // the Monday of the week two weeks after the clock's day
    for (const qint32 code : {101, 102, 200}) {
        const TBuchung& d = *f.L().GetDefault(code);
        ASSERT_EQ(d.Termine.size(), 1u) << code;
        EXPECT_EQ(d.Termine[0]->Erscheinung, stichtag);
        EXPECT_EQ(d.Fix, bfNicht);
        EXPECT_EQ(d.Schutz, bsNicht);
    }
    EXPECT_EQ(f.L().GetDefault(999), nullptr);
}

TEST(Buchungen, ReentryGuardIsReleasedWhenTheRecomputationFails) {
    TManual f;
    bool fail = true;
    int reads = -1;
    f.L().OnStage = [&](TBuchungen::TStage stage) {
        if (stage != TBuchungen::stIDs)
            return;
        // A read from inside the recomputation sees the list as it stands; a change is refused.
        reads = f.L().Count();
        f.L().SetBelegung(101, true);
        if (fail)
            throw EError(QStringLiteral("Abbruch"));
    };
    f.L().SetBelegung(200, true);
    EXPECT_EQ(ErrorOf([&] { f.L().Count(); }), QStringLiteral("Abbruch"));
    EXPECT_EQ(reads, 1);
    fail = false;
    reads = -1;
    f.L().Duplicate({});
    EXPECT_EQ(f.L().Count(), 2); // the guard was released: the list recomputes again
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(f.L().GetBelegung(101), zbNicht);
    f.L().OnStage = nullptr;
}

// ---- booking by hand -------------------------------------------------------------------------------

TEST(Buchungen, BookingANewspaperByHand) {
    TManual f;
    f.View->SetBelegung(f.Basis(101), true, true);
    ASSERT_EQ(f.View->BuchungenCount(), 1);
    EXPECT_EQ(f.View->GetBuchung(0)->Traeger, 101);
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbVGebucht);
    EXPECT_EQ(f.Basis(102).GetBelegung(), zbNicht);
    f.View->SetBelegung(f.Basis(101), true, true); // booked already
    EXPECT_EQ(f.View->BuchungenCount(), 1);

    // An excluded newspaper is never added; the tables are told all the same.
    f.L().GetDefault(102)->Fix = bfMinus;
    const int before = f.RowsChanging;
    f.View->SetBelegung(f.Basis(102), true, true);
    EXPECT_EQ(f.View->BuchungenCount(), 1);
    EXPECT_EQ(f.RowsChanging, before + 1);

    f.View->SetBelegung(f.Basis(101), false, true);
    EXPECT_EQ(f.View->BuchungenCount(), 0);
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbNicht);
}

TEST(Buchungen, GroupBookingBooksItsPartsAsParts) {
    TManual f;
    TBuchung g;
    g.NLGruppe = 1;
    g.AddTeil().Traeger = 101;
    g.AddTeil().Traeger = 200;
    f.View->AddBuchung(g);
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbTGebucht);
    EXPECT_EQ(f.Basis(200).GetBelegung(), zbTGebucht);
    EXPECT_EQ(f.Basis(102).GetBelegung(), zbNicht);
    // Unbooking a part takes the whole group booking away.
    f.View->SetBelegung(f.Basis(200), false, true);
    EXPECT_EQ(f.View->BuchungenCount(), 0);
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbNicht);
}

TEST(Buchungen, FixAndProtection) {
    TManual f;
    // The planner's own booking (no newspaper, no group) is always kept.
    TBuchung* own = f.View->DuplicateBuchungen({});
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Fix, bfPlus);
    EXPECT_EQ(own->Schutz, bsGesetzt);
    EXPECT_EQ(own->AusArt, f.View->Setup->Aus->Art);
    f.View->SetFix(*own, bfNicht, true);
    EXPECT_EQ(own->Fix, bfPlus);

    // Fixing a newspaper's default booking books it, with the fix carried over to the list.
    f.View->SetFix(*f.L().GetDefault(101), bfPlus, true);
    ASSERT_EQ(f.View->BuchungenCount(), 2);
    TBuchung& b = *f.View->GetBuchung(1);
    EXPECT_EQ(b.Traeger, 101);
    EXPECT_EQ(b.Fix, bfPlus);
    // Freeing the booking frees the default booking too.
    f.View->SetFix(b, bfNicht, true);
    EXPECT_EQ(f.L().GetDefault(101)->Fix, bfNicht);
    // Protecting a booked newspaper fixes it.
    f.View->SetSchutz(b, bsGesetzt, true);
    EXPECT_EQ(b.Fix, bfPlus);
    // Excluding it takes its bookings away.
    f.View->SetFix(*f.L().GetDefault(101), bfMinus, true);
    EXPECT_EQ(f.View->BuchungenCount(), 1);
    EXPECT_EQ(f.L().GetDefault(101)->Fix, bfMinus);
}

TEST(Buchungen, DuplicateFixesAndProtects) {
    TManual f;
    f.View->SetBelegung(f.Basis(101), true, true);
    TBuchung& b = *f.View->GetBuchung(0);
    EXPECT_EQ(f.View->DuplicateBuchungen({&b}), nullptr);
    ASSERT_EQ(f.View->BuchungenCount(), 2);
    EXPECT_EQ(b.Schutz, bsGesetzt);
    const TBuchung& copy = *f.View->GetBuchung(1);
    EXPECT_EQ(copy.Fix, bfPlus);
    EXPECT_EQ(copy.Schutz, bsNicht); // the copy was taken before the original was protected
    EXPECT_NE(copy.ID, b.ID);        // IDs made unique
}

// ---- dates -------------------------------------------------------------------------------------------

TEST(Buchungen, ADateIsStillThereWhenTheInsertionTableLetsGo) {
    TManual f;
    f.View->SetBelegung(f.Basis(101), true, true);
    TBuchung& b = *f.View->GetBuchung(0);
    const qint32 day = f.L().Stichtag();
    ASSERT_NE(b.GetTermin(day), nullptr);
    std::vector<bool> there;
    const TSubscription following =
        f.L().TermineChanging.Subscribe([&] { there.push_back(b.GetTermin(day) != nullptr); });
    f.L().SetTermin(b, day, false);
    EXPECT_EQ(there, std::vector<bool>{true});
    EXPECT_EQ(b.GetTermin(day), nullptr);
    f.L().SetTermin(b, day, false); // no such date: nothing
    EXPECT_EQ(there, std::vector<bool>{true});
}

TEST(Buchungen, FrequencyEdgeCases) {
    TManual f;
    f.View->SetBelegung(f.Basis(101), true, true);
    TBuchung& b = *f.View->GetBuchung(0);
    const qint32 stichtag = f.L().Stichtag(); // a Monday
    ASSERT_EQ(b.Termine.size(), 1u);
    ASSERT_EQ(b.Fix, bfNicht);

    // Counts outside 0..1000 and the present count change nothing, not even the bits.
    for (const int cnt : {-1, 1001, 1}) {
        SCOPED_TRACE(cnt);
        const quint16 bits = f.L().Invalids();
        f.L().SetFrequenz(b, cnt);
        EXPECT_EQ(b.Termine.size(), 1u);
        EXPECT_EQ(b.Fix, bfNicht);
        EXPECT_EQ(f.L().Invalids(), bits);
    }
    // Days from the key date on, on the booking's weekdays (Tuesday and Thursday here).
    b.Tage = TTage{tgDi, tgDo};
    f.View->SetFrequenz(b, 4);
    ASSERT_EQ(b.Termine.size(), 4u);
    std::vector<qint32> days;
    for (const auto& t : b.Termine)
        days.push_back(t->Erscheinung - stichtag);
    EXPECT_EQ(days, (std::vector<qint32>{0, 1, 3, 8})); // the key date's date stays
    EXPECT_EQ(b.Fix, bfPlus);
    // Fewer dates: from the end, the insertion table told before each is freed.
    const int told = f.TermineChanging;
    f.View->SetFrequenz(b, 1);
    ASSERT_EQ(b.Termine.size(), 1u);
    EXPECT_EQ(b.Termine[0]->Erscheinung, stichtag);
    EXPECT_EQ(f.TermineChanging, told + 3);
    // Without a weekday Monday to Sunday no day is ever found: nothing happens.
    b.Tage = TTage{tgNo};
    f.View->SetFrequenz(b, 5);
    EXPECT_EQ(b.Termine.size(), 1u);
}

TEST(Buchungen, DateOfAFreeBookingFixesIt) {
    TManual f;
    f.View->SetBelegung(f.Basis(101), true, true);
    TBuchung& b = *f.View->GetBuchung(0);
    b.Tage = TTage{tgMo, tgDi, tgMi, tgDo, tgFr, tgSa};
    const qint32 tuesday = f.L().Stichtag() + 1;
    f.View->SetTermin(b, tuesday, true);
    EXPECT_EQ(b.Termine.size(), 2u);
    EXPECT_EQ(b.Fix, bfPlus);
    f.View->SetTermin(b, f.L().Stichtag() - 1, true); // a Sunday the newspaper does not appear on
    EXPECT_EQ(b.Termine.size(), 2u);
}

// ---- block 4200 ----------------------------------------------------------------------------------------

TEST(Buchungen, BlockRoundTrip) {
    TManual f;
    f.View->SetBelegung(f.Basis(101), true, true);
    f.View->SetFrequenz(*f.View->GetBuchung(0), 3);
    f.View->DuplicateBuchungen({});
    f.L().GetDefault(200)->Fix = bfMinus;
    const QByteArray bytes = StoredList(f.L());

    TManual g;
    g.View->ClearBuchungen();
    LoadList(g.L(), bytes, false);
    ASSERT_EQ(g.L().Count(), 2);
    EXPECT_EQ(g.L().GetItem(0)->Termine.size(), 3u);
    EXPECT_EQ(g.L().GetDefault(200)->Fix, bfMinus);
    EXPECT_EQ(g.L().GetDefault(101)->Fix, bfPlus); // synchronised with its booking
    EXPECT_EQ(StoredList(g.L()), bytes);
}

TEST(Buchungen, LoadedDuplicateIDsBecomeUnique) {
    TManual f;
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkBuchungen::Section);
    TBuchung a, b;
    a.Name = QStringLiteral("A");
    b.Name = QStringLiteral("B");
    a.ID = b.ID = 4000;
    a.BlockStore(*s);
    b.BlockStore(*s);
    s->WriteLon(bkBuchungen::Ausgeschlossen, 4711); // no such newspaper
    s->WriteEnd(bkBuchungen::Section);
    const QByteArray bytes = static_cast<QBuffer*>(s->Stm())->data();

    int renumbered = 0;
    f.L().OnStage = [&renumbered](TBuchungen::TStage s) { renumbered += s == TBuchungen::stIDs; };
    LoadList(f.L(), bytes, false);
    ASSERT_EQ(f.L().Count(), 2);
    const TBuchung& x = *f.L().GetItem(0);
    const TBuchung& y = *f.L().GetItem(1);
    EXPECT_EQ(y.ID, x.ID + 200);
    EXPECT_EQ(y.OldID, x.ID);
    EXPECT_GT(renumbered, 0);
    f.L().OnStage = nullptr;

    // A booking of a newspaper the data no longer hold is kept as the planner left it.
    TBuchung gone;
    gone.Traeger = 4711;
    TManual g;
    g.View->AddBuchung(gone);
    LoadList(g.L(), StoredList(g.L()), false);
    ASSERT_EQ(g.L().Count(), 2);
    const TBuchung& kept = *g.L().GetItem(1);
    EXPECT_TRUE(kept.Errors.Contains(beData));
    EXPECT_EQ(kept.Fix, bfPlus);
    EXPECT_EQ(kept.Schutz, bsGesetzt);
}

// ---- with tariffs ----------------------------------------------------------------------------------------

namespace {

constexpr int oKombi = 14, oMitglied = 12, oTage2 = 125;

// Editions 101 (atom 1) and 102 (atom 2) at 2.00 €/mm, 200 (atom 3) at 1.00 €/mm, and the
// combination 300 of 101 and 102 at 1.00 €/mm for each part; ads of 2 columns x 100 mm. A later
// price list has every price times the factor.
TRefDataBuilder Preisliste(double faktor = 1.0) {
    TRefDataBuilder b;
    b.Traeger(101, QStringLiteral("Nord"), 1).U8(oTage2, 1 << tgSa);
    b.Traeger(102, QStringLiteral("Süd"), 2);
    b.Traeger(200, QStringLiteral("Abendblatt"), 3);
    b.Traeger(300, QStringLiteral("Kombi")).U8(oKombi, 1);
    b.ZLink(300, 101);
    b.ZLink(300, 102);
    Tarif(b, 1010, 101, taAN, 2.0 * faktor);
    Tarif(b, 1020, 102, taAN, 2.0 * faktor);
    Tarif(b, 2000, 200, taAN, 1.0 * faktor);
    Tarif(b, 3001, 300, taAN, 1.0 * faktor).U16(oMitglied, 101);
    Tarif(b, 3002, 300, taAN, 1.0 * faktor).U16(oMitglied, 102);
    return b;
}

struct TPriced : TViewFixture {
    explicit TPriced(bool automatisch, TRefDataBuilder b = Preisliste()) : TViewFixture(b) {
        View->SetAus(*Ausstattung(taAN, afSpHo, 2, 100));
        View->SetBuchAuto(automatisch);
    }
    TBuchungen& L() const { return *View->Buchungen; }
    std::vector<qint32> Gebucht() const {
        std::vector<qint32> r;
        for (int i = 0; i < View->BuchungenCount(); ++i)
            r.push_back(View->GetBuchung(i)->Traeger);
        std::sort(r.begin(), r.end());
        return r;
    }
};

} // namespace

TEST(Buchungen, NewPlanPricesEveryDefaultBooking) {
    TPriced f(false);
    const qint32 stichtag = f.L().Stichtag();
    for (const auto& [code, tarif, brutto] : {std::tuple{101, 1010, 400.0}, {200, 2000, 200.0}, {300, 3001, 400.0}}) {
        SCOPED_TRACE(code);
        const TBuchung& d = *f.L().GetDefault(code);
        // A combination's tariffs price its parts.
        EXPECT_EQ(d.Teile.empty() ? d.TarifCode : d.Teile[0]->TarifCode, tarif);
        EXPECT_EQ(d.GetKosten(kaBrutto), brutto);
        EXPECT_EQ(f.L().GetBasis(code)->Brutto, brutto);
        ASSERT_EQ(d.Termine.size(), 1u);
        EXPECT_EQ(d.Termine[0]->Erscheinung, stichtag);
    }
    EXPECT_EQ(f.Basis(300).Preis(), 400.0);
    // A new key date regenerates what is not protected.
    f.View->SetBelegung(f.Basis(101), true, true);
    f.View->SetBelegung(f.Basis(200), true, true);
    TBuchung& geschuetzt = *f.View->GetBuchung(1);
    f.View->SetValueBuchung(geschuetzt, fbHoehe, 50); // fixed by hand
    f.View->SetSchutz(geschuetzt, bsGesetzt, true);
    f.View->GetBuchung(0)->Preis = 99;
    TZSetup s;
    s.Assign(*f.View->Setup);
    s.SetTime(s.Von + 7, s.Bis);
    f.View->SetSetup(s);
    EXPECT_EQ(f.View->GetBuchung(0)->Preis, 2.0);
    EXPECT_EQ(f.View->GetBuchung(0)->Termine.at(0)->Erscheinung, stichtag + 7);
    EXPECT_EQ(f.View->GetBuchung(1)->GetKosten(kaBrutto), 100.0); // 2 x 50 mm at 1.00
}

TEST(Buchungen, APlanReadAgainstNewTariffsTakesTheNewPrices) {
    QByteArray saved;
    {
        TPriced f(false);
        f.View->SetBelegung(f.Basis(101), true, true);
        f.View->SetBelegung(f.Basis(300), true, true);
        EXPECT_EQ(f.View->GetKosten(kaBrutto), 800.0);
        auto s = TBlockStream::MemCreate();
        f.View->BlockStore(*s);
        saved = static_cast<QBuffer*>(s->Stm())->data();
    }
    TPriced f(false, Preisliste(1.5)); // the data of a later run
    f.View->SetNewForLoad();
    auto s = TBlockStream::MemCreate();
    s->Stm()->write(saved);
    s->Stm()->seek(0);
    ASSERT_TRUE(s->ReadBlock(0));
    f.View->BlockLoad(*s, false);
    ASSERT_EQ(f.Gebucht(), (std::vector<qint32>{101, 300}));
    EXPECT_EQ(f.View->GetBuchung(0)->GetKosten(kaBrutto), 600.0);
    EXPECT_EQ(f.View->GetBuchung(1)->GetKosten(kaBrutto), 600.0);
    EXPECT_EQ(f.L().GetBasis(200)->Brutto, 300.0);
}

TEST(Buchungen, AutomaticBookingCoversAtTheLowestPrice) {
    TPriced f(true);
    for (const qint32 code : {101, 102, 200})
        f.View->SetBelegung(f.Basis(code), true, false);
    f.View->UpdateMAPlan();
    // 300 for 101 and 102 (400.00) with 200 (200.00) is cheaper than the three singles (1000.00).
    EXPECT_EQ(f.Gebucht(), (std::vector<qint32>{200, 300}));
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbVoll); // covered by the combination, no group part
    EXPECT_EQ(f.Basis(200).GetBelegung(), zbVGebucht);
    EXPECT_EQ(f.MA->Plaene->GetCnt(0, 300), 1);

    // Deleting the combination through its part 101 keeps atom 2 in the target: 102 covers it.
    TBuchung* kombi = nullptr;
    for (int i = 0; i < f.View->BuchungenCount(); ++i)
        if (f.View->GetBuchung(i)->Traeger == 300)
            kombi = f.View->GetBuchung(i);
    ASSERT_NE(kombi, nullptr);
    ASSERT_EQ(kombi->Teile.size(), 2u);
    f.View->DeleteBuchungen({kombi->GetTeil(101)});
    EXPECT_EQ(f.Gebucht(), (std::vector<qint32>{102, 200}));
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbNicht);

    // Deleting a single drops its atom from the target.
    f.View->DeleteBuchungen({f.View->GetBuchung(0)});
    EXPECT_EQ(f.View->BuchungenCount(), 1);
}

TEST(Buchungen, TheFineSearchOffTheWindowsThreadBooksWhatTheSearchOnTheSpotBooks) {
    // The three newspapers booked and searched on a thread of its own, with 200 unbooked between
    // gathering and booking when changed: the choice is the one the search on the spot makes
    // (AutomaticBookingCoversAtTheLowestPrice), for the target as it stands when it is booked.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        TPriced f(true);
        for (const qint32 code : {101, 102, 200})
            f.View->SetBelegung(f.Basis(code), true, false);
        std::unique_ptr<TBuchungen::TAutoSearch> search = f.L().BeginAutoFine();
        std::thread worker([&search] { search->Run({}); });
        worker.join();
        if (changed)
            f.View->SetBelegung(f.Basis(200), false, false);
        int searching = 0; // progress texts of a search on the spot
        THandlerScope window(
            [&searching](quint8 code, const QVariant&, QVariant&) { searching += code == rqProgress; });
        f.View->BeginUpdate(); // the plan follows at the end, as the view's own search does
        f.L().EndAutoFine(std::move(search));
        f.View->EndUpdate();
        EXPECT_EQ(f.Gebucht(), changed ? std::vector<qint32>{300} : (std::vector<qint32>{200, 300}));
        EXPECT_EQ(searching > 0, changed);
    }
}

TEST(Buchungen, AutomaticBookingTakesADiscountGroup) {
    // Group 5 of 101 and 102 with 10 % for two members: 720.00 customer net against 800.00.
    TRefDataBuilder b = Preisliste();
    b.NLGruppe(5, QStringLiteral("Gruppe"), From, To);
    b.NLAusgabe(5, 101, 1 << 1, true).I32(14, From).I32(18, To);
    b.NLAusgabe(5, 200, 1 << 1, true).I32(14, From).I32(18, To);
    b.AddZ(zkNLStaffel, 5).U16(0, 5).U8(2, 2).U8(3, 0).F32(4, 10.0f);
    TPriced f(true, b);
    f.View->SetBelegung(f.Basis(101), true, false);
    f.View->SetBelegung(f.Basis(200), true, true);
    ASSERT_EQ(f.View->BuchungenCount(), 1);
    const TBuchung& g = *f.View->GetBuchung(0);
    EXPECT_EQ(g.NLGruppe, 5);
    EXPECT_EQ(g.Teile.size(), 2u);
    EXPECT_EQ(f.Basis(101).GetBelegung(), zbTGebucht);
    EXPECT_EQ(f.Basis(200).GetBelegung(), zbTGebucht);
}

TEST(Buchungen, ForcedFrequencyMakesADefaultBookingOneOfTheList) {
    TPriced f(false);
    f.View->ForceFrequenz(f.L().GetDefault(200), 0); // nothing to force
    EXPECT_EQ(f.View->BuchungenCount(), 0);
    f.View->ForceFrequenz(f.L().GetDefault(200), 3);
    ASSERT_EQ(f.View->BuchungenCount(), 1);
    const TBuchung& b = *f.View->GetBuchung(0);
    EXPECT_EQ(b.Traeger, 200);
    EXPECT_EQ(b.TarifCode, 2000);
    ASSERT_EQ(b.Termine.size(), 3u);
    EXPECT_EQ(b.Termine[0]->Erscheinung, f.L().Stichtag());
    EXPECT_EQ(b.Fix, bfPlus);
}

TEST(Buchungen, AnotherSpecificationForOneBooking) {
    TPriced f(false);
    f.View->SetBelegung(f.Basis(200), true, true);
    TBuchung& b = *f.View->GetBuchung(0);
    const int locked = f.RowsChanging;
    f.View->SetAusBuchung(b, *Ausstattung(taAN, afSpHo, 3, 100), QString(), f.L().Stichtag());
    EXPECT_EQ(f.View->GetBuchung(0), &b);
    EXPECT_EQ(b.GetKosten(kaBrutto), 300.0);
    EXPECT_EQ(b.Schutz, bsGesetzt);
    EXPECT_EQ(b.Fix, bfPlus);
    EXPECT_GT(f.RowsChanging, locked);
    // The plan's set-up no longer regenerates it.
    f.View->SetAus(*Ausstattung(taAN, afSpHo, 1, 100));
    EXPECT_EQ(f.View->GetBuchung(0)->GetKosten(kaBrutto), 300.0);
}

TEST(Buchungen, DatesImportedTogetherComeOutAsImportedOneByOne) {
    // Two newspapers, weekday and weekend editions, an unknown code, a day twice: new bookings
    // whose IDs are made unique only when the list is brought up to date.
    using TRows = std::vector<std::pair<qint32, qint32>>;
    // Per booking: newspaper, weekend, ID, days; then each row's date ID (-1 for none) and the
    // cover of both newspapers. One fixture at a time: they share the data.
    using TResult = std::tuple<std::vector<std::tuple<qint32, bool, qint32, std::vector<qint32>>>, std::vector<qint32>,
                               std::pair<TZBelegung, TZBelegung>>;
    const auto import = [](bool together) {
        TPriced f(false);
        const qint32 montag = f.L().Stichtag();
        const TRows rows{{101, montag + 1}, {200, montag + 2}, {101, montag + 5}, {4711, montag},
                         {101, montag + 3}, {200, montag + 2}, {200, montag + 6}};
        std::vector<TTermin*> termine;
        if (together)
            termine = f.View->SetImportSchaltungen(rows);
        else
            for (const auto& [code, day] : rows)
                termine.push_back(f.View->SetImportSchaltung(code, day));
        TResult r;
        for (int i = 0; i < f.View->BuchungenCount(); ++i) {
            const TBuchung& b = *f.View->GetBuchung(i);
            std::vector<qint32> days;
            for (const auto& t : b.Termine)
                days.push_back(t->Erscheinung);
            std::get<0>(r).emplace_back(b.Traeger, b.WE, b.ID, days);
        }
        for (const TTermin* t : termine)
            std::get<1>(r).push_back(t ? t->GetID() : -1);
        std::get<2>(r) = {f.Basis(101).GetBelegung(), f.Basis(200).GetBelegung()};
        return r;
    };
    const TResult one = import(false);
    const TResult together = import(true);
    EXPECT_EQ(together, one);
    const std::vector<qint32>& ids = std::get<1>(together);
    EXPECT_EQ(std::set<qint32>(ids.begin(), ids.end()).size(), 6u) << "one per date and -1 for the unknown code";
    EXPECT_EQ(std::get<2>(together), std::make_pair(zbVGebucht, zbVGebucht));
}

TEST(Buchungen, ImportedDatesAndBookings) {
    TPriced f(false);
    const qint32 montag = f.L().Stichtag();
    TTermin* a = f.View->SetImportSchaltung(101, montag + 1);
    TTermin* b = f.View->SetImportSchaltung(101, montag + 3);
    TTermin* sa = f.View->SetImportSchaltung(101, montag + 5); // Saturday: the weekend edition
    ASSERT_TRUE(a && b && sa);
    EXPECT_EQ(a->Buchung, b->Buchung);
    EXPECT_NE(sa->Buchung, a->Buchung);
    EXPECT_TRUE(sa->Buchung->WE);
    EXPECT_EQ(a->Buchung->Termine.size(), 2u);
    EXPECT_EQ(a->Buchung->Fix, bfPlus);
    EXPECT_EQ(a->Buchung->Schutz, bsGesetzt);
    EXPECT_EQ(f.View->SetImportSchaltung(4711, montag), nullptr);

    TBuchung* neu = f.View->SetImportBuchung(200);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->Traeger, 200);
    ASSERT_EQ(neu->Termine.size(), 1u);
    EXPECT_EQ(neu->Termine[0]->Erscheinung, montag);
    EXPECT_EQ(f.View->BuchungenCount(), 3);
    EXPECT_EQ(f.Basis(200).GetBelegung(), zbVGebucht);
}
