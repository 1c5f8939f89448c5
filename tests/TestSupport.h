// tests/TestSupport.h
#pragma once
#include "unFormat.h"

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
