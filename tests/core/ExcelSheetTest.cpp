// tests/core/ExcelSheetTest.cpp
#include "OpenerStandIn.h"
#include "ShownBoxes.h"
#include "TestSupport.h"
#include "XlsxRead.h"
#include "base/unFormat.h"
#include "gui/unAppError.h"
#include "gui/unExcelShow.h"
#include "office/unExcelSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Exercises the spreadsheet class from single cells up to the saved workbook: names and format
// strings are translated, formulas are evaluated in memory, and sheets are saved to xlsx, read
// back and handed to an opener program. The sheet computes its own results. Saved files are
// therefore checked twice, once for the stored formula and value through ReadXlsx and once against
// the values CalcCells returns. Tests that depend on separators set the German format settings
// first, and files go to temporary folders.
TEST(ExcelSheet, ColumnNamesAndDateFormats) {
    // Counts like an odometer without a zero: trailing Zs turn to A and carry to the left. In
    // "BZZ" both Zs wrap and B becomes C, giving "CAA"; "ZZ" has nothing left to carry into and
    // grows to "AAA". The empty name stands before A, and "XFD" is the last column of an xlsx
    // sheet.
    for (const auto& [from, to] : std::vector<std::pair<QString, QString>>{{"", "A"},
                                                                           {"A", "B"},
                                                                           {"Y", "Z"},
                                                                           {"Z", "AA"},
                                                                           {"AZ", "BA"},
                                                                           {"ZZ", "AAA"},
                                                                           {"BZZ", "CAA"},
                                                                           {"XFC", "XFD"}})
        EXPECT_EQ(NextExcelColumn(from), to) << from.toStdString();
    // Day letters become T, year letters J and month letters a capital M, whatever their case;
    // hours, minutes, separators and an empty format pass through unchanged.
    for (const auto& [from, to] : std::vector<std::pair<QString, QString>>{{"dd.mm.yyyy", "TT.MM.JJJJ"},
                                                                           {"D/M/YY hh:nn", "T/M/JJ hh:nn"},
                                                                           {"ddd, d. mmmm", "TTT, T. MMMM"},
                                                                           {"", ""}})
        EXPECT_EQ(ExcelDateFormat(from), to) << from.toStdString();
}

// An empty negative section is filled from the first with a minus in front, so "#,##0;;-" yields
// three sections. A comma after the last digit would make a workbook divide by a thousand, so "0,"
// becomes "#,0", which only groups. "E+" is quoted as plain text instead of switching to
// exponents.
TEST(ExcelSheet, FormatsAreWrittenInTheFilesNotation) {
    // The date expectations below take their "." from these settings; the number patterns keep ","
    // and "." in spite of them.
    InitFormatSettings(TFormatSettings::German());
    // Numbers: nothing translated, literal text quoted, empty sections shown as the system shows them.
    for (const auto& [from, to] : std::vector<std::pair<QString, QString>>{
             {"", ""},
             {"0.00", "0.00"},
             {"#,##0;;-", R"(#,##0;-#,##0;"-")"},
             {"#,##0.00;;", "#,##0.00;-#,##0.00;#,##0.00"},
             {"#0 %", R"(#0" %")"},
             {"#,##0.0 'Tsd.'", R"(#,##0.0" Tsd.")"},
             {"0,", "#,0"},
             {"0,000.0#", "0,000.0#"},
             {"#,##0;(#,##0)", R"x(#,##0;"("#,##0")")x"},
             {"0.0E+0", R"(0.0"E+"0)"},
         })
        EXPECT_EQ(ExcelNumberFormat(from), to) << from.toStdString();
    // Dates: "n" is the minute, "/" and ":" the user's separators.
    EXPECT_EQ(ExcelDateTimeFormat("dd.mm.yyyy hh:nn"), R"(dd"."mm"."yyyy" "hh":"mm)");
    // The slash is replaced by the German date separator and quoted, so the workbook shows a dot
    // wherever it is opened.
    EXPECT_EQ(ExcelDateTimeFormat("d/m/yy"), R"(d"."m"."yy)");
}

TEST(ExcelSheet, CellsAndFormulasReadBack) {
    TExcelSheet s("Kostenplan");
    s.SetCell("A1", 10.5);
    s.SetCell("A2", 2);
    s.SetCell("A3", QStringLiteral("Text"));
    s.SetCell("B1", 0);
    s.SetCell("B2", 4);
    // Storing a formula that refers to itself raises no error; the circle only shows as an invalid
    // value when the cell is read, as the "=C9" case expects.
    s.SetCell("C9", QStringLiteral("=C9+1"));
    s.SetCell("D1", true);
    EXPECT_EQ(s.GetCell("A1"), QVariant(10.5));
    // Addresses are accepted in lower case and, as in the next line, with the dollar signs of an
    // absolute reference.
    EXPECT_EQ(s.GetCell("a2"), QVariant(2.0)); // numbers come back as doubles
    EXPECT_EQ(s.GetCell("$A$3"), QVariant(QStringLiteral("Text")));
    // A cell that was not set reads as an invalid QVariant, although a formula counts it as 0
    // ("=Z99+1" gives 1).
    EXPECT_FALSE(s.GetCell("Z99").isValid());
    struct Case {
        const char* formula;
        QVariant value; // invalid for an error
    };
    // Some results need care. 2.675 has no exact binary form and lies slightly below the half, yet
    // must round to 2.68; -2.5 rounds away from zero to -3. The sign binds tighter than the power,
    // so -2^2 is 4. max(A1:B2,11) is 11, min(A2,B1) is 0 and abs(-1) is 1, together 12.
    // Comparisons yield the number 1, not a bool.
    for (const Case& c : {
             Case{"=round(sum(A1:A3),2)", 12.5},           // text in a range is left out
             Case{"=if(B1=0,0,round(A1*1000/B1,2))", 0.0}, // the branch not taken may divide by zero
             Case{"=IF(B2=0,0,ROUND(A1*1000/B2,2))", 2625.0},
             Case{"=round(2.675,2)", 2.68},
             Case{"=round(-2.5,0)", -3.0},
             Case{"=A1*(1-B2/100)*(1-5/100)", 10.5 * 0.96 * 0.95},
             Case{"=-2^2", 4.0},
             Case{"=(1+2)*3-4/2", 7.0},
             Case{"=max(A1:B2,11)-min(A2,B1)+abs(-1)", 12.0},
             Case{"=A1<>B1", 1.0},
             Case{"=Z99+1", 1.0}, // an empty cell counts 0
             Case{"=D1+1", 2.0},
             // Texts as results, in comparisons (without regard to case, after every number) and in quotes.
             Case{R"(=IF(A1>10,"groß","klein"))", QStringLiteral("groß")},
             Case{R"(=if(A2>10,"groß","klein"))", QStringLiteral("klein")},
             Case{"=A3", QStringLiteral("Text")},
             Case{R"(=if(A3="TEXT",1,2))", 1.0},
             Case{R"(=A3>1000)", 1.0},
             Case{R"(="Er sagte ""ja""")", QStringLiteral("Er sagte \"ja\"")},
             Case{"=1/0", QVariant()},
             Case{"=A3+1", QVariant()},
             Case{R"(=if(A3,1,2))", QVariant()},
             Case{R"(=sum("1",2))", QVariant()},
             Case{R"(="offen)", QVariant()},
             Case{"=C9", QVariant()}, // a formula that needs itself
             Case{"=foo(1)", QVariant()},
             Case{"=A1+", QVariant()},
             Case{"=sum(A1:A3", QVariant()},
             Case{"=A1:A3", QVariant()},
         }) {
        SCOPED_TRACE(c.formula);
        // Each case overwrites the same cell. Even a malformed formula is stored without an
        // exception, and its failure appears only in GetCell.
        s.SetCell("E5", QString::fromUtf8(c.formula));
        const QVariant v = s.GetCell("E5");
        ASSERT_EQ(v.isValid(), c.value.isValid());
        ASSERT_EQ(v.typeId(), c.value.typeId());
        if (c.value.typeId() == QMetaType::Double) {
            // Products such as 10.5 * 0.96 * 0.95 may differ in the last bits depending on the
            // order of the multiplications, so doubles are compared with a tolerance.
            EXPECT_NEAR(v.toDouble(), c.value.toDouble(), 1e-9);
        } else if (c.value.isValid()) {
            EXPECT_EQ(v.toString(), c.value.toString());
        }
    }
    // Among the refused addresses, row 1048577 and column XFE lie one step beyond the xlsx limits
    // of 1048576 rows and column XFD. The others lack a column or a row, or break off inside a
    // range.
    for (const char* bad : {"", "B0", "3B", "A1048577", "XFE1", "A1:", "A1:B", "1:2"})
        EXPECT_FALSE(ErrorOf([&] { s.SetCell(QString::fromLatin1(bad), 1); }).isEmpty()) << bad;
    // SetCell wants cells and refuses a whole column, while HideColumn wants a column and refuses
    // a cell.
    EXPECT_FALSE(ErrorOf([&] { s.SetCell("C:C", 1); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { s.HideColumn("C1"); }).isEmpty());
}

TEST(ExcelSheet, WrittenWorkbookReadsBack) {
    InitFormatSettings(TFormatSettings::German());
    QTemporaryDir dir;
    const QString file = dir.filePath("plan.xlsx");
    TExcelSheet s("MA-Pläne");
    s.SetCell("A1", QStringLiteral("Größe der Zielgruppe, Männer über 50"));
    s.SetCell("B1", QStringLiteral("Netto"));
    s.SetCell("B2", 1234.5);
    s.SetCell("B3", -2.25);
    s.NumberFormat("B2:B3", "#,##0.00;;-");
    // 1234.5 - 2.25 is 1232.25, and the half goes up to 1232.3 at one decimal. The file must carry
    // both the formula and this result.
    s.SetCell("B4", QStringLiteral("=round(sum(B2:B3),1)"));
    s.SetFontColor("B4", 0xFF0000); // blue, as plan data store it
    // The alignment is set while A2 is still empty; storing the text afterwards must not reset it.
    s.SetAlign("A2", xaRight);
    s.SetCell("A2", QStringLiteral("Gesamt"));
    s.SetCell("C1", QDate(2024, 3, 31));
    s.DateFormat("C1", "dd.mm.yyyy");
    s.SetCell("D1", true);
    s.HideColumn("C");
    s.AutoFit();
    s.FreezePanes("E2");
    s.SaveToFile(file);

    const TXlsxBook b = ReadXlsx(file);
    EXPECT_EQ(b.SheetNames, QStringList{"MA-Pläne"});
    EXPECT_EQ(b.Cells.at("A1").Value, "Größe der Zielgruppe, Männer über 50");
    EXPECT_EQ(b.Cells.at("B3").Value, "-2.25");
    EXPECT_EQ(b.StyleOf("B3").NumFmt, R"(#,##0.00;-#,##0.00;"-")");
    // The file holds the formula without its equals sign and with the function names in capitals,
    // although it was entered in lower case.
    EXPECT_EQ(b.Cells.at("B4").Formula, "ROUND(SUM(B2:B3),1)");
    EXPECT_EQ(b.Cells.at("B4").Value, "1232.3"); // the result the sheet computed
    // The plan's colour number has blue in its highest byte, the file has alpha, red, green, blue.
    // 0xFF0000 therefore turns into FF for opaque, 00, 00 and FF for blue.
    EXPECT_EQ(b.StyleOf("B4").Color, "FF0000FF");
    EXPECT_EQ(b.StyleOf("A2").Align, "right");
    // Dates are stored as serial day numbers: 1 January 2024 is 45292, and 31 March comes 90 days
    // later, at 45382. Only the cell's format makes it a date.
    EXPECT_EQ(b.Cells.at("C1").Value, "45382");
    EXPECT_EQ(b.StyleOf("C1").NumFmt, R"(dd"."mm"."yyyy)");
    EXPECT_EQ(b.Cells.at("D1").Type, "b");
    // The reader numbers columns from 1, so 3 is column C.
    EXPECT_TRUE(b.Hidden.at(3));
    EXPECT_FALSE(b.Hidden.at(1));
    EXPECT_EQ(b.FrozenAt, "E2");
    // Fitted to the texts: the long caption's column is wider than the numbers'.
    EXPECT_GE(b.Widths.at(1), 36.0);
    // The width has to fit the formatted text "1.234,50" with its 8 characters, not the raw
    // 1234.5.
    EXPECT_GE(b.Widths.at(2), double(QStringLiteral("1.234,50").size()));
    EXPECT_LT(b.Widths.at(2), b.Widths.at(1));
    // Positions count from 0 with the row first, so {2, 1} is B3. The display uses the German
    // decimal comma, whereas the file stores -2.25.
    EXPECT_EQ(s.DisplayText({2, 1}), "-2,25");

    // A failed save says why and leaves nothing behind.
    const QString noFolder = dir.filePath("fehlt/plan.xlsx");
    // Only the beginning of the message is compared, since the reason after the colon comes from
    // outside this test.
    EXPECT_TRUE(ErrorOf([&] {
                    s.SaveToFile(noFolder);
                }).startsWith(QStringLiteral("\"%1\" kann nicht gespeichert werden: ").arg(noFolder)));
    // Hidden files are listed too, so that a leftover partial file with a dot name would be
    // noticed. The one file expected is from the earlier successful save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.xlsx"});
}

TEST(ExcelSheet, CalcShowsTheValueOfEveryCell) {
    // The kinds of cell the cost-plan and MA-plan exports write, and a planner's text that is a formula.
    InitFormatSettings(TFormatSettings::German());
    TExcelSheet s("Kostenplan");
    // The list sets formulas before the cells they read: B2 sums B3:B5, which follow later. B3
    // ends on a rounding tie: 25593 * 15 * 3 = 1151685, times 2.675 less 0.5 is 3080756.875, which
    // must become .88 in both programs. C7 tests the empty cell C8 and so takes the branch without
    // the division.
    const std::vector<std::pair<const char*, QVariant>> cells = {
        {"A1", QString()},
        {"B1", QStringLiteral("Brutto")},
        {"C1", QStringLiteral("Rabatt, in % \"netto\"")},
        {"D1", QStringLiteral("Auflage")},
        {"E1", QStringLiteral("Erscheint")},
        {"F1", QStringLiteral("Größe")},
        {"A2", QStringLiteral("Gesamt")},
        {"B2", QStringLiteral("=round(sum(B3:B5),2)")},
        {"A3", QStringLiteral("Abendpost Hannover")},
        {"B3", QStringLiteral("=round(round(D3*C4*C5,0)*C3+C6,2)")},
        {"C3", 2.675},
        {"D3", 25593.0},
        {"E3", QDate(2024, 3, 31)},
        {"F3", QStringLiteral(R"(=IF(D3>1000,"groß","klein"))")},
        {"A4", QStringLiteral("    Stadtausgabe")},
        {"B4", QStringLiteral("=round(B3*(1-C4/100)*(1-C5/100)*(1-C6/100),2)")},
        {"C4", 15.0},
        {"C5", 3.0},
        {"C6", -0.5},
        {"D4", QStringLiteral("=round(D3*C4*C5,0)")},
        {"E4", QDateTime(QDate(2024, 12, 24), QTime(0, 0))},
        {"F4", QStringLiteral(R"(=if(D4>10^9,"groß","klein"))")},
        {"A5", QStringLiteral("    Landausgabe")},
        {"B5", QStringLiteral("=round(C3/1000*D3+C6,2)")},
        {"D5", QStringLiteral("=D3*C3")},
        {"E5", true},
        {"A6", QStringLiteral("Tausend-Kontakt-Preis")},
        {"B6", QStringLiteral("=if(D3=0,0,round(B2*1000/D3,2))")},
        {"C7", QStringLiteral("=if(C8=0,0,round(C3/C8,2))")},
    };
    for (const auto& [address, value] : cells)
        s.SetCell(QString::fromLatin1(address), value);
    s.NumberFormat("B2:B6", "#,##0.00;;-");
    // D5 holds 25593 * 2.675 = 68461.275 under a format without decimals. The comparison below
    // uses the full value, so CalcCells has to deliver unformatted numbers.
    s.NumberFormat("D3:D5", "#,##0;;-");
    s.DateFormat("E3:E4", "dd.mm.yyyy");
    QTemporaryDir dir;
    const QString file = dir.filePath("Kostenplan.xlsx");
    s.SaveToFile(file);

    QString error;
    const std::vector<QStringList> calc = CalcCells(file, error);
    ASSERT_FALSE(calc.empty()) << error.toStdString();
    for (const auto& [address, value] : cells) {
        SCOPED_TRACE(address);
        TExcelPos pos;
        ASSERT_TRUE(ParseExcelCell(QString::fromLatin1(address), pos));
        // The returned rows can be shorter than the sheet. A missing row or column counts as an
        // empty text, which is also what A1 holds.
        const QString shown =
            std::size_t(pos.Row) < calc.size() ? calc[std::size_t(pos.Row)].value(pos.Col) : QString();
        // The type of the sheet's own value decides how the returned text is compared.
        const QVariant own = s.GetCell(QString::fromLatin1(address));
        switch (own.typeId()) {
        case QMetaType::Double:
            // The tolerance grows with the value, about 0.001 for 1151685, and does not fall below
            // 1e-9 for small ones.
            EXPECT_NEAR(shown.toDouble(), own.toDouble(), 1e-9 * std::max(1.0, std::abs(own.toDouble())));
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            // CalcCells returns dates month first, regardless of the cell's "dd.mm.yyyy". E4 was
            // set as a date with a time of midnight and is compared by its date alone.
            EXPECT_EQ(QDate::fromString(shown, QStringLiteral("MM/dd/yyyy")), own.toDate()) << shown.toStdString();
            break;
        case QMetaType::Bool: EXPECT_EQ(shown, own.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
        default: EXPECT_EQ(shown, own.toString()); break;
        }
    }
}

TEST(ExcelSheet, ShownFromAPrivateFolder) {
    TExcelSheet s("Kostenplan");
    s.SetCell("A1", 1);
    TOpenerStandIn opener(0);
    const QString file = ShowExcelSheet(s);
    // The opener runs as a process of its own, so its record is read, and the folder removed, only
    // after it has finished.
    opener.Wait();
    EXPECT_EQ(opener.Opened(), QStringList{file});
    EXPECT_EQ(QFileInfo(file).fileName(), "Kostenplan.xlsx");
    // The folder that holds the file must not be readable for the group or others, nor may others
    // enter it.
    EXPECT_EQ(QFileInfo(QFileInfo(file).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(ReadXlsx(file).SheetNames, QStringList{"Kostenplan"});
    // ShowExcelSheet leaves the file in place for the program that opens it, so the test has to
    // remove the folder itself.
    QDir(QFileInfo(file).path()).removeRecursively();
}

TEST(ExcelSheet, WithoutAProgramThePlannerIsToldWhereTheFileIs) {
    // The opener's answer, not its start, tells whether a program took the sheet: xdg-open starts
    // and exits 3 where no program is registered for the file.
    struct Case {
        const char* name;
        int exitCode; // -1: no opener on this desktop
        bool told;
    };
    for (const Case& c : {Case{"opened", 0, false}, Case{"no program", 3, true}, Case{"no opener", -1, true}}) {
        SCOPED_TRACE(c.name);
        TOpenerStandIn opener(std::max(c.exitCode, 0));
        if (c.exitCode < 0)
            qputenv("ORV_OPENER", "/nonexistent/xdg-open");
        TBoxes boxes;
        TExcelSheet s("Kostenplan");
        QString file;
        // A missing program is not an exception: the path is still returned, and the planner
        // learns of it through a message box.
        EXPECT_EQ(ErrorOf([&] { file = ShowExcelSheet(s); }), QString());
        // Without a file, its folder would be the test's own.
        ASSERT_TRUE(QFileInfo(file).isAbsolute());
        // The message depends on the exit code, so the boxes can be compared only after the opener
        // has ended.
        opener.Wait();
        EXPECT_EQ(
            boxes.Texts,
            c.told ? QStringList{QStringLiteral(
                                     "Kein Programm öffnet die Tabelle \"Kostenplan\". Sie ist gespeichert in \"%1\".")
                                     .arg(file)}
                   : QStringList());
        EXPECT_EQ(ReadXlsx(file).SheetNames, QStringList{"Kostenplan"});
        QDir(QFileInfo(file).path()).removeRecursively();
    }
}

TEST(ExcelSheet, AFormulaFollowsTheCellsItReads) {
    TExcelSheet s("Kostenplan");
    s.SetCell("A1", 1.0);
    s.SetCell("B1", "=A1*2");
    s.SetCell("C1", "=round(sum(A1:B1),2)");
    EXPECT_EQ(s.GetCell("C1").toDouble(), 3.0);
    // Nothing asks for a recalculation: the new A1 must reach B1 (5 * 2 = 10) and through it C1 (5
    // + 10 = 15) on the next read.
    s.SetCell("A1", 5.0);
    EXPECT_EQ(s.GetCell("B1").toDouble(), 10.0);
    EXPECT_EQ(s.GetCell("C1").toDouble(), 15.0);
    // An invalid value empties the cell and removes its formula, so the sum is left with A1 alone.
    s.SetCell("B1", QVariant());
    EXPECT_EQ(s.GetCell("C1").toDouble(), 5.0);
}

TEST(ExcelSheet, AnExportThatCannotBeWrittenSaysWhy) {
    // The temporary folder is a file: no folder can be made in it, not even by root.
    QTemporaryDir dir;
    const QString notFolder = dir.filePath("datei");
    QFile f(notFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An unset variable and an empty one both read as an empty byte array, so whether it was set
    // is remembered separately for the restoring.
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    // Changed only after QTemporaryDir has made its folder, because that class uses the same
    // temporary path.
    qputenv("TMPDIR", QFile::encodeName(notFolder));
    TExcelSheet s("Kostenplan");
    // ErrorOf turns the exception into its text, so the lines that restore TMPDIR are reached.
    const QString error = ErrorOf([&] { ShowExcelSheet(s); });
    if (had)
        qputenv("TMPDIR", tmp);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Zugriff auf Excel nicht möglich. Im Ordner \"%1").arg(QDir::toNativeSeparators(notFolder))))
        << error.toStdString();
}
