// core/plan/unOptimizer.h
#pragma once
#include "base/unXBools.h"
#include "plan/unOptimizerData.h"

#include <vector>

class TGBasis;
class TGView;
class TZBasis;
class TZView;

// The newspaper optimiser: books newspapers for the fully booked municipalities or districts
// until each reaches the household coverage, L-value coverage and market share of the plan's
// settings, taking only newspapers that place enough of their circulation there, the cheapest
// per thousand first. A greedy rule, not a search: the result follows the order of areas and
// newspapers. The plan owns one; it keeps nothing from one run to the next but its lists.
class TOptimizer {
public:
    TOptimizer(TZView& zView, TGView& gView);
    TOptimizer(const TOptimizer&) = delete;
    TOptimizer& operator=(const TOptimizer&) = delete;

    // One optimisation, booked through the newspaper view: the bookings that are not fixed are
    // replaced by the chosen newspapers.
    void Run();

    // The steps of Run, for a caller that chooses off the window's thread: Gather reads the
    // views, Choose works on its result alone, Book writes the choice back.
    TOptInput Gather();
    void Choose(const TOptInput& in);
    void Book();

    TZView& ZView;
    TGView& GView;
    std::vector<TZBasis*> ZList;   // the candidates, in the order found
    std::vector<TGBasis*> GList;   // the target areas
    std::vector<TZBasis*> ZBelegt; // the chosen ones, in the order chosen
    TXBools Belegt;                // atoms of the chosen ones
    TXBools AboBelegt;             // atoms of the chosen subscription papers
    bool WE = false;               // weekend circulation, as the plan's ad set-up says
};
