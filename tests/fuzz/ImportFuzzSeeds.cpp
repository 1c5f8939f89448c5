// tests/fuzz/ImportFuzzSeeds.cpp
// Writes starting inputs for ImportFuzz into the folder given: workbooks as a planner gets them,
// saved by LibreOffice Calc (soffice headless, package libreoffice-calc-nogui) as ".xlsx" and as
// ".xls" from spreadsheets written here (flat OpenDocument: worksheets of municipalities and
// newspapers with keys, names, numbers, percentages, dates, formulas, truth values, texts with
// line breaks, an empty worksheet, a long text), and text files in the encodings and separators
// the import reads.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

// ---- spreadsheets in flat OpenDocument ---------------------------------------------------------

struct TCell {
    // The kind decides which of the two fields below CellXml uses. Empty is the default, so
    // TCell{} leaves a gap in a row.
    enum TKind { Empty, String, Float, Percent, Date, Bool, Formula };
    TKind Kind = Empty;
    QString Text; // a text (lines separated by "\n"), a date "yyyy-mm-dd" or a formula
    // A percentage is stored as a fraction, 0.05 for 5 %, and a truth value as 1 or 0.
    double Value = 0;
};
using TRow = std::vector<TCell>;
// Rows may differ in length, and a row without cells is allowed.
struct TSheet {
    QString Name;
    std::vector<TRow> Rows;
};

// These helpers fill TCell by position, so its fields must keep the order Kind, Text, Value.
TCell Txt(const QString& s) { return {TCell::String, s, 0}; }
TCell Num(double v) { return {TCell::Float, {}, v}; }
TCell Pct(double v) { return {TCell::Percent, {}, v}; }
TCell Day(const QString& iso) { return {TCell::Date, iso, 0}; }
TCell Truth(bool v) { return {TCell::Bool, {}, v ? 1.0 : 0.0}; }
TCell Calc(const QString& formula) { return {TCell::Formula, formula, 0}; }

// Replaces <, >, & and the double quote, which makes the result fit for XML text as well as for
// the quoted attributes used below.
QString Esc(const QString& s) { return s.toHtmlEscaped(); }

QString CellXml(const TCell& c) {
    // With the default of 6 digits a key such as 1001000 would be written as 1.001e+06.
    // QString::number also writes a decimal point whatever the locale, as the file format
    // requires.
    const QString v = QString::number(c.Value, 'g', 15);
    switch (c.Kind) {
    case TCell::Empty: return QStringLiteral("<table:table-cell/>");
    case TCell::String: {
        QString paras;
        // OpenDocument keeps the lines of a cell as separate paragraphs, so "a\nb" gives two
        // text:p elements.
        for (const QString& line : c.Text.split(QLatin1Char('\n')))
            paras += QStringLiteral("<text:p>%1</text:p>").arg(Esc(line));
        return QStringLiteral("<table:table-cell office:value-type=\"string\">%1</table:table-cell>").arg(paras);
    }
    case TCell::Float:
        // The style gives grouping and two decimals, so what the cell displays differs from the
        // plain value stored in it. The keys get this format too.
        return QStringLiteral("<table:table-cell table:style-name=\"grouped\" office:value-type=\"float\" "
                              "office:value=\"%1\"/>")
            .arg(v);
    case TCell::Percent:
        return QStringLiteral("<table:table-cell table:style-name=\"percent\" office:value-type=\"percentage\" "
                              "office:value=\"%1\"/>")
            .arg(v);
    case TCell::Date:
        return QStringLiteral("<table:table-cell table:style-name=\"date\" office:value-type=\"date\" "
                              "office:date-value=\"%1\"/>")
            .arg(c.Text);
    case TCell::Bool:
        return QStringLiteral("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"%1\"/>")
            .arg(c.Value != 0 ? QStringLiteral("true") : QStringLiteral("false"));
    case TCell::Formula:
        // Only the formula comes from the cell; the stored result is written as 0 for any formula.
        // Escaping matters here because the formula stands inside an attribute.
        return QStringLiteral("<table:table-cell table:formula=\"of:=%1\" office:value-type=\"float\" "
                              "office:value=\"0\"/>")
            .arg(Esc(c.Text));
    }
    return {};
}

// Joins the worksheets into one flat document, with the content and the styles in a single XML
// file that soffice can convert directly.
QByteArray Fods(const std::vector<TSheet>& sheets) {
    QString body;
    for (const TSheet& s : sheets) {
        body += QStringLiteral("<table:table table:name=\"%1\">").arg(Esc(s.Name));
        // A table needs at least one row in OpenDocument, so an empty worksheet gets a row with
        // one empty cell.
        if (s.Rows.empty())
            body += QStringLiteral("<table:table-row><table:table-cell/></table:table-row>");
        for (const TRow& r : s.Rows) {
            body += QStringLiteral("<table:table-row>");
            for (const TCell& c : r)
                body += CellXml(c);
            body += QStringLiteral("</table:table-row>");
        }
        body += QStringLiteral("</table:table>");
    }
    // The style names date, percent and grouped must match those written by CellXml. The lone % in
    // the percentage style is no place marker, as no digit follows it, so arg() replaces only %1.
    // Text in the body that looks like a marker is left alone, because arg() is called just once
    // here.
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="Ndate"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<number:percentage-style style:name="Npercent"><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<number:number-style style:name="Ngrouped"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<style:style style:name="date" style:family="table-cell" style:data-style-name="Ndate"/>
<style:style style:name="percent" style:family="table-cell" style:data-style-name="Npercent"/>
<style:style style:name="grouped" style:family="table-cell" style:data-style-name="Ngrouped"/>
</office:automatic-styles>
<office:body><office:spreadsheet>%1</office:spreadsheet></office:body>
</office:document>
)")
        .arg(body)
        .toUtf8();
}

// ---- the workbooks -----------------------------------------------------------------------------

const char* const Towns[] = {"Flensburg", "Kiel", "Lübeck", "Neumünster", "Husum", "Sylt", "Schleswig", "Heide"};

// Gives a header and the given number of municipalities, with one column for each kind of value,
// all computed from the index so that repeated runs give the same cells.
TSheet Gemeinden(int rows) {
    TSheet s{QStringLiteral("Gemeinden"),
             {{Txt(QStringLiteral("Gemeindeschlüssel")), Txt(QStringLiteral("Name")), Txt(QStringLiteral("Einwohner")),
               Txt(QStringLiteral("Anteil")), Txt(QStringLiteral("Stichtag")), Txt(QStringLiteral("Doppelt")),
               Txt(QStringLiteral("Notiz")), Txt(QStringLiteral("Geprüft"))}}};
    for (int i = 0; i < rows; ++i) {
        const int n = i + 2;
        // For i = 9 this gives key 1010000, "Kiel 9", 1000.5 * 10 * 1 = 10005, 9 %, 2026-10-10, no
        // note and false. From the ninth row on the town names repeat, and the index keeps them
        // distinct. Days stop at 28, so the date exists in any month.
        TRow r{Num(1001000 + 1000 * i),
               Txt(QString::fromUtf8(Towns[i % 8]) + (i >= 8 ? QStringLiteral(" %1").arg(i) : QString())),
               Num(1000.5 * (i + 1) * (i % 3 + 1)),
               Pct(0.01 * (i % 100)),
               Day(QStringLiteral("2026-%1-%2")
                       .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                       .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))),
               Calc(QStringLiteral("[.C%1]*2").arg(n)),
               i % 4 == 0 ? Txt(QStringLiteral("erste Zeile\nzweite Zeile")) : TCell{},
               Truth(i % 2 == 0)};
        s.Rows.push_back(r);
        // Comes after the fourth municipality, so a sheet with fewer than four has no gap. It is
        // added on top of the rows asked for.
        if (i == 3)
            s.Rows.push_back({}); // an empty row in the middle
    }
    return s;
}

TSheet Zeitungen() {
    TSheet s{QStringLiteral("Zeitungen"),
             {{Txt(QStringLiteral("ZIS")), Txt(QStringLiteral("Code")), Txt(QStringLiteral("Rabatt")),
               Txt(QStringLiteral("Skonto")), Txt(QStringLiteral("Termin"))}}};
    // For i = 3 this gives 4714, 104, 15 %, 2 % and 2027-01-04. The zero in the date is fixed, so
    // the loop must not go beyond nine rows.
    for (int i = 0; i < 6; ++i)
        s.Rows.push_back(
            {Num(4711 + i), Num(101 + i), Pct(0.05 * i), Pct(0.02), Day(QStringLiteral("2027-01-0%1").arg(i + 1))});
    // A row that starts further right, and a number written as text.
    s.Rows.push_back({TCell{}, TCell{}, Txt(QStringLiteral("12,5")), Num(-3.25)});
    return s;
}

// The name becomes the base name of the spreadsheet and of both workbooks, so two books with the
// same name would overwrite each other.
struct TBook {
    const char* Name;
    std::vector<TSheet> Sheets;
};

std::vector<TBook> Books() {
    // The text of 5000 characters is five times what ImportFuzz lets a cell hold, so this seed
    // reaches the limit on cell length from the start. The short row after it shows whether
    // reading goes on properly.
    TSheet lang{QStringLiteral("Lang"), {{Txt(QString(5000, QLatin1Char('x')))}, {Txt(QStringLiteral("kurz"))}}};
    TSheet geteilt{QStringLiteral("Geteilt"), {}};
    // Puts the same two-line text into 80 cells. Both workbook formats can keep repeated texts
    // once in a shared table, so this gives the reader many references to one entry.
    for (int i = 0; i < 40; ++i)
        geteilt.Rows.push_back({Txt(QStringLiteral("gleich\ngleich")), Txt(QStringLiteral("gleich\ngleich")), Num(i)});
    // The first book mixes two filled worksheets with an empty one, the second has a single long
    // worksheet, and the third holds the unusual texts.
    return {
        {"planer", {Gemeinden(8), Zeitungen(), {QStringLiteral("Leer"), {}}}},
        {"gemeinden", {Gemeinden(120)}},
        {"texte", {lang, geteilt}},
    };
}

// Converts a spreadsheet with LibreOffice Calc into the format given; as CalcCells of the test
// support does it, with a profile of its own.
bool Convert(const QString& in, const QString& format, const QString& outDir, QString& error) {
    // With the user's normal profile, a soffice already running could take over the request or
    // hold the lock. The folder is deleted on return, so each conversion sets up a new profile.
    QTemporaryDir profile;
    QProcess p;
    // The arguments go over as a list without a shell, so the spaces in filter names and paths
    // need no quoting.
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir,
             in});
    if (!p.waitForStarted(30000)) {
        error = QStringLiteral("soffice cannot be started (package libreoffice-calc-nogui): ") + p.errorString();
        return false;
    }
    // Waits up to five minutes. Exit code 0 does not prove that a file was written, which is why
    // main opens the result itself.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// ---- text files --------------------------------------------------------------------------------

std::vector<std::pair<const char*, QByteArray>> Texts() {
    // Mixes ordinary rows with awkward ones: a number with both a thousands dot and a decimal
    // comma, a blank line, a separator inside quotes, an "x" in the date column and a row of
    // separators alone.
    const QString semicolons =
        QStringLiteral("Gemeindeschlüssel;Name;Einwohner;Stichtag\n1001000;Flensburg;89.934;17.12.2026\n"
                       "1002000;Kiel;247.717,5;01.01.2027\n\n1003000;\"Lübeck; Hansestadt\";216.530;x\n;;;\n");
    // Starts with the byte order mark of little-endian UTF-16, so the low byte of each character
    // comes first: "Z" becomes 5A 00.
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : QStringLiteral("ZIS\tRabatt\r\n4711\t12,5\r\n4712\t7\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // The ANSI text is split after \xFC because a hex escape takes in all hex digits that follow;
    // the "bec" of "beck" would become part of it. In the tab file the last row has more cells
    // than the header.
    return {
        {"semikolon.csv", semicolons.toUtf8()},
        {"bom.csv", "\xEF\xBB\xBF" + semicolons.toUtf8()},
        {"ansi.txt", "Name;Einwohner\r\nL\xFC"
                     "beck;216530\r\nM\xFC"
                     "nchen;1.512.491\r\n"},
        {"tabs.tab", "PLZ\tOrt\tZahl\n24937\tFlensburg\t1\n24103\tKiel\t2\t\t\n"},
        {"utf16.txt", utf16},
    };
}

// Returns false if the file cannot be opened or is written only in part. An existing file is
// replaced. The size is printed for seeds but not for the spreadsheets that only serve the
// conversion.
bool Write(const QString& file, const QByteArray& bytes, bool seed = true) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    if (seed)
        std::printf("%s: %lld bytes\n", qPrintable(file), static_cast<long long>(bytes.size()));
    return true;
}

} // namespace

// Returns 2 for wrong arguments and 1 once a step fails. The text files come first because they do
// not need LibreOffice: if soffice is missing, they are already in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ImportFuzzSeeds <folder>\n");
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself along with missing parents, and succeeds if it already exists.
    if (!corpus.mkpath(QStringLiteral(".")))
        return 1;
    for (const auto& [name, bytes] : Texts())
        if (!Write(corpus.filePath(QString::fromLatin1(name)), bytes))
            return 1;
    // Holds the spreadsheets and the converted workbooks and is deleted at the end, so the corpus
    // folder receives only finished seeds.
    QTemporaryDir work;
    for (const TBook& b : Books()) {
        const QString name = QString::fromLatin1(b.Name);
        const QString fods = work.filePath(name + QStringLiteral(".fods"));
        if (!Write(fods, Fods(b.Sheets), false))
            return 1;
        // The second text is the argument of --convert-to: the extension, a colon and the name of
        // the export filter.
        for (const auto& [ext, filter] :
             {std::pair{"xlsx", "xlsx:Calc MS Excel 2007 XML"}, std::pair{"xls", "xls:MS Excel 97"}}) {
            QString error;
            if (!Convert(fods, QString::fromLatin1(filter), work.path(), error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            // soffice names its output after the input with the new extension, so planer.fods
            // becomes planer.xlsx in the work folder.
            QFile out(work.filePath(name + QLatin1Char('.') + QString::fromLatin1(ext)));
            // fileName() gives the full path, and section() keeps the part after the last slash,
            // so the copy has the same name in the corpus. The message below also appears when the
            // workbook exists but writing the copy fails.
            if (!out.open(QIODevice::ReadOnly) ||
                !Write(corpus.filePath(out.fileName().section(QLatin1Char('/'), -1)), out.readAll())) {
                std::fprintf(stderr, "LibreOffice wrote no %s\n", qPrintable(out.fileName()));
                return 1;
            }
        }
    }
    return 0;
}
