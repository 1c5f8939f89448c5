// bench/BenchPlan.h
#pragma once
#include <QString>

class TPlan;

// Makes p the large plan of the benchmarks: the state with the most districts booked at district
// level, and by hand every edition with a price, each with four insertion dates (on the full demo
// set a few hundred bookings). Answers the state's name.
QString MakeLargePlan(TPlan& p);
