// app/tabs/frAuswahl.cpp
#include "tabs/frAuswahl.h"

#include "area/unGFace.h"
#include "base/unAppError.h"
#include "base/unBusy.h"
#include "base/unError.h"
#include "base/unMainRequest.h"
#include "base/unSplitter.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "gui/unControls.h"
#include "main/unMenus.h"
#include "main/unTabColumns.h"
#include "newspaper/unZFace.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The area levels the level box offers, in its order.
constexpr TGebietsArt OfferedArten[] = {gaNation, gaLand, gaBezirk, gaKreis, gaGem, gaNGebiet, gaNRaum};

constexpr int MapHeadHeight = 24;
constexpr int ZoomWidth = 150;
constexpr int ZoomStart = 10;

// The map head while the map has the focus: the colour of the tables' odd rows.
const QColor MapHeadFocusColor(238, 245, 251);

QFont FrameFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// The area columns whose values the market of all newspapers feeds: "Markt Gesamt", "Abo Gesamt",
// "Kauf Gesamt", "Markt Gesamt E-Paper" and, through its formula, "Markt-Ant. [%]".
constexpr std::initializer_list<qint32> GesamtIDs = {gvMarktGesamt, gvAboGesamt, gvKaufGesamt, gvEPaperMarktGesamt,
                                                     gvMarktAnt};

// The keys that move the focused row and repeat while held. ListKey() uses them to put off the
// dependent refresh until the key is released.
bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// A step of the tab that the planner can undo: the snapshot before the change, and at the end the
// idle request that clears the busy text and the hourglass, also when the step fails. A step that
// fails before the plan changed takes its snapshot back: it leaves no undo step behind.
class TTabStep {
public:
    // The snapshot is taken on construction, so the object must be created before the first change
    // to the plan.
    explicit TTabStep(const QString& caption) { UndoStep(caption); }
    ~TTabStep() {
        // Still false when the change threw or the method left early. The snapshot is dropped
        // before the idle request goes out.
        if (!FChanged)
            UndoDrop();
        Idle();
    }
    // A copy would drop the snapshot and send the idle request a second time.
    TTabStep(const TTabStep&) = delete;
    TTabStep& operator=(const TTabStep&) = delete;
    // The plan has changed: the snapshot stays.
    void Changed() { FChanged = true; }

private:
    bool FChanged = false;
};

} // namespace

void TLevelBox::showPopup() {
    // The box is only as wide as the header cell it sits in, so the width of its drop-down list is
    // set before the base class opens it.
    ComboDropWidth(*this);
    QComboBox::showPopup();
}

// Builds the widgets, the actions and the first arrangement. No plan is known yet: faces and
// bindings follow in Init(), and handlers that can run earlier test for them.
TfraAuswahl::TfraAuswahl(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFont(FrameFont());
    setFocusPolicy(Qt::NoFocus);

    panG = new QWidget(this);
    panG->setObjectName(QStringLiteral("panG"));
    trlG = new TTreeList(panG);
    trlG->setObjectName(QStringLiteral("trlG"));
    splG = new TSplitter(Qt::Vertical, panG);
    splG->setObjectName(QStringLiteral("splG"));
    splT = new TSplitter(Qt::Horizontal, this);
    splT->setObjectName(QStringLiteral("splT"));
    trlZ = new TTreeList(this);
    trlZ->setObjectName(QStringLiteral("trlZ"));
    // Keys and focus changes of the two lists reach eventFilter() before the lists handle them.
    for (TTreeList* trl : {trlG, trlZ})
        trl->installEventFilter(this);

    // The map with its head: a text on the left, the zoom bar on the right.
    panMapTotal = new QWidget(panG);
    panMapTotal->setObjectName(QStringLiteral("panMapTotal"));
    panMapTotal->setFocusPolicy(Qt::ClickFocus);
    auto* mapLayout = new QVBoxLayout(panMapTotal);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(0);
    panMapHead = new QWidget(panMapTotal);
    panMapHead->setObjectName(QStringLiteral("panMapHead"));
    panMapHead->setFixedHeight(MapHeadHeight);
    panMapHead->setAutoFillBackground(true);
    // The head has no layout of its own; eventFilter() places the label and the zoom bar whenever
    // its size changes.
    panMapHead->installEventFilter(this);
    labMapHead = new QLabel(panMapHead);
    labMapHead->setObjectName(QStringLiteral("labMapHead"));
    trbZoom = new QSlider(Qt::Horizontal, panMapHead);
    trbZoom->setObjectName(QStringLiteral("trbZoom"));
    trbZoom->setRange(0, 100);
    trbZoom->setValue(ZoomStart);
    trbZoom->setPageStep(1);
    trbZoom->setTickInterval(5);
    trbZoom->setTickPosition(QSlider::TicksBelow);
    trbZoom->setToolTip(QStringLiteral("Karte zoomen"));
    trbZoom->setFixedWidth(ZoomWidth);
    // Connected after the start value was set, so building the frame does not pull the focus to
    // the map.
    connect(trbZoom, &QSlider::valueChanged, this, Guard([this] { panMapTotal->setFocus(); }));
    panMap = new QFrame(panMapTotal);
    panMap->setObjectName(QStringLiteral("panMap"));
    // A focus meant for the map surface goes to the whole map panel, which is what the focus
    // handler below looks for.
    panMap->setFocusProxy(panMapTotal);
    panMap->setAutoFillBackground(true);
    QPalette mapPalette = panMap->palette();
    mapPalette.setColor(QPalette::Window, Qt::white);
    panMap->setPalette(mapPalette);
    auto* mapNote = new QLabel(QStringLiteral("Die Karte folgt in einer späteren Ausgabe von Orv."), panMap);
    mapNote->setObjectName(QStringLiteral("labMapNote"));
    mapNote->setAlignment(Qt::AlignCenter);
    mapNote->setWordWrap(true);
    QPalette notePalette = mapNote->palette();
    notePalette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    mapNote->setPalette(notePalette);
    auto* noteLayout = new QVBoxLayout(panMap);
    noteLayout->addWidget(mapNote);
    mapLayout->addWidget(panMapHead);
    mapLayout->addWidget(panMap, 1);
    // Gives the head its unfocused colour, as no focus change has been reported yet.
    MapFocusChanged(false);
    // The signal covers the whole application, and now is null when the focus leaves it. Children
    // such as the zoom bar count as the map, and the head is recoloured only when the answer
    // changes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool map = now && (now == panMapTotal || panMapTotal->isAncestorOf(now));
        if (map != FMapFocused)
            MapFocusChanged(map);
    });

    // The level box sits in the area list's first header cell.
    cmbGArt = new TLevelBox(trlG);
    cmbGArt->setObjectName(QStringLiteral("cmbGArt"));
    cmbGArt->setMaxVisibleItems(9);
    cmbGArt->setFocusPolicy(Qt::ClickFocus);
    // Stays hidden until the binding reports where the first header cell lies.
    cmbGArt->hide();
    // The signal activated comes from the user's choice alone, so selecting an entry in
    // SetGebietsArt() does not lead back here.
    connect(cmbGArt, &QComboBox::activated, this, [this](int index) { TryShow([&] { cmbGArtClick(index); }); });

    for (TSplitter* s : {splT, splG}) {
        s->Moving = [this, s](int length) {
            TryShow([&] {
                // Both sides keep at least one pixel. With a total of 500, a length of 0 becomes 1
                // and one of 700 becomes 499; the inner maximum keeps the bounds valid for a frame
                // that is too small.
                const int total = s == splT ? FrameLength() : PanGLength();
                (s == splT ? FPanGSize : FTrlGSize) = std::clamp(length, 1, std::max(total - 1, 1));
                PlaceParts();
                splMoved();
            });
        };
        s->Moved = [this] { TryShow([this] { splMoved(); }); };
    }

    CreateActions();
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
    if (QAction* vert = acl.Get(QStringLiteral("actVert")))
        vert->setCheckable(true);
    acl.Connect(QStringLiteral("actVert"), [this] {
        SetVertical(!FVertical);
        SetRatios(NormalRatio(), 0.5);
    });
    acl.Connect(QStringLiteral("actNView"), [this] { SetRatios(NormalRatio(), 0.5); });
    acl.Connect(QStringLiteral("actGView"), [this] { SetRatios(1, 1); });
    acl.Connect(QStringLiteral("actMView"), [this] { SetRatios(1, 0); });
    acl.Connect(QStringLiteral("actGMView"), [this] { SetRatios(1, 0.5); });
    acl.Connect(QStringLiteral("actZView"), [this] { SetRatios(0, 0.5); });
    acl.Connect(QStringLiteral("actGZView"), [this] { SetRatios(NormalRatio(), 1); });
    acl.SetUpdate([this] {
        if (QAction* vert = Actions().Get(QStringLiteral("actVert")))
            vert->setChecked(FVertical);
    });
}

// ---- layout ----------------------------------------------------------------------------------

int TfraAuswahl::FrameLength() const { return (FVertical ? width() : height()) - TSplitter::Thickness; }

// The length that area list and map share, without the splitter. The inner split runs across the
// outer one, so it is a height when FVertical is set and a width otherwise.
int TfraAuswahl::PanGLength() const { return (FVertical ? panG->height() : panG->width()) - TSplitter::Thickness; }

// Turns the two ratios into lengths. It measures the frame and not panG, because panG gets its new
// size only afterwards, in PlaceParts().
void TfraAuswahl::SizesFromRatios() {
    FPanGSize = RatioSize(FrameLength(), FTRatio);
    // The area panel's other side is the frame's whole width (or height).
    FTrlGSize = RatioSize((FVertical ? height() : width()) - TSplitter::Thickness, FGRatio);
}

// Places the parts by hand from the two lengths. The clamped values are local: FPanGSize and
// FTrlGSize keep what was asked for even if the frame is briefly too small. List, inner splitter
// and map are children of panG, so their positions count from its corner.
void TfraAuswahl::PlaceParts() {
    const int w = std::max(width(), 0);
    const int h = std::max(height(), 0);
    const int t = TSplitter::Thickness;
    if (!FVertical) {
        // With a height of 600, a splitter of 4 and a wanted size of 298, the panel takes 0 to
        // 298, the splitter starts at 298 and the newspaper list gets the 298 pixels from 302 on.
        // A frame lower than the splitter gives 0 instead of a negative limit.
        const int g = std::clamp(FPanGSize, 0, std::max(h - t, 0));
        panG->setGeometry(0, 0, w, g);
        splT->setGeometry(0, g, w, t);
        trlZ->setGeometry(0, g + t, w, std::max(h - g - t, 0));
        const int l = std::clamp(FTrlGSize, 0, std::max(w - t, 0));
        trlG->setGeometry(0, 0, l, g);
        splG->setGeometry(l, 0, t, g);
        panMapTotal->setGeometry(l + t, 0, std::max(w - l - t, 0), g);
    } else {
        const int g = std::clamp(FPanGSize, 0, std::max(w - t, 0));
        panG->setGeometry(0, 0, g, h);
        splT->setGeometry(g, 0, t, h);
        trlZ->setGeometry(g + t, 0, std::max(w - g - t, 0), h);
        const int l = std::clamp(FTrlGSize, 0, std::max(h - t, 0));
        trlG->setGeometry(0, 0, g, l);
        splG->setGeometry(0, l, g, t);
        panMapTotal->setGeometry(0, l + t, g, std::max(h - l - t, 0));
    }
}

void TfraAuswahl::SetVertical(bool vertical) {
    if (vertical == FVertical)
        return;
    TUpdateLock lock(*this);
    FVertical = vertical;
    // The two splitters stand at right angles to each other, so both turn together.
    splT->SetOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    splG->SetOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    // The old lengths were measured along the other side of the frame, so they are worked out
    // again from the ratios, which hold for either direction.
    SizesFromRatios();
    PlaceParts();
    Actions().Update();
}

// Stores the ratios and applies them. The closing splMoved() updates the level box and leaves a
// ratio alone that still yields the present length.
void TfraAuswahl::SetRatios(double tRatio, double gRatio) {
    FTRatio = tRatio;
    FGRatio = gRatio;
    SizesFromRatios();
    PlaceParts();
    splMoved();
}

void TfraAuswahl::splMoved() {
    // Before the list has columns there is no header cell to measure, and then the ratios are not
    // read back either.
    if (trlG->model() == nullptr || trlG->model()->columnCount() == 0)
        return;
    // The box needs five spare pixels below it and its column five beside it: at y 2 with a height
    // of 20 the list must be higher than 27. Logical index 0 of the header's order is used because
    // the planner may have moved the columns.
    cmbGArt->setVisible(cmbGArt->y() + cmbGArt->height() + 5 < trlG->height() &&
                        trlG->header()->sectionSize(trlG->header()->logicalIndex(0)) + 5 < trlG->width());
    // Sizes of a frame not shown yet are no sizes the planner chose: the ratios stay as they are.
    if (!isVisible())
        return;
    // A ratio that still gives the present length stays as it is: read back from the rounded
    // length it would move a little with every undo and every reopening of the plan.
    const auto follow = [](double& ratio, int length, int total) {
        // The negated range test also catches a ratio that is not a number. If 0.5 of 333 is
        // rounded to 167, reading that back would give about 0.5015; since 0.5 still yields 167,
        // it is kept.
        if (!(ratio >= 0 && ratio <= 1) || RatioSize(total, ratio) != length)
            ratio = SizeRatio(length, total);
    };
    follow(FTRatio, FPanGSize, FrameLength());
    // PanGLength() reads the panel's actual size, so PlaceParts() must have run before.
    follow(FGRatio, FTrlGSize, PanGLength());
}

// The share of the width at which the area columns fit with some room, at most half. Columns of
// 170 pixels plus 30 make 200; in a frame 1000 wide that is 0.2 times 1.3, or 0.26. A need of 600
// would give 0.78 and is cut to 0.5. Stacked, or without a width to divide by, the answer is 0.5.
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
    // The lengths follow the ratios and not the other way round. As splMoved() is not called,
    // resizing the window leaves the planner's ratios untouched.
    SizesFromRatios();
    PlaceParts();
}

void TfraAuswahl::MapFocusChanged(bool focused) {
    FMapFocused = focused;
    QPalette p = panMapHead->palette();
    p.setColor(QPalette::Window, focused ? MapHeadFocusColor : QApplication::palette().color(QPalette::Button));
    panMapHead->setPalette(p);
    trbZoom->update();
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraAuswahl::Init(TPlan& plan) {
    // The faces are made before the bindings that refer to them, and Done() takes both down in the
    // opposite order.
    Plan = &plan;
    FGFace = std::make_unique<TGFace>(*plan.GView);
    FZFace = std::make_unique<TZFace>(*plan.ZView);
    // The binding reports the bounds of the header cell for the level box. Empty bounds hide the
    // box; otherwise it is placed, and shown if the list is high enough.
    FGTLS = std::make_unique<TTLSource>(*trlG, *FGFace, [this](const QRect& bounds, bool) {
        if (bounds.isEmpty()) {
            cmbGArt->hide();
            return;
        }
        PlaceComboInHeader(*cmbGArt, bounds);
        cmbGArt->setVisible(cmbGArt->y() + cmbGArt->height() + 5 < trlG->height());
    });
    FZTLS = std::make_unique<TTLSource>(*trlZ, *FZFace);
    // The bindings are the senders, so these connections end by themselves when Done() deletes
    // them.
    connect(FGTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { GClick(r, f); });
    connect(FZTLS.get(), &TTLSource::CellClicked, this, [this](TFieldRow* r, TField* f) { ZClick(r, f); });
    connect(FGTLS.get(), &TTLSource::FocusChanged, this, [this] { trlGFocusedNodeChanged(); });
    connect(FZTLS.get(), &TTLSource::FocusChanged, this, [this] { trlZFocusedNodeChanged(); });
    connect(FGTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { GMouseMoved(r, f); });
    connect(FZTLS.get(), &TTLSource::MouseMoved, this, [this](TFieldRow* r, TField* f) { ZMouseMoved(r, f); });
    connect(&FZTLS->Model(), &TFaceModel::ValueEdited, this,
            [this](const QModelIndex& index) { TryShow([&] { ZValueEdited(index); }); });
    // Each entry carries its level as a number, which cmbGArtClick() reads back; the position in
    // the box has no meaning of its own.
    for (TGebietsArt a : OfferedArten)
        ComboAddObject(*cmbGArt, GebietsArtNamen(a), int(a));
    SetActive(false);
}

void TfraAuswahl::Done() {
    // Bindings first, as they still refer to the faces.
    FZTLS.reset();
    FGTLS.reset();
    FZFace.reset();
    FGFace.reset();
}

void TfraAuswahl::SetNew() {
    SetVertical(false);
    SetRatios(0.5, 0.5);
    FGFace->SetNew();
    FZFace->SetNew();
    // Sections kept from an earlier plan would otherwise be stored along with the new one.
    MapSection.Clear();
    ScreenMapSection.Clear();
}

void TfraAuswahl::NewPlan() {
    // The plan's views were read anew and know no focused row: the captions start as those of a
    // new plan, and the rows the lists focus again are handed over below.
    FGFocusKey = FZFocusKey = -1;
    FGFocusName = FZFocusName = QString();
    // Columns first, then the figures that depend on the plan, then the area rows. The focus is
    // handed over last, once both lists show rows of the new plan.
    GFieldsToTL();
    ZFieldsToTL();
    ZBelegungChanged();
    // True because the newspaper list still shows the rows of the previous plan, whose state must
    // not be read back into the new one.
    ZGesamtChanged(true);
    WEChanged();
    GBelegungChanged(true);
    FGTLS->RowsToTL();
    // The rows read with the plan already show the plan's level, filtered as they were saved:
    // building them anew would drop a filter on every undo.
    ComboSelectObject(*cmbGArt, int(Plan->GView->Art));
    // With both keys at -1 the handlers take any focused row as a new one and pass it to the other
    // list's face.
    trlZFocusedNodeChanged();
    trlGFocusedNodeChanged();
    // A key still negative means no newspaper row is focused. The face is then told so, and does
    // not hold on to one from before.
    if (FZFocusKey < 0)
        FGFace->SetZBasis(nullptr);
    if (FGFocusKey < 0)
        FZFace->SetGBasis(nullptr);
}

void TfraAuswahl::BlockLoad(TBlockStream& s, bool insert) {
    // Nothing reads the rows until NewPlan has rebuilt both lists.
    FGFace->Lock();
    FZFace->Lock();
    // Direction and ratios are collected and applied together at the ScreenMap block, so they must
    // stand before it in the file. The values here serve for blocks that are missing.
    bool vertical = false;
    double tRatio = 0.5;
    double gRatio = 0.5;
    // Sections of parts not built yet: kept when the plan is read, left out when it is inserted.
    const auto keep = [&s, insert](TKeptSection& section) {
        if (insert)
            TKeptSection::Skip(s, section.Section());
        else
            section.Load(s);
    };
    // Runs to the end of the section. Blocks with an unknown ID are passed over, so additional
    // ones do not stop the reading.
    while (s.ReadBlock(bkAuswahl::Section)) {
        switch (s.ID()) {
        case bkAuswahl::Vertical: vertical = s.Boo(); break;
        case bkAuswahl::TRatio: tRatio = s.Dou(); break;
        case bkAuswahl::GRatio: gRatio = s.Dou(); break;
        case bkAuswahl::GFace: FGFace->BlockLoad(s, insert); break;
        case bkAuswahl::ZFace: FZFace->BlockLoad(s, insert); break;
        case bkAuswahl::Map: keep(MapSection); break;
        case bkAuswahl::ScreenMap:
            // The arrangement goes with the map's view: an inserted plan keeps the present one.
            if (!insert) {
                SetVertical(vertical);
                SetRatios(tRatio, gRatio);
            }
            keep(ScreenMapSection);
            break;
        default: break;
        }
    }
}

void TfraAuswahl::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkAuswahl::Section);
    // Written ahead of the ScreenMap block, on whose arrival BlockLoad() applies them.
    s.WriteBoo(bkAuswahl::Vertical, FVertical);
    s.WriteDou(bkAuswahl::TRatio, FTRatio);
    s.WriteDou(bkAuswahl::GRatio, FGRatio);
    // Column layout and row state live in the list while it is shown. The face stores what it
    // holds, so both are read back first.
    FGTLS->FieldsFromTL();
    FGTLS->RowsFromTL();
    FGFace->BlockStore(s);
    FZTLS->FieldsFromTL();
    FZTLS->RowsFromTL();
    FZFace->BlockStore(s);
    MapSection.Store(s);
    // Always written, also before the screen map is built: reading it restores the arrangement.
    if (ScreenMapSection.Present()) {
        ScreenMapSection.Store(s);
    } else {
        s.WriteBegin(bkAuswahl::ScreenMap);
        s.WriteEnd(bkAuswahl::ScreenMap);
    }
    s.WriteEnd(bkAuswahl::Section);
}

void TfraAuswahl::SetActive(bool enable) {
    // Leaving the tab saves the column layouts in the faces. The two bindings are made and
    // released together, so one test stands for both.
    if (!enable && FGTLS) {
        FGTLS->FieldsFromTL();
        FZTLS->FieldsFromTL();
    }
    TTabFrame::SetActive(enable);
    if (enable)
        update();
}

void TfraAuswahl::UpdateData() {
    if (!Plan)
        return;
    // The locations changed: the municipalities' rows are built anew.
    if (FGFace->InvalidGem)
        SetGebietsArt(Plan->GView->Art);
    // Newspaper bookings and totals come first; the area bookings then refresh the newspaper list
    // once more and, depending on the set-up, rebuild it.
    ZBelegungChanged();
    ZGesamtChanged(false);
    GBelegungChanged(false);
    FGTLS->FieldsFromTL();
    FZTLS->FieldsFromTL();
}

// ---- the refresh chain -------------------------------------------------------------------------
// The plan keeps its views in step by itself (circulation of the booked areas in the newspaper
// view, the target groups' area restriction, the newspapers' atoms in the area view); the tab
// brings the lists up to what changed.

void TfraAuswahl::GBelegungChanged(bool newPlan) {
    // Holds the painting, since several refreshes follow and some columns are touched more than
    // once.
    TUpdateLock lock(*this);
    RefreshAfterChange(*FGTLS, {gvBelegung});
    // The circulation in the booked areas changes with each area booking. If all newspapers are
    // offered, refreshing that column is enough; otherwise the offer itself may differ and the
    // rows are rebuilt, without reading back the old state when a new plan was read.
    RefreshAfterChange(*FZTLS, {zvGebietsAuflage});
    // Without the setting the newspapers offered are those of the booked areas.
    if (Plan->ZView->Setup->GebAll)
        RefreshAfterChange(*FZTLS, {zvGebietsAuflage});
    else
        RebuildZRows(!newPlan);
}

void TfraAuswahl::ZBelegungChanged() {
    // The plan works out its figures first, since the columns refreshed below show them. Those of
    // the area list depend on the booked newspapers.
    Plan->ZBelegungChanged();
    RefreshAfterChange(*FZTLS, {zvBelegung, zvProzentBelegt});
    RefreshAfterChange(*FGTLS, {gvAboBelegt, gvKaufBelegt, gvMarktBelegt, gvHaushAbd, gvMarktAnt, gvLWert,
                                gvLWertProzent, gvEPaperMarktBelegt});
}

void TfraAuswahl::ZGesamtChanged(bool newPlan) {
    Plan->ZGesamtChanged();
    // Comes after the plan's own update, so the new rows are built from the new totals.
    RebuildZRows(!newPlan);
    RefreshAfterChange(*FGTLS, GesamtIDs);
    // The heading comes from the face and is asked for after the rows have been rebuilt.
    FZTLS->SetColumnName(zvName, FZFace->GetHeadStr());
}

void TfraAuswahl::WEChanged() {
    const bool we = Plan->ZView->WE();
    FZTLS->SetColumnName(zvAuflage, we ? QStringLiteral("Auflage (WE)") : QStringLiteral("Auflage"));
    FZTLS->SetColumnName(zvGebietsAuflage,
                         we ? QStringLiteral("Auflage (WE/Gebiet)") : QStringLiteral("Auflage (Gebiet)"));
    FZTLS->SetColumnName(zvEPaper, we ? QStringLiteral("E-Paper-Auflage (WE)") : QStringLiteral("E-Paper-Auflage"));
    // The captions are changed first; the totals, the bookings and the columns named below follow,
    // as their figures depend on the setting.
    ZGesamtChanged(false);
    ZBelegungChanged();
    RefreshAfterChange(*FZTLS, {zvPreis, zvAuflage, zvGebietsAuflage, zvTKP, zvGebietsTKP});
}

// Brings one list up to date after the values with the given IDs changed. It sorts again only
// where the order can have changed, and otherwise just repaints.
void TfraAuswahl::RefreshAfterChange(TTLSource& tls, std::initializer_list<qint32> ids) {
    // IsConcerned() is asked instead of comparing IDs, so that a column computed from a changed
    // value counts too.
    const auto depends = [ids](const TField* f) {
        return f && std::any_of(ids.begin(), ids.end(), [f](qint32 id) { return f->IsConcerned(id); });
    };
    // Negative for an unsorted list, which is ruled out before the column's field is looked up.
    const int sorted = tls.Trl().SortColumn();
    const bool sortDepends = sorted >= 0 && depends(tls.ColumnToField(sorted));
    // Booked areas on top make the order depend on the booking whatever the sort column. Sorted by
    // name, a changed booking moves rows with the setting on and leads to a mere repaint with it
    // off.
    if (&tls == FGTLS.get() && FGFace->BelegteOben && depends(FGFace->Fields.GetField(gvBelegung)))
        // Booked areas on top: re-sorted where the planner is.
        tls.RefreshSorting(true);
    else if (sortDepends)
        tls.RefreshSorting(false);
    else
        Repaint(tls);
    ShowStatus();
}

void TfraAuswahl::Repaint(TTLSource& tls) {
    // The frozen columns and the header paint in viewports of their own, so updating the main one
    // would leave them with old values.
    tls.Trl().viewport()->update();
    tls.Trl().FrozenView().viewport()->update();
    tls.Trl().header()->viewport()->update();
}

void TfraAuswahl::RebuildZRows(bool keepState) {
    // Read back before NewRows() replaces the rows, as afterwards the list's state would have
    // nothing to attach to. Skipped for a newly read plan.
    if (keepState)
        FZTLS->RowsFromTL();
    FZFace->NewRows();
    FZTLS->RowsToTL();
}

void TfraAuswahl::GFieldsToTL() {
    FGTLS->FieldsToTL();
    // FieldsToTL() shows the columns with their plain names, so the captions with the focused
    // newspaper are set again. A null name means none has been focused since the plan was read.
    if (!FZFocusName.isNull()) {
        FGTLS->SetColumnName(gvAuflage, QStringLiteral("Auflage von ") + FZFocusName);
        FGTLS->SetColumnName(gvEPaper, QStringLiteral("EPaper von ") + FZFocusName);
    }
}

void TfraAuswahl::ZFieldsToTL() {
    FZTLS->FieldsToTL();
    // Showing the columns anew also resets the headings that depend on the plan, the WE setting
    // and the focused area, so they are all set again here.
    FZTLS->SetColumnName(zvName, FZFace->GetHeadStr());
    const bool we = Plan->ZView->WE();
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
    TTabStep step(QStringLiteral("Gebiet belegen"));
    FGFace->ToggleBelegung(*r->Basis);
    // Not reached if the toggle throws; the step then drops its snapshot on the way out.
    step.Changed();
    MapInvalidateBasis(r->Basis);
    // Still inside the step, so the hourglass stays until the lists have been refreshed.
    GBelegungChanged(false);
}

void TfraAuswahl::ZClick(TFieldRow* row, TField* field) {
    auto* r = dynamic_cast<TZRow*>(row);
    if (!r || !field)
        return;
    // Booking and fixing open separate steps with their own captions. Clicks in other columns end
    // here without one.
    if (field->ID == zvBelegung) {
        TTabStep step(QStringLiteral("Zeitung belegen"));
        // Refused without a price under automatic booking: nothing has changed then.
        FZFace->ToggleBelegung(*r->Basis);
        step.Changed();
        ZBelegungChanged();
    } else if (field->ID == zvFix) {
        TTabStep step(QStringLiteral("Buchung fixieren"));
        FZFace->ToggleFix(*r->Basis);
        step.Changed();
        ZBelegungChanged();
    }
}

// ---- focus, keys and mouse -------------------------------------------------------------------

void TfraAuswahl::trlGFocusedNodeChanged() {
    const auto* r = dynamic_cast<const TGRow*>(FGTLS->FocusedRow());
    // Sorting and rebuilding can report the same row again, which the key filters out. With no row
    // focused the last area stays in force.
    if (!r || r->Key() == FGFocusKey)
        return;
    FGFocusKey = r->Key();
    // The newspaper face needs the area before the columns are painted, since their figures in the
    // focused area depend on it.
    FZFace->SetGBasis(r->Basis);
    FGFocusName = r->Basis->Name();
    FZTLS->SetColumnName(zvFocusAuflage, QStringLiteral("Auflage in ") + FGFocusName);
    FZTLS->SetColumnName(zvFocusEPaper, QStringLiteral("E-Paper in ") + FGFocusName);
    Repaint(*FGTLS);
    Repaint(*FZTLS);
    // While a navigation key is held, a repaint has to do. Sorting by these columns waits for the
    // release, which ListKey() handles.
    if (!FKeyDown)
        RefreshAfterChange(*FZTLS, {zvFocusAuflage, zvFocusEPaper});
    else
        ShowStatus();
}

void TfraAuswahl::trlZFocusedNodeChanged() {
    const auto* r = dynamic_cast<const TZRow*>(FZTLS->FocusedRow());
    // The counterpart for newspapers: the same key means nothing to do, and a missing row keeps
    // the newspaper set last.
    if (!r || r->Key() == FZFocusKey)
        return;
    FZFocusKey = r->Key();
    // The area list shows the circulation of this newspaper, so its face, its two captions and,
    // outside a held key, its sorting follow.
    FGFace->SetZBasis(r->Basis);
    FZFocusName = r->Basis->Name();
    FGTLS->SetColumnName(gvAuflage, QStringLiteral("Auflage von ") + FZFocusName);
    FGTLS->SetColumnName(gvEPaper, QStringLiteral("EPaper von ") + FZFocusName);
    Repaint(*FGTLS);
    Repaint(*FZTLS);
    if (!FKeyDown)
        RefreshAfterChange(*FGTLS, {gvAuflage, gvEPaper});
    else
        ShowStatus();
}

// Handles a key of either list and answers whether it was used up. Return and Enter do what a
// click on the focused cell does; navigation keys are noted and passed on to the list.
bool TfraAuswahl::ListKey(TTreeList& trl, QKeyEvent& event) {
    const bool areas = &trl == trlG;
    if (event.type() == QEvent::KeyPress) {
        // While a cell is being edited, Return belongs to the editor.
        if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !trl.Editing()) {
            TTLSource& tls = areas ? *FGTLS : *FZTLS;
            if (areas)
                GClick(tls.FocusedRow(), tls.FocusedField());
            else
                ZClick(tls.FocusedRow(), tls.FocusedField());
            return true;
        }
        if (IsNavigationKey(event.key()))
            FKeyDown = true;
        return false;
    }
    // The key's release: what waited for it follows now.
    if (IsNavigationKey(event.key()) && !event.isAutoRepeat() && FKeyDown) {
        // A held key also sends releases marked as repeats, so only the real one gets here. It
        // triggers the refresh in the other list, whose columns depend on the row focused in this
        // one.
        FKeyDown = false;
        if (areas)
            RefreshAfterChange(*FZTLS, {zvFocusAuflage, zvFocusEPaper});
        else
            RefreshAfterChange(*FGTLS, {gvAuflage, gvEPaper});
    }
    return false;
}

bool TfraAuswahl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panMapHead && event->type() == QEvent::Resize) {
        // In a head 600 wide the zoom bar of 150 starts at 445. The label runs from 5 with a width
        // of 435, which leaves five pixels between them.
        const int left = panMapHead->width() - trbZoom->width() - 5;
        trbZoom->move(left, (panMapHead->height() - trbZoom->height()) / 2);
        labMapHead->setGeometry(5, 0, std::max(left - 10, 0), panMapHead->height());
    } else if ((watched == trlG || watched == trlZ) && FGTLS) {
        // Events also arrive while the frame is being built and after Done(), so the condition
        // above asks for a binding first.
        auto& trl = *static_cast<TTreeList*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            bool consumed = false;
            // If handling the key fails, consumed stays false and the list still gets the key.
            TryShow([&] { consumed = ListKey(trl, *static_cast<QKeyEvent*>(event)); });
            if (consumed)
                return true;
            break;
        }
        case QEvent::FocusIn:
        // The status line depends on which list has the focus. The event is not used up, so the
        // list handles it as usual.
        case QEvent::FocusOut: TryShow([this] { ShowStatus(); }); break;
        default: break;
        }
    }
    return TTabFrame::eventFilter(watched, event);
}

void TfraAuswahl::GMouseMoved(TFieldRow* row, TField* field) {
    // The hand marks cells where a click does something: the booking column and cells that can be
    // edited.
    const bool hand = row && field && (field->ID == gvBelegung || row->CanEditing(field));
    trlG->SetCellCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfraAuswahl::ZMouseMoved(TFieldRow* row, TField* field) {
    const bool hand = row && field && (field->ID == zvBelegung || field->ID == zvFix || row->CanEditing(field));
    trlZ->SetCellCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A circulation that the parts' figures make up is marked; the hover text says so.
    QString hint;
    // The shown text tells: a value such as *1200 gives the hint, 1200 does not. A cell without it
    // leaves the hint empty, which clears the previous one.
    if (row && field && (dynamic_cast<const TIVWField*>(field) || field->ID == zvEPaper) &&
        row->GetValue(field, vfCooked3).toString().startsWith(u'*'))
        hint = QStringLiteral("berechnet");
    // Sent only when it changes: each hint repaints the window.
    if (hint != FHint) {
        FHint = hint;
        MainRequest(rqHint, hint);
    }
}

void TfraAuswahl::leaveEvent(QEvent* event) {
    // Outside the frame no further mouse move comes from the lists, so a hand left over from the
    // last cell is reset here.
    trlG->SetCellCursor(Qt::ArrowCursor);
    trlZ->SetCellCursor(Qt::ArrowCursor);
    TTabFrame::leaveEvent(event);
}

void TfraAuswahl::ZValueEdited(const QModelIndex& index) {
    // Null for a column without a field, hence the test before its ID is read.
    const TField* f = FZTLS->ColumnToField(index.column());
    // Contract discounts apply to the bookings at once.
    if (f && (f->ID == zvAbschlussRabatt || f->ID == zvAbschlussSkonto))
        Plan->ZView->ValidateAbschluss();
}

void TfraAuswahl::ShowStatus() {
    // Left empty unless a list has the focus, so that moving elsewhere clears the three panels.
    // For areas they tell position, filter and booked on top; for newspapers position, extras in
    // the plan and whether the focused one is an extra.
    QString pos, state, mode;
    if (FGTLS && FGTLS->Focused()) {
        pos = FGTLS->RowPosition();
        if (FGFace->Filter)
            state = QStringLiteral("Filter");
        if (FGFace->BelegteOben)
            mode = QStringLiteral("Belegte oben");
    } else if (FZTLS && FZTLS->Focused()) {
        pos = FZTLS->RowPosition();
        if (Plan->ZView->ExtraCount() > 0)
            state = QStringLiteral("Zusätze");
        if (const auto* r = dynamic_cast<const TZRow*>(FocusedZRow()); r && r->Basis->IsExtra())
            mode = QStringLiteral("Zusatz");
    }
    MainRequest(rqPanelPos, pos);
    MainRequest(rqPanelState, state);
    MainRequest(rqPanelMode, mode);
}

// ---- levels, finding ---------------------------------------------------------------------------

void TfraAuswahl::SetGebietsArt(TGebietsArt art) {
    // UpdateData() comes here with the level unchanged, just to have the rows built anew.
    ComboSelectObject(*cmbGArt, int(art));
    // The state is read back while the rows of the old level are still there.
    FGTLS->RowsFromTL();
    FGFace->SetArt(art);
    FGTLS->RowsToTL();
}

void TfraAuswahl::cmbGArtClick(int index) {
    const QVariant tag = cmbGArt->itemData(index);
    {
        TTabStep step(QStringLiteral("Gebietsart ändern"));
        // Marked at once: if building the rows fails, the level may already have changed, and the
        // planner needs the snapshot.
        step.Changed();
        SetGebietsArt(TGebietsArt(tag.toInt()));
    }
    // Outside the block, so the step has ended before the list takes the focus.
    trlG->setFocus();
}

void TfraAuswahl::GFind(TGBasis* area, bool belegen, bool force) {
    if (!area)
        return;
    // Only areas not fully booked are toggled, as the toggle would take back a full booking. The
    // request to book is then met already.
    if (belegen && area->Belegung() != gbVoll) {
        TTabStep step(QStringLiteral("Gebiet belegen"));
        FGFace->ToggleBelegung(*area);
        step.Changed();
        MapInvalidateBasis(area);
        GBelegungChanged(false);
    }
    // The booking above stays even if the area turns out to have no node in the list and force
    // raises the error.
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
        // Needed before the lookup, which finds a row only once the new extra is among the rows.
        RebuildZRows(true);
    }
    if (const TZRow* row = FZFace->BasisToRow(newspaper, true))
        FZTLS->SetFocusedRow(row);
    ShowStatus();
}

// BlockLoad() and LocationsChanged() lock the face. Until its rows have been rebuilt, none is
// handed out.
TFieldRow* TfraAuswahl::FocusedGRow() { return FGTLS && !FGFace->Locked() ? FGTLS->FocusedRow() : nullptr; }

void TfraAuswahl::SetColumnManager(TfrmCols& dlg) {
    Cols = &dlg;
    Actions().Connect(QStringLiteral("actGSpalten"), [this] {
        // Passing GFieldsToTL() keeps the captions that name the focused newspaper when the
        // columns are shown again.
        EditColumns(*Cols, *FGTLS, *Plan, true, QStringLiteral("Gebietsspalten ändern"), [this] { GFieldsToTL(); });
        ShowStatus();
    });
    Actions().Connect(QStringLiteral("actZSpalten"), [this] {
        EditColumns(*Cols, *FZTLS, *Plan, false, QStringLiteral("Zeitungsspalten ändern"), [this] { ZFieldsToTL(); });
        ShowStatus();
    });
}

TFieldRow* TfraAuswahl::FocusedZRow() { return FZTLS && !FZFace->Locked() ? FZTLS->FocusedRow() : nullptr; }

// ---- requests of the main window -------------------------------------------------------------

void TfraAuswahl::MapInvalidateRect(const QRect&) { panMap->update(); }

void TfraAuswahl::MapInvalidate() { panMap->update(); }

void TfraAuswahl::SetMapHeadText(const QString& text) { labMapHead->setText(text); }

void TfraAuswahl::ShowGebiet(TGBasis*) {}

void TfraAuswahl::ViewsChanged() {
    Repaint(*FGTLS);
    panMap->update();
}

void TfraAuswahl::MapBelegungBasis(TGBasis* area) {
    if (!area)
        return;
    FGFace->ToggleBelegung(*area);
    GBelegungChanged(false);
}

void TfraAuswahl::MapBelegungList(const TBelParam& param) {
    Plan->GView->MakeBelegung(param.List, param.Enable);
    GBelegungChanged(false);
}

const std::vector<TFieldRow*>* TfraAuswahl::AreaRows() { return FGFace ? &FGFace->AllRows() : nullptr; }

void TfraAuswahl::UpdateFields() {
    // The list's layout is not read back first: whoever changed the catalogue wrote it into the
    // face before, and the column manager's new order must not give way to the list's old one.
    FGFace->Fields.Update();
    GFieldsToTL();
}

void TfraAuswahl::ScreenZoomChanged() {}

void TfraAuswahl::MapInvalidateBasis(TGBasis*) { panMap->update(); }

bool TfraAuswahl::IsScreenMap(const TMapBox*) const { return false; }

// Only marks the change. The lock stops the old rows from being handed out, and the flag makes
// UpdateData() rebuild them later.
void TfraAuswahl::LocationsChanged() {
    FGFace->Lock();
    FGFace->InvalidGem = true;
}

bool TfraAuswahl::MAGroupUsed(qint32 groupID) { return FZFace->MAGroupUsed(groupID) || FGFace->MAGroupUsed(groupID); }

void TfraAuswahl::MAGroupsChanged() {
    // The planner's widths and order are taken from both lists first, because showing the fields
    // again starts from what the faces hold.
    FGTLS->FieldsFromTL();
    FZTLS->FieldsFromTL();
    GFieldsToTL();
    ZFieldsToTL();
}

void TfraAuswahl::OutlineChanged(qint32) {}

void TfraAuswahl::DoImport(TDataFields& fields, bool newspapers) {
    // Takes ownership of the fields; the caller's container ends up empty.
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    if (newspapers) {
        FZTLS->FieldsFromTL();
        // A newspaper import goes through the rows as well as the columns, while the area import
        // below shows only the columns again.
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
    // The row state is saved before the import and the rows are shown after the columns. The
    // booking refresh comes last, when both are in place.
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
    // Layout and row state are read back before the face changes, then shown in the same order,
    // columns before rows.
    FZTLS->FieldsFromTL();
    FZTLS->RowsFromTL();
    FZFace->DoAbschlussImport(columns);
    ZFieldsToTL();
    FZTLS->RowsToTL();
}
