// tables/macross/unMACrossFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the MA cross table: the table (TMACrossFace) inside the cross-table tab's
// section, the definition (TMACross) inside it, one item (TMACrossItem) per row or column.
namespace bkMACrossFace {
constexpr quint16 Section = 4050;
constexpr quint16 Bands = 4051;    // long text, one caption per line
constexpr quint16 Subbands = 4052; // long text, one caption per line
} // namespace bkMACrossFace

namespace bkMACross {
constexpr quint16 Section = 3900;
constexpr quint16 Cols = 3901; // one item section per column item
constexpr quint16 Rows = 3902; // one item section per row item
constexpr quint16 GID = 3903;
constexpr quint16 CIDMax = 3905;
constexpr quint16 CResults = 3906; // 20 × (kind, visible)
constexpr quint16 ItemID = 3907;   // the survey's item set ("MAZ2025")
} // namespace bkMACross

namespace bkMACrossItem {
constexpr quint16 Section = 3920;
constexpr quint16 ID = 3921;
constexpr quint16 Typ = 3922;
constexpr quint16 MName = 3923;
constexpr quint16 Inhalt = 3924;
constexpr quint16 WName = 3925;
constexpr quint16 ItemKonst = 3926;
constexpr quint16 ItemValue = 3927;
constexpr quint16 GCode = 3929;
constexpr quint16 Group = 3930;
constexpr quint16 Plan = 3931;
constexpr quint16 Traeger = 3932;
constexpr quint16 Hit = 3933;
constexpr quint16 NettoBrutto = 3934;
} // namespace bkMACrossItem
