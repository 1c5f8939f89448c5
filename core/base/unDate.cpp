// core/base/unDate.cpp
#include "base/unDate.h"

#include <chrono>
#include <cmath>

namespace {

const QDate DayZero(1899, 12, 30);
TClock Clock;

} // namespace

TDateTime EncodeDate(const QDate& date) { return date.isValid() ? double(DayZero.daysTo(date)) : 0.0; }

TDateTime EncodeDateTime(const QDateTime& dateTime) {
    const QTime t = dateTime.time();
    return EncodeDate(dateTime.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDate DecodeDate(TDateTime value) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return {};
    return DayZero.addDays(static_cast<qint64>(std::trunc(value)));
}

QTime DecodeTime(TDateTime value) {
    if (!std::isfinite(value))
        return {};
    // Before day 0 the fraction still counts forward from midnight.
    const double frac = std::fabs(value - std::trunc(value));
    auto ms = static_cast<int>(std::llround(frac * 86400000.0));
    if (ms >= 86400000)
        ms = 86400000 - 1;
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QDateTime DecodeDateTime(TDateTime value) {
    const QDate d = DecodeDate(value);
    if (!d.isValid())
        return {};
    return QDateTime(d, DecodeTime(value));
}

void SetClock(TClock clock) { Clock = std::move(clock); }

TDateTime Now() { return EncodeDateTime(Clock ? Clock() : QDateTime::currentDateTime()); }

TDateTime Today() { return std::trunc(Now()); }

quint32 TickCount() {
    if (Clock)
        return static_cast<quint32>(std::fmod(Now() * 86400000.0, 4294967296.0));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<quint32>(ms.count());
}
