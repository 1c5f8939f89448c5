// core/fields/unBuchungFIDs.h
#pragma once
#include <QtGlobal>

// Column IDs of booking rows: what the cost plan, the distribution and insertion plans and the MA
// plans ask a booking (TTeilBuchung) or an insertion date (TTermin) for. Captions are the cost
// plan's; IDs a booking does not serve itself go to the newspaper's values.
enum TBuchungFID : qint32 {
    fbName = 1,
    fbAuflage = 5, // "Auflage [Tsd]"
    fbFix = 10,    // the booking's fix mark
    fbSchutz = 11, // the booking's lock mark
    fbFormat = 14,
    fbZeitungsart = 16,
    fbCode = 20,   // "Orv-Code": the row code under which data columns keep values
    fbZIS = 21,    // "ZIS-Schlüssel"
    fbMAData = 22, // "MA-Daten"
    fbTechnik = 30,
    fbKosten = 31,
    fbBrutto = 32,
    fbHinweis = 33,
    fbRabatt = 34,
    fbBonus = 35,
    fbNachlass = 36,
    fbKNetto = 37,
    fbMVG = 38,
    fbANetto = 39,
    fbSkonto = 40,
    fbZahlung = 41,
    fbANettoSkt = 42,
    fbKPreis = 43,
    fbFreq = 44,
    fbGesamt = 45,
    fbProv = 46,
    fbGesAuflage = 47,
    fbMMPreis = 48,   // "Anz.-Preis [€/mm]"
    fbBeilPreis = 49, // "Beil.-Preis [€/Tsd]"
    fbHoehe = 50,
    fbBreite = 51,
    fbSpalten = 52,
    fbATFaktor = 53,
    fbGesMM = 54,      // "Gesamt [mm]"
    fbBKostenTsd = 55, // of older plans: the insert circulation in thousands, now fbBKosten
    fbGVon = 56,
    fbSatzspiegel = 57,
    fbAuftragsannahme = 58,
    fbBeilAdresse = 65, // "Beilagen-Adresse", a newspaper value
    fbFarbe = 70,
    fbWE = 71,
    fbZuschlag = 72,
    fbSpaltenMM = 73,
    fbSeitenAnteil = 74,
    fbPlatz = 75,           // "Platzierung"
    fbDruckunterlagen = 77, // "Digitale Druckunterlagen"
    fbTermine = 78,
    fbTage = 79,
    fbVertretung = 80, // "Verlagsvertretung", answered by the table
    fbAufschlag = 81,
    fbGBis = 82,
    fbBeilTechnik = 83, // "Beilagen-Technik", a newspaper value
    fbAbschlussRabatt = 110,
    fbAbschlussSkonto = 111,
    fbBeilBedingungen = 112,
    fbPortale = 113, // "Nachrichten-Portale", a newspaper value
    fbNatVermarkter = 115,
    fbKopfverlag = 116,
    fbBKosten = 117, // "Beilagen Kosten (Print+Digital)"
    fbBPrint = 118,
    fbBDigital = 119,
    fbBuchungsMail = 125,
    fbTarifID = 126,
    fbTarifDokument = 127,
    fbBuchbar = 128,  // "Talmo buchbar": the marketer's booking status
    fbTAPFirst = 151, // "TAP-Auflage lt. VMV 2019", one plain and one capped column a year
    fbTAPLast = 160,
    fbDigital = 170, // "Talmo Digital", a newspaper value
    fbVerlag = 171,
    fbWocheFirst = 1000, // one column per week of the plan period: "MDMDFSS" with the days without a date blanked
    fbWocheLast = 1999,
};

// Column IDs of insertion dates; every other ID goes to the date's booking.
enum TTerminFID : qint32 {
    ftErscheinung = 100,
    ftAnlieferung = 101, // "Druckvorlagen-/Beilagen-Anlieferung"
    ftAbschluss = 102,   // "Auftragsannahme": day and time of the order deadline
    ftAbschlussTage = 103,
    ftUhrzeit = 104,
    ftTage = 114, // "Erscheinungsweise"
};
