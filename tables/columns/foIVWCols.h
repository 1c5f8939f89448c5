// tables/columns/foIVWCols.h
#pragma once
#include "columns/foColDialog.h"

#include <memory>
#include <vector>

class QLabel;
class QListWidget;

// "IVW-Spalten erzeugen": audited circulation columns (TIVWField) for every ticked quarter ×
// circulation type × day type. Filled once at start-up from the newspaper data; the ticks stay
// from one opening to the next.
class TfrmIVWCols : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmIVWCols(const TDialogEnv& env, QWidget* parent = nullptr);

    // The quarters of the newspaper data, the newest first and ticked; "Verkauf" and "Ø" ticked.
    void Init();
    // The columns of the last OK in the order made; the caller takes them over.
    std::vector<std::unique_ptr<TField>> TakeCols() { return std::move(Cols); }

    QListWidget* clbQuartale;
    QListWidget* clbTypen;
    QListWidget* clbTage;

protected:
    // Makes the columns from the ticks.
    void Confirm() override;

private:
    // OK only while every list has a tick.
    void UpdateOK();

    std::vector<std::unique_ptr<TField>> Cols;
};
