// tests/core/AnsiTest.cpp
#include "base/unAnsi.h"

#include <gtest/gtest.h>

// Pins the conversion between QString and the one-byte Windows code page in both directions, down
// to bytes without a character of their own.
TEST(Ansi, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(StringToAnsi(AnsiToString(all)), all);
}

TEST(Ansi, GermanTextsAndTheEuroSign) {
    const QString text = QString::fromUtf8("Größe: 5 € – „Zeitung“ Straße");
    const QByteArray ansi = StringToAnsi(text);
    // The literal is split after \xDF because the following e would count as another hex digit.
    EXPECT_EQ(ansi, QByteArray("Gr\xF6\xDF"
                               "e: 5 \x80 \x96 \x84Zeitung\x93 Stra\xDF"
                               "e"));
    EXPECT_EQ(AnsiToString(ansi), text);
}

TEST(Ansi, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // The emoji is two UTF-16 units yet gives one question mark; ó survives as F3.
    EXPECT_EQ(StringToAnsi(QString::fromUtf8("Łódź ✓ 😀")), QByteArray("?\xF3"
                                                                      "d? ? ?"));
}
