// core/refdata/unZData.h
#pragma once
#include "refdata/unDataRec.h"
#include "refdata/unEnumSet.h"
#include "base/unXBools.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// The newspaper data ("orvz.dat"): every newspaper title and edition that can be booked, with
// page geometry, publication days, circulation, marketers, publishers and addresses, tariffs,
// discount groups and scales, payment and date rules, standard formats, tariff documents and
// circulation statistics. The store is opened once at start-up and read in place: the record
// classes below are views of its bytes.

// ---- enumerations and sets ---------------------------------------------------------------

enum TTag : quint8 { tgNo, tgMo, tgDi, tgMi, tgDo, tgFr, tgSa, tgSo };
using TTage = TEnumSet<TTag, quint8, 8>;

enum TZtgArt : quint8 { zaUe, zaRe, zaKa, zaUeRe, zaSo };
using TZtgArten = TEnumSet<TZtgArt, quint8, 5>;

enum TFarbe : quint8 { faNo, faSw, fa1z, fa2z, fa4c };
constexpr int FarbeCount = 5;
using TFarben = TEnumSet<TFarbe, quint8, FarbeCount>;

// clang-format off
enum TTarifArt : quint8 {
    taNo, taAN, taAH, taAB, taTH, taTB, taTE, taTT, taBE, ta1S, taS2, taS3, taS4, taDum, taPT, taPA, taTO, taFR,
    taST, taTS, taKF, taIM
};
// clang-format on
constexpr int TarifArtCount = 22;
static_assert(taIM == TarifArtCount - 1);
using TTarifArten = TEnumSet<TTarifArt, quint32, TarifArtCount>;

enum TTarifFlag : quint8 { tfMVG, tfRab, tfNach, tfFIP, tfBIP, tfPZA, tfPZB, tfTPB, tfGF, tfGO, tfGP, tfGOB, tfGMB };
using TTarifFlags = TEnumSet<TTarifFlag, quint16, 13>;

enum TNVermarkter : quint8 { nvNo, nvTLO, nvMI };
using TNVermarkters = TEnumSet<TNVermarkter, quint8, 3>;

enum TNielsen : quint8 { ni1, ni2, ni3a, ni3b, ni4, ni5, ni6, ni7 };
using TNielsens = TEnumSet<TNielsen, quint8, 8>;

enum TKondiMass : quint8 { kmNo, kmMM, kmMA, kmWE, kmSE, kmAU };
constexpr int KondiMassCount = 6;

enum TSFArt : quint8 { sfNone, sf11, sf12b, sf12h, sf13b, sf13h, sf14b, sf14e, sf1000 };
constexpr int SFArtCount = 9;

enum TBArt : quint8 { baNone, baPrint, baDigital };
using TBArten = TEnumSet<TBArt, quint8, 3>;

// Circulation figures of the statistics; 1-7 are stored, 8-10 derived.
// clang-format off
enum TQATyp : quint8 {
    qaNo, qaVerbreitung, qaVerkauf, qaDruck, qaAbo, qaEVLieferung, qaRemittenden, qaBord, qaEVVerkauf,
    qaSonstVerkauf, qaFrei
};
// clang-format on
constexpr int QATypCount = 11;
enum TQATag : quint8 { qt1, qt2, qt3 };
constexpr int QATagCount = 3;

// The states in which a newspaper appears: bits 1 to 16 by state key.
using TLaender = TEnumSet<int, quint32, 17>;
constexpr quint32 LaenderMask = 0x1FFFE;

// Sources of a circulation figure.
enum TAQuelle : quint8 { aqMehr, aqIVW, aqVerlag, aqZMG };
using TAQuellenSet = TEnumSet<TAQuelle, quint32, 4>;
struct TAQuellen {
    TAQuellenSet Quellen;
    qint32 Jahr = 0; // year of the publisher's figure
    bool operator==(const TAQuellen&) const = default;
};

// A circulation pair: index 0 Monday to Friday, index 1 the weekend.
using TWAuflage = std::array<qint32, 2>;

// Edition atoms are 1..MaxAtom; 0 is "none". Arrays over the atoms have MaxAtom + 1 entries.
constexpr int MaxAtom = 1100;
using TAuflagen = std::array<TWAuflage, MaxAtom + 1>;
using TLWerte = std::array<qint32, MaxAtom + 1>;

// ---- record kinds ------------------------------------------------------------------------

// Record kinds of the newspaper data.
// clang-format off
enum : int {
    zkTraeger = 1, zkLink = 2, zkAtomAuflage = 3, zkVerlag = 5, zkFormatTyp = 6, zkSpaltenBreite = 7, zkTitel = 8,
    zkAdresse = 9, zkBeiAdresse = 10, zkAnzeigenTarif = 11, zkBeilagenTarif = 12, zkNLGruppe = 13,
    zkNLAusgabe = 14, zkNLTarif = 15, zkNLStaffel = 16, zkZahlung = 17, zkKondi = 18, zkTerminRegel = 19,
    zkVGebiet = 20, zkTarifDatei = 22, zkTarifMappe = 23, zkQAuflage = 24, zkZustaendigkeit = 25,
    zkZISBuchung = 26, zkSFDokument = 27, zkSFTarif = 28, zkZISWert = 29, zkPortal = 30
};
// clang-format on

// Kind 1: a newspaper title, edition or combination, keyed by its code.
class TTraeger : public TDataRec {
public:
    static constexpr qint32 Size = 162;

    using TDataRec::TDataRec;

    quint16 Code() const { return R.U16(0); }
    quint16 Vermarkter() const { return R.U16(2); } // address codes (kind 9)
    quint16 AVermarkter() const { return R.U16(4); }
    quint16 BVermarkter() const { return R.U16(6); }
    quint16 Titel1() const { return R.U16(8); } // title codes (kind 8)
    quint16 Titel2() const { return R.U16(10); }
    quint16 Verlag() const { return R.U16(12); } // publisher code (kind 5)
    bool Kombi() const { return Bool(14); }
    quint16 BeiAdresse() const { return R.U16(15); } // insert delivery address (kind 10)
    quint8 Typ() const { return R.U8(17); }          // page format code (kind 6)
    quint8 ASp() const { return R.U8(18); }
    quint8 TSp() const { return R.U8(19); }
    double ASpBr() const { return R.F64(20); }
    double TSpBr() const { return R.F64(28); }
    double SatzBr() const { return R.F64(36); }
    double SatzHo() const { return R.F64(44); }
    float Faktor() const { return R.F32(52); }
    quint16 PanBr() const { return R.U16(56); }
    bool Pseudo() const { return Bool(58); }
    qint32 Name() const { return R.I32(59); } // texts are pool indexes
    TWAuflage BAuflage() const { return Pair(63); }
    TWAuflage BPrint() const { return Pair(71); }
    TWAuflage BDigital() const { return Pair(79); }
    TWAuflage Auflage() const { return Pair(87); }
    TWAuflage EAuflage() const { return Pair(95); }
    TWAuflage EPaper() const { return Pair(103); }
    TWAuflage EEPaper() const { return Pair(111); }
    bool BZwang() const { return Bool(119); }
    TLaender Laender() const { return TLaender::FromBits(R.U32(120) & LaenderMask); }
    TTage Tage1() const { return TTage::FromBits(R.U8(124)); }
    TTage Tage2() const { return TTage::FromBits(R.U8(125)); }
    TZtgArten Art() const { return TZtgArten::FromBits(R.U8(126)); }
    TZtgArten AuflArt() const { return TZtgArten::FromBits(R.U8(127)); }
    bool Buchbar() const { return Bool(128); }
    bool NurOrt() const { return Bool(129); }
    TTarifArten Sperre() const { return TTarifArten::FromBits(R.U32(130)); }
    bool SFSperre() const { return Bool(134); }
    qint32 ZIS() const { return R.I32(135); }
    TAQuellen AQuellen() const { return {TAQuellenSet::FromBits(R.U32(139)), R.I32(143)}; }
    // The edition atom; 0 for none and for a number outside 1..MaxAtom.
    quint16 Atom() const {
        const quint16 a = R.U16(147);
        return a <= MaxAtom ? a : 0;
    }
    qint32 Hinweis() const { return R.I32(149); }
    qint32 Mappe() const { return R.I32(153); }  // tariff folder text (key of kinds 22 and 25)
    qint32 Portal() const { return R.I32(157); } // portal text
    TNVermarkters NVermarkter() const { return TNVermarkters::FromBits(R.U8(161)); }

private:
    TWAuflage Pair(qsizetype offset) const { return {R.I32(offset), R.I32(offset + 4)}; }
};

// Kinds 11 (ad tariffs) and 12 (insert tariffs), runs per newspaper code; also inside kind 15.
class TTarif : public TDataRec {
public:
    static constexpr qint32 Size = 104;
    using TDataRec::TDataRec;

    qint32 Code() const { return R.I32(0); }
    quint16 Traeger() const { return R.U16(4); }
    qint32 Mappe() const { return R.I32(6); } // folder text
    quint16 NLGruppe() const { return R.U16(10); }
    quint16 Mitglied() const { return R.U16(12); }
    quint8 MTyp() const { return R.U8(14); } // 1: the newspaper's own page format, else a kind 6 code
    qint32 GVon() const { return R.I32(15); }
    qint32 GBis() const { return R.I32(19); }
    TTage Tage() const { return TTage::FromBits(R.U8(23)); }
    TTarifArt Art() const { return Enum<TTarifArt>(24, TarifArtCount); }
    TBArten BArt() const { return TBArten::FromBits(R.U8(25)); }
    qint32 Platz() const { return R.I32(26); } // placement text
    TFarbe Farbe() const { return Enum<TFarbe>(30, FarbeCount); }
    quint16 VolMin() const { return R.U16(31); }
    quint16 VolMax() const { return R.U16(33); }
    quint8 SpMin() const { return R.U8(35); }
    quint8 SpMax() const { return R.U8(36); }
    quint16 Breite() const { return R.U16(37); }
    quint16 HMin() const { return R.U16(39); }
    quint16 HMax() const { return R.U16(41); }
    quint16 HSchw() const { return R.U16(43); }
    double Preis() const { return R.F64(45); }
    double Zuschlag() const { return R.F64(53); }
    double OPreis() const { return R.F64(61); }
    double OZuschlag() const { return R.F64(69); }
    TTarifFlags Preisart() const { return TTarifFlags::FromBits(R.U16(77)); }
    TTarifFlags Zuschlagsart() const { return TTarifFlags::FromBits(R.U16(79)); }
    double Aufschlag() const { return R.F64(81); }
    double MinAufschlag() const { return R.F64(89); }
    TTarifFlags Aufschlagsart() const { return TTarifFlags::FromBits(R.U16(97)); }
    quint8 MVG() const { return R.U8(99); }
    qint32 Hinweis() const { return R.I32(100); }
};

// Kind 13: a discount group, keyed by its code (also read whole).
class TNLGruppe : public TDataRec {
public:
    static constexpr qint32 Size = 35;
    using TDataRec::TDataRec;

    quint16 Code() const { return R.U16(0); }
    quint16 Traeger() const { return R.U16(2); }
    qint32 Name() const { return R.I32(4); }
    qint32 GVon() const { return R.I32(8); }
    qint32 GBis() const { return R.I32(12); }
    qint32 Mappe() const { return R.I32(16); }
    bool Vorrang() const { return Bool(20); }
    TTarifArten Sperre() const { return TTarifArten::FromBits(R.U32(21)); }
    quint16 KondiTraeger() const { return R.U16(25); }
    qint32 Hinweis() const { return R.I32(27); }
    quint16 Vermarkter() const { return R.U16(31); }
    quint16 Notwendig() const { return R.U16(33); } // necessary members to choose; 0 = all
};

// Kind 14: a member edition of a discount group, runs per group code.
class TNLAusgabe : public TDataRec {
public:
    static constexpr qint32 Size = 22;
    using TDataRec::TDataRec;

    quint16 Gruppe() const { return R.U16(0); }
    quint16 Traeger() const { return R.U16(2); }
    bool Aktiv() const { return Bool(4); }
    bool Notwendig() const { return Bool(5); }
    qint32 Sektion() const { return R.I32(6); } // bits 1 to 4
    qint32 Kurz() const { return R.I32(10); }
    qint32 GVon() const { return R.I32(14); }
    qint32 GBis() const { return R.I32(18); }
};

// Kind 15: a tariff of a discount group for a number of member editions.
class TNLTarif : public TDataRec {
public:
    static constexpr qint32 Size = 6 + TTarif::Size;
    using TDataRec::TDataRec;

    quint8 MinAusgaben() const { return R.U8(4); }
    quint8 MaxAusgaben() const { return R.U8(5); }
    TTarif Tarif() const { return TTarif(R.Mid(6, TTarif::Size)); }
};

// Kind 16: a discount step of a group by number of members.
class TNLStaffel : public TDataRec {
public:
    static constexpr qint32 Size = 8;
    using TDataRec::TDataRec;

    quint8 Von() const { return R.U8(2); }
    quint8 Bis() const { return R.U8(3); } // 0: open
    float Rabatt() const { return R.F32(4); }
};

// Kind 18: a step of a discount scale, runs per newspaper code.
class TKondi : public TDataRec {
public:
    static constexpr qint32 Size = 35;
    using TDataRec::TDataRec;

    qint32 Code() const { return R.I32(0); }
    quint16 Traeger() const { return R.U16(4); }
    TTarifArt Art() const { return Enum<TTarifArt>(6, TarifArtCount); }
    TKondiMass Mass() const { return Enum<TKondiMass>(7, KondiMassCount); }
    qint32 GVon() const { return R.I32(8); }
    qint32 GBis() const { return R.I32(12); }
    qint32 Von() const { return R.I32(16); }
    qint32 Bis() const { return R.I32(20); }
    float Rabatt() const { return R.F32(24); }
    float Bonus() const { return R.F32(28); }
    bool Inkrement() const { return Bool(32); }
    quint16 Massgeber() const { return R.U16(33); }
};

// Kind 28: a standard-format tariff, runs per newspaper code.
class TSFTarif : public TDataRec {
public:
    static constexpr qint32 Size = 56;
    using TDataRec::TDataRec;

    qint32 Traeger() const { return R.I32(0); }
    qint32 Datei() const { return R.I32(4); }
    qint32 GVon() const { return R.I32(8); }
    qint32 GBis() const { return R.I32(12); }
    qint32 Format() const { return R.I32(16); }
    TTage Tage() const { return TTage::FromBits(R.U8(20)); }
    TFarbe Farbe() const { return Enum<TFarbe>(21, FarbeCount); }
    TSFArt Art() const { return Enum<TSFArt>(22, SFArtCount); }
    bool Teil() const { return Bool(23); }
    double Breite() const { return R.F64(24); }
    double Hoehe() const { return R.F64(32); }
    qint32 Spalten() const { return R.I32(40); }
    double Preis() const { return R.F64(44); }
    qint32 Hinweis() const { return R.I32(52); }
};

// Kind 3: circulation of an edition atom in an area, runs keyed by the area's official key.
class TAtomAuflage : public TDataRec {
public:
    static constexpr qint32 Size = 22;
    using TDataRec::TDataRec;

    // 0 for an atom outside 1..MaxAtom: such a record counts for no atom.
    quint16 Atom() const {
        const quint16 a = R.U16(0);
        return a <= MaxAtom ? a : 0;
    }
    qint32 LWert() const { return R.I32(2); }
    TWAuflage Auflage() const { return {R.I32(6), R.I32(10)}; }
    TWAuflage EPaper() const { return {R.I32(14), R.I32(18)}; }
};

// Kinds 5 (publishers) and 8 (titles): a name under a code.
class TNameRec : public TDataRec {
public:
    static constexpr qint32 Size = 6;
    using TDataRec::TDataRec;

    qint32 Name() const { return R.I32(2); }
};

// Kind 6: a page format, keyed by its code (a byte).
class TFormatTyp : public TDataRec {
public:
    static constexpr qint32 Size = 20;
    using TDataRec::TDataRec;

    quint8 Code() const { return R.U8(0); }
    qint32 Name() const { return R.I32(1); }
    quint8 Art() const { return R.U8(5); } // 1 Berliner, 2 Rheinisch, 3 Nordisch
    quint8 ASp() const { return R.U8(6); }
    quint8 TSp() const { return R.U8(7); }
    float Faktor() const { return R.F32(8); }
    quint8 ASpBr() const { return R.U8(12); } // mm
    quint8 TSpBr() const { return R.U8(13); }
    quint16 SatzBr() const { return R.U16(14); }
    quint16 SatzHo() const { return R.U16(16); }
    quint16 PanBr() const { return R.U16(18); }
};

// Kind 7: widths of a newspaper's ads over a number of columns, in mm.
class TSpaltenBreite : public TDataRec {
public:
    static constexpr qint32 Size = 19;
    using TDataRec::TDataRec;

    quint8 Spalten() const { return R.U8(2); }
    double ABreite() const { return R.F64(3); }
    double TBreite() const { return R.F64(11); }
};

// Kind 9: texts of an address (of a marketer, a publisher, a representation). The insert delivery
// addresses of kind 10 share its first fields (TBeiAdresse).
class TAdresse : public TDataRec {
public:
    static constexpr qint32 Size = 54;
    using TDataRec::TDataRec;

    qint32 Name() const { return R.I32(2); }
    qint32 PLZ() const { return R.I32(6); }
    qint32 Ort() const { return R.I32(10); }
    qint32 Strasse() const { return R.I32(14); }
    qint32 PostfachPLZ() const { return R.I32(18); }
    qint32 Postfach() const { return R.I32(22); }
    qint32 Telefon() const { return R.I32(26); }
    qint32 Telefax() const { return R.I32(30); }
    qint32 Zeile1() const { return R.I32(34); }
    qint32 Zeile2() const { return R.I32(38); }
    qint32 Buchung() const { return R.I32(42); } // address in the booking system
    qint32 KontaktTelefon() const { return R.I32(46); }
    qint32 Kontakt() const { return R.I32(50); }
};

// Kind 10: an insert delivery address. Its postal texts and telephone stand where an address keeps
// them; where an address has the post-office box and the fax, which a delivery address has no use
// for, it keeps its e-mail and the text on inserts delivered digitally (as PDF).
class TBeiAdresse : public TDataRec {
public:
    static constexpr qint32 Size = 54;
    using TDataRec::TDataRec;

    quint16 Code() const { return R.U16(0); }
    qint32 Name() const { return R.I32(2); }
    qint32 PLZ() const { return R.I32(6); }
    qint32 Ort() const { return R.I32(10); }
    qint32 Strasse() const { return R.I32(14); }
    qint32 EMail() const { return R.I32(22); }
    qint32 Telefon() const { return R.I32(26); }
    qint32 Digital() const { return R.I32(30); }
    qint32 Notiz() const { return R.I32(34); } // names the delivery address for the bookings
    // The inserts taken there, in mm; no limits when HoeheMin is 0.
    qint32 HoeheMin() const { return R.I32(38); }
    qint32 HoeheMax() const { return R.I32(42); }
    qint32 BreiteMin() const { return R.I32(46); }
    qint32 BreiteMax() const { return R.I32(50); }
};

// Kind 17: payment terms of a newspaper.
class TZahlung : public TDataRec {
public:
    static constexpr qint32 Size = 23;
    using TDataRec::TDataRec;

    qint32 GVon() const { return R.I32(6); }
    qint32 GBis() const { return R.I32(10); }
    // 1 before, 2 after appearance, 3 after receipt, 4 after invoice date, 5 direct debit.
    quint8 Bezug() const { return R.U8(14); }
    qint16 Tage() const { return R.I16(15); }
    float Skonto() const { return R.F32(17); } // per cent
    quint16 MinBetrag() const { return R.U16(21); }
};

// Kind 19: a deadline rule of a newspaper.
class TTerminRegel : public TDataRec {
public:
    static constexpr qint32 Size = 30;
    using TDataRec::TDataRec;

    qint32 GVon() const { return R.I32(6); }
    qint32 GBis() const { return R.I32(10); }
    TFarben Farben() const { return TFarben::FromBits(R.U8(14)); }
    TTage Tage() const { return TTage::FromBits(R.U8(15)); }
    TTarifArt Art() const { return Enum<TTarifArt>(16, TarifArtCount); }
    bool OhneWochenende() const { return Bool(17); } // lead days skip Saturday and Sunday
    quint8 AbschlussTage() const { return R.U8(19); }
    quint8 AnlieferTage() const { return R.U8(20); }
    double Uhrzeit() const { return R.F64(22); } // closing time as a fraction of a day
};

// Kind 20: an area of a newspaper's distribution.
class TVGebiet : public TDataRec {
public:
    static constexpr qint32 Size = 2;
    using TDataRec::TDataRec;

    quint16 Gebiet() const { return R.U16(0); }
};

// Kind 22: the document of a tariff folder, keyed by the folder text.
class TTarifDatei : public TDataRec {
public:
    static constexpr qint32 Size = 12;
    using TDataRec::TDataRec;

    qint32 Datei() const { return R.I32(4); }
    qint32 Wert() const { return R.I32(8); }
};

// Kind 23: a tariff folder of a newspaper.
class TTarifMappe : public TDataRec {
public:
    static constexpr qint32 Size = 18;
    using TDataRec::TDataRec;

    qint32 Mappe() const { return R.I32(2); } // the folder text, key of kind 22
    qint32 GVon() const { return R.I32(6); }
    qint32 GBis() const { return R.I32(10); }
    qint32 Dokument() const { return R.I32(14); }
};

// Kind 24: circulation statistics of a newspaper in one quarter; under code 0 the periods.
class TQAuflage : public TDataRec {
public:
    static constexpr qint32 Size = 35;
    using TDataRec::TDataRec;

    quint16 Code() const { return R.U16(0); }
    quint16 Jahr() const { return R.U16(2); }
    quint8 Quartal() const { return R.U8(4); }
    // The day kind; a byte outside 0..2 reads as none of them (-1).
    int Tag() const {
        const quint8 t = R.U8(5);
        return t < QATagCount ? t : -1;
    }
    bool EPaper() const { return Bool(6); }
    // Stored figures 1 (qaVerbreitung) to 7 (qaBord); 0 for any other.
    qint32 Wert(int figure) const { return figure >= 1 && figure <= 7 ? R.I32(7 + 4 * (figure - 1)) : 0; }
};

// Kind 25: a responsible office for a tariff folder and Nielsen regions.
class TZustaendigkeit : public TDataRec {
public:
    static constexpr qint32 Size = 13;
    using TDataRec::TDataRec;

    quint16 Adresse() const { return R.U16(2); }
    TNielsens Nielsen() const { return TNielsens::FromBits(R.U8(8)); }
    qint32 Name() const { return R.I32(9); }
};

// Kind 26: booking through the national marketer, keyed by ZIS number.
class TZISBuchung : public TDataRec {
public:
    static constexpr qint32 Size = 9;
    using TDataRec::TDataRec;

    // 0 "nein", 1 "ja", 2 "situativ"; another byte reads as 0.
    quint8 Status() const {
        const quint8 s = R.U8(4);
        return s <= 2 ? s : 0;
    }
    qint32 Verlag() const { return R.I32(5); }
};

// Kind 27: a standard-format document of a newspaper.
class TSFDokument : public TDataRec {
public:
    static constexpr qint32 Size = 16;
    using TDataRec::TDataRec;

    qint32 GVon() const { return R.I32(4); }
    qint32 Datum() const { return R.I32(8); }
    qint32 Dokument() const { return R.I32(12); }
};

// Kind 29: a yearly figure under a ZIS number.
class TZISWert : public TDataRec {
public:
    static constexpr qint32 Size = 12;
    using TDataRec::TDataRec;

    qint32 Jahr() const { return R.I32(4); }
    qint32 Wert() const { return R.I32(8); }
};

// Kind 30: the digital offers of a ZIS number, read whole.
class TPortal : public TDataRec {
public:
    static constexpr qint32 Size = 8;
    using TDataRec::TDataRec;

    qint32 ZIS() const { return R.I32(0); }
    qint32 Name() const { return R.I32(4); }
};

// ---- the store of the process ------------------------------------------------------------

// Opens the file, checks it and makes it the newspaper store; EError when it cannot be read or
// is damaged (the previous store then stays).
void OpenZStore(const QString& fileName);
// Makes a store read elsewhere (tests: one built in memory) the newspaper store.
void SetZStore(std::unique_ptr<TRecStream> store, const QString& name = {});
void FreeZStore();
bool ZStoreLoaded();
// The newspaper store; EError when none is loaded.
const TRecStream& ZStore();
// Text i of its pool; the empty text outside the pool.
QString ZStr(qint32 i);

// ---- unit routines -----------------------------------------------------------------------

// Codes that bookings and the newspaper view treat specially.
bool IsSpecialTraeger(qint32 code);
bool HasCirculation(const TTraeger& t, bool we);
// Sums over the atoms of the set (0 for an empty set).
qint64 SumAuflagen(const TAuflagen& a, const TXBools& atoms, bool we);
qint64 SumLWerte(const TLWerte& l, const TXBools& atoms);

QString CirculationKey(qint32 code, qint32 year, qint32 quarter);
// A figure of the statistics of a newspaper in a quarter, summed over its matching records. With
// fallback a missing figure is taken from the other day kinds.
qint32 GetCirculation(qint32 code, qint32 year, qint32 quarter, bool fallback, bool ePaper, int figure, int dayKind);
// The printed circulation of the newest period, in whole thousands rounded up.
qint32 LatestCirculation(qint32 code, int dayKind);

// Monday 1 to Sunday 7 of a day number.
int WeekdayOf(qint32 date);
QString WeekdaysMask(TTage days);
QString WeekdaysText(TTage days);
QString PaperKindText(TZtgArten kinds, bool singular);
QString MarketerText(TNVermarkters m);
QString MediaKindText(TBArten b);
QString TariffFlagsText(TTarifFlags flags, int length);
QString SourcesText(const TAQuellen& q);
QString FormatTypeName(qint32 code);
QString FormatTypeNameShort(qint32 code);
// The code of the first page format of that name; 11 when none has it.
quint8 FormatTypeByName(const QString& name);
QString SectionFlagsText(qint32 sections);
QString PaymentTermText(int reference, int days);
// "-" for no record.
QString PaymentText(const TZahlung& rec, bool withDiscount, bool withMinimum);

// The discount-group memberships of a newspaper.
std::vector<TNLAusgabe> NLAusgabenOf(qint32 code);

// The newspaper record of a code; a code without record gets a stand-in named "Unbekannt"
// (Monday to Friday and Saturday, not bookable). Page data missing from the record are taken
// from page format 11; the answer is true then. A record that needed no change is the store's
// own, otherwise T holds bytes of its own.
bool LoadTraeger(qint32 code, TTraeger& t);
void GetTraeger(qint32 code, TTraeger& t);

// The width in mm of n columns of a newspaper, on the text side or the ad side.
double ColumnWidth(qint32 code, int n, bool textSide);
// The same with the newspaper's record as LoadTraeger gave it for code.
double ColumnWidth(qint32 code, const TTraeger& loaded, int n, bool textSide);
QString ColumnsText(qint32 code);
QString InsertAddressName(qint32 code);
// For inserts, a newspaper whose marketer is its A marketer names its B marketer's address.
TAdresse MarketerAddress(const TTraeger& t, bool forInserts);
// Form ':' the postal address, 'M' the contact lines; lines joined by ";".
QString AddressText(const TAdresse& rec, QChar form);

struct TZustaendig {
    QString Name;
    TAdresse Adresse; // null when the address record is missing
};
// The responsible offices of a folder whose Nielsen regions meet the mask, sorted by name.
std::vector<TZustaendig> ResponsibleList(const QString& key, TNielsens mask);
QString ResponsibleText(const QString& key, TNielsens mask);
QString PublisherName(qint32 code);

// A name of one file, nothing more: no folder, no "..", no drive or scheme, no control character.
bool IsNameWithoutFolder(const QString& name);
// A file of the maker's tariff documents: the server of the setting, "/orv/pdf-tarife/" and the
// name; empty unless the name is a name without folder.
QString TariffFileUrl(const QString& fileName);
// The address of a tariff document: a ".pdf" file name lies under the maker's tariff documents,
// any other text is a web address ("http://" added when it has no http or https scheme). Only
// http and https addresses come out, whatever the data hold.
QString TariffDocumentUrl(const QString& document);
// The maker's server for tariff documents (scheme and host).
QString TariffDocumentBase();
void SetTariffDocumentBase(const QString& base);

// Display names by member.
QString TarifArtName(TTarifArt a);
QString TarifArtShort(TTarifArt a);
QString FarbeName(TFarbe f);
QString KondiMassName(TKondiMass m);
// "1/1 Seite" .. "1.000er Eckfeld"; "-" for none.
QString SFArtName(TSFArt a);
