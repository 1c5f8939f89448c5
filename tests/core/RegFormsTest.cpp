// tests/core/RegFormsTest.cpp
#include "TestSupport.h"
#include "gui/unRegForms.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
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

namespace {

// A main window that says where its lists begin (space) and which part of them the windows beside
// it take (area), in its own coordinates.
class TSayingMain : public QMainWindow, public IFloatArea {
public:
    // With a menu and, in its central widget, a row of tabs, as the program's main window.
    TSayingMain() {
        menuBar()->addMenu(QStringLiteral("Datei"));
        auto* central = new QWidget;
        Tabs = new QTabWidget(central);
        (new QVBoxLayout(central))->addWidget(Tabs);
        Tabs->addTab(new QWidget, QStringLiteral("Auswahl"));
        setCentralWidget(central);
    }
    QRect Workspace() const override { return isVisible() ? Global(Space) : QRect(); }
    QRect FloatArea() const override { return isVisible() && !Area.isEmpty() ? Global(Area) : QRect(); }

    QRect Space, Area;
    QTabWidget* Tabs;

private:
    QRect Global(const QRect& r) const { return r.translated(mapToGlobal(QPoint(0, 0))); }
};

} // namespace

// The windows beside the main window are placed where the main window says its lists begin, not
// where its tab rows happen to sit; one that says nothing offers its central widget.
TEST(RegForms, TheMainWindowSaysWhereTheWindowsBesideItStand) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TSayingMain main;
    QTabWidget* tabs = main.Tabs;
    main.setGeometry(screen.left() + 20, screen.top() + 10, 600, 420);
    main.Space = QRect(0, 110, 600, 280); // below a head of its own under the tabs
    QWidget window(&main, Qt::Tool);
    EXPECT_TRUE(TDesktopScreens(&window).Workspace().isEmpty()); // not shown yet
    main.show();
    const QRect space = main.Workspace();
    ASSERT_GT(space.top(), tabs->tabBar()->mapToGlobal(QPoint(0, tabs->tabBar()->height())).y());
    EXPECT_EQ(TDesktopScreens(&window).Workspace(), space);
    EXPECT_EQ(TDesktopScreens(&window).FloatArea(), space); // no part of its own
    EXPECT_TRUE(TDesktopScreens(&main).Workspace().isEmpty());
    main.Area = QRect(250, 140, 300, 200);
    EXPECT_EQ(TDesktopScreens(&window).FloatArea(), main.FloatArea());

    QMainWindow plain;
    plain.setCentralWidget(new QWidget);
    plain.setGeometry(screen.left() + 30, screen.top() + 20, 500, 300);
    plain.show();
    QWidget beside(&plain, Qt::Tool);
    EXPECT_EQ(TDesktopScreens(&beside).Workspace(),
              QRect(plain.centralWidget()->mapToGlobal(QPoint(0, 0)), plain.centralWidget()->size()));
}

// A window that floats beside the main window, placed at the top right of a part of it, stands a
// few pixels in from that corner, as far as it fits into the main window's part below its menus and
// tabs: never over them.
TEST(RegForms, AWindowPlacedAtTheTopRightStandsClearOfTheMenusAndTabs) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TSayingMain main;
    QTabWidget* tabs = main.Tabs;
    QWidget* central = main.centralWidget();
    main.setGeometry(area.left() + 20, area.top() + 10, 600, 420);
    QWidget window(&main, Qt::Tool);
    main.show();
    // Below the tabs down to the status bar.
    main.Space =
        QRect(central->mapTo(&main, QPoint(0, tabs->tabBar()->mapTo(central, QPoint(0, tabs->tabBar()->height())).y())),
              central->mapTo(&main, QPoint(central->width() - 1, central->height() - 1)));
    const QRect space = main.Workspace();
    ASSERT_GT(space.top(), main.geometry().top() + main.menuBar()->height());

    const QRect centralAll(central->mapToGlobal(QPoint(0, 0)), central->size());
    const QRect part(space.topLeft() + QPoint(300, 40), QSize(150, 200));
    struct Case {
        const char* what;
        QRect over;
        QSize size;
        QPoint at; // the top left of its frame
    };
    const Case cases[] = {
        {"fits", space, {200, 150}, {space.right() - 8 - 199, space.top() + 8}},
        {"taller than the space", space, {200, 2000}, {space.right() - 8 - 199, space.top()}},
        {"over the tabs too", centralAll, {200, 150}, {space.right() - 8 - 199, space.top()}},
        {"over a part narrower than it", part, {200, 150}, {part.right() - 8 - 199, part.top() + 8}},
        {"wider than the space", space, {900, 150}, {space.left(), space.top() + 8}},
    };
    window.show(); // its frame known
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.resize(c.size - window.frameGeometry().size() + window.size());
        PlaceAtTopRight(window, c.over);
        EXPECT_EQ(window.frameGeometry().topLeft(), c.at);
    }

    // Before a window first appears, nobody knows its frame: its inside is placed so that a frame
    // like the main window's fits where the frame belongs, the title bar below the tabs.
    const QMargins frame(main.geometry().left() - main.frameGeometry().left(),
                         main.geometry().top() - main.frameGeometry().top(),
                         main.frameGeometry().right() - main.geometry().right(),
                         main.frameGeometry().bottom() - main.geometry().bottom());
    ASSERT_GT(frame.top(), 0);
    QWidget fresh(&main, Qt::Tool);
    fresh.resize(200, 150);
    PlaceAtTopRight(fresh, space);
    EXPECT_EQ(fresh.geometry().topLeft(),
              QPoint(space.right() - 8 - frame.right() - 199, space.top() + 8 + frame.top()));
}
