// tables/tree/unFaceModel.cpp
#include "tree/unFaceModel.h"

#include "gui/unAppError.h"
#include "gui/unGuiUtils.h"

#include <algorithm>
#include <numeric>
#include <utility>

// Presents a face's rows to Qt's views as a tree with a display order of its own. Reload copies
// the row pointers into FOrder, one list for the top level and one per row, and notes each row's
// place in FPos, so that index, parent and rowCount answer without searching. Sort only permutes
// those lists. When the face locks, resets or goes away, Drop empties them, and the model stays
// empty until the next Reload. Values and edits go straight to the row objects, and only while
// Live holds.
TFaceModel::TFaceModel(TFace* face, QObject* parent) : QAbstractItemModel(parent), FFace(face) {
    if (FFace)
        FFace->AddListener(*this);
}

TFaceModel::~TFaceModel() {
    if (FFace)
        FFace->RemoveListener(*this);
}

// A model that is stale already has no rows to announce, so a repeated lock sends no second
// RowsDropping. The signal has to come before Drop, because afterwards RowOf and IndexOf find
// nothing.
void TFaceModel::FaceLocking(TFace&) {
    if (FStale)
        return;
    try {
        Q_EMIT RowsDropping();
    } catch (...) {
        // Whoever listens must not keep the face from freeing its rows.
    }
    Drop();
}

// StateDropped goes out even when the model was stale and Drop did nothing, so that a view state
// kept from an earlier lock is forgotten too.
void TFaceModel::FaceResetting(TFace&) {
    Drop();
    Q_EMIT StateDropped();
}

// Clearing FFace also keeps the destructor from calling RemoveListener on a face that is gone.
void TFaceModel::FaceDestroying(TFace&) {
    Drop();
    FFace = nullptr;
    FStale = true;
}

void TFaceModel::SetColumns(std::vector<qint32> ids, int fixedCount) {
    beginResetModel();
    FColIDs = std::move(ids);
    // Keeps the count within the columns given: 3 fixed of 2 columns becomes 2.
    FFixedCount = std::clamp(fixedCount, 0, int(FColIDs.size()));
    FCaptions.assign(FColIDs.size(), QString());
    // Captions set earlier, made or not, are lost here, so SetCaption has to follow SetColumns.
    // Until then a column shows its field's name, or nothing when the face does not know the ID.
    FCaptionMakers.assign(FColIDs.size(), {});
    for (std::size_t c = 0; c < FColIDs.size(); ++c)
        if (const TField* f = ColumnToField(int(c)))
            FCaptions[c] = f->Name;
    endResetModel();
}

qint32 TFaceModel::ColumnID(int column) const {
    return column >= 0 && column < int(FColIDs.size()) ? FColIDs[std::size_t(column)] : 0;
}

TField* TFaceModel::ColumnToField(int column) const {
    if (!FFace || column < 0 || column >= int(FColIDs.size()))
        return nullptr;
    return FFace->Fields.GetField(FColIDs[std::size_t(column)]);
}

int TFaceModel::ColumnOfID(qint32 id) const {
    const auto it = std::find(FColIDs.begin(), FColIDs.end(), id);
    return it == FColIDs.end() ? -1 : int(it - FColIDs.begin());
}

void TFaceModel::SetCaption(int column, const QString& caption) {
    if (column < 0 || column >= int(FCaptions.size()))
        return;
    FCaptions[std::size_t(column)] = caption;
    // A maker still waiting would otherwise overwrite this text at the next paint of the header.
    FCaptionMakers[std::size_t(column)] = nullptr;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TFaceModel::SetCaption(int column, std::function<QString()> caption) {
    if (column < 0 || column >= int(FCaptions.size()))
        return;
    FCaptionMakers[std::size_t(column)] = std::move(caption);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TFaceModel::Drop() {
    if (FStale)
        return;
    beginResetModel();
    // Set inside the reset, so that views asking again at endResetModel already find no rows.
    FStale = true;
    FOrder.clear();
    FPos.clear();
    endResetModel();
}

void TFaceModel::Reload() {
    // Lets setData notice that the rows were read anew while it was handing a value to one of
    // them, even if the model is live again by then.
    ++FGeneration;
    beginResetModel();
    FStale = FFace == nullptr;
    ReadRows();
    endResetModel();
}

void TFaceModel::ReadRows() {
    FOrder.clear();
    FPos.clear();
    if (FStale)
        return;
    const std::vector<TFieldRow*>& all = FFace->AllRows();
    // With rows A, its child B, and C at indexes 0, 1 and 2, FOrder becomes {A, C}, {B}, {}, {}
    // and FPos becomes 0, 0, 1.
    FOrder.resize(all.size() + 1);
    FPos.assign(all.size(), 0);
    FOrder[0].reserve(FFace->Rows().size());
    for (const auto& r : FFace->Rows())
        FOrder[0].push_back(r.get());
    for (const TFieldRow* r : all) {
        auto& children = FOrder[std::size_t(r->Index()) + 1];
        children.reserve(r->Children().size());
        for (const auto& c : r->Children())
            children.push_back(c.get());
    }
    RecountPositions();
}

// Has to run after every change of FOrder: parent, IndexOf and Sort take a row's place from FPos
// without looking for it.
void TFaceModel::RecountPositions() {
    for (const auto& level : FOrder)
        for (std::size_t i = 0; i < level.size(); ++i)
            FPos[std::size_t(level[i]->Index())] = int(i);
}

void TFaceModel::Sort() {
    if (!Live())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, since views may make persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    // Every row has as many keys as the face has sort items, in the same directions; rows
    // without keys (a locked face) compare equal and keep their order.
    std::vector<bool> asc;
    bool uniform = true;
    bool first = true;
    for (const auto& level : FOrder)
        for (const TFieldRow* r : level) {
            if (std::exchange(first, false))
                for (const TCompareValue& k : r->SortValue)
                    asc.push_back(k.Asc);
            // The sizes are compared first, so that std::equal never runs past the end of a row's
            // keys.
            uniform = uniform && r->SortValue.size() == asc.size() &&
                      std::equal(asc.begin(), asc.end(), r->SortValue.begin(),
                                 [](bool a, const TCompareValue& k) { return a == k.Asc; });
        }
    // The same keys in other directions give another order, so a remembered sort holds only while
    // the directions stay the same.
    if (!uniform || asc != FSortedAsc)
        FSorted.clear();
    FSortedAsc = uniform ? std::move(asc) : std::vector<bool>{};
    std::size_t sorted = 0;
    for (auto& level : FOrder) {
        // Levels of one row or none take no memo: with levels of 3, 1 and 2 rows, memos 0 and 1
        // serve the first and the third. If the tree has changed shape, a memo may meet another
        // level; SortLevel then sees other keys and sorts afresh.
        if (level.size() <= 1)
            continue;
        if (sorted == FSorted.size())
            FSorted.emplace_back();
        SortLevel(level, FSorted[sorted++], uniform);
    }
    FSorted.resize(uniform ? sorted : 0);
    RecountPositions();
    QModelIndexList after;
    after.reserve(before.size());
    // The row pointer in an old index is still good, as sorting frees nothing; only the position
    // is looked up again.
    for (const QModelIndex& i : before) {
        auto* r = static_cast<TFieldRow*>(i.internalPointer());
        after.append(createIndex(FPos[std::size_t(r->Index())], i.column(), r));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFaceModel::SortLevel(std::vector<TFieldRow*>& level, TSortedLevel& memo, bool keep) {
    // The size checks guard the walk below: 3 rows with 2 keys each need exactly 6 remembered
    // values, so k cannot pass the end.
    const bool same =
        keep && memo.Order.size() == level.size() && memo.Keys.size() == level.size() * FSortedAsc.size() && [&] {
            auto k = memo.Keys.begin();
            for (const TFieldRow* r : level)
                for (const TCompareValue& v : r->SortValue) {
                    // Equal values of one type compare alike with every other key.
                    if (k->typeId() != v.Value.typeId() || *k != v.Value)
                        return false;
                    ++k;
                }
            return true;
        }();
    if (!same) {
        memo.Order.resize(level.size());
        std::iota(memo.Order.begin(), memo.Order.end(), 0);
        // Sorts positions rather than pointers, so that the result also fits the new row objects
        // of a later Reload.
        std::stable_sort(memo.Order.begin(), memo.Order.end(), [&](int a, int b) {
            return CompareSortKeys(level[std::size_t(a)]->SortValue, level[std::size_t(b)]->SortValue) < 0;
        });
        memo.Keys.clear();
        if (keep) {
            memo.Keys.reserve(level.size() * FSortedAsc.size());
            for (const TFieldRow* r : level)
                for (const TCompareValue& v : r->SortValue)
                    memo.Keys.push_back(v.Value);
        }
    }
    // The copy is needed because level is overwritten while it is read. Input {A, B, C} with Order
    // {2, 0, 1} gives {C, A, B}.
    const std::vector<TFieldRow*> input = level;
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] = input[std::size_t(memo.Order[i])];
}

TFieldRow* TFaceModel::RowOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || FStale)
        return nullptr;
    return static_cast<TFieldRow*>(index.internalPointer());
}

QModelIndex TFaceModel::IndexOf(const TFieldRow* row, int column) const {
    // Reads the row itself, so the pointer must belong to a living row; the range check covers
    // rows numbered after the last Reload.
    if (!row || FStale || row->Face() != FFace || row->Index() < 0 || row->Index() >= int(FPos.size()))
        return {};
    // A row added to the face after the last reload is not shown yet.
    const auto& siblings = DisplayChildren(row->Parent());
    const int pos = FPos[std::size_t(row->Index())];
    if (pos >= int(siblings.size()) || siblings[std::size_t(pos)] != row)
        return {};
    return createIndex(pos, column, const_cast<TFieldRow*>(row));
}

// The reference points into FOrder and must not be kept across a Drop or Reload.
const std::vector<TFieldRow*>& TFaceModel::DisplayChildren(const TFieldRow* parent) const {
    static const std::vector<TFieldRow*> none;
    if (FStale || FOrder.empty())
        return none;
    if (!parent)
        return FOrder[0];
    const std::size_t i = std::size_t(parent->Index()) + 1;
    return i < FOrder.size() ? FOrder[i] : none;
}

QModelIndex TFaceModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 has children, as Qt's tree views expect; rowCount keeps the same rule.
    if (FStale || column < 0 || column >= int(FColIDs.size()) || (parent.isValid() && parent.column() != 0))
        return {};
    const auto& children = DisplayChildren(RowOf(parent));
    if (row < 0 || row >= int(children.size()))
        return {};
    return createIndex(row, column, children[std::size_t(row)]);
}

QModelIndex TFaceModel::parent(const QModelIndex& child) const {
    const TFieldRow* r = RowOf(child);
    if (!r || !r->Parent())
        return {};
    return createIndex(FPos[std::size_t(r->Parent()->Index())], 0, r->Parent());
}

int TFaceModel::rowCount(const QModelIndex& parent) const {
    if (FStale || (parent.isValid() && parent.column() != 0))
        return 0;
    return int(DisplayChildren(RowOf(parent)).size());
}

int TFaceModel::columnCount(const QModelIndex&) const { return int(FColIDs.size()); }

bool TFaceModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TFaceModel::data(const QModelIndex& index, int role) const {
    if (!Live())
        return {};
    // Painting asks here; whatever a row raises must not reach the event loop.
    try {
        TFieldRow* r = RowOf(index);
        TField* f = ColumnToField(index.column());
        if (!r || !f)
            return {};
        switch (role) {
        case Qt::DisplayRole: return r->GetValue(f, vfCooked3).toString();
        case Qt::EditRole: return r->GetValue(f, vfRaw);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                       (f->Kind == fkNum ? Qt::AlignRight : Qt::AlignLeft));
        default: return {};
        }
    } catch (...) {
        return {};
    }
}

bool TFaceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !Live() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TFieldRow* r = RowOf(index);
    TField* f = ColumnToField(index.column());
    // From SetValue on, r may be a freed row, so only this number and Live decide whether index
    // may still be used.
    const quint64 generation = FGeneration;
    // A value the row cannot take it leaves as it is; anything it raises the planner sees.
    TryShow([&] { r->SetValue(f, value); });
    // The row may have rebuilt its face, and the view may have read the new rows already: the
    // index stands for a freed row then.
    if (!Live() || generation != FGeneration) {
        Q_EMIT ValueEdited(QModelIndex());
        return true;
    }
    // Announces the whole row, since its other columns may show values that depend on the edited
    // one.
    Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    Q_EMIT ValueEdited(index);
    return true;
}

Qt::ItemFlags TFaceModel::flags(const QModelIndex& index) const {
    TFieldRow* r = RowOf(index);
    if (!r)
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // While the face is locked the row is not asked whether it can be edited.
    if (!Live())
        return fl;
    try {
        TField* f = ColumnToField(index.column());
        if (f && f->Properties.Contains(fpEdi) && r->CanEditing(f))
            fl |= Qt::ItemIsEditable;
    } catch (...) {
    }
    return fl;
}

QVariant TFaceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(FColIDs.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const std::size_t c = std::size_t(section);
        if (FCaptionMakers[c]) {
            // Painting asks here: a caption that cannot be made keeps the text it had.
            try {
                FCaptions[c] = FCaptionMakers[c]();
            } catch (...) {
            }
            // Dropped after a failure as well, so a maker that raises is not called again at every
            // paint.
            FCaptionMakers[c] = nullptr;
        }
        return FCaptions[c];
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole: {
        TField* f = ColumnToField(section);
        if (!FFace || !f)
            return HeadColor;
        try {
            return ColorFromRef(FFace->GetHeadColor(f, ColorToRef(HeadColor)));
        } catch (...) {
            return HeadColor;
        }
    }
    default: return {};
    }
}
