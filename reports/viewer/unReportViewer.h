// reports/viewer/unReportViewer.h
#pragma once
#include "engine/unReportCanvas.h"
#include "gui/unXScrollBox.h"

#include <QPoint>
#include <QSize>
#include <QVariant>

class QPagedPaintDevice;
class TFrameReport;
class TMatrixItem;
class TReportPaintBox;

// The current page only, or every page as a grid of sheets: column bands across, row bands down.
enum TView { vwSingle, vwTotal };

// What the viewer tells its frame: the current page or the page count changed (rePage), the zoom
// changed (rePercent), a part of a page was clicked (reSection, the value its TReportSection).
enum TReportEventType { rePage, rePercent, reSection };

// Where printed pages go: a printer or a PDF, where the printable area of a page begins on it
// (report units) and its pixels per report unit.
struct TPrintTarget {
    QPagedPaintDevice* Device = nullptr;
    QPoint Origin;
    double Factor = 1;
};

// The preview of one report in its frame: the current page or all pages as sheets on a pale
// yellow ground, at a fixed or typed zoom or fitted to the window (refitted when the window
// changes size). Keys and the wheel scroll; a click picks the page and the part under the mouse;
// the right edge of a column head dragged sets the column's width (1 to 95 % of the printable
// width). It prints a range of pages on any paged device.
class TReportViewer : public TXScrollBox {
    Q_OBJECT
public:
    explicit TReportViewer(QWidget* parent = nullptr);
    ~TReportViewer() override;

    // The report shown (not owned) and the title of print jobs; 100 % and its page geometry.
    void SetReport(const QString& title, TFrameReport* report);
    TFrameReport* Report() const { return FReport; }
    const QString& Title() const { return FTitle; }

    // Percent of the true size; 0 fits one whole sheet into the window.
    void SetPercent(int percent);
    // The zoom in per cent as shown (also when fitting).
    int GetPercent() const;
    // 0 while fitting.
    int Percent() const { return FPercent; }
    double Factor() const { return FFactor; }

    void SetView(TView view);
    TView View() const { return FView; }

    // Makes the page (0-based, clamped to the pages there are) the current one and scrolls it into
    // view.
    void SetPage(int index);
    // 1-based; 0 without pages.
    int GetPage() const { return FPageIndex + 1; }
    int PageIndex() const { return FPageIndex; }

    // After a pagination: the sheets, the current page clamped, rePage and rePercent, a repaint.
    void NewPages();
    // After a change of printer or page setup: the report paginates anew (chPages), the fit is
    // recomputed, then NewPages.
    void SetPrinter();

    // The page whose sheet lies under a point of the paint box; -1 for none. The single view
    // tests the current page only.
    int PixelToPageIndex(QPoint p) const;
    // The sheet of a page in paint box pixels.
    QRect SheetRect(int index) const;
    // Where the printable area of a page begins, in report units on the paint box.
    QPoint PageOrigin(int index) const;

    // Prints the pages fromPage .. toPage (1-based) that exist, each on a page of its own; nothing,
    // not even an empty job, when none of them exists. Painting and the mouse rest meanwhile.
    void Print(int fromPage, int toPage, const TPrintTarget& target);
    bool Printing() const { return FPrinting; }

    // Screen pixels per inch; the window's own unless a test sets one.
    void SetScreenPPI(int ppi);
    int ScreenPPI() const { return FScreenPPI; }

    // The drawing surface inside the scroll box.
    QWidget* PaintBox() const;
    // The column whose edge is under the mouse or being dragged, and the drag frame's width
    // (-1 while no drag is under way).
    bool DragArmed() const { return FDragArmed; }
    int DragWidth() const { return FDragWidth; }

Q_SIGNALS:
    void ReportEvent(TReportEventType type, const QVariant& value);
    // The planner dragged a column to a new width, which the report's parameters keep.
    void WidthChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TReportPaintBox;
    void PaintPages(QPainter& painter, const QRect& area);
    void MousePress(QPoint p);
    void MouseMove(QPoint p);
    void MouseRelease();
    // The sheet's size and margins in report units, read from the report's page again.
    void ReadGeometry();
    // The factor fitting a sheet into the window.
    double FitFactor() const;
    void ResizePaintBox();
    // The column heads' right edges of the current page: the first one within reach of p.
    bool FindColumnEdge(QPoint p);
    QRect DragFrame() const;
    void ScrollBy(int dx, int dy);
    int Scaled(int units) const;

    TReportPaintBox* FPai;
    TFrameReport* FReport = nullptr;
    QString FTitle;
    int FPageIndex = -1;
    double FFactor = 1;
    int FPercent = 100;
    TView FView = vwTotal;
    int FScreenPPI = 96;
    QSize FPaper;   // the sheet in report units
    QPoint FMargin; // left and top margin in report units
    bool FPrinting = false;
    // Column drag: armed over an edge (a column, or the line-head column with FDragLineHead),
    // dragging from the press on (FDragWidth at least 2) until the release.
    bool FDragArmed = false;
    TMatrixItem* FDragCol = nullptr;
    bool FDragLineHead = false;
    QRect FDragRect; // the head, in pixels
    int FDragBottom = 0;
    int FDragWidth = -1;
};
