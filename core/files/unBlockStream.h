// core/files/unBlockStream.h
#pragma once
#include "files/unBytes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <memory>

// Plan files and undo snapshots: a flat sequence of small tagged blocks (2-byte number, 1-byte
// length, data), nested by begin and end blocks. A stream is written or read, never both.
//
// A plan file starts with a 58-byte header (title, "Orv4", version 3); a memory stream for a
// snapshot has none. Every class stores itself under block numbers of its own; a loader loops
// while ReadBlock(its section) answers true and offers the current block to its leaves.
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
    ~TBlockStream();
    TBlockStream(const TBlockStream&) = delete;
    TBlockStream& operator=(const TBlockStream&) = delete;

    QIODevice* Stm() const { return FStm.get(); }
    const QString& FileName() const { return FName; }

    void WriteHeader(const QString& hName);
    // Raises "Ungültiges Dateiformat", "Altes ..." or "Neues Dateiformat kann nicht gelesen werden.".
    void ReadHeader();
    // Finishes writing: a file created by FileCreate replaces its target now. Raises EError when
    // the file cannot be written; the previous file then stays as it was.
    void Commit();

    // The block last read or written.
    quint16 ID() const { return FID; }
    quint8 Len() const { return FLen; }
    const char* Data() const { return FData.data(); }
    TByteView Block() const { return TByteView(FData.data(), FLen); }
    // Bytes consumed by reading: the header and every block read completely.
    qint64 ReadCnt() const { return FReadCnt; }

    // Writing.
    void WriteBegin(quint16 s);
    void WriteEnd(quint16 s);
    void WriteByt(quint16 id, quint8 value);
    void WriteBoo(quint16 id, bool value);
    void WriteSma(quint16 id, qint16 value);
    void WriteWor(quint16 id, quint16 value);
    void WriteLon(quint16 id, qint32 value);
    void WriteDou(quint16 id, double value);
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
    bool ReadBlock(quint16 s);

    // The current block as a value; its length must be the type's width.
    quint8 Byt() const;
    bool Boo() const;
    qint16 Sma() const;
    quint16 Wor() const;
    qint32 Lon() const;
    double Dou() const;
    QString Str() const;
    QString LongStr();

    // Act only on a block with number id (the variable stays as it is otherwise).
    void ReadByt(quint16 id, quint8& value) const;
    void ReadBoo(quint16 id, bool& value) const;
    void ReadSma(quint16 id, qint16& value) const;
    void ReadWor(quint16 id, quint16& value) const;
    void ReadLon(quint16 id, qint32& value) const;
    void ReadDou(quint16 id, double& value) const;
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
    void WriteBlock(quint16 id, const char* data, int len);
    void WriteBytes(const char* data, qsizetype size);
    template <typename T> T Value(int width) const;
    template <typename T> bool Leaf(quint16 id, int width, T& value) const;
    // The chunks of a large record, appended to out until `size` bytes arrived.
    void ReadChunks(quint16 id, qint64 size, QByteArray& out);
    void Clear();

    std::unique_ptr<QIODevice> FStm;
    QString FName;
    quint16 FID = 0;
    quint8 FLen = 0;
    std::array<char, 255> FData{};
    qint64 FReadCnt = 0;
};
