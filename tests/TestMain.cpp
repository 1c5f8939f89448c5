// tests/TestMain.cpp
#include "base/unFormat.h"

#ifdef ORV_TEST_GUI
#include <QApplication>
using TTestApp = QApplication;
#else
#include <QCoreApplication>
using TTestApp = QCoreApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef ORV_TEST_GUI
    // Widget tests never need a display, not even when the build lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // No test hands a file to the desktop: the opener succeeds and opens nothing, unless a test
    // puts in its own (support/OpenerStandIn.h).
    qputenv("ORV_OPENER", "true");
    TTestApp app(argc, argv);
    // Tests choose their separators; none depends on the machine's locale.
    InitFormatSettings(TFormatSettings::German());
    return RUN_ALL_TESTS();
}
