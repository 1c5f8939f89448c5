// core/survey/unMANode.cpp
// The criteria of target groups: the survey items of a node, the criteria tree with its display
// lines and editing, its interview set and text, and block 3870.
#include "survey/unMAView.h"

#include "survey/unMAViewBlocks.h"
#include "files/unBlockStream.h"
#include "base/unUtils.h"

#include <algorithm>

namespace {

// Criteria nest as deep as the planner brackets them; a file nesting deeper than this is
// damaged, and its deeper brackets are skipped rather than read by recursion without end.
constexpr int MaxNodeDepth = 200;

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
        case bkMANode::Op: n.Op = EnumInRange<TBoolOp>(s.Byt(), 0, BoolOpCount - 1); break;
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

namespace {

// A selected node stands for everything below it, so the walk does not descend into it: the
// topmost selected nodes never contain one another, whatever is selected below them.
template <typename TNode> void SelectedTop(TNode& n, std::vector<TNode*>& l) {
    if (n.Selected) {
        l.push_back(&n);
        return;
    }
    for (const auto& c : n.Nodes)
        SelectedTop<TNode>(*c, l);
}

} // namespace

qint32 TMANode::SelectCount() const {
    std::vector<const TMANode*> l;
    SelectedTop(*this, l);
    return qint32(l.size());
}

void TMANode::AddSelected(std::vector<TMANode*>& l) { SelectedTop(*this, l); }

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
    SelectedTop(*this, top);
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
    SelectedTop(*this, top);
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
