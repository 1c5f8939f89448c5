// maps/elements/unElementBlocks.h
#pragma once
#include "map/unMapBlocks.h"

#include <QtGlobal>

// The planner's map elements (TMElements), inside bkMap::Elements: the pie defaults, then one
// section per element in drawing order.
namespace bkMElements {
constexpr quint16 Section = bkMap::Elements;
constexpr quint16 Element = 3450; // the base of every element, first in its section
constexpr quint16 Clip = 3451;
constexpr quint16 State = 3452;
constexpr quint16 Text = 3460;
constexpr quint16 TextText = 3461;
constexpr quint16 TextFont = 3462;
constexpr quint16 TextFrame = 3463;
constexpr quint16 TextScaled = 3464;
constexpr quint16 TextGArt = 3465;
constexpr quint16 TextFArt = 3466;
constexpr quint16 TextColor = 3467;
constexpr quint16 TextField = 3468; // written before the colour
constexpr quint16 Circle = 3470;
constexpr quint16 CircleColor = 3471;
constexpr quint16 CircleFill = 3472;
constexpr quint16 Pie = 3480;
} // namespace bkMElements

// Pie charts: options, slices, pies, defaults.
namespace bkPie {
constexpr quint16 Options = 3500;
constexpr quint16 Styles = 3501;
constexpr quint16 FntLegend = 3502;
constexpr quint16 FntTitle = 3503;
constexpr quint16 FmtPerc = 3504;
constexpr quint16 FmtVal = 3505;
constexpr quint16 Limit = 3506;
constexpr quint16 LimitCaption = 3507;
constexpr quint16 LimitColor = 3508;
constexpr quint16 Radius = 3509;
constexpr quint16 RadSum = 3510;
constexpr quint16 Item = 3520;
constexpr quint16 Caption = 3521;
constexpr quint16 OldCaption = 3522;
constexpr quint16 Color = 3523;
constexpr quint16 Value = 3524;
constexpr quint16 Pie = 3530;
constexpr quint16 Title = 2531; // not 3531: the number files have always used
constexpr quint16 RCircle = 3532;
constexpr quint16 RCaption = 3533;
constexpr quint16 RTitle = 3534;
constexpr quint16 RTotal = 3535;
constexpr quint16 Defaults = 3540;
constexpr quint16 PieSource = 3541;
constexpr quint16 Sort = 3542;
constexpr quint16 Globals = 3543;
constexpr quint16 Mark = 3544;
constexpr quint16 FieldId = 3545; // repeated, after the options
constexpr quint16 Belegung = 3546;
} // namespace bkPie
