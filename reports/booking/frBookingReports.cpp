// reports/booking/frBookingReports.cpp
#include "booking/frBookingReports.h"

#include "viewer/frReport.h"

#include <QGroupBox>

// Each Init puts a report over its table's face into the frame and notes that table's update,
// which SetActive then has run before the report is refreshed.
TfraBookingReport::TfraBookingReport(const QString& name, QWidget* parent) : TfraKindReport(parent) {
    setObjectName(name);
    // No settings: the box stays hidden so that the view settings keep the column.
    MakeReportFrame()->hide();
}

void TfraBookingReport::SetActive(bool enable) {
    if (!enable || !Report())
        return;
    // The order matters: the report reads cells, sort keys and column widths straight from the
    // table, so the table must be current before UpdateReport.
    fraReport->ShowValues();
    UpdateTables();
    fraReport->UpdateReport();
}

void TfraKOReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.KUpdate};
    // The matrix keeps a reference to the face, so KFace must be non-null and outlive the report.
    fraReport->Init(std::make_unique<TKOReport>(*tables.KFace), QStringLiteral("Kostenplan"), captions);
}

void TfraStrReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.StreuUpdate};
    fraReport->Init(std::make_unique<TStrReport>(*tables.StreuFace), QStringLiteral("Streuplan"), captions);
}

void TfraSchReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.SchaltUpdate};
    fraReport->Init(std::make_unique<TSchReport>(*tables.SchaltFace), QStringLiteral("Schaltungsplan"), captions);
}
