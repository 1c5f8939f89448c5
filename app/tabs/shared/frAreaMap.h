// app/tabs/shared/frAreaMap.h
#pragma once
#include <QComboBox>
#include <QFont>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QLabel;
class QMenu;
class QSlider;
class TFrameActions;
class TGBasis;
class TMap;
class TScreenMap;
class TSplitter;
class TTreeList;

// The level box in an area list's first header cell: its list opens as wide as its widest level.
class TLevelBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
};

// A screen map with its head: the head's text on the left (what the map says lies under the
// mouse), the zoom bar (0..100, "Karte zoomen") on the right. While the map has the focus its
// head takes the colour of the tables' odd rows. The screen map (Screen) fills panMap once the
// owner hands it the plan's map; the panel follows the map's head text and zoom.
class TMapPanel : public QWidget {
    Q_OBJECT
public:
    explicit TMapPanel(QWidget* parent);
    ~TMapPanel() override;

    // The screen map on the plan's map, magnifications fMin..fMax pixels per cell.
    void SetMap(TMap& map, double fMin, double fMax);
    // The screen map goes before the map it shows.
    void DropMap();
    void SetHeadText(const QString& text);
    // The area centred and flashed on the map, its name in the head.
    void ShowGebiet(TGBasis* area);
    bool MapFocused() const { return FMapFocused; }
    // The zoom bar follows the map's magnification, without zooming again.
    void ZoomChanged();

    QWidget* panMapHead;
    QLabel* labMapHead;
    QSlider* trbZoom;
    QWidget* panMap;
    TScreenMap* Screen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MapFocusChanged(bool focused);

    bool FMapFocused = false;
};

// A popup menu of a tab's actions by name, "-" for a separator; names the tab lacks are left out.
QMenu* ActionMenu(QWidget& owner, const TFrameActions& actions, std::initializer_list<const char*> names);
// The menu pops up at the mouse on the widget (on its viewport for a scroll area), the actions
// brought up to date first.
void PopupOn(QWidget& widget, QMenu& menu, TFrameActions& actions);

// An area list beside a screen map, the bar between them dragged by the planner: the selection
// tab's area panel, the locations tab's frame. Horizontal: the list left of the map; vertical:
// the list above it. The list's share of the panel (Ratio) decides its length whenever the panel
// is laid out anew (a resize, another arrangement); a drag of the bar sets the length, and the
// ratio follows it (FollowRatio). The level box sits in the list's first header cell.
//
// The owner places the panel and then calls Place, so that the parts follow at once, also while
// the panel is not shown yet.
class TAreaMapPanel : public QWidget {
    Q_OBJECT
public:
    explicit TAreaMapPanel(QWidget* parent);

    // What the tabs built on the panel share: their font, "Tahoma" at a pixel size of their own;
    // the keys that move a list's focus row by row or page by page (what follows the focus waits
    // for their release).
    static QFont TabFont(int pixelSize);
    static bool IsNavigationKey(int key);
    // The screen map on the plan's map, zoomed out down to fMin pixels per cell (the tab's widest
    // view) and in up to two.
    void SetMap(TMap& map, double fMin);

    Qt::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(Qt::Orientation orientation);
    double Ratio() const { return FRatio; }
    // Stores the ratio and the list's length from it, for a panel of that length along its axis
    // (known to the owner before the panel is placed).
    void SetRatio(double ratio, int panelLength);
    void LengthFromRatio(int panelLength);
    // What the list and the map share along the axis: the panel's length less the bar.
    int Length() const;
    int ListLength() const { return FListLength; }
    // Lays the list, the bar and the map out within the panel; no part gets a negative size.
    void Place();
    // After a drag or a new layout: the ratio takes the list's length, unless it still gives it
    // (read back from the rounded length it would move with every undo and reopening).
    void FollowRatio();

    // The level box in the header cell the list's binding reports (empty bounds: no first
    // column); shown where it fits.
    void PlaceLevelBox(const QRect& bounds);
    // Shows the level box only where it fits into the list's height and first column; false while
    // the list has no columns yet.
    bool UpdateLevelBox();

    // The bar moved (while dragged and when let go), the parts are placed: the owner follows.
    std::function<void()> Moved;

    TTreeList* trl;
    TSplitter* spl;
    TMapPanel* Map;
    TLevelBox* cmbGArt;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::Orientation FOrientation = Qt::Horizontal;
    double FRatio = 0.5;
    int FListLength = 0;
};
