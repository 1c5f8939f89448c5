// tables/zielgruppen/foMAGebiet.h
#pragma once
#include "columns/foColDialog.h"
#include "refdata/unGData.h"

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class TMAGroup;

// "MA-Gebiet bestimmen": the area restriction of a target group being edited: none, residents of
// the plan's marked areas, or residents of target areas set from the marked areas. Groups of
// older plans may restrict to shoppers in or buyers living in the target areas for product areas;
// those kinds are not offered, but a group that has one keeps it and needs both lists on OK.
class TfrmMAGebiet : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmMAGebiet(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmMAGebiet() override;

    // A copy of the group to work on, and the areas "Zielgebiet setzen" takes (not owned).
    void SetValues(const TMAGroup& group, const std::vector<TGebiet>& gebiete);
    // The working copy; the caller copies it back after OK.
    TMAGroup& Group() const { return *FGroup; }

    QRadioButton* radK;
    QRadioButton* radW1;
    QRadioButton* radW2;
    QRadioButton* radZ;
    QRadioButton* radH;
    QPlainTextEdit* memGebs;
    QPushButton* butSetzen;
    QLabel* labBereiche;
    QListWidget* clb;
    QCheckBox* chkAlle;

protected:
    // The two shopping kinds need product areas and target areas.
    void Confirm() override;

private:
    void ShowValues();
    // The kind and the product areas from the controls.
    void ReadValues();

    std::unique_ptr<TMAGroup> FGroup;
    const std::vector<TGebiet>* Gebiete = nullptr;
    QButtonGroup* Kinds;
    bool Changing = false;
};
