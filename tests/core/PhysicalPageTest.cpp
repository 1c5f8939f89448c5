// tests/core/PhysicalPageTest.cpp
#include "MemStream.h"
#include "files/unBlockStream.h"
#include "refdata/unPhysicalPage.h"
#include "refdata/unPhysicalPageBlocks.h"

#include <gtest/gtest.h>

namespace {

// An A4 printer at 600 pixels per inch with unprintable borders of 5 mm (118 pixels) left and
// top, 4 mm (94 pixels) right and bottom.
class TFakePrinter : public IPagePrinter {
public:
    bool FAvailable = true;
    quint8 FOrientation = 0;
    int SetCalls = 0;

    bool Available() const override { return FAvailable; }
    quint8 Orientation() const override { return FOrientation; }
    void SetOrientation(quint8 o) override {
        FOrientation = o;
        ++SetCalls;
    }
    int PixelsPerInch() const override { return 600; }
    QSize PhysicalSize() const override { return Turn(QSize(4960, 7016)); }
    QSize PrintableSize() const override { return Turn(QSize(4960 - 118 - 94, 7016 - 118 - 94)); }
    QPoint PhysicalOffset() const override { return QPoint(118, 118); }

private:
    QSize Turn(QSize s) const { return FOrientation == 1 ? s.transposed() : s; }
};

} // namespace

TEST(PhysicalPage, WithoutPrinter) {
    TPhysicalPage page(720, nullptr);
    EXPECT_FALSE(page.PrinterInstalled());
    EXPECT_EQ(page.Orientation, 0);
    EXPECT_EQ(page.Margins, (TRect{15, 15, 15, 15}));
    EXPECT_EQ(page.PixelsPerInch(), 600);
    EXPECT_DOUBLE_EQ(page.UnitsPerPixel(), 1.2);
    EXPECT_DOUBLE_EQ(page.UnitsPerMM(), 720 / 25.4);
    // A4: 210 x 297 mm = 5952.8 x 8418.9 units.
    EXPECT_EQ(page.TotalSize(), QSize(5953, 8419));
    EXPECT_EQ(page.GetMargins(), (TRect{425, 425, 425, 425})); // 15 x 720 / 25.4 = 425.2
    EXPECT_EQ(page.Size(), QSize(5953 - 850, 8419 - 850));
    EXPECT_EQ(page.PrinterOffset(), (TPoint{0, 0}));

    page.Init({10, 20, 0, 2}, 1);
    EXPECT_EQ(page.TotalSize(), QSize(8419, 5953));
    EXPECT_EQ(page.GetMargins(), (TRect{283, 567, 0, 57})); // 283.46, 566.93, 0, 56.69
    EXPECT_EQ(page.Size(), QSize(8419 - 283, 5953 - 567 - 57));

    // Another paper chosen, given either way round, is portrait; a paper that cannot be is A4.
    SetNoPrinterPaper(QSizeF(420, 297));
    EXPECT_EQ(NoPrinterPaper(), QSizeF(297, 420));
    EXPECT_EQ(page.TotalSize(), QSize(11906, 8419)); // A3 landscape
    SetNoPrinterPaper(QSizeF(0, 297));
    EXPECT_EQ(NoPrinterPaper(), QSizeF(210, 297));

    // No current printer: a page made without naming one has none either.
    ASSERT_EQ(PagePrinter(), nullptr);
    EXPECT_FALSE(PrinterAvailable());
    EXPECT_FALSE(TPhysicalPage(720).PrinterInstalled());
}

TEST(PhysicalPage, WithPrinter) {
    TFakePrinter printer;
    TPhysicalPage page(720, &printer);
    ASSERT_TRUE(page.PrinterInstalled());
    EXPECT_EQ(page.TotalSize(), QSize(5952, 8419)); // 4960 and 7016 pixels x 1.2
    EXPECT_EQ(printer.SetCalls, 0);                 // both portrait

    // The unprintable border enlarges only margins below it: 118 pixels = 141.6 units, so a
    // left margin of 2 mm (56.7 units) becomes 142 + 1; 94 pixels = 112.8 units.
    page.Margins = {2, 15, 3, 4};
    EXPECT_EQ(page.GetMargins(), (TRect{143, 425, 114, 114}));
    EXPECT_EQ(page.Margins, (TRect{2, 15, 3, 4})); // the stored margins stay
    EXPECT_EQ(page.Size(), QSize(5952 - 143 - 114, 8419 - 425 - 114));
    // The printer draws from its printable area: 143 - 142 and 425 - 142.
    EXPECT_EQ(page.PrinterOffset(), (TPoint{1, 283}));

    // The page gives the printer its orientation.
    page.Orientation = 1;
    EXPECT_EQ(page.TotalSize(), QSize(8419, 5952));
    EXPECT_EQ(printer.FOrientation, 1);
    EXPECT_EQ(printer.SetCalls, 1);
    page.SetPrinter();
    EXPECT_EQ(printer.SetCalls, 1);

    // A printer that cannot tell its orientation counts as none.
    TFakePrinter broken;
    broken.FAvailable = false;
    TPhysicalPage none(720, &broken);
    EXPECT_FALSE(none.PrinterInstalled());
    EXPECT_EQ(none.TotalSize(), QSize(5953, 8419));

    // The current printer of the program.
    SetPagePrinter(&printer);
    EXPECT_TRUE(PrinterAvailable());
    EXPECT_TRUE(TPhysicalPage(720).PrinterInstalled());
    SetPagePrinter(&broken);
    EXPECT_FALSE(PrinterAvailable());
    SetPagePrinter(nullptr);
}

TEST(PhysicalPage, BlockRoundTrip) {
    // A section around the page's, as a report's setup holds it, with a leaf after the page.
    constexpr quint16 Outer = 1120, OuterLeaf = 1121;
    TPhysicalPage page(720, nullptr);
    page.Init({10, -20, 30, 40}, 1);
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(Outer);
    page.BlockStore(*s);
    s->WriteLon(OuterLeaf, 77);
    s->WriteEnd(Outer);

    // The enclosing section hands the page its block; the blocks after it are the section's again.
    auto readBack = [&](bool insert) {
        TPhysicalPage loaded(720, nullptr);
        qint32 after = 0;
        EXPECT_TRUE(ReadFromStart(*s));
        EXPECT_EQ(s->ID(), Outer);
        while (s->ReadBlock(Outer)) {
            if (s->ID() == bkPhysicalPage::Section)
                loaded.BlockLoad(*s, insert);
            s->ReadLon(OuterLeaf, after);
        }
        EXPECT_EQ(after, 77);
        return loaded;
    };
    const TPhysicalPage loaded = readBack(false);
    EXPECT_EQ(loaded.Orientation, 1);
    EXPECT_EQ(loaded.Margins, (TRect{10, -20, 30, 40}));

    const TPhysicalPage inserted = readBack(true);
    EXPECT_EQ(inserted.Orientation, 0);
    EXPECT_EQ(inserted.Margins, (TRect{15, 15, 15, 15}));

    // The layout: begin 3620, byte 3621, 16 bytes 3622, end.
    ASSERT_TRUE(ReadFromStart(*s));
    ASSERT_TRUE(s->ReadBlock(Outer));
    EXPECT_EQ(s->ID(), bkPhysicalPage::Section);
    ASSERT_TRUE(s->ReadBlock(bkPhysicalPage::Section));
    EXPECT_EQ(s->ID(), bkPhysicalPage::Orientation);
    EXPECT_EQ(s->Byt(), 1);
    ASSERT_TRUE(s->ReadBlock(bkPhysicalPage::Section));
    EXPECT_EQ(s->ID(), bkPhysicalPage::Margins);
    ASSERT_EQ(s->Len(), 16);
    EXPECT_EQ(s->Block().I32(4), -20);
    EXPECT_FALSE(s->ReadBlock(bkPhysicalPage::Section));

    // An orientation that names none reads as portrait.
    auto bad = TBlockStream::MemCreate();
    bad->WriteBegin(bkPhysicalPage::Section);
    bad->WriteByt(bkPhysicalPage::Orientation, 7);
    bad->WriteEnd(bkPhysicalPage::Section);
    bad->Stm()->seek(0);
    TPhysicalPage p(720, nullptr);
    p.Orientation = 1;
    ASSERT_TRUE(bad->ReadBlock(0));
    p.BlockLoad(*bad, false);
    EXPECT_EQ(p.Orientation, 0);
}
