// app/tabs/maplan/foMAPlan.h
#pragma once
#include "columns/foColDialog.h"
#include "survey/unMAView.h"

#include <array>

class QLineEdit;
class QListWidget;
class TMAPlanFace;

// "MA-Pläne ändern": the captions, visibility and default values of the plan columns, which of
// the booking columns are shown, and which newspaper lists of the survey are rows of the table.
// Works on the face only when the planner confirms.
class TfrmMAPlan : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmMAPlan(const TDialogEnv& env, QWidget* parent = nullptr);

    void SetValues(TMAPlanFace& face);
    // The default value of a plan column as typed: 0 for no number or one outside 0..100.
    static qint32 ValueOf(const QString& text);

    QListWidget* clbPlanCols;
    QLineEdit* ediName;
    QLineEdit* ediValue;
    QListWidget* clbAdditionalCols;
    QListWidget* clbListen;
    std::array<qint32, MAPlanCount> ColDefaults{};

protected:
    void Confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPlanCol();

    TMAPlanFace* Face = nullptr;
};
