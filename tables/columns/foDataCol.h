// tables/columns/foDataCol.h
#pragma once
#include "columns/foColDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TField;
class TFieldCols;

// The data-column editor "Daten-Spalte ändern": name, read-only, total, positive index and number
// format of a column the planner made (numbers or texts), and optionally another column whose
// values are copied into it; for generated columns (MA, IVW, GfK) the properties that suit their
// kind. OK writes into the field itself, without further checks.
class TfrmDataCol : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmDataCol(const TDialogEnv& env, QWidget* parent = nullptr);

    // cols: the column manager's working copy, which field belongs to (or is to be added to);
    // areas: the columns are the area catalogue's.
    void SetValues(const TFieldCols& cols, TField& field, bool areas);
    TField& GetValue() const { return *Field; }
    // The column whose values are to be copied into the edited one: the chosen source while
    // "Daten kopieren von" is ticked and enabled and the edited field is a data column; else null.
    TField* DataSrc() const;

    QLineEdit* ediName;
    QCheckBox* chkReadOnly;
    QCheckBox* chkSum;
    QCheckBox* chkPosIndex;
    QGroupBox* grpFormat;
    QComboBox* cmbFormat;
    QLineEdit* ediExample;
    QCheckBox* chkCopyData;
    QComboBox* cmbDataSrc;

protected:
    void Confirm() override;

private:
    const TFieldCols* Cols = nullptr;
    TField* Field = nullptr;
};
