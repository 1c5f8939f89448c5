// maps/elements/unElementIO.cpp
#include "elements/unElementIO.h"

#include "files/unBlockStream.h"
#include "files/unBytes.h"

// Converts rectangles, fonts and colours between block records and their types, so that the
// element classes share one layout for loading and storing.
TRect ReadRect(const TBlockStream& s, quint16 id) {
    // Four int32 at offsets 0, 4, 8 and 12, the order in which WriteRect appends them.
    QByteArray b(16, '\0');
    s.ReadRec(id, b);
    return {LE::Load<qint32>(b.constData()), LE::Load<qint32>(b.constData() + 4), LE::Load<qint32>(b.constData() + 8),
            LE::Load<qint32>(b.constData() + 12)};
}

void WriteRect(TBlockStream& s, quint16 id, const TRect& r) {
    QByteArray b;
    for (const qint32 v : {r.Left, r.Top, r.Right, r.Bottom})
        AppendI32(b, v);
    s.WriteRec(id, b);
}

TFontRec ReadFontRec(const TBlockStream& s, quint16 id) {
    QByteArray b(TFontRec::Size, '\0');
    s.ReadRec(id, b);
    return TFontRec::FromBytes(b);
}

TColor ReadColor(const TBlockStream& s, quint16 id) {
    qint32 c = 0;
    s.ReadLon(id, c);
    return TColor(c);
}
