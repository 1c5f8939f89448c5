// bench/KostenBench.cpp
// The cost plan tab of the main window (1920 × 1080) on the full demo data with the large plan
// (a state booked at district level, every edition with a price booked by hand, four dates each):
// the table built and shown, sorted by "Gesamt [€]", refreshed after one cell edit (the undo
// snapshot, the edit, the rows, the head text, the paint); the sheet of the table and the bookings
// export. The references read the shown cells' texts straight from the bookings in a plain loop,
// and write the sheet's cells as plain values.
#include "BenchPlan.h"
#include "BenchWindow.h"
#include "kosten/unKFace.h"
#include "fields/unBuchungFIDs.h"
#include "main/foMain.h"
#include "office/unExcelSheet.h"
#include "plan/unPlan.h"
#include "tabs/kosten/frKosten.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

struct TKostenSetup : TBenchWindow {
    TfraKosten* Frame = nullptr;
    QString Land;
    QTemporaryDir Dir;

    TKostenSetup() {
        if (!Error.isEmpty())
            return;
        Land = MakeLargePlan(*Main->Plan());
        Show();
        Main->SetActiveTab(tiKosten);
        Frame = static_cast<TfraKosten*>(Main->Frame(tiKosten));
        QApplication::processEvents();
    }
    TKFace& Face() const { return *Frame->Face(); }
    TZView& View() const { return Main->Plan()->ZView(); }

    // The booking rows in the table's order: every booking, its parts after it.
    std::vector<const TTeilBuchung*> Bookings() const {
        std::vector<const TTeilBuchung*> rows;
        for (int i = 0; i < View().BuchungenCount(); ++i) {
            const TBuchung* b = View().GetBuchung(i);
            rows.push_back(b);
            for (const auto& p : b->Teile)
                rows.push_back(p.get());
        }
        return rows;
    }
    std::vector<TField*> Shown() const {
        std::vector<TField*> fields;
        for (qint32 i = 0; i < Face().Fields.Count(); ++i)
            if (Face().Fields.Col(i).Visible)
                fields.push_back(Face().Fields.Get(i));
        return fields;
    }
};

TKostenSetup& Setup() {
    static TKostenSetup* setup = new TKostenSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    TKostenSetup& s = Setup();
    if (s.Error.isEmpty() && s.Face().Rows().empty())
        s.Error = QStringLiteral("no bookings");
    if (!s.Error.isEmpty())
        state.SkipWithError(s.Error.toUtf8().constData());
    return s.Error.isEmpty();
}

void Paint(TTreeList& trl) {
    trl.viewport()->repaint();
    trl.FrozenView().viewport()->repaint();
    trl.Footer().repaint();
    trl.header()->viewport()->repaint();
}

// The texts of the shown cells of every booking row, as the table reads them for display.
qint64 PlainTexts(const TKostenSetup& s) {
    qint64 n = 0;
    const std::vector<TField*> fields = s.Shown();
    for (const TTeilBuchung* b : s.Bookings())
        for (const TField* f : fields)
            n += b->GetValue(*f, vfCooked3).toString().size();
    return n;
}

void Counters(benchmark::State& state, const TKostenSetup& s) {
    state.counters["bookings"] = double(s.View().BuchungenCount());
    state.counters["rows"] = double(s.Face().AllRows().size());
}

// ---- the table built and shown

void BM_KostenBuild(benchmark::State& state) {
    if (!Ready(state))
        return;
    TKostenSetup& s = Setup();
    for (auto _ : state) {
        s.Frame->NewRows(true);
        Paint(*s.Frame->trl);
    }
    Counters(state, s);
}

void BM_KostenBuildRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainTexts(Setup()));
}

// ---- sorted by the total, the other direction each time

void BM_KostenSort(benchmark::State& state) {
    if (!Ready(state))
        return;
    TKostenSetup& s = Setup();
    const int column = s.Frame->TLS()->GetColumnByID(fbGesamt);
    bool asc = true;
    for (auto _ : state) {
        asc = !asc;
        s.Frame->trl->SetSortIndicator(column, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        s.Frame->TLS()->RefreshSorting(true);
        Paint(*s.Frame->trl);
    }
}

void BM_KostenSortRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TKostenSetup& s = Setup();
    const TField& total = *s.Face().Fields.GetField(fbGesamt);
    bool asc = true;
    for (auto _ : state) {
        asc = !asc;
        std::vector<std::pair<double, const TTeilBuchung*>> rows;
        for (int i = 0; i < s.View().BuchungenCount(); ++i)
            rows.emplace_back(s.View().GetBuchung(i)->GetValue(total, vfRaw).toDouble(), s.View().GetBuchung(i));
        std::stable_sort(rows.begin(), rows.end(),
                         [asc](const auto& a, const auto& b) { return asc ? a.first < b.first : a.first > b.first; });
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(PlainTexts(s));
    }
}

// ---- one edited cell: a booking's rebate, the table refreshed as after an edit

void BM_KostenEdit(benchmark::State& state) {
    if (!Ready(state))
        return;
    TKostenSetup& s = Setup();
    TField* nachlass = s.Face().Fields.GetField(fbNachlass);
    double v = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        TFieldRow* row = s.Face().Rows()[i++ % s.Face().Rows().size()].get();
        v = v == 0 ? 3 : 0;
        s.Main->SaveUndoState(QStringLiteral("Buchungen ändern"));
        // The bookings' event has the rows built anew and the list follow them, the head text too.
        row->SetValue(nachlass, v);
        Paint(*s.Frame->trl);
    }
}

void BM_KostenEditRef(benchmark::State& state) { BM_KostenBuildRef(state); }

// ---- the sheet of the whole table, written to a file

void BM_KostenSheet(benchmark::State& state) {
    if (!Ready(state))
        return;
    TKostenSetup& s = Setup();
    const QString file = s.Dir.filePath(QStringLiteral("Kostenplan.xlsx"));
    const std::vector<TFieldRow*> rows = s.Frame->TLS()->GetRows();
    for (auto _ : state) {
        TExcelSheet sheet(QStringLiteral("Kostenplan"));
        s.Face().ToExcel(rows, sheet);
        sheet.SaveToFile(file);
    }
    Counters(state, s);
}

// The same cells, their values computed beforehand, written as plain values.
void BM_KostenSheetRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TKostenSetup& s = Setup();
    const QString file = s.Dir.filePath(QStringLiteral("Werte.xlsx"));
    TExcelSheet shown(QStringLiteral("Kostenplan"));
    s.Face().ToExcel(s.Frame->TLS()->GetRows(), shown);
    std::vector<std::pair<QString, QVariant>> cells;
    for (qint32 row = 0; row < qint32(s.Face().AllRows().size()) + 2; ++row)
        for (qint32 col = 0; col < 64; ++col) {
            const QString address = ExcelCellName({row, col});
            if (const QVariant v = shown.GetCell(address); v.isValid())
                cells.emplace_back(address, v);
        }
    for (auto _ : state) {
        TExcelSheet sheet(QStringLiteral("Kostenplan"));
        for (const auto& [address, v] : cells)
            sheet.SetCell(address, v);
        sheet.SaveToFile(file);
    }
    state.counters["cells"] = double(cells.size());
}

// ---- the bookings export

void BM_KostenExport(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Setup().Face().GetExport());
}

void BM_KostenExportRef(benchmark::State& state) { BM_KostenBuildRef(state); }

} // namespace

BENCHMARK(BM_KostenBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenBuildRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenSortRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenEditRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenSheetRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KostenExportRef)->Unit(benchmark::kMillisecond);
