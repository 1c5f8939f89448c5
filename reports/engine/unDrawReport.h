// reports/engine/unDrawReport.h
#pragma once
#include "engine/unReport.h"
#include "engine/unReportCanvas.h"

#include <QPoint>

// The pending change of a report. Whoever changes what a report shows invalidates it: chPages
// after a change of fonts, captions, widths, page setup or printer; chMatrix after a change of the
// data or of a kind's settings. The report frame rebuilds before the report is shown.
enum TChangeTyp {
    chNone,   // the pages are valid
    chPages,  // the pages must be built anew from the current matrix
    chMatrix, // the matrix must be built anew, then the pages
};

// One part as it is drawn.
struct TPartInfo {
    int Number = 0;  // page index + 1
    int XNumber = 0; // column band and row band of the page
    int YNumber = 0;
    TReportPart Part = rpPage;
    TRepRect Bounds;     // in device pixels when DrawPart receives it
    TRepRect UnitBounds; // the same in report units, before scaling; empty when not given
    // The column of a column head or cell; the page's first column for a line head; null otherwise.
    TMatrixItem* Col = nullptr;
    TMatrixItem* Row = nullptr; // the row of a line head or cell; null otherwise
    bool Printing = false;
    double Factor = 1;            // device pixels per report unit
    bool LastLineOfPage = false;  // line head or cell of the page's last row
    bool FirstLineOfPage = false; // line head or cell of the page's first row
    int LineNumber = 0;           // the row's number on this page, from 1
};

// Turns a page into rectangles, one per part, and draws them one at a time on any canvas at any
// scale, each clipped to its own rectangle; tells which part lies under a point; and keeps the
// pending change. What a part looks like is left to DrawPart.
class TDrawReport : public TReport {
public:
    // Before every DrawPage and hit test: the canvas, where the printable area of the page begins
    // on it (report units, before scaling) and the device pixels per report unit.
    void SetCanvas(TReportCanvas* canvas, QPoint offset, double factor);
    double Factor() const { return FFactor; }
    QPoint Offset() const { return FOffset; }

    // In report units, the offset included. rpColHead, rpLineHead and rpCell arise while the
    // table is drawn; they answer an empty rectangle here.
    TRepRect GetBounds(const TPage& page, TReportPart part);
    // The head of group column c on the page: one level high, over the page's leaves below it.
    TRepRect GetTopColBounds(const TPage& page, const TRepRect& tableHead, const TMatrixItem* c);

    // Draws one page; nothing while a change is pending, nor for an index without a page.
    void DrawPage(int index, bool printing);
    // Draws one part inside info.Bounds (device pixels).
    virtual void DrawPart(TReportCanvas& canvas, const TPartInfo& info) = 0;

    // A pending rebuild of the matrix is never weakened to chPages: the matrix stays to be built.
    virtual void Invalidate(TChangeTyp change) {
        FChange = change == chPages && FChange == chMatrix ? chMatrix : change;
    }
    TChangeTyp GetChange() const { return FChange; }

    // The part under a point given in report units with the origin of GetBounds: the heads and
    // feet by their rectangles, the column heads, line heads and cells by the zones of the table;
    // anything else (a page margin) answers rpReportHead.
    TReportSection GetSection(const TPage& page, QPoint p);

protected:
    TReportCanvas* FCanvas = nullptr;
    QPoint FOffset;
    double FFactor = 1;
    TChangeTyp FChange = chNone;

private:
    void DrawTable(const TPage& page, TPartInfo info);
    // Scales the bounds, skips a part outside the canvas's clip and clips it to its rectangle.
    void DrawOnePart(TPartInfo& info);
    int ColWidth(const TPage& page, const TMatrixItem* c) { return GetSize(rpColHead, &page, c, false).width(); }
};
