// app/main/frTab.cpp
#include "main/frTab.h"

#include "base/unAppError.h"

#include <array>

// Supplies the fixed data of the tabs and governs when a tab frame's actions can run. An action is
// added disabled, Connect gives it a command, and Update enables those that have one. SetActive
// suspends the actions of a frame that is left and resumes them on return, around bringing its
// data up to date.
const TTabInfo& TabInfo(int index) {
    static const std::array<TTabInfo, TabCount> tabs{{
        {tiAuswahl, QStringLiteral("tabAuswahl"), QStringLiteral("Auswahl"), 1110, 1100},
        {tiOrte, QStringLiteral("tabOrte"), QStringLiteral("Standorte"), 1120, 1180},
        {tiKosten, QStringLiteral("tabKosten"), QStringLiteral("Kostenplan"), 1130, 1130},
        {tiStreu, QStringLiteral("tabStreu"), QStringLiteral("Streuplan"), 1140, 1140},
        {tiSchalt, QStringLiteral("tabSchalt"), QStringLiteral("Schaltungsplan"), 1150, 1150},
        {tiMAPlan, QStringLiteral("tabMAPlan"), QStringLiteral("MA-Pläne"), 1160, 1160},
        {tiMACross, QStringLiteral("tabMACross"), QStringLiteral("MA-Kreuztabelle"), 1170, 1170},
        {tiMap, QStringLiteral("tabMap"), QStringLiteral("Karte"), 1180, 1120},
        {tiReports, QStringLiteral("tabReports"), QStringLiteral("Berichte"), 1190, 1200},
    }};
    // Rows are found by position, so their order must follow the tab indexes; at() throws for an
    // index outside the table, a negative one included.
    return tabs.at(std::size_t(index));
}

// ---- actions -------------------------------------------------------------------------------

QAction* TFrameActions::Add(const QString& name, const QString& caption, const QKeySequence& shortcut) {
    // A name added twice answers the first action; the second caption and shortcut are ignored.
    if (QAction* a = Get(name))
        return a;
    auto* a = new QAction(caption, &Owner);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    a->setEnabled(false);
    // Also on the frame, so that its shortcuts work while the frame is shown.
    Owner.addAction(a);
    QObject::connect(a, &QAction::triggered, &Owner, [this, a] {
        // Looked up at each trigger, so a command connected later, or replaced, takes effect
        // without a new signal connection.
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
    if (QAction* a = Get(name)) {
        Commands[a] = std::move(execute);
        Update();
    }
}

void TFrameActions::Suspend(bool suspended) {
    FSuspended = suspended;
    if (suspended) {
        // Disabled directly, since Update returns at once while suspended.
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
        a->setEnabled(Commands.contains(a));
    // Runs last, so it can still change the states just set.
    if (OnUpdate)
        OnUpdate();
}

// ---- frame ---------------------------------------------------------------------------------

TTabFrame::TTabFrame(const TTabInfo& tab, QWidget* parent) : QWidget(parent), FTab(tab), FActions(*this) {
    // Drops the first three letters: "tabOrte" gives "fraOrte".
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
    // Suspend(false) ran Update on the old data; this second pass lets OnUpdate see the new.
    FActions.Update();
}
