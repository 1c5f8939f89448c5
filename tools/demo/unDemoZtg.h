// tools/demo/unDemoZtg.h
#pragma once
#include "unDemoGeo.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

// The demo newspapers, built in memory from the demo geography: regional subscription titles
// with local editions, street-sale, national and Sunday papers, combinations, discount groups,
// publishers, marketers and addresses, tariffs for the year before, the current and the next
// year, discount scales, payment and deadline rules, standard formats, tariff documents and
// circulation statistics. As with the geography, the structs mirror the records of the
// newspaper data file kind by kind ("text" fields are texts here, pool indexes in the file).

using TZtgPaar = std::array<qint32, 2>; // weekday (Monday to Friday), weekend

// Bits of the day sets (bit 1 Monday ... bit 7 Sunday).
namespace ZtgTage {
constexpr quint8 MoFr = 0x3E;
constexpr quint8 DiFr = 0x3C;
constexpr quint8 Sa = 0x40;
constexpr quint8 So = 0x80;
constexpr quint8 MoSa = MoFr | Sa;
constexpr quint8 DiSa = DiFr | Sa;
} // namespace ZtgTage

// What a newspaper record stands for in the demo (not stored).
enum class TZtgRolle : quint8 {
    Ausgabe, // an edition with its own atom (also a title without editions)
    Titel,   // a title over its editions (whole circulation), not a combination
    Kombi,   // a combination of titles or editions
    Nicht    // an edition bookable only through its combination
};

// Kind 1.
struct TZtgTraeger {
    quint16 Code = 0;
    quint16 Vermarkter = 0; // address codes (kind 9)
    quint16 AVermarkter = 0;
    quint16 BVermarkter = 0;
    quint16 Titel1 = 0; // title codes (kind 8)
    quint16 Titel2 = 0;
    quint16 Verlag = 0; // publisher code (kind 5)
    bool Kombi = false;
    quint16 BeiAdresse = 0; // kind 10
    quint8 Typ = 0;         // page format (kind 6)
    quint8 ASp = 0;
    quint8 TSp = 0;
    double ASpBr = 0;
    double TSpBr = 0;
    double SatzBr = 0;
    double SatzHo = 0;
    float Faktor = 0;
    quint16 PanBr = 0;
    QString Name;
    TZtgPaar BAuflage{}, BPrint{}, BDigital{}, Auflage{}, EAuflage{}, EPaper{}, EEPaper{};
    bool BZwang = false;
    quint32 Laender = 0; // bit n: state key n
    quint8 Tage1 = 0;
    quint8 Tage2 = 0;
    quint8 Art = 0; // bits of TZtgArt: 0 national, 1 regional, 2 street sale, 3 national and regional, 4 Sunday
    quint8 AuflArt = 0;
    bool Buchbar = true;
    bool NurOrt = false;
    quint32 Sperre = 0; // bits of TTarifArt
    bool SFSperre = false;
    qint32 ZIS = 0;
    quint32 Quellen = 0; // bits: 0 more, 1 IVW, 2 publisher, 3 ZMG
    qint32 QuellenJahr = 0;
    quint16 Atom = 0;
    QString Hinweis;
    QString Mappe; // tariff folder (key of kinds 22 and 25)
    QString Portal;
    quint8 NVermarkter = 0; // bit 1 the national marketer, bit 2 the other one

    TZtgRolle Rolle = TZtgRolle::Ausgabe;
    std::vector<quint16> Kinder;  // kind 2 links under this code
    std::vector<quint16> Gebiete; // kind 20: distribution areas
};

// Kind 3: circulation of an atom in an area, under the area's official key.
struct TZtgAtomAuflage {
    quint16 Atom = 0;
    qint32 LWert = 0;
    TZtgPaar Auflage{};
    TZtgPaar EPaper{};
};

// Kind 6.
struct TZtgFormat {
    quint8 Code = 0;
    QString Name;
    quint8 Art = 0; // 1 Berliner, 2 Rheinisch, 3 Nordisch
    quint8 ASp = 0;
    quint8 TSp = 0;
    float Faktor = 1;
    quint8 ASpBr = 0; // mm
    quint8 TSpBr = 0;
    quint16 SatzBr = 0;
    quint16 SatzHo = 0;
    quint16 PanBr = 0;
};

// Kind 7.
struct TZtgSpalte {
    quint8 Spalten = 0;
    double ABreite = 0;
    double TBreite = 0;
};

// Kind 9: an address.
struct TZtgAdresse {
    QString Name, PLZ, Ort, Strasse, PostfachPLZ, Postfach, Telefon, Telefax, Zeile1, Zeile2, Buchung, KontaktTelefon,
        Kontakt;
};

// Kind 10: an insert delivery address; its format limits are numbers (mm).
struct TZtgBeiAdresse {
    QString Name, PLZ, Ort, Strasse, Telefon;
    QString Digital;      // text at 30: the digital insert
    QString Bezeichnung;  // text at 34: names the delivery address
    qint32 HoeheMin = 0;  // at 38
    qint32 HoeheMax = 0;  // at 42
    qint32 BreiteMin = 0; // at 46
    qint32 BreiteMax = 0; // at 50
};

// Kinds 11 and 12, and inside kind 15.
struct TZtgTarif {
    qint32 Code = 0;
    quint16 Traeger = 0;
    QString Mappe;
    quint16 NLGruppe = 0;
    quint16 Mitglied = 0;
    quint8 MTyp = 1;
    qint32 GVon = 0;
    qint32 GBis = 0;
    quint8 Tage = 0;
    quint8 Art = 0;  // TTarifArt
    quint8 BArt = 0; // bit 1 print, bit 2 digital
    QString Platz;
    quint8 Farbe = 0; // TFarbe
    quint16 VolMin = 0, VolMax = 0;
    quint8 SpMin = 0, SpMax = 0;
    quint16 Breite = 0, HMin = 0, HMax = 0, HSchw = 0;
    double Preis = 0, Zuschlag = 0, OPreis = 0, OZuschlag = 0;
    quint16 Preisart = 0, Zuschlagsart = 0; // bits of TTarifFlag
    double Aufschlag = 0, MinAufschlag = 0;
    quint16 Aufschlagsart = 0;
    quint8 MVG = 0;
    QString Hinweis;
};

// Kind 13.
struct TZtgGruppe {
    quint16 Code = 0;
    quint16 Traeger = 0;
    QString Name;
    qint32 GVon = 0, GBis = 0;
    QString Mappe;
    bool Vorrang = false;
    quint32 Sperre = 0;
    quint16 KondiTraeger = 0;
    QString Hinweis;
    quint16 Vermarkter = 0;
    quint16 Notwendig = 0;
};

// Kind 14.
struct TZtgGruppeAusgabe {
    quint16 Gruppe = 0;
    quint16 Traeger = 0;
    bool Aktiv = true;
    bool Notwendig = false;
    qint32 Sektion = 0; // bits 1 to 4
    QString Kurz;
    qint32 GVon = 0, GBis = 0;
};

// Kind 15.
struct TZtgGruppeTarif {
    quint16 Gruppe = 0;
    quint8 MinAusgaben = 0;
    quint8 MaxAusgaben = 0;
    TZtgTarif Tarif;
};

// Kind 16.
struct TZtgGruppeStaffel {
    quint16 Gruppe = 0;
    quint8 Von = 0;
    quint8 Bis = 0; // 0: open
    float Rabatt = 0;
};

// Kind 17.
struct TZtgZahlung {
    quint16 Code = 0;
    qint32 GVon = 0, GBis = 0;
    quint8 Bezug = 0; // 1 before, 2 after appearance, 3 after receipt, 4 after invoice date, 5 direct debit
    qint16 Tage = 0;
    float Skonto = 0;
    quint16 MinBetrag = 0;
};

// Kind 18.
struct TZtgKondi {
    qint32 Code = 0;
    quint16 Traeger = 0;
    quint8 Art = 0;  // TTarifArt
    quint8 Mass = 0; // TKondiMass
    qint32 GVon = 0, GBis = 0;
    qint32 Von = 0, Bis = 0;
    float Rabatt = 0, Bonus = 0;
    bool Inkrement = false;
    quint16 Massgeber = 0;
};

// Kind 19.
struct TZtgTermin {
    quint16 Code = 0;
    qint32 GVon = 0, GBis = 0;
    quint8 Farben = 0; // bit per TFarbe
    quint8 Tage = 0;
    quint8 Art = 0; // TTarifArt
    bool OhneWochenende = true;
    quint8 AbschlussTage = 0;
    quint8 AnlieferTage = 0;
    double Uhrzeit = 0;
};

// Kind 22, under the folder text.
struct TZtgTarifDatei {
    QString Datei;
    qint32 Nummer = 0; // number of the price list
};

// Kind 23.
struct TZtgTarifMappe {
    QString Mappe;
    qint32 GVon = 0, GBis = 0;
    QString Dokument;
};

// Kind 24, under "code*year*quarter"; the period list under code 0.
struct TZtgQAuflage {
    quint16 Code = 0;
    quint16 Jahr = 0;
    quint8 Quartal = 0;
    quint8 Tag = 0; // 0 Monday to Friday, 1 Saturday, 2 the average of all days
    bool EPaper = false;
    std::array<qint32, 7> Werte{}; // Verbreitung, Verkauf, Druck, Abo, EV-Lieferung, Remittenden, Bord
};

// Kind 25, under a folder text.
struct TZtgZustaendigkeit {
    quint16 Adresse = 0;
    quint8 Nielsen = 0; // bits of TNielsen
    QString Name;
};

// Kind 26, under a ZIS number.
struct TZtgZISBuchung {
    quint8 Status = 0; // 0 "nein", 1 "ja", 2 "situativ"
    QString Verlag;
};

// Kind 27.
struct TZtgSFDokument {
    qint32 GVon = 0;
    qint32 Datum = 0;
    QString Dokument;
};

// Kind 28.
struct TZtgSFTarif {
    qint32 Traeger = 0;
    QString Datei;
    qint32 GVon = 0, GBis = 0;
    QString Format;
    quint8 Tage = 0;
    quint8 Farbe = 0;
    quint8 Art = 0; // TSFArt
    bool Teil = false;
    double Breite = 0, Hoehe = 0;
    qint32 Spalten = 0;
    double Preis = 0;
    QString Hinweis;
};

// Kind 29.
struct TZtgZISWert {
    qint32 Jahr = 0;
    qint32 Wert = 0;
};

// Kind 30.
struct TZtgPortal {
    qint32 ZIS = 0;
    QString Name;
};

struct TZtgOptions {
    quint64 Seed = 1;
    int Jahr = 2026; // tariffs for the year before, this and the next year
};

// Share of the households of a municipality that an atom reaches (circulation on weekdays, or on
// the weekend for Sunday papers, divided by households).
struct TZtgVerbreitung {
    quint16 Atom = 0;
    quint16 Traeger = 0; // the edition owning the atom
    qint32 Auflage = 0;
    double Anteil = 0;
};

struct TZtgModel {
    TZtgOptions Optionen;
    std::vector<TZtgTraeger> Traeger;                                  // kinds 1, 2 and 20, ascending code
    std::map<qint32, std::vector<TZtgAtomAuflage>> Auflagen;           // kind 3, by official key
    std::map<quint16, QString> Verlage;                                // kind 5
    std::vector<TZtgFormat> Formate;                                   // kind 6
    std::map<quint16, std::vector<TZtgSpalte>> Spalten;                // kind 7
    std::map<quint16, QString> Titel;                                  // kind 8
    std::map<quint16, TZtgAdresse> Adressen;                           // kind 9
    std::map<quint16, TZtgBeiAdresse> BeiAdressen;                     // kind 10
    std::map<quint16, std::vector<TZtgTarif>> AnzeigenTarife;          // kind 11, by newspaper code
    std::map<quint16, std::vector<TZtgTarif>> BeilagenTarife;          // kind 12
    std::vector<TZtgGruppe> Gruppen;                                   // kind 13
    std::map<quint16, std::vector<TZtgGruppeAusgabe>> Mitglieder;      // kind 14, by group code
    std::map<quint16, std::vector<TZtgGruppeTarif>> GruppenTarife;     // kind 15
    std::map<quint16, std::vector<TZtgGruppeStaffel>> GruppenStaffeln; // kind 16
    std::map<quint16, std::vector<TZtgZahlung>> Zahlungen;             // kind 17
    std::map<quint16, std::vector<TZtgKondi>> Kondis;                  // kind 18
    std::map<quint16, std::vector<TZtgTermin>> Termine;                // kind 19
    std::map<QString, TZtgTarifDatei> TarifDateien;                    // kind 22
    std::map<quint16, std::vector<TZtgTarifMappe>> TarifMappen;        // kind 23
    std::vector<TZtgQAuflage> QAuflagen;                               // kind 24
    std::vector<std::pair<int, int>> Perioden;                         // kind 24 under code 0: year, quarter, ascending
    std::map<QString, std::vector<TZtgZustaendigkeit>> Zustaendigkeiten; // kind 25
    std::map<qint32, TZtgZISBuchung> ZISBuchungen;                       // kind 26
    std::map<quint16, std::vector<TZtgSFDokument>> SFDokumente;          // kind 27
    std::map<quint16, std::vector<TZtgSFTarif>> SFTarife;                // kind 28
    std::map<qint32, std::vector<TZtgZISWert>> ZISWerte;                 // kind 29
    std::vector<TZtgPortal> Portale;                                     // kind 30

    const TZtgTraeger* Find(int code) const;
    // The edition that owns an atom; none for an atom nobody owns.
    const TZtgTraeger* TraegerOfAtom(int atom) const;
    // The atoms reaching a municipality, by atom.
    std::vector<TZtgVerbreitung> Verbreitung(const TGeoGebiet& gemeinde) const;
};

TZtgModel BuildZtgModel(const TGeoModel& geo, const TZtgOptions& opt);
