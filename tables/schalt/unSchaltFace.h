// tables/schalt/unSchaltFace.h
#pragma once
#include "booking/unBuchungFace.h"

#include <memory>
#include <vector>

class TSchaltFace;

// One row of the insertion plan: an insertion date of a booking.
class TSchaltRow : public TFieldRow {
public:
    TSchaltRow(TBuchung* buchung, TZBasis* basis, TTermin* termin) : Buchung(buchung), Basis(basis), Termin(termin) {}
    using TFieldRow::GetValue;

    TBuchung* Buchung; // not owned
    TZBasis* Basis;    // the booking's newspaper; null when the data lack it
    TTermin* Termin;   // not owned

    TSchaltFace& SchaltFace() const;
    // Circulation columns and the news portals from the newspaper, column 80 the publisher
    // representation for the settings' Nielsen areas; everything else the date's (which asks
    // its booking for what it does not hold itself).
    QVariant GetValue(TField* f, TValueFormat vf) const override;
    // Only where the row allows the edit, and always for the fix mark. A data column keeps the
    // value under the date's ID, the three dates go to the date, everything else to the booking.
    // An edit the booking or date refuses has no effect.
    void SetValue(TField* f, const QVariant& value) override;
    // The payment terms, the three dates and the data columns.
    bool CanEditing(TField* f) const override;
};

// The insertion plan: a row per insertion date of every booking, with its appearance day, order
// deadline and delivery date, and booking and newspaper columns beside them. It owns its column
// catalogue, saved in block 4020.
class TSchaltFace : public TBuchungFace {
public:
    explicit TSchaltFace(TPlan& plan);

    // The default columns, sorted by name.
    void SetNew() override;
    // A row per date of every booking, in the booking list's order and each booking's date order.
    void NewRows() override;
    TTeilBuchung* RowBuchung(TFieldRow* r) const override { return static_cast<TSchaltRow*>(r)->Buchung; }
    TZBasis* RowBasis(TFieldRow* r) const override { return static_cast<TSchaltRow*>(r)->Basis; }

    // A date's fixed values; a value may be fixed where the row may edit it, but for the appearance
    // day, which is the date itself.
    bool ValueFixed(TFieldRow* r, qint32 id) const override;
    bool CanFixValue(TFieldRow* r, TField* f) const override;

    // The fix mark.
    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;

    QString GetClipText(const std::vector<TFieldRow*>& rows) const;
    void ToClipBoard(const std::vector<TFieldRow*>& rows) const override;

    // Imported data columns, their values keyed by the import's row number ("1", "2", ...): each
    // becomes a column of the table, and each row's values move to the insertion date that the
    // row's "Erscheinung" (field 100) names for the newspaper of its "Orv-Code" (20) or else its
    // "ZIS-Schlüssel" (21); the date is made when the newspaper's booking lacks it. A row without
    // a newspaper found or without a date is dropped: answers how many were. Without a date
    // column no row is imported.
    int DoImport(std::vector<std::unique_ptr<TField>>& fields);

    // Block 4020.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;

private:
    void AddDefaultFields();
};
