// tables/tree/unTreeList.cpp
#include "tree/unTreeList.h"

#include "gui/unDraw.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace {

// The tables' colours.
const QColor BackColor(192, 192, 192);
const QColor EvenColor(202, 226, 244);
const QColor OddColor(238, 245, 251);
const QColor SelectColor(165, 204, 239);
const QColor InactiveSelectColor(184, 214, 241);
const QColor HeaderLineColor(128, 128, 128);
const QColor FooterColor(255, 255, 225);

// Runs a scope with a flag set, so that the views' mutual updates do not echo.
class TSyncScope {
public:
    explicit TSyncScope(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TSyncScope() { Flag = Was; }
    TSyncScope(const TSyncScope&) = delete;
    TSyncScope& operator=(const TSyncScope&) = delete;

private:
    bool& Flag;
    bool Was;
};

} // namespace

// Whether the keyboard focus is in an editor (still there).
bool EditorFocused(const QWidget* editor) {
    const QWidget* focused = QApplication::focusWidget();
    return editor && focused && (focused == editor || editor->isAncestorOf(focused));
}

// The view over the fixed columns; edits that the main view starts in a fixed column open here.
class TFrozenView : public QTreeView {
public:
    using QTreeView::QTreeView;
    bool EditCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) { return edit(index, trigger, event); }
    bool IsEditing() const { return state() == EditingState; }
    // Closes an open editor without handing its value on.
    void CancelEdit() {
        if (state() == EditingState)
            if (QWidget* editor = indexWidget(EditIndex))
                closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // See TTreeList::reset.
    void reset() override {
        const bool refocus = EditorFocused(Editor);
        QTreeView::reset();
        if (refocus)
            setFocus(); // the list, whose part this view is
    }

protected:
    // See TTreeList::closeEditor.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        if (indexWidget(EditIndex) == editor)
            QTreeView::closeEditor(editor, hint);
    }
    void commitData(QWidget* editor) override {
        if (indexWidget(EditIndex) == editor)
            QTreeView::commitData(editor);
    }
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        const bool opened = QTreeView::edit(index, trigger, event);
        if (opened && state() == EditingState) {
            EditIndex = index;
            Editor = indexWidget(index);
        }
        return opened;
    }
    // The fixed band is part of the list: a right-click on it opens the list's own menu, at the
    // same point of the list's rows.
    void contextMenuEvent(QContextMenuEvent* event) override {
        auto* list = qobject_cast<QAbstractScrollArea*>(parentWidget());
        if (!list) {
            QTreeView::contextMenuEvent(event);
            return;
        }
        QWidget* rows = list->viewport();
        QContextMenuEvent forwarded(event->reason(), rows->mapFromGlobal(event->globalPos()), event->globalPos(),
                                    event->modifiers());
        QCoreApplication::sendEvent(rows, &forwarded);
        event->setAccepted(forwarded.isAccepted());
    }

private:
    QPersistentModelIndex EditIndex;
    QPointer<QWidget> Editor;
};

// The footer band: the list lays it out under its rows and draws its cells through the painter it
// was given.
class TTreeFooter : public QWidget {
public:
    explicit TTreeFooter(TTreeList& list) : QWidget(&list), List(list) { hide(); }

    int Height = 0;
    TTreeList::TOnDrawFooter Draw;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), FooterColor);
        if (!Draw || !List.model())
            return;
        const int frozen = List.FixedCount() > 0 ? List.FrozenWidth() : 0;
        for (int c = 0; c < List.model()->columnCount(); ++c) {
            const QRect cell = List.FooterCell(c);
            if (cell.isEmpty())
                continue;
            painter.save();
            painter.setPen(HeaderLineColor);
            painter.drawLine(cell.topRight(), cell.bottomRight());
            // A figure wider than its cell may reach into the cells to its left (a footer shows a
            // few totals, rarely side by side); a scrolling cell never shows under the fixed ones.
            const int left = c < List.FixedCount() ? 0 : frozen;
            painter.setClipRect(QRect(left, 0, std::max(cell.right() + 1 - left, 0), height()));
            Draw(painter, cell, c);
            painter.restore();
        }
        painter.setPen(HeaderLineColor);
        painter.drawLine(0, 0, width(), 0);
    }

private:
    TTreeList& List;
};

// ---- TTreeHeader ---------------------------------------------------------------------------

namespace {

// A line break in the caption (the head text of a name column) starts a new line.
QString CaptionText(const QString& caption) {
    QString text = caption;
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

} // namespace

QStringList HeaderLines(const QString& caption, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (caption.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    const QString text = CaptionText(caption);
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // Between words only: a word cut in two reads as two words ("Nachlas" over "s [%]").
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (int(lines.size()) == maxLines - 1) {
            // The last line there is room for takes the rest of the caption, cut where it is wider.
            const QString rest = text.mid(line.textStart()).replace(QChar::LineSeparator, u' ').trimmed();
            lines << fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // A word wider than the cell has a line of its own, cut at its end.
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        lines << (fm.horizontalAdvance(part) > width ? fm.elidedText(part, Qt::ElideRight, width) : part);
    }
    layout.endLayout();
    return lines;
}

int HeadWordWidth(const QString& caption, const QFont& font) {
    const QString text = CaptionText(caption);
    const QFontMetrics fm(font);
    // The pieces between the places where a line may break, as the layout above finds them.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int widest = 0;
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end > start; end = breaks.toNextBoundary()) {
        widest = std::max(widest, fm.horizontalAdvance(text.mid(start, end - start).trimmed()));
        start = end;
    }
    return widest;
}

TTreeHeader::TTreeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setSortIndicatorShown(true);
    setHighlightSections(false);
    setMinimumSectionSize(15);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize TTreeHeader::sizeHint() const {
    // The tree view reads only the height, to place the header above the rows. The base class would
    // measure up to 200 captions through the style for a width nobody reads, after every reset of
    // the model (a fifth of laying out a list of thousands of rows).
    return QSize(length(), 2 * fontMetrics().lineSpacing() + 8 + FBandLevels * BandHeight());
}

void TTreeHeader::SetBands(int levels, TBandFunc bands) {
    FBandLevels = bands ? std::max(levels, 0) : 0;
    FBands = std::move(bands);
    updateGeometry();
    viewport()->update();
}

int TTreeHeader::BandHeight() const { return fontMetrics().lineSpacing() + 6; }

QRect TTreeHeader::CaptionRect(const QRect& section, int logicalIndex) const {
    QRect r = section;
    if (!FBands)
        return r;
    for (int level = FBandLevels - 1; level >= 0; --level)
        if (FBands(logicalIndex, level).ID >= 0) {
            r.setTop(section.top() + (level + 1) * BandHeight());
            break;
        }
    return r;
}

void TTreeHeader::PaintBand(QPainter* painter, const QRect& section, int column, int level) const {
    const TBand band = FBands(column, level);
    if (band.ID < 0)
        return;
    // The band spans its neighbours shown with the same band; each column paints its own part.
    const auto same = [&](int v) {
        const int c = logicalIndex(v);
        return FBands(c, level).ID == band.ID;
    };
    int first = visualIndex(column), last = first;
    for (int v = first - 1; v >= 0 && (isSectionHidden(logicalIndex(v)) || same(v)); --v)
        if (!isSectionHidden(logicalIndex(v)))
            first = v;
    for (int v = last + 1; v < count() && (isSectionHidden(logicalIndex(v)) || same(v)); ++v)
        if (!isSectionHidden(logicalIndex(v)))
            last = v;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const QRect cell(left, section.top() + level * BandHeight(), right - left, BandHeight());
    painter->save();
    painter->setClipRect(section.intersected(QRect(section.left(), cell.top(), section.width(), cell.height())));
    painter->fillRect(cell, QColor(189, 203, 225));
    painter->setPen(HeaderLineColor);
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->setPen(QColor(255, 255, 255));
    painter->drawLine(cell.topLeft(), cell.bottomLeft());
    painter->setPen(QColor(0, 0, 0));
    // A band wider than the header shows its caption in the middle of the part in view.
    const QRect text = cell.intersected(QRect(0, cell.top(), viewport()->width(), cell.height())).adjusted(3, 0, -3, 0);
    painter->drawText(text, Qt::AlignCenter,
                      painter->fontMetrics().elidedText(band.Caption, Qt::ElideRight, text.width()));
    painter->restore();
}

QRect TTreeHeader::TextRect(const QRect& section, int logicalIndex) const {
    QRect text = section.adjusted(3, 2, -3, -2);
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        text.setRight(section.right() - 15);
    return text;
}

void TTreeHeader::paintSection(QPainter* painter, const QRect& section, int logicalIndex) const {
    if (!section.isValid() || !model())
        return;
    if (FBands)
        for (int level = 0; level < FBandLevels; ++level)
            PaintBand(painter, section, logicalIndex, level);
    const QRect rect = CaptionRect(section, logicalIndex);
    painter->save();
    const QVariant bg = model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole);
    painter->fillRect(rect, bg.canConvert<QColor>() ? bg.value<QColor>() : QColor(189, 203, 225));
    painter->setPen(HeaderLineColor);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(QColor(255, 255, 255));
    painter->drawLine(rect.topLeft(), rect.bottomLeft());

    const QRect text = TextRect(rect, logicalIndex);
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(rect.right() - 13, rect.center().y() - 4, 9, 8);
        // As QHeaderView maps them: ascending shows the style's "down" indicator.
        opt.sortIndicator =
            sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &opt, painter, this);
    }
    painter->setPen(QColor(0, 0, 0));
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // As many lines as the cell holds, centred; the last one marked where the caption goes on.
    const int lineHeight = painter->fontMetrics().lineSpacing();
    const QStringList lines =
        HeaderLines(caption, painter->font(), text.width(), std::max(text.height() / std::max(lineHeight, 1), 1));
    painter->setClipRect(text);
    int y = text.top() + (text.height() - int(lines.size()) * lineHeight) / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(text.left(), y, text.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter->restore();
}

int TTreeHeader::WordWidth(int logicalIndex) const {
    if (!model() || logicalIndex < 0 || logicalIndex >= count())
        return 0;
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const int word = HeadWordWidth(caption, font());
    if (word <= 0)
        return 0;
    // The cell's margins and, on the sorted column, its indicator.
    constexpr int wide = 1000;
    const int around = wide - TextRect(QRect(0, 0, wide, height()), logicalIndex).width();
    return std::min(word + around, MaxStartWidth);
}

QString TTreeHeader::CutCaption(int logicalIndex) const {
    if (!model() || logicalIndex < 0 || logicalIndex >= count())
        return {};
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QRect text =
        TextRect(CaptionRect(QRect(0, 0, sectionSize(logicalIndex), height()), logicalIndex), logicalIndex);
    const int lineHeight = fontMetrics().lineSpacing();
    const QStringList lines =
        HeaderLines(caption, font(), text.width(), std::max(text.height() / std::max(lineHeight, 1), 1));
    return !lines.isEmpty() && lines.constLast().endsWith(QChar(0x2026)) ? caption : QString();
}

bool TTreeHeader::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString caption = CutCaption(logicalIndexAt(help->pos()));
    if (caption.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), caption, viewport());
    return true;
}

void TTreeHeader::mousePressEvent(QMouseEvent* event) {
    // A column that may not move is not even picked up.
    const int column = logicalIndexAt(event->position().toPoint());
    FMoveBlocked = column >= 0 && CanMove && !CanMove(column);
    if (FMoveBlocked)
        setSectionsMovable(false);
    QHeaderView::mousePressEvent(event);
}

void TTreeHeader::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
    if (FMoveBlocked) {
        setSectionsMovable(true);
        FMoveBlocked = false;
    }
}

// ---- TTreeList -----------------------------------------------------------------------------

TTreeList::TTreeList(QWidget* parent)
    : QTreeView(parent), FHeader(new TTreeHeader(this)), FFrozen(new TFrozenView(this)),
      FFrozenHeader(new TTreeHeader(FFrozen)), FFooter(new TTreeFooter(*this)) {
    setHeader(FHeader);
    FFrozen->setHeader(FFrozenHeader);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    ApplyLook(*this);
    ApplyLook(*FFrozen);
    FFrozen->setFrameShape(QFrame::NoFrame);
    FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFrozen->setFocusProxy(this);
    FFrozen->hide();

    for (QTreeView* v : {static_cast<QTreeView*>(this), static_cast<QTreeView*>(FFrozen)})
        v->viewport()->installEventFilter(this);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, FFrozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(FFrozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(this, &QTreeView::expanded, FFrozen, &QTreeView::expand);
    connect(this, &QTreeView::collapsed, FFrozen, &QTreeView::collapse);
    connect(FFrozen, &QTreeView::expanded, this, &QTreeView::expand);
    connect(FFrozen, &QTreeView::collapsed, this, &QTreeView::collapse);
    connect(FFrozen, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(FFrozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(FFrozen, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(FFrozen, &QAbstractItemView::activated, this, &QAbstractItemView::activated);

    for (TTreeHeader* h : {FHeader, FFrozenHeader}) {
        connect(h, &QHeaderView::sectionResized, this,
                [this, h](int column, int, int size) { SectionResized(*h, column, size); });
        connect(h, &QHeaderView::sectionMoved, this,
                [this, h](int column, int from, int to) { SectionMoved(*h, column, from, to); });
        connect(h, &QHeaderView::sectionClicked, this, [this, h](int column) { SortIndicatorClicked(*h, column); });
        connect(h, &QHeaderView::geometriesChanged, this, &TTreeList::LeftHeaderChanged);
    }
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TTreeList::LeftHeaderChanged);
    // The footer follows the columns and the values under it.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FFooter, qOverload<>(&QWidget::update));
    for (TTreeHeader* h : {FHeader, FFrozenHeader}) {
        connect(h, &QHeaderView::sectionResized, FFooter, qOverload<>(&QWidget::update));
        connect(h, &QHeaderView::sectionMoved, FFooter, qOverload<>(&QWidget::update));
    }
}

TTreeList::~TTreeList() {
    // The parts outlive this class's destructor; nothing they still signal may reach it.
    for (QObject* part : std::initializer_list<QObject*>{FHeader, FFrozenHeader, FFrozen, FFrozen->verticalScrollBar(),
                                                         verticalScrollBar(), horizontalScrollBar(), FFooter})
        part->disconnect(this);
}

void TTreeList::ApplyLook(QTreeView& view) {
    QPalette pal = view.palette();
    pal.setColor(QPalette::Window, BackColor);
    pal.setColor(QPalette::Base, EvenColor);
    pal.setColor(QPalette::AlternateBase, OddColor);
    pal.setColor(QPalette::Active, QPalette::Highlight, SelectColor);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, InactiveSelectColor);
    pal.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    pal.setColor(QPalette::Text, QColor(0, 0, 0));
    view.setPalette(pal);
    view.setAlternatingRowColors(true);
    view.setUniformRowHeights(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
    // The binding sorts on header clicks; the view's own sorting would also turn off the clicks.
    view.setSortingEnabled(false);
    view.header()->setSectionsClickable(true);
    view.header()->setSortIndicatorShown(true);
    view.setMouseTracking(true);
    view.setAllColumnsShowFocus(false);
    view.setTextElideMode(Qt::ElideRight);
}

void TTreeList::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model())
        old->disconnect(FFooter);
    QTreeView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, FFooter, qOverload<>(&QWidget::update));
        connect(model, &QAbstractItemModel::modelReset, FFooter, qOverload<>(&QWidget::update));
        connect(model, &QAbstractItemModel::layoutChanged, FFooter, qOverload<>(&QWidget::update));
    }
    QItemSelectionModel* own = FFrozen->selectionModel();
    FFrozen->setModel(model);
    if (FFrozen->selectionModel() != own)
        delete FFrozen->selectionModel();
    FFrozen->setSelectionModel(selectionModel());
}

void TTreeList::setSelectionModel(QItemSelectionModel* selectionModel) {
    QTreeView::setSelectionModel(selectionModel);
    if (FFrozen && FFrozen->model() == model())
        FFrozen->setSelectionModel(selectionModel);
}

void TTreeList::SetDelegates(QAbstractItemDelegate* main, QAbstractItemDelegate* frozen) {
    setItemDelegate(main);
    FFrozen->setItemDelegate(frozen);
}

QTreeView& TTreeList::FrozenView() const { return *FFrozen; }

void TTreeList::SetFixedCount(int count) {
    const int columns = model() ? model()->columnCount() : 0;
    FFixedCount = std::clamp(count, 0, columns);
    TSyncScope sync(FSyncing);
    // Columns that changed start in their logical order, shown, at the main view's widths.
    for (TTreeHeader* h : {FHeader, FFrozenHeader})
        for (int v = 0; v < h->count(); ++v)
            if (h->logicalIndex(v) != v)
                h->moveSection(h->visualIndex(v), v);
    for (int c = 0; c < columns; ++c) {
        FHeader->setSectionHidden(c, false);
        FFrozenHeader->setSectionHidden(c, c >= FFixedCount);
        FFrozenHeader->resizeSection(c, FHeader->sectionSize(c));
        FFrozenHeader->setSectionResizeMode(c, FHeader->sectionResizeMode(c));
    }
    FFrozen->setVisible(FFixedCount > 0);
    UpdateFrozenGeometry();
}

int TTreeList::FrozenWidth() const {
    int w = 0;
    for (int c = 0; c < FFixedCount; ++c)
        w += FHeader->sectionSize(c);
    return w;
}

void TTreeList::SetCanMove(std::function<bool(int column)> canMove) {
    FCanMove = canMove;
    FHeader->CanMove = canMove;
    FFrozenHeader->CanMove = canMove;
}

void TTreeList::SetResizable(int column, bool resizable) {
    const auto mode = resizable ? QHeaderView::Interactive : QHeaderView::Fixed;
    FHeader->setSectionResizeMode(column, mode);
    if (column < FFrozenHeader->count())
        FFrozenHeader->setSectionResizeMode(column, mode);
}

void TTreeList::SetBands(int levels, TTreeHeader::TBandFunc bands) {
    FHeader->SetBands(levels, bands);
    FFrozenHeader->SetBands(levels, std::move(bands));
    updateGeometries();
    UpdateFrozenGeometry();
}

void TTreeList::SetColumnWidth(int column, int width) {
    FHeader->resizeSection(column, std::max(width, FHeader->WordWidth(column))); // the frozen header follows
}

std::vector<int> TTreeList::VisualColumns() const {
    std::vector<int> columns;
    for (int v = 0; v < FHeader->count(); ++v) {
        const int c = FHeader->logicalIndex(v);
        if (!FHeader->isSectionHidden(c))
            columns.push_back(c);
    }
    return columns;
}

void TTreeList::SetSortIndicator(int column, Qt::SortOrder order) {
    {
        TSyncScope sync(FSyncing);
        for (TTreeHeader* h : {FHeader, FFrozenHeader}) {
            const QSignalBlocker block(h);
            h->setSortIndicator(column, order);
            h->viewport()->update();
        }
    }
    // The indicator takes room from the caption: the column widens where its words no longer fit.
    if (model() && column >= 0 && column < model()->columnCount() && !FHeader->isSectionHidden(column))
        SetColumnWidth(column, FHeader->sectionSize(column));
}

int TTreeList::SortColumn() const {
    const int c = FHeader->sortIndicatorSection();
    return model() && c >= 0 && c < model()->columnCount() ? c : -1;
}

Qt::SortOrder TTreeList::SortOrder() const { return FHeader->sortIndicatorOrder(); }

void TTreeList::CancelEdit() {
    FFrozen->CancelEdit();
    if (state() == EditingState)
        if (QWidget* editor = indexWidget(FEditIndex))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TTreeList::Editing() const { return state() == EditingState || FFrozen->IsEditing(); }

int TTreeList::DefaultRowHeight() const { return std::max(ScalePPI(18), fontMetrics().height() + 4); }

QModelIndex TTreeList::CellAt(const QPoint& viewportPos, QRect* cellRect) const {
    const QTreeView* view = this;
    if (FFrozen->isVisible() && viewportPos.x() < FrozenWidth())
        view = FFrozen;
    const QModelIndex index = view->indexAt(viewportPos);
    if (cellRect)
        *cellRect = index.isValid() ? view->visualRect(index) : QRect();
    return index;
}

QRect TTreeList::LeftHeaderRect() const {
    const bool frozen = FFrozen->isVisible();
    const TTreeHeader* h = frozen ? FFrozenHeader : FHeader;
    if (h->count() == 0)
        return {};
    const int column = h->logicalIndex(0);
    const QRect r(h->sectionViewportPosition(column), 0, h->sectionSize(column), h->height());
    return QRect(h->viewport()->mapTo(this, r.topLeft()), r.size());
}

void TTreeList::SetCellCursor(const QCursor& cursor) {
    viewport()->setCursor(cursor);
    FFrozen->viewport()->setCursor(cursor);
}

void TTreeList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || !FFrozen->isVisible()) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    // Sideways, a fixed cell is always in view, and any other must not hide under the fixed ones.
    QScrollBar* h = horizontalScrollBar();
    const int before = h->value();
    QTreeView::scrollTo(index, hint);
    if (index.column() < FFixedCount) {
        h->setValue(before);
        return;
    }
    const QRect r = visualRect(index);
    const int fixedWidth = FrozenWidth();
    if (r.left() < fixedWidth)
        h->setValue(h->value() - (fixedWidth - r.left()));
}

bool TTreeList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // This view's fixed cells lie under the frozen view, so they are edited there.
    if (index.isValid() && index.column() < FFixedCount && FFrozen->isVisible())
        return FFrozen->EditCell(index, trigger, event);
    const bool opened = QTreeView::edit(index, trigger, event);
    if (opened && state() == EditingState) {
        FEditIndex = index;
        FEditor = indexWidget(index);
    }
    return opened;
}

void TTreeList::reset() {
    // A value taken from an editor may rebuild the rows (a booking's date, its price): the model is
    // reset while the editor commits, and the editor goes with the old rows. The keyboard stays in
    // the list.
    const bool refocus = EditorFocused(FEditor);
    QTreeView::reset();
    if (refocus)
        setFocus();
}

void TTreeList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The delegate closes the editor after it committed; when the commit reset the model, the
    // reset has let go of the editor already, and there is nothing left to close.
    if (indexWidget(FEditIndex) == editor)
        QTreeView::closeEditor(editor, hint);
}

void TTreeList::commitData(QWidget* editor) {
    if (indexWidget(FEditIndex) == editor)
        QTreeView::commitData(editor);
}

void TTreeList::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    UpdateFrozenGeometry();
    UpdateFooterGeometry();
}

void TTreeList::updateGeometries() {
    QTreeView::updateGeometries();
    // The tree view keeps room for its header above the rows; the footer takes its room below.
    if (FFooter && FFooter->Height > 0 && viewportMargins().bottom() != FFooter->Height) {
        const QMargins m = viewportMargins();
        setViewportMargins(m.left(), m.top(), m.right(), FFooter->Height);
    }
    UpdateFrozenGeometry();
    UpdateFooterGeometry();
}

void TTreeList::SetFooter(int height, TOnDrawFooter draw) {
    FFooter->Height = draw ? std::max(height, 0) : 0;
    FFooter->Draw = std::move(draw);
    const QMargins m = viewportMargins();
    setViewportMargins(m.left(), m.top(), m.right(), FFooter->Height);
    UpdateFrozenGeometry();
    UpdateFooterGeometry();
    FFooter->update();
}

int TTreeList::FooterHeight() const { return FFooter->Height; }

QWidget& TTreeList::Footer() const { return *FFooter; }

QRect TTreeList::FooterCell(int column) const {
    if (!model() || column < 0 || column >= model()->columnCount() || FHeader->isSectionHidden(column))
        return {};
    const bool fixed = column < FFixedCount && FFrozen->isVisible();
    const TTreeHeader& h = fixed ? *FFrozenHeader : *FHeader;
    const QRect cell(h.sectionViewportPosition(column), 0, h.sectionSize(column), FFooter->height());
    return cell.width() > 0 ? cell : QRect();
}

void TTreeList::UpdateFooterGeometry() {
    if (!FFooter)
        return;
    if (FFooter->Height <= 0) {
        FFooter->hide();
        return;
    }
    const QRect v = viewport()->geometry();
    FFooter->setGeometry(v.left(), v.bottom() + 1, v.width(), FFooter->Height);
    FFooter->show();
    FFooter->raise();
}

void TTreeList::UpdateFrozenGeometry() {
    if (!FFrozen || !FFrozen->isVisible())
        return;
    const int frame = frameWidth();
    FFrozen->setGeometry(frame, frame, std::min(FrozenWidth(), viewport()->width()),
                         viewport()->height() + FHeader->height());
    FFrozenHeader->setFixedHeight(FHeader->height());
    FFrozen->raise();
    Q_EMIT LeftHeaderChanged();
}

bool TTreeList::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == viewport() || watched == FFrozen->viewport())
            Q_EMIT MouseHit(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    default: break;
    }
    return QTreeView::eventFilter(watched, event);
}

void TTreeList::SectionResized(TTreeHeader& from, int column, int size) {
    if (FSyncing)
        return;
    TSyncScope sync(FSyncing);
    // No column narrower than the longest word of its head, dragged or set.
    if (size > 0 && !from.isSectionHidden(column))
        if (const int word = from.WordWidth(column); size < word) {
            from.resizeSection(column, word);
            size = word;
        }
    TTreeHeader& other = &from == FHeader ? *FFrozenHeader : *FHeader;
    if (column < other.count() && other.sectionSize(column) != size)
        other.resizeSection(column, size);
    UpdateFrozenGeometry();
}

bool TTreeList::MoveAllowed(int column, int to) const {
    if (FCanMove && !FCanMove(column))
        return false;
    // A column stays in its part: the fixed ones before all others.
    return column < FFixedCount ? to < FFixedCount : to >= FFixedCount;
}

void TTreeList::SectionMoved(TTreeHeader& header, int column, int from, int to) {
    if (FSyncing)
        return;
    TSyncScope sync(FSyncing);
    if (!MoveAllowed(column, to)) {
        header.moveSection(to, from);
        return;
    }
    // The fixed columns stand at the same places in both headers.
    if (column < FFixedCount) {
        TTreeHeader& other = &header == FHeader ? *FFrozenHeader : *FHeader;
        other.moveSection(other.visualIndex(column), to);
    }
    UpdateFrozenGeometry();
}

void TTreeList::SortIndicatorClicked(TTreeHeader& header, int column) {
    // The clicked header has turned its indicator; the other shows the same.
    SetSortIndicator(header.sortIndicatorSection(), header.sortIndicatorOrder());
    Q_EMIT HeaderClicked(column);
}
