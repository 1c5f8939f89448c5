// tools/demo/unDemoRender.cpp
#include "unDemoRender.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

// Holds what one picture derives from the model: the visible box, the scale and the links turned
// round. It refers to the model without copying it, so the model must outlive it.
class TRender {
public:
    TRender(const TGeoModel& m, int width, TRect box) : M(m) {
        const TGeoGebiet* nation = m.Gebiet(GeoNummern::Nation);
        // A requested box wins, then the clip rectangle of the nation; the fixed rectangle serves
        // a model that has no nation.
        Box = box != TRect{} ? box : nation ? nation->GrenzenClip : TRect{30000, 69000, 38000, 80000};
        // One scale for both axes keeps the shapes true, and the height follows from it. With
        // width 832 and a box of 8000 by 11000, F is (832 - 32) / 8000 = 0.1 and the height 1100 +
        // 32 = 1132. The max keeps a box without width from dividing by zero.
        F = double(width - 2 * Rand) / std::max(1, Box.Right - Box.Left);
        Height = int((Box.Bottom - Box.Top) * F) + 2 * Rand;
        for (const TGeoLink& l : m.Links)
            Parents[l.Child].push_back(l.Parent);
    }

    // The box's top left corner lands at (Rand, Rand). Points outside the box get positions beyond
    // the margin and are not filtered here.
    QPointF Px(TPoint p) const { return {Rand + (p.X - Box.Left) * F, Rand + (p.Y - Box.Top) * F}; }

    // The ring stays open: drawPolygon closes it by itself, while drawPolyline must leave rivers
    // and roads open.
    QPolygonF Poly(const TPolyLine& ring) const {
        QPolygonF poly;
        for (const TPoint& p : ring)
            poly << Px(p);
        return poly;
    }

    // The first ancestor of the given kind, depth first over all parents (read from a file, a
    // district's first parent may be its Nielsen region); 0 when none.
    int Ancestor(int code, TGeoArt art, int depth = 0) const {
        const TGeoGebiet* g = M.Gebiet(code);
        // The area itself counts, so asking a state for its state answers its own number.
        if (g && g->Art == art)
            return code;
        const auto it = Parents.find(code);
        // The depth limit ends the recursion if the links form a circle; ancestors up to nine
        // links away are still found.
        if (it == Parents.end() || depth > 8)
            return 0;
        for (const int p : it->second)
            if (const int found = Ancestor(p, art, depth + 1))
                return found;
        return 0;
    }

    QColor Colour(const TGeoGebiet& g) const {
        if (Gruppen) {
            const auto it = Gruppen->find(g.Code);
            if (it == Gruppen->end())
                return QColor(250, 250, 250);
            const int k = it->second;
            // The factor 137 throws consecutive groups far apart on the colour wheel: groups 1, 2
            // and 3 get the hues 137, 274 and 51. Saturation and lightness vary as well, so that
            // groups with similar hues still differ.
            return QColor::fromHsl(k * 137 % 360, 90 + k * 53 % 100, 150 + k * 31 % 70);
        }
        if (g.Art == TGeoArt::PLZ) {
            // By postcode region, the zones (first digit) in neighbouring hues.
            const int region = (g.GKZ - 100000) / 1000;
            // GKZ 145127 gives region 45, so the hue is 4 * 36 + 5 * 3 = 159. The highest region,
            // 99, reaches 351 and stays inside the colour wheel. Lightness varies with the region
            // and with odd or even area codes.
            return QColor::fromHsl((region / 10) * 36 + (region % 10) * 3, 140,
                                   185 + (region % 3) * 15 + (g.Code % 2) * 8);
        }
        static const int hues[16] = {200, 20, 100, 340, 45, 160, 280, 130, 215, 0, 330, 75, 185, 255, 30, 300};
        const int land = Ancestor(g.Code, TGeoArt::Land);
        const int kreis = Ancestor(g.Code, TGeoArt::Kreis);
        // Without a state the hue is 0 and the saturation below is 0 too, which gives a grey.
        const int hue = land >= GeoNummern::ErstesLand ? hues[(land - GeoNummern::ErstesLand) % 16] : 0;
        // The district adds 0 to 36 and the area 0 to 8, so lightness runs from 200 to 244 and the
        // areas of a district keep similar shades.
        const int light = 200 + (kreis * 37 % 5) * 9 + (g.Code * 13 % 3) * 4;
        return QColor::fromHsl(hue, land ? 120 : 0, std::min(light, 245));
    }

    // Draws all areas of one kind. Without fill it leaves what lies underneath visible, so borders
    // can be laid over areas already coloured.
    void Areas(QPainter& p, TGeoArt art, const QPen& pen, bool fill) const {
        p.setPen(pen);
        for (const TGeoGebiet& g : M.Gebiete) {
            if (g.Art != art)
                continue;
            p.setBrush(fill ? QBrush(Colour(g)) : Qt::NoBrush);
            const auto it = M.GebietPolygone.find(g.Code);
            if (it == M.GebietPolygone.end())
                continue;
            for (const qint32 code : it->second)
                if (const TGeoPolygon* poly = M.Polygon(code))
                    p.drawPolygon(Poly(poly->Punkte));
            // Enclaves in the enclosed area's colour.
            const auto en = M.Enklaven.find(g.Code);
            // The outline of the enclosing area covers its enclaves, so they are painted after it;
            // border passes without fill skip this.
            if (fill && en != M.Enklaven.end())
                for (const TGeoEnklave& e : en->second)
                    if (const TGeoPolygon* poly = M.Polygon(e.Polygon))
                        if (const TGeoGebiet* inner = M.Gebiet(e.Gebiet)) {
                            p.setBrush(Colour(*inner));
                            p.drawPolygon(Poly(poly->Punkte));
                            p.setBrush(Colour(g));
                        }
        }
    }

    const TGeoModel& M;
    TRect Box;
    double F = 1;
    int Height = 0;
    static constexpr int Rand = 16;
    std::map<int, std::vector<int>> Parents;
    // Not owned; null means colouring by state or postcode region. It must be set before Areas
    // fills anything.
    const std::map<int, int>* Gruppen = nullptr;
};

} // namespace

// Later layers cover earlier ones: filled areas, district and state borders, water and roads, the
// island, and the labels last.
QImage RenderGeoModel(const TGeoModel& model, int width, TGeoArt art, TRect box, const std::map<int, int>* gruppen) {
    TRender r(model, width, box);
    r.Gruppen = gruppen;
    QImage img(width, r.Height, QImage::Format_RGB32);
    img.fill(QColor(167, 203, 239));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r.Areas(p, art, QPen(QColor(150, 150, 150), 0.4), true);
    // When districts are the chosen kind, the filling pass has already drawn their borders.
    if (art != TGeoArt::Kreis)
        r.Areas(p, TGeoArt::Kreis, QPen(QColor(90, 90, 90), 0.9), false);
    r.Areas(p, TGeoArt::Land, QPen(QColor(40, 40, 40), 2.0), false);

    for (const TGeoFlaeche& f : model.Flaechen) {
        const QPolygonF line = r.Poly(f.Linie);
        switch (f.Art) {
        case TGeoFlaechenArt::See:
            p.setPen(QPen(QColor(80, 130, 200), 0.6));
            p.setBrush(QColor(167, 203, 239));
            // Lakes are closed and filled, while the line kinds below are drawn as open lines that
            // no brush fills.
            p.drawPolygon(line);
            break;
        case TGeoFlaechenArt::FlussG:
        case TGeoFlaechenArt::FlussK:
            p.setPen(QPen(QColor(70, 120, 200), f.Art == TGeoFlaechenArt::FlussG ? 1.6 : 0.9));
            p.drawPolyline(line);
            break;
        case TGeoFlaechenArt::BAB:
            p.setPen(QPen(QColor(255, 160, 40), 1.4));
            p.drawPolyline(line);
            break;
        case TGeoFlaechenArt::BS:
            p.setPen(QPen(QColor(210, 190, 0), 0.9));
            p.drawPolyline(line);
            break;
        default: break;
        }
    }
    // The island in the lake is painted again over the water, as the maps do.
    if (const auto it = model.GebietPolygone.find(GeoNummern::Inselgemeinde); it != model.GebietPolygone.end()) {
        p.setPen(QPen(QColor(150, 150, 150), 0.4));
        p.setBrush(r.Colour(*model.Gebiet(GeoNummern::Inselgemeinde)));
        for (const qint32 code : it->second)
            p.drawPolygon(r.Poly(model.Polygon(code)->Punkte));
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    for (const TGeoPunkt& pt : model.Punkte) {
        const bool big = pt.Art == TGeoPunktArt::P500;
        const bool zoomed = box != TRect{};
        // P500 and P100 places are shown on every picture, P50 and P20 only when a box was asked
        // for, and other kinds not at all.
        if (!big && pt.Art != TGeoPunktArt::P100 &&
            !(zoomed && (pt.Art == TGeoPunktArt::P50 || pt.Art == TGeoPunktArt::P20)))
            continue;
        font.setPixelSize(big ? 13 : 10);
        font.setBold(big);
        p.setFont(font);
        const QPointF at = r.Px(pt.Pos);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawEllipse(at, big ? 2.5 : 1.8, big ? 2.5 : 1.8);
        p.drawText(at + QPointF(4, 4), pt.Name);
    }
    return img;
}
