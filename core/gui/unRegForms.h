// core/gui/unRegForms.h
#pragma once
#include "settings/unReg.h"

class QWidget;

// A top-level widget as the settings object keeps its placement.
class TWidgetForm : public IForm {
public:
    explicit TWidgetForm(QWidget& widget) : Widget(widget) {}
    QRect NormalBounds() const override;
    void SetNormalBounds(const QRect& bounds) override;
    TWindowState State() const override;
    void SetState(TWindowState state) override;
    bool Sizeable() const override;
    QSize MinSize() const override;
    // Once shown since LoadForm watches it; a widget nobody watches while it is visible.
    bool Shown() const override;

private:
    QWidget& Widget;
};

// The monitors of the running desktop.
class TDesktopScreens : public IScreens {
public:
    QRect WorkArea() const override;
    bool OnMonitor(const QRect& bounds) const override;
    // The available geometry of the monitor holding most of the bounds, else the primary one's.
    QRect AreaOf(const QRect& bounds) const override;
};

// What every window does when it is made and when it goes: its placement under its caption.
// LoadForm also watches whether the window is shown; SaveForm keeps the placement only for a
// window that was.
bool LoadForm(TReg& reg, QWidget& widget, const QString& name);
void SaveForm(TReg& reg, QWidget& widget, const QString& name);
