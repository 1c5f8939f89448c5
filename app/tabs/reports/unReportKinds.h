// app/tabs/reports/unReportKinds.h
#pragma once
#include "viewer/frKindReport.h"

#include <QString>

#include <functional>
#include <vector>

// One kind of report on the reports tab.
struct TReportKind {
    int Index;       // the kind's number: the order of creation; 0 is the areas report
    QString Caption; // its tab
    quint16 Section; // its section in the tab's block of a plan file
    int BlockOrder;  // the position of its section in that block
    int HelpContext;
    // Makes the kind's frame.
    std::function<TfraKindReport*(QWidget* parent)> Create;
};

// The thirteen kinds in the order of the tabs.
//
// Adding a kind: its folder in reports/ (matrix, report and a frame derived from
// TfraKindReport), its sources in reports/CMakeLists.txt, and its line with Create in
// unReportKinds.cpp.
const std::vector<TReportKind>& ReportKinds();
