// reports/zig/foZIGCols.cpp
#include "zig/foZIGCols.h"

#include "face/unFieldCols.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unRegForms.h"
#include "gui/unXListBox.h"
#include "zig/unZiGReport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Lets the user divide the matrix's columns between a shown list and two hidden lists, and hands
// the chosen order back on OK. Each list item carries a raw pointer to a column owned by the
// matrix, so the items are good only until the matrix builds its columns anew. SetValues fills the
// lists and has to come first. After that the left list alone is the state being edited: buttons
// and drops change it, and Fill derives the two right lists from it again. The matrix itself is
// written only in TakeValues.
const QString Caption = QStringLiteral("Spalten von Zeitungen in Gebieten");

// The pointer travels as void* so that QVariant can hold it without a metatype of its own; ColOf
// must therefore cast back to exactly this type.
QVariant Tag(TZIGMatrixCol* col) { return QVariant::fromValue(static_cast<void*>(col)); }
TZIGMatrixCol* ColOf(const QListWidgetItem* item) {
    return static_cast<TZIGMatrixCol*>(item->data(Qt::UserRole).value<void*>());
}

bool OnNewspaperPage(const TZIGMatrixCol& col) { return col.Catalogue() != ccGView; }

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

TXListBox* List(QWidget* parent, const char* name, bool sorted) {
    auto* l = new TXListBox(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setSortingEnabled(sorted);
    return l;
}

} // namespace

TfrmZIGCols::TfrmZIGCols(TReg& reg, QWidget* parent) : QDialog(parent), Reg(reg) {
    setObjectName(QStringLiteral("frmZIGCols"));
    setWindowTitle(Caption);

    lstVis = List(this, "lstVis", false);
    pcHid = new QTabWidget(this);
    pcHid->setObjectName(QStringLiteral("pcHid"));
    lstHZeit = List(pcHid, "lstHZeit", true);
    lstHGeb = List(pcHid, "lstHGeb", true);
    pcHid->addTab(lstHZeit, QStringLiteral("Zeitungen"));
    pcHid->addTab(lstHGeb, QStringLiteral("Gebiete"));
    chkAllHidden = new QCheckBox(QStringLiteral("Alle"), this);
    chkAllHidden->setObjectName(QStringLiteral("chkAllHidden"));
    butH = Button(this, "butH", ">");
    butHH = Button(this, "butHH", ">>");
    butV = Button(this, "butV", "<");
    butVV = Button(this, "butVV", "<<");
    butOK = Button(this, "butOK", "OK");
    butOK->setDefault(true);
    butCancel = Button(this, "butCancel", "Abbrechen");
    butHelp = Button(this, "butHelp", "Hilfe");
    butHelp->setEnabled(false);

    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QPushButton* b : {butH, butHH, butV, butVV})
        moves->addWidget(b);
    moves->addStretch(1);
    auto* hiddenHead = new QHBoxLayout;
    hiddenHead->addWidget(new QLabel(QStringLiteral("Versteckte Spalten"), this));
    hiddenHead->addStretch(1);
    hiddenHead->addWidget(chkAllHidden);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Sichtbare Spalten"), this), 0, 0);
    grid->addLayout(hiddenHead, 0, 2);
    grid->addWidget(lstVis, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(pcHid, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {butOK, butCancel, butHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    // The hidden lists take drags from the shown list only; a column dropped there goes to the
    // list of its own page.
    for (TXListBox* hidden : {lstHZeit, lstHGeb}) {
        hidden->AcceptsFrom = [this](const TXListBox& source) { return &source == lstVis; };
        // The dropped items are not looked at: the drag can only come from lstVis, so its selected
        // rows are the dragged ones and Hide removes those.
        hidden->OnDrop = [this](TXListBox&, const QPoint&) { Hide(false); };
    }
    // A drop past the last item has no valid index and is passed on as -1. Fill afterwards
    // rebuilds the hidden lists, so that a moved column is not offered there as well.
    lstVis->OnDrop = [this](TXListBox& source, const QPoint& pos) {
        const QModelIndex at = lstVis->indexAt(pos);
        MoveListItemsTo(source, *lstVis, false, at.isValid() ? at.row() : -1);
        Fill(true);
    };
    // Only what the hidden lists offer depends on this box; the left list keeps its content and
    // order.
    connect(chkAllHidden, &QCheckBox::toggled, this, Guard([this] { Fill(true); }));
    connect(butH, &QPushButton::clicked, this, Guard([this] { Hide(false); }));
    connect(butHH, &QPushButton::clicked, this, Guard([this] { Hide(true); }));
    connect(butV, &QPushButton::clicked, this, Guard([this] { Show(false); }));
    connect(butVV, &QPushButton::clicked, this, Guard([this] { Show(true); }));
    connect(butOK, &QPushButton::clicked, this, Guard([this] { TakeValues(); }));
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([this] {
                if (OnHelp)
                    OnHelp();
            }));
    LoadForm(Reg, *this, Caption);
}

TfrmZIGCols::~TfrmZIGCols() {
    // An exception that leaves a destructor ends the program, so the saving runs inside TryShow.
    TryShow([this] { SaveForm(Reg, *this, Caption); });
}

void TfrmZIGCols::SetHelp(std::function<void()> onHelp) {
    OnHelp = std::move(onHelp);
    butHelp->setEnabled(bool(OnHelp));
}

// Show takes its columns from the page in front, so each showing starts from the same page
// whatever was in front before.
void TfrmZIGCols::showEvent(QShowEvent* event) {
    pcHid->setCurrentIndex(0);
    QDialog::showEvent(event);
}

std::vector<TZIGMatrixCol*> TfrmZIGCols::ListCols(const QListWidget& list) {
    std::vector<TZIGMatrixCol*> cols;
    for (int i = 0; i < list.count(); ++i)
        cols.push_back(ColOf(list.item(i)));
    return cols;
}

// Keeps the address, not a copy: the matrix must outlive the dialog's use of it. Call it again
// after each build, because a build deletes the columns the items point to.
void TfrmZIGCols::SetValues(TZIGMatrix& matrix) {
    Matrix = &matrix;
    Fill(false);
}

// Reads Matrix without a check; Fill, its caller, has already returned when there is none. A
// column whose catalogue has no table is offered only under chkAllHidden.
bool TfrmZIGCols::Offered(const TZIGMatrixCol& col) const {
    if (chkAllHidden->isChecked())
        return true;
    const TFieldCols* cols = Matrix->CatalogueCols(col.Catalogue());
    return cols && col.Field && cols->Active(col.Field->ID);
}

// Before the first SetValues there is no matrix and nothing happens, for instance when
// chkAllHidden is toggled early.
void TfrmZIGCols::Fill(bool keepShown) {
    if (!Matrix)
        return;
    if (!keepShown) {
        lstVis->clear();
        for (const auto& c : Matrix->Cols) {
            auto* col = static_cast<TZIGMatrixCol*>(c.get());
            ListAddObject(*lstVis, col->Name, Tag(col));
        }
    }
    // Read after the optional refill above, so that both cases work from what the left list holds
    // now.
    const std::vector<TZIGMatrixCol*> shown = ListCols(*lstVis);
    const std::set<TZIGMatrixCol*> inVis(shown.begin(), shown.end());
    lstHZeit->clear();
    lstHGeb->clear();
    // Hidden are the matrix's hidden columns and those of its shown ones moved off the left list.
    auto offer = [&](TZIGMatrixCol* col) {
        // A column filtered out here stands in none of the lists but is not lost: SetShownCols
        // keeps whatever is not on the left among the hidden columns.
        if (inVis.contains(col) || !Offered(*col))
            return;
        ListAddObject(OnNewspaperPage(*col) ? *lstHZeit : *lstHGeb, col->Name, Tag(col));
    };
    for (const auto& c : Matrix->Cols)
        offer(static_cast<TZIGMatrixCol*>(c.get()));
    for (const auto& c : Matrix->HidCols)
        offer(c.get());
}

void TfrmZIGCols::Hide(bool all) {
    // Runs backwards because taking an item moves the later rows up by one. takeItem hands over
    // the item, which must be deleted here; the column it points to stays with the matrix.
    for (int i = lstVis->count() - 1; i >= 0; --i)
        if (all || lstVis->item(i)->isSelected())
            delete lstVis->takeItem(i);
    Fill(true);
}

void TfrmZIGCols::Show(bool all) {
    QListWidget& source = pcHid->currentIndex() == 0 ? *lstHZeit : *lstHGeb;
    // Cleared first, so that afterwards just the newly added columns are selected and can be
    // dragged or hidden again together.
    lstVis->clearSelection();
    for (int i = 0; i < source.count(); ++i) {
        QListWidgetItem* item = source.item(i);
        if (all || item->isSelected()) {
            ListAddObject(*lstVis, item->text(), item->data(Qt::UserRole));
            // Relies on lstVis being unsorted: only then is the item just added the last one.
            lstVis->item(lstVis->count() - 1)->setSelected(true);
        }
    }
    Fill(true);
}

void TfrmZIGCols::TakeValues() {
    // The order of the list becomes the order of the columns. SetShownCols also updates the stored
    // column IDs, so the choice survives the next build.
    if (Matrix)
        Matrix->SetShownCols(ListCols(*lstVis));
    accept();
}
