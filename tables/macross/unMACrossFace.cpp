// tables/macross/unMACrossFace.cpp
#include "macross/unMACrossFace.h"

#include "base/unMatch.h"
#include "base/unUtils.h"
#include "macross/unMACrossFaceBlocks.h"
#include "face/unClipboard.h"
#include "face/unFaceBlocks.h"
#include "files/unBlockStream.h"
#include "files/unKeptSection.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "survey/unMAView.h"
#include "views/unGBasis.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <unordered_set>

// ---- captions ----------------------------------------------------------------------------------

namespace {

struct TResultDef {
    const char* Caption;
    const char* ListCaption;
};
// Indexed by TMACrossResult, so the order must follow that enum. The blank first entry belongs to
// crNone, which is an empty slot and not a figure.
const TResultDef ResultDefs[MACrossResultCount] = {
    {"", ""},
    {"Fälle", "Fälle"},
    {"Tsd", "Hochrechnung in Tsd"},
    {"Basis%", "Prozent auf Basis"},
    {"Zeile[%]", "Prozent auf Zeilenbasis"},
    {"Spalte[%]", "Prozent auf Spaltenbasis"},
    {"Index", "Affinitätsindex"},
    {"ØAlter", "Durchschnitts-Alter"},
    {"ØEink[€]", "Durchschnitts-Nettoeinkommen"},
    {"ØHH-Eink[€]", "Durchschnitts-Haushaltsnettoeinkommen"},
};

// Kinds shown in a new table: up to the index; the averages are there, switched off.
constexpr int FirstHiddenKind = crAlter;

// Put before the captions of an item whose reference cannot be resolved on loading; see CheckItem.
const QString Undefiniert = QStringLiteral("Undefiniert: ");

} // namespace

QString MACrossResultCaption(TMACrossResult cr) {
    return cr < MACrossResultCount ? QString::fromUtf8(ResultDefs[cr].Caption) : QString();
}

QString MACrossResultListCaption(TMACrossResult cr) {
    return cr < MACrossResultCount ? QString::fromUtf8(ResultDefs[cr].ListCaption) : QString();
}

// Percentages and the average age get one decimal, all other kinds are shown as whole numbers. The
// last section of the format shows a zero as "-".
QString MACrossResultFormat(TMACrossResult cr) {
    switch (cr) {
    case crProBasis:
    case crProRow:
    case crProCol:
    case crAlter: return QStringLiteral("#,##0.0;;-");
    default: return QStringLiteral("#,##0;;-");
    }
}

QString MACrossReaderTitle(TMACrossReader r) {
    switch (r) {
    case rdKontakte: return QStringLiteral("Kontakte");
    case rdKernleser: return QStringLiteral("Kernleser");
    case rdWLK: return QStringLiteral("Weitester Leserkreis");
    default: return QStringLiteral("Nutzer");
    }
}

// ---- items -------------------------------------------------------------------------------------

void TMACrossItem::BlockStore(TBlockStream& s) const {
    // Valid is not written: it depends on the survey and the plan at hand and is determined again
    // by CheckItem after loading.
    s.WriteBegin(bkMACrossItem::Section);
    s.WriteLon(bkMACrossItem::ID, ID);
    s.WriteByt(bkMACrossItem::Typ, Typ);
    s.WriteStr(bkMACrossItem::WName, WName);
    s.WriteStr(bkMACrossItem::MName, MName);
    s.WriteStr(bkMACrossItem::Inhalt, Inhalt);
    s.WriteLon(bkMACrossItem::ItemKonst, ItemKonst);
    s.WriteLon(bkMACrossItem::ItemValue, ItemValue);
    s.WriteLon(bkMACrossItem::Traeger, Traeger);
    s.WriteLon(bkMACrossItem::GCode, GCode);
    s.WriteLon(bkMACrossItem::Group, Group);
    s.WriteByt(bkMACrossItem::Plan, Plan);
    s.WriteByt(bkMACrossItem::Hit, Hit);
    s.WriteByt(bkMACrossItem::NettoBrutto, NettoBrutto);
    s.WriteEnd(bkMACrossItem::Section);
}

void TMACrossItem::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkMACrossItem::Section)) {
        // The fields may come in any order. A field that is not in the file keeps its default, and
        // an unknown one is ignored.
        switch (s.ID()) {
        case bkMACrossItem::ID: ID = s.Lon(); break;
        case bkMACrossItem::Typ: Typ = s.Byt(); break;
        case bkMACrossItem::WName: WName = s.Str(); break;
        case bkMACrossItem::MName: MName = s.Str(); break;
        case bkMACrossItem::Inhalt: Inhalt = s.Str(); break;
        case bkMACrossItem::ItemKonst: ItemKonst = s.Lon(); break;
        case bkMACrossItem::ItemValue: ItemValue = s.Lon(); break;
        case bkMACrossItem::Traeger: Traeger = s.Lon(); break;
        case bkMACrossItem::GCode: GCode = s.Lon(); break;
        case bkMACrossItem::Group: Group = s.Lon(); break;
        case bkMACrossItem::Plan: Plan = s.Byt(); break;
        case bkMACrossItem::Hit: Hit = s.Byt(); break;
        case bkMACrossItem::NettoBrutto: NettoBrutto = s.Byt(); break;
        default: break;
        }
    }
}

namespace {

// Splits the one choice of reader into the two fields the calculation needs: rdKontakte is hiRW
// with gross counting, rdKernleser and rdWLK set their own hit with net counting, and anything
// else is hiRW with net counting. WName must be set before the call, because Inhalt is built from
// it.
void SetReader(TMACrossItem& i, TMACrossReader reader) {
    i.Hit = reader == rdKernleser ? hiKL : reader == rdWLK ? hiWLK : hiRW;
    i.NettoBrutto = reader == rdKontakte ? nbBrutto : nbNetto;
    i.MName = MACrossReaderTitle(reader);
    i.Inhalt = i.MName + QStringLiteral(": ") + i.WName;
}

} // namespace

// The characteristic is identified by ItemKonst and ItemValue; the names serve only for display.
// MName takes the caller's title, which also decides the band or header the item is grouped under,
// while Inhalt uses the survey's own name. As in the other New functions here, the ID is not set:
// the item needs one from GetNewCID before cells can be looked up for it.
std::unique_ptr<TMACrossItem> NewMerkmalItem(const TMAData& data, const TMAItem& item, const QString& title) {
    auto i = std::make_unique<TMACrossItem>();
    i->Typ = ciItem;
    i->ItemKonst = item.Rec.Konst;
    i->ItemValue = item.Rec.Wert;
    i->WName = data.GetName(item.Rec.WName);
    i->MName = title;
    i->Inhalt = data.GetName(item.Rec.MName) + QStringLiteral(": ") + i->WName;
    return i;
}

std::unique_ptr<TMACrossItem> NewTraegerItem(qint32 code, const QString& name, TMACrossReader reader) {
    auto i = std::make_unique<TMACrossItem>();
    i->Typ = ciTraeger;
    i->Traeger = code;
    i->WName = name;
    SetReader(*i, reader);
    return i;
}

std::unique_ptr<TMACrossItem> NewPlanItem(qint32 pid, const QString& name, TMACrossReader reader) {
    auto i = std::make_unique<TMACrossItem>();
    i->Typ = ciPlan;
    // Clamped before the cast, because a number that does not fit in a byte would wrap round to
    // another plan; -3 becomes 0.
    i->Plan = quint8(std::clamp(pid, 0, MAPIDMax));
    i->WName = name;
    SetReader(*i, reader);
    return i;
}

// MName stays empty, so Build gives a group no header row and BandOf gives its columns a band of
// their own. The same holds for the areas below.
std::unique_ptr<TMACrossItem> NewGroupItem(qint32 gid, const QString& name) {
    auto i = std::make_unique<TMACrossItem>();
    i->Typ = ciGroup;
    i->Group = gid;
    i->WName = name;
    i->Inhalt = name;
    return i;
}

std::unique_ptr<TMACrossItem> NewAreaItem(qint32 code, const QString& text) {
    auto i = std::make_unique<TMACrossItem>();
    i->Typ = ciGCode;
    i->GCode = code;
    i->WName = text;
    i->Inhalt = text;
    return i;
}

// ---- areas -------------------------------------------------------------------------------------

QString AreaText(const TGBasis& b) {
    // SearchAreas uses this text as its key too: areas with the same text appear only once in a
    // result.
    const QString kind = GebietsArtName(b.Art());
    QString text = b.Name();
    if (kind.isEmpty())
        return text;
    text += QStringLiteral(" (") + kind;
    if (b.Art() == gaGem)
        text += QStringLiteral(", PLZ: ") + PLZPattern(b.GetPLZBereich());
    return text + u')';
}

TGSearchMode GSearchModeFor(const QString& text, TGSearchMode current) {
    // An emptied search box says nothing about the kind of search, so the mode stays as it was.
    if (text.isEmpty())
        return current;
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    // Digits can mean either number search, so gsGKZ is kept if it is already on and gsPLZ is
    // taken otherwise. Going from "80" to "80a" switches to gsName. "-1" is searched as a name
    // although it matches the number pattern.
    if (number.match(text).hasMatch() && text != QStringLiteral("-1"))
        return current == gsGKZ ? gsGKZ : gsPLZ;
    return gsName;
}

std::vector<std::pair<QString, TGBasis*>> SearchAreas(const TGView& view, const QString& text, TGSearchMode mode) {
    std::map<QString, TGBasis*> found; // by text, each once
    if (text.isEmpty())
        return {};
    // Turns the typed beginning of a number into the range of numbers that start with it: "80"
    // with five places gives 80000 to 80999, and "01" gives 1000 to 1999. Input longer than the
    // number of places is cut off.
    const auto bounds = [&text](int places) {
        const QString lo = text.leftJustified(places, u'0', true);
        const QString hi = text.leftJustified(places, u'9', true);
        return std::pair{lo.toLongLong(), hi.toLongLong()};
    };
    if (mode == gsGKZ) {
        const auto [lo, hi] = bounds(8);
        for (const auto& b : view.Basen)
            if (const qint64 k = b->Gebiet.GKZ(); k >= lo && k <= hi)
                found.try_emplace(AreaText(*b), b.get());
    } else if (mode == gsPLZ) {
        const auto range = bounds(5);
        const qint64 lo = range.first, hi = range.second;
        for (const auto& b : view.Basen) {
            // Only areas of this kind are compared by postcode; one postcode within the range is
            // enough for a hit.
            if (b->Art() != gaGem)
                continue;
            const std::vector<qint32> l = b->GetPLZList(false);
            if (std::any_of(l.begin(), l.end(), [lo, hi](qint32 p) { return p >= lo && p <= hi; }))
                found.try_emplace(AreaText(*b), b.get());
        }
    } else {
        const QString pattern = text + u'*';
        // The text before a wildcard must lead the area's text: most areas fail on their name
        // without their text being made.
        const qsizetype wild = text.indexOf(QRegularExpression(QStringLiteral("[*?]")));
        const QString lead = wild < 0 ? text : text.left(wild);
        for (const auto& b : view.Basen) {
            const QString name = b->Name();
            // The shortcut applies only when the lead fits into the name. A longer one can reach
            // into the part that AreaText appends: "Ulm (" is longer than "Ulm" and can still
            // match, so it has to be compared with the full text.
            if (lead.size() <= name.size() && !name.startsWith(lead, Qt::CaseInsensitive))
                continue;
            const QString t = AreaText(*b);
            if (MatchPattern(pattern, t))
                found.try_emplace(t, b.get());
        }
    }
    std::vector<std::pair<QString, TGBasis*>> l;
    l.reserve(found.size());
    for (auto& [t, b] : found)
        l.emplace_back(t, b);
    // The map is ordered by character codes, which puts umlauts behind z; the list is sorted again
    // by the rules of the user's language.
    std::stable_sort(l.begin(), l.end(),
                     [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    return l;
}

// ---- the definition ----------------------------------------------------------------------------

std::size_t TMACross::TCellHash::operator()(const TCellKey& k) const noexcept {
    // Each ID is mixed in after a multiplication, so that swapping row and column gives another
    // hash. The casts to quint32 keep a negative ID from spreading its sign over the upper half.
    quint64 h = quint32(k.GID);
    h = h * 0x9E3779B97F4A7C15ull + quint32(k.Row);
    h = h * 0x9E3779B97F4A7C15ull + quint32(k.Col);
    return std::size_t(h ^ (h >> 29));
}

// Holds the definition, that is the row and column items and the kinds of result, and computes
// cells on demand: GetResult asks GetCell, which intersects the group's set with the sets of the
// two items and keeps the outcome. Without a plan there is no survey view, and all results are 0.
TMACross::TMACross(TPlan* plan) : Plan(plan), MAView(plan ? &plan->MAView() : nullptr) { SetNew(); }

TMACross::~TMACross() = default;

void TMACross::SetNew() {
    Rows.clear();
    Cols.clear();
    // IDs start again from 1 after this, so a cached cell of an old item would otherwise be taken
    // for that of a new one.
    ClearCache();
    CIDMax = 0;
    GID = 0;
    CResults = {};
    // Slot i starts with kind i; the order of the slots is the order in which the columns appear.
    // crNone in slot 0 is passed over by Build despite being marked visible.
    for (int i = 0; i < MACrossResultCount; ++i)
        CResults[std::size_t(i)] = {TMACrossResult(i), i < FirstHiddenKind};
}

void TMACross::Assign(const TMACross& source) {
    // The items belong to their table through unique_ptr, so they are copied one by one. They keep
    // their IDs, while Plan and MAView remain those of this object.
    const auto copy = [](const TMACrossItems& from, TMACrossItems& to) {
        to.clear();
        for (const auto& i : from)
            to.push_back(std::make_unique<TMACrossItem>(*i));
    };
    copy(source.Rows, Rows);
    copy(source.Cols, Cols);
    GID = source.GID;
    CIDMax = source.CIDMax;
    CResults = source.CResults;
}

namespace {

TMACrossItem* FindItem(const TMACrossItems& l, qint32 cid) {
    const auto it = std::find_if(l.begin(), l.end(), [cid](const auto& i) { return i->ID == cid; });
    return it == l.end() ? nullptr : it->get();
}

} // namespace

TMACrossItem* TMACross::GetRowItem(qint32 cid) const { return FindItem(Rows, cid); }

TMACrossItem* TMACross::GetColItem(qint32 cid) const { return FindItem(Cols, cid); }

// Cells and item sets are kept by ID and do not notice a change of what an ID stands for. This has
// to be called when items, groups or survey data change.
void TMACross::ClearCache() {
    Cache.clear();
    ItemSets.clear();
}

TMACross::TItemSet TMACross::MakeItemSet(const TMACrossItem& item) const {
    TItemSet s;
    const TMAData& data = MAView->Data();
    // An empty set with All off matches nobody. Leaving All on would do the opposite and put no
    // restriction on the cell.
    const auto none = [&] {
        s.All = false;
        s.Set = data.NewIBools();
    };
    if (!item.Valid) {
        none();
        return s;
    }
    // The plan whose readers count: the stored plan for a plan item, or a fresh one holding just
    // the medium with a 1. An invalid number gives an empty plan.
    const auto planOf = [&]() -> TMAPlan {
        if (item.Typ == ciPlan)
            return ValidPID(item.Plan) ? MAView->Plaene->GetPlan(item.Plan) : TMAData::NewMAPlan();
        TMAPlan p = TMAData::NewMAPlan();
        if (item.Traeger > 0 && item.Traeger < MATraegerCount)
            TMAData::TraegerToMAPlan(p, item.Traeger, 1);
        return p;
    };
    switch (item.Typ) {
    case ciItem:
        s.All = false;
        s.Set = data.GetIBools(data.GetItem(item.ItemKonst, item.ItemValue));
        break;
    case ciGCode: {
        TXBools gb = TMAData::NewGBools();
        // An area known to the plan's view may stand for several area codes, and all of them are
        // set. Otherwise the code is used by itself.
        const TOBasis* o = Plan ? Plan->OView().GetBasis(item.GCode) : nullptr;
        if (o)
            for (const qint32 code : o->GetMAGList())
                SetXBool(gb, code);
        else
            SetXBool(gb, item.GCode); // a code beyond the area set sets nothing
        data.CompleteGBools(gb);
        s.All = false;
        s.Set = data.GetIBoolsWO(gb);
        break;
    }
    case ciGroup:
        if (const TMAGroup* g = MAView->GetGroup(item.Group)) {
            // The group's set may be out of date until this call, so it must come before IGrp is
            // copied.
            MAView->MakeGValid(*g);
            s.All = false;
            s.Set = g->Results().IGrp;
        } else {
            none();
        }
        break;
    case ciTraeger:
    case ciPlan:
        // hiKL and hiWLK turn the plan into a fixed set of respondents, and the item then acts
        // like a characteristic. In the default case the plan itself is handed on, so that
        // GetCrossResult can work with it net or gross.
        switch (item.Hit) {
        case hiKL:
            s.All = false;
            s.Set = data.GetIBoolsKernleser(planOf());
            break;
        case hiWLK:
            s.All = false;
            s.Set = data.GetIBoolsWLK(planOf());
            break;
        default:
            s.Plan = planOf();
            s.NB = item.NettoBrutto == nbBrutto ? nbBrutto : nbNetto;
            // A medium is also narrowed to its readers. A plan item leaves All on and takes effect
            // only through s.Plan.
            if (item.Typ == ciTraeger) {
                s.All = false;
                s.Set = ReadersOf(item.Traeger);
            }
            break;
        }
        break;
    default: none(); break;
    }
    return s;
}

// Going through the whole survey is the expensive part, so one pass collects the readers of the
// requested medium and of all media in the table's rows and columns that are not known yet.
const TXBools& TMACross::ReadersOf(qint32 code) const {
    if (const auto it = Readers.find(code); it != Readers.end())
        return it->second;
    const TMAData& data = MAView->Data();
    // Maps a medium's code to its place in sets; -1 means that the medium is not wanted in this
    // pass.
    std::vector<qint32> slot(MATraegerCount, -1);
    std::vector<TXBools*> sets;
    const auto want = [&](qint32 c) {
        if (c > 0 && c < MATraegerCount && slot[std::size_t(c)] < 0 && !Readers.count(c)) {
            slot[std::size_t(c)] = qint32(sets.size());
            // The pointers must stay valid while further sets are added, so Readers needs a
            // container that does not move its elements as it grows.
            sets.push_back(&(Readers[c] = data.NewIBools()));
        }
    };
    want(code);
    for (const TMACrossItems* l : {&Rows, &Cols})
        for (const auto& i : *l)
            if (i->Typ == ciTraeger)
                want(i->Traeger);
    // With nothing new to collect, the pass over the survey is skipped. In the pass, a respondent
    // counts as a reader as soon as there is an entry for the medium; the entry's value plays no
    // part.
    if (!sets.empty())
        for (qint32 i = 0; i < data.GesNum(); ++i)
            for (const TNKVValue& r : data.NKVOf(i))
                if (const qint32 k = r.Traeger < MATraegerCount ? slot[r.Traeger] : -1; k >= 0)
                    SetXBool(*sets[std::size_t(k)], i);
    // A code outside the survey's range reads nobody.
    return Readers.try_emplace(code, data.NewIBools()).first->second;
}

const TMACross::TItemSet& TMACross::ItemSet(const TMACrossItem* item, bool row) const {
    static const TItemSet all;
    // No item means the totals, which restrict nothing. An ID that GetRowItem or GetColItem cannot
    // find ends up here too.
    if (!item)
        return all;
    // Rows use their ID and columns a negative key, so both share one map without meeting: row 5
    // has key 5, column 5 has key -6.
    const qint32 key = row ? item->ID : -item->ID - 1;
    auto it = ItemSets.find(key);
    if (it == ItemSets.end())
        it = ItemSets.emplace(key, MakeItemSet(*item)).first;
    return it->second;
}

const TCrossResult& TMACross::GetCell(const TMAGroup& g, qint32 rowCID, qint32 colCID) const {
    // Looks up and reserves the cell in one step. The group's results must already be valid, which
    // GetResult sees to; an ID of 0 stands for the totals of that direction.
    const auto [it, added] = Cache.try_emplace(TCellKey{g.ID, rowCID, colCID});
    if (!added)
        return it->second;
    // Still in use after the column's set has been made, so ItemSets must keep its elements in
    // place when it grows.
    const TItemSet& r = ItemSet(rowCID ? GetRowItem(rowCID) : nullptr, true);
    const TItemSet& c = ItemSet(colCID ? GetColItem(colCID) : nullptr, false);
    const TXBools* set = &g.Results().IGrp;
    if (!r.All) {
        AndXBools(*set, r.Set, Scratch);
        set = &Scratch;
    }
    if (!c.All) {
        // With both restrictions, set already points to Scratch, so AndXBools has to allow its
        // target to be one of its sources. As Scratch is shared by all calls, two cells must not
        // be computed at the same time.
        AndXBools(*set, c.Set, Scratch);
        set = &Scratch;
    }
    it->second = MAView->Data().GetCrossResult(*set, r.Plan, c.Plan, r.NB, c.NB);
    return it->second;
}

double TMACross::GetResult(qint32 rowCID, qint32 colCID, TMACrossResult cr, qint32 gid) const {
    if (!MAView)
        return 0;
    const TMAGroup* g = MAView->GetGroup(gid);
    if (!g)
        return 0;
    // GetCell reads the group's set directly, so the group has to be brought up to date first.
    MAView->MakeGValid(*g);
    const auto f = [&](qint32 r, qint32 c) { return GetCell(*g, r, c).Faelle; };
    switch (cr) {
    case crNone:
    case crFal: return f(rowCID, colCID);
    case crTsd: return f(rowCID, colCID) * MAView->GesTsd();
    // With 50 cases in the cell, 200 in the row total, 400 in the column total and a base of 1000,
    // this gives 5, the row percentage 25 and the column percentage 12.5.
    case crProBasis: return SafeDiv(f(rowCID, colCID), g->Results().Ges) * 100;
    case crProRow: return SafeDiv(f(rowCID, colCID), f(rowCID, 0)) * 100;
    case crProCol: return SafeDiv(f(rowCID, colCID), f(0, colCID)) * 100;
    // Relates the column percentage to the share of the row in the whole base. With 50 in the
    // cell, 200 in the row, 400 in the column and 1000 in all, 12.5 / 0.2 gives 62.5; 100 means
    // that the column is average.
    case crIndex: return SafeDiv(SafeDiv(f(rowCID, colCID), f(0, colCID)) * 100, SafeDiv(f(rowCID, 0), f(0, 0)));
    // The averages divide a sum kept in the cell by the cases of the same cell, so they need no
    // totals.
    case crAlter: {
        const TCrossResult& c = GetCell(*g, rowCID, colCID);
        return SafeDiv(c.NAlter, c.Faelle);
    }
    case crEink: {
        const TCrossResult& c = GetCell(*g, rowCID, colCID);
        return SafeDiv(c.NEink, c.Faelle);
    }
    case crHHEink: {
        const TCrossResult& c = GetCell(*g, rowCID, colCID);
        return SafeDiv(c.NHHEink, c.Faelle);
    }
    }
    return 0;
}

// ---- plan file ---------------------------------------------------------------------------------

void TMACross::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMACross::Section);
    // Must stand before the items: on loading, CheckItem uses it to translate each
    // characteristic's constant into the survey at hand.
    s.WriteStr(bkMACross::ItemID, MAView ? MAView->Data().GetItemID() : QString());
    s.WriteBegin(bkMACross::Cols);
    for (const auto& i : Cols)
        i->BlockStore(s);
    s.WriteEnd(bkMACross::Cols);
    s.WriteBegin(bkMACross::Rows);
    for (const auto& i : Rows)
        i->BlockStore(s);
    s.WriteEnd(bkMACross::Rows);
    s.WriteLon(bkMACross::GID, GID);
    s.WriteLon(bkMACross::CIDMax, CIDMax);
    // Two bytes for each slot, the kind and whether it is shown. Empty slots are written too, so
    // the record has a fixed length and keeps the order of the kinds.
    QByteArray rec(2 * CResultCount, '\0');
    for (int i = 0; i < CResultCount; ++i) {
        rec[2 * i] = char(CResults[std::size_t(i)].Value);
        rec[2 * i + 1] = CResults[std::size_t(i)].Visible ? 1 : 0;
    }
    s.WriteRec(bkMACross::CResults, rec);
    s.WriteEnd(bkMACross::Section);
}

void TMACross::CheckItem(TMACrossItem& item, const QString& itemsID) const {
    bool valid = false;
    switch (item.Typ) {
    case ciItem:
        // The constant is translated from the survey named in the file; a result that is not above
        // 0 means that the characteristic does not exist here.
        if (MAView)
            item.ItemKonst = MAView->Data().ValidKonst(itemsID, item.ItemKonst);
        valid = item.ItemKonst > 0;
        break;
    case ciTraeger:
        valid = item.Hit < MAHitCount && item.NettoBrutto <= nbBrutto && Plan && Plan->ZView().GetBasis(item.Traeger);
        break;
    case ciGCode: valid = true; break;
    case ciPlan: valid = item.Hit < MAHitCount && item.NettoBrutto <= nbBrutto && ValidPID(item.Plan); break;
    case ciGroup:
        // The group must exist and also have a definition.
        if (const TMAGroup* g = MAView ? MAView->GetGroup(item.Group) : nullptr)
            valid = g->Node && g->Node->Defined();
        break;
    default: break;
    }
    item.Valid = valid;
    if (valid)
        return;
    // The item stays in the table under a marked caption, so rows and columns keep their places.
    // MakeItemSet gives it an empty set, and its cells count nobody.
    item.MName = Undefiniert + item.MName;
    item.Inhalt = Undefiniert + item.Inhalt;
    item.ItemKonst = 0;
    item.ItemValue = 0;
    item.Traeger = 0;
}

void TMACross::CompleteResults() {
    // Appended after the last kind the file holds, so that no kind it holds is overwritten.
    const auto first = CResults.begin(), end = CResults.begin() + MACrossResultCount;
    // Adds only the averages that the file lacks; a missing kind from before FirstHiddenKind is
    // not brought back.
    for (int k = FirstHiddenKind; k < MACrossResultCount; ++k) {
        if (std::any_of(first, end, [k](const TCResult& r) { return r.Value == k; }))
            continue;
        // Searches from the end: base() of the result is the slot after the last one in use. With
        // slots 1 to 6 filled and 7 to 9 empty, the three averages go to 7, 8 and 9.
        auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                 [](const TCResult& r) { return r.Value != crNone; });
        auto free = std::find_if(last.base(), end, [](const TCResult& r) { return r.Value == crNone; });
        // With nothing free behind the last kind, a gap further up is taken.
        if (free == end)
            free = std::find_if(first, end, [](const TCResult& r) { return r.Value == crNone; });
        if (free != end)
            *free = {TMACrossResult(k), false};
    }
}

void TMACross::BlockLoad(TBlockStream& s, bool insert) {
    // A plain load replaces the definition. An insert takes over the file's table only when this
    // one has no rows and no columns.
    if (!insert) {
        SetNew();
    } else if (!Rows.empty() || !Cols.empty()) {
        // The plan's own table stays; the file's is passed over.
        TKeptSection::Skip(s, bkMACross::Section);
        return;
    }
    ClearCache();
    QString itemsID;
    const auto readItems = [&](quint16 section, TMACrossItems& to) {
        while (s.ReadBlock(section)) {
            if (s.ID() != bkMACrossItem::Section)
                continue;
            auto item = std::make_unique<TMACrossItem>();
            item->BlockLoad(s);
            // The built-in groups keep their IDs; a planner's group moved like the inserted groups.
            if (item->Typ == ciGroup && item->Group >= GIDUser && MAView)
                item->Group = qint32(std::min<qint64>(qint64(item->Group) + MAView->GIDOffset, GIDLimit));
            // Comes after the group's number has been moved, because the check looks the group up
            // under its new number.
            CheckItem(*item, itemsID);
            to.push_back(std::move(item));
        }
    };
    while (s.ReadBlock(bkMACross::Section)) {
        switch (s.ID()) {
        case bkMACross::ItemID: itemsID = s.Str(); break;
        case bkMACross::Cols: readItems(bkMACross::Cols, Cols); break;
        case bkMACross::Rows: readItems(bkMACross::Rows, Rows); break;
        case bkMACross::GID:
            GID = s.Lon();
            // Moved like the groups of the items, so that the table still refers to the same
            // group. The sum is made in 64 bits and capped, since the number from the file may be
            // large.
            if (GID >= GIDUser && MAView)
                GID = qint32(std::min<qint64>(qint64(GID) + MAView->GIDOffset, GIDLimit));
            break;
        // Kept below the limit so that counting up in GetNewCID stays within range.
        case bkMACross::CIDMax: CIDMax = std::clamp(s.Lon(), 0, CIDLimit - 1); break;
        case bkMACross::CResults: {
            // Filled with zeros beforehand: a slot that the record does not cover reads as crNone
            // and not shown.
            QByteArray rec(2 * CResultCount, '\0');
            s.ReadRec(bkMACross::CResults, rec);
            for (int i = 0; i < CResultCount; ++i) {
                const quint8 kind = quint8(rec[2 * i]);
                // A kind this program does not know is left out rather than looked up.
                CResults[std::size_t(i)] = kind < MACrossResultCount
                                               ? TCResult{TMACrossResult(kind), rec[2 * i + 1] != 0}
                                               : TCResult{crNone, false};
            }
            break;
        }
        default: break;
        }
    }
    // IDs handed out later must not meet an item's. A damaged file may name the totals (0), the
    // name column (-1), a taken ID or one at the end of the range: that item gets a new ID.
    std::vector<TMACrossItem*> renamed;
    // Shared by rows and columns: an ID may occur only once in the whole table, and the first item
    // to claim it keeps it.
    std::unordered_set<qint32> taken;
    for (const TMACrossItems* l : {&Rows, &Cols})
        for (const auto& i : *l)
            if (i->ID > 0 && i->ID < CIDLimit && taken.insert(i->ID).second)
                CIDMax = std::max(CIDMax, i->ID);
            else
                renamed.push_back(i.get());
    // New IDs are given only after all items have been seen, when CIDMax is at the highest one in
    // use. With the IDs 3, 9 and 3 and a stored maximum of 4, the second 3 becomes 10.
    for (TMACrossItem* i : renamed)
        i->ID = GetNewCID();
    CompleteResults();
}

qint32 TMACross::GetNewCID() {
    // Counts up, so the ID of a removed item is not given out again as long as there is room. At
    // the end of the range the lowest free number is searched.
    if (CIDMax < CIDLimit - 1)
        return ++CIDMax;
    std::vector<qint32> used;
    for (const TMACrossItems* l : {&Rows, &Cols})
        for (const auto& i : *l)
            used.push_back(i->ID);
    return LowestFreeID(std::move(used), 1);
}

// ---- rows --------------------------------------------------------------------------------------

QVariant TMACrossRow::GetValue(TField* f, TValueFormat vf) const { return Face.GetValue(*this, f, vf); }

// ---- the face ----------------------------------------------------------------------------------

TMACrossFace::TMACrossFace(TPlan& plan) : TFace(fiMACrossFace), Plan(plan), Cross(&plan) {}

void TMACrossFace::SetNew() {
    TFace::SetNew();
    Cross.SetNew();
    Bands.clear();
    Subbands.clear();
    // Comes last, as the columns and rows are derived from the definition that has just been
    // reset.
    Build();
}

qint32 TMACrossFace::BandOf(TBandIndex& index, qint32 cid) {
    // The fixed columns share one band; the columns of an item share one, and so do the items of
    // one characteristic (one MName).
    const TMACrossItem* item = cid > 0 ? Cross.GetColItem(cid) : nullptr;
    // The name decides and not the position, so columns of one characteristic share a band even
    // when others stand between them.
    if (item && !item->MName.isEmpty()) {
        if (const auto it = index.ByName.constFind(item->MName); it != index.ByName.cend())
            return *it;
        Bands.append(item->MName);
        return index.ByName[item->MName] = qint32(Bands.size()) - 1;
    }
    // The name column (-1) and the totals (0) both become key 0 and share one band without a
    // caption; an unnamed item with ID 7 gets key 7.
    const qint32 key = std::max(cid, 0);
    if (const auto it = index.ByCID.constFind(key); it != index.ByCID.cend())
        return *it;
    Bands.append(QString());
    return index.ByCID[key] = qint32(Bands.size()) - 1;
}

// Unlike the bands, these are found by ID alone, so two items with the same name keep separate
// captions.
qint32 TMACrossFace::SubbandOf(TBandIndex& index, qint32 cid) {
    if (const auto it = index.SubbandByCID.constFind(cid); it != index.SubbandByCID.cend())
        return *it;
    const TMACrossItem* item = cid > 0 ? Cross.GetColItem(cid) : nullptr;
    Subbands.append(cid == 0 ? QStringLiteral("Basis") : item ? item->WName : QString());
    return index.SubbandByCID[cid] = qint32(Subbands.size()) - 1;
}

void TMACrossFace::AddCrossCol(TBandIndex& index, TMACrossResult cr, qint32 cid, TFieldProperties props, qint32 width) {
    auto f = std::make_unique<TMACrossField>();
    f->Kind = cid == -1 ? fkStr : fkNum;
    // Numbered by position from NameFID, which the name column gets as the first one. The number
    // therefore belongs to a place and not to an item: after another Build it may stand for a
    // different column, and CID and CResult tell what a column shows.
    f->ID = NameFID + Fields.Count();
    f->CID = cid;
    f->CResult = cr;
    f->Name = MACrossResultCaption(cr);
    f->Format = MACrossResultFormat(cr);
    props.Include(fpSiz);
    f->Properties = props;
    f->Band = BandOf(index, cid);
    f->Subband = SubbandOf(index, cid);
    // Kept because f is empty after the move, and width and visibility can be set only once the
    // column is in the catalogue.
    const qint32 id = f->ID;
    Fields.Add(std::move(f));
    Fields.SetWidth(id, width);
    Fields.SetVisible(id, true);
}

void TMACrossFace::Build() {
    Lock();
    std::array<qint32, MACrossResultCount> widths;
    widths.fill(10);
    widths[crNone] = 43;
    // Read before the columns are cleared, so that widths survive a rebuild. They are kept by kind
    // and not by column: of several columns of one kind, the last one counts.
    for (qint32 i = 0; i < Fields.Count(); ++i)
        if (const auto* f = dynamic_cast<const TMACrossField*>(Fields.Get(i)); f && f->CResult < MACrossResultCount)
            widths[f->CResult] = Fields.Col(i).Width;
    Fields.Clear();
    Bands.clear();
    Subbands.clear();
    TBandIndex index;
    AddCrossCol(index, crNone, -1, {fpFix}, widths[crNone]);
    // Used for the totals and for each column item, so the kinds stand in the same order
    // everywhere. Three shown kinds and two column items make 1 + 3 + 6 = 10 columns.
    const auto shown = [this](const auto& add) {
        for (int i = 0; i < MACrossResultCount; ++i)
            if (const TCResult& r = Cross.CResults[std::size_t(i)]; r.Value != crNone && r.Visible)
                add(r.Value);
    };
    shown([&](TMACrossResult cr) { AddCrossCol(index, cr, 0, {fpFix}, widths[cr]); });
    for (const auto& c : Cross.Cols)
        shown([&](TMACrossResult cr) { AddCrossCol(index, cr, c->ID, {}, widths[cr]); });

    ClearRows();
    // Keys by place in the row items: a header row and its item's row stand for one item.
    AddRow<TMACrossRow>(nullptr, *this, nullptr)->SetKey(0);
    qint32 place = 0;
    for (const auto& item : Cross.Rows) {
        ++place;
        TFieldRow* header = nullptr;
        if (!item->MName.isEmpty()) {
            // Searches all top rows and not just the last, so items of one characteristic gather
            // under one header even when they are not neighbours.
            for (const auto& r : Rows())
                if (const auto* cr = static_cast<const TMACrossRow*>(r.get()); cr->CI && cr->CI->MName == item->MName) {
                    header = r.get();
                    break;
                }
            if (!header) {
                header = AddRow<TMACrossRow>(nullptr, *this, item.get());
                // The header borrows its first item, and only its children tell it from an
                // ordinary row. The third item's header gets key 5 and its own row key 6; the
                // totals row has 0.
                header->SetKey(2 * place - 1);
            }
        }
        AddRow<TMACrossRow>(header, *this, item.get())->SetKey(2 * place);
    }
}

QVariant TMACrossFace::GetValue(const TMACrossRow& r, TField* f, TValueFormat vf) const {
    const auto* cf = dynamic_cast<const TMACrossField*>(f);
    // While the face is locked no cell is computed; a column of another type has no value here
    // either.
    if (Locked() || !cf)
        return 0;
    if (cf->CID == -1) {
        if (!r.CI)
            return QStringLiteral("Basis");
        // A row with children is a header and shows the characteristic, any other row shows its
        // item's name.
        return r.Children().empty() ? r.CI->WName : r.CI->MName;
    }
    // A row without an item is the totals row and asks for row 0.
    const double v = Cross.GetResult(r.CI ? r.CI->ID : 0, cf->CID, cf->CResult, Cross.GID);
    if (vf == vfRaw)
        return v;
    return FormatFloat(MACrossResultFormat(cf->CResult), v);
}

TCompareValues TMACrossFace::GetSortValue(TFieldRow* r) {
    TCompareValues keys = TFace::GetSortValue(r);
    if (!r || Locked())
        return keys;
    const auto* cr = static_cast<const TMACrossRow*>(r);
    // When sorted by name, rows below a header also get their characteristic's value as a key,
    // which keeps classes in numeric order; top rows get 0.
    if (GetFirstSortID() == NameFID)
        InsertCompareValue(keys, r->Parent() && cr->CI ? cr->CI->ItemValue : 0, true);
    // Sets the totals row (0) apart from all others (1), whatever column is sorted.
    InsertCompareValue(keys, cr->CI ? 1 : 0, true);
    return keys;
}

QString TMACrossFace::GetClipText() const {
    std::vector<const TMACrossField*> cols;
    for (qint32 i = 0; i < Fields.Count(); ++i)
        if (Fields.Col(i).Visible)
            if (const auto* f = dynamic_cast<const TMACrossField*>(Fields.Get(i)))
                cols.push_back(f);
    // An index outside the list gives an empty caption: the lists can come from a plan file and
    // need not fit the columns.
    const auto caption = [](const QStringList& l, qint32 i) { return i >= 0 && i < l.size() ? l[i] : QString(); };
    QString l1, l2, l3;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const TMACrossField* f = cols[i];
        if (i > 0) {
            l1 += u'\t';
            l2 += u'\t';
            l3 += u'\t';
        }
        // Written only where the band changes; the columns that follow in the same band get an
        // empty cell. A band over three columns appears as its caption and two tabs.
        if (i == 0 || f->Band != cols[i - 1]->Band)
            l1 += caption(Bands, f->Band);
        if (i == 0 || f->Subband != cols[i - 1]->Subband)
            l2 += caption(Subbands, f->Subband);
        l3 += f->Name;
    }
    const QString eol = QStringLiteral("\r\n");
    QString text = l1 + eol + l2 + eol + l3 + eol;
    const auto line = [&](const TFieldRow* r) {
        QString s = r->Parent() ? QStringLiteral("    ") : QString();
        // A header row stands for several items, so its number cells stay empty although GetValue
        // would answer with those of its first item.
        const bool header = !r->Children().empty();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            auto* f = const_cast<TMACrossField*>(cols[i]);
            if (i > 0)
                s += u'\t';
            if (f->CID == -1)
                s += r->GetValue(f, vfRaw).toString();
            else if (!header)
                s += r->GetValue(f, vfCooked1).toString();
        }
        text += s + eol;
    };
    // Each header with its own rows, as the tree shows them.
    for (const auto& r : Rows()) {
        line(r.get());
        for (const auto& c : r->Children())
            line(c.get());
    }
    return text;
}

// Fills the cell cache ahead of time so that showing the table afterwards needs only lookups. The
// results are dropped here on purpose; GetResult keeps the cells it computed.
void TMACrossFace::ComputeAll(const std::function<void(int done, int total)>& progress) const {
    std::vector<const TMACrossField*> cols;
    for (qint32 i = 0; i < Fields.Count(); ++i)
        if (const auto* f = dynamic_cast<const TMACrossField*>(Fields.Get(i));
            f && f->CID != -1 && Fields.Col(i).Visible)
            cols.push_back(f);
    const int total = int(AllRows().size());
    for (int i = 0; i < total; ++i) {
        const auto* r = static_cast<const TMACrossRow*>(AllRows()[std::size_t(i)]);
        // Header rows are not computed, but they count towards the progress, so it still ends at
        // total.
        if (r->Children().empty())
            for (const TMACrossField* f : cols)
                Cross.GetResult(r->CI ? r->CI->ID : 0, f->CID, f->CResult, Cross.GID);
        if (progress)
            progress(i + 1, total);
    }
}

void TMACrossFace::ToClipBoard() const { ClipboardSetText(GetClipText()); }

void TMACrossFace::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMACrossFace::Section);
    TFace::BlockStore(s);
    // Joined by line breaks, so a caption must not contain one: it would come back as two, and the
    // indexes of later bands would shift.
    s.WriteLongStr(bkMACrossFace::Bands, Bands.join(QStringLiteral("\r\n")));
    s.WriteLongStr(bkMACrossFace::Subbands, Subbands.join(QStringLiteral("\r\n")));
    Cross.BlockStore(s);
    s.WriteEnd(bkMACrossFace::Section);
}

void TMACrossFace::BlockLoad(TBlockStream& s, bool insert) {
    // Splits at the line feed and removes a carriage return before it, which accepts both kinds of
    // line end. An empty text gives one empty caption, not an empty list.
    const auto lines = [](const QString& text) {
        QStringList l = text.split(u'\n');
        for (QString& t : l)
            if (t.endsWith(u'\r'))
                t.chop(1);
        return l;
    };
    while (s.ReadBlock(bkMACrossFace::Section)) {
        switch (s.ID()) {
        case bkFace::Section:
            // The columns of an inserted table would not match the definition that stays.
            if (insert)
                TKeptSection::Skip(s, bkFace::Section);
            else
                TFace::BlockLoad(s, false, Plan.MAView());
            break;
        case bkMACrossFace::Bands:
            // The captions belong to the columns, which an insert leaves untouched, so these are
            // kept as well.
            if (!insert) {
                QString t;
                s.ReadLongStr(bkMACrossFace::Bands, t);
                Bands = lines(t);
            }
            break;
        case bkMACrossFace::Subbands:
            if (!insert) {
                QString t;
                s.ReadLongStr(bkMACrossFace::Subbands, t);
                Subbands = lines(t);
            }
            break;
        // Receives the insert flag and decides for itself whether to take the file's table. Build
        // is not called here, so columns and rows are not derived anew from a definition taken
        // over by an insert.
        case bkMACross::Section: Cross.BlockLoad(s, insert); break;
        default: break;
        }
    }
}
