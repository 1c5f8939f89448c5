// app/main/foMain.cpp
#include "main/foMain.h"

#include "base/unAppError.h"
#include "base/unHelp.h"
#include "base/unMainRequest.h"
#include "columns/foCols.h"
#include "columns/foGfKCols.h"
#include "columns/foIVWCols.h"
#include "dialogs/map/foMapEdit.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "files/unBlockStream.h"
#include "zielgruppen/foMAFind.h"
#include "zielgruppen/foMAGebiet.h"
#include "zielgruppen/foMAGroup.h"
#include "zielgruppen/foMAView.h"
#include "gui/unBusy.h"
#include "gui/unRegForms.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "views/unZView.h"
#include "settings/unReg.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/kosten/frKosten.h"
#include "tabs/macross/foMACross.h"
#include "tabs/macross/frMACross.h"
#include "tabs/map/frMap.h"
#include "tabs/maplan/foMAKKlassen.h"
#include "tabs/maplan/foMAPlan.h"
#include "tabs/maplan/frMAPlan.h"
#include "tabs/orte/frOrte.h"
#include "tabs/reports/frReports.h"
#include "tabs/schalt/frSchalt.h"
#include "tabs/streu/frStreu.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// "&" in a file name or an undo caption is a character, not a mnemonic.
QString ActionText(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Makes an action that belongs to owner. The object name matters beyond debugging: WindowAction
// finds the window's actions by it when the tab menus are built. The caption is decoded as UTF-8
// because several captions hold umlauts.
QAction* NewAction(QWidget* owner, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
    auto* a = new QAction(QString::fromUtf8(caption), owner);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcut(shortcut);
    // On the window itself, so that its shortcuts work on every tab.
    owner->addAction(a);
    return a;
}

} // namespace

TTabFrame* CreateFrame(const TTabInfo& tab, TReg& reg, QWidget* parent) {
    // There is no default branch, so that a compiler can warn when a tab index is added without a
    // frame. tiCount is listed just to complete the enumeration. The new frame belongs to parent.
    switch (tab.Index) {
    case tiAuswahl: return new TfraAuswahl(tab, parent);
    case tiOrte: return new TfraOrte(tab, parent);
    case tiKosten: return new TfraKosten(tab, parent);
    case tiStreu: return new TfraStreu(tab, parent);
    case tiSchalt: return new TfraSchalt(tab, parent);
    case tiMAPlan: return new TfraMAPlan(tab, parent);
    case tiMACross: return new TfraMACross(tab, parent);
    case tiMap: return new TfraMap(tab, parent);
    case tiReports: return new TfraReports(tab, reg, parent);
    case tiCount: break;
    }
    Q_UNREACHABLE();
    return nullptr;
}

// ---- creation and destruction --------------------------------------------------------------

TfrmMain::TfrmMain(TReg& reg, TFrameFactory factory, QWidget* parent) : QMainWindow(parent), Reg(reg) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(TReg::AppName());
    setMinimumSize(300, 300);
    setAcceptDrops(true);

    auto* panMain = new QWidget(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    auto* layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    pgc = new QTabWidget(panMain);
    pgc->setObjectName(QStringLiteral("pgc"));
    pgc->setDocumentMode(true);
    layout->addWidget(pgc);
    setCentralWidget(panMain);
    for (int i = 0; i < TabCount; ++i) {
        const TTabInfo& tab = TabInfo(i);
        // A factory passed in may put other frames in place of the real ones. That is why the
        // wiring below asks for each concrete class with dynamic_cast and skips a tab whose frame
        // is of another class.
        TTabFrame* frame = factory ? factory(tab, pgc) : CreateFrame(tab, Reg, pgc);
        Frames[std::size_t(i)] = frame;
        pgc->addTab(frame, tab.Caption);
        // No tab has been activated at this point. Init ends by calling TabChanged, which
        // activates the first one through SetFrameActive.
        frame->Actions().Suspend(true);
    }

    // Panel widths in letters "a" of the status bar's font; the message panel takes the rest.
    const int a = statusBar()->fontMetrics().horizontalAdvance(QLatin1Char('a'));
    for (int p = 0; p < int(Panels.size()); ++p) {
        auto* label = new QLabel(statusBar());
        label->setObjectName(QStringLiteral("staPanel%1").arg(p));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment((p == paPos ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (p == paMessage)
            label->setMinimumWidth(18 * a);
        else
            label->setFixedWidth(18 * a);
        statusBar()->addWidget(label, p == paMessage ? 1 : 0);
        Panels[std::size_t(p)] = label;
    }
    statusBar()->setSizeGripEnabled(true);

    // The column manager and the two dialog sets are made once and shared: the tabs below get
    // references to the same objects. They must therefore exist before the wiring starts and
    // outlive the frames' use of them.
    FCols = new TfrmCols(TDialogEnv{&Reg, ShowHelp}, this);
    FZDialogs = std::make_unique<TZDialogs>(&Reg, this);
    FDialogs = std::make_unique<TBuchungDialogs>(&Reg, this);
    if (auto* auswahl = dynamic_cast<TfraAuswahl*>(Frames[tiAuswahl])) {
        auswahl->SetColumnManager(*FCols);
        auswahl->SetZDialogs(*FZDialogs);
        auswahl->SetBuchungDialogs(*FDialogs);
    }
    if (auto* kosten = dynamic_cast<TfraKosten*>(Frames[tiKosten])) {
        kosten->SetColumnManager(*FCols);
        kosten->SetZDialogs(*FZDialogs);
        kosten->SetBuchungDialogs(*FDialogs);
    }
    if (auto* orte = dynamic_cast<TfraOrte*>(Frames[tiOrte])) {
        orte->SetColumnManager(*FCols);
        orte->SetDialogEnv(TDialogEnv{&Reg, ShowHelp});
    }
    // These four windows build on each other: the group window takes the area and find windows by
    // reference, and the view window takes the group window. The order of creation follows from
    // that.
    FMAFind = new TfrmMAFind(&Reg, ShowHelp, this);
    FMAGebiet = new TfrmMAGebiet(TDialogEnv{&Reg, ShowHelp}, this);
    FMAGroup = new TfrmMAGroup(TDialogEnv{&Reg, ShowHelp}, *FMAGebiet, *FMAFind, this);
    FMAView = new TfrmMAView(&Reg, ShowHelp, *FMAGroup, this);
    FMAView->Steps = this;
    if (auto* maPlan = dynamic_cast<TfraMAPlan*>(Frames[tiMAPlan])) {
        // Both new windows have the main window as their parent, so Qt deletes them with it; the
        // tab merely receives references and must not delete them.
        maPlan->SetWindows(*FMAView, *new TfrmMAPlan(TDialogEnv{&Reg, ShowHelp}, this),
                           *new TfrmMAKKlassen(&Reg, this));
        maPlan->SetZDialogs(*FZDialogs);
    }
    if (auto* maCross = dynamic_cast<TfraMACross*>(Frames[tiMACross])) {
        auto* editor = new TfrmMACross(TDialogEnv{&Reg, ShowHelp}, *FMAGroup, *FMAFind, this);
        editor->Steps = this;
        maCross->SetEditor(*editor);
    }
    if (auto* streu = dynamic_cast<TfraStreu*>(Frames[tiStreu])) {
        streu->SetBuchungDialogs(*FDialogs);
        streu->SetZDialogs(*FZDialogs);
    }
    if (auto* schalt = dynamic_cast<TfraSchalt*>(Frames[tiSchalt])) {
        schalt->SetColumnManager(*FCols);
        schalt->SetZDialogs(*FZDialogs);
    }
    if (auto* reports = dynamic_cast<TfraReports*>(Frames[tiReports])) {
        reports->SetZDialogs(*FZDialogs);
        // The map tab gets a callback instead of the reports tab itself. The paper check runs when
        // the map calls it, so its answer reflects the reports at that moment.
        if (auto* map = dynamic_cast<TfraMap*>(Frames[tiMap]))
            map->SetPaperCheck([reports] { return reports->PaperTooSmallFor(); });
    }

    // The actions come before the menus, because CreateMenus puts the action pointers straight
    // into them and looks up others by object name; an action that does not exist by then would be
    // left out of its menu.
    CreateActions();
    CreateTools();
    CreateMenus();
    for (const int t : {tiAuswahl, tiMAPlan, tiMACross})
        Frames[std::size_t(t)]->Actions().Connect(QStringLiteral("actMAView"), [this] { ShowMAView(); });
    ShowMenus(tiAuswahl);
    // Tab changes before the end of Init are ignored, as the frames have no plan yet. Init calls
    // TabChanged itself once a plan is loaded.
    connect(pgc, &QTabWidget::currentChanged, this, [this](int index) {
        if (Initialised)
            TabChanged(index);
    });

    FStates.SetMax(Reg.OptStates);
    // Maximised; the work area as its size too, for desktops whose window manager does not maximise
    // (and as the size it returns to). A kept placement that fits the screen takes over when the
    // window is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    LoadForm(Reg, *this, QStringLiteral("Orv"));
}

TfrmMain::~TfrmMain() {
    setAcceptDrops(false);
    FPlanStream.reset();
    // The request handler set in Init captures this window. It is taken away before the members
    // go, so that a request sent during the teardown does not reach a half-destroyed window.
    if (Initialised)
        SetOnMainRequest({});
    TryShow([this] { SaveForm(Reg, *this, QStringLiteral("Orv")); });
    FDialogs.reset();
    if (Initialised)
        for (TTabFrame* f : Frames)
            TryShow([f] { f->Done(); });
    // After the frames: a frame may still tell them of its focus while it goes.
    FZDialogs.reset();
    RequestBusy.reset();
    // The map editor works on the map: it goes before it.
    delete FMapEdit;
    FMapEdit = nullptr;
    // The map was built over a reference to the plan, so it has to go first; the plan is the last
    // of these objects to be released.
    FMap.reset();
    FPlan.reset();
}

void TfrmMain::CreateActions() {
    actNew = NewAction(this, "actNew", "Neu");
    actOpen = NewAction(this, "actOpen", "Öffnen...");
    actOpenAgain = NewAction(this, "actOpenAgain", "Wieder öffnen");
    mnuOpenAgain = new QMenu(this);
    for (int n = 1; n <= 4; ++n) {
        QAction* a = NewAction(this, "actOpenAgain", "");
        // NewAction gave all four entries the name of the parent action. The number makes them
        // distinct, for example actOpenAgain1, so that a search by name is not ambiguous.
        a->setObjectName(QStringLiteral("actOpenAgain%1").arg(n));
        mnuOpenAgain->addAction(a);
        actOpenAgainN[std::size_t(n)] = a;
        // The number is captured by value and names the entry in the list of last plans;
        // UpdateActions writes the caption from the same entry, so the two must keep the same
        // numbering.
        connect(a, &QAction::triggered, this, Guard([this, n] { OpenAgain(n); }));
    }
    actOpenAgain->setMenu(mnuOpenAgain);
    actInsert = NewAction(this, "actInsert", "Einfügen...");
    actSave = NewAction(this, "actSave", "Speichern");
    actSaveAs = NewAction(this, "actSaveAs", "Speichern unter...");
    actExportBuchungen = NewAction(this, "actExportBuchungen", "Buchungen exportieren...");
    actImport = NewAction(this, "actImport", "Importieren...");
    actProperties = NewAction(this, "actProperties", "Eigenschaften...");
    actExit = NewAction(this, "actExit", "Beenden");
    actUndo = NewAction(this, "actUndo", "Rückgängig machen", QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedo = NewAction(this, "actRedo", "Wiederholen", QKeySequence(Qt::CTRL | Qt::Key_Y));
    actOptions = NewAction(this, "actOptions", "Optionen...");
    actTotals = NewAction(this, "actTotals", "Zusammenfassung...", QKeySequence(Qt::Key_F11));
    actHelpContent = NewAction(this, "actHelpContent", "Inhalt");
    actHelpNew = NewAction(this, "actHelpNew", "Neu in Orv");
    actPartner = NewAction(this, "actPartner", "Ansprechpartner");
    actInfo = NewAction(this, "actInfo", "Info");

    // A new plan replaces the current one, so the user is asked about saving first; when
    // AskSavePlan answers false, the current plan stays.
    connect(actNew, &QAction::triggered, this, Guard([this] {
                if (AskSavePlan())
                    PlanNew(false);
            }));
    connect(actOpen, &QAction::triggered, this, Guard([this] { OpenPlan(); }));
    connect(actInsert, &QAction::triggered, this, Guard([this] { InsertPlan(); }));
    connect(actSave, &QAction::triggered, this, Guard([this] { Save(); }));
    connect(actSaveAs, &QAction::triggered, this, Guard([this] { SavePlanAs(); }));
    connect(actExportBuchungen, &QAction::triggered, this, Guard([this] { ExportBookings(); }));
    connect(actImport, &QAction::triggered, this, Guard([this] { ImportData(); }));
    connect(actExit, &QAction::triggered, this, Guard([this] { close(); }));
    connect(actUndo, &QAction::triggered, this, Guard([this] { Undo(); }));
    connect(actRedo, &QAction::triggered, this, Guard([this] { Redo(); }));
    connect(actHelpContent, &QAction::triggered, this, Guard([] { ShowHelp(HelpContext::Content); }));
    connect(actHelpNew, &QAction::triggered, this, Guard([] { ShowHelp(HelpContext::NewInBuild); }));
    connect(actPartner, &QAction::triggered, this, Guard([] { ShowHelp(HelpContext::Partner); }));
    // OnInfo is tested when the action is triggered, so it may be set after the window was made.
    // Without it the action does nothing.
    connect(actInfo, &QAction::triggered, this, Guard([this] {
                if (OnInfo)
                    OnInfo();
            }));
    // F1: the help of the tab in front.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The tab is determined when F1 is pressed. While no tab is active yet, the index is negative
    // and the table of contents is shown instead of reading TabInfo out of range.
    connect(help, &QShortcut::activated, this,
            Guard([this] { ShowHelp(ActiveTab() >= 0 ? TabInfo(ActiveTab()).HelpContext : HelpContext::Content); }));
}

// Searches the window's children by object name and gives null for an unknown name; AddItems then
// leaves the entry out.
QAction* TfrmMain::WindowAction(const QString& name) const { return findChild<QAction*>(name); }

// Turns menu descriptions into entries and calls itself for submenus, so they may be nested. An
// item's Window flag decides whether its action is looked up in the window or in the tab's frame.
// An action found in neither place leaves no gap and raises no error.
void TfrmMain::AddItems(QMenu& menu, const std::vector<TMenuItem>& items, TTabFrame& frame) {
    for (const TMenuItem& i : items) {
        if (i.IsSeparator()) {
            menu.addSeparator();
        } else if (i.IsSubmenu()) {
            QMenu* sub = menu.addMenu(i.Caption);
            AddItems(*sub, i.Items, frame);
        } else if (QAction* a = i.Window ? WindowAction(i.Action) : frame.Actions().Get(i.Action)) {
            menu.addAction(a);
        }
    }
}

QMenu* TfrmMain::BuildMenu(const QString& title, const std::vector<TMenuItem>& items, TTabFrame& frame) {
    // The window owns the menu, not the menu bar. It stays alive while another tab's menus are
    // shown.
    auto* menu = new QMenu(title, this);
    AddItems(*menu, items, frame);
    return menu;
}

// Builds one complete set of menus per tab, once; later ShowMenus merely swaps the sets. The order
// is File, Edit, the tab's own menus, Extras, Help. The window's actions are shared by the sets,
// so enabling or renaming one of them shows on every tab.
void TfrmMain::CreateMenus() {
    for (int t = 0; t < TabCount; ++t) {
        TTabFrame& frame = *Frames[std::size_t(t)];
        const TTabMenu& tab = TabMenu(t);
        // A frame made by a test's factory may not make the actions of its tab's menus itself.
        for (const TMenuItem* i : TabActions(t))
            frame.Actions().Add(i->Action, i->Caption, i->Shortcut);
        std::vector<QMenu*>& menus = Menus[std::size_t(t)];

        QMenu* file = new QMenu(MenuTitle::File(), this);
        file->addActions({actNew, actOpen, actOpenAgain, actInsert});
        file->addSeparator();
        file->addActions({actSave, actSaveAs});
        AddItems(*file, tab.File, frame);
        file->addSeparator();
        file->addAction(actImport);
        file->addSeparator();
        file->addAction(actProperties);
        file->addSeparator();
        file->addAction(actExit);
        // Refreshed each time the menu opens, because the list of last plans and the availability
        // of the import can have changed since the last UpdateActions.
        connect(file, &QMenu::aboutToShow, this, [this] { TryShow([this] { UpdateActions(); }); });
        menus.push_back(file);

        QMenu* edit = new QMenu(MenuTitle::Edit(), this);
        edit->addActions({actUndo, actRedo});
        // The tab's extras are just remembered here, since their menu comes after the tab's own
        // ones. The pointer refers into the static-looking description held by tab and is used
        // before this loop pass ends.
        const std::vector<TMenuItem>* extras = nullptr;
        for (const TMenu& m : tab.Menus) {
            if (m.Title == MenuTitle::Edit()) {
                edit->addSeparator();
                AddItems(*edit, m.Items, frame);
            } else if (m.Title == MenuTitle::Extras()) {
                extras = &m.Items;
            }
        }
        menus.push_back(edit);
        for (const TMenu& m : tab.Menus)
            if (m.Title != MenuTitle::Edit() && m.Title != MenuTitle::Extras())
                menus.push_back(BuildMenu(m.Title, m.Items, frame));

        QMenu* extrasMenu = new QMenu(MenuTitle::Extras(), this);
        // The Extras menu exists on every tab because of the options and the summary; the
        // separator is added just when the tab has entries of its own above them.
        if (extras) {
            AddItems(*extrasMenu, *extras, frame);
            extrasMenu->addSeparator();
        }
        extrasMenu->addAction(actOptions);
        extrasMenu->addSeparator();
        extrasMenu->addAction(actTotals);
        menus.push_back(extrasMenu);

        QMenu* help = new QMenu(MenuTitle::Help(), this);
        help->addActions({actHelpContent, actHelpNew, actPartner});
        help->addSeparator();
        help->addAction(actInfo);
        menus.push_back(help);
    }
}

void TfrmMain::ShowMenus(int index) {
    // Clearing removes the entries from the bar but does not delete the menus, which belong to the
    // window. They can be put back when their tab is shown again.
    menuBar()->clear();
    for (QMenu* m : Menus[std::size_t(index)])
        menuBar()->addMenu(m);
}

// ---- start -------------------------------------------------------------------------------

void TfrmMain::Init(std::unique_ptr<TPlan> plan, const QStringList& args) {
    // The plan comes first: the subscriptions, the map and the frames below all refer to it. It is
    // kept for the life of the window, and loading fills it later in this method.
    FPlan = std::move(plan);
    // Some changes of the bookings take no undo step (an insertion day set in the distribution
    // plan, a date edited in the insertion plan): the plan is changed all the same.
    FChangesFollowed = FPlan->Events().BookingsChanged.Subscribe([this] { FStates.Changed = true; });
    // The quarters and years the data files hold, once; the planner's ticks stay from then on.
    FCols->IVWCols().Init();
    FCols->GfKCols().Init();
    FZDialogs->Follow(FPlan->Events());
    SetOnMainRequest([this](quint8 code, const QVariant& arg, QVariant& result) { HandleRequest(code, arg, result); });
    FMap = std::make_unique<TMap>(*FPlan);
    for (TTabFrame* f : Frames)
        f->Init(*FPlan, *this);
    // The reports read the tables of the other tabs, which have them now.
    if (auto* reports = Requests<TReportsRequests>(tiReports)) {
        TReportTables tables;
        tables.Plan = FPlan.get();
        // A report brings in what is still being done in a table through the table's tab.
        const auto update = [this](TTabIndex t) { return [frame = Frames[t]] { frame->UpdateData(); }; };
        // One update serves two tables here, as both come from the same tab. The callbacks hold
        // the frame pointer by value, so they stay valid after this block and its local helper are
        // gone.
        tables.GUpdate = tables.ZUpdate = update(tiAuswahl);
        tables.KUpdate = update(tiKosten);
        tables.OGUpdate = update(tiOrte);
        tables.StreuUpdate = update(tiStreu);
        tables.SchaltUpdate = update(tiSchalt);
        tables.MUpdate = update(tiMAPlan);
        tables.CUpdate = update(tiMACross);
        for (TTabFrame* f : Frames)
            if (auto* source = dynamic_cast<TReportSource*>(f))
                source->AddReportTables(tables);
        // The booking and MA plan tables belong to their tabs, which hand them out as they are.
        if (auto* kosten = dynamic_cast<TfraKosten*>(Frames[tiKosten]))
            tables.KFace = kosten->Face();
        if (auto* streu = dynamic_cast<TfraStreu*>(Frames[tiStreu]))
            tables.StreuFace = streu->Face();
        if (auto* schalt = dynamic_cast<TfraSchalt*>(Frames[tiSchalt]))
            tables.SchaltFace = schalt->Face();
        if (auto* maPlan = dynamic_cast<TfraMAPlan*>(Frames[tiMAPlan]))
            tables.MFace = maPlan->Face();
        if (auto* maCross = dynamic_cast<TfraMACross*>(Frames[tiMACross]))
            tables.CFace = maCross->Face();
        // Handed over last, after the frames and the casts above have filled the structure. A
        // table whose tab has a frame of another class keeps its initial value.
        reports->SetTables(tables);
    }
    InitTools();
    // From here on tab changes are followed, closing asks about unsaved changes and the destructor
    // calls Done on the frames. It is set before a plan is loaded, but after the frames have gone
    // through Init.
    Initialised = true;

    // Exactly one argument is taken as the plan to open. With none, or with two or more, the last
    // plan is opened if the option asks for it and its file still exists; otherwise the window
    // starts with a new plan.
    if (args.size() == 1) {
        LoadPlan(args.first(), false);
    } else if (const QString last = Reg.GetLastPlan(0);
               Reg.OptLastPlan && last != TReg::NewPlanName() && QFileInfo(last).isFile()) {
        LoadPlan(last, false);
    } else {
        PlanNew(false);
    }

    pgc->setCurrentIndex(tiAuswahl);
    // Called directly, because QTabWidget sends no signal when the tab is already in front. If the
    // line above did send one, the second call finds Active equal to index and does not deactivate
    // the tab first.
    TabChanged(tiAuswahl);
    pgc->setFocus();
    UpdateActions();
}

// ---- tabs --------------------------------------------------------------------------------

int TfrmMain::ActiveTab() const { return Active; }

void TfrmMain::SetActiveTab(int index) { pgc->setCurrentIndex(index); }

void TfrmMain::TabChanged(int index) {
    // The old tab is left while Active still names it. Leaving and entering run in separate
    // TryShow calls, so the switch goes on to the new tab after a failure in the old one.
    // Selecting the active tab again skips this step.
    if (Active >= 0 && Active != index) {
        TBusyCursor busy;
        TryShow([this] { SetFrameActive(Active, false); });
    }
    Active = index;
    HideToolWindows(index);
    ShowMenus(index);
    // Paints at once instead of waiting for the event loop, so that the new page is visible while
    // its activation is still working.
    pgc->repaint();
    TryShow([this, index] { SetFrameActive(index, true); });
}

void TfrmMain::SetFrameActive(int index, bool enable) {
    // An index outside the tabs, such as the negative one for no active tab, is ignored.
    if (index >= 0 && index < TabCount)
        Frames[std::size_t(index)]->SetActive(enable);
}

// Uses at() for its range check: a wrong panel number, also a negative one turned into a huge
// unsigned value, raises std::out_of_range instead of reading past the end.
QString TfrmMain::PanelText(int panel) const { return Panels.at(std::size_t(panel))->text(); }

// ---- frame protocol ----------------------------------------------------------------------

void TfrmMain::FramesNewPlan() {
    // Following a plan edits no booking: the heads and the summary share each total.
    const TZView::TTotalsScope totals(FPlan->ZView());
    // The shared dialogs follow the plan before the frames do, since the frames use them and may
    // not meet the old plan's state there.
    FZDialogs->PlanChanged();
    FDialogs->PlanChanged();
    {
        // The lists show their columns one after the other; the summary builds its rows once, below.
        const TfrmTotal::TSuspend suspend(*FAreaWindows.Total);
        for (TTabFrame* f : Frames)
            f->NewPlan();
    }
    // Stands after the inner block so that the summary is no longer suspended when the tool
    // windows take over the plan. The totals scope still covers it.
    ToolsNewPlan();
    // The tab in front is activated again for the new plan. If there is none yet, as in the first
    // load, TabChanged does this at the end of Init.
    if (Active >= 0)
        SetFrameActive(Active, true);
}

// ---- dropped files -------------------------------------------------------------------------

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts whatever carries URLs, without looking at their kind or number; DropFiles has to
    // deal with unsuitable ones.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        files << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    event->acceptProposedAction();
    // Runs through TryShow because an exception must not pass through Qt's event handling.
    TryShow([&] { DropFiles(files); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Starts as false, so that an exception while asking or saving keeps the window open and the
    // changes are not lost.
    bool mayClose = false;
    TryShow([&] { mayClose = Finished || !Initialised || AskSavePlan(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    // Finished is set before the signal goes out. A further close event then passes without a
    // question, and Closed is sent just once.
    if (!Finished) {
        Finished = true;
        Q_EMIT Closed();
    }
}

// ---- actions ----------------------------------------------------------------------------

QString StepCaption(const QString& action, const QString& step) {
    // With a step named "Import" the caption reads "Wiederholen: Import"; without a step it is the
    // plain action name with no colon.
    return step.isEmpty() ? action : action + QStringLiteral(": ") + step;
}

void TfrmMain::UpdateActions() {
    // An empty name means that there is no step to go back to, so one value decides both the
    // caption and whether the action is enabled. The redo action works in the same way.
    const QString undo = FStates.UndoName();
    actUndo->setEnabled(!undo.isEmpty());
    actUndo->setText(ActionText(StepCaption(QStringLiteral("Rückgängig machen"), undo)));
    const QString redo = FStates.RedoName();
    actRedo->setEnabled(!redo.isEmpty());
    actRedo->setText(ActionText(StepCaption(QStringLiteral("Wiederholen"), redo)));
    actExportBuchungen->setEnabled(Requests<TKostenRequests>(tiKosten) != nullptr);
    actImport->setEnabled(ImportDialog != nullptr);

    // Entry 0 is the plan that Init may reopen, so the submenu starts at entry 1. An unused entry
    // holds the name for a new plan; if the first is unused, the submenu is disabled.
    actOpenAgain->setEnabled(Reg.GetLastPlan(1) != TReg::NewPlanName());
    for (int n = 1; n <= 4; ++n) {
        QAction* a = actOpenAgainN[std::size_t(n)];
        const QString plan = Reg.GetLastPlan(n);
        a->setVisible(plan != TReg::NewPlanName());
        // For a second entry called "A&B" the text is set to "2 A&&B", which the menu shows as "2
        // A&B".
        a->setText(QString::number(n) + QLatin1Char(' ') + ActionText(plan));
    }
}

// ---- status bar and busy state -----------------------------------------------------------

void TfrmMain::SetMessage(const QString& text) {
    Panels[paMessage]->setText(text);
    // Repaints immediately, so that the message also appears during long work that does not return
    // to the event loop.
    Panels[paMessage]->repaint();
}

void TfrmMain::ShowMAView() {
    if (!FPlan)
        return;
    // The values are set before the window is shown, so it does not appear with those of an
    // earlier call. The same window is reused by the three tabs that offer it; if it is already
    // open, it is filled again and brought to the front.
    FMAView->SetValues(*FPlan);
    FMAView->show();
    FMAView->raise();
    FMAView->activateWindow();
}
