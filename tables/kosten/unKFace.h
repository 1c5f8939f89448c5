// tables/kosten/unKFace.h
#pragma once
#include "booking/unBuchungFace.h"

#include <QStringList>

#include <memory>
#include <vector>

class TBlockStream;
class TExcelSheet;
class TKFace;
class TZBasis;

// One row of the cost plan: a booking, or one of its parts below it.
class TKRow : public TFieldRow {
public:
    TKRow(TTeilBuchung* buchung, TZBasis* basis) : Buchung(buchung), Basis(basis) {}
    using TFieldRow::GetValue;

    TTeilBuchung* Buchung; // a TBuchung on a main row; not owned
    TZBasis* Basis;        // the newspaper of a booking of one newspaper; null for a group

    TKFace& KFace() const;
    // A main row: the booking itself, not one of its parts.
    bool IsMain() const { return Buchung->IsMain(); }

    // Formula columns over this row's values, IVW columns from the newspaper, column 80 the
    // publisher representation for the settings' Nielsen areas; everything else the booking's.
    QVariant GetValue(TField* f, TValueFormat vf) const override;
    // Only where the row allows the edit, and always for the fix and lock marks. A data column
    // keeps the value under the booking's row code; any other column goes to the booking as a
    // fixed value (a null value unfixes it). An edit the booking refuses has no effect.
    void SetValue(TField* f, const QVariant& value) override;
    bool CanEditing(TField* f) const override;
    double GetMathValue(TField* f) const { return GetValue(f, vfRaw).toDouble(); }
};

// The cost plan table: a row for every booking of the plan, in the booking list's order, with
// the parts of a group booking below it, and a column for every cost figure and property of a
// booking (size, prices, discounts, net amounts, frequency, total, tariff and publisher data).
// The face computes nothing itself: every value comes from the bookings and the newspaper view,
// every edit goes through the newspaper view. It owns its column catalogue, saved in block 4000.
class TKFace : public TBuchungFace {
public:
    explicit TKFace(TPlan& plan);

    // The default columns, sorted by name.
    void SetNew() override;
    // The rows anew from the bookings.
    void NewRows() override;
    TTeilBuchung* RowBuchung(TFieldRow* r) const override { return static_cast<TKRow*>(r)->Buchung; }
    TZBasis* RowBasis(TFieldRow* r) const override { return static_cast<TKRow*>(r)->Basis; }
    // The first row showing the booking or part; null for none.
    TKRow* GetRow(const TTeilBuchung* b) const;
    // The first top-level row of the newspaper's booking; null for none.
    TKRow* BasisToRow(const TZBasis* basis) const;
    // The lock mark of a booking on or off.
    void ToggleSchutz(TBuchung& b);

    // A booking's or part's fixed values; a value may be fixed where the booking may edit it.
    bool ValueFixed(TFieldRow* r, qint32 id) const override;
    bool CanFixValue(TFieldRow* r, TField* f) const override;

    // The fix and lock marks.
    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;
    // "Technik" sorts by its text as the table shows it.
    TCompareValues GetSortValue(TFieldRow* r) override;

    // The rows as lines of text, separated by sep: a header of the shown columns' captions, then
    // a line per row, indented by three blanks a level; the marks are left out.
    QStringList ToText(const std::vector<TFieldRow*>& rows, QChar sep) const;
    void ToClipBoard(const std::vector<TFieldRow*>& rows) const override;

    // Imported data columns, their values keyed by the import's row number ("1", "2", ...): each
    // becomes a column of the table, and each row's values move to the booking of the newspaper
    // that the row's "Orv-Code" (field 20) or else its "ZIS-Schlüssel" (21) names; a newspaper
    // without a booking gets one. Rows whose newspaper is not found are dropped: answers how many.
    int DoImport(std::vector<std::unique_ptr<TField>>& fields);

    // The rows (in the order the tab lists them) as the sheet "Kostenplan", with formulas for the
    // computed cost columns that the sheet checks against the program's values. Raises EError
    // "Zugriff auf Excel nicht möglich." with the reason when the sheet cannot be made.
    void ToExcel(const std::vector<TFieldRow*>& rows, TExcelSheet& sheet) const;
    // The bookings export: a header and a line of 35 cells ";"-separated for every booking and
    // each of its parts.
    QStringList GetExport() const;

    // Block 4000.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;

private:
    void AddDefaultFields();
};
