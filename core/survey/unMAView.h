// core/survey/unMAView.h
#pragma once
#include "refdata/unEnumSet.h"
#include "refdata/unGData.h"
#include "survey/unMAData.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class TBlockStream;

// The plan's readership model: target groups as trees of survey criteria with an optional area
// restriction, the thirteen MA plans (0 the booked insertions, 1 to 12 the planner's
// alternatives), and every result the tables, maps and reports ask for, cached per group until
// something it depends on changes.

// ---- enumerations --------------------------------------------------------------------------

// Result kinds of the survey (stored as one byte in column definitions).
// clang-format off
enum TMAResult : quint8 {
    mrNone, mrNRWPro, mrNRWTsd, mrNRWFal, mrBRWPro, mrBRWTsd, mrBRWFal, mrAffin, mrZGTsd, mrZGFal, mrKonNut,
    mrZGPro, mrTKP, mrZGInt, mrWLKPro, mrWLKTsd, mrWLKFal, mrKLKPro, mrKLKTsd, mrKLKFal, mrAlter, mrEink, mrHHEink,
    mrZGInd
};
// clang-format on
constexpr int MAResultCount = 24;
static_assert(mrZGInd == MAResultCount - 1);

// Formatted results of a whole plan for the reports.
// clang-format off
enum TMAPResult : quint8 {
    mpNRWPro, mpNRWTsd, mpPrNRW, mpBRWPro, mpBRWTsd, mpPrBRW, mpFal, mpPr, mpKonNut, mpBPr, mpBPrNRW, mpBPrBRW, mpInt
};
// clang-format on
constexpr int MAPResultCount = 13;
static_assert(mpInt == MAPResultCount - 1);

// Insertions a per-newspaper result stands for: one in the newspaper, the newspaper's count in
// plan 0, one more on top of plan 0.
enum TMASchaltung : quint8 { msOne, msPlan, msPlus };
constexpr int MASchaltungCount = 3;

// Area restriction of a target group: none; residents of the plan's marked areas; people who
// shop in the target areas for one of the product areas; residents of the target areas who buy
// one of the product areas anywhere; residents of the target areas.
enum TMAGebArt : quint8 { mgKeins, mgWohnort1, mgEinkaufsort, mgKaeuferWohnort, mgWohnort2 };
constexpr int MAGebArtCount = 5;

// Cached results of a group: the interview sets (with Ges, GesGeb, Interviews), plan 0 whole,
// plan 0 by area, the three per-newspaper arrays, one insertion per newspaper in the
// restriction's interviews.
enum TMAValid : quint8 { vaGrp, vaPR, vaGR, vaZROne, vaZRPlan, vaZRPlus, vaZRGes };
constexpr int MAValidCount = 7;
using TMAValids = TEnumSet<TMAValid, quint8, MAValidCount>;

// Joins a criteria node to its previous sibling.
enum TBoolOp : quint8 { boAnd, boOr };
constexpr int BoolOpCount = 2;

// MA plan numbers: 0 the plan's bookings, 1..12 alternatives.
using TMAPID = qint32;
constexpr TMAPID MAPIDMax = 12;
constexpr int MAPlanCount = MAPIDMax + 1;
using TMAPIDS = TEnumSet<TMAPID, quint16, MAPlanCount>;
inline bool ValidPID(TMAPID pid) { return pid >= 0 && pid <= MAPIDMax; }

// Group IDs: the two built-in groups, then the planner's own.
constexpr qint32 GIDGesamt = 0;       // "Gesamtheit"
constexpr qint32 GIDGesamtGebiet = 1; // "Gesamtheit (Gebiet)"
constexpr qint32 GIDUser = 100;       // first ID of a planner's group
// End of the planner's IDs: an ID from a file at or above it gets a new one, so that counting on
// from the highest ID can never overflow.
constexpr qint32 GIDLimit = 1'000'000'000;

// ---- criteria ------------------------------------------------------------------------------

// The survey items of a criteria node, sorted by key, each key once. The key of an item is its
// question number × 10000 + answer number in at least 8 digits; an item the survey does not
// have (any more) is held under "NIL" without an item.
class TMAItems {
public:
    static QString KeyOf(const TMAItem* item);

    // False when the key was there already.
    bool Add(const TMAItem* item);
    qint32 Count() const { return qint32(L.size()); }
    bool Empty() const { return L.empty(); }
    const QString& Key(qint32 i) const { return L.at(std::size_t(i)).first; }
    // Null for an unresolved item.
    const TMAItem* Item(qint32 i) const { return L.at(std::size_t(i)).second; }
    qint32 IndexOf(const QString& key) const;
    void Delete(qint32 i);
    void Clear() { L.clear(); }
    bool operator==(const TMAItems&) const = default;

private:
    std::vector<std::pair<QString, const TMAItem*>> L;
};

// One node of a criteria tree. A node with children is a bracket: its children joined left to
// right, "und" before "oder"; its own items take no part. A node without children is a leaf:
// the union of its items, which are answers of one question. Either may be negated.
//
// The group editor shows the tree as display lines: a node below the root has an opening and a
// closing bracket line around its children's lines or its items' lines; the root has none. The
// editor is only a view: every change goes through the operations below by line index.
class TMANode {
public:
    TMANode() = default;
    TMANode(const TMANode&) = delete;
    TMANode& operator=(const TMANode&) = delete;

    TBoolOp Op = boAnd; // ignored for a first child
    bool OpNot = false;
    TMAItems MAItems;
    bool Selected = false; // in the group editor
    std::vector<std::unique_ptr<TMANode>> Nodes;
    TMANode* Parent = nullptr;

    // Empties items and children.
    void Clear();
    // A deep copy of the source's operator, negation, selection, items and children.
    void Assign(const TMANode& source);
    bool SameAs(const TMANode& other) const;

    // Block 3870 with the items' 3880 blocks and the children's 3870 blocks.
    void BlockStore(TBlockStream& s, const TMAData& data) const;
    // Reads the node's section; question numbers go through ValidKonst with itemsID, and items
    // the survey does not have are held unresolved.
    void BlockLoad(TBlockStream& s, const TMAData& data, const QString& itemsID);

    TMANode* AddNode(std::unique_ptr<TMANode> n);
    // Inserts at a position among the children (clamped to the list).
    TMANode* InsertNode(qint32 pos, std::unique_ptr<TMANode> n);
    // Takes a child out of the node; null when it is not one of its children.
    std::unique_ptr<TMANode> TakeNode(TMANode* child);
    qint32 IndexOf(const TMANode* child) const;
    // Adds under the item's key; null is added as "NIL".
    void AddMAItem(const TMAItem* mi);
    // Adds the items at a display line: to the leaf there when it asks the same question and the
    // line is not its closing bracket, else to a new leaf after that node. The receiving node is
    // selected and returned; null for no items or a line outside the tree (an empty tree takes
    // them as its first leaf).
    TMANode* InsertMAItems(qint32 index, std::span<const TMAItem* const> l);
    // A bracket line clears its node, an item line removes the item; then empty nodes vanish.
    void DeleteLine(qint32 index);
    // Removes, bottom-up, every node below this one that has neither items nor children.
    void DeleteEmpty();

    // The interviews the node stands for (GesNum bits).
    TXBools GetValue(const TMAData& data) const;
    // False for a node without items and children, with an unresolved item or an undefined child.
    bool Defined() const;
    // The criteria as text: "Frage: Antwort 1 oder Antwort 2", brackets joined by " und " and
    // " oder ", "nicht " before negated ones.
    QString GetText(const TMAData& data) const;

    // ---- display lines
    qint32 LineCount() const;
    // The node shown at a display line of this (sub)tree and the line's position within the
    // node's own lines; false outside.
    bool GetLine(qint32 index, TMANode*& node, qint32& pos);
    TMANode* GetNode(qint32 index);
    qint32 GetNodePos(qint32 index);
    // The display index of the node's first line, counted from the root.
    qint32 GetFirstIndex() const;
    // Depth below the root.
    qint32 GetIndent() const;
    // The root and first children show no operator.
    bool IsFirst() const;
    // Positions within the node's own lines.
    bool IsOpenLine(qint32 pos) const { return Parent && pos == 0; }
    bool IsCloseLine(qint32 pos) const { return Parent && pos == LineCount() - 1; }
    // The item shown at a position of a leaf; -1 on a bracket line or in a bracket.
    qint32 ItemAt(qint32 pos) const;
    TMANode* Root();
    const TMANode* Root() const;

    // ---- selection and structure (the group editor)
    // Selected nodes whose parent is not selected.
    qint32 SelectCount() const;
    // Appends the topmost selected nodes in tree order.
    void AddSelected(std::vector<TMANode*>& l);
    // Sets the node and everything below it.
    void SetSelected(bool enable);
    // Moves every topmost selected node before n, in order; nothing when n is selected or lies
    // inside a moved node.
    void DragAt(TMANode* n);
    // Puts the topmost selected nodes into a new bracket at the place of the first, which is
    // selected and returned; null when nothing (movable) is selected.
    TMANode* Connect();
    // Dissolves this bracket into its parent in its place; answers its former first child, null
    // for the root or a node without children.
    TMANode* Separate();

private:
    bool Contains(const TMANode* n) const;
};

// ---- target groups -------------------------------------------------------------------------

class TMAView;
class TZGCache;

// The results a target group keeps, valid as Valids, PRValids and KKValids say. Only the view
// fills them: readers ask the view, which brings them up to date first.
struct TMAGroupResults {
    TXBools IGrp;                                // criteria and restriction
    TXBools IGeb;                                // restriction alone
    TGResults GR;                                // plan 0 by area
    std::array<TZResults, MASchaltungCount> ZRS; // per newspaper, by TMASchaltung
    TZResults ZRGesGeb;                          // one insertion per newspaper, interviews of the restriction
    std::array<TZResult, MAPlanCount> PRS;
    std::array<TKKlassen, MAPlanCount> PKK;
    TMAValids Valids;
    TMAPIDS PRValids, KKValids;
    double Ges = 0;    // cases of IGrp
    double GesGeb = 0; // cases of IGeb
    qint32 Interviews = 0;
    quint64 Generation = 0;
};

// A target group: criteria, area restriction, the interview sets they give and the cached results.
class TMAGroup {
public:
    explicit TMAGroup(const TMAData& data);
    TMAGroup(const TMAGroup&) = delete;
    TMAGroup& operator=(const TMAGroup&) = delete;

    const TMAData& Data() const { return *Survey; }

    QString Name = QStringLiteral("Neue Gruppe");
    qint32 ID = 0;
    std::unique_ptr<TMANode> Node; // root of the criteria
    TMAGebArt Art = mgKeins;
    TProduktbereiche Bereiche = 0; // kinds 2 and 3
    std::vector<TGebiet> Gebiete;  // target areas (kinds 2 to 4); records of the area store

    // The cached results as they stand, for reading after the view made them valid.
    const TMAGroupResults& Results() const { return Cache; }

    // Name, ID, restriction and target areas and a deep copy of the criteria; every result invalid.
    void Assign(const TMAGroup& source);
    // Empties the criteria and the target areas.
    void Clear();
    // Criteria := one leaf holding the item of the whole population.
    void SetTotal();
    // Every cached result invalid.
    void Invalidate();
    // The cached results of plan pid invalid (for plan 0 everything that depends on it).
    void InvalidatePlan(TMAPID pid);
    // Changes whenever a result of the sets or of plan 0 becomes invalid; unique in the process,
    // so that results kept elsewhere under (ID, Generation) are never taken for newer ones.
    quint64 Generation() const { return Cache.Generation; }

    // Block 3830.
    void BlockStore(TBlockStream& s) const;
    // Reads block 3830; target areas not in the area store are dropped. The caller sets the ID.
    void BlockLoad(TBlockStream& s, bool insert, const QString& itemsID);

    // The criteria as text, with " und (" + the restriction + ")" when there is one.
    QString GetGrpStr() const;
    QString GetGebieteStr() const;

private:
    friend class TMAView;
    friend class TZGCache;

    void NewGeneration();

    const TMAData* Survey;
    // Filled by the view's reads, which are const.
    mutable TMAGroupResults Cache;
};

// ---- MA plans ------------------------------------------------------------------------------

// The thirteen MA plans as name-value lines "<plan>*<newspaper code>=<count>"; an absent line
// means 0, a line may hold 0.
class TPlaene {
public:
    // Writes the line (also for 0) only when the count changes; true then.
    bool SetCnt(TMAPID pid, qint32 traeger, qint32 cnt);
    qint32 GetCnt(TMAPID pid, qint32 traeger) const;
    // The plan's counts as a TMAPlan (codes outside 0..39999 left out, counts held in 0..65535).
    TMAPlan GetPlan(TMAPID pid) const;
    // No newspaper with a count other than 0.
    bool IsEmpty(TMAPID pid) const;
    void ClearPlan(TMAPID pid);
    void Clear();
    // The lines in the order written.
    QStringList Lines() const;

private:
    struct TLine {
        TMAPID PID;
        qint32 Traeger;
        qint32 Cnt;
    };
    qint32 Find(TMAPID pid, qint32 traeger) const;
    void Reindex();
    std::vector<TLine> FLines;
    QHash<qint64, qint32> FIndex; // (pid, code) → line
};

// ---- results of newspapers within areas (reports) ------------------------------------------

// Reach fields of the areas a plan reaches, sorted by area code; every other area reads as zero.
struct TZGAreas {
    std::vector<quint16> Codes;
    std::vector<TZResult> R;

    const TZResult* Find(qint32 code) const;
};

// One entry: a group (by ID and generation), a newspaper (0 = all of plan 0) and an insertion kind.
struct TZGCacheItem {
    qint32 GID = 0;
    quint64 Generation = 0;
    qint32 Traeger = 0;
    TMASchaltung S = msOne;
    TZGAreas GR;       // reach of the group by area (its cases per area are the group's base)
    TZGAreas GRGes;    // reach of all interviews by area
    TZResult PR;       // whole, group
    TZResult PRGesGeb; // whole, interviews of the restriction
};

// Results per group, newspaper and area for the reports: at most MaxItems entries, the oldest
// freed first. Reading fills it: its reads are const.
class TZGCache {
public:
    static constexpr int MaxItems = 201;

    explicit TZGCache(const TMAView& view) : View(&view) {}
    TZGCache(const TZGCache&) = delete;
    TZGCache& operator=(const TZGCache&) = delete;

    // The entry, computed and added when missing (or made for an older state of its group).
    // The group must exist.
    const TZGCacheItem& GetItem(qint32 gid, qint32 tc, TMASchaltung s) const;
    // Nothing when the entry is in the list; frees the oldest first when the list is full.
    void AddItem(std::unique_ptr<TZGCacheItem> i) const;
    double GetResult(qint32 gid, qint32 tc, qint32 gc, TMAResult mr, TMASchaltung s) const;
    double GetResultByList(qint32 gid, qint32 tc, std::span<const qint32> gl, TMAResult mr, TMASchaltung s) const;
    void Clear();
    qint32 Count() const { return qint32(Items.size()); }
    // Oldest first.
    const TZGCacheItem& Item(qint32 i) const { return *Items.at(std::size_t(i)); }

private:
    // Cases and interviews of a group per area, the same for every newspaper and kind.
    struct TBase {
        qint32 GID = 0;
        quint64 Generation = 0;
        std::vector<double> Grp;
        std::vector<qint32> Int;
    };
    TZGCacheItem* Find(qint32 gid, qint32 tc, TMASchaltung s) const;
    std::unique_ptr<TZGCacheItem> MakeItem(const TMAGroup& g, qint32 tc, TMASchaltung s) const;
    void SetBase(const TMAGroup& g, const TGResults& r) const;
    const TBase& Base(const TMAGroup& g) const;
    double AreaResult(const TMAGroup& g, const TZGCacheItem& item, std::span<const qint32> codes, TMAResult mr) const;

    const TMAView* View;
    mutable std::vector<std::unique_ptr<TZGCacheItem>> Items;
    mutable std::vector<TBase> Bases;
    mutable std::size_t Last = 0; // where the entry found last was: a report asks one entry for many areas
};

// ---- the view ------------------------------------------------------------------------------

class TMAView {
public:
    // Empty: call SetNew for a new plan.
    explicit TMAView(const TMAData& data);
    ~TMAView();
    TMAView(const TMAView&) = delete;
    TMAView& operator=(const TMAView&) = delete;

    const TMAData& Data() const { return *Survey; }

    qint32 GIDMax = GIDUser; // next free group ID
    qint32 GIDOffset = 0;    // shift of the group IDs of a plan being inserted
    std::unique_ptr<TPlaene> Plaene;
    TMAPlan PlanOne;              // one insertion in every newspaper code
    std::vector<TGebiet> Gebiete; // the plan's marked areas except postcode areas
    TXBools BGebiete;             // interviews resident in Gebiete or below them
    TXBools Ges;                  // all interviews
    TGGesamt WOGesamt;            // cases of the population per area code, parents included

    // A new plan: no plans, the built-in groups "Gesamtheit" and "Gesamtheit (Gebiet)", IDs from 100.
    void SetNew();
    // Block 3800 (the built-in groups are not written).
    void BlockStore(TBlockStream& s) const;
    // Reads block 3800 and appends its groups; with insert their IDs move above the open plan's.
    void BlockLoad(TBlockStream& s, bool insert);

    // ---- groups
    // In the order of the group table; changed through the operations below.
    const std::vector<std::unique_ptr<TMAGroup>>& Groups() const { return GroupList; }
    TMAGroup* GetGroup(qint32 gid) const;
    qint32 GroupIndex(qint32 gid) const;
    // A free ID: GIDMax, incremented; once the IDs reach GIDLimit, the lowest free one.
    // Raises EError when none is left.
    qint32 GetNewGID();
    // A new group of this survey, not yet in the list.
    std::unique_ptr<TMAGroup> NewGroup() const;
    TMAGroup* AddGroup(std::unique_ptr<TMAGroup> g);
    TMAGroup* InsertGroup(qint32 index, std::unique_ptr<TMAGroup> g);
    // Removes and frees the group; nothing when there is none.
    void DeleteGroup(qint32 gid);
    // Thousands of the population per case.
    double GesTsd() const;

    // ---- plans
    // Sets a newspaper's count in plan pid; a change makes the results of that plan invalid.
    void SetPlanCnt(TMAPID pid, qint32 traeger, qint32 cnt);
    // Empties plan pid, with the same invalidation.
    void ClearPlan(TMAPID pid);
    // The plan's marked areas; postcode areas are left out. Groups restricted to the marked
    // areas lose their results.
    void SetGebiete(const std::vector<TGebiet>& l);

    // ---- bringing cached results up to date (the group's cache; the reads below call them)
    void MakeValid(const TMAGroup& g, TMAValid v) const;
    void MakeGValid(const TMAGroup& g) const { MakeValid(g, vaGR); }
    void MakePValid(const TMAGroup& g, TMAPID pid) const;
    void MakeKKValid(const TMAGroup& g, TMAPID pid) const;
    void MakeZValid(const TMAGroup& g, TMASchaltung s, TMAResult mr) const;

    // ---- results (every quotient 0 for a zero divisor)
    // A result kind of a whole plan; 0 for a group or plan that does not exist.
    double GetPResult(qint32 gid, TMAPID pid, double preis, TMAResult mr) const;
    // The same as text for the reports; "-" for a group that does not exist.
    QString GetPResultStr(TMAPID pid, qint32 gid, double preis, TMAPResult mp) const;
    // Contact classes of plan pid; empty for a group or plan that does not exist.
    TKKlassen GetKKlassen(qint32 gid, TMAPID pid) const;
    // A result kind of newspaper tc; 0 for a group that does not exist.
    double GetZResult(qint32 gid, qint32 tc, TMASchaltung s, double preis, TMAResult mr) const;
    // A result kind of plan 0 in area gc, or in the sum of the listed areas.
    double GetGResult(qint32 gid, qint32 gc, TMAResult mr) const;
    double GetGResultByList(qint32 gid, std::span<const qint32> l, TMAResult mr) const;
    // Newspaper tc (0 = all of plan 0) within area gc (0 = everywhere), through the report cache.
    double GetZGResult(qint32 gid, qint32 tc, qint32 gc, TMASchaltung s, TMAResult mr) const;
    double GetZGResultByList(qint32 gid, qint32 tc, std::span<const qint32> gl, TMASchaltung s, TMAResult mr) const;
    // The report cache as it stands.
    const TZGCache& ZGCache() const { return *ReportCache; }
    // Frees every entry of the report cache (new plan, reports shown).
    void ClearZGCache();

    // The per-area formulas: a (one area or a sum of areas), the divisor of the affinity x2 and
    // the population w of the area(s).
    double AreaResult(const TMAGroup& g, const TGResult& a, double x2, double w, TMAResult mr) const;

private:
    void MakeSets(const TMAGroup& g) const;
    TMAPlan Plan(TMAPID pid) const;
    // Invalidation after a change of plan pid.
    void PlanChanged(TMAPID pid);

    const TMAData* Survey;
    std::vector<std::unique_ptr<TMAGroup>> GroupList;
    std::unique_ptr<TZGCache> ReportCache;
    // Cases of the sets every group of kind mgKeins or mgWohnort1 is restricted to.
    double GesCases = 0;
    double BGebieteCases = 0;
    // The interviews of the areas last set, by the areas' codes.
    struct TAreaSet {
        std::vector<qint32> Codes;
        TXBools Interviews;
        double Cases = 0;
    };
    std::optional<TAreaSet> LastAreas;
};

// The open plan's target-group view through the request hook; without a plan, an empty view
// over an empty survey (never a null object).
TMAView& CurrentMAView();
