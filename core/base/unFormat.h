// core/base/unFormat.h
#pragma once
#include "base/unDate.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QLocale;

// The separators and names a format string is shown with.
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QStringList ShortDayNames; // Sunday first, as the date-format language counts
    QStringList LongDayNames;
    QStringList ShortMonthNames; // January first
    QStringList LongMonthNames;
    // The locale texts are ordered in and dialogs speak ("de_DE"); the system's when empty.
    QString Locale;

    static TFormatSettings German();
    static TFormatSettings US();
    static TFormatSettings FromLocale(const QLocale& locale);
};

// The three format settings: the user's, "de-DE" and "en-US".
extern TFormatSettings FormatSystem;
extern TFormatSettings FormatDE;
extern TFormatSettings FormatUS;

// Fills the three settings, the first from the user's locale, and makes UserLocale Qt's default
// locale; once at start-up.
void InitFormatSettings();
// The same with given user settings, so that tests run German and US settings alike.
void InitFormatSettings(const TFormatSettings& system);

// The user's locale for the order of texts and for dialogs: that of the settings above, so German on
// a system without a locale (the C locale of a fresh installation), which would order by code point.
QLocale UserLocale();
// Compares texts in the order of the user's language: "Ahlenöd" before "Ahlenweiler", "Überlingen"
// before "Zwiesel". Negative, zero or positive. From any thread.
int LocaleCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The number-format language of the table columns: up to three sections ";"-separated for
// positive, negative and zero values; "0" a forced digit, "#" an optional digit, "." the
// decimal point, "," thousands grouping, quoted text literally. Halves round away from zero
// on the shortest decimal form of the value.
QString FormatFloat(const QString& format, double value, const TFormatSettings& fs = FormatSystem);
// The sections of a number format, split at each ";" outside quoted text.
QStringList FormatSections(const QString& format);
// The date-format language: d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss,
// "/" and ":" for the separators, quoted text literally.
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs = FormatSystem);

QString FormatFromLocal(const QString& format);
QString FormatToLocal(const QString& format);
QString FormatSample(const QString& format);

// How a table model answers a cell: the raw value, or text in one of three formattings
// (the tree lists show vfCooked3, copy commands use vfCooked1).
enum TValueFormat { vfRaw = 0, vfCooked1 = 1, vfCooked2 = 2, vfCooked3 = 3 };

QVariant FormatNumValue(const QString& format, TValueFormat vf, const QVariant& value);
QVariant FormatDateValue(const QString& format, TValueFormat vf, const QVariant& value);

// Number input in the user's notation.
QString RemoveThousandSep(const QString& text);
double TextToFloat(const QString& text, double defaultValue);
bool TryTextToFloat(const QString& text, double& value, const TFormatSettings& fs = FormatSystem);

// Numbers kept as text inside plan data: written with "." always, read accepting "." or the
// user's decimal separator, so that plan files move between locales.
QString FloatToStorageText(double value);
bool StorageTextToFloat(const QString& text, double& value);
