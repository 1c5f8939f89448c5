// tests/support/OpenerStandIn.h
#pragma once
#include "gui/unGuiUtils.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The desktop's opener played by a script for as long as the object lives: it notes what it was
// handed and exits with the code given, as xdg-open exits 3 where no program takes the file.
// Without one, a test's opener succeeds and opens nothing (TestMain).
class TOpenerStandIn {
public:
    explicit TOpenerStandIn(int exitCode) : Before(qgetenv("ORV_OPENER")) {
        const QString script = Dir.filePath(QStringLiteral("opener"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(Record()) + "'\nexit " +
                QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("ORV_OPENER", QFile::encodeName(script));
    }
    ~TOpenerStandIn() {
        Wait();
        qputenv("ORV_OPENER", Before);
    }
    TOpenerStandIn(const TOpenerStandIn&) = delete;
    TOpenerStandIn& operator=(const TOpenerStandIn&) = delete;

    // Until every opener started has ended and what it answered is shown.
    static void Wait() {
        for (int i = 0; i < 3000 && ShellOpenersRunning() > 0; ++i)
            QTest::qWait(10);
        EXPECT_EQ(ShellOpenersRunning(), 0) << "an opener does not end";
    }
    // What the openers were handed, in order.
    QStringList Opened() const {
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString Record() const { return Dir.filePath(QStringLiteral("opened")); }

    QTemporaryDir Dir;
    QByteArray Before;
};
