// tests/app/WiringTest.cpp
// The program as the start-up wires it, on the small demo set: every action a tab offers in its
// menus, popup menus and tool buttons runs a command, and every window the start-up makes opens
// from a menu or a key.
#include "AppFixture.h"
#include "gebiete/unGFace.h"
#include "elements/unMElements.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/reports/frReports.h"
#include "tree/unTreeList.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

class Wiring : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR), false);
    }
};

// The window's own actions carry no frame command: they count when something listens. QObject's
// count of receivers is protected; a pointer to it, taken where it is public, is called on the
// action itself (a cast of the action to a class it is not would be undefined).
struct TReceivers : QObject {
    using QObject::receivers;
};
bool Listened(const QAction& a) {
    constexpr auto receivers = &TReceivers::receivers;
    return (a.*receivers)(SIGNAL(triggered(bool))) > 0;
}

void Collect(const QMenu& menu, std::vector<QAction*>& actions) {
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            Collect(*a->menu(), actions);
        else
            actions.push_back(a);
    }
}

// A window of the program's own (not a menu, a combo box's list or a tooltip of Qt's).
bool OwnWindow(const QWidget& w) { return w.isWindow() && !QByteArray(w.metaObject()->className()).startsWith('Q'); }

// What is done in a window on the way to another one.
using TStep = std::function<void(QWidget& window)>;

// A click on a button, by its name or its text.
TStep Click(const char* button) {
    return [name = QString::fromLatin1(button)](QWidget& in) {
        QAbstractButton* b = in.findChild<QAbstractButton*>(name);
        for (QAbstractButton* c : in.findChildren<QAbstractButton*>())
            if (!b && c->text().remove(QLatin1Char('&')) == name)
                b = c;
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
    };
}

// An item of a combo box chosen by its text.
TStep Pick(const char* box, const char* item) {
    return [box, item](QWidget& in) {
        auto* combo = in.findChild<QComboBox*>(QString::fromLatin1(box));
        ASSERT_TRUE(combo) << box;
        const int i = combo->findText(QString::fromUtf8(item));
        ASSERT_GE(i, 0) << item;
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
    };
}

// Records the windows shown while a path to one of them is followed: in each window shown, the
// path's next step is done from inside its event loop; once the path is done, every modal
// window is cancelled in turn.
class TWindowPath : public QObject {
public:
    explicit TWindowPath(std::vector<TStep> steps) : Steps(std::move(steps)) {
        qApp->installEventFilter(this);
        connect(&Closer, &QTimer::timeout, this, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        Closer.setInterval(0);
    }
    ~TWindowPath() override { qApp->removeEventFilter(this); }

    QStringList Shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !w || !OwnWindow(*w))
            return false;
        Shown << QString::fromLatin1(w->metaObject()->className());
        if (Steps.empty()) {
            Closer.start();
        } else {
            TStep step = std::move(Steps.front());
            Steps.erase(Steps.begin());
            QTimer::singleShot(0, this, [this, w, step = std::move(step)] {
                step(*w);
                // A step that failed opens nothing: the path ends.
                if (testing::Test::HasFatalFailure())
                    Closer.start();
            });
        }
        return false;
    }

private:
    std::vector<TStep> Steps;
    QTimer Closer;
};

TEST_F(Wiring, EveryActionATabOffersRunsACommand) {
    for (int t = 0; t < TabCount; ++t) {
        TTabFrame& frame = *Main->Frame(t);
        SCOPED_TRACE(frame.Tab().Caption.toStdString());
        Main->SetActiveTab(t);
        std::vector<QAction*> offered(frame.Actions().All());
        // The main menu of the tab, its popup menus and its tool buttons.
        for (QAction* m : Main->menuBar()->actions())
            if (m->menu())
                Collect(*m->menu(), offered);
        for (const QMenu* popup : frame.findChildren<QMenu*>())
            Collect(*popup, offered);
        for (const QToolButton* button : frame.findChildren<QToolButton*>())
            if (QAction* a = button->defaultAction())
                offered.push_back(a);
        QStringList idle;
        for (const QAction* a : offered) {
            const bool frameAction = frame.Actions().Get(a->objectName()) == a;
            if (frameAction ? !frame.Actions().HasCommand(a) : !Listened(*a))
                idle << a->objectName() + QStringLiteral(" \"") + a->text() + QLatin1Char('"');
        }
        idle.removeDuplicates();
        EXPECT_EQ(idle.join(QStringLiteral(", ")).toStdString(), "");
    }
}

TEST_F(Wiring, EveryWindowOfTheStartOpensFromAMenuOrAKey) {
    auto* auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
    // The newspapers of a booked state, the first one focused.
    const auto focusNewspaper = [this, auswahl] {
        TGBasis* state = static_cast<const TGRow&>(*auswahl->GFace()->Rows().front()).Basis;
        Main->Plan()->GView().MakeBelegung({state}, true);
        auswahl->trlZ->setFocus();
        auswahl->trlZ->setCurrentIndex(auswahl->trlZ->model()->index(0, 0));
    };
    // A pie on the map editor's page of pies, selected.
    const TStep selectPie = [this](QWidget& editor) {
        editor.findChild<QTabWidget*>(QStringLiteral("pgc"))->setCurrentIndex(4);
        TMap& map = Main->Map();
        TGRow row(map.Basen.front());
        map.MElements().SetSelected(map.MElements().NewPie(&row, map.Basen.front()->Gebiet.GrenzenCenter()));
        Click("butPieValCur")(editor);
    };
    const auto newLocation = [this] { Main->Frame(tiOrte)->Actions().Get(QStringLiteral("actInsert"))->trigger(); };
    const auto reportsPage = [this](int kind) {
        return [this, kind] {
            auto* reports = static_cast<TfraReports*>(Main->Frame(tiReports));
            reports->pgc->setCurrentIndex(reports->TabOfKind(kind));
        };
    };
    struct Case {
        const char* window;
        int tab;
        // A frame's action, a window's action or a button of the tab's frame.
        const char* opener;
        // What is done in each window on the way.
        std::vector<TStep> path = {};
        std::function<void()> prepare = {};
    };
    const std::vector<Case> cases{
        {"TfrmCols", tiAuswahl, "actGSpalten"},
        {"TfrmMACols", tiAuswahl, "actGSpalten", {Pick("cmbNew", "MA-Daten")}},
        {"TfrmIVWCols", tiAuswahl, "actZSpalten", {Pick("cmbNew", "IVW-Auflagen")}},
        {"TfrmGfKCols", tiAuswahl, "actGSpalten", {Pick("cmbNew", "GfK-Daten")}},
        {"TfrmDataCol", tiAuswahl, "actGSpalten", {Pick("cmbNew", "Zahlen")}},
        {"TfrmMathCol", tiAuswahl, "actGSpalten", {Pick("cmbNew", "Formeln")}},
        {"TfrmGInfo", tiAuswahl, "actGInfo"},
        {"TfrmGFind", tiAuswahl, "actGFind"},
        {"TfrmGFilter", tiAuswahl, "actFilter"},
        {"TfrmXGrenze", tiAuswahl, "actXGrenze", {}, focusNewspaper},
        {"TfrmMapEdit", tiAuswahl, "actMapEdit"},
        {"TfrmPieDef", tiAuswahl, "actMapEdit", {Click("butPieValDef")}},
        {"TfrmPieEdit", tiAuswahl, "actMapEdit", {selectPie}},
        {"TfrmZSetup", tiAuswahl, "actZSetup"},
        {"TfrmZInfo", tiAuswahl, "actZInfo", {}, focusNewspaper},
        {"TfrmKFind", tiAuswahl, "actKFind", {}, focusNewspaper},
        {"TfrmZFind", tiAuswahl, "actZFind"},
        {"TfrmAnzeigeNorm", tiAuswahl, "actAnzeige"},
        {"TfrmBeilage", tiAuswahl, "actBeilage"},
        {"TfrmWahlKombi", tiAuswahl, "actWahlKombi"},
        {"TfrmDVorlagen", tiKosten, "actDVorlagen"},
        {"TfrmOGebiete", tiOrte, "actOCircle", {}, newLocation},
        {"TfrmMAView", tiMAPlan, "actMAView"},
        {"TfrmMAGroup", tiMAPlan, "actMAView", {Click("Neu")}},
        {"TfrmMAGebiet", tiMAPlan, "actMAView", {Click("Neu"), Click("Gebiet")}},
        {"TfrmMAFind", tiMAPlan, "actMAView", {Click("Neu"), Click("Suchen")}},
        {"TfrmMAPlan", tiMAPlan, "actMAPlan"},
        {"TfrmMAKKlassen", tiMAPlan, "actMAKKlassen"},
        {"TfrmMACross", tiMACross, "actMACross"},
        {"TfrmRepCaptions", tiReports, "butCaptions", {}, reportsPage(0)},
        {"TfrmZIGCols", tiReports, "butSpalten", {}, reportsPage(10)},
        {"TfrmProperties", tiAuswahl, "actProperties"},
        {"TfrmOptions", tiAuswahl, "actOptions"},
        {"TfrmTotal", tiAuswahl, "actTotals"},
    };

    // Every window the start-up made has its way in the table.
    QStringList made, listed;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != Main.get() && OwnWindow(*w))
            made << QString::fromLatin1(w->metaObject()->className());
    for (const Case& c : cases)
        listed << QString::fromLatin1(c.window);
    made.sort();
    listed.sort();
    EXPECT_EQ(made.join(QLatin1Char(' ')).toStdString(), listed.join(QLatin1Char(' ')).toStdString());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Main->SetActiveTab(c.tab);
        if (c.prepare)
            c.prepare();
        TTabFrame& frame = *Main->Frame(c.tab);
        frame.Actions().Update();
        TWindowPath path(c.path);
        const QString first = QString::fromLatin1(c.opener);
        if (QAction* a = frame.Actions().Get(first) ? frame.Actions().Get(first) : Main->findChild<QAction*>(first)) {
            EXPECT_TRUE(a->isEnabled());
            a->trigger();
        } else if (auto* button = frame.findChild<QAbstractButton*>(first)) {
            button->click();
        } else {
            ADD_FAILURE() << "no " << first.toStdString();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(path.Shown.contains(QString::fromLatin1(c.window)))
            << path.Shown.join(QLatin1Char(' ')).toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Main.get() && OwnWindow(*w))
                w->hide();
    }
}

} // namespace
