// maps/map/unXGrenzen.h
#pragma once
#include "base/unColor.h"
#include "base/unEvent.h"
#include "refdata/unGeometry.h"

#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRegion;
class TBlockStream;
class TGBasis;
class TPlan;

// What an outline encloses: the distribution area of a newspaper or the area of a location.
enum TXGrenzeKind : quint8 { xgTraeger = 0, xgStandort = 1 };
constexpr int XGrenzeKindCount = 2;
QString XGrenzeKindName(TXGrenzeKind k);   // "Verbreitungsgebiet"
QString XGrenzeKindPlural(TXGrenzeKind k); // "Verbreitungsgebiete"

enum THatchType : quint8 { haNone = 0, haVert = 1, haHorz = 2, haDiag1 = 3, haDiag2 = 4 };
constexpr int HatchTypeCount = 5;
QString HatchTypeName(THatchType h);

enum THatchDensity : quint8 { hd1 = 0, hd2 = 1, hd3 = 2 };
constexpr int HatchDensityCount = 3;
QString HatchDensityName(THatchDensity d);
// Line spacing of the hatch in map cells.
int HatchSpacing(THatchDensity d);

// The generator of the outline colours: a 32-bit linear congruential one, seeded with the ID, so
// that an ID gets the same colour and hatch in every plan and every run. Its own, so that drawing
// colours leaves every other random sequence of the program alone.
class TXGrenzeRandom {
public:
    explicit TXGrenzeRandom(quint32 seed) : Seed(seed) {}
    double Next() {
        Seed = Seed * 134775813u + 1u;
        return double(Seed) / 4294967296.0;
    }

private:
    quint32 Seed;
};

// One outline: the drawn border of the union of a newspaper's or a location's areas, with its
// look. The shape is built lazily and counts as invalid while its bounding rectangle is empty.
class TXGrenze {
public:
    explicit TXGrenze(TPlan& plan) : Plan(plan) {}

    TPlan& Plan;
    qint32 ID = 0; // the newspaper code or the location ID
    TXGrenzeKind Kind = xgTraeger;
    TBorderPolys Polys;
    TColor Color = 0;
    QString Name; // the last name known, for a newspaper or location no longer in the data
    THatchType Hatch = haNone;
    THatchDensity Density = hd2;
    bool Visible = false;

    void Init(qint32 id, TXGrenzeKind kind);
    // Colour and hatch from the ID; density "mittel".
    void InitColor();
    // The current name; for one no longer in the data the stored name, marked unless raw.
    QString GetName(bool raw) const;
    // What the map's head says while the mouse is on the outline: "Standortgebiet: Nord".
    QString HoverText() const { return XGrenzeKindName(Kind) + QStringLiteral(": ") + GetName(false); }
    // The member areas: the distribution area of the newspaper, or the location itself.
    std::vector<TGBasis*> GetGebiete() const;

    void SetPolygons();
    void Invalidate() { Polys.Clip = TRect{}; }
    bool IsInvalid() const { return Polys.Clip == TRect{}; }
    void Update() {
        if (IsInvalid())
            SetPolygons();
    }

    // Section 3560; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s);
    // Takes the current name first, so a saved plan carries the names of its day.
    void BlockStore(TBlockStream& s);
};

// The plan's outlines in drawing order: the first drawn first, the last on top and found first.
class TXGrenzen {
public:
    explicit TXGrenzen(TPlan& plan) : Plan(plan) {}

    TPlan& Plan;
    std::vector<std::unique_ptr<TXGrenze>> List;
    // Cells where an outline was drawn before or is drawn now; the map passes them on to its views.
    TEvent<const TRect&> CellsChanged;

    void SetNew() { List.clear(); }
    TXGrenze* GetXGrenze(qint32 id, TXGrenzeKind kind) const;
    // The outline of (id, kind), made (hidden, coloured by its ID) when there is none.
    TXGrenze* Add(qint32 id, TXGrenzeKind kind);
    void ToFront(TXGrenze* xg);
    // The topmost visible outline whose border passes within dist of c (map cells); null for none.
    TXGrenze* GetByPoint(TPoint c, double dist) const;
    // Draws the visible outlines: pixel = Round((cell + offset) × factor); hatch lines stay inside
    // each outline and inside defaultRgn (when given) and the canvas's clip.
    void Draw(QPainter& canvas, double factor, TPoint offset, const QRegion* defaultRgn);
    // The visible outlines in legend order: newspapers before locations, by name within a kind
    // while there are at most 200 outlines, else in list order within a kind.
    std::vector<TXGrenze*> GetVisible() const;
    // Every outline of both kinds, visible or not, one line each: the colour value with nine
    // digits, a tab, the name; the lines sorted as text, each ended by a line break.
    QString ListText() const;
    // The location's outline is built anew when next used.
    void Invalidate(qint32 locationID);
    // Drops the outlines of locations gone; rebuilds visible invalid ones, repainting their place
    // before and after.
    void Update();

    // Section 3550: the outlines read are appended. An inserted plan brings only outlines that are
    // not present; a present one keeps the open plan's look.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;
};
