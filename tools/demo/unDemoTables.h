// tools/demo/unDemoTables.h
#pragma once
#include <vector>

// Real reference figures the demo geography is built around: the states with their keys, sizes
// and populations, the district-free cities, a few real districts with their largest town, the
// administrative regions, towns that anchor the state borders, postcode regions, conurbations,
// a coarse outline of the country, rivers, lakes, motorways and federal roads. Positions are
// geographic (degrees); figures are rounded public numbers of the early 2020s.

struct TLonLat {
    double Lon = 0;
    double Lat = 0;
};

struct TDemoLand {
    int Nr;           // official state key 1..16
    const char* Kurz; // abbreviation
    const char* Name;
    int Nielsen;        // index 0..7 into DemoNielsen
    double Flaeche;     // km²
    int Einw;           // inhabitants
    int Gemeinden;      // municipalities (full scale)
    int GemeindenKlein; // municipalities at the small scale (0: state not in the small set)
    int Landkreise;     // districts that are not district-free cities (where no Bezirke)
    int KKBasis;        // first district number KK of generated districts
    int KKSchritt;      // step between district numbers
};
extern const std::vector<TDemoLand> DemoLaender;
extern const std::vector<const char*> DemoNielsen;

// District-free cities (also Hamburg and Berlin, whose state, district and municipality coincide).
struct TDemoStadt {
    int Kreis; // five-digit district key
    const char* Name;
    TLonLat Pos;
    double Flaeche; // km²
    int Einw;
};
extern const std::vector<TDemoStadt> DemoStaedte;

// Real districts, placed at their largest town, which becomes a municipality of that name.
struct TDemoKreis {
    int Kreis; // five-digit district key
    const char* Name;
    const char* Stadt;
    TLonLat Pos;
    int Einw; // of the town
};
extern const std::vector<TDemoKreis> DemoKreise;

// Regierungsbezirke where they exist.
struct TDemoBezirk {
    int Code;       // area number
    int Schluessel; // LLR, e.g. 91 for Oberbayern
    const char* Name;
    TLonLat Sitz;
    double Flaeche;
    int Landkreise;
};
extern const std::vector<TDemoBezirk> DemoBezirke;

// The digit R of generated district keys in states without Bezirke, by nearest centre.
struct TDemoKreisGruppe {
    int Land;
    int R;
    TLonLat Pos;
};
extern const std::vector<TDemoKreisGruppe> DemoKreisGruppen;

// Towns that shape the states; they also seed districts and name municipalities.
struct TDemoOrt {
    const char* Name;
    TLonLat Pos;
    int Land;
};
extern const std::vector<TDemoOrt> DemoOrte;

// Two-digit postcode regions and their centres.
struct TDemoLeitregion {
    int Code;
    TLonLat Pos;
};
extern const std::vector<TDemoLeitregion> DemoLeitregionen;

// Conurbations (areas of kind NRaum): districts whose centre lies within the radius.
struct TDemoRaum {
    int Code; // area number
    const char* Name;
    TLonLat Pos;
    double RadiusKm;
};
extern const std::vector<TDemoRaum> DemoRaeume;

// Mainland outline (closed implicitly) and islands.
extern const std::vector<TLonLat> DemoFestland;
struct TDemoInsel {
    const char* Name;
    std::vector<TLonLat> Punkte;
};
extern const std::vector<TDemoInsel> DemoInseln;

// Rivers (Gross: large river), motorways and federal roads as lines through real places.
struct TDemoLinie {
    const char* Name;
    bool Gross;
    std::vector<TLonLat> Punkte;
};
extern const std::vector<TDemoLinie> DemoFluesse;
extern const std::vector<TDemoLinie> DemoAutobahnen;
extern const std::vector<TDemoLinie> DemoBundesstrassen;

struct TDemoSee {
    const char* Name;
    TLonLat Pos;
    double RxKm; // half axes
    double RyKm;
    double Winkel;                    // degrees, counter-clockwise from east
    std::vector<TLonLat> Punkte = {}; // an outline instead of the ellipse
};
extern const std::vector<TDemoSee> DemoSeen;

// The island municipality in a lake that the maps paint again over the lake.
extern const char* const DemoInselGemeinde;
extern const TLonLat DemoInselPos;
extern const double DemoInselRadiusKm;
