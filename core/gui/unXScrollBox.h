// core/gui/unXScrollBox.h
#pragma once
#include <QScrollArea>

// A scroll box that keeps the arrow keys for itself: no shortcut of the window takes them, so
// that the map views and the report viewer built on it see every arrow key in keyPressEvent.
class TXScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TXScrollBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
