// app/base/unSplitter.cpp
#include "base/unSplitter.h"

#include <QMouseEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

// Divides a length between two parts and lets the mouse shift the border. RatioSize turns a ratio
// into pixels and SizeRatio does the reverse. The bar never moves itself: a press stores the grab
// point in FGrab, each move passes a length to Moving, and the release resets FGrab and calls
// Moved.
int RatioSize(int total, double ratio) {
    if (total <= 0)
        return 0;
    const double r = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0;
    int size = std::min(int(std::nearbyint(total * r)), total - 2);
    if (size == 0)
        size = 2;
    return std::clamp(size, 0, total);
}

// NaN fails both comparisons and so ends in NewPlanRatio too.
double StoredRatio(double ratio) { return ratio >= 0 && ratio <= 1 ? ratio : NewPlanRatio; }

double SizeRatio(int length, int total) { return total > 0 ? double(length) / total : 0.0; }

TSplitter::TSplitter(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), FOrientation(orientation) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
    SetOrientation(orientation);
}

void TSplitter::SetOrientation(Qt::Orientation orientation) {
    FOrientation = orientation;
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

int TSplitter::Along(const QPoint& p) const { return FOrientation == Qt::Vertical ? p.x() : p.y(); }

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    FGrab = Along(event->position().toPoint());
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    // Also ignores moves that follow a press of another button, since only the left one sets
    // FGrab.
    if (FGrab < 0 || !Moving)
        return;
    // The bar's new place in the parent is the length of the part before it.
    Moving(Along(mapToParent(event->position().toPoint())) - FGrab);
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (FGrab < 0)
        return QWidget::mouseReleaseEvent(event);
    FGrab = -1;
    if (Moved)
        Moved();
}
