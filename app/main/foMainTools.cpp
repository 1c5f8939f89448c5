// app/main/foMainTools.cpp
// The windows beside the main window: the options, the plan's properties, the summary and the
// area windows that the tabs open. Made with the window, bound to the plan at Init, brought up to
// date after every new, opened, inserted or undone plan.
#include "main/foMain.h"

#include "base/unHelp.h"
#include "dialogs/gebiete/foGFilter.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/map/foMapEdit.h"
#include "dialogs/program/foOptions.h"
#include "dialogs/program/foProps.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/map/foXGrenze.h"
#include "gui/unAppError.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/map/frMap.h"
#include "tabs/orte/frOrte.h"
#include "tabs/reports/frReports.h"
#include "widgets/unScreenMap.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <iterator>

namespace {
// The tabs with a map of the plan: they show the map editor, the others hide it.
constexpr int MapEditTabs[] = {tiAuswahl, tiOrte, tiMap};
} // namespace

void TfrmMain::CreateTools() {
    const TDialogEnv env{&Reg, ShowHelp};
    FOptions = new TfrmOptions(Reg, env, this);
    FProperties = new TfrmProperties(env, this);
    FAreaWindows.GFilter = new TfrmGFilter(env, this);
    FAreaWindows.GFind = new TfrmGFind(&Reg, this);
    FAreaWindows.GInfo = new TfrmGInfo(&Reg, this);
    FAreaWindows.Total = new TfrmTotal(&Reg, this);
    FAreaWindows.XGrenze = new TfrmXGrenze(&Reg, this);
    FMapEdit = new TfrmMapEdit(env, this);
    FMapEdit->OnChanged = [this] { MarkChanged(); };
    FMapEdit->Steps = this;
    FAreaWindows.XGrenze->Steps = this;

    connect(actOptions, &QAction::triggered, this, Guard([this] { EditOptions(); }));
    connect(actProperties, &QAction::triggered, this, Guard([this] { EditProperties(); }));
    connect(actTotals, &QAction::triggered, this, Guard([this] { FAreaWindows.Total->ShowWindow(); }));
}

void TfrmMain::InitTools() {
    FMapEdit->Init(*FMap);
    for (const int t : MapEditTabs)
        Frames[std::size_t(t)]->Actions().Connect(QStringLiteral("actMapEdit"), [this] { FMapEdit->ShowWindow(); });
    FAreaWindows.GInfo->Init(*FPlan);
    if (auto* auswahl = dynamic_cast<TfraAuswahl*>(Frames[tiAuswahl])) {
        FAreaWindows.Total->Init(*FPlan, *auswahl->ZFace(), nullptr, *auswahl->GFace());
        auswahl->SetAreaWindows(FAreaWindows);
    }
    if (auto* orte = dynamic_cast<TfraOrte*>(Frames[tiOrte]))
        orte->SetAreaWindows(FAreaWindows);
    if (auto* map = dynamic_cast<TfraMap*>(Frames[tiMap]))
        map->SetAreaWindows(FAreaWindows);
}

QRect TfrmMain::Workspace() const {
    if (!isVisible())
        return {};
    const QWidget* central = centralWidget();
    QRect r(central->mapToGlobal(QPoint(0, 0)), central->size());
    const auto below = [&r](const QTabWidget* tabs) {
        if (const QTabBar* bar = tabs->tabBar(); tabs->isVisible() && bar->isVisible())
            r.setTop(bar->mapToGlobal(QPoint(0, bar->height())).y());
    };
    below(pgc);
    if (ActiveTab() == tiReports)
        if (const auto* reports = dynamic_cast<const TfraReports*>(Frames[tiReports]))
            below(reports->pgc);
    return r;
}

QRect TfrmMain::FloatArea() const {
    const int tab = ActiveTab();
    if (tab < 0 || tab >= TabCount)
        return {};
    const QWidget* map = nullptr;
    if (const auto* auswahl = dynamic_cast<const TfraAuswahl*>(Frames[std::size_t(tab)]); auswahl && auswahl->ScreenMap)
        map = auswahl->ScreenMap->viewport();
    else if (const auto* orte = dynamic_cast<const TfraOrte*>(Frames[std::size_t(tab)]); orte && orte->ScreenMap)
        map = orte->ScreenMap->viewport();
    if (!map || !map->isVisible())
        return {};
    return QRect(map->mapToGlobal(QPoint(0, 0)), map->size());
}

void TfrmMain::ToolsNewPlan() {
    FAreaWindows.Total->BuildTotals();
    FAreaWindows.GInfo->Refill();
    // The outlines it listed may be gone with the plan read.
    FAreaWindows.XGrenze->Init(*FMap);
    FMapEdit->PlanChanged();
}

void TfrmMain::HideToolWindows(int tab) {
    // The outlines listed are the selection's of the tab that opened the window.
    FAreaWindows.XGrenze->hide();
    if (std::find(std::begin(MapEditTabs), std::end(MapEditTabs), tab) == std::end(MapEditTabs))
        FMapEdit->hide();
}

void TfrmMain::EditOptions() {
    if (FOptions->Execute())
        SetUndoDepth(Reg.OptStates);
}

void TfrmMain::EditProperties() {
    FProperties->SetValues(*FPlan);
    // The remark is no undo step, but a changed one is a change to save.
    if (FProperties->Execute() && FProperties->GetValues(*FPlan))
        FStates.Changed = true;
}
