// core/refdata/unGeometry.h
#pragma once
#include <QtGlobal>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Integer plane geometry of the map (map cells) and of page layout.
struct TPoint {
    qint32 X = 0;
    qint32 Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Edges inclusive; the empty rectangle is (0, 0, 0, 0).
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// A closed polygon repeats its first point at the end.
using TPolyLine = std::vector<TPoint>;
using TPolygons = std::vector<TPolyLine>;

struct TBorderPolys {
    TPolygons Inner; // holes
    TPolygons Outer;
    TRect Clip; // bounding rectangle of the outer outlines
};

TRect PolyBounds(const TPolyLine& line);
TRect PolysBounds(const TPolygons& lines);
// Crossing parity: a point on a left edge counts as inside, on a right edge as outside.
bool PointInPoly(const TPolyLine& poly, TPoint p);
bool PolyInPoly(const TPolyLine& outer, const TPolyLine& inner);
// True when p lies in some polygon of polys other than p itself (by identity, not equality).
bool PolyInPolys(const TPolygons& polys, const TPolyLine& p);
void AddPolyLine(TPolygons& polys, const TPolyLine& line);

TRect ScaleRect(const TRect& r, double f);
TRect OffsetRectBy(const TRect& r, qint32 dx, qint32 dy);
bool RectsOverlap(const TRect& a, const TRect& b);
TRect RectIntersect(const TRect& a, const TRect& b);
bool PointInRectangle(const TRect& r, TPoint p);
TPoint RectCenter(const TRect& r);
bool RectInRect(const TRect& big, const TRect& small);
TRect RectUnion(const TRect& a, const TRect& b);
inline bool RectsEqual(const TRect& a, const TRect& b) { return a == b; }

TPoint ScalePoint(TPoint p, double f);
TPoint OffsetPointBy(TPoint p, qint32 dx, qint32 dy);
double SegmentDistance(TPoint p, TPoint a, TPoint b);
bool PointNearPoly(TPoint p, const TPolyLine& line, double d);
inline bool PointsEqual(TPoint a, TPoint b) { return a == b; }
double PointDistance(TPoint a, TPoint b);

// Edges between points, toggled: an edge added twice, in either direction, disappears. The
// remaining edges form chains that are walked with First and Next. Nodes of one point are kept
// in the order they were made, found through a hash of the point.
class TLineTree {
public:
    using TNode = qint32; // index of a node; -1 for none

    void Reset();
    void ToggleLine(TPoint p1, TPoint p2);
    // The start of a chain that still has an edge; -1 when no edge is left.
    TNode First();
    // Continues a chain at the point of n: takes away one edge there and answers the node
    // at its other end; -1 when no node of the point has an edge.
    TNode Next(TNode n);

    TPoint Point(TNode n) const { return Nodes[n].P; }
    TNode NextOf(TNode n) const { return Nodes[n].Next; }
    void Unlink(TNode n); // removes the edge from n to its Next

private:
    struct TLineNode {
        TPoint P;
        TNode Prev = -1;
        TNode Next = -1;
    };
    struct PointHash {
        std::size_t operator()(TPoint p) const {
            return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(p.X)) << 32) | std::uint32_t(p.Y));
        }
    };

    TNode Insert(TPoint p);
    const std::vector<TNode>* NodesOf(TPoint p) const;

    std::vector<TLineNode> Nodes;
    std::unordered_map<TPoint, std::vector<TNode>, PointHash> ByPoint;
    std::size_t Cursor = 0; // nodes before it have no edge left
};

// The outline of a union of polygons: shared edges cancel, the rest is chained into outer
// outlines and holes. Chains of 10 points or fewer are dropped.
class TBorder {
public:
    void Reset();
    void AddPolygon(const TPolyLine& p) { Polys.push_back(p); }
    TBorderPolys GetPolys();

private:
    TLineTree Tree;
    TPolygons Polys;
};
