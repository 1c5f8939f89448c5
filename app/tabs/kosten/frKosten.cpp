// app/tabs/kosten/frKosten.cpp
#include "tabs/kosten/frKosten.h"

#include "base/unAnsi.h"
#include "base/unAppError.h"
#include "cost/unKFace.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "files/unSaveFile.h"
#include "gui/unExcelShow.h"
#include "main/frShell.h"
#include "main/unMenus.h"
#include "main/unTabColumns.h"
#include "office/unExcelSheet.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>

namespace {

QFont FrameFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// The context menu over the table, in its order; empty names are separators.
// clang-format off
const char* const PopupActions[] = {
    "actABuchung", "actBBuchung", "actDuplicate", "actNewBuchung", "",
    "actZSetup", "actSpalten", "actZInfo", "",
    "actFind", "actKFind", "",
    "actDelBuchung", "actExample", "actFixValue"};
// clang-format on

TKRow* KRow(TFieldRow* r) { return static_cast<TKRow*>(r); }

// The booking of a main row; null for a part row or none.
TBuchung* MainBooking(TFieldRow* r) {
    return r && KRow(r)->IsMain() ? static_cast<TBuchung*>(KRow(r)->Buchung) : nullptr;
}

} // namespace

TfraKosten::TfraKosten(const TTabInfo& tab, QWidget* parent) : TfraBuchungTab(tab, parent) {
    setFont(FrameFont());
    trl->installEventFilter(this);
    trl->setContextMenuPolicy(Qt::CustomContextMenu);
    trl->FrozenView().setContextMenuPolicy(Qt::CustomContextMenu);
    pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    pop->setToolTipsVisible(true);
    CreateActions();
    for (QWidget* w : {static_cast<QWidget*>(trl), static_cast<QWidget*>(&trl->FrozenView())})
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
            Actions().Update();
            pop->popup(w->mapToGlobal(p));
        });
}

TfraKosten::~TfraKosten() { Unbind(); }

void TfraKosten::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    for (const char* name : PopupActions) {
        if (QAction* a = Actions().Get(QString::fromLatin1(name)))
            pop->addAction(a);
        else
            pop->addSeparator();
    }
    for (const char* name : {"actABuchung", "actBBuchung", "actAnzeige", "actBeilage"})
        if (QAction* a = Actions().Get(QString::fromLatin1(name)))
            a->setCheckable(true);

    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actMarkAll"), [this] { trl->selectAll(); });
    acl.Connect(QStringLiteral("actFullCollapse"), [this] { trl->collapseAll(); });
    acl.Connect(QStringLiteral("actFullExpand"), [this] { trl->expandAll(); });
    acl.Connect(QStringLiteral("actCopy"), [this] {
        FTLS->FieldsFromTL();
        FFace->ToClipBoard(FTLS->GetSelected(false));
    });
    acl.Connect(QStringLiteral("actExcel"), [this] { Excel(); });
    acl.Connect(QStringLiteral("actDelBuchung"), [this] {
        std::vector<TTeilBuchung*> bookings;
        for (TFieldRow* r : FTLS->GetSelected(false))
            bookings.push_back(KRow(r)->Buchung);
        FTLS->FocusUnselectedNode();
        Step(QStringLiteral("Buchungen löschen"), [this, &bookings] { Plan->ZView().DeleteBuchungen(bookings); });
    });
    acl.Connect(QStringLiteral("actPreis"),
                [this] { Step(QStringLiteral("Kostenreduktion"), [this] { Plan->ZView().SetAutoFine(); }); });
    acl.Connect(QStringLiteral("actDuplicate"), [this] {
        std::vector<TBuchung*> bookings;
        for (TFieldRow* r : FTLS->GetSelected(false))
            if (TBuchung* b = MainBooking(r))
                bookings.push_back(b);
        Step(QStringLiteral("Neue Buchung"), [this, &bookings] { Plan->ZView().DuplicateBuchungen(bookings); });
    });
    acl.Connect(QStringLiteral("actNewBuchung"), [this] {
        qint32 id = 0;
        Step(QStringLiteral("Neue Buchung"), [this, &id] {
            if (const TBuchung* b = Plan->ZView().DuplicateBuchungen({}))
                id = b->ID;
        });
        if (const TFieldRow* row = FFace->KeyToRow(id))
            FTLS->SetFocusedRow(row);
        ShowStatus();
    });
    acl.Connect(QStringLiteral("actExample"), [this] {
        const QString caption = Actions().Get(QStringLiteral("actExample"))->text();
        Step(caption,
             [this] { FFace->SetAsExample(FTLS->GetSelected(true), FTLS->FocusedRow(), FTLS->FocusedField()); });
    });
    acl.Connect(QStringLiteral("actFixValue"), [this] {
        const QString caption = Actions().Get(QStringLiteral("actFixValue"))->text();
        Step(caption, [this] { FFace->FixValue(FTLS->GetSelected(false), FTLS->FocusedRow(), FTLS->FocusedField()); });
    });
    acl.SetUpdate([this] { UpdateActions(); });
}

void TfraKosten::UpdateActions() {
    if (!FTLS)
        return;
    TFrameActions& acl = Actions();
    const auto get = [&acl](const char* name) { return acl.Get(QString::fromLatin1(name)); };
    TFieldRow* row = FFace->Locked() ? nullptr : FTLS->FocusedRow();
    TField* field = row ? FTLS->FocusedField() : nullptr;
    for (const char* name : {"actExcel", "actDelBuchung", "actKFind", "actZInfo", "actMarkAll", "actFullCollapse",
                             "actFullExpand", "actDuplicate", "actABuchung", "actBBuchung"})
        if (QAction* a = get(name); a && !row)
            a->setEnabled(false);
    const bool insert = row && KRow(row)->Buchung->Art == taBE;
    get("actABuchung")->setChecked(row && !insert);
    get("actBBuchung")->setChecked(insert);
    const bool beilage = Plan->ZView().Setup->Aus->Art == taBE;
    get("actAnzeige")->setChecked(!beilage);
    get("actBeilage")->setChecked(beilage);

    QAction* example = get("actExample");
    const bool selection = FTLS->GetSelected(false).size() >= 2;
    example->setText(selection ? QStringLiteral("Vorbild für Markierung setzen") : QStringLiteral("Vorbild setzen"));
    if (example->isEnabled())
        example->setEnabled(row && field && (row->CanEditing(field) || field->ID == fbFix || field->ID == fbSchutz));
    if (QAction* preis = get("actPreis"); preis->isEnabled())
        preis->setEnabled(Plan->ZView().Setup->BuchAuto);
    QAction* fix = get("actFixValue");
    const bool canFix = row && field && KRow(row)->Buchung->CanEditing(field->ID);
    fix->setText(canFix && KRow(row)->Buchung->IsFixed(field->ID) ? QStringLiteral("Fixierung aufheben")
                                                                  : QStringLiteral("Fixierung setzen"));
    if (fix->isEnabled())
        fix->setEnabled(canFix);
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraKosten::Init(TPlan& plan, TTabShell& shell) {
    FFace = std::make_unique<TKFace>(plan);
    Bind(plan, shell, *FFace, [this](TFieldRow* row, TField* field) { return Editing(row, field); });
    // The footer shows the plan's gross with every insertion, whichever columns are shown.
    FTLS->SetFooters({fbBrutto},
                     [this](TField* f) { return Plan->ZView().GetTotalValue(*f, vfCooked3, true).toString(); });
    connect(FTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { ToggleMark(r, f); });
    connect(FTLS.get(), &TTLSource::CellDoubleClicked, this, [this](TFieldRow* r, TField*) { DoubleClicked(r); });
    connect(FTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { MouseMoved(r, f); });
    connect(FTLS.get(), &TTLSource::Edited, this, [this](qint32 id, bool changed) { Edited(id, changed); });
    connect(FTLS.get(), &TTLSource::FocusChanged, this, [this] {
        ShowStatus();
        Actions().Update();
    });
    connect(trl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TryShow([this] { Actions().Update(); }); });
    SetActive(false);
}

void TfraKosten::Done() {
    Unbind();
    FFace.reset();
}

void TfraKosten::SetNew() { FFace->SetNew(); }

void TfraKosten::NewPlan() {
    FTLS->FieldsToTL();
    NewRows(false);
}

void TfraKosten::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    // Nothing reads the rows until NewPlan has built them anew.
    FFace->Lock();
    while (s.ReadBlock(bkKosten::Section))
        if (s.ID() == bkKosten::KFace)
            FFace->BlockLoad(s, insert);
}

void TfraKosten::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkKosten::Section);
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    s.WriteEnd(bkKosten::Section);
}

void TfraKosten::UpdateData() {
    if (!FFace)
        return;
    NewRows(true);
    FTLS->FieldsFromTL();
}

// ---- clicks, keys, mouse ---------------------------------------------------------------------

bool TfraKosten::ToggleMark(TFieldRow* row, TField* field) {
    TBuchung* b = MainBooking(row);
    if (!b || !field)
        return false;
    if (field->ID == fbFix) {
        Step(QStringLiteral("Buchung fixieren"), [this, b] { FFace->ToggleFix(*b); });
        return true;
    }
    if (field->ID == fbSchutz) {
        Step(QStringLiteral("Buchung schützen"), [this, b] { FFace->ToggleSchutz(*b); });
        return true;
    }
    return false;
}

void TfraKosten::DoubleClicked(TFieldRow* row) {
    if (!row)
        return;
    QAction* a = Actions().Get(KRow(row)->Buchung->Haupt->Art == taBE ? QStringLiteral("actBBuchung")
                                                                      : QStringLiteral("actABuchung"));
    if (a && a->isEnabled())
        a->trigger();
}

void TfraKosten::MouseMoved(TFieldRow* row, TField* field) {
    TKRow* r = KRow(row);
    const bool mark = r && field && r->IsMain() && (field->ID == fbFix || field->ID == fbSchutz);
    const bool hand = mark || (r && field && field->Properties.Contains(fpEdi) && r->CanEditing(field));
    trl->SetCellCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QString hint;
    if (r && field) {
        const TTeilBuchung& b = *r->Buchung;
        const TBuchung& haupt = *b.Haupt;
        switch (field->ID) {
        case fbBrutto: hint = b.GetInternalValue(fbHinweis).toString(); break;
        case fbTechnik:
            if (haupt.MultiPlatz())
                hint = QStringLiteral("Andere Platzierung möglich");
            break;
        case fbFreq:
            if (haupt.RabattPlus)
                hint = QStringLiteral("Zusätzlicher Rabatt bei Erhöhung um eins");
            break;
        case fbSkonto:
            if (b.AbschlussArten.Contains(aaSkonto) && !b.IsFixed(fbSkonto))
                hint = QStringLiteral("Abschluss-Skonto");
            break;
        case fbRabatt:
            if (b.AbschlussArten.Contains(aaRabatt) && !b.IsFixed(fbRabatt))
                hint = QStringLiteral("Abschluss-Rabatt");
            break;
        default:
            if (dynamic_cast<const TIVWField*>(field) && r->GetValue(field, vfCooked3).toString().startsWith(u'*'))
                hint = QStringLiteral("berechnet");
            break;
        }
    }
    // Sent only when it changes: each hint repaints the window.
    if (hint != FHint) {
        FHint = hint;
        Shell->SetHint(hint);
    }
}

void TfraKosten::leaveEvent(QEvent* event) {
    trl->SetCellCursor(Qt::ArrowCursor);
    TfraBuchungTab::leaveEvent(event);
}

bool TfraKosten::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trl && FTLS) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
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
    return TfraBuchungTab::eventFilter(watched, event);
}

// ---- editing ---------------------------------------------------------------------------------

TEditorKind TfraKosten::Editing(TFieldRow* row, TField* field) {
    if (!row || !field || !row->CanEditing(field))
        return ekNone;
    Shell->UndoStepQuiet(QStringLiteral("Buchungen ändern"));
    return ekText;
}

void TfraKosten::Edited(qint32 fieldID, bool changed) {
    if (fieldID == fbAbschlussRabatt || fieldID == fbAbschlussSkonto) {
        Plan->ZView().ValidateAbschluss();
        UpdateData();
    }
    // A cell that took a value had the plan's tables follow already, the head text with them.
    if (!changed)
        Shell->UndoDrop();
}

// ---- exports ---------------------------------------------------------------------------------

void TfraKosten::Excel() {
    // The busy text and the hourglass go on every path, also when the sheet cannot be shown.
    Shell->Busy(QStringLiteral("Nach Excel kopieren"));
    const auto idle = qScopeGuard([this] { Shell->Idle(); });
    FTLS->FieldsFromTL();
    TExcelSheet sheet(QStringLiteral("Kostenplan"));
    FFace->ToExcel(FTLS->GetRows(), sheet);
    ShowExcelSheet(sheet);
}

void TfraKosten::ExportBuchungen(const QString& fileName) {
    FTLS->FieldsFromTL();
    QString text;
    for (const QString& line : FFace->GetExport())
        text += line + QStringLiteral("\r\n");
    SaveBytes(fileName, StringToAnsi(text));
}

// ---- requests of the main window -------------------------------------------------------------

void TfraKosten::ZFind(TZBasis* newspaper, bool force) {
    if (!newspaper)
        return;
    if (force && newspaper->GetBelegung() < zbVGebucht)
        if (TBuchung* b = newspaper->Buchung())
            Step(QStringLiteral("Buchung hinzusetzen"), [this, b] { Plan->ZView().SetFix(*b, bfPlus, true); });
    if (const TKRow* row = FFace->BasisToRow(newspaper))
        FTLS->SetFocusedRow(row);
    ShowStatus();
}

void TfraKosten::BuchungChanged() { TfraBuchungTab::BuchungChanged(); }

void TfraKosten::LockFace() {
    if (FFace)
        FFace->Lock();
}

void TfraKosten::DuplicateData() { FFace->DuplicateData(); }

void TfraKosten::DoImport(TDataFields& fields) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->DoImport(columns);
    FTLS->FieldsToTL();
    FTLS->RowsToTL();
    ShowStatus();
}

void TfraKosten::SetColumnManager(TfrmCols& dlg) {
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FTLS, *Plan, false, QStringLiteral("Buchungsspalten ändern"));
        ShowStatus();
    });
}

bool TfraKosten::MAGroupUsed(qint32 groupID) { return FFace && FFace->MAGroupUsed(groupID); }
