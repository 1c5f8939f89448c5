// tests/demo/DemoDataTest.cpp
#include "unDemoCheck.h"
#include "unDemoGenerate.h"
#include "unDemoGeo.h"
#include "unDemoNachbarn.h"
#include "unDemoRead.h"
#include "unDemoWrite.h"
#include "unDemoZtg.h"

#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Checks the generated demo data from three sides: what the small set contains, whether it can be
// rebuilt byte for byte, and whether the validator reports damage. The fixture tests read stores
// opened once for the whole suite and reached through GStore() and ZStore(). Plain tests that need
// these shared stores install them and free them again. SmallFile() and ReadAll() supply the
// prebuilt files as the reference, and RecordOffset() turns a store key into a file position, so
// that single fields can be overwritten before validation.
QString SmallFile(const char* name) {
    return QDir(QStringLiteral(ORV_DEMO_SMALL_DIR)).filePath(QString::fromLatin1(name));
}

// A file that cannot be opened gives an empty array, just as an empty file does. A test that
// depends on real contents therefore checks isEmpty() first, as the damage test does.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dates in the records are day numbers counted from 30 December 1899, which is day 0. 1 January
// 1900 is therefore day 2. The validity checks compare these numbers directly with GVon() and
// GBis().
qint32 DayOf(int y, int m, int d) { return qint32(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// The small set as the build wrote it, as the program's stores.
class DemoSmallSet : public testing::Test {
protected:
    // Runs once before the first test of the fixture, not before each test. The tests must only
    // read the stores, since a change made by one would be seen by the next.
    static void SetUpTestSuite() {
        OpenGStore(SmallFile("orvg.dat"));
        OpenZStore(SmallFile("orvz.dat"));
    }
    static void TearDownTestSuite() {
        FreeGStore();
        FreeZStore();
    }
    // The year comes from the data, as the last entry of the year list, and not from the clock.
    // The validity checks thus keep matching the stored tariffs however late the test runs.
    static int CurrentYear() { return GfKYears().last().toInt(); }

    static std::vector<TTraeger> Newspapers() {
        std::vector<TTraeger> list;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            list.push_back(t);
        return list;
    }
    static std::map<int, std::vector<int>> Children() {
        std::map<int, std::vector<int>> out;
        for (const TLink l : TRecs<TLink>(ZStore().GetAll(zkLink)))
            out[l.Parent()].push_back(l.Child());
        return out;
    }
    // Collects the newspaper's own atom and, by recursion, those of everything linked below it.
    // Atom 0 means that the newspaper has none and is left out. The set merges atoms reached by
    // several paths. No visited list is kept, so the links must be free of cycles for the
    // recursion to end.
    static std::set<int> AtomsOf(int code, const std::map<int, std::vector<int>>& kinder) {
        std::set<int> out;
        if (const TTraeger t(ZStore().GetSingle(zkTraeger, code)); t && t.Atom() != 0)
            out.insert(t.Atom());
        if (const auto it = kinder.find(code); it != kinder.end())
            for (const int c : it->second)
                for (const int a : AtomsOf(c, kinder))
                    out.insert(a);
        return out;
    }
};

TEST_F(DemoSmallSet, RegionalEditionsHaveTariffsAndRulesForTheCurrentYear) {
    const int year = CurrentYear();
    const qint32 day = DayOf(year, 3, 2);
    int checked = 0, audited = 0;
    double cheapest = 1e9, dearest = 0;
    qint32 smallest = 0, largest = 0;
    for (const TTraeger& t : Newspapers()) {
        // Only bookable regional editions with an atom of their own are held to the full list of
        // tariffs and rules. Titles and combinations without an atom drop out here.
        if (t.Atom() == 0 || !t.Buchbar() || !t.Art().Contains(zaRe))
            continue;
        SCOPED_TRACE(ZStr(t.Name()).toStdString());
        // A black and white ad-page tariff valid on the day, priced per mm by circulation.
        double mm = 0;
        // If several tariffs match, the last one read counts. If none matches, mm stays 0 and
        // fails the lower bound below, so a missing tariff is reported as well as an odd price.
        for (const TTarif r : TRecs<TTarif>(ZStore().Get(zkAnzeigenTarif, t.Code())))
            if (r.Art() == taAN && r.Farbe() == faSw && r.GVon() <= day && day <= r.GBis() && ZStr(r.Platz()).isEmpty())
                mm = r.Preis();
        EXPECT_GE(mm, 0.5);
        EXPECT_LE(mm, 15);
        // The start values 1e9 and 0 let the first priced edition set both ends. smallest and
        // largest hold the circulations of the cheapest and the dearest edition, not the extreme
        // circulations themselves. Comparing them at the end shows that price rises with
        // circulation.
        if (mm < cheapest) {
            cheapest = mm;
            smallest = t.Auflage()[0];
        }
        if (mm > dearest) {
            dearest = mm;
            largest = t.Auflage()[0];
        }
        // An insert of 20 g has a price per thousand.
        bool insert = false;
        for (const TTarif r : TRecs<TTarif>(ZStore().Get(zkBeilagenTarif, t.Code())))
            insert = insert || (r.Art() == taBE && r.VolMin() <= 20 && 20 <= r.VolMax() && r.GVon() <= day &&
                                day <= r.GBis() && r.Preis() >= 40 && r.Preis() <= 160);
        EXPECT_TRUE(insert);
        // Payment terms, a deadline for ads on its weekdays, a tariff folder with a document.
        bool payment = false, deadline = false, folder = false;
        for (const TZahlung z : TRecs<TZahlung>(ZStore().Get(zkZahlung, t.Code())))
            payment = payment || (z.GVon() <= day && day <= z.GBis() && PaymentText(z, true, true) != u"-");
        // The rule has to name the same weekdays as the edition's own Tage1(). A deadline for
        // other days does not count, nor does one with zero closing days or without a time.
        for (const TTerminRegel r : TRecs<TTerminRegel>(ZStore().Get(zkTerminRegel, t.Code())))
            deadline = deadline || (r.Art() == taAN && r.Farben().Contains(faSw) && r.Tage() == t.Tage1() &&
                                    r.AbschlussTage() > 0 && r.Uhrzeit() > 0);
        // The folder record only carries the key of its document. The second lookup, by Mappe(),
        // proves that the document is really stored.
        for (const TTarifMappe m : TRecs<TTarifMappe>(ZStore().Get(zkTarifMappe, t.Code())))
            folder = folder || (m.GVon() <= day && day <= m.GBis() &&
                                ZStore().GetSingle(zkTarifDatei, ZStr(m.Mappe())).Data() != nullptr);
        EXPECT_TRUE(payment && deadline && folder);
        // Audited papers report their printed circulation (the newest quarter, in thousands).
        if (t.AQuellen().Quellen.Contains(aqIVW)) {
            // The accepted band runs from the circulation less 1000 up to 110 percent of it plus
            // 1000. For 100000 copies the centre is 105000 and the tolerance 6000, so 99000 to
            // 111000 passes. The fixed 1000 leaves room for figures rounded to thousands.
            EXPECT_NEAR(LatestCirculation(t.Code(), qt1), t.Auflage()[0] * 1.05, t.Auflage()[0] * 0.05 + 1000);
            ++audited;
        }
        ++checked;
    }
    // A lower bound on the editions checked keeps the test from passing when the filter above lets
    // nothing through.
    EXPECT_GE(checked, 15);
    EXPECT_GE(audited, checked / 2);
    // Prices follow circulation.
    EXPECT_LT(smallest, largest);
}

TEST_F(DemoSmallSet, CombinationsHaveDisjointPartsAndMemberTariffs) {
    const auto kinder = Children();
    const qint32 day = DayOf(CurrentYear(), 6, 1);
    int combinations = 0, onlyAsCombination = 0;
    for (const TTraeger& t : Newspapers()) {
        if (!t.Kombi())
            continue;
        SCOPED_TRACE(ZStr(t.Name()).toStdString());
        ++combinations;
        // at() throws for a combination without any link, so a missing entry fails the test
        // instead of looking like an empty list of parts.
        const std::vector<int>& parts = kinder.at(t.Code());
        ASSERT_GE(parts.size(), 2u);
        std::set<int> seen;
        bool bookableParts = false;
        for (const int p : parts) {
            // insert() reports false if an earlier part already brought in the atom. AtomsOf()
            // returns a set, so an atom reached twice within one part is no clash; only an overlap
            // between two parts is.
            for (const int a : AtomsOf(p, kinder))
                EXPECT_TRUE(seen.insert(a).second) << "atom " << a << " in two parts";
            bookableParts = bookableParts || TTraeger(ZStore().GetSingle(zkTraeger, p)).Buchbar();
        }
        // Adds 1 if none of the parts can be booked alone. The set must contain at least one such
        // combination, so that this case is covered too.
        onlyAsCombination += !bookableParts;
        // One tariff per part, gathered into one booking.
        std::set<int> members;
        for (const TTarif r : TRecs<TTarif>(ZStore().Get(zkAnzeigenTarif, t.Code())))
            if (r.GVon() <= day && day <= r.GBis() && r.Farbe() == faSw)
                members.insert(r.Mitglied());
        // Comparing the sets works in both directions: a part without a valid black and white
        // tariff fails, and so does a tariff for a member that is not a part. With parts 5 and 7
        // the members must be exactly 5 and 7.
        EXPECT_EQ(members, std::set<int>(parts.begin(), parts.end()));
    }
    EXPECT_GE(combinations, 2);
    EXPECT_GE(onlyAsCombination, 1);
}

TEST_F(DemoSmallSet, DiscountGroupsJoinEditionsOfDifferentTitles) {
    std::map<int, int> titleOf;
    // Maps each edition to the title above it. Combinations are also parents in the links but are
    // skipped, because otherwise an edition could be filed under a combination instead of its
    // title.
    for (const auto& [parent, list] : Children())
        if (!TTraeger(ZStore().GetSingle(zkTraeger, parent)).Kombi())
            for (const int c : list)
                titleOf[c] = parent;
    int groups = 0;
    for (const TNLGruppe g : TRecs<TNLGruppe>(ZStore().GetAll(zkNLGruppe))) {
        SCOPED_TRACE(ZStr(g.Name()).toStdString());
        ++groups;
        std::set<int> titles;
        int members = 0;
        for (const TNLAusgabe a : TRecs<TNLAusgabe>(ZStore().Get(zkNLAusgabe, g.Code()))) {
            const TTraeger t(ZStore().GetSingle(zkTraeger, a.Traeger()));
            ASSERT_TRUE(t);
            EXPECT_TRUE(t.Buchbar());
            EXPECT_NE(t.Atom(), 0);
            // A newspaper without a title counts as its own title. The second edition of a title
            // already in the group makes insert() return false, which fails the check.
            EXPECT_TRUE(titles.insert(titleOf.count(a.Traeger()) ? titleOf[a.Traeger()] : a.Traeger()).second);
            // The membership is also looked up from the newspaper's side, so both directions must
            // agree on the group.
            const std::vector<TNLAusgabe> own = NLAusgabenOf(a.Traeger());
            EXPECT_TRUE(
                std::any_of(own.begin(), own.end(), [&](const TNLAusgabe& o) { return o.Gruppe() == g.Code(); }));
            ++members;
        }
        EXPECT_GE(members, 2);
        // Discount steps by number of members, ascending.
        int from = 0;
        // Because from starts at 0 and moves up with each step, thresholds must be positive and
        // strictly rising: 2, 3, 5 passes, while 2, 2 fails at the second step. A group without
        // any steps leaves from at 0 and fails the check after the loop.
        for (const TNLStaffel s : TRecs<TNLStaffel>(ZStore().Get(zkNLStaffel, g.Code()))) {
            EXPECT_GT(s.Von(), from);
            EXPECT_GT(s.Rabatt(), 0);
            from = s.Von();
        }
        EXPECT_GE(from, 2);
    }
    EXPECT_GE(groups, 2);
}

TEST_F(DemoSmallSet, CirculationOfEachAtomAddsUpOverTheMunicipalities) {
    std::map<int, qint64> weekday, weekend;
    int municipalities = 0;
    for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet))) {
        if (g.Art() != gaGem)
            continue;
        ++municipalities;
        // The circulation records are stored under the municipality's key GKZ(), not under its
        // area code. Both day types are added up per atom across all municipalities.
        for (const TAtomAuflage a : TRecs<TAtomAuflage>(ZStore().Get(zkAtomAuflage, g.GKZ()))) {
            weekday[a.Atom()] += a.Auflage()[0];
            weekend[a.Atom()] += a.Auflage()[1];
            EXPECT_LE(a.LWert(), g.LWertEinw());
        }
    }
    int atoms = 0;
    for (const TTraeger& t : Newspapers()) {
        if (t.Atom() == 0)
            continue;
        ++atoms;
        // An atom without any circulation record reads as 0 from the map, so an edition that
        // claims copies but is distributed nowhere fails here.
        EXPECT_EQ(weekday[t.Atom()], t.EAuflage()[0]) << ZStr(t.Name()).toStdString();
        EXPECT_EQ(weekend[t.Atom()], t.EAuflage()[1]) << ZStr(t.Name()).toStdString();
    }
    EXPECT_GE(atoms, 25);
    EXPECT_GE(municipalities, 350);
}

TEST(DemoData, AreaFileReadsBackAsTheModelAndTheSetIsRepeatable) {
    const TGeoOptions opt{TDemoScale::Small, 1, 2026};
    const TGeoModel model = BuildGeoModel(opt);
    const QByteArray bytes = BuildGeoStore(model)->ToBytes();
    // The build wrote the same bytes in its own process.
    EXPECT_TRUE(bytes == ReadAll(SmallFile("orvg.dat")));
    SetGStore(TRecStream::FromBytes(bytes));
    // The model is read out of the installed store, so SetGStore() has to come first. The
    // comparisons below use only the model, and the store can be freed at once.
    TGeoModel back = ReadGeoModel();
    FreeGStore();
    TGeoModel expected = model;
    expected.Optionen = {};
    // Sorting brings both sides into one order before the vectors are compared. The sort is
    // stable, so entries with equal codes keep their relative order, and that order is still
    // compared.
    const auto byCode = [](auto& v) {
        std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.Code < b.Code; });
    };
    byCode(expected.Punkte);
    byCode(back.Punkte);
    byCode(expected.Flaechen);
    byCode(back.Flaechen);
    // Links are sorted by parent only. The order of the children under one parent is left as it
    // was and is therefore part of the comparison.
    const auto links = [](std::vector<TGeoLink>& v) {
        std::stable_sort(v.begin(), v.end(), [](const TGeoLink& a, const TGeoLink& b) { return a.Parent < b.Parent; });
    };
    links(expected.Links);
    links(back.Links);
    for (auto* n : {&expected.Nachfolger, &back.Nachfolger})
        std::stable_sort(n->begin(), n->end(),
                         [](const TGeoNachfolger& a, const TGeoNachfolger& b) { return a.Alt < b.Alt; });
    // Only the expected side is sorted here. The model read back has to arrive in order of key and
    // then year by itself.
    std::stable_sort(expected.Markt.begin(), expected.Markt.end(), [](const TGeoMarkt& a, const TGeoMarkt& b) {
        return a.GKZ != b.GKZ ? a.GKZ < b.GKZ : a.Jahr < b.Jahr;
    });
    EXPECT_TRUE(back.Gebiete == expected.Gebiete);
    EXPECT_TRUE(back.Links == expected.Links);
    EXPECT_TRUE(back.GebietPLZ == expected.GebietPLZ);
    EXPECT_TRUE(back.PLZOrte == expected.PLZOrte);
    EXPECT_TRUE(back.Polygone == expected.Polygone);
    EXPECT_TRUE(back.GebietPolygone == expected.GebietPolygone);
    EXPECT_TRUE(back.Enklaven == expected.Enklaven);
    EXPECT_TRUE(back.Punkte == expected.Punkte);
    EXPECT_TRUE(back.Flaechen == expected.Flaechen);
    EXPECT_TRUE(back.Nachfolger == expected.Nachfolger);
    EXPECT_TRUE(back.Markt == expected.Markt);
    EXPECT_EQ(back.MarktJahre, expected.MarktJahre);

    // The newspapers come out the same for the same geography and seed, and as the build wrote them.
    const QByteArray z1 = BuildZtgStore(BuildZtgModel(model, {1, 2026}))->ToBytes();
    EXPECT_TRUE(z1 == BuildZtgStore(BuildZtgModel(model, {1, 2026}))->ToBytes());
    EXPECT_TRUE(z1 == ReadAll(SmallFile("orvz.dat")));
    // The counterpart to the equalities above: another seed must change the result, which shows
    // that the seed really enters the newspaper model.
    EXPECT_FALSE(z1 == BuildZtgStore(BuildZtgModel(model, {2, 2026}))->ToBytes());
}

// ---- the validator finds damage

// The file offset of record `rec` of the run under kind and code.
qsizetype RecordOffset(const QByteArray& file, int kind, const QString& code, int rec) {
    const std::unique_ptr<TRecStream> s = TRecStream::FromBytes(file);
    const QString key = QString::number(kind) + u'*' + code;
    qint64 keyChars = 0;
    qint32 line = -1;
    // The loop does not stop at the match, because the lengths of all keys are needed to find
    // where the data begins. Each key counts two characters more than its text.
    for (qint32 i = 0; i < s->KeyCount(); ++i) {
        keyChars += s->Key(i).size() + 2;
        if (s->Key(i) == key)
            line = i;
    }
    EXPECT_GE(line, 0) << key.toStdString();
    // Adds up the parts in front of the data: 4 bytes per record type, 2 per key character, 8 per
    // key and three single 4-byte fields. With 3 types and two keys of 4 characters, keyChars is
    // 12 and the data starts at 4 + 12 + 4 + 24 + 16 + 4 = 64. Record 2 of a run with Index 100
    // and records of 20 bytes then lies at 64 + 100 + 40 = 204.
    const qint64 data = 4 + 4 * qint64(s->RecTypeCount()) + 4 + 2 * keyChars + 8 * qint64(s->KeyCount()) + 4;
    return qsizetype(data + s->Info(line).Index + qint64(rec) * s->RecSize(kind));
}

TEST(DemoData, GenerationReplacesTheWholeSetOrNothing) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // An older set whose survey cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(write("orvg.dat", "alt g"));
    ASSERT_TRUE(write("orvz.dat", "alt z"));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("orvm.dat")));
    TDemoKontext k(TGeoOptions{});
    // The failure must come out as an exception and leave the two older files with their old
    // contents, even though only the third target is blocked.
    EXPECT_THROW(GenerateDemo(k, dir.path()), EError);
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("orvg.dat"))), "alt g");
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("orvz.dat"))), "alt z");
    // Hidden entries are listed too, so a temporary file left behind by the failed run would show
    // up in the comparison.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    EXPECT_EQ(dir.entryList(all, QDir::Name), (QStringList{"orvg.dat", "orvm.dat", "orvz.dat"}));

    ASSERT_TRUE(dir.rmdir(QStringLiteral("orvm.dat")));
    // The same context is used again after the failed run, and the result must still match the
    // build's files byte for byte.
    GenerateDemo(k, dir.path());
    EXPECT_EQ(dir.entryList(all, QDir::Name), (QStringList{"orvg.dat", "orvm.dat", "orvz.dat"}));
    for (const char* name : {"orvg.dat", "orvz.dat", "orvm.dat"})
        EXPECT_EQ(ReadAll(dir.filePath(QString::fromLatin1(name))), ReadAll(SmallFile(name))) << name;
}

TEST(DemoData, ValidatorReportsEveryFileItCannotRead) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    QFile g(dir.filePath(QStringLiteral("orvg.dat")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly) && g.write("kein Datenspeicher") > 0);
    g.close();
    ASSERT_TRUE(dir.mkdir(QStringLiteral("orvm.dat"))); // "orvz.dat" is missing
    // Three different failures have to be counted one by one: a file that is no store, a missing
    // file and a folder in place of a file. The validator must not give up after the first.
    const TDemoBefund b = ValidateDemoDir(dir.path());
    EXPECT_EQ(b.FehlerZahl(QStringLiteral("Lesen")), 3) << b.Fehlerliste().join(u'\n').toStdString();

    // Beside damaged stores, a damaged survey is still read and reported.
    QFile m(dir.filePath(QStringLiteral("orvm.dat")));
    ASSERT_TRUE(dir.rmdir(QStringLiteral("orvm.dat")));
    // The survey is cut to its first 100 bytes. It can now be opened, so its finding moves from
    // "Lesen" to "Umfrage", while the two stores still account for two read errors.
    ASSERT_TRUE(m.open(QIODevice::WriteOnly) && m.write(ReadAll(SmallFile("orvm.dat")).left(100)) == 100);
    m.close();
    const TDemoBefund c = ValidateDemoDir(dir.path());
    EXPECT_EQ(c.FehlerZahl(QStringLiteral("Lesen")), 2);
    EXPECT_EQ(c.FehlerZahl(QStringLiteral("Umfrage")), 1);
}

TEST(DemoData, ValidatorReportsDamagedData) {
    const QByteArray g = ReadAll(SmallFile("orvg.dat"));
    const QByteArray z = ReadAll(SmallFile("orvz.dat"));
    ASSERT_FALSE(g.isEmpty());
    ASSERT_FALSE(z.isEmpty());
    // Codes the cases change, found in the files.
    SetZStore(TRecStream::FromBytes(z));
    SetGStore(TRecStream::FromBytes(g));
    int edition = 0, other = 0, combination = 0;
    for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger))) {
        // Takes the first two newspapers with an atom. The else keeps the first one from being
        // picked for both roles. Code 0 stands for not found yet.
        if (t.Atom() != 0 && !edition)
            edition = t.Code();
        else if (t.Atom() != 0 && !other)
            other = t.Code();
        if (t.Kombi() && !combination)
            combination = t.Code();
    }
    int gem = 0;
    qint32 gemGKZ = 0;
    for (const TGebiet a : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
        if (a.Art() == gaGem && !gem) {
            gem = a.Code();
            gemGKZ = a.GKZ();
        }
    const QString outline = GStore().GetCodes(gkGrenze).Code(0);
    const quint16 editionAtom = TTraeger(ZStore().GetSingle(zkTraeger, edition)).Atom();
    // The mainland municipality farthest from the edition's areas that it does not reach (pieces
    // on islands may lie apart).
    const TGemNachbarn nb = GemNachbarn(ReadGeoModel());
    std::vector<quint16> all;
    for (const auto& [code, list] : nb)
        all.push_back(code);
    // The first piece returned is taken as the mainland. Its codes must be in ascending order,
    // because the search below is a binary one.
    const std::vector<quint16> mainland = GemStuecke(nb, all).front();
    std::vector<TPoint> areas;
    for (const TVGebiet v : TRecs<TVGebiet>(ZStore().Get(zkVGebiet, edition)))
        areas.push_back(TGebiet(GStore().GetSingle(gkGebiet, v.Gebiet())).GrenzenCenter());
    qint32 farGKZ = 0;
    double farthest = -1;
    for (const TGebiet a : TRecs<TGebiet>(GStore().GetAll(gkGebiet))) {
        if (a.Art() != gaGem || !std::binary_search(mainland.begin(), mainland.end(), a.Code()))
            continue;
        bool reached = false;
        for (const TAtomAuflage r : TRecs<TAtomAuflage>(ZStore().Get(zkAtomAuflage, a.GKZ())))
            reached = reached || r.Atom() == editionAtom;
        // Measures the distance to the nearest of the edition's areas, and the municipality with
        // the largest such value wins. One at distances 5 and 9 counts as 5 and loses to one at 7
        // and 8. Starting farthest at -1 lets the first candidate in.
        double d = 1e18;
        for (const TPoint p : areas)
            d = std::min(d, std::hypot(double(p.X) - a.GrenzenCenter().X, double(p.Y) - a.GrenzenCenter().Y));
        if (!reached && d > farthest) {
            farthest = d;
            farGKZ = a.GKZ();
        }
    }
    FreeZStore();
    FreeGStore();

    // One kind of damage: the store and key of the record to hit, the byte position inside that
    // record, the bytes to write there, and the rule under which the validator must report it.
    struct TCase {
        const char* What;
        bool Area; // patch orvg.dat, else orvz.dat
        int Kind;
        QString Code;
        int Offset;
        QByteArray Bytes;
        const char* Rule;
    };
    const auto u16 = [](quint16 v) {
        QByteArray b;
        AppendU16(b, v);
        return b;
    };
    const auto i32 = [](qint32 v) {
        QByteArray b;
        AppendI32(b, v);
        return b;
    };
    // The offsets are byte positions of fields inside a record, so a change to a record layout
    // means adjusting them here. The invented values have to stay unused in the set: no edition
    // may own atom 1099, and no newspaper may have code 39000.
    const std::vector<TCase> cases = {
        {"edition's circulation no longer the sum", false, zkTraeger, QString::number(edition), 95, i32(1), "Auflagen"},
        {"two editions own one atom", false, zkTraeger, QString::number(other), 147, u16(editionAtom), "Zeitungen"},
        {"circulation of an atom nobody owns", false, zkAtomAuflage, QString::number(gemGKZ), 0, u16(1099), "Auflagen"},
        {"edition far from its area", false, zkAtomAuflage, QString::number(farGKZ), 0, u16(editionAtom),
         "Verbreitung"},
        {"tariff under another newspaper", false, zkAnzeigenTarif, QString::number(edition), 4, u16(quint16(other)),
         "Tarife"},
        {"period list out of order", false, zkQAuflage, QStringLiteral("0"), 2, u16(2100), "Statistik"},
        {"combination part of a missing newspaper", false, zkLink, QString::number(combination), 2, u16(39000),
         "Verknüpfungen"},
        {"municipality key outside its district", true, gkGebiet, QString::number(gem), 3, i32(16099001), "GKZ"},
        {"link from a higher number", true, gkLink, QStringLiteral("1"), 0, u16(30000), "Hierarchie"},
        {"outline that does not decode", true, gkGrenze, outline, 0, i32(0), "Umrisse"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from fresh copies, so damage never adds up and a finding belongs to
        // this case alone.
        QByteArray gb = g, zb = z;
        QByteArray& file = c.Area ? gb : zb;
        const qsizetype at = RecordOffset(file, c.Kind, c.Code, 0) + c.Offset;
        // As many bytes are replaced as are written, so the file keeps its length and all other
        // positions stay valid. With a record at byte 5000 and Offset 95, a four-byte value covers
        // bytes 5095 to 5098.
        file.replace(at, c.Bytes.size(), c.Bytes);
        const TDemoBefund b = ValidateDemoStores(TRecStream::FromBytes(gb), TRecStream::FromBytes(zb));
        EXPECT_FALSE(b.Ok());
        // Requires a finding under the expected rule but allows others, since one damaged field
        // can break several rules at once.
        EXPECT_GT(b.FehlerZahl(QString::fromUtf8(c.Rule)), 0) << b.Fehlerliste().join(u'\n').toStdString();
    }
    FreeZStore();
    FreeGStore();
    // Unchanged, the set passes.
    const TDemoBefund ok = ValidateDemoStores(TRecStream::FromBytes(g), TRecStream::FromBytes(z));
    EXPECT_TRUE(ok.Ok()) << ok.Fehlerliste().join(u'\n').toStdString();
    FreeZStore();
    FreeGStore();
}

} // namespace
