// maps/draw/unPolyCache.h
#pragma once
#include "files/unBytes.h"
#include "refdata/unGeometry.h"

#include <QPolygon>
#include <QRect>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Outlines and feature lines of the area data projected to pixels, each decoded the first time it
// is drawn at a magnification and kept while the magnification stays: a repaint or a scroll
// decodes only what came into view. The picture is the same as decoding at every drawing.
//
// An area's outlines are found by its number, everything else by the place of its bytes in the
// store. A new magnification keeps the places and the memory of the points and decodes anew.
class TPolyCache {
public:
    struct TEntry {
        QPolygon Poly; // closed as decoded; empty for a polygon that does not decode
        QRect Bounds;
    };

    // The projection pixel = N((cell + offset) × factor) of the area store `store`.
    void SetProjection(TPoint offset, double factor, const void* store);
    bool Matches(TPoint offset, double factor, const void* store) const {
        return Store == store && Offset == offset && Factor == factor;
    }
    // Outline k of count of the area with the number; blob is its bytes.
    const TEntry& Get(quint16 area, std::size_t count, std::size_t k, TByteView blob);
    const TEntry& Get(TByteView blob);
    void Clear();

private:
    struct TSlot {
        TEntry E;
        quint32 Gen = 0; // the projection it was decoded for
    };
    const TEntry& Fill(qint32 slot, TByteView blob);

    TPoint Offset;
    double Factor = 0;
    const void* Store = nullptr;
    quint32 Gen = 1;
    std::vector<TSlot> Slots;
    std::vector<qint32> AreaFirst;  // by area number: the slot of its first outline, -1 for none yet
    std::vector<quint32> AreaCount; // by area number: the slots kept for its outlines
    std::unordered_map<const char*, qint32> SlotOf;
    TPolyLine Buffer;
};

// The caches of the last two magnifications: a screen map and a print preview, or two screen
// maps at different zooms, do not throw each other's polygons away.
class TPolyCaches {
public:
    // The cache of the projection, made current; the least recently used one makes room.
    TPolyCache& Use(TPoint offset, double factor, const void* store);
    void Clear();

private:
    std::array<TPolyCache, 2> Caches;
    std::array<std::uint64_t, 2> Used{};
    std::uint64_t Clock = 0;
};
