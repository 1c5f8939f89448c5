// tests/TestSupport.h
#pragma once
#include "base/unError.h"
#include "base/unFormat.h"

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

// The message of the EError that f raises; empty when it raises none.
inline QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EError& e) {
        return e.Message();
    }
    return {};
}
