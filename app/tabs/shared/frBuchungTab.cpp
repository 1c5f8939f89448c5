// app/tabs/shared/frBuchungTab.cpp
#include "tabs/shared/frBuchungTab.h"

#include "base/unAppError.h"
#include "booking/unBuchungFace.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "shell/unTabColumns.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

// Runs a tab that shows bookings in a tree list and turns actions, clicks and keys into undoable
// changes of the plan. The constructor builds the list and the actions; Bind then supplies the
// plan, the shell and the face and creates the list source, and the dialog setters connect the
// commands that need dialogs. Most changes read the focused or selected rows and go through Step
// to the plan's view or the face. The list source's signals lead back to the status bar, the
// header and the action states. FTLS refers to both list and face, so it is released before them.
TfraBuchungTab::TfraBuchungTab(const TTabInfo& tab, std::initializer_list<const char*> popup, quint16 faceBlock,
                               QWidget* parent)
    : TTabFrame(tab, parent), FaceBlock(faceBlock) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    trl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    trl->setMouseTracking(true);
    trl->installEventFilter(this);
    layout->addWidget(trl);
    pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    pop->setToolTipsVisible(true);
    CreateActions(popup);
    // The list's fixed band hands its right-clicks to the list.
    trl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(trl, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        Actions().Update();
        pop->popup(trl->viewport()->mapToGlobal(p));
    });
}

// The list source goes first, while the face and the list widget it works on still exist.
TfraBuchungTab::~TfraBuchungTab() { Unbind(); }

// ---- actions ---------------------------------------------------------------------------------

void TfraBuchungTab::CreateActions(std::initializer_list<const char*> popup) {
    TFrameActions& acl = Actions();
    // Which actions exist depends on the tab's own menu table, so a lookup by name can come back
    // null.
    for (const TMenuItem* a : TabActions(Tab().Index))
        acl.Add(a->Action, a->Caption, a->Shortcut);
    for (const char* name : popup) {
        // A name the tab has no action for becomes a separator, so a misspelt one shows as a line
        // in the menu rather than as an error.
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            pop->addAction(a);
        else
            pop->addSeparator();
    }
    for (const char* name : {"actABuchung", "actBBuchung", "actAnzeige", "actBeilage"})
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setCheckable(true);

    // Commands of actions the tab does not have are not connected.
    acl.Connect(QStringLiteral("actMarkAll"), [this] { trl->selectAll(); });
    acl.Connect(QStringLiteral("actFullCollapse"), [this] { trl->collapseAll(); });
    acl.Connect(QStringLiteral("actFullExpand"), [this] { trl->expandAll(); });
    acl.Connect(QStringLiteral("actCopy"), [this] {
        FTLS->FieldsFromTL();
        FFace->ToClipBoard(FTLS->GetSelected(false));
    });
    acl.Connect(QStringLiteral("actDelBuchung"), [this] {
        // The bookings are gathered before the focus moves and the step starts, because the rows
        // that lead to them may not survive the deletion.
        std::vector<TTeilBuchung*> bookings;
        for (TFieldRow* r : FTLS->GetSelected(false))
            bookings.push_back(FFace->RowBuchung(r));
        FTLS->FocusUnselectedNode();
        Step(QStringLiteral("Buchungen löschen"), [this, &bookings] { Plan->ZView().DeleteBuchungen(bookings); });
    });
    acl.Connect(QStringLiteral("actDuplicate"), [this] {
        // Only bookings count, not their parts.
        std::vector<TBuchung*> bookings;
        for (TFieldRow* r : FTLS->GetSelected(false))
            if (TBuchung* b = FFace->MainBuchung(r))
                bookings.push_back(b);
        Step(QStringLiteral("Neue Buchung"), [this, &bookings] { Plan->ZView().DuplicateBuchungen(bookings); });
    });
    acl.Connect(QStringLiteral("actExample"), [this] {
        const QString caption = Actions().Get(QStringLiteral("actExample"))->text();
        Step(caption,
             [this] { FFace->SetAsExample(FTLS->GetSelected(true), FTLS->FocusedRow(), FTLS->FocusedField()); });
    });
    acl.Connect(QStringLiteral("actFixValue"), [this] {
        // The caption is read before the change, so the undo step bears the text shown at the
        // time, setting or releasing; the change may refresh the actions and swap that text.
        const QString caption = Actions().Get(QStringLiteral("actFixValue"))->text();
        Step(caption, [this] { FFace->FixValue(FTLS->GetSelected(false), FTLS->FocusedRow(), FTLS->FocusedField()); });
    });
    // The lambda calls the virtual method, so a refresh runs a derived tab's override too.
    acl.SetUpdate([this] { UpdateActions(); });
}

void TfraBuchungTab::UpdateActions() {
    if (!FTLS)
        return;
    TFrameActions& acl = Actions();
    const auto get = [&acl](const char* name) { return acl.Get(QString::fromLatin1(name)); };
    TFieldRow* row = FocusedRow();
    // Only disables: without a focused row the actions listed in NeedRow go off, and names the tab
    // lacks are skipped.
    if (!row)
        for (const char* name : NeedRow)
            if (QAction* a = get(name))
                a->setEnabled(false);
    const bool insert = row && FFace->RowBuchung(row)->Art == taBE;
    // With no row focused neither mark is set, since insert is false then as well.
    if (QAction* a = get("actABuchung"))
        a->setChecked(row && !insert);
    if (QAction* a = get("actBBuchung"))
        a->setChecked(insert);
    const bool beilage = Plan->ZView().Setup->Aus->Art == taBE;
    if (QAction* a = get("actAnzeige"))
        a->setChecked(!beilage);
    if (QAction* a = get("actBeilage"))
        a->setChecked(beilage);
    if (QAction* a = get("actExample"))
        a->setText(FTLS->GetSelected(false).size() >= 2 ? QStringLiteral("Vorbild für Markierung setzen")
                                                        : QStringLiteral("Vorbild setzen"));
    // Fixing a value over the rows releases it where the focused row's value is fixed already.
    if (QAction* fix = get("actFixValue")) {
        TField* field = row ? FTLS->FocusedField() : nullptr;
        const bool canFix = row && field && FFace->CanFixValue(row, field);
        fix->setText(canFix && FFace->ValueFixed(row, field->ID) ? QStringLiteral("Fixierung aufheben")
                                                                 : QStringLiteral("Fixierung setzen"));
        if (fix->isEnabled())
            fix->setEnabled(canFix);
    }
}

// Keeps a pointer, so the dialogs must outlive the tab's use of them. The commands look up Plan
// when they run, which lets this be called before Bind.
void TfraBuchungTab::SetZDialogs(TZDialogs& dlg) {
    ZDialogs = &dlg;
    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actZSetup"), [this] {
        TZView& view = Plan->ZView();
        if (const TZSetup* z = ZDialogs->EditSetup(*view.Setup))
            Step(QStringLiteral("Zeitungseinstellungen"), [&] { view.SetSetup(*z); });
    });
    // Without a focused row these do nothing.
    acl.Connect(QStringLiteral("actZInfo"), [this] {
        if (TFieldRow* r = FocusedRow())
            ZDialogs->ShowInfo(FFace->RowBasis(r));
    });
    acl.Connect(QStringLiteral("actKFind"), [this] {
        if (TFieldRow* r = FocusedRow())
            ZDialogs->ShowKFind(FFace->RowBasis(r), Plan->ZView());
    });
    acl.Connect(QStringLiteral("actFind"), [this] { ZDialogs->ShowZFind(Plan->ZView()); });
}

void TfraBuchungTab::SetBuchungDialogs(TBuchungDialogs& dialogs) {
    Dialogs = &dialogs;
    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actABuchung"), [this] { Ausstattung(false); });
    acl.Connect(QStringLiteral("actBBuchung"), [this] { Ausstattung(true); });
    acl.Connect(QStringLiteral("actAnzeige"), [this] { Vorgabe(false); });
    acl.Connect(QStringLiteral("actBeilage"), [this] { Vorgabe(true); });
    acl.Connect(QStringLiteral("actWahlKombi"), [this] {
        const std::unique_ptr<TBuchung> b = Dialogs->WahlKombi(Plan->ZView());
        if (!b)
            return;
        // The step is opened only once a booking has come back, so a dialog without a result
        // leaves no undo entry. This bypasses Step, and with it the rebuilding of the rows after a
        // failure.
        Shell->UndoStepQuiet(QStringLiteral("Wahlkombination buchen"));
        Plan->ZView().AddBuchung(*b);
    });
    acl.Connect(QStringLiteral("actDVorlagen"), [this] { Dialogs->DVorlagen(Plan->ZView()); });
}

void TfraBuchungTab::Ausstattung(bool beilage) {
    // The check marks name the focused booking's kind, also after a cancel.
    const auto marks = qScopeGuard([this] { Actions().Update(); });
    TFieldRow* row = FocusedRow();
    if (!row)
        return;
    TTeilBuchung* b = FFace->RowBuchung(row);
    std::optional<TAusResult> r = Dialogs->Ausstattung(*b, beilage);
    if (!r)
        return;
    // For an insert the place is passed as an empty string, whatever the dialog returned in Platz.
    Step(QStringLiteral("Ausstattung ändern"),
         [&] { Plan->ZView().SetAusBuchung(*b, *r->Aus, beilage ? QString() : r->Platz, r->Stichtag); });
}

void TfraBuchungTab::Vorgabe(bool beilage) {
    const auto marks = qScopeGuard([this] { Actions().Update(); });
    const std::unique_ptr<TAusstattung> aus = Dialogs->Vorgabe(*Plan->ZView().Setup->Aus, beilage);
    if (aus)
        Step(beilage ? QStringLiteral("Beilagen-Vorgabe ändern") : QStringLiteral("Anzeigen-Vorgabe ändern"),
             [&] { Plan->ZView().SetAus(*aus); });
}

void TfraBuchungTab::SetColumnManager(TfrmCols& dlg) {
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FTLS, *Plan, false, QStringLiteral("Buchungsspalten ändern"));
        ShowStatus();
    });
}

// ---- binding and frame protocol --------------------------------------------------------------

void TfraBuchungTab::Bind(TPlan& plan, TTabShell& shell, std::unique_ptr<TBuchungFace> face,
                          TCellDelegate::TOnGetEditor onEditor) {
    Plan = &plan;
    Shell = &shell;
    // The face must be in place before the list source, which is built on it. To bind again, call
    // Done first: replacing FFace would free the face an existing FTLS still refers to.
    FFace = std::move(face);
    FTLS = std::make_unique<TTLSource>(*trl, *FFace, TTLSource::TOnDrawLeftHeader{}, std::move(onEditor));
    connect(FTLS.get(), &TTLSource::FieldsShown, this, [this] { BuchungChanged(); });
    connect(FTLS.get(), &TTLSource::FaceFollowed, this, [this] { Followed(); });
    connect(FTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { CellClicked(r, f); });
    connect(FTLS.get(), &TTLSource::CellDoubleClicked, this,
            [this](TFieldRow* r, TField* f) { CellDoubleClicked(r, f); });
    connect(FTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { MouseMoved(r, f); });
    connect(FTLS.get(), &TTLSource::FocusChanged, this, [this] {
        // The information and combination windows follow the focused row's newspaper.
        if (ZDialogs) {
            TFieldRow* r = FocusedRow();
            ZDialogs->FocusChanged(r ? FFace->RowBasis(r) : nullptr);
        }
        ShowStatus();
        Actions().Update();
    });
    // Unlike the connections above, this one hangs on the list's selection model and outlives FTLS
    // after Unbind; UpdateActions returns early then.
    connect(trl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TryShow([this] { Actions().Update(); }); });
    SetActive(false);
}

void TfraBuchungTab::Unbind() { FTLS.reset(); }

void TfraBuchungTab::Done() {
    Unbind();
    FFace.reset();
}

void TfraBuchungTab::SetNew() { FFace->SetNew(); }

void TfraBuchungTab::NewPlan() {
    // Columns first, then rows. The list may still hold the former plan's rows, so passing false
    // keeps their state from being read back into the face.
    FTLS->FieldsToTL();
    NewRows(false);
}

void TfraBuchungTab::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    // Nothing reads the rows until NewPlan has built them anew.
    FFace->Lock();
    // Reads up to the end of the tab's block and passes over inner blocks with another ID.
    while (s.ReadBlock(Tab().Block))
        if (s.ID() == FaceBlock)
            FFace->BlockLoad(s, insert);
}

void TfraBuchungTab::BlockStore(TBlockStream& s) {
    s.WriteBegin(Tab().Block);
    // The planner changes columns and row state in the list, so both are read back before the face
    // writes itself.
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    s.WriteEnd(Tab().Block);
}

void TfraBuchungTab::SetActive(bool enable) {
    if (!enable && FTLS)
        FTLS->FieldsFromTL();
    TTabFrame::SetActive(enable);
}

void TfraBuchungTab::UpdateData() {
    if (!FTLS)
        return;
    NewRows(true);
    FTLS->FieldsFromTL();
}

// Rebuilds the rows in the face and hands them to the list. With fromTL the list's row state is
// read back first, so that it can survive the rebuild; without it the face's own state stands.
// That reading has to come before FFace->NewRows, which replaces the rows the list still shows.
void TfraBuchungTab::NewRows(bool fromTL) {
    if (!FTLS)
        return;
    if (fromTL)
        FTLS->RowsFromTL();
    FFace->NewRows();
    FTLS->RowsToTL();
    ShowStatus();
    BuchungChanged();
}

void TfraBuchungTab::BuchungChanged() {
    // The plan's total is summed when the header shows it: the tabs behind follow every change
    // of the bookings too, and a new plan sets it twice (columns, then rows).
    if (FTLS)
        FTLS->SetColumnName(fbName, [face = FFace.get()] { return face->GetHeadStr(); });
}

void TfraBuchungTab::Followed() {
    ShowStatus();
    BuchungChanged();
    Actions().Update();
}

void TfraBuchungTab::ShowStatus() {
    // The tabs behind follow the plan too; the status bar is the shown tab's.
    if (!Active())
        return;
    // Without a list source the position is cleared; the other two panels are emptied each time,
    // which removes text left there by another tab.
    Shell->SetPanelText(paPos, FTLS ? FTLS->RowPosition() : QString());
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

// Runs the change before returning, so callers may capture their locals by reference. An exception
// reaches the caller after the rows have been rebuilt; on success nothing is rebuilt here.
void TfraBuchungTab::Step(const QString& caption, const std::function<void()>& change) {
    TTabStep step(*Shell, caption);
    // Even a change that fails part-way may have changed the plan: the snapshot stays for Undo.
    step.Changed();
    try {
        change();
    } catch (...) {
        // Rows of bookings freed on the way must not stay in the list.
        TryShow([this] { NewRows(true); });
        // Passes on the original exception, not one from the rebuild.
        throw;
    }
}

// While the face is locked its rows may be out of date, so callers get null as if no row were
// focused.
TFieldRow* TfraBuchungTab::FocusedRow() const { return FTLS && !FFace->Locked() ? FTLS->FocusedRow() : nullptr; }

// ---- clicks, keys, mouse ---------------------------------------------------------------------

bool TfraBuchungTab::ToggleMark(TFieldRow* row, TField* field) {
    // Acts only in the fbFix column of a row for which MainBuchung finds a booking. False tells
    // the key handler that nothing happened, so that Enter goes on to the list.
    TBuchung* b = FFace->Locked() ? nullptr : FFace->MainBuchung(row);
    if (!b || !field || field->ID != fbFix)
        return false;
    Step(QStringLiteral("Buchung fixieren"), [this, b] { FFace->ToggleFix(*b); });
    return true;
}

void TfraBuchungTab::CellClicked(TFieldRow* row, TField* field) { ToggleMark(row, field); }

void TfraBuchungTab::CellDoubleClicked(TFieldRow* row, TField*) {
    TTeilBuchung* b = row && !FFace->Locked() ? FFace->RowBuchung(row) : nullptr;
    if (!b)
        return;
    // The main booking's kind decides, not the part's. Going through the action respects its
    // enabled state and runs the same code as the menu.
    QAction* a = Actions().Get(b->Haupt->Art == taBE ? QStringLiteral("actBBuchung") : QStringLiteral("actABuchung"));
    if (a && a->isEnabled())
        a->trigger();
}

void TfraBuchungTab::ShowCell(Qt::CursorShape cursor, const QString& hint) {
    trl->SetCellCursor(QCursor(cursor));
    // Sent only when it changes: each hint repaints the window.
    if (hint != FHint) {
        FHint = hint;
        Shell->SetHint(hint);
    }
}

void TfraBuchungTab::leaveEvent(QEvent* event) {
    // No hover text stays behind for a cell the mouse has left, also on another tab.
    if (Shell)
        ShowCell(Qt::ArrowCursor, QString());
    TTabFrame::leaveEvent(event);
}

bool TfraBuchungTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trl && FTLS) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter toggles the mark only when no cell editor is open, so that it can still finish
            // an edit. If ToggleMark throws, acted stays false and the key goes on to the base.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !trl->Editing()) {
                bool acted = false;
                TryShow([&] { acted = ToggleMark(FTLS->FocusedRow(), FTLS->FocusedField()); });
                if (acted)
                    return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: TryShow([this] { ShowStatus(); }); break;
        default: break;
        }
    }
    return TTabFrame::eventFilter(watched, event);
}
