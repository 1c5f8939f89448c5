// core/base/unMainRequest.cpp
#include "base/unMainRequest.h"

namespace {

TMainRequestEvent OnMainRequest;
const IPlanRequests* BoundPlan = nullptr;

} // namespace

void SetOnMainRequest(TMainRequestEvent handler) { OnMainRequest = std::move(handler); }

bool HasMainRequestHandler() { return bool(OnMainRequest); }

void BindPlanRequests(const IPlanRequests* plan) { BoundPlan = plan; }

void UnbindPlanRequests(const IPlanRequests* plan) {
    if (BoundPlan == plan)
        BoundPlan = nullptr;
}

const IPlanRequests* BoundPlanRequests() { return BoundPlan; }

QVariant MainRequest(quint8 code, const QVariant& arg) {
    QVariant result;
    // The handler works on a copy: the sender's argument may change while it runs.
    const QVariant copy = arg;
    if (OnMainRequest)
        OnMainRequest(code, copy, result);
    if (!result.isValid() && BoundPlan)
        BoundPlan->PlanRequest(code, copy, result);
    return result;
}
