// tests/core/RegFormsTest.cpp
#include "gui/unRegForms.h"

#include <QGuiApplication>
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

TEST(RegForms, DesktopScreensKnowTheMonitors) {
    const TDesktopScreens screens;
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(screens.WorkArea(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_TRUE(screens.OnMonitor(QRect(monitor.center(), QSize(10, 10))));
    EXPECT_FALSE(screens.OnMonitor(QRect(monitor.right() + 100, 0, 10, 10)));
    // A window takes the work area of the monitor it lies on; off every monitor the primary one's.
    EXPECT_EQ(screens.AreaOf(QRect(monitor.center(), QSize(5000, 5000))),
              QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(screens.AreaOf(QRect(monitor.right() + 100, 0, 10, 10)), screens.WorkArea());
}
