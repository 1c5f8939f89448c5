// core/refdata/unGeometry.cpp
#include "refdata/unGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Ties go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4. The
// value must fit 32 bits, as the cast does not check it.
qint32 RoundEven(double v) { return static_cast<qint32>(std::nearbyint(v)); }

// Finds, for a polygon of a list, whether it lies in another polygon of the same list without
// testing every pair: a polygon that holds another holds the top-left corner of its bounding
// rectangle, so only the polygons whose rectangles cover that corner's grid cell are tried.
class TContainIndex {
public:
    explicit TContainIndex(const TPolygons& polys) : Polys(polys) {
        Bounds.reserve(polys.size());
        for (const TPolyLine& p : polys)
            Bounds.push_back(PolyBounds(p));
        All = PolysBounds(polys);
        const auto n = static_cast<double>(polys.size());
        // About one cell per polygon: 100 polygons give a 10 by 10 grid. The upper limit keeps the
        // grid at 65536 cells.
        Grid = std::clamp(static_cast<int>(std::ceil(std::sqrt(n))), 1, 256);
        // The + 1 keeps the far edge inside the grid and the size above zero: a width of 100 over
        // 10 columns gives cells of 11, so offset 100 falls in column 9.
        CellW = std::max<qint64>(1, (qint64(All.Right) - All.Left) / Grid + 1);
        CellH = std::max<qint64>(1, (qint64(All.Bottom) - All.Top) / Grid + 1);
        Cells.resize(std::size_t(Grid) * Grid);
        for (std::size_t j = 0; j < polys.size(); ++j) {
            const TRect& b = Bounds[j];
            for (int cy = CellY(b.Top); cy <= CellY(b.Bottom); ++cy)
                for (int cx = CellX(b.Left); cx <= CellX(b.Right); ++cx)
                    Cells[std::size_t(cy) * Grid + cx].push_back(j);
        }
    }

    bool InOther(std::size_t i) const {
        const TRect& b = Bounds[i];
        // The stored rectangles are compared first, because the point test costs the product of
        // both point counts.
        for (const std::size_t j : Cells[std::size_t(CellY(b.Top)) * Grid + CellX(b.Left)])
            if (j != i && RectInRect(Bounds[j], b) && PolyInPoly(Polys[j], Polys[i]))
                return true;
        return false;
    }

private:
    // Clamped because an empty polygon has a default rectangle, which All leaves out and which may
    // therefore lie outside the grid.
    int CellX(qint32 x) const { return std::clamp(int((qint64(x) - All.Left) / CellW), 0, Grid - 1); }
    int CellY(qint32 y) const { return std::clamp(int((qint64(y) - All.Top) / CellH), 0, Grid - 1); }

    // A reference, so the list must outlive the index and stay unchanged while it is asked.
    const TPolygons& Polys;
    std::vector<TRect> Bounds;
    TRect All;
    int Grid = 1;
    qint64 CellW = 1;
    qint64 CellH = 1;
    std::vector<std::vector<std::size_t>> Cells;
};

} // namespace

TRect PolyBounds(const TPolyLine& line) {
    if (line.empty())
        return {};
    // Starts from the first point; starting from zeros would pull the origin into every rectangle.
    TRect r{line[0].X, line[0].Y, line[0].X, line[0].Y};
    for (const TPoint& p : line) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

TRect PolysBounds(const TPolygons& lines) {
    bool any = false;
    TRect r;
    for (const TPolyLine& l : lines) {
        // The default rectangle of an empty line would widen the union.
        if (l.empty())
            continue;
        const TRect b = PolyBounds(l);
        r = any ? RectUnion(r, b) : b;
        any = true;
    }
    return r;
}

bool PointInPoly(const TPolyLine& poly, TPoint p) {
    bool inside = false;
    const std::size_t n = poly.size();
    // Even-odd rule: every edge crossed by a ray from p to the right flips the answer. The edge
    // from the last point to the first is included, so an open polygon works too; a repeated
    // closing point adds an edge without height, which is skipped.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const TPoint& a = poly[i];
        const TPoint& b = poly[j];
        // Half-open in Y, so a corner shared by two edges is not counted twice. Horizontal edges
        // never match, which keeps the divisor below from being zero.
        if ((a.Y <= p.Y && p.Y < b.Y) || (b.Y <= p.Y && p.Y < a.Y)) {
            const double x = double(b.X - double(a.X)) / (double(b.Y) - a.Y) * (double(p.Y) - a.Y) + a.X;
            if (p.X < x)
                inside = !inside;
        }
    }
    return inside;
}

bool PolyInPoly(const TPolyLine& outer, const TPolyLine& inner) {
    if (!RectInRect(PolyBounds(outer), PolyBounds(inner)))
        return false;
    // A lowest point of outer fails the half-open test of PointInPoly, so of two identical
    // polygons neither lies in the other.
    return std::all_of(inner.begin(), inner.end(), [&](TPoint p) { return PointInPoly(outer, p); });
}

bool PolyInPolys(const TPolygons& polys, const TPolyLine& p) {
    for (const TPolyLine& q : polys)
        if (&q != &p && PolyInPoly(q, p))
            return true;
    return false;
}

void AddPolyLine(TPolygons& polys, const TPolyLine& line) { polys.push_back(line); }

TRect ScaleRect(const TRect& r, double f) {
    return {RoundEven(r.Left * f), RoundEven(r.Top * f), RoundEven(r.Right * f), RoundEven(r.Bottom * f)};
}

TRect OffsetRectBy(const TRect& r, qint32 dx, qint32 dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool RectsOverlap(const TRect& a, const TRect& b) {
    // Edges belong to the rectangle, so rectangles that merely touch overlap.
    return b.Right >= a.Left && a.Right >= b.Left && b.Bottom >= a.Top && a.Bottom >= b.Top;
}

TRect RectIntersect(const TRect& a, const TRect& b) {
    // Without an overlap the result is reversed: 0..10 and 20..30 give Left 20 and Right 10.
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

bool PointInRectangle(const TRect& r, TPoint p) {
    return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

TPoint RectCenter(const TRect& r) {
    return {static_cast<qint32>((qint64(r.Left) + r.Right) / 2), static_cast<qint32>((qint64(r.Top) + r.Bottom) / 2)};
}

bool RectInRect(const TRect& big, const TRect& small) {
    return small.Left >= big.Left && small.Right <= big.Right && small.Top >= big.Top && small.Bottom <= big.Bottom;
}

TRect RectUnion(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

TPoint ScalePoint(TPoint p, double f) { return {RoundEven(p.X * f), RoundEven(p.Y * f)}; }

TPoint OffsetPointBy(TPoint p, qint32 dx, qint32 dy) { return {p.X + dx, p.Y + dy}; }

double SegmentDistance(TPoint p, TPoint a, TPoint b) {
    const double ux = double(a.X) - b.X;
    const double uy = double(a.Y) - b.Y;
    const double vx = double(p.X) - b.X;
    const double vy = double(p.Y) - b.Y;
    const double aa = ux * ux + uy * uy;
    const double c = vx * ux + vy * uy;
    // The position of the nearest point on the segment, from 0 at b to 1 at a. For a = (10, 0), b
    // = (0, 0), p = (4, 3) it is 40 / 100 = 0.4, and the distance is sqrt(25 - 16) = 3. A segment
    // of length zero gives the distance to its point.
    const double t = std::clamp(aa == 0 ? 1.0 : c / aa, 0.0, 1.0);
    // The squared length of v - t * u, multiplied out; rounding can push it just below zero, which
    // the square root must not see.
    return std::sqrt(std::max(0.0, vx * vx + vy * vy - t * (2 * c - aa * t)));
}

bool PointNearPoly(TPoint p, const TPolyLine& line, double d) {
    for (std::size_t i = 1; i < line.size(); ++i)
        if (SegmentDistance(p, line[i - 1], line[i]) <= d)
            return true;
    return false;
}

double PointDistance(TPoint a, TPoint b) {
    const double dx = double(a.X) - b.X;
    const double dy = double(a.Y) - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// ---- TLineTree -------------------------------------------------------------------------

void TLineTree::Reset() {
    Nodes.clear();
    ByPoint.clear();
    Cursor = 0;
}

TLineTree::TNode TLineTree::Insert(TPoint p) {
    // Nodes are appended and stay until Reset, so their numbers remain valid while the vector
    // grows. One point may have several nodes.
    const auto n = static_cast<TNode>(Nodes.size());
    Nodes.push_back({p});
    ByPoint[p].push_back(n);
    return n;
}

const std::vector<TLineTree::TNode>* TLineTree::NodesOf(TPoint p) const {
    const auto it = ByPoint.find(p);
    return it == ByPoint.end() ? nullptr : &it->second;
}

// Cuts the edge leaving n at both of its ends. To cut the edge arriving at a node, pass its Prev.
void TLineTree::Unlink(TNode n) {
    const TNode next = Nodes[n].Next;
    if (next >= 0)
        Nodes[next].Prev = -1;
    Nodes[n].Next = -1;
}

// Adds the edge, or removes it if it is there in either direction. A border shared by two
// neighbouring areas thus cancels out: A to B followed by B to A leaves nothing.
void TLineTree::ToggleLine(TPoint p1, TPoint p2) {
    TNode freeNode = -1;
    if (const auto* nodes = NodesOf(p1)) {
        for (const TNode n : *nodes) {
            const TLineNode& node = Nodes[n];
            if (node.Next >= 0 && Nodes[node.Next].P == p2) {
                Unlink(n);
                return;
            }
            // A node at p1 without an outgoing edge lets the new edge extend an existing chain.
            if (node.Next < 0)
                freeNode = n;
            if (node.Prev >= 0 && Nodes[node.Prev].P == p2) {
                Unlink(node.Prev);
                return;
            }
        }
    }
    if (freeNode < 0)
        freeNode = Insert(p1);
    // First skips everything before Cursor, so it has to move back to a node that gains an edge.
    Cursor = std::min(Cursor, std::size_t(freeNode));
    // The end point gets a node of its own even where the point is known; Next later joins chains
    // that meet there.
    const TNode to = Insert(p2);
    Nodes[freeNode].Next = to;
    Nodes[to].Prev = freeNode;
}

TLineTree::TNode TLineTree::First() {
    // Edges are only taken away while chains are collected, so a node without edges stays so.
    while (Cursor < Nodes.size() && Nodes[Cursor].Prev < 0 && Nodes[Cursor].Next < 0)
        ++Cursor;
    if (Cursor == Nodes.size())
        return -1;
    auto n = static_cast<TNode>(Cursor);
    // ToggleLine links a Prev only to an older node, so this walk back cannot run in a circle.
    while (Nodes[n].Prev >= 0)
        n = Nodes[n].Prev;
    return n;
}

// Continues at the end of a chain: finds an unused edge at the same point, removes it and returns
// the node at its other end. Outgoing edges are preferred; otherwise an arriving edge is followed
// backwards.
TLineTree::TNode TLineTree::Next(TNode n) {
    const auto* nodes = NodesOf(Nodes[n].P);
    if (!nodes)
        return -1;
    for (const TNode m : *nodes)
        if (Nodes[m].Next >= 0) {
            const TNode next = Nodes[m].Next;
            Unlink(m);
            return next;
        }
    for (const TNode m : *nodes)
        if (Nodes[m].Prev >= 0) {
            const TNode prev = Nodes[m].Prev;
            Unlink(prev);
            return prev;
        }
    return -1;
}

// ---- TBorder ---------------------------------------------------------------------------

void TBorder::Reset() {
    Tree.Reset();
    Polys.clear();
}

TBorderPolys TBorder::GetPolys() {
    Tree.Reset();
    {
        const TContainIndex index(Polys);
        for (std::size_t i = 0; i < Polys.size(); ++i) {
            // A polygon inside another is covered already; its edges would come out as a false
            // inner border.
            if (index.InOther(i))
                continue;
            const TPolyLine& p = Polys[i];
            for (std::size_t k = 1; k < p.size(); ++k)
                Tree.ToggleLine(p[k - 1], p[k]);
        }
    }

    TPolygons candidates;
    for (TLineTree::TNode n = Tree.First(); n >= 0; n = Tree.First()) {
        TPolyLine chain;
        // Each step removes the edge it follows, so no edge is used twice and the outer loop ends
        // once none are left.
        while (n >= 0) {
            chain.push_back(Tree.Point(n));
            const TLineTree::TNode next = Tree.NextOf(n);
            if (next >= 0) {
                Tree.Unlink(n);
                n = next;
            } else {
                n = Tree.Next(n);
            }
        }
        // Drops small slivers. A closed outline repeats its start, so ten edges give eleven points
        // and are kept.
        if (chain.size() > 10)
            candidates.push_back(std::move(chain));
    }

    std::vector<bool> isHole(candidates.size());
    {
        const TContainIndex index(candidates);
        // All answers are gathered before the chains are moved out below, because the index reads
        // the candidates.
        for (std::size_t i = 0; i < candidates.size(); ++i)
            isHole[i] = index.InOther(i);
    }
    TBorderPolys result;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        (isHole[i] ? result.Inner : result.Outer).push_back(std::move(candidates[i]));
    // Holes lie within outer polygons, so the outer ones alone determine the extent.
    result.Clip = PolysBounds(result.Outer);
    return result;
}
