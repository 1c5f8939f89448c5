// app/tabs/reports/unReportKinds.h
#pragma once
#include "view/frKindReport.h"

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
    // Makes the kind's frame; empty while the kind is not built yet.
    std::function<TfraKindReport*(QWidget* parent)> Create;
    // Whether the tables the kind reads are there (their tabs are built); unset: always.
    std::function<bool(const TReportTables& tables)> Needs;
};

// The thirteen kinds in the order of the tabs. A kind not built yet, or whose tables are not
// there, shows one line naming it and keeps its section as read.
//
// Adding a kind: its folder in reports/ (matrix, report and a frame derived from
// TfraKindReport), its sources in reports/CMakeLists.txt, and Create (with Needs where it reads
// a table of another tab) in its line of unReportKinds.cpp.
const std::vector<TReportKind>& ReportKinds();
