// tests/fuzz/MAViewFuzz.cpp
// Reads arbitrary bytes as the target-group section of a plan (block 3800) into a view over a
// small survey, as a load or an insert; evaluates and shows every group loaded, and checks that
// what is written reads back to the same bytes.
#include "files/unBlockStream.h"
#include "base/unError.h"
#include "survey/unMAView.h"
#include "survey/unMAViewBlocks.h"

#include <QBuffer>

#include <cmath>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// 100 interviews in areas 2 to 11 (below area 1), reading newspapers 5 to 9; questions 200 to
// 203 with three answers each, and the item of the whole population.
const TMAData& Survey() {
    static const std::unique_ptr<TMAData> d = [] {
        auto b = TMAData::Create("fuzz.dat", 2025, 1, 100, 1, 0.1);
        TMAItem* total = b->AddMAItem("Gesamt", "Gesamt", "Gesamt", 1, 1, 1);
        for (qint32 i = 0; i < 100; ++i) {
            b->SetInterview(i, quint16(2 + i % 10), quint16(500 + 10 * i), quint8(14 + i % 80), 2000, 3000);
            b->AddNKVValue(i, {quint16(5 + i % 5), quint8(i % 101), 100, 50});
            b->AddEinkaufsort(i, {quint8(i % 3), quint16(2 + (i + 3) % 10)});
            SetXBool(total->Bools, i);
        }
        for (quint16 k = 200; k <= 203; ++k)
            for (quint16 w = 1; w <= 3; ++w) {
                TMAItem* item = b->AddMAItem("Thema", QStringLiteral("Frage %1").arg(k),
                                             QStringLiteral("Antwort %1").arg(w), k, k, w);
                for (qint32 i = 0; i < 100; ++i)
                    if ((i + k) % 3 == w - 1)
                        SetXBool(item->Bools, i);
            }
        for (quint16 g = 2; g <= 11; ++g)
            b->SetGOber(g, std::vector<quint16>{1});
        b->AddPBereich(0, "Lebensmittel");
        return TMAData::FromBytes(b->ToBytes());
    }();
    return *d;
}

QByteArray Stored(const TMAView& v) {
    auto s = TBlockStream::MemCreate();
    v.BlockStore(*s);
    return qobject_cast<QBuffer*>(s->Stm())->data();
}

// Loads the section into the view; false when the bytes do not start with it or are refused.
bool Load(TMAView& v, const QByteArray& bytes, bool insert) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    TBlockStream s(std::move(buffer));
    try {
        if (!s.ReadBlock(bkMAView::Section) || s.ID() != bkMAView::Section || s.Len() != 0)
            return false;
        v.BlockLoad(s, insert);
    } catch (const EError&) {
        return false;
    }
    return true;
}

void Exercise(TMAView& v) {
    for (const auto& g : v.Groups) {
        Check(g->ID >= 0);
        Check(g->Art <= mgWohnort2);
        for (const TMAResult mr : {mrNRWPro, mrAffin, mrZGPro, mrKonNut})
            Check(std::isfinite(v.GetPResult(g->ID, 0, 100, mr)));
        Check(std::isfinite(v.GetGResult(g->ID, 1, mrZGInd)));
        Check(std::isfinite(v.GetZGResult(g->ID, 5, 2, msPlus, mrAffin)));
        Check(g->Interviews >= 0 && g->Interviews <= 100);
        g->GetGrpStr();
        const qint32 lines = g->Node->LineCount();
        for (qint32 i = 0; i < lines; ++i) {
            TMANode* n = nullptr;
            qint32 pos = 0;
            Check(g->Node->GetLine(i, n, pos));
            Check(n->GetFirstIndex() + pos == i);
        }
        Check(g->ID < GIDUser || g->Node->Defined() || g->Name.startsWith("Undefiniert: "));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TMAView v(Survey());
    v.SetNew();
    v.SetPlanCnt(0, 5, 2);
    v.SetPlanCnt(0, 7, 1);
    const bool insert = size > 0 && (data[size - 1] & 1) != 0;
    if (insert) {
        TMAGroup* open = v.AddGroup(v.NewGroup());
        open->ID = v.GetNewGID();
        open->SetTotal();
    }
    if (!Load(v, bytes, insert))
        return 0;
    Exercise(v);

    // Written and read back: the same groups, and the same bytes when written again.
    const QByteArray once = Stored(v);
    TMAView w(Survey());
    w.SetNew();
    Check(Load(w, once, false));
    w.GIDMax = v.GIDMax;
    w.SetPlanCnt(0, 5, 2);
    w.SetPlanCnt(0, 7, 1);
    Check(Stored(w) == once);
    return 0;
}
