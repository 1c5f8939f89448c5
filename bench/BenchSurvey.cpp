// bench/BenchSurvey.cpp
#include "BenchSurvey.h"

#include "files/unBytes.h"

#include <QFile>

#include <algorithm>
#include <random>

namespace {

// Builds a repeatable survey and derives from it what the benchmarks share. SyntheticSurvey fills
// areas, interviews, reading records and items from one random generator. TBenchSurvey saves that
// survey if its file does not exist, opens the file, counts the reading records per code and books
// the 50 codes with the most. BenchSurvey keeps the one instance, and ReadEveryRecord walks the
// stored records directly as the yardstick.
constexpr int States = BenchStates, Districts = BenchDistricts, Municipalities = BenchMunicipalities;
// Area 1 is the nation, 2 to 17 are states, 18 to 417 districts and 418 to 11417 municipalities,
// so every number fits a quint16.
constexpr int FirstState = 2, FirstDistrict = FirstState + States, FirstMunicipality = FirstDistrict + Districts;
constexpr int Regionals = BenchRegionals, FirstRegional = BenchFirstRegional, Nationals = 6, FirstNational = 2000;

} // namespace

std::unique_ptr<TMAData> SyntheticSurvey(const QString& file) {
    constexpr int n = 40000;
    // The fixed seed repeats the same draws on each run. All values come from this one generator,
    // so adding or moving a draw changes everything after it.
    std::mt19937 rnd(20250101);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    auto d = TMAData::Create(file, 2025, 1, n, 1, 70.6);

    // Areas numbered from the top down, each listing all areas above it.
    const auto districtOf = [](int m) { return FirstDistrict + (m - FirstMunicipality) % Districts; };
    // Municipality 1000 falls in district 18 + 582 % 400 = 200, and that in state 2 + 182 % 16 =
    // 8, so its list is 200, 8, 1.
    const auto stateOf = [](int district) { return FirstState + (district - FirstDistrict) % States; };
    for (int k = FirstState; k < FirstDistrict; ++k)
        d->SetGOber(k, std::vector<quint16>{1});
    for (int k = FirstDistrict; k < FirstMunicipality; ++k)
        d->SetGOber(k, std::vector<quint16>{quint16(stateOf(k)), 1});
    for (int k = FirstMunicipality; k < FirstMunicipality + Municipalities; ++k)
        d->SetGOber(k, std::vector<quint16>{quint16(districtOf(k)), quint16(stateOf(districtOf(k))), 1});

    // Every regional newspaper appears in two neighbouring districts; the nationals everywhere.
    for (int i = 0; i < n; ++i) {
        const int m = uniform(FirstMunicipality, FirstMunicipality + Municipalities - 1);
        const int district = districtOf(m);
        d->SetInterview(i, quint16(m), quint16(uniform(300, 1700)), quint8(uniform(14, 99)), quint16(uniform(0, 8000)),
                        quint16(uniform(500, 15000)));
        std::vector<int> codes;
        // The remainder wraps the codes round: the district at offset 299 gets 1299 and 1000. The
        // two always differ.
        for (const int r : {(district - FirstDistrict) % Regionals, (district - FirstDistrict + 1) % Regionals})
            codes.push_back(FirstRegional + r);
        const int count = uniform(8, 16);
        while (int(codes.size()) < count) {
            // About one draw in three is a national title. Repeats are drawn again, so an
            // interview holds a code once; the loop ends because 306 codes exist and at most 16
            // are wanted.
            const int c = uniform(0, 2) == 0 ? FirstNational + uniform(0, Nationals - 1)
                                             : FirstRegional + uniform(0, Regionals - 1);
            if (std::find(codes.begin(), codes.end(), c) == codes.end())
                codes.push_back(c);
        }
        for (const int c : codes) {
            const int nv = c >= FirstNational ? uniform(2, 20) : uniform(20, 95);
            d->AddNKVValue(i, {quint16(c), quint8(nv), quint16(nv), quint16(nv * (100 - nv) / 100)});
            // Without this state TBenchSurvey would not count the code as bookable.
            d->SetState(c, msRaw);
        }
        for (int e = uniform(0, 6); e > 0; --e)
            d->AddEinkaufsort(i, {quint8(uniform(0, 7)), quint16(uniform(0, 1) ? m : district)});
    }

    // 500 items: questions of 2 to 6 answers, each interview giving one answer.
    int items = 0;
    for (int konst = 200; items < 500; ++konst) {
        const int answers = uniform(2, 6);
        std::vector<TMAItem*> its;
        // The limit of 500 can cut the last question short, but it still gets at least one answer,
        // so the draw below has an item to pick.
        for (int w = 1; w <= answers && items < 500; ++w, ++items)
            its.push_back(d->AddMAItem(QStringLiteral("Thema %1").arg(konst / 10),
                                       QStringLiteral("Frage %1").arg(konst), QStringLiteral("Antwort %1").arg(w),
                                       quint16(konst), quint16(konst), quint16(w)));
        for (int i = 0; i < n; ++i)
            SetXBool(its[std::size_t(uniform(0, int(its.size()) - 1))]->Bools, i);
    }
    for (const char* p : {"Lebensmittel", "Bekleidung", "Möbel", "Elektro", "Baumarkt", "Drogerie", "Auto", "Sport"})
        d->AddPBereich(int(d->PBereiche().size()), QString::fromUtf8(p));
    d->AddMMAList(0, 39901, "Regionale Abonnementzeitungen");
    return d;
}

TBenchSurvey::TBenchSurvey() {
    File = qEnvironmentVariable("ORV_SURVEY");
    if (File.isEmpty())
        File = Dir.filePath("orvm.dat");
    // An existing file is never overwritten. The new survey is saved and then opened like a
    // supplied one, so both take the same path.
    if (!QFile::exists(File))
        SyntheticSurvey(File)->Save();
    Survey = TMAData::Open(File);
    All = Survey->NewIBools();
    NotXBools(All, All);
    // The 50 most read editions, so that the plan reaches a good part of the country: codes with
    // data of their own; neither survey lists nor titles computed from editions, which a plan
    // does not book beside them.
    std::vector<std::pair<int, int>> reads(MATraegerCount, {0, 0});
    // The code travels with its count, since sorting breaks the link between index and code.
    for (int c = 0; c < MATraegerCount; ++c)
        reads[std::size_t(c)].second = c;
    std::vector<bool> bookable(MATraegerCount, false);
    for (int c = 0; c < MATraegerCount; ++c)
        bookable[std::size_t(c)] = Survey->GetState(c) == msRaw;
    // This must follow the state check, which would otherwise set these codes again.
    for (const TMAList& l : Survey->MALists())
        bookable[l.Traeger] = false;
    for (const TNKVValue& r : Survey->NKVValues())
        if (bookable[r.Traeger])
            ++reads[r.Traeger].first;
    // Codes with equal counts stay in ascending order, so the same survey gives the same plan.
    std::stable_sort(reads.begin(), reads.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Plan = TMAData::NewMAPlan();
    // Insertions run 1, 2, 3, 4 and start again at 1 for the fifth code.
    for (int k = 0; k < 50; ++k)
        Plan[std::size_t(reads[std::size_t(k)].second)] = quint16(1 + k % 4);
    PlanOne.assign(MATraegerCount, 1);
}

const TBenchSurvey& BenchSurvey() {
    // Built on the first call, which can include writing the whole survey, so call it before a
    // timed loop.
    static const TBenchSurvey s;
    return s;
}

// The reference of every reach operation: each interview and each of its reading records read
// once, a field of each summed.
qint64 ReadEveryRecord(const TMAData& d) {
    qint64 sum = 0;
    const char* recs = d.NKVValues().data();
    for (const TInterview& iv : d.Interviews()) {
        sum += iv.Gewicht;
        // NKVPos counts records, not bytes. It is widened before the multiplication so that the
        // offset is computed in qsizetype.
        const char* r = recs + qsizetype(iv.NKVPos) * TNKVValue::Size;
        for (qint32 k = 0; k < iv.NKVCnt; ++k, r += TNKVValue::Size)
            sum += LE::Load<quint16>(r + 3); // KValue
    }
    return sum;
}
