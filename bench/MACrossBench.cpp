// bench/MACrossBench.cpp
// The MA cross table on the full demo set: 20 target groups as rows by every newspaper the survey
// reads as columns, six result kinds. The first screen from cold, the same after a change of the
// base group, the whole table computed and copied as text; and the editor's area search per
// keystroke over every area. The partners: every interview's reading records read once per
// newspaper shown (ReadEveryRecord), and one plain pass over the areas' names.
#include "BenchData.h"
#include "BenchSurvey.h"
#include "base/unError.h"
#include "macross/unMACrossFace.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Groups = 20;
// The cells a screen of 1920 pixels shows: 21 rows by the base and five newspapers' columns.
constexpr int ScreenItems = 5;

struct TWorld {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TMACrossFace> Face;
    std::vector<qint32> GroupIDs;
    QString Error;

    TWorld() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        try {
            Survey = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        } catch (const EError& e) {
            Error = e.Message();
            return;
        }
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
        Face = std::make_unique<TMACrossFace>(*Plan);
        Face->SetNew();
        TMACross& c = Face->Cross;
        // Twenty groups of one answer each, as rows.
        TMAView& ma = Plan->MAView();
        for (qint32 i = 0; i < Survey->ItemCount() && int(GroupIDs.size()) < Groups; ++i) {
            const TMAItem* item = Survey->Item(i);
            if (item->Rec.Konst == Survey->GesKonst())
                continue;
            std::unique_ptr<TMAGroup> g = ma.NewGroup();
            g->ID = ma.GetNewGID();
            g->Name = Survey->GetName(item->Rec.WName);
            g->Node->InsertMAItems(0, std::span<const TMAItem* const>(&item, 1));
            GroupIDs.push_back(g->ID);
            auto row = NewGroupItem(g->ID, g->Name);
            ma.AddGroup(std::move(g));
            row->ID = c.GetNewCID();
            c.Rows.push_back(std::move(row));
        }
        // Every newspaper the survey reads, as columns.
        for (const auto& b : Plan->ZView().Basen)
            if (Survey->GetState(b->Code()) != msNo) {
                auto col = NewTraegerItem(b->Code(), b->Name(), rdNutzer);
                col->ID = c.GetNewCID();
                c.Cols.push_back(std::move(col));
            }
        Face->Build();
        Face->Unlock();
    }
};

TWorld& World() {
    static TWorld w;
    return w;
}

bool Ready(benchmark::State& state) {
    const QString& error = World().Error;
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

// What the list paints of the first screen: the texts of the first rows in the first columns.
qint64 Screen(TMACrossFace& f) {
    qint64 n = 0;
    const qint32 cols = std::min<qint32>(f.Fields.Count(), 1 + 6 * (1 + ScreenItems));
    for (std::size_t r = 0; r < f.AllRows().size() && r <= std::size_t(Groups); ++r)
        for (qint32 i = 0; i < cols; ++i)
            n += f.AllRows()[r]->GetValue(f.Fields.Get(i), vfCooked3).toString().size();
    return n;
}

void ReachReference(benchmark::State& state, std::size_t times) {
    const TMAData& d = *World().Survey;
    for (auto _ : state)
        for (std::size_t i = 0; i < times; ++i)
            benchmark::DoNotOptimize(ReadEveryRecord(d));
    state.counters["passes"] = double(times);
}

// The tab shown with nothing computed yet.
void BM_MACrossFirstScreen(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMACrossFace& f = *World().Face;
    f.Cross.GID = GIDGesamt;
    for (auto _ : state) {
        f.Cross.ClearCache();
        benchmark::DoNotOptimize(Screen(f));
    }
    state.counters["cells"] = double(f.Cross.CacheCount());
}
void BM_MACrossFirstScreenRef(benchmark::State& state) { ReachReference(state, ScreenItems); }

// Another base group chosen in the header: the cache emptied, the screen painted anew.
void BM_MACrossGroupChange(benchmark::State& state) {
    if (!Ready(state))
        return;
    TWorld& w = World();
    TMACrossFace& f = *w.Face;
    std::size_t k = 0;
    for (auto _ : state) {
        f.Cross.GID = w.GroupIDs[++k % w.GroupIDs.size()];
        f.Cross.ClearCache();
        benchmark::DoNotOptimize(Screen(f));
    }
}
void BM_MACrossGroupChangeRef(benchmark::State& state) { ReachReference(state, ScreenItems); }

// "Kopieren": every cell computed, the table as text.
void BM_MACrossWholeTable(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMACrossFace& f = *World().Face;
    f.Cross.GID = GIDGesamt;
    for (auto _ : state) {
        f.Cross.ClearCache();
        f.ComputeAll({});
        benchmark::DoNotOptimize(f.GetClipText());
    }
    state.counters["items"] = double(f.Cross.Rows.size() * f.Cross.Cols.size());
    state.counters["cells"] = double(f.Cross.CacheCount());
}
void BM_MACrossWholeTableRef(benchmark::State& state) { ReachReference(state, World().Face->Cross.Cols.size()); }

// The table's columns set up anew (every newspaper by six results), as after the editor's OK;
// nothing computed. Grows with the columns, not with their square.
void BM_MACrossBuild(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMACrossFace& f = *World().Face;
    for (auto _ : state) {
        f.Build();
        f.Unlock();
    }
    state.counters["columns"] = double(f.Fields.Count());
}

// The area search as the planner types a name and a postcode, one search per keystroke.
const char* const Keys[] = {"B", "Be", "Ber", "Berg", "1", "12", "123", "1234", "12345"};

void BM_MACrossAreaSearch(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TGView& g = World().Plan->GView();
    std::size_t found = 0;
    for (auto _ : state)
        for (const char* key : Keys) {
            const QString text = QString::fromLatin1(key);
            found += SearchAreas(g, text, GSearchModeFor(text, gsName)).size();
        }
    state.counters["areas"] = double(g.Basen.size());
    state.counters["keys"] = double(std::size(Keys));
    benchmark::DoNotOptimize(found);
}
// Each area's name read once per keystroke.
void BM_MACrossAreaSearchRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TGView& g = World().Plan->GView();
    for (auto _ : state)
        for (std::size_t k = 0; k < std::size(Keys); ++k) {
            qint64 n = 0;
            for (const auto& b : g.Basen)
                n += b->Name().size();
            benchmark::DoNotOptimize(n);
        }
}

} // namespace

BENCHMARK(BM_MACrossFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossFirstScreenRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossGroupChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossGroupChangeRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossWholeTableRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossAreaSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACrossAreaSearchRef)->Unit(benchmark::kMillisecond);
