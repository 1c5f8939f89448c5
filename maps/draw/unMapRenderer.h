// maps/draw/unMapRenderer.h
#pragma once
#include "base/unColor.h"
#include "draw/unAreaRegion.h"
#include "draw/unPolyCache.h"
#include "gui/unDraw.h"
#include "map/unMSetup.h"
#include "map/unMap.h"
#include "refdata/unGData.h"
#include "refdata/unGeometry.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPen>
#include <QRect>
#include <QRegion>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

class QPainter;
class TGBasis;

// Colours of the map.
constexpr TColor MapWater = 0xEFCBA7;   // water and background (167, 203, 239)
constexpr TColor MapNeutral = 0xEDEDF1; // unbooked land with msNurBelegte
constexpr TColor MapBoldBorder = RGBColor(140, 100, 100);
constexpr TColor MapPLZBorder = RGBColor(100, 200, 100);
constexpr TColor MapMotorway = RGBColor(255, 192, 70);
constexpr TColor MapWaterText = 0xBF8200; // names of lakes and rivers (0, 130, 191)

// The label kinds of a drawing at cpi (a larger cpi is a smaller scale) and its water and road
// kinds, after the setup's choices.
TPunktarten MapPunktArten(double cpi, const TMSetup& setup);
TFlaechenarten MapFlaechenArten(double cpi, const TMSetup& setup);
// The pixel height of the label font of a kind at cpi and ppi; at least 1.
int LabelFontHeight(TPunktart art, double cpi, double ppi);

// The drawing of a TMap, in fixed layers: background and national territory, the areas by theme
// and booking state, postcode and bold borders, outlines, water and roads, circles, labels, texts
// and pie charts. It keeps the projected outlines of the last magnifications, so that a repaint
// decodes only what came into view, and asks each area's booking state once per drawing.
class TMapRenderer {
public:
    explicit TMapRenderer(TMap& map);
    ~TMapRenderer();
    TMapRenderer(const TMapRenderer&) = delete;
    TMapRenderer& operator=(const TMapRenderer&) = delete;

    void Draw(QPainter& canvas, TPoint cellOffset, double cpi, double ppi, const QRegion* defaultRgn);

    // One drawing in steps, for the benchmarks: Begin fixes the projection, the clip and the
    // layer kinds; End gives the painter back as it was.
    void Begin(QPainter& canvas, TPoint cellOffset, double cpi, double ppi, const QRegion* defaultRgn);
    void DrawLabels();
    void End();

    // Forgets the projected outlines (the next drawing decodes everything).
    void ClearCache() { Caches.Clear(); }

private:
    // How one area is painted: outline, fill, hatch.
    struct TAreaStyle {
        TColor Pen = clBlack;
        TColor Fill = clWhite;
        TBrushStyle Style = bsSolid;
    };
    enum TPaintMode { pmNormal, pmBackground };

    void DrawBackground();
    void DrawAreas();
    void DrawArea(const TGBasis& a);
    void DrawPLZBorders();
    void DrawBoldBorders();
    // The outlines of the areas that meet the clip as lines of width cells (at least a pixel).
    void DrawOutlines(const std::vector<TGBasis*>& areas, TColor color, double width);
    void DrawFlaechen();
    // A layer drawn by a part beside the renderer, with the painter saved around it.
    void DrawHook(const std::function<void(const TMapLayerArgs&)>& layer, bool set);

    TAreaStyle StyleOf(const TGBasis& a, TPaintMode mode);
    // Paints every outline of a in its style; adds them to the area region when asked.
    void PaintArea(const TGBasis& a, TPaintMode mode, bool addToRegion);
    void PaintPolygon(const TPolyCache::TEntry& e, const TAreaStyle& st, bool addToRegion);
    quint8 State(const TGBasis& a);
    bool IsShown(const TGBasis& a) const;
    bool Meets(const TRect& cells) const { return RectsOverlap(cells, ClipCells); }
    const TPolyCache::TEntry* Projected(TByteView blob);
    // Outline k of an area, projected; null when it does not decode.
    const TPolyCache::TEntry* Outline(const TGBasis& a, std::size_t k);
    // Whether a is the area view's area of its number (a location is not).
    bool InView(const TGBasis& a) const;

    void SetPen(TColor color, int width);
    void SetBrush(TColor fill, TBrushStyle style);
    void NoBrush();
    // Clips the canvas to the area region (within the clip the drawing started with); false when
    // there is no region.
    bool ClipToRegion();
    void RestoreClip();

    // Labels.
    struct TFontInfo {
        QFont Font;
        QFontMetrics Metrics;
        QFontMetricsF MetricsF;
        std::array<qreal, 256> Advances; // of Latin-1 characters, measured on first use; < 0 before
    };
    TFontInfo& LabelFont(int height, bool bold, bool italic);
    void UseFont(const TFontInfo& f, TColor color);
    // The width of a label's name: the advances of its characters added up, without kerning,
    // as the collision boxes have always measured names. Thousands of names are measured per
    // drawing; shaping each would cost more than the rest of the labels.
    static int TextWidth(TFontInfo& f, const QString& t);
    const QString& Name(std::size_t point);
    bool BoxFree(const TRect& box) const;
    void AddBox(const TRect& box);
    void DrawCity(const TPunkt& pt, TPoint p, std::size_t i);
    void DrawMotorway(TPoint p, std::size_t i);
    void DrawRoad(TPoint p, std::size_t i);
    void DrawLake(const TPunkt& pt, TPoint p, std::size_t i);
    void DrawRiver(const TPunkt& pt, TPoint p, std::size_t i);
    bool MeetsClip(const TRect& px) const { return RectsOverlap(px, ClipPixels); }
    void Text(int x, int y, const QString& t);

    TMap& Map;
    TPolyCaches Caches;
    THatchBitmap HatchBitmap;
    // Pens and brushes made once: the painter passes over a pen or brush it was given before
    // without setting it up again, and thousands of areas change colour all the time.
    std::map<std::tuple<TColor, int, int>, QBrush> Hatches;
    std::unordered_map<quint64, QPen> Pens;
    std::unordered_map<TColor, QBrush> Brushes;
    std::map<std::tuple<int, bool, bool>, std::unique_ptr<TFontInfo>> Fonts;
    // Booking states asked in this drawing, by area number.
    std::vector<quint32> StateStamp;
    std::vector<quint8> States;
    quint32 Stamp = 0;

    // The drawing under way.
    QPainter* C = nullptr;
    TPolyCache* Cache = nullptr;
    TPoint Offset;
    double CPI = 1;
    double PPI = 96;
    double F = 1; // pixels per cell
    const QRegion* DefaultRgn = nullptr;
    std::optional<QRegion> StartClip; // the canvas's own clip, when it had one
    QRect ClipRect;                   // pixels
    TRect ClipPixels;                 // the same, edges inclusive
    TRect ClipCells;
    std::optional<TAreaRegion> Region;
    // What the canvas holds now, so that thousands of areas set pen and brush only on a change.
    TColor CurPen = 0;
    int CurPenWidth = -1;
    TColor CurFill = 0;
    int CurStyle = -1;
    const TFontInfo* CurFont = nullptr;
    TColor CurTextColor = 0;
    // Names of the label points, taken from the store's pool on first use.
    std::vector<QString> Names;
    std::vector<bool> NameRead;
    // Label collision boxes by 64-pixel bucket.
    std::unordered_map<quint64, std::vector<qint32>> BoxGrid;
};
