// tests/tables/TreeTest.cpp
#include "FaceFixture.h"
#include "TestSupport.h"
#include "base/unDate.h"
#include "gui/unAppError.h"
#include "tree/unPainterCanvas.h"
#include "tree/unTLSource.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>

namespace {

// A demo face bound to a tree list on the (offscreen) screen: 2 states, 4 districts, 24
// municipalities, keyed by their numbers in creation order (state 1, district 2, ...).
struct TBound {
    // The order of these members matters. The face takes the address of the items, and the source
    // takes the list and the face. Destruction runs backwards, so the source goes first while
    // everything it refers to still exists.
    std::vector<std::unique_ptr<TDemoItem>> Items = MakeDemoItems(2, 4, 24);
    TDemoFace Face{&Items};
    TTreeList Trl;
    std::unique_ptr<TTLSource> TLS;

    // Columns are laid out before rows are shown, and the pending events are handled last, so that
    // sizes and positions are settled before a test clicks or measures. Tests that need scroll
    // bars pass a smaller size.
    explicit TBound(QSize size = {900, 500}) {
        Face.SetNew();
        Face.NewRows();
        Trl.resize(size);
        TLS = std::make_unique<TTLSource>(Trl, Face);
        TLS->FieldsToTL();
        TLS->RowsToTL();
        Trl.show();
        QApplication::processEvents();
    }

    // Goes from key to row to node, then sideways to the field's column. A model index does not
    // outlive a reset, so tests ask for it again instead of keeping one across a rebuild.
    QModelIndex Node(qint32 key, qint32 fid = fidDemoName) const {
        return TLS->RowToNode(Face.KeyToRow(key)).siblingAtColumn(TLS->GetColumnByID(fid));
    }
    TDemoItem* Item(qint32 key) const { return static_cast<TDemoRow*>(Face.KeyToRow(key))->Item; }
    // Keys of the rows under a row in the order shown.
    std::vector<qint32> ShownKeys(qint32 parentKey) const {
        // The children come from the model in the order displayed. The face's own rows keep their
        // creation order and would not show the effect of a sort.
        std::vector<qint32> keys;
        for (const TFieldRow* r : TLS->Model().DisplayChildren(Face.KeyToRow(parentKey)))
            keys.push_back(r->Key());
        return keys;
    }
    void ClickHeader(qint32 fid) {
        const int column = TLS->GetColumnByID(fid);
        // Columns numbered below FixedCount are shown in the frozen header, so the click has to go
        // there. It lands in the middle of the section, because near an edge a header takes the
        // press as the start of a resize.
        TTreeHeader& h = column < Trl.FixedCount() ? Trl.FrozenHeader() : Trl.Header();
        const QPoint p(h.sectionViewportPosition(column) + h.sectionSize(column) / 2, h.height() / 2);
        QTest::mouseClick(h.viewport(), Qt::LeftButton, {}, p);
    }
};

// Gives the keys as a set, for comparisons where the order of the selected rows does not matter.
QSet<qint32> Keys(const std::vector<TFieldRow*>& rows) {
    QSet<qint32> keys;
    for (const TFieldRow* r : rows)
        keys.insert(r->Key());
    return keys;
}

// Collects what the error routine would show.
struct TErrorCatcher {
    QStringList Messages;
    TErrorCatcher() {
        // The handler takes the place of the message box, so nothing waits for a click, and it
        // answers Ok to whatever is shown. It holds a pointer to this object, which must therefore
        // stay where it is.
        SetMessageBox([this](TMsgKind kind, const QString& m, QMessageBox::StandardButtons) {
            if (kind == TMsgKind::Error)
                Messages << m;
            return QMessageBox::Ok;
        });
    }
    // Without this reset, a message in a later test would call a handler whose object is gone.
    ~TErrorCatcher() { SetMessageBox({}); }
};

} // namespace

TEST(TreeList, WidthsConvertAtTheScreensResolution) {
    struct Case {
        double PPI;
        qint32 Stored;
        int Pixels;
    };
    // The four cases fit stored width x PPI / 18, rounded: 16 x 96 / 18 = 85.3 gives 85, and 16 x
    // 120 / 18 = 106.7 gives 107.
    for (const Case& c : {Case{96, 16, 85}, Case{96, 3, 16}, Case{144, 100, 800}, Case{120, 16, 107}}) {
        SCOPED_TRACE(c.Stored);
        EXPECT_EQ(WidthToPixels(c.Stored, c.PPI), c.Pixels);
    }
    EXPECT_EQ(PixelsToWidth(120, 96), 22); // 22.5 to the even neighbour
    // 85 x 18 / 96 = 15.9 gives 16 again, so the rounding to pixels in the first case above does
    // not change a stored width on its way back.
    EXPECT_EQ(PixelsToWidth(85, 96), 16);
}

TEST(TreeList, StoredWidthsWidenWithTheFontSoTheirFiguresFit) {
    TBound b;
    b.Face.Fields.SetWidth(fidDemoValue, 13); // made for a price such as "20.778,53"
    for (const int pixelSize : {11, 13, 20}) {
        SCOPED_TRACE(pixelSize);
        QFont f = b.Trl.font();
        f.setPixelSize(pixelSize);
        b.Trl.setFont(f);
        // The columns are laid out again after the font change, since that is where stored widths
        // are turned into pixels for the list's font.
        b.TLS->FieldsToTL();
        const int shown = b.Trl.Header().sectionSize(b.TLS->GetColumnByID(fidDemoValue));
        EXPECT_GE(shown, WidthToPixels(13, b.Trl.logicalDpiX())); // never narrower than stored
        EXPECT_GT(shown, b.Trl.fontMetrics().horizontalAdvance(QStringLiteral("20.778,53")));
        // Reading back has to take out the widening for the font. Otherwise the stored 13 would
        // grow with each round of laying out and reading back.
        b.TLS->FieldsFromTL();
        EXPECT_EQ(b.Face.Fields.GetWidth(fidDemoValue), 13); // read back unchanged
    }
}

TEST(TreeList, ComboBoxesSitInsideTheHeaderCell) {
    QWidget parent;
    QComboBox box(&parent);
    box.resize(50, 24);
    // The box keeps its height of 24 and is centred in the 40 px high cell: (40 - 24) / 2 = 8. It
    // starts 8 px in from the left, at 18, and its width of 67 leaves 25 px of the cell free on
    // the right.
    PlaceComboInHeader(box, QRect(10, 0, 100, 40));
    EXPECT_EQ(box.geometry(), QRect(18, 8, 67, 24));
}

TEST(StateGlyph, PaintsItsPixels) {
    // None of the glyphs uses this colour, so a pixel that still has it was not painted.
    const QColor back(0, 255, 255);
    struct Case {
        TStateGlyph Kind;
        QPoint Inside; // a pixel in the lower right half of the box
        QColor InsideColor;
        QPoint UpperLeft; // a pixel in the upper left half
        QColor UpperLeftColor;
    };
    // The two sample pixels lie on either side of the box's diagonal. The half glyphs are told
    // from the full ones by them: sgHalf leaves the upper left open, sgRedHalf fills it black and
    // the lower right red.
    for (const Case& c :
         {Case{sgEmpty, {12, 9}, back, {7, 4}, back}, Case{sgHalf, {12, 9}, Qt::black, {7, 4}, back},
          Case{sgFull, {12, 9}, Qt::black, {7, 4}, Qt::black}, Case{sgRed, {12, 9}, Qt::red, {7, 4}, Qt::red},
          Case{sgRedHalf, {12, 9}, Qt::red, {7, 4}, Qt::black}}) {
        SCOPED_TRACE(c.Kind);
        QImage img(20, 15, QImage::Format_RGB32);
        img.fill(back);
        {
            QPainter p(&img);
            TPainterCanvas canvas(p);
            // An 8 px box centred in 20 x 15 starts at (20 - 8) / 2 = 6 and (15 - 8) / 2 = 3,
            // which is where the edge checks below take their coordinates from.
            DrawStateGlyph(canvas, QRect(0, 0, 20, 15), c.Kind);
        }
        // Box (6, 3) to (14, 11) exclusive: white above and left, grey below and right (where no
        // triangle's outline covers it).
        for (int x = 5; x <= 13; ++x)
            EXPECT_EQ(img.pixelColor(x, 2), QColor(Qt::white)) << x;
        for (int y = 3; y <= 10; ++y)
            EXPECT_EQ(img.pixelColor(5, y), QColor(Qt::white)) << y;
        if (c.Kind != sgHalf && c.Kind != sgRedHalf) {
            for (int y = 4; y <= 10; ++y)
                EXPECT_EQ(img.pixelColor(14, y), QColor(128, 128, 128)) << y;
            for (int x = 6; x <= 14; ++x)
                EXPECT_EQ(img.pixelColor(x, 11), QColor(128, 128, 128)) << x;
        }
        EXPECT_EQ(img.pixelColor(c.Inside), c.InsideColor);
        EXPECT_EQ(img.pixelColor(c.UpperLeft), c.UpperLeftColor);
        EXPECT_EQ(img.pixelColor(3, 7), back); // outside the box
    }
}

TEST(FaceModel, PassesQtsModelTesterThroughARebuild) {
    auto items = MakeDemoItems(3, 9, 40);
    TDemoFace face(&items);
    face.SetNew();
    face.NewRows();
    TFaceModel model(&face);
    QStringList failures;
    // Qt's message handler is a plain function pointer, so the lambda can capture nothing. It
    // reaches the list of failures through this static pointer instead.
    static QStringList* sink = nullptr;
    sink = &failures;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type != QtDebugMsg && sink)
                *sink << m;
        });
    {
        // In Warning mode the tester reports a broken model rule as a Qt warning, which the
        // handler above collects. The tester lives in this inner block, so it is gone before the
        // handler is put back.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.SetColumns({fidDemoName, fidDemoState, fidDemoValue}, 2);
        // A locked face shows no rows, so it is unlocked before the model reloads. The same pair
        // of calls follows the rebuild further down.
        face.Unlock();
        model.Reload();
        EXPECT_EQ(model.rowCount(), 3);
        face.SetSortString(QStringLiteral("-3;"));
        // The face prepares its sort keys from the new sort string first; the model then orders
        // its rows by them.
        face.PrepareSort();
        model.Sort();
        face.NewRows(); // a full rebuild: the model lets go first
        EXPECT_EQ(model.rowCount(), 0);
        face.Unlock();
        model.Reload();
        EXPECT_EQ(model.rowCount(), 3);
        // 9 districts spread over 3 states give 3 below the first one.
        EXPECT_EQ(model.rowCount(model.index(0, 0)), 3);
    }
    qInstallMessageHandler(previous);
    // The static pointer would otherwise keep the address of a local list after the test has
    // ended.
    sink = nullptr;
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A list read anew sorts as a fresh list would, whether its keys are those of the last sort (then
// the model takes that order again) or not.
TEST(FaceModel, SortsRowsReadAnewLikeAFreshList) {
    auto items = MakeDemoItems(3, 9, 40);
    TDemoFace face(&items);
    face.SetNew();
    face.NewRows();
    const std::vector<qint32> columns{fidDemoName, fidDemoState, fidDemoValue};
    TFaceModel model(&face);
    model.SetColumns(columns, 2);
    // Every row's number, depth first in display order.
    const auto shown = [](const TFaceModel& m) {
        std::vector<qint32> nrs;
        // A std::function, because the walk calls itself for each row's children. It starts with a
        // null parent, which stands for the top level.
        const std::function<void(const TFieldRow*)> walk = [&](const TFieldRow* parent) {
            for (const TFieldRow* r : m.DisplayChildren(parent)) {
                nrs.push_back(static_cast<const TDemoRow*>(r)->Item->Nr);
                walk(r);
            }
        };
        walk(nullptr);
        return nrs;
    };
    // The order is fixed: unlock, reload the rows, prepare the sort keys, then sort. Both models
    // go through it, so a difference between them can come only from what the older one remembers
    // of its last sort.
    const auto readAndSort = [&](TFaceModel& m) {
        face.Unlock();
        m.Reload();
        face.PrepareSort();
        m.Sort();
    };
    TDemoItem& district = *items[1]->Children[0];
    struct Step {
        const char* Name;
        std::function<void()> Change;
    };
    // The steps build on one another: changed names, values and sort strings stay in force for the
    // steps after them. Steps that change nothing let the model meet the same keys twice.
    const Step steps[] = {
        {"by name", [] {}},
        {"the same rows again", [] {}},
        {"a name changed", [&] { district.Children[2]->Name = QStringLiteral("Aachen"); }},
        {"two names alike", [&] { district.Children[3]->Name = district.Children[1]->Name; }},
        {"descending", [&] { face.SetSortString(QStringLiteral("-1;")); }},
        {"by value", [&] { face.SetSortString(QStringLiteral("+3;")); }},
        {"a value changed", [&] { district.Children[0]->Value = -1; }},
        {"a row more",
         [&] {
             // The added row takes the name of an existing sibling, so its place depends on how
             // ties are settled and not just on the name.
             auto item = std::make_unique<TDemoItem>();
             item->Nr = 999;
             item->Name = district.Children[1]->Name;
             district.Children.push_back(std::move(item));
         }},
        {"numbers as texts, then by value", [&] { face.SetSortString(QStringLiteral("+6;+3;")); }},
        {"the same again", [] {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change();
        face.NewRows();
        readAndSort(model);
        // The fresh model reads the same rows but has no earlier order to reuse, which makes it
        // the measure for the older one.
        TFaceModel fresh(&face);
        fresh.SetColumns(columns, 2);
        readAndSort(fresh);
        EXPECT_EQ(shown(model), shown(fresh));
    }
}

TEST(TreeList, ViewStateSurvivesARebuild) {
    TBound b;
    b.Trl.expand(b.Node(1));
    b.Trl.expand(b.Node(2));
    QItemSelectionModel* sm = b.Trl.selectionModel();
    // The first call clears the selection and selects, the second adds to it, and the third moves
    // the current cell with NoUpdate. Selection and focus can thus be checked apart: rows 3 and 5
    // selected, the cell in row 5 focused.
    sm->select(b.Node(3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sm->select(b.Node(5), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sm->setCurrentIndex(b.Node(5, fidDemoValue), QItemSelectionModel::NoUpdate);
    b.TLS->RowsFromTL();
    EXPECT_EQ(QSet<qint32>(b.Face.ExpandedRows.begin(), b.Face.ExpandedRows.end()), QSet<qint32>({1, 2}));
    EXPECT_EQ(b.Face.FocusedRow, 5);

    const TFieldRow* old = b.Face.KeyToRow(5);
    b.Face.NewRows(); // new row objects; the list lets go of the old ones first
    EXPECT_EQ(b.TLS->Model().rowCount(), 0);
    EXPECT_NE(b.Face.KeyToRow(5), old);
    // The view state is found again by key, since the row objects are new. This call also unlocks
    // the face and shows the rows.
    b.TLS->RowsToTL();
    EXPECT_FALSE(b.Face.Locked());
    EXPECT_TRUE(b.Trl.isExpanded(b.Node(1)));
    EXPECT_TRUE(b.Trl.isExpanded(b.Node(2)));
    EXPECT_FALSE(b.Trl.isExpanded(b.Node(b.Face.Rows()[1]->Key())));
    EXPECT_EQ(Keys(b.TLS->GetSelected(false)), QSet<qint32>({3, 5}));
    EXPECT_EQ(b.TLS->FocusedRow()->Key(), 5);
    EXPECT_EQ(b.TLS->FocusedField()->ID, fidDemoValue);

    // Locked without saving first: what the list showed at that moment is what the face keeps.
    b.Trl.collapse(b.Node(2));
    sm->select(b.Node(2), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    b.Face.NewRows();
    b.TLS->RowsFromTL();
    EXPECT_EQ(b.Face.ExpandedRows, QList<qint32>({1}));
    EXPECT_EQ(b.Face.SelectedRows, QList<qint32>({2}));

    // Keys that no longer exist are passed over; the top row then takes the focus.
    b.Face.FocusedRow = 999;
    b.Face.SelectedRows = {998};
    b.TLS->RowsToTL();
    ASSERT_NE(b.TLS->FocusedRow(), nullptr);
    // The row that takes the focus is the first one as displayed, not the first one created.
    EXPECT_EQ(b.TLS->FocusedRow(), b.TLS->Model().DisplayChildren(nullptr).front());
    EXPECT_EQ(b.TLS->GetSelected(false), std::vector<TFieldRow*>({b.TLS->FocusedRow()}));

    // Set anew (a new plan, a plan read), also after a lock: the face's own view state stands,
    // not the one the list showed before.
    b.Trl.expand(b.Node(1));
    b.Face.Lock();
    // Locking has just kept the list's state, with row 1 expanded. SetNew has to discard that, or
    // RowsFromTL would write it over the empty lists and the focus set here.
    b.Face.SetNew();
    b.Face.FocusedRow = 4;
    b.TLS->RowsFromTL();
    EXPECT_TRUE(b.Face.ExpandedRows.isEmpty());
    EXPECT_TRUE(b.Face.SelectedRows.isEmpty());
    EXPECT_EQ(b.Face.FocusedRow, 4);
}

TEST(TreeList, HeaderClicksSortAsPlannersExpect) {
    TBound b;
    // Equal values keep the order they had (by name).
    b.Item(3)->Value = b.Item(4)->Value = b.Item(5)->Value = 7;
    // The order before the first click is kept, to check later that rows with the same value 7
    // still follow one another by name.
    const std::vector<qint32> byName = b.ShownKeys(2);

    b.ClickHeader(fidDemoValue); // a number column: largest first
    // The sort string lists the newest key first, as a sign and a field number. A click on the
    // value column puts -3 in front and leaves the earlier +1 as the second key.
    EXPECT_EQ(b.Face.SortString(), QStringLiteral("-3;+1;"));
    EXPECT_EQ(b.Trl.SortOrder(), Qt::DescendingOrder);
    std::vector<qint32> shown = b.ShownKeys(2);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(b.Item(shown[i - 1])->Value, b.Item(shown[i])->Value);
    // The rows with value 7 are picked out of both orders. If the sort were to break ties in
    // another way, the two lists would differ although the values are still in order.
    std::vector<qint32> sevens;
    for (qint32 k : shown)
        if (b.Item(k)->Value == 7)
            sevens.push_back(k);
    std::vector<qint32> sevensByName;
    for (qint32 k : byName)
        if (b.Item(k)->Value == 7)
            sevensByName.push_back(k);
    EXPECT_EQ(sevens, sevensByName);

    // A second click on the same column turns the sign of its own key and leaves the second key
    // alone.
    b.ClickHeader(fidDemoValue); // again: turned
    EXPECT_EQ(b.Face.SortString(), QStringLiteral("+3;+1;"));
    shown = b.ShownKeys(2);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(b.Item(shown[i - 1])->Value, b.Item(shown[i])->Value);

    b.ClickHeader(fidDemoName); // a text column: A to Z, the value now second key
    EXPECT_EQ(b.Face.SortString(), QStringLiteral("+1;+3;"));
    EXPECT_EQ(b.Trl.SortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(b.Trl.SortColumn(), b.TLS->GetColumnByID(fidDemoName));
    // The face's own rows keep their creation order.
    for (std::size_t i = 0; i < b.Face.AllRows().size(); ++i)
        EXPECT_EQ(b.Face.AllRows()[i]->Index(), qint32(i));
}

TEST(TreeList, OnlyAPlannersSortScrollsToTheTop) {
    // The list is low enough for the expanded tree not to fit, so there is something to scroll.
    TBound b({600, 200});
    b.Trl.expandAll();
    QApplication::processEvents();
    const TFieldRow* last = b.TLS->GetRows().back();
    b.Trl.setCurrentIndex(b.TLS->RowToNode(last));
    QScrollBar* bar = b.Trl.verticalScrollBar();
    bar->setValue(bar->maximum());
    // Without this check the test could pass on a list that does not scroll at all, where the
    // position is 0 throughout.
    ASSERT_GT(bar->value(), 0);
    b.TLS->RefreshSorting(true);
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    // A full rebuild in its usual order: save the view state from the list, make new rows, show
    // them. Neither this nor the refreshed sorting above may take the planner's place in the list
    // away.
    b.TLS->RowsFromTL();
    b.Face.NewRows();
    b.TLS->RowsToTL();
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    b.ClickHeader(fidDemoValue);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // The frozen columns scrolled along.
    EXPECT_EQ(b.Trl.FrozenView().verticalScrollBar()->value(), 0);
}

TEST(TreeList, MovedAndResizedColumnsAreReadBack) {
    TBound b;
    TTreeHeader& h = b.Trl.Header();
    const int text = b.TLS->GetColumnByID(fidDemoText);
    const int value = b.TLS->GetColumnByID(fidDemoValue);
    // moveSection works with visual positions, while columns are otherwise named by their logical
    // index. Moving the text column onto the value column's place pushes the value one to the
    // right, hence the order 1 2 6 3 below.
    h.moveSection(h.visualIndex(text), h.visualIndex(value));
    h.resizeSection(value, 120);
    b.Trl.FrozenHeader().resizeSection(b.TLS->GetColumnByID(fidDemoName), 200); // fixed, sizable
    b.TLS->FieldsFromTL();
    QStringList order;
    for (qint32 i = 0; i < b.Face.Fields.Count(); ++i)
        order << QString::number(b.Face.Fields.Col(i).ID);
    EXPECT_EQ(order.join(u' '), QStringLiteral("1 2 6 3 4 5"));
    // Stored widths are in the face's own unit, so the expected value goes through the same
    // conversion: 120 px at 96 PPI are stored as 22.
    EXPECT_EQ(b.Face.Fields.GetWidth(fidDemoValue), PixelsToWidth(120, b.TLS->PPI()));
    EXPECT_EQ(b.Face.Fields.GetWidth(fidDemoName), PixelsToWidth(200, b.TLS->PPI()));
    EXPECT_EQ(h.sectionSize(b.TLS->GetColumnByID(fidDemoName)), 200); // both headers agree
    EXPECT_EQ(b.Face.Fields.GetWidth(fidDemoState), 3);               // not sizable: as stored

    // Built anew from the face, the list shows that order and those widths.
    b.TLS->FieldsToTL();
    // The width comes back from the stored number and not from the pixels dragged. At 96 PPI, 120
    // px become 22 and then 117 px, so the check converts instead of expecting 120.
    EXPECT_EQ(b.Trl.Header().sectionSize(b.TLS->GetColumnByID(fidDemoValue)),
              WidthToPixels(b.Face.Fields.GetWidth(fidDemoValue), b.TLS->PPI()));
    // Positions 0 and 1 are the two fixed columns, so position 2 is the first of the movable ones,
    // where the text column was put.
    EXPECT_EQ(b.TLS->ColumnToField(b.Trl.VisualColumns()[2])->ID, fidDemoText);
}

TEST(TreeList, ColumnsMoveOnlyWhereTheyMay) {
    TBound b;
    b.TLS->SetColumnVisible(fidDemoNr, true); // a column without fpMov
    TTreeHeader& h = b.Trl.Header();
    const int nr = b.TLS->GetColumnByID(fidDemoNr);
    const int value = b.TLS->GetColumnByID(fidDemoValue);
    const int nrAt = h.visualIndex(nr);
    // Position 2 is a place where a movable column may go. The move is refused because of the
    // column itself.
    h.moveSection(nrAt, 2);
    EXPECT_EQ(h.visualIndex(nr), nrAt);
    const int valueAt = h.visualIndex(value);
    h.moveSection(valueAt, 0); // a movable column, but not into the fixed part
    EXPECT_EQ(h.visualIndex(value), valueAt);
    // The refused move left the column in place, so valueAt still names its position here.
    h.moveSection(valueAt, h.count() - 1); // within its part it may
    EXPECT_EQ(h.visualIndex(value), h.count() - 1);
}

TEST(TreeList, FixedColumnsStayWhileTheOthersScroll) {
    // The list is narrower than its columns together, so the movable part has to scroll sideways.
    TBound b({350, 300});
    ASSERT_EQ(b.Trl.FixedCount(), 2);
    QTreeView& frozen = b.Trl.FrozenView();
    EXPECT_TRUE(frozen.isVisible());
    EXPECT_EQ(frozen.width(), b.Trl.FrozenWidth());
    EXPECT_TRUE(frozen.isColumnHidden(b.TLS->GetColumnByID(fidDemoValue)));
    b.Trl.horizontalScrollBar()->setValue(b.Trl.horizontalScrollBar()->maximum());
    ASSERT_GT(b.Trl.horizontalScrollBar()->value(), 0);
    // After scrolling to the far right, the point at the left edge must still hit the name column:
    // the lookup has to ask the frozen view before the scrolled one.
    const QModelIndex hit = b.Trl.CellAt(QPoint(5, 5));
    EXPECT_EQ(b.TLS->ColumnToField(hit.column())->ID, fidDemoName);
    // Expanding in either view opens the row in both.
    frozen.expand(b.Node(1));
    EXPECT_TRUE(b.Trl.isExpanded(b.Node(1)));
    b.Trl.collapse(b.Node(1));
    EXPECT_FALSE(frozen.isExpanded(b.Node(1)));
}

TEST(TreeList, AnEditUpdatesCellsWithoutAReset) {
    TBound b;
    // Sorting by value first means that the edit below changes the order as well, so the row has
    // to move without the list being rebuilt.
    b.ClickHeader(fidDemoValue);
    b.Trl.expand(b.Node(1));
    b.Trl.expand(b.Node(2));
    b.Trl.selectionModel()->setCurrentIndex(b.Node(4, fidDemoValue),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A reset would close the expanded rows and lose the focus. Counting resets shows that the
    // edit is passed on as changed cells and a new order.
    QSignalSpy resets(&b.TLS->Model(), &QAbstractItemModel::modelReset);

    const QModelIndex cell = b.Node(4, fidDemoValue);
    b.Trl.edit(cell);
    // The editor is a child widget set at the cell's index. For a fixed column it has to be
    // fetched from the frozen view, as further down.
    auto* editor = qobject_cast<QLineEdit*>(b.Trl.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), TCellDelegate::ValueToText(b.Item(4)->Value, fkNum));
    editor->setText(QStringLiteral("1.000.000,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(b.Item(4)->Value, 1000000.5);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(b.Trl.isExpanded(b.Node(2)));
    EXPECT_EQ(b.TLS->FocusedRow()->Key(), 4);
    EXPECT_EQ(b.ShownKeys(2).front(), 4); // sorted again: now the largest

    // Input that does not convert leaves the old value.
    b.Trl.edit(b.Node(4, fidDemoValue));
    editor = qobject_cast<QLineEdit*>(b.Trl.indexWidget(b.Node(4, fidDemoValue)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("viel"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(b.Item(4)->Value, 1000000.5);

    // Fixed cells are edited in the frozen view; a cancelled edit takes nothing.
    const QModelIndex name = b.Node(4, fidDemoName);
    b.Trl.edit(name);
    editor = qobject_cast<QLineEdit*>(b.Trl.FrozenView().indexWidget(name));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Neuer Name"));
    b.Trl.CancelEdit();
    QApplication::processEvents();
    EXPECT_FALSE(b.Trl.Editing());
    EXPECT_NE(b.Item(4)->Name, QStringLiteral("Neuer Name"));
}

TEST(TreeList, AnEditTheRowRefusesIsShownNotLost) {
    TBound b;
    TErrorCatcher errors;
    b.Face.FailEditing = true;
    const double before = b.Item(1)->Value;
    // setData answers true although the row refuses the value. The refusal reaches the planner as
    // a message, and the old value stays.
    EXPECT_TRUE(b.TLS->Model().setData(b.Node(1, fidDemoValue), 5.0, Qt::EditRole));
    EXPECT_EQ(errors.Messages, QStringList{QStringLiteral("Wert nicht möglich.")});
    EXPECT_EQ(b.Item(1)->Value, before);
}

TEST(TreeList, EditTextsConvertByKind) {
    struct Case {
        QString Text;
        int Kind;
        bool Ok;
        QVariant Value;
    };
    // Numbers use a dot for thousands and a comma for decimals. Empty text is valid and gives an
    // empty value, while text that is no number and a day that does not exist, such as 31.2., are
    // refused.
    const Case cases[] = {
        {QStringLiteral("1.234,5"), fkNum, true, 1234.5},
        {QStringLiteral("12"), fkNum, true, 12.0},
        {QStringLiteral("abc"), fkNum, false, {}},
        {{}, fkNum, true, {}},
        {QStringLiteral("3.4.2024"), fkDate, true, EncodeDate(QDate(2024, 4, 3))},
        {QStringLiteral("31.2.2024"), fkDate, false, {}},
        {QStringLiteral("frei"), fkStr, true, QStringLiteral("frei")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        QVariant v;
        EXPECT_EQ(TCellDelegate::TextToValue(c.Text, c.Kind, v), c.Ok);
        // After a refused conversion the content of v is left open, so it is compared only on
        // success.
        if (c.Ok) {
            EXPECT_EQ(v, c.Value);
        }
    }
}

TEST(TreeList, ALockedFaceShowsNothingAndNothingItDrawsEscapes) {
    TBound b;
    TErrorCatcher errors;
    b.Face.FailDrawing = true;
    // repaint draws at once, inside this call, so an error that got out of the drawing code would
    // surface here. Errors while drawing are also not shown as messages, as the last check
    // confirms.
    b.Trl.viewport()->repaint();
    b.Trl.FrozenView().viewport()->repaint();
    b.Face.FailDrawing = false;
    b.Face.Lock();
    // The locked face makes the model answer as if it were empty, so neither a repaint nor a
    // lookup touches rows that may be on their way out.
    EXPECT_EQ(b.TLS->Model().rowCount(), 0);
    EXPECT_FALSE(b.TLS->Model().data(b.TLS->Model().index(0, 0)).isValid());
    EXPECT_EQ(b.TLS->FocusedRow(), nullptr);
    b.Trl.viewport()->repaint();
    // DataChanged brings the rows back after the lock: the two states are there again at the top
    // level.
    b.TLS->DataChanged();
    EXPECT_EQ(b.TLS->Model().rowCount(), 2);
    EXPECT_TRUE(errors.Messages.isEmpty());
}

namespace {

// A demo face whose sort values can be made to fail on demand. Fail starts as false, so that the
// table can be built and shown before a test turns it on.
class TFailingSortFace : public TDemoFace {
public:
    using TDemoFace::TDemoFace;
    bool Fail = false;
    TCompareValues GetSortValue(TFieldRow* r) override {
        if (Fail)
            RaiseError(QStringLiteral("Sortieren nicht möglich"));
        return TDemoFace::GetSortValue(r);
    }
};

} // namespace

TEST(TreeList, ErrorsOfASortReachThePlannerAndNotTheEventLoop) {
    auto items = MakeDemoItems(1, 2, 6);
    TFailingSortFace face(&items);
    face.SetNew();
    face.NewRows();
    TTreeList trl;
    TTLSource tls(trl, face);
    tls.FieldsToTL();
    tls.RowsToTL();
    trl.show();
    TErrorCatcher errors;
    // Set after the list is shown, so the click below is what meets the error.
    face.Fail = true;
    TTreeHeader& h = trl.Header();
    const int value = tls.GetColumnByID(fidDemoValue);
    QTest::mouseClick(h.viewport(), Qt::LeftButton, {}, QPoint(h.sectionViewportPosition(value) + 5, h.height() / 2));
    // The error is shown exactly once, and the message routine adds the full stop that the raised
    // text lacks.
    EXPECT_EQ(errors.Messages, QStringList({QStringLiteral("Sortieren nicht möglich.")}));
}

TEST(TreeList, LookupsAnswerInTreeOrder) {
    TBound b;
    const auto& top = b.TLS->Model().DisplayChildren(nullptr);
    b.Trl.expand(b.TLS->RowToNode(top[0]));
    QItemSelectionModel* sm = b.Trl.selectionModel();
    const auto& districts = b.TLS->Model().DisplayChildren(top[0]);
    sm->setCurrentIndex(b.TLS->RowToNode(districts[1]),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The first state open with its two districts, then the second: the second district is row 3 of 4.
    EXPECT_EQ(b.TLS->RowPosition(), QStringLiteral("3/4"));
    EXPECT_EQ(b.TLS->GetSelected(false), std::vector<TFieldRow*>({districts[1]}));
    // 4 rows are visible: two states and the two districts of the open one. The municipalities
    // below the closed districts do not count.
    EXPECT_EQ(b.TLS->GetSelected(true).size(), 4u); // one selected: all visible rows
    // Closed rows are included here: 2 states + 4 districts + 24 municipalities = 30.
    EXPECT_EQ(b.TLS->GetRows().size(), 30u);

    const QModelIndex last = b.TLS->RowToNode(top[1]);
    // The answer holds top-level rows, from the one the node belongs to back to the first. A
    // district of the first state therefore gives just that state.
    EXPECT_EQ(b.TLS->GetUntil(last), std::vector<TFieldRow*>({top[1], top[0]}));
    EXPECT_EQ(b.TLS->GetUntil(b.TLS->RowToNode(districts[0])), std::vector<TFieldRow*>({top[0]}));

    // Before deleting the selected second state, the focus moves to the first; the selection stays.
    sm->select(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The focus is set with NoUpdate, so the selected row is also the focused one, which is the
    // case FocusUnselectedNode has to resolve.
    sm->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    b.TLS->FocusUnselectedNode();
    EXPECT_EQ(b.TLS->FocusedRow(), top[0]);
    EXPECT_EQ(b.TLS->GetSelected(false), std::vector<TFieldRow*>({top[1]}));

    b.TLS->SetColumnName(fidDemoName, QStringLiteral("Gebiete\n2 Länder"));
    EXPECT_EQ(b.TLS->Model().headerData(b.TLS->GetColumnByID(fidDemoName), Qt::Horizontal).toString(),
              QStringLiteral("Gebiete\n2 Länder"));
    EXPECT_EQ(b.TLS->Model()
                  .headerData(b.TLS->GetColumnByID(fidDemoValue), Qt::Horizontal, Qt::BackgroundRole)
                  .value<QColor>(),
              QColor(255, 255, 0));
}

TEST(TreeList, ACaptionMadeWhenReadIsMadeOnceAfterEachChange) {
    TBound b;
    int made = 0;
    // The maker numbers its texts, so a caption tells which call made it and the counter tells
    // whether it was called at all.
    const auto maker = [&made] { return QStringLiteral("Summe %1").arg(++made); };
    const auto caption = [&b] {
        return b.TLS->Model().headerData(b.TLS->GetColumnByID(fidDemoName), Qt::Horizontal).toString();
    };
    b.TLS->SetColumnName(fidDemoName, maker);
    // Setting the maker twice before a reading still costs one call: the first reading below gives
    // number 1, and the second reading takes the text already made.
    b.TLS->SetColumnName(fidDemoName, maker);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(caption(), QStringLiteral("Summe 1"));
    EXPECT_EQ(caption(), QStringLiteral("Summe 1"));
    b.TLS->SetColumnName(fidDemoName, maker);
    EXPECT_EQ(caption(), QStringLiteral("Summe 2"));
    // A text set later wins; columns laid out anew show the field's name.
    b.TLS->SetColumnName(fidDemoName, maker);
    // The fixed text replaces a maker that has not run yet. Together with the layout further down,
    // which drops another one, this is why the counter still stands at 2 afterwards.
    b.TLS->SetColumnName(fidDemoName, QStringLiteral("Gebiete"));
    EXPECT_EQ(caption(), QStringLiteral("Gebiete"));
    b.TLS->SetColumnName(fidDemoName, maker);
    b.TLS->FieldsToTL();
    EXPECT_EQ(caption(), b.Face.Fields.GetField(fidDemoName)->Name);
    EXPECT_EQ(made, 2);
    // The header shown makes it as it paints.
    b.TLS->SetColumnName(fidDemoName, maker);
    // Both headers are painted, though the name is a fixed column. The first painting that needs
    // the caption makes it, and the reading afterwards must not make it again.
    b.Trl.FrozenHeader().viewport()->repaint();
    b.Trl.Header().viewport()->repaint();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(caption(), QStringLiteral("Summe 3"));
}

TEST(TreeList, TheLeftHeaderCallbackGetsTheFirstHeaderCell) {
    auto items = MakeDemoItems(1, 1, 3);
    TDemoFace face(&items);
    face.SetNew();
    face.NewRows();
    TTreeList trl;
    trl.resize(600, 300);
    QComboBox box(&trl);
    QRect last;
    // The callback refers to box and last, which are declared before the source and so outlive it.
    TTLSource tls(trl, face, [&](const QRect& bounds, bool isBand) {
        EXPECT_FALSE(isBand);
        last = bounds;
        PlaceComboInHeader(box, bounds);
    });
    tls.FieldsToTL();
    tls.RowsToTL();
    trl.show();
    QApplication::processEvents();
    const TTreeHeader& h = trl.FrozenHeader();
    EXPECT_EQ(last.width(), h.sectionSize(tls.GetColumnByID(fidDemoName)));
    EXPECT_EQ(last.height(), trl.Header().height());
    // The callback has to run during the resize itself: no events are handled before the new width
    // is checked.
    trl.FrozenHeader().resizeSection(tls.GetColumnByID(fidDemoName), 250);
    EXPECT_EQ(last.width(), 250);
    EXPECT_TRUE(last.contains(box.geometry().center()));
}

TEST(TreeList, HeaderCaptionsCutShortEndWithAnEllipsisAndShowWholeAsTooltip) {
    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    const QString caption = QStringLiteral("Auflage von Abendpost Hannover");
    const int narrow = fm.horizontalAdvance(QStringLiteral("Auflage von")) + 2;
    const QString more = QString(QChar(0x2026));
    struct Case {
        int Width;
        int MaxLines;
        QStringList Lines; // a line ending in "…" stands for the beginning of the text before it
    };
    // With two lines the rest of the caption goes into the second and is cut there; with three
    // each word fits and nothing is cut. A single line that is too narrow is cut as well.
    for (const Case& c :
         {Case{narrow, 2, {QStringLiteral("Auflage von"), QStringLiteral("Abendpost Hannover") + more}},
          Case{narrow, 3, {QStringLiteral("Auflage von"), QStringLiteral("Abendpost"), QStringLiteral("Hannover")}},
          Case{fm.horizontalAdvance(caption) + 2, 2, {caption}}, Case{narrow, 1, {caption + more}}}) {
        SCOPED_TRACE(testing::Message() << c.Width << " " << c.MaxLines);
        const QStringList lines = HeaderLines(caption, font, c.Width, c.MaxLines);
        ASSERT_EQ(lines.size(), c.Lines.size()) << lines.join(u'|').toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& want = c.Lines[i];
            // How many letters fit depends on the font. A cut line is therefore checked to keep at
            // least one letter, to end with the ellipsis and otherwise to be a beginning of the
            // expected text.
            if (want.endsWith(more)) {
                EXPECT_TRUE(lines[i].size() > 1 && lines[i].endsWith(more) && want.startsWith(lines[i].chopped(1)))
                    << lines[i].toStdString();
            } else {
                EXPECT_EQ(lines[i], want);
            }
            EXPECT_LE(fm.horizontalAdvance(lines[i]), c.Width);
        }
    }
    // A head text's own line break starts a new line.
    EXPECT_EQ(HeaderLines(QStringLiteral("Brutto\r\n1.234,50 €"), font, 500, 2),
              (QStringList{QStringLiteral("Brutto"), QStringLiteral("1.234,50 €")}));
    // With a single line allowed, the caption's own line break becomes a space instead of dropping
    // the second part.
    EXPECT_EQ(HeaderLines(QStringLiteral("Brutto\r\n1.234,50 €"), font, 500, 1), QStringList{"Brutto 1.234,50 €"});
    // A word wider than the cell is not broken inside: it is cut, and marked where it goes on.
    const QStringList word = HeaderLines(QStringLiteral("Donnerstagsausgabenauflage"), font, narrow / 2, 2);
    // Two lines were allowed, but a word that is too long is cut in the first and not carried on
    // in the second.
    ASSERT_EQ(word.size(), 1);
    EXPECT_TRUE(word[0].endsWith(more));

    // In the header: the whole caption as the tooltip of a cell that cuts it, none where it fits.
    TBound b;
    b.TLS->SetColumnName(fidDemoValue, caption);
    const int column = b.TLS->GetColumnByID(fidDemoValue);
    TTreeHeader& h = b.Trl.Header();
    h.resizeSection(column, narrow + 6);
    // The cut caption is returned whole, for the tooltip. Where it fits, as after the next resize,
    // the answer is empty and no tooltip is due.
    EXPECT_EQ(h.CutCaption(column), caption);
    h.resizeSection(column, fm.horizontalAdvance(caption) + 40);
    EXPECT_EQ(h.CutCaption(column), QString());
}

TEST(TreeList, HeaderCaptionsBreakBetweenWordsOnly) {
    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    const auto fit = [&](const char* text) { return fm.horizontalAdvance(QString::fromUtf8(text)) + 2; };
    const QString more = QString(QChar(0x2026));
    struct Case {
        QString Caption;
        int Width;
        QStringList Lines; // a line ending in "…" stands for the beginning of the word before it
    };
    // A line may end at a space or after a hyphen, and the hyphen stays on the upper line. When
    // the first word is too wide it is cut there, yet the next word still gets its own line, as
    // with "[%]".
    for (const Case& c : {
             Case{QStringLiteral("Nachlass [%]"), fit("Nachlass"), {QStringLiteral("Nachlass"), QStringLiteral("[%]")}},
             Case{QStringLiteral("Nachlass [%]"), fit("Nachla"), {QStringLiteral("Nachlass") + more, "[%]"}},
             Case{QStringLiteral("Seiten-Anteil"),
                  fit("Seiten-Ant"),
                  {QStringLiteral("Seiten-"), QStringLiteral("Anteil")}},
             Case{QStringLiteral("Agentur-Netto [€]"),
                  fit("Agentur-"),
                  {QStringLiteral("Agentur-"), QStringLiteral("Netto [€]")}},
             Case{QStringLiteral("Donnerstagsausgabenauflage"),
                  fit("Donnerstags"),
                  {QStringLiteral("Donnerstagsausgabenauflage") + more}},
         }) {
        SCOPED_TRACE(testing::Message() << c.Caption.toStdString() << " " << c.Width);
        const QStringList lines = HeaderLines(c.Caption, font, c.Width, 2);
        ASSERT_EQ(lines.size(), c.Lines.size()) << lines.join(u'|').toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& want = c.Lines[i];
            if (want.endsWith(more))
                EXPECT_TRUE(lines[i].size() > 1 && lines[i].endsWith(more) && want.startsWith(lines[i].chopped(1)))
                    << lines[i].toStdString();
            else
                EXPECT_EQ(lines[i], want);
            EXPECT_LE(fm.horizontalAdvance(lines[i]), c.Width);
        }
    }
}

TEST(TreeList, AColumnIsAsWideAsTheLongestWordOfItsHead) {
    TBound b;
    TTreeHeader& h = b.Trl.Header();
    const QFontMetrics fm(h.font());
    // The cell's text keeps 3 pixels to either side.
    const auto needs = [&](const char* word) { return fm.horizontalAdvance(QString::fromUtf8(word)) + 6; };
    const int column = b.TLS->GetColumnByID(fidDemoValue);
    struct Case {
        QString Caption;
        int Needs;
    };
    // The width needed is that of the widest piece that cannot be broken. "Seiten-Anteil" may
    // break after its hyphen, so "Seiten-" with the hyphen is enough for it.
    for (const Case& c : {Case{QStringLiteral("Nachlass [%]"), needs("Nachlass")},
                          Case{QStringLiteral("Seiten-Anteil"), needs("Seiten-")},
                          Case{QStringLiteral("Auflage Donnerstagsausgabe"), needs("Donnerstagsausgabe")}}) {
        SCOPED_TRACE(c.Caption.toStdString());
        // A stored width narrower than the word.
        b.Face.Fields.GetField(fidDemoValue)->Name = c.Caption;
        b.Face.Fields.SetWidth(fidDemoValue, 1);
        b.TLS->FieldsToTL();
        EXPECT_GE(h.sectionSize(column), c.Needs);
        // Nor does a drag make it narrower.
        h.resizeSection(column, 10);
        EXPECT_GE(h.sectionSize(column), c.Needs);
        h.resizeSection(column, c.Needs + 30);
        EXPECT_EQ(h.sectionSize(column), c.Needs + 30);
    }
    // A caption given later widens its column as well; sorted, the column makes room for the indicator.
    b.TLS->SetColumnName(fidDemoValue, QStringLiteral("Wert"));
    // The column is first made as narrow as the short caption allows. The check that follows makes
    // sure that the longer caption really has something to widen.
    h.resizeSection(column, needs("Wert"));
    ASSERT_LT(h.sectionSize(column), needs("Ausgabenauflage"));
    b.TLS->SetColumnName(fidDemoValue, QStringLiteral("Ausgabenauflage"));
    EXPECT_GE(h.sectionSize(column), needs("Ausgabenauflage"));
    // The column is set to exactly what the word needs, so the 12 px and more found after the
    // click were added for the sort indicator.
    h.resizeSection(column, needs("Ausgabenauflage"));
    b.ClickHeader(fidDemoValue);
    ASSERT_EQ(b.Trl.SortColumn(), column);
    EXPECT_GE(h.sectionSize(column), needs("Ausgabenauflage") + 12);
    // The widest word a column is widened to stays on the screen.
    b.TLS->SetColumnName(fidDemoValue, QString(300, u'W'));
    EXPECT_LE(h.sectionSize(column), MaxStartWidth);
}

TEST(TreeList, TheFooterShowsTotalsUnderTheirColumnsAndScrollsWithThem) {
    TBound b({400, 300});
    double total = 0;
    // The total is taken over the top-level rows; their children are not added.
    for (const auto& r : b.Face.Rows())
        total += static_cast<const TDemoRow*>(r.get())->Item->Value;
    int asked = 0;
    // Counts how often the footer asks for its text, to show that the figure is fetched through
    // this function when the footer is painted.
    b.TLS->SetFooters({fidDemoValue}, [&](TField* f) {
        ++asked;
        return FormatFloat(f->Format, total);
    });
    QApplication::processEvents();
    QWidget& footer = b.Trl.Footer();
    ASSERT_TRUE(footer.isVisible());
    EXPECT_EQ(footer.height(), b.Trl.DefaultRowHeight() + 4);
    // Right under the rows, above the scroll bar.
    EXPECT_EQ(footer.geometry().top(), b.Trl.viewport()->geometry().bottom() + 1);
    EXPECT_EQ(footer.width(), b.Trl.viewport()->width());

    const int value = b.TLS->GetColumnByID(fidDemoValue);
    // The footer's cell uses the same horizontal position as the header's section, so a total
    // stands exactly under its column.
    const QRect cell = b.Trl.FooterCell(value);
    EXPECT_EQ(cell.left(), b.Trl.Header().sectionViewportPosition(value));
    EXPECT_EQ(cell.width(), b.Trl.Header().sectionSize(value));
    const QImage shot = footer.grab().toImage();
    EXPECT_GT(asked, 0);
    // Text in the value's cell, none in the next one.
    const auto inked = [&](QRect r) {
        r = r.intersected(shot.rect());
        for (int x = r.left() + 2; x < r.right() - 2; ++x)
            for (int y = 2; y < r.height() - 2; ++y)
                if (shot.pixelColor(x, y) != QColor(255, 255, 225))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(cell));
    EXPECT_FALSE(inked(b.Trl.FooterCell(b.TLS->GetColumnByID(fidDemoDate))));

    // Scrolled sideways, the cell moves with its column; a fixed column's stays.
    const int name = b.TLS->GetColumnByID(fidDemoName);
    const QRect fixedBefore = b.Trl.FooterCell(name);
    b.Trl.horizontalScrollBar()->setValue(b.Trl.horizontalScrollBar()->maximum());
    ASSERT_GT(b.Trl.horizontalScrollBar()->maximum(), 0);
    EXPECT_LT(b.Trl.FooterCell(value).left(), cell.left());
    // The name is a fixed column, so its total must not move when the others scroll.
    EXPECT_EQ(b.Trl.FooterCell(name), fixedBefore);

    b.TLS->SetFooters({}, {});
    QApplication::processEvents();
    EXPECT_FALSE(footer.isVisible());
    // Without a footer its space goes back to the rows: the scroll bar follows directly under the
    // viewport and the frame closes the list below it.
    EXPECT_EQ(b.Trl.viewport()->geometry().bottom() + 1 + b.Trl.horizontalScrollBar()->height(),
              b.Trl.height() - b.Trl.frameWidth());
}

TEST(TreeList, AClosedEditorSaysWhetherItsCellTookAValue) {
    TBound b;
    TErrorCatcher errors;
    b.Face.FailEditing = true; // every value that reaches the row is an error shown
    QSignalSpy edited(b.TLS.get(), &TTLSource::Edited);
    struct Case {
        const char* Text; // null: left as shown
        bool Taken;
    };
    // The three ways an editor can close with Return: left unchanged, with text that is no number,
    // and with a valid number. Taken means that the value reached the row, so it is true for
    // "12,5" even though the row then refuses it.
    for (const Case& c : {Case{nullptr, false}, Case{"viel", false}, Case{"12,5", true}}) {
        SCOPED_TRACE(c.Text ? c.Text : "unchanged");
        errors.Messages.clear();
        edited.clear();
        const QModelIndex cell = b.Node(1, fidDemoValue);
        b.Trl.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(b.Trl.indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        if (c.Text)
            editor->setText(QString::fromLatin1(c.Text));
        QTest::keyClick(editor, Qt::Key_Return);
        // Gives the event loop a moment, so that the editor is gone before the signal is counted
        // and the next round opens another one on the same cell.
        QTest::qWait(1); // the editor goes
        // One closed editor gives exactly one signal, also when nothing was taken. It carries the
        // field's ID first and then whether a value was handed over.
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited[0][0].toInt(), fidDemoValue);
        EXPECT_EQ(edited[0][1].toBool(), c.Taken);
        // An editor left as it was hands nothing to the row.
        EXPECT_EQ(errors.Messages.size(), c.Taken ? 1 : 0);
    }
}
