// tables/columns/foMACols.h
#pragma once
#include "columns/foColDialog.h"

#include <memory>
#include <vector>

class QListWidget;
class TMAView;

// "MA-Spalten erzeugen": survey result columns (TMAField) for every ticked target group × result
// kind × insertion mode. Refilled at every opening; for the area tables the kinds of the group's
// own size lead, and the insertion mode is "Nach Plan".
class TfrmMACols : public TColDialog {
    Q_OBJECT
public:
    explicit TfrmMACols(const TDialogEnv& env, QWidget* parent = nullptr);

    // areas: for the area or location table, else for a newspaper or booking table.
    void SetValues(const TMAView& view, bool areas);
    // The columns of the last OK in the order made; the caller takes them over.
    std::vector<std::unique_ptr<TField>> TakeCols() { return std::move(Cols); }

    QListWidget* clbGruppen;
    QListWidget* clbTypen;
    QListWidget* clbSchaltungen;

protected:
    // Makes the columns from the ticks.
    void Confirm() override;

private:
    const TMAView* MAView = nullptr;
    std::vector<std::unique_ptr<TField>> Cols;
};
