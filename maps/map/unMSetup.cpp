// maps/map/unMSetup.cpp
#include "map/unMSetup.h"

#include "base/unFormat.h"
#include "files/unBlockStream.h"
#include "files/unBytes.h"
#include "files/unKeptSection.h"
#include "map/unMapBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A record is the limit as a double at offset 0 and the 16 kept bytes at offset 8. Storing appends
// the records in that order and loading addresses them by this stride, so the two must change
// together.
constexpr int MinRecSize = 24; // a limit in block 3584: the double and 16 bytes

// The exponent of the third significant digit of x: 2 for 12345, 0 for 45, -2 for 0.5.
int ThirdDigit(double x) { return int(std::trunc(std::log10(std::fabs(x)) - 2)); }

// x brought to about three significant digits, one step of that digit downwards, so that the
// limit never lies above the value it was made from: 12345 gives 12200, 45 gives 44, 0.5 gives 0.49.
double ThreeDigits(double x) {
    // Zero has no logarithm, and an infinite or undefined value has no third digit. The conversion
    // to int in ThirdDigit would be undefined for them, so they pass through unchanged.
    if (x == 0 || !std::isfinite(x))
        return x;
    const int t = ThirdDigit(x);
    // Dividing by an exact power of ten keeps 0.49 the number a planner reads.
    if (t < 0) {
        const double q = std::pow(10.0, -t);
        return std::nearbyint(x * q - 1) / q;
    }
    const double p = std::pow(10.0, t);
    return std::nearbyint(x / p - 1) * p;
}

} // namespace

// A fixed pale tint for each ramp, independent of the classes. A value outside the enum gets the
// red tint, just as GetColor falls back to the red ramp.
TColor ThemeHeadColor(TThemeColor c) {
    switch (c) {
    case tcRed: return RGBColor(240, 192, 192);
    case tcGreen: return RGBColor(192, 240, 192);
    case tcBlue: return RGBColor(192, 192, 240);
    case tcYellow: return RGBColor(240, 240, 192);
    case tcMagenta: return RGBColor(240, 192, 240);
    case tcCyan: return RGBColor(192, 240, 240);
    }
    return RGBColor(240, 192, 192);
}

// ---- the theme -----------------------------------------------------------------------------

TThemeMan::TThemeMan() { SetNew(); }

// With Min and Max both 0, every automatic limit is 0 until SetMinMax brings in a real range.
void TThemeMan::SetNew() {
    FieldID = DefaultThemeField;
    Auto = true;
    Count = ThemeClassMax;
    Min = 0;
    Max = 0;
    Mins = {};
    Colors = {};
    Color = tcRed;
    Spread = spNone;
}

void TThemeMan::SetDefault() {
    const bool oldAuto = Auto;
    // GetColor and GetMin answer from Colors and Mins when Auto is off, so without this switch the
    // loops would copy the arrays onto themselves. Entries above Count keep what they held, and
    // the caller's Auto is put back at the end, so the theme does not become manual here.
    Auto = true;
    for (qint32 i = 0; i <= Count && i <= ThemeClassMax; ++i)
        Colors[std::size_t(i)] = GetColor(i);
    for (qint32 i = 1; i <= Count && i <= ThemeClassMax; ++i)
        Mins[std::size_t(i - 1)].D = GetMin(i);
    Auto = oldAuto;
}

bool TThemeMan::NullColors() const {
    // Only the manual array is looked at, whatever Auto says. A new theme answers true, since
    // SetNew zeroes the colours.
    for (qint32 i = 0; i <= Count && i <= ThemeClassMax; ++i)
        if (Colors[std::size_t(i)] != 0)
            return false;
    return true;
}

double TThemeMan::GetMin(qint32 index) const {
    if (!Auto)
        return index >= 1 && index <= ThemeClassMax ? Mins[std::size_t(index - 1)].D : 0.0;
    // The Count limits leave Count - 1 steps between them, so class 1 starts at Min and class
    // Count at Max, before rounding. A single class has no step and takes Min, which also avoids a
    // division by zero.
    const double n = Count - 1;
    double i = index - 1;
    double x = Min;
    if (n > 0) {
        switch (Spread) {
        // The logarithm bends the position i but keeps its ends 0 and n. With Count 8, class 2
        // moves from 1 to log 6 / log 36 × 7 = 3.5; over 0..700 its limit becomes 349 instead of
        // 99.
        case spUp: i = n * std::log(5 * i + 1) / std::log(5 * n + 1); break;
        // The mirror image of spUp: with Count 8, class 7 moves from position 6 down to 3.5.
        case spDown: i = n - n * std::log(5 * (n - i) + 1) / std::log(5 * n + 1); break;
        case spNone: break;
        }
        x = Min + (Max - Min) / n * i;
    }
    return ThreeDigits(x);
}

QString TThemeMan::GetMinStr(qint32 index) const {
    if (index > Count || index < 1)
        return {};
    const double m = GetMin(index);
    if (!Auto)
        return FormatFloat(QString(), m);
    QString format = QStringLiteral("#,##0");
    if (m != 0 && std::isfinite(m)) {
        // As many decimals as the rounding step needs: 0.49 gives t = -2 and the format
        // "#,##0.00", while 12200 gives t = 2 and needs none.
        const int t = ThirdDigit(m);
        if (t < 0)
            format += QLatin1Char('.') + QString(-t, QLatin1Char('0'));
    }
    return FormatFloat(format, m);
}

void TThemeMan::SetMinStr(qint32 index, const QString& value) {
    if (index < 1 || index > ThemeClassMax)
        return;
    // The limit is stored even above Count or while Auto is on, but GetMin reads it only when Auto
    // is off. Nothing here keeps the limits in ascending order.
    Mins[std::size_t(index - 1)].D = TextToFloat(RemoveThousandSep(value), 0);
}

TColor TThemeMan::GetColor(qint32 index) const {
    if (index < 0 || index > Count)
        return ThemeGrey;
    if (!Auto)
        return index <= ThemeClassMax ? Colors[std::size_t(index)] : ThemeGrey;
    // Integer arithmetic takes the two weaker channels from 255 (white) at class 0 to 100 at class
    // Count: with Count 8, class 1 gets 255 - 19 = 236. The max guards the division against a
    // Count of 0.
    const int a = 255 - index * 155 / std::max(Count, 1);
    switch (Color) {
    case tcRed: return RGBColor(255, a, a);
    case tcGreen: return RGBColor(a, 255, a);
    case tcBlue: return RGBColor(a, a, 255);
    case tcYellow: return RGBColor(255, 255, a);
    case tcMagenta: return RGBColor(255, a, 255);
    case tcCyan: return RGBColor(a, 255, 255);
    }
    return RGBColor(255, a, a);
}

std::array<double, ThemeClassMax> TThemeMan::Limits() const {
    std::array<double, ThemeClassMax> l{};
    for (qint32 i = 1; i <= Count && i <= ThemeClassMax; ++i)
        l[std::size_t(i - 1)] = GetMin(i);
    return l;
}

qint32 TThemeMan::IndexOf(const std::array<double, ThemeClassMax>& limits, qint32 count, double value) {
    // The limits and the count come from the caller, so the count is held to the array's size
    // before indexing.
    count = std::clamp(count, 0, ThemeClassMax);
    for (qint32 i = 1; i <= count; ++i)
        if (limits[std::size_t(i - 1)] > value)
            return i - 1;
    return count;
}

// Works out all limits anew on each call, logarithms included; TMap::SetTheme therefore takes
// Limits once and calls IndexOf for each area.
qint32 TThemeMan::GetValueIndex(double value) const { return IndexOf(Limits(), Count, value); }

void TThemeMan::SetMinMax(double aMin, double aMax) {
    Min = aMin;
    Max = aMax;
    // Equal ends would put all automatic limits on one value. When a column holds only zeros the
    // range becomes 1..101, the first limit 0.99, and the zeros stay in class 0.
    if (Min == Max) {
        Min = aMin + 1;
        Max = Min + 100;
    }
}

void TThemeMan::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkThemeMan::Section);
    s.WriteLon(bkThemeMan::FieldID, FieldID);
    s.WriteDou(bkThemeMan::Min, Min);
    s.WriteDou(bkThemeMan::Max, Max);
    QByteArray mins;
    // All eight limits are written whatever Count is, so the record has a fixed length of 8 × 24
    // bytes.
    for (const TThemeMin& m : Mins) {
        AppendF64(mins, m.D);
        mins.append(m.S.data(), qsizetype(m.S.size()));
    }
    s.WriteRec(bkThemeMan::Mins, mins);
    QByteArray colors;
    for (const TColor c : Colors)
        AppendU32(colors, c);
    s.WriteRec(bkThemeMan::Colors, colors);
    s.WriteByt(bkThemeMan::Color, Color);
    s.WriteLon(bkThemeMan::Count, Count);
    s.WriteByt(bkThemeMan::Spread, Spread);
    s.WriteBoo(bkThemeMan::Auto, Auto);
    s.WriteEnd(bkThemeMan::Section);
}

void TThemeMan::BlockLoad(TBlockStream& s, bool insert) {
    if (insert) {
        TKeptSection::Skip(s, bkThemeMan::Section);
        return;
    }
    // Values that the arrays and the colour ramp cannot take (a damaged or foreign file) fall back
    // to the defaults instead of reaching past an array or dividing by zero.
    while (s.ReadBlock(bkThemeMan::Section)) {
        switch (s.ID()) {
        case bkThemeMan::FieldID: FieldID = s.Lon(); break;
        case bkThemeMan::Min: Min = s.Dou(); break;
        case bkThemeMan::Max: Max = s.Dou(); break;
        case bkThemeMan::Mins: {
            // The buffer starts out with the present limits, so bytes that ReadRec leaves alone
            // carry those over instead of zeros.
            QByteArray rec(ThemeClassMax * MinRecSize, '\0');
            for (int i = 0; i < ThemeClassMax; ++i) {
                PutF64(rec, i * MinRecSize, Mins[std::size_t(i)].D);
                std::memcpy(rec.data() + i * MinRecSize + 8, Mins[std::size_t(i)].S.data(), 16);
            }
            s.ReadRec(bkThemeMan::Mins, rec);
            const TByteView v(rec);
            for (int i = 0; i < ThemeClassMax; ++i) {
                Mins[std::size_t(i)].D = v.F64(i * MinRecSize);
                std::memcpy(Mins[std::size_t(i)].S.data(), rec.constData() + i * MinRecSize + 8, 16);
            }
            break;
        }
        case bkThemeMan::Colors: {
            QByteArray rec(4 * (ThemeClassMax + 1), '\0');
            for (int i = 0; i <= ThemeClassMax; ++i)
                PutU32(rec, 4 * i, Colors[std::size_t(i)]);
            s.ReadRec(bkThemeMan::Colors, rec);
            const TByteView v(rec);
            for (int i = 0; i <= ThemeClassMax; ++i)
                Colors[std::size_t(i)] = v.U32(4 * i);
            break;
        }
        case bkThemeMan::Color: {
            const quint8 c = s.Byt();
            Color = c < ThemeColorCount ? TThemeColor(c) : tcRed;
            break;
        }
        case bkThemeMan::Count: {
            const qint32 n = s.Lon();
            Count = n >= 1 && n <= ThemeClassMax ? n : ThemeClassMax;
            break;
        }
        case bkThemeMan::Spread: {
            const quint8 sp = s.Byt();
            Spread = sp < ThemeSpreadCount ? TThemeSpread(sp) : spNone;
            break;
        }
        case bkThemeMan::Auto: Auto = s.Boo(); break;
        default: break;
        }
    }
}

// ---- the setup -----------------------------------------------------------------------------

TMSetup::TMSetup() { SetNew(); }

void TMSetup::SetNew() {
    ThemeMan.SetNew();
    Styles = DefaultStyles;
    Bold = gaLand;
    Flaechen = DefaultFlaechen;
    FCaptions = DefaultFCaptions;
    StadtColor = clBlack;
}

TColor TMSetup::GetThemeColor(qint32 index) const {
    // Only the automatic theme is overridden; a manual theme shows its own Colors[0] even with
    // msGrund. SetDefault goes through ThemeMan.GetColor and so copies white, not this yellow.
    if (index == 0 && Has(msGrund) && ThemeMan.Auto)
        return ThemeGrund;
    return ThemeMan.GetColor(index);
}

void TMSetup::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMSetup::Section);
    // The theme is nested as a section of its own inside this one, and BlockLoad recognises it by
    // that section's id.
    ThemeMan.BlockStore(s);
    s.WriteByt(bkMSetup::Styles, Styles.Bits());
    s.WriteByt(bkMSetup::Bold, Bold);
    s.WriteByt(bkMSetup::Flaechen, Flaechen.Bits());
    s.WriteByt(bkMSetup::FCaptions, FCaptions.Bits());
    s.WriteLon(bkMSetup::StadtColor, qint32(StadtColor));
    s.WriteEnd(bkMSetup::Section);
}

void TMSetup::BlockLoad(TBlockStream& s, bool insert) {
    if (insert) {
        TKeptSection::Skip(s, bkMSetup::Section);
        return;
    }
    while (s.ReadBlock(bkMSetup::Section)) {
        switch (s.ID()) {
        // The inserting case has already returned above, so the theme is always read in full here.
        case bkThemeMan::Section: ThemeMan.BlockLoad(s, false); break;
        case bkMSetup::Styles: Styles = TMapStyles::FromBits(s.Byt()); break;
        case bkMSetup::Bold: {
            const quint8 b = s.Byt();
            Bold = b < GebietsArtCount ? TGebietsArt(b) : gaLand;
            break;
        }
        case bkMSetup::Flaechen: Flaechen = TFlaechenarten::FromBits(s.Byt()); break;
        case bkMSetup::FCaptions: FCaptions = TFlaechenarten::FromBits(s.Byt()); break;
        // The colour travels as a signed number; going through quint32 restores the same bits when
        // the top one is set.
        case bkMSetup::StadtColor: StadtColor = TColor(quint32(s.Lon())); break;
        default: break;
        }
    }
}
