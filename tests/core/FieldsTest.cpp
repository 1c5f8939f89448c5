// tests/core/FieldsTest.cpp
#include "MemStream.h"
#include "TestSupport.h"
#include "files/unBlockStream.h"
#include "fields/unFieldBlocks.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "survey/unMAView.h"

#include <QMap>

#include <typeinfo>

#include <gtest/gtest.h>

namespace {

// Reads a stored catalogue into f the way its owner does: with the begin block current.
void Load(TFields& f, const QByteArray& bytes, bool insert, const TMAView& ma) {
    auto s = MemReader(bytes);
    // A failed assertion leaves only this helper, not the calling test, which then goes on with f
    // unloaded.
    ASSERT_TRUE(s->ReadBlock(bkFields::Section));
    ASSERT_EQ(s->ID(), bkFields::Section);
    f.BlockLoad(*s, insert, ma);
}

// Lists the IDs in column order, so comparing the result checks the order as well as the content.
std::vector<qint32> IDs(const TFields& f) {
    std::vector<qint32> ids;
    for (qint32 i = 0; i < f.Count(); ++i)
        ids.push_back(f[i]->ID);
    return ids;
}

// The survey and target groups a catalogue is loaded against; no MA columns in these tests
// unless they say so.
struct MAFixture {
    // Declared before MA because the view is built on this object: members are constructed in this
    // order and destroyed in reverse.
    std::unique_ptr<TMAData> Data = TMAData::Create(QString(), 0, 1, 0, 0, 0);
    TMAView MA{*Data};
    MAFixture() { MA.SetNew(); }

    TMAGroup* Group(qint32 id, const QString& name) {
        TMAGroup* g = MA.AddGroup(MA.NewGroup());
        // The ID assigned by NewGroup is replaced, so that a test can name the group by a fixed
        // number in a column's GId.
        g->ID = id;
        g->Name = name;
        return g;
    }
};

TMAField* AddMA(TFields& f, qint32 id, qint32 gid, TMAResult mr = mrNRWPro, TMASchaltung s = msPlan) {
    auto m = std::make_unique<TMAField>();
    m->ID = id;
    m->GId = gid;
    m->MAResult = mr;
    m->Schaltung = s;
    // The catalogue takes over ownership. The returned pointer stays usable only as long as the
    // column remains in f.
    return static_cast<TMAField*>(f.Add(std::move(m)));
}

TDataField* AddData(TFields& f, qint32 id, TFieldKind kind = fkNum) {
    auto d = std::make_unique<TDataField>(kind);
    d->ID = id;
    return static_cast<TDataField*>(f.Add(std::move(d)));
}

// Yields null for a column of another kind and also for a null pointer, so the result of GetField
// can be passed in directly.
TMathField* AsMath(TField* f) { return dynamic_cast<TMathField*>(f); }

} // namespace

TEST(Fields, NewIDsFollowTheHighestUserID) {
    struct Case {
        std::vector<qint32> ids;
        qint32 expected;
    };
    // User columns are numbered from 10001. Lower IDs such as 2050 belong to built-in columns and
    // do not count, and the highest ID decides, not the last: 10007 before 10002 gives 10008.
    for (const Case& c : {Case{{}, 10001}, Case{{1, 7, 2050}, 10001}, Case{{3, 10007, 10002}, 10008}}) {
        TFields f(fiZFace);
        for (qint32 id : c.ids)
            f.AddField(id, fkNum, "x", "", {});
        EXPECT_EQ(f.GetNewID(), c.expected);
    }
}

TEST(Fields, InsertingMovesUserColumnsAboveTheOpenPlansAndRemapsFormulaVariables) {
    MAFixture m;
    TFields file(fiGView);
    file.AddField(gvDtHaushalte, fkNum, "Haushalte (Datei)", "", {});
    AddData(file, 10001)->Name = "Umsatz";
    file.AddField(10002, fkStr, "Notiz", "", {});
    // The letters of a formula stand for the listed IDs by position: A is column 10001, B is
    // gvDtHaushalte.
    file.AddMathField(10003, "Umsatz je Haushalt", "", "A/B", {}, {10001, gvDtHaushalte});
    const QByteArray bytes = Stored(file);

    TFields open(fiGView);
    open.AddField(gvDtHaushalte, fkNum, "Haushalte", "", {});
    open.AddField(10005, fkNum, "Eigene", "", {});
    // The open plan's next ID is 10006, so the shift is 6: the file's 10001, 10002 and 10003
    // become 10007, 10008 and 10009.
    Load(open, bytes, true, m.MA);

    // The open plan's built-in column stays; the file's user columns follow under new IDs,
    // shifted by the open plan's next ID less 10000, so that no stored ID can meet one in use.
    EXPECT_EQ(IDs(open), (std::vector<qint32>{gvDtHaushalte, 10005, 10007, 10008, 10009}));
    EXPECT_EQ(open.GetField(gvDtHaushalte)->Name, "Haushalte");
    EXPECT_EQ(open.GetField(10007)->Name, "Umsatz");
    EXPECT_EQ(open.GetLoadID(10001), 10007);
    EXPECT_EQ(open.GetLoadID(gvDtHaushalte), gvDtHaushalte);
    TMathField* formula = AsMath(open.GetField(10009));
    ASSERT_TRUE(formula);
    ASSERT_EQ(formula->VarList.size(), 2u);
    EXPECT_EQ(formula->VarList[0]->ID, 10007);
    // Changing the ID alone would not do: the variable must also point to the column inside the
    // open catalogue, because evaluation goes through this pointer.
    EXPECT_EQ(formula->VarList[0]->Field, open.GetField(10007));
    EXPECT_EQ(formula->VarList[1]->ID, gvDtHaushalte); // built-in columns keep their IDs
    EXPECT_EQ(formula->VarList[1]->Field, open.GetField(gvDtHaushalte));
    EXPECT_EQ(formula->Fields, &open);
}

TEST(Fields, LoadingKeepsTheFileOrderAndAppendsMissingBuiltInColumns) {
    MAFixture m;
    TFields file(fiGView);
    file.AddField(gvAuflage, fkNum, "Auflage", "", {});
    file.AddField(gvName, fkStr, "", "", {});
    AddData(file, 10002);
    const QByteArray bytes = Stored(file);

    TFields open(fiGView);
    open.AddField(gvName, fkStr, "", "", {fpFix});
    open.AddField(gvCode, fkNum, "Orv-Code", "#0;;-", {fpMov, fpSiz});
    open.AddField(10001, fkNum, "Nur im offenen Plan", "", {});
    Load(open, bytes, false, m.MA);

    // Column 7 is not in the file: it follows the loaded ones. The user column that only the
    // open plan had is gone; the file's built-in column 1 replaces the open plan's.
    EXPECT_EQ(IDs(open), (std::vector<qint32>{gvAuflage, gvName, 10002, gvCode}));
    EXPECT_EQ(open.GetField(gvCode)->Format, "#0;;-");
    // The file's column replaces the open one completely, including its properties, so the fixed
    // flag is lost.
    EXPECT_FALSE(open.GetField(gvName)->Properties.Contains(fpFix));
    // A plain load leaves the stored IDs as they are, so there is no shift to report.
    EXPECT_EQ(open.LoadOffset(), 0);
    for (qint32 i = 0; i < open.Count(); ++i)
        EXPECT_EQ(open[i]->Fields, &open);
}

TEST(Fields, ObsoleteColumnsNeverSurviveALoad) {
    // The two lists probe the edges: 65 is kept between the obsolete 64 and 66, 75 and 77 enclose
    // 76, and 1999 and 2100 enclose the 2000s.
    const std::vector<qint32> obsolete{59, 60, 64, 66, 69, 76, 2000, 2050, 2099};
    const std::vector<qint32> kept{58, 65, 70, 75, 77, 1999, 2100};
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert);
        MAFixture m;
        TFields file(fiZFace);
        for (qint32 id : obsolete)
            file.AddField(id, fkNum, "alt", "", {});
        for (qint32 id : kept)
            file.AddField(id, fkNum, "", "", {});
        // Column 61 is not in the file at all; the formula has to go because its variable can no
        // longer be bound.
        file.AddMathField(10001, "über eine alte Spalte", "", "A*2", {}, {61});
        const QByteArray bytes = Stored(file);

        // The open plan has some of them too (from an older file read before).
        TFields open(fiZFace);
        open.AddField(63, fkNum, "alt", "", {});
        open.AddField(2001, fkNum, "alt", "", {});
        Load(open, bytes, insert, m.MA);
        for (qint32 id : obsolete)
            EXPECT_FALSE(open.GetField(id)) << id;
        EXPECT_FALSE(open.GetField(63));
        EXPECT_FALSE(open.GetField(2001));
        // The kept IDs are those of built-in columns, which are expected to arrive from the file
        // only in a plain load, not when inserting.
        if (!insert) {
            for (qint32 id : kept)
                EXPECT_TRUE(open.GetField(id)) << id;
        }
        // A formula over an obsolete column goes with it.
        for (qint32 i = 0; i < open.Count(); ++i)
            EXPECT_FALSE(AsMath(open[i])) << open[i]->ID;
    }
}

TEST(Fields, DataValuesReadTheSameInEveryLocale) {
    MAFixture m;
    QByteArray bytes;
    {
        // The settings hold until the end of this block, so the bytes are written under German
        // notation and read below under both.
        TFormatScope de(TFormatSettings::German());
        TFields f(fiGView);
        TDataField* d = AddData(f, 10001);
        d->SetValue("7", 1234.5);
        d->SetValue("8", QString("2.345,25")); // typed in the user's notation
        // Each value is one line of code, "^" and value. Numbers are kept there with a decimal
        // point whatever the user's notation, which makes the stored text independent of the
        // locale.
        EXPECT_EQ(d->Values(), QStringList({"7^1234.5", "8^2345.25"}));
        bytes = Stored(f);
    }
    for (const TFormatSettings& fs : {TFormatSettings::US(), TFormatSettings::German()}) {
        TFormatScope scope(fs);
        TFields f(fiGView);
        Load(f, bytes, false, m.MA);
        auto* d = dynamic_cast<TDataField*>(f.GetField(10001));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->GetValue("7").toDouble(), 1234.5);
        EXPECT_EQ(d->GetValue("8").toDouble(), 2345.25);
    }
    TFormatScope us(TFormatSettings::US());
    TDataField d(fkNum);
    // The same input style means something else here: under US settings the comma groups and the
    // point is the decimal sign.
    d.SetValue("1", QString("1,234.5"));
    EXPECT_EQ(d.Values(), QStringList({"1^1234.5"}));
}

TEST(Fields, DataValuesByKind) {
    TDataField num(fkNum);
    num.SetValue("7", 3.5);
    num.SetValue("7", QVariant()); // null keeps a number
    EXPECT_EQ(num.GetValue("7").toDouble(), 3.5);
    num.SetValue("7", QString("kein Wert")); // no number: stored empty
    EXPECT_EQ(num.Values(), QStringList({"7^"}));
    // An emptied number reads as 0, just like a code that has no line at all.
    EXPECT_EQ(num.GetValue("7"), QVariant(0));
    EXPECT_EQ(num.GetValue("fehlt"), QVariant(0));

    TDataField text(fkStr);
    text.SetValue("1", QString("alt"));
    text.SetValue("1", QVariant()); // null empties a text
    EXPECT_EQ(text.GetValue("1"), QVariant(QString()));
    EXPECT_EQ(text.Values(), QStringList({"1^"}));
    text.SetValue("2", true);
    // A line break inside a value would split its line in the stored list, so it is turned into a
    // single space.
    text.SetValue("3", QString("zwei\r\nZeilen"));
    EXPECT_EQ(text.GetValue("2").toString(), "ja");
    EXPECT_EQ(text.GetValue("3").toString(), "zwei Zeilen");

    // Needed for the typed dates below, which are read in the user's notation.
    TFormatScope de(TFormatSettings::German());
    TDataField date(fkDate);
    date.SetValue("1", QString("17.05.2024"));
    date.SetValue("2", QDate(2024, 5, 17));
    // 31 February is no date. It is stored without a value and therefore reads as 0, as an
    // unusable number does.
    date.SetValue("3", QString("31.02.2024"));
    EXPECT_EQ(date.GetValue("1").toDouble(), EncodeDate(QDate(2024, 5, 17)));
    EXPECT_EQ(date.GetValue("2").toDouble(), EncodeDate(QDate(2024, 5, 17)));
    EXPECT_EQ(date.GetValue("3"), QVariant(0));
}

TEST(Fields, ABadCodeLeavesTheStoredValue) {
    TDataField d(fkNum);
    d.SetValue("a", 2);
    // A code with "^" or a line break could not be told apart from the value or the next line in
    // the stored text, so it is refused before anything changes.
    for (const char* code : {"a^b", "a^", "a\r\n"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ErrorOf([&] { d.SetValue(code, 5); }), QString("Ungültiger Code: ") + code);
        EXPECT_EQ(d.GetValue("a").toDouble(), 2);
    }
    // The line of "a" is found, not one whose code merely begins with "a".
    d.SetValue("a1", 3);
    d.SetValue("a", 4);
    // The lines are sorted as whole texts including the separator. "1" comes before "^" in the
    // character set, so "a1^3" stands before "a^4".
    EXPECT_EQ(d.Values(), QStringList({"a1^3", "a^4"}));
}

TEST(Fields, DataLinesOfADamagedFileAreKeptAsTheyWere) {
    // A code twice and a line without a code: the first line of a code in sorted order counts,
    // every line is written back. "7" and "007" are two codes.
    const QString text = "9^3\r\nohne Code\r\n10^1\r\n9^2\r\n007^4\r\n7^5\r\n-5^6\r\n";
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkDataField::Section);
    // The text is written directly rather than through SetValue, which would not produce
    // duplicates or a line without a code.
    s->WriteLongStr(bkDataField::Values, text);
    s->WriteEnd(bkDataField::Section);
    ASSERT_TRUE(ReadFromStart(*s));
    TDataField d(fkNum);
    d.BlockLoad(*s, false);

    // The order is by character, not by number: "-" comes before the digits, and "10^1" stands
    // before "7^5".
    const QStringList sorted{"-5^6", "007^4", "10^1", "7^5", "9^2", "9^3", "ohne Code"};
    EXPECT_EQ(d.Values(), sorted);
    // "9^2" sorts before "9^3", so 2 is the value that counts although 3 came first in the file.
    EXPECT_EQ(d.GetValue("9").toDouble(), 2);
    EXPECT_EQ(d.GetValue("007").toDouble(), 4);
    // An integer is looked up by its plain decimal text, so 7 finds "7" and not "007".
    EXPECT_EQ(d.GetValue(7).toDouble(), 5);
    EXPECT_EQ(d.GetValue(-5).toDouble(), 6);
    // The maximum is taken by numeric value, so it is 10 even though "9" sorts after it.
    EXPECT_EQ(d.MaxNumCode(), 10);

    // The line that counted, "9^2", is replaced. Code 9 then reads 8, while the duplicate "9^3"
    // stays and takes its place before "9^8" in the list.
    d.SetValue("9", 8);
    EXPECT_EQ(d.GetValue(9).toDouble(), 8);
    EXPECT_EQ(d.Values(), QStringList({"-5^6", "007^4", "10^1", "7^5", "9^3", "9^8", "ohne Code"}));
    auto again = TBlockStream::MemCreate();
    d.BlockStore(*again);
    ASSERT_TRUE(ReadFromStart(*again));
    QString stored;
    // ReadBlock steps through the section until its end, and the text is picked up at the block
    // that carries the values.
    while (again->ReadBlock(bkDataField::Section))
        again->ReadLongStr(bkDataField::Values, stored);
    EXPECT_EQ(stored, "-5^6\r\n007^4\r\n10^1\r\n7^5\r\n9^3\r\n9^8\r\nohne Code\r\n");
}

// Without codes the result is 0, and a code such as "x" is passed over. 12 wins over 3 by value,
// although "12" sorts first as text.
TEST(Fields, MaxNumCodeCountsIntegerCodesOnly) {
    TDataField d(fkStr);
    EXPECT_EQ(d.MaxNumCode(), 0);
    for (const char* code : {"3", "12", "x"})
        d.SetValue(code, QString("v"));
    EXPECT_EQ(d.MaxNumCode(), 12);
}

TEST(Fields, EveryKindOfColumnSurvivesABlockRoundTrip) {
    MAFixture m;
    TFields f(fiKFace);
    TField* plain = f.AddField(5, fkDate, "Termin", "dd.mm.yy", {fpMov, fpFix});
    plain->OldWidth = 17;
    auto ivw = std::make_unique<TIVWField>();
    ivw->ID = 10001;
    ivw->Name = "IVW 2023-4 Ø EP Verkauf";
    ivw->Jahr = 2023;
    ivw->Quartal = 4;
    ivw->Tag = qt3;
    ivw->Typ = qaVerkauf;
    ivw->EPaper = true;
    f.Add(std::move(ivw));
    auto gfk = std::make_unique<TGfKField>();
    gfk->ID = 10002;
    gfk->Jahr = 2022;
    gfk->Typ = gfkK2PKW;
    f.Add(std::move(gfk));
    auto cross = std::make_unique<TMACrossField>();
    cross->ID = 10003;
    cross->CID = 12;
    cross->CResult = crProCol;
    cross->Band = 2;
    cross->Subband = 3;
    f.Add(std::move(cross));
    TDataField* num = AddData(f, 10004);
    num->SetValue("200", 12.75);
    num->SetValue("400", -3);
    TDataField* text = AddData(f, 10005, fkStr);
    text->SetValue("1", QString("Grüße"));
    f.AddMathField(10006, "Summe", "#0", "(A+B)*2", {fpTot}, {10004, 5});
    // The group must exist before loading, or the MA column 10007 that refers to it would be
    // dropped.
    m.Group(100, "Frauen");
    AddMA(f, 26, GIDGesamt, mrNRWPro, msPlan)->Name = "MA-Netto [%]";
    AddMA(f, 10007, 100, mrTKP, msPlus)->SetFormat();

    const QByteArray bytes = Stored(f);
    TFields g(fiKFace);
    Load(g, bytes, false, m.MA);
    // Equal bytes show that what is written is also read, but a member that is not written at all
    // would go unnoticed. The members are therefore compared one by one below.
    EXPECT_EQ(Stored(g), bytes);

    ASSERT_EQ(IDs(g), IDs(f));
    for (qint32 i = 0; i < f.Count(); ++i) {
        const TField& a = *f[i];
        const TField& b = *g[i];
        // The concrete class has to survive too: a column read back as a plain TField would lose
        // the members of its kind.
        EXPECT_EQ(typeid(a), typeid(b)) << a.ID;
    }
    EXPECT_EQ(g.GetField(5)->Kind, fkDate);
    EXPECT_EQ(g.GetField(5)->Properties, (TFieldProperties{fpMov, fpFix}));
    EXPECT_EQ(g.GetField(5)->OldWidth, 17);
    auto* i = dynamic_cast<TIVWField*>(g.GetField(10001));
    EXPECT_EQ(i->Name, "IVW 2023-4 Ø EP Verkauf");
    EXPECT_EQ(std::tuple(i->Jahr, i->Quartal, i->Tag, i->Typ, i->EPaper), std::tuple(2023, 4, qt3, qaVerkauf, true));
    EXPECT_TRUE(i->HasTotal());
    auto* k = dynamic_cast<TGfKField*>(g.GetField(10002));
    EXPECT_EQ(std::tuple(k->Jahr, k->Typ), std::tuple(2022, gfkK2PKW));
    auto* c = dynamic_cast<TMACrossField*>(g.GetField(10003));
    EXPECT_EQ(std::tuple(c->CID, c->CResult, c->Band, c->Subband), std::tuple(12, crProCol, 2, 3));
    EXPECT_EQ(dynamic_cast<TDataField*>(g.GetField(10004))->GetValue("200").toDouble(), 12.75);
    EXPECT_EQ(dynamic_cast<TDataField*>(g.GetField(10005))->GetValue("1").toString(), "Grüße");
    TMathField* formula = AsMath(g.GetField(10006));
    EXPECT_EQ(formula->Express, "(A+B)*2");
    EXPECT_EQ(formula->VarList[1]->Field, g.GetField(5));
    const QMap<qint32, double> row{{10004, 4}, {5, 1}};
    // A is column 10004 with 4 and B is column 5 with 1, so (4 + 1) * 2 = 10. The callback
    // supplies a row's value for each variable.
    EXPECT_EQ(formula->GetValue([&](const TField& v) { return row.value(v.ID); }), 10);
    auto* ma = dynamic_cast<TMAField*>(g.GetField(10007));
    EXPECT_EQ(std::tuple(ma->GId, ma->MAResult, ma->Schaltung, ma->Format),
              std::tuple(100, mrTKP, msPlus, QString("#,##0.00;;-")));
    EXPECT_EQ(g.GetField(26)->Name, "MA-Netto [%]");

    // A copy holds the same and binds to its own columns.
    TFields copy;
    // The formula pointers must be bound anew here; if they were merely copied they would still
    // lead into g and dangle once it is gone.
    copy.Assign(g);
    EXPECT_EQ(Stored(copy), bytes);
    EXPECT_EQ(AsMath(copy.GetField(10006))->VarList[0]->Field, copy.GetField(10004));
}

TEST(Fields, ALongFormulaIsKeptWholeAndOlderReadersFindItsBeginning) {
    MAFixture m;
    QString express = "A";
    // Starting with one letter and adding two characters at a time, the loop stops at 301
    // characters with 151 variables. With every variable at 1 the sum is 151, which proves that no
    // term was lost.
    while (express.size() < 300)
        express += "+A";
    TFields f(fiZFace);
    AddData(f, 10001);
    f.AddMathField(10002, "lang", "", express, {}, {10001});

    const QByteArray bytes = Stored(f);
    TFields g(fiZFace);
    Load(g, bytes, false, m.MA);
    TMathField* formula = AsMath(g.GetField(10002));
    ASSERT_TRUE(formula);
    EXPECT_EQ(formula->Express, express);
    EXPECT_EQ(formula->GetValue([](const TField&) { return 1.0; }), 151);

    // The formula leaf an older reader takes holds the first 255 characters.
    auto s = MemReader(bytes);
    QString leaf;
    while (s->ReadBlock(bkFields::Section))
        s->ReadStr(bkMathField::Express, leaf);
    EXPECT_EQ(leaf, express.left(255));
}

TEST(Fields, AFormulaThatRefersToItselfIsZero) {
    TFields f(fiGView);
    AddData(f, 10001);
    // The three kinds of circle: this formula names itself, x and y name each other, and overY
    // only leads into a circle. x is added before y exists, so its variable can be bound only by
    // the UpdatePointer call below.
    TMathField* self = f.AddMathField(10002, "selbst", "", "A+B", {}, {10001, 10002});
    TMathField* x = f.AddMathField(10003, "x", "", "A*2", {}, {10004}); // x and y need each other
    TMathField* y = f.AddMathField(10004, "y", "", "A+1", {}, {10003});
    TMathField* overY = f.AddMathField(10005, "über y", "", "A+5", {}, {10004});
    TMathField* plain = f.AddMathField(10006, "einfach", "", "A*3", {}, {10001});
    f.UpdatePointer();
    // A circle is not a missing variable: all the columns exist, so UpdatePointer keeps them, and
    // only evaluation yields 0.
    ASSERT_EQ(f.Count(), 6);

    // The row's value of a column: a formula column evaluates with the same callback.
    std::function<double(const TField&)> value = [&](const TField& c) -> double {
        if (const auto* m = dynamic_cast<const TMathField*>(&c))
            return m->GetValue(value);
        return 7;
    };
    EXPECT_EQ(self->GetValue(value), 0);
    EXPECT_EQ(x->GetValue(value), 0);
    EXPECT_EQ(y->GetValue(value), 0);
    // The 0 spreads: y + 5 would be 5 if y merely counted as 0, but a formula that leads into a
    // circle is 0 as a whole.
    EXPECT_EQ(overY->GetValue(value), 0);
    EXPECT_EQ(plain->GetValue(value), 21);

    // The walks over the variables' columns end too.
    EXPECT_TRUE(self->IsConcerned(10001));
    EXPECT_FALSE(x->IsConcerned(10001));
    EXPECT_TRUE(overY->IsConcerned(10003));
    EXPECT_FALSE(x->HasMA());
    EXPECT_FALSE(self->HasTotal()); // column 10001 has no total
}

TEST(Fields, UpdatePointerRemovesFormulasUntilEveryVariableIsBound) {
    TFields f(fiZFace);
    AddData(f, 10001);
    // 10002 is checked after 10003 and goes only then: 10003, bound to it before, must go too.
    f.AddMathField(10002, "fehlt", "", "A", {}, {10009});
    f.AddMathField(10003, "über fehlt", "", "A", {}, {10002});
    f.AddMathField(10004, "bleibt", "", "A", {}, {10001});
    f.UpdatePointer();
    EXPECT_EQ(IDs(f), (std::vector<qint32>{10001, 10004}));

    // A freed column leaves its formulas without a column until the next binding removes them.
    f.FreeField(10001);
    TMathField* left = AsMath(f.GetField(10004));
    ASSERT_TRUE(left);
    // FreeField clears the pointers to the column it deletes, so that no formula is left pointing
    // to freed memory.
    EXPECT_EQ(left->VarList[0]->Field, nullptr);
    // With an unbound variable the result is 0, even though the callback would supply 1.
    EXPECT_EQ(left->GetValue([](const TField&) { return 1.0; }), 0);
    f.UpdatePointer();
    EXPECT_EQ(f.Count(), 0);
}

TEST(Fields, FormulaTotalsFollowTheirColumns) {
    TFields f(fiGView);
    f.AddField(4, fkNum, "Einw.", "", {fpTot});
    f.AddField(6, fkNum, "Haushalte", "", {fpTot});
    f.AddField(18, fkStr, "Bundesland", "", {fpTot});
    // A formula has a total when every column it uses has one. Column 18 is a text and has none
    // despite its fpTot, which rules out the next formula. A formula without variables passes, and
    // fpTot on the formula itself overrides the check.
    EXPECT_TRUE(f.AddMathField(10001, "", "", "A+B", {}, {4, 6})->HasTotal());
    EXPECT_FALSE(f.AddMathField(10002, "", "", "A+B", {}, {4, 18})->HasTotal());
    EXPECT_TRUE(f.AddMathField(10003, "", "", "2*3", {}, {})->HasTotal());
    EXPECT_TRUE(f.AddMathField(10004, "", "", "A+B", {fpTot}, {4, 18})->HasTotal());
}

TEST(Fields, AFormulaWithASyntaxErrorIsZero) {
    TFields f(fiZFace);
    AddData(f, 10001);
    TMathField* m = f.AddMathField(10002, "", "", "A+*2", {}, {10001});
    // The faulty formula stays in the catalogue as a column without a parse tree, so a planner's
    // typing error does not lose the column.
    EXPECT_FALSE(m->Evaluater->HasTree());
    EXPECT_EQ(m->GetValue([](const TField&) { return 1.0; }), 0);
    int pos = 0;
    int len = 0;
    // The callback reports where parsing failed, counted from 1: the C in "A+C" is at position 3
    // with length 1.
    EXPECT_FALSE(m->Parse("A+C", [&](int p, int l) {
        pos = p;
        len = l;
    }));
    EXPECT_EQ(std::pair(pos, len), std::pair(3, 1)); // C is no variable of the column
    // Variable letters are read without regard to case, and a successful Parse replaces what the
    // failed one left: 4 * 2 = 8.
    EXPECT_TRUE(m->Parse("a*2"));
    EXPECT_EQ(m->GetValue([](const TField&) { return 4.0; }), 8);
}

TEST(Fields, MAColumnsOfMissingGroupsAreDropped) {
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert);
        MAFixture m;
        TFields file(fiZFace);
        AddMA(file, 10001, GIDGesamt);
        AddMA(file, 10002, 100);
        AddMA(file, 10003, 101);
        file.AddMathField(10004, "über eine verlorene", "", "A", {}, {10003});
        const QByteArray bytes = Stored(file);

        // Inserting: the file's groups 100 and 101 arrived as 105 and 106, and 106 did not
        // (it was dropped as undefined, say); the built-in groups keep their IDs.
        m.Group(insert ? 105 : 100, "Frauen");
        // When inserting, the file's group IDs are shifted by this amount before they are looked
        // up, so 100 finds the group 105.
        m.MA.GIDOffset = insert ? 5 : 0;
        TFields open(fiZFace);
        Load(open, bytes, insert, m.MA);
        // Inserting into an empty catalogue shifts the columns by 1, so 10001 and 10002 become
        // 10002 and 10003. The third column goes because its group is missing, and the formula
        // over it follows.
        EXPECT_EQ(IDs(open), insert ? (std::vector<qint32>{10002, 10003}) : (std::vector<qint32>{10001, 10002}));
        // The overall group is built in, so the offset must not be applied to it; otherwise this
        // column would lose its group.
        EXPECT_EQ(dynamic_cast<TMAField*>(open[0])->GId, GIDGesamt);
        EXPECT_EQ(dynamic_cast<TMAField*>(open[1])->GId, insert ? 105 : 100);
    }
}

TEST(Fields, MAColumnNamesAndFormats) {
    MAFixture m;
    m.Group(100, "Frauen");
    struct Case {
        qint32 gid;
        TMAResult mr;
        TMASchaltung s;
        const char* name;
        const char* format;
        bool total;
    };
    // A name is made of the group's name, the caption of the result and, for some results, a mark
    // of the insertion count: "(1)" for msOne and "(Z)" for msPlus, nothing for msPlan. mrAffin
    // carries no mark even with msOne. An unknown group such as 7 gives "Undefiniert" alone, while
    // its format still follows from the result.
    const Case cases[] = {
        {100, mrNRWPro, msOne, "Frauen MA-Netto[%](1)", "#,##0.0;;-", false},
        {100, mrAffin, msOne, "Frauen MA-Affinität", "#,##0;;-", true},
        {100, mrNRWTsd, msPlus, "Frauen MA-Netto[Tsd](Z)", "#,##0;;-", false},
        {GIDGesamt, mrKonNut, msPlan, "Gesamtheit MA-Kontakte", "#,##0.0;;-", true},
        {100, mrTKP, msOne, "Frauen MA-TKP[€](1)", "#,##0.00;;-", false},
        {100, mrHHEink, msPlan, "Frauen MA-ØHH-Eink.[€]", "#,##0;;-", true},
        {7, mrNRWPro, msOne, "Undefiniert", "#,##0.0;;-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMAField f;
        f.GId = c.gid;
        f.MAResult = c.mr;
        f.Schaltung = c.s;
        // The name needs the view to look up the group, whereas the format depends on the column's
        // own result alone.
        f.SetName(m.MA);
        f.SetFormat();
        EXPECT_EQ(f.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(f.Format, c.format);
        EXPECT_EQ(f.HasTotal(), c.total);
        EXPECT_TRUE(f.HasMA());
    }
    EXPECT_EQ(MAResultCaption(mrZGInt), "MA-Gruppe[Interviews]");
    EXPECT_EQ(MAResultCaption(mrKLKFal), QString::fromUtf8("MA-Kernleser [Fälle]"));
}

TEST(Fields, SurveyDependenceReachesFormulas) {
    MAFixture m;
    TFields area(fiGView);
    area.AddField(gvLWert, fkNum, "L-Wert", "", {fpTot});
    area.AddField(gvLWertEinw, fkNum, "L-Wert Basis", "", {fpTot});
    // It refers to gvLWert, so it must be recognised as dependent on the survey through its
    // variable, without any MA column in this catalogue.
    area.AddMathField(gvLWertProzent, "L-Wert [%]", "#0.0;;-", "A/B*100", {}, {gvLWert, gvLWertEinw});
    TFields papers(fiZFace); // the same ID in the newspapers' catalogue
    papers.AddField(gvLWert, fkNum, "", "", {});
    AddMA(papers, 10001, GIDGesamt);
    papers.AddMathField(10002, "", "", "A*2", {}, {10001});
    papers.AddMathField(10003, "", "", "A*2", {}, {gvLWert});
    EXPECT_TRUE(area.GetField(gvLWert)->HasMA()); // the L-value of the areas only
    EXPECT_FALSE(area.GetField(gvLWertEinw)->HasMA());
    EXPECT_TRUE(area.GetField(gvLWertProzent)->HasMA());
    EXPECT_FALSE(papers.GetField(gvLWert)->HasMA());
    EXPECT_TRUE(papers.GetField(10002)->HasMA());
    EXPECT_FALSE(papers.GetField(10003)->HasMA());
    // The ID is made unique across catalogues: a column of fiZFace gets 1000000 added to its
    // 10002.
    EXPECT_EQ(papers.GetField(10002)->AbsID(), 1010002);
}

TEST(Fields, ADamagedCatalogueLeavesTheOpenOneAsItWas) {
    MAFixture m;
    TFields open(fiZFace);
    open.AddField(3, fkNum, "Auflage", "", {});
    AddData(open, 10001)->SetValue("1", 2.5);
    // Stored bytes serve as a snapshot, so the comparison after the failed loads covers the
    // columns, their order and their values.
    const QByteArray before = Stored(open);

    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkFields::Section);
    s->WriteBegin(bkField::Section);
    // The first column is sound, so the error comes only after something has been read. A loader
    // that changed the open catalogue as it went would leave column 4 behind.
    s->WriteLon(bkField::ID, 4);
    s->WriteEnd(bkField::Section);
    s->WriteBegin(bkField::Section);
    s->WriteSma(bkField::ID, 5); // a number of the wrong width
    s->WriteEnd(bkField::Section);
    s->WriteEnd(bkFields::Section);
    for (bool insert : {false, true}) {
        EXPECT_EQ(ErrorOf([&] { Load(open, MemBytes(*s), insert, m.MA); }), "Ungültiger Blockstream");
        EXPECT_EQ(Stored(open), before);
        // After a failed insertion too, the shift must be back at 0, or later ID lookups would use
        // a load that did not happen.
        EXPECT_EQ(open.LoadOffset(), 0);
    }

    // Bytes no enumeration has become its first member; a second column of an ID is left out.
    s = TBlockStream::MemCreate();
    s->WriteBegin(bkFields::Section);
    for (qint32 i = 0; i < 2; ++i) {
        s->WriteBegin(bkMAField::Section);
        s->WriteBegin(bkField::Section);
        s->WriteLon(bkField::ID, 10001);
        s->WriteByt(bkField::Kind, 9);
        s->WriteByt(bkField::Properties, 0xFF);
        s->WriteEnd(bkField::Section);
        s->WriteByt(bkMAField::MAResult, 200);
        // The two columns differ only in this byte, 3 and 4, neither of which is a valid member.
        s->WriteByt(bkMAField::Schaltung, 3 + i);
        s->WriteEnd(bkMAField::Section);
    }
    s->WriteEnd(bkFields::Section);
    Load(open, MemBytes(*s), false, m.MA);
    // The loaded column comes first and the open plan's built-in column 3 is appended. The open
    // data column 10001 has given way to the file's MA column with the same ID.
    ASSERT_EQ(IDs(open), (std::vector<qint32>{10001, 3}));
    auto* f = dynamic_cast<TMAField*>(open[0]);
    ASSERT_TRUE(f);
    EXPECT_EQ(std::tuple(f->Kind, f->MAResult, f->Schaltung), std::tuple(fkNum, mrNone, msOne));
    // Of the byte 0xFF only the seven lowest bits are kept; the unused top bit is cleared on
    // reading.
    EXPECT_EQ(f->Properties.Bits(), 0x7F);
}
