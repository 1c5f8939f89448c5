// tools/demo/unDemoMarkt.cpp
#include "unDemoMarkt.h"
#include "unDemoRandom.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Builds made-up but repeatable market figures for each municipality for two years, the given one
// and the one before. A first pass draws lasting traits per municipality; a second derives each
// year's population, spending, industry, age and housing values from those traits plus yearly
// noise. Only when a year's records are complete can its sums be taken and turned into per mille
// shares. All noise comes from streams keyed by seed, tag and GKZ, so the position of a
// municipality in the input does not affect its numbers.
constexpr std::uint64_t TagMarkt = 0x4D41524B54;

// Purchasing power index by state (100 = national average).
double KaufkraftLand(int land) {
    // Entry 0 is a placeholder: land 0 or below yields 0 and so wipes out the purchasing power
    // derived from it, while values above 16 read as 16.
    static const double index[17] = {0, 100, 112, 96, 94, 100, 106, 99, 106, 108, 93, 94, 92, 86, 87, 86, 87};
    return index[std::clamp(land, 0, 16)];
}

bool IsOst(int land) { return land >= 12; }

// Splits `total` into integer parts by the shares, exactly (largest remainder).
template <std::size_t N> std::array<double, N> Split(qint64 total, const std::array<double, N>& shares) {
    // The shares need not add up to 1, because each is divided by their sum, but that sum must be
    // positive.
    const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
    std::array<double, N> out{};
    std::array<double, N> rest{};
    qint64 given = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const double exact = total * shares[i] / sum;
        out[i] = std::floor(exact);
        rest[i] = exact - out[i];
        given += qint64(out[i]);
    }
    std::array<std::size_t, N> order{};
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equal remainders favour the earlier part: 10 split by {1, 1, 1} floors to 3, 3, 3
    // and the missing unit goes to the first, giving 4, 3, 3.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rest[a] > rest[b]; });
    for (std::size_t k = 0; given < total && k < N; ++k, ++given)
        out[order[k]] += 1;
    return out;
}

double Round1(double v) { return std::round(v * 10) / 10; }
double Round2(double v) { return std::round(v * 100) / 100; }

// Per-municipality traits that stay the same from year to year.
struct TZuege {
    double Wachstum;                        // yearly growth of the population
    double KKIndex;                         // purchasing power index
    double Zentral;                         // retail centrality
    double Industrie;                       // industry intensity
    double BauWG, BauNWG, BauNWKo, BauNWRa; // building activity factors
};

} // namespace

// Overwrites `jahre` with the two years even when `gemeinden` is empty. Traits and input are
// matched by position, so both passes must walk `gemeinden` in the same order.
std::vector<TGeoMarkt> BuildMarkt(const std::vector<TDemoMarktGemeinde>& gemeinden, quint64 seed, int jahr,
                                  std::vector<int>& jahre) {
    jahre = {jahr - 1, jahr};
    std::vector<TZuege> zuege;
    zuege.reserve(gemeinden.size());
    for (const TDemoMarktGemeinde& g : gemeinden) {
        // The order of the draws below is part of the result: a new draw in the middle changes
        // every later trait for the same seed, one at the end changes none.
        TDemoRandom rnd(seed, TagMarkt, std::uint64_t(g.GKZ));
        // Zero at 2000 inhabitants, about 4.6 at 200,000. The floor of 100 keeps the logarithm
        // defined for an empty municipality.
        const double groesse = std::log(std::max<qint64>(g.Einw, 100) / 2000.0);
        TZuege z{};
        z.Wachstum =
            0.002 + 0.0015 * std::clamp(groesse, -2.0, 6.0) - (IsOst(g.Land) ? 0.004 : 0) + 0.004 * rnd.Normal();
        z.KKIndex =
            KaufkraftLand(g.Land) * (1 + 0.10 * g.StadtNaehe) * rnd.LogNormal(0.06) * (groesse < 0 ? 0.97 : 1.0);
        // The clamp applies before the noise, so the final value can fall somewhat outside 0.3 to
        // 1.5.
        z.Zentral = std::clamp(0.45 + 0.13 * groesse, 0.3, 1.5) * rnd.LogNormal(0.12);
        z.Industrie = rnd.LogNormal(0.6) * (IsOst(g.Land) ? 0.7 : 1.0);
        z.BauWG = rnd.LogNormal(0.35);
        z.BauNWG = rnd.LogNormal(0.45);
        z.BauNWKo = rnd.LogNormal(0.4);
        z.BauNWRa = rnd.LogNormal(0.35);
        zuege.push_back(z);
    }

    std::vector<TGeoMarkt> out;
    out.reserve(gemeinden.size() * jahre.size());
    for (const int j : jahre) {
        const std::size_t first = out.size();
        for (std::size_t k = 0; k < gemeinden.size(); ++k) {
            const TDemoMarktGemeinde& g = gemeinden[k];
            const TZuege& z = zuege[k];
            // The year is part of the tag, which keeps the yearly noise apart from the trait
            // stream and from the other year.
            TDemoRandom rnd(seed, TagMarkt + 1 + std::uint64_t(j), std::uint64_t(g.GKZ));
            // Exponent 0 for the current year keeps the input population; for the year before it
            // is -1, so 10,000 inhabitants with 1 % growth become 9901.
            const double faktor = std::pow(1 + z.Wachstum, j - jahr);
            const qint64 einw = std::max<qint64>(1, std::llround(double(g.Einw) * faktor));
            const qint64 hh = std::max<qint64>(1, std::llround(double(g.Haushalte) * faktor));
            // Degree of urbanity: 0 up to 2000 inhabitants, 1 from a million (2000 * 500), about
            // 0.5 near 44,700. It drives the share of women and the housing mix below.
            const double t = std::clamp(std::log(std::max<qint64>(einw, 2000) / 2000.0) / std::log(500.0), 0.0, 1.0);

            TGeoMarkt m;
            m.GKZ = g.GKZ;
            m.Jahr = j;
            // Amount per head, with 2025 as the base year of the 3 % rise; an index of 100 gives
            // 26,500 in 2025 and 27,295 in 2026.
            const double kkKopf = 26500 * std::pow(1.03, j - 2025) * z.KKIndex / 100;
            m.G[mgEinw] = double(einw);
            m.G[mgEinwFort] = double(std::llround(einw * (1 + z.Wachstum)));
            m.G[mgHH] = double(hh);
            m.G[mgKK] = Round1(einw * kkKopf / 1e6);

            m.K1[mk1Flaeche] = Round2(g.FlaecheKm2);
            m.K1[mk1Einw] = double(einw);
            // Jittered by up to 1 % against the value in G, which is why its per mille share needs
            // a sum of its own.
            m.K1[mk1KK] = Round1(m.G[mgKK] * rnd.Range(0.99, 1.01));
            m.K1[mk1EHU] = Round1(einw * 6300 * std::pow(1.02, j - 2025) * z.Zentral / 1e6);

            const qint64 besch = std::llround(einw * 0.085 * z.Industrie);
            m.K2[mk2Besch] = double(besch);
            m.K2[mk2Betr] = double(std::llround(besch / 140.0 * rnd.Range(0.8, 1.25)));
            m.K2[mk2Umsatz] = Round1(besch * 0.32 * std::pow(1.02, j - 2025));
            m.K2[mk2InvGes] = Round1(m.K2[mk2Umsatz] * 0.035 * rnd.LogNormal(0.3));
            m.K2[mk2InvMasch] = Round1(m.K2[mk2InvGes] * rnd.Range(0.6, 0.8));
            // Cars per 1000 inhabitants: 650 up to 2000 inhabitants, falling to the lower bound of
            // 430 at roughly 266,000.
            const double pkwDichte =
                std::clamp(650 - 45 * std::log(std::max<qint64>(einw, 2000) / 2000.0), 430.0, 680.0);
            m.K2[mk2PKW] = double(std::llround(einw * pkwDichte * rnd.Range(0.97, 1.03) / 1000));

            // Women and men by age; towns are younger, the east older.
            const double wAnteil = 0.503 + 0.008 * t;
            // Only the women are rounded; men are the remainder, so both always add up to the
            // population.
            const qint64 frauen = std::llround(einw * wAnteil);
            const double u = std::clamp(0.015 * std::log(std::max<qint64>(einw, 100) / 5000.0), -0.04, 0.06);
            const double ost = IsOst(g.Land) ? 0.03 : 0;
            // The shifts by `u` and `ost` cancel out across the six groups, so the weights still
            // sum to 1. In the east the first three lose 0.01 each and the last two gain 0.015
            // each.
            const std::array<double, 6> wAlter = {0.132 - ost / 3, 0.155 + u / 2 - ost / 3, 0.245 + u / 2 - ost / 3,
                                                  0.225 - u / 3,   0.110 - u / 3 + ost / 2, 0.133 - u / 3 + ost / 2};
            const std::array<double, 6> mAlter = {0.142 - ost / 3, 0.170 + u / 2 - ost / 3, 0.262 + u / 2 - ost / 3,
                                                  0.232 - u / 3,   0.108 - u / 3 + ost / 2, 0.086 - u / 3 + ost / 2};
            const auto w = Split(frauen, wAlter);
            const auto mm = Split(einw - frauen, mAlter);
            m.K3[mk3W] = double(frauen);
            m.K3[mk3M] = double(einw - frauen);
            for (int a = 0; a < 6; ++a) {
                // Relies on the six age fields of each sex having consecutive indices in the order
                // of the weights.
                m.K3[mk3W0 + a] = w[a];
                m.K3[mk3M0 + a] = mm[a];
            }
            // The whole population goes into the one matching size class; exactly 5000 already
            // counts as mk3GGK5.
            const int klasse = einw < 5000 ? mk3GGK0 : einw < 20000 ? mk3GGK5 : einw < 100000 ? mk3GGK20 : mk3GGK100;
            m.K3[klasse] = double(einw);

            // Dwellings by rooms and residential buildings by dwellings: towns have smaller flats in
            // bigger houses.
            const qint64 wohnungen = std::llround(hh * 1.05 * rnd.Range(0.98, 1.02));
            const std::array<double, 5> raeume = {0.05 + 0.09 * t, 0.13 + 0.12 * t, 0.22 + 0.05 * t, 0.38 - 0.13 * t,
                                                  0.22 - 0.13 * t};
            const auto wr = Split(wohnungen, raeume);
            m.K4[mk4W] = double(wohnungen);
            m.K4[mk4WBF] = double(std::llround(wohnungen * 1.02));
            m.K4[mk4W1R] = wr[0];
            m.K4[mk4W3R] = wr[1];
            m.K4[mk4W4R] = wr[2];
            m.K4[mk4W5R] = wr[3];
            m.K4[mk4W7R] = wr[4];
            // Uses an assumed mean room count per class: 100 dwellings at t = 0 split into 5, 13,
            // 22, 38, 22 and give 512 rooms.
            m.K4[mk4WR] = double(std::llround(wr[0] * 1.6 + wr[1] * 3 + wr[2] * 4 + wr[3] * 5.4 + wr[4] * 7.8));
            m.K4[mk4WFl] = Round1(wohnungen * (70 + 40 * (1 - t)) / 1000);
            const qint64 gebaeude = std::max<qint64>(1, std::llround(wohnungen / (1.3 + 3.5 * t)));
            const auto wg = Split(gebaeude, std::array<double, 3>{0.80 - 0.35 * t, 0.13 + 0.02 * t, 0.07 + 0.33 * t});
            m.K4[mk4WG] = double(gebaeude);
            m.K4[mk4WG1] = wg[0];
            m.K4[mk4WG2] = wg[1];
            m.K4[mk4WG3] = wg[2];
            const qint64 bauWG = std::llround(einw / 1000.0 * 1.3 * z.BauWG * (1 - 0.5 * t) * rnd.LogNormal(0.2));
            // Follows from the rounded building count, so a year without new buildings also has no
            // new dwellings, floor area or cost.
            const qint64 bauWW = std::llround(bauWG * (1.2 + 3 * t));
            m.K4[mk4BauWG] = double(bauWG);
            m.K4[mk4BauWW] = double(bauWW);
            m.K4[mk4BauWFl] = double(bauWW * 105);
            m.K4[mk4BauWKo] = double(std::llround(bauWW * 105 * 2.6));
            const qint64 bauNWG = std::llround(einw / 1000.0 * 0.35 * z.BauNWG * rnd.LogNormal(0.3));
            m.K4[mk4BauNWG] = double(bauNWG);
            m.K4[mk4BauNWKo] = double(std::llround(bauNWG * 1400 * z.BauNWKo));
            m.K4[mk4BauNWRa] = double(std::llround(bauNWG * 6.5 * z.BauNWRa));
            out.push_back(m);
        }
        // Shares per mille of the whole set.
        double einw = 0, hh = 0, kk = 0, k1kk = 0, ehu = 0, besch = 0;
        // Starts at `first` so that only the records of this year enter the sums.
        for (std::size_t k = first; k < out.size(); ++k) {
            einw += out[k].G[mgEinw];
            hh += out[k].G[mgHH];
            kk += out[k].G[mgKK];
            k1kk += out[k].K1[mk1KK];
            ehu += out[k].K1[mk1EHU];
            besch += out[k].K2[mk2Besch];
        }
        // A zero sum, such as no industrial employees anywhere, gives shares of 0 instead of a
        // division by zero.
        const auto pm = [](double v, double sum) { return sum > 0 ? v / sum * 1000 : 0.0; };
        for (std::size_t k = first; k < out.size(); ++k) {
            TGeoMarkt& m = out[k];
            m.G[mgEinwPM] = pm(m.G[mgEinw], einw);
            m.G[mgHHPM] = pm(m.G[mgHH], hh);
            m.G[mgKKPM] = pm(m.G[mgKK], kk);
            m.K1[mk1EinwPM] = pm(m.K1[mk1Einw], einw);
            m.K1[mk1KKPM] = pm(m.K1[mk1KK], k1kk);
            m.K1[mk1EHUPM] = pm(m.K1[mk1EHU], ehu);
            m.K2[mk2PotPM] = pm(m.K2[mk2Besch], besch);
        }
    }
    // Records were appended year by year; this brings both years of a municipality next to each
    // other.
    std::stable_sort(out.begin(), out.end(), [](const TGeoMarkt& a, const TGeoMarkt& b) {
        return a.GKZ != b.GKZ ? a.GKZ < b.GKZ : a.Jahr < b.Jahr;
    });
    return out;
}
