// maps/map/unXGrenzen.cpp
#include "map/unXGrenzen.h"

#include "base/unMainRequest.h"
#include "draw/unMapPaint.h"
#include "files/unBlockStream.h"
#include "map/unMapBlocks.h"
#include "plan/unPlan.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>

// Keeps a plan's hatched outlines around newspaper and location areas: makes, finds, draws, lists,
// loads and stores them. An outline is tied to its newspaper or location by ID and kind, and asks
// the plan for the name and member areas when needed. Its shape is the merged border of those
// areas; Invalidate clears its rectangle, and the next Update or drawing of a visible outline
// builds it anew. The list order is the drawing order, and raising, hit testing and storing rely
// on it.
QString XGrenzeKindName(TXGrenzeKind k) {
    return k == xgStandort ? QStringLiteral("Standortgebiet") : QStringLiteral("Verbreitungsgebiet");
}

QString XGrenzeKindPlural(TXGrenzeKind k) {
    return k == xgStandort ? QStringLiteral("Standortgebiete") : QStringLiteral("Verbreitungsgebiete");
}

QString HatchTypeName(THatchType h) {
    switch (h) {
    case haVert: return QStringLiteral("vertikal");
    case haHorz: return QStringLiteral("horizontal");
    case haDiag1: return QStringLiteral("diagonal 1");
    case haDiag2: return QStringLiteral("diagonal 2");
    case haNone: break;
    }
    return QStringLiteral("-");
}

QString HatchDensityName(THatchDensity d) {
    switch (d) {
    case hd1: return QStringLiteral("klein");
    case hd3: return QStringLiteral("groß");
    case hd2: break;
    }
    return QStringLiteral("mittel");
}

// The numbers run against the names: hd1, "klein", has the widest spacing with 30 cells, hd3,
// "groß", the closest with 10.
int HatchSpacing(THatchDensity d) {
    switch (d) {
    case hd1: return 30;
    case hd3: return 10;
    case hd2: break;
    }
    return 20;
}

namespace {

constexpr qint32 FixedColorID = 32904;

// A clip with its right and bottom cells.
TRect Inclusive(const TRect& r) { return {r.Left, r.Top, r.Right + 1, r.Bottom + 1}; }

} // namespace

// ---- one outline -------------------------------------------------------------------------

void TXGrenze::Init(qint32 id, TXGrenzeKind kind) {
    ID = id;
    Kind = kind;
    // The ID seeds the colour, so it must be set before this call.
    InitColor();
    Visible = false;
    Invalidate();
}

void TXGrenze::InitColor() {
    TXGrenzeRandom rnd{quint32(ID)};
    // Next stays below 1, so a channel lies from 100 to 255. For ID 1 the first value is about
    // 0.0314; times 155 that is 4.86, rounded 5, which gives 105.
    const auto channel = [&rnd] { return Nearest(rnd.Next() * 155) + 100; };
    if (ID == FixedColorID) {
        Color = RGBColor(255, 100, 100);
    } else {
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order and change the colour.
        const int r1 = channel();
        const int r2 = channel();
        const int r3 = channel();
        Color = RGBColor(r3, r2, r1);
    }
    Hatch = THatchType(Nearest(rnd.Next() * 3) + 1);
    Density = hd2;
}

QString TXGrenze::GetName(bool raw) const {
    if (Kind == xgTraeger) {
        if (const TZBasis* zb = Plan.ZView().GetBasis(ID))
            return zb->Name();
    } else if (const TOBasis* ob = Plan.OView().GetBasis(ID)) {
        return ob->Name();
    }
    return raw ? Name : QStringLiteral("Nicht in Datenbank: ") + Name;
}

std::vector<TGBasis*> TXGrenze::GetGebiete() const {
    if (Kind == xgTraeger) {
        const TZBasis* zb = Plan.ZView().GetBasis(ID);
        return zb ? Plan.GetVGebiet(*zb) : std::vector<TGBasis*>{};
    }
    TOBasis* ob = Plan.OView().GetBasis(ID);
    return ob ? std::vector<TGBasis*>{ob} : std::vector<TGBasis*>{};
}

void TXGrenze::SetPolygons() {
    // Neighbouring areas share their edges, which cancel in the border: one ring around them.
    TBorder border;
    TPolyLine pts;
    for (const TGBasis* g : GetGebiete())
        for (const TByteView blob : g->Grenzen)
            if (DecodePolygon(blob, pts))
                border.AddPolygon(pts);
    Polys = border.GetPolys();
}

// Fields may come in any order: an absent one keeps its present value, and a block with an unknown
// number is passed over.
void TXGrenze::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkXGrenzen::Grenze)) {
        quint8 b = 0;
        switch (s.ID()) {
        case bkXGrenzen::ID: s.ReadLon(bkXGrenzen::ID, ID); break;
        case bkXGrenzen::Kind:
            s.ReadByt(bkXGrenzen::Kind, b);
            Kind = b == xgStandort ? xgStandort : xgTraeger;
            break;
        case bkXGrenzen::Name: s.ReadStr(bkXGrenzen::Name, Name); break;
        case bkXGrenzen::Color: {
            qint32 c = 0;
            s.ReadLon(bkXGrenzen::Color, c);
            Color = TColor(c);
            break;
        }
        case bkXGrenzen::Hatch:
            s.ReadByt(bkXGrenzen::Hatch, b);
            Hatch = b < HatchTypeCount ? THatchType(b) : haNone;
            break;
        case bkXGrenzen::Density:
            s.ReadByt(bkXGrenzen::Density, b);
            Density = b < HatchDensityCount ? THatchDensity(b) : hd2;
            break;
        case bkXGrenzen::Visible: s.ReadBoo(bkXGrenzen::Visible, Visible); break;
        default: break;
        }
    }
}

void TXGrenze::BlockStore(TBlockStream& s) {
    // Taken raw: the marked form would put "Nicht in Datenbank: " into the file, and GetName would
    // add it again after loading.
    Name = GetName(true);
    s.WriteBegin(bkXGrenzen::Grenze);
    s.WriteLon(bkXGrenzen::ID, ID);
    s.WriteByt(bkXGrenzen::Kind, Kind);
    s.WriteStr(bkXGrenzen::Name, Name);
    s.WriteLon(bkXGrenzen::Color, qint32(Color));
    s.WriteByt(bkXGrenzen::Hatch, Hatch);
    s.WriteByt(bkXGrenzen::Density, Density);
    s.WriteBoo(bkXGrenzen::Visible, Visible);
    s.WriteEnd(bkXGrenzen::Grenze);
}

// ---- the list ----------------------------------------------------------------------------

TXGrenze* TXGrenzen::GetXGrenze(qint32 id, TXGrenzeKind kind) const {
    for (const auto& xg : List)
        if (xg->ID == id && xg->Kind == kind)
            return xg.get();
    return nullptr;
}

// An outline already there comes back untouched, with its own look and place. A new one goes on
// top; the list holds pointers, so addresses given out earlier survive its growth.
TXGrenze* TXGrenzen::Add(qint32 id, TXGrenzeKind kind) {
    if (TXGrenze* xg = GetXGrenze(id, kind))
        return xg;
    List.push_back(std::make_unique<TXGrenze>(Plan));
    List.back()->Init(id, kind);
    return List.back().get();
}

void TXGrenzen::ToFront(TXGrenze* xg) {
    const auto it = std::find_if(List.begin(), List.end(), [xg](const auto& p) { return p.get() == xg; });
    // Moves the one outline to the end and keeps the order of the rest: with B chosen, A B C D
    // becomes A C D B.
    if (it != List.end())
        std::rotate(it, it + 1, List.end());
}

TXGrenze* TXGrenzen::GetByPoint(TPoint c, double dist) const {
    for (auto it = List.rbegin(); it != List.rend(); ++it) {
        const TXGrenze& xg = **it;
        if (!xg.Visible || !PointInRectangle(xg.Polys.Clip, c))
            continue;
        // Only the border line is a hit: a click inside stays with the areas below.
        for (const TPolyLine& p : xg.Polys.Outer)
            if (PointNearPoly(c, p, dist))
                return it->get();
    }
    return nullptr;
}

namespace {

QPolygon Projected(const TPolyLine& line, double f, TPoint off) {
    QPolygon p(int(line.size()));
    // The offset is added in cells, before scaling, and rounding comes last: cell 105 with offset
    // -100 and factor 2 gives pixel 10.
    for (std::size_t i = 0; i < line.size(); ++i)
        p[int(i)] = QPoint(Nearest((line[i].X + off.X) * f), Nearest((line[i].Y + off.Y) * f));
    return p;
}

// The hatch as a brush: one tile of a × a pixels with its line, repeated from the canvas's origin,
// so that the lines of all outlines lie on one grid of multiples of a; filling an outline's region
// with it hatches the region and leaves its holes (odd-even fill) and everything outside alone.
QBrush HatchBrush(const QColor& color, THatchType h, int a, int width) {
    QImage tile(a, a, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    // Each line also at the neighbouring tiles' places, so a wide line continues across the seam.
    for (const int k : {-a, 0, a}) {
        switch (h) {
        case haVert: p.drawLine(k, -a, k, 2 * a); break;
        case haHorz: p.drawLine(-a, k, 2 * a, k); break;
        case haDiag1: p.drawLine(k - a, -a, k + 2 * a, 2 * a); break; // x - y = k
        case haDiag2: p.drawLine(k + 2 * a, -a, k - a, 2 * a); break; // x + y = k + a
        case haNone: break;
        }
    }
    p.end();
    return QBrush(tile);
}

} // namespace

void TXGrenzen::Draw(QPainter& canvas, double factor, TPoint offset, const QRegion* defaultRgn) {
    if (List.empty() || factor <= 0)
        return;
    QRect clip;
    if (canvas.hasClipping()) {
        clip = canvas.clipBoundingRect().toAlignedRect();
    } else {
        const QPaintDevice* d = canvas.device();
        clip = canvas.worldTransform().inverted().mapRect(QRect(0, 0, d->width(), d->height()));
    }
    // Undoes the projection to get the cells in view: with factor 0.5 and offset -100, pixel 50 is
    // cell 50 / 0.5 + 100 = 200. QRect's right and bottom name the last pixel inside, hence the +
    // 1.
    const TRect visible =
        OffsetRectBy(ScaleRect(TRect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}, 1 / factor),
                     -offset.X, -offset.Y);

    for (const auto& p : List) {
        TXGrenze& xg = *p;
        if (!xg.Visible)
            continue;
        // After the visibility test, so hidden outlines cost no building, and before the next
        // test, which needs a current Clip.
        xg.Update();
        if (xg.Polys.Outer.empty() || !RectsOverlap(xg.Polys.Clip, visible))
            continue;
        const QColor color = MapColor(xg.Color);
        canvas.setBrush(Qt::NoBrush);
        // Two cells wide. At small scales this rounds to 0 (factor 0.2 gives 0.4), a width Qt
        // draws as one pixel, so the border does not vanish.
        canvas.setPen(QPen(color, Nearest(2 * factor), Qt::SolidLine));
        QPainterPath region;
        region.setFillRule(Qt::OddEvenFill); // holes lie inside their outer rings and stay unhatched
        for (const TPolygons* polys : {&xg.Polys.Outer, &xg.Polys.Inner})
            for (const TPolyLine& line : *polys) {
                const QPolygon q = Projected(line, factor, offset);
                canvas.drawPolyline(q);
                region.addPolygon(q);
            }
        if (xg.Hatch == haNone)
            continue;
        // The region narrows an existing clip or, where there is none, becomes the clip. Saving
        // and restoring confine it to this hatch; otherwise it would cut the next outline's border
        // too.
        if (defaultRgn) {
            canvas.save();
            canvas.setClipRegion(*defaultRgn, canvas.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        canvas.setPen(Qt::NoPen);
        // At least one pixel, as a tile of size 0 cannot be painted: spacing 10 at factor 0.04
        // rounds to 0. At factor 0.5, hd2 gives tiles of 10 pixels.
        canvas.setBrush(
            HatchBrush(color, xg.Hatch, std::max(1, Nearest(HatchSpacing(xg.Density) * factor)), Nearest(factor)));
        canvas.drawPath(region);
        if (defaultRgn)
            canvas.restore();
    }
}

std::vector<TXGrenze*> TXGrenzen::GetVisible() const {
    std::vector<TXGrenze*> v;
    for (const auto& p : List)
        if (p->Visible)
            v.push_back(p.get());
    // The limit counts hidden outlines too: with 201 in the list and 3 visible, names are still
    // left out.
    if (List.size() > 200) {
        // Names are not compared for long lists; within a kind the list order stays.
        std::stable_sort(v.begin(), v.end(), [](const TXGrenze* a, const TXGrenze* b) { return a->Kind < b->Kind; });
        return v;
    }
    // Each name is looked up once here, not at every comparison. The kind's digit in front sorts
    // newspapers (0) before locations (1).
    std::vector<std::pair<QString, TXGrenze*>> keyed;
    keyed.reserve(v.size());
    for (TXGrenze* xg : v)
        keyed.emplace_back(QString::number(int(xg->Kind)) + xg->GetName(false), xg);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = keyed[i].second;
    return v;
}

QString TXGrenzen::ListText() const {
    QStringList lines;
    lines.reserve(qsizetype(List.size()));
    // Leading zeros make the text order follow the colour value: 255 becomes 000000255. The name
    // goes in last, so a %1 in it is not replaced.
    for (const auto& xg : List)
        lines << QStringLiteral("%1\t%2").arg(qint64(xg->Color), 9, 10, QLatin1Char('0')).arg(xg->GetName(false));
    lines.sort();
    QString text;
    for (const QString& l : lines)
        text += l + QLatin1Char('\n');
    return text;
}

void TXGrenzen::Invalidate(qint32 locationID) {
    for (const auto& p : List)
        if (p->Kind == xgStandort && p->ID == locationID)
            p->Invalidate();
}

void TXGrenzen::Update() {
    // Backwards, so that erasing an entry shifts only those already visited.
    for (std::size_t i = List.size(); i-- > 0;) {
        TXGrenze& xg = *List[i];
        // Only locations are dropped; a newspaper gone from the data stays under its stored name.
        // Erasing destroys the outline, so pointers to it from Add or GetVisible end here.
        if (xg.Kind == xgStandort && !Plan.OView().GetBasis(xg.ID)) {
            List.erase(List.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!xg.Visible || !xg.IsInvalid())
            continue;
        CellsChanged.Raise(Inclusive(xg.Polys.Clip));
        xg.SetPolygons();
        CellsChanged.Raise(Inclusive(xg.Polys.Clip));
    }
}

void TXGrenzen::BlockLoad(TBlockStream& s, bool insert) {
    while (s.ReadBlock(bkXGrenzen::Section)) {
        if (s.ID() != bkXGrenzen::Grenze)
            continue;
        auto xg = std::make_unique<TXGrenze>(Plan);
        xg->Invalidate();
        xg->BlockLoad(s);
        // An inserted plan adds no second outline of one area: the open plan's keeps its look.
        if (insert && GetXGrenze(xg->ID, xg->Kind))
            continue;
        // Building asks the plan for the member areas, so these must be loaded by now. Hidden
        // outlines stay unbuilt until shown.
        if (xg->Visible)
            xg->SetPolygons();
        List.push_back(std::move(xg));
    }
}

void TXGrenzen::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkXGrenzen::Section);
    // Written in list order, which loading restores, so the drawing order survives. Although this
    // method is const, each outline refreshes its Name here.
    for (const auto& xg : List)
        xg->BlockStore(s);
    s.WriteEnd(bkXGrenzen::Section);
}
