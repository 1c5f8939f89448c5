// reports/viewer/unReportPrint.cpp
#include "viewer/unReportPrint.h"

#include "base/unError.h"
#include "engine/unFrameReport.h"
#include "gui/unPrinter.h"
#include "refdata/unPhysicalPage.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {

constexpr int PdfResolution = 720; // one pixel per report unit

[[noreturn]] void RaiseWrite(const QString& fileName, const QString& reason) {
    RaiseError(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                   .arg(QDir::toNativeSeparators(fileName), reason));
}

} // namespace

TPrintTarget PrinterTarget(QPrinter& printer, TPhysicalPage& page) {
    const TPoint offset = page.PrinterOffset();
    return {&printer, QPoint(offset.X, offset.Y), 1.0 / page.UnitsPerPixel()};
}

TPrintTarget PdfTarget(QPdfWriter& pdf, TPhysicalPage& page, const QString& title) {
    SetupPdf(pdf, page, PdfResolution, title);
    const TRect m = page.GetMargins();
    return {&pdf, QPoint(m.Left, m.Top), double(pdf.resolution()) / page.UnitsPerInch()};
}

void WritePdf(TReportViewer& viewer, const QString& fileName) {
    TFrameReport* report = viewer.Report();
    if (!report || report->PageCount() == 0)
        return;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseWrite(fileName, file.errorString());
    {
        QPdfWriter pdf(&file);
        viewer.Print(1, report->PageCount(), PdfTarget(pdf, report->PhysicalPage, viewer.Title()));
    }
    if (!file.commit())
        RaiseWrite(fileName, file.errorString());
}
