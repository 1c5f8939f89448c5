// tests/core/GViewTest.cpp
#include "RefDataBuilder.h"
#include "SmallDemo.h"
#include "SurveyFixture.h"
#include "TestSupport.h"
#include "base/unMainRequest.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unGViewBlocks.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The sample areas (nation 1 > states 2, 3 > districts 46, 47, 48 > municipalities 500-503,
// postcode area 20001) and:
//   60 "BIK Nordfriesland" over Husum (501) and Sylt (502);
//   the retired number 499 with the successors 501 and 502;
//   postcode 25813 has a second place in Sylt (not delivered there); Flensburg (500) has the
//   postcode 24999 delivered in Husum only;
//   Husum has a second edition (atom 1: 200 / 210, e-paper 20 / 25, L-value 300) and a record
//   of atom 1500, beyond the atom table.
TRefDataBuilder Fixture() {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    b.Gebiet(60, gaBIK, 0, QStringLiteral("BIK Nordfriesland"), 0, 41000, {});
    b.GLink(60, 501);
    b.GLink(60, 502);
    // Both records are filed under the retired number 499 and repeat it at offset 0, while offset
    // 4 names one successor. Two records therefore mean two successors, which the plan file test
    // below books in place of 499.
    for (qint32 successor : {501, 502})
        b.AddG(gkNachfolger, 499).I32(0, 499).I32(4, successor);
    b.PLZOrt(25813, 1054168, QStringLiteral("Sylt"), 502, false);
    b.PLZ(500, 24999);
    b.PLZOrt(24999, 1054056, QStringLiteral("Husum"), 501, true);
    b.PLZOrt(24999, 1001000, QStringLiteral("Flensburg"), 500, false);
    // The call itself takes the L-value 300 and the runs 200 and 210. The e-paper figures are
    // written onto its result as 32-bit numbers at offsets 14 and 18.
    b.AtomAuflage(1054056, 1, 300, 200, 210).I32(14, 20).I32(18, 25);
    b.AtomAuflage(1054056, 1500, 77, 77, 77);
    return b;
}

// The set is made for MaxAtom + 1 entries, so that an atom's number is its index and the result
// can be compared with an area's own set as a whole. An empty list still gives a set of that
// length with nothing in it.
TXBools Atoms(std::initializer_list<int> l) {
    TXBools a(MaxAtom + 1);
    for (int i : l)
        SetXBool(a, i);
    return a;
}

// Keeps the order and any duplicates of the list, so a comparison of codes also checks in which
// order the view returns its areas and that none comes twice.
std::vector<qint32> Codes(const std::vector<TGBasis*>& l) {
    std::vector<qint32> r;
    for (const TGBasis* b : l)
        r.push_back(b->Code());
    return r;
}

// A location as the location view makes one: a record of its own of kind "Standort", members
// built anew on the real areas' records, hung under its core municipality.
struct TFakeLocation {
    std::unique_ptr<TGBasis> Loc;
    std::vector<std::unique_ptr<TGBasis>> Members;
    TGBasis* Core;

    // The location and its members are never entered in v.Basen; they are reachable only through
    // the core's Children. The members share the real areas' records but are objects with a
    // booking state of their own, and only the location is their parent, so the real
    // municipalities' Parents stay as the view built them.
    TFakeLocation(TGView& v, TGBasis& core, std::initializer_list<quint16> members) : Core(&core) {
        Loc = std::make_unique<TGBasis>(v, TGebiet(TRecWriter(TGebiet::Size).U8(2, gaOrt).Bytes()));
        for (quint16 m : members) {
            Members.push_back(std::make_unique<TGBasis>(v, v.GetBasis(m)->Gebiet));
            Members.back()->Parents = {Loc.get()};
            Loc->Children.push_back(Members.back().get());
        }
        // This link is what lets a walk down from the core run into the location. Without it the
        // tests could not show that bookings stop there.
        core.Children.push_back(Loc.get());
        Loc->Parents = {&core};
    }
    // The core belongs to the view and outlives this object, so its raw pointer to the location
    // has to go before Loc is freed. The core must still exist at this point, which means the view
    // has to be declared before the location.
    ~TFakeLocation() { std::erase(Core->Children, Loc.get()); }
};

class GViewTest : public ::testing::Test {
protected:
    // Members are built in the order of declaration and destroyed in reverse. The reference data
    // must therefore stand before View, which is constructed on them and has to be gone before
    // they are withdrawn.
    TRefDataScope Data{Fixture()};
    TGView View{CurrentMAView()};

    void SetUp() override { View.SetNew(); }
    // GetBasis answers null for a number without an area, and the result is dereferenced
    // unchecked. Pass only codes that exist in the sample data; for numbers such as 499 call
    // GetBasis directly.
    TGBasis& Area(quint16 code) { return *View.GetBasis(code); }
    TGBelegung State(quint16 code) { return Area(code).Belegung(); }
    QVariant Value(quint16 code, qint32 fid) { return Area(code).GetValue(*View.Fields.GetField(fid), vfRaw); }
};

// The byte array is returned by value and remains valid after the stream and its buffer are
// destroyed at the end of the function.
QByteArray Stored(const TGView& v) {
    auto s = TBlockStream::MemCreate();
    v.BlockStore(*s);
    return qobject_cast<QBuffer*>(s->Stm())->data();
}

// The ASSERT macros require a function returning void, and a failing one leaves only this helper:
// the calling test goes on with a view that was not loaded.
void LoadInto(TGView& v, const QByteArray& bytes, bool insert) {
    auto s = std::make_unique<TBlockStream>(std::make_unique<QBuffer>());
    auto* buf = qobject_cast<QBuffer*>(s->Stm());
    // The data must be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buf->setData(bytes);
    buf->open(QIODevice::ReadOnly);
    // The header of the view's section is read here, so BlockLoad starts inside the section and
    // does not look for it itself.
    ASSERT_TRUE(s->ReadBlock(bkGView::Section));
    ASSERT_EQ(s->ID(), bkGView::Section);
    v.BlockLoad(*s, insert);
}

} // namespace

// ---- building -------------------------------------------------------------------------------

TEST_F(GViewTest, BuildsTheHierarchyWithDistrictsAndCompletedAtoms) {
    // One nation, two states, three districts, four municipalities, the postcode area and the BIK
    // region make 12. The retired number 499 is not among them and gives null, as do a negative
    // number and one without an area.
    EXPECT_EQ(View.Basen.size(), 12u);
    EXPECT_EQ(View.GetBasis(499), nullptr);
    EXPECT_EQ(View.GetBasis(-1), nullptr);
    EXPECT_EQ(View.GetBasis(20002), nullptr);
    EXPECT_EQ(Codes(Area(1).Kreise), (std::vector<qint32>{46, 47, 48}));
    EXPECT_EQ(Codes(Area(2).Kreise), (std::vector<qint32>{46, 47}));
    EXPECT_TRUE(Area(47).Kreise.empty());
    // The order counts: the district from the area's own record comes first, the region added
    // through GLink second.
    EXPECT_EQ(Codes(Area(501).Parents), (std::vector<qint32>{47, 60}));
    // Districts keep their own atoms; states and the nation those of their districts; the BIK
    // region those of its children; an atom beyond the table counts nowhere.
    EXPECT_EQ(Area(47).Atoms, Atoms({2}));
    EXPECT_EQ(Area(501).Atoms, Atoms({1, 2}));
    // Atom 1 reaches the state through district 46, not through Husum's second edition: Husum has
    // atoms 1 and 2, but its district 47 keeps only its own atom 2. The nation gets atom 3 from
    // district 48 in the same way.
    EXPECT_EQ(Area(2).Atoms, Atoms({1, 2}));
    EXPECT_EQ(Area(1).Atoms, Atoms({1, 2, 3}));
    EXPECT_EQ(Area(60).Atoms, Atoms({1, 2}));
    EXPECT_EQ(Area(20001).Atoms, Atoms({}));
    EXPECT_EQ(Area(500).Grenzen.size(), 1u);
    EXPECT_EQ(View.GetBasisByGKZ(2000000), &Area(3));
}

// ---- booking --------------------------------------------------------------------------------

TEST_F(GViewTest, BookingPassesDownAndUpButNeverIntoLocations) {
    // The location hangs under 501 and its members are copies of 501 and 502. Booking either of
    // these or their district walks right past it, yet its state has to stay gbNicht throughout.
    TFakeLocation loc(View, Area(501), {501, 502});
    int completed = 0;
    const TSubscription following = View.BelegungChanged.Subscribe([&] { ++completed; });

    // A district: everything below full, the district the booking atom, its parents partly.
    View.SetBelegung(Area(47), true);
    for (quint16 c : {47, 501, 502})
        EXPECT_EQ(State(c), gbVoll) << c;
    for (quint16 c : {2, 1})
        EXPECT_EQ(State(c), gbTeil) << c;
    EXPECT_EQ(State(60), gbVoll); // the BIK region of exactly these two
    EXPECT_EQ(State(46), gbNicht);
    EXPECT_EQ(loc.Loc->Belegung(), gbNicht);
    // The atoms are the smallest list that describes the booking. 501 and 502 are covered by their
    // district, and region 60 is not listed although it is full as well.
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{47}));
    // One call gives one notification, although it changed the state of six areas: 47, 501, 502,
    // 2, 1 and 60.
    EXPECT_EQ(completed, 1);

    // One municipality of two: the district and its parents partly; the municipality an atom.
    View.SetBelegung(Area(47), false);
    EXPECT_EQ(State(1), gbNicht);
    View.SetBelegung(Area(501), true);
    for (quint16 c : {47, 2, 1, 60})
        EXPECT_EQ(State(c), gbTeil) << c;
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{501}));

    // The second: the district full and the atom again.
    View.SetBelegung(Area(502), true);
    // Fullness is worked out upwards: with 501 and 502 both booked nothing is left open in 47, so
    // it becomes full and replaces them as the atom. State 2 stays partly booked because 46 is
    // still open.
    EXPECT_EQ(State(47), gbVoll);
    EXPECT_EQ(State(2), gbTeil);
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{47}));
    EXPECT_EQ(loc.Loc->Belegung(), gbNicht);

    View.ClearBelegung();
    for (const auto& b : View.Basen)
        EXPECT_EQ(b->Belegung(), gbNicht) << b->Code();
}

TEST_F(GViewTest, BookingTheNationBooksEveryBookableArea) {
    // The postcode area is booked beside the nation since it is no part of the chain of states,
    // districts and municipalities that the booking passes down.
    View.MakeBelegung({&Area(1), &Area(20001)}, true);
    for (const auto& b : View.Basen)
        EXPECT_EQ(b->Belegung(), gbVoll) << b->Code();
    // A full nation or state is never an atom itself; the booking is expressed through its
    // districts. The atoms come in the order of their codes here.
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{46, 47, 48, 20001}));
    EXPECT_FALSE(Area(1).BelegungsAtom());
}

// Walks up and down end on damaged hierarchies: a cycle, a self link, a chain far deeper than
// any real one.
TEST(GViewHierarchy, WalksEndOnCyclesSelfLinksAndDeepChains) {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    // GLink names the parent first. 501 is already a child of 47, so this record closes a loop of
    // two, while the next one makes 502 its own child.
    b.GLink(501, 47); // 47 > 501 > 47
    b.GLink(502, 502);
    b.GLink(47, 2); // 2 > 47 > 2
    // Builds a chain of 200 areas in which each is the parent of the next; 1000 has no parent and
    // is the top.
    for (quint16 c = 1000; c < 1200; ++c)
        b.Gebiet(c, gaNGebiet, 0, QStringLiteral("Kette"), c == 1000 ? 0 : c - 1, 100, {});
    TRefDataScope data(b);
    TGView v(CurrentMAView());
    v.SetNew();
    for (const auto& a : v.Basen) {
        // The damage is removed while the view is built: no area may be its own child, and no two
        // areas may be children of each other. The bookings below then have to come to an end and
        // still reach 502 through 2 and 47.
        EXPECT_TRUE(std::find(a->Children.begin(), a->Children.end(), a.get()) == a->Children.end()) << a->Code();
        for (const TGBasis* c : a->Children)
            EXPECT_TRUE(std::find(c->Children.begin(), c->Children.end(), a.get()) == c->Children.end());
    }
    v.SetBelegung(*v.GetBasis(2), true);
    EXPECT_EQ(v.GetBasis(502)->Belegung(), gbVoll);
    EXPECT_EQ(v.GetBasis(1)->Belegung(), gbTeil);
    v.SetBelegung(*v.GetBasis(1000), true);
    EXPECT_EQ(v.GetBasis(1000)->Belegung(), gbVoll);

    // Roll-ups and enclosing names along the chain: 50 levels are kept, the deeper links dropped.
    auto* f = static_cast<TDataField*>(v.Fields.Add(std::make_unique<TDataField>()));
    f->ID = 10001;
    f->Properties.Include(fpTot);
    f->SetValue(QStringLiteral("1050"), 3);
    f->SetValue(QStringLiteral("1199"), 4);
    // 1050 lies 50 links below 1000, so its 3 still arrives at the top. The link from 1050 to 1051
    // is gone, so the 4 of 1199 is not added; a sum of 7 would mean that the limit no longer
    // holds.
    EXPECT_EQ(v.GetBasis(1000)->GetValue(*f, vfRaw).toDouble(), 3);
    EXPECT_TRUE(v.GetBasis(1050)->Children.empty());
    EXPECT_EQ(v.GetBasis(1199)->GetValue(*v.Fields.GetField(gvLand), vfRaw).toString(), QStringLiteral("-"));
    EXPECT_EQ(v.GetBasis(1)->GetValue(*f, vfRaw).toDouble(), 0);
}

// ---- plan file ------------------------------------------------------------------------------

TEST_F(GViewTest, LoadBooksRetiredNumbersAsSuccessorsAndResetsBIKLevels) {
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkGView::Section);
    s->WriteByt(bkGView::Art, gaBIK);
    // Writes one area as the loader expects it: the code and the key come first, then the nested
    // section with the state. Without a value for abstandZu the entry is left out altogether, not
    // written as zero.
    const auto booked = [&](qint32 code, std::optional<quint16> abstandZu) {
        s->WriteLon(bkGView::Code, code);
        s->WriteLon(bkGView::GKZ, 0);
        s->WriteBegin(bkGBasis::Section);
        s->WriteByt(bkGBasis::Belegung, gbVoll);
        if (abstandZu)
            s->WriteWor(bkGBasis::AbstandZu, *abstandZu);
        s->WriteEnd(bkGBasis::Section);
    };
    booked(499, 46);   // retired: its successors 501 and 502
    booked(46, 47);    // passes down to 500
    booked(12345, {}); // neither an area nor retired
    s->WriteEnd(bkGView::Section);
    LoadInto(View, qobject_cast<QBuffer*>(s->Stm())->data(), false);

    EXPECT_EQ(View.Art, gaNation);
    // 501 and 502 come from the retired 499 and together fill district 47; 500 is filled from 46
    // above it. With both districts full, state 2 is full too. The unknown number 12345 is passed
    // over without spoiling the rest.
    for (quint16 c : {501, 502, 47, 46, 500})
        EXPECT_EQ(State(c), gbVoll) << c;
    EXPECT_EQ(State(2), gbVoll);
    EXPECT_EQ(Area(46).AbstandZu, &Area(47));
    // The file gave 499 the distance reference 46. The successors take over its booking but not
    // this reference.
    EXPECT_EQ(Area(501).AbstandZu, nullptr);
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{46, 47}));

    // Written back: the booking atoms only; read into a fresh view they book the same.
    TGView again(CurrentMAView());
    again.SetNew();
    LoadInto(again, Stored(View), false);
    EXPECT_EQ(Codes(again.GetBelegungsAtome()), (std::vector<qint32>{46, 47}));
    EXPECT_EQ(again.GetBasis(46)->AbstandZu, again.GetBasis(47));
    EXPECT_EQ(again.Art, gaNation);
    // Equal bytes also cover what the checks above do not look at. This needs BlockStore to write
    // the same state in the same order each time.
    EXPECT_EQ(Stored(again), Stored(View));
}

TEST_F(GViewTest, InsertingAddsBookingsAndKeepsTheLevel) {
    View.Art = gaKreis;
    View.SetBelegung(Area(48), true);
    TGView other(CurrentMAView());
    other.SetNew();
    other.Art = gaGem;
    other.SetBelegung(*other.GetBasis(501), true);
    // With insert set, the stored bookings are added to those already there: 48 stays and 501
    // joins it. The other view's level gaGem is not taken over, so Art remains gaKreis.
    LoadInto(View, Stored(other), true);
    EXPECT_EQ(View.Art, gaKreis);
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{48, 501}));
}

TEST_F(GViewTest, LoadMovesTheLWertFormulaToTheLWertInhabitants) {
    auto* f43 = dynamic_cast<TMathField*>(View.Fields.GetField(gvLWertProzent));
    ASSERT_TRUE(f43);
    // Brings the formula into the state that loading has to correct, with gvDtEinwAb14 in the
    // place of gvLWertEinw. The check after it makes sure the swap took effect, since otherwise
    // the test would pass without anything having been moved.
    f43->ReplaceVarField(View.Fields.GetField(gvLWertEinw), View.Fields.GetField(gvDtEinwAb14));
    ASSERT_TRUE(f43->HasVar(View.Fields.GetField(gvDtEinwAb14)));
    TGView loaded(CurrentMAView());
    loaded.SetNew();
    LoadInto(loaded, Stored(View), false);
    auto* l43 = dynamic_cast<TMathField*>(loaded.Fields.GetField(gvLWertProzent));
    ASSERT_TRUE(l43);
    EXPECT_TRUE(l43->HasVar(loaded.Fields.GetField(gvLWertEinw)));
    EXPECT_FALSE(l43->HasVar(loaded.Fields.GetField(gvDtEinwAb14)));
}

// ---- circulation ----------------------------------------------------------------------------

TEST_F(GViewTest, EveryKindGathersItsOwnAreasCirculation) {
    TFakeLocation loc(View, Area(500), {500, 501});
    const TXBools all = Atoms({1, 2, 3}), two = Atoms({2});
    struct Case {
        TGBasis* B;
        qint64 Weekday, Weekend, OnlyAtom2, LWert;
    };
    // The district and its municipalities differ on purpose: 47 has its own run of 9000, while 501
    // and 502 add up to 5200 + 4000 = 9200. States and the nation add districts, so 2 gives 20000
    // + 9000 = 29000; the BIK region and the location add municipalities and therefore include
    // Husum's second edition.
    const Case cases[] = {
        {&Area(501), 5000 + 200, 5200 + 210, 5000, 11000 + 300}, // own records, atom 1500 ignored
        {&Area(47), 9000, 9300, 9000, 19000},                    // the district's own run
        {&Area(2), 20000 + 9000, 21000 + 9300, 9000, 40000 + 19000},
        {&Area(1), 20000 + 9000 + 180000, 21000 + 9300 + 175000, 9000, 40000 + 19000 + 400000},
        {&Area(60), 5200 + 4000, 5410 + 4100, 9000, 11300 + 8000}, // its children's own runs
        {&Area(20001), 0, 0, 0, 0},
        {loc.Loc.get(), 20000 + 5200, 21000 + 5410, 5000, 40000 + 11300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.B->Code());
        EXPECT_EQ(c.B->GetAuflage(all, false), c.Weekday);
        EXPECT_EQ(c.B->GetAuflage(all, true), c.Weekend);
        EXPECT_EQ(c.B->GetAuflage(two, false), c.OnlyAtom2);
        EXPECT_EQ(c.B->GetLWert(all), c.LWert);
        qint64 table = 0;
        // The table has one entry per atom, with the weekday run at 0 and the weekend run at 1.
        // Its weekday sum must agree with GetAuflage over all atoms, and entry 0 stays empty
        // because no atom has that number.
        for (const TWAuflage& a : c.B->GetAuflagen())
            table += a[0];
        EXPECT_EQ(table, c.Weekday);
        EXPECT_EQ(c.B->GetAuflagen()[0], (TWAuflage{0, 0}));
    }
    EXPECT_EQ(Area(501).GetEPaper(all, true), 25);
    EXPECT_EQ(Area(501).GetEPapers()[1], (TWAuflage{20, 25}));
    EXPECT_EQ(Area(2).GetLWerte()[2], 19000);

    // The booked areas' tables: a booked district counts once, not again through its
    // municipalities.
    View.MakeBelegung({&Area(47), &Area(500)}, true);
    const TAuflagen booked = View.GetAuflagen();
    EXPECT_EQ(booked[1], (TWAuflage{20000, 21000}));
    EXPECT_EQ(booked[2], (TWAuflage{9000, 9300}));
    EXPECT_EQ(View.GetLWerte()[2], 19000);
    EXPECT_EQ(Codes(View.GetBelegungsAtome()), (std::vector<qint32>{46, 47})); // 46 has only 500
    // The sum runs over the booking atoms. Booking 500 filled district 46, so the district's own
    // households are counted and not those of the municipality.
    EXPECT_EQ(View.GetHaushalte(), Area(46).Gebiet.DtHaushalte() + Area(47).Gebiet.DtHaushalte());
}

TEST_F(GViewTest, MainAreaAndLevelsBelow) {
    View.Art = gaKreis;
    // Among the districts, the level set in Art, the one with the largest run in the given atoms
    // wins: 48 with 180000 against 20000 and 9000. If no district has any of the atoms the answer
    // is null.
    EXPECT_EQ(View.GetMainGebiet(Atoms({2}), false), &Area(47));
    EXPECT_EQ(View.GetMainGebiet(Atoms({1, 2, 3}), false), &Area(48));
    EXPECT_EQ(View.GetMainGebiet(Atoms({4}), false), nullptr);
    // The list starts with the given level and holds only levels that occur in the data. There is
    // no gaBezirk among the sample areas, so asking for it gives an empty set.
    EXPECT_EQ(View.CompleteGebietsArt(gaLand), (TGebietsArten{gaLand, gaKreis, gaGem}));
    EXPECT_EQ(View.CompleteGebietsArt(gaBezirk), TGebietsArten{});
}

// ---- values ---------------------------------------------------------------------------------

TEST_F(GViewTest, CellValuesOfTheBuiltInColumns) {
    // The circulation columns take their atoms from these sets and not from the booking; nothing
    // is booked in this test. The third set feeds gvMarktGesamt, so state 2 shows 20000 + 9000 =
    // 29000. In the next call the third set feeds gvMarktBelegt and the fourth the L-value.
    View.SetZGesamt(Atoms({1}), Atoms({2}), Atoms({1, 2, 3}));
    View.SetZBelegt(Atoms({}), Atoms({}), Atoms({2}), Atoms({1}));
    struct Case {
        quint16 Code;
        qint32 FID;
        QVariant Want;
    };
    // Names of enclosing areas are looked up upwards only: 47 shows "-" for the BIK region
    // although both its municipalities belong to it. The distance name is empty because SetAbstand
    // has not been called.
    const Case cases[] = {
        {501, gvName, QStringLiteral("Husum")},
        {501, gvCode, 501},
        {501, gvKennziffer, 1054056},
        {501, gvLand, QStringLiteral("Schleswig-Holstein")},
        {501, gvBezirk, QStringLiteral("-")},
        {501, gvKreis, QStringLiteral("Nordfriesland")},
        {501, gvBIK, QStringLiteral("BIK Nordfriesland")},
        {47, gvBIK, QStringLiteral("-")},
        {2, gvKreis, QStringLiteral("-")},
        {501, gvAboGesamt, 200},        // atom 1
        {501, gvKaufGesamt, 5000},      // atom 2
        {2, gvMarktGesamt, 29000},      // over its districts
        {2, gvMarktBelegt, 9000},       // only atom 2
        {501, gvLWert, 300},            // booked newspapers: atom 1
        {501, gvEPaperMarktGesamt, 20}, // e-paper over all atoms
        {500, gvPLZ, QStringLiteral("24937;24939")},
        {500, gvPLZBereich, QStringLiteral("24937..24939")},
        {47, gvPLZ, QStringLiteral("25813;25980")},
        {20001, gvPLZ, QStringLiteral("24937")},
        {501, gvAnzahlStandorte, 0},
        {501, gvAbstandZuName, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.Code).arg(c.FID).toStdString());
        // Both sides are compared as texts, so that a number matches whichever integer type the
        // column returns it in.
        EXPECT_EQ(Value(c.Code, c.FID).toString(), c.Want.toString());
    }
    // Formatted with the column's format.
    TFormatScope de(FormatDE);
    EXPECT_EQ(Area(2).GetValue(*View.Fields.GetField(gvMarktGesamt), vfCooked3).toString(), QStringLiteral("29.000"));
}

TEST_F(GViewTest, SummedColumnsRollUpNumbersAndTexts) {
    auto* num = static_cast<TDataField*>(View.Fields.Add(std::make_unique<TDataField>(fkNum)));
    num->ID = 10001;
    num->Properties = {fpMov, fpSiz, fpTot, fpEdi};
    auto* txt = static_cast<TDataField*>(View.Fields.Add(std::make_unique<TDataField>(fkStr)));
    txt->ID = 10002;
    txt->Properties = {fpMov, fpSiz, fpTot};
    // Values are stored under the area's code written as text. Only 501, 502 and state 3 get a
    // number, so everything shown elsewhere has to come from rolling up.
    num->SetValue(QStringLiteral("501"), 5);
    num->SetValue(QStringLiteral("502"), 7);
    num->SetValue(QStringLiteral("3"), 100); // a value of its own is kept
    txt->SetValue(QStringLiteral("501"), QStringLiteral("Nord"));
    txt->SetValue(QStringLiteral("502"), QStringLiteral("Insel"));
    txt->SetValue(QStringLiteral("46"), QStringLiteral("Stadt"));

    EXPECT_EQ(Area(47).GetValue(*num, vfRaw).toDouble(), 12);
    // State 2 brings 5 + 7 = 12 and state 3 its own 100. Texts are joined by "|" in the order of
    // the areas below, and an emptied text drops out together with its separator.
    EXPECT_EQ(Area(1).GetValue(*num, vfRaw).toDouble(), 112);
    EXPECT_EQ(Area(47).GetValue(*txt, vfRaw).toString(), QStringLiteral("Nord|Insel"));
    EXPECT_EQ(Area(2).GetValue(*txt, vfRaw).toString(), QStringLiteral("Stadt|Nord|Insel"));
    txt->SetValue(QStringLiteral("501"), QString());
    EXPECT_EQ(Area(47).GetValue(*txt, vfRaw).toString(), QStringLiteral("Insel"));
    // Without a total nothing rolls up; atom-set figures never do.
    num->Properties.Exclude(fpTot);
    EXPECT_EQ(Area(47).GetValue(*num, vfRaw).toDouble(), 0);

    // Footer over the booking atoms (47, and 48 through its one municipality 503); stored sums
    // for the read-only summed columns.
    num->Properties.Include(fpTot);
    View.MakeBelegung({&Area(47), &Area(503)}, true);
    // 47 gives 12 and 48 nothing: the 100 was stored at state 3 above it, and values are not
    // passed down.
    EXPECT_EQ(View.GetTotalValue(*num, vfRaw).toDouble(), 12);
    EXPECT_EQ(View.GetTotalValue(*View.Fields.GetField(gvDtEinw), vfRaw).toLongLong(),
              Area(47).Gebiet.DtEinw() + Area(48).Gebiet.DtEinw());
    EXPECT_EQ(View.GetTotalValue(*View.Fields.GetField(gvName), vfRaw), QVariant(0));
    View.CalcFieldSums();
    // CalcFieldSums leaves a column alone as long as users may edit it, so no sum is stored under
    // 47 yet. Once fpEdi is removed the same call writes 12 and 112, but keeps the 100 entered for
    // state 3.
    EXPECT_EQ(num->GetValue(QStringLiteral("47")).toDouble(), 0); // still editable
    num->Properties.Exclude(fpEdi);
    View.CalcFieldSums();
    EXPECT_EQ(num->GetValue(QStringLiteral("47")).toDouble(), 12);
    EXPECT_EQ(num->GetValue(QStringLiteral("1")).toDouble(), 112);
    EXPECT_EQ(num->GetValue(QStringLiteral("3")).toDouble(), 100);
}

TEST_F(GViewTest, FormulaTotalsDivideTheTotalsOfTheirVariables) {
    View.SetZGesamt(Atoms({}), Atoms({}), Atoms({1, 2, 3}));
    View.SetZBelegt(Atoms({}), Atoms({}), Atoms({2}), Atoms({}));
    View.MakeBelegung({&Area(47), &Area(500)}, true);
    const TField& anteil = *View.Fields.GetField(gvMarktAnt);
    // The share is booked run over total run, each summed first: 9000 / 29000 * 100 is about
    // 31.03. Adding the two districts' shares, 0 for 46 and 100 for 47, would give 100.
    EXPECT_NEAR(Area(2).GetValue(anteil, vfRaw).toDouble(), 9000.0 / 29000 * 100, 1e-9);
    EXPECT_NEAR(View.GetTotalValue(anteil, vfRaw).toDouble(), 9000.0 / 29000 * 100, 1e-9);
    TFormatScope de(FormatDE);
    EXPECT_EQ(View.GetTotalValue(anteil, vfCooked3).toString(), QStringLiteral("31,0"));
}

TEST_F(GViewTest, MarketValuesFallBackToTheChildrensSums) {
    TGfKField einw;
    einw.Jahr = 2025;
    einw.Typ = gfkGEinw;
    EXPECT_EQ(Area(47).GetValue(einw, vfRaw).toDouble(), 23000 + 18000); // no values of its own
    EXPECT_EQ(Area(46).GetValue(einw, vfRaw).toDouble(), 90000);         // its key's values
    EXPECT_EQ(Area(2).GetValue(einw, vfRaw).toDouble(), 90000 + 23000 + 18000);
    // A derived kind divides the gathered values, not the children's quotients.
    TGfKField kk;
    kk.Jahr = 2025;
    kk.Typ = gfkGKKEinw;
    // 560 + 580 = 1140 over 41000 inhabitants, times a million, gives about 27805. Adding or
    // averaging the municipalities' quotients would miss this value, so numerator and denominator
    // have to be rolled up separately.
    EXPECT_NEAR(Area(47).GetValue(kk, vfRaw).toDouble(), (560.0 + 580) / (23000 + 18000) * 1e6, 1e-6);
    View.MakeBelegung({&Area(47), &Area(500)}, true);
    EXPECT_EQ(View.GetTotalValue(einw, vfRaw).toDouble(), 90000 + 23000 + 18000);
    EXPECT_NEAR(View.GetTotalValue(kk, vfRaw).toDouble(), (2100.0 + 560 + 580) / (90000 + 23000 + 18000) * 1e6, 1e-6);
}

// A location answers survey columns over its member municipalities.
class TListLocation : public TGBasis {
public:
    using TGBasis::TGBasis;
    // The list is fixed and independent of Children, so the location can answer without being
    // linked into the hierarchy.
    std::vector<qint32> GetMAGList() const override { return {501, 502}; }
};

TEST(GViewSurvey, SurveyColumnsReadTheAreaOrTheLocationsMunicipalities) {
    TRefDataScope data(Fixture());
    TSurveyFixture f;
    f.Person(501, 2.0);
    f.Person(502, 3.0);
    f.Person(500, 5.0);
    for (quint16 m : {501, 502})
        f.Parents(m, {47, 2, 1});
    f.Parents(500, {46, 2, 1});
    // The survey, ma and v are built on one another in this order and are destroyed in reverse, so
    // the survey has to stay in scope to the end.
    const auto survey = f.Build();
    TMAView ma(*survey);
    ma.SetNew();
    TGView v(ma);
    v.SetNew();
    TMAField cases;
    cases.GId = GIDGesamt;
    cases.MAResult = mrZGFal;
    const auto value = [&](const TGBasis& b) { return b.GetValue(cases, vfRaw).toDouble(); };
    EXPECT_EQ(value(*v.GetBasis(501)), 2);
    // The weights of 501 and 502 add up to 2 + 3 = 5, and state 2 adds the 5 of 500. The enclosing
    // areas set through f.Parents make the persons count there. The location reaches the same 5 as
    // the district, but through its list of municipalities.
    EXPECT_EQ(value(*v.GetBasis(47)), 5);
    EXPECT_EQ(value(*v.GetBasis(2)), 10);
    EXPECT_EQ(value(*v.GetBasis(20001)), 0);
    TListLocation loc(v, TGebiet(TRecWriter(TGebiet::Size).U8(2, gaOrt).Bytes()));
    EXPECT_EQ(value(loc), 5);
}

// ---- postcodes and imports ------------------------------------------------------------------

TEST_F(GViewTest, DeliveryPostcodesAreThoseDeliveredInTheArea) {
    EXPECT_EQ(Area(500).GetPLZList(false), (std::vector<qint32>{24937, 24939, 24999}));
    // 24999 is linked to 500 but its delivered place lies in 501. It is also missing from state 2,
    // which contains both, so the link and the delivery have to meet in the same municipality.
    EXPECT_EQ(Area(500).GetPLZList(true), (std::vector<qint32>{24937, 24939}));
    EXPECT_EQ(Area(502).GetPLZList(true), (std::vector<qint32>{25980}));
    EXPECT_EQ(Area(2).GetPLZList(true), (std::vector<qint32>{24937, 24939, 25813, 25980}));
    EXPECT_EQ(Area(60).GetPLZList(true), (std::vector<qint32>{25813, 25980}));
    EXPECT_EQ(Area(2).GetPLZBereich().Max, 25980);
    EXPECT_EQ(View.GetPLZStr(), QString());
    View.MakeBelegung({&Area(500), &Area(503)}, true);
    EXPECT_EQ(View.GetPLZStr(), QStringLiteral("20095;24937;24939"));
}

TEST_F(GViewTest, ImportByKeyNormalisesShortKeys) {
    struct Case {
        qint32 GKZ;
        TGebietsArten GA;
        std::vector<qint32> Want;
    };
    const Case cases[] = {
        {0, {}, {}},
        {-1001, {}, {}},
        {1, {}, {2}},          // 1000000
        {1000, {}, {2}},       // the same
        {1001, {}, {46, 500}}, // 1001000: a district and its one municipality
        {1001, {gaGem}, {500}},
        {5, {}, {}}, // 5000000
        {1054056, {}, {501}},
        {1054056, {gaKreis}, {}},
    };
    // The list starts filled and is carried from case to case, so ImportByGKZ has to replace its
    // content, also with nothing when the key is unknown or not positive. Short keys are filled up
    // with zeros to seven digits, and an empty set of kinds admits all of them.
    std::vector<TGBasis*> l{&Area(1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.GKZ);
        View.ImportByGKZ(l, c.GKZ, c.GA);
        EXPECT_EQ(Codes(l), c.Want);
    }
}

TEST_F(GViewTest, ImportByPostcodeByPopulationAndPlaceName) {
    std::vector<TGBasis*> l;
    View.ImportByPLZ(l, 25813, QString());
    EXPECT_EQ(Codes(l), (std::vector<qint32>{501, 502})); // Husum before the smaller Sylt
    // The name is matched without regard to case, and the leading postcode and the part after the
    // hyphen do not prevent the match. A name that fits no place is ignored, giving all areas of
    // the postcode again, whereas an unknown postcode empties the list.
    View.ImportByPLZ(l, 25813, QStringLiteral("25813 sylt-Ost"));
    EXPECT_EQ(Codes(l), (std::vector<qint32>{502}));
    View.ImportByPLZ(l, 25813, QStringLiteral("Nirgendwo"));
    EXPECT_EQ(Codes(l), (std::vector<qint32>{501, 502}));
    View.ImportByPLZ(l, 99999, QStringLiteral("Husum"));
    EXPECT_TRUE(l.empty());
}

// ---- distances ------------------------------------------------------------------------------

TEST_F(GViewTest, DistanceReferencesAreTheNearestBookedAreaOfTheKind) {
    // 500 (0,0), 501 (1,0), 502 (1,1), 503 (0,1) in steps of 48 map units.
    EXPECT_NEAR(Area(500).GetDistance(Area(501)), 48 / 11.58, 1e-9);
    // 501 and 503 are booked, which also fills 48 but leaves 47 only partly booked. References are
    // sought within one kind, so 46 gets 48, and the nation, partly booked and alone of its kind,
    // gets none.
    View.MakeBelegung({&Area(501), &Area(503)}, true);
    View.SetAbstand();
    EXPECT_EQ(Area(501).AbstandZu, &Area(501));
    EXPECT_EQ(Area(500).AbstandZu, &Area(501)); // equally near 501 and 503: the earlier
    EXPECT_EQ(Area(502).AbstandZu, &Area(501));
    EXPECT_EQ(Area(48).AbstandZu, &Area(48)); // fully booked through 503
    EXPECT_EQ(Area(46).AbstandZu, &Area(48));
    EXPECT_EQ(Area(1).AbstandZu, nullptr);
    EXPECT_EQ(Area(20001).AbstandZu, nullptr);
    EXPECT_EQ(Value(500, gvAbstandZuName).toString(), QStringLiteral("Husum"));
    EXPECT_EQ(Value(500, gvAbstandZuGKZ).toInt(), 1054056);
    EXPECT_NEAR(Value(500, gvAbstandZuKm).toDouble(), 48 / 11.58, 1e-9);
}

// The grid search answers what the comparison with every booked area answers, on the small
// demo set's municipalities and postcode areas.
TEST(GViewDemo, NearestBookedAreasMatchTheSearchOverAllPairs) {
    TSmallDemo demo;
    TGView v(CurrentMAView());
    v.SetNew();
    for (int step : {1, 3, 17, 97}) {
        SCOPED_TRACE(step);
        std::vector<TGBasis*> l;
        // The step sets how dense the booking is, from all municipalities and postcode areas down
        // to a thin scatter. The view is used again for the next step, so the old booking has to
        // be cleared first.
        for (std::size_t i = 0; i < v.Basen.size(); i += std::size_t(step))
            if (v.Basen[i]->Art() == gaGem || v.Basen[i]->Art() == gaPLZ)
                l.push_back(v.Basen[i].get());
        v.ClearBelegung();
        v.MakeBelegung(l, true);
        v.SetAbstand();
        for (const auto& b : v.Basen) {
            const TGBasis* want = nullptr;
            if (b->Belegung() == gbVoll) {
                want = b.get();
            } else {
                // The strict comparison keeps the first of equally near areas in the order of
                // Basen. SetAbstand has to settle ties in the same way, or the pointers below
                // would differ at equal distances.
                for (const auto& c : v.Basen)
                    if (c->Art() == b->Art() && c->Belegung() == gbVoll &&
                        (!want || b->GetDistance(*c) < b->GetDistance(*want)))
                        want = c.get();
            }
            ASSERT_EQ(b->AbstandZu, want) << b->Code();
        }
    }
}

TEST(GViewDemo, BookingAStateBooksItsDistrictsAsAtoms) {
    TSmallDemo demo;
    TGView v(CurrentMAView());
    v.SetNew();
    TGBasis* state = v.GetBasis(2); // Schleswig-Holstein
    ASSERT_TRUE(state);
    v.SetBelegung(*state, true);
    // Collected in the order of Basen, so the comparison also fixes the order in which the atoms
    // are returned.
    std::vector<qint32> want;
    for (const auto& b : v.Basen) {
        const bool inState = b->GetParentByArt(gaLand) == state;
        if (b->Art() == gaKreis && inState)
            want.push_back(b->Code());
        if (b->Art() == gaGem || b->Art() == gaKreis) {
            EXPECT_EQ(b->Belegung(), inState ? gbVoll : gbNicht) << b->Code();
        }
    }
    EXPECT_EQ(Codes(v.GetBelegungsAtome()), want);
    EXPECT_EQ(v.GetBasis(1)->Belegung(), gbTeil);
    // The booked circulation is the state's own.
    const TAuflagen t = v.GetAuflagen();
    qint64 sum = 0;
    for (const TWAuflage& a : t)
        sum += a[0];
    // The booked tables sum the districts as atoms, and the state sums its districts too, so both
    // must agree. The check for more than zero keeps two empty results from passing.
    EXPECT_EQ(sum, state->GetAuflage(state->Atoms, false));
    EXPECT_GT(sum, 0);
}

// Booking a list of areas in one step (a circle on the map, a value range, an import) completes the
// states once and ends where booking the areas one by one ends.
TEST(GViewDemo, ManyAreasBookedAtOnceEndAsBookedOneByOne) {
    TSmallDemo demo;
    std::vector<qint32> codes;
    {
        TGView v(CurrentMAView());
        // The areas exist as soon as the view is constructed, so SetNew is not needed to read
        // their codes. Codes are kept instead of pointers because the areas belong to this view
        // and vanish with it.
        for (std::size_t i = 0; i < v.Basen.size() && codes.size() < 300; ++i)
            if (v.Basen[i]->Art() == gaGem)
                codes.push_back(v.Basen[i]->Code());
    }
    ASSERT_EQ(codes.size(), 300u);
    struct TResult {
        std::vector<TGBelegung> States;
        std::vector<qint32> Atoms;
        TAuflagen Auflagen;
        int Completions = 0;
    };
    const auto book = [&](bool atOnce) {
        TGView v(CurrentMAView());
        v.SetNew();
        TResult r;
        const TSubscription following = v.BelegungChanged.Subscribe([&r] { ++r.Completions; });
        std::vector<TGBasis*> l;
        // Both runs work on a view of their own, so the areas are looked up again by code. The
        // result holds states, codes and tables but no pointers, as it outlives the view.
        for (const qint32 c : codes)
            l.push_back(v.GetBasis(c));
        if (atOnce)
            v.MakeBelegung(l, true);
        else
            for (TGBasis* b : l)
                v.SetBelegung(*b, true);
        for (const auto& b : v.Basen)
            r.States.push_back(b->Belegung());
        r.Atoms = Codes(v.GetBelegungsAtome());
        r.Auflagen = v.GetAuflagen();
        return r;
    };
    const TResult single = book(false), bulk = book(true);
    EXPECT_EQ(bulk.States, single.States);
    EXPECT_EQ(bulk.Atoms, single.Atoms);
    EXPECT_EQ(bulk.Auflagen, single.Auflagen);
    // Booking one by one notifies after each of the 300 areas, the list only once at its end. The
    // exact number relies on the check above that 300 codes were found.
    EXPECT_EQ(single.Completions, 300);
    EXPECT_EQ(bulk.Completions, 1);
}
