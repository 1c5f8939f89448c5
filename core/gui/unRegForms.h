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

// The monitors of the running desktop, and the main window that the placed window belongs to.
class TDesktopScreens : public IScreens {
public:
    // placed: the window being placed, if any; its main window is the nearest one among its
    // parents, else the one the application shows.
    explicit TDesktopScreens(const QWidget* placed = nullptr) : Placed(placed) {}
    QRect WorkArea() const override;
    bool OnScreen(const QRect& bounds) const override;
    // From the top of the main window's frame down to its tabs.
    QRect Menus() const override;

private:
    const QWidget* Placed;
};

// What every window does when it is made and when it goes: its placement under its caption.
// LoadForm takes the kept placement when the window is shown for the first time, when it is known
// where the main window's menus are, and only if it passes there (TReg::LoadForm); otherwise the
// window opens as it would without one. SaveForm keeps it only for a window that was shown.
void LoadForm(TReg& reg, QWidget& widget, const QString& name);
void SaveForm(TReg& reg, QWidget& widget, const QString& name);
