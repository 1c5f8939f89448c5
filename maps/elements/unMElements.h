// maps/elements/unMElements.h
#pragma once
#include "base/unColor.h"
#include "base/unUtils.h"
#include "elements/unPie.h"
#include "map/unMap.h"
#include "refdata/unEnumSet.h"
#include "refdata/unGData.h"
#include "refdata/unGeometry.h"

#include <QImage>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class TBlockStream;
class TFieldRow;
class TGBasis;
class TXGrenze;

enum TMElementState : quint8 { esVisible, esSelected };
using TMElementStates = TEnumSet<TMElementState, quint8, 2>;
enum TTextAction : quint8 { taNone, taCurrent, taMark, taAll, taAllAtt, taAllTyp, taDel, taAllDel, taBack, taSameDel };
enum TCirAction : quint8 { caNone, caCurrent, caMark, caAllAtt, caFillAtt, caDel, caAllDel, caBack };
enum TPieAction : quint8 { paNone, paCurrent, paMark, paAllOpt, paDel, paAllDel, paBack };
// The kind of element that selection, hit test and clicks act on; none until the map editor
// chooses one.
enum TMElementClass : quint8 { ecNone, ecText, ecCircle, ecPie };

// A planner's element on the map. Clip is its extent in map cells (right and bottom just
// outside); for texts and pies it is measured again at every drawing.
class TMElement {
public:
    virtual ~TMElement() = default;

    TRect Clip;
    TMElementStates State{esVisible};

    virtual TMElementClass Class() const = 0;
    virtual void Draw(QPainter& canvas, double factor, TPoint offset) = 0;
    // The element's own section; the current block of s is its begin block.
    virtual void BlockLoad(TBlockStream& s) = 0;
    virtual void BlockStore(TBlockStream& s) const = 0;

    // Clip moved by offset and multiplied by factor, each corner to the nearest pixel.
    TRect PixelRect(double factor, TPoint offset) const;

protected:
    // The leaves of the base section (3450), for the element's own reader.
    void LoadBase(TBlockStream& s);
    void StoreBase(TBlockStream& s) const;
};

// A text: an area's name or column value, a feature's or outline's name, a postcode.
class TMText : public TMElement {
public:
    QString Text;
    TFontRec Font = InitFontRec();
    bool Frame = false;  // a framed box filled with Color
    bool Scaled = false; // the font grows with the magnification
    TGebietsArt GArt = gaUndef;
    TFlaechenart FArt = faNull;
    qint32 Field = 0; // the area column the text came from
    TColor Color = clWhite;

    TMElementClass Class() const override { return ecText; }
    void Draw(QPainter& canvas, double factor, TPoint offset) override;
    void BlockLoad(TBlockStream& s) override;
    void BlockStore(TBlockStream& s) const override;
    // Measures the text at p for a drawing at factor pixels per cell on the device.
    void SetClip(const QPaintDevice& device, TPoint p, double factor);
    QFont DrawFont(double factor) const;
};

// A circle of a radius in kilometres around a point.
class TMCircle : public TMElement {
public:
    TColor Color = clYellow;
    bool Fill = true;

    TMElementClass Class() const override { return ecCircle; }
    void Draw(QPainter& canvas, double factor, TPoint offset) override;
    void BlockLoad(TBlockStream& s) override;
    void BlockStore(TBlockStream& s) const override;
    void SetClip(TPoint mid, double radiusKm);
    // The radius from Clip, to two decimals.
    double GetRadius() const;
};

// A pie chart next to an area.
class TMPie : public TMElement {
public:
    explicit TMPie(std::unique_ptr<TPie> pie) : Pie(std::move(pie)) {}
    std::unique_ptr<TPie> Pie;
    // The magnification and resolution of the last layout.
    std::pair<double, int> LaidOut{0, 0};

    TMElementClass Class() const override { return ecPie; }
    void Draw(QPainter& canvas, double factor, TPoint offset) override;
    void BlockLoad(TBlockStream& s) override;
    void BlockStore(TBlockStream& s) const override;
    void SetClip(const QPaintDevice& device, TPoint p, double factor);
};

QString MElementCaption(TMElementClass c);

// The planner's texts, circles and pie charts of the plan's map, in drawing order (the last lies
// on top): selection, the click actions of the map editor, creation on a click or for many areas
// at once, dragging, the current attributes of new elements, the plan-file block 3440. The map
// views reach them through the map's element link; the renderer draws them.
class TMElements : public TMapElementsLink {
public:
    explicit TMElements(TMap& map);
    ~TMElements() override;

    TMap& Map;
    TMElement* Selected = nullptr;
    // Another element selected (or none): the map editor shows its values.
    TEvent<> ElementSelected;
    std::vector<std::unique_ptr<TMElement>> List;
    TRect DragRect_;
    // The last drawing's factor (pixels per cell) and cell offset; texts and pies are measured
    // at the resolution of its device (the device itself is not kept: it may be gone).
    double Factor = 1;
    TPoint Offset;
    TMElementClass EClass = ecNone;
    TTextAction TAction = taNone;
    TCirAction CAction = caNone;
    TPieAction PAction = paNone;
    TPieDefaults PieDefaults;
    // Attributes of new texts and circles.
    qint32 TextField = 1;
    TFontRec TextFont = InitFontRec();
    bool TextFrame = false;
    bool TextScaled = true;
    TGebietsArt TextGArt = gaUndef;
    TFlaechenart TextFArt = faNull;
    TColor TextColor = clWhite;
    // What lay under the last press.
    std::optional<TFlaeche> TextFlaeche;
    const TXGrenze* TextVGrenze = nullptr;
    TGBasis* TextPLZ = nullptr;
    TColor CircleColor = clYellow;
    double CircleRadius = 3;
    bool CircleFill = true;
    // Drawings for the screen show the selection's frame; printing does not.
    bool ShowSelect = true;

    void SetNew();
    // Section 3440; inserting adds the elements on top of the present ones.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // Keeps the drawing's values and measures every text and pie again.
    void SetCanvas(const QPaintDevice& device, double factor, TPoint offset);
    void Draw(QPainter& canvas, std::initializer_list<TMElementClass> classes, bool showSelect);
    // The layer the renderer calls.
    void DrawLayer(const TMapLayerArgs& args, TElementLayer layer);

    TMElement* GetByCell(TPoint p) const;
    void SetEClass(TMElementClass c);
    void SetSelected(TMElement* e);
    void Invalidate(const TMElement* e) const;
    void Delete(TMElement* e);
    void DeleteClass(TMElementClass c);
    void SetBack(TMElement* e);

    TMText* NewText(TFieldRow* row, TPoint p);
    TMCircle* NewCircle(TPoint p);
    TMPie* NewPie(TFieldRow* row, TPoint p);

    void SetText(TMText* t, const QString& s);
    void SetCircle(TMCircle* c);
    void SetPie(TMPie* p);
    void SetPies(TMPie* p);

    void TextExe(TTextAction action);
    void CircleExe(TCirAction action);
    void PieExe(TPieAction action);

    // ---- the map views' link
    void DragInit(TPoint cell, std::optional<TFlaeche> feature, TGBasis* plz, qint32 tolerance) override;
    bool HasSelected() const override { return Selected != nullptr; }
    TRect DragRect() const override { return DragRect_; }
    QString DragMove(TPoint cell) override;
    void DragDone() override;
    TPoint DragCursorPos() const override;
    QString GetCaption(TPoint cell) const override;
    void DragCircle(TPoint cell, qint32 radius) override;
    void DeleteSelected() override { Delete(Selected); }

    // The element's position in the list; -1 when it is none of them.
    int IndexOf(const TMElement* e) const;

    // Many elements made, changed or deleted in one go: the maps repaint and the map editor shows
    // the selection once, when the outermost batch ends (a repaint and a refresh for every element
    // made an action on thousands of areas last seconds).
    class TBatch {
    public:
        explicit TBatch(const TMElements& elements);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        const TMElements& Elements;
    };

private:
    void Append(std::unique_ptr<TMElement> e);
    // The rows of the active area tab's table at its level (not the areas below them): all of
    // them, or the fully booked ones only.
    std::vector<TFieldRow*> ActionRows(bool bookedOnly) const;
    // The notices an element's change sends, held back while a batch runs.
    void InvalidateCells(const TRect& cells) const;
    void SelectionShown() const;
    static TPoint RowCenter(TFieldRow* row);
    TMText* NewTextAt(TFieldRow* row, TPoint p);
    template <class T> std::vector<T*> AllOf() const;

    QImage FMeasure; // a device of the last drawing's resolution, for measuring texts
    // The batch under way: its depth, whether elements and the selection changed.
    mutable int FBatch = 0;
    mutable bool FBatchChanged = false;
    mutable bool FBatchSelected = false;
};
