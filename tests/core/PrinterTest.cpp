// tests/core/PrinterTest.cpp
#include "PdfSheets.h"
#include "gui/unPrinter.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// A printer that writes a PDF: geometry like a real printer, on any machine.
std::unique_ptr<QPrinter> PdfPrinter() {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(600);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    p->setFullPage(false);
    return p;
}

} // namespace

TEST(Printer, PageGeometryOverAQtPrinter) {
    auto printer = PdfPrinter();
    TQtPagePrinter adapter(*printer, true);
    EXPECT_EQ(adapter.PixelsPerInch(), 600);
    EXPECT_EQ(adapter.Orientation(), 0);
    const QSize portrait = adapter.PhysicalSize();
    EXPECT_NEAR(portrait.width(), 4961, 5); // 210 x 297 mm, as the output rounds them
    EXPECT_NEAR(portrait.height(), 7016, 5);
    const QPoint off = adapter.PhysicalOffset();
    const QSize printable = adapter.PrintableSize();
    EXPECT_GE(off.x(), 0);
    EXPECT_LE(printable.width() + off.x(), portrait.width());

    TPhysicalPage page(720, &adapter);
    ASSERT_TRUE(page.PrinterInstalled());
    page.Orientation = 1;
    const QSize total = page.TotalSize();
    EXPECT_EQ(adapter.Orientation(), 1);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(total.width(), 8419, 6); // 297 x 210 mm at 720 per inch
    EXPECT_NEAR(total.height(), 5953, 6);
}

TEST(Printer, TheDefaultPrinterIsThereOnlyWhenInstalled) {
    TDefaultPrinter p;
    ASSERT_TRUE(p.Printer);
    EXPECT_EQ(p.Adapter->Available(), !QPrinterInfo::defaultPrinter().isNull());
    TPhysicalPage page(720, p.Adapter.get());
    if (!p.Adapter->Available()) {
        EXPECT_EQ(page.TotalSize(), QSize(5953, 8419)); // A4
    }
}

TEST(Printer, PageSetupDialogExchangesMarginsAndOrientation) {
    auto printer = PdfPrinter();
    TPhysicalPage page(720, nullptr);
    page.Init({12, 20, 8, 25}, 1);
    PageToPrinter(page, *printer);
    QPageSetupDialog dialog(printer.get());
    const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(m.left(), 12, 0.01);
    EXPECT_NEAR(m.top(), 20, 0.01);
    EXPECT_NEAR(m.right(), 8, 0.01);
    EXPECT_NEAR(m.bottom(), 25, 0.01);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    // The dialog shows them.
    QStringList shown;
    for (const QDoubleSpinBox* box : dialog.findChildren<QDoubleSpinBox*>())
        shown << QString::number(box->value());
    EXPECT_TRUE(shown.contains(QStringLiteral("20"))) << shown.join(QLatin1Char(' ')).toStdString();

    // The planner's changes come back rounded to whole millimetres (halves to even).
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(10.4, 12.5, 13.5, 7.6), QPageLayout::Millimeter);
    TPhysicalPage back(720, nullptr);
    PrinterToPage(*dialog.printer(), back);
    EXPECT_EQ(back.Margins, (TRect{10, 12, 14, 8}));
    EXPECT_EQ(back.Orientation, 0);
}

namespace {

// The media box of every page of a PDF written on the page, in whole points.
QStringList PdfPaper(TPhysicalPage& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        SetupPdf(pdf, page, 720, QStringLiteral("Probe"));
        QPainter p(&pdf);
        p.drawText(100, 100, QStringLiteral("x"));
    }
    return PdfSheets(bytes);
}

} // namespace

TEST(Printer, WithoutPrinterAPdfIsOnThePaperThePageSetupChose) {
    ASSERT_FALSE(PrinterAvailable());
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    TPhysicalPage page(720, nullptr);
    page.Init({12, 20, 8, 25}, 0);
    // A4 unless chosen, as a PDF reader measures it.
    EXPECT_EQ(PdfPaper(page), QStringList{QStringLiteral("0 0 595 842")});

    // The page setup shows the page on a PDF printer of the paper without printer.
    std::unique_ptr<QPrinter> own;
    QPrinter& printer = PageSetupPrinter(page, own);
    ASSERT_EQ(&printer, own.get());
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).top(), 20, 0.01);

    // The planner chooses A5 landscape with other margins: the page and its PDF take them.
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter);
    PrinterToPage(printer, page);
    EXPECT_EQ(page.Orientation, 1);
    EXPECT_EQ(page.Margins, (TRect{5, 6, 7, 8}));
    EXPECT_EQ(PdfPaper(page), QStringList{QStringLiteral("0 0 595 420")});
    // Kept for the next page setup and for every other page, as a printer's paper is.
    TPhysicalPage other(720, nullptr);
    EXPECT_EQ(PdfPaper(other), QStringList{QStringLiteral("0 0 420 595")});
    std::unique_ptr<QPrinter> again;
    EXPECT_EQ(PageSetupPrinter(other, again).pageLayout().pageSize().id(), QPageSize::A5);
}
