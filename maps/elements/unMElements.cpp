// maps/elements/unMElements.cpp
#include "elements/unMElements.h"

#include "gebiete/unGFace.h"
#include "base/unMainRequest.h"
#include "elements/unElementBlocks.h"
#include "elements/unElementIO.h"
#include "face/unFace.h"
#include "face/unFieldCols.h"
#include "fields/unFields.h"
#include "files/unBlockStream.h"
#include "gui/unGuiUtils.h"
#include "orte/unOGFace.h"
#include "views/unGBasis.h"
#include "views/unOView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Keeps the texts, circles and pies drawn over a map: loads, stores and draws them, and creates,
// restyles, moves or deletes them. An element's place is held in map cells in Clip and becomes
// pixels through factor and offset. Texts and pies must be measured by SetCanvas for the current
// magnification before Draw; new and restyled ones are measured with the values it left behind. A
// press goes through DragInit, which selects, creates or runs the chosen action, then DragMove and
// DragDone. Changes are reported through events, gathered while a TBatch lives.
int N(double v) { return int(std::nearbyint(v)); }

constexpr qint32 MaxElementCell = 200'000;

// Width and height are plain differences, not the inclusive corners of QRect's two-point
// constructor: Left 10 and Right 30 give a width of 20.
QRect QtRect(const TRect& r) { return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }

QPaintDevice* Dev(const QPaintDevice& d) { return const_cast<QPaintDevice*>(&d); }

} // namespace

QString MElementCaption(TMElementClass c) {
    switch (c) {
    case ecText: return QStringLiteral("Text");
    case ecCircle: return QStringLiteral("Kreis");
    case ecPie: return QStringLiteral("Torten-Diagramm");
    case ecNone: break;
    }
    return {};
}

// ---- one element -----------------------------------------------------------------------------

TRect TMElement::PixelRect(double factor, TPoint offset) const {
    // The offset is in cells and is added before scaling: Left 10 with offset -4 and factor 0.5
    // gives pixel 3. The corners are rounded one by one, so the pixel width may differ by one as
    // the map scrolls to another offset.
    return {N((Clip.Left + offset.X) * factor), N((Clip.Top + offset.Y) * factor), N((Clip.Right + offset.X) * factor),
            N((Clip.Bottom + offset.Y) * factor)};
}

void TMElement::LoadBase(TBlockStream& s) {
    while (s.ReadBlock(bkMElements::Element)) {
        switch (s.ID()) {
        case bkMElements::Clip: {
            // The map's cells lie between 25,000 and 83,000: a corner beyond 200,000 either way
            // can only come from a damaged file, and held there every conversion of the element
            // to pixels stays in range at the magnifications the views take.
            const TRect r = ReadRect(s, bkMElements::Clip);
            const auto cell = [](qint32 v) { return std::clamp(v, -MaxElementCell, MaxElementCell); };
            Clip = {cell(r.Left), cell(r.Top), cell(r.Right), cell(r.Bottom)};
            break;
        }
        case bkMElements::State: {
            quint8 b = 0;
            s.ReadByt(bkMElements::State, b);
            State = TMElementStates::FromBits(b);
            break;
        }
        default: break;
        }
    }
    // A stored selection means nothing in another session.
    State.Exclude(esSelected);
}

void TMElement::StoreBase(TBlockStream& s) const {
    s.WriteBegin(bkMElements::Element);
    WriteRect(s, bkMElements::Clip, Clip);
    s.WriteByt(bkMElements::State, State.Bits());
    s.WriteEnd(bkMElements::Element);
}

// An unscaled text gets the same font at any magnification. Its size in cells therefore shrinks as
// the map is enlarged, which is why Clip has to be measured again for a new factor.
QFont TMText::DrawFont(double factor) const { return RecToFont(Font, Scaled ? 2 * factor : 2); }

void TMText::SetClip(const QPaintDevice& device, TPoint p, double factor) {
    const QFontMetrics m(DrawFont(factor), Dev(device));
    // Pixels are divided by the factor to get cells, then a margin is added. A text 120 pixels
    // wide and 30 high at factor 2 takes 60 + 10 = 70 cells by 15 + 8 = 23. The top left corner
    // stays at p.
    Clip = {p.X, p.Y, p.X + N(m.horizontalAdvance(Text) / factor) + 10, p.Y + N(m.height() / factor) + 8};
}

void TMText::Draw(QPainter& canvas, double factor, TPoint offset) {
    const TRect r = PixelRect(factor, offset);
    canvas.setFont(DrawFont(factor));
    canvas.setPen(QPen(Qt::black, 1));
    if (Frame) {
        canvas.setBrush(ColorFromRef(Color));
        canvas.drawRect(QtRect(r));
    } else {
        canvas.setBrush(Qt::NoBrush);
    }
    // The frame is drawn with a black pen, so the font's colour can only be set after it.
    canvas.setPen(ColorFromRef(Font.Color));
    // QPainter places text by its baseline, hence the ascent. The insets of 5 and 2 cells lie
    // within the margins of 10 and 8 that SetClip adds, and scale with the map even when the font
    // does not.
    canvas.drawText(r.Left + N(5 * factor), r.Top + N(2 * factor) + canvas.fontMetrics().ascent(), Text);
}

void TMText::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkMElements::Text)) {
        quint8 b = 0;
        switch (s.ID()) {
        case bkMElements::Element: LoadBase(s); break;
        case bkMElements::TextText: s.ReadStr(bkMElements::TextText, Text); break;
        case bkMElements::TextFont: Font = ReadFontRec(s, bkMElements::TextFont); break;
        case bkMElements::TextFrame: s.ReadBoo(bkMElements::TextFrame, Frame); break;
        case bkMElements::TextScaled: s.ReadBoo(bkMElements::TextScaled, Scaled); break;
        case bkMElements::TextGArt:
            s.ReadByt(bkMElements::TextGArt, b);
            GArt = EnumOrFirst<TGebietsArt>(b, gaOrt + 1);
            break;
        case bkMElements::TextFArt:
            s.ReadByt(bkMElements::TextFArt, b);
            FArt = EnumOrFirst<TFlaechenart>(b, FlaechenartCount);
            break;
        case bkMElements::TextField: s.ReadLon(bkMElements::TextField, Field); break;
        case bkMElements::TextColor: Color = ReadColor(s, bkMElements::TextColor); break;
        default: break;
        }
    }
}

void TMText::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMElements::Text);
    StoreBase(s);
    s.WriteStr(bkMElements::TextText, Text);
    s.WriteRec(bkMElements::TextFont, Font.ToBytes());
    s.WriteBoo(bkMElements::TextFrame, Frame);
    s.WriteBoo(bkMElements::TextScaled, Scaled);
    s.WriteByt(bkMElements::TextGArt, GArt);
    s.WriteByt(bkMElements::TextFArt, FArt);
    s.WriteLon(bkMElements::TextField, Field);
    s.WriteLon(bkMElements::TextColor, qint32(Color));
    s.WriteEnd(bkMElements::Text);
}

void TMCircle::SetClip(TPoint mid, double radiusKm) {
    // The radius comes in kilometres, Clip is in cells. No font or device takes part, so a circle
    // needs no measuring when the magnification changes.
    const double c = radiusKm * MapUnitsPerKm;
    Clip = {N(mid.X - c), N(mid.Y - c), N(mid.X + c), N(mid.Y + c)};
}

// Reverses SetClip from half the width. The corners were rounded to whole cells, so the result can
// differ slightly from the radius that was set.
double TMCircle::GetRadius() const { return RoundDec((Clip.Right - Clip.Left) / 2.0 / MapUnitsPerKm, 2); }

void TMCircle::Draw(QPainter& canvas, double factor, TPoint offset) {
    if (Fill)
        canvas.setBrush(ColorFromRef(Color));
    else
        canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(Qt::black, 1));
    canvas.drawEllipse(QtRect(PixelRect(factor, offset)));
}

void TMCircle::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkMElements::Circle)) {
        switch (s.ID()) {
        case bkMElements::Element: LoadBase(s); break;
        case bkMElements::CircleColor: Color = ReadColor(s, bkMElements::CircleColor); break;
        case bkMElements::CircleFill: s.ReadBoo(bkMElements::CircleFill, Fill); break;
        default: break;
        }
    }
}

void TMCircle::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMElements::Circle);
    StoreBase(s);
    s.WriteLon(bkMElements::CircleColor, qint32(Color));
    s.WriteBoo(bkMElements::CircleFill, Fill);
    s.WriteEnd(bkMElements::Circle);
}

void TMPie::SetClip(const QPaintDevice& device, TPoint p, double factor) {
    Pie->SetSize(device, factor * 2, factor * MapUnitsPerKm);
    // Remembers what the layout was measured for. Draw compares the same pair and measures again
    // only if the factor or the resolution differs, so a change to the pie's options has to be
    // followed by SetClip.
    LaidOut = {factor, device.logicalDpiX()};
    // RTotal is in pixels after SetSize and is brought back to cells here; PixelRect multiplies by
    // the factor again when drawing.
    Clip = {p.X, p.Y, p.X + N((Pie->RTotal.Right - Pie->RTotal.Left) / factor),
            p.Y + N((Pie->RTotal.Bottom - Pie->RTotal.Top) / factor)};
}

void TMPie::Draw(QPainter& canvas, double factor, TPoint offset) {
    const TRect r = PixelRect(factor, offset);
    // Measured for this drawing already (the element list does it before drawing): the layout
    // stands.
    if (LaidOut != std::pair{factor, canvas.device()->logicalDpiX()})
        Pie->SetSize(*canvas.device(), 2 * factor, MapUnitsPerKm * factor);
    // The layout does not depend on where the map is scrolled to, so the position is set at each
    // drawing, also when the measuring was skipped.
    Pie->SetPos({r.Left, r.Top});
    Pie->Draw(canvas, 2 * factor);
}

void TMPie::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkMElements::Pie)) {
        switch (s.ID()) {
        case bkMElements::Element: LoadBase(s); break;
        case bkPie::Pie: Pie->BlockLoad(s); break;
        default: break;
        }
    }
}

void TMPie::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMElements::Pie);
    StoreBase(s);
    Pie->BlockStore(s);
    s.WriteEnd(bkMElements::Pie);
}

// ---- the list ----------------------------------------------------------------------------------

TMElements::TMElements(TMap& map) : Map(map), FMeasure(1, 1, QImage::Format_RGB32) {}

TMElements::~TMElements() {
    // The pies leave the defaults' register as they go.
    Selected = nullptr;
    List.clear();
}

// Returns a separate vector of pointers in drawing order, so a caller may delete elements from
// List while walking the result. The pointers do not own anything.
template <class T> std::vector<T*> TMElements::AllOf() const {
    std::vector<T*> r;
    for (const auto& e : List)
        if (auto* t = dynamic_cast<T*>(e.get()))
            r.push_back(t);
    return r;
}

// Compares addresses without looking into the element. Null gives -1, which is why Delete and
// SetBack can be called with an empty selection.
int TMElements::IndexOf(const TMElement* e) const {
    for (std::size_t i = 0; i < List.size(); ++i)
        if (List[i].get() == e)
            return int(i);
    return -1;
}

void TMElements::SetNew() {
    Selected = nullptr;
    List.clear();
    PieDefaults.SetNew();
    TextField = 1;
    TextFont = InitFontRec();
    TextFrame = false;
    TextScaled = true;
    TextGArt = gaUndef;
    TextFArt = faNull;
    TextColor = clWhite;
    CircleColor = clYellow;
    CircleRadius = 3;
    CircleFill = true;
}

void TMElements::BlockLoad(TBlockStream& s, bool insert) {
    // When inserting, the elements already there stay and the loaded ones are added behind them,
    // thus drawn later within their layer.
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkMElements::Section)) {
        std::unique_ptr<TMElement> e;
        switch (s.ID()) {
        case bkPie::Defaults: PieDefaults.BlockLoad(s, insert); break;
        case bkMElements::Text: e = std::make_unique<TMText>(); break;
        case bkMElements::Circle: e = std::make_unique<TMCircle>(); break;
        case bkMElements::Pie: e = std::make_unique<TMPie>(std::make_unique<TPie>(&PieDefaults)); break;
        default: break;
        }
        if (e) {
            // The element reads its own block before it joins the list; the order of the blocks
            // becomes the drawing order.
            e->BlockLoad(s);
            List.push_back(std::move(e));
        }
    }
}

void TMElements::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMElements::Section);
    // Stored ahead of the elements, so that on loading the defaults are read before the first pie
    // is built on them.
    PieDefaults.BlockStore(s);
    for (const auto& e : List)
        e->BlockStore(s);
    s.WriteEnd(bkMElements::Section);
}

void TMElements::SetCanvas(const QPaintDevice& device, double factor, TPoint offset) {
    Factor = factor;
    Offset = offset;
    // The measuring image takes over the device's resolution, converted from dots per inch to dots
    // per metre: 96 / 0.0254 rounds to 3780. It stays set afterwards, so NewText, SetText and the
    // pie methods can measure without a device at hand.
    FMeasure.setDotsPerMeterX(N(device.logicalDpiX() / 0.0254));
    FMeasure.setDotsPerMeterY(N(device.logicalDpiY() / 0.0254));
    for (const auto& e : List) {
        // Only the size is measured anew, the top left corner is kept. Circles are left out
        // because their extent in cells is fixed.
        if (auto* t = dynamic_cast<TMText*>(e.get()))
            t->SetClip(FMeasure, {t->Clip.Left, t->Clip.Top}, factor);
        else if (auto* p = dynamic_cast<TMPie*>(e.get()))
            p->SetClip(FMeasure, {p->Clip.Left, p->Clip.Top}, factor);
    }
}

void TMElements::Draw(QPainter& canvas, std::initializer_list<TMElementClass> classes, bool showSelect) {
    // With no clipping set the whole device counts as the visible part.
    const QRectF clip = canvas.hasClipping() ? canvas.clipBoundingRect()
                                             : QRectF(0, 0, canvas.device()->width(), canvas.device()->height());
    // Turns the visible pixels back into cells, the reverse of PixelRect, rounding outwards so
    // that cells partly in view count. With factor 2 and offset -100, pixels 0 to 300 become cells
    // 100 to 250.
    const TRect cells{
        qint32(std::floor(clip.left() / Factor)) - Offset.X, qint32(std::floor(clip.top() / Factor)) - Offset.Y,
        qint32(std::ceil(clip.right() / Factor)) - Offset.X, qint32(std::ceil(clip.bottom() / Factor)) - Offset.Y};
    for (const auto& e : List)
        for (const TMElementClass c : classes) {
            if (e->Class() != c || !e->State.Contains(esVisible) || !RectsOverlap(e->Clip, cells))
                continue;
            // Elements set pen, brush and font freely; saving and restoring keeps that from
            // reaching the next one.
            canvas.save();
            e->Draw(canvas, Factor, Offset);
            canvas.restore();
            // Drawn straight after its element, so an element later in the list can cover the
            // selection frame.
            if (showSelect && e.get() == Selected) {
                const TRect r = e->PixelRect(Factor, Offset);
                canvas.save();
                canvas.setBrush(Qt::NoBrush);
                canvas.setPen(QPen(Qt::black, 2));
                canvas.drawRect(QRect(QPoint(r.Left + 1, r.Top + 1), QPoint(r.Right, r.Bottom)));
                canvas.restore();
            }
        }
}

void TMElements::DrawLayer(const TMapLayerArgs& args, TElementLayer layer) {
    if (List.empty())
        return;
    // Circles need only the projection. Texts and pies go through SetCanvas first, as Draw tests
    // their Clip against the visible cells and an old measurement could leave one out.
    if (layer == elCircles) {
        Factor = args.Factor;
        Offset = args.CellOffset;
        Draw(args.Canvas, {ecCircle}, ShowSelect);
        return;
    }
    SetCanvas(*args.Canvas.device(), args.Factor, args.CellOffset);
    Draw(args.Canvas, {ecText, ecPie}, ShowSelect);
}

TMElement* TMElements::GetByCell(TPoint p) const {
    if (EClass == ecNone)
        return nullptr;
    // Searched from the end, because the element drawn last lies on top. Only the current class
    // can be hit, even if an element of another class covers the cell.
    for (auto it = List.rbegin(); it != List.rend(); ++it)
        if ((*it)->Class() == EClass && PointInRectangle((*it)->Clip, p))
            return it->get();
    return nullptr;
}

QString TMElements::GetCaption(TPoint cell) const {
    const TMElement* e = GetByCell(cell);
    return e ? QLatin1Char('>') + MElementCaption(e->Class()) : QString();
}

void TMElements::SetEClass(TMElementClass c) {
    EClass = c;
    // Together with the check in SetSelected this keeps the selection within the current class.
    if (Selected && Selected->Class() != c) {
        Invalidate(Selected);
        Selected = nullptr;
    }
}

void TMElements::SetSelected(TMElement* e) {
    // Null clears the selection. An element of another class leaves the old selection in place,
    // and the attributes below are then taken from that one.
    if (!e || e->Class() == EClass) {
        Invalidate(Selected);
        Selected = e;
        Invalidate(e);
    }
    // The current attributes follow the element picked, so that the next one looks like it.
    if (const auto* t = dynamic_cast<const TMText*>(Selected)) {
        TextFrame = t->Frame;
        TextScaled = t->Scaled;
        TextFont = t->Font;
        TextFArt = t->FArt;
        TextGArt = t->GArt;
        TextField = t->Field;
        TextColor = t->Color;
    } else if (const auto* c = dynamic_cast<const TMCircle*>(Selected)) {
        CircleColor = c->Color;
        CircleFill = c->Fill;
        CircleRadius = c->GetRadius();
    } else if (const auto* p = dynamic_cast<const TMPie*>(Selected)) {
        PieDefaults.Options.Assign(p->Pie->Options);
    }
    SelectionShown();
}

void TMElements::Invalidate(const TMElement* e) const {
    if (!e)
        return;
    // A cell around it, and its right and bottom cells too.
    const TRect& c = e->Clip;
    InvalidateCells({c.Left - 1, c.Top - 1, c.Right + 2, c.Bottom + 2});
}

void TMElements::InvalidateCells(const TRect& cells) const {
    // During a batch the cells are dropped and only the fact is kept; the last TBatch to end then
    // reports the whole map once instead of one area per element.
    if (FBatch > 0)
        FBatchChanged = true;
    else
        Map.CellsChanged.Raise(cells);
}

void TMElements::SelectionShown() const {
    if (FBatch > 0)
        FBatchSelected = true;
    else
        ElementSelected.Raise();
}

TMElements::TBatch::TBatch(const TMElements& elements) : Elements(elements) { ++Elements.FBatch; }

// Batches may be nested, as when DeleteClass runs inside another one: FBatch counts them and only
// the outermost reports.
TMElements::TBatch::~TBatch() {
    if (--Elements.FBatch > 0)
        return;
    // Both flags are reset before an event is raised, so a handler that opens a batch of its own
    // starts with clean flags.
    const bool changed = std::exchange(Elements.FBatchChanged, false);
    const bool selected = std::exchange(Elements.FBatchSelected, false);
    // The maps whole: the elements lie all over the map, and their extent in cells was measured
    // at the magnification of the map drawn last, which need not be the one a map shows.
    if (changed)
        Elements.Map.Changed.Raise();
    if (selected)
        Elements.ElementSelected.Raise();
}

void TMElements::Delete(TMElement* e) {
    const int i = IndexOf(e);
    if (i < 0)
        return;
    if (Selected == e)
        Selected = nullptr;
    // Taken out of the list before Invalidate, so that a redraw set off by it no longer finds the
    // element, while its Clip can still be read. It is freed on return.
    std::unique_ptr<TMElement> gone = std::move(List[std::size_t(i)]);
    List.erase(List.begin() + i);
    Invalidate(gone.get());
}

void TMElements::DeleteClass(TMElementClass c) {
    const TBatch batch(*this);
    // From the back, because Delete closes the gap and would shift the indexes still to come.
    for (int i = int(List.size()) - 1; i >= 0; --i)
        if (List[std::size_t(i)]->Class() == c)
            Delete(List[std::size_t(i)].get());
}

void TMElements::SetBack(TMElement* e) {
    const int i = IndexOf(e);
    if (i < 0)
        return;
    // Moves one element to the front of the list, where it is drawn first, and keeps the order of
    // the others: a, b, c, d with i = 2 becomes c, a, b, d.
    std::rotate(List.begin(), List.begin() + i, List.begin() + i + 1);
    Invalidate(e);
}

void TMElements::Append(std::unique_ptr<TMElement> e) { List.push_back(std::move(e)); }

TPoint TMElements::RowCenter(TFieldRow* row) {
    // A null row, or one without an area, gives the default point. The New methods take that point
    // to mean no place and create nothing, so callers can pass the result on unchecked.
    const auto* g = dynamic_cast<TGRow*>(row);
    return g && g->Basis ? g->Basis->Gebiet.GrenzenCenter() : TPoint{};
}

TMText* TMElements::NewText(TFieldRow* row, TPoint p) { return NewTextAt(row, p); }

TMText* TMElements::NewTextAt(TFieldRow* row, TPoint p) {
    if (p == TPoint{} || !row)
        return nullptr;
    auto t = std::make_unique<TMText>();
    t->Font = TextFont;
    t->Frame = TextFrame;
    t->Color = TextColor;
    t->Scaled = TextScaled;
    t->Field = TextField;
    // The feature or outline picked by DragInit goes before the row's own value, but only for
    // field 1, and the postcode only for field 16. The feature wins if an outline was found too.
    if (TextField == 1 && TextFlaeche) {
        t->Text = GStr(TextFlaeche->Name());
        t->FArt = TextFlaeche->Art();
    } else if (TextField == 1 && TextVGrenze) {
        t->Text = TextVGrenze->GetName(false);
    } else if (TextField == 16 && TextPLZ) {
        // The offset of 100000 is taken off and leading zeros are put back: 101067 becomes 01067.
        t->Text = QStringLiteral("%1").arg(TextPLZ->Gebiet.GKZ() - 100000, 5, 10, QLatin1Char('0'));
    } else {
        TGBasis* area = nullptr;
        if (auto* o = dynamic_cast<TOGRow*>(row))
            area = o->OBasis();
        else if (auto* g = dynamic_cast<TGRow*>(row))
            area = g->Basis;
        if (area) {
            // If the row has no such field, the text is still created, with empty content.
            const TField* f = row->Fields() ? row->Fields()->GetField(TextField) : nullptr;
            if (f)
                t->Text = area->GetValue(*f, vfCooked1).toString();
            t->GArt = area->Art();
        }
    }
    TMText* raw = t.get();
    Append(std::move(t));
    // Measured before SetSelected, which reports the cells of Clip. The pointer was taken
    // beforehand, as Append takes over the ownership.
    raw->SetClip(FMeasure, p, Factor);
    SetSelected(raw);
    return raw;
}

TMCircle* TMElements::NewCircle(TPoint p) {
    if (p == TPoint{})
        return nullptr;
    auto c = std::make_unique<TMCircle>();
    c->SetClip(p, CircleRadius);
    c->Color = CircleColor;
    c->Fill = CircleFill;
    TMCircle* raw = c.get();
    Append(std::move(c));
    SetSelected(raw);
    return raw;
}

void TMElements::DragCircle(TPoint cell, qint32 radius) {
    if (cell == TPoint{})
        return;
    auto c = std::make_unique<TMCircle>();
    // The dragged radius is in cells and is rounded to whole kilometres, which SetClip converts
    // back: 2.6 km becomes 3.
    c->SetClip(cell, N(radius / MapUnitsPerKm));
    c->Color = CircleColor;
    c->Fill = false;
    TMCircle* raw = c.get();
    Append(std::move(c));
    // Selecting it also makes its radius and empty filling the current attributes, provided
    // circles are the current class.
    SetSelected(raw);
}

TMPie* TMElements::NewPie(TFieldRow* row, TPoint p) {
    if (p == TPoint{} || !row)
        return nullptr;
    auto e = std::make_unique<TMPie>(PieDefaults.GetPie(&Map.Plan, row));
    e->SetClip(FMeasure, p, Factor);
    TMPie* raw = e.get();
    Append(std::move(e));
    SetSelected(raw);
    return raw;
}

void TMElements::SetText(TMText* t, const QString& s) {
    if (!t)
        return;
    // Reported before and after the change: the new text or font may give a smaller Clip, and the
    // cells it leaves have to be redrawn too.
    Invalidate(t);
    t->Font = TextFont;
    t->Text = s;
    t->Frame = TextFrame;
    t->Scaled = TextScaled;
    t->Color = TextColor;
    t->SetClip(FMeasure, {t->Clip.Left, t->Clip.Top}, Factor);
    Invalidate(t);
}

void TMElements::SetCircle(TMCircle* c) {
    if (!c)
        return;
    Invalidate(c);
    // A circle grows or shrinks around its centre, unlike texts and pies, which keep their top
    // left corner.
    c->SetClip(RectCenter(c->Clip), CircleRadius);
    c->Color = CircleColor;
    c->Fill = CircleFill;
    c->State.Include(esVisible);
    Invalidate(c);
}

void TMElements::SetPie(TMPie* p) {
    if (!p)
        return;
    Invalidate(p);
    p->Pie->Options.Assign(PieDefaults.Options);
    // After the options, because the layout is measured from them and Draw would otherwise keep
    // the one it has.
    p->SetClip(FMeasure, {p->Clip.Left, p->Clip.Top}, Factor);
    Invalidate(p);
}

void TMElements::SetPies(TMPie* p) {
    if (!p)
        return;
    PieDefaults.SetItemsByPie(*p->Pie);
    const TBatch batch(*this);
    for (TMPie* e : AllOf<TMPie>())
        Invalidate(e);
}

std::vector<TFieldRow*> TMElements::ActionRows(bool bookedOnly) const {
    std::vector<TFieldRow*> rows;
    // Without a table of areas the pointer is null and the result stays empty.
    if (const std::vector<TFieldRow*>* all = AskAreaRows())
        for (TFieldRow* r : *all) {
            const auto* g = dynamic_cast<TGRow*>(r);
            // A row's children are the areas it is made of (a state's districts, a location's
            // members): the table's level is its top rows.
            if (!g || !g->Basis || g->Parent())
                continue;
            if (!bookedOnly || g->Basis->Belegung() == gbVoll)
                rows.push_back(r);
        }
    return rows;
}

void TMElements::TextExe(TTextAction action) {
    switch (action) {
    case taNone: break;
    case taCurrent: {
        TFieldRow* row = AskFocusedAreaRow();
        NewText(row, RowCenter(row));
        break;
    }
    case taMark:
    case taAll: {
        const TBatch batch(*this);
        // What was picked under the mouse is forgotten first. Otherwise NewTextAt would write the
        // name of that one feature at every row instead of the row's own value.
        TextFlaeche.reset();
        TextVGrenze = nullptr;
        TextPLZ = nullptr;
        for (TFieldRow* r : ActionRows(action == taMark))
            NewText(r, RowCenter(r));
        break;
    }
    case taAllAtt:
    case taAllTyp: {
        const TBatch batch(*this);
        const auto texts = AllOf<TMText>();
        // Each text is passed its own content, so only font, frame, scaling and colour change.
        // With taAllTyp just those texts are taken that agree with the current attributes in all
        // three of FArt, GArt and Field.
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (action == taAllAtt || ((*it)->FArt == TextFArt && (*it)->GArt == TextGArt && (*it)->Field == TextField))
                SetText(*it, (*it)->Text);
        break;
    }
    case taDel: Delete(Selected); break;
    case taAllDel: DeleteClass(ecText); break;
    case taBack: SetBack(Selected); break;
    case taSameDel: {
        const TBatch batch(*this);
        // Deleting changes List but not the vector being walked here.
        for (TMText* t : AllOf<TMText>())
            if (t->FArt == TextFArt && t->GArt == TextGArt && t->Field == TextField)
                Delete(t);
        break;
    }
    }
}

void TMElements::CircleExe(TCirAction action) {
    switch (action) {
    case caNone: break;
    case caCurrent: NewCircle(RowCenter(AskFocusedAreaRow())); break;
    case caMark: {
        const TBatch batch(*this);
        for (TFieldRow* r : ActionRows(true))
            NewCircle(RowCenter(r));
        break;
    }
    case caAllAtt:
    case caFillAtt: {
        const TBatch batch(*this);
        // With caFillAtt the unfilled circles are left alone. A circle that SetCircle changes to
        // unfilled is therefore passed over the next time.
        for (TMCircle* c : AllOf<TMCircle>())
            if (action == caAllAtt || c->Fill)
                SetCircle(c);
        break;
    }
    case caDel: Delete(Selected); break;
    case caAllDel: DeleteClass(ecCircle); break;
    case caBack: SetBack(Selected); break;
    }
}

void TMElements::PieExe(TPieAction action) {
    switch (action) {
    case paNone: break;
    case paCurrent: {
        TFieldRow* row = AskFocusedAreaRow();
        NewPie(row, RowCenter(row));
        break;
    }
    case paMark: {
        const TBatch batch(*this);
        for (TFieldRow* r : ActionRows(true))
            NewPie(r, RowCenter(r));
        break;
    }
    case paAllOpt:
        if (auto* sel = dynamic_cast<TMPie*>(Selected)) {
            const TBatch batch(*this);
            // The selected pie's options become the defaults' first, as every other pie takes them.
            PieDefaults.Options.Assign(sel->Pie->Options);
            // The selected pie is left out, since its options are the ones being handed round.
            for (TMPie* p : AllOf<TMPie>())
                if (p != sel)
                    SetPie(p);
        }
        break;
    case paDel: Delete(Selected); break;
    case paAllDel: DeleteClass(ecPie); break;
    case paBack: SetBack(Selected); break;
    }
}

void TMElements::DragInit(TPoint cell, std::optional<TFlaeche> feature, TGBasis* plz, qint32 tolerance) {
    // These three are set before any text is created, because NewTextAt reads them to choose its
    // content.
    TextFlaeche = feature;
    TextPLZ = plz;
    TextVGrenze = Map.XGrenzen.GetByPoint(cell, tolerance);
    UndoStepQuiet(QStringLiteral("Kartenelement ändern"));
    // GetByCell finds only elements of the current class, so an empty selection after this line
    // means that none lies under the cell. With the plain action a press on an element just picks
    // it, and a press beside one creates a new element.
    SetSelected(GetByCell(cell));
    switch (EClass) {
    case ecText:
        if (TAction != taCurrent)
            TextExe(TAction);
        else if (!Selected)
            NewText(AskFocusedAreaRow(), cell);
        break;
    case ecCircle:
        if (CAction != caCurrent)
            CircleExe(CAction);
        else if (!Selected)
            NewCircle(cell);
        break;
    case ecPie:
        if (PAction != paCurrent)
            PieExe(PAction);
        else if (!Selected)
            NewPie(AskFocusedAreaRow(), cell);
        break;
    case ecNone: break;
    }
    // The outline is only known for this press.
    TextVGrenze = nullptr;
    if (Selected)
        DragRect_ = Selected->Clip;
    else
        UndoDrop();
    Idle();
}

QString TMElements::DragMove(TPoint cell) {
    if (!Selected)
        return {};
    const qint32 w = DragRect_.Right - DragRect_.Left, h = DragRect_.Bottom - DragRect_.Top;
    // The rectangle is centred on the cell, and the right edge is counted from the left one so
    // that an odd size is kept: width 7 at cell 100 gives 97 to 104, not 97 to 103.
    DragRect_ = {cell.X - w / 2, cell.Y - h / 2, cell.X - w / 2 + w, cell.Y - h / 2 + h};
    return QStringLiteral(">>") + MElementCaption(Selected->Class());
}

void TMElements::DragDone() {
    if (!Selected)
        return;
    // Once for the old place and once for the new one, with the move in between.
    Invalidate(Selected);
    Selected->Clip = DragRect_;
    Invalidate(Selected);
}

TPoint TMElements::DragCursorPos() const {
    const TPoint c = RectCenter(DragRect_);
    // The same conversion as in PixelRect, with the factor and offset of the last drawing.
    return {N((c.X + Offset.X) * Factor), N((c.Y + Offset.Y) * Factor)};
}
