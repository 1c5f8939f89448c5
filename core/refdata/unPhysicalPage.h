// core/refdata/unPhysicalPage.h
#pragma once
#include "refdata/unGeometry.h"

#include <QPoint>
#include <QSize>
#include <QSizeF>

class TBlockStream;

// What page geometry asks of a printer. The Qt printer is adapted in core/gui; tests bring
// printers of their own. Sizes and offsets are in printer pixels of the current orientation.
class IPagePrinter {
public:
    virtual ~IPagePrinter() = default;
    // False when the printer cannot even tell its orientation (none installed).
    virtual bool Available() const = 0;
    virtual quint8 Orientation() const = 0; // 0 portrait, 1 landscape
    virtual void SetOrientation(quint8 orientation) = 0;
    virtual int PixelsPerInch() const = 0;  // horizontal resolution
    virtual QSize PhysicalSize() const = 0; // the whole sheet
    virtual QSize PrintableSize() const = 0;
    virtual QPoint PhysicalOffset() const = 0; // of the printable area from the sheet's corner
};

// The program's current printer; none until the shell installs one. The page does not own it.
IPagePrinter* PagePrinter();
void SetPagePrinter(IPagePrinter* printer);
// The current printer can tell its orientation.
bool PrinterAvailable();
// The paper of the pages without a printer (they are written as PDF), portrait, in millimetres:
// A4 until the page setup chooses another. Program-wide, as a printer's paper is.
QSizeF NoPrinterPaper();
void SetNoPrinterPaper(const QSizeF& mm);

// The printed page of a report or of the print map in logical units: orientation, margins in
// whole millimetres and a resolution in units per inch. With a printer its sheet, resolution and
// unprintable borders count; without one the sheet is the paper without printer at 600 pixels
// per inch.
class TPhysicalPage {
public:
    // Portrait, margins of 15 mm, with the printer given (by default the current one).
    explicit TPhysicalPage(qint32 unitsPerInch, IPagePrinter* printer = PagePrinter());

    quint8 Orientation = 0;        // 0 portrait, 1 landscape
    TRect Margins{15, 15, 15, 15}; // left, top, right, bottom in mm

    qint32 UnitsPerInch() const { return FUnitsPerInch; }
    // A printer could tell its orientation when the page was made.
    bool PrinterInstalled() const { return FPrinter != nullptr; }

    void Init(const TRect& margins, quint8 orientation);
    void BlockStore(TBlockStream& s) const;
    // Inserting a plan leaves the page as it is.
    void BlockLoad(TBlockStream& s, bool insert);

    int PixelsPerInch() const;
    double UnitsPerPixel() const;
    double UnitsPerMM() const;
    // The sheet in units.
    QSize TotalSize();
    // The margins in units, each at least the printer's unprintable border plus one unit.
    TRect GetMargins();
    // The sheet less the margins.
    QSize Size();
    // Where the margins' corner lies from the printer's origin (its printable area), in units.
    TPoint PrinterOffset();
    // Gives the printer the page's orientation.
    void SetPrinter();

private:
    qint32 Units(double pixels) const;

    qint32 FUnitsPerInch;
    IPagePrinter* FPrinter; // null without printer
};
