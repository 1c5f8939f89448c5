// tests/support/FaceFigures.h
#pragma once
#include "face/unFace.h"

#include <QStringList>

// Every figure a table shows: one line per row in creation order, its key and the raw value of
// every column (shown or not), so that two states of the model compare cell by cell.
inline QStringList FaceFigures(const TFace& face) {
    QStringList lines;
    for (const TFieldRow* r : face.AllRows()) {
        QStringList cells{QString::number(r->Key())};
        for (qint32 i = 0; i < face.Fields.Count(); ++i)
            cells << r->GetValue(face.Fields.Get(i), vfRaw).toString();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}
