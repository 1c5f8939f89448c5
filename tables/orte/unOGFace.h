// tables/orte/unOGFace.h
#pragma once
#include "gebiete/unGFace.h"

#include <memory>
#include <vector>

class TBlockStream;
class TOBasis;
class TOView;
class TPlan;

// One row of the location table: a location, or one of its member areas. A location row's key is
// the location's ID, a member row's the ID plus the member's area number (wrapping at 32 bits), so
// that a member keeps its key across a rebuild and a save.
class TOGRow : public TGRow {
public:
    using TGRow::TGRow;

    // The row's location: the area itself on a location row, else the location it belongs to.
    TOBasis* OBasis() const;
    bool IsLocation() const;

    // As an area row; besides, a location row's name cell renames the location.
    void SetValue(TField* f, const QVariant& value) override;
    // A location's name, and data columns that may be edited.
    bool CanEditing(TField* f) const override;
};

// Whether an import makes municipalities or postcode areas the members of its locations.
enum TOrtImport { oiGem, oiPLZ };

// The location table of the locations tab: one row per location of the plan with its members of
// the member kind as child rows, over the area view's columns (the catalogue shared with the area
// table). The planner creates and deletes locations, adds and removes members by hand or by
// radius, books areas, renames locations, imports a list of locations, merges locations of equal
// name and copies rows. Saved as block 4400; the locations themselves are the location view's.
//
// Operations that free locations or members lock the face first, so that no view reaches a freed
// area through a row; the tab shows the rows again (RowsToTL) afterwards.
class TOGFace : public TFace {
public:
    explicit TOGFace(TOView& oView);
    // On the plan's location view, following the plan's events: the booking column after a
    // change of the area bookings, the columns after a change of the catalogue. The face locks
    // itself around its own operations on the locations; the tab builds its rows anew.
    explicit TOGFace(TPlan& plan);

    TOView& OView;
    TGView& GView;

    // The default columns, sorted by name; no rows (the tab calls NewRows).
    void SetNew() override;
    // A row per location, its members of the member kind below.
    void NewRows();
    // Shows and makes members of another kind; the rows are built anew.
    void SetArt(TGebietsArt art);

    // A new location, its row focused and the only one selected.
    TOGRow* AddBasis();
    // Adds g, or the areas of the member kind that make up g, to the focused row's location.
    void AddGebiet(TGBasis& g);
    // Adds (enable) or removes g in the focused row's location; g's row is focused afterwards.
    void SetBasis(TGBasis& g, bool enable);
    // The same for a list; added members are selected, the last one focused.
    void SetBasen(const std::vector<TGBasis*>& l, bool enable);
    // Selected members leave their locations, then selected locations are deleted.
    void DeleteSelected();
    // The locations of the selected rows, each once, in the order of SelectedRows.
    std::vector<TOBasis*> GetSelectedBasen() const;
    // The focused row, or its location's row; when that location is expanded, its member row of
    // g's area instead (null when it has none). Null without a focused row.
    TOGRow* FindRow(const TGBasis& g) const;

    QString GetClipText(const std::vector<TFieldRow*>& rows) const;
    void ToClipBoard(const std::vector<TFieldRow*>& rows) const;
    // r's value of f goes into every row of l; the booking column then completes the states.
    void SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);
    // Imported rows keyed "1", "2", ... become locations: named by the column with ID 1, members
    // found by postcode (ID 16) or municipality key (ID 17); every other column moves its values
    // to the new locations and joins the catalogue. Answers the columns added.
    std::vector<TField*> DoImport(std::vector<std::unique_ptr<TField>>& fields, TOrtImport ortImport);
    // Members around each location's core, for all locations or the selected ones.
    void SetOGebiete(bool doAll, bool doReplace, bool doBelegte, bool doPLZInGem, double radius);
    // Locations of equal name become one.
    void ConnectByName();
    void ToggleBelegung(TGBasis& b);

    // The booking mark and the core-area mark.
    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;
    TColor GetHeadColor(TField* f, TColor defaultColor) override;

    // Block 4400; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

private:
    TOGRow* AddBasisRow(TFieldRow* parent, TOBasis& loc, TGBasis& b);
    TOGRow* FocusedOGRow() const;
    // The member row of an area number under the focused location, as FindRow.
    TOGRow* FindRow(qint32 code) const;
    // The areas of the member kind that stand for g.
    std::vector<TGBasis*> MemberAreas(TGBasis& g) const;
};

// The core-area mark: an empty box for none, a cross for the core; sgNone for neither.
TStateGlyph KernGlyph(const QVariant& raw);
