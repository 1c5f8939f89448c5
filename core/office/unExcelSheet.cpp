// core/office/unExcelSheet.cpp
#include "office/unExcelSheet.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "files/unSaveFile.h"
#include "settings/unEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

// Holds one sheet in memory and writes it as an xlsx file with libxlsxwriter. The setters reach
// the cells through ForCells, which creates them on demand in the sparse map FCells and keeps the
// formats of whole columns in ColumnDefaults. Formulas are computed only when a value is needed,
// and their results stay in FResults until the next SetCell. Formats are kept in the system's
// notation: DisplayText applies them directly, and SaveToFile translates them for the file.
// AutoFit measures the cells as they are at the call, so it belongs after the values and formats.
constexpr qsizetype SheetNameMax = 31;
// The library refuses a longer text with an error, which would make the whole save fail; SetCell
// therefore cuts it.
constexpr qsizetype CellTextMax = 32767;
// ForCells creates an entry for every cell of a range, so the size has to be bounded.
constexpr qint64 RangeCellsMax = 1000000;
const QString DefaultDateFormat = QStringLiteral("dd.mm.yyyy");

[[noreturn]] void BadAddress(const QString& address) {
    RaiseError(QStringLiteral("Ungültige Zelladresse \"%1\"").arg(address));
}

// Quotes inside the literal are dropped, as one of them would end the quoted part early. An empty
// literal gives nothing at all, not a pair of quotes.
QString Quoted(const QString& literal) {
    QString text = literal;
    text.remove(u'"');
    return text.isEmpty() ? QString() : u'"' + text + u'"';
}

// Turns one section of a number format into the spreadsheet's notation. Placeholders and the first
// point stay, all other characters are gathered into quoted literals: 0.00 "kg" becomes 0.00" kg".
// A comma anywhere in the section switches grouping on.
QString NumberSection(const QString& s) {
    // Where the grouping goes: after the first placeholder before the point.
    int intPlaces = 0;
    bool thousands = false;
    {
        QChar quote;
        bool afterPoint = false;
        // A first pass, since the comma may come after the placeholder that has to carry it.
        // Quoted characters do not count.
        for (const QChar c : s) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if ((c == u'0' || c == u'#') && !afterPoint) {
                ++intPlaces;
            } else if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                thousands = true;
            }
        }
    }
    QString out, literal;
    const auto flush = [&] {
        out += Quoted(literal);
        literal.clear();
    };
    bool afterPoint = false;
    int intSeen = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            // A quote that is never closed runs to the end of the section.
            const qsizetype stop = end < 0 ? s.size() : end;
            literal += s.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'0' || c == u'#') {
            flush();
            // Grouping needs a placeholder on both sides of the comma. "#,##0" has four places, so
            // the comma follows the first one; "0," has a single place and becomes "#,0".
            if (!afterPoint && ++intSeen == 1 && thousands) {
                out += intPlaces == 1 ? QStringLiteral("#,") + c : c + QStringLiteral(",");
                continue;
            }
            out += c;
        } else if (c == u'.') {
            // Only the first point counts; further ones are dropped.
            if (!afterPoint) {
                flush();
                out += c;
                afterPoint = true;
            }
        } else if (c != u',') {
            literal += c;
        }
    }
    flush();
    return out;
}

// The colour of plan data as the file's RGB number; system colours count as black.
lxw_color_t Rgb(quint32 ref) {
    // A value in the highest byte marks a system colour, which has no fixed RGB number.
    if ((ref & 0xFF000000u) != 0)
        return 0;
    // Red is in the lowest byte of the plan's colour but in the highest of the file's, so the two
    // outer bytes change places: 0x0000FF becomes 0xFF0000.
    return ((ref & 0xFFu) << 16) | (ref & 0xFF00u) | ((ref >> 16) & 0xFFu);
}

// A formula for the file: function names and addresses in capitals, outside quoted text.
QString FileFormula(const QString& formula) {
    QString out;
    bool quoted = false;
    for (const QChar c : formula) {
        // A doubled quote inside a text switches twice and so leaves the state as it was.
        if (c == u'"')
            quoted = !quoted;
        out += quoted ? c : c.toUpper();
    }
    return out;
}

QString GeneralNumber(double v) {
    // Ten significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3.
    QString s = QString::number(v, 'g', 10);
    s.replace(u'.', FormatSystem.DecimalSeparator);
    return s;
}

// A name for the file of the sheet: no folder separators, no control characters.
QString FileNameOf(const QString& title) {
    QString name = title;
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    // A leading dot would make the file hidden on Unix systems.
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'_');
    return name + QStringLiteral(".xlsx");
}

} // namespace

// ---- unit routines

QString NextExcelColumn(const QString& column) {
    // The empty name ends the recursion: "Z" becomes the successor of "" plus "A", that is "AA",
    // and "AZ" becomes "BA". The letters must be capitals, and the end of the sheet is not
    // checked.
    if (column.isEmpty())
        return QStringLiteral("A");
    if (column.endsWith(u'Z'))
        return NextExcelColumn(column.chopped(1)) + u'A';
    return column.chopped(1) + QChar(column.back().unicode() + 1);
}

// Gives the format with the German letters for day, month and year: "dd.mm.yyyy" becomes
// "TT.MM.JJJJ".
QString ExcelDateFormat(const QString& format) {
    QString out = format;
    for (QChar& c : out) {
        const QChar l = c.toLower();
        if (l == u'd')
            c = u'T';
        else if (l == u'm')
            c = u'M';
        else if (l == u'y')
            c = u'J';
    }
    return out;
}

// Translates up to three sections, for positive, negative and zero values. "0.00;;-" becomes
// 0.00;-0.00;"-", where the empty second section is filled from the first with a minus sign.
QString ExcelNumberFormat(const QString& format) {
    if (format.isEmpty())
        return {};
    const QStringList sec = FormatSections(format);
    const QString positive = NumberSection(sec[0]);
    QString out = positive;
    // The system shows a number of an empty section with the positive one; the spreadsheet
    // would show nothing.
    if (sec.size() >= 2)
        out += u';' + (sec[1].isEmpty() ? u'-' + positive : NumberSection(sec[1]));
    if (sec.size() >= 3)
        out += u';' + (sec[2].isEmpty() ? positive : NumberSection(sec[2]));
    return out;
}

// Date letters are passed on in lower case and everything between them as quoted literals: "dd.mm"
// becomes dd"."mm.
QString ExcelDateTimeFormat(const QString& format) {
    QString out, literal;
    const auto flush = [&] {
        out += Quoted(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            literal += format.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') {
            flush();
            out += l;
        } else if (l == u'n') {
            // In the format given here m is the month and n the minute, while the spreadsheet
            // writes both as m.
            flush();
            out += u'm'; // minutes
        } else if (c == u'/') {
            // "/" and ":" are placeholders for the system's separators, so the file gets the
            // characters that the system would show.
            literal += FormatSystem.DateSeparator;
        } else if (c == u':') {
            literal += FormatSystem.TimeSeparator;
        } else {
            literal += c;
        }
    }
    flush();
    return out;
}

// ---- the sheet

TExcelSheet::TExcelSheet(const QString& title) {
    // Cut first, then replaced one for one, so the name stays within the limit. The spreadsheet
    // allows neither these characters nor an apostrophe at either end.
    QString name = title.left(SheetNameMax);
    for (QChar& c : name)
        if (QStringView(u"[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    if (name.startsWith(u'\''))
        name[0] = u'_';
    if (name.endsWith(u'\''))
        name.back() = u'_';
    // A name of blanks only counts as missing.
    FTitle = name.trimmed().isEmpty() ? QStringLiteral("Tabelle1") : name;
}

// Reads "B3", "B3:D5" or "A:C", with the corners in any order, and raises an error for anything
// else. Without a colon both halves are the same address, so a single cell is a range of one.
TExcelSheet::TRange TExcelSheet::Range(const QString& address) const {
    const QString a = address.trimmed();
    const qsizetype colon = a.indexOf(u':');
    const QString left = colon < 0 ? a : a.left(colon);
    const QString right = colon < 0 ? a : a.mid(colon + 1);
    TRange r;
    // Tested before the cells, as "A:C" has no row numbers. The result covers all rows and is
    // marked as Columns, so that callers do not walk through them one by one.
    if (colon >= 0 && ExcelColumnIndex(left) >= 0 && ExcelColumnIndex(right) >= 0) {
        const qint32 c1 = ExcelColumnIndex(left), c2 = ExcelColumnIndex(right);
        r.From = {0, std::min(c1, c2)};
        r.To = {ExcelRows - 1, std::max(c1, c2)};
        r.Columns = true;
        return r;
    }
    TExcelPos p, q;
    if (!ParseExcelCell(left, p) || !ParseExcelCell(right, q))
        BadAddress(address);
    r.From = {std::min(p.Row, q.Row), std::min(p.Col, q.Col)};
    r.To = {std::max(p.Row, q.Row), std::max(p.Col, q.Col)};
    if (qint64(r.To.Row - r.From.Row + 1) * (r.To.Col - r.From.Col + 1) > RangeCellsMax)
        BadAddress(address);
    return r;
}

// Applies f to every cell of the address. Range raises its error before anything is changed, so a
// bad address leaves the sheet as it was.
template <class F> void TExcelSheet::ForCells(const QString& address, F f) {
    const TRange r = Range(address);
    if (r.Columns) {
        // Whole columns need both loops: the defaults serve cells created later, and the existing
        // cells have already copied the older defaults. SetCell refuses columns, so the defaults
        // carry formats but no values.
        for (qint32 c = r.From.Col; c <= r.To.Col; ++c)
            f(ColumnDefaults[c]);
        for (auto& [pos, cell] : FCells)
            if (pos.Col >= r.From.Col && pos.Col <= r.To.Col)
                f(cell);
        return;
    }
    for (qint32 row = r.From.Row; row <= r.To.Row; ++row)
        for (qint32 col = r.From.Col; col <= r.To.Col; ++col) {
            const TExcelPos pos{row, col};
            auto it = FCells.find(pos);
            if (it == FCells.end()) {
                // A new cell takes the formats of its column.
                const auto d = ColumnDefaults.find(col);
                it = FCells.emplace(pos, d != ColumnDefaults.end() ? d->second : TCell{}).first;
            }
            f(it->second);
        }
}

// Reduces the value to one of a few types, so that the rest of the class has to know only text,
// double, bool, date, date with time and empty.
void TExcelSheet::SetCell(const QString& address, const QVariant& value) {
    if (Range(address).Columns)
        BadAddress(address); // a million cells of a column are never meant
    QVariant v;
    bool formula = false;
    switch (value.typeId()) {
    case QMetaType::UnknownType: break;
    case QMetaType::QString: {
        const QString text = value.toString();
        // A lone "=" is a text, not a formula.
        formula = text.size() > 1 && text.startsWith(u'=');
        v = text.left(CellTextMax);
        break;
    }
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime: v = value; break;
    default: {
        bool ok = false;
        // Whole numbers and other numeric types are kept as double; what does not convert to a
        // number is kept as text.
        const double d = value.toDouble(&ok);
        v = ok ? QVariant(d) : QVariant(value.toString().left(CellTextMax));
        break;
    }
    }
    // A typed variant without a value empties the cell; a null number would otherwise be stored as
    // 0. A null string remains an empty text.
    if (value.isNull() && value.typeId() != QMetaType::QString)
        v = QVariant();
    // No record is kept of which formula uses which cell, so any new value discards all results.
    // The format setters leave them alone, as formats do not affect values.
    FResults.clear();
    ForCells(address, [&](TCell& c) {
        c.Value = v;
        c.Formula = formula;
    });
}

// For a range this is the value of its upper left cell.
QVariant TExcelSheet::GetCell(const QString& address) const {
    std::set<TExcelPos> open;
    return ValueOf(Range(address).From, open);
}

// Gives the value in its stored type: a date stays a date and an empty cell is invalid.
// FormulaValue answers for the same cell with a number or a text.
QVariant TExcelSheet::ValueOf(TExcelPos pos, std::set<TExcelPos>& open) const {
    const auto it = FCells.find(pos);
    if (it == FCells.end())
        return {};
    const TCell& c = it->second;
    return c.Formula ? FormulaValue(pos, open) : c.Value;
}

// The value as a formula sees it: empty counts 0, a bool 1 or 0, a date its day number. For a
// formula cell it calls the evaluator, which comes back here for each cell it needs; open holds
// the formulas begun on this path.
QVariant TExcelSheet::FormulaValue(TExcelPos pos, std::set<TExcelPos>& open) const {
    const auto it = FCells.find(pos);
    if (it == FCells.end() || !it->second.Value.isValid())
        return 0.0;
    const TCell& c = it->second;
    if (c.Formula) {
        // Without stored results, a chain such as A2 "=A1+A1", A3 "=A2+A2" would double the work
        // with each row.
        if (const auto known = FResults.find(pos); known != FResults.end())
            return known->second;
        // With A1 "=B1" and B1 "=A1", asking for A1 opens both and then meets A1 again; the
        // insertion fails, and both cells become errors.
        if (!open.insert(pos).second)
            return {}; // a formula that needs itself
        const QVariant v = EvalExcelFormula(c.Value.toString(), [&](TExcelPos p) { return FormulaValue(p, open); });
        open.erase(pos);
        FResults.emplace(pos, v);
        return v;
    }
    switch (c.Value.typeId()) {
    case QMetaType::Double: return c.Value.toDouble();
    case QMetaType::Bool: return c.Value.toBool() ? 1.0 : 0.0;
    case QMetaType::QDate: return EncodeDate(c.Value.toDate());
    case QMetaType::QDateTime: return EncodeDateTime(c.Value.toDateTime());
    default: return c.Value.toString();
    }
}

// A cell has one format field for numbers and dates, so the later of NumberFormat and DateFormat
// wins. DateFmt records which notation the text is in.
void TExcelSheet::NumberFormat(const QString& address, const QString& format) {
    ForCells(address, [&](TCell& c) {
        c.SysFormat = format;
        c.DateFmt = false;
    });
}

void TExcelSheet::DateFormat(const QString& address, const QString& format) {
    ForCells(address, [&](TCell& c) {
        c.SysFormat = format;
        c.DateFmt = true;
    });
}

void TExcelSheet::SetFontColor(const QString& address, quint32 color) {
    ForCells(address, [&](TCell& c) { c.Color = color; });
}

void TExcelSheet::SetAlign(const QString& address, TExcelAlign align) {
    // SaveToFile tells only these three apart, and its last branch would centre any other non-zero
    // value.
    if (align != xaLeft && align != xaRight && align != xaCenter)
        RaiseError(QStringLiteral("Ungültige Ausrichtung %1").arg(qint32(align)));
    ForCells(address, [&](TCell& c) { c.Align = align; });
}

void TExcelSheet::HideColumn(const QString& column) {
    const QString letters = column.trimmed();
    // Takes a single column name, not a range such as "A:C". The column keeps its cells and its
    // width.
    const qint32 col = ExcelColumnIndex(letters);
    if (col < 0)
        BadAddress(column);
    Hidden.insert(col);
}

void TExcelSheet::FreezePanes(const QString& address) {
    // The address names the first cell that scrolls: "B2" fixes row 1 and column A. "A1" leaves
    // nothing to fix and so removes an earlier setting.
    const TExcelPos p = Range(address).From;
    FFrozen = p.Row == 0 && p.Col == 0 ? std::nullopt : std::optional(p);
}

QString TExcelSheet::DisplayText(TExcelPos pos) const {
    const auto it = FCells.find(pos);
    if (it == FCells.end())
        return {};
    const TCell& c = it->second;
    std::set<TExcelPos> open;
    const QVariant v = ValueOf(pos, open);
    // An invalid value means an error only in a formula; in any other cell it means empty.
    if (c.Formula && !v.isValid())
        return QStringLiteral("#WERT!");
    switch (v.typeId()) {
    case QMetaType::UnknownType: return {};
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const TDateTime d = v.typeId() == QMetaType::QDate ? EncodeDate(v.toDate()) : EncodeDateTime(v.toDateTime());
        // Uses the same default as SaveToFile for a date without a date format, so the measured
        // text matches the file.
        return FormatDateTime(c.DateFmt ? c.SysFormat : DefaultDateFormat, d);
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (c.SysFormat.isEmpty())
            return GeneralNumber(d);
        // The result of a formula is never a date but a number, so a date format has to be applied
        // to doubles as well.
        return c.DateFmt ? FormatDateTime(c.SysFormat, d) : FormatFloat(c.SysFormat, d);
    }
    default: {
        // The longest line of a text.
        QString longest;
        for (const QString& line : v.toString().split(u'\n'))
            if (line.size() > longest.size())
                longest = line;
        return longest;
    }
    }
}

void TExcelSheet::AutoFit() {
    // The library has no fitting of its own: a width from the number of characters shown, as
    // the spreadsheet measures it (in widths of a digit of its standard font, plus a margin).
    std::map<qint32, qsizetype> longest;
    for (const auto& [pos, cell] : FCells) {
        const qsizetype n = DisplayText(pos).size();
        if (n > 0)
            longest[pos.Col] = std::max(longest[pos.Col], n);
    }
    // Eight characters give 8.8 + 1, rounded up to 10. The cap of 255 is the widest column the
    // spreadsheet allows. Columns without any shown text keep the width they had.
    for (const auto& [col, n] : longest)
        Widths[col] = std::min(255.0, std::ceil(double(n) * 1.1 + 1.0));
}

// Empty for a column that AutoFit has not set; SaveToFile then takes the library's default width.
std::optional<double> TExcelSheet::ColumnWidth(qint32 col) const {
    const auto it = Widths.find(col);
    return it == Widths.end() ? std::nullopt : std::optional(it->second);
}

// ---- the file

void TExcelSheet::SaveToFile(const QString& fileName) const {
    const QString cannot = QStringLiteral("\"%1\" kann nicht gespeichert werden").arg(fileName);
    const auto fail = [&](const QString& reason) {
        RaiseError(reason.isEmpty() ? cannot + u'.' : cannot + QStringLiteral(": ") + reason + u'.');
    };
    // Written beside the file and renamed over it at the end, so that a failure keeps the old one.
    QTemporaryFile tmp(QFileInfo(fileName).absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    errno = 0;
    if (!tmp.open())
        fail(GermanErrorText(tmp.errorString()));
    // Closing keeps the file and its name; the library opens it again by that name.
    tmp.close();
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());

    lxw_workbook* wb = workbook_new(tmpName.constData());
    if (!wb)
        fail(QString());
    lxw_worksheet* ws = workbook_add_worksheet(wb, FTitle.toUtf8().constData());
    // Cells with the same number format, colour and alignment share one format object, so the
    // workbook does not get one per cell. The objects belong to the workbook and are freed with
    // it.
    std::map<std::tuple<QString, qint64, qint32>, lxw_format*> formats;
    const auto formatOf = [&](const TCell& c, bool date) -> lxw_format* {
        QString num = c.DateFmt ? ExcelDateTimeFormat(c.SysFormat) : ExcelNumberFormat(c.SysFormat);
        if (date && !c.DateFmt)
            num = ExcelDateTimeFormat(DefaultDateFormat); // a date without a date format
        // Black is 0, so a missing colour needs a value of its own, -1.
        const qint64 color = c.Color ? qint64(Rgb(*c.Color)) : -1;
        const qint32 align = c.Align ? qint32(*c.Align) : 0;
        if (num.isEmpty() && color < 0 && align == 0)
            return nullptr;
        auto& f = formats[{num, color, align}];
        if (!f) {
            f = workbook_add_format(wb);
            if (!num.isEmpty())
                format_set_num_format(f, num.toUtf8().constData());
            if (color >= 0)
                format_set_font_color(f, lxw_color_t(color));
            if (align)
                format_set_align(f, align == xaLeft    ? LXW_ALIGN_LEFT
                                    : align == xaRight ? LXW_ALIGN_RIGHT
                                                       : LXW_ALIGN_CENTER);
        }
        return f;
    };
    // err keeps the first error. When the sheet could not be created it is set from the start, and
    // the loops below stop before they use ws.
    lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const auto& [pos, c] : FCells) {
        if (err != LXW_NO_ERROR)
            break;
        const lxw_row_t row = lxw_row_t(pos.Row);
        const lxw_col_t col = lxw_col_t(pos.Col);
        const int type = c.Value.typeId();
        const bool date = type == QMetaType::QDate || type == QMetaType::QDateTime;
        lxw_format* f = formatOf(c, date);
        std::set<TExcelPos> open;
        if (c.Formula) {
            // The result is stored with the formula, a text as a text: programs that show stored
            // results without computing them again show the right one.
            const QVariant v = FormulaValue(pos, open);
            const QByteArray formula = FileFormula(c.Value.toString()).toUtf8();
            if (v.typeId() == QMetaType::QString)
                err = worksheet_write_formula_str(ws, row, col, formula.constData(), f,
                                                  v.toString().toUtf8().constData());
            else
                err = worksheet_write_formula_num(ws, row, col, formula.constData(), f, v.toDouble());
        } else if (type == QMetaType::UnknownType) {
            // An empty cell matters only for its format; without one nothing is written.
            if (f)
                err = worksheet_write_blank(ws, row, col, f);
        } else if (type == QMetaType::Bool) {
            err = worksheet_write_boolean(ws, row, col, c.Value.toBool(), f);
        } else if (type == QMetaType::Double || date) {
            // The file stores a date as its day number, which FormulaValue supplies; the format
            // from formatOf makes it appear as a date.
            err = worksheet_write_number(ws, row, col, FormulaValue(pos, open).toDouble(), f);
        } else {
            err = worksheet_write_string(ws, row, col, c.Value.toString().toUtf8().constData(), f);
        }
    }
    // Width and hiding go into one call per column, as a second call for the same column would
    // replace the settings of the first.
    std::set<qint32> columns(Hidden);
    for (const auto& [col, w] : Widths)
        columns.insert(col);
    for (const qint32 col : columns) {
        if (err != LXW_NO_ERROR)
            break;
        lxw_row_col_options o{};
        o.hidden = Hidden.count(col) ? LXW_TRUE : LXW_FALSE;
        err = worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), ColumnWidth(col).value_or(LXW_DEF_COL_WIDTH),
                                       nullptr, &o);
    }
    if (ws && FFrozen)
        worksheet_freeze_panes(ws, lxw_row_t(FFrozen->Row), lxw_col_t(FFrozen->Col));
    // Cleared so that a value found after closing comes from writing the file and can be given as
    // the reason.
    errno = 0;
    // Called after an earlier error too, or the workbook would never be freed. The file is written
    // in this call, so its own error counts as well.
    const lxw_error closed = workbook_close(wb); // frees the workbook in every case
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR)
        fail(errno ? SystemErrorText(errno) : QString::fromUtf8(lxw_strerror(err)));

    // A new file is readable as any other the user saves; one replaced keeps its permissions.
    const QFileInfo old(fileName);
    // Set before the renaming, so that the file never appears under its final name with the narrow
    // permissions of a temporary file.
    QFile::setPermissions(tmp.fileName(),
                          old.exists() ? old.permissions()
                                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    errno = 0;
    // Both names are in the same folder and so on one file system, which rename requires.
    if (std::rename(tmpName.constData(), QFile::encodeName(fileName).constData()) != 0)
        fail(SystemErrorText(errno));
    // The temporary name is gone now. Until this point every failure leaves the removal to the
    // destructor of tmp.
    tmp.setAutoRemove(false);
}

QString TExcelSheet::SaveToTempFolder() const {
    // A new folder for each call lets the file bear the plain title of the sheet, even when
    // another one with the same title is still open.
    QTemporaryDir dir(TempPath() + QStringLiteral("orv-tabelle-XXXXXX"));
    if (!dir.isValid())
        RaiseError(QStringLiteral("Im Ordner \"%1\" kann kein Ordner angelegt werden: %2.")
                       .arg(QDir::toNativeSeparators(TempPath()), GermanErrorText(dir.errorString())));
    const QString file = dir.filePath(FileNameOf(FTitle));
    // When saving fails, the folder is still set to remove itself, so nothing is left behind.
    SaveToFile(file);
    dir.setAutoRemove(false); // the spreadsheet program opens the file after we are gone
    return file;
}
