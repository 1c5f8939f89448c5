// reports/zig/frZiGReport.cpp
#include "zig/frZiGReport.h"

#include "base/unFormat.h"
#include "kosten/unKFace.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unGuiUtils.h"
#include "viewer/frReport.h"
#include "zig/foZIGCols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

// Ties the controls of the settings box to the settings of the matrix in both directions:
// ShowValues copies them into the controls, UpdateValues reads them back. The constructor only
// builds and connects the controls; Init has to supply the report, and without one the handlers
// return at once. A choice goes through Change and rebuilds immediately, while a typed share is
// only marked as pending and waits for Apply. The handlers share the flag Showing, set while
// ShowValues writes the controls, so that the signals this causes are not taken for choices of the
// user.
TfraZiGReport::TfraZiGReport(QWidget* parent) : TfraKindReport(parent) {
    setObjectName(QStringLiteral("fraZiGReport"));
    grpSettings = MakeReportFrame();
    radRepGZ = new QRadioButton(QStringLiteral("Gebiete / Zeitungen"), grpSettings);
    radRepGZ->setObjectName(QStringLiteral("radRepGZ"));
    radRepGZ->setChecked(true);
    radRepZG = new QRadioButton(QStringLiteral("Zeitungen / Gebiete"), grpSettings);
    radRepZG->setObjectName(QStringLiteral("radRepZG"));
    chkHier = new QCheckBox(QStringLiteral("Hierarchischer Bericht"), grpSettings);
    chkHier->setObjectName(QStringLiteral("chkHier"));
    chkHier->setChecked(true);
    cmbGebietsart = new QComboBox(grpSettings);
    cmbGebietsart->setObjectName(QStringLiteral("cmbGebietsart"));
    for (int a = 0; a < ZiGGebietsArtCount; ++a)
        if (ZiGOffered(TZiGGebietsArt(a)))
            ComboAddObject(*cmbGebietsart, ZiGPlural(TZiGGebietsArt(a)), a);
    cmbAnteilart = new QComboBox(grpSettings);
    cmbAnteilart->setObjectName(QStringLiteral("cmbAnteilart"));
    ComboAddObject(*cmbAnteilart, QStringLiteral("Min. Markt-Ant. [%]"), int(zigMarktAnt));
    ComboAddObject(*cmbAnteilart, QStringLiteral("Min. Haush.-Abd. [%]"), int(zigHHAnt));
    ComboAddObject(*cmbAnteilart, QStringLiteral("Min. L-Wert [%]"), int(zigLWertIndex));
    cmbAnteilart->setMaxVisibleItems(cmbAnteilart->count());
    ediAnteil = new QLineEdit(QStringLiteral("0"), grpSettings);
    ediAnteil->setObjectName(QStringLiteral("ediAnteil"));
    ediAnteil->setAlignment(Qt::AlignRight);
    butSpalten = new QPushButton(QStringLiteral("Spalten..."), grpSettings);
    butSpalten->setObjectName(QStringLiteral("butSpalten"));
    butSpalten->setEnabled(false);
    butRepShow = new QPushButton(QStringLiteral("Anwenden"), grpSettings);
    butRepShow->setObjectName(QStringLiteral("butRepShow"));
    chkMultiCopy = new QCheckBox(QStringLiteral("Mehrzeilig kopieren"), grpSettings);
    chkMultiCopy->setObjectName(QStringLiteral("chkMultiCopy"));
    auto* grid = new QGridLayout(grpSettings);
    grid->addWidget(radRepGZ, 0, 0, 1, 2);
    grid->addWidget(radRepZG, 1, 0, 1, 2);
    grid->addWidget(chkHier, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Gebietsart"), grpSettings), 3, 0, 1, 2);
    grid->addWidget(cmbGebietsart, 4, 0, 1, 2);
    grid->addWidget(cmbAnteilart, 5, 0, 1, 2);
    grid->addWidget(ediAnteil, 6, 0, 1, 2);
    grid->addWidget(butSpalten, 7, 0);
    grid->addWidget(butRepShow, 7, 1);
    grid->addWidget(chkMultiCopy, 8, 0, 1, 2);

    // One connection serves both radio buttons: they exclude each other within the same parent, so
    // choosing either one toggles this one once. Connecting both would rebuild the report twice.
    connect(radRepGZ, &QRadioButton::toggled, this, Guard([this] { Change(); }));
    connect(chkHier, &QCheckBox::toggled, this, Guard([this] { Change(); }));
    // Unlike toggled, activated comes only from the user and not from a selection set by code; the
    // same holds for textEdited below.
    connect(cmbGebietsart, &QComboBox::activated, this, Guard([this] { Change(); }));
    connect(cmbAnteilart, &QComboBox::activated, this, Guard([this] { Change(); }));
    connect(ediAnteil, &QLineEdit::textEdited, this, Guard([this] {
                if (!Showing && ZiGReport())
                    Pending(butRepShow);
            }));
    connect(butRepShow, &QPushButton::clicked, this, Guard([this] { Apply(); }));
    connect(butSpalten, &QPushButton::clicked, this, Guard([this] { EditColumns(); }));
    connect(chkMultiCopy, &QCheckBox::toggled, this, Guard([this] {
                if (Showing || !ZiGReport())
                    return;
                // Written straight into the matrix with no rebuild, because building rows and
                // columns does not read this setting. A share typed but not yet applied stays
                // pending.
                ZiGReport()->ZiG().MultiCopy = chkMultiCopy->isChecked();
                Q_EMIT SettingsChanged();
            }));
}

void TfraZiGReport::Init(const TReportTables& tables, TfrmRepCaptions* captions) {
    TableUpdates = {tables.GUpdate, tables.KUpdate, tables.OGUpdate};
    fraReport->Init(std::make_unique<TZIGReport>(*tables.Plan, *tables.GFace, *tables.ZFace, tables.KFace),
                    QStringLiteral("Zeitungen in Gebieten"), captions);
}

void TfraZiGReport::SetColumnsDialog(TfrmZIGCols* dialog) {
    Columns = dialog;
    butSpalten->setEnabled(Columns != nullptr);
}

void TfraZiGReport::SetActive(bool enable) {
    if (!enable || !ZiGReport())
        return;
    // The tables come first, since the report built at the end reads its values through them.
    UpdateTables();
    ShowValues();
    fraReport->UpdateReport();
}

void TfraZiGReport::ShowValues() {
    TZIGReport* report = ZiGReport();
    if (!report)
        return;
    Showing = true;
    // The guard resets the flag even when one of the calls below throws; a flag left set would
    // make the controls dead.
    const auto done = qScopeGuard([this] { Showing = false; });
    const TZIGMatrix& m = report->ZiG();
    // The controls are about to match the matrix, so nothing is left to apply.
    butRepShow->setEnabled(false);
    fraReport->ShowValues();
    ComboSelectObject(*cmbGebietsart, int(m.GebietsArt));
    ComboSelectObject(*cmbAnteilart, int(m.Anteilsart));
    radRepGZ->setChecked(m.GebieteZeitungen);
    radRepZG->setChecked(!m.GebieteZeitungen);
    chkHier->setChecked(m.Hier);
    chkMultiCopy->setChecked(m.MultiCopy);
    ediAnteil->setText(FormatFloat(QStringLiteral("0.##########"), m.Anteil));
}

void TfraZiGReport::UpdateValues() {
    TZIGReport* report = ZiGReport();
    if (Showing || !report)
        return;
    // Read into a local before any setting is written: if the text is no number the exception
    // leaves here and the matrix is still as it was.
    double anteil = 0;
    if (!TryTextToFloat(ediAnteil->text(), anteil))
        anteil = EditToFloat(*ediAnteil); // raises, the box focused
    TZIGMatrix& m = report->ZiG();
    m.GebieteZeitungen = radRepGZ->isChecked();
    m.Hier = chkHier->isChecked();
    m.GebietsArt = TZiGGebietsArt(ComboObject(*cmbGebietsart).toInt());
    m.Anteilsart = TZiGAnteilArt(ComboObject(*cmbAnteilart).toInt());
    m.Anteil = anteil;
    m.MultiCopy = chkMultiCopy->isChecked();
}

// Takes all the controls, not just the one that changed, so a share typed earlier and still
// pending is applied along with the choice.
void TfraZiGReport::Change() {
    if (Showing || !ZiGReport())
        return;
    // A share that is no number fails the choice: the controls show the settings again.
    bool taken = false;
    // Runs on leaving the method, also when UpdateValues throws. Once taken is set the settings
    // are in the matrix, and a later failure does not trigger this way back.
    const auto restore = qScopeGuard([&] {
        if (!taken)
            ShowValues();
    });
    UpdateValues();
    taken = true;
    Q_EMIT SettingsChanged();
    // Rows and columns both depend on the settings just taken, so the matrix is marked stale
    // before UpdateReport is asked for the new report.
    ZiGReport()->Invalidate(chMatrix);
    fraReport->Viewer()->NewPages();
    fraReport->UpdateReport();
    ShowValues();
}

void TfraZiGReport::Apply() {
    if (Showing || !ZiGReport())
        return;
    // If the share is no number, the exception ends the method here. Unlike in Change the controls
    // are not reset, so the typed text stays in the box to be corrected.
    UpdateValues();
    Q_EMIT SettingsChanged();
    fraReport->UpdateReport();
    ShowValues();
}

void TfraZiGReport::EditColumns() {
    TZIGReport* report = ZiGReport();
    if (!report || !Columns)
        return;
    // The dialog offers the columns of the report as it stands now.
    fraReport->UpdateReport();
    // Has to follow UpdateReport: a rebuild deletes the old columns, and the dialog's items would
    // point to them.
    Columns->SetValues(report->ZiG());
    if (Columns->exec() != QDialog::Accepted)
        return;
    Q_EMIT SettingsChanged();
    // The dialog has already put the choice into the matrix and into its stored IDs, so the
    // rebuild finds the same columns in the same order.
    report->Invalidate(chMatrix);
    fraReport->UpdateReport();
}
