// app/dialogs/import/unImportModel.cpp
#include "dialogs/import/unImportModel.h"

#include "base/unFormat.h"
#include "import/unImport.h"

#include <QColor>

namespace {
// Cells whose value does not fit their column's type: the tables' incremental-search colour.
const QColor ValueErrorColor(254, 213, 71);

// A text of up to ShownChars characters is returned unchanged. A longer one is cut there and gets
// "…", so the result is at most one character longer than the limit.
QString Shown(const QString& text) {
    constexpr qsizetype ShownChars = TImportModel::ShownChars;
    if (text.size() <= ShownChars)
        return text;
    // Not between the two halves of a surrogate pair.
    const qsizetype n = text[ShownChars - 1].isHighSurrogate() ? ShownChars - 1 : ShownChars;
    return text.first(n) + QChar(0x2026);
}
} // namespace

// Keeps only a reference, so the engine has to outlive the model or the model has to be taken off
// its view first.
TImportModel::TImportModel(TImport& engine, QObject* parent) : QAbstractTableModel(parent), Engine(engine) {}

// A table has no child rows, so a valid parent gives 0; columnCount does the same.
int TImportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Engine.RowCount(); }

int TImportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FixedCount + Engine.ColumnCount();
}

// Reads straight from the engine on each call and stores nothing. The view learns of a change only
// through EngineChanged.
QVariant TImportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Engine.RowCount())
        return {};
    const TImportRow& r = Engine.Row(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (c) {
        case fcZeile: return FormatFloat(QStringLiteral("#,##0"), r.Line);
        case fcWerte: return r.Fehler ? QStringLiteral("Fehler") : QStringLiteral("OK");
        case fcLink: return LinkStateText(r.Link);
        // The editor and a copy take the whole text.
        default: return role == Qt::DisplayRole ? Shown(r.Cell(ImportCol(c))) : r.Cell(ImportCol(c));
        }
    case Qt::TextAlignmentRole: return c == fcZeile ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        // Only imported columns can be marked; the check on FixedCount comes first, so ImportCol
        // is not asked about a fixed column.
        return c >= FixedCount && Engine.IsValueError(index.row(), ImportCol(c)) ? QVariant(ValueErrorColor)
                                                                                 : QVariant();
    default: return {};
    }
}

QVariant TImportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The rows' own header is a bare indicator: the file's line numbers are the column "Zeile".
    if (orientation == Qt::Vertical)
        return QString();
    switch (section) {
    case fcZeile: return QStringLiteral("Zeile");
    case fcWerte: return QStringLiteral("Werte");
    case fcLink: return QStringLiteral("Verknüpfung");
    default: return Engine.GetColumnName(ImportCol(section));
    }
}

Qt::ItemFlags TImportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The two status columns take neither the focus nor an edit.
    if (index.column() == fcWerte || index.column() == fcLink)
        return Qt::ItemIsEnabled;
    // Can take the focus and be selected, which is enough for copying its row, but not be edited.
    if (index.column() == fcZeile)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TImportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The fixed columns are worked out by the engine and are not cells of the file, so a value for
    // them is refused.
    if (role != Qt::EditRole || !index.isValid() || index.column() < FixedCount)
        return false;
    // The engine checks the row again, links all rows anew and says what changed.
    Engine.SetCell(index.row(), ImportCol(index.column()), value.toString());
    // Also true for a value that does not fit the column's type: the cell keeps it and is coloured
    // as an error instead.
    return true;
}

// Translates the engine's change into the narrowest signal for the view. A reset drops the
// selection and the focus, so it is kept for a new table, and a smaller change only repaints its
// cells.
void TImportModel::EngineChanged(int change, int row) {
    // Is -1 for an empty table; the checks below then send no signal with invalid indexes.
    const int last = Engine.RowCount() - 1;
    switch (change) {
    case TImport::chTable:
        beginResetModel();
        endResetModel();
        break;
    case TImport::chValues:
        if (last >= 0)
            Q_EMIT dataChanged(index(0, 0), index(last, columnCount() - 1));
        break;
    case TImport::chRow:
        if (row >= 0 && row <= last)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    case TImport::chStatus:
        // Relies on fcWerte standing before fcLink, as the two are the corners of the range
        // reported.
        if (last >= 0)
            Q_EMIT dataChanged(index(0, fcWerte), index(last, fcLink));
        break;
    // Starts at FixedCount because the captions of the fixed columns are constant.
    case TImport::chHeader: Q_EMIT headerDataChanged(Qt::Horizontal, FixedCount, columnCount() - 1); break;
    }
}
