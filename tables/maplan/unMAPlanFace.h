// tables/maplan/unMAPlanFace.h
#pragma once
#include "face/unFace.h"
#include "refdata/unEnumSet.h"
#include "survey/unMAView.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TBlockStream;
class TExcelSheet;
class TPlan;
class TTeilBuchung;
class TZBasis;

// Column IDs of the MA plans table beside the booking values it shows (1, 30, 32, 20, 21): the
// current plan and the twelve alternatives, plan n in column 250 + n.
constexpr qint32 MAPlanFID0 = 250;
constexpr qint32 MAPlanFIDMax = MAPlanFID0 + MAPIDMax;
inline bool IsMAPlanFID(qint32 id) { return id >= MAPlanFID0 && id <= MAPlanFIDMax; }
// Only the alternatives take typed counts; the current plan follows the bookings.
inline bool IsMAPlanEditFID(qint32 id) { return id > MAPlanFID0 && id <= MAPlanFIDMax; }

// Row keys of the survey's newspaper lists: 10 + list ID. Booking IDs are multiples of 200.
constexpr qint32 MAListKeyBase = 10;

// Results of a plan shown under its column: gross, circulation, cost per thousand, reach, users,
// cost per user, GRP, contacts, cost per contact, contacts per user.
constexpr int MAPlanResultCount = 12;

// The insertion counts of every row and plan column, sparse: a missing entry is 0 and 0 is never
// kept. A plan file holds them as text lines "row*plan#count" ("1400*3#2"); in memory they are
// keyed by (row, plan), so that a lookup costs the same for ten rows and for a thousand.
class TCounts {
public:
    qint32 GetValue(qint32 row, qint32 col) const;
    // 0 removes the entry.
    void SetValue(qint32 row, qint32 col, qint32 value);
    void DeleteColumn(qint32 col);
    void Clear() { Map.clear(); }
    qint32 Count() const { return qint32(Map.size()); }
    // (row, plan) → count, ordered by row and plan.
    const std::map<std::pair<qint32, qint32>, qint32>& Entries() const { return Map; }

    // The lines, sorted as text, each ended by CR LF.
    QString Text() const;
    // The entries of the lines; a line that is not "row*plan#count" with a plan 0..12 and a
    // count above 0 is passed over.
    static std::vector<std::pair<std::pair<qint32, qint32>, qint32>> Parse(const QString& text);

private:
    std::map<std::pair<qint32, qint32>, qint32> Map;
};

class TMAPlanFace;

// A row of the MA plans table: a booking (a group booking's members as its children), an extra
// title (its newspaper's default booking) or a newspaper list of the survey.
class TMAPlanRow : public TFieldRow {
public:
    TMAPlanRow(TMAPlanFace& face, TTeilBuchung* buchung, TZBasis* basis, qint32 traeger)
        : Face(face), Buchung(buchung), Basis(basis), Traeger(traeger) {}
    using TFieldRow::GetValue;

    TMAPlanFace& Face;
    TTeilBuchung* Buchung; // null for a list row
    TZBasis* Basis;        // the booking's newspaper; null for a list row or a newspaper the view lacks
    qint32 Traeger;        // the survey title code that the row's counts are booked on; 0 for none

    QVariant GetValue(TField* f, TValueFormat vf) const override;
    // A count typed into a plan column: a negative one or one that is no number is ignored.
    void SetValue(TField* f, const QVariant& value) override;
    bool CanEditing(TField* f) const override;
    // The booking's name, "*" and the list's name for a list row; "Nicht in MA: " in front of a
    // row without children whose title the survey does not know.
    QString GetName() const;
};

// The columns of the contact-class table.
enum TKKCol : quint8 { kkKontakte, kkSep, kkBar, kkRWTsd, kkRWPro, kkKumRwTsd, kkKumRwPro, kkKonAnt, kkKumKonAnt };
constexpr int KKColCount = 9;
using TKKCols = TEnumSet<TKKCol, quint16, KKColCount>;
// "Kontakte pro Person", "Separator", "Reichw.", ...
QString KKColCaption(TKKCol c);

// The MA plans table: the planner compares up to twelve alternative insertion plans with the
// current one for a target group. Rows are the plan's bookings, extra titles and survey lists;
// the counts typed into the plan columns fill the MA plans 1..12 of the plan's target-group view
// (plan 0 mirrors the bookings); every plan shows twelve results, cached as texts because the
// tab's footer asks for them on every paint. It also makes the contact classes of a plan, copies
// itself as text, exports a sheet and keeps all of it in block 4030.
//
// Made on the plan, it follows the plan's events: it lets go of its rows before bookings go,
// builds them anew after the bookings changed, and forgets its results when the booked areas
// (area circulation, the groups' restriction) changed.
class TMAPlanFace : public TFace {
public:
    explicit TMAPlanFace(TPlan& plan);

    TPlan& Plan;
    TCounts Counts;
    // Element i set: the separator between classes i + 1 and i + 2 is cleared (both shown merged).
    std::vector<bool> NotKKSeps;
    qint32 GID = 0;
    quint8 MAListIDS = 0;      // bit i: survey list i is shown as a row
    std::vector<qint32> Extra; // newspaper codes of the extra titles
    TKKCols KKCols = DefaultKKCols();
    std::array<qint32, MAPlanCount> ColDefaults{}; // 0..100 per plan, kept for the planner only

    static TKKCols DefaultKKCols() { return TKKCols::FromBits(29); }

    void SetNew() override;
    // Rows of the bookings, the extra titles and the lists; column 0 from the bookings; all plans.
    void NewRows();
    // Column 0 := the number of insertion dates of every booking.
    void SyncCurrentPlan();
    // MA plan pid := the counts: each row's count on its title, and on each child's title too.
    // Counts of one title add up and stop at 65535.
    void RebuildPlan(TMAPID pid);
    // A count typed for r in plan pid (1..12): false, and nothing kept, for a negative value or
    // one that is no number. A count above 0 makes the row's newspaper an extra title, so that
    // the row stays when the newspaper is no longer booked. The plan is not rebuilt.
    bool PutCount(TMAPlanRow& r, TMAPID pid, const QVariant& value);

    QVariant GetValue(const TMAPlanRow& r, TField* f, TValueFormat vf) const;
    double GetResult(TMAPID pid, int ri) const;
    static QString GetResultName(int ri);
    static QString GetResultFormat(int ri);
    // Formatted and cached until ClearCache; empty while locked.
    QString GetResultStr(TMAPID pid, int ri) const;
    // Forgets the result texts and contact classes (a count, a row or the target group changed).
    // The sums of costs and circulation stay where their plan's counts and the rows did.
    void ClearCache();

    TMAPlanRow* BasisToRow(const TZBasis* b) const;
    void SetExtra(const TZBasis* b, bool enable);
    bool IsExtra(const TZBasis* b) const;
    // The value of r in f (a plan column) for every row of l, a member row's on its parent.
    void SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);
    // Plan dst := plan src, or dst += src. Onto the current plan the bookings take the counts as
    // their numbers of insertions, all in one change of the bookings.
    void CopyPlan(TMAPID src, TMAPID dst) { CopyOrInsert(src, dst, false); }
    void InsertPlan(TMAPID src, TMAPID dst) { CopyOrInsert(src, dst, true); }

    // "<group>: 1.234 Fälle (5.678 Tsd)"; vfCooked3 breaks the line after the name.
    QString GetBasisStr(qint32 gid, TValueFormat vf) const;
    QString GetClipText() const;
    void ToClipBoard() const;
    // The sheet "MA-Pläne" of the rows with the results below, the derived costs as formulas.
    std::unique_ptr<TExcelSheet> ToExcel(const std::vector<TFieldRow*>& rows) const;

    // ---- contact classes
    bool GetKKSep(qint32 index) const;
    void SetKKSep(qint32 index, bool enable);
    // Below 1: no classes.
    qint32 GetKKCount(TMAPID pid, bool sepAll) const;
    QVariant GetKKValue(TMAPID pid, bool sepAll, qint32 index, TKKCol col, TValueFormat vf) const;
    // The plan with the most contact numbers (the first of equal ones); 0 when none has any.
    TMAPID GetKKMasterPID() const;
    QString GetKKText(TMAPID pid) const;
    void KKToClipBoard(TMAPID pid) const;

    void SetFont(TFieldRow* r, TField* f, TFontRec& font) override;

    // Block 4030; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

private:
    // Gross, circulation and area circulation of a plan, summed over the rows once.
    struct TSums {
        double Brutto = 0, Auflage = 0, GebAuflage = 0;
    };
    // The contact classes of a plan as the table shows them.
    struct TKKTable {
        TKKlassen K;
        std::vector<std::pair<qint32, qint32>> Ranges; // contact numbers [first, last] of each class
        double MaxSum = 0;
    };
    void AddDefaultFields();
    TMAPlanRow* AddPlanRow(TFieldRow* parent, TTeilBuchung* b);
    void CopyOrInsert(TMAPID src, TMAPID dst, bool insert);
    const TSums& Sums(TMAPID pid) const;
    // The sums of one plan (all for -1) computed anew when next asked.
    void ForgetSums(TMAPID pid = -1);
    const TKKTable& KKTable(TMAPID pid, bool sepAll) const;

    mutable std::array<std::array<std::optional<QString>, MAPlanResultCount>, MAPlanCount> Cache;
    mutable std::map<TMAPID, TSums> SumCache;
    mutable std::map<std::pair<TMAPID, bool>, TKKTable> KKCache;
};
