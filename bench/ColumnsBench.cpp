// bench/ColumnsBench.cpp
// The column manager on the area list of the selection tab in the main window (1920 × 1080), at
// municipality level (about 10,650 rows), on the full demo data:
// - the manager over the area catalogue with 60 market-data columns opened and confirmed (the
//   copy of the catalogue, both lists filled, shown, the new order made), against a plain copy of
//   the catalogue;
// - OK with 10 new survey columns until the list is painted (the undo snapshot, the catalogue
//   taken over, columns and rows back into the list), against the area table's reference: every
//   municipality's circulation read once and sorted.
#include "BenchWindow.h"
#include "gebiete/unGFace.h"
#include "base/unMainRequest.h"
#include "booking/unZSetup.h"
#include "columns/foCols.h"
#include "columns/foGfKCols.h"
#include "columns/foMACols.h"
#include "columns/unColumns.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"

#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

struct TColumnsSetup : TBenchWindow {
    TfraAuswahl* Frame = nullptr;
    TfrmCols* Dlg = nullptr;
    // The area columns with the 60 market-data columns, to start every round from.
    std::unique_ptr<TFieldCols> Start;

    TColumnsSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        Main->SetActiveTab(tiAuswahl);
        Frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        Frame->SetGebietsArt(gaGem);
        Dlg = Main->ColumnManager();
        // The 30 kinds of the first three pages in both years, hidden, as a planner keeps most.
        TfrmGfKCols& gfk = Dlg->GfKCols();
        for (QListWidget* list : {gfk.clbTypen[0], gfk.clbTypen[1], gfk.clbTypen[2]})
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Checked);
        for (int i = 0; i < gfk.clbJahre->count(); ++i)
            gfk.clbJahre->item(i)->setCheckState(Qt::Checked);
        gfk.ClickOK();
        std::vector<std::unique_ptr<TField>> cols = gfk.TakeCols();
        Market = int(cols.size());
        TGFace& face = *Frame->GFace();
        for (auto& f : cols) {
            f->ID = face.Fields.NewFieldID();
            const qint32 id = f->ID;
            face.Fields.Add(std::move(f));
            face.Fields.SetVisible(id, false);
        }
        Frame->GTLS()->FieldsToTL();
        Start = std::make_unique<TFieldCols>(fiNull);
        Start->Assign(face.Fields);
        QApplication::processEvents();
    }

    int Market = 0;
};

TColumnsSetup& Setup() {
    static TColumnsSetup* setup = new TColumnsSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    TColumnsSetup& s = Setup();
    if (s.Error.isEmpty() && s.Market != 60)
        s.Error = QStringLiteral("%1 market-data columns instead of 60").arg(s.Market);
    if (!s.Error.isEmpty())
        state.SkipWithError(s.Error.toUtf8().constData());
    return s.Error.isEmpty();
}

void Paint(TTreeList& trl) {
    trl.viewport()->repaint();
    trl.FrozenView().viewport()->repaint();
}

// ---- the manager opened and confirmed

void BM_ManagerOpenOK(benchmark::State& state) {
    if (!Ready(state))
        return;
    TColumnsSetup& s = Setup();
    for (auto _ : state) {
        OpenColumns(*s.Dlg, *s.Frame->GTLS(), *s.Main->Plan(), true);
        s.Dlg->show();
        QApplication::processEvents();
        s.Dlg->ClickOK();
    }
    state.counters["columns"] = double(s.Dlg->GetValues().Count());
}

void BM_ManagerOpenOKRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TColumnsSetup& s = Setup();
    for (auto _ : state) {
        TFields copy;
        copy.Assign(s.Frame->GFace()->Fields.Fields());
        benchmark::DoNotOptimize(copy.Count());
    }
}

// ---- OK with 10 new survey columns until the list is painted

void BM_TenMAColumnsOK(benchmark::State& state) {
    if (!Ready(state))
        return;
    TColumnsSetup& s = Setup();
    TPlan& plan = *s.Main->Plan();
    TTLSource& tls = *s.Frame->GTLS();
    TfrmMACols& ma = s.Dlg->MACols();
    for (auto _ : state) {
        state.PauseTiming();
        OpenColumns(*s.Dlg, tls, plan, true);
        ma.SetValues(plan.MAView(), true);
        for (int g = 0; g < 2; ++g)
            ma.clbGruppen->item(g)->setCheckState(Qt::Checked);
        for (int k = 0; k < 5; ++k)
            ma.clbTypen->item(k)->setCheckState(Qt::Checked);
        ma.ClickOK();
        s.Dlg->lstVis->setCurrentRow(0);
        s.Dlg->InsertColumns(ma.TakeCols());
        state.ResumeTiming();

        s.Dlg->ClickOK();
        {
            TUndoAction step(QStringLiteral("Gebietsspalten ändern"));
            TakeColumns(*s.Dlg, tls);
        }
        Paint(s.Frame->GTLS()->Trl());

        state.PauseTiming();
        s.Frame->GFace()->Fields.Assign(*s.Start);
        tls.FieldsToTL();
        tls.RowsToTL();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(s.Frame->GFace()->AllRows().size());
}

void BM_TenMAColumnsOKRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TColumnsSetup& s = Setup();
    const TGView& v = s.Main->Plan()->GView();
    const bool we = CurrentWE();
    for (auto _ : state) {
        std::vector<std::pair<qint64, const TGBasis*>> rows;
        rows.reserve(11000);
        for (const auto& b : v.Basen)
            if (b->Art() == gaGem)
                rows.emplace_back(b->GetAuflage(v.ZFocused, we), b.get());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(rows.data());
    }
}

} // namespace

BENCHMARK(BM_ManagerOpenOK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerOpenOKRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMAColumnsOK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMAColumnsOKRef)->Unit(benchmark::kMillisecond);
