// tables/face/unFace.cpp
#include "face/unFace.h"

#include "face/unFaceBlocks.h"
#include "fields/unFieldBlocks.h"
#include "files/unBlockStream.h"

#include <algorithm>
#include <limits>

// ---- TFieldRow -----------------------------------------------------------------------------

TFieldRow::~TFieldRow() = default;

// A row already in a face has to report the change, because the face may hold a hash from keys to
// rows. A row without a face just stores the key.
void TFieldRow::SetKey(qint32 key) {
    FKey = key;
    if (FFace)
        FFace->KeysChanged();
}

// Counts the ancestors: a top row gives 0, its child 1, a grandchild 2.
qint32 TFieldRow::Indent() const {
    qint32 n = 0;
    for (const TFieldRow* p = FParent; p; p = p->FParent)
        ++n;
    return n;
}

// The basic value is made from key and column ID alone. Key 7 and column 3 give "7 - 3" in a text
// column and 7.03 in a number column.
QVariant TFieldRow::GetValue(TField* f, TValueFormat) const {
    if (f->Kind == fkStr)
        return QStringLiteral("%1 - %2").arg(FKey).arg(f->ID);
    return f->ID / 100.0 + FKey;
}

QVariant TFieldRow::GetValue(qint32 fid, TValueFormat vf) const {
    TField* f = FFields ? FFields->GetField(fid) : nullptr;
    // A row without fields or an unknown ID gives the number 0, not an invalid value.
    return f ? GetValue(f, vf) : QVariant(0);
}

void TFieldRow::SetValue(TField*, const QVariant&) {}

bool TFieldRow::CanEditing(TField*) const { return false; }

// ---- TFace ---------------------------------------------------------------------------------

TFace::TFace(TFieldsID fieldsID) : Fields(fieldsID) {}

TFace::TFace(TFields& fields) : Fields(fields) {}

TFace::~TFace() {
    // The loop runs over a copy, because a listener may remove itself during the call, which would
    // invalidate the iterators of FListeners.
    const std::vector<TFaceListener*> listeners = FListeners;
    for (TFaceListener* l : listeners)
        l->FaceDestroying(*this);
}

void TFace::AddListener(TFaceListener& listener) {
    // A listener is entered once, however often it is added, so it gets each call once and a
    // single removal is enough.
    if (std::find(FListeners.begin(), FListeners.end(), &listener) == FListeners.end())
        FListeners.push_back(&listener);
}

void TFace::RemoveListener(TFaceListener& listener) { std::erase(FListeners, &listener); }

void TFace::Resetting() {
    const std::vector<TFaceListener*> listeners = FListeners;
    for (TFaceListener* l : listeners)
        l->FaceResetting(*this);
}

void TFace::Lock() {
    // Also when locked already: a list may have read the rows again since.
    const std::vector<TFaceListener*> listeners = FListeners;
    for (TFaceListener* l : listeners)
        l->FaceLocking(*this);
    // Set after the calls, so listeners still find the previous lock state and, as the methods
    // that drop rows lock first, the rows as well.
    FLocked = true;
}

bool TFace::HitCell(TFieldRow*, TField*, const QPoint&) { return false; }

bool TFace::DrawCell(TFieldRow*, TField*, TCanvas&, const QRect&, bool) { return false; }

void TFace::SetFont(TFieldRow*, TField*, TFontRec&) {}

TColor TFace::GetHeadColor(TField*, TColor defaultColor) { return defaultColor; }

TCompareValues TFace::GetSortValue(TFieldRow* r) {
    TCompareValues keys;
    // A locked face gives no keys at all, so no values are read from its rows.
    if (FLocked || !r)
        return keys;
    keys.reserve(FSortItems.size());
    for (const TSortItem& item : FSortItems) {
        TField* f = Fields.GetField(item.Id);
        // A sort column that no longer exists still gets an entry, an invalid value, so the keys
        // of all rows keep the same length and order.
        QVariant v = f ? r->GetValue(f, vfRaw) : QVariant();
        // Text columns sort as texts, and a number 0 there means no text.
        if (f && f->Kind == fkStr && HoldsNumber(v))
            v = v.toDouble() != 0 ? QVariant(v.toString()) : QVariant(QString());
        keys.push_back(TCompareValue{std::move(v), item.Asc});
    }
    return keys;
}

void TFace::SetNew() {
    // Listeners hear of the reset while rows, columns and view state are still the old ones. The
    // rows then go before the columns they point to.
    Resetting();
    ClearRows();
    ExpandedRows.clear();
    SelectedRows.clear();
    TopVisible = -1;
    FocusedRow = -1;
    Fields.Clear();
    FSortItems.clear();
}

void TFace::ClearRows() {
    // Has to come first: listeners may hold pointers to the rows, which are destroyed two lines
    // below.
    Lock();
    FAllRows.clear();
    FRows.clear();
    FByKey.clear();
    // An empty hash is correct for a face without rows, so AddRow can extend it row by row instead
    // of having it rebuilt.
    FByKeyValid = true;
}

TFace::TTakenRows TFace::TakeRows() {
    Lock();
    // Only the owning pointers move, not the rows, so the raw pointers in All stay valid for as
    // long as the caller keeps Rows.
    TTakenRows taken{std::move(FRows), std::move(FAllRows)};
    FRows.clear();
    FAllRows.clear();
    FByKey.clear();
    FByKeyValid = true;
    return taken;
}

// The face must have no rows, as the lists are replaced, not merged. The rows keep the face and
// field pointers they got when added, so they have to be rows of this face.
void TFace::PutRows(TTakenRows rows) {
    Q_ASSERT(FAllRows.empty());
    Lock();
    FRows = std::move(rows.Rows);
    FAllRows = std::move(rows.All);
    // The hash was emptied when the rows were taken and knows none of those put back.
    KeysChanged();
}

TFieldRow* TFace::AddRow(std::unique_ptr<TFieldRow> row, TFieldRow* parent) {
    Q_ASSERT(!parent || parent->FFace == this);
    TFieldRow* r = row.get();
    r->FFace = this;
    r->FFields = &Fields;
    r->FParent = parent;
    // The index counts from 0 and the first key from 1: the third row gets index 2 and key 3.
    // SetKey may replace the key later, while the index follows the place in FAllRows.
    r->FIndex = qint32(FAllRows.size());
    r->FKey = qint32(FAllRows.size()) + 1;
    if (parent)
        parent->FChildren.push_back(std::move(row));
    else
        FRows.push_back(std::move(row));
    FAllRows.push_back(r);
    // When two rows share a key, the earlier one keeps the entry, just as a walk over FAllRows
    // would find it first. An invalid hash is left alone, since its rebuild will include this row.
    if (FByKeyValid && !FByKey.contains(r->FKey))
        FByKey.insert(r->FKey, r);
    return r;
}

TFieldRow* TFace::AddLooseRow(std::vector<std::unique_ptr<TFieldRow>>& roots, std::unique_ptr<TFieldRow> row,
                              TFieldRow* parent) {
    TFieldRow* r = row.get();
    r->FFace = this;
    r->FFields = &Fields;
    r->FParent = parent;
    // A loose row never enters FAllRows, so KeyToRow does not find it and PrepareSort passes it
    // over. It is owned by its parent or by the caller's roots.
    r->FKey = -1;
    if (parent)
        parent->FChildren.push_back(std::move(row));
    else
        roots.push_back(std::move(row));
    return r;
}

void TFace::FreeChildren(TFieldRow* parent) {
    if (!parent || parent->FChildren.empty())
        return;
    Lock();
    // Removes descendants at any depth by following the parents upwards. This must happen before
    // the children are destroyed, because it reads their parent pointers and would leave dangling
    // ones in FAllRows.
    std::erase_if(FAllRows, [parent](const TFieldRow* r) {
        for (const TFieldRow* p = r->FParent; p; p = p->FParent)
            if (p == parent)
                return true;
        return false;
    });
    parent->FChildren.clear();
    // Closes the gaps in the indexes: if the rows at 1 and 2 went, the row at 3 now has index 1.
    // Keys stay as they are.
    Reindex();
}

void TFace::Reindex() {
    for (std::size_t i = 0; i < FAllRows.size(); ++i)
        FAllRows[i]->FIndex = qint32(i);
    // The hash may still point to rows that have just been freed.
    KeysChanged();
}

void TFace::AddCols(std::span<const TColDefault> cols) {
    for (const TColDefault& c : cols)
        Fields.AddCol(c.ID, c.Width, c.Visible);
}

TField* TFace::AddField(qint32 id, TFieldKind kind, const QString& name, const QString& format, qint32 width,
                        bool visible, TFieldProperties props) {
    auto f = std::make_unique<TField>(kind);
    f->ID = id;
    f->Name = name;
    f->Format = format;
    // The field is moved into Fields here, so everything after this line has to use the returned
    // pointer.
    TField* field = Fields.Add(std::move(f));
    Fields.AddCol(id, width, visible);
    field->Properties = props;
    return field;
}

TMathField* TFace::AddMathField(qint32 id, const QString& name, const QString& format, const QString& express,
                                qint32 width, bool visible, TFieldProperties props,
                                std::initializer_list<qint32> vars) {
    TMathField* m = Fields.Fields().AddMathField(id, name, format, express, props, vars);
    Fields.AddCol(id, width, visible);
    return m;
}

TFieldRow* TFace::KeyToRow(qint32 key) const {
    if (!FByKeyValid && FKeyScans < MaxKeyScans) {
        // A list restoring its view asks for two keys after each rebuild: walking the rows is far
        // cheaper than hashing thousands of them. The hash is made once the look-ups go on.
        ++FKeyScans;
        const auto it =
            std::find_if(FAllRows.begin(), FAllRows.end(), [key](const TFieldRow* r) { return r->FKey == key; });
        return it == FAllRows.end() ? nullptr : *it;
    }
    if (!FByKeyValid) {
        FByKey.clear();
        FByKey.reserve(qsizetype(FAllRows.size()));
        // The first row with a key wins here too, so the answer does not depend on whether the
        // walk or the hash gave it.
        for (TFieldRow* r : FAllRows)
            if (!FByKey.contains(r->FKey))
                FByKey.insert(r->FKey, r);
        FByKeyValid = true;
    }
    // An unknown key gives a null pointer, as in the walk above.
    return FByKey.value(key);
}

bool TFace::MAGroupUsed(qint32 gid) const {
    for (qint32 i = 0; i < Fields.Count(); ++i)
        if (const auto* m = dynamic_cast<const TMAField*>(Fields.Get(i)); m && m->GId == gid)
            return true;
    return false;
}

bool TFace::CopyValueDown(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    if (!r || !f)
        return false;
    // Read once before any row is written, so the source row may itself be among the targets.
    const QVariant v = r->GetValue(f, vfRaw);
    for (TFieldRow* row : l)
        if (row)
            row->SetValue(f, v);
    // Tells that there was a source cell, not that a value changed: a row type that does not
    // override SetValue ignores the call.
    return true;
}

QString TFace::RowsText(const std::vector<TFieldRow*>& rows, const QString& nameCaption) const {
    QString text;
    // Each line ends with a line break, the last one included.
    for (const QString& line : RowLines(rows, nameCaption))
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList TFace::RowLines(const std::vector<TFieldRow*>& rows, const QString& nameCaption, QChar sep,
                            std::initializer_list<qint32> skip) const {
    // The name column is fixed and so comes first; it heads a line without a separator before it.
    constexpr qint32 nameID = 1;
    std::vector<TField*> cols;
    for (qint32 i = 0; i < Fields.Count(); ++i)
        if (Fields.Col(i).Visible && std::find(skip.begin(), skip.end(), Fields.Col(i).ID) == skip.end())
            cols.push_back(Fields.Get(i));
    QStringList lines;
    QString header;
    for (const TField* f : cols) {
        // The name column assigns instead of appending, which works only because it comes first.
        // If it is hidden or skipped, header and rows alike begin with a separator, so their
        // columns still match.
        if (f->ID == nameID)
            header = nameCaption;
        else
            header += sep + f->Name;
    }
    lines << header;
    for (TFieldRow* r : rows) {
        if (!r)
            continue;
        // Three spaces per level show the tree in plain text: a grandchild's line starts with six.
        QString line(3 * r->Indent(), u' ');
        for (TField* f : cols) {
            if (f->ID != nameID)
                line += sep;
            line += r->GetValue(f, vfCooked1).toString();
        }
        lines << line;
    }
    return lines;
}

void TFace::AddSortItem(qint32 id, bool asc) {
    // Removing the old entry first keeps a column from appearing twice. From +1 +2 +3, adding 2
    // descending gives -2 +1 +3; adding 4 ascending then gives +4 -2 +1, and 3 drops out as the
    // least important key.
    std::erase_if(FSortItems, [id](const TSortItem& s) { return s.Id == id; });
    FSortItems.insert(FSortItems.begin(), TSortItem{id, asc});
    if (FSortItems.size() > 3)
        FSortItems.pop_back();
}

qint32 TFace::GetFirstSortID() const { return FSortItems.empty() ? 0 : FSortItems.front().Id; }

// Without any sort item the direction counts as ascending.
bool TFace::GetFirstSortAsc() const { return FSortItems.empty() || FSortItems.front().Asc; }

void TFace::PrepareSort() {
    // Under a lock the rows keep the sort values they had.
    if (FLocked)
        return;
    for (TFieldRow* r : FAllRows)
        r->SortValue = GetSortValue(r);
}

QString TFace::SortString() const {
    QString text;
    // Column 5 descending, then column 2 ascending gives "-5;+2;", the primary key first.
    for (const TSortItem& s : FSortItems)
        text += (s.Asc ? u'+' : u'-') + QString::number(s.Id) + u';';
    return text;
}

void TFace::SetSortString(const QString& text) {
    FSortItems.clear();
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype semi = rest.indexOf(u';');
        // The last entry counts even without a closing semicolon.
        const QString entry = semi < 0 ? rest : rest.left(semi);
        rest = semi < 0 ? QString() : rest.mid(semi + 1);
        const qint64 n = entry.toLongLong(); // 0 when it is no number
        // The sign is the direction and the amount the column: "-5" becomes column 5 descending.
        AddSortItem(qint32(std::min<qint64>(n < 0 ? -n : n, std::numeric_limits<qint32>::max())), n >= 0);
        // The entry just added is the primary key now; it belongs behind the earlier ones.
        std::rotate(FSortItems.begin(), FSortItems.begin() + 1, FSortItems.end());
    }
}

void TFace::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkFace::Section);
    Fields.BlockStore(s);
    s.WriteLon(bkFace::Focused, FocusedRow);
    s.WriteLon(bkFace::Top, TopVisible);
    // One block per key, without a count; loading appends them one by one and so keeps their
    // order.
    for (qint32 key : ExpandedRows)
        s.WriteLon(bkFace::Expanded, key);
    for (qint32 key : SelectedRows)
        s.WriteLon(bkFace::Selected, key);
    s.WriteStr(bkFace::Sort, SortString());
    s.WriteEnd(bkFace::Section);
}

void TFace::BlockLoad(TBlockStream& s, bool insert, const TMAView& ma) {
    // Inserting brings in columns only: rows, expansion, selection, focus and sorting of this face
    // stay. A full load drops the rows, and as none are in the stream, they have to be built again
    // afterwards.
    if (!insert) {
        ClearRows();
        ExpandedRows.clear();
        SelectedRows.clear();
    }
    while (s.ReadBlock(bkFace::Section)) {
        switch (s.ID()) {
        // Both sections go to the same loader, whichever of the two the stream holds.
        case bkFieldCols::Section:
        case bkFields::Section: Fields.BlockLoad(s, insert, ma); break;
        case bkFace::Selected:
            if (!insert)
                SelectedRows.append(s.Lon());
            break;
        case bkFace::Expanded:
            if (!insert)
                ExpandedRows.append(s.Lon());
            break;
        case bkFace::Focused:
            if (!insert)
                FocusedRow = s.Lon();
            break;
        case bkFace::Top:
            if (!insert)
                TopVisible = s.Lon();
            break;
        case bkFace::Sort:
            if (!insert)
                SetSortString(s.Str());
            break;
        default: break;
        }
    }
}

// Wraps the face in a section of the caller's choice, so that several faces can lie in one stream
// and be told apart; BlockLoadIn needs the same number.
void TFace::BlockStoreIn(TBlockStream& s, quint16 section) const {
    s.WriteBegin(section);
    BlockStore(s);
    s.WriteEnd(section);
}

void TFace::BlockLoadIn(TBlockStream& s, quint16 section, bool insert, const TMAView& ma) {
    // Reads to the end of the outer section and acts only on face blocks within it.
    while (s.ReadBlock(section))
        if (s.ID() == bkFace::Section)
            BlockLoad(s, insert, ma);
}
