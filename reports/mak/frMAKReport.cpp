// reports/mak/frMAKReport.cpp
#include "mak/frMAKReport.h"

#include "view/frReport.h"

// Prepares the page of the cross table's report: Init notes which table update it depends on and
// passes the frame a report bound to that table.
TfraMAKReport::TfraMAKReport(QWidget* parent) : TfraMAPlanGroupReport(parent) {
    setObjectName(QStringLiteral("fraMAKReport"));
}

void TfraMAKReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.CUpdate};
    fraReport->Init(std::make_unique<TMAKReport>(*tables.CFace), QStringLiteral("MA-Kreuztabelle"), captions);
}
