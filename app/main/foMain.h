// app/main/foMain.h
#pragma once
#include "base/unEvent.h"
#include "dialogs/gebiete/unAreaWindows.h"
#include "gui/unRegForms.h"
#include "shell/frRequests.h"
#include "shell/frShell.h"
#include "shell/frTab.h"
#include "shell/unMainBlocks.h"
#include "shell/unMenus.h"
#include "main/unStates.h"

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTabWidget;
class TBlockStream;
class TBusyCursor;
class TBuchungDialogs;
class TFields;
class TMap;
class TPlan;
class TReg;
class TZDialogs;
class TZSetup;
class TfrmCols;
class TfrmMAFind;
class TfrmMAGebiet;
class TfrmMAGroup;
class TfrmMAView;
class TfrmMapEdit;
class TfrmOptions;
class TfrmProperties;

// Makes the frame of a tab; the program's own frames (CreateFrame) unless a test puts in others.
using TFrameFactory = std::function<TTabFrame*(const TTabInfo& tab, QWidget* parent)>;
TTabFrame* CreateFrame(const TTabInfo& tab, TReg& reg, QWidget* parent);

// The caption of the undo or redo action: "Rückgängig machen: Gebiet belegen", the action alone
// when there is no step.
QString StepCaption(const QString& action, const QString& step);

// How SetPlanStream holds the plan file.
enum TPlanStreamMode { psClose, psOpen, psCreate };

// The planning program's main window: the nine tabs with their frames, one main menu per tab,
// the window's own actions, the status bar, and the owner of the plan, the undo history and
// the plan file. It is the shell of every tab frame.
class TfrmMain : public QMainWindow, public TTabShell, public IFloatArea {
    Q_OBJECT
public:
    // Runs while the loader still reads the data: touches neither data nor plan.
    explicit TfrmMain(TReg& reg, TFrameFactory factory = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // After the loader: takes the plan, installs the request handler, initialises the frames
    // and opens the start plan (a single command-line argument, the last plan or a new one).
    void Init(std::unique_ptr<TPlan> plan, const QStringList& args);

    TPlan* Plan() const { return FPlan.get(); }
    // The column manager of every table tab, with the editors and generators it opens.
    TfrmCols* ColumnManager() const { return FCols; }
    // The newspaper windows that the tabs share (settings, information, combination and edition
    // search), made with the window.
    TZDialogs& ZDialogs() const { return *FZDialogs; }
    // The windows beside the main window that the tabs open, and those of its own actions.
    const TAreaWindows& AreaWindows() const { return FAreaWindows; }
    TfrmOptions* Options() const { return FOptions; }
    TfrmProperties* Properties() const { return FProperties; }
    // "Karte bearbeiten", shown by the map tabs.
    TfrmMapEdit* MapEditWindow() const { return FMapEdit; }
    // The target-group windows: the list of groups ("MA-Zielgruppen" of the selection, MA plans
    // and cross-table tabs), the group editor, the area dialog and the search they open.
    TfrmMAView* MAViewWindow() const { return FMAView; }
    TfrmMAGroup* MAGroupEditor() const { return FMAGroup; }
    TfrmMAFind* MAFindWindow() const { return FMAFind; }
    // Shows the list of groups over the plan, not modal.
    void ShowMAView();
    TStates& States() { return FStates; }
    TTabFrame* Frame(int index) const { return Frames[std::size_t(index)]; }
    int ActiveTab() const;
    void SetActiveTab(int index);
    // Below the menus and the row of tabs, on "Berichte" below its row of report kinds too: the
    // windows beside the main window (area information and search, outlines, map editing, the
    // summary, the newspaper windows) stand within it when first shown, at the top right of
    // FloatArea or, on a tab without one, of this part.
    QRect Workspace() const override;
    // The map of the tab shown, below its head and zoom bar. None on a tab without a map on the
    // screen.
    QRect FloatArea() const override;
    QString PanelText(int panel) const;

    // ---- frame protocol
    void SetFrameActive(int index, bool enable);
    // NewPlan on every frame, then the active frame is activated again.
    void FramesNewPlan();
    // Root section 1000: the plan, then every frame's section in frame order.
    void StoreBlocks(TBlockStream& s);
    // Reads root section 1000, each child by its block number, then FramesNewPlan, also when
    // the reading fails.
    void LoadBlocks(TBlockStream& s, bool insert);

    // ---- plan files
    // The plan file held open for reading: psOpen opens fileName (checking its header), psCreate
    // creates it with the file header. Nothing is held after psClose or a failure.
    void SetPlanStream(const QString& fileName, TPlanStreamMode mode);
    const TBlockStream* PlanStream() const { return FPlanStream.get(); }
    // A new plan: the template plan of the options unless forced or there is none.
    void PlanNew(bool forced);
    // Opens a plan file, or inserts it into the open plan. On failure the error is shown; an
    // open then leaves a new empty plan, an insert the plan as far as it was merged. An open
    // names the plan planName instead of the file when one is given. False when it failed.
    bool LoadPlan(const QString& fileName, bool insert, const QString& planName = {});
    // Saves under a name; false when it failed (shown): the previous file, the plan's name, the
    // recent plans and the changed mark stay as they were. The plan's own file, when another
    // program (a second Orv) has saved it since it was opened or saved here, is overwritten only
    // when the planner says so; false when not.
    bool SavePlan(const QString& fileName);
    bool SavePlanAs();
    // Asks to save a changed plan; true when the caller may go on.
    bool AskSavePlan();
    void SetPlanName(const QString& name);
    // Opens one dropped file; nothing for none or several.
    void DropFiles(const QStringList& files);
    // The file commands as the actions run them, with their dialogs.
    void OpenPlan();
    void OpenAgain(int n);
    void InsertPlan();
    void Save();
    // The cost plan tab writes the bookings into a file the planner chooses.
    void ExportBookings();
    // The import dialog, then its columns to the tabs of its target.
    void ImportData();
    // Hands imported columns to the tabs of the target as one undo step "Importieren".
    void ImportInto(int target, TDataFields& fields);

    // ---- recovery after an end from outside
    // Writes a changed plan beside the settings (the plan's own file stays as it is), to be
    // offered at the next start; true when there was nothing to write. Errors are shown.
    bool SaveRecovery();
    // At start: the newest plan that an ended run left is offered and, when the planner wants it,
    // becomes the open plan under its own name, changed; the copy is deleted either way.
    void OfferRecovery();

    // ---- undo
    // A snapshot of the plan before a change; the plan is marked changed even when the history
    // keeps no steps.
    void SaveUndoState(const QString& caption);
    void Undo();
    void Redo();
    // A new depth from the options (an empty history when it differs).
    void SetUndoDepth(int depth);

    // The handler of MainRequest: each code calls one typed target below or of a tab interface.
    void HandleRequest(quint8 code, const QVariant& arg, QVariant& result);

    // ---- the shell of the tab frames (also the targets of their requests)
    void SetPanelText(TPanel panel, const QString& text) override;
    void SetHint(const QString& text) override;
    void Busy(const QString& text) override;
    void Idle() override;
    void UndoStep(const QString& caption) override;
    void UndoStepQuiet(const QString& caption) override;
    void UndoDrop() override;
    void MarkChanged() override;
    void FindArea(TGBasis* area) override;
    void FindBookArea(TGBasis* area) override;
    void FindEdition(TZBasis* newspaper) override;
    void ShowArea(TGBasis* area) override;
    void ToggleSelectionArea(TGBasis* area) override;
    void BookSelectionAreas(const TBelParam& param) override;
    void FocusSelectionArea(TGBasis* area) override;
    TFieldRow* SelectionAreaRow() override;
    TMap& Map() override { return *FMap; }

    // Undo and redo captions, the recent plans.
    void UpdateActions();

    // The window's own actions.
    QAction* actNew = nullptr;
    QAction* actOpen = nullptr;
    QAction* actOpenAgain = nullptr;
    std::array<QAction*, 5> actOpenAgainN{}; // 1 .. 4
    QAction* actInsert = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actExportBuchungen = nullptr;
    QAction* actImport = nullptr;
    QAction* actProperties = nullptr;
    QAction* actExit = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actOptions = nullptr;
    QAction* actTotals = nullptr;
    QAction* actHelpContent = nullptr;
    QAction* actHelpNew = nullptr;
    QAction* actPartner = nullptr;
    QAction* actInfo = nullptr;

    // Shows the about box; the start-up hands it over.
    std::function<void()> OnInfo;
    // The import dialog the start-up makes; null while there is none.
    TImportDialog* ImportDialog = nullptr;
    // The dialogs of booking that the tabs share, made with the window.
    TBuchungDialogs& Dialogs() const { return *FDialogs; }

Q_SIGNALS:
    // The window was closed for good: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    // The windows beside the main window (foMainTools.cpp): made with it, bound at Init, brought up
    // to date after every new, opened, inserted or undone plan.
    void CreateTools();
    void InitTools();
    void ToolsNewPlan();
    // The tool windows that only some tabs show go when another tab comes to the front.
    void HideToolWindows(int tab);
    void EditOptions();
    void EditProperties();
    QMenu* BuildMenu(const QString& title, const std::vector<TMenuItem>& items, TTabFrame& frame);
    void AddItems(QMenu& menu, const std::vector<TMenuItem>& items, TTabFrame& frame);
    void TabChanged(int index);
    void ShowMenus(int index);
    QAction* WindowAction(const QString& name) const;
    void SetMessage(const QString& text);
    // The interface of a tab's requests, or null while its frame does not implement it.
    template <class I> I* Requests(int tab) const { return dynamic_cast<I*>(Frames[std::size_t(tab)]); }
    // The area tab that requests of the maps go to: the locations tab in front, else the selection.
    TAreaRequests* AreaTab() const;

    // ---- the targets of the requests (foMainRequests.cpp), by code
    // The answers are empty while no tab gives one.
    QVariant FocusedAreaRow() const;        // 26
    bool MAGroupUsed(qint32 groupID) const; // 33
    void MAGroupsChanged();                 // 34
    void ShowProgress(const QString& text); // 38
    // The progress text of work that has returned to the event loop, whichever way it ended, gives
    // way to the message shown before it.
    void EndProgress();
    QVariant AreaBooking(TGBasis* area) const; // 40
    // The plan answers its own codes (41, 43, 49, 50).
    void PlanAnswer(quint8 code, const QVariant& arg, QVariant& result) const;
    QVariant AreaRows() const;                // 46
    QVariant MAPlanName(qint32 planID) const; // 47
    // A planning period of the past moves to the future (a plan made from the template).
    void UpdatePlanTime();
    // The children of root section 1000 into the plan and the frames.
    void ReadRoot(TBlockStream& s, bool insert);
    // The title in the header of the plan files we write.
    QString PlanFileTitle() const;
    // The recovery copy of this process, beside the settings; its companion ".txt" names the plan.
    QString RecoveryFile() const;

    // A file as it was when the plan was opened from it or saved to it; no file for a new plan.
    struct TFileStamp {
        QString File;
        QDateTime Time;
        qint64 Size = -1;
    };
    static TFileStamp StampOf(const QString& fileName);
    // Whether the plan's file may be overwritten: unchanged since it was opened or saved here, or
    // the planner says so.
    bool MayOverwrite(const QString& fileName);

    TReg& Reg;
    std::unique_ptr<TPlan> FPlan;
    std::unique_ptr<TMap> FMap; // of the plan: made with it, gone before it
    TStates FStates;
    TSubscription FChangesFollowed;
    std::unique_ptr<TBlockStream> FPlanStream;
    TFileStamp PlanStamp; // of the plan's file
    QTabWidget* pgc;
    std::array<TTabFrame*, TabCount> Frames{};
    std::array<std::vector<QMenu*>, TabCount> Menus;
    QMenu* mnuOpenAgain = nullptr;
    TfrmCols* FCols = nullptr;
    std::unique_ptr<TZDialogs> FZDialogs;
    TfrmOptions* FOptions = nullptr;
    TfrmProperties* FProperties = nullptr;
    TfrmMapEdit* FMapEdit = nullptr;
    TfrmMAFind* FMAFind = nullptr;
    TfrmMAGebiet* FMAGebiet = nullptr;
    TfrmMAGroup* FMAGroup = nullptr;
    TfrmMAView* FMAView = nullptr;
    TAreaWindows FAreaWindows;
    std::array<QLabel*, 4> Panels{};
    int Active = -1;
    std::unique_ptr<TBusyCursor> RequestBusy;
    // The progress text shown last, and the message it covered; no text while none is shown.
    QString FProgressText;
    QString FBeforeProgress;
    std::unique_ptr<TBuchungDialogs> FDialogs;
    bool Initialised = false;
    bool Finished = false;
};
