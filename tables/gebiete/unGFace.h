// tables/gebiete/unGFace.h
#pragma once
#include "face/unCanvas.h"
#include "face/unFace.h"
#include "views/unGBasis.h"

#include <QSet>

#include <memory>
#include <vector>

class TBlockStream;
class TGView;
class TPlan;
class TZBasis;

// One row of the area table: an area of the area view with the areas below it as child rows.
// Its key is the area's data key (the area number; a location's ID), so that the view state
// survives a rebuild and a save.
class TGRow : public TFieldRow {
public:
    explicit TGRow(TGBasis* basis) : Basis(basis) {}
    using TFieldRow::GetValue;

    TGBasis* Basis; // not owned

    QVariant GetValue(TField* f, TValueFormat vf) const override;
    // The booking column books (2 and more) or unbooks (0) the area and what lies below it; 1,
    // partly booked, changes nothing. A data column keeps the value under the area's data key. A
    // value the column cannot take (a text in a number column) leaves the cell as it was.
    void SetValue(TField* f, const QVariant& value) override;
    // Only data columns that may be edited.
    bool CanEditing(TField* f) const override;
};

// The area table of the selection tab: one top-level row per bookable area of the level that the
// area view shows, the areas below it as child rows, and the area view's columns (the catalogue
// is the area view's, shared with the location table). The planner books areas in it, filters it
// by booking or by a value range, keeps booked areas on top, copies rows and municipality keys to
// the clipboard and copies a value down to other rows. Saved as block 3370.
class TGFace : public TFace {
public:
    explicit TGFace(TGView& gView);
    // On the plan's area view, following the plan's events: the columns that depend on the area
    // bookings, the bookings and the market are refreshed, a change of the locations locks the
    // rows (InvalidGem), a change of the catalogue's columns lays them out anew.
    explicit TGFace(TPlan& plan);

    TGView& GView;
    // Booked areas sort before the others.
    bool BelegteOben = false;
    // The rows are a filtered set; only then does the plan keep them one by one.
    bool Filter = false;
    // The locations changed since the rows were built (the face locked itself): the selection
    // tab sets the level again when it is next updated.
    bool InvalidGem = false;

    // The default columns, no filter, the area view's level, sorted by name.
    void SetNew() override;
    // The same without rows yet: the caller builds them (a plan read builds them once, as its
    // block says).
    void SetNewWithoutRows();
    // Shows another level: the area view's level changes and the rows are built anew.
    void SetArt(TGebietsArt art);
    // A row for every bookable area of the level, each with the areas below it; no filter.
    void NewRows();
    // Rows only for the partly or fully booked areas of the level.
    void FilterByBelegung();
    // The areas of the level whose value of f lies within min .. max (both included; for the
    // postcode-range column: one of their delivery postcodes does). With belegen the matching
    // rows are booked and the rows stay; else the rows become the matching bookable areas.
    void FilterByRange(TField* f, double min, double max, bool belegen);

    // The user's keys; with BelegteOben the booking state (fully, partly, not) comes first.
    TCompareValues GetSortValue(TFieldRow* r) override;
    qint32 OwnSortID() const override;
    // The first row showing the area, a row before its children; null for none.
    TGRow* BasisToRow(const TGBasis* basis) const;

    // The rows as tab-separated text, the level's name heading the name column.
    QString GetClipText(const std::vector<TFieldRow*>& rows) const;
    void ToClipBoard(const std::vector<TFieldRow*>& rows) const;
    // The official keys of every municipality in the rows' areas, each once, ascending, as eight
    // digits, one per line.
    QString GetGKZText(const std::vector<TFieldRow*>& rows) const;
    void GKZToClipBoard(const std::vector<TFieldRow*>& rows) const;
    // r's value of f goes into every row of l; then the booking states are completed. Nothing
    // without r or f.
    void SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);
    // A fully booked area is unbooked, every other one booked fully.
    void ToggleBelegung(TGBasis& b);

    // The booking column draws the state mark.
    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;
    // The column the map shows as its theme has the theme's header colour.
    TColor GetHeadColor(TField* f, TColor defaultColor) override;

    // Tells the area view which newspaper the newspaper table focuses, for the columns "Auflage
    // von ..." and "E-Paper von ..."; null for none.
    void SetZBasis(const TZBasis* b);

    // Imported data columns: each gets a new user ID and a shown column; the catalogue takes them.
    void DoImport(std::vector<std::unique_ptr<TField>>& fields);
    // After the location table imported locations into the shared catalogue: the new columns
    // appear, the imported ones and "Anzahl Standorte" shown.
    void DoOrtImport(const std::vector<TField*>& fields);

    // Block 3370; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

private:
    // A row for b under parent with rows for the areas below (not below a location).
    TGRow* AddBasisRow(TFieldRow* parent, TGBasis* b);
    // Whether an area of the view is one the level shows.
    bool OfLevel(const TGBasis& b) const;
    // Whether the rows are those NewRows would build: the same areas, keys and places.
    bool SameAsNew(const TTakenRows& rows) const;

    // The rows shown when the face was set anew, until rows are built again: a plan read that
    // shows the same areas (an undo mostly) takes them back instead of building thousands anew.
    TTakenRows FKept;
};

// The booking state as its state mark: none empty, partly half, fully full; sgNone for no state.
TStateGlyph GBelegungGlyph(const QVariant& raw);
