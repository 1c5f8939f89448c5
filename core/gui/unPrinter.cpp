#include "gui/unPrinter.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

quint8 TQtPagePrinter::Orientation() const {
    return Printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}

void TQtPagePrinter::SetOrientation(quint8 orientation) {
    Printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int TQtPagePrinter::PixelsPerInch() const { return Printer.resolution(); }

QSize TQtPagePrinter::PhysicalSize() const { return Printer.paperRect(QPrinter::DevicePixel).toRect().size(); }

QSize TQtPagePrinter::PrintableSize() const { return Printer.pageRect(QPrinter::DevicePixel).toRect().size(); }

QPoint TQtPagePrinter::PhysicalOffset() const {
    return (Printer.pageRect(QPrinter::DevicePixel).topLeft() - Printer.paperRect(QPrinter::DevicePixel).topLeft())
        .toPoint();
}

TDefaultPrinter::TDefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    Printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                            : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    Adapter = std::make_unique<TQtPagePrinter>(*Printer, !info.isNull() && Printer->isValid());
}

TDefaultPrinter::~TDefaultPrinter() = default;

void PageToPrinter(const TPhysicalPage& page, QPrinter& printer) {
    printer.setPageOrientation(page.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(page.Margins.Left, page.Margins.Top, page.Margins.Right, page.Margins.Bottom),
                           QPageLayout::Millimeter);
}

void DialogToPage(QPageSetupDialog& dialog, TPhysicalPage& page) {
    const QPageLayout layout = dialog.printer()->pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    auto mm = [](double v) { return qint32(std::nearbyint(v)); };
    page.Margins = {mm(m.left()), mm(m.top()), mm(m.right()), mm(m.bottom())};
    page.Orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
}
