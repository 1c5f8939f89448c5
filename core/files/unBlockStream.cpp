#include "files/unBlockStream.h"

#include "base/unAnsi.h"
#include "files/unSaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

constexpr int TitleUnits = 25; // UTF-16 code units of the header's title
constexpr char Magic[4] = {'O', 'r', 'v', '4'};

[[noreturn]] void RaiseBlock() { RaiseError(QStringLiteral("Ungültiger Blockstream")); }
[[noreturn]] void RaiseBlock(quint16 id) { RaiseError(QStringLiteral("Ungültiger Blockstream: %1").arg(id)); }

} // namespace

std::unique_ptr<TBlockStream> TBlockStream::FileCreate(const QString& fName, const QString& hName) {
    auto file = std::make_unique<QSaveFile>(fName);
    errno = 0;
    if (!file->open(QIODevice::WriteOnly))
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht erzeugt werden.").arg(fName), *file, errno));
    auto s = std::make_unique<TBlockStream>(std::move(file), fName);
    s->WriteHeader(hName);
    return s;
}

std::unique_ptr<TBlockStream> TBlockStream::FileOpen(const QString& fName) {
    auto file = std::make_unique<QFile>(fName);
    if (!file->open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(fName));
    auto s = std::make_unique<TBlockStream>(std::move(file), fName);
    s->ReadHeader();
    return s;
}

std::unique_ptr<TBlockStream> TBlockStream::MemCreate() {
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    return std::make_unique<TBlockStream>(std::move(buffer));
}

TBlockStream::TBlockStream(std::unique_ptr<QIODevice> stm, const QString& fileName)
    : FStm(std::move(stm)), FName(fileName) {}

TBlockStream::~TBlockStream() = default;

void TBlockStream::WriteHeader(const QString& hName) {
    QByteArray head(HeaderSize, '\0');
    const QString title = hName.left(TitleUnits);
    for (qsizetype i = 0; i < title.size(); ++i)
        PutU16(head, 2 * i, title.at(i).unicode());
    std::memcpy(head.data() + 50, Magic, sizeof Magic);
    PutI32(head, 54, FileVersion);
    WriteBytes(head.constData(), head.size());
}

void TBlockStream::ReadHeader() {
    char head[HeaderSize];
    if (FStm->read(head, HeaderSize) != HeaderSize || std::memcmp(head + 50, Magic, sizeof Magic) != 0)
        RaiseError(QStringLiteral("Ungültiges Dateiformat"));
    const qint32 version = LE::Load<qint32>(head + 54);
    if (version < FileVersion)
        RaiseError(QStringLiteral("Altes Dateiformat kann nicht gelesen werden."));
    if (version > FileVersion)
        RaiseError(QStringLiteral("Neues Dateiformat kann nicht gelesen werden."));
    FReadCnt += HeaderSize;
}

void TBlockStream::Commit() {
    bool ok = true;
    errno = 0;
    if (auto* save = qobject_cast<QSaveFile*>(FStm.get()))
        ok = save->commit();
    else if (auto* file = qobject_cast<QFileDevice*>(FStm.get()))
        ok = file->flush();
    if (!ok)
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gespeichert werden.").arg(FName), *FStm, errno));
}

// ---- writing

void TBlockStream::WriteBytes(const char* data, qsizetype size) {
    errno = 0;
    if (FStm->write(data, size) != size)
        RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gespeichert werden.").arg(FName), *FStm, errno));
}

void TBlockStream::WriteBlock(quint16 id, const char* data, int len) {
    char block[3 + 255];
    LE::Store<quint16>(block, id);
    block[2] = static_cast<char>(len);
    if (len > 0)
        std::memcpy(block + 3, data, len);
    WriteBytes(block, 3 + len);
    FID = id;
    FLen = quint8(len);
    if (len > 0)
        std::memcpy(FData.data(), data, len);
}

void TBlockStream::WriteBegin(quint16 s) { WriteBlock(s, nullptr, 0); }

void TBlockStream::WriteEnd(quint16 s) {
    char d[2];
    LE::Store<quint16>(d, s);
    WriteBlock(0, d, 2);
}

void TBlockStream::WriteByt(quint16 id, quint8 value) {
    const char d = static_cast<char>(value);
    WriteBlock(id, &d, 1);
}

void TBlockStream::WriteBoo(quint16 id, bool value) { WriteByt(id, value ? 1 : 0); }

void TBlockStream::WriteSma(quint16 id, qint16 value) {
    char d[2];
    LE::Store(d, value);
    WriteBlock(id, d, 2);
}

void TBlockStream::WriteWor(quint16 id, quint16 value) {
    char d[2];
    LE::Store(d, value);
    WriteBlock(id, d, 2);
}

void TBlockStream::WriteLon(quint16 id, qint32 value) {
    char d[4];
    LE::Store(d, value);
    WriteBlock(id, d, 4);
}

void TBlockStream::WriteDou(quint16 id, double value) {
    char d[8];
    LE::Store(d, value);
    WriteBlock(id, d, 8);
}

void TBlockStream::WriteStr(quint16 id, const QString& value) {
    const QByteArray a = StringToAnsi(value).left(255);
    WriteBlock(id, a.constData(), int(a.size()));
}

void TBlockStream::WriteRec(quint16 id, const char* rec, qsizetype size) {
    // A record wider than a block would corrupt the length byte and every block after it.
    if (size < 0 || size > 255)
        RaiseBlock(id);
    WriteBlock(id, rec, int(size));
}

void TBlockStream::WriteLargeRec(quint16 id, const char* rec, qsizetype size) {
    qsizetype done = 0;
    do {
        const int n = int(std::min<qsizetype>(size - done, ChunkSize));
        WriteBlock(id, rec + done, n);
        done += n;
    } while (done < size);
}

void TBlockStream::WriteLongStr(quint16 id, const QString& value) {
    const QByteArray a = StringToAnsi(value);
    WriteLon(id, qint32(a.size()));
    WriteLargeRec(id, a);
}

// ---- reading

void TBlockStream::Clear() {
    FID = 0;
    FLen = 0;
}

bool TBlockStream::ReadBlock(quint16 s) {
    char head[3];
    // A short read ends the caller's loop; it also leaves no current block, so that a loop
    // over the chunks of a large record cannot take the last chunk again.
    if (FStm->read(head, 3) != 3) {
        Clear();
        return false;
    }
    const quint8 len = static_cast<quint8>(head[2]);
    if (len > 0 && FStm->read(FData.data(), len) != len) {
        Clear();
        return false;
    }
    FID = LE::Load<quint16>(head);
    FLen = len;
    FReadCnt += 3 + len;
    if (FID != 0)
        return true;
    if (FLen != 2)
        RaiseBlock();
    return LE::Load<quint16>(FData.data()) != s;
}

template <typename T> T TBlockStream::Value(int width) const {
    if (FLen != width)
        RaiseBlock();
    return LE::Load<T>(FData.data());
}

quint8 TBlockStream::Byt() const { return Value<quint8>(1); }
bool TBlockStream::Boo() const { return Value<quint8>(1) != 0; }
qint16 TBlockStream::Sma() const { return Value<qint16>(2); }
quint16 TBlockStream::Wor() const { return Value<quint16>(2); }
qint32 TBlockStream::Lon() const { return Value<qint32>(4); }
double TBlockStream::Dou() const { return Value<double>(8); }

QString TBlockStream::Str() const { return AnsiToString(FData.data(), FLen); }

QString TBlockStream::LongStr() {
    QString value;
    ReadLongStr(FID, value);
    return value;
}

template <typename T> bool TBlockStream::Leaf(quint16 id, int width, T& value) const {
    if (FID != id)
        return false;
    if (FLen != width)
        RaiseBlock(id);
    value = LE::Load<T>(FData.data());
    return true;
}

void TBlockStream::ReadByt(quint16 id, quint8& value) const { Leaf(id, 1, value); }

void TBlockStream::ReadBoo(quint16 id, bool& value) const {
    quint8 b = 0;
    if (Leaf(id, 1, b))
        value = b != 0;
}

void TBlockStream::ReadSma(quint16 id, qint16& value) const { Leaf(id, 2, value); }
void TBlockStream::ReadWor(quint16 id, quint16& value) const { Leaf(id, 2, value); }
void TBlockStream::ReadLon(quint16 id, qint32& value) const { Leaf(id, 4, value); }
void TBlockStream::ReadDou(quint16 id, double& value) const { Leaf(id, 8, value); }

void TBlockStream::ReadStr(quint16 id, QString& value) const {
    if (FID == id)
        value = AnsiToString(FData.data(), FLen);
}

void TBlockStream::ReadRec(quint16 id, char* rec, qsizetype size) const {
    if (FID == id && size > 0)
        std::memcpy(rec, FData.data(), std::min<qsizetype>(FLen, size));
}

qsizetype TBlockStream::ReadLargeRec(quint16 id, char* rec, qsizetype size) {
    qsizetype done = 0;
    while (FID == id) {
        if (FLen > size - done)
            RaiseError(QStringLiteral("Ungültiger LargeRec"));
        if (FLen > 0)
            std::memcpy(rec + done, FData.data(), FLen);
        done += FLen;
        if (done >= size)
            break;
        ReadBlock(id);
    }
    return done;
}

void TBlockStream::ReadChunks(quint16 id, qint64 size, QByteArray& out) {
    // The buffer grows with the chunks that really arrive, never to a count the file merely claims.
    while (FID == id) {
        if (FLen > size - out.size())
            RaiseError(QStringLiteral("Ungültiger LargeRec"));
        out.append(FData.data(), FLen);
        if (out.size() >= size)
            break;
        ReadBlock(id);
    }
}

void TBlockStream::ReadLongStr(quint16 id, QString& value) {
    qint32 count = 0;
    if (!Leaf(id, 4, count))
        return;
    ReadBlock(id);
    QByteArray bytes;
    if (count > 0)
        ReadChunks(id, count, bytes);
    value = AnsiToString(bytes);
}

void TBlockStream::TestReadEnd() const {
    if (FStm->size() != FReadCnt)
        RaiseError(QStringLiteral("Die Datei ist fehlerhaft"));
}
