// app/import/unImportPlan.h
#pragma once
#include "import/unImportTypes.h"

#include <vector>

class TField;
class TPlan;

// The plan's own receivers of an import, for targets whose tab does not take the columns itself:
// the bookings and insertion dates are made by the newspaper view, the locations by a location
// table over the plan. Rows are keyed 1, 2, ...; the newspaper is found by the code column or
// else the ZIS column. Each answers how many rows it left out (no newspaper, no date).
int ImportBuchungen(TPlan& plan, const TDataFields& fields);
int ImportSchaltungen(TPlan& plan, const TDataFields& fields);
// New locations from the rows, with members by municipality key or postcode (plz); answers the
// columns that joined the area catalogue, which takes over the columns.
std::vector<TField*> ImportOrte(TPlan& plan, TDataFields& fields, bool plz);
