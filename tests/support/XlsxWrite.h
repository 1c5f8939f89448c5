// tests/support/XlsxWrite.h
#pragma once
#include <QString>
#include <QVariant>

#include <vector>

// Workbooks written with libxlsxwriter as a spreadsheet program saves them, for the tests of
// the table import. A cell's value decides its kind: a text, a number, a date (QDate or
// QDateTime), a truth value; an invalid value leaves the cell empty. A format is a number
// format code ("#,##0.00", "dd.mm.yyyy").
struct TXlsxOut {
    TXlsxOut() = default;
    TXlsxOut(QVariant value, QString format = {}) : Value(std::move(value)), Format(std::move(format)) {}
    QVariant Value;
    QString Format;
};
struct TXlsxOutSheet {
    QString Name;
    std::vector<std::vector<TXlsxOut>> Rows; // from A1
};

// False when libxlsxwriter failed.
bool WriteXlsx(const QString& file, const std::vector<TXlsxOutSheet>& sheets);
