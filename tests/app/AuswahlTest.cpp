// tests/app/AuswahlTest.cpp
// The selection tab in the main window, offscreen, on the small demo set (a few cases on the
// test-data builder's sample, where a fault needs its newspapers).
#include "AppFixture.h"
#include "FaceFigures.h"
#include "MemStream.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unSplitter.h"
#include "base/unUpDownEdit.h"
#include "columns/foCols.h"
#include "columns/foIVWCols.h"
#include "columns/foMathCol.h"
#include "dialogs/booking/foAnzeigeNorm.h"
#include "dialogs/booking/foBeilage.h"
#include "dialogs/booking/foDVorlagen.h"
#include "dialogs/gebiete/foGFilter.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/booking/foWahlKombi.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "dialogs/zeitungen/foZSetup.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/booking/unSetzer.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "gui/unBusy.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "map/unMapBlocks.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "plan/unPlanBlocks.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/orte/frOrte.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "widgets/unScreenMap.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The expected sizes fix the rounding and both ends. 101 x 0.5 = 50.5 gives 50 and 103 x 0.5 =
// 51.5 gives 52, so halves go to the even number. A share that rounds to 0 gets 2 pixels, while
// 0.01 of 100 keeps its 1 pixel. At the upper end 100 x 0.99 stops at 98, which leaves 2 pixels
// for the other part.
TEST(RatioLayout, SizesStayWithinTheTotal) {
    struct Case {
        int total;
        double ratio;
        int size;
    };
    for (const Case& c :
         {Case{100, 0.5, 50}, Case{101, 0.5, 50}, Case{103, 0.5, 52}, Case{100, 0.0, 2}, Case{100, 1.0, 98},
          Case{100, 0.99, 98}, Case{100, 0.01, 1}, Case{100, 0.004, 2}, Case{3, 0.0, 2}, Case{2, 1.0, 2},
          Case{1, 0.5, 0}, Case{0, 0.5, 0}, Case{-3, 0.5, 0}, Case{100, -1.0, 2}, Case{100, 7.0, 98}}) {
        // The trace names the total and the ratio of the current row, because a failed comparison
        // alone would show only two sizes.
        SCOPED_TRACE(testing::Message() << c.total << " x " << c.ratio);
        EXPECT_EQ(RatioSize(c.total, c.ratio), c.size);
    }
    EXPECT_EQ(SizeRatio(25, 100), 0.25);
    // The inverse must not divide by a total of zero or less. Such a total gives 0.0, so a frame
    // without room yields a number and not an infinity or NaN.
    EXPECT_EQ(SizeRatio(25, 0), 0.0);
    EXPECT_EQ(SizeRatio(25, -3), 0.0);
}

// The main window with the program's own tabs on a plan of the small demo set (or of the
// builder's sample), shown at 1366 x 768.
class Auswahl : public MainTest {
protected:
    // Both options are set before Start builds a window on Reg, so that the window already finds
    // these values when it is made. Setting them after Start would leave open what it had read by
    // then.
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
    }

    // Has to run before anything else that touches the window: Frame is null until its last line.
    // With demo set the demo plan is opened by the base fixture's helper; otherwise the window is
    // made here on the sample's Survey with a plan of its own, unmaximised and at a fixed size, so
    // that pixel positions are repeatable.
    void Start(bool demo = true) {
        if (demo) {
            OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        } else {
            Main = std::make_unique<TfrmMain>(*Reg);
            Main->Init(std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026")), {});
            Main->setWindowState(Qt::WindowNoState);
            Main->resize(1366, 768);
            Main->show();
        }
        // Showing and resizing leave events in the queue. They are delivered here so that the
        // tests read a finished layout and hit the cells they aim at.
        QCoreApplication::processEvents();
        // The cast is unchecked: it relies on the frame at tiAuswahl being a TfraAuswahl.
        Frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
    }

    // The five accessors dereference what the window and its frame return at the moment of the
    // call, so they may be used only after Start.
    TPlan& Plan() const { return *Main->Plan(); }
    TGFace& GFace() const { return *Frame->GFace(); }
    TZFace& ZFace() const { return *Frame->ZFace(); }
    TTLSource& GTLS() const { return *Frame->GTLS(); }
    TTLSource& ZTLS() const { return *Frame->ZTLS(); }

    // The cell of a row's column in the view that shows it (the fixed columns lie under the
    // frozen view).
    static std::pair<QTreeView*, QModelIndex> Cell(TTLSource& tls, const TFieldRow* row, qint32 fid) {
        const int column = tls.GetColumnByID(fid);
        const QModelIndex index = tls.RowToNode(row).siblingAtColumn(column);
        // Columns numbered below FixedCount are shown by the frozen view, the others by the tree
        // itself. A click sent to the wrong one of the two would not reach the cell a planner
        // sees.
        QTreeView* view = column < tls.Trl().FixedCount() ? &tls.Trl().FrozenView() : &tls.Trl();
        // The row may be outside the visible part, above all in long lists of municipalities.
        // Without scrolling first, visualRect would give no place within the viewport and the
        // click would miss.
        view->scrollTo(index);
        return {view, index};
    }
    // The ASSERT returns from this helper only. The calling test runs on after a bad index, with
    // the failure recorded and no click sent.
    static void Click(TTLSource& tls, const TFieldRow* row, qint32 fid) {
        const auto [view, index] = Cell(tls, row, fid);
        ASSERT_TRUE(index.isValid()) << fid;
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view, whose origin differs by the header and the frame.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // Focuses a cell as the keyboard would and presses Enter.
    static void Enter(TTLSource& tls, const TFieldRow* row, qint32 fid) {
        const auto [view, index] = Cell(tls, row, fid);
        tls.Trl().setFocus();
        // The current index is set on the main tree even for a column the frozen view shows, since
        // the key press goes to the main tree as well. It must be set before the key, because
        // Return acts on the current cell.
        tls.Trl().setCurrentIndex(index);
        QTest::keyClick(&tls.Trl(), Qt::Key_Return);
    }

    // The index counts the face's own rows, not the displayed order; DisplayIndex and Shown use
    // the displayed one. The pointer belongs to the list, so it must not be kept over anything
    // that may build the rows again. An index out of range throws from at().
    TGRow* GRow(int i) const { return static_cast<TGRow*>(GFace().Rows().at(std::size_t(i)).get()); }
    TGRow* GRowOf(const TGBasis* b) const { return GFace().BasisToRow(b); }
    // The displayed position of a row among the top-level rows.
    int DisplayIndex(const TFieldRow* row) const { return GTLS().RowToNode(row).row(); }
    // Goes through the field's id to its present column, so it still finds the caption after
    // columns were moved. The field has to be shown, otherwise there is no column to ask.
    QString Header(TTLSource& tls, qint32 fid) const {
        return tls.Model().headerData(tls.GetColumnByID(fid), Qt::Horizontal).toString();
    }
    // The tests compare this before and after an action: the same number means no undo step, one
    // more means exactly one. It is 0 on a window just started.
    int Steps() const { return Main->States().Cur(); }
    QString UndoName() const { return Main->States().UndoName(); }
    // Searches by code in the present plan. The tests use it after bookings, undo and reloading,
    // where a row or newspaper pointer taken earlier may no longer be valid.
    TZRow* ZRowOf(qint32 code) const { return ZFace().BasisToRow(Plan().ZView().GetBasis(code), true); }
    // The listed newspaper with the largest circulation within the booked areas that has a price.
    TZRow* BestNewspaper() const {
        TZRow* best = nullptr;
        for (const auto& r : ZFace().Rows()) {
            auto* z = static_cast<TZRow*>(r.get());
            // Newspapers without a price are passed over, because booking one is refused with a
            // message and the tests need a newspaper that can be booked.
            if (z->Basis->Preis() <= 0)
                continue;
            // The strict comparison keeps the first of several rows with equal circulation, so the
            // choice depends only on the order of the rows.
            if (!best || z->GetValue(zvGebietsAuflage, vfRaw).toLongLong() >
                             best->GetValue(zvGebietsAuflage, vfRaw).toLongLong())
                best = z;
        }
        // Null if no row has a price, for example when no area is booked and the list is empty.
        // Callers check it before they click.
        return best;
    }
    // Writes only the tab's own section into a memory stream and returns its bytes. The cast
    // relies on MemCreate building its stream on a QBuffer.
    QByteArray Stored() const {
        auto s = TBlockStream::MemCreate();
        Frame->BlockStore(*s);
        return static_cast<QBuffer*>(s->Stm())->data();
    }
    // Feeds bytes from Stored back as a plan file would: the section's block is entered first, its
    // number checked, and only then does the frame read the contents. NewPlan follows as the last
    // step, also when inserting.
    void Load(const QByteArray& bytes, bool insert) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        // The buffer has to be open for reading before the stream takes it over, since the stream
        // gets ownership with the move and the test has no further access to it.
        buffer->open(QIODevice::ReadOnly);
        TBlockStream s(std::move(buffer));
        ASSERT_TRUE(s.ReadBlock(0));
        ASSERT_EQ(s.ID(), bkAuswahl::Section);
        Frame->BlockLoad(s, insert);
        Frame->NewPlan();
    }

    // Not owned: it belongs to the main window and is fetched by Start. The tests keep using the
    // same pointer after a new or a loaded plan.
    TfraAuswahl* Frame = nullptr;
};

// ---- layout ------------------------------------------------------------------------------------

TEST_F(Auswahl, TheRatiosShareTheFrameInBothArrangements) {
    Start();
    Frame->resize(1000, 600);
    // Frame 1000 x 600, splitters 3 pixels: the panel shares 597 (horizontal: the height) or 997
    // (vertical: the width); the area list shares the panel's other side less 3.
    struct Case {
        bool vertical;
        double t, g;
        QRect panG, trlG, map, trlZ;
    };
    // The first row traced: 600 - 3 = 597, half of it is 298.5 and rounds to 298, the splitter
    // takes 298 to 300 and the newspaper list begins at 301 with the remaining 299. Across, 997 x
    // 0.5 = 498.5 becomes 498 and the map starts at 501. In the last row 997 x 0.25 = 249.25 gives
    // 249, which leaves 748 from 252 on.
    const Case cases[] = {
        {false, 0.5, 0.5, {0, 0, 1000, 298}, {0, 0, 498, 298}, {501, 0, 499, 298}, {0, 301, 1000, 299}},
        {false, 0.0, 1.0, {0, 0, 1000, 2}, {0, 0, 995, 2}, {998, 0, 2, 2}, {0, 5, 1000, 595}},
        {false, 1.0, 0.0, {0, 0, 1000, 595}, {0, 0, 2, 595}, {5, 0, 995, 595}, {0, 598, 1000, 2}},
        {true, 0.5, 0.5, {0, 0, 498, 600}, {0, 0, 498, 298}, {0, 301, 498, 299}, {501, 0, 499, 600}},
        {true, 0.25, 1.0, {0, 0, 249, 600}, {0, 0, 249, 595}, {0, 598, 249, 2}, {252, 0, 748, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.t << " " << c.g);
        Frame->SetVertical(c.vertical);
        Frame->SetRatios(c.t, c.g);
        EXPECT_EQ(Frame->panG->geometry(), c.panG);
        EXPECT_EQ(Frame->trlG->geometry(), c.trlG);
        EXPECT_EQ(Frame->panMapTotal->geometry(), c.map);
        EXPECT_EQ(Frame->trlZ->geometry(), c.trlZ);
        EXPECT_EQ(Frame->splT->geometry().size(),
                  c.vertical ? QSize(TSplitter::Thickness, 600) : QSize(1000, TSplitter::Thickness));
        // The ratios read back from the sizes: 0 and 1 come back close to 0 and 1.
        EXPECT_NEAR(Frame->TRatio(), c.t, 0.004);
        // The tolerance covers the two pixels kept for each part: a ratio of 0 reads back as 2 /
        // 597 = 0.0034 and a ratio of 1 as 595 / 597 = 0.9966. Both are less than 0.004 away.
        EXPECT_NEAR(Frame->GRatio(), c.g, 0.004);
    }
    // Resizing keeps the ratios; a frame too small for its splitters gives no part a negative size.
    Frame->SetVertical(false);
    Frame->SetRatios(0.25, 0.75);
    // Taken before the frame shrinks and compared exactly at the end. A frame with no room left
    // must not write its useless sizes back into the ratios, or the division would be lost when it
    // grows again.
    const double t = Frame->TRatio(), g = Frame->GRatio();
    // 203 less the splitter's 3 pixels leaves 200, a quarter of which is 50. Across, 400 - 3 = 397
    // and 397 x 0.75 = 297.75, which rounds to 298.
    Frame->resize(400, 203);
    EXPECT_EQ(Frame->panG->height(), 50);
    EXPECT_EQ(Frame->trlG->width(), 298);
    // Both sizes are smaller than one splitter, so subtracting its 3 pixels from the side gives a
    // negative total to share.
    for (const QSize size : {QSize(2, 1), QSize(0, 0)}) {
        Frame->resize(size);
        const std::vector<const QWidget*> parts{Frame->panG, Frame->trlG, Frame->panMapTotal,
                                                Frame->trlZ, Frame->splT, Frame->splG};
        for (const QWidget* w : parts)
            EXPECT_TRUE(w->width() >= 0 && w->height() >= 0) << w->objectName().toStdString();
    }
    EXPECT_EQ(Frame->TRatio(), t);
    EXPECT_EQ(Frame->GRatio(), g);
}

TEST_F(Auswahl, ASplitterDragSetsTheRatiosAndTheLevelBoxShowsWhereItFits) {
    Start();
    Frame->resize(1000, 600);
    Frame->SetRatios(0.5, 0.5);
    EXPECT_TRUE(Frame->cmbGArt->isVisible());
    // The splitter between the lists, dragged up to 100 pixels from the top.
    TSplitter* s = Frame->splT;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(500, 1));
    // Positions are relative to the splitter, which itself lies s->y() below the top. Moving by
    // s->y() - 100 above the pressed spot therefore puts it at 100, from wherever it started; with
    // the half division it starts at 298 and goes 198 up.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 1 - (s->y() - 100)), QPointF(), Qt::LeftButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(500, 1));
    EXPECT_EQ(Frame->panG->height(), 100);
    // The tight tolerance holds because the ratio comes straight from the dragged pixels: 100 of
    // the 597 that the two parts share.
    EXPECT_NEAR(Frame->TRatio(), 100.0 / 597, 1e-9);
    // So low that the level box no longer fits into the area list.
    Frame->SetRatios(0.0, 0.5);
    EXPECT_FALSE(Frame->cmbGArt->isVisible());
    Frame->SetRatios(0.5, 0.5);
    EXPECT_TRUE(Frame->cmbGArt->isVisible());
}

TEST_F(Auswahl, TheMapPanelKeepsItsPlaceWithItsHeadAndZoomBar) {
    Start();
    EXPECT_TRUE(Frame->panMap->isVisible());
    EXPECT_GT(Frame->panMap->width(), 100);
    EXPECT_EQ(Frame->trbZoom->value(), Frame->ScreenMap->GetZoom()) << "the new plan's map, fitted";
    Frame->trbZoom->setValue(40);
    EXPECT_EQ(Frame->ScreenMap->GetZoom(), 40) << "the bar zooms the map";
    EXPECT_EQ(Frame->trbZoom->maximum(), 100);
    EXPECT_EQ(Frame->trbZoom->toolTip(), "Karte zoomen");
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge. The
    // bar then ends 5 pixels before the end of the head.
    EXPECT_EQ(Frame->trbZoom->geometry().right() + 1, Frame->panMapHead->width() - 5);
    // The signal is emitted by hand, so this checks only that the label listens to the map,
    // without needing an area under the mouse.
    Q_EMIT Frame->ScreenMap->HeadTextChanged(QStringLiteral("Berlin"));
    EXPECT_EQ(Frame->labMapHead->text(), "Berlin");

    QStringList levels;
    for (int i = 0; i < Frame->cmbGArt->count(); ++i)
        levels << Frame->cmbGArt->itemText(i) + "=" + Frame->cmbGArt->itemData(i).toString();
    // The text is what the planner reads, the number behind it is the item's data. Both are
    // checked together with their order, because a shifted number would show one level and switch
    // to another.
    EXPECT_EQ(levels.join(", "), "Deutschland=1, Bundesländer=2, Regierungsbezirke=3, Kreise=4, Gemeinden=5, "
                                 "Nielsen-Gebiete=6, Nielsen-Ballungsräume=7");
    EXPECT_EQ(Frame->cmbGArt->currentText(), "Bundesländer");
    EXPECT_EQ(Frame->cmbGArt->parentWidget(), Frame->trlG);
}

TEST_F(Auswahl, TheArrangementSwitchesAndReturns) {
    Start();
    QAction* vert = Frame->Actions().Get("actVert");
    ASSERT_TRUE(vert && vert->isEnabled());
    vert->trigger();
    EXPECT_TRUE(Frame->Vertical());
    EXPECT_TRUE(vert->isChecked());
    // The switch brings a division of its own for the upright arrangement, so only an upper bound
    // is checked here, while the way back is expected at one half again.
    EXPECT_LE(Frame->TRatio(), 0.51) << "the normal share, at most half";
    EXPECT_LT(Frame->panG->width(), Frame->trlZ->width() + 3);
    vert->trigger();
    EXPECT_FALSE(Frame->Vertical());
    EXPECT_NEAR(Frame->TRatio(), 0.5, 0.01);
    Frame->Actions().Get("actZView")->trigger();
    EXPECT_EQ(Frame->panG->height(), 2) << "the newspaper list alone";
}

// ---- block 1100 --------------------------------------------------------------------------------

TEST_F(Auswahl, TheSectionRestoresTheArrangementAndTheMapView) {
    Start();
    Frame->SetVertical(true);
    Frame->SetRatios(0.3, 0.7);
    Frame->ScreenMap->SetZoom(60);
    Frame->ScreenMap->ShowCenterCell({34000, 70000});
    // Read back after setting and not taken as 0.3 and 0.7, because sizes are whole pixels and the
    // ratio may have been rounded. The later comparisons are exact.
    const double t = Frame->TRatio(), g = Frame->GRatio();
    const TPoint center = Frame->ScreenMap->Center;
    const double cpi = Frame->ScreenMap->CPI;
    const QByteArray file = Stored();

    // Resets the tab first. Otherwise the values checked after Load could simply be the ones still
    // standing from before.
    Frame->SetNew();
    EXPECT_FALSE(Frame->Vertical());
    Load(file, false);
    EXPECT_TRUE(Frame->Vertical());
    EXPECT_EQ(Frame->TRatio(), t);
    EXPECT_EQ(Frame->GRatio(), g);
    EXPECT_EQ(Frame->ScreenMap->Center, center);
    EXPECT_EQ(Frame->ScreenMap->CPI, cpi);
    EXPECT_EQ(Frame->trbZoom->value(), 60);
    EXPECT_EQ(Stored(), file) << "read and written again byte for byte";

    // A magnification that is no positive finite number leaves the view's own.
    QByteArray damaged = file;
    QByteArray cpiBlock;
    // The head of a leaf block as it stands in the file: the number with its low byte first, then
    // one byte for the length, here 8 for a double. The value itself therefore begins 3 bytes
    // behind the place found.
    cpiBlock.append(char(bkScreenMap::CPI & 0xff)).append(char(bkScreenMap::CPI >> 8)).append(char(8));
    const qsizetype at = damaged.indexOf(cpiBlock);
    // indexOf gives -1 if the pattern is missing. The test stops then, since replacing at -1 + 3
    // would damage some other part of the section.
    ASSERT_GE(at, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Exactly 8 bytes are exchanged for 8 others, so the lengths of the surrounding blocks stay
    // right and only the value is bad.
    damaged.replace(at + 3, 8, QByteArray(reinterpret_cast<const char*>(&nan), 8));
    Frame->SetNew();
    // The magnification of a reset view, taken just before loading. The damaged value has to leave
    // this number as it is.
    const double fresh = Frame->ScreenMap->CPI;
    Load(damaged, false);
    EXPECT_EQ(Frame->ScreenMap->CPI, fresh);

    // Inserting keeps the open plan's arrangement and view.
    Frame->SetNew();
    Frame->NewPlan();
    // Taken after SetNew and NewPlan, so that it describes the open plan's own view. Since the
    // inserted section holds another arrangement and zoom, equal bytes afterwards show that none
    // of it was taken over.
    const QByteArray before = Stored();
    Load(file, true);
    EXPECT_FALSE(Frame->Vertical());
    EXPECT_EQ(Stored(), before);
}

// A plan whose stored division of a tab (the selection tab's two, the locations tab's one) is no
// number or lies outside 0..1 opens with the division of a new plan: no list and no map only
// two pixels wide.
TEST_F(Auswahl, ADamagedDivisionOfATabOpensAsInANewPlan) {
    Start();
    auto* orte = static_cast<TfraOrte*>(Main->Frame(tiOrte));
    Frame->SetRatios(0.3, 0.7);
    orte->SetRatio(0.3);
    const QString file = Path(QStringLiteral("geteilt.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    const QByteArray saved = Bytes(file);
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs its own case, because each comparison with it is false and a plain test for less
    // than 0 or greater than 1 lets it through. The other values lie on both sides of the range.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, -1.0, 2.0}) {
        SCOPED_TRACE(bad);
        // The blocks follow the file's header.
        QByteArray blocks = saved.mid(TBlockStream::HeaderSize);
        // All three ratios are damaged in one file, and each round starts from the saved bytes
        // again, so one bad value does not carry over into the next.
        for (const quint16 id : {bkAuswahl::TRatio, bkAuswahl::GRatio, bkOrte::Ratio})
            blocks = WithLeaf(blocks, id, bad);
        // Makes sure the damage really went in. If no leaf had been replaced, the file would be
        // the undamaged one and the checks below would say nothing about bad values.
        ASSERT_NE(blocks, saved.mid(TBlockStream::HeaderSize));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(saved.left(TBlockStream::HeaderSize) + blocks);
        f.close();
        // Loading has to succeed: a useless division is replaced on its own and does not turn the
        // whole plan into an unreadable one.
        ASSERT_TRUE(Main->LoadPlan(file, false));
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame->TRatio(), NewPlanRatio);
        EXPECT_EQ(Frame->GRatio(), NewPlanRatio);
        EXPECT_EQ(orte->Ratio(), NewPlanRatio);
        // Each part about half of what it shares.
        EXPECT_NEAR(Frame->panG->height(), Frame->trlZ->height(), 4);
        EXPECT_NEAR(Frame->trlG->width(), Frame->panMapTotal->width(), 4);
    }
}

TEST_F(Auswahl, AClickOnTheBookingCellTogglesTheAreaAsOneUndoStep) {
    Start();
    TGView& view = Plan().GView();
    TGRow* state = GRow(0);
    // The loop has no break, so this ends as the last direct child that is a district or an
    // administrative region. Booking one child alone is what makes the state partly booked in the
    // second case.
    TGBasis* district = nullptr;
    for (TGBasis* c : state->Basis->Children)
        if (c->Art() == gaKreis || c->Art() == gaBezirk)
            district = c;
    ASSERT_NE(district, nullptr);
    struct Case {
        const char* name;
        std::function<void()> before;
        qint32 column;
        bool byKey;
        // The table expects a partly booked state to become fully booked on a click; only a fully
        // booked one is released. A click therefore does not simply reverse what is there.
        TGBelegung after; // of the state
        int steps;        // new undo steps
    };
    const Case cases[] = {
        {"unbooked", [] {}, gvBelegung, false, gbVoll, 1},
        {"partly booked", [&] { view.SetBelegung(*district, true); }, gvBelegung, false, gbVoll, 1},
        {"fully booked", [&] { view.SetBelegung(*state->Basis, true); }, gvBelegung, false, gbNicht, 1},
        {"by Enter", [] {}, gvBelegung, true, gbVoll, 1},
        {"the name column", [] {}, gvName, false, gbNicht, 0},
        {"a number column", [] {}, gvLWertProzent, false, gbNicht, 0},
        {"Enter on the name", [] {}, gvName, true, gbNicht, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a plan without bookings, then sets its own beginning directly in
        // the view. This bypasses the undo history, so Steps has to be read only after it.
        view.ClearBelegung();
        c.before();
        // The view was changed behind the tab's back, so the lists are brought up to date before
        // the click. The step count is taken after this call.
        Frame->GBelegungChanged(false);
        const int steps = Steps();
        if (c.byKey)
            Enter(GTLS(), state, c.column);
        else
            Click(GTLS(), state, c.column);
        EXPECT_EQ(state->Basis->Belegung(), c.after);
        EXPECT_EQ(Steps() - steps, c.steps);
        if (c.steps) {
            EXPECT_EQ(UndoName(), "Gebiet belegen");
        }
        EXPECT_EQ(Main->PanelText(paMessage), "");
        // A lock that stayed behind would leave updates switched off, and the tab would keep its
        // old picture although the data had changed. Depth 0 together with the three
        // updatesEnabled checks shows that the click gave back what it took.
        EXPECT_EQ(TUpdateLock::Depth(*Frame), 0);
        EXPECT_TRUE(Frame->updatesEnabled());
        EXPECT_TRUE(Frame->trlG->updatesEnabled() && Frame->trlZ->updatesEnabled()) << "the lists draw again";
    }
}

TEST_F(Auswahl, TheListsResortOnlyWhereTheirSortColumnDependsOnTheBooking) {
    Start();
    Frame->SetGebietsArt(gaGem);
    Frame->SetRatios(0.5, 0.5);
    // Rows 100 and 120 are used below, and the list must be long enough that row 120 cannot be
    // seen without scrolling.
    ASSERT_GT(GFace().Rows().size(), 200u);
    struct Case {
        const char* name;
        bool belegteOben;
        qint32 sortID;
        bool asc;
        bool moved;   // the booked row moved to the top
        bool toFirst; // the list scrolled to its first row
    };
    // Three ways a booking can meet the sort order. Booked areas on top moves the row but leaves
    // the planner's place alone, sorting by the booking column moves it and returns to the first
    // row, and sorting by name does neither.
    for (const Case& c : {Case{"booked on top, by name", true, gvName, true, true, false},
                          Case{"by the booking column", false, gvBelegung, false, true, true},
                          Case{"by name", false, gvName, true, false, false}}) {
        SCOPED_TRACE(c.name);
        Plan().GView().ClearBelegung();
        GFace().BelegteOben = c.belegteOben;
        GFace().ClearSortItems();
        // The sort is set on the face first and only then handed to the list by the two calls that
        // follow. Clearing before matters, because AddSortItem adds to the items already there.
        GFace().AddSortItem(c.sortID, c.asc);
        GTLS().FieldsToTL();
        GTLS().RowsToTL();
        QCoreApplication::processEvents();
        // The planner looks at row 120; row 100 is booked.
        const TFieldRow* focused = GTLS().NodeToRow(GTLS().Model().index(120, 0));
        TFieldRow* booked = GTLS().NodeToRow(GTLS().Model().index(100, 0));
        // Focusing row 120 scrolls the list away from its top. The check after it secures this,
        // since a bar already at 0 could not show whether the booking scrolled it.
        GTLS().SetFocusedRow(focused);
        QScrollBar* bar = Frame->trlG->verticalScrollBar();
        ASSERT_GT(bar->value(), 0);
        // The handler is called directly, because Click would scroll row 100 into view first and
        // change the very scroll position that is being checked.
        Frame->GClick(booked, GFace().Fields.GetField(gvBelegung));
        QCoreApplication::processEvents();
        EXPECT_EQ(DisplayIndex(booked) == 0, c.moved);
        EXPECT_EQ(bar->value() == 0, c.toFirst);
    }
}

TEST_F(Auswahl, NewspaperClicksBookAndFix) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    Click(GTLS(), GRow(0), gvBelegung);
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    // Only the code is kept. The booking may rebuild the list, so the newspaper and its row are
    // looked up again by it from here on.
    const qint32 code = z->Basis->Code();
    Click(ZTLS(), z, zvBelegung);
    // At least zbVoll and not equal to it, because the values above it count as booked too.
    EXPECT_GE(Plan().ZView().GetBasis(code)->GetBelegung(), zbVoll);
    EXPECT_EQ(UndoName(), "Zeitung belegen");
    EXPECT_EQ(ZRowOf(code)->GetValue(zvProzentBelegt, vfRaw).toInt(), 100);
    const int steps = Steps();
    Click(ZTLS(), ZRowOf(code), zvFix);
    EXPECT_EQ(Plan().ZView().GetBasis(code)->Buchung()->Fix, bfPlus);
    EXPECT_EQ(UndoName(), "Buchung fixieren");
    Enter(ZTLS(), ZRowOf(code), zvAuflage);
    // The one additional step is the fixing above. Enter on the circulation column must add none.
    EXPECT_EQ(Steps(), steps + 1) << "other columns take no step";
    EXPECT_EQ(Main->PanelText(paMessage), "");
}

TEST_F(Auswahl, ANewspaperWithoutPriceIsRefusedWithoutATrace) {
    Start(false);
    // The sample's edition 102 has no tariff; every newspaper is offered.
    Plan().ZView().Setup->GebAll = true;
    Plan().ZView().SetBuchAuto(true);
    Frame->UpdateData();
    TZRow* z = ZRowOf(102);
    ASSERT_NE(z, nullptr);
    // Read after the settings were changed and the list was filled, so that only the refused click
    // can alter it.
    const int steps = Steps();
    Boxes.clear();
    Click(ZTLS(), z, zvBelegung);
    EXPECT_EQ(BoxTexts(), QStringList{"Eine Ausgabe ohne Preis kann nicht gebucht werden."});
    EXPECT_EQ(Plan().ZView().GetBasis(102)->GetBelegung(), zbNicht);
    EXPECT_EQ(Steps(), steps) << "no undo step";
    EXPECT_EQ(Main->PanelText(paMessage), "") << "no busy text";
    // Qt keeps override cursors as a stack, and null means it is empty. The refusal takes another
    // way out than a successful booking, so the busy cursor and its text have to be given back
    // there too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no hourglass";
    EXPECT_EQ(TBusyCursor::Depth(), 0);
}

TEST_F(Auswahl, WithoutGebAllABookingRebuildsTheNewspapersKeepingTheFocus) {
    Start();
    Frame->SetGebietsArt(gaLand);
    ASSERT_FALSE(Plan().ZView().Setup->GebAll);
    EXPECT_TRUE(ZFace().Rows().empty()) << "nothing booked, nothing offered";
    Click(GTLS(), GRow(0), gvBelegung);
    ASSERT_FALSE(ZFace().Rows().empty());
    const TZRow* z = static_cast<TZRow*>(ZFace().Rows().back().get());
    // The key is copied now, because the second booking builds the newspaper rows anew and the row
    // behind z may then be gone. The last row is used, so that a focus simply reset to the first
    // row would normally be noticed.
    const qint32 key = z->Key();
    ZTLS().SetFocusedRow(z);
    Click(GTLS(), GRow(1), gvBelegung);
    ASSERT_NE(ZTLS().FocusedRow(), nullptr);
    EXPECT_EQ(ZTLS().FocusedRow()->Key(), key) << "the focus kept by the row's key";
    for (const auto& r : ZFace().Rows())
        EXPECT_GT(r->GetValue(zvGebietsAuflage, vfRaw).toLongLong(), 0);
}

// ---- focus, captions, finding ------------------------------------------------------------------

TEST_F(Auswahl, CaptionsFollowTheFocusedRowOfTheOtherList) {
    Start();
    Click(GTLS(), GRow(1), gvBelegung);
    const QString area = GRow(1)->Basis->Name();
    EXPECT_EQ(Header(ZTLS(), zvFocusAuflage), "Auflage in " + area);
    GFace().Fields.SetVisible(gvEPaper, true);
    // Showing a field changes only the face. The list has to take over the columns before Header
    // can find one for gvEPaper.
    GTLS().FieldsToTL();
    const TZRow* z = static_cast<TZRow*>(ZFace().Rows().front().get());
    Click(ZTLS(), z, zvName);
    const QString paper = z->Basis->Name();
    EXPECT_EQ(Header(GTLS(), gvAuflage), "Auflage von " + paper);
    EXPECT_EQ(Header(GTLS(), gvEPaper), "EPaper von " + paper);
    // The head of the newspapers' name column and the weekday circulations.
    EXPECT_EQ(Header(ZTLS(), zvName), ZFace().GetHeadStr());
    EXPECT_EQ(Header(ZTLS(), zvAuflage), "Auflage");
    // The status texts of the focused list.
    EXPECT_EQ(Main->PanelText(paPos), ZTLS().RowPosition() + " ");
}

TEST_F(Auswahl, EveryReloadHandsTheFocusedRowsToTheOtherListAgain) {
    // A booked state, the area "Auflage von <newspaper>" and the newspaper "Auflage in <area>" with
    // their figures, saved.
    Start();
    Click(GTLS(), GRow(1), gvBelegung);
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    Click(ZTLS(), z, zvBelegung);
    // Codes and names outlive a reload, rows and areas may not. The two lambdas below therefore
    // look their row up on each call instead of holding a pointer.
    const qint32 paperCode = z->Basis->Code();
    const quint16 areaCode = GRow(1)->Basis->Code();
    const QString paper = z->Basis->Name(), area = GRow(1)->Basis->Name();
    Click(ZTLS(), ZRowOf(paperCode), zvName);
    Click(GTLS(), GRowOf(Plan().GView().GetBasis(areaCode)), gvName);
    const auto areaFigure = [&] { return GRowOf(Plan().GView().GetBasis(areaCode))->GetValue(gvAuflage, vfRaw); };
    const auto paperFigure = [&] { return ZRowOf(paperCode)->GetValue(zvFocusAuflage, vfRaw); };
    const QVariant areaAuflage = areaFigure(), paperAuflage = paperFigure();
    ASSERT_GT(areaAuflage.toLongLong(), 0);
    ASSERT_GT(paperAuflage.toLongLong(), 0);
    const QString file = Path(QStringLiteral("plan.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    const QString damaged = Path(QStringLiteral("kaputt.orv4"));
    // The first half of a good file: it begins correctly, so the failure comes in the middle of
    // reading and not at the header.
    Touch(damaged, Bytes(file).left(Bytes(file).size() / 2));

    struct Case {
        const char* What;
        std::function<void()> Reload;
        bool Focused; // the plan afterwards focuses the rows it was saved with
    };
    // Books or releases the first area while the focus stays on the second. It gives undo and redo
    // something to take back without touching the focused rows themselves.
    const auto step = [&] {
        // A change elsewhere, as an undo step: the focus stays where it is.
        Frame->GClick(GRow(0), GFace().Fields.GetField(gvBelegung));
    };
    const Case cases[] = {
        {"undo",
         [&] {
             step();
             Main->Undo();
         },
         true},
        {"redo",
         [&] {
             step();
             Main->Undo();
             Main->Redo();
         },
         true},
        {"open", [&] { Main->LoadPlan(file, false); }, true},
        {"open recent",
         [&] {
             Main->PlanNew(true);
             // The new plan before it clears both lists, so the captions and figures checked
             // afterwards can only come from opening the file again.
             Main->OpenAgain(1);
         },
         true},
        {"insert", [&] { Main->LoadPlan(file, true); }, true},
        {"new", [&] { Main->PlanNew(true); }, false},
        {"failed open", [&] { Main->LoadPlan(damaged, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case begins with the saved plan, whatever the one before it left. This also makes
        // the last case meaningful: after the failed opening no newspaper is listed, although this
        // plan had been open.
        Main->LoadPlan(file, false);
        Boxes.clear();
        c.Reload();
        if (c.Focused) {
            EXPECT_EQ(Header(GTLS(), gvAuflage), "Auflage von " + paper);
            EXPECT_EQ(Header(ZTLS(), zvFocusAuflage), "Auflage in " + area);
            EXPECT_EQ(areaFigure().toLongLong(), areaAuflage.toLongLong());
            // Compares the figures and not just the captions. A caption could be right while the
            // column still held the numbers for no focused row.
            EXPECT_EQ(paperFigure().toLongLong(), paperAuflage.toLongLong());
        } else {
            // No newspaper listed: the caption of a new plan; the area list focuses its first row.
            ASSERT_TRUE(ZFace().Rows().empty());
            EXPECT_EQ(Header(GTLS(), gvAuflage), "Auflage von ...");
            // The area list of a new plan is not empty, so it has a focused row and the newspaper
            // column keeps naming an area. Only the area column falls back to the dots.
            const auto* g = static_cast<const TGRow*>(Frame->FocusedGRow());
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(Header(ZTLS(), zvFocusAuflage), "Auflage in " + g->Basis->Name());
        }
    }
}

TEST_F(Auswahl, ADamagedPlanInsertedLeavesBothListsShowingThePlan) {
    Start();
    Click(GTLS(), GRow(1), gvBelegung);
    const QString file = Path(QStringLiteral("plan.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    const QByteArray bytes = Bytes(file);
    const int areas = GTLS().Model().rowCount();
    const int papers = ZTLS().Model().rowCount();
    ASSERT_GT(papers, 0);
    // Cut inside the plan's own section, inside the selection tab's and behind it.
    for (const double at : {0.3, 0.55, 0.8, 0.98}) {
        SCOPED_TRACE(at);
        const QString damaged = Path(QStringLiteral("kaputt.orv4"));
        Touch(damaged, bytes.left(qsizetype(double(bytes.size()) * at)));
        Boxes.clear();
        // Answers the file dialog that InsertPlan opens; it has to be queued before the call.
        // Boxes is emptied as well, so that exactly the one message of this round is counted.
        DialogAnswers << damaged;
        Main->InsertPlan();
        ASSERT_EQ(Boxes.size(), 1u);
        // Reading ends in the middle, so the locks taken for it have to be given back on the way
        // out. A face left locked would no longer bring its rows to the list.
        EXPECT_FALSE(GFace().Locked());
        EXPECT_FALSE(ZFace().Locked());
        EXPECT_EQ(GTLS().Model().rowCount(), areas);
        // At least as many, not exactly as many: depending on where the file was cut, some of it
        // may already have been inserted.
        EXPECT_GE(ZTLS().Model().rowCount(), papers);
        EXPECT_NE(Frame->FocusedGRow(), nullptr);
        EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Plan einfügen");
        // A failed insertion still leaves its undo step, and undoing it takes back whatever part
        // had arrived. Only then must the number of newspapers be exactly the old one.
        Main->Undo();
        EXPECT_EQ(GTLS().Model().rowCount(), areas);
        EXPECT_EQ(ZTLS().Model().rowCount(), papers);
    }
}

TEST_F(Auswahl, TheStatusTextsAreThoseOfTheFocusedList) {
    Start();
    Click(GTLS(), GRow(0), gvBelegung);
    ASSERT_FALSE(ZFace().Rows().empty());
    ZTLS().SetFocusedRow(ZFace().Rows().front().get());
    struct Case {
        const char* name;
        QWidget* focus;
        bool filtered; // the area list filtered, booked areas on top
        QString pos, state, mode;
    };
    // The positions expected for the two lists are read here, once, before the loop changes
    // anything. They stay right because each round focuses GRow(0) again, the row the click above
    // has focused. Filtered, the one booked state is the only row, hence 1/1.
    const Case cases[] = {
        {"the area list", Frame->trlG, false, GTLS().RowPosition(), "", ""},
        {"filtered, booked on top", Frame->trlG, true, "1/1", "Filter", "Belegte oben"},
        {"the newspaper list", Frame->trlZ, false, ZTLS().RowPosition(), "", ""},
        {"the map", Frame->panMapTotal, true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GFace().BelegteOben = c.filtered;
        if (c.filtered)
            GFace().FilterByBelegung();
        else
            GFace().SetArt(gaLand);
        GTLS().RowsToTL();
        GTLS().SetFocusedRow(GRow(0));
        // The focus is set before the refresh, because the texts belong to whichever list has it
        // at that moment. With the map focused they are empty, although the area list is filtered
        // and sorted then.
        c.focus->setFocus();
        Frame->GBelegungChanged(false);
        EXPECT_EQ(Main->PanelText(paPos), c.pos + " ");
        EXPECT_EQ(Main->PanelText(paState), " " + c.state);
        EXPECT_EQ(Main->PanelText(paMode), " " + c.mode);
    }
}

TEST_F(Auswahl, AHeldKeyLetsTheOtherListWaitUntilItIsReleased) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    // Two districts one below the other, both booked.
    TFieldRow* upper = GTLS().NodeToRow(GTLS().Model().index(0, 0));
    TFieldRow* lower = GTLS().NodeToRow(GTLS().Model().index(1, 0));
    Click(GTLS(), upper, gvBelegung);
    Click(GTLS(), lower, gvBelegung);
    // The newspapers sorted by their circulation in the focused district.
    ZFace().ClearSortItems();
    // Descending by the circulation in the focused area, so this order goes stale as soon as
    // another area is focused. That is what makes the delay visible.
    ZFace().AddSortItem(zvFocusAuflage, false);
    ZTLS().FieldsToTL();
    // Works out each newspaper's circulation in the area from its basis and not from the cell,
    // which might itself be stale. The displayed order passes if no value is larger than the one
    // before it, so equal ones may stand in any order; an empty list passes as well.
    const auto sortedBy = [this](const TGBasis* area) {
        const TAuflagen table = area->GetAuflagen();
        qint64 last = std::numeric_limits<qint64>::max();
        for (int i = 0; i < ZTLS().Model().rowCount(); ++i) {
            const qint64 a = static_cast<TZRow*>(ZTLS().NodeToRow(ZTLS().Model().index(i, 0)))
                                 ->Basis->GetGebietsAuflage(table, false);
            if (a > last)
                return false;
            last = a;
        }
        return true;
    };
    const TGBasis* first = static_cast<TGRow*>(upper)->Basis;
    const TGBasis* second = static_cast<TGRow*>(lower)->Basis;
    Frame->trlG->setFocus();
    GTLS().SetFocusedRow(upper);
    ASSERT_TRUE(sortedBy(first));
    // A precondition: if one order suited both districts, the list would look sorted with or
    // without the refresh and the test would prove nothing.
    ASSERT_FALSE(sortedBy(second)) << "the districts need other newspapers first";

    // Down held on the first district: the caption follows at once, the order on the release.
    QTest::keyPress(Frame->trlG, Qt::Key_Down);
    EXPECT_TRUE(Frame->KeyDown());
    ASSERT_EQ(GTLS().FocusedRow(), lower);
    EXPECT_EQ(Header(ZTLS(), zvFocusAuflage), "Auflage in " + second->Name());
    EXPECT_TRUE(sortedBy(first) && !sortedBy(second)) << "not re-sorted while the key is held";
    QTest::keyRelease(Frame->trlG, Qt::Key_Down);
    EXPECT_FALSE(Frame->KeyDown());
    EXPECT_TRUE(sortedBy(second));
}

TEST_F(Auswahl, TheHandShowsOverTheCellsAClickChanges) {
    Start();
    Click(GTLS(), GRow(0), gvBelegung);
    const TFieldRow* z = ZFace().Rows().front().get();
    struct Case {
        TTLSource* tls;
        const TFieldRow* row;
        qint32 fid;
        Qt::CursorShape shape;
    };
    for (const Case& c :
         {Case{&GTLS(), GRow(0), gvBelegung, Qt::PointingHandCursor}, Case{&GTLS(), GRow(0), gvName, Qt::ArrowCursor},
          Case{&ZTLS(), z, zvBelegung, Qt::PointingHandCursor}, Case{&ZTLS(), z, zvAuflage, Qt::ArrowCursor},
          Case{&ZTLS(), z, zvFix, Qt::PointingHandCursor}}) {
        SCOPED_TRACE(c.fid);
        const auto [view, index] = Cell(*c.tls, c.row, c.fid);
        // Only the mouse is moved, no button pressed, to the middle of the cell in whichever of
        // the two views shows it.
        QTest::mouseMove(view->viewport(), view->visualRect(index).center());
        EXPECT_EQ(view->viewport()->cursor().shape(), c.shape);
    }
    // The last case left the hand over the newspaper list, so the arrow afterwards shows that
    // leaving the tab resets it. The event is sent directly and needs no real pointer movement.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Frame, &leave);
    EXPECT_EQ(Frame->trlZ->viewport()->cursor().shape(), Qt::ArrowCursor) << "leaving the tab";
}

TEST_F(Auswahl, FindingAreasAndNewspapers) {
    Start();
    TGView& view = Plan().GView();
    TGBasis* state = GRow(1)->Basis;
    // The municipality has to lie outside the state found first. That state is booked in between,
    // and a municipality within it would be booked already when the later search is to book it.
    TGBasis* municipality = nullptr;
    TGBasis* postcode = nullptr;
    for (const auto& b : view.Basen) {
        if (!municipality && b->Art() == gaGem && b->GetParentByArt(gaLand) != state)
            municipality = b.get();
        if (!postcode && b->Art() == gaPLZ)
            postcode = b.get();
    }
    ASSERT_TRUE(municipality && postcode);

    // Found: focused; found and booked: one step.
    Frame->GFind(state, false, true);
    EXPECT_EQ(GTLS().FocusedRow(), GRowOf(state));
    int steps = Steps();
    Frame->GFind(state, true, true);
    EXPECT_EQ(state->Belegung(), gbVoll);
    EXPECT_EQ(Steps(), steps + 1);
    // The same search again, booking asked for once more. Had it toggled like a click, the state
    // would now be released and a further step counted.
    Frame->GFind(state, true, true);
    EXPECT_EQ(Steps(), steps + 1) << "a fully booked area is not booked again";

    // A municipality shows below its state's row; the list has it, so it is found.
    Frame->GFind(municipality, false, true);
    EXPECT_EQ(static_cast<TGRow*>(GTLS().FocusedRow())->Basis, municipality);
    // Filtered out: the error, and a booking made on the way stays.
    GFace().FilterByBelegung();
    // The filter is set on the face alone, so the list has to take over the rows before the search
    // looks for one.
    GTLS().RowsToTL();
    EXPECT_EQ(ErrorOf([&] { Frame->GFind(municipality, true, true); }), "Gesuchtes Gebiet ist ausgefiltert");
    // The booking is made before the search finds out that the row is not shown, and the error
    // does not take it back.
    EXPECT_EQ(municipality->Belegung(), gbVoll);
    EXPECT_EQ(ErrorOf([&] { Frame->GFind(postcode, false, true); }), "") << "postcode areas are not listed";
    EXPECT_EQ(ErrorOf([&] { Frame->GFind(municipality, false, false); }), "") << "the map asks without force";

    // A newspaper hidden by the settings joins the extras.
    TZBasis* hidden = nullptr;
    for (const auto& z : Plan().ZView().Basen)
        if (!z->IsSelected() && !ZFace().BasisToRow(z.get(), true))
            hidden = z.get();
    ASSERT_NE(hidden, nullptr);
    Frame->trlZ->setFocus();
    Frame->ZFind(hidden, true);
    EXPECT_TRUE(hidden->IsExtra());
    EXPECT_EQ(static_cast<TZRow*>(ZTLS().FocusedRow())->Basis, hidden);
    EXPECT_EQ(Main->PanelText(paState), " Zusätze");
    EXPECT_EQ(Main->PanelText(paMode), " Zusatz");
}

TEST_F(Auswahl, APlannerUsesTheNewspaperWindows) {
    Start();
    Click(GTLS(), GRow(1), gvBelegung); // a state booked: its newspapers are offered
    const int steps = Steps();
    TZView& view = Plan().ZView();
    QAction* setup = Frame->Actions().Get(QStringLiteral("actZSetup"));
    ASSERT_TRUE(setup->isEnabled());
    const bool gebAll = view.Setup->GebAll;
    const std::size_t offered = ZFace().Rows().size();

    // Cancelled: nothing changes, no undo step.
    WhenModal([](QDialog& d) { d.reject(); });
    setup->trigger();
    EXPECT_EQ(Steps(), steps);

    // Every newspaper offered, as one undo step; undone, the list is the old one.
    WhenModal([&](QDialog& d) {
        auto& z = As<TfrmZSetup>(d);
        z.chkGebAll->setChecked(!gebAll);
        z.ClickOK();
    });
    setup->trigger();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), QStringLiteral("Zeitungseinstellungen"));
    EXPECT_EQ(view.Setup->GebAll, !gebAll);
    EXPECT_NE(ZFace().Rows().size(), offered);
    Main->Undo();
    EXPECT_EQ(view.Setup->GebAll, gebAll);
    EXPECT_EQ(ZFace().Rows().size(), offered);

    // The information window shows the focused newspaper and follows the focus while shown.
    ASSERT_GE(ZFace().Rows().size(), 2u);
    const auto* first = static_cast<TZRow*>(ZFace().Rows().at(0).get());
    const auto* second = static_cast<TZRow*>(ZFace().Rows().at(1).get());
    // The code is taken while the row is still valid. It is needed after PlanNew, when neither the
    // row nor the newspaper behind it may be used.
    const qint32 secondCode = second->Basis->Code();
    Click(ZTLS(), first, zvName);
    Frame->Actions().Get(QStringLiteral("actZInfo"))->trigger();
    TfrmZInfo& info = Main->ZDialogs().Info();
    ASSERT_TRUE(info.isVisible());
    EXPECT_EQ(info.Code(), first->Basis->Code());
    Click(ZTLS(), second, zvName);
    EXPECT_EQ(info.Code(), secondCode);
    // A new plan makes every newspaper anew: the window finds its newspaper by its code.
    Main->PlanNew(true);
    ASSERT_NE(info.Basis(), nullptr);
    // Compares pointers on purpose. A window that had kept its old newspaper would still show the
    // right code but point at one that no longer belongs to the plan.
    EXPECT_EQ(info.Basis(), Plan().ZView().GetBasis(secondCode));

    // Picked in the edition search, a newspaper the settings hide joins the extras, focused.
    TZBasis* hidden = nullptr;
    for (const auto& z : Plan().ZView().Basen)
        if (!z->IsSelected() && !ZFace().BasisToRow(z.get(), true))
            hidden = z.get();
    ASSERT_NE(hidden, nullptr);
    Frame->Actions().Get(QStringLiteral("actZFind"))->trigger();
    TfrmZFind& find = Main->ZDialogs().ZFind();
    ASSERT_TRUE(find.isVisible());
    find.edi->setText(QString::number(hidden->Code()));
    find.Search();
    ASSERT_EQ(find.ResultCodes(), std::vector<qint32>{hidden->Code()});
    find.lst->setCurrentRow(0);
    find.Pick();
    EXPECT_TRUE(hidden->IsExtra());
    EXPECT_EQ(static_cast<TZRow*>(ZTLS().FocusedRow())->Basis, hidden);
}

TEST_F(Auswahl, TheLevelChangeIsAnUndoStep) {
    Start();
    const int index = Frame->cmbGArt->findText("Kreise");
    Frame->cmbGArt->setCurrentIndex(index);
    // QComboBox emits activated only when a user picks an entry, not from setCurrentIndex. The
    // test sends the signal itself to go the way of a real choice.
    Q_EMIT Frame->cmbGArt->activated(index);
    EXPECT_EQ(Plan().GView().Art, gaKreis);
    EXPECT_EQ(UndoName(), "Gebietsart ändern");
    EXPECT_EQ(GRow(0)->Basis->Art(), gaKreis);
    Main->Undo();
    EXPECT_EQ(Plan().GView().Art, gaLand);
    EXPECT_EQ(Frame->cmbGArt->currentText(), "Bundesländer");
    EXPECT_EQ(GRow(0)->Basis->Art(), gaLand);
}

TEST_F(Auswahl, UndoneBookingsGiveThePlanBackByteForByte) {
    Start();
    // The whole plan as a snapshot holds it, but for the time of writing.
    const auto plan = [this] {
        auto s = TBlockStream::MemCreate();
        Main->StoreBlocks(*s);
        QByteArray bytes = static_cast<QBuffer*>(s->Stm())->data();
        // The block's number, little-endian, and its length: a double.
        QByteArray edited;
        // The time of writing differs from one snapshot to the next. Its value is found by the
        // head of its leaf, two bytes of number and one of length, and the 8 bytes behind are set
        // to zero; everything else stays in the comparison.
        edited.append(char(bkPlan::DateEdit & 0xff)).append(char(bkPlan::DateEdit >> 8)).append(char(8));
        const qsizetype at = bytes.indexOf(edited);
        EXPECT_GE(at, 0);
        // The EXPECT does not end the lambda, so the replacement needs its own check. A missing
        // leaf would otherwise write to the wrong place.
        if (at >= 0)
            bytes.replace(at + 3, 8, QByteArray(8, 0));
        return bytes;
    };
    const QByteArray before = plan();
    Click(GTLS(), GRow(1), gvBelegung);
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    Click(ZTLS(), z, zvBelegung);
    ASSERT_GT(Plan().ZView().GetKosten(kaBrutto), 0);
    const QByteArray after = plan();
    // Two undos for two bookings, the newspaper's first and then the area's. The snapshots cover
    // the whole plan, so a side effect forgotten by either step shows up in the bytes.
    Main->Undo();
    Main->Undo();
    // The arrays are compared inside EXPECT_TRUE, so a failure prints a short line and not the
    // whole plan twice.
    EXPECT_TRUE(plan() == before) << "undone";
    Main->Redo();
    Main->Redo();
    EXPECT_TRUE(plan() == after) << "redone";
}

TEST_F(Auswahl, UndoingABookingGivesTheFiguresOfAFreshLoad) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    Click(GTLS(), GRow(0), gvBelegung);
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    const qint32 code = z->Basis->Code();
    Click(ZTLS(), z, zvBelegung);
    // Every figure of both tables, the columns that follow the other list's focused row too.
    const auto figures = [this] { return FaceFigures(GFace()) + FaceFigures(ZFace()); };
    const QStringList booked = figures();
    // The newspaper unbooked: the district's booked market, the newspaper's marks change.
    Click(ZTLS(), ZRowOf(code), zvBelegung);
    // Makes sure unbooking changes some figure. Otherwise the comparison after the undo would hold
    // even if the undo had done nothing.
    ASSERT_NE(figures(), booked);

    Main->Undo();
    EXPECT_EQ(figures(), booked);
    // The same plan opened from its file after a new one.
    const QString file = Path(QStringLiteral("kreis.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    // An empty plan in between forces the figures to be calculated from the file. The same figures
    // after loading and after undoing mean that undo leaves nothing outdated behind.
    Main->PlanNew(true);
    ASSERT_NE(figures(), booked);
    Main->LoadPlan(file, false);
    EXPECT_EQ(figures(), booked);
}

// ---- as a planner works ------------------------------------------------------------------------

TEST_F(Auswahl, APlannerBooksADistrictAndANewspaperUndoesRedoesSavesAndReopens) {
    Start();
    // The districts.
    const int index = Frame->cmbGArt->findText("Kreise");
    Frame->cmbGArt->setCurrentIndex(index);
    Q_EMIT Frame->cmbGArt->activated(index);
    const TGBasis* district = GRow(0)->Basis;
    // The code serves the checks after undo and reloading, where the area is looked up anew. The
    // pointer is used only up to the first undo.
    const quint16 districtCode = district->Code();
    EXPECT_TRUE(ZFace().Rows().empty()) << "no area booked, no newspaper offered";

    // A click on its booking cell: it is booked, its state partly; its newspapers are offered
    // with their circulation within it.
    QElapsedTimer clock;
    clock.start();
    Click(GTLS(), GRow(0), gvBelegung);
    // The duration of the click is only written into the test report. No limit is checked, so a
    // slow machine does not fail the test.
    RecordProperty("AreaClickMs", int(clock.elapsed()));
    EXPECT_EQ(district->Belegung(), gbVoll);
    EXPECT_EQ(district->Parents.front()->Belegung(), gbTeil);
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Gebiet belegen");
    ASSERT_FALSE(ZFace().Rows().empty());
    TField* gebiet = ZFace().Fields.GetField(zvGebietsAuflage);
    // Booking an area offers newspapers but books none, so the total over booked newspapers is
    // still 0.
    EXPECT_EQ(Plan().ZView().GetTotalValue(*gebiet, vfRaw, false).toLongLong(), 0) << "no newspaper booked";

    // The newspaper that covers most of it: booked at its price; the district's market share
    // and the plan's cost follow.
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    const qint32 code = z->Basis->Code();
    EXPECT_GT(z->GetValue(zvGebietsAuflage, vfRaw).toLongLong(), 0);
    Click(ZTLS(), z, zvBelegung);
    TZBasis* paper = Plan().ZView().GetBasis(code);
    EXPECT_GE(paper->GetBelegung(), zbVoll);
    const double cost = Plan().ZView().GetKosten(kaBrutto);
    EXPECT_GT(cost, 0);
    const double share = GRowOf(district)->GetValue(gvMarktAnt, vfRaw).toDouble();
    EXPECT_GT(share, 0);
    const qint64 total = Plan().ZView().GetTotalValue(*gebiet, vfRaw, false).toLongLong();
    EXPECT_EQ(total, z->GetValue(zvGebietsAuflage, vfRaw).toLongLong()) << "the booked circulation within the area";
    EXPECT_EQ(ZRowOf(code)->GetValue(zvProzentBelegt, vfRaw).toInt(), 100);

    // Undo twice, redo twice.
    Main->Undo();
    // Undo goes backwards: the first takes the newspaper and its cost, the district remains booked
    // until the second.
    EXPECT_EQ(Plan().ZView().GetBasis(code)->GetBelegung(), zbNicht);
    EXPECT_EQ(Plan().ZView().GetKosten(kaBrutto), 0);
    EXPECT_EQ(Plan().GView().GetBasis(districtCode)->Belegung(), gbVoll);
    Main->Undo();
    EXPECT_EQ(Plan().GView().GetBasis(districtCode)->Belegung(), gbNicht);
    EXPECT_TRUE(ZFace().Rows().empty());
    // The change to districts was a step of its own, made before the two bookings. Two undos do
    // not reach it, so the level stays.
    EXPECT_EQ(Frame->cmbGArt->currentText(), "Kreise");
    Main->Redo();
    Main->Redo();
    EXPECT_EQ(Plan().GView().GetBasis(districtCode)->Belegung(), gbVoll);
    EXPECT_GE(Plan().ZView().GetBasis(code)->GetBelegung(), zbVoll);
    EXPECT_DOUBLE_EQ(Plan().ZView().GetKosten(kaBrutto), cost);
    EXPECT_DOUBLE_EQ(GRowOf(Plan().GView().GetBasis(districtCode))->GetValue(gvMarktAnt, vfRaw).toDouble(), share);

    // Saved, a new plan, reopened: the same bookings.
    const QString file = Path(QStringLiteral("kreis.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    Main->PlanNew(true);
    EXPECT_EQ(Plan().GView().GetBasis(districtCode)->Belegung(), gbNicht);
    EXPECT_EQ(Plan().ZView().GetKosten(kaBrutto), 0);
    Main->LoadPlan(file, false);
    // A failed load would report itself in a message box. The texts are printed, so that the
    // reason is seen instead of the wrong bookings that would follow.
    ASSERT_TRUE(Boxes.empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(Plan().GView().GetBasis(districtCode)->Belegung(), gbVoll);
    EXPECT_GE(Plan().ZView().GetBasis(code)->GetBelegung(), zbVoll);
    EXPECT_DOUBLE_EQ(Plan().ZView().GetKosten(kaBrutto), cost);
    EXPECT_EQ(Frame->cmbGArt->currentText(), "Kreise");
    ASSERT_NE(ZRowOf(code), nullptr);
    EXPECT_EQ(ZRowOf(code)->GetValue(zvProzentBelegt, vfRaw).toInt(), 100);
}

// ---- dialogs of booking --------------------------------------------------------------------------

// The plan as a plan file holds it.
QByteArray PlanBytes(TPlan& p) {
    // Written without the file's header. The content includes the time, so tests that compare two
    // results of this function for equality hold the clock still with a TClockScope first.
    auto s = TBlockStream::MemCreate();
    p.BlockStore(*s);
    return static_cast<QBuffer*>(s->Stm())->data();
}

// The booking of the list that books the newspaper itself or as a part; null for none.
TTeilBuchung* BookingOf(TZView& v, qint32 code) {
    // GetTeil answers null where the booking does not contain the newspaper, and the search goes
    // on to the next one. The pointer belongs to the view; the tests ask again after changing a
    // booking or undoing.
    for (int i = 0; i < v.BuchungenCount(); ++i)
        if (TTeilBuchung* t = v.GetBuchung(i)->GetTeil(code))
            return t;
    return nullptr;
}

class AuswahlDialogs : public Auswahl {
protected:
    // A district booked and the newspaper with most circulation in it: the newspaper's code.
    qint32 BookDistrictAndNewspaper() {
        Frame->SetGebietsArt(gaKreis);
        Click(GTLS(), GRow(0), gvBelegung);
        TZRow* z = BestNewspaper();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions without a return
        // value. The function therefore goes on with null, returns 0 as the code and skips the
        // click.
        EXPECT_NE(z, nullptr);
        const qint32 code = z ? z->Basis->Code() : 0;
        if (z)
            Click(ZTLS(), z, zvBelegung);
        return code;
    }
};

TEST_F(AuswahlDialogs, APlannerMakesTheAdOfABookedNewspaperHigher) {
    Start();
    const qint32 code = BookDistrictAndNewspaper();
    TTeilBuchung* b = BookingOf(Plan().ZView(), code);
    ASSERT_NE(b, nullptr);
    const double before = b->Haupt->GetKosten(kaBrutto);
    const int hoehe = b->Hoehe;

    // The dialog as the cost plan opens it on the booking; the planner drags the ad's top edge up.
    int dragged = 0;
    double shown = 0;
    // Exec stands in for running the dialog: it gets the finished dialog, plays the planner and
    // returns the result code. It writes to the locals above by reference, so it must not be
    // called after the test has ended.
    Main->Dialogs().Exec = [&](QDialog& dialog) {
        auto& d = static_cast<TfrmAnzeigeNorm&>(dialog);
        d.show();
        // The drawing area needs its final size before the layout is asked for, otherwise the edge
        // would be calculated for another size than the mouse events meet.
        QCoreApplication::processEvents();
        const QString price = d.ediBrutto->text();
        TSetzer& s = d.Setzer();
        EXPECT_TRUE(s.Layout(d.pai->size()));
        // The middle of the ad's upper edge in pixels of the drawing area, which is where the
        // press has to land to take hold of the height.
        const QPoint edge(s.Anz.center().x(), s.Anz.y());
        QTest::mousePress(d.pai, Qt::LeftButton, {}, edge);
        QTest::mouseMove(d.pai, edge - QPoint(0, 40));
        QTest::mouseRelease(d.pai, Qt::LeftButton, {}, edge - QPoint(0, 40));
        dragged = d.Teil()->Hoehe;
        EXPECT_EQ(d.ediHoe->Text(), QString::number(dragged));
        EXPECT_NE(d.ediBrutto->text(), price) << "the price follows the drag";
        shown = d.Vorschau()->Haupt->GetKosten(kaBrutto);
        d.hide();
        return int(QDialog::Accepted);
    };
    const std::optional<TAusResult> r = Main->Dialogs().Ausstattung(*b, false);
    ASSERT_TRUE(r);
    EXPECT_GT(dragged, hoehe);
    // The dialog works on a copy. The booking still has its old height after confirming, and the
    // new one arrives only in the result.
    EXPECT_EQ(b->Hoehe, hoehe) << "nothing changed before the caller applies it";

    const int steps = Steps();
    {
        // The step lasts as long as this object, hence the block around it: the change belongs to
        // the step, and the step is closed before it is counted below.
        TUndoAction step(QStringLiteral("Ausstattung ändern"));
        Plan().ZView().SetAusBuchung(*b, *r->Aus, r->Platz, r->Stichtag);
    }
    // The change may replace the booking, so the old pointer is dropped and the booking is looked
    // up again by the newspaper's code. The same is done after the undo.
    b = BookingOf(Plan().ZView(), code);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Hoehe, dragged);
    // The price shown in the dialog's preview and the one of the real booking must come from the
    // same calculation.
    EXPECT_DOUBLE_EQ(b->Haupt->GetKosten(kaBrutto), shown);
    EXPECT_GT(shown, before);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), "Ausstattung ändern");

    Main->Undo();
    b = BookingOf(Plan().ZView(), code);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Hoehe, hoehe);
    EXPECT_DOUBLE_EQ(b->Haupt->GetKosten(kaBrutto), before);
    ASSERT_TRUE(Boxes.empty()) << BoxTexts().join('\n').toStdString();
}

TEST_F(AuswahlDialogs, TheDefaultSetupsAndTheOptionalCombinationFromTheNewspaperMenu) {
    const TClockScope clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0))); // the plan's bytes hold the time
    Start();
    TZView& v = Plan().ZView();
    QAction* anzeige = Frame->Actions().Get(QStringLiteral("actAnzeige"));
    QAction* beilage = Frame->Actions().Get(QStringLiteral("actBeilage"));
    QAction* wahl = Frame->Actions().Get(QStringLiteral("actWahlKombi"));
    ASSERT_TRUE(anzeige && beilage && wahl);
    EXPECT_TRUE(anzeige->isChecked());
    EXPECT_FALSE(beilage->isChecked());

    struct Case {
        const char* name;
        QAction* action;
        std::function<void(QDialog&)> edit; // what the planner does in the dialog
        std::function<bool()> done;         // the change applied
        const char* step;
    };
    const auto art = [](QDialog& d) {
        auto& a = static_cast<TfrmAnzeigeNorm&>(d);
        a.cmbArt->setCurrentIndex(a.cmbArt->findData(int(taAN)));
    };
    const auto we = [](QDialog& d) { static_cast<TfrmBeilage&>(d).chkWE->click(); };
    const auto group = [](QDialog& d) {
        auto& w = static_cast<TfrmWahlKombi&>(d);
        w.ediName->setText(QStringLiteral("Nachlassgruppe L"));
        EXPECT_TRUE(w.butOK->isEnabled()) << w.ediResult->text().toStdString();
    };
    // The cases build on each other in this order and are not reset in between. Each leaves its
    // confirmed change in the plan, and the two undos at the end count on that.
    for (const Case& c :
         {Case{"Anzeige", anzeige, art, [&] { return v.Setup->Aus->Art == taAN; }, "Anzeigen-Vorgabe ändern"},
          Case{"Beilage", beilage, we, [&] { return v.Setup->Aus->Art == taBE && v.WE(); }, "Beilagen-Vorgabe ändern"},
          Case{"Wahlkombination", wahl, group,
               [&] { return v.BuchungenCount() == 1 && v.GetBuchung(0)->NLGruppe != 0; }, "Wahlkombination buchen"}}) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = PlanBytes(Plan());
        const int steps = Steps();
        // Cancelled: no step, the plan as it was.
        Main->Dialogs().Exec = [&](QDialog& d) {
            c.edit(d);
            return int(QDialog::Rejected);
        };
        c.action->trigger();
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(PlanBytes(Plan()), bytes);
        // Also shows that the change was not there already before the case. Without this, done()
        // after confirming could be true for no reason.
        EXPECT_FALSE(c.done());
        // Confirmed: one step with its caption.
        Main->Dialogs().Exec = [&](QDialog& d) {
            c.edit(d);
            return int(QDialog::Accepted);
        };
        c.action->trigger();
        EXPECT_TRUE(c.done());
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(UndoName(), QString::fromUtf8(c.step));
        EXPECT_EQ(Main->PanelText(paMessage), "");
    }
    EXPECT_FALSE(anzeige->isChecked());
    EXPECT_TRUE(beilage->isChecked());
    // Takes back the combination and then the insert setup. The ad setup of the first case
    // remains, so the type is taAN again and its action is checked.
    Main->Undo();
    Main->Undo();
    EXPECT_EQ(v.Setup->Aus->Art, taAN);
    EXPECT_TRUE(anzeige->isChecked());
    EXPECT_EQ(v.BuchungenCount(), 0);
    ASSERT_TRUE(Boxes.empty()) << BoxTexts().join('\n').toStdString();
}

TEST_F(AuswahlDialogs, TheDialogsOfBookingChangeNothingOnCancel) {
    const TClockScope clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    Start();
    BookDistrictAndNewspaper();
    TZView& v = Plan().ZView();
    ASSERT_GT(v.BuchungenCount(), 0);
    TBuchungDialogs& dialogs = Main->Dialogs();
    const QByteArray bytes = PlanBytes(Plan());
    // The planner changes everything a dialog offers, then cancels.
    dialogs.Exec = [](QDialog& d) {
        if (auto* a = qobject_cast<TfrmAnzeigeNorm*>(&d)) {
            a->ediHoe->SetText(QStringLiteral("77"));
            a->chkWE->click();
            a->pgc->setCurrentWidget(a->tabSF);
        } else if (auto* b = qobject_cast<TfrmBeilage*>(&d)) {
            b->ediMasse->setText(QStringLiteral("55"));
            // setText does not emit editingFinished. It is sent by hand, because the dialog may
            // take over the value only on that signal.
            Q_EMIT b->ediMasse->editingFinished();
        } else if (auto* w = qobject_cast<TfrmWahlKombi*>(&d)) {
            w->ediName->setText(QStringLiteral("*"));
        } else if (auto* t = qobject_cast<TfrmDVorlagen*>(&d)) {
            t->speBreite->SetText(QStringLiteral("9"));
        }
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(dialogs.Vorgabe(*v.Setup->Aus, false), nullptr);
    EXPECT_EQ(dialogs.Vorgabe(*v.Setup->Aus, true), nullptr);
    EXPECT_FALSE(dialogs.Ausstattung(*v.GetBuchung(0), false));
    EXPECT_FALSE(dialogs.Ausstattung(*v.GetBuchung(0), true));
    EXPECT_EQ(dialogs.WahlKombi(v), nullptr);
    dialogs.DVorlagen(v);
    // The clock is held still, so equal bytes mean that no part of the plan was touched, neither
    // by the dialogs returning a result nor by the last one, which returns none.
    EXPECT_EQ(PlanBytes(Plan()), bytes);
}

TEST_F(AuswahlDialogs, ADialogOpenWhileThePlanChangesClosesAsCancelled) {
    Start();
    TZView& v = Plan().ZView();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    for (const Case& c : {Case{"new", [this] { Main->PlanNew(true); }}, Case{"undo", [this] { Main->Undo(); }}}) {
        SCOPED_TRACE(c.name);
        // Each round books again, because the change in the round before has left the plan without
        // a booking.
        BookDistrictAndNewspaper();
        ASSERT_GT(v.BuchungenCount(), 0);
        Main->Dialogs().Exec = [&](QDialog& d) {
            d.show();
            c.change();
            // Plays the end of a modal dialog: if it is still open after the change, the planner
            // could confirm it, and the check below would fail. Otherwise it has been closed by
            // the change, and its own result has to read as cancelled.
            return d.isVisible() ? int(QDialog::Accepted) : d.result();
        };
        EXPECT_FALSE(Main->Dialogs().Ausstattung(*v.GetBuchung(0), false));
        EXPECT_EQ(v.BuchungenCount(), 0);
    }
}

TEST_F(Auswahl, APlannerAddsNewspaperColumnsUndoesRedoesSavesAndReopens) {
    Start();
    Plan().ZView().Setup->GebAll = true; // every newspaper offered
    // The setting was written directly and not through its dialog, so it takes no undo step and
    // the list has to be refreshed here.
    Frame->UpdateData();
    ASSERT_FALSE(ZFace().Rows().empty());
    QAction* spalten = Frame->Actions().Get(QStringLiteral("actZSpalten"));
    ASSERT_TRUE(spalten->isEnabled());
    const QString auflage = ZFace().Fields.GetField(zvAuflage)->Name;
    const int before = ZTLS().Model().columnCount();

    // Cancelled: nothing changes, no undo step.
    WhenModal([](QDialog& d) { d.reject(); });
    spalten->trigger();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(ZTLS().Model().columnCount(), before);

    // The newest quarter's sale, then a formula over it and the circulation.
    QString ivw;
    // The nested calls follow the nested dialogs: each inner handler is arranged right before the
    // NewColumn that opens its window. The order inside matters, since the formula can only pick
    // the sales column once that has been added.
    WhenModal([&](QDialog& d) {
        auto& cols = As<TfrmCols>(d);
        EXPECT_EQ(cols.windowTitle(), QStringLiteral("Zeitungsspalten ändern"));
        WhenModal([](QDialog& g) { As<TfrmIVWCols>(g).ClickOK(); });
        cols.NewColumn(ncIVW);
        ivw = cols.lstVis->currentItem()->text();
        WhenModal([&](QDialog& f) {
            auto& m = As<TfrmMathCol>(f);
            m.ediName->setText(QStringLiteral("Anteil"));
            // The order of the two names gives them their letters: the sales column becomes A, the
            // circulation B. The formula A/B*100 is checked below as sale / circulation * 100.
            for (const QString& c : {ivw, auflage}) {
                m.lstCol->setCurrentItem(m.lstCol->findItems(c, Qt::MatchExactly).value(0));
                m.AddVar();
            }
            m.ediExpress->setText(QStringLiteral("A/B*100"));
            m.ClickOK();
        });
        cols.NewColumn(ncFormula);
        cols.ClickOK();
    });
    spalten->trigger();
    ASSERT_TRUE(ivw.startsWith(QStringLiteral("IVW ")));
    EXPECT_EQ(UndoName(), QStringLiteral("Zeitungsspalten ändern"));
    const auto columns = [this] {
        QStringList shown;
        for (int c = 0; c < ZTLS().Model().columnCount(); ++c)
            shown << ZTLS().Model().headerData(c, Qt::Horizontal).toString();
        return shown;
    };
    const auto value = [this](const QString& caption) {
        for (qint32 i = 0; i < ZFace().Fields.Count(); ++i)
            if (ZFace().Fields.Get(i)->Name == caption)
                return ZFace().Rows().front()->GetValue(ZFace().Fields.Get(i), vfRaw).toDouble();
        // The value for a caption that is not among the fields. It is negative, so the check for a
        // sale above 0 also catches a missing column.
        return -1.0;
    };
    EXPECT_TRUE(columns().contains(ivw));
    EXPECT_TRUE(columns().contains(QStringLiteral("Anteil")));
    const double sale = value(ivw);
    const double share = value(QStringLiteral("Anteil"));
    EXPECT_GT(sale, 0);
    EXPECT_DOUBLE_EQ(share, sale / value(auflage) * 100);

    // One undo removes both new columns, because the whole visit to the column window is a single
    // step.
    Main->Undo();
    EXPECT_FALSE(columns().contains(ivw));
    EXPECT_FALSE(columns().contains(QStringLiteral("Anteil")));
    EXPECT_EQ(ZTLS().Model().columnCount(), before);
    Main->Redo();
    EXPECT_TRUE(columns().contains(QStringLiteral("Anteil")));

    const QString file = Path(QStringLiteral("spalten.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    Main->PlanNew(true);
    EXPECT_FALSE(columns().contains(QStringLiteral("Anteil")));
    Main->LoadPlan(file, false);
    ASSERT_TRUE(Boxes.empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(columns().contains(ivw));
    EXPECT_TRUE(columns().contains(QStringLiteral("Anteil")));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("Anteil")), share);
}

TEST_F(Auswahl, TheAreaListTakesTheManagersOrder) {
    Start();
    // The last shown column to the front of the list.
    QString moved;
    WhenModal([&](QDialog& d) {
        auto& cols = As<TfrmCols>(d);
        EXPECT_EQ(cols.windowTitle(), QStringLiteral("Gebietsspalten ändern"));
        // Dropping moves whatever is selected, so an old selection would be carried along to the
        // front.
        cols.lstVis->clearSelection();
        QListWidgetItem* last = cols.lstVis->item(cols.lstVis->count() - 1);
        moved = last->text();
        last->setSelected(true);
        cols.lstVis->DropFrom(*cols.lstVis, cols.lstVis->visualItemRect(cols.lstVis->item(0)).center());
        cols.ClickOK();
    });
    Frame->Actions().Get(QStringLiteral("actGSpalten"))->trigger();
    ASSERT_FALSE(moved.isEmpty());
    // The fixed columns always come first in the list, so the first one the planner can move
    // stands directly behind them, at index FixedCount().
    const int first = GTLS().Trl().FixedCount();
    EXPECT_EQ(GTLS().Model().headerData(first, Qt::Horizontal).toString(), moved);
    EXPECT_EQ(UndoName(), QStringLiteral("Gebietsspalten ändern"));
}

// ---- the area windows and the summary ---------------------------------------------------------

TEST_F(Auswahl, TheSummaryFollowsBookingsUndoAndColumnChanges) {
    Start();
    TfrmTotal& total = *Main->AreaWindows().Total;
    ASSERT_FALSE(total.isVisible());
    // Copies the numbers, so that they can be compared later, after the totals themselves have
    // been calculated again.
    const auto values = [&total] {
        std::vector<double> v;
        for (const TTotal& t : total.Totals())
            v.push_back(t.Value);
        return v;
    };
    const auto everyChangeZero = [&total] {
        for (const TTotal& t : total.Totals())
            EXPECT_EQ(t.Value, t.OldValue) << t.Name.toStdString();
    };
    ASSERT_GE(total.Totals().size(), 4u);
    EXPECT_EQ(total.Totals()[0].Name, QStringLiteral("Schaltungen"));
    EXPECT_TRUE(std::any_of(total.Totals().begin(), total.Totals().end(), [](const TTotal& t) { return t.Gebiet; }));
    everyChangeZero();
    // A state and the newspaper reaching most of it.
    Click(GTLS(), GRow(0), gvBelegung);
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    Click(ZTLS(), z, zvBelegung);
    // The summary is refreshed through the event queue. Without delivering the events here, the
    // values read next would still be those from before the bookings.
    QCoreApplication::processEvents();
    const std::vector<double> before = values();
    EXPECT_NE(before[0], 0.0) << "the newspaper's insertions";

    // Another state booked refreshes it once the click is through, hidden as it is; the change is
    // coloured by whether a rising total is good.
    Click(GTLS(), GRow(1), gvBelegung);
    // The click only requests the refresh. The window is still hidden, which must not keep the
    // refresh from running.
    EXPECT_TRUE(total.RefreshPending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(total.RefreshPending());
    int changed = 0;
    for (int r = 0; r < int(total.Totals().size()); ++r) {
        const TTotal& t = total.Totals()[std::size_t(r)];
        const QColor colour = total.liv->item(r, 2)->foreground().color();
        if (t.Value == t.OldValue) {
            EXPECT_EQ(colour, TfrmTotal::RowColor(t)) << t.Name.toStdString();
            continue;
        }
        ++changed;
        // Green if the direction suits the total, red if not. With PosIndex set a rise is green;
        // without it a rise gives true == false and is red, while a fall gives false == false and
        // is green.
        EXPECT_EQ(colour, (t.Value > t.OldValue) == t.PosIndex ? QColor(0, 128, 0) : QColor(255, 0, 0))
            << t.Name.toStdString();
        EXPECT_EQ(total.liv->item(r, 2)->text(), FormatFloat(t.Format, t.Value - t.OldValue));
    }
    // Guards the loop above: if no total had changed, the colours of a change would never have
    // been checked.
    EXPECT_GT(changed, 0);

    // Undone: the totals of before.
    Main->Undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(values(), before);

    // The columns shown anew: the rows built anew, every change 0.
    Click(GTLS(), GRow(1), gvBelegung);
    // Leaves changes other than 0 behind, so that the columns' new order has something to reset.
    QCoreApplication::processEvents();
    WhenModal([](QDialog& d) {
        auto& cols = As<TfrmCols>(d);
        cols.lstVis->clearSelection();
        cols.lstVis->item(cols.lstVis->count() - 1)->setSelected(true);
        cols.lstVis->DropFrom(*cols.lstVis, cols.lstVis->visualItemRect(cols.lstVis->item(0)).center());
        cols.ClickOK();
    });
    Frame->Actions().Get(QStringLiteral("actGSpalten"))->trigger();
    QCoreApplication::processEvents();
    everyChangeZero();

    // Ctrl+C copies the header and the selected rows, tab-separated, CR LF between.
    total.ShowWindow();
    total.liv->clearSelection();
    // Rows 0 and 2 are selected and row 1 between them is not. The copied text must leave it out,
    // and it ends without a line break.
    total.liv->selectionModel()->select(total.liv->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    total.liv->selectionModel()->select(total.liv->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    total.actCopy->trigger();
    const auto line = [&total](int r) {
        return total.liv->item(r, 0)->text() + u'\t' + total.liv->item(r, 1)->text() + u'\t' +
               total.liv->item(r, 2)->text();
    };
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Name\tNeuer Wert\tÄnderung\r\n") + line(0) + QStringLiteral("\r\n") + line(2));
}

TEST_F(Auswahl, TheSummaryShowsLargeTotalsWhole) {
    Start();
    // A plan of millions: the newspapers with a price booked a hundred times each.
    TZView& z = Plan().ZView();
    z.SetBuchAuto(false);
    int booked = 0;
    for (const auto& b : z.Basen)
        if (b->Preis() > 0 && booked++ < 10)
            z.SetBelegung(*b, true, true);
    // The frequency multiplies the cost, which lifts a few bookings into the range where the
    // figures get long.
    for (int i = 0; i < z.BuchungenCount(); ++i)
        z.SetFrequenz(*z.GetBuchung(i), 100);
    QCoreApplication::processEvents();
    TfrmTotal& total = *Main->AreaWindows().Total;
    total.ShowWindow();
    QCoreApplication::processEvents();
    // Each figure fits its column within the margins the list draws its texts in.
    const QFontMetrics fm(total.liv->font());
    // The list draws a cell's text with the style's focus margin and one more pixel on each side.
    // The column has to hold this in addition to the text, or the figure would be cut off.
    const int margins = 2 * (total.liv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, total.liv) + 1);
    qsizetype longest = 0;
    for (int r = 0; r < total.liv->rowCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            const QString text = total.liv->item(r, c)->text();
            // Column 0 holds the names, which may be long themselves. Only the figures of columns
            // 1 and 2 count towards the length checked below.
            longest = c > 0 ? std::max(longest, text.size()) : longest;
            EXPECT_GE(total.liv->columnWidth(c), fm.horizontalAdvance(text) + margins) << text.toStdString();
        }
    // Twelve characters is the length of a figure such as 1.234.567,89. It shows that the bookings
    // above were large enough to put the column widths to the test.
    EXPECT_GE(longest, 12) << "a figure of millions with its cents";
    int columns = 0;
    for (int c = 0; c < 3; ++c)
        columns += total.liv->columnWidth(c);
    EXPECT_GE(total.liv->viewport()->width(), columns) << "the window shows every column";
}

TEST_F(Auswahl, TheAreaWindowsFromTheMenus) {
    Start();
    const TAreaWindows& w = Main->AreaWindows();
    const auto focus = [this](const TFieldRow* row) {
        GTLS().Trl().setFocus();
        GTLS().Trl().setCurrentIndex(GTLS().RowToNode(row));
    };

    // "Information" shows the focused area, and follows the focus while it is shown.
    focus(GRow(0));
    Frame->Actions().Get(QStringLiteral("actGInfo"))->trigger();
    ASSERT_TRUE(w.GInfo->isVisible());
    EXPECT_TRUE(w.GInfo->ediName->text().endsWith(GRow(0)->Basis->Name()));
    focus(GRow(1));
    EXPECT_TRUE(w.GInfo->ediName->text().endsWith(GRow(1)->Basis->Name()));
    w.GInfo->hide();

    // "Suchen...": the level shown; a found area booked through the main window, one step.
    TGBasis* state = GRow(1)->Basis;
    Frame->Actions().Get(QStringLiteral("actGFind"))->trigger();
    ASSERT_TRUE(w.GFind->isVisible());
    EXPECT_EQ(w.GFind->Art(), gaLand);
    w.GFind->edi->setText(state->Name());
    const QList<QListWidgetItem*> lines =
        w.GFind->lst->findItems(state->Name() + QStringLiteral(" (Bundesland"), Qt::MatchStartsWith);
    ASSERT_EQ(lines.size(), 1);
    w.GFind->lst->setCurrentItem(lines.front());
    w.GFind->chkMap->setChecked(false);
    w.GFind->chkMark->setChecked(true);
    int steps = Steps();
    w.GFind->TakeResult();
    EXPECT_EQ(state->Belegung(), gbVoll);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(GTLS().FocusedRow(), GRowOf(state));
    w.GFind->hide();
    Main->Undo();
    ASSERT_EQ(state->Belegung(), gbNicht);

    // "Datenbereich filtern/belegen..." on the postcode column, "Von" equal to "Bis": books the
    // areas delivered under that postcode, one step; cancelled, nothing.
    GFace().Fields.SetVisible(gvPLZBereich, true);
    qint32 code = -1;
    // Holds code by reference and not its value. Changing code therefore changes what the function
    // asks for, which the loop below and the later checks rely on.
    const auto delivered = [&code](const TGBasis& b) {
        const std::vector<qint32> l = b.GetPLZList(true);
        return std::find(l.begin(), l.end(), code) != l.end();
    };
    // A postcode of the state's alone: some lie across the border.
    for (qint32 p : state->GetPLZList(true)) {
        code = p;
        if (!delivered(*GRow(0)->Basis))
            break;
    }
    // The loop can also run to its end without finding a postcode of this state alone. code would
    // then be the last one tried, and this check stops the test.
    ASSERT_FALSE(delivered(*GRow(0)->Basis));
    WhenModal([&](QDialog& d) {
        auto& f = As<TfrmGFilter>(d);
        f.cmbSpalte->setCurrentIndex(f.cmbSpalte->findData(gvPLZBereich));
        f.ediVon->setText(QString::number(code));
        f.ediBis->setText(QString::number(code));
        f.radBelegen->setChecked(true);
        EXPECT_TRUE(f.ClickOK());
    });
    steps = Steps();
    Frame->Actions().Get(QStringLiteral("actFilter"))->trigger();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), QStringLiteral("Filter setzen"));
    // Counts the listed areas delivered under the postcode. The number is used again below as the
    // length the filtered list must have.
    std::size_t within = 0;
    for (const auto& r : GFace().Rows()) {
        const TGBasis* b = static_cast<TGRow*>(r.get())->Basis;
        within += delivered(*b);
        EXPECT_EQ(b->Belegung() == gbVoll, delivered(*b)) << b->Name().toStdString();
    }
    EXPECT_EQ(state->Belegung(), gbVoll);
    WhenModal([](QDialog& d) { d.reject(); });
    Frame->Actions().Get(QStringLiteral("actFilter"))->trigger();
    EXPECT_EQ(Steps(), steps + 1);

    // Filtering keeps the areas within the range in the list; undone, the list is whole again.
    const std::size_t all = GFace().Rows().size();
    WhenModal([](QDialog& d) {
        auto& f = As<TfrmGFilter>(d);
        // No range is entered this time, yet the list is expected to shrink to exactly the areas
        // booked before. The window has to come up with the column and range confirmed last, not
        // with those of the cancelled visit.
        f.radFiltern->setChecked(true);
        f.ClickOK();
    });
    Frame->Actions().Get(QStringLiteral("actFilter"))->trigger();
    EXPECT_EQ(GFace().Rows().size(), within);
    EXPECT_LT(within, all);
    EXPECT_NE(GRowOf(state), nullptr);
    Main->Undo();
    EXPECT_EQ(GFace().Rows().size(), all);
}

} // namespace

// ---- the tab's actions -------------------------------------------------------------------------

class AuswahlActions : public Auswahl {
protected:
    QAction* Act(const char* name) const { return Frame->Actions().Get(QString::fromLatin1(name)); }
    // The list focused on a top-level row's cell, the row selected alone.
    void Focus(TTLSource& tls, int row, qint32 fid) const {
        tls.Trl().setFocus();
        tls.Trl().setCurrentIndex(tls.Model().index(row, tls.GetColumnByID(fid)));
        QCoreApplication::processEvents();
        // Whether an action is enabled is worked out in Update from the focus and the selection.
        // The focus events have to be delivered first, or it would still judge the old state.
        Frame->Actions().Update();
    }
    // Top-level rows by their place in the list, as the planner sees them.
    TGRow* Shown(int row) const { return static_cast<TGRow*>(GTLS().NodeToRow(GTLS().Model().index(row, 0))); }
    void Select(TTLSource& tls, std::initializer_list<int> rows) const {
        QItemSelectionModel& sel = *tls.Trl().selectionModel();
        // Clears only the selection and leaves the current index alone. The focused row and the
        // selected rows can therefore differ, which the tests for booking up to a row and for
        // examples need.
        sel.clearSelection();
        for (int r : rows)
            sel.select(tls.Model().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Frame->Actions().Update();
    }
};

TEST_F(AuswahlActions, TheActionsFollowTheFocusTheSelectionAndTheTab) {
    Start();
    Frame->ScreenMap->setFocus();
    QCoreApplication::processEvents();
    Frame->Actions().Update();
    EXPECT_FALSE(Act("actSetBelegung")->isEnabled()) << "no list focused";
    EXPECT_TRUE(Act("actCopy")->isEnabled()) << "the map copies itself";
    EXPECT_TRUE(Act("actMapFit")->isEnabled());
    EXPECT_TRUE(Act("actMapEdit")->isEnabled());
    // The settings and the target groups have their windows.
    EXPECT_TRUE(Act("actZSetup")->isEnabled());
    EXPECT_TRUE(Act("actMAView")->isEnabled());
    EXPECT_EQ(Act("actMapFit")->shortcut(), QKeySequence(Qt::Key_F6));

    Focus(GTLS(), 0, gvBelegung);
    EXPECT_TRUE(Act("actSetBelegung")->isEnabled());
    EXPECT_TRUE(Act("actExample")->isEnabled()) << "the booking column";
    EXPECT_EQ(Act("actExample")->text(), "Vorbild setzen");
    Select(GTLS(), {0, 1});
    EXPECT_EQ(Act("actExample")->text(), "Vorbild für Markierung setzen");
    EXPECT_TRUE(Act("actGKZExport")->isEnabled());
    // Compared with the setting and not with a fixed value, so the check holds whichever way the
    // plan starts.
    EXPECT_EQ(Act("actPreis")->isEnabled(), Plan().ZView().Setup->BuchAuto);
    EXPECT_EQ(Act("actBuchAuto")->isChecked(), Plan().ZView().Setup->BuchAuto);
    EXPECT_FALSE(Act("actAbstand")->isEnabled()) << "no distance column shown";
    EXPECT_FALSE(Act("actFilterReset")->isEnabled());

    // Another tab in front: nothing of this tab runs, its shortcuts neither.
    Main->SetActiveTab(tiKosten);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Act("actSetBelegung")->isEnabled());
    EXPECT_FALSE(Act("actMapFit")->isEnabled());
    const int steps = Steps();
    Act("actResetAll")->trigger();
    // trigger() on a disabled QAction does nothing, so the step count proves that the action was
    // really disabled and not just drawn grey.
    EXPECT_EQ(Steps(), steps);
}

TEST_F(AuswahlActions, TheNewspaperWindowsNeedAFocusedNewspaper) {
    Start();
    Click(GTLS(), GRow(0), gvBelegung); // the newspapers of a state listed
    ASSERT_GT(ZTLS().Model().rowCount(), 0);
    const char* const windows[] = {"actZInfo", "actKFind", "actXGrenze"};
    // No newspaper focused: "Information", "Kombination suchen" and "Verbreitungsgebiete..." would
    // show nothing, with the area list focused or not.
    ZTLS().Trl().setCurrentIndex({});
    Focus(GTLS(), 0, gvBelegung);
    for (const char* name : windows)
        EXPECT_FALSE(Act(name)->isEnabled()) << name;
    // A newspaper focused, also while the input focus is elsewhere.
    ZTLS().Trl().setCurrentIndex(ZTLS().Model().index(0, 0));
    Focus(GTLS(), 0, gvBelegung);
    for (const char* name : windows)
        EXPECT_TRUE(Act(name)->isEnabled()) << name;
}

TEST_F(AuswahlActions, BookingUpToHereAndTheSelectedRows) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    ASSERT_GE(GTLS().Model().rowCount(), 8);
    // "Bis hier belegen" on the fifth row books the first five, whatever is selected.
    Focus(GTLS(), 4, gvName);
    // Selects row 7 while row 4 keeps the focus. Only rows 0 to 4 may be booked afterwards, which
    // shows that the focus decides here and not the selection.
    Select(GTLS(), {7});
    const int steps = Steps();
    Act("actSetUntil")->trigger();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), "Gebietsbelegung ändern");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Shown(i)->Basis->Belegung() == gbVoll, i < 5) << i;
    // "Belegung aufheben" releases the selected rows only.
    Select(GTLS(), {1, 2});
    Act("actResetBelegung")->trigger();
    // Rows 1 and 2 were selected and are released, so of the first five the rows 0, 3 and 4 remain
    // booked.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Shown(i)->Basis->Belegung() == gbVoll, i == 0 || i > 2) << i;
    Main->Undo();
    Main->Undo();
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(Shown(i)->Basis->Belegung(), gbVoll) << i;
}

TEST_F(AuswahlActions, AnExampleGoesIntoTheSelectedRowsOrIntoEveryRow) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    ASSERT_GE(GTLS().Model().rowCount(), 8);
    Click(GTLS(), Shown(0), gvBelegung);
    ASSERT_EQ(Shown(0)->Basis->Belegung(), gbVoll);
    // One row selected: every row of the list takes the focused one's value.
    Focus(GTLS(), 0, gvBelegung);
    Act("actExample")->trigger();
    EXPECT_EQ(UndoName(), "Vorbild setzen");
    const int rows = GTLS().Model().rowCount();
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(Shown(i)->Basis->Belegung(), gbVoll) << i;
    // Several selected: only they do.
    Click(GTLS(), Shown(0), gvBelegung);
    // The click before this has released row 0, so its value is now not booked. Passed on to the
    // selection, it must release rows 1 and 2, while row 3 outside the selection stays fully
    // booked.
    Focus(GTLS(), 0, gvBelegung);
    Select(GTLS(), {0, 1, 2});
    Act("actExample")->trigger();
    EXPECT_EQ(UndoName(), "Vorbild für Markierung setzen");
    EXPECT_NE(Shown(1)->Basis->Belegung(), gbVoll);
    EXPECT_NE(Shown(2)->Basis->Belegung(), gbVoll);
    EXPECT_EQ(Shown(3)->Basis->Belegung(), gbVoll);
}

TEST_F(AuswahlActions, FilteringTheBookedAreasIsNoStepItsResetIs) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    ASSERT_GE(GTLS().Model().rowCount(), 8);
    Click(GTLS(), Shown(2), gvBelegung);
    TGBasis* const booked = Shown(2)->Basis;
    const int all = GTLS().Model().rowCount();
    const int steps = Steps();
    Act("actFilterBel")->trigger();
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(GFace().Filter);
    ASSERT_EQ(GTLS().Model().rowCount(), 1);
    EXPECT_EQ(Shown(0)->Basis, booked);
    // The filter reaches the map as well: it holds exactly the one booked area. After the reset
    // its number of areas has to equal the number of rows again.
    EXPECT_EQ(Frame->ScreenMap->Map->Basen, std::vector<TGBasis*>{booked}) << "the map draws what the list shows";
    Frame->Actions().Update();
    EXPECT_TRUE(Act("actFilterReset")->isEnabled());
    Act("actFilterReset")->trigger();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), "Filter entfernen");
    EXPECT_EQ(GTLS().Model().rowCount(), all);
    EXPECT_EQ(int(Frame->ScreenMap->Map->Basen.size()), all);
}

TEST_F(AuswahlActions, BookedOnTopAndResettingEverythingFromTheNewspaperList) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    TGRow* const row = Shown(6);
    Click(GTLS(), row, gvBelegung);
    Focus(GTLS(), 0, gvName);
    Act("actBelegteOben")->trigger();
    EXPECT_TRUE(Act("actBelegteOben")->isChecked());
    EXPECT_EQ(DisplayIndex(row), 0);

    TZRow* const z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    Click(ZTLS(), z, zvBelegung);
    ASSERT_GT(Plan().ZView().GetKosten(kaBrutto), 0);
    // The same action depends on the focused list. From the newspapers it cancels their bookings
    // and leaves the areas, from the area list it releases the areas, so the focus is moved before
    // each call.
    Focus(ZTLS(), 0, zvName);
    Act("actResetAll")->trigger();
    EXPECT_EQ(UndoName(), "Alles aufheben");
    EXPECT_EQ(Plan().ZView().GetKosten(kaBrutto), 0) << "every booking of the plan, listed or not";
    EXPECT_EQ(row->Basis->Belegung(), gbVoll) << "the areas stay";
    Focus(GTLS(), 0, gvName);
    Act("actResetAll")->trigger();
    EXPECT_NE(row->Basis->Belegung(), gbVoll);
}

TEST_F(AuswahlActions, OptimisingSearchesOffTheWindowsThreadAsOneStep) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    Click(GTLS(), Shown(0), gvBelegung);
    const int steps = Steps();
    Act("actOptimize")->trigger();
    Frame->Actions().Update();
    // The search may already have ended when this line is reached, and then the action is rightly
    // enabled again. The check therefore fails only if it is enabled while the search is still
    // running.
    EXPECT_FALSE(Act("actOptimize")->isEnabled() && Frame->Searching()) << "nothing else while it searches";
    // Keeps the event loop going while it waits, so that the result from the other thread can be
    // taken over in the window's thread. The step is counted only after that.
    QTRY_VERIFY_WITH_TIMEOUT(!Frame->Searching(), 20000);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), "Optimieren");
    EXPECT_GT(Plan().ZView().GetKosten(kaBrutto), 0);
    Main->Undo();
    EXPECT_EQ(Plan().ZView().GetKosten(kaBrutto), 0);
}

TEST_F(AuswahlActions, APlannerBooksADistrictByACircleOnTheMap) {
    Start();
    Frame->SetGebietsArt(gaGem);
    TScreenMap& map = *Frame->ScreenMap;
    // Zoomed to a district in the middle of the view.
    TGBasis* district = map.Map->AreasOf(gaKreis).front();
    // Brings the district's centre into the middle of the view. The circle below starts at the
    // middle of the viewport and so starts on that district.
    map.ShowCenterCell(district->Gebiet.GrenzenCenter());
    map.SetZoom(55);
    EXPECT_EQ(Frame->trbZoom->value(), 55) << "the zoom bar follows";
    QCoreApplication::processEvents();
    // The picture before the booking serves twice: it has to differ once areas are hatched and has
    // to come back exactly after the undo.
    const QImage before = map.VisibleImage();

    // A circle dragged from the district's centre.
    QWidget* view = map.viewport();
    const QPoint centre(view->width() / 2, view->height() / 2);
    const int steps = Steps();
    QTest::mousePress(view, Qt::LeftButton, {}, centre);
    // The movement is sent with the left button held, as a drag has it. It goes 60 pixels to the
    // right, which makes the radius of the circle 60 pixels on the screen.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(60, 0)),
                     view->mapToGlobal(QPointF(centre + QPoint(60, 0))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(Frame->labMapHead->text().startsWith("Radius ")) << Frame->labMapHead->text().toStdString();
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre + QPoint(60, 0));
    EXPECT_FALSE(Frame->labMapHead->text().startsWith("Radius ")) << "the head names the area again";
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(UndoName(), "Gebietsbelegung ändern");
    int booked = 0;
    for (const auto& r : GFace().Rows())
        if (r->GetValue(gvBelegung, vfRaw).toInt() == 2)
            ++booked;
    EXPECT_GT(booked, 0) << "booked in the list";
    EXPECT_NE(map.VisibleImage(), before) << "and hatched on the map";

    Main->Undo();
    for (const auto& r : GFace().Rows())
        EXPECT_NE(r->GetValue(gvBelegung, vfRaw).toInt(), 2);
    EXPECT_EQ(map.VisibleImage(), before);

    // Fitted to the country again, the map copied as a picture and as a PDF.
    map.setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(&map, Qt::Key_F6);
    EXPECT_LT(Frame->trbZoom->value(), 55) << "F6 fits the map";
    // The map needs the focus again, because copying acts on the part of the tab that has it. With
    // a list focused the clipboard would not hold the picture.
    map.setFocus();
    QCoreApplication::processEvents();
    Frame->Actions().Update();
    Act("actCopy")->trigger();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    // Checks the formats by how their data begins, so an empty entry under the right type is
    // noticed.
    EXPECT_TRUE(clip->data("image/png").startsWith("\x89PNG"));
    EXPECT_TRUE(clip->data("application/pdf").startsWith("%PDF"));
}

TEST_F(AuswahlActions, ShowingOnTheMapFlashesTheFocusedAreaOrTheNewspapersMainArea) {
    Start();
    Frame->SetGebietsArt(gaKreis);
    Focus(GTLS(), 3, gvName);
    Act("actShowOnMap")->trigger();
    EXPECT_TRUE(Frame->ScreenMap->Flashing());
    EXPECT_EQ(Frame->labMapHead->text(), Shown(3)->Basis->Name());
    EXPECT_TRUE(Frame->ScreenMap->IsVisible(*Shown(3)->Basis));
    // The flashing has to end by itself. The wait lets the timers run and gives it at most two
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!Frame->ScreenMap->Flashing(), 2000);

    // On the newspaper list: the district with the newspaper's largest circulation.
    Click(GTLS(), Shown(0), gvBelegung);
    Focus(ZTLS(), 0, zvName);
    auto* z = static_cast<TZRow*>(ZTLS().FocusedRow());
    ASSERT_NE(z, nullptr);
    // Asks the view for the expected area before the action runs, with the plan's own setting from
    // WE(), and compares only the name shown in the map's head.
    const TGBasis* main = Plan().GView().GetMainGebiet(z->Basis->Atoms, Plan().ZView().WE());
    ASSERT_NE(main, nullptr);
    Act("actShowOnMap")->trigger();
    EXPECT_EQ(Frame->labMapHead->text(), main->Name());
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
    // The filter is watched from outside and needs no subclass of the widget. Qt removes it when
    // this object is destroyed, so a counter made within a loop counts for that round alone.
    explicit TPaintCounter(QWidget& w) { w.installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        Paints += e->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on. Returning true would swallow the paint events, and the widget
        // would no longer draw.
        return false;
    }
};

TEST_F(Auswahl, UndoAndRedoRepaintTheNewspaperListWithoutTheMouse) {
    Start();
    Click(GTLS(), GRow(1), gvBelegung);
    TZRow* z = BestNewspaper();
    ASSERT_NE(z, nullptr);
    const qint32 code = z->Basis->Code();
    Click(ZTLS(), z, zvBelegung);
    // Takes the pointer away from the list. A row under the mouse could be redrawn for its
    // highlighting alone and would hide a missing repaint.
    QTest::mouseMove(Main.get(), QPoint(1300, 10));
    // Delivers the repaints still waiting from the clicks, so that they are not counted for the
    // undo.
    QCoreApplication::processEvents();
    TTreeList& list = ZTLS().Trl();
    for (QAction* step : {Main->actUndo, Main->actRedo}) {
        SCOPED_TRACE(step->objectName().toStdString());
        TPaintCounter rows(*list.viewport()), frozen(*list.FrozenView().viewport());
        step->trigger();
        // Repaints are only queued by the step and arrive with the event loop, so the count would
        // still be 0 without this wait.
        QTest::qWait(20);
        EXPECT_GT(rows.Paints, 0);
        EXPECT_GT(frozen.Paints, 0) << "the booking column lies under the frozen view";
        EXPECT_TRUE(list.updatesEnabled() && list.viewport()->updatesEnabled());
        // Undo must leave the newspaper unbooked and redo must book it again, so the two sides are
        // equal in both rounds.
        EXPECT_EQ(Plan().ZView().GetBasis(code)->GetBelegung() >= zbVoll, step == Main->actRedo);
    }
}
