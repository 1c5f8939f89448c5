// app/tabs/maplan/foMAKKlassen.h
#pragma once
#include "survey/unMAView.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class TMAPlanFace;
class TReg;

// "MA-Kontaktklassen": how many persons of the target group one plan reaches exactly once, twice
// and so on, with reach, cumulative reach and contact shares. While its separator column is shown
// it lists every contact number, and the planner ticks where classes end; without it the merged
// classes show. Not modal: it follows the MA plans tab (group, plan column, counts) while shown.
class TfrmMAKKlassen : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMAKKlassen(TReg* reg, QWidget* parent = nullptr);
    ~TfrmMAKKlassen() override;

    // Shows plan pid of the face (a negative plan shows plan 0).
    void SetValues(TMAPlanFace& face, TMAPID pid);
    TMAPID PID() const { return FPID; }
    // A separator or the column choice changed: both are kept in the plan file, without an undo
    // step.
    std::function<void()> OnChanged;

    QTreeWidget* trl;
    QListWidget* clb;
    QCheckBox* chkCols;
    QPushButton* butCopy;
    QStatusBar* sta;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void PlaceParts();

    TReg* Reg;
    TMAPlanFace* Face = nullptr;
    TMAPID FPID = 0;
    bool Filling = false;
};
