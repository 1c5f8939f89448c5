// core/base/unUtils.cpp
#include "base/unUtils.h"

#include "base/unAnsi.h"
#include "base/unFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// A whole number as an integer type; values beyond its range (damaged plan data) are held at
// its ends and NaN reads as 0, instead of the undefined conversion.
template <class T> T ClampToInt(double whole) {
    constexpr double lo = double(std::numeric_limits<T>::min());
    // For qint64 the maximum is not representable as a double and rounds up to 2^63. The test
    // below therefore uses >=, because casting 2^63 itself would already overflow.
    constexpr double hi = double(std::numeric_limits<T>::max());
    if (std::isnan(whole))
        return 0;
    if (whole <= lo)
        return std::numeric_limits<T>::min();
    if (whole >= hi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(whole);
}

} // namespace

// Rounds halves away from zero by doubling the fraction and cutting it: 2.5 gives 2 + trunc(1.0) =
// 3, -2.5 gives -3, and 2.4 gives 2 + trunc(0.8) = 2.
qint64 RoundHalf(double x) {
    const double t = std::trunc(x);
    return ClampToInt<qint64>(t + std::trunc((x - t) * 2));
}

qint32 CeilTol(double x) {
    const double t = std::trunc(x);
    return ClampToInt<qint32>(x - t <= 0.01 ? t : t + 1);
}

double RoundDec(double x, int n) {
    // The powers of ten that money and percentages use, exact as pow gives them.
    static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // A negative n rounds to tens or hundreds: with n = -2, p is 0.01, so 1234 becomes 12.34, then
    // 12, then 1200.
    const double p = n >= 0 && n < int(std::size(Powers)) ? Powers[n] : std::pow(10.0, n);
    // The small addend lifts products that binary fractions leave just under a half: 1.005 * 100
    // is slightly less than 100.5 and would round to 100, but with the addend it gives 101 and so
    // 1.01.
    return static_cast<double>(RoundHalf(x * p + 0.000000001)) / p;
}

qint32 ClampToInt32(qint64 v) {
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Takes the IDs by value, so sorting leaves the caller's order alone. The walk needs ascending
// order; values below first and duplicates match neither branch and are passed over. For {5, 1, 2,
// 2} and first = 1, id moves to 2, then 3, and the 5 ends the search with 3.
qint32 LowestFreeID(std::vector<qint32> used, qint32 first) {
    std::sort(used.begin(), used.end());
    qint32 id = first;
    for (qint32 u : used)
        if (u == id)
            ++id;
        else if (u > id)
            break;
    return id;
}

bool IsEmptyCell(const QVariant& value) {
    // The text needs its own test because a variant holding an empty string need not be null. A
    // number 0 is not empty.
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// Judges by the stored type alone: a bool, or a text made of digits, is not a number here.
bool HoldsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool IsNumberText(const QString& text, qint64& n) {
    bool ok = false;
    n = text.toLongLong(&ok);
    // Writing the number back and comparing admits only the canonical form, so "007", "+5" and
    // "-0" are refused although they convert. n may have been changed even when the answer is
    // false.
    return ok && QString::number(n) == text;
}

bool CellToNumber(const QVariant& value, double& out) {
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        ok = TryTextToFloat(value.toString(), out);
    else
        out = value.toDouble(&ok);
    // Infinity and NaN are refused too. out may already be overwritten then, so callers should use
    // it only after true.
    return ok && std::isfinite(out);
}

bool PeriodsOverlap(double from1, double to1, double from2, double to2) {
    // Two periods overlap when either one starts within the other. Both ends belong to the period,
    // so 1 to 5 and 5 to 9 overlap.
    return (from2 <= from1 && from1 <= to2) || (from1 <= from2 && from2 <= to1);
}

namespace {

// Leaves the whole input selected so that the user can type over it, then raises the message. The
// callers depend on it not returning: otherwise they would go on to hand out the refused value.
[[noreturn]] void RejectEdit(IEditBox& edit, const QString& message) {
    if (edit.CanFocus())
        edit.SetFocus();
    edit.SelectAll();
    RaiseError(message);
}

QString NotANumber(const QString& text) {
    return QLatin1Char('"') + text + QStringLiteral("\" ist keine gültige Zahl");
}

} // namespace

double EditToFloat(IEditBox& edit) {
    double v = 0;
    if (!TryTextToFloat(edit.Text(), v))
        RejectEdit(edit, NotANumber(edit.Text()));
    return v;
}

qint32 EditToInt(IEditBox& edit) {
    bool ok = false;
    QString t = edit.Text().trimmed();
    if (t.startsWith('+'))
        t.remove(0, 1);
    // Fails for an empty field and for numbers beyond 32 bits as well as for other text. The
    // message quotes the field as typed, not the trimmed copy.
    const qint32 v = t.toInt(&ok, 10);
    if (!ok)
        RejectEdit(edit, NotANumber(edit.Text()));
    return v;
}

qint32 EditToIntRange(IEditBox& edit, qint32 min, qint32 max) {
    // Input that is no number is already refused here with its own message; the range test, with
    // both bounds allowed, sees only whole numbers.
    const qint32 v = EditToInt(edit);
    if (v < min || v > max)
        RejectEdit(edit, QStringLiteral("Zahl muss zwischen %1 und %2 liegen.").arg(min).arg(max));
    return v;
}

// ---- TValues ---------------------------------------------------------------------------

TValues::TEntry TValues::Parse(const QString& line) {
    // "<ID>*" or "<ID>#" as QString::number writes the ID: an optional minus, no leading zero.
    TEntry e;
    const qsizetype n = line.size();
    qsizetype i = n > 0 && line[0] == u'-' ? 1 : 0;
    // Index of the first digit, and at the same time the sign: 1 means a minus was read.
    const qsizetype digits = i;
    qint64 v = 0;
    // Stopping after 11 digits keeps v far from overflow, while a 32-bit ID needs at most 10. A
    // twelfth digit is then met where the separator should be, and the line is refused.
    while (i < n && line[i] >= u'0' && line[i] <= u'9' && i - digits < 11)
        v = v * 10 + (line[i++].unicode() - u'0');
    const qsizetype count = i - digits;
    // A line refused here or below gets the entry as constructed, but SetText still keeps its text
    // in Items, so Text writes it back.
    if (count == 0 || i >= n || (line[i] != u'*' && line[i] != u'#'))
        return e;
    if (count > 1 && line[digits] == u'0')
        return e;
    if (digits == 1)
        v = -v;
    // "-0" is refused because QString::number never writes it.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max() || (digits == 1 && v == 0))
        return e;
    e.ID = qint32(v);
    e.HasID = true;
    e.Number = line[i] == u'#';
    if (!e.Number)
        e.Value = line.mid(i + 1);
    return e;
}

const QVariant& TValues::EntryValue(int i) const {
    const TEntry& e = Entries[std::size_t(i)];
    // A number is parsed only when first asked for, and again after the user's decimal separator
    // has changed, since the reading of the stored text depends on it. Text that cannot be read
    // gives an empty value.
    if (e.Number && (!e.Read || e.Separator != FormatSystem.DecimalSeparator)) {
        const QString& line = Items[i];
        double v = 0;
        e.Value = StorageTextToFloat(line.mid(line.indexOf(u'#') + 1), v) ? QVariant(v) : QVariant();
        e.Separator = FormatSystem.DecimalSeparator;
        e.Read = true;
    }
    return e.Value;
}

QVariant TValues::GetValue(qint32 id) const {
    const int i = GetIndex(id);
    return i < 0 ? QVariant() : EntryValue(i);
}

void TValues::SetValue(qint32 id, const QVariant& value) {
    const int i = GetIndex(id);
    const bool isText = value.typeId() == QMetaType::QString;
    // Setting an empty value deletes the line. Items and Entries run in parallel by index, so
    // whatever is removed, added or replaced in one must be in the other.
    if (IsEmptyCell(value)) {
        if (i >= 0) {
            Items.removeAt(i);
            Entries.erase(Entries.begin() + i);
        }
        return;
    }
    // ID 7 with the text "abc" is kept as "7*abc", with the number 1.5 as "7#1.5". The entry is
    // then parsed from this line, so it matches what SetText would make of the saved text.
    const QString line = isText ? QString::number(id) + QLatin1Char('*') + value.toString()
                                : QString::number(id) + QLatin1Char('#') + FloatToStorageText(value.toDouble());
    if (i >= 0) {
        Items[i] = line;
        Entries[std::size_t(i)] = Parse(line);
    } else {
        Items << line;
        Entries.push_back(Parse(line));
    }
}

QString TValues::Text() const {
    QString s;
    for (const QString& line : Items)
        s += line + QLatin1String("\r\n");
    return s;
}

void TValues::SetText(const QString& text) {
    Clear();
    if (text.isEmpty())
        return; // most rows fix nothing
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = t.split('\n');
    // Text ends each line with a line break, so the split leaves one empty piece at the end, which
    // is dropped. Empty lines before it are kept, so that the text survives a round trip.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i + 1 < lines.size() || !lines[i].isEmpty()) {
            Items << lines[i];
            Entries.push_back(Parse(lines[i]));
        }
}

void TValues::Clear() {
    Items.clear();
    Entries.clear();
}

// ---- sort keys -------------------------------------------------------------------------

void InsertCompareValue(TCompareValues& keys, const QVariant& value, bool asc) {
    // Goes to the front, and CompareSortKeys starts there, so the key inserted last is the leading
    // criterion.
    keys.insert(keys.begin(), TCompareValue{value, asc});
}

namespace {

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

bool IsText(const QVariant& v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar; }

// Classifies a key once and stores the outcome in it, because sorting compares the same key many
// times. Changing Value afterwards would need Kind and HasText reset. Texts are recognised before
// the conversion to a number is tried, or "12" would count as a number.
void Prepare(const TCompareValue& v) {
    if (v.Kind != TCompareValue::ckNone)
        return;
    bool ok = false;
    if (v.Value.isNull())
        v.Kind = TCompareValue::ckEmpty;
    else if (IsText(v.Value))
        v.Kind = TCompareValue::ckText;
    else if (v.Value.typeId() == QMetaType::QDate || v.Value.typeId() == QMetaType::QDateTime)
        v.Kind = TCompareValue::ckDate;
    else if (v.Number = v.Value.toDouble(&ok); ok)
        v.Kind = TCompareValue::ckNumber;
    else
        v.Kind = TCompareValue::ckOther;
}

const QString& TextOf(const TCompareValue& v) {
    if (!v.HasText) {
        v.Text = v.Value.toString();
        v.HasText = true;
    }
    return v.Text;
}

// Empty values first; a text compares by the locale with the other's text form, a date with the
// other's date; two numbers by value; anything else by the locale as texts.
int CompareValue(const TCompareValue& a, const TCompareValue& b) {
    Prepare(a);
    Prepare(b);
    const bool aEmpty = a.Kind == TCompareValue::ckEmpty;
    const bool bEmpty = b.Kind == TCompareValue::ckEmpty;
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : aEmpty ? -1 : 1;
    if (a.Kind == TCompareValue::ckText || b.Kind == TCompareValue::ckText)
        return Sign(LocaleCompare(TextOf(a), TextOf(b)));
    if (a.Kind == TCompareValue::ckDate) {
        const QDateTime da = a.Value.toDateTime();
        const QDateTime db = b.Value.toDateTime();
        return da < db ? -1 : da > db ? 1 : 0;
    }
    if (a.Kind == TCompareValue::ckNumber && b.Kind == TCompareValue::ckNumber)
        return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
    return Sign(LocaleCompare(TextOf(a), TextOf(b)));
}

} // namespace

int CompareSortKeys(const TCompareValues& a, const TCompareValues& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int r = CompareValue(a[i], b[i]);
        // The reversal covers empty values too: they come first in an ascending key and last in a
        // descending one.
        if (r != 0)
            return a[i].Asc ? r : -r;
    }
    return 0;
}

// ---- fonts -----------------------------------------------------------------------------

QByteArray TFontRec::ToBytes() const {
    // Fixed layout that FromBytes mirrors: name length in byte 0, the name from byte 1, style in
    // byte 31, height in 32 to 35 and colour in 36 to 39, low byte first. The name is cut after
    // its conversion, so MaxName counts bytes, and it must not reach byte 31.
    QByteArray b(Size, '\0');
    const QByteArray name = StringToAnsi(Name).left(MaxName);
    b[0] = static_cast<char>(name.size());
    std::memcpy(b.data() + 1, name.constData(), name.size());
    b[31] = static_cast<char>(Style);
    const qint32 h = Height == 0 ? 1 : Height;
    for (int i = 0; i < 4; ++i) {
        // The shift works on the unsigned form, so a negative height is stored in two's
        // complement: -15 becomes F1 FF FF FF.
        b[32 + i] = static_cast<char>((quint32(h) >> (8 * i)) & 0xFF);
        b[36 + i] = static_cast<char>((Color >> (8 * i)) & 0xFF);
    }
    return b;
}

TFontRec TFontRec::FromBytes(const QByteArray& bytes) {
    QByteArray b = bytes.left(Size);
    // Short input is filled up with zeros, so the fixed offsets below stay within the array.
    b.append(QByteArray(Size - b.size(), '\0'));
    auto u8 = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(b[i])); };
    auto u32 = [&](int i) { return u8(i) | u8(i + 1) << 8 | u8(i + 2) << 16 | u8(i + 3) << 24; };
    TFontRec r;
    // A damaged length byte, say 200, must not read past the name field.
    const int len = std::min<int>(u8(0), MaxName);
    r.Name = AnsiToString(b.constData() + 1, len);
    r.Style = static_cast<quint8>(u8(31));
    // No font dialog offers a font 10,000 pixels high: a height beyond, either way, can only come
    // from a damaged file and is held there, so that scaling it for a device stays in range.
    r.Height = std::clamp(static_cast<qint32>(u32(32)), -MaxHeight, MaxHeight);
    r.Color = u32(36);
    return r;
}

TFontRec InitFontRec() { return TFontRec{QStringLiteral("Tahoma"), 0, -15, 0}; }

// ---- texts -----------------------------------------------------------------------------

void ExpandLines(const QStringList& source, QStringList& dest, const QString& cellSep, const QString& valueSep) {
    // Splits up only the first cell of a line that holds several values; later cells are carried
    // along as they are. With "|" and ";", "a|1;2|x;y" becomes "a|1|x;y" and "a|2|x;y", and
    // another pass over the result would expand the next cell. cellSep must not be empty: it would
    // be found at 0 each time and rest would never get shorter.
    for (const QString& line : source) {
        QString prefix;
        QString rest = line;
        bool first = true;
        bool expanded = false;
        while (true) {
            const qsizetype sep = rest.indexOf(cellSep);
            const QString cell = sep < 0 ? rest : rest.left(sep);
            const bool last = sep < 0;
            rest = last ? QString() : rest.mid(sep + cellSep.size());
            QStringList values = cell.split(valueSep);
            // "x;" is one value: a trailing separator opens no further value.
            if (values.size() > 1 && values.last().isEmpty())
                values.removeLast();
            if (values.size() >= 2) {
                for (const QString& v : values)
                    dest << prefix + (first ? QString() : cellSep) + v + cellSep + rest;
                expanded = true;
                break;
            }
            if (!first)
                prefix += cellSep;
            prefix += cell;
            first = false;
            if (last)
                break;
        }
        // No cell had two values, so prefix now holds the whole line again, including the trailing
        // separator of a cell such as "x;".
        if (!expanded)
            dest << prefix;
    }
}

// ---- TXThread --------------------------------------------------------------------------

TXThread::TXThread(TXProc proc)
    : Thread([this, p = std::move(proc)] {
          // An exception leaving a thread function would terminate the program, so it is stored
          // for DoEnd to raise in the waiting thread. The thread starts during member
          // initialisation, so Error must be declared before Thread in the class.
          try {
              p();
          } catch (...) {
              Error = std::current_exception();
          }
      }) {}

TXThread::~TXThread() {
    // Destroying a joinable std::thread would terminate the program. An error not fetched through
    // DoEnd is dropped here.
    if (Thread.joinable())
        Thread.join();
}

void TXThread::DoEnd() {
    if (Thread.joinable())
        Thread.join();
    // Error may be read only after the join, as the thread writes it. It is cleared before being
    // rethrown, so a second DoEnd returns quietly.
    if (Error) {
        auto e = Error;
        Error = nullptr;
        std::rethrow_exception(e);
    }
}

QString NumberLine(qint64 a, char sep1, qint64 b, char sep2, qint64 c) {
    char buf[64]; // three 20-character numbers and two separators
    // 20 characters hold the longest qint64, -9223372036854775808, so to_chars cannot run out of
    // room and its error code needs no check.
    char* p = std::to_chars(buf, buf + 20, a).ptr;
    *p++ = sep1;
    p = std::to_chars(p, p + 20, b).ptr;
    *p++ = sep2;
    p = std::to_chars(p, p + 20, c).ptr;
    return QString::fromLatin1(buf, p - buf);
}

QString JoinCrLf(const QStringList& lines) {
    qsizetype size = 0;
    // Adds up the final length first, two characters per line break, so that the text is allocated
    // once. The last line gets its break too.
    for (const QString& l : lines)
        size += l.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += QLatin1StringView("\r\n");
    }
    return text;
}
