// reports/viewer/frKindReport.h
#pragma once
#include "engine/unDrawReport.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGroupBox;
class TBlockStream;
class TCustomReport;
class TfraReport;
class TfrmRepCaptions;
class TGFace;
class TKFace;
class TMACrossFace;
class TMAPlanFace;
class TOGFace;
class TPlan;
class TSchaltFace;
class TStreuFace;
class TZFace;

// The tables of the other tabs that the reports read instead of copying them. The reports tab gets
// them once every tab is initialised.
struct TReportTables {
    TPlan* Plan = nullptr;
    TGFace* GFace = nullptr;   // the selection tab's area table
    TZFace* ZFace = nullptr;   // the selection tab's newspaper table
    TKFace* KFace = nullptr;   // the cost plan tab's table
    TOGFace* OGFace = nullptr; // the locations tab's table
    // The tables of the distribution plan, insertion plan and MA plans tabs.
    TStreuFace* StreuFace = nullptr;
    TSchaltFace* SchaltFace = nullptr;
    TMAPlanFace* MFace = nullptr;
    TMACrossFace* CFace = nullptr; // the cross table tab's table

    // Per table, how its tab takes in what the planner is still doing in it before a report
    // reads it (the tab's UpdateData); empty where nobody hands one in.
    std::function<void()> GUpdate{}, ZUpdate{}, KUpdate{}, OGUpdate{}, StreuUpdate{}, SchaltUpdate{}, MUpdate{},
        CUpdate{};
};

// The frame of one report kind on the reports tab: the report frame (fraReport) with the kind's
// report, and the kind's own settings below the view settings. The reports tab makes it, hands it
// the tables, and calls it as the main window calls a tab: Init, SetNew, BlockLoad and
// BlockStore of its section, Invalidate after a change of the plan, SetActive when its page
// shows, Done at the end.
class TfraKindReport : public QWidget {
    Q_OBJECT
public:
    explicit TfraKindReport(QWidget* parent = nullptr);

    // Makes the kind's report on the tables. Every frame has the report frame from then on.
    virtual void Init(const TReportTables& tables, TfrmRepCaptions* captions) = 0;
    // Frees report and viewer.
    virtual void Done();
    TfraReport* Frame() const { return fraReport; }
    TCustomReport* Report() const;

    // The kind's defaults, of its settings and of its report's.
    virtual void SetNew();
    // The kind's section: its begin block is current. Reads block 8600 of the report; other
    // blocks are passed over.
    virtual void BlockLoad(TBlockStream& s, quint16 section);
    virtual void BlockStore(TBlockStream& s, quint16 section) const;
    // What the report shows changed; the report is built anew when next shown.
    virtual void Invalidate(TChangeTyp change);
    // Shown: the tables the kind reads are brought up to date, its settings shown and its report
    // updated. Hidden: nothing.
    virtual void SetActive(bool enable) = 0;

Q_SIGNALS:
    // The planner changed a setting that the kind's section of the plan file keeps: one of the
    // report frame's or one of the kind's own. No undo step, but the plan counts as changed.
    void SettingsChanged();

protected:
    // Makes the report frame, filling this frame, and below its view settings the box
    // "Einstellungen" of the kind's own settings, which it answers.
    QGroupBox* MakeReportFrame();
    // A setting changed that waits for "Anwenden": the report is blank until it is built anew.
    void Pending(QWidget* apply);
    // The tables the kind reads are brought up to date by their tabs (SetActive).
    void UpdateTables() const;

    TfraReport* fraReport = nullptr;
    // The update callbacks of the tables the kind reads, in order; its Init takes them from the
    // tables.
    std::vector<std::function<void()>> TableUpdates;
};
