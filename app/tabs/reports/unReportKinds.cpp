// app/tabs/reports/unReportKinds.cpp
#include "tabs/reports/unReportKinds.h"

#include "gebiete/frGAReport.h"
#include "zielgruppen/frMAGReport.h"
#include "macross/frMAKReport.h"
#include "makk/frMAKKReport.h"
#include "maplan/frMAPReport.h"
#include "booking/frBookingReports.h"
#include "tabs/reports/unReportsBlocks.h"
#include "orte/frSTAReport.h"
#include "tot/frTotReport.h"
#include "vad/frVADReport.h"
#include "zeitungen/frZAReport.h"
#include "zig/frZiGReport.h"

namespace {

// Ties each report kind to its caption, its file section and the function that makes its frame.
// Make wraps the constructor of a frame class so that the list can hold different classes under
// one signature, Kind fills a TReportKind, and ReportKinds hands out the finished list. An entry's
// position in the list is its page on the reports tab, independent of its Index and BlockOrder.
template <class F> std::function<TfraKindReport*(QWidget*)> Make() {
    return [](QWidget* parent) -> TfraKindReport* { return new F(parent); };
}

// The caption is decoded as UTF-8, which "MA-Pläne" needs.
TReportKind Kind(int index, const char* caption, quint16 section, int blockOrder, int help,
                 std::function<TfraKindReport*(QWidget*)> create) {
    return {index, QString::fromUtf8(caption), section, blockOrder, help, std::move(create)};
}

} // namespace

// The list is built on the first call and lives until the program ends, so references to its
// entries stay valid. Section numbers have to be unique, because loading stops at the first kind
// that matches; equal BlockOrder values would leave the order of writing open.
const std::vector<TReportKind>& ReportKinds() {
    // clang-format off
    static const std::vector<TReportKind> kinds{
        Kind(0, "Gebietssauswahl", bkReports::GA, 0, 1310, Make<TfraGAReport>()),
        Kind(1, "Zeitungsauswahl", bkReports::ZA, 1, 1420, Make<TfraZAReport>()),
        Kind(12, "Standorte", bkReports::STA, 12, 1380, Make<TfraSTAReport>()),
        Kind(2, "Kostenplan", bkReports::KO, 2, 1320, Make<TfraKOReport>()),
        Kind(3, "Streuplan", bkReports::Str, 3, 1390, Make<TfraStrReport>()),
        Kind(4, "Schaltungsplan", bkReports::Sch, 4, 1370, Make<TfraSchReport>()),
        Kind(7, "Verlagsadressen", bkReports::VAD, 9, 1400, Make<TfraVADReport>()),
        Kind(6, "Zusammenfassung", bkReports::Tot, 8, 1430, Make<TfraTotReport>()),
        Kind(10, "Zeitungen in Gebieten", bkReports::ZiG, 10, 1410, Make<TfraZiGReport>()),
        Kind(8, "MA-Gruppen", bkReports::MAG, 6, 1330, Make<TfraMAGReport>()),
        Kind(5, "MA-Pläne", bkReports::MAP, 5, 1360, Make<TfraMAPReport>()),
        Kind(11, "MA-Kontaktklassen", bkReports::KK, 11, 1340, Make<TfraMAKKReport>()),
        Kind(9, "MA-Kreuztabelle", bkReports::MAK, 7, 1350, Make<TfraMAKReport>()),
    };
    // clang-format on
    return kinds;
}
