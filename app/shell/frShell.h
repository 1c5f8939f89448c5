// app/shell/frShell.h
#pragma once
#include "base/unStepHost.h"

#include <QString>

class TFieldRow;
class TGBasis;
class TMap;
class TZBasis;
struct TBelParam;

// The panels of the status bar: row position, filter state, sort mode, messages.
enum TPanel { paPos, paState, paMode, paMessage };

// What a tab frame asks of its window. The main window hands it to every frame at Init and
// implements it; a test hands in a fake. A frame says everything to its window through it: the
// requests of MainRequest are for model code below the window.
class TTabShell : public TStepHost {
public:
    // The status texts of the list in front: position ("3/120"), filter state, sort mode.
    virtual void SetPanelText(TPanel panel, const QString& text) = 0;
    // A hover text in the message panel; empty clears it.
    virtual void SetHint(const QString& text) = 0;

    // A lengthy action: busy text and hourglass until Idle, which also ends an undo step.
    virtual void Busy(const QString& text) = 0;

    // The undo protocol is the step host's (TTabStep below keeps it): a snapshot of the plan
    // under the caption before the change, shown as busy text; quietly, for a dialog that may
    // still be cancelled; the newest snapshot dropped when the change did not happen. The map
    // views of the tabs take their steps through it too.
    // A change kept in the plan file that is no undo step (a title typed letter by letter): the
    // plan counts as changed, so closing asks to save it.
    virtual void MarkChanged() = 0;

    // An area or a newspaper focused on the tab in front (where that tab lists it), an area also
    // booked, or shown on the map of the tab in front.
    virtual void FindArea(TGBasis* area) = 0;
    virtual void FindBookArea(TGBasis* area) = 0;
    virtual void FindEdition(TZBasis* newspaper) = 0;
    virtual void ShowArea(TGBasis* area) = 0;
    // The selection tab books the plan's areas: a map of another tab (the map tab's print map)
    // toggles an area there, books or releases a list, or focuses an area's row; and reads the
    // area of the selection's focused row (null for none).
    virtual void ToggleSelectionArea(TGBasis* area) = 0;
    virtual void BookSelectionAreas(const TBelParam& param) = 0;
    virtual void FocusSelectionArea(TGBasis* area) = 0;
    virtual TFieldRow* SelectionAreaRow() = 0;

    // The plan's one map model, which every map view shows; the window owns it.
    virtual TMap& Map() = 0;

protected:
    ~TTabShell() = default;
};

// A step of a tab that the planner can undo: the snapshot before the change, and at the end the
// idle that clears the busy text and the hourglass, also when the step fails. A step that ends
// before Changed (it failed before the plan changed, or found nothing to do) takes its snapshot
// back: it leaves no undo step behind.
class TTabStep {
public:
    TTabStep(TTabShell& shell, const QString& caption) : Shell(shell) { Shell.UndoStep(caption); }
    ~TTabStep() {
        if (!FChanged)
            Shell.UndoDrop();
        Shell.Idle();
    }
    TTabStep(const TTabStep&) = delete;
    TTabStep& operator=(const TTabStep&) = delete;
    // The plan has changed: the snapshot stays.
    void Changed() { FChanged = true; }

private:
    TTabShell& Shell;
    bool FChanged = false;
};
