// core/base/unDate.h
#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

// A date is a day number counted from 30 December 1899; the fraction is the time of day.
// The reference data hold whole days as 32-bit integers, plan files and the model doubles.
using TDateTime = double;
// The days of the calendar: 1 January 1900 to 31 December 9999.
constexpr qint32 FirstCalendarDay = 2;
constexpr qint32 LastCalendarDay = 2958465;

TDateTime EncodeDate(const QDate& date);
TDateTime EncodeDateTime(const QDateTime& dateTime);
// The date of a day number; an invalid date for numbers outside the calendar.
QDate DecodeDate(TDateTime value);
// The time of day of a day number, without a date: no time zone is asked.
QTime DecodeTime(TDateTime value);
QDateTime DecodeDateTime(TDateTime value);

// "Now" and "today" of the whole program. Tests and reproducible runs put in their own clock;
// an empty function returns to the system clock.
using TClock = std::function<QDateTime()>;
void SetClock(TClock clock);
TDateTime Now();
TDateTime Today();
// Milliseconds of a running clock, modulo 2^32, for seeding: read without the date and time
// zone that Now needs, so that every booking made may ask. A clock put in gives its own time.
quint32 TickCount();
