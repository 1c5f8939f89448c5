// core/fields/unFieldBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the column sections of a plan file. Every column class writes its own section
// around the section of the plain column.

// The catalogue of one table (TFields): one section per column.
namespace bkFields {
constexpr quint16 Section = 3350;
} // namespace bkFields

// A plain column (TField).
namespace bkField {
constexpr quint16 Section = 3300;
constexpr quint16 ID = 3301;
constexpr quint16 Name = 3302;
constexpr quint16 Kind = 3304;
constexpr quint16 Format = 3305;
constexpr quint16 Properties = 3306;
constexpr quint16 OldWidth = 3307;
} // namespace bkField

// An IVW circulation column (TIVWField).
namespace bkIVWField {
constexpr quint16 Section = 3314;
constexpr quint16 Jahr = 3315;
constexpr quint16 Quartal = 3316;
constexpr quint16 Typ = 3317;
constexpr quint16 Tag = 3318;
constexpr quint16 EPaper = 3319;
} // namespace bkIVWField

// A data column (TDataField).
namespace bkDataField {
constexpr quint16 Section = 3320;
constexpr quint16 Values = 3321;
} // namespace bkDataField

// A survey result column (TMAField).
namespace bkMAField {
constexpr quint16 Section = 3325;
constexpr quint16 GId = 3326;
constexpr quint16 MAResult = 3327;
constexpr quint16 Schaltung = 3328;
} // namespace bkMAField

// A formula variable (TMathVar), inside a formula column's section.
namespace bkMathVar {
constexpr quint16 Section = 3330;
constexpr quint16 Name = 3331;
constexpr quint16 ID = 3332;
} // namespace bkMathVar

// A result column of the MA cross table (TMACrossField).
namespace bkMACrossField {
constexpr quint16 Section = 3335;
constexpr quint16 CID = 3336;
constexpr quint16 CResult = 3337;
constexpr quint16 Band = 3338;
constexpr quint16 Subband = 3339;
} // namespace bkMACrossField

// A formula column (TMathField).
namespace bkMathField {
constexpr quint16 Section = 3340;
constexpr quint16 Express = 3344;     // the formula, cut to the 255 bytes of a string leaf
constexpr quint16 LongExpress = 3345; // a longer formula whole, beside the cut one
} // namespace bkMathField

// A GfK market-data column (TGfKField).
namespace bkGfKField {
constexpr quint16 Section = 3347;
constexpr quint16 Jahr = 3348;
constexpr quint16 Typ = 3349;
} // namespace bkGfKField
