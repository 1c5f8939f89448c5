// tools/demo/unDemoCheck.cpp
#include "unDemoCheck.h"
#include "unDemoNachbarn.h"
#include "unDemoRead.h"
#include "unDemoWrite.h"

#include "base/unError.h"
#include "base/unUtils.h"
#include "files/unRecSizes.h"
#include "files/unSaveFile.h"
#include "survey/unMAData.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <set>

// Checks a set of demo stores, one with areas and one with newspapers, and collects broken rules
// as texts in a TDemoBefund. Both entry points at the end go through CheckStores, which installs
// the stores globally and runs one TCheck over them. TCheck::Run tests record sizes and key syntax
// first, then loads the area model and calls one check per topic. The order of these calls
// matters, because the earlier checks fill the maps that later ones read: areas, then the current
// year, then newspapers with their links, atoms and folders. A broken rule does not stop the run;
// an EError thrown while reading does, and it is reported as a finding as well.
void TDemoBefund::Fehler(const QString& regel, const QString& text) {
    ++Anzahl[regel];
    QStringList& t = Texte[regel];
    // Texts stop at 50 per rule while the count goes on, so a rule broken 1000 times keeps 50
    // strings and still reports its full number.
    if (t.size() < 50)
        t << text;
}

// Lists at most proRegel texts for a rule and sums up the rest in one line. With proRegel 5 and a
// rule broken 12 times, five texts appear, followed by a line that counts 7 more.
QStringList TDemoBefund::Fehlerliste(int proRegel) const {
    QStringList out;
    for (const auto& [regel, n] : Anzahl) {
        // Fehler() enters a rule in Anzahl and Texte together, which is why at() finds a list here
        // for a counted rule.
        const QStringList& t = Texte.at(regel);
        for (int i = 0; i < t.size() && i < proRegel; ++i)
            out << QStringLiteral("%1: %2").arg(regel, t[i]);
        if (n > proRegel)
            out << QStringLiteral("%1: ... und %2 weitere").arg(regel).arg(n - proRegel);
    }
    return out;
}

// Uses find() instead of operator[], so asking about a rule that was not broken gives 0 and adds
// no entry to the map.
int TDemoBefund::FehlerZahl(const QString& regel) const {
    const auto it = Anzahl.find(regel);
    return it == Anzahl.end() ? 0 : it->second;
}

namespace {

constexpr int ArtBE = taBE;

// A key code that must be a decimal number as the generator writes it: no sign, no leading zero.
bool Zahl(const QString& code, qint64& v) { return IsNumberText(code, v) && v >= 0; }

// Day number of 1 January, counted from 30 December 1899, the same scale as the GVon and GBis
// values it is compared with in Tarife(). Jahresanfang(1900) is 2, Jahresanfang(2000) is 36526.
qint32 Jahresanfang(int jahr) { return qint32(QDate(1899, 12, 30).daysTo(QDate(jahr, 1, 1))); }

// Holds the state of one run. The maps are filled but not cleared, so an object is good for a
// single Run(): a second one would report atoms and tariff codes as duplicates of those from the
// first.
class TCheck {
public:
    explicit TCheck(TDemoBefund& b) : B(b) {}
    void Run();

private:
    void Aufbau(const TRecStream& s, const QString& datei, const std::vector<qint32>& sizes);
    void Schluessel(const TRecStream& s, const QString& datei, int kind, int teile);
    void Gebiete();
    void Umrisse();
    void Markt();
    void Zeitungen();
    void Verknuepfungen();
    void Auflagen();
    void Verbreitung();
    void Tarife();
    void Gruppen();
    void Regeln();
    void Dokumente();
    void Statistik();
    void ZIS();

    // The atoms of a newspaper and its descendants.
    std::set<int> Atome(int code, int tiefe = 0) const;
    bool Nachfahr(int parent, int child, int tiefe = 0) const;
    void F(const char* regel, const QString& text) { B.Fehler(QString::fromUtf8(regel), text); }

    // Belongs to the caller, so the findings made before an exception survive the end of this
    // object.
    TDemoBefund& B;
    TGeoModel Geo;
    // The pointers here and in ProGKZ lead into Geo.Gebiete. Geo must therefore not be reassigned
    // or changed once Gebiete() has run.
    std::map<int, const TGeoGebiet*> GebietVon;
    // Direct links only. Gebiete() enters a link only when both ends exist, so a number taken from
    // these lists can be looked up in GebietVon and dereferenced without a null test.
    std::map<int, std::vector<int>> Eltern, Kinder; // areas
    // A list per official key, because a key can belong to more than one area, such as a district
    // and its one municipality.
    std::map<qint32, std::vector<const TGeoGebiet*>> ProGKZ;
    // Stays 0 when there is no market data, and Tarife() then leaves out its checks per year.
    int Jahr = 0; // the current year of the set: the newest year with market values

    std::map<int, TTraeger> Traeger;
    // Holds links whose two ends are known newspapers. The calls of Traeger.at() with numbers from
    // these lists depend on that, since at() throws for an unknown code.
    std::map<int, std::vector<int>> ZKinder, ZEltern;
    std::map<int, int> AtomVon; // atom -> newspaper code
    std::set<QString> Mappen;   // folder texts with a document
    // Shared by Tarife() and Gruppen(), so a tariff code has to be unique across ad, insert and
    // group tariffs together.
    std::set<qint32> TarifCodes;
};

// ---- the container

void TCheck::Aufbau(const TRecStream& s, const QString& datei, const std::vector<qint32>& sizes) {
    if (s.RecTypeCount() != qint32(sizes.size()))
        F("Satzgrößen",
          QStringLiteral("%1 hat %2 Satzarten statt %3").arg(datei).arg(s.RecTypeCount()).arg(sizes.size()));
    // Runs to the shorter of the two lists, so a store with too few record kinds gives the message
    // about the count and is not asked for sizes it does not have.
    for (std::size_t k = 0; k < sizes.size() && qint32(k) < s.RecTypeCount(); ++k)
        if (s.RecSize(int(k)) != sizes[k])
            F("Satzgrößen", QStringLiteral("%1, Satzart %2: %3 Bytes statt %4")
                                .arg(datei)
                                .arg(k)
                                .arg(s.RecSize(int(k)))
                                .arg(sizes[k]));
    // Runs of unused types.
    for (std::size_t k = 0; k < sizes.size(); ++k)
        if (sizes[k] == 0 && s.GetCodes(int(k)).FCount != 0)
            F("Satzgrößen", QStringLiteral("%1: Sätze der unbenutzten Satzart %2").arg(datei).arg(k));
}

// Keys of numbers joined by "*", decimal without leading zeros.
void TCheck::Schluessel(const TRecStream& s, const QString& datei, int kind, int teile) {
    // A key must split at "*" into exactly teile parts, and each part must pass Zahl(). With teile
    // 2, "12*5" passes, while "12" and "12*05" are reported.
    const TRecCodeFind codes = s.GetCodes(kind);
    for (qint32 i = 0; i < codes.FCount; ++i) {
        const QString code = codes.Code(i);
        const QStringList parts = code.split(u'*');
        // The single key "0" is accepted in the circulation kind next to its three-part keys,
        // because Statistik() reads the list of periods from it.
        bool ok = parts.size() == teile || (kind == zkQAuflage && code == u"0");
        for (const QString& p : parts) {
            qint64 v;
            ok = ok && Zahl(p, v);
        }
        if (!ok)
            F("Schlüssel", QStringLiteral("%1, Satzart %2: Schlüssel \"%3\"").arg(datei).arg(kind).arg(code));
    }
}

// ---- areas

void TCheck::Gebiete() {
    // Fills the area maps, then checks hierarchy, official keys, populations, postcodes and
    // successors. GebietVon has to be complete before the links are read, and ProGKZ before the
    // search for shared keys.
    for (const TGeoGebiet& g : Geo.Gebiete) {
        GebietVon[g.Code] = &g;
        ProGKZ[g.GKZ].push_back(&g);
    }
    for (const TGeoLink& l : Geo.Links) {
        if (!GebietVon.count(l.Parent) || !GebietVon.count(l.Child)) {
            F("Hierarchie",
              QStringLiteral("Verknüpfung %1 > %2 nennt ein fehlendes Gebiet").arg(l.Parent).arg(l.Child));
            // Leaves the broken link out of both maps, so that the later lookups through GebietVon
            // do not meet a null pointer.
            continue;
        }
        // If numbers rise along each link downwards, no area can be its own ancestor. A link that
        // breaks the rule is reported but still stored, so the checks below see it.
        if (l.Parent >= l.Child)
            F("Hierarchie",
              QStringLiteral("Verknüpfung %1 > %2: der Vorfahr hat keine kleinere Nummer").arg(l.Parent).arg(l.Child));
        Eltern[l.Child].push_back(l.Parent);
        Kinder[l.Parent].push_back(l.Child);
    }
    // Direct parents of one kind. A link that occurs twice gives two entries here, so the tests
    // for a size of exactly 1 also catch duplicate links.
    const auto elternArt = [&](int code, TGeoArt art) {
        std::vector<int> out;
        for (const int p : Eltern[code])
            if (GebietVon[p]->Art == art)
                out.push_back(p);
        return out;
    };
    // The state of an area below it: through a Bezirk or directly.
    const auto landVon = [&](int code) {
        // Climbs one level per pass until a parent is a state, and returns that state's area
        // number, or 0 if there is none. From a municipality through district and Bezirk this
        // takes three passes. The limit of four ends the climb when bad links form a circle.
        // Parents of other kinds, such as Nielsen areas, are passed over.
        for (int guard = 0; guard < 4; ++guard) {
            int next = 0;
            for (const int p : Eltern[code]) {
                const TGeoArt a = GebietVon[p]->Art;
                if (a == TGeoArt::Land)
                    return p;
                if (a == TGeoArt::Bezirk || a == TGeoArt::Kreis)
                    next = p;
            }
            if (!next)
                return 0;
            code = next;
        }
        return 0;
    };

    // Asks count() first, because operator[] on a missing number would add a null entry, and later
    // count() tests would then take the area as present.
    const TGeoGebiet* nation = GebietVon.count(1) ? GebietVon[1] : nullptr;
    if (!nation || nation->Art != TGeoArt::Nation || nation->Name != u"Deutschland" || nation->GKZ != 0)
        F("Gebiete", QStringLiteral("Gebiet 1 ist nicht die Nation \"Deutschland\" mit Schlüssel 0"));
    for (const TGeoGebiet& g : Geo.Gebiete) {
        const QString wer = QStringLiteral("Gebiet %1 \"%2\"").arg(g.Code).arg(g.Name);
        const bool plz = g.Art == TGeoArt::PLZ;
        // Compares two truth values, so both directions are tested: a postcode area numbered 20000
        // is reported, and so is a municipality numbered 20001.
        if (plz != (g.Code > 20000))
            F("Gebiete", wer + QStringLiteral(": Postleitzahlgebiete haben Nummern über 20000, alle anderen nicht"));
        if (g.Code == GeoNummern::Inselgemeinde && g.Art != TGeoArt::Gem)
            F("Gebiete", wer + QStringLiteral(": die Nummer 7819 gehört einer Inselgemeinde"));
        if (g.Art == TGeoArt::Undef || int(g.Art) > int(TGeoArt::PLZ) || int(g.Art) == 8)
            F("Gebiete", wer + QStringLiteral(": Gebietsart %1").arg(int(g.Art)));
        if (g.Name.trimmed().isEmpty())
            F("Gebiete", wer + QStringLiteral(": ohne Namen"));
        if ((g.Art == TGeoArt::PLZ || g.Art == TGeoArt::Nation || g.Art == TGeoArt::NGebiet) && !Eltern[g.Code].empty())
            F("Hierarchie", wer + QStringLiteral(": hängt unter einem anderen Gebiet"));
        // Official keys.
        switch (g.Art) {
        case TGeoArt::Nation:
        case TGeoArt::NGebiet:
        case TGeoArt::NRaum:
            if (g.GKZ != 0)
                F("GKZ", wer + QStringLiteral(": Schlüssel %1 statt 0").arg(g.GKZ));
            break;
        case TGeoArt::Land:
            // The key follows from the position among the states, in steps of one million, and the
            // number must lie in 2..17. The division by 1000000 in the cases below gets the state
            // back from a key.
            if (g.GKZ != (g.Code - GeoNummern::ErstesLand + 1) * 1000000 || g.Code < 2 || g.Code > 17)
                F("GKZ", wer + QStringLiteral(": Schlüssel %1 passt nicht zur Nummer").arg(g.GKZ));
            if (Eltern[g.Code] != std::vector<int>{1})
                F("Hierarchie", wer + QStringLiteral(": hängt nicht unter Deutschland"));
            break;
        case TGeoArt::Bezirk:
            // The leading digits of the key are the state's area number minus 1. Under state area
            // 10, the key 9200000 passes, since 9200000 / 1000000 is 9 and the last five digits
            // are 0. If landVon() finds no state it returns 0, and the comparison with -1 fails
            // for a key that is not negative.
            if (g.GKZ % 100000 != 0 || g.GKZ / 1000000 != landVon(g.Code) - 1)
                F("GKZ", wer + QStringLiteral(": Schlüssel %1").arg(g.GKZ));
            break;
        case TGeoArt::Kreis: {
            if (g.GKZ % 1000 != 0 || g.GKZ / 1000000 != landVon(g.Code) - 1 || g.GKZ < 1000000)
                F("GKZ", wer + QStringLiteral(": Schlüssel %1 passt nicht zum Land").arg(g.GKZ));
            // The Nielsen area is a second parent next to the Bezirk or state, so a district
            // normally has several entries in Eltern and only this kind is counted.
            if (elternArt(g.Code, TGeoArt::NGebiet).size() != 1)
                F("Hierarchie", wer + QStringLiteral(": nicht genau ein Nielsen-Gebiet"));
            const std::vector<int>& k = Kinder[g.Code];
            if (k.empty())
                F("Hierarchie", wer + QStringLiteral(": ohne Gemeinden"));
            // A municipality may carry its district's key only when it is the district's sole
            // child. With two or more children the shared key would stand for two different areas.
            for (const int c : k)
                if (GebietVon[c]->GKZ == g.GKZ && k.size() != 1)
                    F("GKZ", wer + QStringLiteral(": teilt den Schlüssel mit einer von mehreren Gemeinden"));
            break;
        }
        case TGeoArt::Gem: {
            const std::vector<int> kreis = elternArt(g.Code, TGeoArt::Kreis);
            // Both sizes must be 1: one parent in total, and that one a district. The break skips
            // the tests below, because they read kreis[0].
            if (kreis.size() != 1 || Eltern[g.Code].size() != 1) {
                F("Hierarchie", wer + QStringLiteral(": nicht genau ein Kreis als Eltern"));
                break;
            }
            // The key without its last three digits must be that of the district: municipality
            // 9162123 fits district 9162000, as both give 9162.
            if (g.GKZ < 1000000 || g.GKZ > 16999999 || g.GKZ / 1000 != GebietVon[kreis[0]]->GKZ / 1000)
                F("GKZ", wer + QStringLiteral(": Schlüssel %1 passt nicht zum Kreis").arg(g.GKZ));
            // Subsets may not exceed their whole: households and the groups of inhabitants are
            // limited by the population, and the German part from 14 years on by the German part.
            // Population and households must be above 0.
            if (g.Einw <= 0 || g.Haushalte <= 0 || g.Haushalte > g.Einw || g.DtEinw > g.Einw || g.LWertEinw > g.Einw ||
                g.DtEinwAb14 > g.DtEinw || g.DtHaushalte > g.Haushalte)
                F("Einwohner", wer + QStringLiteral(": unstimmige Einwohner- oder Haushaltszahlen"));
            break;
        }
        case TGeoArt::PLZ:
            // Postcode 20095 has the key 120095, and taking off 100000 must give a postcode that
            // has places. Keys built this way from five digits end at 199999, below the state keys
            // that start at 1000000.
            if (!Geo.PLZOrte.count(g.GKZ - 100000))
                F("GKZ", wer + QStringLiteral(": Schlüssel %1 ist nicht 100000 + eine Postleitzahl").arg(g.GKZ));
            break;
        default: break;
        }
        // Keys are shared only by a district and its one municipality (and the city states).
        if (g.GKZ != 0 && ProGKZ[g.GKZ].size() > 1)
            for (const TGeoGebiet* o : ProGKZ[g.GKZ])
                if (o != &g && o->Code < g.Code) {
                    // Two pairs may share a key: a district with a municipality whose only parent
                    // it is, and a state with an area of another kind. The condition o->Code <
                    // g.Code reports a wrong pair once, at the area with the higher number.
                    const bool kreisGem = (o->Art == TGeoArt::Kreis && g.Art == TGeoArt::Gem &&
                                           Eltern[g.Code] == std::vector<int>{o->Code}) ||
                                          (o->Art == TGeoArt::Land && g.Art != TGeoArt::Land);
                    if (!kreisGem)
                        F("GKZ", wer + QStringLiteral(": Schlüssel %1 auch bei Gebiet %2").arg(g.GKZ).arg(o->Code));
                }
    }
    // Populations add up.
    for (const TGeoGebiet& g : Geo.Gebiete) {
        if (g.Art != TGeoArt::Kreis && g.Art != TGeoArt::Land && g.Art != TGeoArt::Nation)
            continue;
        qint64 summe = 0;
        // Adds up the municipalities below an area through the levels in between. It stops at a
        // municipality and leaves out postcode areas. A municipality reached by two paths counts
        // twice, so a doubled link shows up as a wrong sum.
        std::function<void(int)> gems = [&](int code) {
            for (const int c : Kinder[code]) {
                if (GebietVon[c]->Art == TGeoArt::Gem)
                    summe += GebietVon[c]->Einw;
                else if (GebietVon[c]->Art != TGeoArt::PLZ)
                    gems(c);
            }
        };
        gems(g.Code);
        if (summe != g.Einw)
            F("Einwohner", QStringLiteral("Gebiet %1 \"%2\": %3 Einwohner, seine Gemeinden %4")
                               .arg(g.Code)
                               .arg(g.Name)
                               .arg(g.Einw)
                               .arg(summe));
    }
    // Postcodes.
    for (const auto& [code, list] : Geo.GebietPLZ) {
        const TGeoGebiet* g = GebietVon.count(code) ? GebietVon[code] : nullptr;
        if (!g || (g->Art != TGeoArt::Kreis && g->Art != TGeoArt::Gem))
            F("Postleitzahlen",
              QStringLiteral("Postleitzahlen unter %1, das kein Kreis und keine Gemeinde ist").arg(code));
        // Here the postcodes of an area are looked up among the places; the next loop goes the
        // other way, from the places to the list of their municipality.
        for (const qint32 p : list)
            if (!Geo.PLZOrte.count(p))
                F("Postleitzahlen", QStringLiteral("Gebiet %1: Postleitzahl %2 ohne Orte").arg(code).arg(p));
    }
    for (const auto& [p, orte] : Geo.PLZOrte) {
        bool zustellung = false;
        for (const TGeoPLZOrt& o : orte) {
            const TGeoGebiet* g = GebietVon.count(o.Gebiet) ? GebietVon[o.Gebiet] : nullptr;
            // Noted before the place is tested, so a place that does not fit its municipality
            // still counts as delivery for the postcode and causes one message instead of two.
            zustellung = zustellung || o.Zustellung;
            if (o.PLZ != p || !g || g->Art != TGeoArt::Gem || g->GKZ != o.GKZ) {
                F("Postleitzahlen", QStringLiteral("Postleitzahl %1: Ort \"%2\" passt nicht zu Gemeinde %3")
                                        .arg(p)
                                        .arg(o.Name)
                                        .arg(o.Gebiet));
                continue;
            }
            const auto it = Geo.GebietPLZ.find(o.Gebiet);
            if (it == Geo.GebietPLZ.end() || !std::count(it->second.begin(), it->second.end(), p))
                F("Postleitzahlen", QStringLiteral("Postleitzahl %1 fehlt unter Gemeinde %2").arg(p).arg(o.Gebiet));
        }
        if (!zustellung)
            F("Postleitzahlen", QStringLiteral("Postleitzahl %1 wird nirgends zugestellt").arg(p));
    }
    // A successor entry makes sense only if the old number is gone and the new one exists; an old
    // number still in use is reported as well.
    for (const TGeoNachfolger& n : Geo.Nachfolger)
        if (GebietVon.count(n.Alt) || !GebietVon.count(n.Neu))
            F("Nachfolger", QStringLiteral("Nummer %1 mit Nachfolger %2").arg(n.Alt).arg(n.Neu));
}

// Works in three steps: the raw blobs in the store, the outlines as the areas use them, then
// enclaves and the map layers. It needs GebietVon, so Gebiete() has to run first.
void TCheck::Umrisse() {
    // Blobs: the run holds the length and exactly what it announces.
    const TRecStream& s = GStore();
    for (const int kind : {gkGrenze, gkFlaechenPolygon}) {
        const TRecCodeFind codes = s.GetCodes(kind);
        for (qint32 i = 0; i < codes.FCount; ++i) {
            const TRecFind f = s.Get(kind, codes.Code(i));
            // One blob is spread over a run of records of fixed size that lie one after another,
            // so it is viewed as a single stretch from the first record on.
            const TByteView blob(f.FRec0, qsizetype(f.FCount) * f.FSize);
            // A run shorter than four bytes gets the length -1, which the test for less than 8
            // then rejects.
            const qint32 len = blob.Holds(0, 4) ? blob.I32(0) : -1;
            // The first four bytes give the number of bytes that follow, and the run must have
            // exactly that size. A length of 48 passes the step test, as 48 - 8 is a multiple of
            // 4, and needs a run of 52 bytes. The product is taken in 64 bits so that it cannot
            // overflow.
            if (len < 8 || (len - 8) % 4 != 0 || qint64(f.FCount) * f.FSize != 4 + qint64(len) ||
                DecodePolygon(blob).empty())
                F("Umrisse",
                  QStringLiteral("Satzart %1, Umriss %2: Länge passt nicht zum Lauf").arg(kind).arg(codes.Code(i)));
        }
    }
    for (const TGeoGebiet& g : Geo.Gebiete) {
        const QString wer = QStringLiteral("Gebiet %1 \"%2\"").arg(g.Code).arg(g.Name);
        const auto it = Geo.GebietPolygone.find(g.Code);
        if (it == Geo.GebietPolygone.end() || it->second.empty()) {
            F("Umrisse", wer + QStringLiteral(": ohne Umriss"));
            continue;
        }
        TPolygons polys;
        bool innen = false;
        for (const qint32 code : it->second) {
            const TGeoPolygon* p = Geo.Polygon(code);
            if (!p) {
                F("Umrisse", wer + QStringLiteral(": Umriss %1 fehlt").arg(code));
                continue;
            }
            // An outline that is missing or has no points is reported and left out of polys. The
            // front() below needs at least one point.
            if (p->Punkte.empty()) {
                F("Umrisse", wer + QStringLiteral(": Umriss %1 lässt sich nicht lesen").arg(code));
                continue;
            }
            if (p->Punkte.size() <= 10)
                F("Umrisse", wer + QStringLiteral(": Umriss %1 hat nur %2 Punkte").arg(code).arg(p->Punkte.size()));
            // Works on a copy whose first point is repeated at the end, so that the ring is closed
            // for PointInPoly and the model stays unchanged.
            TPolyLine ring = p->Punkte;
            ring.push_back(ring.front());
            // The centre has to lie in at least one outline, not in each of them, because an area
            // may consist of several pieces.
            innen = innen || PointInPoly(ring, g.GrenzenCenter);
            polys.push_back(ring);
        }
        // The rectangle is compared exactly and covers just the outlines that could be read. A
        // missing outline can therefore lead to this message in addition to its own.
        if (!polys.empty() && PolysBounds(polys) != g.GrenzenClip)
            F("Umrisse", wer + QStringLiteral(": Grenzrechteck passt nicht zu den Umrissen"));
        if (!polys.empty() && !innen)
            F("Umrisse", wer + QStringLiteral(": Mittelpunkt liegt außerhalb"));
    }
    for (const auto& [code, list] : Geo.Enklaven)
        for (const TGeoEnklave& e : list)
            if (!GebietVon.count(code) || !GebietVon.count(e.Gebiet) || !Geo.Polygon(e.Polygon))
                F("Enklaven",
                  QStringLiteral("Enklave %1 in Gebiet %2 mit Umriss %3").arg(e.Gebiet).arg(code).arg(e.Polygon));
    // The codes are collected so that the second loop can find lines in the store that belong to
    // no map surface.
    std::set<qint32> flaechen;
    for (const TGeoFlaeche& f : Geo.Flaechen) {
        flaechen.insert(f.Code);
        if (f.Linie.size() < 2 || f.Art == TGeoFlaechenArt::Null)
            F("Karte", QStringLiteral("Fläche %1 \"%2\" ohne Linie oder Art").arg(f.Code).arg(f.Name));
    }
    const TRecCodeFind linien = s.GetCodes(gkFlaechenPolygon);
    for (qint32 i = 0; i < linien.FCount; ++i)
        if (!flaechen.count(linien.Code(i).toInt()))
            F("Karte", QStringLiteral("Linie %1 ohne Fläche").arg(linien.Code(i)));
    for (const TGeoPunkt& p : Geo.Punkte)
        if (p.Art == TGeoPunktArt::Null || p.Name.isEmpty())
            F("Karte", QStringLiteral("Punkt %1 ohne Art oder Namen").arg(p.Code));
}

// Checks the market values and sets Jahr. Without market years it returns early and Jahr stays 0.
void TCheck::Markt() {
    std::set<int> jahre(Geo.MarktJahre.begin(), Geo.MarktJahre.end());
    if (jahre.empty()) {
        F("Marktdaten", QStringLiteral("keine Marktdaten"));
        return;
    }
    // The set is sorted, so its last entry is the newest year: {2019, 2020, 2021} gives 2021.
    Jahr = *jahre.rbegin();
    std::map<qint32, std::set<int>> proGKZ;
    for (const TGeoMarkt& r : Geo.Markt) {
        proGKZ[r.GKZ].insert(r.Jahr);
        if (!ProGKZ.count(r.GKZ))
            F("Marktdaten", QStringLiteral("Marktdaten unter Schlüssel %1 ohne Gebiet").arg(r.GKZ));
        // The population is held in two of the value groups and must be the same in both. A NaN
        // fails this comparison as well as the tests below.
        bool ok = r.G[mgEinw] == r.K1[mk1Einw];
        for (const auto* a : {&r.G, &r.K1, &r.K2})
            for (const double v : *a)
                ok = ok && std::isfinite(v) && v >= 0;
        if (!ok)
            F("Marktdaten", QStringLiteral("Schlüssel %1, %2: unstimmige Werte").arg(r.GKZ).arg(r.Jahr));
    }
    for (const int j : jahre)
        if (!proGKZ[2000000].count(j))
            F("Marktdaten",
              QStringLiteral("Hamburg (2000000) fehlt für %1: das Jahr gilt dann als nicht vorhanden").arg(j));
    // Compares whole sets, so a municipality fails both for a missing year and for a year that is
    // not in the list of market years.
    for (const TGeoGebiet& g : Geo.Gebiete)
        if (g.Art == TGeoArt::Gem && proGKZ[g.GKZ] != jahre)
            F("Marktdaten", QStringLiteral("Gemeinde %1: nicht jedes Jahr hat Marktdaten").arg(g.Code));
}

// ---- newspapers

std::set<int> TCheck::Atome(int code, int tiefe) const {
    // Collects the newspaper's own atom, if it is not 0, and those of its parts, level by level.
    // An unknown code gives an empty set. The depth limit ends the recursion when links form a
    // circle. As the result is a set, an atom found twice inside one newspaper appears once.
    std::set<int> out;
    const auto it = Traeger.find(code);
    if (it == Traeger.end() || tiefe > 8)
        return out;
    if (const int a = it->second.Bytes().U16(147))
        out.insert(a);
    if (const auto k = ZKinder.find(code); k != ZKinder.end())
        for (const int c : k->second)
            for (const int a : Atome(c, tiefe + 1))
                out.insert(a);
    return out;
}

// True if child lies anywhere below parent, down to the depth limit. A newspaper does not count as
// its own descendant unless links lead back to it, so Nachfahr(code, code) is the test for a
// circle.
bool TCheck::Nachfahr(int parent, int child, int tiefe) const {
    const auto k = ZKinder.find(parent);
    if (k == ZKinder.end() || tiefe > 8)
        return false;
    for (const int c : k->second)
        if (c == child || Nachfahr(c, child, tiefe + 1))
            return true;
    return false;
}

// Loads formats, folders, newspapers and links before the large loop, because that loop tests
// references against them. Traeger, the link maps, AtomVon and Mappen are filled here for the
// checks that follow, so this has to run before them.
void TCheck::Zeitungen() {
    const TRecStream& z = ZStore();
    std::set<int> formate;
    for (const TFormatTyp f : TRecs<TFormatTyp>(z.GetAll(zkFormatTyp))) {
        formate.insert(f.Code());
        if (f.ASp() == 0 || f.TSp() == 0 || f.SatzBr() == 0 || f.SatzHo() == 0 || f.Faktor() <= 0 || f.Art() < 1 ||
            f.Art() > 3)
            F("Formate", QStringLiteral("Seitenformat %1 unvollständig").arg(f.Code()));
    }
    if (!formate.count(11))
        F("Formate", QStringLiteral("Seitenformat 11 fehlt (Ersatz für Zeitungen ohne Satzspiegel)"));
    if (formate.count(1))
        F("Formate", QStringLiteral("Seitenformat 1 ist vergeben (MTyp 1 heißt \"eigener Tarif\")"));
    // Takes just the keys of the folders. Whether a document is entered behind each key is tested
    // in Dokumente().
    const TRecCodeFind dateien = z.GetCodes(zkTarifDatei);
    for (qint32 i = 0; i < dateien.FCount; ++i)
        Mappen.insert(dateien.Code(i));

    const TRecCodeFind codes = z.GetCodes(zkTraeger);
    for (qint32 i = 0; i < codes.FCount; ++i) {
        qint64 code;
        Zahl(codes.Code(i), code);
        const TRecFind f = z.Get(zkTraeger, codes.Code(i));
        const TTraeger t(f.GetRec(0));
        // The run under a newspaper's key must hold a single record, and that record must name the
        // same code as the key.
        if (f.FCount != 1 || t.Code() != code)
            F("Zeitungen", QStringLiteral("Schlüssel %1: Satz passt nicht zum Schlüssel").arg(codes.Code(i)));
        // Entered under the code in the record, not under the key. If two records name the same
        // code, emplace() keeps the first.
        Traeger.emplace(int(t.Code()), t);
    }
    for (const TLink l : TRecs<TLink>(z.GetAll(zkLink))) {
        if (!Traeger.count(l.Parent()) || !Traeger.count(l.Child())) {
            F("Verknüpfungen", QStringLiteral("%1 > %2 nennt eine fehlende Zeitung").arg(l.Parent()).arg(l.Child()));
            continue;
        }
        ZKinder[l.Parent()].push_back(l.Child());
        ZEltern[l.Child()].push_back(l.Parent());
    }
    // Goes through the links a second time, now key by key, because the loop over GetAll() does
    // not show under which key a link is stored.
    const TRecCodeFind linkCodes = z.GetCodes(zkLink);
    for (qint32 i = 0; i < linkCodes.FCount; ++i)
        for (const TLink l : TRecs<TLink>(z.Get(zkLink, linkCodes.Code(i))))
            if (QString::number(l.Parent()) != linkCodes.Code(i))
                F("Verknüpfungen",
                  QStringLiteral("Verknüpfung unter %1 nennt Eltern %2").arg(linkCodes.Code(i)).arg(l.Parent()));

    // Codes that a newspaper record may refer to. In the tests below a reference of 0 stands for
    // none and is not looked up.
    std::set<int> adressen, beiAdressen, titel, verlage;
    for (const TAdresse a : TRecs<TAdresse>(z.GetAll(zkAdresse))) {
        adressen.insert(a.Bytes().U16(0));
        if (ZStr(a.Name()).isEmpty())
            F("Adressen", QStringLiteral("Adresse %1 ohne Namen").arg(a.Bytes().U16(0)));
    }
    for (const TBeiAdresse a : TRecs<TBeiAdresse>(z.GetAll(zkBeiAdresse)))
        beiAdressen.insert(a.Code());
    for (const TNameRec n : TRecs<TNameRec>(z.GetAll(zkTitel)))
        titel.insert(n.Bytes().U16(0));
    for (const TNameRec n : TRecs<TNameRec>(z.GetAll(zkVerlag)))
        verlage.insert(n.Bytes().U16(0));

    for (const auto& [code, t] : Traeger) {
        const QString wer = QStringLiteral("Zeitung %1 \"%2\"").arg(code).arg(ZStr(t.Name()));
        const int atom = t.Bytes().U16(147);
        // A newspaper either has parts or an atom of its own. The tests below report both together
        // as well as neither, because the atoms of a title or combination are those of its parts.
        const bool kinder = ZKinder.count(code) > 0;
        if (code < 1 || code > 39999 || code == 35704 || code == 35705)
            F("Zeitungen", wer + QStringLiteral(": Code außerhalb 1..39999 oder ohne eigenes Atom"));
        if (ZStr(t.Name()).trimmed().isEmpty())
            F("Zeitungen", wer + QStringLiteral(": ohne Namen"));
        if (atom > MaxAtom)
            F("Zeitungen", wer + QStringLiteral(": Atom %1 über %2").arg(atom).arg(MaxAtom));
        if (atom != 0) {
            if (AtomVon.count(atom))
                F("Zeitungen", wer + QStringLiteral(": Atom %1 auch bei %2").arg(atom).arg(AtomVon[atom]));
            // After a duplicate the entry is overwritten. Traeger is sorted by code, so the
            // newspaper with the highest code ends up as the owner.
            AtomVon[atom] = code;
        }
        if (kinder && atom != 0)
            F("Zeitungen", wer + QStringLiteral(": Titel oder Kombination mit eigenem Atom"));
        if (!kinder && atom == 0)
            F("Zeitungen", wer + QStringLiteral(": weder Atom noch Teile"));
        if (t.Kombi() && !kinder)
            F("Zeitungen", wer + QStringLiteral(": Kombination ohne Teile"));
        // Only combinations may do without a type area. The test after this one covers them too:
        // their format may be 0, but another value must exist.
        if (!t.Kombi() && (t.ASp() == 0 || t.TSp() == 0 || !formate.count(t.Typ())))
            F("Zeitungen", wer + QStringLiteral(": Satzspiegel oder Seitenformat fehlt"));
        if (t.Typ() != 0 && !formate.count(t.Typ()))
            F("Zeitungen", wer + QStringLiteral(": Seitenformat %1 fehlt").arg(t.Typ()));
        for (const int a : {int(t.Vermarkter()), int(t.AVermarkter()), int(t.BVermarkter())})
            if (a != 0 && !adressen.count(a))
                F("Zeitungen", wer + QStringLiteral(": Adresse %1 fehlt").arg(a));
        if (t.BeiAdresse() != 0 && !beiAdressen.count(t.BeiAdresse()))
            F("Zeitungen", wer + QStringLiteral(": Beilagen-Adresse %1 fehlt").arg(t.BeiAdresse()));
        for (const int a : {int(t.Titel1()), int(t.Titel2())})
            if (a != 0 && !titel.count(a))
                F("Zeitungen", wer + QStringLiteral(": Titel %1 fehlt").arg(a));
        if (t.Verlag() != 0 && !verlage.count(t.Verlag()))
            F("Zeitungen", wer + QStringLiteral(": Verlag %1 fehlt").arg(t.Verlag()));
        // The two sets of days are joined: at least one bit must be set, and the lowest bit must
        // be clear. The values 2 and 0 pass, 0 and 0 fail, and 3 fails because of bit 0.
        const quint8 tage1 = t.Bytes().U8(124), tage2 = t.Bytes().U8(125);
        if ((tage1 | tage2) == 0 || ((tage1 | tage2) & 1))
            F("Zeitungen", wer + QStringLiteral(": Erscheinungstage %1/%2").arg(tage1).arg(tage2));
        const quint8 art = t.Bytes().U8(126), auflArt = t.Bytes().U8(127);
        if (art == 0 || art >= 32 || auflArt == 0 || auflArt >= 32)
            F("Zeitungen", wer + QStringLiteral(": Zeitungsart %1/%2").arg(art).arg(auflArt));
        if (t.Bytes().U32(120) & ~LaenderMask)
            F("Zeitungen", wer + QStringLiteral(": Länder außerhalb 1..16"));
        // The folder needs a document and at least one record of responsibility; a folder with
        // just one of the two is reported.
        if (!Mappen.count(ZStr(t.Mappe())) || z.Get(zkZustaendigkeit, ZStr(t.Mappe())).FCount == 0)
            F("Dokumente",
              wer + QStringLiteral(": Tarifmappe \"%1\" ohne Dokument oder Zuständigkeit").arg(ZStr(t.Mappe())));
        if (t.Auflage()[0] + t.Auflage()[1] <= 0)
            F("Zeitungen", wer + QStringLiteral(": ohne Auflage"));
        if (!t.Buchbar()) {
            // Sold only through a bookable combination.
            bool kombi = false;
            // Looks at direct parents only, so a bookable combination further up does not count.
            for (const int p : ZEltern[code])
                kombi = kombi || (Traeger.at(p).Kombi() && Traeger.at(p).Buchbar());
            if (!kombi)
                F("Zeitungen", wer + QStringLiteral(": nicht buchbar und in keiner buchbaren Kombination"));
        }
    }
}

void TCheck::Verknuepfungen() {
    for (const auto& [code, kinder] : ZKinder) {
        // Tested first, because on a circle the parts would contain each other and each of their
        // atoms would be reported as shared.
        if (Nachfahr(code, code)) {
            F("Verknüpfungen", QStringLiteral("Zeitung %1 ist ihr eigener Nachfahr").arg(code));
            continue;
        }
        // The parts of a title or combination have pairwise disjoint atoms (the survey merges them).
        std::set<int> gesehen;
        // insert() fails as soon as an earlier part has brought in the same atom. Parts with the
        // atoms {1, 2} and {2, 3} give one message, for atom 2.
        for (const int c : kinder)
            for (const int a : Atome(c))
                if (!gesehen.insert(a).second)
                    F("Verknüpfungen", QStringLiteral("Zeitung %1: Atom %2 in mehreren Teilen").arg(code).arg(a));
    }
}

// Checks circulation on several levels: the records under each official key, districts against
// their municipalities, atoms against their newspaper, and titles or combinations against their
// parts. The first loop gathers the figures that the later ones compare.
void TCheck::Auflagen() {
    const TRecStream& z = ZStore();
    std::map<qint32, const TGeoGebiet*> kreisOderGem;
    for (const TGeoGebiet& g : Geo.Gebiete)
        if (g.Art == TGeoArt::Kreis || g.Art == TGeoArt::Gem)
            kreisOderGem.emplace(g.GKZ, &g);
    const TRecCodeFind codes = z.GetCodes(zkAtomAuflage);
    // Remembers which keys have figures, so that districts and municipalities without any can be
    // reported after the loop.
    std::set<qint32> mitLauf;
    std::map<int, std::array<qint64, 4>> summe; // atom -> weekday, weekend, e-paper weekday, weekend
    std::map<int, std::set<int>> laender;
    // Official key, then atom, then five values: the four in the order of summe, followed by the
    // L-Wert.
    std::map<qint32, std::map<int, std::array<qint64, 5>>> proGKZ;
    for (qint32 i = 0; i < codes.FCount; ++i) {
        qint64 gkz;
        Zahl(codes.Code(i), gkz);
        mitLauf.insert(qint32(gkz));
        const auto it = kreisOderGem.find(qint32(gkz));
        if (it == kreisOderGem.end()) {
            F("Auflagen",
              QStringLiteral("Auflagen unter %1, dem Schlüssel keines Kreises und keiner Gemeinde").arg(codes.Code(i)));
            continue;
        }
        // Municipalities (also those sharing the key with their district) count once per atom.
        const TGeoGebiet* gem = nullptr;
        // gem stays null for a key that belongs to a district alone. If a district and its
        // municipality share the key, the municipality is found here and its rules apply.
        for (const TGeoGebiet* o : ProGKZ[qint32(gkz)])
            if (o->Art == TGeoArt::Gem)
                gem = o;
        std::set<int> atome;
        qint64 gesamt = 0;
        for (const TAtomAuflage a : TRecs<TAtomAuflage>(z.Get(zkAtomAuflage, codes.Code(i)))) {
            const int atom = a.Bytes().U16(0);
            if (!AtomVon.count(atom))
                F("Auflagen", QStringLiteral("Schlüssel %1: Atom %2 gehört keiner Zeitung").arg(gkz).arg(atom));
            if (!atome.insert(atom).second)
                F("Auflagen", QStringLiteral("Schlüssel %1: Atom %2 mehrfach").arg(gkz).arg(atom));
            const TWAuflage n = a.Auflage(), e = a.EPaper();
            // The e-paper figures are part of the circulation and may not exceed it. A record with
            // 0 for both weekday and weekend is an error too, since an atom without copies should
            // have no record.
            if (n[0] < 0 || n[1] < 0 || e[0] > n[0] || e[1] > n[1] || a.LWert() < 0 || (n[0] == 0 && n[1] == 0))
                F("Auflagen", QStringLiteral("Schlüssel %1, Atom %2: unstimmige Zahlen").arg(gkz).arg(atom));
            proGKZ[qint32(gkz)][atom] = {n[0], n[1], e[0], e[1], a.LWert()};
            if (gem && a.LWert() > gem->LWertEinw)
                F("Auflagen",
                  QStringLiteral("Gemeinde %1, Atom %2: L-Wert über den L-Wert-Einwohnern").arg(gem->Code).arg(atom));
            gesamt += n[0];
        }
        // Only municipalities go into the totals. A district's figures repeat those of its
        // municipalities and would double the sums.
        if (gem) {
            for (const auto& [atom, w] : proGKZ[qint32(gkz)]) {
                for (int k = 0; k < 4; ++k)
                    summe[atom][std::size_t(k)] += w[std::size_t(k)];
                // The leading digits of the parent's key are the state number: district 9162000
                // gives 9.
                for (const int p : Eltern[gem->Code])
                    laender[atom].insert(GebietVon[p]->GKZ / 1000000);
            }
            // Compares the weekday copies of all atoms together with the households: three atoms
            // with 400, 300 and 200 copies need at least 900 households.
            if (gesamt > gem->Haushalte)
                F("Auflagen", QStringLiteral("Gemeinde %1: mehr Zeitungen (%2) als Haushalte (%3)")
                                  .arg(gem->Code)
                                  .arg(gesamt)
                                  .arg(gem->Haushalte));
        }
    }
    for (const auto& [gkz, g] : kreisOderGem)
        if (!mitLauf.count(gkz))
            F("Auflagen",
              QStringLiteral("Gebiet %1 \"%2\" (Schlüssel %3) ohne Auflagen").arg(g->Code).arg(g->Name).arg(gkz));
    if (z.Get(zkAtomAuflage, 0).Found())
        F("Auflagen", QStringLiteral("Auflagen unter Schlüssel 0 (das lesen Nation und Nielsen-Gebiete als eigene)"));
    // A district's run is the sum of its municipalities'.
    for (const TGeoGebiet& k : Geo.Gebiete) {
        if (k.Art != TGeoArt::Kreis)
            continue;
        std::map<int, std::array<qint64, 5>> soll;
        // A municipality with the district's own key is left out, because its run and the
        // district's are the same. The expected sums then stay empty and the comparison is
        // skipped. Otherwise atoms and all five values must match exactly.
        for (const int c : Kinder[k.Code])
            if (GebietVon[c]->GKZ != k.GKZ)
                for (const auto& [atom, w] : proGKZ[GebietVon[c]->GKZ])
                    for (int i = 0; i < 5; ++i)
                        soll[atom][std::size_t(i)] += w[std::size_t(i)];
        if (!soll.empty() && soll != proGKZ[k.GKZ])
            F("Auflagen", QStringLiteral("Kreis %1 \"%2\": Auflagen sind nicht die Summe seiner Gemeinden")
                              .arg(k.Code)
                              .arg(k.Name));
    }
    // The circulation of an atom is the sum over the municipalities.
    for (const auto& [atom, code] : AtomVon) {
        const TTraeger& t = Traeger.at(code);
        // An atom without figures in any municipality gets a new entry of zeros here, so it is
        // compared as 0 and not skipped.
        const std::array<qint64, 4> s = summe[atom];
        // Allows a difference of one percent of the newspaper's figure, but at least 1. With whole
        // numbers 250 allows 2, so 248 to 252 pass, and 40 still allows 1.
        const auto nah = [](qint64 a, qint64 b) { return std::abs(a - b) <= std::max<qint64>(1, std::abs(b) / 100); };
        if (!nah(s[0], t.EAuflage()[0]) || !nah(s[1], t.EAuflage()[1]) || !nah(s[2], t.EPaper()[0]) ||
            !nah(s[3], t.EPaper()[1]))
            F("Auflagen", QStringLiteral("Zeitung %1, Atom %2: Summe der Gemeinden %3/%4 statt EAuflage %5/%6")
                              .arg(code)
                              .arg(atom)
                              .arg(s[0])
                              .arg(s[1])
                              .arg(t.EAuflage()[0])
                              .arg(t.EAuflage()[1]));
        // Builds one bit per state in which the atom has copies, so state 9 sets the value 512.
        // The result must equal the state bits in the newspaper record, neither more nor fewer.
        quint32 bits = 0;
        for (const int l : laender[atom])
            bits |= 1u << l;
        if (bits != (t.Bytes().U32(120) & LaenderMask))
            F("Auflagen", QStringLiteral("Zeitung %1: Länder passen nicht zu den Auflagen").arg(code));
    }
    // Titles and combinations add up their parts.
    for (const auto& [code, kinder] : ZKinder) {
        const TTraeger& t = Traeger.at(code);
        // Uses the direct parts only, since a part that is itself a title already holds the sum of
        // its own. Parts with 1000 and 500 copies need exactly 1500 here; there is no tolerance as
        // there is for atoms.
        qint64 a0 = 0, a1 = 0;
        for (const int c : kinder) {
            a0 += Traeger.at(c).Auflage()[0];
            a1 += Traeger.at(c).Auflage()[1];
        }
        if (a0 != t.Auflage()[0] || a1 != t.Auflage()[1] || t.EAuflage()[0] != 0 || t.EAuflage()[1] != 0)
            F("Auflagen",
              QStringLiteral("Zeitung %1: Auflage ist nicht die Summe der Teile (oder EAuflage nicht 0)").arg(code));
    }
}

// Every atom covers a connected piece of the country (islands apart), and its distribution areas exist.
void TCheck::Verbreitung() {
    const TRecStream& z = ZStore();
    const TGemNachbarn nb = GemNachbarn(Geo);
    std::vector<quint16> alle;
    for (const auto& [g, list] : nb)
        alle.push_back(g);
    // Splits all municipalities into connected pieces. The first piece is taken as the mainland,
    // and the municipalities of the others count as islands, so the result depends on the order in
    // which GemStuecke returns the pieces.
    const auto stuecke = GemStuecke(nb, alle);
    std::set<quint16> inseln;
    for (std::size_t i = 1; i < stuecke.size(); ++i)
        inseln.insert(stuecke[i].begin(), stuecke[i].end());
    std::map<int, std::vector<quint16>> gemsVon;
    for (const TGeoGebiet& g : Geo.Gebiete)
        if (g.Art == TGeoArt::Gem)
            for (const TAtomAuflage a : TRecs<TAtomAuflage>(z.Get(zkAtomAuflage, g.GKZ)))
                gemsVon[a.Bytes().U16(0)].push_back(g.Code);
    for (const auto& [atom, gems] : gemsVon) {
        // The municipalities of one atom are split in the same way. Pieces after the first may
        // consist of islands only.
        const auto teile = GemStuecke(nb, gems);
        for (std::size_t i = 1; i < teile.size(); ++i)
            for (const quint16 g : teile[i])
                if (!inseln.count(g)) {
                    F("Verbreitung",
                      QStringLiteral("Atom %1 (Zeitung %2): Gemeinde %3 hängt nicht mit dem Gebiet zusammen")
                          .arg(atom)
                          .arg(AtomVon.count(atom) ? AtomVon[atom] : 0)
                          .arg(g));
                    // Leaves the loop over this piece, so a detached piece gives one message and
                    // not one per municipality.
                    break;
                }
    }
    for (const auto& [code, t] : Traeger) {
        const TRecs<TVGebiet> gebiete(z.Get(zkVGebiet, code));
        for (const TVGebiet v : gebiete)
            if (!GebietVon.count(v.Gebiet()))
                F("Verbreitung", QStringLiteral("Zeitung %1: Verbreitungsgebiet %2 fehlt").arg(code).arg(v.Gebiet()));
        const int atom = t.Bytes().U16(147);
        if (atom != 0 && gebiete.Empty())
            F("Verbreitung", QStringLiteral("Zeitung %1 mit Atom ohne Verbreitungsgebiet").arg(code));
    }
}

// Checks the tariffs record by record, then whether bookable newspapers are covered for three
// years. It needs the newspapers, links and folders from Zeitungen() and the year from Markt().
void TCheck::Tarife() {
    const TRecStream& z = ZStore();
    std::set<int> gruppen;
    for (const TNLGruppe g : TRecs<TNLGruppe>(z.GetAll(zkNLGruppe)))
        gruppen.insert(g.Code());
    std::set<int> formate;
    for (const TFormatTyp f : TRecs<TFormatTyp>(z.GetAll(zkFormatTyp)))
        formate.insert(f.Code());
    const auto pruefe = [&](const TTarif& t, const QString& wer, int traeger) {
        const quint8 art = t.Bytes().U8(24), farbe = t.Bytes().U8(30);
        // The insert both tests and registers the code. Gruppen() goes on with the same set, so it
        // has to run after this check.
        if (!TarifCodes.insert(t.Code()).second)
            F("Tarife", wer + QStringLiteral(": Tarifcode %1 mehrfach").arg(t.Code()));
        // Written as !(Preis > 0) so that NaN is rejected together with 0 and negative prices;
        // isfinite() adds infinity. An MTyp of 1 needs no page format, other values must name an
        // existing one.
        if (t.GVon() > t.GBis() || art == 0 || art >= TarifArtCount || farbe >= FarbeCount || !(t.Preis() > 0) ||
            t.Tage().Empty() || (t.MTyp() != 1 && !formate.count(t.MTyp())) || !std::isfinite(t.Preis()))
            F("Tarife", wer + QStringLiteral(", Tarif %1: unstimmige Felder").arg(t.Code()));
        if (t.Mitglied() != 0 && traeger != 0 && !Nachfahr(traeger, t.Mitglied()))
            F("Tarife", wer + QStringLiteral(", Tarif %1: Mitglied %2 ist kein Teil").arg(t.Code()).arg(t.Mitglied()));
        if (t.NLGruppe() != 0 && !gruppen.count(t.NLGruppe()))
            F("Tarife", wer + QStringLiteral(", Tarif %1: Nachlassgruppe %2 fehlt").arg(t.Code()).arg(t.NLGruppe()));
        if (!Mappen.count(ZStr(t.Mappe())))
            F("Dokumente",
              wer + QStringLiteral(", Tarif %1: Tarifmappe \"%2\" fehlt").arg(t.Code()).arg(ZStr(t.Mappe())));
        // With a maximum of 0 the test is skipped. Otherwise the maximum may not be below the
        // minimum; the heights follow the same rule.
        if (t.SpMax() != 0 && t.SpMax() < t.SpMin())
            F("Tarife", wer + QStringLiteral(", Tarif %1: Spalten %2..%3").arg(t.Code()).arg(t.SpMin()).arg(t.SpMax()));
        if (t.HMax() != 0 && t.HMax() < t.HMin())
            F("Tarife", wer + QStringLiteral(", Tarif %1: Höhen %2..%3").arg(t.Code()).arg(t.HMin()).arg(t.HMax()));
        // A tariff for a member is measured by the days on which that member appears, not by those
        // of the newspaper it is stored under. At least one day must be common to both.
        const int n = t.Mitglied() != 0 ? t.Mitglied() : traeger;
        if (Traeger.count(n)) {
            const TTraeger& tr = Traeger.at(n);
            if (((tr.Tage1() | tr.Tage2()) & t.Tage()).Empty())
                F("Tarife", wer + QStringLiteral(", Tarif %1: an keinem Erscheinungstag").arg(t.Code()));
        }
    };
    for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif}) {
        const TRecCodeFind codes = z.GetCodes(kind);
        for (qint32 i = 0; i < codes.FCount; ++i) {
            const int code = codes.Code(i).toInt();
            const QString wer = QStringLiteral("Zeitung %1").arg(code);
            if (!Traeger.count(code))
                F("Tarife", wer + QStringLiteral(": Tarife ohne Zeitung"));
            for (const TTarif t : TRecs<TTarif>(z.Get(kind, codes.Code(i)))) {
                pruefe(t, wer, code);
                if (t.Traeger() != code)
                    F("Tarife", wer + QStringLiteral(", Tarif %1: Zeitung %2 im Satz").arg(t.Code()).arg(t.Traeger()));
                // Compares two truth values, so it reports an insert tariff among the ad tariffs
                // as well as an ad tariff among the insert tariffs.
                if ((t.Bytes().U8(24) == ArtBE) != (kind == zkBeilagenTarif))
                    F("Tarife",
                      wer + QStringLiteral(", Tarif %1: Beilagentarif in der falschen Satzart").arg(t.Code()));
            }
        }
    }
    // Every bookable newspaper has ad and insert tariffs for the year before, this and the next year,
    // and its payment terms, scales, deadlines and tariff folders.
    if (Jahr == 0)
        return;
    for (const auto& [code, t] : Traeger) {
        if (!t.Buchbar())
            continue;
        const QString wer = QStringLiteral("Zeitung %1 \"%2\"").arg(code).arg(ZStr(t.Name()));
        // With 2021 as the current year, the years 2020, 2021 and 2022 are tested.
        for (int jahr = Jahr - 1; jahr <= Jahr + 1; ++jahr) {
            // Only 1 January is looked at. A tariff valid from February to December does not cover
            // its year, while one that ends on 1 January does, because both limits are included.
            const qint32 tag = Jahresanfang(jahr);
            const auto gilt = [&](int, qint32 von, qint32 bis) { return von <= tag && tag <= bis; };
            bool anzeige = false, beilage = false, zahlung = false, kondi = false, termin = false, mappe = false;
            for (const TTarif r : TRecs<TTarif>(z.Get(zkAnzeigenTarif, code)))
                anzeige = anzeige || gilt(11, r.GVon(), r.GBis());
            for (const TTarif r : TRecs<TTarif>(z.Get(zkBeilagenTarif, code)))
                beilage = beilage || gilt(12, r.GVon(), r.GBis());
            for (const TZahlung r : TRecs<TZahlung>(z.Get(zkZahlung, code)))
                zahlung = zahlung || gilt(17, r.GVon(), r.GBis());
            for (const TKondi r : TRecs<TKondi>(z.Get(zkKondi, code)))
                kondi = kondi || gilt(18, r.GVon(), r.GBis());
            for (const TTerminRegel r : TRecs<TTerminRegel>(z.Get(zkTerminRegel, code)))
                termin = termin || gilt(19, r.GVon(), r.GBis());
            for (const TTarifMappe r : TRecs<TTarifMappe>(z.Get(zkTarifMappe, code)))
                mappe = mappe || gilt(23, r.GVon(), r.GBis());
            if (!anzeige || !beilage)
                F("Tarife", wer + QStringLiteral(": keine Anzeigen- oder Beilagentarife für %1").arg(jahr));
            if (!zahlung || !kondi || !termin || !mappe)
                F("Regeln", wer + QStringLiteral(": Zahlung, Staffel, Termin oder Tarifmappe fehlt für %1").arg(jahr));
        }
    }
}

// Reads the groups first, then their members, tariffs and scales, each tested against the groups.
// It uses Traeger, ZEltern and Mappen from Zeitungen() and adds to the tariff codes from Tarife().
void TCheck::Gruppen() {
    const TRecStream& z = ZStore();
    std::map<int, TNLGruppe> gruppen;
    const TRecCodeFind codes = z.GetCodes(zkNLGruppe);
    for (qint32 i = 0; i < codes.FCount; ++i) {
        const TNLGruppe g(z.GetSingle(zkNLGruppe, codes.Code(i)));
        const QString wer = QStringLiteral("Nachlassgruppe %1").arg(codes.Code(i));
        if (QString::number(g.Code()) != codes.Code(i) || ZStr(g.Name()).isEmpty() || g.GVon() > g.GBis())
            F("Nachlassgruppen", wer + QStringLiteral(": unstimmiger Satz"));
        if (!Mappen.count(ZStr(g.Mappe())))
            F("Dokumente", wer + QStringLiteral(": Tarifmappe \"%1\" fehlt").arg(ZStr(g.Mappe())));
        if (g.KondiTraeger() != 0 && !Traeger.count(g.KondiTraeger()))
            F("Nachlassgruppen", wer + QStringLiteral(": Konditionen-Zeitung %1 fehlt").arg(g.KondiTraeger()));
        if (g.Vermarkter() != 0 && !z.GetSingle(zkAdresse, g.Vermarkter()))
            F("Nachlassgruppen", wer + QStringLiteral(": Vermarkter %1 fehlt").arg(g.Vermarkter()));
        gruppen.emplace(g.Code(), g);
    }
    std::map<int, std::set<int>> mitglieder;
    const TRecCodeFind aus = z.GetCodes(zkNLAusgabe);
    for (qint32 i = 0; i < aus.FCount; ++i) {
        const int gruppe = aus.Code(i).toInt();
        const QString wer = QStringLiteral("Nachlassgruppe %1").arg(aus.Code(i));
        if (!gruppen.count(gruppe))
            F("Nachlassgruppen", wer + QStringLiteral(": Mitglieder ohne Gruppe"));
        std::set<int> titel;
        for (const TNLAusgabe a : TRecs<TNLAusgabe>(z.Get(zkNLAusgabe, aus.Code(i)))) {
            // Entered before the record is tested, so a faulty member still counts for the size of
            // the group and for the group tariffs that name it.
            mitglieder[gruppe].insert(a.Traeger());
            // The mask 0x1E allows the bits 2, 4, 8 and 16. A section value of 6 passes, 1 and 32
            // are reported.
            if (a.Gruppe() != gruppe || !Traeger.count(a.Traeger()) || (a.Sektion() & ~0x1E) != 0 ||
                a.GVon() > a.GBis()) {
                F("Nachlassgruppen", wer + QStringLiteral(": unstimmiges Mitglied %1").arg(a.Traeger()));
                // The lines below use Traeger.at(), which throws for an unknown newspaper.
                continue;
            }
            const TTraeger& t = Traeger.at(a.Traeger());
            if (!t.Buchbar() || t.Bytes().U16(147) == 0)
                F("Nachlassgruppen", wer + QStringLiteral(": Mitglied %1 ist keine buchbare Ausgabe").arg(a.Traeger()));
            // Editions of different titles.
            const auto& eltern = ZEltern[a.Traeger()];
            // Finds the title a member belongs to: a parent that is no combination, or the member
            // itself if there is none. Editions 101 and 102 under title 100 both give 100, so the
            // second is reported. A newspaper listed twice in the group is reported in the same
            // way.
            int t0 = a.Traeger();
            for (const int p : eltern)
                if (!Traeger.at(p).Kombi())
                    t0 = p;
            if (!titel.insert(t0).second)
                F("Nachlassgruppen", wer + QStringLiteral(": zwei Mitglieder desselben Titels (%1)").arg(t0));
        }
        if (mitglieder[gruppe].size() < 2)
            F("Nachlassgruppen", wer + QStringLiteral(": weniger als zwei Mitglieder"));
    }
    for (const auto& [code, g] : gruppen)
        if (!mitglieder.count(code))
            F("Nachlassgruppen", QStringLiteral("Nachlassgruppe %1 ohne Mitglieder").arg(code));
    const TRecCodeFind regeln = z.GetCodes(zkNLTarif);
    for (qint32 i = 0; i < regeln.FCount; ++i) {
        const int gruppe = regeln.Code(i).toInt();
        for (const TNLTarif r : TRecs<TNLTarif>(z.Get(zkNLTarif, regeln.Code(i)))) {
            const TTarif t = r.Tarif();
            const QString wer = QStringLiteral("Nachlassgruppe %1, Tarif %2").arg(gruppe).arg(t.Code());
            if (!TarifCodes.insert(t.Code()).second)
                F("Tarife", wer + QStringLiteral(": Tarifcode mehrfach"));
            // A group tariff names its group and a member of it, but no newspaper of its own, so
            // Traeger must be 0. A MaxAusgaben of 0 switches off the comparison with the minimum.
            if (t.NLGruppe() != gruppe || t.Traeger() != 0 || !mitglieder[gruppe].count(t.Mitglied()) ||
                (r.MaxAusgaben() != 0 && r.MaxAusgaben() < r.MinAusgaben()) || !(t.Preis() > 0) ||
                !Mappen.count(ZStr(t.Mappe())))
                F("Nachlassgruppen", wer + QStringLiteral(": unstimmiger Gruppentarif"));
        }
    }
    // A discount must lie above 0 and below 100 percent. An upper limit of 0 leaves the step open
    // at the top and is not compared with the lower one.
    const TRecCodeFind staffeln = z.GetCodes(zkNLStaffel);
    for (qint32 i = 0; i < staffeln.FCount; ++i)
        for (const TNLStaffel s : TRecs<TNLStaffel>(z.Get(zkNLStaffel, staffeln.Code(i))))
            if (!gruppen.count(staffeln.Code(i).toInt()) || (s.Bis() != 0 && s.Bis() < s.Von()) || !(s.Rabatt() > 0) ||
                s.Rabatt() >= 100)
                F("Nachlassgruppen", QStringLiteral("Nachlassgruppe %1: unstimmige Staffel").arg(staffeln.Code(i)));
}

// Checks the records stored under a newspaper's code, first that the newspaper exists, then the
// contents of payment terms, scales and deadlines.
void TCheck::Regeln() {
    const TRecStream& z = ZStore();
    for (const int kind :
         {zkZahlung, zkKondi, zkTerminRegel, zkTarifMappe, zkSFDokument, zkSFTarif, zkVGebiet, zkSpaltenBreite}) {
        const TRecCodeFind codes = z.GetCodes(kind);
        for (qint32 i = 0; i < codes.FCount; ++i)
            if (!Traeger.count(codes.Code(i).toInt()))
                F("Regeln", QStringLiteral("Satzart %1 unter %2 ohne Zeitung").arg(kind).arg(codes.Code(i)));
    }
    for (const TZahlung p : TRecs<TZahlung>(z.GetAll(zkZahlung)))
        if (p.Bezug() < 1 || p.Bezug() > 5 || p.GVon() > p.GBis() || p.Skonto() < 0 || p.Skonto() > 10)
            F("Regeln", QStringLiteral("Zahlungsbedingung mit Bezug %1").arg(p.Bezug()));
    const TRecCodeFind kondis = z.GetCodes(zkKondi);
    for (qint32 i = 0; i < kondis.FCount; ++i) {
        // The steps of one scale follow each other, ascending.
        std::set<std::tuple<int, int, int>> fertig;
        std::tuple<int, int, int> aktuell{-1, -1, -1};
        // Threshold of the step before. Within a scale it must rise strictly: 0, 1000, 5000
        // passes, while 0, 1000, 1000 is reported. It is updated after a message too, so the next
        // step is compared with its direct neighbour.
        qint32 von = 0;
        for (const TKondi k : TRecs<TKondi>(z.Get(zkKondi, kondis.Code(i)))) {
            const quint8 art = k.Bytes().U8(6), mass = k.Bytes().U8(7);
            if (art >= TarifArtCount || mass == 0 || mass >= KondiMassCount || k.GVon() > k.GBis() ||
                QString::number(k.Traeger()) != kondis.Code(i))
                F("Regeln",
                  QStringLiteral("Zeitung %1, Staffel %2: unstimmiger Satz").arg(kondis.Code(i)).arg(k.Code()));
            const std::tuple<int, int, int> s{k.GVon(), art, mass};
            if (s != aktuell) {
                if (!fertig.insert(aktuell).second || fertig.count(s))
                    F("Regeln",
                      QStringLiteral("Zeitung %1: Stufen einer Staffel liegen nicht beieinander").arg(kondis.Code(i)));
                aktuell = s;
                von = k.Von();
            } else if (k.Von() <= von) {
                F("Regeln",
                  QStringLiteral("Zeitung %1, Staffel %2: Stufen nicht aufsteigend").arg(kondis.Code(i)).arg(k.Code()));
            }
            von = k.Von();
        }
    }
    // The time must lie from 0 up to but not including 1, and a rule without weekdays is reported.
    for (const TTerminRegel t : TRecs<TTerminRegel>(z.GetAll(zkTerminRegel)))
        if (t.Bytes().U8(16) >= TarifArtCount || t.Tage().Empty() || t.Uhrzeit() < 0 || t.Uhrzeit() >= 1 ||
            t.GVon() > t.GBis())
            F("Regeln", QStringLiteral("Terminregel mit Tarifart %1").arg(t.Bytes().U8(16)));
}

void TCheck::Dokumente() {
    const TRecStream& z = ZStore();
    // The keys come from Zeitungen(); here the record behind each is read, to see whether it names
    // a document.
    for (const QString& m : Mappen)
        if (ZStr(TTarifDatei(z.GetSingle(zkTarifDatei, m)).Datei()).isEmpty())
            F("Dokumente", QStringLiteral("Tarifmappe \"%1\" ohne Dokument").arg(m));
    for (const TTarifMappe m : TRecs<TTarifMappe>(z.GetAll(zkTarifMappe)))
        if (!Mappen.count(ZStr(m.Mappe())) || m.GVon() > m.GBis() || ZStr(m.Dokument()).isEmpty())
            F("Dokumente", QStringLiteral("Tarifmappe \"%1\" einer Zeitung fehlt").arg(ZStr(m.Mappe())));
    const TRecCodeFind zust = z.GetCodes(zkZustaendigkeit);
    for (qint32 i = 0; i < zust.FCount; ++i) {
        if (!Mappen.count(zust.Code(i)))
            F("Dokumente", QStringLiteral("Zuständigkeiten unter \"%1\" ohne Tarifmappe").arg(zust.Code(i)));
        // Collects the region bits of all records of a folder; together they must fill all eight
        // bits. 0x0F and 0xF0 do, while 0x0F and 0x70 give 0x7F and leave one region without a
        // responsible address.
        quint8 regionen = 0;
        for (const TZustaendigkeit r : TRecs<TZustaendigkeit>(z.Get(zkZustaendigkeit, zust.Code(i)))) {
            regionen |= r.Bytes().U8(8);
            if (!z.GetSingle(zkAdresse, r.Adresse()) || ZStr(r.Name()).isEmpty())
                F("Dokumente",
                  QStringLiteral("Zuständigkeit unter \"%1\": Adresse %2 fehlt").arg(zust.Code(i)).arg(r.Adresse()));
        }
        if (regionen != 0xFF)
            F("Dokumente",
              QStringLiteral("Tarifmappe \"%1\": nicht jedes Nielsen-Gebiet hat eine Zuständigkeit").arg(zust.Code(i)));
    }
    for (const TSFDokument d : TRecs<TSFDokument>(z.GetAll(zkSFDokument)))
        if (ZStr(d.Dokument()).isEmpty() || d.Datum() <= 0)
            F("Dokumente", QStringLiteral("Standardformat-Dokument ohne Datei"));
    const TRecCodeFind sf = z.GetCodes(zkSFTarif);
    for (qint32 i = 0; i < sf.FCount; ++i) {
        const int code = sf.Code(i).toInt();
        // The records of a run are read in order: a head record sets these three values, and the
        // part records after it are compared with them. A part before the first head is an error,
        // so the order in the store matters.
        bool kopf = false;
        qint32 kopfVon = 0;
        quint8 kopfTage = 0;
        for (const TSFTarif t : TRecs<TSFTarif>(z.Get(zkSFTarif, sf.Code(i)))) {
            const quint8 art = t.Bytes().U8(22);
            if (art == 0 || art >= SFArtCount || !(t.Preis() > 0) || t.GVon() > t.GBis() || t.Tage().Empty() ||
                t.Hoehe() <= 0 || t.Breite() <= 0)
                F("Standardformate", QStringLiteral("Zeitung %1: unstimmiger Tarif").arg(code));
            if (!t.Teil()) {
                kopf = true;
                kopfVon = t.GVon();
                kopfTage = t.Tage().Bits();
                if (t.Traeger() != code)
                    F("Standardformate",
                      QStringLiteral("Zeitung %1: Kopfsatz nennt Zeitung %2").arg(code).arg(t.Traeger()));
            } else if (!kopf || !Nachfahr(code, t.Traeger()) || t.GVon() != kopfVon || t.Tage().Bits() != kopfTage) {
                F("Standardformate", QStringLiteral("Zeitung %1: Teilsatz passt zu keinem Kopf").arg(code));
            }
        }
    }
}

void TCheck::Statistik() {
    const TRecStream& z = ZStore();
    std::vector<std::pair<int, int>> perioden;
    // The run under key 0 lists the known periods; the other keys of this kind hold the reports of
    // single newspapers.
    for (const TQAuflage q : TRecs<TQAuflage>(z.Get(zkQAuflage, 0)))
        perioden.push_back({q.Jahr(), q.Quartal()});
    if (perioden.empty())
        F("Statistik", QStringLiteral("die Periodenliste \"24*0\" fehlt"));
    // Pairs are compared by year first, then by quarter, so 2020/4 comes before 2021/1. Equal
    // neighbours fail as well. The order is needed because perioden.back() is used below as the
    // newest period.
    for (std::size_t i = 1; i < perioden.size(); ++i)
        if (!(perioden[i - 1] < perioden[i]))
            F("Statistik", QStringLiteral("die Periodenliste ist nicht aufsteigend"));
    const std::set<std::pair<int, int>> bekannt(perioden.begin(), perioden.end());
    // Newspapers with a valid report for the newest period; the last loop looks for audited ones
    // that are not in it.
    std::set<int> neueste;
    const TRecCodeFind codes = z.GetCodes(zkQAuflage);
    for (qint32 i = 0; i < codes.FCount; ++i) {
        if (codes.Code(i) == u"0")
            continue;
        for (const TQAuflage q : TRecs<TQAuflage>(z.Get(zkQAuflage, codes.Code(i)))) {
            const QString wer = QStringLiteral("Meldung %1").arg(codes.Code(i));
            if (CirculationKey(q.Code(), q.Jahr(), q.Quartal()) != codes.Code(i) || !Traeger.count(q.Code()) ||
                q.Tag() < 0 || !bekannt.count({q.Jahr(), q.Quartal()})) {
                F("Statistik", wer + QStringLiteral(": passt nicht zu Schlüssel, Zeitung oder Periodenliste"));
                // A report under the wrong key or for an unknown period is left out, so it does
                // not count as a report for the newest period either.
                continue;
            }
            if (!perioden.empty() && std::pair<int, int>{q.Jahr(), q.Quartal()} == perioden.back())
                neueste.insert(q.Code());
            const auto w = [&](int f) { return qint64(q.Wert(f)); };
            // Single-copy sales are delivery minus returns, and what the other kinds of sale leave
            // over may not be negative. With 3000 delivered and 800 returned, 2200 are sold; of
            // 10000 sold in total, 7000 subscriptions and 500 from qaBord then leave 300. The
            // values are signed 64-bit numbers, so a negative difference stays visible.
            const qint64 evVerkauf = w(qaEVLieferung) - w(qaRemittenden);
            const qint64 sonst = w(qaVerkauf) - w(qaAbo) - w(qaBord) - evVerkauf;
            if (evVerkauf < 0 || sonst < 0 || w(qaVerbreitung) < w(qaVerkauf) || w(qaVerkauf) <= 0 ||
                (!q.EPaper() && w(qaDruck) < w(qaVerbreitung) + w(qaRemittenden)))
                F("Statistik", wer + QStringLiteral(": Zahlen passen nicht zueinander"));
        }
    }
    // Combinations and newspapers without an atom are exempt. If the list of periods is empty, no
    // report counts as newest and all the others are named here.
    for (const auto& [code, t] : Traeger)
        if (t.AQuellen().Quellen.Contains(aqIVW) && !t.Kombi() && !neueste.count(code) && t.Bytes().U16(147) != 0)
            F("Statistik", QStringLiteral("Zeitung %1: IVW-geprüft, aber ohne Meldung der neuesten Periode").arg(code));
}

void TCheck::ZIS() {
    const TRecStream& z = ZStore();
    // Used just to see whether a ZIS number belongs to a newspaper. If two share a number, the
    // later one replaces the earlier without a message.
    std::map<qint32, int> zis;
    for (const auto& [code, t] : Traeger)
        if (t.ZIS() != 0)
            zis[t.ZIS()] = code;
    for (const int kind : {zkZISBuchung, zkZISWert}) {
        const TRecCodeFind codes = z.GetCodes(kind);
        for (qint32 i = 0; i < codes.FCount; ++i)
            if (!zis.count(codes.Code(i).toInt()))
                F("ZIS", QStringLiteral("Satzart %1 unter ZIS %2 ohne Zeitung").arg(kind).arg(codes.Code(i)));
    }
    for (const TPortal p : TRecs<TPortal>(z.GetAll(zkPortal)))
        if (!zis.count(p.ZIS()) || ZStr(p.Name()).trimmed().isEmpty())
            F("ZIS", QStringLiteral("Portale unter ZIS %1").arg(p.ZIS()));
    for (const auto& [code, t] : Traeger) {
        const TZISBuchung b(z.GetSingle(zkZISBuchung, t.ZIS()));
        // The newspaper counts as bookable here if it has a ZIS number and a booking record with
        // status 1. b is tested first, so the status byte of a missing record is not read.
        const bool ja = b && t.ZIS() != 0 && b.Bytes().U8(4) == 1;
        if (b && b.Bytes().U8(4) > 2)
            F("ZIS", QStringLiteral("Zeitung %1: Vermarkter-Status %2").arg(code).arg(b.Bytes().U8(4)));
        // The flag in the newspaper record must agree with the booking status in both directions.
        // Special newspapers are exempt.
        if (ja != t.NVermarkter().Contains(nvTLO) && !IsSpecialTraeger(code))
            F("ZIS", QStringLiteral("Zeitung %1: Vermarkter-Kennzeichen passt nicht zur Buchbarkeit").arg(code));
    }
}

// The order is part of the logic. Sizes and keys come first because they need no model. Gebiete()
// comes before the checks that use the area maps, Markt() before Tarife(), and Zeitungen() before
// Verknuepfungen() and what follows.
void TCheck::Run() {
    Aufbau(GStore(), QStringLiteral("orvg.dat"), std::vector<qint32>(GRecSizes.begin(), GRecSizes.end()));
    Aufbau(ZStore(), QStringLiteral("orvz.dat"), std::vector<qint32>(ZRecSizes.begin(), ZRecSizes.end()));
    for (const int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        Schluessel(GStore(), QStringLiteral("orvg.dat"), kind, 1);
    for (const int kind : {12, 13, 14, 15, 16})
        Schluessel(GStore(), QStringLiteral("orvg.dat"), kind, 2);
    // The number kinds whose key is one number. A kind that is not listed, such as 4 or 21, gets
    // no key test here.
    for (const int kind : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 26, 27, 28, 29, 30})
        Schluessel(ZStore(), QStringLiteral("orvz.dat"), kind, 1);
    Schluessel(ZStore(), QStringLiteral("orvz.dat"), zkQAuflage, 3);

    // Loaded once, before Gebiete() takes pointers into it. If reading throws, the findings on
    // sizes and keys are already in B.
    Geo = ReadGeoModel();
    Gebiete();
    Umrisse();
    Markt();
    Zeitungen();
    Verknuepfungen();
    Auflagen();
    Verbreitung();
    Tarife();
    Gruppen();
    Regeln();
    Dokumente();
    Statistik();
    ZIS();

    int gems = 0;
    for (const TGeoGebiet& g : Geo.Gebiete)
        gems += g.Art == TGeoArt::Gem;
    // The number of tariffs is that of distinct codes, group tariffs included, so a duplicate code
    // counts once.
    B.Info(QStringLiteral("%1 Gebiete (%2 Gemeinden), %3 Zeitungen mit %4 Atomen, %5 Tarife; aktuelles Jahr %6")
               .arg(Geo.Gebiete.size())
               .arg(gems)
               .arg(Traeger.size())
               .arg(AtomVon.size())
               .arg(TarifCodes.size())
               .arg(Jahr));
}

} // namespace

namespace {

// Hands both stores over to the global holders, where they stay after the check, because TCheck
// and the model reader work on the global stores. An EError becomes a finding next to those
// already made; other exceptions pass through.
void CheckStores(TDemoBefund& b, std::unique_ptr<TRecStream> g, std::unique_ptr<TRecStream> z) {
    try {
        SetGStore(std::move(g), QStringLiteral("orvg.dat"));
        SetZStore(std::move(z), QStringLiteral("orvz.dat"));
        TCheck(b).Run();
    } catch (const EError& e) {
        b.Fehler(QStringLiteral("Lesen"), e.Message());
    }
}

} // namespace

// For stores that are already in memory. It takes ownership of both and replaces the global stores
// with them; no survey is checked.
TDemoBefund ValidateDemoStores(std::unique_ptr<TRecStream> g, std::unique_ptr<TRecStream> z) {
    TDemoBefund b;
    CheckStores(b, std::move(g), std::move(z));
    return b;
}

// Reads the three files independently of each other. The rules need both stores, so if one of them
// is missing, only the reading errors and a plain read test of the survey are left.
TDemoBefund ValidateDemoDir(const QString& dir) {
    // Every file that cannot be read is reported, not only the first.
    TDemoBefund b;
    const auto store = [&](const QString& name) -> std::unique_ptr<TRecStream> {
        try {
            return TRecStream::Open(QDir(dir).filePath(name));
        } catch (const EError& e) {
            b.Fehler(QStringLiteral("Lesen"), e.Message());
            // The message is already recorded at this point; the null pointer only tells the code
            // below that the rules cannot be checked.
            return nullptr;
        }
    };
    std::unique_ptr<TRecStream> g = store(QStringLiteral("orvg.dat"));
    std::unique_ptr<TRecStream> z = store(QStringLiteral("orvz.dat"));
    QFile f(QDir(dir).filePath(QStringLiteral("orvm.dat")));
    QByteArray survey;
    // Cleared before opening, so that an error text built below does not pick up a code left over
    // from an earlier call.
    errno = 0;
    const bool opened = f.open(QIODevice::ReadOnly);
    if (opened)
        survey = f.readAll();
    // Compares the number of bytes with the file size as well, so that a read that ends early
    // counts as failed even if no error was set.
    const bool read = opened && f.error() == QFileDevice::NoError && survey.size() == f.size();
    if (!read)
        b.Fehler(QStringLiteral("Lesen"), FileErrorText((opened ? QStringLiteral("\"%1\" kann nicht gelesen werden.")
                                                                : QStringLiteral("\"%1\" kann nicht geöffnet werden."))
                                                            .arg(f.fileName()),
                                                        f, errno));
    if (g && z) {
        // Runs before the survey check, so that the stores from this directory are the installed
        // ones by then. g and z are empty afterwards.
        CheckStores(b, std::move(g), std::move(z));
        if (read)
            ValidateDemoSurvey(b, survey);
    } else if (read) {
        // Without the other files the survey can only be read.
        try {
            // The result is dropped; what matters is whether reading throws, which is then
            // reported under the rule for the survey.
            TMAData::FromBytes(survey, f.fileName());
        } catch (const EError& e) {
            b.Fehler(QStringLiteral("Umfrage"), e.Message());
        }
    }
    return b;
}
