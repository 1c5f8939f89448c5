// maps/view/unMapBox.cpp
#include "view/unMapBox.h"

#include "gui/unDraw.h"
#include "map/unMap.h"
#include "map/unMapHit.h"
#include "refdata/unGData.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// To the nearest whole number, halves to the even neighbour, as every position of the map.
qint32 Nearest(double x) {
    return qint32(std::clamp(std::nearbyint(x), double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

TRect Grown(const TRect& r, qint32 d) { return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

constexpr int WheelStep = 120;     // a wheel's notch, in eighths of a degree
constexpr int FlashMs = 400;       // how long ShowGebiet shows an area in lime
constexpr int LinePixels = 8;      // an arrow key's scroll
constexpr int PanPixels = 5;       // the panning drag's dead zone
constexpr double HitPixels = 6;    // how near the mouse an element, outline or feature is hit
constexpr int CirclePixelsMin = 3; // a shorter circle drag books nothing
// What is drawn beyond a rectangle of cells: the pens on its edges (an element's selection frame
// is two pixels wide and reaches a pixel past its right and bottom) and the rounding of cells to
// pixels, which a margin of cells cannot cover where a cell is smaller than a pixel.
constexpr int PenPixels = 3;

} // namespace

double ScaleCells(double n) { return n * MapUnitsPerKm * ScaleInchKm; }

TMapBox::TMapBox(TMap& map, double fMin, double fMax) : Map(&map), FMin(fMin), FMax(fMax) {
    FMapFollowed.push_back(map.CellsChanged.Subscribe([this](const TRect& cells) { InvalidateRect(cells); }));
    for (TEvent<>* e : {&map.Changed, &map.SetupMade})
        FMapFollowed.push_back(e->Subscribe([this] { Invalidate(); }));
}

TMapBox::~TMapBox() {
    // The map outlives its views: it must not keep showing an area for one that is gone.
    if (Flashing())
        Map->ToShow = nullptr;
}

double TMapBox::GetPPI() const { return ScreenPPI(); }

qint32 TMapBox::GetScale() const {
    const double q = std::nearbyint(CPI / ScaleCells(1));
    if (!(q < std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max() / 1000 * 1000;
    return qint32(q) / 1000 * 1000;
}

void TMapBox::SetScale(qint32 value) {
    const qint32 n = value / 1000 * 1000;
    // No whole thousand has no magnification: the view stays as it is.
    if (n <= 0)
        return;
    SetFactor(GetPPI() / ScaleCells(n));
}

void TMapBox::SetZoom(qint32 value) {
    if (value == GetZoom() || !(FMin > 0) || !(FMax > FMin))
        return;
    value = std::clamp(value, 0, 100);
    const double r = std::pow(FMax / FMin, 0.01);
    SetFactor(FMin * std::pow(r, value));
}

qint32 TMapBox::GetZoom() const {
    if (!(FMin > 0) || !(FMax > FMin) || !(CPI > 0))
        return 0;
    const double z = std::nearbyint(std::log(GetPPI() / CPI / FMin) / std::log(std::pow(FMax / FMin, 0.01)));
    return qint32(std::clamp(z, -1e9, 1e9));
}

void TMapBox::GetCenterGeo(double& lat, double& lon) const {
    const TPoint cell = DragMode != dmNone ? PixelToCell(DragStart) : Center;
    const TPoint g = CellToGeo(cell);
    lat = g.Y / 100000.0;
    lon = g.X / 100000.0;
}

// ---- repainting ------------------------------------------------------------------------------

TRect TMapBox::CellRectToPixel(const TRect& cells) const {
    const TPoint a = CellToPixel({cells.Left, cells.Top});
    const TPoint b = CellToPixel({cells.Right, cells.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

TRect TMapBox::PixelRectToCell(const TRect& pixels) const {
    const TPoint a = PixelToCell({pixels.Left, pixels.Top});
    const TPoint b = PixelToCell({pixels.Right, pixels.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

void TMapBox::InvalidateRect(const TRect& cells) {
    const TRect px = CellRectToPixel(cells);
    const TPoint s = GetScrollPos();
    InvalidateView(QRect(QPoint(px.Left - s.X, px.Top - s.Y), QPoint(px.Right - s.X, px.Bottom - s.Y))
                       .normalized()
                       .adjusted(-PenPixels, -PenPixels, PenPixels, PenPixels));
}

void TMapBox::InvalidateBasis(TGBasis* area) {
    if (!area)
        return;
    // The map draws the areas of its level: a change below it shows in the area it lies in.
    if (area->Art() != gaOrt)
        area = area->GetParentByArt(Map->BasenArt);
    InvalidateRect(Grown(area->Gebiet.GrenzenClip(), 2));
}

void TMapBox::ShowCenterCell(TPoint cell) {
    const TPoint p = CellToPixel(cell);
    const QSize client = GetClientSize();
    SetScrollPos({p.X - client.width() / 2, p.Y - client.height() / 2});
    // The cell asked for, not the one the scroll position rounds to: a view that cannot scroll
    // there (hidden, or at the extent's edge) keeps it for later.
    Center = cell;
    Invalidate();
}

void TMapBox::ShowGebiet(TGBasis* area) {
    if (!area)
        return;
    EndFlash();
    if (!IsVisible(*area))
        ShowCenterCell(area->Gebiet.GrenzenCenter());
    // The lime area itself, and the area of the map's level it lies in.
    TRect cells = Grown(area->Gebiet.GrenzenClip(), 2);
    if (area->Art() != gaOrt)
        cells = RectUnion(cells, Grown(area->GetParentByArt(Map->BasenArt)->Gebiet.GrenzenClip(), 2));
    Map->ToShow = area;
    FFlashCode = area->Code();
    FFlashRect = cells;
    InvalidateRect(cells);
    // A timer, never a loop that waits: nothing else may run in the middle of the caller's work.
    if (!FFlash) {
        FFlash = std::make_unique<QTimer>();
        FFlash->setSingleShot(true);
        QObject::connect(FFlash.get(), &QTimer::timeout, [this] { EndFlash(); });
    }
    FFlash->start(FlashMs);
}

void TMapBox::EndFlash() {
    if (!Flashing())
        return;
    if (FFlash)
        FFlash->stop();
    Map->ToShow = nullptr;
    FFlashCode = -1;
    InvalidateRect(FFlashRect);
}

// ---- what lies under a cell ----------------------------------------------------------------

TGBasis* TMapBox::GetBasisAt(TGebietsArt art, TPoint cell) const { return AreaAt(Map->GView, Map->AreasOf(art), cell); }

QString TMapBox::HeadTextAt(TPoint cell) const {
    const qint32 t = Nearest(HitPixels / GetFactor());
    if (Map->Elements)
        if (QString s = Map->Elements->GetCaption(cell); !s.isEmpty())
            return s;
    if (const TXGrenze* xg = Map->XGrenzen.GetByPoint(cell, t))
        return xg->HoverText();
    // Only the kinds the last drawing showed: a lake not drawn is not named either.
    if (const auto fl = FindFlaeche(Map->FlaechenArten, cell, t)) {
        QString kind;
        switch (fl->Art()) {
        case faFlussG:
        case faFlussK:
        case faSee: kind = QStringLiteral("Gewässer: "); break;
        case faBAB: kind = QStringLiteral("Autobahn: "); break;
        case faBS: kind = QStringLiteral("Straße: "); break;
        case faNull: break;
        }
        if (!kind.isEmpty())
            return kind + GStr(fl->Name());
    }
    QString text;
    if (const TGBasis* b = GetBasisAt(Map->BasenArt, cell))
        text = b->Name();
    else if (const TGBasis* n = GetBasisAt(gaNation, cell))
        text = n->Name();
    if (const TGBasis* plz = GetBasisAt(gaPLZ, cell))
        text += QStringLiteral(" (PLZ: %1)").arg(plz->Gebiet.GKZ() - 100000, 5, 10, QChar(u'0'));
    return text;
}

TRect TMapBox::GetBelegungRect() const {
    bool any = false;
    TRect r;
    // A tab shows an area booked only where the plan has booked it (the locations tab only the
    // focused location's part of that): the many areas the plan leaves free are not asked about.
    for (const TGebietsArt art : {gaGem, gaPLZ})
        for (const TGBasis* b : Map->AreasOf(art))
            if (b->Belegung() != gbNicht && GetAreaBelegung(*Map, *b) != gbNicht) {
                r = any ? RectUnion(r, b->Gebiet.GrenzenClip()) : b->Gebiet.GrenzenClip();
                any = true;
            }
    if (any)
        return r;
    if (const TGBasis* country = Map->GView.GetBasis(1))
        return country->Gebiet.GrenzenClip();
    return MapExtent;
}

// ---- input ----------------------------------------------------------------------------------

void TMapBox::ScrollBy(int dx, int dy) {
    const TPoint s = GetScrollPos();
    SetScrollPos({s.X + dx, s.Y + dy});
}

bool TMapBox::KeyDown(int key, bool ctrl) {
    const QSize client = GetClientSize();
    switch (key) {
    case Qt::Key_PageUp: ScrollBy(0, -client.height()); break;
    case Qt::Key_PageDown: ScrollBy(0, client.height()); break;
    case Qt::Key_Home: ScrollBy(-GetScrollRange().width(), 0); break;
    case Qt::Key_End: ScrollBy(GetScrollRange().width(), 0); break;
    case Qt::Key_Left: ScrollBy(ctrl ? -client.width() : -LinePixels, 0); break;
    case Qt::Key_Right: ScrollBy(ctrl ? client.width() : LinePixels, 0); break;
    // By a page of the view's own height, as Page Up and Page Down.
    case Qt::Key_Up: ScrollBy(0, ctrl ? -client.height() : -LinePixels); break;
    case Qt::Key_Down: ScrollBy(0, ctrl ? client.height() : LinePixels); break;
    case Qt::Key_Delete: {
        THostStep step(Steps, MapElementDeleteCaption());
        if (Map->Elements)
            Map->Elements->DeleteSelected();
        break;
    }
    default: return false;
    }
    return true;
}

bool TMapBox::KeyPress(const QString& text) {
    if (text == QStringLiteral("+"))
        SetZoom(GetZoom() + 2);
    else if (text == QStringLiteral("-"))
        SetZoom(GetZoom() - 2);
    else
        return false;
    return true;
}

void TMapBox::MouseWheel(int delta) {
    // A turn the other way starts counting anew.
    if ((FWheel > 0 && delta < 0) || (FWheel < 0 && delta > 0))
        FWheel = 0;
    FWheel += delta;
    const int steps = FWheel / WheelStep;
    if (steps == 0)
        return;
    FWheel -= steps * WheelStep;
    SetZoom(GetZoom() + steps);
}

void TMapBox::DragReset() {
    DragMode = dmNone;
    SetDragCursor(false);
}

void TMapBox::MouseDown(bool left, TPoint pixel) {
    FocusView();
    const TPoint c = PixelToCell(pixel);
    BasisAtMouse = GetBasisAt(Map->BasenArt, c);
    if (BasisAtMouse)
        TellAreaFocused(BasisAtMouse);
    if (!left)
        return;
    InvalidateFeedback();
    DragReset();
    DragStart = DragEnd = pixel;
    if (DragPos) {
        DragMode = dmPosition;
        const TPoint s = GetScrollPos();
        FPanClient = {pixel.X - s.X, pixel.Y - s.Y};
        SetDragCursor(true);
    } else {
        DragMode = dmElement;
        TMapElementsLink* elements = Map->Elements;
        if (elements) {
            const qint32 t = Nearest(HitPixels / GetFactor());
            TGBasis* plz = Map->Setup.Has(msPLZ) ? GetBasisAt(gaPLZ, c) : nullptr;
            elements->DragInit(c, FindFlaeche(Map->FlaechenArten, c, t), plz, t);
        }
        if (elements && elements->HasSelected()) {
            const TRect r = CellRectToPixel(elements->DragRect());
            MovePointer(RectCenter(r));
        } else {
            DragMode = BasisAtMouse && BasisAtMouse->IsBelegbar() ? dmCircle : dmNone;
        }
    }
    InvalidateFeedback();
}

void TMapBox::MouseMove(bool left, TPoint pixel) {
    if (!left) {
        const TPoint c = PixelToCell(pixel);
        TellHeadText(HeadTextAt(c));
        TellGeoText(c == TPoint{-1, -1} ? QString() : GeoText(c));
        return;
    }
    switch (DragMode) {
    case dmCircle: {
        InvalidateFeedback();
        DragEnd = pixel;
        InvalidateFeedback();
        // The radius of the circle drawn.
        const qint32 km = Nearest(PointDistance(DragStart, DragEnd) / GetFactor() / MapUnitsPerKm);
        TellHeadText(QStringLiteral("Radius %1 km").arg(km));
        break;
    }
    case dmElement:
        if (Map->Elements) {
            InvalidateFeedback();
            TellHeadText(Map->Elements->DragMove(PixelToCell(pixel)));
            InvalidateFeedback();
        }
        break;
    case dmPosition: {
        InvalidateFeedback();
        DragEnd = pixel;
        // The map follows the mouse: the point grabbed stays under it. The surface moves under
        // the mouse as the view scrolls, so the step is measured on the client area.
        const TPoint s = GetScrollPos();
        const TPoint client{pixel.X - s.X, pixel.Y - s.Y};
        if (PointDistance(client, FPanClient) > PanPixels) {
            const double f = GetFactor();
            ShowCenterCell(
                {Center.X - Nearest((client.X - FPanClient.X) / f), Center.Y - Nearest((client.Y - FPanClient.Y) / f)});
            FPanClient = client;
            const TPoint now = GetScrollPos();
            DragStart = DragEnd = {client.X + now.X, client.Y + now.Y};
        }
        InvalidateFeedback();
        break;
    }
    case dmNone: break;
    }
}

void TMapBox::MouseUp(TPoint pixel) {
    InvalidateFeedback();
    switch (DragMode) {
    case dmCircle:
        // The head names what lies under the mouse again, not the radius of a circle gone.
        TellHeadText(HeadTextAt(PixelToCell(pixel)));
        // A short drag books nothing; the press stays the drag's start for GetCenterGeo.
        if (Nearest(PointDistance(DragStart, DragEnd)) < CirclePixelsMin)
            return;
        CircleUp();
        break;
    case dmElement:
        if (Map->Elements)
            Map->Elements->DragDone();
        DragReset();
        break;
    case dmPosition:
    case dmNone: DragReset(); break;
    }
}

void TMapBox::CircleUp() {
    // The drag ends however the booking ends.
    struct TReset {
        TMapBox& Box;
        ~TReset() { Box.DragReset(); }
    } reset{*this};
    const qint32 d = Nearest(PointDistance(DragStart, DragEnd));
    const qint32 r = Nearest(d / GetFactor());
    const TPoint p = PixelToCell(DragStart);
    TGBasis* pressed = BasisAtMouse;
    const bool book = !pressed || GetAreaBelegung(*Map, *pressed) != gbVoll;
    const bool circle = book && Map->Setup.Has(msCircle) && Map->Elements;
    // Every area of the map's list whose centre lies inside the circle; the pressed one first.
    TBelParam param;
    param.Enable = book;
    for (TGBasis* b : Map->Basen)
        if (b->IsBelegbar() && PointDistance(b->Gebiet.GrenzenCenter(), p) < r) {
            if (b == pressed)
                param.List.insert(param.List.begin(), b);
            else
                param.List.push_back(b);
        }
    // A circle around no area changes nothing: no undo step either.
    if (param.List.empty() && !circle)
        return;
    THostStep step(Steps, MapBookingCaption());
    if (circle) {
        Map->Elements->DragCircle(p, r);
        InvalidateRect({p.X - r, p.Y - r, p.X + r, p.Y + r});
    }
    for (TGBasis* b : param.List)
        InvalidateBasis(b);
    if (!param.List.empty())
        TellAreasCircled(param);
}

void TMapBox::DblClick() {
    DragReset();
    if (DragPos || !BasisAtMouse || !BasisAtMouse->IsBelegbar())
        return;
    THostStep step(Steps, MapBookingCaption());
    InvalidateBasis(BasisAtMouse);
    TellAreaToggled(BasisAtMouse);
}

// ---- drag feedback ---------------------------------------------------------------------------

QRect TMapBox::DragFeedbackRect() const {
    // Two pixels beyond each shape for its pen.
    switch (DragMode) {
    case dmCircle: {
        const qint32 r = Nearest(PointDistance(DragStart, DragEnd)) + 2;
        return {DragStart.X - r, DragStart.Y - r, 2 * r + 1, 2 * r + 1};
    }
    case dmElement: {
        if (!Map->Elements || !Map->Elements->HasSelected())
            return {};
        const TRect r = CellRectToPixel(Map->Elements->DragRect());
        return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).normalized().adjusted(-2, -2, 2, 2);
    }
    case dmPosition:
        return QRect(QPoint(DragStart.X, DragStart.Y), QPoint(DragEnd.X, DragEnd.Y))
            .normalized()
            .adjusted(-2, -2, 2, 2);
    case dmNone: break;
    }
    return {};
}

void TMapBox::DrawDrag(QPainter& p) const {
    if (DragMode == dmNone)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2));
    switch (DragMode) {
    case dmCircle: {
        const qint32 r = Nearest(PointDistance(DragStart, DragEnd));
        p.drawEllipse(QPoint(DragStart.X, DragStart.Y), r, r);
        break;
    }
    case dmElement:
        if (Map->Elements && Map->Elements->HasSelected()) {
            const TRect r = CellRectToPixel(Map->Elements->DragRect());
            p.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).normalized().adjusted(1, 1, -1, -1));
        }
        break;
    case dmPosition: p.drawLine(DragStart.X, DragStart.Y, DragEnd.X, DragEnd.Y); break;
    case dmNone: break;
    }
    p.restore();
}

void TMapBox::InvalidateFeedback() {
    const QRect r = DragFeedbackRect();
    if (r.isEmpty())
        return;
    const TPoint s = GetScrollPos();
    RepaintView(r.translated(-s.X, -s.Y));
}
