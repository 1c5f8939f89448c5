// core/survey/unMAData.cpp
#include "survey/unMAData.h"

#include "files/unBytes.h"
#include "files/unSaveFile.h"
#include "base/unUtils.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bytes of one interview in the file: area 2, weight 2, age 1, two incomes of 2 each, two counts
// of 1 each and the record position 4. LoadInterviews and ToBytes must both follow a change.
constexpr qint32 InterviewSize = 15;
// Six 16-bit numbers; the item's interview set follows them directly.
constexpr qint32 ItemRecSize = 12;
// One byte ID, one filler byte, a 16-bit newspaper code and a 32-bit text index.
constexpr qint32 MAListSize = 8;
// A fixed table: MAOberCount 16-bit parent codes for each area from 1 on, with no row for area 0.
constexpr qint32 GOberSize = MAGebietMax * MAOberCount * 2;

QString FormatError(const QString& name) { return QStringLiteral("Ungültiges Dateiformat: ") + name; }

QString Damaged(const QString& name, const QString& detail) {
    if (name.isEmpty())
        return QStringLiteral("Die Datei ist fehlerhaft: %1.").arg(detail);
    return QStringLiteral("Die Datei \"%1\" ist fehlerhaft: %2.").arg(name, detail);
}

// Lines as the system's string lists take them from a text: broken at CR, LF or CR LF; a last
// line without a break counts, a break at the very end adds no empty line.
QStringList SplitLines(const QString& text) {
    // "a\r\nb\n" gives "a" and "b", while an empty line in the middle is kept. Texts are addressed
    // by their line number, so losing one would shift the indexes behind it.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString Utf16Text(TByteView v) {
    QString s(v.Size() / 2, Qt::Uninitialized);
    QChar* d = s.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = QChar(LE::Load<quint16>(v.Data() + 2 * i));
    return s;
}

// The lines, each ended by CR LF, as count and UTF-16LE code units.
void AppendLines(QByteArray& out, const QStringList& lines) {
    // The count is in code units with two more per line for CR LF: "ab" and "c" give 4 + 3 = 7,
    // hence 14 bytes. It is summed in 64 bits so that the check sees an overflow of the 32-bit
    // field.
    qint64 count = 0;
    for (const QString& l : lines)
        count += l.size() + 2;
    if (count > std::numeric_limits<qint32>::max())
        RaiseError(QStringLiteral("Die Texte der Umfrage sind zu lang."));
    AppendI32(out, qint32(count));
    for (const QString& l : lines) {
        for (const QChar c : l)
            AppendU16(out, c.unicode());
        AppendU16(out, '\r');
        AppendU16(out, '\n');
    }
}

// Whether a byte of count records of Size bytes lies above the limit for its place in the
// record. Tested 16 records a round against limits laid out once for such a round, so that
// the compiler can use vector instructions: checking half a million reading records field by
// field took as long as reading the file. A 16-bit field is bounded by its high byte, a test
// that may also fire for values a little below the limit; the caller then checks exactly.
template <int Size> bool AnyByteAbove(const char* data, qint64 count, const std::array<quint8, Size>& limits) {
    constexpr int Round = 16 * Size;
    std::array<quint8, Round> lim;
    for (int j = 0; j < Round; ++j)
        lim[std::size_t(j)] = limits[std::size_t(j % Size)];
    const auto* b = reinterpret_cast<const quint8*>(data);
    quint8 above = 0;
    qint64 k = 0;
    // No early exit: the hits are gathered in one byte, which keeps the loop free of branches. b
    // moves along with k, so the loop for the remaining records carries on where this one ends.
    for (; k + 16 <= count; k += 16, b += Round)
        for (int j = 0; j < Round; ++j)
            above |= quint8(b[j] > lim[std::size_t(j)]);
    for (; k < count; ++k, b += Size)
        for (int j = 0; j < Size; ++j)
            above |= quint8(b[j] > limits[std::size_t(j)]);
    return above != 0;
}

// The bound of the high byte of a 16-bit field whose values may go up to max: every value
// above max has a high byte above it.
constexpr quint8 HighByteLimit(quint16 max) { return quint8((max & 0xFF) == 0xFF ? max >> 8 : (max >> 8) - 1); }

// The first of count records for which bad is true, or -1.
template <typename F> qint32 FirstBad(qint32 count, F&& bad) {
    for (qint32 k = 0; k < count; ++k)
        if (bad(k))
            return k;
    return -1;
}

// The sections kept after loading, in arrays of their own: the bytes read may be a mapping of
// the file that ends with the reading, or a buffer of the whole file.
QByteArray OwnCopy(TByteView v) { return QByteArray(v.Data(), v.Size()); }

// A break inside a name would become two lines in the file and shift the index of each later name.
// CR and LF are replaced one by one, so CR LF leaves two blanks.
QString OneLine(const QString& s) {
    QString t = s;
    return t.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

TGResult& TGResult::operator+=(const TGResult& o) {
    NRW += o.NRW;
    BRW += o.BRW;
    WLK += o.WLK;
    KLK += o.KLK;
    NAlter += o.NAlter;
    NEink += o.NEink;
    NHHEink += o.NHHEink;
    Grp += o.Grp;
    Int += o.Int;
    return *this;
}

// A record is made in place and appended at once: the survey's combinations append tens of
// thousands of them at start-up.
void TNKVValue::Append(QByteArray& out) const {
    // The layout is 2 + 1 + 2 + 2 bytes without padding and has to agree with the limits
    // LoadLesedaten passes to AnyByteAbove.
    char b[Size];
    LE::Store<quint16>(b, Traeger);
    b[2] = char(NValue);
    LE::Store<quint16>(b + 3, KValue);
    LE::Store<quint16>(b + 5, VValue);
    out.append(b, Size);
}

void TEinkaufsort::Append(QByteArray& out) const {
    char b[Size];
    b[0] = char(Bereich);
    LE::Store<quint16>(b + 1, Gebiet);
    out.append(b, Size);
}

void TNKVMerge::Add(const TNKVValue& part) {
    Q *= 1.0 - part.NValue / 100.0;
    K += part.KValue / 100.0;
    V += part.VValue / 100.0;
}

TNKVValue TNKVMerge::Result() const {
    // Clamping comes before the narrowing casts, where a larger sum would overflow. It also keeps
    // NValue within the 100 that loading and AddNKVValue demand.
    auto rounded = [](double x, double max) { return std::clamp(std::nearbyint(x), 0.0, max); };
    TNKVValue r;
    r.Traeger = Traeger;
    r.NValue = quint8(rounded((1.0 - Q) * 100.0, 100));
    r.KValue = quint16(rounded(K * 100.0, 65535));
    r.VValue = quint16(rounded(V * 100.0, 65535));
    return r;
}

// ---- opening

std::unique_ptr<TMAData> TMAData::Open(const QString& fileName) {
    // Mapped while it is read: what is kept is copied out (a third of the file), so the file's
    // pages leave with the mapping instead of staying in memory as one big read buffer.
    QFile f(fileName);
    if (!OpenRegularFile(f))
        RaiseError(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fileName));
    const qint64 size = f.size();
    // fromRawData only points into the mapping, which ends when f goes out of scope. FromBytes has
    // finished by then, but whatever Load keeps must be a copy. Empty files and failed mappings
    // take the plain read below.
    if (const uchar* p = size > 0 ? f.map(0, size) : nullptr)
        return FromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(p), size), fileName);
    return FromBytes(ReadBytes(fileName), fileName);
}

std::unique_ptr<TMAData> TMAData::FromBytes(const QByteArray& bytes, const QString& fileName) {
    std::unique_ptr<TMAData> d(new TMAData);
    // Set before Load because its error messages name the file. If Load raises, the half-filled
    // object is freed with d.
    d->FFileName = fileName;
    d->Load(bytes);
    return d;
}

TMAData::~TMAData() = default;

void TMAData::Fail(const QString& detail) const { RaiseError(Damaged(FFileName, detail)); }

// Reads the sections in the order in which ToBytes writes them, each starting where the last one
// stopped. The checks need that order too: MA lists look up the texts, shopping places need the
// total from the interviews, and reading records are compared with the interviews' positions.
void TMAData::Load(const QByteArray& bytes) {
    TByteReader r{TByteView(bytes), FormatError(FFileName)};
    if (r.I32() != 10)
        r.Fail();
    LoadHead(r);
    const qint64 eoTotal = LoadInterviews(r);
    LoadItems(r);
    LoadTexts(r);
    LoadEinkaufsorte(r, eoTotal);
    LoadMALists(r);
    LoadLesedaten(r);
    LoadStates(r);
    LoadGOber(r);
    FEmpty = TXBools(FGesNum);
    // Closes the data to AddNKVValue and AddEinkaufsort, which rely on records being appended from
    // an empty start.
    FIsNew = false;
}

void TMAData::LoadHead(TByteReader& r) {
    // Each section sets its own message first, so that a read that runs out of bytes names the
    // section.
    r.SetError(Damaged(FFileName, QStringLiteral("Kopf unvollständig")));
    FJahr = r.I32();
    FVersion = r.I32();
    FGesNum = r.I32();
    FGesMio = r.F64();
    FGesKonst = r.I32();
    if (FGesNum < 0)
        Fail(QStringLiteral("Interviewzahl %1 ungültig").arg(FGesNum));
    // A NaN or an infinite value would spread into each figure derived through GesTsd. Zero
    // interviews are allowed; GesTsd divides with SafeDiv.
    if (!std::isfinite(FGesMio) || FGesMio < 0)
        Fail(QStringLiteral("Grundgesamtheit ungültig"));
}

// Returns the total of shopping places, which LoadEinkaufsorte compares with the records present.
// The file stores a count per interview but no position, so EOPos is the running total: counts 2,
// 0, 3 give positions 0, 2, 2 and a total of 5.
qint64 TMAData::LoadInterviews(TByteReader& r) {
    // Their shopping places follow one another in interview order.
    r.SetError(Damaged(FFileName, QStringLiteral("Interviews unvollständig")));
    const TByteView iv = r.Take(qint64(FGesNum) * InterviewSize);
    FInterviews.resize(std::size_t(FGesNum));
    qint64 eoTotal = 0; // EOPos holds while the total fits the count of the file (checked with them)
    quint16 most = 0;
    for (qint32 i = 0; i < FGesNum; ++i) {
        const char* p = iv.Data() + qsizetype(i) * InterviewSize;
        TInterview& t = FInterviews[std::size_t(i)];
        t.Gebiet = LE::Load<quint16>(p);
        t.Gewicht = LE::Load<quint16>(p + 2);
        t.Alter = quint8(p[4]);
        t.Eink = LE::Load<quint16>(p + 5);
        t.HHEink = LE::Load<quint16>(p + 7);
        t.EOCnt = quint8(p[9]);
        t.NKVCnt = quint8(p[10]);
        t.NKVPos = LE::Load<qint32>(p + 11);
        t.EOPos = qint32(eoTotal);
        eoTotal += t.EOCnt;
        most = std::max(most, t.Gebiet);
    }
    // The loop keeps just the largest area code, and the faulty interview is searched for when
    // there is one. The bound matters later: GetWOGesamt and ToBytes index their tables with
    // Gebiet unchecked. Area 0 passes.
    if (most > MAGebietMax) {
        const auto bad = std::find_if(FInterviews.begin(), FInterviews.end(),
                                      [](const TInterview& t) { return t.Gebiet > MAGebietMax; });
        Fail(
            QStringLiteral("Interview %1 hat das ungültige Gebiet %2").arg(bad - FInterviews.begin()).arg(bad->Gebiet));
    }
    return eoTotal;
}

void TMAData::LoadItems(TByteReader& r) {
    r.SetError(Damaged(FFileName, QStringLiteral("Merkmale unvollständig")));
    const qint32 m = r.I32();
    // One more word than the full ones, even for a multiple of 64. 1000 interviews give 1000 / 64
    // + 1 = 16 words, so an item takes 12 + 128 = 140 bytes; 64 interviews give 2 words.
    const qint64 words = qint64(FGesNum) / 64 + 1;
    const qint64 itemSize = ItemRecSize + 8 * words;
    if (m < 0)
        r.Fail();
    // Taken before the reserve below, so that a count the file cannot hold fails here and not in a
    // huge allocation.
    const TByteView items = r.Take(qint64(m) * itemSize);
    FItems.reserve(std::size_t(m));
    for (qint32 k = 0; k < m; ++k) {
        const char* p = items.Data() + qsizetype(k * itemSize);
        auto item = std::make_unique<TMAItem>();
        item->Rec = {LE::Load<quint16>(p),     LE::Load<quint16>(p + 2), LE::Load<quint16>(p + 4),
                     LE::Load<quint16>(p + 6), LE::Load<quint16>(p + 8), LE::Load<quint16>(p + 10)};
        // The sets are a third of the file: copied as a block where the byte order allows.
        std::vector<quint64> w(static_cast<std::size_t>(words));
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(w.data(), p + ItemRecSize, std::size_t(words) * 8);
        else
            for (qint64 j = 0; j < words; ++j)
                w[std::size_t(j)] = LE::Load<quint64>(p + ItemRecSize + 8 * j);
        item->Bools = TXBools(std::move(w), FGesNum);
        FItems.push_back(std::move(item));
    }
}

void TMAData::LoadTexts(TByteReader& r) {
    r.SetError(Damaged(FFileName, QStringLiteral("Texte unvollständig")));
    // The stored length counts UTF-16 code units, hence twice as many bytes.
    FNames = SplitLines(Utf16Text(r.Take(qint64(r.I32()) * 2)));
    for (std::size_t k = 0; k < FItems.size(); ++k) {
        const TMAItemRec& rec = FItems[k]->Rec;
        // Checking the largest of the three indexes covers them all. With an empty text table the
        // first item already fails.
        if (std::max({rec.TName, rec.MName, rec.WName}) >= FNames.size())
            Fail(QStringLiteral("Merkmal %1 verweist auf einen fehlenden Text").arg(k));
    }
    r.SetError(Damaged(FFileName, QStringLiteral("Produktbereiche unvollständig")));
    FPBereiche = SplitLines(Utf16Text(r.Take(qint64(r.I32()) * 2)));
}

void TMAData::LoadEinkaufsorte(TByteReader& r, qint64 eoTotal) {
    // Shopping places and reading records keep the file's layout; they are only checked.
    r.SetError(Damaged(FFileName, QStringLiteral("Einkaufsorte unvollständig")));
    const qint32 e = r.I32();
    const TByteView eo = r.Take(qint64(e) * TEinkaufsort::Size);
    // More records than the interviews claim are accepted. They stay in memory, but ToBytes writes
    // just the claimed ones.
    if (eoTotal > e)
        Fail(QStringLiteral("Die Interviews haben %1 Einkaufsorte, die Datei %2").arg(eoTotal).arg(e));
    FEOCount = e;
    // The limits follow the record: Bereich, then the low and high byte of Gebiet. A low byte is
    // left open with 255. The quick test can fire on a valid record: for a maximum of 0x1234 the
    // high byte's limit is 0x11, so 0x1200 fires too. FirstBad then decides exactly and may answer
    // -1.
    if (AnyByteAbove<TEinkaufsort::Size>(eo.Data(), e, {MAPBereichMax, 255, HighByteLimit(MAGebietMax)})) {
        const qint32 k = FirstBad(e, [&](qint32 k) {
            const TEinkaufsort t = TEinkaufsort::Read(eo.Data() + qsizetype(k) * TEinkaufsort::Size);
            return t.Bereich > MAPBereichMax || t.Gebiet > MAGebietMax;
        });
        if (k >= 0)
            Fail(QStringLiteral("Einkaufsort %1 ungültig").arg(k));
    }
    FEOBytes = OwnCopy(eo);
}

void TMAData::LoadMALists(TByteReader& r) {
    r.SetError(Damaged(FFileName, QStringLiteral("MA-Listen unvollständig")));
    const qint32 l = r.I32();
    const TByteView lists = r.Take(qint64(l) * MAListSize);
    FMALists.resize(std::size_t(l));
    for (qint32 k = 0; k < l; ++k) {
        const char* p = lists.Data() + qsizetype(k) * MAListSize;
        TMAList& t = FMALists[std::size_t(k)];
        t.ID = quint8(p[0]);
        // Byte 1 of the record is filler, which ToBytes writes as 0.
        t.Traeger = LE::Load<quint16>(p + 2);
        t.Name = LE::Load<qint32>(p + 4);
        // Traeger must be a valid index of the state table and Name one of the texts, so the texts
        // have to be loaded before.
        if (t.ID > MAListIDMax || t.Traeger >= MATraegerCount || t.Name < 0 || t.Name >= FNames.size())
            Fail(QStringLiteral("MA-Liste %1 ungültig").arg(k));
    }
}

void TMAData::LoadLesedaten(TByteReader& r) {
    r.SetError(Damaged(FFileName, QStringLiteral("Lesedaten unvollständig")));
    const qint32 n = r.I32();
    const TByteView nkv = r.Take(qint64(n) * TNKVValue::Size);
    FNKVBytes = OwnCopy(nkv);
    FNKVCount = n;
    // One limit per byte: the code's low and high byte, NValue up to 100, and the four bytes of
    // KValue and VValue, which may hold anything.
    if (AnyByteAbove<TNKVValue::Size>(nkv.Data(), n,
                                      {255, HighByteLimit(MATraegerCount - 1), 100, 255, 255, 255, 255})) {
        const qint32 k = FirstBad(n, [&](qint32 k) {
            const TNKVValue t = TNKVValue::Read(nkv.Data() + qsizetype(k) * TNKVValue::Size);
            return t.Traeger >= MATraegerCount || t.NValue > 100;
        });
        if (k >= 0)
            Fail(QStringLiteral("Lesedatensatz %1 ungültig").arg(k));
    }
    for (qint32 i = 0; i < FGesNum; ++i) {
        const TInterview& t = FInterviews[std::size_t(i)];
        // Unlike the shopping places, reading records carry a position from the file. The sum is
        // made in 64 bits so that a position near the 32-bit limit cannot wrap. NKVOf relies on
        // this check and tests no range itself. A position equal to n is fine with a count of 0.
        if (t.NKVPos < 0 || qint64(t.NKVPos) + t.NKVCnt > n)
            Fail(QStringLiteral("Die Lesedaten von Interview %1 liegen außerhalb").arg(i));
    }
}

void TMAData::LoadStates(TByteReader& r) {
    // States beyond the last newspaper code have no code to belong to; they are skipped.
    r.SetError(Damaged(FFileName, QStringLiteral("Status unvollständig")));
    const qint32 s = r.I32();
    const TByteView states = r.Take(s);
    const qint32 known = std::min(s, MATraegerCount);
    // With one-byte fields the quick test is exact, so FirstBad surely finds a record and its
    // answer needs no check for -1.
    if (AnyByteAbove<1>(states.Data(), known, {msCalc2})) {
        const qint32 k = FirstBad(known, [&](qint32 k) { return quint8(states.Data()[k]) > msCalc2; });
        Fail(QStringLiteral("Status %1 von Träger %2 ungültig").arg(quint8(states.Data()[k])).arg(k));
    }
    // A file with fewer states than newspaper codes leaves the remaining ones at msNo.
    FStates.assign(MATraegerCount, msNo);
    std::memcpy(FStates.data(), states.Data(), std::size_t(known));
}

void TMAData::LoadGOber(TByteReader& r) {
    r.SetError(Damaged(FFileName, QStringLiteral("Obergebiete unvollständig")));
    const TByteView ober = r.Take(GOberSize);
    // Copied before the check because GOber reads from FGOberBytes.
    FGOberBytes = OwnCopy(ober);
    if (AnyByteAbove<2>(ober.Data(), MAGebietMax * MAOberCount, {255, HighByteLimit(MAGebietMax)}))
        for (qint32 k = 1; k <= MAGebietMax; ++k)
            for (const quint16 p : GOber(k))
                if (p > MAGebietMax)
                    Fail(QStringLiteral("Gebiet %1 hat das ungültige Obergebiet %2").arg(k).arg(p));
}

// ---- identification

double TMAData::GesTsd() const { return SafeDiv(FGesMio, FGesNum) * 1000; }

QString TMAData::GetID() const {
    // 64 + 1 is the code of "A", so year 2024 and version 2 give "MA TZD 2024 B". Versions outside
    // 1 to 26 show "?".
    const QChar letter = FVersion >= 1 && FVersion <= 26 ? QChar(64 + FVersion) : QChar(u'?');
    return QStringLiteral("MA TZD %1 %2").arg(FJahr).arg(letter);
}

QString TMAData::GetItemID() const { return QStringLiteral("MAZ%1").arg(FJahr); }

// Answers the question number unchanged where it may be used with this survey, otherwise 0. The
// comparison is one of texts and works because the years have four digits. For "MAZ2010" number
// 300 stays, while 100 gives 0 unless that is this survey's own ID.
qint32 TMAData::ValidKonst(const QString& itemID, qint32 konst) const {
    // Question numbers kept their meaning from 2011 on; of 2010 only the core questions did.
    if (itemID == GetItemID() || (itemID == u"MAZ2010" && konst >= 200 && konst <= 472) ||
        QString::compare(itemID, u"MAZ2011", Qt::CaseSensitive) >= 0)
        return konst;
    return 0;
}

// ---- contents

const TMAItem* TMAData::Item(qint32 i) const {
    // The items are held by pointer, so an address handed out survives the growth of FItems, but
    // not DeleteItem of that item.
    return i >= 0 && std::size_t(i) < FItems.size() ? FItems[std::size_t(i)].get() : nullptr;
}

QString TMAData::GetName(qint32 i) const { return i >= 0 && i < FNames.size() ? FNames.at(i) : QString(); }

// A view into FNKVBytes without a copy. Adding records may move the buffer, so the view must not
// be kept across AddNKVValue; the same goes for shopping places and AddEinkaufsort.
TRecords<TNKVValue> TMAData::NKVValues() const { return {FNKVBytes.constData(), std::size_t(FNKVCount)}; }

TRecords<TEinkaufsort> TMAData::Einkaufsorte() const { return {FEOBytes.constData(), std::size_t(FEOCount)}; }

TRecords<TNKVValue> TMAData::NKVOf(qint32 i) const {
    if (i < 0 || i >= FGesNum)
        return {};
    const TInterview& t = FInterviews[std::size_t(i)];
    return {FNKVBytes.constData() + qsizetype(t.NKVPos) * TNKVValue::Size, std::size_t(t.NKVCnt)};
}

TRecords<TEinkaufsort> TMAData::EinkaufsorteOf(qint32 i) const {
    if (i < 0 || i >= FGesNum)
        return {};
    const TInterview& t = FInterviews[std::size_t(i)];
    return {FEOBytes.constData() + qsizetype(t.EOPos) * TEinkaufsort::Size, std::size_t(t.EOCnt)};
}

std::array<quint16, MAOberCount> TMAData::GOber(qint32 gebiet) const {
    std::array<quint16, MAOberCount> list{};
    // An area out of range, or a missing table, answers a list of zeros, which callers read as no
    // parents.
    if (gebiet < 1 || gebiet > MAGebietMax || FGOberBytes.size() < GOberSize)
        return list;
    const char* p = FGOberBytes.constData() + qsizetype(gebiet - 1) * MAOberCount * 2;
    for (std::size_t j = 0; j < list.size(); ++j)
        list[j] = LE::Load<quint16>(p + 2 * j);
    return list;
}

// The parents, their parents and so on, nearest first and each once. The first call builds the
// lists for all areas; call_once lets several threads ask at the same time. The span points into
// FAncCodes, which stays unchanged after that.
std::span<const quint16> TMAData::Ancestors(qint32 gebiet) const {
    if (gebiet < 1 || gebiet > MAGebietMax)
        return {};
    std::call_once(FAncestorsOnce, [this] { BuildAncestors(); });
    const std::size_t k = std::size_t(gebiet);
    // The ancestors of area k lie from FAncStart[k] up to FAncStart[k + 1], which is why the table
    // has one entry beyond the last area.
    return {FAncCodes.data() + FAncStart[k], std::size_t(FAncStart[k + 1] - FAncStart[k])};
}

void TMAData::BuildAncestors() const {
    FAncStart.assign(MAGebietMax + 2, 0);
    FAncCodes.clear();
    // Holds the last area whose walk met a code. As k differs in each round, the table needs no
    // clearing between the walks.
    std::vector<qint32> seen(MAGebietMax + 1, 0);
    for (qint32 k = 1; k <= MAGebietMax; ++k) {
        FAncStart[std::size_t(k)] = qint32(FAncCodes.size());
        seen[std::size_t(k)] = k; // an area is not its own ancestor, whatever a list says
        // Walks the parent lists breadth first; every code enters once, so a cycle ends the walk.
        for (std::size_t next = FAncCodes.size(), at = std::size_t(k);; at = FAncCodes[next++]) {
            // The codes appended for k serve as the queue as well. With 3 as the parent of 7 and 1
            // as the parent of 3, the walk from 7 appends 3, then takes 3 and appends 1, then
            // takes 1 and finds nothing. The result is 3, 1.
            for (const quint16 p : GOber(qint32(at)))
                if (p != 0 && seen[p] != k) {
                    seen[p] = k;
                    FAncCodes.push_back(p);
                }
            // Every appended code has been expanded, so the walk for k is complete.
            if (next == FAncCodes.size())
                break;
        }
    }
    FAncStart[MAGebietMax + 1] = qint32(FAncCodes.size());
    // Numbers the areas that are an ancestor of some area, in the order they first turn up. Slot
    // gives the number or -1, and Codes leads back from the number to the area.
    FAncIndex.Slot.assign(MAGebietMax + 1, -1);
    FAncIndex.Codes.clear();
    for (const quint16 a : FAncCodes)
        if (FAncIndex.Slot[a] < 0) {
            FAncIndex.Slot[a] = qint32(FAncIndex.Codes.size());
            FAncIndex.Codes.push_back(a);
        }
}

const TMAData::TAncestorIndex& TMAData::AncestorIndex() const {
    std::call_once(FAncestorsOnce, [this] { BuildAncestors(); });
    return FAncIndex;
}

// ---- items

const TMAItem* TMAData::GetItem(qint32 konst, qint32 wert) const {
    // A linear search; where several items share the pair, the first one is answered, and nullptr
    // where none matches.
    for (const auto& item : FItems)
        if (item->Rec.Konst == konst && item->Rec.Wert == wert)
            return item.get();
    return nullptr;
}

// Without an item it answers an empty set sized for all interviews, so callers can combine the
// result without a special case. The reference to an item's set ends with the item.
const TXBools& TMAData::GetIBools(const TMAItem* item) const { return item ? item->Bools : FEmpty; }

QString TMAData::GetFNameExt(const TMAItem* item) const {
    if (!item)
        return {};
    const TMAItemRec& m = item->Rec;
    QString text = GetName(m.MName);
    // The name alone is ambiguous when an item with the same TName and the same name text belongs
    // to another Merkmal. The texts are compared as well as the indexes, because a loaded file may
    // hold the same text twice.
    const bool asked = std::any_of(FItems.begin(), FItems.end(), [&](const auto& o) {
        return o->Rec.TName == m.TName && o->Rec.Merkmal != m.Merkmal &&
               (o->Rec.MName == m.MName || GetName(o->Rec.MName) == text);
    });
    if (asked) {
        // Counts the items sharing this Merkmal, so two questions of the same name can be told
        // apart, as in "Name (5 Einträge)".
        const auto n =
            std::count_if(FItems.begin(), FItems.end(), [&](const auto& o) { return o->Rec.Merkmal == m.Merkmal; });
        text += QStringLiteral(" (%1 Einträge)").arg(n);
    }
    return text;
}

void TMAData::DeleteItem(qint32 konst, qint32 wert) {
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [&](const auto& i) { return i->Rec.Konst == konst && i->Rec.Wert == wert; });
    // Removes the first match only and ignores a pair that does not exist. Pointers to the item
    // from Item, GetItem or AddMAItem are invalid afterwards.
    if (it != FItems.end())
        FItems.erase(it);
}

// ---- interview sets and areas

void TMAData::CompleteGBools(TXBools& gb) const {
    // Bits are addressed by area code, so the set needs room for the codes 0 to MAGebietMax.
    if (gb.Bits() < MAGebietMax + 1)
        gb.Resize(MAGebietMax + 1);
    if (EmptyXBools(gb))
        return;
    // Adds each area that lies below a chosen one. With 3 as the parent of 7, a set holding 3
    // gains 7. Bits set during the loop do not distort it: what lies below an added area also lies
    // below the chosen one that caused it.
    for (qint32 k = 1; k <= MAGebietMax; ++k) {
        if (GetXBool(gb, k))
            continue;
        for (const quint16 a : Ancestors(k))
            if (GetXBool(gb, a)) {
                SetXBool(gb, k);
                break;
            }
    }
}

// Tests the interview's own area code only. If a chosen area is to include the areas below it, the
// set must have gone through CompleteGBools first.
TXBools TMAData::GetIBoolsWO(const TXBools& gb) const {
    TXBools r(FGesNum);
    for (qint32 i = 0; i < FGesNum; ++i)
        if (GetXBool(gb, FInterviews[std::size_t(i)].Gebiet))
            SetXBool(r, i);
    return r;
}

// Marks interviews with a shopping place that meets both conditions at once: its product range is
// in pb and its area is in gb. Bit n of pb stands for Bereich n, so pb = 5 takes the ranges 0 and
// 2.
TXBools TMAData::GetIBoolsEO(const TXBools& gb, TProduktbereiche pb) const {
    TXBools r(FGesNum);
    for (qint32 i = 0; i < FGesNum; ++i)
        for (const TEinkaufsort& e : EinkaufsorteOf(i))
            if ((pb >> e.Bereich & 1) != 0 && GetXBool(gb, e.Gebiet)) {
                SetXBool(r, i);
                // One fitting place is enough, and the bit is set just once.
                break;
            }
    return r;
}

// Here gb is tested against the interview's own area, and a shopping place has to fit by product
// range alone, wherever it lies.
TXBools TMAData::GetIBoolsKWO(const TXBools& gb, TProduktbereiche pb) const {
    TXBools r(FGesNum);
    for (qint32 i = 0; i < FGesNum; ++i) {
        if (!GetXBool(gb, FInterviews[std::size_t(i)].Gebiet))
            continue;
        for (const TEinkaufsort& e : EinkaufsorteOf(i))
            if ((pb >> e.Bereich & 1) != 0) {
                SetXBool(r, i);
                break;
            }
    }
    return r;
}

TGGesamt TMAData::GetWOGesamt() const {
    TGGesamt own(MAGebietMax + 1, 0.0);
    // Weights are stored in thousandths: 1250 counts as 1.25 cases.
    for (const TInterview& t : FInterviews)
        own[t.Gebiet] += t.Gewicht / 1000.0;
    // Every area's own cases go once to each area above it.
    TGGesamt r = own;
    // The amounts passed up are read from own, not from r. With 3 below 7 and 7 below 9, the cases
    // of 3 go to 7 and to 9; reading r for 7 would pass them to 9 a second time.
    for (qint32 k = 1; k <= MAGebietMax; ++k)
        if (own[std::size_t(k)] != 0)
            for (const quint16 a : Ancestors(k))
                r[a] += own[std::size_t(k)];
    return r;
}

// ---- plans and states

void TMAData::TraegerToMAPlan(TMAPlan& p, qint32 traeger, quint16 cnt) {
    // A code outside the plan is ignored without an error.
    if (traeger >= 0 && std::size_t(traeger) < p.size())
        p[std::size_t(traeger)] = cnt;
}

TMAState TMAData::GetState(qint32 traeger) const {
    return traeger >= 0 && std::size_t(traeger) < FStates.size() ? FStates[std::size_t(traeger)] : msNo;
}

QString TMAData::GetStateStr(qint32 traeger) const {
    switch (GetState(traeger)) {
    case msRaw: return QStringLiteral("original");
    case msCalc1:
    case msCalc2: return QStringLiteral("berechnet");
    default: return QStringLiteral("nein");
    }
}

// Registers teil as a part of the combination traeger and gives the combination its state. Calls
// are ignored when a code is out of range, when a newspaper is named as its own part, or when the
// combination has original data, which a calculated state must not replace.
void TMAData::AddKombiTeil(qint32 traeger, qint32 teil, TMAState state) {
    // After the merge a new part would never reach the combination's records: its state stays.
    if (FKombisDone || traeger < 0 || traeger >= MATraegerCount || teil < 0 || teil >= MATraegerCount ||
        traeger == teil || GetState(traeger) == msRaw)
        return;
    // The table is made with the first combination; until then Kombis answers an empty span.
    if (FKombis.empty())
        FKombis.resize(MATraegerCount);
    // Every newspaper view registers its combinations; a part counts once all the same.
    std::vector<quint16>& list = FKombis[std::size_t(teil)];
    if (std::find(list.begin(), list.end(), traeger) == list.end())
        list.push_back(quint16(traeger));
    FStates[std::size_t(traeger)] = state;
}

// The span ends when AddKombiTeil appends to the same list.
std::span<const quint16> TMAData::Kombis(qint32 teil) const {
    if (teil < 0 || std::size_t(teil) >= FKombis.size())
        return {};
    return FKombis[std::size_t(teil)];
}

// ---- building

std::unique_ptr<TMAData> TMAData::Create(const QString& fileName, qint32 jahr, qint32 version, qint32 gesNum,
                                         qint32 gesKonst, double gesMio) {
    if (gesNum < 0)
        RaiseError(QStringLiteral("Ungültige Interviewzahl %1").arg(gesNum));
    std::unique_ptr<TMAData> d(new TMAData);
    // Opens the data to AddNKVValue and AddEinkaufsort, which refuse loaded surveys.
    d->FIsNew = true;
    d->FFileName = fileName;
    d->FJahr = jahr;
    d->FVersion = version;
    d->FGesNum = gesNum;
    d->FGesKonst = gesKonst;
    d->FGesMio = gesMio;
    d->FInterviews.resize(std::size_t(gesNum));
    d->FStates.assign(MATraegerCount, msNo);
    // All parent codes 0: until SetGOber is called, no area has an area above it.
    d->FGOberBytes = QByteArray(GOberSize, '\0');
    d->FEmpty = TXBools(gesNum);
    return d;
}

// Answers the index of a text and appends it only when it is new, so equal names share one entry.
// Breaks are replaced before the lookup, so the search sees the form that is stored.
qint32 TMAData::AddName(const QString& n) {
    const QString text = OneLine(n);
    if (FNameIndex.isEmpty())
        for (qint32 i = qint32(FNames.size()) - 1; i >= 0; --i)
            FNameIndex.insert(FNames.at(i), i);
    const auto it = FNameIndex.constFind(text);
    if (it != FNameIndex.constEnd())
        return it.value();
    // AddMAItem narrows the index to 16 bits, so MANameMax must not allow an index beyond that
    // range.
    if (FNames.size() >= MANameMax)
        RaiseError(QStringLiteral("Die Umfrage kann höchstens %1 Texte halten.").arg(MANameMax));
    FNames.append(text);
    FNameIndex.insert(text, qint32(FNames.size() - 1));
    return qint32(FNames.size() - 1);
}

void TMAData::AddPBereich(qint32 id, const QString& n) {
    if (id < 0 || id > MAPBereichMax)
        RaiseError(QStringLiteral("Ungültiger Produktbereich %1").arg(id));
    // The position in the list is the ID, so gaps are filled with empty texts: ID 3 in an empty
    // list makes four entries. Empty lines survive saving and loading.
    while (FPBereiche.size() <= id)
        FPBereiche.append(QString());
    FPBereiche[id] = OneLine(n);
}

void TMAData::AddMMAList(qint32 id, qint32 traeger, const QString& n) {
    if (id < 0 || id > MAListIDMax || traeger < 0 || traeger >= MATraegerCount)
        RaiseError(QStringLiteral("Ungültige MA-Liste %1 (Träger %2)").arg(id).arg(traeger));
    FMALists.push_back({quint8(id), quint16(traeger), AddName(n)});
    // A newspaper with an MA list counts as having original data, which makes AddKombiTeil leave
    // its state alone.
    FStates[std::size_t(traeger)] = msRaw;
}

TMAItem* TMAData::AddMAItem(const QString& tName, const QString& mName, const QString& wName, quint16 merkmal,
                            quint16 konst, quint16 wert) {
    auto item = std::make_unique<TMAItem>();
    // The record holds konst before merkmal, while the parameters come the other way round. The
    // texts enter the table in the order they stand here.
    item->Rec = {quint16(AddName(tName)), quint16(AddName(mName)), quint16(AddName(wName)), konst, merkmal, wert};
    item->Bools = TXBools(FGesNum);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TMAData::CheckInterview(qint32 i) const {
    if (i < 0 || i >= FGesNum)
        RaiseError(QStringLiteral("Ungültiges Interview %1 (%2 Interviews)").arg(i).arg(FGesNum));
}

void TMAData::SetInterview(qint32 i, quint16 gebiet, quint16 gewicht, quint8 alter, quint16 eink, quint16 hhEink) {
    CheckInterview(i);
    if (gebiet > MAGebietMax)
        RaiseError(QStringLiteral("Ungültiges Gebiet %1").arg(gebiet));
    // The counts and positions of reading records and shopping places stay untouched, so this may
    // be called before or after they are added.
    TInterview& t = FInterviews[std::size_t(i)];
    t.Gebiet = gebiet;
    t.Gewicht = gewicht;
    t.Alter = alter;
    t.Eink = eink;
    t.HHEink = hhEink;
}

// The records of an interview must lie together, as it keeps just a start and a count. Interviews
// are therefore filled in ascending order, gaps allowed: adding for 0, 0, 2 gives interview 0
// position 0 and count 2, and interview 2 position 2. A record for interview 1 is then refused.
void TMAData::AddNKVValue(qint32 i, const TNKVValue& r) {
    CheckInterview(i);
    if (!FIsNew || i < FNKVBuild)
        RaiseError(QStringLiteral("Lesedaten werden Interview für Interview in ihrer Reihenfolge angelegt."));
    if (r.Traeger >= MATraegerCount || r.NValue > 100)
        RaiseError(QStringLiteral("Ungültige Lesedaten (Träger %1, %2 %)").arg(r.Traeger).arg(r.NValue));
    TInterview& t = FInterviews[std::size_t(i)];
    // The file holds this count in one byte.
    if (t.NKVCnt >= 255)
        RaiseError(QStringLiteral("Interview %1 hat mehr als 255 Lesedaten.").arg(i));
    if (t.NKVCnt == 0)
        t.NKVPos = FNKVCount;
    r.Append(FNKVBytes);
    ++FNKVCount;
    ++t.NKVCnt;
    FNKVBuild = i;
}

// Follows the rules of AddNKVValue but keeps its own marker, FEOBuild, so the two kinds may be
// added in turns. The ascending order also matches the reader, which derives the positions from
// the counts.
void TMAData::AddEinkaufsort(qint32 i, const TEinkaufsort& e) {
    CheckInterview(i);
    if (!FIsNew || i < FEOBuild)
        RaiseError(QStringLiteral("Einkaufsorte werden Interview für Interview in ihrer Reihenfolge angelegt."));
    if (e.Bereich > MAPBereichMax || e.Gebiet > MAGebietMax)
        RaiseError(QStringLiteral("Ungültiger Einkaufsort (Bereich %1, Gebiet %2)").arg(e.Bereich).arg(e.Gebiet));
    TInterview& t = FInterviews[std::size_t(i)];
    if (t.EOCnt >= 255)
        RaiseError(QStringLiteral("Interview %1 hat mehr als 255 Einkaufsorte.").arg(i));
    if (t.EOCnt == 0)
        t.EOPos = FEOCount;
    e.Append(FEOBytes);
    ++FEOCount;
    ++t.EOCnt;
    FEOBuild = i;
}

// Replaces the whole parent list of an area; unused places are set to 0. A 0 in the input is
// accepted and means no parent, while the area itself is refused as its own parent.
void TMAData::SetGOber(qint32 gebiet, std::span<const quint16> obers) {
    if (gebiet < 1 || gebiet > MAGebietMax || obers.size() > std::size_t(MAOberCount))
        RaiseError(QStringLiteral("Ungültige Obergebiete von Gebiet %1").arg(gebiet));
    for (const quint16 p : obers)
        if (p > MAGebietMax || p == gebiet)
            RaiseError(QStringLiteral("Ungültiges Obergebiet %1 von Gebiet %2").arg(p).arg(gebiet));
    // The ancestor lists are built once and not renewed, so a later change of parents would not
    // reach them. A filled FAncStart shows that they exist.
    if (!FAncStart.empty())
        RaiseError(QStringLiteral("Obergebiete werden vor der ersten Auswertung gesetzt."));
    char* p = FGOberBytes.data() + qsizetype(gebiet - 1) * MAOberCount * 2;
    for (std::size_t j = 0; j < std::size_t(MAOberCount); ++j)
        LE::Store<quint16>(p + 2 * j, j < obers.size() ? obers[j] : quint16(0));
}

void TMAData::SetState(qint32 traeger, TMAState s) {
    if (traeger < 0 || traeger >= MATraegerCount || s > msCalc2)
        RaiseError(QStringLiteral("Ungültiger Status von Träger %1").arg(traeger));
    FStates[std::size_t(traeger)] = s;
}

QByteArray TMAData::ToBytes() const {
    // Must be the formula of LoadItems, since the file does not state the size of an item's set.
    const qint64 words = qint64(FGesNum) / 64 + 1;
    QByteArray out;
    // An estimate that spares regrowing the buffer; its correctness does not matter to the result.
    // The 28 bytes are the head: five 32-bit numbers and one 64-bit number.
    out.reserve(qsizetype(28 + qint64(FGesNum) * InterviewSize + qint64(FItems.size()) * (ItemRecSize + 8 * words) +
                          qint64(FNKVCount) * TNKVValue::Size + MATraegerCount + GOberSize + 4096));
    AppendI32(out, 10);
    AppendI32(out, FJahr);
    AppendI32(out, FVersion);
    AppendI32(out, FGesNum);
    AppendF64(out, FGesMio);
    AppendI32(out, FGesKonst);

    // Parents are written for the areas the interviews refer to.
    std::vector<bool> used(MAGebietMax + 1, false);
    const qint32 records = FNKVCount;
    qint64 running = 0;
    for (qint32 i = 0; i < FGesNum; ++i) {
        const TInterview& t = FInterviews[std::size_t(i)];
        // In memory the count may exceed what the file's single byte can hold; saving raises then
        // instead of cutting it off.
        if (t.NKVCnt > 255)
            RaiseError(QStringLiteral("Interview %1 hat mehr als 255 Lesedaten.").arg(i));
        used[t.Gebiet] = true;
        for (const TEinkaufsort& e : EinkaufsorteOf(i))
            used[e.Gebiet] = true;
        AppendU16(out, t.Gebiet);
        AppendU16(out, t.Gewicht);
        AppendU8(out, t.Alter);
        AppendU16(out, t.Eink);
        AppendU16(out, t.HHEink);
        AppendU8(out, t.EOCnt);
        AppendU8(out, quint8(t.NKVCnt));
        // An interview without records points where its records would begin.
        AppendI32(out, t.NKVCnt > 0 ? t.NKVPos : qint32(std::min<qint64>(running, records)));
        // Running total for the positions of interviews without records. It is capped at the
        // number of records above, so that the position passes the range check in LoadLesedaten.
        running += t.NKVCnt;
    }

    AppendI32(out, qint32(FItems.size()));
    for (const auto& item : FItems) {
        const TMAItemRec& r = item->Rec;
        // The order is the one LoadItems reads, with Konst before Merkmal.
        for (const quint16 v : {r.TName, r.MName, r.WName, r.Konst, r.Merkmal, r.Wert})
            AppendU16(out, v);
        TXBools b(FGesNum);
        OrXBools(b, item->Bools, b); // sized to GesNum, spare bits clear
        for (const quint64 w : b.Words()) {
            // Low half first, which gives the little-endian 64-bit word that LoadItems expects.
            AppendU32(out, quint32(w));
            AppendU32(out, quint32(w >> 32));
        }
    }

    AppendLines(out, FNames);
    AppendLines(out, FPBereiche);

    // The records in interview order, as the reader counts them off.
    qint64 eoCount = 0;
    // Summed from the interviews instead of taken from FEOCount, because a loaded file may hold
    // records that no interview claims.
    for (const TInterview& t : FInterviews)
        eoCount += t.EOCnt;
    AppendI32(out, qint32(eoCount));
    for (qint32 i = 0; i < FGesNum; ++i)
        out.append(EinkaufsorteOf(i).data(), qsizetype(EinkaufsorteOf(i).size()) * TEinkaufsort::Size);

    AppendI32(out, qint32(FMALists.size()));
    for (const TMAList& l : FMALists) {
        AppendU8(out, l.ID);
        AppendU8(out, 0);
        AppendU16(out, l.Traeger);
        AppendI32(out, l.Name);
    }

    AppendI32(out, records);
    // Written whole and in the order held in memory, since the positions written with the
    // interviews refer to this order.
    out.append(NKVValues().data(), qsizetype(records) * TNKVValue::Size);

    AppendI32(out, MATraegerCount);
    const qsizetype states = out.size();
    // Load and Create both give FStates MATraegerCount entries, so the loop fills exactly the
    // space added here.
    out.resize(states + MATraegerCount);
    for (std::size_t k = 0; k < FStates.size(); ++k)
        out[states + qsizetype(k)] = char(FStates[k]);

    const qsizetype ober = out.size();
    // Starts as zeros, so areas that no interview and no shopping place refers to are written
    // without parents.
    out.resize(ober + GOberSize, '\0');
    for (qint32 k = 1; k <= MAGebietMax; ++k)
        if (used[std::size_t(k)])
            std::memcpy(out.data() + ober + qsizetype(k - 1) * MAOberCount * 2,
                        FGOberBytes.constData() + qsizetype(k - 1) * MAOberCount * 2, MAOberCount * 2);
    return out;
}

// The bytes are complete before SaveBytes runs, so an error raised while they are laid out leaves
// the file as it was.
void TMAData::Save() const { SaveBytes(FFileName, ToBytes()); }
