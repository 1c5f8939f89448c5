// tests/support/XlsxRead.cpp
#include "XlsxRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <unzip.h>

// Reads workbooks back in two independent ways. ReadXlsx takes the XML members out of the zip with
// ZipMember and walks each with Elements, filling one TXlsxBook from the sheet names, shared
// texts, styles and first sheet. CalcCells lets LibreOffice convert the workbook to CSV in a
// temporary directory and splits the result with ParseCsv. A member that cannot be opened gives
// empty XML and so leaves its part of the book empty, without an error.
QByteArray ZipMember(const QString& zipFile, const QString& member) {
    unzFile z = unzOpen64(QFile::encodeName(zipFile).constData());
    if (!z)
        return {};
    QByteArray out;
    if (unzLocateFile(z, member.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[4096];
        int n = 0;
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return out;
}

namespace {

QString Attr(const QXmlStreamReader& x, const char* name) {
    return x.attributes().value(QLatin1String(name)).toString();
}

// Every element of the member with its attributes, in document order.
template <class F> void Elements(const QByteArray& xml, F f) {
    // The callback gets the reader itself and may read on, as readElementText does up to the end
    // tag; the loop continues from there. Broken XML ends the loop, and what was read before it
    // stays.
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement)
            f(x);
}

} // namespace

const TXlsxStyle& TXlsxBook::StyleOf(const QString& address) const {
    // Static, so that the reference returned for an unknown address or a style index out of range
    // stays valid.
    static const TXlsxStyle none;
    const auto it = Cells.find(address);
    return it != Cells.end() && it->second.Style >= 0 && std::size_t(it->second.Style) < Styles.size()
               ? Styles[std::size_t(it->second.Style)]
               : none;
}

TXlsxBook ReadXlsx(const QString& file) {
    TXlsxBook b;
    Elements(ZipMember(file, QStringLiteral("xl/workbook.xml")), [&](QXmlStreamReader& x) {
        if (x.name() == u"sheet")
            b.SheetNames << Attr(x, "name");
    });

    // Read before the sheet, whose cells name these texts by position. Each t element counts as
    // one entry, so positions agree only while a shared text consists of a single piece.
    QStringList shared;
    Elements(ZipMember(file, QStringLiteral("xl/sharedStrings.xml")), [&](QXmlStreamReader& x) {
        if (x.name() == u"t")
            shared << x.readElementText();
    });

    // Styles: number formats by ID, fonts' colours, then the cell formats that name them.
    std::map<int, QString> numFmts = {{0, {}}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {14, "mm-dd-yy"}};
    std::vector<QString> fontColors;
    // Fills have colours too, and they follow the fonts: inFont ends there, so that they don't
    // overwrite the last font's colour. Formats also stand in a list before cellXfs, but a cell's
    // style index counts only those in cellXfs.
    bool inFont = false, inCellXfs = false;
    Elements(ZipMember(file, QStringLiteral("xl/styles.xml")), [&](QXmlStreamReader& x) {
        const auto n = x.name();
        if (n == u"numFmt")
            numFmts[Attr(x, "numFmtId").toInt()] = Attr(x, "formatCode");
        else if (n == u"font") {
            inFont = true;
            fontColors.push_back({});
        } else if (n == u"color" && inFont && !fontColors.empty())
            fontColors.back() = Attr(x, "rgb");
        else if (n == u"fills")
            inFont = false;
        else if (n == u"cellXfs")
            inCellXfs = true;
        else if (n == u"cellStyles")
            inCellXfs = false;
        else if (n == u"xf" && inCellXfs) {
            const int font = Attr(x, "fontId").toInt();
            // An ID without a known format gives an empty code, as for the general format. The
            // alignment is filled in later, from the element inside this one.
            b.Styles.push_back(
                {numFmts[Attr(x, "numFmtId").toInt()],
                 font >= 0 && std::size_t(font) < fontColors.size() ? fontColors[std::size_t(font)] : QString(),
                 {}});
        } else if (n == u"alignment" && inCellXfs && !b.Styles.empty())
            b.Styles.back().Align = Attr(x, "horizontal");
    });

    // Points into the map, whose elements stay in place when others are added. The formula and
    // value elements that follow belong to this cell.
    TXlsxCell* cell = nullptr;
    Elements(ZipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")), [&](QXmlStreamReader& x) {
        const auto n = x.name();
        if (n == u"pane" && Attr(x, "state") == u"frozen")
            b.FrozenAt = Attr(x, "topLeftCell");
        else if (n == u"col") {
            // One element can cover a range: min 2 and max 4 set columns 2, 3 and 4 alike.
            for (int c = Attr(x, "min").toInt(); c <= Attr(x, "max").toInt(); ++c) {
                b.Widths[c] = Attr(x, "width").toDouble();
                b.Hidden[c] = Attr(x, "hidden") == u"1";
            }
        } else if (n == u"c") {
            cell = &b.Cells[Attr(x, "r")];
            cell->Type = Attr(x, "t");
            // A cell without a style attribute gets 0, the first cell format.
            cell->Style = Attr(x, "s").toInt();
        } else if (n == u"f" && cell) {
            cell->Formula = x.readElementText();
        } else if (n == u"v" && cell) {
            // For a shared text the value is first its position: type "s" with value 3 becomes the
            // fourth shared text. A position outside the list gives an empty text.
            cell->Value = x.readElementText();
            if (cell->Type == u"s")
                cell->Value = shared.value(cell->Value.toInt());
        }
    });
    return b;
}

namespace {

// The records of a CSV text: fields split at ",", quoted fields may hold commas, line breaks and
// doubled quotes.
std::vector<QStringList> ParseCsv(const QString& text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Must be tested before the single quote: a doubled one stands for one character and
            // both are consumed, so "a ""b""" yields a "b".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // The line break closes the last field too, so an empty line becomes a row with one
            // empty field. A carriage return outside quotes is dropped below, which makes both
            // kinds of line ending equal.
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // A last line without a line break still counts; after a closing line break both are empty and
    // no row is added.
    if (!field.isEmpty() || !row.isEmpty())
        rows.push_back(row << field);
    return rows;
}

} // namespace

std::vector<QStringList> CalcCells(const QString& xlsxFile, QString& error) {
    // Removed with its contents, the profile and the CSV, when the function returns.
    QTemporaryDir work;
    // A profile of its own: no settings of the machine's user, and tests running side by side do
    // not wait for each other's profile lock. Calc computes every formula itself on loading instead
    // of showing the results stored with them.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    // Opening a file for writing does not create its directories.
    QDir(work.path()).mkpath(QStringLiteral("profile/user"));
    QFile settings(work.filePath(QStringLiteral("profile/user/registrymodifications.xcu")));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    // Closing writes out what is buffered before soffice starts and reads the file.
    settings.close();
    QProcess p;
    // Separator ",", quote '"', UTF-8, from line 1; stored values, not as shown.
    const QString filter = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false");
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), work.path(), xlsxFile});
    // Waits up to 30 seconds for the start and below up to 5 minutes for the conversion. The error
    // is set only on failure and not cleared on success, so the caller should pass an empty one.
    if (!p.waitForStarted(30000)) {
        error = QStringLiteral("soffice cannot be started (package libreoffice-calc-nogui): ") + p.errorString();
        return {};
    }
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    // The output is named after the input without its last suffix: "a.b.xlsx" becomes "a.b.csv". A
    // missing file is reported separately, since soffice may end with code 0 without having
    // written it.
    QFile csv(QDir(work.path()).filePath(QFileInfo(xlsxFile).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("soffice wrote no CSV: ") + QString::fromLocal8Bit(p.readAllStandardOutput());
        return {};
    }
    return ParseCsv(QString::fromUtf8(csv.readAll()));
}
