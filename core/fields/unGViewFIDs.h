// core/fields/unGViewFIDs.h
#pragma once
#include <QtGlobal>

// Column IDs of area rows (the area view's catalogue); captions as the area table shows them.
enum TGViewFID : qint32 {
    gvName = 1,
    gvBelegung = 2, // the booking state: 0 none, 1 partly, 2 fully
    gvAuflage = 3,  // "Auflage von ..."
    gvDtEinw = 4,
    gvDtEinwAb14 = 5,
    gvDtHaushalte = 6,
    gvCode = 7, // "Orv-Code": the area number
    gvMarktBelegt = 8,
    gvMarktGesamt = 9,
    gvAboBelegt = 10,
    gvAboGesamt = 11,
    gvKaufBelegt = 12,
    gvKaufGesamt = 13,
    gvHaushAbd = 14, // "Haush.-Abd. [%]"
    gvMarktAnt = 15, // "Markt-Ant. [%]"
    gvPLZBereich = 16,
    gvKennziffer = 17,
    gvLand = 18,
    gvBezirk = 19,
    gvKreis = 20,
    gvNGebiet = 21,
    gvNRaum = 22,
    gvBIK = 23,
    gvBIKTyp = 24,
    gvBIKStruktur = 25, // no catalogue column
    gvMANetto = 26,
    gvMAGRP = 27,
    gvMAKontakte = 28,
    gvAbstandZuName = 29,
    gvAbstandZuGKZ = 30,
    gvAbstandZuKm = 31,
    gvStart = 32,
    gvAnzahlGebiete = 33,
    gvAbstand = 34,
    gvAnzahlStandorte = 35,
    gvKernGemeinde = 36,
    gvEinw = 40,
    gvHaushalte = 41,
    gvLWert = 42,
    gvLWertProzent = 43,
    gvLWertMarkt = 44,
    gvPLZ = 45,
    gvLWertEinw = 46, // "Dt.spr. Einw. 14+ (L-Wert)"
    gvEPaper = 47,    // "E-Paper von ..."
    gvEPaperMarktBelegt = 48,
    gvEPaperMarktGesamt = 49,
};
