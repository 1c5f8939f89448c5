// app/shell/frTab.cpp
#include "shell/frTab.h"

#include "base/unAppError.h"
#include "shell/unMainBlocks.h"

#include <array>

// Holds the fixed data of the tabs and runs the actions and the activation of a tab frame. A frame
// starts suspended; SetActive(true) resumes its action list, which enables every action and then
// lets the update handler disable some, and SetActive(false) suspends it again. TabInfo finds a
// row by its position, so the rows must stand in the order of TTabIndex; an index outside the
// table throws std::out_of_range. Frames keep a reference to their row, which the static table
// keeps valid.
const TTabInfo& TabInfo(int index) {
    static const std::array<TTabInfo, TabCount> tabs{{
        {tiAuswahl, QStringLiteral("tabAuswahl"), QStringLiteral("Auswahl"), 1110, bkTab::Auswahl},
        {tiOrte, QStringLiteral("tabOrte"), QStringLiteral("Standorte"), 1120, bkTab::Orte},
        {tiKosten, QStringLiteral("tabKosten"), QStringLiteral("Kostenplan"), 1130, bkTab::Kosten},
        {tiStreu, QStringLiteral("tabStreu"), QStringLiteral("Streuplan"), 1140, bkTab::Streu},
        {tiSchalt, QStringLiteral("tabSchalt"), QStringLiteral("Schaltungsplan"), 1150, bkTab::Schalt},
        {tiMAPlan, QStringLiteral("tabMAPlan"), QStringLiteral("MA-Pläne"), 1160, bkTab::MAPlan},
        {tiMACross, QStringLiteral("tabMACross"), QStringLiteral("MA-Kreuztabelle"), 1170, bkTab::MACross},
        {tiMap, QStringLiteral("tabMap"), QStringLiteral("Karte"), 1180, bkTab::Map},
        {tiReports, QStringLiteral("tabReports"), QStringLiteral("Berichte"), 1190, bkTab::Reports},
    }};
    return tabs.at(std::size_t(index));
}

// ---- actions -------------------------------------------------------------------------------

QAction* TFrameActions::Add(const QString& name, const QString& caption, const QKeySequence& shortcut) {
    // A name already in the list gives back its first action; the new caption and shortcut are
    // dropped.
    if (QAction* a = Get(name))
        return a;
    auto* a = new QAction(caption, &Owner);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    // Suspended until its tab comes to the front.
    a->setEnabled(!FSuspended);
    // Also on the frame, so that its shortcuts work while the frame is shown.
    Owner.addAction(a);
    // The command is looked up at each trigger, so Connect may come after Add or replace a command
    // later; an action without one does nothing.
    QObject::connect(a, &QAction::triggered, &Owner, [this, a] {
        const auto c = Commands.find(a);
        if (c != Commands.end() && !FSuspended)
            TryShow(c->second);
    });
    List.push_back(a);
    ByName.emplace(name, a);
    return a;
}

QAction* TFrameActions::Get(const QString& name) const {
    const auto a = ByName.find(name);
    return a == ByName.end() ? nullptr : a->second;
}

void TFrameActions::Connect(const QString& name, std::function<void()> execute) {
    // An unknown name is ignored without an error.
    if (QAction* a = Get(name))
        Commands[a] = std::move(execute);
}

bool TFrameActions::HasCommand(const QAction* action) const { return Commands.contains(const_cast<QAction*>(action)); }

void TFrameActions::Suspend(bool suspended) {
    // Set before the branch, because Update returns at once while the flag is true.
    FSuspended = suspended;
    if (suspended) {
        for (QAction* a : List)
            a->setEnabled(false);
    } else {
        Update();
    }
}

void TFrameActions::Update() {
    if (FSuspended)
        return;
    for (QAction* a : List)
        a->setEnabled(true);
    if (OnUpdate)
        OnUpdate();
}

// ---- frame ---------------------------------------------------------------------------------

TTabFrame::TTabFrame(const TTabInfo& tab, QWidget* parent) : QWidget(parent), FTab(tab), FActions(*this) {
    // Drops the "tab" prefix: "tabOrte" gives the object name "fraOrte".
    setObjectName(QStringLiteral("fra") + tab.Name.mid(3));
}

void TTabFrame::SetActive(bool enable) {
    FActive = enable;
    if (!enable) {
        FActions.Suspend(true);
        return;
    }
    // The actions resume even when bringing the data up to date fails.
    FActions.Suspend(false);
    UpdateData();
    // The pass inside Suspend(false) judged by the data from before UpdateData, so the handler
    // runs again. If UpdateData throws, that first pass stands.
    FActions.Update();
}
