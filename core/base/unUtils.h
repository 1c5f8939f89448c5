// core/base/unUtils.h
#pragma once
#include "base/unError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

// ---- numbers -----------------------------------------------------------------------------

// A / B, and 0 when B is 0: every quotient of a result.
inline double SafeDiv(double a, double b) { return b == 0 ? 0.0 : a / b; }
// Halves away from zero: 2.5 → 3, -2.5 → -3, 2.49 → 2.
qint64 RoundHalf(double x);
// Up to a whole number unless the fraction is at most 0.01 (1.005 → 1, 1.02 → 2).
qint32 CeilTol(double x);
// X rounded to N decimals, halves away from zero; money and percentages.
double RoundDec(double x, int n);
// Inclusive ends.
bool PeriodsOverlap(double from1, double to1, double from2, double to2);
// V held at the ends of the 32-bit range.
qint32 ClampToInt32(qint64 v);
// The lowest ID from `first` on that none of `used` holds: where counting on from the highest ID
// would leave the range of IDs.
qint32 LowestFreeID(std::vector<qint32> used, qint32 first);

// ---- bytes of a plan file as enumeration members -----------------------------------------

// A member of an enumeration of `count` members; a byte that names none (a damaged or newer
// file) is the first member, so that no lookup meets it.
template <typename E> E EnumOrFirst(quint8 v, int count) { return v < count ? E(v) : E(0); }
// A member held within lo..hi, the members that may be chosen, so that no later lookup or
// formula meets a value it does not know.
template <typename E> E EnumInRange(quint8 v, int lo, int hi) { return E(std::clamp<int>(v, lo, hi)); }

// ---- cells -------------------------------------------------------------------------------

// A cell left empty: no value, a null value or an empty text.
bool IsEmptyCell(const QVariant& value);
// Whether a value holds a number: an integer or floating-point type, not a text, date or Boolean.
bool HoldsNumber(const QVariant& value);
// Whether a text is a whole number exactly as QString::number writes it (no "+", no leading zero,
// no blank): a key of data columns and data files; its number in n.
bool IsNumberText(const QString& text, qint64& n);
// A number typed or pasted into a cell: a text in the user's notation, else the value itself;
// false for anything that is no finite number.
bool CellToNumber(const QVariant& value, double& out);

// An edit box as number input sees it; the widget adapter lives with the widgets.
class IEditBox {
public:
    virtual ~IEditBox() = default;
    virtual QString Text() const = 0;
    virtual bool CanFocus() const = 0;
    virtual void SetFocus() = 0;
    virtual void SelectAll() = 0;
};

// Numbers typed by the planner; a bad text focuses the box, selects it and raises EError.
double EditToFloat(IEditBox& edit);
qint32 EditToInt(IEditBox& edit);
qint32 EditToIntRange(IEditBox& edit, qint32 min, qint32 max);

// ---- value map ---------------------------------------------------------------------------

// A sparse map from numeric IDs to texts or numbers, kept as text lines "<ID>*<text>" or
// "<ID>#<number>" in insertion order (the fixed values of a booking). Lines are read once when
// they are set: a lookup compares numbers and answers at once while no line is held.
class TValues {
public:
    bool Empty() const { return Items.isEmpty(); }
    // The index of the first line of the ID; -1 for none. Asked for every figure of a price
    // chain: most rows hold no line at all.
    int GetIndex(qint32 id) const {
        for (std::size_t i = 0; i < Entries.size(); ++i)
            if (Entries[i].HasID && Entries[i].ID == id)
                return int(i);
        return -1;
    }
    bool Contains(qint32 id) const { return GetIndex(id) >= 0; }
    // The text or number of the ID; an empty variant for none, and for a number that does not read.
    QVariant GetValue(qint32 id) const;
    // The same without a copy; null for none.
    const QVariant* Find(qint32 id) const {
        const int i = GetIndex(id);
        return i < 0 ? nullptr : &EntryValue(i);
    }
    void SetValue(qint32 id, const QVariant& value);

    // The lines as one text, CR LF between lines, as a plan file holds them.
    QString Text() const;
    void SetText(const QString& text);
    const QStringList& Lines() const { return Items; }
    void Clear();
    bool operator==(const TValues& other) const { return Items == other.Items; }

private:
    // What a line holds, read when it is set. A number is read with the decimal separator of
    // that moment and read again when the separator has changed since.
    struct TEntry {
        qint32 ID = 0;
        bool HasID = false; // a line that names no ID in the program's notation matches none
        bool Number = false;
        mutable bool Read = false; // a number: read with Separator
        mutable QChar Separator;
        mutable QVariant Value;
    };
    static TEntry Parse(const QString& line);
    const QVariant& EntryValue(int i) const;

    QStringList Items;
    std::vector<TEntry> Entries; // one per line
};

// ---- sort keys ---------------------------------------------------------------------------

struct TCompareValue {
    QVariant Value;
    bool Asc = true;

    // Value as the comparisons of a sort read it, typed at its first comparison: a sort compares
    // each key many times, numbers as numbers and texts by the locale without converting again.
    enum TKind : quint8 { ckNone, ckEmpty, ckText, ckDate, ckNumber, ckOther };
    mutable TKind Kind = ckNone;
    mutable double Number = 0;
    mutable QString Text{}; // also of a number compared with a text, once it is
    mutable bool HasText = false;
};
// The sort key of one row, most significant key first.
using TCompareValues = std::vector<TCompareValue>;

// Puts a key in front; callers insert the least significant key first.
void InsertCompareValue(TCompareValues& keys, const QVariant& value, bool asc);
// -1, 0, 1 key by key: texts by the locale's case-sensitive comparison, other values by their
// natural order (empty values first); a key with Asc false inverts its result; the shorter list
// ends the comparison with 0.
int CompareSortKeys(const TCompareValues& a, const TCompareValues& b);

// ---- fonts -------------------------------------------------------------------------------

// A font as plan data store it: 40 bytes, name length-prefixed in the ANSI code page.
struct TFontRec {
    enum : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    static constexpr int Size = 40;
    static constexpr int MaxName = 30;
    static constexpr qint32 MaxHeight = 10'000;

    QString Name;
    quint8 Style = 0;
    qint32 Height = -15; // negative: character height in pixels at the design resolution
    quint32 Color = 0;   // red in the low byte

    QByteArray ToBytes() const;
    // Reads the 40-byte layout; shorter data read as zeros, a name length above 30 as 30, a
    // height beyond MaxHeight either way as MaxHeight.
    static TFontRec FromBytes(const QByteArray& bytes);
    bool operator==(const TFontRec&) const = default;
};

// "Tahoma", no style, height -15, black.
TFontRec InitFontRec();

// ---- texts -------------------------------------------------------------------------------

// Copies the lines of source into dest; the first cell holding several values (split at
// valueSep) turns its line into one line per value.
void ExpandLines(const QStringList& source, QStringList& dest, const QString& cellSep, const QString& valueSep);
// "<a><sep1><b><sep2><c>" in plain decimals, as plan files list counts ("12*1100=3"); made in one
// piece, since a plan written for every undo holds thousands of them.
QString NumberLine(qint64 a, char sep1, qint64 b, char sep2, qint64 c);
// The lines, each ended by CR LF, in one text.
QString JoinCrLf(const QStringList& lines);

// ---- scope guards ------------------------------------------------------------------------

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception (a walk
// in progress, a recomputation running).
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : F(flag) { F = true; }
    ~TFlagScope() { F = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& F;
};

// ---- worker thread -----------------------------------------------------------------------

// Runs one procedure on a worker thread at once; DoEnd waits for it and raises again, on the
// calling thread, whatever the procedure raised.
class TXThread {
public:
    using TXProc = std::function<void()>;
    explicit TXThread(TXProc proc);
    ~TXThread();
    TXThread(const TXThread&) = delete;
    TXThread& operator=(const TXThread&) = delete;

    void DoEnd();

private:
    // Declared before the thread: the thread may store its error before the constructor ends,
    // and a member initialised after it would be reset over that error.
    std::exception_ptr Error;
    std::thread Thread;
};
