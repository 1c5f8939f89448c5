// app/tabs/reports/frReports.cpp
#include "tabs/reports/frReports.h"

#include "base/unHelp.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "engine/foRepCaptions.h"
#include "files/unBlockStream.h"
#include "files/unKeptSection.h"
#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "shell/unMenus.h"
#include "plan/unPlan.h"
#include "tabs/reports/unReportKinds.h"
#include "tabs/reports/unReportsBlocks.h"
#include "vad/frVADReport.h"
#include "viewer/frReport.h"
#include "views/unZView.h"
#include "zig/foZIGCols.h"
#include "zig/frZiGReport.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Makes one tab page per entry of ReportKinds() and passes the frame protocol on to the frames on
// those pages. Frames, the pages of pgc and the list of kinds share one index, on which every
// lookup here relies. The constructor makes the frames, Init takes plan and shell and makes the
// two dialogs, and SetTables then hands tables and dialogs to the frames, so it has to come after
// Init. Invalidating only marks reports as out of date; pgcChange is the place where the current
// page's report is brought up to date.
constexpr int ZIGColsHelp = 1450;
} // namespace

TfraReports::TfraReports(const TTabInfo& tab, TReg& reg, QWidget* parent) : TTabFrame(tab, parent), Reg(reg) {
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgc);
    CreateActions();
    popR = new QMenu(this);
    popR->setObjectName(QStringLiteral("popR"));
    popR->addAction(Actions().Get(QStringLiteral("actCopy")));
    popR->addSeparator();
    popR->addAction(Actions().Get(QStringLiteral("actPageSetup")));
    popR->addAction(Actions().Get(QStringLiteral("actPrint")));
    for (const TReportKind& k : ReportKinds()) {
        auto* page = new QWidget(pgc);
        page->setObjectName(QStringLiteral("tsKind%1").arg(k.Index));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pgc->addTab(page, k.Caption);
        // The empty slot comes first because PutFrame assigns Frames[page] by index and does not
        // grow the vector.
        Frames.push_back(nullptr);
        // The frame is made without a parent; PutFrame gives it the page as parent, and through it
        // Qt deletes the frame. Frames holds plain pointers and owns nothing.
        PutFrame(pgc->count() - 1, k.Create(nullptr));
    }
    pgc->setCurrentIndex(0);
    // Connected after the pages are in place, since adding the first page to an empty QTabWidget
    // already emits currentChanged. While the tab is not active a page change builds nothing.
    connect(pgc, &QTabWidget::currentChanged, this, Guard([this] {
                if (Active())
                    pgcChange();
            }));
}

TfraReports::~TfraReports() = default;

void TfraReports::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    Actions().Connect(QStringLiteral("actCopy"), [this] {
        if (TfraReport* r = ShownReport())
            r->Copy();
    });
    Actions().Connect(QStringLiteral("actPageSetup"), [this] {
        if (TfraReport* r = ShownReport())
            r->PageSetup();
    });
    Actions().Connect(QStringLiteral("actPrint"), [this] {
        if (TfraReport* r = ShownReport())
            r->Print();
    });
    Actions().SetUpdate([this] {
        TfraReport* r = ShownReport();
        for (const char* name : {"actCopy", "actPageSetup"})
            Actions().Get(QString::fromUtf8(name))->setEnabled(r != nullptr);
        // A report without pages offers no printing.
        Actions().Get(QStringLiteral("actPrint"))->setEnabled(r && r->CanPrint());
    });
}

void TfraReports::PutFrame(int page, TfraKindReport* frame) {
    QWidget* sheet = pgc->widget(page);
    frame->setParent(sheet);
    sheet->layout()->addWidget(frame);
    frame->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frame, &QWidget::customContextMenuRequested, this,
            [this, frame](const QPoint& pos) { popR->popup(frame->mapToGlobal(pos)); });
    // Whether "Drucken..." is enabled depends on CanPrint(), which can change with a rebuilt
    // report, so the actions are updated after each one.
    connect(frame->Frame(), &TfraReport::ReportUpdated, this, [this] { Actions().Update(); });
    // A report's settings are kept in the plan file: a change of them takes no undo step, but
    // closing asks to save it.
    connect(frame, &TfraKindReport::SettingsChanged, this, [this] {
        // Shell is null until Init, and the frames exist since the constructor; a settings change
        // before then marks nothing.
        if (Shell)
            Shell->MarkChanged();
    });
    Frames[std::size_t(page)] = frame;
}

// ---- frame protocol ------------------------------------------------------------------------

void TfraReports::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    Captions = std::make_unique<TfrmRepCaptions>(Reg, this);
    // The captions belong to the reports: their help is the reports tab's.
    Captions->SetHelp([context = Tab().HelpContext] { ShowHelp(context); });
    ZIGCols = std::make_unique<TfrmZIGCols>(Reg, this);
    ZIGCols->SetHelp([] { ShowHelp(ZIGColsHelp); });
}

void TfraReports::SetTables(const TReportTables& tables) {
    for (TfraKindReport* frame : Frames) {
        // Captions stays owned by the tab; the frames get a plain pointer to the one dialog they
        // share.
        frame->Init(tables, Captions.get());
        if (auto* zig = dynamic_cast<TfraZiGReport*>(frame))
            zig->SetColumnsDialog(ZIGCols.get());
        // The callback is set only when ZDialogs is known, because EditZSetup uses it without a
        // check of its own.
        if (auto* vad = dynamic_cast<TfraVADReport*>(frame); vad && ZDialogs)
            vad->SetEditSetup([this] { return EditZSetup(); });
    }
}

void TfraReports::Done() {
    for (TfraKindReport* f : Frames)
        f->Done();
}

void TfraReports::SetNew() {
    for (TfraKindReport* f : Frames)
        f->SetNew();
}

void TfraReports::NewPlan() {
    for (TfraKindReport* f : Frames)
        f->Invalidate(chMatrix);
    if (Active())
        pgcChange();
}

void TfraReports::BlockStore(TBlockStream& s) {
    std::vector<int> pages(Frames.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = int(i);
    // Sections are written by BlockOrder, not by tab: "Standorte" is page 2 but has order 12 and
    // goes last, while "Kostenplan" on page 3 has order 2 and goes third.
    std::sort(pages.begin(), pages.end(),
              [this](int a, int b) { return KindOfTab(a).BlockOrder < KindOfTab(b).BlockOrder; });
    s.WriteBegin(bkReports::Section);
    for (int page : pages)
        Frames[std::size_t(page)]->BlockStore(s, KindOfTab(page).Section);
    s.WriteEnd(bkReports::Section);
}

void TfraReports::BlockLoad(TBlockStream& s, bool insert) {
    // An inserted plan leaves every report's settings as they are.
    if (insert) {
        TKeptSection::Skip(s, bkReports::Section);
        return;
    }
    // Every kind starts from its defaults, so that a section missing from the file, or one in
    // another place, leaves no kind with another plan's settings.
    SetNew();
    // Matching is by section number alone, so the order in the file may differ from both
    // BlockOrder and the tabs. A number without a match falls through to the next ReadBlock.
    while (s.ReadBlock(bkReports::Section)) {
        const quint16 id = s.ID();
        for (int page = 0; page < pgc->count(); ++page)
            if (KindOfTab(page).Section == id) {
                Frames[std::size_t(page)]->BlockLoad(s, id);
                break;
            }
    }
}

void TfraReports::SetActive(bool enable) {
    // Compares with the state before the switch, which is why the base class is called last. A
    // repeated call with the same state leaves the reports valid.
    if (enable != Active())
        for (TfraKindReport* f : Frames)
            f->Invalidate(chMatrix);
    if (enable && Plan)
        Plan->MAView().ClearZGCache();
    TTabFrame::SetActive(enable);
}

void TfraReports::UpdateData() {
    if (Active())
        pgcChange();
}

// Without a shell, before Init, only the actions are updated. The scope guard calls Idle on every
// way out, an exception included, and since the lock is declared after it, updates are released
// before Idle runs.
void TfraReports::pgcChange() {
    if (Shell) {
        Shell->Busy(QStringLiteral("Berichtsaufbau"));
        const auto idle = qScopeGuard([this] { Shell->Idle(); });
        const TUpdateLock lock(*this);
        // A current index of -1 is taken as page 0; at() throws should Frames be empty.
        if (TfraKindReport* f = Frames.at(std::size_t(std::max(0, pgc->currentIndex()))))
            f->SetActive(true);
        for (TPanel panel : {paPos, paState, paMode})
            Shell->SetPanelText(panel, QString());
    }
    Actions().Update();
}

bool TfraReports::EditZSetup() {
    TZView& view = Plan->ZView();
    const TZSetup* z = ZDialogs->EditSetup(*view.Setup, zpVerlag);
    if (!z)
        return false;
    // The step is opened only after the dialog has returned a setup, so cancelling leaves no undo
    // step behind.
    TTabStep step(*Shell, QStringLiteral("Zeitungseinstellungen"));
    view.SetSetup(*z);
    step.Changed();
    return true;
}

// ---- kinds ---------------------------------------------------------------------------------

QString TfraReports::PaperTooSmallFor() const {
    // Goes through the kinds in tab order and returns the caption of the first report that does
    // not fit, or an empty string. Frames whose report is not made yet are passed over.
    for (TfraKindReport* frame : Frames)
        if (TfraReport* r = frame ? frame->Frame() : nullptr; r && r->Report() && r->Report()->SheetTooSmall())
            return r->Caption();
    return {};
}

// A page out of range, such as -1, yields the first kind, so the reference is valid as long as the
// list has an entry.
const TReportKind& TfraReports::KindOfTab(int page) const {
    const auto& kinds = ReportKinds();
    return page >= 0 && std::size_t(page) < kinds.size() ? kinds[std::size_t(page)] : kinds.front();
}

// The kind's number is not its page: kind 12 is on page 2 and kind 2 on page 3. An unknown number
// gives -1, which KindFrame turns into null.
int TfraReports::TabOfKind(int kind) const {
    const auto& kinds = ReportKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].Index == kind)
            return int(i);
    return -1;
}

TfraKindReport* TfraReports::KindFrame(int kind) const {
    const int page = TabOfKind(kind);
    return page < 0 ? nullptr : Frames[std::size_t(page)];
}

TfraReport* TfraReports::ShownReport() const {
    const int page = pgc->currentIndex();
    return page < 0 ? nullptr : Frames[std::size_t(page)]->Frame();
}
