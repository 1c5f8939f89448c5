// bench/ReportKindsBench.cpp
// The reports tab's kinds on the full demo set. The areas report at municipality level with the
// whole country booked (about 10,600 lines): built and shown up to its first page, paginated as a
// whole, written into a PDF, a page switch in the preview, and the copy; the newspapers-in-areas
// report over the districts of the state with the most districts, its editions booked: built up
// to its first page. The references do the same work plainly: lay the cell texts out with
// QFontMetricsF (and draw a page's texts with QPainter), draw every page's texts into a
// QPdfWriter, join the cell texts into one text, and ask every cell's value of the plan. The
// newspapers report of every newspaper down to level 9 and the summary with the country booked:
// built up to their first page, against reading the same values from the table models and the
// plan in a plain loop. The cost plan report of the large plan (the state with the most districts
// booked at district level, every edition with a price booked: about 600 bookings), built up to
// its first page, against reading every row's sort keys and shown values from the cost plan table.
#include "BenchData.h"
#include "BenchPlan.h"
#include "gebiete/unGFace.h"
#include "base/unError.h"
#include "kosten/unKFace.h"
#include "face/unClipboard.h"
#include "gebiete/unGAReport.h"
#include "gui/unGuiUtils.h"
#include "zeitungen/unZFace.h"
#include "booking/unBookingReports.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "tot/unTotReport.h"
#include "viewer/unReportPrint.h"
#include "viewer/unReportViewer.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "zeitungen/unZAReport.h"
#include "zig/unZiGReport.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double Factor = 96.0 / 720;

struct TWorld {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Country; // every municipality booked
    std::unique_ptr<TPlan> Large;   // the large plan of the benchmarks
    std::unique_ptr<TGFace> GFace;
    std::unique_ptr<TGAReport> GA;
    std::unique_ptr<TZFace> CountryZ;
    std::unique_ptr<TZAReport> ZA;
    std::unique_ptr<TTotReport> Tot;
    std::unique_ptr<TGFace> LargeG;
    std::unique_ptr<TZFace> LargeZ;
    std::unique_ptr<TZIGReport> ZiG;
    std::unique_ptr<TKFace> LargeK;
    std::unique_ptr<TKOReport> KO;
    std::unique_ptr<TReportViewer> Viewer;
    QImage Page;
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
        InstallFontSubstitutes();
        Country = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Country->SetNew(false);
        Country->GView().SetBelegung(*Country->GView().GetBasis(1), true);
        Country->GView().CompleteBelegung();
        GFace = std::make_unique<TGFace>(*Country);
        GFace->SetNew();
        GFace->SetArt(gaGem);
        GFace->Unlock();
        GA = std::make_unique<TGAReport>(*GFace);
        GA->Build();
        Viewer = std::make_unique<TReportViewer>();
        Viewer->resize(1200, 900);
        Viewer->SetScreenPPI(96);
        Viewer->SetReport(QStringLiteral("Orv-Report"), GA.get());
        Viewer->SetView(vwSingle);
        GA->Build();
        Viewer->NewPages();
        const QSize sheet = GA->PhysicalPage.TotalSize();
        Page = QImage(int(sheet.width() * Factor) + 1, int(sheet.height() * Factor) + 1,
                      QImage::Format_ARGB32_Premultiplied);

        CountryZ = std::make_unique<TZFace>(*Country);
        CountryZ->SetNew();
        CountryZ->Unlock();
        ZA = std::make_unique<TZAReport>(*CountryZ);
        ZA->ZA().Level = ZAMaxLevel;
        Tot = std::make_unique<TTotReport>(*Country, *CountryZ, *GFace);

        Large = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Large->SetNew(false);
        MakeLargePlan(*Large);
        LargeG = std::make_unique<TGFace>(*Large);
        LargeZ = std::make_unique<TZFace>(*Large);
        LargeG->SetNew();
        LargeZ->SetNew();
        ZiG = std::make_unique<TZIGReport>(*Large, *LargeG, *LargeZ, nullptr);
        ZiG->Build();
        LargeK = std::make_unique<TKFace>(*Large);
        LargeK->SetNew();
        LargeK->NewRows();
        LargeK->Unlock();
        KO = std::make_unique<TKOReport>(*LargeK);
    }

    // The page drawn into the image at 100 %, as the preview paints it.
    void Draw(TCustomReport& r, int index) {
        QPainter p(&Page);
        p.fillRect(Page.rect(), Qt::white);
        TPainterReportCanvas canvas(p);
        const TRect m = r.PhysicalPage.GetMargins();
        r.SetCanvas(&canvas, QPoint(m.Left, m.Top), Factor);
        r.DrawPage(index, false);
        r.SetCanvas(nullptr, QPoint(), Factor);
    }

    template <class F> void ForEachCell(TCustomReport& r, const TMatrixItem& row, F&& f) {
        const auto& mr = static_cast<const TMatrixRow&>(row);
        for (const auto& c : r.Matrix().Cols)
            f(r.GetCellText(&mr, static_cast<const TMatrixCol*>(c.get())));
    }
};

TWorld* World(benchmark::State& state) {
    static TWorld* w = new TWorld;
    if (!w->Error.isEmpty()) {
        state.SkipWithError(w->Error.toUtf8().constData());
        return nullptr;
    }
    return w;
}

qreal LayOut(const QFontMetricsF& fm, const QString& text) {
    qreal width = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

// Every cell text of the report laid out.
qreal LayOutAll(TWorld& w, TCustomReport& r) {
    const QFontMetricsF fm(r.Params.Fonts[rpCell].Font);
    qreal sum = 0;
    for (TMatrixItem* row = r.NextRow(nullptr); row; row = r.NextRow(row))
        w.ForEachCell(r, *row, [&](const QString& text) { sum += LayOut(fm, text); });
    return sum;
}

// A page's line heads and cell texts drawn plainly, right-aligned in columns of 1000 units.
void DrawTexts(TWorld& w, TCustomReport& r, const TPage& page, QPainter& p) {
    const QFont font = r.Params.Fonts[rpCell].Font;
    const QFontMetricsF fm(font);
    p.setFont(font);
    qreal y = 0;
    for (const TMatrixItem* row = page.FirstRow; row; row = r.NextRow(row)) {
        qreal x = 1200;
        p.drawText(QPointF(0, y + fm.ascent()), static_cast<const TMatrixRow*>(row)->Name);
        w.ForEachCell(r, *row, [&](const QString& text) {
            const qreal width = LayOut(fm, text);
            qreal line = y + fm.ascent();
            for (const QString& part : text.split(QStringLiteral("\r\n"))) {
                p.drawText(QPointF(x + 1000 - width, line), part);
                line += fm.height();
            }
            x += 1000;
        });
        y += fm.height() * 1.3;
        if (row == page.LastRow)
            break;
    }
}

// ---- areas report: built and its first page shown

void BM_GAFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->GA->Invalidate(chMatrix);
        w->GA->Build();
        w->Draw(*w->GA, 0);
    }
    state.counters["rows"] = double(w->GA->Matrix().Rows.size());
    state.counters["pages"] = w->GA->PageCount();
}

void BM_GAFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayOutAll(*w, *w->GA));
        QPainter p(&w->Page);
        p.fillRect(w->Page.rect(), Qt::white);
        p.scale(Factor, Factor);
        DrawTexts(*w, *w->GA, *w->GA->GetPage(0), p);
    }
}

// ---- the whole report paginated anew

void BM_GAPaginate(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->GA->Invalidate(chPages);
        w->GA->BuildPages();
    }
    state.counters["pages"] = w->GA->PageCount();
}

void BM_GAPaginateRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutAll(*w, *w->GA));
}

// ---- every page into a PDF

void BM_GAPdf(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&buffer);
            w->Viewer->Print(1, w->GA->PageCount(), PdfTarget(pdf, w->GA->PhysicalPage, w->Viewer->Title()));
        }
        bytes = buffer.size();
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(w->GA->PageCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_GAPdfRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        (void)PdfTarget(pdf, w->GA->PhysicalPage, w->Viewer->Title());
        QPainter p(&pdf);
        const TRect m = w->GA->PhysicalPage.GetMargins();
        for (int i = 0; i < w->GA->PageCount(); ++i) {
            if (i > 0)
                pdf.newPage();
            p.resetTransform();
            p.translate(m.Left, m.Top);
            DrawTexts(*w, *w->GA, *w->GA->GetPage(i), p);
        }
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(w->GA->PageCount()), benchmark::Counter::kIsIterationInvariantRate);
}

// ---- a page switch in the preview: the next page made current and painted

void BM_GAPageSwitch(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TReportViewer& v = *w->Viewer;
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % w->GA->PageCount();
        v.SetPage(page);
        v.PaintBox()->render(&w->Page);
    }
}

void BM_GAPageSwitchRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % w->GA->PageCount();
        QPainter p(&w->Page);
        p.fillRect(w->Page.rect(), Qt::white);
        p.scale(Factor, Factor);
        DrawTexts(*w, *w->GA, *w->GA->GetPage(page), p);
    }
}

// ---- the copy

void BM_GACopy(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    qsizetype size = 0;
    SetClipboardFunc([&size](const QString& t) { size = t.size(); });
    for (auto _ : state)
        w->GA->ToClipboard();
    SetClipboardFunc({});
    state.counters["chars"] = double(size);
}

void BM_GACopyRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TCustomMatrix& m = w->GA->Matrix();
    for (auto _ : state) {
        QString text;
        for (const auto& row : m.Rows) {
            const auto& r = static_cast<const TMatrixRow&>(*row);
            text += r.Name;
            for (const auto& c : m.Cols)
                text += QLatin1Char('\t') + m.GetValue(r, static_cast<const TMatrixCol&>(*c), vfCooked1).toString();
            text += QStringLiteral("\r\n");
        }
        benchmark::DoNotOptimize(text);
    }
}

// ---- newspapers in areas: the districts of a booked state, built and its first page shown

void BM_ZiGFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->ZiG->Invalidate(chMatrix);
        w->ZiG->Build();
        w->Draw(*w->ZiG, 0);
    }
    state.counters["rows"] = double(w->ZiG->ZiG().Rows.size());
    state.counters["pages"] = w->ZiG->PageCount();
}

// Every cell's value asked of the plan once, as the report's rows and columns stand.
void BM_ZiGFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TZIGMatrix& m = w->ZiG->ZiG();
    for (auto _ : state) {
        qint64 chars = 0;
        for (TMatrixItem* row = w->ZiG->NextRow(nullptr); row; row = w->ZiG->NextRow(row)) {
            const auto& r = static_cast<const TZIGMatrixRow&>(*row);
            for (const auto& c : m.Cols) {
                const auto& col = static_cast<const TZIGMatrixCol&>(*c);
                chars += w->Large->GetZGValue(r.ZBasis, r.GBasis, *col.Field, vfCooked2).toString().size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
}

// ---- newspapers report: every newspaper down to level 9, built and its first page shown

void BM_ZAFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->ZA->Invalidate(chMatrix);
        w->ZA->Build();
        w->Draw(*w->ZA, 0);
    }
    state.counters["top"] = double(w->ZA->Matrix().Rows.size());
    state.counters["rows"] = double(w->ZA->ZA().Basen.size());
    state.counters["pages"] = w->ZA->PageCount();
}

// Every row's sort keys and every shown column's text read from the table in a plain loop.
void BM_ZAFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TZFace& z = *w->CountryZ;
    std::vector<qint32> ids;
    for (qint32 i = 0; i < z.Fields.Count(); ++i)
        if (z.Fields.Active(z.Fields.Col(i).ID))
            ids.push_back(z.Fields.Col(i).ID);
    for (auto _ : state) {
        qint64 chars = 0;
        for (TFieldRow* r : z.AllRows()) {
            chars += qint64(z.GetSortValue(r).size());
            for (qint32 id : ids)
                chars += r->GetValue(id, vfCooked3).toString().size();
        }
        benchmark::DoNotOptimize(chars);
    }
}

// ---- the summary with the country booked, built and its page shown

void BM_TotFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->Tot->Invalidate(chMatrix);
        w->Tot->Build();
        w->Draw(*w->Tot, 0);
    }
    state.counters["rows"] = double(w->Tot->Matrix().Rows.size());
}

// The same totals, survey figures, postcodes and booked states asked of the plan plainly.
void BM_TotFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TPlan& p = *w->Country;
    TTotMatrix& m = w->Tot->Tot();
    for (auto _ : state) {
        qint64 chars = 0;
        for (qint32 id : m.ZTotalFields())
            chars += p.ZView().GetTotalValue(*w->CountryZ->Fields.GetField(id), vfCooked2, true).toString().size();
        for (qint32 id : m.GTotalFields())
            chars += p.GView().GetTotalValue(*w->GFace->Fields.GetField(id), vfCooked2).toString().size();
        for (int k : {mpNRWPro, mpNRWTsd, mpPrNRW, mpBRWPro, mpBRWTsd, mpPrBRW, mpFal, mpPr, mpKonNut})
            chars += p.GetMAResult(TTotMatrix::MAGroup, TMAPResult(k)).size();
        chars += p.GView().GetPLZStr().size();
        for (const TGBasis* b : p.GView().GetBasis(1)->Children)
            chars += b->Name().size();
        benchmark::DoNotOptimize(chars);
    }
}

// ---- the cost plan of the large plan, built and its first page shown

void BM_KOFirstPage(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    for (auto _ : state) {
        w->KO->Invalidate(chMatrix);
        w->KO->Build();
        w->Draw(*w->KO, 0);
    }
    state.counters["bookings"] = double(w->LargeK->Rows().size());
    state.counters["pages"] = w->KO->PageCount();
}

// Every row's sort keys and every shown column's text read from the table in a plain loop.
void BM_KOFirstPageRef(benchmark::State& state) {
    TWorld* w = World(state);
    if (!w)
        return;
    TKFace& k = *w->LargeK;
    std::vector<qint32> ids;
    for (qint32 i = 0; i < k.Fields.Count(); ++i)
        if (k.Fields.Active(k.Fields.Col(i).ID))
            ids.push_back(k.Fields.Col(i).ID);
    for (auto _ : state) {
        qint64 chars = 0;
        for (TFieldRow* r : k.AllRows()) {
            chars += qint64(k.GetSortValue(r).size());
            for (qint32 id : ids)
                chars += r->GetValue(id, vfCooked2).toString().size();
        }
        benchmark::DoNotOptimize(chars);
    }
}

} // namespace

BENCHMARK(BM_GAFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAPaginate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAPaginateRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAPdfRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAPageSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAPageSwitchRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GACopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GACopyRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZiGFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZiGFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZAFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZAFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotFirstPageRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KOFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KOFirstPageRef)->Unit(benchmark::kMillisecond);
