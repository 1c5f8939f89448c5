// The MA cross table over a plan on the small demo set: columns, bands and rows built from the
// definition, cells against a direct count, safe quotients, the clipboard and block 4050.
#include "FaceTestSupport.h"
#include "macross/unMACrossFace.h"
#include "macross/unMACrossFaceBlocks.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the tests below: a cross table over the demo plan, with helpers to fill its
// definition and read its cells. A test first adds rows and columns to Cross, then calls Build,
// then reads. Fields and rows come from the definition as it stood at Build, so later changes to
// the items or shown kinds need another Build.
struct TCrossTable : TDemoPlan {
    // The base class TDemoPlan is constructed before the members, so Plan already exists when Face
    // takes it.
    TMACrossFace Face{Plan};

    TCrossTable() { Face.SetNew(); }
    TMAView& MA() { return Plan.MAView(); }
    const TMAData& Data() { return MA().Data(); }
    TMACross& Cross() { return Face.Cross; }

    // The answers of the first questions of the survey that have at least two answers.
    std::vector<const TMAItem*> Answers(qint32 konstIndex) {
        // A question is recognised by its Konst, and a new one is noted when the value differs
        // from the last one noted. Items with the Konsts 5, 5, 8 give 5, 8. This relies on the
        // answers of a question standing next to each other; the item with GesKonst is left out.
        std::vector<qint32> konsts;
        for (qint32 i = 0; i < Data().ItemCount(); ++i) {
            const qint32 k = Data().Item(i)->Rec.Konst;
            if (k != Data().GesKonst() && (konsts.empty() || konsts.back() != k))
                konsts.push_back(k);
        }
        // The second pass collects the answers of the chosen question in survey order. at() throws
        // if the survey has fewer questions than konstIndex asks for, so a test stops there
        // instead of reading past the end.
        std::vector<const TMAItem*> l;
        for (qint32 i = 0; i < Data().ItemCount(); ++i)
            if (Data().Item(i)->Rec.Konst == konsts.at(std::size_t(konstIndex)))
                l.push_back(Data().Item(i));
        return l;
    }
    // The ID comes from the counter in Cross that columns use too, so a row and a column don't
    // share one. The returned pointer stays valid when more rows are added: a growing vector moves
    // the unique_ptrs, not the items they own.
    TMACrossItem* AddRow(std::unique_ptr<TMACrossItem> i) {
        i->ID = Cross().GetNewCID();
        Cross().Rows.push_back(std::move(i));
        return Cross().Rows.back().get();
    }
    TMACrossItem* AddCol(std::unique_ptr<TMACrossItem> i) {
        i->ID = Cross().GetNewCID();
        Cross().Cols.push_back(std::move(i));
        return Cross().Cols.back().get();
    }
    // The title matters to the layout: row items with the same title end up under a common header
    // row.
    TMACrossItem* AddMerkmal(const TMAItem* a, bool row, const QString& title = "T") {
        auto i = NewMerkmalItem(Data(), *a, title);
        return row ? AddRow(std::move(i)) : AddCol(std::move(i));
    }
    // Build leaves the table locked, and a locked table answers 0 for its cells. Without Unlock
    // the checks would compare against those zeros.
    void Build() {
        Face.Build();
        Face.Unlock();
    }
    // The newspapers the survey reads, in the view's order.
    std::vector<TZBasis*> Papers(std::size_t n) {
        // Takes the first n entries without children whose state in the survey is not msNo. It may
        // return fewer than n, and the callers index the result directly, so they depend on the
        // demo set having enough of them.
        std::vector<TZBasis*> l;
        for (const auto& b : Plan.ZView().Basen)
            if (l.size() < n && b->Children.empty() && Data().GetState(b->Code()) != msNo)
                l.push_back(b.get());
        return l;
    }
    // Finds the column of one result kind under one item; cid 0 stands for the base columns. The
    // answer is null when the kind was not visible at the last Build, so a test switches the kind
    // on first.
    TMACrossField* Field(qint32 cid, TMACrossResult cr) {
        for (qint32 i = 0; i < Face.Fields.Count(); ++i)
            if (auto* f = static_cast<TMACrossField*>(Face.Fields.Get(i)); f->CID == cid && f->CResult == cr)
                return f;
        return nullptr;
    }
    QString Text(const TFieldRow* r, TMACrossField* f) { return r->GetValue(f, vfCooked1).toString(); }
    // The name column of every row in creation order, children indented.
    QStringList Names() {
        // AllRows keeps the order in which the rows were made, so a child can appear away from its
        // header. The two spaces per level show whether it is a child, not whose.
        QStringList l;
        for (TFieldRow* r : Face.AllRows())
            l << QString(r->Indent() * 2, u' ') + r->GetValue(TMACrossFace::NameFID, vfRaw).toString();
        return l;
    }
    // Stores this table's block and loads it into another table. The other table gets its fields
    // and rows from a Build of its own afterwards.
    void Reload(TMACrossFace& into, bool insert) {
        const QByteArray bytes = Written([this](TBlockStream& s) { Face.BlockStore(s); });
        auto s = OpenSection(bytes);
        into.BlockLoad(*s, insert);
    }
};

// Cases of the interviews in every one of the sets, counted by hand.
double DirectCases(const TMAData& d, std::initializer_list<const TXBools*> sets) {
    // Reckons without the table's own code or cache, so it can serve as the yardstick. Weights are
    // in thousandths of a case: an interview with Gewicht 1500 adds 1.5. An interview counts when
    // its bit is set in all the sets, so two sets give their intersection.
    double sum = 0;
    for (qint32 i = 0; i < d.GesNum(); ++i)
        if (std::all_of(sets.begin(), sets.end(), [i](const TXBools* s) { return GetXBool(*s, i); }))
            sum += d.Interviews()[std::size_t(i)].Gewicht / 1000.0;
    return sum;
}

} // namespace

TEST(MACrossFace, ANewTableShowsTheBaseRowAndColumns) {
    TCrossTable t;
    t.Build();
    QStringList names;
    std::vector<qint32> ids;
    // Fields and their columns are walked together; the IDs run on from 300, the name column, in
    // the order of the result kinds.
    for (qint32 i = 0; i < t.Face.Fields.Count(); ++i) {
        names << t.Face.Fields.Get(i)->Name;
        ids.push_back(t.Face.Fields.Col(i).ID);
    }
    EXPECT_EQ(names, QStringList({"", "Fälle", "Tsd", "Basis%", "Zeile[%]", "Spalte[%]", "Index"}));
    EXPECT_EQ(ids, (std::vector<qint32>{300, 301, 302, 303, 304, 305, 306}));
    EXPECT_EQ(t.Face.Subbands, QStringList({"", "Basis"}));
    EXPECT_EQ(t.Face.Bands, QStringList({""}));
    EXPECT_EQ(t.Names(), QStringList({"Basis"}));
    // The name column is fixed in place, and a result column lacks fpMov, so the planner can't
    // move it out of its group.
    EXPECT_TRUE(t.Face.Fields.Get(0)->Properties.Contains(fpFix));
    EXPECT_FALSE(t.Face.Fields.Get(3)->Properties.Contains(fpMov));
    // The averages are there, switched off.
    EXPECT_EQ(t.Cross().CResults[8].Value, crEink);
    EXPECT_FALSE(t.Cross().CResults[8].Visible);
    // Locked until a view showed the rows.
    t.Face.Build();
    // The fixture's Build had unlocked the table; this second Build on Face alone locks it again,
    // and the cell answers a plain 0 although the base has cases.
    EXPECT_EQ(t.Face.AllRows()[0]->GetValue(301, vfCooked1), QVariant(0));
}

TEST(MACrossFace, CellsMatchADirectCount) {
    TCrossTable t;
    const auto rows = t.Answers(0);
    const auto cols = t.Answers(1);
    ASSERT_GE(rows.size(), 2u);
    ASSERT_GE(cols.size(), 2u);
    for (const TMAItem* a : rows)
        t.AddMerkmal(a, true);
    for (const TMAItem* a : cols)
        t.AddMerkmal(a, false, "U");
    // Entry 7 is crAlter, which a new table hides. Unless it is switched on before Build, the
    // lookup of that column at the end of the test finds null.
    t.Cross().CResults[7].Visible = true;
    t.Build();
    const TMAData& d = t.Data();
    const TXBools& all = t.MA().Ges;
    // The total is the weighted number of cases in the survey's base set, the denominator for the
    // basis percentage and the index.
    const double total = DirectCases(d, {&all});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < cols.size(); ++c) {
            SCOPED_TRACE(testing::Message() << r << " " << c);
            const qint32 rid = t.Cross().Rows[r]->ID, cid = t.Cross().Cols[c]->ID;
            // rc counts the interviews in both the row and the column, r0 those in the row and c0
            // those in the column. The expected values below derive from these three and the
            // total.
            const double rc = DirectCases(d, {&rows[r]->Bools, &cols[c]->Bools});
            const double r0 = DirectCases(d, {&rows[r]->Bools});
            const double c0 = DirectCases(d, {&cols[c]->Bools});
            EXPECT_NEAR(t.Cross().GetResult(rid, cid, crFal, 0), rc, 1e-6);
            // GesTsd is the factor from one weighted case to thousands of people.
            EXPECT_NEAR(t.Cross().GetResult(rid, cid, crTsd, 0), rc * t.MA().GesTsd(), 1e-6);
            EXPECT_NEAR(t.Cross().GetResult(rid, cid, crProBasis, 0), rc / total * 100, 1e-6);
            EXPECT_NEAR(t.Cross().GetResult(rid, cid, crProRow, 0), SafeDiv(rc, r0) * 100, 1e-6);
            EXPECT_NEAR(t.Cross().GetResult(rid, cid, crProCol, 0), SafeDiv(rc, c0) * 100, 1e-6);
            // The index sets the column percentage against the row's share of everyone. With rc
            // 20, c0 50, r0 200 and total 1000 the column percentage is 40, the share 0.2 and the
            // index 200: the row's answer is twice as frequent in the column as overall.
            EXPECT_NEAR(t.Cross().GetResult(rid, cid, crIndex, 0), SafeDiv(SafeDiv(rc, c0) * 100, SafeDiv(r0, total)),
                        1e-6);
        }
    // The base row: index 100 wherever the column has cases, row percentage 100 in the base.
    TFieldRow* base = t.Face.AllRows()[0];
    // In the base row rc equals c0 and r0 equals the total, so the index is 100 / 1. A column
    // without cases has no such quotient and is passed over.
    for (const auto& c : t.Cross().Cols)
        if (t.Cross().GetResult(0, c->ID, crFal, 0) > 0) {
            EXPECT_NEAR(base->GetValue(t.Field(c->ID, crIndex), vfRaw).toDouble(), 100, 1e-9);
        }
    // Row 0 is the base and row 1 the header "T" shared by the answers, so row 2 is the first
    // answer itself. In the base column its rc equals its r0, hence 100,0.
    TFieldRow* first = t.Face.AllRows()[2];
    EXPECT_EQ(t.Text(first, t.Field(0, crProRow)), QStringLiteral("100,0"));
    EXPECT_GT(first->GetValue(t.Field(0, crAlter), vfRaw).toDouble(), 0);
}

TEST(MACrossFace, EmptySetsAndMissingGroupsShowDashes) {
    TCrossTable t;
    auto undefined = NewMerkmalItem(t.Data(), *t.Answers(0)[0], "T");
    // The Konst is changed before the row is added, so Build already meets an item that matches no
    // question.
    undefined->ItemKonst = 9999; // a question the survey lacks: no interviews
    t.AddRow(std::move(undefined));
    t.AddCol(NewAreaItem(MAGebietMax + 5, "jenseits")); // beyond the area set: no interviews
    t.Build();
    // Group 0 is the whole population, while 4711 is a group that doesn't exist. With the missing
    // group even the base cells must show a dash; with group 0 those are left out of the check.
    for (const qint32 gid : {0, 4711})
        for (TFieldRow* r : t.Face.AllRows())
            for (qint32 i = 1; i < t.Face.Fields.Count(); ++i) {
                auto* f = static_cast<TMACrossField*>(t.Face.Fields.Get(i));
                if (gid == 0 && r->Index() == 0 && f->CID == 0)
                    continue; // the base cells of the whole population have figures
                // The cells read GID when they are asked for their value, so changing the group
                // needs no new Build.
                t.Cross().GID = gid;
                EXPECT_EQ(t.Text(r, f), QStringLiteral("-")) << gid << " " << r->Index() << " " << f->ID;
            }
}

TEST(MACrossFace, ColumnItemsGetBandsByTitle) {
    TCrossTable t;
    const auto p = t.Papers(2);
    // Neighbouring items with the same title share a band, so A and B both stand under "Nutzer".
    // The area items have no title and get an empty band each.
    t.AddCol(NewTraegerItem(p[0]->Code(), "A", rdNutzer));
    t.AddCol(NewTraegerItem(p[1]->Code(), "B", rdNutzer));
    t.AddCol(NewAreaItem(1, "G1"));
    t.AddCol(NewAreaItem(2, "G2"));
    t.Cross().CResults[2].Visible = false; // Tsd off
    t.Build();
    EXPECT_EQ(t.Face.Bands, QStringList({"", "Nutzer", "", ""}));
    EXPECT_EQ(t.Face.Subbands, QStringList({"", "Basis", "A", "B", "G1", "G2"}));
    // One column per shown kind under each item, kinds in their order.
    EXPECT_EQ(t.Face.Fields.Count(), 1 + 5 * 5);
    const auto* f = t.Field(t.Cross().Cols[1]->ID, crFal);
    ASSERT_TRUE(f);
    // Band 0 belongs to the name and base columns, so "Nutzer" is 1. Subbands 0 and 1 are the name
    // and the base, A is 2 and B is 3.
    EXPECT_EQ(f->Band, 1);
    EXPECT_EQ(f->Subband, 3);
    EXPECT_EQ(t.Field(t.Cross().Cols[3]->ID, crIndex)->Band, 3);
}

TEST(MACrossFace, RowsOfOneTitleShareAHeaderAndCopyInTreeOrder) {
    TCrossTable t;
    const auto a = t.Answers(0);
    const auto b = t.Answers(1);
    // The second "A" is added after "B" on purpose: it must join the existing header instead of
    // opening a new one, which is what separates creation order from tree order.
    t.AddMerkmal(a[0], true, "A");
    t.AddMerkmal(b[0], true, "B");
    t.AddMerkmal(a[1], true, "A");
    t.AddRow(NewGroupItem(GIDGesamt, "Gesamtheit"));
    t.Cross().CResults = {};
    // With the cases as the one kind left, the table has three columns: the name, the base and
    // "Land". That keeps the clipboard lines below short.
    t.Cross().CResults[0] = {crFal, true};
    t.AddCol(NewAreaItem(1, "Land"));
    t.Build();
    const QString a1 = a[0]->Rec.WName ? t.Data().GetName(a[0]->Rec.WName) : QString();
    const QString a2 = t.Data().GetName(a[1]->Rec.WName);
    const QString b1 = t.Data().GetName(b[0]->Rec.WName);
    // In creation order the second answer of "A" comes after the child of "B", although it hangs
    // under the first header. The clipboard lines further down have it directly below its sibling.
    EXPECT_EQ(t.Names(), QStringList({"Basis", "A", "  " + a1, "B", "  " + b1, "  " + a2, "Gesamtheit"}));
    // The header shows its first item's figures.
    TFieldRow* header = t.Face.Rows()[1].get();
    TMACrossField* fal = t.Field(0, crFal);
    EXPECT_EQ(t.Text(header, fal), t.Text(header->Children()[0].get(), fal));

    TClipboardProbe clip;
    t.Face.ToClipBoard();
    const QStringList lines = clip.Text.split(QStringLiteral("\r\n"));
    // Three head lines (bands, subbands, column names), seven rows, and the empty piece that split
    // leaves after the last line break.
    ASSERT_EQ(lines.size(), 3 + 7 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("\t\t"));
    EXPECT_EQ(lines[1], QStringLiteral("\tBasis\tLand"));
    EXPECT_EQ(lines[2], QStringLiteral("\tFälle\tFälle"));
    // A header's cells are left empty in the copy, although on screen it shows its first item's
    // figures.
    EXPECT_EQ(lines[4], QStringLiteral("A\t\t"));
    EXPECT_EQ(lines[5].section(u'\t', 0, 0), "    " + a1);
    EXPECT_EQ(lines[6].section(u'\t', 0, 0), "    " + a2);
    EXPECT_EQ(lines[7], QStringLiteral("B\t\t"));
    EXPECT_EQ(lines[8].section(u'\t', 0, 0), "    " + b1);
    EXPECT_EQ(lines[9].section(u'\t', 0, 0), QStringLiteral("Gesamtheit"));
    EXPECT_EQ(lines[10], QString());

    // Sorted by name: the base row stays first.
    t.Face.AddSortItem(TMACrossFace::NameFID, false);
    // The sort is descending, so by name alone "Gesamtheit" would come before "Basis".
    const auto sorted = SortedTop(t.Face);
    EXPECT_EQ(sorted.front()->GetValue(TMACrossFace::NameFID, vfRaw).toString(), QStringLiteral("Basis"));
}

TEST(MACrossFace, WidthsFollowTheResultKind) {
    TCrossTable t;
    const auto p = t.Papers(2);
    t.AddCol(NewTraegerItem(p[0]->Code(), "A", rdKontakte));
    t.AddCol(NewTraegerItem(p[1]->Code(), "B", rdKernleser));
    t.Build();
    // The width is set on the Tsd column of the second item alone. The next Build carries it over
    // to the Tsd columns of the base and the first item as well.
    t.Face.Fields.SetWidth(t.Field(t.Cross().Cols[1]->ID, crTsd)->ID, 25);
    t.Build();
    for (qint32 i = 0; i < t.Face.Fields.Count(); ++i) {
        const auto* f = static_cast<TMACrossField*>(t.Face.Fields.Get(i));
        // crNone marks the name column, 43 wide; the result columns that nobody resized keep 10.
        EXPECT_EQ(t.Face.Fields.Col(i).Width, f->CResult == crTsd ? 25 : f->CResult == crNone ? 43 : 10) << f->ID;
    }
}

TEST(MACrossFace, ATableComesBackFromItsBlock) {
    TCrossTable t;
    const auto p = t.Papers(1);
    t.AddMerkmal(t.Answers(0)[0], true);
    t.AddCol(NewTraegerItem(p[0]->Code(), p[0]->Name(), rdWLK));
    t.AddCol(NewPlanItem(3, "Plan 3", rdKontakte));
    t.AddRow(NewGroupItem(GIDGesamtGebiet, "Gesamtheit (Gebiet)"));
    // The chosen group is part of the block too, so it is set to something other than the default
    // 0 before storing.
    t.Cross().GID = GIDGesamtGebiet;
    t.Build();
    TMACrossFace back(t.Plan);
    back.SetNew();
    t.Reload(back, false);
    back.Build();
    back.Unlock();
    ASSERT_EQ(back.Cross.Cols.size(), 2u);
    ASSERT_EQ(back.Cross.Rows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TMACrossItem& a = *t.Cross().Cols[i];
        const TMACrossItem& b = *back.Cross.Cols[i];
        // The tuples compare the stored fields one by one. Valid is checked on its own, because
        // loading decides it anew from what the plan and survey know.
        EXPECT_EQ(std::tie(a.ID, a.MName, a.WName, a.Inhalt, a.Typ, a.Traeger, a.Plan, a.Hit, a.NettoBrutto),
                  std::tie(b.ID, b.MName, b.WName, b.Inhalt, b.Typ, b.Traeger, b.Plan, b.Hit, b.NettoBrutto));
        EXPECT_TRUE(b.Valid);
    }
    EXPECT_EQ(back.Cross.GID, GIDGesamtGebiet);
    // The highest ID given out must come back with the table, or an item added after loading could
    // get the ID of a loaded one.
    EXPECT_EQ(back.Cross.CIDMax, t.Cross().CIDMax);
    EXPECT_EQ(back.Cross.Rows[0]->ItemKonst, t.Cross().Rows[0]->ItemKonst);
    EXPECT_EQ(back.Subbands, t.Face.Subbands);
    EXPECT_EQ(back.Fields.Count(), t.Face.Fields.Count());
}

TEST(MACrossFace, InsertingTakesTheFileOnlyIntoAnEmptyTable) {
    TCrossTable t;
    t.AddRow(NewGroupItem(GIDGesamt, "Gesamtheit"));
    t.AddRow(NewGroupItem(GIDUser + 2, "Eigene"));
    t.AddCol(NewGroupItem(GIDGesamtGebiet, "Gesamtheit (Gebiet)"));
    t.Cross().GID = GIDUser + 2;
    t.Build();

    // A table that already has a row keeps its own definition; an empty one takes both rows of the
    // file.
    struct Case {
        bool filled;
        std::size_t rows;
    };
    for (const Case c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.filled);
        TMACrossFace into(t.Plan);
        into.SetNew();
        if (c.filled)
            into.Cross.Rows.push_back(NewAreaItem(1, "Land"));
        t.Plan.MAView().GIDOffset = 50; // as while a plan is inserted
        t.Reload(into, true);
        // The offset lives in the plan's MA view, which both cases use, so it is taken back before
        // anything else runs.
        t.Plan.MAView().GIDOffset = 0;
        ASSERT_EQ(into.Cross.Rows.size(), c.rows);
        if (c.filled) {
            EXPECT_EQ(into.Cross.Rows[0]->WName, QStringLiteral("Land"));
            EXPECT_EQ(into.Cross.GID, 0);
            continue;
        }
        EXPECT_EQ(into.Cross.Rows[0]->Group, GIDGesamt);
        // Groups of the planner's own are shifted by the offset, GIDUser + 2 + 50 = GIDUser + 52,
        // so that they point to the groups inserted with them. The built-in groups keep their
        // numbers, and the table's chosen GID shifts like the items' groups.
        EXPECT_EQ(into.Cross.Rows[1]->Group, GIDUser + 52);
        EXPECT_EQ(into.Cross.Cols[0]->Group, GIDGesamtGebiet);
        EXPECT_EQ(into.Cross.GID, GIDUser + 52);
    }
}

TEST(MACrossFace, ItemsThisProgramDoesNotKnowComeBackUndefined) {
    // What a file may name that is not there: a newspaper, a kind, a plan, a reader.
    struct Case {
        // Spoils one field of an otherwise good newspaper item, so each case shows that this field
        // alone makes the item undefined.
        const char* name;
        std::function<void(TMACrossItem&)> damage;
    };
    const Case cases[] = {
        {"newspaper", [](TMACrossItem& i) { i.Traeger = 39999; }},
        {"kind", [](TMACrossItem& i) { i.Typ = 7; }},
        {"reader", [](TMACrossItem& i) { i.Hit = 9; }},
        {"netto", [](TMACrossItem& i) { i.NettoBrutto = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCrossTable t;
        const auto p = t.Papers(1);
        // The item is spoiled in the table that gets stored, so the bad value travels through the
        // file and is met on loading.
        c.damage(*t.AddCol(NewTraegerItem(p[0]->Code(), "Z", rdNutzer)));
        t.Build();
        TMACrossFace back(t.Plan);
        back.SetNew();
        t.Reload(back, false);
        back.Build();
        back.Unlock();
        const TMACrossItem& i = *back.Cross.Cols[0];
        // An undefined item stays in the table, so the layout holds, but it loses its newspaper
        // code, its texts gain the prefix and its cells show dashes.
        EXPECT_FALSE(i.Valid);
        EXPECT_EQ(i.MName, QStringLiteral("Undefiniert: Nutzer"));
        EXPECT_EQ(i.Inhalt, QStringLiteral("Undefiniert: Nutzer: Z"));
        EXPECT_EQ(i.Traeger, 0);
        for (qint32 k = 1; k < back.Fields.Count(); ++k)
            if (auto* f = static_cast<TMACrossField*>(back.Fields.Get(k)); f->CID == i.ID) {
                EXPECT_EQ(back.AllRows()[0]->GetValue(f, vfCooked1).toString(), QStringLiteral("-"));
            }
    }
    // A plan number past the thirteen plans.
    TCrossTable t;
    // No Build is needed before storing here: the block holds the definition, not the built rows
    // and fields.
    t.AddCol(NewPlanItem(1, "P", rdNutzer))->Plan = 200;
    TMACrossFace back(t.Plan);
    back.SetNew();
    t.Reload(back, false);
    EXPECT_FALSE(back.Cross.Cols[0]->Valid);
    // Asked directly, the cross answers 0 for an undefined item; the dash is what the table's text
    // makes of a missing figure.
    EXPECT_EQ(back.Cross.GetResult(0, back.Cross.Cols[0]->ID, crFal, 0), 0);
}

TEST(MACrossFace, OlderFilesGainTheAveragesHidden) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, TCResult>> entries; // what the file holds besides kinds 0..6 at 0..6
        std::array<TCResult, 3> expected;              // entries 7, 8, 9 after loading
    };
    // Loading keeps the known entries in place and adds the missing averages, hidden, in the order
    // crAlter, crEink, crHHEink. With crEink already at 7, the other two go to 8 and 9. The
    // unknown kind 42 is dropped, and its visible flag is not passed on to the kind that takes its
    // place.
    const Case cases[] = {
        {"kinds 0 to 6", {}, {{{crAlter, false}, {crEink, false}, {crHHEink, false}}}},
        {"an income shown", {{7, {crEink, true}}}, {{{crEink, true}, {crAlter, false}, {crHHEink, false}}}},
        {"a kind unknown", {{7, {TMACrossResult(42), true}}}, {{{crAlter, false}, {crEink, false}, {crHHEink, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCrossTable t;
        // Emptying the entries from 7 on makes the stored block look like one from before the
        // averages; the case then puts in what its file holds there.
        for (int i = 7; i < CResultCount; ++i)
            t.Cross().CResults[std::size_t(i)] = {};
        for (const auto& [i, r] : c.entries)
            t.Cross().CResults[std::size_t(i)] = r;
        // Entry 3 is visible in a new table, so finding it hidden after loading proves that the
        // file's flags win over those of SetNew.
        t.Cross().CResults[3].Visible = false;
        TMACrossFace back(t.Plan);
        back.SetNew();
        t.Reload(back, false);
        EXPECT_EQ(back.Cross.CResults[3].Value, crProBasis);
        EXPECT_FALSE(back.Cross.CResults[3].Visible);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(back.Cross.CResults[std::size_t(7 + i)].Value, c.expected[std::size_t(i)].Value) << i;
            EXPECT_EQ(back.Cross.CResults[std::size_t(7 + i)].Visible, c.expected[std::size_t(i)].Visible) << i;
        }
    }
}

TEST(MACrossFace, EachGroupHasItsOwnCells) {
    TCrossTable t;
    TMAGroup* g = t.MA().AddGroup(t.MA().NewGroup());
    // The group needs its ID before any result is asked for, since GetResult finds the group by
    // that number.
    g->ID = t.MA().GetNewGID();
    const auto a = t.Answers(0);
    // The group's node gets a single answer, so the group consists of the people who gave a[0].
    g->Node->InsertMAItems(0, std::span(&a[0], 1));
    t.AddMerkmal(t.Answers(1)[0], true);
    t.Build();
    const qint32 r = t.Cross().Rows[0]->ID;
    // GetResult takes the group as its last argument, so the same cell can be asked for two groups
    // without touching Cross.GID. If the cache ignored the group, the second call would return the
    // first one's figure.
    const double all = t.Cross().GetResult(r, 0, crFal, GIDGesamt);
    const double only = t.Cross().GetResult(r, 0, crFal, g->ID);
    EXPECT_NEAR(all, DirectCases(t.Data(), {&t.Answers(1)[0]->Bools}), 1e-6);
    EXPECT_NEAR(only, DirectCases(t.Data(), {&t.Answers(1)[0]->Bools, &a[0]->Bools}), 1e-6);
    EXPECT_GT(t.Cross().CacheCount(), 0);
    t.Cross().ClearCache();
    EXPECT_EQ(t.Cross().CacheCount(), 0);
}

TEST(MACrossFace, AreaSearch) {
    TCrossTable t;
    const TGView& g = t.Plan.GView();
    // A municipality's postcode, its first four digits and the first letters of a name.
    const TGBasis* gem = nullptr;
    // Not every area has postcodes of its own, so the search goes on to the first municipality
    // whose list isn't empty.
    for (const auto& b : g.Basen)
        if (b->Art() == gaGem && !b->GetPLZList(false).empty()) {
            gem = b.get();
            break;
        }
    ASSERT_TRUE(gem);
    // Postcodes are kept as numbers and lose a leading zero; padding to five digits restores it,
    // so 1067 becomes "01067".
    const QString plz = QString::number(gem->GetPLZList(false).front()).rightJustified(5, u'0');
    // Digits switch a name search to postcodes but leave a search by gsGKZ alone. Anything that
    // isn't purely digits, even "-1", goes to the name search.
    EXPECT_EQ(GSearchModeFor(plz, gsName), gsPLZ);
    EXPECT_EQ(GSearchModeFor(plz, gsGKZ), gsGKZ);
    EXPECT_EQ(GSearchModeFor(QStringLiteral("-1"), gsPLZ), gsName);
    EXPECT_EQ(GSearchModeFor(QStringLiteral("Kö"), gsPLZ), gsName);
    const auto has = [](const auto& l, const TGBasis* b) {
        return std::any_of(l.begin(), l.end(), [b](const auto& e) { return e.second == b; });
    };
    const auto exact = SearchAreas(g, plz, gsPLZ);
    EXPECT_TRUE(has(exact, gem));
    for (const auto& [text, b] : exact) {
        EXPECT_EQ(b->Art(), gaGem);
        const auto l = b->GetPLZList(false);
        EXPECT_TRUE(std::find(l.begin(), l.end(), plz.toInt()) != l.end()) << text.toStdString();
    }
    // Fewer than five digits match as the beginning of a postcode, so the four-digit search finds
    // at least what the full one found.
    const auto four = SearchAreas(g, plz.left(4), gsPLZ);
    EXPECT_TRUE(has(four, gem));
    EXPECT_GE(four.size(), exact.size());
    const QString lead = gem->Name().left(3);
    const auto named = SearchAreas(g, lead, gsName);
    EXPECT_TRUE(has(named, gem));
    for (const auto& [text, b] : named)
        EXPECT_TRUE(text.startsWith(lead, Qt::CaseInsensitive)) << text.toStdString();
    // The order is that of the locale, not of the character codes, so umlauts sort where a German
    // reader expects them.
    EXPECT_TRUE(std::is_sorted(named.begin(), named.end(),
                               [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; }));
    // An empty text is the beginning of every name, yet it must give no hits instead of the whole
    // list.
    EXPECT_TRUE(SearchAreas(g, QString(), gsName).empty());
    // The 11 is the length of " (Gemeinde,", so the comparison covers the name and the kind and
    // leaves open what follows.
    EXPECT_EQ(AreaText(*gem).left(gem->Name().size() + 11), gem->Name() + QStringLiteral(" (Gemeinde,"));
}

TEST(MACrossFace, NewspaperCellsCountEveryReader) {
    // Cells of newspaper items look only at the newspaper's readers: the same figures as the
    // reach over every interview.
    TCrossTable t;
    const auto p = t.Papers(3);
    const auto rows = t.Answers(0);
    for (const TMAItem* a : rows)
        t.AddMerkmal(a, true);
    for (const TMACrossReader r : {rdNutzer, rdKontakte})
        for (const TZBasis* b : p)
            t.AddCol(NewTraegerItem(b->Code(), b->Name(), r));
    t.Build();
    const TMAData& d = t.Data();
    for (const auto& c : t.Cross().Cols) {
        // Rebuilds by hand what the column stands for: a plan with one insertion in the newspaper.
        // The counting mode comes from the item, where the reader kind has set it.
        TMAPlan plan = TMAData::NewMAPlan();
        TMAData::TraegerToMAPlan(plan, c->Traeger, 1);
        const TNettoBrutto nb = TNettoBrutto(c->NettoBrutto);
        // GetCrossResult with the base set is the counterpart of the base row, ID 0; the loop
        // below does the same with each answer's set.
        EXPECT_NEAR(t.Cross().GetResult(0, c->ID, crFal, 0), d.GetCrossResult(t.MA().Ges, {}, plan, nbNetto, nb).Faelle,
                    1e-9);
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_NEAR(t.Cross().GetResult(t.Cross().Rows[r]->ID, c->ID, crFal, 0),
                        d.GetCrossResult(rows[r]->Bools, {}, plan, nbNetto, nb).Faelle, 1e-9);
    }
    // If every figure were 0, the comparisons above would pass without proving anything.
    EXPECT_GT(t.Cross().GetResult(0, t.Cross().Cols[0]->ID, crFal, 0), 0);
}
