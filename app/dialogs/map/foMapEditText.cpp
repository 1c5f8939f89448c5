// app/dialogs/map/foMapEditText.cpp
// The pages "Text" and "Kreis" of "Karte bearbeiten": texts and circles on the areas, the attributes
// of new ones and their actions.
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/foMapEditParts.h"

#include "dialogs/map/unColorDialog.h"
#include "elements/unMElements.h"
#include "fields/unFields.h"
#include "gui/unAppError.h"
#include "gui/unGuiUtils.h"
#include "map/unMap.h"
#include "views/unGView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace MapEditParts;

namespace {

// clang-format off
constexpr TAction TextActions[] = {
    {"Aktuelles Objekt betexten", taCurrent}, {"Belegte Gebiete betexten", taMark},
    {"Alle Gebiete betexten", taAll}, {"Alle Texte aktualisieren", taAllAtt},
    {"Alle gleichartigen Texte aktualisieren", taAllTyp}, {"Aktuellen Text löschen", taDel},
    {"Alle Texte löschen", taAllDel}, {"Alle gleichartigen Texte löschen", taSameDel},
    {"Text nach hinten", taBack}};
// The tag travels with each entry and the handlers go by tags, so the order here decides only the
// display and which action is selected at first: the first one, caCurrent.
constexpr TAction CirActions[] = {
    {"Kreis auf aktuellem Gebiet", caCurrent}, {"Kreis auf belegten Gebieten", caMark},
    {"Alle Kreise aktualisieren", caAllAtt}, {"Alle gefüllten Kreise aktualisieren", caFillAtt},
    {"Aktuellen Kreis löschen", caDel}, {"Alle Kreise löschen", caAllDel}, {"Kreis nach hinten", caBack}};
// clang-format on

} // namespace

// ---- "Text" ---------------------------------------------------------------------------------

QWidget* TfrmMapEdit::MakeTextPage() {
    auto* page = new QWidget;
    const char* names[] = {"lstText", "chkTextMouse", "butTextExe"};
    // Row 0 gets selected inside ActionGroup, ahead of the connections below, so TextActionClick
    // does not run on a page that is still being built.
    QGroupBox* action = ActionGroup(page, TextActions, names, lstText, chkTextMouse, butTextExe);

    auto* current = new QGroupBox(QStringLiteral("Aktuell"), page);
    ediText = new QLineEdit(current);
    ediText->setObjectName(QStringLiteral("ediText"));
    butTextFont = new QPushButton(QStringLiteral("S"), current);
    butTextFont->setObjectName(QStringLiteral("butTextFont"));
    butTextColor = new QPushButton(QStringLiteral("F"), current);
    butTextColor->setObjectName(QStringLiteral("butTextColor"));
    for (QPushButton* b : {butTextFont, butTextColor})
        b->setFixedWidth(28);
    panText = Sample(QStringLiteral("Schrift"), current);
    panText->setObjectName(QStringLiteral("panText"));
    chkTextFrame = new QCheckBox(QStringLiteral("Mit Rahmen"), current);
    chkTextFrame->setObjectName(QStringLiteral("chkTextFrame"));
    chkTextScaled = new QCheckBox(QStringLiteral("Maßstabsgerecht"), current);
    chkTextScaled->setObjectName(QStringLiteral("chkTextScaled"));
    chkTextScaled->setChecked(true);
    auto* cl = new QGridLayout(current);
    cl->addWidget(ediText, 0, 0, 1, 3);
    cl->addWidget(panText, 1, 0);
    cl->addWidget(butTextFont, 1, 1);
    cl->addWidget(butTextColor, 1, 2);
    cl->addWidget(chkTextFrame, 2, 0, 1, 3);
    cl->addWidget(chkTextScaled, 3, 0, 1, 3);

    auto* vorgabe = new QGroupBox(QStringLiteral("Vorgabe"), page);
    cmbTextDefault = new QComboBox(vorgabe);
    cmbTextDefault->setObjectName(QStringLiteral("cmbTextDefault"));
    (new QVBoxLayout(vorgabe))->addWidget(cmbTextDefault);

    connect(lstText, &QListWidget::currentRowChanged, this, Guard([this] { TextActionClick(); }));
    connect(chkTextMouse, &QCheckBox::clicked, this, Guard([this] { ReadText(); }));
    connect(butTextExe, &QPushButton::clicked, this, Guard([this] { TextExeClick(); }));
    connect(ediText, &QLineEdit::textEdited, this, Guard([this] { ReadText(); }));
    connect(butTextFont, &QPushButton::clicked, this, Guard([this] { TextFontClick(); }));
    connect(butTextColor, &QPushButton::clicked, this, Guard([this] { TextColorClick(); }));
    connect(chkTextFrame, &QCheckBox::clicked, this, Guard([this] { ReadText(); }));
    connect(chkTextScaled, &QCheckBox::clicked, this, Guard([this] { ReadText(); }));
    // activated is sent only for a choice made by the user. Filling the combo or selecting an
    // entry from code therefore does not call ReadText, as currentIndexChanged would.
    connect(cmbTextDefault, &QComboBox::activated, this, Guard([this] { ReadText(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(action, 1);
    layout->addWidget(current);
    layout->addWidget(vorgabe);
    return page;
}

// Each entry carries a field ID as its data, which is what ReadText stores in TextField. "Name"
// carries 1 and is offered even without fields. Refilling drops the former choice and makes the
// first entry current, until ShowText selects the stored field again.
void TfrmMapEdit::FillTextDefaultCombo() {
    cmbTextDefault->clear();
    cmbTextDefault->addItem(QStringLiteral("Name"), 1);
    if (!Fields)
        return;
    // Only fields with the property fpMov are offered, in the order of the field list.
    for (qint32 i = 0; i < Fields->Count(); ++i)
        if (const TField* f = Fields->Get(i); f->Properties.Contains(fpMov))
            cmbTextDefault->addItem(f->Name, f->ID);
}

// Loads the attributes for texts into the controls and into TextFont and TextFill, from which
// ReadText later writes them back. The text field itself is not filled here.
void TfrmMapEdit::ShowText() {
    const TMElements& e = Elements();
    // 0 stands for no field chosen; the combo then keeps its current entry.
    if (e.TextField != 0)
        SelectTag(*cmbTextDefault, e.TextField);
    TextFont = e.TextFont;
    TextFill = e.TextColor;
    chkTextFrame->setChecked(e.TextFrame);
    chkTextScaled->setChecked(e.TextScaled);
    // The fill colour goes with the frame: without one the button is disabled and the sample is
    // drawn on white, though TextFill still holds the stored colour.
    butTextColor->setEnabled(e.TextFrame);
    SetSampleFont(*panText, TextFont);
    SetSampleColors(*panText, e.TextFrame ? ColorFromRef(TextFill) : QColor(Qt::white), ColorFromRef(TextFont.Color));
}

// Stores the page as the attributes for texts and applies it to the selected text, if there is
// one. Without a selected TMText it does not call Changed.
void TfrmMapEdit::ReadText() {
    if (Showing || !Map)
        return;
    TMElements& e = Elements();
    e.TAction = chkTextMouse->isChecked() ? TTextAction(CurrentTag(*lstText)) : taNone;
    e.TextFont = TextFont;
    e.TextFrame = chkTextFrame->isChecked();
    e.TextScaled = chkTextScaled->isChecked();
    // An empty combo has no current data, which toInt turns into 0, the same value that ShowText
    // takes as no field.
    e.TextField = cmbTextDefault->currentData().toInt();
    // The stored colour is replaced only while the frame is on, so switching the frame off and on
    // again brings the former colour back.
    if (e.TextFrame)
        e.TextColor = TextFill;
    // The cast yields null without a selection or for another kind of element; then the typed text
    // goes nowhere.
    if (auto* t = dynamic_cast<TMText*>(e.Selected)) {
        e.SetText(t, ediText->text());
        Changed();
    }
    ShowValues();
}

// Only taCurrent, taDel and taBack need an element that was clicked. Choosing "Alle Gebiete
// betexten" (taAll) thus unticks and disables "Bei Mausklick", and ReadText sets TAction to
// taNone.
void TfrmMapEdit::TextActionClick() {
    if (Showing)
        return;
    const bool click = ClickAction(CurrentTag(*lstText), {taCurrent, taDel, taBack});
    chkTextMouse->setEnabled(click);
    chkTextMouse->setChecked(click);
    // Needed because changing the box from code emits no clicked signal that would lead to
    // ReadText.
    ReadText();
}

// Font and colour are edited as copies and reach TextFont only after the dialog is confirmed.
void TfrmMapEdit::TextFontClick() {
    QFont font = RecToFont(TextFont);
    QColor color = ColorFromRef(TextFont.Color);
    if (!Map || !RunLocked([&] { return ChooseFont(this, font, color); }))
        return;
    // Opened after the dialog, so that a cancelled one begins no step, and kept until the function
    // returns, so that ReadText runs within it.
    const THostStep step(Steps, QStringLiteral("Zeichensatz ändern"));
    TextFont = FontToRec(font, color);
    ReadText();
}

void TfrmMapEdit::TextColorClick() {
    TColor c = TextFill;
    if (!Map || !RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    const THostStep step(Steps, QStringLiteral("Zeichensatz ändern"));
    // ReadText passes this on to TextColor only with the frame ticked, the state in which ShowText
    // enables the colour button.
    TextFill = c;
    ReadText();
}

void TfrmMapEdit::TextExeClick() {
    if (!Map)
        return;
    // Spans the action and the refresh, since it ends only when the function is left.
    const THostStep step(Steps, QStringLiteral("Beschriftung ändern"));
    Elements().TextExe(TTextAction(CurrentTag(*lstText)));
    ShowValues();
}

// ---- "Kreis" --------------------------------------------------------------------------------

QWidget* TfrmMapEdit::MakeKreisPage() {
    // Radius and colour stand above the actions because they supply the attributes that ReadCircle
    // stores and applies to a selected circle.
    auto* page = new QWidget;
    auto* attr = new QGridLayout;
    attr->addWidget(new QLabel(QStringLiteral("Radius [km]"), page), 0, 0);
    ediCir = new QLineEdit(page);
    ediCir->setObjectName(QStringLiteral("ediCir"));
    ediCir->setAlignment(Qt::AlignRight);
    attr->addWidget(ediCir, 0, 1, 1, 2);
    panCir = Sample(QString(), page);
    panCir->setObjectName(QStringLiteral("panCir"));
    butCirColor = DotsButton(page);
    butCirColor->setObjectName(QStringLiteral("butCirColor"));
    chkCirColor = new QCheckBox(QStringLiteral("Füllfarbe"), page);
    chkCirColor->setObjectName(QStringLiteral("chkCirColor"));
    attr->addWidget(chkCirColor, 1, 0);
    attr->addWidget(panCir, 1, 1);
    attr->addWidget(butCirColor, 1, 2);

    const char* names[] = {"lstCir", "chkCircleMouse", "butCirExe"};
    QGroupBox* action = ActionGroup(page, CirActions, names, lstCir, chkCircleMouse, butCirExe);

    // The radius can be read on each keystroke because CircleRadiusOf does not reject unfinished
    // input but falls back to a default.
    connect(ediCir, &QLineEdit::textEdited, this, Guard([this] { ReadCircle(); }));
    connect(chkCirColor, &QCheckBox::clicked, this, Guard([this] { ReadCircle(); }));
    connect(chkCircleMouse, &QCheckBox::clicked, this, Guard([this] { ReadCircle(); }));
    connect(butCirColor, &QPushButton::clicked, this, Guard([this] { CircleColorClick(); }));
    connect(lstCir, &QListWidget::currentRowChanged, this, Guard([this] { CircleActionClick(); }));
    connect(butCirExe, &QPushButton::clicked, this, Guard([this] { CircleExeClick(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(attr);
    layout->addWidget(action, 1);
    return page;
}

// Turns the typed radius into a usable number and gives 3 for anything else: "12" gives 12, while
// "0" and "-2" give 3. Writing the test as !(r > 0) also catches a value that is not a number, and
// isfinite excludes infinity.
double TfrmMapEdit::CircleRadiusOf(const QString& text) {
    double r = 0;
    // A circle must have a size: one of no or negative radius could never be hit on the map.
    if (!TryTextToFloat(RemoveThousandSep(text.trimmed()), r) || !(r > 0) || !std::isfinite(r))
        return 3;
    return r;
}

void TfrmMapEdit::ShowCircle() {
    const TMElements& e = Elements();
    // While the user is typing, the field is rewritten only if it stands for another radius than
    // the stored one. Typing "12" stores 12, both agree, and the text is not reformatted under the
    // cursor. An emptied field counts as 3 and may stay empty until the focus has left and the
    // page is shown again.
    if (!ediCir->hasFocus() || CircleRadiusOf(ediCir->text()) != e.CircleRadius)
        SetText(*ediCir, FormatFloat(QStringLiteral("#,##0.0"), e.CircleRadius));
    CirColor = e.CircleColor;
    SetSampleColors(*panCir, ColorFromRef(CirColor), Qt::black);
    chkCirColor->setChecked(e.CircleFill);
}

// Stores the attributes for circles and applies them to a selected circle. Unlike ReadText it does
// not end with ShowValues.
void TfrmMapEdit::ReadCircle() {
    if (Showing || !Map)
        return;
    TMElements& e = Elements();
    e.CAction = chkCircleMouse->isChecked() ? TCirAction(CurrentTag(*lstCir)) : caNone;
    e.CircleColor = CirColor;
    e.CircleFill = chkCirColor->isChecked();
    // An unusable text sets the radius to 3 rather than keeping the previous one.
    e.CircleRadius = CircleRadiusOf(ediCir->text());
    if (auto* c = dynamic_cast<TMCircle*>(e.Selected)) {
        e.SetCircle(c);
        Changed();
    }
}

// caCurrent, caDel and caBack may run on a click on the map. For the others, such as caFillAtt,
// the box is cleared and disabled, so that ReadCircle stores caNone.
void TfrmMapEdit::CircleActionClick() {
    if (Showing)
        return;
    const bool click = ClickAction(CurrentTag(*lstCir), {caCurrent, caDel, caBack});
    chkCircleMouse->setEnabled(click);
    chkCircleMouse->setChecked(click);
    ReadCircle();
}

void TfrmMapEdit::CircleColorClick() {
    TColor c = CirColor;
    if (!Map || !RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    CirColor = c;
    // The sample is painted here because ReadCircle itself does not refresh the page.
    SetSampleColors(*panCir, ColorFromRef(CirColor), Qt::black);
    ReadCircle();
}

void TfrmMapEdit::CircleExeClick() {
    if (!Map)
        return;
    // Held to the end of the function, so that the action and the refresh belong to one named
    // step.
    const THostStep step(Steps, QStringLiteral("Kreise ändern"));
    Elements().CircleExe(TCirAction(CurrentTag(*lstCir)));
    ShowValues();
}
