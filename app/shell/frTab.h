// app/shell/frTab.h
#pragma once
#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class TBlockStream;
class TPlan;
class TTabShell;

// The nine tabs of the main window, in frame order: the order of the pages and of every call
// of the frame protocol.
enum TTabIndex { tiAuswahl, tiOrte, tiKosten, tiStreu, tiSchalt, tiMAPlan, tiMACross, tiMap, tiReports, tiCount };
constexpr int TabCount = tiCount;

struct TTabInfo {
    TTabIndex Index;
    QString Name;    // "tabAuswahl"
    QString Caption; // "Auswahl"
    int HelpContext;
    quint16 Block; // the tab's section of a plan file
};
const TTabInfo& TabInfo(int index);

// The actions of one tab frame, one list with one update handler. While the tab is not the
// active page its list is suspended (every action disabled), so that shortcuts that several
// tabs share act only on the active one. Every action has its command; the update handler
// disables those whose rule says so.
class TFrameActions {
public:
    explicit TFrameActions(QWidget& owner) : Owner(owner) {}

    QAction* Add(const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    // The action of that name; nullptr when the list has none.
    QAction* Get(const QString& name) const;
    // The command of an action; it runs guarded (an error is shown, never passed on).
    void Connect(const QString& name, std::function<void()> execute);
    bool HasCommand(const QAction* action) const;
    // Runs after every resume and whenever the frame asks, to enable and check actions.
    void SetUpdate(std::function<void()> update) { OnUpdate = std::move(update); }

    void Suspend(bool suspended);
    bool Suspended() const { return FSuspended; }
    // Enables every action, then runs the update handler; nothing while suspended.
    void Update();
    const std::vector<QAction*>& All() const { return List; }

private:
    QWidget& Owner;
    std::vector<QAction*> List;
    std::map<QString, QAction*> ByName;
    std::map<QAction*, std::function<void()>> Commands;
    std::function<void()> OnUpdate;
    bool FSuspended = true;
};

// A tab of the main window. The main window calls every frame in frame order: Init once with
// the plan and the shell (shell/frShell.h) through which the frame reaches its window, SetNew for
// a new empty plan, BlockLoad and BlockStore with its section of a plan file, NewPlan after every
// new, open, insert, undo and redo, SetActive on a change of tab, UpdateData when its data must
// follow the plan, Done when the window goes.
// Beyond it, the frame of a tab implements that tab's interface of shell/frRequests.h, through
// which the window passes requests, the import and the export on. Its tables follow the plan
// through the plan's events (plan/unPlanEvents.h), not through calls of the frame.
class TTabFrame : public QWidget {
    Q_OBJECT
public:
    explicit TTabFrame(const TTabInfo& tab, QWidget* parent = nullptr);

    const TTabInfo& Tab() const { return FTab; }
    TFrameActions& Actions() { return FActions; }
    bool Active() const { return FActive; }

    virtual void Init(TPlan& plan, TTabShell& shell) = 0;
    virtual void Done() = 0;
    virtual void SetNew() = 0;
    virtual void NewPlan() = 0;
    // The current block of s is the begin block of the tab's section. Unless inserting, the
    // frame resets itself (SetNew) first.
    virtual void BlockLoad(TBlockStream& s, bool insert) = 0;
    virtual void BlockStore(TBlockStream& s) = 0;
    // True brings the data up to date and resumes the actions; false suspends them.
    virtual void SetActive(bool enable);
    virtual void UpdateData() = 0;

private:
    const TTabInfo& FTab;
    TFrameActions FActions;
    bool FActive = false;
};
