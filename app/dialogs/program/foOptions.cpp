// app/dialogs/program/foOptions.cpp
#include "dialogs/program/foOptions.h"

#include "gui/unAppError.h"
#include "gui/unFileDialog.h"
#include "gui/unGuiUtils.h"
#include "settings/unReg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Edits the program settings held in Reg. The controls take the settings each time the dialog is
// shown, and only Confirm writes them back; the "..." buttons just put a chosen path into their
// edit, so leaving without OK changes no setting. ChooseFolder serves both folder buttons, while
// the plan template has its own handler because it picks a file and needs a start folder worked
// out.
constexpr int HelpOptions = 1710;
const QString PlanFilter = QStringLiteral("Orv-Pläne (*.orv4);;Alle Dateien (*)");

// The width is measured from the font, four dots plus 16 pixels, and then fixed, so the button
// stays narrow beside its edit. The parent owns it.
QPushButton* Ellipsis(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    return b;
}

} // namespace

TfrmOptions::TfrmOptions(TReg& reg, const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmOptions"), QStringLiteral("Optionen"), HelpOptions, QSize(460, 300), parent),
      Reg(reg) {
    auto* grp = new QGroupBox(QStringLiteral("Umgebung"), this);
    auto* grid = new QGridLayout(grp);
    // Used as label and again as title of the file dialog; the handler keeps its own copy, as it
    // runs long after the constructor has ended.
    const QString newCaption = QStringLiteral("Plan für \"Datei|Neu\"");
    auto* labNew = new QLabel(newCaption, grp);
    ediNew = new QLineEdit(grp);
    ediNew->setObjectName(QStringLiteral("ediNew"));
    butOpen = Ellipsis(grp, "butOpen");
    chkLast = new QCheckBox(QStringLiteral("Beim Start letzte Datei laden"), grp);
    chkLast->setObjectName(QStringLiteral("chkLast"));
    auto* labStates = new QLabel(QStringLiteral("Rückgängig machen (Anzahl der Zustände)"), grp);
    ediStates = new QLineEdit(grp);
    ediStates->setObjectName(QStringLiteral("ediStates"));
    // Room for about seven digits. This limits the width on screen, not the number of characters
    // typed.
    ediStates->setMaximumWidth(ediStates->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    auto* labPlanDir = new QLabel(QStringLiteral("Speicherort für Pläne"), grp);
    ediPlanDir = new QLineEdit(grp);
    ediPlanDir->setObjectName(QStringLiteral("ediPlanDir"));
    butPlanDir = Ellipsis(grp, "butPlanDir");
    auto* labImportDir = new QLabel(QStringLiteral("Speicherort für Importdateien"), grp);
    ediImportDir = new QLineEdit(grp);
    ediImportDir->setObjectName(QStringLiteral("ediImportDir"));
    butImportDir = Ellipsis(grp, "butImportDir");
    labNew->setBuddy(ediNew);
    labStates->setBuddy(ediStates);
    labPlanDir->setBuddy(ediPlanDir);
    labImportDir->setBuddy(ediImportDir);

    // An edit with a button takes the row without counting on, and the button then does, which
    // puts both side by side. Labels, the check box and the depth span both columns. A new line of
    // controls has to keep this pattern or it lands on top of another.
    int row = 0;
    grid->addWidget(labNew, row++, 0, 1, 2);
    grid->addWidget(ediNew, row, 0);
    grid->addWidget(butOpen, row++, 1);
    grid->addWidget(chkLast, row++, 0, 1, 2);
    grid->addWidget(labStates, row++, 0, 1, 2);
    grid->addWidget(ediStates, row++, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(labPlanDir, row++, 0, 1, 2);
    grid->addWidget(ediPlanDir, row, 0);
    grid->addWidget(butPlanDir, row++, 1);
    grid->addWidget(labImportDir, row++, 0, 1, 2);
    grid->addWidget(ediImportDir, row, 0);
    grid->addWidget(butImportDir, row++, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp);
    layout->addStretch(1);
    layout->addLayout(ButtonRow());

    connect(butOpen, &QPushButton::clicked, this, Guard([this, newCaption] {
                const QFileInfo current(ediNew->text().trimmed());
                // The browser starts in the folder of the template typed so far:
                // "/plans/base.orv4" gives "/plans". An empty edit would resolve to the working
                // directory, so it takes the plan folder of the settings instead. The edit is read
                // at the click and thus counts before it is confirmed.
                const QString dir = ediNew->text().trimmed().isEmpty() ? Reg.GetPlanDir() : current.absolutePath();
                const QString file = ExecFileDialog(this, {TFileDialog::fdOpen, newCaption, dir, PlanFilter, {}, {}});
                // An empty answer means that nothing was chosen and leaves the typed text alone.
                if (!file.isEmpty())
                    ediNew->setText(file);
            }));
    connect(butPlanDir, &QPushButton::clicked, this,
            Guard([this] { ChooseFolder(*ediPlanDir, QStringLiteral("Speicherort für Pläne")); }));
    connect(butImportDir, &QPushButton::clicked, this,
            Guard([this] { ChooseFolder(*ediImportDir, QStringLiteral("Speicherort für Importdateien")); }));
}

void TfrmOptions::ChooseFolder(QLineEdit& edit, const QString& title) {
    // Starts in the folder now in the edit, which need not be the stored one, with blanks around
    // it removed.
    const QString dir = ExecFileDialog(this, {TFileDialog::fdFolder, title, edit.text().trimmed(), {}, {}, {}});
    if (!dir.isEmpty())
        edit.setText(dir);
}

void TfrmOptions::showEvent(QShowEvent* event) {
    // Filled here and not in the constructor, so that a dialog shown again starts from the
    // settings and not from texts left by a cancelled turn.
    ediNew->setText(Reg.OptNewPlan);
    chkLast->setChecked(Reg.OptLastPlan);
    ediPlanDir->setText(Reg.PlanDirDef);
    ediImportDir->setText(Reg.ImportDirDef);
    ediStates->setText(QString::number(Reg.OptStates));
    TColDialog::showEvent(event);
}

// The depth is limited only downwards: -5 becomes 0, a large number goes in as typed. A folder
// edit holding nothing but blanks stores an empty folder.
void TfrmOptions::Confirm() {
    // The depth first: a text that is no number changes no setting.
    const qint32 states = std::max(EditToInt(*ediStates), 0);
    Reg.OptNewPlan = ediNew->text();
    Reg.OptLastPlan = chkLast->isChecked();
    Reg.PlanDirDef = ediPlanDir->text().trimmed();
    Reg.ImportDirDef = ediImportDir->text().trimmed();
    Reg.OptStates = states;
}
