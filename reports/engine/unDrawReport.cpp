// reports/engine/unDrawReport.cpp
#include "engine/unDrawReport.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest pixel, a tie going to the even one in the default rounding mode: 25 units
// at factor 0.5 give 12.5 and so 12. Edges are scaled as absolute positions, never as widths, so
// two parts that share an edge in report units share it in pixels too, with no gap or overlap from
// rounding.
int Scaled(int v, double f) { return int(std::nearbyint(v * f)); }

// Touching counts as overlapping.
bool Touches(const TRepRect& a, const TRepRect& b) {
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The canvas's clip of one part, also when drawing the part fails.
class TClipScope {
public:
    TClipScope(TReportCanvas& canvas, const TRepRect& r) : Canvas(canvas) { Canvas.SetClip(r); }
    ~TClipScope() { Canvas.ResetClip(); }
    // A copy would reset the clip a second time when it is destroyed, perhaps while a later part
    // is being drawn.
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    TReportCanvas& Canvas;
};

} // namespace

void TDrawReport::SetCanvas(TReportCanvas* canvas, QPoint offset, double factor) {
    FCanvas = canvas;
    FOffset = offset;
    FFactor = factor;
}

// The page, heads and feet are computed from p alone; the table asks for the report head and foot,
// and the table head asks for the table. A new case must keep to that direction, or the recursion
// has no end.
TRepRect TDrawReport::GetBounds(const TPage& page, TReportPart part) {
    const QSize size = GetSize(rpPage, &page, nullptr, false);
    const TRepRect p{FOffset.x(), FOffset.y(), FOffset.x() + size.width(), FOffset.y() + size.height()};
    auto height = [&](TReportPart q) { return GetSize(q, &page, nullptr, false).height(); };
    switch (part) {
    case rpPage: return p;
    case rpPageHead: return {p.Left, p.Top, p.Right, p.Top + height(rpPageHead)};
    case rpReportHead: {
        const int top = p.Top + height(rpPageHead);
        // On later page rows the report head has no height but keeps its place under the page
        // head, because the table starts at its Bottom. With a page head of 200 and a report head
        // of 300, the table begins 500 below the page top on row 1 and 200 below it afterwards.
        return {p.Left, top, p.Right, top + (page.YNumber == 1 ? height(rpReportHead) : 0)};
    }
    case rpPageFoot: return {p.Left, p.Bottom - height(rpPageFoot), p.Right, p.Bottom};
    case rpReportFoot: {
        const int bottom = p.Bottom - height(rpPageFoot);
        // The mirror of the report head: only the last page row gives the foot a height, elsewhere
        // Top equals Bottom and the table reaches down to the page foot.
        return {p.Left, bottom - (page.YNumber == FYPageCount ? height(rpReportFoot) : 0), p.Right, bottom};
    }
    case rpTable: return {p.Left, GetBounds(page, rpReportHead).Bottom, p.Right, GetBounds(page, rpReportFoot).Top};
    case rpTableHead: {
        const TRepRect t = GetBounds(page, rpTable);
        return {t.Left, t.Top, t.Left + GetSize(rpTableHead, &page, nullptr, false).width(),
                t.Top + GetSize(rpColHead, &page, nullptr, true).height()};
    }
    default: return {};
    }
}

TRepRect TDrawReport::GetTopColBounds(const TPage& page, const TRepRect& tableHead, const TMatrixItem* c) {
    int ancestors = 0;
    // The number of ancestors is the level of c, counted from the top. With a level height of 150
    // and a table head starting at 500, a column with one parent lies from 650 to 800.
    for (const TMatrixItem* a = c->Parent; a; a = a->Parent)
        ++ancestors;
    const int level = GetSize(rpColHead, &page, c, false).height();
    TRepRect r{tableHead.Right, tableHead.Top + ancestors * level, tableHead.Right,
               tableHead.Top + (ancestors + 1) * level};
    // The leaves below c are neighbours in pre-order.
    int x = tableHead.Right;
    // Left is fixed at the first leaf below c and Right moves on with each further one; the first
    // leaf past them ends the search. With the table head ending at 1000 and leaves 400, 500 and
    // 600 wide, a group over the last two runs from 1400 to 2500.
    bool inside = false;
    for (TMatrixItem* leaf = page.FirstCol; leaf; leaf = NextBottomCol(leaf)) {
        const bool below = leaf->HasParent(c);
        if (below && !inside) {
            r.Left = x;
            inside = true;
        } else if (!below && inside)
            break;
        x += ColWidth(page, leaf);
        if (inside)
            r.Right = x;
        if (leaf == page.LastCol)
            break;
    }
    // With no leaf of c on this page the result has no width and lies where the page's leaves end.
    if (!inside)
        r.Left = r.Right = x;
    return r;
}

void TDrawReport::DrawOnePart(TPartInfo& info) {
    TRepRect& b = info.Bounds;
    // b refers to info.Bounds, so the unit rectangle must be saved before the next statement
    // overwrites it with pixels.
    info.UnitBounds = b;
    b = {Scaled(b.Left, FFactor), Scaled(b.Top, FFactor), Scaled(b.Right, FFactor), Scaled(b.Bottom, FFactor)};
    if (!Touches(b, FCanvas->ClipBounds()))
        return;
    TClipScope clip(*FCanvas, b);
    DrawPart(*FCanvas, info);
}

void TDrawReport::DrawPage(int index, bool printing) {
    // While a change is pending the pages name items of a stale matrix.
    if (FChange != chNone || !FCanvas)
        return;
    const TPage* page = GetPage(index);
    if (!page)
        return;
    TPartInfo base;
    base.Number = index + 1;
    base.XNumber = page->XNumber;
    base.YNumber = page->YNumber;
    base.Printing = printing;
    base.Factor = FFactor;
    // Works on a copy of base, so one part's scaled bounds never reach the next part.
    auto draw = [&](TReportPart part) {
        TPartInfo info = base;
        info.Part = part;
        info.Bounds = GetBounds(*page, part);
        DrawOnePart(info);
    };
    // The page comes first, so that whatever it paints lies under the other parts.
    draw(rpPage);
    if (page->YNumber == 1)
        draw(rpReportHead);
    draw(rpPageHead);
    DrawTable(*page, base);
    draw(rpPageFoot);
    if (page->YNumber == FYPageCount)
        draw(rpReportFoot);
    // The page is whole on the device before the next begins.
    FCanvas->Flush();
}

// base is taken by value: the line fields set below stay out of the caller's copy, which still
// serves the page foot and report foot.
void TDrawReport::DrawTable(const TPage& page, TPartInfo base) {
    const TRepRect table = GetBounds(page, rpTable);
    const TRepRect head = GetBounds(page, rpTableHead);
    auto draw = [&](TReportPart part, const TRepRect& bounds, TMatrixItem* col, TMatrixItem* row) {
        TPartInfo info = base;
        info.Part = part;
        info.Bounds = bounds;
        info.Col = col;
        info.Row = row;
        DrawOnePart(info);
    };
    draw(rpTableHead, head, nullptr, nullptr);
    for (TMatrixItem* c : page.TopCols) {
        TRepRect r = GetTopColBounds(page, head, c);
        // The last column may be wider than the room left on the page; the head then ends at the
        // table's edge, as the leaves do below.
        r.Right = std::min(r.Right, table.Right);
        draw(rpColHead, r, c, nullptr);
    }
    int left = head.Right;
    for (TMatrixItem* leaf = page.FirstCol; leaf; leaf = NextBottomCol(leaf)) {
        // A leaf shallower than the deepest column takes the lowest level only.
        const QSize size = GetSize(rpColHead, &page, leaf, false);
        // The head sits on the lower edge of the table head: with left 1000, Bottom 800 and a size
        // of 400 by 150 it spans 1000 to 1400 and 650 to 800.
        const TRepRect colHead{left, head.Bottom - size.height(), std::min(left + size.width(), table.Right),
                               head.Bottom};
        draw(rpColHead, colHead, leaf, nullptr);
        int top = head.Bottom;
        int number = 1;
        for (TMatrixItem* row = page.FirstRow; row; row = NextRow(row), ++number) {
            const int bottom = std::min(top + GetSize(rpLineHead, &page, row, false).height(), table.Bottom);
            // draw copies base at each call, so these three must be set before the line head and
            // cell are drawn.
            base.LastLineOfPage = row == page.LastRow;
            base.FirstLineOfPage = row == page.FirstRow;
            base.LineNumber = number;
            // Line heads are drawn once, along with the first column's cells; a page without
            // columns gets none.
            if (leaf == page.FirstCol)
                draw(rpLineHead, {head.Left, top, head.Right, bottom}, leaf, row);
            draw(rpCell, {colHead.Left, top, colHead.Right, bottom}, leaf, row);
            top = bottom;
            if (row == page.LastRow)
                break;
        }
        // Cleared so that the next column head and the closing table frame don't carry the flags
        // of the last row.
        base.LastLineOfPage = base.FirstLineOfPage = false;
        base.LineNumber = 0;
        left = colHead.Right;
        if (leaf == page.LastCol)
            break;
    }
    // Last, so that its frame lies over everything inside it.
    draw(rpTable, table, nullptr, nullptr);
}

TReportSection TDrawReport::GetSection(const TPage& page, QPoint p) {
    const int x = p.x(), y = p.y();
    for (TReportPart part : {rpReportHead, rpPageHead, rpTableHead, rpPageFoot, rpReportFoot})
        if (GetBounds(page, part).Contains(x, y))
            return part;
    // GetBounds gives no rectangle for column heads, line heads and cells, so they are told apart
    // by where the point lies relative to the corner cell: to its right, below it, or both.
    const TRepRect t = GetBounds(page, rpTable);
    const TRepRect h = GetBounds(page, rpTableHead);
    const bool colZone = x >= h.Right + 1 && x < t.Right;
    const bool rowZone = y >= h.Bottom + 1 && y < t.Bottom;
    if (colZone && y >= h.Top && y < h.Bottom)
        return rpColHead;
    if (x >= h.Left && x < h.Right && rowZone)
        return rpLineHead;
    if (colZone && rowZone)
        return rpCell;
    return rpReportHead;
}
