// tests/core/PrinterTest.cpp
#include "gui/unPrinter.h"

#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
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
        EXPECT_EQ(page.TotalSize(), QSize(6000, 8400));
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
    DialogToPage(dialog, back);
    EXPECT_EQ(back.Margins, (TRect{10, 12, 14, 8}));
    EXPECT_EQ(back.Orientation, 0);
}
