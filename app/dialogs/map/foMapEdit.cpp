// app/dialogs/map/foMapEdit.cpp
#include "dialogs/map/foMapEdit.h"

#include "base/unFormat.h"
#include "dialogs/map/foPieDef.h"
#include "dialogs/map/foPieEdit.h"
#include "dialogs/map/unColorDialog.h"
#include "elements/unMElements.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "gui/unAppError.h"
#include "gui/unFontDialog.h"
#include "gui/unGuiUtils.h"
#include "map/unMap.h"
#include "views/unGView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int HelpWindow = 1;
// The pages in their order, with their help contexts.
enum TMapEditPage { pgBasis, pgThema, pgText, pgKreis, pgTorte };
constexpr int PageHelp[] = {1560, 1590, 1580, 1570, 1600};

struct TAction {
    const char* Caption;
    int Tag;
};

// clang-format off
constexpr TAction TextActions[] = {
    {"Aktuelles Objekt betexten", taCurrent}, {"Belegte Gebiete betexten", taMark},
    {"Alle Gebiete betexten", taAll}, {"Alle Texte aktualisieren", taAllAtt},
    {"Alle gleichartigen Texte aktualisieren", taAllTyp}, {"Aktuellen Text löschen", taDel},
    {"Alle Texte löschen", taAllDel}, {"Alle gleichartigen Texte löschen", taSameDel},
    {"Text nach hinten", taBack}};
constexpr TAction CirActions[] = {
    {"Kreis auf aktuellem Gebiet", caCurrent}, {"Kreis auf belegten Gebieten", caMark},
    {"Alle Kreise aktualisieren", caAllAtt}, {"Alle gefüllten Kreise aktualisieren", caFillAtt},
    {"Aktuellen Kreis löschen", caDel}, {"Alle Kreise löschen", caAllDel}, {"Kreis nach hinten", caBack}};
constexpr TAction PieActions[] = {
    {"Torte auf aktuellem Gebiet", paCurrent}, {"Torte auf belegten Gebieten", paMark},
    {"Alle Torten mit aktuellen Optionen", paAllOpt}, {"Aktuelle Torte löschen", paDel},
    {"Alle Torten löschen", paAllDel}, {"Torte nach hinten", paBack}};
// clang-format on

// Actions that act on the element clicked: only they may run on a click on the map.
bool ClickAction(int tag, std::initializer_list<int> clickable) {
    return std::find(clickable.begin(), clickable.end(), tag) != clickable.end();
}

// The "Aktion" group of an element page: the actions (their tags in Qt::UserRole, the first
// selected), "Bei Mausklick" and "Ausführen"; the controls named by the page's names.
template <std::size_t N>
QGroupBox* ActionGroup(QWidget* page, const TAction (&actions)[N], const char* names[3], QListWidget*& list,
                       QCheckBox*& mouse, QPushButton*& exe) {
    auto* group = new QGroupBox(QStringLiteral("Aktion"), page);
    list = new QListWidget(group);
    for (const TAction& a : actions) {
        auto* item = new QListWidgetItem(QString::fromUtf8(a.Caption), list);
        item->setData(Qt::UserRole, a.Tag);
    }
    list->setCurrentRow(0);
    mouse = new QCheckBox(QStringLiteral("Bei Mausklick"), group);
    exe = new QPushButton(QStringLiteral("Ausführen"), group);
    list->setObjectName(QString::fromLatin1(names[0]));
    mouse->setObjectName(QString::fromLatin1(names[1]));
    exe->setObjectName(QString::fromLatin1(names[2]));
    auto* layout = new QGridLayout(group);
    layout->addWidget(list, 0, 0, 1, 2);
    layout->addWidget(mouse, 1, 0);
    layout->addWidget(exe, 1, 1, Qt::AlignRight);
    return group;
}

int CurrentTag(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

QLabel* Sample(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setMinimumHeight(24);
    return label;
}

// The font dialog with its colour, starting with the given ones, the colour asked with the
// program's colour dialog; false when cancelled.
bool ChooseFont(QWidget* parent, QFont& font, QColor& color) {
    return ExecFontDialog(parent, font, color, QStringLiteral("Schriftart"), [](QWidget* owner, QColor& c) {
        TColor ref = ColorToRef(c);
        if (!ExecColorDialog(owner, ref))
            return false;
        c = ColorFromRef(ref);
        return true;
    });
}

// A font sample: the font itself, only no larger than the sample's box.
void SetSampleFont(QLabel& label, const TFontRec& rec) {
    QFont f = RecToFont(rec);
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

// Numbers that are not formats: the shortest general text in the user's notation.
QString GeneralText(double value) {
    QString s = QString::number(value, 'g', 15);
    return s.replace(QLatin1Char('.'), FormatSystem.DecimalSeparator);
}

void SelectTag(QComboBox& combo, int tag) {
    const int i = combo.findData(tag);
    combo.setCurrentIndex(i >= 0 ? i : 0);
}

void SetText(QLineEdit& edit, const QString& text) {
    if (edit.text() != text)
        edit.setText(text);
}

} // namespace

TfrmMapEdit::TfrmMapEdit(const TDialogEnv& env, QWidget* parent)
    : TToolWindow(env.Reg, QStringLiteral("frmMapEdit"), QStringLiteral("Karte bearbeiten"), HelpWindow, parent),
      Env(env) {
    TextFont = InitFontRec();
    PieFntLegend = InitFontRec();
    PieFntTitle = InitFontRec();
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    pgc->addTab(CreateBasis(), QStringLiteral("Basis"));
    pgc->addTab(CreateThema(), QStringLiteral("Thema"));
    pgc->addTab(CreateText(), QStringLiteral("Text"));
    pgc->addTab(CreateKreis(), QStringLiteral("Kreis"));
    pgc->addTab(CreateTorte(), QStringLiteral("Torte"));
    pgc->setCurrentIndex(pgBasis);
    pgcPie->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pgc);
    connect(pgc, &QTabWidget::currentChanged, this, Guard([this] { PageChanged(); }));

    PieEdit = new TfrmPieEdit(env, this);
    PieDef = new TfrmPieDef(env, this);
}

TfrmMapEdit::~TfrmMapEdit() = default;

void TfrmMapEdit::Init(TMap& map) {
    Map = &map;
    FSelectionFollowed = Elements().ElementSelected.Subscribe([this] { ShowValues(); });
}

TMElements& TfrmMapEdit::Elements() const { return Map->MElements(); }

int TfrmMapEdit::PageHelpContext() const { return PageHelp[std::clamp(pgc->currentIndex(), 0, 4)]; }

void TfrmMapEdit::Changed() const {
    if (OnChanged && !Activating)
        OnChanged();
}

bool TfrmMapEdit::RunLocked(const std::function<bool()>& dialog) {
    const TFlagScope lock(Locked);
    return dialog();
}

// ---- pages ---------------------------------------------------------------------------------

QWidget* TfrmMapEdit::CreateBasis() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Kartendarstellung"), page);
    auto* grid = new QGridLayout(group);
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
    for (TGebietsArt a : {gaUndef, gaNation, gaLand, gaBezirk, gaKreis, gaNGebiet, gaNRaum})
        cmbBold->addItem(GebietsArtNamen(a), int(a));
    grid->addWidget(cmbBold, 6, 1);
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

QWidget* TfrmMapEdit::CreateThema() {
    auto* page = new QWidget;
    auto* top = new QGridLayout;
    const auto combo = [&](QComboBox*& c, const char* name, const char* caption, int row, QStringList items) {
        top->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < items.size(); ++i)
            c->addItem(items[i], i);
        top->addWidget(c, row, 1);
        connect(c, &QComboBox::activated, this, Guard([this] { ThemeChanged(); }));
    };
    combo(cmbTheme, "cmbTheme", "Thema der Karten-Einfärbung", 0, {});
    cmbTheme->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo(cmbThemeColor, "cmbThemeColor", "Farbe", 1,
          {QStringLiteral("Rot"), QStringLiteral("Grün"), QStringLiteral("Blau"), QStringLiteral("Gelb"),
           QStringLiteral("Magenta"), QStringLiteral("Cyan")});
    QStringList counts;
    for (int i = 1; i <= ThemeClassMax; ++i)
        counts << QString::number(i);
    combo(cmbThemeCount, "cmbThemeCount", "Stufen", 2, counts);
    for (int i = 0; i < cmbThemeCount->count(); ++i)
        cmbThemeCount->setItemData(i, i + 1);
    combo(cmbThemeSpread, "cmbThemeSpread", "Spreizung", 3,
          {QStringLiteral("Keine"), QStringLiteral("Oben"), QStringLiteral("Unten")});

    auto* classes = new QGridLayout;
    classes->addWidget(new QLabel(QStringLiteral("Von"), page), 0, 2);
    for (int i = 0; i <= ThemeClassMax; ++i) {
        panTheme[std::size_t(i)] = Sample(QString(), page);
        panTheme[std::size_t(i)]->setObjectName(QStringLiteral("panTheme%1").arg(i));
        panTheme[std::size_t(i)]->setMinimumWidth(48);
        butTheme[std::size_t(i)] = DotsButton(page);
        butTheme[std::size_t(i)]->setObjectName(QStringLiteral("butTheme%1").arg(i));
        classes->addWidget(panTheme[std::size_t(i)], i + 1, 0);
        classes->addWidget(butTheme[std::size_t(i)], i + 1, 1);
        connect(butTheme[std::size_t(i)], &QPushButton::clicked, this, Guard([this, i] { ThemeColorClick(i); }));
        if (i >= 1) {
            auto* e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("ediTheme%1").arg(i));
            e->setAlignment(Qt::AlignRight);
            ediTheme[std::size_t(i)] = e;
            classes->addWidget(e, i + 1, 2);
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

QWidget* TfrmMapEdit::CreateText() {
    auto* page = new QWidget;
    const char* names[] = {"lstText", "chkTextMouse", "butTextExe"};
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
    connect(cmbTextDefault, &QComboBox::activated, this, Guard([this] { ReadText(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(action, 1);
    layout->addWidget(current);
    layout->addWidget(vorgabe);
    return page;
}

QWidget* TfrmMapEdit::CreateKreis() {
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

QWidget* TfrmMapEdit::CreateTorte() {
    auto* page = new QWidget;
    const char* names[] = {"lstPie", "chkPieMouse", "butPieExe"};
    QGroupBox* action = ActionGroup(page, PieActions, names, lstPie, chkPieMouse, butPieExe);

    pgcPie = new QTabWidget(page);
    pgcPie->setObjectName(QStringLiteral("pgcPie"));
    const auto edit = [this](QLineEdit*& e, const char* name, QWidget* parent, bool number) {
        e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        if (number) {
            e->setAlignment(Qt::AlignRight);
            connect(e, &QLineEdit::editingFinished, this, Guard([this, e] {
                        if (e->isModified()) {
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
        connect(b, &QCheckBox::clicked, this, Guard([this] { ReadPie(); }));
    };
    const auto font = [this](QLabel*& pan, QPushButton*& but, const char* panName, const char* butName, QWidget* parent,
                             bool title) {
        pan = Sample(QStringLiteral("Schrift"), parent);
        pan->setObjectName(QString::fromLatin1(panName));
        but = DotsButton(parent);
        but->setObjectName(QString::fromLatin1(butName));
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

    connect(lstPie, &QListWidget::currentRowChanged, this, Guard([this] { PieActionClick(); }));
    connect(chkPieMouse, &QCheckBox::clicked, this, Guard([this] { ReadPie(); }));
    connect(butPieExe, &QPushButton::clicked, this, Guard([this] { PieExeClick(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(action, 1);
    layout->addWidget(pgcPie);
    return page;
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
        LeftForDialog = false;
    } else {
        TryShow([this] { FormActivate(); });
    }
}

void TfrmMapEdit::showEvent(QShowEvent* event) {
    // Shown for the first time without a kept placement: at the main window's right edge, below its
    // menu and tabs, rather than over them.
    if (!testAttribute(Qt::WA_Moved))
        if (const QWidget* main = parentWidget()) {
            const QRect r = main->frameGeometry();
            move(std::max(r.left(), r.right() - frameGeometry().width() - 24), r.top() + 90);
        }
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
        return;
    }
    TToolWindow::keyPressEvent(event);
}

void TfrmMapEdit::FormActivate() {
    if (Locked || !Map)
        return;
    Fields = &Map->GView.Fields;
    FillThemeCombo();
    FillTextDefaultCombo();
    ThemeMan.Assign(Map->Setup.ThemeMan);
    butThemeApply->setEnabled(false);
    ShowValues();
    PageChanged();
    // The attributes go to the selected element as they came from it: no change to the plan.
    const TFlagScope activating(Activating);
    TextActionClick();
    CircleActionClick();
    PieActionClick();
}

void TfrmMapEdit::PlanChanged() {
    if (!Map)
        return;
    ThemeMan.Assign(Map->Setup.ThemeMan);
    butThemeApply->setEnabled(false);
    ShowValues();
}

void TfrmMapEdit::FillThemeCombo() {
    cmbTheme->clear();
    cmbTheme->addItem(QStringLiteral("Kein Thema"), 0);
    if (!Fields)
        return;
    for (qint32 i = 0; i < Fields->Count(); ++i) {
        const TField* f = Fields->Get(i);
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

void TfrmMapEdit::FillTextDefaultCombo() {
    cmbTextDefault->clear();
    cmbTextDefault->addItem(QStringLiteral("Name"), 1);
    if (!Fields)
        return;
    for (qint32 i = 0; i < Fields->Count(); ++i)
        if (const TField* f = Fields->Get(i); f->Properties.Contains(fpMov))
            cmbTextDefault->addItem(f->Name, f->ID);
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
    ShowValues();
}

void TfrmMapEdit::ShowValues() {
    if (!Map)
        return;
    const TFlagScope showing(Showing);
    ShowBasis();
    ShowTheme();
    ShowText();
    ShowCircle();
    ShowPie();
    const TMElement* sel = Elements().Selected;
    const auto* text = dynamic_cast<const TMText*>(sel);
    ediText->setEnabled(text != nullptr);
    SetText(*ediText, text ? text->Text : QString());
    butPieValCur->setEnabled(dynamic_cast<const TMPie*>(sel) != nullptr);
}

// ---- "Basis" --------------------------------------------------------------------------------

void TfrmMapEdit::ShowBasis() {
    const TMSetup& s = Map->Setup;
    chkBackground->setChecked(s.Has(msBackground));
    chkNurBelegte->setChecked(s.Has(msNurBelegte));
    chkGrund->setChecked(s.Has(msGrund));
    chkGrund->setEnabled(s.ThemeMan.Auto);
    chkGrenzen->setChecked(s.Has(msGrenzen));
    chkHatch->setChecked(!s.Has(msNoHatch));
    chkHatch->setEnabled(!s.Has(msNurBelegte));
    chkStadt->setChecked(s.Has(msStadt));
    chkPLZ->setChecked(s.Has(msPLZ));
    chkCircle->setChecked(s.Has(msCircle));
    chkWasser->setChecked(s.Flaechen.Contains(faSee));
    chkBAB->setChecked(s.Flaechen.Contains(faBAB));
    chkBABCap->setChecked(s.FCaptions.Contains(faBAB));
    chkBABCap->setEnabled(chkBAB->isChecked());
    chkBS->setChecked(s.Flaechen.Contains(faBS));
    chkBSCap->setChecked(s.FCaptions.Contains(faBS));
    chkBSCap->setEnabled(chkBS->isChecked());
    SelectTag(*cmbBold, int(s.Bold));
    StadtColor = s.StadtColor;
    SetSampleColors(*panStadt, palette().color(QPalette::ToolTipBase), ColorFromRef(StadtColor));
}

void TfrmMapEdit::BasisClick() {
    if (Showing || !Map)
        return;
    const THostStep step(Steps, QStringLiteral("Kartendarstellung ändern"));
    ReadBasis();
}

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
    for (TFlaechenart f : {faFlussG, faFlussK, faSee})
        set(s.Flaechen, f, chkWasser->isChecked());
    set(s.Flaechen, faBAB, chkBAB->isChecked());
    set(s.FCaptions, faBAB, chkBABCap->isChecked());
    set(s.Flaechen, faBS, chkBS->isChecked());
    set(s.FCaptions, faBS, chkBSCap->isChecked());
    chkHatch->setEnabled(!chkNurBelegte->isChecked());
    chkBABCap->setEnabled(chkBAB->isChecked());
    chkBSCap->setEnabled(chkBS->isChecked());
    s.Bold = TGebietsArt(cmbBold->currentData().toInt());
    s.StadtColor = StadtColor;
    Map->MakeSetup();
    Changed();
}

void TfrmMapEdit::StadtColorClick() {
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
        const bool open = i <= t.Count && !t.Auto;
        SetSampleColors(*panTheme[std::size_t(i)], ColorFromRef(t.GetColor(i)), Qt::black);
        butTheme[std::size_t(i)]->setEnabled(open);
        if (QLineEdit* e = ediTheme[std::size_t(i)]) {
            SetText(*e, t.GetMinStr(i));
            e->setEnabled(open);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, i > t.Count ? grey : palette().color(QPalette::Base));
            e->setPalette(pal);
        }
    }
}

void TfrmMapEdit::ReadTheme() {
    TThemeMan& t = ThemeMan;
    t.Color = TThemeColor(cmbThemeColor->currentData().toInt());
    t.Count = std::clamp(cmbThemeCount->currentData().toInt(), 1, ThemeClassMax);
    t.Spread = TThemeSpread(cmbThemeSpread->currentData().toInt());
    t.FieldID = cmbTheme->currentData().toInt();
    // The range of the column now chosen; the map's own theme is kept as it is meanwhile.
    const TThemeMan kept = Map->Setup.ThemeMan;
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
    t.Auto = chkThemeAuto->isChecked();
    if (!t.Auto && t.NullColors())
        t.SetDefault();
}

void TfrmMapEdit::ThemeChanged() {
    if (!Showing)
        butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeColorClick(int index) {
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
    ReadTheme();
    ShowTheme();
    butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeDefaultClick() {
    ThemeMan.SetDefault();
    ShowTheme();
    butThemeApply->setEnabled(true);
}

void TfrmMapEdit::ThemeApplyClick() {
    if (!Map)
        return;
    const THostStep step(Steps, QStringLiteral("Karteneinfärbung ändern"));
    ReadTheme();
    TThemeMan& t = ThemeMan;
    if (!t.Auto)
        for (int a = 2; a <= t.Count; ++a)
            if (t.Mins[std::size_t(a - 2)].D > t.Mins[std::size_t(a - 1)].D)
                t.Mins[std::size_t(a - 1)] = t.Mins[std::size_t(a - 2)];
    Map->Setup.ThemeMan.Assign(t);
    Map->MakeSetup();
    // The range as the map found it, so that automatic limits show as drawn.
    t.Assign(Map->Setup.ThemeMan);
    ShowValues();
    butThemeApply->setEnabled(false);
}

// ---- "Text" ---------------------------------------------------------------------------------

void TfrmMapEdit::ShowText() {
    const TMElements& e = Elements();
    if (e.TextField != 0)
        SelectTag(*cmbTextDefault, e.TextField);
    TextFont = e.TextFont;
    TextFill = e.TextColor;
    chkTextFrame->setChecked(e.TextFrame);
    chkTextScaled->setChecked(e.TextScaled);
    butTextColor->setEnabled(e.TextFrame);
    SetSampleFont(*panText, TextFont);
    SetSampleColors(*panText, e.TextFrame ? ColorFromRef(TextFill) : QColor(Qt::white), ColorFromRef(TextFont.Color));
}

void TfrmMapEdit::ReadText() {
    if (Showing || !Map)
        return;
    TMElements& e = Elements();
    e.TAction = chkTextMouse->isChecked() ? TTextAction(CurrentTag(*lstText)) : taNone;
    e.TextFont = TextFont;
    e.TextFrame = chkTextFrame->isChecked();
    e.TextScaled = chkTextScaled->isChecked();
    e.TextField = cmbTextDefault->currentData().toInt();
    if (e.TextFrame)
        e.TextColor = TextFill;
    if (auto* t = dynamic_cast<TMText*>(e.Selected)) {
        e.SetText(t, ediText->text());
        Changed();
    }
    ShowValues();
}

void TfrmMapEdit::TextActionClick() {
    if (Showing)
        return;
    const bool click = ClickAction(CurrentTag(*lstText), {taCurrent, taDel, taBack});
    chkTextMouse->setEnabled(click);
    chkTextMouse->setChecked(click);
    ReadText();
}

void TfrmMapEdit::TextFontClick() {
    QFont font = RecToFont(TextFont);
    QColor color = ColorFromRef(TextFont.Color);
    if (!Map || !RunLocked([&] { return ChooseFont(this, font, color); }))
        return;
    const THostStep step(Steps, QStringLiteral("Zeichensatz ändern"));
    TextFont = FontToRec(font, color);
    ReadText();
}

void TfrmMapEdit::TextColorClick() {
    TColor c = TextFill;
    if (!Map || !RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    const THostStep step(Steps, QStringLiteral("Zeichensatz ändern"));
    TextFill = c;
    ReadText();
}

void TfrmMapEdit::TextExeClick() {
    if (!Map)
        return;
    const THostStep step(Steps, QStringLiteral("Beschriftung ändern"));
    Elements().TextExe(TTextAction(CurrentTag(*lstText)));
    ShowValues();
}

// ---- "Kreis" --------------------------------------------------------------------------------

double TfrmMapEdit::CircleRadiusOf(const QString& text) {
    double r = 0;
    // A circle must have a size: one of no or negative radius could never be hit on the map.
    if (!TryTextToFloat(RemoveThousandSep(text.trimmed()), r) || !(r > 0) || !std::isfinite(r))
        return 3;
    return r;
}

void TfrmMapEdit::ShowCircle() {
    const TMElements& e = Elements();
    if (!ediCir->hasFocus() || CircleRadiusOf(ediCir->text()) != e.CircleRadius)
        SetText(*ediCir, FormatFloat(QStringLiteral("#,##0.0"), e.CircleRadius));
    CirColor = e.CircleColor;
    SetSampleColors(*panCir, ColorFromRef(CirColor), Qt::black);
    chkCirColor->setChecked(e.CircleFill);
}

void TfrmMapEdit::ReadCircle() {
    if (Showing || !Map)
        return;
    TMElements& e = Elements();
    e.CAction = chkCircleMouse->isChecked() ? TCirAction(CurrentTag(*lstCir)) : caNone;
    e.CircleColor = CirColor;
    e.CircleFill = chkCirColor->isChecked();
    e.CircleRadius = CircleRadiusOf(ediCir->text());
    if (auto* c = dynamic_cast<TMCircle*>(e.Selected)) {
        e.SetCircle(c);
        Changed();
    }
}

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
    SetSampleColors(*panCir, ColorFromRef(CirColor), Qt::black);
    ReadCircle();
}

void TfrmMapEdit::CircleExeClick() {
    if (!Map)
        return;
    const THostStep step(Steps, QStringLiteral("Kreise ändern"));
    Elements().CircleExe(TCirAction(CurrentTag(*lstCir)));
    ShowValues();
}

// ---- "Torte" --------------------------------------------------------------------------------

void TfrmMapEdit::ShowPie() {
    const TPieOptions& o = Elements().PieDefaults.Options;
    chkPiePerc->setChecked(o.Styles.Contains(psPerc));
    SetText(*ediPiePerc, FormatToLocal(o.FmtPerc));
    ediPiePerc->setEnabled(chkPiePerc->isChecked());
    chkPieVal->setChecked(o.Styles.Contains(psVal));
    SetText(*ediPieVal, FormatToLocal(o.FmtVal));
    ediPieVal->setEnabled(chkPieVal->isChecked());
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
    for (QWidget* w : std::initializer_list<QWidget*>{ediPieLimit, ediPieLimitCaption, butPieColor})
        w->setEnabled(chkPieLimit->isChecked());
    SetText(*ediPieRadius, GeneralText(o.Radius));
    chkPieRadSum->setChecked(o.Styles.Contains(psRadSum));
    SetText(*ediPieRadSum, GeneralText(o.RadSum));
    ediPieRadSum->setEnabled(chkPieRadSum->isChecked());
    for (QLineEdit* e : {ediPieLimit, ediPieRadius, ediPieRadSum})
        e->setModified(false);
}

void TfrmMapEdit::ReadPie() {
    if (Showing || !Map)
        return;
    TMElements& e = Elements();
    TPieOptions& o = e.PieDefaults.Options;
    // The defaults are saved with the plan: a change of them is a change of the plan.
    const TPieOptions before = o;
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
    e.PAction = chkPieMouse->isChecked() ? TPieAction(CurrentTag(*lstPie)) : paNone;
    o.FntLegend = PieFntLegend;
    o.FntTitle = PieFntTitle;
    // A number that is no number stops here with its message; what was read before stays.
    try {
        if (chkPieLimit->isChecked()) {
            o.Limit = EditToFloat(*ediPieLimit);
            o.LimitCaption = ediPieLimitCaption->text();
            o.LimitColor = PieLimitColor;
        }
        o.Radius = EditToFloat(*ediPieRadius);
        if (chkPieRadSum->isChecked())
            o.RadSum = EditToFloat(*ediPieRadSum);
    } catch (...) {
        if (changed())
            Changed();
        throw;
    }
    auto* p = dynamic_cast<TMPie*>(e.Selected);
    if (p)
        e.SetPie(p);
    if (p || changed())
        Changed();
    ShowValues();
}

void TfrmMapEdit::PieActionClick() {
    if (Showing)
        return;
    const bool click = ClickAction(CurrentTag(*lstPie), {paCurrent, paDel, paBack});
    chkPieMouse->setEnabled(click);
    chkPieMouse->setChecked(click);
    ReadPie();
}

void TfrmMapEdit::PieFontClick(bool title) {
    TFontRec& rec = title ? PieFntTitle : PieFntLegend;
    QFont font = RecToFont(rec);
    QColor color = ColorFromRef(rec.Color);
    if (!Map || !RunLocked([&] { return ChooseFont(this, font, color); }))
        return;
    rec = FontToRec(font, color);
    ReadPie();
}

void TfrmMapEdit::PieColorClick() {
    TColor c = PieLimitColor;
    if (!Map || !RunLocked([&] { return ExecColorDialog(this, c); }))
        return;
    PieLimitColor = c;
    ReadPie();
}

void TfrmMapEdit::PieExeClick() {
    if (!Map)
        return;
    const THostStep step(Steps, QStringLiteral("Torten-Diagramm ändern"));
    Elements().PieExe(TPieAction(CurrentTag(*lstPie)));
    ShowValues();
}

void TfrmMapEdit::PieValCurClick() {
    if (!Map)
        return;
    auto* pie = dynamic_cast<TMPie*>(Elements().Selected);
    if (!pie)
        return;
    PieEdit->SetValues(*pie->Pie);
    if (!RunLocked([this] { return PieEdit->Execute(); }))
        return;
    pie->Pie->Assign(*PieEdit->GetValues());
    Elements().SetPies(pie);
    Changed();
    ShowValues();
}

void TfrmMapEdit::PieValDefClick() {
    if (!Map)
        return;
    PieDef->SetValues(Map->GView.Fields, Elements().PieDefaults);
    if (!RunLocked([this] { return PieDef->Execute(); }))
        return;
    Elements().PieDefaults.Assign(*PieDef->GetValues());
    Changed();
    ShowValues();
}
