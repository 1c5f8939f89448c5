// bench/BenchWindow.h
#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class TfrmMain;
class TMAData;
class TReg;

// The planning program's main window on the full demo data set, with settings of its own (the
// planner's recent plans and options stay untouched), ten undo steps, and the start plans given.
// Made once by a benchmark and never freed: the window must not outlive the application object,
// which goes first. Error holds the reason when the data cannot be opened or a message was shown.
struct TBenchWindow {
    explicit TBenchWindow(const QStringList& plans = {});
    ~TBenchWindow();
    // The window shown in a planner's size, 1920 x 1080 at the top left, not maximised.
    void Show();

    std::unique_ptr<TReg> Reg;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TfrmMain> Main;
    QString Error;
};
