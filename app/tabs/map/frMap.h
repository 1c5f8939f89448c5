// app/tabs/map/frMap.h
#pragma once
#include "dialogs/gebiete/unAreaWindows.h"
#include "shell/frRequests.h"
#include "shell/frTab.h"
#include "shell/unMainBlocks.h"
#include "refdata/unGData.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class TGView;
class TPlan;
class TPrintMap;
class TTabShell;

// Block numbers of the map tab's section.
namespace bkMapTab {
constexpr quint16 Section = bkTab::Map;
constexpr quint16 GArt = 1121;
} // namespace bkMapTab

// The map tab ("Karte"): one printed page of the plan's map as a preview, with the level drawn,
// the preview's size, scale and zoom, the page's title, footer and legend options, panning,
// printing (to a PDF where no printer is installed), page setup, copying, and a web map at the
// map's position. The controls stand in a column left of the preview.
class TfraMap : public TTabFrame, public TMapTabRequests {
    Q_OBJECT
public:
    explicit TfraMap(const TTabInfo& tab, QWidget* parent = nullptr);
    ~TfraMap() override;

    // ---- frame protocol
    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override {}

    // ---- requests of the main window
    void ShowGebiet(TGBasis* area) override;

    // The area search and information windows that "Suchen..." and "Information" open.
    void SetAreaWindows(const TAreaWindows& windows);
    // The paper is one for the map and every report: the page setup refuses a paper too small
    // for the map, or one on which a report's page cannot hold one line and one column. The
    // check names that report (empty when there is none); without a check every paper the map
    // takes is taken.
    void SetPaperCheck(std::function<QString()> check) { PaperCheck = std::move(check); }

    // The scale box shows the view's scale.
    void SetScale();
    // The level drawn: the combo, the map's area list and its theme classes.
    void SetGebietsArt(TGebietsArt art);
    TGebietsArt GetGArt() const { return GArt; }
    // The size box's text after Enter: blanks and "%" go; no whole number, or one outside
    // 0..1000, keeps the current size.
    void PercentEntered();
    // "Setzen": the scale box's number; no whole number, or one under 1000, keeps the scale.
    void ScaleEntered();
    // The page into a PDF file (where no printer is installed, "Drucken..." asks for the file).
    void PrintToPdf(const QString& fileName);
    // The web map's address at the map's position.
    QString WebMapUrl() const;

    QWidget* panMap;
    // Above the preview while the paper is too small for the map: why the sheet stays blank.
    QLabel* labPaper;
    TPrintMap* PrintMap = nullptr;
    QComboBox* cmbPercent;
    QComboBox* cmbGArt;
    QSlider* trbZoom;
    QLineEdit* ediScale;
    QPushButton* butScale;
    QLineEdit* ediTitle;
    QCheckBox* chkFileName;
    QCheckBox* chkLegend2;
    QToolButton* spbDragPos;
    QLabel* panPos;
    QLabel* panGeo;
    QCheckBox* chkCopyPrint;
    QPushButton* butPrint;
    QPushButton* butPageSetup;
    QPushButton* butCopy;
    QTimer* timPercent;
    QMenu* popM;

private:
    void CreateActions();
    // The zoom bar takes the print map's zoom, and the scale follows.
    void ZoomChanged();
    void Print();
    void PageSetup();
    void Copy();
    void UpdateFooter();
    // The preview at percent on the paper as it now is, with the note when the map does not fit.
    void ShowPaper(qint32 percent);
    // The position box and the geographic position name what the mouse points at while the tab
    // is in front: nothing after a new, opened or undone plan or a change of tab.
    void ClearPosition();
    void ShowOptions();

    TPlan* Plan = nullptr;
    TTabShell* Shell = nullptr;
    TGView* GView = nullptr;
    TGebietsArt GArt = gaGem;
    TAreaWindows Windows;
    std::function<QString()> PaperCheck;
    bool FShowing = false; // the controls are being filled: their signals change nothing
};
