// app/dialogs/program/foOptions.h
#pragma once
#include "columns/foColDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TReg;

// "Optionen": the program settings a planner sets: the template of new plans, whether the last
// plan opens at start, the undo depth and the preset folders of plans and imports. OK writes them
// into the settings object, which saves them when the program ends; the caller then applies the
// undo depth (Reg.OptStates).
class TfrmOptions : public TColDialog {
    Q_OBJECT
public:
    TfrmOptions(TReg& reg, const TDialogEnv& env, QWidget* parent = nullptr);

    QLineEdit* ediNew;
    QPushButton* butOpen;
    QCheckBox* chkLast;
    QLineEdit* ediStates;
    QLineEdit* ediPlanDir;
    QPushButton* butPlanDir;
    QLineEdit* ediImportDir;
    QPushButton* butImportDir;

protected:
    // The template as typed, the folders without blanks around them, the depth as a whole number
    // (a negative one counts as 0). A depth that is no number keeps the dialog open with the
    // message, and no setting changes.
    void Confirm() override;
    // The controls take the settings.
    void showEvent(QShowEvent* event) override;

private:
    // A folder chosen in the folder browser goes into the edit.
    void ChooseFolder(QLineEdit& edit, const QString& title);

    TReg& Reg;
};
