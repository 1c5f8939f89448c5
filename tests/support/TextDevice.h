// tests/support/TextDevice.h
// A paint device of a chosen size and resolution that keeps only the texts drawn on it: each
// text, where its baseline starts and the box it covers in device pixels, and its font's pixel
// size. Tests read from it where a drawing put its texts without reading pixels.
#pragma once
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <vector>

// Collects the texts a QPainter draws and lets the other drawing calls pass without effect. A
// painter on the device works through the device's own engine: it reports its transform to
// updateState, and drawTextItem places a text with the last transform reported. Texts are appended
// in drawing order and begin clears nothing, so several painters on one device add to the same
// list.
class TTextDevice : public QPaintDevice {
public:
    struct TText {
        QPointF At;
        QString Text;
        QRectF Box;
        int PixelSize = 0;
    };
    explicit TTextDevice(QSize size, int dpi = 96) : Size(size), Dpi(dpi), Engine(*this) {}
    QPaintEngine* paintEngine() const override { return &Engine; }
    const std::vector<TText>& Texts() const { return Engine.Texts; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return Size.width();
        case PdmHeight: return Size.height();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // The ratio 1 in fixed point: the scale itself stands for 1.0.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        // Logical and physical resolution agree; at 96 dpi a font of 12 points gets 16 pixels.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return Dpi;
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        explicit TEngine(QPaintDevice& device) : Device(device) {}
        std::vector<TText> Texts;
        QTransform Transform;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override {
            // The state holds news only for the parts marked dirty, so the last transform stays
            // until another is reported.
            if (s.state() & DirtyTransform)
                Transform = s.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& t) override {
            const QFontMetricsF m(t.font(), &Device);
            const QPointF at = Transform.map(p);
            // The box hangs on the baseline: with the baseline at y = 50, an ascent of 12 and a
            // height of 15 it runs from 38 to 53. The pixel size is -1 for a font set in points.
            Texts.push_back({at, t.text(),
                             QRectF(at.x(), at.y() - m.ascent(), m.horizontalAdvance(t.text()), m.height()),
                             t.font().pixelSize()});
        }
        Type type() const override { return User; }

    private:
        QPaintDevice& Device;
    };
    QSize Size;
    int Dpi;
    // Mutable because paintEngine() is const but has to hand out an engine that can be changed.
    mutable TEngine Engine;
};
