// tests/fuzz/PlanFuzzWorld.h
#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

class TPlan;

// What the plan fuzz target and its seed program share: the sample areas and newspapers of the
// test-data builder as the process's stores, a small survey over them, a fixed clock, and one
// plan over all of it, made once as the program makes its plan.
TPlan& FuzzPlan();

// Block 3000 of the plan as it stands, saved.
QByteArray StoredPlan(TPlan& p);
// Loads block 3000 from bytes that begin with its begin block; false when they do not.
bool LoadPlan(TPlan& p, const QByteArray& bytes, bool insert);

// A few plans as a planner makes them (new, areas and bookings by hand, the optimiser and the
// automatic booking, locations, target groups, data columns, fixed and excluded newspapers),
// each as block 3000.
std::vector<std::pair<QString, QByteArray>> SeedPlans();
