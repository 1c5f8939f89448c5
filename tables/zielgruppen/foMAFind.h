// tables/zielgruppen/foMAFind.h
#pragma once
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TReg;

// "MA-Merkmal suchen": a search for a text in the characteristics tree of the editor that opened
// it (the group editor or the cross-table editor). Each search goes on after the last hit; at the
// end of the tree it starts once more from the top.
class TfrmMAFind : public QDialog {
    Q_OBJECT
public:
    TfrmMAFind(TReg* reg, std::function<void(int)> showHelp, QWidget* parent = nullptr);
    ~TfrmMAFind() override;

    // The tree searched; the opener sets it and shows the window.
    void SetTree(QTreeWidget* tree) { trv = tree; }
    QTreeWidget* Tree() const { return trv; }
    // Selects the next item whose text holds the search text (upper and lower case alike);
    // false, and the next search begins at the top, at the end of the tree.
    bool FindNext();
    // "Weitersuchen": a second pass from the top when the first finds nothing, then the message.
    void Search();

    QLineEdit* ediName;
    QPushButton* butNext;
    QPushButton* butCancel;
    QPushButton* butHelp;

protected:
    void done(int result) override;

private:
    TReg* Reg;
    QTreeWidget* trv = nullptr;
    QTreeWidgetItem* Node = nullptr; // the item after the last hit
};
