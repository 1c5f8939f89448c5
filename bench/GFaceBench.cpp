// bench/GFaceBench.cpp
// The area table on the full demo set at municipality level (about 10,700 rows, the district
// column shown), bound to a tree list of 1920 × 1000 pixels and sorted by the circulation of a
// focused newspaper covering every atom: building the rows and showing them, sorting by
// circulation, and the refresh after a district is booked. Each against a plain loop over the
// same areas.
#include "BenchData.h"
#include "gebiete/unGFace.h"
#include "booking/unZSetup.h"
#include "fields/unGViewFIDs.h"
#include "survey/unMAView.h"
#include "tree/unTLSource.h"
#include "views/unGView.h"

#include <QApplication>

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

struct TAreaTable {
    TGView View{CurrentMAView()};
    TGFace Face{View};
    TTreeList Trl;
    std::unique_ptr<TTLSource> TLS;
    std::vector<TGBasis*> Kreise;

    TAreaTable() {
        View.SetNew();
        // The circulation column of a newspaper that covers everything.
        View.ZFocused = View.GetBasis(1)->Atoms;
        Face.SetNew();
        Face.Fields.SetVisible(gvKreis, true);
        Face.SetSortString(QStringLiteral("-3;+1;"));
        Face.SetArt(gaGem);
        for (const auto& b : View.Basen)
            if (b->Art() == gaKreis)
                Kreise.push_back(b.get());
        Trl.resize(1920, 1000);
        TLS = std::make_unique<TTLSource>(Trl, Face);
        TLS->FieldsToTL();
        TLS->RowsToTL();
        Trl.show();
        QApplication::processEvents();
    }
};

// Made once and never destroyed: its widgets must not outlive the application object at exit.
TAreaTable* Table(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return nullptr;
    static TAreaTable* table = new TAreaTable;
    return table;
}

void Paint(TTreeList& trl) {
    trl.viewport()->repaint();
    trl.FrozenView().viewport()->repaint();
}

// The municipalities of the level with the circulation the sort reads, in area order.
struct TPlainRow {
    TGBasis* B;
    qint64 Auflage;
};

std::vector<TPlainRow> PlainRows(const TGView& v) {
    std::vector<TPlainRow> rows;
    rows.reserve(11000);
    const bool we = CurrentWE();
    for (const auto& b : v.Basen)
        if (b->Art() == gaGem)
            rows.push_back({b.get(), b->GetAuflage(v.ZFocused, we)});
    return rows;
}

void PlainSort(std::vector<TPlainRow>& rows, bool asc) {
    std::stable_sort(rows.begin(), rows.end(), [asc](const TPlainRow& a, const TPlainRow& b) {
        return asc ? a.Auflage < b.Auflage : a.Auflage > b.Auflage;
    });
}

// ---- building the rows and showing them

void BM_AreaTableBuild(benchmark::State& state) {
    TAreaTable* t = Table(state);
    if (!t)
        return;
    for (auto _ : state) {
        t->TLS->RowsFromTL();
        t->Face.SetArt(gaGem);
        t->TLS->RowsToTL();
        Paint(t->Trl);
    }
    state.counters["rows"] = double(t->Face.AllRows().size());
}

void BM_AreaTableBuildRef(benchmark::State& state) {
    TAreaTable* t = Table(state);
    if (!t)
        return;
    for (auto _ : state) {
        std::vector<TPlainRow> rows = PlainRows(t->View);
        PlainSort(rows, false);
        benchmark::DoNotOptimize(rows.data());
    }
}

// ---- sorting by circulation, the other direction each time

void BM_AreaTableSort(benchmark::State& state) {
    TAreaTable* t = Table(state);
    if (!t)
        return;
    const int column = t->TLS->GetColumnByID(gvAuflage);
    bool asc = true;
    for (auto _ : state) {
        asc = !asc;
        t->Trl.SetSortIndicator(column, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        t->TLS->RefreshSorting(true);
    }
    t->Face.SetSortString(QStringLiteral("-3;+1;"));
    t->TLS->FieldsToTL();
}

void BM_AreaTableSortRef(benchmark::State& state) {
    TAreaTable* t = Table(state);
    if (!t)
        return;
    bool asc = true;
    for (auto _ : state) {
        asc = !asc;
        std::vector<TPlainRow> rows = PlainRows(t->View);
        PlainSort(rows, asc);
        benchmark::DoNotOptimize(rows.data());
    }
}

// ---- a district booked and unbooked in turn, the table refreshed each time

void BM_AreaTableRefresh(benchmark::State& state) {
    TAreaTable* t = Table(state);
    if (!t)
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        TGBasis& kreis = *t->Kreise[i++ % t->Kreise.size()];
        t->View.SetBelegung(kreis, kreis.Belegung() != gbVoll);
        t->TLS->RowsFromTL();
        t->Face.NewRows();
        t->TLS->RowsToTL();
        Paint(t->Trl);
    }
    t->View.ClearBelegung();
}

void BM_AreaTableRefreshRef(benchmark::State& state) {
    TAreaTable* t = Table(state);
    if (!t)
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        TGBasis& kreis = *t->Kreise[i++ % t->Kreise.size()];
        t->View.SetBelegung(kreis, kreis.Belegung() != gbVoll);
        std::vector<TPlainRow> rows = PlainRows(t->View);
        PlainSort(rows, false);
        qint64 booked = 0;
        for (const TPlainRow& r : rows)
            booked += r.B->Belegung();
        benchmark::DoNotOptimize(booked);
    }
    t->View.ClearBelegung();
}

} // namespace

BENCHMARK(BM_AreaTableBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaTableBuildRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaTableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaTableSortRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaTableRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaTableRefreshRef)->Unit(benchmark::kMillisecond);
