// tools/shots/ReportFiles.h
// Writes a report as the tools that make the README's pictures need it: every page into a PDF of
// the sheet without a printer, page 1 into a PNG at 144 pixels an inch on the preview's background.
#pragma once
#include "engine/unCustomReport.h"
#include "engine/unReportCanvas.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

inline bool WriteReportFiles(TCustomReport& report, const QString& pdfFile, const QString& pngFile) {
    // The sheet without a printer: 6000 × 8400 units, drawn at 720 units per inch.
    const QSize sheet = report.PhysicalPage.TotalSize();
    const TRect margins = report.PhysicalPage.GetMargins();
    const QPoint origin(margins.Left, margins.Top);
    {
        QPdfWriter pdf(pdfFile);
        pdf.setResolution(720);
        pdf.setPageSize(QPageSize(QSizeF(sheet.width() / 720.0, sheet.height() / 720.0), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF());
        pdf.setTitle(QStringLiteral("Orv-Report"));
        QPainter p(&pdf);
        for (int i = 0; i < report.PageCount(); ++i) {
            if (i > 0)
                pdf.newPage();
            TPainterReportCanvas canvas(p);
            report.SetCanvas(&canvas, origin, 1.0);
            report.DrawPage(i, true);
        }
    }
    const double factor = 144.0 / 720;
    QImage image(int(sheet.width() * factor), int(sheet.height() * factor), QImage::Format_RGB32);
    image.fill(QColor(255, 255, 234)); // the preview's background around the printable area
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        TPainterReportCanvas canvas(p);
        report.SetCanvas(&canvas, origin, factor);
        report.DrawPage(0, false);
    }
    return image.save(pngFile);
}
