// tests/app/MainWindowTest.cpp
#include "AppFixture.h"
#include "TestSupport.h"
#include "base/unMainRequest.h"
#include "columns/foCols.h"
#include "columns/foDataCol.h"
#include "columns/foGfKCols.h"
#include "dialogs/gebiete/unAreaWindows.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/foXGrenze.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/zeitungen/foKFind.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "dialogs/zeitungen/foZSetup.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "survey/unMAView.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/orte/frOrte.h"
#include "tabs/reports/frReports.h"
#include "widgets/unScreenMap.h"
#include "zielgruppen/foMAView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>

namespace {

const QStringList AllTabs{"Auswahl",  "Standorte",       "Kostenplan", "Streuplan", "Schaltungsplan",
                          "MA-Pläne", "MA-Kreuztabelle", "Karte",      "Berichte"};

class MainWindow : public MainTest {
protected:
    static QWidget* Shown(QWidget& window) {
        window.show();
        return &window;
    }
};

TEST_F(MainWindow, AFrameReachesItsWindowThroughItsShell) {
    Open();
    for (TRecFrame* f : Rec)
        EXPECT_EQ(f->Shell, static_cast<TTabShell*>(Main.get())) << f->Tab().Caption.toStdString();
    TTabShell& shell = *Rec[tiKosten]->Shell;
    // The position right-aligned with a blank after it, the others after a blank.
    shell.SetPanelText(paPos, QStringLiteral("3/120"));
    shell.SetPanelText(paState, QStringLiteral("Filter"));
    shell.SetPanelText(paMode, QStringLiteral("A-Z"));
    EXPECT_EQ(Main->PanelText(paPos), "3/120 ");
    EXPECT_EQ(Main->PanelText(paState), " Filter");
    EXPECT_EQ(Main->PanelText(paMode), " A-Z");
    shell.SetHint(QStringLiteral("Auflage 12.000"));
    EXPECT_EQ(Main->PanelText(paMessage), " Auflage 12.000");
    // A step that changed the plan stays; one that did not leaves nothing; both end idle.
    {
        TTabStep step(shell, QStringLiteral("Zelle ändern"));
        EXPECT_EQ(Main->PanelText(paMessage), " Zelle ändern");
        step.Changed();
    }
    EXPECT_EQ(Main->States().UndoName(), "Zelle ändern");
    { TTabStep step(shell, QStringLiteral("Nichts geändert")); }
    EXPECT_EQ(Main->States().UndoName(), "Zelle ändern");
    EXPECT_EQ(Main->PanelText(paMessage), "");
}

TEST_F(MainWindow, FrameProtocolOnStartNewOpenInsertAndUndo) {
    Open();
    EXPECT_EQ(FramesCalled(Log, "Init"), AllTabs);
    EXPECT_EQ(FramesCalled(Log, "SetNew"), AllTabs) << "no plan to start with: a new one";
    EXPECT_EQ(FramesCalled(Log, "NewPlan"), AllTabs);
    EXPECT_EQ(Log.last(), "Auswahl:UpdateData") << "the first tab comes to the front";
    EXPECT_EQ(Main->windowTitle(), "Orv - Neuer Plan");

    const QString file = SavedPlan("a.orv4");
    EXPECT_EQ(FramesCalled(Log, "BlockStore"), AllTabs);
    Log.clear();
    Main->PlanNew(false);
    EXPECT_EQ(FramesCalled(Log, "SetNew"), AllTabs);
    EXPECT_EQ(FramesCalled(Log, "NewPlan"), AllTabs);
    EXPECT_EQ(FramesCalled(Log, "SetActive"), QStringList{"Auswahl"});
    EXPECT_EQ(Rec[tiKosten]->Value, 0);

    // Open: each frame reads its section without insert, then all get NewPlan.
    Log.clear();
    Main->LoadPlan(file, false);
    EXPECT_EQ(FramesCalled(Log, "BlockLoad"), AllTabs);
    EXPECT_LT(Log.indexOf("Berichte:BlockLoad"), Log.indexOf("Auswahl:NewPlan")) << "NewPlan after every section";
    EXPECT_EQ(Rec[tiKosten]->Value, 102);
    EXPECT_EQ(Main->windowTitle(), "Orv - " + file);

    // Insert: the same readers with the insert flag.
    Log.clear();
    Main->SaveUndoState("Plan einfügen");
    Main->LoadPlan(file, true);
    EXPECT_EQ(FramesCalled(Log, "BlockLoad+"), AllTabs);
    EXPECT_EQ(FramesCalled(Log, "NewPlan"), AllTabs);

    // Undo: the present plan is written, the snapshot read back.
    Rec[tiKosten]->Value = 7;
    Log.clear();
    Main->Undo();
    EXPECT_EQ(FramesCalled(Log, "BlockStore"), AllTabs);
    EXPECT_EQ(FramesCalled(Log, "BlockLoad"), AllTabs);
    EXPECT_EQ(FramesCalled(Log, "NewPlan"), AllTabs);
    EXPECT_EQ(Rec[tiKosten]->Value, 102);
    Log.clear();
    Main->Redo();
    EXPECT_EQ(Rec[tiKosten]->Value, 7);

    Log.clear();
    Main.reset();
    EXPECT_EQ(FramesCalled(Log, "Done"), AllTabs);
}

TEST_F(MainWindow, StartPlanFromTheCommandLineOrTheLastPlan) {
    Open();
    const QString file = SavedPlan("letzter.orv4");
    Main.reset();
    struct Case {
        const char* name;
        QStringList args;
        bool lastPlan;
        bool opened;
    };
    for (const Case& c : {Case{"one argument", {file}, false, true}, Case{"last plan", {}, true, true},
                          Case{"option off", {}, false, false}, Case{"two arguments", {file, file}, false, false}}) {
        SCOPED_TRACE(c.name);
        Reg->OptLastPlan = c.lastPlan;
        Log.clear();
        Open(c.args);
        EXPECT_EQ(FramesCalled(Log, "BlockLoad").size(), c.opened ? TabCount : 0);
        Main.reset();
    }
}

TEST_F(MainWindow, UndoAndRecentPlanActionsFollowTheirState) {
    Open();
    EXPECT_FALSE(Main->actUndo->isEnabled());
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen");
    EXPECT_FALSE(Main->actRedo->isEnabled());

    QVariant none;
    Main->HandleRequest(rqUndoStep, "Gebiet belegen", none);
    EXPECT_EQ(Main->PanelText(paMessage), " Gebiet belegen");
    Main->HandleRequest(rqIdle, {}, none);
    EXPECT_EQ(Main->PanelText(paMessage), "");
    EXPECT_TRUE(Main->actUndo->isEnabled());
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Gebiet belegen");
    Main->Undo();
    EXPECT_EQ(Main->actRedo->text(), "Wiederholen: Gebiet belegen");
    EXPECT_TRUE(Main->actRedo->isEnabled());
    EXPECT_FALSE(Main->actUndo->isEnabled());

    // Recent plans: the open plan is number 0, the items show 1 to 4.
    EXPECT_FALSE(Main->actOpenAgain->isEnabled());
    const QString a = SavedPlan("a & b.orv4");
    const QString b = SavedPlan("b.orv4");
    EXPECT_TRUE(Main->actOpenAgain->isEnabled());
    EXPECT_TRUE(Main->actOpenAgainN[1]->isVisible());
    EXPECT_EQ(Main->actOpenAgainN[1]->text(), "1 " + QString(a).replace("&", "&&"));
    for (int n = 2; n <= 4; ++n)
        EXPECT_FALSE(Main->actOpenAgainN[std::size_t(n)]->isVisible()) << n;
    EXPECT_EQ(Reg->GetLastPlan(0), b);
}

TEST_F(MainWindow, ShortcutsActOnlyOnTheActiveTab) {
    Open();
    int deleted = 0;
    for (TTabIndex t : {tiKosten, tiStreu})
        Rec[t]->Actions().Connect("actDelBuchung", [&] { ++deleted; });
    Rec[tiSchalt]->Actions().Connect("actDelTermin", [&] { ++deleted; });
    const auto enabled = [this](TTabIndex t, const char* name) { return Rec[t]->Actions().Get(name)->isEnabled(); };

    Main->SetActiveTab(tiKosten);
    EXPECT_TRUE(enabled(tiKosten, "actDelBuchung"));
    EXPECT_FALSE(enabled(tiStreu, "actDelBuchung"));
    EXPECT_FALSE(enabled(tiSchalt, "actDelTermin"));
    EXPECT_EQ(FramesCalled(Log, "SetInactive"), QStringList{"Auswahl"});
    // Every action with that shortcut but the active tab's is disabled, so it is never ambiguous.
    QStringList live;
    for (int t = 0; t < TabCount; ++t)
        for (QAction* a : Rec[t]->Actions().All())
            if (a->isEnabled() && a->shortcut() == QKeySequence("Shift+Del"))
                live << Rec[t]->Tab().Caption;
    EXPECT_EQ(live, QStringList{"Kostenplan"});

    Main->SetActiveTab(tiSchalt);
    EXPECT_FALSE(enabled(tiKosten, "actDelBuchung"));
    EXPECT_TRUE(enabled(tiSchalt, "actDelTermin"));
    Rec[tiKosten]->Actions().Get("actDelBuchung")->trigger();
    EXPECT_EQ(deleted, 0);
    Rec[tiSchalt]->Actions().Get("actDelTermin")->trigger();
    EXPECT_EQ(deleted, 1);
}

TEST_F(MainWindow, EachTabHasItsMainMenu) {
    Open();
    struct Case {
        TTabIndex tab;
        QStringList menus;
    };
    const QStringList common{"Datei", "Bearbeiten"};
    for (const Case& c :
         {Case{tiAuswahl, common + QStringList{"Ansicht", "Gebiet", "Karte", "Zeitung", "Extras", "Hilfe"}},
          Case{tiOrte, common + QStringList{"Gebiet", "Karte", "Extras", "Hilfe"}},
          Case{tiKosten, common + QStringList{"Zeitung", "Extras", "Hilfe"}},
          Case{tiMACross, common + QStringList{"Extras", "Hilfe"}},
          Case{tiReports, common + QStringList{"Extras", "Hilfe"}}}) {
        SCOPED_TRACE(TabInfo(c.tab).Caption.toStdString());
        Main->SetActiveTab(c.tab);
        QStringList titles;
        for (QAction* a : Main->menuBar()->actions())
            titles << a->text();
        EXPECT_EQ(titles, c.menus);
    }
    const auto items = [](QMenu* m) {
        QStringList l;
        for (QAction* a : m->actions())
            l << (a->isSeparator() ? "-" : a->text() + (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString()));
        return l;
    };
    Main->SetActiveTab(tiKosten);
    const QList<QAction*> bar = Main->menuBar()->actions();
    EXPECT_EQ(items(bar[0]->menu()), (QStringList{"Neu", "Öffnen...", "Wieder öffnen", "Einfügen...", "-", "Speichern",
                                                  "Speichern unter...", "Buchungen exportieren...", "-",
                                                  "Importieren...", "-", "Eigenschaften...", "-", "Beenden"}));
    EXPECT_EQ(items(bar[1]->menu()).mid(0, 5),
              (QStringList{"Rückgängig machen Ctrl+Z", "Wiederholen Ctrl+Y", "-", "Baum öffnen", "Baum schließen"}));
    EXPECT_EQ(items(bar[3]->menu()), (QStringList{"Optionen...", "-", "Zusammenfassung... F11"}));
    EXPECT_EQ(items(bar[4]->menu()), (QStringList{"Inhalt", "Neu in Orv", "Ansprechpartner", "-", "Info"}));

    Main->SetActiveTab(tiAuswahl);
    const QStringList edit = items(Main->menuBar()->actions()[1]->menu());
    EXPECT_TRUE(edit.contains("Belegung setzen Shift+Ins"));
    EXPECT_TRUE(edit.contains("Alles aufheben Ctrl+Del"));
    EXPECT_EQ(items(Main->menuBar()->actions()[6]->menu()).first(), "MA-Zielgruppen Ctrl+F9");
}

// A window that was not shown has no placement of the planner's: nothing is stored for it, so that
// it opens where it opens the first time rather than in the screen's corner. Nor for one shown
// where it opens the first time and left there (the main window here).
TEST_F(MainWindow, OnlyAWindowThatWasShownKeepsItsPlacement) {
    Open();
    Main->show();
    TfrmDataCol& shown = Main->ColumnManager()->DataCol();
    shown.show();
    shown.setGeometry(140, 120, 450, 360);
    shown.reject();
    const QString ini = Reg->SettingsFile();
    Main.reset();
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Windows"));
    EXPECT_EQ(settings.childKeys().join(u'|'), "Daten-Spalte ändern");
    EXPECT_EQ(settings.value(QStringLiteral("Daten-Spalte ändern")).toString().section(u',', 2, 3), "450,360");
}

// A kept placement is taken when its window is first shown, unless it lies off the present screen
// (a monitor that is gone, a larger screen) or over the main window's menus: then the window opens
// where it opens without one, on the screen and clear of the main window's title, menus and tabs
// (where no window manager places windows, Qt leaves a window that is no dialog at the corner).
TEST_F(MainWindow, AKeptPlacementGivesWayWhereItWouldHideTheWindowOrTheMenus) {
    struct TWindow {
        QString name;
        std::function<QWidget*()> show;
    };
    const auto tool = [](TToolWindow* window) {
        window->ShowWindow();
        return window;
    };
    const std::vector<TWindow> windows = {
        {"MA-Zielgruppen ", [this] { return Shown(*Main->MAViewWindow()); }},
        {"Zeitungs-Einstellungen", [this] { return Shown(Main->ZDialogs().Setup()); }},
        {"Zusammenfassung", [&] { return tool(Main->AreaWindows().Total); }},
        {"Gebiet suchen", [&] { return tool(Main->AreaWindows().GFind); }},
        {"Gebiets-Information", [&] { return tool(Main->AreaWindows().GInfo); }},
        {"Karte bearbeiten", [&] { return tool(Main->MapEditWindow()); }},
        {"Zeitungs-Information", [this] { return Shown(Main->ZDialogs().Info()); }},
        {"Kombination suchen", [this] { return Shown(Main->ZDialogs().KFind()); }},
        {"Ausgabe suchen", [this] { return Shown(Main->ZDialogs().ZFind()); }},
        {"Verbreitungsgebiete", [&] { return tool(Main->AreaWindows().XGrenze); }},
    };
    const QString ini = Reg->SettingsFile();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QRect menus; // the main window's title, menus and tabs
    // A session that finds stored for every window, shows the main window and then each window, and
    // what the planner does with it: where each one opens, and what each one keeps after the session.
    struct TSession {
        std::vector<QRect> at;
        QStringList kept;
    };
    const auto session = [&](const QString& stored, const std::function<void(QWidget&)>& planner = {}) {
        Reg.reset();
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.remove(QStringLiteral("Windows"));
            for (const TWindow& w : windows)
                if (!stored.isEmpty())
                    settings.setValue(QStringLiteral("Windows/") + w.name, stored);
        }
        Reg = std::make_unique<TReg>();
        Open();
        Main->show();
        const QTabBar* tabs = Main->centralWidget()->findChild<QTabBar*>();
        menus = QRect(Main->frameGeometry().topLeft(),
                      QPoint(Main->frameGeometry().right(), tabs->mapToGlobal(QPoint(0, tabs->height() - 1)).y()));
        TSession s;
        for (const TWindow& w : windows) {
            QWidget* window = w.show();
            EXPECT_EQ(window->windowTitle(), w.name); // the name it is kept under
            s.at.push_back(window->geometry());
            if (planner)
                planner(*window);
            window->hide();
        }
        Main.reset();
        const QSettings settings(ini, QSettings::IniFormat);
        for (const TWindow& w : windows)
            s.kept << settings.value(QStringLiteral("Windows/") + w.name).toString();
        return s;
    };
    const TSession fresh = session({});
    const std::vector<QRect>& first = fresh.at;
    // Left where they opened the first time: nothing is kept.
    EXPECT_EQ(fresh.kept, QStringList(int(windows.size()), QString()));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(windows[i].name.toStdString());
        EXPECT_TRUE(work.contains(first[i])) << ::testing::PrintToString(first[i]);
        EXPECT_FALSE(first[i].intersects(menus)) << ::testing::PrintToString(first[i]);
    }
    struct Case {
        const char* what;
        QString stored;
        bool kept;
    };
    const Case cases[] = {
        {"inside the screen, below the menus", "20,90,300,200,0", true},
        {"on a monitor that is gone", "3000,90,300,200,0", false},
        {"from a larger screen", QStringLiteral("%1,90,300,200,0").arg(work.width() - 100), false},
        {"over the menus", "0,0,300,200,0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TSession s = session(c.stored);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(windows[i].name.toStdString());
            const QString kept = s.kept[qsizetype(i)];
            if (c.kept) {
                EXPECT_EQ(s.at[i].topLeft(), work.topLeft() + QPoint(20, 90));
                EXPECT_EQ(kept.section(u',', 0, 1), "20,90") << kept.toStdString();
            } else {
                EXPECT_EQ(s.at[i], first[i]);
                // Left where it opened: the placement kept for the other screen stays for it.
                EXPECT_EQ(kept, c.stored) << kept.toStdString();
            }
        }
    }

    // Moved by the planner, on a screen that its kept placement did not fit: the new place is kept.
    const TSession moved =
        session(cases[2].stored, [&](QWidget& window) { window.move(window.pos() + QPoint(-30, 40)); });
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(windows[i].name.toStdString());
        const QPoint at = first[i].topLeft() + QPoint(-30, 40) - work.topLeft();
        EXPECT_EQ(moved.kept[qsizetype(i)].section(u',', 0, 1), QStringLiteral("%1,%2").arg(at.x()).arg(at.y()));
    }
}

// The main window, maximised at first, keeps its placement once the planner restores it, and keeps
// where the planner moved it.
TEST_F(MainWindow, TheMainWindowKeepsThePlannersPlacement) {
    const QString ini = Reg->SettingsFile();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    Open();
    Main->show();
    ASSERT_TRUE(Main->isMaximized());
    Main->showNormal();
    Main->setGeometry(QRect(work.topLeft() + QPoint(40, 50), QSize(900, 600)));
    Main.reset();
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Windows/Orv")).toString(), "40,50,900,600,0");
}

// A window beside the main window opens where the main window says, from its own layout: at the
// top right of the map on "Auswahl" and "Standorte", below the map's zoom bar; on the other tabs at
// the top right below the row of tabs, on "Berichte" below its row of report kinds too.
TEST_F(MainWindow, AWindowBesideItOpensWhereItSays) {
    OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
    const QWidget* central = Main->centralWidget();
    const auto* tabs = central->findChild<const QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const auto* reports = dynamic_cast<const TfraReports*>(Main->Frame(tiReports));
    ASSERT_TRUE(tabs && reports);
    const auto below = [](const QTabWidget* t) {
        return t->tabBar()->mapToGlobal(QPoint(0, t->tabBar()->height())).y();
    };
    const auto screenOf = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const auto toolWindow = [](TToolWindow* w) {
        return [w] {
            w->ShowWindow();
            return static_cast<QWidget*>(w);
        };
    };
    struct Case {
        TTabIndex tab;
        std::function<QWidget*()> show; // a window shown for the first time
    };
    const Case cases[] = {
        {tiAuswahl, toolWindow(Main->AreaWindows().Total)},
        {tiOrte, toolWindow(Main->AreaWindows().GFind)},
        {tiKosten, [this] { return Shown(Main->ZDialogs().Info()); }},
        {tiReports, toolWindow(Main->AreaWindows().GInfo)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TabInfo(c.tab).Caption.toStdString());
        Main->SetActiveTab(c.tab);
        QApplication::sendPostedEvents();
        QRect space = screenOf(central);
        space.setTop(below(c.tab == tiReports ? &*reports->pgc : tabs));
        EXPECT_EQ(Main->Workspace(), space);
        QRect over = space;
        if (const auto* auswahl = dynamic_cast<const TfraAuswahl*>(Main->Frame(c.tab)))
            over = screenOf(auswahl->ScreenMap->viewport());
        if (const auto* orte = dynamic_cast<const TfraOrte*>(Main->Frame(c.tab)))
            over = screenOf(orte->ScreenMap->viewport());
        ASSERT_TRUE(space.contains(over));
        const QWidget* window = c.show();
        EXPECT_EQ(window->frameGeometry().topRight(), QPoint(over.right() - 8, over.top() + 8));
        EXPECT_TRUE(space.contains(window->frameGeometry()));
    }
}

// The windows that float beside the main window while the planner works in its lists are tool
// windows of it: the window system keeps them above it at a click into a list.
TEST_F(MainWindow, TheWindowsBesideItStayAboveIt) {
    Open();
    const std::vector<QWidget*> windows = {
        Main->AreaWindows().GFind, Main->AreaWindows().GInfo, Main->AreaWindows().XGrenze, Main->AreaWindows().Total,
        Main->MapEditWindow(),     &Main->ZDialogs().Info(),  &Main->ZDialogs().KFind(),   &Main->ZDialogs().ZFind(),
    };
    for (const QWidget* w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_EQ(w->windowType(), Qt::Tool);
        EXPECT_EQ(w->parentWidget(), Main.get());
    }
}

TEST_F(MainWindow, OneDroppedFileOpensSeveralDoNothing) {
    Open();
    const QString a = SavedPlan("a.orv4");
    const QString b = SavedPlan("b.orv4");
    Main->PlanNew(true);
    QVariant none;
    Main->HandleRequest(rqUndoStep, "Gebiet belegen", none); // the plan is changed

    Log.clear();
    Main->DropFiles({a, b});
    Main->DropFiles({});
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_TRUE(Boxes.empty());

    Answer = QMessageBox::Cancel;
    Main->DropFiles({a});
    EXPECT_EQ(BoxTexts(), QStringList{"Änderungen des Orv-Planes speichern?"});
    EXPECT_TRUE(FramesCalled(Log, "BlockLoad").isEmpty());
    Answer = QMessageBox::No;
    Main->DropFiles({a});
    EXPECT_EQ(FramesCalled(Log, "BlockLoad"), AllTabs);
    EXPECT_EQ(Main->windowTitle(), "Orv - " + a);
}

TEST_F(MainWindow, ClosingAsksToSaveAChangedPlan) {
    Open();
    Main->show();
    EXPECT_TRUE(Main->close()) << "an unchanged plan closes without a question";
    EXPECT_TRUE(Boxes.empty());
    Main.reset();

    Open();
    Main->show();
    Main->SaveUndoState("Zeitung belegen");
    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(Main->close());
    Answer = QMessageBox::No;
    EXPECT_TRUE(Main->close());
    EXPECT_EQ(Boxes.size(), 2u);
}

} // namespace
