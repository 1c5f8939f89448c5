// app/dialogs/import/foImport.h
#pragma once
#include "import/unImport.h"
#include "shell/frRequests.h"

#include <QDialog>

#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class TBusyCursor;
class TImportModel;
class TPlan;
class TReg;
class TXThread;

// The status bar's text of a table read: "1 Zeile, 1 verknüpft, 1 Wert passt nicht zum Typ seiner
// Spalte", and in the plural for other counts; cells cut to the workbook limit are named last.
QString ImportStatusText(int rows, int linked, int errors, int cut = 0);

// The dialog "Import": a table read from a workbook or a text file in the step "Einlesen" (file,
// worksheet, header line, the names and types of the columns), linked to the plan in the step
// "Verknüpfen" (target, key kind, key and extra columns), with the engine's grid below both.
// Made once at start-up and bound to the plan by Init; it keeps file, grid and choices between two
// showings. A file is read on a worker thread with its progress in the status bar, so the dialog
// stays responsive and "Abbrechen" stops a long read.
class TfrmImport : public QDialog, public TImportDialog {
    Q_OBJECT
public:
    explicit TfrmImport(TReg& reg, QWidget* parent = nullptr);
    ~TfrmImport() override;

    void Init(TPlan& plan);
    TImport* Engine() const { return FImport.get(); }

    // TImportDialog
    bool Execute() override;
    int GetTarget() const override;
    TDataFields& GetFields() override;

    // Reads a file as the open dialog's choice does (also for tests): the worksheet list is
    // emptied and the file read.
    void OpenFile(const QString& fileName);
    bool Reading() const { return FReader != nullptr; }
    // The imported column that has the grid's focus; -1 when the focus is elsewhere.
    int GetFocusedCol() const;

    // ---- controls (tests reach them)
    QTabWidget* pgc;
    QGroupBox* grpFile;
    QLineEdit* ediFile;
    QPushButton* butFile;
    QCheckBox* chkLineToCols;
    QLabel* lblSheet;
    QComboBox* cmbSheet;
    QGroupBox* grpCols;
    QLineEdit* ediCol;
    QComboBox* cmbColType;
    QGroupBox* grpTarget;
    QComboBox* cmbTarget;
    QLabel* lblXCol1;
    QComboBox* cmbXCol1;
    QLabel* lblXCol2;
    QComboBox* cmbXCol2;
    QGroupBox* grpLink;
    QComboBox* cmbLink;
    QComboBox* cmbLinkCol;
    QTableView* trl;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;
    QStatusBar* sbr;
    QProgressBar* prgRead;

Q_SIGNALS:
    // A read on the worker thread has ended and its table is shown.
    void ReadEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void butFileClick();
    void chkLineToColsClick();
    void cmbSheetChange();
    void cmbColTypeClick();
    void ediColChange();
    void cmbTargetClick();
    void cmbLinkClick();
    void cmbLinkColClick();
    void cmbXColClick();
    void trlFocusedColumnChanged();
    void mnuSelectAllClick();
    void mnuCopyClick();

    // Reads the file shown with the worksheet chosen (the first when none is).
    void ReadChosen();
    void StartRead(const QString& fileName, qint32 sheet);
    void EndRead();
    void ShowProgress(int percent);
    // The controls from the engine.
    void Refresh();
    // The status bar from the engine: rows, linked rows, values that do not fit their column.
    void ShowStatus();
    // The grid's column heads wide enough for their names.
    void FitHeads();
    void FillColumnList(QComboBox& cmb, bool optional, bool text, bool num, bool date, int chosen);
    // Runs a change of the engine under the hourglass, then refreshes the controls.
    template <class F> void Change(F f, bool busy = true);

    TReg& Reg;
    std::unique_ptr<TImport> FImport;
    TImportModel* FModel = nullptr;
    bool Showing = false; // the controls are being filled: their handlers do nothing
    // The read running on the worker thread.
    std::unique_ptr<TXThread> FReader;
    std::unique_ptr<TBusyCursor> FBusy;
    std::atomic<bool> FCancel{false};
    std::atomic<int> FProgress{-1}; // the last percentage not shown yet; -1 none
    QString FReadFile;
    TImportData FRead;
};
