// maps/elements/unPie.cpp
#include "elements/unPie.h"

#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "base/unRandom.h"
#include "elements/unElementBlocks.h"
#include "elements/unElementIO.h"
#include "face/unFace.h"
#include "face/unFieldCols.h"
#include "files/unBlockStream.h"
#include "fields/unFields.h"
#include "gui/unGuiUtils.h"
#include "orte/unOGFace.h"
#include "plan/unPlan.h"
#include "views/unGBasis.h"
#include "views/unOView.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// cast needs a value within the range of int, so callers bound large sizes first.
int N(double v) { return int(std::nearbyint(v)); }

// A number of the pie's options or slices from a file; one that is none (a damaged file) keeps
// the value before, as an option the dialog never takes.
void ReadNumber(const TBlockStream& s, quint16 id, double& value) {
    // Reading goes through a copy, so a NaN or infinity never reaches value.
    double v = value;
    s.ReadDou(id, v);
    if (std::isfinite(v))
        value = v;
}

// No circulation or figure of a column comes near a quadrillion: a slice beyond can only come
// from a damaged file, and held there the slices' angles and their sum stay finite.
constexpr double MaxPieValue = 1e15;

// A pie wider than this many pixels shows nothing a smaller one would not: held there, a radius
// or sum of any size the planner types keeps the pie's rectangles in range.
constexpr double MaxPiePixels = 1'000'000;

// The slices a drawing shows: each slice above the limit, then the merged rest.
struct TPieLines {
    // These pointers refer into the pie's Items and hold only as long as those slices exist.
    std::vector<const TPieItem*> Shown;
    double Rest = 0;
};

// Splits the slices the same way Draw does, so that SetSize reserves a legend row for every slice
// drawn. Values 60, 37 and 3 with a limit of 5 percent give two shown slices and a Rest of 3. A
// sum of 0 gives no lines, because Merged divides by it.
TPieLines Lines(const TPie& pie) {
    TPieLines l;
    const double sum = pie.GetSum();
    if (sum == 0)
        return l;
    for (const auto& i : pie.Items) {
        if (pie.Merged(i->Value, sum))
            l.Rest += i->Value;
        else
            l.Shown.push_back(i.get());
    }
    return l;
}

// Right and Bottom lie just outside, so their plain differences are the width and height: edges 0
// and 10 make 10 pixels.
QRect QtRect(const TRect& r) { return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }

// The point of the angle t (clockwise from 12 o'clock) on the ellipse of r.
TPoint AnglePoint(const TRect& r, double t) {
    // Sine drives x and the negated cosine y, since y grows downwards. On a rectangle from (0, 0)
    // to (100, 100), angle 0 gives (50, 0) and a quarter turn gives (100, 50).
    return {N(std::sin(t) * (r.Right - r.Left) / 2.0 + (r.Right + r.Left) / 2.0),
            N((r.Bottom + r.Top) / 2.0 - std::cos(t) * (r.Bottom - r.Top) / 2.0)};
}

} // namespace

// The tolerance is in radians, about 1.6 percent of a turn. A first slice of 98.5 percent ends
// 0.094 short of the full turn and so counts as the whole circle; one of 98 percent does not.
bool PieFullCircle(double s, double e) { return s == 0 && std::abs(e - 2 * std::numbers::pi) <= 0.1; }

namespace {

void DrawSlice(QPainter& p, const TRect& r, double s, double e) {
    if (PieFullCircle(s, e)) {
        p.drawEllipse(QtRect(r));
        return;
    }
    // A slice whose edges round to the same pixel is not drawn. A whole turn from 0 has coinciding
    // edge points too, which is why the full-circle test must come first.
    if (AnglePoint(r, s) == AnglePoint(r, e))
        return;
    // Qt counts counter-clockwise from 3 o'clock in sixteenths of a degree.
    const double deg = 180 / std::numbers::pi;
    // A negative span runs clockwise. For a slice from 0 to a quarter turn the start is 90 * 16 =
    // 1440 and the span -1440, from 12 to 3 o'clock.
    p.drawPie(QtRect(r), N((90 - s * deg) * 16), -N((e - s) * deg * 16));
}

} // namespace

// ---- options ---------------------------------------------------------------------------------

void TPieOptions::SetNew() {
    Styles = TPieStyles{psLimit, psTitle, psRadSum, psCaptionFrame};
    FmtPerc = QStringLiteral("0.0 %");
    FmtVal = QStringLiteral("#,##0");
    Limit = 5;
    LimitCaption = QStringLiteral("Sonstige");
    FntLegend = InitFontRec();
    FntTitle = InitFontRec();
    FntTitle.Style = TFontRec::fsBold;
    FntTitle.Height = -30;
    Radius = 5;
    RadSum = 100000;
}

void TPieOptions::BlockLoad(TBlockStream& s) {
    // Entries are matched by id, so their order in the section does not matter here; a field whose
    // entry is absent keeps its present value, and ids without a case are passed over.
    while (s.ReadBlock(bkPie::Options)) {
        switch (s.ID()) {
        case bkPie::Styles: {
            quint8 b = 0;
            s.ReadByt(bkPie::Styles, b);
            Styles = TPieStyles::FromBits(b);
            break;
        }
        case bkPie::FntLegend: FntLegend = ReadFontRec(s, bkPie::FntLegend); break;
        case bkPie::FntTitle: FntTitle = ReadFontRec(s, bkPie::FntTitle); break;
        case bkPie::FmtPerc: s.ReadStr(bkPie::FmtPerc, FmtPerc); break;
        case bkPie::FmtVal: s.ReadStr(bkPie::FmtVal, FmtVal); break;
        case bkPie::Limit: ReadNumber(s, bkPie::Limit, Limit); break;
        case bkPie::LimitCaption: s.ReadStr(bkPie::LimitCaption, LimitCaption); break;
        case bkPie::LimitColor: LimitColor = ReadColor(s, bkPie::LimitColor); break;
        case bkPie::Radius: ReadNumber(s, bkPie::Radius, Radius); break;
        case bkPie::RadSum: ReadNumber(s, bkPie::RadSum, RadSum); break;
        default: break;
        }
    }
}

void TPieOptions::BlockStore(TBlockStream& s) const {
    // Each id and its type have to stay in step with the cases of BlockLoad, which is the only
    // link between the two.
    s.WriteBegin(bkPie::Options);
    s.WriteByt(bkPie::Styles, Styles.Bits());
    s.WriteRec(bkPie::FntLegend, FntLegend.ToBytes());
    s.WriteRec(bkPie::FntTitle, FntTitle.ToBytes());
    s.WriteStr(bkPie::FmtPerc, FmtPerc);
    s.WriteStr(bkPie::FmtVal, FmtVal);
    s.WriteDou(bkPie::Limit, Limit);
    s.WriteStr(bkPie::LimitCaption, LimitCaption);
    s.WriteLon(bkPie::LimitColor, qint32(LimitColor));
    s.WriteDou(bkPie::Radius, Radius);
    s.WriteDou(bkPie::RadSum, RadSum);
    s.WriteEnd(bkPie::Options);
}

// ---- slices ----------------------------------------------------------------------------------

void TPieItem::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkPie::Item)) {
        switch (s.ID()) {
        case bkPie::Caption: s.ReadStr(bkPie::Caption, Caption); break;
        case bkPie::OldCaption: s.ReadStr(bkPie::OldCaption, OldCaption); break;
        case bkPie::Color: Color = ReadColor(s, bkPie::Color); break;
        case bkPie::Value:
            ReadNumber(s, bkPie::Value, Value);
            // ReadNumber has already ruled out NaN, which a clamp would let through. A stored
            // 1e300 becomes 1e15.
            Value = std::clamp(Value, -MaxPieValue, MaxPieValue);
            break;
        default: break;
        }
    }
}

void TPieItem::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkPie::Item);
    s.WriteStr(bkPie::Caption, Caption);
    s.WriteStr(bkPie::OldCaption, OldCaption);
    s.WriteLon(bkPie::Color, qint32(Color));
    s.WriteDou(bkPie::Value, Value);
    s.WriteEnd(bkPie::Item);
}

// ---- the pie ---------------------------------------------------------------------------------

TPie::TPie(TPieDefaults* defaults) : Defaults(defaults) {
    // The options are copied once, so later changes to the defaults do not reach this pie. The
    // register holds a bare pointer that the destructor takes out again, so the defaults have to
    // outlive the pie.
    if (Defaults) {
        Options.Assign(Defaults->Options);
        Defaults->Pies.push_back(this);
    }
}

TPie::~TPie() {
    // A working copy filled by Assign may point to defaults that never registered it; erasing then
    // finds nothing and changes nothing.
    if (Defaults)
        std::erase(Defaults->Pies, this);
}

void TPie::Assign(const TPie& source) {
    // Without this test, Items.clear() below would destroy the very slices that are to be copied.
    if (&source == this)
        return;
    // A pie changing to other defaults leaves its old register now, because its destructor will
    // only look in the new one and the old would keep a dangling pointer. With the same defaults
    // the registration stays as it is.
    if (Defaults && Defaults != source.Defaults)
        std::erase(Defaults->Pies, this);
    Title = source.Title;
    Items.clear();
    for (const auto& i : source.Items)
        Items.push_back(std::make_unique<TPieItem>(*i));
    RCircle = source.RCircle;
    RCaption = source.RCaption;
    RTitle = source.RTitle;
    RTotal = source.RTotal;
    Options.Assign(source.Options);
    Defaults = source.Defaults;
}

TPieItem* TPie::AddItem(const QString& caption, double value) {
    auto item = std::make_unique<TPieItem>();
    item->Caption = caption;
    // With defaults the number comes from their shared counter and advances for every pie; without
    // them it is the slice's position, so the second slice becomes "Neu 2".
    if (caption.isEmpty())
        item->Caption = QStringLiteral("Neu %1").arg(Defaults ? ++Defaults->NewCnt : qint32(Items.size()) + 1);
    item->Value = value;
    // The colour is looked up by the final caption, so a generated name has to be set before this.
    item->Color = Defaults ? Defaults->GetColor(item->Caption) : clGray;
    Items.push_back(std::move(item));
    // The slice itself lives on the heap, so the returned pointer survives growth and sorting of
    // Items and ends only with the slice.
    return Items.back().get();
}

// Values count with their sign, so the sum can be 0 even with slices present, as for 5 and -5.
// Whoever divides by it has to test for that first.
double TPie::GetSum() const {
    double sum = 0;
    for (const auto& i : Items)
        sum += i->Value;
    return sum;
}

bool TPie::Merged(double value, double sum) const {
    // The limit is inclusive: with a limit of 5, a value of 5 out of 100 is merged. Shares below
    // zero are merged as well while the limit is not negative.
    return Options.Styles.Contains(psLimit) && value / sum * 100 <= Options.Limit;
}

QString TPie::GetName(const QString& caption, double value) const {
    QString s;
    const double sum = GetSum();
    // The format receives percent, not a fraction: 2500 of 10000 is passed as 25. With a sum of 0
    // the share is left out, as it has no meaning.
    if (Options.Styles.Contains(psPerc) && sum != 0)
        s += FormatFloat(Options.FmtPerc, value / sum * 100) + QStringLiteral(" - ");
    if (Options.Styles.Contains(psVal))
        s += FormatFloat(Options.FmtVal, value) + QStringLiteral(" - ");
    return s + caption;
}

void TPie::SetSize(const QPaintDevice& device, double fontFactor, double pixelsPerKm) {
    const TPieStyles st = Options.Styles;
    // A reference sum of 0 or less scales nothing rather than dividing by it.
    const double f = st.Contains(psRadSum) && Options.RadSum > 0 ? std::sqrt(std::abs(GetSum() / Options.RadSum)) : 1.0;
    const double size = f * 2 * Options.Radius * pixelsPerKm;
    // The size is capped before rounding so that it fits an int; a negative or NaN size fails the
    // comparison and gives a circle of 0 pixels.
    const int d = size > 0 ? N(std::min(size, MaxPiePixels)) : 0;
    RCircle = {0, 0, d, d};

    // Draw works out the same font, w and h from its own device, so the layout fits only a drawing
    // with the same fontFactor and device resolution.
    const QFontMetrics lm(RecToFont(Options.FntLegend, fontFactor), &device);
    const int w = lm.horizontalAdvance(QLatin1Char('X'));
    const int h = lm.height();
    const TPieLines lines = Lines(*this);
    int n = int(lines.Shown.size());
    int m = 0;
    for (const TPieItem* i : lines.Shown)
        m = std::max(m, lm.horizontalAdvance(GetName(i->Caption, i->Value)));
    if (st.Contains(psLimit)) {
        // The summary line counts even when nothing is merged.
        ++n;
        m = std::max(m, lm.horizontalAdvance(GetName(Options.LimitCaption, lines.Rest)));
    }
    if (st.Contains(psExtraCap)) {
        ++n;
        m = std::max(m, lm.horizontalAdvance(PieExtraCaption()));
    }
    // Each legend row takes 1.2 font heights, the spacing Draw uses. Three rows at h = 10 give a =
    // 36; beside a circle from 0 to 100 the box then runs from 50 - 18 = 32 to 69, centred on the
    // circle.
    const int a = N(n * 1.2 * h);
    RCaption.Left = RCircle.Right + w;
    // From left to right this holds the colour box (h), a gap (w), the longest text (m) and a
    // closing gap (w); Draw starts its texts at h + w accordingly.
    RCaption.Right = RCaption.Left + h + m + 2 * w;
    RCaption.Top = (RCircle.Top + RCircle.Bottom) / 2 - (a + 1) / 2;
    RCaption.Bottom = RCaption.Top + a + 1;

    const QFontMetrics tm(RecToFont(Options.FntTitle, fontFactor), &device);
    const int tw = tm.horizontalAdvance(Title);
    const int th = tm.height();
    RTitle.Left = (RCircle.Left + RCircle.Right - tw) / 2;
    RTitle.Right = RTitle.Left + tw;
    RTitle.Top = RCircle.Top - N(1.2 * th);
    RTitle.Bottom = RTitle.Top + th;
    if (RTitle.Bottom > RCaption.Top) {
        // A title reaching down beside the legend ends one "I" before it.
        const int dx = tm.horizontalAdvance(QLatin1Char('I')) + RTitle.Right - RCaption.Left;
        // With the title's right edge at 140, the legend starting at 120 and an "I" of 5 pixels,
        // dx is 25 and the title ends at 115. A dx of 0 or less means there is room enough
        // already.
        if (dx > 0) {
            RTitle.Left -= dx;
            RTitle.Right -= dx;
        }
    }

    // Covers circle and legend first; the title widens it only when shown, although RTitle is
    // computed either way. The corner may be negative here, which SetPos evens out.
    RTotal = {RCircle.Left, std::min(RCircle.Top, RCaption.Top), RCaption.Right,
              std::max(RCircle.Bottom, RCaption.Bottom)};
    if (st.Contains(psTitle))
        RTotal = {std::min(RTotal.Left, RTitle.Left), std::min(RTotal.Top, RTitle.Top),
                  std::max(RTotal.Right, RTitle.Right), std::max(RTotal.Bottom, RTitle.Bottom)};
}

void TPie::SetPos(TPoint leftTop) {
    // The distances are taken before the loop because RTotal is itself moved in it. Since they are
    // relative to its present corner, a second call with the same point moves nothing.
    const qint32 dx = leftTop.X - RTotal.Left, dy = leftTop.Y - RTotal.Top;
    for (TRect* r : {&RCircle, &RCaption, &RTitle, &RTotal})
        *r = OffsetRectBy(*r, dx, dy);
}

void TPie::Draw(QPainter& canvas, double fontFactor) const {
    canvas.save();
    canvas.setPen(QPen(Qt::black, 1));
    if (Options.Styles.Contains(psTitle)) {
        canvas.setBrush(Qt::NoBrush);
        canvas.setFont(RecToFont(Options.FntTitle, fontFactor));
        // drawText expects the baseline, so the ascent is added to the top edge; the same holds
        // for the legend rows.
        canvas.drawText(RTitle.Left, RTitle.Top + canvas.fontMetrics().ascent(), Title);
    }
    const QFont lf = RecToFont(Options.FntLegend, fontFactor);
    canvas.setFont(lf);
    const QFontMetrics lm(lf, canvas.device());
    const int w = lm.horizontalAdvance(QLatin1Char('X'));
    const int h = lm.height();
    if (Options.Styles.Contains(psCaptionFrame)) {
        canvas.setBrush(Qt::white);
        canvas.drawRect(QtRect(RCaption));
    }
    int k = 0;
    // Writes the next legend row and advances k, so the order of calls is the order of the rows.
    // With h = 10 and a top of 32, the row for k = 2 starts at 56. It leaves the canvas without a
    // brush, so each slice has to set its own before being drawn.
    auto line = [&](const QString& text, const QColor* box) {
        const int y = N(h * 1.2 * k + RCaption.Top);
        if (box) {
            canvas.setBrush(*box);
            canvas.drawRect(RCaption.Left, y, h, h);
        }
        canvas.setBrush(Qt::NoBrush);
        canvas.drawText(RCaption.Left + h + w, y + lm.ascent(), text);
        ++k;
    };
    // Takes row 0 and pushes the slices down by one, which SetSize has allowed for with its extra
    // row.
    if (Options.Styles.Contains(psExtraCap))
        line(PieExtraCaption(), nullptr);
    const double sum = GetSum();
    double start = 0;
    double rest = 0;
    if (sum != 0)
        for (const auto& i : Items) {
            if (Merged(i->Value, sum)) {
                rest += i->Value;
                continue;
            }
            // Each slice begins where the last shown one ended. Of 60, 37 and a merged 3, the
            // first runs from 0 to 3.770 and the second to 6.095, leaving the remainder of the
            // turn to the summary slice.
            const double end = start + i->Value * 2 * std::numbers::pi / sum;
            const QColor c = ColorFromRef(i->Color);
            canvas.setBrush(c);
            DrawSlice(canvas, RCircle, start, end);
            line(GetName(i->Caption, i->Value), &c);
            start = end;
        }
    // The summary slice closes the circle at exactly a full turn, so added rounding errors leave
    // no gap. When every slice was merged, start is still 0 and it fills the whole circle. With a
    // rest of 0 the row reserved by SetSize stays blank.
    if (Options.Styles.Contains(psLimit) && rest != 0) {
        const QColor c = ColorFromRef(Options.LimitColor);
        canvas.setBrush(c);
        DrawSlice(canvas, RCircle, start, 2 * std::numbers::pi);
        line(GetName(Options.LimitCaption, rest), &c);
    }
    canvas.restore();
}

void TPie::FromText(const QString& text) {
    const QString thousands(FormatSystem.ThousandSeparator);
    for (const QString& l : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype tab = l.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        // Everything after the first tab counts as the value, so a third column makes it
        // unreadable and the slice gets 0.
        QString v = l.mid(tab + 1, 255).trimmed();
        // Thousands separators have to go before the decimal sign is replaced. With "." for
        // thousands and "," for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; the other
        // way round the decimal point would be removed too.
        v.remove(thousands);
        v.replace(FormatSystem.DecimalSeparator, QLatin1Char('.'));
        bool ok = false;
        const double value = v.toDouble(&ok);
        AddItem(l.left(tab), ok && std::isfinite(value) ? value : 0.0);
    }
}

void TPie::FromClipboard() { FromText(QGuiApplication::clipboard()->text()); }

void TPie::Sort(TPieSort order) {
    // Case is ignored, and the sorts are stable, so slices that compare equal keep their present
    // order.
    auto byName = [](const auto& a, const auto& b) { return a->Caption.compare(b->Caption, Qt::CaseInsensitive) < 0; };
    switch (order) {
    case soNone: break;
    case soNameUp: std::stable_sort(Items.begin(), Items.end(), byName); break;
    case soNameDown:
        // The arguments are swapped instead of the result negated: negation would put equal names
        // before each other, which a sort's comparison must not do.
        std::stable_sort(Items.begin(), Items.end(), [&](const auto& a, const auto& b) { return byName(b, a); });
        break;
    case soValueUp:
        std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) { return a->Value < b->Value; });
        break;
    case soValueDown:
        std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) { return a->Value > b->Value; });
        break;
    }
}

void TPie::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkPie::Pie)) {
        switch (s.ID()) {
        case bkPie::Title: s.ReadStr(bkPie::Title, Title); break;
        case bkPie::RCircle: RCircle = ReadRect(s, bkPie::RCircle); break;
        case bkPie::RCaption: RCaption = ReadRect(s, bkPie::RCaption); break;
        case bkPie::RTitle: RTitle = ReadRect(s, bkPie::RTitle); break;
        case bkPie::RTotal: RTotal = ReadRect(s, bkPie::RTotal); break;
        case bkPie::Options: Options.BlockLoad(s); break;
        case bkPie::Item: {
            auto i = std::make_unique<TPieItem>();
            i->BlockLoad(s);
            // Slices are appended in file order, which is the drawing order; the pie should hold
            // none beforehand, or the loaded ones follow them.
            Items.push_back(std::move(i));
            break;
        }
        default: break;
        }
    }
}

void TPie::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkPie::Pie);
    s.WriteStr(bkPie::Title, Title);
    WriteRect(s, bkPie::RCircle, RCircle);
    WriteRect(s, bkPie::RCaption, RCaption);
    WriteRect(s, bkPie::RTitle, RTitle);
    WriteRect(s, bkPie::RTotal, RTotal);
    Options.BlockStore(s);
    for (const auto& i : Items)
        i->BlockStore(s);
    s.WriteEnd(bkPie::Pie);
}

// ---- defaults --------------------------------------------------------------------------------

void TPieDefaults::SetNew() {
    // The registered pies and the slice counter stay untouched, since existing pies still rely on
    // both.
    Options.SetNew();
    PieSource = psTitel1;
    Sort = soValueDown;
    Globals = TPieGlobals{pgColor, pgCaption};
    FieldIds.clear();
    Mark = false;
    Belegung = false;
}

void TPieDefaults::Assign(const TPieDefaults& source) {
    PieSource = source.PieSource;
    Sort = source.Sort;
    Globals = source.Globals;
    Mark = source.Mark;
    Belegung = source.Belegung;
    Options.Assign(source.Options);
    FieldIds = source.FieldIds;
    // Lets a copy look up and change the slices of the same pies. The pies themselves keep only
    // their own defaults' register up to date, so the copied list is valid no longer than those
    // pies live.
    Pies = source.Pies;
}

void TPieDefaults::BlockLoad(TBlockStream& s, bool insert) {
    // An inserted plan's defaults are passed over: the open plan keeps its own.
    while (s.ReadBlock(bkPie::Defaults)) {
        if (insert)
            continue;
        quint8 b = 0;
        switch (s.ID()) {
        case bkPie::PieSource:
            s.ReadByt(bkPie::PieSource, b);
            // The bound is one past the last enumerator, here 5, and has to follow when the enum
            // grows; the same goes for Sort.
            PieSource = EnumOrFirst<TPieSource>(b, psFields + 1);
            break;
        case bkPie::Sort:
            s.ReadByt(bkPie::Sort, b);
            Sort = EnumOrFirst<TPieSort>(b, soValueDown + 1);
            break;
        case bkPie::Globals:
            s.ReadByt(bkPie::Globals, b);
            Globals = TPieGlobals::FromBits(b);
            break;
        case bkPie::Mark: s.ReadBoo(bkPie::Mark, Mark); break;
        case bkPie::Belegung: s.ReadBoo(bkPie::Belegung, Belegung); break;
        case bkPie::Options: Options.BlockLoad(s); break;
        case bkPie::FieldId: {
            qint32 id = 0;
            s.ReadLon(bkPie::FieldId, id);
            // Ids are added to those present, so a list that is to be replaced needs SetNew first.
            FieldIds.push_back(id);
            break;
        }
        default: break;
        }
    }
}

void TPieDefaults::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkPie::Defaults);
    s.WriteByt(bkPie::PieSource, PieSource);
    s.WriteByt(bkPie::Sort, Sort);
    s.WriteByt(bkPie::Globals, Globals.Bits());
    s.WriteBoo(bkPie::Mark, Mark);
    s.WriteBoo(bkPie::Belegung, Belegung);
    Options.BlockStore(s);
    for (const qint32 id : FieldIds)
        s.WriteLon(bkPie::FieldId, id);
    s.WriteEnd(bkPie::Defaults);
}

TColor TPieDefaults::GetColor(const QString& caption) const {
    // Captions are compared exactly, case included, and the earliest registered pie wins. A random
    // colour is not noted here; it becomes findable once the slice is part of a registered pie.
    for (const TPie* p : Pies)
        for (const auto& i : p->Items)
            if (i->Caption == caption)
                return i->Color;
    const int d1 = Random(256), d2 = Random(256), d3 = Random(256);
    return RGBColor(d3, d2, d1);
}

void TPieDefaults::SetItems(const QString& caption, const QString& newCaption, TColor newColor) {
    if (Globals.Empty())
        return;
    for (TPie* p : Pies)
        for (auto& i : p->Items)
            if (i->Caption == caption) {
                if (Globals.Contains(pgColor))
                    i->Color = newColor;
                if (Globals.Contains(pgCaption))
                    i->Caption = newCaption;
            }
}

void TPieDefaults::SetItemsByPie(const TPie& pie) {
    // The pie's own slices may be renamed on the way: the pairs are taken first.
    std::vector<std::tuple<QString, QString, TColor>> changes;
    for (const auto& i : pie.Items)
        changes.emplace_back(i->OldCaption, i->Caption, i->Color);
    for (const auto& [old, now, color] : changes)
        SetItems(old, now, color);
}

std::unique_ptr<TPie> TPieDefaults::GetPie(TPlan* plan, TFieldRow* row) {
    // The pie is registered before it has slices, so AddItem also finds the colours of slices
    // added to it just before.
    auto pie = std::make_unique<TPie>(this);
    TGBasis* area = nullptr;
    if (auto* o = dynamic_cast<TOGRow*>(row))
        area = o->OBasis();
    else if (auto* g = dynamic_cast<TGRow*>(row))
        area = g->Basis;
    // A null row fails both casts and ends here as well, giving a pie with the defaults' options,
    // the standard title and no slices.
    if (!area)
        return pie;
    pie->Title = area->Name();
    switch (PieSource) {
    case psTitel1:
    case psTitel2:
    case psAusgabe:
        if (plan) {
            const TAuflageLevel level = PieSource == psTitel1 ? lvTitel1 : PieSource == psTitel2 ? lvTitel2 : lvAusgabe;
            for (const TAuflageItem& i : plan->GetAuflageItems(*area, level, Mark, Belegung))
                pie->AddItem(i.Name, double(i.Auflage));
        }
        break;
    case psFields:
        if (TFieldCols* cols = row->Fields())
            for (const qint32 id : FieldIds)
                if (const TField* f = cols->GetField(id)) {
                    double v = 0;
                    if (!CellToNumber(area->GetValue(*f, vfRaw), v))
                        v = 0;
                    pie->AddItem(f->Name, v);
                }
        break;
    // One slice worth RadSum makes the sum equal the reference, so a positive RadSum gives a scale
    // of 1 and a circle of exactly Radius. The empty caption makes AddItem name it "Neu n".
    case psNone: pie->AddItem(QString(), pie->Options.RadSum); break;
    }
    const bool circulation = PieSource == psTitel1 || PieSource == psTitel2 || PieSource == psAusgabe;
    // The style is set or cleared explicitly because the options copied from the defaults may
    // carry it from elsewhere; column values and the single-slice pie never show the line.
    if (Belegung && circulation)
        pie->Options.Styles.Include(psExtraCap);
    else
        pie->Options.Styles.Exclude(psExtraCap);
    pie->Sort(Sort);
    return pie;
}
