// tables/tree/unFaceModel.h
#pragma once
#include "face/unFace.h"

#include <QAbstractItemModel>
#include <QColor>

#include <functional>
#include <vector>

// The item model over one face: Qt's views read a face through it. It never owns or changes the
// face's rows: it keeps its own display order per parent row, which sorting changes, while the
// face keeps its creation order.
//
// Model indexes carry the row object; the model lets go of every index (a reset to an empty
// model) before the face frees rows, and reads the rows again only when told (Reload), so that
// a view never reaches a freed row. Columns are the shown columns of the face: the fixed ones
// (fpFix) first, then the others.
class TFaceModel : public QAbstractItemModel, private TFaceListener {
    Q_OBJECT
public:
    explicit TFaceModel(TFace* face, QObject* parent = nullptr);
    ~TFaceModel() override;

    TFace* Face() const { return FFace; }

    // ---- columns ----
    // The fields of the columns by ID, the fixed ones first, and how many are fixed.
    void SetColumns(std::vector<qint32> ids, int fixedCount);
    int FixedCount() const { return FFixedCount; }
    qint32 ColumnID(int column) const;
    TField* ColumnToField(int column) const;
    // The column of a field ID; -1 for none.
    int ColumnOfID(qint32 id) const;
    void SetCaption(int column, const QString& caption);
    // A caption made only when first read after the call (the header paints it): a text that
    // costs, set again on every change of what it shows, also while the list is not shown.
    void SetCaption(int column, std::function<QString()> caption);
    // The header background when the face does not choose one.
    QColor HeadColor = QColor(189, 203, 225);

    // ---- rows ----
    // Whether the model shows nothing because the face's rows may be stale.
    bool Stale() const { return FStale; }
    // Lets go of every row now (an empty model); the face is about to free them.
    void Drop();
    // Reads the face's rows afresh, in their creation order.
    void Reload();
    // Sorts every parent's display rows by their cached sort keys (TFace::PrepareSort), stably:
    // rows with equal keys keep their previous order. Views keep selection, focus and expansion.
    void Sort();

    TFieldRow* RowOf(const QModelIndex& index) const;
    // The index of a row shown by the model; invalid for none.
    QModelIndex IndexOf(const TFieldRow* row, int column = 0) const;
    // The display order under a row (top level for null).
    const std::vector<TFieldRow*>& DisplayChildren(const TFieldRow* parent) const;

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Hands an edited value (converted to the column's kind by the editor) to the row. What the
    // row raises is shown through the program's error routine, never lost.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The face is being locked and the model is about to let go of its rows, which are still
    // alive: the last moment to read the view state by row key.
    void RowsDropping();
    // The face is set anew: the view state of its rows went with them (no RowsDropping then).
    void StateDropped();
    // A cell took an edited value; other cells of the table may have changed with it. The index is
    // invalid when the face built its rows anew on the way (the list shows the new rows then).
    void ValueEdited(const QModelIndex& index);

private:
    void FaceLocking(TFace& face) override;
    void FaceResetting(TFace& face) override;
    void FaceDestroying(TFace& face) override;

    bool Live() const { return FFace && !FStale && !FFace->Locked(); }
    void ReadRows();
    void RecountPositions();

    TFace* FFace;
    bool FStale = true;
    // Counts the reads of the face's rows: indexes of an earlier count stand for freed rows.
    quint64 FGeneration = 0;
    std::vector<qint32> FColIDs;
    mutable std::vector<QString> FCaptions;
    // Per column the maker of a caption not made yet.
    mutable std::vector<std::function<QString()>> FCaptionMakers;
    int FFixedCount = 0;
    // Display order: [0] the top level, [i + 1] the children of AllRows[i].
    std::vector<std::vector<TFieldRow*>> FOrder;
    // The position of AllRows[i] among its siblings in display order.
    std::vector<int> FPos;

    // The last sort, taken again for a level whose rows come with the same keys in the same
    // order: after an undo or an open a list mostly holds the same rows sorted by the same texts,
    // and comparing texts by the locale was the larger part of rebuilding it. One entry per level
    // of more than one row, in FOrder order: the rows' keys as they came, flat, and the positions
    // in that input in the order the sort gave.
    struct TSortedLevel {
        std::vector<QVariant> Keys;
        std::vector<int> Order;
    };
    std::vector<bool> FSortedAsc; // the direction of each key, the same for every row
    std::vector<TSortedLevel> FSorted;
    // Sorts one level by its rows' keys, or in memo's order when its keys are memo's; memo then
    // holds this sort (its keys only when keep is set).
    void SortLevel(std::vector<TFieldRow*>& level, TSortedLevel& memo, bool keep);
};
