// reports/engine/unRepFont.h
#pragma once
#include "base/unColor.h"

#include <QFont>
#include <QString>

#include <memory>

struct TFontMeasures;

// A font of a report part: as the plan stores it (name, size in points, style, colour) and as
// measured in report units (720 per inch), where a font of n points is n × 10 units high. The name
// stays as stored ("Tahoma"); the desktop's substitutes stand in for it when it is drawn.
struct TRepFont {
    QString Name = QStringLiteral("Tahoma");
    int Size = 9;     // points
    quint8 Style = 0; // TFontRec bits: bold, italic, underline, strike-out
    TColor Color = clBlack;
    int BaseLine = 0; // the ascent in report units
    int Height = 0;   // ascent plus descent in report units
    // The Qt font at Size × 10 pixels: one pixel is one report unit. Measuring and drawing use
    // this one font, drawing scaled to the device, so that a width measured is the width drawn on
    // screen and on paper alike.
    QFont Font;
    // The metrics of Font, made once when the font is measured: every text of a report is measured
    // in one of eight fonts. Null for metrics that need none.
    std::shared_ptr<TFontMeasures> Measures;
};

// What the engine knows of fonts: their measures in report units. The Qt metrics serve the
// program; tests put in fixed metrics, so that layouts are checked by positions, never by the
// pixels of a font.
class TReportMetrics {
public:
    virtual ~TReportMetrics() = default;
    // Sets BaseLine and Height of a font whose Font is made.
    virtual void Measure(TRepFont& font) = 0;
    // The width of a text in the font, in report units.
    virtual int TextWidth(const TRepFont& font, const QString& text) = 0;
    // Nearly the width, cheaply: the characters' own advances added up, without the shaping of
    // the text (kerning). Serves to find the widest of many texts, which alone are then measured.
    // By default the width itself.
    virtual int QuickWidth(const TRepFont& font, const QString& text) { return TextWidth(font, text); }
};

// The metrics of the Qt fonts; needs the application object.
TReportMetrics& QtReportMetrics();

// Sets a font from its stored values, makes its Qt font and measures it.
void SetRepFont(TRepFont& font, const QString& name, int size, quint8 style, TColor color, TReportMetrics& metrics);
