// reports/tot/frTotReport.cpp
#include "tot/frTotReport.h"

#include "viewer/frReport.h"

#include <QGroupBox>

// Hosts the summary report in a frame. Init notes the table updates it depends on and creates the
// report; SetActive does nothing until a report exists.
TfraTotReport::TfraTotReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraTotReport"));
    MakeReportFrame()->hide();
}

void TfraTotReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.GUpdate, tables.KUpdate, tables.MUpdate};
    fraReport->Init(std::make_unique<TTotReport>(*tables.Plan, *tables.ZFace, *tables.GFace),
                    QStringLiteral("Zusammenfassung"), captions);
}

void TfraTotReport::SetActive(bool enable) {
    if (!enable || !TotReport())
        return;
    fraReport->ShowValues();
    // The tables come first because the report takes its figures from them.
    UpdateTables();
    fraReport->UpdateReport();
}
