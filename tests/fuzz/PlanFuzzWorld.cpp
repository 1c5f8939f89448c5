// tests/fuzz/PlanFuzzWorld.cpp
#include "PlanFuzzWorld.h"

#include "MemStream.h"
#include "RefDataBuilder.h"
#include "SurveyFixture.h"
#include "base/unDate.h"
#include "booking/unBuchung.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "plan/unPlanBlocks.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

namespace {

// Persons in the four municipalities (500 Flensburg, 501 Husum, 502 Sylt, 503 Hamburg) who read
// the editions 101, 102 and the Hamburger Abendblatt 200, with two questions.
std::unique_ptr<TMAData> MakeSurvey() {
    TSurveyFixture f;
    // The three arrays run in parallel: index 0 is municipality 500 in district 46 of state 2,
    // index 3 is 503 in district 48 of state 3.
    const quint16 gem[4] = {500, 501, 502, 503};
    const quint16 kreis[4] = {46, 47, 47, 48};
    const quint16 land[4] = {2, 2, 2, 3};
    std::vector<qint32> men, women;
    for (qint32 i = 0; i < 40; ++i) {
        const qint32 p = f.Person(gem[i % 4], 1.0 + (i % 3), quint8(18 + i), quint16(1000 + 50 * i));
        // Odd persons read 101 and even ones 102, so 101 is read only in 501, and 102 only in 500
        // and 502. Persons in 503 read neither.
        if (i % 4 != 3)
            f.Reads(p, i % 2 ? 101 : 102, quint8(20 + i));
        // Every third person, in all four municipalities. Person 0 thus reads two papers, and
        // person 7 none.
        if (i % 3 == 0)
            f.Reads(p, 200, quint8(10 + i));
        (i % 2 ? men : women).push_back(p);
    }
    for (int k = 0; k < 4; ++k)
        f.Parents(gem[k], {kreis[k], land[k], 1});
    f.Answer(300, 1, men, "Person", "Geschlecht", "männlich");
    f.Answer(300, 2, women, "Person", "Geschlecht", "weiblich");
    f.PBereich(0, "Lebensmittel");
    return f.Build();
}

// Plan is built on a reference to Survey. Members are destroyed in reverse order of declaration,
// so Plan goes first, then Survey, then Ref; keep them in this order.
struct TWorld {
    TWorld() {
        // Set before anything else is made, so that no step here sees the real time and a stored
        // plan does not change with the day of the run.
        SetClock([] { return QDateTime(QDate(2025, 3, 3), QTime(9, 0)); });
        Ref = std::make_unique<TRefDataScope>(TRefDataBuilder::Sample());
        Survey = MakeSurvey();
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
    }
    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
};

// Both helpers dereference the result directly: pass only codes that the sample data holds.
TGBasis& Area(TPlan& p, qint32 code) { return *p.GView().GetBasis(code); }
TZBasis& Zeitung(TPlan& p, qint32 code) { return *p.ZView().GetBasis(code); }

} // namespace

// The world is built on the first call and kept until the process ends. All callers share the one
// plan, with whatever the last of them left in it.
TPlan& FuzzPlan() {
    static TWorld world;
    return *world.Plan;
}

QByteArray StoredPlan(TPlan& p) {
    auto s = TBlockStream::MemCreate();
    p.BlockStore(*s);
    return MemBytes(*s);
}

bool LoadPlan(TPlan& p, const QByteArray& bytes, bool insert) {
    const auto s = MemReader(bytes);
    // False is returned before the plan is touched. An EError thrown while loading is not caught
    // here but passes to the caller.
    if (!s->ReadBlock(0) || s->ID() != bkPlan::Section || s->Len() != 0)
        return false;
    p.BlockLoad(*s, insert);
    return true;
}

// The order of the seeds matters: PlanFuzz takes the second one, "hand", as the plan it inserts
// into. The shared plan is left in the state of the last seed.
std::vector<std::pair<QString, QByteArray>> SeedPlans() {
    TPlan& p = FuzzPlan();
    std::vector<std::pair<QString, QByteArray>> seeds;
    // Stores the plan as it stands at the call, so steps add up until the next SetNew: "termine"
    // is "hand" with further changes.
    const auto keep = [&](const char* name) { seeds.emplace_back(QString::fromLatin1(name), StoredPlan(p)); };

    p.SetNew(false);
    keep("neu");

    // Areas and newspapers by hand, a location, a target group, a data column, a memo.
    p.SetNew(false);
    p.Memo = QStringLiteral("Nordkampagne\r\nmit Standort");
    p.GView().Art = gaKreis;
    p.GView().SetBelegung(Area(p, 46), true);
    p.GView().SetBelegung(Area(p, 502), true);
    TOBasis& ort = *p.OView().AddBasis();
    ort.SetName(QStringLiteral("Flensburg Umland"));
    ort.SetBasen({&Area(p, 500), &Area(p, 501)}, true, true);
    ort.SetKern(Area(p, 500));
    p.MAView().AddGroup(p.MAView().NewGroup())->Name = QStringLiteral("Leser");
    auto daten = std::make_unique<TDataField>();
    daten->ID = p.GView().Fields.GetNewID();
    daten->Name = QStringLiteral("Umsatz");
    daten->Format = QStringLiteral("#,##0");
    // The value is keyed by the area code as text; 46 is one of the areas set above.
    daten->SetValue(QStringLiteral("46"), 1250.5);
    // Ownership moves to the field list, so daten is null from here on.
    p.GView().Fields.Add(std::move(daten));
    p.ZView().SetBuchAuto(false);
    p.ZView().SetBelegung(Zeitung(p, 101), true, true);
    p.ZView().SetBelegung(Zeitung(p, 200), true, true);
    p.ZView().Basen.front()->AbschlussRabatt = 3;
    keep("hand");

    // Dates, a fixed booking, an excluded and an extra newspaper.
    if (p.ZView().BuchungenCount() > 0) {
        TBuchung& b = *p.ZView().GetBuchung(0);
        p.ZView().SetTermin(b, qint32(Today()) + 14, true);
        p.ZView().SetFix(b, bfPlus, true);
    }
    // A newspaper without a booking gives null here, and the step is then left out.
    if (TBuchung* d = Zeitung(p, 102).Buchung())
        p.ZView().SetFix(*d, bfMinus, true);
    Zeitung(p, 300).SetExtra(true);
    keep("termine");

    // The optimiser with the automatic booking, at municipality level.
    p.SetNew(false);
    p.GView().Art = gaGem;
    p.GView().SetBelegung(Area(p, 2), true);
    p.ZView().SetBuchAuto(true);
    p.Optimize();
    // The returned count is dropped; the line matters only for what asking does to the plan before
    // it is stored.
    p.ZView().BuchungenCount();
    keep("automatik");
    return seeds;
}
