// app/tabs/auswahl/frAuswahl.cpp
// The selection tab's layout, its frame protocol, how its lists follow the plan, and the focus, keys
// and mouse of the lists. The actions are in frAuswahlActions.cpp, what the tab answers the main
// window and the area windows in frAuswahlAreas.cpp.
#include "tabs/auswahl/frAuswahl.h"

#include "gebiete/unGFace.h"
#include "tabs/shared/frAreaMap.h"
#include "base/unAppError.h"
#include "base/unSplitter.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "gui/unBusy.h"
#include "gui/unControls.h"
#include "shell/frShell.h"
#include "map/unMap.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "widgets/unScreenMap.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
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
    panG = MakeAreaBox();
    splT = MakeSplitBox();
    trlZ = MakeNewspaperBox();
    CreateActions();
    CreatePopups();
    SizesFromRatios();
    PlaceParts();
}

TAreaMapPanel* TfraAuswahl::MakeAreaBox() {
    // The area list beside the map, with the level box in the list's first header cell.
    auto* pan = new TAreaMapPanel(this);
    pan->setObjectName(QStringLiteral("panG"));
    trlG = pan->trl;
    trlG->setObjectName(QStringLiteral("trlG"));
    trlG->installEventFilter(this);
    splG = pan->spl;
    splG->setObjectName(QStringLiteral("splG"));
    panMapTotal = pan->Map;
    panMapHead = pan->Map->panMapHead;
    labMapHead = pan->Map->labMapHead;
    trbZoom = pan->Map->trbZoom;
    panMap = pan->Map->panMap;
    cmbGArt = pan->cmbGArt;
    connect(cmbGArt, &QComboBox::activated, this, [this](int index) { TryShow([&] { cmbGArtClick(index); }); });
    pan->Moved = [this] { splMoved(); };
    return pan;
}

TSplitter* TfraAuswahl::MakeSplitBox() {
    auto* spl = new TSplitter(Qt::Horizontal, this);
    spl->setObjectName(QStringLiteral("splT"));
    spl->Moving = [this](int length) {
        TryShow([&] {
            FPanGSize = std::clamp(length, 1, std::max(FrameLength() - 1, 1));
            PlaceParts();
            splMoved();
        });
    };
    spl->Moved = [this] { TryShow([this] { splMoved(); }); };
    return spl;
}

TTreeList* TfraAuswahl::MakeNewspaperBox() {
    auto* trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trlZ"));
    trl->installEventFilter(this);
    return trl;
}

TfraAuswahl::~TfraAuswahl() {
    // The bindings go before the faces they show.
    FZTLS.reset();
    FGTLS.reset();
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
    FGTLS =
        std::make_unique<TTLSource>(*trlG, *FGFace, [this](const QRect& bounds, bool) { panG->PlaceLevelBox(bounds); });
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
    SetRatios(NewPlanRatio, NewPlanRatio);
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
    double tRatio = NewPlanRatio;
    double gRatio = NewPlanRatio;
    while (s.ReadBlock(bkAuswahl::Section)) {
        switch (s.ID()) {
        case bkAuswahl::Vertical: vertical = s.Boo(); break;
        case bkAuswahl::TRatio: tRatio = StoredRatio(s.Dou()); break;
        case bkAuswahl::GRatio: gRatio = StoredRatio(s.Dou()); break;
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
