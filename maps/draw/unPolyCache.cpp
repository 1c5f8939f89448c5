// maps/draw/unPolyCache.cpp
#include "draw/unPolyCache.h"

#include "refdata/unGData.h"

#include <algorithm>

void TPolyCache::SetProjection(TPoint offset, double factor, const void* store) {
    if (Matches(offset, factor, store))
        return;
    Entries.clear();
    Offset = offset;
    Factor = factor;
    Store = store;
}

const TPolyCache::TEntry& TPolyCache::Get(TByteView blob) {
    const auto [it, made] = Entries.try_emplace(blob.Data());
    if (!made)
        return it->second;
    TEntry& e = it->second;
    if (DecodePolygonScaled(blob, Offset, Factor, Buffer) && !Buffer.empty()) {
        e.Poly.resize(qsizetype(Buffer.size()));
        QPoint* out = e.Poly.data();
        int left = Buffer[0].X, right = left, top = Buffer[0].Y, bottom = top;
        for (const TPoint p : Buffer) {
            *out++ = QPoint(p.X, p.Y);
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        e.Bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    return e;
}

void TPolyCache::Clear() {
    Entries.clear();
    Store = nullptr;
}

TPolyCache& TPolyCaches::Use(TPoint offset, double factor, const void* store) {
    std::size_t i = 0;
    while (i < Caches.size() && !Caches[i].Matches(offset, factor, store))
        ++i;
    if (i == Caches.size()) {
        i = Used[0] <= Used[1] ? 0 : 1;
        Caches[i].SetProjection(offset, factor, store);
    }
    Used[i] = ++Clock;
    return Caches[i];
}

void TPolyCaches::Clear() {
    for (TPolyCache& c : Caches)
        c.Clear();
    Used = {};
}
