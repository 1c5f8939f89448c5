// tables/face/unFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of a table model in a plan file: the face's section inside the block of its table,
// holding the column list and the view state.
namespace bkFace {
constexpr quint16 Section = 3360;
constexpr quint16 Selected = 3361; // int32, one per selected row key
constexpr quint16 Expanded = 3362; // int32, one per expanded row key
constexpr quint16 Focused = 3365;  // int32 key of the focused row
constexpr quint16 Top = 3366;      // int32 key of the top row
constexpr quint16 Sort = 3367;     // str sort keys: "-5;+1;" (descending 5, then ascending 1)
} // namespace bkFace

// The column list: the catalogue's section when the list owns it (bkFields), then the columns.
namespace bkFieldCols {
constexpr quint16 Section = 8290;
} // namespace bkFieldCols

// One column.
namespace bkFieldCol {
constexpr quint16 Section = 3280;
constexpr quint16 ID = 3281;      // int32 field ID
constexpr quint16 Width = 3282;   // int32 width in 1/18 inch
constexpr quint16 Visible = 3283; // bool
} // namespace bkFieldCol
