// app/import/unImportRead.h
#pragma once
#include "base/unError.h"
#include "import/unImportFile.h"

// What the readers of text files and workbooks share: the limits of a read, its progress and the
// way a line of cells becomes a row. Inside the import only.
namespace ImportRead {

QString Thousands(qint64 n);
[[noreturn]] void TooMany(const QString& what, qint64 limit);

// Counts what a read takes in against the limits, reports progress and notices a cancel.
class TReadGuard {
public:
    TReadGuard(const TImportProgress& progress, const TImportLimits& limits) : Progress(progress), Limits(limits) {}

    // Raises when the read was cancelled.
    void Report(qint64 done, qint64 total);
    void Show(qint64 done, qint64 total);
    // A line of so many cells taken in.
    void AddLine(qint32 cells);
    // Cuts a text to the limit of a cell; true when it was longer. The text then keeps no more
    // memory than about twice what it holds, however long it arrived. CapCell also counts the cell,
    // CountCut counts a cell that shows a text cut before (a shared text, once per cell).
    bool CapText(QString& text) const;
    bool CapCell(QString& text);
    void CountCut() { ++CutCount; }
    qint64 CutCells() const { return CutCount; }

    const TImportProgress& Progress;
    const TImportLimits& Limits;

private:
    int Last = -1;
    qint64 LineCount = 0;
    qint64 CellCount = 0;
    qint64 CutCount = 0;
};

// A line's cells into the data: the header's cells name columns, every other line is a row.
void AddLine(TImportData& d, QStringList cells, bool header, qint32 lineNo);
// Takes out the line breaks of a cell's text; only a text that holds one is copied, so that the
// cells that share a text keep sharing it.
void RemoveBreaks(QString& text);

// A worksheet of an ".xlsx" workbook (minizip and QXmlStreamReader) or of an ".xls" one (FreeXL in
// the reader program beside the program), from 1, the first one when the workbook has fewer.
void ReadXlsx(TImportData& d, const QString& fileName, qint32 sheet, bool lineToCols, TReadGuard& guard);
void ReadXls(TImportData& d, const QString& fileName, qint32 sheet, bool lineToCols, TReadGuard& guard);

} // namespace ImportRead
