// tables/zielgruppen/foMAView.h
#pragma once
#include "base/unStepHost.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TfrmMAGroup;
class TPlan;
class TReg;

// "MA-Zielgruppen ": the plan's target groups with the selected one's criteria and its results
// for the booked plan. The planner makes, copies, edits and deletes groups here; each change is
// an undo step and tells the tabs that the groups changed. The built-in groups "Gesamtheit" and
// "Gesamtheit (Gebiet)" can be copied but neither edited nor deleted, and a group that a column
// of a table shows cannot be deleted. Not modal: it shows the plan anew whenever it is activated.
class TfrmMAView : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultCount = 12;

    TfrmMAView(TReg* reg, std::function<void(int)> showHelp, TfrmMAGroup& editor, QWidget* parent = nullptr);
    ~TfrmMAView() override;

    // Binds the window to the plan and fills it; the caller shows it.
    void SetValues(TPlan& plan);
    void ShowValues();
    // Takes the window's undo steps: the main window hands in its shell.
    TStepHost* Steps = nullptr;

    // ---- the buttons
    void New();
    void Duplicate();
    void Change();
    // EError when a table shows the group.
    void Delete();

    QListWidget* lst;
    QPlainTextEdit* Mem;
    std::array<QLabel*, ResultCount> labValues{};
    QPushButton* butNew;
    QPushButton* butDelete;
    QPushButton* butChange;
    QPushButton* butDuplicate;
    QPushButton* butHelp;

protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    qint32 SelectedGID() const;
    void SelectGroup(qint32 gid);

    TReg* Reg;
    TfrmMAGroup& Editor;
    TPlan* Plan = nullptr;
    bool Showing = false;
};
