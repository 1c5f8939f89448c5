// core/files/unRecStream.h
#pragma once
#include "files/unBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <memory>
#include <vector>

// Where the records of one key lie in the data area.
struct TRecInfo {
    qint32 Index = 0; // byte offset of the run
    qint32 Count = 0; // records in the run
};

// A run of records found by a lookup. The records stay in the store and are read in place.
struct TRecFind {
    const char* FRec0 = nullptr; // the first record; none when nothing was found
    qint32 FCount = 0;
    qint32 FSize = 0; // record size of the type, also when nothing was found

    bool Found() const { return FRec0 != nullptr; }
    // Record i of the run; raises EError unless 0 <= i < FCount.
    TByteView GetRec(qint32 i) const;
};

class TRecStream;

// The keys of one record type: lines FStart .. FStart + FCount - 1 of the store's key list.
struct TRecCodeFind {
    const TRecStream* FList = nullptr;
    qint32 FCount = 0;
    qint32 FStart = 0;

    // The code of the type's key i: the text after "*".
    QString Code(qint32 i) const;
};

// Record i of the runs a and b one after the other.
TByteView RecOfTwo(const TRecFind& a, const TRecFind& b, qint32 i);

// Orders texts by their UTF-16 code units as unsigned numbers, a proper prefix first: "1*10"
// before "1*2", and every key of type 1 before those of type 10 ("*" sorts before the digits).
int CompareOrdinal(QStringView a, QStringView b);
struct TOrdinalLess {
    bool operator()(const QString& a, const QString& b) const { return CompareOrdinal(a, b) < 0; }
};

// The read-only keyed store of fixed-size records behind the newspaper and area data files.
// Records are found by record type and code (the key "<type>*<code>") and read in place; texts
// are kept in a string pool and records hold their index. Codes of one to three numbers
// ("1234", "1234*2025", "1234*2025*4") are also found by number: an index per record type,
// built once at load, answers those without making or comparing key texts. The store also holds the builder that
// writes the format (Create, SetRecSize, Append, AddStr, ToFile), used by the demo data tool.
//
// File: size table (n, n record sizes), key text (m, m UTF-16LE code units: the keys in ordinal
// order, each followed by CR LF), one TRecInfo per key, data area (d, d bytes: the runs in key
// order without gaps), string pool (the rest: ANSI lines ended by CR LF, line 0 empty).
class TRecStream {
public:
    // Maps the data file (reads it at once where it cannot be mapped) and keeps it for the life
    // of the store. A file that cannot be read raises EError; so does one whose counts, offsets or
    // lengths do not fit the file.
    static std::unique_ptr<TRecStream> Open(const QString& fileName);
    // The same from bytes already read; name is the file name for the error texts.
    static std::unique_ptr<TRecStream> FromBytes(QByteArray bytes, const QString& name = {});
    // An empty store in append mode whose data may grow to maxDataLen bytes.
    static std::unique_ptr<TRecStream> Create(qint64 maxDataLen);

    TRecStream(const TRecStream&) = delete;
    TRecStream& operator=(const TRecStream&) = delete;
    ~TRecStream();

    // The run under the key of recType and code; none and count 0 when the key is absent.
    TRecFind Get(int recType, const QString& code) const;
    // The same for the code "<code>", "<code>*<sub>" or "<code>*<sub>*<sub2>" in decimal.
    TRecFind Get(int recType, qint64 code) const { return GetNum(recType, {code, 0, 0, 1}); }
    TRecFind Get(int recType, qint64 code, qint32 sub) const { return GetNum(recType, {code, sub, 0, 2}); }
    TRecFind Get(int recType, qint64 code, qint32 sub, qint32 sub2) const {
        return GetNum(recType, {code, sub, sub2, 3});
    }
    // The first record of that run, a null view when there is none.
    TByteView GetSingle(int recType, const QString& code) const { return First(Get(recType, code)); }
    TByteView GetSingle(int recType, qint64 code) const { return First(Get(recType, code)); }
    TByteView GetSingle(int recType, qint64 code, qint32 sub) const { return First(Get(recType, code, sub)); }
    // All records of a type as one run (the runs of a type lie one after the other).
    TRecFind GetAll(int recType) const;
    TRecCodeFind GetCodes(int recType) const;

    // Line i of the string pool; 0 is the empty text.
    QString GetStr(qint32 i) const;
    // Adds a text to the pool in memory: line breaks become blanks; an empty text or "-" is 0.
    qint32 AddStr(const QString& s);
    qint32 StrCount() const { return qint32(Strings.size()); }

    qint32 RecSize(int recType) const;
    qint32 RecTypeCount() const { return qint32(Sizes.size()); }
    bool AppendEnabled() const { return FAppendEnabled; }
    // Key lines and their runs in key order (read mode).
    qint32 KeyCount() const { return qint32(Keys.size()); }
    QString Key(qint32 i) const;
    TRecInfo Info(qint32 i) const;

    // Building.
    void SetRecSize(int recType, qint32 size);
    // Appends cnt records of the type's size; a key's run can only grow while it is the last one
    // written.
    void Append(int recType, const QString& code, qint32 cnt, const char* rec);
    void Append(int recType, qint64 code, qint32 cnt, const char* rec);
    // As many records as the bytes hold (a whole number of records).
    void Append(int recType, const QString& code, const QByteArray& recs);
    void Append(int recType, qint64 code, const QByteArray& recs);
    void DisableAppend();
    // The file image; leaves append mode first.
    QByteArray ToBytes();
    // Writes the file through a temporary file, so that a failure keeps the previous one.
    void ToFile(const QString& fileName);
    void Clear(qint64 maxDataLen);

private:
    // A code of one to three decimal numbers.
    struct TNumKey {
        qint64 A;
        qint32 B;
        qint32 C;
        qint32 N; // numbers in the code
    };
    // The key lines of one record type whose codes are numbers (the first within 32 bits): a flat
    // array over the codes when they are single numbers from 0 up to a few times their count, else
    // a hash table.
    struct TNumIndex {
        std::vector<qint32> Flat; // the key line by code; -1 for none
        struct TSlot {
            qint32 A = 0, B = 0, C = 0;
            quint32 Entry = Empty; // the key line, the count of numbers in the top two bits
        };
        static constexpr quint32 Empty = 0xFFFFFFFF;
        std::vector<TSlot> Slots; // a power of two of them, probed linearly
        // The same for a type whose codes are all single numbers, in half the room.
        struct TSlot1 {
            qint32 A = 0;
            qint32 Line = -1;
        };
        std::vector<TSlot1> Slots1;
    };

    TRecStream() = default;
    TRecFind GetNum(int recType, const TNumKey& key) const;
    // The run under a key found in the key text.
    TRecFind GetText(int recType, const QString& code) const;
    // The key line of a code; -1 when absent.
    qint32 FindNum(int recType, const TNumKey& key) const;
    void BuildNumIndex();
    static TByteView First(const TRecFind& f) {
        // A key without records has no first record: its address would be the next run's.
        return f.FCount > 0 ? TByteView(f.FRec0, f.FSize) : TByteView();
    }
    void Load(QByteArray bytes, const QString& name);
    qint32 Find(QStringView key) const; // leftmost line not below key
    QStringView KeyAt(qint32 i) const;
    TRecFind Found(int recType, const TRecInfo& info) const;
    qint32 AppendSize(int recType) const; // raises "RecStream" unless the type can take records

    TRecInfo InfoAt(qint32 i) const {
        const char* p = InfoPtr + 8 * qint64(i);
        return {LE::Load<qint32>(p), LE::Load<qint32>(p + 4)};
    }

    // Read mode. The file's bytes are read once and kept; keys, runs and records are read
    // where they lie, and only the key lines and the number index are made beside them.
    std::unique_ptr<QFile> Mapped; // the file, while its bytes are mapped into Buf
    QByteArray Buf;                // the whole file, or the data built
    const char* DataPtr = nullptr; // the data area inside Buf
    qint64 DataLen = 0;
    QStringView KeyText; // the key text: in Buf where the machine reads UTF-16LE as it lies
    QString OwnKeyText;  // else, and for a store built, a copy
    struct TKeyLine {
        qint32 Start;
        qint32 Length;
    };
    std::vector<TKeyLine> Keys;
    const char* InfoPtr = nullptr;   // one run per key line, index and count, as the file holds them
    QByteArray OwnInfos;             // the runs of a store built
    std::vector<TNumIndex> NumIndex; // by record type

    // Both modes.
    std::vector<qint32> Sizes;
    QStringList Strings{QString()};
    bool FAppendEnabled = false;

    // Append mode.
    struct TBuildRun {
        qint32 Index;
        qint32 Count;
        qint32 Size;
    };
    std::map<QString, TBuildRun, TOrdinalLess> BuildKeys;
    QByteArray BuildData;
    qint64 MaxDataLen = 0;
};
