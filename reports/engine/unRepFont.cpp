// reports/engine/unRepFont.cpp
#include "engine/unRepFont.h"

#include "base/unUtils.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

class TQtReportMetrics : public TReportMetrics {
public:
    void Measure(TRepFont& font) override {
        const QFontMetricsF fm(font.Font);
        font.BaseLine = int(std::nearbyint(fm.ascent()));
        font.Height = int(std::nearbyint(fm.ascent() + fm.descent()));
    }
    int TextWidth(const TRepFont& font, const QString& text) override {
        return text.isEmpty() ? 0 : int(std::nearbyint(QFontMetricsF(font.Font).horizontalAdvance(text)));
    }
};

} // namespace

TReportMetrics& QtReportMetrics() {
    static TQtReportMetrics metrics;
    return metrics;
}

void SetRepFont(TRepFont& font, const QString& name, int size, quint8 style, TColor color, TReportMetrics& metrics) {
    font.Name = name;
    font.Size = size;
    font.Style = style;
    font.Color = color;
    QFont f(name);
    f.setPixelSize(size * 10);
    f.setBold(style & TFontRec::fsBold);
    f.setItalic(style & TFontRec::fsItalic);
    f.setUnderline(style & TFontRec::fsUnderline);
    f.setStrikeOut(style & TFontRec::fsStrikeOut);
    // Unhinted outlines scale evenly: the width measured at 10 pixels a point is the width drawn
    // at any factor.
    f.setHintingPreference(QFont::PreferNoHinting);
    font.Font = f;
    metrics.Measure(font);
}
