// app/dialogs/booking/unSetzer.cpp
#include "dialogs/booking/unSetzer.h"

#include "booking/unZSetup.h"
#include "gui/unDraw.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Draws a page with its columns and an ad inside a widget, and lets the mouse drag the ad's top
// and left edges to change its height and column count. An event filter on the widget routes
// painting and mouse events here. Layout computes the scale and the rectangles that painting, hit
// tests and dragging share, so it must have succeeded before these are used. The standard-format
// sketches at the end are separate functions with fixed proportions.
const QColor AdColor(255, 180, 180);
const QColor ColumnColor(192, 192, 192); // silver
const QColor BarColor(128, 128, 128);    // grey
constexpr int Near = 2;                  // pixels within which an edge is hit
constexpr int TextPartRaise = 20;        // the text-part ad stands this much above the bottom

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }

QFont LabelFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    return f;
}

// The page's paper colour: the tooltip background, as the planner's desktop has it.
QColor PaperColor(const QWidget& w) { return w.palette().color(QPalette::ToolTipBase); }

} // namespace

// The widget must outlive this object, whose destructor takes the filter off again. Mouse tracking
// delivers moves without a pressed button, which the cursor change over an edge needs.
TSetzer::TSetzer(QWidget& box, std::function<void()> onChanged) : PBox(box), OnChanged(std::move(onChanged)) {
    PBox.installEventFilter(this);
    PBox.setMouseTracking(true);
}

TSetzer::~TSetzer() { PBox.removeEventFilter(this); }

// The part is not owned. Passing null also ends a drag in progress.
void TSetzer::SetTeil(TAusTeil* teil) {
    FTeil = teil;
    if (!FTeil)
        XSel = YSel = false;
    PBox.update();
}

int TSetzer::Columns() const { return FTeil ? FTeil->SpMax() : 0; }

bool TSetzer::Panorama() const { return FTeil && IsPanorama(FTeil->Haupt->Art); }

// Example: a page of 320 by 480 mm with 6 columns in a box of 353 by 504 gives Factor 1, SpBr 51
// and Blatt at (7,2), 320 by 484. An ad of 2 columns and 100 mm gets Anz at (221,384), 104 by 100,
// exactly over the last two columns.
bool TSetzer::Layout(const QSize& size) {
    const int n = Columns();
    if (!FTeil || n <= 0 || FTeil->GesBreite() <= 0 || FTeil->SatzHoehe <= 0)
        return false;
    const double w = size.width();
    const double h = size.height();
    // The smaller ratio lets the page fit both ways. A box no wider than 33 or no higher than 24
    // pixels gives no positive factor, and Layout fails.
    Factor = std::min((w - 33) / FTeil->GesBreite(), (h - 24) / FTeil->SatzHoehe);
    if (!(Factor > 0))
        return false;
    SpBr = RoundEven((FTeil->GesBreite() * Factor - 2 * (n + 1)) / n);
    const int bw = n * SpBr + 2 * (n + 1);
    const int bh = RoundEven(FTeil->SatzHoehe * Factor) + 4;
    // Room is left on the right and below for the labels; integer division as drawn.
    Blatt = QRect((size.width() - bw - 18) / 2, (size.height() - bh - 15) / 2, bw, bh);

    const int c = std::min<int>(FTeil->Spalten, n);
    const int aw = c * SpBr + 2 * c - 2;
    const int ah = RoundEven(FTeil->Hoehe * Factor);
    const int right = Blatt.x() + Blatt.width() - 2;
    const int bottom = Blatt.y() + Blatt.height() - 2 - (FTeil->Haupt->Art == taTT ? TextPartRaise : 0);
    Anz = QRect(right - aw, bottom - ah, aw, ah);
    return true;
}

void TSetzer::Paint(QPainter& p, const QSize& size) {
    if (!Layout(size))
        return;
    const int n = Columns();
    const int left = Blatt.x();
    const int top = Blatt.y();
    const int right = left + Blatt.width();
    const int bottom = top + Blatt.height();

    p.save();
    p.setFont(LabelFont());
    p.setPen(PBox.palette().color(QPalette::WindowText));
    const QFontMetrics fm(p.font());
    const QString breite = QString::number(FTeil->GesBreite()) + QStringLiteral(" mm");
    p.drawText(QPoint(left + (Blatt.width() - fm.horizontalAdvance(breite)) / 2, bottom + 2 + fm.ascent()), breite);
    const QString hoehe = QString::number(FTeil->SatzHoehe) + QStringLiteral(" mm");
    TextOutAngle(p, 900, right + 2, top + (Blatt.height() + fm.horizontalAdvance(hoehe)) / 2, hoehe);

    // The order matters, as later fills cover earlier ones: paper, columns, ad, then the bars on
    // its edges. The paper stays visible in the 2-pixel gaps between columns.
    p.fillRect(Blatt, PaperColor(PBox));
    for (int i = 0; i < n; ++i) {
        // The panorama's middle column is the gutter between its two pages.
        if (Panorama() && i == n / 2)
            continue;
        p.fillRect(QRect(left + 2 + i * (SpBr + 2), top + 2, SpBr, Blatt.height() - 4), ColumnColor);
    }
    p.fillRect(Anz, AdColor);
    p.fillRect(QRect(left - 3, Anz.y() - 1, right - left + 3, 2), BarColor);
    // A panorama gets no vertical bar, matching NearLeft, which refuses the left edge there: its
    // width cannot be dragged.
    if (!Panorama())
        p.fillRect(QRect(Anz.x() - 1, top, 2, Blatt.height()), BarColor);
    p.restore();
}

bool TSetzer::NearTop(const QPoint& pt) const {
    return std::abs(pt.y() - Anz.y()) <= Near && pt.x() >= Blatt.x() - 3 && pt.x() <= Blatt.x() + Blatt.width();
}

bool TSetzer::NearLeft(const QPoint& pt) const {
    return !Panorama() && std::abs(pt.x() - Anz.x()) <= Near && pt.y() >= Blatt.y() &&
           pt.y() <= Blatt.y() + Blatt.height();
}

void TSetzer::MouseDown(const QPoint& pt) {
    // Edits beside the picture lose the focus, so what was typed there is read first.
    if (QWidget* parent = PBox.parentWidget())
        parent->setFocus();
    // Layout runs after the focus change, since reading the edits may have altered the part.
    if (!Layout(PBox.size()))
        return;
    // At the corner where both edges are in reach the top one wins, so a drag changes either
    // height or columns.
    YSel = NearTop(pt);
    XSel = !YSel && NearLeft(pt);
}

void TSetzer::MouseMove(const QPoint& pt) {
    if (!FTeil)
        return;
    if (YSel || XSel) {
        int s = FTeil->Spalten;
        int h = FTeil->Hoehe;
        // The ad's bottom edge stays fixed, so the height is the distance from there up to the
        // mouse. With the bottom at 484 and Factor 1, a mouse at 334 gives 150 mm.
        if (YSel)
            h = RoundEven((Anz.y() + Anz.height() - pt.y()) / Factor);
        else
            s = Columns() - RoundEven(double(pt.x() - Blatt.x() - 2) / SpBr);
        // Unchanged values are dropped first, as many mouse moves round to the same size. When
        // SetAnzeige returns false, there is neither a repaint nor a call of OnChanged.
        if ((s != FTeil->Spalten || h != FTeil->Hoehe) && FTeil->SetAnzeige(s, h)) {
            PBox.update();
            if (OnChanged)
                OnChanged();
        }
        return;
    }
    if (!Layout(PBox.size())) {
        PBox.unsetCursor();
        return;
    }
    if (NearTop(pt))
        PBox.setCursor(Qt::SizeVerCursor);
    else if (NearLeft(pt))
        PBox.setCursor(Qt::SizeHorCursor);
    else
        PBox.unsetCursor();
}

// Returning true withholds the event from the widget, so its own painting and mouse handling do
// not run. Releasing any button ends the drag.
bool TSetzer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &PBox)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(&PBox);
        Paint(p, PBox.size());
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && FTeil)
            MouseDown(e->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()); return true;
    case QEvent::MouseButtonRelease: XSel = YSel = false; return true;
    default: return false;
    }
}

// ---- standard formats ------------------------------------------------------------------------

namespace {

// Six columns of 50 with five gaps of 5 make up the width of 325.
constexpr double SketchWidth = 325;
constexpr double SketchHeight = 480;
constexpr double SketchColumn = 50;
constexpr double SketchGap = 5;

struct TSketch {
    int FromColumn; // 1..6
    double Height;  // mm
};
// The formats 1 to 8 of the standard-format page.
constexpr TSketch Sketches[8] = {{1, SketchHeight}, {1, SketchHeight / 2}, {4, SketchHeight},     {1, SketchHeight / 3},
                                 {5, SketchHeight}, {1, SketchHeight / 4}, {4, SketchHeight / 2}, {3, 250}};

} // namespace

// The scale comes from the box height alone. Format 7 starts at column 4 and is 240 high, so in a
// box 480 high it gives x 165, y 240, width 160 and height 240. Unknown formats give an empty
// rectangle.
QRect SFSketchRect(int art, const QSize& box) {
    if (art < 1 || art > 8 || box.height() <= 0)
        return {};
    const double scale = box.height() / SketchHeight;
    const TSketch& s = Sketches[art - 1];
    const int x0 = RoundEven((s.FromColumn - 1) * (SketchColumn + SketchGap) * scale);
    const int x1 = RoundEven(SketchWidth * scale);
    const int y1 = RoundEven(SketchHeight * scale);
    const int y0 = y1 - RoundEven(s.Height * scale);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void PaintSFSketch(QPainter& p, int art, const QSize& box) {
    if (box.height() <= 0)
        return;
    const double scale = box.height() / SketchHeight;
    const QColor paper = QPalette().color(QPalette::ToolTipBase);
    p.fillRect(QRect(0, 0, RoundEven(SketchWidth * scale), box.height()), paper);
    for (int i = 0; i < 6; ++i) {
        // Both edges are rounded from the exact position, so rounding errors do not add up across
        // the columns.
        const int x0 = RoundEven(i * (SketchColumn + SketchGap) * scale);
        const int x1 = RoundEven((i * (SketchColumn + SketchGap) + SketchColumn) * scale);
        p.fillRect(QRect(x0, 0, x1 - x0, box.height()), ColumnColor);
    }
    // For an unknown format the rectangle is empty and the page appears without an ad.
    p.fillRect(SFSketchRect(art, box), AdColor);
}
