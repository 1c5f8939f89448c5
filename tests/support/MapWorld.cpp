// tests/support/MapWorld.cpp
#include "MapWorld.h"

#include "fields/unGViewFIDs.h"
#include "views/unGView.h"

#include <map>

TMapWorld::TMapWorld(const QString& stateName) {
    Survey = TMAData::Create(QString(), 2026, 1, 0, 0, 0);
    Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
    Plan->SetNew(false);
    TGView& g = Plan->GView();
    Map = std::make_unique<TMap>(*Plan);
    Map->BasenArt = gaGem;
    std::map<TGBasis*, int> municipalities;
    // Municipalities are counted under their state while they are added to the map. The parent
    // found may be null, which is why the loop below tests it.
    for (const auto& b : g.Basen)
        if (b->Art() == gaGem) {
            Map->Basen.push_back(b.get());
            ++municipalities[b->GetParentByArt(gaLand)];
        }
    TGBasis* largest = nullptr;
    for (const auto& [land, n] : municipalities)
        if (land && land->Art() == gaLand) {
            if (!largest || n > municipalities[largest])
                largest = land;
            if (!stateName.isEmpty() && land->Name() == stateName)
                Land = land;
        }
    // An unknown or empty name falls back to the largest state; without any state nothing is
    // booked.
    if (!Land)
        Land = largest;
    if (Land)
        g.SetBelegung(*Land, true);

    // The column needs its ID before the theme can refer to it. 300 subscriptions over 1000
    // households show as 30.0.
    const qint32 abd = g.Fields.GetNewID();
    g.Fields.AddMathField(abd, QStringLiteral("Abo-Abd. [%]"), QStringLiteral("#0.0;;-"), QStringLiteral("A/B*100"),
                          {fpMov, fpSiz, fpPos}, {gvAboGesamt, gvDtHaushalte});
    TMSetup& s = Map->Setup;
    s.ThemeMan.FieldID = abd;
    s.ThemeMan.Color = tcBlue;
    s.Styles = {msBackground, msGrund, msStadt};
    s.Flaechen = {faFlussG, faFlussK, faSee, faBAB, faBS};
    // Comes last, when field, colour, styles and layers are in place.
    Map->SetTheme();
}
