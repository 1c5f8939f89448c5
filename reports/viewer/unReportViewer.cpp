// reports/viewer/unReportViewer.cpp
#include "viewer/unReportViewer.h"

#include "base/unError.h"
#include "engine/unFrameReport.h"
#include "gui/unBusy.h"

#include <QKeyEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor Background(255, 255, 234);
const QColor OtherSheet(192, 192, 192);
constexpr int KeyStep = 8;
// The zone of a column edge: from 3 pixels left of the head's right edge to 2 right of it.
constexpr int EdgeLeft = 3;
constexpr int EdgeRight = 2;
constexpr int MinDragWidth = 2;
// A sheet within this many pixels of the visible area's top left counts as not visible.
constexpr int VisibleSlack = 10;

int Round(double v) { return int(std::nearbyint(v)); }

} // namespace

// The drawing surface: paints the pages and passes the mouse to the viewer.
class TReportPaintBox : public QWidget {
public:
    explicit TReportPaintBox(TReportViewer& viewer) : QWidget(&viewer), Viewer(viewer) {
        setObjectName(QStringLiteral("paiReport"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        Viewer.PaintPages(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override { Viewer.MousePress(event->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override { Viewer.MouseMove(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { Viewer.MouseRelease(); }

private:
    TReportViewer& Viewer;
};

TReportViewer::TReportViewer(QWidget* parent) : TXScrollBox(parent), FPai(new TReportPaintBox(*this)) {
    setObjectName(QStringLiteral("scrReport"));
    setWidgetResizable(false);
    setWidget(FPai);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Background);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    FScreenPPI = logicalDpiX() > 0 ? logicalDpiX() : 96;
    FPai->resize(0, 0);
}

TReportViewer::~TReportViewer() = default;

QWidget* TReportViewer::PaintBox() const { return FPai; }

int TReportViewer::Scaled(int units) const { return Round(units * FFactor); }

void TReportViewer::SetReport(const QString& title, TFrameReport* report) {
    FReport = report;
    FTitle = title;
    FPageIndex = -1;
    ReadGeometry();
    SetPercent(100);
    SetPrinter();
}

void TReportViewer::SetScreenPPI(int ppi) {
    FScreenPPI = ppi > 0 ? ppi : 96;
    SetPercent(FPercent);
}

void TReportViewer::ReadGeometry() {
    if (!FReport) {
        FPaper = {};
        FMargin = {};
        return;
    }
    FPaper = FReport->PhysicalPage.TotalSize();
    const TRect m = FReport->PhysicalPage.GetMargins();
    FMargin = QPoint(m.Left, m.Top);
}

double TReportViewer::FitFactor() const {
    if (FPaper.width() <= 0 || FPaper.height() <= 0)
        return FFactor;
    const QSize client = viewport()->size();
    return std::min(double(client.width()) / FPaper.width(), double(client.height()) / FPaper.height());
}

void TReportViewer::SetPercent(int percent) {
    FPercent = percent;
    FFactor = percent == 0 ? FitFactor() : percent / 100.0 * FScreenPPI / 720.0;
    ResizePaintBox();
    Q_EMIT ReportEvent(rePercent, QVariant());
}

int TReportViewer::GetPercent() const { return Round(FFactor * 100 / FScreenPPI * 720); }

void TReportViewer::SetView(TView view) {
    FView = view;
    ResizePaintBox();
    FPai->update();
}

void TReportViewer::ResizePaintBox() {
    if (!FReport || FReport->PageCount() == 0) {
        FPai->resize(0, 0);
        return;
    }
    const int bandsX = FView == vwTotal ? FReport->XPageCount() : 1;
    const int bandsY = FView == vwTotal ? FReport->YPageCount() : 1;
    FPai->resize(Round(FPaper.width() * FFactor * bandsX), Round(FPaper.height() * FFactor * bandsY));
    FPai->update();
}

QRect TReportViewer::SheetRect(int index) const {
    const TPage* page = FReport ? FReport->GetPage(index) : nullptr;
    if (!page)
        return {};
    const int x = FView == vwTotal ? page->XNumber - 1 : 0;
    const int y = FView == vwTotal ? page->YNumber - 1 : 0;
    const double w = FPaper.width() * FFactor;
    const double h = FPaper.height() * FFactor;
    const QPoint tl(Round(x * w), Round(y * h));
    const QPoint br(Round((x + 1) * w), Round((y + 1) * h));
    return QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y()));
}

QPoint TReportViewer::PageOrigin(int index) const {
    const TPage* page = FReport ? FReport->GetPage(index) : nullptr;
    if (!page || FView == vwSingle)
        return FMargin;
    return FMargin + QPoint((page->XNumber - 1) * FPaper.width(), (page->YNumber - 1) * FPaper.height());
}

int TReportViewer::PixelToPageIndex(QPoint p) const {
    if (!FReport)
        return -1;
    if (FView == vwSingle)
        return SheetRect(FPageIndex).contains(p) ? FPageIndex : -1;
    for (int i = 0; i < FReport->PageCount(); ++i)
        if (SheetRect(i).contains(p))
            return i;
    return -1;
}

void TReportViewer::NewPages() {
    ReadGeometry();
    ResizePaintBox();
    SetPage(FPageIndex < 0 ? 0 : FPageIndex);
    Q_EMIT ReportEvent(rePage, QVariant());
    Q_EMIT ReportEvent(rePercent, QVariant());
    FPai->update();
}

void TReportViewer::SetPrinter() {
    if (!FReport)
        return;
    FReport->Invalidate(chPages);
    ReadGeometry();
    if (FPercent == 0) {
        FFactor = FitFactor();
        Q_EMIT ReportEvent(rePercent, QVariant());
    }
    NewPages();
}

void TReportViewer::SetPage(int index) {
    const int count = FReport ? FReport->PageCount() : 0;
    index = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    const int old = FPageIndex;
    FPageIndex = index;
    if (index < 0)
        return;
    if (FView == vwSingle) {
        if (index != old)
            FPai->update();
        return;
    }
    if (index != old) {
        FPai->update(SheetRect(old));
        FPai->update(SheetRect(index));
    }
    const QRect sheet = SheetRect(index);
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible(scroll + QPoint(VisibleSlack, VisibleSlack),
                        viewport()->size() - QSize(VisibleSlack, VisibleSlack));
    if (!sheet.intersects(visible)) {
        horizontalScrollBar()->setValue(sheet.left());
        verticalScrollBar()->setValue(sheet.top());
    }
}

// ---- painting ------------------------------------------------------------------------------

void TReportViewer::PaintPages(QPainter& painter, const QRect& area) {
    painter.fillRect(area, Background);
    if (!FReport || FReport->PageCount() == 0)
        return;
    TPainterReportCanvas canvas(painter, area);
    auto paintPage = [&](int i) {
        const QRect sheet = SheetRect(i);
        if (!sheet.intersects(area))
            return;
        if (FView == vwTotal) {
            painter.save();
            painter.setBrush(Qt::NoBrush);
            painter.setPen(i == FPageIndex ? QPen(Qt::black, 1, Qt::DotLine) : QPen(OtherSheet, 1, Qt::SolidLine));
            painter.drawRect(sheet.adjusted(0, 0, -1, -1));
            painter.restore();
        }
        if (FPrinting)
            return;
        FReport->SetCanvas(&canvas, PageOrigin(i), FFactor);
        FReport->DrawPage(i, false);
    };
    if (FView == vwSingle) {
        if (FPageIndex >= 0)
            paintPage(FPageIndex);
    } else {
        for (int i = 0; i < FReport->PageCount(); ++i)
            paintPage(i);
    }
    FReport->SetCanvas(nullptr, QPoint(), FFactor);
    if (FDragWidth >= 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(DragFrame().adjusted(0, 0, -1, -1));
    }
}

QRect TReportViewer::DragFrame() const {
    return QRect(FDragRect.left(), FDragRect.top(), FDragWidth, FDragBottom - FDragRect.top());
}

// ---- keys and wheel ------------------------------------------------------------------------

void TReportViewer::ScrollBy(int dx, int dy) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void TReportViewer::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QSize client = viewport()->size();
    const int range = horizontalScrollBar()->maximum() - horizontalScrollBar()->minimum();
    switch (event->key()) {
    case Qt::Key_PageUp: ScrollBy(0, -client.height()); break;
    case Qt::Key_PageDown: ScrollBy(0, client.height()); break;
    case Qt::Key_Home: ScrollBy(-range, 0); break;
    case Qt::Key_End: ScrollBy(range, 0); break;
    case Qt::Key_Left: ScrollBy(ctrl ? -client.width() : -KeyStep, 0); break;
    case Qt::Key_Right: ScrollBy(ctrl ? client.width() : KeyStep, 0); break;
    // Vertical steps go by the height, as Page Up and Page Down do.
    case Qt::Key_Up: ScrollBy(0, ctrl ? -client.height() : -KeyStep); break;
    case Qt::Key_Down: ScrollBy(0, ctrl ? client.height() : KeyStep); break;
    default: TXScrollBox::keyPressEvent(event); return;
    }
    event->accept();
}

void TReportViewer::wheelEvent(QWheelEvent* event) {
    ScrollBy(0, -event->angleDelta().y());
    event->accept();
}

void TReportViewer::resizeEvent(QResizeEvent* event) {
    TXScrollBox::resizeEvent(event);
    if (FPercent == 0 && FReport) {
        FFactor = FitFactor();
        ResizePaintBox();
        Q_EMIT ReportEvent(rePercent, QVariant());
    }
}

// ---- mouse ---------------------------------------------------------------------------------

void TReportViewer::MousePress(QPoint p) {
    if (FPrinting || !FReport)
        return;
    // The focus comes with a click, never with a repaint: a page number being typed keeps it.
    setFocus(Qt::MouseFocusReason);
    const int index = PixelToPageIndex(p);
    if (index >= 0) {
        SetPage(index);
        Q_EMIT ReportEvent(rePage, QVariant());
        if (const TPage* page = FReport->GetPage(index); page && FReport->GetChange() == chNone) {
            FReport->SetCanvas(nullptr, PageOrigin(index), FFactor);
            const QPoint units(Round(p.x() / FFactor), Round(p.y() / FFactor));
            Q_EMIT ReportEvent(reSection, int(FReport->GetSection(*page, units)));
        }
    }
    if (FDragArmed && FReport->GetChange() == chNone) {
        const TPage* page = FReport->GetPage(FPageIndex);
        if (!page)
            return;
        FReport->SetCanvas(nullptr, PageOrigin(FPageIndex), FFactor);
        FDragBottom = Scaled(FReport->GetBounds(*page, rpTable).Bottom);
        FDragWidth = std::max(MinDragWidth, FDragRect.width());
        FPai->update(DragFrame().adjusted(-1, -1, 1, 1));
    }
}

bool TReportViewer::FindColumnEdge(QPoint p) {
    FDragArmed = false;
    FDragCol = nullptr;
    FDragLineHead = false;
    const TPage* page = FReport->GetPage(FPageIndex);
    // While a change is pending the pages name the items of a stale matrix.
    if (!page || FReport->GetChange() != chNone || !SheetRect(FPageIndex).contains(p))
        return false;
    FReport->SetCanvas(nullptr, PageOrigin(FPageIndex), FFactor);
    const TRepRect table = FReport->GetBounds(*page, rpTable);
    const TRepRect head = FReport->GetBounds(*page, rpTableHead);
    auto pixels = [&](const TRepRect& r) {
        return QRect(QPoint(Scaled(r.Left), Scaled(r.Top)), QPoint(Scaled(r.Right) - 1, Scaled(r.Bottom) - 1));
    };
    auto hit = [&](const QRect& r) {
        const int right = r.right() + 1;
        return p.x() >= right - EdgeLeft && p.x() < right + EdgeRight && p.y() >= r.top() && p.y() <= r.bottom();
    };
    auto arm = [&](TMatrixItem* col, bool lineHead, const QRect& r) {
        FDragArmed = true;
        FDragCol = col;
        FDragLineHead = lineHead;
        FDragRect = r;
        return true;
    };
    for (TMatrixItem* c : page->TopCols) {
        TRepRect r = FReport->GetTopColBounds(*page, head, c);
        r.Right = std::min(r.Right, table.Right);
        if (hit(pixels(r)))
            return arm(c, false, pixels(r));
    }
    int left = head.Right;
    for (TMatrixItem* leaf = page->FirstCol; leaf; leaf = FReport->NextBottomCol(leaf)) {
        const QSize size = FReport->GetSize(rpColHead, page, leaf, false);
        const TRepRect r{left, head.Bottom - size.height(), std::min(left + size.width(), table.Right), head.Bottom};
        if (hit(pixels(r)))
            return arm(leaf, false, pixels(r));
        left = r.Right;
        if (leaf == page->LastCol)
            break;
    }
    if (hit(pixels(head)))
        return arm(nullptr, true, pixels(head));
    return false;
}

void TReportViewer::MouseMove(QPoint p) {
    if (FPrinting || !FReport || FPageIndex < 0)
        return;
    if (FDragWidth >= 0) {
        const QRect before = DragFrame();
        FDragWidth = std::max(MinDragWidth, p.x() - FDragRect.left());
        FPai->update(before.united(DragFrame()).adjusted(-1, -1, 1, 1));
        return;
    }
    FPai->setCursor(FindColumnEdge(p) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TReportViewer::MouseRelease() {
    if (FPrinting || !FReport)
        return;
    const bool dragging = FDragWidth >= 0;
    const int width = Round(FDragWidth / FFactor);
    TMatrixItem* col = FDragCol;
    const bool lineHead = FDragLineHead;
    FDragArmed = false;
    FDragCol = nullptr;
    FDragLineHead = false;
    FDragWidth = -1;
    FPai->setCursor(Qt::ArrowCursor);
    FPai->update();
    if (!dragging || FReport->GetChange() != chNone)
        return;
    TBusyCursor busy;
    FReport->ChangeWidth(lineHead ? nullptr : col, width);
    NewPages();
    Q_EMIT WidthChanged();
}

// ---- printing ------------------------------------------------------------------------------

void TReportViewer::Print(int fromPage, int toPage, const TPrintTarget& target) {
    if (!FReport || !target.Device)
        return;
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, FReport->PageCount());
    if (fromPage > toPage)
        return;
    TBusyCursor busy;
    FPrinting = true;
    const auto done = qScopeGuard([this] {
        FPrinting = false;
        FReport->SetCanvas(nullptr, QPoint(), FFactor);
        FPai->update();
    });
    FReport->PhysicalPage.SetPrinter();
    QPainter painter;
    if (!painter.begin(target.Device))
        RaiseError(QStringLiteral("Der Druck konnte nicht begonnen werden."));
    TPainterReportCanvas canvas(painter);
    FReport->SetCanvas(&canvas, target.Origin, target.Factor);
    for (int n = fromPage; n <= toPage; ++n) {
        if (n > fromPage)
            target.Device->newPage();
        FReport->DrawPage(n - 1, true);
    }
    painter.end();
}
