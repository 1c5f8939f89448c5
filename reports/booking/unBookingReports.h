// reports/booking/unBookingReports.h
#pragma once
#include "engine/unCustomReport.h"

class TFace;
class TFieldRow;
class TKFace;
class TSchaltFace;
class TStreuFace;
class TTeilBuchung;

// What the reports of the three booking tables share: the table's columns that the kind takes,
// in display order, and a line per root row of the table in the table's sort order, the booking's
// name in the line head. Every cell is the table row's value, so the report shows what the tab
// shows. A row's ID is its position in the table's AllRows.
class TBookingMatrix : public TCustomMatrix {
public:
    explicit TBookingMatrix(TFace& face) : Face(face) {}

    TFace& Face;

    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // The table's sort keys of the row.
    TCompareValues GetSortValues(const TMatrixRow& row) override;
    // The table row of a line; null for an ID that is no position in AllRows.
    TFieldRow* TableRow(const TMatrixRow& row) const;

protected:
    // Whether the table's column is one of the report's: by default every shown column but the
    // name and the fix mark, whose place is the line head.
    virtual bool TakesCol(qint32 id) const;
    // The booking or part a table row stands for.
    virtual const TTeilBuchung* BuchungOf(const TFieldRow& r) const = 0;
    // The lines, before sorting: a line per root row.
    virtual void AddRows();
    // The booking's own name (its built-in column 1), not the row's text of the name column.
    QString Caption(const TFieldRow& r) const;
};

// The cost plan report's matrix: the total line "Gesamt" first, then each booking with its parts
// as child lines; the columns the table shows that are not fixed at the left.
class TKOMatrix : public TBookingMatrix {
public:
    explicit TKOMatrix(TKFace& face);

    // The ID of the total line: no position in a table.
    static constexpr qint32 GesamtID = 2147483646;

    TKFace& KFace;

    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // The total line before every booking, whatever the table's order.
    TCompareValues GetSortValues(const TMatrixRow& row) override;

protected:
    bool TakesCol(qint32 id) const override;
    const TTeilBuchung* BuchungOf(const TFieldRow& r) const override;
    void AddRows() override;
};

// The distribution plan report's matrix: a line per booking; the week columns are among the shown
// ones.
class TStrMatrix : public TBookingMatrix {
public:
    explicit TStrMatrix(TStreuFace& face);
    TStreuFace& SFace;

protected:
    const TTeilBuchung* BuchungOf(const TFieldRow& r) const override;
};

// The insertion plan report's matrix: a line per insertion date, named after its booking.
class TSchMatrix : public TBookingMatrix {
public:
    explicit TSchMatrix(TSchaltFace& face);
    TSchaltFace& SFace;

protected:
    const TTeilBuchung* BuchungOf(const TFieldRow& r) const override;
};

// A booking table's report: landscape under the kind's title, no settings of its own; the
// columns as wide as in the table (1/18 inch × 4 points), the line heads as the kind says.
class TBookingReport : public TCustomReport {
public:
    TBookingReport(std::unique_ptr<TBookingMatrix> matrix, const QString& title, int headWidth);

    TBookingMatrix& Booking() const { return static_cast<TBookingMatrix&>(Matrix()); }

    void SetNew() override;
    int GetWidth(const TMatrixCol* col) override;

private:
    QString Title;
    int HeadWidth;
};

// "Kostenplan": line heads 120 points.
class TKOReport : public TBookingReport {
public:
    explicit TKOReport(TKFace& face);
    TKOMatrix& KO() const { return static_cast<TKOMatrix&>(Matrix()); }
};

// "Streuplan": line heads 200 points, for the names beside the narrow week columns.
class TStrReport : public TBookingReport {
public:
    explicit TStrReport(TStreuFace& face);
};

// "Schaltungsplan": line heads 120 points.
class TSchReport : public TBookingReport {
public:
    explicit TSchReport(TSchaltFace& face);
};
