// tools/shots/ShotState.h
// The state a picture books: the one it names where the data set has it, else the set's first
// state, so that every picture program also runs on the small demo set (two states, neither of
// the pictures' own).
#pragma once

#include "views/unGView.h"

#include <QString>

inline QString ShotState(const TGView& view, const QString& name) {
    QString first;
    for (const auto& b : view.Basen)
        if (b && b->Art() == gaLand) {
            if (b->Name() == name)
                return name;
            if (first.isEmpty())
                first = b->Name();
        }
    return first.isEmpty() ? name : first;
}
