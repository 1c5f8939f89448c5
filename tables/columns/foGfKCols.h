// tables/columns/foGfKCols.h
#pragma once
#include "columns/foColDialog.h"

#include <array>
#include <memory>
#include <vector>

class QListWidget;
class QTabWidget;

// "GfK-Spalten erzeugen": market and structure data columns of the areas (TGfKField) for every
// ticked year × kind, the kinds on five pages (municipalities' purchasing power; districts:
// general, industry, population, building). Filled once at start-up from the area data; the ticks
// stay from one opening to the next.
class TfrmGfKCols : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmGfKCols(const TDialogEnv& env, QWidget* parent = nullptr);

    // The years of the area data, the newest first and ticked; no kind ticked; the first page.
    void Init();
    // The columns of the last OK in the order made; the caller takes them over.
    std::vector<std::unique_ptr<TField>> TakeCols() { return std::move(Cols); }

    QListWidget* clbJahre;
    QTabWidget* pgcTypen;
    // One list of kinds per page: clbGem, clbKrs1 ... clbKrs4.
    std::array<QListWidget*, 5> clbTypen{};

protected:
    void showEvent(QShowEvent* event) override;
    // Makes the columns from the ticks.
    void Confirm() override;

private:
    // The columns the ticks give, into Cols.
    void Generate();
    // OK only when a column would arise.
    void UpdateOK();

    std::vector<std::unique_ptr<TField>> Cols;
};
