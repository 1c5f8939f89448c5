// maps/map/unMSetup.h
#pragma once
#include "base/unColor.h"
#include "refdata/unEnumSet.h"
#include "refdata/unGData.h"

#include <QString>

#include <array>

class TBlockStream;

// The map colours every area of the display level by the value of one area column, its theme:
// up to eight classes with a lower limit each (class 0 holds what lies below the first), each
// with a colour. The rest of the map's display setup (layers, borders, water and roads, city
// labels) is TMSetup's. Both belong to the plan's map and are saved with it.

enum TThemeColor : quint8 { tcRed, tcGreen, tcBlue, tcYellow, tcMagenta, tcCyan };
constexpr int ThemeColorCount = 6;

// Skew of automatic limits: spUp crowds the limits at the low end, spDown at the high end.
enum TThemeSpread : quint8 { spNone, spUp, spDown };
constexpr int ThemeSpreadCount = 3;

// clang-format off
enum TMapStyle : quint8 {
    msBackground, // water and the national territory first; without it later layers keep to the drawn areas
    msNurBelegte, // only booked areas take theme colours
    msGrund,      // class 0 of an automatic theme in light yellow instead of white
    msStadt,      // city labels
    msCircle,     // a circle drag leaves a circle on the map
    msGrenzen,    // area borders drawn, unbooked areas of class 0 painted too
    msPLZ,        // postcode borders at large magnifications
    msNoHatch,    // booked areas filled plainly instead of hatched
};
// clang-format on
using TMapStyles = TEnumSet<TMapStyle, quint8, 8>;

constexpr int ThemeClassMax = 8;
constexpr qint32 DefaultThemeField = 15; // "Markt-Ant. [%]"

// A manual class limit as plan files hold it: the value and 16 bytes nobody reads, kept as read.
struct TThemeMin {
    double D = 0;
    std::array<char, 16> S{};
    bool operator==(const TThemeMin&) const = default;
};
using TThemeMins = std::array<TThemeMin, ThemeClassMax>;    // classes 1..8
using TThemeColors = std::array<TColor, ThemeClassMax + 1>; // classes 0..8

// The colour of classes above Count, for automatic and manual themes alike.
constexpr TColor ThemeGrey = RGBColor(177, 177, 177);
// Class 0 of an automatic theme with msGrund.
constexpr TColor ThemeGrund = RGBColor(255, 255, 224);

// The head colour of the theme column in the area lists, by the theme's colour ramp.
TColor ThemeHeadColor(TThemeColor c);

// The theme: its column, its classes with automatic or manual limits and colours, the class of a
// value. Saved as block 3580.
class TThemeMan {
public:
    TThemeMan();

    double Min = 0;
    double Max = 0;
    qint32 FieldID = DefaultThemeField;
    TThemeMins Mins{};
    TThemeColors Colors{};
    TThemeColor Color = tcRed;
    qint32 Count = ThemeClassMax; // classes with a lower limit, 1..8
    TThemeSpread Spread = spNone;
    bool Auto = true;

    void Assign(const TThemeMan& source) { *this = source; }
    void SetNew();
    // Makes the current automatic classes the manual ones.
    void SetDefault();
    // Whether the manual colours of classes 0..Count are all zero (black).
    bool NullColors() const;

    // The lower limit of class index (1..Count); automatic limits are brought down to about
    // three significant digits.
    double GetMin(qint32 index) const;
    // The limit as text; empty above Count.
    QString GetMinStr(qint32 index) const;
    // A manual limit typed by the planner: thousands separators go, a text that is no number
    // stores 0.
    void SetMinStr(qint32 index, const QString& value);
    // The colour of class index (0..8); grey above Count.
    TColor GetColor(qint32 index) const;
    // The class of a value: 0 below the first limit, else the last class whose limit it reaches.
    qint32 GetValueIndex(double value) const;
    // The range of the values shown; equal ends become AMin + 1 .. AMin + 101.
    void SetMinMax(double aMin, double aMax);

    // Section 3580; the current block of s is its begin block. Inserting keeps the open theme.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // The limits of classes 1..Count at once, for classifying many values.
    std::array<double, ThemeClassMax> Limits() const;
    static qint32 IndexOf(const std::array<double, ThemeClassMax>& limits, qint32 count, double value);
};

// The map's display setup: the theme, the styles, the level with bold borders, the water and road
// features drawn and labelled, the colour of city labels. Saved as block 3420.
class TMSetup {
public:
    TMSetup();

    TThemeMan ThemeMan;
    TMapStyles Styles;
    TGebietsArt Bold = gaLand; // gaUndef: no bold borders
    TFlaechenarten Flaechen;
    TFlaechenarten FCaptions;
    TColor StadtColor = clBlack;

    static constexpr TMapStyles DefaultStyles{msBackground, msNurBelegte, msGrund, msStadt, msNoHatch};
    static constexpr TFlaechenarten DefaultFlaechen{faFlussG, faFlussK, faSee};
    static constexpr TFlaechenarten DefaultFCaptions{faBAB, faBS};

    void SetNew();
    bool Has(TMapStyle s) const { return Styles.Contains(s); }
    // The map's colour of class index: light yellow for class 0 of an automatic theme with
    // msGrund, else the theme's colour.
    TColor GetThemeColor(qint32 index) const;

    // Section 3420; the current block of s is its begin block. Inserting keeps the open setup.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;
};
