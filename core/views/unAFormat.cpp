/*
 * Keeps the booked sizes in one vector sorted by size and assigns each a print template. Add
 * enters a size as its own template; SetDelta then regroups all of them from their original sizes,
 * so it can be repeated with other tolerances. A size added afterwards stays ungrouped until
 * SetDelta runs again. Vorlagen reads the distinct results.
 */
#include "views/unAFormat.h"

#include "base/unUtils.h"
#include "booking/unBuchung.h"

#include <algorithm>
#include <cmath>
#include <set>

void TAFormatOptimizer::AddBuchung(const TBuchung& b) {
    Add(b.GetBreite(), b.GetHoehe());
    for (const auto& p : b.Teile)
        Add(p->GetBreite(), p->GetHoehe());
}

bool TAFormatOptimizer::Add(double breite, double hoehe) {
    if (!std::isfinite(breite) || !std::isfinite(hoehe) || breite * hoehe == 0)
        return false;
    const TKey key{RoundHalf(breite * 100), RoundHalf(hoehe * 100)};
    const auto at =
        std::lower_bound(Items.begin(), Items.end(), key, [](const TItem& i, const TKey& k) { return i.Key < k; });
    if (at != Items.end() && at->Key == key)
        return false;
    TAFormat f;
    f.FBOrig = breite;
    f.FHOrig = hoehe;
    f.BOrig = qint32(std::clamp(std::trunc(breite), -1e9, 1e9));
    f.HOrig = qint32(std::clamp<qint64>(RoundHalf(hoehe), -1000000000, 1000000000));
    f.BOpt = f.BOrig;
    f.HOpt = f.HOrig;
    f.HOptMax = f.HOrig + 100;
    Items.insert(at, TItem{key, f});
    return true;
}

void TAFormatOptimizer::SetDelta(qint32 bDelta, qint32 hDelta) {
    // A negative tolerance would leave the first format outside its own template, and the
    // grouping would never end.
    BDelta = std::max(bDelta, 0);
    HDelta = std::max(hDelta, 0);
    std::vector<TAFormat*> pool;
    pool.reserve(Items.size());
    for (TItem& i : Items)
        pool.push_back(&i.Format);
    const auto inWidth = [&](const TAFormat& g, qint32 a) {
        return g.BOrig >= a && qint64(g.BOrig) <= qint64(a) + BDelta;
    };
    while (!pool.empty()) {
        const TAFormat& f = *pool.front();
        const qint32 a = f.BOrig;
        const qint32 b = f.HOrig;
        // With tolerances 10 and 20, the sizes 100x50, 105x65 and 105x80 give c = 70 and d = 65:
        // the first two share 100x65, the third starts its own template.
        const qint64 c = std::min<qint64>(qint64(b) + HDelta, f.HOptMax);
        qint32 d = b;
        for (const TAFormat* g : pool)
            if (inWidth(*g, a) && g->HOrig >= b && g->HOrig <= c)
                d = std::max(d, g->HOrig);
        for (qsizetype i = qsizetype(pool.size()) - 1; i >= 0; --i) {
            TAFormat& g = *pool[std::size_t(i)];
            // Heights below b may join too, down to d - HDelta. Index 0 is always taken, so each
            // round shrinks the pool; going backwards keeps the remaining indexes valid while
            // erasing.
            if (i == 0 || (inWidth(g, a) && qint64(g.HOrig) >= qint64(d) - HDelta && g.HOrig <= d && g.HOptMax >= d)) {
                g.BOpt = a;
                g.HOpt = d;
                pool.erase(pool.begin() + i);
            }
        }
    }
}

std::vector<std::pair<qint32, qint32>> TAFormatOptimizer::Vorlagen() const {
    std::set<std::pair<qint32, qint32>> s;
    for (const TItem& i : Items)
        s.insert({i.Format.BOpt, i.Format.HOpt});
    return {s.begin(), s.end()};
}
