// tables/maplan/unMAPlanFace.cpp
#include "maplan/unMAPlanFace.h"

#include "base/unError.h"
#include "base/unUtils.h"
#include "booking/unBuchung.h"
#include "face/unClipboard.h"
#include "face/unFaceBlocks.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "files/unKeptSection.h"
#include "maplan/unMAPlanFaceBlocks.h"
#include "office/unExcelSheet.h"
#include "plan/unPlan.h"
#include "views/unZView.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- counts ------------------------------------------------------------------------------------

qint32 TCounts::GetValue(qint32 row, qint32 col) const {
    // A find, not Map[...], keeps the method const and leaves no zero entry behind for a cell that
    // was merely looked at.
    const auto it = Map.find({row, col});
    return it == Map.end() ? 0 : it->second;
}

// Negative values are not refused here; PutCount and Parse turn them away before they reach the
// map.
void TCounts::SetValue(qint32 row, qint32 col, qint32 value) {
    if (value == 0)
        Map.erase({row, col});
    else
        Map[{row, col}] = value;
}

// The row comes first in the key, so a column's entries lie scattered over the map and the whole
// map is walked.
void TCounts::DeleteColumn(qint32 col) {
    std::erase_if(Map, [col](const auto& e) { return e.first.second == col; });
}

// The sort compares characters, not numbers: "1400*10#1" comes before "1400*3#2", because '1' is
// less than '3'.
QString TCounts::Text() const {
    QStringList lines;
    lines.reserve(qsizetype(Map.size()));
    for (const auto& [rc, v] : Map)
        lines.append(NumberLine(rc.first, '*', rc.second, '#', v));
    // The order of a sorted text list, as older programs wrote it; readers do not rely on it.
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return JoinCrLf(lines);
}

// For "1400*3#2" the star is at 4 and the hash at 6, so the parts are left(4) = 1400, mid(5, 1) =
// 3 and mid(7) = 2. Entries come back in the order of the lines and a repeated cell is kept twice:
// the caller decides whether the later one replaces the earlier or adds to it.
std::vector<std::pair<std::pair<qint32, qint32>, qint32>> TCounts::Parse(const QString& text) {
    std::vector<std::pair<std::pair<qint32, qint32>, qint32>> l;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // The split is at LF alone; trimming takes off the CR that Text writes before it.
        line = line.trimmed();
        const qsizetype star = line.indexOf(u'*');
        const qsizetype hash = line.indexOf(u'#', star + 1);
        // A star at 0 means an empty row number, -1 none at all. A hash at star + 1 leaves no plan
        // number between the two, and a missing hash (-1) fails the same test.
        if (star <= 0 || hash <= star + 1)
            continue;
        bool okR = false, okC = false, okV = false;
        const qint32 r = line.left(star).toInt(&okR);
        const qint32 c = line.mid(star + 1, hash - star - 1).toInt(&okC);
        const qint32 v = line.mid(hash + 1).toInt(&okV);
        if (okR && okC && okV && ValidPID(c) && v > 0)
            l.push_back({{r, c}, v});
    }
    return l;
}

// ---- rows --------------------------------------------------------------------------------------

QVariant TMAPlanRow::GetValue(TField* f, TValueFormat vf) const { return Face.GetValue(*this, f, vf); }

// The null test comes first, so SetValue may pass its field on unchecked.
bool TMAPlanRow::CanEditing(TField* f) const { return f && IsMAPlanEditFID(f->ID); }

void TMAPlanRow::SetValue(TField* f, const QVariant& value) {
    if (!CanEditing(f))
        return;
    // Column 253 gives plan 3; CanEditing has already ruled out plan 0.
    const TMAPID pid = f->ID - MAPlanFID0;
    // PutCount stores the count but leaves the MA plan as it was, so an accepted value has to be
    // followed by the rebuild. A refused one changes nothing and needs none.
    if (Face.PutCount(*this, pid, value))
        Face.RebuildPlan(pid);
}

// A booking row takes its name from the booking. A list row has none and finds its list by key:
// key 13 is the list with ID 3. If the survey no longer has that list, the name stays empty.
QString TMAPlanRow::GetName() const {
    QString name;
    if (Buchung) {
        name = Buchung->GetInternalValue(fbName).toString();
    } else {
        const TMAData& data = Face.Plan.MAView().Data();
        for (const TMAList& l : data.MALists())
            if (l.ID + MAListKeyBase == Key())
                name = QStringLiteral("*") + data.GetName(l.Name);
    }
    // A group row is exempt because it has children; its members are rows themselves and get the
    // prefix by their own titles.
    if (Children().empty() && Face.Plan.MAView().Data().GetState(Traeger) == msNo)
        name = QStringLiteral("Nicht in MA: ") + name;
    return name;
}

// ---- the face ----------------------------------------------------------------------------------

namespace {

// Caption and number format of one result. The format serves twice: for the texts that
// GetResultStr makes and as the cell format in the Excel sheet.
struct TResultDef {
    const char* Caption;
    const char* Format;
};
// The third section of each format applies to zero and shows it as "-".
constexpr const char* Zahl = "#,##0;;-";
constexpr const char* Preis = "#,##0.00;;-";
constexpr const char* Prozent = "#,##0.0;;-";
// The position here is the result number ri. GetResult's switch uses the same numbers, and ToExcel
// names its operands by them (0 gross, 1 circulation, 3 area circulation, 6 users, 9 contacts), so
// an entry can be moved or inserted only together with both.
const TResultDef ResultDefs[MAPlanResultCount] = {
    {"Brutto [€]", Zahl},       {"Auflage", Zahl},           {"TAP [€]", Preis},     {"Auflage (Gebiet)", Zahl},
    {"TAP (Gebiet)[€]", Preis}, {"Reichweite [%]", Prozent}, {"Nutzer [Tsd]", Zahl}, {"TLP [€]", Preis},
    {"GRP [%]", Prozent},       {"Kontakte [Tsd]", Zahl},    {"TKP [€]", Preis},     {"Kontakte pro Nutzer", Prozent},
};

// Among the plan columns the alternatives get MSE and the current plan MS, without fpEdi.
// BlockLoad sets MS on the current plan again after reading a file.
constexpr TFieldProperties Fix{fpSiz, fpFix};
constexpr TFieldProperties MSF{fpMov, fpSiz, fpFix};
constexpr TFieldProperties MS{fpMov, fpSiz};
constexpr TFieldProperties MSE{fpMov, fpSiz, fpEdi};

// An MA plan holds a title's insertions in 16 bits: more stop there.
constexpr qint32 MaxPlanCnt = 65535;

} // namespace

// Three subscriptions keep the table in step with the plan. While the face is locked, GetValue,
// GetResult and GetResultStr return defaults before they touch a booking, so a paint between the
// first two events reads nothing that is about to go.
TMAPlanFace::TMAPlanFace(TPlan& plan) : TFace(fiMAPlanFace), Plan(plan) {
    TPlanEvents& events = plan.Events();
    // Rows stand for bookings: they go before the bookings do and come back with the new ones.
    Following.push_back(events.BookingsChanging.Subscribe([this] { Lock(); }));
    // The rows are rebuilt before Changed is raised, so that whoever listens finds the new ones.
    Following.push_back(events.BookingsChanged.Subscribe([this] {
        NewRows();
        Changed.Raise({{}, true});
    }));
    // The booked areas give the area circulation and the restriction of the target groups.
    Following.push_back(events.AreaBookingsChanged.Subscribe([this] {
        // Rows and counts stay as they are; the cached sums must go too, since they contain the
        // area circulation.
        ClearCache();
        ForgetSums();
        Changed.Raise({});
    }));
}

// The plan columns take the IDs 250 to 262, so that ID - MAPlanFID0 is the plan number throughout
// the class.
void TMAPlanFace::AddDefaultFields() {
    AddField(fbName, fkStr, QString(), QString(), 55, true, Fix);
    AddField(fbTechnik, fkStr, QStringLiteral("Technik"), QString(), 18, true, MSF);
    AddField(fbBrutto, fkNum, QStringLiteral("Brutto [€]"), QString::fromUtf8(Preis), 13, true, MSF);
    AddField(fbCode, fkNum, QStringLiteral("Orv-Code"), QStringLiteral("#0;;-"), 10, false, MSF);
    AddField(fbZIS, fkNum, QStringLiteral("ZIS-Schlüssel"), QStringLiteral("#0;;-"), 10, false, MSF);
    AddField(MAPlanFID0, fkNum, QStringLiteral("Aktueller Plan"), QStringLiteral("#0;;-"), 13, true, MS);
    for (qint32 i = 1; i <= MAPIDMax; ++i)
        AddField(MAPlanFID0 + i, fkNum, QStringLiteral("Plan %1").arg(i), QStringLiteral("#0;;-"), 13, true, MSE);
}

// Puts back fields, target group, extra titles, counts and class settings, but makes no rows: that
// is left to NewRows. BlockLoad starts with this unless it inserts, so blocks absent from a file
// leave these defaults standing.
void TMAPlanFace::SetNew() {
    TFace::SetNew();
    ClearCache();
    ForgetSums();
    AddDefaultFields();
    AddSortItem(fbName, true);
    GID = GIDGesamt;
    Extra.clear();
    Counts.Clear();
    MAListIDS = 0;
    NotKKSeps.clear();
    KKCols = DefaultKKCols();
    ColDefaults.fill(0);
}

// Makes the row of a booking and, for a group booking, calls itself for the members. The row's key
// is the booking's ID, the same number that Counts uses as its row, so counts outlive a rebuild of
// the rows as long as the ID does.
TMAPlanRow* TMAPlanFace::AddPlanRow(TFieldRow* parent, TTeilBuchung* b) {
    // Without a newspaper in the view the title code becomes 0, which RebuildPlan passes over: the
    // row shows its counts, but they reach no title.
    TZBasis* basis = Plan.ZView().GetBasis(b->Traeger);
    TMAPlanRow* row = AddRow<TMAPlanRow>(parent, *this, b, basis, basis ? b->Traeger : 0);
    row->SetKey(b->ID);
    // A group booking's members below it; a damaged plan cannot make the tree deeper than this.
    if (b->IsMain() && b->Haupt->NLGruppe != 0 && row->Indent() < 16)
        for (const auto& p : b->Haupt->Teile)
            AddPlanRow(row, p.get());
    return row;
}

// The order matters. Bookings come first, so that an extra title whose newspaper already has a row
// is left out; column 0 is filled once the rows stand, and the MA plans last, because they are
// made from rows and counts together.
void TMAPlanFace::NewRows() {
    ClearRows();
    ClearCache();
    ForgetSums();
    TZView& z = Plan.ZView();
    for (int i = 0; i < z.BuchungenCount(); ++i)
        AddPlanRow(nullptr, z.GetBuchung(i));
    // A code that the view does not know, or that has no booking of its own, gets no row but stays
    // in Extra and may get one at a later rebuild.
    for (const qint32 code : Extra)
        if (TZBasis* b = z.GetBasis(code); b && !BasisToRow(b) && b->Buchung())
            AddPlanRow(nullptr, b->Buchung());
    // List 3 is shown when bit 3 (value 8) is set in MAListIDS, and its row gets key 13. The limit
    // is tested before the shift, and the key test keeps a list from getting a second row.
    for (const TMAList& l : Plan.MAView().Data().MALists())
        if (l.ID <= MAListIDMax && (MAListIDS & (1u << l.ID)) != 0 && !KeyToRow(MAListKeyBase + l.ID)) {
            TMAPlanRow* row = AddRow<TMAPlanRow>(nullptr, *this, nullptr, nullptr, l.Traeger);
            row->SetKey(MAListKeyBase + l.ID);
        }
    SyncCurrentPlan();
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid)
        RebuildPlan(pid);
}

void TMAPlanFace::SyncCurrentPlan() {
    // Clearing the column first removes the counts of bookings that no longer exist; the loop
    // below would not reach them.
    Counts.DeleteColumn(0);
    TZView& z = Plan.ZView();
    // Main bookings alone get a count here. Members hold none of their own and receive the group's
    // when RebuildPlan goes through the children.
    for (int i = 0; i < z.BuchungenCount(); ++i) {
        const TBuchung* b = z.GetBuchung(i);
        Counts.SetValue(b->ID, 0, qint32(b->Termine.size()));
    }
}

// Turns one column of counts into the insertions of an MA plan. A group row with count 3 and two
// members books 3 on its own title and 3 on each member's title.
void TMAPlanFace::RebuildPlan(TMAPID pid) {
    if (!ValidPID(pid))
        return;
    TMAView& ma = Plan.MAView();
    // The counts below are added to what the plan already holds, so without emptying it each
    // rebuild would pile up on the last.
    ma.ClearPlan(pid);
    const auto add = [&](qint32 code, qint32 n) {
        if (code == 0)
            return;
        // Several rows may stand for one title, hence the sum with what was set before. It is
        // formed in 64 bits and cut afterwards: 65000 + 1000 is stored as 65535.
        const qint64 sum = qint64(ma.Plaene->GetCnt(pid, code)) + n;
        ma.SetPlanCnt(pid, code, qint32(std::min<qint64>(sum, MaxPlanCnt)));
    };
    for (TFieldRow* r : AllRows()) {
        const qint32 n = Counts.GetValue(r->Key(), pid);
        if (n == 0)
            continue;
        add(static_cast<TMAPlanRow*>(r)->Traeger, n);
        for (const auto& c : r->Children())
            add(static_cast<TMAPlanRow*>(c.get())->Traeger, n);
    }
    // The result texts and contact classes go for all plans, the sums for this one alone, as the
    // other plans' counts have not changed.
    ClearCache();
    ForgetSums(pid);
}

// Fractions are cut, so 2.7 is kept as 2 and 0.5 becomes 0, which removes the entry. The caller
// has to run RebuildPlan afterwards; SetAsExample does so once for many rows.
bool TMAPlanFace::PutCount(TMAPlanRow& r, TMAPID pid, const QVariant& value) {
    if (pid < 1 || pid > MAPIDMax)
        return false;
    bool ok = false;
    const double v = value.toDouble(&ok);
    // "inf" and "nan" can convert to a double successfully, so the ok flag alone would let them
    // through.
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    // The limit is applied while the value is still a double: converting one beyond the range of
    // qint32 is undefined.
    const qint32 n = qint32(std::min(std::floor(v), double(std::numeric_limits<qint32>::max())));
    ClearCache();
    ForgetSums(pid);
    Counts.SetValue(r.Key(), pid, n);
    // A count of 0 does not take the title out of Extra again. For a list row, whose Basis is
    // null, SetExtra does nothing.
    if (n > 0)
        SetExtra(r.Basis, true);
    return true;
}

// A cell without a value gets an empty string or 0, by the kind of its field, so callers can
// convert the result without testing it. A list row has no booking and shows these defaults in all
// columns but the name and the plans.
QVariant TMAPlanFace::GetValue(const TMAPlanRow& r, TField* f, TValueFormat vf) const {
    if (!f)
        return {};
    const QVariant def = f->Kind == fkStr ? QVariant(QString()) : QVariant(0);
    if (Locked())
        return def;
    QVariant v;
    if (f->ID == fbName)
        v = r.GetName();
    else if (IsMAPlanFID(f->ID))
        v = Counts.GetValue(r.Key(), f->ID - MAPlanFID0);
    else if (r.Buchung)
        v = r.Buchung->GetInternalValue(f->ID);
    if (!v.isValid())
        v = def;
    // vfRaw gives the bare value, which ToExcel and SetAsExample need; other value formats go
    // through the field's format if it has one.
    if (vf != vfRaw && !f->Format.isEmpty())
        return FormatFloat(f->Format, v.toDouble());
    return v;
}

// ---- results -----------------------------------------------------------------------------------

const TMAPlanFace::TSums& TMAPlanFace::Sums(TMAPID pid) const {
    // The sums are made on first request and kept per plan, because one plan's twelve results
    // share them.
    if (const auto it = SumCache.find(pid); it != SumCache.end())
        return it->second;
    TSums s;
    for (const TFieldRow* r : AllRows()) {
        const TTeilBuchung* b = static_cast<const TMAPlanRow*>(r)->Buchung;
        const qint32 n = Counts.GetValue(r->Key(), pid);
        // List rows have no booking and so no price or circulation; they add to the reach results
        // through the MA plan, not to these sums.
        if (!b || n == 0)
            continue;
        s.Brutto += b->GetInternalValue(fbBrutto).toDouble() * n;
        s.Auflage += double(b->GetAnzAuflage()) * n;
        s.GebAuflage += double(Plan.GetGebAuflage(*b)) * n;
    }
    // The reference points into the map. Entries added for other plans leave it valid; it ends
    // when ForgetSums drops this plan.
    return SumCache[pid] = s;
}

// Costs and circulation come from the summed counts, reach and contacts from the MA plan that
// RebuildPlan filled. Both must be up to date for the ratios between them to make sense.
double TMAPlanFace::GetResult(TMAPID pid, int ri) const {
    if (Locked() || !ValidPID(pid))
        return 0;
    const TSums& s = Sums(pid);
    const TMAView& ma = Plan.MAView();
    const auto reach = [&](TMAResult mr) { return ma.GetPResult(GID, pid, s.Brutto, mr); };
    switch (ri) {
    case 0: return s.Brutto;
    case 1: return s.Auflage;
    // A gross of 50,000 with a circulation of 2,000,000 gives 50,000 × 1000 / 2,000,000 = 25 per
    // thousand copies.
    case 2: return SafeDiv(s.Brutto * 1000, s.Auflage);
    case 3: return s.GebAuflage;
    case 4: return SafeDiv(s.Brutto * 1000, s.GebAuflage);
    case 5: return reach(mrNRWPro);
    case 6: return reach(mrNRWTsd);
    // The users are already in thousands, so the factor 1000 of the circulation prices is absent
    // here; the same holds for the contacts in case 10.
    case 7: return SafeDiv(s.Brutto, reach(mrNRWTsd));
    case 8: return reach(mrBRWPro);
    case 9: return reach(mrBRWTsd);
    case 10: return SafeDiv(s.Brutto, reach(mrBRWTsd));
    case 11: return reach(mrKonNut);
    default: return 0;
    }
}

QString TMAPlanFace::GetResultName(int ri) {
    return ri >= 0 && ri < MAPlanResultCount ? QString::fromUtf8(ResultDefs[ri].Caption) : QString();
}

QString TMAPlanFace::GetResultFormat(int ri) {
    return ri >= 0 && ri < MAPlanResultCount ? QString::fromUtf8(ResultDefs[ri].Format) : QString();
}

QString TMAPlanFace::GetResultStr(TMAPID pid, int ri) const {
    // Besides the lock, these tests guard the two array indexes into Cache below.
    if (Locked() || !ValidPID(pid) || ri < 0 || ri >= MAPlanResultCount)
        return {};
    // An optional tells a text not yet made from one that came out empty.
    std::optional<QString>& c = Cache[std::size_t(pid)][std::size_t(ri)];
    if (!c)
        c = FormatFloat(GetResultFormat(ri), GetResult(pid, ri));
    return *c;
}

void TMAPlanFace::ClearCache() {
    for (auto& plan : Cache)
        for (auto& c : plan)
            c.reset();
    KKCache.clear();
}

void TMAPlanFace::ForgetSums(TMAPID pid) {
    if (pid < 0)
        SumCache.clear();
    else
        SumCache.erase(pid);
}

// ---- rows and plans ----------------------------------------------------------------------------

TMAPlanRow* TMAPlanFace::BasisToRow(const TZBasis* b) const {
    // List rows carry a null Basis, so a search for null would otherwise find the first of them.
    if (!b)
        return nullptr;
    for (TFieldRow* r : AllRows())
        if (static_cast<TMAPlanRow*>(r)->Basis == b)
            return static_cast<TMAPlanRow*>(r);
    return nullptr;
}

// A code is entered once at most, which is why a single erase is enough. The order of entry is the
// order in which NewRows adds the extra rows.
void TMAPlanFace::SetExtra(const TZBasis* b, bool enable) {
    if (!b)
        return;
    const auto it = std::find(Extra.begin(), Extra.end(), b->Code());
    if (enable && it == Extra.end())
        Extra.push_back(b->Code());
    else if (!enable && it != Extra.end())
        Extra.erase(it);
}

bool TMAPlanFace::IsExtra(const TZBasis* b) const {
    return b && std::find(Extra.begin(), Extra.end(), b->Code()) != Extra.end();
}

void TMAPlanFace::SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    if (!r || !f || !IsMAPlanEditFID(f->ID))
        return;
    const TMAPID pid = f->ID - MAPlanFID0;
    // The value is read before the loop, since r itself or its group may be among the rows
    // written.
    const QVariant v = r->GetValue(f, vfRaw);
    for (TFieldRow* row : l) {
        // A member's count goes on its group: the member itself keeps none.
        if (TFieldRow* parent = row->Parent()) {
            // Clearing the member first keeps its title from being booked twice, once by itself
            // and once through its group. Several selected members of one group set the same value
            // on it; they do not add up.
            PutCount(*static_cast<TMAPlanRow*>(row), pid, 0);
            PutCount(*static_cast<TMAPlanRow*>(parent), pid, v);
        } else {
            PutCount(*static_cast<TMAPlanRow*>(row), pid, v);
        }
    }
    RebuildPlan(pid);
}

// Goes over all rows, so a row with no count in the source also loses its count in dst on a copy.
// With 2 in dst and 3 in src, a copy leaves 3 and an insert 5.
void TMAPlanFace::CopyOrInsert(TMAPID src, TMAPID dst, bool insert) {
    if (Locked() || !ValidPID(src) || !ValidPID(dst))
        return;
    ClearCache();
    ForgetSums(dst);
    // Every count is read and written before a booking changes: the change of the bookings
    // rebuilds the rows, and nothing here reaches a row afterwards.
    struct TItem {
        TTeilBuchung* Buchung;
        qint32 Cnt;
    };
    std::vector<TItem> items;
    for (TFieldRow* r : AllRows()) {
        const qint32 n =
            insert ? Counts.GetValue(r->Key(), dst) + Counts.GetValue(r->Key(), src) : Counts.GetValue(r->Key(), src);
        Counts.SetValue(r->Key(), dst, n);
        // Only a booking has insertions of its own: a group's member follows its group.
        if (TTeilBuchung* b = static_cast<TMAPlanRow*>(r)->Buchung; b && b->IsMain())
            items.push_back({b, n});
    }
    if (dst == 0) {
        {
            // The inner braces end the update scope before SyncCurrentPlan reads the bookings.
            TZUpdateScope update(Plan.ZView());
            for (const TItem& i : items)
                Plan.ZView().ForceFrequenz(i.Buchung, i.Cnt);
        }
        // Column 0 is read back from the bookings, so it shows the insertions they really have,
        // not the numbers asked of them.
        SyncCurrentPlan();
    }
    RebuildPlan(dst);
}

// ---- texts -------------------------------------------------------------------------------------

QString TMAPlanFace::GetBasisStr(qint32 gid, TValueFormat vf) const {
    const TMAView& ma = Plan.MAView();
    const TMAGroup* g = ma.GetGroup(gid);
    if (!g)
        return QStringLiteral("Undefinierte Gruppe");
    // The group's cases are all the text needs: its results by area are left until asked for.
    ma.MakeValid(*g, vaGrp);
    // Read after MakeValid, which brings the group's results up to date.
    const double ges = g->Results().Ges;
    return g->Name + (vf == vfCooked3 ? QStringLiteral(":\r\n") : QStringLiteral(": ")) +
           FormatFloat(QStringLiteral("#,##0"), ges) + QStringLiteral(" Fälle (") +
           FormatFloat(QStringLiteral("#,##0"), ges * ma.GesTsd()) + QStringLiteral(" Tsd)");
}

// Tab-separated lines: a header whose first cell is the target group's text, the rows, an empty
// line, then the results. Columns follow the order of Fields.
QString TMAPlanFace::GetClipText() const {
    const qint32 n = Fields.Count();
    QStringList lines;
    QStringList head;
    for (qint32 i = 0; i < n; ++i)
        head << (i == 0 ? GetBasisStr(GID, vfRaw) : Fields.Get(i)->Name);
    lines << head.join(u'\t');
    for (TFieldRow* r : AllRows()) {
        QStringList cells;
        for (qint32 i = 0; i < n; ++i)
            cells << r->GetValue(Fields.Get(i), vfCooked1).toString();
        lines << cells.join(u'\t');
    }
    lines << QString();
    for (int ri = 0; ri < MAPlanResultCount; ++ri) {
        QStringList cells;
        for (qint32 i = 0; i < n; ++i) {
            const qint32 id = Fields.Get(i)->ID;
            // The result names stand in the gross column and the values under their plans; other
            // columns get empty cells, so that the tabs still line up.
            cells << (id == fbBrutto    ? GetResultName(ri)
                      : IsMAPlanFID(id) ? GetResultStr(id - MAPlanFID0, ri)
                                        : QString());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TMAPlanFace::ToClipBoard() const { ClipboardSetText(GetClipText()); }

// Fills the sheet column by column. The rows may be a selection, but the results below come from
// GetResult and cover the whole plan.
std::unique_ptr<TExcelSheet> TMAPlanFace::ToExcel(const std::vector<TFieldRow*>& rows) const {
    try {
        auto sheet = std::make_unique<TExcelSheet>(QStringLiteral("MA-Pläne"));
        const qint32 n = qint32(rows.size());
        QString col;
        for (qint32 i = 0; i < Fields.Count(); ++i) {
            TField* f = Fields.Get(i);
            col = NextExcelColumn(col);
            const auto at = [&col](qint32 row) { return col + QString::number(row); };
            sheet->SetCell(at(1), f->Name);
            for (qint32 k = 0; k < n; ++k) {
                // Row 1 holds the captions, so element k goes to row k + 2.
                const QString a = at(k + 2);
                // An error in one cell is written into that cell and the export goes on; errors
                // elsewhere reach the outer handler and end it.
                try {
                    // A cell that the table shows empty stays empty in the sheet, instead of
                    // getting a 0.
                    if (rows[std::size_t(k)]->GetValue(f, vfCooked1).toString().isEmpty())
                        continue;
                    const QVariant v = rows[std::size_t(k)]->GetValue(f, vfRaw);
                    if (v.typeId() == QMetaType::QString) {
                        sheet->SetCell(a, v);
                    } else {
                        // Numbers are stored as numbers with the field's format, so the sheet can
                        // calculate with them.
                        sheet->SetCell(a, v.toDouble());
                        sheet->NumberFormat(a, f->Format);
                    }
                } catch (const std::exception&) {
                    sheet->SetCell(a, QStringLiteral("Fehler!"));
                }
            }
            const bool plan = IsMAPlanFID(f->ID);
            if (f->ID != fbName && !plan)
                continue;
            for (int ri = 0; ri < MAPlanResultCount; ++ri) {
                // One row is left free below the data: with 5 rows the data ends in row 6 and
                // result 0 stands in row 8.
                const QString a = at(n + ri + 3);
                if (!plan) {
                    sheet->SetCell(a, GetResultName(ri));
                    sheet->SetAlign(a, xaRight);
                    continue;
                }
                // The costs per thousand stay live in the sheet: the planner may change a figure.
                const auto derived = [&](const char* formula, int num, int den) {
                    // The operands are result numbers turned into cells of the same column. With 5
                    // rows, result 2 in column F becomes "=if(F9=0,0,round(F8*1000/F9,2))", where
                    // F8 is the gross and F9 the circulation.
                    const QString d = at(n + den + 3);
                    sheet->SetCell(a, QString::fromLatin1(formula).arg(d, at(n + num + 3), d));
                    sheet->SetFontColor(a, clBlue);
                };
                switch (ri) {
                case 2: derived("=if(%1=0,0,round(%2*1000/%3,2))", 0, 1); break;
                case 4: derived("=if(%1=0,0,round(%2*1000/%3,2))", 0, 3); break;
                case 7: derived("=if(%1=0,0,round(%2/%3,2))", 0, 6); break;
                case 10: derived("=if(%1=0,0,round(%2/%3,2))", 0, 9); break;
                default: sheet->SetCell(a, GetResult(f->ID - MAPlanFID0, ri));
                }
                sheet->NumberFormat(a, GetResultFormat(ri));
            }
        }
        sheet->AutoFit();
        // Keeps the caption row and the first four columns in view while scrolling.
        sheet->FreezePanes(QStringLiteral("E2"));
        return sheet;
    } catch (const std::exception&) {
        throw EError(QStringLiteral("Zugriff auf Excel nicht möglich."));
    }
}

// Marks the name of an extra title in maroon. PutCount enters booked newspapers too, so a booked
// row changes colour once a count has been typed for it.
void TMAPlanFace::SetFont(TFieldRow* r, TField* f, TFontRec& font) {
    if (Locked() || !r || !f || f->ID != fbName)
        return;
    if (IsExtra(static_cast<TMAPlanRow*>(r)->Basis))
        font.Color = clMaroon;
}

// ---- plan file ---------------------------------------------------------------------------------

void TMAPlanFace::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAPlanFace::Section);
    TFace::BlockStore(s);
    s.WriteLon(bkMAPlanFace::GID, GID);
    s.WriteByt(bkMAPlanFace::MAListIDS, MAListIDS);
    // One block per code; BlockLoad collects them again in the same order.
    for (const qint32 code : Extra)
        s.WriteLon(bkMAPlanFace::Extra, code);
    s.WriteLongStr(bkMAPlanFace::Counts, Counts.Text());
    s.WriteWor(bkMAPlanFace::KKCols, KKCols.Bits());
    // Set elements alone are written, by index; an index that does not appear in the file stays
    // false on loading.
    for (std::size_t i = 0; i < NotKKSeps.size(); ++i)
        if (NotKKSeps[i])
            s.WriteLon(bkMAPlanFace::NotKKSep, qint32(i));
    // Written twice, as older programs read the second.
    s.WriteWor(bkMAPlanFace::KKCols, KKCols.Bits());
    // Four bytes per plan, little-endian, with plan i at offset 4 * i; BlockLoad reads the same
    // layout.
    QByteArray rec(4 * MAPlanCount, '\0');
    for (int i = 0; i < MAPlanCount; ++i)
        LE::Store<qint32>(rec.data() + 4 * i, ColDefaults[std::size_t(i)]);
    s.WriteRec(bkMAPlanFace::ColDefaults, rec);
    s.WriteEnd(bkMAPlanFace::Section);
}

// With insert, a second plan is merged in: its extra titles and counts are taken over, while
// fields, target group, lists and class settings stay those of the open plan. No rows are made
// here; NewRows builds them from what was read.
void TMAPlanFace::BlockLoad(TBlockStream& s, bool insert) {
    ClearCache();
    ForgetSums();
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkMAPlanFace::Section)) {
        switch (s.ID()) {
        case bkFace::Section:
            if (insert)
                TKeptSection::Skip(s, bkFace::Section);
            else
                TFace::BlockLoad(s, false, Plan.MAView());
            break;
        case bkMAPlanFace::GID:
            if (!insert)
                GID = s.Lon();
            break;
        case bkMAPlanFace::MAListIDS:
            if (!insert)
                MAListIDS = s.Byt();
            break;
        case bkMAPlanFace::Extra:
            // An inserted plan may bring a title that is already there; Extra must stay free of
            // duplicates.
            if (const qint32 code = s.Lon(); std::find(Extra.begin(), Extra.end(), code) == Extra.end())
                Extra.push_back(code);
            break;
        case bkMAPlanFace::Counts: {
            QString text;
            s.ReadLongStr(bkMAPlanFace::Counts, text);
            const auto entries = TCounts::Parse(text);
            // A fresh load takes the row numbers as they stand, and of two lines for one cell the
            // later wins.
            if (!insert) {
                Counts.Clear();
                for (const auto& [rc, v] : entries)
                    Counts.SetValue(rc.first, rc.second, v);
                break;
            }
            // The inserted plan's bookings got new IDs where theirs were taken: its counts follow
            // them and add to the counts there.
            std::map<qint32, qint32> moved;
            // If the booking saved as 1400 is now 2600, the line "1400*3#2" adds 2 to row 2600 in
            // plan 3. Members are entered as well, since they have IDs of their own, so the
            // bookings must be loaded before this block.
            TZView& z = Plan.ZView();
            for (int i = 0; i < z.BuchungenCount(); ++i) {
                const TBuchung* b = z.GetBuchung(i);
                moved.try_emplace(b->OldID, b->ID);
                for (const auto& p : b->Teile)
                    moved.try_emplace(p->OldID, p->ID);
            }
            // Bookings whose OldID is 0 all share this one key, which therefore identifies none of
            // them.
            moved.erase(0);
            for (const auto& [rc, v] : entries) {
                const auto it = moved.find(rc.first);
                // A row number not found among the old IDs, such as the key of a newspaper list,
                // is kept unchanged.
                const qint32 r = it == moved.end() ? rc.first : it->second;
                // Added in 64 bits and capped, so that two large counts cannot overflow into a
                // negative one.
                const qint64 sum = qint64(Counts.GetValue(r, rc.second)) + v;
                Counts.SetValue(r, rc.second, qint32(std::min<qint64>(sum, std::numeric_limits<qint32>::max())));
            }
            break;
        }
        case bkMAPlanFace::KKCols:
            if (!insert)
                KKCols = TKKCols::FromBits(s.Wor());
            break;
        case bkMAPlanFace::NotKKSep:
            // An index no distribution can reach comes from a damaged file: it is passed over.
            if (const qint32 i = s.Lon(); !insert && i >= 0 && i < MAKKlassenMax) {
                // The vector grows just as far as the highest index read.
                if (NotKKSeps.size() <= std::size_t(i))
                    NotKKSeps.resize(std::size_t(i) + 1, false);
                NotKKSeps[std::size_t(i)] = true;
            }
            break;
        case bkMAPlanFace::ColDefaults: {
            QByteArray rec(4 * MAPlanCount, '\0');
            s.ReadRec(bkMAPlanFace::ColDefaults, rec);
            for (int i = 0; i < MAPlanCount; ++i)
                ColDefaults[std::size_t(i)] = std::clamp(LE::Load<qint32>(rec.constData() + 4 * i), 0, 100);
            break;
        }
        default: break;
        }
    }
    // The current plan follows the bookings, whatever a file says of its column.
    if (TField* f = Fields.GetField(MAPlanFID0))
        f->Properties = MS;
}
