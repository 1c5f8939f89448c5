// tools/demo/unDemoRead.cpp
#include "unDemoRead.h"

#include "refdata/unGData.h"

#include <algorithm>
#include <set>

namespace {

// Keys are decimal codes; a damaged one reads as -1 (and is then found by nothing).
qint64 CodeNumber(const QString& code) {
    bool ok = false;
    const qint64 v = code.toLongLong(&ok);
    return ok ? v : -1;
}

// The polygon of a blob without the closing point the decoder appends.
TPolyLine Ring(TByteView blob) {
    TPolyLine r = DecodePolygon(blob);
    // An empty polygon has no closing point to drop, and pop_back on an empty vector is undefined.
    if (!r.empty())
        r.pop_back();
    return r;
}

// Hands f each key stored under a kind. It serves the kinds whose key carries something the
// records themselves do not give, such as the area a list belongs to.
template <class F> void ForCodes(int kind, F f) {
    const TRecCodeFind codes = GStore().GetCodes(kind);
    for (qint32 i = 0; i < codes.FCount; ++i)
        f(codes.Code(i));
}

} // namespace

TGeoModel ReadGeoModel() {
    const TRecStream& s = GStore();
    TGeoModel m;
    for (const TGebiet g : TRecs<TGebiet>(s.GetAll(gkGebiet))) {
        TGeoGebiet a;
        a.Code = g.Code();
        a.Art = TGeoArt(g.Art());
        a.GKZ = g.GKZ();
        a.Name = GStr(g.Name());
        a.DtHaushalte = g.DtHaushalte();
        a.DtEinw = g.DtEinw();
        a.DtEinwAb14 = g.DtEinwAb14();
        a.Einw = g.Einw();
        a.Haushalte = g.Haushalte();
        a.LWertEinw = g.LWertEinw();
        a.BIKTyp = g.BIKTyp();
        a.GrenzenClip = g.GrenzenClip();
        a.GrenzenCenter = g.GrenzenCenter();
        m.Gebiete.push_back(a);
    }
    // Sorted here so that the promised code order does not depend on the order of the records in
    // the file.
    std::sort(m.Gebiete.begin(), m.Gebiete.end(),
              [](const TGeoGebiet& a, const TGeoGebiet& b) { return a.Code < b.Code; });

    // Links keep the order of the file, because that order decides which parent is tried first
    // when the renderer looks for an ancestor.
    for (const TLink l : TRecs<TLink>(s.GetAll(gkLink)))
        m.Links.push_back({l.Parent(), l.Child()});

    // The key is the area number, which the postcode records do not carry, so the map entry is
    // made from the key before the records are read.
    ForCodes(gkPLZ, [&](const QString& code) {
        std::vector<qint32>& list = m.GebietPLZ[quint16(CodeNumber(code))];
        for (const TGPLZ p : TRecs<TGPLZ>(s.Get(gkPLZ, code)))
            list.push_back(p.PLZ());
    });
    ForCodes(gkPLZOrt, [&](const QString& code) {
        std::vector<TGeoPLZOrt>& list = m.PLZOrte[qint32(CodeNumber(code))];
        for (const TPLZOrt o : TRecs<TPLZOrt>(s.Get(gkPLZOrt, code)))
            list.push_back({o.PLZ(), o.GKZ(), GStr(o.Name()), o.Gebiet(), quint8(o.Zustellung() ? 1 : 0)});
    });
    // An outline is a blob and not a fixed-size record, so it is fetched by its number and
    // decoded.
    ForCodes(gkGrenze, [&](const QString& code) {
        const qint64 c = CodeNumber(code);
        m.Polygone.push_back({qint32(c), Ring(GetPolygon(gkGrenze, qint32(c)))});
    });
    std::sort(m.Polygone.begin(), m.Polygone.end(),
              [](const TGeoPolygon& a, const TGeoPolygon& b) { return a.Code < b.Code; });
    ForCodes(gkGrenzen, [&](const QString& code) {
        std::vector<qint32>& list = m.GebietPolygone[quint16(CodeNumber(code))];
        for (const TGrenze g : TRecs<TGrenze>(s.Get(gkGrenzen, code)))
            list.push_back(g.Polygon());
    });
    ForCodes(gkEnklave, [&](const QString& code) {
        std::vector<TGeoEnklave>& list = m.Enklaven[quint16(CodeNumber(code))];
        for (const TEnklave e : TRecs<TEnklave>(s.Get(gkEnklave, code)))
            list.push_back({e.Polygon(), e.Gebiet()});
    });
    for (const TPunkt p : TRecs<TPunkt>(s.GetAll(gkPunkt)))
        m.Punkte.push_back({p.Code(), GStr(p.Name()), GStr(p.NameOrig()), TGeoAlign(p.TextAlign()), p.TextAtt(),
                            TGeoPunktArt(p.Art()), p.Pos()});
    // Rivers and roads come through the same decoder as areas. If Ring did not cut the closing
    // point, they would be drawn with a line back from their end to their start.
    for (const TFlaeche f : TRecs<TFlaeche>(s.GetAll(gkFlaeche)))
        m.Flaechen.push_back({f.Code(), GStr(f.Name()), TGeoFlaechenArt(f.Art()), f.Clip(),
                              Ring(GetPolygon(gkFlaechenPolygon, f.Code()))});
    // The old number is taken straight from the first four bytes of the record, where
    // BuildGeoStore puts it.
    for (const TNachfolger n : TRecs<TNachfolger>(s.GetAll(gkNachfolger)))
        m.Nachfolger.push_back({n.Bytes().I32(0), n.Gebiet()});

    std::set<int> jahre;
    // The keys of gkGfK1 lead: the other four kinds are looked up under the same key, so an entry
    // without a gkGfK1 record is not read.
    ForCodes(gkGfK1, [&](const QString& code) {
        const qsizetype star = code.indexOf(u'*');
        if (star < 0)
            return;
        // A key such as "5000*2021" splits at the star into GKZ 5000 and year 2021; a key without
        // a star was skipped above.
        TGeoMarkt r;
        r.GKZ = qint32(CodeNumber(code.left(star)));
        r.Jahr = int(CodeNumber(code.mid(star + 1)));
        const auto werte = [&](int kind, auto& values) {
            // Value k occupies bytes 8k to 8k+7, and the array's length says how many are wanted.
            // A short record leaves the rest at 0: with 20 bytes, values 0 and 1 are read and
            // value 2, which needs bytes 16 to 23, becomes 0.
            const TByteView rec = s.GetSingle(kind, code);
            for (std::size_t k = 0; k < values.size(); ++k)
                values[k] = rec.Holds(qsizetype(8 * k), 8) ? rec.F64(qsizetype(8 * k)) : 0;
        };
        werte(gkGfK1, r.G);
        werte(gkGfK2, r.K1);
        werte(gkGfK3, r.K2);
        werte(gkGfK4, r.K3);
        werte(gkGfK5, r.K4);
        jahre.insert(r.Jahr);
        m.Markt.push_back(r);
    });
    // Compared as numbers, since text keys sort differently: "10*2021" comes before "9*2021".
    std::sort(m.Markt.begin(), m.Markt.end(),
              [](const TGeoMarkt& a, const TGeoMarkt& b) { return a.GKZ != b.GKZ ? a.GKZ < b.GKZ : a.Jahr < b.Jahr; });
    m.MarktJahre.assign(jahre.begin(), jahre.end());
    return m;
}
