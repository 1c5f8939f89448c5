// app/dialogs/gebiete/foGFilter.h
#pragma once
#include "columns/foColDialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TField;
class TGFace;

// "Datenbereich filtern/belegen": a numeric column of an area table and a range of its values,
// for filtering the table to the areas within the range or for booking them. It keeps its texts,
// its choice and its column (by ID) between uses; only the column list follows the table.
class TfrmGFilter : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmGFilter(const TDialogEnv& env, QWidget* parent = nullptr);

    // Offers every shown numeric column of the table and the postcode-range column, each under its
    // name; the column chosen last is chosen again while offered, else the first.
    void SetValues(TGFace& face);
    // After OK: the areas within Min .. Max of Field are to be booked (else the table filtered).
    bool Belegen() const;

    // The result of OK: the column (null when none is offered), both bounds included.
    TField* Field = nullptr;
    double Min = 0;
    double Max = 0;

    QLineEdit* ediVon;
    QLineEdit* ediBis;
    QComboBox* cmbSpalte;
    QRadioButton* radBelegen;
    QRadioButton* radFiltern;

protected:
    // An empty bound is open (±2147483647); a bound that is no number, or "Von" above "Bis",
    // keeps the dialog open with the message.
    void Confirm() override;

private:
    TGFace* GFace = nullptr;
    qint32 FieldID = 0; // the column chosen last
};
