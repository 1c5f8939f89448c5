// tests/core/MADataTest.cpp
#include "SurveyFixture.h"
#include "TestSupport.h"
#include "files/unBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Where the sections of a survey file begin, found by walking its counts.
struct TLayout {
    // The interviews begin at byte 28, behind a header of fixed size. The other offsets have no
    // value until the constructor sets them, and they must be set in file order because each is
    // computed from the one before it.
    qsizetype Interviews = 28, Items, Names, PBereiche, Einkaufsorte, Lists, NKV, States, GOber;

    // Repeats the arithmetic of the format apart from the reader under test and checks nothing
    // itself, so it must be given a whole, undamaged file. For SmallSurvey, with 3 interviews and
    // 3 items, Items is 28 + 15 * 3 = 73 and Names is 73 + 4 + 3 * (12 + 8) = 137.
    explicit TLayout(const QByteArray& b) {
        const TByteView v(b);
        const qint32 n = v.I32(12);
        Items = Interviews + 15 * qsizetype(n);
        // An item is a 12-byte record followed by its set of interviews in 64-bit words. The 4
        // skips the item count itself, as it does for the counts of the later sections.
        Names = Items + 4 + v.I32(Items) * (12 + 8 * (qsizetype(n) / 64 + 1));
        // The count of this text section is in UTF-16 units, not bytes or lines, hence the factor
        // 2. The product areas are stored in the same way.
        PBereiche = Names + 4 + 2 * qsizetype(v.I32(Names));
        Einkaufsorte = PBereiche + 4 + 2 * qsizetype(v.I32(PBereiche));
        Lists = Einkaufsorte + 4 + 3 * qsizetype(v.I32(Einkaufsorte));
        NKV = Lists + 4 + 8 * qsizetype(v.I32(Lists));
        States = NKV + 4 + 7 * qsizetype(v.I32(NKV));
        // States take one byte per code. The parent table behind them has no count of its own: it
        // holds 20 bytes, ten 16-bit parents, for each area from 1 on, so area k begins at GOber +
        // (k - 1) * 20.
        GOber = States + 4 + qsizetype(v.I32(States));
    }
};

// Three persons in areas 4, 5 and 4 with reading records, shopping places, a list and an answer.
TSurveyFixture SmallSurvey() {
    // Other tests rely on the exact numbers here: 3 reading records, 3 shopping places and 6
    // different texts. Person b reads nothing and person c shops nowhere, so empty ranges occur as
    // well. Whoever adds a record must adjust the expected messages in DamagedFilesAreRefused.
    TSurveyFixture f;
    const qint32 a = f.Person(4, 1.5, 34, 1800, 3200);
    const qint32 b = f.Person(5, 0.5, 71, 1200, 1900);
    const qint32 c = f.Person(4, 1.0, 19, 300, 4100);
    f.Reads(a, 7, 60);
    f.Reads(a, 8, 20, 26, 20);
    f.Reads(c, 8, 45);
    f.Shops(a, 1, 4);
    f.Shops(a, 3, 3);
    f.Shops(b, 1, 3);
    // Topic and characteristic are the same in both answers and are stored once. With "Gesamt",
    // the two values and the list's name that makes 6 lines of text.
    f.Answer(300, 1, {a, c}, "Person", "Geschlecht", QString::fromUtf8("männlich"));
    f.Answer(300, 2, {b}, "Person", "Geschlecht", "weiblich");
    f.Parents(4, {3, 2, 1});
    f.Parents(5, {3, 2, 1});
    f.Parents(3, {2, 1});
    f.Parents(9, {2, 1}); // nobody lives or shops there
    f.State(7, msRaw);
    f.State(8, msRaw);
    f.List(0, 39901, "Regionale Abonnementzeitungen");
    f.PBereich(1, "Lebensmittel");
    f.PBereich(3, "Bekleidung");
    return f;
}

// Replaces the text section of a finished file and keeps every other byte. Items and lists refer
// to texts by line number, not by byte offset, so the new text may be longer or shorter, but it
// needs as many lines as the records refer to.
QByteArray WithNames(const QByteArray& b, const QString& text) {
    const TLayout l(b);
    QByteArray names;
    AppendI32(names, qint32(text.size()));
    for (const QChar c : text)
        AppendU16(names, c.unicode());
    return b.left(l.Names) + names + b.mid(l.PBereiche);
}

} // namespace

// Fills a survey through the building calls, saves it to disk and compares what a fresh load
// returns. Interviews, reading records and shopping places are added in ascending interview order,
// which the building calls insist on.
TEST(MAData, ABuiltSurveyReadsBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath("orvm.dat");
    auto d = TMAData::Create(file, 2023, 2, 3, 1, 70.6);
    EXPECT_TRUE(d->IsNew());
    TMAItem* total = d->AddMAItem("Gesamt", "Gesamt", "Gesamt", 1, 1, 1);
    TMAItem* age = d->AddMAItem("Person", "Alter", "14-29 Jahre", 2, 210, 1);
    for (const qint32 i : {0, 1, 2})
        SetXBool(total->Bools, i);
    SetXBool(age->Bools, 2);
    // Weights are whole thousandths: 1500 here counts as 1.5 persons.
    d->SetInterview(0, 4, 1500, 34, 1800, 3200);
    d->SetInterview(1, 5, 500, 71, 1200, 1900);
    d->SetInterview(2, 4, 1000, 19, 300, 4100);
    d->AddNKVValue(0, {7, 60, 60, 24});
    d->AddNKVValue(0, {8, 20, 26, 20});
    d->AddNKVValue(2, {8, 45, 45, 25}); // interview 1 reads nothing
    d->AddEinkaufsort(1, {1, 3});
    // Interview 0 has no shopping place and interview 2 gets two, the higher product area first.
    // The checks below expect that order back, so places are not sorted.
    d->AddEinkaufsort(2, {3, 9});
    d->AddEinkaufsort(2, {1, 4});
    d->SetGOber(4, std::vector<quint16>{3, 2, 1});
    d->SetGOber(5, std::vector<quint16>{3, 2, 1});
    d->SetGOber(3, std::vector<quint16>{2, 1});
    d->SetGOber(9, std::vector<quint16>{2, 1});
    // Area 12 is the counterpart to area 9, which interview 2 refers to only as a shopping place.
    // The parents of 9 must survive saving, those of 12 must not.
    d->SetGOber(12, std::vector<quint16>{2, 1}); // no interview refers to it
    d->AddMMAList(1, 39902, "Kaufzeitungen");
    d->AddPBereich(3, "Bekleidung");
    d->SetState(7, msRaw);
    d->SetState(8, msCalc1);
    d->Save();

    const auto s = TMAData::Open(file);
    EXPECT_FALSE(s->IsNew());
    EXPECT_EQ(s->FName(), file);
    EXPECT_EQ(s->Jahr(), 2023);
    EXPECT_EQ(s->Version(), 2);
    EXPECT_EQ(s->GesNum(), 3);
    EXPECT_EQ(s->GesMio(), 70.6);
    EXPECT_EQ(s->GesKonst(), 1);
    EXPECT_DOUBLE_EQ(s->GesTsd(), 70.6 / 3 * 1000);
    // The version number becomes a letter in this identifier: 2 gives B. The identifier for stored
    // criteria, checked next, carries only the year.
    EXPECT_EQ(s->GetID(), "MA TZD 2023 B");
    EXPECT_EQ(s->GetItemID(), "MAZ2023");

    const TInterview& b = s->Interviews()[1];
    EXPECT_EQ(b.Gebiet, 5);
    EXPECT_EQ(b.Gewicht, 500);
    EXPECT_EQ(b.Alter, 71);
    EXPECT_EQ(b.Eink, 1200);
    EXPECT_EQ(b.HHEink, 1900);
    EXPECT_EQ(b.NKVCnt, 0);
    EXPECT_EQ(b.NKVPos, 2); // where its records would begin

    ASSERT_EQ(s->NKVOf(0).size(), 2u);
    EXPECT_EQ(s->NKVOf(0)[1].Traeger, 8);
    EXPECT_EQ(s->NKVOf(0)[1].NValue, 20);
    EXPECT_EQ(s->NKVOf(0)[1].KValue, 26);
    EXPECT_EQ(s->NKVOf(0)[1].VValue, 20);
    ASSERT_EQ(s->NKVOf(2).size(), 1u);
    EXPECT_EQ(s->NKVOf(2)[0].NValue, 45);
    EXPECT_TRUE(s->EinkaufsorteOf(0).empty());
    ASSERT_EQ(s->EinkaufsorteOf(2).size(), 2u);
    EXPECT_EQ(s->EinkaufsorteOf(2)[0].Bereich, 3);
    EXPECT_EQ(s->EinkaufsorteOf(2)[0].Gebiet, 9);
    EXPECT_EQ(s->EinkaufsorteOf(1)[0].Gebiet, 3);

    ASSERT_EQ(s->ItemCount(), 2);
    const TMAItem* a = s->GetItem(210, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s->GetName(a->Rec.WName), "14-29 Jahre");
    EXPECT_EQ(s->GetName(a->Rec.TName), "Person");
    EXPECT_EQ(a->Rec.Merkmal, 2);
    EXPECT_EQ(CountXBools(a->Bools), 1);
    EXPECT_TRUE(GetXBool(a->Bools, 2));
    EXPECT_EQ(s->GetTotalItem(), s->Item(0));
    // The basis is the sum of the weights, not a count of heads: (1500 + 500 + 1000) / 1000 = 3.0.
    // That it equals the number of interviews is due to the weights chosen here.
    EXPECT_EQ(s->GetBasis(s->GetIBools(s->GetTotalItem())), 3.0);

    ASSERT_EQ(s->MALists().size(), 1u);
    EXPECT_EQ(s->MALists()[0].ID, 1);
    EXPECT_EQ(s->MALists()[0].Traeger, 39902);
    EXPECT_EQ(s->GetName(s->MALists()[0].Name), "Kaufzeitungen");
    EXPECT_EQ(s->GetState(39902), msRaw); // a list's code has data of its own
    EXPECT_EQ(s->GetState(8), msCalc1);
    // The position in the list is the number of the product area, so adding only area 3 leaves
    // empty names at 0 to 2.
    EXPECT_EQ(s->PBereiche(), (QStringList{"", "", "", "Bekleidung"}));

    // Parents are kept where interviews live or shop, and written as zeros elsewhere.
    for (const qint32 k : {4, 5, 3, 9})
        EXPECT_EQ(s->GOber(k), d->GOber(k)) << k;
    EXPECT_EQ(s->GOber(12), (std::array<quint16, MAOberCount>{}));

    // The file written again from what was read is the same.
    EXPECT_EQ(s->ToBytes(), d->ToBytes());
}

// The number of words is GesNum / 64 + 1 and not the rounded-up quotient: 64 interviews would fit
// into one word but take two, and a survey without interviews still stores one word per item. The
// sizes of 63, 64 and 65 sit around that step.
TEST(MAData, ItemSetsTakeGesNumDiv64PlusOneWords) {
    for (const auto& [n, words] : {std::pair{0, 1}, {63, 1}, {64, 2}, {65, 2}, {128, 3}}) {
        SCOPED_TRACE(n);
        auto d = TMAData::Create("x.dat", 2025, 1, n, 1, 1);
        TMAItem* item = d->AddMAItem("T", "M", "W", 1, 1, 1);
        // Inverting the empty set switches every interview on, so the count after reading shows
        // whether a bit was lost or gained at a word boundary.
        NotXBools(item->Bools, item->Bools);
        const QByteArray b = d->ToBytes();
        const TLayout l(b);
        // The file holds a single item, so the distance between the two sections, less the 4-byte
        // count, is the size of one item.
        EXPECT_EQ(l.Names - l.Items - 4, 12 + 8 * words);
        const auto s = TMAData::FromBytes(b);
        EXPECT_EQ(s->Item(0)->Bools.WordCount(), words);
        EXPECT_EQ(CountXBools(s->Item(0)->Bools), n);
    }
}

// A stray bit behind the last interview would be counted by CountXBools and would make equal sets
// compare unequal. Loading has to remove such bits whatever the file holds.
TEST(MAData, SpareBitsOfAFileSetAreCleared) {
    const QByteArray good = SmallSurvey().Bytes();
    QByteArray b = good;
    const TLayout l(b);
    // Item 0 ("Gesamt") holds interviews 0..2; bits 3..63 of its word are spare.
    PutU32(b, l.Items + 4 + 12, 0xFFFFFFFF);
    // The 64-bit word is written in two halves; this is the upper one, with bits 32 to 63.
    PutU32(b, l.Items + 4 + 16, 0xFFFFFFFF);
    const auto s = TMAData::FromBytes(b);
    EXPECT_EQ(CountXBools(s->Item(0)->Bools), 3);
    EXPECT_EQ(s->Item(0)->Bools, TMAData::FromBytes(good)->Item(0)->Bools);
}

// Covers how the text section is split into lines. A line's number is the key by which items and
// lists find their text, so a wrongly split or dropped empty line would shift all names behind it.
TEST(MAData, TextsAreLinesEndedByLineBreaks) {
    const QByteArray b = SmallSurvey().Bytes();
    const auto s = TMAData::FromBytes(b);
    // Gesamt, Person, Geschlecht, männlich, weiblich, the list's name; no empty line after the
    // last break.
    EXPECT_EQ(s->Names().size(), 6);
    EXPECT_EQ(s->Names().first(), "Gesamt");
    EXPECT_EQ(s->Names().last(), "Regionale Abonnementzeitungen");
    EXPECT_EQ(s->GetName(s->GetItem(300, 1)->Rec.WName), QString::fromUtf8("männlich"));
    // Line numbers run from 0 to 5 here. One past the end or a negative one yields an empty string
    // and no error.
    EXPECT_EQ(s->GetName(6), QString());
    EXPECT_EQ(s->GetName(-1), QString());

    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n", {"A", "B", "C", "D", "E", "F"}},
        {"A\r\nB\r\nC\r\nD\r\nE\r\nF", {"A", "B", "C", "D", "E", "F"}},
        {"A\nB\rC\r\n\r\nE\r\n\r\n", {"A", "B", "C", "", "E", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TMAData::FromBytes(WithNames(b, c.text))->Names(), c.lines);
    }
    // The list's name is line 5: a text of fewer lines does not hold it.
    EXPECT_FALSE(ErrorOf([&] { TMAData::FromBytes(WithNames(b, "A\r\nB\r\nC\r\nD\r\nE\r\n")); }).isEmpty());

    EXPECT_EQ(s->PBereiche(), (QStringList{"", "Lebensmittel", "", "Bekleidung"}));
    // No product areas: the shopping-place count follows the product-area count at once.
    const auto none = TSurveyFixture().Build();
    EXPECT_TRUE(none->PBereiche().isEmpty());
}

// A file may hold fewer or more states than there are codes. Missing ones read as msNo, surplus
// ones are passed over, and in both cases the parent table behind them must still be found through
// the stored count.
TEST(MAData, StatesOfCodesTheFileDoesNotMention) {
    QByteArray b = SmallSurvey().Bytes();
    const TLayout l(b);
    // Only 8 states: codes 0..7.
    const QByteArray shortStates =
        b.left(l.States) + QByteArray::fromHex("08000000") + b.mid(l.States + 4, 8) + b.mid(l.GOber);
    const auto s = TMAData::FromBytes(shortStates);
    EXPECT_EQ(s->GetState(7), msRaw);
    EXPECT_EQ(s->GetState(8), msNo);
    // The list with code 39901 is still in this file, yet its state is gone: loading takes the
    // state from the table and does not derive it from the list.
    EXPECT_EQ(s->GetState(39901), msNo);
    EXPECT_EQ(s->GetStateStr(7), "original");
    EXPECT_EQ(s->GetStateStr(8), "nein");
    // Codes outside the table, negative ones included, are answered like codes without data.
    EXPECT_EQ(s->GetStateStr(-1), "nein");
    EXPECT_EQ(s->GetStateStr(40000), "nein");

    // States beyond the last code are skipped.
    const QByteArray longStates = b.left(l.States) + QByteArray::fromHex("429C0000") + b.mid(l.States + 4, 40000) +
                                  QByteArray(2, '\x03') + b.mid(l.GOber);
    // The count 429C0000 is little-endian for 40002, two states more than the codes have. Their
    // value 3 must not spill over into the parent table.
    EXPECT_EQ(TMAData::FromBytes(longStates)->GetState(8), msRaw);

    auto d = TMAData::Create("x.dat", 2025, 1, 0, 1, 1);
    d->SetState(5, msCalc1);
    d->SetState(6, msCalc2);
    // Both calculated states share one text, so the text cannot tell msCalc1 from msCalc2.
    EXPECT_EQ(d->GetStateStr(5), "berechnet");
    EXPECT_EQ(d->GetStateStr(6), "berechnet");
}

TEST(MAData, IdentifiersAndQuestionNumbersOfStoredCriteria) {
    TSurveyFixture f;
    f.Jahr = 2023;
    f.Version = 1;
    const auto s = f.Build();
    EXPECT_EQ(s->GetID(), "MA TZD 2023 A");
    struct Case {
        const char* id;
        qint32 konst, answer;
    };
    // Each row asks whether a question number stored under another survey's identifier still holds
    // in this one; 0 means it does not. For MAZ2010 the numbers 200 and 472 pass while 199 and 500
    // fail. MAZ2009 and an empty identifier fail even with 300, which MAZ2010 accepts.
    for (const Case& c :
         {Case{"MAZ2023", 500, 500}, Case{"MAZ2010", 300, 300}, Case{"MAZ2010", 200, 200}, Case{"MAZ2010", 472, 472},
          Case{"MAZ2010", 199, 0}, Case{"MAZ2010", 500, 0}, Case{"MAZ2009", 300, 0}, Case{"MAZ2015", 500, 500},
          Case{"MAZ2011", 7, 7}, Case{"", 300, 0}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(s->ValidKonst(c.id, c.konst), c.answer);
    }
    f.Version = 0; // no letter for that
    EXPECT_EQ(f.Build()->GetID(), "MA TZD 2023 ?");
}

// Looks up items by question and answer number, and checks the display name, which gets a count of
// entries only while another question uses the same name in the same topic.
TEST(MAData, Items) {
    TSurveyFixture f;
    for (int i = 0; i < 4; ++i)
        f.Person(1);
    // Two questions of one topic ask "Kauf geplant" under different characteristics.
    f.Answer(400, 1, {0, 1}, "Auto", "Kauf geplant", "ja", 40);
    f.Answer(400, 2, {2}, "Auto", "Kauf geplant", "nein", 40);
    f.Answer(401, 1, {3}, "Auto", "Kauf geplant", "Neuwagen", 41);
    f.Answer(500, 1, {0}, "Reisen", "Urlaub", "ja", 50);
    const auto s = f.Build();

    ASSERT_NE(s->GetItem(400, 2), nullptr);
    EXPECT_EQ(s->GetItem(400, 3), nullptr);
    EXPECT_EQ(s->GetTotalItem()->Rec.Konst, 1);
    EXPECT_EQ(s->GetIBools(s->GetItem(400, 1)), IBools(*s, {0, 1}));
    // A null item gives an empty set that still has one bit per interview, so callers can combine
    // it with other sets without a check of their own.
    const TXBools& none = s->GetIBools(nullptr);
    EXPECT_EQ(none.Bits(), 4);
    EXPECT_TRUE(EmptyXBools(none));

    // The number counts the answers of this question alone: 400 has two, 401 has one. "Urlaub"
    // belongs to one question and stays bare.
    EXPECT_EQ(s->GetFNameExt(s->GetItem(400, 1)), QString::fromUtf8("Kauf geplant (2 Einträge)"));
    EXPECT_EQ(s->GetFNameExt(s->GetItem(401, 1)), QString::fromUtf8("Kauf geplant (1 Einträge)"));
    EXPECT_EQ(s->GetFNameExt(s->GetItem(500, 1)), "Urlaub");
    EXPECT_EQ(s->GetFNameExt(nullptr), QString());

    s->DeleteItem(401, 1);
    s->DeleteItem(401, 1); // gone already
    EXPECT_EQ(s->GetItem(401, 1), nullptr);
    // Five items less one, the total item included. Deleting the same item twice must not take a
    // second one away.
    EXPECT_EQ(s->ItemCount(), 4);
    // With 401 gone the name is unambiguous again and the suffix disappears, so it has to follow
    // the current items.
    EXPECT_EQ(s->GetFNameExt(s->GetItem(400, 1)), "Kauf geplant");
}

// Area sets turn into interview sets in three ways: by residence (WO), by place of shopping (EO),
// and by residence combined with shopping for a product area anywhere (KWO). The mask of the
// latter two has one bit per product area, so 1 << 2 selects area 2.
TEST(MAData, AreaSets) {
    // Nation 1, state 2, districts 3 and 6, municipalities 4, 5 (in 3) and 7 (in 6).
    TSurveyFixture f;
    // The weights are powers of two, so each sum tells exactly which persons are in it: 11 can
    // only be a, b and d.
    const qint32 a = f.Person(4, 1.0), b = f.Person(5, 2.0), c = f.Person(7, 4.0), d = f.Person(4, 8.0);
    f.Parents(4, {3, 2, 1});
    f.Parents(5, {3, 2, 1});
    f.Parents(7, {6, 2, 1});
    f.Shops(a, 1, 5);
    f.Shops(a, 2, 7);
    f.Shops(b, 2, 4);
    f.Shops(c, 1, 7);
    const auto s = f.Build();

    TXBools gb = TMAData::NewGBools();
    EXPECT_EQ(gb.Bits(), MAGebietMax + 1);
    SetXBool(gb, 3);
    // Adds every area that names a marked one among its parents. Municipality 7 stays out because
    // it belongs to district 6.
    s->CompleteGBools(gb);
    std::vector<int> areas;
    for (int k = 0; k <= MAGebietMax; ++k)
        if (GetXBool(gb, k))
            areas.push_back(k);
    EXPECT_EQ(areas, (std::vector<int>{3, 4, 5})); // below 3, not its own parents

    EXPECT_EQ(s->GetIBoolsWO(gb), IBools(*s, {a, b, d}));
    // Person c also buys in product area 1, but in 7, outside the set. Where the buyer lives plays
    // no part here.
    EXPECT_EQ(s->GetIBoolsEO(gb, 1 << 1), IBools(*s, {a}));
    // Person a buys in product area 2 as well, but in 7, so only b's purchase in 4 counts.
    EXPECT_EQ(s->GetIBoolsEO(gb, 1 << 2), IBools(*s, {b}));
    EXPECT_EQ(s->GetIBoolsEO(gb, 0xFFFF), IBools(*s, {a, b}));
    // Here a counts although the purchase was made in 7, because a lives in 4. Person d lives
    // there too but has no shopping place and is left out.
    EXPECT_EQ(s->GetIBoolsKWO(gb, 1 << 2), IBools(*s, {a, b})); // live in 3, buy anywhere
    EXPECT_EQ(s->GetIBoolsKWO(gb, 1 << 1), IBools(*s, {a}));
    // An empty mask selects no product area and therefore nobody, not everybody.
    EXPECT_EQ(s->GetIBoolsKWO(gb, 0), IBools(*s, {}));

    const TGGesamt wo = s->GetWOGesamt();
    ASSERT_EQ(wo.size(), std::size_t(MAGebietMax + 1));
    // Each weight is added to the area of residence and to all of its parents: 4 gets 1 + 8,
    // district 3 adds b's 2 to reach 11, and state and nation hold all 15.
    EXPECT_EQ(wo[4], 9.0);
    EXPECT_EQ(wo[5], 2.0);
    EXPECT_EQ(wo[3], 11.0);
    EXPECT_EQ(wo[6], 4.0);
    EXPECT_EQ(wo[2], 15.0);
    EXPECT_EQ(wo[1], 15.0);
    EXPECT_EQ(wo[8], 0.0);
    EXPECT_EQ(s->GetBasis(IBools(*s, {b, c})), 6.0);
    EXPECT_EQ(s->GetInterviewCnt(IBools(*s, {b, c})), 2);
    EXPECT_EQ(s->GetInterviewCnt(AllInterviews(*s)), 4);
}

// Parent lists may be complete or name only direct parents, may repeat a code, contain zeros or
// form a circle. Ancestors must still end and give each code once.
TEST(MAData, AncestorsAreEachCodeOnceWhateverTheLists) {
    auto d = TMAData::Create("x.dat", 2025, 1, 0, 1, 1);
    d->SetGOber(10, std::vector<quint16>{3, 3, 0, 2}); // a parent twice
    d->SetGOber(3, std::vector<quint16>{1});           // a list of direct parents
    d->SetGOber(2, std::vector<quint16>{5});
    d->SetGOber(5, std::vector<quint16>{2}); // a cycle
    const auto codes = [&](qint32 k) {
        const auto a = d->Ancestors(k);
        return std::vector<quint16>(a.begin(), a.end());
    };
    // The area's own list comes first, without the second 3 and the 0, giving 3 and 2. Then follow
    // the parents of 3, which add 1, and those of 2, which add 5. The parent of 5 is 2, already
    // present, so the walk ends.
    EXPECT_EQ(codes(10), (std::vector<quint16>{3, 2, 1, 5}));
    // The circle 2, 5, 2 leads back to the start, which is not its own ancestor.
    EXPECT_EQ(codes(2), (std::vector<quint16>{5}));
    EXPECT_TRUE(codes(1).empty());
    EXPECT_TRUE(codes(0).empty());
    EXPECT_TRUE(codes(MAGebietMax + 1).empty());
}

// Checks the limits on what may be put into a survey. They mirror those of the file format, so
// that a survey that was built can also be read again.
TEST(MAData, BuildingChecksWhatItIsGiven) {
    auto d = TMAData::Create("x.dat", 2025, 1, 3, 1, 1);
    EXPECT_EQ(d->AddName("A"), 0);
    // Texts are stored as lines, so a break inside one would split it and shift the numbers behind
    // it. CR and LF each become a blank, and the result is looked up among the known texts before
    // a new one is added.
    EXPECT_EQ(d->AddName("B\r\nC"), 1);
    EXPECT_EQ(d->AddName("A"), 0);
    EXPECT_EQ(d->AddName("B  C"), 1);
    EXPECT_EQ(d->Names(), (QStringList{"A", "B  C"}));

    // Most entries lie just past a limit: interview 3 of 3, 101 percent, product area 16, an
    // eleventh parent. Area 0 is no area, and an area cannot be its own parent.
    const std::vector<std::function<void()>> refused = {
        [&] { d->SetInterview(3, 1, 1000, 30, 0, 0); },
        [&] { d->SetInterview(0, MAGebietMax + 1, 1000, 30, 0, 0); },
        [&] {
            d->AddNKVValue(0, {MATraegerCount, 10, 10, 9});
        },
        [&] {
            d->AddNKVValue(0, {7, 101, 10, 9});
        },
        [&] {
            d->AddEinkaufsort(0, {16, 4});
        },
        [&] {
            d->AddEinkaufsort(0, {1, MAGebietMax + 1});
        },
        [&] { d->SetGOber(0, std::vector<quint16>{1}); },
        [&] { d->SetGOber(4, std::vector<quint16>{4}); },
        [&] { d->SetGOber(4, std::vector<quint16>(11, 1)); },
        [&] { d->SetState(MATraegerCount, msRaw); },
        [&] { d->AddMMAList(8, 39901, "x"); },
        [&] { d->AddPBereich(16, "x"); },
        [&] { TMAData::Create("x.dat", 2025, 1, -1, 1, 1); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_FALSE(ErrorOf(refused[i]).isEmpty()) << i;

    // Records are added interview by interview.
    d->AddNKVValue(1, {7, 10, 10, 9});
    // An interview holds only the start and the number of its reading records, so they must lie
    // side by side. Adding to interview 0 after interview 1 has begun would break that.
    EXPECT_FALSE(ErrorOf([&] { d->AddNKVValue(0, {7, 10, 10, 9}); }).isEmpty());
    d->AddEinkaufsort(2, {1, 4});
    EXPECT_FALSE(ErrorOf([&] { d->AddEinkaufsort(1, {1, 4}); }).isEmpty());
    // A byte counts them in the file.
    for (int k = 0; k < 254; ++k)
        d->AddNKVValue(1, {quint16(k), 10, 10, 9});
    // One record from before the loop and 254 from it make 255, the most a byte can hold. The next
    // one must be refused, not wrap to 0.
    EXPECT_EQ(d->Interviews()[1].NKVCnt, 255);
    EXPECT_FALSE(ErrorOf([&] { d->AddNKVValue(1, {7, 10, 10, 9}); }).isEmpty());

    // A loaded survey is not extended record by record.
    const auto s = TMAData::FromBytes(d->ToBytes());
    // Interview 2 comes after 1 and has no records, so neither order nor count stands in the way:
    // the refusal comes from the survey having been loaded.
    EXPECT_FALSE(ErrorOf([&] { s->AddNKVValue(2, {7, 10, 10, 9}); }).isEmpty());
}

TEST(MAData, ASaveThatFailsSaysSo) {
    QTemporaryDir dir;
    // An ordinary file takes the name that the path below uses as a folder, so creating anything
    // beneath it must fail.
    QFile blocker(dir.filePath("kein-ordner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = dir.filePath("kein-ordner/orvm.dat");
    // Creating a survey does not fail on an impossible path; the error is due only when it is
    // saved.
    auto d = TMAData::Create(file, 2025, 1, 1, 1, 1);
    EXPECT_EQ(ErrorOf([&] { d->Save(); }),
              QStringLiteral("\"%1\" kann nicht erzeugt werden: Ein Teil des Pfades ist kein Verzeichnis.").arg(file));
    EXPECT_EQ(ErrorOf([&] { TMAData::Open(file); }), QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(file));
}

// Each field gets its largest allowed value, which shows fields read too narrow or with a sign:
// 65535 would turn into -1.
TEST(MAData, ValuesAtTheirLimitsAreRead) {
    TSurveyFixture f;
    const qint32 a = f.Person(MAGebietMax, 65.535, 255, 65535, 65535);
    f.Reads(a, MATraegerCount - 1, 100, 65535, 0);
    // 39936 is 0x9C00. Its low byte is 0, so a reader that loses or swaps the high byte cannot
    // return it by chance. 19968, or 0x4E00, does the same for areas.
    f.Reads(a, 39936, 0); // the high byte of the largest codes
    f.Shops(a, MAPBereichMax, MAGebietMax);
    f.Parents(MAGebietMax, {MAGebietMax - 1, 19968, 1});
    // One below the largest code, because that one goes to the list, which brings a state of its
    // own.
    f.State(MATraegerCount - 2, msCalc2);
    f.List(MAListIDMax, MATraegerCount - 1, "Liste");
    const auto s = f.Build();
    EXPECT_EQ(s->Interviews()[0].Gebiet, MAGebietMax);
    EXPECT_EQ(s->Interviews()[0].Gewicht, 65535);
    EXPECT_EQ(s->NKVOf(0)[0], (TNKVValue{MATraegerCount - 1, 100, 65535, 0}));
    EXPECT_EQ(s->NKVOf(0)[1].Traeger, 39936);
    EXPECT_EQ(s->EinkaufsorteOf(0)[0], (TEinkaufsort{MAPBereichMax, MAGebietMax}));
    EXPECT_EQ(s->GOber(MAGebietMax), (std::array<quint16, MAOberCount>{MAGebietMax - 1, 19968, 1}));
    EXPECT_EQ(s->GetState(MATraegerCount - 2), msCalc2);
    EXPECT_EQ(s->GetState(MATraegerCount - 1), msRaw); // the list's code
    EXPECT_EQ(s->MALists()[0].ID, MAListIDMax);
}

TEST(MAData, DamagedFilesAreRefused) {
    const QByteArray good = SmallSurvey().Bytes();
    ASSERT_NO_THROW(TMAData::FromBytes(good, "bad.dat"));
    // The offsets come from the undamaged file, and each case changes a fresh copy of it, so they
    // hold for all of them.
    const TLayout l(good);
    const QString format = QStringLiteral("Ungültiges Dateiformat: bad.dat");
    const auto damaged = [](const QString& detail) {
        return QStringLiteral("Die Datei \"bad.dat\" ist fehlerhaft: %1.").arg(detail);
    };
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
        QString error;
    };
    // Huge counts also catch sizes computed in 32 bits: 1 << 28 lists of 8 bytes are 2^31 bytes,
    // which no longer fits a signed 32-bit number. For "records beyond the last", interview 2
    // begins at record 2, and a count of 2 would reach record 3 where the file has only 0 to 2. A
    // wrong or missing format number gives the general format message; everything later names the
    // damaged part.
    const Case cases[] = {
        {"format 11", [](QByteArray& b) { PutI32(b, 0, 11); }, format},
        {"empty file", [](QByteArray& b) { b.clear(); }, format},
        {"three bytes", [](QByteArray& b) { b.truncate(3); }, format},
        {"header cut", [](QByteArray& b) { b.truncate(20); }, damaged("Kopf unvollständig")},
        {"negative interviews", [](QByteArray& b) { PutI32(b, 12, -1); }, damaged("Interviewzahl -1 ungültig")},
        {"interviews beyond the file", [](QByteArray& b) { PutI32(b, 12, 1 << 30); },
         damaged("Interviews unvollständig")},
        {"population not a number", [](QByteArray& b) { PutF64(b, 16, std::numeric_limits<double>::quiet_NaN()); },
         damaged("Grundgesamtheit ungültig")},
        {"residence", [&](QByteArray& b) { PutU16(b, l.Interviews + 15, 20001); },
         damaged("Interview 1 hat das ungültige Gebiet 20001")},
        {"negative items", [&](QByteArray& b) { PutI32(b, l.Items, -1); }, damaged("Merkmale unvollständig")},
        {"items beyond the file", [&](QByteArray& b) { PutI32(b, l.Items, 1 << 24); },
         damaged("Merkmale unvollständig")},
        {"item text", [&](QByteArray& b) { PutU16(b, l.Items + 4 + 2, 9); },
         damaged("Merkmal 0 verweist auf einen fehlenden Text")},
        {"names beyond the file", [&](QByteArray& b) { PutI32(b, l.Names, 0x7FFFFFFF); },
         damaged("Texte unvollständig")},
        {"negative product areas", [&](QByteArray& b) { PutI32(b, l.PBereiche, -5); },
         damaged("Produktbereiche unvollständig")},
        {"fewer shopping places than interviews have", [&](QByteArray& b) { PutI32(b, l.Einkaufsorte, 2); },
         damaged("Die Interviews haben 3 Einkaufsorte, die Datei 2")},
        {"product area 16", [&](QByteArray& b) { PutU8(b, l.Einkaufsorte + 4 + 3, 16); },
         damaged("Einkaufsort 1 ungültig")},
        {"shopping area", [&](QByteArray& b) { PutU16(b, l.Einkaufsorte + 4 + 1, 20001); },
         damaged("Einkaufsort 0 ungültig")},
        {"list number 8", [&](QByteArray& b) { PutU8(b, l.Lists + 4, 8); }, damaged("MA-Liste 0 ungültig")},
        {"list code", [&](QByteArray& b) { PutU16(b, l.Lists + 4 + 2, 40000); }, damaged("MA-Liste 0 ungültig")},
        {"list name", [&](QByteArray& b) { PutI32(b, l.Lists + 4 + 4, 9); }, damaged("MA-Liste 0 ungültig")},
        {"lists beyond the file", [&](QByteArray& b) { PutI32(b, l.Lists, 1 << 28); },
         damaged("MA-Listen unvollständig")},
        {"reading code", [&](QByteArray& b) { PutU16(b, l.NKV + 4 + 7, 40000); }, damaged("Lesedatensatz 1 ungültig")},
        {"reading 101 %", [&](QByteArray& b) { PutU8(b, l.NKV + 4 + 2, 101); }, damaged("Lesedatensatz 0 ungültig")},
        {"reading records beyond the file", [&](QByteArray& b) { PutI32(b, l.NKV, 1 << 28); },
         damaged("Lesedaten unvollständig")},
        {"negative record position", [&](QByteArray& b) { PutI32(b, l.Interviews + 11, -1); },
         damaged("Die Lesedaten von Interview 0 liegen außerhalb")},
        {"records beyond the last", [&](QByteArray& b) { PutU8(b, l.Interviews + 30 + 10, 2); },
         damaged("Die Lesedaten von Interview 2 liegen außerhalb")},
        {"state 4", [&](QByteArray& b) { PutU8(b, l.States + 4 + 7, 4); }, damaged("Status 4 von Träger 7 ungültig")},
        {"negative states", [&](QByteArray& b) { PutI32(b, l.States, -1); }, damaged("Status unvollständig")},
        {"parent code", [&](QByteArray& b) { PutU16(b, l.GOber + 3 * 20 + 2, 20001); },
         damaged("Gebiet 4 hat das ungültige Obergebiet 20001")},
        {"parent table cut", [](QByteArray& b) { b.chop(1); }, damaged("Obergebiete unvollständig")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = good;
        c.change(b);
        EXPECT_EQ(ErrorOf([&] { TMAData::FromBytes(b, "bad.dat"); }), c.error);
    }

    // A file cut anywhere is refused, never half read.
    std::vector<qsizetype> cuts;
    // Every length up to the first states is tried, which covers each count and record boundary
    // before them.
    for (qsizetype n = 0; n < l.States + 8; ++n)
        cuts.push_back(n);
    // The states and the parent table are long and uniform, so samples suffice. The odd step cuts
    // sometimes between 16-bit parents and sometimes inside one.
    for (qsizetype n = l.States + 8; n < good.size(); n += 997)
        cuts.push_back(n);
    // The exact ends are added by hand because the step may miss them. Cutting at GOber itself
    // leaves every counted section whole and only the parent table absent.
    for (const qsizetype n : {l.GOber - 1, l.GOber, l.GOber + 1, good.size() - 2, good.size() - 1})
        cuts.push_back(n);
    for (const qsizetype n : cuts)
        EXPECT_FALSE(ErrorOf([&] { TMAData::FromBytes(good.left(n), "bad.dat"); }).isEmpty()) << n;
    // What follows the parent table is not read.
    EXPECT_NO_THROW(TMAData::FromBytes(good + "xyz", "bad.dat"));
}
