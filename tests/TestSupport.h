// tests/TestSupport.h
#pragma once
#include "base/unDate.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"

#include <QString>

#include <functional>
#include <ostream>

// Test failures print texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Runs a scope with the given user format settings and restores the previous ones.
class TFormatScope {
public:
    explicit TFormatScope(const TFormatSettings& fs) : Saved(FormatSystem) { FormatSystem = fs; }
    ~TFormatScope() { FormatSystem = Saved; }
    TFormatScope(const TFormatScope&) = delete;
    TFormatScope& operator=(const TFormatScope&) = delete;

private:
    TFormatSettings Saved;
};

// Installs a request handler for the lifetime of a scope.
class THandlerScope {
public:
    explicit THandlerScope(TMainRequestEvent h) { SetOnMainRequest(std::move(h)); }
    ~THandlerScope() { SetOnMainRequest({}); }
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;
};

// A clock that stands at one moment for the lifetime of a scope.
class TClockScope {
public:
    explicit TClockScope(const QDateTime& now) {
        SetClock([now] { return now; });
    }
    ~TClockScope() { SetClock({}); }
    TClockScope(const TClockScope&) = delete;
    TClockScope& operator=(const TClockScope&) = delete;
};

// The message of the EError that f raises; empty when it raises none.
inline QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EError& e) {
        return e.Message();
    }
    return {};
}
