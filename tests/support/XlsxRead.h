// tests/support/XlsxRead.h
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// A workbook read back as a spreadsheet program finds it in the file: the zip members with
// minizip, their XML with QXmlStreamReader. Only what the exports write is read.
struct TXlsxCell {
    QString Type;    // "s" shared text, "b" truth value, "" number
    QString Value;   // the stored value; a text cell's text
    QString Formula; // without "="
    int Style = 0;
};

struct TXlsxStyle {
    QString NumFmt; // the format code, empty for the general format
    QString Color;  // the font colour "FFRRGGBB", empty for the standard colour
    QString Align;  // "left", "right", "center" or empty
};

struct TXlsxBook {
    QStringList SheetNames;
    std::map<QString, TXlsxCell> Cells; // of the first sheet, by address
    std::vector<TXlsxStyle> Styles;     // by style index
    std::map<int, double> Widths;       // by column from 1
    std::map<int, bool> Hidden;
    QString FrozenAt; // the first cell that scrolls, empty when no panes are frozen

    const TXlsxStyle& StyleOf(const QString& address) const;
};

// A member of a zip file; empty when it is missing.
QByteArray ZipMember(const QString& zipFile, const QString& member);
TXlsxBook ReadXlsx(const QString& file);

// The first sheet as LibreOffice Calc reads the workbook, converted headless (soffice, package
// libreoffice-calc-nogui) to CSV with the stored values, not as shown, every formula computed by
// Calc itself: numbers with ".", dates as "MM/DD/YYYY", truth values "TRUE" and "FALSE", texts as
// they are; rows from 1, columns from "A".
// Empty with the reason in error when Calc cannot be started or converts nothing.
std::vector<QStringList> CalcCells(const QString& xlsxFile, QString& error);
