// core/gui/unRegForms.cpp
#include "gui/unRegForms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The distance of a window placed over the main window from the edges of the part it stands over.
constexpr int PlaceInset = 8;

// Watches a window whose placement is kept: takes the kept placement when the window is shown for
// the first time, before it appears and before a dialog centres itself, and notes that it was shown.
// A window that is no dialog and that nothing placed (no kept placement, no move of its own) stands
// at the top right of the part of the main window meant for it when it is shown: Qt would leave it
// at the screen's corner where no window manager places it, over the main window's menus and tabs.
//
// It also notes where the window stood when it appeared, each time it is shown: a placement that
// differs from that when the window goes or is hidden is the planner's. The window manager may move
// a window as it frames it, before it is first exposed; where it stands then counts as its place.
class TFormKeeper : public QObject {
public:
    TFormKeeper(TReg& reg, QWidget& widget) : QObject(&widget), Reg(&reg), Widget(widget) {
        widget.installEventFilter(this);
    }

    void Place() {
        Shown = true;
        TWidgetForm form(Widget);
        Reg->LoadForm(form, Name, TDesktopScreens(&Widget));
    }

    // Where the window stands now is where it was put, not where the planner moved it.
    void NotePlace() {
        const TWidgetForm form(Widget);
        PlacedBounds = form.NormalBounds();
        PlacedState = form.State();
    }

    bool Moved() const { return MovedBefore || (Showing && AwayFromPlace()); }

    TReg* Reg;
    QString Name;
    bool Shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Widget && event->type() == QEvent::Show) {
            if (!Shown)
                Place();
            // A dialog centres itself over its main window once the event arrives.
            if (!Widget.testAttribute(Qt::WA_Moved) && !qobject_cast<QDialog*>(&Widget))
                if (const QRect area = TDesktopScreens(&Widget).FloatArea(); !area.isEmpty())
                    PlaceAtTopRight(Widget, area);
            // Its native window is shown next, once the widget and a dialog have placed it.
            if (QWindow* window = Widget.windowHandle())
                window->installEventFilter(this);
            NotePlace();
            Showing = true;
        } else if (watched == &Widget && event->type() == QEvent::Hide && Showing) {
            MovedBefore = Moved();
            Showing = Appearing = false;
        } else if (watched == Widget.windowHandle() && watched) {
            if (event->type() == QEvent::Show && Showing) {
                NotePlace();
                Appearing = true;
            } else if (event->type() == QEvent::Expose && Appearing && Widget.windowHandle()->isExposed()) {
                NotePlace();
                Appearing = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool AwayFromPlace() const {
        const TWidgetForm form(Widget);
        return form.NormalBounds() != PlacedBounds || form.State() != PlacedState;
    }

    QWidget& Widget;
    bool Showing = false;     // between a show and a hide
    bool Appearing = false;   // shown, not yet exposed on the screen
    bool MovedBefore = false; // by the planner while shown before
    QRect PlacedBounds;
    TWindowState PlacedState = wsNormal;
};

TFormKeeper* KeeperOf(const QWidget& widget) {
    for (QObject* child : widget.children())
        if (auto* keeper = dynamic_cast<TFormKeeper*>(child))
            return keeper;
    return nullptr;
}

const QMainWindow* MainWindowOf(const QWidget* placed) {
    for (const QWidget* w = placed; w; w = w->parentWidget())
        if (const auto* main = qobject_cast<const QMainWindow*>(w))
            return main;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (const auto* main = qobject_cast<const QMainWindow*>(w); main && main->isVisible())
            return main;
    return nullptr;
}

// The frame a window manager drew around a window, as far as it is known yet.
QMargins FrameOf(const QWidget* window) {
    if (!window)
        return {};
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

QRect TWidgetForm::NormalBounds() const {
    // Qt has no normal geometry for a widget that is not yet a window of its own.
    const QRect r = Widget.normalGeometry();
    return r.isValid() ? r : Widget.geometry();
}

void TWidgetForm::SetNormalBounds(const QRect& bounds) { Widget.setGeometry(bounds); }

TWindowState TWidgetForm::State() const {
    if (Widget.isMinimized())
        return wsMinimized;
    if (Widget.isMaximized() || Widget.isFullScreen())
        return wsMaximized;
    return wsNormal;
}

void TWidgetForm::SetState(TWindowState state) {
    Qt::WindowStates s = Widget.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == wsMinimized)
        s |= Qt::WindowMinimized;
    else if (state == wsMaximized)
        s |= Qt::WindowMaximized;
    Widget.setWindowState(s);
}

bool TWidgetForm::Sizeable() const { return Widget.minimumSize() != Widget.maximumSize(); }

QSize TWidgetForm::MinSize() const { return Widget.minimumSize(); }

bool TWidgetForm::Shown() const {
    const TFormKeeper* keeper = KeeperOf(Widget);
    return keeper ? keeper->Shown : Widget.isVisible();
}

bool TWidgetForm::Moved() const {
    const TFormKeeper* keeper = KeeperOf(Widget);
    return keeper ? keeper->Moved() : true;
}

QRect TDesktopScreens::WorkArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool TDesktopScreens::OnScreen(const QRect& bounds) const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true; // nothing to measure against
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->availableGeometry().contains(bounds); });
}

QRect TDesktopScreens::Menus() const {
    const QMainWindow* main = MainWindowOf(Placed);
    if (!main || main == Placed || !main->isVisible())
        return {};
    const QRect frame = main->frameGeometry();
    const QWidget* tabs = main->centralWidget();
    const int bottom = tabs ? tabs->mapToGlobal(QPoint(0, 0)).y() : main->mapToGlobal(QPoint(0, 0)).y();
    return QRect(frame.topLeft(), QPoint(frame.right(), bottom - 1));
}

QRect TDesktopScreens::Workspace() const {
    const QMainWindow* main = MainWindowOf(Placed);
    if (!main || main == Placed || !main->isVisible() || !main->centralWidget())
        return {};
    if (const auto* own = dynamic_cast<const IFloatArea*>(main))
        return own->Workspace();
    const QWidget* central = main->centralWidget();
    return QRect(central->mapToGlobal(QPoint(0, 0)), central->size());
}

QRect TDesktopScreens::FloatArea() const {
    const auto* own = dynamic_cast<const IFloatArea*>(MainWindowOf(Placed));
    const QRect space = Workspace();
    if (own && !space.isEmpty())
        if (const QRect area = own->FloatArea(); !area.isEmpty())
            return area;
    return space;
}

void PlaceAtTopRight(QWidget& window, const QRect& over) {
    // Until a window has appeared, its frame is unknown (no title bar) and a move places its
    // inside; the window manager then puts a title bar above it. It gets one like the main window's.
    const QMargins known = FrameOf(&window);
    const bool unknown = known.top() <= 0 && window.isWindow();
    const QMargins frame = unknown ? FrameOf(MainWindowOf(&window)) : known;
    QRect r(QPoint(0, 0), window.geometry().marginsAdded(frame).size());
    r.moveTopRight(QPoint(over.right() - PlaceInset, over.top() + PlaceInset));
    if (const QRect space = TDesktopScreens(&window).Workspace(); !space.isEmpty()) {
        r.moveLeft(std::max(std::min(r.left(), space.right() + 1 - r.width()), space.left()));
        r.moveTop(std::max(std::min(r.top(), space.bottom() + 1 - r.height()), space.top()));
    }
    window.move(unknown ? r.marginsRemoved(frame).topLeft() : r.topLeft());
}

void LoadForm(TReg& reg, QWidget& widget, const QString& name) {
    TFormKeeper* keeper = KeeperOf(widget);
    if (!keeper)
        keeper = new TFormKeeper(reg, widget);
    keeper->Reg = &reg;
    keeper->Name = name;
    // Named anew while it shows (a dialog that changes its caption): placed at once.
    if (widget.isVisible()) {
        keeper->Place();
        keeper->NotePlace();
    }
}

void SaveForm(TReg& reg, QWidget& widget, const QString& name) {
    TWidgetForm form(widget);
    reg.SaveForm(form, name, TDesktopScreens(&widget));
}
