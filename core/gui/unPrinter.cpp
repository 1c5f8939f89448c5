/*
 * Carries orientation, margins and paper between a stored page and Qt's printer and PDF classes,
 * and runs the dialogs that change them. InstalledPrinter decides the route: with a usable
 * printer, page setup and printing work on that one shared QPrinter; without one, page setup gets
 * a temporary PDF printer and printing asks for a file name. ExecPageSetup writes the page to the
 * printer, runs the dialog and reads the layout back only when it is accepted. A TPageSetupKeep
 * has to be made before that call, since the printer is changed even before the dialog opens.
 */
#include "gui/unPrinter.h"

#include "gui/unFileDialog.h"

#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPalette>
#include <QPdfWriter>
#include <QPrintDialog>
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

// The printable area's corner measured from the sheet's corner; taking the difference makes the
// result independent of where Qt puts the origin of the two rectangles.
QPoint TQtPagePrinter::PhysicalOffset() const {
    return (Printer.pageRect(QPrinter::DevicePixel).topLeft() - Printer.paperRect(QPrinter::DevicePixel).topLeft())
        .toPoint();
}

TDefaultPrinter::TDefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    Printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                            : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // A QPrinter made without a default printer can still report itself valid, as Qt may fall back
    // to PDF output, so the null info has to count as well.
    Adapter = std::make_unique<TQtPagePrinter>(*Printer, !info.isNull() && Printer->isValid());
}

// Defined here because deleting the QPrinter needs its complete type, which the header only
// declares. The adapter is declared last and so destroyed first, before the printer it refers to.
TDefaultPrinter::~TDefaultPrinter() = default;

void PageToPrinter(const TPhysicalPage& page, QPrinter& printer) {
    // Orientation comes first: Qt checks margins against the sheet as it is turned.
    printer.setPageOrientation(page.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(page.Margins.Left, page.Margins.Top, page.Margins.Right, page.Margins.Bottom),
                           QPageLayout::Millimeter);
}

namespace {

TQtPagePrinter* InstalledPrinter() {
    // No page printer, one of another class and an unavailable one all give null, so callers need
    // a single test.
    auto* installed = dynamic_cast<TQtPagePrinter*>(PagePrinter());
    return installed && installed->Available() ? installed : nullptr;
}

} // namespace

QPrinter& PageSetupPrinter(TPhysicalPage& page, std::unique_ptr<QPrinter>& own) {
    QPrinter* printer = nullptr;
    if (TQtPagePrinter* installed = InstalledPrinter()) {
        printer = &installed->QtPrinter();
    } else {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        own->setOutputFormat(QPrinter::PdfFormat);
        // Set before PageToPrinter, because the paper's size limits the margins it can take.
        own->setPageSize(QPageSize(NoPrinterPaper(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
        printer = own.get();
    }
    PageToPrinter(page, *printer);
    return *printer;
}

void PrinterToPage(const QPrinter& printer, TPhysicalPage& page) {
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // Halves go to the even neighbour in the default rounding mode: 12.5 becomes 12, 13.5 becomes
    // 14.
    auto mm = [](double v) { return qint32(std::nearbyint(v)); };
    page.Margins = {mm(m.left()), mm(m.top()), mm(m.right()), mm(m.bottom())};
    page.Orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    if (!InstalledPrinter())
        SetNoPrinterPaper(layout.pageSize().size(QPageSize::Millimeter));
}

bool ExecPageSetup(QWidget* parent, TPhysicalPage& page) {
    // Declared before the dialog so that a temporary printer outlives it.
    std::unique_ptr<QPrinter> own;
    QPrinter& printer = PageSetupPrinter(page, own);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrinterToPage(printer, page);
    return true;
}

TPageSetupKeep::TPageSetupKeep(TPhysicalPage& page)
    : Page(page), Orientation(page.Orientation), Margins(page.Margins), Paper(NoPrinterPaper()) {
    if (TQtPagePrinter* installed = InstalledPrinter())
        Layout = installed->QtPrinter().pageLayout();
}

void TPageSetupKeep::Restore() const {
    Page.Init(Margins, Orientation);
    SetNoPrinterPaper(Paper);
    // Needs a printer both now and when the state was kept; otherwise there is no layout or
    // nothing to take it.
    if (TQtPagePrinter* installed = InstalledPrinter(); installed && Layout)
        installed->QtPrinter().setPageLayout(*Layout);
}

QLabel* NewPaperNote(QWidget* parent) {
    auto* note = new QLabel(parent);
    note->setObjectName(QStringLiteral("labPaper"));
    note->setWordWrap(true);
    note->setMargin(8);
    // Without this a child label would not paint the palette's window colour.
    note->setAutoFillBackground(true);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    note->setPalette(pal);
    note->hide();
    return note;
}

TPrintChoice ChoosePrint(QWidget* parent, int pageCount, const QString& pdfTitle, const QString& pdfName) {
    TPrintChoice target;
    if (TQtPagePrinter* installed = InstalledPrinter()) {
        QPrinter& printer = installed->QtPrinter();
        // The shared printer keeps its settings between prints, so copies start afresh each time.
        printer.setCollateCopies(true);
        printer.setCopyCount(1);
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (pageCount > 0) {
            printer.setPrintRange(QPrinter::AllPages);
            printer.setFromTo(1, pageCount);
            dialog.setMinMax(1, pageCount);
        }
        if (dialog.exec() != QDialog::Accepted)
            return target;
        target.Printer = &printer;
        // Pages 2 to 4 give From 2 and To 4; any other choice leaves both at 0.
        if (printer.printRange() == QPrinter::PageRange) {
            target.From = printer.fromPage();
            target.To = printer.toPage();
        }
        return target;
    }
    target.PdfFile = ExecFileDialog(parent, {TFileDialog::fdSave, pdfTitle, QString(),
                                             QStringLiteral("PDF-Dokument (*.pdf)"), QStringLiteral("pdf"), pdfName});
    return target;
}

void SetupPdf(QPdfWriter& pdf, TPhysicalPage& page, int dpi, const QString& title) {
    const QSize sheet = page.TotalSize();
    const bool landscape = sheet.width() > sheet.height();
    // Report units are tenths of a point; a sheet within a point of a known paper is that paper.
    const QSizeF portrait(std::min(sheet.width(), sheet.height()) / 10.0,
                          std::max(sheet.width(), sheet.height()) / 10.0);
    pdf.setResolution(dpi);
    // The page size is given upright and the orientation turns it: a sheet of 8420 by 5950 units
    // becomes 595 by 842 points, landscape. A square sheet counts as portrait.
    pdf.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Orv 4"));
}
