// tests/core/PlanTest.cpp
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "base/unDate.h"
#include "files/unBlockStream.h"
#include "files/unKeptSection.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const TBlockStream& s) { return static_cast<QBuffer*>(s.Stm())->data(); }

std::unique_ptr<TBlockStream> ReadBack(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TBlockStream>(std::move(buffer));
}

// A section as a later program might write it: leaves of every width, an empty leaf, a large
// record, and nested sections, one of them empty.
void WriteForeignSection(TBlockStream& s, quint16 id) {
    s.WriteBegin(id);
    s.WriteLon(id + 1, 123456);
    s.WriteStr(id + 2, QString());
    s.WriteLargeRec(id + 3, QByteArray(600, 'x'));
    s.WriteBegin(id + 10);
    s.WriteDou(id + 11, 2.5);
    s.WriteBegin(id + 20);
    s.WriteEnd(id + 20);
    s.WriteEnd(id + 10);
    s.WriteStr(id + 4, QStringLiteral("Ende"));
    s.WriteEnd(id);
}

TEST(KeptSection, WritesBackWhatItReadByteForByte) {
    auto w = TBlockStream::MemCreate();
    WriteForeignSection(*w, 1130);
    w->WriteLon(7, 1); // the next block belongs to the caller
    const QByteArray written = Bytes(*w);

    auto r = ReadBack(written);
    ASSERT_TRUE(r->ReadBlock(0));
    ASSERT_EQ(r->ID(), 1130);
    TKeptSection kept(1130);
    kept.Load(*r);
    ASSERT_TRUE(r->ReadBlock(0));
    EXPECT_EQ(r->ID(), 7);

    auto again = TBlockStream::MemCreate();
    kept.Store(*again);
    again->WriteLon(7, 1);
    EXPECT_EQ(Bytes(*again), written);

    kept.Clear();
    auto none = TBlockStream::MemCreate();
    kept.Store(*none);
    EXPECT_TRUE(Bytes(*none).isEmpty());
}

TEST(KeptSection, ASectionCutShortIsADamagedFile) {
    auto w = TBlockStream::MemCreate();
    WriteForeignSection(*w, 1130);
    const QByteArray whole = Bytes(*w);
    for (const qsizetype cut : {whole.size() - 5, whole.size() - 1, qsizetype(20)}) {
        SCOPED_TRACE(cut);
        auto r = ReadBack(whole.left(cut));
        ASSERT_TRUE(r->ReadBlock(0));
        TKeptSection kept(1130);
        EXPECT_EQ(ErrorOf([&] { kept.Load(*r); }), "Die Datei ist fehlerhaft");
    }
}

class Plan : public testing::Test {
protected:
    void SetUp() override {
        SetClock([this] { return Clock; });
        DialogColors.clear();
    }
    void TearDown() override { SetClock({}); }

    QByteArray Stored(TPlan& p) const {
        auto s = TBlockStream::MemCreate();
        p.BlockStore(*s);
        return Bytes(*s);
    }
    void Load(TPlan& p, const QByteArray& bytes, bool insert) const {
        auto r = ReadBack(bytes);
        ASSERT_TRUE(r->ReadBlock(0));
        ASSERT_EQ(r->ID(), bkPlan::Section);
        p.BlockLoad(*r, insert);
    }

    QDateTime Clock{QDate(2026, 3, 2), QTime(9, 30)};
    TRefDataScope Ref{TRefDataBuilder::Sample()};
    std::unique_ptr<TMAData> Survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
};

TEST_F(Plan, InsertingAppendsTheInsertedMemoUnderItsHeading) {
    struct Case { QString open, inserted, result; };
    const QString nl = "\r\n";
    for (const Case& c : {Case{"A", "B", "A" + nl + nl + "Eingefügt:" + nl + "B"}, Case{"", "B", "Eingefügt:" + nl + "B"},
                          Case{"A", "", "A"}}) {
        SCOPED_TRACE(c.inserted.toStdString() + " into " + c.open.toStdString());
        TPlan other(*Survey, "Ausgabe 01.01.2026");
        other.SetNew(false);
        other.Memo = c.inserted;
        TPlan p(*Survey, "Ausgabe 17.12.2026");
        p.SetNew(false);
        p.Memo = c.open;
        Load(p, Stored(other), true);
        EXPECT_EQ(p.Memo, c.result);
    }
}

TEST_F(Plan, ASavedPlanCarriesTheSaveTimeAndTheSavingEdition) {
    TPlan old(*Survey, "Ausgabe 01.01.2020");
    old.SetNew(false);
    old.Memo = "Kampagne";
    Clock = Clock.addDays(10);
    TPlan p(*Survey, "Ausgabe 17.12.2026");
    Load(p, Stored(old), false);
    EXPECT_EQ(p.VerNew, "Ausgabe 01.01.2020");
    EXPECT_EQ(p.Memo, "Kampagne");
    EXPECT_DOUBLE_EQ(p.DateNew, EncodeDateTime(Clock.addDays(-10)));

    Clock = Clock.addDays(1);
    TPlan back(*Survey, "Ausgabe 17.12.2026");
    Load(back, Stored(p), false);
    EXPECT_EQ(back.VerEdit, "Ausgabe 17.12.2026");
    EXPECT_DOUBLE_EQ(back.DateEdit, EncodeDateTime(Clock));
    EXPECT_EQ(back.VerNew, "Ausgabe 01.01.2020");
}

TEST_F(Plan, DialogColorsComeFromTheFileOnlyIntoAnEmptyText) {
    TPlan p(*Survey, "Ausgabe 17.12.2026");
    p.SetNew(false);
    DialogColors = "ColorA=FFFFFF";
    const QByteArray withColors = Stored(p);
    DialogColors.clear();
    const QByteArray without = Stored(p);

    DialogColors = "eigene";
    Load(p, withColors, false); // a normal load empties the text first
    EXPECT_EQ(DialogColors, "ColorA=FFFFFF");
    DialogColors = "eigene";
    Load(p, withColors, true);
    EXPECT_EQ(DialogColors, "eigene");
    Load(p, without, false);
    EXPECT_EQ(DialogColors, "");
}

TEST_F(Plan, SectionsOfViewsNotBuiltYetSurviveOpenAndSave) {
    // A plan file of a program that has the newspaper and location views.
    const auto foreign = [](quint16 id) {
        auto w = TBlockStream::MemCreate();
        WriteForeignSection(*w, id);
        return Bytes(*w);
    };
    auto w = TBlockStream::MemCreate();
    w->WriteBegin(bkPlan::Section);
    w->WriteLongStr(bkPlan::Memo, "M");
    WriteForeignSection(*w, bkPlan::ZView);
    WriteForeignSection(*w, bkPlan::OView);
    w->WriteEnd(bkPlan::Section);
    const QByteArray file = Bytes(*w);

    TPlan p(*Survey, "Ausgabe 17.12.2026");
    Load(p, file, false);
    const QByteArray saved = Stored(p);
    for (const quint16 id : {bkPlan::ZView, bkPlan::OView})
        EXPECT_TRUE(saved.contains(foreign(id))) << id << " is not written back unchanged";

    TPlan fresh(*Survey, "Ausgabe 17.12.2026");
    fresh.SetNew(false);
    Load(fresh, file, true);
    EXPECT_FALSE(Stored(fresh).contains(foreign(bkPlan::ZView))) << "an insert has nothing to merge them into";
}

TEST_F(Plan, ANewPlanForgetsThePreviousOne) {
    TPlan p(*Survey, "Ausgabe 17.12.2026");
    p.SetNew(false);
    p.Memo = "alt";
    p.MAView->AddGroup(p.MAView->NewGroup());
    DialogColors = "x";
    p.SetNew(false);
    EXPECT_EQ(p.Memo, "");
    EXPECT_EQ(p.MAView->Groups.size(), 2u); // "Gesamtheit" and "Gesamtheit (Gebiet)"
    EXPECT_EQ(DialogColors, "");
    EXPECT_DOUBLE_EQ(p.DateNew, p.DateEdit);
    EXPECT_EQ(p.VerNew, "Ausgabe 17.12.2026");
}

// The area numbers of the target-group view's area restriction.
std::vector<int> MAGebiete(const TPlan& p) {
    std::vector<int> l;
    for (const TGebiet& g : p.MAView->Gebiete)
        l.push_back(g.Code());
    return l;
}

TEST_F(Plan, ALoadThatFailsPartWayLeavesANewPlanAndAFailedInsertThePlanAsItWas) {
    TPlan other(*Survey, "Ausgabe 01.01.2026");
    other.SetNew(false);
    other.Memo = "eingefügt";
    other.GView->SetBelegung(*other.GView->GetBasis(48), true);
    const QByteArray whole = Stored(other);

    TPlan p(*Survey, "Ausgabe 17.12.2026");
    p.SetNew(false);
    p.Memo = "offen";
    p.GView->SetBelegung(*p.GView->GetBasis(46), true);
    const QByteArray open = Stored(p);
    // Cut inside the header, inside the target-group view, inside the area view, and just
    // before the plan's end block (at a block boundary, where the stream reads no error).
    const qsizetype gview = whole.indexOf(QByteArray::fromRawData("\x80\x0c\x00", 3));
    ASSERT_GT(gview, 0);
    for (const qsizetype cut : {qsizetype(20), qsizetype(200), gview + 40, whole.size() - 5}) {
        SCOPED_TRACE(cut);
        const QByteArray damaged = whole.left(cut);
        EXPECT_EQ(ErrorOf([&] { Load(p, damaged, true); }), "Die Datei ist fehlerhaft");
        EXPECT_EQ(Stored(p), open);
        EXPECT_EQ(MAGebiete(p), std::vector<int>{46});

        EXPECT_EQ(ErrorOf([&] { Load(p, damaged, false); }), "Die Datei ist fehlerhaft");
        EXPECT_EQ(p.Memo, "");
        EXPECT_EQ(p.GView->GetBasis(48)->Belegung(), gbNicht);
        EXPECT_TRUE(MAGebiete(p).empty());
        Load(p, open, false);
    }
}

TEST_F(Plan, ThePlanAnswersItsRequestsWithoutAWindow) {
    ASSERT_FALSE(HasMainRequestHandler());
    auto first = std::make_unique<TPlan>(*Survey, "Ausgabe 17.12.2026");
    EXPECT_EQ(CurrentMAView().Groups.size(), first->MAView->Groups.size());
    EXPECT_EQ(ArgObject<TMAView>(MainRequest(rqMAView)), first->MAView.get());
    {
        TPlan second(*Survey, "Ausgabe 17.12.2026");
        EXPECT_EQ(ArgObject<TMAView>(MainRequest(rqMAView)), second.MAView.get()) << "the last plan made answers";
        first->MakeCurrent();
        EXPECT_EQ(ArgObject<TMAView>(MainRequest(rqMAView)), first->MAView.get());
    }
    EXPECT_EQ(ArgObject<TMAView>(MainRequest(rqMAView)), first->MAView.get());
    EXPECT_FALSE(MainRequest(rqBusy, "x").isValid());
    first.reset();
    EXPECT_FALSE(MainRequest(rqMAView).isValid());
}

TEST_F(Plan, TheTargetGroupViewFollowsTheBookedAreas) {
    TPlan p(*Survey, "Ausgabe 17.12.2026");
    p.SetNew(false);
    p.GView->SetBelegung(*p.GView->GetBasis(48), true);
    p.GView->SetBelegung(*p.GView->GetBasis(501), true);
    EXPECT_EQ(MAGebiete(p), (std::vector<int>{48, 501}));
    TPlan back(*Survey, "Ausgabe 17.12.2026");
    Load(back, Stored(p), false);
    EXPECT_EQ(MAGebiete(back), (std::vector<int>{48, 501}));
    p.GView->SetBelegung(*p.GView->GetBasis(2), false);
    EXPECT_EQ(MAGebiete(p), std::vector<int>{48});
}

} // namespace
