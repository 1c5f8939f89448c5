// tests/fuzz/ImportFuzz.cpp
// Reads arbitrary bytes as a file of the table import, as the dialog does: a workbook (".xlsx"
// when the bytes begin as a zip, ".xls" when they begin as a compound file, read by the reader
// program OrvXls beside this program) or a text file. What is read must keep to the read's
// limits; it then goes into the engine over the plan of the plan fuzz target, which types and
// checks it and, for every target, links the rows and builds the columns. A read may fail only
// with the engine's error ("Zugriff auf Datei nicht möglich: ..."), never with a crash or an
// exception of another kind.
// ImportFuzzSeeds writes workbooks saved by LibreOffice and text files as starting inputs.
#include "PlanFuzzWorld.h"

#include "base/unError.h"
#include "fields/unFields.h"
#include "import/unImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Small enough that an input that runs into them is read in a moment.
TImportLimits Limits() {
    TImportLimits l;
    l.FileBytes = 4 << 20;
    l.PartBytes = 16 << 20;
    l.TextChars = 16 << 20;
    l.Rows = 5000;
    l.Cols = 256;
    l.Cells = 50000;
    l.LineChars = 64 * 1024;
    l.Sheets = 64;
    l.CellChars = 1000;
    l.XlsBytes = qint64(256) << 20;
    l.XlsSeconds = 20;
    return l;
}

// What any read gives, whole or cut short by an error.
void CheckRead(const TImportData& d, const TImportLimits& l, bool workbook) {
    Check(qint64(d.Lines.size()) <= qint64(l.Rows) + 1); // a header line besides the rows
    Check(d.Sheets.size() <= l.Sheets);
    // A workbook read whole names its worksheets and the one read.
    Check(!workbook || !d.Error.isEmpty() || (d.Sheet >= 1 && d.Sheet <= d.Sheets.size()));
    qint64 cells = 0;
    qint32 line = 0;
    for (const TImportLine& l2 : d.Lines) {
        Check(l2.Line > line);
        line = l2.Line;
        Check(l2.Cells.size() <= d.Captions.size() && l2.Cells.size() <= l.Cols);
        cells += l2.Cells.size();
        for (const QString& c : l2.Cells) {
            Check(c.size() <= l.CellChars);
            // A workbook's cell never holds a line break: it would start a new line.
            Check(!workbook || (!c.contains(QLatin1Char('\n')) && !c.contains(QLatin1Char('\r'))));
        }
    }
    Check(cells <= l.Cells);
    Check(d.CutCells >= 0);
}

void Exercise(TImport& im) {
    const int cols = im.ColumnCount();
    for (int r = 0; r < im.RowCount(); ++r)
        Check(im.Row(r).Cells.size() <= cols);
    for (int t = 0; t < TargetCount; ++t) {
        im.SetTarget(TTarget(t));
        Check(im.PossibleLinks().Contains(im.GetLink()));
        im.SetLinkCol(cols > 0 ? 0 : -1);
        im.SetXCol(cols > 1 ? 1 : -1, cols > 2 ? 2 : -1);
        int linked = 0;
        for (int r = 0; r < im.RowCount(); ++r)
            linked += im.Row(r).Link == lsOK;
        Check(linked == im.LinkedCount());
        Check(int(im.GetFields().size()) == (im.CanExecute() ? cols : 0));
    }
    // The first columns made number and date columns: every value checked against them.
    for (int c = 0; c < std::min(cols, 3); ++c)
        for (const TColType t : {ctNum, ctDate, ctStr}) {
            im.SetColumnType(c, t);
            Check(t != ctStr || !im.IsValueError(0, c));
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The reader program of ".xls" workbooks is found beside this program.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const TImportLimits limits = Limits();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool xlsx = bytes.startsWith("PK\x03\x04");
    const bool xls = bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    const QString file = dir.filePath(xlsx  ? QStringLiteral("in.xlsx")
                                      : xls ? QStringLiteral("in.xls")
                                            : QStringLiteral("in.txt"));
    {
        QFile f(file);
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    }
    TImportData d = ReadImportFile(file, 1, false, {}, limits);
    CheckRead(d, limits, xlsx || xls);
    TImport im(FuzzPlan());
    try {
        im.TakeRead(file, std::move(d));
        Check(im.GetFileName() == file);
    } catch (const EError& e) {
        Check(e.Message().startsWith(QStringLiteral("Zugriff auf Datei nicht möglich: ")));
        Check(im.GetFileName().isEmpty());
    }
    Exercise(im);
    return 0;
}
