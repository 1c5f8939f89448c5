// app/dialogs/gebiete/unGFind.h
#pragma once
#include "refdata/unGData.h"

#include <QString>

#include <vector>

class TGView;

// The area search of the window "Gebiet suchen": by name pattern, official key or postcode.

// What the search text is read as.
enum TGFindMode : quint8 { gmName = 1, gmGKZ = 2, gmPLZ = 4 };

// The mode a text asks for: an integer typed in the name mode switches to the postcode mode
// (below 99999) or the key mode (99999 and more); any other text in the key or postcode mode
// switches to the name mode. A number too large for 32 bits is no integer. An empty text keeps
// the mode.
TGFindMode AdjustGFindMode(TGFindMode mode, const QString& text);

// One line of the result list and the area it stands for (its number: the areas of the area view
// live as long as the program).
struct TGFindHit {
    QString Text;
    qint32 Code = 0;
};

// The areas of the levels arten that the text finds in the mode ("Hamburg (Bundesland, PLZ:
// 2....)"), and in the postcode mode also every postcode area of the range ("PLZ: 20095"), of any
// level; sorted by text as the planner reads it, each text once. No lines for an empty text.
std::vector<TGFindHit> GFindAreas(const TGView& view, TGebietsArten arten, TGFindMode mode, const QString& text);
