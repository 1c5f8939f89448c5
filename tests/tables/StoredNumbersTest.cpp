// tests/tables/StoredNumbersTest.cpp
// Numbers of a damaged plan file that the tables count with: the widths of a table's columns,
// shown in pixels, and the cross table's item IDs and their counter, counted on when the planner
// adds an item. Each is read into its range, so that the plan opens and the next step works as
// in a plan that was never damaged.
#include "FaceFixture.h"
#include "FaceTestSupport.h"
#include "MemStream.h"
#include "face/unFaceBlocks.h"
#include "macross/unMACrossFace.h"
#include "macross/unMACrossFaceBlocks.h"
#include "survey/unMAView.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <set>

namespace {

constexpr qint32 Highest = std::numeric_limits<qint32>::max();
constexpr qint32 Lowest = std::numeric_limits<qint32>::min();

// Reads section 3360 as a face's loader does, with its begin block current.
void LoadFace(TFace& face, const QByteArray& bytes) {
    auto s = MemReader(bytes);
    ASSERT_TRUE(s->ReadBlock(0));
    face.BlockLoad(*s, false, CurrentMAView());
}

// A demo face as a plan stores it, every column of the given width.
QByteArray StoredFace(qint32 width) {
    TDemoFace f;
    f.SetNew();
    for (qint32 id : {fidDemoName, fidDemoValue, fidDemoDate})
        f.Fields.SetWidth(id, 20);
    return WithLeaf(Stored(f), bkFieldCol::Width, width);
}

// An older file, whose widths are the fields' own.
QByteArray StoredOldFace(qint32 width) {
    TDemoFace f;
    f.SetNew();
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkFace::Section);
    TFields fields(fiZFace);
    for (qint32 id : {fidDemoName, fidDemoValue}) {
        auto field = std::make_unique<TDataField>(fkNum);
        field->ID = id;
        field->OldWidth = width;
        field->Properties = {fpOldVis, fpMov};
        fields.Add(std::move(field));
    }
    fields.BlockStore(*s);
    s->WriteEnd(bkFace::Section);
    return MemBytes(*s);
}

// The pixels of the face's shown columns as a tree list opens them.
std::vector<int> ShownWidths(const QByteArray& bytes) {
    TDemoFace face;
    face.SetNew();
    LoadFace(face, bytes);
    TTreeList trl;
    TTLSource tls(trl, face);
    tls.FieldsToTL();
    std::vector<int> widths;
    for (int c = 0; c < trl.Header().count(); ++c)
        widths.push_back(trl.Header().sectionSize(c));
    return widths;
}

// The cross table of a plan on the small demo set: two target groups as rows, one as column.
struct TCross : TDemoPlan {
    TMACrossFace Face{Plan};

    TCross() {
        Face.SetNew();
        for (const qint32 gid : {GIDGesamt, GIDGesamtGebiet})
            Add(Face.Cross.Rows, NewGroupItem(gid, QStringLiteral("Zeile")));
        Add(Face.Cross.Cols, NewGroupItem(GIDGesamt, QStringLiteral("Spalte")));
        Face.Build();
        Face.Unlock();
    }
    void Add(TMACrossItems& to, std::unique_ptr<TMACrossItem> i) {
        i->ID = Face.Cross.GetNewCID();
        to.push_back(std::move(i));
    }
    // Every cell of the table, as the tab shows them.
    void ShowCells() {
        for (TFieldRow* r : Face.AllRows())
            for (qint32 i = 0; i < Face.Fields.Count(); ++i)
                r->GetValue(Face.Fields.Get(i), vfCooked1);
    }
    std::set<qint32> IDs() const {
        std::set<qint32> ids;
        for (const TMACrossItems* l : {&Face.Cross.Rows, &Face.Cross.Cols})
            for (const auto& i : *l) {
                EXPECT_GT(i->ID, 0) << "an item ID is no total and no name column";
                ids.insert(i->ID);
            }
        return ids;
    }
};

// The stored cross table with the leaf set to value, loaded into a new table that then shows
// its cells, takes an item the editor adds ("Zeilen" › "Gesamt" › "Hinzufügen") and is stored and
// loaded again.
void AddToDamagedCross(quint16 leaf, qint32 value) {
    TCross t;
    const QByteArray damaged = WithLeaf(Stored(t.Face), leaf, value);
    TCross back;
    {
        auto s = MemReader(damaged);
        ASSERT_TRUE(s->ReadBlock(0));
        back.Face.BlockLoad(*s, false);
    }
    back.Face.Build();
    back.Face.Unlock();
    back.ShowCells();
    ASSERT_EQ(back.IDs().size(), 3u) << "every item keeps an ID of its own";

    TMACross editor(nullptr);
    editor.Assign(back.Face.Cross);
    auto added = NewGroupItem(GIDGesamt, QStringLiteral("Gesamt"));
    added->ID = editor.GetNewCID();
    editor.Rows.push_back(std::move(added));
    back.Face.Cross.Assign(editor);
    back.Face.Build();
    back.Face.Unlock();
    back.ShowCells();
    const std::set<qint32> ids = back.IDs();
    EXPECT_EQ(ids.size(), 4u);

    TCross again;
    auto s = MemReader(Stored(back.Face));
    ASSERT_TRUE(s->ReadBlock(0));
    again.Face.BlockLoad(*s, false);
    EXPECT_EQ(again.IDs(), ids) << "saved as they were added";
}

} // namespace

TEST(StoredNumbers, NumbersOfADamagedPlanStayInTheirRange) {
    const std::vector<int> narrowest = ShownWidths(StoredFace(0));
    const std::vector<int> widest(narrowest.size(), MaxStartWidth);
    struct Case {
        const char* Name;
        std::function<void()> Check;
    };
    const std::vector<Case> cases{
        {"column width at the top of the range (3282)", [&] { EXPECT_EQ(ShownWidths(StoredFace(Highest)), widest); }},
        {"column width at the bottom of the range (3282)",
         [&] { EXPECT_EQ(ShownWidths(StoredFace(Lowest)), narrowest); }},
        {"column width of an older file (3307)",
         [&] {
             const std::vector<int> shown = ShownWidths(StoredOldFace(Highest));
             ASSERT_FALSE(shown.empty());
             EXPECT_EQ(shown.front(), MaxStartWidth);
         }},
        {"highest item ID at the top of the range (3905)", [] { AddToDamagedCross(bkMACross::CIDMax, Highest); }},
        {"item IDs at the top of the range (3921)", [] { AddToDamagedCross(bkMACrossItem::ID, Highest); }},
        {"item IDs at the bottom of the range (3921)", [] { AddToDamagedCross(bkMACrossItem::ID, Lowest); }},
        {"item IDs of the totals (3921)", [] { AddToDamagedCross(bkMACrossItem::ID, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Check();
    }
}

TEST(StoredNumbers, WidthsAndIDsWithinTheirRangeLoadAsStored) {
    TDemoFace face;
    face.SetNew();
    LoadFace(face, StoredFace(MaxColWidth));
    EXPECT_EQ(face.Fields.GetWidth(fidDemoValue), MaxColWidth);

    TCross t;
    t.Face.Cross.Rows.back()->ID = CIDLimit - 1;
    t.Face.Cross.CIDMax = CIDLimit - 1;
    TCross back;
    auto s = MemReader(Stored(t.Face));
    ASSERT_TRUE(s->ReadBlock(0));
    back.Face.BlockLoad(*s, false);
    EXPECT_EQ(back.IDs(), t.IDs());
    EXPECT_EQ(back.Face.Cross.CIDMax, CIDLimit - 1);
}
