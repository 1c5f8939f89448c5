// reports/gebiete/frGAReport.h
#pragma once
#include "gebiete/unGAReport.h"
#include "viewer/frKindReport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The areas report on the reports tab ("Gebietssauswahl"): the report frame and the box
// "Einstellungen": the booked areas, or the areas whose value in a column reaches a limit
// ("Wert in Spalte ... ist größer gleich ..."), applied with "Anwenden"; "Mehrzeilig kopieren".
class TfraGAReport : public TfraKindReport {
    Q_OBJECT
public:
    explicit TfraGAReport(QWidget* parent = nullptr);

    // Needs the selection tab's area table.
    void Init(const TReportTables& tables, TfrmRepCaptions* captions) override;
    // The selection tab's tables are brought up to date (an update of its kind), the settings shown and
    // the report updated.
    void SetActive(bool enable) override;

    TGAReport* GAReport() const { return static_cast<TGAReport*>(Report()); }

    void ShowValues();
    // The settings from the controls; a limit that is no number fails and changes nothing.
    void GetValues();
    // "Anwenden": the settings taken, the report built.
    void Apply();

    QGroupBox* grpSettings;
    QRadioButton* radBelegt;
    QRadioButton* radGrenze;
    QComboBox* cmbField;
    QLineEdit* ediGrenze;
    QPushButton* butRepShow;
    QCheckBox* chkMultiCopy;

private:
    // Field, filter and copy switch from the controls.
    void GetChoice();
    // A field or filter chosen: the report waits for "Anwenden".
    void SettingChanged();

    bool Showing = false;
};
