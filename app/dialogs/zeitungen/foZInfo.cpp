// app/dialogs/zeitungen/foZInfo.cpp
#include "dialogs/zeitungen/foZInfo.h"

#include "base/unAppError.h"
#include "base/unHelp.h"
#include "face/unClipboard.h"
#include "gui/unGuiUtils.h"
#include "gui/unRegForms.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Shows the information pages of one newspaper: a tree of pages on the left, the chosen page as a
// table on the right. SetValues rebuilds the tree for the newspaper, selects the page that best
// fits the remembered choice through Reselect, and FillList hands the page to the table model. The
// choice in FSelection outlives a change of newspaper and is updated by clicks and keys in the
// tree or by ChooseNode, not by the selection SetValues makes itself. Links in cells are found
// once per page and serve the colours, the hover text and the click.
const QString TfrmZInfo::Caption = QStringLiteral("Zeitungs-Information");

namespace {

const QColor LinkColor(0, 128, 0);

// The node of a tree item.
constexpr int NodeRole = Qt::UserRole;

} // namespace

// ---- the list's model ------------------------------------------------------------------------

void TInfoPageModel::SetPage(ZInfo::TPage page) {
    // The page and its links change together between begin and end of the reset, so views never
    // read links that belong to another page.
    beginResetModel();
    FPage = std::move(page);
    Links.assign(FPage.Rows.size(), {});
    for (std::size_t r = 0; r < FPage.Rows.size(); ++r) {
        const QStringList& row = FPage.Rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QString url = ZInfo::LinkUrl(row[c]);
            if (url.isEmpty())
                continue;
            // A row gets its link cells with its first link; rows without one keep an empty
            // vector. With a link in the third of four cells, the vector has four entries and only
            // entry 2 is filled.
            Links[r].resize(std::size_t(row.size()));
            Links[r][std::size_t(c)] = url;
        }
    }
    endResetModel();
}

// Gives an empty text for an invalid index, a row without links and a cell without a link, so
// callers need just one test.
QString TInfoPageModel::Link(const QModelIndex& index) const {
    if (!index.isValid() || std::size_t(index.row()) >= Links.size())
        return QString();
    const auto& row = Links[std::size_t(index.row())];
    return std::size_t(index.column()) < row.size() ? row[std::size_t(index.column())] : QString();
}

// A table has no child rows, so a valid parent must give 0, as Qt expects of a flat model.
int TInfoPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FPage.Rows.size()); }

int TInfoPageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FPage.Columns.size());
}

// Answers the roles the table needs and gives an empty value for the others, which lets the view
// use its defaults.
QVariant TInfoPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return FPage.Cell(index.row(), index.column());
    case Qt::ToolTipRole: {
        // Narrow columns cut long texts: the whole text on hover.
        const QString text = FPage.Cell(index.row(), index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole: {
        // The column is checked against the page before its alignment is read; without a matching
        // column the text stands left.
        const bool right =
            std::size_t(index.column()) < FPage.Columns.size() && FPage.Columns[std::size_t(index.column())].Right;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::ForegroundRole: return QColor(Link(index).isEmpty() ? Qt::black : LinkColor);
    case Qt::FontRole:
        if (!Link(index).isEmpty()) {
            QFont f;
            f.setUnderline(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant TInfoPageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers get no content here, and the section is checked because it indexes Columns
    // directly.
    if (orientation != Qt::Horizontal || section < 0 || std::size_t(section) >= FPage.Columns.size())
        return {};
    const ZInfo::TColumn& c = FPage.Columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return c.Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (c.Right ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

// ---- the window ------------------------------------------------------------------------------

// A tool window of the main window, as the area windows are: it stays above the main window while
// the planner clicks through a list and watches it follow the focused newspaper.
TfrmZInfo::TfrmZInfo(TReg* reg, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      Reg(reg) {
    setWindowTitle(Caption);
    resize(760, 480);
    // The tables' font: the column widths of the pages are made for it.
    QFont font(QStringLiteral("Tahoma"));
    // The size is in pixels, so it does not grow with the screen's resolution as a point size
    // would.
    font.setPixelSize(11);
    setFont(font);

    staName = new QLabel(this);
    QFont bold = staName->font();
    bold.setBold(true);
    staName->setFont(bold);
    staName->setContentsMargins(4, 2, 4, 2);

    // Tree and list on the colour of hover texts, as a note beside the tables.
    QPalette note = palette();
    note.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));

    trv = new QTreeWidget;
    trv->setHeaderHidden(true);
    trv->setSelectionBehavior(QAbstractItemView::SelectRows);
    trv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trv->setPalette(note);
    // Two filters are needed: key events arrive at the tree itself, mouse events at its viewport.
    trv->installEventFilter(this);
    trv->viewport()->installEventFilter(this);

    Model = new TInfoPageModel(this);
    liv = new QTableView;
    liv->setModel(Model);
    liv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liv->setSelectionBehavior(QAbstractItemView::SelectRows);
    liv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    liv->setShowGrid(true);
    liv->setWordWrap(false);
    liv->setPalette(note);
    liv->verticalHeader()->hide();
    liv->horizontalHeader()->setHighlightSections(false);
    liv->horizontalHeader()->setStretchLastSection(true);
    // Without tracking, mouse moves are reported only while a button is held, and eventFilter
    // could not show links on hover.
    liv->setMouseTracking(true);
    liv->viewport()->installEventFilter(this);
    liv->setContextMenuPolicy(Qt::CustomContextMenu);

    spl = new QSplitter(Qt::Horizontal);
    spl->addWidget(trv);
    spl->addWidget(liv);
    // Extra width goes to the list, while the tree keeps its own; the start sizes 220 and 540 add
    // up to the window's 760.
    spl->setStretchFactor(1, 1);
    spl->setSizes({220, 540});

    sta = new QStatusBar;
    sta->setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(staName);
    layout->addWidget(spl, 1);
    layout->addWidget(sta);
    // The row height is measured after the layout has put the table under this window, because
    // only then does it inherit the window's font.
    liv->verticalHeader()->setDefaultSectionSize(liv->fontMetrics().height() + 4);

    actSelectAll = new QAction(QStringLiteral("Alles markieren"), this);
    actSelectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    actCopy = new QAction(QStringLiteral("Kopieren"), this);
    actCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    for (QAction* a : {actSelectAll, actCopy}) {
        // The shortcuts work while the focus is in this window or one of its children. The actions
        // must be added to the window for that; being in the menu alone would not be enough.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(actSelectAll, &QAction::triggered, this, Guard([this] { SelectAll(); }));
    connect(actCopy, &QAction::triggered, this, Guard([this] { Copy(); }));
    auto* pop = new QMenu(this);
    pop->addAction(actSelectAll);
    pop->addAction(actCopy);
    connect(liv, &QWidget::customContextMenuRequested, this,
            [this, pop](const QPoint& pos) { pop->popup(liv->viewport()->mapToGlobal(pos)); });

    // Any change of the current item refills the list, which is why SetValues blocks the tree's
    // signals while it rebuilds.
    connect(trv, &QTreeWidget::currentItemChanged, this, Guard([this] { FillList(); }));
    connect(liv, &QTableView::clicked, this, [this](const QModelIndex& index) { TryShow([&] { OpenLink(index); }); });

    if (Reg)
        LoadForm(*Reg, *this, Caption);
}

TfrmZInfo::~TfrmZInfo() {
    if (Reg)
        TryShow([this] { SaveForm(*Reg, *this, Caption); });
}

// The newspaper is looked up by its code at each use instead of being kept as a pointer; null
// before the first SetValues or when the code is no longer found.
const TZBasis* TfrmZInfo::Basis() const { return ZView && FCode != 0 ? ZView->GetBasis(FCode) : nullptr; }

// Items is indexed by node number, so Items[n] belongs to FTree.Nodes[n]. The value -1 for no node
// gives null.
QTreeWidgetItem* TfrmZInfo::Item(int node) const {
    return node >= 0 && std::size_t(node) < Items.size() ? Items[std::size_t(node)] : nullptr;
}

int TfrmZInfo::SelectedNode() const {
    const QTreeWidgetItem* item = trv->currentItem();
    return item ? item->data(0, NodeRole).toInt() : -1;
}

// A null newspaper leaves the window as it is. Otherwise the order matters: code and view first,
// then the tree, the selection and last the list, since FillList reads all of them.
void TfrmZInfo::SetValues(const TZBasis* basis) {
    if (!basis)
        return;
    FCode = basis->Code();
    ZView = basis->ZView;
    staName->setText(basis->Name());
    setUpdatesEnabled(false);
    // The guard turns painting on again on every way out, also when an exception leaves the
    // method.
    const auto unlock = qScopeGuard([this] { setUpdatesEnabled(true); });

    {
        // Clearing the tree changes its current item; unblocked, that would run FillList while
        // Items and FTree do not match.
        const QSignalBlocker block(trv);
        trv->clear();
        Items.clear();
        FTree = ZInfo::BuildTree(FCode);
        Items.reserve(FTree.Nodes.size());
        QList<QTreeWidgetItem*> roots;
        for (std::size_t i = 0; i < FTree.Nodes.size(); ++i) {
            const ZInfo::TNode& n = FTree.Nodes[i];
            // A child is created under an item already in Items, so BuildTree has to list parents
            // before their children. For parents -1, 0, 0 the first node becomes a root and the
            // next two hang below it.
            auto* item = n.Parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(Items[std::size_t(n.Parent)]);
            item->setText(0, n.Text);
            item->setData(0, NodeRole, int(i));
            Items.push_back(item);
            if (n.Parent < 0)
                roots << item;
        }
        // The roots are inserted together, with their children already attached, which spares the
        // view an update per item.
        trv->addTopLevelItems(roots);
    }

    const ZInfo::TReselect r = ZInfo::Reselect(FTree, FSelection);
    // The period is opened by itself, even when no page in it could be selected.
    if (QTreeWidgetItem* period = Item(r.Period))
        period->setExpanded(true);
    if (QTreeWidgetItem* item = Item(r.Node)) {
        // The signal is held back here as well, so the list is filled once, by the call at the
        // end, and not a second time by the selection.
        const QSignalBlocker block(trv);
        trv->expandRecursively(trv->indexFromItem(item));
        trv->setCurrentItem(item);
        trv->scrollToItem(item);
    }
    FillList();
}

void TfrmZInfo::FillList() {
    ZInfo::TPage page;
    // Without a newspaper the page stays empty, and the model is reset to no columns and no rows.
    if (const TZBasis* b = Basis())
        ZInfo::FillPage(FTree, SelectedNode(), *b, page);
    Model->SetPage(std::move(page));
    // Page widths are meant for 96 dpi. At 120 dpi the scale is 1.25, so a width of 100 becomes
    // 125 pixels.
    const double scale = logicalDpiX() / 96.0;
    const auto& columns = Model->Page().Columns;
    // The sections exist only after SetPage has reset the model, so the widths follow it. The last
    // column stretches regardless of its width.
    for (std::size_t i = 0; i < columns.size(); ++i)
        liv->horizontalHeader()->resizeSection(int(i), int(std::lround(columns[i].Width * scale)));
    // The status bar may still show a link of the page before.
    sta->clearMessage();
}

void TfrmZInfo::RememberSelection() { ZInfo::Remember(FTree, SelectedNode(), FSelection); }

void TfrmZInfo::ChooseNode(int node) {
    if (QTreeWidgetItem* item = Item(node)) {
        // Making the item current fills the list through the signal; the choice is then remembered
        // as if the planner had clicked it. An unknown node changes nothing.
        trv->setCurrentItem(item);
        RememberSelection();
    }
}

void TfrmZInfo::SelectAll() { liv->selectAll(); }

void TfrmZInfo::Copy() {
    std::vector<int> rows;
    for (const QModelIndex& i : liv->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // The selection model reports rows in no promised order; sorting copies them from top to
    // bottom as shown.
    std::sort(rows.begin(), rows.end());
    // If the newspaper can no longer be looked up, the name still shown above the list is used.
    const QString name = Basis() ? Basis()->Name() : staName->text();
    ClipboardSetText(ZInfo::CopyText(name, FTree.Path(SelectedNode()), Model->Page(), rows));
}

void TfrmZInfo::OpenLink(const QModelIndex& index) {
    const QString url = Model->Link(index);
    if (!url.isEmpty())
        ShellOpen(url);
}

// Release events are used because the filter sees an event before the tree does: at the press the
// current item would still be the old one, at the release it has already moved.
bool TfrmZInfo::eventFilter(QObject* watched, QEvent* event) {
    // The page is remembered when the planner chose it: by a click or a key in the tree.
    if ((watched == trv->viewport() && event->type() == QEvent::MouseButtonRelease) ||
        (watched == trv && event->type() == QEvent::KeyRelease))
        RememberSelection();
    if (watched == liv->viewport() && event->type() == QEvent::MouseMove) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // Over empty space indexAt gives an invalid index, for which Link is empty, so cursor and
        // status bar go back to normal.
        const QString url = Model->Link(liv->indexAt(e->position().toPoint()));
        liv->viewport()->setCursor(url.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (url.isEmpty())
            sta->clearMessage();
        else
            sta->showMessage(url);
    }
    // The filter only looks on; the base class lets the events through to the tree and the list.
    return QWidget::eventFilter(watched, event);
}

// Escape hides the window and keeps the newspaper and the remembered page. Keys other than Escape
// and F1 go to QWidget.
void TfrmZInfo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        TryShow([] { ShowHelp(HelpContext); });
        return;
    }
    QWidget::keyPressEvent(event);
}
