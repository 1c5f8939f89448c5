// app/tabs/orte/frOrte.cpp
#include "tabs/orte/frOrte.h"

#include "gui/unAppError.h"
#include "base/unError.h"
#include "base/unSplitter.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/map/foXGrenze.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "gui/unControls.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "shell/unTabColumns.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "tabs/orte/foOGebiete.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "viewer/frKindReport.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "widgets/unScreenMap.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The member kinds the kind box offers.
constexpr TGebietsArt OfferedArten[] = {gaGem, gaPLZ};
// The map's widest view in pixels per cell: a location is seldom larger than a few districts.
constexpr double MapFMin = 0.06;

// Null for a null row as well as for a row of another type, so callers test the result once for
// both.
TOGRow* OGRow(TFieldRow* r) { return dynamic_cast<TOGRow*>(r); }

// The area a row stands for on the map: a location itself, a member as the area view's area (the
// row shows the location's own copy of it).
TGBasis* MapArea(const TOGRow& r) {
    // A location row returns its location. For a member row the copy leads back to the original
    // area; a row whose basis is no location child gives its basis unchanged.
    if (r.IsLocation())
        return r.OBasis();
    const auto* member = dynamic_cast<const TOBasisChild*>(r.Basis);
    return member ? member->GetGBasis() : r.Basis;
}

} // namespace

// Only widgets, actions and menus are made here. The face, the list source and the map view come
// with Init, so the handlers connected here rely on Init having run before they are triggered.
TfraOrte::TfraOrte(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFont(TAreaMapPanel::TabFont(13));
    setFocusPolicy(Qt::NoFocus);
    pan = new TAreaMapPanel(this);
    pan->setObjectName(QStringLiteral("panOrte"));
    trl = pan->trl;
    trl->setObjectName(QStringLiteral("trl"));
    trl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    splV = pan->spl;
    splV->setObjectName(QStringLiteral("splV"));
    panMapTotal = pan->Map;
    panMap = pan->Map->panMap;
    cmbGArt = pan->cmbGArt;
    connect(cmbGArt, &QComboBox::activated, this, [this](int index) { TryShow([&] { cmbGArtClick(index); }); });
    pan->Moved = [this] {
        pan->UpdateLevelBox();
        if (isVisible())
            pan->FollowRatio();
    };
    // The filter watches the navigation keys, so that map work waits until the key is released;
    // see eventFilter.
    trl->installEventFilter(this);
    CreateActions();
    CreatePopups();
}

// The source works on both the list and the face, so it goes before either of them is destroyed.
TfraOrte::~TfraOrte() { FTLS.reset(); }

// Actions that need a dialog or window from outside are not connected here but in SetDialogEnv,
// SetColumnManager and SetAreaWindows, once their target is known.
void TfraOrte::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    TFrameActions& acl = Actions();
    if (QAction* a = acl.Get(QStringLiteral("actMapFitAuto")))
        a->setCheckable(true);
    acl.Connect(QStringLiteral("actFullExpand"), [this] { trl->expandAll(); });
    acl.Connect(QStringLiteral("actFullCollapse"), [this] { trl->collapseAll(); });
    acl.Connect(QStringLiteral("actMarkAll"), [this] { trl->selectAll(); });
    // One copy action serves both halves of the tab: with the focus in the list the selected rows
    // are copied, with the focus in the map its picture.
    acl.Connect(QStringLiteral("actCopy"), [this] {
        if (FTLS->Focused())
            FFace->ToClipBoard(FTLS->GetSelected(false));
        else if (panMapTotal->MapFocused() && ScreenMap)
            ScreenMap->ToClipboard();
    });
    acl.Connect(QStringLiteral("actDelete"), [this] { Delete(); });
    acl.Connect(QStringLiteral("actDeleteAll"), [this] { DeleteAll(); });
    acl.Connect(QStringLiteral("actExample"), [this] { Example(); });
    acl.Connect(QStringLiteral("actInsert"), [this] { Insert(); });
    acl.Connect(QStringLiteral("actConnectByName"), [this] { ConnectByName(); });
    // Switching on fits the map at once instead of waiting for the next change of location.
    // FMapFits counts the fits made by this mode; the manual fit below leaves it alone.
    acl.Connect(QStringLiteral("actMapFitAuto"), [this] {
        FMapFitAuto = !FMapFitAuto;
        if (FMapFitAuto) {
            ++FMapFits;
            ScreenMap->FitBelegung();
        }
        Actions().Update();
    });
    acl.Connect(QStringLiteral("actMapFit"), [this] { ScreenMap->FitBelegung(); });
    acl.Connect(QStringLiteral("actShowOnMap"), [this] { ShowOnMap(); });
    acl.SetUpdate([this] { ActionsUpdate(); });
}

// The menus look their entries up by action name, so CreateActions has to run first.
void TfraOrte::CreatePopups() {
    TFrameActions& acl = Actions();
    popG = ActionMenu(*this, acl,
                      {"actGSpalten", "actGInfo", "-", "actGFind", "-", "actMarkAll", "actCopy", "-", "actDelete",
                       "actDeleteAll", "actExample", "-", "actShowOnMap", "actXGrenze"});
    popM = ActionMenu(*this, acl, {"actMapFit", "actMapEdit", "actXGrenze", "actGFind", "actCopy"});
    popG->setObjectName(QStringLiteral("popG"));
    popM->setObjectName(QStringLiteral("popM"));
    PopupOn(*trl, *popG, acl);
    PopupOn(*panMapTotal, *popM, acl);
}

void TfraOrte::ActionsUpdate() {
    TFieldRow* focused = FocusedGRow();
    if (QAction* a = Actions().Get(QStringLiteral("actMapFitAuto")))
        a->setChecked(FMapFitAuto);
    // This can only take an action away: one that is already disabled stays so, even with a
    // focused row.
    for (const char* name : {"actGInfo", "actGFind", "actXGrenze", "actOCircle", "actConnectByName", "actShowOnMap"})
        if (QAction* a = Actions().Get(QString::fromLatin1(name)); a && a->isEnabled())
            a->setEnabled(focused != nullptr);
    if (QAction* a = Actions().Get(QStringLiteral("actExample"))) {
        TField* f = FTLS ? FTLS->FocusedField() : nullptr;
        // An example needs a cell to copy from: the list has the focus and the cell is either the
        // booking state or editable in this row.
        a->setEnabled(focused && f && FTLS->Focused() && (f->ID == gvBelegung || focused->CanEditing(f)));
        // With no or one selected row the caption speaks of the example alone, from two rows on of
        // the selection. Example() uses the same text as the name of its undo step.
        a->setText(FTLS && FTLS->GetSelected(false).size() < 2 ? QStringLiteral("Vorbild setzen")
                                                               : QStringLiteral("Vorbild für Markierung setzen"));
    }
}

// ---- layout ----------------------------------------------------------------------------------

void TfraOrte::SetRatio(double ratio) {
    pan->SetRatio(ratio, width());
    pan->Place();
}

// The ratio is what stays constant: the panel gets the new size first, then the split length is
// worked out from the ratio and the new width, and last the parts are placed.
void TfraOrte::resizeEvent(QResizeEvent* event) {
    TTabFrame::resizeEvent(event);
    pan->setGeometry(0, 0, width(), height());
    pan->LengthFromRatio(width());
    pan->Place();
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraOrte::Init(TPlan& plan, TTabShell& shell) {
    // The order matters: the map view exists for this tab once the panel has its map, and the
    // source needs the finished face. Done takes these down again.
    Plan = &plan;
    Shell = &shell;
    Map = &shell.Map();
    pan->SetMap(*Map, MapFMin);
    ScreenMap = panMapTotal->Screen;
    ScreenMap->Steps = &shell;
    // What the planner does on the map, the tab books within the focused location.
    connect(ScreenMap, &TMapView::AreaToggled, this,
            [this](TGBasis* area) { TryShow([&] { MapBelegungBasis(area); }); });
    connect(ScreenMap, &TMapView::AreasCircled, this,
            [this](const TBelParam& param) { TryShow([&] { MapBelegungList(param); }); });
    // Without force and changeOBasis a focused area only moves the list's focus within the focused
    // location; it books nothing.
    connect(ScreenMap, &TMapView::AreaFocused, this,
            [this](TGBasis* area) { TryShow([&] { GFind(area, false, false); }); });
    FFace = std::make_unique<TOGFace>(plan);
    FTLS = std::make_unique<TTLSource>(*trl, *FFace, [this](const QRect& bounds, bool) { pan->PlaceLevelBox(bounds); });
    connect(FTLS.get(), &TTLSource::CellClicked, this,
            [this](TFieldRow* r, TField* f) { TryShow([&] { trlClick(r, f); }); });
    connect(FTLS.get(), &TTLSource::FocusChanged, this, [this] { TryShow([this] { FocusChanged(); }); });
    connect(FTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { MouseMoved(r, f); });
    connect(FTLS.get(), &TTLSource::FaceFollowed, this, [this] { ShowStatus(); });
    // An edited value may be what the map's theme shows.
    connect(&FTLS->Model(), &TFaceModel::ValueEdited, this,
            [this](const QModelIndex&) { TryShow([this] { MapRepaint(true); }); });
    // The caption of the example action depends on the number of selected rows, so a changed
    // selection alone has to refresh the actions.
    if (QItemSelectionModel* sel = trl->selectionModel())
        connect(sel, &QItemSelectionModel::selectionChanged, this, [this] { Actions().Update(); });
    // Bookings changed elsewhere (the area search books through the window) show on this map
    // while it is in front; the theme follows where it shows the booking state.
    Following.push_back(plan.Events().AreaBookingsChanged.Subscribe([this] {
        if (Active())
            MapRepaint(Map->Setup.ThemeMan.FieldID == gvBelegung);
    }));
    // A new setup of the map colours the list's theme column too.
    Following.push_back(Map->SetupMade.Subscribe([this] { FTLS->Repaint(); }));
    // The kind is stored as the entry's data; cmbGArtClick reads it back from there, so the order
    // of the entries is free.
    for (TGebietsArt a : OfferedArten)
        ComboAddObject(*cmbGArt, GebietsArtNamen(a), int(a));
    // The tab starts as one in the background; this needs the source made above.
    SetActive(false);
}

// The action is connected together with the making of its dialog, as OCircle uses the dialog
// without a check.
void TfraOrte::SetDialogEnv(const TDialogEnv& env) {
    FOGebiete = std::make_unique<TfrmOGebiete>(env, this);
    Actions().Connect(QStringLiteral("actOCircle"), [this] { OCircle(); });
}

// The subscriptions end first, because their handlers use the map and the source. ScreenMap is set
// to null, which MapRepaint tests, and the source goes before the face it shows.
void TfraOrte::Done() {
    Following.clear();
    panMapTotal->DropMap();
    ScreenMap = nullptr;
    FTLS.reset();
    FFace.reset();
}

// Resets the view settings of the tab; the rows are not rebuilt here, that is left to NewPlan.
void TfraOrte::SetNew() {
    FFace->SetNew();
    ScreenMap->SetNew();
    SetRatio(NewPlanRatio);
    FMapFitAuto = false;
}

void TfraOrte::NewPlan() {
    // What the mouse last pointed at belongs to the plan that was.
    panMapTotal->SetHeadText(QString());
    FTLS->FieldsToTL();
    SetGebietsArt(Plan->OView().GArt);
    // The state of the list still describes the rows of the previous plan, so it is not read back.
    NewRows(false);
    // IDs can repeat between plans: if location 3 was focused before and is again,
    // FocusedBasisChanged would see no difference and skip its work. Zero forces the comparison to
    // fail for a focused row.
    FFocusedID = 0;
    FocusedBasisChanged();
    // Needed for a plan without a focused row: the ID is then 0 as before and FocusedBasisChanged
    // returns without drawing.
    MapRepaint();
}

// Inserting another plan keeps the settings of this tab: ratio and automatic fit are taken over
// only on a real load. The face and the map get the flag and decide for themselves. Blocks with
// other numbers are passed over.
void TfraOrte::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkOrte::Section)) {
        switch (s.ID()) {
        case bkOrte::Ratio:
            if (!insert)
                SetRatio(StoredRatio(s.Dou()));
            break;
        case bkOrte::MapFitAuto:
            if (!insert)
                FMapFitAuto = s.Boo();
            break;
        case bkOrte::Face: FFace->BlockLoad(s, insert); break;
        case bkOrte::ScreenMap: ScreenMap->BlockLoad(s, insert); break;
        default: break;
        }
    }
    // The loaded face may bring other columns, so they are updated and handed to the list.
    UpdateFields();
}

void TfraOrte::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkOrte::Section);
    s.WriteDou(bkOrte::Ratio, Ratio());
    s.WriteBoo(bkOrte::MapFitAuto, FMapFitAuto);
    // Column and row changes made in the list reach the face only through these two calls; without
    // them the file would get the state of the last exchange.
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    FFace->BlockStore(s);
    ScreenMap->BlockStore(s);
    s.WriteEnd(bkOrte::Section);
}

void TfraOrte::SetActive(bool enable) {
    // The head names what the mouse points at while the tab is in front, nothing before.
    panMapTotal->SetHeadText(QString());
    // The shared map gets this tab's areas before the rows are renewed. The status comes last,
    // because ShowStatus writes nothing until the base class has made the tab active.
    if (enable) {
        MapAreas();
        UpdateData();
        TTabFrame::SetActive(true);
        ShowStatus();
    } else {
        if (FTLS)
            FTLS->FieldsFromTL();
        TTabFrame::SetActive(false);
        // Forgetting the location makes the next focus change count as a new one, so the map is
        // redrawn or fitted even if the same location is focused.
        FFocusedID = 0;
    }
}

// May be called before Init, when there is no plan yet. The rows are renewed with the view state
// of the list kept.
void TfraOrte::UpdateData() {
    if (!Plan)
        return;
    NewRows(true);
    FTLS->FieldsFromTL();
}

// ---- rows, kinds ---------------------------------------------------------------------------

void TfraOrte::NewRows(bool fromTL) {
    // The view state has to be read before the face makes new rows, since it belongs to the old
    // ones.
    if (fromTL)
        FTLS->RowsFromTL();
    FFace->NewRows();
    FTLS->RowsToTL();
    ShowStatus();
}

// Also the way to bring box, face and list to a kind that was set elsewhere, as after loading or
// importing.
void TfraOrte::SetGebietsArt(TGebietsArt art) {
    ComboSelectObject(*cmbGArt, int(art));
    FTLS->RowsFromTL();
    FFace->SetArt(art);
    // The map's areas are changed only while this tab is in front, as the map is shared with other
    // tabs; SetActive catches up otherwise.
    FTLS->RowsToTL();
    if (Active())
        MapAreas();
}

// The inner block ends the step before the focus goes back to the list.
void TfraOrte::cmbGArtClick(int index) {
    {
        TTabStep step(*Shell, QStringLiteral("Gebietsart ändern"));
        step.Changed();
        SetGebietsArt(TGebietsArt(cmbGArt->itemData(index).toInt()));
    }
    trl->setFocus();
}

void TfraOrte::MapAreas() {
    // Every area of the member kind, not the list's rows: the selection tab fills the shared map
    // with its own list's areas whenever it is shown.
    const TGebietsArt art = Plan->OView().GArt;
    Map->Basen = Map->AreasOf(art);
    Map->BasenArt = art;
    MapRepaint(true);
}

// The theme is set up again only when values or areas it shows may have changed; for a pure change
// of booking or focus, drawing anew is enough. Without a map view, as after Done, nothing happens.
void TfraOrte::MapRepaint(bool theme) {
    if (!ScreenMap)
        return;
    if (theme)
        Map->SetTheme();
    ScreenMap->Invalidate();
}

// To be called after a change of members or locations, once the list has its new rows, because the
// outlines shown come from the list's selection.
void TfraOrte::OutlineUpdate() {
    Map->XGrenzen.Update();
    FTLS->Repaint();
    // Its sums follow the members; an outline dropped with its location leaves the list.
    ShowOutlines(false);
}

// ---- clicks ------------------------------------------------------------------------------

void TfraOrte::trlClick(TFieldRow* row, TField* field) {
    TOGRow* r = OGRow(row);
    if (!r || !field)
        return;
    // The core is chosen among members, so a click in a location's own row does nothing.
    if (field->ID == gvStart) {
        if (r->IsLocation())
            return;
        // No undo step, but a change the plan file keeps: closing asks to save it.
        TOBasis* location = r->OBasis();
        // Both codes are compared with their values before, so that choosing the present core
        // again does not mark the plan as changed.
        const std::pair before{location->KernGem, location->KernPLZ};
        location->SetKern(*r->Basis);
        if (before != std::pair{location->KernGem, location->KernPLZ})
            Shell->MarkChanged();
        FTLS->Repaint();
    } else if (field->ID == gvBelegung) {
        // A location without members has nothing to book; returning before the step keeps an empty
        // entry out of the undo list.
        if (r->IsLocation() && r->OBasis()->Children.empty())
            return;
        TTabStep step(*Shell, QStringLiteral("Gebiet belegen"));
        FFace->ToggleBelegung(*r->Basis);
        step.Changed();
        OutlineUpdate();
        MapRepaint();
    }
}

// The hand follows the conditions of trlClick: a core can be set in member rows, a booking toggled
// where the location has members. In the remaining columns it shows that the cell can be edited.
void TfraOrte::MouseMoved(TFieldRow* row, TField* field) {
    const TOGRow* r = OGRow(row);
    bool hand = false;
    if (r && field) {
        if (field->ID == gvStart)
            hand = !r->IsLocation();
        else if (field->ID == gvBelegung)
            hand = !r->OBasis()->Children.empty();
        else
            hand = row->CanEditing(field);
    }
    trl->SetCellCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Shell->SetHint(QString());
}

// ---- focus and keys ----------------------------------------------------------------------

TOBasis* TfraOrte::FocusedBasis() const { return Plan && FFocusedID ? Plan->OView().GetBasis(FFocusedID) : nullptr; }

// The information window and the status follow at once. The map waits while a navigation key is
// held, and eventFilter does that part on release.
void TfraOrte::FocusChanged() {
    GInfoFollow(false);
    ShowStatus();
    if (!FKeyDown)
        FocusedBasisChanged();
    Actions().Update();
}

// A member row counts as its location, so moving between members of one location gives the same ID
// and costs no redraw. Zero stands for no focused row.
void TfraOrte::FocusedBasisChanged() {
    const TOGRow* r = OGRow(FocusedGRow());
    const qint32 id = r ? r->OBasis()->ID : 0;
    if (id == FFocusedID)
        return;
    FFocusedID = id;
    // On this map the booking states are those within the focused location.
    if (FMapFitAuto) {
        // The fit stands in for the repaint; the counter goes up as in actMapFitAuto.
        ++FMapFits;
        ScreenMap->FitBelegung();
    } else {
        MapRepaint();
    }
}

// The filter sees a key press before the list moves its focus, so FocusChanged already finds
// FKeyDown set. Running through 20 rows with the key held gives 20 status updates but a single map
// update at the end. The event is passed on in either case.
bool TfraOrte::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trl && FTLS && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (TAreaMapPanel::IsNavigationKey(key.key())) {
            if (event->type() == QEvent::KeyPress) {
                // While a key is held, Qt can report releases that are only part of the
                // auto-repeat; just the real one ends the wait.
                FKeyDown = true;
            } else if (!key.isAutoRepeat() && FKeyDown) {
                FKeyDown = false;
                TryShow([this] {
                    FocusedBasisChanged();
                    ShowOutlines(false);
                });
            }
        }
    }
    return TTabFrame::eventFilter(watched, event);
}

void TfraOrte::ShowStatus() {
    // The tabs behind follow the plan too; the status bar is the shown tab's.
    if (!Shell || !FTLS || !Active())
        return;
    Shell->SetPanelText(paPos, FTLS->RowPosition());
    Shell->SetPanelText(paState, QString());
    Shell->SetPanelText(paMode, QString());
}

// ---- actions -----------------------------------------------------------------------------

void TfraOrte::Insert() {
    // The edits of the list share this frame: an undo step first, then the list's row state goes
    // to the face, the face changes the plan, and RowsToTL shows the result.
    Shell->UndoStepQuiet(QStringLiteral("Standort einfügen"));
    FTLS->RowsFromTL();
    FFace->AddBasis();
    FTLS->RowsToTL();
    ShowStatus();
}

void TfraOrte::Delete() {
    TTabStep step(*Shell, QStringLiteral("Standorte löschen"));
    // The focus is moved before the row state is read, so that the state carried over the deletion
    // is already the one with the new focus.
    FTLS->FocusUnselectedNode();
    FTLS->RowsFromTL();
    step.Changed();
    FFace->DeleteSelected();
    FTLS->RowsToTL();
    OutlineUpdate();
    MapRepaint();
    ShowStatus();
}

// The locations and the face are reset first; the kind is then read from the reset view, so the
// box shows what holds now. NewRows(false) does not read the list again, whose rows stood for the
// deleted locations.
void TfraOrte::DeleteAll() {
    TTabStep step(*Shell, QStringLiteral("Standorte löschen"));
    step.Changed();
    Plan->OView().SetNew();
    FFace->SetNew();
    SetGebietsArt(Plan->OView().GArt);
    NewRows(false);
    OutlineUpdate();
    MapRepaint();
}

// The dialog only collects the choice; cancelling it leaves the plan and the undo list untouched.
void TfraOrte::OCircle() {
    FOGebiete->SetValues(Plan->OView());
    if (FOGebiete->Execute())
        SetOGebiete(FOGebiete->DoAll, FOGebiete->DoReplace, FOGebiete->DoBelegte, FOGebiete->DoPLZinGem,
                    FOGebiete->Radius);
}

// Works without the dialog, with the same values: a radius of -1 means no distance condition.
void TfraOrte::SetOGebiete(bool doAll, bool doReplace, bool doBelegte, bool doPLZinGem, double radius) {
    TTabStep step(*Shell, QStringLiteral("Standortgebiete setzen"));
    FTLS->RowsFromTL();
    step.Changed();
    FFace->SetOGebiete(doAll, doReplace, doBelegte, doPLZinGem, radius);
    FTLS->RowsToTL();
    OutlineUpdate();
    MapRepaint();
    ShowStatus();
}

void TfraOrte::ConnectByName() {
    // The question comes before the step, so that a No leaves no trace in the undo list.
    if (MessageDlg(TMsgKind::Confirmation, QStringLiteral("Sollen namensgleiche Standorte verbunden werden?"),
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    TTabStep step(*Shell, QStringLiteral("Standorte verbinden"));
    FTLS->RowsFromTL();
    step.Changed();
    FFace->ConnectByName();
    FTLS->RowsToTL();
    OutlineUpdate();
    MapRepaint();
}

void TfraOrte::Example() {
    const std::vector<TFieldRow*> rows = FTLS->GetSelected(true);
    TFieldRow* r = FocusedGRow();
    TField* f = FTLS->FocusedField();
    // Left before the undo step, as without a focused cell there is no value to copy.
    if (!r || !f)
        return;
    Shell->UndoStepQuiet(Actions().Get(QStringLiteral("actExample"))->text());
    FFace->SetAsExample(rows, r, f);
    FTLS->Repaint();
    // The copied value may be the one the map is coloured by, so the theme is set up too.
    MapRepaint(true);
}

// ---- the windows of the main window --------------------------------------------------------

void TfraOrte::SetColumnManager(TfrmCols& dlg) {
    // The column dialog belongs to the caller and has to outlive this tab's use of it. After the
    // columns have been edited the theme is renewed with them.
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actGSpalten"), [this] {
        EditColumns(*Cols, *Shell, *FTLS, *Plan, true, QStringLiteral("Gebietsspalten ändern"),
                    [this] { FTLS->FieldsToTL(); });
        MapRepaint(true);
        ShowStatus();
    });
}

void TfraOrte::SetAreaWindows(const TAreaWindows& windows) {
    Windows = windows;
    Actions().Connect(QStringLiteral("actGInfo"), [this] {
        // Filled before it is shown: a hidden window is skipped by the following calls, so its
        // content may be that of an earlier row.
        GInfoFollow(true);
        Windows.GInfo->ShowWindow();
    });
    Actions().Connect(QStringLiteral("actGFind"), [this] {
        Windows.GFind->SetValues(Plan->GView(), gaLand);
        Windows.GFind->ShowWindow();
    });
    Actions().Connect(QStringLiteral("actXGrenze"), [this] {
        Windows.XGrenze->ShowWindow();
        ShowOutlines(true);
    });
    // From here on the outline window follows the selection, but only while it is visible, as the
    // call passes false.
    if (QItemSelectionModel* sel = trl->selectionModel())
        connect(sel, &QItemSelectionModel::selectionChanged, this, Guard([this] { ShowOutlines(false); }));
}

// With always the window is filled even if hidden or while a key is held. Otherwise a held
// navigation key postpones it, and the release in eventFilter catches up.
void TfraOrte::ShowOutlines(bool always) {
    if (!Windows.XGrenze || (!always && (FKeyDown || !Windows.XGrenze->isVisible())))
        return;
    std::vector<TXGrenze*> outlines;
    for (TFieldRow* row : FTLS->GetSelected(false))
        if (const TOGRow* r = OGRow(row))
            outlines.push_back(Map->XGrenzen.Add(r->OBasis()->ID, xgStandort));
    Windows.XGrenze->SetValues(outlines, xgStandort);
}

// With no area row focused the window gets null instead of keeping the area of the row before.
void TfraOrte::GInfoFollow(bool always) {
    if (!Windows.GInfo || (!always && !Windows.GInfo->isVisible()))
        return;
    const auto* r = dynamic_cast<const TGRow*>(FocusedGRow());
    Windows.GInfo->SetValues(r ? r->Basis : nullptr);
}

// ---- requests of the main window -------------------------------------------------------------

void TfraOrte::ShowGebiet(TGBasis* area) { panMapTotal->ShowGebiet(area); }

// MapArea turns a member row into the area the map knows, since the row holds the location's copy.
void TfraOrte::ShowOnMap() {
    if (const TOGRow* r = OGRow(FocusedGRow()))
        ShowGebiet(MapArea(*r));
}

// Called for an area toggled on the map. Without a focused row there is no location to book in, so
// nothing happens. No undo step is opened here; the map view got the shell for its steps in Init.
void TfraOrte::MapBelegungBasis(TGBasis* area) {
    if (!area || !FocusedGRow())
        return;
    FTLS->RowsFromTL();
    // Anything but fully booked is booked, a partly booked area included. An area outside the
    // focused location counts as gbNicht and so is booked too; only gbVoll leads to switching off.
    FFace->SetBasis(*area, GetBelegung(area) != gbVoll);
    FTLS->RowsToTL();
    OutlineUpdate();
    MapRepaint();
}

// The counterpart for several areas at once: the whole list gets the one state in param.Enable,
// with no toggling of single areas.
void TfraOrte::MapBelegungList(const TBelParam& param) {
    if (!FocusedGRow())
        return;
    FTLS->RowsFromTL();
    FFace->SetBasen(param.List, param.Enable);
    FTLS->RowsToTL();
    OutlineUpdate();
    MapRepaint();
}

// Null also while the face is locked, so callers treat that time like a list without focus and do
// not touch its rows.
TFieldRow* TfraOrte::FocusedGRow() { return FTLS && !FFace->Locked() ? FTLS->FocusedRow() : nullptr; }

// Null before Init and after Done, when there is no face.
const std::vector<TFieldRow*>* TfraOrte::AreaRows() { return FFace ? &FFace->AllRows() : nullptr; }

void TfraOrte::UpdateFields() {
    FFace->Fields.Update();
    FTLS->FieldsToTL();
}

TGBelegung TfraOrte::GetBelegung(TGBasis* area) {
    // The focused location by its ID, never through the focused row: the maps ask while a plan is
    // made new or read too (the selection tab's map fits itself before this tab has its new
    // rows), when the row still points to a location that is gone.
    const TOBasis* o = FFace && !FFace->Locked() ? FocusedBasis() : nullptr;
    // An area that is not a member of the focused location shows as not booked, even if it is
    // booked in another one. The code decides on membership; the state itself is read from the
    // area.
    if (!o || !area)
        return gbNicht;
    return o->GetChild(area->Code()) ? area->Belegung() : gbNicht;
}

void TfraOrte::GFind(TGBasis* area, bool force, bool changeOBasis) {
    if (!area)
        return;
    FTLS->RowsFromTL();
    // Forced, the area is booked through the face and the search below is left out.
    if (force) {
        Shell->UndoStepQuiet(QStringLiteral("Gebiet belegen"));
        FFace->AddGebiet(*area);
        FTLS->RowsToTL();
        OutlineUpdate();
        MapRepaint();
        return;
    }
    // The member rows inside the area, one after the other with every call, wrapping around.
    const std::vector<TFieldRow*> rows = FTLS->GetRows();
    const TFieldRow* focused = FTLS->FocusedRow();
    const auto at = std::find(rows.begin(), rows.end(), focused);
    // The search starts behind the focused row and leaves that row out. With 5 rows and row 3
    // focused, start is 4 and n is 4, which visits 4, 0, 1, 2. Without a focused row all 5 are
    // visited from 0. An empty list gives n = 0, so the modulo by zero is not reached.
    const std::size_t start = at == rows.end() ? 0 : std::size_t(at - rows.begin()) + 1;
    const std::size_t n = at == rows.end() ? rows.size() : rows.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        TOGRow* r = OGRow(rows[(start + i) % rows.size()]);
        // The area view's area tells where a member lies.
        TGBasis* real = r && !r->IsLocation() ? MapArea(*r) : nullptr;
        if (!real || real->GetParentByArt(area->Art()) != area)
            continue;
        if (r->OBasis()->ID == FFocusedID || changeOBasis) {
            FTLS->SetFocusedRow(r);
            // If setting the row has already led to FocusChanged, the ID is the same and this
            // returns at once; otherwise, as with a key held, the map is brought up to date here.
            FocusedBasisChanged();
        }
        return;
    }
}

// The columns move out of the caller's container, which is left empty. The face takes part of the
// ownership work through the vector; the returned pointers are plain references to the made
// columns.
std::vector<TField*> TfraOrte::DoImport(TDataFields& fields, TOrtImport kind) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    // The present columns of the list are saved to the face before it adds the imported ones,
    // because FieldsToTL afterwards shows the face's state.
    FTLS->FieldsFromTL();
    std::vector<TField*> made = FFace->DoImport(columns, kind);
    // A postcode import switches the member kind to postcode areas, the other kinds to
    // municipalities.
    SetGebietsArt(kind == oiPLZ ? gaPLZ : gaGem);
    FTLS->FieldsToTL();
    NewRows(false);
    OutlineUpdate();
    // Checked last, so that list and outlines already match the imported plan when the error is
    // reported.
    if (Plan->OView().HasDuplicates())
        RaiseError(QStringLiteral("Fehler beim Anlegen der Standorte"));
    return made;
}

// Answers false while there is no face, before Init and after Done.
bool TfraOrte::MAGroupUsed(qint32 groupID) { return FFace && FFace->MAGroupUsed(groupID); }

// Hands over a plain pointer that the tab keeps owning; it is null without a face and must not be
// used after Done.
void TfraOrte::AddReportTables(TReportTables& tables) { tables.OGFace = FFace.get(); }
