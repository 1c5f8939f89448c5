// tests/app/XGrenzeTest.cpp
// The outline dialog in the program's window on the small demo set: opened from the selection
// and locations tabs, its sums, its changes as undo steps and the booking of distribution areas.
#include "AppFixture.h"
#include "TestSupport.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "dialogs/map/unColorDialog.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/foXGrenze.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/zeitungen/foKFind.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unGViewFIDs.h"
#include "main/foMain.h"
#include "main/unStates.h"
#include "gebiete/unGFace.h"
#include "map/unMap.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/orte/frOrte.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"
#include "widgets/unScreenMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// The municipalities of a newspaper's distribution area, worked out apart from the dialog.
std::set<TGBasis*> Gemeinden(TPlan& plan, const TZBasis& z) {
    std::set<TGBasis*> s;
    // An entry of the distribution area that is no municipality is replaced by its direct
    // children, one level down. Because the result is a set, a municipality that arrives both by
    // itself and through its parent is held once, and sums made from the set count it once.
    for (TGBasis* g : plan.GetVGebiet(z)) {
        if (g->Art() == gaGem)
            s.insert(g);
        else
            s.insert(g->Children.begin(), g->Children.end());
    }
    return s;
}

// Brings the window up with the demo set and one state booked, and leaves the outline dialog for
// the tests to open. The tests drive the tab through its actions and its selection, then compare
// the dialog with the outlines in the map and the steps in the undo list.
class XGrenzeDialog : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR), false);
        // What opening the set has queued is worked off before the frame and the dialog are
        // fetched.
        QCoreApplication::processEvents();
        Auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        Dlg = Main->AreaWindows().XGrenze;
        ASSERT_NE(Dlg, nullptr);
        // A state booked: the newspaper list shows the newspapers there.
        ASSERT_FALSE(Auswahl->GFace()->Rows().empty());
        // The booking goes through the tab's own click handling of the booking column, so whatever
        // follows a real click follows here too; the events are then processed before a test reads
        // the newspaper list.
        Auswahl->GClick(Auswahl->GFace()->Rows().front().get(), Auswahl->GFace()->Fields.GetField(gvBelegung));
        QCoreApplication::processEvents();
    }

    TPlan& Plan() const { return *Main->Plan(); }
    TXGrenzen& XG() const { return Main->Map().XGrenzen; }
    // The current position in the undo list. SetUp already works on the plan, so the tests compare
    // this with an earlier value and not with a fixed number.
    int Steps() const { return Main->States().Cur(); }
    QAction* Act(TTabFrame* f, const char* name) const { return f->Actions().Get(QString::fromLatin1(name)); }
    // The newspapers the selection tab lists, in its order.
    std::vector<const TZBasis*> Listed() const {
        std::vector<const TZBasis*> l;
        // The list can hold rows that stand for no newspaper; the cast gives null for them and
        // they are left out.
        for (const auto& r : Auswahl->ZFace()->Rows())
            if (const auto* z = dynamic_cast<const TZRow*>(r.get()))
                l.push_back(z->Basis);
        return l;
    }
    // Selects exactly the newspapers' rows on the selection tab.
    void SelectNewspapers(const std::vector<qint32>& codes) {
        // Clears first, then adds row by row, so an open dialog is told of the intermediate
        // selections as well as of the last one. An empty list of codes just clears. A failed
        // assertion in here leaves this helper only; the calling test goes on.
        TTLSource& tls = *Auswahl->ZTLS();
        QItemSelectionModel& sel = *tls.Trl().selectionModel();
        sel.clearSelection();
        for (const qint32 code : codes) {
            const TZRow* row = Auswahl->ZFace()->BasisToRow(Plan().ZView().GetBasis(code), true);
            ASSERT_NE(row, nullptr) << code;
            sel.select(tls.RowToNode(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Keeps the order of the dialog's list, since that order is itself tested.
    QStringList Names() const {
        QStringList l;
        for (int i = 0; i < Dlg->lst->count(); ++i)
            l << Dlg->lst->item(i)->text();
        return l;
    }
    QStringList SelectedNames() const {
        QStringList l;
        for (const QListWidgetItem* item : Dlg->lst->selectedItems())
            l << item->text();
        // The order in which Qt returns selected items is not the order of the list, so the names
        // are sorted; whoever compares several names must sort the wanted ones in the same way.
        l.sort();
        return l;
    }
    // Two newspapers whose distribution areas share a municipality.
    std::pair<const TZBasis*, const TZBasis*> Overlapping() {
        const std::vector<const TZBasis*> basen = Listed();
        for (std::size_t i = 0; i < basen.size(); ++i)
            for (std::size_t j = i + 1; j < basen.size(); ++j) {
                // Equal areas are passed over, because their union would be no larger than either
                // of them: {1, 2} with {2, 3} qualifies, {1, 2} with {1, 2} does not, nor does {1}
                // with {2}. Without such a pair both pointers are null, which the caller has to
                // check.
                const std::set<TGBasis*> a = Gemeinden(Plan(), *basen[i]);
                const std::set<TGBasis*> b = Gemeinden(Plan(), *basen[j]);
                if (a != b && std::any_of(a.begin(), a.end(), [&b](TGBasis* g) { return b.contains(g); }))
                    return {basen[i], basen[j]};
            }
        return {};
    }

    // Both pointers are borrowed from the main window. The cast in SetUp relies on the frame at
    // tiAuswahl being of this class.
    TfraAuswahl* Auswahl = nullptr;
    TfrmXGrenze* Dlg = nullptr;
};

TEST_F(XGrenzeDialog, OpenedWithoutSelectionItListsTheVisibleOutlinesOnly) {
    const std::vector<const TZBasis*> basen = Listed();
    ASSERT_GE(basen.size(), 3u);
    XG().Add(basen[0]->Code(), xgTraeger)->Visible = true;
    XG().Add(basen[1]->Code(), xgTraeger); // hidden
    XG().Add(basen[2]->Code(), xgTraeger)->Visible = true;
    // With no newspaper selected the dialog falls back to the outlines marked visible: the first
    // and the third of the three added above.
    SelectNewspapers({});
    QAction* act = Act(Auswahl, "actXGrenze");
    ASSERT_TRUE(act->isEnabled());
    EXPECT_EQ(act->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
    act->trigger();

    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_EQ(Dlg->windowTitle(), "Verbreitungsgebiete");
    QStringList want{basen[0]->Name(), basen[2]->Name()};
    // The dialog sorts by name with the locale's rules and without regard to case, which need not
    // be the order of the newspaper list, so the wanted names are sorted in the same way.
    std::sort(want.begin(), want.end(),
              [](const QString& a, const QString& b) { return LocaleCompare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(Names(), want);
    EXPECT_TRUE(SelectedNames().isEmpty());
    EXPECT_EQ(Dlg->mem->toPlainText(), "Undefiniertes Gebiet");
    // Grey stands for "nothing selected" here, although both outlines listed are visible; it also
    // stands for a mixed selection.
    EXPECT_EQ(Dlg->chkVisible->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(Dlg->butBelegen->isEnabled());

    // While it is shown, a change of the selection refills it, adding the outline of the newspaper.
    SelectNewspapers({basen[1]->Code()});
    EXPECT_EQ(SelectedNames(), QStringList{basen[1]->Name()});
    // Two visible outlines plus the one just selected. That one was added hidden and selecting it
    // does not show it, hence the empty check box.
    EXPECT_EQ(Names().size(), 3);
    EXPECT_EQ(Dlg->chkVisible->checkState(), Qt::Unchecked);

    // Another tab hides it.
    Main->SetActiveTab(tiKosten);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Dlg->isVisible());
}

TEST_F(XGrenzeDialog, AMunicipalityInTwoSelectedAreasCountsAndIsBookedOnce) {
    const auto [a, b] = Overlapping();
    ASSERT_TRUE(a && b) << "the demo set has overlapping distribution areas";
    // The expected sums are built from the union of both areas, so a municipality they share goes
    // in once.
    std::set<TGBasis*> both = Gemeinden(Plan(), *a);
    const std::set<TGBasis*> gb = Gemeinden(Plan(), *b);
    both.insert(gb.begin(), gb.end());
    qint64 einw = 0;
    qint64 einw14 = 0;
    qint64 haushalte = 0;
    for (const TGBasis* g : both) {
        einw += g->Gebiet.DtEinw();
        einw14 += g->Gebiet.DtEinwAb14();
        haushalte += g->Gebiet.DtHaushalte();
    }
    // Whole numbers with grouped thousands. The sums are kept as integers and turned into floating
    // point for the formatting alone.
    const QString f = QStringLiteral("#,##0");

    Act(Auswahl, "actXGrenze")->trigger();
    // Selected after the dialog was opened, so the sums come from the refill that follows a change
    // of the selection.
    SelectNewspapers({a->Code(), b->Code()});
    ASSERT_EQ(SelectedNames().size(), 2);
    // Kept now, because the dialog is given these same outlines again once the bookings are
    // cleared.
    const std::vector<TXGrenze*> outlines = Dlg->Selected();
    EXPECT_EQ(Dlg->mem->toPlainText(), QStringList({"Dt. Einwohner: " + FormatFloat(f, double(einw)),
                                                    "Dt. Einwohner 14+: " + FormatFloat(f, double(einw14)),
                                                    "Dt. Haushalte: " + FormatFloat(f, double(haushalte))})
                                           .join(u'\n'));

    // Nothing booked, the two outlines still listed.
    Plan().GView().ClearBelegung();
    Plan().GView().CompleteBelegung();
    Dlg->SetValues(outlines, xgTraeger);
    // The tabs and their maps follow the plan's one event of the completed bookings.
    int completed = 0;
    // The counter is declared before the subscription, so it outlives it; the handler holds a
    // reference to it.
    const TSubscription following = Plan().Events().AreaBookingsChanged.Subscribe([&] { ++completed; });
    const int before = Steps();
    QTest::mouseClick(Dlg->butBelegen, Qt::LeftButton);
    EXPECT_EQ(Steps(), before + 1);
    // However many municipalities the click books, the plan reports the completed change once. An
    // event for each municipality would make the tabs and maps follow each of them.
    EXPECT_EQ(completed, 1);
    for (const TGBasis* g : both)
        EXPECT_EQ(g->Belegung(), gbVoll) << g->Name().toStdString();
    EXPECT_EQ(Main->States().UndoName(), "Gebiet belegen");
    // The booking was a single step, so one undo must take back the whole union.
    Main->Undo();
    for (const TGBasis* g : both)
        EXPECT_EQ(Plan().GView().GetBasis(g->Code())->Belegung(), gbNicht);
}

TEST_F(XGrenzeDialog, EachChangeIsOneStepAndTouchesTheSelectedOutlinesOnly) {
    const std::vector<const TZBasis*> basen = Listed();
    ASSERT_GE(basen.size(), 2u);
    const qint32 first = basen[0]->Code();
    const qint32 second = basen[1]->Code();
    // An outline that is visible but not selected, as a witness that the changes below leave
    // others alone. Its colour is kept as a value and compared after looking the outline up again.
    TXGrenze* other = XG().Add(second, xgTraeger);
    other->Visible = true;
    const TColor otherColor = other->Color;
    Act(Auswahl, "actXGrenze")->trigger();
    SelectNewspapers({first});

    // Nothing selected: no outline changes, yet the step is there.
    Dlg->lst->clearSelection();
    int steps = Steps();
    QTest::mouseClick(Dlg->butSet, Qt::LeftButton);
    // The expected position moves on by exactly one with each checked change, so a click that made
    // no step or two steps shows at once.
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_EQ(Main->States().UndoName(), "Verbreitungsgebiete ändern");
    EXPECT_EQ(XG().GetXGrenze(second, xgTraeger)->Color, otherColor);

    SelectNewspapers({first});
    // The colour picked goes into the panel only: no step, no outline changed.
    SetColorDialog([](QWidget*, TColor& c) {
        c = RGBColor(1, 2, 3);
        return true;
    });
    QTest::mouseClick(Dlg->butColor, Qt::LeftButton);
    // Taken back straight after the click, so that no later choice of a colour gets this answer.
    SetColorDialog({});
    EXPECT_EQ(Dlg->PanelColor(), RGBColor(1, 2, 3));
    EXPECT_EQ(Steps(), steps);
    EXPECT_NE(XG().GetXGrenze(first, xgTraeger)->Color, RGBColor(1, 2, 3));
    // The entries of both combo boxes stand in the order of the enums, so the enum value serves as
    // the index.
    Dlg->cmbHatch->setCurrentIndex(haDiag2);
    Dlg->cmbDensity->setCurrentIndex(hd3);
    QTest::mouseClick(Dlg->butSet, Qt::LeftButton);
    EXPECT_EQ(Steps(), ++steps);
    const TXGrenze* xg = XG().GetXGrenze(first, xgTraeger);
    EXPECT_EQ(xg->Color, RGBColor(1, 2, 3));
    EXPECT_EQ(xg->Hatch, haDiag2);
    EXPECT_EQ(xg->Density, hd3);
    EXPECT_EQ(XG().GetXGrenze(second, xgTraeger)->Color, otherColor);

    QTest::mouseClick(Dlg->butInit, Qt::LeftButton);
    EXPECT_EQ(Steps(), ++steps);
    // An outline of the same newspaper and kind, initialised outside the map's list, supplies the
    // expected defaults, so the test need not know the colour.
    TXGrenze fresh(Plan());
    fresh.Init(first, xgTraeger);
    xg = XG().GetXGrenze(first, xgTraeger);
    EXPECT_EQ(xg->Color, fresh.Color);
    EXPECT_EQ(xg->Hatch, fresh.Hatch);
    EXPECT_EQ(xg->Density, hd2);

    // Undone, the look set before comes back, and the list holds no freed outline.
    Main->Undo();
    EXPECT_EQ(XG().GetXGrenze(first, xgTraeger)->Color, RGBColor(1, 2, 3));
    for (int i = 0; i < Dlg->lst->count(); ++i)
        EXPECT_NE(Dlg->Outline(i), nullptr);
}

TEST_F(XGrenzeDialog, TheVisibleBoxShowsTheSelectedOnTopInListOrder) {
    const std::vector<const TZBasis*> basen = Listed();
    ASSERT_GE(basen.size(), 3u);
    const std::vector<qint32> codes{basen[0]->Code(), basen[1]->Code(), basen[2]->Code()};
    Act(Auswahl, "actXGrenze")->trigger();
    SelectNewspapers(codes);
    ASSERT_EQ(Dlg->chkVisible->checkState(), Qt::Unchecked);
    Dlg->chkVisible->click();
    for (const qint32 c : codes)
        EXPECT_TRUE(XG().GetXGrenze(c, xgTraeger)->Visible);
    // The first entry ends on top of the drawing: last in the map's list.
    EXPECT_EQ(XG().List.back().get(), Dlg->Outline(0));
    EXPECT_EQ(Dlg->chkVisible->checkState(), Qt::Checked);

    // Mixed: grey; a click on grey shows them all.
    XG().GetXGrenze(codes[1], xgTraeger)->Visible = false;
    // The outline was changed behind the dialog's back, so it must be filled again to notice. This
    // also narrows the selection to two of the three, leaving the third as the one no click may
    // touch.
    Dlg->SetValues({XG().GetXGrenze(codes[0], xgTraeger), XG().GetXGrenze(codes[1], xgTraeger)}, xgTraeger);
    EXPECT_EQ(Dlg->chkVisible->checkState(), Qt::PartiallyChecked);
    Dlg->chkVisible->click();
    EXPECT_TRUE(XG().GetXGrenze(codes[1], xgTraeger)->Visible);
    // Both selected outlines are visible by now, so this click hides them.
    Dlg->chkVisible->click();
    EXPECT_FALSE(XG().GetXGrenze(codes[0], xgTraeger)->Visible);
    EXPECT_FALSE(XG().GetXGrenze(codes[1], xgTraeger)->Visible);
    EXPECT_TRUE(XG().GetXGrenze(codes[2], xgTraeger)->Visible) << "not selected";
}

TEST_F(XGrenzeDialog, TheLocationsTabListsItsLocationsWithoutBooking) {
    Main->SetActiveTab(tiOrte);
    QCoreApplication::processEvents();
    auto* orte = static_cast<TfraOrte*>(Main->Frame(tiOrte));
    TGBasis* gem = nullptr;
    for (const auto& b : Plan().GView().Basen)
        if (b->Art() == gaGem) {
            gem = b.get();
            break;
        }
    ASSERT_NE(gem, nullptr);
    Act(orte, "actInsert")->trigger();
    // The new location gets this municipality, which makes the expected sum below known: it is
    // that of the municipality alone.
    orte->GFind(gem, true, false);
    const TOBasis* o = static_cast<TOGRow*>(orte->TLS()->FocusedRow())->OBasis();
    // The action works from the selection, so the focused row is also selected explicitly, and as
    // the only one.
    orte->TLS()->Trl().selectionModel()->select(orte->TLS()->RowToNode(orte->TLS()->FocusedRow()),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Act(orte, "actXGrenze")->trigger();

    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_EQ(Dlg->windowTitle(), "Standortgebiete");
    EXPECT_EQ(Dlg->Kind(), xgStandort);
    EXPECT_FALSE(Dlg->butBelegen->isEnabled());
    EXPECT_EQ(SelectedNames(), QStringList{o->Name()});
    // Its members' sums.
    EXPECT_EQ(Dlg->mem->toPlainText().section(u'\n', 0, 0),
              "Dt. Einwohner: " + FormatFloat(QStringLiteral("#,##0"), gem->Gebiet.DtEinw()));

    Main->SetActiveTab(tiAuswahl);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Dlg->isVisible());
}

// Opened for the first time, the window stands over the map of the tab that opens it, never over
// the menus, the tabs, the map's head with its zoom bar or the area list, on a large screen and a
// small one; so do the other windows beside the main window that these tabs open (one wider than
// the map stays off the menus, tabs and head). A placement of the planner's stays where it is.
TEST_F(XGrenzeDialog, ItAndTheOtherWindowsOpenOverTheMapNotOverTheControls) {
    auto* orte = static_cast<TfraOrte*>(Main->Frame(tiOrte));
    // A location to open it for.
    Main->SetActiveTab(tiOrte);
    Act(orte, "actInsert")->trigger();
    // A maximised window would not keep the sizes set below.
    Main->setWindowState(Qt::WindowNoState);
    Main->move(0, 0);
    // The widgets compared have different parents, so their rectangles are first brought into
    // screen coordinates.
    const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    struct TWindow {
        const char* name;
        QWidget* window;
        std::function<void(int tab)> show;
        bool onOrte; // opened from the locations tab too
    };
    // The action is looked up anew for the tab given, because each tab's frame has its own action
    // of that name.
    const auto action = [this](const char* name) {
        return [this, name](int tab) { Act(Main->Frame(tab), name)->trigger(); };
    };
    const auto shown = [](QWidget* w) { return [w](int) { w->show(); }; };
    const TAreaWindows& areas = Main->AreaWindows();
    TZDialogs& papers = Main->ZDialogs();
    const TWindow windows[] = {
        {"Verbreitungsgebiete", Dlg, action("actXGrenze"), true},
        {"Gebiets-Information", areas.GInfo, action("actGInfo"), true},
        {"Gebiet suchen", areas.GFind, action("actGFind"), true},
        {"Karte bearbeiten", Main->MapEditWindow(), action("actMapEdit"), true},
        {"Zusammenfassung", areas.Total, shown(areas.Total), true},
        {"Zeitungs-Information", &papers.Info(), shown(&papers.Info()), false},
        {"Kombination suchen", &papers.KFind(), shown(&papers.KFind()), false},
        {"Ausgabe suchen", &papers.ZFind(), action("actZFind"), false},
    };
    // Eight windows on the selection tab and five on the locations tab, at two sizes: 26
    // placements.
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)})
        for (const int tab : {tiAuswahl, tiOrte})
            for (const TWindow& w : windows) {
                if (tab == tiOrte && !w.onOrte)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1, %2 × %3, tab %4")
                                 .arg(QString::fromUtf8(w.name))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(tab)
                                 .toStdString());
                Main->resize(size);
                Main->SetActiveTab(tab);
                QCoreApplication::processEvents();
                // As at the program's first start: no placement kept.
                w.window->hide();
                w.window->setAttribute(Qt::WA_Moved, false);
                w.window->move(0, 0);
                // move() sets this mark itself, so it must be cleared after the move, or the
                // window would count as placed by the user. A window that is not placed on opening
                // stays at 0, 0, off the map, and is noticed below.
                w.window->setAttribute(Qt::WA_Moved, false);
                w.show(tab);
                ASSERT_TRUE(w.window->isVisible());
                // Read with the window's frame and before it is hidden.
                const QRect at = w.window->frameGeometry();
                w.window->hide();
                QWidget* list = tab == tiAuswahl ? static_cast<QWidget*>(Auswahl->trlG) : orte->trl;
                QWidget* head = tab == tiAuswahl ? Auswahl->panMapHead : orte->panMapTotal->panMapHead;
                // The viewport leaves out the scroll bars, so a window within it does not cover
                // them.
                const QWidget* map = (tab == tiAuswahl ? Auswahl->ScreenMap : orte->ScreenMap)->viewport();
                const QWidget* tabs = Main->centralWidget()->findChild<QTabBar*>();
                for (const QWidget* control :
                     {static_cast<const QWidget*>(Main->menuBar()), tabs, static_cast<const QWidget*>(head)})
                    EXPECT_FALSE(at.intersects(global(control))) << control->metaObject()->className();
                // Over the map itself, its scroll bars free.
                EXPECT_GE(at.top(), global(map).top());
                EXPECT_LE(at.right(), global(map).right());
                // A window wider than the map cannot lie within it. With a map of 600 and a window
                // of 700 pixels whose right edges meet, it starts 100 pixels left of the map and
                // may cover the list; only the checks above and the last one hold for it.
                if (at.width() <= map->width()) {
                    EXPECT_TRUE(global(map).contains(at.topLeft())) << at.x() << "," << at.y();
                    EXPECT_FALSE(at.intersects(global(list)));
                }
                EXPECT_TRUE(global(Main.get()).contains(at));
            }
    // Moved by the planner, it stays there when it is opened again.
    Dlg->move(40, 300);
    Dlg->hide();
    Act(Main->Frame(tiAuswahl), "actXGrenze")->trigger();
    EXPECT_EQ(Dlg->pos(), QPoint(40, 300));
}

} // namespace
