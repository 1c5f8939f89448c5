// core/base/unMainRequest.cpp
#include "base/unMainRequest.h"

namespace {

TMainRequestEvent OnMainRequest;
// Not owned. A bound plan has to unbind before it is destroyed, or the next unanswered request
// would call through a dangling pointer.
const IPlanRequests* BoundPlan = nullptr;

} // namespace

void SetOnMainRequest(TMainRequestEvent handler) { OnMainRequest = std::move(handler); }

bool HasMainRequestHandler() { return bool(OnMainRequest); }

void BindPlanRequests(const IPlanRequests* plan) { BoundPlan = plan; }

void UnbindPlanRequests(const IPlanRequests* plan) {
    // When a new plan binds before the old one unbinds, the pointer already names the new plan and
    // has to stay.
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
    // Only an invalid result counts as unanswered: a handler that answers 0 or false has answered,
    // and the plan is not asked. The plan's return value is not needed, since result stays invalid
    // for a code it does not know.
    if (!result.isValid() && BoundPlan)
        BoundPlan->PlanRequest(code, copy, result);
    return result;
}

// ---- typed senders -------------------------------------------------------------------------

void SendProgress(const QString& text) { MainRequest(rqProgress, text); }

void SendFindArea(TGBasis* area) { MainRequest(rqFindArea, ObjectArg(area)); }
void SendFindBookArea(TGBasis* area) { MainRequest(rqFindBookArea, ObjectArg(area)); }
void SendFindEdition(TZBasis* newspaper) { MainRequest(rqFindEdition, ObjectArg(newspaper)); }
void SendShowArea(TGBasis* area) { MainRequest(rqShowArea, ObjectArg(area)); }

void SendMAGroupsChanged() { MainRequest(rqMAGroupsChanged); }

TFieldRow* AskFocusedAreaRow() { return ArgObject<TFieldRow>(MainRequest(rqFocusedAreaRow)); }
bool AskMAGroupUsed(qint32 groupID) { return MainRequest(rqMAGroupUsed, groupID).toBool(); }

std::optional<TGBelegung> AskAreaBooking(const TGBasis* area) {
    const QVariant answer = MainRequest(rqAreaBooking, ObjectArg(area));
    bool ok = false;
    // A missing or unreadable answer converts to 0, which would pass for the state "none", so ok
    // has to be checked as well. The mask keeps the low byte: 0x102 reads as 2, while -1 becomes
    // 255 and is refused below.
    const int state = answer.toInt(&ok) & 0xFF;
    // The three states 0 none, 1 part, 2 full.
    if (!answer.isValid() || !ok || state > 2)
        return std::nullopt;
    return TGBelegung(state);
}

TZSetup* AskNewspaperSetup() { return ArgObject<TZSetup>(MainRequest(rqNewspaperSetup)); }
TMAView* AskMAView() { return ArgObject<TMAView>(MainRequest(rqMAView)); }
const std::vector<TFieldRow*>* AskAreaRows() {
    return ArgObject<const std::vector<TFieldRow*>>(MainRequest(rqAreaRows));
}
QString AskMAPlanName(qint32 planID) { return MainRequest(rqMAPlanName, planID).toString(); }
double AskContractDiscount(qint32 code) { return MainRequest(rqContractDiscount, code).toDouble(); }
double AskContractCashDiscount(qint32 code) { return MainRequest(rqContractCashDiscount, code).toDouble(); }
