// core/booking/unBuchungBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the booking sections of a plan file. A section begins and ends with its own
// number; the leaves inside carry the numbers below. Numbers marked "older" are read, never written.

// A part booking (TTeilBuchung); the main row of a booking is one too.
namespace bkTeilBuchung {
constexpr quint16 Section = 4100;
constexpr quint16 ID = 4101;
constexpr quint16 Name = 4102;
constexpr quint16 Traeger = 4103;
constexpr quint16 MTypName = 4104; // older: the page format by its name
constexpr quint16 Tage = 4105;
constexpr quint16 WE = 4106;
constexpr quint16 Spalten = 4107;
constexpr quint16 KostenSpalten = 4108;
constexpr quint16 Hoehe = 4109;
constexpr quint16 IntBreite = 4110; // older: a whole-number width
constexpr quint16 FixedValues = 4112;
constexpr quint16 Ortspreis = 4114;
constexpr quint16 Faktor = 4115;
constexpr quint16 KostenFaktor = 4116;
constexpr quint16 Preis = 4117;
constexpr quint16 Zuschlag = 4118;
constexpr quint16 OldAufschlag = 4119;    // the add-on as a percentage only
constexpr quint16 OldMinAufschlag = 4120; // the minimum add-on beside it
constexpr quint16 Rabatt = 4121;
constexpr quint16 Nachlass = 4122;
constexpr quint16 MVG = 4123;
constexpr quint16 OldPreisart = 4124;      // the five low flags as a byte
constexpr quint16 OldZuschlagsart = 4125;  // the five low flags as a byte
constexpr quint16 OldAufschlagsart = 4126; // the five low flags, plus bit 5 when the surcharge has no tfPZA
constexpr quint16 Errors16 = 4127;         // older: the errors as a word
constexpr quint16 Skonto = 4128;
constexpr quint16 Bonus = 4129;
constexpr quint16 Laender = 4130;
constexpr quint16 Zahlung = 4131;
constexpr quint16 Seiten = 4132;
constexpr quint16 Prov = 4133;
constexpr quint16 NLTraeger = 4134;
constexpr quint16 Limits = 4135;
constexpr quint16 Art = 4137;
constexpr quint16 Farbe = 4138;
constexpr quint16 Textseite = 4139;
constexpr quint16 GVon = 4140;
constexpr quint16 GBis = 4141;
constexpr quint16 Masse = 4142;
constexpr quint16 BKosten = 4143;
constexpr quint16 MaxAuflage = 4144;
constexpr quint16 Errors = 4145;
constexpr quint16 TarifHinweis = 4146;
constexpr quint16 MTyp = 4147;
constexpr quint16 Platz = 4148;
constexpr quint16 AbschlussArten = 4149;
constexpr quint16 Preisart = 4180;
constexpr quint16 Zuschlagsart = 4181;
constexpr quint16 Aufschlagsart = 4182;
constexpr quint16 Aufschlag = 4183;
constexpr quint16 MinAufschlag = 4184;
constexpr quint16 Mappe = 4185;
constexpr quint16 Breite = 4186;
constexpr quint16 TarifCode = 4187;
constexpr quint16 BPrint = 4188;
constexpr quint16 BDigital = 4189;
constexpr quint16 SFArt = 4190; // a leaf here; the same number begins a date inside a booking
constexpr quint16 DZwang = 4220;
constexpr quint16 DOptional = 4221;
constexpr quint16 DPreis = 4222;
constexpr quint16 DZuschlag = 4223;
} // namespace bkTeilBuchung

// A booking (TBuchung): its main row as a part-booking section, its own leaves, a section of its
// parts and one date section per insertion date.
namespace bkBuchung {
constexpr quint16 Section = 4150;
constexpr quint16 NLGruppe = 4151;
constexpr quint16 Teile = 4156; // a section holding one part-booking section per part
constexpr quint16 Fix = 4158;
constexpr quint16 Schutz = 4159;
constexpr quint16 RabattPlus = 4160;
constexpr quint16 AusArt = 4163;
constexpr quint16 AusFix = 4164;
constexpr quint16 AusRefName = 4166; // older: the reference page format by its name
constexpr quint16 AusRef = 4167;
} // namespace bkBuchung

// An insertion date (TTermin) inside a booking.
namespace bkTermin {
constexpr quint16 Section = 4190;
constexpr quint16 Erscheinung = 4191;
constexpr quint16 Abschluss = 4192;
constexpr quint16 Anlieferung = 4193;
constexpr quint16 Uhrzeit = 4194;
constexpr quint16 FixedValues = 4195;
} // namespace bkTermin
