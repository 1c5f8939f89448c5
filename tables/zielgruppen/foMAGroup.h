// tables/zielgruppen/foMAGroup.h
#pragma once
#include "columns/foColDialog.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmMAFind;
class TfrmMAGebiet;
class TMAData;
class TMAGroup;
class TMANode;
struct TMAItem;
class TMAView;

// "MA-Zielgruppe ändern": the editor of one target group. On the left the survey's characteristics
// as a tree of topics, questions and answers; on the right the group's criteria as lines: a
// bracket per node, "und" or "oder" before it, "nicht" where it is negated, a leaf's answers
// joined by "oder". The planner inserts answers, removes lines, puts selected brackets into a new
// one or dissolves one, drags lines or answers, and sees the weighted cases and interviews of the
// criteria at once. It works on a copy that the caller takes back after OK.
class TfrmMAGroup : public TColDialog {
    Q_OBJECT
public:
    // How a click changes the selection of brackets.
    enum TMode { moNorm, moShift, moCtrlDown, moCtrlUp, moDrag };
    enum TAutoScroll { asNo, asUp, asDown };

    TfrmMAGroup(const TDialogEnv& env, TfrmMAGebiet& gebiet, TfrmMAFind& find, QWidget* parent = nullptr);
    ~TfrmMAGroup() override;

    // The tree is made at the first opening (and for another survey); the group is copied.
    void SetValues(TMAView& view, const TMAGroup& group);
    TMAGroup& Group() const { return *FGroup; }

    // ---- what the controls do, for the tests as for the planner
    // The ticked answers of the tree at the current line; a single answer's tick moves on.
    void InsertItems();
    void RemoveLine();
    void ConnectNodes();
    void SeparateNode();
    // The current node takes the operator and negation the controls show.
    void SetOperator();
    // A click on a line in a mode.
    void SelectAt(int line, TMode mode);
    // The lines anew, the node's first line current.
    void ShowLines(TMANode* node);
    // Moves the selected brackets before the line's node.
    void DragAt(int line);
    // The characteristics tree's item of an answer; null for none.
    QTreeWidgetItem* ItemOf(qint32 konst, qint32 wert) const;

    // A line as drawn: indentation in levels, whether the text starts where the text after
    // "oder " does, the bold part and the normal part.
    struct TLine {
        int Indent = 0;
        bool OderPad = false;
        QString Bold;
        QString Normal;
        TMANode* Node = nullptr;
    };
    TLine Line(int index) const;
    int CurrentLine() const;
    TMode Mode = moNorm;
    int ShiftIndex = 0;

    QLineEdit* ediName;
    QTreeWidget* trv;
    QPushButton* butFind;
    QListWidget* lst;
    QRadioButton* radUnd;
    QRadioButton* radOder;
    QCheckBox* chkNicht;
    QPushButton* butConnect;
    QPushButton* butSeparate;
    QPushButton* butInsert;
    QPushButton* butRemove;
    QPushButton* butGebiet;
    QLineEdit* ediGeb;
    QLineEdit* ediFal;
    QLineEdit* ediInt;
    QStatusBar* sta;
    QTimer* timAuto;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void FillTree(const TMAData& data);
    void UpdateControls();
    void UpdateCounts();
    TMANode* CurrentNode() const;
    void SetCurrent(int line);
    bool ListMouse(QEvent* event);
    bool ListDrag(QEvent* event);

    TfrmMAGebiet& Gebiet;
    TfrmMAFind& Find;
    TMAView* MAView = nullptr;
    const TMAData* TreeData = nullptr;
    std::unique_ptr<TMAGroup> FGroup;
    int LastItemIndex = 0;
    TAutoScroll AutoScroll = asNo;
    bool Filling = false;
    QPoint PressPos;
    bool Pressed = false;
};

// The survey's characteristics as the editors show them: a node per topic, below it a node per
// characteristic, below that one per answer carrying its item (MerkmalItem).
void FillMerkmalTree(QTreeWidget& trv, const TMAData& data);
// The item of an answer node; null for a topic or characteristic.
const TMAItem* MerkmalItem(const QTreeWidgetItem* i);
