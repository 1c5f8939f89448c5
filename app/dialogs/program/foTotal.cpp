// app/dialogs/program/foTotal.cpp
#include "dialogs/program/foTotal.h"

#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "gui/unAppError.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace {

// Lists the totals of the plan's bookings with their change since the last calculation. Init
// connects the views and the plan's events; BuildTotals then chooses the rows, and RefreshTotals
// sums the same rows again, keeping each previous value for the comparison. Both end in FillList,
// which writes the table and fits the window to it. Plan events do not calculate at once but start
// a timer, so a burst of them leads to one refresh when the event loop gets its turn.
constexpr int HelpTotal = 1840;
const QColor GebietColor(0, 64, 128);
const QColor ZeitungColor(128, 0, 64);
const QColor GoodColor(0, 128, 0);
const QColor BadColor(255, 0, 0);
constexpr int ColWidths[] = {150, 80, 80};

// The rows every summary begins with: insertions, total cost, gross cost.
constexpr qint32 FixedIDs[] = {fbFreq, fbGesamt, fbBrutto};

bool IsMAAreaTotal(qint32 id) { return id == gvMANetto || id == gvMAGRP || id == gvMAKontakte; }

} // namespace

TfrmTotal::TfrmTotal(TReg* reg, QWidget* parent)
    : TToolWindow(reg, QStringLiteral("frmTotal"), QStringLiteral("Zusammenfassung"), HelpTotal, parent) {
    // Title and close button only: FitSize sets a fixed size, so the planner has nothing to resize
    // or maximise.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    liv = new QTableWidget(0, 3, this);
    liv->setObjectName(QStringLiteral("liv"));
    liv->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Neuer Wert"), QStringLiteral("Änderung")});
    liv->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    liv->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 3; ++c)
        liv->setColumnWidth(c, ColWidths[c]);
    liv->horizontalHeader()->setSectionsClickable(false);
    liv->horizontalHeader()->setHighlightSections(false);
    liv->verticalHeader()->hide();
    liv->setShowGrid(true);
    liv->setSelectionBehavior(QAbstractItemView::SelectRows);
    liv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    liv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liv->setWordWrap(false);
    // The selection stays visible while another window has the focus.
    QPalette p = liv->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    liv->setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(liv);

    AddEditActions(actSelectAll, actCopy);
    connect(actSelectAll, &QAction::triggered, liv, &QTableWidget::selectAll);
    connect(actCopy, &QAction::triggered, this, Guard([this] { QGuiApplication::clipboard()->setText(CopyText()); }));
    FitSize();
    FRefresh.setSingleShot(true);
    // With 0 the timeout comes as soon as the event loop is free. Starting a running timer just
    // restarts it, so ten events in a row still cause one refresh.
    FRefresh.setInterval(0);
    connect(&FRefresh, &QTimer::timeout, this, Guard([this] { RefreshTotals(); }));
}

TfrmTotal::~TfrmTotal() = default;

void TfrmTotal::Init(TPlan& plan, TZFace& zFace, TFace* kFace, TGFace& gFace) {
    ZFace = &zFace;
    KFace = kFace;
    GFace = &gFace;
    ZView = &zFace.ZView;
    GView = &gFace.GView;
    // The cost plan's columns of the fixed rows, as the newspaper view sums them.
    KFields = std::make_unique<TFields>(fiKFace);
    const TFieldProperties props{fpMov, fpSiz, fpEdi, fpTot};
    KFields->AddField(fbFreq, fkNum, QStringLiteral("Freq."), QStringLiteral("#,##0;;-"), props);
    KFields->AddField(fbGesamt, fkNum, QStringLiteral("Gesamt [€]"), QStringLiteral("#,##0.00;;-"), props);
    KFields->AddField(fbBrutto, fkNum, QStringLiteral("Brutto [€]"), QStringLiteral("#,##0.00;;-"), props);
    TPlanEvents& events = plan.Events();
    const auto due = [this] { FRefresh.start(); };
    // The handlers hold this window's address, so the subscriptions kept in Following must not
    // outlast it.
    Following.push_back(events.BookingsChanged.Subscribe(due));
    Following.push_back(events.AreaBookingsChanged.Subscribe(due));
    Following.push_back(events.MarketChanged.Subscribe(due));
}

// The newspaper view's own column comes first, then the cost plan's if Init was given one, last
// the fields made in Init. That way the three fixed rows have a name and format even when neither
// view has such a column.
const TField* TfrmTotal::ZField(qint32 id) const {
    if (const TField* f = ZFace->Fields.GetField(id))
        return f;
    if (KFace)
        if (const TField* f = KFace->Fields.GetField(id))
            return f;
    return KFields->GetField(id);
}

void TfrmTotal::BuildTotals() {
    // While suspended, nothing is touched: the rows stay and a refresh already due remains due.
    if (FSuspended > 0)
        return;
    // A refresh still waiting would only sum again what is summed here.
    FRefresh.stop();
    FTotals.clear();
    if (!ZFace)
        return;
    for (qint32 id : FixedIDs)
        AddTotal(id, false);
    const auto addShown = [this](const TFieldCols& cols, bool gebiet) {
        for (qint32 i = 0; i < cols.Count(); ++i) {
            const TFieldCol& c = cols.Col(i);
            // Hidden columns and those without a total get no row. zvPreis is left out among the
            // newspaper columns only; an area column passes whatever its number.
            if (c.Visible && c.Field && c.Field->HasTotal() && (gebiet || c.ID != zvPreis))
                AddTotal(c.ID, gebiet);
        }
    };
    addShown(ZFace->Fields, false);
    addShown(GFace->Fields, true);
    FillList();
}

// CalcTotal takes the row's start value as the old one, so without the assignment after it a new
// row would show a change that never took place.
void TfrmTotal::AddTotal(qint32 id, bool gebiet) {
    TTotal t;
    t.ID = id;
    t.Gebiet = gebiet;
    CalcTotal(t);
    // A new row has not changed: each total is summed once.
    t.OldValue = t.Value;
    FTotals.push_back(t);
}

void TfrmTotal::CalcTotal(TTotal& t) {
    // Done before the field is looked up: a row whose column is gone then keeps its value and
    // shows a change of 0 instead of repeating the last one.
    t.OldValue = t.Value;
    const TField* f = t.Gebiet ? GFace->Fields.GetField(t.ID) : ZField(t.ID);
    // A column gone since the rows were built keeps its last total until they are built anew.
    if (!f)
        return;
    if (t.Gebiet) {
        t.Value = GView->GetTotalValue(*f, vfRaw).toDouble();
        t.Name = f->Name + (IsMAAreaTotal(t.ID) ? QStringLiteral("(Gebiet)") : QString());
    } else {
        t.Value = ZView->GetTotalValue(*f, vfRaw, true).toDouble();
        t.Name = t.ID == fbFreq ? QStringLiteral("Schaltungen") : f->Name;
    }
    t.Format = f->GetFormat();
    // Tells ChangeColor whether a rise is welcome in this row.
    t.PosIndex = f->Properties.Contains(fpPos);
}

void TfrmTotal::RefreshTotals() {
    // A timer still running would refresh a second time and wipe out the changes: from 100 to 120
    // the first pass shows 20, the second compares 120 with 120 and shows 0.
    FRefresh.stop();
    for (TTotal& t : FTotals)
        CalcTotal(t);
    FillList();
}

QColor TfrmTotal::RowColor(const TTotal& t) { return t.Gebiet ? GebietColor : ZeitungColor; }

QColor TfrmTotal::ChangeColor(const TTotal& t) {
    const double change = t.Value - t.OldValue;
    if (change == 0)
        return RowColor(t);
    // Good means a rise in a row with fpPos or a fall in one without. For a cost without fpPos,
    // 1000 to 1200 is shown in red and 1000 to 800 in green.
    return (change > 0) == t.PosIndex ? GoodColor : BadColor;
}

void TfrmTotal::FillList() {
    // Kept by position, not by total: after a rebuild the same row may hold another one. Of
    // several selected rows only the current one is selected again, and none if the list has
    // become too short.
    const int selected = liv->currentRow();
    // Keeps the table from repainting while its cells are replaced one by one.
    liv->setUpdatesEnabled(false);
    liv->clearContents();
    liv->setRowCount(int(FTotals.size()));
    const int rowHeight = liv->fontMetrics().height() + 5;
    for (int r = 0; r < int(FTotals.size()); ++r) {
        const TTotal& t = FTotals[std::size_t(r)];
        const QString cells[] = {t.Name, FormatFloat(t.Format, t.Value), FormatFloat(t.Format, t.Value - t.OldValue)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setForeground(c == 2 ? ChangeColor(t) : RowColor(t));
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item; clearContents deletes it on the next fill.
            liv->setItem(r, c, item);
        }
        liv->setRowHeight(r, rowHeight);
    }
    if (selected >= 0 && selected < liv->rowCount())
        liv->selectRow(selected);
    // Before FitSize, which adds up the column widths set here.
    FitColumns();
    liv->setUpdatesEnabled(true);
    FitSize();
}

void TfrmTotal::FitColumns() {
    // Each column at least its usual width and as wide as its widest text: a total is never cut.
    const QFontMetrics fm = liv->fontMetrics();
    // The space a cell keeps at both sides of its text, plus 6 pixels: a style margin of 3 gives 2
    // * (3 + 1) + 6 = 14, so a text of 90 pixels widens an 80 pixel column to 104.
    const int margin = 2 * (liv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, liv) + 1) + 6;
    for (int c = 0; c < 3; ++c) {
        int width = ColWidths[c];
        if (const QTableWidgetItem* head = liv->horizontalHeaderItem(c))
            width = std::max(width, fm.horizontalAdvance(head->text()) + margin);
        for (int r = 0; r < liv->rowCount(); ++r)
            if (const QTableWidgetItem* item = liv->item(r, c))
                width = std::max(width, fm.horizontalAdvance(item->text()) + margin);
        liv->setColumnWidth(c, width);
    }
}

void TfrmTotal::FitSize() {
    // Has to match the row height in FillList, or the window no longer fits its rows.
    const int line = liv->fontMetrics().height() + 5;
    // One line more for the header: three rows of 20 pixels give 20 * 4 + 10 = 90.
    int height = line * (liv->rowCount() + 1) + 10;
    int width = 30;
    for (int c = 0; c < 3; ++c)
        width += liv->columnWidth(c);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        height = std::min(height, s->availableGeometry().height() * 3 / 4);
    setFixedSize(width, height);
}

// Copies the selected rows as tab-separated text, formatted as shown. The header is always there,
// so with nothing selected it is the whole result.
QString TfrmTotal::CopyText() const {
    QString text = QStringLiteral("Name\tNeuer Wert\tÄnderung");
    for (int r = 0; r < liv->rowCount(); ++r) {
        if (!liv->selectionModel()->isRowSelected(r, {}))
            continue;
        // Put before each row instead of after it, so the text has no empty last line.
        text += QStringLiteral("\r\n");
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                text += u'\t';
            // FillList sets an item in each cell, so none is null here.
            text += liv->item(r, c)->text();
        }
    }
    return text;
}
