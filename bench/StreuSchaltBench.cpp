// bench/StreuSchaltBench.cpp
// The distribution and insertion plans of the large plan (every edition with a price booked, four
// dates each) over a planning period of a year, bound to tree lists of 1920 × 1000 pixels:
// - the distribution plan built and painted, and a day clicked until the list is repainted (MA
//   plan 0 follows the dates), against painting the visible cells' day boxes as plain rectangles
//   into an image of the list's size;
// - the insertion plan built, sorted by "Erscheinung" and refreshed after a date edit, against
//   reading the dates' texts in a plain loop; an example deadline set over all rows; 2,500 dates
//   imported, against finding each row's date in a plain loop over the booking list.
#include "BenchData.h"
#include "BenchPlan.h"
#include "base/unError.h"
#include "streu/unStreuFace.h"
#include "schalt/unSchaltFace.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "tree/unTLSource.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

struct TWorld {
    QString Error;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TStreuFace> Streu;
    std::unique_ptr<TSchaltFace> Schalt;
    TTreeList StreuTrl, SchaltTrl;
    std::unique_ptr<TTLSource> StreuTLS, SchaltTLS;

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
        MakeLargePlan(*Plan);
        TZSetup& setup = *Plan->ZView().Setup;
        setup.SetTime(setup.Von, setup.Von + 7 * 52 - 1);
        Streu = std::make_unique<TStreuFace>(*Plan);
        Schalt = std::make_unique<TSchaltFace>(*Plan);
        Streu->SetNew();
        Schalt->SetNew();
        Streu->NewRows();
        Schalt->NewRows();
        for (TTreeList* t : {&StreuTrl, &SchaltTrl})
            t->resize(1920, 1000);
        StreuTLS = std::make_unique<TTLSource>(StreuTrl, *Streu);
        SchaltTLS = std::make_unique<TTLSource>(SchaltTrl, *Schalt);
        for (TTLSource* s : {StreuTLS.get(), SchaltTLS.get()}) {
            s->FieldsToTL();
            s->RowsToTL();
            s->Trl().show();
        }
        QApplication::processEvents();
    }
};

// Made once and never destroyed: its widgets must not outlive the application object at exit.
TWorld* World(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return nullptr;
    static TWorld* w = new TWorld;
    if (!w->Error.isEmpty()) {
        state.SkipWithError(w->Error.toStdString().c_str());
        return nullptr;
    }
    return w;
}

void Paint(TTreeList& trl) {
    trl.viewport()->repaint();
    trl.FrozenView().viewport()->repaint();
}

// The reference of the distribution plan: the day boxes of the cells a list of that size shows,
// as plain rectangles.
void PlainBoxes(const TTreeList& trl) {
    QImage image(trl.viewport()->size(), QImage::Format_RGB32);
    QPainter p(&image);
    const int rowHeight = std::max(1, trl.DefaultRowHeight());
    const int cellWidth = 53;
    for (int y = 0; y < image.height(); y += rowHeight)
        for (int x = 0; x < image.width(); x += cellWidth)
            for (int n = 1; n <= 7; ++n) {
                const QRect box = DayBox(QRect(x, y, cellWidth, rowHeight), n);
                p.setPen(Qt::black);
                p.setBrush(QColor(255, 255, 225));
                p.drawRect(box);
            }
}

// The reference of the insertion plan: every date's appearance text.
qint64 PlainDates(const TPlan& plan, const TField& f) {
    qint64 n = 0;
    const TZView& z = plan.ZView();
    for (int i = 0; i < z.BuchungenCount(); ++i)
        for (const auto& t : z.GetBuchung(i)->Termine)
            n += t->GetValue(f, vfCooked3).toString().size();
    return n;
}

// ---- distribution plan

void BM_StreuBuild(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->StreuTLS->RowsFromTL();
        w->Streu->SetTime();
        w->StreuTLS->FieldsToTL();
        w->Streu->NewRows();
        w->StreuTLS->RowsToTL();
        Paint(w->StreuTrl);
    }
    state.counters["rows"] = double(w->Streu->Rows().size());
    state.counters["weeks"] = double(w->Plan->ZView().Setup->WeekCount());
}

void BM_StreuBuildRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state)
        PlainBoxes(w->StreuTrl);
}

void BM_StreuClick(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TZView& z = w->Plan->ZView();
    TBuchung* b = z.GetBuchung(0);
    const qint32 first = qint32(std::floor(z.Setup->Von));
    qint32 day = first;
    while (!b->Tage.Contains(TTag(WeekdayOf(day))))
        ++day;
    for (auto _ : state) {
        // The click's toggle: the list follows the plan's events by itself.
        z.SetTermin(*z.GetBuchung(0), day, !z.GetBuchung(0)->GetTermin(day));
        QApplication::processEvents();
        Paint(w->StreuTrl);
    }
}

void BM_StreuClickRef(benchmark::State& state) { BM_StreuBuildRef(state); }

// ---- insertion plan

void BM_SchaltBuild(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->SchaltTLS->RowsFromTL();
        w->Schalt->NewRows();
        w->SchaltTLS->RowsToTL();
        Paint(w->SchaltTrl);
    }
    state.counters["rows"] = double(w->Schalt->Rows().size());
}

void BM_SchaltBuildRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    const TField& f = *w->Schalt->Fields.GetField(ftErscheinung);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainDates(*w->Plan, f));
}

void BM_SchaltSort(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    const int column = w->SchaltTLS->GetColumnByID(ftErscheinung);
    bool asc = true;
    for (auto _ : state) {
        asc = !asc;
        w->SchaltTrl.SetSortIndicator(column, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        w->SchaltTLS->RefreshSorting(true);
        Paint(w->SchaltTrl);
    }
}

void BM_SchaltSortRef(benchmark::State& state) { BM_SchaltBuildRef(state); }

void BM_SchaltEdit(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TField* f = w->Schalt->Fields.GetField(ftAbschluss);
    int shift = 0;
    for (auto _ : state) {
        auto* r = static_cast<TSchaltRow*>(w->Schalt->AllRows().front());
        r->SetValue(f, r->Termin->Erscheinung - 5 - (++shift % 3));
        QApplication::processEvents();
        Paint(w->SchaltTrl);
    }
}

void BM_SchaltEditRef(benchmark::State& state) { BM_SchaltBuildRef(state); }

void BM_SchaltExample(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TField* f = w->Schalt->Fields.GetField(ftAbschluss);
    for (auto _ : state) {
        const std::vector<TFieldRow*> rows = w->Schalt->AllRows();
        w->Schalt->SetAsExample(rows, rows.front(), f);
        QApplication::processEvents();
    }
    state.counters["rows"] = double(w->Schalt->Rows().size());
}

// 2,500 rows of dates of the booked newspapers: the first days each may appear on, week by week.
std::vector<std::pair<qint32, qint32>> ImportRows(TZView& z) {
    std::vector<std::pair<qint32, qint32>> rows;
    const qint32 first = qint32(std::floor(z.Setup->Von));
    for (int i = 0; int(rows.size()) < 2500; i = (i + 1) % z.BuchungenCount()) {
        const TBuchung* b = z.GetBuchung(i);
        qint32 day = first + 7 * int(rows.size() / std::size_t(z.BuchungenCount()));
        while (!b->Tage.Contains(TTag(WeekdayOf(day))))
            ++day;
        rows.emplace_back(b->Traeger, day);
    }
    return rows;
}

// The import's columns: newspaper code, appearance day and a text, keyed "1", "2", ...
std::vector<std::unique_ptr<TField>> ImportFields(const std::vector<std::pair<qint32, qint32>>& rows) {
    auto code = std::make_unique<TDataField>(fkNum);
    auto datum = std::make_unique<TDataField>(fkDate);
    auto text = std::make_unique<TDataField>(fkStr);
    code->ID = fbCode;
    datum->ID = ftErscheinung;
    text->ID = 900;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        const QString key = QString::number(p + 1);
        code->SetValue(key, rows[p].first);
        datum->SetValue(key, rows[p].second);
        text->SetValue(key, QStringLiteral("Motiv %1").arg(p % 7));
    }
    std::vector<std::unique_ptr<TField>> fields;
    fields.push_back(std::move(code));
    fields.push_back(std::move(datum));
    fields.push_back(std::move(text));
    return fields;
}

void BM_SchaltImport(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    const std::vector<std::pair<qint32, qint32>> rows = ImportRows(w->Plan->ZView());
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<TField>> fields = ImportFields(rows);
        const qint32 firstNew = w->Schalt->Fields.NewFieldID();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w->Schalt->DoImport(fields));
        state.PauseTiming();
        for (qint32 id = firstNew; id < firstNew + 3; ++id)
            w->Schalt->Fields.FreeField(id);
        state.ResumeTiming();
    }
}

// The reference: each row's values read, its newspaper and its booking's date of the day found
// in a plain loop over the booking list, the text kept under the date's ID.
void BM_SchaltImportRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TZView& z = w->Plan->ZView();
    const std::vector<std::pair<qint32, qint32>> rows = ImportRows(z);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<TField>> fields = ImportFields(rows);
        TDataField kept(fkStr);
        state.ResumeTiming();
        auto& code = static_cast<TDataField&>(*fields[0]);
        auto& datum = static_cast<TDataField&>(*fields[1]);
        auto& text = static_cast<TDataField&>(*fields[2]);
        for (std::size_t p = 1; p <= rows.size(); ++p) {
            const QString key = QString::number(p);
            const TZBasis* basis = z.GetBasis(code.GetValue(key).toInt());
            const qint32 day = qint32(std::floor(datum.GetValue(key).toDouble()));
            for (int i = 0; basis && i < z.BuchungenCount(); ++i)
                if (const TTermin* t = z.GetBuchung(i)->GetTermin(day);
                    t && z.GetBuchung(i)->Traeger == basis->Code()) {
                    kept.SetValue(QString::number(t->GetID()), text.GetValue(key));
                    break;
                }
        }
        benchmark::DoNotOptimize(kept);
    }
}

} // namespace

BENCHMARK(BM_StreuBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreuBuildRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreuClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreuClickRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltBuildRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltSortRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltEditRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltExample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchaltImportRef)->Unit(benchmark::kMillisecond);
