// reports/macross/frMAKReport.cpp
#include "macross/frMAKReport.h"

#include "viewer/frReport.h"

// Ties the cross table's report to its page: the constructor names the widget, and Init registers
// the table's update and gives the frame a new TMAKReport on that table.
TfraMAKReport::TfraMAKReport(QWidget* parent) : TfraMAPlanGroupReport(parent) {
    setObjectName(QStringLiteral("fraMAKReport"));
}

void TfraMAKReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.CUpdate};
    fraReport->Init(std::make_unique<TMAKReport>(*tables.CFace), QStringLiteral("MA-Kreuztabelle"), captions);
}
