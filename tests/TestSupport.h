// tests/TestSupport.h
#pragma once
#include "base/unDate.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

// Test failures print texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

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

// The window as model code meets it in a test, shared by every test that fakes it: each request
// is recorded while the log lives; a test that needs answers (the plan's objects) gives them
// through answer.
class TRequestLog {
public:
    using TAnswer = std::function<void(quint8 code, const QVariant& arg, QVariant& result)>;
    explicit TRequestLog(TAnswer answer = {})
        : Handler([this, answer = std::move(answer)](quint8 code, const QVariant& arg, QVariant& result) {
              Requests.emplace_back(code, arg);
              if (answer)
                  answer(code, arg, result);
          }) {}
    TRequestLog(const TRequestLog&) = delete;
    TRequestLog& operator=(const TRequestLog&) = delete;

    int Count(quint8 code) const {
        return int(std::count_if(Requests.begin(), Requests.end(), [code](const auto& r) { return r.first == code; }));
    }
    // The arguments of the requests with that code, as texts.
    QStringList Texts(quint8 code) const {
        QStringList l;
        for (const auto& [c, arg] : Requests)
            if (c == code)
                l << arg.toString();
        return l;
    }

    std::vector<std::pair<quint8, QVariant>> Requests;

private:
    THandlerScope Handler;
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
