// app/dialogs/gebiete/unGFind.cpp
#include "dialogs/gebiete/unGFind.h"

#include "base/unFormat.h"
#include "base/unMatch.h"
#include "views/unGView.h"

#include <QCollator>

#include <algorithm>
#include <optional>

namespace {

// The lowest postcode and the highest official key a number of the name mode switches to.
constexpr qint32 FirstGKZNumber = 99999;
constexpr int PLZDigits = 5;
constexpr int GKZDigits = 8;

// Empty for text that is no whole number or does not fit 32 bits; spaces around the digits are
// ignored.
std::optional<qint32> IntegerOf(const QString& text) {
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

// The typed digits completed to a number range: "12" of a postcode is 12000 .. 12999.
struct TRange {
    // The default 0 .. -1 is the empty range, in which Holds finds no value.
    qint64 Lo = 0;
    qint64 Hi = -1;
    bool Holds(qint64 v) const { return v >= Lo && v <= Hi; }
};

// Pads the text on the right with 0 for the lower and 9 for the upper end. With 5 digits "01"
// gives 1000 .. 1999, so a leading zero counts, and "20095" gives just that one value. Text that
// is no number yields the empty range.
TRange RangeOf(const QString& text, int digits) {
    const QString t = text.trimmed();
    bool okLo = false, okHi = false;
    const qint64 lo = t.leftJustified(digits, u'0').toLongLong(&okLo);
    const qint64 hi = t.leftJustified(digits, u'9').toLongLong(&okHi);
    return okLo && okHi ? TRange{lo, hi} : TRange{};
}

bool AnyPLZIn(const TGBasis& b, const TRange& r) {
    const std::vector<qint32> l = b.GetPLZList(false);
    return std::any_of(l.begin(), l.end(), [&r](qint32 plz) { return r.Holds(plz); });
}

QString HitText(const TGBasis& b) {
    return b.Name() + QStringLiteral(" (") + GebietsArtName(b.Art()) + QStringLiteral(", PLZ: ") +
           PLZPattern(b.GetPLZBereich()) + u')';
}

} // namespace

// A number changes only the name mode. Once the first digit has switched to postcodes, further
// digits stay there until the planner picks the key mode.
TGFindMode AdjustGFindMode(TGFindMode mode, const QString& text) {
    if (text.isEmpty())
        return mode;
    if (const std::optional<qint32> n = IntegerOf(text)) {
        if (mode == gmName)
            return *n < FirstGKZNumber ? gmPLZ : gmGKZ;
        return mode;
    }
    return gmName;
}

std::vector<TGFindHit> GFindAreas(const TGView& view, TGebietsArten arten, TGFindMode mode, const QString& text) {
    std::vector<TGFindHit> hits;
    if (text.isEmpty())
        return hits;
    // Only the key and postcode modes use the range.
    const TRange range = mode == gmGKZ ? RangeOf(text, GKZDigits) : RangeOf(text, PLZDigits);
    // The pattern once in lower case: the names are compared ignoring case.
    const QString pattern = (text + u'*').toLower();
    for (const auto& owned : view.Basen) {
        const TGBasis& b = *owned;
        bool found = false;
        if (arten.Contains(b.Art())) {
            switch (mode) {
            // The star appended to the pattern makes the text match as a beginning: "hamb" finds
            // Hamburg.
            case gmName: found = PatternDistance(b.Name().toLower(), pattern, 0) == 0; break;
            case gmGKZ: found = range.Holds(b.Gebiet.GKZ()); break;
            case gmPLZ: found = AnyPLZIn(b, range); break;
            }
        }
        // Tested first, so an area already found by its level is not listed a second time as a
        // bare postcode.
        if (found) {
            hits.push_back({HitText(b), b.Code()});
        } else if (mode == gmPLZ && b.Art() == gaPLZ) {
            // A postcode area of another level than those searched: its postcode alone.
            const std::vector<qint32> l = b.GetPLZList(false);
            if (!l.empty() && range.Holds(l.front()))
                hits.push_back({QStringLiteral("PLZ: %1").arg(l.front(), PLZDigits, 10, QChar(u'0')), b.Code()});
        }
    }

    QCollator collator(UserLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each key carries the index of its hit, so sorting moves the keys and leaves the hits in
    // place.
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keys;
    keys.reserve(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
        keys.emplace_back(collator.sortKey(hits[i].Text), i);
    // Stable, so among equal texts the area that comes first in the view stays first.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<TGFindHit> sorted;
    sorted.reserve(hits.size());
    // Equal texts are neighbours now and only the first is taken. Texts differing only in case
    // count as equal. The comparison reads the keys, not the hits, which may already have been
    // moved out.
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (k == 0 || keys[k - 1].first.compare(keys[k].first) != 0)
            sorted.push_back(std::move(hits[keys[k].second]));
    return sorted;
}
