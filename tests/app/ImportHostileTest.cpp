// tests/app/ImportHostileTest.cpp
// Hostile files through the import engine: cells longer than a cell may be, a shared text behind
// thousands of cells, old workbooks that declare gigabytes of cells, that make the reading
// library loop or crash. The worst of them run in a child process of the test (gtest's death
// tests) under a limit of memory, where they must end with the table read or the usual German
// error, never with the memory taken or the process gone.
#include "SmallDemo.h"
#include "TestSupport.h"
#include "XlsWrite.h"
#include "ZipWrite.h"
#include "base/unSanitize.h"
#include "import/unImport.h"
#include "dialogs/import/unImportModel.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

const QString Refused = QStringLiteral("Zugriff auf Datei nicht möglich: ");

// ---- workbooks made part by part ---------------------------------------------------------------

constexpr const char* SheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The pieces joined into one array, copied once (the texts of the hostile workbooks are long).
QByteArray Join(std::initializer_list<QByteArrayView> pieces) {
    qsizetype n = 0;
    for (const QByteArrayView p : pieces)
        n += p.size();
    QByteArray out;
    out.reserve(n);
    for (const QByteArrayView p : pieces)
        out.append(p);
    return out;
}

// A workbook of one worksheet "T" with the sheet data and the shared texts given as XML.
QByteArray Book(const QByteArray& sheetData, const QByteArray& sharedTexts = {}) {
    const QByteArray rels =
        Join({"<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"s.xml\"/>",
              sharedTexts.isEmpty() ? "" : "<Relationship Id=\"r2\" Type=\"x/sharedStrings\" Target=\"t.xml\"/>",
              "</Relationships>"});
    std::vector<std::pair<const char*, QByteArray>> parts{
        {"xl/workbook.xml", "<workbook><sheets><sheet name=\"T\" r:id=\"r1\" xmlns:r=\"urn:r\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/s.xml", Join({"<worksheet xmlns=\"", SheetNs, "\"><sheetData>", sheetData, "</sheetData></worksheet>"})}};
    if (!sharedTexts.isEmpty())
        parts.emplace_back("xl/t.xml", Join({"<sst xmlns=\"", SheetNs, "\">", sharedTexts, "</sst>"}));
    return ZipOf(parts);
}

QByteArray Si(const QByteArray& text) { return Join({"<si><t>", text, "</t></si>"}); }

// ---- a child under a limit of memory ----------------------------------------------------------

// Runs the check in this process, which is a death test's child, with at most headroom bytes of
// address space beyond what it holds now, and ends it with the check's verdict. What went wrong
// goes to the standard error, which the test shows. Under AddressSanitizer, which reserves
// terabytes of address space, the check runs without the limit.
[[noreturn]] void UnderLimit(qint64 headroom, const std::function<QString()>& check) {
#if !ORV_ASAN
    QFile statm(QStringLiteral("/proc/self/statm"));
    const qint64 pages = statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').value(0).toLongLong() : 0;
    rlimit r{};
    r.rlim_cur = r.rlim_max = rlim_t(pages * 4096 + headroom);
    setrlimit(RLIMIT_AS, &r);
#else
    (void)headroom;
#endif
    QString why;
    try {
        why = check();
    } catch (const std::bad_alloc&) {
        why = QStringLiteral("out of memory");
    }
    if (!why.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(why.isEmpty() ? 0 : 1);
}

class HostileImportDeathTest : public testing::Test {
protected:
    void SetUp() override {
        // The child starts this program anew: the test's threads and Qt stay out of a bare fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Survey = TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"));
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
    }

    QString File(const QString& name, const QByteArray& bytes) const {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Reads the file into the engine and asks the grid for every cell, as the dialog shows it;
    // answers the engine's error, empty when the read succeeded.
    QString Import(TImport& engine, const QString& file, const TImportLimits& limits = {}) const {
        TImportData d = ReadImportFile(file, 1, false, {}, limits);
        QString error;
        try {
            engine.TakeRead(file, std::move(d));
        } catch (const EError& e) {
            error = e.Message();
        }
        TImportModel grid(engine);
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                grid.index(r, c).data();
        return error;
    }

    // Reads the file as Import does and checks that it came whole: rows × columns, no cell cut, the
    // last cell holding last; answers what differs, empty when all holds.
    QString ReadsWhole(const QString& file, int rows, int columns, const QString& last) const {
        TImport engine(*Plan);
        const QString error = Import(engine, file);
        if (!error.isEmpty())
            return error;
        if (engine.RowCount() != rows || engine.ColumnCount() != columns || engine.CutCellCount() != 0)
            return QStringLiteral("%1 rows, %2 columns, %3 cut")
                .arg(engine.RowCount())
                .arg(engine.ColumnCount())
                .arg(engine.CutCellCount());
        const QString cell = engine.Row(rows - 1).Cell(columns - 1);
        if (cell != last)
            return QStringLiteral("the last cell holds %1").arg(cell.left(9));
        return QString();
    }

    TSmallDemo Demo;
    TFormatScope German{TFormatSettings::German()};
    QTemporaryDir Dir;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
};

constexpr qint64 Headroom = qint64(128) << 20;

TEST_F(HostileImportDeathTest, CellsOfMillionsOfCharactersAreCutAndShownInPart) {
    // 24 million characters as a shared text, as an inline text and as a formula's text: a
    // workbook of 70 KB.
    const QByteArray huge(24'000'000, 'x');
    const QString file =
        File(QStringLiteral("lang.xlsx"),
             Book(Join({"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>", huge,
                        "</t></is></c><c r=\"C1\" t=\"str\"><f>A1</f><v>", huge,
                        "</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"}),
                  Join({Si(huge), Si("Name")})));
    EXPECT_EXIT(
        UnderLimit(Headroom,
                   [&] {
                       TImport engine(*Plan);
                       const QString error = Import(engine, file);
                       if (!error.isEmpty())
                           return error;
                       if (engine.RowCount() != 2 || engine.CutCellCount() != 3)
                           return QStringLiteral("rows %1, cut %2").arg(engine.RowCount()).arg(engine.CutCellCount());
                       for (const QString& cell : engine.Row(0).Cells)
                           if (cell != QString(32767, QLatin1Char('x')))
                               return QStringLiteral("a cell of %1 characters").arg(cell.size());
                       const TImportModel grid(engine);
                       const QString shown = grid.index(0, TImportModel::FixedCount).data().toString();
                       if (shown.size() > TImportModel::ShownChars + 1 || !shown.endsWith(QChar(0x2026)))
                           return QStringLiteral("the grid shows %1 characters").arg(shown.size());
                       return QString();
                   }),
        testing::ExitedWithCode(0), "");
}

TEST_F(HostileImportDeathTest, ASharedTextWithALineBreakIsKeptOnceForAllItsCells) {
    // One text of 12,000 characters with line breaks behind 40,000 cells.
    const QByteArray text = QByteArray("ab\n").repeated(4000);
    const QByteArray row = "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(200) + "</row>";
    const QString file = File(QStringLiteral("geteilt.xlsx"), Book(row.repeated(200), Si(text)));
    EXPECT_EXIT(UnderLimit(Headroom, [&] { return ReadsWhole(file, 200, 200, QStringLiteral("ab").repeated(4000)); }),
                testing::ExitedWithCode(0), "");
}

TEST_F(HostileImportDeathTest, AnOldWorkbookKeepsATextOnceForAllItsCells) {
    // One shared text of 8,000 characters behind 20,000 cells: a workbook of 300 KB, and 320 MB
    // were the text kept for every cell.
    const QString text = QStringLiteral("ab").repeated(4000);
    TXlsOutSheet sheet{QStringLiteral("T"), 200, 100, {}};
    for (quint16 r = 0; r < 200; ++r)
        for (quint16 c = 0; c < 100; ++c)
            sheet.Cells.push_back({r, c, text, false, true});
    const QString file = File(QStringLiteral("geteilt.xls"), XlsFile(XlsStream({sheet})));
    EXPECT_EXIT(UnderLimit(Headroom, [&] { return ReadsWhole(file, 200, 100, text); }), testing::ExitedWithCode(0), "");
}

TEST_F(HostileImportDeathTest, AnOldWorkbookThatDeclaresGigabytesIsRefused) {
    // Twelve worksheets of 65,536 rows and 256 columns each in 5.5 KB: the library allocates
    // 268 MB for each before a cell is read.
    std::vector<TXlsOutSheet> sheets;
    for (int i = 0; i < 12; ++i)
        sheets.push_back({QStringLiteral("T%1").arg(i), 65536, 256, {{0, 0, QStringLiteral("Hallo")}}});
    const QString file = File(QStringLiteral("gross.xls"), XlsFile(XlsStream(sheets)));
    TImportLimits limits;
    limits.XlsBytes = qint64(256) << 20;
    EXPECT_EXIT(UnderLimit(Headroom,
                           [&] {
                               TImport engine(*Plan);
                               const QString error = Import(engine, file, limits);
                               const QString expected =
                                   Refused +
                                   QStringLiteral("Die Arbeitsmappe braucht zum Lesen mehr als 256 MB Speicher.");
                               // Under AddressSanitizer the reader runs without a limit of address
                               // space; the sanitizer's own limits end it, and it is refused all the same.
                               if (ORV_ASAN && error.startsWith(Refused))
                                   return QString();
                               return error == expected ? QString() : QStringLiteral("error \"%1\"").arg(error);
                           }),
                testing::ExitedWithCode(0), "");
}

TEST_F(HostileImportDeathTest, AnOldWorkbookThatCrashesTheLibraryIsRefused) {
    // A text cell whose record claims 68 bytes where it has 13: the library reads the records
    // after it as its text and writes past its own memory.
    QByteArray stream = XlsStream({{QStringLiteral("Blatt"),
                                    3,
                                    2,
                                    {{0, 0, QStringLiteral("Name")},
                                     {0, 1, QStringLiteral("Wert")},
                                     {1, 0, QStringLiteral("Köln")},
                                     {1, 1, 2.5},
                                     {2, 0, QStringLiteral("B")},
                                     {2, 1, 7.0}}}});
    for (const qsizetype at : XlsRecords(stream))
        if (qFromLittleEndian<quint16>(stream.constData() + at) == 0x0204) {
            qToLittleEndian<quint16>(68, stream.data() + at + 2);
            break;
        }
    const QString file = File(QStringLiteral("kaputt.xls"), XlsFile(stream));
    EXPECT_EXIT(UnderLimit(Headroom,
                           [&] {
                               TImport engine(*Plan);
                               const QString error = Import(engine, file);
                               const QString expected = Refused + QStringLiteral("Die Arbeitsmappe ist beschädigt");
                               return error.startsWith(expected) ? QString()
                                                                 : QStringLiteral("error \"%1\"").arg(error);
                           }),
                testing::ExitedWithCode(0), "");
}

TEST_F(HostileImportDeathTest, AnOldWorkbookThatKeepsTheLibraryBusyIsStopped) {
    // Dates far in the future: the library counts to them day by day, for seconds each.
    TXlsOutSheet sheet{QStringLiteral("T"), 1, 4, {}};
    for (quint16 c = 0; c < 4; ++c)
        sheet.Cells.push_back({0, c, 2.0e9, true});
    const QString file = File(QStringLiteral("lange.xls"), XlsFile(XlsStream({sheet})));
    TImportLimits limits;
    limits.XlsSeconds = 1;
    EXPECT_EXIT(UnderLimit(Headroom,
                           [&] {
                               TImport engine(*Plan);
                               const QString error = Import(engine, file, limits);
                               const QString expected =
                                   Refused + QStringLiteral("Das Lesen der Arbeitsmappe dauert länger als 1 Sekunden.");
                               return error == expected ? QString() : QStringLiteral("error \"%1\"").arg(error);
                           }),
                testing::ExitedWithCode(0), "");
}

// ---- cells cut to their limit -------------------------------------------------------------------

class HostileImport : public testing::Test {
protected:
    QString File(const QString& name, const QByteArray& bytes) const {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    TFormatScope German{TFormatSettings::German()};
    QTemporaryDir Dir;
};

TEST_F(HostileImport, EveryKindOfCellIsCutAtTheLimit) {
    TImportLimits limits;
    limits.CellChars = 10;
    const QByteArray ten = "0123456789";
    const QByteArray longer = "0123456789abcdef";
    const QString emoji = QString::fromUtf8("012345678\xF0\x9F\x98\x80z"); // the 10th character is half a pair
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<QStringList> lines;
        qint64 cut;
    };
    const Case cases[] = {
        {"text.txt",
         ten + ";" + longer + "\n" + emoji.toUtf8() + "\n",
         {{"0123456789", "0123456789"}, {"012345678"}},
         2},
        {"geteilt.xlsx",
         Book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
              "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>",
              Si(longer) + Si("0123\n456789\n") + Si(ten)),
         {{"0123456789", "0123456789", "0123456789", "0123456789"}},
         2},
        {"innen.xlsx",
         Book("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longer + "</t></is></c><c r=\"B1\" t=\"str\"><v>" +
              longer + "</v></c></row>"),
         {{"0123456789", "0123456789"}},
         2},
        {"laeufe.xlsx", // a text of several runs, one of them far beyond what the reader takes whole
         Book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
              "<si><r><t>0123</t></r><r><t>45" + QByteArray(100000, 'x') + "</t></r></si>"),
         {{"012345xxxx"}},
         1},
        {"alt.xls",
         XlsFile(XlsStream({{QStringLiteral("T"), 1, 2, {{0, 0, QString::fromLatin1(longer)}, {0, 1, 1.5}}}})),
         {{"0123456789", "1,5"}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TImportData d = ReadImportFile(File(QString::fromLatin1(c.name), c.bytes), 1, false, {}, limits);
        EXPECT_EQ(d.Error, QString());
        std::vector<QStringList> lines;
        for (const TImportLine& l : d.Lines)
            lines.push_back(l.Cells);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(d.CutCells, c.cut);
    }
}

TEST_F(HostileImport, ACellOfAWholeLineIsCutToTheWorkbookLimit) {
    const QString file = File(QStringLiteral("zeile.csv"), "a;" + QByteArray(40000, 'y') + ";b\n");
    TSmallDemo demo;
    const auto survey = TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"));
    TPlan plan(*survey, QStringLiteral("Ausgabe 17.12.2026"));
    TImport engine(plan);
    engine.ReadFile(file, 1);
    EXPECT_EQ(engine.Row(0).Cells, QStringList({"a", QString(32767, QLatin1Char('y')), "b"}));
    EXPECT_EQ(engine.CutCellCount(), 1);
    // An edit in the grid keeps to the limit too.
    engine.SetCell(0, 0, QString(40000, QLatin1Char('z')));
    EXPECT_EQ(engine.Row(0).Cell(0).size(), 32767);
}

TEST_F(HostileImport, WhatKeepsTheReaderProgramFromReadingIsNamed) {
    const QString file =
        File(QStringLiteral("alt.xls"), XlsFile(XlsStream({{QStringLiteral("T"), 1, 1, {{0, 0, 1.0}}}})));
    EXPECT_EQ(ReadImportFile(file, 1, false).Lines.size(), 1u);
    // Looked for beside the program, never on the search path: here in the test's folder.
    QTemporaryDir programDir;
    SetProgramFile(programDir.filePath(QStringLiteral("Orv4")));
    const auto restore = qScopeGuard([] { SetProgramFile({}); });
    const QString reader = programDir.filePath(QStringLiteral("OrvXls"));
    const auto text = [&](const char* s) { return QString::fromUtf8(s).arg(reader); };
    const QFileDevice::Permissions runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    struct Case {
        const char* name;
        QByteArray program; // none: the reader is missing
        QFileDevice::Permissions permissions;
        QString error;
    };
    const Case cases[] = {
        {"missing", {}, {}, text("Das Leseprogramm für Excel-Arbeitsmappen \"%1\" fehlt.")},
        {"not executable", "#!/bin/sh\nexit 0\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner,
         text("Das Leseprogramm für Excel-Arbeitsmappen \"%1\" ist nicht ausführbar.")},
        {"no program", "kein Programm\n", runnable,
         text("Das Leseprogramm für Excel-Arbeitsmappen \"%1\" kann nicht gestartet werden: Die Programmdatei hat ein "
              "falsches Format.")},
        {"killed at once", "#!/bin/sh\nkill -KILL $$\n", runnable,
         QStringLiteral("Das Leseprogramm für Excel-Arbeitsmappen wurde von außen beendet (Signal 9).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(reader);
        if (!c.program.isEmpty()) {
            QFile f(reader);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.program);
            f.close();
            ASSERT_TRUE(f.setPermissions(c.permissions));
        }
        EXPECT_EQ(ReadImportFile(file, 1, false).Error, c.error);
    }
}

TEST_F(HostileImport, RecordsOfTheReaderProgramOutOfOrderAreRefused) {
    // A reader that hands over these bytes: the records of a worksheet "T" of one cell, and then
    // what the case adds.
    const auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    const auto u32 = [&](quint32 v) { return u16(quint16(v & 0xFFFF)) + u16(quint16(v >> 16)); };
    const QByteArray magic("OrvXls2\n");
    const QByteArray sheet = "N" + u32(1) + "T";
    const QByteArray read = "D" + u16(1) + u32(1) + u16(1);
    const QByteArray text = "T" + u32(3) + "abc";
    const QByteArray cell = "C" + u32(0) + u16(0) + char(3) + u32(0); // the first text
    QTemporaryDir programDir;
    SetProgramFile(programDir.filePath(QStringLiteral("Orv4")));
    const auto restore = qScopeGuard([] { SetProgramFile({}); });
    const QString records = programDir.filePath(QStringLiteral("records"));
    const QString reader = programDir.filePath(QStringLiteral("OrvXls"));
    {
        QFile f(reader);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat " + QFile::encodeName(records) + "\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QString file = File(QStringLiteral("alt.xls"), XlsFile(XlsStream({{QStringLiteral("T"), 1, 1, {}}})));
    const QString damaged = QStringLiteral("Die Arbeitsmappe ist beschädigt.");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        {"whole", magic + sheet + read + text + cell + "Z", QString()},
        {"a cell of a text not handed over", magic + sheet + read + cell + "Z", damaged},
        {"a text before the worksheet", magic + sheet + text + read + cell + "Z", damaged},
        {"a worksheet's name longer than a name can be",
         magic + "N" + u32(1021) + QByteArray(1021, 'x') + sheet + read + text + cell + "Z", damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(records);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        const TImportData d = ReadImportFile(file, 1, false);
        EXPECT_EQ(d.Error, c.error);
        EXPECT_EQ(d.Lines.size(), c.error.isEmpty() ? 1u : 0u);
    }
}

TEST_F(HostileImport, ATextCutFromAMegabyteKeepsOnlyTheMemoryOfWhatIsLeft) {
    // A thousand such texts held whole took 2 GB; cut to a cell's limit they take 64 MB.
    const QByteArray mega(1'000'000, 'x');
    // The reader of old workbooks hands over a text and a date text of a megabyte.
    const auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    const auto u32 = [&](quint32 v) { return u16(quint16(v & 0xFFFF)) + u16(quint16(v >> 16)); };
    QTemporaryDir programDir;
    SetProgramFile(programDir.filePath(QStringLiteral("Orv4")));
    const auto restore = qScopeGuard([] { SetProgramFile({}); });
    const QString records = programDir.filePath(QStringLiteral("records"));
    {
        QFile f(records);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OrvXls2\n" + ("N" + u32(1) + "T") + ("D" + u16(1) + u32(1) + u16(2)) + ("T" + u32(1'000'000) + mega) +
                ("C" + u32(0) + u16(0) + char(3) + u32(0)) + ("C" + u32(0) + u16(1) + char(4) + u32(1'000'000) + mega) +
                "Z");
        QFile reader(programDir.filePath(QStringLiteral("OrvXls")));
        ASSERT_TRUE(reader.open(QIODevice::WriteOnly));
        reader.write("#!/bin/sh\ncat " + QFile::encodeName(records) + "\n");
        reader.close();
        ASSERT_TRUE(reader.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype cells;
    };
    const Case cases[] = {
        {"zeile.csv", "a;" + QByteArray(200'000, 'y') + "\n", 2},
        {"geteilt.xlsx", Book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", Si(mega)), 1},
        {"innen.xlsx", Book("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + mega + "</t></is></c></row>"), 1},
        {"formel.xlsx", Book("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + mega + "</v></c></row>"), 1},
        {"datum.xlsx", Book("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>" + mega + "</v></c></row>"), 1},
        {"umbrueche.xlsx", // a text that loses its line breaks holds little of what it took
         Book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", Si("ab" + QByteArray(200'000, '\n'))), 1},
        {"alt.xls", XlsFile(XlsStream({{QStringLiteral("T"), 1, 1, {}}})), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TImportData d = ReadImportFile(File(QString::fromLatin1(c.name), c.bytes), 1, false);
        EXPECT_EQ(d.Error, QString());
        ASSERT_EQ(d.Lines.size(), 1u);
        ASSERT_EQ(d.Lines[0].Cells.size(), c.cells);
        for (const QString& cell : d.Lines[0].Cells) {
            EXPECT_LE(cell.size(), 32767);
            EXPECT_LE(cell.capacity(), 2 * cell.size() + 64) << cell.size() << " characters";
        }
    }
}

} // namespace
