// app/shell/unMenus.cpp
#include "shell/unMenus.h"

#include <array>
#include <set>

namespace {

// Describes the menus of each tab as data and lists the frame actions found in them. Small helpers
// build the items, MakeMenus fills one entry per tab, and TabMenu keeps the result in a static
// table that is made on its first call and stays constant. TabActions walks that table and returns
// pointers into it, so callers need not free them. The kind of an item follows from which of its
// fields are filled, so each helper must leave the others empty.
TMenuItem A(const char* action, const char* caption, const char* shortcut = "") {
    // The texts hold umlauts, hence fromUtf8. PortableText reads "Ctrl" and "Shift" alike under
    // any locale; an empty shortcut gives an empty key sequence.
    return {QString::fromUtf8(action),
            QString::fromUtf8(caption),
            QKeySequence(QString::fromUtf8(shortcut), QKeySequence::PortableText),
            false,
            {}};
}
// Caption and shortcut stay empty here, and the Window flag keeps the item out of TabActions.
TMenuItem W(const char* action) { return {QString::fromUtf8(action), {}, {}, true, {}}; }
// An item with neither action nor items counts as a separator.
TMenuItem Sep() { return {}; }
// items must hold something: without any, the entry would count as a separator despite its
// caption.
TMenuItem Sub(const char* caption, std::vector<TMenuItem> items) {
    return {{}, QString::fromUtf8(caption), {}, false, std::move(items)};
}
TMenu M(const char* title, std::vector<TMenuItem> items) { return {QString::fromUtf8(title), std::move(items)}; }

// The thirteen MA plans of the MA plans tab: the current plan and plans 1 to 12.
std::vector<TMenuItem> PlanItems(const char* prefix) {
    std::vector<TMenuItem> items;
    for (int i = 0; i <= 12; ++i) {
        // With the prefix "actCopy", 0 gives "actCopy0" captioned "Aktuellen Plan", and 12 gives
        // "actCopy12" captioned "Plan 12".
        const QByteArray name = QByteArray(prefix) + QByteArray::number(i);
        const QByteArray caption = i == 0 ? QByteArray("Aktuellen Plan") : "Plan " + QByteArray::number(i);
        // A copies both texts into QStrings, so the byte arrays may go at the end of each pass.
        items.push_back(A(name.constData(), caption.constData()));
    }
    return items;
}

// Entries are set by TTabIndex, so the order of the assignments does not matter, but a tab left
// out would get empty menus. An action name belongs to its tab alone, as each frame has its own
// list: actExample reads "Als Vorbild nehmen" in tiAuswahl and "Vorbild setzen" in tiKosten.
std::array<TTabMenu, TabCount> MakeMenus() {
    std::array<TTabMenu, TabCount> m;
    // Shortcuts repeat between tabs with other meanings: Shift+Del is "Belegung aufheben" here and
    // "Buchung löschen" in tiKosten. Suspending the frames that are not in front keeps them apart.
    // Within one tab a shortcut must stay unique, because Qt triggers neither of two enabled
    // actions that share one in the same context.
    m[tiAuswahl] = {
        {},
        {M("Bearbeiten", {A("actFullExpand", "Baum öffnen"), A("actFullCollapse", "Baum schließen"), Sep(),
                          A("actMarkAll", "Alles markieren", "Ctrl+A"), A("actCopy", "Kopieren", "Ctrl+C"),
                          A("actGKZExport", "Gemeindekennziffern kopieren..."), Sep(),
                          A("actSetBelegung", "Belegung setzen", "Shift+Ins"),
                          A("actResetBelegung", "Belegung aufheben", "Shift+Del"),
                          A("actResetAll", "Alles aufheben", "Ctrl+Del"), A("actExample", "Als Vorbild nehmen")}),
         M("Ansicht", {A("actNView", "Normalisiert", "Ctrl+0"), A("actGView", "Gebietsliste", "Ctrl+1"),
                       A("actMView", "Karte", "Ctrl+2"), A("actGMView", "Gebietsliste und Karte", "Ctrl+3"),
                       A("actZView", "Zeitungsliste", "Ctrl+4"), A("actGZView", "Gebiets- und Zeitungsliste", "Ctrl+5"),
                       Sep(), A("actVert", "Vertikal teilen", "Ctrl+9")}),
         M("Gebiet", {A("actGSpalten", "Spalten...", "Shift+F6"), A("actGInfo", "Information", "Shift+F7"), Sep(),
                      A("actGFind", "Suchen...", "Ctrl+G"), A("actBelegteOben", "Belegte oben"),
                      A("actAbstand", "Abstand berechnen"), Sep(), A("actFilter", "Datenbereich filtern/belegen..."),
                      A("actFilterBel", "Belegte filtern"), A("actFilterReset", "Filter aufheben")}),
         M("Karte",
           {A("actMapFit", "Karte anpassen", "F6"), A("actShowOnMap", "Auf der Karte zeigen", "Ctrl+K"),
            A("actMapEdit", "Karte bearbeiten...", "F7"), Sep(), A("actXGrenze", "Verbreitungsgebiete...", "Ctrl+F8")}),
         M("Zeitung",
           {A("actZSetup", "Einstellungen...", "Ctrl+F5"), A("actZSpalten", "Spalten...", "Ctrl+F6"),
            A("actZInfo", "Information", "Ctrl+F7"), Sep(), A("actAnzeige", "Anzeigen-Vorgabe..."),
            A("actBeilage", "Beilagen-Vorgabe..."), Sep(), A("actZFind", "Suchen...", "Ctrl+F"),
            A("actKFind", "Kombination suchen", "Ctrl+N"), A("actClearExtra", "Zusatz löschen", "Ctrl+X"),
            A("actClearExtras", "Zusätze löschen"), A("actWahlKombi", "Wahlkombination buchen...", "Ctrl+W"), Sep(),
            A("actOptimize", "Optimieren für Zielgebiet", "F8"), A("actPreis", "Kostenreduktion", "F12")}),
         M("Extras", {A("actMAView", "MA-Zielgruppen", "Ctrl+F9")})}};
    m[tiOrte] = {
        {},
        {M("Bearbeiten", {A("actFullExpand", "Baum öffnen"), A("actFullCollapse", "Baum schließen"), Sep(),
                          A("actMarkAll", "Alles markieren", "Ctrl+A"), A("actCopy", "Kopieren", "Ctrl+C"), Sep(),
                          A("actDelete", "Löschen", "Shift+Del"), A("actDeleteAll", "Alles löschen", "Ctrl+Del"),
                          A("actExample", "Als Vorbild nehmen")}),
         M("Gebiet", {A("actInsert", "Standort einfügen", "Shift+Ins"), A("actGFind", "Suchen...", "Ctrl+G"),
                      A("actOCircle", "Standortgebiete setzen..."), A("actConnectByName", "Standorte verbinden"), Sep(),
                      A("actGSpalten", "Spalten...", "Shift+F6"), A("actGInfo", "Information", "Shift+F7")}),
         M("Karte", {A("actMapFit", "Karte anpassen", "F6"), A("actMapFitAuto", "Karte automatisch anpassen"), Sep(),
                     A("actShowOnMap", "Auf der Karte zeigen", "Ctrl+K"), A("actMapEdit", "Karte bearbeiten...", "F7"),
                     Sep(), A("actXGrenze", "Standortgebiete...", "Ctrl+F8")})}};
    // actExportBuchungen belongs to the window, so TabActions leaves it out for this tab.
    m[tiKosten] = {
        {W("actExportBuchungen")},
        {M("Bearbeiten",
           {A("actFullExpand", "Baum öffnen"), A("actFullCollapse", "Baum schließen"), Sep(),
            A("actMarkAll", "Alles markieren", "Ctrl+A"), A("actCopy", "Kopieren", "Ctrl+C"),
            A("actExcel", "Nach Excel kopieren", "Ctrl+E"), Sep(), A("actDelBuchung", "Buchung löschen", "Shift+Del"),
            A("actExample", "Vorbild setzen"), A("actFixValue", "Fixierung setzen")}),
         M("Zeitung",
           {A("actABuchung", "Anzeigen-Ausstattung ändern..."), A("actBBuchung", "Beilagen-Ausstattung ändern..."),
            A("actDuplicate", "Buchungen duplizieren"), A("actNewBuchung", "Buchung manuell anlegen"), Sep(),
            A("actZSetup", "Einstellungen...", "Ctrl+F5"), A("actSpalten", "Spalten...", "Ctrl+F6"),
            A("actZInfo", "Information", "Ctrl+F7"), Sep(), A("actAnzeige", "Anzeigen-Vorgabe..."),
            A("actBeilage", "Beilagen-Vorgabe..."), Sep(), A("actFind", "Suchen...", "Ctrl+F"),
            A("actKFind", "Kombination suchen", "Ctrl+N"), A("actWahlKombi", "Wahlkombination buchen...", "Ctrl+W"),
            Sep(), A("actPreis", "Kostenreduktion", "F12"), A("actDVorlagen", "Druckvorlagen optimieren...")})}};
    m[tiStreu] = {
        {},
        {M("Bearbeiten", {A("actMarkAll", "Alles markieren", "Ctrl+A"), A("actCopy", "Kopieren", "Ctrl+C"), Sep(),
                          A("actDelBuchung", "Buchung löschen", "Shift+Del"), A("actExample", "Vorbild setzen")}),
         M("Zeitung",
           {A("actABuchung", "Anzeigen-Ausstattung ändern..."), A("actBBuchung", "Beilagen-Ausstattung ändern..."),
            A("actDuplicate", "Buchungen duplizieren"), Sep(), A("actZSetup", "Einstellungen...", "Ctrl+F5"),
            A("actZInfo", "Information", "Ctrl+F7")})}};
    m[tiSchalt] = {{},
                   {M("Bearbeiten", {A("actMarkAll", "Alles markieren", "Ctrl+A"), A("actCopy", "Kopieren", "Ctrl+C"),
                                     Sep(), A("actDelTermin", "Termin löschen", "Shift+Del"),
                                     A("actExample", "Vorbild setzen"), A("actFixValue", "Fixierung setzen")}),
                    M("Zeitung", {A("actZSetup", "Einstellungen...", "Ctrl+F5"),
                                  A("actSpalten", "Spalten...", "Ctrl+F6"), A("actZInfo", "Information", "Ctrl+F7")})}};
    // The numbered names of the two submenus do not clash with the plain actCopy beside them.
    // TabActions gives 38 items for this tab: 30 from "Bearbeiten", 26 of them out of the
    // submenus, then 5 from "Zeitung" and 3 from "Extras".
    m[tiMAPlan] = {
        {},
        {M("Bearbeiten", {A("actMarkAll", "Alles markieren", "Ctrl+A"), Sep(), A("actExample", "Vorbild setzen"),
                          Sub("Kopieren auf...", PlanItems("actCopy")), Sub("Einfügen in...", PlanItems("actInsert")),
                          Sep(), A("actCopy", "Kopieren", "Ctrl+C"), A("actExcel", "Nach Excel kopieren", "Ctrl+E")}),
         M("Zeitung", {A("actZInfo", "Information", "Ctrl+F7"), Sep(), A("actZFind", "Suchen...", "Ctrl+F"),
                       A("actKFind", "Kombination suchen", "Ctrl+N"), A("actClearExtra", "Zusatz löschen", "Ctrl+X"),
                       A("actClearExtras", "Zusätze löschen")}),
         M("Extras", {A("actMAView", "MA-Zielgruppen", "Ctrl+F9"), A("actMAPlan", "MA-Pläne ändern...", "Ctrl+P"),
                      A("actMAKKlassen", "MA-Kontaktklassen", "F9")})}};
    m[tiMACross] = {
        {},
        {M("Bearbeiten", {A("actFullExpand", "Baum öffnen"), A("actFullCollapse", "Baum schließen"), Sep(),
                          A("actCopy", "Kopieren", "Ctrl+C")}),
         M("Extras", {A("actMAView", "MA-Zielgruppen", "Ctrl+F9"), A("actMACross", "MA-Kreuztabelle ändern...")})}};
    // The leading separator sets these items off from the window's own ones above them in "Datei".
    m[tiMap] = {{Sep(), A("actPageSetup", "Seite einrichten..."), A("actPrint", "Drucken...")},
                {M("Bearbeiten", {A("actCopy", "Kopieren", "Ctrl+C")}),
                 M("Karte", {A("actGInfo", "Information", "Shift+F7"), A("actMapFit", "Karte anpassen", "F6"),
                             A("actMapEdit", "Karte bearbeiten", "F7"), A("actGFind", "Suchen...", "Ctrl+G")})}};
    m[tiReports] = {{Sep(), A("actPageSetup", "Seite einrichten..."), A("actPrint", "Drucken...")},
                    {M("Bearbeiten", {A("actCopy", "Kopieren", "Ctrl+C")})}};
    return m;
}

// Walks depth first, so the entries of a submenu come out at the place of the submenu. out
// receives pointers to the items themselves, so the vectors walked must outlive it and must not be
// resized.
void CollectActions(const std::vector<TMenuItem>& items, std::set<QString>& seen, std::vector<const TMenuItem*>& out) {
    for (const TMenuItem& i : items) {
        // Asked first, because a submenu is no separator and its empty name would otherwise be
        // taken for an action. In the other branch the insert into seen comes last, so that a
        // skipped window item does not claim its name; of two items with one name the first
        // counts, with its caption and shortcut.
        if (i.IsSubmenu())
            CollectActions(i.Items, seen, out);
        else if (!i.IsSeparator() && !i.Window && seen.insert(i.Action).second)
            out.push_back(&i);
    }
}

} // namespace

const TTabMenu& TabMenu(int tab) {
    // Built once, on the first call; a thread that calls meanwhile waits until the table is
    // complete.
    static const std::array<TTabMenu, TabCount> menus = MakeMenus();
    // A tab outside the table throws std::out_of_range, a negative one too, since it turns into a
    // very large size_t.
    return menus.at(std::size_t(tab));
}

std::vector<const TMenuItem*> TabActions(int tab) {
    std::vector<const TMenuItem*> out;
    std::set<QString> seen;
    const TTabMenu& m = TabMenu(tab);
    // The "Datei" items come before the menus, and one set serves both, so a name from here is not
    // listed again below. For tiMap the result is actPageSetup, actPrint, actCopy, actGInfo,
    // actMapFit, actMapEdit, actGFind.
    CollectActions(m.File, seen, out);
    for (const TMenu& menu : m.Menus)
        CollectActions(menu.Items, seen, out);
    return out;
}
