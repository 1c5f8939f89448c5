// reports/viewer/frKindReport.cpp
#include "viewer/frKindReport.h"

#include "engine/unReportBlocks.h"
#include "files/unBlockStream.h"
#include "viewer/frReport.h"

#include <QGroupBox>
#include <QVBoxLayout>

// Gives the report kinds a common shell around one report frame and passes the tab's calls on to
// the report in it. A derived frame calls MakeReportFrame while it is being set up and fills the
// report frame in its Init; before that Report() is null, and loading, storing and invalidating
// leave the report out.
TfraKindReport::TfraKindReport(QWidget* parent) : QWidget(parent) {}

TCustomReport* TfraKindReport::Report() const { return fraReport ? fraReport->Report() : nullptr; }

QGroupBox* TfraKindReport::MakeReportFrame() {
    fraReport = new TfraReport(this);
    connect(fraReport, &TfraReport::SettingsChanged, this, &TfraKindReport::SettingsChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraReport);
    auto* settings = new QGroupBox(QStringLiteral("Einstellungen"), this);
    settings->setObjectName(QStringLiteral("grpSettings"));
    fraReport->AddSettings(settings);
    return settings;
}

// Marks the matrix stale without rebuilding it; the viewer drops its pages and the apply button
// becomes available.
void TfraKindReport::Pending(QWidget* apply) {
    Invalidate(chMatrix);
    if (fraReport->Viewer())
        fraReport->Viewer()->NewPages();
    apply->setEnabled(true);
}

void TfraKindReport::Done() {
    if (fraReport)
        fraReport->Done();
}

void TfraKindReport::SetNew() {
    if (TCustomReport* r = Report())
        r->SetNew();
}

void TfraKindReport::BlockLoad(TBlockStream& s, quint16 section) {
    TCustomReport* r = Report();
    // The loop runs even without a report, so the stream still moves past the section.
    while (s.ReadBlock(section))
        if (r && s.ID() == bkCustomReport::Section)
            r->BlockLoad(s, false);
}

void TfraKindReport::BlockStore(TBlockStream& s, quint16 section) const {
    const TCustomReport* r = Report();
    if (!r)
        return;
    s.WriteBegin(section);
    r->BlockStore(s);
    s.WriteEnd(section);
}

void TfraKindReport::Invalidate(TChangeTyp change) {
    if (TCustomReport* r = Report())
        r->Invalidate(change);
}

void TfraKindReport::UpdateTables() const {
    // Calling an empty std::function would throw, so tables without a callback are skipped.
    for (const std::function<void()>& update : TableUpdates)
        if (update)
            update();
}
