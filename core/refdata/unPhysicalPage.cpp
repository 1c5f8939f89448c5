/*
 * Converts the sheet, margins and unprintable borders of a printed page into logical units, from a
 * printer's pixels or, without a printer, from a paper size in millimetres. The current printer
 * and the paper are shared by the whole program, but each page keeps the printer it was made with.
 * A printer's sizes depend on its orientation, so the methods that read them call SetPrinter
 * first. Size and PrinterOffset build on GetMargins, while BlockStore and BlockLoad carry
 * orientation and margins through a block stream.
 */
#include "refdata/unPhysicalPage.h"

#include "refdata/unPhysicalPageBlocks.h"
#include "files/unBlockStream.h"

#include <algorithm>
#include <cmath>

namespace {

IPagePrinter* CurrentPrinter = nullptr;

// Also stands in when a printer reports a resolution of zero or less, so UnitsPerPixel never
// divides by zero.
constexpr int NoPrinterPPI = 600;
constexpr qint32 MaxMarginMM = 10'000;
// Has to stay above Paper, which is initialised from it.
const QSizeF A4(210, 297);
QSizeF Paper = A4;

} // namespace

IPagePrinter* PagePrinter() { return CurrentPrinter; }
void SetPagePrinter(IPagePrinter* printer) { CurrentPrinter = printer; }

bool PrinterAvailable() { return CurrentPrinter && CurrentPrinter->Available(); }

QSizeF NoPrinterPaper() { return Paper; }

// The shorter side becomes the width, so 297 x 210 is kept as 210 x 297; TotalSize turns the sheet
// for landscape.
void SetNoPrinterPaper(const QSizeF& mm) {
    // A paper that cannot be is no choice: A4 stands in for it.
    Paper = mm.width() > 0 && mm.height() > 0
                ? QSizeF(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()))
                : A4;
}

// Availability is asked once, here: a printer that is not available counts as none for the life of
// the page. The page keeps a bare pointer, so the printer must outlive it.
TPhysicalPage::TPhysicalPage(qint32 unitsPerInch, IPagePrinter* printer)
    : FUnitsPerInch(unitsPerInch), FPrinter(printer && printer->Available() ? printer : nullptr) {}

void TPhysicalPage::Init(const TRect& margins, quint8 orientation) {
    Margins = margins;
    Orientation = orientation;
}

void TPhysicalPage::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkPhysicalPage::Section);
    s.WriteByt(bkPhysicalPage::Orientation, Orientation);
    QByteArray rec;
    AppendI32(rec, Margins.Left);
    AppendI32(rec, Margins.Top);
    AppendI32(rec, Margins.Right);
    AppendI32(rec, Margins.Bottom);
    s.WriteRec(bkPhysicalPage::Margins, rec);
    s.WriteEnd(bkPhysicalPage::Section);
}

void TPhysicalPage::BlockLoad(TBlockStream& s, bool insert) {
    if (insert)
        return; // the enclosing loop passes over the section's blocks
    while (s.ReadBlock(bkPhysicalPage::Section)) {
        switch (s.ID()) {
        case bkPhysicalPage::Orientation: {
            quint8 o = Orientation;
            s.ReadByt(bkPhysicalPage::Orientation, o);
            Orientation = o <= 1 ? o : 0; // an unknown orientation is portrait
            break;
        }
        case bkPhysicalPage::Margins: {
            // Filled with the present margins at the offsets BlockStore writes, so bytes that the
            // read leaves alone keep their value.
            QByteArray rec(16, '\0');
            PutI32(rec, 0, Margins.Left);
            PutI32(rec, 4, Margins.Top);
            PutI32(rec, 8, Margins.Right);
            PutI32(rec, 12, Margins.Bottom);
            s.ReadRec(bkPhysicalPage::Margins, rec);
            const TByteView v(rec);
            // No paper is 10 m wide: a margin beyond can only come from a damaged file, and held
            // there every conversion of the page to units or pixels stays in range.
            const auto mm = [&v](int at) { return std::clamp(v.I32(at), -MaxMarginMM, MaxMarginMM); };
            Margins = {mm(0), mm(4), mm(8), mm(12)};
            break;
        }
        default: break;
        }
    }
}

int TPhysicalPage::PixelsPerInch() const {
    const int ppi = FPrinter ? FPrinter->PixelsPerInch() : NoPrinterPPI;
    return ppi > 0 ? ppi : NoPrinterPPI;
}

double TPhysicalPage::UnitsPerPixel() const { return double(FUnitsPerInch) / PixelsPerInch(); }

double TPhysicalPage::UnitsPerMM() const { return FUnitsPerInch / 25.4; }

qint32 TPhysicalPage::Units(double pixels) const { return qint32(std::nearbyint(pixels * UnitsPerPixel())); }

QSize TPhysicalPage::TotalSize() {
    SetPrinter();
    if (FPrinter) {
        const QSize px = FPrinter->PhysicalSize();
        return QSize(Units(px.width()), Units(px.height()));
    }
    // At 254 units per inch a millimetre is 10 units, and A4 becomes 2100 x 2970, or 2970 x 2100
    // in landscape.
    const auto units = [this](double mm) { return qint32(std::nearbyint(mm * UnitsPerMM())); };
    const QSize sheet(units(Paper.width()), units(Paper.height()));
    return Orientation == 1 ? sheet.transposed() : sheet;
}

TRect TPhysicalPage::GetMargins() {
    TRect m = ScaleRect(Margins, UnitsPerMM());
    if (FPrinter) {
        // The borders follow the orientation the page gives the printer.
        SetPrinter();
        const QSize phys = FPrinter->PhysicalSize();
        const QSize print = FPrinter->PrintableSize();
        const QPoint off = FPrinter->PhysicalOffset();
        m.Left = std::max(m.Left, Units(off.x()) + 1);
        m.Top = std::max(m.Top, Units(off.y()) + 1);
        // The border left on the far side of the printable area: 4960 - 4760 - 100 = 100 pixels,
        // which at 254 units and 600 pixels per inch are 42 units, plus one.
        m.Right = std::max(m.Right, Units(phys.width() - print.width() - off.x()) + 1);
        m.Bottom = std::max(m.Bottom, Units(phys.height() - print.height() - off.y()) + 1);
    }
    return m;
}

QSize TPhysicalPage::Size() {
    const QSize total = TotalSize();
    const TRect m = GetMargins();
    return QSize(total.width() - m.Left - m.Right, total.height() - m.Top - m.Bottom);
}

TPoint TPhysicalPage::PrinterOffset() {
    SetPrinter();
    if (!FPrinter)
        return {0, 0};
    const TRect m = GetMargins();
    const QPoint off = FPrinter->PhysicalOffset();
    // GetMargins has made each margin larger than the border, so both values are at least 1: a
    // margin of 150 units less a border of 42 gives 108.
    return {m.Left - Units(off.x()), m.Top - Units(off.y())};
}

// The printer is shared, so another page may have turned it since the last call; it is only set
// when its orientation differs.
void TPhysicalPage::SetPrinter() {
    if (FPrinter && FPrinter->Orientation() != Orientation)
        FPrinter->SetOrientation(Orientation);
}
