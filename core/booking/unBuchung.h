// core/booking/unBuchung.h
#pragma once
#include "refdata/unEnumSet.h"
#include "base/unFormat.h"
#include "base/unUtils.h"
#include "base/unXBools.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unFieldRow.h"
#include "refdata/unZData.h"
#include "booking/unZSetup.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <compare>
#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TBlockStream;
class TBuchung;
class TField;
class TMAField;
class TTeilBuchung;

// Bookings of a plan: a booking (TBuchung) of one newspaper, or of a combination or discount
// group whose member newspapers are its parts (TTeilBuchung), each priced from a tariff of the
// newspaper data; the insertion dates of a booking (TTermin) with their deadlines; and the rules
// the booking classes apply while pricing and combining: possible appearance days, discount-group
// completeness, the tariff kinds a requested kind may be priced with, and the size limits of an ad.
//
// Every table that shows bookings asks a row for its values by column ID (GetInternalValue,
// GetValue) and edits it through SetValue; what the planner edits is kept as a fixed value that
// takes the place of the computed one in every price, total and text.

// ---- enumerations --------------------------------------------------------------------------

// The findings of pricing, collected instead of raised.
// clang-format off
enum TBError : quint8 {
    beTarif, beAlt, beNeu, beSperre, beTage, beMin, beMax, beArt, beFrTo, beOP, beSatz, beArtAn, beArtFix,
    beFarbe, beVerkAuf, beData, beNurOrt, beDruckAuf, beMaxMasse, beNoSF
};
// clang-format on
constexpr int BErrorCount = 20;
static_assert(beNoSF == BErrorCount - 1);
using TBErrors = TEnumSet<TBError, quint32, BErrorCount>;

// "Kein Tarif", "Alte Tarife", ...; the empty text outside the enumeration.
QString BErrorText(TBError e);
// Kinds whose texts only the full hint list names.
bool IsSilentBError(TBError e);

// The planner's fixing of a booking: free, kept, excluded.
enum TBFix : quint8 { bfNicht, bfPlus, bfMinus };
constexpr int BFixCount = 3;
// Protection against regeneration.
enum TBSchutz : quint8 { bsNicht, bsGesetzt };
constexpr int BSchutzCount = 2;
// What comes from an annual contract instead of the tariff's scales and payment terms.
enum TAbschlussArt : quint8 { aaRabatt, aaSkonto };
using TAbschlussArten = TEnumSet<TAbschlussArt, quint8, 2>;

// The booking list's volume of a discount scale over all bookings of the plan: the row being
// discounted, the newspaper whose volume counts (0 = the row's), the scale's kind and measure, and
// the booking counted with one insertion date more (nil for none).
using TGetKondiVol = std::function<double(const TTeilBuchung& row, qint32 mTraeger, TTarifArt art, TKondiMass mass,
                                          const TBuchung* plus)>;

// ---- possible appearance days ----------------------------------------------------------------

// The days Von..Bis on which a booking may appear, one bit per day.
struct TETermine {
    qint32 Von = 0;
    qint32 Bis = 0;
    TXBools Flags;
};

// Longest range a day set covers; a damaged validity (an end far in the future) is cut there
// instead of allocating bits for it.
constexpr qint32 MaxETermineDays = 100 * 366;

// Von..Bis with every day clear (no day when Bis lies before Von).
void InitETermine(TETermine& e, qint32 von, qint32 bis);
bool IsETermin(const TETermine& e, qint32 d);
// Marks a day; ignored outside the range.
void SetETermin(TETermine& e, qint32 d);
// The first marked day; 0 when none is.
qint32 FirstETermin(const TETermine& e);
// Whether a day set holds one of Monday to Sunday: loops that look for such a day end.
bool HasWeekday(TTage tage);

// ---- size limits of an ad --------------------------------------------------------------------

// The column range of an ad and the height range in mm for 1 to 19 columns. Stored raw in plan
// files: SpMin and SpMax as words at 0 and 2, the pair of n columns (min, max) at byte 4 n.
struct TAnzeigenLimits {
    static constexpr int Size = 80;
    static constexpr int MaxSpalten = 19;

    quint16 SpMin = 0;
    quint16 SpMax = 0;
    std::array<std::pair<quint16, quint16>, MaxSpalten> Hoehen{}; // [n - 1] for n columns

    // The pair of n columns; an empty pair outside 1..19.
    std::pair<quint16, quint16> Pair(qint64 n) const;
    QByteArray ToBytes() const;
    // Reads the layout; bytes missing from a short record read as 0.
    static TAnzeigenLimits FromBytes(const QByteArray& bytes);
    bool operator==(const TAnzeigenLimits&) const = default;
};

TAnzeigenLimits CalcAnzeigenLimits(const TTraeger& traeger, const TTarif& tarif, bool textseite);

// The size booked for a requested size.
struct TFit {
    qint32 Hoehe = 0;
    qint32 Spalten = 0;
    bool operator==(const TFit&) const = default;
};
// The requested height within the pair of the requested columns, else the nearest height of the
// pair, else the next column count toward SpMax; (0, 0) when nothing fits.
TFit FitAnzeige(const TAnzeigenLimits& limits, qint32 spalten, qint32 hoehe);

// ---- deadlines -------------------------------------------------------------------------------

// N working days before D (Saturday and Sunday not counted with skipWeekend); a Sunday result
// moves back to the Friday.
qint32 WorkdaysBefore(qint32 d, int n, bool skipWeekend);
// The deadline rule (kind 19) of the row's newspaper for appearance day D; a null record for none.
TTerminRegel GetTerminRegel(const TTeilBuchung& row, qint32 d);

// ---- discount groups -------------------------------------------------------------------------

// Whether every necessary member of the group in the section (a bit set) is among the chosen.
bool NLSektionKomplett(const TNLGruppe& gruppe, const std::vector<TNLAusgabe>& ausgaben, qint32 sektion);
// Removes, from the last to the first, every chosen edition whose section is not complete.
void DropIncompleteSections(const TNLGruppe& gruppe, std::vector<TNLAusgabe>& ausgaben);
// Drops incomplete sections, then: all necessary members chosen (group's Notwendig 0), or at
// least Notwendig of them. False for a missing group.
bool NLGruppeKomplett(const TNLGruppe& gruppe, std::vector<TNLAusgabe>& ausgaben);

// ---- tariff kinds ----------------------------------------------------------------------------

// Rubric kinds (tourism, travel, jobs, cars, real estate), which appear on their own days.
bool IsRubricKind(TTarifArt a);
// The tariff kinds that may price the ad set-up's kind.
TTarifArten AllowedTarifArten(const TAusstattung& aus);
// The kind errors of a tariff for a set-up part, given the kinds of all candidate tariffs.
TBErrors TarifArtErrors(const TAusTeil& teil, const TTarif& tarif, TTarifArten arten);

// ---- discount scales -------------------------------------------------------------------------

struct TRabattBonus {
    double Rabatt = 0;
    double Bonus = 0;
    bool operator==(const TRabattBonus&) const = default;
};
// Discount and bonus of a scale (its steps in store order) for a volume; an incremental step's
// rate applies only to the volume from its start.
TRabattBonus StaffelWert(std::span<const TKondi> scale, double v);
// The discount of the special newspapers by value volume and number of insertions, at most 25 %.
double SonderRabatt(double wert, double anzahl);

// ---- ranking of candidates -------------------------------------------------------------------

// The rank of a candidate booking for a set-up, most significant first; a smaller key
// ranks first. Numbers are compared as numbers: a difference of 10 columns never ranks before
// one of 2, a gross price of a billion never before one of 999 million. A difference below zero
// ranks before those from zero on, the nearest first, as the ranking text orders single digits.
struct TRangKey {
    bool Tarif = false;
    std::pair<bool, int> Farbe{}; // (difference >= 0, abs difference) of colour and asked colour
    bool FarbeFehler = false;
    bool Art = false;
    bool OP = false;
    bool FrTo = false;
    bool MaxMasse = false;
    qint64 VolDelta = 0; // only when the fit reduced the size
    bool ArtAn = false;
    bool Tage = false;
    std::pair<bool, int> Spalten{}; // (difference >= 0, abs difference) of asked and booked columns
    qint64 Brutto = 0;              // whole euros
    bool Min = false;
    bool ArtFix = false;
    bool Satz = false;
    bool NichtTB = false;
    auto operator<=>(const TRangKey&) const = default;
};

// ---- insertion date --------------------------------------------------------------------------

// One insertion date of a booking with its order deadline and delivery date. Made by its booking
// (TBuchung::NewTermin), which owns it.
class TTermin : public IFieldRow {
public:
    explicit TTermin(TBuchung& buchung) : Buchung(&buchung) {}
    TTermin(const TTermin&) = delete;
    TTermin& operator=(const TTermin&) = delete;

    // The dates and the fixed values; not the booking.
    void Assign(const TTermin& source);
    // Deadlines from the rules of the booking's newspapers; with variable the appearance day
    // first moves to the next weekday the booking allows.
    void Calculate(bool variable);
    // Booking ID plus the date's index: the row ID of the date in tables and data columns.
    qint32 GetID() const;

    bool IsFixed(qint32 fid) const;
    // Values by column ID; what a date does not answer itself, its booking does.
    QVariant GetInternalValue(qint32 fid) const override;
    // Data columns keep a date's values under its row ID.
    qint64 DataCode() const override { return GetID(); }
    QVariant GetMAValue(const TMAField& f) const override;
    double GetMathValue(const TField& f) const override;
    QVariant GetValue(const TField& f, TValueFormat vf) const;
    void SetValue(qint32 fid, const QVariant& value);

    // Block 4190.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    qint32 Erscheinung = 0;
    qint32 Abschluss = 0;
    qint32 Anlieferung = 0;
    TDateTime Uhrzeit = 0; // time of day of the order deadline
    TValues FixedValues;
    TBuchung* Buchung;
};

// ---- part booking ----------------------------------------------------------------------------

// What a part booking holds of its own: what a copy takes over (TTeilBuchung::Assign) and a plan
// file keeps; compared whole.
struct TTeilBuchungDaten {
    qint32 TarifCode = 0;
    TValues FixedValues;
    QString Name;
    QString Zahlung;
    TFarbe Farbe = faNo;
    qint32 Hoehe = 0;
    double Breite = 0;
    qint32 Spalten = 0;
    qint32 KostenSpalten = 0;
    double Seiten = 0;
    TAnzeigenLimits Limits;
    QString TarifHinweis;
    bool Textseite = false;
    double Faktor = 1;
    double KostenFaktor = 1;
    double Nachlass = 0;
    double MVG = 0;
    double Skonto = 0;
    double Prov = 0;
    double Aufschlag = 0;
    double MinAufschlag = 0;
    TTarifFlags Preisart{tfMVG, tfRab, tfNach};
    TTarifFlags Zuschlagsart{tfMVG, tfRab, tfNach};
    TTarifFlags Aufschlagsart{tfMVG, tfRab, tfNach};
    qint32 ID = 0;
    qint32 OldID = 0;
    qint32 GVon = 0;
    qint32 GBis = 0;
    TLaender Laender;
    qint32 Traeger = 0;
    QString Mappe;
    qint32 NLTraeger = 0;
    quint8 MTyp = 1;
    TTage Tage;
    bool Ortspreis = false;
    TBErrors Errors;
    qint32 Masse = 0;
    qint32 BKosten = 0;
    qint32 BPrint = 0;
    qint32 BDigital = 0;
    bool MaxAuflage = false;
    bool DZwang = false;
    bool DOptional = false;
    double Preis = 0;
    double Zuschlag = 0;
    double DPreis = 0;
    double DZuschlag = 0;
    TTarifArt Art = taNo;
    TSFArt SFArt = sfNone;
    bool WE = false;
    QString Platz;
    double Rabatt = 0;
    double Bonus = 0;
    TAbschlussArten AbschlussArten;

    bool operator==(const TTeilBuchungDaten&) const = default;
};

// One booked newspaper row: the tariff it is priced from, the ad or insert size, the price chain
// from gross to customer price, the errors found while pricing and the values fixed by hand. A
// booking of one newspaper is one TBuchung; a combination or group booking has one part per member.
class TTeilBuchung : public IFieldRow, public TTeilBuchungDaten {
public:
    // A part of a booking; made and owned by the booking (TBuchung::AddTeil).
    explicit TTeilBuchung(TBuchung& haupt);
    ~TTeilBuchung() override;
    TTeilBuchung(const TTeilBuchung&) = delete;
    TTeilBuchung& operator=(const TTeilBuchung&) = delete;

    // ---- virtual operations
    // The cost text of column 31; empty for a row without a price of its own.
    virtual QString KostenStr() const;
    // The technique text of column 30.
    virtual QString TechnikStr() const;
    // Prices the row from a tariff; Arten are the kinds of all candidate tariffs.
    virtual void SetTarif(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten);
    // One cost figure, rounded to the cent.
    virtual double GetKosten(TKostenart k) const;

    // The data of the source (not Haupt, AusSpalten, VolDelta).
    void Assign(const TTeilBuchung& source);
    // Makes the row an error row (no usable tariff) for the newspaper.
    void SetOhneTarif(const TAusstattung& aus, qint32 traeger);
    // The row ID from its newspaper and its booking's: the same input gives the same ID.
    void SetID();

    bool IsMain() const;
    bool EigenPreis() const;
    bool EigenGroesse() const;
    bool RabattFaehig() const;
    bool NachlassFaehig() const;
    bool IsBeilage() const;

    // ---- price components
    qint64 GetKostenMM() const;
    qint64 GetMM() const;
    double GetSeitenAnteil() const;
    double GetPreis() const;
    double GetZuschlag() const;
    double GetAufschlag() const;
    double GetNettoFaktor(TTarifFlags flags) const;
    qint64 GetAnzAuflage() const;
    double GetAnzMMPreis() const;
    QString GetVertretung(TNielsens n) const;
    double GetBreite() const { return Breite; }
    double GetHoehe() const { return Hoehe; }
    // The row code under which data columns store values (column 20).
    qint32 DataFieldID() const;
    // Adds the row's newspaper with its size to a set-up.
    void AddToAusstattung(TAusstattung& a) const;

    // ---- values and texts
    // A fixed value, else the value computed.
    QVariant GetInternalValue(qint32 fid) const override;
    qint64 DataCode() const override { return DataFieldID(); }
    // The column's result for the row's newspaper at the row's gross price.
    QVariant GetMAValue(const TMAField& f) const override;
    double GetMathValue(const TField& f) const override;
    // The raw value of any column, or its display text with the marks and blanks of the tables.
    QVariant GetValue(const TField& f, TValueFormat vf) const;
    void SetValue(qint32 fid, const QVariant& value);
    bool IsFixed(qint32 fid) const;
    bool CanEditing(qint32 fid) const;
    // The hint of column 33: error texts (silent kinds only with all), price notes, placement.
    QString GetHinweis(bool all) const;
    // The ranking of the row as a candidate for the ad set-up.
    TRangKey RangKey(const TAusstattung& aus) const;
    // The same as the ranking text of the tariff data's tools (compared ordinally).
    QString RangText(const TAusstattung& aus) const;

    // Block 4100.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    TBuchung* Haupt = nullptr; // the booking; a booking points to itself
    qint32 VolDelta = 0;       // how far the size found lies from the size asked, as ranked
    qint32 AusSpalten = 0;     // the columns the set-up asked for

protected:
    // The booking's own row (its Haupt is set by TBuchung).
    TTeilBuchung() = default;

    // Row pricing from a tariff, for a booking and for its parts alike.
    void PriceRow(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten);
    // The cost figures of this row alone, not summed over parts.
    double OwnKosten(TKostenart k) const;

private:
    // The price components and the figures of the price chain, each read once.
    struct TKette;
    // The chain with its discounts read only when nets is set: the gross, asked for every
    // candidate of a generation, needs none of them.
    TKette Kette(bool nets = true) const;
    // The number fixed for a column, else the one computed; a fixed line that does not read as a
    // number counts as none, as in GetInternalValue.
    double FixedOr(qint32 fid, double computed) const;
    template <std::invocable F> double FixedOr(qint32 fid, const F& compute) const {
        const QVariant* fixed = FixedValues.Find(fid);
        return fixed && fixed->isValid() ? fixed->toDouble() : double(compute());
    }
    // The computed values of some columns.
    qint32 RowCode() const;
    double BreiteValue() const;
    double AufschlagOf(double preis) const;
    void SetAnzeige(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten, const TTraeger& t);
    void SetBeilage(const TAusstattung& aus, const TTarif& tarif, const TTraeger& t);
    void SetPreisFelder(const TAusstattung& aus, const TTarif& tarif, const TTraeger& t);
    // The newspaper record of the row; null when the data have none.
    TTraeger TraegerRec() const;
    TAdresse GetAdresse() const;
    bool FixedHeightInBooking() const;
};

// ---- booking ---------------------------------------------------------------------------------

class TBuchung : public TTeilBuchung {
public:
    // No parts, no dates, every weekday.
    TBuchung();
    ~TBuchung() override;

    // The main row's fields, then the booking's own fields and fresh copies of parts and dates.
    void Assign(const TBuchung& source);

    void SetTarif(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten) override;
    double GetKosten(TKostenart k) const override;

    // A new part at the end of the parts.
    TTeilBuchung& AddTeil();
    // A new date at the end of the dates.
    TTermin& NewTermin();

    // The part of a newspaper, else the booking itself when it is the newspaper's; else nil.
    TTeilBuchung* GetTeil(qint32 traeger);
    const TTeilBuchung* GetTeil(qint32 traeger) const;
    // Whether the tariff is a further member tariff of this combination booking.
    bool IsTeilTarif(const TTarif& t) const;
    // Adds the rows of one chosen edition's booking t as parts of this group booking.
    void AddNLTeil(const TBuchung& t, const TNLAusgabe& a, double nachlass);
    // After all parts are in: IDs, the best part of each newspaper, the sums over the parts.
    void Complete(const TAusstattung& aus);

    TTermin& SetDefaultTermin();
    // The date of day D (made when missing), when the booking appears on D's weekday or variable
    // or force is set; nil otherwise.
    TTermin* AddTermin(qint32 d, bool variable, bool force);
    TTermin* GetTermin(qint32 d) const;
    // Removes the date of day D. The booking list raises TermineChanging before it calls this, so
    // that the insertion table has let go of its rows and never shows a freed date.
    void DelTermin(qint32 d);
    TETermine GetETermine(qint32 von, qint32 bis) const;

    void SetZahlung(TSkontoVorgabe sv);
    void SetProv(double p);
    // Discount and bonus from the contract or the scales; getVol sums the volume over the plan.
    void SetRabatt(const TGetKondiVol& getVol);
    double GetKondiVol(qint32 aTraeger, qint32 amTraeger, TTarifArt aArt, TKondiMass aMass, bool aPlus) const;

    // A set-up that reproduces the booking.
    std::unique_ptr<TAusstattung> GetAusstattung() const;
    // Validity starts ("yyyymmdd") of the newspaper's tariffs, sorted, each once, with a tariff.
    std::vector<std::pair<QString, TTarif>> GetTarifGVon() const;
    // Placements of the newspaper's ad tariffs that fit the booking, sorted, each once.
    std::vector<std::pair<QString, TTarif>> GetPlatz() const;
    bool MultiPlatz() const;

    // Block 4150.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    qint32 NLGruppe = 0;
    std::vector<std::unique_ptr<TTermin>> Termine;
    std::vector<std::unique_ptr<TTeilBuchung>> Teile;
    TBFix Fix = bfNicht;
    TBSchutz Schutz = bsNicht;
    bool RabattPlus = false;
    TTarifArt AusArt = taNo;
    TAusFix AusFix = afAnt;
    quint8 AusRef = 0;

private:
    TZahlung ChooseZahlung(const TTeilBuchung& row, TSkontoVorgabe sv) const;
    void SetZahlungTeil(TTeilBuchung& row, const TZahlung& r);
    void SetRabattTeil(TTeilBuchung& row, const TGetKondiVol& getVol);
    // The best step over the scales with the dates as they are and with one date more.
    std::pair<TRabattBonus, TRabattBonus> BesteStaffeln(const TTeilBuchung& row, const std::vector<TKondi>& scales,
                                                        const TGetKondiVol& getVol) const;
    qint32 FirstTraeger() const;
};

// Sorts candidate bookings by their ranking keys for the ad set-up; equal keys keep their order.
void SortByRang(std::vector<TBuchung*>& list, const TAusstattung& aus);
