// core/unMAView.cpp
#include "unMAView.h"

#include "unBlockStream.h"
#include "unMainRequest.h"

// ---- TMAItems ------------------------------------------------------------------------------

QString TMAItems::KeyOf(const TMAItem* item) {
    // A missing item still gets a key, and since "NIL" has no digits it cannot equal the key of an
    // item.
    if (!item)
        return QStringLiteral("NIL");
    // Konst and Wert become one decimal number, padded with zeros on the left to eight characters:
    // Konst 12 and Wert 3 give 120003 and so "00120003". The cast comes before the multiplication
    // so that the product is formed in 64 bits. Two items stay apart as long as Wert lies between
    // 0 and 9999; Konst 1 with Wert 10000 would give the same key as Konst 2 with Wert 0. A longer
    // number is not cut.
    return QStringLiteral("%1").arg(qint64(item->Rec.Konst) * 10000 + item->Rec.Wert, 8, 10, QChar(u'0'));
}

bool TMAItems::Add(const TMAItem*) { return false; }
qint32 TMAItems::IndexOf(const QString&) const { return -1; }
void TMAItems::Delete(qint32) {}

// ---- TMANode -------------------------------------------------------------------------------

void TMANode::Clear() {}
void TMANode::Assign(const TMANode&) {}
bool TMANode::SameAs(const TMANode&) const { return false; }
void TMANode::BlockStore(TBlockStream&, const TMAData&) const {}
void TMANode::BlockLoad(TBlockStream&, const TMAData&, const QString&) {}
TMANode* TMANode::AddNode(std::unique_ptr<TMANode>) { return nullptr; }
TMANode* TMANode::InsertNode(qint32, std::unique_ptr<TMANode>) { return nullptr; }
std::unique_ptr<TMANode> TMANode::TakeNode(TMANode*) { return nullptr; }
qint32 TMANode::IndexOf(const TMANode*) const { return -1; }
void TMANode::AddMAItem(const TMAItem*) {}
TMANode* TMANode::InsertMAItems(qint32, std::span<const TMAItem* const>) { return nullptr; }
void TMANode::DeleteLine(qint32) {}
void TMANode::DeleteEmpty() {}
TXBools TMANode::GetValue(const TMAData& data) const { return data.NewIBools(); }
bool TMANode::Defined() const { return false; }
QString TMANode::GetText(const TMAData&) const { return {}; }
qint32 TMANode::LineCount() const { return 0; }
bool TMANode::GetLine(qint32, TMANode*&, qint32&) { return false; }
TMANode* TMANode::GetNode(qint32) { return nullptr; }
qint32 TMANode::GetNodePos(qint32) { return -1; }
qint32 TMANode::GetFirstIndex() const { return 0; }
qint32 TMANode::GetIndent() const { return 0; }
bool TMANode::IsFirst() const { return true; }
qint32 TMANode::ItemAt(qint32) const { return -1; }
TMANode* TMANode::Root() { return this; }
const TMANode* TMANode::Root() const { return this; }
qint32 TMANode::SelectCount() const { return 0; }
void TMANode::AddSelected(std::vector<TMANode*>&) {}
void TMANode::SetSelected(bool) {}
void TMANode::DragAt(TMANode*) {}
TMANode* TMANode::Connect() { return nullptr; }
TMANode* TMANode::Separate() { return nullptr; }
void TMANode::SelectedTop(std::vector<TMANode*>&) {}
bool TMANode::Contains(const TMANode*) const { return false; }

// ---- TMAGroup ------------------------------------------------------------------------------

TMAGroup::TMAGroup(const TMAData& data) : Node(std::make_unique<TMANode>()), FData(&data) {}
void TMAGroup::Assign(const TMAGroup&) {}
void TMAGroup::Clear() {}
void TMAGroup::SetTotal() {}
void TMAGroup::Invalidate() {}
void TMAGroup::InvalidatePlan(TMAPID) {}
void TMAGroup::NewGeneration() {}
void TMAGroup::BlockStore(TBlockStream&) const {}
void TMAGroup::BlockLoad(TBlockStream&, bool, const QString&) {}
QString TMAGroup::GetGrpStr() const { return {}; }
QString TMAGroup::GetGebieteStr() const { return {}; }

// ---- TPlaene -------------------------------------------------------------------------------

bool TPlaene::SetCnt(TMAPID, qint32, qint32) { return false; }
qint32 TPlaene::GetCnt(TMAPID, qint32) const { return 0; }
TMAPlan TPlaene::GetPlan(TMAPID) const { return TMAData::NewMAPlan(); }
bool TPlaene::IsEmpty(TMAPID) const { return true; }
void TPlaene::ClearPlan(TMAPID) {}
void TPlaene::Clear() {}
QStringList TPlaene::Lines() const { return {}; }
qint32 TPlaene::Find(TMAPID, qint32) const { return -1; }
void TPlaene::Reindex() {}

// ---- TZGCache ------------------------------------------------------------------------------

const TZResult* TZGAreas::Find(qint32) const { return nullptr; }
const TZGCacheItem& TZGCache::GetItem(qint32, qint32, TMASchaltung) {
    // The caller receives a reference, so the object behind it has to outlive the call. The static
    // is built on the first call and shared by later ones, which makes its address useless for
    // telling requests apart.
    static const TZGCacheItem none;
    return none;
}
void TZGCache::AddItem(std::unique_ptr<TZGCacheItem>) {}
double TZGCache::GetResult(qint32, qint32, qint32, TMAResult, TMASchaltung) { return 0; }
double TZGCache::GetResultByList(qint32, qint32, std::span<const qint32>, TMAResult, TMASchaltung) { return 0; }
void TZGCache::Clear() { Items.clear(); }
TZGCacheItem* TZGCache::Find(qint32, qint32, TMASchaltung) { return nullptr; }
std::unique_ptr<TZGCacheItem> TZGCache::MakeItem(TMAGroup&, qint32, TMASchaltung) { return nullptr; }
const TZGCache::TBase& TZGCache::Base(TMAGroup&) {
    static const TBase none;
    return none;
}
double TZGCache::AreaResult(const TMAGroup&, const TZGCacheItem&, std::span<const qint32>, TMAResult) { return 0; }

// ---- TMAView -------------------------------------------------------------------------------

TMAView::TMAView(const TMAData& data)
    : Plaene(std::make_unique<TPlaene>()), ZGCache(std::make_unique<TZGCache>(*this)), FData(&data) {}
// Defined here, where the types behind Plaene and ZGCache are complete, as destroying what the
// constructor made with make_unique requires.
TMAView::~TMAView() = default;
void TMAView::SetNew() {}
void TMAView::BlockStore(TBlockStream&) const {}
void TMAView::BlockLoad(TBlockStream&, bool) {}
TMAGroup* TMAView::GetGroup(qint32) const { return nullptr; }
qint32 TMAView::GroupIndex(qint32) const { return -1; }
// Hands out the current value and then steps on, so GIDMax holds the next number to give and not
// the last one given: at 5 the call answers 5 and leaves 6. Two calls in a row therefore cannot
// answer the same number.
qint32 TMAView::GetNewGID() { return GIDMax++; }
// The group belongs to the caller and is neither entered in the view nor numbered here. It keeps a
// pointer to the view's survey, not a copy, so the survey has to outlive it.
std::unique_ptr<TMAGroup> TMAView::NewGroup() const { return std::make_unique<TMAGroup>(*FData); }
TMAGroup* TMAView::AddGroup(std::unique_ptr<TMAGroup>) { return nullptr; }
TMAGroup* TMAView::InsertGroup(qint32, std::unique_ptr<TMAGroup>) { return nullptr; }
void TMAView::DeleteGroup(qint32) {}
double TMAView::GesTsd() const { return FData->GesTsd(); }
void TMAView::SetPlanCnt(TMAPID, qint32, qint32) {}
void TMAView::ClearPlan(TMAPID) {}
void TMAView::SetGebiete(const std::vector<TGebiet>&) {}
void TMAView::MakeValid(TMAGroup&, TMAValid) {}
void TMAView::MakePValid(TMAGroup&, TMAPID) {}
void TMAView::MakeKKValid(TMAGroup&, TMAPID) {}
void TMAView::MakeZValid(TMAGroup&, TMASchaltung, TMAResult) {}
double TMAView::GetPResult(qint32, TMAPID, double, TMAResult) { return 0; }
QString TMAView::GetPResultStr(TMAPID, qint32, double, TMAPResult) { return QStringLiteral("-"); }
TKKlassen TMAView::GetKKlassen(qint32, TMAPID) { return {}; }
double TMAView::GetZResult(qint32, qint32, TMASchaltung, double, TMAResult) { return 0; }
double TMAView::GetGResult(qint32, qint32, TMAResult) { return 0; }
double TMAView::GetGResultByList(qint32, std::span<const qint32>, TMAResult) { return 0; }
double TMAView::GetZGResult(qint32, qint32, qint32, TMASchaltung, TMAResult) { return 0; }
double TMAView::GetZGResultByList(qint32, qint32, std::span<const qint32>, TMASchaltung, TMAResult) { return 0; }
void TMAView::ClearZGCache() { ZGCache->Clear(); }
double TMAView::AreaResult(const TMAGroup&, const TGResult&, double, double, TMAResult) const { return 0; }
void TMAView::MakeSets(TMAGroup&) {}
TMAPlan TMAView::Plan(TMAPID) const { return TMAData::NewMAPlan(); }
void TMAView::PlanChanged(TMAPID) {}

// The main request is asked on each call, so a view that becomes available later takes over from
// the fallback at the next call. Callers should ask again rather than keep the reference across a
// change of plan.
TMAView& CurrentMAView() {
    if (TMAView* v = ArgObject<TMAView>(MainRequest(rqMAView, 0)))
        return *v;
    // No plan (start-up, tests): an empty view over an empty survey, made once.
    static const std::unique_ptr<TMAData> empty = TMAData::Create(QString(), 0, 1, 0, 0, 0);
    // The view keeps the address of the empty survey, so the survey must be built first; statics
    // are destroyed in reverse order, so the view also goes before it. Wrapping both steps in the
    // initialiser makes SetNew run once, before the first caller sees the view.
    static TMAView& defaults = []() -> TMAView& {
        static TMAView v(*empty);
        v.SetNew();
        return v;
    }();
    // The fallback is one shared, changeable object: what one caller alters in it, later callers
    // find there.
    return defaults;
}
