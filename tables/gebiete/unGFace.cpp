// tables/gebiete/unGFace.cpp
#include "gebiete/unGFace.h"

#include "gebiete/unGFaceBlocks.h"
#include "base/unError.h"
#include "face/unCanvas.h"
#include "face/unClipboard.h"
#include "face/unFaceBlocks.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unZBasis.h"

#include <set>

namespace {

// The area table's columns of a new plan, in their order.
// clang-format off
constexpr TColDefault DefaultCols[] = {
    {gvName, 30, true},           {gvBelegung, 3, true},         {gvAuflage, 18, true},
    {gvEPaper, 18, false},        {gvDtEinw, 13, false},         {gvDtEinwAb14, 13, false},
    {gvLWertEinw, 13, false},     {gvDtHaushalte, 13, false},    {gvCode, 9, false},
    {gvLWertProzent, 13, true},   {gvLWert, 13, false},          {gvLWertMarkt, 13, false},
    {gvMarktAnt, 13, true},       {gvMANetto, 13, true},         {gvHaushAbd, 13, true},
    {gvMarktBelegt, 13, false},   {gvMarktGesamt, 13, false},    {gvEPaperMarktBelegt, 13, false},
    {gvEPaperMarktGesamt, 13, false}, {gvAboBelegt, 13, false},  {gvAboGesamt, 13, false},
    {gvKaufBelegt, 13, false},    {gvKaufGesamt, 13, false},     {gvPLZBereich, 15, false},
    {gvPLZ, 15, false},           {gvKennziffer, 13, false},     {gvLand, 20, false},
    {gvBezirk, 20, false},        {gvKreis, 20, false},          {gvNGebiet, 20, false},
    {gvNRaum, 20, false},         {gvBIK, 20, false},            {gvBIKTyp, 13, false},
    {gvMAGRP, 13, false},         {gvMAKontakte, 13, false},     {gvAnzahlStandorte, 13, false},
    {gvAbstandZuName, 20, false}, {gvAbstandZuGKZ, 13, false},   {gvAbstandZuKm, 13, false},
    {gvEinw, 13, false},          {gvHaushalte, 13, false},
};
// clang-format on

} // namespace

TStateGlyph GBelegungGlyph(const QVariant& raw) {
    bool ok = false;
    const int v = raw.toInt(&ok);
    if (!ok)
        return sgNone;
    switch (v) {
    case gbNicht: return sgEmpty;
    case gbTeil: return sgHalf;
    case gbVoll: return sgFull;
    default: return sgNone;
    }
}

// ---- TGRow ---------------------------------------------------------------------------------

QVariant TGRow::GetValue(TField* f, TValueFormat vf) const { return Basis->GetValue(*f, vf); }

void TGRow::SetValue(TField* f, const QVariant& value) {
    if (!f)
        return;
    if (f->ID == gvBelegung) {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok && n != gbTeil)
            Basis->SetBelegung(n > gbTeil);
        return;
    }
    auto* d = dynamic_cast<TDataField*>(f);
    if (!d || !d->Accepts(value))
        return;
    try {
        d->SetValue(QString::number(Basis->DataID()), value);
    } catch (const EError&) {
        // The column refuses the key: the cell keeps its value.
    }
}

bool TGRow::CanEditing(TField* f) const { return f && f->Properties.Contains(fpEdi) && dynamic_cast<TDataField*>(f); }

// ---- TGFace --------------------------------------------------------------------------------

TGFace::TGFace(TGView& gView) : TFace(gView.Fields), GView(gView) {}

TGFace::TGFace(TPlan& plan) : TGFace(plan.GView()) {
    TPlanEvents& events = plan.Events();
    Following.push_back(events.AreaBookingsChanged.Subscribe([this] { Changed.Raise({{gvBelegung}}); }));
    Following.push_back(events.BookingsChanged.Subscribe([this] {
        Changed.Raise({{gvAboBelegt, gvKaufBelegt, gvMarktBelegt, gvHaushAbd, gvMarktAnt, gvLWert, gvLWertProzent,
                        gvEPaperMarktBelegt}});
    }));
    // The market of all newspapers, and through its formula the market share.
    Following.push_back(events.MarketChanged.Subscribe([this] {
        Changed.Raise({{gvMarktGesamt, gvAboGesamt, gvKaufGesamt, gvEPaperMarktGesamt, gvMarktAnt}});
    }));
    // Rows of municipalities hold the locations hung under them: rebuilt when next shown.
    Following.push_back(events.LocationsChanged.Subscribe([this] {
        Lock();
        InvalidGem = true;
    }));
    Following.push_back(events.FieldsChanged.Subscribe([this](const TFields& fields) {
        if (&fields != &Fields.Fields())
            return;
        Fields.Update();
        Changed.Raise({{}, false, true});
    }));
}

qint32 TGFace::OwnSortID() const { return BelegteOben ? gvBelegung : 0; }

void TGFace::SetNew() {
    SetNewWithoutRows();
    SetArt(GView.Art);
}

void TGFace::SetNewWithoutRows() {
    Resetting();
    if (!Rows().empty())
        FKept = TakeRows();
    TFace::SetNew();
    AddCols(DefaultCols);
    BelegteOben = false;
    Filter = false;
    if (GView.Art == gaGem)
        InvalidGem = false; // as showing the level would
    AddSortItem(gvName, true);
}

void TGFace::SetArt(TGebietsArt art) {
    GView.Art = art;
    NewRows();
    // Rows of every level hang the municipalities below them: all are built anew with the
    // locations as they are, so the next update need not build them again.
    InvalidGem = false;
}

bool TGFace::OfLevel(const TGBasis& b) const { return b.Art() == GView.Art && b.IsBelegbar(); }

void TGFace::NewRows() {
    // The rows shown, else those kept when the face was set anew, stay when nothing changed.
    TTakenRows rows = Rows().empty() ? std::move(FKept) : TakeRows();
    FKept = {};
    Filter = false;
    if (!rows.All.empty() && SameAsNew(rows)) {
        PutRows(std::move(rows));
        return;
    }
    ClearRows();
    for (const auto& b : GView.Basen)
        if (OfLevel(*b))
            AddBasisRow(nullptr, b.get());
}

namespace {

// Walks the area b and the areas below it (not below a location) depth first, without recursion
// and guarded against a hierarchy that loops back: visit(parent row, area) answers the area's
// row, which the areas below it get as their parent; null ends the walk, answering false.
template <class TVisit> bool WalkAreas(TFieldRow* parent, TGBasis* b, TVisit&& visit) {
    struct TStep {
        TFieldRow* Parent;
        TGBasis* B;
    };
    std::vector<TStep> stack{{parent, b}};
    std::vector<const TGBasis*> path; // the areas above the current one
    std::vector<std::size_t> depth;   // the length of path at each step
    depth.push_back(0);
    while (!stack.empty()) {
        const TStep step = stack.back();
        stack.pop_back();
        path.resize(depth.back());
        depth.pop_back();
        if (std::find(path.begin(), path.end(), step.B) != path.end())
            continue;
        TFieldRow* row = visit(step.Parent, step.B);
        if (!row)
            return false;
        if (step.B->Art() == gaOrt)
            continue;
        path.push_back(step.B);
        for (auto it = step.B->Children.rbegin(); it != step.B->Children.rend(); ++it) {
            stack.push_back({row, *it});
            depth.push_back(path.size());
        }
    }
    return true;
}

} // namespace

TGRow* TGFace::AddBasisRow(TFieldRow* parent, TGBasis* b) {
    if (!b)
        return nullptr;
    TGRow* first = nullptr;
    WalkAreas(parent, b, [&](TFieldRow* p, TGBasis* area) {
        TGRow* row = AddRow<TGRow>(p, area);
        row->SetKey(area->DataID());
        if (!first)
            first = row;
        return row;
    });
    return first;
}

bool TGFace::SameAsNew(const TTakenRows& rows) const {
    // Rows are compared in the order they would be built. Their areas are only compared, never
    // read: an area freed since (a location) differs, or a new one took its place and address.
    std::size_t next = 0;
    const auto same = [&](TFieldRow* parent, TGBasis* area) -> TFieldRow* {
        if (next >= rows.All.size())
            return nullptr;
        auto* r = static_cast<TGRow*>(rows.All[next]);
        if (r->Basis != area || r->Parent() != parent || r->Key() != area->DataID())
            return nullptr;
        ++next;
        return r;
    };
    for (const auto& b : GView.Basen)
        if (OfLevel(*b) && !WalkAreas(nullptr, b.get(), same))
            return false;
    return next == rows.All.size();
}

void TGFace::FilterByBelegung() {
    Filter = true;
    ClearRows();
    for (const auto& b : GView.Basen)
        if (b->Art() == GView.Art && b->Belegung() != gbNicht)
            AddBasisRow(nullptr, b.get());
}

void TGFace::FilterByRange(TField* f, double min, double max, bool belegen) {
    if (!f)
        return;
    const auto matches = [&](const TGBasis& b) {
        if (f->ID == gvPLZBereich) {
            for (qint32 plz : b.GetPLZList(true))
                if (plz >= min && plz <= max)
                    return true;
            return false;
        }
        bool ok = false;
        const double v = b.GetValue(*f, vfRaw).toDouble(&ok);
        return ok && v >= min && v <= max;
    };
    if (belegen) {
        for (const auto& r : Rows()) {
            TGBasis* b = static_cast<TGRow*>(r.get())->Basis;
            if (matches(*b))
                b->SetBelegung(true);
        }
        GView.CompleteBelegung();
        return;
    }
    ClearRows();
    for (const auto& b : GView.Basen)
        if (OfLevel(*b) && matches(*b))
            AddBasisRow(nullptr, b.get());
    Filter = true;
}

TCompareValues TGFace::GetSortValue(TFieldRow* r) {
    TCompareValues keys = TFace::GetSortValue(r);
    if (BelegteOben && r && !Locked())
        InsertCompareValue(keys, int(static_cast<TGRow*>(r)->Basis->Belegung()), false);
    return keys;
}

TGRow* TGFace::BasisToRow(const TGBasis* basis) const {
    if (!basis)
        return nullptr;
    // AllRows holds a row before its children and the children before the next sibling.
    for (TFieldRow* r : AllRows())
        if (static_cast<TGRow*>(r)->Basis == basis)
            return static_cast<TGRow*>(r);
    return nullptr;
}

QString TGFace::GetClipText(const std::vector<TFieldRow*>& rows) const {
    return RowsText(rows, GebietsArtNamen(GView.Art));
}

void TGFace::ToClipBoard(const std::vector<TFieldRow*>& rows) const { ClipboardSetText(GetClipText(rows)); }

QString TGFace::GetGKZText(const std::vector<TFieldRow*>& rows) const {
    std::set<QString> keys;
    std::set<const TGBasis*> seen; // an area below two rows is walked once, a loop never twice
    std::vector<const TGBasis*> stack;
    for (const TFieldRow* r : rows) {
        if (!r)
            continue;
        stack.push_back(static_cast<const TGRow*>(r)->Basis);
        while (!stack.empty()) {
            const TGBasis* b = stack.back();
            stack.pop_back();
            if (!seen.insert(b).second)
                continue;
            if (b->Art() == gaGem) {
                keys.insert(FormatFloat(QStringLiteral("00000000"), b->Gebiet.GKZ()));
                continue;
            }
            stack.insert(stack.end(), b->Children.rbegin(), b->Children.rend());
        }
    }
    QString text;
    for (const QString& k : keys)
        text += k + QStringLiteral("\r\n");
    return text;
}

void TGFace::GKZToClipBoard(const std::vector<TFieldRow*>& rows) const { ClipboardSetText(GetGKZText(rows)); }

void TGFace::SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    if (CopyValueDown(l, r, f))
        GView.CompleteBelegung();
}

void TGFace::ToggleBelegung(TGBasis& b) { GView.SetBelegung(b, b.Belegung() != gbVoll); }

bool TGFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool) {
    if (!r || !f || f->ID != gvBelegung)
        return false;
    if (const TStateGlyph kind = GBelegungGlyph(r->GetValue(f, vfRaw)); kind != sgNone)
        DrawStateGlyph(canvas, bounds, kind);
    return true;
}

TColor TGFace::GetHeadColor(TField* f, TColor defaultColor) {
    return f && GView.ThemeField != 0 && f->ID == GView.ThemeField ? TColor(GView.ThemeHeadColor) : defaultColor;
}

void TGFace::SetZBasis(const TZBasis* b) {
    GView.ZFocusedName = b ? b->Name() : QString();
    if (b)
        GView.ZFocused = b->Atoms;
    else
        ClearXBools(GView.ZFocused);
}

void TGFace::DoImport(std::vector<std::unique_ptr<TField>>& fields) {
    for (auto& f : fields) {
        if (!f)
            continue;
        f->ID = Fields.NewFieldID();
        Fields.Add(std::move(f));
    }
    fields.clear();
}

void TGFace::DoOrtImport(const std::vector<TField*>& fields) {
    Fields.Update();
    for (const TField* f : fields)
        if (f)
            Fields.SetVisible(f->ID, true);
    Fields.SetVisible(gvAnzahlStandorte, true);
}

void TGFace::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkGFace::Section);
    TFace::BlockStore(s);
    s.WriteBoo(bkGFace::Filter, Filter);
    s.WriteBoo(bkGFace::BelegteOben, BelegteOben);
    if (Filter)
        for (const auto& r : Rows())
            s.WriteLon(bkGFace::Row, static_cast<const TGRow*>(r.get())->Basis->Code());
    s.WriteEnd(bkGFace::Section);
}

void TGFace::BlockLoad(TBlockStream& s, bool insert) {
    // The rows are built once below, as the block says.
    if (!insert)
        SetNewWithoutRows();
    bool rowsSaid = false; // whether the file said how the rows are made
    // The areas that have a row, for the rows of a filtered set (thousands of them).
    QSet<const TGBasis*> shown;
    bool shownValid = false;
    while (s.ReadBlock(bkGFace::Section)) {
        switch (s.ID()) {
        case bkFace::Section:
            TFace::BlockLoad(s, insert, GView.MAView);
            shownValid = false;
            break;
        case bkGFace::Filter:
            if (!insert) {
                Filter = s.Boo();
                if (Filter)
                    ClearRows();
                else
                    NewRows();
                rowsSaid = true;
                shownValid = false;
            }
            break;
        case bkGFace::BelegteOben:
            if (!insert)
                BelegteOben = s.Boo();
            break;
        case bkGFace::Row: {
            TGBasis* b = GView.GetBasis(s.Lon());
            if (!b)
                break;
            if (!shownValid) {
                shown.clear();
                for (const TFieldRow* r : AllRows())
                    shown.insert(static_cast<const TGRow*>(r)->Basis);
                shownValid = true;
            }
            if (shown.contains(b))
                break;
            const qsizetype before = qsizetype(AllRows().size());
            AddBasisRow(nullptr, b);
            for (qsizetype i = before; i < qsizetype(AllRows().size()); ++i)
                shown.insert(static_cast<const TGRow*>(AllRows()[std::size_t(i)])->Basis);
            break;
        }
        default: break;
        }
    }
    // A table stored without its filter flag still shows its level.
    if (!insert && !rowsSaid)
        NewRows();
    // Rows kept for a level shown again are not wanted once the file built a filtered set.
    FKept = {};
    if (Fields.GetVisible(gvHaushAbd))
        Fields.SetVisible(gvLWertProzent, true);
}
