// reports/engine/unRepFont.cpp
#include "engine/unRepFont.h"

#include "base/unUtils.h"

#include <QFontMetricsF>

#include <array>
#include <cmath>

// The Qt metrics of a report font, and the advances of its first 256 characters as they are
// asked for.
struct TFontMeasures {
    // -1 marks an advance not yet asked for; QuickWidth fills it in on first use.
    explicit TFontMeasures(const QFont& font) : Metrics(font) { Advances.fill(-1); }
    QFontMetricsF Metrics;
    std::array<qreal, 256> Advances;
};

namespace {

class TQtReportMetrics : public TReportMetrics {
public:
    void Measure(TRepFont& font) override {
        // Copies of the font share this object, and with it the advances found so far.
        font.Measures = std::make_shared<TFontMeasures>(font.Font);
        const QFontMetricsF& fm = font.Measures->Metrics;
        font.BaseLine = int(std::nearbyint(fm.ascent()));
        // The sum is rounded, not its parts: an ascent of 90.4 and a descent of 20.4 give a base
        // line of 90 and a height of 111, not 110.
        font.Height = int(std::nearbyint(fm.ascent() + fm.descent()));
    }
    int TextWidth(const TRepFont& font, const QString& text) override {
        if (text.isEmpty())
            return 0;
        const qreal w = font.Measures ? font.Measures->Metrics.horizontalAdvance(text)
                                      : QFontMetricsF(font.Font).horizontalAdvance(text);
        return int(std::nearbyint(w));
    }
    int QuickWidth(const TRepFont& font, const QString& text) override {
        if (!font.Measures)
            return TextWidth(font, text);
        TFontMeasures& m = *font.Measures;
        qreal w = 0;
        for (const QChar c : text) {
            // One character beyond the table sends the whole text to TextWidth, dropping the sum
            // so far.
            if (c.unicode() >= m.Advances.size())
                return TextWidth(font, text);
            // A reference, so the advance measured below stays in the table for the next text.
            qreal& a = m.Advances[c.unicode()];
            if (a < 0)
                a = m.Metrics.horizontalAdvance(c);
            w += a;
        }
        return int(std::nearbyint(w));
    }
};

} // namespace

TReportMetrics& QtReportMetrics() {
    // Made on the first call and kept until the program ends, so a TRepParam may hold its address.
    static TQtReportMetrics metrics;
    return metrics;
}

void SetRepFont(TRepFont& font, const QString& name, int size, quint8 style, TColor color, TReportMetrics& metrics) {
    font.Name = name;
    font.Size = size;
    font.Style = style;
    font.Color = color;
    QFont f(name);
    // Nine points become 90 pixels, which stand for 90 report units.
    f.setPixelSize(size * 10);
    f.setBold(style & TFontRec::fsBold);
    f.setItalic(style & TFontRec::fsItalic);
    f.setUnderline(style & TFontRec::fsUnderline);
    f.setStrikeOut(style & TFontRec::fsStrikeOut);
    // Unhinted outlines scale evenly: the width measured at 10 pixels a point is the width drawn
    // at any factor.
    f.setHintingPreference(QFont::PreferNoHinting);
    font.Font = f;
    // Measures of the former font must go first: metrics whose Measure sets none would otherwise
    // leave them attached to the new one.
    font.Measures.reset();
    metrics.Measure(font);
}
