// app/dialogs/program/foToolWindow.cpp
#include "dialogs/program/foToolWindow.h"

#include "base/unHelp.h"
#include "gui/unAppError.h"
#include "gui/unRegForms.h"

#include <QAction>
#include <QKeyEvent>

#include <algorithm>

namespace {
// The distance from the edges of the part a window is placed over.
constexpr int PlaceInset = 8;
} // namespace

TToolWindow::TToolWindow(TReg* reg, const QString& name, const QString& caption, int helpContext, QWidget* parent)
    : QWidget(parent, Qt::Tool), Reg(reg), HelpContext(helpContext) {
    setObjectName(name);
    setWindowTitle(caption);
    if (Reg)
        LoadForm(*Reg, *this, caption);
}

TToolWindow::~TToolWindow() {
    if (Reg)
        TryShow([this] { SaveForm(*Reg, *this, windowTitle()); });
}

void TToolWindow::ShowWindow() {
    show();
    raise();
    activateWindow();
}

void TToolWindow::ShowWindow(const QWidget& over) {
    // A kept placement, or one the planner chose, moved the window already.
    if (!testAttribute(Qt::WA_Moved)) {
        const QRect target(over.mapToGlobal(QPoint(0, 0)), over.size());
        QRect r(QPoint(0, 0), frameGeometry().size());
        r.moveTopRight(QPoint(target.right() - PlaceInset, target.top() + PlaceInset));
        r.moveLeft(std::max(r.left(), target.left()));
        // Within the main window, which the planner sees whole.
        const QRect a = over.window()->geometry();
        r.moveLeft(std::max(std::min(r.left(), a.right() + 1 - r.width()), a.left()));
        r.moveTop(std::max(std::min(r.top(), a.bottom() + 1 - r.height()), a.top()));
        move(r.topLeft());
    }
    ShowWindow();
}

void TToolWindow::AddEditActions(QAction*& selectAll, QAction*& copy) {
    selectAll = new QAction(QStringLiteral("Alles markieren"), this);
    selectAll->setObjectName(QStringLiteral("actSelectAll"));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    copy = new QAction(QStringLiteral("Kopieren"), this);
    copy->setObjectName(QStringLiteral("actCopy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    for (QAction* a : {selectAll, copy}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

void TToolWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
    } else if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        TryShow([this] { ShowHelp(HelpContext); });
    } else {
        QWidget::keyPressEvent(event);
    }
}
