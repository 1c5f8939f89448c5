// app/shell/unMenus.h
#pragma once
#include "shell/frTab.h"

#include <QKeySequence>
#include <QString>

#include <vector>

// One item of a main menu: an action (of the tab frame, or of the window where Window is set),
// a separator (no action, no items) or a submenu (Caption with Items).
struct TMenuItem {
    QString Action;
    QString Caption;
    QKeySequence Shortcut;
    bool Window = false;
    std::vector<TMenuItem> Items;

    bool IsSeparator() const { return Action.isEmpty() && Items.empty(); }
    bool IsSubmenu() const { return !Items.empty(); }
};

struct TMenu {
    QString Title;
    std::vector<TMenuItem> Items;
};

// What a tab adds to its main menu: items of "Datei" (after "Speichern unter..."), and its
// menus in their order; the items of "Bearbeiten" and "Extras" join the window's own there.
struct TTabMenu {
    std::vector<TMenuItem> File;
    std::vector<TMenu> Menus;
};

const TTabMenu& TabMenu(int tab);

// The frame actions of a tab's menus, each once, in menu order.
std::vector<const TMenuItem*> TabActions(int tab);

// Menu titles the window fills with its own items.
namespace MenuTitle {
inline QString File() { return QStringLiteral("Datei"); }
inline QString Edit() { return QStringLiteral("Bearbeiten"); }
inline QString Extras() { return QStringLiteral("Extras"); }
inline QString Help() { return QStringLiteral("Hilfe"); }
} // namespace MenuTitle
