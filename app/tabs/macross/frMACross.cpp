// app/tabs/macross/frMACross.cpp
#include "tabs/macross/frMACross.h"

#include "base/unMainRequest.h"
#include "macross/unMACrossFace.h"
#include "macross/unMACrossFaceBlocks.h"
#include "files/unBlockStream.h"
#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "gui/unControls.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "tabs/macross/foMACross.h"
#include "tree/unTreeList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

// ---- the binding -------------------------------------------------------------------------------

TMACTLSource::TMACTLSource(TTreeList& trl, TMACrossFace& face, TOnDrawLeftHeader onDrawLeftHeader)
    : TTLSource(trl, face, std::move(onDrawLeftHeader)), Cross(&face.Cross), CrossFace(face) {}

// The base class lays out the columns first, because the band callback set afterwards finds the
// field behind a column through ColumnToField.
void TMACTLSource::FieldsToTL() {
    TTLSource::FieldsToTL();
    // Captions on one line: the bands say what a column stands for.
    Trl().SetBands(2, [this](int column, int level) -> TTreeHeader::TBand {
        const auto* f = dynamic_cast<const TMACrossField*>(ColumnToField(column));
        // A column whose field is not a cross-table field, or whose CID is -1, gets an empty band
        // at both levels.
        if (!f || f->CID == -1)
            return {};
        const QStringList& captions = level == 0 ? CrossFace.Bands : CrossFace.Subbands;
        // Level 0 is looked up with the field's Band in Bands, the other level with its Subband in
        // Subbands.
        const qint32 i = level == 0 ? f->Band : f->Subband;
        // The index is passed on even when it has no caption: with three captions, index 2 gets
        // the last one, while 3 or -1 keep their number and get an empty text.
        return {i, i >= 0 && i < captions.size() ? captions[i] : QString()};
    });
}

// ---- the frame ---------------------------------------------------------------------------------

TfraMACross::TfraMACross(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFocusPolicy(Qt::NoFocus);
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    // The box is a child of the tree list and not of the layout; the callback handed to the
    // binding in Init places it inside the header.
    cmbGroup = new QComboBox(trl);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(trl);
    // activated comes only from the planner's choice, not from setCurrentIndex, so FillCombo has
    // to call cmbGroupClick itself.
    connect(cmbGroup, &QComboBox::activated, this, [this] { TryShow([this] { cmbGroupClick(); }); });
    CreateActions();
}

TfraMACross::~TfraMACross() {
    // The binding goes before the face it shows.
    FTLS.reset();
}

void TfraMACross::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    // The face is made before the binding, which keeps references to it and to the tree list. Done
    // and the destructor take them down the other way round.
    FFace = std::make_unique<TMACrossFace>(plan);
    FTLS = std::make_unique<TMACTLSource>(*trl, *FFace,
                                          [this](const QRect& bounds, bool) { PlaceComboInHeader(*cmbGroup, bounds); });
    trl->SetCanMove([](int) { return false; });
    connect(FTLS.get(), &TTLSource::FocusChanged, this, [this] { TryShow([this] { ShowStatus(); }); });
    connect(FTLS.get(), &TTLSource::FaceFollowed, this, [this] { TryShow([this] { ShowStatus(); }); });
    // The planner's resizing only: a header hiding a column reports a width of 0 too.
    for (QHeaderView* h : {static_cast<QHeaderView*>(&trl->Header()), static_cast<QHeaderView*>(&trl->FrozenHeader())})
        connect(h, &QHeaderView::sectionResized, this, [this, h](int column, int, int size) {
            if (size > 0 && !h->isSectionHidden(column))
                TryShow([=, this] { ColumnResized(column, size); });
        });
    SetActive(false);
}

// Afterwards Rebuild, ShowStatus, FillCombo and ColumnResized return early, since each of them
// tests the binding or the face.
void TfraMACross::Done() {
    FTLS.reset();
    FFace.reset();
}

void TfraMACross::SetNew() { FFace->SetNew(); }

// FillCombo ends in cmbGroupClick, which drops the cached cells and repaints, so the rebuilt table
// is drawn for the group the box shows.
void TfraMACross::NewPlan() {
    Rebuild();
    FillCombo();
}

void TfraMACross::BlockLoad(TBlockStream& s, bool insert) {
    // A plain load starts from a new definition, so a section without a face block does not leave
    // the former table standing. An insert keeps what is there.
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkMACrossTab::Section))
        if (s.ID() == bkMACrossFace::Section)
            FFace->BlockLoad(s, insert);
}

void TfraMACross::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkMACrossTab::Section);
    // Columns and rows as the tree list holds them go back into the face first, because only the
    // face is written.
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    s.WriteEnd(bkMACrossTab::Section);
}

void TfraMACross::SetActive(bool enable) {
    if (enable && FTLS) {
        // The vanished group is replaced before the box is filled, so that FillCombo looks for a
        // group the plan still has. Leaving the tab skips all three steps.
        UpdateData();
        FillCombo();
        Rebuild();
    }
    TTabFrame::SetActive(enable);
}

void TfraMACross::UpdateData() {
    if (Plan && !Plan->MAView().GetGroup(FFace->Cross.GID))
        FFace->Cross.GID = GIDGesamt;
}

void TfraMACross::Rebuild() {
    // There is nothing to build before Init or after Done.
    if (!FTLS)
        return;
    std::optional<TBusyCursor> busy;
    if (Active()) {
        busy.emplace();
        Shell->Busy(QStringLiteral("MA-Kreuztabelle aufbauen"));
    }
    // The destructor ends the busy message on every way out, an exception included. A tab that is
    // not active has shown none, so it passes a null shell and Idle is not called.
    struct TIdle {
        TTabShell* Shell;
        ~TIdle() {
            if (Shell)
                Shell->Idle();
        }
    } idle{Active() ? Shell : nullptr};
    // The state of the rows is fetched before Build makes them anew, and the columns and rows go
    // back to the tree list only after it.
    FTLS->RowsFromTL();
    FFace->Build();
    {
        // The widths come from the face, kind by kind already.
        Resizing = true;
        // Resets the flag even when FieldsToTL throws. Were it left set, ColumnResized would
        // ignore every later resizing by the planner.
        struct TDone {
            bool& Flag;
            ~TDone() { Flag = false; }
        } done{Resizing};
        FTLS->FieldsToTL();
    }
    FTLS->RowsToTL();
    trl->expandAll();
    ShowStatus();
}

void TfraMACross::ShowStatus() {
    if (!Shell || !FTLS)
        return;
    Shell->SetPanelText(paPos, FTLS->RowPosition());
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

// ---- the group -----------------------------------------------------------------------------------

void TfraMACross::FillCombo() {
    if (!Plan || !FFace)
        return;
    cmbGroup->clear();
    for (const auto& g : Plan->MAView().Groups())
        ComboAddObject(*cmbGroup, g->Name, g->ID);
    ComboDropWidth(*cmbGroup);
    ComboSelectObject(*cmbGroup, FFace->Cross.GID);
    // A group missing from the list falls back to the first entry, and the call below writes that
    // entry's ID into the definition.
    if (cmbGroup->currentIndex() < 0 && cmbGroup->count() > 0)
        cmbGroup->setCurrentIndex(0);
    cmbGroupClick();
}

void TfraMACross::cmbGroupClick() {
    const QVariant gid = ComboObject(*cmbGroup);
    // An empty list has no object to offer, which gives -1. The cached cells belong to the group
    // chosen before, so they go before the repaint.
    FFace->Cross.GID = gid.isValid() ? gid.toInt() : -1;
    FFace->Cross.ClearCache();
    FTLS->Repaint();
}

// ---- actions -----------------------------------------------------------------------------------

void TfraMACross::CreateActions() {
    for (const TMenuItem* a : TabActions(tiMACross))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actFullExpand"), [this] { trl->expandAll(); });
    acl.Connect(QStringLiteral("actFullCollapse"), [this] { trl->collapseAll(); });
    acl.Connect(QStringLiteral("actCopy"), [this] { CopyTable(); });
    acl.Connect(QStringLiteral("actMACross"), [this] { EditCross(); });
    acl.SetUpdate([this] {
        // The editor comes from outside through SetEditor; until then the action stays disabled.
        if (QAction* a = Actions().Get(QStringLiteral("actMACross")))
            a->setEnabled(Editor != nullptr);
    });

    trl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(trl, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu pop(this);
        // The empty name stands for a separator, and a name without an action is left out.
        for (const char* name : {"actMAView", "actMACross", "", "actCopy"}) {
            if (!*name)
                pop.addSeparator();
            else if (QAction* a = Actions().Get(QString::fromLatin1(name)))
                pop.addAction(a);
        }
        pop.exec(trl->viewport()->mapToGlobal(pos));
    });
}

void TfraMACross::EditCross() {
    if (!Editor || !FFace)
        return;
    // The columns as they stand now go into the face first, since the editor takes its working
    // copy from there.
    FTLS->FieldsFromTL();
    Editor->SetValues(*FFace);
    // The editor refuses a table too large before it closes, so the planner keeps his changes.
    if (!Editor->Execute())
        return;
    // The undo step begins only after OK, so cancelling leaves none. It has to open before Assign
    // overwrites the definition.
    TTabStep step(*Shell, QStringLiteral("MA-Kreuztabelle ändern"));
    FFace->Cross.Assign(Editor->Cross());
    FFace->ClearSortItems();
    FFace->Cross.ClearCache();
    step.Changed();
    Rebuild();
}

void TfraMACross::CopyTable() {
    if (!FFace)
        return;
    TBusyCursor busy;
    Shell->Busy(QStringLiteral("Kopieren"));
    struct TIdle {
        TTabShell& Shell;
        ~TIdle() {
            SendProgress(QString());
            Shell.Idle();
        }
    } idle{*Shell};
    int shown = -1;
    FFace->ComputeAll([&shown](int done, int total) {
        const int percent = total > 0 ? done * 100 / total : 100;
        // Progress is sent only when the tens digit changes: of 1,000 cells, 99 done is 9 percent
        // and still step 0, while 100 done is step 1. Starting at -1 lets the first call through.
        if (percent / 10 != shown) {
            shown = percent / 10;
            SendProgress(QStringLiteral("MA-Kreuztabelle berechnen: %1 %").arg(percent));
        }
    });
    FFace->ToClipBoard();
}

void TfraMACross::ColumnResized(int column, int size) {
    if (Resizing || !FTLS)
        return;
    const auto* f = dynamic_cast<const TMACrossField*>(FTLS->ColumnToField(column));
    // Columns that are not cross-table fields, or whose kind is crNone, are resized on their own.
    if (!f || f->CResult == crNone)
        return;
    // SetColumnWidth makes the header report a resize again. The flag stops those reports from
    // coming back in here for each column.
    Resizing = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{Resizing};
    for (int c = 0; c < trl->model()->columnCount(); ++c)
        if (const auto* other = dynamic_cast<const TMACrossField*>(FTLS->ColumnToField(c));
            c != column && other && other->CResult == f->CResult && trl->Header().sectionSize(c) != size)
            trl->SetColumnWidth(c, size);
}
