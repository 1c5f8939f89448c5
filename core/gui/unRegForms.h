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
    // Moved, sized, maximised or restored since it was placed when last shown, or while shown
    // before; always for a widget nobody watches.
    bool Moved() const override;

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
    // The part of the main window below its menus and tabs, where its lists and maps are, in screen
    // coordinates, as the main window says (IFloatArea), else its central widget; empty as Menus is.
    QRect Workspace() const;
    // Where a window that floats beside the main window stands when it is first shown: the part the
    // main window names for it, else its workspace.
    QRect FloatArea() const;

private:
    const QWidget* Placed;
};

// A main window that says where the windows that float beside it stand when first shown: within
// the part below its menus and tabs, at the top right of a part of its own such as the map of the
// tab shown, clear of the controls above it. It knows its own layout; the placement asks it rather
// than guessing from where its controls sit.
class IFloatArea {
public:
    virtual ~IFloatArea() = default;
    // Below its menus, its tabs and the tabs that head the page shown, in screen coordinates; empty
    // while it is hidden.
    virtual QRect Workspace() const = 0;
    // In screen coordinates; empty where the main window has none.
    virtual QRect FloatArea() const = 0;
};

// Moves a window that floats over the main window to the top right of over (screen coordinates), a
// few pixels in (one wider than over reaching out to the left), and as far as it fits into the main
// window's part below its menus and tabs.
void PlaceAtTopRight(QWidget& window, const QRect& over);

// What every window does when it is made and when it goes: its placement under its caption.
// LoadForm takes the kept placement when the window is shown for the first time, when it is known
// where the main window's menus are, and only if it passes there (TReg::LoadForm); otherwise the
// window opens as it would without one: a dialog centred over the main window, a window that floats
// beside it, unless it was placed before it was shown, at the top right of FloatArea. SaveForm keeps
// it only for a window that was shown, and only for one the planner moved or sized or that opened at
// its kept placement (TReg::SaveForm).
void LoadForm(TReg& reg, QWidget& widget, const QString& name);
void SaveForm(TReg& reg, QWidget& widget, const QString& name);
