// app/import/unImportFile.h
#pragma once
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// How much an import reads at most. The grid shows every row and column it reads, and a bad file
// (a renamed binary, a zip bomb, a sheet of a million empty-looking columns) must fail with a
// clear error before it fills the memory.
struct TImportLimits {
    qint64 FileBytes = qint64(128) << 20; // a text file or a workbook on disk
    qint64 PartBytes = qint64(256) << 20; // one unpacked part of an ".xlsx" workbook
    // The characters of a workbook's texts, each text counted once however many cells show it.
    qint64 TextChars = qint64(256) << 20;
    qint32 Rows = 1048576; // the rows of a worksheet
    qint32 Cols = 1024;
    qint64 Cells = 4000000;
    qint32 LineChars = 256 * 1024; // one line of a text file
    qint32 Sheets = 1024;
    // One cell: the workbook format's own limit. What a cell holds beyond it is dropped, so that
    // one cell of a hostile file cannot fill the memory or the grid.
    qint32 CellChars = 32767;
    // The reader program of ".xls" workbooks (FreeXL) runs with at most so much memory and time.
    qint64 XlsBytes = qint64(1) << 30;
    qint32 XlsSeconds = 60;
};

// One line of the file: its number (from 1, a header line counted) and its cells as read.
struct TImportLine {
    qint32 Line = 0;
    QStringList Cells;
};

// What a file read gives: its worksheets, the columns' captions and the lines that become rows.
// After a failure, Error says why and the rest holds what was read before it.
struct TImportData {
    QStringList Sheets; // worksheet names in workbook order; empty for a text file
    qint32 Sheet = 1;   // the worksheet read, from 1
    QStringList Captions;
    std::vector<TImportLine> Lines;
    qint64 CutCells = 0; // cells longer than the limit, cut to it
    QString Error;
};

// Progress of a read in percent, from whichever thread reads; a set Cancel flag stops the read.
struct TImportProgress {
    std::function<void(int percent)> Report;
    const std::atomic<bool>* Cancel = nullptr;
};

// Whether the file is meant as a workbook: the extensions ".xls" and ".xlsx" in any letter case.
// Such a file is read by what it holds (an ".xlsx" saved as ".xls" as the workbook it is, a text
// saved as a workbook as text).
bool IsWorkbookFile(const QString& fileName);

// Reads a workbook's worksheet (from 1; the first one when the workbook has fewer) or a text
// file. With lineToCols the first line names the columns. Touches nothing but the file and may
// run on any thread.
TImportData ReadImportFile(const QString& fileName, qint32 sheet, bool lineToCols, const TImportProgress& progress = {},
                           const TImportLimits& limits = {});

// ---- the parts of a read, for tests

// The lines of a text file's contents: a byte-order mark decides UTF-8 or UTF-16; without one,
// valid UTF-8 is read as such and anything else as Windows-1252. Raises EError for a file that
// is no text or holds a line longer than the limit.
QStringList ImportTextLines(const QByteArray& bytes, const TImportLimits& limits = {});
// The separator of a text file: the tab when there are more tabs than semicolons, else ";".
QChar ImportSeparator(const QStringList& lines);
// A line's cells: the text up to each separator, one appended when the line does not end with
// one. No quoting.
QStringList SplitImportLine(const QString& line, QChar sep);
