// tests/demo/DemoSurveyTest.cpp
#include "unDemoCheck.h"
#include "unDemoGeo.h"
#include "unDemoMA.h"
#include "unDemoZtg.h"

#include "files/unBytes.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The folder comes from a macro that the build must define as a string literal, since
// QStringLiteral takes nothing else.
QString SmallFile(const char* name) {
    return QDir(QStringLiteral(ORV_DEMO_SMALL_DIR)).filePath(QString::fromLatin1(name));
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// computes offsets has to check for emptiness first.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The small set's survey, with its area and newspaper stores.
class DemoSurvey : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The tests then share this one survey and the
    // two global stores, so a test must not change them. release() hands the survey to the raw
    // static pointer, which makes TearDownTestSuite its owner.
    static void SetUpTestSuite() {
        OpenGStore(SmallFile("orvg.dat"));
        OpenZStore(SmallFile("orvz.dat"));
        Survey = TMAData::Open(SmallFile("orvm.dat")).release();
    }
    static void TearDownTestSuite() {
        delete Survey;
        Survey = nullptr;
        FreeGStore();
        FreeZStore();
    }
    // Inverts a fresh selection in place. The plan test depends on this giving the full sample: it
    // expects the basis of the selection to come to GesNum.
    static TXBools All() {
        TXBools all = Survey->NewIBools();
        NotXBools(all, all);
        return all;
    }
    // Edition codes with their reading interviews, most read first.
    static std::vector<std::pair<int, int>> MostRead(bool regional) {
        // Counts reading records by edition code. A code without records comes out of the lookup
        // below as 0 and is dropped.
        std::map<int, int> count;
        for (const TNKVValue r : Survey->NKVValues())
            ++count[r.Traeger];
        std::vector<std::pair<int, int>> out;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            if (t.Atom() != 0 && t.Art().Contains(zaRe) == regional && count[t.Code()] > 0)
                out.push_back({count[t.Code()], t.Code()});
        // The count stands first in the pair, so it decides the order, and equal counts put the
        // higher code first: {12, 3}, {40, 7}, {40, 9} becomes 9, 7, 3.
        std::sort(out.rbegin(), out.rend());
        return out;
    }

    static TMAData* Survey;
};
TMAData* DemoSurvey::Survey = nullptr;

TEST_F(DemoSurvey, IsTheGeneratorsAndRepeatable) {
    EXPECT_EQ(Survey->GesNum(), DemoMA::GesNumSmall);
    EXPECT_EQ(Survey->GetTotalItem()->Rec.Konst, DemoMA::Gesamt);
    const TGeoModel geo = BuildGeoModel({TDemoScale::Small, 1, 2026});
    const TZtgModel ztg = BuildZtgModel(geo, {1, 2026});
    // Builds the survey again from the same fixed parameters and compares it byte for byte, so a
    // change to the generator that alters any output also needs a new orvm.dat.
    const QByteArray bytes = BuildDemoSurvey(geo, ztg, QString())->ToBytes();
    EXPECT_TRUE(bytes == ReadAll(SmallFile("orvm.dat")));
}

// Readers of a regional edition live where it is delivered, in the municipalities it is made for.
TEST_F(DemoSurvey, RegionalReadersLiveInTheirEditionsArea) {
    // Counts the editions really tested. Without the check at the end, a survey in which no
    // edition had 30 readers would pass without testing anything.
    int checked = 0;
    for (const auto& [readers, code] : MostRead(true)) {
        if (readers < 30)
            continue;
        SCOPED_TRACE(code);
        std::set<int> area;
        for (const TVGebiet v : TRecs<TVGebiet>(ZStore().Get(zkVGebiet, code)))
            area.insert(v.Gebiet());
        double inside = 0, all = 0;
        for (qint32 i = 0; i < Survey->GesNum(); ++i)
            for (const TNKVValue r : Survey->NKVOf(i))
                if (r.Traeger == code) {
                    // Readers count by weight times NValue, and both sums use this measure, so its
                    // scale cancels out. With 900 of 1000 inside, 900 > 850 passes. The comparison
                    // is strict, so an edition whose sum is 0 fails.
                    const double reach = Survey->Interviews()[std::size_t(i)].Gewicht * r.NValue;
                    all += reach;
                    inside += area.count(Survey->Interviews()[std::size_t(i)].Gebiet) ? reach : 0;
                }
        EXPECT_GT(inside, 0.85 * all);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

// A plan of a few editions reaches part of the population, more with more insertions; the
// results by area add up to the country's through the parent table.
TEST_F(DemoSurvey, PlanReachGrowsWithInsertionsAndAddsUpOverAreas) {
    const auto regional = MostRead(true);
    const auto national = MostRead(false);
    // These must be ASSERTs: they end the test before the fixed indexes below reach past the end
    // of a list.
    ASSERT_GE(regional.size(), 3u);
    ASSERT_FALSE(national.empty());
    const std::vector<int> codes = {regional[0].second, regional[1].second, regional[2].second, national[0].second};
    const TXBools all = All();
    const double basis = Survey->GetBasis(all);
    EXPECT_NEAR(basis, Survey->GesNum(), 0.5);
    TZResult last;
    // The steps have to double, because the check on BRW compares with the previous pass: 500 at
    // one insertion must become 1000 at two and 2000 at four. WLK must stay the same however many
    // insertions there are.
    for (const quint16 n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        TMAPlan plan = TMAData::NewMAPlan();
        for (const int c : codes)
            TMAData::TraegerToMAPlan(plan, c, n);
        const TZResult z = Survey->GetPResult(all, plan);
        EXPECT_GT(z.NRW, last.NRW);
        EXPECT_LT(z.NRW, z.WLK);
        EXPECT_LT(z.WLK, basis);
        if (n > 1) {
            EXPECT_NEAR(z.BRW, 2 * last.BRW, 1e-6 * z.BRW);
            EXPECT_DOUBLE_EQ(z.WLK, last.WLK);
        }
        last = z;

        const TGResults wo = Survey->GetWOResults(all, plan);
        // The results are indexed by area code, and entry 1 has to match the result for the whole
        // country.
        EXPECT_NEAR(wo[1].NRW, z.NRW, 1e-6 * z.NRW);
        EXPECT_EQ(wo[1].Int, Survey->GesNum());
        // Adds up the areas of kind gaLand only. Other levels overlap with them and would count
        // the same readers twice.
        double states = 0;
        for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
            if (g.Art() == gaLand)
                states += wo[g.Code()].NRW;
        EXPECT_NEAR(states, z.NRW, 1e-6 * z.NRW);
    }
    EXPECT_GT(last.NRW, 0.05 * basis);
}

// ---- the validator finds damage

TEST_F(DemoSurvey, ValidatorReportsDamagedSurveys) {
    const QByteArray file = ReadAll(SmallFile("orvm.dat"));
    ASSERT_FALSE(file.isEmpty());
    const TMAData& d = *Survey;
    // Offsets of the parts, counted from the end: the parents, the states, the reading records.
    const qsizetype ober = file.size() - MAGebietMax * MAOberCount * 2;
    const qsizetype states = ober - MATraegerCount;
    // The reading records end four bytes before the states, hence the 4. The offsets build on each
    // other from the end of the file, so a change to the size of one part moves those before it.
    const qsizetype records = states - 4 - qsizetype(d.NKVValues().size()) * TNKVValue::Size;
    // Interviews are 15 bytes long and start at byte 28: field 4 of interview 2 lies at 28 + 30 +
    // 4 = 62.
    const auto interview = [](qint32 i, int field) { return 28 + 15 * qsizetype(i) + field; };
    // An interview with reading records, one of a list, a reader's list record.
    qint32 reader = -1;
    qsizetype edition = -1, list = -1;
    // Stops at the first interview that has a list record. The inner loop runs on, so with several
    // list records the last one counts, while edition stays at the interview's first record.
    for (qint32 i = 0; i < d.GesNum() && reader < 0; ++i)
        for (std::size_t k = 0; k < d.NKVOf(i).size(); ++k)
            if (d.NKVOf(i)[k].Traeger >= DemoMA::ErsteListe) {
                reader = i;
                edition = records + (d.Interviews()[std::size_t(i)].NKVPos) * TNKVValue::Size;
                list = edition + qsizetype(k) * TNKVValue::Size;
            }
    ASSERT_GE(reader, 0);
    const TInterview& t = d.Interviews()[std::size_t(reader)];
    const TNKVValue first = d.NKVOf(reader)[0];
    qint32 combination = 0;
    for (const TTraeger z : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
        if (z.Kombi() && !combination)
            combination = z.Code();

    const auto u16 = [](quint16 v) {
        QByteArray b;
        AppendU16(b, v);
        return b;
    };
    // Bytes overwrites the file at Offset, and Rule is the name under which the validator must
    // then count an error.
    struct TCase {
        const char* What;
        qsizetype Offset;
        QByteArray Bytes;
        const char* Rule;
    };
    // The damage is derived from the interview found, so that it really changes something: an age
    // of 34 becomes 80, one of 62 becomes 20. Area codes start at 1, so the parents of area 3
    // follow two rows of MAOberCount two-byte entries.
    const std::vector<TCase> cases = {
        {"age outside its band", interview(reader, 4), QByteArray(1, char(t.Alter < 50 ? 80 : 20)), "Demografie"},
        {"heavier weight", interview(reader, 2), u16(quint16(t.Gewicht + 1200)), "Gewichte"},
        {"residence in a district", interview(reader, 0), u16(60), "Wohnorte"},
        {"variance as large as the contacts", edition + 5, u16(first.KValue), "Lesedaten"},
        {"list record not the merge of its editions", list + 2, QByteArray(1, char(1)), "Listen"},
        {"first parent of the residence missing", ober + (t.Gebiet - 1) * MAOberCount * 2, u16(0), "Obergebiete"},
        {"combination with data of its own", states + combination, QByteArray(1, char(msRaw)), "Status"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh copy for each case keeps the damage from adding up. The replacement is as long
        // as what it replaces, so the remaining bytes stay in place.
        QByteArray bytes = file;
        bytes.replace(c.Offset, c.Bytes.size(), c.Bytes);
        TDemoBefund b;
        ValidateDemoSurvey(b, bytes);
        // Other rules may report the same damage too; only the named one has to.
        EXPECT_GT(b.FehlerZahl(QString::fromUtf8(c.Rule)), 0) << b.Fehlerliste().join(u'\n').toStdString();
    }
    // The undamaged file must pass, or a validator that rejects everything would satisfy the cases
    // above.
    TDemoBefund ok;
    ValidateDemoSurvey(ok, file);
    EXPECT_TRUE(ok.Ok()) << ok.Fehlerliste().join(u'\n').toStdString();
}

} // namespace
