// tools/demo/unDemoGeo.h
#pragma once
#include "refdata/unGeometry.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

// The demo geography of the country, built in memory from a seed: areas with their hierarchy,
// outlines, postcodes, label points, water and roads, and market values by year. The structs
// mirror the records of the area data file kind by kind, so that writing the file is a plain
// walk over them.

enum class TDemoScale { Small, Full };

// Ordinals as the area data file stores them.
enum class TGeoArt : quint8 {
    Undef = 0,
    Nation = 1,
    Land = 2,
    Bezirk = 3,
    Kreis = 4,
    Gem = 5,
    NGebiet = 6,
    NRaum = 7,
    PLZ = 11
};
enum class TGeoPunktArt : quint8 { Null, P500, P100, P50, P20, P10, P0, BAB, BS, See, FlussG, FlussK };
enum class TGeoFlaechenArt : quint8 { Null, FlussG, FlussK, See, BAB, BS };
enum class TGeoAlign : quint8 { Oben, Unten, Links, Rechts, Zentriert };

// Kind 1: one area.
struct TGeoGebiet {
    quint16 Code = 0;
    TGeoArt Art = TGeoArt::Undef;
    qint32 GKZ = 0;
    QString Name;
    qint32 DtHaushalte = 0;
    qint32 DtEinw = 0;
    qint32 DtEinwAb14 = 0;
    qint32 Einw = 0;
    qint32 Haushalte = 0;
    qint32 LWertEinw = 0;
    quint8 BIKTyp = 0;
    TRect GrenzenClip;    // bounding box of the area's polygons
    TPoint GrenzenCenter; // a point inside the area
    bool operator==(const TGeoGebiet&) const = default;
};

// Kind 2: one hierarchy link.
struct TGeoLink {
    quint16 Parent = 0;
    quint16 Child = 0;
    bool operator==(const TGeoLink&) const = default;
};

// Kind 4: a place of a postcode.
struct TGeoPLZOrt {
    qint32 PLZ = 0;
    qint32 GKZ = 0; // of the municipality
    QString Name;
    quint16 Gebiet = 0;    // area number of the municipality
    quint8 Zustellung = 0; // 1: the postcode is delivered in this place
    bool operator==(const TGeoPLZOrt&) const = default;
};

// Kind 5: one outline, as a ring whose first point is not repeated at the end (the stored
// encoding closes it).
struct TGeoPolygon {
    qint32 Code = 0;
    TPolyLine Punkte;
    bool operator==(const TGeoPolygon&) const = default;
};

// Kind 7: an area enclosed by another (stored under the enclosing area's number).
struct TGeoEnklave {
    qint32 Polygon = 0; // outline code of the enclosed part
    qint32 Gebiet = 0;  // area number of the enclosed area
    bool operator==(const TGeoEnklave&) const = default;
};

// Kind 8: a label point.
struct TGeoPunkt {
    qint32 Code = 0;
    QString Name;
    QString NameOrig;
    TGeoAlign TextAlign = TGeoAlign::Rechts;
    qint16 TextAtt = 0; // lakes: size step; rivers: angle in degrees
    TGeoPunktArt Art = TGeoPunktArt::Null;
    TPoint Pos;
    bool operator==(const TGeoPunkt&) const = default;
};

// Kinds 9 and 10: a river, lake or road and its line. Rivers and roads are open lines, lakes
// closed rings (first point not repeated).
struct TGeoFlaeche {
    qint32 Code = 0;
    QString Name;
    TGeoFlaechenArt Art = TGeoFlaechenArt::Null;
    TRect Clip;
    TPolyLine Linie;
    bool operator==(const TGeoFlaeche&) const = default;
};

// Kind 11: a retired area number and one successor.
struct TGeoNachfolger {
    qint32 Alt = 0;
    qint32 Neu = 0;
    bool operator==(const TGeoNachfolger&) const = default;
};

// Kinds 12-16: the market values of one official key and year, by value kind.
struct TGeoMarkt {
    qint32 GKZ = 0;
    qint32 Jahr = 0;
    std::array<double, 7> G{};   // kind 12: value kinds 1-7
    std::array<double, 7> K1{};  // kind 13: value kinds 22-28
    std::array<double, 7> K2{};  // kind 14: value kinds 42-48
    std::array<double, 18> K3{}; // kind 15: value kinds 61-78
    std::array<double, 20> K4{}; // kind 16: value kinds 89-108
    bool operator==(const TGeoMarkt&) const = default;
};

// Value kind indexes inside the groups of TGeoMarkt, as far as the generator relates them.
enum TGeoMarktG { mgEinw, mgEinwFort, mgEinwPM, mgHH, mgHHPM, mgKKPM, mgKK };
enum TGeoMarktK1 { mk1Flaeche, mk1Einw, mk1EinwPM, mk1KK, mk1KKPM, mk1EHU, mk1EHUPM };
enum TGeoMarktK2 { mk2Betr, mk2Besch, mk2Umsatz, mk2InvGes, mk2InvMasch, mk2PotPM, mk2PKW };
enum TGeoMarktK3 {
    mk3W,
    mk3W0,
    mk3W15,
    mk3W30,
    mk3W50,
    mk3W65,
    mk3W75,
    mk3M,
    mk3M0,
    mk3M15,
    mk3M30,
    mk3M50,
    mk3M65,
    mk3M75,
    mk3GGK0,
    mk3GGK5,
    mk3GGK20,
    mk3GGK100
};
enum TGeoMarktK4 {
    mk4BauWG,
    mk4BauWFl,
    mk4BauWW,
    mk4BauNWG,
    mk4BauWKo,
    mk4BauNWKo,
    mk4BauNWRa,
    mk4W,
    mk4WBF,
    mk4W1R,
    mk4W3R,
    mk4W4R,
    mk4W5R,
    mk4W7R,
    mk4WR,
    mk4WFl,
    mk4WG,
    mk4WG1,
    mk4WG2,
    mk4WG3
};

struct TGeoOptions {
    TDemoScale Scale = TDemoScale::Small;
    quint64 Seed = 1;
    int Jahr = 2026; // the current year; market values for it and the year before
    bool operator==(const TGeoOptions&) const = default;
};

struct TGeoModel {
    TGeoOptions Optionen;
    std::vector<TGeoGebiet> Gebiete;                       // kind 1, ascending number
    std::vector<TGeoLink> Links;                           // kind 2, in reading order
    std::map<quint16, std::vector<qint32>> GebietPLZ;      // kind 3: postcodes of districts and municipalities
    std::map<qint32, std::vector<TGeoPLZOrt>> PLZOrte;     // kind 4, by postcode
    std::vector<TGeoPolygon> Polygone;                     // kind 5, ascending code
    std::map<quint16, std::vector<qint32>> GebietPolygone; // kind 6, by area number
    std::map<quint16, std::vector<TGeoEnklave>> Enklaven;  // kind 7, by enclosing area number
    std::vector<TGeoPunkt> Punkte;                         // kind 8
    std::vector<TGeoFlaeche> Flaechen;                     // kinds 9 and 10
    std::vector<TGeoNachfolger> Nachfolger;                // kind 11
    std::vector<TGeoMarkt> Markt;                          // kinds 12-16, by key and year
    std::vector<int> MarktJahre;

    bool operator==(const TGeoModel&) const = default;

    const TGeoGebiet* Gebiet(int code) const;
    const TGeoPolygon* Polygon(qint32 code) const;
};

// Numbering of the areas (stable across seeds and scales, so that plans keep their meaning).
namespace GeoNummern {
constexpr int Nation = 1;
constexpr int ErstesLand = 2;     // + state key - 1
constexpr int ErstesNielsen = 18; // 18..25
constexpr int ErsterKreis = 60;   // districts ascending by official key
constexpr int ErsteGemeinde = 500;
constexpr int Inselgemeinde = 7819; // painted again over lakes by the maps
constexpr int ErstePLZ = 20001;
constexpr int AlterKreis = 59; // retired numbers with successors
constexpr int AlteGemeinde = 499;
} // namespace GeoNummern

// Durations of the building steps, for the tool's report.
struct TGeoZeit {
    QString Schritt;
    qint64 MSek = 0;
};

TGeoModel BuildGeoModel(const TGeoOptions& opt, std::vector<TGeoZeit>* zeiten = nullptr);
