// maps/draw/unMapRenderer.cpp
#include "draw/unMapRenderer.h"

#include "draw/unMapPaint.h"
#include "map/unMap.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Restores the painter however the drawing ends.
class TDrawingScope {
public:
    // Made only after Begin has returned, since End undoes the save done there. It then runs on a
    // normal return and when a layer throws.
    explicit TDrawingScope(TMapRenderer& r) : R(r) {}
    ~TDrawingScope() { R.End(); }
    TDrawingScope(const TDrawingScope&) = delete;
    TDrawingScope& operator=(const TDrawingScope&) = delete;

private:
    TMapRenderer& R;
};

} // namespace

// ---- layers by magnification ---------------------------------------------------------------

TPunktarten MapPunktArten(double cpi, const TMSetup& setup) {
    // The steps add up as cpi falls, and each limit itself is excluded: at 500 the set holds
    // pa500, pa100, pa50, pa20, paBAB and paSee, while pa10 waits for less than 450. The setup can
    // then only take kinds away.
    TPunktarten a{pa500};
    if (cpi < 1000)
        a.Include(pa100);
    if (cpi < 700)
        a.Include(pa50);
    if (cpi < 550)
        a = a | TPunktarten{pa20, paBAB, paSee};
    if (cpi < 450)
        a.Include(pa10);
    if (cpi < 350)
        a = a | TPunktarten{pa0, paBS, paFlussG, paFlussK};
    if (!setup.Has(msStadt))
        a = a - TPunktarten{pa500, pa100, pa50, pa20, pa10, pa0};
    const std::pair<TPunktart, TFlaechenart> features[] = {
        {paBAB, faBAB}, {paBS, faBS}, {paSee, faSee}, {paFlussK, faFlussK}, {paFlussG, faFlussG}};
    // A feature's label goes when the feature itself is switched off. Roads and motorways must
    // also be listed in FCaptions.
    for (const auto& [p, f] : features)
        if (!setup.Flaechen.Contains(f))
            a.Exclude(p);
    if (!setup.FCaptions.Contains(faBS))
        a.Exclude(paBS);
    if (!setup.FCaptions.Contains(faBAB))
        a.Exclude(paBAB);
    return a;
}

TFlaechenarten MapFlaechenArten(double cpi, const TMSetup& setup) {
    TFlaechenarten f{faFlussG};
    if (cpi < 550)
        f = f | TFlaechenarten{faFlussK, faSee, faBAB};
    if (cpi < 350)
        f.Include(faBS);
    // faFlussG is in the set at any cpi if the setup has it, though its names appear only below
    // 350.
    return f & setup.Flaechen;
}

int LabelFontHeight(TPunktart art, double cpi, double ppi) {
    int s = 0;
    switch (art) {
    case pa500: s = 16; break;
    case pa100: s = 13; break;
    case pa50: s = 10; break;
    case pa20: s = 8; break;
    case pa10: s = 7; break;
    case pa0: s = 6; break;
    case paBAB:
    case paBS:
    case paSee:
    case paFlussG:
    case paFlussK: s = 7; break;
    case paNull: s = 0; break;
    }
    // Grows with the logarithm of the magnification: cpi 500, ppi 96 and s = 16 give 2.303 * 0.48
    // * 16 = 17.7, so 18. From cpi 5000 upwards the logarithm is zero or negative and the height
    // stays at 1.
    return std::max(1, Nearest(std::log(5000 / cpi) * ppi / 200 * s));
}

// ---- the drawing ---------------------------------------------------------------------------

TMapRenderer::TMapRenderer(TMap& map) : Map(map) {}

TMapRenderer::~TMapRenderer() = default;

void TMapRenderer::Draw(QPainter& canvas, TPoint cellOffset, double cpi, double ppi, const QRegion* defaultRgn) {
    Begin(canvas, cellOffset, cpi, ppi, defaultRgn);
    TDrawingScope scope(*this);
    DrawBackground();
    DrawAreas();
    DrawPLZBorders();
    DrawBoldBorders();
    DrawHook([this](const TMapLayerArgs& a) { Map.OnDrawOutlines(a); }, bool(Map.OnDrawOutlines));
    DrawFlaechen();
    DrawHook([this](const TMapLayerArgs& a) { Map.OnDrawElements(a, elCircles); }, bool(Map.OnDrawElements));
    DrawLabels();
    DrawHook([this](const TMapLayerArgs& a) { Map.OnDrawElements(a, elTextsAndPies); }, bool(Map.OnDrawElements));
}

void TMapRenderer::Begin(QPainter& canvas, TPoint cellOffset, double cpi, double ppi, const QRegion* defaultRgn) {
    C = &canvas;
    Offset = cellOffset;
    // Values of zero or less are replaced, so that F is positive and can be divided by below.
    CPI = cpi > 0 ? cpi : 1;
    PPI = ppi > 0 ? ppi : 96;
    F = PPI / CPI;
    DefaultRgn = defaultRgn;
    C->save();
    C->setRenderHint(QPainter::Antialiasing, false);
    C->setBackgroundMode(Qt::TransparentMode);
    // StartClip stays empty for a canvas without a clip, which tells RestoreClip to switch
    // clipping off. The drawing area is then the whole device, mapped back into the painter's
    // coordinates.
    StartClip.reset();
    if (C->hasClipping()) {
        StartClip = C->clipRegion();
        ClipRect = C->clipBoundingRect().toAlignedRect();
    } else {
        const QPaintDevice* d = C->device();
        ClipRect = C->worldTransform().inverted().mapRect(QRect(0, 0, d->width(), d->height()));
    }
    ClipPixels = {ClipRect.left(), ClipRect.top(), ClipRect.right(), ClipRect.bottom()};
    // QRect's right and bottom are the last pixels inside, so one is added before scaling;
    // otherwise the cells of the last column and row would be cut off.
    const TRect px{ClipRect.left(), ClipRect.top(), ClipRect.right() + 1, ClipRect.bottom() + 1};
    ClipCells = OffsetRectBy(ScaleRect(px, 1 / F), -Offset.X, -Offset.Y);

    Map.PunktArten = MapPunktArten(CPI, Map.Setup);
    Map.FlaechenArten = MapFlaechenArten(CPI, Map.Setup);
    Cache = &Caches.Use(Offset, F, &GStore());
    if (StateStamp.size() != Map.GView.ABasen.size()) {
        StateStamp.assign(Map.GView.ABasen.size(), 0);
        States.assign(Map.GView.ABasen.size(), 0);
    }
    // A new stamp outdates every kept booking state without clearing the list. The entries above
    // start at 0, which the raised stamp does not match.
    ++Stamp;
    // Metrics belong to one device, so the fonts go with each drawing. CurFont points into this
    // map and must be reset with it.
    Fonts.clear();
    Region.reset();
    CurPenWidth = -1;
    CurStyle = -1;
    CurFont = nullptr;
}

void TMapRenderer::End() {
    // Makes a second call harmless: C is null once the painter has been given back.
    if (!C)
        return;
    Region.reset();
    C->restore();
    C = nullptr;
}

void TMapRenderer::DrawHook(const std::function<void(const TMapLayerArgs&)>& layer, bool set) {
    // Calling an empty std::function throws, so the caller says whether the hook is set.
    if (!set)
        return;
    C->save();
    layer(TMapLayerArgs{*C, F, Offset, CPI, PPI, DefaultRgn});
    C->restore();
    // The hook may have left anything set.
    CurPenWidth = -1;
    CurStyle = -1;
    CurFont = nullptr;
}

// ---- areas ---------------------------------------------------------------------------------

const TPolyCache::TEntry* TMapRenderer::Projected(TByteView blob) {
    if (!blob)
        return nullptr;
    const TPolyCache::TEntry& e = Cache->Get(blob);
    // An outline that does not decode is left out.
    return e.Poly.isEmpty() ? nullptr : &e;
}

// Compared by address, not by number: another object may carry the same code without being the
// area view's own.
bool TMapRenderer::InView(const TGBasis& a) const { return Map.GView.GetBasis(a.Code()) == &a; }

const TPolyCache::TEntry* TMapRenderer::Outline(const TGBasis& a, std::size_t k) {
    const TByteView blob = a.Grenzen[k];
    if (!blob)
        return nullptr;
    // The area view's outlines stay as they are; a location's change with its members.
    const TPolyCache::TEntry& e = InView(a) ? Cache->Get(a.Code(), a.Grenzen.size(), k, blob) : Cache->Get(blob);
    return e.Poly.isEmpty() ? nullptr : &e;
}

quint8 TMapRenderer::State(const TGBasis& a) {
    const quint16 code = a.Code();
    // Only the area view's own areas are kept by number. Any other is asked anew each time, as its
    // code could name somebody else's entry.
    if (code >= StateStamp.size() || !InView(a))
        return GetAreaBelegung(Map, a);
    if (StateStamp[code] != Stamp) {
        States[code] = GetAreaBelegung(Map, a);
        StateStamp[code] = Stamp;
    }
    return States[code];
}

bool TMapRenderer::IsShown(const TGBasis& a) const {
    const TGBasis* s = Map.ToShow;
    if (!s)
        return false;
    if (s == &a)
        return true;
    if (s->Art() != gaOrt)
        return false;
    // The members of a location are matched by number, so they show up even if the location holds
    // different objects.
    return std::any_of(s->Children.begin(), s->Children.end(),
                       [&a](const TGBasis* c) { return c->Code() == a.Code(); });
}

TMapRenderer::TAreaStyle TMapRenderer::StyleOf(const TGBasis& a, TPaintMode mode) {
    const TMSetup& setup = Map.Setup;
    TAreaStyle st;
    // Goes before everything else: a shown area is lime whatever its state, theme or paint mode.
    if (IsShown(a)) {
        st.Fill = clLime;
        return st;
    }
    if (mode == pmBackground) {
        if (a.IsBelegbar())
            st.Fill = setup.Has(msNurBelegte) ? MapNeutral : setup.GetThemeColor(0);
        else
            st.Fill = clWhite;
        return st;
    }
    const quint8 s = State(a);
    const TColor v = setup.GetThemeColor(a.ThemeIndex);
    const bool grenzen = setup.Has(msGrenzen);
    if (setup.Has(msNurBelegte)) {
        // DrawAreas passes over unbooked areas in this mode, so state 0 arrives here through
        // enclaves and lake islands. A booked area with msGrenzen keeps the black outline that
        // TAreaStyle starts with.
        if (s == 0) {
            st.Pen = v;
            st.Fill = MapNeutral;
        } else {
            if (!grenzen)
                st.Pen = v;
            st.Fill = v;
        }
        return st;
    }
    const bool noHatch = setup.Has(msNoHatch);
    if (s == 0)
        st.Pen = grenzen ? clSilver : v;
    else if (grenzen)
        st.Pen = clBlack;
    else
        st.Pen = noHatch ? v : clSilver;
    st.Fill = v;
    // State 1 is hatched one way, higher states both ways; unbooked areas and msNoHatch are filled
    // plainly.
    st.Style = s == 0 || noHatch ? bsSolid : s == 1 ? bsBDiagonal : bsDiagCross;
    return st;
}

void TMapRenderer::PaintPolygon(const TPolyCache::TEntry& e, const TAreaStyle& st, bool addToRegion) {
    // Added before the visibility test: a label point may lie just outside the picture, and its
    // name is kept only if the region covers the point.
    if (Region && addToRegion)
        Region->Add(e.Poly, e.Bounds);
    // One pixel wider than the clip, because the outline's pen reaches beyond the polygon's
    // bounds.
    if (!e.Bounds.intersects(ClipRect.adjusted(-1, -1, 1, 1)))
        return;
    SetPen(st.Pen, 1);
    SetBrush(st.Fill, st.Style);
    C->drawPolygon(e.Poly);
}

void TMapRenderer::PaintArea(const TGBasis& a, TPaintMode mode, bool addToRegion) {
    if (a.Grenzen.empty())
        return;
    const TAreaStyle st = StyleOf(a, mode);
    for (std::size_t k = 0; k < a.Grenzen.size(); ++k)
        if (const TPolyCache::TEntry* e = Outline(a, k))
            PaintPolygon(*e, st, addToRegion);
}

void TMapRenderer::DrawArea(const TGBasis& a) {
    if (!Meets(a.Gebiet.GrenzenClip()))
        return;
    PaintArea(a, pmNormal, true);
    // An enclosed area is painted over its encloser in its own style; one the area view does not
    // know, or whose outline does not decode, is left out.
    for (const TEnklave& e : a.Enklaven) {
        const TGBasis* enclosed = Map.GView.GetBasis(e.Gebiet());
        if (!enclosed)
            continue;
        if (const TPolyCache::TEntry* p = Projected(GetPolygon(gkGrenze, e.Polygon())))
            PaintPolygon(*p, StyleOf(*enclosed, pmNormal), false);
    }
}

void TMapRenderer::DrawBackground() {
    if (!Map.Setup.Has(msBackground))
        return;
    // Water first, then the nations on top, so whatever no nation covers remains water.
    C->fillRect(ClipRect, MapColor(MapWater));
    for (const TGBasis* b : Map.AreasOf(gaNation))
        if (Meets(b->Gebiet.GrenzenClip()))
            PaintArea(*b, pmBackground, false);
}

void TMapRenderer::DrawAreas() {
    const TMSetup& setup = Map.Setup;
    // The region must exist before the first area is painted, as PaintPolygon fills it along the
    // way. With a background there is none, and neither clipping nor labels are limited by areas.
    if (!setup.Has(msBackground))
        Region.emplace();
    // Unbooked areas come first, so that the outlines of booked neighbours lie over theirs.
    // Without msGrenzen, those of theme 0 are left out.
    if (!setup.Has(msNurBelegte)) {
        const bool grenzen = setup.Has(msGrenzen);
        for (const TGBasis* b : Map.Basen)
            if (Meets(b->Gebiet.GrenzenClip()) && (b->ThemeIndex > 0 || grenzen) && State(*b) == 0)
                DrawArea(*b);
    }
    for (const TGBasis* b : Map.Basen)
        if (Meets(b->Gebiet.GrenzenClip()) && State(*b) != 0)
            DrawArea(*b);
    // Last, so that no neighbour's fill or outline covers the shown area.
    if (Map.ToShow)
        DrawArea(*Map.ToShow);
}

// ---- borders, water, roads -----------------------------------------------------------------

void TMapRenderer::DrawPLZBorders() {
    if (CPI > 350 || !Map.Setup.Has(msPLZ))
        return;
    const bool clipped = ClipToRegion();
    DrawOutlines(Map.AreasOf(gaPLZ), MapPLZBorder, 1);
    if (clipped)
        RestoreClip();
}

void TMapRenderer::DrawBoldBorders() {
    const TGebietsArt bold = Map.Setup.Bold;
    if (bold == gaUndef || bold >= GebietsArtCount)
        return;
    DrawOutlines(Map.AreasOf(bold), MapBoldBorder, 2);
}

void TMapRenderer::DrawOutlines(const std::vector<TGBasis*>& areas, TColor color, double width) {
    // Widths are in cells: 2 cells at F = 0.48 give 0.96 and so one pixel, and smaller results are
    // raised to 1.
    SetPen(color, std::max(1, Nearest(F * width)));
    NoBrush();
    for (const TGBasis* b : areas)
        if (Meets(b->Gebiet.GrenzenClip()))
            for (std::size_t k = 0; k < b->Grenzen.size(); ++k)
                if (const TPolyCache::TEntry* e = Outline(*b, k))
                    C->drawPolyline(e->Poly);
}

void TMapRenderer::DrawFlaechen() {
    if (Map.FlaechenArten.Empty())
        return;
    const bool clipped = ClipToRegion();
    // Rivers and roads are open lines: the decoded polygon's closing point is left out.
    const auto line = [this](const QPolygon& p, TColor color, double width) {
        SetPen(color, std::max(1, Nearest(F * width)));
        C->drawPolyline(p.constData(), int(p.size()) - 1);
    };
    for (const TFlaeche fl : TRecs<TFlaeche>(GStore().GetAll(gkFlaeche))) {
        const TFlaechenart art = fl.Art();
        // Kind and clip are tested before the polygon is fetched, so features out of sight are not
        // decoded.
        if (!Map.FlaechenArten.Contains(art) || !Meets(fl.Clip()))
            continue;
        const TPolyCache::TEntry* e = Projected(GetPolygon(gkFlaechenPolygon, fl.Code()));
        if (!e)
            continue;
        switch (art) {
        case faFlussG:
        case faFlussK:
            NoBrush();
            line(e->Poly, MapWater, 1.5);
            break;
        case faSee:
            SetPen(MapWater, 1);
            SetBrush(MapWater, bsSolid);
            C->drawPolygon(e->Poly);
            // The lake has just been filled over its islands, so those that may touch it are
            // painted again on top. They are not added to the region, whose path is already in use
            // as the clip.
            if (Map.BasenArt == gaGem)
                for (const TGBasis* insel : Map.Inseln)
                    if (RectsOverlap(insel->Gebiet.GrenzenClip(), fl.Clip()))
                        PaintArea(*insel, pmNormal, false);
            break;
        case faBAB:
            NoBrush();
            line(e->Poly, MapMotorway, 5);
            break;
        case faBS:
            NoBrush();
            line(e->Poly, clYellow, 2.5);
            break;
        case faNull: break;
        }
    }
    if (clipped)
        RestoreClip();
}

// ---- the canvas ----------------------------------------------------------------------------

void TMapRenderer::SetPen(TColor color, int width) {
    // A width of -1 matches no request and so forces the pen to be set, which is how other code
    // reports that it changed the pen itself.
    if (CurPenWidth == width && CurPen == color)
        return;
    const auto [it, made] = Pens.try_emplace(quint64(color) << 32 | quint32(width));
    if (made) {
        it->second = QPen(MapColor(color), width);
        // Lines of a few pixels end and bend round, as thick lines on a map do.
        if (width > 1) {
            it->second.setCapStyle(Qt::RoundCap);
            it->second.setJoinStyle(Qt::RoundJoin);
        }
    }
    C->setPen(it->second);
    CurPen = color;
    CurPenWidth = width;
}

void TMapRenderer::SetBrush(TColor fill, TBrushStyle style) {
    if (CurStyle == style && CurFill == fill)
        return;
    CurStyle = style;
    CurFill = fill;
    if (style == bsSolid) {
        const auto [it, made] = Brushes.try_emplace(fill);
        if (made)
            it->second = QBrush(MapColor(fill));
        C->setBrush(it->second);
        return;
    }
    if (style == bsClear) {
        C->setBrush(Qt::NoBrush);
        return;
    }
    // A pattern of silver lines over the fill, a tenth of an inch apart at any magnification.
    const int size = std::max(1, Nearest(PPI * 0.1));
    // The size belongs to the key because the brushes outlive the drawing and another canvas may
    // have a different ppi: 96 gives 10 pixels, 300 gives 30.
    const auto key = std::make_tuple(fill, int(style), size);
    auto it = Hatches.find(key);
    if (it == Hatches.end())
        it = Hatches.emplace(key, QBrush(HatchBitmap.Get(MapColor(clSilver), MapColor(fill), style, size))).first;
    C->setBrush(it->second);
}

// Always the same colour, so that repeated calls count as no change.
void TMapRenderer::NoBrush() { SetBrush(0, bsClear); }

bool TMapRenderer::ClipToRegion() {
    // False tells the caller that no clip was set and that RestoreClip is not needed.
    if (!Region)
        return false;
    RestoreClip();
    // Within the clip the drawing started with: nothing reaches past a print map's frame.
    C->setClipPath(Region->Path(), C->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return true;
}

void TMapRenderer::RestoreClip() {
    // The caller's region goes before the canvas's own clip; with neither, clipping is switched
    // off.
    if (DefaultRgn)
        C->setClipRegion(*DefaultRgn);
    else if (StartClip)
        C->setClipRegion(*StartClip);
    else
        C->setClipping(false);
}
