// tests/tables/BookedPlan.h
#pragma once
#include "FaceTestSupport.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <cmath>
#include <vector>

// A new plan on the small demo set with the first newspapers that have a price booked, one
// booking each.
struct TBookedPlan : TDemoPlan {
    explicit TBookedPlan(int count = 3) {
        TZView& z = Plan.ZView();
        for (const auto& b : z.Basen) {
            if (int(Bookings().size()) >= count)
                break;
            if (b->Preis() > 0)
                z.SetBelegung(*b, true, true);
        }
    }

    std::vector<TBuchung*> Bookings() const {
        std::vector<TBuchung*> l;
        for (int i = 0; i < Plan.ZView().BuchungenCount(); ++i)
            l.push_back(Plan.ZView().GetBuchung(i));
        return l;
    }

    // The first day of the planning period on which the booking may appear, n such days on.
    qint32 Erscheinungstag(const TBuchung& b, int n = 0) const {
        const TZSetup& s = *Plan.ZView().Setup;
        const TETermine e = b.GetETermine(qint32(std::floor(s.Von)), qint32(std::floor(s.Bis)));
        for (qint32 d = e.Von; d <= e.Bis; ++d)
            if (IsETermin(e, d) && n-- == 0)
                return d;
        return 0;
    }

    // The booking's appearance days.
    static std::vector<qint32> Tage(const TBuchung& b) {
        std::vector<qint32> l;
        for (const auto& t : b.Termine)
            l.push_back(t->Erscheinung);
        return l;
    }
};
