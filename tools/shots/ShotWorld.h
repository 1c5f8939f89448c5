// tools/shots/ShotWorld.h
// What every picture program of the main window sets up before it makes the window: German
// formats, the pictures' fonts, settings of its own in a temporary folder (a planner's settings
// are neither read nor changed), the three data files of a folder, and the settings object the
// window takes, without the last plan; then the window shown on a new plan. The data files are freed again when it
// goes, after the window made in its lifetime.
#pragma once

#include "base/unFormat.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "gui/unGuiUtils.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

class TShotWorld {
public:
    explicit TShotWorld(const QDir& data) {
        InitFormatSettings(TFormatSettings::German());
        InstallFontSubstitutes();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettings.path());
        OpenZStore(data.filePath(QStringLiteral("orvz.dat")));
        OpenGStore(data.filePath(QStringLiteral("orvg.dat")));
        FSurvey = TMAData::Open(data.filePath(QStringLiteral("orvm.dat")));
        FReg = std::make_unique<TReg>();
        FReg->OptLastPlan = false;
    }
    ~TShotWorld() {
        FReg.reset();
        FSurvey.reset();
        FreeGStore();
        FreeZStore();
    }
    TShotWorld(const TShotWorld&) = delete;
    TShotWorld& operator=(const TShotWorld&) = delete;

    TReg& Reg() { return *FReg; }
    TMAData* Survey() { return FSurvey.get(); }

    // The window on a new plan, shown at the top left in the picture's size and made the active
    // window (no window manager under a virtual display), so that the lists show their focus.
    void ShowMain(TfrmMain& main, int width, int height) {
        main.Init(std::make_unique<TPlan>(*FSurvey, FReg->AppVersion()), {});
        main.setWindowState(Qt::WindowNoState);
        main.setGeometry(0, 0, width, height);
        main.show();
        QApplication::setActiveWindow(&main);
    }

private:
    QTemporaryDir FSettings;
    std::unique_ptr<TMAData> FSurvey;
    std::unique_ptr<TReg> FReg;
};

// The arguments every picture program takes first, <data folder> <file.png> <width> <height>,
// then its own. Fewer than four and ownRequired print the usage, and Ok is false.
class TShotArgs {
public:
    TShotArgs(int argc, char** argv, int ownRequired, const char* program, const char* ownUsage) {
        if (argc < 5 + ownRequired) {
            std::fprintf(stderr, "usage: %s <data folder> <file.png> <width> <height>%s%s\n", program,
                         *ownUsage ? " " : "", ownUsage);
            return;
        }
        Data = QDir(QString::fromLocal8Bit(argv[1]));
        Png = QString::fromLocal8Bit(argv[2]);
        Width = QString::fromLocal8Bit(argv[3]).toInt();
        Height = QString::fromLocal8Bit(argv[4]).toInt();
        for (int i = 5; i < argc; ++i)
            FOwn << QString::fromLocal8Bit(argv[i]);
        Ok = true;
    }

    bool Ok = false;
    QDir Data;
    QString Png;
    int Width = 0;
    int Height = 0;

    // The program's own argument i (0 the first after the height); otherwise when not given.
    QString Own(int i, const QString& otherwise = {}) const { return i < FOwn.size() ? FOwn[i] : otherwise; }
    // Writes the picture (a pixmap or an image) to the file named; false after saying that it could not.
    template <class TPicture> bool Save(const TPicture& shot) const {
        if (shot.save(Png))
            return true;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Png));
        return false;
    }

private:
    QStringList FOwn;
};
