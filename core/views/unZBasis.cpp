// A newspaper of the plan: hierarchy queries, circulation and marketer figures, portals and
// addresses, the survey merge of combinations, and the newspaper columns.
#include "views/unZBasis.h"

#include "base/unFormat.h"
#include "base/unUtils.h"
#include "booking/unBuchung.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unFields.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "views/unZView.h"
#include "views/unZViewBlocks.h"

#include <algorithm>
#include <cmath>

namespace {

// Two codes of the data count as having no atom of their own.
bool OhneAtom(qint32 code) { return code == 35704 || code == 35705; }

// Without loaded data the result is a default-constructed record. The callers here test the record
// before they read from it, and the same test covers a code the data do not hold.
template <typename TRec> TRec ZRec(int kind, qint64 code) {
    return ZStoreLoaded() ? TRec(ZStore().GetSingle(kind, code)) : TRec();
}

QString ZText(qint32 i) { return ZStoreLoaded() ? ZStr(i) : QString(); }

// A status outside 0 to 2 reads as "nein", so 5 and -1 both take Texts[0] and the array is not
// left.
QString ZISBuchungText(int status) {
    static const char* const Texts[3] = {"nein", "ja", "situativ"};
    return QString::fromLatin1(Texts[status >= 0 && status <= 2 ? status : 0]);
}

// Rounds to the nearest whole number, halves to even.
qint32 RoundEven(double x) {
    // This test must come first: std::clamp lets a NaN through, and converting a NaN to an integer
    // is undefined.
    if (!std::isfinite(x))
        return 0;
    // The range is cut while the value is still a double, because converting a double beyond
    // qint32 is undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint32(std::clamp(std::nearbyint(x), -2147483648.0, 2147483647.0));
}

// Visits every newspaper below root once, however the links run (the data may hold a cycle or a
// self link): children in order, depth first; visit answers whether to go on below the child.
template <typename TVisit> void WalkDown(const TZBasis& root, TVisit visit) {
    // One flag per newspaper, addressed by its place in the view's list. The walk therefore relies
    // on ListIndex matching the position in Basen.
    std::vector<bool> seen(root.ZView->Basen.size(), false);
    const auto mark = [&](const TZBasis& b) {
        const std::size_t i = std::size_t(b.ListIndex());
        if (i >= seen.size() || seen[i])
            return false;
        seen[i] = true;
        return true;
    };
    // The root is marked before the walk starts, so a cycle leading back to it neither visits it
    // nor descends from it again.
    mark(root);
    // An explicit stack of a newspaper and the position of its next child replaces recursion, so a
    // deep hierarchy does not use up the call stack.
    std::vector<std::pair<const TZBasis*, std::size_t>> path{{&root, 0}};
    while (!path.empty()) {
        const TZBasis* node = path.back().first;
        // The position is advanced before anything is pushed: push_back below may move the
        // vector's elements, so no reference into path may be held across it.
        const std::size_t next = path.back().second++;
        if (next >= node->Children.size()) {
            path.pop_back();
            continue;
        }
        const TZBasis& c = *node->Children[next];
        // A child is marked even when visit refuses to go below it. Reached again over another
        // parent it is skipped, so the first answer of visit is final.
        if (mark(c) && visit(c))
            path.push_back({&c, 0});
    }
}

// Pieces of a ";"-separated text, trimmed, each once (case ignored), appended to list.
void AddPieces(QStringList& list, const QString& text) {
    // The first spelling wins: " a ;A;" appended to an empty list leaves just "a", since "A" is a
    // repeat and the last piece is empty.
    for (const QString& piece : text.split(u';')) {
        const QString p = piece.trimmed();
        if (!p.isEmpty() && !list.contains(p, Qt::CaseInsensitive))
            list.append(p);
    }
}

} // namespace

// Atoms is only sized here. TZView::Build later sets Index, links Parents and Children and fills
// Atoms, so queries over the hierarchy make sense only after that.
TZBasis::TZBasis(TZView& view, const TTraeger& traeger)
    : Traeger(traeger), ZView(&view), Vermarkter(traeger.NVermarkter()) {
    NewXBools(MaxAtom + 1, Atoms);
    NewXBools(MaxAtom + 1, Atom);
    // 0 keeps such a newspaper out of the view's AtomBasen and adds nothing to the Atoms of those
    // above it. It can still cover the atoms of its descendants.
    FOwnAtom = OhneAtom(traeger.Code()) ? 0 : traeger.Atom();
    if (FOwnAtom != 0)
        SetXBool(Atom, FOwnAtom);
    // The record's own sources are a start value; TZView::Aggregate replaces them with the result
    // over the parts.
    AQuellen = traeger.AQuellen();
}

// Neighbours still listed must be alive here. The comparison with this keeps a self link from
// erasing out of the very vector the loop runs over.
TZBasis::~TZBasis() {
    for (TZBasis* c : Children)
        if (c != this)
            std::erase(c->Parents, this);
    for (TZBasis* p : Parents)
        if (p != this)
            std::erase(p->Children, this);
}

QString TZBasis::Name() const { return ZText(Traeger.Name()); }

bool TZBasis::WE() const { return ZView->WE(); }

void TZBasis::SetNew() {
    // Only the two entered numbers are reset. The mark as an extra newspaper lives in the view's
    // Extra list and is cleared there.
    AbschlussRabatt = 0;
    AbschlussSkonto = 0;
}

// ---- section 3110 --------------------------------------------------------------------------------

void TZBasis::BlockStore(TBlockStream& s) const {
    // The section does not say whose values it holds. The view writes a leaf with the newspaper's
    // code directly before it and needs that pairing when loading.
    s.WriteBegin(bkZBasis::Section);
    s.WriteDou(bkZBasis::AbschlussRabatt, AbschlussRabatt);
    s.WriteDou(bkZBasis::AbschlussSkonto, AbschlussSkonto);
    s.WriteEnd(bkZBasis::Section);
}

void TZBasis::BlockLoad(TBlockStream& s, bool insert) {
    // Both numbers go into locals first, so the rule for inserted plans can be applied once the
    // section has been read to its end.
    double rabatt = 0, skonto = 0;
    while (s.ReadBlock(bkZBasis::Section)) {
        s.ReadDou(bkZBasis::AbschlussRabatt, rabatt);
        s.ReadDou(bkZBasis::AbschlussSkonto, skonto);
    }
    // A number that is none reads as 0, as a missing leaf does.
    if (!std::isfinite(rabatt))
        rabatt = 0;
    if (!std::isfinite(skonto))
        skonto = 0;
    // An inserted plan's 0 says nothing: the open plan keeps what it has.
    if (!insert || rabatt != 0)
        AbschlussRabatt = rabatt;
    // Each number is decided by itself: inserting 5 and 0 into an open plan with 3 and 2 leaves 5
    // and 2, while a plain load leaves 5 and 0.
    if (!insert || skonto != 0)
        AbschlussSkonto = skonto;
}

// ---- hierarchy and selection ---------------------------------------------------------------------

bool TZBasis::IsCoveredBy(const TZBasis& b) const { return !EmptyXBools(Atoms) && SubsetXBools(Atoms, b.Atoms); }

bool TZBasis::IsExtra() const {
    return std::find(ZView->Extra.begin(), ZView->Extra.end(), Code()) != ZView->Extra.end();
}

// Enabling twice keeps a single entry, so Extra stays free of duplicates and is stored without
// repeats.
void TZBasis::SetExtra(bool enable) {
    std::vector<qint32>& extra = ZView->Extra;
    if (!enable)
        std::erase(extra, Code());
    else if (!IsExtra())
        extra.push_back(Code());
}

// The set difference must be empty: a newspaper of two kinds fails when the plan has just one of
// them, and a newspaper without any kind passes.
bool TZBasis::CompleteInMarkt() const { return (Traeger.Art() - ZView->Setup->Art).Empty(); }

bool TZBasis::IsSelected() const {
    const TZSetup& s = *ZView->Setup;
    const qint32 auflage = GetAuflage();
    // A newspaper without circulation has a share of 0 instead of a division by zero. 2,000 copies
    // in the area out of 8,000 give 25.
    const double share = auflage == 0 ? 0 : 100.0 * double(GetGebietsAuflage(ZView->GAuflagen, WE())) / auflage;
    // An extra newspaper passes ahead of all filters below, including the check of its kinds at
    // the end.
    if (IsExtra())
        return true;
    // The limit itself is not enough: with GebAufl at 25 a share of exactly 25 is left out.
    if (!s.GebAll && share <= s.GebAufl)
        return false;
    if (!Traeger.Buchbar() && s.NurBuchbare)
        return false;
    // Preis is also 0 when there is no default booking, so this filter drops those newspapers too.
    if (s.NurMitPreis && Preis() == 0)
        return false;
    // The setting lets such newspapers in; switching it on does not hide the others.
    if (Traeger.NurOrt() && !s.NurOrt)
        return false;
    const bool kombi = Traeger.Kombi();
    // Single newspapers and combinations are admitted independently. With neither choice set, only
    // extra newspapers are listed.
    return ((kombi && s.Kombis.Contains(koKombi)) || (!kombi && s.Kombis.Contains(koEinzel))) && CompleteInMarkt();
}

// ---- bookings ------------------------------------------------------------------------------------

TBuchung* TZBasis::Buchung() const { return ZView->Buchungen->GetDefault(Code()); }

TZBelegung TZBasis::GetBelegung() const { return ZView->Buchungen->GetBelegung(Code()); }

bool TZBasis::BuchungFixed() const { return ZView->Buchungen->BuchungFixed(Code()); }

double TZBasis::Preis() const {
    const TBuchung* b = Buchung();
    return b ? b->GetInternalValue(fbBrutto).toDouble() : 0.0;
}

// ---- circulation ---------------------------------------------------------------------------------

qint32 TZBasis::GetAuflage() const { return Traeger.Auflage()[WE() ? 1 : 0]; }

qint64 TZBasis::GetGebietsAuflage(const TAuflagen& table, bool we) const { return SumAuflagen(table, Atoms, we); }

qint32 TZBasis::GetProzentBelegt() const {
    const TZBelegung state = GetBelegung();
    if (state == zbNicht)
        return 0;
    // The states are compared by their order: zbVoll and whatever ranks above it count as fully
    // booked, here and in the walk below.
    if (state >= zbVoll)
        return 100;
    // The atoms of the fully booked newspapers below, reached through partly booked ones.
    TXBools booked;
    NewXBools(MaxAtom + 1, booked);
    WalkDown(*this, [&](const TZBasis& c) {
        const TZBelegung s = c.GetBelegung();
        // Merging atoms instead of adding figures counts an edition once even if several booked
        // newspapers hold it. Nothing below a fully booked one is visited, as its Atoms already
        // include its descendants.
        if (s >= zbVoll)
            OrXBools(booked, c.Atoms, booked);
        return s == zbTeil;
    });
    const qint32 auflage = GetAuflage();
    if (auflage == 0)
        return 0;
    // The numerator sums the figures of the newspapers owning the booked atoms, the denominator is
    // this record's own circulation: 3,000 of 12,000 gives 25.
    return RoundEven(100.0 * double(ZView->GetAuflage(booked, WE())) / auflage);
}

QString TZBasis::GetTitel(int level) const {
    const auto own = [level](const TZBasis& b) -> qint32 {
        return level == 1 ? b.Traeger.Titel1() : b.Traeger.Titel2();
    };
    qint32 code = own(*this);
    if (code == 0 && !Children.empty()) {
        // The title all editions below share; none when they differ or one has none.
        bool common = true;
        // -1 means that no title has been seen yet. 0 cannot serve for that, because it is the
        // answer of an edition without a title.
        qint32 shared = -1;
        WalkDown(*this, [&](const TZBasis& c) {
            const qint32 t = own(c);
            // A newspaper without a title but with children passes the question down. A childless
            // one goes on to the comparison with 0 and so prevents a common title.
            if (t == 0 && !c.Children.empty())
                return true;
            if (shared == -1)
                shared = t;
            else if (shared != t)
                common = false;
            return false;
        });
        // Editions with 7 and 7 give 7, and 7 and 0 differ and give none. Where all are 0, or
        // nothing was visited, shared > 0 fails.
        code = common && shared > 0 ? shared : 0;
    }
    if (code == 0)
        return {};
    const TNameRec r = ZRec<TNameRec>(zkTitel, code);
    return r ? ZText(r.Name()) : QString();
}

qint32 TZBasis::GetQAuflage(qint32 jahr, qint32 quartal, TQATag tag, TQATyp typ, bool ePaper) const {
    return ZStoreLoaded() ? GetCirculation(Code(), jahr, quartal, true, ePaper, typ, tag) : 0;
}

QVariant TZBasis::GetQuartalsauflage(qint32 jahr, qint32 quartal, TQATag tag, TQATyp typ, bool ePaper,
                                     const QString& format, TValueFormat vf) const {
    qint32 v = GetQAuflage(jahr, quartal, tag, typ, ePaper);
    // The newspaper's own figure has precedence and is returned without the mark; the hierarchy is
    // looked at only when it is 0.
    if (v != 0)
        return vf == vfRaw ? QVariant(v) : FormatNumValue(format, vf, v);
    // A figure made of parts: audited newspapers below a combination that together cover exactly
    // its atoms, each counted once.
    TXBools collected;
    NewXBools(MaxAtom + 1, collected);
    std::vector<const TZBasis*> parts;
    if (Traeger.Kombi())
        WalkDown(*this, [&](const TZBasis& c) {
            // Parts are chosen by their print figure even when the e-paper figure is asked for;
            // ePaper comes in only when the chosen parts are summed.
            if (c.GetQAuflage(jahr, quartal, tag, typ, false) != 0) {
                // The first part in child order claims its atoms. A later one overlapping it is
                // left out whole, and its children are not tried in its place.
                if (!IntersectXBools(c.Atoms, collected)) {
                    OrXBools(collected, c.Atoms, collected);
                    parts.push_back(&c);
                }
                return false;
            }
            // Only combinations are opened further. A single newspaper without a figure ends its
            // branch, so unless another part covers its atoms the comparison below fails.
            return c.Traeger.Kombi();
        });
    qint64 sum = 0;
    // For atoms 1, 2 and 3, a part with 1 and 2 at 5,000 and a part with 3 at 1,000 give 6,000. If
    // the second has no figure the result is 0, not 5,000.
    if (!parts.empty() && EqualXBools(collected, Atoms))
        for (const TZBasis* p : parts)
            sum += p->GetQAuflage(jahr, quartal, tag, typ, ePaper);
    v = qint32(std::clamp<qint64>(sum, INT32_MIN, INT32_MAX));
    if (vf == vfRaw)
        return v;
    const QString text = FormatNumValue(format, vf, v).toString();
    // The star appears in vfCooked3 only, and not before a zero or a text that is just "-".
    return vf == vfCooked3 && v != 0 && text != QStringLiteral("-") ? QStringLiteral("*") + text : text;
}

qint32 TZBasis::GetTalmoVMVIVW(TQATyp typ, qint32 jahr) const {
    // The second quarter stands for the year. Raw mode returns the plain number, so no star or
    // number format can spoil toInt, and the empty format is not used.
    const qint32 v = GetQuartalsauflage(jahr, 2, qt3, typ, false, {}, vfRaw).toInt();
    if (v != 0 || typ != qaVerkauf)
        return v;
    // Without an audited figure: the record's circulation, six days a week to one at the weekend.
    const TWAuflage a = Traeger.Auflage();
    const qint64 w = a[0], e = a[1];
    // 60,000 on weekdays and 90,000 at the weekend give 50,000 + 15,000 = 65,000.
    if (w != 0 && e != 0)
        return RoundEven(double(w) * 0.8333333333333334 + double(e) * 0.16666666666666666);
    // At least one of the two is 0 here, so the sum is simply the other one, or 0.
    return qint32(std::clamp<qint64>(w + e, INT32_MIN, INT32_MAX));
}

qint32 TZBasis::GetTalmoVMVAuflage(qint32 jahr) const {
    // A stored non-zero value for the year takes precedence over anything calculated, and the
    // first matching record decides.
    if (ZStoreLoaded() && Traeger.ZIS() != 0)
        for (const TZISWert r : TRecs<TZISWert>(ZStore().Get(zkZISWert, Traeger.ZIS())))
            if (r.Jahr() == jahr && r.Wert() != 0)
                return r.Wert();
    const qint64 a = GetTalmoVMVIVW(qaVerkauf, jahr);
    const qint64 b = GetTalmoVMVIVW(qaSonstVerkauf, jahr);
    // With a = 100,000 and b = 15,000 the allowance c is 10,000, so the 5,000 beyond it are taken
    // off and r is 95,000. With b = 8,000 r stays 100,000.
    const qint64 c = RoundEven(double(a) * 0.1);
    // Other sales count at most a tenth of the sold circulation for newspapers with a head publisher.
    const qint64 r = !TalmoVerlag.isEmpty() && c < b ? a - b + c : a;
    return qint32(std::clamp<qint64>(r, INT32_MIN, INT32_MAX));
}

// ---- portals and addresses -------------------------------------------------------------------------

QStringList TZBasis::GetPortale(bool digital) const {
    QStringList list;
    // The answer tells whether the newspaper has a portal text at all, not whether something was
    // added. A text of known portals therefore still ends the search in that branch.
    const auto own = [&list](const TZBasis& b) {
        const QString text = ZText(b.Traeger.Portal());
        AddPieces(list, text);
        return !text.trimmed().isEmpty();
    };
    if (!digital) {
        if (!own(*this))
            WalkDown(*this, [&](const TZBasis& c) { return !own(c); });
    } else if (TalmoDigital != QStringLiteral("-")) {
        // The marketer's own text comes first, then for a childless newspaper its ordinary
        // portals, then the search below. A "-" at this newspaper skips all three and leaves the
        // list empty.
        if (!TalmoDigital.isEmpty())
            AddPieces(list, TalmoDigital);
        else if (Children.empty())
            return GetPortale(false);
        else
            WalkDown(*this, [&](const TZBasis& c) {
                if (c.TalmoDigital == QStringLiteral("-"))
                    return false;
                if (!c.TalmoDigital.isEmpty()) {
                    AddPieces(list, c.TalmoDigital);
                    return false;
                }
                // A childless newspaper without the marketer's statement contributes its ordinary
                // portals, the same rule as for the newspaper asked.
                if (c.Children.empty()) {
                    own(c);
                    return false;
                }
                return true;
            });
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return LocaleCompare(a, b, Qt::CaseInsensitive) < 0; });
    return list;
}

void TZBasis::AddBeiAdressen(std::vector<TAdresse>& list) const {
    const auto add = [&list](const TZBasis& b) {
        const TAdresse a = ZRec<TAdresse>(zkBeiAdresse, b.Traeger.BeiAdresse());
        if (b.Traeger.BeiAdresse() == 0 || !a)
            return false;
        // Two addresses are the same when their bytes lie in the same place, that is when both
        // newspapers point to one record. Separate records with equal text both stay.
        const bool there = std::any_of(list.begin(), list.end(),
                                       [&](const TAdresse& x) { return x.Bytes().Data() == a.Bytes().Data(); });
        if (!there)
            list.push_back(a);
        // An address already listed also counts as found, so the walk does not go below a
        // newspaper that has its own.
        return true;
    };
    if (!add(*this))
        WalkDown(*this, [&](const TZBasis& c) { return !add(c); });
}

QString TZBasis::BeiAdressenText() const {
    std::vector<TAdresse> list;
    AddBeiAdressen(list);
    QStringList texts;
    for (const TAdresse& address : list) {
        const TBeiAdresse a(address.Bytes());
        // The fields of one address are separated by ";" and whole addresses by ";;", so a reader
        // can tell the two levels apart.
        QString t = ZText(a.Name()) + u';' + ZText(a.Strasse()) + u';' + ZText(a.PLZ()) + u' ' + ZText(a.Ort());
        const QString digital = ZText(a.Digital());
        if (!digital.isEmpty())
            t += QStringLiteral(";Digitale Beilage: ") + digital;
        texts << t;
    }
    return texts.join(QStringLiteral(";;"));
}

QString TZBasis::BeiFormatText() const {
    std::vector<TAdresse> list;
    AddBeiAdressen(list);
    QStringList texts;
    for (const TAdresse& address : list) {
        const TBeiAdresse a(address.Bytes());
        QString t;
        // The name is needed only to tell several addresses apart; a single one shows its format
        // alone.
        if (list.size() > 1)
            t += ZText(a.Name()) + u';';
        // The minimum height decides alone whether the size is shown; the other three numbers are
        // not tested.
        if (a.HoeheMin() != 0)
            t += QStringLiteral("Beilagenformat [mm]: %1..%2 x %3..%4")
                     .arg(a.BreiteMin())
                     .arg(a.BreiteMax())
                     .arg(a.HoeheMin())
                     .arg(a.HoeheMax());
        if (a.Notiz() != 0) {
            if (!t.isEmpty())
                t += u';';
            t += ZText(a.Notiz());
        }
        texts << t;
    }
    return texts.join(QStringLiteral(";;"));
}

// ---- survey --------------------------------------------------------------------------------------

void TZBasis::SetMAKombis(TMAData& data) const {
    // msCalc2, under which the parts are registered below, does not count as data. A combination
    // merged that way is thus resolved to its own parts when a larger one contains it.
    const auto hasData = [&data](const TZBasis& b) {
        const TMAState s = data.GetState(b.Code());
        return s == msRaw || s == msCalc1;
    };
    if (hasData(*this) || !Traeger.Kombi())
        return;
    std::vector<const TZBasis*> parts;
    bool ok = true;
    WalkDown(*this, [&](const TZBasis& c) {
        if (!ok)
            return false;
        if (hasData(c)) {
            parts.push_back(&c);
            return false;
        }
        // A combination without data is replaced by its children. A single newspaper without data,
        // or a combination with no children, ends the whole merge, because a gap would falsify it.
        if (!c.Traeger.Kombi() || c.Children.empty())
            ok = false;
        return ok;
    });
    if (!ok || parts.empty())
        return;
    // Parts with atoms 1, 2 and 2, 3 share atom 2, so the merge is dropped altogether;
    // GetQuartalsauflage leaves out just the overlapping part.
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            if (IntersectXBools(parts[i]->Atoms, parts[j]->Atoms))
                return;
    // Registration waits until all checks have passed, so survey never receives half a
    // combination.
    for (const TZBasis* p : parts)
        data.AddKombiTeil(Code(), p->Code(), msCalc2);
}

// ---- values --------------------------------------------------------------------------------------

QVariant TZBasis::GetInternalValue(qint32 fid) const {
    const bool we = WE();
    const auto default32 = [this](qint32 id) {
        const TBuchung* b = Buchung();
        return b ? b->GetInternalValue(id) : QVariant(0);
    };
    // The ids alternate from zvTalmoAuflage2019 on: an even distance asks for the circulation, an
    // odd one whether it differs from the audited figure. New ids must keep this pattern.
    if (fid >= zvTalmoAuflage2019 && fid <= zvTalmoAbweichung2023) {
        const qint32 jahr = TalmoJahr(fid);
        if ((fid - zvTalmoAuflage2019) % 2 == 0)
            return GetTalmoVMVAuflage(jahr);
        return GetTalmoVMVIVW(qaVerkauf, jahr) != GetTalmoVMVAuflage(jahr) ? QStringLiteral("ja")
                                                                           : QStringLiteral("nein");
    }
    switch (fid) {
    case zvName: return Traeger.Buchbar() ? Name() : QStringLiteral("*Nicht buchbar: ") + Name();
    case zvBelegung: return int(GetBelegung());
    case zvFocusAuflage: return GetGebietsAuflage(ZView->GFocusedAuflagen, we);
    case zvProzentBelegt: return GetProzentBelegt();
    case zvAuflage: return GetAuflage();
    case zvGebietsAuflage: return GetGebietsAuflage(ZView->GAuflagen, we);
    case zvPreis: return Preis();
    case zvTKP: {
        // The circulation of the day choice the default booking shows.
        const TBuchung* b = Buchung();
        // Weekday or weekend comes from the default booking here, not from the plan, and is the
        // weekday without a booking. A price of 500 at 20,000 copies gives 25.
        const double auflage = Traeger.Auflage()[b && b->GetInternalValue(fbWE).toBool() ? 1 : 0];
        return SafeDiv(Preis(), auflage / 1000);
    }
    case zvGebietsTKP: return SafeDiv(Preis(), double(GetGebietsAuflage(ZView->GAuflagen, we)) / 1000);
    case zvFix: {
        const TBuchung* b = Buchung();
        return int(b ? b->Fix : bfNicht);
    }
    case zvTitel1: return GetTitel(1);
    case zvTitel2: return GetTitel(2);
    case zvFormat: return FormatTypeNameShort(Traeger.Typ());
    case zvExklusiv: return ZView->ExklusivCount(*this);
    case zvArt: return PaperKindText(Traeger.Art(), true);
    case zvEPaper: return Traeger.EPaper()[we ? 1 : 0];
    case zvCode: return Code();
    case zvZIS: return Traeger.ZIS();
    case zvMAState: return ZView->MAView.Data().GetStateStr(Code());
    case zvQuellen: return SourcesText(AQuellen);
    case zvTechnik:
    case zvKostenText:
    case zvHinweis:
    case zvMMPreis:
    case zvTausendPreis:
    case zvSatzspiegel: return default32(fid);
    case zvBeiAdressen: return BeiAdressenText();
    case zvZustaendig:
        return ZStoreLoaded() ? ResponsibleText(ZStr(Traeger.Mappe()), ZView->Setup->Nielsens) : QString();
    case zvBeiFormat: return BeiFormatText();
    case zvLWertGesamt: return SumLWerte(ZView->LWerteGesamt, Atoms);
    case zvLWert: return SumLWerte(ZView->LWerte, Atoms);
    case zvAbschlussRabatt: return AbschlussRabatt;
    case zvAbschlussSkonto: return AbschlussSkonto;
    case zvPortale: return GetPortaleStr(false);
    case zvVermarkter: return MarketerText(Vermarkter);
    case zvTalmoVerlag: return TalmoVerlag;
    case zvBAuflage: {
        qint64 v = Traeger.BAuflage()[we ? 1 : 0];
        // The sources are tried in turn until one is not 0: the record, the latest circulation,
        // then the plain circulation rounded up to full thousands, where 12,300 becomes 13,000.
        if (v == 0 && ZStoreLoaded())
            v = LatestCirculation(Code(), we ? qt2 : qt1);
        if (v == 0)
            v = qint64(CeilTol(double(GetAuflage()) / 1000)) * 1000;
        return v;
    }
    case zvBPrint: {
        const qint32 v = Traeger.BPrint()[we ? 1 : 0];
        return v != 0 ? QVariant(qint64(v)) : GetInternalValue(zvBAuflage);
    }
    case zvBDigital: return Traeger.BDigital()[we ? 1 : 0];
    case zvTalmoBuchbar: {
        const TZISBuchung z = ZRec<TZISBuchung>(zkZISBuchung, Traeger.ZIS());
        return ZISBuchungText(z ? z.Status() : 0);
    }
    case zvFocusEPaper: return GetGebietsAuflage(ZView->GFocusedEPaper, we);
    case zvTalmoDigital: return GetPortaleStr(true);
    case zvVerlag: return ZStoreLoaded() ? PublisherName(Traeger.Verlag()) : QString();
    default: return 0;
    }
}

QVariant TZBasis::GetMAValue(const TMAField& f) const {
    return ZView->MAView.GetZResult(f.GId, Code(), f.Schaltung, Preis(), f.MAResult);
}

QVariant TZBasis::GetValue(const TField& f, TValueFormat vf) const {
    // An IVW column of a newspaper marks a figure made of its parts.
    if (const auto* ivw = dynamic_cast<const TIVWField*>(&f))
        return GetQuartalsauflage(ivw->Jahr, ivw->Quartal, ivw->Tag, ivw->Typ, ivw->EPaper, f.GetFormat(), vf);
    // The field fetches its value through the row interface, so one field type can serve other
    // kinds of rows as well.
    const QVariant v = f.RowValue(*this);
    if (vf == vfRaw)
        return v;
    const QString format = f.GetFormat();
    if (f.Kind == fkDate && !format.isEmpty())
        return FormatDateValue(format, vf, v);
    return FormatNumValue(format, vf, v);
}

// Raw mode avoids formatted text. A value that is no number, such as "ja", converts to 0.
double TZBasis::GetMathValue(const TField& f) const { return GetValue(f, vfRaw).toDouble(); }
