// reports/vad/frVADReport.cpp
#include "vad/frVADReport.h"

#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "viewer/frReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// Shows the publisher addresses report and turns its settings box into changes of the report's
// matrix. The four check boxes share one handler, which reads the ticks of the whole row back into
// the matrix, reports the changed setting and rebuilds; ShowValues copies the other way, with
// Showing set so that filling the boxes does not count as clicks. Until Init has made the report,
// VADReport() is null and the handlers do nothing.
TfraVADReport::TfraVADReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraVADReport"));
    grpCols = MakeReportFrame();
    grpCols->setTitle(QStringLiteral("Spalten"));
    auto* box = new QVBoxLayout(grpCols);
    static const char* const names[VADGroupCount] = {"chkAuftrag", "chkBeilagen", "chkPortale", "chkVertretungen"};
    for (int g = 1; g <= VADGroupCount; ++g) {
        // The last box's caption is the program's own, as planners know it.
        const QString caption = g == vgVertretungen ? QStringLiteral("Verlagesvertregungen") : VADGroupCaption(g);
        QCheckBox* chk = new QCheckBox(caption, grpCols);
        chk->setObjectName(QString::fromLatin1(names[g - 1]));
        box->addWidget(chk);
        connect(chk, &QCheckBox::toggled, this, Guard([this] { chkBeilagenClick(); }));
        chkGroups[std::size_t(g - 1)] = chk;
    }
    butZSetup = new QPushButton(QStringLiteral("Einstellungen..."), grpCols);
    butZSetup->setObjectName(QStringLiteral("butZSetup"));
    box->addWidget(butZSetup);
    connect(butZSetup, &QPushButton::clicked, this, Guard([this] { butZSetupClick(); }));
    SetEditSetup({});
}

void TfraVADReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    // SetActive runs this list, so the newspaper tab takes in pending input before the matrix
    // reads its table.
    TableUpdates = {tables.ZUpdate};
    fraReport->Init(std::make_unique<TVADReport>(*tables.ZFace), QStringLiteral("Verlagsadressen"), captions);
}

void TfraVADReport::SetEditSetup(std::function<bool()> edit) {
    EditSetup = std::move(edit);
    butZSetup->setEnabled(bool(EditSetup));
}

void TfraVADReport::SetActive(bool enable) {
    if (!enable || !VADReport())
        return;
    // The order matters: the matrix reads the newspaper table while building, so the table must be
    // current before UpdateReport.
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraVADReport::ShowValues() {
    TVADReport* report = VADReport();
    if (!report)
        return;
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    fraReport->ShowValues();
    for (int g = 1; g <= VADGroupCount; ++g)
        chkGroups[std::size_t(g - 1)]->setChecked(report->VAD().Shows(g));
}

void TfraVADReport::chkBeilagenClick() {
    TVADReport* report = VADReport();
    if (Showing || !report)
        return;
    const TBusyCursor busy;
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    // The matrix is marked stale and the viewer told so before the column bits change beneath the
    // pages it shows.
    report->Invalidate(chMatrix);
    if (fraReport->Viewer())
        fraReport->Viewer()->NewPages();
    for (int g = 1; g <= VADGroupCount; ++g)
        report->VAD().SetShown(g, chkGroups[std::size_t(g - 1)]->isChecked());
    Q_EMIT SettingsChanged();
    SetActive(true);
}

void TfraVADReport::butZSetupClick() {
    TVADReport* report = VADReport();
    // The dialog runs last in this test; a cancelled dialog returns false and leaves the built
    // report as it is.
    if (!report || !EditSetup || !EditSetup())
        return;
    report->Invalidate(chMatrix);
    fraReport->UpdateReport();
}
