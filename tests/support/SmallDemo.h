// tests/support/SmallDemo.h
#pragma once
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QString>

// The small demo set as the newspaper and area stores of the process, for a test built with
// orv_add_test(... DEMO ...).
struct TSmallDemo {
    TSmallDemo() {
        OpenZStore(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvz.dat"));
        OpenGStore(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvg.dat"));
    }
    ~TSmallDemo() {
        FreeZStore();
        FreeGStore();
    }
    TSmallDemo(const TSmallDemo&) = delete;
    TSmallDemo& operator=(const TSmallDemo&) = delete;
};
