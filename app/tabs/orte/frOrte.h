// app/tabs/orte/frOrte.h
#pragma once
#include "tabs/shared/frAreaMap.h"
#include "base/unEvent.h"
#include "dialogs/gebiete/unAreaWindows.h"
#include "shell/frRequests.h"
#include "shell/frTab.h"
#include "shell/unMainBlocks.h"

#include <memory>
#include <vector>

class QMenu;
class TfrmCols;
class TfrmOGebiete;
class TOBasis;
class TSplitter;
class TMap;
class TScreenMap;
class TTLSource;
class TTreeList;
struct TDialogEnv;

// Block numbers of the locations tab's section.
namespace bkOrte {
constexpr quint16 Section = bkTab::Orte;
constexpr quint16 Ratio = 1182;
constexpr quint16 MapFitAuto = 1183;
constexpr quint16 Face = 4400;
constexpr quint16 ScreenMap = 3600;
} // namespace bkOrte

// The locations tab ("Standorte"): the planner's own areas, each a group of municipalities or of
// postcode areas around a core, listed with their members beside a map that shows the members of
// the focused location. Locations are added, filled by hand, by a click on the map or by a rule
// (distance from the core, booking state, postcode relation), merged by name and deleted; each
// change is an undo step.
class TfraOrte : public TTabFrame, public TOrteRequests, public TMAGroupUser, public TReportSource {
    Q_OBJECT
public:
    explicit TfraOrte(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraOrte() override;
    // The reports read the tab's table.
    void AddReportTables(TReportTables& tables) override;

    // A target group its MA columns show is not deleted under them.
    bool MAGroupUsed(qint32 groupID) override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    // The list's share of the frame's width.
    double Ratio() const { return pan->Ratio(); }
    void SetRatio(double ratio);

    // "Standortgebiete setzen" with the dialog's choice: one undo step.
    void SetOGebiete(bool doAll, bool doReplace, bool doBelegte, bool doPLZinGem, double radius);
    // The focused row's area (a location itself, a member's real area) centred and flashed.
    void ShowOnMap();

    // A click on a cell of the list (the booking state, the core).
    void trlClick(TFieldRow* row, TField* field);
    // Shows and makes members of another kind.
    void SetGebietsArt(TGebietsArt art);
    void NewRows(bool fromTL);
    // The dialogs the main window owns; the actions wait for them.
    void SetColumnManager(TfrmCols& dlg);
    void SetAreaWindows(const TAreaWindows& windows);
    void SetDialogEnv(const TDialogEnv& env);

    // ---- requests of the main window
    void ShowGebiet(TGBasis* area) override;
    void MapBelegungBasis(TGBasis* area) override;
    void MapBelegungList(const TBelParam& param) override;
    TFieldRow* FocusedGRow() override;
    const std::vector<TFieldRow*>* AreaRows() override;
    void UpdateFields();
    void GFind(TGBasis* area, bool force, bool changeOBasis) override;
    TGBelegung GetBelegung(TGBasis* area) override;
    std::vector<TField*> DoImport(TDataFields& fields, TOrtImport kind) override;

    // ---- the parts, for the tests and the screenshots
    TOGFace* Face() const { return FFace.get(); }
    TTLSource* TLS() const { return FTLS.get(); }
    // The location last handled as focused; null when none (or it is gone).
    TOBasis* FocusedBasis() const;
    TfrmOGebiete* OGebiete() const { return FOGebiete.get(); }
    // How often the map was fitted to the focused location's members.
    int MapFits() const { return FMapFits; }
    TAreaMapPanel* pan;
    TTreeList* trl;
    TSplitter* splV;
    TMapPanel* panMapTotal;
    QWidget* panMap;
    TLevelBox* cmbGArt;
    TScreenMap* ScreenMap = nullptr; // on panMap, from Init to Done
    QMenu* popG;
    QMenu* popM;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateActions();
    void CreatePopups();
    void ActionsUpdate();
    // The map drawn anew; with theme the shared map's classes first.
    void MapRepaint(bool theme = false);
    // The map's areas: all of the member kind (the selection tab fills the shared map with its own).
    void MapAreas();
    // After every change of members: the outlines of deleted locations go, changed ones are built
    // anew; the list repaints.
    void OutlineUpdate();
    // The focused row's location, when it differs from the last one handled, fits or repaints the map.
    void FocusedBasisChanged();
    void FocusChanged();
    void ShowStatus();
    void MouseMoved(TFieldRow* row, TField* field);
    void cmbGArtClick(int index);
    void GInfoFollow(bool always);
    // The outline dialog refilled with the selected locations' outlines: always, or while it is
    // shown and no navigation key is held.
    void ShowOutlines(bool always);

    void Insert();
    void Delete();
    void DeleteAll();
    void OCircle();
    void ConnectByName();
    void Example();

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    TMap* Map = nullptr;                  // the plan's, the window's
    std::vector<TSubscription> Following; // of the plan's events
    TfrmCols* Cols = nullptr;
    TAreaWindows Windows;
    std::unique_ptr<TOGFace> FFace;
    std::unique_ptr<TTLSource> FTLS;
    std::unique_ptr<TfrmOGebiete> FOGebiete;
    qint32 FFocusedID = 0; // the location last handled as focused, by its ID: it may be freed
    bool FKeyDown = false;
    bool FMapFitAuto = false;
    int FMapFits = 0;
};
