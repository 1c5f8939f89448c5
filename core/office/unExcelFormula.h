// core/office/unExcelFormula.h
#pragma once
#include <QString>
#include <QVariant>

#include <functional>

// A cell position: row and column from 0 ("A1" is 0, 0).
struct TExcelPos {
    qint32 Row = 0;
    qint32 Col = 0;
    auto operator<=>(const TExcelPos&) const = default;
};

// Column letters of a column from 0 ("A", "Z", "AA") and back; -1 for letters that name no column.
QString ExcelColumnName(qint32 col);
qint32 ExcelColumnIndex(QStringView letters);
// A cell address such as "B3" or "$B$3"; false when it is none or lies outside the sheet.
bool ParseExcelCell(QStringView address, TExcelPos& pos);
QString ExcelCellName(TExcelPos pos);
constexpr qint32 ExcelRows = 1048576;
constexpr qint32 ExcelCols = 16384;

// The value of a cell as a formula sees it, and the result of a formula: a number (double), a text
// (QString), or an invalid variant for an error (empty cells count 0, as in the spreadsheet).
using TExcelCellValue = std::function<QVariant(TExcelPos)>;

// Computes the spreadsheet formulas the exports write ("=round(sum(B3:B7),2)",
// "=if(C4=0,0,round(C5*1000/C4,2))") and those a planner may write into a text
// ("=if(D5>1000,\"groß\",\"klein\")"): numbers, texts in quotes, cell addresses, + - * / ^,
// comparisons (texts without regard to case, numbers before texts), brackets and the functions
// ROUND, SUM, IF, ABS, MIN, MAX (any case); ranges inside SUM, MIN and MAX, whose texts are left out.
// Invalid when the formula cannot be read or computes an error (division by zero, arithmetic on a
// text, an unknown function).
QVariant EvalExcelFormula(const QString& formula, const TExcelCellValue& cell);

// Rounds as the spreadsheet's ROUND does: halves away from zero on the value's shortest decimal
// form (2.675 → 2.68).
double ExcelRound(double value, int decimals);
