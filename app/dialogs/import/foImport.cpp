// app/dialogs/import/foImport.cpp
#include "dialogs/import/foImport.h"

#include "base/unAppError.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "base/unUtils.h"
#include "gui/unBusy.h"
#include "gui/unControls.h"
#include "gui/unFileDialog.h"
#include "gui/unRegForms.h"
#include "dialogs/import/unImportModel.h"
#include "settings/unReg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs a modal dialog that reads a table on a worker thread and lets the user link its columns to
// the plan. The engine FImport holds the state: a handler passes the user's choice to it, and
// Refresh then fills the controls again from what the engine reports. A read goes from StartRead
// through the worker, which leaves its result in FRead, to EndRead, which hands that result to the
// engine on the GUI thread. While FReader is set a read is under way, and further changes and
// reads are refused. Init has to come before Execute, because it makes the engine and the grid's
// model.
constexpr int HelpImport = 1540;
// The longest column name the lists show whole.
constexpr int ListNameLength = 40;
// Serves as the window title and also as the name passed to LoadForm and SaveForm, so a changed
// title changes the name the form is stored under as well.
const QString FormName = QStringLiteral("Import");

} // namespace

TfrmImport::TfrmImport(TReg& reg, QWidget* parent) : QDialog(parent), Reg(reg) {
    setWindowTitle(FormName);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(671, 472);

    pgc = new QTabWidget(this);
    // ---- page "Einlesen"
    auto* pagRead = new QWidget;
    grpFile = new QGroupBox(QStringLiteral("Datei"));
    ediFile = new QLineEdit;
    ediFile->setReadOnly(true);
    butFile = new QPushButton(QStringLiteral("Ö&ffnen..."));
    chkLineToCols = new QCheckBox(QStringLiteral("&Erste Zeile enthält Spaltennamen"));
    lblSheet = new QLabel(QStringLiteral("&Tabelle"));
    cmbSheet = new QComboBox;
    lblSheet->setBuddy(cmbSheet);
    auto* fileLayout = new QGridLayout(grpFile);
    fileLayout->addWidget(ediFile, 0, 0, 1, 3);
    fileLayout->addWidget(butFile, 0, 3);
    fileLayout->addWidget(chkLineToCols, 1, 0);
    fileLayout->addWidget(lblSheet, 1, 1, Qt::AlignRight);
    fileLayout->addWidget(cmbSheet, 1, 2, 1, 2);
    fileLayout->setColumnStretch(0, 1);

    grpCols = new QGroupBox(QStringLiteral("Spalten"));
    ediCol = new QLineEdit;
    cmbColType = new QComboBox;
    // The enum value travels as the item's data. Refresh finds the item by that value and the
    // handlers read it back, so the order of the items is free.
    for (const TColType t : {ctStr, ctNum, ctDate})
        cmbColType->addItem(ColTypeName(t), int(t));
    auto* colLayout = new QGridLayout(grpCols);
    auto* lblCol = new QLabel(QStringLiteral("&Name"));
    lblCol->setBuddy(ediCol);
    auto* lblColType = new QLabel(QStringLiteral("T&yp"));
    lblColType->setBuddy(cmbColType);
    colLayout->addWidget(lblCol, 0, 0);
    colLayout->addWidget(ediCol, 0, 1);
    colLayout->addWidget(lblColType, 1, 0);
    colLayout->addWidget(cmbColType, 1, 1);
    auto* readLayout = new QHBoxLayout(pagRead);
    readLayout->addWidget(grpFile, 3);
    readLayout->addWidget(grpCols, 2);
    readLayout->setContentsMargins(6, 6, 6, 6);
    pgc->addTab(pagRead, QStringLiteral("E&inlesen"));

    // ---- page "Verknüpfen"
    auto* pagLink = new QWidget;
    grpTarget = new QGroupBox(QStringLiteral("&Ziel"));
    cmbTarget = new QComboBox;
    // Counts through the targets by number, so the values of TTarget have to run from 0 to
    // TargetCount - 1 without a gap.
    for (int t = 0; t < TargetCount; ++t)
        cmbTarget->addItem(TargetName(TTarget(t)), t);
    lblXCol1 = new QLabel;
    cmbXCol1 = new QComboBox;
    lblXCol2 = new QLabel;
    cmbXCol2 = new QComboBox;
    lblXCol1->setBuddy(cmbXCol1);
    lblXCol2->setBuddy(cmbXCol2);
    // Two lines, as on the page "Einlesen": the target with its first extra column, the second
    // extra column under the first; the key kind over its column.
    auto* targetLayout = new QGridLayout(grpTarget);
    targetLayout->addWidget(cmbTarget, 0, 0);
    targetLayout->addWidget(lblXCol1, 0, 1);
    targetLayout->addWidget(cmbXCol1, 0, 2);
    targetLayout->addWidget(lblXCol2, 1, 1);
    targetLayout->addWidget(cmbXCol2, 1, 2);
    targetLayout->setColumnStretch(2, 1);
    targetLayout->setRowStretch(2, 1);
    grpLink = new QGroupBox(QStringLiteral("I&dentifikator"));
    cmbLink = new QComboBox;
    cmbLinkCol = new QComboBox;
    auto* linkLayout = new QGridLayout(grpLink);
    auto* lblLinkCol = new QLabel(QStringLiteral("&Spalte"));
    lblLinkCol->setBuddy(cmbLinkCol);
    linkLayout->addWidget(cmbLink, 0, 0, 1, 2, Qt::AlignLeft);
    linkLayout->addWidget(lblLinkCol, 1, 0);
    linkLayout->addWidget(cmbLinkCol, 1, 1);
    linkLayout->setColumnStretch(1, 1);
    linkLayout->setRowStretch(2, 1);
    auto* linkPageLayout = new QHBoxLayout(pagLink);
    linkPageLayout->addWidget(grpTarget, 3);
    linkPageLayout->addWidget(grpLink, 2);
    linkPageLayout->setContentsMargins(6, 6, 6, 6);
    pgc->addTab(pagLink, QStringLiteral("&Verknüpfen"));
    // Every list at least as wide as its longest item (a name longer than ListNameLength is shown
    // cut with "…"), the column lists taking what is left besides.
    for (QComboBox* c : {cmbColType, cmbTarget, cmbLink, cmbSheet, cmbXCol1, cmbXCol2, cmbLinkCol})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // ---- the grid
    trl = new QTableView;
    trl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    trl->setShowGrid(true);
    trl->setWordWrap(false);
    trl->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    trl->verticalHeader()->setDefaultSectionSize(qMax(18, fontMetrics().height() + 4));
    // The rows' header has no text, see TImportModel::headerData, so a narrow strip is enough.
    trl->verticalHeader()->setFixedWidth(14);
    // resizeColumnToContents in EndRead measures about 100 rows instead of the whole table, which
    // keeps the end of a long read quick.
    trl->horizontalHeader()->setResizeContentsPrecision(100);
    auto* actSelectAll = new QAction(QStringLiteral("Alles markieren"), trl);
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Limits the shortcut to the grid. With a window-wide one, Ctrl+A and Ctrl+C typed in the
    // field for the column name would act on the grid instead of the text.
    actSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    auto* actCopy = new QAction(QStringLiteral("Kopieren"), trl);
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the actions to the grid makes their shortcuts work there and also fills its context
    // menu, which Qt::ActionsContextMenu builds from the widget's actions.
    trl->addAction(actSelectAll);
    trl->addAction(actCopy);
    trl->setContextMenuPolicy(Qt::ActionsContextMenu);

    // ---- buttons and status bar
    butOK = new QPushButton(QStringLiteral("OK"));
    butOK->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Abbrechen"));
    butHelp = new QPushButton(QStringLiteral("&Hilfe"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    buttons->addWidget(butHelp);
    buttons->addStretch(1);
    sbr = new QStatusBar;
    sbr->setSizeGripEnabled(false);
    prgRead = new QProgressBar;
    prgRead->setRange(0, 100);
    prgRead->setMaximumWidth(200);
    // Visible only during a read: StartRead shows it, EndRead hides it.
    prgRead->hide();
    sbr->addPermanentWidget(prgRead);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgc);
    layout->addWidget(trl, 1);
    layout->addLayout(buttons);
    layout->addWidget(sbr);
    layout->setContentsMargins(6, 6, 6, 0);

    // The signals chosen here, clicked, activated and textEdited, come from the user and not from
    // setChecked, setCurrentIndex or setText. Refresh can therefore fill the controls without
    // starting their handlers.
    connect(butFile, &QPushButton::clicked, this, Guard([this] { butFileClick(); }));
    connect(chkLineToCols, &QCheckBox::clicked, this, Guard([this] { chkLineToColsClick(); }));
    connect(cmbSheet, &QComboBox::activated, this, Guard([this] { cmbSheetChange(); }));
    connect(cmbColType, &QComboBox::activated, this, Guard([this] { cmbColTypeClick(); }));
    connect(ediCol, &QLineEdit::textEdited, this, Guard([this] { ediColChange(); }));
    connect(cmbTarget, &QComboBox::activated, this, Guard([this] { cmbTargetClick(); }));
    connect(cmbLink, &QComboBox::activated, this, Guard([this] { cmbLinkClick(); }));
    connect(cmbLinkCol, &QComboBox::activated, this, Guard([this] { cmbLinkColClick(); }));
    connect(cmbXCol1, &QComboBox::activated, this, Guard([this] { cmbXColClick(); }));
    connect(cmbXCol2, &QComboBox::activated, this, Guard([this] { cmbXColClick(); }));
    connect(actSelectAll, &QAction::triggered, this, Guard([this] { mnuSelectAllClick(); }));
    connect(actCopy, &QAction::triggered, this, Guard([this] { mnuCopyClick(); }));
    // OK only closes the dialog with Accepted. The caller of Execute then takes the target and the
    // fields from GetTarget and GetFields.
    connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &TfrmImport::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([] { ShowHelp(HelpImport); }));

    // Comes after all controls exist; the destructor's SaveForm is its counterpart under the same
    // name.
    LoadForm(Reg, *this, FormName);
}

TfrmImport::~TfrmImport() {
    // The worker's function uses this dialog's members FCancel, FProgress and FRead, so a running
    // read has to be stopped and ended before they are destroyed.
    if (FReader) {
        FCancel = true;
        // An exception that left a destructor would end the program, so whatever ending the read
        // throws is dropped here.
        try {
            FReader->DoEnd();
        } catch (...) {
        }
    }
    TryShow([this] { SaveForm(Reg, *this, FormName); });
    // The table lets go of the engine's rows before the engine goes: a dialog freed while it shows
    // hides afterwards, and its table's head asks for captions as it hides.
    trl->setModel(nullptr);
}

void TfrmImport::Init(TPlan& plan) {
    // The order matters: the model holds a reference to the engine, so the grid lets go of the
    // model and the model is deleted before the assignment below destroys the old engine.
    trl->setModel(nullptr);
    delete FModel;
    FImport = std::make_unique<TImport>(plan);
    FModel = new TImportModel(*FImport, this);
    // The status bar follows every change: a cell edited, a type or a link chosen.
    FImport->OnChanged = [this](TImport::TChange c, int row) {
        // The model reports the change to the grid first, because FitHeads measures the heads by
        // the captions the model then supplies.
        FModel->EngineChanged(c, row);
        if (c == TImport::chHeader)
            FitHeads();
        ShowStatus();
    };
    trl->setModel(FModel);
    // setModel gives the grid a new selection model, so this connection has to be made after it,
    // and again with each Init.
    connect(trl->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guard([this] { trlFocusedColumnChanged(); }));
    Refresh();
}

// Starts on the page "Einlesen" each time, but keeps the file and the choices of the previous
// showing, as they live in the engine.
bool TfrmImport::Execute() {
    pgc->setCurrentIndex(0);
    Refresh();
    // Before a file is read there is nothing else to do.
    (FImport && FImport->GetFileName().isEmpty() ? static_cast<QWidget*>(butFile) : trl)->setFocus();
    return exec() == QDialog::Accepted;
}

// Works before Init too and then answers taOrtGem.
int TfrmImport::GetTarget() const { return FImport ? int(FImport->GetTarget()) : int(taOrtGem); }

// Needs a preceding Init, since the fields belong to the engine; there is no substitute value as
// in GetTarget.
TDataFields& TfrmImport::GetFields() { return FImport->GetFields(); }

void TfrmImport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refresh();
}

// "Abbrechen", Esc and the window's close button all end here. The dialog closes at once, while
// the worker stops when it next looks at FCancel. EndRead arrives later through the event loop and
// clears FReader; until then StartRead refuses another file.
void TfrmImport::reject() {
    // A read on its way stops; what it read so far is dropped without a message.
    if (FReader)
        FCancel = true;
    QDialog::reject();
}

int TfrmImport::GetFocusedCol() const {
    const QModelIndex i = trl->currentIndex();
    return i.isValid() && i.column() >= TImportModel::FixedCount ? TImportModel::ImportCol(i.column()) : -1;
}

// ---- reading ---------------------------------------------------------------------------------

void TfrmImport::butFileClick() {
    // The dialog opens in the import folder from the settings, which EndRead updates after a file
    // has been taken over. An empty name means the user cancelled, and the present table stays.
    const QString file = ExecFileDialog(
        this,
        {TFileDialog::fdOpen, QStringLiteral("Öffnen"), Reg.GetImportDir(),
         QStringLiteral("Excel-Datei (*.xls *.xlsx *.XLS *.XLSX);;Text-Datei (*.txt *.tab *.csv);;Alle Dateien (*)"),
         QString(), QString()});
    if (!file.isEmpty())
        OpenFile(file);
}

// The worksheets listed belong to the previous file. With the list emptied its index is -1, and
// ReadChosen falls back to the first worksheet.
void TfrmImport::OpenFile(const QString& fileName) {
    cmbSheet->clear();
    ediFile->setText(fileName);
    ReadChosen();
}

void TfrmImport::ReadChosen() {
    const int sheet = cmbSheet->currentIndex();
    // The list counts from 0 and the engine's worksheets from 1: index 2 asks for worksheet 3, no
    // choice (-1) for worksheet 1. Refresh converts the other way.
    StartRead(ediFile->text(), sheet >= 0 ? sheet + 1 : 1);
}

void TfrmImport::StartRead(const QString& fileName, qint32 sheet) {
    // One read at a time: FRead, FCancel and FProgress exist once and are shared with the worker.
    if (!FImport || FReader || fileName.isEmpty())
        return;
    FReadFile = fileName;
    FImport->BeginRead();
    // Both values are set before the thread exists. A cancel left over from the last read would
    // otherwise stop this one at once, and a percentage left over would keep the first progress
    // event from being posted.
    FCancel = false;
    FProgress = -1;
    // Held as a member because the hourglass has to outlast this method; EndRead takes it away.
    FBusy = std::make_unique<TBusyCursor>();
    prgRead->setValue(0);
    prgRead->show();
    sbr->showMessage(QStringLiteral("Einlesen: ") + QFileInfo(fileName).fileName());
    // Read here on the GUI thread and passed by value, as are the file and the worksheet, so the
    // worker does not touch the engine.
    const bool header = FImport->GetLineToCols();
    // The thread may finish before FReader is assigned. That does no harm, because EndRead is
    // queued and runs only once control is back in the event loop.
    FReader = std::make_unique<TXThread>([this, fileName, sheet, header] {
        // Posts EndRead however the function is left, by a normal end, a cancel or an exception.
        // Without it the dialog would stay in its reading state.
        const auto ended = qScopeGuard([this] {
            QMetaObject::invokeMethod(
                this, [this] { EndRead(); }, Qt::QueuedConnection);
        });
        TImportProgress progress;
        // One progress event at a time travels to the dialog; later percentages overwrite it.
        progress.Report = [this](int percent) {
            // Only the change from "none waiting" (-1) to a value posts an event. If 40 and then
            // 41 are reported before the dialog gets to it, 40 replaces -1 and posts, 41 replaces
            // 40 and does not; the one event then shows 41 and sets -1 again. A fast read thus
            // cannot flood the event queue.
            if (FProgress.exchange(percent) < 0)
                QMetaObject::invokeMethod(
                    this, [this] { ShowProgress(FProgress.exchange(-1)); }, Qt::QueuedConnection);
        };
        progress.Cancel = &FCancel;
        FRead = ReadImportFile(fileName, sheet, header, progress);
    });
    // Has to follow the assignment of FReader: Refresh locks the controls by it, and ShowStatus
    // leaves the message with the file's name standing.
    Refresh();
}

void TfrmImport::ShowProgress(int percent) {
    if (FReader && percent >= 0)
        prgRead->setValue(percent);
}

void TfrmImport::EndRead() {
    if (!FReader)
        return;
    // The worker posts this call as its last step and may still be finishing, so the thread is
    // ended first. Only then does the dialog touch FRead.
    FReader->DoEnd();
    // Cleared before Refresh below, which would otherwise still treat the dialog as reading and
    // keep its controls locked.
    FReader.reset();
    FBusy.reset();
    prgRead->hide();
    sbr->clearMessage();
    const bool cancelled = FCancel;
    QString error;
    try {
        // Also runs after a cancel, with whatever the worker left in FRead. If it throws an
        // EError, the line below is skipped and the import folder stays as it was.
        FImport->TakeRead(FReadFile, std::move(FRead));
        Reg.ImportDir = QFileInfo(FReadFile).absolutePath() + QLatin1Char('/');
    } catch (const EError& e) {
        error = e.Message();
    }
    FRead = {};
    // The widest columns by their first rows, the fixed ones 15 letters wide; a column of long
    // texts no wider than the grid shows beside the fixed ones, which stay in sight.
    const int fixed = 15 * fontMetrics().horizontalAdvance(QLatin1Char('a'));
    // With letters 7 pixels wide a fixed column takes 105. If the fixed columns together take 315
    // of a grid 900 wide, a text column gets at most 585. In a very narrow grid the limit does not
    // fall below the width of one fixed column.
    const int widest = std::max(fixed, trl->viewport()->width() - TImportModel::FixedCount * fixed);
    for (int c = 0; c < FModel->columnCount(); ++c) {
        if (c < TImportModel::FixedCount) {
            trl->setColumnWidth(c, fixed);
        } else {
            trl->resizeColumnToContents(c);
            trl->setColumnWidth(c, std::min(trl->columnWidth(c), widest));
        }
    }
    // Puts the focus on the first imported column, so that the name and type fields have a column
    // to work on. In a table without rows the index is invalid and GetFocusedCol gives -1.
    if (FModel->columnCount() > TImportModel::FixedCount)
        trl->setCurrentIndex(FModel->index(0, TImportModel::FixedCount));
    Refresh();
    // Sent after a cancelled or failed read as well, and before the message is shown.
    Q_EMIT ReadEnded();
    if (!error.isEmpty() && !cancelled)
        ShowError(error);
}

// ---- handlers --------------------------------------------------------------------------------

template <class F> void TfrmImport::Change(F f, bool busy) {
    // Handlers do nothing while Refresh fills the controls, before Init, or during a read, when
    // the engine's table is about to be replaced.
    if (Showing || !FImport || FReader)
        return;
    {
        // Declared before the guard below and so destroyed after it: the hourglass also covers the
        // Refresh.
        std::unique_ptr<TBusyCursor> cursor = busy ? std::make_unique<TBusyCursor>() : nullptr;
        // Refreshes even if the change throws, so the controls go back to what the engine really
        // holds.
        const auto refresh = qScopeGuard([this] { Refresh(); });
        f();
    }
}

void TfrmImport::chkLineToColsClick() {
    if (Showing || !FImport || FReader)
        return;
    const bool enable = chkLineToCols->isChecked();
    // Without this a click that changes nothing would read the whole file again.
    if (enable == FImport->GetLineToCols())
        return;
    // The header setting is an argument of the read, so a loaded file has to be read again for it
    // to take effect. Without a file only the controls need refreshing.
    FImport->SetLineToCols(enable, false);
    // The same file with the same worksheet.
    const QString file = FImport->GetFileName();
    if (!file.isEmpty())
        StartRead(file, FImport->GetExcelSheet());
    else
        Refresh();
}

void TfrmImport::cmbSheetChange() {
    if (!Showing)
        ReadChosen();
}

void TfrmImport::cmbColTypeClick() {
    Change([this] { FImport->SetColumnType(GetFocusedCol(), TColType(cmbColType->currentData().toInt())); });
}

void TfrmImport::ediColChange() {
    // Runs with each key typed, so it does without the hourglass, which would flicker.
    Change([this] { FImport->SetColumnName(GetFocusedCol(), ediCol->text()); }, false);
}

void TfrmImport::cmbTargetClick() {
    Change([this] { FImport->SetTarget(TTarget(cmbTarget->currentData().toInt())); });
}

void TfrmImport::cmbLinkClick() {
    Change([this] { FImport->SetLink(TImportLink(cmbLink->currentData().toInt())); });
}

void TfrmImport::cmbLinkColClick() {
    // The item's data is the column's number in the engine, not its place in the list; an empty
    // choice becomes -1.
    Change([this] { FImport->SetLinkCol(cmbLinkCol->currentIndex() >= 0 ? cmbLinkCol->currentData().toInt() : -1); });
}

void TfrmImport::cmbXColClick() {
    const auto tag = [](const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toInt() : -1; };
    // Passes both columns at once, including that of a list hidden for the present target. Refresh
    // therefore fills cmbXCol2 for the other targets too.
    Change([&] { FImport->SetXCol(tag(cmbXCol1), tag(cmbXCol2)); });
}

void TfrmImport::trlFocusedColumnChanged() {
    // The name and type fields describe the focused column and have to follow it.
    if (!Showing)
        Refresh();
}

void TfrmImport::mnuSelectAllClick() { trl->selectAll(); }

void TfrmImport::mnuCopyClick() {
    // The selected rows as tab-separated lines under the captions, as the grid shows them.
    std::vector<int> rows;
    // Yields one entry per selected cell, so a row with three selected cells comes three times;
    // sorting and unique below leave it once, in the grid's order. Whole rows are copied even if
    // only single cells are selected.
    for (const QModelIndex& i : trl->selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    // The focused row counts as selected, so a copy works without a selection too.
    if (trl->currentIndex().isValid())
        rows.push_back(trl->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < FModel->columnCount(); ++c)
        cells << FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    lines << cells.join(QLatin1Char('\t'));
    for (const int r : rows) {
        cells.clear();
        // Qt::EditRole gives the whole text of a cell, where the display role cuts long ones.
        for (int c = 0; c < FModel->columnCount(); ++c)
            cells << FModel->index(r, c).data(Qt::EditRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// ---- the controls from the engine -------------------------------------------------------------

void TfrmImport::FillColumnList(QComboBox& cmb, bool optional, bool text, bool num, bool date, int chosen) {
    cmb.clear();
    if (optional)
        cmb.addItem(QStringLiteral("<nicht>"), -1);
    for (int c = 0; c < FImport->ColumnCount(); ++c) {
        // Only columns of the wanted types are listed, so an item's place differs from its column
        // number: with columns text, number, number and only numbers wanted, item 0 stands for
        // column 1.
        const TColType t = FImport->GetColumnType(c);
        if ((t == ctStr && text) || (t == ctNum && num) || (t == ctDate && date)) {
            const QString name = FImport->GetColumnName(c);
            if (name.size() <= ListNameLength) {
                cmb.addItem(name, c);
                continue;
            }
            // A name as long as a cell of the file may be: cut with a mark, whole as the hover text.
            cmb.addItem(name.left(ListNameLength - 1) + QChar(0x2026), c);
            cmb.setItemData(cmb.count() - 1, name, Qt::ToolTipRole);
        }
    }
    // The engine's column; none chosen: no item, unless "<nicht>" stands for it; a column not
    // listed: the first item.
    const int i = cmb.findData(chosen);
    // With columns 1 and 4 listed, a chosen 4 gives item 1, a chosen 2 gives item 0 and a chosen
    // -1 gives no item. With "<nicht>" in the list, -1 is found as item 0.
    cmb.setCurrentIndex(i >= 0 ? i : chosen < 0 || cmb.count() == 0 ? -1 : 0);
}

void TfrmImport::Refresh() {
    if (!FImport)
        return;
    // Keeps handlers that test it from calling the engine or Refresh again while the controls are
    // half filled; the guard resets it on every way out.
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    TImport& im = *FImport;
    const bool reading = FReader != nullptr;
    const bool read = !im.GetFileName().isEmpty() && !reading;

    // During a read the field names the file being read, as the engine does not have it yet.
    ediFile->setText(reading ? FReadFile : im.GetFileName());
    chkLineToCols->setChecked(im.GetLineToCols());
    butFile->setEnabled(!reading);
    chkLineToCols->setEnabled(!reading);
    grpCols->setEnabled(read);
    grpTarget->setEnabled(read);
    grpLink->setEnabled(read);

    const TTarget target = im.GetTarget();
    cmbTarget->setCurrentIndex(cmbTarget->findData(int(target)));

    const bool book = !im.GetExcelSheets().isEmpty();
    lblSheet->setVisible(book);
    cmbSheet->setVisible(book);
    cmbSheet->setEnabled(!reading);
    // During a read the list is left as it is, so the worksheet just picked stays visible;
    // afterwards it is filled from the engine.
    if (!reading) {
        cmbSheet->clear();
        cmbSheet->addItems(im.GetExcelSheets());
        cmbSheet->setCurrentIndex(book ? im.GetExcelSheet() - 1 : -1);
    }

    cmbLink->clear();
    // Offers only the key kinds the engine reports as possible, in this fixed order.
    for (const TImportLink l : {liPLZ, liGKZ, liZIS, liOrv})
        if (im.PossibleLinks().Contains(l))
            cmbLink->addItem(LinkName(l), int(l));
    cmbLink->setCurrentIndex(cmbLink->findData(int(im.GetLink())));

    const bool abschluss = target == taAbschluss;
    // The first extra column depends on the target: taSchalt needs a date column, taAbschluss
    // takes a number column or none, the others take text or numbers. The labels set below follow
    // the same cases.
    if (target == taSchalt)
        FillColumnList(*cmbXCol1, false, false, false, true, im.GetXCol1());
    else if (abschluss)
        FillColumnList(*cmbXCol1, true, false, true, false, im.GetXCol1());
    else
        FillColumnList(*cmbXCol1, false, true, true, false, im.GetXCol1());
    FillColumnList(*cmbXCol2, true, false, true, false, im.GetXCol2());
    FillColumnList(*cmbLinkCol, false, false, true, false, im.GetLinkCol());

    const int col = GetFocusedCol();
    ediCol->setText(im.GetColumnName(col));
    cmbColType->setCurrentIndex(cmbColType->findData(int(im.GetColumnType(col))));

    const bool ort = target == taOrtGem || target == taOrtPLZ;
    // Targets outside these cases use no extra column, so its label and list are hidden.
    const bool x1 = ort || abschluss || target == taSchalt;
    lblXCol1->setVisible(x1);
    cmbXCol1->setVisible(x1);
    lblXCol2->setVisible(abschluss);
    cmbXCol2->setVisible(abschluss);
    lblXCol1->setText(ort                  ? QStringLiteral("Standort&name")
                      : target == taSchalt ? QStringLiteral("Schaltungs&termin")
                                           : QStringLiteral("&Rabatt"));
    lblXCol2->setText(QStringLiteral("S&konto"));

    butOK->setEnabled(!reading && im.CanExecute());
    ShowStatus();
    // Never smaller than its controls: a list or a label is not cut.
    for (QComboBox* c : {cmbColType, cmbTarget, cmbLink, cmbSheet, cmbXCol1, cmbXCol2, cmbLinkCol})
        ComboFitItems(*c);
    // Which controls are visible changes with the target, so the minimum size is worked out anew
    // each time, but never below 600 by 338.
    setMinimumSize(layout()->minimumSize().expandedTo(QSize(600, 338)));
}

void TfrmImport::FitHeads() {
    // A column renamed keeps its width unless its new name needs more (at most the grid's width).
    QHeaderView& heads = *trl->horizontalHeader();
    for (int c = TImportModel::FixedCount; c < heads.count(); ++c) {
        // In a grid 600 wide, a head that needs 250 and has 120 grows to 250, one that needs 900
        // grows to 600, and one that already has 300 and needs 250 is left alone. The 100 is a
        // floor for a grid that is not laid out yet or very narrow.
        const int need = std::min(heads.sectionSizeHint(c), std::max(trl->viewport()->width(), 100));
        if (heads.sectionSize(c) < need)
            heads.resizeSection(c, need);
    }
}

// 12 rows, 10 linked, 1 error and 2 cut cells give "12 Zeilen, 10 verknüpft, 1 Wert passt nicht
// zum Typ seiner Spalte, 2 Zellen gekürzt". Zero takes the plural, and without cut cells the last
// part is left out.
QString ImportStatusText(int rows, int linked, int errors, int cut) {
    const auto n = [](int count) { return FormatFloat(QStringLiteral("#,##0"), count); };
    QString text = (rows == 1 ? QStringLiteral("1 Zeile") : n(rows) + QStringLiteral(" Zeilen")) +
                   QStringLiteral(", ") + n(linked) + QStringLiteral(" verknüpft, ") +
                   (errors == 1 ? QStringLiteral("1 Wert passt nicht zum Typ seiner Spalte")
                                : n(errors) + QStringLiteral(" Werte passen nicht zum Typ ihrer Spalte"));
    if (cut > 0)
        text += cut == 1 ? QStringLiteral(", 1 Zelle gekürzt")
                         : QStringLiteral(", ") + n(cut) + QStringLiteral(" Zellen gekürzt");
    return text;
}

void TfrmImport::ShowStatus() {
    // While a file is read the bar names it.
    if (!FImport || FReader)
        return;
    if (FImport->GetFileName().isEmpty())
        sbr->clearMessage();
    else
        sbr->showMessage(ImportStatusText(FImport->RowCount(), FImport->LinkedCount(), FImport->ValueErrorCount(),
                                          FImport->CutCellCount()));
}
