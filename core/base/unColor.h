// core/base/unColor.h
#pragma once
#include <QtGlobal>

// Colours as plan data and table models hold them: red in the low byte, then green and blue;
// a set high byte names a system colour (its low byte is the system colour's index). Widgets
// turn them into QColor with ColorFromRef (core/gui).
using TColor = quint32;

constexpr TColor clSystemColor = 0xFF000000u;
constexpr TColor clBlack = 0x000000u;
constexpr TColor clMaroon = 0x000080u;
constexpr TColor clGreen = 0x008000u;
constexpr TColor clOlive = 0x008080u;
constexpr TColor clNavy = 0x800000u;
constexpr TColor clPurple = 0x800080u;
constexpr TColor clTeal = 0x808000u;
constexpr TColor clGray = 0x808080u;
constexpr TColor clSilver = 0xC0C0C0u;
constexpr TColor clRed = 0x0000FFu;
constexpr TColor clLime = 0x00FF00u;
constexpr TColor clYellow = 0x00FFFFu;
constexpr TColor clBlue = 0xFF0000u;
constexpr TColor clFuchsia = 0xFF00FFu;
constexpr TColor clAqua = 0xFFFF00u;
constexpr TColor clWhite = 0xFFFFFFu;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | TColor(g & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}
constexpr int RedOf(TColor c) { return int(c & 0xFF); }
constexpr int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return int((c >> 16) & 0xFF); }

// Brush styles of plan data (map themes, hatch patterns), by their stored numbers.
enum TBrushStyle : quint8 {
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4, // lines from the upper left to the lower right
    bsBDiagonal = 5, // lines from the upper right to the lower left
    bsCross = 6,
    bsDiagCross = 7,
};

// The colour as plain RGB: system colours as the desktop's standard scheme shows them (model code
// has no palette; widgets resolve them through the palette instead).
TColor ColorToRGB(TColor color);
// Adds delta to red, green and blue, each held within 0..255; system colours are resolved first.
TColor ShiftColor(TColor color, int delta);
