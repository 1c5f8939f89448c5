// Part bookings and bookings: construction and row IDs, the parts and dates of a booking, the ad
// set-up that reproduces a booking and the ranking of candidates.
#include "booking/unBuchung.h"

#include "refdata/unZRecs.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr TTage AlleTage = TTage::FromBits(254); // Monday to Sunday

} // namespace

// ---- part booking: construction --------------------------------------------------------------

TTeilBuchung::TTeilBuchung(TBuchung& haupt) : Haupt(&haupt) {
    // The values common to the booking are only a start that the caller may overwrite. The ID set
    // below comes from the newspaper code held at this moment, so whoever sets Traeger afterwards
    // must call SetID again, as Complete does for each part.
    Art = haupt.Art;
    Platz = haupt.Platz;
    Farbe = haupt.Farbe;
    Textseite = haupt.Textseite;
    GVon = haupt.GVon;
    GBis = haupt.GBis;
    Mappe = haupt.Mappe;
    SetID();
}

TTeilBuchung::~TTeilBuchung() = default;

// Copies the data part of the row alone. Haupt is left untouched, so a row copied from another
// booking still belongs to the booking it was created in.
void TTeilBuchung::Assign(const TTeilBuchung& source) {
    if (&source != this)
        static_cast<TTeilBuchungDaten&>(*this) = source;
}

void TTeilBuchung::SetID() {
    // The seed is taken modulo 2^32, as the generator computes: unsigned, never overflowing.
    const TBuchung& h = *Haupt;
    // The ID depends on the codes alone, so the same row of a regenerated booking gets the same
    // seed. In a booking of newspaper 12, the part with newspaper 7 has the seed 12 * 8 = 96; a
    // group booking with group 5 uses 40005 as its factor.
    const quint32 k = h.Traeger != 0 ? quint32(h.Traeger) : h.NLGruppe != 0 ? quint32(h.NLGruppe) + 40000u : 1u;
    const TRandSeedScope seed(k * (quint32(Traeger) + 1u));
    ID = Random(10000000) * 200;
}

bool TTeilBuchung::IsMain() const { return static_cast<const TTeilBuchung*>(Haupt) == this; }

// The price sits either on the booking or on its parts, not on both: a part answers the opposite
// of its booking. A combination with parts gives false for the booking and true for the parts; a
// standard format outside a group gives the reverse.
bool TTeilBuchung::EigenPreis() const {
    if (!IsMain())
        return !Haupt->EigenPreis();
    return Haupt->Teile.empty() || (SFArt != sfNone && Haupt->NLGruppe == 0);
}

// Unlike the price, the size of a standard format with parts belongs to the parts, not to the main
// row.
bool TTeilBuchung::EigenGroesse() const { return !IsMain() || Haupt->Teile.empty(); }

bool TTeilBuchung::IsBeilage() const {
    return Art == taBE || (Art == taNo && (Haupt->AusArt == taNo || Haupt->AusArt == taBE));
}

TTraeger TTeilBuchung::TraegerRec() const { return ZRec<TTraeger>(zkTraeger, Traeger); }

// ---- booking ---------------------------------------------------------------------------------

TBuchung::TBuchung() {
    // Must come before SetID, which reads the codes through Haupt. It is also what makes IsMain
    // true for this row.
    Haupt = this;
    Tage = AlleTage;
    SetID();
}

TBuchung::~TBuchung() = default;

void TBuchung::Assign(const TBuchung& source) {
    // Needed because the lists are cleared below before they are refilled from the source.
    if (&source == this)
        return;
    TTeilBuchung::Assign(source);
    NLGruppe = source.NLGruppe;
    RabattPlus = source.RabattPlus;
    AusArt = source.AusArt;
    AusFix = source.AusFix;
    AusRef = source.AusRef;
    // Parts and dates are created anew with this booking as their owner, so pointers to the former
    // ones are invalid afterwards.
    Teile.clear();
    for (const auto& p : source.Teile)
        AddTeil().Assign(*p);
    Fix = source.Fix;
    Schutz = source.Schutz;
    Termine.clear();
    for (const auto& t : source.Termine)
        NewTermin().Assign(*t);
}

TTeilBuchung& TBuchung::AddTeil() {
    // Each part is an object of its own on the heap, so the returned reference stays valid while
    // further parts are added.
    Teile.push_back(std::make_unique<TTeilBuchung>(*this));
    return *Teile.back();
}

TTermin& TBuchung::NewTermin() {
    Termine.push_back(std::make_unique<TTermin>(*this));
    return *Termine.back();
}

TTeilBuchung* TBuchung::GetTeil(qint32 traeger) {
    return const_cast<TTeilBuchung*>(std::as_const(*this).GetTeil(traeger));
}

const TTeilBuchung* TBuchung::GetTeil(qint32 traeger) const {
    // Parts go before the booking itself, and the first with the code wins. In a group booking,
    // whose own code is 0, asking for 0 can therefore return the booking.
    for (const auto& p : Teile)
        if (p->Traeger == traeger)
            return p.get();
    return Traeger == traeger ? this : nullptr;
}

bool TBuchung::IsTeilTarif(const TTarif& t) const {
    // A booking without parts does not match, so the first member tariff of a combination opens a
    // booking and the following ones join it.
    return !Teile.empty() && t.Traeger() == Traeger && t.Mitglied() != 0 && t.Art() == Art && t.Farbe() == Farbe &&
           ZStr(t.Platz()) == Platz;
}

void TBuchung::AddNLTeil(const TBuchung& t, const TNLAusgabe& a, double nachlass) {
    if (&t == this)
        return;
    // Every call overwrites these head values, so those of the edition added last remain.
    GVon = t.GVon;
    GBis = t.GBis;
    Mappe = t.Mappe;
    Art = t.Art;
    Platz = t.Platz;
    Farbe = t.Farbe;
    Textseite = t.Textseite;
    AusArt = t.AusArt;
    AusFix = t.AusFix;
    AusRef = t.AusRef;
    SFArt = t.SFArt;
    const QString kurz = ZStr(a.Kurz());
    const auto add = [&](const TTeilBuchung& source) {
        TTeilBuchung& p = AddTeil();
        p.Assign(source);
        if (!kurz.isEmpty())
            p.Name = kurz + QStringLiteral(": ") + p.Name;
        // Set after Assign, which would overwrite it. It names the edition's newspaper even when
        // the part is for another one; GenerateByBuchung finds the chosen editions again by this
        // code.
        p.NLTraeger = t.Traeger;
        if (a.Aktiv())
            p.Nachlass = nachlass;
    };
    // An edition booked as a combination contributes its parts in place of its main row.
    if (t.Teile.empty())
        add(t);
    else
        for (const auto& p : t.Teile)
            add(*p);
}

void TBuchung::Complete(const TAusstattung& aus) {
    SetID();
    if (Teile.empty())
        return;
    // Of the parts of one newspaper the best stays; of equal keys the earliest.
    std::vector<TRangKey> keys;
    keys.reserve(Teile.size());
    for (const auto& p : Teile)
        keys.push_back(p->RangKey(aus));
    // Going backwards keeps the lower indexes valid after an erase, and keys shrinks in step with
    // Teile. With keys 2, 1, 1 for one newspaper, the third goes because the second is equal, the
    // second stays, and the first goes because 1 is better.
    for (qsizetype i = qsizetype(Teile.size()) - 1; i >= 0; --i) {
        const TTeilBuchung& p = *Teile[std::size_t(i)];
        // Standard-format parts are not removed, so one newspaper may have several of them.
        if (p.SFArt != sfNone)
            continue;
        for (std::size_t j = 0; j < Teile.size(); ++j) {
            if (j == std::size_t(i) || Teile[j]->Traeger != p.Traeger || !(keys[j] <= keys[std::size_t(i)]))
                continue;
            Teile.erase(Teile.begin() + i);
            keys.erase(keys.begin() + i);
            break;
        }
    }
    // These are rebuilt from the remaining parts, so Complete may run again after parts were
    // added. Errors only accumulates: an error taken from a part stays.
    Laender = {};
    WE = false;
    VolDelta = 0;
    for (std::size_t i = 0; i < Teile.size(); ++i) {
        TTeilBuchung& p = *Teile[i];
        // The first part replaces the old days and later ones narrow them: Monday to Friday with
        // Monday to Saturday leaves Monday to Friday.
        Tage = i == 0 ? p.Tage : Tage & p.Tage;
        Errors = Errors | p.Errors;
        Laender = Laender | p.Laender;
        VolDelta = ClampToInt32(qint64(VolDelta) + p.VolDelta);
        WE = WE || p.WE;
        p.SetID();
    }
    // Parts without a common day would leave no bookable day at all, so every day is allowed
    // instead.
    if (Tage.Empty())
        Tage = AlleTage;
}

// ---- dates -----------------------------------------------------------------------------------

TTermin& TBuchung::SetDefaultTermin() {
    if (Termine.empty())
        NewTermin();
    return *Termine.front();
}

TTermin* TBuchung::AddTermin(qint32 d, bool variable, bool force) {
    // A day on which the booking does not appear is refused with null, unless the date is variable
    // or forced.
    if (!Tage.Contains(TTag(WeekdayOf(d))) && !variable && !force)
        return nullptr;
    // A date already present is reused and recalculated, so adding the same day twice gives one
    // entry.
    TTermin* t = GetTermin(d);
    if (!t)
        t = &NewTermin();
    t->Erscheinung = d;
    t->Calculate(variable);
    return t;
}

TTermin* TBuchung::GetTermin(qint32 d) const {
    for (const auto& t : Termine)
        if (t->Erscheinung == d)
            return t.get();
    return nullptr;
}

void TBuchung::DelTermin(qint32 d) {
    const auto it = std::find_if(Termine.begin(), Termine.end(), [d](const auto& t) { return t->Erscheinung == d; });
    if (it == Termine.end())
        return;
    // The list raised TermineChanging first: the insertion table has let go of its rows.
    Termine.erase(it);
}

TETermine TBuchung::GetETermine(qint32 von, qint32 bis) const {
    TETermine e;
    InitETermine(e, von, bis);
    if (!HasWeekday(Tage))
        return e;
    // The 64-bit counter can step past the largest 32-bit date, where a 32-bit one would overflow.
    for (qint64 d = e.Von; d <= e.Bis; ++d)
        if (Tage.Contains(TTag(WeekdayOf(qint32(d)))))
            SetETermin(e, qint32(d));
    return e;
}

// ---- the ad set-up of a booking and its tariffs ------------------------------------------

void TTeilBuchung::AddToAusstattung(TAusstattung& a) const {
    if (TraegerRec()) {
        TTraeger t;
        LoadTraeger(Traeger, t);
        TAusTeil& p = a.AddTraeger(t);
        // Limited before narrowing, since 70000 would otherwise wrap to 4464 and a negative value
        // would become a large one.
        p.Spalten = quint16(std::clamp(Spalten, 0, 65535));
        p.Hoehe = quint16(std::clamp(Hoehe, 0, 65535));
    }
    // Set even for a newspaper that is not in the data. GetAusstattung calls this for the booking
    // and then for its parts, so the last row decides both values.
    a.WE = WE;
    a.Ort = Ortspreis;
}

std::unique_ptr<TAusstattung> TBuchung::GetAusstattung() const {
    auto a = std::make_unique<TAusstattung>();
    a->Art = AusArt;
    a->Fix = AusFix;
    a->FarbVar = fvFix;
    a->Masse = Masse;
    a->Auto = true;
    a->Farbe = Farbe;
    if (Traeger != 0)
        for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif})
            for (const TTarif t : ZRecs<TTarif>(kind, Traeger))
                if (t.Mitglied() != 0 && ZRec<TTraeger>(zkTraeger, t.Mitglied())) {
                    TTraeger m;
                    LoadTraeger(t.Mitglied(), m);
                    a->AddTraeger(m);
                }
    // Zero stands for no quantity asked for; any other value is charged as it is when the booking
    // is generated again.
    a->Auflage = MaxAuflage ? 0 : BKosten;
    AddToAusstattung(*a);
    for (const auto& p : Teile)
        p->AddToAusstattung(*a);
    // The parts carry the booked sizes: the reference is named, not applied to them.
    TAusTeil* ref = a->GetTeil(AusRef);
    if (ref && ref->Hoehe != 0)
        a->Referenz = AusRef;

    if (SFArt == sfNone)
        return a;
    a->SFAus.Enabled = true;
    a->SFAus.Art = SFArt;
    a->SFAus.Tag = a->WE ? sftSa : sftMoFr;
    a->SFAus.Farbe = Farbe;
    a->Art = taTS;
    // The format is measured on the reference newspaper, or on the first one when the reference is
    // not among them.
    TAusTeil* p = ref ? ref : a->Teile.empty() ? nullptr : a->Teile.front().get();
    if (!p)
        return a;
    const int tsp = p->TSp;
    const double h = p->SatzHoehe;
    const auto whole = [](double v) { return std::nearbyint(v); }; // halves to even
    double c = tsp, hh = h;
    a->Fix = afAnt;
    switch (SFArt) {
    case sf11: break;
    case sf12b: hh = whole(h / 2); break;
    case sf12h: c = CeilTol(tsp / 2.0); break;
    case sf13b: hh = whole(h / 3); break;
    case sf13h: c = CeilTol(tsp / 3.0); break;
    case sf14b: hh = whole(h / 4); break;
    case sf14e:
        c = CeilTol(tsp / 2.0);
        // The columns are rounded up, so the height is derived from them to keep a quarter of the
        // area: 7 columns by 500 give 4 columns and 875 / 4 = 218.75, rounded to 219.
        hh = whole(SafeDiv(h * tsp / 4, c));
        break;
    case sf1000:
        c = 4;
        hh = 250;
        a->Fix = afSpHo;
        break;
    default: break;
    }
    p->Spalten = quint16(std::clamp(c, 0.0, 65535.0));
    p->Hoehe = quint16(std::clamp(hh, 0.0, 65535.0));
    if (p->Hoehe != 0)
        a->Referenz = p->ZtgTyp;
    return a;
}

qint32 TBuchung::FirstTraeger() const { return Traeger != 0 || Teile.empty() ? Traeger : Teile.front()->Traeger; }

std::vector<std::pair<QString, TTarif>> TBuchung::GetTarifGVon() const {
    std::vector<std::pair<QString, TTarif>> list;
    const qint32 code = FirstTraeger();
    for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif})
        for (const TTarif t : ZRecs<TTarif>(kind, code)) {
            // Year, month and day in this order make the text sort by date. Of several tariffs
            // with one start the first is kept, ad tariffs before insert tariffs.
            const QString key = DecodeDate(t.GVon()).toString(QStringLiteral("yyyyMMdd"));
            if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.first == key; }))
                list.emplace_back(key, t);
        }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return list;
}

std::vector<std::pair<QString, TTarif>> TBuchung::GetPlatz() const {
    std::vector<std::pair<QString, TTarif>> list;
    const double share = GetSeitenAnteil();
    const auto fits = [share](TTarifArt a) {
        // Page fractions other than the whole, half and third page count as a quarter. The
        // tolerance is 2 percent of the fraction, so a half page accepts shares from 0.49 to 0.51.
        const double f = a == ta1S ? 1.0 : a == taS2 ? 0.5 : a == taS3 ? 1.0 / 3 : 0.25;
        return std::abs(f - share) <= 0.02 * f;
    };
    for (const TTarif t : ZRecs<TTarif>(zkAnzeigenTarif, FirstTraeger())) {
        if (t.GVon() != GVon || !(t.Art() == Art || (IsPageFraction(t.Art()) && fits(t.Art()))))
            continue;
        const QString platz = ZStr(t.Platz());
        // Placements differing only in case count as one, and the spelling met first is shown.
        if (std::none_of(list.begin(), list.end(),
                         [&](const auto& e) { return e.first.compare(platz, Qt::CaseInsensitive) == 0; }))
            list.emplace_back(platz, t);
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return LocaleCompare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    return list;
}

bool TBuchung::MultiPlatz() const { return SFArt == sfNone && GetPlatz().size() > 1; }

// ---- ranking ---------------------------------------------------------------------------------

void SortByRang(std::vector<TBuchung*>& list, const TAusstattung& aus) {
    // The keys are computed once per booking, not at each comparison. The stable sort leaves
    // bookings of equal rank in their given order.
    std::vector<std::pair<TRangKey, TBuchung*>> keyed;
    keyed.reserve(list.size());
    for (TBuchung* b : list)
        keyed.emplace_back(b->RangKey(aus), b);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = keyed[i].second;
}
