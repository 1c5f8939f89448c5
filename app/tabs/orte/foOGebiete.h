// app/tabs/orte/foOGebiete.h
#pragma once
#include "columns/foColDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TOView;

// "Standortgebiete setzen": which locations get members by which condition (distance from the
// core, booking state, the postcode relation). Made once and reused, so that the planner finds
// the choice of the last time.
class TfrmOGebiete : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmOGebiete(const TDialogEnv& env, QWidget* parent = nullptr);

    // The caption by the member kind of the locations.
    void SetValues(const TOView& oView);

    // The choice, taken on OK.
    bool DoAll = true;
    bool DoReplace = true;
    bool DoBelegte = false;
    bool DoPLZinGem = false;
    double Radius = 20; // km; -1 without a distance condition

    QRadioButton* rbAlle;
    QRadioButton* rbMarkierte;
    QRadioButton* rbErsetzen;
    QRadioButton* rbHinzufuegen;
    QCheckBox* chkRadius;
    QLineEdit* ediRadius;
    QCheckBox* chkPLZinGem;
    QCheckBox* chkBelegte;

protected:
    void Confirm() override;

private:
    // OK only with a condition; the radius box only with its check box.
    void UpdateControls();
};
