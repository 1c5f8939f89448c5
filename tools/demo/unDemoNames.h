// tools/demo/unDemoNames.h
#pragma once
#include "unDemoRandom.h"

#include <QSet>
#include <QString>

// Plausible German place names from syllables, in the style of the state's region (Frisian and
// Low German in the north, Slavic endings in the east, -ing and -hofen in Bavaria ...). Every
// name handed out is unique, also against the real names reserved beforehand.
class TDemoNamen {
public:
    void Reserve(const QString& name) { Used.insert(Fold(name)); }
    bool IsUsed(const QString& name) const { return Used.contains(Fold(name)); }
    // A new municipality name for a place in state `land` (1..16).
    QString Gemeinde(int land, TDemoRandom& rnd);

    // The key names are compared and sorted by: lower case, umlauts and ß spelt out.
    static QString Fold(const QString& name);

private:
    QString Simple(int land, TDemoRandom& rnd) const;

    QSet<QString> Used;
};
