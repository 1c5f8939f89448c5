// core/fields/unFieldRow.h
#pragma once
#include <QVariant>

class TField;
class TMAField;

// A row of a table as its columns see it: each column class asks the row for what it needs
// (TField::RowValue), so that one dispatch serves bookings, dates, areas and newspapers alike.
class IFieldRow {
public:
    virtual ~IFieldRow() = default;
    // The value of a built-in column.
    virtual QVariant GetInternalValue(qint32 fid) const = 0;
    // The code under which data columns keep the row's values.
    virtual qint64 DataCode() const = 0;
    // A survey result of the row.
    virtual QVariant GetMAValue(const TMAField& f) const = 0;
    // A column's value as the operand of a formula.
    virtual double GetMathValue(const TField& f) const = 0;

protected:
    IFieldRow() = default;
    IFieldRow(const IFieldRow&) = default;
    IFieldRow& operator=(const IFieldRow&) = default;
};
