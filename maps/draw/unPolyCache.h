// maps/draw/unPolyCache.h
#pragma once
#include "files/unBytes.h"
#include "refdata/unGeometry.h"

#include <QPolygon>
#include <QRect>

#include <array>
#include <cstdint>
#include <unordered_map>

// Outlines and feature lines of the area data projected to pixels, each decoded the first time it
// is drawn at a magnification and kept while the magnification stays: a repaint or a scroll
// decodes only what came into view. The picture is the same as decoding at every drawing.
class TPolyCache {
public:
    struct TEntry {
        QPolygon Poly; // closed as decoded; empty for a polygon that does not decode
        QRect Bounds;
    };

    // The projection pixel = N((cell + offset) × factor) of the area store `store`: entries of
    // another projection or store are dropped.
    void SetProjection(TPoint offset, double factor, const void* store);
    bool Matches(TPoint offset, double factor, const void* store) const {
        return Store == store && Offset == offset && Factor == factor;
    }
    const TEntry& Get(TByteView blob);
    void Clear();
    std::size_t Size() const { return Entries.size(); }

private:
    TPoint Offset;
    double Factor = 0;
    const void* Store = nullptr;
    std::unordered_map<const char*, TEntry> Entries; // by the blob's place in the store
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
