// tools/demo/unDemoZtgBuilder.h
#pragma once
// The builder of the demo newspapers, shared by the source files of its steps (newspapers,
// circulation, publishers, tariffs); only BuildZtgModel (unDemoZtg.h) is meant for callers.
#include "unDemoRandom.h"
#include "unDemoRaster.h"
#include "unDemoZtg.h"

#include <QDate>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace DemoZtgDetail {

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

inline qint32 Tag(int y, int m, int d) { return qint32(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

inline double Km(TPoint a, TPoint b) {
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y) * KmPerUnit((double(a.Y) + b.Y) / 2);
}

inline double Runden(double v, int stellen) {
    const double f = std::pow(10.0, stellen);
    return std::round(v * f) / f;
}

// A number for a text that stays the same on every platform and Qt version (unlike qHash).
inline std::uint64_t TextKey(const QString& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (const QChar c : s)
        h = TDemoRandom::Mix(h ^ c.unicode());
    return h;
}

// Web and file names, short town names and town adjectives of the newspapers' names.
QString Slug(const QString& s);
QString Kurzort(const QString& name);
QString OrtsAdjektiv(const QString& name);

// The national marketer's offices by Nielsen region, with fixed addresses.
struct TBuero {
    const char* Name;
    const char* PLZ;
    const char* Ort;
    const char* Strasse;
    const char* Telefon;
    quint8 Nielsen;
};
inline constexpr TBuero Bueros[] = {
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

} // namespace DemoZtgDetail
