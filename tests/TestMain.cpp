// tests/TestMain.cpp
#include "unFormat.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // Tests choose their separators; none depends on the machine's locale.
    InitFormatSettings(TFormatSettings::German());
    return RUN_ALL_TESTS();
}
