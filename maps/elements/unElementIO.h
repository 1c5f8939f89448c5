// maps/elements/unElementIO.h
#pragma once
#include "base/unColor.h"
#include "base/unUtils.h"
#include "refdata/unGeometry.h"

#include <QtGlobal>

class TBlockStream;

// The records of the element and pie blocks: rectangles of four int32 (left, top, right,
// bottom), fonts of 40 bytes, colours as int32.
TRect ReadRect(const TBlockStream& s, quint16 id);
void WriteRect(TBlockStream& s, quint16 id, const TRect& r);
TFontRec ReadFontRec(const TBlockStream& s, quint16 id);
TColor ReadColor(const TBlockStream& s, quint16 id);
