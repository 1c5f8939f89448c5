// core/base/unColor.cpp
#include "base/unColor.h"

#include <algorithm>

TColor ColorToRGB(TColor color) {
    if ((color & clSystemColor) == 0)
        return color;
    switch (color) {
    case clWindow: return clWhite;
    case clWindowText: return clBlack;
    case clHighlight: return RGBColor(0, 120, 215);
    case clHighlightText: return clWhite;
    case clBtnFace: return RGBColor(240, 240, 240);
    case clBtnShadow: return RGBColor(160, 160, 160);
    case clBtnText: return clBlack;
    case clInfoText: return clBlack;
    case clInfoBk: return RGBColor(255, 255, 225);
    default: return clBlack;
    }
}

TColor ShiftColor(TColor color, int delta) {
    const TColor c = ColorToRGB(color);
    const auto shift = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return RGBColor(shift(RedOf(c)), shift(GreenOf(c)), shift(BlueOf(c)));
}
