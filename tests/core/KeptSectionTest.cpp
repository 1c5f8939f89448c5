// tests/core/KeptSectionTest.cpp
#include "MemStream.h"
#include "TestSupport.h"
#include "files/unBlockStream.h"
#include "files/unKeptSection.h"

#include <gtest/gtest.h>

namespace {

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
    const QByteArray written = MemBytes(*w);

    auto r = MemReader(written);
    ASSERT_TRUE(r->ReadBlock(0));
    ASSERT_EQ(r->ID(), 1130);
    TKeptSection kept(1130);
    kept.Load(*r);
    ASSERT_TRUE(r->ReadBlock(0));
    EXPECT_EQ(r->ID(), 7);

    auto again = TBlockStream::MemCreate();
    kept.Store(*again);
    again->WriteLon(7, 1);
    EXPECT_EQ(MemBytes(*again), written);

    kept.Clear();
    auto none = TBlockStream::MemCreate();
    kept.Store(*none);
    EXPECT_TRUE(MemBytes(*none).isEmpty());
}

TEST(KeptSection, ASectionCutShortIsADamagedFile) {
    auto w = TBlockStream::MemCreate();
    WriteForeignSection(*w, 1130);
    const QByteArray whole = MemBytes(*w);
    for (const qsizetype cut : {whole.size() - 5, whole.size() - 1, qsizetype(20)}) {
        SCOPED_TRACE(cut);
        auto r = MemReader(whole.left(cut));
        ASSERT_TRUE(r->ReadBlock(0));
        TKeptSection kept(1130);
        EXPECT_EQ(ErrorOf([&] { kept.Load(*r); }), "Die Datei ist fehlerhaft");
    }
}

} // namespace
