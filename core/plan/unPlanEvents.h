// core/plan/unPlanEvents.h
#pragma once
#include "base/unEvent.h"

class TFields;

// What the plan tells the tables, maps and tabs that show it. Each event is raised at the end of a
// change that went through: after the plan has brought its own views in step (the booked areas'
// circulation in the newspaper view, the booked newspapers' atoms in the area view, the target
// groups' area restriction), so that a subscriber reads figures that fit each other. A change that
// fails raises no "...Changed" event.
//
// The "...Changing" events come before objects are freed or made anew: a table whose rows stand
// for them locks itself there. They, the locations and the outlines are raised at any time; the
// "...Changed" events stay silent while the plan is made new, opened, inserted or undone, as every
// tab rebuilds itself afterwards (the frame protocol's NewPlan).
//
// The views raise the plan's events through the plan; a view made without a plan (a test) raises
// its own events only.
struct TPlanEvents {
    // Bookings, their parts or rows are about to be freed or generated anew: the booking tables
    // (cost, distribution, insertion plan, MA plans) let go of their rows.
    TEvent<> BookingsChanging;
    // Insertion dates are about to be freed: the insertion plan lets go of its rows.
    TEvent<> InsertionsChanging;
    // The bookings changed (booked or unbooked newspapers, fix marks, dates, values): the area view
    // knows the booked newspapers' atoms again.
    TEvent<> BookingsChanged;
    // The newspaper settings or the ad set-up changed: the newspapers offered, the market of all
    // newspapers and the prices may differ. BookingsChanged follows.
    TEvent<> MarketChanged;
    // The area bookings changed and are complete: the locations follow them, the newspaper view
    // holds the booked areas' circulation and L-values.
    TEvent<> AreaBookingsChanged;
    // Every location is about to be freed (a new plan, a plan read): the locations table lets go
    // of its rows while they can still be read.
    TEvent<> LocationsChanging;
    // The locations are hung under their cores anew (made, deleted, read): rows of municipalities
    // and of locations may stand for freed locations. Raised before the area bookings are
    // completed, so that a table has let go of such rows before AreaBookingsChanged.
    TEvent<> LocationsChanged;
    // The outline of a location (its ID) changed.
    TEvent<qint32> OutlineChanged;
    // The columns of a catalogue changed (the column manager): the tables over it lay out anew.
    TEvent<const TFields&> FieldsChanged;
};
