// app/dialogs/map/foMapEdit.h
#pragma once
#include "base/unUtils.h"
#include "columns/foColDialog.h"
#include "dialogs/program/foToolWindow.h"
#include "base/unEvent.h"
#include "base/unStepHost.h"
#include "map/unMSetup.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TFields;
class TMap;
class TMElements;
class TfrmPieDef;
class TfrmPieEdit;

// "Karte bearbeiten": how the plan's map is drawn and the planner's own elements on it, on five
// pages: the display setup ("Basis"), the theme colouring ("Thema", edited on a working copy
// until "Anwenden"), texts, circles and pie charts with the attributes of new ones, the action a
// click on the map runs and the actions run at once. Made once at start-up, bound to the map;
// the map tabs show it, the other tabs hide it, and it follows the selected element.
//
// Every activation takes the theme anew from the map (a change not applied is dropped) and the
// column lists from the area view; a page chooses the element class that clicks on the map act
// on, and hiding the window chooses none.
class TfrmMapEdit : public TToolWindow {
    Q_OBJECT
public:
    explicit TfrmMapEdit(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmMapEdit() override;

    void Init(TMap& map);
    // All five pages from the map, the working theme and the selected element; also whenever
    // another element is selected.
    void ShowValues();
    // What coming to the front does: columns, working theme, pages, element class and click
    // actions anew; nothing while a dialog of the window is open.
    void FormActivate();
    // After a new, opened or undone plan: the pages show the map as it is now.
    void PlanChanged();
    // The plan changed without an undo step (attributes of elements, pie values).
    std::function<void()> OnChanged;
    // Takes the window's undo steps: the main window hands in its shell.
    TStepHost* Steps = nullptr;

    const TThemeMan& WorkTheme() const { return ThemeMan; }
    // The help context of the page in front.
    int PageHelpContext() const;

    QTabWidget* pgc;
    // "Basis"
    QCheckBox* chkBackground;
    QCheckBox* chkNurBelegte;
    QCheckBox* chkGrund;
    QCheckBox* chkGrenzen;
    QCheckBox* chkHatch;
    QCheckBox* chkStadt;
    QCheckBox* chkPLZ;
    QCheckBox* chkCircle;
    QCheckBox* chkWasser;
    QCheckBox* chkBAB;
    QCheckBox* chkBABCap;
    QCheckBox* chkBS;
    QCheckBox* chkBSCap;
    QComboBox* cmbBold;
    QLabel* panStadt;
    QPushButton* butStadt;
    // "Thema"
    QComboBox* cmbTheme;
    QComboBox* cmbThemeColor;
    QComboBox* cmbThemeCount;
    QComboBox* cmbThemeSpread;
    std::array<QLabel*, ThemeClassMax + 1> panTheme{};
    std::array<QPushButton*, ThemeClassMax + 1> butTheme{};
    std::array<QLineEdit*, ThemeClassMax + 1> ediTheme{}; // 1..8
    QCheckBox* chkThemeAuto;
    QPushButton* butThemeDefault;
    QPushButton* butThemeApply;
    // "Text"
    QListWidget* lstText;
    QCheckBox* chkTextMouse;
    QPushButton* butTextExe;
    QLineEdit* ediText;
    QPushButton* butTextFont;
    QPushButton* butTextColor;
    QLabel* panText;
    QCheckBox* chkTextFrame;
    QCheckBox* chkTextScaled;
    QComboBox* cmbTextDefault;
    // "Kreis"
    QLineEdit* ediCir;
    QLabel* panCir;
    QPushButton* butCirColor;
    QCheckBox* chkCirColor;
    QListWidget* lstCir;
    QCheckBox* chkCircleMouse;
    QPushButton* butCirExe;
    // "Torte"
    QListWidget* lstPie;
    QCheckBox* chkPieMouse;
    QPushButton* butPieExe;
    QTabWidget* pgcPie;
    QPushButton* butPieValDef;
    QPushButton* butPieValCur;
    QCheckBox* chkPiePerc;
    QLineEdit* ediPiePerc;
    QCheckBox* chkPieVal;
    QLineEdit* ediPieVal;
    QLabel* panPieFntLegend;
    QPushButton* butPieFntLegend;
    QCheckBox* chkPieTitle;
    QLabel* panPieFntTitle;
    QPushButton* butPieFntTitle;
    QCheckBox* chkPieLegendFrame;
    QCheckBox* chkPieLimit;
    QLineEdit* ediPieLimit;
    QLineEdit* ediPieLimitCaption;
    QLabel* panPieColor;
    QPushButton* butPieColor;
    QLineEdit* ediPieRadius;
    QCheckBox* chkPieRadSum;
    QLineEdit* ediPieRadSum;

    // The pie dialogs the "Torte" page opens, made once with the window.
    TfrmPieEdit* PieEdit;
    TfrmPieDef* PieDef;

    // The radius of new circles from its text: a text that is no positive number gives 3 km.
    static double CircleRadiusOf(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TSubscription FSelectionFollowed;

    TMElements& Elements() const;
    // Lets the window's own dialogs run without an activation reloading the pages meanwhile.
    bool RunLocked(const std::function<bool()>& dialog);
    void Changed() const;
    void PageChanged();

    // "Basis"
    QWidget* MakeBasisPage();
    void ShowBasis();
    void BasisClick();
    void ReadBasis();
    void StadtColorClick();

    // "Thema"
    QWidget* MakeThemaPage();
    void FillThemeCombo();
    void ShowTheme();
    void ReadTheme();
    void ThemeChanged();
    void ThemeColorClick(int index);
    void ThemeAutoClick();
    void ThemeDefaultClick();
    void ThemeApplyClick();

    // "Text"
    QWidget* MakeTextPage();
    void FillTextDefaultCombo();
    void ShowText();
    void ReadText();
    void TextActionClick();
    void TextFontClick();
    void TextColorClick();
    void TextExeClick();

    // "Kreis"
    QWidget* MakeKreisPage();
    void ShowCircle();
    void ReadCircle();
    void CircleActionClick();
    void CircleColorClick();
    void CircleExeClick();

    // "Torte"
    QWidget* MakeTortePage();
    void ShowPie();
    void ReadPie();
    void PieActionClick();
    void PieFontClick(bool title);
    void PieColorClick();
    void PieExeClick();
    void PieValCurClick();
    void PieValDefClick();

    TDialogEnv Env;
    TMap* Map = nullptr;
    const TFields* Fields = nullptr;
    TThemeMan ThemeMan; // the working theme of the "Thema" page
    bool Showing = false;
    bool Locked = false;
    bool LeftForDialog = false; // the window went inactive for one of its dialogs
    bool Activating = false;
    // The samples' values: the city labels' colour, the text font and frame fill, the circle
    // colour, the pie fonts and the colour of the summary slice.
    TColor StadtColor = clBlack;
    TFontRec TextFont;
    TColor TextFill = clWhite;
    TColor CirColor = clYellow;
    TFontRec PieFntLegend;
    TFontRec PieFntTitle;
    TColor PieLimitColor = clBlack;
};
