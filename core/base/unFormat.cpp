// core/base/unFormat.cpp
#include "base/unFormat.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

TFormatSettings FormatSystem;
TFormatSettings FormatDE;
TFormatSettings FormatUS;

TFormatSettings TFormatSettings::German() {
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.DateSeparator = '.';
    fs.TimeSeparator = ':';
    fs.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    fs.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    fs.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    fs.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    fs.Locale = QStringLiteral("de_DE");
    return fs;
}

TFormatSettings TFormatSettings::US() {
    TFormatSettings fs;
    fs.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    fs.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    fs.Locale = QStringLiteral("en_US");
    return fs;
}

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale) {
    // A system with no locale set up (the C locale of a fresh installation) shows German figures, as
    // the program's texts are German; a planner's own English locale is followed.
    if (locale.language() == QLocale::C)
        return German();
    TFormatSettings fs = locale.language() == QLocale::German ? German() : US();
    fs.Locale = locale.name();
    const QString dp = locale.decimalPoint();
    const QString gs = locale.groupSeparator();
    if (dp.size() == 1)
        fs.DecimalSeparator = dp.at(0);
    if (gs.size() == 1)
        fs.ThousandSeparator = gs.at(0);
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday as 1
        fs.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    for (int m = 0; m < 12; ++m) {
        fs.ShortMonthNames[m] = locale.monthName(m + 1, QLocale::ShortFormat);
        fs.LongMonthNames[m] = locale.monthName(m + 1, QLocale::LongFormat);
    }
    return fs;
}

void InitFormatSettings() { InitFormatSettings(TFormatSettings::FromLocale(QLocale::system())); }

void InitFormatSettings(const TFormatSettings& system) {
    FormatSystem = system;
    FormatDE = TFormatSettings::German();
    FormatUS = TFormatSettings::US();
    // Qt's own texts and widgets (the kinds of files in the file dialogs, spin boxes) follow the
    // same locale.
    QLocale::setDefault(UserLocale());
}

QLocale UserLocale() {
    if (!FormatSystem.Locale.isEmpty())
        return QLocale(FormatSystem.Locale);
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::German, QLocale::Germany) : system;
}

namespace {

const QCollator& Collator(Qt::CaseSensitivity cs) {
    // A collator is made once per thread (using one from several threads is not safe) and again
    // when the settings name another locale.
    struct TCollators {
        bool Made = false;
        QString Locale;
        QCollator Sensitive, Insensitive;
    };
    thread_local TCollators c;
    if (!c.Made || c.Locale != FormatSystem.Locale) {
        const QLocale locale = UserLocale();
        c.Sensitive = QCollator(locale);
        c.Insensitive = QCollator(locale);
        c.Insensitive.setCaseSensitivity(Qt::CaseInsensitive);
        c.Locale = FormatSystem.Locale;
        c.Made = true;
    }
    return cs == Qt::CaseSensitive ? c.Sensitive : c.Insensitive;
}

} // namespace

int LocaleCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs) { return Collator(cs).compare(a, b); }

namespace {

// ---- numbers ---------------------------------------------------------------------------

// Digits of numbers and texts built on the stack; longer ones (a double has up to 309 integer
// digits, a format may ask for many decimals) move to the heap.
using TDigits = QVarLengthArray<char, 64>;
using TText = QVarLengthArray<char16_t, 96>;

// |value| as decimal digits, rounded half away from zero to `decimals` places on the shortest
// decimal form that reads back as the same double (so 2.675 is 2.675, not 2.67499...).
struct TDecimal {
    TDigits Int;  // no leading zeros; empty for zero
    TDigits Frac; // exactly `decimals` digits
    bool IsZero() const {
        return Int.isEmpty() && std::all_of(Frac.begin(), Frac.end(), [](char c) { return c == '0'; });
    }
};

TDecimal ToDecimal(double value, int decimals) {
    // The shortest form d0.d1d2... x 10^exponent.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    char digits[32];
    int nd = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[nd++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    // The decimal point sits after position exponent + 1 of the digits; before them stand
    // `lead` zeros when it lies left of the first digit.
    const int point = exponent + 1;
    const int lead = point < 0 ? -point : 0;
    int intLen = point > 0 ? point : 0;
    auto digit = [&](int i) { return i < lead || i - lead >= nd ? '0' : digits[i - lead]; };
    const int keep = intLen + decimals;
    TDigits all(keep + 1);
    all[0] = '0'; // room for a carry into a new first digit
    for (int i = 0; i < keep; ++i)
        all[i + 1] = digit(i);
    bool roundUp = digit(keep) >= '5';
    for (int i = keep; roundUp && i >= 1; --i) {
        if (all[i] == '9') {
            all[i] = '0';
        } else {
            ++all[i];
            roundUp = false;
        }
    }
    int first = 1;
    if (roundUp) {
        all[0] = '1';
        first = 0;
        ++intLen;
    }
    TDecimal d;
    int intStart = first;
    const int intEnd = first + intLen;
    while (intStart < intEnd && all[intStart] == '0')
        ++intStart;
    d.Int.append(all.constData() + intStart, intEnd - intStart);
    d.Frac.append(all.constData() + intEnd, decimals);
    return d;
}

struct TToken {
    enum Kind { Literal, Digit, Point } K;
    QString Text;        // literal text
    bool Forced = false; // "0" rather than "#"
};

struct TSection {
    std::vector<TToken> Tokens;
    bool Thousands = false;
    int IntPlaces = 0;  // placeholders before the point
    int MinInt = 0;     // forced integer digits: placeholders from the first "0" on
    int FracPlaces = 0; // placeholders after the point
    int MinFrac = 0;    // fraction digits up to the last "0"
};

TSection ParseSection(const QString& s) {
    TSection sec;
    bool afterPoint = false;
    bool seenIntZero = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == '"' || c == '\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            sec.Tokens.push_back({TToken::Literal, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == '0' || c == '#') {
            sec.Tokens.push_back({TToken::Digit, {}, c == '0'});
            if (afterPoint) {
                ++sec.FracPlaces;
                if (c == '0')
                    sec.MinFrac = sec.FracPlaces;
            } else {
                ++sec.IntPlaces;
                if (c == '0')
                    seenIntZero = true;
                if (seenIntZero)
                    ++sec.MinInt;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            sec.Tokens.push_back({TToken::Point, {}});
        } else if (c == '.') {
            // a second point has no meaning
        } else if (c == ',') {
            sec.Thousands = true;
        } else {
            if (!sec.Tokens.empty() && sec.Tokens.back().K == TToken::Literal)
                sec.Tokens.back().Text += c;
            else
                sec.Tokens.push_back({TToken::Literal, QString(c)});
        }
    }
    return sec;
}

QString ApplySection(const TSection& sec, const TDecimal& value, const TFormatSettings& fs) {
    TDigits intDigits;
    for (qsizetype i = value.Int.size(); i < sec.MinInt; ++i)
        intDigits.append('0');
    intDigits.append(value.Int.constData(), value.Int.size());
    qsizetype fracLen = value.Frac.size();
    while (fracLen > sec.MinFrac && value.Frac[fracLen - 1] == '0')
        --fracLen;
    const char* frac = value.Frac.constData();

    const int n = int(intDigits.size());
    TText out;
    auto emitInt = [&](int pos) {
        out.append(char16_t(intDigits[pos]));
        const int remaining = n - 1 - pos;
        if (sec.Thousands && remaining > 0 && remaining % 3 == 0)
            out.append(fs.ThousandSeparator.unicode());
    };
    int intIndex = 0;  // integer placeholders met so far
    int fracIndex = 0; // fraction placeholders met so far
    bool intDone = sec.IntPlaces > 0;
    auto emitIntWithoutPlaces = [&] {
        if (!intDone) {
            for (int p = 0; p < n; ++p)
                emitInt(p);
            intDone = true;
        }
    };
    bool afterPoint = false;
    for (const TToken& t : sec.Tokens) {
        switch (t.K) {
        case TToken::Literal: out.append(reinterpret_cast<const char16_t*>(t.Text.constData()), t.Text.size()); break;
        case TToken::Point:
            emitIntWithoutPlaces();
            afterPoint = true;
            if (fracLen > 0)
                out.append(fs.DecimalSeparator.unicode());
            break;
        case TToken::Digit:
            if (!afterPoint) {
                // Digits beyond the placeholders all come out at the first one.
                const int pos = n - sec.IntPlaces + intIndex;
                if (intIndex == 0)
                    for (int p = 0; p < pos; ++p)
                        emitInt(p);
                if (pos >= 0)
                    emitInt(pos);
                ++intIndex;
            } else {
                emitIntWithoutPlaces();
                if (fracIndex < fracLen)
                    out.append(char16_t(frac[fracIndex]));
                ++fracIndex;
            }
            break;
        }
    }
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

QString GeneralFloat(double value, QChar decimalSeparator) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    s.replace('.', decimalSeparator);
    return s;
}

// ---- dates -----------------------------------------------------------------------------

QString Pad(int v, int width) { return QString::number(v).rightJustified(width, '0'); }

} // namespace

namespace {

// A number format split into its sections and parsed, as FormatFloat uses it.
struct TNumFormat {
    std::array<TSection, 3> Sections; // positive, negative, zero
    std::array<bool, 3> Has{};        // the section is there and not empty
};

TNumFormat ParseNumFormat(const QString& format) {
    const QStringList sections = FormatSections(format);
    TNumFormat f;
    for (int i = 0; i < 3 && i < sections.size(); ++i) {
        f.Sections[i] = ParseSection(sections[i]);
        f.Has[i] = !sections[i].isEmpty();
    }
    return f;
}

// Tables format thousands of cells with a handful of formats: each is parsed once per thread.
const TNumFormat& CachedNumFormat(const QString& format) {
    thread_local QHash<QString, TNumFormat> cache;
    thread_local QString lastText;
    thread_local const TNumFormat* last = nullptr;
    if (last && format == lastText)
        return *last;
    auto it = cache.find(format);
    if (it == cache.end()) {
        if (cache.size() >= 1000) // formats typed by hand, one by one, never fill memory
            cache.clear();
        it = cache.insert(format, ParseNumFormat(format));
    }
    lastText = format;
    last = &it.value();
    return *last;
}

} // namespace

QStringList FormatSections(const QString& format) {
    QStringList sections;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return GeneralFloat(value, fs.DecimalSeparator);

    const TNumFormat& f = CachedNumFormat(format);
    int chosen = 0;
    bool minus = false;
    if (value < 0) {
        if (f.Has[1])
            chosen = 1;
        else
            minus = true;
    } else if (value == 0 && f.Has[2]) {
        chosen = 2;
    }
    const TSection* sec = &f.Sections[std::size_t(chosen)];
    TDecimal dec = ToDecimal(value, sec->FracPlaces);
    // A value that rounds to zero shows as zero, never as "-0".
    if (dec.IsZero() && value != 0) {
        minus = false;
        if (f.Has[2]) {
            sec = &f.Sections[2];
            dec = ToDecimal(0.0, sec->FracPlaces);
        } else if (chosen != 0) {
            sec = &f.Sections[0];
            dec = ToDecimal(0.0, sec->FracPlaces);
        }
    }
    const QString text = ApplySection(*sec, dec, fs);
    return minus ? QLatin1Char('-') + text : text;
}

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs) {
    // Date and time apart: a local date and time would ask the system's time zone for every text.
    const QDate d = DecodeDate(value);
    if (!d.isValid())
        return {};
    const QTime t = DecodeTime(value);
    QString out;
    bool lastWasHour = false;
    const qsizetype len = format.size();
    for (qsizetype i = 0; i < len;) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < len && format.at(i + run).toLower() == lc)
            ++run;
        if (c == '"' || c == '\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? len : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        bool isHour = false;
        if (lc == 'd') {
            run = std::min<qsizetype>(run, 4);
            const int dow = d.dayOfWeek() % 7; // Sunday 0
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += Pad(d.day(), 2);
            else if (run == 3)
                out += fs.ShortDayNames.value(dow);
            else
                out += fs.LongDayNames.value(dow);
        } else if (lc == 'm') {
            run = std::min<qsizetype>(run, 4);
            if (lastWasHour && run <= 2) // "h:m" means minutes
                out += run == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += Pad(d.month(), 2);
            else if (run == 3)
                out += fs.ShortMonthNames.value(d.month() - 1);
            else
                out += fs.LongMonthNames.value(d.month() - 1);
        } else if (lc == 'y') {
            run = run <= 2 ? run : 4;
            out += run <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            if (run == 4)
                while (i + run < len && format.at(i + run).toLower() == 'y')
                    ++run;
        } else if (lc == 'h') {
            run = std::min<qsizetype>(run, 2);
            out += run == 1 ? QString::number(t.hour()) : Pad(t.hour(), 2);
            isHour = true;
        } else if (lc == 'n') {
            run = std::min<qsizetype>(run, 2);
            out += run == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
        } else if (lc == 's') {
            run = std::min<qsizetype>(run, 2);
            out += run == 1 ? QString::number(t.second()) : Pad(t.second(), 2);
        } else if (lc == 'z') {
            run = run >= 3 ? 3 : 1;
            out += run == 1 ? QString::number(t.msec()) : Pad(t.msec(), 3);
        } else if (c == '/') {
            out += fs.DateSeparator;
        } else if (c == ':') {
            out += fs.TimeSeparator;
            isHour = lastWasHour; // "hh:mm"
        } else {
            run = 1;
            out += c;
        }
        lastWasHour = isHour;
        i += run;
    }
    return out;
}

QString FormatFromLocal(const QString& format) {
    QString s = format;
    for (QChar& c : s) {
        if (c == FormatSystem.ThousandSeparator)
            c = ',';
        else if (c == FormatSystem.DecimalSeparator)
            c = '.';
    }
    return s;
}

QString FormatToLocal(const QString& format) {
    QString s = format;
    for (QChar& c : s) {
        if (c == '.')
            c = FormatSystem.DecimalSeparator;
        else if (c == ',')
            c = FormatSystem.ThousandSeparator;
    }
    const qsizetype i = s.indexOf(QLatin1String(";;"));
    if (i >= 0) {
        const QString head = s.left(i + 1);
        s = head + QLatin1Char('-') + head + s.mid(i + 2, 100);
    }
    return s;
}

QString FormatSample(const QString& format) {
    return FormatFloat(format, 1234.56) + QLatin1String("; ") + FormatFloat(format, -1234.56) + QLatin1String("; ") +
           FormatFloat(format, 0);
}

QVariant FormatNumValue(const QString& format, TValueFormat vf, const QVariant& value) {
    if (vf == vfRaw || format.isEmpty() || value.isNull() || value.typeId() == QMetaType::QString)
        return value;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value;
    QString f = format;
    const int type = value.typeId();
    if (vf == vfCooked1 && type != QMetaType::Bool && type != QMetaType::UChar) {
        const qsizetype semi = f.indexOf(';');
        if (semi >= 0)
            f.truncate(semi);
    }
    return FormatFloat(f, v);
}

QVariant FormatDateValue(const QString& format, TValueFormat vf, const QVariant& value) {
    if (vf == vfRaw || format.isEmpty() || value.isNull())
        return value;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value;
    if (v == 0)
        return QStringLiteral("-");
    QString f = format;
    if (vf == vfCooked1)
        f = v != std::trunc(v) ? QStringLiteral("dd.mm.yyyy hh:nn") : QStringLiteral("dd.mm.yyyy");
    return FormatDateTime(f, v);
}

QString RemoveThousandSep(const QString& text) {
    QString s = text;
    s.remove(FormatSystem.ThousandSeparator);
    return s;
}

namespace {

bool ParseDot(QString text, double& value) {
    text = text.trimmed();
    if (text.startsWith('+'))
        text.remove(0, 1);
    if (text.isEmpty())
        return false;
    const QByteArray a = text.toLatin1();
    if (a.contains('?')) // a character outside Latin-1
        return false;
    double v = 0;
    const auto res = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (res.ec != std::errc() || res.ptr != a.constData() + a.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

bool TryTextToFloat(const QString& text, double& value, const TFormatSettings& fs) {
    QString s = text;
    s.remove(fs.ThousandSeparator);
    if (fs.DecimalSeparator != '.') {
        if (s.contains('.')) // neither a thousands nor the decimal separator here
            return false;
        s.replace(fs.DecimalSeparator, '.');
    }
    return ParseDot(s, value);
}

double TextToFloat(const QString& text, double defaultValue) {
    double v = 0;
    return TryTextToFloat(text, v, FormatSystem) ? v : defaultValue;
}

QString FloatToStorageText(double value) { return GeneralFloat(value, '.'); }

bool StorageTextToFloat(const QString& text, double& value) {
    QString s = text;
    if (FormatSystem.DecimalSeparator != '.')
        s.replace(FormatSystem.DecimalSeparator, '.');
    return ParseDot(s, value);
}
