// core/refdata/unGData.h
#pragma once
#include "refdata/unDataRec.h"
#include "refdata/unEnumSet.h"
#include "refdata/unGeometry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The area data ("orvg.dat"): the areas of the country (nation, states, districts,
// municipalities, postcode areas, Nielsen regions), their hierarchy and postcodes, map geometry
// (outlines, enclaves, places, rivers, lakes, roads) and market values by year. Opened once at
// start-up and read in place: the record classes below are views of its bytes.

// ---- enumerations ------------------------------------------------------------------------

// clang-format off
enum TGebietsArt : quint8 {
    gaUndef, gaNation, gaLand, gaBezirk, gaKreis, gaGem, gaNGebiet, gaNRaum, gaDummy1, gaBIK, gaBIKStruktur, gaPLZ,
    gaOrt
};
// clang-format on
constexpr int GebietsArtCount = 13;
static_assert(gaOrt == GebietsArtCount - 1);
using TGebietsArten = TEnumSet<TGebietsArt, quint16, GebietsArtCount>;
// Levels that are never offered to the planner.
constexpr TGebietsArten HiddenGebietsArten{gaBIK, gaBIKStruktur};

enum TPunktart : quint8 { paNull, pa500, pa100, pa50, pa20, pa10, pa0, paBAB, paBS, paSee, paFlussG, paFlussK };
constexpr int PunktartCount = 12;
using TPunktarten = TEnumSet<TPunktart, quint16, PunktartCount>;

enum TPunktAlign : quint8 { pnO, pnU, pnL, pnR, pnZ };
constexpr int PunktAlignCount = 5;

enum TFlaechenart : quint8 { faNull, faFlussG, faFlussK, faSee, faBAB, faBS };
constexpr int FlaechenartCount = 6;
using TFlaechenarten = TEnumSet<TFlaechenart, quint8, FlaechenartCount>;

// Plural level names ("Bundesländer"), by level; "-" for gaUndef and any unknown level.
QString GebietsArtNamen(TGebietsArt a);
// Singular level names ("Bundesland"); empty for the nation and any unknown level.
QString GebietsArtName(TGebietsArt a);

// ---- record kinds ------------------------------------------------------------------------

// clang-format off
enum : int {
    gkGebiet = 1, gkLink = 2, gkPLZ = 3, gkPLZOrt = 4, gkGrenze = 5, gkGrenzen = 6, gkEnklave = 7, gkPunkt = 8,
    gkFlaeche = 9, gkFlaechenPolygon = 10, gkNachfolger = 11, gkGfK1 = 12, gkGfK2 = 13, gkGfK3 = 14, gkGfK4 = 15,
    gkGfK5 = 16
};
// clang-format on

// Kind 1: an area, keyed by its number.
class TGebiet : public TDataRec {
public:
    static constexpr qint32 Size = 60;
    // Where each field lies in the record: read here, written by the locations (which make their
    // own records), the demo data generator and the tests' data builder.
    enum TOfs : int {
        ofCode = 0,         // u16
        ofArt = 2,          // u8
        ofGKZ = 3,          // i32
        ofName = 7,         // i32, string pool offset
        ofDtHaushalte = 11, // i32 ...
        ofDtEinw = 15,
        ofDtEinwAb14 = 19,
        ofEinw = 23,
        ofHaushalte = 27,
        ofLWertEinw = 31,
        ofBIKTyp = 35,   // u8
        ofClipLeft = 36, // i32 each: left, top, right, bottom
        ofClipTop = 40,
        ofClipRight = 44,
        ofClipBottom = 48,
        ofCenterX = 52, // i32 each
        ofCenterY = 56,
    };
    using TDataRec::TDataRec;

    quint16 Code() const { return R.U16(ofCode); }
    TGebietsArt Art() const { return Enum<TGebietsArt>(ofArt, GebietsArtCount); }
    qint32 GKZ() const { return R.I32(ofGKZ); } // official key; key of the market values and of circulation
    qint32 Name() const { return R.I32(ofName); }
    qint32 DtHaushalte() const { return R.I32(ofDtHaushalte); }
    qint32 DtEinw() const { return R.I32(ofDtEinw); }
    qint32 DtEinwAb14() const { return R.I32(ofDtEinwAb14); }
    qint32 Einw() const { return R.I32(ofEinw); }
    qint32 Haushalte() const { return R.I32(ofHaushalte); }
    qint32 LWertEinw() const { return R.I32(ofLWertEinw); }
    quint8 BIKTyp() const { return R.U8(ofBIKTyp); }
    TRect GrenzenClip() const { // map cells
        return {R.I32(ofClipLeft), R.I32(ofClipTop), R.I32(ofClipRight), R.I32(ofClipBottom)};
    }
    TPoint GrenzenCenter() const { return {R.I32(ofCenterX), R.I32(ofCenterY)}; }
};

// Kind 3: a postcode of an area.
class TGPLZ : public TDataRec {
public:
    static constexpr qint32 Size = 4;
    using TDataRec::TDataRec;

    qint32 PLZ() const { return R.I32(0); }
};

// Kind 4: a place of a postcode.
class TPLZOrt : public TDataRec {
public:
    static constexpr qint32 Size = 15;
    using TDataRec::TDataRec;

    qint32 PLZ() const { return R.I32(0); }
    qint32 GKZ() const { return R.I32(4); }
    qint32 Name() const { return R.I32(8); }
    quint16 Gebiet() const { return R.U16(12); }
    bool Zustellung() const { return Bool(14); } // the postcode is delivered in this place
};

// Kind 6: an outline of an area (main land, islands): the code of its kind 5 polygon.
class TGrenze : public TDataRec {
public:
    static constexpr qint32 Size = 4;
    using TDataRec::TDataRec;

    qint32 Polygon() const { return R.I32(0); }
};

// Kind 7: an area enclosed by an area.
class TEnklave : public TDataRec {
public:
    static constexpr qint32 Size = 8;
    using TDataRec::TDataRec;

    qint32 Polygon() const { return R.I32(0); }
    qint32 Gebiet() const { return R.I32(4); }
};

// Kind 8: a place or label of the map.
class TPunkt : public TDataRec {
public:
    static constexpr qint32 Size = 24;
    using TDataRec::TDataRec;

    qint32 Code() const { return R.I32(0); }
    qint32 Name() const { return R.I32(4); }
    qint32 NameOrig() const { return R.I32(8); }
    TPunktAlign TextAlign() const { return Enum<TPunktAlign>(12, PunktAlignCount); }
    qint16 TextAtt() const { return R.I16(13); } // lakes: size step; rivers: angle in degrees
    TPunktart Art() const { return Enum<TPunktart>(15, PunktartCount); }
    TPoint Pos() const { return {R.I32(16), R.I32(20)}; }
};

// Kind 9: a river, lake or road; its polygon is kind 10 under its code.
class TFlaeche : public TDataRec {
public:
    static constexpr qint32 Size = 25;
    using TDataRec::TDataRec;

    qint32 Code() const { return R.I32(0); }
    qint32 Name() const { return R.I32(4); }
    TFlaechenart Art() const { return Enum<TFlaechenart>(8, FlaechenartCount); }
    TRect Clip() const { return {R.I32(9), R.I32(13), R.I32(17), R.I32(21)}; }
};

// Kind 11: the successor of a retired area number.
class TNachfolger : public TDataRec {
public:
    static constexpr qint32 Size = 8;
    using TDataRec::TDataRec;

    qint32 Gebiet() const { return R.I32(4); }
};

// A postcode range.
struct TPLZBereich {
    qint32 Min = 0;
    qint32 Max = 0;
};

// ---- the store of the process ------------------------------------------------------------

// Opens the file, checks it and makes it the area store; EError when it cannot be read or is
// damaged (the previous store then stays).
void OpenGStore(const QString& fileName);
void SetGStore(std::unique_ptr<TRecStream> store, const QString& name = {});
void FreeGStore();
bool GStoreLoaded();
// The area store; EError when none is loaded. Names the program makes at run time (locations,
// imported names) are kept by their owners, not added to its pool.
const TRecStream& GStore();
QString GStr(qint32 i);

// ---- polygons ----------------------------------------------------------------------------

// The stored polygon of kind 5 (outlines) or 10 (features) under a code: the bytes of its whole
// run; null when absent.
TByteView GetPolygon(int kind, qint32 code);
// A polygon blob is int32 L, the start point (two int32) and (L - 8) / 4 steps of int16 dx, dy.
// The decoded polygon is closed: the start, each point reached, the start again. A blob whose
// length does not fit its bytes, or whose points leave the 32-bit plane, decodes to no points.
TPolyLine DecodePolygon(TByteView blob);
// The same into pts, whose memory is reused: a map decodes thousands of outlines into one buffer.
// False for a damaged blob (pts is empty then).
bool DecodePolygon(TByteView blob, TPolyLine& pts);
// Every point moved by offset, then scaled and rounded; a point equal to the one kept before it
// is dropped; closed with the first point.
TPolyLine DecodePolygonScaled(TByteView blob, TPoint offset, double factor);
bool DecodePolygonScaled(TByteView blob, TPoint offset, double factor, TPolyLine& pts);

// ---- positions ---------------------------------------------------------------------------

// Longitude (X) and latitude (Y) of a map cell in 1/100000 degree.
TPoint CellToGeo(TPoint cell);
// "10° 27' O : 51° 09' N".
QString GeoText(TPoint cell);

// ---- postcodes ---------------------------------------------------------------------------

// "12..." for 12000..12999; the postcode itself for a range of one.
QString PLZPattern(const TPLZBereich& r);
// "12000..12999".
QString PLZRangeText(const TPLZBereich& r);

// ---- market values -----------------------------------------------------------------------

// Market value kinds 0..126: stored ones, derived quotients and placeholders without values.
// clang-format off
enum TGfKTyp : quint8 {
    gfkNo, gfkGEinw, gfkGEinwFort, gfkGEinwPM, gfkGHH, gfkGHHPM, gfkGKKPM, gfkGKK, gfkG0, gfkG1, gfkG2, gfkG3,
    gfkG4, gfkG5, gfkG6, gfkG7, gfkG8, gfkG9, gfkGKKEinw, gfkGKKEinwInd, gfkGKKHH, gfkGKKHHInd, gfkK1Flaeche,
    gfkK1Einw, gfkK1EinwPM, gfkK1KK, gfkK1KKPM, gfkK1EHU, gfkK1EHUPM, gfkK10, gfkK11, gfkK12, gfkK13, gfkK14,
    gfkK15, gfkK16, gfkK17, gfkK18, gfkK19, gfkK1BDichte, gfkK1KKEinwInd, gfkK1EHUInd, gfkK2IBetr, gfkK2IBesch,
    gfkK2IUmsatz, gfkK2InvGes, gfkK2InvMasch, gfkK2IPotPM, gfkK2PKW, gfkK20, gfkK21, gfkK22, gfkK23, gfkK24,
    gfkK25, gfkK26, gfkK27, gfkK28, gfkK29, gfkK2IDichte, gfkK2PKWDichte, gfkK3W, gfkK3W0, gfkK3W15, gfkK3W30,
    gfkK3W50, gfkK3W65, gfkK3W75, gfkK3M, gfkK3M0, gfkK3M15, gfkK3M30, gfkK3M50, gfkK3M65, gfkK3M75, gfkK3GGK0,
    gfkK3GGK5, gfkK3GGK20, gfkK3GGK100, gfkK30, gfkK31, gfkK32, gfkK33, gfkK34, gfkK35, gfkK36, gfkK37, gfkK38,
    gfkK39, gfkK4BauWG, gfkK4BauWFl, gfkK4BauWW, gfkK4BauNWG, gfkK4BauWKo, gfkK4BauNWKo, gfkK4BauNWRa, gfkK4W,
    gfkK4WBF, gfkK4W1R, gfkK4W3R, gfkK4W4R, gfkK4W5R, gfkK4W7R, gfkK4WR, gfkK4WFl, gfkK4WG, gfkK4WG1, gfkK4WG2,
    gfkK4WG3, gfkK40, gfkK41, gfkK42, gfkK43, gfkK44, gfkK45, gfkK46, gfkK47, gfkK48, gfkK49, gfkK4W1RP, gfkK4W3RP,
    gfkK4W4RP, gfkK4W5RP, gfkK4W7RP, gfkK4WG1P, gfkK4WG2P, gfkK4WG3P
};
// clang-format on
constexpr int GfKTypCount = 127;
static_assert(gfkK1Flaeche == 22 && gfkK2IBetr == 42 && gfkK3W == 61 && gfkK4BauWG == 89 && gfkK4W1RP == 119 &&
              gfkK4WG3P == GfKTypCount - 1);

// The values of one area by year and kind, as the caller gathers them.
using TGfKCallback = std::function<double(qint32 year, int kind)>;

QString MarketKey(qint32 code, qint32 year);
// A stored kind: its value in the record under the code and year (0 without one). A derived
// kind: the quotient of the callback's values times its factor (0 for a zero divisor); without
// callback the stored values of the same code. Placeholders and kinds outside 0..126: 0.
double GfKValue(qint32 code, qint32 year, int kind, const TGfKCallback& callback = {});
bool IsStoredGfK(int kind);
bool IsDerivedGfK(int kind);
QString GfKFormat(int kind);
// The years 1990 to 2050 for which market values exist, ascending.
QStringList GfKYears();

// The address of a public web map at a position in degrees (decimal points on every system).
QString WebMapUrl(double lat, double lon);
QString WebMapBase();
void SetWebMapBase(const QString& base);
