// The rules of bookings: possible appearance days, the size limits of an ad, deadlines,
// discount-group completeness, the tariff kinds a requested kind may be priced with, and
// discount scales.
#include "booking/unBuchung.h"

#include "refdata/unZRecs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Clamps instead of wrapping: 70000 becomes 65535 and -3 becomes 0.
quint16 ToWord(qint64 v) { return quint16(std::clamp<qint64>(v, 0, 65535)); }

bool IsWeekend(qint32 d) { return WeekdayOf(d) >= 6; }

// Issues are compared by Traeger alone.
bool Chosen(const std::vector<TNLAusgabe>& ausgaben, const TNLAusgabe& m) {
    return std::any_of(ausgaben.begin(), ausgaben.end(),
                       [&](const TNLAusgabe& a) { return a.Traeger() == m.Traeger(); });
}

} // namespace

// ---- possible appearance days ----------------------------------------------------------------

void InitETermine(TETermine& e, qint32 von, qint32 bis) {
    // Computed in 64 bits, since bis - von may overflow. Both ends count, so 100 to 104 gives 5
    // days. A longer span is cut at MaxETermineDays and Bis moves with it; a reversed one has no
    // flags, and Bis stays below Von so that the range tests fail.
    const qint64 n = std::clamp<qint64>(qint64(bis) - von + 1, 0, MaxETermineDays);
    e.Von = von;
    e.Bis = n == 0 ? bis : qint32(qint64(von) + n - 1);
    e.Flags = TXBools(qint32(n));
}

bool IsETermin(const TETermine& e, qint32 d) {
    return d >= e.Von && d <= e.Bis && GetXBool(e.Flags, qint64(d) - e.Von);
}

void SetETermin(TETermine& e, qint32 d) {
    if (d >= e.Von && d <= e.Bis)
        SetXBool(e.Flags, qint64(d) - e.Von);
}

qint32 FirstETermin(const TETermine& e) {
    // The counter is 64 bits wide so that it can pass a Bis at the top of the 32-bit range. 0
    // means no day is set.
    for (qint64 d = e.Von; d <= e.Bis; ++d)
        if (GetXBool(e.Flags, d - e.Von))
            return qint32(d);
    return 0;
}

bool HasWeekday(TTage tage) { return !(tage - TTage{tgNo}).Empty(); }

// ---- size limits -----------------------------------------------------------------------------

std::pair<quint16, quint16> TAnzeigenLimits::Pair(qint64 n) const {
    // Column counts start at 1, the array at 0. A count outside the layout reads as a pair of
    // zeros.
    return n >= 1 && n <= MaxSpalten ? Hoehen[std::size_t(n - 1)] : std::pair<quint16, quint16>{0, 0};
}

// SpMin and SpMax take the first four bytes, so the pair for n columns starts at 4 * n: bytes 4
// and 6 for one column. FromBytes depends on the same offsets.
QByteArray TAnzeigenLimits::ToBytes() const {
    QByteArray b(Size, '\0');
    PutU16(b, 0, SpMin);
    PutU16(b, 2, SpMax);
    for (int n = 1; n <= MaxSpalten; ++n) {
        PutU16(b, 4 * n, Hoehen[std::size_t(n - 1)].first);
        PutU16(b, 4 * n + 2, Hoehen[std::size_t(n - 1)].second);
    }
    return b;
}

TAnzeigenLimits TAnzeigenLimits::FromBytes(const QByteArray& bytes) {
    // Longer input is cut and shorter input filled with zeros, so missing pairs read as 0.
    QByteArray b = bytes.left(Size);
    b.append(QByteArray(Size - b.size(), '\0'));
    const TByteView v(b.constData(), b.size());
    TAnzeigenLimits l;
    l.SpMin = v.U16(0);
    l.SpMax = v.U16(2);
    for (int n = 1; n <= MaxSpalten; ++n)
        l.Hoehen[std::size_t(n - 1)] = {v.U16(4 * n), v.U16(4 * n + 2)};
    return l;
}

// Works out the range of columns first and then, for each count in it, the lowest and highest
// height. The kind gives the defaults and the tariff's bounds change them; where rules conflict,
// the order of the steps decides.
TAnzeigenLimits CalcAnzeigenLimits(const TTraeger& traeger, const TTarif& tarif, bool textseite) {
    const int a = traeger.ASp(), t = traeger.TSp();
    const double h = traeger.SatzHo();
    const TTarifArt art = tarif.Art();

    int spMin = 1;
    switch (art) {
    case taAB: spMin = a; break;
    case taTB: spMin = t; break;
    case taPT: spMin = 2 * t + 1; break;
    case taPA: spMin = 2 * a + 1; break;
    default: break;
    }
    if (tarif.SpMin() != 0)
        spMin = tarif.SpMin();
    int spMax = textseite ? t : a;
    if (art == taAN || art == taPA)
        spMax = 2 * a + 1;
    else if (art == taPT)
        spMax = 2 * t + 1;
    if (art == ta1S)
        spMin = spMax;
    if (tarif.SpMax() != 0 && tarif.SpMax() < spMax)
        spMax = tarif.SpMax();
    // A maximum below the minimum first pulls the minimum down: 7 with a tariff maximum of 5 gives
    // 5. If the tariff names its own minimum, that is restored and the maximum raised to it, so
    // SpMin 6 with SpMax 5 ends as 6 and 6.
    if (spMax < spMin)
        spMin = spMax;
    if (tarif.SpMin() != 0 && tarif.SpMin() > spMin)
        spMin = tarif.SpMin();
    if (spMax < spMin)
        spMax = spMin;
    // Keeps the loop below within the Hoehen array.
    if (spMax >= 20)
        spMax = TAnzeigenLimits::MaxSpalten;

    TAnzeigenLimits l;
    l.SpMin = ToWord(spMin);
    l.SpMax = ToWord(spMax);
    // The column millimetres of a full page, from which the page fractions take their height: 7
    // columns by 480 give 3360, so half a page is 240 high on 7 columns and 420 on 4.
    const double c = double(RoundHalf(h * (textseite ? t : a)));
    const double f = textseite && art != taTT ? double(traeger.Faktor()) : 1.0;
    const qint64 full = RoundHalf(h);
    // The tariff's bounds, read from its record once rather than for every column count.
    const qint64 hMin = tarif.HMin(), hMax = tarif.HMax(), hSchw = tarif.HSchw();
    const auto volMin = tarif.VolMin();
    const auto volMax = tarif.VolMax();
    for (int n = std::max(spMin, 1); n <= spMax; ++n) {
        qint64 mn = 1, mx = full;
        switch (art) {
        case ta1S: mn = mx = full; break;
        case taS2: mn = mx = RoundHalf(c / 2 / n); break;
        case taS3: mn = mx = RoundHalf(c / 3 / n); break;
        case taS4: mn = mx = RoundHalf(c / 4 / n); break;
        default: break;
        }
        if (hMin != 0)
            mn = hMin;
        // Half a unit is taken off because volumes are rounded: for volume 100, factor 1 and 3
        // columns, 99.5 / 3 gives height 34. The upper bound is cut off instead, so 1000 on 3
        // columns gives 333.
        if (volMin != 0)
            mn = std::max<qint64>(mn, CeilTol(SafeDiv(volMin - 0.5, f) / n));
        // A minimum that reaches HSchw leaves only the full height, in line with the jump in
        // SetAnzeige.
        if (hSchw != 0 && mn >= hSchw && h > mn)
            mn = full;
        // A maximum below the minimum found so far is ignored.
        if (hMax != 0 && hMax < mx && hMax >= mn)
            mx = hMax;
        if (volMax != 0)
            mx = std::min<qint64>(mx, qint64(std::trunc(SafeDiv(volMax, f) / n)));
        if (mn == 0)
            mn = 1;
        if (mx > h)
            mx = full;
        // These kinds run over the full height, so the minimum moves up to it.
        if ((art == taAH || art == taTH) && h > mn)
            mn = full;
        l.Hoehen[std::size_t(n - 1)] = {ToWord(mn), ToWord(mx)};
    }
    return l;
}

// Finds the size nearest to the wish, keeping the columns if their pair allows it and changing the
// height first. With 2 columns by 100 wanted, SpMin 4 and the pair 120 to 480 there, the walk
// passes 3 and returns 4 columns by 120. No usable pair up to SpMax gives an empty result.
TFit FitAnzeige(const TAnzeigenLimits& limits, qint32 spalten, qint32 hoehe) {
    if (spalten <= 0)
        return {};
    // Each step moves toward SpMax, so the walk ends there at the latest; pairs outside the
    // 19 columns of the layout read as empty.
    qint64 c = spalten;
    for (;;) {
        const auto [mn, mx] = limits.Pair(c);
        if (mn <= hoehe && hoehe <= mx)
            return {hoehe, qint32(c)};
        // A pair whose minimum lies above its maximum cannot raise the height.
        if (mn <= mx && hoehe < mn)
            return {mn, qint32(c)};
        if (mx != 0 && hoehe > mx)
            return {mx, qint32(c)};
        if (c == limits.SpMax)
            return {};
        c += c < limits.SpMax ? 1 : -1;
    }
}

// ---- deadlines -------------------------------------------------------------------------------

qint32 WorkdaysBefore(qint32 d, int n, bool skipWeekend) {
    // Goes back n days; with skipWeekend, Saturdays and Sundays are passed without being counted.
    while (n > 0) {
        --d;
        if (!(skipWeekend && IsWeekend(d)))
            --n;
    }
    // A result on a Sunday moves to Friday, even with n = 0. One day before a Monday is therefore
    // Friday with or without skipWeekend.
    if (WeekdayOf(d) == 7)
        d -= 2;
    return d;
}

// Narrows the rules in three steps: the period, the kind, and then the first rule of both that
// fits the weekday. An empty rule comes back if nothing fits; there is no second try with another
// kind.
TTerminRegel GetTerminRegel(const TTeilBuchung& row, qint32 d) {
    const TRecs<TTerminRegel> recs = ZRecs<TTerminRegel>(zkTerminRegel, row.Traeger);
    if (recs.Empty())
        return {};
    // The period that holds the day, else the latest one.
    qint32 p = std::numeric_limits<qint32>::min();
    bool found = false;
    for (const TTerminRegel r : recs) {
        if (r.GVon() <= d && d <= r.GBis()) {
            p = r.GVon();
            found = true;
            break;
        }
        p = std::max(p, r.GVon());
    }
    if (!found)
        for (const TTerminRegel r : recs)
            p = std::max(p, r.GVon());

    const bool beilage = row.IsBeilage();
    TTarifArt k = taAN;
    if (beilage) {
        k = taBE;
    } else {
        // The first record of the period that has the row's own kind, or taTS on a text page,
        // settles the kind. Without one it stays taAN.
        for (const TTerminRegel r : recs) {
            if (r.GVon() != p)
                continue;
            if (r.Art() == row.Art) {
                k = row.Art;
                break;
            }
            if (row.Textseite && r.Art() == taTS) {
                k = taTS;
                break;
            }
        }
    }
    const TTag day = TTag(WeekdayOf(d));
    // Colour does not matter for inserts.
    for (const TTerminRegel r : recs)
        if (r.GVon() == p && r.Tage().Contains(day) && r.Art() == k && (beilage || r.Farben().Contains(row.Farbe)))
            return r;
    return {};
}

// ---- discount groups -------------------------------------------------------------------------

bool NLSektionKomplett(const TNLGruppe& gruppe, const std::vector<TNLAusgabe>& ausgaben, qint32 sektion) {
    // Sections are bits: a necessary issue counts if it shares one with sektion, so an issue in
    // sections 1 and 2 (value 3) is needed for section 2. With sektion 0 nothing is required.
    for (const TNLAusgabe m : ZRecs<TNLAusgabe>(zkNLAusgabe, gruppe.Code()))
        if (m.Notwendig() && (m.Sektion() & sektion) != 0 && !Chosen(ausgaben, m))
            return false;
    return true;
}

void DropIncompleteSections(const TNLGruppe& gruppe, std::vector<TNLAusgabe>& ausgaben) {
    // Runs from the back so that erasing does not shift the entries still to be checked. Each
    // check sees the list as the removals before it left it.
    for (qsizetype i = qsizetype(ausgaben.size()) - 1; i >= 0; --i)
        if (!NLSektionKomplett(gruppe, ausgaben, ausgaben[std::size_t(i)].Sektion()))
            ausgaben.erase(ausgaben.begin() + i);
}

// Shortens the caller's list even when the answer is false; only an empty group leaves it
// untouched.
bool NLGruppeKomplett(const TNLGruppe& gruppe, std::vector<TNLAusgabe>& ausgaben) {
    if (!gruppe)
        return false;
    DropIncompleteSections(gruppe, ausgaben);
    // With 0 all necessary issues of the group must be chosen; any other number asks just for that
    // many of them, whichever they are.
    if (gruppe.Notwendig() == 0) {
        for (const TNLAusgabe m : ZRecs<TNLAusgabe>(zkNLAusgabe, gruppe.Code()))
            if (m.Notwendig() && !Chosen(ausgaben, m))
                return false;
        return true;
    }
    const auto necessary =
        std::count_if(ausgaben.begin(), ausgaben.end(), [](const TNLAusgabe& a) { return a.Notwendig(); });
    return necessary >= gruppe.Notwendig();
}

// ---- tariff kinds ----------------------------------------------------------------------------

bool IsRubricKind(TTarifArt a) { return a == taTO || a == taFR || a == taST || a == taKF || a == taIM; }

TTarifArten AllowedTarifArten(const TAusstattung& aus) {
    // The page fractions are added for ordinary, text-page and rubric ads, but not for taTT,
    // inserts or the panorama kinds.
    const TTarifArten p{ta1S, taS2, taS3, taS4};
    switch (aus.Art) {
    case taAN: return TTarifArten{taAN, taAH, taAB, taTB, taTE} | p;
    case taTT: return {taTT};
    case taBE: return {taBE};
    case taPT: return {taAN, taPT, taPA};
    case taPA: return {taAN, taPA};
    case taTO: return TTarifArten{taAN, taTO} | p;
    case taFR: return TTarifArten{taAN, taTO, taFR} | p;
    case taST: return TTarifArten{taAN, taST} | p;
    case taTS: return TTarifArten{taAN, taAH, taAB, taTH, taTB, taTE} | p;
    case taKF: return TTarifArten{taAN, taKF} | p;
    case taIM: return TTarifArten{taAN, taIM} | p;
    default: return {};
    }
}

// Marks how far the tariff's kind is from the requested one, which is read from teil.Haupt. In
// general beArt means that arten holds the requested kind although this tariff is of another, and
// beArtAn that arten does not hold it.
TBErrors TarifArtErrors(const TAusTeil& teil, const TTarif& tarif, TTarifArten arten) {
    const TTarifArt asked = teil.Haupt->Art;
    const TTarifArt t = tarif.Art();
    TBErrors e;
    switch (asked) {
    case taAN:
        if (arten.Contains(taAN) && (t == taTB || t == taTE))
            e.Include(beArt);
        break;
    case taPT:
    case taPA:
        if (arten.Contains(asked) && t != asked)
            e.Include(beArt);
        break;
    case taTO:
    case taST:
    case taKF:
    case taIM:
        if (t != asked)
            e.Include(arten.Contains(asked) ? beArt : beArtAn);
        break;
    case taFR:
        // The order matters: a taTO tariff is marked beFrTo only when arten has no taFR.
        if (t != taFR)
            e.Include(arten.Contains(taFR) ? beArt : t == taTO ? beFrTo : beArtAn);
        break;
    case taTS:
        if (t == taAN || t == taAH || t == taAB)
            e.Include(beArtAn);
        if (IsPageFraction(t)) {
            e.Include(beArtFix);
        } else {
            const TTarifArt own = teil.TarifArt();
            if (teil.Seiten() != 1 && arten.Contains(own) && own != t)
                e.Include(beArt);
        }
        break;
    default: break;
    }
    return e;
}

// ---- discount scales -------------------------------------------------------------------------

TRabattBonus StaffelWert(std::span<const TKondi> scale, double v) {
    // Besides meaning no discount, this keeps the divisions below from dividing by 0.
    if (v == 0)
        return {};
    // Each incremental step looks at the volume below its own start, which only an earlier-starting
    // step can serve: the recursion ends after at most one call per step.
    for (auto it = scale.rbegin(); it != scale.rend(); ++it) {
        const double von = it->Von();
        if (v < von)
            continue;
        if (!it->Inkrement())
            return {it->Rabatt(), it->Bonus()};
        // An incremental step applies from its start only, and the volume below keeps its own
        // rate. With 5 % from 1 and an incremental 10 % from 1001, a volume of 2000 gives (1000 *
        // 10 + 1000 * 5) / 2000 = 7.5.
        const TRabattBonus below = StaffelWert(scale, von - 1);
        return {((v - von + 1) * it->Rabatt() + (von - 1) * below.Rabatt) / v,
                ((v - von + 1) * it->Bonus() + (von - 1) * below.Bonus) / v};
    }
    return {};
}

double SonderRabatt(double wert, double anzahl) {
    // Value and number of dates each give a rate and the two are added, up to 25: 1250000 with 6
    // dates gives 9 + 6 = 15, while 2000000 with 3 dates stops at 25 instead of 28.
    double r = wert >= 2000000   ? 25
               : wert >= 1750000 ? 12
               : wert >= 1250000 ? 9
               : wert >= 750000  ? 6
               : wert >= 250000  ? 3
                                 : 0;
    r += anzahl >= 12 ? 12 : anzahl >= 9 ? 9 : anzahl >= 6 ? 6 : anzahl >= 3 ? 3 : 0;
    return std::min(r, 25.0);
}
