// tools/demo/unDemoZtg.cpp
#include "unDemoZtg.h"
#include "unDemoZtgBuilder.h"
#include "unDemoNachbarn.h"
#include "unDemoRandom.h"
#include "unDemoRaster.h"
#include "unDemoTables.h"

#include "base/unError.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <set>

// Builds the demo newspaper model from the area model and answers lookups on the finished result.
// The builder first turns districts and municipalities into indexed lists with neighbours. It then
// grows regional titles and their editions over them, adds street-sale, national and Sunday
// papers, and lets later steps fill in the rest. Until the end, carriers, editions, titles and
// places refer to each other by list index, while parent carriers list their children by code.
// Build fixes the order of the steps and sorts the carriers by code last, because that breaks the
// indices and the lookup by code needs it.
const TZtgTraeger* TZtgModel::Find(int code) const {
    // The binary search needs Traeger in ascending order of Code, which holds once Build has done
    // its final sort. For a missing code lower_bound stops at the next higher one or at the end,
    // hence the second test for equality.
    const auto it = std::lower_bound(Traeger.begin(), Traeger.end(), code,
                                     [](const TZtgTraeger& t, int c) { return int(t.Code) < c; });
    return (it != Traeger.end() && it->Code == code) ? &*it : nullptr;
}

// A linear search, since the list is ordered by code and not by atom. Numbers of 0 or less are
// turned away first, so that 0 cannot match a carrier whose Atom is 0.
const TZtgTraeger* TZtgModel::TraegerOfAtom(int atom) const {
    if (atom <= 0)
        return nullptr;
    for (const TZtgTraeger& t : Traeger)
        if (t.Atom == atom)
            return &t;
    return nullptr;
}

// Looks up the circulation rows by the GKZ of the municipality; one without rows gives an empty
// list. The result keeps the order of the stored rows.
std::vector<TZtgVerbreitung> TZtgModel::Verbreitung(const TGeoGebiet& gemeinde) const {
    std::vector<TZtgVerbreitung> out;
    const auto it = Auflagen.find(gemeinde.GKZ);
    if (it == Auflagen.end())
        return out;
    for (const TZtgAtomAuflage& a : it->second) {
        // An atom without a carrier still yields a row, with code 0, so the number of rows matches
        // the stored data.
        const TZtgTraeger* t = TraegerOfAtom(a.Atom);
        // The second figure stands in when the first is 0. The last value of the row is copies per
        // household: 500 copies in 2000 households give 0.25, and a municipality without
        // households gives 0.0 instead of a division by zero.
        const qint32 n = a.Auflage[0] != 0 ? a.Auflage[0] : a.Auflage[1];
        out.push_back(
            {a.Atom, quint16(t ? t->Code : 0), n, gemeinde.Haushalte > 0 ? double(n) / gemeinde.Haushalte : 0.0});
    }
    return out;
}

namespace DemoZtgDetail {

namespace {

// Regional adjective stems by state (the feminine or plural ending "e" follows).
const std::vector<std::vector<const char*>> RegionStaemme = {
    {},
    {"Schleswig-Holsteinisch", "Holsteinisch", "Nordfriesisch", "Ostholsteinisch"},
    {"Hamburgisch"},
    {"Niedersächsisch", "Ostfriesisch", "Emsländisch", "Oldenburgisch", "Weserländisch"},
    {"Bremisch"},
    {"Westfälisch", "Rheinisch", "Lippisch", "Münsterländisch", "Bergisch", "Sauerländisch", "Niederrheinisch"},
    {"Hessisch", "Oberhessisch", "Nassauisch", "Nordhessisch"},
    {"Pfälzisch", "Westerwäldisch", "Moselländisch", "Rheinhessisch"},
    {"Schwäbisch", "Badisch", "Hohenlohisch", "Kurpfälzisch", "Südbadisch"},
    {"Fränkisch", "Bayerisch", "Oberbayerisch", "Niederbayerisch", "Oberpfälzisch", "Mainfränkisch"},
    {"Saarländisch"},
    {"Berlinisch"},
    {"Märkisch", "Brandenburgisch", "Lausitzisch", "Uckermärkisch"},
    {"Mecklenburgisch", "Vorpommersch", "Ostseeländisch"},
    {"Sächsisch", "Erzgebirgisch", "Vogtländisch", "Oberlausitzisch"},
    {"Mitteldeutsch", "Altmärkisch", "Anhaltisch", "Harzländisch"},
    {"Thüringisch", "Ostthüringisch", "Südthüringisch"},
};
// These nouns must be feminine or plural, because TitelName puts a regional stem with the fixed
// ending "e" before them.
const std::vector<const char*> RegionNomen = {"Zeitung",      "Nachrichten",  "Rundschau", "Allgemeine",
                                              "Post",         "Volkszeitung", "Presse",    "Neueste Nachrichten",
                                              "Tageszeitung", "Landeszeitung"};
// Nouns of any gender fit here, since the town adjective before them does not change its form.
const std::vector<const char*> OrtsNomen = {
    "Zeitung",       "Nachrichten",  "Tageblatt",  "Anzeiger",     "Rundschau",
    "Kurier",        "Volksblatt",   "Allgemeine", "Tagespost",    "Kreisblatt",
    "Bote",          "Echo",         "Post",       "Volkszeitung", "Generalanzeiger",
    "Stadtanzeiger", "Tageszeitung", "Landbote",   "Kreiszeitung", "Neueste Nachrichten"};

} // namespace

// Plain letters for web and file names.
QString Slug(const QString& s) {
    // Umlauts are spelled out, and a run of other characters becomes a single hyphen, never at the
    // start: "Halle (Saale)" gives "halle-saale". A name without letters or digits gives an empty
    // string.
    QString out;
    for (const QChar c : s.toLower()) {
        switch (c.unicode()) {
        case u'ä': out += QLatin1String("ae"); break;
        case u'ö': out += QLatin1String("oe"); break;
        case u'ü': out += QLatin1String("ue"); break;
        case u'ß': out += QLatin1String("ss"); break;
        default:
            if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
                out += c;
            else if (!out.isEmpty() && !out.endsWith(u'-'))
                out += u'-';
        }
    }
    // A closing bracket or other sign at the end has left a hyphen behind, which is dropped here.
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

// The short name of a town: "Frankfurt am Main" -> "Frankfurt", "Halle (Saale)" -> "Halle".
QString Kurzort(const QString& name) {
    QString s = name;
    // The cuts are applied one after another to what is left, so the earliest separator wins
    // whatever its place in the list. The spaces around the short words keep them from matching
    // inside a name, as "am" would in "Hamm".
    for (const char* cut : {" (", ",", "/", " am ", " an ", " im ", " in ", " ob ", " bei ", " vor "}) {
        const qsizetype i = s.indexOf(QLatin1String(cut));
        // A separator at the very start is ignored, as cutting there would leave nothing.
        if (i > 0)
            s = s.left(i);
    }
    return s.trimmed();
}

// The invariant adjective of a town ("Kieler", "Göttinger", "Recklinghäuser"); empty when the
// name has no such form.
QString OrtsAdjektiv(const QString& name) {
    // The rules run from special to general, and the first that fits decides. Callers must be
    // ready for an empty result and use another name pattern then.
    const QString s = Kurzort(name);
    // Looked up before the endings, because the general rule would give "Münchener" or "Bremener".
    // An empty value means that the town has no such form.
    static const std::map<QString, QString> Ausnahmen = {
        {QStringLiteral("München"), QStringLiteral("Münchner")}, {QStringLiteral("Bremen"), QStringLiteral("Bremer")},
        {QStringLiteral("Emden"), QStringLiteral("Emder")},      {QStringLiteral("Hannover"), QString()},
        {QStringLiteral("Berlin"), QStringLiteral("Berliner")},
    };
    if (const auto it = Ausnahmen.find(s); it != Ausnahmen.end())
        return it->second;
    if (s.isEmpty() || s.contains(u' '))
        return QString();
    // Takes off "hausen" (6 letters) and puts "häuser" in its place; the plain rule at the end
    // would give "Recklinghausener".
    if (s.endsWith(QLatin1String("hausen")))
        return s.left(s.size() - 6) + QStringLiteral("häuser");
    // Drops the final "en" before adding "er": "Göttingen" becomes "Götting" and then "Göttinger".
    if (s.endsWith(QLatin1String("ingen")))
        return s.left(s.size() - 2) + QStringLiteral("er");
    if (s.endsWith(QLatin1String("er")) || s.endsWith(u'i') || s.endsWith(u'o') || s.endsWith(u'u') || s.endsWith(u'y'))
        return QString();
    if (s.endsWith(u'e'))
        return s + u'r';
    return s + QStringLiteral("er");
}

// ---- geography

int TZtgBuilder::SitzVon(int t) const {
    // Finds the most populous core municipality among the editions of carrier t, where t is an
    // index into M.Traeger and not a code. Of equally large places the first one met stays.
    int best = -1;
    for (const TEd& d : Eds)
        if (d.T == t)
            for (const int g : d.Kern)
                if (best < 0 || Gems[std::size_t(g)].Einw > Gems[std::size_t(best)].Einw)
                    best = g;
    if (best >= 0)
        return best;
    // Reached when the carrier has no edition of its own or its editions have no core area, as
    // with the papers sold everywhere. The largest municipality of the whole model then serves as
    // the seat; -1 comes back only when there are no municipalities.
    for (std::size_t g = 0; g < Gems.size(); ++g)
        if (best < 0 || Gems[g].Einw > Gems[std::size_t(best)].Einw)
            best = int(g);
    return best;
}

// Turns the area model into the lists Kreise and Gems that the later steps index into. Districts
// come first because a municipality takes its state from its district, and neighbours come after
// all municipalities because they are stored as indices that must already exist.
void TZtgBuilder::Geografie() {
    std::map<quint16, std::vector<quint16>> parents;
    for (const TGeoLink& l : G.Links)
        parents[l.Child].push_back(l.Parent);
    // Climbs from an area towards the wanted kind and returns its code, or 0 when there is none. A
    // direct parent of that kind wins; otherwise the climb goes on through a parent that is a
    // Bezirk, Kreis or Land. The limit of 6 steps ends it even if the links form a circle.
    const auto parentOfArt = [&](quint16 code, TGeoArt art) -> int {
        for (int guard = 0; guard < 6; ++guard) {
            const auto it = parents.find(code);
            if (it == parents.end())
                return 0;
            quint16 next = 0;
            for (const quint16 p : it->second) {
                const TGeoGebiet* g = G.Gebiet(p);
                if (g && g->Art == art)
                    return p;
                if (g && (g->Art == TGeoArt::Bezirk || g->Art == TGeoArt::Kreis || g->Art == TGeoArt::Land))
                    next = p;
            }
            if (!next)
                return 0;
            code = next;
        }
        return 0;
    };
    std::map<quint16, int> kreisIndex;
    for (const TGeoGebiet& g : G.Gebiete) {
        if (g.Art != TGeoArt::Kreis)
            continue;
        TKreisI k;
        k.Code = g.Code;
        k.GKZ = g.GKZ;
        k.Name = g.Name;
        // Makes the state a number counted from 1, so the code ErstesLand gives 1. RegionStaemme
        // and the list of city states in RegionaleTitel rely on this numbering.
        k.Land = parentOfArt(g.Code, TGeoArt::Land) - GeoNummern::ErstesLand + 1;
        kreisIndex[g.Code] = int(Kreise.size());
        Kreise.push_back(k);
    }
    for (const TGeoGebiet& g : G.Gebiete) {
        if (g.Art != TGeoArt::Gem)
            continue;
        TGemI m;
        m.Code = g.Code;
        m.GKZ = g.GKZ;
        m.Name = g.Name;
        m.Einw = g.Einw;
        m.HH = g.Haushalte;
        m.LWert = g.LWertEinw;
        m.Pos = g.GrenzenCenter;
        const int kreis = parentOfArt(g.Code, TGeoArt::Kreis);
        // A municipality without a known district gets -1 and state 0, and the district totals
        // below pass it over. The count test comes first because operator[] on the map would
        // insert an entry.
        m.Kreis = kreisIndex.count(quint16(kreis)) ? kreisIndex[quint16(kreis)] : -1;
        m.Land = m.Kreis >= 0 ? Kreise[std::size_t(m.Kreis)].Land : 0;
        GemIndex[g.Code] = int(Gems.size());
        Gems.push_back(m);
    }
    // A second pass, since a neighbour may come later in the list than the municipality itself.
    // The call to at() throws if a neighbour is not one of the municipalities indexed above.
    const TGemNachbarn nb = GemNachbarn(G);
    for (TGemI& m : Gems)
        if (const auto it = nb.find(m.Code); it != nb.end())
            for (const quint16 n : it->second)
                m.Nb.push_back(GemIndex.at(n));
    for (std::size_t i = 0; i < Gems.size(); ++i) {
        const TGemI& m = Gems[i];
        if (m.Kreis < 0)
            continue;
        TKreisI& k = Kreise[std::size_t(m.Kreis)];
        k.Gems.push_back(int(i));
        k.Einw += m.Einw;
        // The seat of a district is its most populous municipality; with equal numbers the earlier
        // one stays.
        if (k.Sitz < 0 || m.Einw > Gems[std::size_t(k.Sitz)].Einw)
            k.Sitz = int(i);
        // Districts count as neighbours when any of their municipalities touch, across state
        // borders too. The same pair turns up once for each touching pair of municipalities, so
        // the lists are sorted and cleared of duplicates below.
        for (const int n : m.Nb) {
            const int kn = Gems[std::size_t(n)].Kreis;
            if (kn >= 0 && kn != m.Kreis)
                k.Nb.push_back(kn);
        }
    }
    for (TKreisI& k : Kreise) {
        std::sort(k.Nb.begin(), k.Nb.end());
        k.Nb.erase(std::unique(k.Nb.begin(), k.Nb.end()), k.Nb.end());
    }

    // Splits all municipalities into connected pieces and marks those of the first piece as
    // mainland; the others keep the default of the flag.
    std::vector<quint16> alle;
    for (const TGemI& m : Gems)
        alle.push_back(m.Code);
    const auto stuecke = GemStuecke(nb, alle);
    if (!stuecke.empty())
        for (const quint16 c : stuecke[0])
            Gems[std::size_t(GemIndex.at(c))].Festland = true;
}

// Picks up to k starting points that are both heavy and far apart. The first is the heaviest
// candidate; each further one has the best score against those already chosen. Fewer than k come
// back when there are fewer candidates, and none for an empty list or k of 0.
std::vector<int> TZtgBuilder::Saaten(const std::vector<int>& cand, int k, const std::function<double(int)>& gewicht,
                                     const std::function<TPoint(int)>& pos) const {
    std::vector<int> saaten;
    if (cand.empty() || k <= 0)
        return saaten;
    int first = cand[0];
    for (const int c : cand)
        if (gewicht(c) > gewicht(first))
            first = c;
    saaten.push_back(first);
    while (int(saaten.size()) < k && saaten.size() < cand.size()) {
        int best = -1;
        double bestScore = -1;
        for (const int c : cand) {
            if (std::find(saaten.begin(), saaten.end(), c) != saaten.end())
                continue;
            // The distance to the nearest seed chosen so far counts, capped at 150 km so that
            // remoteness alone does not win. A place of 90000 at 50 km scores 300 * 50 = 15000,
            // just like one of 10000 at 200 km with 100 * 150; on such a tie the earlier candidate
            // stays.
            double d = 1e9;
            for (const int s : saaten)
                d = std::min(d, Km(pos(c), pos(s)));
            const double score = std::sqrt(std::max(1.0, gewicht(c))) * std::min(d, 150.0);
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
        if (best < 0)
            break;
        saaten.push_back(best);
    }
    return saaten;
}

// Grows the groups from their seeds over the allowed nodes: each time the lightest group that
// can grow takes the free neighbour nearest its seed, so that every group stays connected.
std::vector<int> TZtgBuilder::Wachsen(const std::vector<std::vector<int>>& nb, const std::vector<char>& erlaubt,
                                      const std::vector<double>& gewicht, const std::function<TPoint(int)>& pos,
                                      const std::vector<int>& saaten) const {
    // The result holds for each node the index of its seed in saaten, or -1 where no group got to.
    // Callers have to deal with the -1 themselves, as closed-off pieces such as islands keep it.
    std::vector<int> owner(nb.size(), -1);
    std::vector<double> summe(saaten.size(), 0);
    std::vector<std::vector<int>> rand(saaten.size());
    // Gives a node to a group, adds its weight and puts its free, allowed neighbours on the
    // group's border list. A node can stand there twice or on the lists of several groups; the
    // main loop sorts that out.
    const auto take = [&](std::size_t g, int node) {
        owner[std::size_t(node)] = int(g);
        summe[g] += gewicht[std::size_t(node)];
        for (const int n : nb[std::size_t(node)])
            if (erlaubt[std::size_t(n)] && owner[std::size_t(n)] < 0)
                rand[g].push_back(n);
    };
    // A seed is taken without asking erlaubt. If two seeds are the same node, the later group
    // stays empty.
    for (std::size_t g = 0; g < saaten.size(); ++g)
        if (owner[std::size_t(saaten[g])] < 0)
            take(g, saaten[g]);
    for (;;) {
        int bestG = -1;
        for (std::size_t g = 0; g < saaten.size(); ++g) {
            auto& r = rand[g];
            // Nodes that some group has taken since they were listed must go first; otherwise a
            // group could take a node from another, and one with no free neighbour left would
            // still count as able to grow.
            r.erase(std::remove_if(r.begin(), r.end(), [&](int n) { return owner[std::size_t(n)] >= 0; }), r.end());
            if (!r.empty() && (bestG < 0 || summe[g] < summe[std::size_t(bestG)]))
                bestG = int(g);
        }
        if (bestG < 0)
            break;
        const TPoint s = pos(saaten[std::size_t(bestG)]);
        int best = -1;
        double bestD = 0;
        for (const int n : rand[std::size_t(bestG)]) {
            const double d = Km(pos(n), s);
            // Equal distances are settled by the lower node number, so the result does not depend
            // on the order of the border list.
            if (best < 0 || d < bestD || (d == bestD && n < best)) {
                best = n;
                bestD = d;
            }
        }
        take(std::size_t(bestG), best);
    }
    return owner;
}

// The municipalities within km of a municipality that are reached from it through neighbours
// within that distance (optionally only those marked), nearest first, at most max.
std::vector<int> TZtgBuilder::Umkreis(int gem, double km, const std::vector<char>* nurIn, std::size_t max) const {
    std::vector<int> out{gem};
    std::set<int> seen{gem};
    // The list serves as the queue of the search and grows while it is read, so the loop goes by
    // index: push_back may move the elements and would break an iterator. The distance is measured
    // from the centre, not from the last place reached.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const int n : Gems[std::size_t(out[i])].Nb)
            if (!seen.count(n) && (!nurIn || (*nurIn)[std::size_t(n)]) &&
                Km(Gems[std::size_t(n)].Pos, Gems[std::size_t(gem)].Pos) <= km) {
                seen.insert(n);
                out.push_back(n);
            }
    // Breadth first goes outward, so cutting the list keeps a connected piece around the centre.
    if (out.size() > max)
        out.resize(max);
    return out;
}

// Returns the wished name if it is free, otherwise the name with a letter: a second "Blitz"
// becomes "Blitz A", a third "Blitz B". The result is recorded at once, so a caller must use what
// comes back and not the name it asked for.
QString TZtgBuilder::NeuerName(const QString& wunsch) {
    QString name = wunsch;
    for (int k = 2; Namen.count(name); ++k)
        name = wunsch + QStringLiteral(" %1").arg(QChar(u'A' + (k - 2) % 26));
    Namen.insert(name);
    return name;
}

// Tries up to 12 random names and takes the first free one. About a quarter of the early tries use
// a regional adjective, the rest the town's own; a town without an adjective gets the regional
// form for as long as it is allowed.
QString TZtgBuilder::TitelName(int land, int sitz, TDemoRandom& rnd) {
    const QString ort = Gems[std::size_t(sitz)].Name;
    for (int versuch = 0; versuch < 12; ++versuch) {
        QString name;
        const auto& staemme = RegionStaemme[std::size_t(land)];
        const QString adj = OrtsAdjektiv(ort);
        // From the ninth try on the regional form is ruled out, because a state has few stems and
        // its names may be used up. The last tries then draw from the town names or end at the
        // fixed pattern.
        if ((rnd.Unit() < 0.25 || adj.isEmpty()) && !staemme.empty() && versuch < 8) {
            name = QString::fromUtf8(staemme[std::size_t(rnd.Below(int(staemme.size())))]) + QStringLiteral("e ") +
                   QString::fromUtf8(RegionNomen[std::size_t(rnd.Below(int(RegionNomen.size())))]);
        } else if (!adj.isEmpty()) {
            name = adj + u' ' + QString::fromUtf8(OrtsNomen[std::size_t(rnd.Below(int(OrtsNomen.size())))]);
        } else {
            name = QStringLiteral("Neue Presse ") + Kurzort(ort);
        }
        if (!Namen.count(name))
            return NeuerName(name);
    }
    // All tries hit names in use; NeuerName adds a letter if this one is taken as well.
    return NeuerName(QStringLiteral("Tageblatt ") + Kurzort(ort));
}

// Adds a carrier and returns its index in M.Traeger. Hold on to that index and not to a reference,
// since the next carrier added may move the whole list.
int TZtgBuilder::NeuerTraeger(int code, const QString& name, TZtgRolle rolle) {
    // The blocks of codes are wide enough for the country; a set that outgrows one must not
    // silently reuse a code.
    if (code <= 0 || code > 39999 || TraegerIndex.count(code))
        RaiseError(QStringLiteral("Der Zeitungscode %1 ist doppelt oder ungültig.").arg(code));
    TZtgTraeger t;
    t.Code = quint16(code);
    t.Name = name;
    t.Rolle = rolle;
    // Both flags follow from the role: a combination is marked as such, and the role Nicht alone
    // makes a carrier impossible to book. Code that changes the role later has to set the flags
    // again, as Regionale does.
    t.Kombi = rolle == TZtgRolle::Kombi;
    t.Buchbar = rolle != TZtgRolle::Nicht;
    const int i = int(M.Traeger.size());
    M.Traeger.push_back(t);
    TraegerIndex[code] = i;
    // TitelVon runs parallel to M.Traeger, so it grows with every carrier; -1 means that no
    // regional title belongs to it.
    TitelVon.push_back(-1);
    return i;
}

// Creates the edition of carrier t, gives the carrier the next atom number and returns the index
// in Eds. Atom numbers follow the order of these calls, so moving a call renumbers the editions
// after it.
int TZtgBuilder::NeueEd(int t) {
    if (NextAtom > 1100)
        RaiseError(QStringLiteral("Mehr als 1100 Ausgaben-Atome."));
    TEd e;
    e.T = t;
    M.Traeger[std::size_t(t)].Atom = quint16(NextAtom++);
    Eds.push_back(e);
    return int(Eds.size()) - 1;
}

// ---- regional subscription titles

void TZtgBuilder::Regionale() {
    std::set<int> laender;
    for (const TKreisI& k : Kreise)
        laender.insert(k.Land);
    for (const int land : laender)
        RegionaleTitel(land);
    Konkurrenten();
    // Titles and editions get their codes in the order of the titles.
    for (std::size_t i = 0; i < Titel.size(); ++i)
        Ausgaben(Titel[i], int(i));
    // At least one title is sold only as the combination of its editions, so that every set has
    // a combination whose parts cannot be booked alone.
    bool nurKombi = false;
    for (const TTitelW& t : Titel)
        nurKombi = nurKombi || t.NurKombi;
    // Used only when chance made no such title in Ausgaben. The first ordinary title with 2 to 4
    // editions is converted, and the flag then skips all others; if none qualifies, nothing
    // changes.
    for (TTitelW& t : Titel) {
        if (nurKombi || t.Konkurrent || t.Eds.size() < 2 || t.Eds.size() > 4 || t.Stadtstaat)
            continue;
        t.NurKombi = nurKombi = true;
        // The carriers exist already, so roles and flags are changed by hand to what NeuerTraeger
        // would have set: the title becomes the combination and its editions can no longer be
        // booked.
        TZtgTraeger& k = M.Traeger[std::size_t(t.T)];
        k.Rolle = TZtgRolle::Kombi;
        k.Kombi = true;
        for (const int e : t.Eds) {
            TZtgTraeger& a = M.Traeger[std::size_t(Eds[std::size_t(e)].T)];
            a.Rolle = TZtgRolle::Nicht;
            a.Buchbar = false;
        }
    }
}

// Divides the districts of one state among its titles: seeds are chosen, regions grown from them,
// leftovers assigned, and each region then gets a seat, a share and a name.
void TZtgBuilder::RegionaleTitel(int land) {
    std::vector<int> ks;
    double einw = 0;
    for (std::size_t k = 0; k < Kreise.size(); ++k)
        if (Kreise[k].Land == land) {
            ks.push_back(int(k));
            einw += Kreise[k].Einw;
        }
    if (ks.empty())
        return;
    const bool stadtstaat = land == 2 || land == 4 || land == 11;
    // About one title for 700000 inhabitants and at least one: a state of 4 million gives 5.7,
    // rounded to 6. The city states (2, 4 and 11) start with a single title.
    const int n = stadtstaat ? 1 : std::max(1, int(std::lround(einw / 700000.0)));
    // The lists cover all districts because the indices are those of Kreise. Only this state's
    // districts are filled in and allowed, which stops the growth at the state border.
    std::vector<std::vector<int>> nb(Kreise.size());
    std::vector<char> erlaubt(Kreise.size(), 0);
    std::vector<double> gewicht(Kreise.size(), 0);
    for (const int k : ks) {
        nb[std::size_t(k)] = Kreise[std::size_t(k)].Nb;
        erlaubt[std::size_t(k)] = 1;
        gewicht[std::size_t(k)] = Kreise[std::size_t(k)].Einw;
    }
    const auto pos = [&](int k) { return Gems[std::size_t(Kreise[std::size_t(k)].Sitz)].Pos; };
    std::vector<int> saaten = Saaten(
        ks, n, [&](int k) { return gewicht[std::size_t(k)]; }, pos);
    std::vector<int> owner = Wachsen(nb, erlaubt, gewicht, pos, saaten);
    // Pieces the growth did not reach: a small one (an island district) joins the nearest title,
    // a large one (a city state's second city) gets a title of its own.
    for (const int k : ks)
        if (owner[std::size_t(k)] < 0 && gewicht[std::size_t(k)] < 200000 && !saaten.empty()) {
            std::size_t best = 0;
            for (std::size_t s = 1; s < saaten.size(); ++s)
                if (Km(pos(k), pos(saaten[s])) < Km(pos(k), pos(saaten[best])))
                    best = s;
            owner[std::size_t(k)] = int(best);
        }
    // Each pass starts a new title at the most populous district still free and grows it over free
    // districts alone. The start district is always taken, so the number left falls with every
    // pass and the loop ends.
    for (;;) {
        int rest = -1;
        for (const int k : ks)
            if (owner[std::size_t(k)] < 0 && (rest < 0 || gewicht[std::size_t(k)] > gewicht[std::size_t(rest)]))
                rest = k;
        if (rest < 0)
            break;
        std::vector<char> frei(Kreise.size(), 0);
        for (const int k : ks)
            frei[std::size_t(k)] = owner[std::size_t(k)] < 0;
        const std::vector<int> extra = Wachsen(nb, frei, gewicht, pos, {rest});
        // With a single seed, 0 means reached. The new group gets the present length of saaten as
        // its number, so the seed must be appended after this loop.
        for (const int k : ks)
            if (extra[std::size_t(k)] == 0)
                owner[std::size_t(k)] = int(saaten.size());
        saaten.push_back(rest);
    }
    // The key is the state number. The other steps that draw with tgTitel use 99, 200 and the
    // ranges from 300, 400 and 500, so a new step needs a key of its own.
    TDemoRandom rnd = Rnd(tgTitel, std::uint64_t(land));
    for (std::size_t s = 0; s < saaten.size(); ++s) {
        TTitelW t;
        t.Land = land;
        for (const int k : ks)
            if (owner[std::size_t(k)] == int(s)) {
                t.Kreise.push_back(k);
                for (const int g : Kreise[std::size_t(k)].Gems)
                    t.Gems.push_back(g);
            }
        // The title is named after the largest town of its region.
        t.Sitz = Kreise[std::size_t(saaten[s])].Sitz;
        for (const int g : t.Gems)
            if (Gems[std::size_t(g)].Einw > Gems[std::size_t(t.Sitz)].Einw)
                t.Sitz = g;
        // The size test matters when a city state has more than one title: one whose largest town
        // has fewer than 500000 inhabitants is treated as an ordinary title and gets no suburban
        // editions.
        t.Stadtstaat = stadtstaat && Gems[std::size_t(t.Sitz)].Einw >= 500000;
        t.Basis = rnd.Range(0.18, 0.40);
        const double r = rnd.Unit();
        // Cumulative limits: 55 % get type 11, 20 % type 12, 15 % type 13 and the remaining 10 %
        // type 14.
        t.Typ = r < 0.55 ? 11 : r < 0.75 ? 12 : r < 0.9 ? 13 : 14;
        t.Name = TitelName(land, t.Sitz, rnd);
        // A city state's paper also has editions in the neighbouring districts of other states.
        if (t.Stadtstaat) {
            std::vector<int> nachbarn;
            for (const int k : t.Kreise)
                for (const int n : Kreise[std::size_t(k)].Nb)
                    if (Kreise[std::size_t(n)].Land != land &&
                        std::find(nachbarn.begin(), nachbarn.end(), n) == nachbarn.end())
                        nachbarn.push_back(n);
            std::stable_sort(nachbarn.begin(), nachbarn.end(),
                             [&](int a, int b) { return Kreise[std::size_t(a)].Einw > Kreise[std::size_t(b)].Einw; });
            // At most the four most populous stay. They go into Kreise but not into Gems, and
            // Ausgaben tells them from the title's own districts by their state; it also relies on
            // this limit when it counts the editions.
            if (nachbarn.size() > 4)
                nachbarn.resize(4);
            t.Kreise.insert(t.Kreise.end(), nachbarn.begin(), nachbarn.end());
        }
        Titel.push_back(t);
    }
}

// The second paper of each large city: one edition for the city and its nearest neighbours.
void TZtgBuilder::Konkurrenten() {
    std::vector<int> staedte;
    for (std::size_t g = 0; g < Gems.size(); ++g)
        if (Gems[g].Einw >= 400000)
            staedte.push_back(int(g));
    std::stable_sort(staedte.begin(), staedte.end(),
                     [&](int a, int b) { return Gems[std::size_t(a)].Einw > Gems[std::size_t(b)].Einw; });
    TDemoRandom rnd = Rnd(tgTitel, 99);
    for (const int s : staedte) {
        // A city of 3 million or more gets two rivals, the others one.
        const int anzahl = Gems[std::size_t(s)].Einw >= 3000000 ? 2 : 1;
        for (int k = 0; k < anzahl; ++k) {
            TTitelW t;
            t.Land = Gems[std::size_t(s)].Land;
            t.Konkurrent = true;
            t.Sitz = s;
            // The single district is the one Ausgaben reads as Kreise[0] to keep the edition
            // inside it.
            t.Kreise = {Gems[std::size_t(s)].Kreis};
            t.Basis = rnd.Range(0.06, 0.14);
            t.Typ = rnd.Unit() < 0.5 ? 12 : 11;
            const QString adj = OrtsAdjektiv(Gems[std::size_t(s)].Name);
            static const char* const nomen[] = {"Morgenpost", "Stadt-Anzeiger", "Abendzeitung", "Tageszeitung"};
            // With an adjective the pattern is adjective and noun; without one the town goes to
            // the end, as in "Neue Morgenpost Hannover". If both rivals of a city draw the same
            // noun, NeuerName tells them apart.
            const QString wunsch = (adj.isEmpty() ? QStringLiteral("Neue ") : adj + u' ') +
                                   QString::fromUtf8(nomen[std::size_t(rnd.Below(4))]);
            t.Name = NeuerName(wunsch + (adj.isEmpty() ? u' ' + Kurzort(Gems[std::size_t(s)].Name) : QString()));
            Titel.push_back(t);
        }
    }
}

// Editions of a title: its region split into connected pieces around its largest places.
void TZtgBuilder::Ausgaben(TTitelW& titel, int index) {
    TDemoRandom rnd = Rnd(tgAusgaben, std::uint64_t(index));
    // Each title owns a block of 20 codes: the title has the first and its editions the next ones.
    // The third edition of the title with index 3 gets TitelCode0 + 60 + 3. The check below keeps
    // the whole block under the codes of the street-sale papers.
    const int code = TitelCode0 + 20 * index;
    if (code + 19 >= KaufCode0)
        RaiseError(QStringLiteral("Zu viele Regionalzeitungen für ihren Codebereich."));
    std::vector<std::vector<int>> kerne;
    std::vector<int> sitze;
    if (titel.Konkurrent) {
        std::vector<char> inKreis(Gems.size(), 0);
        for (const int g : Kreise[std::size_t(titel.Kreise[0])].Gems)
            inKreis[std::size_t(g)] = 1;
        kerne.push_back(Umkreis(titel.Sitz, 12, &inKreis, 30));
        sitze.push_back(titel.Sitz);
    } else {
        // The title's own districts (a city state's: the city), then, for a city state, its
        // suburbs in the neighbouring states as editions of their own.
        std::vector<int> eigen;
        std::vector<int> umland;
        for (const int k : titel.Kreise)
            (Kreise[std::size_t(k)].Land == titel.Land ? eigen : umland).push_back(k);
        std::vector<int> gems;
        for (const int k : eigen)
            for (const int g : Kreise[std::size_t(k)].Gems)
                gems.push_back(g);
        // The order is needed further down, where binary_search tests whether a suburb touches the
        // city.
        std::sort(gems.begin(), gems.end());
        double einw = 0;
        for (const int g : gems)
            einw += Gems[std::size_t(g)].Einw;
        // One edition for about 160000 inhabitants, with no more than 8 together with the suburban
        // ones and no more than there are municipalities. One million gives 6.25 and so 6, but
        // with three suburban districts the limit is 5. At most four suburban districts keep the
        // upper bound of the clamp at 1 or more.
        const int k =
            std::clamp(int(std::lround(einw / 160000.0)), 1, std::min<int>(8 - int(umland.size()), int(gems.size())));
        const auto pos = [&](int g) { return Gems[std::size_t(g)].Pos; };
        const std::vector<int> saaten = Saaten(
            gems, k, [&](int g) { return Gems[std::size_t(g)].Einw; }, pos);
        std::vector<std::vector<int>> nb(Gems.size());
        std::vector<char> erlaubt(Gems.size(), 0);
        std::vector<double> gewicht(Gems.size(), 0);
        for (const int g : gems) {
            nb[std::size_t(g)] = Gems[std::size_t(g)].Nb;
            erlaubt[std::size_t(g)] = 1;
            gewicht[std::size_t(g)] = Gems[std::size_t(g)].Einw;
        }
        std::vector<int> owner = Wachsen(nb, erlaubt, gewicht, pos, saaten);
        // Islands and other pieces the growth cannot reach join the nearest edition.
        for (const int g : gems)
            if (owner[std::size_t(g)] < 0) {
                int best = 0;
                for (std::size_t s = 1; s < saaten.size(); ++s)
                    if (Km(pos(g), pos(saaten[s])) < Km(pos(g), pos(saaten[std::size_t(best)])))
                        best = int(s);
                owner[std::size_t(g)] = best;
            }
        kerne.assign(saaten.size(), {});
        for (const int g : gems)
            kerne[std::size_t(owner[std::size_t(g)])].push_back(g);
        // Saaten returns distinct places and each seed belongs to its own group, so no core is
        // empty and kern[0] exists.
        for (const auto& kern : kerne) {
            int sitz = kern[0];
            for (const int g : kern)
                if (Gems[std::size_t(g)].Einw > Gems[std::size_t(sitz)].Einw)
                    sitz = g;
            sitze.push_back(sitz);
        }
        for (const int u : umland) {
            // The municipalities of the district next to the city and those reached from them
            // within 30 km of the city.
            std::vector<char> inKreis(Gems.size(), 0);
            for (const int g : Kreise[std::size_t(u)].Gems)
                inKreis[std::size_t(g)] = 1;
            std::vector<int> kern;
            std::set<int> seen;
            for (const int g : Kreise[std::size_t(u)].Gems) {
                // Municipalities that touch the city start the search whatever their distance; the
                // 30 km limit applies to those reached from them.
                bool amRand = false;
                for (const int n : Gems[std::size_t(g)].Nb)
                    amRand = amRand || std::binary_search(gems.begin(), gems.end(), n);
                if (amRand && seen.insert(g).second)
                    kern.push_back(g);
            }
            for (std::size_t i = 0; i < kern.size(); ++i)
                for (const int n : Gems[std::size_t(kern[i])].Nb)
                    if (inKreis[std::size_t(n)] && !seen.count(n) &&
                        Km(Gems[std::size_t(n)].Pos, Gems[std::size_t(titel.Sitz)].Pos) <= 30) {
                        seen.insert(n);
                        kern.push_back(n);
                    }
            if (kern.empty())
                continue;
            std::sort(kern.begin(), kern.end());
            int sitz = kern[0];
            for (const int g : kern)
                if (Gems[std::size_t(g)].Einw > Gems[std::size_t(sitz)].Einw)
                    sitz = g;
            kerne.push_back(kern);
            sitze.push_back(sitz);
        }
    }
    // Rebuilt from the editions, because suburban areas have been added and a rival title had no
    // list yet. The spill-over below and the ranking for the Sunday papers use this final region.
    titel.Gems.clear();
    for (const auto& kern : kerne)
        titel.Gems.insert(titel.Gems.end(), kern.begin(), kern.end());
    std::sort(titel.Gems.begin(), titel.Gems.end());
    titel.Gems.erase(std::unique(titel.Gems.begin(), titel.Gems.end()), titel.Gems.end());

    // A few small titles are sold only as a combination of their editions.
    titel.NurKombi = !titel.Konkurrent && kerne.size() >= 2 && kerne.size() <= 4 && rnd.Unit() < 0.12;
    // A title with one edition is a single carrier: the edition takes the title's code and name
    // and has no parent. With several, the title's carrier is created first and the editions
    // become its children.
    const bool einzeln = kerne.size() == 1;
    if (!einzeln) {
        titel.T = NeuerTraeger(code, titel.Name, titel.NurKombi ? TZtgRolle::Kombi : TZtgRolle::Titel);
        TitelVon[std::size_t(titel.T)] = index;
    }
    // Drawn once for the title, so that all its editions share the same weekend factor, e-paper
    // share and publication days.
    const double we = rnd.Range(1.02, 1.12);
    const double ep = rnd.Range(0.05, 0.15);
    const bool diFr = rnd.Unit() < 0.06;
    for (std::size_t e = 0; e < kerne.size(); ++e) {
        QString name = titel.Name;
        if (!einzeln) {
            const QString ort = Kurzort(Gems[std::size_t(sitze[e])].Name);
            name = NeuerName(sitze[e] == titel.Sitz ? titel.Name + QStringLiteral(" Stadtausgabe")
                                                    : titel.Name + u' ' + ort);
        }
        const int t =
            einzeln ? NeuerTraeger(code, name, TZtgRolle::Ausgabe)
                    : NeuerTraeger(code + 1 + int(e), name, titel.NurKombi ? TZtgRolle::Nicht : TZtgRolle::Ausgabe);
        if (einzeln)
            titel.T = t;
        TitelVon[std::size_t(t)] = index;
        // Children are kept as codes and not as indices, so they stay valid when Build sorts the
        // carriers.
        if (!einzeln)
            M.Traeger[std::size_t(titel.T)].Kinder.push_back(M.Traeger[std::size_t(t)].Code);
        TZtgTraeger& tr = M.Traeger[std::size_t(t)];
        // The conditional covers the whole condition before it: about 30 % of the rival papers get
        // both kinds, all others zaRe alone. The random number is drawn for rivals only.
        tr.Art = tr.AuflArt = titel.Konkurrent && rnd.Unit() < 0.3 ? zaRe | zaKa : zaRe;
        tr.Tage1 = diFr ? ZtgTage::DiFr : ZtgTage::MoFr;
        tr.Tage2 = ZtgTage::Sa;
        const int ed = NeueEd(t);
        TEd& d = Eds[std::size_t(ed)];
        d.Kern = kerne[e];
        d.WE = we;
        d.EPaper = ep;
        titel.Eds.push_back(ed);
        const TPoint mitte = Gems[std::size_t(sitze[e])].Pos;
        const bool umland = Gems[std::size_t(sitze[e])].Land != titel.Land;
        std::set<int> region(titel.Gems.begin(), titel.Gems.end());
        for (const int g : kerne[e]) {
            const TGemI& m = Gems[std::size_t(g)];
            const double km = Km(m.Pos, mitte);
            // The share falls from the full Basis at the seat towards 45 % of it far away. With
            // Basis 0.30 and 25 km this is 0.30 * (0.45 + 0.55 * 0.368) = 0.196. Rivals fall
            // faster, towards half, and suburban editions start at half.
            double p = titel.Basis * (0.45 + 0.55 * std::exp(-km / 25));
            if (titel.Konkurrent)
                p = titel.Basis * (0.5 + 0.5 * std::exp(-km / 10));
            if (umland)
                p = titel.Basis * 0.5 * std::exp(-km / 30);
            // Larger towns read less: a town of 60000 turns 0.196 into 0.166. A random 10 % either
            // way follows, and the limits of 0.05 and 0.5 come last so that they hold for the
            // final value.
            p *= m.Einw > 500000 ? 0.55 : m.Einw > 200000 ? 0.7 : m.Einw > 50000 ? 0.85 : m.Einw < 2000 ? 1.1 : 1.0;
            p *= rnd.Range(0.9, 1.1);
            d.Anteil[g] = std::clamp(p, 0.05, 0.5);
            // Spill-over into the neighbouring municipalities outside the title's region: a few
            // hundred copies at most, so that a neighbouring city does not hold more of them than
            // the edition's own area.
            if (!titel.Konkurrent && !umland)
                for (const int n : m.Nb)
                    if (!region.count(n) && !d.Anteil.count(n) && rnd.Unit() < 0.5)
                        d.Anteil[n] =
                            rnd.Range(0.01, 0.04) * std::min(1.0, 20000 / std::max(1.0, Gems[std::size_t(n)].Einw));
        }
    }
}

// ---- street-sale, national and Sunday papers

void TZtgBuilder::Kaufzeitungen() {
    std::vector<int> staedte;
    for (std::size_t g = 0; g < Gems.size(); ++g)
        if (Gems[g].Einw >= 200000)
            staedte.push_back(int(g));
    std::stable_sort(staedte.begin(), staedte.end(),
                     [&](int a, int b) { return Gems[std::size_t(a)].Einw > Gems[std::size_t(b)].Einw; });
    // Goes through the cities from large to small: up to 12 with 450000 or more get an edition of
    // the common paper, and the next three get an evening paper of their own. A big city beyond
    // the twelfth falls into the second group.
    std::vector<int> blitz, lokal;
    for (const int s : staedte)
        if (Gems[std::size_t(s)].Einw >= 450000 && blitz.size() < 12)
            blitz.push_back(s);
        else if (lokal.size() < 3)
            lokal.push_back(s);
    TDemoRandom rnd = Rnd(tgTitel, 200);
    // Fills in one street-sale edition around a city. All calls share one random generator, so
    // their order affects the values drawn.
    const auto edition = [&](int t, int stadt, double km, double spitze) {
        TZtgTraeger& tr = M.Traeger[std::size_t(t)];
        tr.Art = tr.AuflArt = zaKa;
        tr.Tage1 = ZtgTage::MoFr;
        tr.Tage2 = ZtgTage::Sa;
        const int ed = NeueEd(t);
        TEd& d = Eds[std::size_t(ed)];
        d.Kern = Umkreis(stadt, km, nullptr, 150);
        std::sort(d.Kern.begin(), d.Kern.end());
        d.WE = rnd.Range(0.9, 1.0);
        d.EPaper = rnd.Range(0.03, 0.08);
        // The share is highest in the city and fades to 0.01: with a peak of 0.07 it is 0.08 at
        // the centre and about 0.036 at 10 km.
        for (const int g : d.Kern)
            d.Anteil[g] = 0.01 + spitze * std::exp(-Km(Gems[std::size_t(g)].Pos, Gems[std::size_t(stadt)].Pos) / 10);
    };
    if (!blitz.empty()) {
        // A single city needs no parent title, so its edition takes the first code of the block
        // itself.
        if (blitz.size() == 1) {
            BlitzTitel =
                NeuerTraeger(KaufCode0, NeuerName(QStringLiteral("Blitz ") + Kurzort(Gems[std::size_t(blitz[0])].Name)),
                             TZtgRolle::Ausgabe);
            edition(BlitzTitel, blitz[0], 30, 0.07);
        } else {
            BlitzTitel = NeuerTraeger(KaufCode0, NeuerName(QStringLiteral("Blitz")), TZtgRolle::Titel);
            // The parent has no edition of its own and does not pass through the lambda, so its
            // kinds are set here.
            M.Traeger[std::size_t(BlitzTitel)].Art = M.Traeger[std::size_t(BlitzTitel)].AuflArt = zaKa;
            for (std::size_t i = 0; i < blitz.size(); ++i) {
                const int t =
                    NeuerTraeger(KaufCode0 + 1 + int(i),
                                 NeuerName(QStringLiteral("Blitz ") + Kurzort(Gems[std::size_t(blitz[i])].Name)),
                                 TZtgRolle::Ausgabe);
                M.Traeger[std::size_t(BlitzTitel)].Kinder.push_back(quint16(KaufCode0 + 1 + int(i)));
                edition(t, blitz[i], 30, 0.07);
            }
        }
    }
    for (std::size_t i = 0; i < lokal.size(); ++i) {
        const QString adj = OrtsAdjektiv(Gems[std::size_t(lokal[i])].Name);
        const QString name = adj.isEmpty() ? QStringLiteral("Abendpost ") + Kurzort(Gems[std::size_t(lokal[i])].Name)
                                           : adj + QStringLiteral(" Abendpost");
        // Local papers start at KaufCode0 + 20 and go up in steps of 20, clear of the common
        // paper, whose twelve editions reach KaufCode0 + 12 at most.
        const int t = NeuerTraeger(KaufCode0 + 20 * int(i + 1), NeuerName(name), TZtgRolle::Ausgabe);
        edition(t, lokal[i], 15, 0.05);
    }
}

void TZtgBuilder::Ueberregionale() {
    struct TUe {
        const char* Name;
        double Anteil;
        TLonLat Heimat; // the home city of a paper that is also regional there; 0 none
        quint8 Typ;
    };
    static const TUe Liste[] = {
        {"Deutsche Tagesrundschau", 0.0055, {0, 0}, 12},
        {"Neue Allgemeine Zeitung", 0.003, {8.68, 50.11}, 13},
        {"Süddeutscher Kurier", 0.003, {11.58, 48.14}, 13},
        {"Wirtschaftsblatt", 0.0022, {0, 0}, 12},
        {"Die Tagesfeder", 0.0012, {0, 0}, 12},
    };
    int n = 0;
    for (const TUe& u : Liste) {
        const int t = NeuerTraeger(UeCode0 + 10 * n, NeuerName(QString::fromUtf8(u.Name)), TZtgRolle::Ausgabe);
        TZtgTraeger& tr = M.Traeger[std::size_t(t)];
        // A longitude of 0 marks a paper without a home city, so a real home must not lie on that
        // meridian.
        const bool heimat = u.Heimat.Lon != 0;
        tr.Art = tr.AuflArt = heimat ? zaUe | zaUeRe : zaUe;
        tr.Tage1 = ZtgTage::MoFr;
        tr.Tage2 = ZtgTage::Sa;
        const int ed = NeueEd(t);
        TEd& d = Eds[std::size_t(ed)];
        TDemoRandom rnd = Rnd(tgTitel, 300 + std::uint64_t(n));
        // The paper is sold everywhere: Kern stays empty and Anteil gets an entry for every
        // municipality.
        d.Ueberall = true;
        d.WE = rnd.Range(1.1, 1.3);
        d.EPaper = rnd.Range(0.12, 0.25);
        const TPoint home = heimat ? GeoToMap(u.Heimat) : TPoint{};
        for (std::size_t g = 0; g < Gems.size(); ++g) {
            const TGemI& m = Gems[g];
            // Larger places take more copies here, the reverse of the regional titles. Near the
            // home city the share rises up to fourfold: 0.003 in a big city gives 0.0048 and at
            // the centre 0.0192, while 60 km away the factor is about 2.1.
            double p = u.Anteil * (m.Einw > 100000 ? 1.6 : m.Einw > 20000 ? 1.1 : m.Einw < 5000 ? 0.6 : 0.85);
            if (heimat)
                p *= 1 + 3 * std::exp(-Km(m.Pos, home) / 60);
            d.Anteil[int(g)] = p * rnd.Range(0.8, 1.2);
        }
        ++n;
    }
}

void TZtgBuilder::Sonntagszeitungen() {
    static const std::pair<const char*, double> Liste[] = {
        {"Sonntagsrundschau", 0.009}, {"Blitz am Sonntag", 0.012}, {"Allgemeine Sonntagszeitung", 0.004}};
    int n = 0;
    // Sets what all Sunday papers have in common and returns the index of the new edition. Without
    // weekdays in Tage1, Sunday in Tage2 is the only day of issue.
    const auto sonntag = [&](int t) {
        TZtgTraeger& tr = M.Traeger[std::size_t(t)];
        tr.Art = tr.AuflArt = zaSo;
        tr.Tage1 = 0;
        tr.Tage2 = ZtgTage::So;
        const int ed = NeueEd(t);
        Eds[std::size_t(ed)].Sonntag = true;
        return ed;
    };
    for (const auto& [name, anteil] : Liste) {
        const int t = NeuerTraeger(SoCode0 + 10 * n, NeuerName(QString::fromUtf8(name)), TZtgRolle::Ausgabe);
        TEd& d = Eds[std::size_t(sonntag(t))];
        TDemoRandom rnd = Rnd(tgTitel, 400 + std::uint64_t(n));
        d.Ueberall = true;
        d.EPaper = rnd.Range(0.08, 0.15);
        for (std::size_t g = 0; g < Gems.size(); ++g)
            d.Anteil[int(g)] = anteil *
                               (Gems[g].Einw > 100000 ? 1.4
                                : Gems[g].Einw < 5000 ? 0.7
                                                      : 1.0) *
                               rnd.Range(0.8, 1.2);
        ++n;
    }
    // The Sunday papers of the largest regional titles.
    std::vector<int> gross;
    // Rival papers and titles sold only as a combination get no Sunday paper.
    for (std::size_t i = 0; i < Titel.size(); ++i)
        if (!Titel[i].Konkurrent && !Titel[i].NurKombi)
            gross.push_back(int(i));
    const auto einw = [&](int i) {
        double e = 0;
        for (const int g : Titel[std::size_t(i)].Gems)
            e += Gems[std::size_t(g)].Einw;
        return e;
    };
    std::stable_sort(gross.begin(), gross.end(), [&](int a, int b) { return einw(a) > einw(b); });
    // A model with more than 5000 areas gets two regional Sunday papers, a smaller one gets one.
    const std::size_t anzahl = G.Gebiete.size() > 5000 ? 2 : 1;
    for (std::size_t i = 0; i < anzahl && i < gross.size(); ++i) {
        const TTitelW& ti = Titel[std::size_t(gross[i])];
        // The counter n runs on from the national list, so these codes follow directly after it.
        const int t =
            NeuerTraeger(SoCode0 + 10 * n, NeuerName(ti.Name + QStringLiteral(" am Sonntag")), TZtgRolle::Ausgabe);
        TitelVon[std::size_t(t)] = gross[i];
        TEd& d = Eds[std::size_t(sonntag(t))];
        TDemoRandom rnd = Rnd(tgTitel, 500 + std::uint64_t(n));
        d.EPaper = rnd.Range(0.08, 0.15);
        // Covers the core areas of the title's editions without their spill-over, at 35 % of the
        // weekday share: 0.20 becomes 0.07. The call to at() relies on Ausgaben having set a share
        // for each core municipality.
        for (const int e : ti.Eds)
            for (const int g : Eds[std::size_t(e)].Kern) {
                d.Kern.push_back(g);
                d.Anteil[g] = std::max(0.01, Eds[std::size_t(e)].Anteil.at(g) * 0.35);
            }
        std::sort(d.Kern.begin(), d.Kern.end());
        ++n;
    }
}

// Runs once per builder, since the steps append to its lists. Places must exist before papers, and
// regional titles before the Sunday papers derived from them. The order also decides who gets a
// name without an added letter and which atom numbers are given out.
TZtgModel TZtgBuilder::Build() {
    M.Optionen = Opt;
    Geografie();
    Regionale();
    Kaufzeitungen();
    Ueberregionale();
    Sonntagszeitungen();
    Auflagen();
    Verlage();
    Kombis();
    // Brings both lists to the length of M.Traeger before the remaining steps; new places get -1
    // and existing entries stay as they are.
    PublisherOf.resize(M.Traeger.size(), -1);
    TitelVon.resize(M.Traeger.size(), -1);
    Seiten();
    Eigenschaften();
    Tarife();
    Gruppen();
    Statistik();
    ZISDaten();
    // Must stay behind all steps that use carrier indices, as it moves the carriers. From here on
    // Find can search by code.
    std::sort(M.Traeger.begin(), M.Traeger.end(),
              [](const TZtgTraeger& a, const TZtgTraeger& b) { return a.Code < b.Code; });
    for (TZtgTraeger& t : M.Traeger)
        std::sort(t.Kinder.begin(), t.Kinder.end());
    // M is a member, so without std::move the whole model would be copied. The builder is of no
    // further use afterwards.
    return std::move(M);
}

} // namespace DemoZtgDetail

TZtgModel BuildZtgModel(const TGeoModel& geo, const TZtgOptions& opt) {
    // A new builder for each call, because Build fills its state and gives the model away.
    DemoZtgDetail::TZtgBuilder b(geo, opt);
    return b.Build();
}
