// tables/face/unFieldCols.h
#pragma once
#include "fields/unFields.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

class TBlockStream;
class TMAView;

// Column widths are stored in 1/18 inch; a column made without a width gets this one.
constexpr qint32 DefaultColWidth = 16;
// The widest column a plan file may set (over 5,000 inches): a larger or a negative width can
// only come from a damaged file and is held at the ends, so that no conversion to pixels or to
// report units overflows.
constexpr qint32 MaxColWidth = 100'000;
inline qint32 StoredColWidth(qint32 width) { return std::clamp(width, 0, MaxColWidth); }

// One column of a table: a field of the catalogue, its width and whether it is shown.
class TFieldCol {
public:
    qint32 ID = 0;
    TField* Field = nullptr; // the catalogue's field with ID; looked up again when the catalogue changes
    qint32 Width = DefaultColWidth;
    bool Visible = false;
};

// The ordered columns of one table over a catalogue of fields (TFields) that it owns or shares
// with other tables (the area and location tables share the area view's catalogue).
//
// Columns refer to their fields by ID. Whenever the catalogue changes under them (another list
// assigned into a shared catalogue, a plan loaded into it), the list looks its fields up again
// before it answers and drops columns whose field is gone, so no column ever hands out a freed
// field. User columns that appeared in the catalogue get columns only through Update.
class TFieldCols {
public:
    // Shares a catalogue.
    explicit TFieldCols(TFields& fields);
    // Creates and owns a catalogue of that kind.
    explicit TFieldCols(TFieldsID fieldsID);
    ~TFieldCols();
    TFieldCols(const TFieldCols&) = delete;
    TFieldCols& operator=(const TFieldCols&) = delete;

    TFields& Fields() const { return *FFields; }
    bool OwnsFields() const { return FOwned != nullptr; }

    // Columns in display order, shown or hidden.
    qint32 Count() const;
    TField* Get(qint32 index) const;
    const TFieldCol& Col(qint32 index) const;
    // The display position of the ID's column, -1 for none.
    qint32 IndexOf(qint32 id) const;

    // The catalogue's kind, its next free user ID and its field of an ID (null for none).
    TFieldsID ID() const { return FFields->ID; }
    qint32 NewFieldID() const { return FFields->GetNewID(); }
    TField* GetField(qint32 id) const;

    // Adds the field to the catalogue and shows its column (found or made).
    TField* Add(std::unique_ptr<TField> f);
    // The column of a field the catalogue has (found or made) gets width and visibility;
    // nothing when the catalogue lacks the field.
    void AddCol(qint32 id, qint32 width, bool visible);
    // On the ID's column; nothing (0, false) without one.
    qint32 GetWidth(qint32 id) const;
    void SetWidth(qint32 id, qint32 value);
    bool GetVisible(qint32 id) const;
    void SetVisible(qint32 id, bool value);
    // Shown and not fixed at the left: the columns that the reports and the column manager offer.
    bool Active(qint32 id) const;
    // Frees the field from the catalogue and its column.
    void FreeField(qint32 id);

    // Moves F's column to the front: a fixed column (fpFix) to index 0, any other right after the
    // leading fixed columns. False, and nothing changes, when F has no column. An order is built
    // by calling it for the wanted columns from the last to the first.
    bool MakeFirst(const TField* f);
    // After the catalogue changed: columns follow their fields, columns of vanished fields go,
    // and every user field without a column gets one at the end, hidden.
    void Update();
    // Frees every column; an owned catalogue is emptied too.
    void Clear();
    // Frees every column; an owned catalogue loses its user fields.
    void ClearUser();
    // A copy of source: its catalogue (also into a shared one), its column order, widths and
    // visibility. Then raises the catalogue's ColumnsChanged, so that the tables sharing it rebind
    // their columns.
    void Assign(const TFieldCols& source);

    // Section 8290, called while its begin block is current. Loading takes the column order from
    // the file, drops columns of fields the catalogue lacks and appends the built-in columns that
    // the file lacks, hidden. Inserting keeps the columns as they are and appends the file's user
    // columns under their shifted IDs. A catalogue section (3350) in place of 8290, as older files
    // have it, gives the columns in catalogue order with the widths and visibility stored in the
    // fields.
    void BlockLoad(TBlockStream& s, bool insert, const TMAView& ma);
    void BlockStore(TBlockStream& s) const;

private:
    // The column of an ID; with create, a new hidden column at the end when the catalogue has
    // the field. Null otherwise.
    TFieldCol* FindCol(qint32 id, bool create);
    void Remove(qint32 index);
    void Reindex() const;
    // Looks the fields up again when the catalogue changed since the last look.
    void Rebind() const;
    void LoadColumn(TBlockStream& s, bool insert);
    void LoadOldLayout(TBlockStream& s, bool insert, const TMAView& ma);

    std::unique_ptr<TFields> FOwned;
    TFields* FFields;
    // Mutable: answering a question may first have to follow a catalogue that changed.
    mutable std::vector<std::unique_ptr<TFieldCol>> FCols;
    mutable QHash<qint32, TFieldCol*> FByID;
    mutable quint64 FBound = 0;
};
