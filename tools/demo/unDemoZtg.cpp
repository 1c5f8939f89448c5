// tools/demo/unDemoZtg.cpp
#include "unDemoZtg.h"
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

const TZtgTraeger* TZtgModel::Find(int code) const {
    const auto it = std::lower_bound(Traeger.begin(), Traeger.end(), code,
                                     [](const TZtgTraeger& t, int c) { return int(t.Code) < c; });
    return (it != Traeger.end() && it->Code == code) ? &*it : nullptr;
}

const TZtgTraeger* TZtgModel::TraegerOfAtom(int atom) const {
    if (atom <= 0)
        return nullptr;
    for (const TZtgTraeger& t : Traeger)
        if (t.Atom == atom)
            return &t;
    return nullptr;
}

std::vector<TZtgVerbreitung> TZtgModel::Verbreitung(const TGeoGebiet& gemeinde) const {
    std::vector<TZtgVerbreitung> out;
    const auto it = Auflagen.find(gemeinde.GKZ);
    if (it == Auflagen.end())
        return out;
    for (const TZtgAtomAuflage& a : it->second) {
        const TZtgTraeger* t = TraegerOfAtom(a.Atom);
        const qint32 n = a.Auflage[0] != 0 ? a.Auflage[0] : a.Auflage[1];
        out.push_back(
            {a.Atom, quint16(t ? t->Code : 0), n, gemeinde.Haushalte > 0 ? double(n) / gemeinde.Haushalte : 0.0});
    }
    return out;
}

namespace {

// A title or combination sums the circulation of its parts and takes over their states, kinds
// and days of appearance.
void AddKind(TZtgTraeger& t, const TZtgTraeger& kind) {
    for (std::size_t i = 0; i < 2; ++i) {
        t.Auflage[i] += kind.Auflage[i];
        t.EPaper[i] += kind.EPaper[i];
    }
    t.Laender |= kind.Laender;
    t.Art |= kind.Art;
    t.AuflArt |= kind.AuflArt;
    t.Tage1 = kind.Tage1;
    t.Tage2 = kind.Tage2;
}

// Stream tags of the parts of the newspaper generator (apart from those of the geography).
enum TTag : std::uint64_t {
    tgTitel = 101,
    tgAusgaben,
    tgAuflage,
    tgVerlage,
    tgProfil,
    tgTarif,
    tgKombi,
    tgGruppe,
    tgAdresse,
    tgIVW,
    tgZIS
};

// Bits of the enumerations of the newspaper data.
enum : quint8 { zaUe = 1, zaRe = 2, zaKa = 4, zaUeRe = 8, zaSo = 16 };
enum : quint8 {
    taAN = 1,
    taAH,
    taAB,
    taTH,
    taTB,
    taTE,
    taTT,
    taBE,
    ta1S,
    taS2,
    taS3,
    taS4,
    taDum,
    taPT,
    taPA,
    taTO,
    taFR,
    taST,
    taTS,
    taKF,
    taIM
};
enum : quint8 { faSw = 1, fa1z = 2, fa4c = 4 };
enum : quint16 { tfMVG = 1, tfRab = 2, tfNach = 4, tfFIP = 8, tfPZA = 32, tfPZB = 64, tfTPB = 128 };
enum : quint8 { kmMM = 1, kmMA, kmWE, kmSE, kmAU };
enum : quint8 { baPrint = 2, baDigital = 4 };
enum : quint32 { aqMehr = 1, aqIVW = 2, aqVerlag = 4, aqZMG = 8 };
constexpr quint16 Standard = tfMVG | tfRab | tfNach;

constexpr int TitelCode0 = 1000;   // regional titles: 1000 + 20 i, their editions + 1 ...
constexpr int KaufCode0 = 5000;    // street-sale papers
constexpr int UeCode0 = 6000;      // national papers
constexpr int SoCode0 = 6500;      // Sunday papers
constexpr int KombiCode0 = 7000;   // combinations
constexpr int SonderKombi = 36186; // the national marketer's combination with its special discount rule
constexpr int ZISBasis = 100000;

qint32 Tag(int y, int m, int d) { return qint32(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

double Km(TPoint a, TPoint b) {
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y) * KmPerUnit((double(a.Y) + b.Y) / 2);
}

double Runden(double v, int stellen) {
    const double f = std::pow(10.0, stellen);
    return std::round(v * f) / f;
}

// A number for a text that stays the same on every platform and Qt version (unlike qHash).
std::uint64_t TextKey(const QString& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (const QChar c : s)
        h = TDemoRandom::Mix(h ^ c.unicode());
    return h;
}

// Plain letters for web and file names.
QString Slug(const QString& s) {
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
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

// The short name of a town: "Frankfurt am Main" -> "Frankfurt", "Halle (Saale)" -> "Halle".
QString Kurzort(const QString& name) {
    QString s = name;
    for (const char* cut : {" (", ",", "/", " am ", " an ", " im ", " in ", " ob ", " bei ", " vor "}) {
        const qsizetype i = s.indexOf(QLatin1String(cut));
        if (i > 0)
            s = s.left(i);
    }
    return s.trimmed();
}

// The invariant adjective of a town ("Kieler", "Göttinger", "Recklinghäuser"); empty when the
// name has no such form.
QString OrtsAdjektiv(const QString& name) {
    const QString s = Kurzort(name);
    static const std::map<QString, QString> Ausnahmen = {
        {QStringLiteral("München"), QStringLiteral("Münchner")}, {QStringLiteral("Bremen"), QStringLiteral("Bremer")},
        {QStringLiteral("Emden"), QStringLiteral("Emder")},      {QStringLiteral("Hannover"), QString()},
        {QStringLiteral("Berlin"), QStringLiteral("Berliner")},
    };
    if (const auto it = Ausnahmen.find(s); it != Ausnahmen.end())
        return it->second;
    if (s.isEmpty() || s.contains(u' '))
        return QString();
    if (s.endsWith(QLatin1String("hausen")))
        return s.left(s.size() - 6) + QStringLiteral("häuser");
    if (s.endsWith(QLatin1String("ingen")))
        return s.left(s.size() - 2) + QStringLiteral("er");
    if (s.endsWith(QLatin1String("er")) || s.endsWith(u'i') || s.endsWith(u'o') || s.endsWith(u'u') || s.endsWith(u'y'))
        return QString();
    if (s.endsWith(u'e'))
        return s + u'r';
    return s + QStringLiteral("er");
}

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
const std::vector<const char*> RegionNomen = {"Zeitung",      "Nachrichten",  "Rundschau", "Allgemeine",
                                              "Post",         "Volkszeitung", "Presse",    "Neueste Nachrichten",
                                              "Tageszeitung", "Landeszeitung"};
const std::vector<const char*> OrtsNomen = {
    "Zeitung",       "Nachrichten",  "Tageblatt",  "Anzeiger",     "Rundschau",
    "Kurier",        "Volksblatt",   "Allgemeine", "Tagespost",    "Kreisblatt",
    "Bote",          "Echo",         "Post",       "Volkszeitung", "Generalanzeiger",
    "Stadtanzeiger", "Tageszeitung", "Landbote",   "Kreiszeitung", "Neueste Nachrichten"};
const std::vector<const char*> Familien = {"Becker",  "Schröder", "Hartmann", "Lorenz", "Kessler", "Brandt",
                                           "Winkler", "Seidel",   "Vogt",     "Albers", "Jansen",  "Dietrich",
                                           "Krüger",  "Sommer",   "Lindner",  "Engel",  "Franke",  "Haas",
                                           "Graf",    "Busch",    "Petersen", "Thiele", "Wessel",  "Husmann"};
const std::vector<const char*> Strassen = {
    "Hauptstraße", "Bahnhofstraße", "Am Markt",    "Industriestraße", "Gutenbergstraße", "Pressehaus",
    "Zeitungsweg", "Verlagsplatz",  "Kirchstraße", "Schulstraße",     "Lindenallee",     "Hafenstraße",
    "Mühlenweg",   "Ringstraße",    "Poststraße",  "Gartenstraße",    "Königstraße",     "Neue Straße",
    "Marktplatz",  "Druckereiweg",  "Am Anger",    "Lange Straße",    "Wallstraße",      "Schlossplatz"};

const char* const FormatNamen[9] = {"",
                                    "1/1 Seite",
                                    "1/2 Seite quer",
                                    "1/2 Seite hoch",
                                    "1/3 Seite quer",
                                    "1/3 Seite hoch",
                                    "1/4 Seite quer",
                                    "1/4 Seite Eckfeld",
                                    "1.000er Eckfeld"};

// The national marketer's offices by Nielsen region, with fixed addresses.
struct TBuero {
    const char* Name;
    const char* PLZ;
    const char* Ort;
    const char* Strasse;
    const char* Telefon;
    quint8 Nielsen;
};
const TBuero Bueros[] = {
    {"Talmo Media Büro Nord", "20095", "Hamburg", "Speicherstadt 12", "040 30921-0", 1 << 0},
    {"Talmo Media Büro West", "40213", "Düsseldorf", "Königsallee 61", "0211 86032-0", 1 << 1},
    {"Talmo Media Büro Mitte", "60311", "Frankfurt am Main", "Neue Mainzer Straße 20", "069 27401-0", 1 << 2},
    {"Talmo Media Büro Südwest", "70173", "Stuttgart", "Königstraße 28", "0711 22045-0", 1 << 3},
    {"Talmo Media Büro Süd", "80331", "München", "Sendlinger Straße 7", "089 23117-0", 1 << 4},
    {"Talmo Media Büro Berlin", "10117", "Berlin", "Friedrichstraße 95", "030 20455-0", (1 << 5) | (1 << 6)},
    {"Talmo Media Büro Ost", "04109", "Leipzig", "Markt 9", "0341 21890-0", 1 << 7},
};

// ---- the geography as the newspapers see it

struct TGemI {
    quint16 Code = 0;
    qint32 GKZ = 0;
    QString Name;
    double Einw = 0;
    double HH = 0;
    qint32 LWert = 0;
    TPoint Pos;
    int Kreis = -1;
    int Land = 0; // state key
    std::vector<int> Nb;
    bool Festland = false; // in the largest connected piece of the country (not on an island)
};

struct TKreisI {
    quint16 Code = 0;
    qint32 GKZ = 0;
    QString Name;
    int Land = 0;
    std::vector<int> Gems;
    double Einw = 0;
    int Sitz = -1; // the largest municipality
    std::vector<int> Nb;
};

// ---- work records

// A newspaper that owns an atom, with the share of households it reaches per municipality.
struct TEd {
    int T = -1;                   // index into the newspapers
    std::vector<int> Kern;        // municipalities it is made for: always circulation, listed as kind 20
    std::map<int, double> Anteil; // municipality -> share of households on weekdays (Sunday papers: Sunday)
    double WE = 1.05;             // weekend circulation relative to weekdays
    double EPaper = 0.1;
    bool Sonntag = false;
    bool Ueberall = false; // a national paper: circulation in every municipality
    std::set<int> Bruecke; // municipalities that join its pieces: always circulation, not listed
};

struct TTitelW {
    int Land = 0;
    std::vector<int> Kreise;
    std::vector<int> Gems;   // the region (union of the editions' cores)
    int Sitz = -1;           // seat municipality
    bool Konkurrent = false; // the second paper of a large city
    bool Stadtstaat = false;
    bool NurKombi = false; // editions bookable only as the combination
    double Basis = 0.3;    // share of households in the core
    QString Name;
    int Verlag = -1;
    std::vector<int> Eds; // indexes into Eds
    int T = -1;           // the title's newspaper (or the single edition's)
    quint8 Typ = 11;
};

struct TVerlagW {
    QString Name;
    int Sitz = -1; // municipality
    QString Slug;
    quint16 Code = 0;
    quint16 Adresse = 0;  // ad department (kind 9)
    quint16 Beilagen = 0; // insert service (kind 9), 0 when none
    quint16 Druck = 0;    // printing plant (kind 10)
    quint8 Nielsen = 0;
    QString Gruppe; // head publisher of a group, empty when alone
};

class TZtgBuilder {
public:
    TZtgBuilder(const TGeoModel& geo, const TZtgOptions& opt) : G(geo), Opt(opt) {}
    TZtgModel Build();

private:
    TDemoRandom Rnd(std::uint64_t tag, std::uint64_t sub = 0) const { return TDemoRandom(Opt.Seed, tag, sub); }
    void Geografie();
    std::vector<int> Saaten(const std::vector<int>& cand, int k, const std::function<double(int)>& gewicht,
                            const std::function<TPoint(int)>& pos) const;
    std::vector<int> Wachsen(const std::vector<std::vector<int>>& nb, const std::vector<char>& erlaubt,
                             const std::vector<double>& gewicht, const std::function<TPoint(int)>& pos,
                             const std::vector<int>& saaten) const;
    std::vector<int> Umkreis(int gem, double km, const std::vector<char>* nurIn, std::size_t max) const;
    QString NeuerName(const QString& wunsch);
    QString TitelName(int land, int sitz, TDemoRandom& rnd);
    int NeuerTraeger(int code, const QString& name, TZtgRolle rolle);
    int NeueEd(int t);

    void Regionale();
    void RegionaleTitel(int land);
    void Ausgaben(TTitelW& titel, int index);
    void Konkurrenten();
    void Kaufzeitungen();
    void Ueberregionale();
    void Sonntagszeitungen();
    void Auflagen();
    void Verbinden(TEd& d);
    void Kombis();
    void Verlage();
    void NationaleVermarkter();
    // A publisher with its addresses and printer; answers its index in VerlageW.
    int NeuerVerlag(const QString& name, int sitz);
    QString VerlagsName(TDemoRandom& rnd, int sitz) const;
    void RegionaleVerlage(TDemoRandom& rnd);
    void VerlageDerTraeger(TDemoRandom& rnd);
    void Seiten();
    void Gruppen();
    void Tarife();
    void Statistik();
    void Eigenschaften();
    void ZISDaten();

    double MMPreis(const TZtgTraeger& t) const;
    void Jahrestarife(TZtgTraeger& t, int jahr, double preis, TDemoRandom& profil);
    void Kombitarife(const TZtgTraeger& k, int jahr);
    void Nebentarife(const TZtgTraeger& t, int jahr, TDemoRandom& profil);
    void SFTarife(const TZtgTraeger& t, int jahr, double preis);
    QString Mappe(const TZtgTraeger& t, int jahr) const;
    void NeueMappe(const QString& mappe, int jahr, const TZtgTraeger* t, quint8 heimat, quint16 adresse);
    quint16 NeueAdresse(TZtgAdresse a);
    TZtgAdresse Anschrift(const QString& name, int gem, TDemoRandom& rnd, const QString& slug) const;

    const TGeoModel& G;
    const TZtgOptions& Opt;
    TZtgModel M;
    std::vector<TGemI> Gems;
    std::vector<TKreisI> Kreise;
    std::map<quint16, int> GemIndex;
    std::vector<TTitelW> Titel;
    std::vector<TEd> Eds;
    std::vector<TVerlagW> VerlageW;
    std::set<QString> Namen;
    std::map<int, int> TraegerIndex; // code -> index
    std::vector<int> TitelVon;       // per newspaper index: its regional title, -1 none
    int NextAtom = 1;
    qint32 NextTarif = 100001;
    qint32 NextKondi = 1;
    quint16 NextAdresse = 1;
    quint16 TalmoAdresse = 0, ImpactAdresse = 0;
    std::vector<quint16> BueroAdressen;
    int BlitzTitel = -1;          // newspaper index
    std::vector<int> PublisherOf; // per newspaper index: index into VerlageW, -1 none

    // The largest municipality an atom-owning newspaper is made for; else the largest of all.
    int SitzVon(int t) const;
};

// ---- geography

int TZtgBuilder::SitzVon(int t) const {
    int best = -1;
    for (const TEd& d : Eds)
        if (d.T == t)
            for (const int g : d.Kern)
                if (best < 0 || Gems[std::size_t(g)].Einw > Gems[std::size_t(best)].Einw)
                    best = g;
    if (best >= 0)
        return best;
    for (std::size_t g = 0; g < Gems.size(); ++g)
        if (best < 0 || Gems[g].Einw > Gems[std::size_t(best)].Einw)
            best = int(g);
    return best;
}

void TZtgBuilder::Geografie() {
    std::map<quint16, std::vector<quint16>> parents;
    for (const TGeoLink& l : G.Links)
        parents[l.Child].push_back(l.Parent);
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
        m.Kreis = kreisIndex.count(quint16(kreis)) ? kreisIndex[quint16(kreis)] : -1;
        m.Land = m.Kreis >= 0 ? Kreise[std::size_t(m.Kreis)].Land : 0;
        GemIndex[g.Code] = int(Gems.size());
        Gems.push_back(m);
    }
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
        if (k.Sitz < 0 || m.Einw > Gems[std::size_t(k.Sitz)].Einw)
            k.Sitz = int(i);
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

    std::vector<quint16> alle;
    for (const TGemI& m : Gems)
        alle.push_back(m.Code);
    const auto stuecke = GemStuecke(nb, alle);
    if (!stuecke.empty())
        for (const quint16 c : stuecke[0])
            Gems[std::size_t(GemIndex.at(c))].Festland = true;
}

// Joins the pieces of an edition's area (not those on islands) to its largest piece through the
// nearest chain of municipalities, which get a few copies: an edition covers a connected area.
void TZtgBuilder::Verbinden(TEd& d) {
    std::set<int> menge;
    for (const auto& [g, anteil] : d.Anteil)
        menge.insert(g);
    std::vector<std::vector<int>> stuecke;
    std::set<int> offen = menge;
    while (!offen.empty()) {
        std::vector<int> stueck{*offen.begin()};
        offen.erase(offen.begin());
        for (std::size_t i = 0; i < stueck.size(); ++i)
            for (const int n : Gems[std::size_t(stueck[i])].Nb)
                if (offen.erase(n))
                    stueck.push_back(n);
        stuecke.push_back(std::move(stueck));
    }
    if (stuecke.size() <= 1)
        return;
    std::stable_sort(stuecke.begin(), stuecke.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::set<int> haupt(stuecke[0].begin(), stuecke[0].end());
    for (std::size_t s = 1; s < stuecke.size(); ++s) {
        bool festland = false;
        for (const int g : stuecke[s])
            festland = festland || Gems[std::size_t(g)].Festland;
        if (!festland)
            continue;
        // Breadth first from the piece to the main piece.
        std::map<int, int> von;
        std::vector<int> welle(stuecke[s].begin(), stuecke[s].end());
        for (const int g : welle)
            von[g] = -1;
        int ziel = -1;
        for (std::size_t i = 0; i < welle.size() && ziel < 0; ++i)
            for (const int n : Gems[std::size_t(welle[i])].Nb) {
                if (von.count(n))
                    continue;
                von[n] = welle[i];
                if (haupt.count(n)) {
                    ziel = n;
                    break;
                }
                welle.push_back(n);
            }
        if (ziel < 0)
            continue;
        for (int g = von[ziel]; g >= 0 && !menge.count(g); g = von[g]) {
            d.Anteil[g] = 0.01;
            d.Bruecke.insert(g);
            menge.insert(g);
            haupt.insert(g);
        }
        haupt.insert(stuecke[s].begin(), stuecke[s].end());
    }
}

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
    std::vector<int> owner(nb.size(), -1);
    std::vector<double> summe(saaten.size(), 0);
    std::vector<std::vector<int>> rand(saaten.size());
    const auto take = [&](std::size_t g, int node) {
        owner[std::size_t(node)] = int(g);
        summe[g] += gewicht[std::size_t(node)];
        for (const int n : nb[std::size_t(node)])
            if (erlaubt[std::size_t(n)] && owner[std::size_t(n)] < 0)
                rand[g].push_back(n);
    };
    for (std::size_t g = 0; g < saaten.size(); ++g)
        if (owner[std::size_t(saaten[g])] < 0)
            take(g, saaten[g]);
    for (;;) {
        int bestG = -1;
        for (std::size_t g = 0; g < saaten.size(); ++g) {
            auto& r = rand[g];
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

QString TZtgBuilder::NeuerName(const QString& wunsch) {
    QString name = wunsch;
    for (int k = 2; Namen.count(name); ++k)
        name = wunsch + QStringLiteral(" %1").arg(QChar(u'A' + (k - 2) % 26));
    Namen.insert(name);
    return name;
}

QString TZtgBuilder::TitelName(int land, int sitz, TDemoRandom& rnd) {
    const QString ort = Gems[std::size_t(sitz)].Name;
    for (int versuch = 0; versuch < 12; ++versuch) {
        QString name;
        const auto& staemme = RegionStaemme[std::size_t(land)];
        const QString adj = OrtsAdjektiv(ort);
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
    return NeuerName(QStringLiteral("Tageblatt ") + Kurzort(ort));
}

int TZtgBuilder::NeuerTraeger(int code, const QString& name, TZtgRolle rolle) {
    // The blocks of codes are wide enough for the country; a set that outgrows one must not
    // silently reuse a code.
    if (code <= 0 || code > 39999 || TraegerIndex.count(code))
        RaiseError(QStringLiteral("Der Zeitungscode %1 ist doppelt oder ungültig.").arg(code));
    TZtgTraeger t;
    t.Code = quint16(code);
    t.Name = name;
    t.Rolle = rolle;
    t.Kombi = rolle == TZtgRolle::Kombi;
    t.Buchbar = rolle != TZtgRolle::Nicht;
    const int i = int(M.Traeger.size());
    M.Traeger.push_back(t);
    TraegerIndex[code] = i;
    TitelVon.push_back(-1);
    return i;
}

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
    for (TTitelW& t : Titel) {
        if (nurKombi || t.Konkurrent || t.Eds.size() < 2 || t.Eds.size() > 4 || t.Stadtstaat)
            continue;
        t.NurKombi = nurKombi = true;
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
    const int n = stadtstaat ? 1 : std::max(1, int(std::lround(einw / 700000.0)));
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
        for (const int k : ks)
            if (extra[std::size_t(k)] == 0)
                owner[std::size_t(k)] = int(saaten.size());
        saaten.push_back(rest);
    }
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
        t.Stadtstaat = stadtstaat && Gems[std::size_t(t.Sitz)].Einw >= 500000;
        t.Basis = rnd.Range(0.18, 0.40);
        const double r = rnd.Unit();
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
        const int anzahl = Gems[std::size_t(s)].Einw >= 3000000 ? 2 : 1;
        for (int k = 0; k < anzahl; ++k) {
            TTitelW t;
            t.Land = Gems[std::size_t(s)].Land;
            t.Konkurrent = true;
            t.Sitz = s;
            t.Kreise = {Gems[std::size_t(s)].Kreis};
            t.Basis = rnd.Range(0.06, 0.14);
            t.Typ = rnd.Unit() < 0.5 ? 12 : 11;
            const QString adj = OrtsAdjektiv(Gems[std::size_t(s)].Name);
            static const char* const nomen[] = {"Morgenpost", "Stadt-Anzeiger", "Abendzeitung", "Tageszeitung"};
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
        std::sort(gems.begin(), gems.end());
        double einw = 0;
        for (const int g : gems)
            einw += Gems[std::size_t(g)].Einw;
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
    titel.Gems.clear();
    for (const auto& kern : kerne)
        titel.Gems.insert(titel.Gems.end(), kern.begin(), kern.end());
    std::sort(titel.Gems.begin(), titel.Gems.end());
    titel.Gems.erase(std::unique(titel.Gems.begin(), titel.Gems.end()), titel.Gems.end());

    // A few small titles are sold only as a combination of their editions.
    titel.NurKombi = !titel.Konkurrent && kerne.size() >= 2 && kerne.size() <= 4 && rnd.Unit() < 0.12;
    const bool einzeln = kerne.size() == 1;
    if (!einzeln) {
        titel.T = NeuerTraeger(code, titel.Name, titel.NurKombi ? TZtgRolle::Kombi : TZtgRolle::Titel);
        TitelVon[std::size_t(titel.T)] = index;
    }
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
        if (!einzeln)
            M.Traeger[std::size_t(titel.T)].Kinder.push_back(M.Traeger[std::size_t(t)].Code);
        TZtgTraeger& tr = M.Traeger[std::size_t(t)];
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
            double p = titel.Basis * (0.45 + 0.55 * std::exp(-km / 25));
            if (titel.Konkurrent)
                p = titel.Basis * (0.5 + 0.5 * std::exp(-km / 10));
            if (umland)
                p = titel.Basis * 0.5 * std::exp(-km / 30);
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
    std::vector<int> blitz, lokal;
    for (const int s : staedte)
        if (Gems[std::size_t(s)].Einw >= 450000 && blitz.size() < 12)
            blitz.push_back(s);
        else if (lokal.size() < 3)
            lokal.push_back(s);
    TDemoRandom rnd = Rnd(tgTitel, 200);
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
        for (const int g : d.Kern)
            d.Anteil[g] = 0.01 + spitze * std::exp(-Km(Gems[std::size_t(g)].Pos, Gems[std::size_t(stadt)].Pos) / 10);
    };
    if (!blitz.empty()) {
        if (blitz.size() == 1) {
            BlitzTitel =
                NeuerTraeger(KaufCode0, NeuerName(QStringLiteral("Blitz ") + Kurzort(Gems[std::size_t(blitz[0])].Name)),
                             TZtgRolle::Ausgabe);
            edition(BlitzTitel, blitz[0], 30, 0.07);
        } else {
            BlitzTitel = NeuerTraeger(KaufCode0, NeuerName(QStringLiteral("Blitz")), TZtgRolle::Titel);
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
        const bool heimat = u.Heimat.Lon != 0;
        tr.Art = tr.AuflArt = heimat ? zaUe | zaUeRe : zaUe;
        tr.Tage1 = ZtgTage::MoFr;
        tr.Tage2 = ZtgTage::Sa;
        const int ed = NeueEd(t);
        TEd& d = Eds[std::size_t(ed)];
        TDemoRandom rnd = Rnd(tgTitel, 300 + std::uint64_t(n));
        d.Ueberall = true;
        d.WE = rnd.Range(1.1, 1.3);
        d.EPaper = rnd.Range(0.12, 0.25);
        const TPoint home = heimat ? GeoToMap(u.Heimat) : TPoint{};
        for (std::size_t g = 0; g < Gems.size(); ++g) {
            const TGemI& m = Gems[g];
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
    const std::size_t anzahl = G.Gebiete.size() > 5000 ? 2 : 1;
    for (std::size_t i = 0; i < anzahl && i < gross.size(); ++i) {
        const TTitelW& ti = Titel[std::size_t(gross[i])];
        const int t =
            NeuerTraeger(SoCode0 + 10 * n, NeuerName(ti.Name + QStringLiteral(" am Sonntag")), TZtgRolle::Ausgabe);
        TitelVon[std::size_t(t)] = gross[i];
        TEd& d = Eds[std::size_t(sonntag(t))];
        TDemoRandom rnd = Rnd(tgTitel, 500 + std::uint64_t(n));
        d.EPaper = rnd.Range(0.08, 0.15);
        for (const int e : ti.Eds)
            for (const int g : Eds[std::size_t(e)].Kern) {
                d.Kern.push_back(g);
                d.Anteil[g] = std::max(0.01, Eds[std::size_t(e)].Anteil.at(g) * 0.35);
            }
        std::sort(d.Kern.begin(), d.Kern.end());
        ++n;
    }
}

// ---- circulation per municipality, district and newspaper

void TZtgBuilder::Auflagen() {
    std::map<int, std::map<quint16, TZtgAtomAuflage>> proGem; // municipality -> atom -> record
    for (TEd& d : Eds) {
        if (!d.Ueberall)
            Verbinden(d);
        TZtgTraeger& t = M.Traeger[std::size_t(d.T)];
        TDemoRandom rnd = Rnd(tgAuflage, t.Code);
        std::set<int> kern(d.Kern.begin(), d.Kern.end());
        kern.insert(d.Bruecke.begin(), d.Bruecke.end());
        TZtgPaar summe{}, epaper{};
        std::set<int> laender;
        for (const auto& [g, anteil] : d.Anteil) {
            const TGemI& m = Gems[std::size_t(g)];
            const double roh = m.HH * anteil;
            qint32 n = qint32(std::floor(roh + rnd.Unit()));
            if (n <= 0 && (kern.count(g) || d.Ueberall))
                n = 1;
            if (n <= 0)
                continue;
            TZtgAtomAuflage a;
            a.Atom = t.Atom;
            if (d.Sonntag) {
                a.Auflage = {0, n};
            } else {
                a.Auflage = {n, std::max<qint32>(1, qint32(std::lround(n * d.WE)))};
            }
            const double e = d.EPaper * rnd.Range(0.8, 1.2);
            a.EPaper = {qint32(std::lround(a.Auflage[0] * e)), qint32(std::lround(a.Auflage[1] * e * 1.05))};
            a.LWert = std::min<qint32>(m.LWert,
                                       qint32(std::lround(std::max(a.Auflage[0], a.Auflage[1]) * rnd.Range(2.0, 2.6))));
            for (int k = 0; k < 2; ++k) {
                summe[std::size_t(k)] += a.Auflage[std::size_t(k)];
                epaper[std::size_t(k)] += a.EPaper[std::size_t(k)];
            }
            laender.insert(m.Land);
            proGem[g][t.Atom] = a;
        }
        t.Auflage = t.EAuflage = summe;
        t.EPaper = t.EEPaper = epaper;
        for (const int l : laender)
            t.Laender |= 1u << l;
        if (d.Ueberall)
            t.Gebiete = {quint16(GeoNummern::Nation)};
        else
            for (const int g : d.Kern)
                t.Gebiete.push_back(Gems[std::size_t(g)].Code);
        std::sort(t.Gebiete.begin(), t.Gebiete.end());
    }
    // Municipalities under their key; districts as the sums of their municipalities (a district
    // that shares its key with its one municipality reads the same run).
    for (const auto& [g, atome] : proGem) {
        std::vector<TZtgAtomAuflage>& list = M.Auflagen[Gems[std::size_t(g)].GKZ];
        for (const auto& [atom, a] : atome)
            list.push_back(a);
    }
    for (const TKreisI& k : Kreise) {
        if (M.Auflagen.count(k.GKZ))
            continue;
        std::map<quint16, TZtgAtomAuflage> sum;
        for (const int g : k.Gems) {
            const auto it = proGem.find(g);
            if (it == proGem.end())
                continue;
            for (const auto& [atom, a] : it->second) {
                TZtgAtomAuflage& s = sum[atom];
                s.Atom = atom;
                s.LWert += a.LWert;
                for (int i = 0; i < 2; ++i) {
                    s.Auflage[std::size_t(i)] += a.Auflage[std::size_t(i)];
                    s.EPaper[std::size_t(i)] += a.EPaper[std::size_t(i)];
                }
            }
        }
        std::vector<TZtgAtomAuflage>& list = M.Auflagen[k.GKZ];
        for (const auto& [atom, a] : sum)
            list.push_back(a);
    }
    // Titles: the sums of their editions.
    for (TZtgTraeger& t : M.Traeger) {
        if (t.Rolle != TZtgRolle::Titel &&
            !(t.Rolle == TZtgRolle::Kombi && TitelVon[std::size_t(TraegerIndex[t.Code])] >= 0))
            continue;
        for (const quint16 c : t.Kinder)
            AddKind(t, M.Traeger[std::size_t(TraegerIndex[c])]);
    }
}

// ---- combinations

void TZtgBuilder::Kombis() {
    TDemoRandom rnd = Rnd(tgKombi);
    int next = KombiCode0;
    const bool voll = G.Gebiete.size() > 5000;
    // Neighbourhood of the regional titles (bookable main titles only).
    std::vector<int> haupt;
    for (std::size_t i = 0; i < Titel.size(); ++i)
        if (!Titel[i].Konkurrent && !Titel[i].NurKombi)
            haupt.push_back(int(i));
    std::map<int, int> titelVonGem;
    for (const int i : haupt)
        for (const int g : Titel[std::size_t(i)].Gems)
            titelVonGem.emplace(g, i);
    std::map<int, std::set<int>> titelNb;
    for (const int i : haupt)
        for (const int g : Titel[std::size_t(i)].Gems)
            for (const int n : Gems[std::size_t(g)].Nb)
                if (const auto it = titelVonGem.find(n); it != titelVonGem.end() && it->second != i)
                    titelNb[i].insert(it->second);

    const auto kombi = [&](const QString& name, const std::vector<quint16>& kinder, bool nvTLO) {
        const int t = NeuerTraeger(next++, NeuerName(name), TZtgRolle::Kombi);
        TZtgTraeger& k = M.Traeger[std::size_t(t)];
        k.Kinder = kinder;
        for (const quint16 c : kinder)
            AddKind(k, M.Traeger[std::size_t(TraegerIndex[c])]);
        const TZtgTraeger& erst = M.Traeger[std::size_t(TraegerIndex[kinder[0]])];
        k.Vermarkter = nvTLO ? TalmoAdresse : erst.Vermarkter;
        k.BeiAdresse = erst.BeiAdresse;
        if (nvTLO)
            k.NVermarkter |= 2;
        return t;
    };

    // Neighbouring titles of different publishers, sold together.
    std::set<int> vergeben;
    const std::size_t ziel = voll ? 12 : 1;
    std::size_t regional = 0;
    for (const int i : haupt) {
        if (regional >= ziel)
            break;
        if (vergeben.count(i) || rnd.Unit() < 0.5)
            continue;
        std::vector<int> teile{i};
        for (const int n : titelNb[i])
            if (!vergeben.count(n) && Titel[std::size_t(n)].Verlag != Titel[std::size_t(i)].Verlag &&
                teile.size() < std::size_t(2 + rnd.Below(2)))
                teile.push_back(n);
        if (teile.size() < 2)
            continue;
        QStringList orte;
        std::vector<quint16> kinder;
        for (const int k : teile) {
            vergeben.insert(k);
            orte << Kurzort(Gems[std::size_t(Titel[std::size_t(k)].Sitz)].Name);
            kinder.push_back(M.Traeger[std::size_t(Titel[std::size_t(k)].T)].Code);
        }
        kombi(QStringLiteral("Anzeigenkombi ") + orte.join(u'/'), kinder, false);
        ++regional;
    }
    // Two neighbouring editions of different titles.
    const std::size_t zielLokal = voll ? 8 : 1;
    std::size_t lokal = 0;
    std::set<int> edVergeben;
    for (std::size_t e = 0; e < Eds.size() && lokal < zielLokal; ++e) {
        const TZtgTraeger& a = M.Traeger[std::size_t(Eds[e].T)];
        const int ta = TitelVon[std::size_t(Eds[e].T)];
        if (a.Rolle != TZtgRolle::Ausgabe || ta < 0 || Titel[std::size_t(ta)].Konkurrent || edVergeben.count(int(e)) ||
            Eds[e].Sonntag || rnd.Unit() < 0.7)
            continue;
        std::set<int> kern(Eds[e].Kern.begin(), Eds[e].Kern.end());
        int partner = -1;
        for (std::size_t f = 0; f < Eds.size() && partner < 0; ++f) {
            const int tf = TitelVon[std::size_t(Eds[f].T)];
            if (f == e || tf < 0 || tf == ta || Titel[std::size_t(tf)].Konkurrent || edVergeben.count(int(f)) ||
                Eds[f].Sonntag || M.Traeger[std::size_t(Eds[f].T)].Rolle != TZtgRolle::Ausgabe)
                continue;
            for (const int g : Eds[f].Kern) {
                bool nah = false;
                for (const int n : Gems[std::size_t(g)].Nb)
                    nah = nah || kern.count(n);
                if (nah) {
                    partner = int(f);
                    break;
                }
            }
        }
        if (partner < 0)
            continue;
        edVergeben.insert(int(e));
        edVergeben.insert(partner);
        const TZtgTraeger& b = M.Traeger[std::size_t(Eds[std::size_t(partner)].T)];
        const QString name = QStringLiteral("Lokalkombi %1/%2")
                                 .arg(Kurzort(Gems[std::size_t(Eds[e].Kern[0])].Name),
                                      Kurzort(Gems[std::size_t(Eds[std::size_t(partner)].Kern[0])].Name));
        kombi(name, {a.Code, b.Code}, false);
        ++lokal;
    }
    // The street-sale paper's northern cities.
    if (BlitzTitel >= 0 && M.Traeger[std::size_t(BlitzTitel)].Kinder.size() >= 3) {
        const auto& kinder = M.Traeger[std::size_t(BlitzTitel)].Kinder;
        kombi(QStringLiteral("Blitz Städte-Kombi"), {kinder[0], kinder[1], kinder[2]}, false);
    }
    // The national marketer's combination of regional titles all over the country (a code with
    // the special discount rule).
    std::vector<quint16> talmo;
    for (const int i : haupt)
        if (M.Traeger[std::size_t(Titel[std::size_t(i)].T)].NVermarkter & 2)
            talmo.push_back(M.Traeger[std::size_t(Titel[std::size_t(i)].T)].Code);
    if (talmo.size() > 15)
        talmo.resize(15);
    if (talmo.size() >= 2) {
        const int save = next;
        next = SonderKombi;
        const int t = kombi(QStringLiteral("Talmo Regionalkombi"), talmo, true);
        M.Traeger[std::size_t(t)].Art |= zaRe;
        next = save;
    }
}

// ---- publishers, marketers, addresses

quint16 TZtgBuilder::NeueAdresse(TZtgAdresse a) {
    const quint16 code = NextAdresse++;
    M.Adressen[code] = std::move(a);
    return code;
}

TZtgAdresse TZtgBuilder::Anschrift(const QString& name, int gem, TDemoRandom& rnd, const QString& slug) const {
    const TGemI& m = Gems[std::size_t(gem)];
    TZtgAdresse a;
    a.Name = name;
    const auto plz = G.GebietPLZ.find(m.Code);
    const qint32 p = plz != G.GebietPLZ.end() && !plz->second.empty() ? plz->second.front() : 0;
    a.PLZ = QStringLiteral("%1").arg(p, 5, 10, QChar(u'0'));
    a.Ort = m.Name;
    a.Strasse = QString::fromUtf8(Strassen[std::size_t(rnd.Below(int(Strassen.size())))]) +
                QStringLiteral(" %1").arg(1 + rnd.Below(120));
    const QString vorwahl = QStringLiteral("0%1").arg(p / 100 % 1000, 3, 10, QChar(u'0'));
    const int nummer = 1000 + rnd.Below(9000);
    a.Telefon = QStringLiteral("%1 %2-0").arg(vorwahl).arg(nummer);
    a.Telefax = QStringLiteral("%1 %2-199").arg(vorwahl).arg(nummer);
    if (rnd.Unit() < 0.4) {
        a.PostfachPLZ = QStringLiteral("%1").arg(p / 10 * 10 + 1, 5, 10, QChar(u'0'));
        a.Postfach = rnd.Unit() < 0.8 ? QString::number(100 + rnd.Below(9800)) : QString();
    }
    a.KontaktTelefon = QStringLiteral("%1 %2-%3").arg(vorwahl).arg(nummer).arg(100 + rnd.Below(90));
    a.Kontakt = QStringLiteral("anzeigen@%1.example").arg(slug);
    a.Buchung = QStringLiteral("DE-%1").arg(slug.left(12).toUpper());
    return a;
}

void TZtgBuilder::Verlage() {
    TDemoRandom rnd = Rnd(tgVerlage);
    NationaleVermarkter();
    RegionaleVerlage(rnd);
    VerlageDerTraeger(rnd);
}

void TZtgBuilder::NationaleVermarkter() {
    TZtgAdresse a;
    a.Name = QStringLiteral("Talmo Media GmbH");
    a.PLZ = QString::fromUtf8(Bueros[0].PLZ);
    a.Ort = QString::fromUtf8(Bueros[0].Ort);
    a.Strasse = QString::fromUtf8(Bueros[0].Strasse);
    a.Telefon = QString::fromUtf8(Bueros[0].Telefon);
    a.Telefax = QStringLiteral("040 30921-99");
    a.Kontakt = QStringLiteral("auftrag@talmo-media.example");
    a.KontaktTelefon = QStringLiteral("040 30921-100");
    a.Buchung = QStringLiteral("DE-TALMO");
    TalmoAdresse = NeueAdresse(a);
    for (const TBuero& b : Bueros) {
        TZtgAdresse o;
        o.Name = QString::fromUtf8(b.Name);
        o.PLZ = QString::fromUtf8(b.PLZ);
        o.Ort = QString::fromUtf8(b.Ort);
        o.Strasse = QString::fromUtf8(b.Strasse);
        o.Telefon = QString::fromUtf8(b.Telefon);
        o.Kontakt = QStringLiteral("%1@talmo-media.example").arg(Slug(o.Ort));
        BueroAdressen.push_back(NeueAdresse(o));
    }
    TZtgAdresse i;
    i.Name = QStringLiteral("Media Impact GmbH");
    i.PLZ = QStringLiteral("10969");
    i.Ort = QStringLiteral("Berlin");
    i.Strasse = QStringLiteral("Zimmerstraße 50");
    i.Telefon = QStringLiteral("030 25910-0");
    i.Kontakt = QStringLiteral("service@media-impact.example");
    ImpactAdresse = NeueAdresse(i);
}

int TZtgBuilder::NeuerVerlag(const QString& name, int sitz) {
    TVerlagW v;
    v.Name = name;
    v.Sitz = sitz;
    v.Slug = Slug(name).left(30);
    v.Code = quint16(VerlageW.size() + 1);
    v.Nielsen = quint8(1 << DemoLaender[std::size_t(std::max(1, Gems[std::size_t(sitz)].Land) - 1)].Nielsen);
    TDemoRandom r = Rnd(tgAdresse, v.Code);
    TZtgAdresse a = Anschrift(name, sitz, r, v.Slug);
    a.Zeile1 = QStringLiteral("Anzeigenabteilung");
    a.Zeile2 = QStringLiteral("Mo-Fr 8-17 Uhr");
    v.Adresse = NeueAdresse(a);
    if (r.Unit() < 0.5) {
        TZtgAdresse b = Anschrift(name, sitz, r, v.Slug);
        b.Zeile1 = QStringLiteral("Beilagenservice");
        b.Kontakt = QStringLiteral("beilagen@%1.example").arg(v.Slug);
        v.Beilagen = NeueAdresse(b);
    }
    TZtgBeiAdresse d;
    const TZtgAdresse da = Anschrift(name, sitz, r, v.Slug);
    d.Name = name;
    d.PLZ = da.PLZ;
    d.Ort = da.Ort;
    d.Strasse = QStringLiteral("Druckereiweg %1").arg(1 + r.Below(40));
    d.Telefon = da.Telefon;
    d.Bezeichnung = QStringLiteral("Druckzentrum ") + Kurzort(Gems[std::size_t(sitz)].Name);
    d.Digital = r.Unit() < 0.5 ? QStringLiteral("Digitale Beilage im E-Paper (PDF, max. 8 MB)") : QString();
    d.BreiteMin = 105;
    d.BreiteMax = r.Unit() < 0.5 ? 230 : 240;
    d.HoeheMin = 148;
    d.HoeheMax = r.Unit() < 0.5 ? 320 : 330;
    v.Druck = quint16(M.BeiAdressen.size() + 1);
    M.BeiAdressen[v.Druck] = d;
    M.Verlage[v.Code] = name;
    VerlageW.push_back(v);
    return int(VerlageW.size()) - 1;
}

QString TZtgBuilder::VerlagsName(TDemoRandom& rnd, int sitz) const {
    const QString ort = Kurzort(Gems[std::size_t(sitz)].Name);
    const QString adj = OrtsAdjektiv(Gems[std::size_t(sitz)].Name);
    const QString familie = QString::fromUtf8(Familien[std::size_t(rnd.Below(int(Familien.size())))]);
    switch (rnd.Below(5)) {
    case 0: return QStringLiteral("Verlagshaus %1 GmbH").arg(ort);
    case 1:
        return adj.isEmpty() ? QStringLiteral("Verlagsgesellschaft %1 mbH & Co. KG").arg(ort)
                             : QStringLiteral("%1 Verlagsgesellschaft mbH & Co. KG").arg(adj);
    case 2: return QStringLiteral("Zeitungsverlag %1 GmbH & Co. KG").arg(ort);
    case 3: return QStringLiteral("%1 Druck und Verlag GmbH").arg(familie);
    default: return QStringLiteral("%1 & Söhne Verlag KG").arg(familie);
    }
}

// Regional titles: some neighbouring titles of a state belong to one publishing group.
void TZtgBuilder::RegionaleVerlage(TDemoRandom& rnd) {
    for (std::size_t i = 0; i < Titel.size(); ++i) {
        TTitelW& t = Titel[i];
        if (!t.Konkurrent && i > 0 && rnd.Unit() < 0.35) {
            for (std::size_t j = 0; j < i; ++j) {
                const TTitelW& o = Titel[j];
                if (o.Konkurrent || o.Land != t.Land)
                    continue;
                bool nah = false;
                std::set<int> og(o.Gems.begin(), o.Gems.end());
                for (const int g : t.Gems)
                    for (const int n : Gems[std::size_t(g)].Nb)
                        nah = nah || og.count(n);
                if (nah) {
                    t.Verlag = o.Verlag;
                    VerlageW[std::size_t(o.Verlag)].Gruppe =
                        QStringLiteral("Mediengruppe ") + Kurzort(Gems[std::size_t(o.Sitz)].Name);
                    break;
                }
            }
        }
        if (t.Verlag < 0)
            t.Verlag = NeuerVerlag(VerlagsName(rnd, t.Sitz), t.Sitz);
    }
}

// The publisher, marketers, printer and portal of every newspaper; titles a national marketer
// sells (and their editions).
void TZtgBuilder::VerlageDerTraeger(TDemoRandom& rnd) {
    std::vector<char> talmo(Titel.size(), 0);
    for (std::size_t i = 0; i < Titel.size(); ++i)
        talmo[i] = !Titel[i].Konkurrent && rnd.Unit() < 0.45;

    int groesste = 0;
    for (std::size_t g = 0; g < Gems.size(); ++g)
        if (Gems[g].Einw > Gems[std::size_t(groesste)].Einw)
            groesste = int(g);
    int blitzVerlag = -1, ueVerlag = -1;
    quint16 titelCode = 1;
    std::map<int, quint16> titelRecord; // regional title -> kind 8 code
    std::map<QString, quint16> gruppenTitel;
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        const int ti = TitelVon[i];
        int verlag = -1;
        if (ti >= 0) {
            const TTitelW& tw = Titel[std::size_t(ti)];
            verlag = tw.Verlag;
            if (!titelRecord.count(ti)) {
                titelRecord[ti] = titelCode;
                M.Titel[titelCode++] = tw.Name;
            }
            t.Titel1 = titelRecord[ti];
            const QString& gruppe = VerlageW[std::size_t(verlag)].Gruppe;
            if (!gruppe.isEmpty()) {
                if (!gruppenTitel.count(gruppe)) {
                    gruppenTitel[gruppe] = titelCode;
                    M.Titel[titelCode++] = QStringLiteral("Zeitungsgruppe ") + gruppe.mid(13);
                }
                t.Titel2 = gruppenTitel[gruppe];
            }
            if (talmo[std::size_t(ti)])
                t.NVermarkter |= 2;
        } else if (t.Art & zaKa) {
            if (t.Name.startsWith(QLatin1String("Blitz"))) {
                if (blitzVerlag < 0)
                    blitzVerlag = NeuerVerlag(QStringLiteral("Blitz Verlag GmbH"), groesste);
                verlag = blitzVerlag;
                t.NVermarkter |= 4;
            } else {
                verlag = NeuerVerlag(VerlagsName(rnd, SitzVon(int(i))), SitzVon(int(i)));
            }
        } else if (t.Code >= UeCode0 && t.Code < KombiCode0) {
            if (t.Name.startsWith(QLatin1String("Blitz")) && blitzVerlag >= 0)
                verlag = blitzVerlag;
            else if (t.Name == QLatin1String("Allgemeine Sonntagszeitung") && ueVerlag >= 0)
                verlag = ueVerlag;
            else {
                verlag = NeuerVerlag(QStringLiteral("%1 Verlag GmbH").arg(t.Name), groesste);
                if (t.Name == QLatin1String("Neue Allgemeine Zeitung"))
                    ueVerlag = verlag;
            }
            t.NVermarkter |= (t.Code / 10) % 2 ? 4 : 0;
        }
        if (verlag < 0)
            continue;
        if (t.Titel1 == 0) {
            t.Titel1 = titelCode;
            M.Titel[titelCode++] = t.Name;
        }
        const TVerlagW& v = VerlageW[std::size_t(verlag)];
        t.Verlag = v.Code;
        t.Vermarkter = v.Adresse;
        if (v.Beilagen) {
            t.AVermarkter = v.Adresse;
            t.BVermarkter = v.Beilagen;
        }
        t.BeiAdresse = v.Druck;
        const QString slug = Slug(ti >= 0 ? Titel[std::size_t(ti)].Name : t.Name);
        t.Portal = QStringLiteral("www.%1.example").arg(slug);
        if (t.NVermarkter & 4)
            t.Vermarkter = ImpactAdresse;
    }
    PublisherOf.assign(M.Traeger.size(), -1);
    for (std::size_t i = 0; i < M.Traeger.size(); ++i)
        for (std::size_t v = 0; v < VerlageW.size(); ++v)
            if (VerlageW[v].Code == M.Traeger[i].Verlag && M.Traeger[i].Verlag != 0)
                PublisherOf[i] = int(v);
}

// ---- page formats

void TZtgBuilder::Seiten() {
    M.Formate = {
        {11, QStringLiteral("Rheinisch"), 2, 7, 6, 1.17f, 45, 53, 330, 487, 690},
        {12, QStringLiteral("Berliner"), 1, 6, 5, 1.2f, 45, 55, 285, 430, 600},
        {13, QStringLiteral("Nordisch"), 3, 8, 6, 1.25f, 44, 60, 374, 520, 782},
        {14, QStringLiteral("Rheinisch 7/5"), 2, 7, 5, 1.3f, 45, 63, 330, 487, 690},
        {15, QStringLiteral("Halbrheinisch"), 2, 5, 4, 1.2f, 45, 56, 235, 320, 490},
    };
    const auto format = [&](quint8 code) -> const TZtgFormat& {
        for (const TZtgFormat& f : M.Formate)
            if (f.Code == code)
                return f;
        return M.Formate[0];
    };
    const auto setze = [&](TZtgTraeger& t, quint8 typ, TDemoRandom& rnd) {
        const TZtgFormat& f = format(typ);
        t.Typ = f.Code;
        t.ASp = f.ASp;
        t.TSp = f.TSp;
        t.ASpBr = f.ASpBr;
        t.TSpBr = f.TSpBr;
        t.SatzBr = f.SatzBr;
        t.SatzHo = f.SatzHo;
        t.PanBr = f.PanBr;
        t.Faktor = rnd.Unit() < 0.1 ? 1.0f : float(Runden(f.Faktor * rnd.Range(0.97, 1.03), 2));
    };
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        if (t.Rolle == TZtgRolle::Kombi && TitelVon[i] < 0)
            continue;
        TDemoRandom rnd = Rnd(tgProfil, t.Code);
        quint8 typ = 11;
        if (TitelVon[i] >= 0 && !(t.Art & zaSo))
            typ = Titel[std::size_t(TitelVon[i])].Typ;
        else if (t.Art & zaKa)
            typ = t.Name.startsWith(QLatin1String("Blitz")) ? 11 : 15;
        else if (t.Art & zaUe)
            typ = (t.Code / 10) % 2 ? 13 : 12;
        else if (t.Art & zaSo)
            typ = 12;
        setze(t, typ, rnd);
    }
    // A combination takes the page of its parts when they share one, else has none of its own.
    for (TZtgTraeger& t : M.Traeger) {
        if (t.Rolle != TZtgRolle::Kombi || t.Typ != 0 || t.Kinder.empty())
            continue;
        const TZtgTraeger& erst = M.Traeger[std::size_t(TraegerIndex[t.Kinder[0]])];
        bool gleich = true;
        for (const quint16 c : t.Kinder)
            gleich = gleich && M.Traeger[std::size_t(TraegerIndex[c])].Typ == erst.Typ;
        if (!gleich)
            continue;
        t.Typ = erst.Typ;
        t.ASp = erst.ASp;
        t.TSp = erst.TSp;
        t.ASpBr = erst.ASpBr;
        t.TSpBr = erst.TSpBr;
        t.SatzBr = erst.SatzBr;
        t.SatzHo = erst.SatzHo;
        t.PanBr = erst.PanBr;
        t.Faktor = erst.Faktor;
    }
}

// ---- what every newspaper carries

void TZtgBuilder::Eigenschaften() {
    const int jahr = Opt.Jahr;
    const auto rund100 = [](double v) { return qint32(std::lround(v / 100) * 100); };
    // Atom owners first, then titles and combinations as the sums of their parts.
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        TDemoRandom rnd = Rnd(tgProfil, 1000000 + t.Code);
        if (t.Rolle != TZtgRolle::Kombi || TitelVon[i] >= 0)
            t.ZIS = ZISBasis + t.Code;
        if (t.Atom == 0)
            continue;
        t.BZwang = rnd.Unit() < 0.2;
        if (rnd.Unit() < 0.9) {
            for (int k = 0; k < 2; ++k) {
                t.BPrint[std::size_t(k)] = rund100(t.Auflage[std::size_t(k)] * 0.98);
                t.BDigital[std::size_t(k)] = t.BZwang ? rund100(t.EPaper[std::size_t(k)]) : 0;
                t.BAuflage[std::size_t(k)] = t.BPrint[std::size_t(k)] + t.BDigital[std::size_t(k)];
            }
        }
        const bool gross = t.Auflage[0] + t.Auflage[1] > 100000;
        if (gross || rnd.Unit() < 0.9) {
            t.Quellen = aqIVW | (rnd.Unit() < 0.2 ? quint32(aqZMG) : 0u);
        } else {
            t.Quellen = aqVerlag;
            t.QuellenJahr = jahr - 1;
        }
        const bool lokal = TitelVon[i] >= 0 && !(t.Art & zaSo);
        t.NurOrt = lokal && t.Rolle == TZtgRolle::Ausgabe && rnd.Unit() < 0.03;
        t.SFSperre = rnd.Unit() < 0.03;
    }
    for (TZtgTraeger& t : M.Traeger) {
        if (t.Atom != 0)
            continue;
        TDemoRandom rnd = Rnd(tgProfil, 2000000 + t.Code);
        for (const quint16 c : t.Kinder) {
            const TZtgTraeger& k = M.Traeger[std::size_t(TraegerIndex[c])];
            for (int j = 0; j < 2; ++j) {
                t.BAuflage[std::size_t(j)] += k.BAuflage[std::size_t(j)];
                t.BPrint[std::size_t(j)] += k.BPrint[std::size_t(j)];
                t.BDigital[std::size_t(j)] += k.BDigital[std::size_t(j)];
            }
            t.BZwang = t.BZwang || k.BZwang;
            if (t.Rolle == TZtgRolle::Titel)
                t.Quellen |= k.Quellen & (aqIVW | aqZMG);
        }
        // Most titles are audited as a whole too.
        if (t.Rolle == TZtgRolle::Titel && rnd.Unit() < 0.67)
            t.Quellen |= aqIVW;
    }
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        TDemoRandom rnd = Rnd(tgProfil, 3000000 + t.Code);
        const double r = rnd.Unit();
        if (r < 0.08)
            t.Sperre = 1u << taTT;
        else if (r < 0.12)
            t.Sperre = (1u << taPT) | (1u << taPA);
        const double h = rnd.Unit();
        if (t.NurOrt)
            t.Hinweis = QStringLiteral("Anzeigen nur für Auftraggeber mit Sitz im Verbreitungsgebiet");
        else if (h < 0.1 && t.Rolle != TZtgRolle::Kombi)
            t.Hinweis = QStringLiteral("Erscheint nicht an gesetzlichen Feiertagen");
        else if (h < 0.15 && TitelVon[i] >= 0)
            t.Hinweis = QStringLiteral("Amtliches Bekanntmachungsblatt des Kreises");
        else if (t.Rolle == TZtgRolle::Kombi)
            t.Hinweis = QStringLiteral("Nur gemeinsam belegbar");
        t.Mappe = Mappe(t, jahr);
    }
}

// ---- tariffs

QString TZtgBuilder::Mappe(const TZtgTraeger& t, int jahr) const {
    const int i = TraegerIndex.at(t.Code);
    const int ti = TitelVon[std::size_t(i)];
    if (ti >= 0)
        return QStringLiteral("T%1-%2").arg(M.Traeger[std::size_t(Titel[std::size_t(ti)].T)].Code).arg(jahr);
    if (t.Code >= KaufCode0 && t.Code < KaufCode0 + 20)
        return QStringLiteral("B%1-%2").arg(KaufCode0).arg(jahr);
    if (t.Rolle == TZtgRolle::Kombi)
        return QStringLiteral("K%1-%2").arg(t.Code).arg(jahr);
    return QStringLiteral("Z%1-%2").arg(t.Code).arg(jahr);
}

void TZtgBuilder::NeueMappe(const QString& mappe, int jahr, const TZtgTraeger* t, quint8 heimat, quint16 adresse) {
    if (M.TarifDateien.count(mappe))
        return;
    TDemoRandom rnd = Rnd(tgAdresse, TextKey(mappe));
    TZtgTarifDatei d;
    d.Nummer = 40 + jahr - 2000;
    if (rnd.Unit() < 0.9 || !t)
        d.Datei = QStringLiteral("%1_%2.pdf").arg(mappe.section(u'-', 0, 0).toLower()).arg(jahr);
    else
        d.Datei = QStringLiteral("www.%1.example/mediadaten/preisliste-%2").arg(Slug(t->Name)).arg(jahr);
    M.TarifDateien[mappe] = d;
    std::vector<TZtgZustaendigkeit>& z = M.Zustaendigkeiten[mappe];
    if (adresse != 0 && heimat != 0)
        z.push_back({adresse, heimat, M.Adressen[adresse].Name});
    // The national marketer's offices for the regions the publisher does not serve itself.
    for (std::size_t k = 0; k < BueroAdressen.size(); ++k)
        if (const quint8 regionen = adresse != 0 ? quint8(Bueros[k].Nielsen & ~heimat) : Bueros[k].Nielsen)
            z.push_back({BueroAdressen[k], regionen, QString::fromUtf8(Bueros[k].Name)});
}

double TZtgBuilder::MMPreis(const TZtgTraeger& t) const {
    if (t.Atom == 0) {
        double p = 0;
        for (const quint16 c : t.Kinder)
            p += MMPreis(M.Traeger[std::size_t(TraegerIndex.at(c))]);
        return Runden(std::min(p * 0.85, 40.0), 2);
    }
    const double n = std::max(1, t.Tage1 != 0 ? t.Auflage[0] : t.Auflage[1]);
    TDemoRandom rnd = Rnd(tgTarif, t.Code);
    return Runden(std::clamp(0.0045 * std::pow(n, 0.62) * rnd.Range(0.85, 1.15), 0.5, 15.0), 2);
}

void TZtgBuilder::Jahrestarife(TZtgTraeger& t, int jahr, double preis, TDemoRandom& prof) {
    const qint32 von = Tag(jahr, 1, 1), bis = Tag(jahr, 12, 31);
    const QString mappe = Mappe(t, jahr);
    const bool sonntag = t.Tage1 == 0;
    const bool split = !sonntag && prof.Unit() < 0.4;
    const int farbModus = prof.Below(3);
    const bool lokal = (t.Art & zaRe) && t.Rolle != TZtgRolle::Kombi && prof.Unit() < 0.6;
    const bool rubriken = (t.Art & zaRe) && !sonntag && prof.Unit() < 0.7;
    const bool titelseite = prof.Unit() < 0.4;
    const bool bruch = prof.Unit() < 0.8;
    const bool eck = prof.Unit() < 0.5;
    const bool textseite = prof.Unit() < 0.8;
    const bool fip = prof.Unit() < 0.2;
    const bool schwelle = prof.Unit() < 0.3;
    const bool mindest = prof.Unit() < 0.4;
    const bool einfarb = prof.Unit() < 0.15;
    const bool hinweis = prof.Unit() < 0.3;
    const bool kfz = prof.Unit() < 0.2;
    const bool touristik = prof.Unit() < 0.1;
    const double jahrFaktor = jahr < Opt.Jahr ? 0.96 : jahr > Opt.Jahr ? 1.04 : 1.0;
    const double beilage = prof.Range(45, 70) * (t.Auflage[0] + t.Auflage[1] < 40000 ? 1.25 : 1.0);
    const bool beilageTPB = prof.Unit() < 0.3;
    const quint8 alleTage = sonntag ? t.Tage2 : quint8(t.Tage1 | t.Tage2);
    const double seiteMM = double(t.ASp) * t.SatzHo;
    std::vector<TZtgTarif>& list = M.AnzeigenTarife[t.Code];
    // A new print tariff of the newspaper's own for the year.
    const auto grund = [&](quint8 art, quint8 tage) {
        TZtgTarif r;
        r.Code = NextTarif++;
        r.Traeger = t.Code;
        r.Mappe = mappe;
        r.MTyp = 1;
        r.GVon = von;
        r.GBis = bis;
        r.Tage = tage;
        r.Art = art;
        r.BArt = baPrint;
        r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
        r.MVG = 15;
        return r;
    };
    const auto neu = [&](quint8 art, quint8 farbe, double p, quint8 tage) -> TZtgTarif& {
        TZtgTarif r = grund(art, tage);
        r.Farbe = farbe;
        r.Preis = Runden(p, 2);
        list.push_back(r);
        return list.back();
    };
    struct TTageGruppe {
        quint8 Tage;
        double Faktor;
    };
    std::vector<TTageGruppe> gruppen;
    if (sonntag)
        gruppen = {{t.Tage2, 1.0}};
    else if (split && t.Tage2 != 0)
        gruppen = {{t.Tage1, 1.0}, {t.Tage2, 1.12}};
    else
        gruppen = {{alleTage, 1.0}};
    for (const TTageGruppe& tg : gruppen) {
        const double p = preis * tg.Faktor;
        TZtgTarif& sw = neu(taAN, faSw, p, tg.Tage);
        sw.SpMin = 1;
        sw.HMin = mindest ? 20 : 10;
        sw.VolMin = mindest ? 30 : 0;
        sw.HSchw = schwelle ? quint16(t.SatzHo - 60) : 0;
        if (lokal)
            sw.OPreis = Runden(p * 0.8, 2);
        if (hinweis)
            sw.Hinweis = QStringLiteral("Preise zuzüglich Mehrwertsteuer");
        const TZtgTarif basis = sw; // sw dangles once the list grows
        TZtgTarif f = basis;
        f.Code = NextTarif++;
        f.Farbe = fa4c;
        f.Hinweis.clear();
        switch (farbModus) {
        case 0:
            f.Zuschlag = std::round(p * 180 / 10) * 10;
            if (lokal)
                f.OZuschlag = std::round(f.Zuschlag * 0.8 / 10) * 10;
            f.Hinweis = QStringLiteral("Farbzuschlag je Anzeige");
            break;
        case 1:
            f.Preis = Runden(p * 1.3, 2);
            if (lokal)
                f.OPreis = Runden(p * 1.3 * 0.8, 2);
            break;
        default:
            f.Aufschlag = 30;
            f.Aufschlagsart = Standard | tfPZA;
            f.MinAufschlag = std::round(p * 60);
        }
        list.push_back(f);
        if (einfarb) {
            TZtgTarif z = basis;
            z.Code = NextTarif++;
            z.Farbe = fa1z;
            z.Zuschlag = std::round(p * 80 / 10) * 10;
            z.Hinweis.clear();
            list.push_back(z);
        }
        if (textseite) {
            for (const quint8 farbe : {faSw, fa4c}) {
                TZtgTarif& tb =
                    neu(taTB, farbe, p * 1.5 * (fip ? t.Faktor : 1.0) * (farbe == fa4c ? 1.3 : 1.0), tg.Tage);
                tb.HMin = 30;
                if (fip)
                    tb.Preisart |= tfFIP;
            }
        }
        if (eck) {
            TZtgTarif& e = neu(taTE, fa4c, p * 1.9, tg.Tage);
            e.SpMin = 2;
            e.SpMax = 4;
            e.HMin = 50;
            e.HMax = 250;
        }
        if (titelseite) {
            TZtgTarif& ts = neu(taAN, fa4c, p * 3, tg.Tage);
            ts.Platz = QStringLiteral("Titelseite");
            ts.SpMin = 1;
            ts.SpMax = 3;
            ts.HMin = 20;
            ts.HMax = 100;
            ts.Hinweis = QStringLiteral("Nur nach Verfügbarkeit");
        }
        if (bruch && seiteMM > 0) {
            const std::pair<quint8, double> teile[] = {{ta1S, 1.0}, {taS2, 0.5}, {taS3, 1.0 / 3}, {taS4, 0.25}};
            for (const auto& [art, anteil] : teile)
                neu(art, fa4c, std::round(p * 1.25 * seiteMM * anteil * 0.95 / 10) * 10, tg.Tage);
        }
    }
    if (rubriken) {
        neu(taST, faSw, preis * 0.85, ZtgTage::Sa).HMin = 10;
        neu(taIM, faSw, preis * 0.8, quint8((1 << 3) | ZtgTage::Sa)).HMin = 10;
        if (kfz)
            neu(taKF, faSw, preis * 0.8, ZtgTage::Sa);
        if (touristik)
            neu(taTO, fa4c, preis * 0.9, alleTage);
    }

    // Inserts by weight class, priced per thousand.
    std::vector<TZtgTarif>& bl = M.BeilagenTarife[t.Code];
    const std::pair<quint16, quint16> klassen[] = {{0, 20}, {21, 40}, {41, 60}, {61, 100}};
    for (std::size_t k = 0; k < 4; ++k) {
        TZtgTarif r = grund(taBE, alleTage);
        r.VolMin = klassen[k].first;
        r.VolMax = klassen[k].second;
        r.Preis = Runden((beilage + 11.0 * double(k)) * jahrFaktor, 2);
        if (beilageTPB) {
            r.Aufschlag = 3.5;
            r.Aufschlagsart = tfMVG | tfTPB;
        }
        bl.push_back(r);
    }
    if (t.BZwang) {
        TZtgTarif r = bl.back();
        r.Code = NextTarif++;
        r.BArt = baDigital;
        r.VolMin = r.VolMax = 0;
        r.Preis = Runden(30.0 * jahrFaktor, 2);
        r.Aufschlag = 0;
        r.Aufschlagsart = Standard;
        r.Hinweis = QStringLiteral("Digitale Beilage im E-Paper");
        bl.push_back(r);
    }
}

// A combination is priced per member: one tariff for each member, gathered into one booking.
void TZtgBuilder::Kombitarife(const TZtgTraeger& k, int jahr) {
    TDemoRandom rnd = Rnd(tgKombi, k.Code);
    const double nachlass = rnd.Range(0.10, 0.25);
    const bool farbPreis = rnd.Unit() < 0.5;
    const double f = jahr < Opt.Jahr ? 0.96 : jahr > Opt.Jahr ? 1.04 : 1.0;
    std::vector<TZtgTarif>& list = M.AnzeigenTarife[k.Code];
    for (const quint8 farbe : {faSw, fa4c})
        for (const quint16 c : k.Kinder) {
            const TZtgTraeger& kind = M.Traeger[std::size_t(TraegerIndex[c])];
            const double p = MMPreis(kind) * f * (1 - nachlass);
            TZtgTarif r;
            r.Code = NextTarif++;
            r.Traeger = k.Code;
            r.Mappe = Mappe(k, jahr);
            r.Mitglied = c;
            r.MTyp = 1;
            r.GVon = Tag(jahr, 1, 1);
            r.GBis = Tag(jahr, 12, 31);
            r.Tage = quint8(k.Tage1 | k.Tage2);
            r.Art = taAN;
            r.BArt = baPrint;
            r.Farbe = farbe;
            r.SpMin = 1;
            r.HMin = 10;
            r.Preis = Runden(farbe == fa4c && farbPreis ? p * 1.3 : p, 2);
            if (farbe == fa4c && !farbPreis)
                r.Zuschlag = std::round(p * 150 / 10) * 10;
            r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
            r.MVG = 15;
            list.push_back(r);
        }
    // Inserts in all members at one price per thousand.
    TZtgTarif r;
    r.Traeger = k.Code;
    r.Mappe = Mappe(k, jahr);
    r.MTyp = 1;
    r.GVon = Tag(jahr, 1, 1);
    r.GBis = Tag(jahr, 12, 31);
    r.Tage = quint8(k.Tage1 | k.Tage2);
    r.Art = taBE;
    r.BArt = baPrint;
    r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
    r.MVG = 15;
    const double basis = rnd.Range(40, 60) * f;
    for (const auto& [lo, hi] : {std::pair<quint16, quint16>{0, 30}, {31, 60}, {61, 100}}) {
        r.Code = NextTarif++;
        r.VolMin = lo;
        r.VolMax = hi;
        r.Preis = Runden(basis + hi / 5.0, 2);
        M.BeilagenTarife[k.Code].push_back(r);
    }
}

// Payment terms, discount scales, deadline rules and the tariff folder of a newspaper for a year.
void TZtgBuilder::Nebentarife(const TZtgTraeger& t, int jahr, TDemoRandom& prof) {
    const qint32 von = Tag(jahr, 1, 1), bis = Tag(jahr, 12, 31);
    const bool lastschrift = prof.Unit() < 0.5;
    const float skonto = prof.Unit() < 0.5 ? 2.0f : 3.0f;
    const bool minimum = prof.Unit() < 0.3;
    const bool inkrement = prof.Unit() < 0.2;
    const bool bonus = prof.Unit() < 0.1;
    const bool wert = prof.Unit() < 0.3;
    const bool mittag = prof.Unit() < 0.7;
    std::vector<TZtgZahlung>& z = M.Zahlungen[t.Code];
    z.push_back({quint16(z.size() + 1), von, bis, 3, 14, skonto, quint16(minimum ? 50 : 0)});
    z.push_back({quint16(z.size() + 1), von, bis, 4, 30, 0, 0});
    if (lastschrift)
        z.push_back({quint16(z.size() + 1), von, bis, 5, 0, skonto + 1, 0});

    std::vector<TZtgKondi>& k = M.Kondis[t.Code];
    const auto staffel = [&](quint8 art, quint8 mass, std::vector<std::pair<qint32, float>> stufen, bool ink,
                             float bonusAb) {
        for (std::size_t i = 0; i < stufen.size(); ++i) {
            TZtgKondi r;
            r.Code = NextKondi++;
            r.Traeger = t.Code;
            r.Art = art;
            r.Mass = mass;
            r.GVon = von;
            r.GBis = bis;
            r.Von = stufen[i].first;
            r.Bis = i + 1 < stufen.size() ? stufen[i + 1].first - 1 : 0;
            r.Rabatt = stufen[i].second;
            r.Bonus = bonusAb > 0 && r.Von >= bonusAb ? 1.0f : 0.0f;
            r.Inkrement = ink;
            k.push_back(r);
        }
    };
    staffel(taAN, kmMA, {{3, 3}, {6, 5}, {12, 10}, {24, 15}, {52, 20}}, false, bonus ? 24 : 0);
    staffel(taAN, kmMM, {{1000, 3}, {3000, 5}, {5000, 10}, {10000, 15}, {20000, 20}}, inkrement, 0);
    if (wert)
        staffel(taAN, kmWE, {{10000, 2}, {25000, 4}, {50000, 6}, {100000, 10}}, false, 0);
    staffel(taBE, kmAU, {{100000, 2}, {250000, 4}, {500000, 6}, {1000000, 8}}, false, 0);

    std::vector<TZtgTermin>& d = M.Termine[t.Code];
    const double zeit = mittag ? 0.5 : 10.0 / 24;
    quint16 nr = quint16(d.size() + 1);
    const auto regel = [&](quint8 art, quint8 farben, quint8 tage, quint8 abschluss, quint8 anliefer, double uhr) {
        d.push_back({nr++, von, bis, farben, tage, art, true, abschluss, anliefer, uhr});
    };
    if (t.Tage1 != 0) {
        regel(taAN, 0x0F, t.Tage1, 2, 2, zeit);
        regel(taAN, 0x10, t.Tage1, 3, 3, zeit);
    }
    if (t.Tage2 != 0) {
        regel(taAN, 0x0F, t.Tage2, 3, 3, zeit);
        regel(taAN, 0x10, t.Tage2, 4, 4, zeit);
    }
    if ((t.Art & zaRe) && t.Tage2 == ZtgTage::Sa)
        regel(taST, 0x1F, ZtgTage::Sa, 3, 3, 16.0 / 24);
    regel(taBE, 0x1F, quint8(t.Tage1 | t.Tage2), 10, 5, 0.5);

    M.TarifMappen[t.Code].push_back(
        {Mappe(t, jahr), von, bis, QStringLiteral("Preisliste Nr. %1").arg(40 + jahr - 2000)});
}

// Standard formats: whole prices per format and day class, with the columns and height on the
// newspaper's text page; a combination offers its parts with their shares.
void TZtgBuilder::SFTarife(const TZtgTraeger& t, int jahr, double preis) {
    TDemoRandom rnd = Rnd(tgTarif, 5000000 + t.Code);
    const bool sw = rnd.Unit() < 0.3;
    const bool ohneSpalten = rnd.Unit() < 0.2;
    const qint32 von = Tag(jahr, 1, 1), bis = Tag(jahr, 12, 31);
    const QString datei = QStringLiteral("sf%1_%2.pdf").arg(t.Code).arg(jahr);
    // Columns, height and width of a format on a newspaper's text page.
    struct TMass {
        int Spalten;
        double Hoehe;
        double Breite;
        double MM; // millimetres on the ad page, for the price
    };
    const auto mass = [](const TZtgTraeger& n, int sf) {
        const int tsp = std::max<int>(1, n.TSp);
        const double h = n.SatzHo;
        const double luecke = tsp > 1 ? (n.SatzBr - tsp * n.TSpBr) / (tsp - 1) : 0;
        const auto breite = [&](int c) { return std::round(c * n.TSpBr + (c - 1) * luecke); };
        const double seite = double(n.ASp) * h;
        const int halb = (tsp + 1) / 2, drittel = (tsp + 2) / 3;
        switch (sf) {
        case 1: return TMass{tsp, h, breite(tsp), seite};
        case 2: return TMass{tsp, std::round(h / 2), breite(tsp), seite / 2};
        case 3: return TMass{halb, h, breite(halb), seite / 2};
        case 4: return TMass{tsp, std::round(h / 3), breite(tsp), seite / 3};
        case 5: return TMass{drittel, h, breite(drittel), seite / 3};
        case 6: return TMass{tsp, std::round(h / 4), breite(tsp), seite / 4};
        case 7: return TMass{halb, std::round(tsp * h / 4 / halb), breite(halb), seite / 4};
        default: {
            int c = 3;
            while (c < tsp && breite(c) < 178)
                ++c;
            return TMass{c, 250, breite(c), 1000};
        }
        }
    };
    std::vector<std::pair<quint8, double>> klassen;
    if (t.Tage1 != 0)
        klassen.push_back({t.Tage1, 1.0});
    if (t.Tage2 != 0)
        klassen.push_back({t.Tage2, 1.1});
    std::vector<TZtgSFTarif>& list = M.SFTarife[t.Code];
    for (const auto& [tage, faktor] : klassen)
        for (const quint8 farbe : sw ? std::vector<quint8>{fa4c, faSw} : std::vector<quint8>{fa4c})
            for (int sf = 1; sf <= 8; ++sf) {
                const double fp = faktor * (farbe == fa4c ? 1.25 : 1.0) * 0.9;
                TZtgSFTarif r;
                r.Traeger = t.Code;
                r.Datei = datei;
                r.GVon = von;
                r.GBis = bis;
                r.Format = QString::fromUtf8(FormatNamen[sf]);
                r.Tage = tage;
                r.Farbe = farbe;
                r.Art = quint8(sf);
                if (t.Rolle != TZtgRolle::Kombi) {
                    const TMass m = mass(t, sf);
                    r.Spalten = ohneSpalten ? 0 : m.Spalten;
                    r.Breite = m.Breite;
                    r.Hoehe = m.Hoehe;
                    r.Preis = std::round(preis * m.MM * fp / 10) * 10;
                    list.push_back(r);
                    continue;
                }
                // Head and parts.
                std::vector<TZtgSFTarif> teile;
                double summe = 0;
                for (const quint16 c : t.Kinder) {
                    const TZtgTraeger& kind = M.Traeger[std::size_t(TraegerIndex[c])];
                    const TMass m = mass(kind, sf);
                    TZtgSFTarif p = r;
                    p.Traeger = c;
                    p.Teil = true;
                    p.Format = kind.Name + QStringLiteral(" (") + r.Format + u')';
                    p.Spalten = m.Spalten;
                    p.Breite = m.Breite;
                    p.Hoehe = m.Hoehe;
                    p.Preis = std::round(MMPreis(kind) *
                                         (jahr < Opt.Jahr   ? 0.96
                                          : jahr > Opt.Jahr ? 1.04
                                                            : 1.0) *
                                         m.MM * fp * 0.85 / 10) *
                              10;
                    summe += p.Preis;
                    teile.push_back(p);
                }
                const TMass m = mass(M.Traeger[std::size_t(TraegerIndex[t.Kinder[0]])], sf);
                r.Spalten = m.Spalten;
                r.Breite = m.Breite;
                r.Hoehe = m.Hoehe;
                r.Preis = summe;
                list.push_back(r);
                list.insert(list.end(), teile.begin(), teile.end());
            }
    M.SFDokumente[t.Code].push_back({von, von, datei});
}

void TZtgBuilder::Tarife() {
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        const int verlag = i < PublisherOf.size() ? PublisherOf[i] : -1;
        const quint8 heimat = verlag >= 0 ? VerlageW[std::size_t(verlag)].Nielsen : 0;
        const quint16 adresse = verlag >= 0 ? VerlageW[std::size_t(verlag)].Adresse : 0;
        for (int jahr = Opt.Jahr - 1; jahr <= Opt.Jahr + 1; ++jahr)
            NeueMappe(Mappe(t, jahr), jahr, &t, heimat, adresse);
        if (!t.Buchbar)
            continue;
        const double preis = MMPreis(t);
        const bool sf = t.Rolle == TZtgRolle::Kombi ? !t.Kinder.empty() && t.Typ != 0
                                                    : !t.SFSperre && t.Auflage[0] + t.Auflage[1] >= 30000;
        TDemoRandom spalten = Rnd(tgTarif, 6000000 + t.Code);
        if (t.Rolle != TZtgRolle::Kombi && spalten.Unit() < 0.1 && t.TSp > 1) {
            const double la = t.ASp > 1 ? (t.SatzBr - t.ASp * t.ASpBr) / (t.ASp - 1) : 0;
            const double lt = (t.SatzBr - t.TSp * t.TSpBr) / (t.TSp - 1);
            for (int n = 1; n <= t.ASp; ++n)
                M.Spalten[t.Code].push_back({quint8(n), Runden(n * t.ASpBr + (n - 1) * la, 1),
                                             n <= t.TSp ? Runden(n * t.TSpBr + (n - 1) * lt, 1) : 0.0});
        }
        for (int jahr = Opt.Jahr - 1; jahr <= Opt.Jahr + 1; ++jahr) {
            const double f = jahr < Opt.Jahr ? 0.96 : jahr > Opt.Jahr ? 1.04 : 1.0;
            TDemoRandom prof = Rnd(tgProfil, 7000000 + t.Code);
            if (t.Rolle == TZtgRolle::Kombi)
                Kombitarife(t, jahr);
            else
                Jahrestarife(t, jahr, preis * f, prof);
            Nebentarife(t, jahr, prof);
            if (sf)
                SFTarife(t, jahr, preis * f);
        }
    }
}

// ---- discount groups

void TZtgBuilder::Gruppen() {
    TDemoRandom rnd = Rnd(tgGruppe);
    const std::size_t ziel = G.Gebiete.size() > 5000 ? 10 : 3;
    std::vector<int> haupt;
    for (std::size_t i = 0; i < Titel.size(); ++i)
        if (!Titel[i].Konkurrent && !Titel[i].NurKombi)
            haupt.push_back(int(i));
    std::map<int, int> titelVonGem;
    for (const int i : haupt)
        for (const int g : Titel[std::size_t(i)].Gems)
            titelVonGem.emplace(g, i);
    const qint32 von = Tag(Opt.Jahr - 1, 1, 1), bis = Tag(Opt.Jahr + 1, 12, 31);
    std::set<int> saaten;
    for (int runde = 0; runde < 4 && M.Gruppen.size() < ziel; ++runde)
        for (const int s : haupt) {
            if (M.Gruppen.size() >= ziel)
                break;
            if (saaten.count(s) || rnd.Unit() < 0.5)
                continue;
            // The seed title and its neighbours, one edition each (the one nearest the seed's seat).
            std::vector<int> titel{s};
            for (const int g : Titel[std::size_t(s)].Gems)
                for (const int n : Gems[std::size_t(g)].Nb)
                    if (const auto it = titelVonGem.find(n);
                        it != titelVonGem.end() && std::find(titel.begin(), titel.end(), it->second) == titel.end())
                        titel.push_back(it->second);
            if (titel.size() > 6)
                titel.resize(6);
            std::vector<quint16> mitglieder;
            const TPoint mitte = Gems[std::size_t(Titel[std::size_t(s)].Sitz)].Pos;
            for (const int ti : titel) {
                int best = -1;
                double bestKm = 0;
                for (const int e : Titel[std::size_t(ti)].Eds) {
                    const TZtgTraeger& tr = M.Traeger[std::size_t(Eds[std::size_t(e)].T)];
                    if (tr.Rolle != TZtgRolle::Ausgabe || !tr.Buchbar)
                        continue;
                    double km = 1e9;
                    for (const int g : Eds[std::size_t(e)].Kern)
                        km = std::min(km, Km(Gems[std::size_t(g)].Pos, mitte));
                    if (best < 0 || km < bestKm) {
                        best = e;
                        bestKm = km;
                    }
                }
                if (best >= 0)
                    mitglieder.push_back(M.Traeger[std::size_t(Eds[std::size_t(best)].T)].Code);
            }
            if (mitglieder.size() < (ziel > 3 ? 3u : 2u))
                continue;
            saaten.insert(s);
            TZtgGruppe gr;
            gr.Code = quint16(M.Gruppen.size() + 1);
            gr.Name = NeuerName(QStringLiteral("Nachlassgruppe ") +
                                Kurzort(Gems[std::size_t(Titel[std::size_t(s)].Sitz)].Name));
            gr.GVon = von;
            gr.GBis = bis;
            gr.Mappe = QStringLiteral("G%1-%2").arg(gr.Code).arg(Opt.Jahr);
            gr.Vorrang = gr.Code == 1;
            gr.Sperre = rnd.Unit() < 0.3 ? 1u << taBE : 0;
            gr.KondiTraeger = rnd.Unit() < 0.4 ? mitglieder[0] : 0;
            gr.Hinweis = QStringLiteral("Nachlass bei gleichzeitiger Belegung mehrerer Ausgaben");
            gr.Vermarkter =
                rnd.Unit() < 0.5 ? TalmoAdresse : VerlageW[std::size_t(Titel[std::size_t(s)].Verlag)].Adresse;
            gr.Notwendig = mitglieder.size() >= 4 && rnd.Unit() < 0.4 ? 2 : 0;
            M.Gruppen.push_back(gr);
            NeueMappe(gr.Mappe, Opt.Jahr, nullptr, 0, 0);
            const bool inaktiv = mitglieder.size() >= 4 && rnd.Unit() < 0.3;
            for (std::size_t m = 0; m < mitglieder.size(); ++m) {
                const TZtgTraeger& tr = M.Traeger[std::size_t(TraegerIndex[mitglieder[m]])];
                QString kurz;
                for (const QString& w :
                     Titel[std::size_t(TitelVon[std::size_t(TraegerIndex[mitglieder[m]])])].Name.split(u' '))
                    if (!w.isEmpty() && w[0].isUpper())
                        kurz += w[0];
                const QString ort = tr.Name.section(u' ', -1);
                M.Mitglieder[gr.Code].push_back({gr.Code, mitglieder[m], !(inaktiv && m + 1 == mitglieder.size()),
                                                 m < 2, qint32(m % 2 == 0 ? 2 : 4), kurz + u' ' + ort, von, bis});
            }
            M.GruppenStaffeln[gr.Code] = {{gr.Code, 2, 2, 5.0f}, {gr.Code, 3, 3, 8.0f}, {gr.Code, 4, 0, 12.0f}};
            // About half the groups have tariffs of their own, per member, by number of members.
            if (rnd.Unit() < 0.5) {
                std::vector<std::pair<quint8, quint8>> bereiche{{2, 2}};
                if (mitglieder.size() >= 3)
                    bereiche.push_back({3, quint8(mitglieder.size() >= 4 ? 3 : 0)});
                if (mitglieder.size() >= 4)
                    bereiche.push_back({4, 0});
                for (std::size_t b = 0; b < bereiche.size(); ++b)
                    for (const quint8 farbe : {faSw, fa4c})
                        for (const quint16 m : mitglieder) {
                            const TZtgTraeger& tr = M.Traeger[std::size_t(TraegerIndex[m])];
                            TZtgGruppeTarif gt;
                            gt.Gruppe = gr.Code;
                            gt.MinAusgaben = bereiche[b].first;
                            gt.MaxAusgaben = bereiche[b].second;
                            TZtgTarif& r = gt.Tarif;
                            r.Code = NextTarif++;
                            r.Traeger = 0;
                            r.Mappe = gr.Mappe;
                            r.NLGruppe = gr.Code;
                            r.Mitglied = m;
                            r.MTyp = 1;
                            r.GVon = Tag(Opt.Jahr, 1, 1);
                            r.GBis = Tag(Opt.Jahr, 12, 31);
                            r.Tage = quint8(tr.Tage1 | tr.Tage2);
                            r.Art = taAN;
                            r.BArt = baPrint;
                            r.Farbe = farbe;
                            r.SpMin = 1;
                            r.HMin = 10;
                            r.Preis =
                                Runden(MMPreis(tr) * (farbe == fa4c ? 1.3 : 1.0) * (1 - 0.05 - 0.035 * double(b)), 2);
                            r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
                            r.MVG = 15;
                            M.GruppenTarife[gr.Code].push_back(gt);
                        }
            }
        }
}

// ---- circulation statistics

void TZtgBuilder::Statistik() {
    for (int q = 0; q < 8; ++q)
        M.Perioden.push_back({Opt.Jahr - 2 + q / 4, q % 4 + 1});
    for (const TZtgTraeger& t : M.Traeger) {
        if (!(t.Quellen & aqIVW) || t.Rolle == TZtgRolle::Kombi)
            continue;
        TDemoRandom rnd = Rnd(tgIVW, t.Code);
        const double rueck = rnd.Range(0.005, 0.015);
        const bool kauf = t.Art & zaKa;
        const bool ue = t.Art & zaUe;
        const bool so = t.Art & zaSo;
        const double abo = kauf ? 0.12 : so ? 0.55 : ue ? 0.7 : 0.88;
        const double ev = kauf ? 0.8 : so ? 0.35 : ue ? 0.15 : 0.06;
        const double bord = ue ? 0.05 : 0.01;
        const double remi = kauf ? 0.45 : 0.3;
        const int werktage = t.Tage1 == ZtgTage::DiFr ? 4 : 5;
        std::vector<std::pair<quint8, double>> tage;
        if (t.Tage1 != 0)
            tage.push_back({0, t.Auflage[0]});
        if (t.Tage2 != 0)
            tage.push_back({1, t.Auflage[1]});
        tage.push_back({2, t.Tage1 == 0 ? double(t.Auflage[1])
                                        : (werktage * double(t.Auflage[0]) + t.Auflage[1]) / (werktage + 1)});
        const double epaper = t.Tage1 == 0 ? t.EPaper[1] : (5.0 * t.EPaper[0] + t.EPaper[1]) / 6;
        for (int q = 0; q < 8; ++q) {
            const double f = (1 + rueck * (7 - q)) * (1 + 0.01 * std::sin(q * 1.5707963267948966));
            for (const auto& [tag, basis] : tage) {
                const qint32 v = qint32(std::lround(basis * f));
                TZtgQAuflage r;
                r.Code = t.Code;
                r.Jahr = quint16(M.Perioden[std::size_t(q)].first);
                r.Quartal = quint8(M.Perioden[std::size_t(q)].second);
                r.Tag = tag;
                const qint32 a = qint32(std::lround(v * abo)), e = qint32(std::lround(v * ev)),
                             b = qint32(std::lround(v * bord));
                const qint32 rem = qint32(std::lround(e * remi));
                const qint32 frei = qint32(std::lround(v * 0.015));
                const qint32 verbreitung = v + frei;
                r.Werte = {verbreitung, v, verbreitung + rem + qint32(std::lround(v * 0.02)), a, e + rem, rem, b};
                M.QAuflagen.push_back(r);
            }
            const qint32 ve = qint32(std::lround(epaper * f));
            if (ve > 0) {
                TZtgQAuflage r;
                r.Code = t.Code;
                r.Jahr = quint16(M.Perioden[std::size_t(q)].first);
                r.Quartal = quint8(M.Perioden[std::size_t(q)].second);
                r.Tag = 2;
                r.EPaper = true;
                r.Werte = {ve, ve, 0, qint32(std::lround(ve * 0.9)), 0, 0, 0};
                M.QAuflagen.push_back(r);
            }
        }
    }
}

// ---- what the national marketer knows under the ZIS numbers

void TZtgBuilder::ZISDaten() {
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        if (t.ZIS == 0)
            continue;
        TDemoRandom rnd = Rnd(tgZIS, t.Code);
        const int verlag = PublisherOf[i];
        const QString kopf = verlag >= 0 ? VerlageW[std::size_t(verlag)].Gruppe : QString();
        const double r = rnd.Unit();
        if (t.NVermarkter & 2)
            M.ZISBuchungen[t.ZIS] = {1, kopf};
        else if (r < 0.2)
            M.ZISBuchungen[t.ZIS] = {2, kopf};
        else if (r < 0.4)
            M.ZISBuchungen[t.ZIS] = {0, QString()};
        const bool kopfTitel =
            t.Rolle == TZtgRolle::Titel || (t.Rolle == TZtgRolle::Ausgabe && t.Kinder.empty() &&
                                            (TitelVon[i] < 0 || Titel[std::size_t(TitelVon[i])].T == int(i)));
        if ((t.NVermarkter & 2) && kopfTitel)
            for (int jahr = Opt.Jahr - 7; jahr < Opt.Jahr; ++jahr)
                M.ZISWerte[t.ZIS].push_back({jahr, qint32(std::lround((t.Auflage[0] + 0.2 * t.Auflage[1]) / 1.2 *
                                                                      (1 + 0.02 * (Opt.Jahr - 1 - jahr))))});
        if (kopfTitel && !t.Portal.isEmpty() && rnd.Unit() < 0.3) {
            const QString slug = t.Portal.mid(4).section(u'.', 0, 0);
            M.Portale.push_back({t.ZIS, QStringLiteral("%1.example;%1-epaper.example").arg(slug)});
        }
    }
}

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
    PublisherOf.resize(M.Traeger.size(), -1);
    TitelVon.resize(M.Traeger.size(), -1);
    Seiten();
    Eigenschaften();
    Tarife();
    Gruppen();
    Statistik();
    ZISDaten();
    std::sort(M.Traeger.begin(), M.Traeger.end(),
              [](const TZtgTraeger& a, const TZtgTraeger& b) { return a.Code < b.Code; });
    for (TZtgTraeger& t : M.Traeger)
        std::sort(t.Kinder.begin(), t.Kinder.end());
    return std::move(M);
}

} // namespace

TZtgModel BuildZtgModel(const TGeoModel& geo, const TZtgOptions& opt) {
    TZtgBuilder b(geo, opt);
    return b.Build();
}
