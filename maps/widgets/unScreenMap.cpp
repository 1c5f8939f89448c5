// maps/widgets/unScreenMap.cpp
#include "widgets/unScreenMap.h"

#include "files/unBlockStream.h"
#include "gui/unAppError.h"
#include "map/unMap.h"
#include "map/unMapBlocks.h"
#include "views/unGBasis.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

qint32 Nearest(double x) { return qint32(std::nearbyint(x)); }

// Keeps the surface within the scroll bars' integer range at any magnification a stored view or
// a scale may ask for.
constexpr double MaxFactor = 50000;

// The arrow-with-hourglass while the map is drawn; the cursor before it comes back however the
// drawing ends.
class TDrawingCursor {
public:
    TDrawingCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TDrawingCursor() { QGuiApplication::restoreOverrideCursor(); }
    TDrawingCursor(const TDrawingCursor&) = delete;
    TDrawingCursor& operator=(const TDrawingCursor&) = delete;
};

bool IsMapKey(const QKeyEvent& e) {
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_Delete: return mods == Qt::NoModifier;
    default: return (mods & ~Qt::ShiftModifier) == Qt::NoModifier && (e.text() == u"+" || e.text() == u"-");
    }
}

} // namespace

TScreenMap::TScreenMap(TMap& map, double fMin, double fMax, QWidget* parent) : TMapView(map, fMin, fMax, parent) {
    setObjectName(QStringLiteral("scrMap"));
    viewport()->setObjectName(QStringLiteral("paiMap"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The extent always covers the view, so both bars stay: showing and hiding one would resize
    // the view and with it the smallest magnification.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setSingleStep(8);
}

TScreenMap::~TScreenMap() = default;

// ---- projection ------------------------------------------------------------------------------

double TScreenMap::GetFactor() const { return GetPPI() / CPI; }

TPoint TScreenMap::CellToPixel(TPoint cell) const {
    const double f = GetFactor();
    return {Nearest((cell.X - MapExtent.Left) * f), Nearest((cell.Y - MapExtent.Top) * f)};
}

TPoint TScreenMap::PixelToCell(TPoint pixel) const {
    const double f = GetFactor();
    return {Nearest(pixel.X / f) + MapExtent.Left, Nearest(pixel.Y / f) + MapExtent.Top};
}

QSize TScreenMap::GetClientSize() const { return viewport()->size(); }

TPoint TScreenMap::GetScrollPos() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

QSize TScreenMap::GetScrollRange() const { return {horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()}; }

void TScreenMap::SetScrollPos(TPoint pos) {
    horizontalScrollBar()->setValue(pos.X);
    verticalScrollBar()->setValue(pos.Y);
}

void TScreenMap::SetRanges() {
    const QSize c = GetClientSize();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(FSurface - c.width(), 0));
    v->setRange(0, std::max(FSurface - c.height(), 0));
    h->setPageStep(std::max(c.width(), 1));
    v->setPageStep(std::max(c.height(), 1));
}

void TScreenMap::SetFactor(double x) {
    if (!(x > 0) || !std::isfinite(x))
        return;
    const TPoint keep = Center;
    const QSize c = GetClientSize();
    x = std::max({x, double(c.width()) / MapExtentSize, double(c.height()) / MapExtentSize});
    x = std::min(x, MaxFactor);
    FSurface = Nearest(MapExtentSize * x);
    CPI = GetPPI() / x;
    {
        const bool placing = FPlacing;
        FPlacing = true;
        SetRanges();
        FPlacing = placing;
    }
    ShowCenterCell(keep);
    TellZoom();
}

bool TScreenMap::IsVisible(const TGBasis& area) const {
    const TPoint s = GetScrollPos();
    const QSize c = GetClientSize();
    const TRect cells = PixelRectToCell({s.X, s.Y, s.X + c.width(), s.Y + c.height()});
    return RectsOverlap(cells, area.Gebiet.GrenzenClip());
}

void TScreenMap::FitBelegung() {
    // Hidden, the view has no size of its own yet: it fits again once shown.
    FFitPending = !isVisible();
    const QSize s = GetClientSize();
    const TRect r = GetBelegungRect();
    const double w = std::max(r.Right - r.Left, 1);
    const double h = std::max(r.Bottom - r.Top, 1);
    const double f = std::clamp(std::min(0.9 * s.height() / h, 0.9 * s.width() / w), FMin, FMax);
    Center = RectCenter(r);
    SetFactor(f);
}

// ---- plan file -----------------------------------------------------------------------------

void TScreenMap::BlockLoad(TBlockStream& s, bool insert) {
    TPoint center = Center;
    double cpi = CPI;
    while (s.ReadBlock(bkScreenMap::Section)) {
        switch (s.ID()) {
        case bkScreenMap::CenterX: center.X = s.Lon(); break;
        case bkScreenMap::CenterY: center.Y = s.Lon(); break;
        case bkScreenMap::CPI: cpi = s.Dou(); break;
        default: break;
        }
    }
    // An inserted plan leaves the view where the planner has it.
    if (insert)
        return;
    // The view shows no cell off the map: a centre beyond it can only come from a damaged file,
    // and held on the map it keeps every conversion to pixels in range.
    Center = {std::clamp(center.X, MapExtent.Left, MapExtent.Right),
              std::clamp(center.Y, MapExtent.Top, MapExtent.Bottom)};
    // A damaged magnification would leave no map to see.
    if (cpi > 0 && std::isfinite(cpi))
        CPI = cpi;
    FFitPending = false;
    SetFactor(GetFactor());
}

void TScreenMap::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkScreenMap::Section);
    s.WriteLon(bkScreenMap::CenterX, Center.X);
    s.WriteLon(bkScreenMap::CenterY, Center.Y);
    s.WriteDou(bkScreenMap::CPI, CPI);
    s.WriteEnd(bkScreenMap::Section);
}

// ---- pictures ------------------------------------------------------------------------------

void TScreenMap::DrawVisible(QPainter& p, double ppi) {
    // The visible part's top left cell at (0, 0).
    const TPoint corner = PixelToCell(GetScrollPos());
    Map->Draw(p, {-corner.X, -corner.Y}, CPI, ppi);
}

QImage TScreenMap::VisibleImage() {
    QImage img(GetClientSize().expandedTo({1, 1}), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawVisible(p, GetPPI());
    return img;
}

QByteArray TScreenMap::VisiblePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        // One page of the view's size, at the screen's resolution: the drawing is the screen's.
        const double ppi = GetPPI();
        const QSize c = GetClientSize().expandedTo({1, 1});
        pdf.setResolution(Nearest(ppi));
        pdf.setPageSize(QPageSize(QSizeF(c.width() * 72.0 / ppi, c.height() * 72.0 / ppi), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        DrawVisible(p, pdf.resolution());
    }
    return bytes;
}

void TScreenMap::ToClipboard() {
    TDrawingCursor cursor;
    const QImage img = VisibleImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(img);
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("application/pdf"), VisiblePdf());
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

// ---- the widget ----------------------------------------------------------------------------

void TScreenMap::InvalidateView(const QRect& rect) {
    const QRect r = rect & viewport()->rect();
    if (r.isEmpty())
        return;
    FDirty += r;
    viewport()->update(r);
}

void TScreenMap::RepaintView(const QRect& rect) { viewport()->update(rect); }

void TScreenMap::FocusView() { setFocus(Qt::MouseFocusReason); }

void TScreenMap::MovePointer(TPoint pixel) {
    const TPoint s = GetScrollPos();
    QCursor::setPos(viewport()->mapToGlobal(QPoint(pixel.X - s.X, pixel.Y - s.Y)));
}

void TScreenMap::SetDragCursor(bool dragging) {
    if (dragging)
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->unsetCursor();
}

TPoint TScreenMap::SurfacePixel(const QPointF& viewportPos) const {
    const TPoint s = GetScrollPos();
    const QPoint p = viewportPos.toPoint();
    return {p.x() + s.X, p.y() + s.Y};
}

void TScreenMap::RenderDirty() {
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize size = GetClientSize();
    if (FCache.isNull() || FCache.size() != size * dpr || FCache.devicePixelRatio() != dpr) {
        FCache = QPixmap(size * dpr);
        FCache.setDevicePixelRatio(dpr);
        FDirty = QRegion(QRect(QPoint(0, 0), size));
    }
    const QRect r = FDirty.boundingRect() & QRect(QPoint(0, 0), size);
    // Taken before drawing: a drawing that fails is not tried again at every paint.
    FDirty = QRegion();
    if (r.isEmpty())
        return;
    TDrawingCursor cursor;
    QPainter p(&FCache);
    const TPoint s = GetScrollPos();
    p.translate(-s.X, -s.Y);
    const QRect surface = r.translated(s.X, s.Y);
    p.setClipRect(surface);
    p.fillRect(surface, Qt::white);
    Map->Draw(p, MapExtentOffset, CPI, GetPPI());
}

void TScreenMap::paintEvent(QPaintEvent* event) {
    TryShow([this] { RenderDirty(); });
    QPainter p(viewport());
    const QRect r = event->rect();
    const qreal dpr = FCache.devicePixelRatio();
    p.drawPixmap(r, FCache, QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
    const TPoint s = GetScrollPos();
    p.translate(-s.X, -s.Y);
    DrawDrag(p);
}

void TScreenMap::scrollContentsBy(int dx, int dy) {
    if (!FCache.isNull() && FCache.devicePixelRatio() == 1.0) {
        // What stays in view moves with the picture; only what came into view is drawn.
        QRegion exposed;
        FCache.scroll(dx, dy, FCache.rect(), &exposed);
        FDirty.translate(dx, dy);
        FDirty += exposed;
    } else {
        FDirty = QRegion(viewport()->rect());
    }
    viewport()->update();
    if (!FPlacing) {
        const TPoint s = GetScrollPos();
        const QSize c = GetClientSize();
        Center = PixelToCell({s.X + c.width() / 2, s.Y + c.height() / 2});
    }
}

void TScreenMap::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    TryShow([this] {
        if (FFitPending && isVisible())
            FitBelegung();
        else
            SetFactor(GetFactor()); // the extent must still cover the view
    });
}

void TScreenMap::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (FFitPending)
        TryShow([this] { FitBelegung(); });
}

bool TScreenMap::event(QEvent* event) {
    // The view's keys are its own, not a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && IsMapKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool TScreenMap::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave)
        TryShow([this] { TellGeoText(QString()); });
    return QAbstractScrollArea::viewportEvent(event);
}

void TScreenMap::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    TryShow([&] {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        taken = IsMapKey(*event) && (KeyDown(event->key(), ctrl) || KeyPress(event->text()));
    });
    if (taken)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TScreenMap::wheelEvent(QWheelEvent* event) {
    TryShow([&] { MouseWheel(event->angleDelta().y()); });
    event->accept();
}

void TScreenMap::mousePressEvent(QMouseEvent* event) {
    TryShow([&] { MouseDown(event->button() == Qt::LeftButton, SurfacePixel(event->position())); });
}

void TScreenMap::mouseMoveEvent(QMouseEvent* event) {
    TryShow([&] { MouseMove(event->buttons() & Qt::LeftButton, SurfacePixel(event->position())); });
}

void TScreenMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        TryShow([&] { MouseUp(SurfacePixel(event->position())); });
}

void TScreenMap::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // As the second press of a double click: the toggle, then the press that follows it.
    const TPoint p = SurfacePixel(event->position());
    TryShow([&] { DblClick(); });
    TryShow([&] { MouseDown(true, p); });
}
