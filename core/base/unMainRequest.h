// core/base/unMainRequest.h
#pragma once
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Requests from any part of the program to the main window: a code, one argument, an answer.
// Nothing below the application shell calls the main window in any other way.
// The argument and the answer of each code; objects as ObjectArg of the type named.
enum TRequestCode : quint8 {
    rqFindArea = 3,              // TGBasis: focus the area on the active tab
    rqFindBookArea = 4,          // TGBasis: focus and book it
    rqFindEdition = 5,           // TZBasis: focus the newspaper on the active tab
    rqBusy = 7,                  // text: busy text and hourglass
    rqIdle = 8,                  // the end of an action: no busy text, no hourglass
    rqUndoStep = 10,             // text: undo snapshot under the caption, then as rqBusy
    rqUndoStepQuiet = 11,        // text: undo snapshot only
    rqUndoDrop = 12,             // drops the newest snapshot of a step that changed nothing
    rqFocusedAreaRow = 26,       // answer TFieldRow: the focused area row of the active area tab
    rqShowArea = 28,             // TGBasis: show it on the map of the active tab
    rqMAGroupUsed = 33,          // int group ID; answer bool: a column of the selection tab uses it
    rqMAGroupsChanged = 34,      // the tabs follow a change of the target groups
    rqProgress = 38,             // text: progress of long work
    rqAreaBooking = 40,          // TGBasis; answer TGBelegung: its booking state on the active tab
    rqNewspaperSetup = 41,       // answer TZSetup of the plan
    rqMAView = 43,               // answer TMAView of the plan
    rqAreaRows = 46,             // answer const std::vector<TFieldRow*>: the active area table's rows
    rqMAPlanName = 47,           // int MA plan ID; answer text: its name
    rqContractDiscount = 49,     // int newspaper code; answer double: its contract discount in per cent
    rqContractCashDiscount = 50, // int newspaper code; answer double: its contract cash discount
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

// Objects travel as typed pointers, never as integers: the answer names the pointer's type and
// ArgObject hands it out only as that type (cv-qualifiers aside), else nullptr. The type may be
// incomplete where it travels, so the handler needs no definition of what it passes on.
struct TObjectRef {
    const std::type_info* Type = nullptr;
    void* Ptr = nullptr;
};
template <class T> QVariant ObjectArg(T* object) {
    using TPlain = std::remove_cv_t<T>;
    return QVariant::fromValue(TObjectRef{&typeid(TPlain*), const_cast<TPlain*>(object)});
}
template <class T> T* ArgObject(const QVariant& v) {
    using TPlain = std::remove_cv_t<T>;
    if (v.metaType() != QMetaType::fromType<TObjectRef>())
        return nullptr;
    const auto ref = v.value<TObjectRef>();
    return ref.Type && *ref.Type == typeid(TPlain*) ? static_cast<TPlain*>(ref.Ptr) : nullptr;
}

// ---- one typed sender per code -----------------------------------------------------------
// Model code below the window sends its requests through these, never through MainRequest with
// a hand-made argument. A tab frame reaches its window through its shell (app/shell/frShell.h)
// instead. "Send..." tells, "Ask..." answers; an answer nobody gives reads as null, 0 or false.

class TFieldRow;
class TGBasis;
class TMAView;
class TZBasis;
class TZSetup;
enum TGBelegung : quint8;

// The undo protocol: an undoable action starts with a snapshot under its caption and ends
// with rqIdle; a dialog that may be cancelled takes its snapshot quietly and drops it on cancel.
inline void UndoStep(const QString& caption) { MainRequest(rqUndoStep, caption); }
inline void UndoStepQuiet(const QString& caption) { MainRequest(rqUndoStepQuiet, caption); }
inline void UndoDrop() { MainRequest(rqUndoDrop); }
inline void Busy(const QString& text) { MainRequest(rqBusy, text); }
inline void Idle() { MainRequest(rqIdle); }

// Status bar (38).
void SendProgress(const QString& text);
// Finding and showing areas and newspapers on the tab in front (3, 4, 5, 28).
void SendFindArea(TGBasis* area);
void SendFindBookArea(TGBasis* area);
void SendFindEdition(TZBasis* newspaper);
void SendShowArea(TGBasis* area);
// The tabs follow the target groups (34).
void SendMAGroupsChanged();
// Questions (26, 33, 40, 41, 43, 46, 47, 49, 50).
TFieldRow* AskFocusedAreaRow();
bool AskMAGroupUsed(qint32 groupID);
// The area's state as the tab in front shows it (the answer's low byte); none while nobody
// answers.
std::optional<TGBelegung> AskAreaBooking(const TGBasis* area);
TZSetup* AskNewspaperSetup();
TMAView* AskMAView();
const std::vector<TFieldRow*>* AskAreaRows();
QString AskMAPlanName(qint32 planID);
double AskContractDiscount(qint32 code);
double AskContractCashDiscount(qint32 code);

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
