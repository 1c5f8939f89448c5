/*
 * Holds the one area store of the process and answers from it: texts, outlines and market values,
 * next to pure conversions for level names, positions and postcodes. A store has to be set before
 * anything is read from it, since GStore raises an error without one. Outlines are fetched as a
 * view of the store's bytes and turned into points by one shared walker, which checks length and
 * range for the plain and the scaled decoder alike. A market value kind is looked up in two
 * tables: one leads to a record and an offset, the other to a quotient of two stored kinds.
 */
#include "refdata/unGData.h"

#include "base/unUtils.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Polygon views point into this object's bytes, so they must not be used after it is replaced or
// freed.
std::unique_ptr<TRecStream> Store;
QString MapBase = QStringLiteral("https://www.google.com/");

// The sizes of the gkGfK kinds are the number of values in their group times 8 bytes and must
// follow GfKGroups: gfkGEinw to gfkGKK are 7 values, hence 56 bytes.
void CheckGSizes(const TRecStream& s, const QString& name) {
    CheckRecSizes(s, name,
                  {{gkGebiet, TGebiet::Size},
                   {gkLink, TLink::Size},
                   {gkPLZ, TGPLZ::Size},
                   {gkPLZOrt, TPLZOrt::Size},
                   {gkGrenzen, TGrenze::Size},
                   {gkEnklave, TEnklave::Size},
                   {gkPunkt, TPunkt::Size},
                   {gkFlaeche, TFlaeche::Size},
                   {gkNachfolger, TNachfolger::Size},
                   {gkGfK1, 7 * 8},
                   {gkGfK2, 7 * 8},
                   {gkGfK3, 7 * 8},
                   {gkGfK4, 18 * 8},
                   {gkGfK5, 20 * 8}});
}

// Rounds to the nearest integer, ties to even, held within the 32-bit plane.
qint32 RoundCell(double v) {
    // Written as a negation so that NaN, which fails every comparison, ends here instead of
    // reaching the integer conversion.
    if (!(v > std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (!(v < std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(std::nearbyint(v));
}

bool InPlane(qint64 v) { return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(); }

// Walks the points of a blob: f(x, y) for the start and each point reached. False when the blob
// is damaged (then f may have seen some points).
template <typename F> bool WalkPolygon(TByteView blob, F&& f) {
    if (!blob.Holds(0, 4))
        return false;
    const qint32 len = blob.I32(0);
    if (len < 8 || !blob.Holds(4, len))
        return false;
    // Every step lies in the bytes checked above.
    const char* p = blob.Data();
    // Summed in 64 bits, so that a step past the 32-bit plane is noticed rather than wrapping
    // around.
    qint64 x = LE::Load<qint32>(p + 4), y = LE::Load<qint32>(p + 8);
    f(x, y);
    // The division drops an incomplete step at the end: a length of 18 gives (18 - 8) / 4 = 2
    // steps.
    const qint32 steps = (len - 8) / 4;
    for (const char* q = p + 12; q < p + 12 + 4 * qsizetype(steps); q += 4) {
        x += LE::Load<qint16>(q);
        y += LE::Load<qint16>(q + 2);
        // Checked before f sees the point, so callers can narrow x and y to 32 bits without loss.
        if (!InPlane(x) || !InPlane(y))
            return false;
        f(x, y);
    }
    return true;
}

struct TGfKGroup {
    int Kind; // record kind
    int First;
    int Last;
};
constexpr TGfKGroup GfKGroups[] = {
    {gkGfK1, gfkGEinw, gfkGKK},    {gkGfK2, gfkK1Flaeche, gfkK1EHUPM}, {gkGfK3, gfkK2IBetr, gfkK2PKW},
    {gkGfK4, gfkK3W, gfkK3GGK100}, {gkGfK5, gfkK4BauWG, gfkK4WG3},
};

// A derived kind: A / B * Factor. A and B are stored kinds throughout the table, so GfKValue calls
// itself one level deep at most.
struct TGfKQuotient {
    int Kind;
    int A;
    int B;
    double Factor;
};
constexpr TGfKQuotient GfKQuotients[] = {
    {gfkGKKEinw, gfkGKK, gfkGEinw, 1000000},     {gfkGKKEinwInd, gfkGKKPM, gfkGEinwPM, 100},
    {gfkGKKHH, gfkGKK, gfkGHH, 1000000},         {gfkGKKHHInd, gfkGKKPM, gfkGHHPM, 100},
    {gfkK1BDichte, gfkK1Einw, gfkK1Flaeche, 1},  {gfkK1KKEinwInd, gfkK1KKPM, gfkK1EinwPM, 100},
    {gfkK1EHUInd, gfkK1EHUPM, gfkK1EinwPM, 100}, {gfkK2IDichte, gfkK2IBesch, gfkK1Einw, 1000},
    {gfkK2PKWDichte, gfkK2PKW, gfkK1Einw, 1000}, {gfkK4W1RP, gfkK4W1R, gfkK4W, 100},
    {gfkK4W3RP, gfkK4W3R, gfkK4W, 100},          {gfkK4W4RP, gfkK4W4R, gfkK4W, 100},
    {gfkK4W5RP, gfkK4W5R, gfkK4W, 100},          {gfkK4W7RP, gfkK4W7R, gfkK4W, 100},
    {gfkK4WG1P, gfkK4WG1, gfkK4WG, 100},         {gfkK4WG2P, gfkK4WG2, gfkK4WG, 100},
    {gfkK4WG3P, gfkK4WG3, gfkK4WG, 100},
};

const TGfKGroup* GroupOf(int kind) {
    for (const TGfKGroup& g : GfKGroups)
        if (kind >= g.First && kind <= g.Last)
            return &g;
    return nullptr;
}

const TGfKQuotient* QuotientOf(int kind) {
    for (const TGfKQuotient& q : GfKQuotients)
        if (q.Kind == kind)
            return &q;
    return nullptr;
}

// The market-value marker of a year: Hamburg's key.
constexpr qint32 MarkerGKZ = 2000000;

} // namespace

// ---- level names

QString GebietsArtNamen(TGebietsArt a) {
    // Indexed by the ordinal of TGebietsArt, so a new level needs its entry at the same place here
    // and in GebietsArtName. The enumeration is unsigned, which is why testing the upper end is
    // enough.
    static const char* const Names[GebietsArtCount] = {"-",
                                                       "Deutschland",
                                                       "Bundesländer",
                                                       "Regierungsbezirke",
                                                       "Kreise",
                                                       "Gemeinden",
                                                       "Nielsen-Gebiete",
                                                       "Nielsen-Ballungsräume",
                                                       "Stadtteile",
                                                       "BIK-Stadtregionen",
                                                       "BIK-Stadtregionen (Struktur)",
                                                       "PLZ-Gebiete",
                                                       "Standorte"};
    return QString::fromUtf8(int(a) < GebietsArtCount ? Names[a] : Names[0]);
}

QString GebietsArtName(TGebietsArt a) {
    static const char* const Names[GebietsArtCount] = {"",
                                                       "",
                                                       "Bundesland",
                                                       "Regierungsbezirk",
                                                       "Kreis",
                                                       "Gemeinde",
                                                       "Nielsen-Gebiet",
                                                       "Nielsen-Ballungsraum",
                                                       "Stadtteil",
                                                       "BIK-Stadtregion",
                                                       "BIK-Stadtregion (Struktur)",
                                                       "PLZ-Gebiet",
                                                       "Standort"};
    return int(a) < GebietsArtCount ? QString::fromUtf8(Names[a]) : QString();
}

// ---- the store

void SetGStore(std::unique_ptr<TRecStream> store, const QString& name) {
    if (!store)
        RaiseError(QStringLiteral("Die Gebietsdaten fehlen."));
    store->DisableAppend();
    CheckGSizes(*store, name);
    // Moved in last, because an error raised by the size check must leave the previous store in
    // use.
    Store = std::move(store);
}

void OpenGStore(const QString& fileName) { SetGStore(TRecStream::Open(fileName), fileName); }

void FreeGStore() { Store.reset(); }

bool GStoreLoaded() { return Store != nullptr; }

const TRecStream& GStore() {
    if (!Store)
        RaiseError(QStringLiteral("Die Gebietsdaten sind nicht geladen."));
    return *Store;
}

QString GStr(qint32 i) { return PoolStr(GStore(), i); }

// ---- polygons

TByteView GetPolygon(int kind, qint32 code) {
    const TRecFind f = GStore().Get(kind, code);
    if (!f.Found() || f.FCount <= 0)
        return TByteView();
    // The records of a run lie one after another, so the count times the record size spans the
    // whole blob.
    return TByteView(f.FRec0, qsizetype(f.FCount) * f.FSize);
}

bool DecodePolygon(TByteView blob, TPolyLine& pts) {
    pts.clear();
    // Room for the start, the steps and the closing point: length 16 reserves 4. The length has to
    // fit the bytes first, or a damaged one could ask for gigabytes.
    if (blob.Holds(0, 4) && blob.I32(0) >= 8 && blob.Holds(4, blob.I32(0)))
        pts.reserve(std::size_t(blob.I32(0) - 8) / 4 + 2);
    if (!WalkPolygon(blob, [&](qint64 x, qint64 y) { pts.push_back({qint32(x), qint32(y)}); })) {
        pts.clear();
        return false;
    }
    // A successful walk has reported at least the start point, so front() exists.
    pts.push_back(pts.front());
    return true;
}

TPolyLine DecodePolygon(TByteView blob) {
    TPolyLine pts;
    DecodePolygon(blob, pts);
    return pts;
}

bool DecodePolygonScaled(TByteView blob, TPoint offset, double factor, TPolyLine& pts) {
    pts.clear();
    const bool ok = WalkPolygon(blob, [&](qint64 x, qint64 y) {
        const TPoint p{RoundCell((double(x) + offset.X) * factor), RoundCell((double(y) + offset.Y) * factor)};
        // Scaling down lets neighbours coincide: with factor 0.1 and no offset, (100, 50) and
        // (104, 50) both become (10, 5), which is kept once.
        if (pts.empty() || pts.back() != p)
            pts.push_back(p);
    });
    if (!ok) {
        pts.clear();
        return false;
    }
    pts.push_back(pts.front());
    return true;
}

TPolyLine DecodePolygonScaled(TByteView blob, TPoint offset, double factor) {
    TPolyLine pts;
    DecodePolygonScaled(blob, offset, factor, pts);
    return pts;
}

// ---- positions

TPoint CellToGeo(TPoint cell) {
    // Inverse Mercator projection with 46720 cells to the radian. Longitude is linear in X;
    // latitude falls as Y grows, because cells count downwards. The last factor of the latitude is
    // 2 * 180 / pi * 100000, the doubling belonging to the arctangent formula.
    const double lon = (cell.X / 46720.0 - 0.54569) * 100000.0 * 180.0 / std::numbers::pi;
    const double lat =
        (std::atan(std::exp(2.64257 - cell.Y / 46720.0)) - std::numbers::pi / 4) * 11459155.9026164641755;
    return {RoundCell(lon), RoundCell(lat)};
}

QString GeoText(TPoint cell) {
    const TPoint g = CellToGeo(cell);
    auto part = [](qint32 v, QChar positive, QChar negative) {
        const qint64 a = std::abs(qint64(v));
        // Cut off, not rounded, so minutes stay below 60: 1045500 leaves 45500, and 45500 * 60 /
        // 100000 gives 27, shown as 10° 27'.
        const qint64 minutes = (a % 100000) * 60 / 100000;
        return QStringLiteral("%1° %2' %3")
            .arg(a / 100000, 2, 10, QChar(u'0'))
            .arg(minutes, 2, 10, QChar(u'0'))
            .arg(v > 0 ? positive : negative);
    };
    return part(g.X, u'O', u'W') + QStringLiteral(" : ") + part(g.Y, u'N', u'S');
}

// ---- postcodes

QString PLZPattern(const TPLZBereich& r) {
    const QString lo = QStringLiteral("%1").arg(r.Min, 5, 10, QChar(u'0'));
    const QString hi = QStringLiteral("%1").arg(r.Max, 5, 10, QChar(u'0'));
    // Only the shared leading digits count, so the pattern can be wider than the range:
    // 12000..12345 also gives "12...".
    qsizetype i = 0;
    while (i < lo.size() && i < hi.size() && lo[i] == hi[i])
        ++i;
    if (i == lo.size() && lo.size() == hi.size())
        return lo;
    return lo.left(i) + QString(lo.size() - i, u'.');
}

QString PLZRangeText(const TPLZBereich& r) {
    return QStringLiteral("%1..%2").arg(r.Min, 5, 10, QChar(u'0')).arg(r.Max, 5, 10, QChar(u'0'));
}

// ---- market values

QString MarketKey(qint32 code, qint32 year) { return QStringLiteral("%1*%2").arg(code).arg(year); }

bool IsStoredGfK(int kind) { return GroupOf(kind) != nullptr; }

bool IsDerivedGfK(int kind) { return QuotientOf(kind) != nullptr; }

double GfKValue(qint32 code, qint32 year, int kind, const TGfKCallback& callback) {
    if (const TGfKGroup* g = GroupOf(kind)) {
        const TByteView rec = GStore().GetSingle(g->Kind, code, year);
        // Values lie in the order of the enumeration: gfkK1Einw is one past gfkK1Flaeche, so it is
        // read at byte 8 of the gkGfK2 record.
        const qsizetype offset = qsizetype(kind - g->First) * 8;
        if (!rec.Holds(offset, 8))
            return 0;
        // An infinite or NaN value would spread through every sum and quotient built on it, so it
        // counts as 0.
        const double v = rec.F64(offset);
        return std::isfinite(v) ? v : 0;
    }
    if (const TGfKQuotient* q = QuotientOf(kind)) {
        // With a callback the quotient is formed from the caller's own figures, for instance
        // totals over several areas, and code is not used. For gfkK2PKWDichte, 600 and 1200 give
        // 600 / 1200 * 1000 = 500.
        auto value = [&](int k) { return callback ? callback(year, k) : GfKValue(code, year, k); };
        return SafeDiv(value(q->A), value(q->B)) * q->Factor;
    }
    return 0;
}

QString GfKFormat(int kind) {
    // The cases are ordinals of TGfKTyp, so inserting a kind shifts them: 22 is gfkK1Flaeche, and
    // 119 to 126 run from gfkK4W1RP to gfkK4WG3P.
    switch (kind) {
    case 3:
    case 5:
    case 6:
    case 24:
    case 26:
    case 28:
    case 47: return QStringLiteral("#,##0.000;;-");
    case 7:
    case 19:
    case 21:
    case 25:
    case 27:
    case 40:
    case 41: return QStringLiteral("#,##0.0;;-");
    case 22: return QStringLiteral("#,##0.00;;-");
    default: return kind >= 119 && kind <= 126 ? QStringLiteral("#,##0.0;;-") : QStringLiteral("#,##0;;-");
    }
}

QStringList GfKYears() {
    const TRecStream& g = GStore();
    QStringList years;
    // A year counts as soon as the marker area has a record in either of the first two groups; the
    // other groups and areas are not consulted.
    for (qint32 y = 1990; y <= 2050; ++y)
        if (g.Get(gkGfK1, MarkerGKZ, y).Found() || g.Get(gkGfK2, MarkerGKZ, y).Found())
            years << QString::number(y);
    return years;
}

// ---- web map

QString WebMapBase() { return MapBase; }
void SetWebMapBase(const QString& base) { MapBase = base; }

QString WebMapUrl(double lat, double lon) {
    QString base = MapBase;
    // Lets a base be set with or without its final slash.
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("maps?hl=de&ie=UTF8&ll=%1,%2&z=9")
                      .arg(QString::number(lat, 'f', 6), QString::number(lon, 'f', 6));
}
