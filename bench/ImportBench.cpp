// bench/ImportBench.cpp
// A workbook of 10,649 municipalities with five columns (key, name, two numbers, a date) imported
// into the areas of the full demo data, as the planner does it in the import dialog: the file read
// on the worker thread, the columns typed and checked, the target "Gebiete" and the key column
// chosen (every row linked), and the dialog with its grid painted. The reference reads the same
// worksheet's cells with the reader alone.
#include "BenchWindow.h"
#include "XlsxWrite.h"
#include "dialogs/import/foImport.h"
#include "import/unImportFile.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "views/unGView.h"

#include <QComboBox>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10649;

struct TImportSetup : TBenchWindow {
    QTemporaryDir Dir;
    QString Book;
    std::unique_ptr<TfrmImport> Dlg;

    TImportSetup() {
        if (!Error.isEmpty())
            return;
        TXlsxOutSheet sheet{QStringLiteral("Gemeinden"),
                            {{{QStringLiteral("Gemeindeschlüssel")},
                              {QStringLiteral("Name")},
                              {QStringLiteral("Einwohner")},
                              {QStringLiteral("Fläche")},
                              {QStringLiteral("Stand")}}}};
        for (const auto& g : Main->Plan()->GView().Basen) {
            if (g->Art() != gaGem || int(sheet.Rows.size()) > Rows)
                continue;
            const double n = double(sheet.Rows.size());
            sheet.Rows.push_back({{double(g->Gebiet.GKZ())},
                                  {g->Name()},
                                  {1000 + n * 7},
                                  {n / 3, QStringLiteral("#,##0.00")},
                                  {QDate(2026, 1, 1).addDays(qint64(n) % 300), QStringLiteral("dd.mm.yyyy")}});
        }
        if (int(sheet.Rows.size()) <= Rows) {
            Error = QStringLiteral("Der Datensatz hat weniger als %1 Gemeinden.").arg(Rows);
            return;
        }
        Book = Dir.filePath(QStringLiteral("gemeinden.xlsx"));
        if (!WriteXlsx(Book, {sheet})) {
            Error = QStringLiteral("Die Arbeitsmappe konnte nicht geschrieben werden.");
            return;
        }
        Dlg = std::make_unique<TfrmImport>(*Reg, Main.get());
        Dlg->Init(*Main->Plan());
        Dlg->resize(1366, 768);
        Dlg->show();
        // The header switch once; every read after it keeps it.
        Dlg->Engine()->SetLineToCols(true, false);
    }
};

TImportSetup& Setup() {
    static TImportSetup* setup = new TImportSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    TImportSetup& s = Setup();
    if (!s.Error.isEmpty()) {
        state.SkipWithError(s.Error.toStdString().c_str());
        return false;
    }
    return true;
}

void Choose(QComboBox* c, int tag) {
    const int i = c->findData(tag);
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

void BM_ImportWorkbook(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmImport& dlg = *Setup().Dlg;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&dlg, &TfrmImport::ReadEnded, &loop, &QEventLoop::quit);
        dlg.OpenFile(Setup().Book);
        loop.exec();
        Choose(dlg.cmbTarget, taGeb);
        Choose(dlg.cmbLinkCol, 0);
        dlg.repaint();
        if (dlg.Engine()->LinkedCount() != Rows)
            state.SkipWithError("not every row linked");
    }
}
BENCHMARK(BM_ImportWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportWorkbookRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        const TImportData d = ReadImportFile(Setup().Book, 1, true);
        benchmark::DoNotOptimize(d.Lines.size());
    }
}
BENCHMARK(BM_ImportWorkbookRef)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
