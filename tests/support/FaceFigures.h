// tests/support/FaceFigures.h
#pragma once
#include "face/unFace.h"

#include <QStringList>

#include <algorithm>
#include <vector>

// Every figure a table shows: one line per row in creation order, its key and the raw value of
// every column (shown or not) but those left out, so that two states of the model compare cell
// by cell.
inline QStringList FaceFigures(const TFace& face, const std::vector<qint32>& leftOut = {}) {
    QStringList lines;
    for (const TFieldRow* r : face.AllRows()) {
        QStringList cells{QString::number(r->Key())};
        for (qint32 i = 0; i < face.Fields.Count(); ++i)
            if (std::find(leftOut.begin(), leftOut.end(), face.Fields.Col(i).ID) == leftOut.end())
                cells << r->GetValue(face.Fields.Get(i), vfRaw).toString();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}
