#include "files/unBlockStream.h"

#include "base/unAnsi.h"
#include "files/unSaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int TitleUnits = 25; // UTF-16 code units of the header's title
constexpr char Magic[4] = {'O', 'r', 'v', '4'};
constexpr qsizetype FirstOutput = 4096; // the output buffer's first size; it doubles from there

} // namespace

void TBlockStream::RaiseBlock() { RaiseError(QStringLiteral("Ungültiger Blockstream")); }
void TBlockStream::RaiseBlock(quint16 id) { RaiseError(QStringLiteral("Ungültiger Blockstream: %1").arg(id)); }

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
    if (!OpenRegularFile(*file))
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
    : FStm(std::move(stm)), FBuffer(qobject_cast<QBuffer*>(FStm.get())), FName(fileName) {}

TBlockStream::~TBlockStream() {
    // A save file without commit is discarded anyway, and a memory buffer goes with the stream;
    // any other device gets what was written to it.
    if (FOutLen == 0 || FBuffer || qobject_cast<QSaveFile*>(FStm.get()))
        return;
    try {
        Flush();
    } catch (const EError&) {
    }
}

QIODevice* TBlockStream::Stm() const {
    Flush();
    if (FInTaken) {
        // The device learns where reading stands; the next block is taken from wherever its
        // owner leaves it.
        const qint64 at = FInStart + (FPos - FIn.constData());
        if (!FStm->isSequential() && FStm->pos() != at)
            FStm->seek(at);
        FInTaken = false;
        FPos = FEnd = nullptr;
    }
    return FStm.get();
}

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
    qsizetype got = 0;
    if (FInTaken) {
        got = std::min<qsizetype>(FEnd - FPos, HeaderSize);
        std::memcpy(head, FPos, got);
        FPos += got;
    } else {
        // Only the header: opening a file to check it reads no more, and the blocks are taken
        // at once by the first ReadBlock.
        Flush();
        got = FStm->read(head, HeaderSize);
    }
    if (got != HeaderSize || std::memcmp(head + 50, Magic, sizeof Magic) != 0)
        RaiseError(QStringLiteral("Ungültiges Dateiformat"));
    const qint32 version = LE::Load<qint32>(head + 54);
    if (version < FileVersion)
        RaiseError(QStringLiteral("Altes Dateiformat kann nicht gelesen werden."));
    if (version > FileVersion)
        RaiseError(QStringLiteral("Neues Dateiformat kann nicht gelesen werden."));
    FReadCnt += HeaderSize;
}

void TBlockStream::Commit() {
    Flush();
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

char* TBlockStream::Grow(qsizetype n) {
    const qsizetype cap = std::max({FOutCap * 2, FOutLen + n, FirstOutput});
    FOutBuf.resize(cap);
    FOut = FOutBuf.data();
    FOutCap = cap;
    return FOut + FOutLen;
}

void TBlockStream::Flush() const {
    if (FOutLen == 0)
        return;
    QByteArray out = std::move(FOutBuf);
    out.truncate(FOutLen);
    FOutBuf = QByteArray();
    FOut = nullptr;
    FOutLen = FOutCap = 0;
    // An empty memory buffer takes the bytes as they are; any other device gets one write.
    if (FBuffer && FBuffer->isWritable() && FBuffer->size() == 0 && FBuffer->pos() == 0) {
        const qsizetype size = out.size();
        FBuffer->buffer() = std::move(out);
        FBuffer->seek(size);
    } else {
        errno = 0;
        if (FStm->write(out) != out.size())
            RaiseError(FileErrorText(QStringLiteral("\"%1\" kann nicht gespeichert werden.").arg(FName), *FStm, errno));
    }
}

void TBlockStream::WriteBytes(const char* data, qsizetype size) {
    std::memcpy(Room(size), data, size);
    FOutLen += size;
}

void TBlockStream::WriteBlock(quint16 id, const char* data, int len) {
    char* p = Room(3 + len);
    LE::Store<quint16>(p, id);
    p[2] = static_cast<char>(len);
    if (len > 0) {
        std::memmove(FData.data(), data, len);
        std::memcpy(p + 3, FData.data(), len);
    }
    Written(id, len);
}

void TBlockStream::WriteStr(quint16 id, const QString& value) {
    char* p = Room(3 + 255);
    const int len = int(StringToAnsi(value, p + 3, 255));
    LE::Store<quint16>(p, id);
    p[2] = static_cast<char>(len);
    std::memcpy(FData.data(), p + 3, len);
    Written(id, len);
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
    FCur = FData.data();
}

void TBlockStream::KeepCurrent() {
    if (FCur != FData.data() && FLen > 0)
        std::memcpy(FData.data(), FCur, FLen);
    FCur = FData.data();
}

void TBlockStream::Fill() {
    Flush();
    KeepCurrent();
    FInTaken = true;
    FIn = QByteArray();
    FInStart = 0;
    qsizetype offset = 0;
    if (FStm->isReadable()) {
        if (FBuffer) {
            // The buffer's bytes are shared, not copied.
            FIn = FBuffer->data();
            offset = qsizetype(std::clamp<qint64>(FBuffer->pos(), 0, FIn.size()));
        } else {
            FInStart = FStm->pos();
            FIn = FStm->readAll();
        }
    }
    FPos = FIn.constData() + offset;
    FEnd = FIn.constData() + FIn.size();
}

bool TBlockStream::ReadBlockSlow(quint16 s) {
    if (!FInTaken) {
        Fill();
        return ReadBlock(s);
    }
    // The end of the data, or a block cut short there: it is consumed, and no block is current,
    // so that a loop over the chunks of a large record cannot take the last chunk again.
    FPos = FEnd;
    Clear();
    return false;
}

bool TBlockStream::EndBlock(quint16 s) const {
    if (FLen != 2)
        RaiseBlock();
    return LE::Load<quint16>(FCur) != s;
}

QString TBlockStream::Str() const { return AnsiToString(FCur, FLen); }

QString TBlockStream::LongStr() {
    QString value;
    ReadLongStr(FID, value);
    return value;
}

void TBlockStream::ReadStr(quint16 id, QString& value) const {
    if (FID == id)
        value = AnsiToString(FCur, FLen);
}

void TBlockStream::ReadRec(quint16 id, char* rec, qsizetype size) const {
    if (FID == id && size > 0)
        std::memcpy(rec, FCur, std::min<qsizetype>(FLen, size));
}

qsizetype TBlockStream::ReadLargeRec(quint16 id, char* rec, qsizetype size) {
    qsizetype done = 0;
    while (FID == id) {
        if (FLen > size - done)
            RaiseError(QStringLiteral("Ungültiger LargeRec"));
        if (FLen > 0)
            std::memcpy(rec + done, FCur, FLen);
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
        out.append(FCur, FLen);
        if (out.size() >= size)
            break;
        ReadBlock(id);
    }
}

void TBlockStream::ReadLongStr(quint16 id, QString& value) {
    qint32 count = 0;
    if (FID != id)
        return;
    count = LeafValue<qint32>(id);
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
