// app/dialogs/import/unImportModel.h
#pragma once
#include <QAbstractTableModel>

class TImport;

// The import engine's table as the dialog's grid shows it: the fixed columns "Zeile", "Werte" and
// "Verknüpfung", then the imported columns. It owns nothing: the rows are the engine's, and the
// engine's change notices reset it (a new table) or repaint the two status columns (new links),
// so the grid is drawn once per change, never row by row.
class TImportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TFixedCol { fcZeile, fcWerte, fcLink, FixedCount };

    explicit TImportModel(TImport& engine, QObject* parent = nullptr);

    // The imported column of a grid column; -1 for a fixed one.
    static int ImportCol(int column) { return column - FixedCount; }
    // The grid shows no more of a cell than so many characters and "…", wider than any screen
    // holds in its font: it lays out and measures what it shows, and a cell may hold 32,767.
    static constexpr qsizetype ShownChars = 1000;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Follows a change notice of the engine.
    void EngineChanged(int change, int row);

private:
    TImport& Engine;
};
