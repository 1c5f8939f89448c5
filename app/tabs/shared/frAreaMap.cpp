// app/tabs/shared/frAreaMap.cpp
#include "tabs/shared/frAreaMap.h"

#include "base/unAppError.h"
#include "base/unSplitter.h"
#include "gui/unControls.h"
#include "shell/frTab.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGBasis.h"
#include "widgets/unScreenMap.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lays out a list beside or above a zoomable map with a draggable bar between them, and keeps the
// zoom bar, head text and focus colour in step with the map. The list's length decides the
// placing: a resize derives it from the ratio, a drag sets it directly, and the ratio changes only
// through SetRatio or FollowRatio. A screen map exists only between SetMap and DropMap, so the
// code using it checks Screen first. Two helpers build popup menus from action names and open them
// at the mouse.
constexpr int MapHeadHeight = 24;
constexpr double MapFMax = 2; // the closest view of a tab's screen map, in pixels per cell
constexpr int ZoomWidth = 150;
constexpr int ZoomStart = 10;

// The map head while the map has the focus: the colour of the tables' odd rows.
const QColor MapHeadFocusColor(238, 245, 251);

} // namespace

void TLevelBox::showPopup() {
    ComboDropWidth(*this);
    QComboBox::showPopup();
}

// ---- the map with its head -------------------------------------------------------------------

TMapPanel::TMapPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panMapTotal"));
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panMapHead = new QWidget(this);
    panMapHead->setObjectName(QStringLiteral("panMapHead"));
    panMapHead->setAutoFillBackground(true);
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
    // The bar at the height its style asks for (its ticks below it), the head as high as the bar:
    // a bar taller than its head is cut at its top.
    trbZoom->setFixedSize(ZoomWidth, trbZoom->sizeHint().height());
    panMapHead->setFixedHeight(std::max(MapHeadHeight, trbZoom->height() + 2));
    // Moving the bar zooms the map and then gives it the focus; without a map the panel takes the
    // focus itself.
    connect(trbZoom, &QSlider::valueChanged, this, [this](int value) {
        TryShow([&] {
            if (Screen) {
                Screen->SetZoom(value);
                Screen->setFocus();
            } else {
                setFocus();
            }
        });
    });
    panMap = new QFrame(this);
    panMap->setObjectName(QStringLiteral("panMap"));
    panMap->setFocusProxy(this);
    panMap->setAutoFillBackground(true);
    QPalette mapPalette = panMap->palette();
    mapPalette.setColor(QPalette::Window, Qt::white);
    panMap->setPalette(mapPalette);
    auto* mapLayout = new QVBoxLayout(panMap);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panMapHead);
    layout->addWidget(panMap, 1);
    MapFocusChanged(false);
    // The signal covers the whole application, so focus moving between the map, the bar and the
    // head counts as staying inside, and a null widget counts as leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool map = now && (now == this || isAncestorOf(now));
        if (map != FMapFocused)
            MapFocusChanged(map);
    });
}

// Runs while panMap, a child widget, still exists; deleting Screen here also takes it out of
// panMap's children, so Qt does not delete it again.
TMapPanel::~TMapPanel() { DropMap(); }

void TMapPanel::SetMap(TMap& map, double fMin, double fMax) {
    DropMap();
    Screen = new TScreenMap(map, fMin, fMax, panMap);
    // The map's head and zoom bar follow this map alone.
    connect(Screen, &TMapView::HeadTextChanged, this, &TMapPanel::SetHeadText);
    connect(Screen, &TMapView::ZoomChanged, this, &TMapPanel::ZoomChanged);
    panMap->layout()->addWidget(Screen);
    panMap->setFocusProxy(Screen);
    setFocusProxy(Screen);
    // The signal was connected after Screen was built, so the bar is set to the starting zoom by
    // hand.
    ZoomChanged();
}

void TMapPanel::DropMap() {
    delete Screen;
    Screen = nullptr;
    setFocusProxy(nullptr);
    panMap->setFocusProxy(this);
}

void TMapPanel::ZoomChanged() {
    if (!Screen)
        return;
    // Without the blocker setValue would fire valueChanged, which zooms the map again and pulls
    // the focus to it.
    const QSignalBlocker block(trbZoom);
    trbZoom->setValue(std::clamp(Screen->GetZoom(), 0, 100));
}

void TMapPanel::SetHeadText(const QString& text) { labMapHead->setText(text); }

void TMapPanel::ShowGebiet(TGBasis* area) {
    if (!area || !Screen)
        return;
    Screen->ShowGebiet(area);
    SetHeadText(area->Name());
}

void TMapPanel::MapFocusChanged(bool focused) {
    FMapFocused = focused;
    QPalette p = panMapHead->palette();
    p.setColor(QPalette::Window, focused ? MapHeadFocusColor : QApplication::palette().color(QPalette::Button));
    panMapHead->setPalette(p);
    trbZoom->update();
}

bool TMapPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panMapHead && event->type() == QEvent::Resize) {
        // For a head 400 wide the bar starts at 400 - 150 - 5 = 245 and the label spans 5 to 240,
        // which leaves a gap of 5 before the bar.
        const int left = panMapHead->width() - trbZoom->width() - 5;
        trbZoom->move(left, (panMapHead->height() - trbZoom->height()) / 2);
        labMapHead->setGeometry(5, 0, std::max(left - 10, 0), panMapHead->height());
    }
    return QWidget::eventFilter(watched, event);
}

// ---- popup menus --------------------------------------------------------------------------------

QMenu* ActionMenu(QWidget& owner, const TFrameActions& actions, std::initializer_list<const char*> names) {
    auto* menu = new QMenu(&owner);
    for (const char* name : names) {
        if (*name == '-')
            menu->addSeparator();
        else if (QAction* a = actions.Get(QString::fromLatin1(name)))
            menu->addAction(a);
    }
    return menu;
}

void PopupOn(QWidget& widget, QMenu& menu, TFrameActions& actions) {
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    // Everything is captured by reference. The connection ends with the widget or the menu, but
    // actions must live as long as both.
    QObject::connect(&widget, &QWidget::customContextMenuRequested, &menu,
                     [&widget, &menu, &actions](const QPoint& pos) {
                         actions.Update();
                         auto* area = qobject_cast<QAbstractScrollArea*>(&widget);
                         // A scroll area reports the position relative to its viewport, so mapping
                         // from the area itself would shift the menu by the frame and headers.
                         menu.popup((area ? area->viewport() : &widget)->mapToGlobal(pos));
                     });
}

// ---- the area list beside the map ------------------------------------------------------------

TAreaMapPanel::TAreaMapPanel(QWidget* parent) : QWidget(parent) {
    trl = new TTreeList(this);
    trl->setObjectName(QStringLiteral("trl"));
    spl = new TSplitter(Qt::Vertical, this);
    spl->setObjectName(QStringLiteral("spl"));
    Map = new TMapPanel(this);

    // A child of the list, so its position is in the list's coordinates and it can lie over the
    // header; it stays hidden until a placement finds room.
    cmbGArt = new TLevelBox(trl);
    cmbGArt->setObjectName(QStringLiteral("cmbGArt"));
    cmbGArt->setMaxVisibleItems(9);
    cmbGArt->setFocusPolicy(Qt::ClickFocus);
    cmbGArt->hide();

    spl->Moving = [this](int length) {
        TryShow([&] {
            // With 400 pixels to share the list gets 1 to 399, so both sides keep at least one.
            // The inner max holds the upper bound at 1 in a tiny panel, since std::clamp needs its
            // low bound no higher than its high one. FRatio is untouched: unless the owner calls
            // FollowRatio, the next resize undoes the drag.
            FListLength = std::clamp(length, 1, std::max(Length() - 1, 1));
            Place();
            if (Moved)
                Moved();
        });
    };
    spl->Moved = [this] {
        TryShow([this] {
            if (Moved)
                Moved();
        });
    };
}

QFont TAreaMapPanel::TabFont(int pixelSize) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    return f;
}

bool TAreaMapPanel::IsNavigationKey(int key) {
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

void TAreaMapPanel::SetMap(TMap& map, double fMin) { Map->SetMap(map, fMin, MapFMax); }

void TAreaMapPanel::SetOrientation(Qt::Orientation orientation) {
    FOrientation = orientation;
    // The bar stands upright between a list on the left and the map on the right.
    spl->SetOrientation(orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
}

void TAreaMapPanel::SetRatio(double ratio, int panelLength) {
    FRatio = ratio;
    LengthFromRatio(panelLength);
}

// Takes the full panel length and subtracts the bar itself; passing Length() would subtract it
// twice.
void TAreaMapPanel::LengthFromRatio(int panelLength) {
    FListLength = RatioSize(panelLength - TSplitter::Thickness, FRatio);
}

int TAreaMapPanel::Length() const {
    return (FOrientation == Qt::Horizontal ? width() : height()) - TSplitter::Thickness;
}

void TAreaMapPanel::Place() {
    const int w = std::max(width(), 0);
    const int h = std::max(height(), 0);
    const int t = TSplitter::Thickness;
    if (FOrientation == Qt::Horizontal) {
        // Limits only the local value: with FListLength 400 and 295 pixels left beside the bar,
        // the list gets 295 and the map 0, while FListLength keeps 400.
        const int l = std::clamp(FListLength, 0, std::max(w - t, 0));
        trl->setGeometry(0, 0, l, h);
        spl->setGeometry(l, 0, t, h);
        Map->setGeometry(l + t, 0, std::max(w - l - t, 0), h);
    } else {
        const int l = std::clamp(FListLength, 0, std::max(h - t, 0));
        trl->setGeometry(0, 0, w, l);
        spl->setGeometry(0, l, w, t);
        Map->setGeometry(0, l + t, w, std::max(h - l - t, 0));
    }
}

void TAreaMapPanel::FollowRatio() {
    const int total = Length();
    // Written as a negation so that a NaN ratio is replaced as well, and RatioSize is asked only
    // about a ratio within 0..1.
    if (!(FRatio >= 0 && FRatio <= 1) || RatioSize(total, FRatio) != FListLength)
        FRatio = SizeRatio(FListLength, total);
}

void TAreaMapPanel::PlaceLevelBox(const QRect& bounds) {
    if (bounds.isEmpty()) {
        cmbGArt->hide();
        return;
    }
    // Placed first, because the test below uses the box's new position. At y 2 and height 20 the
    // list must be at least 28 high for the box to show.
    PlaceComboInHeader(*cmbGArt, bounds);
    cmbGArt->setVisible(cmbGArt->y() + cmbGArt->height() + 5 < trl->height());
}

bool TAreaMapPanel::UpdateLevelBox() {
    if (trl->model() == nullptr || trl->model()->columnCount() == 0)
        return false;
    // logicalIndex(0) gives the column shown first, which differs from column 0 once columns have
    // been moved.
    cmbGArt->setVisible(cmbGArt->y() + cmbGArt->height() + 5 < trl->height() &&
                        trl->header()->sectionSize(trl->header()->logicalIndex(0)) + 5 < trl->width());
    return true;
}

void TAreaMapPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LengthFromRatio(FOrientation == Qt::Horizontal ? width() : height());
    Place();
}
