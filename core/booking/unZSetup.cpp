/*
 * Keeps the settings of a newspaper plan: period and cost bases in TZSetup, the ad in
 * TAusstattung, and the ad's size per newspaper format in TAusTeil. A part stores columns and
 * height but reads the ad kind from the TAusstattung that created it, so changing Art also changes
 * the widths, charged columns and factors it returns. SetReferenz takes one part as the model and
 * fits the others to it by the rule in Fix. Loading a file only fills parts that already exist, so
 * they must be built first. CurrentSetup hands out the open plan's settings, or defaults.
 */
#include "booking/unZSetup.h"

#include "booking/unZSetupBlocks.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int ReferenzFormat = 11; // the page format that a new set-up refers to

// The days a planning period may lie in: 1.1.1900 to 31.12.9999.
constexpr TDateTime FirstDay = FirstCalendarDay;
constexpr TDateTime LastDay = LastCalendarDay;

// A measure of the newspaper data as a whole number of a field's range (halves to even).
template <typename T> T RoundTo(double v) {
    // The range test comes before the cast because converting a value outside T's range is
    // undefined. For quint8, 300.4 becomes 255, -3 becomes 0, and a value that is no number
    // becomes 0.
    if (!std::isfinite(v))
        return 0;
    const double max = double(std::numeric_limits<T>::max());
    return T(std::clamp(std::nearbyint(v), 0.0, max));
}

} // namespace

// ---- texts ---------------------------------------------------------------------------------

QString KostenartName(TKostenart k) {
    // Indexed by the enum value, so the texts must stand in the order of TKostenart; KostenartFeld
    // relies on the same order. A value past the end gives an empty text.
    static const char* const Names[KostenartCount] = {
        "-", "Brutto", "Kunden-Netto", "Agentur-Netto", "Agentur-Netto nach Skonto", "Kunden-Preis", "Gesamt"};
    return int(k) < KostenartCount ? QString::fromUtf8(Names[k]) : QString();
}

QString SkontoVorgabeName(TSkontoVorgabe s) {
    static const char* const Names[SkontoVorgabeCount] = {"-", "Maximal/Kein Bankeinzug", "Bankeinzug/Maximal",
                                                          "Maximal/Bankeinzug"};
    return int(s) < SkontoVorgabeCount ? QString::fromUtf8(Names[s]) : QString();
}

QString AusFixName(TAusFix f) {
    static const char* const Names[AusFixCount] = {"Seitenanteil", "Gesamtmillimeter", "Proportional",
                                                   "Spalten und Höhe"};
    return int(f) < AusFixCount ? QString::fromUtf8(Names[f]) : QString();
}

QString FarbVarName(TFarbVar v) {
    static const char* const Names[FarbVarCount] = {"fixiert", "und mehr", "und weniger"};
    return int(v) < FarbVarCount ? QString::fromUtf8(Names[v]) : QString();
}

bool IsPageFraction(TTarifArt a) { return a == ta1S || a == taS2 || a == taS3 || a == taS4; }

// Decides through TextSeite whether a part counts in text columns (TSp) or ad columns (ASp); a
// kind left out here is measured as an ad-page kind.
bool IsTextPageKind(TTarifArt a) {
    switch (a) {
    case taTH:
    case taTB:
    case taTE:
    case taTT:
    case taPT:
    case taTS: return true;
    default: return false;
    }
}

bool IsPanorama(TTarifArt a) { return a == taPT || a == taPA; }

// Field 0 stands for no field: the first kind has none, and a value past the end gets the same
// answer.
int KostenartFeld(TKostenart k) {
    static constexpr int Fields[KostenartCount] = {0, fbBrutto, fbKNetto, fbANetto, fbANettoSkt, fbKPreis, fbGesamt};
    return int(k) < KostenartCount ? Fields[k] : 0;
}

// ---- TAusTeil ------------------------------------------------------------------------------

void TAusTeil::Assign(const TAusTeil& source) {
    // Haupt is left out on purpose of the copy: the part goes on reading Art from the TAusstattung
    // it was created for, not from the source's.
    Traeger = source.Traeger;
    ZtgTyp = source.ZtgTyp;
    ASp = source.ASp;
    TSp = source.TSp;
    ASpBreite = source.ASpBreite;
    TSpBreite = source.TSpBreite;
    Faktor = source.Faktor;
    SatzBreite = source.SatzBreite;
    SatzHoehe = source.SatzHoehe;
    PanBreite = source.PanBreite;
    Spalten = source.Spalten;
    Hoehe = source.Hoehe;
    Changed = source.Changed;
}

// Resets only the size. The format's columns and measures stay, so a part can be reset without
// reading the newspaper data again.
void TAusTeil::SetNew() {
    Spalten = 4;
    Hoehe = 250;
    Changed = false;
}

QString TAusTeil::GetName() const { return FormatTypeName(ZtgTyp); }

bool TAusTeil::TextSeite() const { return IsTextPageKind(Haupt->Art); }

int TAusTeil::SpMaxSeite() const { return TextSeite() ? TSp : ASp; }

// The widest ad the kind allows. A panorama spans both pages' columns and one more, so TSp 5 gives
// 11; other kinds stop at one page.
int TAusTeil::SpMax() const {
    if (Haupt->Art == taPT)
        return 2 * TSp + 1;
    if (Haupt->Art == taPA)
        return 2 * ASp + 1;
    return SpMaxSeite();
}

int TAusTeil::GesBreite() const { return IsPanorama(Haupt->Art) ? PanBreite : SatzBreite; }

// The newspaper's own column width comes first; a part without a newspaper, or a lookup that gives
// 0, falls back to the format's measures.
double TAusTeil::Breite() const {
    double w = 0;
    if (Traeger != 0)
        w = ColumnWidth(Traeger, Spalten, TextSeite());
    if (w == 0) {
        if (IsPanorama(Haupt->Art)) {
            w = PanBreite;
        } else {
            const bool text = TextSeite();
            const int sp = text ? TSp : ASp;
            const int b = text ? TSpBreite : ASpBreite;
            // The gutter is the type-area width left over by sp columns, shared by the sp - 1
            // gaps between them; a page of one column (or none) has no gaps.
            const double gutters = sp > 1 ? double(SatzBreite - sp * b) * (Spalten - 1) / (sp - 1) : 0.0;
            // With 7 columns of 45 on a type area of 325, the gutters share 10. Four columns take
            // 3 of the 6 gaps, so 5 + 180 = 185; all seven give the full 325.
            w = std::trunc(gutters + double(b) * Spalten);
        }
    }
    // Zero columns would count minus one gap and give a negative width; callers get 0 instead.
    return w < 0 ? 0 : w;
}

double TAusTeil::Seiten() const {
    // Measured against a single page even for panorama kinds, so their share can exceed 1. A part
    // without columns or type-area height has no page to measure against and gives 0.
    const qint64 d = qint64(SpMaxSeite()) * SatzHoehe;
    if (d == 0)
        return 0;
    // A size within 1 mm (inclusive) of a whole, half, third or quarter page is that fraction:
    // low <= 1 / k <= high with low and high the shares at 1 mm less and more, in whole numbers.
    const qint64 low = qint64(Spalten) * (Hoehe - 1);
    // Take 7 columns and a height of 480, so d = 3360. An ad of 4 x 419 has low 1672 and high
    // 1680; doubled, 3344 and 3360 enclose d, so it counts as 0.5. At 4 x 418 the upper bound is
    // only 3352, and the plain quotient of about 0.498 is returned.
    const qint64 high = qint64(Spalten) * (Hoehe + 1);
    for (int k = 1; k <= 4; ++k)
        if (low * k <= d && d <= high * k)
            return 1.0 / k;
    return double(Spalten) * Hoehe / double(d);
}

QString TAusTeil::SeitenStr() const { return FormatFloat(QStringLiteral("0.000"), Seiten()); }

// Narrows the general kinds taTS and taAN by the actual size; other kinds pass through. Width is
// tested first, so a full page counts as full-width (taTB, taAB) and not as full-height.
TTarifArt TAusTeil::TarifArt() const {
    const bool blattbreit = Spalten == SpMaxSeite();
    const bool blatthoch = Hoehe == SatzHoehe;
    switch (Haupt->Art) {
    case taTS: return blattbreit ? taTB : blatthoch ? taTH : taTE;
    case taAN: return blattbreit ? taAB : blatthoch ? taAH : taAN;
    default: return Haupt->Art;
    }
}

// The columns to be paid for, which can differ from the columns booked. Panorama kinds are charged
// in ad columns even for taPT, whose SpMax counts text columns.
int TAusTeil::Kostenspalten() const {
    const TTarifArt a = TarifArt();
    if (a == taTB)
        return ASp; // a full-width text-page ad is charged as the ad page's columns
    if (IsPanorama(a))
        return 2 * ASp + 1;
    return Spalten;
}

// Converts text columns to charged ones only where Kostenspalten returns the booked columns. For
// taTB and taPT it already returns ad columns, so the factor there would convert twice. With ASp
// 7, TSp 5 and Faktor 1.4, a taTE ad of 3 columns is charged as 4.2, a taTB ad as 7.
double TAusTeil::GetKostenfaktor() const {
    const TTarifArt a = TarifArt();
    return a == taTH || a == taTE ? Faktor : 1.0;
}

// The factor that belongs to the kind itself, so unlike GetKostenfaktor it also covers taTB and
// taPT. Use that one, not this, together with Kostenspalten.
double TAusTeil::GetFaktor() const {
    const TTarifArt a = TarifArt();
    return a == taTH || a == taTB || a == taTE || a == taPT ? Faktor : 1.0;
}

// Charged millimetres: a taTE ad of 3 columns by 100 mm with Faktor 1.4 gives 3 * 100 * 1.4 = 420.
qint64 TAusTeil::GesMM() const { return RoundHalf(Kostenspalten() * double(Hoehe) * GetKostenfaktor()); }

double TAusTeil::Proportion() const { return SafeDiv(Hoehe, Breite()); }

// Forces a wanted size into what the kind and format allow, and returns whether the stored size
// changed. An unchanged size leaves Changed as it was.
bool TAusTeil::SetAnzeige(int s, int h) {
    // The lower bound is applied last, so a height of at least 1 results even when the type area
    // has no height.
    h = std::max(std::min(h, int(SatzHoehe)), 1);
    const TTarifArt art = Haupt->Art;
    // Panorama ads always span the whole double page.
    if (s > SpMax() || IsPanorama(art))
        s = SpMax();
    s = std::max(s, 1);
    // This kind has fixed limits of its own, applied after the general ones so that they can only
    // make the ad smaller.
    if (art == taTT) {
        s = std::min(s, 3);
        h = std::min(h, 250);
    }
    if (s == Spalten && h == Hoehe)
        return false;
    Spalten = quint16(s);
    Hoehe = quint16(h);
    Changed = true;
    return true;
}

// Turns a page share into columns and height, keeping the current width when possible. Half of a
// 7-column page 480 high, starting at 3 columns, needs 560 and does not fit; 4 columns need 420,
// so the ad becomes 4 x 420. If no width fits, the size stays as it is.
void TAusTeil::SetSeitenanteil(double sa) {
    // From the current columns upward: the first width at which the share fits the type area.
    for (int c = std::max<int>(Spalten, 1); c <= SpMax(); ++c) {
        const qint64 h = RoundHalf(SpMaxSeite() * sa * SatzHoehe / c);
        // One millimetre too many is accepted as rounding; SetAnzeige then cuts the height to the
        // type area.
        if (h - 1 <= SatzHoehe) {
            SetAnzeige(c, int(std::max<qint64>(h, 0)));
            return;
        }
    }
}

// ---- TAusstattung --------------------------------------------------------------------------

TAusstattung::TAusstattung() { SetNew(); }

// Parts are held by pointer, so the returned reference survives later additions and sorting; it
// ends when Teile is cleared.
TAusTeil& TAusstattung::AddTeil() {
    Teile.push_back(std::make_unique<TAusTeil>(*this));
    Teile.back()->SetNew();
    return *Teile.back();
}

// Rebuilds the parts from the format records, so pointers obtained earlier from GetTeil become
// invalid. SetNew comes last because it sizes the parts and needs them in place.
void TAusstattung::SetVorgabe() {
    Teile.clear();
    // Settings made while no newspaper data are loaded (defaults without a plan) have no parts.
    if (ZStoreLoaded()) {
        for (const TFormatTyp f : TRecs<TFormatTyp>(ZStore().GetAll(zkFormatTyp))) {
            // Without a column count for both page kinds or without an Art, a format gets no part.
            if (f.ASp() == 0 || f.TSp() == 0 || f.Art() == 0)
                continue;
            TAusTeil& t = AddTeil();
            t.ZtgTyp = f.Code();
            t.ASp = f.ASp();
            t.TSp = f.TSp();
            t.ASpBreite = f.ASpBr();
            t.TSpBreite = f.TSpBr();
            t.Faktor = f.Faktor();
            t.SatzBreite = f.SatzBr();
            t.SatzHoehe = f.SatzHo();
            t.PanBreite = f.PanBr();
        }
    }
    SetNew();
}

// Art and Fix must be set before SetReferenz, which uses both to fit the parts. Without a part of
// the reference format, Referenz keeps its value and the parts stay at the size their own SetNew
// gave.
void TAusstattung::SetNew() {
    Art = taTS;
    Fix = afGesMM;
    WE = false;
    Ort = false;
    Farbe = faSw;
    FarbVar = fvUp;
    Masse = 20;
    MaxMasse = false;
    Auflage = 0;
    Auto = true;
    SFAus = TSFAus();
    for (const auto& t : Teile)
        t->SetNew();
    SetReferenz(GetTeil(ReferenzFormat));
}

void TAusstattung::Assign(const TAusstattung& source) {
    // Copying onto itself would clear Teile and then find no parts left to copy.
    if (&source == this)
        return;
    Art = source.Art;
    Fix = source.Fix;
    WE = source.WE;
    Ort = source.Ort;
    Farbe = source.Farbe;
    FarbVar = source.FarbVar;
    Masse = source.Masse;
    MaxMasse = source.MaxMasse;
    Auflage = source.Auflage;
    Referenz = source.Referenz;
    Auto = source.Auto;
    // The parts are made anew through AddTeil so that they belong to this object; moving or
    // sharing the source's would leave them reading its Art.
    Teile.clear();
    for (const auto& t : source.Teile)
        AddTeil().Assign(*t);
    SFAus = source.SFAus;
}

// Lets a concrete newspaper stand for its format: an existing part of that type is taken over,
// keeping its size, and only its measures are replaced. A missing one is added with the default
// size.
TAusTeil& TAusstattung::AddTraeger(const TTraeger& t) {
    TAusTeil* p = GetTeil(t.Typ());
    if (!p)
        p = &AddTeil();
    p->Traeger = t.Code();
    p->ZtgTyp = t.Typ();
    p->ASp = t.ASp();
    p->TSp = t.TSp();
    p->Faktor = t.Faktor();
    p->PanBreite = t.PanBr();
    p->ASpBreite = RoundTo<quint8>(t.ASpBr());
    p->TSpBreite = RoundTo<quint8>(t.TSpBr());
    p->SatzBreite = RoundTo<quint16>(t.SatzBr());
    p->SatzHoehe = RoundTo<quint16>(t.SatzHo());
    // Orders by ad columns, then text columns: 7/5 sorts as 75, before 8/6 as 86. Only the owning
    // pointers move, so p still points to the same part.
    std::stable_sort(Teile.begin(), Teile.end(),
                     [](const auto& a, const auto& b) { return a->ASp * 10 + a->TSp < b->ASp * 10 + b->TSp; });
    return *p;
}

// Art is stored first because the parts read it for their limits. Passing each part its own size
// again then cuts it to the new kind: a panorama's 15 columns shrink to one page's columns when
// the kind becomes taAN.
void TAusstattung::SetArt(TTarifArt art) {
    Art = art;
    if (art == taBE)
        SFAus.Enabled = false; // inserts have no standard formats
    for (const auto& t : Teile)
        t->SetAnzeige(t->Spalten, t->Hoehe);
}

// Sets only the height of t, for the columns it already has, so Spalten must be set first. A
// full-height model gives full height under any rule in Fix.
void TAusstattung::AdaptHoehe(TAusTeil& t, const TAusTeil& at) const {
    if (at.Hoehe == at.SatzHoehe) {
        t.Hoehe = t.SatzHoehe;
        return;
    }
    // Quotients are safe: a part without columns, width or factor gets no height from them.
    double h = 0;
    switch (Fix) {
    case afAnt: h = double(RoundHalf(SafeDiv(double(t.SpMaxSeite()) * t.SatzHoehe, t.Spalten) * at.Seiten())); break;
    // Same charged millimetres: 420 over 4 columns with factor 1.4 is 420 / 5.6 = 75 high. The
    // kind of t is still judged by its old height, which does no harm: full-height and lower ads
    // of one width have the same charged columns and factor.
    case afGesMM: h = double(RoundHalf(SafeDiv(double(at.GesMM()), t.Kostenspalten() * t.GetKostenfaktor()))); break;
    case afPro: h = double(RoundHalf(SafeDiv(t.Breite() * at.Hoehe, at.Breite()))); break;
    case afSpHo: h = at.Hoehe; break;
    }
    // Stays within the type area, and also within quint16 before the cast. A height of 0 is
    // possible here, unlike in SetAnzeige.
    t.Hoehe = quint16(std::clamp(h, 0.0, double(t.SatzHoehe)));
}

// Tries out widths on t itself and leaves it at the last one tried, so the caller must store the
// result in Spalten and call AdaptHoehe again.
int TAusstattung::BestSpalten(TAusTeil& t, const TAusTeil& at) const {
    const double target = at.Proportion();
    // A start value far from real proportions lets the first width win; with no columns to try,
    // the result is 1.
    double best = 1000;
    int result = 1;
    // The closest proportion wins; a tie keeps the narrower ad.
    for (int c = 1; c <= t.SpMax(); ++c) {
        t.Spalten = quint16(c);
        AdaptHoehe(t, at);
        const double p = t.Proportion();
        if (std::abs(p - target) < std::abs(best - target)) {
            best = p;
            result = c;
        }
    }
    return result;
}

// Makes at the model and derives the other parts' columns and heights from it; at keeps its own
// size. A null pointer changes nothing.
void TAusstattung::SetReferenz(TAusTeil* at) {
    if (!at)
        return;
    Referenz = at->ZtgTyp;
    for (const auto& tp : Teile) {
        TAusTeil& t = *tp;
        if (&t == at)
            continue;
        switch (Fix) {
        case afSpHo: t.Spalten = at->Spalten; break;
        case afPro: {
            // Scales the columns by the ratio of the maxima. The 0.2 tips exact halves upward: 4
            // of 8 columns on a 5-column page is 20.2 / 8 = 2.525, so 3, where a plain 2.5 would
            // round to the even 2.
            const int m = at->SpMax();
            t.Spalten =
                m == 0 ? 0 : quint16(std::clamp(std::nearbyint((t.SpMax() * at->Spalten + 0.2) / m), 0.0, 65535.0));
            break;
        }
        case afAnt:
        case afGesMM: t.Spalten = quint16(BestSpalten(t, *at)); break;
        }
        // A full-width model stays full-width in the other formats whatever Fix says; otherwise
        // the columns are only cut to what the format has.
        if (at->SpMax() == at->Spalten || t.Spalten > t.SpMax())
            t.Spalten = quint16(t.SpMax());
        // Must follow the final column count, since the height is worked out for it and
        // BestSpalten leaves a trial height behind.
        AdaptHoehe(t, *at);
    }
    // Sizes derived here count as unchanged; the mark is set again once SetAnzeige alters one.
    for (const auto& t : Teile)
        t->Changed = false;
    at->Changed = false;
}

// The part stays owned by Teile; nullptr means this set-up has no such format.
TAusTeil* TAusstattung::GetTeil(int ztgTyp) const {
    for (const auto& t : Teile)
        if (t->ZtgTyp == ztgTyp)
            return t.get();
    return nullptr;
}

TAusTeil* TAusstattung::GetTeil(int aSp, int tSp) const {
    for (const auto& t : Teile)
        if (t->ASp == aSp && t->TSp == tSp)
            return t.get();
    return nullptr;
}

void TAusstattung::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkAusstattung::Section);
    s.WriteByt(bkAusstattung::Art, Art);
    s.WriteByt(bkAusstattung::Fix, Fix);
    s.WriteBoo(bkAusstattung::WE, WE);
    s.WriteBoo(bkAusstattung::Ort, Ort);
    s.WriteByt(bkAusstattung::Farbe, Farbe);
    s.WriteByt(bkAusstattung::FarbVar, FarbVar);
    s.WriteLon(bkAusstattung::Masse, Masse);
    s.WriteBoo(bkAusstattung::MaxMasse, MaxMasse);
    s.WriteLon(bkAusstattung::Auflage, Auflage);
    s.WriteByt(bkAusstattung::Referenz, Referenz);
    s.WriteBoo(bkAusstattung::Auto, Auto);
    for (const auto& t : Teile) {
        s.WriteBegin(bkAusTeil::Section);
        s.WriteLon(bkAusTeil::Traeger, t->Traeger);
        // The format code goes before the size because LoadTeil needs it to find the part. Columns
        // per page and type-area measures are not written; they come from the newspaper data.
        s.WriteByt(bkAusTeil::ZtgTyp, t->ZtgTyp);
        s.WriteWor(bkAusTeil::Spalten, t->Spalten);
        s.WriteWor(bkAusTeil::Hoehe, t->Hoehe);
        s.WriteBoo(bkAusTeil::Changed, t->Changed);
        s.WriteEnd(bkAusTeil::Section);
    }
    s.WriteBoo(bkAusstattung::SFEnabled, SFAus.Enabled);
    s.WriteByt(bkAusstattung::SFArt, SFAus.Art);
    s.WriteByt(bkAusstattung::SFTag, SFAus.Tag);
    s.WriteByt(bkAusstattung::SFFarbe, SFAus.Farbe);
    s.WriteEnd(bkAusstattung::Section);
}

void TAusstattung::LoadTeil(TBlockStream& s) {
    // The leaves after the format code apply to that part; a format that the current newspaper
    // data do not have locates none, and its leaves are passed over.
    TAusTeil* t = nullptr;
    while (s.ReadBlock(bkAusTeil::Section)) {
        switch (s.ID()) {
        case bkAusTeil::ZtgTyp: t = GetTeil(s.Byt()); break;
        case bkAusTeil::ZtgTypName: t = GetTeil(FormatTypeByName(s.Str())); break; // older files name the format
        case bkAusTeil::Spalten:
            if (t)
                t->Spalten = s.Wor();
            break;
        case bkAusTeil::Hoehe:
            if (t)
                t->Hoehe = s.Wor();
            break;
        case bkAusTeil::Changed:
            if (t)
                t->Changed = s.Boo();
            break;
        default: break;
        }
    }
}

// Fields absent from the stream keep their present values, and unknown ones are passed over. No
// part is created here, so the formats must be set up beforehand for their sizes to be taken.
void TAusstattung::BlockLoad(TBlockStream& s) {
    while (s.ReadBlock(bkAusstattung::Section)) {
        switch (s.ID()) {
        case bkAusstattung::Art: Art = EnumInRange<TTarifArt>(s.Byt(), 0, TarifArtCount - 1); break;
        case bkAusstattung::Fix: Fix = EnumInRange<TAusFix>(s.Byt(), 0, AusFixCount - 1); break;
        case bkAusstattung::WE: WE = s.Boo(); break;
        case bkAusstattung::Ort: Ort = s.Boo(); break;
        case bkAusstattung::Farbe: Farbe = EnumInRange<TFarbe>(s.Byt(), 0, FarbeCount - 1); break;
        case bkAusstattung::FarbVar: FarbVar = EnumInRange<TFarbVar>(s.Byt(), 0, FarbVarCount - 1); break;
        case bkAusstattung::Masse: Masse = s.Lon(); break;
        case bkAusstattung::MaxMasse: MaxMasse = s.Boo(); break;
        case bkAusstattung::Auflage: Auflage = s.Lon(); break;
        case bkAusstattung::Referenz: Referenz = s.Byt(); break;
        case bkAusstattung::ReferenzName: Referenz = FormatTypeByName(s.Str()); break; // older files name the format
        case bkAusstattung::Auto: Auto = s.Boo(); break;
        case bkAusTeil::Section: LoadTeil(s); break;
        case bkAusstattung::SFEnabled: SFAus.Enabled = s.Boo(); break;
        case bkAusstattung::SFArt: SFAus.Art = EnumInRange<TSFArt>(s.Byt(), sf11, sf1000); break; // the formats offered
        case bkAusstattung::SFTag: SFAus.Tag = EnumInRange<TSFTag>(s.Byt(), 0, SFTagCount - 1); break;
        case bkAusstattung::SFFarbe: SFAus.Farbe = EnumInRange<TFarbe>(s.Byt(), 0, FarbeCount - 1); break;
        default: break;
        }
    }
}

// ---- TZSetup -------------------------------------------------------------------------------

TZSetup::TZSetup() : Aus(std::make_unique<TAusstattung>()) {
    // The parts are built first so that SetNew, which also resets Aus, has them to size.
    Aus->SetVorgabe();
    SetNew();
}

void TZSetup::SetNew() {
    // Starts two weeks ahead. 182 days later is the same weekday, so after SetTime rounds out to
    // whole weeks the period covers 27 calendar weeks.
    const TDateTime start = Today() + 14;
    SetTime(start, start + 182);
    Prov = 0;
    Skonto = svMaxBank;
    KPBasis = kaANettoSkt;
    ProvBasis = kaANettoSkt;
    GesBasis = kaANettoSkt;
    AutoBasis = kaKNetto;
    HHAbd = 0;
    MaAnt = 70;
    LWert = 60;
    MiAufl = 10;
    Art = TZtgArten{zaRe, zaKa, zaUeRe};
    Kombis = TKombis{koEinzel, koKombi};
    NurBuchbare = true;
    NurOrt = false;
    GebAll = false;
    GebAufl = 10;
    BuchAuto = true;
    BuchWahl = true;
    BuchErw = true;
    Nielsens = TNielsens();
    Aus->SetNew();
}

void TZSetup::Assign(const TZSetup& source) {
    if (&source == this)
        return;
    Von = source.Von;
    Bis = source.Bis;
    Prov = source.Prov;
    Skonto = source.Skonto;
    KPBasis = source.KPBasis;
    ProvBasis = source.ProvBasis;
    GesBasis = source.GesBasis;
    AutoBasis = source.AutoBasis;
    HHAbd = source.HHAbd;
    MaAnt = source.MaAnt;
    LWert = source.LWert;
    MiAufl = source.MiAufl;
    Art = source.Art;
    Kombis = source.Kombis;
    NurBuchbare = source.NurBuchbare;
    NurOrt = source.NurOrt;
    NurMitPreis = source.NurMitPreis;
    GebAll = source.GebAll;
    GebAufl = source.GebAufl;
    BuchAuto = source.BuchAuto;
    BuchWahl = source.BuchWahl;
    BuchErw = source.BuchErw;
    Nielsens = source.Nielsens;
    // Copies the contents into the existing object, so pointers to Aus stay valid, but pointers to
    // its parts do not.
    Aus->Assign(*source.Aus);
}

void TZSetup::SetTime(TDateTime v, TDateTime b) {
    const TDateTime today = Today();
    // Both ends within 1000 days of today (this also takes a value that is no number); whole
    // days before the weekday is tested, so that the day tested is the day stored.
    const auto window = [today](TDateTime d) {
        return std::isfinite(d) ? std::clamp(d, today - 1000, today + 1000) : today;
    };
    // Walks back to Monday (day 1) and the end forward to Sunday (day 7), at most six steps each,
    // so the stored period consists of whole weeks that contain the wanted days.
    qint32 von = qint32(std::nearbyint(window(v)));
    while (WeekdayOf(von) != 1)
        --von;
    qint32 bis = qint32(std::nearbyint(window(b)));
    while (WeekdayOf(bis) != 7)
        ++bis;
    // An end before the start gives the start's week.
    if (bis < von)
        bis = von + 6;
    Von = von;
    Bis = bis;
}

// Moves a period that begins less than 14 days from now, passing on its length; a later one is
// left alone.
void TZSetup::UpdateTime() {
    const TDateTime start = Today() + 14;
    if (Von < start)
        SetTime(start, start + Bis - Von);
}

// Days are cut to whole ones first, so a time of day cannot change the count. Monday 100 to Sunday
// 113 gives 13 / 7 + 1 = 2 weeks.
int TZSetup::WeekCount() const { return int((qint64(std::trunc(Bis)) - qint64(std::trunc(Von))) / 7 + 1); }

// Counts from 0 for the first week and relies on Von being a Monday, as SetTime stores it. The
// index is not checked against WeekCount.
TDateTime TZSetup::WeekMonday(int index) const { return std::trunc(Von) + 7.0 * index; }

void TZSetup::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkZSetup::Section);
    s.WriteDou(bkZSetup::Von, Von);
    s.WriteDou(bkZSetup::Bis, Bis);
    s.WriteDou(bkZSetup::Prov, Prov);
    s.WriteByt(bkZSetup::Skonto, Skonto);
    s.WriteByt(bkZSetup::KPBasis, KPBasis);
    s.WriteByt(bkZSetup::ProvBasis, ProvBasis);
    s.WriteByt(bkZSetup::GesBasis, GesBasis);
    s.WriteByt(bkZSetup::AutoBasis, AutoBasis);
    s.WriteLon(bkZSetup::HHAbd, HHAbd);
    s.WriteLon(bkZSetup::MaAnt, MaAnt);
    s.WriteLon(bkZSetup::MiAufl, MiAufl);
    s.WriteLon(bkZSetup::LWert, LWert);
    s.WriteByt(bkZSetup::Art, Art.Bits());
    s.WriteByt(bkZSetup::Kombis, Kombis.Bits());
    s.WriteBoo(bkZSetup::NurBuchbare, NurBuchbare);
    s.WriteBoo(bkZSetup::NurOrt, NurOrt);
    s.WriteBoo(bkZSetup::NurMitPreis, NurMitPreis);
    s.WriteBoo(bkZSetup::GebAll, GebAll);
    s.WriteLon(bkZSetup::GebAufl, GebAufl);
    s.WriteBoo(bkZSetup::BuchAuto, BuchAuto);
    s.WriteBoo(bkZSetup::BuchWahl, BuchWahl);
    s.WriteBoo(bkZSetup::BuchErw, BuchErw);
    s.WriteByt(bkZSetup::Nielsens, Nielsens.Bits());
    // Nested inside this section because BlockLoad expects the ad's section among the set-up's own
    // fields.
    Aus->BlockStore(s);
    s.WriteEnd(bkZSetup::Section);
}

void TZSetup::BlockLoad(TBlockStream& s, bool insert) {
    if (insert)
        return; // an inserted plan keeps the open plan's settings; the enclosing loop passes over
    // The two ends arrive as separate fields, so they are collected here and judged as a pair
    // after the loop; storing them singly could mix a new start with an old end.
    TDateTime von = Von, bis = Bis;
    while (s.ReadBlock(bkZSetup::Section)) {
        switch (s.ID()) {
        case bkZSetup::Von: von = s.Dou(); break;
        case bkZSetup::Bis: bis = s.Dou(); break;
        case bkZSetup::Prov:
            if (const double prov = s.Dou(); std::isfinite(prov))
                Prov = prov;
            break;
        case bkZSetup::Skonto: Skonto = EnumInRange<TSkontoVorgabe>(s.Byt(), 0, SkontoVorgabeCount - 1); break;
        // The cost bases the settings dialog offers; a basis on itself (customer price on customer
        // price, total on total) would never end.
        case bkZSetup::KPBasis: KPBasis = EnumInRange<TKostenart>(s.Byt(), kaBrutto, kaANettoSkt); break;
        case bkZSetup::ProvBasis: ProvBasis = EnumInRange<TKostenart>(s.Byt(), kaBrutto, kaANettoSkt); break;
        // The total may rest on the customer price because KPBasis cannot go beyond kaANettoSkt,
        // so the chain from total to customer price to a net or gross price ends.
        case bkZSetup::GesBasis: GesBasis = EnumInRange<TKostenart>(s.Byt(), kaBrutto, kaKPreis); break;
        case bkZSetup::AutoBasis: AutoBasis = EnumInRange<TKostenart>(s.Byt(), kaBrutto, kaKNetto); break;
        case bkZSetup::HHAbd: HHAbd = s.Lon(); break;
        case bkZSetup::MaAnt: MaAnt = s.Lon(); break;
        case bkZSetup::MiAufl: MiAufl = s.Lon(); break;
        case bkZSetup::LWert: LWert = s.Lon(); break;
        case bkZSetup::Art: Art = TZtgArten::FromBits(s.Byt()); break;
        case bkZSetup::Kombis: Kombis = TKombis::FromBits(s.Byt()); break;
        case bkZSetup::NurBuchbare: NurBuchbare = s.Boo(); break;
        case bkZSetup::NurOrt: NurOrt = s.Boo(); break;
        case bkZSetup::NurMitPreis: NurMitPreis = s.Boo(); break;
        case bkZSetup::GebAll: GebAll = s.Boo(); break;
        case bkZSetup::GebAufl: GebAufl = s.Lon(); break;
        case bkZSetup::BuchAuto: BuchAuto = s.Boo(); break;
        case bkZSetup::BuchWahl: BuchWahl = s.Boo(); break;
        case bkZSetup::BuchErw: BuchErw = s.Boo(); break;
        case bkZSetup::Nielsens: Nielsens = TNielsens::FromBits(s.Byt()); break;
        case bkAusstattung::Section: Aus->BlockLoad(s); break;
        default: break;
        }
    }
    // A damaged period (no number, a day outside the calendar, or the end before the start) keeps
    // what the plan had.
    const auto day = [](TDateTime d) { return std::isfinite(d) && d >= FirstDay && d <= LastDay; };
    // Stored as read, without the week rounding and the 1000-day window of SetTime, so an old plan
    // keeps its period when opened.
    if (day(von) && day(bis) && von <= bis) {
        Von = von;
        Bis = bis;
    }
}

// ---- the open plan -------------------------------------------------------------------------

const TZSetup& CurrentSetup() {
    if (const TZSetup* s = AskNewspaperSetup())
        return *s;
    // No plan (start-up, tests): the defaults, made once.
    static const TZSetup Defaults;
    // Built at the first call that finds no plan: its dates count from that day, and its parts
    // come from the newspaper data loaded then, if any.
    return Defaults;
}

bool CurrentWE() { return CurrentSetup().Aus->WE; }
