// core/gui/unRegForms.cpp
#include "gui/unRegForms.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Watches a window whose placement is kept and notes that it was shown.
class TFormKeeper : public QObject {
public:
    explicit TFormKeeper(QWidget& widget) : QObject(&widget), Widget(widget) { widget.installEventFilter(this); }

    bool Shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Widget && event->type() == QEvent::Show)
            Shown = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& Widget;
};

TFormKeeper* KeeperOf(const QWidget& widget) {
    for (QObject* child : widget.children())
        if (auto* keeper = dynamic_cast<TFormKeeper*>(child))
            return keeper;
    return nullptr;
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

QRect TDesktopScreens::WorkArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool TDesktopScreens::OnMonitor(const QRect& bounds) const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true; // nothing to measure against
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->geometry().intersects(bounds); });
}

QRect TDesktopScreens::AreaOf(const QRect& bounds) const {
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(bounds);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best ? best->availableGeometry() : WorkArea();
}

bool LoadForm(TReg& reg, QWidget& widget, const QString& name) {
    if (!KeeperOf(widget))
        new TFormKeeper(widget);
    TWidgetForm form(widget);
    return reg.LoadForm(form, name, TDesktopScreens());
}

void SaveForm(TReg& reg, QWidget& widget, const QString& name) {
    TWidgetForm form(widget);
    reg.SaveForm(form, name, TDesktopScreens());
}
