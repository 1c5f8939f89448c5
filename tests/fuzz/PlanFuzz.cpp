// tests/fuzz/PlanFuzz.cpp
// Reads arbitrary bytes as a plan's block 3000 (the header and every view below it: target
// groups, newspapers with settings and bookings, areas with their columns, locations) into the
// one plan of the process, as an open or as an insert into a plan made by hand. A load that fails
// must leave a new plan, an insert that fails the plan as it was. A plan that loads is asked what
// the tables and reports ask, then saved, opened again and saved again to the same bytes.
#include "PlanFuzzWorld.h"

#include "base/unError.h"
#include "booking/unBuchung.h"
#include "fields/unZViewFIDs.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <cmath>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void Exercise(TPlan& p) {
    TZView& z = p.ZView();
    for (int i = 0; i < z.BuchungenCount(); ++i) {
        const TBuchung& b = *z.GetBuchung(i);
        Check(std::isfinite(b.GetKosten(kaGesamt)));
        Check(p.GetGebAuflage(b) >= 0);
    }
    Check(std::isfinite(z.GetKosten(kaGesamt)));
    for (const auto& g : p.MAView().Groups())
        p.GetMAResult(g->ID, mpNRWPro);
    for (const qint32 area : {1, 2, 47, 500}) {
        const TGBasis* gb = p.GView().GetBasis(area);
        double anteil = 0;
        for (const TAuflageItem& i : p.GetAuflageItems(*gb, lvTitel1, true, false)) {
            Check(i.Auflage > 0);
            anteil += i.Anteil;
        }
        Check(anteil <= 1 + 1e-9);
        for (qint32 f = 0; f < p.GView().Fields.Count(); ++f)
            for (const auto& zb : z.Basen)
                p.GetZGValue(zb.get(), gb, *p.GView().Fields.Get(f), vfCooked3);
    }
    for (const auto& o : p.OView().Basen)
        for (qint32 f = 0; f < p.GView().Fields.Count(); ++f)
            p.GetZGValue(nullptr, o.get(), *p.GView().Fields.Get(f), vfRaw);
    for (const auto& zb : z.Basen)
        for (const TGBasis* g : p.GetVGebiet(*zb))
            Check(g != nullptr);
}

// A new plan for the next input. A new plan keeps the listing filter of the settings, as File|New
// does; the next input starts without it.
void Reset(TPlan& p) {
    p.SetNew(false);
    p.ZView().Setup->NurMitPreis = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPlan& p = FuzzPlan();
    static const std::vector<std::pair<QString, QByteArray>> seeds = SeedPlans();
    static const QByteArray fresh = [&p] {
        p.SetNew(false);
        return StoredPlan(p);
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The last byte chooses an insert into the plan made by hand.
    const bool insert = size > 0 && (data[size - 1] & 1) != 0;
    QByteArray before = fresh;
    if (insert) {
        Check(LoadPlan(p, seeds[1].second, false));
        before = StoredPlan(p);
    }
    try {
        if (!LoadPlan(p, bytes, insert)) {
            Reset(p);
            return 0;
        }
    } catch (const EError&) {
        // A new plan keeps the listing filter of the settings, as File|New does.
        p.ZView().Setup->NurMitPreis = false;
        const QByteArray now = StoredPlan(p);
        Check(now == before);
        Reset(p);
        return 0;
    }
    Exercise(p);

    // Saved, opened again: the same bytes when saved again.
    const QByteArray once = StoredPlan(p);
    Check(LoadPlan(p, once, false));
    Check(StoredPlan(p) == once);
    Reset(p);
    return 0;
}
