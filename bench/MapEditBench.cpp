// bench/MapEditBench.cpp
// The map editor in the main window (1920 × 1080) on the full demo set, the selection tab at
// municipality level: "Anwenden" of a theme of five classes by German inhabitants, with its undo
// step, the area list and the map painted anew (the reference classifies the same areas by
// TMap::SetTheme alone).
#include "BenchWindow.h"
#include "dialogs/map/foMapEdit.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "tabs/auswahl/frAuswahl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

struct TMapEditSetup : TBenchWindow {
    TfrmMapEdit* Editor = nullptr;
    int Colour = 0;

    TMapEditSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        QApplication::setActiveWindow(Main.get());
        Main->SetActiveTab(tiAuswahl);
        auto* frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        frame->SetGebietsArt(gaGem);
        QApplication::processEvents();
        if (Main->Map().Basen.size() < 1000) {
            Error = QStringLiteral("too few municipalities");
            return;
        }
        frame->Actions().Get(QStringLiteral("actMapEdit"))->trigger();
        Editor = Main->MapEditWindow();
        Editor->pgc->setCurrentIndex(1);
        Pick(*Editor->cmbTheme, Editor->cmbTheme->findText(QStringLiteral("Dt. Einw.")));
        Pick(*Editor->cmbThemeCount, Editor->cmbThemeCount->findData(5));
        QApplication::processEvents();
    }
    static void Pick(QComboBox& combo, int index) {
        combo.setCurrentIndex(index);
        Q_EMIT combo.activated(index);
    }
    // Another colour each time, so that every run changes what the lists and maps show.
    void Apply() {
        Colour = (Colour + 1) % Editor->cmbThemeColor->count();
        Pick(*Editor->cmbThemeColor, Colour);
        Editor->butThemeApply->click();
        QApplication::processEvents();
    }
};

TMapEditSetup& Setup() {
    static TMapEditSetup* setup = new TMapEditSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    if (!Setup().Error.isEmpty())
        state.SkipWithError(Setup().Error.toUtf8().constData());
    return Setup().Error.isEmpty();
}

void BM_ThemeApply(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        Setup().Apply();
    state.counters["areas"] = double(Setup().Main->Map().Basen.size());
}
BENCHMARK(BM_ThemeApply)->Unit(benchmark::kMillisecond);

void BM_ThemeApplyRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMap& map = Setup().Main->Map();
    for (auto _ : state)
        map.SetTheme();
    state.counters["areas"] = double(map.Basen.size());
}
BENCHMARK(BM_ThemeApplyRef)->Unit(benchmark::kMillisecond);

} // namespace
