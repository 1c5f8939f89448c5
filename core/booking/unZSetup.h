// core/booking/unZSetup.h
#pragma once
#include "base/unDate.h"
#include "refdata/unEnumSet.h"
#include "refdata/unZData.h"

#include <QString>

#include <memory>
#include <vector>

class TBlockStream;

// The newspaper settings of a plan and its ad or insert set-up: what is booked (kind,
// colour, weekend, local price, insert weight and quantity, standard format) and, for every page
// format of the newspaper data, the ad's columns and height in that format. One part is the
// reference; the others follow it by the fixing mode, so that one size entered by the planner
// becomes a comparable size on every page format.

// ---- enumerations (each stored as one byte, sets as a bit mask of the ordinals) ------------

// Day class of a standard-format booking: Monday to Friday, Saturday.
enum TSFTag : quint8 { sftMoFr, sftSa };
constexpr int SFTagCount = 2;

// How the other parts follow the reference: same page share, same total millimetres,
// proportional size, same columns and height.
enum TAusFix : quint8 { afAnt, afGesMM, afPro, afSpHo };
constexpr int AusFixCount = 4;

// Colour accepted when tariffs are matched: exactly this one, this one or more, or less.
enum TFarbVar : quint8 { fvFix, fvUp, fvDown };
constexpr int FarbVarCount = 3;

// Cost kinds: none, gross, customer net, agency net, agency net after cash discount, customer
// price, total.
enum TKostenart : quint8 { kaNone, kaBrutto, kaKNetto, kaANetto, kaANettoSkt, kaKPreis, kaGesamt };
constexpr int KostenartCount = 7;

enum TSkontoVorgabe : quint8 { svNone, svMax, svBankMax, svMaxBank };
constexpr int SkontoVorgabeCount = 4;

// Which rows the selection lists: single editions, combinations.
enum TKombi : quint8 { koEinzel, koKombi };
using TKombis = TEnumSet<TKombi, quint8, 2>;

// ---- tariff kinds --------------------------------------------------------------------------

// Whole, half, third and quarter pages, priced per ad.
bool IsPageFraction(TTarifArt a);
// The kinds that place an ad on the text page.
bool IsTextPageKind(TTarifArt a);
// Ads across two facing pages.
bool IsPanorama(TTarifArt a);

// Display texts by member; the empty text outside the enumeration.
QString KostenartName(TKostenart k);
QString SkontoVorgabeName(TSkontoVorgabe s);
QString AusFixName(TAusFix f);
QString FarbVarName(TFarbVar v);
// The booking column (field ID) that holds a cost kind; 0 for none.
int KostenartFeld(TKostenart k);

// The standard-format choice of a set-up.
struct TSFAus {
    bool Enabled = false; // book standard formats
    TSFArt Art = sf12b;
    TSFTag Tag = sftMoFr;
    TFarbe Farbe = fa4c;
    bool operator==(const TSFAus&) const = default;
};

class TAusstattung;

// One part of a set-up: the ad on one page format.
class TAusTeil {
public:
    // Made by its set-up (TAusstattung::AddTeil), which owns it.
    explicit TAusTeil(TAusstattung& haupt) : Haupt(&haupt) {}
    TAusTeil(const TAusTeil&) = delete;
    TAusTeil& operator=(const TAusTeil&) = delete;

    // Every field except the owner.
    void Assign(const TAusTeil& source);
    // 4 columns, 250 mm, unchanged.
    void SetNew();

    QString GetName() const;
    bool TextSeite() const;
    int SpMaxSeite() const;
    int SpMax() const;
    int GesBreite() const;
    // Width in mm: from the newspaper's column widths, else from the type area.
    double Breite() const;
    // Page share; a size within 1 mm of a whole, half, third or quarter page is that fraction.
    double Seiten() const;
    QString SeitenStr() const;
    // The tariff kind that prices this size.
    TTarifArt TarifArt() const;
    int Kostenspalten() const;
    double GetKostenfaktor() const;
    double GetFaktor() const;
    // The millimetres charged.
    qint64 GesMM() const;
    double Proportion() const;

    // Brings the size inside the page and the kind's limits; true when anything changed.
    bool SetAnzeige(int s, int h);
    void SetSeitenanteil(double sa);

    TAusstattung* Haupt;
    qint32 Traeger = 0; // newspaper whose column widths give the width; 0 = from the type area
    quint8 ZtgTyp = 0;  // page-format code
    quint8 ASp = 0, TSp = 0;
    quint8 ASpBreite = 0, TSpBreite = 0;
    double Faktor = 0; // text-page factor
    quint16 SatzBreite = 0, SatzHoehe = 0, PanBreite = 0;
    quint16 Spalten = 4;
    quint16 Hoehe = 250;
    bool Changed = false;
};

// The ad or insert set-up of a plan or a booking.
class TAusstattung {
public:
    // No parts, the defaults of SetNew.
    TAusstattung();
    TAusstattung(const TAusstattung&) = delete;
    TAusstattung& operator=(const TAusstattung&) = delete;

    // One part per page format of the newspaper data, then the defaults.
    void SetVorgabe();
    void SetNew();
    void Assign(const TAusstattung& source);

    // A new part at the end of the list, reset.
    TAusTeil& AddTeil();
    // The part of the newspaper's page format, made when missing, loaded from the newspaper.
    TAusTeil& AddTraeger(const TTraeger& t);
    void SetArt(TTarifArt art);
    // Makes the part the reference and adapts every other part by the fixing mode.
    void SetReferenz(TAusTeil* at);
    TAusTeil* GetTeil(int ztgTyp) const;
    TAusTeil* GetTeil(int aSp, int tSp) const;

    void BlockStore(TBlockStream& s) const;
    // Reads block 3700; parts of formats that the ad set-up does not have are skipped.
    void BlockLoad(TBlockStream& s);

    std::vector<std::unique_ptr<TAusTeil>> Teile;
    TTarifArt Art = taTS;
    TAusFix Fix = afGesMM;
    bool WE = false; // weekend circulation everywhere in the plan
    bool Ort = false;
    TFarbe Farbe = faSw;
    TFarbVar FarbVar = fvUp;
    qint32 Masse = 20; // insert weight in grams
    bool MaxMasse = false;
    quint8 Referenz = 0; // page-format code of the reference part
    qint32 Auflage = 0;  // insert quantity; 0 = the whole circulation
    bool Auto = true;
    TSFAus SFAus;

private:
    void AdaptHoehe(TAusTeil& t, const TAusTeil& at) const;
    int BestSpalten(TAusTeil& t, const TAusTeil& at) const;
    void LoadTeil(TBlockStream& s);
};

// The newspaper settings of a plan.
class TZSetup {
public:
    // The ad set-up built from the page formats (none without newspaper data), defaults.
    TZSetup();
    TZSetup(const TZSetup&) = delete;
    TZSetup& operator=(const TZSetup&) = delete;

    void SetNew();
    void Assign(const TZSetup& source);

    // The period from the Monday on or before V to the Sunday on or after B, within 1000 days of
    // today; the end never lies before the start.
    void SetTime(TDateTime v, TDateTime b);
    // A period that starts before today + 14 moves there, keeping its length.
    void UpdateTime();
    int WeekCount() const;
    TDateTime WeekMonday(int index) const;

    void BlockStore(TBlockStream& s) const;
    // Block 1300; with insert the open plan keeps its settings.
    void BlockLoad(TBlockStream& s, bool insert);

    TDateTime Von = 0, Bis = 0;
    double Prov = 0; // commission in per cent
    TSkontoVorgabe Skonto = svMaxBank;
    TKostenart KPBasis = kaANettoSkt;
    TKostenart ProvBasis = kaANettoSkt;
    TKostenart GesBasis = kaANettoSkt;
    TKostenart AutoBasis = kaKNetto;
    qint32 HHAbd = 0;
    qint32 MaAnt = 70;
    qint32 LWert = 60;
    qint32 MiAufl = 10;
    TZtgArten Art{zaRe, zaKa, zaUeRe};
    TKombis Kombis{koEinzel, koKombi};
    bool NurBuchbare = true;
    bool NurOrt = false;
    bool NurMitPreis = false;
    bool GebAll = false;
    qint32 GebAufl = 10;
    bool BuchAuto = true;
    bool BuchWahl = true;
    bool BuchErw = true;
    std::unique_ptr<TAusstattung> Aus;
    TNielsens Nielsens;
};

// The open plan's settings through the request hook; without a plan, settings with the
// defaults (never a null object).
const TZSetup& CurrentSetup();
// The weekend flag of the open plan's set-up.
bool CurrentWE();
