// core/files/unBlockStream.h
#pragma once
#include "files/unBytes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <memory>

class QBuffer;

// Plan files and undo snapshots: a flat sequence of small tagged blocks (2-byte number, 1-byte
// length, data), nested by begin and end blocks. A stream is written or read, never both.
//
// A plan file starts with a 58-byte header (title, "Orv4", version 3); a memory stream for a
// snapshot has none. Every class stores itself under block numbers of its own; a loader loops
// while ReadBlock(its section) answers true and offers the current block to its leaves.
//
// The device is touched as a whole, not block by block: the blocks written are gathered in one
// buffer and handed to the device in one write (by Commit, or when Stm() is asked for), and
// reading takes the device's bytes at once and parses the blocks from memory. So Stm() is the
// only way to the device: whoever positions, fills or reads it goes through Stm() every time.
class TBlockStream {
public:
    static constexpr qint32 FileVersion = 3;
    static constexpr int HeaderSize = 58;
    static constexpr int ChunkSize = 250; // data bytes per block of a large record

    // Writes a new plan file. The bytes go to a temporary file that replaces FName only in
    // Commit, so a save that fails at any point keeps the previous file as it was.
    static std::unique_ptr<TBlockStream> FileCreate(const QString& fName, const QString& hName);
    // Opens a plan file for reading and checks its header.
    static std::unique_ptr<TBlockStream> FileOpen(const QString& fName);
    // An empty, growable memory stream without header, for undo snapshots. Before reading it
    // back its owner positions Stm() at 0.
    static std::unique_ptr<TBlockStream> MemCreate();

    // A stream over an open device; the header is the caller's business (WriteHeader, ReadHeader).
    explicit TBlockStream(std::unique_ptr<QIODevice> stm, const QString& fileName = {});
    // A file stream that was not committed is discarded: its target keeps its previous content.
    // Blocks still gathered for another device are written to it first (errors are lost then:
    // Commit reports them).
    ~TBlockStream();
    TBlockStream(const TBlockStream&) = delete;
    TBlockStream& operator=(const TBlockStream&) = delete;

    // The device, brought up to date: the blocks written so far are in it, and its position is
    // where reading stands.
    QIODevice* Stm() const;
    const QString& FileName() const { return FName; }

    void WriteHeader(const QString& hName);
    // Raises "Ungültiges Dateiformat", "Altes ..." or "Neues Dateiformat kann nicht gelesen werden.".
    void ReadHeader();
    // Finishes writing: the blocks reach the device in one write, and a file created by FileCreate
    // replaces its target now. Raises EError when the file cannot be written; the previous file
    // then stays as it was.
    void Commit();

    // The block last read or written.
    quint16 ID() const { return FID; }
    quint8 Len() const { return FLen; }
    const char* Data() const { return FCur; }
    TByteView Block() const { return TByteView(FCur, FLen); }
    // Bytes consumed by reading: the header and every block read completely.
    qint64 ReadCnt() const { return FReadCnt; }
    // Whether the current block is the end block of section s. ReadBlock also ends a loop at the
    // end of the data, so a reader that must see its section closed asks here afterwards.
    bool IsEndOf(quint16 s) const { return FID == 0 && FLen == 2 && LE::Load<quint16>(FCur) == s; }

    // Writing.
    void WriteBegin(quint16 s) { WriteBlock(s, nullptr, 0); }
    void WriteEnd(quint16 s) { WriteValue<quint16>(0, s); }
    void WriteByt(quint16 id, quint8 value) { WriteValue(id, value); }
    void WriteBoo(quint16 id, bool value) { WriteValue<quint8>(id, value ? 1 : 0); }
    void WriteSma(quint16 id, qint16 value) { WriteValue(id, value); }
    void WriteWor(quint16 id, quint16 value) { WriteValue(id, value); }
    void WriteLon(quint16 id, qint32 value) { WriteValue(id, value); }
    void WriteDou(quint16 id, double value) { WriteValue(id, value); }
    // ANSI text cut to its first 255 bytes.
    void WriteStr(quint16 id, const QString& value);
    // A raw record of at most 255 bytes.
    void WriteRec(quint16 id, const char* rec, qsizetype size);
    void WriteRec(quint16 id, const QByteArray& rec) { WriteRec(id, rec.constData(), rec.size()); }
    // Any number of bytes in chunks of at most 250, at least one (empty) chunk.
    void WriteLargeRec(quint16 id, const char* rec, qsizetype size);
    void WriteLargeRec(quint16 id, const QByteArray& rec) { WriteLargeRec(id, rec.constData(), rec.size()); }
    // A 4-byte byte count, then the ANSI text as a large record.
    void WriteLongStr(quint16 id, const QString& value);

    // Reads the next block; false ends the caller's loop over section s: at the end of the data
    // and at the end block of s. The end block of another (nested) section reads as number 0.
    bool ReadBlock(quint16 s) {
        // The usual case inline: a whole block lies in the bytes taken from the device.
        if (FEnd - FPos >= 3) {
            const quint8 len = static_cast<quint8>(FPos[2]);
            if (FEnd - FPos >= 3 + len) {
                FID = LE::Load<quint16>(FPos);
                FLen = len;
                FCur = FPos + 3;
                FPos += 3 + len;
                FReadCnt += 3 + len;
                return FID != 0 || EndBlock(s);
            }
        }
        return ReadBlockSlow(s);
    }

    // The current block as a value; its length must be the type's width.
    quint8 Byt() const { return Value<quint8>(); }
    bool Boo() const { return Value<quint8>() != 0; }
    qint16 Sma() const { return Value<qint16>(); }
    quint16 Wor() const { return Value<quint16>(); }
    qint32 Lon() const { return Value<qint32>(); }
    double Dou() const { return Value<double>(); }
    QString Str() const;
    QString LongStr();

    // Act only on a block with number id (the variable stays as it is otherwise).
    void ReadByt(quint16 id, quint8& value) const { Leaf(id, value); }
    void ReadBoo(quint16 id, bool& value) const {
        if (FID == id)
            value = LeafValue<quint8>(id) != 0;
    }
    void ReadSma(quint16 id, qint16& value) const { Leaf(id, value); }
    void ReadWor(quint16 id, quint16& value) const { Leaf(id, value); }
    void ReadLon(quint16 id, qint32& value) const { Leaf(id, value); }
    void ReadDou(quint16 id, double& value) const { Leaf(id, value); }
    void ReadStr(quint16 id, QString& value) const;
    // Copies the block into the record, never more than the record's size.
    void ReadRec(quint16 id, char* rec, qsizetype size) const;
    void ReadRec(quint16 id, QByteArray& rec) const { ReadRec(id, rec.data(), rec.size()); }
    // Reads the chunks of a large record of `size` bytes into rec. A sequence that breaks off
    // early leaves the rest of rec untouched; answers the bytes copied.
    qsizetype ReadLargeRec(quint16 id, char* rec, qsizetype size);
    qsizetype ReadLargeRec(quint16 id, QByteArray& rec) { return ReadLargeRec(id, rec.data(), rec.size()); }
    void ReadLongStr(quint16 id, QString& value);

    // After a whole file was read: every byte must have been consumed, else "Die Datei ist fehlerhaft".
    void TestReadEnd() const;

private:
    // One writer for every leaf of a fixed width.
    template <typename T> void WriteValue(quint16 id, T value) {
        char* p = Room(3 + sizeof(T));
        LE::Store<quint16>(p, id);
        p[2] = static_cast<char>(sizeof(T));
        LE::Store<T>(p + 3, value);
        LE::Store<T>(FData.data(), value);
        Written(id, sizeof(T));
    }
    void WriteBlock(quint16 id, const char* data, int len);
    void WriteBytes(const char* data, qsizetype size);
    // Space for n more bytes at the end of the gathered output.
    char* Room(qsizetype n) { return FOutCap - FOutLen >= n ? FOut + FOutLen : Grow(n); }
    char* Grow(qsizetype n);
    // The block just put at the end of the output, its data also in FData, becomes the current one.
    void Written(quint16 id, int len) {
        FID = id;
        FLen = quint8(len);
        FCur = FData.data();
        FOutLen += 3 + len;
    }
    // Hands the gathered output to the device.
    void Flush() const;

    template <typename T> T Value() const {
        if (FLen != sizeof(T))
            RaiseBlock();
        return LE::Load<T>(FCur);
    }
    template <typename T> T LeafValue(quint16 id) const {
        if (FLen != sizeof(T))
            RaiseBlock(id);
        return LE::Load<T>(FCur);
    }
    template <typename T> void Leaf(quint16 id, T& value) const {
        if (FID == id)
            value = LeafValue<T>(id);
    }
    [[noreturn]] static void RaiseBlock();
    [[noreturn]] static void RaiseBlock(quint16 id);

    bool EndBlock(quint16 s) const;
    bool ReadBlockSlow(quint16 s);
    // Takes the device's bytes from its position on.
    void Fill();
    // The chunks of a large record, appended to out until `size` bytes arrived.
    void ReadChunks(quint16 id, qint64 size, QByteArray& out);
    void Clear();
    // The current block is kept in FData: it outlives the bytes it was read from.
    void KeepCurrent();

    std::unique_ptr<QIODevice> FStm;
    QBuffer* FBuffer = nullptr; // FStm when it is a memory buffer
    QString FName;
    quint16 FID = 0;
    quint8 FLen = 0;
    std::array<char, 255> FData{};
    const char* FCur = FData.data(); // the current block's data: in FData or in FIn
    qint64 FReadCnt = 0;

    // Output gathered for the device: FOutLen bytes of a buffer of FOutCap.
    mutable QByteArray FOutBuf;
    mutable char* FOut = nullptr;
    mutable qsizetype FOutLen = 0;
    mutable qsizetype FOutCap = 0;

    // Bytes taken from the device for reading; FPos .. FEnd are still to be read. The device's
    // own position stays at FInStart until Stm() sets it to where reading stands.
    mutable QByteArray FIn;
    mutable const char* FPos = nullptr;
    mutable const char* FEnd = nullptr;
    mutable qint64 FInStart = 0;
    mutable bool FInTaken = false;
};
