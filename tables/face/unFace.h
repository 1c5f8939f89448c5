// tables/face/unFace.h
#pragma once
#include "base/unColor.h"
#include "base/unEvent.h"
#include "base/unFormat.h"
#include "base/unUtils.h"
#include "face/unFieldCols.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class TBlockStream;
class TCanvas;
class TFace;
class TMAView;

// A table model ("face") is what the planner sees as one table: columns over a field catalogue,
// a tree of rows each standing for one model object, the view state by row key, and up to three
// sort keys. It never owns the model objects, never talks to a widget and never draws a whole
// table: the tree-list binding (tables/tree) shows it in a tree view and asks it for values,
// texts, edits, fonts, header colours, cell drawing and sort keys.
//
// A face's rows keep their creation order, which exports rely on; a view sorts its own display
// order. Row keys identify the same model object again after a rebuild and after saving and
// loading (an area number, a location ID, a booking ID), so that the view state survives both.

// One sort key: a field ID and its direction.
struct TSortItem {
    qint32 Id = 0;
    bool Asc = true;
    bool operator==(const TSortItem&) const = default;
};

// One row of a face: stands for a model object, which the row class holds (not owns) and asks for
// its values. Row classes override GetValue and, where cells can be edited, SetValue and
// CanEditing; a row class that overrides GetValue adds "using TFieldRow::GetValue;" to keep the
// lookup by field ID.
class TFieldRow {
public:
    TFieldRow() = default;
    virtual ~TFieldRow();
    TFieldRow(const TFieldRow&) = delete;
    TFieldRow& operator=(const TFieldRow&) = delete;

    // The key; a new row's is its number in creation order (from 1) until the face sets its own.
    qint32 Key() const { return FKey; }
    void SetKey(qint32 key);
    // Null for a top-level row.
    TFieldRow* Parent() const { return FParent; }
    const std::vector<std::unique_ptr<TFieldRow>>& Children() const { return FChildren; }
    // The face's column list.
    TFieldCols* Fields() const { return FFields; }
    TFace* Face() const { return FFace; }
    // The position in the face's AllRows.
    qint32 Index() const { return FIndex; }
    // The number of ancestors.
    qint32 Indent() const;

    // The cached sort keys of the last PrepareSort.
    TCompareValues SortValue;

    // The cell value: raw (vfRaw), or text for copying (vfCooked1) and for the tables (vfCooked3).
    // The base answers a neutral placeholder.
    virtual QVariant GetValue(TField* f, TValueFormat vf) const;
    // The same by field ID; 0 when the catalogue has no such field.
    QVariant GetValue(qint32 fid, TValueFormat vf) const;
    // Takes an edited value (already converted to the column's kind). Nothing in the base.
    virtual void SetValue(TField* f, const QVariant& value);
    // Whether the cell may be edited. False in the base.
    virtual bool CanEditing(TField* f) const;

private:
    friend class TFace;
    qint32 FKey = -1;
    qint32 FIndex = -1;
    TFieldRow* FParent = nullptr;
    TFace* FFace = nullptr;
    TFieldCols* FFields = nullptr;
    std::vector<std::unique_ptr<TFieldRow>> FChildren;
};

// Whoever shows a face's rows (the tree-list binding) hears of it before they are freed.
class TFaceListener {
public:
    // The face is about to free or replace rows (it is being locked): drop every reference to
    // them now. The rows are still alive during the call.
    virtual void FaceLocking(TFace& face) = 0;
    // The face is set anew: its rows go, and the view state with them, which nobody need keep.
    // Locking follows.
    virtual void FaceResetting(TFace& face) { FaceLocking(face); }
    // The face is being destroyed.
    virtual void FaceDestroying(TFace& face) = 0;

protected:
    ~TFaceListener() = default;
};

// What a face tells the binding that shows it after the model changed under it (the faces on a
// plan follow the plan's events): which columns' values changed, whether it built its rows anew,
// whether its catalogue's columns changed.
struct TFaceChange {
    // Field IDs: the list re-sorts where its order depends on one of them, else it repaints.
    std::vector<qint32> Values;
    // The rows were built anew: the list shows them again, keeping its view state by row key.
    bool Rows = false;
    // The catalogue's columns changed: the list lays its columns out anew.
    bool Columns = false;
};

// A column of a table's default layout: the field's ID, its width and whether it is shown.
struct TColDefault {
    qint32 ID;
    qint32 Width;
    bool Visible;
};

class TFace {
public:
    // With a catalogue of its own of that kind.
    explicit TFace(TFieldsID fieldsID);
    // Sharing a catalogue.
    explicit TFace(TFields& fields);
    virtual ~TFace();
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;

    TFieldCols Fields;

    // The view state between two loads of a view, by row key (-1: none). The binding writes it
    // from the view before rows are rebuilt or the plan is saved and restores it afterwards.
    qint32 FocusedRow = -1;
    qint32 TopVisible = -1;
    QList<qint32> ExpandedRows;
    QList<qint32> SelectedRows;

    // The top-level rows and every row of the tree, both in creation order.
    const std::vector<std::unique_ptr<TFieldRow>>& Rows() const { return FRows; }
    const std::vector<TFieldRow*>& AllRows() const { return FAllRows; }
    // At most three, the primary key first.
    const std::vector<TSortItem>& SortItems() const { return FSortItems; }

    // Set while the rows may be stale or freed: from the moment a face frees rows (ClearRows,
    // FreeChildren) or anyone locks it (the main window, before bookings or locations are
    // recomputed) until the binding reloads the view (Unlock). A locked face answers no sort keys.
    bool Locked() const { return FLocked; }
    // Locks the face; the listeners hear of it first, while the rows are still alive.
    void Lock();
    // Only the binding, once its view has let go of the old rows and read the new ones.
    void Unlock() { FLocked = false; }

    // ---- what the binding asks (overridden by the faces) ----
    virtual bool HitCell(TFieldRow* r, TField* f, const QPoint& p);
    // Draws the cell's content and answers true, or answers false to have the text drawn.
    virtual bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused);
    // May change the cell's font (name, style, height, colour) before it is drawn.
    virtual void SetFont(TFieldRow* r, TField* f, TFontRec& font);
    // The background of a column header.
    virtual TColor GetHeadColor(TField* f, TColor defaultColor);
    // One key per sort item: the row's raw value of the item's field (texts as texts, where a
    // text column's number 0 reads as the empty text) and the item's direction. Empty while
    // locked or without a row.
    virtual TCompareValues GetSortValue(TFieldRow* r);
    // The field a face sorts by before the planner's keys (booked areas on top); 0 for none.
    virtual qint32 OwnSortID() const { return 0; }

    // ---- building ----
    // Empties rows, view state, columns and sort keys. A face's own SetNew calls it first, then
    // adds its default columns, rows and sort key.
    virtual void SetNew();
    // Frees every row (locking the face first).
    void ClearRows();
    // A new row of class TRow under parent (top level for null), last among its siblings and in
    // AllRows; its key is its number in creation order until the face sets its own.
    template <class TRow = TFieldRow, class... TArgs> TRow* AddRow(TFieldRow* parent, TArgs&&... args) {
        auto row = std::make_unique<TRow>(std::forward<TArgs>(args)...);
        TRow* r = row.get();
        AddRow(std::move(row), parent);
        return r;
    }
    TFieldRow* AddRow(std::unique_ptr<TFieldRow> row, TFieldRow* parent);
    // Frees the rows under parent (locking the face first), for faces that rebuild a part.
    void FreeChildren(TFieldRow* parent);
    // A row of a separate tree over the face's columns (the rows a report asks for): under parent,
    // else appended to roots; in neither Rows nor AllRows, and without an index.
    template <class TRow = TFieldRow, class... TArgs>
    TRow* AddLooseRow(std::vector<std::unique_ptr<TFieldRow>>& roots, TFieldRow* parent, TArgs&&... args) {
        auto row = std::make_unique<TRow>(std::forward<TArgs>(args)...);
        TRow* r = row.get();
        AddLooseRow(roots, std::move(row), parent);
        return r;
    }
    TFieldRow* AddLooseRow(std::vector<std::unique_ptr<TFieldRow>>& roots, std::unique_ptr<TFieldRow> row,
                           TFieldRow* parent);

    // Columns of fields the catalogue has, in the order given: the defaults of a face that shares
    // its catalogue.
    void AddCols(std::span<const TColDefault> cols);
    // A plain field of the catalogue with its column; for the default columns of a face that
    // owns its catalogue.
    TField* AddField(qint32 id, TFieldKind kind, const QString& name, const QString& format, qint32 width, bool visible,
                     TFieldProperties props);
    // A formula field over the fields of vars (variables "A", "B", ...) with its column.
    TMathField* AddMathField(qint32 id, const QString& name, const QString& format, const QString& express,
                             qint32 width, bool visible, TFieldProperties props, std::initializer_list<qint32> vars);

    // The first row of AllRows with the key; null for none. Hashed.
    TFieldRow* KeyToRow(qint32 key) const;
    // Whether a column (shown or not) is an MA result of the target group.
    bool MAGroupUsed(qint32 gid) const;

    // The rows as the copy commands put them on the clipboard: a header line of the shown
    // columns' captions (nameCaption heading the name column, field 1), then a line per row,
    // indented by three blanks per level, with the row's copy texts (vfCooked1); tab-separated,
    // every line ended by CR LF.
    QString RowsText(const std::vector<TFieldRow*>& rows, const QString& nameCaption) const;
    // The same lines, without their ends, the cells separated by sep; the columns of skip are
    // left out.
    QStringList RowLines(const std::vector<TFieldRow*>& rows, const QString& nameCaption, QChar sep = u'\t',
                         std::initializer_list<qint32> skip = {}) const;
    // A value copied down: the raw value of row r in column f set on every row of l. False, and
    // nothing set, without r or f; the tables then leave their views alone.
    static bool CopyValueDown(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);

    // ---- sorting ----
    // The field becomes the primary key; an earlier key of the same field goes, at most three stay.
    void AddSortItem(qint32 id, bool asc);
    void ClearSortItems() { FSortItems.clear(); }
    // The primary key's field (0 for none) and direction (true for none).
    qint32 GetFirstSortID() const;
    bool GetFirstSortAsc() const;
    // Caches every row's sort keys (GetSortValue) for the comparisons of one sort; nothing while locked.
    void PrepareSort();
    QString SortString() const;
    // Replaces the sort keys by those of a sort string; entries that are no numbers give field 0.
    void SetSortString(const QString& text);

    // ---- persistence ----
    // Section 3360, called while its begin block is current. Loading replaces rows, view state,
    // columns and sort keys; inserting adds the file's user columns and leaves the rest.
    void BlockLoad(TBlockStream& s, bool insert, const TMAView& ma);
    void BlockStore(TBlockStream& s) const;
    // A table's own block that holds the face's section and nothing else: written, and read
    // while its begin block is current (other blocks in it are passed over).
    void BlockStoreIn(TBlockStream& s, quint16 section) const;
    void BlockLoadIn(TBlockStream& s, quint16 section, bool insert, const TMAView& ma);

    void AddListener(TFaceListener& listener);
    void RemoveListener(TFaceListener& listener);

    // Raised after the model changed under the face; the binding follows it.
    TEvent<const TFaceChange&> Changed;

protected:
    // A face made on a plan keeps its subscriptions to the plan's events here.
    std::vector<TSubscription> Following;

    // Rows taken out of a face alive: the top-level rows with their children, and every row in
    // the order of AllRows.
    struct TTakenRows {
        std::vector<std::unique_ptr<TFieldRow>> Rows;
        std::vector<TFieldRow*> All;
    };
    // Takes every row out, locking the face first as ClearRows does, for a face that may show the
    // same rows again; PutRows puts them back as they were into the face emptied meanwhile.
    TTakenRows TakeRows();
    void PutRows(TTakenRows rows);
    // Tells the listeners that the view state goes with the rows (SetNew does so first).
    void Resetting();

private:
    friend class TFieldRow;
    void Reindex();
    void KeysChanged() {
        FByKeyValid = false;
        FKeyScans = 0;
    }

    std::vector<std::unique_ptr<TFieldRow>> FRows;
    std::vector<TFieldRow*> FAllRows;
    std::vector<TSortItem> FSortItems;
    std::vector<TFaceListener*> FListeners;
    bool FLocked = false;
    // Key lookups; built on demand after rows or keys changed.
    mutable QHash<qint32, TFieldRow*> FByKey;
    mutable bool FByKeyValid = false;
    // Look-ups answered by walking the rows since the keys last changed.
    static constexpr int MaxKeyScans = 4;
    mutable int FKeyScans = 0;
};
