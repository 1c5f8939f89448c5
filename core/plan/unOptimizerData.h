// core/plan/unOptimizerData.h
#pragma once
#include "base/unXBools.h"
#include "refdata/unZData.h"

#include <QtGlobal>

#include <vector>

// What one run of the newspaper optimiser works on, gathered from the plan's views once, and
// what it answers. Plain data: the choice itself reads no view, so it can run off the user
// interface's thread and be tested on hand-made cases.

// One newspaper of the newspaper view.
struct TOptZeitung {
    TZtgArten Art;               // its kinds
    bool Abo = false;            // its circulation kinds hold subscription: a subscription paper
    bool Kombi = false;          // a combination
    bool NurOrt = false;         // its tariff is a local-only price
    bool Fixed = false;          // some booking fixed by the planner holds it
    bool Excluded = false;       // the planner excluded it (default booking bfMinus)
    double Preis = 0;            // gross price of its default booking
    qint64 Auflage = 0;          // total circulation on the plan's days
    qint64 GebietsAuflage = 0;   // its circulation within the booked areas
    TXBools Atoms;               // all its atoms
    TXBools Atom;                // its own atom only
    std::vector<qint32> Parents; // indexes of the combinations and titles holding it
};

// An atom with circulation or L-value in an area.
struct TOptAtom {
    qint32 Atom = 0;
    qint64 Auflage = 0; // on the plan's days
    qint64 LWert = 0;
};

// One target area: a fully booked municipality or district.
struct TOptGebiet {
    qint64 Haushalte = 0; // households of the record
    qint64 LWertEinw = 0; // L-value population of the record
    std::vector<TOptAtom> Atoms;
};

// Thresholds and filters of the plan's newspaper settings.
struct TOptParams {
    qint32 MiAufl = 10;  // minimum share of a newspaper's circulation in an area, per cent
    qint32 HHAbd = 0;    // household coverage to reach, per cent
    qint32 MaAnt = 70;   // market share to reach, per cent
    qint32 LWert = 60;   // L-value coverage to reach, per cent
    TZtgArten Art;       // the newspaper kinds of the plan
    bool NurOrt = false; // local-only prices allowed
};

struct TOptInput {
    TOptParams Params;
    std::vector<TOptZeitung> Zeitungen; // in the newspaper view's order
    std::vector<TOptGebiet> Gebiete;    // in the area view's order
    TXBools AboGesamt;                  // subscription atoms of the whole market
    TXBools MarktGesamt;                // atoms of the whole market
};

struct TOptResult {
    std::vector<qint32> ZList;   // the candidates, in the order found (indexes of Zeitungen)
    std::vector<qint32> ZBelegt; // the chosen ones, in the order chosen
    TXBools Belegt;              // atoms of the chosen ones
    TXBools AboBelegt;           // atoms of the chosen subscription papers
};

// The greedy choice: candidates, indispensable newspapers, then per area the cheapest per
// thousand until household coverage, L-value coverage and market share are reached.
TOptResult OptimizeZeitungen(const TOptInput& in);
