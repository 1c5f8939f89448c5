// bench/BenchPlan.cpp
#include "BenchPlan.h"

#include "booking/unBuchung.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <vector>

namespace {

// Fills a plan for the benchmarks: the state with the most Kreise is booked first, then the chosen
// newspapers, and each resulting booking gets frequency 4. MakeLargePlan takes every edition,
// MakePlanOf at most n newspapers.
TGBasis* BookLargestState(TPlan& p) {
    TGBasis* land = nullptr;
    for (const auto& g : p.GView().Basen)
        if (g->Art() == gaLand && (!land || g->Kreise.size() > land->Kreise.size()))
            land = g.get();
    p.GView().Art = gaKreis;
    p.GView().SetBelegung(*land, true);
    return land;
}

void BookNewspapers(TPlan& p, const std::vector<TZBasis*>& l) {
    TZView& z = p.ZView();
    z.SetBuchAuto(false);
    {
        // The inner block ends the update scope before the bookings are counted and given their
        // frequency.
        TZUpdateScope update(z);
        for (TZBasis* b : l)
            z.SetBelegung(*b, true, false);
    }
    for (int i = 0; i < z.BuchungenCount(); ++i)
        z.SetFrequenz(*z.GetBuchung(i), 4);
}

bool Edition(const TZBasis& b) { return !b.Traeger.Kombi() && b.Preis() > 0; }

} // namespace

QString MakeLargePlan(TPlan& p) {
    TGBasis* land = BookLargestState(p);
    std::vector<TZBasis*> l;
    for (const auto& b : p.ZView().Basen)
        if (Edition(*b))
            l.push_back(b.get());
    BookNewspapers(p, l);
    return land->Name();
}

void MakePlanOf(TPlan& p, int n) {
    BookLargestState(p);
    std::vector<TZBasis*> l;
    // Editions come first and the others only fill up: with n = 10 and 7 editions, 3 others
    // follow. Fewer than n are booked when Basen runs out.
    for (const bool edition : {true, false})
        for (const auto& b : p.ZView().Basen)
            if (Edition(*b) == edition && int(l.size()) < n)
                l.push_back(b.get());
    BookNewspapers(p, l);
}
