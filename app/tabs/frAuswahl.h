// app/tabs/frAuswahl.h
#pragma once
#include "files/unKeptSection.h"
#include "main/frRequests.h"
#include "main/frTab.h"
#include "main/unMainBlocks.h"

class QComboBox;
class QLabel;
class QSlider;
class TSplitter;
class TTreeList;

// Block numbers of the selection tab's section.
namespace bkAuswahl {
constexpr quint16 Section = bkTab::Auswahl;
constexpr quint16 Vertical = 1103;
constexpr quint16 TRatio = 1104;
constexpr quint16 GRatio = 1105;
constexpr quint16 GFace = 3370;
constexpr quint16 ZFace = 3380;
constexpr quint16 Map = 3400;
constexpr quint16 ScreenMap = 3600;
} // namespace bkAuswahl

// The selection tab ("Auswahl"), where a plan is put together: the planner books areas in the
// area list, sees them on the map beside it, and books newspapers in the newspaper list, whose
// figures follow the booked areas.
//
// Two arrangements: horizontal (the area list and the map on top, the newspaper list below) and
// vertical (the area list above the map on the left, the newspaper list on the right). Two
// ratios share the space: TRatio the frame's between the area panel and the newspaper list,
// GRatio the area panel's between the area list and the map. The planner moves them with the
// splitters; resizing the frame keeps them.
class TfraAuswahl : public TTabFrame, public TAuswahlRequests {
    Q_OBJECT
public:
    explicit TfraAuswahl(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraAuswahl() override;

    // ---- frame protocol
    void Init(TPlan& plan) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    // ---- layout
    bool Vertical() const { return FVertical; }
    // Switches the arrangement under the frame's repaint lock; the ratios stay.
    void SetVertical(bool vertical);
    // Stores both ratios, lays the parts out by them and reads the ratios back from the sizes
    // that resulted.
    void SetRatios(double tRatio, double gRatio);
    double TRatio() const { return FTRatio; }
    double GRatio() const { return FGRatio; }
    // The share of the area panel that "Normalisiert" gives: one half in the horizontal
    // arrangement; in the vertical one what the area list's shown columns need, at most one half.
    double NormalRatio() const;

    // ---- requests of the main window
    void MapInvalidateRect(const QRect& cells) override;
    void MapInvalidate() override;
    void SetMapHeadText(const QString& text) override;
    void ShowGebiet(TGBasis* area) override;
    void ViewsChanged() override;
    void MapBelegungBasis(TGBasis* area) override;
    void MapBelegungList(const TBelParam& param) override;
    TFieldRow* FocusedGRow() override;
    const std::vector<TFieldRow*>* AreaRows() override;
    void UpdateFields() override;
    void ScreenZoomChanged() override;
    void GFind(TGBasis* area, bool belegen, bool force) override;
    void ZFind(TZBasis* newspaper, bool force) override;
    void GBelegungChanged(bool newPlan) override;
    void MapInvalidateBasis(TGBasis* area) override;
    bool IsScreenMap(const TMapBox* map) const override;
    void LocationsChanged() override;
    bool MAGroupUsed(qint32 groupID) override;
    void MAGroupsChanged() override;
    void OutlineChanged(qint32 locationID) override;
    void DoImport(TDataFields& fields, bool newspapers) override;
    void DoOrtImport(const std::vector<TOBasis*>& locations) override;
    void DoAbschlussImport(TDataFields& fields) override;

    // ---- the parts, for the tests and the screenshots
    TTreeList* trlG;
    TTreeList* trlZ;
    QWidget* panG;
    TSplitter* splT;
    TSplitter* splG;
    QWidget* panMapTotal;
    QWidget* panMapHead;
    QLabel* labMapHead;
    QSlider* trbZoom;
    QWidget* panMap;
    QComboBox* cmbGArt;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    // Lays the parts out by the lengths of the area panel and of the area list.
    void PlaceParts();
    // The lengths from the ratios.
    void SizesFromRatios();
    // After a splitter moved or the ratios were applied: the level box shows only where it fits,
    // and the ratios follow the sizes.
    void splMoved();
    // The length the frame and the area panel share out, along the arrangement's axis.
    int FrameLength() const;
    int PanGLength() const;
    void MapFocusChanged(bool focused);

    TPlan* Plan = nullptr;
    bool FVertical = false;
    double FTRatio = 0.5;
    double FGRatio = 0.5;
    int FPanGSize = 0; // the area panel's length along the frame's axis
    int FTrlGSize = 0; // the area list's length along the area panel's axis
    bool FMapFocused = false;

    // Sections of parts not built yet, kept as read.
    TKeptSection GFaceSection{bkAuswahl::GFace};
    TKeptSection ZFaceSection{bkAuswahl::ZFace};
    TKeptSection MapSection{bkAuswahl::Map};
    TKeptSection ScreenMapSection{bkAuswahl::ScreenMap};
};
