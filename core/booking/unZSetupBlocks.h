// core/booking/unZSetupBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the newspaper settings and the ad set-up in a plan file. Numbers
// marked "older" are read, never written.

// The newspaper settings of a plan (TZSetup); the ad set-up is a section inside.
namespace bkZSetup {
constexpr quint16 Section = 1300;
constexpr quint16 Art = 1301;
constexpr quint16 Kombis = 1302;
constexpr quint16 NurBuchbare = 1303;
constexpr quint16 GebAll = 1304;
constexpr quint16 GebAufl = 1305;
constexpr quint16 NurMitPreis = 1306;
constexpr quint16 Von = 1321;
constexpr quint16 Bis = 1322;
constexpr quint16 Prov = 1323;
constexpr quint16 Skonto = 1324;
constexpr quint16 HHAbd = 1326;
constexpr quint16 MaAnt = 1327;
constexpr quint16 ProvBasis = 1328;
constexpr quint16 GesBasis = 1329;
constexpr quint16 MiAufl = 1330;
constexpr quint16 KPBasis = 1332;
constexpr quint16 NurOrt = 1334;
constexpr quint16 BuchAuto = 1335;
constexpr quint16 BuchWahl = 1336;
constexpr quint16 BuchErw = 1337;
constexpr quint16 LWert = 1338;
constexpr quint16 Nielsens = 1339;
constexpr quint16 AutoBasis = 1340;
} // namespace bkZSetup

// The ad set-up (TAusstattung), with one part section per page format.
namespace bkAusstattung {
constexpr quint16 Section = 3700;
constexpr quint16 Art = 3701;
constexpr quint16 Fix = 3702;
constexpr quint16 WE = 3703;
constexpr quint16 Ort = 3704;
constexpr quint16 Farbe = 3705;
constexpr quint16 Masse = 3706;
constexpr quint16 ReferenzName = 3708; // older: the reference page format by its name
constexpr quint16 Auto = 3709;
constexpr quint16 FarbVar = 3710;
constexpr quint16 Auflage = 3711;
constexpr quint16 Referenz = 3712;
constexpr quint16 MaxMasse = 3713;
constexpr quint16 SFEnabled = 3714;
constexpr quint16 SFArt = 3715;
constexpr quint16 SFTag = 3716;
constexpr quint16 SFFarbe = 3717;
} // namespace bkAusstattung

// A part of the ad set-up (TAusTeil): the size asked of one page format.
namespace bkAusTeil {
constexpr quint16 Section = 3720;
constexpr quint16 Traeger = 3721;
constexpr quint16 ZtgTypName = 3722; // older: the page format by its name
constexpr quint16 Spalten = 3723;
constexpr quint16 Hoehe = 3724;
constexpr quint16 Changed = 3725;
constexpr quint16 ZtgTyp = 3726;
} // namespace bkAusTeil
