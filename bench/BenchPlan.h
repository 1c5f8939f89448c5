// bench/BenchPlan.h
#pragma once
#include <QString>

class TPlan;

// Makes p the large plan of the benchmarks: the state with the most districts booked at district
// level, and by hand every edition with a price, each with four insertion dates (on the full demo
// set a few hundred bookings). Answers the state's name.
QString MakeLargePlan(TPlan& p);
// The same state booked, and by hand the first n newspapers, each with four insertion dates:
// the editions with a price first (599 on the full demo set), then the combinations and the
// editions without a price; n of 643 books every newspaper.
void MakePlanOf(TPlan& p, int n);
