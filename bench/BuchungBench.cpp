// bench/BuchungBench.cpp
// Booking values as the cost plan asks for them: one gross price cell, a pass over a table of
// 10,000 bookings and 16 columns (the raw values that sorting and totals read, and the display
// texts), and making bookings; against plain loops over the same values computed beforehand.
// The bookings are priced from the ad tariffs of the newspaper data named by ORV_ZDATA, else of
// "demo_full/orvz.dat" beside the build's "bin" folder.
#include "booking/unBuchung.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unFields.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::size_t RowCount = 10000;

struct TColumn {
    TBuchungFID ID;
    TFieldKind Kind;
    const char* Format;
};

// The cost plan's columns shown by default, and the customer net beside them.
const TColumn Columns[] = {
    {fbName, fkStr, ""},
    {fbFix, fkNum, "#0"},
    {fbSchutz, fkNum, "#0"},
    {fbAuflage, fkNum, "#,##0;;-"},
    {fbTechnik, fkStr, ""},
    {fbKosten, fkStr, ""},
    {fbBrutto, fkNum, "#,##0.00;;-"},
    {fbRabatt, fkNum, "#,##0.00;;-"},
    {fbNachlass, fkNum, "#,##0.00;;-"},
    {fbKNetto, fkNum, "#,##0.00;;-"},
    {fbMVG, fkNum, "#,##0;;-"},
    {fbANetto, fkNum, "#,##0.00;;-"},
    {fbSkonto, fkNum, "#,##0.00;;-"},
    {fbANettoSkt, fkNum, "#,##0.00;;-"},
    {fbFreq, fkNum, "#,##0;;-"},
    {fbGesamt, fkNum, "#,##0.00;;-"},
};
constexpr std::size_t ColumnCount = std::size(Columns);
static_assert(ColumnCount == 16);

QString ZDataFile() {
    const QString env = qEnvironmentVariable("ORV_ZDATA");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../demo_full/orvz.dat");
}

struct TBookingSetup {
    QString Error;
    std::vector<std::unique_ptr<TBuchung>> Rows;
    std::vector<std::unique_ptr<TField>> Fields;
    const TField* Gross = nullptr;
    // The same values computed once, row by row: what the references read.
    std::vector<QVariant> RawCells;
    std::vector<QVariant> TextCells;
    std::vector<double> GrossValues;

    TBookingSetup() {
        const QString file = ZDataFile();
        if (!QFileInfo::exists(file)) {
            Error = "no newspaper data: set ORV_ZDATA to the full demo set's orvz.dat";
            return;
        }
        OpenZStore(file);
        for (const TColumn& c : Columns) {
            auto f = std::make_unique<TField>(c.Kind);
            f->ID = c.ID;
            f->Format = QString::fromLatin1(c.Format);
            if (c.ID == fbBrutto)
                Gross = f.get();
            Fields.push_back(std::move(f));
        }
        MakeRows();
        for (const auto& b : Rows) {
            GrossValues.push_back(b->GetValue(*Gross, vfRaw).toDouble());
            for (const auto& f : Fields) {
                RawCells.push_back(b->GetValue(*f, vfRaw));
                TextCells.push_back(b->GetValue(*f, vfCooked1));
            }
        }
    }

    // Ads of 4 columns x 250 mm on every format, priced from every single-newspaper ad tariff in
    // turn, each with three insertion dates, payment terms and scale discounts; every seventh
    // with a discount and every eleventh with a gross price fixed by the planner.
    void MakeRows() {
        TAusstattung aus;
        aus.SetVorgabe();
        aus.Art = taAN;
        aus.Fix = afAnt;
        const TTarifArten arten = AllowedTarifArten(aus);
        std::vector<TTarif> tarife;
        for (const TTarif t : TRecs<TTarif>(ZStore().GetAll(zkAnzeigenTarif)))
            if (t.Mitglied() == 0 && t.Traeger() != 0 && arten.Contains(t.Art()))
                tarife.push_back(t);
        if (tarife.empty()) {
            Error = "the newspaper data have no ad tariffs";
            return;
        }
        for (std::size_t i = 0; Rows.size() < RowCount; ++i) {
            const TTarif& t = tarife[i % tarife.size()];
            auto b = std::make_unique<TBuchung>();
            b->SetTarif(aus, t, arten);
            b->Complete(aus);
            for (int w = 0; w < 3; ++w)
                b->AddTermin(t.GVon() + 7 * w, true, true);
            b->SetZahlung(svMaxBank);
            b->SetRabatt({});
            if (i % 7 == 0)
                b->SetValue(fbRabatt, 5.0);
            if (i % 11 == 0)
                b->SetValue(fbBrutto, 1000.0 + double(i % 100));
            Rows.push_back(std::move(b));
        }
    }
};

const TBookingSetup& Setup() {
    static const TBookingSetup s;
    return s;
}

bool Ready(benchmark::State& state) {
    if (Setup().Error.isEmpty())
        return true;
    state.SkipWithError(Setup().Error.toStdString().c_str());
    return false;
}

// ---- one cell ----------------------------------------------------------------------------------

void BM_BuchungCell(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TBookingSetup& s = Setup();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Rows[i]->GetValue(*s.Gross, vfRaw));
        i = i + 1 == s.Rows.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuchungCell);

void BM_BuchungCellRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TBookingSetup& s = Setup();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVariant(s.GrossValues[i]));
        i = i + 1 == s.GrossValues.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuchungCellRef);

// ---- a pass over the table -----------------------------------------------------------------------

void TablePass(benchmark::State& state, TValueFormat vf) {
    if (!Ready(state))
        return;
    const TBookingSetup& s = Setup();
    for (auto _ : state)
        for (const auto& b : s.Rows)
            for (const auto& f : s.Fields)
                benchmark::DoNotOptimize(b->GetValue(*f, vf));
    state.SetItemsProcessed(state.iterations() * qint64(s.Rows.size() * ColumnCount));
}

void TablePassRef(benchmark::State& state, const std::vector<QVariant>& cells) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        for (const QVariant& v : cells)
            benchmark::DoNotOptimize(QVariant(v));
    state.SetItemsProcessed(state.iterations() * qint64(cells.size()));
}

void BM_BuchungTable(benchmark::State& state) { TablePass(state, vfRaw); }
BENCHMARK(BM_BuchungTable)->Unit(benchmark::kMillisecond);

void BM_BuchungTableRef(benchmark::State& state) { TablePassRef(state, Setup().RawCells); }
BENCHMARK(BM_BuchungTableRef)->Unit(benchmark::kMillisecond);

void BM_BuchungTableText(benchmark::State& state) { TablePass(state, vfCooked1); }
BENCHMARK(BM_BuchungTableText)->Unit(benchmark::kMillisecond);

void BM_BuchungTableTextRef(benchmark::State& state) { TablePassRef(state, Setup().TextCells); }
BENCHMARK(BM_BuchungTableTextRef)->Unit(benchmark::kMillisecond);

// ---- making bookings -----------------------------------------------------------------------------

// A booking made and given its row ID, as the generator and the booking list make them.
void BM_BuchungNew(benchmark::State& state) {
    for (auto _ : state) {
        auto b = std::make_unique<TBuchung>();
        benchmark::DoNotOptimize(b->ID);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuchungNew);

// An object of the same size made and filled with zeros.
void BM_BuchungNewRef(benchmark::State& state) {
    struct TPlain {
        char Bytes[sizeof(TBuchung)];
    };
    for (auto _ : state) {
        auto b = std::make_unique<TPlain>();
        benchmark::DoNotOptimize(b->Bytes[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuchungNewRef);

} // namespace
