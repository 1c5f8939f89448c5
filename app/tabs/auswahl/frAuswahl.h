// app/tabs/auswahl/frAuswahl.h
#pragma once
#include "tabs/shared/frAreaMap.h"
#include "base/unBackground.h"
#include "base/unEvent.h"
#include "dialogs/gebiete/unAreaWindows.h"
#include "shell/frRequests.h"
#include "shell/frTab.h"
#include "shell/unMainBlocks.h"
#include "refdata/unGData.h"

#include <vector>
#include <memory>

class QLabel;
class QMenu;
class QSlider;
class TGFace;
class TMap;
class TScreenMap;
class TSplitter;
class TTLSource;
class TTreeList;
class TZFace;
class TBuchungDialogs;
class TZDialogs;
class TfrmCols;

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
// figures follow the booked areas. Every booking is an undo step; after it the tab carries the new
// state across both lists: the newspapers offered and their circulation within the booked areas,
// the areas' share of the booked newspapers, re-sorting a list only where its sort column depends
// on what changed.
//
// The lists follow the plan by themselves: their faces subscribe to the plan's events and tell
// their bindings which columns to refresh; the tab names columns, paints the map and shows the
// status texts.
//
// Two arrangements: horizontal (the area list and the map on top, the newspaper list below) and
// vertical (the area list above the map on the left, the newspaper list on the right). Two
// ratios share the space: TRatio the frame's between the area panel and the newspaper list,
// GRatio the area panel's between the area list and the map. The planner moves them with the
// splitters; resizing the frame keeps them.
class TfraAuswahl : public TTabFrame, public TAuswahlRequests, public TReportSource {
    Q_OBJECT
public:
    explicit TfraAuswahl(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraAuswahl() override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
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
    double GRatio() const { return panG->Ratio(); }
    // The share of the area panel that "Normalisiert" gives: one half in the horizontal
    // arrangement; in the vertical one what the area list's shown columns need, at most one half.
    double NormalRatio() const;

    // ---- the commands of the tab's actions
    // Books (or releases) the selected rows of the focused list; with until the top-level rows
    // from the focused one back to the first, whatever is selected.
    void BookRows(bool enable, bool until);
    // The focused cell's value into the selected rows, or into every visible row when at most
    // one is selected.
    void SetExample();
    // The focused area, or the newspaper's main area of the level, centred and flashed.
    void ShowOnMap();
    // The searches that run off the window's thread; the window takes no input meanwhile.
    void Optimize();
    void Kostenreduktion();
    bool Searching() const { return FWork.Running(); }

    // ---- booking clicks: a mouse click passes the cell under the mouse, Enter the focused one
    void GClick(TFieldRow* row, TField* field);
    void ZClick(TFieldRow* row, TField* field);
    // Shows another area level: an undo step of its own when the planner chooses it.
    void SetGebietsArt(TGebietsArt art);
    // Null while the newspaper table's rows are stale.
    TFieldRow* FocusedZRow();
    // The column manager that "Spalten..." of both lists open; the actions wait for it.
    void SetColumnManager(TfrmCols& dlg);
    // The newspaper windows: "Einstellungen...", "Information", "Kombination suchen" and "Suchen..."
    // of the newspaper list open them, and the windows shown follow the focused newspaper.
    void SetZDialogs(TZDialogs& dlg);
    // The area windows and the summary; "Information", "Suchen..." and "Datenbereich
    // filtern/belegen..." wait for them. After Init.
    void SetAreaWindows(const TAreaWindows& windows);
    // The dialogs of booking that "Anzeigen-Vorgabe...", "Beilagen-Vorgabe..." and
    // "Wahlkombination buchen..." open; the actions wait for them.
    void SetBuchungDialogs(TBuchungDialogs& dialogs);

    // ---- requests of the main window
    void ShowGebiet(TGBasis* area) override;
    void MapBelegungBasis(TGBasis* area) override;
    void MapBelegungList(const TBelParam& param) override;
    TFieldRow* FocusedGRow() override;
    const std::vector<TFieldRow*>* AreaRows() override;
    void GFind(TGBasis* area, bool belegen, bool force) override;
    void ZFind(TZBasis* newspaper, bool force) override;
    void GBelegungChanged(bool newPlan);
    void MapInvalidateBasis(TGBasis* area);
    bool MAGroupUsed(qint32 groupID) override;
    void MAGroupsChanged() override;
    void DoImport(TDataFields& fields, bool newspapers) override;
    void DoOrtImport(const std::vector<TField*>& fields) override;
    void DoAbschlussImport(TDataFields& fields) override;
    // The area and newspaper tables.
    void AddReportTables(TReportTables& tables) override;

    // ---- the parts, for the tests and the screenshots
    TGFace* GFace() const { return FGFace.get(); }
    TZFace* ZFace() const { return FZFace.get(); }
    TTLSource* GTLS() const { return FGTLS.get(); }
    TTLSource* ZTLS() const { return FZTLS.get(); }
    bool KeyDown() const { return FKeyDown; }
    TAreaMapPanel* panG; // the area list beside the map, from app/base; its parts:
    TTreeList* trlG;
    TSplitter* splG;
    TMapPanel* panMapTotal;
    QWidget* panMapHead;
    QLabel* labMapHead;
    QSlider* trbZoom;
    QWidget* panMap;
    TLevelBox* cmbGArt;
    TSplitter* splT;
    TTreeList* trlZ;
    TScreenMap* ScreenMap = nullptr; // on panMap, from Init to Done
    QMenu* popG;
    QMenu* popZ;
    QMenu* popM;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The parts the constructor makes, each with its own settings and handlers.
    TAreaMapPanel* MakeAreaBox();
    TSplitter* MakeSplitBox();
    TTreeList* MakeNewspaperBox();
    void CreateActions();
    void CreatePopups();
    // Enabled, checked and captions of the actions, as the focus, selection and plan give them.
    void UpdateActions();
    // The list that has the input focus or is editing; null for none.
    TTreeList* FocusedList() const;
    TTLSource* FocusedTLS() const;
    void FilterRows(bool byBelegung);
    void ToggleBelegteOben();
    void ResetAll();
    // Lays the parts out by the lengths of the area panel and of the area list.
    void PlaceParts();
    // The lengths from the ratios.
    void SizesFromRatios();
    // After a splitter moved or the ratios were applied: the level box shows only where it fits,
    // and the ratios follow the sizes.
    void splMoved();
    // The length the frame shares out between the area panel and the newspaper list.
    int FrameLength() const;

    // The map draws exactly the areas the area list shows, at its level.
    void FillMapAreas();
    // The newspaper rows anew; with keepState the list's view state is kept by row key.
    void RebuildZRows(bool keepState);
    // The columns of a list from its face; the captions that the tab gives them follow
    // (GCaptions, ZCaptions: the focused row of the other list, the settings' newspaper kinds
    // and weekday or weekend circulation).
    void GFieldsToTL();
    void ZFieldsToTL();
    void GCaptions();
    void ZCaptions();
    void trlGFocusedNodeChanged();
    void trlZFocusedNodeChanged();
    void GMouseMoved(TFieldRow* row, TField* field);
    void ZMouseMoved(TFieldRow* row, TField* field);
    void ZValueEdited(const QModelIndex& index);
    void cmbGArtClick(int index);
    // The status texts of the list that has the input focus.
    void ShowStatus();
    bool ListKey(TTreeList& trl, QKeyEvent& event);
    // The area information shows the focused area: always, or only while it is shown.
    void GInfoFollow(bool always);
    // The outline dialog refilled with the selected newspapers' outlines: always, or while it is
    // shown and no navigation key is held.
    void ShowZOutlines(bool always);

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    TMap* Map = nullptr;                  // the plan's, the window's
    std::vector<TSubscription> Following; // of the plan's events
    TfrmCols* Cols = nullptr;
    TZDialogs* ZDialogs = nullptr;
    TAreaWindows Windows;
    TBuchungDialogs* Dialogs = nullptr;
    std::unique_ptr<TGFace> FGFace;
    std::unique_ptr<TZFace> FZFace;
    std::unique_ptr<TTLSource> FGTLS;
    std::unique_ptr<TTLSource> FZTLS;
    bool FVertical = false;
    double FTRatio = 0.5; // the area panel's share; the panel keeps the area list's (GRatio)
    int FPanGSize = 0;    // the area panel's length along the frame's axis
    bool FKeyDown = false;
    // Each list's rows are built once per new plan, open, undo and redo: a new plan's area rows
    // wait for NewPlan, and newspaper rows built from a plan read are not built again there.
    bool FGRowsPending = false;
    bool FZRowsBuilt = false;
    // The lists show the plan as it is since the last NewPlan or UpdateData while the tab was
    // active: activating the tab again right after finds nothing to bring up to date.
    bool FListsCurrent = false;
    bool FActivating = false;
    // The focused rows by key, so that a change of only the focused column does nothing.
    qint32 FGFocusKey = -1;
    qint32 FZFocusKey = -1;
    // The captions the focus gives the columns that follow the other list's focused row.
    QString FGFocusName;
    QString FZFocusName;
    QString FHint; // the hover text last sent
    TBackgroundWork FWork;
};
