// app/tabs/reports/unReportKinds.cpp
#include "tabs/reports/unReportKinds.h"

#include "ga/frGAReport.h"
#include "mag/frMAGReport.h"
#include "mak/frMAKReport.h"
#include "makk/frMAKKReport.h"
#include "map/frMAPReport.h"
#include "plans/frBookingReports.h"
#include "tabs/reports/unReportsBlocks.h"
#include "sta/frSTAReport.h"
#include "tot/frTotReport.h"
#include "vad/frVADReport.h"
#include "za/frZAReport.h"
#include "zig/frZiGReport.h"

namespace {

template <class F> std::function<TfraKindReport*(QWidget*)> Make() {
    return [](QWidget* parent) -> TfraKindReport* { return new F(parent); };
}

bool AreaTables(const TReportTables& t) { return t.Plan && t.GFace && t.ZFace; }
bool PaperTable(const TReportTables& t) { return t.ZFace; }
bool CostTable(const TReportTables& t) { return t.KFace; }
bool DistributionTable(const TReportTables& t) { return t.StreuFace; }
bool InsertionTable(const TReportTables& t) { return t.SchaltFace; }
bool MAPlanTable(const TReportTables& t) { return t.MFace; }
bool CrossTable(const TReportTables& t) { return t.CFace; }
bool LocationTable(const TReportTables& t) { return t.OGFace; }

TReportKind Kind(int index, const char* caption, quint16 section, int blockOrder, int help,
                 std::function<TfraKindReport*(QWidget*)> create = {},
                 std::function<bool(const TReportTables&)> needs = {}) {
    return {index, QString::fromUtf8(caption), section, blockOrder, help, std::move(create), std::move(needs)};
}

} // namespace

const std::vector<TReportKind>& ReportKinds() {
    // clang-format off
    static const std::vector<TReportKind> kinds{
        Kind(0, "Gebietssauswahl", bkReports::GA, 0, 1310, Make<TfraGAReport>(), AreaTables),
        Kind(1, "Zeitungsauswahl", bkReports::ZA, 1, 1420, Make<TfraZAReport>(), PaperTable),
        Kind(12, "Standorte", bkReports::STA, 12, 1380, Make<TfraSTAReport>(), LocationTable),
        Kind(2, "Kostenplan", bkReports::KO, 2, 1320, Make<TfraKOReport>(), CostTable),
        Kind(3, "Streuplan", bkReports::Str, 3, 1390, Make<TfraStrReport>(), DistributionTable),
        Kind(4, "Schaltungsplan", bkReports::Sch, 4, 1370, Make<TfraSchReport>(), InsertionTable),
        Kind(7, "Verlagsadressen", bkReports::VAD, 9, 1400, Make<TfraVADReport>(), PaperTable),
        Kind(6, "Zusammenfassung", bkReports::Tot, 8, 1430, Make<TfraTotReport>(), AreaTables),
        Kind(10, "Zeitungen in Gebieten", bkReports::ZiG, 10, 1410, Make<TfraZiGReport>(), AreaTables),
        Kind(8, "MA-Gruppen", bkReports::MAG, 6, 1330, Make<TfraMAGReport>(), MAPlanTable),
        Kind(5, "MA-Pläne", bkReports::MAP, 5, 1360, Make<TfraMAPReport>(), MAPlanTable),
        Kind(11, "MA-Kontaktklassen", bkReports::KK, 11, 1340, Make<TfraMAKKReport>(), MAPlanTable),
        Kind(9, "MA-Kreuztabelle", bkReports::MAK, 7, 1350, Make<TfraMAKReport>(), CrossTable),
    };
    // clang-format on
    return kinds;
}
