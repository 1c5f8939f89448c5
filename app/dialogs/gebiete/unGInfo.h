// app/dialogs/gebiete/unGInfo.h
#pragma once
#include <QString>
#include <QStringList>

class TGBasis;
class TPlan;

// The texts of the window "Gebiets-Information" about one area, page by page.

// The pages, in the order of their tabs.
enum TGInfoPage { ipAllgemein, ipPLZ, ipTitel1, ipTitel2, ipAusgaben };
constexpr int GInfoPageCount = 5;
QString GInfoPageCaption(TGInfoPage page);

// "Gemeinde: Musterstadt": the area's level and name.
QString GInfoName(const TPlan& plan, const TGBasis& area);
// The name line without an area.
inline QString GInfoNone() { return QStringLiteral("Unbekannt"); }

// The lines of a page:
// - "Allgemein": the official key of a state, region, district or municipality; every area above
//   it, depth first, without the nation (for a location's member those of the member's own area);
//   inhabitants, households and postcode range as the area table shows them;
// - "PLZ": for every delivery postcode, ascending, each place of it that lies within the area,
//   "postcode;place" and, unless the area is a municipality, ";municipality key";
// - the title and edition pages: each title or edition of the plan's kinds with more than 1 % of
//   the area's circulation, largest first, then the whole circulation in the area.
QStringList GInfoLines(const TPlan& plan, const TGBasis& area, TGInfoPage page);
