// core/views/unOView.cpp
#include "views/unOView.h"

#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unRandom.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "views/unOViewBlocks.h"

#include <algorithm>
#include <limits>

namespace {

// Postcode areas have numbers above this bound; a core's kind is decided by it.
constexpr qint32 PLZGebietBase = 20000;
// A postcode area's key is this plus its postcode.
constexpr qint32 PLZKeyBase = 100000;

// IDs of locations lie above the area numbers, so a data column never mixes the two.
constexpr qint32 FirstID = 30000;
// The largest draw is 2147453646; with FirstID added it gives 2147483646, one below the qint32
// maximum, so the sum cannot overflow.
constexpr qint32 IDRange = 2147453647;

// Takes out every entry equal to b and does nothing when there is none. The pointer is compared
// but not followed.
void Remove(std::vector<TGBasis*>& list, const TGBasis* b) { std::erase(list, b); }

// The list must be in ascending order, or the binary search can miss a value that is there.
bool Contains(const std::vector<qint32>& sorted, qint32 v) {
    return std::binary_search(sorted.begin(), sorted.end(), v);
}

} // namespace

// ---- TOBasisChild ------------------------------------------------------------------------------

TOBasisChild::TOBasisChild(TOBasis& parent, const TGBasis& child)
    : TGBasis(*parent.GView, child.Gebiet), OBasis(&parent) {
    // The link is made both ways. The location's member list is also what owns the new object: the
    // location deletes its members from it.
    Parents.push_back(&parent);
    parent.Children.push_back(this);
}

// Deleting a member shortens the location's list, so a loop that deletes members must work on a
// copy or take them from the end.
TOBasisChild::~TOBasisChild() { Remove(OBasis->Children, this); }

// Looked up by number on each call instead of being kept as a pointer. The result is null when the
// area view has no such area, and callers have to check for that.
TGBasis* TOBasisChild::GetGBasis() const { return GView->GetBasis(Code()); }

// The real area is booked first and its resulting state copied, so the member shows what the
// booking led to and not what was asked for.
void TOBasisChild::SetBelegung(bool enable) {
    if (TGBasis* real = GetGBasis()) {
        real->SetBelegung(enable);
        SetBelegungState(real->Belegung());
    }
}

QVariant TOBasisChild::GetSumValue(const TField& f) const {
    // A location sums only the data columns of its members: its other values come from its own
    // record and circulation.
    if (const auto* d = dynamic_cast<const TDataField*>(&f))
        return d->GetValue(qint64(DataID()));
    return 0;
}

QVariant TOBasisChild::GetValue(const TField& f, TValueFormat vf) const {
    QVariant v;
    const bool data = dynamic_cast<const TDataField*>(&f) != nullptr;
    // The enclosing areas are tested as a range of IDs, so a field numbered between gvLand and
    // gvNRaum is answered by the real area as well.
    if (data || (f.ID >= gvLand && f.ID <= gvNRaum) || f.ID == gvAnzahlStandorte) {
        // The data and enclosing areas of the real area.
        const TGBasis* real = GetGBasis();
        v = real ? real->GetValue(f, vfRaw) : QVariant(0);
    } else if (f.ID == gvStart) {
        // Either core counts: a member whose number equals the core municipality or the core
        // postcode area gives 1.
        v = Code() == OBasis->KernGem || Code() == OBasis->KernPLZ ? 1 : 0;
    } else if (f.ID == gvAbstand) {
        v = OBasis->GetAbstand(*this);
    } else {
        return TGBasis::GetValue(f, vf);
    }
    return vf == vfRaw ? v : FormatNumValue(f.GetFormat(), vf, v);
}

// ---- TOBasis -----------------------------------------------------------------------------------

TOBasis::TOBasis(TOView& oView)
    : TGBasis(oView.GView, Record(0, 0, 0, 0, 0, 0, {}, {})), OView(&oView), ID(oView.NewID()) {}

// Each delete removes the last entry through the member's destructor, which is what ends the loop.
// It has to happen here in the body, while the list the members unregister from still exists.
TOBasis::~TOBasis() {
    while (!Children.empty())
        delete static_cast<TOBasisChild*>(Children.back());
    // Nothing reaches a freed location through the areas it hung under.
    for (TGBasis* p : Parents)
        Remove(p->Children, this);
}

TGebiet TOBasis::Record(qint64 dtHaushalte, qint64 dtEinw, qint64 dtEinwAb14, qint64 lWertEinw, qint64 haushalte,
                        qint64 einw, const TRect& clip, TPoint center) {
    // Sums beyond the record's 32 bits stay at its end instead of wrapping.
    const auto clamp = [](qint64 v) {
        // A sum of 3,000,000,000 is stored as 2,147,483,647.
        return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    };
    TRecWriter w(TGebiet::Size);
    w.U8(TGebiet::ofArt, gaOrt)
        .I32(TGebiet::ofDtHaushalte, clamp(dtHaushalte))
        .I32(TGebiet::ofDtEinw, clamp(dtEinw))
        .I32(TGebiet::ofDtEinwAb14, clamp(dtEinwAb14))
        .I32(TGebiet::ofEinw, clamp(einw))
        .I32(TGebiet::ofHaushalte, clamp(haushalte))
        .I32(TGebiet::ofLWertEinw, clamp(lWertEinw))
        .I32(TGebiet::ofClipLeft, clip.Left)
        .I32(TGebiet::ofClipTop, clip.Top)
        .I32(TGebiet::ofClipRight, clip.Right)
        .I32(TGebiet::ofClipBottom, clip.Bottom)
        .I32(TGebiet::ofCenterX, center.X)
        .I32(TGebiet::ofCenterY, center.Y);
    return TGebiet(w.Bytes());
}

// The stored ID replaces the one drawn by the constructor. Members are added without booking and
// without an update, and one Update at the end does the sums, so the order of the leaves doesn't
// matter.
void TOBasis::BlockLoad(TBlockStream& s, bool /*insert*/) {
    while (s.ReadBlock(bkOBasis::Section)) {
        switch (s.ID()) {
        case bkOBasis::Name: FName = s.Str(); break;
        case bkOBasis::Member:
            // A number the area data no longer hold is dropped.
            if (TGBasis* b = GView->GetBasis(s.Wor()))
                SetBasis(b, true, false, false);
            break;
        case bkOBasis::ID: ID = s.Lon(); break;
        case bkOBasis::KernGem: KernGem = s.Wor(); break;
        case bkOBasis::KernPLZ: KernPLZ = s.Wor(); break;
        default: break;
        }
    }
    // Older files kept a core postcode area in the municipality's leaf.
    if (KernGem > PLZGebietBase) {
        // A stored 25000 becomes the postcode core and the municipality core is cleared. This has
        // to precede Update, which would otherwise make the first postcode area the core in place
        // of the saved one.
        KernPLZ = KernGem;
        KernGem = 0;
    }
    Update(false);
}

// Sums, outlines and centre are not written, because loading recomputes them from the members.
// Area numbers are stored in 16 bits and must not exceed 65535.
void TOBasis::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkOBasis::Section);
    s.WriteStr(bkOBasis::Name, FName);
    s.WriteLon(bkOBasis::ID, ID);
    s.WriteWor(bkOBasis::KernGem, quint16(KernGem));
    s.WriteWor(bkOBasis::KernPLZ, quint16(KernPLZ));
    for (const TGBasis* c : Children)
        s.WriteWor(bkOBasis::Member, quint16(c->Code()));
    s.WriteEnd(bkOBasis::Section);
}

TOBasisChild* TOBasis::GetChild(qint32 code) const {
    for (TGBasis* c : Children)
        if (c->Code() == code)
            return static_cast<TOBasisChild*>(c);
    return nullptr;
}

void TOBasis::SetBasis(TGBasis* b, bool enable, bool belegen, bool doUpdate) {
    if (!b)
        return;
    // b may be the member that is freed below.
    const qint32 code = b->Code();
    if (enable) {
        // An area that is a member already is not added twice, but it is still booked below. The
        // new object needs no variable, as it enters itself in the member list.
        if (!GetChild(code))
            new TOBasisChild(*this, *b);
        if (belegen)
            b->SetBelegung(true);
    } else {
        // The member goes first, so that IsChild no longer finds it here. An area held by two
        // locations stays booked when one gives it up and is unbooked when the second does.
        delete GetChild(code);
        if (belegen && !OView->IsChild(code))
            if (TGBasis* real = GView->GetBasis(code))
                real->SetBelegung(false);
    }
    if (doUpdate)
        Update(true);
}

void TOBasis::SetBasen(const std::vector<TGBasis*>& l, bool enable, bool doAuswahl) {
    if (enable) {
        for (TGBasis* b : l)
            SetBasis(b, true, true, false);
    } else {
        // The list may be this location's own members, which go as they are removed.
        const std::vector<TGBasis*> copy = l;
        // Going backwards takes each member from the end of the list, and the single Update
        // afterwards spares a recomputation per area.
        for (auto it = copy.rbegin(); it != copy.rend(); ++it)
            SetBasis(*it, false, true, false);
    }
    Update(doAuswahl);
}

// Makes new members of this location for o's areas; o keeps its own. The caller has to update this
// location and deal with o.
void TOBasis::Insert(const TOBasis& o) {
    for (TGBasis* c : o.Children)
        SetBasis(c, true, false, false);
}

void TOBasis::Update(bool doAuswahl) {
    // The rectangle starts turned inside out, so that the first union yields the first member's
    // own rectangle instead of one stretched to the origin.
    TRect clip{std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(),
               -std::numeric_limits<qint32>::max(), -std::numeric_limits<qint32>::max()};
    const TRect start = clip;
    qint64 dtHaushalte = 0, dtEinw = 0, dtEinwAb14 = 0, lWertEinw = 0, haushalte = 0, einw = 0;
    MAGList.clear();
    Grenzen.clear();
    Enklaven.clear();
    ClearXBools(Atoms);

    // A core that is no longer a member is dropped before the loop, which then picks the first
    // member of that kind. With members 12 and 40, both municipalities, removing core 12 makes 40
    // the core.
    if (!GetChild(KernGem))
        KernGem = 0;
    if (!GetChild(KernPLZ))
        KernPLZ = 0;
    for (const TGBasis* c : Children) {
        if (c->Art() == gaGem) {
            MAGList.push_back(c->Code());
            if (KernGem == 0)
                KernGem = c->Code();
        } else if (KernPLZ == 0) {
            KernPLZ = c->Code();
        }
        // The sums run in 64 bits and are cut to the record's 32 bits at the end, in Record.
        const TGebiet& g = c->Gebiet;
        clip = RectUnion(clip, g.GrenzenClip());
        dtHaushalte += g.DtHaushalte();
        dtEinw += g.DtEinw();
        dtEinwAb14 += g.DtEinwAb14();
        lWertEinw += g.LWertEinw();
        haushalte += g.Haushalte();
        einw += g.Einw();
        Grenzen.insert(Grenzen.end(), c->Grenzen.begin(), c->Grenzen.end());
        Enklaven.insert(Enklaven.end(), c->Enklaven.begin(), c->Enklaven.end());
        OrXBools(Atoms, c->Atoms, Atoms);
    }
    // Without members the rectangle is still the start value, and an empty one replaces it.
    if (clip == start)
        clip = {};
    TPoint center;
    if (const TGBasis* k = GetChild(KernGem))
        center = k->Gebiet.GrenzenCenter();
    else if (const TGBasis* p = GetChild(KernPLZ))
        center = p->Gebiet.GrenzenCenter();
    Gebiet = Record(dtHaushalte, dtEinw, dtEinwAb14, lWertEinw, haushalte, einw, clip, center);

    // Raised once the new record and outlines are in place, so a listener that reads the location
    // gets the new state.
    OView->OutlineChanged.Raise(ID);
    if (doAuswahl)
        OView->ToGView();
}

// The number alone decides: 20000 sets the municipality core, 20001 the postcode core, and the
// other core stays. Membership isn't checked here, but the next Update drops a core that is not a
// member.
void TOBasis::SetKern(const TGBasis& g) {
    if (g.Code() > PLZGebietBase)
        KernPLZ = g.Code();
    else
        KernGem = g.Code();
    OView->ToGView();
}

double TOBasis::GetAbstand(const TGBasis& g) const {
    if (&g == this)
        return 0;
    // A postcode area is measured from the postcode core, or from the municipality core when there
    // is none. Other kinds use the municipality core.
    const qint32 kern = g.Art() == gaPLZ && KernPLZ != 0 ? KernPLZ : KernGem;
    const TGBasis* k = GView->GetBasis(kern);
    return k ? k->GetDistance(g) : 0.0;
}

void TOBasis::SetOGebiete(bool doReplace, bool doBelegte, bool doPLZinGem, double radius, bool doAuswahl) {
    if (doReplace) {
        // Works on a copy because removal changes Children. Both cores stay, since the search
        // below starts from one of them.
        const std::vector<TGBasis*> members = Children;
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            if ((*it)->Code() != KernGem && (*it)->Code() != KernPLZ)
                SetBasis(*it, false, true, false);
    }
    const TGebietsArt gArt = OView->GArt;
    // The pairing needs a core of the kind opposite to the members: postcode members start from
    // KernGem, municipalities from KernPLZ. Without pairing the core is of the members' own kind.
    const qint32 kernCode = doPLZinGem ? (gArt == gaGem ? KernPLZ : KernGem) : (gArt == gaPLZ ? KernPLZ : KernGem);
    const TGBasis* kern = GView->GetBasis(kernCode);
    // With doPLZinGem a municipality core is paired with postcode areas of its delivery
    // postcodes, a postcode area core with the municipalities that deliver its postcode.
    std::vector<qint32> kernPLZ;
    // The start value -1 is no postcode and so matches nothing. For a postcode core the key base
    // is taken off: key 150667 gives postcode 50667.
    qint32 kernPostcode = -1;
    if (doPLZinGem && kern) {
        if (kern->Art() == gaGem)
            kernPLZ = kern->GetPLZList(true);
        else if (kern->Art() == gaPLZ)
            kernPostcode = kern->Gebiet.GKZ() - PLZKeyBase;
    }

    for (const auto& b : GView->Basen) {
        TGBasis& g = *b;
        if (g.Art() != gArt || (doBelegte && g.Belegung() != gbVoll))
            continue;
        // With radius 10 an area at 9.9 km is taken and one at 10 km is not. Radius 0 takes
        // nothing, and without a core a radius of 0 or more takes nothing either.
        if (radius >= 0 && (!kern || !(kern->GetDistance(g) < radius)))
            continue;
        if (doPLZinGem) {
            if (!kern)
                continue;
            bool paired = false;
            if (kern->Art() == gaGem && g.Art() == gaPLZ)
                paired = Contains(kernPLZ, g.Gebiet.GKZ() - PLZKeyBase);
            else if (kern->Art() == gaPLZ && g.Art() == gaGem)
                paired = Contains(g.GetPLZList(true), kernPostcode);
            if (!paired)
                continue;
        }
        SetBasis(&g, true, true, false);
    }
    Update(doAuswahl);
}

QVariant TOBasis::GetValue(const TField& f, TValueFormat vf) const {
    QVariant v;
    switch (f.ID) {
    case gvAnzahlGebiete:
        // Counts the members of the view's current kind, so a core of the other kind that was kept
        // is left out.
        v = qint32(std::count_if(Children.begin(), Children.end(),
                                 [this](const TGBasis* c) { return c->Art() == OView->GArt; }));
        break;
    case gvAnzahlStandorte: v = 0; break;
    case gvKernGemeinde: {
        const TGBasis* k = GView->GetBasis(KernGem);
        v = k ? k->Name() : QString();
        break;
    }
    default: return TGBasis::GetValue(f, vf);
    }
    return vf == vfRaw ? v : FormatNumValue(f.GetFormat(), vf, v);
}

// ---- TOView ------------------------------------------------------------------------------------

TOView::TOView(TZView* zView, TGView& gView)
    : ZView(zView), GView(gView), FBelegungFollowed(GView.BelegungChanged.Subscribe([this] { CompleteBelegung(); })) {}

TOView::~TOView() {
    // The subscription ends first, so that a booking change can't call CompleteBelegung on
    // locations that are being freed. The area view has to outlive this object, as the locations
    // unhook themselves from its areas.
    FBelegungFollowed.Drop();
    // The locations leave the areas they hang under as they go.
    Basen.clear();
}

// Compares with the locations in Basen. One that has been constructed but not yet added is not
// seen, so a location should be added before the next is made.
qint32 TOView::NewID() const {
    // A draw that meets a present ID is repeated: two locations with one ID would share their
    // data-column values and outlines.
    qint32 id;
    do
        id = Random(IDRange) + FirstID;
    while (GetBasis(id));
    return id;
}

void TOView::SetNew() {
    // Listeners must hear this before the list is cleared, while the locations they refer to still
    // exist.
    LocationsChanging.Raise();
    GArt = gaGem;
    Basen.clear();
    ToGView();
}

void TOView::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkOView::Section)) {
        switch (s.ID()) {
        case bkOBasis::Section: {
            // The location is read completely before the test, because its stored ID is known only
            // then. One with an ID already present is freed at the end of this block.
            auto b = std::make_unique<TOBasis>(*this);
            b->BlockLoad(s, insert);
            if (!GetBasis(b->ID))
                Basen.push_back(std::move(b));
            break;
        }
        case bkOView::GArt:
            if (!insert)
                GArt = s.Byt() == gaPLZ ? gaPLZ : gaGem;
            break;
        default: break;
        }
    }
    // The projection completes the area view, which has the locations complete theirs.
    ToGView();
}

void TOView::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkOView::Section);
    s.WriteByt(bkOView::GArt, GArt);
    for (const auto& b : Basen)
        b->BlockStore(s);
    s.WriteEnd(bkOView::Section);
}

TOBasis* TOView::AddBasis() {
    // The returned pointer stays good when the list grows, because the list moves its owning
    // pointers and not the locations. The list keeps ownership.
    Basen.push_back(std::make_unique<TOBasis>(*this));
    return Basen.back().get();
}

TOBasis* TOView::GetBasis(qint32 id) const {
    for (const auto& b : Basen)
        if (b->ID == id)
            return b.get();
    return nullptr;
}

bool TOView::IsChild(qint32 code) const {
    return std::any_of(Basen.begin(), Basen.end(), [code](const auto& b) { return b->GetChild(code) != nullptr; });
}

void TOView::DeleteBasis(TOBasis* b) {
    // A null pointer or a location not in this view is not found, and nothing happens.
    auto it = std::find_if(Basen.begin(), Basen.end(), [b](const auto& o) { return o.get() == b; });
    if (it == Basen.end())
        return;
    b->SetBasen(b->Children, false, false);
    const qint32 id = b->ID;
    // The location leaves the list before the event but is freed after it, at the end of the
    // method. A listener that looks up the ID therefore gets null and knows the outline is gone.
    std::unique_ptr<TOBasis> gone = std::move(*it);
    Basen.erase(it);
    OutlineChanged.Raise(id);
}

void TOView::ToGView() {
    // Before anything reads the areas again: rows of the locations hung so far let go.
    LocationsChanged.Raise();
    // Clears what was hung under the municipalities and postcode areas before, so that repeated
    // calls don't hang a location there twice.
    for (const auto& g : GView.Basen)
        if (g->Art() == gaGem || g->Art() == gaPLZ)
            g->Children.clear();
    for (const auto& b : Basen) {
        b->Parents.clear();
        if (TGBasis* k = GView.GetBasis(b->KernGem)) {
            k->Children.push_back(b.get());
            b->Parents = {k};
        }
        if (TGBasis* p = GView.GetBasis(b->KernPLZ)) {
            p->Children.push_back(b.get());
            b->Parents = {p};
        }
    }
    GView.CompleteBelegung();
}

// Copies the states first and then judges the location: 0 of 3 full members give gbNicht, 2 of 3
// gbTeil, 3 of 3 gbVoll. An empty location gives gbNicht because zero is tested first. A member
// without a real area keeps its last state.
void TOView::CompleteBelegung() {
    for (const auto& b : Basen) {
        int voll = 0;
        for (TGBasis* c : b->Children) {
            if (const TGBasis* real = static_cast<TOBasisChild*>(c)->GetGBasis())
                c->SetBelegungState(real->Belegung());
            if (c->Belegung() == gbVoll)
                ++voll;
        }
        b->SetBelegungState(voll == 0 ? gbNicht : voll == int(b->Children.size()) ? gbVoll : gbTeil);
    }
}

void TOView::ConnectByName() {
    // Merged locations are marked and not erased at once, which keeps the indices valid. With
    // three of the same name, the second and third both hand their members to the first, since a
    // marked one takes none.
    std::vector<bool> handedOn(Basen.size(), false);
    for (std::size_t i = 0; i < Basen.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!handedOn[j] && Basen[j]->Name() == Basen[i]->Name()) {
                Basen[j]->Insert(*Basen[i]);
                handedOn[i] = true;
                break;
            }
    // Runs backwards so that erasing doesn't shift the entries still to be visited, and each index
    // keeps matching its mark. The remaining locations are recomputed here, because Insert leaves
    // that out.
    for (std::size_t i = Basen.size(); i-- > 0;) {
        if (handedOn[i])
            Basen.erase(Basen.begin() + std::ptrdiff_t(i));
        else
            Basen[i]->Update(false);
    }
    ToGView();
}

bool TOView::HasDuplicates() const {
    for (std::size_t i = 0; i < Basen.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (Basen[i]->ID == Basen[j]->ID)
                return true;
    return false;
}

// ---- TGBasisRef --------------------------------------------------------------------------------

TGBasisRef TGBasisRef::Of(const TGBasis* b) {
    if (!b)
        return {};
    // The two numbers tell the cases apart: a location is 0 and its ID, a member is area number
    // and location ID, a plain area is its number and 0.
    if (const auto* o = dynamic_cast<const TOBasis*>(b))
        return {0, o->ID};
    if (const auto* c = dynamic_cast<const TOBasisChild*>(b))
        return {c->Code(), c->GetOBasis().ID};
    return {b->Code(), 0};
}

TGBasis* TGBasisRef::Resolve(const TOView& oView) const {
    // Without a location ID the number is looked up in the area view, and 0 with 0 gives null.
    // When a named location is gone the result is null even if the area itself exists, so a member
    // doesn't turn into the real area.
    if (Location == 0)
        return Code == 0 ? nullptr : oView.GView.GetBasis(Code);
    TOBasis* o = oView.GetBasis(Location);
    if (!o || Code == 0)
        return o;
    return o->GetChild(Code);
}
