// bench/TablesBench.cpp
// A table of 11,000 municipalities under 400 districts and 16 states bound to a tree list of
// 1920 × 1000 pixels: opening it, sorting by a number column and the full refresh after a booking
// change, each against a plain loop over the same objects.
#include "FaceFixture.h"
#include "tree/unTLSource.h"

#include <QApplication>

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

struct TTableSetup {
    std::vector<std::unique_ptr<TDemoItem>> Items = MakeDemoItems(16, 400, 11000);
    TDemoFace Face{&Items};
    TTreeList Trl;
    std::unique_ptr<TTLSource> TLS;

    TTableSetup() {
        Face.SetNew();
        Face.NewRows();
        Trl.resize(1920, 1000);
        TLS = std::make_unique<TTLSource>(Trl, Face);
        TLS->FieldsToTL();
        // Every state open and a district in each, the planner's selection, sorted by value.
        for (const auto& state : Face.Rows()) {
            Face.ExpandedRows << state->Key() << state->Children()[0]->Key();
            Face.SelectedRows << state->Children()[0]->Children()[0]->Key();
        }
        Face.FocusedRow = Face.SelectedRows.front();
        Face.SetSortString(QStringLiteral("-3;+1;"));
        TLS->FieldsToTL();
        TLS->RowsToTL();
        Trl.show();
        QApplication::processEvents();
    }
};

// Made once and never destroyed: its widgets must not outlive the application object at exit.
TTableSetup& Setup() {
    static TTableSetup* setup = new TTableSetup;
    return *setup;
}

// ---- the plain references ----

struct TPlainNode {
    TDemoItem* Item;
    std::vector<TPlainNode*> Children;
};

// The least a table must do to show the objects: a node per object, linked to its parent.
std::vector<std::unique_ptr<TPlainNode>> PlainNodes(std::vector<std::unique_ptr<TDemoItem>>& items,
                                                    std::vector<TPlainNode*>& top) {
    std::vector<std::unique_ptr<TPlainNode>> nodes;
    nodes.reserve(11500);
    const auto add = [&](auto& self, std::vector<std::unique_ptr<TDemoItem>>& level,
                         std::vector<TPlainNode*>& into) -> void {
        for (auto& item : level) {
            nodes.push_back(std::make_unique<TPlainNode>(TPlainNode{item.get(), {}}));
            TPlainNode* n = nodes.back().get();
            into.push_back(n);
            self(self, item->Children, n->Children);
        }
    };
    add(add, items, top);
    return nodes;
}

// Every level sorted stably by a plain comparison of the objects, ascending or descending.
template <class TCompare> void PlainSort(std::vector<TPlainNode*>& level, bool asc, TCompare compare) {
    std::stable_sort(level.begin(), level.end(), [&](const TPlainNode* a, const TPlainNode* b) {
        const int c = compare(*a->Item, *b->Item);
        return asc ? c < 0 : c > 0;
    });
    for (TPlainNode* n : level)
        PlainSort(n->Children, asc, compare);
}

int CompareValues(const TDemoItem& a, const TDemoItem& b) { return a.Value < b.Value ? -1 : a.Value > b.Value ? 1 : 0; }
int CompareNames(const TDemoItem& a, const TDemoItem& b) { return QString::localeAwareCompare(a.Name, b.Name); }

// The list sorted by a column again and again, the other direction each time.
void SortByColumn(benchmark::State& state, qint32 fid) {
    TTableSetup& s = Setup();
    const int column = s.TLS->GetColumnByID(fid);
    bool asc = false;
    for (auto _ : state) {
        asc = !asc;
        s.Trl.SetSortIndicator(column, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        s.TLS->RefreshSorting(true);
    }
    s.Face.SetSortString(QStringLiteral("-3;+1;"));
    s.TLS->FieldsToTL();
}

template <class TCompare> void PlainSortAgain(benchmark::State& state, TCompare compare) {
    std::vector<TPlainNode*> top;
    auto nodes = PlainNodes(Setup().Items, top);
    bool asc = false;
    for (auto _ : state) {
        asc = !asc;
        PlainSort(top, asc, compare);
    }
}

// ---- opening ----

void BM_OpenView(benchmark::State& state) {
    TTableSetup& s = Setup();
    for (auto _ : state) {
        TTreeList trl;
        trl.resize(1920, 1000);
        TTLSource tls(trl, s.Face);
        tls.FieldsToTL();
        tls.RowsToTL();
        trl.show();
        trl.viewport()->repaint();
        trl.FrozenView().viewport()->repaint();
    }
}

void BM_OpenViewRef(benchmark::State& state) {
    TTableSetup& s = Setup();
    for (auto _ : state) {
        std::vector<TPlainNode*> top;
        auto nodes = PlainNodes(s.Items, top);
        benchmark::DoNotOptimize(nodes.data());
    }
}

// ---- sorting by a number column and by the name column (texts in the user's collation) ----

void BM_SortNumber(benchmark::State& state) { SortByColumn(state, fidDemoValue); }
void BM_SortNumberRef(benchmark::State& state) { PlainSortAgain(state, CompareValues); }
void BM_SortText(benchmark::State& state) { SortByColumn(state, fidDemoName); }
void BM_SortTextRef(benchmark::State& state) { PlainSortAgain(state, CompareNames); }

// ---- the refresh after a booking change: view state saved, rows rebuilt, shown again ----

void BM_Refresh(benchmark::State& state) {
    TTableSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& st : s.Items)
            st->Children[0]->Children[0]->Value += 1;
        state.ResumeTiming();
        s.TLS->RowsFromTL();
        s.Face.NewRows();
        s.TLS->RowsToTL();
    }
}

void BM_RefreshRef(benchmark::State& state) {
    TTableSetup& s = Setup();
    for (auto _ : state) {
        std::vector<TPlainNode*> top;
        auto nodes = PlainNodes(s.Items, top);
        PlainSort(top, false, CompareValues);
        benchmark::DoNotOptimize(nodes.data());
    }
}

} // namespace

BENCHMARK(BM_OpenView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenViewRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumberRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshRef)->Unit(benchmark::kMillisecond);
