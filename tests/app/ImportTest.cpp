// tests/app/ImportTest.cpp
// The table import without its dialog: files read into a table, typed, checked, linked to the
// plan of the small demo set and built as columns; bad files refused.
#include "SmallDemo.h"
#include "TestSupport.h"
#include "XlsWrite.h"
#include "XlsxWrite.h"
#include "ZipWrite.h"
#include "import/unImport.h"
#include "import/unImportPlan.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<QStringList>;

// The rows as the engine holds them at the moment, so without the header line once SetLineToCols
// is on. Each row keeps its own length, which lets a comparison tell a missing last cell from an
// empty one.
Rows CellsOf(const TImport& im) {
    Rows rows;
    for (int r = 0; r < im.RowCount(); ++r)
        rows.push_back(im.Row(r).Cells);
    return rows;
}

QStringList Captions(const TImport& im) {
    QStringList l;
    for (int c = 0; c < im.ColumnCount(); ++c)
        l << im.GetColumnName(c);
    return l;
}

// One link state for each row, in row order, so that a whole table's linking compares in one go.
std::vector<TLinkState> Links(const TImport& im) {
    std::vector<TLinkState> l;
    for (int r = 0; r < im.RowCount(); ++r)
        l.push_back(im.Row(r).Link);
    return l;
}

// Members are destroyed in reverse order of declaration: the engine goes before the plan it was
// built on, the plan before its survey, and the demo set and the format and clock scopes last.
// Keep that order when adding a member.
class Import : public testing::Test {
protected:
    // The demo set, the German notation and the fixed clock are members and so already stand when
    // this runs. The three objects build on one another, hence survey, plan, engine.
    void SetUp() override {
        Survey = TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"));
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Engine = std::make_unique<TImport>(*Plan);
    }

    // Writes the bytes unchanged into the test's temporary directory and returns the full path. A
    // second call with the same name replaces the file. The QFile closes at the return, so the
    // content is on disk before a reader opens it.
    QString File(const QString& name, const QByteArray& bytes) const {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The file is t.txt each time, so a second call overwrites the text of the first. The bytes
    // end at the first NUL; content with NULs, such as UTF-16, has to go through File.
    QString Text(const char* text) const { return File(QStringLiteral("t.txt"), QByteArray(text)); }
    void Read(const QString& file, qint32 sheet = 1) { Engine->ReadFile(file, sheet); }
    // The message of a failed read. A read that succeeds gives an empty string, which
    // WorkbooksAreReadByWhatTheyHold relies on.
    QString ReadError(const QString& file) {
        return ErrorOf([&] { Engine->ReadFile(file, 1); });
    }
    // The area number of the first area with a full key; -1 for none.
    qint32 AreaOf(qint32 gkz) const {
        const TGBasis* b = Plan->GView().GetBasisByGKZ(gkz);
        return b ? b->Code() : -1;
    }

    TSmallDemo Demo;
    // Cells are typed and workbook values written out in this notation: 1234.5 becomes "1.234,50",
    // and "17.12.2026" is a date.
    TFormatScope German{TFormatSettings::German()};
    // A text counts as a date only near the present, so the clock stands still; otherwise the
    // dates in these tests would turn into numbers as the years pass.
    TClockScope Clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    QTemporaryDir Dir;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TImport> Engine;
};

// ---- text files --------------------------------------------------------------------------------

TEST_F(Import, TextFilesAreSplitByTheirCommonerSeparatorWithoutQuoting) {
    struct Case {
        const char* text;
        Rows rows;
    };
    // The separator is chosen once for the file by counting both. "a\tb\tc;d" has two tabs and one
    // semicolon, so it is cut at the tabs and "c;d" stays one cell.
    const Case cases[] = {
        // three tabs and five semicolons, equal counts, neither: semicolons
        {"a\tb\tc\td;e;f;g;h;i", {{"a\tb\tc\td", "e", "f", "g", "h", "i"}}},
        {"a\tb;c", {{"a\tb", "c"}}},
        {"abc", {{"abc"}}},
        {"a\tb\tc;d", {{"a", "b", "c;d"}}},
        // one separator at the end adds no cell, two add one; quotes stay, nothing is trimmed
        {"a;b;\r\nc;d;;", {{"a", "b"}, {"c", "d", ""}}},
        {"\"a;b\"; c ", {{"\"a", "b\"", " c "}}},
        // empty lines and lines of separators at the end give no rows; one in the middle does
        {"a;b\n\nc;d\r\n\r\n\n;;\n", {{"a", "b"}, {""}, {"c", "d"}}},
        {"a\rb", {{"a"}, {"b"}}},
    };
    // One engine reads all the texts in turn, so a case also fails if rows of the previous text
    // are left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Read(Text(c.text));
        EXPECT_EQ(CellsOf(*Engine), c.rows);
    }
}

TEST_F(Import, ColumnsAreNamedByTheHeaderLineOrCountedFromZero) {
    // The widest line has three cells, so the table has three columns although the header names
    // two.
    const QString file = Text("Schlüssel;Wert\n1;2;3\n4\n");
    Read(file);
    EXPECT_EQ(Captions(*Engine), QStringList({"Spalte 0", "Spalte 1", "Spalte 2"}));
    EXPECT_EQ(Engine->Row(0).Line, 1);
    EXPECT_EQ(Engine->RowCount(), 3);

    Engine->SetLineToCols(true);
    EXPECT_EQ(Captions(*Engine), QStringList({"Schlüssel", "Wert", "Spalte 2"}));
    ASSERT_EQ(Engine->RowCount(), 2);
    EXPECT_EQ(Engine->Row(0).Line, 2);
    EXPECT_EQ(Engine->Row(1).Line, 3);
    EXPECT_EQ(Engine->Row(1).Cell(1), QString()); // a short row leaves its last cells empty
}

TEST_F(Import, TextEncodingsByByteOrderMarkElseUtf8ElseWindows1252) {
    const QString muenster = QStringLiteral("Münster");
    QByteArray le("\xFF\xFE", 2);
    QByteArray be("\xFE\xFF", 2);
    for (const QChar ch : muenster + QStringLiteral(";1")) {
        // Each UTF-16 unit is split into its two bytes, low byte first for one text and high byte
        // first for the other: "ü" is U+00FC and gives FC 00 or 00 FC.
        le.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
        be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    }
    // The same text five times: UTF-8 with a mark, UTF-16 in both byte orders, UTF-8 without a
    // mark and Windows-1252. In the last one the byte FC cannot occur in valid UTF-8, which is
    // what leads to the fallback.
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBFM\xC3\xBCnster;1"), le, be, QByteArray("M\xC3\xBCnster;1"),
                                    QByteArray("M\xFCnster;1")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        Read(File(QStringLiteral("enc.csv"), bytes));
        EXPECT_EQ(CellsOf(*Engine), Rows({{muenster, "1"}}));
    }
}

// ---- values and types --------------------------------------------------------------------------

TEST_F(Import, ValueClassesInTheUsersNotation) {
    // A fixed present: the dates of 2020 below lie about seven years back, inside the ten years a
    // date may be away.
    const TDateTime now = EncodeDate(QDate(2026, 12, 17));
    struct Case {
        const char* text;
        TColType german, us;
    };
    // Each text is classed in German and then in US notation. "31.02.2020" is no day, but without
    // its German thousands dots it reads 31022020 and is a number; in US notation two decimal
    // points make it a text. "12.2020" is 122020 in one notation and 12.202 in the other.
    for (const Case& c : {
             Case{"01.02.2020", ctDate, ctStr},
             Case{"1.2.20", ctDate, ctStr},
             Case{"02/01/2020", ctStr, ctDate},
             // thousands separators fall away wherever they stand
             Case{"1.234,5", ctNum, ctNum},
             Case{"1,234.5", ctNum, ctNum},
             Case{" 7 ", ctNum, ctNum},
             Case{"12.2020", ctNum, ctNum},
             Case{"31.02.2020", ctNum, ctStr},
             Case{"abc", ctStr, ctStr},
             Case{"", ctStr, ctStr},
             Case{"1e3", ctNum, ctNum},
             Case{"inf", ctStr, ctStr},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportValueClass(QString::fromUtf8(c.text), now), c.german);
        // Lives until the end of the loop body, so the next case's first check runs in German
        // notation again.
        TFormatScope us(TFormatSettings::US());
        EXPECT_EQ(ImportValueClass(QString::fromUtf8(c.text), now), c.us);
    }
}

TEST_F(Import, ADateCountsOnlyWithinTenYearsOfNow) {
    // Date values count in days, so subtracting daysAhead gives a present that lies that many days
    // before the date, or after it when negative.
    const TDateTime day = EncodeDate(QDate(2031, 5, 12));
    const QString text = QStringLiteral("12.05.2031");
    // The limit is 3650 days to either side and is itself outside: half a day less is still a
    // date. Beyond it the text falls back to a number, since 12.05.2031 without its dots is
    // 12052031.
    for (const auto& [daysAhead, cls] :
         {std::pair{3649.5, ctDate}, {3650.0, ctNum}, {-3649.5, ctDate}, {-3650.0, ctNum}}) {
        SCOPED_TRACE(daysAhead);
        EXPECT_EQ(ImportValueClass(text, day - daysAhead), cls);
    }
}

TEST_F(Import, AColumnIsANumberColumnWhenMoreThan70PercentOfItsRowsAreNumbers) {
    struct Case {
        int numbers;
        TColType type;
        int errors;
    };
    // Seven numbers in ten rows are exactly 70 percent and not more, so the column stays text and
    // "x" is no error there. With eight it is a number column, and the two rows with "x" are
    // errors.
    for (const Case& c : {Case{7, ctStr, 0}, Case{8, ctNum, 2}, Case{10, ctNum, 0}}) {
        SCOPED_TRACE(c.numbers);
        QByteArray text;
        // The numbers come first and the "x" rows last, so row 9 is the one that can be wrong and
        // row 0 never is. The second column holds the same date throughout, as a check that
        // columns are typed separately.
        for (int i = 0; i < 10; ++i)
            text += (i < c.numbers ? QByteArray::number(i) : QByteArray("x")) + ";17.12.2026\n";
        Read(Text(text.constData()));
        EXPECT_EQ(Engine->GetColumnType(0), c.type);
        EXPECT_EQ(Engine->GetColumnType(1), ctDate);
        EXPECT_EQ(Engine->ValueErrorCount(), c.errors);
        EXPECT_EQ(Engine->IsValueError(9, 0), c.errors > 0);
        EXPECT_EQ(Engine->Row(9).Fehler, c.errors > 0);
        EXPECT_FALSE(Engine->Row(0).Fehler);
    }
}

TEST_F(Import, ATypeChangeOrAnEditChecksTheValuesAgain) {
    Read(Text("1;a\n2;b\n3;c\n"));
    EXPECT_EQ(Engine->ValueErrorCount(), 0);
    // A type set by hand is taken as it is: none of "a", "b", "c" is a number, so all three rows
    // become errors, and they are cleared by going back to text.
    Engine->SetColumnType(1, ctNum);
    EXPECT_EQ(Engine->ValueErrorCount(), 3);
    Engine->SetColumnType(1, ctStr);
    EXPECT_EQ(Engine->ValueErrorCount(), 0);
    // The edit leaves two numbers in three rows, 67 percent, which would make a text column on
    // reading. The error shows that an edit checks the cell against the existing type and does not
    // derive the type anew.
    Engine->SetCell(1, 0, QStringLiteral("zwei"));
    EXPECT_TRUE(Engine->IsValueError(1, 0));
    EXPECT_TRUE(Engine->Row(1).Fehler);
    Engine->SetCell(1, 0, QStringLiteral("2"));
    EXPECT_FALSE(Engine->Row(1).Fehler);
    EXPECT_EQ(Engine->ValueErrorCount(), 0);
}

TEST(ImportKeys, KeysAreIntegersAndAreaKeysAreNormalised) {
    // This test has no fixture, so it sets the notation itself; " 5.000 " is 5000 only where the
    // dot separates thousands.
    TFormatScope german(TFormatSettings::German());
    // -1 stands for a text that is no key: empty, not a number, a fraction, or beyond 32 bits as
    // 99999999999 is. Zero and other negative integers pass through here and are turned away
    // later, in NormalGKZ or when linking.
    for (const auto& [text, key] : {std::pair{"5", 5},
                                    {" 5.000 ", 5000},
                                    {"0", 0},
                                    {"-3", -3},
                                    {"", -1},
                                    {"x", -1},
                                    {"1,5", -1},
                                    {"99999999999", -1}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ImportKey(QString::fromLatin1(text)), key);
    }
    // Short keys grow by factors of 1000 until they have at least seven digits: 5 becomes 5000 and
    // then 5000000, while 999999 needs one step and becomes 999999000. A key of seven digits
    // stays, and anything below one gives -1.
    for (const auto& [key, gkz] : {std::pair{5, 5000000},
                                   {5000, 5000000},
                                   {5001, 5001000},
                                   {1234567, 1234567},
                                   {999999, 999999000},
                                   {1, 1000000},
                                   {0, -1},
                                   {-5, -1}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(NormalGKZ(key), gkz);
    }
}

// ---- linking -----------------------------------------------------------------------------------

TEST_F(Import, AreaKeysLinkOnceAndNothingBelowOne) {
    // A state's short key and the same key times 1000 name the same areas.
    qint32 state = 0;
    // The state comes from the plan's own areas, so the test does not depend on which states the
    // demo set holds.
    for (const auto& g : Plan->GView().Basen)
        if (g->Art() == gaLand && g->Gebiet.GKZ() > 0) {
            state = g->Gebiet.GKZ();
            break;
        }
    ASSERT_GT(state, 0);
    // Undoes the normalising: 5000000 gives the short key 5. With "000" appended the second row
    // holds 5000, which normalises to the same area.
    const QByteArray k = QByteArray::number(state / 1000000);
    Read(Text(("GKZ;Wert\n" + k + ";1\n" + k + "000;2\n0;3\n-1;4\n;5\n99;6\nx;7\n").constData()));
    Engine->SetLineToCols(true);
    Engine->SetTarget(taGeb);
    EXPECT_EQ(Engine->GetLink(), liGKZ);
    EXPECT_EQ(Links(*Engine), std::vector<TLinkState>(7, lsNone)); // no key column yet
    // Choosing the key column is what starts the linking. The first row with an area takes it, and
    // the second, naming the same one, is marked as a repeat and loses its key. Zero, negative,
    // empty, unknown and non-numeric keys all end as lsKeine.
    Engine->SetLinkCol(0);
    EXPECT_EQ(Links(*Engine), std::vector<TLinkState>({lsOK, lsMehrfach, lsKeine, lsKeine, lsKeine, lsKeine, lsKeine}));
    EXPECT_EQ(Engine->Row(0).Key, state);
    EXPECT_EQ(Engine->Row(1).Key, -1);

    // GetFields gives columns only when the import can execute; for taGeb the key column is
    // enough. The key column comes first here because it is column 0 of the table.
    TDataFields& f = Engine->GetFields();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0]->ID, ImportID::GKZ);
    EXPECT_EQ(f[0]->Format, QStringLiteral("0;; "));
    EXPECT_FALSE(f[0]->Properties.Contains(fpTot));
    EXPECT_EQ(f[1]->ID, 0);
    EXPECT_EQ(f[1]->Name, QStringLiteral("Wert"));
    EXPECT_EQ(f[1]->Kind, fkNum);
    EXPECT_TRUE(f[1]->Properties.Contains(fpTot));
    // The first row's values under the state's area number, nothing of the others.
    EXPECT_EQ(f[1]->Values(), QStringList({QString::number(AreaOf(state)) + QStringLiteral("^1")}));
}

TEST_F(Import, AKeyKindTheTargetDoesNotAllowBecomesItsFirst) {
    struct Case {
        TImportLink from;
        TTarget to;
        TImportLink link;
    };
    // A kind that the new target also allows is kept, as liGKZ is for taOrtGem and liOrv for
    // taBuch. Otherwise the target's first kind takes its place: liPLZ becomes liZIS for taSchalt
    // but liGKZ for taGeb.
    for (const Case& c : {Case{liPLZ, taSchalt, liZIS}, Case{liPLZ, taGeb, liGKZ}, Case{liGKZ, taOrtGem, liGKZ},
                          Case{liOrv, taOrtPLZ, liPLZ}, Case{liOrv, taOrtGem, liPLZ}, Case{liOrv, taBuch, liOrv}}) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.to);
        // The starting kind has to be one that the target of the moment allows, so a fitting
        // target is set first. The comparison relies on liPLZ and liGKZ standing before the
        // newspaper kinds in TImportLink.
        Engine->SetTarget(c.from <= liGKZ ? taOrtGem : taZtg);
        Engine->SetLink(c.from);
        Engine->SetTarget(c.to);
        EXPECT_EQ(Engine->GetLink(), c.link);
        EXPECT_TRUE(Engine->PossibleLinks().Contains(c.link));
    }
}

TEST_F(Import, ReadingAgainForgetsTargetKeyAndColumns) {
    Read(Text("GKZ;Wert\n5;1\n"));
    Engine->SetTarget(taGeb);
    Engine->SetLinkCol(0);
    Engine->SetXCol(1, -1);
    // Switching the header line counts as reading again and resets the target, the kind of key and
    // the chosen columns. Tests that need a header therefore call this before they set any of
    // those.
    Engine->SetLineToCols(true);
    EXPECT_EQ(Engine->GetTarget(), taOrtGem);
    EXPECT_EQ(Engine->GetLink(), liPLZ);
    EXPECT_EQ(Engine->GetLinkCol(), -1);
    EXPECT_EQ(Engine->GetXCol1(), -1);
    EXPECT_EQ(Engine->RowCount(), 1);
}

TEST_F(Import, WhatATargetNeedsToExecute) {
    Read(Text("1;2;3\n"));
    struct Case {
        TTarget target;
        int link, x1, x2;
        bool can;
    };
    // A key column is needed in all cases. taOrtGem and taSchalt also need the first extra column,
    // taAbschluss either of the two, and taGeb, taZtg and taBuch none.
    for (const Case& c :
         {Case{taGeb, 0, -1, -1, true}, Case{taGeb, -1, 1, -1, false}, Case{taOrtGem, 0, -1, -1, false},
          Case{taOrtGem, 0, 1, -1, true}, Case{taOrtPLZ, -1, 1, -1, false}, Case{taAbschluss, 0, -1, -1, false},
          Case{taAbschluss, 0, -1, 2, true}, Case{taAbschluss, 0, 1, -1, true}, Case{taZtg, 0, -1, -1, true},
          Case{taBuch, 0, -1, -1, true}, Case{taSchalt, 0, -1, -1, false}, Case{taSchalt, 0, 1, -1, true}}) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.link << " " << c.x1 << " " << c.x2);
        // All three settings are made anew in each round, with -1 for no column, so no choice of
        // the previous case carries over.
        Engine->SetTarget(c.target);
        Engine->SetLinkCol(c.link);
        Engine->SetXCol(c.x1, c.x2);
        EXPECT_EQ(Engine->CanExecute(), c.can);
        EXPECT_EQ(Engine->GetFields().empty(), !c.can);
    }
}

TEST_F(Import, NewspapersByCodeOrZisKey) {
    // Two newspapers that their ZIS keys find.
    std::vector<const TZBasis*> found;
    // The lookup has to lead back to the same newspaper. This passes over those whose ZIS key is
    // missing or finds another one, which would spoil the expected links below.
    for (const auto& z : Plan->ZView().Basen)
        if (found.size() < 2 && Plan->ZView().GetBasisByZIS(z->Traeger.ZIS()) == z.get())
            found.push_back(z.get());
    ASSERT_EQ(found.size(), 2u);
    const TZBasis* a = found[0];
    const TZBasis* b = found[1];
    const QByteArray ca = QByteArray::number(a->Code());
    const QByteArray cb = QByteArray::number(b->Code());
    // Five rows: both newspapers, the first again but without a usable ZIS key, a row whose two
    // keys are below one, and a code that finds no newspaper. The second date is "x" and the last
    // is empty.
    Read(Text(("Code;ZIS;Rabatt;Skonto;Termin\n" + ca + ";" + QByteArray::number(a->Traeger.ZIS()) +
               ";3;1;10.01.2027\n" + cb + ";" + QByteArray::number(b->Traeger.ZIS()) + ";4;;x\n" + ca +
               ";0;5;2;11.01.2027\n0;-1;6;3;12.01.2027\n40001;;7;;\n")
                  .constData()));
    Engine->SetLineToCols(true);
    // Three dates in five rows are too few for the column to become a date column by itself, so
    // the type is set by hand.
    Engine->SetColumnType(4, ctDate); // two of five are no dates
    struct Case {
        TTarget target;
        TImportLink link;
        int linkCol;
        std::vector<TLinkState> links;
    };
    // The third row repeats the first newspaper. That is a repeat for taZtg but welcome for
    // taBuch, where a newspaper may be booked more than once. For taSchalt the second row falls
    // out although its code is known, because "x" is no insertion date.
    for (const Case& c : {
             Case{taZtg, liOrv, 0, {lsOK, lsOK, lsMehrfach, lsKeine, lsKeine}},
             Case{taZtg, liZIS, 1, {lsOK, lsOK, lsKeine, lsKeine, lsKeine}},
             Case{taBuch, liOrv, 0, {lsOK, lsOK, lsOK, lsKeine, lsKeine}},
             Case{taSchalt, liOrv, 0, {lsOK, lsKeine, lsOK, lsKeine, lsKeine}},
         }) {
        SCOPED_TRACE(c.target);
        Engine->SetTarget(c.target);
        Engine->SetLink(c.link);
        Engine->SetLinkCol(c.linkCol);
        Engine->SetXCol(4, -1);
        EXPECT_EQ(Links(*Engine), c.links);
    }

    // Bookings and insertion dates are numbered over the linked rows, the date column is 100.
    TDataFields& f = Engine->GetFields();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0]->ID, ImportID::Orv);
    EXPECT_EQ(f[4]->ID, ImportID::Termin);
    EXPECT_EQ(f[4]->Kind, fkDate);
    EXPECT_EQ(f[0]->Values(), QStringList({"1^" + ca, "2^" + ca}));

    // Discounts under the newspaper's code: a later row of the same newspaper wins.
    Engine->SetTarget(taAbschluss);
    // Changes only the extra columns; the kind of key and the key column are kept from taSchalt,
    // or CanExecute would fail below.
    Engine->SetXCol(-1, 3);
    ASSERT_TRUE(Engine->CanExecute());
    TDataFields& d = Engine->GetFields();
    EXPECT_EQ(d[3]->ID, ImportID::Skonto);
    EXPECT_EQ(d[2]->ID, 0);
    // The first newspaper has 3 in the first row and 5 in the third, and the later 5 stands. The
    // second newspaper appears once, with 4.
    EXPECT_EQ(d[2]->GetValue(qint64(a->Code())).toDouble(), 5.0);
    EXPECT_EQ(d[2]->GetValue(qint64(b->Code())).toDouble(), 4.0);
}

TEST_F(Import, LocationRowsPassUnderTheirPositions) {
    // A municipality's key and a postcode of the demo set.
    const TGBasis* gem = nullptr;
    // Takes a municipality with a full key from the plan, so that the key written into the file
    // surely finds an area.
    for (const auto& g : Plan->GView().Basen)
        if (g->Art() == gaGem && g->Gebiet.GKZ() > 1000000) {
            gem = g.get();
            break;
        }
    ASSERT_TRUE(gem);
    // Serves as a wrong key: it is looked up as a GKZ below and must find nothing. Without
    // postcodes it is 0, which links nothing either.
    const qint32 plz = Plan->GView().GetPLZList().empty() ? 0 : Plan->GView().GetPLZList().front();
    Read(Text(
        ("Ort;Schlüssel\nA;" + QByteArray::number(gem->Gebiet.GKZ()) + "\nB;1\nC;" + QByteArray::number(plz) + "\n")
            .constData()));
    Engine->SetLineToCols(true);
    Engine->SetTarget(taOrtGem);
    Engine->SetLink(liGKZ);
    Engine->SetXCol(0, -1);
    // This differs from taGeb, where rows without a key column are lsNone.
    EXPECT_EQ(Links(*Engine), std::vector<TLinkState>(3, lsKeine)); // no key column: "keine"
    Engine->SetLinkCol(1);
    EXPECT_EQ(Links(*Engine), std::vector<TLinkState>({lsOK, lsKeine, lsKeine}));
    TDataFields& f = Engine->GetFields();
    EXPECT_EQ(f[0]->ID, ImportID::OrtName);
    EXPECT_EQ(f[1]->ID, ImportID::GKZ);
    // Rows without a link pass as well, since a location exists by its name even without an area.
    // The number before "^" is therefore the row's position, counted from one, and not a key.
    EXPECT_EQ(f[0]->Values(), QStringList({"1^A", "2^B", "3^C"}));

    // Into the plan: three locations, the first with the municipality as member.
    const qint32 before = Plan->GView().Fields.Count();
    const std::vector<TField*> made = ImportOrte(*Plan, f, false);
    ASSERT_EQ(Plan->OView().Basen.size(), 3u);
    EXPECT_EQ(Plan->OView().Basen[0]->Name(), QStringLiteral("A"));
    // Only A's key was linked, so A has its municipality as its one member.
    EXPECT_EQ(Plan->OView().Basen[0]->Children.size(), 1u);
    EXPECT_EQ(made.size(), 1u); // the name column is the locations' names, the key a column
    EXPECT_EQ(Plan->GView().Fields.Count(), before + 1);
}

TEST_F(Import, BookingsAndInsertionDatesThroughThePlan) {
    const TZBasis* z = nullptr;
    // Takes the first newspaper whose stored zkAnzeigenTarif entry is not empty.
    for (const auto& b : Plan->ZView().Basen)
        if (ZStore().Get(zkAnzeigenTarif, b->Code()).FCount > 0) {
            z = b.get();
            break;
        }
    ASSERT_TRUE(z);
    const QByteArray code = QByteArray::number(z->Code());
    Read(Text(("Code;Termin\n" + code + ";11.01.2027\n" + code + ";12.01.2027\n4711;13.01.2027\n").constData()));
    Engine->SetLineToCols(true);
    Engine->SetTarget(taSchalt);
    Engine->SetLink(liOrv);
    Engine->SetLinkCol(0);
    Engine->SetXCol(1, -1);
    EXPECT_EQ(ImportSchaltungen(*Plan, Engine->GetFields()), 0);
    ASSERT_GE(Plan->ZView().BuchungenCount(), 1);
    EXPECT_EQ(Plan->ZView().GetBuchung(0)->Traeger, z->Code());

    Engine->SetTarget(taBuch);
    // Counted after the insertion dates went in, because that import already made bookings. The
    // two rows with the known code then add one booking each, though they name the same newspaper,
    // and 4711 adds none.
    const int before = Plan->ZView().BuchungenCount();
    EXPECT_EQ(ImportBuchungen(*Plan, Engine->GetFields()), 0);
    EXPECT_EQ(Plan->ZView().BuchungenCount(), before + 2);
}

// ---- workbooks ---------------------------------------------------------------------------------

TEST_F(Import, WorkbookCellsAsTheSheetShowsThem) {
    // The capital extension is deliberate: it has to be taken for a workbook just like .xlsx.
    const QString file = Dir.filePath(QStringLiteral("Mappe.XLSX"));
    // An empty cell. Placed first in each row, it moves the table to column B; placed last, it
    // must leave no trace.
    const TXlsxOut none;
    ASSERT_TRUE(WriteXlsx(file, {{QStringLiteral("Erste"), {{{QStringLiteral("x")}}}},
                                 {QStringLiteral("Zweite"),
                                  {{none, {QStringLiteral("Name")}, {QStringLiteral("Wert")}, {QStringLiteral("Tag")}},
                                   {},
                                   {none,
                                    {QStringLiteral("Zeile\neins")},
                                    {1234.5, QStringLiteral("#,##0.00")},
                                    {QDate(2026, 12, 17), QStringLiteral("dd.mm.yyyy")},
                                    {true}},
                                   {none, {QStringLiteral("B")}, {0.1}, {5001}, none, none},
                                   {none, none, {0.25, QStringLiteral("0%")}}}}}));
    // Sheets are counted from one, so 2 is "Zweite".
    Read(file, 2);
    EXPECT_EQ(Engine->GetExcelSheets(), QStringList({"Erste", "Zweite"}));
    EXPECT_EQ(Engine->GetExcelSheet(), 2);
    // The used range starts at column B; the empty row is dropped, trailing empty cells too.
    EXPECT_EQ(CellsOf(*Engine), Rows({{"Name", "Wert", "Tag"},
                                      {"Zeileeins", "1.234,50", "17.12.2026", "WAHR"},
                                      {"B", "0,1", "5001"},
                                      {"", "25%"}}));
    EXPECT_EQ(Engine->Row(3).Line, 4);
    EXPECT_EQ(Engine->GetFileName(), file);

    Read(file, 7); // a workbook with fewer sheets: the first
    EXPECT_EQ(Engine->GetExcelSheet(), 1);
    EXPECT_EQ(CellsOf(*Engine), Rows({{"x"}}));
}

TEST_F(Import, OldWorkbooksThroughFreeXL) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A missing LibreOffice fails the test instead of skipping it, so the old format cannot go
    // untested unnoticed.
    ASSERT_FALSE(office.isEmpty()) << "LibreOffice writes the .xls (package libreoffice-calc-nogui, which setup.sh "
                                      "installs)";
    const QString xlsx = Dir.filePath(QStringLiteral("alt.xlsx"));
    ASSERT_TRUE(
        WriteXlsx(xlsx, {{QStringLiteral("Blatt"),
                          {{{QStringLiteral("Name")}, {QStringLiteral("Wert")}, {QStringLiteral("Tag")}},
                           {{QStringLiteral("Köln")}, {2.5}, {QDate(2026, 12, 17), QStringLiteral("dd.mm.yyyy")}},
                           {{QStringLiteral("B")}, {7}}}},
                         {QStringLiteral("Zwei"), {{{1}}}}}));
    QProcess p;
    // The user profile lies in the temporary directory, because a LibreOffice already running with
    // the same profile would interfere with this call.
    p.start(office,
            {QStringLiteral("--headless"),
             QStringLiteral("-env:UserInstallation=file://") + Dir.filePath(QStringLiteral("lo")),
             QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), Dir.path(), xlsx});
    // Two minutes, well above Qt's default of 30 seconds, as a first start also has to create the
    // profile. That the process ended says nothing about its success, so the file itself is
    // checked next.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString xls = Dir.filePath(QStringLiteral("alt.xls"));
    ASSERT_TRUE(QFile::exists(xls));
    Read(xls);
    EXPECT_EQ(Engine->GetExcelSheets(), QStringList({"Blatt", "Zwei"}));
    EXPECT_EQ(CellsOf(*Engine), Rows({{"Name", "Wert", "Tag"}, {"Köln", "2,5", "17.12.2026"}, {"B", "7"}}));
    Read(xls, 2);
    EXPECT_EQ(CellsOf(*Engine), Rows({{"1"}}));
}

TEST_F(Import, WorkbooksAreReadByWhatTheyHold) {
    const QString xlsx = Dir.filePath(QStringLiteral("neu.xlsx"));
    ASSERT_TRUE(WriteXlsx(xlsx, {{QStringLiteral("Blatt"), {{{QStringLiteral("Köln")}, {2.5}}}}}));
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xlsxBytes = f.readAll();
    // The old format built in memory, one sheet of one row and two columns, so this test does
    // without LibreOffice.
    const QByteArray xlsBytes =
        XlsFile(XlsStream({{QStringLiteral("Blatt"), 1, 2, {{0, 0, QString::fromUtf8("Köln")}, {0, 1, 2.5}}}}));
    const QString utf16 = QString::fromUtf8("Köln\t2,5\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList sheets; // none for a text
    };
    // The names contradict the contents: a new workbook called .xls, an old one called .xlsx, and
    // two plain texts called .xls. All must give the same two cells, and the texts no sheets.
    const Case cases[] = {
        {"neu.xls", xlsxBytes, {"Blatt"}},
        {"alt.xlsx", xlsBytes, {"Blatt"}},
        {"export.xls", "K\xC3\xB6ln;2,5\r\n", {}},
        {"unicode.xls", "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadError(File(QString::fromLatin1(c.name), c.bytes)), QString());
        EXPECT_EQ(Engine->GetExcelSheets(), c.sheets);
        EXPECT_EQ(CellsOf(*Engine), Rows({{QString::fromUtf8("Köln"), "2,5"}}));
    }
}

// ---- bad files ---------------------------------------------------------------------------------

TEST_F(Import, BadFilesAreRefusedWithTheirReason) {
    const QString good = Dir.filePath(QStringLiteral("gut.xlsx"));
    ASSERT_TRUE(WriteXlsx(good, {{QStringLiteral("T"), {{{QStringLiteral("a")}, {1.0}}}}}));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QByteArray noise(4096, '\0');
    // A fixed formula in place of random numbers, so each run sees the same bytes. They begin with
    // 13 and 151, which opens neither a zip nor an old workbook.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // A workbook whose parts are all found, but cell A1 points to shared text 9 and the zip holds
    // no shared texts. The error therefore has to name the part and the cell.
    QByteArray badCell =
        ZipOf({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"T\" r:id=\"r1\" "
                                   "xmlns:r=\"urn:r\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" "
                                              "Target=\"s.xml\"/></Relationships>"},
               {"xl/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v>"
                            "</c></row></sheetData></worksheet>"}});
    // The declaration alone is refused; the entity is never used in the document.
    const QByteArray entities = ZipOf({{"xl/workbook.xml", "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><workbook/>"}});
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // Half a zip lacks the directory at its end and so counts as no workbook. The HTML page is
    // recognised behind a byte order mark, a line break and a space. The long line has 2,097,152
    // characters against the 262,144 allowed.
    const Case cases[] = {
        {"zufall.xls", noise, "Die Datei ist keine Excel-Arbeitsmappe."},
        {"zufall.xlsx", noise, "Die Datei ist keine Excel-Arbeitsmappe."},
        {"halb.xlsx", bytes.left(bytes.size() / 2), "Die Datei ist keine Excel-Arbeitsmappe."},
        {"leer.xls", "", "Die Datei ist leer."},
        {"seite.xls", "\xEF\xBB\xBF\r\n <!DOCTYPE html><html><body><table><tr><td>1</td></tr></table></body></html>",
         "Die Datei ist keine Excel-Arbeitsmappe, sondern eine HTML- oder XML-Datei. Als Arbeitsmappe (.xlsx) "
         "gespeichert, kann sie eingelesen werden."},
        {"tabelle.xlsx", "<?xml version=\"1.0\"?><Workbook/>",
         "Die Datei ist keine Excel-Arbeitsmappe, sondern eine HTML- oder XML-Datei. Als Arbeitsmappe (.xlsx) "
         "gespeichert, kann sie eingelesen werden."},
        {"mappe.csv", bytes, "Die Datei ist keine Textdatei."},
        {"zelle.xlsx", badCell, "Die Arbeitsmappe ist beschädigt (xl/s.xml: Zelle A1)."},
        {"dtd.xlsx", entities, "Die Arbeitsmappe ist beschädigt (xl/workbook.xml: DTD)."},
        {"zeile.txt", QByteArray("a;b\n") + QByteArray(2 << 20, 'x'), "Zeile 2 ist länger als 262.144 Zeichen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(Text("a;b\n")); // something read before
        const QString file = File(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(ReadError(file), QStringLiteral("Zugriff auf Datei nicht möglich: ") + QString::fromUtf8(c.reason));
        // The file read just before must not stay on as the current one after a refusal.
        EXPECT_TRUE(Engine->GetFileName().isEmpty());
        EXPECT_FALSE(Engine->CanExecute());
    }
    EXPECT_EQ(ReadError(Dir.filePath(QStringLiteral("fehlt.txt"))),
              QStringLiteral("Zugriff auf Datei nicht möglich: Die Datei \"%1\" wurde nicht gefunden.")
                  .arg(Dir.filePath(QStringLiteral("fehlt.txt"))));
}

TEST_F(Import, ReadsStopAtTheirLimits) {
    const QString book = Dir.filePath(QStringLiteral("gross.xlsx"));
    // 200 rows of 5 cells, 1000 in all, ten times the limit set below.
    std::vector<std::vector<TXlsxOut>> rows(200, std::vector<TXlsxOut>(5, TXlsxOut{1.5}));
    ASSERT_TRUE(WriteXlsx(book, {{QStringLiteral("T"), rows}}));
    // A part that unpacks far beyond what its zip takes: a zip bomb in small.
    const QByteArray bomb = ZipOf({{"xl/workbook.xml", "<workbook>" + QByteArray(4 << 20, ' ') + "</workbook>"}});
    const QString bombFile = File(QStringLiteral("bombe.xlsx"), bomb);
    // Makes sure the sample is what it claims to be: 4 MB of spaces packed into less than 64 KB. A
    // check of the file's size could not catch it; the unpacked bytes have to be counted.
    ASSERT_LT(bomb.size(), 64 << 10);
    // Thirty separators after the "a" give 30 cells, as the last one adds none, against a limit of
    // 20.
    QByteArray wide = QByteArray("a") + QByteArray(30, ';') + "\n";
    const QString wideFile = File(QStringLiteral("breit.txt"), wide);
    QByteArray longText;
    for (int i = 0; i < 40; ++i)
        longText += "1;2\n";
    const QString longFile = File(QStringLiteral("lang.txt"), longText);
    // An old workbook of 140 different texts of 8,000 characters each.
    TXlsOutSheet texts{QStringLiteral("T"), 140, 1, {}};
    // The leading number makes each text different, so none can be shared. Together they have
    // 1,120,000 characters, just above the limit of 1,048,576, though each is short by itself.
    for (quint16 r = 0; r < 140; ++r)
        texts.Cells.push_back({r, 0, QString::number(r).leftJustified(8000, QLatin1Char('x'))});
    const QString textsFile = File(QStringLiteral("texte.xls"), XlsFile(XlsStream({texts})));

    struct Case {
        QString file;
        TImportLimits limits;
        const char* error;
    };
    // Each set changes a single limit and leaves the others at their defaults, so the message
    // shows which limit stopped the read.
    TImportLimits part;
    part.PartBytes = 1 << 20;
    TImportLimits cells;
    cells.Cells = 100;
    TImportLimits cols;
    cols.Cols = 20;
    TImportLimits lines;
    lines.Rows = 30;
    TImportLimits sheets;
    // The smallest workbook has one sheet, so zero is the limit that a one-sheet file exceeds.
    sheets.Sheets = 0;
    TImportLimits chars;
    chars.TextChars = 1 << 20;
    for (const Case& c : {Case{bombFile, part, "Ein Teil der Arbeitsmappe ist größer als 1 MB (xl/workbook.xml)."},
                          Case{book, cells, "Die Tabelle hat mehr als 100 Zellen."},
                          Case{wideFile, cols, "Die Tabelle hat mehr als 20 Spalten."},
                          Case{longFile, lines, "Die Tabelle hat mehr als 30 Zeilen."},
                          Case{book, sheets, "Die Tabelle hat mehr als 0 Tabellenblätter."},
                          Case{textsFile, chars, "Die Texte der Arbeitsmappe sind länger als 1 MB."}}) {
        SCOPED_TRACE(c.file.toStdString());
        // ReadImportFile returns the bare reason. The words about access to the file, which
        // BadFilesAreRefusedWithTheirReason expects in front, appear when reading through the
        // engine.
        EXPECT_EQ(ReadImportFile(c.file, 1, false, {}, c.limits).Error, QString::fromUtf8(c.error));
    }
    // The same files within the limits.
    EXPECT_EQ(ReadImportFile(book, 1, false).Lines.size(), 200u);
    EXPECT_EQ(ReadImportFile(longFile, 1, false).Lines.size(), 40u);
    EXPECT_EQ(ReadImportFile(textsFile, 1, false).Lines.size(), 140u);
}

TEST_F(Import, ACancelledReadSaysSo) {
    // Set before the read begins, so the outcome does not depend on timing and a file of one line
    // is enough. The flag is passed by address and has to outlive the call.
    std::atomic<bool> cancel{true};
    const TImportData d = ReadImportFile(Text("1;2\n"), 1, false, {{}, &cancel});
    EXPECT_EQ(d.Error, QStringLiteral("Das Einlesen wurde abgebrochen."));
}

} // namespace
