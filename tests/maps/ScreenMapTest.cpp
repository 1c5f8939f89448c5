// tests/maps/ScreenMapTest.cpp
// The screen map offscreen over the sample areas of the test-data builder: four municipalities of
// 48 × 48 cells from cell (31000, 70000) on, 500 Flensburg top left, 501 Husum top right, 502 Sylt
// bottom right, 503 Hamburg bottom left. A stand-in owner records the requests and the map's
// signals, answers the booking states from the areas and books what the map asks it to.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "SmallDemo.h"
#include "files/unBlockStream.h"
#include "gui/unAppError.h"
#include "map/unMapBlocks.h"
#include "widgets/unScreenMap.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The window and the map's owner as the map meets them; its undo steps are recorded as the
// window's request codes.
class TWindow : public TStepHost {
public:
    TWindow()
        : Handler([this](quint8 code, const QVariant& arg, QVariant& result) {
              Codes.push_back(code);
              TGBasis* area = ArgObject<TGBasis>(arg);
              switch (code) {
              case rqAreaBooking:
                  if (area)
                      result = int(area->Belegung());
                  break;
              default: break;
              }
          }) {}

    void UndoStep(const QString& caption) override {
        Codes.push_back(rqUndoStep);
        Texts << QStringLiteral("undo:") + caption;
    }
    void UndoStepQuiet(const QString&) override { Codes.push_back(rqUndoStepQuiet); }
    void UndoDrop() override { Codes.push_back(rqUndoDrop); }
    void Idle() override { Codes.push_back(rqIdle); }

    // Follows the view's signals and takes its steps as the tab that owns it would.
    void Attach(TMapView& view) {
        view.Steps = this;
        QObject::connect(&view, &TMapView::HeadTextChanged, [this](const QString& text) { Head = text; });
        QObject::connect(&view, &TMapView::GeoTextChanged, [this](const QString& text) { Geo = text; });
        QObject::connect(&view, &TMapView::ZoomChanged, [this] { ++Zooms; });
        QObject::connect(&view, &TMapView::AreaToggled, [this](TGBasis* area) {
            Toggled.push_back(area->Code());
            area->GView->MakeBelegung({area}, area->Belegung() != gbVoll);
        });
        QObject::connect(&view, &TMapView::AreasCircled, [this](const TBelParam& p) {
            ++Circles;
            // The tab shows what fails where it happens.
            TryShow([&] {
                if (!Failure.isEmpty())
                    throw EError(Failure);
                Booked.clear();
                for (const TGBasis* b : p.List)
                    Booked.push_back(b->Code());
                Enabled = p.Enable;
                if (!p.List.empty())
                    p.List.front()->GView->MakeBelegung(p.List, p.Enable);
            });
        });
        QObject::connect(&view, &TMapView::AreaFocused, [this](TGBasis* area) { Focused.push_back(area->Code()); });
    }

    int Count(quint8 code) const { return int(std::count(Codes.begin(), Codes.end(), code)); }
    void Clear() {
        Codes.clear();
        Texts.clear();
        Head.clear();
        Geo.clear();
        Zooms = 0;
        Circles = 0;
        Toggled.clear();
        Booked.clear();
        Focused.clear();
    }

    std::vector<quint8> Codes;
    QStringList Texts;
    QString Head;
    QString Geo;
    int Zooms = 0;
    int Circles = 0;
    std::vector<int> Toggled;
    std::vector<int> Booked;
    std::vector<int> Focused;
    bool Enabled = false;
    QString Failure; // the booking fails with it

private:
    THandlerScope Handler;
};

// The planner's elements as the map reaches them: one element, selected by a press when Hit is
// set; the circles the booking drags leave.
class TFakeElements : public TMapElementsLink {
public:
    void DragInit(TPoint, std::optional<TFlaeche>, TGBasis* plz, qint32) override {
        Selected = Hit;
        Plz = plz;
    }
    bool HasSelected() const override { return Selected; }
    TRect DragRect() const override { return Rect; }
    QString DragMove(TPoint cell) override {
        Rect = {cell.X - 5, cell.Y - 5, cell.X + 5, cell.Y + 5};
        return QStringLiteral(">>Text");
    }
    void DragDone() override { ++Done; }
    TPoint DragCursorPos() const override { return {}; }
    QString GetCaption(TPoint) const override { return Caption; }
    void DragCircle(TPoint cell, qint32 radius) override { Circles.push_back({cell, radius}); }
    void DeleteSelected() override { ++Deleted; }

    bool Hit = false;
    bool Selected = false;
    TGBasis* Plz = nullptr;
    TRect Rect{31020, 70020, 31030, 70030};
    QString Caption;
    int Done = 0;
    int Deleted = 0;
    std::vector<std::pair<TPoint, qint32>> Circles;
};

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class ScreenMap : public testing::Test {
protected:
    // The sample with what a test adds, its map, and a view on it at 2 pixels a cell centred on
    // the four municipalities.
    void Make(QSize size = {400, 300}) {
        View.reset();
        W.reset();
        Ref.reset();
        Ref = std::make_unique<TRefDataScope>(B);
        W = std::make_unique<TMapPlan>();
        W->Show({500, 501, 502, 503}, gaGem);
        W->Map->Elements = &Elements;
        View = std::make_unique<TScreenMap>(*W->Map, 0.02, 2);
        Window.Attach(*View);
        View->resize(size);
        View->show();
        View->Center = {31048, 70048};
        View->SetFactor(2);
        Window.Clear();
    }
    TScreenMap& V() { return *View; }
    QWidget* Port() { return View->viewport(); }
    // The client pixel of a cell.
    QPoint At(TPoint cell) {
        const TPoint p = V().CellToPixel(cell);
        const TPoint s = V().ScrollPos();
        return {p.X - s.X, p.Y - s.Y};
    }
    void Press(TPoint cell) { Mouse(Port(), QEvent::MouseButtonPress, At(cell), Qt::LeftButton, Qt::LeftButton); }
    void DragTo(QPoint p) { Mouse(Port(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint p) { Mouse(Port(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // A circle dragged from the cell by the pixels given.
    void Circle(TPoint cell, QPoint by) {
        Press(cell);
        DragTo(At(cell) + by);
        Release(At(cell) + by);
    }
    void Hover(TPoint cell) { Mouse(Port(), QEvent::MouseMove, At(cell), Qt::NoButton, Qt::NoButton); }
    TGBasis& Area(int code) { return W->Area(code); }

    TRefDataBuilder B = TRefDataBuilder::Sample();
    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TMapPlan> W;
    TFakeElements Elements;
    std::unique_ptr<TScreenMap> View;
    TWindow Window;
};

// ---- scrolling and zooming

TEST_F(ScreenMap, KeysScrollByLinesPagesAndToTheEnds) {
    Make();
    const QSize c = V().GetClientSize();
    const int rangeX = V().horizontalScrollBar()->maximum();
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QPoint by;
    };
    for (const Case& k :
         {Case{Qt::Key_Down, {}, {0, 8}}, Case{Qt::Key_Up, {}, {0, -8}}, Case{Qt::Key_Right, {}, {8, 0}},
          Case{Qt::Key_Left, {}, {-8, 0}}, Case{Qt::Key_PageDown, {}, {0, c.height()}},
          Case{Qt::Key_PageUp, Qt::ControlModifier, {0, -c.height()}},
          Case{Qt::Key_Right, Qt::ControlModifier, {c.width(), 0}},
          // Up and Down with Ctrl by the view's height, as the pages do.
          Case{Qt::Key_Down, Qt::ControlModifier, {0, c.height()}},
          Case{Qt::Key_Up, Qt::ControlModifier, {0, -c.height()}}}) {
        SCOPED_TRACE(testing::Message() << k.key << " " << int(k.mods));
        Make();
        const TPoint before = V().ScrollPos();
        QTest::keyClick(&V(), Qt::Key(k.key), k.mods);
        EXPECT_EQ(V().ScrollPos().X - before.X, k.by.x());
        EXPECT_EQ(V().ScrollPos().Y - before.Y, k.by.y());
    }
    QTest::keyClick(&V(), Qt::Key_Home);
    EXPECT_EQ(V().ScrollPos().X, 0);
    QTest::keyClick(&V(), Qt::Key_End);
    EXPECT_EQ(V().ScrollPos().X, rangeX);
    // Scrolling moves the centre with the view.
    EXPECT_GT(V().Center.X, 42000);
}

TEST_F(ScreenMap, PlusMinusAndTheWheelZoomByPositions) {
    Make();
    V().SetZoom(50);
    struct Case {
        std::function<void()> input;
        int zoom;
    };
    const auto wheel = [this](int delta) {
        QWheelEvent e(QPointF(50, 50), QPointF(V().mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Port(), &e);
    };
    for (const Case& c : {Case{[&] { QTest::keyClicks(&V(), QStringLiteral("+")); }, 52},
                          Case{[&] { QTest::keyClicks(&V(), QStringLiteral("-")); }, 50}, Case{[&] { wheel(120); }, 51},
                          Case{[&] { wheel(-120); }, 50},
                          // A touchpad's small steps add up to a notch.
                          Case{[&] {
                                   wheel(40);
                                   wheel(40);
                               },
                               50},
                          Case{[&] { wheel(40); }, 51}, Case{[&] { wheel(360); }, 54}}) {
        c.input();
        EXPECT_EQ(V().GetZoom(), c.zoom);
    }
    // Every change of zoom tells the owner, which moves the zoom bar.
    EXPECT_GE(Window.Zooms, 6);
}

TEST_F(ScreenMap, ZoomingOutStopsWhereTheExtentFillsAWideView) {
    Make({1800, 300});
    V().SetZoom(0);
    // About 0.1 pixels a cell, more than the view's smallest 0.02.
    const int width = V().GetClientSize().width();
    EXPECT_NEAR(V().GetFactor(), double(width) / MapExtentSize, 1e-9);
    EXPECT_EQ(V().SurfaceSize(), width);
    EXPECT_GT(V().GetZoom(), 0);
    EXPECT_EQ(V().horizontalScrollBar()->maximum(), 0);
    // A view of under 360 pixels lets the map out to the smallest magnification.
    V().resize(300, 200);
    V().SetZoom(0);
    EXPECT_NEAR(V().GetFactor(), 0.02, 1e-9);
    EXPECT_EQ(V().GetZoom(), 0);
}

TEST_F(ScreenMap, ScrollingRepaintsOnlyWhatCameIntoView) {
    Make();
    V().viewport()->grab();
    QTest::keyClick(&V(), Qt::Key_Right);
    // The eight columns that came in at the right are drawn; what moved left is the picture's.
    const QImage before = V().viewport()->grab().toImage();
    V().Invalidate();
    const QImage after = V().viewport()->grab().toImage();
    EXPECT_EQ(before, after);
}

// ---- booking on the map

TEST_F(ScreenMap, ACircleOfTwoPixelsBooksNothingAndTakesNoStep) {
    Make();
    Circle({31024, 70024}, {2, 0});
    EXPECT_EQ(Window.Count(rqUndoStep), 0);
    EXPECT_EQ(Window.Circles, 0);
    EXPECT_EQ(V().DragMode, dmCircle); // the press stays the position's point
}

TEST_F(ScreenMap, ACircleBooksTheAreasWhoseCentresItHoldsThePressedOneFirst) {
    Make();
    W->Map->Setup.Styles.Include(msCircle);
    // From inside Husum 60 pixels (30 cells) to the left: Flensburg's and Husum's centres lie
    // within 30 cells of (31050, 70024), Sylt's and Hamburg's not.
    Circle({31050, 70024}, {-60, 0});
    EXPECT_EQ(Window.Texts, QStringList{QStringLiteral("undo:Gebietsbelegung ändern")});
    EXPECT_EQ(Window.Booked, (std::vector<int>{501, 500}));
    EXPECT_TRUE(Window.Enabled);
    EXPECT_EQ(Window.Count(rqIdle), 1);
    EXPECT_EQ(Area(500).Belegung(), gbVoll);
    ASSERT_EQ(Elements.Circles.size(), 1u);
    EXPECT_EQ(Elements.Circles[0].first, (TPoint{31050, 70024}));
    EXPECT_EQ(Elements.Circles[0].second, 30);
    EXPECT_EQ(V().DragMode, dmNone);
}

TEST_F(ScreenMap, ACircleFromAFullyBookedAreaReleasesAndLeavesNoCircle) {
    Make();
    W->Map->Setup.Styles.Include(msCircle);
    Area(501).GView->MakeBelegung({&Area(501), &Area(502)}, true);
    // 50 cells around Sylt's centre: Husum's and Hamburg's centres, 48 away, lie within.
    Circle({31072, 70072}, {0, -100});
    EXPECT_EQ(Window.Booked, (std::vector<int>{502, 501, 503}));
    EXPECT_FALSE(Window.Enabled);
    EXPECT_EQ(Area(501).Belegung(), gbNicht);
    EXPECT_TRUE(Elements.Circles.empty());
}

TEST_F(ScreenMap, AnAreaPressedOutsideItsOwnCircleIsNotBooked) {
    // A long strip below the four: its centre (31048, 70108) lies 46 cells from its left end,
    // Hamburg's (31024, 70072) 42.
    B.Gebiet(505, gaGem, 1054170, QStringLiteral("Streifen"), 47, 1000,
             {{{31000, 70096}, {31096, 70096}, {31096, 70120}, {31000, 70120}, {31000, 70096}}});
    Make();
    W->Show({500, 501, 502, 503, 505}, gaGem);
    Circle({31002, 70108}, {0, -88});
    EXPECT_EQ(Window.Booked, (std::vector<int>{503}));
    EXPECT_EQ(Area(505).Belegung(), gbNicht);
}

TEST_F(ScreenMap, ADoubleClickTogglesOneAreaAsOneStepButNotWhilePanning) {
    for (const bool panning : {false, true}) {
        SCOPED_TRACE(panning);
        Make();
        V().DragPos = panning;
        const QPoint p = At({31072, 70024});
        Mouse(Port(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Release(p);
        Mouse(Port(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Release(p);
        EXPECT_EQ(Window.Count(rqUndoStep), panning ? 0 : 1);
        EXPECT_EQ(Window.Toggled, panning ? std::vector<int>{} : std::vector<int>{501});
        EXPECT_EQ(Area(501).Belegung(), panning ? gbNicht : gbVoll);
        // The press focuses the area in the list in either mode.
        EXPECT_EQ(Window.Focused.front(), 501);
    }
}

TEST_F(ScreenMap, PanningMovesTheMapWithTheMouse) {
    Make();
    V().DragPos = true;
    const TPoint before = V().ScrollPos();
    Press({31048, 70048});
    DragTo(At({31048, 70048}) + QPoint(40, 0));
    EXPECT_EQ(V().ScrollPos().X, before.X - 40);
    Release(QPoint(0, 0));
    EXPECT_EQ(V().DragMode, dmNone);
    EXPECT_EQ(Window.Count(rqUndoStep), 0);
}

TEST_F(ScreenMap, AnElementUnderThePressIsDraggedInsteadOfACircle) {
    Make();
    Elements.Hit = true;
    Press({31024, 70024});
    EXPECT_EQ(V().DragMode, dmElement);
    DragTo(At({31030, 70030}));
    EXPECT_EQ(Window.Head, QStringLiteral(">>Text"));
    Release(At({31030, 70030}));
    EXPECT_EQ(Elements.Done, 1);
    EXPECT_EQ(Window.Circles, 0);
}

TEST_F(ScreenMap, DeleteTakesAStepAlsoWithNoElementSelected) {
    Make();
    QTest::keyClick(&V(), Qt::Key_Delete);
    EXPECT_EQ(Window.Texts, QStringList{QStringLiteral("undo:Kartenelement löschen")});
    EXPECT_EQ(Window.Count(rqIdle), 1);
    EXPECT_EQ(Elements.Deleted, 1);
}

TEST_F(ScreenMap, AFailingBookingEndsTheStepAndTheDrag) {
    Make();
    Window.Failure = QStringLiteral("Gebucht wird nicht");
    std::vector<QString> shown;
    SetMessageBox([&shown](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        shown.push_back(text);
        return QMessageBox::Ok;
    });
    Circle({31050, 70024}, {-60, 0});
    SetMessageBox({});
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Gebucht wird nicht.")});
    EXPECT_EQ(Window.Count(rqIdle), 1);
    EXPECT_EQ(V().DragMode, dmNone);
}

// ---- what lies under the mouse

TEST_F(ScreenMap, AreasUnderACellFindEnclavesFirst) {
    const TPolyLine hallig = TRefDataBuilder::GridSquare(31064, 70016, 2, 8);
    B.Gebiet(504, gaGem, 1054999, QStringLiteral("Hallig"), 47, 100, {hallig});
    B.Enklave(501, 504, hallig);
    Make();
    struct Case {
        TPoint cell;
        int area;
    };
    for (const Case& c : {Case{{31070, 70020}, 504}, Case{{31050, 70040}, 501}, Case{{31010, 70010}, 500},
                          Case{{30000, 70000}, 0}, Case{{31047, 70010}, 500}, Case{{31048, 70010}, 501}}) {
        SCOPED_TRACE(testing::Message() << c.cell.X << "," << c.cell.Y);
        const TGBasis* b = V().GetBasisAt(gaGem, c.cell);
        EXPECT_EQ(b ? b->Code() : 0, c.area);
    }
}

TEST_F(ScreenMap, TheHeadNamesWhatLiesUnderTheMouse) {
    // Hamburg's square is also the postcode area 01234; a lake at the top of Flensburg.
    B.Gebiet(20009, gaPLZ, 101234, QStringLiteral("01234 Hamburg"), 0, 1,
             {TRefDataBuilder::GridSquare(31000, 70048, 4, 12)});
    B.Flaeche(7001, faSee, QStringLiteral("Testsee"),
              {{31010, 70010}, {31030, 70010}, {31030, 70016}, {31010, 70016}, {31010, 70010}});
    Make();
    V().viewport()->grab(); // the drawing decides which water it shows
    struct Case {
        TPoint cell;
        QString head;
    };
    for (const Case& c :
         {Case{{31024, 70072}, QStringLiteral("Hamburg (PLZ: 01234)")}, Case{{31072, 70024}, QStringLiteral("Husum")},
          Case{{31020, 70011}, QStringLiteral("Gewässer: Testsee")},
          Case{{31020, 70030}, QStringLiteral("Flensburg (PLZ: 24937)")}}) {
        SCOPED_TRACE(c.head.toStdString());
        Hover(c.cell);
        EXPECT_EQ(Window.Head, c.head);
    }
    EXPECT_EQ(Window.Geo, GeoText({31020, 70030}));
    // An element's caption comes first.
    Elements.Caption = QStringLiteral(">Kreis");
    Hover({31020, 70011});
    EXPECT_EQ(Window.Head, QStringLiteral(">Kreis"));
    Elements.Caption.clear();
    // Zoomed out so far that lakes are not drawn, the lake is not named either.
    V().SetFactor(0.1);
    V().viewport()->grab();
    Hover({31020, 70011});
    EXPECT_EQ(Window.Head, QStringLiteral("Flensburg (PLZ: 24937)"));
}

// ---- the view's place

TEST_F(ScreenMap, ThePositionIsSavedAndADamagedMagnificationIgnored) {
    Make();
    V().Center = {31060, 70030};
    V().SetZoom(80);
    const double saved = V().CPI;
    // The view's own section, and the same with another magnification.
    const auto section = [](double cpi) {
        auto w = TBlockStream::MemCreate();
        w->WriteBegin(bkScreenMap::Section);
        w->WriteLon(bkScreenMap::CenterX, 31060);
        w->WriteLon(bkScreenMap::CenterY, 70030);
        w->WriteDou(bkScreenMap::CPI, cpi);
        w->WriteEnd(bkScreenMap::Section);
        return MemBytes(*w);
    };
    ASSERT_EQ(Stored(V()), section(saved));
    struct Case {
        double cpi;
        bool insert;
        bool taken;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{saved, false, true}, Case{0, false, false}, Case{-3, false, false},
                          Case{nan, false, false}, Case{inf, false, false}, Case{saved, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.cpi << (c.insert ? " inserted" : ""));
        TScreenMap other(*W->Map, 0.02, 2);
        other.resize(400, 300);
        other.Center = {30000, 80000};
        other.SetFactor(0.5);
        const double before = other.CPI;
        auto r = MemReader(section(c.cpi));
        ASSERT_TRUE(r->ReadBlock(0));
        other.BlockLoad(*r, c.insert);
        EXPECT_DOUBLE_EQ(other.CPI, c.taken ? saved : before);
        EXPECT_EQ(other.Center, c.insert ? (TPoint{30000, 80000}) : (TPoint{31060, 70030}));
    }
}

TEST_F(ScreenMap, FittingZoomsToTheBookedMunicipalitiesOrTheCountry) {
    Make();
    Area(502).GView->MakeBelegung({&Area(502)}, true);
    V().FitBelegung();
    // Sylt's 48 cells at the largest magnification: 96 pixels, less than the view.
    EXPECT_EQ(V().Center, (TPoint{31072, 70072}));
    EXPECT_DOUBLE_EQ(V().GetFactor(), 2);
    Area(502).GView->MakeBelegung({&Area(502)}, false);
    V().SetNew();
    EXPECT_EQ(V().Center, (TPoint{31048, 70048}));
}

TEST_F(ScreenMap, AnAreaShownFlashesForAMomentAndANewPlanEndsIt) {
    Make();
    V().ShowGebiet(&Area(502));
    EXPECT_EQ(W->Map->ToShow, &Area(502));
    EXPECT_TRUE(V().Flashing());
    // A new flash takes the place of the old one.
    V().ShowGebiet(&Area(500));
    EXPECT_EQ(W->Map->ToShow, &Area(500));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !V().Flashing(); }, 5000));
    EXPECT_EQ(W->Map->ToShow, nullptr);
    V().ShowGebiet(&Area(501));
    V().EndFlash();
    EXPECT_EQ(W->Map->ToShow, nullptr);
    // An area out of view is brought into the middle first.
    V().Center = {40000, 80000};
    V().SetFactor(2);
    V().ShowGebiet(&Area(503));
    EXPECT_EQ(V().Center, (TPoint{31024, 70072}));
}

TEST_F(ScreenMap, TheVisiblePartGoesToTheClipboardAsPngAndPdf) {
    Make();
    V().ToClipboard();
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    const QImage png = QImage::fromData(m->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(png.size(), V().GetClientSize());
    EXPECT_TRUE(m->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    // Husum is drawn where the view shows it.
    EXPECT_EQ(png.pixel(At({31072, 70024})), V().viewport()->grab().toImage().pixel(At({31072, 70024})));
}

} // namespace
