// tables/orte/unOGFace.cpp
#include "orte/unOGFace.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "face/unCanvas.h"
#include "face/unClipboard.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "orte/unOGFaceBlocks.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unOView.h"

#include <algorithm>

namespace {

// A postcode area's key is this plus its postcode.
constexpr qint32 PLZKeyBase = 100000;

// Columns of an imported table that say what its rows are.
constexpr qint32 ImportNameID = 1;
// These IDs hold just for the incoming columns: DoImport matches them once and then gives each
// column that joins the catalogue a new ID.
constexpr qint32 ImportPLZID = 16;
constexpr qint32 ImportGKZID = 17;

// The location table's columns of a new plan, in their order.
// clang-format off
constexpr TColDefault DefaultCols[] = {
    {gvName, 30, true},            {gvBelegung, 3, true},          {gvStart, 3, true},
    {gvLWertProzent, 13, true},    {gvLWert, 13, false},           {gvLWertMarkt, 13, false},
    {gvMarktAnt, 13, true},        {gvMANetto, 13, true},          {gvHaushAbd, 13, true},
    {gvDtEinw, 13, false},         {gvDtEinwAb14, 13, false},      {gvLWertEinw, 13, false},
    {gvDtHaushalte, 13, false},    {gvCode, 9, false},             {gvMarktBelegt, 13, false},
    {gvMarktGesamt, 13, false},    {gvAboBelegt, 13, false},       {gvAboGesamt, 13, false},
    {gvKaufBelegt, 13, false},     {gvKaufGesamt, 13, false},      {gvPLZBereich, 15, false},
    {gvPLZ, 15, false},            {gvKennziffer, 13, false},      {gvLand, 20, false},
    {gvBezirk, 20, false},         {gvKreis, 20, false},           {gvNGebiet, 20, false},
    {gvNRaum, 20, false},          {gvBIK, 20, false},             {gvBIKTyp, 13, false},
    {gvAnzahlGebiete, 9, true},    {gvKernGemeinde, 20, false},    {gvAbstand, 9, true},
    {gvMAGRP, 13, false},          {gvMAKontakte, 13, false},      {gvEinw, 13, false},
    {gvHaushalte, 13, false},
};
// clang-format on

// A member row's key: the location's ID plus the area number, wrapping at 32 bits.
qint32 MemberKey(qint32 id, qint32 code) { return qint32(quint32(id) + quint32(code)); }

// A whole number of an imported cell; 0 when it is none.
qint32 ImportNumber(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The range is tested before the cast because converting a double outside 32 bits is
    // undefined; NaN fails the comparison too. Fractions are cut off, so 12.9 gives 12.
    return ok && d >= -2147483648.0 && d <= 2147483647.0 ? qint32(d) : 0;
}

} // namespace

TStateGlyph KernGlyph(const QVariant& raw) {
    bool ok = false;
    const int v = raw.toInt(&ok);
    // An empty variant does not convert, so a cell without a value gets no mark rather than an
    // empty box.
    if (!ok)
        return sgNone;
    return v == 0 ? sgEmpty : v == 1 ? sgCross : sgNone;
}

// ---- TOGRow --------------------------------------------------------------------------------

bool TOGRow::IsLocation() const { return dynamic_cast<TOBasis*>(Basis) != nullptr; }

// Null when the row has no area, as after DeleteSelected has detached it, or when its area is
// neither a location nor a member.
TOBasis* TOGRow::OBasis() const {
    if (auto* o = dynamic_cast<TOBasis*>(Basis))
        return o;
    if (auto* c = dynamic_cast<TOBasisChild*>(Basis))
        return &c->GetOBasis();
    return nullptr;
}

void TOGRow::SetValue(TField* f, const QVariant& value) {
    // The name column ends here for every row: a member's name or an invalid value is dropped and
    // does not reach the area row's own handling.
    if (f && f->ID == gvName) {
        if (auto* o = dynamic_cast<TOBasis*>(Basis); o && value.isValid() && !value.isNull())
            o->SetName(value.toString());
        return;
    }
    TGRow::SetValue(f, value);
}

bool TOGRow::CanEditing(TField* f) const {
    if (!f)
        return false;
    if (f->ID == gvName)
        return IsLocation();
    return TGRow::CanEditing(f);
}

// ---- TOGFace -------------------------------------------------------------------------------

TOGFace::TOGFace(TOView& oView) : TFace(oView.GView.Fields), OView(oView), GView(oView.GView) {}

TOGFace::TOGFace(TPlan& plan) : TOGFace(plan.OView()) {
    TPlanEvents& events = plan.Events();
    // A new plan or a plan read frees the locations before the tab builds the rows anew.
    Following.push_back(events.LocationsChanging.Subscribe([this] { Lock(); }));
    Following.push_back(events.AreaBookingsChanged.Subscribe([this] { Changed.Raise({{gvBelegung}}); }));
    Following.push_back(events.FieldsChanged.Subscribe([this](const TFields& fields) {
        // The event comes for any catalogue; only a change of the one this face shows matters
        // here.
        if (&fields != &Fields.Fields())
            return;
        // The columns are brought up to date before listeners are told, so that they read the new
        // set.
        Fields.Update();
        Changed.Raise({{}, false, true});
    }));
}

void TOGFace::SetNew() {
    TFace::SetNew();
    AddCols(DefaultCols);
    AddSortItem(gvName, true);
}

// Passing the location both as location and as area is what marks the call in AddBasisRow as one
// for a location row.
void TOGFace::NewRows() {
    ClearRows();
    for (const auto& loc : OView.Basen)
        AddBasisRow(nullptr, *loc, *loc);
}

// The kind is kept in the location view, where AddBasisRow filters members by it and MemberAreas
// chooses areas by it.
void TOGFace::SetArt(TGebietsArt art) {
    OView.GArt = art;
    NewRows();
}

TOGRow* TOGFace::AddBasisRow(TFieldRow* parent, TOBasis& loc, TGBasis& b) {
    const bool isLoc = &b == &loc;
    // A member of another kind gets no row but stays in its location, so it shows again once
    // SetArt switches to its kind.
    if (!isLoc && b.Art() != OView.GArt)
        return nullptr;
    TOGRow* row = AddRow<TOGRow>(parent, &b);
    if (!isLoc) {
        row->SetKey(MemberKey(loc.ID, b.Code()));
        return row;
    }
    row->SetKey(loc.ID);
    for (TGBasis* m : loc.Children)
        if (m)
            AddBasisRow(row, loc, *m);
    return row;
}

// The cast relies on this face making its rows as TOGRow; a key without a row gives null.
TOGRow* TOGFace::FocusedOGRow() const { return static_cast<TOGRow*>(KeyToRow(FocusedRow)); }

TOGRow* TOGFace::AddBasis() {
    // The list shows the rows again afterwards.
    Lock();
    TOBasis* loc = OView.AddBasis();
    TOGRow* row = AddBasisRow(nullptr, *loc, *loc);
    FocusedRow = row->Key();
    SelectedRows = {row->Key()};
    return row;
}

// Three cases: g is already of the member kind and stands for itself, postcode areas are found
// through g's postcode list, and other kinds through their parent.
std::vector<TGBasis*> TOGFace::MemberAreas(TGBasis& g) const {
    const TGebietsArt k = OView.GArt;
    if (g.Art() == k)
        return {&g};
    std::vector<TGBasis*> l;
    if (k == gaPLZ) {
        const std::vector<qint32> plz = g.GetPLZList(true);
        // The binary search needs the postcode list in ascending order. The key loses its base
        // first: area key 110115 is looked up as postcode 10115.
        for (const auto& b : GView.Basen)
            if (b->Art() == gaPLZ && std::binary_search(plz.begin(), plz.end(), b->Gebiet.GKZ() - PLZKeyBase))
                l.push_back(b.get());
        return l;
    }
    const TGebietsArt art = g.Art();
    // The parent must be g itself, compared by address, not merely an area of the same kind.
    for (const auto& b : GView.Basen)
        if (b->Art() == k && b->GetParentByArt(art) == &g)
            l.push_back(b.get());
    return l;
}

void TOGFace::AddGebiet(TGBasis& g) {
    SetBasen(MemberAreas(g), true);
    OView.ToGView();
}

TOGRow* TOGFace::FindRow(qint32 code) const {
    TOGRow* row = FocusedOGRow();
    if (!row)
        return nullptr;
    // From a member row the search goes up to its location, so either kind of row may be focused.
    TFieldRow* locRow = row->IsLocation() || !row->Parent() ? row : row->Parent();
    // In a collapsed location the location's own row is the answer, whether or not the number
    // belongs to a member.
    if (!ExpandedRows.contains(locRow->Key()))
        return static_cast<TOGRow*>(locRow);
    for (const auto& c : locRow->Children())
        if (static_cast<TOGRow*>(c.get())->Basis->Code() == code)
            return static_cast<TOGRow*>(c.get());
    return nullptr;
}

TOGRow* TOGFace::FindRow(const TGBasis& g) const { return FindRow(g.Code()); }

void TOGFace::SetBasis(TGBasis& g, bool enable) {
    TOGRow* row = FocusedOGRow();
    if (!row || !row->OBasis())
        return;
    // g may be the member that goes: only its number is used from here on.
    const qint32 code = g.Code();
    TFieldRow* locRow = row->IsLocation() || !row->Parent() ? row : row->Parent();
    // The key is copied now because NewRows destroys the rows, locRow among them; keys outlast the
    // rebuild.
    const qint32 locKey = locRow->Key();
    TOBasis* loc = row->OBasis();
    Lock();
    loc->SetBasis(&g, enable, true, true);
    SelectedRows.clear();
    // The focus goes to the location before the rebuild because FindRow starts at the focused row.
    // If it finds no member row, as after a removal, the focus stays here.
    FocusedRow = locKey;
    NewRows();
    if (TOGRow* r = FindRow(code))
        FocusedRow = r->Key();
    OView.ToGView();
}

void TOGFace::SetBasen(const std::vector<TGBasis*>& l, bool enable) {
    TOGRow* row = FocusedOGRow();
    if (!row || !row->OBasis())
        return;
    // The numbers are taken before the change, since areas in l may be members that go when they
    // are removed.
    std::vector<qint32> codes;
    for (const TGBasis* g : l)
        if (g)
            codes.push_back(g->Code());
    TOBasis* loc = row->OBasis();
    TFieldRow* locRow = row->IsLocation() || !row->Parent() ? row : row->Parent();
    Lock();
    loc->SetBasen(l, enable, true);
    SelectedRows.clear();
    FocusedRow = locRow->Key();
    // Adding leaves the other rows alone, so locRow stays valid and just its children are
    // replaced.
    if (enable) {
        // Only this location's members are built anew.
        FreeChildren(locRow);
        for (TGBasis* m : loc->Children)
            if (m)
                AddBasisRow(locRow, *loc, *m);
        // In a collapsed location FindRow answers the location row for each number, which is why a
        // key is looked up before it is appended. The last row found keeps the focus.
        for (qint32 code : codes) {
            if (TOGRow* r = FindRow(code)) {
                if (!SelectedRows.contains(r->Key()))
                    SelectedRows.append(r->Key());
                FocusedRow = r->Key();
            }
        }
    } else {
        // Every row is rebuilt here, so locRow must not be used after this; the focus was already
        // stored as a key.
        NewRows();
    }
    OView.ToGView();
}

void TOGFace::DeleteSelected() {
    // Members and locations are freed below while rows still point at them.
    Lock();
    // Works on a copy without duplicates, so that no member or location is handled twice.
    QList<qint32> keys;
    for (qint32 k : SelectedRows)
        if (!keys.contains(k))
            keys.append(k);
    // Members go first, while their locations still exist: with a location and one of its members
    // selected, the member leaves here and the location is deleted in the second pass. Counting
    // down keeps the remaining indexes right when removeAt shortens the list.
    for (qsizetype i = keys.size(); i-- > 0;) {
        auto* row = static_cast<TOGRow*>(KeyToRow(keys[i]));
        auto* member = row ? dynamic_cast<TOBasisChild*>(row->Basis) : nullptr;
        if (!member)
            continue;
        // The focused row may be the one that goes, so the focus moves up to the location.
        if (row->Parent())
            FocusedRow = row->Parent()->Key();
        member->GetOBasis().SetBasis(member, false, true, true);
        // The row lives on until NewRows and must not keep a pointer to the removed member.
        row->Basis = nullptr;
        keys.removeAt(i);
    }
    for (qint32 k : keys) {
        auto* row = static_cast<TOGRow*>(KeyToRow(k));
        // Keys without a row and rows already detached from their area are passed over.
        if (!row || !row->Basis)
            continue;
        if (auto* loc = dynamic_cast<TOBasis*>(row->Basis)) {
            // Its member rows point at members that go with it.
            for (const auto& c : row->Children())
                static_cast<TOGRow*>(c.get())->Basis = nullptr;
            row->Basis = nullptr;
            OView.DeleteBasis(loc);
        }
    }
    SelectedRows.clear();
    // The area view is brought in line with the remaining locations before the rows are built from
    // them.
    OView.ToGView();
    NewRows();
}

std::vector<TOBasis*> TOGFace::GetSelectedBasen() const {
    std::vector<TOBasis*> l;
    for (qint32 k : SelectedRows)
        if (const auto* row = static_cast<const TOGRow*>(KeyToRow(k)); row && row->Basis)
            if (TOBasis* loc = row->OBasis(); loc && std::find(l.begin(), l.end(), loc) == l.end())
                l.push_back(loc);
    return l;
}

QString TOGFace::GetClipText(const std::vector<TFieldRow*>& rows) const {
    const TField* name = Fields.GetField(gvName);
    return RowsText(rows, name ? name->Name : QString());
}

void TOGFace::ToClipBoard(const std::vector<TFieldRow*>& rows) const { ClipboardSetText(GetClipText(rows)); }

void TOGFace::SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    // The booking states are completed only when a value was really copied down and the column is
    // the booking column.
    if (CopyValueDown(l, r, f) && f->ID == gvBelegung)
        GView.CompleteBelegung();
}

std::vector<TField*> TOGFace::DoImport(std::vector<std::unique_ptr<TField>>& fields, TOrtImport ortImport) {
    std::vector<TField*> result;
    // The name column does not join the catalogue. Holding it here keeps it alive past
    // fields.clear(), as its values are still read below.
    std::unique_ptr<TField> nameOwned;
    TDataField* name = nullptr;
    TDataField* plz = nullptr;
    TDataField* gkz = nullptr;
    std::vector<TDataField*> all; // every imported data column, the name column included
    for (auto& f : fields) {
        auto* d = dynamic_cast<TDataField*>(f.get());
        if (!d)
            continue;
        all.push_back(d);
        if (d->ID == ImportNameID) {
            name = d;
            nameOwned = std::move(f);
            continue;
        }
        if (d->ID == ImportPLZID)
            plz = d;
        else if (d->ID == ImportGKZID)
            gkz = d;
        // The import's ID is replaced by a fresh one, so the column cannot clash with a field of
        // the catalogue.
        d->ID = Fields.NewFieldID();
        result.push_back(Fields.Add(std::move(f)));
    }
    fields.clear();

    Lock();
    // The first column present of name, postcode and municipality key sets both the number of rows
    // and the locations' names. With none of them no location is made.
    const TDataField* rowCol = name ? name : plz ? plz : gkz;
    const qint32 n = rowCol ? rowCol->MaxNumCode() : 0;
    std::vector<TGBasis*> list;
    for (qint32 q = 1; q <= n; ++q) {
        SendProgress(QStringLiteral("Import: ") + FormatFloat(QStringLiteral("0 %"), double(q) / n * 100));
        TOBasis* loc = OView.AddBasis();
        loc->SetName(rowCol->GetValue(qint64(q)).toString());
        const qint32 p = plz ? ImportNumber(plz->GetValue(qint64(q))) : 0;
        if (ortImport == oiGem) {
            // When both columns are present the postcode decides and the municipality key is not
            // used.
            if (plz) {
                QString text;
                // The text of every string column, the name included, is joined without a
                // separator and goes along with the postcode to the search.
                for (const TDataField* d : all)
                    if (d->Kind == fkStr)
                        text += d->GetValue(qint64(q)).toString();
                GView.ImportByPLZ(list, p, text);
                loc->SetBasen(list, true, false);
            } else if (gkz) {
                GView.ImportByGKZ(list, ImportNumber(gkz->GetValue(qint64(q))), TGebietsArten{gaGem});
                loc->SetBasen(list, true, false);
            }
        } else if (plz) {
            // A postcode without an area leaves the location in the plan without members.
            if (TGBasis* area = GView.GetBasisByGKZ(p + PLZKeyBase)) {
                loc->SetBasis(area, true, true, false);
                loc->Update(false);
            }
        }
        const QString from = QString::number(q);
        const QString to = QString::number(loc->ID);
        for (TDataField* d : all) {
            // The value is read before its old key is emptied. The move goes from the row number
            // to the location's ID, the key of the new location row.
            const QVariant v = d->GetValue(qint64(q));
            d->SetValue(from, QString());
            d->SetValue(to, v);
        }
    }
    // The area view follows once, after all rows, instead of after each location.
    OView.ToGView();
    return result;
}

void TOGFace::SetOGebiete(bool doAll, bool doReplace, bool doBelegte, bool doPLZInGem, double radius) {
    std::vector<TOBasis*> locs;
    if (doAll) {
        for (const auto& b : OView.Basen)
            locs.push_back(b.get());
    } else {
        // A selected member row counts for its location, so selecting members is enough to refill
        // their location.
        locs = GetSelectedBasen();
    }
    Lock();
    for (TOBasis* loc : locs)
        loc->SetOGebiete(doReplace, doBelegte, doPLZInGem, radius, false);
    NewRows();
    OView.ToGView();
}

void TOGFace::ConnectByName() {
    // Merging can remove locations that rows still point at, so the face is locked first and the
    // rows are rebuilt after it.
    Lock();
    OView.ConnectByName();
    NewRows();
}

// A partly booked area becomes fully booked; only a fully booked one is cleared.
void TOGFace::ToggleBelegung(TGBasis& b) { GView.SetBelegung(b, b.Belegung() != gbVoll); }

bool TOGFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool) {
    if (!r || !f)
        return false;
    TStateGlyph kind = sgNone;
    if (f->ID == gvStart)
        kind = KernGlyph(r->GetValue(f, vfRaw));
    else if (f->ID == gvBelegung)
        kind = GBelegungGlyph(r->GetValue(f, vfRaw));
    else
        return false;
    if (kind != sgNone)
        DrawStateGlyph(canvas, bounds, kind);
    // Both mark columns count as drawn even where there is no mark.
    return true;
}

TColor TOGFace::GetHeadColor(TField* f, TColor defaultColor) {
    // ThemeField 0 means no themed column, so it is tested before the IDs are compared.
    return f && GView.ThemeField != 0 && f->ID == GView.ThemeField ? TColor(GView.ThemeHeadColor) : defaultColor;
}

void TOGFace::BlockStore(TBlockStream& s) const { BlockStoreIn(s, bkOGFace::Section); }

void TOGFace::BlockLoad(TBlockStream& s, bool insert) {
    // An insert keeps the present columns and sorting; a plain load starts from the defaults.
    if (!insert)
        SetNew();
    BlockLoadIn(s, bkOGFace::Section, insert, GView.MAView);
}
