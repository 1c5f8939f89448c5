// bench/ReportBench.cpp
// A report over the area table at municipality level on the full demo set (about 10,600 rows;
// the shown columns with the district and the postcodes, whose lists make rows of several lines):
// building the matrix and paginating it, paginating the whole report again, and drawing page 1
// into an image at 96 pixels per inch. The references lay out the same cell texts with
// QFontMetrics in a plain loop: all of them for the pagination, the first page's for the drawing,
// which they also draw with QPainter.
#include "AreaReport.h"
#include "BenchData.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "survey/unMAView.h"
#include "views/unGView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr double Factor = 96.0 / 720;

struct TBenchReport {
    TGView View{CurrentMAView()};
    TGFace Face{View};
    std::unique_ptr<TAreaReport> Report;
    QImage Image;

    TBenchReport() {
        InstallFontSubstitutes();
        View.SetNew();
        View.ZFocused = View.GetBasis(1)->Atoms;
        Face.SetNew();
        Face.Fields.SetVisible(gvKreis, true);
        Face.Fields.SetVisible(gvPLZ, true);
        Face.SetArt(gaGem);
        Report = std::make_unique<TAreaReport>(Face);
        Report->Build();
        const QSize page = Report->PhysicalPage.Size();
        Image = QImage(int(page.width() * Factor) + 1, int(page.height() * Factor) + 1,
                       QImage::Format_ARGB32_Premultiplied);
    }

    // Every cell text of a row's columns, as the report reads them.
    template <class F> void ForEachCell(const TMatrixItem& row, F&& f) {
        const auto& r = static_cast<const TMatrixRow&>(row);
        for (const auto& c : Report->Matrix().Cols)
            f(Report->GetCellText(&r, static_cast<const TMatrixCol*>(c.get())));
    }
};

TBenchReport* Bench(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return nullptr;
    static TBenchReport* bench = new TBenchReport;
    return bench;
}

// The reference's layout of a text: its lines measured one by one.
qreal LayOut(const QFontMetricsF& fm, const QString& text) {
    qreal width = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

// ---- the matrix built and paginated

void BM_ReportBuild(benchmark::State& state) {
    TBenchReport* b = Bench(state);
    if (!b)
        return;
    for (auto _ : state) {
        b->Report->Invalidate(chMatrix);
        b->Report->Build();
    }
    state.counters["rows"] = double(b->Report->Matrix().Rows.size());
    state.counters["pages"] = b->Report->PageCount();
}

// ---- the whole report paginated anew (a font or a width changed)

void BM_ReportPaginate(benchmark::State& state) {
    TBenchReport* b = Bench(state);
    if (!b)
        return;
    for (auto _ : state) {
        b->Report->Invalidate(chPages);
        b->Report->BuildPages();
    }
    state.counters["pages"] = b->Report->PageCount();
}

void ReportPaginateRef(benchmark::State& state) {
    TBenchReport* b = Bench(state);
    if (!b)
        return;
    const QFontMetricsF fm(b->Report->Params.Fonts[rpCell].Font);
    for (auto _ : state) {
        qreal sum = 0;
        for (const auto& row : b->Report->Matrix().Rows)
            b->ForEachCell(*row, [&](const QString& text) { sum += LayOut(fm, text); });
        benchmark::DoNotOptimize(sum);
    }
}

// ---- page 1 drawn into an image

void BM_ReportDrawPage1(benchmark::State& state) {
    TBenchReport* b = Bench(state);
    if (!b)
        return;
    for (auto _ : state) {
        QPainter p(&b->Image);
        TPainterReportCanvas canvas(p);
        b->Report->SetCanvas(&canvas, QPoint(), Factor);
        b->Report->DrawPage(0, false);
    }
}

void BM_ReportDrawPage1Ref(benchmark::State& state) {
    TBenchReport* b = Bench(state);
    if (!b)
        return;
    const TPage& page = *b->Report->GetPage(0);
    const QFont font = b->Report->Params.Fonts[rpCell].Font;
    const QFontMetricsF fm(font);
    for (auto _ : state) {
        QPainter p(&b->Image);
        p.fillRect(b->Image.rect(), Qt::white);
        p.setFont(font);
        p.scale(Factor, Factor);
        qreal y = 0;
        for (const TMatrixItem* row = page.FirstRow; row; row = b->Report->NextRow(row)) {
            qreal x = 1200;
            p.drawText(QPointF(0, y + fm.ascent()), static_cast<const TMatrixRow*>(row)->Name);
            b->ForEachCell(*row, [&](const QString& text) {
                const qreal w = LayOut(fm, text);
                qreal line = y + fm.ascent();
                for (const QString& part : text.split(QStringLiteral("\r\n"))) {
                    p.drawText(QPointF(x + 1000 - w, line), part);
                    line += fm.height();
                }
                x += 1000;
            });
            y += fm.height() * 1.3;
            if (row == page.LastRow)
                break;
        }
    }
}

} // namespace

BENCHMARK(BM_ReportBuild)->Unit(benchmark::kMillisecond);
// The matrix is built from the table as the references read it; pagination lays out what it reads.
BENCHMARK(ReportPaginateRef)->Name("BM_ReportBuildRef")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPaginate)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportPaginateRef)->Name("BM_ReportPaginateRef")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDrawPage1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDrawPage1Ref)->Unit(benchmark::kMillisecond);
