// core/base/unStepHost.h
#pragma once
#include <QString>

// What takes the planner's undo steps for a view or a window that is handed one: the main
// window's shell of the tabs, in tests a recorder. A step is a snapshot of the plan under its
// caption, shown as busy text, and ends with Idle; a quiet snapshot is for a dialog that may
// still be cancelled, and UndoDrop takes back the snapshot of a step that changed nothing.
class TStepHost {
public:
    virtual void UndoStep(const QString& caption) = 0;
    virtual void UndoStepQuiet(const QString& caption) = 0;
    virtual void UndoDrop() = 0;
    virtual void Idle() = 0;

protected:
    ~TStepHost() = default;
};

// A step through a host for the length of a scope: the snapshot at the start, Idle at the end,
// also when the step fails. Without a host nothing is recorded.
class THostStep {
public:
    THostStep(TStepHost* host, const QString& caption) : Host(host) {
        if (Host)
            Host->UndoStep(caption);
    }
    ~THostStep() {
        if (Host)
            Host->Idle();
    }
    THostStep(const THostStep&) = delete;
    THostStep& operator=(const THostStep&) = delete;

private:
    TStepHost* Host;
};
