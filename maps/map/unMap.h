// maps/map/unMap.h
#pragma once
#include "base/unEvent.h"
#include "map/unMSetup.h"
#include "map/unPunkte.h"
#include "map/unXGrenzen.h"
#include "refdata/unGData.h"
#include "refdata/unGeometry.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QRegion;
class TBlockStream;
class TGBasis;
class TGView;
class TMapRenderer;
class TMElements;
class TPlan;

// What a later layer of the map gets to draw with: the canvas and the drawing's projection
// (pixel = N((cell + CellOffset) × Factor)).
struct TMapLayerArgs {
    QPainter& Canvas;
    double Factor; // pixels per cell
    TPoint CellOffset;
    double CPI;
    double PPI;
    const QRegion* DefaultRgn; // the clip to restore after clipping, or none
};

// The element layers: circles below the labels, texts and pie charts above them.
enum TElementLayer : quint8 { elCircles, elTextsAndPies };

// What the map views ask of the planner's elements (texts, circles, pie charts): the press that
// selects, makes or acts on one, the drag that moves it, the circle a booking drag leaves, the
// caption under the mouse. The elements plug in here; without them nothing is ever selected.
class TMapElementsLink {
public:
    virtual ~TMapElementsLink() = default;
    // A press at the cell: the click's targets (the feature, the postcode area; the outline is
    // found by the elements within tolerance cells), then the undo snapshot, the selection and the
    // click action of the element class the planner chose.
    virtual void DragInit(TPoint cell, std::optional<TFlaeche> feature, TGBasis* plz, qint32 tolerance) = 0;
    virtual bool HasSelected() const = 0;
    // The selected element's place while it is dragged, in cells.
    virtual TRect DragRect() const = 0;
    // Moves the dragged place so that its centre lies at the cell; answers the head text.
    virtual QString DragMove(TPoint cell) = 0;
    virtual void DragDone() = 0;
    // The centre of the dragged place in view pixels.
    virtual TPoint DragCursorPos() const = 0;
    // ">Text", ">Kreis" or ">Torten-Diagramm" for an element of the chosen class at the cell.
    virtual QString GetCaption(TPoint cell) const = 0;
    // A circle of the radius (cells, taken to whole kilometres) around the cell.
    virtual void DragCircle(TPoint cell, qint32 radius) = 0;
    // Deletes the selected element; nothing without one.
    virtual void DeleteSelected() = 0;
};

// The map model of the plan, one for the program, shared by every map view: the display setup
// and theme, the label points of the area data, the areas the views show (filled by the tab
// that shows the map) with their theme classes, and the drawing (Draw, in draw/). Saved in the
// plan file as block 3400, without the views' positions.
class TMap {
public:
    // Takes the plan's area view; the area data must be open.
    explicit TMap(TPlan& plan);
    ~TMap();
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    TPlan& Plan;
    TGView& GView;

    // The areas of the display level that the views draw, theme and hit-test, and that level.
    std::vector<TGBasis*> Basen;
    TGebietsArt BasenArt = gaUndef;
    // An area shown in lime for a moment; null otherwise.
    TGBasis* ToShow = nullptr;
    // Islands painted again over lakes at municipality level: the island municipality when the
    // area view has it.
    std::vector<TGBasis*> Inseln;
    static constexpr quint16 InselGemeinde = 7819;

    TMSetup Setup;
    TPunkte Punkte;
    // Feature and label kinds of the last drawing, and its label collision boxes (pixels).
    TFlaechenarten FlaechenArten;
    TPunktarten PunktArten;
    std::vector<TRect> PClips;

    // The outlines of newspaper and location areas, drawn after the bold borders; a location's
    // is built anew when the location changes.
    TXGrenzen XGrenzen;

    // Layers drawn by the parts beside the model: more outlines (after the plan's) and the
    // planner's elements (circles before the labels, texts and pie charts after them). Empty
    // hooks draw nothing.
    std::function<void(const TMapLayerArgs&)> OnDrawOutlines;
    std::function<void(const TMapLayerArgs&, TElementLayer)> OnDrawElements;
    // The planner's elements as the views reach them.
    TMapElementsLink* Elements = nullptr;

    // What the views of the map follow, each from its making on: cells to draw anew (an element
    // or an outline changed), the whole map (outlines shown or hidden), and a setup published by
    // MakeSetup, after which the area lists beside the maps repaint too.
    TEvent<const TRect&> CellsChanged;
    TEvent<> Changed;
    TEvent<> SetupMade;

    // Every area of the area view of the kind, in the view's order.
    const std::vector<TGBasis*>& AreasOf(TGebietsArt art);

    // A new plan: the default setup and theme, no elements, no outlines.
    void SetNew();
    // Section 3400; the current block of s is its begin block. Without insert the map is new
    // first; inserting keeps the setup and theme.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // The range of the theme column over Basen: zeros never become the minimum while another
    // value is there; equal ends are spread below the maximum. 0..0 without the column.
    void GetThemeMinMax(double& min, double& max) const;
    // The range into the theme, then every area of Basen its class.
    void SetTheme();
    // Publishes the setup: the theme column and its head colour on the area view, the classes,
    // then SetupMade.
    void MakeSetup();

    // Paints the map onto any canvas. Only what meets the canvas's clip rectangle (the painter's
    // clip, else the whole device) is drawn; a view painting a part of itself clips the painter
    // to it. pixel = N((cell + cellOffset) × ppi / cpi). defaultRgn: the clip that a layer that
    // clipped itself restores (the print map's frame), or none.
    void Draw(QPainter& canvas, TPoint cellOffset, double cpi, double ppi, const QRegion* defaultRgn = nullptr);
    // The drawing with its caches of projected outlines, for the benchmarks and tests.
    TMapRenderer& Renderer();
    // The planner's texts, circles and pie charts (block 3440); Elements links them to the views.
    TMElements& MElements() { return *FElements; }

private:
    // The raw values of the theme column over Basen, as numbers; none without the column.
    std::vector<double> ThemeValues() const;

    std::unique_ptr<TMElements> FElements;
    TSubscription FOutlineChanged;
    TSubscription FXGrenzenChanged;
    std::unique_ptr<TMapRenderer> FRenderer;
    std::vector<std::vector<TGBasis*>> ByArt; // made on first use
};

// The booking state of an area as the map shows it (0 none, 1 part, 2 full): the window's answer
// to request 40 (the locations tab answers within its focused location); the area's own state
// when no window answers.
quint8 GetAreaBelegung(const TMap& map, const TGBasis& area);
