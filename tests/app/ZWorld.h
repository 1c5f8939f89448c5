// tests/app/ZWorld.h
#pragma once
#include "RefDataBuilder.h"
#include "SmallDemo.h"
#include "TestSupport.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QDateTime>

#include <memory>
#include <stdexcept>
#include <string>

// A new plan for the newspaper windows: over newspaper data built in memory, or over the small
// demo set. The clock stands in March 2026.
class TZWorld {
public:
    explicit TZWorld(const TRefDataBuilder& b)
        : Ref(std::make_unique<TRefDataScope>(b)), Survey(TMAData::Create(QString(), 2025, 1, 0, 0, 0)) {
        MakePlan();
    }
    // The small demo set.
    TZWorld()
        : Demo(std::make_unique<TSmallDemo>()), Survey(TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"))) {
        MakePlan();
    }
    ~TZWorld() { Plan.reset(); }
    TZWorld(const TZWorld&) = delete;
    TZWorld& operator=(const TZWorld&) = delete;

    TZView& View() const { return Plan->ZView(); }
    TZBasis& Basis(qint32 code) const {
        TZBasis* b = View().GetBasis(code);
        if (!b)
            throw std::runtime_error("no newspaper " + std::to_string(code));
        return *b;
    }

    TClockScope Clock{QDateTime(QDate(2026, 3, 4), QTime(10, 0))};
    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TSmallDemo> Demo;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;

private:
    void MakePlan() {
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
    }
};
