// tests/support/XlsxWrite.cpp
#include "XlsxWrite.h"

#include <QDateTime>
#include <QFile>

#include <map>

#include <xlsxwriter.h>

// Writes the sheets cell by cell through libxlsxwriter, choosing the write function by the type
// the QVariant holds. Cells with the same format code share one format object. Failures of single
// cells are not reported; the result tells whether the workbook could be created and closed.
bool WriteXlsx(const QString& file, const std::vector<TXlsxOutSheet>& sheets) {
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    if (!book)
        return false;
    std::map<QString, lxw_format*> formats;
    const auto format = [&](const QString& code) -> lxw_format* {
        if (code.isEmpty())
            return nullptr;
        // A reference into the map: a new code starts as null, and the format made for it is
        // stored for later cells.
        lxw_format*& f = formats[code];
        if (!f) {
            f = workbook_add_format(book);
            format_set_num_format(f, code.toUtf8().constData());
        }
        return f;
    };
    for (const TXlsxOutSheet& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.Name.toUtf8().constData());
        for (std::size_t r = 0; r < s.Rows.size(); ++r) {
            for (std::size_t c = 0; c < s.Rows[r].size(); ++c) {
                const TXlsxOut& cell = s.Rows[r][c];
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                const QVariant& v = cell.Value;
                switch (v.typeId()) {
                // Nothing is written here, so a format given with an invalid value has no effect.
                case QMetaType::UnknownType: break;
                case QMetaType::QString:
                    worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), format(cell.Format));
                    break;
                case QMetaType::Bool: worksheet_write_boolean(sheet, row, col, v.toBool(), format(cell.Format)); break;
                case QMetaType::QDate:
                case QMetaType::QDateTime: {
                    // A plain date becomes the start of its day; fractions of a second are dropped
                    // below.
                    const QDateTime dt = v.toDateTime();
                    lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                                   dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                    worksheet_write_datetime(sheet, row, col, &d, format(cell.Format));
                    break;
                }
                default: worksheet_write_number(sheet, row, col, v.toDouble(), format(cell.Format)); break;
                }
            }
        }
    }
    // Closing is what writes the file, and it also frees the workbook with its sheets and formats.
    return workbook_close(book) == LXW_NO_ERROR;
}
