// app/base/unSplitter.h
#pragma once
#include <QWidget>

#include <functional>

// The length of the first of two parts that share total pixels, for a ratio: round(total x ratio)
// (halves to the even neighbour), at most total - 2 so that the second part keeps two pixels, and
// 2 when that gives 0 so that the first keeps two; never below 0 nor above total, however small
// the total.
int RatioSize(int total, double ratio);

// The division of a new plan: half and half.
constexpr double NewPlanRatio = 0.5;
// A ratio read from a plan file: one that is no number or lies outside 0..1 (a damaged file)
// gives the division of a new plan.
double StoredRatio(double ratio);

// The share a length has of a total; 0 for a total of 0 or less.
double SizeRatio(int length, int total);

// A thin bar between two parts of a tab that the planner drags to share the space anew. It only
// reports the drag: whoever placed it lays the parts out (Moving, with the length the part
// before it asks for) and hears when the drag ends (Moved).
class TSplitter : public QWidget {
    Q_OBJECT
public:
    // Vertical: the bar stands upright between a left and a right part.
    TSplitter(Qt::Orientation orientation, QWidget* parent);

    Qt::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(Qt::Orientation orientation);
    // The bar's thickness in pixels.
    static constexpr int Thickness = 3;

    // The length of the part before the bar that the mouse asks for, in the parent's coordinates.
    std::function<void(int length)> Moving;
    std::function<void()> Moved;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Along(const QPoint& p) const;

    Qt::Orientation FOrientation;
    int FGrab = -1; // where on the bar it was grabbed; -1 while not dragged
};
