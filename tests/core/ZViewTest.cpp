// tests/core/ZViewTest.cpp
#include "ZViewFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zview_test;

namespace {

// Record offsets of a newspaper (kind 1), written out from the layout.
constexpr int oKombi = 14, oAuflage = 87, oEAuflage = 95, oArt = 126, oAuflArt = 127, oBuchbar = 128, oNurOrt = 129,
              oZIS = 135, oPortal = 157;

// A title 100 over editions 101 (atom 1) and 102 (atom 2), a paper 200 (atom 3) and a
// combination 300 of 101 and 200. Circulation: 101 1000, 102 2000, 200 4000 (weekdays).
TRefDataBuilder Zeitungen(const QString& portal101 = {}) {
    // Links and figures are kept apart: the title's 3000 and the combination's 5000 are records of
    // their own, equal to 1000 + 2000 and 1000 + 4000, and nothing here adds them up. Neither 100
    // nor 300 is given an atom, so any atom a test finds on them came through the links.
    TRefDataBuilder b;
    b.Traeger(100, QStringLiteral("Tageblatt")).I32(oAuflage, 3000);
    // An empty portal argument writes 0, which stands for no portal text; otherwise the field
    // holds what ZText returns for the stored text.
    b.Traeger(101, QStringLiteral("Tageblatt Nord"), 1)
        .I32(oAuflage, 1000)
        .I32(oEAuflage, 1000)
        .I32(oPortal, portal101.isEmpty() ? 0 : b.ZText(portal101));
    b.Traeger(102, QStringLiteral("Tageblatt Süd"), 2).I32(oAuflage, 2000).I32(oEAuflage, 2000);
    b.Traeger(200, QStringLiteral("Abendblatt"), 3).I32(oAuflage, 4000).I32(oEAuflage, 4000);
    b.Traeger(300, QStringLiteral("Nord-Kombi")).U8(oKombi, 1).I32(oAuflage, 5000);
    // Links run from parent to child. Edition 101 hangs under both the title and the combination,
    // so the newspapers form a graph with shared children, not a tree.
    b.ZLink(100, 101);
    b.ZLink(100, 102);
    b.ZLink(300, 101);
    b.ZLink(300, 200);
    return b;
}

// Keeps the order of the list, so comparing the result checks the sequence as well as the members.
std::vector<qint32> Codes(const std::vector<TZBasis*>& l) {
    std::vector<qint32> r;
    for (const TZBasis* b : l)
        r.push_back(b->Code());
    return r;
}

// Both ends of the range are included, so a stray bit at 0 would show up in a comparison too.
std::vector<int> AtomsOf(const TZBasis& b) {
    std::vector<int> r;
    for (int a = 0; a <= MaxAtom; ++a)
        if (GetXBool(b.Atoms, a))
            r.push_back(a);
    return r;
}

} // namespace

// ---- hierarchy -----------------------------------------------------------------------------------

TEST(ZView, HierarchyAndAtomsFollowTheLinks) {
    // Records and links have to be complete before the fixture is made, because the view works out
    // hierarchy and atoms while it is being built.
    TRefDataBuilder b = Zeitungen();
    b.Traeger(400, QStringLiteral("Ohne Atom"), 5000); // an atom outside 1..1100
    b.Traeger(35704, QStringLiteral("Sonderfall"), 7); // counts as having no atom of its own
    b.ZLink(999, 101);                                 // a parent the data do not hold
    b.ZLink(101, 100);                                 // a cycle: 100 > 101 > 100
    b.ZLink(200, 200);                                 // a self link
    b.ZLink(300, 101);                                 // a repeated link
    TViewFixture f(b);

    // The title holds 1 from edition 101 and 2 from edition 102, and the way back from 101 adds
    // nothing new.
    EXPECT_EQ(AtomsOf(f.Basis(100)), (std::vector<int>{1, 2}));
    EXPECT_EQ(AtomsOf(f.Basis(101)), (std::vector<int>{1, 2})); // through the cycle
    // Its own parts bring only 1 and 3. Atom 2 arrives the long way round, 300 > 101 > 100 > 102,
    // so atoms have to be gathered over the whole reach of the links and not just from the direct
    // children.
    EXPECT_EQ(AtomsOf(f.Basis(300)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(AtomsOf(f.Basis(200)), (std::vector<int>{3}));
    EXPECT_TRUE(AtomsOf(f.Basis(400)).empty());
    EXPECT_TRUE(AtomsOf(f.Basis(35704)).empty());
    // The link to 101 was given twice but counts once, leaving 101 and 200.
    EXPECT_EQ(f.Basis(300).Children.size(), 2u);
    // The self link makes 200 neither its own parent nor its own child.
    EXPECT_TRUE(f.Basis(200).Parents.size() == 1 && f.Basis(200).Parents[0]->Code() == 300);

    EXPECT_EQ(Codes(f.View->GetCovers(f.Basis(200))), (std::vector<qint32>{300}));
    // Atom 2 is held by 100, by 101 through the cycle, and by 300. The newspaper asked about is
    // left out of its own covers.
    EXPECT_EQ(Codes(f.View->GetCovers(f.Basis(102))), (std::vector<qint32>{100, 101, 300}));
    EXPECT_TRUE(f.View->GetCovers(f.Basis(400)).empty()); // no atoms: covered by none

    // 999 is known only as the parent in a link, which creates no newspaper. The other codes lie
    // below or far above those in use and must give null as well.
    for (const qint32 code : {-1, 999, 40001, 70000, 1 << 30})
        EXPECT_EQ(f.View->GetBasis(code), nullptr) << code;
    // Every walk ends despite the cycle.
    EXPECT_EQ(f.Basis(100).GetTitel(1), QString());
    EXPECT_EQ(f.Basis(100).GetProzentBelegt(), 0);
    EXPECT_TRUE(f.Basis(100).GetPortale(false).isEmpty());
}

// Both cases share one layout and differ only in the bookable flag of 101. With no edition
// bookable alone, 300 stands for both. Once 101 can be booked by itself the combination drops out,
// and 200 is listed too although its own flag is still 0. Newspaper 500 appears in neither result.
TEST(ZView, MarketNewspapers) {
    // A bookable combination stands for editions that are bookable only through it.
    struct Case {
        const char* Name;
        bool BookableEdition;
        std::vector<qint32> Markt;
    };
    for (const Case& c : {Case{"editions only through the combination", false, {300}},
                          Case{"one edition bookable alone", true, {101, 200}}}) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder b;
        b.Traeger(101, QStringLiteral("Nord"), 1).I32(oAuflage, 1000).U8(oBuchbar, c.BookableEdition ? 1 : 0);
        b.Traeger(200, QStringLiteral("Süd"), 3).I32(oAuflage, 1000).U8(oBuchbar, 0);
        b.Traeger(300, QStringLiteral("Kombi")).U8(oKombi, 1);
        b.Traeger(500, QStringLiteral("Überregional"), 9).U8(oArt, 1).U8(oAuflArt, 1); // not of the plan's kinds
        b.ZLink(300, 101);
        b.ZLink(300, 200);
        TViewFixture f(b);
        auto markt = Codes(f.View->GetMarktBasen());
        // The order of the market list is not part of what is checked here.
        std::sort(markt.begin(), markt.end());
        EXPECT_EQ(markt, c.Markt);
    }
}

// The weekday circulation sits at oAuflage and the weekend figure four bytes further on. A
// newspaper with no figure for the chosen part of the week contributes no atom: 101 has weekdays
// only, so atom 1 disappears as soon as WE is set.
TEST(ZView, AtomsOfAllNewspapersFollowTheWeekendAndTheKinds) {
    TRefDataBuilder b;
    b.Traeger(101, QStringLiteral("Nord"), 1).I32(oAuflage, 1000); // weekdays only
    b.Traeger(200, QStringLiteral("Süd"), 3).I32(oAuflage, 4000).I32(oAuflage + 4, 3000);
    // The kinds are stored as a bit set, one bit per TZtgArt value, hence the shift.
    b.Traeger(500, QStringLiteral("Anzeiger"), 5).I32(oAuflage, 500).I32(oAuflage + 4, 500).U8(oAuflArt, 1 << zaKa);
    TViewFixture f(b);
    TZView& v = *f.View;
    struct Case {
        bool we;
        TZtgArten kinds;
        std::vector<int> atoms;
    };
    // Asked again after a change of the set-up, as every open and undo asks.
    for (const Case& c :
         {Case{false, TZtgArten{zaRe}, {1, 3}}, Case{true, TZtgArten{zaRe}, {3}}, Case{true, TZtgArten{zaKa}, {5}},
          Case{false, TZtgArten{zaRe, zaKa}, {1, 3, 5}}, Case{false, TZtgArten{zaRe}, {1, 3}}}) {
        SCOPED_TRACE(testing::Message() << c.we << " " << int(c.kinds.Bits()));
        // The switch is written straight into the set-up, with no call that tells the view. The
        // last case repeats the first, so an answer kept from one of the calls in between would be
        // noticed.
        v.Setup->Aus->WE = c.we;
        const TXBools atoms = v.GetAtoms(true, c.kinds);
        std::vector<int> r;
        for (int a = 0; a <= MaxAtom; ++a)
            if (GetXBool(atoms, a))
                r.push_back(a);
        EXPECT_EQ(r, c.atoms);
    }
}

// Two newspapers share one ZIS key, and the number of their tariffs decides which one the key
// stands for.
TEST(ZView, ZISKeyFindsTheNewspaperWithMostTariffs) {
    struct Case {
        int TarifeA, TarifeB;
        qint32 Found;
    };
    // With 3 against 5 tariffs the second wins, with 5 against 3 the first. On a tie, and also
    // when neither has a tariff, the result is 601, the first one entered.
    for (const Case& c : {Case{3, 5, 602}, Case{5, 3, 601}, Case{4, 4, 601}, Case{0, 0, 601}}) {
        SCOPED_TRACE(testing::Message() << c.TarifeA << " / " << c.TarifeB);
        TRefDataBuilder b;
        b.Traeger(601, QStringLiteral("A")).I32(oZIS, 123);
        b.Traeger(602, QStringLiteral("B")).I32(oZIS, 123);
        // Tariff codes start at 60100 and 60200, and at most five are made for each newspaper, so
        // the two series never collide.
        for (int i = 0; i < c.TarifeA; ++i)
            Tarif(b, 60100 + i, 601, taAN, 1.0);
        for (int i = 0; i < c.TarifeB; ++i)
            Tarif(b, 60200 + i, 602, taAN, 1.0);
        TViewFixture f(b);
        // Compares addresses: the lookup must hand out the view's own object, not an equal one.
        EXPECT_EQ(f.View->GetBasisByZIS(123), &f.Basis(c.Found));
        EXPECT_EQ(f.View->GetBasisByZIS(0), nullptr);
        EXPECT_EQ(f.View->GetBasisByZIS(124), nullptr);
    }
}

// One text is tried against the code, the ZIS key and the name, and the hits come back in the
// order of their names.
TEST(ZView, PatternSearchByCodeZISAndName) {
    TRefDataBuilder b;
    b.Traeger(123, QStringLiteral("Zeitung Eins"));
    b.Traeger(200, QStringLiteral("Zeitung Zwei")).I32(oZIS, 123);
    b.Traeger(300, QStringLiteral("Ausgabe 1234"));
    b.Traeger(400, QStringLiteral("anderes Blatt"));
    TViewFixture f(b);
    const auto codes = [&](const QString& text) {
        std::vector<qint32> r;
        for (const auto& [name, z] : f.View->PatternSearch(text)) {
            EXPECT_EQ(name, z->Name());
            r.push_back(z->Code());
        }
        return r;
    };
    // Newspaper 300 matches through "1234" in its name, 123 through its code and 200 through its
    // ZIS key. "Ausgabe" sorts before "Zeitung" and "Eins" before "Zwei", which gives the expected
    // order.
    EXPECT_EQ(codes(QStringLiteral("123")), (std::vector<qint32>{300, 123, 200})); // by name
    EXPECT_EQ(codes(QStringLiteral("ZEITUNG")), (std::vector<qint32>{123, 200}));
    // The question mark stands for one character, case is ignored, and the pattern may match in
    // the middle of a name, here "Blatt".
    EXPECT_EQ(codes(QStringLiteral("b?att")), (std::vector<qint32>{400}));
    // An empty text finds nothing; it does not list every newspaper.
    EXPECT_TRUE(codes(QString()).empty());
    EXPECT_TRUE(codes(QStringLiteral("999")).empty());
}

// ---- circulation figures -------------------------------------------------------------------------

TEST(ZView, QuarterlyFigureOfACombinationFromItsParts) {
    // Sold circulation (figure 2) of 2025 Q1, all days: 101 1000 and 200 2000 cover combination
    // 300 whole; 101 alone covers combination 301 (atoms 1 and 2) only in part.
    TRefDataBuilder b = Zeitungen();
    // Part 102 gets no quarterly figure below, so atom 2 of this combination stays without one.
    b.Traeger(301, QStringLiteral("Tageblatt-Kombi")).U8(oKombi, 1);
    b.ZLink(301, 101);
    b.ZLink(301, 102);
    // Sold circulation is the second number. The first is deliberately different, so reading the
    // wrong column would give 1100 instead of 1000.
    b.QAuflage(101, 2025, 1, qt3, false, {1100, 1000, 0, 0, 0, 0, 0});
    b.QAuflage(200, 2025, 1, qt3, false, {2100, 2000, 0, 0, 0, 0, 0});
    TViewFixture f(b);
    // Fixes the German separators while the test runs, so the expected "3.000" does not depend on
    // the machine's settings.
    const TFormatScope de(FormatDE);
    // The third part of the format applies to zero, which is why a missing figure is shown as "-".
    const QString format = QStringLiteral("#,##0;;-");
    const auto q = [&](qint32 code, TValueFormat vf) {
        return f.Basis(code).GetQuartalsauflage(2025, 1, qt3, qaVerkauf, false, format, vf);
    };
    EXPECT_EQ(q(101, vfRaw).toInt(), 1000);
    EXPECT_EQ(q(101, vfCooked3).toString(), QStringLiteral("1.000")); // its own: no mark
    // 1000 of 101 plus 2000 of 200. Together they hold atoms 1 and 3, which is all the combination
    // reaches.
    EXPECT_EQ(q(300, vfRaw).toInt(), 3000);
    EXPECT_EQ(q(300, vfCooked1).toString(), QStringLiteral("3.000"));
    // Only vfCooked3 puts the asterisk before a figure put together from parts; vfCooked1 shows
    // the same number without it.
    EXPECT_EQ(q(300, vfCooked3).toString(), QStringLiteral("*3.000"));
    // A partial sum would be 1000 and would pass for the whole combination, so the figure is left
    // at 0.
    EXPECT_EQ(q(301, vfRaw).toInt(), 0);
    EXPECT_EQ(q(301, vfCooked3).toString(), QStringLiteral("-"));
    EXPECT_EQ(q(100, vfRaw).toInt(), 0); // a title is no sum of its editions
}

TEST(ZView, MarketerCirculation) {
    // a = sold circulation, b = other sales (sold + returns - subscriptions - on board - e-paper
    // deliveries) of 2025 Q2, all days. With a head publisher other sales count at most a tenth.
    struct Case {
        const char* Name;
        qint32 Verkauf, Abo;
        bool Kopfverlag;
        qint32 VMV; // a kind-29 figure; 0 for none
        qint32 Auflage;
    };
    // In the first case b = 10000 - 8500 = 1500, but only a tenth of a, 1000, may count: 8500 +
    // 1000 = 9500. With subscriptions of 9200, b is 800 and stays below that limit, so the full
    // 10000 remains. A figure from the marketer replaces the calculation altogether.
    const Case cases[] = {
        {"a = 10000, b = 1500, head publisher", 10000, 8500, true, 0, 9500},
        {"the same without head publisher", 10000, 8500, false, 0, 10000},
        {"b = 800 within the tenth", 10000, 9200, true, 0, 10000},
        {"the marketer's own figure", 10000, 8500, true, 12345, 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder b;
        b.Traeger(101, QStringLiteral("Nord"), 1).I32(oZIS, 777);
        // All columns other than sold and subscriptions that enter into b are 0, so b comes down
        // to sold minus subscriptions.
        b.QAuflage(101, 2025, 2, qt3, false, {c.Verkauf, c.Verkauf, 0, c.Abo, 0, 0, 0});
        // The marketer's record belongs to the ZIS key 777, which the newspaper carries at oZIS,
        // and not to the newspaper code 101.
        TRecBytes& z = b.AddZ(zkZISBuchung, 777).I32(0, 777).U8(4, 1);
        if (c.Kopfverlag)
            z.I32(5, b.ZText(QStringLiteral("Mediengruppe Nord")));
        if (c.VMV != 0)
            b.AddZ(zkZISWert, 777).I32(0, 777).I32(4, 2025).I32(8, c.VMV);
        TViewFixture f(b);
        const TZBasis& n = f.Basis(101);
        // Only the year is passed, although the stored figures belong to its second quarter.
        EXPECT_EQ(n.GetTalmoVMVAuflage(2025), c.Auflage);
        EXPECT_EQ(n.GetInternalValue(zvTalmoBuchbar).toString(), QStringLiteral("ja"));
        EXPECT_TRUE(n.Vermarkter.Contains(nvTLO));
    }
}

// With no quarterly figures at all, the circulation in the newspaper record has to serve, weighted
// over weekdays and weekend.
TEST(ZView, MarketerSoldCirculationWithoutAuditFromTheRecord) {
    TRefDataBuilder b;
    b.Traeger(101, QStringLiteral("Nord"), 1).I32(oAuflage, 6000).I32(oAuflage + 4, 12000);
    b.Traeger(102, QStringLiteral("Süd"), 2).I32(oAuflage, 6000);
    TViewFixture f(b);
    EXPECT_EQ(f.Basis(101).GetTalmoVMVIVW(qaVerkauf, 2023), 7000); // 6000 × 5/6 + 12000 × 1/6
    // Without a weekend figure the weekday one stands unweighted. Weighting it against 0 would
    // give only 5000.
    EXPECT_EQ(f.Basis(102).GetTalmoVMVIVW(qaVerkauf, 2023), 6000);
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvTalmoAuflage2023).toInt(), 7000);
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvTalmoAbweichung2023).toString(), QStringLiteral("nein"));
    EXPECT_FALSE(f.Basis(101).Vermarkter.Contains(nvTLO)); // no marketer record
}

// ---- listing filter --------------------------------------------------------------------------------

TEST(ZView, ListingFilter) {
    // Newspaper 101 (1000 copies, all of them in the booked areas unless a case says otherwise).
    struct Case {
        const char* Name;
        std::function<void(TZView&)> Setup;
        bool Selected;
    };
    // The share is 1000 of 1000 copies, or 100 %. A threshold of 100 refuses it, so the share has
    // to lie above the threshold and not merely reach it.
    const Case cases[] = {
        {"listed", [](TZView&) {}, true},
        {"share at the threshold", [](TZView& v) { v.Setup->GebAufl = 100; }, false},
        {"threshold ignored with all editions",
         [](TZView& v) {
             v.Setup->GebAufl = 100;
             v.Setup->GebAll = true;
         },
         true},
        {"no circulation in the areas", [](TZView& v) { v.GAuflagen = {}; }, false},
        {"in the extra list whatever else",
         [](TZView& v) {
             // Two separate reasons against listing are set up at once, and the extra list must
             // outweigh both.
             v.GAuflagen = {};
             v.Setup->Kombis = {};
             v.GetBasis(101)->SetExtra(true);
         },
         true},
        {"only with a price", [](TZView& v) { v.Setup->NurMitPreis = true; }, false},
        {"single editions not listed", [](TZView& v) { v.Setup->Kombis = {koKombi}; }, false},
        {"kind not among the plan's", [](TZView& v) { v.Setup->Art = {zaKa}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder b;
        b.Traeger(101, QStringLiteral("Nord"), 1).I32(oAuflage, 1000);
        TViewFixture f(b);
        // The index is the atom, and the pair holds weekday and weekend copies. It equals the
        // newspaper's own circulation.
        f.View->GAuflagen[1] = {1000, 0};
        // Runs after the areas are filled, because some cases empty them again.
        c.Setup(*f.View);
        EXPECT_EQ(f.Basis(101).IsSelected(), c.Selected);
    }

    // Not bookable, sold to local customers only.
    struct Flag {
        const char* Name;
        int Offset;
        std::function<void(TZSetup&)> Allow;
    };
    // Each flag is first seen to keep the newspaper out and is then lifted by a single setting,
    // which shows that nothing else was holding it back.
    for (const Flag& g : {Flag{"not bookable", oBuchbar, [](TZSetup& s) { s.NurBuchbare = false; }},
                          Flag{"local customers only", oNurOrt, [](TZSetup& s) { s.NurOrt = true; }}}) {
        SCOPED_TRACE(g.Name);
        TRefDataBuilder b;
        // The two bytes work in opposite directions: 0 blocks in the bookable byte, 1 blocks in
        // the local-customers byte.
        b.Traeger(101, QStringLiteral("Nord"), 1).I32(oAuflage, 1000).U8(g.Offset, g.Offset == oBuchbar ? 0 : 1);
        TViewFixture f(b);
        f.View->GAuflagen[1] = {1000, 0};
        f.View->Setup->NurBuchbare = true;
        EXPECT_FALSE(f.Basis(101).IsSelected());
        g.Allow(*f.View->Setup);
        EXPECT_TRUE(f.Basis(101).IsSelected());
    }
}

// ---- values ------------------------------------------------------------------------------------------

TEST(ZView, BuiltInValues) {
    TRefDataBuilder b = Zeitungen();
    b.Traeger(103, QStringLiteral("Ohne Verkauf"), 4).U8(oBuchbar, 0);
    b.Traeger(110, QStringLiteral("Portalblatt"), 6)
        .I32(oZIS, 100110)
        .I32(oPortal, b.ZText(QStringLiteral(" b.de ; A.de;a.de")));
    TViewFixture f(b);
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvName).toString(), QStringLiteral("Tageblatt Nord"));
    // The mark for a newspaper that cannot be booked is part of the name value itself, so every
    // list using that value shows it.
    EXPECT_EQ(f.Basis(103).GetInternalValue(zvName).toString(), QStringLiteral("*Nicht buchbar: Ohne Verkauf"));
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvCode).toInt(), 101);
    // Without a price and without circulation in the booked areas the prices per thousand are 0.
    EXPECT_EQ(f.Basis(103).GetInternalValue(zvTKP).toDouble(), 0.0);
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvGebietsTKP).toDouble(), 0.0);
    // The stored text " b.de ; A.de;a.de" is split at the semicolons, trimmed and sorted without
    // regard to case. "a.de" repeats "A.de" and is dropped.
    EXPECT_EQ(f.Basis(110).GetInternalValue(zvPortale).toString(), QStringLiteral("A.de;b.de"));
    // The newspaper has no digital entry of its own, so its portals take that place.
    EXPECT_EQ(f.Basis(110).GetInternalValue(zvTalmoDigital).toString(), QStringLiteral("A.de;b.de"));
    // An unknown value number gives 0, and so does an unknown newspaper code asked for through the
    // hook below.
    EXPECT_EQ(f.Basis(101).GetInternalValue(9999).toInt(), 0);
    // The view answers the bookings' questions through the value hook.
    EXPECT_EQ(GetBasisValue(101, zvAuflage).toInt(), 1000);
    EXPECT_EQ(GetBasisValue(12345, zvAuflage).toInt(), 0);
}

TEST(ZView, ExclusiveBookingCount) {
    // Title 100 has an atom of its own (5) besides its editions 101 (1) and 102 (2).
    TRefDataBuilder b;
    b.Traeger(100, QStringLiteral("Titel"), 5);
    b.Traeger(101, QStringLiteral("Nord"), 1);
    b.Traeger(102, QStringLiteral("Süd"), 2);
    b.ZLink(100, 101);
    b.ZLink(100, 102);
    TViewFixture f(b);
    // With automatic booking off, the counts depend only on the bookings made here.
    f.View->SetBuchAuto(false);
    const auto exklusiv = [&](qint32 code) { return f.Basis(code).GetInternalValue(zvExklusiv).toInt(); };

    f.View->SetBelegung(f.Basis(100), true, true);
    EXPECT_EQ(exklusiv(100), 1);
    EXPECT_EQ(exklusiv(101), 0); // booked through the title only
    EXPECT_EQ(exklusiv(102), 0);
    f.View->SetBelegung(f.Basis(101), true, true);
    // Still 0 although 101 is now booked itself, because the title's booking reaches it as well.
    EXPECT_EQ(exklusiv(101), 0);
    // The counts follow the bookings.
    f.View->SetBelegung(f.Basis(100), false, true);
    EXPECT_EQ(exklusiv(100), 0);
    // The booking of 101 made earlier is still there. With the title gone it is the only one
    // reaching the edition, so it becomes exclusive without being set again.
    EXPECT_EQ(exklusiv(101), 1);
    EXPECT_EQ(exklusiv(102), 0);
}

// The delivery texts of a title without a delivery address of its own come from its editions': the
// digital-insert text, and the format limits and the note of each (named when there are several).
TEST(ZView, InsertDeliveryTextsOfTheEditions) {
    TRefDataBuilder b = Zeitungen();
    // The fields from 30 on are the digital-insert text, the note, and two pairs of limits. The
    // pair at 46 and 50 is printed first, the pair at 38 and 42 second: "74..210 x 105..297".
    b.Adresse(zkBeiAdresse, 7, QStringLiteral("Druckzentrum Nord"), QStringLiteral("24941"),
              QStringLiteral("Flensburg"), QStringLiteral("Druckereiweg 4"))
        .I32(30, b.ZText(QStringLiteral("PDF bis 8 MB")))
        .I32(34, b.ZText(QStringLiteral("Lager Nord")))
        .I32(38, 105)
        .I32(42, 297)
        .I32(46, 74)
        .I32(50, 210);
    // This address has neither texts nor limits, to show what remains of an edition that lacks
    // them.
    b.Adresse(zkBeiAdresse, 8, QStringLiteral("Lager Süd"), QStringLiteral("80331"), QStringLiteral("München"),
              QStringLiteral("Hof 2"));
    // The codes are those of the editions under title 100, so the links already laid hold for
    // them. Offset 15 takes the number of the delivery address.
    b.Traeger(101, QStringLiteral("Tageblatt Nord"), 1).U16(15, 7);
    b.Traeger(102, QStringLiteral("Tageblatt Süd"), 2).U16(15, 8);
    TViewFixture f(b);
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvBeiAdressen).toString(),
              QStringLiteral("Druckzentrum Nord;Druckereiweg 4;24941 Flensburg;Digitale Beilage: PDF bis 8 MB"));
    EXPECT_EQ(f.Basis(101).GetInternalValue(zvBeiFormat).toString(),
              QStringLiteral("Beilagenformat [mm]: 74..210 x 105..297;Lager Nord"));
    // A single semicolon separates the lines of one address, a double one the editions. The title
    // has no address number and collects both.
    EXPECT_EQ(f.Basis(100).GetInternalValue(zvBeiAdressen).toString(),
              QStringLiteral("Druckzentrum Nord;Druckereiweg 4;24941 Flensburg;Digitale Beilage: PDF bis 8 MB;;"
                             "Lager Süd;Hof 2;80331 München"));
    // With several editions each block opens with the name of its address. Lager Süd has no limits
    // and no note, so only its name and a separator are left.
    EXPECT_EQ(f.Basis(100).GetInternalValue(zvBeiFormat).toString(),
              QStringLiteral("Druckzentrum Nord;Beilagenformat [mm]: 74..210 x 105..297;Lager Nord;;Lager Süd;"));
}

// The argument decides whether TalmoDigital is consulted before the portals. An empty entry and
// "-" differ: empty falls back to the portals of the children, "-" ends the search with nothing.
TEST(ZView, PortalsOfTheChildren) {
    TViewFixture f(Zeitungen(QStringLiteral("nord.de")));
    EXPECT_EQ(f.Basis(100).GetPortaleStr(false), QStringLiteral("nord.de"));
    f.Basis(100).TalmoDigital = QStringLiteral("-");
    EXPECT_EQ(f.Basis(100).GetPortaleStr(true), QString()); // "-" says none, whatever the children have
    f.Basis(100).TalmoDigital.clear();
    EXPECT_EQ(f.Basis(100).GetPortaleStr(true), QStringLiteral("nord.de"));
}

// ---- the survey --------------------------------------------------------------------------------------

TEST(ZView, CombinationsMergeIntoTheSurveyOnce) {
    // One person reads two parts of combination 300 at 50 % each, and both parts are marked as raw
    // survey data. Building the view is what merges the combinations into the survey.
    TSurveyFixture s;
    const qint32 p = s.Person(1);
    s.Reads(p, 101, 50);
    s.Reads(p, 200, 50);
    s.State(101, msRaw);
    s.State(200, msRaw);
    TRefDataBuilder b = Zeitungen();
    b.Traeger(301, QStringLiteral("Überlappend")).U8(oKombi, 1); // parts 100 and 101 share atom 1
    b.ZLink(301, 100);
    b.ZLink(301, 101);
    TViewFixture f(b, s);
    // Returns every record of the person for one code, so a combination merged twice would show by
    // the number of records.
    const auto records = [&](quint16 code) {
        std::vector<TNKVValue> r;
        for (const TNKVValue& v : f.Survey->NKVOf(p))
            if (v.Traeger == code)
                r.push_back(v);
        return r;
    };
    ASSERT_EQ(records(300).size(), 1u);
    // The chance of missing both parts is 0.5 × 0.5 = 0.25, which leaves 75 %.
    EXPECT_EQ(records(300)[0].NValue, 75); // reached through one of two parts of 50 %
    EXPECT_EQ(f.Survey->GetState(300), msCalc2);
    // A combination whose parts overlap is not calculated: treating them as independent would
    // count the readers of atom 1 twice.
    EXPECT_EQ(f.Survey->GetState(301), msNo);

    // A second view over the same survey (a new plan, a test) merges nothing again.
    TZView again(*f.MA, *f.Survey);
    // Merging again would add a second record or change the 75. The state left in the survey by
    // the first view prevents that.
    ASSERT_EQ(records(300).size(), 1u);
    EXPECT_EQ(records(300)[0].NValue, 75);
    EXPECT_EQ(f.Basis(300).GetInternalValue(zvMAState).toString(), QStringLiteral("berechnet"));
}

// The hook behind GetBasisValue is shared by the whole program. Each new view takes it over, and a
// view being destroyed may release it only if it is still the one bound.
TEST(ZView, TheLastViewMadeAnswersTheBookings) {
    TViewFixture f(Zeitungen());
    EXPECT_EQ(GetBasisValue(200, zvAuflage).toInt(), 4000);
    {
        auto second = std::make_unique<TZView>(*f.MA, *f.Survey);
        // The 7 is set on the second view alone, so the answer tells which view replied.
        second->GetBasis(200)->AbschlussRabatt = 7;
        EXPECT_EQ(GetBasisValue(200, zvAbschlussRabatt).toDouble(), 7.0);
        // The first view going leaves the newer one bound.
        f.View.reset();
        EXPECT_EQ(GetBasisValue(200, zvAbschlussRabatt).toDouble(), 7.0);
    }
    // The second view has ended with its block and the first went before it, so the hook answers 0
    // instead of reaching into a destroyed view.
    EXPECT_EQ(GetBasisValue(200, zvAuflage).toInt(), 0); // none bound
}

// ---- block 3100 ----------------------------------------------------------------------------------------

TEST(ZView, BlockRoundTrip) {
    TViewFixture f(Zeitungen());
    f.Basis(101).AbschlussRabatt = 12.5;
    f.Basis(200).AbschlussSkonto = 3;
    // Entered as 200 before 101 on purpose: the extra list keeps the order of entry, and a sorted
    // list would fail the comparison below.
    f.Basis(200).SetExtra(true);
    f.Basis(101).SetExtra(true);
    f.View->Setup->GebAufl = 33;
    f.View->Buchungen->GetDefault(102)->Fix = bfMinus;
    TBuchung own;
    own.Name = QStringLiteral("Eigene Buchung");
    own.Fix = bfPlus; // a free booking would give way to the automatic booking
    f.View->AddBuchung(own);
    const QByteArray bytes = Stored(*f.View);

    // The copy shares newspapers and survey with the first view, so whatever differs from a new
    // plan must have come from the bytes.
    TZView copy(*f.MA, *f.Survey);
    copy.SetNew();
    Load(copy, bytes, false);
    EXPECT_EQ(copy.GetBasis(101)->AbschlussRabatt, 12.5);
    EXPECT_EQ(copy.GetBasis(200)->AbschlussSkonto, 3.0);
    EXPECT_EQ(copy.Extra, (std::vector<qint32>{200, 101}));
    EXPECT_EQ(copy.Setup->GebAufl, 33);
    EXPECT_EQ(copy.Buchungen->GetDefault(102)->Fix, bfMinus);
    // Only the user's own booking is counted. The default booking of 102, changed above, is stored
    // but kept apart from this list.
    ASSERT_EQ(copy.BuchungenCount(), 1);
    EXPECT_EQ(copy.GetBuchung(0)->Name, QStringLiteral("Eigene Buchung"));
    // Storing both again also covers stored fields that no expectation above names.
    EXPECT_EQ(Stored(copy), Stored(*f.View));
}

// The section is written by hand, because a view would not itself write duplicates, unknown
// newspapers or a section without its code. Begin and end calls have to pair up, or the reader
// would lose its place.
TEST(ZView, BlockLoadRules) {
    TViewFixture f(Zeitungen());
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkZView::Section);
    s->WriteLon(bkZView::Extra, 200);
    s->WriteLon(bkZView::Extra, 200); // twice in one plan
    s->WriteLon(bkZView::Extra, 101);
    s->WriteLon(bkZView::Basis, 4711); // a newspaper the data no longer hold: its section is passed over
    s->WriteBegin(bkZBasis::Section);
    s->WriteDou(bkZBasis::AbschlussRabatt, 99);
    s->WriteEnd(bkZBasis::Section);
    s->WriteLon(bkZView::Basis, 101);
    s->WriteBegin(bkZBasis::Section);
    s->WriteDou(bkZBasis::AbschlussRabatt, 0); // an inserted plan's 0 keeps the open plan's value
    s->WriteDou(bkZBasis::AbschlussSkonto, 2);
    s->WriteEnd(bkZBasis::Section);
    // A code leaf holds for the one section that follows it. If the reader kept 101 as the current
    // newspaper, the 55 would overwrite its discount.
    s->WriteBegin(bkZBasis::Section); // a section without its code leaf
    s->WriteDou(bkZBasis::AbschlussRabatt, 55);
    s->WriteEnd(bkZBasis::Section);
    s->WriteEnd(bkZView::Section);
    const QByteArray bytes = static_cast<QBuffer*>(s->Stm())->data();

    f.Basis(101).SetExtra(true);
    f.Basis(101).AbschlussRabatt = 4;
    Load(*f.View, bytes, true);
    // Inserting keeps the open plan's entry in front and adds what is new: 101 was there already,
    // and the second 200 is ignored.
    EXPECT_EQ(f.View->Extra, (std::vector<qint32>{101, 200}));
    EXPECT_EQ(f.Basis(101).AbschlussRabatt, 4.0);
    EXPECT_EQ(f.Basis(101).AbschlussSkonto, 2.0);
    // The skipped section must not land on some other newspaper either.
    for (const auto& b : f.View->Basen)
        EXPECT_NE(b->AbschlussRabatt, 99.0);

    // A plain load takes the file's values, 0 included.
    f.View->SetNew();
    // Set after SetNew so that there is a value for the file's 0 to replace.
    f.Basis(101).AbschlussRabatt = 4;
    Load(*f.View, bytes, false);
    EXPECT_EQ(f.Basis(101).AbschlussRabatt, 0.0);
    // The list was emptied by SetNew, so this time the order is the file's, with 200 entered once.
    EXPECT_EQ(f.View->Extra, (std::vector<qint32>{200, 101}));
    f.Basis(200).SetExtra(false);
    EXPECT_EQ(f.View->Extra, (std::vector<qint32>{101}));
}

// ---- the demo set --------------------------------------------------------------------------------------

TEST(ZViewDemo, ViewOverTheSmallDemoSet) {
    const QString dir = QStringLiteral(ORV_DEMO_SMALL_DIR);
    OpenZStore(dir + QStringLiteral("/orvz.dat"));
    // Frees the newspaper store even when an ASSERT leaves the test early. Being declared before
    // the survey and the views, it is destroyed after them, so the store outlives everything built
    // on it.
    struct TFree {
        ~TFree() { FreeZStore(); }
    } free;
    auto survey = TMAData::Open(dir + QStringLiteral("/orvm.dat"));
    TMAView ma(*survey);
    ma.SetNew();
    TZView v(ma, *survey);
    v.SetNew();
    // An empty view would let the loops below pass without checking anything.
    ASSERT_FALSE(v.Basen.empty());
    for (const auto& b : v.Basen) {
        EXPECT_EQ(v.GetBasis(b->Code()), b.get());
        for (const TZBasis* c : b->Children) {
            // A parent reaches whatever its children reach. The next check makes sure that each
            // link is known from both of its ends.
            EXPECT_TRUE(SubsetXBools(c->Atoms, b->Atoms)) << b->Code() << " > " << c->Code();
            EXPECT_TRUE(std::find(c->Parents.begin(), c->Parents.end(), b.get()) != c->Parents.end());
        }
    }
    // Market newspapers never cover one another.
    const std::vector<TZBasis*> markt = v.GetMarktBasen();
    ASSERT_FALSE(markt.empty());
    // Every ordered pair is visited, so covering is tested in both directions, and a newspaper is
    // not compared with itself.
    for (const TZBasis* a : markt)
        for (const TZBasis* b : markt)
            EXPECT_TRUE(a == b || !a->IsCoveredBy(*b)) << a->Code() << " in " << b->Code();
    // A survey that already holds the merged combinations must not change which newspapers a view
    // is built with.
    TZView again(ma, *survey); // over the survey already merged
    EXPECT_EQ(again.Basen.size(), v.Basen.size());
}
