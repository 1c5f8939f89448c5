// tests/fuzz/MADataFuzz.cpp
// Opens arbitrary bytes as a survey file and runs every query and reach computation on what
// opens; the results must be finite and consistent, and the file written back must read the same.
//
// The parent table is 400,000 of the file's bytes. So that mutations land where the structure
// is, an input whose first byte is odd holds the file without that table, followed by the parent
// lists of areas 1..32 (640 bytes); the rest of the table is zero. An even first byte: the
// rest of the input is the whole file. MADataFuzzSeeds writes inputs of both kinds.
#include "survey/unMAData.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr qsizetype TableSize = MAGebietMax * MAOberCount * 2;
constexpr qsizetype Lists = 32 * MAOberCount * 2;

QByteArray FileOf(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    const QByteArray in(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    if ((data[0] & 1) == 0 || in.size() < Lists)
        return in;
    QByteArray table(TableSize, '\0');
    table.replace(0, Lists, in.right(Lists));
    return in.left(in.size() - Lists) + table;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

bool Finite(const TZResult& z) {
    return std::isfinite(z.NRW) && std::isfinite(z.BRW) && std::isfinite(z.WLK) && std::isfinite(z.KLK) &&
           std::isfinite(z.NAlter) && std::isfinite(z.NEink) && std::isfinite(z.NHHEink);
}

// Net reach never exceeds the widest readership, nor core readers it; nothing is negative.
void CheckZ(const TZResult& z) {
    Check(Finite(z));
    Check(z.NRW >= 0 && z.BRW >= 0 && z.KLK >= 0);
    Check(z.NRW <= z.WLK * (1 + 1e-9) + 1e-9 && z.KLK <= z.WLK);
}

void Exercise(TMAData& s) {
    volatile qsizetype sink = 0;
    sink = sink + s.GetID().size() + s.GetItemID().size() + s.ValidKonst("MAZ2010", 300);
    for (qint32 i = 0; i < s.ItemCount(); ++i) {
        const TMAItem* item = s.Item(i);
        sink = sink + s.GetFNameExt(item).size() + s.GetName(item->Rec.WName).size();
        Check(s.GetItem(item->Rec.Konst, item->Rec.Wert) != nullptr);
        Check(std::isfinite(s.GetBasis(s.GetIBools(item))));
        Check(s.GetInterviewCnt(s.GetIBools(item)) <= s.GesNum());
    }
    for (const TMAList& l : s.MALists())
        sink = sink + s.GetName(l.Name).size() + s.GetStateStr(l.Traeger).size();

    // A plan of every code read, 1 to 19 insertions (beyond the table of powers too).
    TMAPlan plan = TMAData::NewMAPlan();
    for (const TNKVValue& r : s.NKVValues())
        TMAData::TraegerToMAPlan(plan, r.Traeger, quint16(1 + r.Traeger % 19));
    TXBools all = s.NewIBools();
    NotXBools(all, all);

    // The codes and areas the file refers to: the results elsewhere stay zero.
    std::vector<quint16> codes, areas{0};
    for (const TNKVValue& r : s.NKVValues())
        codes.push_back(r.Traeger);
    for (const TInterview& t : s.Interviews())
        areas.push_back(t.Gebiet);
    for (const TEinkaufsort& e : s.Einkaufsorte())
        areas.push_back(e.Gebiet);
    for (std::size_t i = 0, n = areas.size(); i < n; ++i)
        for (const quint16 a : s.Ancestors(areas[i]))
            areas.push_back(a);

    const TZResult z = s.GetPResult(all, plan);
    CheckZ(z);
    Check(z.WLK <= s.GetBasis(all) * (1 + 1e-9) + 1e-9);
    const TGResults wo = s.GetWOResults(all, plan);
    const TGResults eo = s.GetEOResults(all, plan, 0xFFFF);
    const TGGesamt ges = s.GetWOGesamt();
    for (const quint16 k : areas) {
        CheckZ(wo[k]);
        Check(wo[k].Int >= 0 && wo[k].Int <= s.GesNum());
        Check(eo[k].Int >= 0 && eo[k].Int <= s.GesNum());
        Check(std::abs(ges[k] - wo[k].Grp) <= 1e-6 * (1 + ges[k]));
    }
    const TZResults zr = s.GetZResults(all, plan), plus = s.GetZPlusResults(all, plan);
    for (const quint16 t : codes) {
        CheckZ(zr[t]);
        Check(Finite(plus[t]));
    }
    for (const TNettoBrutto nb : {nbNetto, nbBrutto})
        Check(std::isfinite(s.GetCrossResult(all, plan, TMAPlan(), nb, nbNetto).Faelle));

    const TKKlassen kk = s.GetKKlassen(all, plan);
    Check(!kk.empty() && kk.size() <= std::size_t(MAKKlassenMax) + 1 && kk[0] == 0);
    double sum = 0;
    for (const double c : kk) {
        Check(std::isfinite(c) && c >= 0);
        sum += c;
    }
    Check(sum == 0 || std::abs(sum - z.NRW) <= 1e-6 * (1 + z.NRW));

    Check(SubsetXBools(s.GetIBoolsKernleser(plan), s.GetIBoolsWLK(plan)));
    TXBools gb = TMAData::NewGBools();
    for (qint32 k = 1; k <= MAGebietMax; k += 7)
        SetXBool(gb, k);
    s.CompleteGBools(gb);
    // (CountXBools does not link in a clang build: its popcount clones are GCC's.)
    sink = sink + s.GetInterviewCnt(s.GetIBoolsWO(gb)) + s.GetInterviewCnt(s.GetIBoolsEO(gb, 0xFFFF)) +
           s.GetInterviewCnt(s.GetIBoolsKWO(gb, 0x00FF));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FileOf(data, size);
    std::unique_ptr<TMAData> s;
    try {
        s = TMAData::FromBytes(bytes, "fuzz.dat");
    } catch (const EError&) {
        return 0;
    }
    Exercise(*s);

    // Written back, the file reads the same, and its next writing is the same bytes.
    const QByteArray once = s->ToBytes();
    const auto again = TMAData::FromBytes(once);
    Check(again->ToBytes() == once);
    Check(again->GesNum() == s->GesNum() && again->ItemCount() == s->ItemCount() &&
          again->NKVValues().size() == s->NKVValues().size() && again->Names() == s->Names());
    TXBools all = s->NewIBools();
    NotXBools(all, all);
    TMAPlan plan = TMAData::NewMAPlan();
    for (const TNKVValue& r : s->NKVValues())
        TMAData::TraegerToMAPlan(plan, r.Traeger, 2);
    Check(again->GetPResult(all, plan).NRW == s->GetPResult(all, plan).NRW);

    // Every code read is made a part of the combination after it; merged once, the records
    // still answer.
    for (const TNKVValue& r : s->NKVValues())
        s->AddKombiTeil((r.Traeger + 1) % MATraegerCount, r.Traeger, msCalc2);
    s->CalcKombis();
    s->CalcKombis();
    TMAPlan kombis = TMAData::NewMAPlan();
    for (const TNKVValue& r : s->NKVValues())
        TMAData::TraegerToMAPlan(kombis, r.Traeger, quint16(1 + r.Traeger % 3));
    const TZResult z = s->GetPResult(all, kombis);
    CheckZ(z);
    for (const TNKVValue& r : s->NKVValues())
        Check(r.NValue <= 100 && r.Traeger < MATraegerCount);
    const TKKlassen kk = s->GetKKlassen(all, kombis);
    Check(!kk.empty() && kk.size() <= std::size_t(MAKKlassenMax) + 1);
    try {
        s->ToBytes(); // refused when merging gave an interview more records than a byte counts
    } catch (const EError&) {
    }
    return 0;
}
