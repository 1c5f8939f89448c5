#include "files/unRecStream.h"

#include "base/unAnsi.h"
#include "files/unSaveFile.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

[[noreturn]] void RaiseRecStream(const char* text = "RecStream") { RaiseError(QString::fromLatin1(text)); }

QString Damaged(const QString& name, const QString& detail) {
    if (name.isEmpty())
        return QStringLiteral("Die Datei ist fehlerhaft: %1.").arg(detail);
    return QStringLiteral("Die Datei \"%1\" ist fehlerhaft: %2.").arg(name, detail);
}

// Lines as the system's string lists take them from a text: broken at CR, LF or CR LF; a
// last line without a break counts, a break at the very end adds no empty line.
template <typename F> void SplitLines(QStringView text, F&& line) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != '\r' && c != '\n')
            continue;
        line(start, i - start);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        line(start, text.size() - start);
}

QString Utf16(const char* p, qsizetype bytes, bool bigEndian) {
    QString s(bytes / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const quint16 u = LE::Load<quint16>(p + 2 * i);
        s[i] = QChar(bigEndian ? quint16((u >> 8) | (u << 8)) : u);
    }
    return s;
}

// Pages of a read-only file mapping wholly inside from..to leave memory; reading them again
// brings them back from the file.
void ReleasePages(const void* from, const void* to) {
#ifdef Q_OS_LINUX
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr a = (quintptr(from) + page - 1) / page * page;
    const quintptr b = quintptr(to) / page * page;
    if (b > a)
        madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

// The string pool: ANSI, unless a byte-order mark says UTF-8 or UTF-16.
QString PoolText(TByteView pool) {
    const char* p = pool.Data();
    const qsizetype n = pool.Size();
    auto starts = [&](const char* bom, qsizetype len) { return n >= len && std::memcmp(p, bom, len) == 0; };
    if (starts("\xEF\xBB\xBF", 3))
        return QString::fromUtf8(p + 3, n - 3);
    if (starts("\xFF\xFE", 2))
        return Utf16(p + 2, n - 2, false);
    if (starts("\xFE\xFF", 2))
        return Utf16(p + 2, n - 2, true);
    return AnsiToString(p, n);
}

// The record type of a key "<type>*<code>"; -1 when the key has no such form. star is where
// the code begins, less one.
qint64 KeyType(QStringView key, qsizetype& star) {
    qint64 type = 0;
    for (star = 0; star < key.size() && star <= 9; ++star) {
        const char16_t c = key[star].unicode();
        if (c == u'*')
            return star == 0 ? -1 : type;
        if (c < '0' || c > '9')
            return -1;
        type = type * 10 + (c - '0');
    }
    return -1;
}

qint64 KeyType(QStringView key) {
    qsizetype star = 0;
    return KeyType(key, star);
}

// The system's trimming: every character up to the blank counts as space.
QString TrimmedText(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// The numbers of a code "<a>", "<a>*<b>" or "<a>*<b>*<c>" written as QString::number writes
// them (no sign but "-", no leading zeros, no "-0"; a within 64 bits, b and c within 32 bits).
// Other codes are texts only: a lookup by number can never ask for them.
template <typename TKey> bool ParseNumKey(QStringView s, TKey& key) {
    key = TKey{0, 0, 0, 0};
    qsizetype i = 0;
    for (int part = 0; part < 3; ++part) {
        const bool negative = i < s.size() && s[i] == u'-';
        if (negative)
            ++i;
        const qsizetype start = i;
        const quint64 limit =
            (part == 0 ? quint64(std::numeric_limits<qint64>::max()) : quint64(std::numeric_limits<qint32>::max())) +
            (negative ? 1 : 0);
        quint64 magnitude = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            const unsigned digit = s[i].unicode() - u'0';
            if (magnitude > (limit - digit) / 10)
                return false;
            magnitude = magnitude * 10 + digit;
        }
        const qsizetype digits = i - start;
        if (digits == 0 || (s[start] == u'0' && (digits > 1 || negative)))
            return false;
        const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
        if (part == 0)
            key.A = value;
        else if (part == 1)
            key.B = qint32(value);
        else
            key.C = qint32(value);
        key.N = part + 1;
        if (i == s.size())
            return true;
        if (s[i] != u'*')
            return false;
        ++i;
    }
    return false;
}

template <typename TKey> std::size_t HashOf(const TKey& k) {
    quint64 h = quint64(k.A) * 0x9E3779B97F4A7C15ull;
    h ^= (quint64(quint32(k.B)) << 32 | quint32(k.C)) * 0xC2B2AE3D27D4EB4Full + quint64(k.N);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return std::size_t(h ^ (h >> 29));
}

} // namespace

int CompareOrdinal(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TByteView TRecFind::GetRec(qint32 i) const {
    if (!FRec0 || i < 0 || i >= FCount)
        RaiseError(QStringLiteral("Ungültiger Datensatzindex %1 (%2 Datensätze)").arg(i).arg(FCount));
    return TByteView(FRec0 + qint64(i) * FSize, FSize);
}

QString TRecCodeFind::Code(qint32 i) const {
    if (!FList || i < 0 || i >= FCount)
        RaiseError(QStringLiteral("Ungültiger Schlüsselindex %1 (%2 Schlüssel)").arg(i).arg(FCount));
    const QString key = FList->Key(FStart + i);
    return key.mid(key.indexOf(u'*') + 1);
}

TByteView RecOfTwo(const TRecFind& a, const TRecFind& b, qint32 i) {
    return i < a.FCount ? a.GetRec(i) : b.GetRec(i - a.FCount);
}

// ---- reading

std::unique_ptr<TRecStream> TRecStream::Open(const QString& fileName) {
    // Only a regular file: a pipe or a device given as data file would be waited for.
    auto f = std::make_unique<QFile>(fileName);
    if (!OpenRegularFile(*f))
        RaiseError(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fileName));
    // Mapped, the file is read where it lies, and only the pages the program looks at take
    // memory; a new data file replaces this one under its name and leaves the mapping alone.
    const qint64 size = f->size();
    if (uchar* p = size > 0 ? f->map(0, size) : nullptr) {
        std::unique_ptr<TRecStream> s(new TRecStream);
        s->Mapped = std::move(f);
        s->Load(QByteArray::fromRawData(reinterpret_cast<const char*>(p), size), fileName);
        // The key text has been read whole for the checks and the index; later only a lookup by
        // text reads a few of its lines, and the string pool has been copied. Their pages go back
        // to the file cache, and the mapping reads them in again where they are used.
        if (s->OwnKeyText.isEmpty()) // else the keys were copied, and the copy is read
            ReleasePages(s->KeyText.data(), s->KeyText.data() + s->KeyText.size());
        ReleasePages(s->DataPtr + s->DataLen, s->Buf.constData() + s->Buf.size());
        return s;
    }
    QByteArray bytes = f->readAll();
    if (f->error() != QFileDevice::NoError)
        RaiseError(QStringLiteral("\"%1\" kann nicht gelesen werden.").arg(fileName));
    return FromBytes(std::move(bytes), fileName);
}

std::unique_ptr<TRecStream> TRecStream::FromBytes(QByteArray bytes, const QString& name) {
    std::unique_ptr<TRecStream> s(new TRecStream);
    s->Load(std::move(bytes), name);
    return s;
}

TRecStream::~TRecStream() = default;

void TRecStream::Load(QByteArray bytes, const QString& name) {
    Buf = std::move(bytes);
    TByteReader r{TByteView(Buf), Damaged(name, QStringLiteral("Größentabelle unvollständig"))};

    const qint32 n = r.I32();
    if (n < 0 || qint64(n) * 4 > r.Remaining())
        r.Fail();
    Sizes.resize(n);
    for (qint32& size : Sizes) {
        size = r.I32();
        if (size < 0)
            RaiseError(Damaged(name, QStringLiteral("Satzgröße %1 ungültig").arg(size)));
    }

    r.SetError(Damaged(name, QStringLiteral("Schlüsseltext unvollständig")));
    const qint32 m = r.I32();
    const TByteView keyBytes = r.Take(qint64(m) * 2);
    if (std::endian::native == std::endian::little && quintptr(keyBytes.Data()) % alignof(char16_t) == 0) {
        KeyText = QStringView(reinterpret_cast<const char16_t*>(keyBytes.Data()), m);
    } else {
        OwnKeyText = Utf16(keyBytes.Data(), keyBytes.Size(), false);
        KeyText = OwnKeyText;
    }
    SplitLines(KeyText, [&](qsizetype start, qsizetype length) { Keys.push_back({qint32(start), qint32(length)}); });

    r.SetError(Damaged(name, QStringLiteral("Satzverzeichnis unvollständig")));
    InfoPtr = r.Take(qint64(Keys.size()) * 8).Data();

    r.SetError(Damaged(name, QStringLiteral("Datenbereich unvollständig")));
    const qint32 d = r.I32();
    const TByteView data = r.Take(d);
    DataPtr = data.Data();
    DataLen = d;

    // Every run must lie in the data area, right after the one before (lookups of a whole type
    // rely on it), and the keys must stand in the order the lookups search them in.
    qint64 next = 0;
    for (qint32 i = 0; i < KeyCount(); ++i) {
        const QStringView key = KeyAt(i);
        const QStringView shown = key.left(40); // a damaged key may be a whole file long
        const qint64 type = KeyType(key);
        if (type < 0 || type >= n)
            RaiseError(Damaged(name, QStringLiteral("Schlüssel \"%1\" ungültig").arg(shown)));
        if (i > 0 && CompareOrdinal(KeyAt(i - 1), key) > 0)
            RaiseError(Damaged(name, QStringLiteral("Schlüssel \"%1\" nicht sortiert").arg(shown)));
        const TRecInfo info = InfoAt(i);
        const qint32 size = Sizes[type];
        if (info.Count < 0 || info.Index != next || (size == 0 && info.Count > 0) ||
            qint64(info.Count) * size > DataLen - next)
            RaiseError(
                Damaged(name, QStringLiteral("Datensätze zu \"%1\" liegen außerhalb des Datenbereichs").arg(shown)));
        next += qint64(info.Count) * size;
    }

    Strings.clear();
    const QString pool = PoolText(r.Take(r.Remaining()));
    // Every line of the pool ends with its break, the last one too: a file cut inside the pool
    // would otherwise lose texts without a word.
    if (!pool.endsWith(u'\n') && !pool.endsWith(u'\r'))
        RaiseError(Damaged(name, QStringLiteral("Textbereich unvollständig")));
    SplitLines(pool, [&](qsizetype start, qsizetype length) { Strings.append(pool.mid(start, length)); });
    // Line 0 is the empty text whatever the file holds there; so a pool written back starts
    // with its line break again and cannot begin with bytes that read as a byte-order mark.
    if (Strings.isEmpty())
        Strings.append(QString());
    Strings[0] = QString();
    FAppendEnabled = false;
    BuildNumIndex();
}

void TRecStream::BuildNumIndex() {
    NumIndex.assign(Sizes.size(), TNumIndex());
    // The keys of a type stand together (every key of type 1 sorts before those of type 10), so
    // the index is built one run of keys after the other, through one buffer.
    std::vector<std::pair<TNumKey, qint32>> keys;
    for (qint32 first = 0, next = 0; first < KeyCount(); first = next) {
        const qint64 type = KeyType(KeyAt(first));
        keys.clear();
        for (next = first; next < KeyCount(); ++next) {
            const QStringView key = KeyAt(next);
            qsizetype star = 0;
            if (KeyType(key, star) != type)
                break;
            TNumKey k;
            if (ParseNumKey(key.sliced(star + 1), k) && k.A == qint32(k.A))
                keys.push_back({k, next});
        }
        if (keys.empty() || type < 0 || type >= qint64(NumIndex.size()))
            continue;
        TNumIndex& index = NumIndex[std::size_t(type)];
        qint64 maxCode = 0;
        bool single = true;
        bool flat = true;
        for (const auto& [k, line] : keys) {
            single = single && k.N == 1;
            flat = flat && k.N == 1 && k.A >= 0;
            maxCode = std::max(maxCode, k.A);
        }
        // Equal keys are allowed in a file: the first line counts, as the search of the key text finds it.
        if (flat && maxCode < 4 * qint64(keys.size()) + 1024) {
            index.Flat.assign(std::size_t(maxCode) + 1, -1);
            for (const auto& [k, line] : keys)
                if (index.Flat[std::size_t(k.A)] < 0)
                    index.Flat[std::size_t(k.A)] = line;
            continue;
        }
        std::size_t cap = 16;
        while (cap < keys.size() + keys.size() / 3)
            cap *= 2;
        if (single) {
            index.Slots1.resize(cap);
            for (const auto& [k, line] : keys) {
                std::size_t h = HashOf(k) & (cap - 1);
                for (;; h = (h + 1) & (cap - 1)) {
                    TNumIndex::TSlot1& slot = index.Slots1[h];
                    if (slot.Line < 0)
                        slot = {qint32(k.A), line};
                    if (slot.A == k.A)
                        break;
                }
            }
            continue;
        }
        index.Slots.resize(cap);
        for (const auto& [k, line] : keys) {
            const quint32 entry = quint32(line) | quint32(k.N) << 30;
            std::size_t h = HashOf(k) & (cap - 1);
            for (;; h = (h + 1) & (cap - 1)) {
                TNumIndex::TSlot& slot = index.Slots[h];
                if (slot.Entry == TNumIndex::Empty)
                    slot = {qint32(k.A), k.B, k.C, entry};
                if (slot.A == k.A && slot.B == k.B && slot.C == k.C && slot.Entry >> 30 == quint32(k.N))
                    break;
            }
        }
    }
}

qint32 TRecStream::FindNum(int recType, const TNumKey& key) const {
    if (recType < 0 || std::size_t(recType) >= NumIndex.size())
        return -1;
    const TNumIndex& index = NumIndex[std::size_t(recType)];
    if (!index.Slots1.empty()) {
        if (key.N != 1)
            return -1;
        const std::size_t mask = index.Slots1.size() - 1;
        for (std::size_t h = HashOf(key) & mask;; h = (h + 1) & mask) {
            const TNumIndex::TSlot1& slot = index.Slots1[h];
            if (slot.Line < 0)
                return -1;
            if (slot.A == key.A)
                return slot.Line;
        }
    }
    if (index.Slots.empty()) {
        if (key.N != 1 || key.A < 0 || key.A >= qint64(index.Flat.size()))
            return -1;
        return index.Flat[std::size_t(key.A)];
    }
    // At most three quarters of the slots are taken, so the probing ends at an empty one.
    const std::size_t mask = index.Slots.size() - 1;
    for (std::size_t h = HashOf(key) & mask;; h = (h + 1) & mask) {
        const TNumIndex::TSlot& slot = index.Slots[h];
        if (slot.Entry == TNumIndex::Empty)
            return -1;
        if (slot.A == key.A && slot.B == key.B && slot.C == key.C && slot.Entry >> 30 == quint32(key.N))
            return qint32(slot.Entry & 0x3FFFFFFF);
    }
}

TRecFind TRecStream::GetNum(int recType, const TNumKey& key) const {
    // The builder keeps its keys as texts, and a first number beyond 32 bits has no place in the index.
    if (FAppendEnabled || key.A != qint32(key.A)) {
        QString code = QString::number(key.A);
        if (key.N > 1)
            code += u'*' + QString::number(key.B);
        if (key.N > 2)
            code += u'*' + QString::number(key.C);
        return GetText(recType, code);
    }
    const qint32 line = FindNum(recType, key);
    if (line < 0)
        return TRecFind{nullptr, 0, RecSize(recType)};
    return Found(recType, InfoAt(line));
}

QStringView TRecStream::KeyAt(qint32 i) const {
    const TKeyLine& k = Keys[std::size_t(i)];
    return KeyText.sliced(k.Start, k.Length);
}

QString TRecStream::Key(qint32 i) const {
    if (i < 0 || i >= KeyCount())
        RaiseError(QStringLiteral("Ungültiger Schlüsselindex %1 (%2 Schlüssel)").arg(i).arg(KeyCount()));
    return KeyAt(i).toString();
}

TRecInfo TRecStream::Info(qint32 i) const {
    if (i < 0 || i >= KeyCount())
        RaiseError(QStringLiteral("Ungültiger Schlüsselindex %1 (%2 Schlüssel)").arg(i).arg(KeyCount()));
    return InfoAt(i);
}

qint32 TRecStream::Find(QStringView key) const {
    qint32 lo = 0, hi = KeyCount();
    while (lo < hi) {
        const qint32 mid = lo + (hi - lo) / 2;
        if (CompareOrdinal(KeyAt(mid), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

qint32 TRecStream::RecSize(int recType) const {
    return recType >= 0 && std::size_t(recType) < Sizes.size() ? Sizes[std::size_t(recType)] : 0;
}

TRecFind TRecStream::Found(int recType, const TRecInfo& info) const {
    const char* base = FAppendEnabled ? BuildData.constData() : DataPtr;
    return TRecFind{base + info.Index, info.Count, RecSize(recType)};
}

TRecFind TRecStream::Get(int recType, const QString& code) const {
    // A code of numbers is in the index; only other texts are searched for in the key text.
    if (TNumKey k; !FAppendEnabled && ParseNumKey(QStringView(code), k) && k.A == qint32(k.A))
        return GetNum(recType, k);
    return GetText(recType, code);
}

TRecFind TRecStream::GetText(int recType, const QString& code) const {
    const QString key = QString::number(recType) + u'*' + code;
    if (FAppendEnabled) {
        const auto it = BuildKeys.find(key);
        if (it == BuildKeys.end())
            return TRecFind{nullptr, 0, RecSize(recType)};
        return Found(recType, TRecInfo{it->second.Index, it->second.Count});
    }
    const qint32 i = Find(key);
    if (i >= KeyCount() || KeyAt(i) != key)
        return TRecFind{nullptr, 0, RecSize(recType)};
    return Found(recType, InfoAt(i));
}

TRecFind TRecStream::GetAll(int recType) const {
    if (FAppendEnabled)
        RaiseRecStream();
    const QString prefix = QString::number(recType) + u'*';
    const qint32 start = Find(prefix);
    qint64 count = 0;
    qint32 i = start;
    for (; i < KeyCount() && KeyAt(i).startsWith(prefix); ++i)
        count += InfoAt(i).Count;
    if (i == start)
        return TRecFind{nullptr, 0, RecSize(recType)};
    return TRecFind{DataPtr + InfoAt(start).Index, qint32(count), RecSize(recType)};
}

TRecCodeFind TRecStream::GetCodes(int recType) const {
    if (FAppendEnabled)
        RaiseRecStream();
    const QString prefix = QString::number(recType) + u'*';
    const qint32 start = Find(prefix);
    qint32 i = start;
    while (i < KeyCount() && KeyAt(i).startsWith(prefix))
        ++i;
    return TRecCodeFind{this, i - start, start};
}

QString TRecStream::GetStr(qint32 i) const {
    if (i == 0)
        return QString();
    if (i < 0 || i >= Strings.size())
        RaiseError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(i));
    return Strings.at(i);
}

qint32 TRecStream::AddStr(const QString& s) {
    QString text = s;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString trimmed = TrimmedText(text);
    if (trimmed.isEmpty() || trimmed == u"-")
        return 0;
    Strings.append(text);
    return qint32(Strings.size() - 1);
}

// ---- building

std::unique_ptr<TRecStream> TRecStream::Create(qint64 maxDataLen) {
    std::unique_ptr<TRecStream> s(new TRecStream);
    s->Clear(maxDataLen);
    return s;
}

void TRecStream::Clear(qint64 maxDataLen) {
    Buf.clear();
    DataPtr = nullptr;
    DataLen = 0;
    KeyText = {};
    OwnKeyText.clear();
    Keys.clear();
    InfoPtr = nullptr;
    OwnInfos.clear();
    NumIndex.clear();
    Strings = QStringList{QString()};
    BuildKeys.clear();
    BuildData.clear();
    MaxDataLen = std::clamp<qint64>(maxDataLen, 0, std::numeric_limits<qint32>::max());
    FAppendEnabled = true;
}

void TRecStream::SetRecSize(int recType, qint32 size) {
    if (!FAppendEnabled || recType < 0 || size < 0)
        RaiseRecStream();
    if (std::size_t(recType) >= Sizes.size())
        Sizes.resize(std::size_t(recType) + 1, 0);
    qint32& current = Sizes[std::size_t(recType)];
    if (current != 0 && current != size)
        RaiseRecStream();
    current = size;
}

qint32 TRecStream::AppendSize(int recType) const {
    if (!FAppendEnabled)
        RaiseRecStream();
    const qint32 size = RecSize(recType);
    if (size <= 0)
        RaiseRecStream();
    return size;
}

void TRecStream::Append(int recType, const QString& code, qint32 cnt, const char* rec) {
    const qint32 size = AppendSize(recType);
    // A line break in a code would split its key line in the file.
    if (cnt < 0 || code.contains(u'\r') || code.contains(u'\n'))
        RaiseRecStream();
    const QString key = QString::number(recType) + u'*' + code;
    auto it = BuildKeys.find(key);
    if (it != BuildKeys.end() && qint64(it->second.Index) + qint64(it->second.Count) * size != BuildData.size())
        RaiseRecStream("RecStream: Append error");
    const qint64 bytes = qint64(cnt) * size;
    if (BuildData.size() + bytes > MaxDataLen)
        RaiseRecStream("RecStream: Too large");
    if (it == BuildKeys.end())
        it = BuildKeys.emplace(key, TBuildRun{qint32(BuildData.size()), 0, size}).first;
    BuildData.append(rec, bytes);
    it->second.Count += cnt;
}

void TRecStream::Append(int recType, qint64 code, qint32 cnt, const char* rec) {
    Append(recType, QString::number(code), cnt, rec);
}

void TRecStream::Append(int recType, const QString& code, const QByteArray& recs) {
    const qint32 size = AppendSize(recType);
    if (recs.size() % size != 0 || recs.size() / size > std::numeric_limits<qint32>::max())
        RaiseRecStream();
    Append(recType, code, qint32(recs.size() / size), recs.constData());
}

void TRecStream::Append(int recType, qint64 code, const QByteArray& recs) {
    Append(recType, QString::number(code), recs);
}

void TRecStream::DisableAppend() {
    if (!FAppendEnabled)
        return;
    QByteArray data;
    data.reserve(BuildData.size());
    OwnKeyText.clear();
    Keys.clear();
    OwnInfos.clear();
    for (const auto& [key, run] : BuildKeys) {
        AppendI32(OwnInfos, qint32(data.size()));
        AppendI32(OwnInfos, run.Count);
        data.append(BuildData.constData() + run.Index, qint64(run.Count) * run.Size);
        Keys.push_back({qint32(OwnKeyText.size()), qint32(key.size())});
        OwnKeyText += key;
        OwnKeyText += u"\r\n";
    }
    KeyText = OwnKeyText;
    InfoPtr = OwnInfos.constData();
    BuildKeys.clear();
    BuildData.clear();
    Buf = std::move(data);
    DataPtr = Buf.constData();
    DataLen = Buf.size();
    FAppendEnabled = false;
    BuildNumIndex();
}

QByteArray TRecStream::ToBytes() {
    DisableAppend();
    QByteArray out;
    AppendI32(out, qint32(Sizes.size()));
    for (const qint32 size : Sizes)
        AppendI32(out, size);

    QString text;
    for (qint32 i = 0; i < KeyCount(); ++i) {
        text += KeyAt(i);
        text += u"\r\n";
    }
    AppendI32(out, qint32(text.size()));
    for (const QChar c : text)
        AppendU16(out, c.unicode());
    for (qint32 i = 0; i < KeyCount(); ++i) {
        AppendI32(out, InfoAt(i).Index);
        AppendI32(out, InfoAt(i).Count);
    }
    AppendI32(out, qint32(DataLen));
    if (DataLen > 0)
        out.append(DataPtr, DataLen);
    for (const QString& line : Strings) {
        out += StringToAnsi(line);
        out += "\r\n";
    }
    return out;
}

void TRecStream::ToFile(const QString& fileName) { SaveBytes(fileName, ToBytes()); }
