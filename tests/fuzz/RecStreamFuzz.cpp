// tests/fuzz/RecStreamFuzz.cpp
// Opens arbitrary bytes as a data file and reads everything a program could reach in it; a
// file that opens must also write out and open again with the same keys and records.
#include "files/unRecStream.h"

#include <cstdlib>

namespace {

quint64 Touch(const TRecFind& f) {
    quint64 sum = 0;
    for (qint32 i = 0; i < f.FCount; ++i) {
        const TByteView v = f.GetRec(i);
        for (qsizetype b = 0; b < v.Size(); ++b)
            sum += quint8(v.Data()[b]);
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<TRecStream> s;
    try {
        s = TRecStream::FromBytes(bytes, "fuzz.dat");
    } catch (const EError&) {
        return 0;
    }
    volatile quint64 sink = 0;
    for (qint32 i = 0; i < s->KeyCount(); ++i) {
        const QString key = s->Key(i);
        const qsizetype star = key.indexOf(u'*');
        const QString typeText = key.left(star);
        const int type = typeText.toInt();
        const TRecFind f = s->Get(type, key.mid(star + 1));
        // Every key the program can spell must be found, with the run of its first occurrence.
        if (QString::number(type) == typeText && (!f.Found() || s->Key(i) != key))
            std::abort();
        sink = sink + Touch(f);
        const TByteView single = s->GetSingle(type, key.mid(star + 1));
        if (!single.IsNull())
            sink = sink + single.Size();
    }
    for (int t = -1; t <= s->RecTypeCount(); ++t) {
        sink = sink + Touch(s->GetAll(t));
        const TRecCodeFind c = s->GetCodes(t);
        for (qint32 i = 0; i < c.FCount; ++i)
            sink = sink + c.Code(i).size();
    }
    for (qint32 i = 0; i < s->StrCount(); ++i)
        sink = sink + s->GetStr(i).size();

    const auto again = TRecStream::FromBytes(s->ToBytes());
    if (again->KeyCount() != s->KeyCount() || again->StrCount() != s->StrCount())
        std::abort();
    for (qint32 i = 0; i < s->KeyCount(); ++i) {
        if (again->Key(i) != s->Key(i) || again->Info(i).Count != s->Info(i).Count ||
            again->Info(i).Index != s->Info(i).Index)
            std::abort();
    }
    for (int t = 0; t < s->RecTypeCount(); ++t) {
        const TRecFind a = s->GetAll(t), b = again->GetAll(t);
        if (a.FCount != b.FCount || (a.FCount > 0 && QByteArray(a.FRec0, qsizetype(a.FCount) * a.FSize) !=
                                                         QByteArray(b.FRec0, qsizetype(b.FCount) * b.FSize)))
            std::abort();
    }
    return 0;
}
