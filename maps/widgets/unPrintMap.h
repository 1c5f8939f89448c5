// maps/widgets/unPrintMap.h
#pragma once
#include "refdata/unPhysicalPage.h"
#include "widgets/unMapView.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QRect>

#include <memory>
#include <vector>

class QFontMetrics;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TBlockStream;
class TThemeMan;

// Block numbers of the print map, inside the map tab's section.
namespace bkPrintMap {
constexpr quint16 Section = 3610;
constexpr quint16 CenterX = 3611;
constexpr quint16 CenterY = 3612;
constexpr quint16 CPI = 3613;
constexpr quint16 FileName = 3614;
constexpr quint16 Title = 3615;
constexpr quint16 Legend2 = 3616;
constexpr quint16 Page = 3620; // the page geometry (TPhysicalPage)
} // namespace bkPrintMap

// The rectangles of a printed map page in device pixels (right and bottom just outside): the page,
// the framed map, the scale bar at its bottom left, the theme legend at its bottom right and the
// outline legend above that. An empty legend has its top at its bottom.
struct TPrintLayout {
    TRect Page;
    TRect Frame;
    TRect Scale;
    TRect Theme;
    TRect Outline;
};

// The page of the map for origin (the page's top-left printable point in page units, 1/720 inch),
// the printable size in page units, x device pixels per page unit; lineHeight: the height of a
// legend line (of "A" in the legend font) in pixels; outlines: the outlines the legend lists.
// Where the page is narrower than the scale bar and the theme legend side by side (less than
// about 148 mm), both become narrower, or both span the frame, the legends above the scale bar.
TPrintLayout PrintLayout(TPoint origin, QSize size, double x, bool themeLegend, int lineHeight, int outlines);
// The printable size (page units) takes the map's page: at least 50 × 48 mm.
bool PrintPageFits(QSize size);
// Why the map is not drawn on a paper too small for it.
QString MapPaperTooSmallText();
// How many of n outlines the legend box (top, bottom, lines of height h) lists: once a line
// starts within three lines of the bottom and two or more would follow, the list stops and a
// line "*** unvollständig ***" says so.
int OutlineLegendRows(int n, int top, int bottom, int h);
// The theme legend's colour bar and its labels (device pixels, QRect's inclusive corners): the
// lower limits of classes 1..n, each centred under the border before its class, in the legend's
// label font (fm). Figures that would meet their neighbours or leave the box stand in two rows, every
// second one below the other (the bar made lower for them), or take a shorter form of three
// significant digits ("408 Tsd", "1,22 Mio"; more digits where limits would read alike), in one row
// or else in two.
struct TLegendLabel {
    QString Text;
    QRect Rect;
};
struct TThemeLegend {
    QRect Bar;
    std::vector<TLegendLabel> Labels;
};
TThemeLegend ThemeLegend(const TThemeMan& theme, const TRect& box, const QFontMetrics& fm);
// A figure in the legend's short form: digits significant digits, thousands, millions and billions
// as "Tsd", "Mio", "Mrd".
QString ShortFigure(double value, int digits);
// The kilometres between the scale bar's marks: about three quarters of the bar's width in four
// steps, cut down to a plain value (437 → 400, 73 → 50, 17 → 10, 7 → 5); under 1 km 0.5, 0.2,
// 0.1 … so that large scales still show distinct marks.
double ScaleStep(double kilometres);

// The map tab's view: one printed page of the plan's map on the screen (a preview that zooms
// and pans like a screen map) and the same page on a printer, in a PDF or on the clipboard. The
// title above the map, the footer with program line, date, sources and optionally the plan
// file's name, a scale bar, the theme's legend and a legend of the outlines shown.
class TPrintMap : public TMapView {
    Q_OBJECT
public:
    TPrintMap(TMap& map, double fMin, double fMax, QWidget* parent = nullptr);
    ~TPrintMap() override;

    qint32 Percent = 100; // preview size in percent of the paper; 0 fits the page into the view
    QString Title;
    bool FileName = false; // the plan file's name in the footer
    bool Legend2 = true;   // the outline legend
    std::unique_ptr<TPhysicalPage> PhysicalPage;
    // The footer's texts, set by the tab: program line, sources, the plan file.
    QString FootLeft1;
    QString FootLeft2;
    QString PlanFileName;

    TPoint CellToPixel(TPoint cell) const override;
    TPoint PixelToCell(TPoint pixel) const override;
    double GetFactor() const override;
    TPoint GetOrigin() const override;
    // The magnification at 100 %: the paper's cells per inch follow, the centre stays in reach.
    void SetFactor(double pixelsPerCell) override;
    bool IsVisible(const TGBasis& area) const override;
    // The map frame's size in preview pixels.
    QSize GetClientSize() const override;
    void ShowCenterCell(TPoint cell) override { SetCenter(cell); }

    void SetNew();
    // Section 3610; inserting passes it over. A stored magnification that is no positive finite
    // number is ignored.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // Also tells PercentChanged.
    void SetPercent(qint32 percent);
    qint32 GetPercent() const;
    // Holds the map frame within the map's extent.
    void SetCenter(TPoint p);
    // Only the head band is painted again (after a new title).
    void InvalidateHead();
    // The booked areas (or the country) fill nine tenths of the frame.
    void FitBelegung();

    // The page's paper takes the map; when not, printing, the PDF and the copies raise why and
    // the preview stays blank.
    bool PaperFits() const;
    void CheckPaper() const;
    // The page on the printer under the job name "Orv-Karte".
    void Print(QPrinter& printer);
    // The page as a one-page PDF file; the old file stays when writing fails.
    void WritePdf(const QString& fileName, int dpi = 600);
    // The page on the clipboard as PNG and PDF, at the screen's resolution (no wider or higher than
    // the screen) or at the printer's (300 dpi without one).
    void ToClipboard();
    void ToClipboardAsPrint();
    QImage PageImage(double dpi);
    QByteArray PagePdf(double dpi);

    // The page at origin (page units), x pixels per page unit, ppi pixels per inch of paper.
    void DrawPage(QPainter& canvas, TPoint origin, double x, double ppi);
    TPrintLayout Layout(TPoint origin, double x, const QPaintDevice& device);
    // Pixels per page unit of the preview.
    double PageFactor() const;
    // The cell offset of a drawing of the page.
    TPoint CellOffset(TPoint origin, double x, double ppi, const TPrintLayout& l) const;
    // The outlines the legend lists.
    int OutlineCount() const;

Q_SIGNALS:
    // The preview's size changed: the tab's size box follows.
    void PercentChanged();

protected:
    TPoint GetScrollPos() const override;
    void SetScrollPos(TPoint pos) override;
    QSize GetScrollRange() const override;
    void InvalidateView(const QRect& rect) override;
    void FocusView() override;
    void SetDragCursor(bool dragging) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPoint SurfacePixel(const QPointF& viewportPos) const;
    // Where the page's corner lies in the view when the page is smaller than the view.
    QPoint Inset() const;
    void SetRanges();
    // The preview's pixels per inch of paper.
    double PreviewPPI() const;
    void PutOnClipboard(const QImage& img, const QByteArray& pdf);
    void DrawOnDevice(QPagedPaintDevice& device, double dpi);
    // DrawPage for paper and pictures: without the selection's frame.
    void DrawPrinted(QPainter& canvas, TPoint origin, double x, double ppi);
};
