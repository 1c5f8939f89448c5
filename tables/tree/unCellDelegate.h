// tables/tree/unCellDelegate.h
#pragma once
#include <QStyledItemDelegate>

#include <functional>

class TFace;
class TFaceModel;
class TField;
class TFieldRow;

// The in-place editor of a cell: a text box (numbers in the user's notation), the date field
// (TDateEdit) with or without the time, or a check box. A date column that takes a text box takes
// the date field, which may be left empty there.
enum TEditorKind { ekText, ekDate, ekDateTime, ekCheck, ekNone };

// Draws the cells of a face and opens their editors. A cell is drawn on the row's background (even,
// odd or selected) with a vertical grid line; the face may change its font (SetFont) and draw the
// content itself (DrawCell), or the display text is drawn, cut with an ellipsis. Nothing the face
// raises while drawing leaves the cell; a locked face draws empty cells.
class TCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Chooses the editor of a cell; the text editor when unset.
    using TOnGetEditor = std::function<TEditorKind(TFieldRow* row, TField* field)>;

    TCellDelegate(TFaceModel& model, TOnGetEditor onGetEditor, QObject* parent = nullptr);

    int RowHeight = 18;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Converts the input to the column's kind; an input that does not convert leaves the old value,
    // and so does a text left as the editor showed it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The value that an edit text stands for in a column of the kind; false when it does not convert.
    static bool TextToValue(const QString& text, int kind, QVariant& value);
    // The text an editor starts with for a raw value.
    static QString ValueToText(const QVariant& value, int kind);

Q_SIGNALS:
    // An editor opened on the cell; it closed again (taken or not: the model says which).
    void EditorOpened(const QModelIndex& index);
    void EditorClosed();

private:
    static QWidget* MakeEditor(QWidget* parent, TEditorKind kind, const TField& field);

    TFaceModel& Model;
    TOnGetEditor OnGetEditor;
};
