// core/office/unExcelSheet.h
#pragma once
#include "office/unExcelFormula.h"

#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <set>

// Horizontal alignments by the spreadsheet's own numbers.
enum TExcelAlign : qint32 { xaLeft = -4131, xaRight = -4152, xaCenter = -4108 };

// One workbook with one sheet for the exports ("Kostenplan", "MA-Pläne"): cells are set and read
// back by address, formatted, and the sheet is then written as an .xlsx file (ShowExcelSheet in
// core/gui puts it in a private temporary folder and opens it with the desktop's program).
// Addresses are the spreadsheet's: a cell "B3", a range "B3:D7", whole columns "C:C" or "C:E".
// A wrong address or a cell outside the sheet raises EError.
//
// Formats are given in the system's own format languages (FormatFloat, FormatDateTime) and
// written in the file's notation, which does not depend on the user's language. Texts that
// begin with "=" are formulas; the sheet computes them (EvalExcelFormula), answers the result
// through GetCell and stores it with the formula, so a program that does not recalculate shows it.
class TExcelSheet {
public:
    // A new workbook whose only sheet is named title (held to the 31 characters a sheet name may
    // have, characters a sheet name may not hold become "_").
    explicit TExcelSheet(const QString& title);

    const QString& Title() const { return FTitle; }

    // The cell's value: a number (double), a text, a date (QDate, QDateTime) or a truth value as
    // set; a formula's result as a number or a text, an invalid variant when it computes an error;
    // an invalid variant for an empty cell. A range answers its first cell.
    QVariant GetCell(const QString& address) const;
    // Texts, numbers, dates and truth values; an invalid or null variant empties the cell. On a
    // range every cell gets the value.
    void SetCell(const QString& address, const QVariant& value);
    // A number format of the system's language ("#,##0.00;;-"); empty for the general format.
    void NumberFormat(const QString& address, const QString& format);
    // A date format of the system's language ("dd.mm.yyyy hh:nn").
    void DateFormat(const QString& address, const QString& format);
    // A colour as plan data store it (red in the low byte: blue is 0xFF0000).
    void SetFontColor(const QString& address, quint32 color);
    void SetAlign(const QString& address, TExcelAlign align);
    // The column with these letters ("C") is hidden.
    void HideColumn(const QString& column);
    // Every column gets the width of its longest text as written so far.
    void AutoFit();
    // Rows above and columns left of the cell stay in view.
    void FreezePanes(const QString& address);

    // Writes the workbook; the previous file stays when writing fails (EError with the reason).
    void SaveToFile(const QString& fileName) const;
    // Writes the workbook as "<title>.xlsx" into a new folder that only the user may read, below
    // the temporary folder, and answers the file's path.
    QString SaveToTempFolder() const;

    // The text the cell shows, in the user's notation (the basis of the widths of AutoFit).
    QString DisplayText(TExcelPos pos) const;
    // Width in characters of a column that AutoFit has fitted; none for the standard width.
    std::optional<double> ColumnWidth(qint32 col) const;

private:
    struct TCell {
        QVariant Value;       // as set; for a formula its text
        bool Formula = false; // Value is a formula's text
        QString SysFormat;    // the format as given
        bool DateFmt = false; // SysFormat is a date format
        std::optional<quint32> Color;
        std::optional<TExcelAlign> Align;
    };
    struct TRange {
        TExcelPos From, To;
        bool Columns = false; // whole columns
    };
    TRange Range(const QString& address) const;
    // Calls f with each cell of the range; whole columns reach the cells written so far and keep
    // the change as the column's default for cells written later.
    template <class F> void ForCells(const QString& address, F f);
    // The cell as a formula sees it (a number, a text, invalid for an error); a formula computed.
    QVariant FormulaValue(TExcelPos pos, std::set<TExcelPos>& open) const;
    QVariant ValueOf(TExcelPos pos, std::set<TExcelPos>& open) const;

    QString FTitle;
    std::map<TExcelPos, TCell> FCells;
    // Results of formulas computed since a cell was last set: reading the sheet back, fitting its
    // columns and writing it ask for each formula again, and a sum asks for the rows it adds.
    mutable std::map<TExcelPos, QVariant> FResults;
    std::map<qint32, TCell> ColumnDefaults; // formats of whole columns
    std::map<qint32, double> Widths;
    std::set<qint32> Hidden;
    std::optional<TExcelPos> FFrozen;
};

// The next column name: "" → "A", "Y" → "Z", "Z" → "AA", "AZ" → "BA", "ZZ" → "AAA".
QString NextExcelColumn(const QString& column);
// The date-format letters in a German spreadsheet's notation: d/D → T, m/M → M, y/Y → J
// ("dd.mm.yyyy" → "TT.MM.JJJJ"); other characters stay.
QString ExcelDateFormat(const QString& format);
// A number format of the system's language in the file's notation: literal text quoted (so that
// "%" or "E" keep no meaning of the spreadsheet's), one grouping comma, and the empty negative and
// zero sections filled as the system shows them ("#,##0;;-" → #,##0;-#,##0;"-").
QString ExcelNumberFormat(const QString& format);
// A date format of the system's language in the file's notation ("dd.mm.yyyy hh:nn" →
// dd"."mm"."yyyy hh":"mm); "/" and ":" become the user's separators.
QString ExcelDateTimeFormat(const QString& format);
