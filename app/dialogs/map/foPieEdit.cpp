// app/dialogs/map/foPieEdit.cpp
#include "dialogs/map/foPieEdit.h"

#include "base/unFormat.h"
#include "dialogs/map/unColorDialog.h"
#include "gui/unAppError.h"
#include "gui/unGuiUtils.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <set>

// The slices of the working pie as grid rows, name and value; the row header shows the colour. A
// pie without slices shows one empty row that takes no input.
class TPieGridModel : public QAbstractTableModel {
public:
    // Holds a reference to the dialog's working pie, so the pie object must stay the same one for
    // the model's life; SetValues therefore assigns into it instead of replacing it.
    TPieGridModel(TPie& pie, QObject* parent) : QAbstractTableModel(parent), Pie(pie) {}

    // The real number of slices, which can be 0 while rowCount still reports 1; each access to
    // Pie.Items by row is checked against this count, not against rowCount.
    int Slices() const { return int(Pie.Items.size()); }
    // Used by Refill once the slice list has changed. A reset makes the view drop its current cell
    // and selection, which is why Refill sets a current cell afterwards.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void Move(int from, int to) {
        // Qt wants the target as the row before which the moved one lands, counted before the
        // removal, hence the extra 1 when moving down. Moving 1 to 3 announces 4, while the insert
        // below uses 3, because the erase has already shifted the later slices up. Moving 3 to 1
        // uses 1 in both places. Equal rows are not a valid move for Qt; MoveRow filters them out.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        auto item = std::move(Pie.Items[std::size_t(from)]);
        Pie.Items.erase(Pie.Items.begin() + from);
        Pie.Items.insert(Pie.Items.begin() + to, std::move(item));
        endMoveRows();
    }
    // The colour appears in the row header alone, so the header section is announced as changed
    // and no cell.
    void ColorChanged(int row) { Q_EMIT headerDataChanged(Qt::Vertical, row, row); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : std::max(1, Slices()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.row() < Slices())
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // The placeholder row of an empty pie has no item behind it and must leave before the list
        // is indexed.
        if (index.row() >= Slices())
            return {};
        const TPieItem& item = *Pie.Items[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return index.column() == TfrmPieEdit::gcName ? item.Caption : FormatFloat(Pie.Options.FmtVal, item.Value);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (index.column() == TfrmPieEdit::gcName ? Qt::AlignLeft : Qt::AlignRight));
        default: return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.row() >= Slices())
            return false;
        TPieItem& item = *Pie.Items[std::size_t(index.row())];
        const QString text = value.toString();
        if (index.column() == TfrmPieEdit::gcName) {
            item.Caption = text;
        } else {
            // The editor starts with the formatted value: closing it unchanged keeps the exact
            // value rather than the rounded one it shows.
            if (text == FormatFloat(Pie.Options.FmtVal, item.Value))
                return false;
            // The shown value can carry thousands separators from the format, so they are removed
            // before parsing. Empty input is dropped without a message and the old value stays;
            // other text that is no number is reported and also leaves the value alone.
            const QString digits = RemoveThousandSep(text).trimmed();
            if (digits.isEmpty())
                return false;
            double v = 0;
            if (!TryTextToFloat(digits, v)) {
                ShowError(QLatin1Char('"') + text + QStringLiteral("\" ist keine gültige Zahl"));
                return false;
            }
            item.Value = v;
        }
        Q_EMIT dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            if (role == Qt::DisplayRole)
                return section == TfrmPieEdit::gcName ? QStringLiteral("Name") : QStringLiteral("Wert");
            return {};
        }
        if (role == Qt::DecorationRole && section < Slices()) {
            QPixmap swatch(18, 14);
            swatch.fill(ColorFromRef(Pie.Items[std::size_t(section)]->Color));
            QPainter p(&swatch);
            p.setPen(Qt::darkGray);
            // A one pixel pen draws one pixel beyond a rectangle's width and height, so the 18 by
            // 14 swatch needs a 17 by 13 rectangle for its right and bottom border to stay inside.
            p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
            return swatch;
        }
        // An empty text keeps row numbers out of the header, which leaves the swatch alone there.
        if (role == Qt::DisplayRole)
            return QString();
        return {};
    }

private:
    TPie& Pie;
};

// The pie is created in the initialiser list, before the body runs, because the model built below
// binds to it. It starts without map defaults; the content arrives with SetValues.
TfrmPieEdit::TfrmPieEdit(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmPieEdit"), QStringLiteral("Tortendiagramm-Werte"), HelpContext,
                 QSize(420, 400), parent),
      Pie(std::make_unique<TPie>(nullptr)) {
    ediTitle = new QLineEdit(this);
    ediTitle->setObjectName(QStringLiteral("ediTitle"));
    auto* lblTitle = new QLabel(QStringLiteral("&Titel"), this);
    lblTitle->setBuddy(ediTitle);

    Model = new TPieGridModel(*Pie, this);
    grd = new QTableView(this);
    grd->setObjectName(QStringLiteral("grd"));
    grd->setModel(Model);
    grd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Single cells are selectable, so one slice can turn up in the selection twice, once per
    // column; ClickDelete merges these into rows.
    grd->setSelectionBehavior(QAbstractItemView::SelectItems);
    grd->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    grd->setWordWrap(false);
    QHeaderView* rows = grd->verticalHeader();
    // The row header is the colour column; dragging it moves a slice.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Leaves room for the 14 pixel high colour swatch in each row.
    rows->setDefaultSectionSize(20);
    rows->setMinimumWidth(30);
    rows->setSectionsMovable(true);
    rows->setHighlightSections(false);
    QHeaderView* cols = grd->horizontalHeader();
    cols->setSectionResizeMode(gcName, QHeaderView::Stretch);
    cols->setSectionResizeMode(gcValue, QHeaderView::Fixed);
    cols->resizeSection(gcValue, 80);
    cols->setHighlightSections(false);
    connect(rows, &QHeaderView::sectionMoved, this, [this, rows](int, int oldVisual, int newVisual) {
        // The header only shows where the planner dropped the row: the slices move, the header
        // goes back to its own order.
        {
            // Moving the section back would emit sectionMoved again and run this handler a second
            // time. With the header back in its own order, visual positions equal slice rows, so
            // the two positions can go straight to MoveRow.
            const QSignalBlocker block(rows);
            rows->moveSection(newVisual, oldVisual);
        }
        TryShow([&] { MoveRow(oldVisual, newVisual); });
    });

    auto newButton = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Qt makes buttons in a dialog auto default, so Enter would press whichever has the focus.
        // Switching it off here and on for butOK leaves Enter to OK.
        b->setAutoDefault(false);
        return b;
    };
    butColor = newButton("&Farbe", "butColor");
    butNew = newButton("&Neu", "butNew");
    butDelete = newButton("&Löschen", "butDelete");
    butInsert = newButton("&Einfügen", "butInsert");
    butSort = newButton("&Sortieren", "butSort");
    connect(butColor, &QPushButton::clicked, this, Guard([this] { ClickColor(); }));
    connect(butNew, &QPushButton::clicked, this, Guard([this] { ClickNew(); }));
    connect(butDelete, &QPushButton::clicked, this, Guard([this] { ClickDelete(); }));
    connect(butInsert, &QPushButton::clicked, this, Guard([this] { ClickInsert(); }));
    connect(butSort, &QPushButton::clicked, this, Guard([this] { ClickSort(); }));
    butOK->setAutoDefault(true);

    actSelectAll = new QAction(QStringLiteral("Alles markieren"), this);
    actSelectAll->setObjectName(QStringLiteral("actSelectAll"));
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Limits Ctrl+A to the grid and its children, so that in the title field the same keys still
    // select the title text.
    actSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grd->addAction(actSelectAll);
    connect(actSelectAll, &QAction::triggered, this, Guard([this] {
                // Without slices the one visible row is the placeholder, which is not to be
                // selected.
                if (Model->Slices() > 0)
                    grd->selectionModel()->select(
                        QItemSelection(Model->index(0, gcName), Model->index(Model->Slices() - 1, gcValue)),
                        QItemSelectionModel::ClearAndSelect);
            }));

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(lblTitle);
    titleRow->addWidget(ediTitle, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {butColor, butNew, butDelete, butInsert, butSort})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grd, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addLayout(middle, 1);
    layout->addLayout(ButtonRow());
}

TfrmPieEdit::~TfrmPieEdit() {
    // The working copy never registered with the map's defaults, which may be gone by now.
    Pie->Defaults = nullptr;
}

void TfrmPieEdit::SetValues(const TPie& value) {
    // The defaults of the previous pie may belong to a plan that is gone; the copy was never
    // registered with them, so there is nothing to take back.
    Pie->Defaults = nullptr;
    Pie->Assign(value);
    // Has to follow Assign: the captions are those of the fresh copy, and later edits change
    // Caption but leave OldCaption as the name to compare with.
    for (auto& i : Pie->Items)
        i->OldCaption = i->Caption;
    ediTitle->setText(Pie->Title);
    Refill(0);
}

TPie* TfrmPieEdit::GetValues() { return Pie.get(); }

// The title is the one value that waits in its control until now; slice edits, colours, sorting
// and moves have already gone into the working pie.
void TfrmPieEdit::Confirm() { Pie->Title = ediTitle->text(); }

int TfrmPieEdit::CurrentSlice() const {
    // An invalid current index reports row -1, and the placeholder row of an empty pie is 0 with
    // no slices, so both end up as -1.
    const int row = grd->currentIndex().row();
    return row >= 0 && row < Model->Slices() ? row : -1;
}

void TfrmPieEdit::Refill(int current) {
    Model->Reset();
    // Tested against rowCount, not Slices, so that row 0 can become current in an empty pie too. A
    // current of -1, as after deleting the last slice, leaves the grid without a current cell.
    if (current >= 0 && current < Model->rowCount())
        grd->setCurrentIndex(Model->index(current, gcName));
}

void TfrmPieEdit::ClickColor() {
    const int row = CurrentSlice();
    if (row < 0)
        return;
    // The colour dialog works on a local copy, so cancelling leaves the slice as it was.
    TColor color = Pie->Items[std::size_t(row)]->Color;
    if (!ExecColorDialog(this, color))
        return;
    Pie->Items[std::size_t(row)]->Color = color;
    Model->ColorChanged(row);
}

void TfrmPieEdit::ClickNew() {
    // The new slice has an empty caption and the value 0; its row becomes current so that typing
    // can start at once.
    Pie->AddItem(QString(), 0);
    Refill(Model->Slices() - 1);
}

void TfrmPieEdit::ClickDelete() {
    // A set because several selected cells may share a row, and because its ascending order is
    // what the deletion and the choice of the next row rely on.
    std::set<int> rows;
    for (const QModelIndex& i : grd->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    // With no cell selected, the slice of the current cell is deleted instead.
    if (rows.empty() && CurrentSlice() >= 0)
        rows.insert(CurrentSlice());
    std::erase_if(rows, [this](int r) { return r >= Model->Slices(); });
    if (rows.empty())
        return;
    const int first = *rows.begin();
    // From the highest row down, so that the remaining row numbers stay valid: for rows 1 and 3,
    // erasing 1 first would turn the old row 3 into row 2.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        Pie->Items.erase(Pie->Items.begin() + *r);
    // The slice that moved up into the first gap becomes current, or the last one if the gap was
    // at the end. Deleting rows 3 and 4 of five leaves three slices, and min(3, 2) selects row 2.
    Refill(std::min(first, Model->Slices() - 1));
}

void TfrmPieEdit::ClickInsert() {
    // The old count serves twice: an unchanged count means that nothing was pasted, and otherwise
    // it is the row of the first added slice.
    const std::size_t before = Pie->Items.size();
    Pie->FromClipboard();
    if (Pie->Items.size() == before) {
        MessageDlg(TMsgKind::Information, QStringLiteral("Keine Tabelle in der Ablage."));
        return;
    }
    Refill(int(before));
}

void TfrmPieEdit::ClickSort() {
    // The flag holds the direction of this click and is flipped for the next. It is shared by both
    // columns: a first sort by name runs upwards, and a following sort by value runs downwards.
    const bool down = SortUp;
    SortUp = !SortUp;
    const int column = grd->currentIndex().column();
    if (column == gcName)
        Pie->Sort(down ? soNameDown : soNameUp);
    else if (column == gcValue)
        Pie->Sort(down ? soValueDown : soValueUp);
    else
        return;
    Refill(0);
    // Refill has put the current cell in the name column. Restoring the column lets the next click
    // sort by the same one again.
    grd->setCurrentIndex(Model->index(0, column));
}

void TfrmPieEdit::MoveRow(int from, int to) {
    const int n = Model->Slices();
    // Model->Move indexes the list unchecked, so both rows must be real slices here; this also
    // rejects the placeholder row.
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    // Without a current cell the column is -1; the name column is used then.
    const int column = std::max(0, grd->currentIndex().column());
    Model->Move(from, to);
    grd->setCurrentIndex(Model->index(to, column));
}
