// app/dialogs/map/foMapEditBasis.cpp
// The pages "Basis" and "Thema" of "Karte bearbeiten": how the map is drawn, and its theme
// colouring, edited on a working copy until "Anwenden".
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/foMapEditParts.h"

#include "dialogs/map/unColorDialog.h"
#include "elements/unMElements.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "gui/unAppError.h"
#include "gui/unGuiUtils.h"
#include "map/unMap.h"
#include "views/unGView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace MapEditParts;

// ---- "Basis" --------------------------------------------------------------------------------

QWidget* TfrmMapEdit::MakeBasisPage() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Kartendarstellung"), page);
    auto* grid = new QGridLayout(group);
    // The box is stored through the reference to its member. It reports clicked, not toggled, so
    // setChecked in ShowBasis does not count as a user's change.
    const auto box = [&](QCheckBox*& b, const char* name, const char* caption, int row, int col, bool indent = false) {
        b = new QCheckBox(QString::fromUtf8(caption), group);
        b->setObjectName(QString::fromLatin1(name));
        if (indent) {
            // The caption boxes stand under their road.
            auto* l = new QHBoxLayout;
            l->addSpacing(18);
            l->addWidget(b);
            grid->addLayout(l, row, col);
        } else {
            grid->addWidget(b, row, col);
        }
        connect(b, &QCheckBox::clicked, this, Guard([this] { BasisClick(); }));
    };
    box(chkBackground, "chkBackground", "Hintergrund", 0, 0);
    box(chkNurBelegte, "chkNurBelegte", "Nur belegte Gebiete", 1, 0);
    box(chkGrund, "chkGrund", "Grundfarbe", 2, 0);
    box(chkGrenzen, "chkGrenzen", "Grenzen", 3, 0);
    box(chkHatch, "chkHatch", "Schraffur", 4, 0);
    box(chkStadt, "chkStadt", "Städte", 5, 0);
    box(chkPLZ, "chkPLZ", "PLZ-Bezirke", 6, 0);
    box(chkCircle, "chkCircle", "Gezogene Kreise erhalten", 7, 0);
    box(chkWasser, "chkWasser", "Gewässer", 0, 1);
    box(chkBAB, "chkBAB", "Autobahnen", 1, 1);
    box(chkBABCap, "chkBABCap", "mit Beschriftung", 2, 1, true);
    box(chkBS, "chkBS", "Bundesstraßen", 3, 1);
    box(chkBSCap, "chkBSCap", "mit Beschriftung", 4, 1, true);

    grid->addWidget(new QLabel(QStringLiteral("Hervorgehoben"), group), 5, 1);
    cmbBold = new QComboBox(group);
    cmbBold->setObjectName(QStringLiteral("cmbBold"));
    // The enum value is the item's data: ShowBasis finds the entry by it and ReadBasis casts it
    // back, so the order of the list is free.
    for (TGebietsArt a : {gaUndef, gaNation, gaLand, gaBezirk, gaKreis, gaNGebiet, gaNRaum})
        cmbBold->addItem(GebietsArtNamen(a), int(a));
    grid->addWidget(cmbBold, 6, 1);
    // activated comes from a choice by the user, not from setCurrentIndex, so SelectTag does not
    // trigger it.
    connect(cmbBold, &QComboBox::activated, this, Guard([this] { BasisClick(); }));

    grid->addWidget(new QLabel(QStringLiteral("Stadtbeschriftung"), group), 8, 0);
    auto* stadt = new QHBoxLayout;
    panStadt = Sample(QStringLiteral("Düsseldorf"), group);
    panStadt->setObjectName(QStringLiteral("panStadt"));
    panStadt->setFont(QFont(QStringLiteral("Arial"), 10));
    butStadt = DotsButton(group);
    butStadt->setObjectName(QStringLiteral("butStadt"));
    stadt->addWidget(panStadt, 1);
    stadt->addWidget(butStadt);
    grid->addLayout(stadt, 8, 1);
    connect(butStadt, &QPushButton::clicked, this, Guard([this] { StadtColorClick(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// Reads Map unchecked; ShowValues has tested it. ReadBasis writes the whole page back, so a
// setting it stores must be shown here first, or the next click on another box would overwrite it.
void TfrmMapEdit::ShowBasis() {
    const TMSetup& s = Map->Setup;
    chkBackground->setChecked(s.Has(msBackground));
    chkNurBelegte->setChecked(s.Has(msNurBelegte));
    chkGrund->setChecked(s.Has(msGrund));
    // Depends on the theme the map is drawn with, not on the working copy, so it changes only once
    // a theme is applied.
    chkGrund->setEnabled(s.ThemeMan.Auto);
    chkGrenzen->setChecked(s.Has(msGrenzen));
    // The setup stores the opposite: with msNoHatch set the box is empty. ReadBasis turns it round
    // again.
    chkHatch->setChecked(!s.Has(msNoHatch));
    chkHatch->setEnabled(!s.Has(msNurBelegte));
    chkStadt->setChecked(s.Has(msStadt));
    chkPLZ->setChecked(s.Has(msPLZ));
    chkCircle->setChecked(s.Has(msCircle));
    // The lakes stand for the whole group here, as ReadBasis switches both river kinds and the
    // lakes together.
    chkWasser->setChecked(s.Flaechen.Contains(faSee));
    chkBAB->setChecked(s.Flaechen.Contains(faBAB));
    chkBABCap->setChecked(s.FCaptions.Contains(faBAB));
    // Uses the tick set two lines above, so the road box has to be filled before its caption box
    // is enabled.
    chkBABCap->setEnabled(chkBAB->isChecked());
    chkBS->setChecked(s.Flaechen.Contains(faBS));
    chkBSCap->setChecked(s.FCaptions.Contains(faBS));
    chkBSCap->setEnabled(chkBS->isChecked());
    SelectTag(*cmbBold, int(s.Bold));
    // Kept as a member because the sample label only displays the colour; ReadBasis takes it from
    // here.
    StadtColor = s.StadtColor;
    SetSampleColors(*panStadt, palette().color(QPalette::ToolTipBase), ColorFromRef(StadtColor));
}

void TfrmMapEdit::BasisClick() {
    if (Showing || !Map)
        return;
    // Opened before anything is written and alive until the method returns, so the whole of
    // ReadBasis falls within the step.
    const THostStep step(Steps, QStringLiteral("Kartendarstellung ändern"));
    ReadBasis();
}

// Any single click stores the complete page, then has the map rebuild its setup. The caller
// provides the undo step.
void TfrmMapEdit::ReadBasis() {
    TMSetup& s = Map->Setup;
    const auto style = [&s](TMapStyle m, bool on) { on ? s.Styles.Include(m) : s.Styles.Exclude(m); };
    style(msBackground, chkBackground->isChecked());
    style(msNurBelegte, chkNurBelegte->isChecked());
    style(msGrund, chkGrund->isChecked());
    style(msGrenzen, chkGrenzen->isChecked());
    style(msNoHatch, !chkHatch->isChecked());
    style(msStadt, chkStadt->isChecked());
    style(msPLZ, chkPLZ->isChecked());
    style(msCircle, chkCircle->isChecked());
    const auto set = [](TFlaechenarten& set, TFlaechenart f, bool on) { on ? set.Include(f) : set.Exclude(f); };
    // One box drives three area kinds, so they are switched together and stay in agreement.
    for (TFlaechenart f : {faFlussG, faFlussK, faSee})
        set(s.Flaechen, f, chkWasser->isChecked());
    set(s.Flaechen, faBAB, chkBAB->isChecked());
    set(s.FCaptions, faBAB, chkBABCap->isChecked());
    set(s.Flaechen, faBS, chkBS->isChecked());
    set(s.FCaptions, faBS, chkBSCap->isChecked());
    // Nothing shows the page again after a click, so the dependent boxes are enabled here by the
    // same rules as in ShowBasis.
    chkHatch->setEnabled(!chkNurBelegte->isChecked());
    // A disabled caption box keeps its tick and its flag is stored all the same, so switching the
    // motorways off and on again keeps the choice of captions.
    chkBABCap->setEnabled(chkBAB->isChecked());
    chkBSCap->setEnabled(chkBS->isChecked());
    s.Bold = TGebietsArt(cmbBold->currentData().toInt());
    s.StadtColor = StadtColor;
    // Must follow the last assignment, as the map works from the finished setup; the notice to the
    // owner comes after that.
    Map->MakeSetup();
    Changed();
}

void TfrmMapEdit::StadtColorClick() {
    // The dialog edits a copy, so cancelling leaves the colour, the sample and the map as they
    // were.
    TColor c = StadtColor;
    if (!Map || !RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    StadtColor = c;
    SetSampleColors(*panStadt, palette().color(QPalette::ToolTipBase), ColorFromRef(StadtColor));
    ReadBasis();
    if (Steps)
        Steps->Idle();
}

// ---- "Thema" --------------------------------------------------------------------------------

QWidget* TfrmMapEdit::MakeThemaPage() {
    auto* page = new QWidget;
    auto* top = new QGridLayout;
    // An entry's data is its index, which ReadTheme casts to the enum. The order of the colours
    // and spreads must therefore match TThemeColor and TThemeSpread.
    const auto combo = [&](QComboBox*& c, const char* name, const char* caption, int row, QStringList items) {
        top->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < items.size(); ++i)
            c->addItem(items[i], i);
        top->addWidget(c, row, 1);
        connect(c, &QComboBox::activated, this, Guard([this] { ThemeChanged(); }));
    };
    // Made empty: its entries depend on the plan's columns and come from FillThemeCombo at
    // activation, with field IDs as data.
    combo(cmbTheme, "cmbTheme", "Thema der Karten-Einfärbung", 0, {});
    cmbTheme->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo(cmbThemeColor, "cmbThemeColor", "Farbe", 1,
          {QStringLiteral("Rot"), QStringLiteral("Grün"), QStringLiteral("Blau"), QStringLiteral("Gelb"),
           QStringLiteral("Magenta"), QStringLiteral("Cyan")});
    QStringList counts;
    for (int i = 1; i <= ThemeClassMax; ++i)
        counts << QString::number(i);
    combo(cmbThemeCount, "cmbThemeCount", "Stufen", 2, counts);
    // The count starts at 1, so the data set by the helper is replaced: entry "3" at index 2
    // carries 3, not 2.
    for (int i = 0; i < cmbThemeCount->count(); ++i)
        cmbThemeCount->setItemData(i, i + 1);
    combo(cmbThemeSpread, "cmbThemeSpread", "Spreizung", 3,
          {QStringLiteral("Keine"), QStringLiteral("Oben"), QStringLiteral("Unten")});

    auto* classes = new QGridLayout;
    classes->addWidget(new QLabel(QStringLiteral("Von"), page), 0, 2);
    // One more row than there are numbered classes: class 0 has a colour but no lower limit, so
    // ediTheme[0] stays null. Row 0 of the grid holds the heading, hence i + 1.
    for (int i = 0; i <= ThemeClassMax; ++i) {
        panTheme[std::size_t(i)] = Sample(QString(), page);
        panTheme[std::size_t(i)]->setObjectName(QStringLiteral("panTheme%1").arg(i));
        panTheme[std::size_t(i)]->setMinimumWidth(48);
        butTheme[std::size_t(i)] = DotsButton(page);
        butTheme[std::size_t(i)]->setObjectName(QStringLiteral("butTheme%1").arg(i));
        classes->addWidget(panTheme[std::size_t(i)], i + 1, 0);
        classes->addWidget(butTheme[std::size_t(i)], i + 1, 1);
        // The index is captured by value, as the loop variable is gone when the button is clicked.
        connect(butTheme[std::size_t(i)], &QPushButton::clicked, this, Guard([this, i] { ThemeColorClick(i); }));
        if (i >= 1) {
            auto* e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("ediTheme%1").arg(i));
            e->setAlignment(Qt::AlignRight);
            ediTheme[std::size_t(i)] = e;
            classes->addWidget(e, i + 1, 2);
            // textEdited reports typing only, so the limits that ShowTheme writes do not enable
            // "Anwenden".
            connect(e, &QLineEdit::textEdited, this, Guard([this] { ThemeChanged(); }));
        }
    }
    classes->setColumnStretch(2, 1);

    chkThemeAuto = new QCheckBox(QStringLiteral("Automatik"), page);
    chkThemeAuto->setObjectName(QStringLiteral("chkThemeAuto"));
    butThemeDefault = new QPushButton(QStringLiteral("Vorgabe"), page);
    butThemeDefault->setObjectName(QStringLiteral("butThemeDefault"));
    butThemeApply = new QPushButton(QStringLiteral("Anwenden"), page);
    butThemeApply->setObjectName(QStringLiteral("butThemeApply"));
    butThemeApply->setDefault(true);
    butThemeApply->setEnabled(false);
    connect(chkThemeAuto, &QCheckBox::clicked, this, Guard([this] { ThemeAutoClick(); }));
    connect(butThemeDefault, &QPushButton::clicked, this, Guard([this] { ThemeDefaultClick(); }));
    connect(butThemeApply, &QPushButton::clicked, this, Guard([this] { ThemeApplyClick(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkThemeAuto);
    buttons->addStretch();
    buttons->addWidget(butThemeDefault);
    buttons->addWidget(butThemeApply);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(classes);
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

// Clearing loses the selection, so ShowTheme has to run afterwards to restore it.
void TfrmMapEdit::FillThemeCombo() {
    cmbTheme->clear();
    // Its tag 0 is the FieldID of a map without a theme. As the first entry it is also what
    // SelectTag falls back to when the theme's column is no longer listed.
    cmbTheme->addItem(QStringLiteral("Kein Thema"), 0);
    if (!Fields)
        return;
    for (qint32 i = 0; i < Fields->Count(); ++i) {
        const TField* f = Fields->Get(i);
        // Besides the booking column only numeric columns with fpMov are offered.
        if (f->Kind != fkNum)
            continue;
        // The booking column has no caption of its own.
        if (f->ID == gvBelegung)
            cmbTheme->addItem(QStringLiteral("Belegung"), f->ID);
        else if (f->Properties.Contains(fpMov))
            cmbTheme->addItem(f->Name, f->ID);
    }
    // The drop-down as wide as its widest entry.
    int wide = 0;
    const QFontMetrics fm(cmbTheme->font());
    for (int i = 0; i < cmbTheme->count(); ++i)
        wide = std::max(wide, fm.horizontalAdvance(cmbTheme->itemText(i)));
    cmbTheme->view()->setMinimumWidth(wide + 32);
}

// Also called outside ShowValues, with Showing not set. That works because the controls it fills
// report only what the user does.
void TfrmMapEdit::ShowTheme() {
    const TThemeMan& t = ThemeMan;
    SelectTag(*cmbTheme, t.FieldID);
    SelectTag(*cmbThemeColor, t.Color);
    SelectTag(*cmbThemeCount, t.Count);
    SelectTag(*cmbThemeSpread, t.Spread);
    chkThemeAuto->setChecked(t.Auto);
    butThemeDefault->setEnabled(!t.Auto);
    const QColor grey = palette().color(QPalette::Button);
    for (int i = 0; i <= ThemeClassMax; ++i) {
        // With Count 3 and no automatic, classes 0 to 3 can be edited and 4 upwards are closed;
        // with the automatic on, all of them are closed.
        const bool open = i <= t.Count && !t.Auto;
        SetSampleColors(*panTheme[std::size_t(i)], ColorFromRef(t.GetColor(i)), Qt::black);
        butTheme[std::size_t(i)]->setEnabled(open);
        // Null for class 0, which has no limit.
        if (QLineEdit* e = ediTheme[std::size_t(i)]) {
            SetText(*e, t.GetMinStr(i));
            e->setEnabled(open);
            QPalette pal = e->palette();
            // Grey marks the classes beyond the count. Limits closed only because of the automatic
            // keep the normal background, as they are in use.
            pal.setColor(QPalette::Base, i > t.Count ? grey : palette().color(QPalette::Base));
            e->setPalette(pal);
        }
    }
}

// Brings the page's controls into the working theme in a fixed order: choice and range first, then
// the limits, the automatic last. Needs Map, which both callers test.
void TfrmMapEdit::ReadTheme() {
    TThemeMan& t = ThemeMan;
    t.Color = TThemeColor(cmbThemeColor->currentData().toInt());
    // A combo without a current entry would give 0, which the clamp raises to one class.
    t.Count = std::clamp(cmbThemeCount->currentData().toInt(), 1, ThemeClassMax);
    t.Spread = TThemeSpread(cmbThemeSpread->currentData().toInt());
    t.FieldID = cmbTheme->currentData().toInt();
    // The range of the column now chosen; the map's own theme is kept as it is meanwhile.
    const TThemeMan kept = Map->Setup.ThemeMan;
    // GetThemeMinMax takes no column and works from the map's own theme, so the new column is lent
    // to it for this one call and the whole theme is put back right after.
    Map->Setup.ThemeMan.FieldID = t.FieldID;
    double min = 0, max = 0;
    Map->GetThemeMinMax(min, max);
    Map->Setup.ThemeMan = kept;
    t.SetMinMax(min, max);
    // The colours are the working theme's own (the class buttons set them); the limits come
    // from the edits.
    if (!t.Auto)
        for (int i = 1; i <= t.Count; ++i)
            t.SetMinStr(i, ediTheme[std::size_t(i)]->text());
    // Taken over only after the limits, so the test above still sees the previous state. Switching
    // the automatic off does not read back the limits it had displayed; switching it on still
    // takes over what was typed.
    t.Auto = chkThemeAuto->isChecked();
    // Turning the automatic off may leave a theme without colours of its own, which then starts
    // from the defaults.
    if (!t.Auto && t.NullColors())
        t.SetDefault();
}

// Only marks the page as edited. The controls are read later, by ReadTheme from ThemeAutoClick or
// ThemeApplyClick.
void TfrmMapEdit::ThemeChanged() {
    if (!Showing)
        butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeColorClick(int index) {
    // A copy again: a cancelled dialog changes neither the theme nor the state of "Anwenden".
    TColor c = ThemeMan.GetColor(index);
    if (!RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    ThemeMan.Colors[std::size_t(index)] = c;
    ShowTheme();
    butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeAutoClick() {
    if (Showing || !Map)
        return;
    // The box has already changed when clicked arrives, so ReadTheme picks up the new state and
    // ShowTheme then opens or closes the class rows to match.
    ReadTheme();
    ShowTheme();
    butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeDefaultClick() {
    // Affects the working theme alone; the map keeps its colours until "Anwenden".
    ThemeMan.SetDefault();
    ShowTheme();
    butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeApplyClick() {
    if (!Map)
        return;
    // Spans the reading, the copy into the setup and the map's rebuild, so they count as one step.
    const THostStep step(Steps, QStringLiteral("Karteneinfärbung ändern"));
    ReadTheme();
    TThemeMan& t = ThemeMan;
    // Makes the lower limits rise or stay equal. Class a has its limit in Mins[a - 1], and each is
    // compared with its predecessor, already corrected: 10, 5, 7 becomes 10, 10, 10, and 10, 5, 20
    // becomes 10, 10, 20. With one class there is nothing to compare.
    if (!t.Auto)
        for (int a = 2; a <= t.Count; ++a)
            if (t.Mins[std::size_t(a - 2)].D > t.Mins[std::size_t(a - 1)].D)
                t.Mins[std::size_t(a - 1)] = t.Mins[std::size_t(a - 2)];
    Map->Setup.ThemeMan.Assign(t);
    Map->MakeSetup();
    // The range as the map found it, so that automatic limits show as drawn.
    t.Assign(Map->Setup.ThemeMan);
    // Shows every page, not just this one, because "Grundfarbe" on "Basis" is enabled by the
    // automatic flag just applied.
    ShowValues();
    // The working theme and the map's agree now, so there is nothing to apply until the next edit.
    butThemeApply->setEnabled(false);
}
