// core/views/unGView.cpp
#include "views/unGView.h"

#include "base/unMainRequest.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "views/unGViewBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

namespace {

// Deeper nesting than this is no hierarchy of areas but a damaged file; the links beyond are
// dropped so that every recursive walk stays short.
constexpr int MaxDepth = 50;

template <typename T> void EraseOne(std::vector<T*>& l, const T* x) {
    const auto it = std::find(l.begin(), l.end(), x);
    if (it != l.end())
        l.erase(it);
}

// The nearest of a set of areas' centres, by a uniform grid of buckets: rings of cells around the
// asked point are searched until no cell further out can hold anything nearer.
class TNearGrid {
public:
    explicit TNearGrid(const std::vector<TGBasis*>& items) : Items(items) {
        Points.reserve(items.size());
        TRect r{std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(),
                std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::min()};
        for (const TGBasis* b : items) {
            const TPoint p = b->Gebiet.GrenzenCenter();
            Points.push_back(p);
            r.Left = std::min(r.Left, p.X);
            r.Top = std::min(r.Top, p.Y);
            r.Right = std::max(r.Right, p.X);
            r.Bottom = std::max(r.Bottom, p.Y);
        }
        Origin = {r.Left, r.Top};
        const double w = double(r.Right) - r.Left + 1, h = double(r.Bottom) - r.Top + 1;
        // About one item per cell.
        Cell = std::max(1.0, std::sqrt(w * h / double(items.size())));
        NX = int(std::min(4096.0, std::floor(w / Cell) + 1));
        NY = int(std::min(4096.0, std::floor(h / Cell) + 1));
        // The items of cell c are Order[Start[c] .. Start[c + 1] - 1], in list order.
        Start.assign(std::size_t(NX) * std::size_t(NY) + 1, 0);
        std::vector<std::size_t> cellOf(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            cellOf[i] = CellOf(CellX(Points[i].X), CellY(Points[i].Y));
            ++Start[cellOf[i] + 1];
        }
        for (std::size_t c = 1; c < Start.size(); ++c)
            Start[c] += Start[c - 1];
        Order.resize(items.size());
        std::vector<qint32> fill(Start.begin(), Start.end() - 1);
        for (std::size_t i = 0; i < items.size(); ++i)
            Order[std::size_t(fill[cellOf[i]]++)] = qint32(i);
    }

    // The item with the smallest distance from p; of equal ones the first in the list.
    TGBasis* Nearest(TPoint p) const {
        const int cx = CellX(p.X), cy = CellY(p.Y);
        qint32 best = -1;
        double bestUnits = 0, bestKm = 0;
        const auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= NX || y >= NY)
                return;
            const std::size_t c = CellOf(x, y);
            for (qint32 k = Start[c]; k < Start[c + 1]; ++k) {
                const qint32 i = Order[std::size_t(k)];
                const double d = PointDistance(p, Points[std::size_t(i)]);
                // In kilometres as GetDistance answers, so that equal distances compare equal.
                const double km = d / MapUnitsPerKm;
                if (best < 0 || km < bestKm || (km == bestKm && i < best)) {
                    best = i;
                    bestUnits = d;
                    bestKm = km;
                }
            }
        };
        const int maxRing = std::max({cx, NX - 1 - cx, cy, NY - 1 - cy});
        for (int ring = 0; ring <= maxRing; ++ring) {
            // Everything outside the rings searched so far is at least (ring - 1) cells away.
            if (best >= 0 && bestUnits + 1e-6 < (ring - 1) * Cell)
                break;
            if (ring == 0) {
                visit(cx, cy);
                continue;
            }
            for (int x = cx - ring; x <= cx + ring; ++x) {
                visit(x, cy - ring);
                visit(x, cy + ring);
            }
            for (int y = cy - ring + 1; y <= cy + ring - 1; ++y) {
                visit(cx - ring, y);
                visit(cx + ring, y);
            }
        }
        return best < 0 ? nullptr : Items[std::size_t(best)];
    }

private:
    int CellX(qint32 x) const { return std::clamp(int(std::floor((double(x) - Origin.X) / Cell)), 0, NX - 1); }
    int CellY(qint32 y) const { return std::clamp(int(std::floor((double(y) - Origin.Y) / Cell)), 0, NY - 1); }
    std::size_t CellOf(int x, int y) const { return std::size_t(y) * std::size_t(NX) + std::size_t(x); }

    const std::vector<TGBasis*>& Items;
    std::vector<TPoint> Points;
    TPoint Origin;
    double Cell = 1;
    int NX = 1, NY = 1;
    std::vector<qint32> Start;
    std::vector<qint32> Order;
};

} // namespace

// ---- building the view

TGView::TGView(TMAView& maView) : MAView(maView) {
    for (TXBools* s :
         {&AboBelegt, &AboGesamt, &KaufBelegt, &KaufGesamt, &MarktBelegt, &MarktGesamt, &Belegt, &ZFocused})
        NewXBools(MaxAtom + 1, *s);

    for (const TGebiet r : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
        Basen.push_back(std::make_unique<TGBasis>(*this, r));
    // The store keeps its keys as texts ("1*10" before "1*2"): the areas go by number.
    std::stable_sort(Basen.begin(), Basen.end(), [](const auto& a, const auto& b) { return a->Code() < b->Code(); });
    ABasen.assign(Basen.empty() ? 0 : std::size_t(Basen.back()->Code()) + 1, nullptr);
    for (std::size_t i = 0; i < Basen.size(); ++i) {
        TGBasis* b = Basen[i].get();
        b->FIndex = qint32(i);
        if (!ABasen[b->Code()]) // a number given twice keeps its first area
            ABasen[b->Code()] = b;
    }

    Link();
    DropEndlessLinks();
    FillKreise();
    CompleteAtoms();
    // Municipalities and postcode areas keep their state in a completion (their children are
    // locations), so only the other areas with children are computed.
    for (const auto& b : Basen)
        if (!b->Children.empty() && b->Art() != gaGem && b->Art() != gaPLZ)
            FUpAreas.push_back(b.get());
    NewXBools(qint32(Basen.size()), FAtome);
    // Imports look up thousands of keys: one sorted list instead of a walk over all areas each.
    FByGKZ.reserve(Basen.size());
    for (const auto& b : Basen)
        FByGKZ.emplace_back(b->Gebiet.GKZ(), b.get());
    std::stable_sort(FByGKZ.begin(), FByGKZ.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

TGView::~TGView() = default;

void TGView::Link() {
    std::unordered_set<quint32> seen;
    for (const TLink l : TRecs<TLink>(GStore().GetAll(gkLink))) {
        TGBasis* p = GetBasis(l.Parent());
        TGBasis* c = GetBasis(l.Child());
        // A link given twice would count its child twice in every sum.
        if (!p || !c || !seen.insert(quint32(l.Parent()) << 16 | l.Child()).second)
            continue;
        p->Children.push_back(c);
        c->Parents.push_back(p);
    }
}

void TGView::DropEndlessLinks() {
    // A link of an area to itself or to one of its ancestors would make every walk over the
    // hierarchy endless. A depth-first search drops each link that closes a cycle.
    const std::size_t n = Basen.size();
    enum : quint8 { White, OnPath, Done };
    std::vector<quint8> colour(n, White);
    std::vector<std::pair<TGBasis*, TGBasis*>> drop;
    std::vector<TGBasis*> postorder;
    postorder.reserve(n);
    struct TFrame {
        TGBasis* B;
        std::size_t Next;
    };
    std::vector<TFrame> path;
    for (const auto& root : Basen) {
        if (colour[std::size_t(root->FIndex)] != White)
            continue;
        colour[std::size_t(root->FIndex)] = OnPath;
        path.push_back({root.get(), 0});
        while (!path.empty()) {
            TGBasis* b = path.back().B;
            if (path.back().Next < b->Children.size()) {
                TGBasis* c = b->Children[path.back().Next++];
                quint8& col = colour[std::size_t(c->FIndex)];
                if (col == OnPath) {
                    drop.push_back({b, c});
                } else if (col == White) {
                    col = OnPath;
                    path.push_back({c, 0});
                }
            } else {
                colour[std::size_t(b->FIndex)] = Done;
                postorder.push_back(b);
                path.pop_back();
            }
        }
    }
    for (auto [p, c] : drop) {
        EraseOne(p->Children, c);
        EraseOne(c->Parents, p);
    }

    // Depths along the links, parents before children.
    std::vector<int> depth(n, 0);
    drop.clear();
    for (auto it = postorder.rbegin(); it != postorder.rend(); ++it) {
        TGBasis* b = *it;
        const int d = depth[std::size_t(b->FIndex)] + 1;
        for (TGBasis* c : b->Children) {
            if (d > MaxDepth)
                drop.push_back({b, c});
            else
                depth[std::size_t(c->FIndex)] = std::max(depth[std::size_t(c->FIndex)], d);
        }
    }
    for (auto [p, c] : drop) {
        EraseOne(p->Children, c);
        EraseOne(c->Parents, p);
    }
}

void TGView::FillKreise() {
    std::vector<TGBasis*> stack;
    for (const auto& b : Basen) {
        switch (b->Art()) {
        case gaKreis:
        case gaGem:
        case gaBIK:
        case gaBIKStruktur:
        case gaPLZ: continue;
        default: break;
        }
        // Depth first: a district is taken and not descended into, anything else is descended
        // into. A district reached on two ways is taken once.
        ++FStamp;
        stack.assign(b->Children.rbegin(), b->Children.rend());
        while (!stack.empty()) {
            TGBasis* c = stack.back();
            stack.pop_back();
            if (c->FStamp == FStamp)
                continue;
            c->FStamp = FStamp;
            if (c->Art() == gaKreis)
                b->Kreise.push_back(c);
            else
                stack.insert(stack.end(), c->Children.rbegin(), c->Children.rend());
        }
    }
}

void TGView::CompleteAtoms() {
    // Twice, so that an area listed before the areas it unites still gets their atoms.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& b : Basen) {
            switch (b->Art()) {
            case gaBIK:
            case gaBIKStruktur:
            case gaOrt:
                for (const TGBasis* c : b->Children)
                    AddXBools(b->Atoms, c->Atoms);
                break;
            case gaKreis:
            case gaGem:
            case gaPLZ: break;
            default:
                for (const TGBasis* k : b->Kreise)
                    AddXBools(b->Atoms, k->Atoms);
                break;
            }
        }
    }
}

// ---- new plan, plan file

void TGView::SetNew() {
    Fields.Clear();
    AddGViewFields(Fields);
    for (const auto& b : Basen)
        b->AbstandZu = nullptr;
    Art = gaLand;
    for (TXBools* s :
         {&AboBelegt, &AboGesamt, &KaufBelegt, &KaufGesamt, &MarktBelegt, &MarktGesamt, &Belegt, &ZFocused})
        ClearXBools(*s);
    ZFocusedName.clear();
    ClearBelegung();
}

void TGView::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkGView::Section);
    Fields.BlockStore(s);
    s.WriteByt(bkGView::Art, Art);
    ForAtome([&](const TGBasis* b) {
        s.WriteLon(bkGView::Code, b->Code());
        s.WriteLon(bkGView::GKZ, b->Gebiet.GKZ());
        b->BlockStore(s);
    });
    s.WriteEnd(bkGView::Section);
}

void TGView::BlockLoad(TBlockStream& s, bool insert) {
    TGBasis* pending = nullptr; // the area whose section follows
    while (s.ReadBlock(bkGView::Section)) {
        switch (s.ID()) {
        case bkGView::Art:
            if (const quint8 art = s.Byt(); !insert && art < GebietsArtCount)
                Art = TGebietsArt(art);
            break;
        case bkGView::Code: {
            const qint32 code = s.Lon();
            pending = GetBasis(code);
            if (!pending)
                BookSuccessors(code);
            break;
        }
        case bkGBasis::Section:
            // Without an area the loop skips the section's blocks.
            if (TGBasis* b = std::exchange(pending, nullptr); b && b->BlockLoad(s, insert) == gbVoll)
                b->SetBelegung(true);
            break;
        case bkFields::Section: Fields.BlockLoad(s, insert, MAView); break;
        default: break;
        }
    }
    // The BIK levels are no longer offered.
    if (Art == gaBIK || Art == gaBIKStruktur)
        Art = gaNation;
    // "L-Wert [%]" once divided by the inhabitants of 14 and older; it divides by the L-value
    // inhabitants now.
    auto* lwert = dynamic_cast<TMathField*>(Fields.GetField(gvLWertProzent));
    const TField* alt = Fields.GetField(gvDtEinwAb14);
    TField* neu = Fields.GetField(gvLWertEinw);
    if (lwert && alt && neu)
        lwert->ReplaceVarField(alt, neu);
    CompleteBelegung();
}

void TGView::BookSuccessors(qint32 retired) {
    for (const TNachfolger n : TRecs<TNachfolger>(GStore().Get(gkNachfolger, qint64(retired))))
        if (TGBasis* b = GetBasis(n.Gebiet()))
            b->SetBelegung(true);
}

// ---- lookups

TGBasis* TGView::GetBasis(qint64 code) const {
    return code >= 0 && code < qint64(ABasen.size()) ? ABasen[std::size_t(code)] : nullptr;
}

std::span<const std::pair<qint64, TGBasis*>> TGView::ByGKZ(qint64 gkz) const {
    const auto [from, to] = std::equal_range(FByGKZ.begin(), FByGKZ.end(), std::pair<qint64, TGBasis*>(gkz, nullptr),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    return {from, to};
}

TGBasis* TGView::GetBasisByGKZ(qint32 gkz) const {
    const auto l = ByGKZ(gkz);
    return l.empty() ? nullptr : l.front().second;
}

// ---- booking

void TGView::PassDown(TGBasis& b, bool enable) {
    FDown.push_back({&b, enable});
    if (FPassingDown)
        return;
    // One pass books the whole branch from a list instead of a recursion as deep as the
    // hierarchy; areas booked within it (a location member booking its real area) join it.
    struct TReset {
        TGView& V;
        ~TReset() {
            V.FPassingDown = false;
            V.FDown.clear();
        }
    } reset{*this};
    FPassingDown = true;
    while (!FDown.empty()) {
        const TDown d = FDown.back();
        FDown.pop_back();
        for (std::size_t i = 0; i < d.B->Children.size(); ++i)
            if (TGBasis* c = d.B->Children[i]; c->Art() != gaOrt)
                c->SetBelegung(d.Enable);
    }
}

void TGView::SetBelegung(TGBasis& b, bool enable) {
    b.SetBelegung(enable);
    CompleteBelegung();
}

void TGView::MakeBelegung(const std::vector<TGBasis*>& l, bool enable) {
    for (TGBasis* b : l)
        if (b)
            b->SetBelegung(enable);
    CompleteBelegung();
}

void TGView::ClearBelegung() {
    for (const auto& b : Basen)
        b->FBelegung = gbNicht;
    FAllTouched = true;
    FTouched.clear();
    CompleteBelegung();
}

void TGView::StepUp(TGBasis& start) {
    std::vector<TGBasis*>& stack = FUpStack;
    stack.assign(1, &start);
    while (!stack.empty()) {
        TGBasis* b = stack.back();
        stack.pop_back();
        if (b->Art() == gaGem || b->Art() == gaPLZ) {
            // Their state stays; passing on to the parents once per completion is enough, as
            // every later change below a parent steps the parent again.
            if (b->FStamp == FStamp)
                continue;
            b->FStamp = FStamp;
        } else {
            std::size_t voll = 0, teil = 0;
            for (const TGBasis* c : b->Children) {
                voll += c->FBelegung == gbVoll;
                teil += c->FBelegung == gbTeil;
            }
            const TGBelegung s = voll == b->Children.size() ? gbVoll : voll + teil > 0 ? gbTeil : gbNicht;
            if (s == b->FBelegung)
                continue;
            b->SetBelegungState(s);
        }
        stack.insert(stack.end(), b->Parents.rbegin(), b->Parents.rend());
    }
}

void TGView::CompleteBelegung() {
    ++FStamp;
    for (TGBasis* b : FUpAreas)
        StepUp(*b);
    BelegungChanged.Raise();
}

void TGView::Touch(TGBasis& b) {
    // Beyond as many changes as there are areas, looking at every area once is cheaper.
    if (FAllTouched)
        return;
    if (FTouched.size() >= Basen.size()) {
        FAllTouched = true;
        FTouched.clear();
        return;
    }
    FTouched.push_back(&b);
}

void TGView::SyncAtome() const {
    const auto update = [this](const TGBasis& b) {
        if (b.BelegungsAtom())
            SetXBool(FAtome, b.FIndex);
        else
            ClearXBool(FAtome, b.FIndex);
    };
    if (FAllTouched) {
        for (const auto& b : Basen)
            update(*b);
    } else {
        // A municipality's standing as an atom also depends on its district.
        for (const TGBasis* b : FTouched) {
            update(*b);
            if (b->Art() == gaKreis)
                for (const TGBasis* c : b->Children)
                    if (c->FIndex >= 0)
                        update(*c);
        }
    }
    FAllTouched = false;
    FTouched.clear();
}

template <typename F> void TGView::ForAtome(F&& f) const {
    SyncAtome();
    const std::vector<quint64>& words = FAtome.Words();
    for (std::size_t w = 0; w < words.size(); ++w)
        for (quint64 bits = words[w]; bits != 0; bits &= bits - 1)
            f(Basen[w * 64 + std::size_t(std::countr_zero(bits))].get());
}

std::vector<TGBasis*> TGView::GetBelegungsAtome() const {
    std::vector<TGBasis*> l;
    ForAtome([&](TGBasis* b) { l.push_back(b); });
    return l;
}

void TGView::SetZBelegt(const TXBools& abo, const TXBools& kauf, const TXBools& markt, const TXBools& bel) {
    CopyXBools(abo, AboBelegt);
    CopyXBools(kauf, KaufBelegt);
    CopyXBools(markt, MarktBelegt);
    CopyXBools(bel, Belegt);
}

void TGView::SetZGesamt(const TXBools& abo, const TXBools& kauf, const TXBools& markt) {
    CopyXBools(abo, AboGesamt);
    CopyXBools(kauf, KaufGesamt);
    CopyXBools(markt, MarktGesamt);
}

// ---- levels

TGBasis* TGView::GetMainGebiet(const TXBools& atoms, bool we) const {
    TGBasis* best = nullptr;
    qint64 max = 0;
    for (const auto& b : Basen) {
        if (b->Art() != Art)
            continue;
        if (const qint64 a = b->GetAuflage(atoms, we); a > max) {
            max = a;
            best = b.get();
        }
    }
    return best;
}

TGebietsArten TGView::CompleteGebietsArt(TGebietsArt art) const {
    TGebietsArten r;
    const auto it = std::find_if(Basen.begin(), Basen.end(), [art](const auto& b) { return b->Art() == art; });
    for (const TGBasis* b = it == Basen.end() ? nullptr : it->get(); b;
         b = b->Children.empty() ? nullptr : b->Children.front())
        r.Include(b->Art());
    return r;
}

// ---- sums over the booking atoms

TAuflagen TGView::GetAuflagen() const {
    TAuflagen t{};
    ForAtome([&](const TGBasis* b) { AddAuflagen(t, b->Auflagen, false); });
    return t;
}

TLWerte TGView::GetLWerte() const {
    TLWerte t{};
    ForAtome([&](const TGBasis* b) { AddLWerte(t, b->Auflagen); });
    return t;
}

qint64 TGView::GetHaushalte() const {
    qint64 v = 0;
    for (const TGBasis* b : GetBelegungsAtome())
        v += b->GetHaushalte();
    return v;
}

qint64 TGView::GetEinwohnerLWert() const {
    qint64 v = 0;
    for (const TGBasis* b : GetBelegungsAtome())
        v += b->GetEinwohnerLWert();
    return v;
}

double TGView::GetGfKTotalValue(qint32 jahr, int typ) const {
    double v = GfKValue(-1, jahr, typ, [this](qint32 y, int k) { return GetGfKTotalValue(y, k); });
    if (v == 0)
        for (const TGBasis* b : GetBelegungsAtome())
            v += b->GetGfKBasisValue(jahr, typ);
    return v;
}

// ---- postcodes

std::vector<qint32> TGView::GetPLZList() const {
    std::vector<qint32> l;
    for (const TGBasis* b : GetBelegungsAtome()) {
        const std::vector<qint32> p = b->GetPLZList(true);
        l.insert(l.end(), p.begin(), p.end());
    }
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return l;
}

QString TGView::GetPLZStr() const {
    QStringList parts;
    for (qint32 p : GetPLZList())
        parts << QStringLiteral("%1").arg(p, 5, 10, QChar(u'0'));
    return parts.join(u';');
}

// ---- imports

void TGView::ImportByGKZ(std::vector<TGBasis*>& l, qint32 gkz, TGebietsArten ga) const {
    l.clear();
    if (gkz <= 0)
        return;
    // A state's or district's short key ("1", "1001") names its full municipality key.
    qint64 key = gkz;
    while (key < 1000000)
        key *= 1000;
    for (const auto& [k, b] : ByGKZ(key))
        if (ga.Empty() || ga.Contains(b->Art()))
            l.push_back(b);
}

void TGView::ImportByPLZ(std::vector<TGBasis*>& l, qint32 plz, const QString& txt) const {
    l.clear();
    for (const TPLZOrt o : TRecs<TPLZOrt>(GStore().Get(gkPLZOrt, qint64(plz))))
        if (TGBasis* b = GetBasis(o.Gebiet()); b && std::find(l.begin(), l.end(), b) == l.end())
            l.push_back(b);
    std::stable_sort(l.begin(), l.end(),
                     [](const TGBasis* a, const TGBasis* b) { return a->Gebiet.DtEinw() > b->Gebiet.DtEinw(); });
    if (txt.isEmpty())
        return;
    const QString upper = txt.toUpper();
    for (TGBasis* b : l) {
        if (upper.contains(b->Name().toUpper())) {
            l = {b};
            return;
        }
    }
}

// ---- distances

void TGView::SetAbstand() {
    std::array<std::vector<TGBasis*>, GebietsArtCount> booked;
    for (const auto& b : Basen) {
        b->AbstandZu = nullptr;
        if (b->Belegung() == gbVoll) {
            b->AbstandZu = b.get();
            booked[b->Art()].push_back(b.get());
        }
    }
    std::array<std::unique_ptr<TNearGrid>, GebietsArtCount> grids;
    for (std::size_t art = 0; art < grids.size(); ++art)
        if (!booked[art].empty())
            grids[art] = std::make_unique<TNearGrid>(booked[art]);
    for (const auto& b : Basen)
        if (const TNearGrid* grid = grids[b->Art()].get(); grid && b->Belegung() != gbVoll)
            b->AbstandZu = grid->Nearest(b->Gebiet.GrenzenCenter());
}
