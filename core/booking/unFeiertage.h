// core/booking/unFeiertage.h
#pragma once
#include "base/unDate.h"
#include "refdata/unZData.h"

#include <QString>

#include <array>
#include <vector>

// A state key in the official order: 1 Schleswig-Holstein ... 16 Thüringen.
using TLKZ = int;
constexpr TLKZ LKZErstes = 1;
constexpr TLKZ LKZLetztes = 16;
constexpr quint32 AlleLaender = LaenderMask; // all sixteen states: 131070

// A holiday: 1..15; 0 is none.
using TFeierID = quint8;
constexpr TFeierID FeierIDMax = 15;

struct TFeier {
    QString Name;
    QString Formel; // the date rule: "ddmm", "O+nn" from Easter Sunday, "A-nn" from the first Sunday of Advent
    TLaender Laender;
};
using PFeier = const TFeier*;

// The German public holidays of a span of years as a day table, with the states in which each
// applies (the distribution plan shows a holiday on a booking's day when it applies in one of
// the booking's states).
class TFeiertage {
public:
    // The years BJahr to EJahr, held within 1900..2078.
    TFeiertage(int bJahr, int eJahr);

    // The holiday on the day (the time of day does not count); none outside BTag..ETag.
    PFeier GetFeier(TDateTime date) const;

    TDateTime BTag = 0;                        // 1 January of the first year
    TDateTime ETag = 0;                        // 31 December of the last year
    std::vector<TFeierID> Feiertage;           // one per day from BTag
    std::array<TFeier, FeierIDMax + 1> Feiern; // by ID; entry 0 has no meaning
};

constexpr int FeierErstesJahr = 1900;
constexpr int FeierLetztesJahr = 2078;

// Easter Sunday of the year by the Paschal full moons of the golden numbers; invalid outside
// 1900..2078.
QDate Ostersonntag(int jahr);
// The date of a holiday's rule in the year; 0 outside 1900..2078 or for a rule that cannot be read.
TDateTime FeierDatum(const QString& formel, int jahr);
