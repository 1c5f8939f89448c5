// maps/draw/unPolyCache.cpp
#include "draw/unPolyCache.h"

#include "refdata/unGData.h"

#include <algorithm>

// Keeps decoded polygons in slots that carry the generation they were decoded for. A new offset or
// factor only raises Gen, so the slots stay and Fill decodes one again when it is next asked for;
// a new store drops them. Both Get methods only find the slot and leave the decoding to Fill.
// TPolyCaches holds two such caches and hands out the one that matches the projection.
void TPolyCache::SetProjection(TPoint offset, double factor, const void* store) {
    if (Matches(offset, factor, store))
        return;
    if (Store != store) {
        Clear();
        Store = store;
    }
    Offset = offset;
    Factor = factor;
    ++Gen;
}

const TPolyCache::TEntry& TPolyCache::Fill(qint32 slot, TByteView blob) {
    TSlot& s = Slots[std::size_t(slot)];
    if (s.Gen == Gen)
        return s.E;
    // Marked before decoding, so a blob that fails stays empty and is not tried again until Gen
    // changes.
    s.Gen = Gen;
    TEntry& e = s.E;
    if (!DecodePolygonScaled(blob, Offset, Factor, Buffer) || Buffer.empty()) {
        e.Poly.clear();
        e.Bounds = QRect();
        return e;
    }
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
    return e;
}

const TPolyCache::TEntry& TPolyCache::Get(quint16 area, std::size_t count, std::size_t k, TByteView blob) {
    if (area >= AreaFirst.size()) {
        AreaFirst.resize(std::size_t(area) + 1, -1);
        AreaCount.resize(std::size_t(area) + 1, 0);
    }
    qint32& first = AreaFirst[area];
    if (first < 0) {
        first = qint32(Slots.size());
        AreaCount[area] = quint32(count);
        Slots.resize(Slots.size() + count);
    }
    // An index beyond the count first given for the area has no slot in its run and goes by
    // address instead.
    if (k >= AreaCount[area])
        return Get(blob);
    return Fill(first + qint32(k), blob);
}

const TPolyCache::TEntry& TPolyCache::Get(TByteView blob) {
    const auto [it, made] = SlotOf.try_emplace(blob.Data(), qint32(Slots.size()));
    // Growing the vector may move its slots: an entry returned earlier must not be used after
    // another Get.
    if (made)
        Slots.emplace_back();
    return Fill(it->second, blob);
}

void TPolyCache::Clear() {
    Slots.clear();
    AreaFirst.clear();
    AreaCount.clear();
    SlotOf.clear();
    Store = nullptr;
    ++Gen;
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
