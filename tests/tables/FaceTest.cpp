// tests/tables/FaceTest.cpp
#include "FaceFixture.h"
#include "TestSupport.h"
#include "base/unMainRequest.h"
#include "face/unCanvas.h"
#include "face/unFace.h"
#include "face/unFaceBlocks.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"

#include <QBuffer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The columns as "id:width:v" (shown) or "id:width:h" (hidden), in display order.
QString Layout(const TFieldCols& cols) {
    QStringList parts;
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TFieldCol& c = cols.Col(i);
        parts << QStringLiteral("%1:%2:%3").arg(c.ID).arg(c.Width).arg(QChar(c.Visible ? u'v' : u'h'));
    }
    return parts.join(u' ');
}

// Runs the writer on a stream in memory and returns the bytes. The result is a QByteArray of its
// own, so it stays valid after the stream and its buffer are gone.
QByteArray Written(const std::function<void(TBlockStream&)>& write) {
    auto s = TBlockStream::MemCreate();
    write(*s);
    return qobject_cast<QBuffer*>(s->Stm())->data();
}

// Reads section 3360 the way a face's loader does: with its begin block current.
void Load(TFace& face, const QByteArray& bytes, bool insert) {
    // The buffer is filled and opened before the stream takes it over. BlockLoad expects the
    // section's begin block to have been read, so ReadBlock comes first and the ID is checked
    // before the face goes on from there.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    TBlockStream s(std::move(buffer));
    ASSERT_TRUE(s.ReadBlock(0));
    ASSERT_EQ(s.ID(), bkFace::Section);
    face.BlockLoad(s, insert, CurrentMAView());
}

// The ID is set before Add, since AddCol refers to the field by it. AddCol then gives the column
// its width and visibility, and the layouts below show one entry for each ID.
TDataField* AddData(TFace& face, qint32 id, const QString& name, qint32 width, bool visible) {
    auto d = std::make_unique<TDataField>(fkNum);
    d->ID = id;
    d->Name = name;
    auto* f = static_cast<TDataField*>(face.Fields.Add(std::move(d)));
    face.Fields.AddCol(id, width, visible);
    return f;
}

void WriteColumn(TBlockStream& s, qint32 id, qint32 width, bool visible) {
    s.WriteBegin(bkFieldCol::Section);
    s.WriteLon(bkFieldCol::ID, id);
    s.WriteLon(bkFieldCol::Width, width);
    s.WriteBoo(bkFieldCol::Visible, visible);
    s.WriteEnd(bkFieldCol::Section);
}

// A stored face whose column list is written by hand.
QByteArray FaceWithColumns(const std::vector<std::tuple<qint32, qint32, bool>>& cols, const QString& sort) {
    return Written([&](TBlockStream& s) {
        // No field definitions are written, just columns, so an ID that the loading face does not
        // know has no field behind it.
        s.WriteBegin(bkFace::Section);
        s.WriteBegin(bkFieldCols::Section);
        for (const auto& [id, width, visible] : cols)
            WriteColumn(s, id, width, visible);
        s.WriteEnd(bkFieldCols::Section);
        // A fixed row number, which the cases using this writer expect back as 8.
        s.WriteLon(bkFace::Focused, 8);
        s.WriteStr(bkFace::Sort, sort);
        s.WriteEnd(bkFace::Section);
    });
}

// One load: the bytes, the way they are loaded and what the face must look like afterwards.
struct FaceBlockCase {
    const char* Name;
    // Made on demand, so the bytes are written inside the loop under the name of their case.
    std::function<QByteArray()> File;
    bool Insert;
    std::function<void(TDemoFace&)> Before; // the open face before loading
    QString Layout;
    QString Sort;
    qint32 Focused;
};

} // namespace

TEST(FaceBlocks, RoundTripsAndLoadRules) {
    // The face to be saved differs from the defaults in order, widths, visibility, focus and
    // sorting, so a value that is lost on the way shows up as a default.
    const auto source = [] {
        TDemoFace f;
        f.SetNew();
        AddData(f, 10001, QStringLiteral("Eigene"), 25, true);
        AddData(f, 10002, QStringLiteral("Verdeckt"), 12, false);
        // Date (4) cannot pass the fixed columns 1 and 2, so it lands in third place, which is the
        // order the round trip expects.
        f.Fields.MakeFirst(f.Fields.GetField(fidDemoDate));
        f.Fields.SetWidth(fidDemoValue, 30);
        f.Fields.SetVisible(fidDemoText, false);
        f.FocusedRow = 7;
        f.TopVisible = 3;
        f.ExpandedRows = {1, 2};
        f.SelectedRows = {7, 8};
        f.SetSortString(QStringLiteral("-3;+1;"));
        return Written([&](TBlockStream& s) { f.BlockStore(s); });
    };
    // The older form has no column list. The order of the fields is the order of the columns, and
    // width and visibility sit in the field itself as OldWidth and fpOldVis.
    const auto oldLayout = [] {
        return Written([](TBlockStream& s) {
            s.WriteBegin(bkFace::Section);
            TFields fields(fiZFace);
            using TOld = std::tuple<qint32, qint32, bool>;
            for (auto [id, width, visible] :
                 {TOld{fidDemoValue, 20, true}, TOld{fidDemoName, 44, true}, TOld{10001, 9, false}}) {
                auto f = std::make_unique<TDataField>(fkNum);
                f->ID = id;
                f->OldWidth = width;
                f->Properties = visible ? TFieldProperties{fpOldVis, fpMov} : TFieldProperties{fpMov};
                fields.Add(std::move(f));
            }
            fields.BlockStore(s);
            // No focused row is written here, so the face is expected to come back with -1.
            s.WriteStr(bkFace::Sort, QStringLiteral("+3;"));
            s.WriteEnd(bkFace::Section);
        });
    };
    // The layout after SetNew; the inserting case starts from it.
    const QString defaults = QStringLiteral("1:40:v 2:3:v 3:14:v 4:16:v 5:10:h 6:12:v");
    const FaceBlockCase cases[] = {
        {"round trip",
         source,
         false,
         {},
         QStringLiteral("1:40:v 2:3:v 4:16:v 3:30:v 5:10:h 6:12:h 10001:25:v 10002:12:h"),
         QStringLiteral("-3;+1;"),
         7},
        {"order from the file, missing built-in columns appended hidden",
         [] {
             // Columns 4, 5 and 6 are missing from the file. They come last, hidden and 16 wide,
             // not with their default widths of 16, 10 and 12.
             return FaceWithColumns({{3, 20, true}, {1, 41, true}, {2, 3, false}}, QStringLiteral("+3;"));
         },
         false,
         {},
         QStringLiteral("3:20:v 1:41:v 2:3:h 4:16:h 5:16:h 6:16:h"),
         QStringLiteral("+3;"),
         8},
        {"a column whose field is unknown is dropped",
         [] {
             // Nothing defines 77, so its column goes and its neighbours close up.
             return FaceWithColumns({{1, 40, true}, {77, 9, true}, {3, 14, true}}, {});
         },
         false,
         {},
         QStringLiteral("1:40:v 3:14:v 2:16:h 4:16:h 5:16:h 6:16:h"),
         {},
         8},
        {"inserting keeps the open layout and appends user columns under shifted IDs", source, true,
         [](TDemoFace& f) {
             // The open face already uses 10001, as does the file. The file's 10001 and 10002 are
             // moved by the same amount and become 10003 and 10004, so no two columns share an ID.
             AddData(f, 10001, QStringLiteral("Offen"), 20, true);
             // The file says 30 for this column; the 33 has to survive, as do the focused row and
             // the sorting of the open face.
             f.Fields.SetWidth(fidDemoValue, 33);
             f.FocusedRow = 5;
         },
         QString(defaults).replace(QStringLiteral("3:14:v"), QStringLiteral("3:33:v")) +
             QStringLiteral(" 10001:20:v 10003:25:v 10004:12:h"),
         QStringLiteral("+1;"), 5},
        {"older files: the catalogue in place of the columns",
         oldLayout,
         false,
         {},
         QStringLiteral("3:20:v 1:44:v 10001:9:h 2:16:h 4:16:h 5:16:h 6:16:h"),
         QStringLiteral("+3;"),
         -1},
    };
    for (const FaceBlockCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDemoFace face;
        face.SetNew();
        // Most cases leave this step empty, and calling an empty std::function would throw.
        if (c.Before)
            c.Before(face);
        Load(face, c.File(), c.Insert);
        EXPECT_EQ(Layout(face.Fields), c.Layout);
        EXPECT_EQ(face.SortString(), c.Sort);
        EXPECT_EQ(face.FocusedRow, c.Focused);
    }
}

TEST(FaceBlocks, ViewStateAndUserFieldsComeBack) {
    TDemoFace f;
    f.SetNew();
    TDataField* d = AddData(f, 10001, QStringLiteral("Eigene"), 25, true);
    // The value belongs to the field and not to the layout, so it shows whether the contents of
    // user columns are stored too.
    d->SetValue(QStringLiteral("7"), 12.5);
    f.TopVisible = 3;
    f.ExpandedRows = {1, 2};
    f.SelectedRows = {7, 8, 9};
    const QByteArray bytes = Written([&](TBlockStream& s) { f.BlockStore(s); });

    TDemoFace g;
    g.SetNew();
    // A leftover selection that loading has to replace, not extend.
    g.SelectedRows = {99};
    Load(g, bytes, false);
    EXPECT_EQ(g.TopVisible, 3);
    EXPECT_EQ(g.ExpandedRows, QList<qint32>({1, 2}));
    EXPECT_EQ(g.SelectedRows, QList<qint32>({7, 8, 9}));
    auto* loaded = dynamic_cast<TDataField*>(g.Fields.GetField(10001));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Name, QStringLiteral("Eigene"));
    EXPECT_EQ(loaded->GetValue(QStringLiteral("7")).toDouble(), 12.5);
    // Storing the loaded face again must give the same bytes, which also covers whatever the
    // checks above do not name.
    EXPECT_EQ(Written([&](TBlockStream& s) { g.BlockStore(s); }), bytes);
}

TEST(FaceSort, SortStringsDecode) {
    struct Case {
        QString Text;
        QString Keys;
    };
    // Of four keys the last takes the third place, so 7 makes way for 9. When an ID comes twice
    // the later entry stays: "+5;-3;-5;" becomes "-3;-5;". The final semicolon may be missing, and
    // a key that is no number reads as "+0".
    for (const Case& c :
         {Case{QStringLiteral("+3;-5;+7;+9;"), QStringLiteral("+3;-5;+9;")},
          Case{QStringLiteral("+5;-3;-5;"), QStringLiteral("-3;-5;")}, Case{{}, {}},
          Case{QStringLiteral("+1"), QStringLiteral("+1;")}, Case{QStringLiteral("x;-2;"), QStringLiteral("+0;-2;")}}) {
        SCOPED_TRACE(c.Text.toStdString());
        TDemoFace f;
        f.SetSortString(c.Text);
        EXPECT_EQ(f.SortString(), c.Keys);
    }
    TDemoFace f;
    f.SetSortString({});
    // Without a key the face answers with ID 0 and ascending order.
    EXPECT_EQ(f.GetFirstSortID(), 0);
    EXPECT_TRUE(f.GetFirstSortAsc());
}

TEST(FaceSort, ANewKeyGoesFirstAndAtMostThreeStay) {
    TDemoFace f;
    f.SetSortString(QStringLiteral("+1;+2;+3;"));
    // Column 2 is a key already: it moves to the front with its new direction instead of appearing
    // twice, and the others keep their order.
    f.AddSortItem(2, false);
    EXPECT_EQ(f.SortString(), QStringLiteral("-2;+1;+3;"));
    // A fourth key pushes out the last one, here 3.
    f.AddSortItem(4, true);
    EXPECT_EQ(f.SortString(), QStringLiteral("+4;-2;+1;"));
    EXPECT_EQ(f.GetFirstSortID(), 4);
}

TEST(FaceSort, TextColumnsSortAsTextsAndZeroAsEmpty) {
    auto items = MakeDemoItems(1, 1, 5);
    TDemoFace f(&items);
    f.SetNew();
    f.NewRows();
    f.Unlock(); // no list shows the face
    // 6 is the text column and 3 the number column, so one sort covers both kinds of key.
    f.SetSortString(QStringLiteral("+6;+3;"));
    for (TFieldRow* r : f.AllRows()) {
        const TCompareValues keys = f.GetSortValue(r);
        ASSERT_EQ(keys.size(), 2u);
        const qint32 nr = static_cast<TDemoRow*>(r)->Item->Nr;
        EXPECT_EQ(keys[0].Value.typeId(), QMetaType::QString);
        // The key is a text even where it looks like a number, and zero counts as empty. Item 6
        // gives an empty text because it divides by 3, item 104 gives "4".
        EXPECT_EQ(keys[0].Value.toString(), nr % 3 == 0 ? QString() : QString::number(nr % 100));
        EXPECT_EQ(keys[1].Value.toDouble(), static_cast<TDemoRow*>(r)->Item->Value);
    }
}

TEST(FieldCols, MakeFirstKeepsFixedColumnsInFront) {
    struct Case {
        qint32 Id;
        bool Result;
        QString Order;
    };
    // Columns 1 and 2 are fixed. A fixed column may go to the very front, while any other stops
    // behind them: 6 ends up third. A field the list does not hold gives false and moves nothing.
    for (const Case& c :
         {Case{fidDemoState, true, QStringLiteral("2 1 3 4 5 6")},
          Case{fidDemoText, true, QStringLiteral("1 2 6 3 4 5")},
          Case{fidDemoDate, true, QStringLiteral("1 2 4 3 5 6")}, Case{99, false, QStringLiteral("1 2 3 4 5 6")}}) {
        SCOPED_TRACE(c.Id);
        TDemoFace f;
        f.SetNew();
        TField other(fkNum);
        other.ID = 99;
        EXPECT_EQ(f.Fields.MakeFirst(c.Id == 99 ? &other : f.Fields.GetField(c.Id)), c.Result);
        QStringList ids;
        for (qint32 i = 0; i < f.Fields.Count(); ++i)
            ids << QString::number(f.Fields.Col(i).ID);
        EXPECT_EQ(ids.join(u' '), c.Order);
    }
}

TEST(FieldCols, UpdateFollowsTheCatalogue) {
    // The catalogue is declared before the face that uses it, so it is destroyed after it.
    TFields catalogue(fiGView);
    TDemoFace a(catalogue, nullptr);
    for (qint32 id : {fidDemoName, fidDemoValue})
        catalogue.AddField(id, fkNum, QStringLiteral("F"), {}, {fpMov});
    // SetNew takes its columns from the catalogue, so the fields have to be there first.
    a.SetNew();
    // Another table frees a field and adds a user field to the shared catalogue.
    catalogue.FreeField(fidDemoValue);
    auto d = std::make_unique<TDataField>(fkNum);
    d->ID = 10001;
    catalogue.Add(std::move(d));
    EXPECT_EQ(Layout(a.Fields), QStringLiteral("1:16:v")); // the freed field's column went at once
    // A freed field takes its column along at once, but an added one waits for Update and then
    // arrives hidden at the end.
    a.Fields.Update();
    EXPECT_EQ(Layout(a.Fields), QStringLiteral("1:16:v 10001:16:h"));
}

TEST(FieldCols, AssigningIntoASharedCatalogueLeavesNoListOnFreedFields) {
    TFields catalogue(fiGView);
    for (qint32 id : {fidDemoName, fidDemoState, fidDemoValue})
        catalogue.AddField(id, fkNum, QStringLiteral("F"), {}, {fpMov, fpSiz});
    TDemoFace areas(catalogue, nullptr);
    TDemoFace locations(catalogue, nullptr);
    areas.SetNew();
    locations.SetNew();

    // The column manager's working copy: its own catalogue, a column removed, one added.
    TFieldCols copy(fiNull);
    copy.Assign(areas.Fields);
    copy.FreeField(fidDemoState);
    auto d = std::make_unique<TDataField>(fkNum);
    d->ID = 10001;
    copy.Add(std::move(d));

    {
        // The subscription lives for this block alone. One Assign with a field removed and another
        // added has to tell its listeners once, not once for each change.
        int told = 0;
        const TSubscription following = catalogue.ColumnsChanged.Subscribe([&] { ++told; });
        areas.Fields.Assign(copy);
        ASSERT_EQ(told, 1);
    }
    EXPECT_EQ(Layout(areas.Fields), QStringLiteral("1:16:v 3:16:v 10001:16:v"));
    // The other table sharing the catalogue only sees fields the catalogue holds now.
    ASSERT_EQ(locations.Fields.Count(), 2);
    for (qint32 i = 0; i < locations.Fields.Count(); ++i)
        EXPECT_GE(catalogue.IndexOf(locations.Fields.Get(i)), 0);
    // The very same object is required, not just the same ID: Assign may replace the fields, and a
    // pointer to the old one would be dangling.
    EXPECT_EQ(locations.Fields.GetField(fidDemoValue), catalogue.GetField(fidDemoValue));
}

TEST(Face, KeyLookupsFollowKeysAndRebuilds) {
    auto items = MakeDemoItems(2, 4, 20);
    TDemoFace f(&items);
    f.SetNew();
    f.NewRows();
    // 2 rows on top, 4 below them and 20 at the bottom make 26.
    ASSERT_EQ(f.AllRows().size(), 26u);
    for (TFieldRow* r : f.AllRows())
        EXPECT_EQ(f.KeyToRow(r->Key()), r);
    EXPECT_EQ(f.KeyToRow(1000), nullptr);

    // The rows belong to their parents; this pointer stays good while the children below it are
    // freed.
    TFieldRow* district = f.Rows()[0]->Children()[0].get();
    district->Children()[1]->SetKey(district->Children()[0]->Key()); // two rows, one key: the first wins
    EXPECT_EQ(f.KeyToRow(district->Children()[0]->Key()), district->Children()[0].get());
    // The first look-ups walk the rows, later ones hash them: both find the first row.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f.KeyToRow(district->Children()[0]->Key()), district->Children()[0].get()) << i;
    // Read now, because the row itself is gone after the next call.
    const qint32 childKey = district->Children()[2]->Key();
    f.FreeChildren(district);
    // Freeing rows locks the face, yet KeyToRow still answers: nothing for the freed child, the
    // row for its parent.
    EXPECT_TRUE(f.Locked());
    EXPECT_EQ(f.KeyToRow(childKey), nullptr);
    EXPECT_EQ(f.KeyToRow(district->Key()), district);
    // The remaining rows are numbered again without gaps.
    for (std::size_t i = 0; i < f.AllRows().size(); ++i)
        EXPECT_EQ(f.AllRows()[i]->Index(), qint32(i));
}

namespace {

// Counts what a binding would see: the face's rows at the moment it is told.
class TLockProbe : public TFaceListener {
public:
    // The names are copied out during the call, because the rows behind them are freed right after
    // it.
    std::vector<QString> NamesAtLock;
    void FaceLocking(TFace& face) override {
        for (TFieldRow* r : face.AllRows())
            NamesAtLock.push_back(static_cast<TDemoRow*>(r)->Item->Name);
    }
    void FaceDestroying(TFace&) override {}
};

} // namespace

TEST(Face, ListenersHearBeforeRowsAreFreedAndLockedFacesAnswerNoKeys) {
    auto items = MakeDemoItems(1, 2, 4);
    TDemoFace f(&items);
    f.SetNew();
    f.NewRows();
    f.Unlock(); // no list shows the face
    TLockProbe probe;
    f.AddListener(probe);
    // Prepared once while unlocked, so the empty keys further down come from the lock and not from
    // a missing sort column.
    f.SetSortString(QStringLiteral("+3;"));
    f.PrepareSort();
    const TCompareValues before = f.AllRows().back()->SortValue;
    ASSERT_EQ(before.size(), 1u);

    f.NewRows();
    // 1 + 2 + 4 = 7 names: one notice, with the old rows still in place. The first NewRows came
    // before the probe was added and does not count.
    EXPECT_EQ(probe.NamesAtLock.size(), 7u); // read while the rows were alive
    EXPECT_TRUE(f.Locked());
    // While the face is locked a row gives no sort keys, and PrepareSort leaves the rows without
    // any.
    EXPECT_TRUE(f.GetSortValue(f.AllRows().front()).empty());
    f.PrepareSort();
    EXPECT_TRUE(f.AllRows().front()->SortValue.empty());
    f.Unlock();
    f.PrepareSort();
    // After unlocking, the new rows get their single key, for column 3.
    EXPECT_EQ(f.AllRows().front()->SortValue.size(), 1u);
    // The probe is destroyed before the face, so it has to be taken out first.
    f.RemoveListener(probe);
}

namespace {

// Records what a face draws.
class TRecordingCanvas : public TCanvas {
public:
    // Fills are kept with their colour and in drawing order; for polygons just the points are
    // kept, and the other drawing calls are dropped.
    struct TFill {
        QRect Rect;
        TColor Color;
    };
    std::vector<TFill> Fills;
    std::vector<std::vector<QPoint>> Polygons;

    void FillRect(const QRect& rect, TColor color) override { Fills.push_back({rect, color}); }
    void Rectangle(const QRect&, TColor, int, TColor) override {}
    void Line(const QPoint&, const QPoint&, TColor, int) override {}
    void Polygon(const std::vector<QPoint>& points, TColor, TColor) override { Polygons.push_back(points); }
    void TextRect(const QRect&, const QString&, int) override {}
};

} // namespace

TEST(StateGlyph, BoxIsCentredAtSixtyPercentMadeEven) {
    struct Case {
        QRect Cell;
        QRect Box;
    };
    // The smaller side counts. For 20 × 15, 60 percent of 15 is 9, made even 8; the box starts at
    // (20 - 8) / 2 = 6 and, rounded down, at (15 - 8) / 2 = 3. For 30 × 18 it is 10.8, so 10, and
    // the cell's own offset is added.
    for (const Case& c : {Case{QRect(0, 0, 20, 15), QRect(6, 3, 8, 8)}, Case{QRect(0, 0, 10, 10), QRect(2, 2, 6, 6)},
                          Case{QRect(100, 40, 30, 18), QRect(110, 44, 10, 10)}}) {
        EXPECT_EQ(StateGlyphBox(c.Cell), c.Box);
        TRecordingCanvas canvas;
        DrawStateGlyph(canvas, c.Cell, sgFull);
        const QRect& b = c.Box;
        // Four edges and the box itself.
        ASSERT_EQ(canvas.Fills.size(), 5u);
        // Light edges above and left, dark ones below and right, then the filled box.
        EXPECT_EQ(canvas.Fills[0].Rect, QRect(b.left() - 1, b.top() - 1, b.width() + 1, 1));
        // Each edge is one pixel thick and lies outside the box. For the box (6, 3, 8, 8) they are
        // (5, 2, 9, 1) above, (5, 3, 1, 8) left, (6, 11, 9, 1) below and (14, 3, 1, 8) right; the
        // one above and the one below are a pixel longer and take one corner each.
        EXPECT_EQ(canvas.Fills[1].Rect, QRect(b.left() - 1, b.top(), 1, b.height()));
        EXPECT_EQ(canvas.Fills[2].Rect, QRect(b.left(), b.top() + b.height(), b.width() + 1, 1));
        EXPECT_EQ(canvas.Fills[3].Rect, QRect(b.left() + b.width(), b.top(), 1, b.height()));
        EXPECT_EQ(canvas.Fills[0].Color, clWhite);
        EXPECT_EQ(canvas.Fills[2].Color, clGray);
        EXPECT_EQ(canvas.Fills[4].Rect, b);
        EXPECT_EQ(canvas.Fills[4].Color, clBlack);
    }
}

TEST(StateGlyph, KindsDrawTheirMarks) {
    // A 20 × 20 cell: box (4, 4) to (16, 16) exclusive, s = 12, a = 5, b = 4.
    struct Case {
        TStateGlyph Kind;
        std::vector<QRect> Content;
        std::vector<TColor> Colors;
        std::size_t Polygons;
    };
    // A bar starts a = 5 into the box, at 4 + 5 = 9, and is 12 - 2 × 5 = 2 thick. The cross keeps
    // b = 4 at each end of both bars, which leaves a gap of 4 in the middle. The values 0 and 10
    // have no mark and show the bare frame.
    const Case cases[] = {
        {TStateGlyph(0), {}, {}, 0},
        {sgEmpty, {}, {}, 0},
        {sgHalf, {}, {}, 1},
        {sgRed, {QRect(4, 4, 12, 12)}, {clRed}, 0},
        {sgYellow, {QRect(4, 4, 12, 12)}, {clYellow}, 0},
        {sgRedHalf, {QRect(4, 4, 12, 12)}, {clRed}, 1},
        {sgMinus, {QRect(4, 9, 12, 2)}, {clBlack}, 0},
        {sgPlus, {QRect(4, 9, 12, 2), QRect(9, 4, 2, 12)}, {clBlack, clBlack}, 0},
        {sgCross,
         {QRect(4, 9, 4, 2), QRect(9, 4, 2, 4), QRect(12, 9, 4, 2), QRect(9, 12, 2, 4)},
         {clBlack, clBlack, clBlack, clBlack},
         0},
        {TStateGlyph(10), {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        TRecordingCanvas canvas;
        DrawStateGlyph(canvas, QRect(0, 0, 20, 20), c.Kind);
        // The frame is drawn for each kind and comes first with its four edges, so the mark's own
        // fills start at index 4.
        ASSERT_EQ(canvas.Fills.size(), 4 + c.Content.size());
        for (std::size_t i = 0; i < c.Content.size(); ++i) {
            EXPECT_EQ(canvas.Fills[4 + i].Rect, c.Content[i]);
            EXPECT_EQ(canvas.Fills[4 + i].Color, c.Colors[i]);
        }
        // The half marks are polygons: sgHalf is one alone, sgRedHalf one together with a filled
        // box.
        EXPECT_EQ(canvas.Polygons.size(), c.Polygons);
    }
}
