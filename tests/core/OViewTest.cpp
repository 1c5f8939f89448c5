// tests/core/OViewTest.cpp
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "base/unMainRequest.h"
#include "base/unRandom.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "views/unOView.h"
#include "views/unOViewBlocks.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The sample areas (municipalities 500 Flensburg, 501 Husum, 503 Hamburg side by side, 502 Sylt
// diagonal to Flensburg: 4.1 and 5.9 km from Flensburg's centre) with three postcode areas:
// 20001 "24937" over Flensburg, 20002 "24939" in Flensburg's corner, 20003 "25813" in Husum.
// Flensburg delivers 24937 and 24939, Husum 25813.
TRefDataBuilder Fixture() { return TRefDataBuilder::SampleWithPostcodeAreas(); }

std::vector<qint32> Codes(const std::vector<TGBasis*>& l) {
    std::vector<qint32> r;
    for (const TGBasis* b : l)
        r.push_back(b->Code());
    return r;
}

class OViewTest : public ::testing::Test {
protected:
    TRefDataScope Data{Fixture()};
    TGView GView{CurrentMAView()};
    TOView View{nullptr, GView};
    // What the view told: the outlines that changed, how often the locations were hung anew.
    std::vector<qint32> Outlines;
    int Rehung = 0;
    TSubscription OutlinesFollowed = View.OutlineChanged.Subscribe([this](qint32 id) { Outlines.push_back(id); });
    TSubscription LocationsFollowed = View.LocationsChanged.Subscribe([this] { ++Rehung; });

    void SetUp() override {
        GView.SetNew();
        View.SetNew();
        Outlines.clear();
        Rehung = 0;
    }

    TGBasis& Area(quint16 code) { return *GView.GetBasis(code); }
    // A location around a core municipality with the given members, booked.
    TOBasis& Location(const QString& name, std::initializer_list<quint16> members) {
        TOBasis& o = *View.AddBasis();
        o.SetName(name);
        for (quint16 m : members)
            o.SetBasis(&Area(m), true, true, false);
        o.Update(true);
        return o;
    }
    QVariant Value(const TGBasis& b, qint32 fid) { return b.GetValue(*GView.Fields.GetField(fid), vfRaw); }
};

QByteArray Stored(const TOView& v) {
    auto s = TBlockStream::MemCreate();
    v.BlockStore(*s);
    return qobject_cast<QBuffer*>(s->Stm())->data();
}

void LoadInto(TOView& v, const QByteArray& bytes, bool insert) {
    auto s = std::make_unique<TBlockStream>(std::make_unique<QBuffer>());
    auto* buf = qobject_cast<QBuffer*>(s->Stm());
    buf->setData(bytes);
    buf->open(QIODevice::ReadOnly);
    ASSERT_TRUE(s->ReadBlock(bkOView::Section));
    v.BlockLoad(*s, insert);
}

} // namespace

// ---- members -----------------------------------------------------------------------------------

TEST_F(OViewTest, RecordFollowsTheMembers) {
    TOBasis& o = Location(QStringLiteral("Nord"), {});
    EXPECT_EQ(o.Gebiet.GrenzenClip(), TRect{});
    EXPECT_EQ(o.Gebiet.GrenzenCenter(), TPoint{});
    EXPECT_EQ(o.Art(), gaOrt);
    EXPECT_EQ(o.Belegung(), gbNicht);

    o.SetBasis(&Area(501), true, true, true);
    EXPECT_EQ(o.KernGem, 501);
    EXPECT_EQ(o.MAGList, std::vector<qint32>{501});
    EXPECT_EQ(o.Gebiet.GrenzenClip(), Area(501).Gebiet.GrenzenClip());
    EXPECT_EQ(o.Gebiet.GrenzenCenter(), Area(501).Gebiet.GrenzenCenter());

    o.SetBasis(&Area(502), true, true, true);
    EXPECT_EQ(o.KernGem, 501);
    EXPECT_EQ(o.MAGList, (std::vector<qint32>{501, 502}));
    EXPECT_EQ(o.Gebiet.DtEinw(), Area(501).Gebiet.DtEinw() + Area(502).Gebiet.DtEinw());
    EXPECT_EQ(o.Gebiet.GrenzenClip(), RectUnion(Area(501).Gebiet.GrenzenClip(), Area(502).Gebiet.GrenzenClip()));
    EXPECT_EQ(o.Grenzen.size(), Area(501).Grenzen.size() + Area(502).Grenzen.size());
    // The location's circulation is its members'.
    TXBools all(MaxAtom + 1);
    NotXBools(all, all);
    EXPECT_EQ(o.GetAuflage(all, false), Area(501).GetAuflage(all, false) + Area(502).GetAuflage(all, false));
    EXPECT_FALSE(Outlines.empty());

    // Removing the core makes the next member the core; the location hangs under it.
    o.SetBasis(&Area(501), false, true, true);
    EXPECT_EQ(o.KernGem, 502);
    EXPECT_EQ(o.Parents, std::vector<TGBasis*>{&Area(502)});
    EXPECT_EQ(Area(501).Belegung(), gbNicht);
}

TEST_F(OViewTest, MembersByRadius) {
    struct Case {
        const char* Name;
        double Radius;
        bool Belegte;
        std::vector<qint32> Members;
    };
    // Husum and Hamburg lie 4.145 km from Flensburg, Sylt 5.86 km; only Husum is booked before.
    for (const Case& c :
         {Case{"negative: every municipality", -1, false, {500, 501, 502, 503}},
          Case{"negative, booked only", -1, true, {501}}, Case{"zero: nothing", 0, false, {}},
          Case{"strictly below", 4.145, false, {500}}, Case{"around the core", 4.5, false, {500, 501, 503}},
          Case{"around the core, booked only", 4.5, true, {501}}}) {
        SCOPED_TRACE(c.Name);
        GView.ClearBelegung();
        View.SetNew();
        GView.SetBelegung(Area(501), true);
        TOBasis& o = *View.AddBasis();
        o.SetKern(Area(500));
        o.SetOGebiete(false, c.Belegte, false, c.Radius);
        EXPECT_EQ(Codes(o.Children), c.Members);
        for (qint32 m : c.Members)
            EXPECT_EQ(Area(m).Belegung(), gbVoll) << m;
        EXPECT_EQ(o.Belegung(), c.Members.empty() ? gbNicht : gbVoll);
    }
}

TEST_F(OViewTest, MembersByPostcode) {
    // Postcode members around the municipality Flensburg: its delivery postcodes 24937, 24939.
    View.GArt = gaPLZ;
    TOBasis& p = *View.AddBasis();
    p.SetKern(Area(500));
    p.SetOGebiete(false, false, true, -1);
    EXPECT_EQ(Codes(p.Children), (std::vector<qint32>{20001, 20002}));
    EXPECT_EQ(p.KernPLZ, 20001);
    EXPECT_EQ(p.KernGem, 0); // not a member: the core is dropped
    EXPECT_TRUE(p.MAGList.empty());

    // Municipality members around the postcode area 25813: the municipality that delivers it.
    View.SetNew();
    TOBasis& g = *View.AddBasis();
    g.SetKern(Area(20003));
    g.SetOGebiete(false, false, true, -1);
    EXPECT_EQ(Codes(g.Children), std::vector<qint32>{501});

    // Without the pairing, postcode areas near the postcode core by radius.
    View.GArt = gaPLZ;
    TOBasis& r = *View.AddBasis();
    r.SetKern(Area(20002));
    r.SetOGebiete(false, false, false, 2);
    EXPECT_EQ(Codes(r.Children), (std::vector<qint32>{20001, 20002}));
    EXPECT_EQ(r.GetAbstand(Area(20003)), Area(20002).GetDistance(Area(20003)));
}

TEST_F(OViewTest, ReplacingKeepsTheCores) {
    // Sylt becomes the core in Husum's place; replacing with radius 0 leaves the core alone.
    TOBasis& o = Location(QStringLiteral("Nord"), {501, 502, 503});
    o.SetKern(Area(502));
    o.SetOGebiete(true, false, false, 0);
    EXPECT_EQ(Codes(o.Children), std::vector<qint32>{502});
    EXPECT_EQ(Area(501).Belegung(), gbNicht);
    EXPECT_EQ(Area(503).Belegung(), gbNicht);
}

// ---- bookings ----------------------------------------------------------------------------------

TEST_F(OViewTest, BookingPassesThroughMembersOnly) {
    TOBasis& a = Location(QStringLiteral("A"), {500, 501});
    TOBasis& b = Location(QStringLiteral("B"), {501, 502});
    ASSERT_EQ(a.Parents, std::vector<TGBasis*>{&Area(500)});

    // Removing a member that another location holds leaves its area booked.
    a.SetBasis(&Area(501), false, true, true);
    EXPECT_EQ(Area(501).Belegung(), gbVoll);
    EXPECT_EQ(b.Belegung(), gbVoll);

    // Booking a municipality leaves the locations under it alone; unbooking one of B's real
    // areas makes B partly booked.
    GView.ClearBelegung();
    EXPECT_EQ(a.Belegung(), gbNicht);
    GView.SetBelegung(Area(500), true);
    EXPECT_EQ(a.Belegung(), gbVoll); // its only member is booked
    GView.SetBelegung(Area(502), true);
    EXPECT_EQ(b.Belegung(), gbTeil);
    EXPECT_EQ(b.Children[1]->Belegung(), gbVoll);

    // Booking a location books its members' real areas.
    GView.SetBelegung(b, true);
    EXPECT_EQ(Area(501).Belegung(), gbVoll);
    EXPECT_EQ(Area(47).Belegung(), gbVoll);
    EXPECT_EQ(b.Belegung(), gbVoll);
}

TEST_F(OViewTest, DeletingUnhooksAtOnce) {
    TOBasis& a = Location(QStringLiteral("A"), {500, 501});
    Location(QStringLiteral("B"), {501});
    const qint32 id = a.ID;
    Outlines.clear();
    Rehung = 0;
    View.DeleteBasis(&a);
    // Nothing under Flensburg points at the freed location, even before the projection.
    EXPECT_TRUE(Area(500).Children.empty());
    EXPECT_EQ(Area(500).Belegung(), gbNicht);
    EXPECT_EQ(Area(501).Belegung(), gbVoll);
    EXPECT_EQ(View.Basen.size(), 1u);
    ASSERT_FALSE(Outlines.empty());
    EXPECT_EQ(Outlines.back(), id);
    View.ToGView();
    EXPECT_EQ(Rehung, 1);
}

TEST_F(OViewTest, ConnectByNameJoinsLaterLocationsIntoTheFirst) {
    Location(QStringLiteral("A"), {500});
    Location(QStringLiteral("B"), {501});
    Location(QStringLiteral("A"), {502, 500});
    Location(QStringLiteral("a"), {503});
    View.ConnectByName();
    ASSERT_EQ(View.Basen.size(), 3u);
    EXPECT_EQ(Codes(View.Basen[0]->Children), (std::vector<qint32>{500, 502}));
    EXPECT_EQ(View.Basen[0]->MAGList, (std::vector<qint32>{500, 502}));
    EXPECT_EQ(View.Basen[1]->Name(), QStringLiteral("B"));
    EXPECT_EQ(View.Basen[2]->Name(), QStringLiteral("a"));
}

// ---- values ------------------------------------------------------------------------------------

TEST_F(OViewTest, ColumnValuesOfLocationsAndMembers) {
    TOBasis& o = Location(QStringLiteral("Nord"), {501, 502});
    const TGBasis& core = *o.Children[0];
    const TGBasis& other = *o.Children[1];
    EXPECT_EQ(Value(o, gvName), QStringLiteral("Nord"));
    EXPECT_EQ(Value(o, gvAnzahlGebiete), 2);
    EXPECT_EQ(Value(o, gvAnzahlStandorte), 0);
    EXPECT_EQ(Value(o, gvKernGemeinde), QStringLiteral("Husum"));
    EXPECT_EQ(Value(o, gvCode), o.ID);
    EXPECT_EQ(Value(o, gvDtEinw).toLongLong(), o.Gebiet.DtEinw());
    EXPECT_EQ(Value(core, gvStart), 1);
    EXPECT_EQ(Value(other, gvStart), 0);
    EXPECT_EQ(Value(core, gvAbstand).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Value(other, gvAbstand).toDouble(), Area(501).GetDistance(Area(502)));
    // A member shows the enclosing areas of its real area.
    EXPECT_EQ(Value(other, gvKreis), QStringLiteral("Nordfriesland"));
    EXPECT_EQ(Value(other, gvName), QStringLiteral("Sylt"));
    // A municipality counts the locations hung under it.
    EXPECT_EQ(Value(Area(501), gvAnzahlStandorte), 1);
    // A summed data column: members show their areas' values, the location their sum unless it
    // holds a value of its own under its ID.
    auto* d = static_cast<TDataField*>(GView.Fields.Add(std::make_unique<TDataField>(fkNum)));
    d->ID = 10001;
    d->Properties = {fpMov, fpSiz, fpTot};
    d->SetValue(QStringLiteral("501"), 5);
    d->SetValue(QStringLiteral("502"), 7);
    EXPECT_EQ(Value(other, 10001).toDouble(), 7.0);
    EXPECT_EQ(Value(o, 10001).toDouble(), 12.0);
    d->SetValue(QString::number(o.ID), 30);
    EXPECT_EQ(Value(o, 10001).toDouble(), 30.0);
    EXPECT_EQ(o.GetValue(*GView.Fields.GetField(gvAnzahlGebiete), vfCooked3), QStringLiteral("2"));
}

// ---- IDs and the plan block --------------------------------------------------------------------

TEST_F(OViewTest, IDsAreUniqueWithinThePlan) {
    RandSeed = 4711;
    TOBasis& a = *View.AddBasis();
    // The same draw again meets a's ID and is repeated.
    RandSeed = 4711;
    TOBasis& b = *View.AddBasis();
    EXPECT_NE(a.ID, b.ID);
    for (const TOBasis* o : {&a, &b}) {
        EXPECT_GE(o->ID, 30000);
        EXPECT_LE(o->ID, 2147483646);
    }

    // So also after a plan's locations were read: new ones never take a loaded ID.
    const QByteArray bytes = Stored(View);
    View.SetNew();
    LoadInto(View, bytes, false);
    RandSeed = 4711;
    View.AddBasis();
    EXPECT_FALSE(View.HasDuplicates());
    EXPECT_EQ(View.Basen.size(), 3u);
    Randomize();
}

TEST_F(OViewTest, SavedAndLoaded) {
    TOBasis& o = Location(QStringLiteral("Neuer Standort"), {501, 502});
    o.SetName(QStringLiteral("Filiale Husum-Süd"));
    Location(QStringLiteral("Flensburg"), {500});
    View.GArt = gaGem;
    const QByteArray bytes = Stored(View);
    const qint32 id = o.ID;

    View.SetNew();
    EXPECT_TRUE(View.Basen.empty());
    EXPECT_TRUE(Area(501).Children.empty());
    EXPECT_EQ(Area(501).Belegung(), gbVoll); // a new plan of locations unbooks nothing

    LoadInto(View, bytes, false);
    ASSERT_EQ(View.Basen.size(), 2u);
    const TOBasis& l = *View.Basen[0];
    EXPECT_EQ(l.Name(), QStringLiteral("Filiale Husum-Süd"));
    EXPECT_EQ(l.ID, id);
    EXPECT_EQ(Codes(l.Children), (std::vector<qint32>{501, 502}));
    EXPECT_EQ(l.KernGem, 501);
    EXPECT_EQ(l.Parents, std::vector<TGBasis*>{&Area(501)});
    EXPECT_EQ(l.Belegung(), gbVoll); // from the booked areas
    EXPECT_EQ(Stored(View), bytes);

    // An inserted plan brings only locations with new IDs.
    LoadInto(View, bytes, true);
    EXPECT_EQ(View.Basen.size(), 2u);
}

TEST_F(OViewTest, LoadRepairsOldCoresAndDropsMissingAreas) {
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkOView::Section);
    s->WriteByt(bkOView::GArt, gaPLZ);
    s->WriteBegin(bkOBasis::Section);
    s->WriteStr(bkOBasis::Name, QStringLiteral("Alt"));
    s->WriteLon(bkOBasis::ID, 40000);
    s->WriteWor(bkOBasis::KernGem, 20002); // a postcode core in the municipality's leaf
    s->WriteWor(bkOBasis::Member, 20001);
    s->WriteWor(bkOBasis::Member, 4711); // names no area
    s->WriteWor(bkOBasis::Member, 20002);
    s->WriteEnd(bkOBasis::Section);
    s->WriteEnd(bkOView::Section);
    const QByteArray bytes = qobject_cast<QBuffer*>(s->Stm())->data();

    LoadInto(View, bytes, false);
    ASSERT_EQ(View.Basen.size(), 1u);
    const TOBasis& o = *View.Basen[0];
    EXPECT_EQ(View.GArt, gaPLZ);
    EXPECT_EQ(o.KernPLZ, 20002);
    EXPECT_EQ(o.KernGem, 0);
    EXPECT_EQ(Codes(o.Children), (std::vector<qint32>{20001, 20002}));
    EXPECT_EQ(o.Parents, std::vector<TGBasis*>{&Area(20002)});
    EXPECT_EQ(o.Belegung(), gbNicht); // loading books nothing
}
