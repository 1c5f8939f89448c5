// tables/columns/foCols.h
#pragma once
#include "columns/foColDialog.h"
#include "face/unFieldCols.h"
#include "gui/unXListBox.h"

#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class TPlan;
class TfrmDataCol;
class TfrmGfKCols;
class TfrmIVWCols;
class TfrmMACols;
class TfrmMathCol;

// The tags of the "Neue Spalte" box.
enum TNewColumn { ncNone, ncMA, ncIVW, ncGfK, ncNumbers, ncTexts, ncFormula };

// The column manager "Spalten": which columns of a table are shown and in which order, which of
// the planner's columns go, and new ones (survey, circulation and market data generated in a
// batch; numbers, texts, formulas one by one). It works on a copy of the table's columns that the
// caller assigns to the table after OK; cancelling discards everything done in it, values copied
// into a column included. The fixed columns at the left are not offered and never change.
//
// Made once with the main window with the editors and generators it opens.
class TfrmCols : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmCols(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmCols() override;

    // A copy of the table's columns and their catalogue; areas: the area or location table (else a
    // newspaper or booking table), which names the dialog and decides what it offers.
    void SetValues(const TFieldCols& fields, TPlan& plan, bool areas);
    // The edited copy.
    TFieldCols& GetValues() { return Fields; }

    TfrmDataCol& DataCol() const { return *FDataCol; }
    TfrmMathCol& MathCol() const { return *FMathCol; }
    TfrmMACols& MACols() const { return *FMACols; }
    TfrmIVWCols& IVWCols() const { return *FIVWCols; }
    TfrmGfKCols& GfKCols() const { return *FGfKCols; }

    // ">" and ">>": the chosen (all) shown columns are hidden; "<" and "<<" the other way.
    void HideColumns(bool all);
    void ShowColumns(bool all);
    // "Ändern...": the editor of the current shown column, when it is one of the planner's.
    void EditColumn();
    // "Löschen": the chosen shown columns that are the planner's go, with their values.
    void DeleteColumns();
    // The "Neue Spalte" box: new columns after the current shown one.
    void NewColumn(TNewColumn tag);
    // Generated columns, shown after the current column in their order, the current moving onto
    // each; they get new user IDs.
    void InsertColumns(std::vector<std::unique_ptr<TField>> cols);

    TXListBox* lstVis;
    TXListBox* lstHid;
    QComboBox* cmbNew;
    QPushButton* butH;
    QPushButton* butHH;
    QPushButton* butV;
    QPushButton* butVV;
    QPushButton* butEdit;
    QPushButton* butDel;

protected:
    // The order: fixed columns, the shown ones as listed, the hidden ones alphabetically; raises
    // "Es muss wenigstens eine Spalte sichtbar sein." without a shown column.
    void Confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    // "Ändern..." and "Löschen" only on a column of the planner's.
    void UpdateButtons();
    QListWidgetItem* AddItem(QListWidget& list, const TField& f, int row);
    TField* ItemField(const QListWidgetItem* item) const;
    // A user ID that no column had during this session, so that a formula whose column was
    // deleted never finds another under its ID.
    qint32 NewID();
    // A new column of the copy, shown after the row; answers its row.
    int AddShown(std::unique_ptr<TField> f, int after);

    TFieldCols Fields{fiNull};
    TPlan* Plan = nullptr;
    bool Gebiet = false;
    qint32 NextID = FirstUserFieldID;
    TfrmDataCol* FDataCol;
    TfrmMathCol* FMathCol;
    TfrmMACols* FMACols;
    TfrmIVWCols* FIVWCols;
    TfrmGfKCols* FGfKCols;
};
