// bench/BenchPlan.cpp
#include "BenchPlan.h"

#include "booking/unBuchung.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unZView.h"

QString MakeLargePlan(TPlan& p) {
    TGBasis* land = nullptr;
    for (const auto& g : p.GView().Basen)
        if (g->Art() == gaLand && (!land || g->Kreise.size() > land->Kreise.size()))
            land = g.get();
    p.GView().Art = gaKreis;
    p.GView().SetBelegung(*land, true);
    TZView& z = p.ZView();
    z.SetBuchAuto(false);
    {
        TZUpdateScope update(z);
        for (const auto& b : z.Basen)
            if (!b->Traeger.Kombi() && b->Preis() > 0)
                z.SetBelegung(*b, true, false);
    }
    for (int i = 0; i < z.BuchungenCount(); ++i)
        z.SetFrequenz(*z.GetBuchung(i), 4);
    return land->Name();
}
