// tables/face/unFieldCols.cpp
#include "face/unFieldCols.h"

#include "base/unMainRequest.h"
#include "face/unFaceBlocks.h"
#include "fields/unFieldBlocks.h"
#include "files/unBlockStream.h"

#include <algorithm>

// Keeps an ordered column list in step with a field catalogue that can change underneath it.
// Questions about columns go through Rebind, which compares the catalogue's generation with the
// one last bound to and looks the fields up again when they differ. FCols owns the columns and
// gives their order, while FByID points into the same objects, so whatever adds or removes a
// column must update both. FindCol is the one place that makes columns, which keeps them to one
// per ID. Storing and loading put the catalogue before the columns, because a column is made only
// for a field that already exists.
TFieldCols::TFieldCols(TFields& fields) : FFields(&fields), FBound(fields.Generation()) {}

TFieldCols::TFieldCols(TFieldsID fieldsID)
    : FOwned(std::make_unique<TFields>(fieldsID)), FFields(FOwned.get()), FBound(FFields->Generation()) {}

TFieldCols::~TFieldCols() = default;

void TFieldCols::Rebind() const {
    if (FBound == FFields->Generation())
        return;
    QHash<qint32, TField*> fields;
    fields.reserve(FFields->Count());
    // Walks backwards because insert replaces an earlier entry: with the same ID at positions 2
    // and 5, position 5 goes in first and position 2 then overwrites it.
    for (qint32 i = FFields->Count() - 1; i >= 0; --i) // the first field of an ID wins
        fields.insert(FFields->Get(i)->ID, FFields->Get(i));
    // The predicate also does the binding: each column gets its current field pointer, and only
    // those left with null are erased.
    std::erase_if(FCols, [&](const std::unique_ptr<TFieldCol>& c) {
        c->Field = fields.value(c->ID);
        return c->Field == nullptr;
    });
    // Erased columns would otherwise leave dangling pointers in FByID.
    Reindex();
    FBound = FFields->Generation();
}

void TFieldCols::Reindex() const {
    FByID.clear();
    FByID.reserve(qsizetype(FCols.size()));
    for (const auto& c : FCols)
        FByID.insert(c->ID, c.get());
}

qint32 TFieldCols::Count() const {
    Rebind();
    return qint32(FCols.size());
}

TField* TFieldCols::Get(qint32 index) const { return Col(index).Field; }

const TFieldCol& TFieldCols::Col(qint32 index) const {
    Rebind();
    // A negative index becomes a huge unsigned one, so at() throws for it just as for one past the
    // end.
    return *FCols.at(std::size_t(index));
}

qint32 TFieldCols::IndexOf(qint32 id) const {
    Rebind();
    for (std::size_t i = 0; i < FCols.size(); ++i)
        if (FCols[i]->ID == id)
            return qint32(i);
    return -1;
}

TField* TFieldCols::GetField(qint32 id) const {
    Rebind();
    if (const TFieldCol* c = FByID.value(id))
        return c->Field;
    // A field without a column here is still found in the catalogue.
    return FFields->GetField(id);
}

// The returned pointer survives later additions and moves, since the vector holds pointers to
// separately allocated columns; it ends when the column is removed.
TFieldCol* TFieldCols::FindCol(qint32 id, bool create) {
    Rebind();
    if (TFieldCol* c = FByID.value(id))
        return c;
    if (!create)
        return nullptr;
    TField* f = FFields->GetField(id);
    if (!f)
        return nullptr;
    auto c = std::make_unique<TFieldCol>();
    c->ID = id;
    c->Field = f;
    FByID.insert(id, c.get());
    FCols.push_back(std::move(c));
    return FCols.back().get();
}

void TFieldCols::Remove(qint32 index) {
    // The hash entry goes first, because its key is read from the column that the next line frees.
    FByID.remove(FCols[std::size_t(index)]->ID);
    FCols.erase(FCols.begin() + index);
}

TField* TFieldCols::Add(std::unique_ptr<TField> f) {
    // An appended field leaves every bound column valid: staying bound spares a walk over all
    // fields per added one, which made wide tables grow with the square of their columns.
    Rebind();
    TField* field = FFields->Add(std::move(f));
    FBound = FFields->Generation();
    if (TFieldCol* c = FindCol(field->ID, true))
        c->Visible = true;
    return field;
}

void TFieldCols::AddCol(qint32 id, qint32 width, bool visible) {
    if (TFieldCol* c = FindCol(id, true)) {
        c->Width = width;
        c->Visible = visible;
    }
}

qint32 TFieldCols::GetWidth(qint32 id) const {
    Rebind();
    const TFieldCol* c = FByID.value(id);
    return c ? c->Width : 0;
}

void TFieldCols::SetWidth(qint32 id, qint32 value) {
    if (TFieldCol* c = FindCol(id, false))
        c->Width = value;
}

bool TFieldCols::GetVisible(qint32 id) const {
    Rebind();
    const TFieldCol* c = FByID.value(id);
    return c && c->Visible;
}

void TFieldCols::SetVisible(qint32 id, bool value) {
    if (TFieldCol* c = FindCol(id, false))
        c->Visible = value;
}

bool TFieldCols::Active(qint32 id) const {
    Rebind();
    const TFieldCol* c = FByID.value(id);
    return c && c->Visible && !c->Field->Properties.Contains(fpFix);
}

void TFieldCols::FreeField(qint32 id) {
    Rebind();
    const qint32 i = IndexOf(id);
    // The column goes before its field, so that none is left pointing at a freed one; the Rebind
    // at the end catches up with the catalogue's new state.
    if (i >= 0)
        Remove(i);
    FFields->FreeField(id);
    Rebind();
}

bool TFieldCols::MakeFirst(const TField* f) {
    if (!f)
        return false;
    const qint32 i = IndexOf(f->ID);
    if (i < 0)
        return false;
    // Only the order changes: the column object stays where it is in memory, so FByID needs no
    // update.
    std::unique_ptr<TFieldCol> c = std::move(FCols[std::size_t(i)]);
    FCols.erase(FCols.begin() + i);
    std::size_t at = 0;
    // With columns Fix1, Fix2, A, B, moving B takes it out, counts two leading fixed columns and
    // inserts it at index 2, giving Fix1, Fix2, B, A. A fixed column skips the count and lands at
    // 0.
    if (!c->Field->Properties.Contains(fpFix))
        while (at < FCols.size() && FCols[at]->Field->Properties.Contains(fpFix))
            ++at;
    FCols.insert(FCols.begin() + qsizetype(at), std::move(c));
    return true;
}

void TFieldCols::Update() {
    // The complement can never equal the generation itself, so Rebind cannot return early.
    FBound = ~FFields->Generation(); // look every field up now
    Rebind();
    for (qint32 i = 0; i < FFields->Count(); ++i)
        if (IsUserFieldID(FFields->Get(i)->ID))
            FindCol(FFields->Get(i)->ID, true);
}

void TFieldCols::Clear() {
    if (FOwned)
        FFields->Clear();
    FCols.clear();
    FByID.clear();
    // With no columns left there is nothing to look up, so the list can count as bound to the
    // catalogue as it is now.
    FBound = FFields->Generation();
}

void TFieldCols::ClearUser() {
    if (FOwned)
        for (qint32 i = FFields->Count() - 1; i >= 0; --i)
            if (IsUserFieldID(FFields->Get(i)->ID))
                FFields->FreeField(FFields->Get(i)->ID);
    // Built-in columns go as well, although their fields stay; BlockLoad therefore notes their IDs
    // before it calls this.
    FCols.clear();
    FByID.clear();
    FBound = FFields->Generation();
}

void TFieldCols::Assign(const TFieldCols& source) {
    if (&source == this)
        return;
    // Read the source's columns first: a source that shares this catalogue loses nothing then.
    std::vector<TFieldCol> cols;
    for (qint32 i = 0; i < source.Count(); ++i)
        cols.push_back(source.Col(i));
    // With a shared catalogue the fields are already the right ones, and only the column list is
    // rebuilt.
    if (&source.Fields() != FFields) {
        Clear();
        FFields->Assign(source.Fields());
    } else {
        FCols.clear();
        FByID.clear();
    }
    for (const TFieldCol& sc : cols) {
        // Only ID, visibility and width are taken from the copy; FindCol supplies the field from
        // this list's own catalogue, and an ID missing there is skipped.
        if (TFieldCol* c = FindCol(sc.ID, true)) {
            c->Visible = sc.Visible;
            c->Width = sc.Width;
        }
    }
    // Raised last, so that subscribers meet the finished column list.
    FFields->ColumnsChanged.Raise();
}

void TFieldCols::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkFieldCols::Section);
    if (FOwned)
        FFields->BlockStore(s);
    for (qint32 i = 0; i < Count(); ++i) {
        const TFieldCol& c = Col(i);
        s.WriteBegin(bkFieldCol::Section);
        // The ID has to come first: LoadColumn applies width and visibility to the column that the
        // ID selected.
        s.WriteLon(bkFieldCol::ID, c.ID);
        s.WriteLon(bkFieldCol::Width, c.Width);
        s.WriteBoo(bkFieldCol::Visible, c.Visible);
        s.WriteEnd(bkFieldCol::Section);
    }
    s.WriteEnd(bkFieldCols::Section);
}

void TFieldCols::BlockLoad(TBlockStream& s, bool insert, const TMAView& ma) {
    // The built-in columns there are now: those the file lacks come back hidden at the end.
    std::vector<qint32> systemCols;
    for (qint32 i = 0; i < Count(); ++i)
        if (!IsUserFieldID(Col(i).ID))
            systemCols.push_back(Col(i).ID);
    if (!insert)
        ClearUser();
    // The block that is current on entry tells the two layouts apart.
    if (s.ID() == bkFields::Section) {
        LoadOldLayout(s, insert, ma);
    } else {
        while (s.ReadBlock(bkFieldCols::Section)) {
            if (s.ID() == bkFields::Section)
                FFields->BlockLoad(s, insert, ma);
            else if (s.ID() == bkFieldCol::Section)
                LoadColumn(s, insert);
        }
    }
    // Columns already present stay as they are. If the built-in ones were 1, 2, 3 and the file
    // lists 3, 1, the result is 3, 1, 2 with 2 hidden.
    for (qint32 id : systemCols)
        FindCol(id, true);
}

void TFieldCols::LoadColumn(TBlockStream& s, bool insert) {
    // Stays null until an ID with a field in the catalogue is read; width and visibility are
    // ignored until then.
    TFieldCol* c = nullptr;
    while (s.ReadBlock(bkFieldCol::Section)) {
        switch (s.ID()) {
        case bkFieldCol::ID: c = FindCol(FFields->GetLoadID(s.Lon()), true); break;
        // When inserting, a built-in column keeps the width and visibility it has in this table;
        // only user columns take the file's.
        case bkFieldCol::Width:
            if (c && (!insert || IsUserFieldID(c->ID)))
                c->Width = StoredColWidth(s.Lon());
            break;
        case bkFieldCol::Visible:
            if (c && (!insert || IsUserFieldID(c->ID)))
                c->Visible = s.Boo();
            break;
        default: break;
        }
    }
}

void TFieldCols::LoadOldLayout(TBlockStream& s, bool insert, const TMAView& ma) {
    // Older files kept width and visibility in the fields themselves, the order in the catalogue's.
    std::vector<qint32> before;
    // Noted before loading, to tell the user fields that the file brings from those already here.
    for (qint32 i = 0; i < FFields->Count(); ++i)
        before.push_back(FFields->Get(i)->ID);
    FFields->BlockLoad(s, insert, ma);
    for (qint32 i = 0; i < FFields->Count(); ++i) {
        const TField* f = FFields->Get(i);
        // Inserting passes over built-in fields and earlier user fields, so their columns keep
        // their layout.
        if (insert && (!IsUserFieldID(f->ID) || std::find(before.begin(), before.end(), f->ID) != before.end()))
            continue;
        if (TFieldCol* c = FindCol(f->ID, true)) {
            // Without a positive stored width the column keeps its own, which is DefaultColWidth
            // for a new one.
            if (f->OldWidth > 0)
                c->Width = StoredColWidth(f->OldWidth);
            c->Visible = f->Properties.Contains(fpOldVis);
        }
    }
}
