// core/survey/unMAView.cpp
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

template <typename E> E ClampEnum(quint8 v, int count) { return E(std::min<int>(v, count - 1)); }

const QString UndefPrefix = QStringLiteral("Undefiniert: ");

// Criteria nest as deep as the planner brackets them; a file nesting deeper than this is
// damaged, and its deeper brackets are skipped rather than read by recursion without end.
constexpr int MaxNodeDepth = 200;

// The fields of the reach kinds: net, gross, widest and core readership as per cent,
// thousands or cases.
enum TUnit { uPro, uTsd, uFal };
struct TReachKind {
    double TZResult::*Field;
    TUnit Unit;
};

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
    const double v = r.*k.Field;
    switch (k.Unit) {
    case uPro: return SafeDiv(v * 100, base);
    case uTsd: return v * gesTsd;
    case uFal: return v;
    }
    return 0;
}

TZResult Diff(const TZResult& a, const TZResult& b) {
    return {a.NRW - b.NRW,       a.BRW - b.BRW,     a.WLK - b.WLK,        a.KLK - b.KLK,
            a.NAlter - b.NAlter, a.NEink - b.NEink, a.NHHEink - b.NHHEink};
}

bool IsZero(const TZResult& r) {
    return r.NRW == 0 && r.BRW == 0 && r.WLK == 0 && r.KLK == 0 && r.NAlter == 0 && r.NEink == 0 && r.NHHEink == 0;
}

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
    TZGAreas a;
    for (std::size_t code = 0; code < r.size(); ++code) {
        const TZResult z = less && code < less->size() ? Diff(r[code], (*less)[code]) : TZResult(r[code]);
        if (!IsZero(z)) {
            a.Codes.push_back(quint16(code));
            a.R.push_back(z);
        }
    }
    return a;
}

bool ValidTraeger(qint32 tc) { return tc >= 0 && tc < MATraegerCount; }
bool ValidGebiet(qint32 gc) { return gc >= 0 && gc <= MAGebietMax; }

std::atomic<quint64> GenerationCounter{0};

} // namespace

// ---- TMAItems ------------------------------------------------------------------------------

QString TMAItems::KeyOf(const TMAItem* item) {
    if (!item)
        return QStringLiteral("NIL");
    return QStringLiteral("%1").arg(qint64(item->Rec.Konst) * 10000 + item->Rec.Wert, 8, 10, QChar(u'0'));
}

bool TMAItems::Add(const TMAItem* item) {
    QString key = KeyOf(item);
    const auto it =
        std::lower_bound(L.begin(), L.end(), key, [](const auto& e, const QString& k) { return e.first < k; });
    if (it != L.end() && it->first == key)
        return false;
    L.insert(it, {std::move(key), item});
    return true;
}

qint32 TMAItems::IndexOf(const QString& key) const {
    const auto it =
        std::lower_bound(L.begin(), L.end(), key, [](const auto& e, const QString& k) { return e.first < k; });
    return it != L.end() && it->first == key ? qint32(it - L.begin()) : -1;
}

void TMAItems::Delete(qint32 i) {
    if (i >= 0 && i < Count())
        L.erase(L.begin() + i);
}

// ---- TMANode -------------------------------------------------------------------------------

void TMANode::Clear() {
    MAItems.Clear();
    Nodes.clear();
}

void TMANode::Assign(const TMANode& source) {
    if (&source == this)
        return;
    Op = source.Op;
    OpNot = source.OpNot;
    MAItems = source.MAItems;
    Selected = source.Selected;
    Nodes.clear();
    for (const auto& c : source.Nodes)
        AddNode(std::make_unique<TMANode>())->Assign(*c);
}

bool TMANode::SameAs(const TMANode& other) const {
    if (Op != other.Op || OpNot != other.OpNot || Selected != other.Selected || !(MAItems == other.MAItems) ||
        Nodes.size() != other.Nodes.size())
        return false;
    for (std::size_t i = 0; i < Nodes.size(); ++i)
        if (!Nodes[i]->SameAs(*other.Nodes[i]))
            return false;
    return true;
}

void TMANode::BlockStore(TBlockStream& s, const TMAData& data) const {
    s.WriteBegin(bkMANode::Section);
    s.WriteBoo(bkMANode::Selected, Selected);
    s.WriteByt(bkMANode::Op, Op);
    s.WriteBoo(bkMANode::OpNot, OpNot);
    for (qint32 i = 0; i < MAItems.Count(); ++i) {
        // An unresolved item is written as question 0, which no survey has: it stays unresolved.
        const TMAItem* item = MAItems.Item(i);
        const TMAItemRec r = item ? item->Rec : TMAItemRec{};
        s.WriteBegin(bkMAItem::Section);
        s.WriteWor(bkMAItem::Konst, r.Konst);
        s.WriteWor(bkMAItem::Wert, r.Wert);
        s.WriteStr(bkMAItem::TName, item ? data.GetName(r.TName) : QString());
        s.WriteStr(bkMAItem::MName, item ? data.GetName(r.MName) : QString());
        s.WriteStr(bkMAItem::WName, item ? data.GetName(r.WName) : QString());
        s.WriteEnd(bkMAItem::Section);
    }
    for (const auto& c : Nodes)
        c->BlockStore(s, data);
    s.WriteEnd(bkMANode::Section);
}

namespace {

// Passes over a section whose begin block was read, nested sections of the same number included.
void SkipSection(TBlockStream& s, quint16 section) {
    qint64 open = 1;
    while (open > 0) {
        if (s.ReadBlock(section)) {
            if (s.ID() == section)
                ++open;
        } else if (s.Len() == 2) {
            --open; // its end block
        } else {
            return; // the end of the data
        }
    }
}

void LoadNode(TMANode& n, TBlockStream& s, const TMAData& data, const QString& itemsID, int depth) {
    n.Clear();
    while (s.ReadBlock(bkMANode::Section)) {
        switch (s.ID()) {
        case bkMANode::Selected: n.Selected = s.Boo(); break;
        case bkMANode::Op: n.Op = ClampEnum<TBoolOp>(s.Byt(), BoolOpCount); break;
        case bkMANode::OpNot: n.OpNot = s.Boo(); break;
        case bkMAItem::Section: {
            quint16 konst = 0, wert = 0;
            while (s.ReadBlock(bkMAItem::Section)) {
                s.ReadWor(bkMAItem::Konst, konst);
                s.ReadWor(bkMAItem::Wert, wert);
            }
            const qint32 k = data.ValidKonst(itemsID, konst);
            n.AddMAItem(k > 0 ? data.GetItem(k, wert) : nullptr);
            break;
        }
        case bkMANode::Section:
            if (depth >= MaxNodeDepth) {
                // Too deep for criteria anyone wrote: the node stays unresolved, so its group
                // becomes undefined instead of the reader running out of stack.
                SkipSection(s, bkMANode::Section);
                n.AddMAItem(nullptr);
            } else {
                LoadNode(*n.AddNode(std::make_unique<TMANode>()), s, data, itemsID, depth + 1);
            }
            break;
        default: break;
        }
    }
}

} // namespace

void TMANode::BlockLoad(TBlockStream& s, const TMAData& data, const QString& itemsID) {
    LoadNode(*this, s, data, itemsID, GetIndent());
}

TMANode* TMANode::AddNode(std::unique_ptr<TMANode> n) {
    n->Parent = this;
    Nodes.push_back(std::move(n));
    return Nodes.back().get();
}

TMANode* TMANode::InsertNode(qint32 pos, std::unique_ptr<TMANode> n) {
    pos = std::clamp<qint32>(pos, 0, qint32(Nodes.size()));
    n->Parent = this;
    return Nodes.insert(Nodes.begin() + pos, std::move(n))->get();
}

std::unique_ptr<TMANode> TMANode::TakeNode(TMANode* child) {
    const qint32 i = IndexOf(child);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TMANode> n = std::move(Nodes[std::size_t(i)]);
    Nodes.erase(Nodes.begin() + i);
    n->Parent = nullptr;
    return n;
}

qint32 TMANode::IndexOf(const TMANode* child) const {
    for (std::size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].get() == child)
            return qint32(i);
    return -1;
}

void TMANode::AddMAItem(const TMAItem* mi) { MAItems.Add(mi); }

TMANode* TMANode::InsertMAItems(qint32 index, std::span<const TMAItem* const> l) {
    std::vector<const TMAItem*> items;
    for (const TMAItem* i : l)
        if (i)
            items.push_back(i);
    if (items.empty())
        return nullptr;
    TMANode* node = nullptr;
    qint32 pos = 0;
    if (!GetLine(index, node, pos) && LineCount() != 0)
        return nullptr;

    TMANode* target = nullptr;
    if (node && node->Nodes.empty() && !node->IsCloseLine(pos) &&
        (node->MAItems.Empty() || (node->MAItems.Item(0) && node->MAItems.Item(0)->Rec.Konst == items[0]->Rec.Konst))) {
        target = node; // a leaf of the same question
    } else if (!node) {
        target = AddNode(std::make_unique<TMANode>()); // the first leaf of an empty tree
    } else if (!node->Parent) {
        // A tree whose root holds items itself: they move into a leaf of their own first, so
        // that they keep counting once the root has children.
        if (!node->MAItems.Empty()) {
            TMANode* own = node->AddNode(std::make_unique<TMANode>());
            own->MAItems = node->MAItems;
            node->MAItems.Clear();
        }
        target = node->AddNode(std::make_unique<TMANode>());
    } else {
        // Only a leaf takes items: on a bracket they would neither show nor count.
        target = node->Parent->InsertNode(node->Parent->IndexOf(node) + 1, std::make_unique<TMANode>());
    }
    for (const TMAItem* i : items)
        target->AddMAItem(i);
    target->SetSelected(true);
    return target;
}

void TMANode::DeleteLine(qint32 index) {
    TMANode* node = nullptr;
    qint32 pos = 0;
    if (!GetLine(index, node, pos))
        return;
    if (node->IsOpenLine(pos) || node->IsCloseLine(pos))
        node->Clear();
    else
        node->MAItems.Delete(node->ItemAt(pos));
    DeleteEmpty();
}

void TMANode::DeleteEmpty() {
    for (qint32 i = qint32(Nodes.size()) - 1; i >= 0; --i) {
        TMANode* c = Nodes[std::size_t(i)].get();
        c->DeleteEmpty();
        if (c->Nodes.empty() && c->MAItems.Empty())
            Nodes.erase(Nodes.begin() + i);
    }
}

TXBools TMANode::GetValue(const TMAData& data) const {
    TXBools r;
    if (Nodes.empty()) {
        r = data.NewIBools();
        for (qint32 i = 0; i < MAItems.Count(); ++i)
            if (const TMAItem* item = MAItems.Item(i))
                OrXBools(r, data.GetIBools(item), r);
    } else {
        // "und" binds tighter than "oder": a pending term collects the children joined by "und"
        // until the next "oder" closes it.
        r = Nodes.front()->GetValue(data);
        std::optional<TXBools> pending;
        for (std::size_t i = 1; i < Nodes.size(); ++i) {
            TXBools v = Nodes[i]->GetValue(data);
            if (Nodes[i]->Op == boAnd) {
                TXBools& term = pending ? *pending : r;
                AndXBools(term, v, term);
            } else {
                if (pending)
                    OrXBools(r, *pending, r);
                pending = std::move(v);
            }
        }
        if (pending)
            OrXBools(r, *pending, r);
    }
    if (OpNot)
        NotXBools(r, r);
    return r;
}

bool TMANode::Defined() const {
    if (Nodes.empty() && MAItems.Empty())
        return false;
    for (qint32 i = 0; i < MAItems.Count(); ++i)
        if (!MAItems.Item(i))
            return false;
    return std::all_of(Nodes.begin(), Nodes.end(), [](const auto& c) { return c->Defined(); });
}

QString TMANode::GetText(const TMAData& data) const {
    if (Nodes.empty()) {
        if (MAItems.Empty())
            return {};
        const TMAItem* first = MAItems.Item(0);
        QStringList answers;
        for (qint32 i = 0; i < MAItems.Count(); ++i) {
            const TMAItem* item = MAItems.Item(i);
            answers << (item ? data.GetName(item->Rec.WName) : QStringLiteral("?"));
        }
        return (first ? data.GetName(first->Rec.MName) : QStringLiteral("?")) + QStringLiteral(": ") +
               answers.join(QStringLiteral(" oder "));
    }
    QString t;
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        const TMANode& c = *Nodes[i];
        if (i > 0)
            t += c.Op == boAnd ? QStringLiteral(" und ") : QStringLiteral(" oder ");
        if (c.OpNot)
            t += QStringLiteral("nicht ");
        t += QLatin1Char('(') + c.GetText(data) + QLatin1Char(')');
    }
    return t;
}

qint32 TMANode::LineCount() const {
    qint32 n = Parent ? 2 : 0;
    if (Nodes.empty())
        return n + MAItems.Count();
    for (const auto& c : Nodes)
        n += c->LineCount();
    return n;
}

bool TMANode::GetLine(qint32 index, TMANode*& node, qint32& pos) {
    const qint32 count = LineCount();
    if (index < 0 || index >= count)
        return false;
    if (Nodes.empty() || (Parent && (index == 0 || index == count - 1))) {
        node = this;
        pos = index;
        return true;
    }
    if (Parent)
        --index;
    for (const auto& c : Nodes) {
        const qint32 n = c->LineCount();
        if (index < n)
            return c->GetLine(index, node, pos);
        index -= n;
    }
    return false;
}

TMANode* TMANode::GetNode(qint32 index) {
    TMANode* node = nullptr;
    qint32 pos = 0;
    return GetLine(index, node, pos) ? node : nullptr;
}

qint32 TMANode::GetNodePos(qint32 index) {
    TMANode* node = nullptr;
    qint32 pos = 0;
    return GetLine(index, node, pos) ? pos : -1;
}

qint32 TMANode::GetFirstIndex() const {
    if (!Parent)
        return 0;
    qint32 i = Parent->GetFirstIndex() + (Parent->Parent ? 1 : 0);
    for (const auto& c : Parent->Nodes) {
        if (c.get() == this)
            break;
        i += c->LineCount();
    }
    return i;
}

qint32 TMANode::GetIndent() const {
    qint32 d = 0;
    for (const TMANode* p = Parent; p; p = p->Parent)
        ++d;
    return d;
}

bool TMANode::IsFirst() const { return !Parent || Parent->Nodes.front().get() == this; }

qint32 TMANode::ItemAt(qint32 pos) const {
    if (!Nodes.empty())
        return -1;
    const qint32 i = Parent ? pos - 1 : pos;
    return i >= 0 && i < MAItems.Count() ? i : -1;
}

TMANode* TMANode::Root() {
    TMANode* n = this;
    while (n->Parent)
        n = n->Parent;
    return n;
}

const TMANode* TMANode::Root() const {
    const TMANode* n = this;
    while (n->Parent)
        n = n->Parent;
    return n;
}

// A selected node stands for everything below it, so the walk does not descend into it: the
// topmost selected nodes never contain one another, whatever is selected below them.
void TMANode::SelectedTop(std::vector<TMANode*>& l) {
    if (Selected) {
        l.push_back(this);
        return;
    }
    for (const auto& c : Nodes)
        c->SelectedTop(l);
}

qint32 TMANode::SelectCount() const {
    std::vector<TMANode*> l;
    const_cast<TMANode*>(this)->SelectedTop(l);
    return qint32(l.size());
}

void TMANode::AddSelected(std::vector<TMANode*>& l) { SelectedTop(l); }

void TMANode::SetSelected(bool enable) {
    Selected = enable;
    for (const auto& c : Nodes)
        c->SetSelected(enable);
}

bool TMANode::Contains(const TMANode* n) const {
    for (; n; n = n->Parent)
        if (n == this)
            return true;
    return false;
}

void TMANode::DragAt(TMANode* n) {
    if (!n || n->Selected || !n->Parent || !Contains(n))
        return;
    std::vector<TMANode*> top;
    SelectedTop(top);
    for (TMANode* t : top) {
        // The root cannot move, nor a node into itself.
        if (!t->Parent || t->Contains(n))
            continue;
        std::unique_ptr<TMANode> moved = t->Parent->TakeNode(t);
        n->Parent->InsertNode(n->Parent->IndexOf(n), std::move(moved));
    }
    // A bracket whose children all moved away would stand empty (and make the group undefined).
    DeleteEmpty();
}

TMANode* TMANode::Connect() {
    std::vector<TMANode*> top;
    SelectedTop(top);
    std::erase_if(top, [](TMANode* t) { return !t->Parent; });
    if (top.empty())
        return nullptr;
    TMANode* first = top.front();
    TMANode* parent = first->Parent;
    auto bracket = std::make_unique<TMANode>();
    // The bracket takes the place of the first node, with its operator.
    bracket->Op = first->Op;
    TMANode* b = parent->InsertNode(parent->IndexOf(first), std::move(bracket));
    for (TMANode* t : top)
        b->AddNode(t->Parent->TakeNode(t));
    b->SetSelected(true);
    DeleteEmpty();
    return b;
}

TMANode* TMANode::Separate() {
    if (!Parent || Nodes.empty())
        return nullptr;
    TMANode* parent = Parent;
    qint32 at = parent->IndexOf(this);
    const std::unique_ptr<TMANode> self = parent->TakeNode(this); // freed on return
    TMANode* first = Nodes.front().get();
    // The first child takes the bracket's place and so its operator.
    first->Op = Op;
    for (auto& c : Nodes)
        parent->InsertNode(at++, std::move(c));
    Nodes.clear();
    return first;
}

// ---- TMAGroup ------------------------------------------------------------------------------

TMAGroup::TMAGroup(const TMAData& data) : Node(std::make_unique<TMANode>()), FData(&data) { NewGeneration(); }

void TMAGroup::NewGeneration() { FGeneration = ++GenerationCounter; }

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
    Gebiete.clear();
    Invalidate();
}

void TMAGroup::SetTotal() {
    Node->Clear();
    Node->OpNot = false;
    Node->AddNode(std::make_unique<TMANode>())->AddMAItem(FData->GetTotalItem());
    Invalidate();
}

void TMAGroup::Invalidate() {
    Valids = {};
    PRValids = {};
    KKValids = {};
    NewGeneration();
}

void TMAGroup::InvalidatePlan(TMAPID pid) {
    PRValids.Exclude(pid);
    KKValids.Exclude(pid);
    if (pid == 0) {
        // The sets and the results of one insertion per newspaper do not depend on the plan.
        Valids = Valids & TMAValids{vaGrp, vaZROne, vaZRGes};
        NewGeneration();
    }
}

void TMAGroup::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAGroup::Section);
    s.WriteStr(bkMAGroup::Name, Name);
    s.WriteLon(bkMAGroup::ID, ID);
    s.WriteByt(bkMAGroup::Art, Art);
    s.WriteSma(bkMAGroup::Bereiche, qint16(Bereiche));
    for (const TGebiet& g : Gebiete)
        s.WriteWor(bkMAGroup::Gebiet, g.Code());
    Node->BlockStore(s, *FData);
    s.WriteEnd(bkMAGroup::Section);
}

void TMAGroup::BlockLoad(TBlockStream& s, bool /*insert*/, const QString& itemsID) {
    Gebiete.clear();
    Node->Clear();
    while (s.ReadBlock(bkMAGroup::Section)) {
        switch (s.ID()) {
        case bkMAGroup::Name: Name = s.Str(); break;
        case bkMAGroup::ID: ID = s.Lon(); break;
        case bkMAGroup::Art: Art = ClampEnum<TMAGebArt>(s.Byt(), MAGebArtCount); break;
        case bkMAGroup::Bereiche: Bereiche = s.Wor(); break;
        case bkMAGroup::Gebiet:
            // Areas the area data no longer has are dropped.
            if (GStoreLoaded())
                if (const TGebiet g(GStore().GetSingle(gkGebiet, s.Wor())); !g.IsNull())
                    Gebiete.push_back(g);
            break;
        case bkMANode::Section: Node->BlockLoad(s, *FData, itemsID); break;
        default: break;
        }
    }
    Invalidate();
}

QString TMAGroup::GetGrpStr() const {
    QString t = Node->GetText(*FData);
    if (Node->OpNot)
        t = QStringLiteral("nicht (") + t + QLatin1Char(')');
    if (Art != mgKeins)
        t += QStringLiteral(" und (") + GetGebieteStr() + QLatin1Char(')');
    return t;
}

QString TMAGroup::GetGebieteStr() const {
    const auto bereiche = [this] {
        QStringList names;
        const QStringList& pb = FData->PBereiche();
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
    return {};
}

// ---- TPlaene -------------------------------------------------------------------------------

namespace {
qint64 PlanKey(TMAPID pid, qint32 traeger) { return (qint64(pid) << 32) | quint32(traeger); }
} // namespace

qint32 TPlaene::Find(TMAPID pid, qint32 traeger) const { return FIndex.value(PlanKey(pid, traeger), -1); }

void TPlaene::Reindex() {
    FIndex.clear();
    for (std::size_t i = 0; i < FLines.size(); ++i)
        FIndex.insert(PlanKey(FLines[i].PID, FLines[i].Traeger), qint32(i));
}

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
    FIndex.insert(PlanKey(pid, traeger), qint32(FLines.size()));
    FLines.push_back({pid, traeger, cnt});
    return true;
}

qint32 TPlaene::GetCnt(TMAPID pid, qint32 traeger) const {
    const qint32 i = Find(pid, traeger);
    return i >= 0 ? FLines[std::size_t(i)].Cnt : 0;
}

TMAPlan TPlaene::GetPlan(TMAPID pid) const {
    TMAPlan p = TMAData::NewMAPlan();
    for (const TLine& l : FLines)
        if (l.PID == pid && ValidTraeger(l.Traeger))
            p[std::size_t(l.Traeger)] = quint16(std::clamp<qint32>(l.Cnt, 0, std::numeric_limits<quint16>::max()));
    return p;
}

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

QStringList TPlaene::Lines() const {
    QStringList l;
    for (const TLine& line : FLines)
        l << QStringLiteral("%1*%2=%3").arg(line.PID).arg(line.Traeger).arg(line.Cnt);
    return l;
}

// ---- TZGCache ------------------------------------------------------------------------------

const TZResult* TZGAreas::Find(qint32 code) const {
    const auto it = std::lower_bound(Codes.begin(), Codes.end(), code);
    return it != Codes.end() && *it == code ? &R[std::size_t(it - Codes.begin())] : nullptr;
}

TZGCacheItem* TZGCache::Find(qint32 gid, qint32 tc, TMASchaltung s) {
    const auto match = [&](const TZGCacheItem* i) { return i->GID == gid && i->Traeger == tc && i->S == s; };
    if (FLast < Items.size() && match(Items[FLast].get()))
        return Items[FLast].get();
    for (std::size_t k = 0; k < Items.size(); ++k)
        if (match(Items[k].get())) {
            FLast = k;
            return Items[k].get();
        }
    return nullptr;
}

const TZGCacheItem& TZGCache::GetItem(qint32 gid, qint32 tc, TMASchaltung s) {
    TMAGroup* g = MAView->GetGroup(gid);
    if (!g) {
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
    const TZGCacheItem* made = item.get();
    AddItem(std::move(item));
    if (!Items.empty() && Items.back().get() == made)
        return *made;
    return *Find(gid, tc, s); // an equal entry was there already and stays
}

void TZGCache::AddItem(std::unique_ptr<TZGCacheItem> i) {
    if (!i || std::any_of(Items.begin(), Items.end(), [&](const auto& p) {
            return p.get() == i.get() ||
                   (p->GID == i->GID && p->Traeger == i->Traeger && p->S == i->S && p->Generation == i->Generation);
        }))
        return;
    while (Items.size() >= std::size_t(MaxItems))
        Items.erase(Items.begin());
    Items.push_back(std::move(i));
}

std::unique_ptr<TZGCacheItem> TZGCache::MakeItem(TMAGroup& g, qint32 tc, TMASchaltung s) {
    MAView->MakeValid(g, vaGrp);
    const TMAData& d = MAView->Data();
    auto item = std::make_unique<TZGCacheItem>();
    item->GID = g.ID;
    item->Generation = g.Generation();
    item->Traeger = tc;
    item->S = s;

    const bool eo = g.Art == mgKaeuferWohnort;
    const auto areas = [&](const TXBools& ib, const TMAPlan& p) {
        return eo ? d.GetEOResults(ib, p, g.Bereiche) : d.GetWOResults(ib, p);
    };
    const bool one = ValidTraeger(tc) && tc != 0;
    const TMAPlan plan0 = MAView->Plaene->GetPlan(0);
    TMAPlan p = TMAData::NewMAPlan();
    switch (s) {
    case msOne:
        if (one)
            p[std::size_t(tc)] = 1;
        break;
    case msPlan:
        if (tc == 0)
            p = plan0;
        else if (one)
            p[std::size_t(tc)] = plan0[std::size_t(tc)];
        break;
    case msPlus:
        // The gain of one more insertion in the newspaper on top of plan 0, as the newspaper
        // table shows it, area by area (without a newspaper nothing is added).
        if (one && plan0[std::size_t(tc)] < std::numeric_limits<quint16>::max()) {
            TMAPlan plus = plan0;
            ++plus[std::size_t(tc)];
            const TGResults grp = areas(g.IGrp, plus), grp0 = areas(g.IGrp, plan0);
            item->PR = Diff(d.GetPResult(g.IGrp, plus), d.GetPResult(g.IGrp, plan0));
            item->PRGesGeb = Diff(d.GetPResult(g.IGeb, plus), d.GetPResult(g.IGeb, plan0));
            item->GR = Sparse(grp, &grp0);
            const TGResults ges = areas(MAView->Ges, plus), ges0 = areas(MAView->Ges, plan0);
            item->GRGes = Sparse(ges, &ges0);
            SetBase(g, grp);
            return item;
        }
        break;
    }
    const TGResults grp = areas(g.IGrp, p);
    item->PR = d.GetPResult(g.IGrp, p);
    item->PRGesGeb = d.GetPResult(g.IGeb, p);
    item->GR = Sparse(grp);
    item->GRGes = Sparse(areas(MAView->Ges, p));
    SetBase(g, grp);
    return item;
}

void TZGCache::SetBase(const TMAGroup& g, const TGResults& r) {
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

const TZGCache::TBase& TZGCache::Base(TMAGroup& g) {
    const auto find = [&] {
        return std::find_if(Bases.begin(), Bases.end(),
                            [&](const TBase& b) { return b.GID == g.ID && b.Generation == g.Generation(); });
    };
    auto it = find();
    if (it == Bases.end()) {
        MAView->MakeValid(g, vaGrp);
        const TMAData& d = MAView->Data();
        const TMAPlan none = TMAData::NewMAPlan();
        SetBase(g, g.Art == mgKaeuferWohnort ? d.GetEOResults(g.IGrp, none, g.Bereiche) : d.GetWOResults(g.IGrp, none));
        it = find();
    }
    return *it;
}

double TZGCache::AreaResult(TMAGroup& g, const TZGCacheItem& item, std::span<const qint32> codes, TMAResult mr) {
    const TBase& base = Base(g);
    TGResult a;
    double x2 = 0, w = 0;
    for (const qint32 c : codes) {
        if (!ValidGebiet(c))
            continue;
        if (const TZResult* r = item.GR.Find(c))
            AddReach(a, *r);
        if (std::size_t(c) < base.Grp.size()) {
            a.Grp += base.Grp[std::size_t(c)];
            a.Int += base.Int[std::size_t(c)];
        }
        if (const TZResult* r = item.GRGes.Find(c))
            x2 += r->NRW;
        if (std::size_t(c) < MAView->WOGesamt.size())
            w += MAView->WOGesamt[std::size_t(c)];
    }
    return MAView->AreaResult(g, a, x2, w, mr);
}

double TZGCache::GetResult(qint32 gid, qint32 tc, qint32 gc, TMAResult mr, TMASchaltung s) {
    TMAGroup* g = MAView->GetGroup(gid);
    if (!g)
        return 0;
    const TZGCacheItem& item = GetItem(gid, tc, s);
    if (gc != 0) {
        const qint32 codes[] = {gc};
        return AreaResult(*g, item, codes, mr);
    }
    const TZResult& pr = item.PR;
    switch (mr) {
    case mrNRWPro: return SafeDiv(pr.NRW * 100, g->Ges);
    case mrBRWPro: return SafeDiv(pr.BRW * 100, g->Ges);
    case mrNRWTsd: return pr.NRW * MAView->GesTsd();
    case mrBRWTsd: return pr.BRW * MAView->GesTsd();
    case mrNRWFal: return pr.NRW;
    case mrBRWFal: return pr.BRW;
    case mrAffin: return SafeDiv(SafeDiv(pr.NRW, item.PRGesGeb.NRW), SafeDiv(g->Ges, g->GesGeb)) * 100;
    case mrZGTsd: return g->Ges * MAView->GesTsd();
    case mrZGFal: return g->Ges;
    case mrKonNut: return SafeDiv(pr.BRW, pr.NRW);
    case mrZGInt: return g->Interviews;
    default: return 0;
    }
}

double TZGCache::GetResultByList(qint32 gid, qint32 tc, std::span<const qint32> gl, TMAResult mr, TMASchaltung s) {
    TMAGroup* g = MAView->GetGroup(gid);
    if (!g)
        return 0;
    const TZGCacheItem& item = GetItem(gid, tc, s);
    return AreaResult(*g, item, gl, mr);
}

void TZGCache::Clear() {
    Items.clear();
    Bases.clear();
}

// ---- TMAView -------------------------------------------------------------------------------

TMAView::TMAView(const TMAData& data)
    : Plaene(std::make_unique<TPlaene>()), PlanOne(MATraegerCount, 1), BGebiete(data.NewIBools()),
      Ges(data.NewIBools()), WOGesamt(data.GetWOGesamt()), ZGCache(std::make_unique<TZGCache>(*this)), FData(&data) {
    NotXBools(Ges, Ges);
    FGesCases = data.GetBasis(Ges);
}

TMAView::~TMAView() = default;

void TMAView::SetNew() {
    Plaene->Clear();
    PlanOne.assign(MATraegerCount, 1);
    Groups.clear();
    GIDMax = GIDUser;
    GIDOffset = 0;
    Gebiete.clear();
    BGebiete = FData->NewIBools();
    FBGebieteCases = 0;
    const auto builtIn = [this](qint32 id, const QString& name, TMAGebArt art) {
        auto g = NewGroup();
        g->ID = id;
        g->Name = name;
        g->Art = art;
        g->SetTotal();
        Groups.push_back(std::move(g));
    };
    builtIn(GIDGesamt, QStringLiteral("Gesamtheit"), mgKeins);
    builtIn(GIDGesamtGebiet, QStringLiteral("Gesamtheit (Gebiet)"), mgWohnort1);
    ClearZGCache();
}

void TMAView::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAView::Section);
    s.WriteStr(bkMAView::ItemsID, FData->GetItemID());
    s.WriteLon(bkMAView::GIDMax, GIDMax);
    for (const auto& g : Groups)
        if (g->ID >= GIDUser)
            g->BlockStore(s);
    QString lines;
    for (const QString& l : Plaene->Lines())
        lines += l + QStringLiteral("\r\n");
    s.WriteStr(bkMAView::Plaene, lines);
    s.WriteEnd(bkMAView::Section);
}

void TMAView::BlockLoad(TBlockStream& s, bool insert) {
    GIDOffset = insert ? GIDMax - GIDUser : 0;
    QString itemsID;
    while (s.ReadBlock(bkMAView::Section)) {
        switch (s.ID()) {
        case bkMAView::ItemsID: itemsID = s.Str(); break;
        case bkMAGroup::Section: {
            auto g = NewGroup();
            g->BlockLoad(s, insert, itemsID);
            const qint64 id = qint64(GIDOffset) + g->ID;
            // A damaged file may name a built-in or a taken ID, or one at the end of the range.
            g->ID = id >= GIDUser && id < GIDLimit && !GetGroup(qint32(id)) ? qint32(id) : GetNewGID();
            GIDMax = std::max(GIDMax, g->ID + 1);
            if (!g->Node->Defined()) {
                g->Clear();
                // Saved again, an undefined group comes back undefined: it is named so once.
                if (!g->Name.startsWith(UndefPrefix))
                    g->Name = UndefPrefix + g->Name;
            }
            Groups.push_back(std::move(g));
            break;
        }
        default: break;
        }
    }
}

TMAGroup* TMAView::GetGroup(qint32 gid) const {
    for (const auto& g : Groups)
        if (g->ID == gid)
            return g.get();
    return nullptr;
}

qint32 TMAView::GroupIndex(qint32 gid) const {
    for (std::size_t i = 0; i < Groups.size(); ++i)
        if (Groups[i]->ID == gid)
            return qint32(i);
    return -1;
}

qint32 TMAView::GetNewGID() {
    while (GIDMax < GIDLimit && GetGroup(GIDMax))
        ++GIDMax;
    if (GIDMax >= GIDUser && GIDMax < GIDLimit)
        return GIDMax++;
    std::vector<qint32> used;
    for (const auto& g : Groups)
        used.push_back(g->ID);
    std::sort(used.begin(), used.end());
    qint32 id = GIDUser;
    for (qint32 u : used)
        if (u == id)
            ++id;
        else if (u > id)
            break;
    if (id >= GIDLimit)
        RaiseError(QStringLiteral("Es können keine weiteren Zielgruppen angelegt werden."));
    return id;
}

std::unique_ptr<TMAGroup> TMAView::NewGroup() const { return std::make_unique<TMAGroup>(*FData); }

TMAGroup* TMAView::AddGroup(std::unique_ptr<TMAGroup> g) { return InsertGroup(qint32(Groups.size()), std::move(g)); }

TMAGroup* TMAView::InsertGroup(qint32 index, std::unique_ptr<TMAGroup> g) {
    if (!g)
        return nullptr;
    if (g->ID >= GIDMax && g->ID < GIDLimit)
        GIDMax = g->ID + 1;
    index = std::clamp<qint32>(index, 0, qint32(Groups.size()));
    return Groups.insert(Groups.begin() + index, std::move(g))->get();
}

void TMAView::DeleteGroup(qint32 gid) {
    std::erase_if(Groups, [gid](const auto& g) { return g->ID == gid; });
}

double TMAView::GesTsd() const { return FData->GesTsd(); }

TMAPlan TMAView::Plan(TMAPID pid) const { return Plaene->GetPlan(pid); }

void TMAView::PlanChanged(TMAPID pid) {
    for (const auto& g : Groups)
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
    Plaene->ClearPlan(pid);
    if (had)
        PlanChanged(pid);
}

void TMAView::SetGebiete(const std::vector<TGebiet>& l) {
    Gebiete.clear();
    TXBools gb = TMAData::NewGBools();
    for (const TGebiet& g : l) {
        if (g.IsNull() || g.Art() == gaPLZ)
            continue;
        Gebiete.push_back(g);
        SetXBool(gb, g.Code());
    }
    FData->CompleteGBools(gb);
    BGebiete = FData->GetIBoolsWO(gb);
    FBGebieteCases = FData->GetBasis(BGebiete);
    for (const auto& g : Groups)
        if (g->Art == mgWohnort1)
            g->Invalidate();
}

void TMAView::MakeSets(TMAGroup& g) {
    switch (g.Art) {
    case mgWohnort1: g.IGeb = BGebiete; break;
    case mgEinkaufsort:
    case mgKaeuferWohnort:
    case mgWohnort2: {
        TXBools gb = TMAData::NewGBools();
        for (const TGebiet& a : g.Gebiete)
            SetXBool(gb, a.Code());
        FData->CompleteGBools(gb);
        g.IGeb = g.Art == mgEinkaufsort      ? FData->GetIBoolsEO(gb, g.Bereiche)
                 : g.Art == mgKaeuferWohnort ? FData->GetIBoolsKWO(gb, g.Bereiche)
                                             : FData->GetIBoolsWO(gb);
        break;
    }
    case mgKeins: g.IGeb = Ges; break;
    }
    AndXBools(g.Node->GetValue(*FData), g.IGeb, g.IGrp);
    g.Ges = FData->GetBasis(g.IGrp);
    // The restrictions of the built-in groups are the same for every group of their kind.
    g.GesGeb = g.Art == mgKeins ? FGesCases : g.Art == mgWohnort1 ? FBGebieteCases : FData->GetBasis(g.IGeb);
    g.Interviews = CountXBools(g.IGrp); // the sets hold no bits beyond the interviews
    g.Valids.Include(vaGrp);
}

void TMAView::MakeValid(TMAGroup& g, TMAValid v) {
    if (g.Valids.Contains(v))
        return;
    if (!g.Valids.Contains(vaGrp))
        MakeSets(g);
    switch (v) {
    case vaGrp: break;
    case vaPR: MakePValid(g, 0); break;
    case vaGR:
        g.GR = g.Art == mgKaeuferWohnort ? FData->GetEOResults(g.IGrp, Plan(0), g.Bereiche)
                                         : FData->GetWOResults(g.IGrp, Plan(0));
        break;
    case vaZROne: g.ZRS[msOne] = FData->GetZResults(g.IGrp, PlanOne); break;
    case vaZRPlan: g.ZRS[msPlan] = FData->GetZResults(g.IGrp, Plan(0)); break;
    case vaZRPlus: g.ZRS[msPlus] = FData->GetZPlusResults(g.IGrp, Plan(0)); break;
    case vaZRGes: g.ZRGesGeb = FData->GetZResults(g.IGeb, PlanOne); break;
    }
    g.Valids.Include(v);
}

void TMAView::MakePValid(TMAGroup& g, TMAPID pid) {
    if (!ValidPID(pid))
        return;
    MakeValid(g, vaGrp);
    if (!g.PRValids.Contains(pid)) {
        g.PRS[std::size_t(pid)] = pid > 0 && Plaene->IsEmpty(pid) ? TZResult{} : FData->GetPResult(g.IGrp, Plan(pid));
        g.PRValids.Include(pid);
    }
    // Plan 0's whole result is one entry under two flags.
    if (pid == 0)
        g.Valids.Include(vaPR);
}

void TMAView::MakeKKValid(TMAGroup& g, TMAPID pid) {
    if (!ValidPID(pid))
        return;
    MakeValid(g, vaGrp);
    if (!g.KKValids.Contains(pid)) {
        g.PKK[std::size_t(pid)] = pid > 0 && Plaene->IsEmpty(pid) ? TKKlassen{} : FData->GetKKlassen(g.IGrp, Plan(pid));
        g.KKValids.Include(pid);
    }
}

void TMAView::MakeZValid(TMAGroup& g, TMASchaltung s, TMAResult mr) {
    MakeValid(g, s == msOne ? vaZROne : s == msPlan ? vaZRPlan : vaZRPlus);
    if (mr == mrNRWPro || mr == mrBRWPro)
        MakeValid(g, vaPR);
    if (mr == mrAffin) {
        MakeValid(g, vaZROne);
        MakeValid(g, vaZRGes);
    }
}

double TMAView::GetPResult(qint32 gid, TMAPID pid, double preis, TMAResult mr) {
    TMAGroup* g = GetGroup(gid);
    if (!g || !ValidPID(pid))
        return 0;
    MakePValid(*g, pid);
    const TZResult& r = g->PRS[std::size_t(pid)];
    if (const auto k = ReachKind(mr))
        return ReachValue(r, *k, g->Ges, GesTsd());
    if (const auto f = MeanField(mr))
        return SafeDiv(r.**f, r.NRW);
    switch (mr) {
    case mrAffin: {
        // The group's share of the reach against its share of the population, both of group 0.
        TMAGroup* g0 = GetGroup(GIDGesamt);
        if (!g0)
            return 0;
        MakePValid(*g0, pid);
        return SafeDiv(SafeDiv(r.NRW, g0->PRS[std::size_t(pid)].NRW), SafeDiv(g->Ges, FData->GesNum())) * 100;
    }
    case mrZGTsd: return g->Ges * GesTsd();
    case mrZGFal: return g->Ges;
    case mrKonNut: return SafeDiv(r.BRW, r.NRW);
    case mrZGPro: return SafeDiv(g->Ges * 100, FData->GesNum());
    case mrTKP: return SafeDiv(preis, GesTsd() * r.BRW);
    case mrZGInt: return g->Interviews;
    case mrZGInd: return 100;
    default: return 0;
    }
}

QString TMAView::GetPResultStr(TMAPID pid, qint32 gid, double preis, TMAPResult mp) {
    if (!GetGroup(gid))
        return QStringLiteral("-");
    const QString f0 = QStringLiteral("#,##0;;-"), f1 = QStringLiteral("#,##0.0;;-"),
                  f2 = QStringLiteral("#,##0.00;;-");
    const auto r = [&](TMAResult mr) { return GetPResult(gid, pid, preis, mr); };
    switch (mp) {
    case mpNRWPro: return FormatFloat(f1, r(mrNRWPro));
    case mpNRWTsd: return FormatFloat(f0, r(mrNRWTsd));
    case mpPrNRW:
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

TKKlassen TMAView::GetKKlassen(qint32 gid, TMAPID pid) {
    TMAGroup* g = GetGroup(gid);
    if (!g || !ValidPID(pid))
        return {};
    MakeKKValid(*g, pid);
    return g->PKK[std::size_t(pid)];
}

double TMAView::GetZResult(qint32 gid, qint32 tc, TMASchaltung s, double preis, TMAResult mr) {
    TMAGroup* g = GetGroup(gid);
    if (!g || !ValidTraeger(tc) || s >= MASchaltungCount)
        return 0;
    MakeZValid(*g, s, mr);
    const TZResult& r = g->ZRS[s][std::size_t(tc)];
    if (const auto k = ReachKind(mr))
        return ReachValue(r, *k, g->Ges, GesTsd());
    if (const auto f = MeanField(mr))
        return SafeDiv(r.**f, r.NRW);
    switch (mr) {
    case mrKonNut: return SafeDiv(r.BRW, r.NRW);
    case mrAffin:
        // Always of one insertion: the group's share of the newspaper's readers in the
        // restriction against its share of the restriction's interviews.
        return SafeDiv(SafeDiv(g->ZRS[msOne][std::size_t(tc)].NRW, g->ZRGesGeb[std::size_t(tc)].NRW),
                       SafeDiv(g->Ges, g->GesGeb)) *
               100;
    case mrTKP:
        switch (s) {
        case msOne: return SafeDiv(preis, GesTsd() * r.BRW);
        case msPlan: return SafeDiv(preis * Plaene->GetCnt(0, tc), GesTsd() * r.BRW);
        case msPlus: return 0;
        }
        return 0;
    default: return 0;
    }
}

double TMAView::AreaResult(const TMAGroup& g, const TGResult& a, double x2, double w, TMAResult mr) const {
    if (const auto k = ReachKind(mr))
        return ReachValue(a, *k, a.Grp, GesTsd());
    if (const auto f = MeanField(mr))
        return SafeDiv(a.**f, a.NRW);
    switch (mr) {
    case mrAffin: return SafeDiv(SafeDiv(a.NRW, x2), SafeDiv(g.Ges, g.GesGeb)) * 100;
    case mrZGTsd: return a.Grp * GesTsd();
    case mrZGFal: return a.Grp;
    case mrKonNut: return SafeDiv(a.BRW, a.NRW);
    case mrZGPro: return SafeDiv(a.Grp * 100, w);
    case mrZGInt: return a.Int;
    case mrZGInd: return SafeDiv(SafeDiv(a.Grp, w), SafeDiv(g.Ges, g.GesGeb)) * 100;
    default: return 0;
    }
}

double TMAView::GetGResult(qint32 gid, qint32 gc, TMAResult mr) {
    const qint32 codes[] = {gc};
    return GetGResultByList(gid, codes, mr);
}

double TMAView::GetGResultByList(qint32 gid, std::span<const qint32> l, TMAResult mr) {
    TMAGroup* g = GetGroup(gid);
    if (!g)
        return 0;
    MakeValid(*g, vaGR);
    TGResult a;
    double w = 0;
    for (const qint32 c : l) {
        if (!ValidGebiet(c) || std::size_t(c) >= g->GR.size())
            continue;
        a += g->GR[std::size_t(c)];
        w += WOGesamt[std::size_t(c)];
    }
    return AreaResult(*g, a, 0, w, mr);
}

double TMAView::GetZGResult(qint32 gid, qint32 tc, qint32 gc, TMASchaltung s, TMAResult mr) {
    return ZGCache->GetResult(gid, tc, gc, mr, s);
}

double TMAView::GetZGResultByList(qint32 gid, qint32 tc, std::span<const qint32> gl, TMASchaltung s, TMAResult mr) {
    return ZGCache->GetResultByList(gid, tc, gl, mr, s);
}

void TMAView::ClearZGCache() { ZGCache->Clear(); }

TMAView& CurrentMAView() {
    if (TMAView* v = ArgObject<TMAView>(MainRequest(rqMAView, 0)))
        return *v;
    // No plan (start-up, tests): an empty view over an empty survey, made once.
    static const std::unique_ptr<TMAData> empty = TMAData::Create(QString(), 0, 1, 0, 0, 0);
    static TMAView& defaults = []() -> TMAView& {
        static TMAView v(*empty);
        v.SetNew();
        return v;
    }();
    return defaults;
}
