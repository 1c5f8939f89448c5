// reports/makk/frMAKKReport.cpp
#include "makk/frMAKKReport.h"

#include "viewer/frReport.h"

// Connects the contact classes report with its page: Init registers the MA plans table's update
// and hands the frame a new TMAKKReport on that table.
TfraMAKKReport::TfraMAKKReport(QWidget* parent) : TfraMAPlanGroupReport(parent) {
    setObjectName(QStringLiteral("fraMAKKReport"));
}

void TfraMAKKReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.MUpdate};
    fraReport->Init(std::make_unique<TMAKKReport>(*tables.MFace), QStringLiteral("MA-Kontaktklassen"), captions);
}
