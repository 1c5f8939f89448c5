// tests/core/PlanTest.cpp
#include "RefDataBuilder.h"
#include "MemStream.h"
#include "TestSupport.h"
#include "base/unDate.h"
#include "booking/unBuchung.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <gtest/gtest.h>

namespace {

// The area numbers of the target-group view's area restriction.
std::vector<int> MAGebiete(const TPlan& p) {
    // The view's own order is kept, so a comparison with a literal list checks the order of the
    // areas as well as their presence.
    std::vector<int> l;
    for (const TGebiet& g : p.MAView().Gebiete)
        l.push_back(g.Code());
    return l;
}

// Order and duplicates pass through unchanged, and every pointer is dereferenced, so the list must
// hold no null.
std::vector<int> Codes(const std::vector<TGBasis*>& l) {
    std::vector<int> r;
    for (const TGBasis* g : l)
        r.push_back(g->Code());
    return r;
}

// The newspaper codes of the plan's bookings, in list order.
std::vector<int> Gebucht(const TPlan& p) {
    // One entry per booking, not per newspaper: a newspaper with two bookings would show up twice.
    std::vector<int> r;
    for (int i = 0; i < p.ZView().BuchungenCount(); ++i)
        r.push_back(p.ZView().GetBuchung(i)->Traeger);
    return r;
}

// Plans over the sample data of the test-data builder (areas 1 Deutschland > 2 Schleswig-Holstein
// > districts 46 Flensburg and 47 Nordfriesland, 3 Hamburg > 48; newspapers 101 Flensburg and 102
// Husum under title 100, 200 Hamburger Abendblatt, combination 300 of 101 and 200) and an empty
// survey, on a fixed clock.
class Plan : public testing::Test {
protected:
    // The lambda reads the member at each call, so a test moves time by assigning Clock.
    // DialogColors is shared by all plans and outlives them, so a text left by an earlier test has
    // to go before it gets into the bytes of this one.
    void SetUp() override {
        SetClock([this] { return Clock; });
        DialogColors.clear();
    }
    // The clock set above holds a pointer to this fixture. It is taken out here, before the
    // fixture dies, or a later time query would read a destroyed member.
    void TearDown() override { SetClock({}); }

    // Saving stamps the plan with the current clock, so two calls give equal bytes only while
    // Clock stands still and neither the plan nor DialogColors changes.
    QByteArray Stored(TPlan& p) const {
        auto s = TBlockStream::MemCreate();
        p.BlockStore(*s);
        return MemBytes(*s);
    }
    // BlockLoad expects the stream to stand on the plan's own block, hence the ReadBlock(0) and
    // the ID check first. With insert the stored plan is merged into p, without it p is replaced.
    // A failed ASSERT leaves only this helper and the test goes on; an exception from BlockLoad
    // passes through to the caller, which the damaged-file test relies on.
    void Load(TPlan& p, const QByteArray& bytes, bool insert) const {
        auto r = MemReader(bytes);
        ASSERT_TRUE(r->ReadBlock(0));
        ASSERT_EQ(r->ID(), bkPlan::Section);
        p.BlockLoad(*r, insert);
    }
    // The plan works on the fixture's Survey by reference and so has to be destroyed before it,
    // which holds for plans local to a test body. The edition is the text that ends up in VerNew
    // for a new plan and in VerEdit on saving.
    std::unique_ptr<TPlan> NewPlan(const QString& edition = QStringLiteral("Ausgabe 17.12.2026")) const {
        auto p = std::make_unique<TPlan>(*Survey, edition);
        p->SetNew(false);
        return p;
    }
    // Neither lookup is checked for null here, so the code has to exist in the sample data.
    static TGBasis& Area(const TPlan& p, qint32 code) { return *p.GView().GetBasis(code); }
    static TZBasis& Zeitung(const TPlan& p, qint32 code) { return *p.ZView().GetBasis(code); }
    // Books newspapers as the planner does by hand, without the automatic booking.
    static void BookByHand(TPlan& p, std::initializer_list<qint32> codes) {
        // Switched off first, so that the plan holds just the newspapers named. The bookings come
        // in the order of the codes: {102, 101} makes 102 booking 0 and 101 booking 1.
        p.ZView().SetBuchAuto(false);
        for (const qint32 c : codes)
            p.ZView().SetBelegung(Zeitung(p, c), true, true);
    }

    // Members are built in this order and destroyed in reverse: the reference data is in place
    // before the survey is made and is still there when the survey goes.
    QDateTime Clock{QDate(2025, 3, 3), QTime(9, 30)};
    TRefDataScope Ref{TRefDataBuilder::Sample()};
    std::unique_ptr<TMAData> Survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
};

// ---- header and block ------------------------------------------------------------------------

TEST_F(Plan, InsertingAppendsTheInsertedMemoUnderItsHeading) {
    struct Case {
        QString open, inserted, result;
    };
    const QString nl = "\r\n";
    // The blank line before the heading appears only when there is text to separate it from, and
    // an empty inserted memo brings no heading at all, so "A" stays "A".
    for (const Case& c : {Case{"A", "B", "A" + nl + nl + "Eingefügt:" + nl + "B"},
                          Case{"", "B", "Eingefügt:" + nl + "B"}, Case{"A", "", "A"}}) {
        SCOPED_TRACE(c.inserted.toStdString() + " into " + c.open.toStdString());
        auto other = NewPlan("Ausgabe 01.01.2026");
        other->Memo = c.inserted;
        const QByteArray inserted = Stored(*other);
        // The source plan is gone before the target is made, so whatever arrives in p came through
        // the stored bytes.
        other.reset();
        auto p = NewPlan();
        p->Memo = c.open;
        Load(*p, inserted, true);
        EXPECT_EQ(p->Memo, c.result);
    }
}

// Two pairs of stamps are followed: VerNew and DateNew tell of the plan's creation and survive
// loading and saving, VerEdit and DateEdit are set anew by each save. On the test's clock the plan
// is created on 3 March, loaded on the 13th and saved again on the 14th.
TEST_F(Plan, ASavedPlanCarriesTheSaveTimeAndTheSavingEdition) {
    auto old = NewPlan("Ausgabe 01.01.2020");
    old->Memo = "Kampagne";
    const QByteArray oldBytes = Stored(*old);
    old.reset();
    // Moved before the second plan is made: that plan's own DateNew is 13 March, so the expected 3
    // March can only come from the file.
    Clock = Clock.addDays(10);
    auto p = NewPlan();
    Load(*p, oldBytes, false);
    EXPECT_EQ(p->VerNew, "Ausgabe 01.01.2020");
    EXPECT_EQ(p->Memo, "Kampagne");
    EXPECT_DOUBLE_EQ(p->DateNew, EncodeDateTime(Clock.addDays(-10)));

    // One more day, so that the time of this save differs from both the creation and the first
    // load.
    Clock = Clock.addDays(1);
    const QByteArray again = Stored(*p);
    auto back = NewPlan();
    Load(*back, again, false);
    EXPECT_EQ(back->VerEdit, "Ausgabe 17.12.2026");
    EXPECT_DOUBLE_EQ(back->DateEdit, EncodeDateTime(Clock));
    EXPECT_EQ(back->VerNew, "Ausgabe 01.01.2020");
}

TEST_F(Plan, DialogColorsComeFromTheFileOnlyIntoAnEmptyText) {
    auto p = NewPlan();
    DialogColors = "ColorA=FFFFFF";
    // The colours are taken from the shared text at the moment of saving; the two byte arrays come
    // from the same plan and differ in that text alone.
    const QByteArray withColors = Stored(*p);
    DialogColors.clear();
    const QByteArray without = Stored(*p);

    DialogColors = "eigene";
    Load(*p, withColors, false); // a normal load empties the text first
    EXPECT_EQ(DialogColors, "ColorA=FFFFFF");
    // An insert does not empty the text first. It finds "eigene" there and leaves it, where the
    // normal load above took the colours of the file.
    DialogColors = "eigene";
    Load(*p, withColors, true);
    EXPECT_EQ(DialogColors, "eigene");
    // This file brings no colours, so the expected empty text shows that the load cleared "eigene"
    // by itself.
    Load(*p, without, false);
    EXPECT_EQ(DialogColors, "");
}

// Something is put into each part of the plan, namely header, target groups, areas, locations,
// bookings and contract discounts, so a value lost or altered on the way through load and save
// shows up as a difference in the bytes.
TEST_F(Plan, SavingLoadingAndSavingAgainGivesTheSameBytesButTheStamps) {
    auto p = NewPlan();
    p->Memo = "Nordkampagne\r\nzweite Zeile";
    DialogColors = "ColorA=FF0000";
    p->MAView().AddGroup(p->MAView().NewGroup())->Name = "Leser";
    p->GView().Art = gaKreis;
    p->GView().SetBelegung(Area(*p, 47), true);
    TOBasis& ort = *p->OView().AddBasis();
    ort.SetName("Ort Flensburg");
    ort.SetBasen({&Area(*p, 500)}, true, true);
    BookByHand(*p, {101, 200});
    p->ZView().Basen.front()->AbschlussRabatt = 3;
    const QByteArray first = Stored(*p);

    // The second save has to carry another time, or the comparison without the time would prove no
    // more than a plain one.
    Clock = Clock.addDays(2);
    auto back = NewPlan();
    Load(*back, first, false);
    const QByteArray second = Stored(*back);
    // Only the last save's time differs (block 3005, eight bytes of a double).
    const auto withoutSaveTime = [](QByteArray b) {
        // The pattern is the block number 3005 = 0x0BBD, low byte first, followed by the length 8.
        // The three bytes stay and the eight behind them are cut out. If the pattern is missing
        // the bytes come back whole, and the comparison then fails on the differing time.
        const qsizetype at = b.indexOf(QByteArray::fromRawData("\xbd\x0b\x08", 3));
        return at < 0 ? b : b.remove(at + 3, 8);
    };
    // Shows that the clock's step reached the bytes; the equality below then rests on the cut and
    // not on two identical saves.
    EXPECT_NE(first, second);
    EXPECT_EQ(withoutSaveTime(second), withoutSaveTime(first));
    EXPECT_EQ(Gebucht(*back), (std::vector<int>{101, 200}));
    EXPECT_EQ(back->OView().Basen.size(), 1u);
}

// The two plans differ in every setting that is checked (area kind, Prov, edition), so each
// expectation tells which side won: settings and creation stamps stay with the open plan, while
// bookings, areas and locations are joined, the open plan's first.
TEST_F(Plan, AnInsertMergesBookingsAreasAndLocationsAndKeepsHeaderAndSettings) {
    auto other = NewPlan("Ausgabe 01.01.2020");
    other->Memo = "B";
    other->GView().Art = gaGem;
    other->GView().SetBelegung(Area(*other, 48), true);
    TOBasis& ortB = *other->OView().AddBasis();
    ortB.SetName("Ort B");
    ortB.ID = 40000; // IDs are drawn; on the tests' fixed clock both plans would draw the same
    TZSetup setup;
    // Starts from a copy of the plan's set-up, so that Prov is the one value changed. The same
    // local is filled again from the second plan further down.
    setup.Assign(*other->ZView().Setup);
    setup.Prov = 5;
    other->ZView().SetSetup(setup);
    BookByHand(*other, {200});
    const QByteArray inserted = Stored(*other);
    other.reset();

    auto p = NewPlan();
    p->GView().Art = gaKreis;
    p->GView().SetBelegung(Area(*p, 46), true);
    p->OView().AddBasis()->SetName("Ort A");
    setup.Assign(*p->ZView().Setup);
    setup.Prov = 15;
    p->ZView().SetSetup(setup);
    BookByHand(*p, {101});
    const double dateNew = p->DateNew;
    // A day later than the creation of p, so a DateNew set afresh by the insert would be noticed.
    Clock = Clock.addDays(1);
    Load(*p, inserted, true);

    EXPECT_EQ(p->VerNew, "Ausgabe 17.12.2026");
    EXPECT_DOUBLE_EQ(p->DateNew, dateNew);
    EXPECT_EQ(p->ZView().Setup->Prov, 15);
    EXPECT_EQ(p->GView().Art, gaKreis);
    // The open memo is empty, so the heading stands at the very start without blank lines before
    // it.
    EXPECT_EQ(p->Memo, "Eingefügt:\r\nB");
    EXPECT_EQ(Codes(p->GView().GetBelegungsAtome()), (std::vector<int>{46, 48}));
    // The area restriction of the target-group view has to follow the merged areas, not just those
    // of the open plan.
    EXPECT_EQ(MAGebiete(*p), (std::vector<int>{46, 48}));
    EXPECT_EQ(Gebucht(*p), (std::vector<int>{101, 200}));
    ASSERT_EQ(p->OView().Basen.size(), 2u);
    EXPECT_EQ(p->OView().Basen[1]->Name(), "Ort B");
}

TEST_F(Plan, ALoadThatFailsPartWayLeavesANewPlanAndAFailedInsertThePlanAsItWas) {
    auto other = NewPlan("Ausgabe 01.01.2026");
    other->Memo = "eingefügt";
    other->GView().SetBelegung(Area(*other, 48), true);
    BookByHand(*other, {200});
    const QByteArray whole = Stored(*other);
    other.reset();

    auto p = NewPlan();
    p->Memo = "offen";
    p->GView().SetBelegung(Area(*p, 46), true);
    BookByHand(*p, {101});
    // The state each failed insert has to give back. The clock stands still in this test, so even
    // the save time in the bytes must match.
    const QByteArray open = Stored(*p);
    // Cut inside the header, the target-group view, the newspaper view, the area view, and just
    // before the plan's end block (at a block boundary, where the stream sees no error).
    const auto at = [&whole](const char* begin) { return whole.indexOf(QByteArray::fromRawData(begin, 3)); };
    // Both patterns end in a zero byte, which is why the length 3 is passed instead of letting the
    // text end at the zero. A pattern not found gives -1, which the two assertions catch; they
    // also make sure the cuts fall into the views in the order described.
    const qsizetype zview = at("\x1c\x0c\x00"), gview = at("\x80\x0c\x00");
    ASSERT_GT(zview, 0);
    ASSERT_GT(gview, zview);
    for (const qsizetype cut : {qsizetype(20), zview - 10, zview + 300, gview + 40, whole.size() - 5}) {
        SCOPED_TRACE(cut);
        const QByteArray damaged = whole.left(cut);
        // The insert is tried first, while p still holds the open plan: it must report the damage
        // and undo whatever it had merged up to the cut.
        EXPECT_EQ(ErrorOf([&] { Load(*p, damaged, true); }), "Die Datei ist fehlerhaft");
        EXPECT_EQ(Stored(*p), open);
        EXPECT_EQ(MAGebiete(*p), std::vector<int>{46});
        EXPECT_EQ(Gebucht(*p), std::vector<int>{101});

        // A normal load has given up the open plan by the time it fails. What remains must be an
        // empty plan, with nothing of the old one and nothing of the half-read one.
        EXPECT_EQ(ErrorOf([&] { Load(*p, damaged, false); }), "Die Datei ist fehlerhaft");
        EXPECT_EQ(p->Memo, "");
        EXPECT_EQ(Area(*p, 48).Belegung(), gbNicht);
        EXPECT_TRUE(MAGebiete(*p).empty());
        EXPECT_TRUE(Gebucht(*p).empty());
        // The failed load left p empty, so the open plan is brought back for the next cut.
        Load(*p, open, false);
    }
}

TEST_F(Plan, ANewPlanForgetsThePreviousOne) {
    auto p = NewPlan();
    p->Memo = "alt";
    p->MAView().AddGroup(p->MAView().NewGroup());
    p->GView().SetBelegung(Area(*p, 47), true);
    p->OView().AddBasis();
    BookByHand(*p, {101});
    DialogColors = "x";
    p->SetNew(false);
    EXPECT_EQ(p->Memo, "");
    // The group added above is gone and the two built-in ones remain.
    EXPECT_EQ(p->MAView().Groups().size(), 2u); // "Gesamtheit" and "Gesamtheit (Gebiet)"
    EXPECT_TRUE(p->GView().GetBelegungsAtome().empty());
    EXPECT_TRUE(p->OView().Basen.empty());
    EXPECT_TRUE(Gebucht(*p).empty());
    EXPECT_EQ(DialogColors, "");
    // A new plan takes one time for both stamps; they part at the first later save.
    EXPECT_DOUBLE_EQ(p->DateNew, p->DateEdit);
    EXPECT_EQ(p->VerNew, "Ausgabe 17.12.2026");
}

// ---- a plan without a window -----------------------------------------------------------------

TEST_F(Plan, ThePlanAnswersItsRequestsWithoutAWindow) {
    // The precondition of the whole test: with no handler installed, the answers below come from
    // the plan itself.
    ASSERT_FALSE(HasMainRequestHandler());
    auto first = NewPlan();
    first->ZView().Basen.front()->AbschlussRabatt = 4;
    const qint32 code = first->ZView().Basen.front()->Code();
    // Addresses are compared, so the answer must be the plan's own object and not an equal copy.
    EXPECT_EQ(&CurrentSetup(), first->ZView().Setup.get());
    EXPECT_EQ(&CurrentMAView(), &first->MAView());
    EXPECT_EQ(MainRequest(rqContractDiscount, code).toDouble(), 4);
    {
        auto second = NewPlan();
        EXPECT_EQ(&CurrentSetup(), second->ZView().Setup.get()) << "the last plan made answers";
        // Hands the answering back to the first plan while the second still lives. The end of the
        // second at the closing brace must then leave the first in charge, as the check after the
        // block shows.
        first->MakeCurrent();
        EXPECT_EQ(&CurrentSetup(), first->ZView().Setup.get());
    }
    EXPECT_EQ(&CurrentMAView(), &first->MAView());
    // A request the plan has no answer for gives an invalid QVariant, as does any request once the
    // last plan is gone.
    EXPECT_FALSE(MainRequest(rqBusy, "x").isValid());
    first.reset();
    EXPECT_FALSE(MainRequest(rqMAView).isValid());
}

// Booking an area must reach the target-group view and the newspaper view at once, without a
// further call. The arrays of the newspaper view are indexed by atom and hold zeros for atoms
// outside the booked areas.
TEST_F(Plan, TheViewsFollowTheBookedAreas) {
    auto p = NewPlan();
    p->GView().SetBelegung(Area(*p, 48), true);
    p->GView().SetBelegung(Area(*p, 501), true);
    EXPECT_EQ(MAGebiete(*p), (std::vector<int>{48, 501}));
    // Atom 3 (Hamburg) and atom 2 of Husum alone, weekday and weekend.
    EXPECT_EQ(p->ZView().GAuflagen[3], (std::array<qint32, 2>{180000, 175000}));
    EXPECT_EQ(p->ZView().GAuflagen[2], (std::array<qint32, 2>{5000, 5200}));
    EXPECT_EQ(p->ZView().LWerte[3], 400000);

    // Loading must rebuild these derived figures, not just the bookings of areas they come from.
    auto back = NewPlan();
    Load(*back, Stored(*p), false);
    EXPECT_EQ(MAGebiete(*back), (std::vector<int>{48, 501}));
    EXPECT_EQ(back->ZView().GAuflagen, p->ZView().GAuflagen);

    // Area 2 was not booked itself. Releasing it releases 501 beneath it, while 48 belongs to
    // Hamburg and stays.
    p->GView().SetBelegung(Area(*p, 2), false);
    EXPECT_EQ(MAGebiete(*p), std::vector<int>{48});
    EXPECT_EQ(p->ZView().GAuflagen[2], (std::array<qint32, 2>{0, 0}));
}

// ---- the questions of two views ----------------------------------------------------------------

TEST_F(Plan, ResultsOfTheBookedPlanButNoPriceKinds) {
    auto p = NewPlan();
    for (const TMAPResult mp : {mpBPr, mpBPrNRW, mpBPrBRW})
        EXPECT_EQ(ErrorOf([&] { p->GetMAResult(1, mp); }), "Ungültige Parameter") << int(mp);
    // ErrorOf gives an empty text when nothing is thrown, so this is the counter-check that target
    // group 1 can be asked for an ordinary result.
    EXPECT_EQ(ErrorOf([&] { p->GetMAResult(1, mpNRWPro); }), "");
}

TEST_F(Plan, AuflageItemsMergeEqualNamesAndShareTheWhole) {
    auto p = NewPlan();
    // With 101 alone booked, marking splits the title's 29000 into 20000 booked and 9000 not
    // booked, and the restriction to booked newspapers drops Husum and Hamburg.
    BookByHand(*p, {101});
    struct Case {
        qint32 area;
        TAuflageLevel level;
        bool mark, nurBelegte;
        std::vector<std::pair<QString, qint64>> items;
    };
    // The items are expected with the largest circulation first, so a change in sorting fails here
    // too.
    const std::vector<Case> cases{
        // Flensburg and Husum are editions of one title.
        {2, lvTitel1, false, false, {{"Flensburger Tageblatt", 29000}}},
        {1, lvTitel1, false, false, {{"Hamburger Abendblatt", 180000}, {"Flensburger Tageblatt", 29000}}},
        {2,
         lvAusgabe,
         false,
         false,
         {{"Flensburger Tageblatt Flensburg", 20000}, {"Flensburger Tageblatt Husum", 9000}}},
        // The booked edition is marked and so is an item of its own.
        {2, lvTitel1, true, false, {{"*Flensburger Tageblatt", 20000}, {"Flensburger Tageblatt", 9000}}},
        {1, lvTitel1, false, true, {{"Flensburger Tageblatt", 20000}}},
        // No title record of the second level.
        {2, lvTitel2, false, false, {{"Unbekannter Titel", 29000}}},
        // A postcode area without circulation records.
        {20001, lvTitel1, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const std::vector<TAuflageItem> items = p->GetAuflageItems(Area(*p, c.area), c.level, c.mark, c.nurBelegte);
        std::vector<std::pair<QString, qint64>> got;
        double anteil = 0;
        for (const TAuflageItem& i : items) {
            got.emplace_back(i.Name, i.Auflage);
            anteil += i.Anteil;
        }
        EXPECT_EQ(got, c.items);
        // The shares are fractions of the listed items' total, not percentages, and add up to 1.
        // Without items there is no whole to share and the sum stays 0.
        EXPECT_NEAR(anteil, items.empty() ? 0 : 1, 1e-12);
    }
}

// The newspaper and the area may each be absent, and every combination has its own meaning: value
// of one newspaper in one area, sum of the booked newspapers in the area, the newspaper's own
// column, or the footer.
TEST_F(Plan, ZGValueOfANewspaperColumnWithinAnArea) {
    auto p = NewPlan();
    // Booking area 2 makes the newspaper's own circulation in the booked areas cover Flensburg and
    // Nordfriesland; 101 then shows 20000 even though it is not booked.
    p->GView().SetBelegung(Area(*p, 2), true);
    BookByHand(*p, {102});
    TFields z(fiZFace);
    const TField& gebiet = *z.AddField(zvGebietsAuflage, fkNum, "Auflage (Gebiet)", "#,##0", {fpTot});
    const TField& name = *z.AddField(zvName, fkStr, "Name", {}, {});
    TFields g(fiGView);
    const TField& lwert = *g.AddField(gvLWert, fkNum, "L-Wert", "#,##0", {});
    const TField& markt = *g.AddField(gvMarktAnt, fkNum, "Markt-Ant. [%]", "#,##0.0", {});
    const TZBasis* const none = nullptr;
    struct Case {
        const TZBasis* zb;
        qint32 area; // 0: none
        const TField* f;
        QVariant value;
    };
    const std::vector<Case> cases{
        {&Zeitung(*p, 101), 46, &gebiet, 20000},
        {&Zeitung(*p, 101), 47, &gebiet, 0},
        {&Zeitung(*p, 102), 47, &gebiet, 9000},
        // Without a newspaper: all booked newspapers (102 alone) within the area.
        {none, 47, &gebiet, 9000},
        {none, 46, &gebiet, 0},
        // Without an area: the newspaper's own value (its circulation in the booked areas).
        {&Zeitung(*p, 101), 0, &gebiet, 20000},
        // Without either: the footer of the booked newspapers.
        {none, 0, &gebiet, 9000},
        {&Zeitung(*p, 101), 46, &lwert, 40000},
        {&Zeitung(*p, 200), 46, &lwert, 0}, // no atom in common
        // Flensburg's share of the market atoms in Schleswig-Holstein: 20000 of 29000.
        {&Zeitung(*p, 101), 2, &markt, 20000.0 * 100 / 29000},
        {&Zeitung(*p, 101), 0, &name, QString("Flensburger Tageblatt Flensburg")},
        // No value comes out: 0 raw, an empty text for a text column.
        {none, 0, &name, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zb ? c.zb->Code() : 0) + " in " + std::to_string(c.area) + ", " +
                     c.f->Name.toStdString());
        const TGBasis* gb = c.area ? &Area(*p, c.area) : nullptr;
        const QVariant v = p->GetZGValue(c.zb, gb, *c.f, vfRaw);
        // Text is compared as text; numbers need a tolerance because of quotients such as 20000 x
        // 100 / 29000 = 68.97.
        if (c.value.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), c.value.toString());
        else
            EXPECT_NEAR(v.toDouble(), c.value.toDouble(), 1e-9);
    }
    // The thousands separator depends on the current format, so the German one is set for the rest
    // of the test: 180000 reads "180.000".
    const TFormatScope de(FormatDE);
    EXPECT_EQ(p->GetZGValue(&Zeitung(*p, 200), &Area(*p, 1), gebiet, vfCooked3).toString(), "180.000");
    EXPECT_EQ(p->GetZGValue(none, nullptr, name, vfCooked3).toString(), "");
}

TEST_F(Plan, BookedCirculationOfABooking) {
    auto p = NewPlan();
    p->GView().SetBelegung(Area(*p, 47), true);
    BookByHand(*p, {102, 101});
    // The circulation counts within the booked area 47 only: Husum has 9000 there and Flensburg,
    // though booked, has none.
    EXPECT_EQ(p->GetGebAuflage(*p->ZView().GetBuchung(0)), 9000);
    EXPECT_EQ(p->GetGebAuflage(*p->ZView().GetBuchung(1)), 0);
}

// The copied column is keyed by text, a location by its ID and an area by its code. A location's
// value is the sum over its areas, here 90000 + 23000 = 113000, and the number of values is one
// per area plus the one location.
TEST_F(Plan, CopyingAnAreaColumnTakesLocationsAndAreas) {
    auto p = NewPlan();
    TOBasis& ort = *p->OView().AddBasis();
    ort.SetBasen({&Area(*p, 500), &Area(*p, 501)}, true, true);
    const TField& einw = *p->GView().Fields.GetField(gvEinw);
    TDataField kopie;
    p->CopyField(fiGView, einw, kopie);
    EXPECT_EQ(kopie.GetValue(QString::number(ort.ID)).toDouble(), 90000 + 23000);
    EXPECT_EQ(kopie.GetValue("47").toDouble(), 41000);
    EXPECT_EQ(kopie.Values().size(), p->GView().Basen.size() + 1);
}

} // namespace

// ---- the distribution area of a title ----------------------------------------------------------

namespace {

// Distribution records and circulation made up for each case on top of the sample.
struct TVCase {
    const char* name;
    qint32 code;
    // Left empty where the plain sample is enough; calling an empty std::function would throw, so
    // the test checks it first.
    std::function<void(TRefDataBuilder&)> data;
    std::vector<int> result;
};

// The case by its name in test output, not its bytes.
void PrintTo(const TVCase& c, std::ostream* os) { *os << c.name; }

class VGebiet : public testing::TestWithParam<TVCase> {};

TEST_P(VGebiet, Cases) {
    const TVCase& c = GetParam();
    // The data is changed before the scope puts it in force. Scope, survey and plan are then
    // locals in this order, so they go in reverse and the plan has its data to the end.
    TRefDataBuilder b = TRefDataBuilder::Sample();
    if (c.data)
        c.data(b);
    const TRefDataScope ref(b);
    const auto survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
    TPlan p(*survey, "Ausgabe 17.12.2026");
    p.SetNew(false);
    EXPECT_EQ(Codes(p.GetVGebiet(*p.ZView().GetBasis(c.code))), c.result);
}

// The districts stand for their municipalities when all are in the list.
INSTANTIATE_TEST_SUITE_P(
    Plan, VGebiet,
    testing::Values(TVCase{"OwnRecords", 101, {}, {46}},
                    // An edition with circulation of its own and no records aborts the search.
                    TVCase{"NoRecordsOwnCirculation", 102, {}, {}},
                    // The title stands for its editions; one of them aborts.
                    TVCase{"TitleWithAnAbortingEdition", 100, {}, {}},
                    TVCase{"TitleOverItsEditions",
                           100,
                           [](TRefDataBuilder& b) {
                               // With records for both 501 and 502 the edition no longer aborts,
                               // and the two municipalities merge into their district 47. Together
                               // with 46 from edition 101 the title gives {46, 47}.
                               b.AddZ(zkVGebiet, 102).U16(0, 501);
                               b.AddZ(zkVGebiet, 102).U16(0, 502);
                           },
                           {46, 47}},
                    TVCase{
                        "PartOfADistrict", 102, [](TRefDataBuilder& b) { b.AddZ(zkVGebiet, 102).U16(0, 502); }, {502}},
                    // A second circulation pair below 5 % of the first: its parts stand for it.
                    TVCase{"SmallOwnCirculation",
                           400,
                           [](TRefDataBuilder& b) {
                               // 49 against 1000 is 4.9 per cent, just under the limit, so the
                               // newspaper's own circulation does not abort the search and the
                               // link to 101 leads to 46.
                               b.Traeger(400, "Klein").I32(87, 2000).I32(91, 1000).I32(95, 100).I32(99, 49);
                               b.ZLink(400, 101);
                           },
                           {46}},
                    TVCase{"OwnCirculationAtFivePerCent",
                           400,
                           [](TRefDataBuilder& b) {
                               // One copy more than in the case before: 50 of 1000 and 100 of 2000
                               // are both exactly 5 per cent, which no longer counts as small, so
                               // the search aborts with an empty list.
                               b.Traeger(400, "Klein").I32(87, 2000).I32(91, 1000).I32(95, 100).I32(99, 50);
                               b.ZLink(400, 101);
                           },
                           {}},
                    // Cycles in the data end the walk: 400 > 401 > 400, and 401 > 101.
                    TVCase{"Cycle",
                           400,
                           [](TRefDataBuilder& b) {
                               // Neither newspaper has circulation or records of its own, so the
                               // walk has to follow the links. Coming back to 400 must end that
                               // branch without aborting the search, since 46 is found through the
                               // other link of 401.
                               b.Traeger(400, "Titel");
                               b.Traeger(401, "Ausgabe");
                               b.ZLink(400, 401);
                               b.ZLink(401, 400);
                               b.ZLink(401, 101);
                           },
                           {46}}),
    [](const testing::TestParamInfo<TVCase>& i) { return std::string(i.param.name); });

} // namespace
