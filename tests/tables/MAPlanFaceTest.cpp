// tests/tables/MAPlanFaceTest.cpp
// The MA plans table over a plan on the small demo set: counts, the plans they fill, results,
// copying plans onto the bookings, contact classes, texts, the sheet and block 4030.
#include "FaceTestSupport.h"
#include "fields/unBuchungFIDs.h"
#include "maplan/unMAPlanFace.h"
#include "maplan/unMAPlanFaceBlocks.h"
#include "office/unExcelSheet.h"
#include "plan/unPlanBlocks.h"
#include "views/unZView.h"

#include <gtest/gtest.h>

namespace {

// A plan with two booked newspapers that the survey knows, and the table over it.
struct TMAPlanTable : TDemoPlan {
    TMAPlanFace Face{Plan};
    std::vector<TZBasis*> Papers;

    explicit TMAPlanTable(int booked = 2) {
        // Booked by hand: the automatic booking would put its own choice in place of the bookings.
        Plan.ZView().SetBuchAuto(false);
        Face.SetNew();
        for (const auto& b : Plan.ZView().Basen)
            if (qint32(Papers.size()) < booked && b->Preis() > 0 && b->Children.empty() &&
                Plan.MAView().Data().GetState(b->Code()) != msNo)
                Papers.push_back(b.get());
        for (TZBasis* b : Papers)
            Plan.ZView().SetBelegung(*b, true, true);
        Refresh();
    }
    void Refresh() {
        Face.NewRows();
        Face.Unlock();
    }
    TMAPlanRow* Row(const TZBasis* b) { return Face.BasisToRow(b); }
    TField* Plan_(qint32 pid) { return Face.Fields.GetField(MAPlanFID0 + pid); }
    qint32 MACount(TMAPID pid, qint32 code) { return Plan.MAView().Plaene->GetCnt(pid, code); }
    qint32 Dates(const TZBasis* b) { return qint32(Row(b)->Buchung->Haupt->Termine.size()); }
};

} // namespace

TEST(MAPlanCounts, KeepOnlyCountsAboveZeroByRowAndPlan) {
    TCounts c;
    c.SetValue(1400, 3, 2);
    c.SetValue(1400, 0, 5);
    c.SetValue(1400, 10, 7);
    EXPECT_EQ(c.Text(), QStringLiteral("1400*0#5\r\n1400*10#7\r\n1400*3#2\r\n"));
    c.SetValue(1400, 3, 0);
    EXPECT_EQ(c.GetValue(1400, 3), 0);
    EXPECT_EQ(c.GetValue(99, 1), 0);
    c.DeleteColumn(0);
    EXPECT_EQ(c.GetValue(1400, 0), 0);
    EXPECT_EQ(c.GetValue(1400, 10), 7);
    EXPECT_EQ(c.Count(), 1);
    // Lines a damaged file may hold are passed over.
    const auto parsed =
        TCounts::Parse(QStringLiteral("7*2#4\r\nx*1#2\r\n5*13#1\r\n5*1#-3\r\n5*1#\r\n*1#2\r\n\r\n8*12#1"));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (std::pair{std::pair{7, 2}, 4}));
    EXPECT_EQ(parsed[1], (std::pair{std::pair{8, 12}, 1}));
}

TEST(MAPlanFace, AnEmptyPlanHasNoResults) {
    TMAPlanTable t(0);
    EXPECT_TRUE(t.Face.AllRows().empty());
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid)
        for (int ri = 0; ri < MAPlanResultCount; ++ri)
            EXPECT_EQ(t.Face.GetResult(pid, ri), 0) << pid << " " << ri;
    EXPECT_EQ(t.Face.GetResultStr(3, 2), QStringLiteral("-"));
}

TEST(MAPlanFace, TypedCountsFillTheirPlan) {
    TMAPlanTable t;
    TZBasis* a = t.Papers[0];
    TMAPlanRow* r = t.Row(a);
    ASSERT_TRUE(r);
    // Booked once: the current plan shows the booking's dates and cannot be typed into.
    EXPECT_EQ(r->GetValue(t.Plan_(0), vfRaw).toInt(), t.Dates(a));
    EXPECT_FALSE(r->CanEditing(t.Plan_(0)));
    struct Case {
        QVariant Typed;
        qint32 Kept;
    };
    for (const Case& c : {Case{3, 3}, Case{-2, 3}, Case{QStringLiteral("drei"), 3}, Case{0, 0}, Case{2.7, 2}}) {
        SCOPED_TRACE(c.Typed.toString().toStdString());
        r->SetValue(t.Plan_(4), c.Typed);
        EXPECT_EQ(r->GetValue(t.Plan_(4), vfRaw).toInt(), c.Kept);
        EXPECT_EQ(t.MACount(4, a->Code()), c.Kept);
    }
    // A typed count makes the newspaper an extra title, drawn in maroon.
    EXPECT_TRUE(t.Face.IsExtra(a));
    TFontRec font;
    t.Face.SetFont(r, t.Face.Fields.GetField(fbName), font);
    EXPECT_EQ(font.Color, clMaroon);
    const double gross = r->GetValue(t.Face.Fields.GetField(fbBrutto), vfRaw).toDouble();
    EXPECT_DOUBLE_EQ(t.Face.GetResult(4, 0), gross * 2);
    EXPECT_GT(t.Face.GetResult(4, 5), 0); // reach
    EXPECT_NEAR(t.Face.GetResult(4, 10), gross * 2 / t.Face.GetResult(4, 9), 1e-9);
    // Unbooked, the title stays as an extra row with its counts.
    t.Plan.ZView().SetBelegung(*a, false, true);
    t.Face.Unlock();
    ASSERT_TRUE(t.Row(a));
    EXPECT_EQ(t.Row(a)->GetValue(t.Plan_(4), vfRaw).toInt(), 2);
    EXPECT_EQ(t.Row(a)->GetValue(t.Plan_(0), vfRaw).toInt(), 0);
}

TEST(MAPlanFace, AGroupsCountCountsForEveryMember) {
    TMAPlanTable t(0);
    TDemoPlan& d = t;
    std::vector<TZBasis*> members;
    for (const auto& b : d.Plan.ZView().Basen)
        if (members.size() < 2 && b->Preis() > 0 && b->Children.empty())
            members.push_back(b.get());
    ASSERT_EQ(members.size(), 2u);
    TBuchung g;
    g.NLGruppe = 999;
    g.Name = QStringLiteral("Gruppe");
    g.FixedValues.SetValue(fbBrutto, 1000.0);
    g.SetID();
    for (TZBasis* m : members) {
        TTeilBuchung& p = g.AddTeil();
        p.Traeger = m->Code();
        p.SetID();
    }
    d.Plan.ZView().AddBuchung(g);
    t.Refresh();
    ASSERT_EQ(t.Face.Rows().size(), 1u);
    auto* parent = static_cast<TMAPlanRow*>(t.Face.Rows().front().get());
    ASSERT_EQ(parent->Children().size(), 2u);
    EXPECT_EQ(parent->Traeger, 0);

    parent->SetValue(t.Plan_(3), 2);
    for (TZBasis* m : members)
        EXPECT_EQ(t.MACount(3, m->Code()), 2);
    EXPECT_DOUBLE_EQ(t.Face.GetResult(3, 0), 2000);
    // A member's own count adds to its group's; counts stop at 16 bits.
    static_cast<TMAPlanRow*>(parent->Children()[0].get())->SetValue(t.Plan_(3), 1);
    EXPECT_EQ(t.MACount(3, members[0]->Code()), 3);
    parent->SetValue(t.Plan_(3), 65535);
    EXPECT_EQ(t.MACount(3, members[0]->Code()), 65535);
    EXPECT_EQ(t.MACount(3, members[1]->Code()), 65535);

    // An example on a member goes on its group, the member keeps none.
    parent->SetValue(t.Plan_(3), 0);
    TFieldRow* member = parent->Children()[1].get();
    member->SetValue(t.Plan_(5), 4);
    t.Face.SetAsExample({parent->Children()[0].get()}, member, t.Plan_(5));
    EXPECT_EQ(parent->GetValue(t.Plan_(5), vfRaw).toInt(), 4);
    EXPECT_EQ(parent->Children()[0]->GetValue(t.Plan_(5), vfRaw).toInt(), 0);
}

TEST(MAPlanFace, APlanCopiedOntoTheCurrentPlanSetsTheInsertions) {
    TMAPlanTable t;
    ASSERT_EQ(t.Papers.size(), 2u);
    TZBasis* a = t.Papers[0];
    TZBasis* b = t.Papers[1];
    t.Row(a)->SetValue(t.Plan_(3), 3);
    t.Row(b)->SetValue(t.Plan_(3), 0);
    t.Face.CopyPlan(3, 0);
    // The bookings changed: the rows were built anew from them.
    t.Face.Unlock();
    EXPECT_EQ(t.Dates(a), 3);
    EXPECT_EQ(t.Dates(b), 0);
    EXPECT_EQ(t.Row(a)->GetValue(t.Plan_(0), vfRaw).toInt(), 3);
    EXPECT_EQ(t.MACount(0, a->Code()), 3);
    // Inserting adds: 3 + 3 dates, and plan 3 is left as it was.
    t.Face.InsertPlan(3, 0);
    t.Face.Unlock();
    EXPECT_EQ(t.Dates(a), 6);
    EXPECT_EQ(t.Row(a)->GetValue(t.Plan_(3), vfRaw).toInt(), 3);
    // Between alternatives only the counts move.
    t.Face.CopyPlan(0, 7);
    EXPECT_EQ(t.Row(a)->GetValue(t.Plan_(7), vfRaw).toInt(), 6);
    EXPECT_EQ(t.MACount(7, a->Code()), 6);
}

TEST(MAPlanFace, ContactClassesMergeWhereSeparatorsAreCleared) {
    TMAPlanTable t;
    for (TZBasis* b : t.Papers)
        t.Row(b)->SetValue(t.Plan_(1), 6);
    const qint32 all = t.Face.GetKKCount(1, true);
    ASSERT_GE(all, 5);
    EXPECT_EQ(t.Face.GetKKMasterPID(), 1);
    EXPECT_EQ(t.Face.GetKKCount(2, false), -1); // no insertions, no classes

    t.Face.SetKKSep(1, false);
    t.Face.SetKKSep(2, false);
    EXPECT_EQ(t.Face.GetKKCount(1, true), all);
    ASSERT_EQ(t.Face.GetKKCount(1, false), all - 2);
    const auto range = [&](qint32 k) { return t.Face.GetKKValue(1, false, k, kkKontakte, vfCooked3).toString(); };
    EXPECT_EQ(range(0), QStringLiteral("1 .. 1"));
    EXPECT_EQ(range(1), QStringLiteral("2 .. 4"));
    EXPECT_EQ(range(2), QStringLiteral("5 .. 5"));
    EXPECT_EQ(t.Face.GetKKValue(1, true, 2, kkKontakte, vfCooked3).toString(), QStringLiteral("3 .. 3"));
    EXPECT_FALSE(t.Face.GetKKValue(1, true, 1, kkSep, vfRaw).toBool());

    // The largest class is the bar's 100, 50 strokes as text; shares add up to the whole.
    double total = 0, largest = 0;
    for (qint32 k = 0; k < all - 2; ++k) {
        largest = std::max(largest, t.Face.GetKKValue(1, false, k, kkBar, vfRaw).toDouble());
        total += t.Face.GetKKValue(1, false, k, kkKonAnt, vfRaw).toDouble();
    }
    EXPECT_DOUBLE_EQ(largest, 100);
    EXPECT_NEAR(total, 100, 1e-9);
    EXPECT_NEAR(t.Face.GetKKValue(1, false, 0, kkKumRwPro, vfRaw).toDouble(), t.Face.GetResult(1, 5), 1e-6);
    bool found = false;
    for (qint32 k = 0; k < all - 2; ++k)
        found |= t.Face.GetKKValue(1, false, k, kkBar, vfCooked1).toString() == QString(50, u'|');
    EXPECT_TRUE(found);

    // Growing the separators: new ones are set.
    t.Face.SetKKSep(7, false);
    EXPECT_EQ(t.Face.NotKKSeps.size(), 8u);
    EXPECT_TRUE(t.Face.GetKKSep(5));

    const QStringList lines = t.Face.GetKKText(2).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("MA-Gruppe: Gesamtheit: ")));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("Kontakte pro Person\tReichw.\tReichw. [Tsd]\tReichw. [%]"));
    EXPECT_EQ(lines.size(), 5); // no classes: the header ends the text
}

TEST(MAPlanFace, TextAndSheetCarryRowsAndResults) {
    TMAPlanTable t;
    TZBasis* a = t.Papers[0];
    t.Row(a)->SetValue(t.Plan_(2), 2);
    const QStringList lines = t.Face.GetClipText().split(QStringLiteral("\r\n"));
    const qint32 rows = qint32(t.Face.AllRows().size());
    ASSERT_EQ(lines.size(), 1 + rows + 1 + MAPlanResultCount + 1);
    const QStringList head = lines[0].split(u'\t');
    EXPECT_TRUE(head[0].startsWith(QStringLiteral("Gesamtheit: ")));
    EXPECT_EQ(head.size(), 18); // every column, shown or not
    EXPECT_EQ(head.back(), QStringLiteral("Plan 12"));
    const QStringList gross = lines[rows + 2].split(u'\t');
    EXPECT_EQ(gross[2], QStringLiteral("Brutto [€]"));
    EXPECT_EQ(gross[7], t.Face.GetResultStr(2, 0));

    std::vector<TFieldRow*> all(t.Face.AllRows().begin(), t.Face.AllRows().end());
    const auto sheet = t.Face.ToExcel(all);
    EXPECT_EQ(sheet->Title(), QStringLiteral("MA-Pläne"));
    EXPECT_EQ(sheet->GetCell(QStringLiteral("F1")).toString(), QStringLiteral("Aktueller Plan"));
    const int first = rows + 3; // result rows begin below one empty row
    EXPECT_EQ(sheet->GetCell(QStringLiteral("A%1").arg(first + 7)).toString(), QStringLiteral("TLP [€]"));
    for (int ri = 0; ri < MAPlanResultCount; ++ri) {
        SCOPED_TRACE(ri);
        // Plan 2 is column H; the derived costs come out of their formulas as the program has them.
        EXPECT_NEAR(sheet->GetCell(QStringLiteral("H%1").arg(first + ri)).toDouble(), t.Face.GetResult(2, ri),
                    ri == 2 || ri == 4 || ri == 7 || ri == 10 ? 0.005 : 1e-9);
    }
}

TEST(MAPlanFace, BlockKeepsEverythingAndMendsAFile) {
    TMAPlanTable t;
    TZBasis* a = t.Papers[0];
    t.Row(a)->SetValue(t.Plan_(5), 4);
    t.Face.GID = GIDGesamtGebiet;
    t.Face.MAListIDS = 0x5;
    t.Face.SetKKSep(3, false);
    t.Face.KKCols = TKKCols{kkKontakte, kkSep};
    t.Face.ColDefaults[2] = 40;
    // An older file that marks the current plan editable.
    t.Face.Fields.GetField(MAPlanFID0)->Properties.Include(fpEdi);
    const QByteArray bytes = Written([&](TBlockStream& s) { t.Face.BlockStore(s); });

    TMAPlanFace other(t.Plan);
    other.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(other.GID, GIDGesamtGebiet);
    EXPECT_EQ(other.MAListIDS, 0x5);
    EXPECT_EQ(other.Extra, t.Face.Extra);
    EXPECT_EQ(other.Counts.Entries(), t.Face.Counts.Entries());
    EXPECT_EQ(other.NotKKSeps, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(other.KKCols, (TKKCols{kkKontakte, kkSep}));
    EXPECT_EQ(other.ColDefaults, t.Face.ColDefaults);
    EXPECT_FALSE(other.Fields.GetField(MAPlanFID0)->Properties.Contains(fpEdi));

    // Damaged leaves: separators out of range and malformed count lines are passed over.
    const QByteArray damaged = Written([](TBlockStream& s) {
        s.WriteBegin(bkMAPlanFace::Section);
        s.WriteLon(bkMAPlanFace::NotKKSep, 5);
        s.WriteLon(bkMAPlanFace::NotKKSep, -1);
        s.WriteLon(bkMAPlanFace::NotKKSep, 2000000000);
        s.WriteLongStr(bkMAPlanFace::Counts, QStringLiteral("100*1#2\r\nkaputt\r\n100*99#1\r\n"));
        s.WriteEnd(bkMAPlanFace::Section);
    });
    other.BlockLoad(*OpenSection(damaged), false);
    EXPECT_EQ(other.NotKKSeps.size(), 6u);
    EXPECT_EQ(other.Counts.Count(), 1);
    EXPECT_EQ(other.Counts.GetValue(100, 1), 2);
}

TEST(MAPlanFace, AnInsertedPlansCountsFollowItsBookingsNewIDs) {
    TMAPlanTable t(1);
    TZBasis* a = t.Papers[0];
    const qint32 id = t.Row(a)->Key();
    t.Row(a)->SetValue(t.Plan_(3), 2);
    const QByteArray file = Written([&](TBlockStream& s) {
        t.Plan.BlockStore(s);
        t.Face.BlockStore(s);
    });
    // The same plan inserted into itself: the second booking of the newspaper gets a new ID.
    auto s = OpenSection(file);
    do {
        if (s->ID() == bkPlan::Section)
            t.Plan.BlockLoad(*s, true);
        else if (s->ID() == bkMAPlanFace::Section)
            t.Face.BlockLoad(*s, true);
    } while (s->ReadBlock(0xFFFF));
    t.Refresh();
    ASSERT_EQ(t.Face.Rows().size(), 2u);
    const qint32 newID = t.Face.Rows()[1]->Key();
    ASSERT_NE(newID, id);
    EXPECT_EQ(t.Face.Counts.GetValue(id, 3), 2);
    EXPECT_EQ(t.Face.Counts.GetValue(newID, 3), 2);
    EXPECT_EQ(t.MACount(3, a->Code()), 4);
}
