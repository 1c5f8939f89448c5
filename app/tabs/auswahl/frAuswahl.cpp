// app/tabs/auswahl/frAuswahl.cpp
#include "tabs/auswahl/frAuswahl.h"

#include "gebiete/unGFace.h"
#include "tabs/shared/frAreaMap.h"
#include "base/unAppError.h"
#include "base/unError.h"
#include "base/unSplitter.h"
#include "booking/unBuchung.h"
#include "dialogs/gebiete/foGFilter.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/map/foXGrenze.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "gui/unBusy.h"
#include "gui/unControls.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "shell/unTabColumns.h"
#include "map/unMap.h"
#include "zeitungen/unZFace.h"
#include "plan/unOptimizer.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "viewer/frKindReport.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "widgets/unScreenMap.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The selection map's widest view, in pixels per cell: the whole country.
constexpr double MapFMin = 0.02;

// The area levels the level box offers, in its order.
constexpr TGebietsArt OfferedArten[] = {gaNation, gaLand, gaBezirk, gaKreis, gaGem, gaNGebiet, gaNRaum};

} // namespace

TfraAuswahl::TfraAuswahl(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFont(TAreaMapPanel::TabFont(11));
    setFocusPolicy(Qt::NoFocus);

    // The area list beside the map, with the level box in the list's first header cell.
    panG = new TAreaMapPanel(this);
    panG->setObjectName(QStringLiteral("panG"));
    trlG = panG->trl;
    trlG->setObjectName(QStringLiteral("trlG"));
    splG = panG->spl;
    splG->setObjectName(QStringLiteral("splG"));
    panMapTotal = panG->Map;
    panMapHead = panG->Map->panMapHead;
    labMapHead = panG->Map->labMapHead;
    trbZoom = panG->Map->trbZoom;
    panMap = panG->Map->panMap;
    cmbGArt = panG->cmbGArt;
    connect(cmbGArt, &QComboBox::activated, this, [this](int index) { TryShow([&] { cmbGArtClick(index); }); });
    panG->Moved = [this] { splMoved(); };
    splT = new TSplitter(Qt::Horizontal, this);
    splT->setObjectName(QStringLiteral("splT"));
    trlZ = new TTreeList(this);
    trlZ->setObjectName(QStringLiteral("trlZ"));
    for (TTreeList* trl : {trlG, trlZ})
        trl->installEventFilter(this);

    splT->Moving = [this](int length) {
        TryShow([&] {
            FPanGSize = std::clamp(length, 1, std::max(FrameLength() - 1, 1));
            PlaceParts();
            splMoved();
        });
    };
    splT->Moved = [this] { TryShow([this] { splMoved(); }); };

    CreateActions();
    CreatePopups();
    SizesFromRatios();
    PlaceParts();
}

TfraAuswahl::~TfraAuswahl() {
    // The bindings go before the faces they show.
    FZTLS.reset();
    FGTLS.reset();
}

void TfraAuswahl::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    TFrameActions& acl = Actions();
    // Not in the window's menu: the popup menus' and the booking automatic's.
    acl.Add(QStringLiteral("actSetUntil"), QStringLiteral("Bis hier belegen"));
    acl.Add(QStringLiteral("actBuchAuto"), QStringLiteral("Buchungsautomatik"));
    for (const char* name : {"actVert", "actBelegteOben", "actBuchAuto", "actAnzeige", "actBeilage"})
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setCheckable(true);
    const auto on = [&acl](const char* name, std::function<void()> run) {
        acl.Connect(QString::fromLatin1(name), std::move(run));
    };
    // ---- views
    on("actVert", [this] {
        SetVertical(!FVertical);
        SetRatios(NormalRatio(), 0.5);
        ScreenMap->FitBelegung();
    });
    on("actNView", [this] { SetRatios(NormalRatio(), 0.5); });
    on("actGView", [this] { SetRatios(1, 1); });
    on("actMView", [this] { SetRatios(1, 0); });
    on("actGMView", [this] { SetRatios(1, 0.5); });
    on("actZView", [this] { SetRatios(0, 0.5); });
    on("actGZView", [this] { SetRatios(NormalRatio(), 1); });
    // ---- lists
    on("actBelegteOben", [this] { ToggleBelegteOben(); });
    on("actFullCollapse", [this] {
        if (TTreeList* trl = FocusedList())
            trl->collapseAll();
    });
    on("actFullExpand", [this] {
        if (TTreeList* trl = FocusedList()) {
            Shell->Busy(QStringLiteral("Baum aktualisieren"));
            const auto idle = qScopeGuard([this] { Shell->Idle(); });
            trl->expandAll();
        }
    });
    on("actMarkAll", [this] {
        if (TTreeList* trl = FocusedList())
            trl->selectAll();
    });
    on("actCopy", [this] {
        if (FGTLS->Focused())
            FGFace->ToClipBoard(FGTLS->GetSelected(false));
        else if (FZTLS->Focused())
            FZFace->ToClipBoard(FZTLS->GetSelected(false));
        else if (panMapTotal->MapFocused())
            ScreenMap->ToClipboard();
    });
    on("actGKZExport", [this] { FGFace->GKZToClipBoard(FGTLS->GetSelected(false)); });
    on("actFilterBel", [this] { FilterRows(true); });
    on("actFilterReset", [this] {
        TTabStep step(*Shell, QStringLiteral("Filter entfernen"));
        step.Changed();
        FilterRows(false);
    });
    // ---- bookings
    on("actSetBelegung", [this] { BookRows(true, false); });
    on("actResetBelegung", [this] { BookRows(false, false); });
    on("actSetUntil", [this] { BookRows(true, true); });
    on("actResetAll", [this] { ResetAll(); });
    on("actExample", [this] { SetExample(); });
    on("actAbstand", [this] {
        Shell->Busy(QStringLiteral("Abstand berechnen"));
        const auto idle = qScopeGuard([this] { Shell->Idle(); });
        Plan->GView().SetAbstand();
        FGTLS->Refresh({gvAbstandZuKm, gvAbstandZuGKZ, gvAbstandZuName});
    });
    on("actClearExtras", [this] {
        Shell->UndoStepQuiet(QStringLiteral("Zusätze zur Zeitungsauswahl löschen"));
        Plan->ZView().ExtraClear();
        RebuildZRows(true);
        ShowStatus();
    });
    on("actClearExtra", [this] {
        auto* r = dynamic_cast<TZRow*>(FocusedZRow());
        if (!r || !r->Basis->IsExtra())
            return;
        Shell->UndoStepQuiet(QStringLiteral("Zusatz zur Zeitungsauswahl löschen"));
        r->Basis->SetExtra(false);
        RebuildZRows(true);
        ShowStatus();
    });
    on("actBuchAuto", [this] {
        TTabStep step(*Shell, QStringLiteral("Buchungsautomatik"));
        step.Changed();
        Plan->ZView().SetBuchAuto(!Plan->ZView().Setup->BuchAuto);
    });
    on("actOptimize", [this] { Optimize(); });
    on("actPreis", [this] { Kostenreduktion(); });
    // ---- map
    on("actMapFit", [this] { ScreenMap->FitBelegung(); });
    on("actShowOnMap", [this] { ShowOnMap(); });
    acl.SetUpdate([this] { UpdateActions(); });
}

void TfraAuswahl::CreatePopups() {
    TFrameActions& acl = Actions();
    popG = ActionMenu(*this, acl,
                      {"actGSpalten", "actGInfo", "-", "actGFind", "actBelegteOben", "-", "actFilter", "actFilterBel",
                       "actFilterReset", "-", "actMarkAll", "actCopy", "-", "actSetBelegung", "actResetBelegung",
                       "actSetUntil", "actResetAll", "actExample", "-", "actShowOnMap"});
    popZ = ActionMenu(*this, acl,
                      {"actZSetup", "actZSpalten", "actZInfo", "actXGrenze", "-", "actZFind", "actKFind",
                       "actClearExtras", "-", "actMarkAll", "actCopy", "-", "actSetBelegung", "actResetBelegung",
                       "actSetUntil", "actResetAll", "actExample"});
    popM = ActionMenu(*this, acl, {"actMapFit", "actMapEdit", "actGFind", "actCopy"});
    PopupOn(*trlG, *popG, acl);
    PopupOn(*trlZ, *popZ, acl);
    PopupOn(*panMapTotal, *popM, acl);
}

TTreeList* TfraAuswahl::FocusedList() const {
    if (TTLSource* tls = FocusedTLS())
        return &tls->Trl();
    return nullptr;
}

TTLSource* TfraAuswahl::FocusedTLS() const {
    if (FGTLS && FGTLS->Focused())
        return FGTLS.get();
    if (FZTLS && FZTLS->Focused())
        return FZTLS.get();
    return nullptr;
}

void TfraAuswahl::UpdateActions() {
    TFrameActions& acl = Actions();
    const auto set = [&acl](const char* name, bool enabled) {
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setEnabled(enabled && a->isEnabled());
    };
    const auto check = [&acl](const char* name, bool checked) {
        if (QAction* a = acl.Get(QString::fromLatin1(name)))
            a->setChecked(checked);
    };
    check("actVert", FVertical);
    if (!FGTLS)
        return;
    TTLSource* tls = FocusedTLS();
    const bool list = tls != nullptr;
    // A search off the window's thread: nothing else may change the plan meanwhile.
    if (Searching())
        for (QAction* a : acl.All())
            a->setEnabled(false);
    check("actBelegteOben", FGFace->BelegteOben);
    set("actClearExtras", Plan->ZView().ExtraCount() > 0);
    const auto* z = dynamic_cast<const TZRow*>(FocusedZRow());
    set("actClearExtra", z && z->Basis->IsExtra());
    // The newspaper windows and its outlines need a newspaper: the newspaper list's focused row.
    for (const char* name : {"actKFind", "actZInfo", "actXGrenze"})
        set(name, z != nullptr);
    for (const char* name : {"actFullCollapse", "actFullExpand", "actMarkAll", "actShowOnMap", "actSetBelegung",
                             "actResetBelegung", "actResetAll"})
        set(name, list);
    set("actCopy", list || panMapTotal->MapFocused());
    // "Vorbild setzen": an editable cell, or the booking or the fix column.
    bool example = false;
    if (tls) {
        TFieldRow* r = tls->FocusedRow();
        TField* f = tls->FocusedField();
        example = r && f && (r->CanEditing(f) || f->ID == 2 || f->ID == 10);
    }
    set("actExample", example);
    if (QAction* a = acl.Get(QStringLiteral("actExample")))
        a->setText(tls && tls->Trl().selectionModel() && tls->Trl().selectionModel()->selectedRows().size() > 1
                       ? QStringLiteral("Vorbild für Markierung setzen")
                       : QStringLiteral("Vorbild setzen"));
    set("actFilterReset", FGFace->Filter);
    check("actAnzeige", Plan->ZView().Setup->Aus->Art != taBE);
    check("actBeilage", Plan->ZView().Setup->Aus->Art == taBE);
    bool distance = false;
    for (qint32 id : {gvAbstandZuKm, gvAbstandZuGKZ, gvAbstandZuName})
        if (const int c = FGTLS->GetColumnByID(id); c >= 0 && !trlG->header()->isSectionHidden(c))
            distance = true;
    set("actAbstand", distance);
    check("actBuchAuto", Plan->ZView().Setup->BuchAuto);
    set("actPreis", Plan->ZView().Setup->BuchAuto);
    set("actGKZExport", tls == FGTLS.get() && !FGTLS->GetSelected(false).empty());
}

// ---- layout ----------------------------------------------------------------------------------

int TfraAuswahl::FrameLength() const { return (FVertical ? width() : height()) - TSplitter::Thickness; }

void TfraAuswahl::SizesFromRatios() {
    FPanGSize = RatioSize(FrameLength(), FTRatio);
    // The area panel's other side is the frame's whole width (or height).
    panG->LengthFromRatio(FVertical ? height() : width());
}

void TfraAuswahl::PlaceParts() {
    const int w = std::max(width(), 0);
    const int h = std::max(height(), 0);
    const int t = TSplitter::Thickness;
    if (!FVertical) {
        const int g = std::clamp(FPanGSize, 0, std::max(h - t, 0));
        panG->setGeometry(0, 0, w, g);
        splT->setGeometry(0, g, w, t);
        trlZ->setGeometry(0, g + t, w, std::max(h - g - t, 0));
    } else {
        const int g = std::clamp(FPanGSize, 0, std::max(w - t, 0));
        panG->setGeometry(0, 0, g, h);
        splT->setGeometry(g, 0, t, h);
        trlZ->setGeometry(g + t, 0, std::max(w - g - t, 0), h);
    }
    panG->Place();
}

void TfraAuswahl::SetVertical(bool vertical) {
    if (vertical == FVertical)
        return;
    TUpdateLock lock(*this);
    FVertical = vertical;
    splT->SetOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Beside the newspaper list the area list stands above the map, else beside it.
    panG->SetOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    SizesFromRatios();
    PlaceParts();
    Actions().Update();
}

void TfraAuswahl::SetRatios(double tRatio, double gRatio) {
    FTRatio = tRatio;
    panG->SetRatio(gRatio, FVertical ? height() : width());
    SizesFromRatios();
    PlaceParts();
    splMoved();
}

void TfraAuswahl::splMoved() {
    if (!panG->UpdateLevelBox())
        return;
    // Sizes of a frame not shown yet are no sizes the planner chose: the ratios stay as they are.
    if (!isVisible())
        return;
    // A ratio that still gives the present length stays as it is: read back from the rounded
    // length it would move a little with every undo and every reopening of the plan.
    if (!(FTRatio >= 0 && FTRatio <= 1) || RatioSize(FrameLength(), FTRatio) != FPanGSize)
        FTRatio = SizeRatio(FPanGSize, FrameLength());
    panG->FollowRatio();
}

double TfraAuswahl::NormalRatio() const {
    if (!FVertical || width() <= 0)
        return 0.5;
    int need = 30;
    if (trlG->model())
        for (int c = 0; c < trlG->model()->columnCount(); ++c)
            if (!trlG->header()->isSectionHidden(c))
                need += trlG->header()->sectionSize(c);
    return std::min(double(need) / width() * 1.3, 0.5);
}

void TfraAuswahl::resizeEvent(QResizeEvent* event) {
    TTabFrame::resizeEvent(event);
    SizesFromRatios();
    PlaceParts();
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraAuswahl::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    Map = &shell.Map();
    panG->SetMap(*Map, MapFMin);
    ScreenMap = panMapTotal->Screen;
    ScreenMap->Steps = &shell;
    // What the planner does on the map, the tab books.
    connect(ScreenMap, &TMapView::AreaToggled, this,
            [this](TGBasis* area) { TryShow([&] { MapBelegungBasis(area); }); });
    connect(ScreenMap, &TMapView::AreasCircled, this,
            [this](const TBelParam& param) { TryShow([&] { MapBelegungList(param); }); });
    connect(ScreenMap, &TMapView::AreaFocused, this,
            [this](TGBasis* area) { TryShow([&] { GFind(area, false, false); }); });
    // The faces follow the plan's events first; the tab's own subscriptions below come after them.
    FGFace = std::make_unique<TGFace>(plan);
    FZFace = std::make_unique<TZFace>(plan);
    FGTLS = std::make_unique<TTLSource>(*trlG, *FGFace,
                                        [this](const QRect& bounds, bool) { panG->PlaceLevelBox(bounds); });
    FZTLS = std::make_unique<TTLSource>(*trlZ, *FZFace);
    connect(FGTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { GClick(r, f); });
    connect(FZTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { ZClick(r, f); });
    connect(FGTLS.get(), &TTLSource::FocusChanged, this, [this] { trlGFocusedNodeChanged(); });
    connect(FZTLS.get(), &TTLSource::FocusChanged, this, [this] { trlZFocusedNodeChanged(); });
    connect(FGTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { GMouseMoved(r, f); });
    connect(FZTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { ZMouseMoved(r, f); });
    connect(&FZTLS->Model(), &TFaceModel::ValueEdited, this,
            [this](const QModelIndex& index) { TryShow([&] { ZValueEdited(index); }); });
    // An edited area value may be what the map's theme shows, or go into its formula.
    connect(&FGTLS->Model(), &TFaceModel::ValueEdited, this, [this] {
        TryShow([this] {
            Map->SetTheme();
            ScreenMap->Invalidate();
        });
    });
    connect(FGTLS.get(), &TTLSource::FieldsShown, this, [this] { GCaptions(); });
    connect(FZTLS.get(), &TTLSource::FieldsShown, this, [this] { ZCaptions(); });
    for (TTLSource* tls : {FGTLS.get(), FZTLS.get()}) {
        connect(tls, &TTLSource::FaceFollowed, this, [this] { ShowStatus(); });
        // The actions follow the selection ("Vorbild für Markierung setzen").
        if (QItemSelectionModel* sel = tls->Trl().selectionModel())
            connect(sel, &QItemSelectionModel::selectionChanged, this, [this] { Actions().Update(); });
    }
    // ... and the focus, between the lists and the map.
    connect(qApp, &QApplication::focusChanged, this, [this] { Actions().Update(); });
    // The settings name the newspaper kinds and whether the weekend's circulation counts.
    Following.push_back(plan.Events().MarketChanged.Subscribe([this] { ZCaptions(); }));
    // The map shows the bookings; its theme classes follow where the theme column depends on them.
    Following.push_back(plan.Events().AreaBookingsChanged.Subscribe([this] {
        if (Map->Setup.ThemeMan.FieldID == gvBelegung)
            Map->SetTheme();
        ScreenMap->Invalidate();
    }));
    Following.push_back(plan.Events().BookingsChanged.Subscribe([this] {
        Map->SetTheme();
        ScreenMap->Invalidate();
    }));
    // A new setup of the map colours the area list's theme column too.
    Following.push_back(Map->SetupMade.Subscribe([this] { FGTLS->Repaint(); }));
    for (TGebietsArt a : OfferedArten)
        ComboAddObject(*cmbGArt, GebietsArtNamen(a), int(a));
    SetActive(false);
}

void TfraAuswahl::Done() {
    Following.clear();
    FZTLS.reset();
    FGTLS.reset();
    FZFace.reset();
    FGFace.reset();
    panMapTotal->DropMap();
    ScreenMap = nullptr;
}

void TfraAuswahl::SetNew() {
    SetVertical(false);
    SetRatios(0.5, 0.5);
    // The rows wait: a plan read builds them from its blocks, a new plan in NewPlan.
    FGFace->SetNewWithoutRows();
    FZFace->SetNewWithoutRows();
    FGRowsPending = true;
    FZRowsBuilt = false;
    Map->SetNew();
    ScreenMap->SetNew();
}

void TfraAuswahl::NewPlan() {
    // The plan is in step with itself after a new plan, an open, an insert and an undo: the lists
    // show it. The newspapers offered follow the booked areas and the settings; the area rows were
    // read with the plan. The plan's views know no focused row: the captions start as those of a
    // new plan, and the rows the lists focus again are handed over below.
    FGFocusKey = FZFocusKey = -1;
    FGFocusName = FZFocusName = QString();
    // What the mouse last pointed at belongs to the plan that was.
    panMapTotal->SetHeadText(QString());
    // Each list is built and shown once: rows read with the plan are not built again (the area
    // rows show the plan's level, filtered as they were saved, and building them anew would drop
    // a filter on every undo); a new plan's rows are built here.
    if (FGRowsPending)
        FGFace->SetArt(Plan->GView().Art);
    if (!FZRowsBuilt)
        FZFace->NewRows();
    FGRowsPending = FZRowsBuilt = false;
    GFieldsToTL();
    ZFieldsToTL();
    FZTLS->RowsToTL();
    FGTLS->RowsToTL();
    ShowStatus();
    ComboSelectObject(*cmbGArt, int(Plan->GView().Art));
    trlZFocusedNodeChanged();
    trlGFocusedNodeChanged();
    if (FZFocusKey < 0)
        FGFace->SetZBasis(nullptr);
    if (FGFocusKey < 0)
        FZFace->SetGBasis(nullptr);
    FillMapAreas();
    Map->MakeSetup();
    FListsCurrent = Active();
}

void TfraAuswahl::BlockLoad(TBlockStream& s, bool insert) {
    // Nothing reads the rows until NewPlan has rebuilt both lists.
    FGFace->Lock();
    FZFace->Lock();
    bool vertical = false;
    double tRatio = 0.5;
    double gRatio = 0.5;
    while (s.ReadBlock(bkAuswahl::Section)) {
        switch (s.ID()) {
        case bkAuswahl::Vertical: vertical = s.Boo(); break;
        case bkAuswahl::TRatio: tRatio = s.Dou(); break;
        case bkAuswahl::GRatio: gRatio = s.Dou(); break;
        case bkAuswahl::GFace:
            FGFace->BlockLoad(s, insert);
            FGRowsPending = FGRowsPending && insert;
            break;
        case bkAuswahl::ZFace:
            FZFace->BlockLoad(s, insert);
            FZRowsBuilt = !insert;
            break;
        case bkAuswahl::Map: Map->BlockLoad(s, insert); break;
        case bkAuswahl::ScreenMap:
            // The arrangement goes with the map's view: an inserted plan keeps the present one.
            if (!insert) {
                SetVertical(vertical);
                SetRatios(tRatio, gRatio);
            }
            ScreenMap->BlockLoad(s, insert);
            break;
        default: break;
        }
    }
}

void TfraAuswahl::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkAuswahl::Section);
    s.WriteBoo(bkAuswahl::Vertical, FVertical);
    s.WriteDou(bkAuswahl::TRatio, FTRatio);
    s.WriteDou(bkAuswahl::GRatio, GRatio());
    FGTLS->FieldsFromTL();
    FGTLS->RowsFromTL();
    FGFace->BlockStore(s);
    FZTLS->FieldsFromTL();
    FZTLS->RowsFromTL();
    FZFace->BlockStore(s);
    Map->BlockStore(s);
    // Reading it restores the arrangement too.
    ScreenMap->BlockStore(s);
    s.WriteEnd(bkAuswahl::Section);
}

void TfraAuswahl::SetActive(bool enable) {
    // The head names what the mouse points at while the tab is in front, nothing before.
    panMapTotal->SetHeadText(QString());
    if (!enable && FGTLS) {
        FGTLS->FieldsFromTL();
        FZTLS->FieldsFromTL();
    }
    if (enable)
        FillMapAreas();
    // Other tabs change the plan while this one is not shown.
    if (!enable)
        FListsCurrent = false;
    FActivating = enable;
    const auto activated = qScopeGuard([this] { FActivating = false; });
    TTabFrame::SetActive(enable);
    if (enable)
        update();
}

void TfraAuswahl::UpdateData() {
    if (!Plan || (FActivating && FListsCurrent))
        return;
    // The locations changed: the municipalities' rows are built anew.
    if (FGFace->InvalidGem)
        SetGebietsArt(Plan->GView().Art);
    // The lists follow the plan's events; what the plan cannot tell (newspapers added by hand,
    // settings changed in place) comes with the offer built anew.
    RebuildZRows(true);
    FGTLS->Repaint();
    ShowStatus();
    FGTLS->FieldsFromTL();
    FZTLS->FieldsFromTL();
    Map->MakeSetup();
}

// ---- following the plan ----------------------------------------------------------------------
// The plan keeps its views in step and tells the faces, which tell their lists what to refresh
// (tables/face TFaceChange). The tab gives the columns their captions, paints the map and shows
// the status texts.

void TfraAuswahl::GBelegungChanged(bool) {
    FGTLS->Refresh({gvBelegung});
    FZTLS->Refresh({zvGebietsAuflage});
    ScreenMap->Invalidate();
    ShowStatus();
}

void TfraAuswahl::RebuildZRows(bool keepState) {
    if (keepState)
        FZTLS->RowsFromTL();
    FZFace->NewRows();
    FZTLS->RowsToTL();
}

void TfraAuswahl::FillMapAreas() {
    if (!Map || !FGFace)
        return;
    Map->Basen.clear();
    for (const auto& row : FGFace->Rows())
        if (const auto* r = dynamic_cast<const TGRow*>(row.get()))
            Map->Basen.push_back(r->Basis);
    Map->BasenArt = Plan->GView().Art;
}

void TfraAuswahl::GFieldsToTL() { FGTLS->FieldsToTL(); }

void TfraAuswahl::ZFieldsToTL() { FZTLS->FieldsToTL(); }

void TfraAuswahl::GCaptions() {
    if (!FZFocusName.isNull()) {
        FGTLS->SetColumnName(gvAuflage, QStringLiteral("Auflage von ") + FZFocusName);
        FGTLS->SetColumnName(gvEPaper, QStringLiteral("EPaper von ") + FZFocusName);
    }
}

void TfraAuswahl::ZCaptions() {
    FZTLS->SetColumnName(zvName, FZFace->GetHeadStr());
    const bool we = Plan->ZView().WE();
    FZTLS->SetColumnName(zvAuflage, we ? QStringLiteral("Auflage (WE)") : QStringLiteral("Auflage"));
    FZTLS->SetColumnName(zvGebietsAuflage,
                         we ? QStringLiteral("Auflage (WE/Gebiet)") : QStringLiteral("Auflage (Gebiet)"));
    FZTLS->SetColumnName(zvEPaper, we ? QStringLiteral("E-Paper-Auflage (WE)") : QStringLiteral("E-Paper-Auflage"));
    if (!FGFocusName.isNull()) {
        FZTLS->SetColumnName(zvFocusAuflage, QStringLiteral("Auflage in ") + FGFocusName);
        FZTLS->SetColumnName(zvFocusEPaper, QStringLiteral("E-Paper in ") + FGFocusName);
    }
}

// ---- booking clicks ----------------------------------------------------------------------------

void TfraAuswahl::GClick(TFieldRow* row, TField* field) {
    auto* r = dynamic_cast<TGRow*>(row);
    if (!r || !field || field->ID != gvBelegung)
        return;
    TTabStep step(*Shell, QStringLiteral("Gebiet belegen"));
    // The lists follow the booking as the plan tells them; the frame paints once, at the end.
    TUpdateLock lock(*this);
    FGFace->ToggleBelegung(*r->Basis);
    step.Changed();
    MapInvalidateBasis(r->Basis);
}

void TfraAuswahl::ZClick(TFieldRow* row, TField* field) {
    auto* r = dynamic_cast<TZRow*>(row);
    if (!r || !field)
        return;
    if (field->ID == zvBelegung) {
        TTabStep step(*Shell, QStringLiteral("Zeitung belegen"));
        // Refused without a price under automatic booking: nothing has changed then.
        FZFace->ToggleBelegung(*r->Basis);
        step.Changed();
    } else if (field->ID == zvFix) {
        TTabStep step(*Shell, QStringLiteral("Buchung fixieren"));
        FZFace->ToggleFix(*r->Basis);
        step.Changed();
    }
}

// ---- focus, keys and mouse -------------------------------------------------------------------

void TfraAuswahl::trlGFocusedNodeChanged() {
    const auto* r = dynamic_cast<const TGRow*>(FGTLS->FocusedRow());
    if (!r || r->Key() == FGFocusKey)
        return;
    FGFocusKey = r->Key();
    FZFace->SetGBasis(r->Basis);
    FGFocusName = r->Basis->Name();
    FZTLS->SetColumnName(zvFocusAuflage, QStringLiteral("Auflage in ") + FGFocusName);
    FZTLS->SetColumnName(zvFocusEPaper, QStringLiteral("E-Paper in ") + FGFocusName);
    FGTLS->Repaint();
    FZTLS->Repaint();
    if (!FKeyDown) {
        FZTLS->Refresh({zvFocusAuflage, zvFocusEPaper});
        GInfoFollow(false);
    }
    ShowStatus();
}

void TfraAuswahl::trlZFocusedNodeChanged() {
    const auto* r = dynamic_cast<const TZRow*>(FZTLS->FocusedRow());
    if (!r || r->Key() == FZFocusKey)
        return;
    FZFocusKey = r->Key();
    if (ZDialogs)
        ZDialogs->FocusChanged(r->Basis);
    FGFace->SetZBasis(r->Basis);
    FZFocusName = r->Basis->Name();
    FGTLS->SetColumnName(gvAuflage, QStringLiteral("Auflage von ") + FZFocusName);
    FGTLS->SetColumnName(gvEPaper, QStringLiteral("EPaper von ") + FZFocusName);
    FGTLS->Repaint();
    FZTLS->Repaint();
    if (!FKeyDown)
        FGTLS->Refresh({gvAuflage, gvEPaper});
    ShowStatus();
}

bool TfraAuswahl::ListKey(TTreeList& trl, QKeyEvent& event) {
    const bool areas = &trl == trlG;
    if (event.type() == QEvent::KeyPress) {
        if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !trl.Editing()) {
            TTLSource& tls = areas ? *FGTLS : *FZTLS;
            if (areas)
                GClick(tls.FocusedRow(), tls.FocusedField());
            else
                ZClick(tls.FocusedRow(), tls.FocusedField());
            return true;
        }
        if (TAreaMapPanel::IsNavigationKey(event.key()))
            FKeyDown = true;
        return false;
    }
    // The key's release: what waited for it follows now.
    if (TAreaMapPanel::IsNavigationKey(event.key()) && !event.isAutoRepeat() && FKeyDown) {
        FKeyDown = false;
        if (areas) {
            FZTLS->Refresh({zvFocusAuflage, zvFocusEPaper});
            GInfoFollow(false);
        } else {
            FGTLS->Refresh({gvAuflage, gvEPaper});
            ShowZOutlines(false);
        }
        ShowStatus();
    }
    return false;
}

bool TfraAuswahl::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == trlG || watched == trlZ) && FGTLS) {
        auto& trl = *static_cast<TTreeList*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            bool consumed = false;
            TryShow([&] { consumed = ListKey(trl, *static_cast<QKeyEvent*>(event)); });
            if (consumed)
                return true;
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: TryShow([this] { ShowStatus(); }); break;
        default: break;
        }
    }
    return TTabFrame::eventFilter(watched, event);
}

void TfraAuswahl::GMouseMoved(TFieldRow* row, TField* field) {
    const bool hand = row && field && (field->ID == gvBelegung || row->CanEditing(field));
    trlG->SetCellCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfraAuswahl::ZMouseMoved(TFieldRow* row, TField* field) {
    const bool hand = row && field && (field->ID == zvBelegung || field->ID == zvFix || row->CanEditing(field));
    trlZ->SetCellCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A circulation that the parts' figures make up is marked; the hover text says so.
    QString hint;
    if (row && field && (dynamic_cast<const TIVWField*>(field) || field->ID == zvEPaper) &&
        row->GetValue(field, vfCooked3).toString().startsWith(u'*'))
        hint = QStringLiteral("berechnet");
    // Sent only when it changes: each hint repaints the window.
    if (hint != FHint) {
        FHint = hint;
        Shell->SetHint(hint);
    }
}

void TfraAuswahl::leaveEvent(QEvent* event) {
    trlG->SetCellCursor(Qt::ArrowCursor);
    trlZ->SetCellCursor(Qt::ArrowCursor);
    TTabFrame::leaveEvent(event);
}

void TfraAuswahl::ZValueEdited(const QModelIndex& index) {
    const TField* f = FZTLS->ColumnToField(index.column());
    // Contract discounts apply to the bookings at once.
    if (f && (f->ID == zvAbschlussRabatt || f->ID == zvAbschlussSkonto))
        Plan->ZView().ValidateAbschluss();
}

void TfraAuswahl::ShowStatus() {
    // The tabs behind follow the plan too; the status bar is the shown tab's.
    if (!Active())
        return;
    QString pos, state, mode;
    if (FGTLS && FGTLS->Focused()) {
        pos = FGTLS->RowPosition();
        if (FGFace->Filter)
            state = QStringLiteral("Filter");
        if (FGFace->BelegteOben)
            mode = QStringLiteral("Belegte oben");
    } else if (FZTLS && FZTLS->Focused()) {
        pos = FZTLS->RowPosition();
        if (Plan->ZView().ExtraCount() > 0)
            state = QStringLiteral("Zusätze");
        if (const auto* r = dynamic_cast<const TZRow*>(FocusedZRow()); r && r->Basis->IsExtra())
            mode = QStringLiteral("Zusatz");
    }
    Shell->SetPanelText(paPos, pos);
    Shell->SetPanelText(paState, state);
    Shell->SetPanelText(paMode, mode);
    Actions().Update();
}

// ---- the commands of the actions ------------------------------------------------------------

void TfraAuswahl::FilterRows(bool byBelegung) {
    trlG->CancelEdit();
    FGTLS->RowsFromTL();
    if (byBelegung)
        FGFace->FilterByBelegung();
    else
        FGFace->NewRows();
    FGTLS->RowsToTL();
    FillMapAreas();
    Map->SetTheme();
    ScreenMap->Invalidate();
    ShowStatus();
}

void TfraAuswahl::ToggleBelegteOben() {
    trlG->CancelEdit();
    FGFace->BelegteOben = !FGFace->BelegteOben;
    // Booked areas on top need a sorted list: unsorted, it sorts by the booking, booked first.
    if (trlG->SortColumn() < 0)
        if (const int c = FGTLS->GetColumnByID(gvBelegung); c >= 0)
            trlG->SetSortIndicator(c, Qt::DescendingOrder);
    FGTLS->RefreshSorting(true);
    ShowStatus();
}

void TfraAuswahl::ResetAll() {
    // With neither list focused the planner still gets the step, as the caption promises.
    TTabStep step(*Shell, QStringLiteral("Alles aufheben"));
    step.Changed();
    TUpdateLock lock(*this);
    if (FGTLS->Focused()) {
        Plan->GView().ClearBelegung();
        GBelegungChanged(false);
    } else if (FZTLS->Focused()) {
        Plan->ZView().ClearBuchungen();
    }
}

void TfraAuswahl::BookRows(bool enable, bool until) {
    TTLSource* tls = FocusedTLS();
    if (!tls)
        return;
    const std::vector<TFieldRow*> rows =
        until ? tls->GetUntil(tls->Trl().currentIndex()) : tls->GetSelected(false);
    if (rows.empty())
        return;
    if (tls == FGTLS.get()) {
        std::vector<TGBasis*> areas;
        for (TFieldRow* row : rows)
            if (auto* r = dynamic_cast<TGRow*>(row))
                areas.push_back(r->Basis);
        TTabStep step(*Shell, QStringLiteral("Gebietsbelegung ändern"));
        step.Changed();
        TUpdateLock lock(*this);
        for (TGBasis* b : areas)
            ScreenMap->InvalidateBasis(b);
        // Booked together: the states are completed and the plan follows once.
        Plan->GView().MakeBelegung(areas, enable);
        GBelegungChanged(false);
    } else {
        std::vector<TZBasis*> newspapers;
        for (TFieldRow* row : rows)
            if (auto* r = dynamic_cast<TZRow*>(row))
                newspapers.push_back(r->Basis);
        TTabStep step(*Shell, QStringLiteral("Zeitungen belegen"));
        step.Changed();
        TUpdateLock lock(*this);
        // The MA plan is built once, at the end, also when a booking is refused.
        TZUpdateScope update(Plan->ZView());
        for (TZBasis* z : newspapers)
            Plan->ZView().SetBelegung(*z, enable, false);
    }
}

void TfraAuswahl::SetExample() {
    TTLSource* tls = FocusedTLS();
    if (!tls)
        return;
    const QString caption = Actions().Get(QStringLiteral("actExample"))->text();
    TTabStep step(*Shell, caption);
    step.Changed();
    TUpdateLock lock(*this);
    const std::vector<TFieldRow*> rows = tls->GetSelected(true);
    if (tls == FGTLS.get()) {
        FGFace->SetAsExample(rows, tls->FocusedRow(), tls->FocusedField());
        GBelegungChanged(false);
    } else {
        FZFace->SetAsExample(rows, tls->FocusedRow(), tls->FocusedField());
    }
}

void TfraAuswahl::ShowOnMap() {
    TGBasis* area = nullptr;
    if (FGTLS->Focused()) {
        if (auto* r = dynamic_cast<TGRow*>(FocusedGRow()))
            area = r->Basis;
    } else if (FZTLS->Focused()) {
        if (auto* r = dynamic_cast<TZRow*>(FocusedZRow()))
            area = Plan->GView().GetMainGebiet(r->Basis->Atoms, Plan->ZView().WE());
    }
    ShowGebiet(area);
}

void TfraAuswahl::Optimize() {
    if (Searching())
        return;
    Shell->UndoStep(QStringLiteral("Optimieren"));
    TOptimizer& optimizer = Plan->Optimizer();
    auto input = std::make_shared<TOptInput>(Plan->BeginOptimize());
    FWork.Start([&optimizer, input](const TBackgroundWork::TProgress&) { optimizer.Choose(*input); },
                [&optimizer] { optimizer.Book(); }, [this](const QString& text) { Shell->Busy(text); },
                [this] {
                    Shell->Idle();
                    Actions().Update();
                });
    Actions().Update();
}

void TfraAuswahl::Kostenreduktion() {
    if (Searching() || !Plan->ZView().Setup->BuchAuto)
        return;
    Shell->UndoStep(QStringLiteral("Kostenreduktion"));
    TZView& zView = Plan->ZView();
    // Held for both threads: the search runs on its own data, the finish books it.
    auto search = std::make_shared<std::unique_ptr<TBuchungen::TAutoSearch>>(zView.Buchungen->BeginAutoFine());
    FWork.Start(
        [search](const TBackgroundWork::TProgress& progress) {
            if (*search)
                (*search)->Run(progress);
        },
        [&zView, search] {
            zView.Buchungen->EndAutoFine(std::move(*search));
            zView.EndChange();
        },
                [this](const QString& text) { Shell->Busy(text); },
                [this] {
                    Shell->Idle();
                    Actions().Update();
                });
    Actions().Update();
}

// ---- levels, finding ---------------------------------------------------------------------------

void TfraAuswahl::SetGebietsArt(TGebietsArt art) {
    ComboSelectObject(*cmbGArt, int(art));
    FGTLS->RowsFromTL();
    FGFace->SetArt(art);
    FGTLS->RowsToTL();
    FillMapAreas();
    Map->SetTheme();
    ScreenMap->Invalidate();
}

void TfraAuswahl::cmbGArtClick(int index) {
    const QVariant tag = cmbGArt->itemData(index);
    {
        TTabStep step(*Shell, QStringLiteral("Gebietsart ändern"));
        step.Changed();
        SetGebietsArt(TGebietsArt(tag.toInt()));
    }
    trlG->setFocus();
}

void TfraAuswahl::GFind(TGBasis* area, bool belegen, bool force) {
    if (!area)
        return;
    if (belegen && area->Belegung() != gbVoll) {
        TTabStep step(*Shell, QStringLiteral("Gebiet belegen"));
        TUpdateLock lock(*this);
        FGFace->ToggleBelegung(*area);
        step.Changed();
        MapInvalidateBasis(area);
    }
    if (const TGRow* row = FGFace->BasisToRow(area); row && FGTLS->RowToNode(row).isValid())
        FGTLS->SetFocusedRow(row);
    else if (force && area->Art() != gaPLZ)
        RaiseError(QStringLiteral("Gesuchtes Gebiet ist ausgefiltert"));
}

void TfraAuswahl::ZFind(TZBasis* newspaper, bool force) {
    if (!newspaper)
        return;
    if (force && !newspaper->IsSelected()) {
        newspaper->SetExtra(true);
        RebuildZRows(true);
    }
    if (const TZRow* row = FZFace->BasisToRow(newspaper, true))
        FZTLS->SetFocusedRow(row);
    ShowStatus();
}

TFieldRow* TfraAuswahl::FocusedGRow() { return FGTLS && !FGFace->Locked() ? FGTLS->FocusedRow() : nullptr; }

void TfraAuswahl::SetColumnManager(TfrmCols& dlg) {
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actGSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FGTLS, *Plan, true, QStringLiteral("Gebietsspalten ändern"),
                    [this] { GFieldsToTL(); });
        ShowStatus();
    });
    Actions().Connect(QStringLiteral("actZSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FZTLS, *Plan, false, QStringLiteral("Zeitungsspalten ändern"),
                    [this] { ZFieldsToTL(); });
        ShowStatus();
    });
}

void TfraAuswahl::SetZDialogs(TZDialogs& dlg) {
    ZDialogs = &dlg;
    const auto focused = [this]() -> const TZBasis* {
        const auto* r = dynamic_cast<const TZRow*>(FocusedZRow());
        return r ? r->Basis : nullptr;
    };
    Actions().Connect(QStringLiteral("actZSetup"), [this] {
        TZView& view = Plan->ZView();
        if (const TZSetup* z = ZDialogs->EditSetup(*view.Setup)) {
            TTabStep step(*Shell, QStringLiteral("Zeitungseinstellungen"));
            view.SetSetup(*z);
            step.Changed();
        }
    });
    // Without a focused newspaper these do nothing.
    Actions().Connect(QStringLiteral("actZInfo"), [this, focused] { ZDialogs->ShowInfo(focused()); });
    Actions().Connect(QStringLiteral("actKFind"),
                      [this, focused] { ZDialogs->ShowKFind(focused(), Plan->ZView()); });
    Actions().Connect(QStringLiteral("actZFind"), [this] { ZDialogs->ShowZFind(Plan->ZView()); });
}

void TfraAuswahl::SetBuchungDialogs(TBuchungDialogs& dialogs) {
    Dialogs = &dialogs;
    // Each dialog hands back what the tab applies as one undo step; the lists follow the plan's
    // events.
    const auto vorgabe = [this](bool beilage) {
        // The check marks name the set-up's kind, also after a cancel.
        const auto marks = qScopeGuard([this] { Actions().Update(); });
        const std::unique_ptr<TAusstattung> aus = Dialogs->Vorgabe(*Plan->ZView().Setup->Aus, beilage);
        if (!aus)
            return;
        TTabStep step(*Shell, beilage ? QStringLiteral("Beilagen-Vorgabe ändern") : QStringLiteral("Anzeigen-Vorgabe ändern"));
        Plan->ZView().SetAus(*aus);
        step.Changed();
    };
    Actions().Connect(QStringLiteral("actAnzeige"), [vorgabe] { vorgabe(false); });
    Actions().Connect(QStringLiteral("actBeilage"), [vorgabe] { vorgabe(true); });
    Actions().Connect(QStringLiteral("actWahlKombi"), [this] {
        const std::unique_ptr<TBuchung> b = Dialogs->WahlKombi(Plan->ZView());
        if (!b)
            return;
        Shell->UndoStepQuiet(QStringLiteral("Wahlkombination buchen"));
        Plan->ZView().AddBuchung(*b);
    });
}

TFieldRow* TfraAuswahl::FocusedZRow() { return FZTLS && !FZFace->Locked() ? FZTLS->FocusedRow() : nullptr; }

// ---- requests of the main window -------------------------------------------------------------

void TfraAuswahl::ShowGebiet(TGBasis* area) { panG->Map->ShowGebiet(area); }

void TfraAuswahl::MapBelegungBasis(TGBasis* area) {
    if (!area)
        return;
    TUpdateLock lock(*this);
    FGFace->ToggleBelegung(*area);
    GBelegungChanged(false);
}

void TfraAuswahl::MapBelegungList(const TBelParam& param) {
    TUpdateLock lock(*this);
    Plan->GView().MakeBelegung(param.List, param.Enable);
    GBelegungChanged(false);
}

const std::vector<TFieldRow*>* TfraAuswahl::AreaRows() { return FGFace ? &FGFace->AllRows() : nullptr; }

void TfraAuswahl::MapInvalidateBasis(TGBasis* area) { ScreenMap->InvalidateBasis(area); }

bool TfraAuswahl::MAGroupUsed(qint32 groupID) { return FZFace->MAGroupUsed(groupID) || FGFace->MAGroupUsed(groupID); }

void TfraAuswahl::MAGroupsChanged() {
    FGTLS->FieldsFromTL();
    FZTLS->FieldsFromTL();
    GFieldsToTL();
    ZFieldsToTL();
}

void TfraAuswahl::DoImport(TDataFields& fields, bool newspapers) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    if (newspapers) {
        FZTLS->FieldsFromTL();
        FZTLS->RowsFromTL();
        FZFace->DoImport(columns);
        ZFieldsToTL();
        FZTLS->RowsToTL();
    } else {
        FGTLS->FieldsFromTL();
        FGFace->DoImport(columns);
        GFieldsToTL();
    }
}

void TfraAuswahl::DoOrtImport(const std::vector<TField*>& fields) {
    FGTLS->FieldsFromTL();
    FGTLS->RowsFromTL();
    FGFace->DoOrtImport(fields);
    GFieldsToTL();
    FGTLS->RowsToTL();
    GBelegungChanged(false);
}

void TfraAuswahl::DoAbschlussImport(TDataFields& fields) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    FZTLS->FieldsFromTL();
    FZTLS->RowsFromTL();
    FZFace->DoAbschlussImport(columns);
    ZFieldsToTL();
    FZTLS->RowsToTL();
}

// ---- the area windows ------------------------------------------------------------------------

void TfraAuswahl::SetAreaWindows(const TAreaWindows& windows) {
    Windows = windows;
    Actions().Connect(QStringLiteral("actGInfo"), [this] {
        GInfoFollow(true);
        Windows.GInfo->ShowWindow();
    });
    Actions().Connect(QStringLiteral("actXGrenze"), [this] {
        Windows.XGrenze->ShowWindow(*ScreenMap->viewport());
        ShowZOutlines(true);
    });
    if (QItemSelectionModel* sel = trlZ->selectionModel())
        connect(sel, &QItemSelectionModel::selectionChanged, this, Guard([this] { ShowZOutlines(false); }));
    Actions().Connect(QStringLiteral("actGFind"), [this] {
        Windows.GFind->SetValues(Plan->GView(), Plan->GView().Art);
        Windows.GFind->ShowWindow();
    });
    Actions().Connect(QStringLiteral("actFilter"), [this] {
        Windows.GFilter->SetValues(*FGFace);
        if (!Windows.GFilter->Execute())
            return;
        TTabStep step(*Shell, QStringLiteral("Filter setzen"));
        TUpdateLock lock(*this);
        FGTLS->RowsFromTL();
        FGFace->FilterByRange(Windows.GFilter->Field, Windows.GFilter->Min, Windows.GFilter->Max,
                              Windows.GFilter->Belegen());
        step.Changed();
        FGTLS->RowsToTL();
        GBelegungChanged(false);
        FillMapAreas();
        Map->SetTheme();
        ScreenMap->Invalidate();
    });
    // The summary's rows are the shown columns with a total: built anew whenever a list shows its
    // columns anew (a new plan, the column manager, an import, changed target groups).
    for (TTLSource* tls : {FGTLS.get(), FZTLS.get()})
        connect(tls, &TTLSource::FieldsShown, this, Guard([this] { Windows.Total->BuildTotals(); }));
}

void TfraAuswahl::GInfoFollow(bool always) {
    if (!Windows.GInfo || (!always && !Windows.GInfo->isVisible()))
        return;
    const auto* r = dynamic_cast<const TGRow*>(FocusedGRow());
    Windows.GInfo->SetValues(r ? r->Basis : nullptr);
}

void TfraAuswahl::ShowZOutlines(bool always) {
    if (!Windows.XGrenze || (!always && (FKeyDown || !Windows.XGrenze->isVisible())))
        return;
    std::vector<TXGrenze*> outlines;
    for (TFieldRow* row : FZTLS->GetSelected(false))
        if (const auto* r = dynamic_cast<const TZRow*>(row))
            outlines.push_back(Map->XGrenzen.Add(r->Basis->Code(), xgTraeger));
    Windows.XGrenze->SetValues(outlines, xgTraeger);
}

void TfraAuswahl::AddReportTables(TReportTables& tables) {
    tables.GFace = FGFace.get();
    tables.ZFace = FZFace.get();
}
