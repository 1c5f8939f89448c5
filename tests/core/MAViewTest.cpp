// tests/core/MAViewTest.cpp
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "SurveyFixture.h"
#include "TestSupport.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "survey/unMAViewBlocks.h"
#include "base/unMainRequest.h"
#include "booking/unZSetup.h"

#include <gtest/gtest.h>
#include <set>

namespace {

constexpr double Eps = 1e-9;

std::vector<qint32> Members(const TXBools& b) {
    std::vector<qint32> m;
    for (qint32 i = 0; i < b.Bits(); ++i)
        if (GetXBool(b, i))
            m.push_back(i);
    return m;
}

// ---- criteria over eight persons: A = {0,1,2,3}, B = {2,3,4,5}, C = {1,3,5,7} -----------------

std::unique_ptr<TMAData> LetterSurvey() {
    TSurveyFixture f;
    for (int i = 0; i < 8; ++i)
        f.Person(1);
    f.Answer(200, 1, {0, 1, 2, 3}, "Thema", "Frage A", "A");
    f.Answer(200, 2, {4, 5, 6, 7}, "Thema", "Frage A", "nicht A");
    f.Answer(201, 1, {2, 3, 4, 5}, "Thema", "Frage B", "B");
    f.Answer(202, 1, {1, 3, 5, 7}, "Thema", "Frage C", "C");
    return f.Build();
}

struct TChild {
    char Letter; // 'A', 'B', 'C'
    TBoolOp Op = boAnd;
    bool Not = false;
};

const TMAItem* Letter(const TMAData& d, char c) { return d.GetItem(200 + (c - 'A'), 1); }

std::unique_ptr<TMANode> Leaf(const TMAData& d, TChild c) {
    auto n = std::make_unique<TMANode>();
    n->AddMAItem(Letter(d, c.Letter));
    n->Op = c.Op;
    n->OpNot = c.Not;
    return n;
}

std::unique_ptr<TMANode> Bracket(const TMAData& d, std::initializer_list<TChild> children) {
    auto root = std::make_unique<TMANode>();
    for (const TChild& c : children)
        root->AddNode(Leaf(d, c));
    return root;
}

// ---- results over four persons of the sample area data --------------------------------------
//
//   person  area (district, state)  cases  age  reads (N %, K)        ρ under plan 0 = {7: 2, 8: 1}
//   0       500 Flensburg (46, 2)   2      30   7 (50, 50), 8 (20)    1 − 0.5² × 0.8 = 0.8, κ 1.2
//   1       501 Husum (47, 2)       0.5    60   7 (83, 100)           1 − 0.17² = 0.9711, κ 2.0
//   2       500 Flensburg (46, 2)   1      45   8 (40)                0.4, κ 0.4
//   3       503 Hamburg (48, 3)     0.5    50   9 (30)                0
// The cases add up to the number of interviews, as in the real survey; 8 thousand people, so
// that a case stands for 2 thousand. Question 300 "Geschlecht": 1 "Mann" {0, 2}, 2 "Frau" {1, 3}.
// Person 2 shops for product area 1 in Hamburg.
std::unique_ptr<TMAData> ResultSurvey(qint32 jahr = 2025) {
    TSurveyFixture f;
    f.Jahr = jahr;
    f.GesMio = 0.008;
    const qint32 p0 = f.Person(500, 2, 30, 1000, 2000);
    const qint32 p1 = f.Person(501, 0.5, 60, 3000, 4000);
    const qint32 p2 = f.Person(500, 1, 45, 2000, 3000);
    const qint32 p3 = f.Person(503, 0.5, 50, 1500, 2500);
    f.Reads(p0, 7, 50, 50, 25);
    f.Reads(p0, 8, 20, 20, 16);
    f.Reads(p1, 7, 83, 100, 17);
    f.Reads(p2, 8, 40, 40, 24);
    f.Reads(p3, 9, 30, 30, 21);
    f.Shops(p2, 1, 503);
    f.Answer(300, 1, {p0, p2}, "Person", "Geschlecht", "Mann");
    f.Answer(300, 2, {p1, p3}, "Person", "Geschlecht", "Frau");
    f.Answer(500, 1, {p0}, "Person", "Hobby", "Lesen");
    f.Parents(500, {46, 2, 1});
    f.Parents(501, {47, 2, 1});
    f.Parents(502, {47, 2, 1});
    f.Parents(503, {48, 3, 1});
    f.PBereich(0, "Lebensmittel");
    f.PBereich(1, "Möbel");
    return f.Build();
}

constexpr qint32 GIDFrau = 100;

// A view with the built-in groups, "Frauen" (100) and plan 0 = {7: 2, 8: 1}.
struct TView {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TMAView> View;

    explicit TView(std::unique_ptr<TMAData> survey = ResultSurvey()) : Survey(std::move(survey)) {
        View = std::make_unique<TMAView>(*Survey);
        View->SetNew();
        TMAGroup* g = View->AddGroup(View->NewGroup());
        g->ID = View->GetNewGID();
        g->Name = "Frauen";
        const TMAItem* frau = Survey->GetItem(300, 2);
        g->Node->InsertMAItems(0, std::span(&frau, 1));
        g->Node->SetSelected(false);
        View->SetPlanCnt(0, 7, 2);
        View->SetPlanCnt(0, 8, 1);
    }
    TMAGroup& Group(qint32 gid) const { return *View->GetGroup(gid); }
};

TGebiet Area(quint16 code) { return TGebiet(GStore().GetSingle(gkGebiet, code)); }

// Loads block 3800 from bytes written by Stored.
void LoadInto(TMAView& v, const QByteArray& bytes, bool insert) {
    auto s = MemReader(bytes);
    ASSERT_TRUE(s->ReadBlock(bkMAView::Section));
    ASSERT_EQ(s->ID(), bkMAView::Section);
    v.BlockLoad(*s, insert);
}

} // namespace

// ---- criteria ------------------------------------------------------------------------------

TEST(MANode, AndBindsTighterThanOr) {
    const auto d = LetterSurvey();
    struct Case {
        const char* name;
        std::initializer_list<TChild> children;
        std::vector<qint32> expected;
    };
    const Case cases[] = {
        {"A oder B und C", {{'A'}, {'B', boOr}, {'C', boAnd}}, {0, 1, 2, 3, 5}},
        {"A und B oder C", {{'A'}, {'B', boAnd}, {'C', boOr}}, {1, 2, 3, 5, 7}},
        {"A oder B oder C", {{'A'}, {'B', boOr}, {'C', boOr}}, {0, 1, 2, 3, 4, 5, 7}},
        {"A und B und C", {{'A'}, {'B', boAnd}, {'C', boAnd}}, {3}},
        {"the first operator is ignored", {{'A', boOr}, {'B', boAnd}}, {2, 3}},
        {"nicht A und B", {{'A', boAnd, true}, {'B', boAnd}}, {4, 5}},
        {"A oder B und nicht C", {{'A'}, {'B', boOr}, {'C', boAnd, true}}, {0, 1, 2, 3, 4}},
        {"A und B oder C und A", {{'A'}, {'B', boAnd}, {'C', boOr}, {'A', boAnd}}, {1, 2, 3}},
        {"one child", {{'C'}}, {1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Members(Bracket(*d, c.children)->GetValue(*d)), c.expected);
    }

    // Brackets: A und (B oder C); nicht (A oder B).
    auto root = std::make_unique<TMANode>();
    root->AddNode(Leaf(*d, {'A'}));
    TMANode* inner = root->AddNode(Bracket(*d, {{'B'}, {'C', boOr}}));
    EXPECT_EQ(Members(root->GetValue(*d)), (std::vector<qint32>{1, 2, 3}));
    inner->Op = boOr;
    inner->OpNot = true;
    EXPECT_EQ(Members(root->GetValue(*d)), (std::vector<qint32>{0, 1, 2, 3, 6}));
}

TEST(MANode, LeavesUniteTheirAnswersAndUnresolvedItemsCountForNobody) {
    const auto d = LetterSurvey();
    TMANode leaf;
    leaf.AddMAItem(d->GetItem(200, 2));
    leaf.AddMAItem(d->GetItem(200, 1));
    leaf.AddMAItem(d->GetItem(200, 1)); // once only
    leaf.AddMAItem(nullptr);
    EXPECT_EQ(leaf.MAItems.Count(), 3);
    EXPECT_EQ(leaf.MAItems.Key(0), "02000001");
    EXPECT_EQ(leaf.MAItems.Key(2), "NIL");
    EXPECT_EQ(Members(leaf.GetValue(*d)).size(), 8u);
    EXPECT_FALSE(leaf.Defined());
    leaf.MAItems.Delete(2);
    EXPECT_TRUE(leaf.Defined());
    EXPECT_EQ(leaf.GetText(*d), "Frage A: A oder nicht A");
}

TEST(MANode, ANegatedEmptyLeafIsEveryInterviewWithoutSpareBits) {
    TSurveyFixture f;
    for (int i = 0; i < 70; ++i)
        f.Person(1);
    const auto d = f.Build();
    TMANode n;
    n.OpNot = true;
    const TXBools v = n.GetValue(*d);
    EXPECT_EQ(CountXBools(v), 70);
    EXPECT_EQ(v.Words().back() >> (70 % 64), 0u);
    n.OpNot = false;
    EXPECT_EQ(CountXBools(n.GetValue(*d)), 0);
    EXPECT_FALSE(n.Defined());
}

TEST(MANode, EditorLinesAndInsertingItems) {
    const auto d = LetterSurvey();
    TMANode root;
    const TMAItem* a12[] = {d->GetItem(200, 1), d->GetItem(200, 2)};
    const TMAItem* b[] = {d->GetItem(201, 1)};
    const TMAItem* c[] = {d->GetItem(202, 1)};

    // An empty tree takes the first items as a leaf: "(", the answers, ")". The same question
    // joins the leaf on an answer line.
    TMANode* first = root.InsertMAItems(0, std::span(a12, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Selected);
    EXPECT_EQ(root.LineCount(), 3);
    EXPECT_EQ(root.InsertMAItems(1, std::span(a12 + 1, 1)), first);
    EXPECT_EQ(root.LineCount(), 4);
    EXPECT_EQ(root.InsertMAItems(4, b), nullptr); // outside the tree
    EXPECT_EQ(root.InsertMAItems(0, {}), nullptr);

    // Another question makes a new leaf after the node, joined with "und"; so does any item on
    // a closing bracket line.
    TMANode* second = root.InsertMAItems(1, b);
    ASSERT_NE(second, first);
    EXPECT_EQ(root.IndexOf(second), 1);
    EXPECT_EQ(second->Op, boAnd);
    TMANode* again = root.InsertMAItems(3, std::span(a12, 1));
    EXPECT_NE(again, first);
    EXPECT_EQ(root.IndexOf(again), 1);
    root.DeleteLine(again->GetFirstIndex());
    TMANode* third = root.InsertMAItems(3, c);
    EXPECT_EQ(root.IndexOf(third), 1);
    EXPECT_EQ(root.LineCount(), 4 + 3 + 3);

    // Lines: first 0-3, third 4-6, second 7-9.
    struct Line {
        qint32 index;
        TMANode* node;
        qint32 pos;
        qint32 item;
    };
    for (const Line& l : {Line{0, first, 0, -1}, Line{2, first, 2, 1}, Line{3, first, 3, -1}, Line{5, third, 1, 0},
                          Line{9, second, 2, -1}}) {
        SCOPED_TRACE(l.index);
        TMANode* n = nullptr;
        qint32 pos = -1;
        ASSERT_TRUE(root.GetLine(l.index, n, pos));
        EXPECT_EQ(n, l.node);
        EXPECT_EQ(pos, l.pos);
        EXPECT_EQ(n->ItemAt(pos), l.item);
    }
    EXPECT_EQ(root.GetNode(10), nullptr);
    EXPECT_EQ(root.GetNodePos(-1), -1);
    EXPECT_EQ(third->GetFirstIndex(), 4);
    EXPECT_EQ(second->GetFirstIndex(), 7);
    EXPECT_EQ(second->GetIndent(), 1);
    EXPECT_TRUE(first->IsFirst());
    EXPECT_FALSE(third->IsFirst());
    EXPECT_TRUE(root.IsFirst());
    EXPECT_EQ(root.GetText(*d), "(Frage A: A oder nicht A) und (Frage C: C) und (Frage B: B)");

    // Deleting an answer line removes the answer; a bracket line clears the node, which vanishes.
    root.DeleteLine(1);
    EXPECT_EQ(first->MAItems.Count(), 1);
    EXPECT_EQ(root.Nodes.size(), 3u);
    root.DeleteLine(3); // opens third
    EXPECT_EQ(root.Nodes.size(), 2u);
    root.DeleteLine(2); // closes first
    ASSERT_EQ(root.Nodes.size(), 1u);
    EXPECT_EQ(root.Nodes.front().get(), second);
    root.DeleteLine(99);
    EXPECT_EQ(root.LineCount(), 3);
}

TEST(MANode, ItemsNeverGoToABracket) {
    const auto d = LetterSurvey();
    auto root = Bracket(*d, {{'A'}, {'B'}});
    TMANode* inner = root->AddNode(std::make_unique<TMANode>());
    inner->AddNode(Leaf(*d, {'C'}));
    // Line 6 opens the inner bracket; its items would neither show nor count.
    ASSERT_EQ(root->GetNode(6), inner);
    const TMAItem* a[] = {Letter(*d, 'A')};
    TMANode* n = root->InsertMAItems(6, a);
    EXPECT_NE(n, inner);
    EXPECT_TRUE(inner->MAItems.Empty());
    EXPECT_EQ(n->Parent, root.get());

    // A root that holds items itself keeps them in a leaf of their own once it gets children.
    TMANode flat;
    flat.AddMAItem(Letter(*d, 'B'));
    flat.InsertMAItems(0, a);
    ASSERT_EQ(flat.Nodes.size(), 2u);
    EXPECT_TRUE(flat.MAItems.Empty());
    EXPECT_EQ(Members(flat.GetValue(*d)), (std::vector<qint32>{2, 3}));
}

TEST(MANode, SelectionConnectSeparateAndDragging) {
    const auto d = LetterSurvey();
    auto root = Bracket(*d, {{'A'}, {'B', boOr}, {'C', boAnd}});
    const std::vector<qint32> before = Members(root->GetValue(*d));
    TMANode* a = root->Nodes[0].get();
    TMANode* b = root->Nodes[1].get();
    TMANode* c = root->Nodes[2].get();

    EXPECT_EQ(root->Connect(), nullptr);
    b->SetSelected(true);
    c->SetSelected(true);
    EXPECT_EQ(root->SelectCount(), 2);
    std::vector<TMANode*> sel;
    root->AddSelected(sel);
    EXPECT_EQ(sel, (std::vector<TMANode*>{b, c}));

    // (A) oder ((B) und (C)): the new bracket takes B's place and operator; the value stays.
    TMANode* br = root->Connect();
    ASSERT_NE(br, nullptr);
    EXPECT_EQ(root->Nodes.size(), 2u);
    EXPECT_EQ(br->Op, boOr);
    EXPECT_EQ(br->Nodes.size(), 2u);
    EXPECT_EQ(b->Parent, br);
    EXPECT_EQ(root->SelectCount(), 1);
    EXPECT_EQ(Members(root->GetValue(*d)), before);
    EXPECT_EQ(root->GetText(*d), "(Frage A: A) oder ((Frage B: B) und (Frage C: C))");

    // Separating restores the structure.
    EXPECT_EQ(root->Separate(), nullptr);
    EXPECT_EQ(a->Separate(), nullptr);
    EXPECT_EQ(br->Separate(), b);
    ASSERT_EQ(root->Nodes.size(), 3u);
    EXPECT_EQ(root->Nodes[1].get(), b);
    EXPECT_EQ(root->Nodes[2].get(), c);
    EXPECT_EQ(Members(root->GetValue(*d)), before);

    // Dragging C before A; nothing when the target is selected.
    root->SetSelected(false);
    c->SetSelected(true);
    root->DragAt(c);
    EXPECT_EQ(root->Nodes[2].get(), c);
    root->DragAt(a);
    EXPECT_EQ(root->Nodes[0].get(), c);
    EXPECT_EQ(root->Nodes[1].get(), a);

    // A bracket cannot move into itself, and one emptied by dragging vanishes.
    root->SetSelected(false);
    a->SetSelected(true);
    b->SetSelected(true);
    TMANode* ab = root->Connect();
    root->SetSelected(false);
    ab->SetSelected(true);
    root->DragAt(a);
    EXPECT_EQ(a->Parent, ab);
    root->SetSelected(false);
    a->SetSelected(true);
    b->SetSelected(true);
    root->DragAt(c);
    EXPECT_EQ(root->Nodes.size(), 3u);
    EXPECT_EQ(root->Nodes[0].get(), a);
    EXPECT_EQ(root->IndexOf(ab), -1);
}

// ---- groups and results --------------------------------------------------------------------

TEST(MAView, ANewPlanHasTheBuiltInGroups) {
    TView t;
    const TMAView& v = *t.View;
    ASSERT_EQ(v.Groups().size(), 3u);
    EXPECT_EQ(v.Groups()[0]->Name, "Gesamtheit");
    EXPECT_EQ(v.Groups()[0]->Art, mgKeins);
    EXPECT_EQ(v.Groups()[1]->Name, "Gesamtheit (Gebiet)");
    EXPECT_EQ(v.Groups()[1]->Art, mgWohnort1);
    EXPECT_EQ(v.GIDMax, 101);
    EXPECT_EQ(v.GetGroup(7), nullptr);
    EXPECT_EQ(v.Groups()[0]->GetGrpStr(), "(Gesamt: Gesamt)");
    EXPECT_EQ(v.Groups()[1]->GetGrpStr(), "(Gesamt: Gesamt) und (Markiertes Gebiet ist Wohnort)");
    EXPECT_EQ(t.Group(GIDFrau).GetGrpStr(), "(Geschlecht: Frau)");
    EXPECT_DOUBLE_EQ(v.GesTsd(), 2);
    EXPECT_EQ(v.Plaene->Lines(), (QStringList{"0*7=2", "0*8=1"}));

    t.View->SetNew();
    EXPECT_EQ(t.View->Groups().size(), 2u);
    EXPECT_EQ(t.View->GIDMax, 100);
    EXPECT_TRUE(t.View->Plaene->IsEmpty(0));
}

TEST(MAView, WholePlanResults) {
    TView t;
    TMAView& v = *t.View;
    const double nrw = 2 * 0.8 + 0.5 * 0.9711 + 0.4, brw = 2 * 1.2 + 0.5 * 2 + 0.4;
    const double frauNrw = 0.5 * 0.9711;
    struct Case {
        qint32 gid;
        TMAResult mr;
        double expected;
    };
    const Case cases[] = {
        {GIDGesamt, mrNRWPro, nrw * 100 / 4},
        {GIDGesamt, mrNRWTsd, nrw * 2},
        {GIDGesamt, mrNRWFal, nrw},
        {GIDGesamt, mrBRWPro, brw * 100 / 4},
        {GIDGesamt, mrBRWTsd, brw * 2},
        {GIDGesamt, mrWLKFal, 3.5},
        {GIDGesamt, mrKLKPro, 0.5 * 100 / 4},
        {GIDGesamt, mrAffin, 100},
        {GIDGesamt, mrZGTsd, 8},
        {GIDGesamt, mrZGFal, 4},
        {GIDGesamt, mrKonNut, brw / nrw},
        {GIDGesamt, mrZGPro, 100},
        {GIDGesamt, mrTKP, 1000 / (2 * brw)},
        {GIDGesamt, mrZGInt, 4},
        {GIDGesamt, mrAlter, (2 * 0.8 * 30 + 0.5 * 0.9711 * 60 + 0.4 * 45) / nrw},
        {GIDGesamt, mrZGInd, 100},
        {GIDGesamt, mrNone, 0},
        {GIDFrau, mrNRWPro, frauNrw * 100 / 1},
        {GIDFrau, mrAffin, (frauNrw / nrw) / (1.0 / 4) * 100},
        {GIDFrau, mrZGPro, 25},
        {GIDFrau, mrEink, 3000},
        // The marked areas are empty: a group of nobody divides by zero everywhere.
        {GIDGesamtGebiet, mrNRWPro, 0},
        {GIDGesamtGebiet, mrAffin, 0},
        {GIDGesamtGebiet, mrTKP, 0},
        {GIDGesamtGebiet, mrKonNut, 0},
        {GIDGesamtGebiet, mrAlter, 0},
        {42, mrZGFal, 0}, // no such group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gid << " " << int(c.mr));
        EXPECT_NEAR(v.GetPResult(c.gid, 0, 1000, c.mr), c.expected, Eps);
    }
    EXPECT_EQ(v.GetPResult(GIDGesamt, 13, 1000, mrZGFal), 0);
    EXPECT_EQ(v.GetPResult(GIDGesamt, 1, 1000, mrNRWFal), 0); // an empty alternative plan
    EXPECT_EQ(v.GetKKlassen(GIDGesamt, 0), t.Survey->GetKKlassen(v.Ges, v.Plaene->GetPlan(0)));
    EXPECT_TRUE(v.GetKKlassen(GIDGesamt, 1).empty());
    EXPECT_TRUE(v.GetKKlassen(42, 0).empty());
}

TEST(MAView, FormattedPlanResults) {
    TView t;
    TMAView& v = *t.View;
    // NRW 2.48555 cases = 4.9711 thousand of 8 = 62.1 %; gross 3.8 cases = 7.6 thousand.
    struct Case {
        TMAPResult mp;
        const char* text;
    };
    for (const Case& c : {Case{mpNRWPro, "62,1"}, Case{mpNRWTsd, "5"}, Case{mpPrNRW, "201,16"}, Case{mpBRWPro, "95,0"},
                          Case{mpBRWTsd, "8"}, Case{mpPrBRW, "131,58"}, Case{mpFal, "4 (8 Tsd)"},
                          Case{mpPr, "1.000,00"}, Case{mpKonNut, "1,5"}, Case{mpBPr, "1.000"}, Case{mpBPrNRW, "201,16"},
                          Case{mpBPrBRW, "131,58"}, Case{mpInt, "4"}}) {
        SCOPED_TRACE(int(c.mp));
        EXPECT_EQ(v.GetPResultStr(0, GIDGesamt, 1000, c.mp), c.text);
    }
    // Zeros show as "-", a missing group as "-".
    EXPECT_EQ(v.GetPResultStr(0, GIDGesamtGebiet, 0, mpPrNRW), "-");
    EXPECT_EQ(v.GetPResultStr(0, 42, 1000, mpNRWPro), "-");
}

TEST(MAView, PerNewspaperResults) {
    TView t;
    TMAView& v = *t.View;
    // Newspaper 7 once: person 0 with 0.5, person 1 with 0.83; contacts 0.5 and 1.0 per insertion.
    const double one = 2 * 0.5 + 0.5 * 0.83, oneBrw = 2 * 0.5 + 0.5 * 1.0;
    EXPECT_NEAR(v.GetZResult(GIDGesamt, 7, msOne, 0, mrNRWFal), one, Eps);
    EXPECT_NEAR(v.GetZResult(GIDGesamt, 7, msOne, 0, mrNRWPro), one * 100 / 4, Eps);
    EXPECT_NEAR(v.GetZResult(GIDGesamt, 7, msPlan, 0, mrNRWFal), 2 * 0.75 + 0.5 * (1 - 0.17 * 0.17), Eps);
    EXPECT_NEAR(v.GetZResult(GIDGesamt, 7, msOne, 100, mrTKP), 100 / (2 * oneBrw), Eps);
    EXPECT_NEAR(v.GetZResult(GIDGesamt, 7, msPlan, 100, mrTKP), 100 * 2 / (2 * 2 * oneBrw), Eps);
    EXPECT_EQ(v.GetZResult(GIDGesamt, 7, msPlus, 100, mrTKP), 0);
    EXPECT_NEAR(v.GetZResult(GIDGesamt, 7, msPlus, 0, mrNRWFal), 2 * 0.2 * 0.5 + 0.5 * 0.0289 * 0.83, Eps);
    // Affinity is always of one insertion: Frauen read 7 more than their share.
    const double affin = (0.5 * 0.83 / one) / (1.0 / 4) * 100;
    for (const TMASchaltung s : {msOne, msPlan, msPlus})
        EXPECT_NEAR(v.GetZResult(GIDFrau, 7, s, 0, mrAffin), affin, Eps);
    EXPECT_EQ(v.GetZResult(GIDGesamt, 9, msPlan, 0, mrNRWFal), 0);
    EXPECT_EQ(v.GetZResult(GIDGesamt, 40000, msOne, 0, mrNRWFal), 0);
    EXPECT_EQ(v.GetZResult(42, 7, msOne, 0, mrNRWFal), 0);
    EXPECT_EQ(v.GetZResult(GIDGesamt, 7, msOne, 0, mrZGFal), 0);
}

TEST(MAView, PerAreaResults) {
    TView t;
    TMAView& v = *t.View;
    struct Case {
        qint32 gid;
        std::vector<qint32> areas;
        TMAResult mr;
        double expected;
    };
    const Case cases[] = {
        // Flensburg: persons 0 and 2, 3 cases, reached 2 × 0.8 + 0.4.
        {GIDGesamt, {500}, mrNRWFal, 2.0},
        {GIDGesamt, {500}, mrNRWPro, 2.0 * 100 / 3},
        {GIDGesamt, {46}, mrNRWPro, 2.0 * 100 / 3},
        {GIDGesamt, {500}, mrZGPro, 100},
        {GIDGesamt, {500}, mrZGInd, 100},
        {GIDGesamt, {500}, mrZGInt, 2},
        {GIDGesamt, {500}, mrAffin, 0}, // no divisor for the plan's own areas
        {GIDGesamt, {1}, mrNRWFal, 2 * 0.8 + 0.5 * 0.9711 + 0.4},
        {GIDGesamt, {503}, mrKonNut, 0},
        // Frauen: person 1 in Husum (state 2 has 3.5 cases), person 3 in Hamburg.
        {GIDFrau, {2}, mrZGFal, 0.5},
        {GIDFrau, {2}, mrZGTsd, 1},
        {GIDFrau, {2}, mrZGPro, 0.5 * 100 / 3.5},
        {GIDFrau, {2}, mrZGInd, (0.5 / 3.5) / (1.0 / 4) * 100},
        {GIDFrau, {1}, mrZGInd, 100},
        {GIDFrau, {500, 503}, mrZGPro, 0.5 * 100 / 3.5},
        {GIDFrau, {501, 503, 20001}, mrZGFal, 1}, // a code outside the survey's areas adds nothing
        {GIDFrau, {}, mrZGPro, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gid << " " << c.areas.size() << " " << int(c.mr));
        EXPECT_NEAR(v.GetGResultByList(c.gid, c.areas, c.mr), c.expected, Eps);
        if (c.areas.size() == 1) {
            EXPECT_NEAR(v.GetGResult(c.gid, c.areas[0], c.mr), c.expected, Eps);
        }
    }
}

TEST(MAView, AreaRestrictions) {
    TRefDataScope scope(TRefDataBuilder::Sample());
    TView t;
    TMAView& v = *t.View;
    // Marked areas: Nordfriesland and a postcode area (left out).
    v.SetGebiete({Area(47), Area(20001)});
    ASSERT_EQ(v.Gebiete.size(), 1u);
    EXPECT_EQ(Members(v.BGebiete), (std::vector<qint32>{1}));
    EXPECT_DOUBLE_EQ(v.GetPResult(GIDGesamtGebiet, 0, 0, mrZGFal), 0.5);

    struct Case {
        TMAGebArt art;
        std::vector<quint16> gebiete;
        TProduktbereiche bereiche;
        std::vector<qint32> expected;
        const char* text;
    };
    const Case cases[] = {
        {mgKeins, {46}, 0, {1, 3}, "(Geschlecht: Frau)"},
        {mgWohnort1, {}, 0, {1}, "(Geschlecht: Frau) und (Markiertes Gebiet ist Wohnort)"},
        {mgWohnort2, {2}, 0, {1}, "(Geschlecht: Frau) und (Zielgebiet ist Wohnort)"},
        {mgEinkaufsort, {3}, 0b10, {}, "(Geschlecht: Frau) und (Zielgebiet ist Einkaufsort für Möbel)"},
        {mgKaeuferWohnort,
         {46},
         0b11,
         {},
         "(Geschlecht: Frau) und (Zielgebiet ist Wohnort des Käufers für Lebensmittel, Möbel)"},
        {mgKaeuferWohnort,
         {46},
         0b100,
         {},
         "(Geschlecht: Frau) und (Zielgebiet ist Wohnort des Käufers für Poduktbereich FEHLT)"},
    };
    TMAGroup& g = t.Group(GIDFrau);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g.Art = c.art;
        g.Bereiche = c.bereiche;
        g.Gebiete.clear();
        for (const quint16 code : c.gebiete)
            g.Gebiete.push_back(Area(code));
        g.Invalidate();
        v.MakeValid(g, vaGrp);
        EXPECT_EQ(Members(g.Results().IGrp), c.expected);
        EXPECT_EQ(g.GetGrpStr(), c.text);
    }
    // Restricted to the buyers of product area 1 living in Flensburg, the men are person 2 alone,
    // and the group's areas are where he shops.
    g.Node->Clear();
    g.Node->AddNode(std::make_unique<TMANode>())->AddMAItem(t.Survey->GetItem(300, 1));
    g.Bereiche = 0b10;
    g.Invalidate();
    EXPECT_DOUBLE_EQ(v.GetPResult(GIDFrau, 0, 0, mrZGFal), 1);
    EXPECT_DOUBLE_EQ(v.GetGResult(GIDFrau, 503, mrZGFal), 1);
    EXPECT_DOUBLE_EQ(v.GetGResult(GIDFrau, 500, mrZGFal), 0);

    // The marked areas as open and undo set them: other ones, none, and the first ones again
    // after a new plan.
    v.SetGebiete({Area(46)});
    EXPECT_EQ(Members(v.BGebiete), (std::vector<qint32>{0, 2}));
    v.SetGebiete({});
    EXPECT_TRUE(Members(v.BGebiete).empty());
    v.SetNew();
    v.SetGebiete({Area(47)});
    EXPECT_EQ(Members(v.BGebiete), (std::vector<qint32>{1}));
    EXPECT_DOUBLE_EQ(v.GetPResult(GIDGesamtGebiet, 0, 0, mrZGFal), 0.5);
}

TEST(MAView, CachedResultsChangeOnlyWhenTheirInputsChange) {
    TRefDataScope scope(TRefDataBuilder::Sample());
    TView t;
    TMAView& v = *t.View;
    TMAGroup& frau = t.Group(GIDFrau);
    TMAGroup& gebiet = t.Group(GIDGesamtGebiet);
    const double before = v.GetPResult(GIDFrau, 0, 0, mrNRWFal);
    v.GetGResult(GIDFrau, 1, mrNRWFal);
    v.GetZResult(GIDFrau, 7, msOne, 0, mrAffin);
    v.GetPResult(GIDFrau, 2, 0, mrNRWFal);
    v.GetPResult(GIDGesamtGebiet, 0, 0, mrNRWFal);
    const TMAValids all{vaGrp, vaPR, vaGR, vaZROne, vaZRGes};
    ASSERT_EQ(frau.Results().Valids, all);
    const quint64 generation = frau.Generation();

    // Unchanged counts and an emptied empty plan change nothing.
    v.SetPlanCnt(0, 7, 2);
    v.SetPlanCnt(0, 9, 0);
    v.ClearPlan(3);
    EXPECT_EQ(frau.Results().Valids, all);
    EXPECT_TRUE(frau.Results().PRValids.Contains(0) && frau.Results().PRValids.Contains(2));
    EXPECT_EQ(frau.Generation(), generation);

    // An alternative plan drops only its own results.
    v.SetPlanCnt(2, 7, 1);
    EXPECT_EQ(frau.Results().Valids, all);
    EXPECT_FALSE(frau.Results().PRValids.Contains(2));

    // Plan 0 drops what depends on it and nothing else.
    v.SetPlanCnt(0, 7, 1);
    EXPECT_EQ(frau.Results().Valids, (TMAValids{vaGrp, vaZROne, vaZRGes}));
    EXPECT_NE(frau.Generation(), generation);
    EXPECT_NEAR(v.GetPResult(GIDFrau, 0, 0, mrNRWFal), 0.5 * 0.83, Eps);
    EXPECT_NE(before, 0.5 * 0.83);

    // Marked areas concern the groups restricted to them alone.
    v.GetPResult(GIDFrau, 0, 0, mrNRWFal);
    v.SetGebiete({Area(47)});
    EXPECT_TRUE(frau.Results().Valids.Contains(vaPR));
    EXPECT_TRUE(gebiet.Results().Valids.Empty());
    EXPECT_NEAR(v.GetPResult(GIDGesamtGebiet, 0, 0, mrNRWFal), 0.5 * 0.83, Eps);

    // A group changed by the editor starts afresh.
    auto copy = v.NewGroup();
    copy->Assign(frau);
    EXPECT_TRUE(copy->Results().Valids.Empty());
    EXPECT_TRUE(copy->Node->SameAs(*frau.Node));
    copy->Node->Nodes.front()->OpNot = true;
    frau.Assign(*copy);
    EXPECT_TRUE(frau.Results().Valids.Empty());
    EXPECT_DOUBLE_EQ(v.GetPResult(GIDFrau, 0, 0, mrZGFal), 3);
}

// ---- newspapers within areas ----------------------------------------------------------------

TEST(MAView, NewspaperByAreaResults) {
    TView t;
    TMAView& v = *t.View;
    // Newspaper 7 once in Flensburg: person 0 with 0.5 of 3 cases; the population there is
    // reached alike, so the affinity is 100.
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 7, 500, msOne, mrNRWPro), 2 * 0.5 * 100 / 3, Eps);
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 7, 500, msOne, mrAffin), 100, Eps);
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 7, 500, msOne, mrZGPro), 100, Eps);
    // Frauen in state 2: person 1 with 0.83 of the 2 × 0.5 + 0.5 × 0.83 reached there.
    const double x2 = 2 * 0.5 + 0.5 * 0.83;
    EXPECT_NEAR(v.GetZGResult(GIDFrau, 7, 2, msOne, mrAffin), (0.5 * 0.83 / x2) / (1.0 / 4) * 100, Eps);
    EXPECT_NEAR(v.GetZGResult(GIDFrau, 7, 2, msOne, mrZGFal), 0.5, Eps);
    EXPECT_NEAR(v.GetZGResult(GIDFrau, 7, 2, msOne, mrZGInt), 1, Eps);
    const qint32 list[] = {500, 503};
    EXPECT_NEAR(v.GetZGResultByList(GIDGesamt, 7, list, msOne, mrNRWFal), 1.0, Eps);
    EXPECT_NEAR(v.GetZGResultByList(GIDGesamt, 7, list, msOne, mrZGPro), 100, Eps);

    // Without an area, the whole: one insertion, the count of plan 0, all of plan 0.
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 7, 0, msOne, mrNRWFal), v.GetZResult(GIDGesamt, 7, msOne, 0, mrNRWFal), Eps);
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 7, 0, msPlan, mrBRWTsd), v.GetZResult(GIDGesamt, 7, msPlan, 0, mrBRWTsd), Eps);
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 0, 0, msPlan, mrNRWPro), v.GetPResult(GIDGesamt, 0, 0, mrNRWPro), Eps);
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 0, 1, msPlan, mrNRWFal), v.GetPResult(GIDGesamt, 0, 0, mrNRWFal), Eps);
    EXPECT_NEAR(v.GetZGResult(GIDFrau, 7, 0, msOne, mrAffin), v.GetZResult(GIDFrau, 7, msOne, 0, mrAffin), Eps);
    EXPECT_NEAR(v.GetZGResult(GIDFrau, 7, 0, msOne, mrZGInt), 2, Eps);
    EXPECT_EQ(v.GetZGResult(GIDGesamt, 0, 0, msOne, mrNRWFal), 0); // no newspaper, no insertion
    EXPECT_EQ(v.GetZGResult(GIDGesamt, 7, 0, msOne, mrZGPro), 0);
    EXPECT_EQ(v.GetZGResult(42, 7, 0, msOne, mrZGFal), 0);
}

// The "(Z)" columns of the newspaper table show the gain of one more insertion on top of plan 0;
// within areas they show the same gain, area by area, adding up to the newspaper's.
TEST(MAView, NewspaperByAreaGainOfOneMoreInsertion) {
    TView t;
    TMAView& v = *t.View;
    for (const qint32 tc : {7, 8, 9}) {
        SCOPED_TRACE(tc);
        for (const TMAResult mr : {mrNRWFal, mrBRWFal, mrNRWPro})
            EXPECT_NEAR(v.GetZGResult(GIDGesamt, tc, 0, msPlus, mr), v.GetZResult(GIDGesamt, tc, msPlus, 0, mr), Eps);
        // The nation holds every area.
        for (const TMAResult mr : {mrNRWFal, mrBRWFal, mrWLKFal, mrKLKFal, mrAlter})
            EXPECT_NEAR(v.GetZGResult(GIDGesamt, tc, 1, msPlus, mr), v.GetZResult(GIDGesamt, tc, msPlus, 0, mr), Eps);
        const qint32 all[] = {500, 501, 502, 503};
        EXPECT_NEAR(v.GetZGResultByList(GIDGesamt, tc, all, msPlus, mrBRWFal),
                    v.GetZResult(GIDGesamt, tc, msPlus, 0, mrBRWFal), Eps);
        EXPECT_NEAR(v.GetZGResult(GIDFrau, tc, 2, msPlus, mrNRWFal), tc == 7 ? 0.5 * 0.0289 * 0.83 : 0, Eps);
    }
    EXPECT_GT(v.GetZGResult(GIDGesamt, 7, 500, msPlus, mrNRWPro), 0);
    EXPECT_EQ(v.GetZGResult(GIDGesamt, 0, 500, msPlus, mrNRWPro), 0);
}

TEST(MAView, TheReportCacheHoldsTwoHundredAndOneEntries) {
    TView t;
    TMAView& v = *t.View;
    for (qint32 tc = 1; tc <= TZGCache::MaxItems + 1; ++tc)
        v.GetZGResult(GIDGesamt, tc, 0, msOne, mrNRWFal);
    const TZGCache& cache = v.ZGCache();
    const auto last = [&] { return cache.Item(cache.Count() - 1).Traeger; };
    ASSERT_EQ(cache.Count(), TZGCache::MaxItems);
    EXPECT_EQ(cache.Item(0).Traeger, 2); // the first entry went
    EXPECT_EQ(last(), 202);

    // Asking again takes the entry; another kind or group is another entry.
    v.GetZGResult(GIDGesamt, 202, 500, msOne, mrNRWPro);
    EXPECT_EQ(last(), 202);
    EXPECT_EQ(cache.Item(0).Traeger, 2);
    v.GetZGResult(GIDGesamt, 202, 0, msPlan, mrNRWFal);
    EXPECT_EQ(cache.Item(0).Traeger, 3);

    v.ClearZGCache();
    EXPECT_EQ(v.ZGCache().Count(), 0);
}

TEST(MAView, TheReportCacheFollowsPlanAndGroupChanges) {
    TView t;
    TMAView& v = *t.View;
    const double before = v.GetZGResult(GIDGesamt, 0, 500, msPlan, mrNRWFal);
    EXPECT_NEAR(before, 2.0, Eps);
    ASSERT_EQ(v.ZGCache().Count(), 1);
    v.GetZGResult(GIDGesamt, 0, 501, msPlan, mrNRWFal);
    EXPECT_EQ(v.ZGCache().Count(), 1); // another area of the same entry
    v.SetPlanCnt(1, 8, 4);
    v.GetZGResult(GIDGesamt, 0, 500, msPlan, mrNRWFal);
    EXPECT_EQ(v.ZGCache().Count(), 1);
    // Without newspaper 8, person 2 is no longer reached in Flensburg.
    v.SetPlanCnt(0, 8, 0);
    EXPECT_NEAR(v.GetZGResult(GIDGesamt, 0, 500, msPlan, mrNRWFal), 2 * 0.75, Eps);
    EXPECT_EQ(v.ZGCache().Count(), 1);
    // A deleted group's entries answer nothing; a new group with its ID is computed afresh.
    v.GetZGResult(GIDFrau, 7, 2, msOne, mrZGFal);
    auto copy = v.NewGroup();
    copy->Assign(t.Group(GIDFrau));
    copy->Node->Nodes.front()->OpNot = true;
    v.DeleteGroup(GIDFrau);
    EXPECT_EQ(v.GetZGResult(GIDFrau, 7, 2, msOne, mrZGFal), 0);
    v.AddGroup(std::move(copy));
    EXPECT_NEAR(v.GetZGResult(GIDFrau, 7, 2, msOne, mrZGFal), 3, Eps);
}

// ---- plans ---------------------------------------------------------------------------------

TEST(Plaene, LinesAndPlans) {
    TPlaene p;
    EXPECT_FALSE(p.SetCnt(1, 7, 0)); // absent is 0 already
    EXPECT_TRUE(p.SetCnt(1, 7, 3));
    EXPECT_FALSE(p.SetCnt(1, 7, 3));
    EXPECT_TRUE(p.SetCnt(1, 7, 0)); // the line stays with 0
    EXPECT_TRUE(p.SetCnt(1, 8, 2));
    EXPECT_TRUE(p.SetCnt(12, 7, 70000));
    EXPECT_TRUE(p.SetCnt(2, 40000, 1));
    EXPECT_EQ(p.Lines(), (QStringList{"1*7=0", "1*8=2", "12*7=70000", "2*40000=1"}));
    EXPECT_EQ(p.GetCnt(1, 7), 0);
    EXPECT_EQ(p.GetCnt(1, 8), 2);
    EXPECT_EQ(p.GetCnt(0, 8), 0);
    EXPECT_FALSE(p.IsEmpty(1));
    EXPECT_TRUE(p.IsEmpty(0));
    const TMAPlan plan = p.GetPlan(12);
    ASSERT_EQ(plan.size(), std::size_t(MATraegerCount));
    EXPECT_EQ(plan[7], 65535);
    EXPECT_EQ(p.GetPlan(2), TMAData::NewMAPlan()); // a code no plan can hold
    p.ClearPlan(1);
    EXPECT_EQ(p.Lines(), (QStringList{"12*7=70000", "2*40000=1"}));
    EXPECT_EQ(p.GetCnt(12, 7), 70000);
    p.SetCnt(1, 8, 1);
    EXPECT_EQ(p.GetCnt(1, 8), 1);
}

TEST(MAView, PlanOneAndCurrentView) {
    TView t;
    EXPECT_EQ(t.View->PlanOne, TMAPlan(MATraegerCount, 1));
    EXPECT_EQ(t.View->GetNewGID(), 101);
    EXPECT_EQ(t.View->GetNewGID(), 102);

    // Without a plan: an empty view over an empty survey, with the built-in groups.
    TMAView& none = CurrentMAView();
    EXPECT_EQ(none.Groups().size(), 2u);
    EXPECT_EQ(none.GetPResult(GIDGesamt, 0, 100, mrNRWPro), 0);
    THandlerScope handler([&](quint8 code, const QVariant&, QVariant& result) {
        if (code == rqMAView)
            result = ObjectArg(t.View.get());
    });
    EXPECT_EQ(&CurrentMAView(), t.View.get());
}

// ---- blocks --------------------------------------------------------------------------------

TEST(MAView, BlockRoundTripLosesNothing) {
    TRefDataScope scope(TRefDataBuilder::Sample());
    TView t;
    TMAView& v = *t.View;
    const TMAData& d = *t.Survey;
    TMAGroup* g = v.AddGroup(v.NewGroup());
    g->ID = v.GetNewGID();
    g->Name = "Männer in Flensburg, Größe ÄÖÜ";
    g->Art = mgKaeuferWohnort;
    g->Bereiche = 0x8003; // bit 15 makes the stored small integer negative
    g->Gebiete = {Area(46), Area(502)};
    TMANode& root = *g->Node;
    TMANode* leaf = root.AddNode(std::make_unique<TMANode>());
    leaf->AddMAItem(d.GetItem(300, 1));
    leaf->AddMAItem(d.GetItem(300, 2));
    TMANode* br = root.AddNode(std::make_unique<TMANode>());
    br->Op = boOr;
    br->OpNot = true;
    br->Selected = true;
    br->AddNode(std::make_unique<TMANode>())->AddMAItem(d.GetItem(500, 1));
    TMANode* deep = br->AddNode(std::make_unique<TMANode>());
    deep->Op = boOr;
    deep->AddNode(std::make_unique<TMANode>())->AddMAItem(d.GetItem(1, 1));
    v.GetNewGID(); // an ID given out and not used

    const QByteArray bytes = Stored(v);
    TMAView w(d);
    w.SetNew();
    LoadInto(w, bytes, false);
    ASSERT_EQ(w.Groups().size(), v.Groups().size());
    for (std::size_t i = 2; i < v.Groups().size(); ++i) {
        const TMAGroup& a = *v.Groups()[i];
        const TMAGroup& b = *w.Groups()[i];
        SCOPED_TRACE(a.Name.toStdString());
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.ID, a.ID);
        EXPECT_EQ(b.Art, a.Art);
        EXPECT_EQ(b.Bereiche, a.Bereiche);
        ASSERT_EQ(b.Gebiete.size(), a.Gebiete.size());
        for (std::size_t k = 0; k < a.Gebiete.size(); ++k)
            EXPECT_EQ(b.Gebiete[k].Code(), a.Gebiete[k].Code());
        EXPECT_TRUE(b.Node->SameAs(*a.Node));
        EXPECT_EQ(b.GetGrpStr(), a.GetGrpStr());
    }
    EXPECT_EQ(w.GIDMax, 102); // the largest ID + 1: 3802 is not read back
    // Written again, the same bytes (the plans are the MA plans table's to restore).
    w.GIDMax = v.GIDMax;
    w.SetPlanCnt(0, 7, 2);
    w.SetPlanCnt(0, 8, 1);
    EXPECT_EQ(Stored(w), bytes);
}

TEST(MAView, LoadingOlderSurveysAndUndefinedGroups) {
    // Groups written with the survey of 2010 (question 300 is a core question, 500 is not),
    // read with the survey of 2025 and with that of 2009 written under "MAZ2009".
    TView old(ResultSurvey(2010));
    const auto add = [&](TView& t, const QString& name, qint32 konst) {
        TMAGroup* g = t.View->AddGroup(t.View->NewGroup());
        g->ID = t.View->GetNewGID();
        g->Name = name;
        g->Node->AddNode(std::make_unique<TMANode>())->AddMAItem(t.Survey->GetItem(konst, 1));
    };
    add(old, "Hobby", 500);
    add(old, "Leer", 300);
    old.Group(102).Node->Clear();
    old.Group(101).Node->OpNot = true; // cleared, it must not stand for everybody

    TView now;
    now.View->SetNew();
    LoadInto(*now.View, Stored(*old.View), false);
    ASSERT_EQ(now.View->Groups().size(), 5u);
    EXPECT_EQ(now.Group(100).Name, "Frauen");
    EXPECT_TRUE(now.Group(100).Node->Defined());
    EXPECT_EQ(now.Group(101).Name, "Undefiniert: Hobby");
    EXPECT_TRUE(now.Group(101).Node->Nodes.empty());
    EXPECT_EQ(now.View->GetPResult(101, 0, 0, mrZGFal), 0);
    EXPECT_EQ(now.Group(102).Name, "Undefiniert: Leer");

    // Saved and loaded again, an undefined group is named so once.
    TView again;
    again.View->SetNew();
    LoadInto(*again.View, Stored(*now.View), false);
    EXPECT_EQ(again.Group(101).Name, "Undefiniert: Hobby");

    TView older(ResultSurvey(2009));
    now.View->SetNew();
    LoadInto(*now.View, Stored(*older.View), false);
    EXPECT_EQ(now.Group(100).Name, "Undefiniert: Frauen");
}

TEST(MAView, InsertingAPlanShiftsItsGroupIDs) {
    TView source;
    TView t;
    TMAView& v = *t.View;
    while (v.GIDMax < 105)
        v.AddGroup(v.NewGroup())->ID = v.GetNewGID();
    ASSERT_EQ(v.GIDMax, 105);
    LoadInto(v, Stored(*source.View), true);
    EXPECT_EQ(v.GIDOffset, 5);
    EXPECT_EQ(v.Groups().back()->ID, 105);
    EXPECT_EQ(v.Groups().back()->Name, "Frauen");
    EXPECT_EQ(v.GIDMax, 106);
    EXPECT_EQ(v.GetGroup(GIDFrau), v.Groups()[2].get()); // the open plan's group keeps its ID

    // A normal load does not shift.
    v.SetNew();
    LoadInto(v, Stored(*source.View), false);
    EXPECT_EQ(v.GIDOffset, 0);
    EXPECT_EQ(v.Groups().back()->ID, 100);
}

TEST(MAView, GroupIDsAtTheTopOfTheRangeNeverOverflow) {
    TView t;
    const TMAData& d = *t.Survey;
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkMAView::Section);
    s->WriteStr(bkMAView::ItemsID, d.GetItemID());
    const std::vector<qint32> stored = {2147483646, GIDGesamtGebiet, 2147483647, GIDLimit - 1, GIDLimit, 101};
    for (qint32 id : stored) {
        s->WriteBegin(bkMAGroup::Section);
        s->WriteStr(bkMAGroup::Name, QString::number(id));
        s->WriteLon(bkMAGroup::ID, id);
        TMANode n;
        n.AddNode(std::make_unique<TMANode>())->AddMAItem(d.GetItem(300, 1));
        n.BlockStore(*s, d);
        s->WriteEnd(bkMAGroup::Section);
    }
    s->WriteEnd(bkMAView::Section);
    const QByteArray bytes = MemBytes(*s);

    const auto userIDs = [](const TMAView& v) {
        std::set<qint32> ids;
        for (const auto& g : v.Groups())
            if (g->ID >= GIDUser) {
                EXPECT_LT(g->ID, GIDLimit) << g->Name.toStdString();
                ids.insert(g->ID);
            }
        return ids;
    };
    TMAView& v = *t.View;
    v.SetNew();
    LoadInto(v, bytes, false);
    ASSERT_EQ(v.Groups().size(), 2 + stored.size());
    EXPECT_EQ(userIDs(v).size(), stored.size());
    EXPECT_EQ(v.GetGroup(GIDLimit - 1)->Name, QString::number(GIDLimit - 1)); // the highest that may stay
    v.AddGroup(v.NewGroup())->ID = v.GetNewGID();
    EXPECT_EQ(userIDs(v).size(), stored.size() + 1);

    // Saved and loaded again, every group comes back, and once more when inserted.
    TMAView w(d);
    w.SetNew();
    LoadInto(w, Stored(v), false);
    EXPECT_EQ(userIDs(w).size(), stored.size() + 1);
    LoadInto(w, Stored(v), true);
    EXPECT_EQ(userIDs(w).size(), 2 * (stored.size() + 1));
}

TEST(MAView, NewGroupIDsFillGapsOnceTheRangeIsUsedUp) {
    TView t;
    TMAView& v = *t.View;
    const auto add = [&v](qint32 id) {
        auto g = v.NewGroup();
        g->ID = id;
        v.AddGroup(std::move(g));
    };
    add(GIDLimit - 1);
    EXPECT_EQ(v.GIDMax, GIDLimit);
    EXPECT_EQ(v.GetNewGID(), 101); // 100 is the fixture's group
    add(101);
    EXPECT_EQ(v.GetNewGID(), 102);
    EXPECT_EQ(v.GIDMax, GIDLimit);
}

TEST(MAView, LoadingDamagedOrForeignBlocks) {
    TRefDataScope scope(TRefDataBuilder::Sample());
    TView t;
    const TMAData& d = *t.Survey;
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkMAView::Section);
    s->WriteStr(bkMAView::ItemsID, d.GetItemID());
    // A group naming a built-in ID, an unknown restriction kind and an area the data lack.
    s->WriteBegin(bkMAGroup::Section);
    s->WriteStr(bkMAGroup::Name, "Kaputt");
    s->WriteLon(bkMAGroup::ID, 1);
    s->WriteByt(bkMAGroup::Art, 9);
    s->WriteWor(bkMAGroup::Gebiet, 46);
    s->WriteWor(bkMAGroup::Gebiet, 9999);
    TMANode n;
    n.AddNode(std::make_unique<TMANode>())->AddMAItem(d.GetItem(300, 1));
    n.BlockStore(*s, d);
    s->WriteEnd(bkMAGroup::Section);
    // Brackets nested far deeper than anyone writes.
    s->WriteBegin(bkMAGroup::Section);
    s->WriteStr(bkMAGroup::Name, "Tief");
    s->WriteLon(bkMAGroup::ID, 100);
    for (int i = 0; i < 5000; ++i)
        s->WriteBegin(bkMANode::Section);
    for (int i = 0; i < 5000; ++i)
        s->WriteEnd(bkMANode::Section);
    s->WriteEnd(bkMAGroup::Section);
    s->WriteEnd(bkMAView::Section);
    const QByteArray bytes = MemBytes(*s);

    TMAView& v = *t.View;
    v.SetNew();
    LoadInto(v, bytes, false);
    ASSERT_EQ(v.Groups().size(), 4u);
    const TMAGroup& k = *v.Groups()[2];
    EXPECT_EQ(k.ID, 100);
    EXPECT_EQ(k.Art, mgWohnort2);
    ASSERT_EQ(k.Gebiete.size(), 1u);
    EXPECT_EQ(k.Gebiete[0].Code(), 46);
    EXPECT_TRUE(k.Node->Defined());
    EXPECT_EQ(v.GetGroup(GIDGesamtGebiet)->Name, "Gesamtheit (Gebiet)");
    EXPECT_EQ(v.Groups()[3]->ID, 101); // its own 100 was taken by then
    EXPECT_EQ(v.Groups()[3]->Name, "Undefiniert: Tief");
    EXPECT_EQ(v.GIDMax, 102);
}
