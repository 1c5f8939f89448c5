// tables/tree/unCellDelegate.cpp
#include "tree/unCellDelegate.h"

#include "base/unDate.h"
#include "base/unFormat.h"
#include "gui/unDateEdit.h"
#include "gui/unGuiUtils.h"
#include "tree/unFaceModel.h"
#include "tree/unPainterCanvas.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

namespace {

// Draws the cells of a table view and edits their values. When painting, the face may set the font
// and draw the cell itself; otherwise the model's display text is used. For an edit, createEditor
// asks the callback which kind of editor to open, setEditorData fills it and notes the text it
// starts with, and setModelData compares against that text and hands only real changes to the
// model. ValueToText and TextToValue convert between values and typed text in the two directions.
const QColor GridColor(160, 160, 160);
// The property of an editor that holds the text it started with.
constexpr const char* StartText = "orvStartText";
// The property of a date editor whose date may be emptied (a date column typed as text).
constexpr const char* MayEmpty = "orvMayEmpty";
const QColor FocusColor(0, 0, 0);

} // namespace

TCellDelegate::TCellDelegate(TFaceModel& model, TOnGetEditor onGetEditor, QObject* parent)
    : QStyledItemDelegate(parent), Model(model), OnGetEditor(std::move(onGetEditor)) {}

QSize TCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The same height for every row, whatever the content or font.
    return QSize(option.rect.width(), RowHeight);
}

void TCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor back = selected ? option.palette.color(group, QPalette::Highlight)
                        : option.features & QStyleOptionViewItem::Alternate
                            ? option.palette.color(QPalette::AlternateBase)
                            : option.palette.color(QPalette::Base);
    // Pen, font and clipping are changed below, and the view goes on using this painter for other
    // cells, so the restore at the end has to be reached on every path.
    painter->save();
    painter->fillRect(r, back);
    painter->setPen(GridColor);
    painter->drawLine(r.topRight(), r.bottomRight());
    TFace* face = Model.Face();
    TFieldRow* row = Model.RowOf(index);
    TField* field = Model.ColumnToField(index.column());
    // While the face is locked or the model stale, the rows are not touched: the cell shows just
    // its background and grid line.
    if (face && row && field && !face->Locked() && !Model.Stale()) {
        try {
            QFont font = option.font;
            QColor text = option.palette.color(QPalette::Text);
            const TFontRec before = FontToRec(font, text);
            TFontRec rec = before;
            face->SetFont(row, field, rec);
            // The font is converted back only if the face changed something; otherwise the view's
            // own font and colour stay exactly as given.
            if (!(rec == before)) {
                font = RecToFont(rec);
                text = ColorFromRef(rec.Color);
            }
            painter->setFont(font);
            painter->setPen(text);
            // Keeps whatever the face draws inside its cell.
            painter->setClipRect(r);
            const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
            // Means the view's current cell, whether or not the view has the keyboard focus;
            // State_HasFocus, used for the dotted frame below, is a separate matter.
            const bool focused = view && view->currentIndex() == index;
            TPainterCanvas canvas(*painter);
            if (!face->DrawCell(row, field, canvas, r, focused)) {
                const QRect box = r.adjusted(2, 0, -3, 0);
                // Text too long for the box ends in an ellipsis.
                const QString s =
                    QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, box.width());
                const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
                painter->drawText(box, int(align), s);
            }
        } catch (...) {
            // A cell that fails to draw stays as it was filled.
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        // The clip set for the cell's content must not cut the frame.
        painter->setClipping(false);
        painter->setPen(QPen(FocusColor, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen is one pixel wider and higher than its rectangle.
        // In a cell 10 wide it covers columns 0 to 8 and leaves the grid line in column 9 visible.
        painter->drawRect(r.adjusted(0, 0, -2, -1));
    }
    painter->restore();
}

// A null result means the view opens no editor. That happens without a row or field, when the
// callback answers ekNone and when it throws; without a callback the kind is ekText.
QWidget* TCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    TFieldRow* row = Model.RowOf(index);
    TField* field = Model.ColumnToField(index.column());
    if (!row || !field)
        return nullptr;
    TEditorKind kind = ekText;
    try {
        if (OnGetEditor)
            kind = OnGetEditor(row, field);
    } catch (...) {
        return nullptr;
    }
    QWidget* e = MakeEditor(parent, kind, *field);
    if (e) {
        // Opening an editor changes no cell; the delegate only tells of it.
        auto* self = const_cast<TCellDelegate*>(this);
        // Tied to the editor's destruction, so the closing is reported however the editing ends,
        // committed or not. EditorOpened is emitted only for an editor that was really made.
        connect(e, &QObject::destroyed, self, &TCellDelegate::EditorClosed);
        Q_EMIT self->EditorOpened(index);
    }
    return e;
}

QWidget* TCellDelegate::MakeEditor(QWidget* parent, TEditorKind kind, const TField& field) {
    switch (kind) {
    case ekNone: return nullptr;
    case ekDate:
    case ekDateTime: {
        // Without the MayEmpty mark, so setModelData ignores an emptied date here.
        auto* e = new TDateEdit(kind == ekDateTime, parent);
        e->setFrame(false);
        return e;
    }
    case ekCheck: {
        auto* e = new QCheckBox(parent);
        // Otherwise the cell painted underneath would show through around the box.
        e->setAutoFillBackground(true);
        return e;
    }
    case ekText: break;
    }
    // A date is typed into the date field, which may be left empty here.
    if (field.Kind == fkDate) {
        auto* e = new TDateEdit(false, parent);
        e->setFrame(false);
        e->setProperty(MayEmpty, true);
        return e;
    }
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    if (field.Kind == fkNum)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Gives the text for editing, not for display: no thousands separators and no column format.
// Invalid and null values give an empty text, and a value that does not convert to its kind is
// shown as it is.
QString TCellDelegate::ValueToText(const QVariant& value, int kind) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case fkNum: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // Fifteen significant digits hide the binary remainder of a double: the sum of 0.1 and 0.2
        // reads 0.3.
        QString s = QString::number(d, 'g', 15);
        return s.replace(u'.', FormatSystem.DecimalSeparator);
    }
    case fkDate: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // Day 0 stands for no date.
        return d == 0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d);
    }
    default: return value.toString();
    }
}

// False means the text cannot be read, and value is then left untouched. An empty number or date
// is valid input and gives an invalid QVariant, which clears the value; other kinds take the text
// as typed, with its outer spaces.
bool TCellDelegate::TextToValue(const QString& text, int kind, QVariant& value) {
    const QString t = text.trimmed();
    switch (kind) {
    case fkNum: {
        if (t.isEmpty()) {
            value = QVariant();
            return true;
        }
        double d = 0;
        if (!TryTextToFloat(RemoveThousandSep(t), d))
            return false;
        value = d;
        return true;
    }
    case fkDate: {
        if (t.isEmpty()) {
            value = QVariant();
            return true;
        }
        for (const QString& f : {QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy")}) {
            QDate date = QDate::fromString(t, f);
            // Qt reads a two-digit year as 19xx, so 5.3.49 arrives as 1949 and becomes 2049, while
            // 5.3.50 stays 1950. Years typed with four digits are not shifted.
            if (date.isValid() && f.endsWith(QStringLiteral(".yy")) && date.year() < 1950)
                date = date.addYears(100);
            if (date.isValid()) {
                value = EncodeDate(date);
                return true;
            }
        }
        return false;
    }
    default: value = text; return true;
    }
}

void TCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const TField* field = Model.ColumnToField(index.column());
    if (!field)
        return;
    const QVariant raw = index.data(Qt::EditRole);
    if (auto* e = qobject_cast<TDateEdit*>(editor)) {
        // The cursor at the start and nothing selected: digits typed replace the date's.
        const double d = raw.toDouble();
        // Zero, a negative number or a value that is no number opens the editor empty.
        e->SetDateTime(d > 0 ? DecodeDateTime(d) : QDateTime());
        // Read back from the editor rather than taken from the value, so that setModelData
        // compares two texts in the same format.
        e->setProperty(StartText, e->text());
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        // The model may deliver a bool or a number; any number but 0 counts as checked.
        e->setChecked(raw.typeId() == QMetaType::Bool ? raw.toBool() : raw.toDouble() != 0);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(ValueToText(raw, field->Kind));
        e->setProperty(StartText, e->text());
        e->selectAll();
    }
}

void TCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const TField* field = Model.ColumnToField(index.column());
    if (!field)
        return;
    QVariant value;
    if (auto* e = qobject_cast<TDateEdit*>(editor)) {
        // As with text: a date left as it was is no edit (it would be kept as fixed), and neither
        // is one that does not exist.
        if (e->property(StartText).toString() == e->text())
            return;
        if (e->IsEmpty()) {
            // Emptying clears the value only in an editor made for a date column typed as text;
            // elsewhere the cell keeps its date.
            if (!e->property(MayEmpty).toBool())
                return;
            value = QVariant();
        } else {
            const QDateTime t = e->DateTime();
            if (!t.isValid())
                return;
            // The time of day is kept only by an editor that shows one; otherwise a whole day is
            // stored.
            value = e->WithTime() ? EncodeDateTime(t) : EncodeDate(t.date());
        }
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        // No starting state is noted for a check box, so its state is passed on at every commit,
        // even if unchanged.
        value = e->isChecked();
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // Leaving an editor as it was is no edit: a booking would take the value shown as fixed.
        if (e->property(StartText).toString() == e->text() || !TextToValue(e->text(), field->Kind, value))
            return;
    } else {
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

void TCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
    // One pixel short on the right, so the grid line stays visible beside the editor.
    editor->setGeometry(option.rect.adjusted(0, 0, -1, 0));
}
