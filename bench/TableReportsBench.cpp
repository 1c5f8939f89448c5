// bench/TableReportsBench.cpp
// The reports that print a table of another tab, on the full demo set, each built and its first
// page drawn at 100 %: the publisher addresses of every booked newspaper of the large plan (a
// state booked, every edition with a price booked by hand), its MA plans with twelve plans filled
// and their contact classes, and a dozen locations of the state's municipalities (a few hundred
// members) in the locations report. The references read the same values from the models in a
// plain loop: the texts of the groups shown, every shown cell and result of the MA plans table,
// every contact-class value, every member's and location's value of the shown columns.
#include "BenchData.h"
#include "BenchPlan.h"
#include "base/unError.h"
#include "gui/unGuiUtils.h"
#include "orte/unOGFace.h"
#include "makk/unMAKKReport.h"
#include "maplan/unMAPReport.h"
#include "maplan/unMAPlanFace.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "orte/unSTAReport.h"
#include "survey/unMAData.h"
#include "vad/unVADReport.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Pixels per report unit: 720 units become 96 pixels. The page image and the canvas both use it,
// so they stay in step.
constexpr double Factor = 96.0 / 720;

// Everything the benchmarks share. The faces refer to the plan and the reports to their faces, so
// each member is declared after the ones it is built from. When Error is set, the constructor
// stopped early and the pointers behind that step are still null; World() checks this before
// handing the object out.
struct TWorld {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TZFace> ZFace;
    std::unique_ptr<TMAPlanFace> MFace;
    std::unique_ptr<TOGFace> OGFace;
    std::unique_ptr<TVADReport> VAD;
    std::unique_ptr<TMAPReport> MAP;
    std::unique_ptr<TMAKKReport> MAKK;
    std::unique_ptr<TStaReport> Sta;
    QImage Page;
    QString Error;
    // Sum of the municipalities over all locations, counted during setup and reported as a
    // counter.
    int Members = 0;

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
        InstallFontSubstitutes();
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
        MakeLargePlan(*Plan);
        ZFace = std::make_unique<TZFace>(*Plan);
        ZFace->SetNew();
        ZFace->Unlock();
        VAD = std::make_unique<TVADReport>(*ZFace);

        MFace = std::make_unique<TMAPlanFace>(*Plan);
        MFace->SetNew();
        MFace->NewRows();
        MFace->Unlock();
        // Plans 1 to MAPIDMax start as copies of plan 0 and then get counts of their own, so the
        // columns differ. The counts are set after the copy, which would otherwise overwrite them,
        // and before the plan is rebuilt from them.
        for (TMAPID pid = 1; pid <= MAPIDMax; ++pid) {
            MFace->CopyPlan(0, pid);
            // Counts the rows from 1 again for each plan. Plan 1 sets rows 2, 4, 6 and so on to 1;
            // plan 7 sets every eighth row to 7 % 5 = 2; plan 5 sets every sixth row to 0.
            qint32 k = 0;
            for (TFieldRow* r : MFace->AllRows())
                if (++k % (pid + 1) == 0)
                    MFace->Counts.SetValue(r->Key(), pid, pid % 5);
            MFace->RebuildPlan(pid);
        }
        MAP = std::make_unique<TMAPReport>(*MFace);
        MAKK = std::make_unique<TMAKKReport>(*MFace);
        // 0x1FF sets the nine lowest bits, 0 to 8.
        MFace->KKCols = TKKCols::FromBits(0x1FF);

        OGFace = std::make_unique<TOGFace>(*Plan);
        OGFace->SetNew();
        OGFace->NewRows();
        // Picks the state with the most districts; the strict comparison keeps the first one found
        // when two have the same number.
        const TGBasis* land = nullptr;
        for (const auto& g : Plan->GView().Basen)
            if (g->Art() == gaLand && (!land || g->Kreise.size() > land->Kreise.size()))
                land = g.get();
        // One location per district, named after it, for the first twelve districts or fewer if
        // the state has fewer.
        for (std::size_t i = 0; i < 12 && i < land->Kreise.size(); ++i) {
            OGFace->AddBasis()->OBasis()->SetName(land->Kreise[i]->Name());
            // Only direct children of the kind gaGem become members; children of other kinds are
            // passed over.
            std::vector<TGBasis*> members;
            for (TGBasis* g : land->Kreise[i]->Children)
                if (g->Art() == gaGem)
                    members.push_back(g);
            Members += int(members.size());
            OGFace->SetBasen(members, true);
        }
        // The rows were first made while no location had been added here, so they are made again
        // now that the locations and their members exist.
        OGFace->NewRows();
        OGFace->Unlock();
        Sta = std::make_unique<TStaReport>(*OGFace);

        // A square with the longer side of the sheet holds the page upright or sideways. A side of
        // 1000 units gives int(133.3) + 1 = 134 pixels, the extra pixel making up for the rounding
        // down. The size comes from the address report alone, and the other reports are drawn into
        // the same image.
        const QSize sheet = VAD->PhysicalPage.TotalSize();
        const int side = std::max(sheet.width(), sheet.height());
        Page = QImage(int(side * Factor) + 1, int(side * Factor) + 1, QImage::Format_ARGB32_Premultiplied);
    }

    void BuildAndDraw(TCustomReport& r) {
        // The matrix is invalidated before each build, so that an iteration does not rest on the
        // one the iteration before left behind.
        r.Invalidate(chMatrix);
        r.Build();
        QPainter p(&Page);
        // The image is shared by all reports and still holds the last page drawn; before the first
        // one its pixels are uninitialised.
        p.fillRect(Page.rect(), Qt::white);
        TPainterReportCanvas canvas(p);
        const TRect m = r.PhysicalPage.GetMargins();
        // Shifts the drawing by the left and top margins, given in report units like the page
        // size.
        r.SetCanvas(&canvas, QPoint(m.Left, m.Top), Factor);
        r.DrawPage(0, false);
        // The canvas lives only in this call while the report lives on, so it is detached before
        // it goes out of scope.
        r.SetCanvas(nullptr, QPoint(), Factor);
    }
};

// The world is built on the first call and kept for all benchmarks, so changes made by one are
// seen by the next. The benchmarks call this ahead of their timing loop, which keeps the setup out
// of the measured time. A failed setup is not tried again: every later call skips its benchmark
// with the same error.
TWorld* World(benchmark::State& state) {
    static TWorld* w = new TWorld;
    if (!w->Error.isEmpty()) {
        state.SkipWithError(w->Error.toUtf8().constData());
        return nullptr;
    }
    return w;
}

// Every shown cell of the face's rows read in a plain loop.
qint64 ReadCells(const TFace& face, const std::vector<qint32>& ids) {
    // Adding up the text lengths makes the result depend on every value read, so the reads cannot
    // be dropped as unused.
    qint64 chars = 0;
    for (TFieldRow* r : face.AllRows())
        for (qint32 id : ids)
            chars += r->GetValue(id, vfCooked2).toString().size();
    return chars;
}

// Gives the IDs in column order. The references call it once ahead of their loop, so the search
// for visible columns is not timed.
std::vector<qint32> ShownIDs(const TFace& face) {
    std::vector<qint32> ids;
    for (qint32 i = 0; i < face.Fields.Count(); ++i)
        if (face.Fields.GetVisible(face.Fields.Col(i).ID))
            ids.push_back(face.Fields.Col(i).ID);
    return ids;
}

// ---- publisher addresses

void BM_VADFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state)
        w->BuildAndDraw(*w->VAD);
    // Read after the loop, when the last iteration has left a built matrix and its pages.
    state.counters["papers"] = double(w->VAD->Matrix().Rows.size());
    state.counters["pages"] = w->VAD->PageCount();
}

void BM_VADFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    const TZView& z = w->Plan->ZView();
    for (auto _ : state) {
        qint64 chars = 0;
        for (const auto& b : z.Basen)
            if (b->GetBelegung() == zbTGebucht || b->GetBelegung() == zbVGebucht)
                for (qint32 g : {vgAuftrag, vgBeilagen})
                    for (const QString& line : VADTexts(*b, g, z.Setup->Nielsens, z.WE()))
                        chars += line.size();
        benchmark::DoNotOptimize(chars);
    }
}

// ---- MA plans and contact classes

void BM_MAPFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        // Clearing the cache is part of the timed work: without it, later iterations could reuse
        // values worked out by the first. The reference clears it too, so both start from the same
        // state.
        w->MFace->ClearCache();
        w->BuildAndDraw(*w->MAP);
    }
    state.counters["rows"] = double(w->MFace->AllRows().size());
}

void BM_MAPFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    const std::vector<qint32> ids = ShownIDs(*w->MFace);
    for (auto _ : state) {
        w->MFace->ClearCache();
        qint64 chars = ReadCells(*w->MFace, ids);
        // Starts at 0, unlike the filling loop in TWorld, because plan 0, the source of the
        // copies, is read as well.
        for (TMAPID pid = 0; pid <= MAPIDMax; ++pid)
            for (int ri = 0; ri < MAPlanResultCount; ++ri)
                chars += w->MFace->GetResultStr(pid, ri).size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_MAKKFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->MFace->ClearCache();
        w->BuildAndDraw(*w->MAKK);
    }
    state.counters["classes"] = double(w->MAKK->Matrix().Rows.size());
}

void BM_MAKKFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TMAPlanFace& f = *w->MFace;
    for (auto _ : state) {
        f.ClearCache();
        qint64 chars = 0;
        // The number of classes comes from the master plan and is applied to every plan. It is
        // asked for after the cache is cleared, so that its cost is timed in each iteration.
        const qint32 n = f.GetKKCount(f.GetKKMasterPID(), false);
        for (TMAPID pid = 0; pid <= MAPIDMax; ++pid)
            for (qint32 i = 0; i < n; ++i)
                for (int c = 0; c < KKColCount; ++c)
                    chars += f.GetKKValue(pid, false, i, TKKCol(c), vfCooked2).toString().size();
        benchmark::DoNotOptimize(chars);
    }
}

// ---- locations

void BM_StaFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state)
        w->BuildAndDraw(*w->Sta);
    state.counters["members"] = w->Members;
}

void BM_StaFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    const std::vector<qint32> ids = ShownIDs(*w->OGFace);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadCells(*w->OGFace, ids));
}

} // namespace

BENCHMARK(BM_VADFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VADFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAKKFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAKKFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaFirstPageRef)->Unit(benchmark::kMillisecond);
