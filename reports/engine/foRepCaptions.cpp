// reports/engine/foRepCaptions.cpp
#include "engine/foRepCaptions.h"

#include "engine/unFrameReport.h"
#include "gui/unAppError.h"
#include "gui/unRegForms.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Lets the user edit a report's captions: SetValues fills the controls from the parameters and
// GetValues writes them back, with nothing touching the parameters in between, so a cancelled
// dialog leaves them alone as long as the caller skips GetValues. The memo helpers convert between
// the parameters' CR LF and the line feeds of the edit controls. This caption is both the window
// title and the name under which the form is loaded and saved, so a new wording would no longer
// find what was stored.
const QString Caption = QStringLiteral("Berichtsbeschriftung");

QString MemoText(const QPlainTextEdit& memo) {
    // "a", line feed, "b" becomes "a", CR LF, "b"; an empty memo stays an empty text without a
    // break.
    return memo.toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
}

void SetMemoText(QPlainTextEdit& memo, const QString& text) {
    // TextLines also gives the report its count of head and foot lines, so the memo shows the same
    // lines.
    memo.setPlainText(TextLines(text).join(QLatin1Char('\n')));
}

} // namespace

TfrmRepCaptions::TfrmRepCaptions(TReg& reg, QWidget* parent) : QDialog(parent), Reg(reg) {
    setObjectName(QStringLiteral("frmRepCaptions"));
    setWindowTitle(Caption);

    // Each control has a parent and is deleted with the dialog; the public pointers own nothing.
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));

    auto* general = new QWidget(pgc);
    auto* heads = new QGroupBox(QStringLiteral("Überschriften"), general);
    ediLeft = new QLineEdit(heads);
    ediLeft->setObjectName(QStringLiteral("ediLeft"));
    ediRight = new QLineEdit(heads);
    ediRight->setObjectName(QStringLiteral("ediRight"));
    auto* headsLayout = new QFormLayout(heads);
    headsLayout->addRow(QStringLiteral("Links"), ediLeft);
    headsLayout->addRow(QStringLiteral("Rechts"), ediRight);
    auto* table = new QGroupBox(QStringLiteral("Tabellenkopf"), general);
    ediTableHead = new QLineEdit(table);
    ediTableHead->setObjectName(QStringLiteral("ediTableHead"));
    (new QVBoxLayout(table))->addWidget(ediTableHead);
    chkAll = new QCheckBox(QStringLiteral("Alle Berichte"), general);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setEnabled(false);
    chkFileName = new QCheckBox(QStringLiteral("mit Dateinamen"), general);
    chkFileName->setObjectName(QStringLiteral("chkFileName"));
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(heads);
    generalLayout->addWidget(table);
    generalLayout->addWidget(chkAll);
    generalLayout->addWidget(chkFileName);
    generalLayout->addStretch(1);
    pgc->addTab(general, QStringLiteral("Allgemein"));

    memHead = new QPlainTextEdit(pgc);
    memHead->setObjectName(QStringLiteral("memHead"));
    pgc->addTab(memHead, QStringLiteral("Berichtskopf"));
    memFoot = new QPlainTextEdit(pgc);
    memFoot->setObjectName(QStringLiteral("memFoot"));
    pgc->addTab(memFoot, QStringLiteral("Berichtsfuß"));
    pgc->setCurrentIndex(0);

    butOK = new QPushButton(QStringLiteral("OK"), this);
    butOK->setObjectName(QStringLiteral("butOK"));
    butOK->setToolTip(QStringLiteral("Schließen (Einstellungen übernehmen)"));
    // Enter in a line edit accepts the dialog, while in the memos it starts a new line.
    butOK->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    butHelp->setObjectName(QStringLiteral("butHelp"));
    butHelp->setEnabled(false);
    connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OnHelp is read at the click, so SetHelp may come later; calling an empty std::function would
    // throw.
    connect(butHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    buttons->addWidget(butHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgc);
    layout->addLayout(buttons);
    // The default size must be set before LoadForm, or it would override a stored placement.
    resize(420, 320);
    LoadForm(Reg, *this, Caption);
}

TfrmRepCaptions::~TfrmRepCaptions() {
    // An exception leaving a destructor would end the program, hence TryShow. The controls still
    // exist here, and Reg must too.
    TryShow([this] { SaveForm(Reg, *this, Caption); });
}

void TfrmRepCaptions::SetHelp(std::function<void()> onHelp) {
    OnHelp = std::move(onHelp);
    // An empty function disables the button again.
    butHelp->setEnabled(bool(OnHelp));
}

void TfrmRepCaptions::showEvent(QShowEvent* event) {
    // The dialog is reused, so a tick must not survive from one showing to the next.
    chkAll->setChecked(false);
    QDialog::showEvent(event);
}

void TfrmRepCaptions::SetValues(const TRepParam& value) {
    ediLeft->setText(value.PageHeadLeft);
    ediRight->setText(value.PageHeadRight);
    ediTableHead->setText(value.TableHead);
    chkFileName->setChecked(value.ShowFileName);
    SetMemoText(*memHead, value.Head);
    SetMemoText(*memFoot, value.Foot);
}

void TfrmRepCaptions::GetValues(TRepParam& value) const {
    value.PageHeadLeft = ediLeft->text();
    value.PageHeadRight = ediRight->text();
    value.TableHead = ediTableHead->text();
    value.ShowFileName = chkFileName->isChecked();
    value.Head = MemoText(*memHead);
    value.Foot = MemoText(*memFoot);
}
