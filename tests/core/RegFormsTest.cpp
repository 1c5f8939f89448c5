// tests/core/RegFormsTest.cpp
#include "gui/unRegForms.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(RegForms, AWidgetKeepsItsNormalPlacementWhileMaximised) {
    QWidget w;
    w.setMinimumSize(300, 200);
    w.setGeometry(50, 60, 400, 350);
    TWidgetForm form(w);
    EXPECT_EQ(form.NormalBounds(), QRect(50, 60, 400, 350)); // never shown yet
    EXPECT_TRUE(form.Sizeable());
    EXPECT_EQ(form.MinSize(), QSize(300, 200));

    form.SetState(wsMaximized);
    EXPECT_EQ(form.State(), wsMaximized);
    EXPECT_EQ(form.NormalBounds(), QRect(50, 60, 400, 350));
    form.SetState(wsMinimized);
    EXPECT_EQ(form.State(), wsMinimized);
    form.SetState(wsNormal);
    EXPECT_EQ(form.State(), wsNormal);
    form.SetNormalBounds({70, 80, 500, 400});
    EXPECT_EQ(w.geometry(), QRect(70, 80, 500, 400));

    QWidget dialog;
    dialog.setFixedSize(200, 100);
    EXPECT_FALSE(TWidgetForm(dialog).Sizeable());
}

TEST(RegForms, DesktopScreensKnowTheMonitorsAndTheMainWindowsMenus) {
    const TDesktopScreens screens;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(screens.WorkArea(), area);
    EXPECT_TRUE(screens.OnScreen(QRect(area.center(), QSize(10, 10))));
    EXPECT_TRUE(screens.OnScreen(area));
    EXPECT_FALSE(screens.OnScreen(QRect(area.right() - 5, area.top(), 10, 10))); // hangs over the edge
    EXPECT_FALSE(screens.OnScreen(QRect(area.right() + 100, 0, 10, 10)));
    EXPECT_TRUE(screens.Menus().isEmpty());

    // A main window with a menu: from its top down to where its tabs begin, seen from a dialog of
    // it, from nowhere in particular, but not from itself.
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("Datei"));
    main.setCentralWidget(new QWidget);
    main.setGeometry(area.left() + 20, area.top() + 10, 400, 300);
    auto* dialog = new QDialog(main.centralWidget());
    EXPECT_TRUE(TDesktopScreens(dialog).Menus().isEmpty()); // not shown yet
    main.show();
    const int tabs = main.centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    ASSERT_GT(tabs, main.geometry().top());
    const QRect menus(main.frameGeometry().left(), main.frameGeometry().top(), main.frameGeometry().width(),
                      tabs - main.frameGeometry().top());
    EXPECT_EQ(TDesktopScreens(dialog).Menus(), menus);
    EXPECT_EQ(TDesktopScreens().Menus(), menus);
    EXPECT_TRUE(TDesktopScreens(&main).Menus().isEmpty());
}
