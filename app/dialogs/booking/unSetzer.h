// app/dialogs/booking/unSetzer.h
#pragma once
#include <QObject>
#include <QRect>

#include <functional>

class QPainter;
class QWidget;
class TAusTeil;

// The page picture of the ad dialog: the type area of one page format with its columns and the
// ad standing in its bottom right corner, drawn to scale. The planner drags the ad's top edge
// for its height and its left edge for its columns. The setter draws on a widget it takes over
// (paint and mouse) and reports a drag that changed the part.
class TSetzer : public QObject {
    Q_OBJECT
public:
    TSetzer(QWidget& box, std::function<void()> onChanged);
    ~TSetzer() override;

    // The part shown; null shows nothing and ignores the mouse.
    void SetTeil(TAusTeil* teil);
    TAusTeil* Teil() const { return FTeil; }

    // The picture for a box of this size: the geometry below, then the drawing.
    void Paint(QPainter& p, const QSize& size);
    // The geometry alone; false (and nothing set) without a part or for a part without size.
    bool Layout(const QSize& size);

    QWidget& PBox;
    QRect Blatt;       // the type area as drawn
    int SpBr = 0;      // width of one column
    QRect Anz;         // the ad as drawn, laid out again for every paint and every press
    double Factor = 0; // pixels per millimetre
    bool XSel = false; // dragging the column edge
    bool YSel = false; // dragging the height edge

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Columns drawn: SpMax of the part.
    int Columns() const;
    bool Panorama() const;
    bool NearTop(const QPoint& p) const;
    bool NearLeft(const QPoint& p) const;
    void MouseDown(const QPoint& p);
    void MouseMove(const QPoint& p);

    TAusTeil* FTeil = nullptr;
    std::function<void()> OnChanged;
};

// The sketch of a standard format (1 "1/1 Seite" .. 8 "1.000er Eckfeld") on a schematic page of
// six columns, 325 mm wide and 480 mm high, scaled to the height of the box. The format's
// rectangle in pixels; drawn with the page by PaintSFSketch.
QRect SFSketchRect(int art, const QSize& box);
void PaintSFSketch(QPainter& p, int art, const QSize& box);
