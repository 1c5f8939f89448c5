// core/base/unMainRequest.h
#pragma once
#include <QString>
#include <QVariant>

#include <functional>

// Requests from any part of the program to the main window: a code, one argument, an answer.
// Nothing below the application shell calls the main window in any other way.
enum TRequestCode : quint8 {
    rqPanelPos = 0,
    rqPanelState = 1,
    rqPanelMode = 2,
    rqFindArea = 3,
    rqFindBookArea = 4,
    rqFindEdition = 5,
    rqNone6 = 6, // no meaning
    rqBusy = 7,
    rqIdle = 8,
    rqHint = 9,
    rqUndoStep = 10,
    rqUndoStepQuiet = 11,
    rqUndoDrop = 12,
    rqAreaBookingChanged = 13,
    rqMapInvalidateArea = 14,
    rqMapInvalidateRect = 15,
    rqMapInvalidate = 16,
    rqScreenZoomChanged = 17,
    rqPrintZoomChanged = 18,
    rqMapHeadText = 19,
    rqMapGeoText = 20,
    rqMapToggleArea = 21,
    rqMapBookList = 22,
    rqMapFocusArea = 23,
    rqFindEditionByCode = 24,
    rqViewsChanged = 25,
    rqFocusedAreaRow = 26,
    rqMapElementSelected = 27,
    rqShowArea = 28,
    rqPrintPercentChanged = 29,
    rqSelectionAreaRow = 30,
    rqLocationsChanged = 31,
    rqBookingValueChanged = 32,
    rqMAGroupUsed = 33,
    rqMAGroupsChanged = 34,
    rqLockBookingFaces = 35,
    rqLockInsertionFace = 36,
    rqUpdateData = 37,
    rqProgress = 38,
    rqPointPicked = 39,
    rqAreaBooking = 40,
    rqNewspaperSetup = 41,
    rqOutlineChanged = 42,
    rqMAView = 43,
    rqAreaBookingComplete = 44,
    rqFieldsChanged = 45,
    rqAreaRows = 46,
    rqMAPlanName = 47,
    rqDuplicateData = 48,
    rqContractDiscount = 49,
    rqContractCashDiscount = 50,
};

// The handler: code, argument, answer (empty on entry).
using TMainRequestEvent = std::function<void(quint8 code, const QVariant& arg, QVariant& result)>;

// Installed by the main window once it holds the first plan; an empty function removes it.
void SetOnMainRequest(TMainRequestEvent handler);
bool HasMainRequestHandler();

// The open plan's own answers: its newspaper settings, target-group view and contract discounts
// (requests 41, 43, 49, 50), which model code asks for through the hook. The plan binds itself
// here, so that these answers come whether or not a window handles requests: a plan works
// without any window.
class IPlanRequests {
public:
    virtual ~IPlanRequests() = default;
    // Puts the answer into result when the code is one of the plan's; false for any other code.
    virtual bool PlanRequest(quint8 code, const QVariant& arg, QVariant& result) const = 0;
};

// The last plan bound answers; unbinding a plan that is not the bound one changes nothing.
void BindPlanRequests(const IPlanRequests* plan);
void UnbindPlanRequests(const IPlanRequests* plan);
const IPlanRequests* BoundPlanRequests();

// Calls the handler synchronously on the user-interface thread. When the handler gives no answer
// (or none is installed), the bound plan answers its own codes; otherwise the answer is empty,
// and callers that ask for the plan's objects cope with that.
QVariant MainRequest(quint8 code, const QVariant& arg = QVariant(0));

// Objects travel as typed pointers, never as integers.
template <class T> QVariant ObjectArg(T* object) { return QVariant::fromValue(object); }
template <class T> T* ArgObject(const QVariant& v) { return v.canConvert<T*>() ? v.value<T*>() : nullptr; }

// The undo protocol: an undoable action starts with a snapshot under its caption and ends
// with rqIdle; a dialog that may be cancelled takes its snapshot quietly and drops it on cancel.
inline void UndoStep(const QString& caption) { MainRequest(rqUndoStep, caption); }
inline void UndoStepQuiet(const QString& caption) { MainRequest(rqUndoStepQuiet, caption); }
inline void UndoDrop() { MainRequest(rqUndoDrop); }
inline void Busy(const QString& text) { MainRequest(rqBusy, text); }
inline void Idle() { MainRequest(rqIdle); }

// An undoable action for the length of a scope: snapshot at the start, rqIdle at the end,
// also when the action fails.
class TUndoAction {
public:
    explicit TUndoAction(const QString& caption) { UndoStep(caption); }
    ~TUndoAction() { Idle(); }
    TUndoAction(const TUndoAction&) = delete;
    TUndoAction& operator=(const TUndoAction&) = delete;
};

// A lengthy action that cannot be undone: busy text at the start, rqIdle at the end.
class TBusyAction {
public:
    explicit TBusyAction(const QString& text) { Busy(text); }
    ~TBusyAction() { Idle(); }
    TBusyAction(const TBusyAction&) = delete;
    TBusyAction& operator=(const TBusyAction&) = delete;
};
