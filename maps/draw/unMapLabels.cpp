// maps/draw/unMapLabels.cpp
// The labels of the map: places with a marker, motorway and road numbers in their signs, lakes
// and rivers. A label whose box meets one drawn before it in this drawing is left out, so the
// first in the store's order wins; river names stand outside that test.
#include "draw/unMapRenderer.h"

#include "draw/unMapPaint.h"
#include "map/unMap.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// Label points this many cells outside the visible part are still taken, so that names of
// places just outside reach into the picture.
constexpr qint32 LabelMargin = 500;
// Collision boxes are found through buckets of this many pixels.
constexpr int BoxBucket = 64;

// Rounds down on both sides of zero, so that every bucket is 64 pixels wide: 63 gives 0, -1 and
// -64 give -1, -65 gives -2. Plain division would make bucket 0 nearly twice as wide.
int Bucket(int v) { return v >= 0 ? v / BoxBucket : -((-v + BoxBucket - 1) / BoxBucket); }

// The column fills the upper 32 bits and the row the lower. The cast to quint32 keeps the sign
// bits of a negative row out of the column's half.
quint64 BucketKey(int bx, int by) { return quint64(quint32(bx)) << 32 | quint32(by); }

// Calls f with the key of every bucket the box reaches; a box whose sides crossed (a marker box
// shrunk below nothing) reaches the buckets between them.
template <typename F> void ForBuckets(const TRect& r, F&& f) {
    const int x0 = Bucket(std::min(r.Left, r.Right)), x1 = Bucket(std::max(r.Left, r.Right));
    const int y0 = Bucket(std::min(r.Top, r.Bottom)), y1 = Bucket(std::max(r.Top, r.Bottom));
    for (int bx = x0; bx <= x1; ++bx)
        for (int by = y0; by <= y1; ++by)
            if (!f(BucketKey(bx, by)))
                return;
}

} // namespace

TMapRenderer::TFontInfo& TMapRenderer::LabelFont(int height, bool bold, bool italic) {
    // One entry per height and style, made on first use with the metrics of the current canvas's
    // device; Begin empties the map for the next canvas. The unique_ptr keeps an entry at its
    // address, which UseFont compares.
    const auto key = std::make_tuple(height, bold, italic);
    auto it = Fonts.find(key);
    if (it == Fonts.end()) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, height));
        font.setBold(bold);
        font.setItalic(italic);
        auto info = std::make_unique<TFontInfo>(
            TFontInfo{font, QFontMetrics(font, C->device()), QFontMetricsF(font, C->device()), {}});
        info->Advances.fill(-1);
        it = Fonts.emplace(key, std::move(info)).first;
    }
    return *it->second;
}

int TMapRenderer::TextWidth(TFontInfo& f, const QString& t) {
    qreal w = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        // A character beyond Latin-1 has no slot in the table; the sum so far is dropped and the
        // whole text is measured in one call.
        if (u >= f.Advances.size())
            return f.Metrics.horizontalAdvance(t);
        qreal& a = f.Advances[u];
        if (a < 0)
            a = f.MetricsF.horizontalAdvance(c);
        w += a;
    }
    // Rounded once, after the sum: three advances of 5.4 give 16.2 and so 16, where rounding each
    // would give 15.
    return Nearest(w);
}

const QString& TMapRenderer::Name(std::size_t point) {
    // A change in the number of points discards all names read so far. NameRead is kept apart from
    // Names because a name may be empty and still have been read.
    if (Names.size() != Map.Punkte.Items.size()) {
        Names.assign(Map.Punkte.Items.size(), QString());
        NameRead.assign(Map.Punkte.Items.size(), false);
    }
    if (!NameRead[point]) {
        Names[point] = GStr(Map.Punkte.Items[point].Name());
        NameRead[point] = true;
    }
    return Names[point];
}

void TMapRenderer::UseFont(const TFontInfo& f, TColor color) {
    // Fonts are told apart by address, which holds while Fonts keeps its entries; Begin resets
    // CurFont together with the map.
    if (CurFont != &f) {
        C->setFont(f.Font);
        CurFont = &f;
    }
    // The pen is set here without SetPen, so its record is made invalid and the next SetPen sets
    // the canvas again.
    C->setPen(MapColor(color));
    CurPenWidth = -1;
}

// The given y is the top of the text, while drawText wants the baseline, hence the ascent. UseFont
// must have run before, as CurFont is read here.
void TMapRenderer::Text(int x, int y, const QString& t) { C->drawText(x, y + CurFont->Metrics.ascent(), t); }

bool TMapRenderer::BoxFree(const TRect& box) const {
    bool free = true;
    // A box lying in several buckets can be tested more than once, which changes nothing; the
    // first overlap ends the walk.
    ForBuckets(box, [&](quint64 key) {
        const auto it = BoxGrid.find(key);
        if (it != BoxGrid.end())
            for (const qint32 i : it->second)
                if (RectsOverlap(Map.PClips[std::size_t(i)], box)) {
                    free = false;
                    return false;
                }
        return true;
    });
    return free;
}

void TMapRenderer::AddBox(const TRect& box) {
    // Kept smaller by two pixels on each side, so that neighbouring labels may touch.
    const TRect r{box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2};
    // The grid stores the index into PClips, not the box, so both must grow and be cleared
    // together. A marker with d = 1 at X = 100 arrives as 99 to 101 and is stored as 101 to 99,
    // the crossed case ForBuckets sorts out.
    const qint32 i = qint32(Map.PClips.size());
    Map.PClips.push_back(r);
    ForBuckets(r, [&](quint64 key) {
        BoxGrid[key].push_back(i);
        return true;
    });
}

void TMapRenderer::DrawLabels() {
    Map.PClips.clear();
    BoxGrid.clear();
    const TRect area{ClipCells.Left - LabelMargin, ClipCells.Top - LabelMargin, ClipCells.Right + LabelMargin,
                     ClipCells.Bottom + LabelMargin};
    const std::vector<TPunkt>& points = Map.Punkte.Items;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPunkt& pt = points[i];
        const TPunktart art = pt.Art();
        if (!Map.PunktArten.Contains(art))
            continue;
        const TPoint pos = pt.Pos();
        if (!PointInRectangle(area, pos))
            continue;
        // Cells become pixels: with Offset.X = -200 and F = 0.5, cell 1200 lands on pixel 500.
        // Begin computes ClipCells by the reverse way.
        const TPoint p{Nearest((double(pos.X) + Offset.X) * F), Nearest((double(pos.Y) + Offset.Y) * F)};
        // Skipped before any box is added, so a label outside the drawn areas takes no room from
        // others.
        if (Region && !Region->Contains(QPoint(p.X, p.Y)))
            continue;
        switch (art) {
        case pa500:
        case pa100:
        case pa50:
        case pa20:
        case pa10:
        case pa0: DrawCity(pt, p, i); break;
        case paBAB: DrawMotorway(p, i); break;
        case paBS: DrawRoad(p, i); break;
        case paSee: DrawLake(pt, p, i); break;
        case paFlussG:
        case paFlussK: DrawRiver(pt, p, i); break;
        case paNull: break;
        }
    }
}

void TMapRenderer::DrawCity(const TPunkt& pt, TPoint p, std::size_t i) {
    // The marker is a square of side 2 * d: a height of 16 gives d = 3 and six pixels. Below a
    // height of 5, d is 0 and only the name is drawn.
    const int height = LabelFontHeight(pt.Art(), CPI, PPI);
    const int d = height / 5;
    const TRect marker{p.X - d, p.Y - d, p.X + d, p.Y + d};
    // Both boxes must be free: a taken marker spares measuring the name.
    if (!BoxFree(marker))
        return;
    TFontInfo& f = LabelFont(height, false, false);
    const QString& t = Name(i);
    const int w = TextWidth(f, t);
    const int h = f.Metrics.height();
    TPoint o;
    // The box is placed by its top left corner. With h = 20, pnO puts the top 24 pixels above the
    // point, leaving a gap of 4 under the name; pnU starts 4 below it. pnL and pnR keep 10 pixels
    // to the side and start 11 above the point.
    switch (pt.TextAlign()) {
    case pnO: o = {p.X - w / 2, p.Y - Nearest(1.2 * h)}; break;
    case pnU: o = {p.X - w / 2, p.Y + Nearest(0.2 * h)}; break;
    case pnL: o = {p.X - w - Nearest(0.5 * h), p.Y - Nearest(0.55 * h)}; break;
    case pnR: o = {p.X + Nearest(0.5 * h), p.Y - Nearest(0.55 * h)}; break;
    case pnZ: o = p; break;
    }
    const TRect text{o.X, o.Y, o.X + w, o.Y + h};
    if (!BoxFree(text))
        return;
    // Added before the clip is tested: a city outside the clip still holds its place against later
    // labels. The signs and lakes test the clip first and take no place when outside.
    AddBox(marker);
    AddBox(text);
    if (!MeetsClip(marker) && !MeetsClip(text))
        return;
    const TColor color = Map.Setup.StadtColor;
    if (d > 0)
        C->fillRect(QRect(marker.Left, marker.Top, 2 * d, 2 * d), MapColor(color));
    UseFont(f, color);
    Text(o.X, o.Y, t);
}

void TMapRenderer::DrawMotorway(TPoint p, std::size_t i) {
    TFontInfo& f = LabelFont(LabelFontHeight(paBAB, CPI, PPI), true, false);
    const QString& t = Name(i);
    const int w = TextWidth(f, t);
    // The sign's width comes from three digits rather than from the name, so all motorway signs of
    // a drawing are equally wide; w serves only to centre the text.
    const int w3 = TextWidth(f, QStringLiteral("999"));
    const int h9 = f.Metrics.height();
    const TRect box{p.X - Nearest(0.7 * w3), p.Y - Nearest(0.55 * h9), p.X + Nearest(0.7 * w3) + 1,
                    p.Y + Nearest(0.55 * h9) + 1};
    if (!MeetsClip(box) || !BoxFree(box))
        return;
    AddBox(box);
    const int q = std::max(1, h9 / 20);
    const QColor blue = MapColor(clBlue);
    C->setPen(QPen(blue, q));
    C->setBrush(Qt::white);
    // One less in width and height, because a one-pixel pen draws its right and bottom lines just
    // beyond the rectangle.
    C->drawRect(QRect(box.Left, box.Top, box.Right - box.Left - 1, box.Bottom - box.Top - 1));
    const int dy = Nearest(0.35 * h9);
    // Upright sides left and right, a corner at the top and bottom middle, all kept 2 * q inside
    // the box so that white shows between the hexagon and the frame.
    const QPolygon hexagon{QPoint(box.Left + 2 * q, p.Y - dy),  QPoint(p.X, box.Top + 2 * q),
                           QPoint(box.Right - 2 * q, p.Y - dy), QPoint(box.Right - 2 * q, p.Y + dy),
                           QPoint(p.X, box.Bottom - 2 * q),     QPoint(box.Left + 2 * q, p.Y + dy)};
    C->setBrush(blue);
    C->drawPolygon(hexagon);
    // The brush was set past SetBrush, so its record is made invalid; UseFont does the same for
    // the pen.
    CurStyle = -1;
    UseFont(f, clWhite);
    Text(p.X - Nearest(0.5 * w), p.Y - Nearest(0.5 * h9), t);
}

void TMapRenderer::DrawRoad(TPoint p, std::size_t i) {
    TFontInfo& f = LabelFont(LabelFontHeight(paBS, CPI, PPI), true, false);
    const QString& t = Name(i);
    const int w = TextWidth(f, t);
    const int h = f.Metrics.height();
    // Unlike the motorway sign, this one grows with its name: w = 20 reaches 12 pixels to the left
    // and 13 to the right of the point.
    const TRect box{p.X - Nearest(0.6 * w), p.Y - Nearest(0.4 * h), p.X + Nearest(0.6 * w) + 1,
                    p.Y + Nearest(0.4 * h) + 1};
    if (!MeetsClip(box) || !BoxFree(box))
        return;
    AddBox(box);
    C->setPen(QPen(Qt::black, std::max(1, h / 20)));
    C->setBrush(MapColor(clYellow));
    C->drawRect(QRect(box.Left, box.Top, box.Right - box.Left - 1, box.Bottom - box.Top - 1));
    CurStyle = -1;
    UseFont(f, clBlack);
    Text(p.X - Nearest(0.5 * w), p.Y - Nearest(0.47 * h), t);
}

void TMapRenderer::DrawLake(const TPunkt& pt, TPoint p, std::size_t i) {
    // The size step of the lake scales its name.
    const int height = std::max(1, Nearest(LabelFontHeight(paSee, CPI, PPI) * (0.5 * pt.TextAtt() + 0.5)));
    // TextAtt 1 leaves the base height as it is, and 3 doubles it.
    TFontInfo& f = LabelFont(height, true, false);
    const QString& t = Name(i);
    const int w = TextWidth(f, t);
    const int h = f.Metrics.height();
    const TRect box{p.X - Nearest(0.5 * w) - 1, p.Y - Nearest(0.5 * h) - 1, p.X + Nearest(0.5 * w) + 1,
                    p.Y + Nearest(0.5 * h) + 1};
    if (!MeetsClip(box) || !BoxFree(box))
        return;
    AddBox(box);
    UseFont(f, MapWaterText);
    Text(p.X - Nearest(0.5 * w), p.Y - Nearest(0.5 * h), t);
}

void TMapRenderer::DrawRiver(const TPunkt& pt, TPoint p, std::size_t i) {
    TFontInfo& f = LabelFont(LabelFontHeight(pt.Art(), CPI, PPI), false, true);
    const QString& t = Name(i);
    const int w = TextWidth(f, t);
    const int h = f.Metrics.height();
    // Half the side of an upright square that stands in for the turned text in the clip test: w =
    // 100 and h = 20 give 61.
    const int r = (h + w) / 2 + 1;
    if (!MeetsClip({p.X - r, p.Y - r, p.X + r, p.Y + r}))
        return;
    // Set before the save, so that the restore below returns to this font and pen and CurFont
    // stays true.
    UseFont(f, MapWaterText);
    // Centred on the point, hanging below it for pnU and standing on it otherwise, turned
    // counter-clockwise by the angle along the river.
    C->save();
    C->translate(p.X, p.Y);
    C->rotate(-pt.TextAtt());
    // In the turned system the point is the origin and y is the baseline: the ascent puts the top
    // of the text on the point, minus the descent its bottom.
    const int y = pt.TextAlign() == pnU ? f.Metrics.ascent() : -f.Metrics.descent();
    C->drawText(-w / 2, y, t);
    C->restore();
}
