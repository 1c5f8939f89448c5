// tests/support/XlsWrite.h
#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

// Old workbooks (".xls": a BIFF8 workbook stream in a compound file) written byte by byte, for
// the tests of the table import: the worksheets declare the size the test gives them, so that
// a test can make a workbook as small as it is hostile, and damage the stream before it is
// packed.
struct TXlsOutCell {
    quint16 Row = 0;
    quint16 Col = 0;
    QVariant Value;      // a text (Latin-1) or a number
    bool Date = false;   // a number shown as a date
    bool Shared = false; // a text kept once among the workbook's shared texts
};
struct TXlsOutSheet {
    QString Name;     // Latin-1
    quint32 Rows = 0; // the size the worksheet declares
    quint16 Cols = 0;
    std::vector<TXlsOutCell> Cells;
};

// The workbook stream: the workbook's records (a code page of UTF-16, two cell formats: general and
// date, the shared texts, a sheet record per worksheet), then each worksheet's records (dimension,
// cells). Empty when the shared texts take more than one record (8,224 bytes).
QByteArray XlsStream(const std::vector<TXlsOutSheet>& sheets);
// The stream as the one stream "Workbook" of a compound file of 512-byte sectors; empty for a
// stream beyond 6.5 MB.
QByteArray XlsFile(const QByteArray& stream);

// Where the records of a stream start: their offsets in order.
std::vector<qsizetype> XlsRecords(const QByteArray& stream);
