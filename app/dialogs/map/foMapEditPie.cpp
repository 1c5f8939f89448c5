// app/dialogs/map/foMapEditPie.cpp
// The page "Torte" of "Karte bearbeiten": pie charts on the areas, their values, fonts, limit and
// radius, and their actions.
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/foMapEditParts.h"

#include "dialogs/map/foPieDef.h"
#include "dialogs/map/foPieEdit.h"
#include "dialogs/map/unColorDialog.h"
#include "elements/unMElements.h"
#include "fields/unFields.h"
#include "gui/unAppError.h"
#include "gui/unGuiUtils.h"
#include "map/unMap.h"
#include "views/unGView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace MapEditParts;

namespace {

// clang-format off
constexpr TAction PieActions[] = {
    {"Torte auf aktuellem Gebiet", paCurrent}, {"Torte auf belegten Gebieten", paMark},
    {"Alle Torten mit aktuellen Optionen", paAllOpt}, {"Aktuelle Torte löschen", paDel},
    {"Alle Torten löschen", paAllDel}, {"Torte nach hinten", paBack}};
// clang-format on

} // namespace

// ---- "Torte" --------------------------------------------------------------------------------

QWidget* TfrmMapEdit::MakeTortePage() {
    // Controls are only created and wired here; their values come later from ShowPie, and the
    // handlers lead back through ReadPie, which reads the whole page at once whichever control was
    // touched.
    auto* page = new QWidget;
    const char* names[] = {"lstPie", "chkPieMouse", "butPieExe"};
    // ActionGroup uses the names by position: list, check box, button. It also selects row 0, and
    // does so before the list is connected below, so building the page runs no PieActionClick.
    QGroupBox* action = ActionGroup(page, PieActions, names, lstPie, chkPieMouse, butPieExe);

    pgcPie = new QTabWidget(page);
    pgcPie->setObjectName(QStringLiteral("pgcPie"));
    // Number fields are read only once editing is finished, because a half-typed number would
    // otherwise bring up the error message that EditToFloat raises in ReadPie. Text fields cannot
    // fail that way and are read on each keystroke.
    const auto edit = [this](QLineEdit*& e, const char* name, QWidget* parent, bool number) {
        e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        if (number) {
            e->setAlignment(Qt::AlignRight);
            // The lambda copies the pointer held in the member at this moment, so the new
            // QLineEdit has to be assigned to e before the connection is made.
            connect(e, &QLineEdit::editingFinished, this, Guard([this, e] {
                        if (e->isModified()) {
                            // editingFinished also comes when the field is merely left, and Return
                            // followed by leaving sends it twice. The flag is cleared before
                            // ReadPie, which may throw, so that the same input is not read and
                            // reported a second time.
                            e->setModified(false);
                            ReadPie();
                        }
                    }));
        } else {
            connect(e, &QLineEdit::textEdited, this, Guard([this] { ReadPie(); }));
        }
    };
    const auto check = [this](QCheckBox*& b, const char* name, const char* caption, QWidget* parent) {
        b = new QCheckBox(QString::fromUtf8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        // clicked comes from the user only, not from setChecked, so ShowPie can set the boxes
        // without starting a read.
        connect(b, &QCheckBox::clicked, this, Guard([this] { ReadPie(); }));
    };
    const auto font = [this](QLabel*& pan, QPushButton*& but, const char* panName, const char* butName, QWidget* parent,
                             bool title) {
        pan = Sample(QStringLiteral("Schrift"), parent);
        pan->setObjectName(QString::fromLatin1(panName));
        but = DotsButton(parent);
        but->setObjectName(QString::fromLatin1(butName));
        // One handler serves both fonts: title is captured by value and decides whether
        // PieFontClick changes PieFntTitle or PieFntLegend.
        connect(but, &QPushButton::clicked, this, Guard([this, title] { PieFontClick(title); }));
    };

    auto* werte = new QWidget;
    butPieValDef = new QPushButton(QStringLiteral("Vorgabe"), werte);
    butPieValDef->setObjectName(QStringLiteral("butPieValDef"));
    butPieValCur = new QPushButton(QStringLiteral("Aktuell"), werte);
    butPieValCur->setObjectName(QStringLiteral("butPieValCur"));
    connect(butPieValDef, &QPushButton::clicked, this, Guard([this] { PieValDefClick(); }));
    connect(butPieValCur, &QPushButton::clicked, this, Guard([this] { PieValCurClick(); }));
    auto* wl = new QHBoxLayout(werte);
    wl->addWidget(butPieValDef);
    wl->addWidget(butPieValCur);
    wl->addStretch();
    pgcPie->addTab(werte, QStringLiteral("Werte"));

    auto* caption = new QWidget;
    auto* cl = new QGridLayout(caption);
    cl->addWidget(new QLabel(QStringLiteral("Legende"), caption), 0, 0, 1, 3);
    check(chkPiePerc, "chkPiePerc", "Anteile [%]", caption);
    edit(ediPiePerc, "ediPiePerc", caption, false);
    check(chkPieVal, "chkPieVal", "Werte", caption);
    edit(ediPieVal, "ediPieVal", caption, false);
    font(panPieFntLegend, butPieFntLegend, "panPieFntLegend", "butPieFntLegend", caption, false);
    check(chkPieTitle, "chkPieTitle", "Titel", caption);
    font(panPieFntTitle, butPieFntTitle, "panPieFntTitle", "butPieFntTitle", caption, true);
    check(chkPieLegendFrame, "chkPieLegendFrame", "Mit Rahmen", caption);
    cl->addWidget(chkPiePerc, 1, 0);
    cl->addWidget(ediPiePerc, 1, 1, 1, 2);
    cl->addWidget(chkPieVal, 2, 0);
    cl->addWidget(ediPieVal, 2, 1, 1, 2);
    cl->addWidget(new QLabel(QStringLiteral("Schrift"), caption), 3, 0);
    cl->addWidget(panPieFntLegend, 3, 1);
    cl->addWidget(butPieFntLegend, 3, 2);
    cl->addWidget(chkPieLegendFrame, 4, 0, 1, 3);
    cl->addWidget(chkPieTitle, 5, 0);
    cl->addWidget(panPieFntTitle, 5, 1);
    cl->addWidget(butPieFntTitle, 5, 2);
    cl->setRowStretch(6, 1);
    pgcPie->addTab(caption, QStringLiteral("Beschriftung"));

    auto* limit = new QWidget;
    auto* ll = new QGridLayout(limit);
    check(chkPieLimit, "chkPieLimit", "Kleine Werte zusammenfassen", limit);
    edit(ediPieLimit, "ediPieLimit", limit, true);
    edit(ediPieLimitCaption, "ediPieLimitCaption", limit, false);
    panPieColor = Sample(QString(), limit);
    panPieColor->setObjectName(QStringLiteral("panPieColor"));
    butPieColor = DotsButton(limit);
    butPieColor->setObjectName(QStringLiteral("butPieColor"));
    connect(butPieColor, &QPushButton::clicked, this, Guard([this] { PieColorClick(); }));
    ll->addWidget(chkPieLimit, 0, 0, 1, 3);
    ll->addWidget(new QLabel(QStringLiteral("Grenze [%]"), limit), 1, 0);
    ll->addWidget(ediPieLimit, 1, 1, 1, 2);
    ll->addWidget(new QLabel(QStringLiteral("Bezeichnung"), limit), 2, 0);
    ll->addWidget(ediPieLimitCaption, 2, 1, 1, 2);
    ll->addWidget(new QLabel(QStringLiteral("Farbe"), limit), 3, 0);
    ll->addWidget(panPieColor, 3, 1);
    ll->addWidget(butPieColor, 3, 2);
    ll->setRowStretch(4, 1);
    pgcPie->addTab(limit, QStringLiteral("Grenze"));

    auto* size = new QWidget;
    auto* sl = new QGridLayout(size);
    edit(ediPieRadius, "ediPieRadius", size, true);
    check(chkPieRadSum, "chkPieRadSum", "Anpassung an Summe der Werte", size);
    edit(ediPieRadSum, "ediPieRadSum", size, true);
    sl->addWidget(new QLabel(QStringLiteral("Radius [km]"), size), 0, 0);
    sl->addWidget(ediPieRadius, 0, 1);
    sl->addWidget(chkPieRadSum, 1, 0, 1, 2);
    sl->addWidget(new QLabel(QStringLiteral("Referenzwert"), size), 2, 0);
    sl->addWidget(ediPieRadSum, 2, 1);
    sl->setRowStretch(3, 1);
    pgcPie->addTab(size, QStringLiteral("Größe"));

    // currentRowChanged, unlike clicked, also fires when code changes the row, which is why
    // PieActionClick has to test Showing itself.
    connect(lstPie, &QListWidget::currentRowChanged, this, Guard([this] { PieActionClick(); }));
    connect(chkPieMouse, &QCheckBox::clicked, this, Guard([this] { ReadPie(); }));
    connect(butPieExe, &QPushButton::clicked, this, Guard([this] { PieExeClick(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(action, 1);
    layout->addWidget(pgcPie);
    return page;
}

// Copies the stored options into the controls and into PieFntLegend, PieFntTitle and
// PieLimitColor. ReadPie writes all of them back together, so a value left out here would be
// overwritten with a stale one at the next edit of any other control.
void TfrmMapEdit::ShowPie() {
    const TPieOptions& o = Elements().PieDefaults.Options;
    chkPiePerc->setChecked(o.Styles.Contains(psPerc));
    SetText(*ediPiePerc, FormatToLocal(o.FmtPerc));
    ediPiePerc->setEnabled(chkPiePerc->isChecked());
    chkPieVal->setChecked(o.Styles.Contains(psVal));
    SetText(*ediPieVal, FormatToLocal(o.FmtVal));
    ediPieVal->setEnabled(chkPieVal->isChecked());
    // The labels show only a sample, whose size may be limited to the box, so the real font
    // records are kept in members and ReadPie takes them from there.
    PieFntLegend = o.FntLegend;
    PieFntTitle = o.FntTitle;
    for (const auto& [pan, rec] :
         {std::pair{panPieFntLegend, &PieFntLegend}, std::pair{panPieFntTitle, &PieFntTitle}}) {
        SetSampleFont(*pan, *rec);
        SetSampleColors(*pan, Qt::white, ColorFromRef(rec->Color));
    }
    chkPieTitle->setChecked(o.Styles.Contains(psTitle));
    butPieFntTitle->setEnabled(chkPieTitle->isChecked());
    chkPieLegendFrame->setChecked(o.Styles.Contains(psCaptionFrame));
    chkPieLimit->setChecked(o.Styles.Contains(psLimit));
    SetText(*ediPieLimit, GeneralText(o.Limit));
    SetText(*ediPieLimitCaption, o.LimitCaption);
    PieLimitColor = o.LimitColor;
    SetSampleColors(*panPieColor, ColorFromRef(PieLimitColor), Qt::black);
    // These controls are usable only with the limit switched on, matching ReadPie, which reads the
    // limit, its caption and its colour only in that case.
    for (QWidget* w : std::initializer_list<QWidget*>{ediPieLimit, ediPieLimitCaption, butPieColor})
        w->setEnabled(chkPieLimit->isChecked());
    SetText(*ediPieRadius, GeneralText(o.Radius));
    chkPieRadSum->setChecked(o.Styles.Contains(psRadSum));
    SetText(*ediPieRadSum, GeneralText(o.RadSum));
    ediPieRadSum->setEnabled(chkPieRadSum->isChecked());
    // What was just shown is not the user's input: with the flag cleared, leaving one of these
    // number fields untouched reads nothing.
    for (QLineEdit* e : {ediPieLimit, ediPieRadius, ediPieRadSum})
        e->setModified(false);
}

// Takes over the whole page into the defaults for pies and then into the selected pie, if there is
// one. While Showing is set the controls may be half filled, so nothing is read from them.
void TfrmMapEdit::ReadPie() {
    if (Showing || !Map)
        return;
    TMElements& e = Elements();
    // o refers to the stored defaults themselves, so each assignment below takes effect at once;
    // the copy made next is what the comparison is held against.
    TPieOptions& o = e.PieDefaults.Options;
    // The defaults are saved with the plan: a change of them is a change of the plan.
    const TPieOptions before = o;
    // Compares field by field, so a new option must be added here as well, or a change of it alone
    // would not count as a change of the plan. PAction is left out: it is no part of the options.
    const auto changed = [&before, &o] {
        return before.Styles != o.Styles || before.FmtPerc != o.FmtPerc || before.FmtVal != o.FmtVal ||
               before.Limit != o.Limit || before.LimitCaption != o.LimitCaption || before.LimitColor != o.LimitColor ||
               before.FntLegend != o.FntLegend || before.FntTitle != o.FntTitle || before.Radius != o.Radius ||
               before.RadSum != o.RadSum;
    };
    const auto style = [&o](TPieStyle s, bool on) { on ? o.Styles.Include(s) : o.Styles.Exclude(s); };
    style(psPerc, chkPiePerc->isChecked());
    style(psVal, chkPieVal->isChecked());
    style(psLimit, chkPieLimit->isChecked());
    style(psTitle, chkPieTitle->isChecked());
    style(psRadSum, chkPieRadSum->isChecked());
    style(psCaptionFrame, chkPieLegendFrame->isChecked());
    o.FmtPerc = FormatFromLocal(ediPiePerc->text());
    o.FmtVal = FormatFromLocal(ediPieVal->text());
    // The action for clicks on the map is the selected one only while "Bei Mausklick" is ticked,
    // otherwise paNone.
    e.PAction = chkPieMouse->isChecked() ? TPieAction(CurrentTag(*lstPie)) : paNone;
    o.FntLegend = PieFntLegend;
    o.FntTitle = PieFntTitle;
    // A number that is no number stops here with its message; what was read before stays.
    try {
        // The numbers come last because they can throw. If the radius is unreadable, for example,
        // styles, formats, fonts and the limit are already stored, Radius keeps its old value and
        // RadSum is not reached. With the limit switched off its three old values stay.
        if (chkPieLimit->isChecked()) {
            o.Limit = EditToFloat(*ediPieLimit);
            o.LimitCaption = ediPieLimitCaption->text();
            o.LimitColor = PieLimitColor;
        }
        o.Radius = EditToFloat(*ediPieRadius);
        if (chkPieRadSum->isChecked())
            o.RadSum = EditToFloat(*ediPieRadSum);
    } catch (...) {
        // Options read before the bad number may already differ, so the change is reported even on
        // failure. Rethrowing skips ShowValues below, so this method does not replace the refused
        // text in its field.
        if (changed())
            Changed();
        throw;
    }
    // The cast gives null both for no selection and for an element of another kind. A selected pie
    // is passed to SetPie and counts as a change even when no default differs.
    auto* p = dynamic_cast<TMPie*>(e.Selected);
    if (p)
        e.SetPie(p);
    if (p || changed())
        Changed();
    ShowValues();
}

// Choosing an action presets "Bei Mausklick": ticked for the three that work on one element,
// unticked and disabled for the rest. With "Alle Torten löschen" the tag is paAllDel, click
// becomes false, and ReadPie sets PAction to paNone.
void TfrmMapEdit::PieActionClick() {
    if (Showing)
        return;
    const bool click = ClickAction(CurrentTag(*lstPie), {paCurrent, paDel, paBack});
    chkPieMouse->setEnabled(click);
    chkPieMouse->setChecked(click);
    // setChecked does not emit clicked, so the new state has to be read explicitly.
    ReadPie();
}

// The dialog works on copies of font and colour; a cancelled dialog therefore leaves the record as
// it was. rec is a reference to the member, which ReadPie then copies into the options.
void TfrmMapEdit::PieFontClick(bool title) {
    TFontRec& rec = title ? PieFntTitle : PieFntLegend;
    QFont font = RecToFont(rec);
    QColor color = ColorFromRef(rec.Color);
    // Map is tested first, so that without a map the dialog is not even opened.
    if (!Map || !RunLocked([&] { return ChooseFont(this, font, color); }))
        return;
    rec = FontToRec(font, color);
    ReadPie();
}

void TfrmMapEdit::PieColorClick() {
    TColor c = PieLimitColor;
    if (!Map || !RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    // ReadPie stores this colour only while the limit is ticked, and ShowPie enables the colour
    // button under the same condition.
    PieLimitColor = c;
    ReadPie();
}

// Runs the selected action straight away, whether or not it could also run on a click on the map.
void TfrmMapEdit::PieExeClick() {
    if (!Map)
        return;
    // The step lives until the function returns, so both the action and the refresh of the display
    // fall within it.
    const THostStep step(Steps, QStringLiteral("Torten-Diagramm ändern"));
    Elements().PieExe(TPieAction(CurrentTag(*lstPie)));
    ShowValues();
}

// Edits the values of the selected pie alone. The pie is assigned to only after the dialog has
// been confirmed, and nothing happens when the selection is not a TMPie.
void TfrmMapEdit::PieValCurClick() {
    if (!Map)
        return;
    auto* pie = dynamic_cast<TMPie*>(Elements().Selected);
    if (!pie)
        return;
    PieEdit->SetValues(*pie->Pie);
    if (!RunLocked([this] { return PieEdit->Execute(); }))
        return;
    // The dialog's result is copied into the pie first, since SetPies and the refresh after it are
    // to work with the new values.
    pie->Pie->Assign(*PieEdit->GetValues());
    Elements().SetPies(pie);
    Changed();
    ShowValues();
}

// Edits the defaults instead of a single pie. SetValues fills the dialog's own copy, so cancelling
// leaves PieDefaults untouched; unlike PieValCurClick, no pie is passed on here.
void TfrmMapEdit::PieValDefClick() {
    if (!Map)
        return;
    // The dialog keeps the address of the map's fields, not a copy, so they must stay alive while
    // it is open.
    PieDef->SetValues(Map->GView.Fields, Elements().PieDefaults);
    if (!RunLocked([this] { return PieDef->Execute(); }))
        return;
    Elements().PieDefaults.Assign(*PieDef->GetValues());
    Changed();
    ShowValues();
}
