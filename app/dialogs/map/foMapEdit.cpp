// app/dialogs/map/foMapEdit.cpp
// The window of "Karte bearbeiten": its pages made, its activation, and the pieces the pages share.
// The pages' handlers are in foMapEditBasis.cpp ("Basis", "Thema"), foMapEditText.cpp ("Text",
// "Kreis") and foMapEditPie.cpp ("Torte").
#include "dialogs/map/foMapEdit.h"
#include "dialogs/map/foMapEditParts.h"

#include "base/unFormat.h"
#include "dialogs/map/foPieDef.h"
#include "dialogs/map/foPieEdit.h"
#include "dialogs/map/unColorDialog.h"
#include "elements/unMElements.h"
#include "fields/unFields.h"
#include "gui/unAppError.h"
#include "gui/unFontDialog.h"
#include "gui/unGuiUtils.h"
#include "map/unMap.h"
#include "views/unGView.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HelpWindow = 1;
// The pages in their order, with their help contexts.
enum TMapEditPage { pgBasis, pgThema, pgText, pgKreis, pgTorte };
// Indexed by TMapEditPage, so it must keep the order in which the constructor adds the tabs: page
// 1, pgThema, gives 1590.
constexpr int PageHelp[] = {1560, 1590, 1580, 1570, 1600};

} // namespace

namespace MapEditParts {

// Without a current item the result is 0, the same as for an item whose tag is 0 or missing, so a
// caller cannot tell these apart.
int CurrentTag(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

QLabel* Sample(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the Window colour that SetSampleColors puts in its
    // palette.
    label->setAutoFillBackground(true);
    label->setMinimumHeight(24);
    return label;
}

// The font dialog hands its colour on as a QColor while the colour dialog edits a TColor, so the
// callback converts there and back. On cancel it returns before writing c.
bool ChooseFont(QWidget* parent, QFont& font, QColor& color) {
    return ExecFontDialog(parent, font, color, QStringLiteral("Schriftart"), [](QWidget* owner, QColor& c) {
        TColor ref = ColorToRef(c);
        if (!ExecColorDialog(owner, ref))
            return false;
        c = ColorFromRef(ref);
        return true;
    });
}

void SetSampleFont(QLabel& label, const TFontRec& rec) {
    QFont f = RecToFont(rec);
    // A QFont knows its size in pixels or in points and reports -1 for the other, so both are
    // tested. A 20 pt font is shown at 18 pixels, a 12 pt one as it is; the record itself is not
    // changed.
    if (f.pixelSize() > 18 || f.pointSizeF() > 14)
        f.setPixelSize(18);
    label.setFont(f);
}

void SetSampleColors(QLabel& label, const QColor& background, const QColor& text) {
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    label.setPalette(pal);
}

QPushButton* DotsButton(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    return b;
}

// Up to 15 significant digits without trailing zeros: with a comma as separator 2.50 gives "2,5".
// QString::number writes a point whatever the locale, so the replacement finds it.
QString GeneralText(double value) {
    QString s = QString::number(value, 'g', 15);
    return s.replace(QLatin1Char('.'), FormatSystem.DecimalSeparator);
}

// A tag that is not in the list selects the first entry, so a combo must be filled before its
// value is shown.
void SelectTag(QComboBox& combo, int tag) {
    const int i = combo.findData(tag);
    combo.setCurrentIndex(i >= 0 ? i : 0);
}

// Setting even an equal text would move the cursor to the end and drop the edit's undo history, so
// an unchanged text is left alone.
void SetText(QLineEdit& edit, const QString& text) {
    if (edit.text() != text)
        edit.setText(text);
}

} // namespace MapEditParts

using namespace MapEditParts;

TfrmMapEdit::TfrmMapEdit(const TDialogEnv& env, QWidget* parent)
    : TToolWindow(env.Reg, QStringLiteral("frmMapEdit"), QStringLiteral("Karte bearbeiten"), HelpWindow, parent),
      Env(env) {
    TextFont = InitFontRec();
    PieFntLegend = InitFontRec();
    PieFntTitle = InitFontRec();
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    pgc->addTab(MakeBasisPage(), QStringLiteral("Basis"));
    pgc->addTab(MakeThemaPage(), QStringLiteral("Thema"));
    pgc->addTab(MakeTextPage(), QStringLiteral("Text"));
    pgc->addTab(MakeKreisPage(), QStringLiteral("Kreis"));
    pgc->addTab(MakeTortePage(), QStringLiteral("Torte"));
    pgc->setCurrentIndex(pgBasis);
    pgcPie->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pgc);
    // Connected after the pages are added and the first one is chosen, so that building the window
    // does not run PageChanged.
    connect(pgc, &QTabWidget::currentChanged, this, Guard([this] { PageChanged(); }));

    PieEdit = new TfrmPieEdit(env, this);
    PieDef = new TfrmPieDef(env, this);
}

TfrmMapEdit::~TfrmMapEdit() = default;

// Until this has run Map is null and activation, page changes and ShowValues do nothing. Only the
// pointer is kept, so the map must stay alive as long as the window uses it.
void TfrmMapEdit::Init(TMap& map) {
    Map = &map;
    FSelectionFollowed = Elements().ElementSelected.Subscribe([this] { ShowValues(); });
}

TMElements& TfrmMapEdit::Elements() const { return Map->MElements(); }

// A tab widget without a current page reports -1, which the clamp turns into the first page.
int TfrmMapEdit::PageHelpContext() const { return PageHelp[std::clamp(pgc->currentIndex(), 0, 4)]; }

void TfrmMapEdit::Changed() const {
    if (OnChanged && !Activating)
        OnChanged();
}

// Locked makes FormActivate return at once and lets changeEvent note why the window went inactive.
// The dialog's own result is passed on, true meaning accepted.
bool TfrmMapEdit::RunLocked(const std::function<bool()>& dialog) {
    const TFlagScope lock(Locked);
    return dialog();
}

// ---- activation ----------------------------------------------------------------------------

void TfrmMapEdit::changeEvent(QEvent* event) {
    TToolWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // Going to a dialog of its own is no leaving: coming back keeps what was edited.
        LeftForDialog = Locked;
    } else if (LeftForDialog) {
        // Locked may already be down when the activation arrives, so this flag remembers the
        // reason. It is used up here: the next return from elsewhere reloads the pages again.
        LeftForDialog = false;
    } else {
        TryShow([this] { FormActivate(); });
    }
}

// Where the window is activated as well, FormActivate runs twice; the second run loads the same
// values again.
void TfrmMapEdit::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Offscreen and without a window manager a shown window need not become active.
    TryShow([this] { FormActivate(); });
}

void TfrmMapEdit::hideEvent(QHideEvent* event) {
    TToolWindow::hideEvent(event);
    if (Map)
        Elements().SetEClass(ecNone);
}

void TfrmMapEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (Env.ShowHelp)
            TryShow([this] { Env.ShowHelp(PageHelpContext()); });
        // F1 ends here even when no help callback is set.
        return;
    }
    TToolWindow::keyPressEvent(event);
}

void TfrmMapEdit::FormActivate() {
    if (Locked || !Map)
        return;
    // Set before FillThemeCombo, which without the fields offers no column.
    Fields = &Map->GView.Fields;
    FillThemeCombo();
    FillTextDefaultCombo();
    ThemeMan.Assign(Map->Setup.ThemeMan);
    butThemeApply->setEnabled(false);
    // Comes after the combos are filled and the theme is copied, since SelectTag can only choose
    // entries that exist.
    ShowValues();
    PageChanged();
    // The attributes go to the selected element as they came from it: no change to the plan.
    const TFlagScope activating(Activating);
    TextActionClick();
    CircleActionClick();
    PieActionClick();
}

// Unlike FormActivate it leaves the column lists and click actions alone, but a theme edited and
// not applied is lost here too.
void TfrmMapEdit::PlanChanged() {
    if (!Map)
        return;
    ThemeMan.Assign(Map->Setup.ThemeMan);
    butThemeApply->setEnabled(false);
    ShowValues();
}

void TfrmMapEdit::PageChanged() {
    if (!Map)
        return;
    switch (pgc->currentIndex()) {
    case pgText: Elements().SetEClass(ecText); break;
    case pgKreis: Elements().SetEClass(ecCircle); break;
    case pgTorte: Elements().SetEClass(ecPie); break;
    default: Elements().SetEClass(ecNone); break;
    }
    // Shown last, so that the pages reflect whatever is selected once the element class is set.
    ShowValues();
}

void TfrmMapEdit::ShowValues() {
    if (!Map)
        return;
    // While this is set, handlers such as BasisClick and ThemeChanged ignore the controls being
    // filled.
    const TFlagScope showing(Showing);
    ShowBasis();
    ShowTheme();
    ShowText();
    ShowCircle();
    ShowPie();
    const TMElement* sel = Elements().Selected;
    // The cast gives null for no selection as well as for another kind of element; both empty and
    // disable the edit.
    const auto* text = dynamic_cast<const TMText*>(sel);
    ediText->setEnabled(text != nullptr);
    SetText(*ediText, text ? text->Text : QString());
    butPieValCur->setEnabled(dynamic_cast<const TMPie*>(sel) != nullptr);
}
