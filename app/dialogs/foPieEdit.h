// app/dialogs/foPieEdit.h
#pragma once
#include <QDialog>

#include <memory>

class TPie;
struct TDialogEnv;

// "Tortendiagramm-Werte": the slices of one pie, edited on a working copy; modal, OK keeps them.
class TfrmPieEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPieEdit(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmPieEdit() override;

    // A working copy of the pie; the pie itself stays as it is.
    void SetValues(const TPie& value);
    // The working copy as the planner left it.
    TPie* GetValues();

private:
    std::unique_ptr<TPie> Pie;
};
