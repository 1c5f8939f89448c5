// reports/zig/frZiGReport.h
#pragma once
#include "viewer/frKindReport.h"
#include "zig/unZiGReport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfrmZIGCols;

// The newspapers-in-areas report on the reports tab ("Zeitungen in Gebieten"): the report frame
// and the box "Einstellungen": areas or newspapers outer, hierarchical or flat, the area kind,
// the minimum share, the columns dialog, "Anwenden" and "Mehrzeilig kopieren". A choice rebuilds
// at once; a typed share waits for "Anwenden".
class TfraZiGReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraZiGReport(QWidget* parent = nullptr);

    // Needs the area and newspaper tables; the cost plan table where its tab exists.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The selection, cost plan and locations tabs are brought up to date (an update of its kind), the
    // settings shown and the report updated.
    void SetActive(bool enable) override;
    // The one columns dialog of the program; "Spalten..." is disabled without it.
    void SetColumnsDialog(TfrmZIGCols* dialog);

    TZIGReport* ZiGReport() const { return static_cast<TZIGReport*>(Report()); }

    void ShowValues();
    // The settings from the controls; a share that is no number fails and changes nothing.
    void UpdateValues();
    // "Anwenden": the settings taken, the report built.
    void Apply();
    // "Spalten...": the dialog on the columns of the report brought up to date; OK rebuilds.
    void EditColumns();

    QGroupBox* grpSettings;
    QRadioButton* radRepGZ;
    QRadioButton* radRepZG;
    QCheckBox* chkHier;
    QComboBox* cmbGebietsart;
    QComboBox* cmbAnteilart;
    QLineEdit* ediAnteil;
    QPushButton* butSpalten;
    QPushButton* butRepShow;
    QCheckBox* chkMultiCopy;

private:
    // A choice: the report is built anew at once.
    void Change();

    TfrmZIGCols* Columns = nullptr;
    bool Showing = false;
};
