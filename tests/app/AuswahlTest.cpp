// tests/app/AuswahlTest.cpp
// The selection tab, offscreen.
#include "AppFixture.h"
#include "base/unSplitter.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "tabs/frAuswahl.h"
#include "tree/unTreeList.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace {

TEST(RatioLayout, SizesStayWithinTheTotal) {
    struct Case {
        int total;
        double ratio;
        int size;
    };
    for (const Case& c :
         {Case{100, 0.5, 50}, Case{101, 0.5, 50}, Case{103, 0.5, 52}, Case{100, 0.0, 2}, Case{100, 1.0, 98},
          Case{100, 0.99, 98}, Case{100, 0.01, 1}, Case{100, 0.004, 2}, Case{3, 0.0, 2}, Case{2, 1.0, 2},
          Case{1, 0.5, 0}, Case{0, 0.5, 0}, Case{-3, 0.5, 0}, Case{100, -1.0, 2}, Case{100, 7.0, 98}}) {
        SCOPED_TRACE(testing::Message() << c.total << " x " << c.ratio);
        EXPECT_EQ(RatioSize(c.total, c.ratio), c.size);
    }
    EXPECT_EQ(SizeRatio(25, 100), 0.25);
    EXPECT_EQ(SizeRatio(25, 0), 0.0);
    EXPECT_EQ(SizeRatio(25, -3), 0.0);
}

class Auswahl : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 08.04.2024"));
        Frame = std::make_unique<TfraAuswahl>(TabInfo(tiAuswahl));
        Frame->Init(*Plan);
        Frame->resize(1000, 600);
        Frame->show();
    }
    void TearDown() override {
        Frame->Done();
        Frame.reset();
        Plan.reset();
        AppTest::TearDown();
    }

    QByteArray Stored() const {
        auto s = TBlockStream::MemCreate();
        Frame->BlockStore(*s);
        return Bytes(*s);
    }
    void Load(const QByteArray& bytes, bool insert) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        TBlockStream s(std::move(buffer));
        ASSERT_TRUE(s.ReadBlock(0));
        ASSERT_EQ(s.ID(), bkAuswahl::Section);
        Frame->BlockLoad(s, insert);
    }
    static QByteArray Bytes(const TBlockStream& s) { return static_cast<QBuffer*>(s.Stm())->data(); }

    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TfraAuswahl> Frame;
};

TEST_F(Auswahl, TheRatiosShareTheFrameInBothArrangements) {
    // Frame 1000 x 600, splitters 3 pixels: the panel shares 597 (horizontal: the height) or 997
    // (vertical: the width); the area list shares the panel's other side less 3.
    struct Case {
        bool vertical;
        double t, g;
        QRect panG, trlG, map, trlZ;
    };
    const Case cases[] = {
        {false, 0.5, 0.5, {0, 0, 1000, 298}, {0, 0, 498, 298}, {501, 0, 499, 298}, {0, 301, 1000, 299}},
        {false, 0.0, 1.0, {0, 0, 1000, 2}, {0, 0, 995, 2}, {998, 0, 2, 2}, {0, 5, 1000, 595}},
        {false, 1.0, 0.0, {0, 0, 1000, 595}, {0, 0, 2, 595}, {5, 0, 995, 595}, {0, 598, 1000, 2}},
        {true, 0.5, 0.5, {0, 0, 498, 600}, {0, 0, 498, 298}, {0, 301, 498, 299}, {501, 0, 499, 600}},
        {true, 0.25, 1.0, {0, 0, 249, 600}, {0, 0, 249, 595}, {0, 598, 249, 2}, {252, 0, 748, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.t << " " << c.g);
        Frame->SetVertical(c.vertical);
        Frame->SetRatios(c.t, c.g);
        EXPECT_EQ(Frame->panG->geometry(), c.panG);
        EXPECT_EQ(Frame->trlG->geometry(), c.trlG);
        EXPECT_EQ(Frame->panMapTotal->geometry(), c.map);
        EXPECT_EQ(Frame->trlZ->geometry(), c.trlZ);
        EXPECT_EQ(Frame->splT->geometry().size(),
                  c.vertical ? QSize(TSplitter::Thickness, 600) : QSize(1000, TSplitter::Thickness));
    }
    // Resizing keeps the ratios; a frame too small for its splitters gives no part a negative size.
    Frame->SetVertical(false);
    Frame->SetRatios(0.25, 0.75);
    Frame->resize(400, 203);
    EXPECT_EQ(Frame->panG->height(), 50);
    EXPECT_EQ(Frame->trlG->width(), 298);
    for (const QSize size : {QSize(2, 1), QSize(0, 0)}) {
        Frame->resize(size);
        const std::vector<const QWidget*> parts{Frame->panG, Frame->trlG, Frame->panMapTotal,
                                                Frame->trlZ, Frame->splT, Frame->splG};
        for (const QWidget* w : parts)
            EXPECT_TRUE(w->width() >= 0 && w->height() >= 0) << w->objectName().toStdString();
    }
    EXPECT_EQ(Frame->TRatio(), 0.25);
    EXPECT_EQ(Frame->GRatio(), 0.75);
}

TEST_F(Auswahl, TheMapPanelKeepsItsPlaceWithItsHeadAndZoomBar) {
    Frame->SetRatios(0.5, 0.5);
    EXPECT_TRUE(Frame->panMap->isVisible());
    EXPECT_EQ(Frame->trbZoom->value(), 10);
    EXPECT_EQ(Frame->trbZoom->maximum(), 100);
    EXPECT_EQ(Frame->trbZoom->toolTip(), "Karte zoomen");
    const QWidget* head = Frame->panMapHead;
    EXPECT_EQ(Frame->trbZoom->geometry().right() + 1, head->width() - 5);
    Frame->SetMapHeadText(QStringLiteral("Berlin"));
    EXPECT_EQ(Frame->labMapHead->text(), "Berlin");

    QStringList levels;
    for (int i = 0; i < Frame->cmbGArt->count(); ++i)
        levels << Frame->cmbGArt->itemText(i) + "=" + Frame->cmbGArt->itemData(i).toString();
    EXPECT_EQ(levels.join(", "), "Deutschland=1, Bundesländer=2, Regierungsbezirke=3, Kreise=4, Gemeinden=5, "
                                 "Nielsen-Gebiete=6, Nielsen-Ballungsräume=7");
}

TEST_F(Auswahl, TheSectionKeepsTheMapSectionsAndTheArrangement) {
    // A section as a program with a map writes it: the map and the screen map with content.
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkAuswahl::Section);
    s->WriteBoo(bkAuswahl::Vertical, true);
    s->WriteDou(bkAuswahl::TRatio, 0.3);
    s->WriteDou(bkAuswahl::GRatio, 0.7);
    s->WriteBegin(bkAuswahl::Map);
    s->WriteLargeRec(3401, QByteArray(600, 'm'));
    s->WriteBegin(3420);
    s->WriteLon(3421, 17);
    s->WriteEnd(3420);
    s->WriteEnd(bkAuswahl::Map);
    s->WriteBegin(bkAuswahl::ScreenMap);
    s->WriteLon(3601, 1234);
    s->WriteLon(3602, -77);
    s->WriteDou(3603, 0.25);
    s->WriteEnd(bkAuswahl::ScreenMap);
    s->WriteEnd(bkAuswahl::Section);
    const QByteArray file = Bytes(*s);

    Load(file, false);
    EXPECT_TRUE(Frame->Vertical());
    EXPECT_EQ(Frame->TRatio(), 0.3);
    EXPECT_EQ(Frame->GRatio(), 0.7);
    EXPECT_EQ(Stored(), file);

    // Inserting keeps the open plan's arrangement and its map sections.
    Frame->SetNew();
    const QByteArray empty = Stored();
    Load(file, true);
    EXPECT_FALSE(Frame->Vertical());
    EXPECT_EQ(Frame->TRatio(), 0.5);
    EXPECT_EQ(Stored(), empty);

    // Without a screen map section the arrangement is not restored; a stored section always has
    // one, so that undo and reopening restore it.
    auto t = TBlockStream::MemCreate();
    t->WriteBegin(bkAuswahl::Section);
    t->WriteBoo(bkAuswahl::Vertical, true);
    t->WriteDou(bkAuswahl::TRatio, 0.3);
    t->WriteEnd(bkAuswahl::Section);
    Load(Bytes(*t), false);
    EXPECT_FALSE(Frame->Vertical());
    Frame->SetVertical(true);
    Frame->SetRatios(0.4, 0.6);
    const QByteArray stored = Stored();
    Frame->SetNew();
    Load(stored, false);
    EXPECT_TRUE(Frame->Vertical());
    EXPECT_EQ(Frame->TRatio(), 0.4);
    EXPECT_EQ(Frame->GRatio(), 0.6);
}

} // namespace
