// app/tabs/schalt/frSchalt.cpp
#include "tabs/schalt/frSchalt.h"

#include "base/unAppError.h"
#include "dialogs/unZDialogs.h"
#include "booking/unBuchung.h"
#include "files/unBlockStream.h"
#include "insertion/unSchaltFace.h"
#include "main/frShell.h"
#include "main/unMenus.h"
#include "main/unTabColumns.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QMenu>
#include <QVBoxLayout>

namespace {

// The context menu over the table, in its order; empty names are separators.
const char* const PopupActions[] = {"actZSetup",    "actSpalten", "actZInfo",   "",
                                    "actDelTermin", "actExample", "actFixValue"};

TSchaltRow* SRow(TFieldRow* r) { return static_cast<TSchaltRow*>(r); }

} // namespace

TfraSchalt::TfraSchalt(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    trl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    trl->setMouseTracking(true);
    layout->addWidget(trl);
    pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    CreateActions();
    for (QWidget* w : {static_cast<QWidget*>(trl), static_cast<QWidget*>(&trl->FrozenView())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
            Actions().Update();
            pop->popup(w->mapToGlobal(p));
        });
    }
}

TfraSchalt::~TfraSchalt() { FTLS.reset(); }

void TfraSchalt::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    for (const char* name : PopupActions) {
        if (QAction* a = Actions().Get(QString::fromLatin1(name)))
            pop->addAction(a);
        else
            pop->addSeparator();
    }

    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actMarkAll"), [this] { trl->selectAll(); });
    acl.Connect(QStringLiteral("actCopy"), [this] {
        FTLS->FieldsFromTL();
        FFace->ToClipBoard(FTLS->GetSelected(false));
    });
    acl.Connect(QStringLiteral("actDelTermin"), [this] { DelTermine(); });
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

void TfraSchalt::SetColumnManager(TfrmCols& dlg) {
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FTLS, *Plan, false, QStringLiteral("Buchungsspalten ändern"));
        DisplayStatus();
    });
}

void TfraSchalt::UpdateActions() {
    if (!FTLS)
        return;
    TFrameActions& acl = Actions();
    const auto get = [&acl](const char* name) { return acl.Get(QString::fromLatin1(name)); };
    TFieldRow* row = FFace->Locked() ? nullptr : FTLS->FocusedRow();
    TField* field = row ? FTLS->FocusedField() : nullptr;
    for (const char* name : {"actDelTermin", "actZInfo", "actMarkAll"})
        if (!row)
            get(name)->setEnabled(false);
    QAction* example = get("actExample");
    example->setText(FTLS->GetSelected(false).size() >= 2 ? QStringLiteral("Vorbild für Markierung setzen")
                                                          : QStringLiteral("Vorbild setzen"));
    if (example->isEnabled())
        example->setEnabled(row && field && (row->CanEditing(field) || field->ID == fbFix));
    QAction* fix = get("actFixValue");
    const bool canFix = row && field && row->CanEditing(field) && field->ID != ftErscheinung;
    fix->setText(canFix && SRow(row)->Termin->IsFixed(field->ID) ? QStringLiteral("Fixierung aufheben")
                                                                 : QStringLiteral("Fixierung setzen"));
    if (fix->isEnabled())
        fix->setEnabled(canFix);
}

TEditorKind TfraSchalt::EditorOf(TField* field) {
    if (!field)
        return ekText;
    switch (field->ID) {
    case ftErscheinung:
    case ftAnlieferung: return ekDate;
    case ftAbschluss: return ekDateTime;
    default: return ekText;
    }
}

void TfraSchalt::DelTermine() {
    // The bookings and days first: the rows go with the first date removed.
    std::vector<std::pair<TBuchung*, qint32>> termine;
    for (TFieldRow* r : FTLS->GetSelected(false))
        termine.emplace_back(SRow(r)->Buchung, SRow(r)->Termin->Erscheinung);
    if (termine.empty())
        return;
    FTLS->FocusUnselectedNode();
    Step(QStringLiteral("Termine löschen"), [this, &termine] {
        TZView& z = Plan->ZView();
        TZUpdateScope update(z);
        for (const auto& [b, d] : termine)
            z.SetTermin(*b, d, false);
    });
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraSchalt::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    FFace = std::make_unique<TSchaltFace>(plan);
    FTLS = std::make_unique<TTLSource>(*trl, *FFace, TTLSource::TOnDrawLeftHeader{},
                                       [](TFieldRow*, TField* f) { return EditorOf(f); });
    connect(FTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { MouseMoved(r, f); });
    connect(FTLS.get(), &TTLSource::FieldsShown, this, [this] { BuchungChanged(); });
    connect(FTLS.get(), &TTLSource::FaceFollowed, this, [this] {
        DisplayStatus();
        BuchungChanged();
        Actions().Update();
    });
    connect(FTLS.get(), &TTLSource::FocusChanged, this, [this] {
        // The information window follows the focused row's newspaper.
        if (ZDialogs) {
            TFieldRow* r = FFace->Locked() ? nullptr : FTLS->FocusedRow();
            ZDialogs->FocusChanged(r ? static_cast<TSchaltRow*>(r)->Basis : nullptr);
        }
        DisplayStatus();
        Actions().Update();
    });
    connect(trl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TryShow([this] { Actions().Update(); }); });
    SetActive(false);
}

void TfraSchalt::Done() {
    FTLS.reset();
    FFace.reset();
}

void TfraSchalt::SetNew() { FFace->SetNew(); }

void TfraSchalt::NewPlan() {
    FTLS->FieldsToTL();
    NewRows(false);
}

void TfraSchalt::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    FFace->Lock();
    while (s.ReadBlock(bkSchalt::Section))
        if (s.ID() == bkSchalt::Face)
            FFace->BlockLoad(s, insert);
}

void TfraSchalt::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkSchalt::Section);
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    s.WriteEnd(bkSchalt::Section);
}

void TfraSchalt::SetActive(bool enable) {
    if (!enable && FTLS)
        FTLS->FieldsFromTL();
    TTabFrame::SetActive(enable);
}

void TfraSchalt::UpdateData() {
    if (!FTLS)
        return;
    NewRows(true);
    FTLS->FieldsFromTL();
}

void TfraSchalt::NewRows(bool fromTL) {
    if (fromTL)
        FTLS->RowsFromTL();
    FFace->NewRows();
    FTLS->RowsToTL();
    DisplayStatus();
    BuchungChanged();
}

void TfraSchalt::BuchungChanged() {}

void TfraSchalt::LockFace() { FFace->Lock(); }

void TfraSchalt::DoImport(TDataFields& fields) {
    FTLS->FieldsFromTL();
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    const int dropped = FFace->DoImport(columns);
    FTLS->FieldsToTL();
    NewRows(false);
    Shell->SetHint(dropped ? QStringLiteral("Import: %1 Zeilen ohne Zeitung oder Erscheinungstag übergangen").arg(dropped)
                           : QString());
}

void TfraSchalt::DisplayStatus() {
    Shell->SetPanelText(paPos, FTLS->RowPosition());
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

void TfraSchalt::Step(const QString& caption, const std::function<void()>& change) {
    TTabStep step(*Shell, caption);
    step.Changed();
    change();
}

void TfraSchalt::MouseMoved(TFieldRow* row, TField* field) {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString hint;
    if (row && field && !FFace->Locked()) {
        if (field->ID == fbFix || row->CanEditing(field))
            cursor = Qt::PointingHandCursor;
        if (dynamic_cast<TIVWField*>(field) && row->GetValue(field, vfCooked3).toString().startsWith(u'*'))
            hint = QStringLiteral("berechnet");
    }
    trl->SetCellCursor(QCursor(cursor));
    Shell->SetHint(hint);
}

void TfraSchalt::SetZDialogs(TZDialogs& dlg) {
    ZDialogs = &dlg;
    Actions().Connect(QStringLiteral("actZSetup"), [this] {
        TZView& view = Plan->ZView();
        if (const TZSetup* z = ZDialogs->EditSetup(*view.Setup))
            Step(QStringLiteral("Zeitungseinstellungen"), [&] { view.SetSetup(*z); });
    });
    Actions().Connect(QStringLiteral("actZInfo"), [this] {
        if (TFieldRow* r = FFace->Locked() ? nullptr : FTLS->FocusedRow())
            ZDialogs->ShowInfo(static_cast<TSchaltRow*>(r)->Basis);
    });
}

bool TfraSchalt::MAGroupUsed(qint32 groupID) { return FFace && FFace->MAGroupUsed(groupID); }
