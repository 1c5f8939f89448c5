// tables/columns/foCols.cpp
#include "columns/foCols.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "columns/foDataCol.h"
#include "columns/foGfKCols.h"
#include "columns/foIVWCols.h"
#include "columns/foMACols.h"
#include "columns/foMathCol.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "plan/unPlan.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lets the planner show, hide, order, create, edit and delete the columns of an area or newspaper
// table. SetValues must come before the dialog is run: it copies the table's columns into Fields,
// and all later steps work on that copy. The two lists hold only captions and field IDs, through
// which ItemField finds the column again. New and edited columns go through the sub-dialogs and
// change Fields at once, whereas moves between the lists and their order reach Fields only in
// Confirm.
constexpr int HelpCols = 1720;

// A line of the column lists: the column's caption, its ID as the tag; the hidden list sorts
// them alphabetically in the order of every list of the program (case aside).
class TColItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Qt uses this to place lines in lstHid, which has sorting on. lstVis is not sorted, as its
    // order is the order of the columns.
    bool operator<(const QListWidgetItem& other) const override {
        return LocaleCompare(text(), other.text(), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// The sub-dialogs are children of this dialog, so Qt frees them with it. They are made once here
// and filled again for each use.
TfrmCols::TfrmCols(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmCols"), QStringLiteral("Spalten"), HelpCols, QSize(720, 520), parent),
      FDataCol(new TfrmDataCol(env, this)), FMathCol(new TfrmMathCol(env, this)), FMACols(new TfrmMACols(env, this)),
      FIVWCols(new TfrmIVWCols(env, this)), FGfKCols(new TfrmGfKCols(env, this)) {
    lstVis = new TXListBox(this);
    lstVis->setObjectName(QStringLiteral("lstVis"));
    lstHid = new TXListBox(this);
    lstHid->setObjectName(QStringLiteral("lstHid"));
    lstHid->setSortingEnabled(true);
    for (TXListBox* l : {lstVis, lstHid}) {
        l->setMinimumWidth(200);
        connect(l, &TXListBox::ItemsDropped, this, [this] { UpdateButtons(); });
    }
    lstVis->installEventFilter(this);
    connect(lstVis, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(lstVis, &QListWidget::itemDoubleClicked, this, Guard([this] {
                if (butEdit->isEnabled())
                    EditColumn();
            }));

    const auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    butH = button(">", "butH");
    butHH = button(">>", "butHH");
    butV = button("<", "butV");
    butVV = button("<<", "butVV");
    butEdit = button("Ändern...", "butEdit");
    butDel = button("Löschen", "butDel");
    for (QPushButton* b : {butH, butHH, butV, butVV})
        b->setFixedWidth(40);
    connect(butH, &QPushButton::clicked, this, Guard([this] { HideColumns(false); }));
    connect(butHH, &QPushButton::clicked, this, Guard([this] { HideColumns(true); }));
    connect(butV, &QPushButton::clicked, this, Guard([this] { ShowColumns(false); }));
    connect(butVV, &QPushButton::clicked, this, Guard([this] { ShowColumns(true); }));
    connect(butEdit, &QPushButton::clicked, this, Guard([this] { EditColumn(); }));
    connect(butDel, &QPushButton::clicked, this, Guard([this] { DeleteColumns(); }));

    cmbNew = new QComboBox(this);
    cmbNew->setObjectName(QStringLiteral("cmbNew"));
    // The signal activated comes only from a choice by the user, so filling the box in SetValues
    // or setting it back to its first line does not start NewColumn.
    connect(cmbNew, &QComboBox::activated, this,
            Guard([this] { NewColumn(TNewColumn(cmbNew->currentData().toInt())); }));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Sichtbar"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Versteckt"), this), 0, 2);
    grid->addWidget(lstVis, 1, 0);
    auto* move = new QVBoxLayout;
    move->addStretch(1);
    for (QPushButton* b : {butH, butHH, butV, butVV})
        move->addWidget(b);
    move->addStretch(1);
    grid->addLayout(move, 1, 1);
    grid->addWidget(lstHid, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(cmbNew);
    right->addWidget(butEdit);
    right->addWidget(butDel);
    right->addStretch(1);
    for (QPushButton* b : {butOK, butCancel, butHelp})
        right->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(right);
    UpdateButtons();
}

TfrmCols::~TfrmCols() = default;

void TfrmCols::SetValues(const TFieldCols& fields, TPlan& plan, bool areas) {
    Plan = &plan;
    Gebiet = areas;
    Fields.Assign(fields);
    // Must follow Assign, as the first free ID depends on the columns just copied.
    NextID = Fields.NewFieldID();
    // The two captions differ, so the dialog keeps one placement for areas and another for
    // newspapers.
    SetCaption(areas ? QStringLiteral("Gebietsspalten ändern") : QStringLiteral("Zeitungsspalten ändern"));
    cmbNew->clear();
    cmbNew->addItem(QStringLiteral("Neue Spalte"), ncNone);
    cmbNew->addItem(QStringLiteral("MA-Daten"), ncMA);
    if (!areas)
        cmbNew->addItem(QStringLiteral("IVW-Auflagen"), ncIVW);
    if (areas)
        cmbNew->addItem(QStringLiteral("GfK-Daten"), ncGfK);
    cmbNew->addItem(QStringLiteral("Zahlen"), ncNumbers);
    cmbNew->addItem(QStringLiteral("Texte"), ncTexts);
    cmbNew->addItem(QStringLiteral("Formeln"), ncFormula);
    cmbNew->setCurrentIndex(0);
    FillLists();
}

// A negative row appends. In the sorted lstHid the row has no effect, since Qt inserts by the sort
// order.
QListWidgetItem* TfrmCols::AddItem(QListWidget& list, const TField& f, int row) {
    auto* item = new TColItem(f.Name);
    item->setData(Qt::UserRole, f.ID);
    list.insertItem(row < 0 ? list.count() : row, item);
    return item;
}

// Null for no item, so callers can pass currentItem() of an empty list unchecked.
TField* TfrmCols::ItemField(const QListWidgetItem* item) const {
    return item ? Fields.GetField(item->data(Qt::UserRole).toInt()) : nullptr;
}

void TfrmCols::FillLists() {
    lstVis->clear();
    lstHid->clear();
    for (qint32 i = 0; i < Fields.Count(); ++i) {
        const TFieldCol& c = Fields.Col(i);
        // Columns with fpFix appear in neither list, so the planner cannot move or hide them, and
        // Confirm does not touch them.
        if (!c.Field->Properties.Contains(fpFix))
            AddItem(c.Visible ? *lstVis : *lstHid, *c.Field, -1);
    }
    UpdateButtons();
}

// Both buttons go by the current line of lstVis and are on only for the planner's own columns.
// DeleteColumns then works on the selected lines and tests each of them again.
void TfrmCols::UpdateButtons() {
    const TField* f = ItemField(lstVis->currentItem());
    const bool own = f && IsUserFieldID(f->ID);
    butEdit->setEnabled(own);
    butDel->setEnabled(own);
}

// Moves only the lines, the selected ones or all of them; the columns' visibility stays as it was
// until Confirm.
void TfrmCols::HideColumns(bool all) {
    MoveListItems(*lstVis, *lstHid, all);
    UpdateButtons();
}

void TfrmCols::ShowColumns(bool all) {
    MoveListItems(*lstHid, *lstVis, all);
    UpdateButtons();
}

void TfrmCols::EditColumn() {
    QListWidgetItem* item = lstVis->currentItem();
    TField* f = ItemField(item);
    if (!f || !IsUserFieldID(f->ID) || !Plan)
        return;
    // A formula is edited as the sub-dialog's own value and assigned back after OK, so a cancelled
    // edit leaves the column as it was. The other kinds are handed to FDataCol as the column
    // itself.
    if (auto* m = dynamic_cast<TMathField*>(f)) {
        FMathCol->SetValues(Fields, *m);
        if (!FMathCol->Execute())
            return;
        m->Assign(FMathCol->GetValue());
    } else if (dynamic_cast<TDataField*>(f) || dynamic_cast<TMAField*>(f) || dynamic_cast<TIVWField*>(f) ||
               dynamic_cast<TGfKField*>(f)) {
        FDataCol->SetValues(Fields, *f, Gebiet);
        if (!FDataCol->Execute())
            return;
        if (const TField* src = FDataCol->DataSrc())
            Plan->CopyField(Fields.ID(), *src, static_cast<TDataField&>(*f));
    } else {
        return;
    }
    // The sub-dialog may have changed the name, and the line holds its own copy of it.
    item->setText(f->Name);
}

void TfrmCols::DeleteColumns() {
    // Runs from the end, because takeItem moves the later lines up and a forward loop would skip
    // the line after each deleted one. Hidden columns are not deleted here; they have to be shown
    // first.
    for (int i = lstVis->count() - 1; i >= 0; --i) {
        const QListWidgetItem* item = lstVis->item(i);
        const TField* f = ItemField(item);
        // Only the planner's columns: the program's own belong to every plan.
        if (!item->isSelected() || !f || !IsUserFieldID(f->ID))
            continue;
        const qint32 id = f->ID;
        delete lstVis->takeItem(i);
        Fields.FreeField(id);
    }
    UpdateButtons();
}

qint32 TfrmCols::NewID() {
    // IDs handed out since SetValues are not used again, even if Fields would offer them after a
    // deletion. With NextID 12 and 10 offered, the result is 12 and NextID becomes 13; with 15
    // offered, it is 15 and then 16.
    NextID = std::max(NextID, Fields.NewFieldID());
    return NextID++;
}

// Fields takes over the column, and its line goes below row after, or to the end when after is
// negative: 2 gives row 3, and -1 in a list of five gives row 5. The answer is the row used.
int TfrmCols::AddShown(std::unique_ptr<TField> f, int after) {
    // The ID has to be set before AddItem, which stores it as the line's tag.
    f->ID = NewID();
    const TField* added = Fields.Add(std::move(f));
    const int row = after < 0 ? lstVis->count() : after + 1;
    AddItem(*lstVis, *added, row);
    return row;
}

void TfrmCols::InsertColumns(std::vector<std::unique_ptr<TField>> cols) {
    int row = lstVis->currentRow();
    for (auto& f : cols) {
        // Each column goes below the one before, which keeps their order: with row 1 current,
        // three columns land in rows 2, 3 and 4, and the last becomes current.
        row = AddShown(std::move(f), row);
        lstVis->setCurrentRow(row);
    }
    UpdateButtons();
}

void TfrmCols::NewColumn(TNewColumn tag) {
    if (tag == ncNone || !Plan)
        return;
    switch (tag) {
    case ncMA:
        FMACols->SetValues(Plan->MAView(), Gebiet);
        if (FMACols->Execute())
            InsertColumns(FMACols->TakeCols());
        break;
    case ncIVW:
        if (FIVWCols->Execute())
            InsertColumns(FIVWCols->TakeCols());
        break;
    case ncGfK:
        if (FGfKCols->Execute())
            InsertColumns(FGfKCols->TakeCols());
        break;
    case ncNumbers:
    case ncTexts: {
        // Owned here until the sub-dialog is confirmed; on a cancel it is freed and Fields never
        // sees it.
        auto f = std::make_unique<TDataField>(tag == ncNumbers ? fkNum : fkStr);
        FDataCol->SetValues(Fields, *f, Gebiet);
        if (!FDataCol->Execute())
            break;
        const TField* src = FDataCol->DataSrc();
        // AddShown empties f, so the plain pointer is kept for CopyField. The copy waits until
        // then because the column gets its ID only in AddShown.
        auto* d = f.get();
        AddShown(std::move(f), lstVis->currentRow());
        if (src)
            Plan->CopyField(Fields.ID(), *src, *d);
        break;
    }
    case ncFormula: {
        auto f = std::make_unique<TMathField>();
        FMathCol->SetValues(Fields, *f);
        if (!FMathCol->Execute())
            break;
        f->Assign(FMathCol->GetValue());
        // Comes after Assign, so the new ID replaces whatever ID the assigned formula carries.
        AddShown(std::move(f), lstVis->currentRow());
        break;
    }
    case ncNone: break;
    }
    // Reached after OK and after a cancel alike, so the box shows "Neue Spalte" again.
    cmbNew->setCurrentIndex(0);
    UpdateButtons();
}

void TfrmCols::Confirm() {
    // Raised before Fields is changed; ClickOK shows the error and the dialog stays open with its
    // lists as they are.
    if (lstVis->count() == 0)
        RaiseError(QStringLiteral("Es muss wenigstens eine Spalte sichtbar sein."));
    // Runs from the last line to the first, since each column is put before those already handled.
    // With A and B visible and C and D hidden, the calls go D, C, B, A and leave A, B, C, D. The
    // hidden list therefore has to go first, or its columns would stand before the visible ones.
    const auto order = [this](const QListWidget& list, bool visible) {
        for (int i = list.count() - 1; i >= 0; --i) {
            TField* f = ItemField(list.item(i));
            if (!f)
                continue;
            Fields.SetVisible(f->ID, visible);
            Fields.MakeFirst(f);
        }
    };
    order(*lstHid, false);
    order(*lstVis, true);
}

bool TfrmCols::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstVis && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter edits the column rather than closing the dialog; Delete deletes columns.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) {
            // TryShow shows an error of the command here, as an exception must not pass through
            // Qt's event handling.
            TryShow([&] {
                if (key == Qt::Key_Delete && butDel->isEnabled())
                    DeleteColumns();
                else if (key != Qt::Key_Delete && butEdit->isEnabled())
                    EditColumn();
            });
            // The key is consumed even when the button is disabled, so Enter on one of the
            // program's columns does not fall through to the default button OK.
            return true;
        }
    }
    return TColDialog::eventFilter(watched, event);
}
