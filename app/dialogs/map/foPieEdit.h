// app/dialogs/map/foPieEdit.h
#pragma once
#include "columns/foColDialog.h"
#include "elements/unPie.h"

#include <memory>

class QAction;
class QLineEdit;
class QTableView;
class TPieGridModel;

// "Tortendiagramm-Werte": the title and the slices of one pie, on a working copy. The caller
// hands a pie in, shows the dialog modally and, on OK, copies GetValues() into its pie; the dialog
// keeps the copy.
class TfrmPieEdit : public TColDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1750;

    explicit TfrmPieEdit(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmPieEdit() override;

    // The working pie becomes a copy of value; each slice remembers its caption, so that a rename
    // can reach the equally named slices of the other pies.
    void SetValues(const TPie& value);
    // The working pie, owned by the dialog.
    TPie* GetValues();

    // What the buttons do, for the buttons and for tests.
    void ClickColor();
    void ClickNew();
    void ClickDelete();
    void ClickInsert();
    void ClickSort();
    // The slice at row from goes to row to; the slices between shift by one.
    void MoveRow(int from, int to);
    // Whether the sort after the next one runs upwards (toggled by each "Sortieren").
    bool SortUp = false;

    QLineEdit* ediTitle;
    QTableView* grd;
    QPushButton* butColor;
    QPushButton* butNew;
    QPushButton* butDelete;
    QPushButton* butInsert;
    QPushButton* butSort;
    QAction* actSelectAll;

    // Grid columns; the slice colour is drawn in the row header.
    enum { gcName, gcValue };

protected:
    void Confirm() override;

private:
    // The slice row of the current cell; -1 when the grid shows no slice there.
    int CurrentSlice() const;
    void Refill(int current);

    std::unique_ptr<TPie> Pie;
    TPieGridModel* Model;
};
