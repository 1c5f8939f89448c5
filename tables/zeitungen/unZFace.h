// tables/zeitungen/unZFace.h
#pragma once
#include "face/unCanvas.h"
#include "face/unFace.h"

#include <memory>
#include <vector>

class TBlockStream;
class TGBasis;
class TPlan;
class TZBasis;
class TZView;

// The key of a newspaper's row: one step of a 32-bit linear congruential generator over its code,
// mixed with the parent row's key for a child row, so that a newspaper keeps its key across a
// rebuild and a save. 0 .. 2147483646; code 100 at the top gives 296339706.
qint32 ZRowKey(quint16 code, const qint32* parentKey);

// One row of the newspaper table: a newspaper, title, edition or combination, its parts below.
class TZRow : public TFieldRow {
public:
    explicit TZRow(TZBasis* basis) : Basis(basis) {}
    using TFieldRow::GetValue;

    TZBasis* Basis; // not owned

    QVariant GetValue(TField* f, TValueFormat vf) const override;
    // The booking column books (2 and more) or unbooks (0); 1 changes nothing. The fix column
    // sets the fix mark of the newspaper's booking; the contract discount and cash discount take
    // a number; a data column keeps the value under the code. A value that does not convert, or
    // an edit the booking list refuses, leaves the cell as it was.
    void SetValue(TField* f, const QVariant& value) override;
    bool CanEditing(TField* f) const override;
};

// The newspaper list of the selection tab: one row per newspaper the newspaper view offers for
// the plan's settings, with its parts as child rows, and one column per newspaper property. The
// planner books and fixes newspapers, edits contract discounts, copies values down, imports data
// columns and contract discounts and copies rows. It owns its column catalogue, saved in its
// block 3380.
class TZFace : public TFace {
public:
    explicit TZFace(TZView& zView);
    // On the plan's newspaper view, following the plan's events: the rows are built anew for
    // the booked areas and the settings, the columns that depend on the bookings refreshed.
    explicit TZFace(TPlan& plan);

    TZView& ZView;

    // The default columns, the offered newspapers, sorted by name.
    void SetNew() override;
    // The same without rows yet: the caller builds them (a plan read builds them once).
    void SetNewWithoutRows();
    // A row for every newspaper the view offers, with its parts below.
    void NewRows();
    // The first row of the newspaper, a row before its children (only top-level rows with
    // topOnly); null for none.
    TZRow* BasisToRow(const TZBasis* basis, bool topOnly) const;
    // The head text of the name column: the plan's newspaper kinds, then the kinds of offer
    // ("Einzelausgaben", "Kombinationen") on a second line.
    QString GetHeadStr() const;
    // Tells the newspaper view which area the area table focuses, for the columns "Auflage in
    // ..." and "E-Paper in ..."; null for none.
    void SetGBasis(const TGBasis* b);
    // r's value of f goes into every row of l; then MA plan 0 and the contract discounts follow.
    void SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);
    // Books or unbooks the newspaper. Under automatic booking a newspaper without a gross price
    // is refused with an error.
    void ToggleBelegung(TZBasis& b);
    // The fix mark of the newspaper's booking in its cycle: none, plus, minus for a booked
    // newspaper; none and minus for one not booked.
    void ToggleFix(TZBasis& b);

    QString GetClipText(const std::vector<TFieldRow*>& rows) const;
    void ToClipBoard(const std::vector<TFieldRow*>& rows) const;
    // Imported data columns: each gets a new user ID and a shown column; a newspaper with a
    // value in one of them but without a row is added to the offer.
    void DoImport(std::vector<std::unique_ptr<TField>>& fields);
    // Imported contract discounts (column 110) and cash discounts (111) fill the newspapers that
    // have none; the columns are shown, the imported ones discarded.
    void DoAbschlussImport(std::vector<std::unique_ptr<TField>>& fields);
    // Booked newspapers without a row are added to the offer; answers whether any was.
    bool CompleteExtras();
    // The newspapers booked by date, with their parts: a tree of its own for the circulation
    // report, valid until the next call.
    const std::vector<std::unique_ptr<TFieldRow>>& GetBuchungsRows();

    // The booking and fix marks.
    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;
    // Newspapers added to the offer by hand show their name in maroon.
    void SetFont(TFieldRow* r, TField* f, TFontRec& font) override;

    // Block 3380; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

private:
    void AddDefaultFields();
    TZRow* AddBasisRow(TFieldRow* parent, TZBasis* b);
    void AddLooseRows(TFieldRow* parent, TZBasis* b);
    // Whether the newspaper has a top-level row.
    bool HasTopRow(const TZBasis* b) const;

    std::vector<std::unique_ptr<TFieldRow>> FBuchungsRows;
};

// The state marks of the newspaper table: booking state (masked to its low seven bits) and fix
// mark; sgNone for a value that is neither.
TStateGlyph ZBelegungGlyph(const QVariant& raw);
TStateGlyph FixGlyph(const QVariant& raw);
