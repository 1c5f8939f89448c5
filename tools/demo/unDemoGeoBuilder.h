// tools/demo/unDemoGeoBuilder.h
#pragma once
// The builder of the demo geography, shared by the source files of its steps (land, states and
// districts; municipalities, names and postcodes; outlines, area records, water and roads); only
// BuildGeoModel (unDemoGeo.h) is meant for callers.
#include "unDemoGeo.h"
#include "unDemoNames.h"
#include "unDemoRandom.h"
#include "unDemoRaster.h"
#include "unDemoTables.h"

#include <QElapsedTimer>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace DemoGeoDetail {

// Stream tags of the parts of the generator.
enum TTag : std::uint64_t {
    tgKosten = 1,
    tgKreisSaat,
    tgKreisZiel,
    tgEinw,
    tgGemSaat,
    tgGemZiel,
    tgNamen,
    tgPLZSaat,
    tgPunkte,
    tgFluss,
    tgSee,
    tgGebietZahlen
};

constexpr int MinGemZellen = 10; // smaller municipalities are merged into a neighbour
constexpr int MinPLZZellen = 14; // likewise postcode areas
constexpr int KleinerRing = 16;  // rings with fewer points keep all their raster points
constexpr double GrossstadtEinw = 300000;

struct TKreisW {
    int Land = 0;    // state key 1..16
    int Bezirk = -1; // index into DemoBezirke
    int Key = 0;     // five-digit district key
    QString Name;
    bool Kreisfrei = false;
    const TDemoStadt* Stadt = nullptr;
    const TDemoKreis* Real = nullptr;
    QString SitzName; // name of the seat when the seed is a real place
    int Seed = -1;    // the seat's cell
    std::vector<int> Cells;
    qint64 Einw = 0;
    int GemZahl = 0;
    std::vector<int> Gems;
    int Code = 0;
};

struct TGemW {
    int Kreis = -1;
    QString Name;
    int Seed = -1;
    qint64 Einw = 0;
    bool Fest = false; // population given (real town)
    std::vector<int> Cells;
    qint32 GKZ = 0;
    int Code = 0;
    bool Insel = false;
    bool Alive = true;
};

struct TPLZW {
    int Leit = 0;
    int Seed = -1;
    qint32 PLZ = 0;
    std::vector<int> Cells;
    int Code = 0;
    bool Alive = true;
};

// One area to be outlined: its number, kind and cells.
struct TUmriss {
    int Code = 0;
    TGeoArt Art = TGeoArt::Undef;
    std::vector<int> Cells;
    TPolygons Raw;                // outer rings as traced (closed)
    TPolygons Holes;              // holes as traced (closed)
    std::vector<TPolyLine> Rings; // merged outer rings
    std::vector<qint32> Codes;    // outline codes of the rings
    int Inner = -1;               // an interior cell
};

inline double Km(const TDemoGrid& grid, int a, int b) {
    return std::sqrt(grid.Dist2(a, b)) * DemoCell * KmPerUnit(grid.Center(a).Y);
}

// Splits `total` in proportion to the weights, each part within [lo, hi] (as far as the total
// allows), in whole numbers that add up exactly.
std::vector<qint64> Distribute(qint64 total, const std::vector<double>& weights, double lo, double hi);

class TGeoBuilder {
public:
    TGeoBuilder(const TGeoOptions& opt, std::vector<TGeoZeit>* zeiten) : Opt(opt), Zeiten(zeiten) {}
    TGeoModel Build();

private:
    void Step(const char* name);
    bool InScale(int land) const { return Opt.Scale == TDemoScale::Full || DemoLaender[land - 1].GemeindenKlein > 0; }
    std::vector<quint16> MakeCost(std::uint64_t tag, double scale, double amplitude, double fluss, double jitter) const;
    int Snap(int cell, const std::function<bool(int)>& ok, int maxRadius = INT_MAX) const;
    int SnapGeo(TLonLat g, const std::function<bool(int)>& ok) const { return Snap(Grid.CellAt(g), ok); }
    void AssignOrphans(std::vector<int>& owner, const std::vector<int>& cells,
                       const std::vector<std::pair<int, int>>& seeds) const;
    void KeepMainPieces(std::vector<int>& owner, int count, const std::function<bool(int)>& exempt,
                        const std::function<bool(int, int)>& sameParent) const;
    std::vector<int> BestCandidates(const std::vector<int>& pool, std::vector<int> existing, int count,
                                    TDemoRandom& rnd, const std::function<double(int)>& weight) const;

    void BuildLand();
    void BuildStaaten();
    void BuildBezirke();
    void BuildKreise();
    void BuildKreiseIn(int land, int bezirk, const std::vector<int>& domain);
    void BuildEinwohner();
    void BuildGemeinden();
    void BuildGemeindenIn(int k);
    void MergeSmall(std::vector<int>& owner, std::vector<std::vector<int>>& cellsOf, std::vector<bool>& alive,
                    int minCells, const std::function<bool(int, int)>& sameParent,
                    const std::function<void(int, int)>& merged);
    void BuildInsel();
    void BuildNamen();
    void BuildNummern();
    void BuildPLZ();
    void BuildUmrisse();
    void BuildGebiete();
    void BuildPunkte();
    void BuildFlaechen();
    void BuildMarkt();
    void BuildLinks();

    const TGeoOptions& Opt;
    std::vector<TGeoZeit>* Zeiten;
    QElapsedTimer Timer;
    TGeoModel M;
    TDemoGrid Grid;
    std::vector<int> Land;      // 1 land, 0 water or abroad
    std::vector<int> LandPiece; // land piece index per land cell (islands), -1 elsewhere
    std::vector<quint8> Fluss;  // cells on a large river
    std::vector<int> Staat;     // state index 0..15 per cell, negative outside
    std::vector<int> Blob;      // city-state blob per cell (Hamburg 0, Bremen 1, Bremerhaven 2, Berlin 3), -1 else
    std::vector<int> Bezirk;    // Bezirk index per cell
    std::vector<int> Kreis;     // district index per cell
    std::vector<int> Gem;       // municipality index per cell
    std::vector<int> Leit;      // postcode region index per cell
    std::vector<int> PLZ;       // postcode area index per cell
    std::vector<quint16> CostKreis, CostGem;
    std::vector<TKreisW> Kreise;
    std::vector<TGemW> Gems;
    std::vector<TPLZW> PLZs;
    std::vector<int> KreisOrder; // districts in number order
    std::vector<int> GemOrder;   // municipalities in number order
    std::vector<int> Raum;       // conurbation index per district, -1 none
    TDemoNamen Namen;
    std::vector<TUmriss> Umrisse;
    std::map<int, int> UmrissOf;  // area number -> index into Umrisse
    std::vector<double> ZellEinw; // inhabitants per cell
};

} // namespace DemoGeoDetail
