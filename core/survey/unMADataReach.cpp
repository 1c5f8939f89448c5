// core/survey/unMADataReach.cpp
// The reach engine of the survey: per interview of a set, the probability of being reached by a
// plan and the expected contacts, summed in cases for the whole set, by area, by newspaper, and
// as a distribution of contact numbers; and the merging of combinations into reading records.
#include "survey/unMAData.h"

#include "files/unBytes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// (1 - N)^n for N = 0..100 per cent and n up to 16 insertions, formed as repeated products; the
// column after them is not a number and marks a count beyond the table.
constexpr int PowTabN = 16;
struct TPowTab {
    double F[101][PowTabN + 2];
};

const TPowTab& PowTab() {
    static const TPowTab tab = [] {
        TPowTab t{};
        for (int nv = 0; nv <= 100; ++nv) {
            const double f = 1.0 - nv / 100.0;
            double p = 1.0;
            for (int n = 0; n <= PowTabN; ++n) {
                t.F[nv][n] = p;
                p *= f;
            }
            t.F[nv][PowTabN + 1] = std::numeric_limits<double>::quiet_NaN();
        }
        return t;
    }();
    return tab;
}

// Probability that n insertions all miss. Beyond the table std::pow: a planner may type
// 65535 insertions, and that many products per reading record would stall every table.
inline double Miss(const TPowTab& t, quint8 nValue, quint32 n) {
    if (n <= PowTabN)
        return t.F[nValue][n];
    return std::pow(t.F[nValue][1], double(n));
}

// N = NValue / 100 without a division per record.
const std::array<double, 101>& NTab() {
    static const std::array<double, 101> tab = [] {
        std::array<double, 101> t{};
        for (int nv = 0; nv <= 100; ++nv)
            t[std::size_t(nv)] = nv / 100.0;
        return t;
    }();
    return tab;
}

// The fields of a reading record in the file's layout.
inline quint16 RecTraeger(const char* r) { return LE::Load<quint16>(r); }
inline quint8 RecN(const char* r) { return quint8(r[2]); }
inline quint16 RecK(const char* r) { return LE::Load<quint16>(r + 3); }
inline quint16 RecV(const char* r) { return LE::Load<quint16>(r + 5); }

inline bool IsKern(double rho) { return rho >= MAKernleser; }

// A plan as 40000 counts: a shorter array reads as zero beyond its end.
class TPlanRef {
public:
    explicit TPlanRef(const TMAPlan& p) {
        if (p.size() >= std::size_t(MATraegerCount)) {
            P = p.data();
        } else {
            Copy.assign(MATraegerCount, 0);
            std::copy(p.begin(), p.end(), Copy.begin());
            P = Copy.data();
        }
    }
    quint32 operator[](quint16 traeger) const { return P[traeger]; }

private:
    const quint16* P = nullptr;
    std::vector<quint16> Copy;
};

// Calls f(i) for every interview i of the set below gesNum, in ascending order.
template <typename F> void ForEachInterview(const TXBools& ib, qint32 gesNum, F&& f) {
    const std::size_t words = std::min(ib.Words().size(), std::size_t(gesNum) / 64 + 1);
    for (std::size_t w = 0; w < words; ++w) {
        for (quint64 x = ib.Words()[w]; x != 0; x &= x - 1) {
            const qint32 i = qint32(w * 64 + std::size_t(std::countr_zero(x)));
            if (i >= gesNum)
                return;
            f(i);
        }
    }
}

struct TReach {
    double Q = 1;     // probability of not being reached
    double Kappa = 0; // expected contacts
    quint64 K100 = 0; // the contacts in hundredths
    quint64 V100 = 0; // the variance terms in hundredths (when asked for)
};

// Over an interview's reading records r (cnt records in the file's layout). A newspaper
// without insertions multiplies by 1 and adds no contacts, so the loop needs no branch; the
// product runs in two halves (records alternately) to halve its chain of multiplications, and
// the contacts are summed exactly, in hundredths. A count beyond the table shows as "not a
// number" at the end and takes the slow way.
template <bool Variance = false>
inline TReach ReachOf(const TPowTab& t, const char* r, qint32 cnt, const TPlanRef& plan) {
    const char* const r0 = r;
    double qa = 1, qb = 1;
    quint64 k = 0, v = 0;
    const auto column = [](quint32 n) { return std::min<quint32>(n, PowTabN + 1); };
    qint32 j = 0;
    for (; j + 2 <= cnt; j += 2, r += 2 * TNKVValue::Size) {
        const char* s = r + TNKVValue::Size;
        const quint32 n = plan[RecTraeger(r)], m = plan[RecTraeger(s)];
        qa *= t.F[RecN(r)][column(n)];
        qb *= t.F[RecN(s)][column(m)];
        k += quint64(n) * RecK(r) + quint64(m) * RecK(s);
        if constexpr (Variance)
            v += quint64(n) * RecV(r) + quint64(m) * RecV(s);
    }
    if (j < cnt) {
        const quint32 n = plan[RecTraeger(r)];
        qa *= t.F[RecN(r)][column(n)];
        k += quint64(n) * RecK(r);
        if constexpr (Variance)
            v += quint64(n) * RecV(r);
    }
    double q = qa * qb;
    if (std::isnan(q)) {
        q = 1;
        for (j = 0, r = r0; j < cnt; ++j, r += TNKVValue::Size)
            q *= Miss(t, RecN(r), plan[RecTraeger(r)]);
    }
    return {q, double(k) / 100.0, k, v};
}

// The contributions of one interview with weight w and reach probability rho.
inline void AddReach(TZResult& z, const TInterview& iv, double w, double rho, double kappa) {
    const double wr = w * rho;
    z.NRW += wr;
    z.BRW += w * kappa;
    z.WLK += rho > 0 ? w : 0.0;
    z.KLK += IsKern(rho) ? w : 0.0;
    z.NAlter += wr * iv.Alter;
    z.NEink += wr * iv.Eink;
    z.NHHEink += wr * iv.HHEink;
}

// ---- contact classes

// ln k! for k = 0..MAKKlassenMax.
const std::vector<double>& LogFact() {
    static const std::vector<double> tab = [] {
        std::vector<double> t(MAKKlassenMax + 1, 0.0);
        for (int k = 2; k <= MAKKlassenMax; ++k)
            t[std::size_t(k)] = std::lgamma(double(k) + 1.0);
        return t;
    }();
    return tab;
}

// Up to this many trials the terms are formed one after the other; beyond, from the most likely.
constexpr qint32 SmallTrials = 64;

// 1 / k for k = 0..SmallTrials + 1 (0 for k = 0).
const std::array<double, SmallTrials + 2>& Inverses() {
    static const std::array<double, SmallTrials + 2> tab = [] {
        std::array<double, SmallTrials + 2> t{};
        for (std::size_t k = 1; k < t.size(); ++k)
            t[k] = 1.0 / double(k);
        return t;
    }();
    return tab;
}

void Grow(TKKlassen& kk, qint32 last) {
    if (kk.size() <= std::size_t(last))
        kk.resize(std::size_t(last) + 1, 0.0);
}

// Adds w × P(X = j) of a binomial distribution X of n trials with probability p to class j,
// j = 1..n. The terms are formed by the ratio of neighbours, so that no factorial or power
// overflows; for many trials from the most likely one (found through logarithms) outwards,
// leaving out the terms below 1e-18 of it, which stay far below the one case from which a
// class counts.
void AddBinomial(TKKlassen& kk, double w, qint32 n, double p) {
    if (p >= 1) {
        Grow(kk, n);
        kk[std::size_t(n)] += w;
        return;
    }
    const double ratio = p / (1 - p); // P(j + 1) / P(j) = ratio × (n - j) / (j + 1)
    if (n <= SmallTrials) {
        // Terms relative to the end where they are largest, from there towards the other end
        // (the ratio is then at most 1, nothing overflows), divided by their sum at last.
        const std::array<double, SmallTrials + 2>& inv = Inverses();
        std::array<double, SmallTrials + 1> u;
        double sum = 0;
        if (p <= 0.5) {
            double x = 1;
            for (qint32 j = 0; j <= n; ++j) {
                u[std::size_t(j)] = x;
                sum += x;
                x *= ratio * double(n - j) * inv[std::size_t(j) + 1];
            }
        } else {
            const double back = (1 - p) / p;
            double x = 1;
            for (qint32 j = n; j >= 0; --j) {
                u[std::size_t(j)] = x;
                sum += x;
                x *= back * double(j) * inv[std::size_t(n - j) + 1];
            }
        }
        Grow(kk, n);
        const double f = w / sum;
        for (qint32 j = 1; j <= n; ++j)
            kk[std::size_t(j)] += f * u[std::size_t(j)];
        return;
    }
    const std::vector<double>& lf = LogFact();
    const qint32 m = std::clamp(qint32(std::floor((n + 1) * p)), 0, n);
    const double pm = std::exp(lf[std::size_t(n)] - lf[std::size_t(m)] - lf[std::size_t(n - m)] + m * std::log(p) +
                               (n - m) * std::log1p(-p));
    const double least = pm * 1e-18;
    qint32 hi = m;
    for (double pj = pm; hi < n;) {
        pj *= ratio * double(n - hi) / double(hi + 1);
        if (!(pj >= least))
            break;
        ++hi;
        Grow(kk, hi);
        kk[std::size_t(hi)] += w * pj;
    }
    Grow(kk, m);
    if (m >= 1)
        kk[std::size_t(m)] += w * pm;
    double pj = pm;
    for (qint32 j = m; j > 1;) {
        pj *= double(j) / (ratio * double(n - j + 1));
        if (!(pj >= least))
            break;
        --j;
        kk[std::size_t(j)] += w * pj;
    }
}

} // namespace

double TMAData::GetBasis(const TXBools& ib) const {
    double cases = 0;
    ForEachInterview(ib, FGesNum, [&](qint32 i) { cases += FInterviews[std::size_t(i)].Gewicht / 1000.0; });
    return cases;
}

qint32 TMAData::GetInterviewCnt(const TXBools& ib) const {
    qint32 n = 0;
    ForEachInterview(ib, FGesNum, [&](qint32) { ++n; });
    return n;
}

TZResult TMAData::GetPResult(const TXBools& ib, const TMAPlan& p) const {
    const TPowTab& t = PowTab();
    const TPlanRef plan(p);
    const char* recs = FNKVBytes.constData();
    TZResult z;
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        const TInterview& iv = FInterviews[std::size_t(i)];
        const TReach x = ReachOf(t, recs + qsizetype(iv.NKVPos) * TNKVValue::Size, iv.NKVCnt, plan);
        AddReach(z, iv, iv.Gewicht / 1000.0, 1 - x.Q, x.Kappa);
    });
    return z;
}

TGResults TMAData::GetWOResults(const TXBools& ib, const TMAPlan& p) const {
    const TPowTab& t = PowTab();
    const TPlanRef plan(p);
    const char* recs = FNKVBytes.constData();
    TGResults g(MAGebietMax + 1);
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        const TInterview& iv = FInterviews[std::size_t(i)];
        const TReach x = ReachOf(t, recs + qsizetype(iv.NKVPos) * TNKVValue::Size, iv.NKVCnt, plan);
        const double w = iv.Gewicht / 1000.0;
        TGResult& a = g[iv.Gebiet];
        AddReach(a, iv, w, 1 - x.Q, x.Kappa);
        a.Grp += w;
        a.Int += 1;
    });
    // Each area's own interviews go once to every area above it, in whatever order the areas
    // are numbered; an area never receives the same interviews twice. The sums above are
    // gathered apart first, as an area above may have residents of its own.
    const TAncestorIndex& anc = AncestorIndex();
    std::vector<TGResult> above(anc.Codes.size());
    for (qint32 k = 1; k <= MAGebietMax; ++k) {
        const TGResult& own = g[std::size_t(k)];
        if (own.Int != 0)
            for (const quint16 a : Ancestors(k))
                above[std::size_t(anc.Slot[a])] += own;
    }
    for (std::size_t s = 0; s < anc.Codes.size(); ++s)
        g[anc.Codes[s]] += above[s];
    return g;
}

TGResults TMAData::GetEOResults(const TXBools& ib, const TMAPlan& p, TProduktbereiche pb) const {
    const TPowTab& t = PowTab();
    const TPlanRef plan(p);
    const char* recs = FNKVBytes.constData();
    TGResults g(MAGebietMax + 1);
    std::vector<qint32> stamp(MAGebietMax + 1, -1);
    std::vector<quint16> areas;
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        // The areas where the interview shops for one of the product areas, and those above
        // them, each once.
        areas.clear();
        auto add = [&](quint16 a) {
            if (stamp[a] != i) {
                stamp[a] = i;
                areas.push_back(a);
            }
        };
        for (const TEinkaufsort& e : EinkaufsorteOf(i)) {
            if ((pb >> e.Bereich & 1) == 0)
                continue;
            add(e.Gebiet);
            for (const quint16 a : Ancestors(e.Gebiet))
                add(a);
        }
        if (areas.empty())
            return;
        const TInterview& iv = FInterviews[std::size_t(i)];
        const TReach x = ReachOf(t, recs + qsizetype(iv.NKVPos) * TNKVValue::Size, iv.NKVCnt, plan);
        TGResult c;
        const double w = iv.Gewicht / 1000.0;
        AddReach(c, iv, w, 1 - x.Q, x.Kappa);
        c.Grp = w;
        c.Int = 1;
        for (const quint16 a : areas)
            g[a] += c;
    });
    return g;
}

TZResults TMAData::GetZResults(const TXBools& ib, const TMAPlan& p) const {
    const TPowTab& t = PowTab();
    const TPlanRef plan(p);
    const char* recs = FNKVBytes.constData();
    TZResults z(MATraegerCount);
    // Contacts are summed as weight × hundredths and divided once at the end.
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        const TInterview& iv = FInterviews[std::size_t(i)];
        const double w = iv.Gewicht / 1000.0;
        const char* r = recs + qsizetype(iv.NKVPos) * TNKVValue::Size;
        for (qint32 j = 0; j < iv.NKVCnt; ++j, r += TNKVValue::Size) {
            const quint32 n = plan[RecTraeger(r)];
            if (n == 0)
                continue;
            AddReach(z[RecTraeger(r)], iv, w, 1 - Miss(t, RecN(r), n), double(quint64(n) * RecK(r)));
        }
    });
    for (TZResult& r : z)
        r.BRW /= 100.0;
    return z;
}

TZResults TMAData::GetZPlusResults(const TXBools& ib, const TMAPlan& p) const {
    const TPowTab& t = PowTab();
    const std::array<double, 101>& nTab = NTab();
    const TPlanRef plan(p);
    const char* recs = FNKVBytes.constData();
    TZResults z(MATraegerCount);
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        const TInterview& iv = FInterviews[std::size_t(i)];
        const double w = iv.Gewicht / 1000.0;
        const char* r0 = recs + qsizetype(iv.NKVPos) * TNKVValue::Size;
        const double q = ReachOf(t, r0, iv.NKVCnt, plan).Q;
        const bool reached = 1 - q > 0, kern = IsKern(1 - q);
        const char* r = r0;
        for (qint32 j = 0; j < iv.NKVCnt; ++j, r += TNKVValue::Size) {
            const double n = nTab[RecN(r)];
            const double q1 = q * (1 - n);
            const double gain = w * q * n;
            TZResult& a = z[RecTraeger(r)];
            a.NRW += gain;
            a.BRW += w * RecK(r);
            a.WLK += !reached && 1 - q1 > 0 ? w : 0.0;
            a.KLK += !kern && IsKern(1 - q1) ? w : 0.0;
            a.NAlter += gain * iv.Alter;
            a.NEink += gain * iv.Eink;
            a.NHHEink += gain * iv.HHEink;
        }
    });
    for (TZResult& r : z)
        r.BRW /= 100.0;
    return z;
}

TCrossResult TMAData::GetCrossResult(const TXBools& ib, const TMAPlan& p1, const TMAPlan& p2, TNettoBrutto nb1,
                                     TNettoBrutto nb2) const {
    const TPowTab& t = PowTab();
    const TPlanRef plan1(p1), plan2(p2);
    const char* recs = FNKVBytes.constData();
    auto factor = [&](const TInterview& iv, const TMAPlan& p, const TPlanRef& plan, TNettoBrutto nb) {
        if (p.empty())
            return 1.0;
        const TReach x = ReachOf(t, recs + qsizetype(iv.NKVPos) * TNKVValue::Size, iv.NKVCnt, plan);
        return nb == nbNetto ? 1 - x.Q : x.Kappa;
    };
    TCrossResult c;
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        const TInterview& iv = FInterviews[std::size_t(i)];
        const double e = factor(iv, p2, plan2, nb2) * factor(iv, p1, plan1, nb1) * (iv.Gewicht / 1000.0);
        c.Faelle += e;
        c.NAlter += e * iv.Alter;
        c.NEink += e * iv.Eink;
        c.NHHEink += e * iv.HHEink;
    });
    return c;
}

TKKlassen TMAData::GetKKlassen(const TXBools& ib, const TMAPlan& p) const {
    const TPowTab& t = PowTab();
    const TPlanRef plan(p);
    const char* recs = FNKVBytes.constData();
    TKKlassen kk(1, 0.0);
    double reach = 0;
    ForEachInterview(ib, FGesNum, [&](qint32 i) {
        const TInterview& iv = FInterviews[std::size_t(i)];
        const double w = iv.Gewicht / 1000.0;
        const TReach x = ReachOf<true>(t, recs + qsizetype(iv.NKVPos) * TNKVValue::Size, iv.NKVCnt, plan);
        const double q = x.Q;
        // Contacts and variance in exact hundredths: K = V is decided without rounding noise.
        const quint64 k100 = x.K100, v100 = x.V100;
        reach += w * (1 - q);
        if (k100 == 0 || k100 == v100)
            return;
        // A binomial distribution with mean k and variance v: n = k² / (k - v) trials of
        // probability (k - v) / k. Where v comes close to k the trials are held at the limit
        // with the mean kept (the distribution is then all but a Poisson one anyway).
        const double k = double(k100) / 100.0, v = double(v100) / 100.0;
        const double trials = k * k / (k - v);
        if (!(trials > 0.5)) // rounds to no trial at all, or v > k
            return;
        if (trials >= MAKKlassenMax + 0.5)
            AddBinomial(kk, w, MAKKlassenMax, std::min(1.0, k / MAKKlassenMax));
        else
            AddBinomial(kk, w, qint32(std::nearbyint(trials)), (k - v) / k);
    });
    while (kk.size() > 1 && kk.back() < 1)
        kk.pop_back();
    double s = 0;
    for (const double c : kk)
        s += c;
    if (s == 0)
        return kk;
    const double f = reach / s;
    for (double& c : kk)
        c *= f;
    return kk;
}

template <class TReached> TXBools TMAData::InterviewsReached(const TMAPlan& p, TReached reached) const {
    TXBools r(FGesNum);
    if (p.empty())
        return r;
    const TPowTab& t = PowTab();
    const TPlanRef plan(p);
    for (qint32 i = 0; i < FGesNum; ++i)
        for (const TNKVValue& rec : NKVOf(i)) {
            const quint32 n = plan[rec.Traeger];
            if (n != 0 && reached(1 - Miss(t, rec.NValue, n))) {
                SetXBool(r, i);
                break;
            }
        }
    return r;
}

TXBools TMAData::GetIBoolsKernleser(const TMAPlan& p) const {
    return InterviewsReached(p, [](double rho) { return IsKern(rho); });
}

TXBools TMAData::GetIBoolsWLK(const TMAPlan& p) const {
    return InterviewsReached(p, [](double rho) { return rho > 0; });
}

void TMAData::CalcKombis() {
    if (FKombisDone)
        return;
    FKombisDone = true;
    if (FKombis.empty())
        return; // no combination registered: the records stay as they are
    QByteArray out;
    out.reserve(qsizetype(FNKVCount) * 2 * TNKVValue::Size);
    qint32 count = 0;
    std::vector<TNKVMerge> list;                // the working list of one interview, reused
    std::vector<qint32> at(MATraegerCount, -1); // entry of a code in the working list
    for (qint32 i = 0; i < FGesNum; ++i) {
        list.clear();
        for (const TNKVValue& r : NKVOf(i)) {
            if (at[r.Traeger] < 0)
                at[r.Traeger] = qint32(list.size());
            list.push_back({r.Traeger});
            list.back().Add(r);
            for (const quint16 c : FKombis[r.Traeger]) {
                if (at[c] >= 0) {
                    list[std::size_t(at[c])].Add(r);
                } else {
                    at[c] = qint32(list.size());
                    list.push_back({c});
                    list.back().Add(r);
                }
            }
        }
        TInterview& iv = FInterviews[std::size_t(i)];
        iv.NKVPos = count;
        iv.NKVCnt = qint32(list.size());
        for (const TNKVMerge& e : list) {
            e.Result().Append(out);
            at[e.Traeger] = -1;
        }
        count += iv.NKVCnt;
    }
    FNKVBytes = out;
    FNKVCount = count;
}
