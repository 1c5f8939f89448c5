// app/tabs/streu/frStreu.cpp
#include "tabs/streu/frStreu.h"

#include "base/unAppError.h"
#include "dialogs/unZDialogs.h"
#include "booking/unBuchung.h"
#include "dialogs/unBuchungDialogs.h"
#include "distribution/unStreuFace.h"
#include "files/unBlockStream.h"
#include "main/frShell.h"
#include "main/unMenus.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The context menu over the table, in its order; empty names are separators.
const char* const PopupActions[] = {"actABuchung", "actBBuchung", "actDuplicate", "",          "actZSetup",
                                    "actZInfo",    "",            "actDelBuchung", "actExample"};

TStreuRow* SRow(TFieldRow* r) { return static_cast<TStreuRow*>(r); }

bool IsWeek(const TField* f) { return f && f->ID >= fbWocheFirst && f->ID <= fbWocheLast; }

} // namespace

TfraStreu::TfraStreu(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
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
    CreateActions();
    for (QWidget* w : {static_cast<QWidget*>(trl), static_cast<QWidget*>(&trl->FrozenView())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
            Actions().Update();
            pop->popup(w->mapToGlobal(p));
        });
    }
}

TfraStreu::~TfraStreu() { FTLS.reset(); }

void TfraStreu::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    for (const char* name : PopupActions) {
        if (QAction* a = Actions().Get(QString::fromLatin1(name)))
            pop->addAction(a);
        else
            pop->addSeparator();
    }
    for (const char* name : {"actABuchung", "actBBuchung"})
        Actions().Get(QString::fromLatin1(name))->setCheckable(true);

    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actMarkAll"), [this] { trl->selectAll(); });
    acl.Connect(QStringLiteral("actCopy"), [this] {
        FTLS->FieldsFromTL();
        FFace->ToClipBoard(FTLS->GetSelected(false));
    });
    acl.Connect(QStringLiteral("actDelBuchung"), [this] {
        std::vector<TTeilBuchung*> bookings;
        for (TFieldRow* r : FTLS->GetSelected(false))
            bookings.push_back(SRow(r)->Buchung);
        FTLS->FocusUnselectedNode();
        Step(QStringLiteral("Buchungen löschen"), [this, &bookings] { Plan->ZView().DeleteBuchungen(bookings); });
    });
    acl.Connect(QStringLiteral("actExample"), [this] {
        const QString caption = Actions().Get(QStringLiteral("actExample"))->text();
        Step(caption, [this] { FFace->SetAsExample(FTLS->GetSelected(true), FTLS->FocusedRow()); });
    });
    acl.Connect(QStringLiteral("actDuplicate"), [this] {
        std::vector<TBuchung*> bookings;
        for (TFieldRow* r : FTLS->GetSelected(false))
            bookings.push_back(SRow(r)->Buchung);
        Step(QStringLiteral("Neue Buchung"), [this, &bookings] { Plan->ZView().DuplicateBuchungen(bookings); });
    });
    acl.SetUpdate([this] { UpdateActions(); });
}

void TfraStreu::SetBuchungDialogs(TBuchungDialogs& dialogs) {
    Dialogs = &dialogs;
    Actions().Connect(QStringLiteral("actABuchung"), [this] { Ausstattung(false); });
    Actions().Connect(QStringLiteral("actBBuchung"), [this] { Ausstattung(true); });
}

void TfraStreu::Ausstattung(bool beilage) {
    TFieldRow* row = FTLS->FocusedRow();
    if (!row || !Dialogs)
        return;
    TBuchung* b = SRow(row)->Buchung;
    std::optional<TAusResult> r = Dialogs->Ausstattung(*b, beilage);
    if (!r)
        return;
    Step(QStringLiteral("Ausstattung ändern"),
         [&] { Plan->ZView().SetAusBuchung(*b, *r->Aus, beilage ? QString() : r->Platz, r->Stichtag); });
}

void TfraStreu::UpdateActions() {
    if (!FTLS)
        return;
    TFrameActions& acl = Actions();
    const auto get = [&acl](const char* name) { return acl.Get(QString::fromLatin1(name)); };
    TFieldRow* row = FFace->Locked() ? nullptr : FTLS->FocusedRow();
    for (const char* name : {"actZInfo", "actDelBuchung", "actDuplicate", "actExample", "actABuchung", "actBBuchung"})
        if (!row)
            get(name)->setEnabled(false);
    const bool insert = row && SRow(row)->Buchung->Art == taBE;
    get("actABuchung")->setChecked(row && !insert);
    get("actBBuchung")->setChecked(insert);
    get("actExample")->setText(FTLS->GetSelected(false).size() >= 2 ? QStringLiteral("Vorbild für Markierung setzen")
                                                                     : QStringLiteral("Vorbild setzen"));
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraStreu::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    FFace = std::make_unique<TStreuFace>(plan);
    FTLS = std::make_unique<TTLSource>(*trl, *FFace);
    connect(FTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { Click(r, f); });
    // A double click on the day boxes is two clicks on them, not the booking's dialog.
    connect(FTLS.get(), &TTLSource::CellDoubleClicked, this, [this](TFieldRow* r, TField* f) {
        if (!IsWeek(f))
            DoubleClicked(r);
    });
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
            ZDialogs->FocusChanged(r ? static_cast<TStreuRow*>(r)->Basis : nullptr);
        }
        DisplayStatus();
        Actions().Update();
    });
    connect(trl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TryShow([this] { Actions().Update(); }); });
    SetActive(false);
}

void TfraStreu::Done() {
    FTLS.reset();
    FFace.reset();
}

void TfraStreu::SetNew() { FFace->SetNew(); }

void TfraStreu::NewPlan() {
    FTLS->FieldsToTL();
    NewRows(false);
}

void TfraStreu::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    // Nothing reads the rows until NewPlan has built them anew.
    FFace->Lock();
    while (s.ReadBlock(bkStreu::Section))
        if (s.ID() == bkStreu::Face)
            FFace->BlockLoad(s, insert);
}

void TfraStreu::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkStreu::Section);
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    s.WriteEnd(bkStreu::Section);
}

void TfraStreu::SetActive(bool enable) {
    if (!enable && FTLS)
        FTLS->FieldsFromTL();
    TTabFrame::SetActive(enable);
}

void TfraStreu::UpdateData() {
    if (!FTLS)
        return;
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->SetTime();
    FTLS->FieldsToTL();
    NewRows(false);
}

void TfraStreu::NewRows(bool fromTL) {
    if (fromTL)
        FTLS->RowsFromTL();
    FFace->NewRows();
    FTLS->RowsToTL();
    DisplayStatus();
    BuchungChanged();
}

void TfraStreu::BuchungChanged() {}

void TfraStreu::LockFace() { FFace->Lock(); }

void TfraStreu::DisplayStatus() {
    Shell->SetPanelText(paPos, FTLS->RowPosition());
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

void TfraStreu::Step(const QString& caption, const std::function<void()>& change) {
    TTabStep step(*Shell, caption);
    step.Changed();
    change();
}

// ---- days ------------------------------------------------------------------------------------

void TfraStreu::ToggleDay(TFieldRow* row, qint32 d) {
    if (!row || d <= 0)
        return;
    TBuchung& b = *SRow(row)->Buchung;
    // No undo step; the plan is changed all the same (the window hears of it through the plan).
    Plan->ZView().SetTermin(b, d, !b.GetTermin(d));
}

void TfraStreu::Click(TFieldRow* row, TField* field) {
    if (!row || !field || FFace->Locked())
        return;
    ToggleDay(row, FFace->GetDayAt(field, FTLS->MouseCellBounds(), FTLS->MousePoint()));
}

bool TfraStreu::KeyDay(int digit) {
    TFieldRow* row = FTLS->FocusedRow();
    TField* field = FTLS->FocusedField();
    if (!row || !IsWeek(field) || digit < 1 || digit > 7)
        return false;
    ToggleDay(row, qint32(FFace->GetMonday(field)) + digit - 1);
    return true;
}

bool TfraStreu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trl && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return false;
        const int k = key->key();
        if (k >= Qt::Key_1 && k <= Qt::Key_7) {
            bool done = false;
            TryShow([&] { done = KeyDay(k - Qt::Key_0); });
            return done;
        }
    }
    return TTabFrame::eventFilter(watched, event);
}

void TfraStreu::MouseMoved(TFieldRow* row, TField* field) {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString hint;
    if (row && field && !FFace->Locked()) {
        const TStreuRow& r = *SRow(row);
        if (const qint32 d = FFace->GetDayAt(field, FTLS->MouseCellBounds(), FTLS->MousePoint())) {
            if (IsETermin(r.ETermine, d) || r.Buchung->GetTermin(d))
                cursor = Qt::PointingHandCursor;
            hint = DecodeDate(d).toString(QStringLiteral("dd.MM.yyyy"));
            if (const QString feier = FFace->GetFeiertag(*r.Buchung, d); !feier.isEmpty())
                hint += QStringLiteral(": ") + feier;
        } else if (field->ID == fbFreq) {
            cursor = Qt::PointingHandCursor;
            if (r.Buchung->RabattPlus)
                hint = QStringLiteral("Zusätzlicher Rabatt bei Erhöhung um eins");
        } else if (field->ID == fbFix) {
            cursor = Qt::PointingHandCursor;
        }
    }
    trl->SetCellCursor(QCursor(cursor));
    Shell->SetHint(hint);
}

void TfraStreu::DoubleClicked(TFieldRow* row) {
    if (!row || FFace->Locked())
        return;
    const bool beilage = SRow(row)->Buchung->Art == taBE;
    if (QAction* a = Actions().Get(beilage ? QStringLiteral("actBBuchung") : QStringLiteral("actABuchung"));
        a && a->isEnabled())
        a->trigger();
}

void TfraStreu::SetZDialogs(TZDialogs& dlg) {
    ZDialogs = &dlg;
    Actions().Connect(QStringLiteral("actZSetup"), [this] {
        TZView& view = Plan->ZView();
        if (const TZSetup* z = ZDialogs->EditSetup(*view.Setup))
            Step(QStringLiteral("Zeitungseinstellungen"), [&] { view.SetSetup(*z); });
    });
    Actions().Connect(QStringLiteral("actZInfo"), [this] {
        if (TFieldRow* r = FFace->Locked() ? nullptr : FTLS->FocusedRow())
            ZDialogs->ShowInfo(static_cast<TStreuRow*>(r)->Basis);
    });
}
