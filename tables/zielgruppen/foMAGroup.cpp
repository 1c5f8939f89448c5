// tables/zielgruppen/foMAGroup.cpp
#include "zielgruppen/foMAGroup.h"

#include "base/unFormat.h"
#include "zielgruppen/foMAFind.h"
#include "zielgruppen/foMAGebiet.h"
#include "gui/unAppError.h"
#include "survey/unMAView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int HelpMAGroup = 1690;
constexpr int IndentPixels = 10;
// Measured in pixels from the top and bottom edge of the viewport. With a viewport 400 high, a
// drag at y 20 scrolls up, one at y 380 scrolls down, and one between 30 and 370 does not scroll.
constexpr int ScrollZone = 30;
const QColor SkyBlue(0xA6, 0xCA, 0xF0);
const QString LinesMime = QStringLiteral("application/x-orv-malines");
constexpr int ItemRole = Qt::UserRole;

// Only answer rows had ItemRole set, so the variant of a topic or characteristic row is empty and
// yields null. Callers use that null to tell answers from headings.
const TMAItem* ItemData(const QTreeWidgetItem* i) {
    return i ? static_cast<const TMAItem*>(i->data(0, ItemRole).value<const void*>()) : nullptr;
}

// Draws a criteria line from the editor's TLine: the bold part, then the normal part.
class TLineDelegate : public QStyledItemDelegate {
public:
    // The list is the QObject parent and so deletes the delegate; setItemDelegate alone would not
    // take ownership.
    TLineDelegate(TfrmMAGroup& form, QListWidget& list) : QStyledItemDelegate(&list), Form(form), List(list) {}

    // The list items themselves hold no text. Each row is fetched from the form when it is drawn,
    // so after a change to a node a repaint of the viewport is enough, as long as the number of
    // lines stays the same.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TfrmMAGroup::TLine l = Form.Line(index.row());
        const bool current = index.row() == List.currentRow();
        const bool selected = l.Node && l.Node->Selected;
        QColor bg = List.palette().color(QPalette::Base), fg = Qt::black;
        // The current line wins over the selection colour, so a line that is both shows as
        // current. Selection is read from the node because the widget's own selection is switched
        // off.
        if (current && List.hasFocus()) {
            bg = List.palette().color(QPalette::Highlight);
            fg = List.palette().color(QPalette::HighlightedText);
        } else if (current) {
            bg = List.palette().color(QPalette::Button);
        } else if (selected) {
            bg = SkyBlue;
            fg = Qt::white;
        }
        p->save();
        p->fillRect(option.rect, bg);
        p->setPen(fg);
        QFont bold = option.font;
        bold.setBold(true);
        // With the row at left 0 and Indent 2 the text starts at 0 + 2 + 20 = 22. OderPad adds the
        // width of a bold "oder ", which puts the first answer in the same column as the answers
        // that follow an "oder ".
        int x = option.rect.left() + 2 + IndentPixels * l.Indent;
        if (l.OderPad)
            x += QFontMetrics(bold).horizontalAdvance(QStringLiteral("oder "));
        const QRect r(x, option.rect.top(), option.rect.right() - x, option.rect.height());
        p->setFont(bold);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, l.Bold);
        const int w = QFontMetrics(bold).horizontalAdvance(l.Bold);
        p->setFont(option.font);
        p->drawText(r.adjusted(w, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l.Normal);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {100, QFontMetrics(option.font).height() + 2};
    }

private:
    TfrmMAGroup& Form;
    QListWidget& List;
};

} // namespace

// The nodes of FGroup hold the criteria and their selection; the list shows them and supplies the
// current row. Editing methods change the nodes first and then call ShowLines, or just repaint
// when the number of lines cannot change. Until SetValues has run there is no group and no view to
// work on.
TfrmMAGroup::TfrmMAGroup(const TDialogEnv& env, TfrmMAGebiet& gebiet, TfrmMAFind& find, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmMAGroup"), QStringLiteral("MA-Zielgruppe ändern"), HelpMAGroup,
                 QSize(900, 600), parent),
      Gebiet(gebiet), Find(find) {
    setMinimumSize(800, 500);
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    trv = new QTreeWidget(this);
    trv->setObjectName(QStringLiteral("trv"));
    trv->setHeaderHidden(true);
    trv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    trv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trv->setDragEnabled(true);
    trv->setDragDropMode(QAbstractItemView::DragOnly);
    butFind = new QPushButton(QStringLiteral("&Suchen"), this);
    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setItemDelegate(new TLineDelegate(*this, *lst));
    // Which brackets are selected is kept in the nodes, and one bracket covers several rows, so
    // the widget must not keep a row selection of its own beside it.
    lst->setSelectionMode(QAbstractItemView::NoSelection);
    lst->setAcceptDrops(true);
    lst->viewport()->setAcceptDrops(true);
    lst->setUniformItemSizes(true);
    auto* opBox = new QGroupBox(QStringLiteral("Operator"), this);
    radUnd = new QRadioButton(QStringLiteral("und"), opBox);
    radOder = new QRadioButton(QStringLiteral("oder"), opBox);
    chkNicht = new QCheckBox(QStringLiteral("nicht"), opBox);
    auto* opLayout = new QHBoxLayout(opBox);
    opLayout->addWidget(radUnd);
    opLayout->addWidget(radOder);
    opLayout->addWidget(chkNicht);
    butConnect = new QPushButton(QStringLiteral(" (   ) "), this);
    butSeparate = new QPushButton(QStringLiteral(" (   ) "), this);
    QFont struck = butSeparate->font();
    struck.setStrikeOut(true);
    butSeparate->setFont(struck);
    butInsert = new QPushButton(QStringLiteral("&Einfügen"), this);
    butRemove = new QPushButton(QStringLiteral("E&ntfernen"), this);
    butGebiet = new QPushButton(QStringLiteral("&Gebiet"), this);
    ediGeb = new QLineEdit(this);
    ediFal = new QLineEdit(this);
    ediInt = new QLineEdit(this);
    for (QLineEdit* e : {ediGeb, ediFal, ediInt})
        e->setReadOnly(true);
    sta = new QStatusBar(this);
    sta->setSizeGripEnabled(false);
    timAuto = new QTimer(this);
    timAuto->setInterval(50);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Name"), ediName);
    leftLayout->addLayout(nameRow);
    leftLayout->addWidget(new QLabel(QStringLiteral("Merkmale"), left));
    leftLayout->addWidget(trv, 1);
    leftLayout->addWidget(butFind, 0, Qt::AlignLeft);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lst, 1);
    auto* ops = new QHBoxLayout;
    ops->addWidget(opBox);
    ops->addWidget(butConnect);
    ops->addWidget(butSeparate);
    ops->addStretch(1);
    ops->addWidget(butInsert);
    ops->addWidget(butRemove);
    rightLayout->addLayout(ops);
    auto* counts = new QFormLayout;
    auto* gebRow = new QHBoxLayout;
    gebRow->addWidget(butGebiet);
    gebRow->addWidget(ediGeb, 1);
    rightLayout->addLayout(gebRow);
    counts->addRow(QStringLiteral("Gewichtete Fälle"), ediFal);
    counts->addRow(QStringLiteral("Interviews"), ediInt);
    rightLayout->addLayout(counts);
    auto* halves = new QHBoxLayout;
    halves->addWidget(left, 1);
    halves->addWidget(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(halves, 1);
    layout->addLayout(ButtonRow());
    layout->addWidget(sta);

    // Mouse and drag events of a scroll area arrive at its viewport, key events at the list
    // itself, so the filter is needed on both.
    lst->viewport()->installEventFilter(this);
    lst->installEventFilter(this);
    // textEdited fires for typing only, so the setText in SetValues does not write back into the
    // group.
    connect(ediName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FGroup)
            FGroup->Name = t;
    });
    connect(butInsert, &QPushButton::clicked, this, Guard([this] { InsertItems(); }));
    connect(trv, &QTreeWidget::itemDoubleClicked, this, Guard([this] { InsertItems(); }));
    connect(butRemove, &QPushButton::clicked, this, Guard([this] { RemoveLine(); }));
    connect(butConnect, &QPushButton::clicked, this, Guard([this] { ConnectNodes(); }));
    connect(butSeparate, &QPushButton::clicked, this, Guard([this] { SeparateNode(); }));
    // clicked is used because setChecked does not emit it. UpdateControls can therefore show
    // another node's operator without SetOperator writing it into the group.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{radUnd, radOder, chkNicht})
        connect(b, &QAbstractButton::clicked, this, Guard([this] { SetOperator(); }));
    // This serves moves by keyboard. Rows set by the code run under Filling and must not reach
    // SelectAt, or each rebuild of the lines would change the selection. The mode decides the
    // effect: with Shift held an arrow key extends the range, with Ctrl held it moves the current
    // line only.
    connect(lst, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Filling && row >= 0)
            TryShow([&] { SelectAt(row, Mode); });
    });
    connect(trv, &QTreeWidget::itemSelectionChanged, this, Guard([this] {
                QStringList path;
                // Walks from the current row up to its topic and prepends each text, so the status
                // bar reads topic, characteristic, answer from left to right.
                for (QTreeWidgetItem* i = trv->currentItem(); i; i = i->parent())
                    path.prepend(i->text(0));
                sta->showMessage(path.join(QStringLiteral(": ")));
                UpdateControls();
            }));
    // The area dialog edits its own copy, so leaving it without OK keeps this group as it was.
    // After OK the counts are made anew, because the area belongs to the group being counted.
    connect(butGebiet, &QPushButton::clicked, this, Guard([this] {
                Gebiet.SetValues(*FGroup, MAView->Gebiete);
                if (!Gebiet.Execute())
                    return;
                FGroup->Assign(Gebiet.Group());
                ediGeb->setText(FGroup->GetGebieteStr());
                UpdateCounts();
            }));
    connect(butFind, &QPushButton::clicked, this, Guard([this] {
                Find.SetTree(trv);
                Find.show();
                Find.raise();
            }));
    // Runs only while a drag is near an edge. Each tick moves the scroll bar by one step, up to 20
    // steps a second, even if the mouse is held still.
    connect(timAuto, &QTimer::timeout, this, Guard([this] {
                QScrollBar* bar = lst->verticalScrollBar();
                bar->setValue(bar->value() + (AutoScroll == asUp ? -1 : AutoScroll == asDown ? 1 : 0));
            }));
}

TfrmMAGroup::~TfrmMAGroup() = default;

// The search window works on this dialog's tree and is not modal to it, so it is hidden whenever
// the dialog ends. The timer is stopped here too, in case scrolling was still on.
void TfrmMAGroup::done(int result) {
    Find.hide();
    timAuto->stop();
    TColDialog::done(result);
}

// Makes the three levels in one pass by comparing each item with the one before it. This needs
// items of one topic, and within it of one characteristic, to be adjacent; a topic that comes back
// later gets a second node. Items (TName, Merkmal, Konst) of (1,1,5), (1,1,5), (1,2,6), (2,3,7)
// give two topics, three characteristics and four answers. Null items are skipped and do not break
// a run.
void FillMerkmalTree(QTreeWidget& trv, const TMAData& data) {
    trv.clear();
    QTreeWidgetItem* topic = nullptr;
    QTreeWidgetItem* merkmal = nullptr;
    const TMAItem* last = nullptr;
    for (qint32 i = 0; i < data.ItemCount(); ++i) {
        const TMAItem* item = data.Item(i);
        if (!item)
            continue;
        if (!topic || !last || item->Rec.TName != last->Rec.TName) {
            topic = new QTreeWidgetItem(&trv, {data.GetName(item->Rec.TName)});
            // Forces a new characteristic node under the new topic, even if the next item has the
            // same Merkmal and Konst as the last one.
            merkmal = nullptr;
        }
        // last can be read here without a test: merkmal is only set once an earlier item has been
        // stored in last.
        if (!merkmal || item->Rec.Merkmal != last->Rec.Merkmal || item->Rec.Konst != last->Rec.Konst)
            merkmal = new QTreeWidgetItem(topic, {data.GetFNameExt(item)});
        auto* answer = new QTreeWidgetItem(merkmal, {data.GetName(item->Rec.WName)});
        // The row keeps a pointer to the item, not a copy, so the data must live as long as the
        // tree is used.
        answer->setData(0, ItemRole, QVariant::fromValue<const void*>(item));
        last = item;
    }
}

const TMAItem* MerkmalItem(const QTreeWidgetItem* i) { return ItemData(i); }

void TfrmMAGroup::FillTree(const TMAData& data) {
    TreeData = &data;
    FillMerkmalTree(*trv, data);
}

// The order matters: ShowLines at the end also updates the counts, which needs both MAView and
// FGroup. The tree is kept while the view's data object is the same one, compared by address. The
// working group is made anew if its data object differs from the given group's, since a group is
// constructed for one data object.
void TfrmMAGroup::SetValues(TMAView& view, const TMAGroup& group) {
    MAView = &view;
    if (TreeData != &view.Data())
        FillTree(view.Data());
    if (!FGroup || &FGroup->Data() != &group.Data())
        FGroup = std::make_unique<TMAGroup>(group.Data());
    FGroup->Assign(group);
    // The editor opens with nothing selected, even if the given group carried a selection.
    FGroup->Node->SetSelected(false);
    ediName->setText(FGroup->Name);
    ediGeb->setText(FGroup->GetGebieteStr());
    Mode = moNorm;
    ShowLines(nullptr);
}

QTreeWidgetItem* TfrmMAGroup::ItemOf(qint32 konst, qint32 wert) const {
    for (QTreeWidgetItemIterator it(trv); *it; ++it)
        if (const TMAItem* i = ItemData(*it); i && i->Rec.Konst == konst && i->Rec.Wert == wert)
            return *it;
    return nullptr;
}

// ---- lines -------------------------------------------------------------------------------------

TfrmMAGroup::TLine TfrmMAGroup::Line(int index) const {
    // Turns a list row into a node and a position within that node, then words it as opening line,
    // closing line or answer. A row without a node gives an empty TLine with a null Node, which
    // the delegate draws as blank.
    TLine l;
    if (!FGroup)
        return l;
    TMANode* node = nullptr;
    qint32 pos = 0;
    if (!FGroup->Node->GetLine(index, node, pos) || !node)
        return l;
    l.Node = node;
    const TMAData& data = FGroup->Data();
    // An answer that has no item in the data is shown by its key, so it still appears and can be
    // removed. The same holds for the answer text below.
    const auto question = [&](qint32 i) {
        const TMAItem* item = node->MAItems.Item(i);
        return item ? data.GetName(item->Rec.MName) : node->MAItems.Key(i);
    };
    const auto answer = [&](qint32 i) {
        const TMAItem* item = node->MAItems.Item(i);
        return item ? data.GetName(item->Rec.WName) : node->MAItems.Key(i);
    };
    // Levels 0 and 1 both start at the left edge; level 3 gives an indent of 2.
    l.Indent = std::max(0, node->GetIndent() - 1);
    if (node->IsOpenLine(pos)) {
        if (!node->IsFirst())
            l.Bold = node->Op == boAnd ? QStringLiteral("und ") : QStringLiteral("oder ");
        l.Bold += node->OpNot ? QStringLiteral("nicht (") : QStringLiteral("(");
        // A node with answers and no child nodes names its question beside the bracket, taken from
        // its first answer. Together with the code below, question Q with answers A and B is drawn
        // as "(Q:", then A, then "oder B", then ")".
        if (node->Nodes.empty() && !node->MAItems.Empty())
            l.Normal = question(0) + QLatin1Char(':');
        return l;
    }
    if (node->IsCloseLine(pos)) {
        l.Bold = QStringLiteral(")");
        return l;
    }
    const qint32 k = node->ItemAt(pos);
    if (k < 0)
        return l;
    // Answers stand one level deeper than their bracket. The root has no parent, so its answers
    // get no extra indent and its question goes on the line of the first answer.
    l.Indent += node->Parent ? 1 : 0;
    if (k == 0) {
        l.OderPad = node->Parent != nullptr;
        l.Normal = node->Parent ? answer(0) : question(0) + QStringLiteral(": ") + answer(0);
    } else {
        l.Bold = QStringLiteral("oder ");
        l.Normal = answer(k);
    }
    return l;
}

int TfrmMAGroup::CurrentLine() const { return lst->currentRow(); }

TMANode* TfrmMAGroup::CurrentNode() const {
    const int line = lst->currentRow();
    return line >= 0 && FGroup ? FGroup->Node->GetNode(line) : nullptr;
}

// Moves the current row without touching the selection of nodes. It clears Filling at the end, so
// a caller that sets the flag itself must not rely on it after this call.
void TfrmMAGroup::SetCurrent(int line) {
    Filling = true;
    lst->setCurrentRow(line);
    Filling = false;
}

// Has to follow every change that can alter the number of lines. Rows are only added or dropped at
// the end until the count fits, as their content comes from Line. Filling is set meanwhile,
// because dropping the current row makes the widget choose another one.
void TfrmMAGroup::ShowLines(TMANode* node) {
    const int count = FGroup->Node->LineCount();
    Filling = true;
    while (lst->count() > count)
        delete lst->takeItem(lst->count() - 1);
    while (lst->count() < count)
        lst->addItem(QString());
    Filling = false;
    const int line = node ? node->GetFirstIndex() : 0;
    // A first line of 7 among 5 lines becomes row 4; without lines the current row is -1.
    SetCurrent(count > 0 ? std::clamp(line, 0, count - 1) : -1);
    LastItemIndex = std::max(0, line);
    lst->viewport()->update();
    UpdateControls();
    UpdateCounts();
}

// ---- selection ---------------------------------------------------------------------------------

void TfrmMAGroup::SelectAt(int line, TMode mode) {
    // First works out the list of nodes that should be selected in this mode, then changes only
    // the nodes whose state differs. A line that belongs to no node leaves the selection alone.
    TMANode* root = FGroup->Node.get();
    TMANode* clicked = root->GetNode(line);
    if (!clicked)
        return;
    std::vector<TMANode*> selected;
    root->AddSelected(selected);
    std::vector<TMANode*> l;
    switch (mode) {
    case moNorm: l = {clicked}; break;
    case moShift: {
        const int from = std::min(ShiftIndex, line), to = std::max(ShiftIndex, line);
        for (int i = from; i <= to; ++i)
            if (TMANode* n = root->GetNode(i);
                n && n->Parent == clicked->Parent && std::find(l.begin(), l.end(), n) == l.end())
                l.push_back(n);
        break;
    }
    case moCtrlDown:
        // Toggles the clicked node. A selection under another parent is dropped first, so the
        // result has one common parent.
        l = selected;
        if (!l.empty() && l.front()->Parent != clicked->Parent)
            l.clear();
        if (const auto it = std::find(l.begin(), l.end(), clicked); it != l.end())
            l.erase(it);
        else
            l.push_back(clicked);
        break;
    // Pressing on a selected node keeps the whole selection so that it can be dragged together;
    // pressing on another node selects that one alone.
    case moDrag: l = clicked->Selected ? selected : std::vector<TMANode*>{clicked}; break;
    case moCtrlUp: l = selected; break;
    }
    // Into unselected nodes only: a selected bracket stands for everything in it.
    const auto apply = [&l](auto& self, TMANode& n) -> void {
        // Starts with the children, so the root itself is never marked. A node is deselected
        // before its children are visited, which lets a click inside a selected bracket select
        // just the inner one.
        for (const auto& c : n.Nodes) {
            const bool listed = std::find(l.begin(), l.end(), c.get()) != l.end();
            if (listed && !c->Selected)
                c->SetSelected(true);
            else if (!listed && c->Selected)
                c->SetSelected(false);
            if (!c->Selected)
                self(self, *c);
        }
    };
    apply(apply, *root);
    LastItemIndex = line;
    lst->viewport()->update();
    UpdateControls();
}

// Two inputs are combined: the number of selected nodes and the node of the current line. Joining
// needs at least two selected nodes, the operator exactly one that is not the first, as a first
// node shows no operator. Dissolving looks at the current node alone and needs child nodes in it.
void TfrmMAGroup::UpdateControls() {
    if (!FGroup)
        return;
    TMANode* root = FGroup->Node.get();
    TMANode* node = CurrentNode();
    const qint32 selected = root->SelectCount();
    butConnect->setEnabled(selected > 1);
    butSeparate->setEnabled(node && !node->Nodes.empty());
    chkNicht->setEnabled(selected == 1);
    radUnd->setEnabled(selected == 1 && node && !node->IsFirst());
    radOder->setEnabled(radUnd->isEnabled());
    chkNicht->setChecked(node && node->OpNot);
    radUnd->setChecked(node && node->Op == boAnd);
    radOder->setChecked(node && node->Op == boOr);
    bool answer = false;
    // One answer among the chosen rows is enough; topics and characteristics alone leave the
    // button disabled.
    for (QTreeWidgetItem* i : trv->selectedItems())
        answer |= ItemData(i) != nullptr;
    butInsert->setEnabled(answer);
    butRemove->setEnabled(lst->count() > 0);
}

void TfrmMAGroup::UpdateCounts() {
    // The old results are invalidated before the view is asked to make the group valid, and
    // Results is read last. With Ges 250 and GesTsd 2.5 the field shows 250 and, in brackets, 625
    // Tsd.
    FGroup->Invalidate();
    MAView->MakeGValid(*FGroup);
    const TMAGroupResults& r = FGroup->Results();
    ediFal->setText(FormatFloat(QStringLiteral("#,##0"), r.Ges) + QStringLiteral(" (") +
                    FormatFloat(QStringLiteral("#,##0"), r.Ges * MAView->GesTsd()) + QStringLiteral(" Tsd) "));
    ediInt->setText(FormatFloat(QStringLiteral("#,##0"), r.Interviews));
}

// ---- editing -----------------------------------------------------------------------------------

void TfrmMAGroup::InsertItems() {
    std::vector<const TMAItem*> items;
    const QList<QTreeWidgetItem*> chosen = trv->selectedItems();
    for (QTreeWidgetItem* i : chosen)
        if (const TMAItem* item = ItemData(i))
            items.push_back(item);
    if (items.empty())
        return;
    FGroup->Node->SetSelected(false);
    TMANode* n = FGroup->Node->InsertMAItems(std::max(0, lst->currentRow()), items);
    // One answer at a time: the next click inserts the next answer.
    if (chosen.size() == 1)
        if (QTreeWidgetItem* next = trv->itemBelow(chosen.front())) {
            // The row below may be the next characteristic rather than an answer; it then becomes
            // the chosen row and the insert button is disabled.
            trv->clearSelection();
            trv->setCurrentItem(next);
            next->setSelected(true);
        }
    ShowLines(n);
}

void TfrmMAGroup::RemoveLine() {
    const int line = lst->currentRow();
    if (line < 0 || !butRemove->isEnabled())
        return;
    FGroup->Node->DeleteLine(line);
    ShowLines(nullptr);
    if (lst->count() > 0) {
        SetCurrent(std::min(line, lst->count() - 1));
        UpdateControls();
    }
}

void TfrmMAGroup::ConnectNodes() {
    // A null result means no new bracket, and the lines then stay as they are.
    if (TMANode* n = FGroup->Node->Connect())
        ShowLines(n);
}

void TfrmMAGroup::SeparateNode() {
    if (TMANode* n = CurrentNode())
        ShowLines(n->Separate());
}

void TfrmMAGroup::SetOperator() {
    TMANode* n = CurrentNode();
    if (!n)
        return;
    // Operator and negation change only the wording of the opening line, so a repaint replaces
    // ShowLines here and the current row stays put.
    n->Op = radUnd->isChecked() ? boAnd : boOr;
    n->OpNot = chkNicht->isChecked();
    lst->viewport()->update();
    UpdateCounts();
}

void TfrmMAGroup::DragAt(int line) {
    // A drop onto a selected node would move the selection relative to itself, so it is ignored.
    // Afterwards the first moved node is looked up again to make its first line current.
    TMANode* target = FGroup->Node->GetNode(line);
    if (!target || target->Selected)
        return;
    FGroup->Node->DragAt(target);
    std::vector<TMANode*> moved;
    FGroup->Node->AddSelected(moved);
    ShowLines(moved.empty() ? nullptr : moved.front());
}

// ---- mouse, keys and dragging in the lines -----------------------------------------------------

bool TfrmMAGroup::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    TryShow([&] {
        if (watched == lst->viewport())
            handled = ListMouse(event) || ListDrag(event);
        else if (watched == lst && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress) {
                // A held key repeats its press event. The test of the mode keeps the anchor at the
                // line where Shift went down instead of letting it follow the current line.
                if (k->key() == Qt::Key_Shift && Mode != moShift) {
                    Mode = moShift;
                    ShiftIndex = std::max(0, lst->currentRow());
                } else if (k->key() == Qt::Key_Space && (k->modifiers() & Qt::ControlModifier)) {
                    Mode = moCtrlDown;
                    SelectAt(lst->currentRow(), Mode);
                    handled = true;
                } else if (k->key() == Qt::Key_Delete) {
                    RemoveLine();
                    handled = true;
                } else if ((k->modifiers() & Qt::ControlModifier) && k->key() != Qt::Key_Control) {
                    // Ctrl with another key, such as an arrow, is not marked as handled, so the
                    // list still moves its current row while SelectAt in this mode leaves the
                    // selection unchanged. Ctrl+Space then toggles the line reached.
                    Mode = moCtrlUp;
                }
            } else if (k->key() == Qt::Key_Control && (Mode == moCtrlDown || Mode == moCtrlUp)) {
                Mode = moNorm;
            } else if (k->key() == Qt::Key_Shift && Mode == moShift) {
                Mode = moNorm;
            }
        }
    });
    return handled || TColDialog::eventFilter(watched, event);
}

bool TfrmMAGroup::ListMouse(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton)
            return false;
        // Empty space below the lines gives row -1; the current line and the selection then stay.
        const int row = lst->indexAt(m->position().toPoint()).row();
        if (m->modifiers() & Qt::ControlModifier) {
            Mode = moCtrlDown;
        } else if (m->modifiers() & Qt::ShiftModifier) {
            // If the list had the focus, the key press has already set the anchor. This covers
            // Shift pressed while another control had it.
            if (Mode != moShift)
                ShiftIndex = std::max(0, lst->currentRow());
            Mode = moShift;
        } else {
            Mode = moDrag;
        }
        lst->setFocus();
        if (row >= 0) {
            // SetCurrent suppresses the row handler, so the selection is changed once, by the call
            // that follows, and a Ctrl click does not toggle twice.
            SetCurrent(row);
            SelectAt(row, Mode);
        }
        Pressed = true;
        PressPos = m->position().toPoint();
        return true;
    }
    case QEvent::MouseButtonRelease:
        Pressed = false;
        // Ctrl may still be down after the button is released, so the mode waits in moCtrlUp until
        // the key is released.
        if (Mode == moCtrlDown)
            Mode = moCtrlUp;
        else if (Mode == moDrag)
            Mode = moNorm;
        return true;
    // The first press of the double click has already made this line current, so RemoveLine takes
    // the right one.
    case QEvent::MouseButtonDblClick: RemoveLine(); return true;
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Small movements while the button is down are swallowed, so a shaky click starts no drag.
        // With a drag distance of 10, moving 6 right and 5 down gives 11 and starts one.
        if (!Pressed || (m->position().toPoint() - PressPos).manhattanLength() < QApplication::startDragDistance())
            return Pressed;
        Pressed = false;
        auto* drag = new QDrag(lst);
        auto* mime = new QMimeData;
        mime->setData(LinesMime, QByteArray());
        drag->setMimeData(mime);
        // exec returns only when the drag has ended, so the drop on the list is handled by
        // ListDrag during this call. The button release does not arrive as a normal event, which
        // is why Pressed is cleared before and Mode reset after. The format carries no data
        // because ListDrag looks at the source widget.
        drag->exec(Qt::MoveAction);
        Mode = moNorm;
        return true;
    }
    default: return false;
    }
}

bool TfrmMAGroup::ListDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(event);
        // Returning true also for a refused source keeps the list's own drag handling out.
        if (d->source() != lst && d->source() != trv) {
            d->ignore();
            return true;
        }
        d->acceptProposedAction();
        const QPoint p = d->position().toPoint();
        // The current line follows the pointer, because Drop takes its target from the current
        // row. Over empty space the last line touched remains the target.
        if (const int row = lst->indexAt(p).row(); row >= 0)
            SetCurrent(row);
        const int h = lst->viewport()->height();
        AutoScroll = p.y() < ScrollZone ? asUp : p.y() > h - ScrollZone ? asDown : asNo;
        if (AutoScroll == asNo)
            timAuto->stop();
        else if (!timAuto->isActive())
            timAuto->start();
        lst->viewport()->update();
        return true;
    }
    case QEvent::DragLeave:
        AutoScroll = asNo;
        timAuto->stop();
        return true;
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(event);
        AutoScroll = asNo;
        timAuto->stop();
        // Answers from the tree are inserted at the current line; a drag within the list moves the
        // selected nodes there.
        if (d->source() == trv)
            InsertItems();
        else if (d->source() == lst)
            DragAt(lst->currentRow());
        d->acceptProposedAction();
        return true;
    }
    default: return false;
    }
}
