// core/fields/unZViewFIDs.h
#pragma once
#include <QtGlobal>

// Column IDs of newspaper rows (the newspaper view's catalogue); the booking columns among them
// (technique, cost and hint texts, prices per mm and per thousand, type area) come from the
// newspaper's default booking.
enum TZViewFID : qint32 {
    zvName = 1,
    zvBelegung = 2,
    zvFocusAuflage = 3,
    zvProzentBelegt = 4,
    zvAuflage = 5,
    zvGebietsAuflage = 6,
    zvPreis = 7,
    zvTKP = 8,
    zvGebietsTKP = 9,
    zvFix = 10,
    zvTitel1 = 12,
    zvTitel2 = 13,
    zvFormat = 14,
    zvExklusiv = 15,
    zvArt = 16,
    zvEPaper = 17,
    zvCode = 20,
    zvZIS = 21,
    zvMAState = 22,
    zvQuellen = 28,
    zvTechnik = 30,
    zvKostenText = 31,
    zvHinweis = 33,
    zvMMPreis = 48,
    zvTausendPreis = 49,
    zvSatzspiegel = 57,
    zvBeiAdressen = 65,
    zvZustaendig = 80,
    zvBeiFormat = 83,
    zvLWertGesamt = 105,
    zvLWert = 106,
    zvAbschlussRabatt = 110,
    zvAbschlussSkonto = 111,
    zvPortale = 113,
    zvVermarkter = 115,
    zvTalmoVerlag = 116,
    zvBAuflage = 117,
    zvBPrint = 118,
    zvBDigital = 119,
    zvTalmoBuchbar = 128,
    zvFocusEPaper = 150,
    zvTalmoAuflage2019 = 151,    // 151, 153, ..., 159: the marketer's circulation of 2019 ... 2023
    zvTalmoAbweichung2019 = 152, // 152, 154, ..., 160: "ja" where it differs from the audited figure
    zvTalmoAuflage2023 = 159,
    zvTalmoAbweichung2023 = 160,
    zvTalmoDigital = 170,
    zvVerlag = 171,
};
// The year of a marketer column 151..160.
inline qint32 TalmoJahr(qint32 fid) { return 2019 + (fid - zvTalmoAuflage2019) / 2; }
