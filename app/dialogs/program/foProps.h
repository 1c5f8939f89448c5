// app/dialogs/program/foProps.h
#pragma once
#include "columns/foColDialog.h"

class QLineEdit;
class QPlainTextEdit;
class TPlan;

// "Eigenschaften des Plans": when the plan was made and last saved, each with the program edition
// that did it, and the planner's remark, which the dialog edits.
class TfrmProperties : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmProperties(const TDialogEnv& env, QWidget* parent = nullptr);

    // The plan's dates and remark into the controls.
    void SetValues(const TPlan& plan);
    // The remark into the plan; true when it differs from the plan's (no undo step: the caller
    // marks the plan changed, so that the remark is not lost without the question to save).
    bool GetValues(TPlan& plan) const;

    QLineEdit* ediNew;
    QLineEdit* ediEdit;
    QPlainTextEdit* mem;
};

// "17.12.26 - 14:05 - Ausgabe 17.12.2026": a time of the plan with the program edition.
QString PlanStampText(double time, const QString& version);
