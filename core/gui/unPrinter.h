// core/gui/unPrinter.h
#pragma once
#include "refdata/unPhysicalPage.h"

#include <QPageLayout>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPdfWriter;
class QPrinter;
class QWidget;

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

// The printer the page setup shows and changes: the installed one, else, kept in own, one that
// writes PDFs on the paper without printer. It takes the page's margins and orientation.
QPrinter& PageSetupPrinter(TPhysicalPage& page, std::unique_ptr<QPrinter>& own);
// What the page setup chose: the page takes the printer's margins, rounded to whole millimetres,
// and its orientation; without an installed printer its paper becomes the paper without printer.
void PrinterToPage(const QPrinter& printer, TPhysicalPage& page);
// "Seite einrichten..." of a report or of the printed map: the page setup dialog over the page;
// false when cancelled.
bool ExecPageSetup(QWidget* parent, TPhysicalPage& page);

// What a page setup may change, kept to be put back when what the planner chose is refused: the
// page's orientation and margins, the paper without printer and the installed printer's layout.
class TPageSetupKeep {
public:
    explicit TPageSetupKeep(TPhysicalPage& page);
    void Restore() const;

private:
    TPhysicalPage& Page;
    quint8 Orientation;
    TRect Margins;
    QSizeF Paper;
    std::optional<QPageLayout> Layout; // of the installed printer, none without
};

// The note above a preview that says why the paper takes no page: wrapped, on a pale yellow
// ground, hidden until it has something to say.
QLabel* NewPaperNote(QWidget* parent);

// Where "Drucken..." goes: with an installed printer that printer after its print dialog (pages
// From to To, 0 for all), else the PDF file the planner names. Neither when cancelled.
struct TPrintChoice {
    QPrinter* Printer = nullptr;
    int From = 0;
    int To = 0;
    QString PdfFile;
};
// pageCount: the pages the print dialog offers, 0 when it offers no range; pdfTitle and pdfName:
// the save dialog's caption and the name it proposes.
TPrintChoice ChoosePrint(QWidget* parent, int pageCount, const QString& pdfTitle, const QString& pdfName);

// A PDF of the page's sheet (its paper and orientation, a known paper such as A4 by its own
// name and size) at dpi, no margins of its own: whoever draws begins at the page's margins.
void SetupPdf(QPdfWriter& pdf, TPhysicalPage& page, int dpi, const QString& title);
