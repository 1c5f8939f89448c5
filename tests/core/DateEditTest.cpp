// tests/core/DateEditTest.cpp
// The date field of every dialog and table, typed into as a planner does.
#include "base/unError.h"
#include "gui/unDateEdit.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QDate D(int y, int m, int d) { return QDate(y, m, d); }

// Typing overwrites instead of inserting, and the separators are passed over, so the digits alone
// and the same date typed with its dots give one result.
TEST(DateEdit, DigitsTypedReplaceThoseUnderTheCursor) {
    struct Case {
        bool withTime;
        const char* shown; // what the field shows before, the cursor at the start
        // Counted in the shown text with its separators: in "28.03.2027 12:00" the month starts at
        // 3, the year at 6 and the hour at 11.
        int cursor;
        const char* typed;
        const char* after;
    };
    for (const Case& c : {
             // A whole date typed over another.
             Case{false, "28.03.2027", 0, "03032027", "03.03.2027"},
             Case{false, "28.03.2027", 0, "03.03.2027", "03.03.2027"},
             // Two digits over the day change the day only, over the month the month only.
             Case{false, "28.03.2027", 0, "03", "03.03.2027"},
             Case{false, "28.03.2027", 3, "11", "28.11.2027"},
             Case{false, "28.03.2027", 6, "2030", "28.03.2030"},
             // An empty field takes a date typed into it.
             Case{false, "", 0, "17122026", "17.12.2026"},
             // With a time.
             Case{true, "28.03.2027 12:00", 0, "030320271430", "03.03.2027 14:30"},
             Case{true, "28.03.2027 12:00", 11, "0815", "28.03.2027 08:15"},
         }) {
        SCOPED_TRACE(testing::Message() << c.shown << " + " << c.typed);
        TDateEdit e(c.withTime);
        e.show();
        // The format must match the case, or the text would not parse. An empty text gives an
        // invalid QDateTime, which leaves the field empty.
        e.SetDateTime(QDateTime::fromString(QString::fromLatin1(c.shown), c.withTime
                                                                              ? QStringLiteral("dd.MM.yyyy HH:mm")
                                                                              : QStringLiteral("dd.MM.yyyy")));
        e.setCursorPosition(c.cursor);
        QTest::keyClicks(&e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e.displayText(), QString::fromLatin1(c.after));
        EXPECT_TRUE(e.DateTime().isValid());
    }
}

// Having no valid date and being empty are told apart: 31 February, a date without its year and
// 99.99.9999 are no dates, yet the field is not empty.
TEST(DateEdit, ADateThatDoesNotExistOrIsIncompleteReadsAsNone) {
    struct Case {
        const char* typed;
        bool empty;
    };
    for (const Case& c : {Case{"31022027", false}, Case{"0303", false}, Case{"", true}, Case{"99999999", false}}) {
        SCOPED_TRACE(c.typed);
        TDateEdit e;
        e.show();
        e.SetDate({});
        QTest::keyClicks(&e, QString::fromLatin1(c.typed));
        EXPECT_FALSE(e.Date().isValid());
        EXPECT_EQ(e.IsEmpty(), c.empty);
        // Stays empty if nothing is raised, which then fails the comparison below.
        QString error;
        try {
            EditToDate(e);
        } catch (const EError& x) {
            error = x.Message();
        }
        // The message quotes the field's text; for an empty field nothing stands between the
        // quotes, whatever text() returns then.
        EXPECT_EQ(error,
                  QLatin1Char('"') + (c.empty ? QString() : e.text()) + QStringLiteral("\" ist kein gültiges Datum"));
    }
}

TEST(DateEdit, UpAndDownStepThePartUnderTheCursor) {
    struct Case {
        int cursor;
        Qt::Key key;
        QDateTime after;
    };
    // The end of a month and the last minute of a day bring out the limits: one month on is held
    // at 28 February, while one minute on carries into hour, day and month and gives 1 February,
    // 0:00.
    const QDateTime start(D(2027, 1, 31), QTime(23, 59));
    for (const Case& c : {Case{1, Qt::Key_Up, QDateTime(D(2027, 2, 1), QTime(23, 59))},
                          Case{4, Qt::Key_Up, QDateTime(D(2027, 2, 28), QTime(23, 59))},
                          Case{8, Qt::Key_Down, QDateTime(D(2026, 1, 31), QTime(23, 59))},
                          Case{12, Qt::Key_Down, QDateTime(D(2027, 1, 31), QTime(22, 59))},
                          Case{15, Qt::Key_Up, QDateTime(D(2027, 2, 1), QTime(0, 0))}}) {
        SCOPED_TRACE(c.cursor);
        TDateEdit e(true);
        e.show();
        e.SetDateTime(start);
        e.setCursorPosition(c.cursor);
        QTest::keyClick(&e, c.key);
        EXPECT_EQ(e.DateTime(), c.after);
        // The cursor must stay put, so that pressing the key again steps the same part.
        EXPECT_EQ(e.cursorPosition(), c.cursor);
    }
}

TEST(DateEdit, TheCalendarSetsTheDateAndEveryNewDateIsAnnounced) {
    TDateEdit e;
    e.show();
    // Listening starts before the first SetDate, so that date opens the list compared at the end.
    QSignalSpy changed(&e, &TDateEdit::DateChanged);
    e.SetDate(D(2027, 3, 28));
    QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(e.Calendar(), nullptr);
    EXPECT_TRUE(e.Calendar()->isVisible());
    EXPECT_EQ(e.Calendar()->selectedDate(), D(2027, 3, 28));
    // Raises the calendar's own signal in place of a mouse click on 2 April.
    Q_EMIT e.Calendar()->clicked(D(2027, 4, 2));
    EXPECT_FALSE(e.Calendar()->isVisible());
    EXPECT_EQ(e.Date(), D(2027, 4, 2));
    // Typing: each new whole date once; a date typed half way is none.
    e.setCursorPosition(0);
    // The field shows 02.04.2027. The 0 replaces a 0 and announces nothing; the 3 then makes it
    // 03.04.2027, the third and last date.
    QTest::keyClicks(&e, QStringLiteral("0"));
    QTest::keyClicks(&e, QStringLiteral("3"));
    QList<QDate> dates;
    for (const QList<QVariant>& args : changed)
        dates << args.at(0).toDate();
    EXPECT_EQ(dates, (QList<QDate>{D(2027, 3, 28), D(2027, 4, 2), D(2027, 4, 3)}));
}

} // namespace
