// reports/booking/frBookingReports.h
#pragma once
#include "booking/unBookingReports.h"
#include "viewer/frKindReport.h"

// The frame of a booking table's report on the reports tab: the report frame alone, since the
// report follows its table's columns, widths and order and has no settings of its own.
class TfraBookingReport : public TfraKindReport {
    Q_OBJECT
public:
    TfraBookingReport(const QString& name, QWidget* parent);

    // The tab of the table brings it up to date, then the report is updated.
    void SetActive(bool enable) override;

    TBookingReport* BookingReport() const { return static_cast<TBookingReport*>(Report()); }
};

// "Kostenplan": needs the cost plan tab's table.
class TfraKOReport : public TfraBookingReport {
    Q_OBJECT
public:
    explicit TfraKOReport(QWidget* parent = nullptr) : TfraBookingReport(QStringLiteral("fraKOReport"), parent) {}
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
};

// "Streuplan": needs the distribution plan tab's table.
class TfraStrReport : public TfraBookingReport {
    Q_OBJECT
public:
    explicit TfraStrReport(QWidget* parent = nullptr) : TfraBookingReport(QStringLiteral("fraStrReport"), parent) {}
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
};

// "Schaltungsplan": needs the insertion plan tab's table.
class TfraSchReport : public TfraBookingReport {
    Q_OBJECT
public:
    explicit TfraSchReport(QWidget* parent = nullptr) : TfraBookingReport(QStringLiteral("fraSchReport"), parent) {}
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
};
