// app/dialogs/zeitungen/foZInfo.h
#pragma once
#include "dialogs/zeitungen/unZInfo.h"

#include <QAbstractTableModel>
#include <QWidget>

class QAction;
class QLabel;
class QSplitter;
class QStatusBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TReg;
class TZBasis;
class TZView;

// The rows and columns of an information page for a table view; links are green and underlined.
class TInfoPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes the page over; the view shows it anew.
    void SetPage(ZInfo::TPage page);
    const ZInfo::TPage& Page() const { return FPage; }
    // The address the cell opens; empty for a cell that is no link.
    QString Link(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ZInfo::TPage FPage;
    std::vector<std::vector<QString>> Links; // by row and column; empty where no link
};

// The newspaper information window ("Zeitungs-Information"): everything the newspaper data hold
// about one newspaper or edition, as a tree of pages on the left and the chosen page as a list on
// the right. Not modal: a tab fills it for its focused row (SetValues) and shows it, and fills it
// again whenever its focused row changes while the window is visible. The kind of page chosen
// stays from newspaper to newspaper. Escape hides the window; it keeps its content.
//
// The window keeps the newspaper's code and looks the newspaper up in the plan's newspaper view
// whenever it needs it, never a pointer that a new plan, a load or an undo could leave behind.
class TfrmZInfo : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    static constexpr int HelpContext = 1830;

    // Placements are kept in reg (not at all when it is null).
    explicit TfrmZInfo(TReg* reg, QWidget* parent = nullptr);
    ~TfrmZInfo() override;

    // Shows the newspaper; null keeps what is shown. The page of the same kind is selected again.
    void SetValues(const TZBasis* basis);
    // The code of the newspaper shown; 0 for none.
    qint32 Code() const { return FCode; }
    // The newspaper shown, looked up by its code; null for none.
    const TZBasis* Basis() const;

    const ZInfo::TTree& Tree() const { return FTree; }
    const ZInfo::TSelection& Selection() const { return FSelection; }
    // The node selected in the tree; -1 for none.
    int SelectedNode() const;
    // Selects a node as the planner does: the page is shown and remembered.
    void ChooseNode(int node);
    const ZInfo::TPage& Page() const { return Model->Page(); }

    // The commands of the popup menu.
    void SelectAll();
    void Copy();
    // Opens the link of a cell through the desktop; nothing for a cell that is no link.
    void OpenLink(const QModelIndex& index);

    QLabel* staName;
    QTreeWidget* trv;
    QSplitter* spl;
    QTableView* liv;
    QStatusBar* sta;
    QAction* actSelectAll;
    QAction* actCopy;
    TInfoPageModel* Model;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillList();
    void RememberSelection();
    QTreeWidgetItem* Item(int node) const;

    TReg* Reg;
    qint32 FCode = 0;
    TZView* ZView = nullptr; // the plan's view, which lives as long as the program
    ZInfo::TTree FTree;
    ZInfo::TSelection FSelection;
    std::vector<QTreeWidgetItem*> Items; // by node
};
