// app/tabs/map/frMap.cpp
#include "tabs/map/frMap.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "engine/unCustomReport.h"
#include "files/unBlockStream.h"
#include "gui/unAppError.h"
#include "gui/unFileDialog.h"
#include "gui/unGuiUtils.h"
#include "gui/unPrinter.h"
#include "shell/frShell.h"
#include "shell/unMenus.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "gebiete/unGFace.h"
#include "views/unGBasis.h"
#include "views/unGView.h"
#include "widgets/unPrintMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double PrintFMin = 0.07;
constexpr double PrintFMax = 2;

// The entries of the level box in their order, and also the list BlockLoad checks a stored level
// against.
const std::array<TGebietsArt, 8> Levels{gaNation, gaLand, gaBezirk, gaKreis, gaGem, gaNGebiet, gaNRaum, gaPLZ};

QString DragPosCaption(bool down) {
    return down ? QStringLiteral("Verschieben aktiviert") : QStringLiteral("Verschieben deaktiviert");
}

// The controls were made with another parent; setLayout hands them over to the box, which then
// owns and shows them.
QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout) {
    auto* g = new QGroupBox(title, parent);
    g->setLayout(layout);
    return g;
}

} // namespace

// The print map is made only in Init, so the handlers connected here test PrintMap before they use
// it.
TfraMap::TfraMap(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* panControls = new QWidget(this);
    panControls->setObjectName(QStringLiteral("panControls"));
    auto* col = new QVBoxLayout(panControls);
    col->setContentsMargins(4, 4, 4, 4);

    cmbPercent = new QComboBox(panControls);
    cmbPercent->setObjectName(QStringLiteral("cmbPercent"));
    cmbPercent->setEditable(true);
    // A typed size does not become a new entry; returnPressed passes it to PercentEntered instead.
    cmbPercent->setInsertPolicy(QComboBox::NoInsert);
    for (const int p : {10, 25, 50, 75, 100, 150, 200, 500})
        cmbPercent->addItem(QStringLiteral("%1%").arg(p), p);
    // The data of an entry is what SetPercent receives: 75 for "75%", and 0 for "Anpassen".
    cmbPercent->addItem(QStringLiteral("Anpassen"), 0);
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel(QStringLiteral("Größe"), panControls));
    size->addWidget(cmbPercent, 1);
    col->addWidget(Group(panControls, QStringLiteral("Ansicht"), size));

    cmbGArt = new QComboBox(panControls);
    cmbGArt->setObjectName(QStringLiteral("cmbGArt"));
    // The level itself is the entry's data. ShowOptions finds the entry by it, so the order of the
    // list can change freely.
    for (const TGebietsArt a : Levels)
        cmbGArt->addItem(GebietsArtNamen(a), int(a));
    auto* level = new QVBoxLayout;
    level->addWidget(cmbGArt);
    col->addWidget(Group(panControls, QStringLiteral("Gebietsart"), level));

    trbZoom = new QSlider(Qt::Horizontal, panControls);
    trbZoom->setObjectName(QStringLiteral("trbZoom"));
    trbZoom->setRange(0, 100);
    trbZoom->setTickInterval(5);
    trbZoom->setTickPosition(QSlider::TicksBelow);
    trbZoom->setValue(10);
    trbZoom->setToolTip(QStringLiteral("Karte zoomen"));
    ediScale = new QLineEdit(panControls);
    ediScale->setObjectName(QStringLiteral("ediScale"));
    butScale = new QPushButton(QStringLiteral("Setzen"), panControls);
    butScale->setObjectName(QStringLiteral("butScale"));
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(new QLabel(QStringLiteral("1 :"), panControls));
    scaleRow->addWidget(ediScale, 1);
    scaleRow->addWidget(butScale);
    auto* scale = new QVBoxLayout;
    scale->addWidget(trbZoom);
    scale->addLayout(scaleRow);
    col->addWidget(Group(panControls, QStringLiteral("Maßstab"), scale));

    ediTitle = new QLineEdit(panControls);
    ediTitle->setObjectName(QStringLiteral("ediTitle"));
    chkFileName = new QCheckBox(QStringLiteral("mit Dateinamen"), panControls);
    chkFileName->setObjectName(QStringLiteral("chkFileName"));
    chkLegend2 = new QCheckBox(QStringLiteral("Legende für Gebiete"), panControls);
    chkLegend2->setObjectName(QStringLiteral("chkLegend2"));
    auto* caption = new QVBoxLayout;
    caption->addWidget(ediTitle);
    caption->addWidget(chkFileName);
    caption->addWidget(chkLegend2);
    col->addWidget(Group(panControls, QStringLiteral("Beschriftung"), caption));

    spbDragPos = new QToolButton(panControls);
    spbDragPos->setObjectName(QStringLiteral("spbDragPos"));
    spbDragPos->setCheckable(true);
    spbDragPos->setChecked(true);
    // The button is checked before its signal is connected, so the caption is set by hand here.
    spbDragPos->setText(DragPosCaption(true));
    spbDragPos->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panPos = new QLabel(panControls);
    panPos->setObjectName(QStringLiteral("panPos"));
    panPos->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Room for two lines of text and the frame, so the box keeps this height while it is empty.
    panPos->setMinimumHeight(panPos->fontMetrics().height() * 2 + 4);
    panPos->setWordWrap(true);
    panGeo = new QLabel(panControls);
    panGeo->setObjectName(QStringLiteral("panGeo"));
    panGeo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* pos = new QVBoxLayout;
    pos->addWidget(spbDragPos);
    pos->addWidget(panPos);
    pos->addWidget(panGeo);
    col->addWidget(Group(panControls, QStringLiteral("Position"), pos));

    chkCopyPrint = new QCheckBox(QStringLiteral("Kopieren mit Druckerauflösung"), panControls);
    chkCopyPrint->setObjectName(QStringLiteral("chkCopyPrint"));
    butPrint = new QPushButton(panControls);
    butPrint->setObjectName(QStringLiteral("butPrint"));
    butPageSetup = new QPushButton(panControls);
    butPageSetup->setObjectName(QStringLiteral("butPageSetup"));
    butCopy = new QPushButton(panControls);
    butCopy->setObjectName(QStringLiteral("butCopy"));
    col->addWidget(chkCopyPrint);
    col->addWidget(butPrint);
    col->addWidget(butPageSetup);
    col->addWidget(butCopy);
    col->addStretch(1);
    // The hint counts only above 230 pixels: a hint of 210 gives 230, one of 260 stays 260. The
    // map takes the remaining width through its stretch factor.
    panControls->setFixedWidth(std::max(panControls->sizeHint().width(), 230));
    layout->addWidget(panControls);

    panMap = new QWidget(this);
    panMap->setObjectName(QStringLiteral("panMap"));
    auto* mapLayout = new QVBoxLayout(panMap);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    // The note stands above the map, which Init adds to the same layout.
    labPaper = NewPaperNote(panMap);
    mapLayout->addWidget(labPaper);
    layout->addWidget(panMap, 1);

    // A single shot of 10 ms, started again by each change of the percentage, so several changes
    // in a row end in one update of the box. It writes the number the map reports, also over an
    // entry text such as "Anpassen".
    timPercent = new QTimer(this);
    timPercent->setObjectName(QStringLiteral("timPercent"));
    timPercent->setSingleShot(true);
    timPercent->setInterval(10);
    connect(timPercent, &QTimer::timeout, this, [this] {
        if (!PrintMap)
            return;
        cmbPercent->setEditText(QStringLiteral("%1%").arg(PrintMap->GetPercent()));
        // With the focus still in the box, the text is selected so that the next typing replaces
        // it.
        if (cmbPercent->hasFocus())
            cmbPercent->lineEdit()->selectAll();
    });

    popM = new QMenu(this);
    popM->setObjectName(QStringLiteral("popM"));
    CreateActions();

    connect(cmbPercent, &QComboBox::activated, this, [this](int i) {
        TryShow([&] {
            if (PrintMap)
                PrintMap->SetPercent(cmbPercent->itemData(i).toInt());
        });
    });
    connect(cmbPercent->lineEdit(), &QLineEdit::returnPressed, this, [this] { TryShow([this] { PercentEntered(); }); });
    connect(cmbGArt, &QComboBox::activated, this, [this](int i) {
        // A level is chosen within an undo step, which needs the shell. Changed comes after the
        // new level is set.
        if (FShowing || !Shell)
            return;
        TryShow([&] {
            TTabStep step(*Shell, QStringLiteral("Gebietsart ändern"));
            SetGebietsArt(TGebietsArt(cmbGArt->itemData(i).toInt()));
            step.Changed();
        });
    });
    connect(trbZoom, &QSlider::valueChanged, this, [this](int v) {
        // valueChanged also comes from setValue in ShowOptions and ZoomChanged; without the flag
        // those calls would set the zoom anew from the slider's whole number.
        if (FShowing || !PrintMap)
            return;
        TryShow([&] {
            PrintMap->SetZoom(v);
            SetScale();
            // The keyboard goes back to the map after the slider is moved.
            PrintMap->setFocus();
        });
    });
    connect(butScale, &QPushButton::clicked, this, [this] { TryShow([this] { ScaleEntered(); }); });
    connect(ediScale, &QLineEdit::returnPressed, this, [this] { TryShow([this] { ScaleEntered(); }); });
    // textEdited comes only from typing, not from setText, so ShowOptions can fill the field
    // without a test of FShowing here.
    connect(ediTitle, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!PrintMap)
            return;
        PrintMap->Title = t;
        PrintMap->InvalidateHead();
        if (Shell)
            Shell->MarkChanged();
    });
    connect(chkFileName, &QCheckBox::toggled, this, [this](bool on) {
        // toggled also comes from setChecked. The flag keeps showing a loaded option from marking
        // the plan as changed.
        if (FShowing || !PrintMap)
            return;
        PrintMap->FileName = on;
        PrintMap->viewport()->update();
        if (Shell)
            Shell->MarkChanged();
    });
    connect(chkLegend2, &QCheckBox::toggled, this, [this](bool on) {
        if (FShowing || !PrintMap)
            return;
        PrintMap->Legend2 = on;
        PrintMap->viewport()->update();
        if (Shell)
            Shell->MarkChanged();
    });
    // Before Init there is no map to tell; Init copies the state of the button then.
    connect(spbDragPos, &QToolButton::toggled, this, [this](bool down) {
        spbDragPos->setText(DragPosCaption(down));
        if (PrintMap)
            PrintMap->DragPos = down;
    });
}

TfraMap::~TfraMap() = default;

void TfraMap::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    // The web map is only on the context menu.
    Actions().Add(QStringLiteral("actGoogle"), QStringLiteral("Google Maps"));
    for (const char* name : {"actMapFit", "actMapEdit", "actGFind", "actGInfo", "-", "actCopy", "-", "actPageSetup",
                             "actPrint", "-", "actGoogle"}) {
        // "-" is no action's name, so the lookup fails and a separator goes in. The same happens
        // to any other name the frame has no action for.
        if (QAction* a = Actions().Get(QString::fromLatin1(name)))
            popM->addAction(a);
        else
            popM->addSeparator();
    }
    // The buttons take their texts from the actions. These lookups are not tested, so the tab's
    // menu items must include actPrint, actPageSetup and actCopy.
    butPrint->setText(Actions().Get(QStringLiteral("actPrint"))->text());
    butPageSetup->setText(Actions().Get(QStringLiteral("actPageSetup"))->text());
    butCopy->setText(Actions().Get(QStringLiteral("actCopy"))->text());
    // A button triggers the action, so button, menu and shortcut share the one handler connected
    // below.
    connect(butPrint, &QPushButton::clicked, Actions().Get(QStringLiteral("actPrint")), &QAction::trigger);
    connect(butPageSetup, &QPushButton::clicked, Actions().Get(QStringLiteral("actPageSetup")), &QAction::trigger);
    connect(butCopy, &QPushButton::clicked, Actions().Get(QStringLiteral("actCopy")), &QAction::trigger);

    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actCopy"), [this] { Copy(); });
    acl.Connect(QStringLiteral("actMapFit"), [this] {
        if (PrintMap)
            PrintMap->FitBelegung();
    });
    acl.Connect(QStringLiteral("actPrint"), [this] { Print(); });
    acl.Connect(QStringLiteral("actPageSetup"), [this] { PageSetup(); });
    acl.Connect(QStringLiteral("actGoogle"), [this] { ShellOpen(WebMapUrl()); });
    // Without a print map these three are switched off. The update switches nothing on.
    acl.SetUpdate([this] {
        for (const char* name : {"actPrint", "actPageSetup", "actCopy"})
            if (QAction* a = Actions().Get(QString::fromLatin1(name)); a && !PrintMap)
                a->setEnabled(false);
    });
}

// The handlers read the stored copy of the windows when they run. A window not handed in leaves
// its action without a handler from here.
void TfraMap::SetAreaWindows(const TAreaWindows& windows) {
    Windows = windows;
    if (Windows.GInfo)
        Actions().Connect(QStringLiteral("actGInfo"), [this] {
            // The area comes from the current row of the selection tab. With no shell, or a row
            // that is not an area row, the window is given a null area.
            const auto* row = Shell ? dynamic_cast<const TGRow*>(Shell->SelectionAreaRow()) : nullptr;
            Windows.GInfo->SetValues(row ? row->Basis : nullptr);
            Windows.GInfo->ShowWindow();
        });
    if (Windows.GFind)
        Actions().Connect(QStringLiteral("actGFind"), [this] {
            if (!GView)
                return;
            Windows.GFind->SetValues(*GView, GArt);
            Windows.GFind->ShowWindow();
        });
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraMap::Init(TPlan& plan, TTabShell& shell) {
    Plan = &plan;
    Shell = &shell;
    GView = &plan.GView();
    // The print map draws the shell's map, which other tabs use as well, and belongs to panMap as
    // its child.
    PrintMap = new TPrintMap(shell.Map(), PrintFMin, PrintFMax, panMap);
    panMap->layout()->addWidget(PrintMap);
    PrintMap->Steps = &shell;
    // What lies under the mouse shows in the position box; the areas the planner books on the
    // print map are the selection tab's.
    connect(PrintMap, &TMapView::HeadTextChanged, panPos, &QLabel::setText);
    connect(PrintMap, &TMapView::GeoTextChanged, panGeo, &QLabel::setText);
    connect(PrintMap, &TMapView::ZoomChanged, this, [this] { ZoomChanged(); });
    // The size box follows through the timer and not directly, so the text is written after the
    // change is over.
    connect(PrintMap, &TPrintMap::PercentChanged, timPercent, qOverload<>(&QTimer::start));
    // The map only reports what the planner did with an area; booking and focusing are passed to
    // the shell.
    connect(PrintMap, &TMapView::AreaToggled, this,
            [this](TGBasis* area) { TryShow([&] { Shell->ToggleSelectionArea(area); }); });
    connect(PrintMap, &TMapView::AreasCircled, this,
            [this](const TBelParam& param) { TryShow([&] { Shell->BookSelectionAreas(param); }); });
    connect(PrintMap, &TMapView::AreaFocused, this,
            [this](TGBasis* area) { TryShow([&] { Shell->FocusSelectionArea(area); }); });
    // The button may have been switched before the map existed, so its state is taken over here.
    PrintMap->DragPos = spbDragPos->isChecked();
    PrintMap->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PrintMap, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The actions are brought up to date first, so the menu opens with the right entries
        // enabled.
        Actions().Update();
        popM->popup(PrintMap->mapToGlobal(p));
    });
    UpdateFooter();
    SetActive(false);
}

void TfraMap::Done() {
    // Deleting the map also ends its signal connections. The null pointer matters, since the
    // controls live on and test it.
    delete PrintMap;
    PrintMap = nullptr;
}

void TfraMap::SetNew() {
    GArt = gaGem;
    if (PrintMap)
        PrintMap->SetNew();
}

void TfraMap::NewPlan() {
    ClearPosition();
    // The shared map's areas are this tab's only while it is in front.
    if (Active())
        SetGebietsArt(GArt);
    else
        ShowOptions();
    if (!PrintMap)
        return;
    UpdateFooter();
    // 0 is the value behind "Anpassen", so a new plan starts with the fitted size.
    ShowPaper(0);
    SetScale();
}

void TfraMap::ShowOptions() {
    // Set while the controls are filled, so that their handlers do not take the values for the
    // planner's input.
    FShowing = true;
    const int i = cmbGArt->findData(int(GArt));
    cmbGArt->setCurrentIndex(i);
    if (PrintMap) {
        ediTitle->setText(PrintMap->Title);
        chkFileName->setChecked(PrintMap->FileName);
        chkLegend2->setChecked(PrintMap->Legend2);
        trbZoom->setValue(PrintMap->GetZoom());
    }
    FShowing = false;
}

void TfraMap::BlockLoad(TBlockStream& s, bool insert) {
    // A plain load begins with the defaults, so a missing block leaves gaGem and a new print map
    // rather than the former plan's settings.
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkMapTab::Section)) {
        switch (s.ID()) {
        case bkPrintMap::Section:
            if (PrintMap)
                PrintMap->BlockLoad(s, insert);
            break;
        case bkMapTab::GArt:
            // An inserted plan does not change the level of the open one.
            if (!insert) {
                quint8 b = GArt;
                s.ReadByt(bkMapTab::GArt, b);
                // A level the box does not offer (the BIK levels among them) shows the country.
                const auto it = std::find(Levels.begin(), Levels.end(), TGebietsArt(b));
                GArt = it == Levels.end() ? gaNation : *it;
            }
            break;
        default: break;
        }
    }
}

void TfraMap::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkMapTab::Section);
    if (PrintMap)
        PrintMap->BlockStore(s);
    // The level is written even without a print map, since it belongs to the tab and not to the
    // map.
    s.WriteByt(bkMapTab::GArt, GArt);
    s.WriteEnd(bkMapTab::Section);
}

void TfraMap::SetActive(bool enable) {
    // The position texts are cleared on entering and on leaving, as they describe a place the
    // mouse is no longer over.
    ClearPosition();
    TTabFrame::SetActive(enable);
    if (!enable || !Shell)
        return;
    // The shared map may hold another tab's areas by now, so this tab's level is set again each
    // time it comes to the front.
    SetGebietsArt(GArt);
    UpdateFooter();
    // The chosen size is kept here, while NewPlan and PageSetup go back to 0.
    ShowPaper(PrintMap ? PrintMap->Percent : 0);
    for (const TPanel p : {paPos, paState, paMode})
        Shell->SetPanelText(p, QString());
}

void TfraMap::ClearPosition() {
    panPos->clear();
    panGeo->clear();
}

void TfraMap::ShowPaper(qint32 percent) {
    if (!PrintMap)
        return;
    // The paper is one for the map and the reports: one chosen in a report's page setup reaches
    // the preview, its size box and its note only here.
    PrintMap->SetPercent(percent);
    const bool fits = PrintMap->PaperFits();
    labPaper->setText(fits ? QString() : MapPaperTooSmallText());
    // A hidden label takes no room in the layout, so the map gets the whole height while the paper
    // fits.
    labPaper->setHidden(fits);
}

// Printing, PDF output and copying call this just before they draw, so the foot carries the
// current texts and plan name.
void TfraMap::UpdateFooter() {
    if (!PrintMap)
        return;
    const TReportFootTexts t = ReportFootTexts();
    PrintMap->FootLeft1 = t.Left1;
    PrintMap->FootLeft2 = t.Left2;
    PrintMap->PlanFileName = t.PlanName;
}

void TfraMap::SetGebietsArt(TGebietsArt art) {
    // The level is remembered and shown first, so it holds even when there is no shell or map yet;
    // NewPlan or SetActive applies it later.
    GArt = art;
    ShowOptions();
    if (!Shell || !PrintMap)
        return;
    TMap& map = Shell->Map();
    // The areas and their level are changed together, before SetTheme and the redraw that work
    // with them.
    map.Basen = map.AreasOf(art);
    map.BasenArt = art;
    map.SetTheme();
    PrintMap->Invalidate();
}

// ---- requests --------------------------------------------------------------------------------

void TfraMap::ShowGebiet(TGBasis* area) {
    if (PrintMap)
        PrintMap->ShowGebiet(area);
}

void TfraMap::ZoomChanged() {
    // The slider holds whole numbers from 0 to 100. Without the flag its rounded value would go
    // back to the map and shift the zoom just set.
    FShowing = true;
    trbZoom->setValue(PrintMap->GetZoom());
    FShowing = false;
    SetScale();
}

// ---- controls --------------------------------------------------------------------------------

void TfraMap::SetScale() {
    if (PrintMap)
        ediScale->setText(FormatFloat(QStringLiteral("#,##"), PrintMap->GetScale()));
}

void TfraMap::PercentEntered() {
    if (!PrintMap)
        return;
    QString t = cmbPercent->currentText();
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('%'));
    bool ok = false;
    const int p = t.toInt(&ok);
    // "75 %" becomes 75 and is taken. "Anpassen" is no number and 1200 is above the limit, so both
    // leave the map at its present percentage.
    PrintMap->SetPercent(ok && p >= 0 && p <= 1000 ? p : PrintMap->Percent);
    // Started by hand as well, so that the box shows the valid number again after a refused entry.
    timPercent->start();
}

void TfraMap::ScaleEntered() {
    if (!PrintMap)
        return;
    QString t = ediScale->text().trimmed();
    // SetScale shows the number with separators, so they go before it is read: with a dot as
    // separator, "1.000.000" is read as 1000000.
    t.remove(FormatSystem.ThousandSeparator);
    bool ok = false;
    const int n = t.toInt(&ok);
    // 999 or a text that is no number changes nothing; the call below then puts the map's own
    // scale back into the field.
    if (ok && n >= 1000)
        PrintMap->SetScale(n);
    SetScale();
}

QString TfraMap::WebMapUrl() const {
    double lat = 0, lon = 0;
    if (PrintMap)
        PrintMap->GetCenterGeo(lat, lon);
    return QStringLiteral("https://www.google.com/maps?hl=de&ie=UTF8&ll=%1,%2&z=9")
        .arg(QString::number(lat, 'f', 6), QString::number(lon, 'f', 6));
}

// ---- printing --------------------------------------------------------------------------------

void TfraMap::PrintToPdf(const QString& fileName) {
    if (PrintMap) {
        UpdateFooter();
        PrintMap->WritePdf(fileName);
    }
}

void TfraMap::Print() {
    if (!PrintMap)
        return;
    UpdateFooter();
    // Before the dialog: a paper too small for the map prints nothing.
    PrintMap->CheckPaper();
    const TPrintChoice choice =
        ChoosePrint(this, 0, QStringLiteral("Karte als PDF speichern"), QStringLiteral("Karte.pdf"));
    // A choice with neither a printer nor a file name prints nothing.
    if (choice.Printer)
        PrintMap->Print(*choice.Printer);
    else if (!choice.PdfFile.isEmpty())
        PrintToPdf(choice.PdfFile);
}

void TfraMap::PageSetup() {
    if (!PrintMap)
        return;
    // Keeps the page as it was before the dialog, which changes the map's page directly.
    const TPageSetupKeep before(*PrintMap->PhysicalPage);
    if (!ExecPageSetup(this, *PrintMap->PhysicalPage))
        return;
    QString refused;
    // The map's own fit is tested first, and the reports only when it passes. PaperCheck returns
    // the name of a report that does not fit; an empty name, or no check set, lets the paper
    // through.
    if (!PrintMap->PaperFits())
        refused = MapPaperTooSmallText();
    else if (const QString report = PaperCheck ? PaperCheck() : QString(); !report.isEmpty())
        refused = QStringLiteral("Das Papier gilt für die Karte und alle Berichte. ") + PaperTooSmallText(report);
    if (!refused.isEmpty()) {
        // Refused: the map's page, and the paper of all, stay as they were.
        before.Restore();
        RaiseError(refused + QStringLiteral(" Die Seite bleibt, wie sie war."));
    }
    // The new paper starts with the fitted size, and ShowPaper hides or shows the note for it.
    ShowPaper(0);
    PrintMap->viewport()->update();
}

void TfraMap::Copy() {
    if (!PrintMap)
        return;
    UpdateFooter();
    // The box decides between a copy made as for the printer and the plain one.
    if (chkCopyPrint->isChecked())
        PrintMap->ToClipboardAsPrint();
    else
        PrintMap->ToClipboard();
}
