// app/dialogs/program/foToolWindow.cpp
#include "dialogs/program/foToolWindow.h"

#include "base/unHelp.h"
#include "gui/unAppError.h"
#include "gui/unRegForms.h"

#include <QAction>
#include <QKeyEvent>

// Gives the floating windows their kept placement, keys and edit actions. With a Reg the
// constructor loads the placement under the caption and the destructor saves it under the window
// title, so a title changed in between would store it under another name. Without a Reg neither
// happens. Escape only hides the window, so its contents live on until it is shown again.
TToolWindow::TToolWindow(TReg* reg, const QString& name, const QString& caption, int helpContext, QWidget* parent)
    : QWidget(parent, Qt::Tool), Reg(reg), HelpContext(helpContext) {
    setObjectName(name);
    setWindowTitle(caption);
    if (Reg)
        LoadForm(*Reg, *this, caption);
}

TToolWindow::~TToolWindow() {
    // The derived window's own members are already gone here, so SaveForm can rely only on the
    // QWidget part.
    if (Reg)
        TryShow([this] { SaveForm(*Reg, *this, windowTitle()); });
}

void TToolWindow::ShowWindow() {
    show();
    raise();
    activateWindow();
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
        // Adding the actions to the window makes their shortcuts work without a menu that holds
        // them.
        addAction(a);
    }
}

// Only the bare keys count; Shift+Escape, for example, goes on to QWidget.
void TToolWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
    } else if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        TryShow([this] { ShowHelp(HelpContext); });
    } else {
        QWidget::keyPressEvent(event);
    }
}
