// app/tabs/maplan/frMAPlan.cpp
#include "tabs/maplan/frMAPlan.h"

#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "zielgruppen/foMAView.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unExcelShow.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "tabs/maplan/foMAKKlassen.h"
#include "tabs/maplan/foMAPlan.h"
#include "maplan/unMAPlanFace.h"
#include "maplan/unMAPlanFaceBlocks.h"
#include "office/unExcelSheet.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// PlanAction("actCopy", 3) gives "actCopy3". CreateActions, its popup and UpdateActions build the
// names here, and they must match those in the tab's action table, or the action is not found.
QString PlanAction(const char* prefix, TMAPID pid) { return QString::fromLatin1(prefix) + QString::number(pid); }

} // namespace

// Only builds the list, the group box and the actions. The face and its binding to the list come
// with Init, so handlers that may run earlier test for them. The group box is a child of the list
// because it is placed in the list's header.
TfraMAPlan::TfraMAPlan(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFocusPolicy(Qt::NoFocus);
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    cmbGroup = new QComboBox(trl);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(trl);
    // activated comes only from the user's choice, not from selecting in code. FillCombo therefore
    // calls cmbGroupClick itself.
    connect(cmbGroup, &QComboBox::activated, this, [this] { TryShow([this] { cmbGroupClick(); }); });
    CreateActions();
}

TfraMAPlan::~TfraMAPlan() {
    // The binding goes before the face it shows.
    FTLS.reset();
}

// The windows are kept as pointers and not owned, so they must outlive their use by the tab.
// UpdateActions enables the matching actions once they are set.
void TfraMAPlan::SetWindows(TfrmMAView& maView, TfrmMAPlan& maPlan, TfrmMAKKlassen& kk) {
    MAView = &maView;
    MAPlanDialog = &maPlan;
    KKlassen = &kk;
    // Shell is tested when the call comes, so this may be set before Init. The change only marks
    // the plan as changed and makes no undo step.
    KKlassen->OnChanged = [this] {
        if (Shell)
            Shell->MarkChanged();
    };
}

void TfraMAPlan::SetZDialogs(TZDialogs& dlg) {
    ZDialogs = &dlg;
    // Evaluated when an action is triggered, so the dialogs get the row focused at that moment, or
    // null without one.
    const auto focused = [this]() -> const TZBasis* {
        const auto* r = FTLS ? static_cast<const TMAPlanRow*>(FTLS->FocusedRow()) : nullptr;
        return r ? r->Basis : nullptr;
    };
    Actions().Connect(QStringLiteral("actZInfo"), [this, focused] { ZDialogs->ShowInfo(focused()); });
    Actions().Connect(QStringLiteral("actKFind"), [this, focused] { ZDialogs->ShowKFind(focused(), Plan->ZView()); });
    Actions().Connect(QStringLiteral("actZFind"), [this] { ZDialogs->ShowZFind(Plan->ZView()); });
}

// ---- frame protocol ----------------------------------------------------------------------------

void TfraMAPlan::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    // The binding below takes the face by reference, so the face must exist first and go last.
    FFace = std::make_unique<TMAPlanFace>(plan);
    // A count typed into a plan column is an undo step of its own, dropped when the editor
    // closes without taking a value.
    FTLS = std::make_unique<TTLSource>(
        *trl, *FFace, [this](const QRect& bounds, bool) { PlaceComboInHeader(*cmbGroup, bounds); },
        [this](TFieldRow* row, TField* field) {
            // Group lines and cells that do not take a value open no editor, and so make no undo
            // step.
            if (!row || !field || !row->CanEditing(field))
                return ekNone;
            // The step is taken before the editor can change anything, so that it holds the old
            // value. The Edited handler below is its counterpart and drops it when nothing was
            // changed.
            Shell->UndoStepQuiet(QStringLiteral("MA-Plan ändern"));
            return ekText;
        });
    connect(FTLS.get(), &TTLSource::Edited, this, [this](qint32, bool changed) {
        if (!changed)
            Shell->UndoDrop();
    });
    // The name column stays first; the others move among their part.
    trl->SetCanMove([this](int column) {
        // Refuses the name column, columns without fpMov, and list columns without a field.
        const TField* f = FTLS->ColumnToField(column);
        return f && f->ID != fbName && f->Properties.Contains(fpMov);
    });
    connect(FTLS.get(), &TTLSource::FocusChanged, this, [this] {
        TryShow([this] {
            ShowStatus();
            // Moving the focus to another plan column switches the contact class window to that
            // plan.
            FollowKKlassen();
            UpdateActions();
            // The newspaper windows follow the focused row while they are shown.
            if (const auto* r = static_cast<const TMAPlanRow*>(FTLS->FocusedRow()); r && ZDialogs)
                ZDialogs->FocusChanged(r->Basis);
        });
    });
    // The hand marks the cells that open an editor, by the same CanEditing test the editor uses.
    connect(FTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) {
        trl->SetCellCursor(r && f && r->CanEditing(f) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // Twelve lines of results under the plan columns, drawn from the face's cached texts.
    FTLS->SetFooterPainter(MAPlanResultCount,
                           [this](QPainter& p, const QRect& cell, TField* f) { DrawFooterCell(p, cell, f); });
    connect(&FTLS->Model(), &TFaceModel::ValueEdited, this, [this] {
        TryShow([this] {
            // A typed count changes its plan's figures in every row and the footer.
            FTLS->Repaint();
            FollowKKlassen();
        });
    });
    connect(FTLS.get(), &TTLSource::FaceFollowed, this, [this] { TryShow([this] { ShowStatus(); }); });
    // Showing the fields sets the column order anew, so the name column is checked each time.
    connect(FTLS.get(), &TTLSource::FieldsShown, this, [this] { NameColumnFirst(); });
    // A column dropped in front of the name column: the name goes first again, once the list has
    // settled both of its headers.
    for (QHeaderView* h : {trl->header(), trl->FrozenView().header()})
        connect(
            h, &QHeaderView::sectionMoved, this, [this] { NameColumnFirst(); }, Qt::QueuedConnection);
    // The tab starts in the background; the status bar and the group box are brought up to date
    // when it is activated.
    SetActive(false);
}

// The binding goes before the face it refers to. Afterwards both are null, which ShowStatus,
// FocusedPID and UpdateActions test for.
void TfraMAPlan::Done() {
    FTLS.reset();
    FFace.reset();
}

void TfraMAPlan::SetNew() { FFace->SetNew(); }

// The group is settled first, because the rows' figures depend on it, then the columns, then the
// rows. The list still holds the previous plan's rows, so their state is not taken over.
void TfraMAPlan::NewPlan() {
    FillCombo();
    FTLS->FieldsToTL();
    RefreshRows(false);
}

// A plain load starts from a reset face, so that whatever the file does not hold has its default
// and not the previous plan's value. Inserting keeps the present face and adds to it.
void TfraMAPlan::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkMAPlanTab::Section))
        if (s.ID() == bkMAPlanFace::Section)
            FFace->BlockLoad(s, insert);
}

void TfraMAPlan::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkMAPlanTab::Section);
    // Column and row state changed in the list lives there until it is fetched. Both must be taken
    // into the face before it is written, or the file would hold the older state.
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    s.WriteEnd(bkMAPlanTab::Section);
}

void TfraMAPlan::SetActive(bool enable) {
    // The contact class window belongs to this tab alone and leaves with it. It does not reopen by
    // itself on return.
    if (!enable && KKlassen)
        KKlassen->hide();
    // Coming to the front, the tab shows the plan's groups and rows as they are now.
    if (enable && FTLS) {
        FillCombo();
        UpdateData();
    }
    TTabFrame::SetActive(enable);
}

// Does nothing before Init. Otherwise the rows are rebuilt with the view kept, and the face then
// takes the columns as the list shows them.
void TfraMAPlan::UpdateData() {
    if (!Plan)
        return;
    RefreshRows(true);
    FTLS->FieldsFromTL();
}

// Every change of the data or of the choice of rows ends here. With keepView the list's row state
// is saved into the face first, because NewRows replaces the rows it belongs to; RowsToTL then
// puts the new rows into the list.
void TfraMAPlan::RefreshRows(bool keepView) {
    if (keepView)
        FTLS->RowsFromTL();
    FFace->NewRows();
    FTLS->RowsToTL();
    ShowStatus();
}

void TfraMAPlan::ShowStatus() {
    // The tabs behind follow the plan too; the status bar is the shown tab's.
    if (!Shell || !FTLS || !Active())
        return;
    Shell->SetPanelText(paPos, FTLS->RowPosition());
    // Emptied so that no text of the tab shown before stays in these panels.
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

// Moves whatever column is in front to the name column's place until the name leads. From X, Y,
// Name the first pass gives Y, Name, X and the second Name, Y, X. Each move emits sectionMoved and
// queues another call, which finds the name in front and returns.
void TfraMAPlan::NameColumnFirst() {
    if (!FTLS)
        return;
    const int name = FTLS->GetColumnByID(fbName);
    QHeaderView* h = trl->header();
    // The name column itself may not move: the columns in front of it go behind it.
    for (;;) {
        const std::vector<int> columns = trl->VisualColumns();
        if (name < 0 || columns.empty() || columns.front() == name)
            return;
        // The columns are logical numbers, while moveSection wants visual positions, so both ends
        // are converted on every pass.
        const int from = h->visualIndex(columns.front());
        h->moveSection(from, h->visualIndex(name));
        // Without this test a refused move would repeat forever.
        if (h->visualIndex(columns.front()) == from)
            return; // the list refused the move
    }
}

// Called for one column's footer cell at a time. Under a plan column it draws that plan's results,
// under the others the names of the results, and both use the same line heights so that names and
// figures stay level.
void TfraMAPlan::DrawFooterCell(QPainter& p, const QRect& cell, TField* f) const {
    if (!f || !FFace)
        return;
    // Any column that is not a plan column counts as a name column; which single one of them does
    // the drawing is decided next.
    const bool names = !IsMAPlanFID(f->ID);
    QRect area = cell;
    if (names) {
        // The names span the fixed columns. They go with the fixed column the footer paints last,
        // so that no column line crosses them; without fixed columns into the name column.
        int last = -1;
        for (int c = trl->FixedCount() - 1; c >= 0 && last < 0; --c)
            if (!trl->header()->isSectionHidden(c))
                last = c;
        if (last < 0)
            last = FTLS->GetColumnByID(fbName);
        // The other columns leave the drawing to the chosen one; otherwise the names would be
        // painted several times over each other.
        if (FTLS->GetColumnByID(f->ID) != last)
            return;
        if (trl->FixedCount() > 0) {
            area.setLeft(0);
            area.setRight(std::max(trl->FrozenWidth() - 2, cell.right()));
            // The names start left of the cell being painted, so the clip must be replaced by one
            // that covers the whole fixed part.
            p.setClipRect(QRect(0, cell.top(), area.right() + 1, cell.height()));
        }
    }
    // Whole pixels only: a cell 125 high gives twelve lines of 10, and the last one takes the
    // remaining 15.
    const int line = cell.height() / MAPlanResultCount;
    const QColor even = trl->palette().color(QPalette::Base);
    const QColor odd = trl->palette().color(QPalette::AlternateBase);
    QFont font = trl->font();
    font.setBold(names);
    p.setFont(font);
    for (int ri = 0; ri < MAPlanResultCount; ++ri) {
        // The last line takes what is left of the cell.
        const int top = area.top() + ri * line;
        // One pixel higher than the step, so that a line's lower border falls on the upper border
        // of the next and the grid shows single lines.
        const QRect r(area.left(), top, area.width(), ri + 1 < MAPlanResultCount ? line + 1 : area.bottom() + 1 - top);
        p.fillRect(r, ri % 2 ? odd : even);
        p.setPen(Qt::gray);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The figures of cost in navy, those of reach in black.
        p.setPen(names && ri <= 4 ? QColor(Qt::darkBlue) : QColor(Qt::black));
        // The distance from MAPlanFID0 is the plan's number. Subtracting is valid only because
        // names already excludes other fields.
        const QString text = names ? TMAPlanFace::GetResultName(ri) : FFace->GetResultStr(f->ID - MAPlanFID0, ri);
        p.drawText(r.adjusted(2, 2, -4, -1), Qt::AlignRight | Qt::AlignTop, text);
    }
}

// ---- requests ----------------------------------------------------------------------------------

void TfraMAPlan::FillCombo() {
    if (!Plan)
        return;
    // Filled anew each time, since groups may have been added, renamed or deleted in the plan.
    // Each entry carries the group's ID, so the selection does not depend on its position.
    cmbGroup->clear();
    for (const auto& g : Plan->MAView().Groups())
        ComboAddObject(*cmbGroup, FFace->GetBasisStr(g->ID, vfRaw), g->ID);
    ComboDropWidth(*cmbGroup);
    // A group deleted elsewhere: the whole population, else the first group.
    if (Plan->MAView().GetGroup(FFace->GID))
        ComboSelectObject(*cmbGroup, FFace->GID);
    else
        ComboSelectObject(*cmbGroup, GIDGesamt);
    // Selecting in code emits no activated signal, so the chosen group is passed on to the face
    // here, including the fallback for a deleted one.
    cmbGroupClick();
}

// Makes the box's group the face's. The cached texts belong to the group before and must go before
// the repaint, or the old figures would be drawn again. An empty box or a negative ID changes
// nothing.
void TfraMAPlan::cmbGroupClick() {
    const QVariant gid = ComboObject(*cmbGroup);
    if (!gid.isValid() || gid.toInt() < 0)
        return;
    FFace->GID = gid.toInt();
    FFace->ClearCache();
    FTLS->Repaint();
    FollowKKlassen();
}

// Puts the focus on a newspaper's row. One that is not in the table is added as an extra row only
// with force; without it the focus stays where it is.
void TfraMAPlan::Find(TZBasis* newspaper, bool force) {
    if (!newspaper)
        return;
    if (!FFace->BasisToRow(newspaper) && force) {
        FFace->SetExtra(newspaper, true);
        RefreshRows(true);
    }
    // Looked up again, because RefreshRows may have just built the row.
    if (TMAPlanRow* r = FFace->BasisToRow(newspaper))
        FTLS->SetFocusedRow(r);
    ShowStatus();
}

// The plan column's caption, which the planner can change. Empty before Init and for a number that
// is no plan.
QString TfraMAPlan::GetPIDName(qint32 planID) {
    if (!FFace || !ValidPID(planID))
        return {};
    const TField* f = FFace->Fields.GetField(MAPlanFID0 + planID);
    return f ? f->Name : QString();
}

// ---- actions -----------------------------------------------------------------------------------

void TfraMAPlan::CreateActions() {
    // The actions must exist before the Connect calls below and those in SetZDialogs can find them
    // by name.
    for (const TMenuItem* a : TabActions(tiMAPlan))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actMarkAll"), [this] { trl->selectAll(); });
    acl.Connect(QStringLiteral("actExample"), [this] { SetAsExample(); });
    acl.Connect(QStringLiteral("actCopy"), [this] { FFace->ToClipBoard(); });
    acl.Connect(QStringLiteral("actExcel"), [this] { ToExcel(); });
    acl.Connect(QStringLiteral("actClearExtras"), [this] { ClearExtras(); });
    acl.Connect(QStringLiteral("actClearExtra"), [this] { ClearExtra(); });
    acl.Connect(QStringLiteral("actMAPlan"), [this] { EditPlans(); });
    acl.Connect(QStringLiteral("actMAKKlassen"), [this] { ShowKKlassen(); });
    // Each plan has one action for copying onto it and one for inserting into it. The source is
    // not fixed here: CopyPlan takes the focused plan when triggered.
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid) {
        acl.Connect(PlanAction("actCopy", pid), [this, pid] { CopyPlan(pid, false); });
        acl.Connect(PlanAction("actInsert", pid), [this, pid] { CopyPlan(pid, true); });
    }
    acl.SetUpdate([this] { UpdateActions(); });

    // The popup of the list.
    trl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(trl, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu pop(this);
        // Names without an action in this tab are skipped, so the popup has no empty entries for
        // them.
        const auto add = [&](const char* name) {
            if (QAction* a = Actions().Get(QString::fromLatin1(name)))
                pop.addAction(a);
        };
        add("actZInfo");
        pop.addSeparator();
        add("actZFind");
        add("actKFind");
        add("actClearExtras");
        pop.addSeparator();
        add("actMAView");
        add("actMAPlan");
        add("actMAKKlassen");
        pop.addSeparator();
        add("actExample");
        QMenu* copyTo = pop.addMenu(QStringLiteral("Kopieren auf..."));
        QMenu* insertInto = pop.addMenu(QStringLiteral("Einfügen in..."));
        for (TMAPID pid = 0; pid <= MAPIDMax; ++pid) {
            copyTo->addAction(Actions().Get(PlanAction("actCopy", pid)));
            insertInto->addAction(Actions().Get(PlanAction("actInsert", pid)));
        }
        pop.addSeparator();
        add("actCopy");
        // The position comes in the viewport's coordinates, not the list's. exec returns only
        // after the menu closes, so the menu can live on the stack.
        pop.exec(trl->viewport()->mapToGlobal(pos));
    });
}

// The field at MAPlanFID0 + 2 gives 2. Without a focused field, or on a column that is no plan,
// the result is -1, which callers take as no plan.
TMAPID TfraMAPlan::FocusedPID() const {
    const TField* f = FTLS ? FTLS->FocusedField() : nullptr;
    return f && IsMAPlanFID(f->ID) ? f->ID - MAPlanFID0 : -1;
}

// Matches the actions to the focus, the selection and the windows at hand. Nothing is done while
// the actions are suspended or without a face.
void TfraMAPlan::UpdateActions() {
    if (Actions().Suspended() || !FFace)
        return;
    const auto enable = [this](const QString& name, bool on) {
        if (QAction* a = Actions().Get(name))
            a->setEnabled(on);
    };
    TFieldRow* row = FTLS->FocusedRow();
    TField* field = FTLS->FocusedField();
    const auto* r = static_cast<TMAPlanRow*>(row);
    enable(QStringLiteral("actClearExtras"), !FFace->Extra.empty());
    enable(QStringLiteral("actClearExtra"), r && FFace->IsExtra(r->Basis));
    // The caption follows the number of selected rows: from two on it speaks of the selection.
    // SetAsExample uses this text as the name of its undo step.
    if (QAction* a = Actions().Get(QStringLiteral("actExample"))) {
        a->setText(FTLS->GetSelected(false).size() < 2 ? QStringLiteral("Vorbild setzen")
                                                       : QStringLiteral("Vorbild für Markierung setzen"));
        a->setEnabled(row && field && row->CanEditing(field));
    }
    const TMAPID focused = FocusedPID();
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid) {
        // The focused plan is the source, so it is not offered as its own target, and without a
        // focused plan column none is.
        enable(PlanAction("actCopy", pid), focused >= 0 && pid != focused);
        enable(PlanAction("actInsert", pid), focused >= 0 && pid != focused);
    }
    enable(QStringLiteral("actZInfo"), ZDialogs && r);
    enable(QStringLiteral("actKFind"), ZDialogs && r);
    enable(QStringLiteral("actMAView"), MAView != nullptr);
    enable(QStringLiteral("actMAPlan"), MAPlanDialog != nullptr);
    enable(QStringLiteral("actMAKKlassen"), KKlassen != nullptr);
}

// The focused plan goes to dst, either replacing it or inserted into it. The checks come before
// the step is opened, so a call without effect leaves no undo step.
void TfraMAPlan::CopyPlan(TMAPID dst, bool insert) {
    const TMAPID src = FocusedPID();
    if (src < 0 || src == dst)
        return;
    TTabStep step(*Shell, QStringLiteral("Plan kopieren"));
    if (insert)
        FFace->InsertPlan(src, dst);
    else
        FFace->CopyPlan(src, dst);
    step.Changed();
    RefreshRows(true);
}

// The focused cell is the example for the selected rows. Selection and focus are read before
// RefreshRows, which replaces the rows these pointers refer to.
void TfraMAPlan::SetAsExample() {
    QAction* a = Actions().Get(QStringLiteral("actExample"));
    const std::vector<TFieldRow*> rows = FTLS->GetSelected(true);
    TTabStep step(*Shell, a ? a->text() : QStringLiteral("Vorbild setzen"));
    FFace->SetAsExample(rows, FTLS->FocusedRow(), FTLS->FocusedField());
    step.Changed();
    RefreshRows(true);
}

void TfraMAPlan::EditPlans() {
    if (!MAPlanDialog)
        return;
    // The dialog reads visibility and captions from the face, so the columns as now shown in the
    // list have to be there first.
    FTLS->FieldsFromTL();
    MAPlanDialog->SetValues(*FFace);
    // The dialog writes to the face while Execute runs, on confirming, so the step must be taken
    // before. Cancelling changes nothing and the step is dropped.
    Shell->UndoStepQuiet(QStringLiteral("MA-Pläne ändern"));
    if (!MAPlanDialog->Execute()) {
        Shell->UndoDrop();
        return;
    }
    // Columns first, for new captions and visibility; then the rows, because the choice of
    // newspaper lists decides which rows there are.
    FTLS->FieldsToTL();
    RefreshRows(true);
}

void TfraMAPlan::ShowKKlassen() {
    if (!KKlassen)
        return;
    // Filled before it is shown. With no plan column focused it gets -1 and shows plan 0.
    KKlassen->SetValues(*FFace, FocusedPID());
    KKlassen->show();
    KKlassen->raise();
}

// A hidden window is not kept up to date, which spares the calculation; ShowKKlassen fills it on
// opening.
void TfraMAPlan::FollowKKlassen() {
    if (KKlassen && KKlassen->isVisible())
        KKlassen->SetValues(*FFace, FocusedPID());
}

// The step comes before the clearing, so that undoing brings the extra rows back.
void TfraMAPlan::ClearExtras() {
    Shell->UndoStepQuiet(QStringLiteral("Zusätze zur Auswahl löschen"));
    FFace->Extra.clear();
    RefreshRows(true);
}

// Takes away only the focused row's newspaper as an extra. Without a focused row no undo step is
// made.
void TfraMAPlan::ClearExtra() {
    const auto* r = static_cast<TMAPlanRow*>(FTLS->FocusedRow());
    if (!r)
        return;
    Shell->UndoStepQuiet(QStringLiteral("Zusatz zur Auswahl löschen"));
    FFace->SetExtra(r->Basis, false);
    RefreshRows(true);
}

void TfraMAPlan::ToExcel() {
    Shell->Busy(QStringLiteral("Nach Excel kopieren"));
    // Ends the busy state on every way out, also when building or showing the sheet throws.
    struct TIdle {
        TTabShell& Shell;
        ~TIdle() { Shell.Idle(); }
    } idle{*Shell};
    // The sheet is made from the face's fields, so the list's present columns are fetched first.
    // The rows come from the list itself.
    FTLS->FieldsFromTL();
    const std::unique_ptr<TExcelSheet> sheet = FFace->ToExcel(FTLS->GetRows());
    ShowExcelSheet(*sheet);
}
