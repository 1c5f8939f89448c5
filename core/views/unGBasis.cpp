// core/views/unGBasis.cpp
#include "views/unGBasis.h"

#include "booking/unZSetup.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unGViewBlocks.h"

#include <algorithm>
#include <limits>

namespace {

// The circulation tables hold 32-bit figures; a damaged file must not make them wrap.
void AddSat(qint32& sum, qint32 v) {
    // The sum is formed in 64 bits and only then limited: 2147483647 plus 5 stays 2147483647.
    const qint64 r = qint64(sum) + v;
    sum = qint32(std::clamp<qint64>(r, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A run that was not found counts as empty, so the loops over records need no check of their own.
qint32 RunCount(const TRecFind& run) { return run.Found() ? run.FCount : 0; }

bool IsWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// Columns whose values are never rolled up from the children: figures of atom sets, which the
// gathering rule already takes over the right areas.
bool RollsUp(qint32 fid) {
    switch (fid) {
    case gvAuflage:
    case gvMarktBelegt:
    case gvMarktGesamt:
    case gvAboBelegt:
    case gvAboGesamt:
    case gvKaufBelegt:
    case gvKaufGesamt:
    case gvEPaper:
    case gvEPaperMarktBelegt:
    case gvEPaperMarktGesamt: return false;
    default: return true;
    }
}

QString PLZText(const std::vector<qint32>& l) {
    QStringList parts;
    parts.reserve(qsizetype(l.size()));
    // Postcodes are held as numbers, so the leading zero has to be put back: 1067 becomes "01067".
    for (qint32 p : l)
        parts << QStringLiteral("%1").arg(p, 5, 10, QChar(u'0'));
    return parts.join(u';');
}

// Sorting has to come first, because std::unique removes only equal neighbours.
void SortUnique(std::vector<qint32>& l) {
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
}

} // namespace

// Adds to what the table already holds, so one table can collect several areas; the caller starts
// it at zero. Records with atom 0 are skipped.
void AddAuflagen(TAuflagen& t, const TRecFind& run, bool ePaper) {
    for (qint32 i = 0; i < RunCount(run); ++i) {
        const TAtomAuflage r(run.GetRec(i));
        if (const quint16 atom = r.Atom()) {
            const TWAuflage v = ePaper ? r.EPaper() : r.Auflage();
            AddSat(t[atom][0], v[0]);
            AddSat(t[atom][1], v[1]);
        }
    }
}

void AddLWerte(TLWerte& t, const TRecFind& run) {
    for (qint32 i = 0; i < RunCount(run); ++i) {
        const TAtomAuflage r(run.GetRec(i));
        if (const quint16 atom = r.Atom())
            AddSat(t[atom], r.LWert());
    }
}

QVariant FormatFieldValue(const TField& f, TValueFormat vf, const QVariant& v) {
    if (vf == vfRaw)
        return v;
    if (f.Kind == fkDate)
        return FormatDateValue(f.GetFormat(), vf, v);
    return FormatNumValue(f.GetFormat(), vf, v);
}

void AddVariant(QVariant& sum, const QVariant& v) {
    if (IsWholeNumber(sum) && IsWholeNumber(v))
        sum = sum.toLongLong() + v.toLongLong();
    else
        sum = sum.toDouble() + v.toDouble();
}

// ---- the area

TGBasis::TGBasis(TGView& view, const TGebiet& gebiet) : Gebiet(gebiet), GView(&view) {
    // One place more than MaxAtom lets an atom's number serve directly as its index.
    NewXBools(MaxAtom + 1, Atoms);
    if (ZStoreLoaded())
        Auflagen = ZStore().Get(zkAtomAuflage, qint64(Gebiet.GKZ()));
    // Atoms must cover the atoms of the own records, because SumGathered skips an area by this set
    // before it reads any record.
    for (qint32 i = 0; i < RunCount(Auflagen); ++i)
        if (const quint16 atom = TAtomAuflage(Auflagen.GetRec(i)).Atom())
            SetXBool(Atoms, atom);
    const TRecStream& g = GStore();
    // Outlines and enclaves are found under the area's code, unlike the circulation, which is
    // found under its official key. A border without a polygon is left out.
    for (const TGrenze r : TRecs<TGrenze>(g.Get(gkGrenzen, qint64(Code()))))
        if (const TByteView p = GetPolygon(gkGrenze, r.Polygon()))
            Grenzen.push_back(p);
    for (const TEnklave e : TRecs<TEnklave>(g.Get(gkEnklave, qint64(Code()))))
        Enklaven.push_back(e);
}

TGBasis::~TGBasis() = default;

QString TGBasis::Name() const { return GStr(Gebiet.Name()); }

qint32 TGBasis::DataID() const { return Code(); }

std::vector<qint32> TGBasis::GetMAGList() const { return {}; }

bool TGBasis::IsBelegbar() const { return Art() != gaNation || Code() == 1; }

// ---- booking

void TGBasis::SetBelegungState(TGBelegung s) {
    if (FBelegung == s)
        return;
    FBelegung = s;
    // A location has no place in the view's list, so its change is not reported there.
    if (FIndex >= 0)
        GView->Touch(*this);
}

void TGBasis::SetBelegung(bool enable) {
    const TGBelegung target = enable ? gbVoll : gbNicht;
    // An area already in the target state ends the call here, and nothing is passed down. A partly
    // booked area differs from both targets, so it is changed and passed down either way.
    if (FBelegung == target)
        return;
    SetBelegungState(target);
    GView->PassDown(*this, enable);
}

bool TGBasis::BelegungsAtom() const {
    if (FBelegung != gbVoll)
        return false;
    switch (Art()) {
    case gaKreis:
    case gaPLZ: return true;
    case gaGem:
        // The district already stands for its municipalities, so counting both would count the
        // booking twice. Only direct parents are looked at.
        return std::none_of(Parents.begin(), Parents.end(),
                            [](const TGBasis* p) { return p->Art() == gaKreis && p->Belegung() == gbVoll; });
    default: return false;
    }
}

// The state is returned and not set here, so the caller has to apply it. A byte outside the enum,
// such as 7, counts as not booked, as does a section without a state. The reference is looked up
// in the view at once, so its area must already exist there; without such a block AbstandZu keeps
// its value.
TGBelegung TGBasis::BlockLoad(TBlockStream& s, bool /*insert*/) {
    quint8 state = gbNicht;
    while (s.ReadBlock(bkGBasis::Section)) {
        switch (s.ID()) {
        case bkGBasis::Belegung: state = s.Byt(); break;
        case bkGBasis::AbstandZu: AbstandZu = GView->GetBasis(s.Wor()); break;
        default: break;
        }
    }
    return state < GBelegungCount ? TGBelegung(state) : gbNicht;
}

void TGBasis::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkGBasis::Section);
    s.WriteByt(bkGBasis::Belegung, FBelegung);
    if (AbstandZu)
        s.WriteWor(bkGBasis::AbstandZu, AbstandZu->Code());
    s.WriteEnd(bkGBasis::Section);
}

// ---- hierarchy

const TGBasis* TGBasis::GetParentByArt(TGebietsArt ga) const {
    if (Art() == ga)
        return this;
    // A failed search answers the area it started from, so the kind of the result has to be
    // checked before it counts as a hit. Callers outside need the same check, as in EnclosingName.
    for (const TGBasis* p : Parents)
        if (const TGBasis* r = p->GetParentByArt(ga); r->Art() == ga)
            return r;
    return this;
}

TGBasis* TGBasis::GetParentByArt(TGebietsArt ga) {
    // The cast is sound because this overload starts from a non-const area and the parents are
    // held as non-const pointers.
    return const_cast<TGBasis*>(std::as_const(*this).GetParentByArt(ga));
}

QString TGBasis::EnclosingName(TGebietsArt k) const {
    const TGBasis* p = GetParentByArt(k);
    return p->Art() == k ? p->Name() : QStringLiteral("-");
}

// ---- circulation

template <typename F> void TGBasis::ForGathered(F&& f) const {
    // Decides whose records count, so that one circulation is not added at two levels. Districts
    // and municipalities use their own records, the BIK kinds and locations those of their direct
    // children, and the larger areas those of their districts, without the municipalities below. A
    // postcode area gathers nothing, so its circulation is 0.
    switch (Art()) {
    case gaKreis:
    case gaGem: f(*this); break;
    case gaBIK:
    case gaBIKStruktur:
    case gaOrt:
        for (const TGBasis* c : Children)
            f(*c);
        break;
    case gaPLZ: break;
    default:
        for (const TGBasis* k : Kreise)
            f(*k);
        break;
    }
}

template <typename F> qint64 TGBasis::SumGathered(const TXBools& a, F&& field) const {
    qint64 sum = 0;
    ForGathered([&](const TGBasis& g) {
        // An area that shares no atom with a is passed over without reading its records. For the
        // rest each record is tested: with atoms 3 and 5 in a, records of 100 for atom 3, 50 for
        // atom 4 and 20 for atom 5 add up to 120.
        if (!IntersectXBools(g.Atoms, a))
            return;
        for (qint32 i = 0; i < RunCount(g.Auflagen); ++i) {
            const TAtomAuflage r(g.Auflagen.GetRec(i));
            const quint16 atom = r.Atom();
            if (atom != 0 && GetXBool(a, atom))
                sum += field(r);
        }
    });
    return sum;
}

qint64 TGBasis::GetAuflage(const TXBools& a, bool we) const {
    return SumGathered(a, [we](const TAtomAuflage& r) { return r.Auflage()[we ? 1 : 0]; });
}

qint64 TGBasis::GetEPaper(const TXBools& a, bool we) const {
    return SumGathered(a, [we](const TAtomAuflage& r) { return r.EPaper()[we ? 1 : 0]; });
}

qint64 TGBasis::GetLWert(const TXBools& a) const {
    return SumGathered(a, [](const TAtomAuflage& r) { return r.LWert(); });
}

// Table entries stop at the 32-bit limits, while GetAuflage adds in 64 bits, so the two can differ
// for extreme figures.
TAuflagen TGBasis::GetAuflagen() const {
    TAuflagen t{};
    ForGathered([&](const TGBasis& g) { AddAuflagen(t, g.Auflagen, false); });
    return t;
}

TAuflagen TGBasis::GetEPapers() const {
    TAuflagen t{};
    ForGathered([&](const TGBasis& g) { AddAuflagen(t, g.Auflagen, true); });
    return t;
}

TLWerte TGBasis::GetLWerte() const {
    TLWerte t{};
    ForGathered([&](const TGBasis& g) { AddLWerte(t, g.Auflagen); });
    return t;
}

// ---- postcodes

bool TGBasis::IsZustellung(qint32 plz) const {
    // A postcode has one record per place; the flag says whether it is delivered in that place.
    for (const TPLZOrt o : TRecs<TPLZOrt>(GStore().Get(gkPLZOrt, qint64(plz)))) {
        if (!o.Zustellung())
            continue;
        const TGBasis* place = GView->GetBasis(o.Gebiet());
        // GetParentByArt climbs from the place to its area of this area's kind; equal codes mean
        // that the place lies here.
        if (place && place->GetParentByArt(Art())->Code() == Code())
            return true;
    }
    return false;
}

std::vector<qint32> TGBasis::GetPLZList(bool nurZustellung) const {
    std::vector<qint32> l;
    const auto append = [&](const std::vector<qint32>& more) { l.insert(l.end(), more.begin(), more.end()); };
    switch (Art()) {
    case gaKreis:
    case gaGem:
        for (const TGPLZ p : TRecs<TGPLZ>(GStore().Get(gkPLZ, qint64(Code()))))
            if (!nurZustellung || IsZustellung(p.PLZ()))
                l.push_back(p.PLZ());
        break;
    case gaBIK:
    case gaBIKStruktur:
    case gaOrt:
        // The delivery test runs in each child against that child, not against the area that was
        // asked first.
        for (const TGBasis* c : Children)
            append(c->GetPLZList(nurZustellung));
        break;
    // The key of a postcode area is the postcode plus 100000, so 101067 gives 1067. The delivery
    // filter has no effect here.
    case gaPLZ: l.push_back(Gebiet.GKZ() - 100000); break;
    default:
        for (const TGBasis* k : Kreise)
            append(k->GetPLZList(nurZustellung));
        break;
    }
    // Neighbouring areas can share a postcode, so the joined lists may hold duplicates.
    // GetPLZBereich also relies on the order when it takes the first and last entry.
    SortUnique(l);
    return l;
}

TPLZBereich TGBasis::GetPLZBereich() const {
    const std::vector<qint32> l = GetPLZList(true);
    return l.empty() ? TPLZBereich{} : TPLZBereich{l.front(), l.back()};
}

// ---- figures

double TGBasis::GetDistance(const TGBasis& b) const {
    // The centres are measured in map units: 115.8 units are 10 km.
    return PointDistance(Gebiet.GrenzenCenter(), b.Gebiet.GrenzenCenter()) / MapUnitsPerKm;
}

qint64 TGBasis::GetHaushalte() const {
    qint64 v = Gebiet.DtHaushalte();
    // A figure of 0 is taken as missing. Each child applies the same rule, so the search goes down
    // until a level has figures of its own.
    if (v == 0)
        for (const TGBasis* c : Children)
            v += c->GetHaushalte();
    return v;
}

qint64 TGBasis::GetEinwohnerLWert() const {
    qint64 v = Gebiet.LWertEinw();
    if (v == 0)
        for (const TGBasis* c : Children)
            v += c->GetEinwohnerLWert();
    return v;
}

double TGBasis::GetGfKBasisValue(qint32 jahr, int typ) const {
    // The callback leads back into this method, so any further value that GfKValue asks for is
    // also summed over the children when it is 0.
    double v = GfKValue(Gebiet.GKZ(), jahr, typ, [this](qint32 y, int k) { return GetGfKBasisValue(y, k); });
    if (v == 0)
        for (const TGBasis* c : Children)
            v += c->GetGfKBasisValue(jahr, typ);
    return v;
}

double TGBasis::GetMathValue(const TField& f) const { return GetValue(f, vfRaw).toDouble(); }

// ---- cell values

QVariant TGBasis::GetSumValue(const TField& f) const { return GetValue(f, vfRaw); }

QVariant TGBasis::GetInternalValue(qint32 fid) const {
    // The circulation columns depend on the atom sets of the view, so the same area gives other
    // values once those sets change.
    const TGView& v = *GView;
    const auto we = [] { return CurrentWE(); };
    switch (fid) {
    case gvName: return Name();
    case gvBelegung: return int(FBelegung);
    case gvAuflage: return GetAuflage(v.ZFocused, we());
    case gvDtEinw: return Gebiet.DtEinw();
    case gvDtEinwAb14: return Gebiet.DtEinwAb14();
    case gvDtHaushalte: return Gebiet.DtHaushalte();
    case gvCode: return DataID();
    case gvMarktBelegt: return GetAuflage(v.MarktBelegt, we());
    case gvMarktGesamt: return GetAuflage(v.MarktGesamt, we());
    case gvAboBelegt: return GetAuflage(v.AboBelegt, we());
    case gvAboGesamt: return GetAuflage(v.AboGesamt, we());
    case gvKaufBelegt: return GetAuflage(v.KaufBelegt, we());
    case gvKaufGesamt: return GetAuflage(v.KaufGesamt, we());
    case gvPLZBereich: return PLZRangeText(GetPLZBereich());
    case gvKennziffer: return Gebiet.GKZ();
    case gvLand: return EnclosingName(gaLand);
    case gvBezirk: return EnclosingName(gaBezirk);
    case gvKreis: return EnclosingName(gaKreis);
    case gvNGebiet: return EnclosingName(gaNGebiet);
    case gvNRaum: return EnclosingName(gaNRaum);
    case gvBIK:
        if (Art() == gaGem || Art() == gaBIK)
            return EnclosingName(gaBIK);
        // A structure area has no BIK above it to name, so the first child that knows one answers.
        if (Art() == gaBIKStruktur)
            for (const TGBasis* c : Children)
                if (const QString n = c->EnclosingName(gaBIK); n != QStringLiteral("-"))
                    return n;
        return QStringLiteral("-");
    case gvBIKTyp: return int(Gebiet.BIKTyp());
    case gvBIKStruktur: return EnclosingName(gaBIKStruktur);
    case gvAbstandZuName: return AbstandZu ? AbstandZu->Name() : QString();
    case gvAbstandZuGKZ: return AbstandZu ? AbstandZu->Gebiet.GKZ() : 0;
    case gvAbstandZuKm: return AbstandZu ? QVariant(GetDistance(*AbstandZu)) : QVariant(0);
    case gvAnzahlStandorte: return Art() == gaGem ? int(Children.size()) : 0;
    case gvEinw: return Gebiet.Einw();
    case gvHaushalte: return Gebiet.Haushalte();
    case gvLWertEinw: return Gebiet.LWertEinw();
    case gvLWert: return GetLWert(v.Belegt);
    case gvLWertMarkt: return GetLWert(v.MarktGesamt);
    case gvPLZ: return PLZText(GetPLZList(true));
    case gvEPaper: return GetEPaper(v.ZFocused, we());
    case gvEPaperMarktBelegt: return GetEPaper(v.MarktBelegt, we());
    case gvEPaperMarktGesamt: return GetEPaper(v.MarktGesamt, we());
    // The invalid value tells GetValue to keep the default of the column's kind.
    default: return {};
    }
}

QVariant TGBasis::GetMAValue(const TMAField& f) const {
    if (Art() == gaOrt) {
        const std::vector<qint32> l = GetMAGList();
        return GView->MAView.GetGResultByList(f.GId, l, f.MAResult);
    }
    if (Art() == gaPLZ)
        return 0;
    return GView->MAView.GetGResult(f.GId, Code(), f.MAResult);
}

QVariant TGBasis::GetValue(const TField& f, TValueFormat vf) const {
    // The default fixes the type, so an empty text column yields a string and other columns the
    // number 0.
    QVariant v = f.Kind == fkStr ? QVariant(QString()) : QVariant(0);
    // Market data are the area's own kind of value; every other column asks the row for it.
    const auto* gfk = dynamic_cast<const TGfKField*>(&f);
    if (gfk)
        v = GetGfKBasisValue(gfk->Jahr, gfk->Typ);
    else if (QVariant r = f.RowValue(*this); r.isValid())
        v = std::move(r);

    // Summed columns without a value of their own show what the areas below hold.
    if (f.Properties.Contains(fpTot) && !gfk && RollsUp(f.ID)) {
        // Market data are left out above because GetGfKBasisValue has already summed the children.
        // Empty texts add no separator: "A", "" and "B" become "A|B".
        if (f.Kind == fkStr) {
            QString s = v.toString();
            if (s.isEmpty()) {
                for (const TGBasis* c : Children) {
                    const QString t = c->GetSumValue(f).toString();
                    if (!s.isEmpty() && !t.isEmpty())
                        s += u'|';
                    s += t;
                }
                v = s;
            }
        } else if (f.Kind == fkNum && v.toDouble() == 0) {
            // The children answer raw values, since formatted text could not be added. They go
            // through the virtual GetSumValue, which rolls up their own children in turn and lets
            // a location answer for itself.
            for (const TGBasis* c : Children)
                AddVariant(v, c->GetSumValue(f));
        }
    }
    // Formatting comes last, so that rounding for display does not enter the sums.
    return FormatFieldValue(f, vf, v);
}
