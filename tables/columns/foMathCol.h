// tables/columns/foMathCol.h
#pragma once
#include "columns/foColDialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class TFieldCols;
class TMathField;

// The formula editor "Formel-Spalte ändern": name, positive index, number format and the formula
// of a formula column, whose variables ("A", "B", ... "Z", then "@") stand for number columns of
// the same table. It edits a copy of the column; the caller takes the copy after OK.
class TfrmMathCol : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmMathCol(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmMathCol() override;

    // fields: the column manager's working copy, whose number columns the variables may stand for.
    void SetValues(const TFieldCols& fields, const TMathField& field);
    TMathField& GetValue() const { return *Field; }

    // "<": a variable for the column chosen in the column list, under the first free name.
    void AddVar();
    // ">": the chosen variable goes.
    void DelVar();

    QLineEdit* ediName;
    QCheckBox* chkPosIndex;
    QListWidget* lstVar;
    QListWidget* lstCol;
    QPushButton* butAdd;
    QPushButton* butDel;
    QLineEdit* ediExpress;
    QComboBox* cmbFormat;
    QLineEdit* ediExample;

protected:
    // Takes name, format and index, then parses the formula; an error selects the faulty characters
    // and raises "Ungültiger Ausdruck".
    void Confirm() override;

private:
    void FillVars(int select);

    const TFieldCols* Fields = nullptr;
    std::unique_ptr<TMathField> Field;
};
