// maps/widgets/unPrintMap.cpp
#include "widgets/unPrintMap.h"

#include "base/unDate.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "elements/unMElements.h"
#include "fields/unFields.h"
#include "files/unBlockStream.h"
#include "gui/unAppError.h"
#include "gui/unGuiUtils.h"
#include "gui/unPrinter.h"
#include "map/unMap.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

#include <QBuffer>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

int N(double v) { return int(std::nearbyint(v)); }

constexpr double UnitsPerInch = 720;
constexpr TColor PreviewBack = RGBColor(255, 255, 234);
constexpr double HeadUnits = 187.5; // the band of the title above the map frame
constexpr double FootUnits = 75;    // one footer line
constexpr double ScaleUnits = 2000; // the scale bar's width
constexpr double ThemeUnits = 2100; // the theme legend's width
// Between the scale bar and the legends where they stand side by side narrower than their widths.
constexpr double GapUnits = 100;
// Narrower than three quarters of their widths, the boxes would no longer show their figures
// apart: the legends then stand above the scale bar.
constexpr double LeastShare = 0.75;
// The least printable page: the map frame keeps room above the scale bar and the legends
// stacked, and the boxes their figures.
constexpr double LeastWidthMM = 50;
constexpr double LeastHeightMM = 48;

QRect QtRect(const TRect& r) { return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }
bool IsEmpty(const TRect& r) { return r.Bottom <= r.Top || r.Right <= r.Left; }

// "Tahoma" of size s on a page at x pixels per page unit.
QFont PageFont(double s, double x) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(std::max(1, N(s * 10 * x)));
    return f;
}

// The arrow-with-hourglass while the page is drawn.
class TBusy {
public:
    TBusy() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TBusy() { QGuiApplication::restoreOverrideCursor(); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
};

// The text cut with "…" where it is wider than width pixels. A pixel is kept spare: a device that
// measures in fractions may find the text a little wider than the whole pixels say.
QString Fitted(const QFontMetrics& fm, const QString& text, int width, Qt::TextElideMode mode = Qt::ElideRight) {
    if (width <= 1)
        return {};
    return fm.elidedText(text, mode, width - 1);
}

// Text on a white ground.
void OpaqueText(QPainter& p, int x, int y, const QString& t) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.drawText(x, y + p.fontMetrics().ascent(), t);
    p.setBackgroundMode(Qt::TransparentMode);
}

} // namespace

TPrintLayout PrintLayout(TPoint origin, QSize size, double x, bool themeLegend, int lineHeight, int outlines) {
    TPrintLayout l;
    l.Page = {N(origin.X * x), N(origin.Y * x), N((origin.X + size.width()) * x), N((origin.Y + size.height()) * x)};
    l.Frame = l.Page;
    l.Frame.Top += N(HeadUnits * x);
    l.Frame.Bottom -= 2 * N(FootUnits * x);
    // Where the page is wide enough, the scale bar and the legends stand side by side at their
    // widths; a little narrower, both give up the same share; narrower still, both span the frame,
    // the legends above the scale bar. The choice goes by the page alone, so that the preview,
    // the paper and the copy show one layout.
    const double width = size.width();
    const int bottom = l.Frame.Bottom;
    const int gap = std::max(1, N(GapUnits * x));
    l.Scale = {l.Frame.Left, bottom - N(200 * x), N(l.Frame.Left + ScaleUnits * x), bottom};
    l.Theme = {N(l.Frame.Right - ThemeUnits * x), bottom - N(400 * x), l.Frame.Right, bottom};
    if (width < ScaleUnits + ThemeUnits + GapUnits) {
        if (width >= LeastShare * (ScaleUnits + ThemeUnits) + GapUnits) {
            const double share = std::max(0, l.Frame.Right - l.Frame.Left - gap) / ((ScaleUnits + ThemeUnits) * x);
            l.Scale.Right = l.Frame.Left + int(std::floor(ScaleUnits * x * share));
            l.Theme.Left = l.Frame.Right - int(std::floor(ThemeUnits * x * share));
        } else {
            // One band across the frame, the legends on the scale bar: no strip of map with cut
            // names between them, no box standing out at either side.
            l.Scale.Right = l.Frame.Right;
            l.Theme.Left = l.Frame.Left;
            l.Theme.Bottom = l.Scale.Top;
            l.Theme.Top = l.Theme.Bottom - N(400 * x);
        }
    }
    if (!themeLegend)
        l.Theme.Top = l.Theme.Bottom;
    l.Outline = {l.Theme.Left, 0, l.Theme.Right, l.Theme.Top + (IsEmpty(l.Theme) ? 0 : 1)};
    l.Outline.Top = l.Outline.Bottom;
    if (outlines > 0)
        l.Outline.Top = std::max(l.Frame.Top, l.Outline.Bottom - N(double(lineHeight) * (outlines + 1)));
    return l;
}

bool PrintPageFits(QSize size) {
    // A unit spare: margins and paper in whole millimetres come out a fraction short in units.
    const double unitsPerMM = UnitsPerInch / 25.4;
    return size.width() + 1 >= LeastWidthMM * unitsPerMM && size.height() + 1 >= LeastHeightMM * unitsPerMM;
}

QString MapPaperTooSmallText() {
    return QStringLiteral("Das Papier ist für die Karte zu klein: Innerhalb der Ränder braucht sie mindestens %1 × "
                          "%2 mm. Bitte unter „Seite einrichten...“ ein größeres Papier oder schmalere Ränder wählen.")
        .arg(LeastWidthMM)
        .arg(LeastHeightMM);
}

int OutlineLegendRows(int n, int top, int bottom, int h) {
    for (int i = 1; i <= n; ++i)
        if (N((i - 1 + 0.2) * h) + top > bottom - 3 * h && n - i >= 2)
            return i - 1;
    return n;
}

double ScaleStep(double km) {
    if (!(km > 0) || !std::isfinite(km))
        return 0;
    const double n = std::nearbyint(km);
    if (n >= 1) {
        for (const double plain : {100.0, 50.0, 10.0, 5.0})
            if (n >= plain)
                return std::floor(n / plain) * plain;
        return n;
    }
    // Below a kilometre: 0.5, 0.2, 0.1, 0.05 … cut down.
    const double p = std::pow(10.0, std::floor(std::log10(km)));
    const double m = km / p;
    return (m >= 5 ? 5 : m >= 2 ? 2 : 1) * p;
}

QString ShortFigure(double value, int digits) {
    if (value == 0 || !std::isfinite(value))
        return FormatFloat(QStringLiteral("#,##0"), value);
    // Rounded first, so that 999,600 reads "1 Mio", not "1.000 Tsd".
    const auto significant = [digits](double v) {
        const double p = std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1 - digits);
        return std::nearbyint(v / p) * p;
    };
    double v = significant(value);
    QString unit;
    for (const auto& [scale, name] : {std::pair{1e9, "Mrd"}, std::pair{1e6, "Mio"}, std::pair{1e3, "Tsd"}})
        if (std::fabs(v) >= scale) {
            v /= scale;
            unit = QLatin1Char(' ') + QLatin1String(name);
            break;
        }
    const int whole = int(std::floor(std::log10(std::fabs(v)))) + 1; // 0 or less below 1
    const int decimals = std::max(0, digits - whole);
    const QString format =
        decimals ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('#')) : QStringLiteral("#,##0");
    return FormatFloat(format, v) + unit;
}

namespace {

// A row of labels: the font's height, whose whole pixels may fall short of its ascent and descent.
int LabelRowHeight(const QFontMetrics& fm) { return fm.height() + 1; }

// The labels of the limits in one or two rows under a bar; true when none meets another or
// leaves the box.
bool PlaceLabels(std::vector<TLegendLabel>& labels, const QRect& bar, int cw, int rows, const TRect& box,
                 const QFontMetrics& fm) {
    const int h = LabelRowHeight(fm);
    const int u = (box.Bottom - box.Top) / 5;
    const int top = bar.bottom() + N(0.3 * u) + N(0.1 * u);
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    bool fits = true;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        TLegendLabel& l = labels[i];
        const int w = fm.horizontalAdvance(l.Text);
        const int row = int(i) % rows;
        l.Rect = QRect(bar.left() + int(i + 1) * cw - w / 2, top + row * h, w, h);
        // Inside the box's outline.
        if (l.Rect.left() <= box.Left || l.Rect.right() >= box.Right || l.Rect.bottom() >= box.Bottom)
            fits = false;
        if (i >= std::size_t(rows) && labels[i - std::size_t(rows)].Rect.right() + gap >= l.Rect.left())
            fits = false;
    }
    return fits;
}

} // namespace

TThemeLegend ThemeLegend(const TThemeMan& theme, const TRect& b, const QFontMetrics& fm) {
    const int u = (b.Bottom - b.Top) / 5;
    const int count = std::clamp(theme.Count, 0, ThemeClassMax);
    const QRect bar(QPoint(b.Left + u, b.Top + N(1.7 * u)), QPoint(b.Right - u, b.Top + N(3.5 * u)));
    // Two rows of labels: the bar ends higher, so that both stay in the box.
    const QRect lowBar(bar.topLeft(),
                       QPoint(bar.right(), std::max(bar.top() + 1, b.Bottom - N(0.6 * u) - 2 * LabelRowHeight(fm))));
    const int cw = bar.width() / (count + 1);

    std::vector<double> mins;
    std::vector<TLegendLabel> full;
    for (int i = 1; i <= count; ++i) {
        mins.push_back(theme.GetMin(i));
        full.push_back({theme.GetMinStr(i), {}});
    }
    // The short form with as many digits as keep different limits apart.
    std::vector<TLegendLabel> brief(full.size());
    for (int digits = 3; digits <= 15; ++digits) {
        for (std::size_t i = 0; i < mins.size(); ++i)
            brief[i].Text = ShortFigure(mins[i], digits);
        bool apart = true;
        for (std::size_t i = 0; i + 1 < mins.size(); ++i)
            apart = apart && (mins[i] == mins[i + 1] || brief[i].Text != brief[i + 1].Text);
        if (apart)
            break;
    }
    for (auto* labels : {&full, &brief})
        for (const int rows : {1, 2}) {
            TThemeLegend legend{rows == 1 ? bar : lowBar, *labels};
            if (PlaceLabels(legend.Labels, legend.Bar, cw, rows, b, fm))
                return legend;
        }
    // Nothing fits (a page drawn a few pixels high): the short form in two rows, as well as it goes.
    TThemeLegend legend{lowBar, brief};
    PlaceLabels(legend.Labels, legend.Bar, cw, 2, b, fm);
    return legend;
}

// ---- the view --------------------------------------------------------------------------------

TPrintMap::TPrintMap(TMap& map, double fMin, double fMax, QWidget* parent)
    : TMapView(map, fMin, fMax, parent), PhysicalPage(std::make_unique<TPhysicalPage>(qint32(UnitsPerInch))) {
    setObjectName(QStringLiteral("PrintMap"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    Center = RectCenter(MapExtent);
    CPI = GetPPI() / std::max(fMin, 0.1);
    SetPercent(100);
}

TPrintMap::~TPrintMap() = default;

double TPrintMap::PageFactor() const {
    if (Percent != 0)
        return Percent * GetPPI() / 100.0 / UnitsPerInch;
    const QSize total = PhysicalPage->TotalSize();
    if (total.width() <= 0 || total.height() <= 0)
        return 0;
    const QSize v = viewport()->size();
    return std::min(double(v.width()) / total.width(), double(v.height()) / total.height());
}

qint32 TPrintMap::GetPercent() const { return std::max(1, N(PageFactor() * 100 / GetPPI() * UnitsPerInch)); }

double TPrintMap::PreviewPPI() const { return GetPercent() * GetPPI() / 100.0; }

int TPrintMap::OutlineCount() const { return Legend2 ? int(Map->XGrenzen.GetVisible().size()) : 0; }

TPrintLayout TPrintMap::Layout(TPoint origin, double x, const QPaintDevice& device) {
    const QFontMetrics m(PageFont(6, x), const_cast<QPaintDevice*>(&device));
    const bool theme = Map->Setup.ThemeMan.FieldID != 0;
    return PrintLayout(origin, PhysicalPage->Size(), x, theme, m.height(), OutlineCount());
}

TPoint TPrintMap::CellOffset(TPoint, double, double ppi, const TPrintLayout& l) const {
    // The centre cell at the frame's centre.
    const TPoint c = RectCenter(l.Frame);
    return {N(c.X * CPI / ppi) - Center.X, N(c.Y * CPI / ppi) - Center.Y};
}

TPoint TPrintMap::CellToPixel(TPoint cell) const {
    const double p = PreviewPPI();
    const TPrintLayout l = const_cast<TPrintMap*>(this)->Layout(GetOrigin(), PageFactor(), *viewport());
    const TPoint co = CellOffset(GetOrigin(), PageFactor(), p, l);
    return {N((cell.X + co.X) * p / CPI), N((cell.Y + co.Y) * p / CPI)};
}

TPoint TPrintMap::PixelToCell(TPoint pixel) const {
    const double p = PreviewPPI();
    const TPrintLayout l = const_cast<TPrintMap*>(this)->Layout(GetOrigin(), PageFactor(), *viewport());
    const TPoint co = CellOffset(GetOrigin(), PageFactor(), p, l);
    return {N(pixel.X * CPI / p) - co.X, N(pixel.Y * CPI / p) - co.Y};
}

double TPrintMap::GetFactor() const { return PageFactor() * UnitsPerInch / CPI; }

TPoint TPrintMap::GetOrigin() const {
    const TRect m = PhysicalPage->GetMargins();
    return {m.Left, m.Top};
}

void TPrintMap::SetFactor(double pixelsPerCell) {
    if (!(pixelsPerCell > 0) || !std::isfinite(pixelsPerCell))
        return;
    CPI = GetPPI() / pixelsPerCell;
    const TPoint c = Center;
    Center = {};
    SetCenter(c);
    Invalidate();
    TellZoom();
}

bool TPrintMap::IsVisible(const TGBasis& area) const {
    const TPrintLayout l = const_cast<TPrintMap*>(this)->Layout(GetOrigin(), PageFactor(), *viewport());
    const TPoint s = GetScrollPos();
    const QPoint in = Inset();
    const TRect view{s.X - in.x(), s.Y - in.y(), s.X - in.x() + viewport()->width(),
                     s.Y - in.y() + viewport()->height()};
    if (!RectsOverlap(l.Frame, view))
        return false;
    const TRect px = RectIntersect(l.Frame, view);
    return RectsOverlap(PixelRectToCell(px), area.Gebiet.GrenzenClip());
}

QSize TPrintMap::GetClientSize() const {
    const TPrintLayout l = const_cast<TPrintMap*>(this)->Layout(GetOrigin(), PageFactor(), *viewport());
    return {l.Frame.Right - l.Frame.Left, l.Frame.Bottom - l.Frame.Top};
}

void TPrintMap::SetCenter(TPoint p) {
    // Half the frame in cells: page units at CPI cells per inch.
    const QSize size = PhysicalPage->Size();
    const double cellsPerUnit = CPI / UnitsPerInch;
    const qint32 w2 = N(size.width() * cellsPerUnit / 2);
    const qint32 h2 = N((size.height() - HeadUnits - 2 * FootUnits) * cellsPerUnit / 2);
    p.X = std::min(std::max(p.X, MapExtent.Left + w2), MapExtent.Right - w2);
    p.Y = std::min(std::max(p.Y, MapExtent.Top + h2), MapExtent.Bottom - h2);
    if (p == Center)
        return;
    Center = p;
    Invalidate();
}

void TPrintMap::InvalidateHead() {
    const TPrintLayout l = Layout(GetOrigin(), PageFactor(), *viewport());
    const TPoint s = GetScrollPos();
    viewport()->update(QRect(QPoint(l.Page.Left - s.X, l.Page.Top - s.Y), QPoint(l.Page.Right - s.X, l.Frame.Top - s.Y))
                           .translated(Inset()));
}

void TPrintMap::FitBelegung() {
    // The frame at 100 %, so that a view not laid out yet fits as well.
    const QSize size = PhysicalPage->Size();
    const double px = GetPPI() / UnitsPerInch;
    const double w = size.width() * px, h = (size.height() - HeadUnits - 2 * FootUnits) * px;
    const TRect r = GetBelegungRect();
    const double rw = std::max(1, r.Right - r.Left), rh = std::max(1, r.Bottom - r.Top);
    const double f = std::clamp(std::min(0.9 * h / rh, 0.9 * w / rw), FMin, FMax);
    SetFactor(f);
    SetCenter(RectCenter(r));
    Invalidate();
}

void TPrintMap::SetPercent(qint32 percent) {
    Percent = percent;
    SetRanges();
    viewport()->update();
    Q_EMIT PercentChanged();
}

// ---- the page --------------------------------------------------------------------------------

void TPrintMap::DrawPage(QPainter& canvas, TPoint origin, double x, double ppi) {
    const TPrintLayout l = Layout(origin, x, *canvas.device());
    canvas.save();
    canvas.setPen(QPen(Qt::black, 1));
    canvas.fillRect(QtRect(l.Page), Qt::white);

    // Head and foot. A text that would leave the page or meet the one at the right of its line
    // ends with "…"; the date and the file's name stand at the right.
    canvas.setFont(PageFont(15, x));
    canvas.drawText(l.Page.Left, l.Page.Top + canvas.fontMetrics().ascent(),
                    Fitted(canvas.fontMetrics(), Title, l.Page.Right - l.Page.Left));
    canvas.setFont(PageFont(6, x));
    const QFontMetrics fm = canvas.fontMetrics();
    const int line = fm.height();
    const int width = l.Frame.Right - l.Frame.Left;
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    canvas.drawText(l.Frame.Left, l.Frame.Bottom + fm.ascent(),
                    Fitted(fm, FootLeft1, width - fm.horizontalAdvance(date) - gap));
    canvas.drawText(l.Frame.Right - fm.horizontalAdvance(date), l.Frame.Bottom + fm.ascent(), date);
    // The file's name keeps at least half the line, cut in its middle so that the plan's own name
    // stays; the sources take what is left.
    const QString file =
        FileName ? Fitted(fm, PlanFileName, std::max((width - gap) / 2, width - gap - fm.horizontalAdvance(FootLeft2)),
                          Qt::ElideMiddle)
                 : QString();
    const int fileWidth = file.isEmpty() ? 0 : fm.horizontalAdvance(file) + gap;
    canvas.drawText(l.Frame.Left, l.Frame.Bottom + line + fm.ascent(), Fitted(fm, FootLeft2, width - fileWidth));
    if (!file.isEmpty())
        canvas.drawText(l.Frame.Right - fm.horizontalAdvance(file), l.Frame.Bottom + line + fm.ascent(), file);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(QtRect(l.Frame).adjusted(0, 0, -1, -1));

    // Scale bar.
    const double k = ppi * MapUnitsPerKm / CPI;
    if (k > 0 && std::isfinite(k)) {
        const TRect& b = l.Scale;
        const int bw = b.Right - b.Left, bh = b.Bottom - b.Top;
        canvas.setBrush(Qt::white);
        canvas.drawRect(QtRect(b));
        canvas.setFont(PageFont(6, x));
        const double step = ScaleStep(bw * 0.75 / 4 / k);
        const int s = N(k * step);
        const int left = b.Left + bw / 30;
        const int mid = b.Top + bh / 2;
        for (int i = 1; i <= 4; ++i) {
            canvas.setBrush(i % 2 ? Qt::black : Qt::white);
            canvas.drawRect(QRect(QPoint(left + s * (i - 1), mid), QPoint(left + s * i, mid + (bh / 12) * 3)));
        }
        const int th = canvas.fontMetrics().height();
        for (int i = 0; i <= 4; ++i) {
            const QString t = FormatFloat(QStringLiteral("#,##0.###"), step * i);
            OpaqueText(canvas, left + s * i - canvas.fontMetrics().horizontalAdvance(t) / 2, mid - N(1.2 * th), t);
        }
        canvas.drawText(left + 4 * s + 1, mid - bh / 12 + canvas.fontMetrics().ascent(), QStringLiteral(" km"));
    }

    // Theme legend.
    const TThemeMan& theme = Map->Setup.ThemeMan;
    const TField* themeField = Map->GView.Fields.GetField(theme.FieldID);
    if (!IsEmpty(l.Theme) && themeField) {
        const TRect& b = l.Theme;
        const int u = (b.Bottom - b.Top) / 5;
        canvas.setBrush(Qt::white);
        canvas.drawRect(QtRect(b));
        canvas.setFont(PageFont(6, x));
        canvas.drawText(b.Left + u, b.Top + N(0.5 * u) + canvas.fontMetrics().ascent(),
                        Fitted(canvas.fontMetrics(), themeField->Name, b.Right - b.Left - 2 * u));
        canvas.setFont(PageFont(5, x));
        const TThemeLegend legend = ThemeLegend(theme, b, canvas.fontMetrics());
        const QRect& bar = legend.Bar;
        const int cells = theme.Count + 1;
        const int cw = bar.width() / cells;
        for (int i = 0; i < cells; ++i) {
            canvas.setBrush(ColorFromRef(theme.GetColor(i)));
            canvas.drawRect(QRect(bar.left() + i * cw, bar.top(), cw, bar.height()));
        }
        for (const TLegendLabel& label : legend.Labels)
            OpaqueText(canvas, label.Rect.left(), label.Rect.top(), label.Text);
    }

    // Outline legend.
    if (!IsEmpty(l.Outline)) {
        const TRect& b = l.Outline;
        const auto outlines = Map->XGrenzen.GetVisible();
        canvas.setBrush(Qt::white);
        canvas.drawRect(QtRect(b));
        canvas.setFont(PageFont(6, x));
        const int h = canvas.fontMetrics().height();
        const int pad = N(0.1 * h);
        const int n = int(outlines.size());
        const int listed = OutlineLegendRows(n, b.Top, b.Bottom, h);
        for (int i = 1; i <= listed + (listed < n ? 1 : 0); ++i) {
            const int d = N((i - 1 + 0.2) * h) + b.Top;
            if (i > listed) {
                OpaqueText(canvas, b.Left + 2 * h, d, QStringLiteral("*** unvollständig ***"));
                break;
            }
            const TXGrenze* xg = outlines[std::size_t(i - 1)];
            canvas.setBrush(ColorFromRef(xg->Color));
            canvas.drawRect(QRect(QPoint(b.Left + h, d + pad), QPoint(b.Left + 2 * h - 2 * pad, d + h - pad)));
            canvas.save();
            canvas.setClipRect(QRect(QPoint(b.Left + 2 * h, d), QPoint(b.Right - 1, d + h)), Qt::IntersectClip);
            OpaqueText(canvas, b.Left + 2 * h, d, xg->GetName(false));
            canvas.restore();
        }
    }

    // The map, within the frame less the boxes over it.
    QRegion region(QtRect(l.Frame).adjusted(1, 1, -1, -1));
    for (const TRect* r : {&l.Scale, &l.Theme, &l.Outline})
        if (!IsEmpty(*r))
            region -= QtRect(*r);
    if (canvas.hasClipping())
        region &= canvas.clipRegion();
    canvas.setClipRegion(region);
    const TPoint co = CellOffset(origin, x, ppi, l);
    Map->Draw(canvas, co, CPI, ppi, &region);
    canvas.restore();
}

QPoint TPrintMap::Inset() const {
    // A page smaller than the view lies in its middle.
    const QSize total = PhysicalPage->TotalSize();
    const double f = PageFactor();
    const QSize v = viewport()->size();
    return {std::max(0, (v.width() - N(total.width() * f)) / 2), std::max(0, (v.height() - N(total.height() * f)) / 2)};
}

void TPrintMap::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QPoint in = Inset();
    const TPoint s = GetScrollPos();
    p.fillRect(event->rect(), ColorFromRef(PreviewBack));
    p.translate(in.x() - s.X, in.y() - s.Y);
    p.setClipRect(event->rect().translated(s.X - in.x(), s.Y - in.y()));
    // The sheet, margins included, as paper.
    const QSize total = PhysicalPage->TotalSize();
    p.fillRect(QRect(0, 0, N(total.width() * PageFactor()), N(total.height() * PageFactor())), Qt::white);
    // On a paper too small for the map the sheet stays blank; the tab says why.
    if (PaperFits())
        TryShow([&] {
            QScopedPointer<TBusy> busy(DragMode == dmPosition ? nullptr : new TBusy);
            DrawPage(p, GetOrigin(), PageFactor(), PreviewPPI());
        });
    p.setClipping(false);
    DrawDrag(p);
}

void TPrintMap::DrawPrinted(QPainter& canvas, TPoint origin, double x, double ppi) {
    // Paper shows no selection frame; the screen keeps it.
    TMElements& e = Map->MElements();
    const bool select = std::exchange(e.ShowSelect, false);
    const auto restore = qScopeGuard([&e, select] { e.ShowSelect = select; });
    DrawPage(canvas, origin, x, ppi);
}

bool TPrintMap::PaperFits() const { return PrintPageFits(PhysicalPage->Size()); }

void TPrintMap::CheckPaper() const {
    if (!PaperFits())
        RaiseError(MapPaperTooSmallText());
}

void TPrintMap::Print(QPrinter& printer) {
    CheckPaper();
    const TBusy busy;
    printer.setDocName(QStringLiteral("Orv-Karte"));
    printer.setPageOrientation(PhysicalPage->Orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p; // ends the document however the drawing ends
    if (!p.begin(&printer))
        RaiseError(QStringLiteral("Der Drucker konnte nicht geöffnet werden."));
    DrawPrinted(p, PhysicalPage->PrinterOffset(), 1.0 / PhysicalPage->UnitsPerPixel(), PhysicalPage->PixelsPerInch());
}

void TPrintMap::DrawOnDevice(QPagedPaintDevice& device, double dpi) {
    QPainter p(&device);
    const TRect m = PhysicalPage->GetMargins();
    DrawPrinted(p, {m.Left, m.Top}, dpi / UnitsPerInch, dpi);
}

void TPrintMap::WritePdf(const QString& fileName, int dpi) {
    CheckPaper();
    const TBusy busy;
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        RaiseError(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                       .arg(QDir::toNativeSeparators(fileName), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    {
        QPdfWriter pdf(&file);
        SetupPdf(pdf, *PhysicalPage, dpi, QStringLiteral("Orv-Karte"));
        DrawOnDevice(pdf, dpi);
    }
    if (!file.commit())
        fail(file.errorString());
}

QByteArray TPrintMap::PagePdf(double dpi) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        SetupPdf(pdf, *PhysicalPage, N(dpi), QStringLiteral("Orv-Karte"));
        DrawOnDevice(pdf, N(dpi));
    }
    return bytes;
}

QImage TPrintMap::PageImage(double dpi) {
    const QSize total = PhysicalPage->TotalSize();
    const double r = dpi / UnitsPerInch;
    QImage img(QSize(std::max(1, N(total.width() * r)), std::max(1, N(total.height() * r))), QImage::Format_RGB32);
    img.setDotsPerMeterX(N(dpi / 0.0254));
    img.setDotsPerMeterY(N(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    const TRect m = PhysicalPage->GetMargins();
    DrawPrinted(p, {m.Left, m.Top}, r, dpi);
    return img;
}

void TPrintMap::PutOnClipboard(const QImage& img, const QByteArray& pdf) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(img);
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("application/pdf"), pdf);
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TPrintMap::ToClipboard() {
    CheckPaper();
    const TBusy busy;
    // At the window's resolution, no wider and no higher than the screen.
    const QSize total = PhysicalPage->TotalSize();
    double dpi = GetPPI();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        if (total.width() * dpi / UnitsPerInch > s.width())
            dpi = s.width() * UnitsPerInch / total.width();
        if (total.height() * dpi / UnitsPerInch > s.height())
            dpi = s.height() * UnitsPerInch / total.height();
    }
    PutOnClipboard(PageImage(dpi), PagePdf(dpi));
}

void TPrintMap::ToClipboardAsPrint() {
    CheckPaper();
    const TBusy busy;
    const double dpi = PhysicalPage->PrinterInstalled() ? PhysicalPage->PixelsPerInch() : 300;
    PutOnClipboard(PageImage(dpi), PagePdf(dpi));
}

// ---- plan file -------------------------------------------------------------------------------

void TPrintMap::SetNew() {
    Title.clear();
    FileName = false;
    Legend2 = true;
    PhysicalPage->Init({15, 15, 15, 15}, 0);
    FitBelegung();
}

void TPrintMap::BlockLoad(TBlockStream& s, bool insert) {
    if (insert) {
        while (s.ReadBlock(bkPrintMap::Section)) {
        }
        return;
    }
    double cpi = CPI;
    while (s.ReadBlock(bkPrintMap::Section)) {
        switch (s.ID()) {
        case bkPrintMap::CenterX: s.ReadLon(bkPrintMap::CenterX, Center.X); break;
        case bkPrintMap::CenterY: s.ReadLon(bkPrintMap::CenterY, Center.Y); break;
        case bkPrintMap::CPI: s.ReadDou(bkPrintMap::CPI, cpi); break;
        case bkPrintMap::FileName: s.ReadBoo(bkPrintMap::FileName, FileName); break;
        case bkPrintMap::Legend2: s.ReadBoo(bkPrintMap::Legend2, Legend2); break;
        case bkPrintMap::Title: s.ReadStr(bkPrintMap::Title, Title); break;
        case bkPrintMap::Page: PhysicalPage->BlockLoad(s, false); break;
        default: break;
        }
    }
    // A magnification that is no positive finite number would break every conversion; one beyond
    // the scales the planner can give, 1:1.000 to the largest whole number, can only come from a
    // damaged file and is held at their ends.
    if (cpi > 0 && std::isfinite(cpi))
        CPI = std::clamp(cpi, ScaleCells(1000), ScaleCells(std::numeric_limits<qint32>::max()));
    SetFactor(GetPPI() / CPI);
}

void TPrintMap::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkPrintMap::Section);
    s.WriteLon(bkPrintMap::CenterX, Center.X);
    s.WriteLon(bkPrintMap::CenterY, Center.Y);
    s.WriteDou(bkPrintMap::CPI, CPI);
    s.WriteBoo(bkPrintMap::FileName, FileName);
    s.WriteBoo(bkPrintMap::Legend2, Legend2);
    s.WriteStr(bkPrintMap::Title, Title);
    PhysicalPage->BlockStore(s);
    s.WriteEnd(bkPrintMap::Section);
}

// ---- the widget ------------------------------------------------------------------------------

void TPrintMap::SetRanges() {
    const QSize total = PhysicalPage->TotalSize();
    const double f = PageFactor();
    const QSize paper(N(total.width() * f), N(total.height() * f));
    const QSize v = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, paper.width() - v.width()));
    verticalScrollBar()->setRange(0, std::max(0, paper.height() - v.height()));
    horizontalScrollBar()->setPageStep(v.width());
    verticalScrollBar()->setPageStep(v.height());
}

TPoint TPrintMap::GetScrollPos() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void TPrintMap::SetScrollPos(TPoint pos) {
    horizontalScrollBar()->setValue(pos.X);
    verticalScrollBar()->setValue(pos.Y);
}

QSize TPrintMap::GetScrollRange() const { return {horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()}; }

void TPrintMap::InvalidateView(const QRect& rect) {
    // A whole repaint comes as the frame's size from (0, 0): the frame lies elsewhere on the page.
    if (rect.topLeft() == QPoint(0, 0) && rect.size() == GetClientSize())
        viewport()->update();
    else
        viewport()->update(rect.translated(Inset()));
}

void TPrintMap::FocusView() { setFocus(Qt::MouseFocusReason); }

void TPrintMap::SetDragCursor(bool dragging) {
    if (dragging)
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->unsetCursor();
}

TPoint TPrintMap::SurfacePixel(const QPointF& viewportPos) const {
    const TPoint s = GetScrollPos();
    const QPoint p = viewportPos.toPoint() - Inset();
    return {p.x() + s.X, p.y() + s.Y};
}

void TPrintMap::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (Percent == 0)
        TryShow([this] { SetPercent(0); });
    else
        SetRanges();
}

void TPrintMap::wheelEvent(QWheelEvent* event) {
    TryShow([&] { MouseWheel(event->angleDelta().y()); });
    event->accept();
}

void TPrintMap::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    // Arrows and pages scroll the page, Delete deletes the selected element, "+" and "-" zoom.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    TryShow([&] {
        if (mods == Qt::NoModifier || mods == Qt::ControlModifier)
            taken = KeyDown(event->key(), mods == Qt::ControlModifier);
        if (!taken)
            taken = KeyPress(event->text());
    });
    if (taken)
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TPrintMap::mousePressEvent(QMouseEvent* event) {
    TryShow([&] { MouseDown(event->button() == Qt::LeftButton, SurfacePixel(event->position())); });
}

void TPrintMap::mouseMoveEvent(QMouseEvent* event) {
    TryShow([&] { MouseMove(event->buttons() & Qt::LeftButton, SurfacePixel(event->position())); });
}

void TPrintMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        TryShow([&] { MouseUp(SurfacePixel(event->position())); });
}

void TPrintMap::mouseDoubleClickEvent(QMouseEvent* event) {
    const TPoint p = SurfacePixel(event->position());
    TryShow([&] { DblClick(); });
    TryShow([&] { MouseDown(event->button() == Qt::LeftButton, p); });
}
