// core/gui/unPrinter.h
#pragma once
#include "refdata/unPhysicalPage.h"

#include <memory>

class QPageSetupDialog;
class QPrinter;

// Page geometry over a Qt printer.
class TQtPagePrinter : public IPagePrinter {
public:
    // available: whether the printer is a real one (an installed printer or a file output).
    TQtPagePrinter(QPrinter& printer, bool available) : Printer(printer), FAvailable(available) {}

    bool Available() const override { return FAvailable; }
    quint8 Orientation() const override;
    void SetOrientation(quint8 orientation) override;
    int PixelsPerInch() const override;
    QSize PhysicalSize() const override;
    QSize PrintableSize() const override;
    QPoint PhysicalOffset() const override;

    QPrinter& QtPrinter() const { return Printer; }

private:
    QPrinter& Printer;
    bool FAvailable;
};

// The desktop's default printer with its adapter; the adapter answers "not available" when the
// desktop has no printer. Both live as long as the holder.
struct TDefaultPrinter {
    std::unique_ptr<QPrinter> Printer;
    std::unique_ptr<TQtPagePrinter> Adapter;
    TDefaultPrinter();
    ~TDefaultPrinter();
};

// The printer takes the page's margins and orientation, for the page setup dialog made on it next
// (the dialog reads its printer when it is made).
void PageToPrinter(const TPhysicalPage& page, QPrinter& printer);
// The page takes the dialog's margins, rounded to whole millimetres, and its orientation.
void DialogToPage(QPageSetupDialog& dialog, TPhysicalPage& page);
