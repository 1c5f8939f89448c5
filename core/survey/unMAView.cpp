// core/survey/unMAView.cpp
// Target groups, the MA plans, the report cache and the view with every result it answers;
// the criteria of the groups are in unMANode.cpp.
#include "survey/unMAView.h"

#include "survey/unMAViewBlocks.h"
#include "files/unBlockStream.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unUtils.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

namespace {

const QString UndefPrefix = QStringLiteral("Undefiniert: ");

// The fields of the reach kinds: net, gross, widest and core readership as per cent,
// thousands or cases.
enum TUnit { uPro, uTsd, uFal };
// Pairs a pointer to a TZResult member with the unit to show it in, so that ReachValue can serve
// all twelve reach kinds without a branch for each.
struct TReachKind {
    double TZResult::*Field;
    TUnit Unit;
};

// An empty result means "not a reach kind". GetPResult, GetZResult and AreaResult ask here first,
// then MeanField, and only then run their own switch, so a new reach kind needs its case here and
// nowhere else in those three.
std::optional<TReachKind> ReachKind(TMAResult mr) {
    switch (mr) {
    case mrNRWPro: return TReachKind{&TZResult::NRW, uPro};
    case mrNRWTsd: return TReachKind{&TZResult::NRW, uTsd};
    case mrNRWFal: return TReachKind{&TZResult::NRW, uFal};
    case mrBRWPro: return TReachKind{&TZResult::BRW, uPro};
    case mrBRWTsd: return TReachKind{&TZResult::BRW, uTsd};
    case mrBRWFal: return TReachKind{&TZResult::BRW, uFal};
    case mrWLKPro: return TReachKind{&TZResult::WLK, uPro};
    case mrWLKTsd: return TReachKind{&TZResult::WLK, uTsd};
    case mrWLKFal: return TReachKind{&TZResult::WLK, uFal};
    case mrKLKPro: return TReachKind{&TZResult::KLK, uPro};
    case mrKLKTsd: return TReachKind{&TZResult::KLK, uTsd};
    case mrKLKFal: return TReachKind{&TZResult::KLK, uFal};
    default: return std::nullopt;
    }
}

// Age and incomes are summed weighted by the reach; their mean is over the net reach.
std::optional<double TZResult::*> MeanField(TMAResult mr) {
    switch (mr) {
    case mrAlter: return &TZResult::NAlter;
    case mrEink: return &TZResult::NEink;
    case mrHHEink: return &TZResult::NHHEink;
    default: return std::nullopt;
    }
}

// A reach kind of a record: per cent of `base`, thousands or cases.
double ReachValue(const TZResult& r, const TReachKind& k, double base, double gesTsd) {
    // The fields hold weighted cases. With v = 50, base = 200 and gesTsd = 0.5 the result is 25
    // per cent, 25 thousand or 50 cases. `base` matters only for uPro and gesTsd only for uTsd.
    const double v = r.*k.Field;
    switch (k.Unit) {
    case uPro: return SafeDiv(v * 100, base);
    case uTsd: return v * gesTsd;
    case uFal: return v;
    }
    return 0;
}

// The values are matched by position, so their order here has to follow the order of the fields in
// TZResult.
TZResult Diff(const TZResult& a, const TZResult& b) {
    return {a.NRW - b.NRW,       a.BRW - b.BRW,     a.WLK - b.WLK,        a.KLK - b.KLK,
            a.NAlter - b.NAlter, a.NEink - b.NEink, a.NHHEink - b.NHHEink};
}

// Compares exactly with 0: a difference that leaves only a rounding remainder still counts as
// reached and is kept by Sparse.
bool IsZero(const TZResult& r) {
    return r.NRW == 0 && r.BRW == 0 && r.WLK == 0 && r.KLK == 0 && r.NAlter == 0 && r.NEink == 0 && r.NHHEink == 0;
}

// Adds the reach fields only. The Grp and Int of a TGResult are left alone, because
// TZGCache::AreaResult adds those from the group's base.
void AddReach(TZResult& a, const TZResult& b) {
    a.NRW += b.NRW;
    a.BRW += b.BRW;
    a.WLK += b.WLK;
    a.KLK += b.KLK;
    a.NAlter += b.NAlter;
    a.NEink += b.NEink;
    a.NHHEink += b.NHHEink;
}

// The areas where anything was reached; with `less` the gain over it.
TZGAreas Sparse(const TGResults& r, const TGResults* less = nullptr) {
    // Codes and R grow in step, and the codes come out ascending because the loop runs upwards;
    // the binary search in TZGAreas::Find relies on both. If only areas 3 and 7 were reached,
    // Codes is {3, 7} and R has two records.
    TZGAreas a;
    for (std::size_t code = 0; code < r.size(); ++code) {
        // Codes beyond the end of `less` are taken undiminished. Only the TZResult part is kept,
        // so Grp and Int are lost here and have to be saved through SetBase.
        const TZResult z = less && code < less->size() ? Diff(r[code], (*less)[code]) : TZResult(r[code]);
        if (!IsZero(z)) {
            a.Codes.push_back(quint16(code));
            a.R.push_back(z);
        }
    }
    return a;
}

// 0 passes this check; in the report cache it stands for the whole plan instead of one newspaper,
// which is why MakeItem tests for it separately.
bool ValidTraeger(qint32 tc) { return tc >= 0 && tc < MATraegerCount; }
// The upper limit itself is a valid code, unlike in ValidTraeger, where the count is excluded.
bool ValidGebiet(qint32 gc) { return gc >= 0 && gc <= MAGebietMax; }

// One counter serves all groups, so a generation number is not given out twice. A new group that
// takes over the ID of a deleted one therefore cannot match the report entries of its predecessor.
std::atomic<quint64> GenerationCounter{0};

} // namespace

// ---- TMAGroup ------------------------------------------------------------------------------

TMAGroup::TMAGroup(const TMAData& data) : Node(std::make_unique<TMANode>()), Survey(&data) { NewGeneration(); }

// Entries in TZGCache remember the generation they were made with; changing it makes them stale
// without the group having to know the cache.
void TMAGroup::NewGeneration() { Cache.Generation = ++GenerationCounter; }

// Copies the definition, not the cached results: Invalidate marks them as outdated and gives this
// group a generation of its own. Assigning a group to itself returns early and so keeps its cache.
void TMAGroup::Assign(const TMAGroup& source) {
    if (&source == this)
        return;
    Name = source.Name;
    ID = source.ID;
    Art = source.Art;
    Bereiche = source.Bereiche;
    Gebiete = source.Gebiete;
    Node->Assign(*source.Node);
    Invalidate();
}

void TMAGroup::Clear() {
    // Cleared criteria stand for nobody: a negated root would stand for everybody.
    Node->Clear();
    Node->Op = boAnd;
    Node->OpNot = false;
    // Name, ID, Art and Bereiche stay as they are; only the criteria and the areas go.
    Gebiete.clear();
    Invalidate();
}

// The total item goes into a child of the root. Art and the areas are untouched, so a group with
// an area restriction becomes everybody within that restriction.
void TMAGroup::SetTotal() {
    Node->Clear();
    Node->OpNot = false;
    Node->AddNode(std::make_unique<TMANode>())->AddMAItem(Survey->GetTotalItem());
    Invalidate();
}

// Only the flags are reset. The old sets and results stay in memory until MakeValid, MakePValid or
// MakeKKValid overwrite them, so nobody may read them without calling one of these first.
void TMAGroup::Invalidate() {
    Cache.Valids = {};
    Cache.PRValids = {};
    Cache.KKValids = {};
    NewGeneration();
}

// Plans other than 0 feed only the per-plan results. Plan 0 also feeds the area results, the plan
// and plus columns of the newspaper table and the report cache, hence the extra step for it.
void TMAGroup::InvalidatePlan(TMAPID pid) {
    Cache.PRValids.Exclude(pid);
    Cache.KKValids.Exclude(pid);
    if (pid == 0) {
        // The sets and the results of one insertion per newspaper do not depend on the plan.
        Cache.Valids = Cache.Valids & TMAValids{vaGrp, vaZROne, vaZRGes};
        NewGeneration();
    }
}

// Each area is written as a block of its own, so the loader appends one area per block; the
// criteria follow as a nested section.
void TMAGroup::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAGroup::Section);
    s.WriteStr(bkMAGroup::Name, Name);
    s.WriteLon(bkMAGroup::ID, ID);
    s.WriteByt(bkMAGroup::Art, Art);
    s.WriteSma(bkMAGroup::Bereiche, qint16(Bereiche));
    for (const TGebiet& g : Gebiete)
        s.WriteWor(bkMAGroup::Gebiet, g.Code());
    Node->BlockStore(s, *Survey);
    s.WriteEnd(bkMAGroup::Section);
}

void TMAGroup::BlockLoad(TBlockStream& s, bool /*insert*/, const QString& itemsID) {
    // The areas are appended one by one below, so old ones must go first. Name, ID, Art and
    // Bereiche keep their present value if their block is absent.
    Gebiete.clear();
    Node->Clear();
    while (s.ReadBlock(bkMAGroup::Section)) {
        switch (s.ID()) {
        case bkMAGroup::Name: Name = s.Str(); break;
        case bkMAGroup::ID: ID = s.Lon(); break;
        // The stored byte is checked against the known kinds, since Art later selects the branch
        // in MakeSets and GetGebieteStr.
        case bkMAGroup::Art: Art = EnumInRange<TMAGebArt>(s.Byt(), 0, MAGebArtCount - 1); break;
        case bkMAGroup::Bereiche: Bereiche = s.Wor(); break;
        case bkMAGroup::Gebiet:
            // Areas the area data no longer has are dropped.
            if (GStoreLoaded())
                if (const TGebiet g(GStore().GetSingle(gkGebiet, s.Wor())); !g.IsNull())
                    Gebiete.push_back(g);
            break;
        case bkMANode::Section: Node->BlockLoad(s, *Survey, itemsID); break;
        default: break;
        }
    }
    Invalidate();
}

// The negation brackets close before the area restriction is added, as in "nicht (A) und
// (Zielgebiet ist Wohnort)". This matches MakeSets, where the restriction is intersected with the
// finished value of the criteria.
QString TMAGroup::GetGrpStr() const {
    QString t = Node->GetText(*Survey);
    if (Node->OpNot)
        t = QStringLiteral("nicht (") + t + QLatin1Char(')');
    if (Art != mgKeins)
        t += QStringLiteral(" und (") + GetGebieteStr() + QLatin1Char(')');
    return t;
}

QString TMAGroup::GetGebieteStr() const {
    // Bereiche is a bit mask over the names of the survey: 5 has bits 0 and 2 set and gives the
    // first and the third name. Bits without a name are skipped, and if no name remains the text
    // says so.
    const auto bereiche = [this] {
        QStringList names;
        const QStringList& pb = Survey->PBereiche();
        for (int j = 0; j <= MAPBereichMax; ++j)
            if ((Bereiche >> j) & 1)
                if (j < pb.size() && !pb.at(j).isEmpty())
                    names << pb.at(j);
        return names.isEmpty() ? QStringLiteral("Poduktbereich FEHLT") : names.join(QStringLiteral(", "));
    };
    switch (Art) {
    case mgKeins: return QStringLiteral("Keine Gebietsbeschränkung");
    case mgWohnort1: return QStringLiteral("Markiertes Gebiet ist Wohnort");
    case mgEinkaufsort: return QStringLiteral("Zielgebiet ist Einkaufsort für ") + bereiche();
    case mgKaeuferWohnort: return QStringLiteral("Zielgebiet ist Wohnort des Käufers für ") + bereiche();
    case mgWohnort2: return QStringLiteral("Zielgebiet ist Wohnort");
    }
    // Reached only if Art holds a value outside the enumeration.
    return {};
}

// ---- TPlaene -------------------------------------------------------------------------------

namespace {
// The plan goes into the upper 32 bits and the newspaper into the lower: plan 2, newspaper 5 gives
// 2 * 4294967296 + 5 = 8589934597. The cast to quint32 keeps a negative newspaper number from
// spreading its sign over the plan.
qint64 PlanKey(TMAPID pid, qint32 traeger) { return (qint64(pid) << 32) | quint32(traeger); }
} // namespace

// Gives the position in FLines or -1. FIndex must follow each change of the positions, which is
// what Reindex is for.
qint32 TPlaene::Find(TMAPID pid, qint32 traeger) const { return FIndex.value(PlanKey(pid, traeger), -1); }

// Needed after lines were erased, because the lines behind them move up and their stored positions
// no longer fit.
void TPlaene::Reindex() {
    FIndex.clear();
    for (std::size_t i = 0; i < FLines.size(); ++i)
        FIndex.insert(PlanKey(FLines[i].PID, FLines[i].Traeger), qint32(i));
}

// The result tells whether a count really changed; SetPlanCnt drops cached results only then. A
// line set to 0 stays in the list, so the positions in FIndex remain right and no new index is
// needed.
bool TPlaene::SetCnt(TMAPID pid, qint32 traeger, qint32 cnt) {
    const qint32 i = Find(pid, traeger);
    if (i >= 0) {
        if (FLines[std::size_t(i)].Cnt == cnt)
            return false;
        FLines[std::size_t(i)].Cnt = cnt;
        return true;
    }
    if (cnt == 0)
        return false; // an absent line is 0 already
    // Must come before push_back: the present size is the position the new line is about to get.
    FIndex.insert(PlanKey(pid, traeger), qint32(FLines.size()));
    FLines.push_back({pid, traeger, cnt});
    return true;
}

qint32 TPlaene::GetCnt(TMAPID pid, qint32 traeger) const {
    const qint32 i = Find(pid, traeger);
    return i >= 0 ? FLines[std::size_t(i)].Cnt : 0;
}

// Lines of unknown newspapers are left out and counts are limited to what a quint16 holds: -3
// becomes 0 and 70000 becomes 65535. The stored line keeps its own value.
TMAPlan TPlaene::GetPlan(TMAPID pid) const {
    TMAPlan p = TMAData::NewMAPlan();
    for (const TLine& l : FLines)
        if (l.PID == pid && ValidTraeger(l.Traeger))
            p[std::size_t(l.Traeger)] = quint16(std::clamp<qint32>(l.Cnt, 0, std::numeric_limits<quint16>::max()));
    return p;
}

// Lines with a count of 0 do not make a plan non-empty, so a plan whose insertions were all taken
// back counts as empty again.
bool TPlaene::IsEmpty(TMAPID pid) const {
    return std::none_of(FLines.begin(), FLines.end(), [pid](const TLine& l) { return l.PID == pid && l.Cnt != 0; });
}

void TPlaene::ClearPlan(TMAPID pid) {
    if (std::erase_if(FLines, [pid](const TLine& l) { return l.PID == pid; }) > 0)
        Reindex();
}

void TPlaene::Clear() {
    FLines.clear();
    FIndex.clear();
}

// One line per stored count, such as 0*12=3 for three insertions of newspaper 12 in plan 0. Lines
// of 0 are listed too.
QStringList TPlaene::Lines() const {
    QStringList l;
    for (const TLine& line : FLines)
        l << NumberLine(line.PID, '*', line.Traeger, '=', line.Cnt);
    return l;
}

// ---- TZGCache ------------------------------------------------------------------------------

const TZResult* TZGAreas::Find(qint32 code) const {
    // lower_bound finds the first code not below the wanted one, so the hit must still be
    // compared. nullptr means that nothing was reached in the area, not that the code is wrong.
    const auto it = std::lower_bound(Codes.begin(), Codes.end(), code);
    return it != Codes.end() && *it == code ? &R[std::size_t(it - Codes.begin())] : nullptr;
}

// Looks by key only; whether the entry is still current is for GetItem to decide.
TZGCacheItem* TZGCache::Find(qint32 gid, qint32 tc, TMASchaltung s) const {
    const auto match = [&](const TZGCacheItem* i) { return i->GID == gid && i->Traeger == tc && i->S == s; };
    // Last is the position of the previous hit, so repeated questions for the same column skip the
    // search. It may point elsewhere after entries were erased, hence the check of both its range
    // and the key.
    if (Last < Items.size() && match(Items[Last].get()))
        return Items[Last].get();
    for (std::size_t k = 0; k < Items.size(); ++k)
        if (match(Items[k].get())) {
            Last = k;
            return Items[k].get();
        }
    return nullptr;
}

// Gives the entry for the key, making it if it is absent or of an older generation. The reference
// holds only until the entry is evicted, replaced or cleared, so use it before asking for another
// one.
const TZGCacheItem& TZGCache::GetItem(qint32 gid, qint32 tc, TMASchaltung s) const {
    TMAGroup* g = View->GetGroup(gid);
    if (!g) {
        // An unknown group gets a shared empty record, so callers always have something to refer
        // to.
        static const TZGCacheItem none;
        return none;
    }
    if (TZGCacheItem* i = Find(gid, tc, s)) {
        if (i->Generation == g->Generation())
            return *i;
        // Made before the group or plan 0 changed.
        std::erase_if(Items, [i](const auto& p) { return p.get() == i; });
    }
    std::unique_ptr<TZGCacheItem> item = MakeItem(*g, tc, s);
    // The address is noted before the move, because afterwards `item` is empty and AddItem may
    // have discarded the entry.
    const TZGCacheItem* made = item.get();
    AddItem(std::move(item));
    if (!Items.empty() && Items.back().get() == made)
        return *made;
    return *Find(gid, tc, s); // an equal entry was there already and stays
}

// Takes ownership. An entry with the same key and generation as one already held is discarded
// together with its pointer.
void TZGCache::AddItem(std::unique_ptr<TZGCacheItem> i) const {
    if (!i || std::any_of(Items.begin(), Items.end(), [&](const auto& p) {
            return p.get() == i.get() ||
                   (p->GID == i->GID && p->Traeger == i->Traeger && p->S == i->S && p->Generation == i->Generation);
        }))
        return;
    // Entries leave in the order they came, regardless of when they were last used. The loop makes
    // room before the insertion, so the list does not grow beyond MaxItems.
    while (Items.size() >= std::size_t(MaxItems))
        Items.erase(Items.begin());
    Items.push_back(std::move(i));
}

std::unique_ptr<TZGCacheItem> TZGCache::MakeItem(const TMAGroup& g, qint32 tc, TMASchaltung s) const {
    // The sets IGrp and IGeb are read directly below and must be current by then.
    View->MakeValid(g, vaGrp);
    const TMAData& d = View->Data();
    auto item = std::make_unique<TZGCacheItem>();
    item->GID = g.ID;
    item->Generation = g.Generation();
    item->Traeger = tc;
    item->S = s;

    // For this kind alone the area figures come from GetEOResults and depend on Bereiche. Base and
    // MakeValid make the same choice, and all three must agree or reach and base would be counted
    // over different areas.
    const bool eo = g.Art == mgKaeuferWohnort;
    const auto areas = [&](const TXBools& ib, const TMAPlan& p) {
        return eo ? d.GetEOResults(ib, p, g.Bereiche) : d.GetWOResults(ib, p);
    };
    // Newspaper 0 or an invalid number is not a single newspaper. Unless msPlan asks for the whole
    // plan with 0, p then stays without insertions.
    const bool one = ValidTraeger(tc) && tc != 0;
    const TMAPlan plan0 = View->Plaene->GetPlan(0);
    TMAPlan p = TMAData::NewMAPlan();
    switch (s) {
    case msOne:
        if (one)
            p[std::size_t(tc)] = 1;
        break;
    case msPlan:
        // 0 takes the whole of plan 0, another number only that newspaper's own count from it.
        if (tc == 0)
            p = plan0;
        else if (one)
            p[std::size_t(tc)] = plan0[std::size_t(tc)];
        break;
    case msPlus:
        // The gain of one more insertion in the newspaper on top of plan 0, as the newspaper
        // table shows it, area by area (without a newspaper nothing is added).
        if (one && plan0[std::size_t(tc)] < std::numeric_limits<quint16>::max()) {
            // Two full evaluations are subtracted. If plan 0 has 3 insertions and reaches 100
            // cases in an area, and 4 insertions reach 120, the entry holds 20. The count is below
            // the quint16 maximum here, so the increment cannot wrap to 0.
            TMAPlan plus = plan0;
            ++plus[std::size_t(tc)];
            const TGResults grp = areas(g.Cache.IGrp, plus), grp0 = areas(g.Cache.IGrp, plan0);
            item->PR = Diff(d.GetPResult(g.Cache.IGrp, plus), d.GetPResult(g.Cache.IGrp, plan0));
            item->PRGesGeb = Diff(d.GetPResult(g.Cache.IGeb, plus), d.GetPResult(g.Cache.IGeb, plan0));
            item->GR = Sparse(grp, &grp0);
            const TGResults ges = areas(View->Ges, plus), ges0 = areas(View->Ges, plan0);
            item->GRGes = Sparse(ges, &ges0);
            // The base is taken from the full result, not from the difference, in which Grp and
            // Int no longer appear.
            SetBase(g, grp);
            return item;
        }
        break;
    }
    // Four results are made: the group in total and by area, and as references for the affinity
    // everybody in the restriction in total and everybody by area.
    const TGResults grp = areas(g.Cache.IGrp, p);
    item->PR = d.GetPResult(g.Cache.IGrp, p);
    item->PRGesGeb = d.GetPResult(g.Cache.IGeb, p);
    item->GR = Sparse(grp);
    item->GRGes = Sparse(areas(View->Ges, p));
    SetBase(g, grp);
    return item;
}

// Keeps one base per group, holding the group's cases and interviews by area. These do not depend
// on the insertions, so whichever entry is made first can supply them for all newspapers and modes
// of that generation; an older base is overwritten in place.
void TZGCache::SetBase(const TMAGroup& g, const TGResults& r) const {
    auto it = std::find_if(Bases.begin(), Bases.end(), [&](const TBase& b) { return b.GID == g.ID; });
    if (it != Bases.end() && it->Generation == g.Generation())
        return;
    if (it == Bases.end())
        it = Bases.insert(Bases.end(), TBase{});
    it->GID = g.ID;
    it->Generation = g.Generation();
    it->Grp.assign(r.size(), 0);
    it->Int.assign(r.size(), 0);
    for (std::size_t k = 0; k < r.size(); ++k) {
        it->Grp[k] = r[k].Grp;
        it->Int[k] = r[k].Int;
    }
}

// MakeItem normally has stored the base already. Otherwise it is made here with a plan without
// insertions, since only Grp and Int are wanted.
const TZGCache::TBase& TZGCache::Base(const TMAGroup& g) const {
    const auto find = [&] {
        return std::find_if(Bases.begin(), Bases.end(),
                            [&](const TBase& b) { return b.GID == g.ID && b.Generation == g.Generation(); });
    };
    auto it = find();
    if (it == Bases.end()) {
        View->MakeValid(g, vaGrp);
        const TMAData& d = View->Data();
        const TMAPlan none = TMAData::NewMAPlan();
        SetBase(g, g.Art == mgKaeuferWohnort ? d.GetEOResults(g.Cache.IGrp, none, g.Bereiche)
                                             : d.GetWOResults(g.Cache.IGrp, none));
        it = find();
    }
    return *it;
}

// Sums the areas first and forms the ratio afterwards. If areas 3 and 7 hold 100 and 60 cases of
// the group and 40 were reached in area 3 only, the net reach is 40 * 100 / 160 = 25 per cent, not
// the mean of 40 and 0. A code listed twice counts twice.
double TZGCache::AreaResult(const TMAGroup& g, const TZGCacheItem& item, std::span<const qint32> codes,
                            TMAResult mr) const {
    const TBase& base = Base(g);
    TGResult a;
    double x2 = 0, w = 0;
    for (const qint32 c : codes) {
        if (!ValidGebiet(c))
            continue;
        if (const TZResult* r = item.GR.Find(c))
            AddReach(a, *r);
        // Added even if nothing was reached in the area, because its cases belong in the
        // denominator all the same.
        if (std::size_t(c) < base.Grp.size()) {
            a.Grp += base.Grp[std::size_t(c)];
            a.Int += base.Int[std::size_t(c)];
        }
        // x2 is the net reach among everybody in these areas, the reference for the affinity; w
        // below is the area's weight without regard to the group.
        if (const TZResult* r = item.GRGes.Find(c))
            x2 += r->NRW;
        if (std::size_t(c) < View->WOGesamt.size())
            w += View->WOGesamt[std::size_t(c)];
    }
    return View->AreaResult(g, a, x2, w, mr);
}

double TZGCache::GetResult(qint32 gid, qint32 tc, qint32 gc, TMAResult mr, TMASchaltung s) const {
    TMAGroup* g = View->GetGroup(gid);
    if (!g)
        return 0;
    // Must come before g->Cache is read: making an entry also makes the group's sets and sums
    // valid, and an entry of the current generation shows that they still are.
    const TZGCacheItem& item = GetItem(gid, tc, s);
    // Area 0 asks for the total over all areas, which is taken from the item's overall result and
    // not summed from its areas.
    if (gc != 0) {
        const qint32 codes[] = {gc};
        return AreaResult(*g, item, codes, mr);
    }
    const TZResult& pr = item.PR;
    switch (mr) {
    case mrNRWPro: return SafeDiv(pr.NRW * 100, g->Cache.Ges);
    case mrBRWPro: return SafeDiv(pr.BRW * 100, g->Cache.Ges);
    case mrNRWTsd: return pr.NRW * View->GesTsd();
    case mrBRWTsd: return pr.BRW * View->GesTsd();
    case mrNRWFal: return pr.NRW;
    case mrBRWFal: return pr.BRW;
    // With 30 of 100 readers in the group and 200 of 1000 cases in the restriction, the result is
    // 0.3 / 0.2 * 100 = 150: the group is reached half as often again as its size suggests.
    case mrAffin: return SafeDiv(SafeDiv(pr.NRW, item.PRGesGeb.NRW), SafeDiv(g->Cache.Ges, g->Cache.GesGeb)) * 100;
    case mrZGTsd: return g->Cache.Ges * View->GesTsd();
    case mrZGFal: return g->Cache.Ges;
    case mrKonNut: return SafeDiv(pr.BRW, pr.NRW);
    case mrZGInt: return g->Cache.Interviews;
    default: return 0;
    }
}

double TZGCache::GetResultByList(qint32 gid, qint32 tc, std::span<const qint32> gl, TMAResult mr,
                                 TMASchaltung s) const {
    TMAGroup* g = View->GetGroup(gid);
    if (!g)
        return 0;
    const TZGCacheItem& item = GetItem(gid, tc, s);
    // A 0 in the list is treated as an ordinary area code here, not as the total as in GetResult.
    return AreaResult(*g, item, gl, mr);
}

// Last may keep its old value, since Find checks it against the size of the list.
void TZGCache::Clear() {
    Items.clear();
    Bases.clear();
}

// ---- TMAView -------------------------------------------------------------------------------

TMAView::TMAView(const TMAData& data)
    : Plaene(std::make_unique<TPlaene>()), PlanOne(MATraegerCount, 1), BGebiete(data.NewIBools()),
      Ges(data.NewIBools()), WOGesamt(data.GetWOGesamt()), Survey(&data),
      ReportCache(std::make_unique<TZGCache>(*this)) {
    // Ges starts as a fresh set and is inverted in place to hold every interview. It serves as the
    // restriction of groups without areas and as the reference by area in the report cache.
    NotXBools(Ges, Ges);
    GesCases = data.GetBasis(Ges);
}

TMAView::~TMAView() = default;

void TMAView::SetNew() {
    Plaene->Clear();
    PlanOne.assign(MATraegerCount, 1);
    GroupList.clear();
    // IDs below GIDUser are reserved for the built-in groups; user groups count upwards from here.
    GIDMax = GIDUser;
    GIDOffset = 0;
    Gebiete.clear();
    // LastAreas is not reset, as SetGebiete copies set and cases from it whenever the area codes
    // match again.
    BGebiete = Survey->NewIBools();
    BGebieteCases = 0;
    const auto builtIn = [this](qint32 id, const QString& name, TMAGebArt art) {
        auto g = NewGroup();
        g->ID = id;
        g->Name = name;
        g->Art = art;
        g->SetTotal();
        GroupList.push_back(std::move(g));
    };
    builtIn(GIDGesamt, QStringLiteral("Gesamtheit"), mgKeins);
    builtIn(GIDGesamtGebiet, QStringLiteral("Gesamtheit (Gebiet)"), mgWohnort1);
    ClearZGCache();
}

void TMAView::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAView::Section);
    // Written before the groups because BlockLoad hands each group the item ID it has read up to
    // then.
    s.WriteStr(bkMAView::ItemsID, Survey->GetItemID());
    s.WriteLon(bkMAView::GIDMax, GIDMax);
    for (const auto& g : GroupList)
        if (g->ID >= GIDUser)
            g->BlockStore(s);
    s.WriteStr(bkMAView::Plaene, JoinCrLf(Plaene->Lines()));
    s.WriteEnd(bkMAView::Section);
}

void TMAView::BlockLoad(TBlockStream& s, bool insert) {
    // When inserting, the loaded IDs are moved behind the present ones. If GIDUser were 100 and
    // GIDMax 103, the offset would be 3 and a stored ID 100 would become 103.
    GIDOffset = insert ? GIDMax - GIDUser : 0;
    QString itemsID;
    while (s.ReadBlock(bkMAView::Section)) {
        switch (s.ID()) {
        case bkMAView::ItemsID: itemsID = s.Str(); break;
        case bkMAGroup::Section: {
            auto g = NewGroup();
            g->BlockLoad(s, insert, itemsID);
            // The sum is formed in 64 bits, so a huge stored ID cannot overflow before the range
            // check; only a value that passed it is cast back.
            const qint64 id = qint64(GIDOffset) + g->ID;
            // A damaged file may name a built-in or a taken ID, or one at the end of the range.
            g->ID = id >= GIDUser && id < GIDLimit && !GetGroup(qint32(id)) ? qint32(id) : GetNewGID();
            // Keeps the counter above each loaded ID, so that GetNewGID goes on behind them.
            GIDMax = std::max(GIDMax, g->ID + 1);
            if (!g->Node->Defined()) {
                g->Clear();
                // Saved again, an undefined group comes back undefined: it is named so once.
                if (!g->Name.startsWith(UndefPrefix))
                    g->Name = UndefPrefix + g->Name;
            }
            GroupList.push_back(std::move(g));
            break;
        }
        default: break;
        }
    }
}

// The list holds pointers to the groups, so a returned group stays at its address when others are
// inserted, until it is deleted itself or SetNew empties the list.
TMAGroup* TMAView::GetGroup(qint32 gid) const {
    for (const auto& g : GroupList)
        if (g->ID == gid)
            return g.get();
    return nullptr;
}

qint32 TMAView::GroupIndex(qint32 gid) const {
    for (std::size_t i = 0; i < GroupList.size(); ++i)
        if (GroupList[i]->ID == gid)
            return qint32(i);
    return -1;
}

// Counts upwards first, so IDs of deleted groups are not reused as long as the range lasts. Only
// when the counter is at the limit are gaps searched from GIDUser on, and if there is none an
// error is raised.
qint32 TMAView::GetNewGID() {
    while (GIDMax < GIDLimit && GetGroup(GIDMax))
        ++GIDMax;
    if (GIDMax >= GIDUser && GIDMax < GIDLimit)
        return GIDMax++;
    std::vector<qint32> used;
    for (const auto& g : GroupList)
        used.push_back(g->ID);
    const qint32 id = LowestFreeID(std::move(used), GIDUser);
    if (id >= GIDLimit)
        RaiseError(QStringLiteral("Es können keine weiteren Zielgruppen angelegt werden."));
    return id;
}

// The new group is not yet in the list and has no ID assigned here; that is up to the caller
// before AddGroup or InsertGroup.
std::unique_ptr<TMAGroup> TMAView::NewGroup() const { return std::make_unique<TMAGroup>(*Survey); }

TMAGroup* TMAView::AddGroup(std::unique_ptr<TMAGroup> g) { return InsertGroup(qint32(GroupList.size()), std::move(g)); }

// Takes ownership and returns the plain pointer for further use. The ID is taken over as it
// stands, and an index outside the list is moved to the nearer end.
TMAGroup* TMAView::InsertGroup(qint32 index, std::unique_ptr<TMAGroup> g) {
    if (!g)
        return nullptr;
    // A group that brings its own ID pushes the counter past it, so the same ID is not handed out
    // next.
    if (g->ID >= GIDMax && g->ID < GIDLimit)
        GIDMax = g->ID + 1;
    index = std::clamp<qint32>(index, 0, qint32(GroupList.size()));
    return GroupList.insert(GroupList.begin() + index, std::move(g))->get();
}

// Report entries of the group may remain in the cache but are not reached, since GetItem asks for
// the group first. GIDMax is not lowered.
void TMAView::DeleteGroup(qint32 gid) {
    std::erase_if(GroupList, [gid](const auto& g) { return g->ID == gid; });
}

double TMAView::GesTsd() const { return Survey->GesTsd(); }

TMAPlan TMAView::Plan(TMAPID pid) const { return Plaene->GetPlan(pid); }

// Plans belong to the view and are shared by its groups, so a change concerns the cache of each of
// them.
void TMAView::PlanChanged(TMAPID pid) {
    for (const auto& g : GroupList)
        g->InvalidatePlan(pid);
}

void TMAView::SetPlanCnt(TMAPID pid, qint32 traeger, qint32 cnt) {
    if (ValidPID(pid) && Plaene->SetCnt(pid, traeger, cnt))
        PlanChanged(pid);
}

void TMAView::ClearPlan(TMAPID pid) {
    if (!ValidPID(pid))
        return;
    // Lines of 0 insertions change no result.
    const bool had = !Plaene->IsEmpty(pid);
    // Whether the plan had insertions has to be asked before this, as its lines are gone
    // afterwards.
    Plaene->ClearPlan(pid);
    if (had)
        PlanChanged(pid);
}

// Null areas and those of kind gaPLZ are skipped. The codes are compared in their given order, so
// the same areas in another order are looked up again.
void TMAView::SetGebiete(const std::vector<TGebiet>& l) {
    Gebiete.clear();
    std::vector<qint32> codes;
    for (const TGebiet& g : l) {
        if (g.IsNull() || g.Art() == gaPLZ)
            continue;
        Gebiete.push_back(g);
        codes.push_back(g.Code());
    }
    // Every open, undo and redo sets the areas again, mostly the same ones: their interviews are
    // looked up only when the areas differ.
    if (!LastAreas || LastAreas->Codes != codes) {
        TXBools gb = TMAData::NewGBools();
        for (const qint32 code : codes)
            SetXBool(gb, code);
        Survey->CompleteGBools(gb);
        // The cases are filled in by the next statement, because they are computed from the
        // interview set stored here.
        LastAreas = TAreaSet{std::move(codes), Survey->GetIBoolsWO(gb), 0};
        LastAreas->Cases = Survey->GetBasis(LastAreas->Interviews);
    }
    BGebiete = LastAreas->Interviews;
    BGebieteCases = LastAreas->Cases;
    // Only groups of this kind take BGebiete as their restriction; the others keep their results.
    for (const auto& g : GroupList)
        if (g->Art == mgWohnort1)
            g->Invalidate();
}

// Builds two sets: IGeb, the interviews that meet the area restriction, and IGrp, those that also
// meet the criteria. All other results of the group are computed from one of them. The cache is
// filled through a const group, so queries may call this.
void TMAView::MakeSets(const TMAGroup& g) const {
    switch (g.Art) {
    case mgWohnort1: g.Cache.IGeb = BGebiete; break;
    case mgEinkaufsort:
    case mgKaeuferWohnort:
    case mgWohnort2: {
        TXBools gb = TMAData::NewGBools();
        for (const TGebiet& a : g.Gebiete)
            SetXBool(gb, a.Code());
        Survey->CompleteGBools(gb);
        g.Cache.IGeb = g.Art == mgEinkaufsort      ? Survey->GetIBoolsEO(gb, g.Bereiche)
                       : g.Art == mgKaeuferWohnort ? Survey->GetIBoolsKWO(gb, g.Bereiche)
                                                   : Survey->GetIBoolsWO(gb);
        break;
    }
    case mgKeins: g.Cache.IGeb = Ges; break;
    }
    // IGeb must be complete by now. If the criteria hold for interviews 1, 2 and 5 and the
    // restriction for 2, 5 and 6, the group is 2 and 5.
    AndXBools(g.Node->GetValue(*Survey), g.Cache.IGeb, g.Cache.IGrp);
    g.Cache.Ges = Survey->GetBasis(g.Cache.IGrp);
    // The restrictions of the built-in groups are the same for every group of their kind.
    g.Cache.GesGeb = g.Art == mgKeins ? GesCases : g.Art == mgWohnort1 ? BGebieteCases : Survey->GetBasis(g.Cache.IGeb);
    g.Cache.Interviews = CountXBools(g.Cache.IGrp); // the sets hold no bits beyond the interviews
    g.Cache.Valids.Include(vaGrp);
}

// Computes a result only when it is first asked for. The sets always come first, because the other
// results read IGrp or IGeb.
void TMAView::MakeValid(const TMAGroup& g, TMAValid v) const {
    if (g.Cache.Valids.Contains(v))
        return;
    if (!g.Cache.Valids.Contains(vaGrp))
        MakeSets(g);
    switch (v) {
    case vaGrp: break;
    case vaPR: MakePValid(g, 0); break;
    case vaGR:
        g.Cache.GR = g.Art == mgKaeuferWohnort ? Survey->GetEOResults(g.Cache.IGrp, Plan(0), g.Bereiche)
                                               : Survey->GetWOResults(g.Cache.IGrp, Plan(0));
        break;
    // PlanOne has one insertion in every newspaper and never follows plan 0, which is why
    // InvalidatePlan may keep this result and vaZRGes.
    case vaZROne: g.Cache.ZRS[msOne] = Survey->GetZResults(g.Cache.IGrp, PlanOne); break;
    case vaZRPlan: g.Cache.ZRS[msPlan] = Survey->GetZResults(g.Cache.IGrp, Plan(0)); break;
    case vaZRPlus: g.Cache.ZRS[msPlus] = Survey->GetZPlusResults(g.Cache.IGrp, Plan(0)); break;
    case vaZRGes: g.Cache.ZRGesGeb = Survey->GetZResults(g.Cache.IGeb, PlanOne); break;
    }
    g.Cache.Valids.Include(v);
}

// Called by MakeValid for vaPR and calls it back for vaGrp; that ends there, since making the sets
// asks for no further result.
void TMAView::MakePValid(const TMAGroup& g, TMAPID pid) const {
    if (!ValidPID(pid))
        return;
    MakeValid(g, vaGrp);
    if (!g.Cache.PRValids.Contains(pid)) {
        // An empty plan above 0 gets zeros without evaluating the survey; plan 0 is evaluated even
        // when empty.
        g.Cache.PRS[std::size_t(pid)] =
            pid > 0 && Plaene->IsEmpty(pid) ? TZResult{} : Survey->GetPResult(g.Cache.IGrp, Plan(pid));
        g.Cache.PRValids.Include(pid);
    }
    // Plan 0's whole result is one entry under two flags.
    if (pid == 0)
        g.Cache.Valids.Include(vaPR);
}

// Follows the pattern of MakePValid with its own flags, so the contact classes are computed only
// for plans whose classes are asked for.
void TMAView::MakeKKValid(const TMAGroup& g, TMAPID pid) const {
    if (!ValidPID(pid))
        return;
    MakeValid(g, vaGrp);
    if (!g.Cache.KKValids.Contains(pid)) {
        g.Cache.PKK[std::size_t(pid)] =
            pid > 0 && Plaene->IsEmpty(pid) ? TKKlassen{} : Survey->GetKKlassen(g.Cache.IGrp, Plan(pid));
        g.Cache.KKValids.Include(pid);
    }
}

void TMAView::MakeZValid(const TMAGroup& g, TMASchaltung s, TMAResult mr) const {
    MakeValid(g, s == msOne ? vaZROne : s == msPlan ? vaZRPlan : vaZRPlus);
    if (mr == mrNRWPro || mr == mrBRWPro)
        MakeValid(g, vaPR);
    // The affinity is always taken from one insertion, so both results are needed whatever mode
    // was asked for.
    if (mr == mrAffin) {
        MakeValid(g, vaZROne);
        MakeValid(g, vaZRGes);
    }
}

// Unknown groups and invalid plans give 0. `preis` is used only for mrTKP.
double TMAView::GetPResult(qint32 gid, TMAPID pid, double preis, TMAResult mr) const {
    TMAGroup* g = GetGroup(gid);
    if (!g || !ValidPID(pid))
        return 0;
    MakePValid(*g, pid);
    const TZResult& r = g->Cache.PRS[std::size_t(pid)];
    if (const auto k = ReachKind(mr))
        return ReachValue(r, *k, g->Cache.Ges, GesTsd());
    // The field is a weighted sum: 4200 over a net reach of 100 gives a mean age of 42.
    if (const auto f = MeanField(mr))
        return SafeDiv(r.**f, r.NRW);
    switch (mr) {
    case mrAffin: {
        // The group's share of the reach against its share of the population, both of group 0.
        TMAGroup* g0 = GetGroup(GIDGesamt);
        if (!g0)
            return 0;
        // Fills the cache of group 0, not that of g, so `r` stays usable; if g is group 0 itself,
        // its plan is valid already and nothing is written.
        MakePValid(*g0, pid);
        return SafeDiv(SafeDiv(r.NRW, g0->Cache.PRS[std::size_t(pid)].NRW), SafeDiv(g->Cache.Ges, Survey->GesNum())) *
               100;
    }
    case mrZGTsd: return g->Cache.Ges * GesTsd();
    case mrZGFal: return g->Cache.Ges;
    case mrKonNut: return SafeDiv(r.BRW, r.NRW);
    case mrZGPro: return SafeDiv(g->Cache.Ges * 100, Survey->GesNum());
    // Price per thousand gross contacts: 5000 for 250 thousand contacts gives 20.
    case mrTKP: return SafeDiv(preis, GesTsd() * r.BRW);
    case mrZGInt: return g->Cache.Interviews;
    case mrZGInd: return 100;
    default: return 0;
    }
}

// Takes the plan before the group, the reverse of GetPResult; swapping two integers would go
// unnoticed by the compiler.
QString TMAView::GetPResultStr(TMAPID pid, qint32 gid, double preis, TMAPResult mp) const {
    if (!GetGroup(gid))
        return QStringLiteral("-");
    const QString f0 = QStringLiteral("#,##0;;-"), f1 = QStringLiteral("#,##0.0;;-"),
                  f2 = QStringLiteral("#,##0.00;;-");
    const auto r = [&](TMAResult mr) { return GetPResult(gid, pid, preis, mr); };
    switch (mp) {
    case mpNRWPro: return FormatFloat(f1, r(mrNRWPro));
    case mpNRWTsd: return FormatFloat(f0, r(mrNRWTsd));
    case mpPrNRW:
    // Price per thousand persons of net reach; the gross variants below divide by thousands of
    // contacts instead.
    case mpBPrNRW: return FormatFloat(f2, SafeDiv(preis, r(mrNRWTsd)));
    case mpBRWPro: return FormatFloat(f1, r(mrBRWPro));
    case mpBRWTsd: return FormatFloat(f0, r(mrBRWTsd));
    case mpPrBRW:
    case mpBPrBRW: return FormatFloat(f2, SafeDiv(preis, r(mrBRWTsd)));
    case mpFal:
        return FormatFloat(f0, r(mrZGFal)) + QStringLiteral(" (") + FormatFloat(f0, r(mrZGTsd)) +
               QStringLiteral(" Tsd)");
    case mpPr: return FormatFloat(f2, preis);
    case mpKonNut: return FormatFloat(f1, r(mrKonNut));
    case mpBPr: return FormatFloat(f0, preis);
    case mpInt: return FormatFloat(f0, r(mrZGInt));
    }
    return {};
}

TKKlassen TMAView::GetKKlassen(qint32 gid, TMAPID pid) const {
    TMAGroup* g = GetGroup(gid);
    if (!g || !ValidPID(pid))
        return {};
    MakeKKValid(*g, pid);
    return g->Cache.PKK[std::size_t(pid)];
}

double TMAView::GetZResult(qint32 gid, qint32 tc, TMASchaltung s, double preis, TMAResult mr) const {
    TMAGroup* g = GetGroup(gid);
    // All three values are used as indexes below or in the cache, so they are checked before
    // anything is computed.
    if (!g || !ValidTraeger(tc) || s >= MASchaltungCount)
        return 0;
    MakeZValid(*g, s, mr);
    const TZResult& r = g->Cache.ZRS[s][std::size_t(tc)];
    if (const auto k = ReachKind(mr))
        return ReachValue(r, *k, g->Cache.Ges, GesTsd());
    if (const auto f = MeanField(mr))
        return SafeDiv(r.**f, r.NRW);
    switch (mr) {
    case mrKonNut: return SafeDiv(r.BRW, r.NRW);
    case mrAffin:
        // Always of one insertion: the group's share of the newspaper's readers in the
        // restriction against its share of the restriction's interviews.
        return SafeDiv(SafeDiv(g->Cache.ZRS[msOne][std::size_t(tc)].NRW, g->Cache.ZRGesGeb[std::size_t(tc)].NRW),
                       SafeDiv(g->Cache.Ges, g->Cache.GesGeb)) *
               100;
    case mrTKP:
        switch (s) {
        case msOne: return SafeDiv(preis, GesTsd() * r.BRW);
        // The price is for one insertion, so it is multiplied by the count in plan 0: 1000 for
        // each of 3 insertions and 150 thousand contacts give 20.
        case msPlan: return SafeDiv(preis * Plaene->GetCnt(0, tc), GesTsd() * r.BRW);
        case msPlus: return 0;
        }
        return 0;
    default: return 0;
    }
}

// Shared by the area results of the view and the report cache. Percentages refer to the group's
// cases in the chosen areas (a.Grp), not to the whole group as in GetPResult.
double TMAView::AreaResult(const TMAGroup& g, const TGResult& a, double x2, double w, TMAResult mr) const {
    if (const auto k = ReachKind(mr))
        return ReachValue(a, *k, a.Grp, GesTsd());
    if (const auto f = MeanField(mr))
        return SafeDiv(a.**f, a.NRW);
    switch (mr) {
    case mrAffin: return SafeDiv(SafeDiv(a.NRW, x2), SafeDiv(g.Cache.Ges, g.Cache.GesGeb)) * 100;
    case mrZGTsd: return a.Grp * GesTsd();
    case mrZGFal: return a.Grp;
    case mrKonNut: return SafeDiv(a.BRW, a.NRW);
    case mrZGPro: return SafeDiv(a.Grp * 100, w);
    case mrZGInt: return a.Int;
    // Compares the group's share in the areas with its share overall: 50 of 200 against 200 of
    // 1000 gives 0.25 / 0.2 * 100 = 125.
    case mrZGInd: return SafeDiv(SafeDiv(a.Grp, w), SafeDiv(g.Cache.Ges, g.Cache.GesGeb)) * 100;
    default: return 0;
    }
}

// 0 is an ordinary area code here, not the total as in GetZGResult.
double TMAView::GetGResult(qint32 gid, qint32 gc, TMAResult mr) const {
    const qint32 codes[] = {gc};
    return GetGResultByList(gid, codes, mr);
}

double TMAView::GetGResultByList(qint32 gid, std::span<const qint32> l, TMAResult mr) const {
    TMAGroup* g = GetGroup(gid);
    if (!g)
        return 0;
    MakeValid(*g, vaGR);
    TGResult a;
    double w = 0;
    for (const qint32 c : l) {
        if (!ValidGebiet(c) || std::size_t(c) >= g->Cache.GR.size())
            continue;
        // Adds the whole record including cases and interviews, so no separate base is needed as
        // in the report cache.
        a += g->Cache.GR[std::size_t(c)];
        w += WOGesamt[std::size_t(c)];
    }
    return AreaResult(*g, a, 0, w, mr);
}

double TMAView::GetZGResult(qint32 gid, qint32 tc, qint32 gc, TMASchaltung s, TMAResult mr) const {
    // The cache takes the result kind before the mode, the other way round than this method.
    return ReportCache->GetResult(gid, tc, gc, mr, s);
}

double TMAView::GetZGResultByList(qint32 gid, qint32 tc, std::span<const qint32> gl, TMASchaltung s,
                                  TMAResult mr) const {
    return ReportCache->GetResultByList(gid, tc, gl, mr, s);
}

void TMAView::ClearZGCache() { ReportCache->Clear(); }

TMAView& CurrentMAView() {
    if (TMAView* v = AskMAView())
        return *v;
    // No plan (start-up, tests): an empty view over an empty survey, made once.
    static const std::unique_ptr<TMAData> empty = TMAData::Create(QString(), 0, 1, 0, 0, 0);
    // Declared after `empty`, whose survey it points to, and therefore destroyed before it. SetNew
    // runs once with the creation, so the two built-in groups exist; later changes to this view
    // stay, as all callers share it.
    static TMAView& defaults = []() -> TMAView& {
        static TMAView v(*empty);
        v.SetNew();
        return v;
    }();
    return defaults;
}
