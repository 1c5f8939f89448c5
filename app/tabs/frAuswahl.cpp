// app/tabs/frAuswahl.cpp
#include "tabs/frAuswahl.h"

#include "base/unAppError.h"
#include "base/unBusy.h"
#include "base/unMainRequest.h"
#include "base/unSplitter.h"
#include "files/unBlockStream.h"
#include "gui/unControls.h"
#include "main/unMenus.h"
#include "refdata/unGData.h"
#include "tree/unTreeList.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The area levels the level box offers, in its order.
constexpr TGebietsArt OfferedArten[] = {gaNation, gaLand, gaBezirk, gaKreis, gaGem, gaNGebiet, gaNRaum};

constexpr int MapHeadHeight = 24;
constexpr int ZoomWidth = 150;
constexpr int ZoomStart = 10;

// The map head while the map has the focus: the colour of the tables' odd rows.
const QColor MapHeadFocusColor(238, 245, 251);

QFont FrameFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

} // namespace

TfraAuswahl::TfraAuswahl(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent) {
    setFont(FrameFont());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    panG = new QWidget(this);
    panG->setObjectName(QStringLiteral("panG"));
    trlG = new TTreeList(panG);
    trlG->setObjectName(QStringLiteral("trlG"));
    splG = new TSplitter(Qt::Vertical, panG);
    splG->setObjectName(QStringLiteral("splG"));
    splT = new TSplitter(Qt::Horizontal, this);
    splT->setObjectName(QStringLiteral("splT"));
    trlZ = new TTreeList(this);
    trlZ->setObjectName(QStringLiteral("trlZ"));

    // The map with its head: a text on the left, the zoom bar on the right.
    panMapTotal = new QWidget(panG);
    panMapTotal->setObjectName(QStringLiteral("panMapTotal"));
    panMapTotal->setFocusPolicy(Qt::ClickFocus);
    auto* mapLayout = new QVBoxLayout(panMapTotal);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(0);
    panMapHead = new QWidget(panMapTotal);
    panMapHead->setObjectName(QStringLiteral("panMapHead"));
    panMapHead->setFixedHeight(MapHeadHeight);
    panMapHead->setAutoFillBackground(true);
    panMapHead->installEventFilter(this);
    labMapHead = new QLabel(panMapHead);
    labMapHead->setObjectName(QStringLiteral("labMapHead"));
    trbZoom = new QSlider(Qt::Horizontal, panMapHead);
    trbZoom->setObjectName(QStringLiteral("trbZoom"));
    trbZoom->setRange(0, 100);
    trbZoom->setValue(ZoomStart);
    trbZoom->setPageStep(1);
    trbZoom->setTickInterval(5);
    trbZoom->setTickPosition(QSlider::TicksBelow);
    trbZoom->setToolTip(QStringLiteral("Karte zoomen"));
    trbZoom->setFixedWidth(ZoomWidth);
    connect(trbZoom, &QSlider::valueChanged, this, Guard([this] { panMapTotal->setFocus(); }));
    panMap = new QFrame(panMapTotal);
    panMap->setObjectName(QStringLiteral("panMap"));
    panMap->setFocusProxy(panMapTotal);
    panMap->setAutoFillBackground(true);
    QPalette mapPalette = panMap->palette();
    mapPalette.setColor(QPalette::Window, Qt::white);
    panMap->setPalette(mapPalette);
    auto* mapNote = new QLabel(QStringLiteral("Die Karte folgt in einer späteren Ausgabe von Orv."), panMap);
    mapNote->setObjectName(QStringLiteral("labMapNote"));
    mapNote->setAlignment(Qt::AlignCenter);
    mapNote->setWordWrap(true);
    QPalette notePalette = mapNote->palette();
    notePalette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    mapNote->setPalette(notePalette);
    auto* noteLayout = new QVBoxLayout(panMap);
    noteLayout->addWidget(mapNote);
    mapLayout->addWidget(panMapHead);
    mapLayout->addWidget(panMap, 1);
    MapFocusChanged(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        MapFocusChanged(now && (now == panMapTotal || panMapTotal->isAncestorOf(now)));
    });

    // The level box sits in the area list's first header cell.
    cmbGArt = new QComboBox(trlG);
    cmbGArt->setObjectName(QStringLiteral("cmbGArt"));
    cmbGArt->setMaxVisibleItems(9);
    cmbGArt->setFocusPolicy(Qt::ClickFocus);
    cmbGArt->hide();

    for (TSplitter* s : {splT, splG}) {
        s->Moving = [this, s](int length) {
            TryShow([&] {
                const int total = s == splT ? FrameLength() : PanGLength();
                (s == splT ? FPanGSize : FTrlGSize) = std::clamp(length, 1, std::max(total - 1, 1));
                PlaceParts();
                splMoved();
            });
        };
        s->Moved = [this] { TryShow([this] { splMoved(); }); };
    }

    CreateActions();
    SizesFromRatios();
    PlaceParts();
}

TfraAuswahl::~TfraAuswahl() = default;

void TfraAuswahl::CreateActions() {
    for (const TMenuItem* a : TabActions(Tab().Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
    TFrameActions& acl = Actions();
    if (QAction* vert = acl.Get(QStringLiteral("actVert")))
        vert->setCheckable(true);
    acl.Connect(QStringLiteral("actVert"), [this] {
        SetVertical(!FVertical);
        SetRatios(NormalRatio(), 0.5);
    });
    acl.Connect(QStringLiteral("actNView"), [this] { SetRatios(NormalRatio(), 0.5); });
    acl.Connect(QStringLiteral("actGView"), [this] { SetRatios(1, 1); });
    acl.Connect(QStringLiteral("actMView"), [this] { SetRatios(1, 0); });
    acl.Connect(QStringLiteral("actGMView"), [this] { SetRatios(1, 0.5); });
    acl.Connect(QStringLiteral("actZView"), [this] { SetRatios(0, 0.5); });
    acl.Connect(QStringLiteral("actGZView"), [this] { SetRatios(NormalRatio(), 1); });
    acl.SetUpdate([this] {
        if (QAction* vert = Actions().Get(QStringLiteral("actVert")))
            vert->setChecked(FVertical);
    });
}

// ---- layout ----------------------------------------------------------------------------------

int TfraAuswahl::FrameLength() const { return (FVertical ? width() : height()) - TSplitter::Thickness; }

int TfraAuswahl::PanGLength() const { return (FVertical ? panG->height() : panG->width()) - TSplitter::Thickness; }

void TfraAuswahl::SizesFromRatios() {
    FPanGSize = RatioSize(FrameLength(), FTRatio);
    // The area panel's other side is the frame's whole width (or height).
    FTrlGSize = RatioSize((FVertical ? height() : width()) - TSplitter::Thickness, FGRatio);
}

void TfraAuswahl::PlaceParts() {
    const int w = std::max(width(), 0);
    const int h = std::max(height(), 0);
    const int t = TSplitter::Thickness;
    if (!FVertical) {
        const int g = std::clamp(FPanGSize, 0, std::max(h - t, 0));
        panG->setGeometry(0, 0, w, g);
        splT->setGeometry(0, g, w, t);
        trlZ->setGeometry(0, g + t, w, std::max(h - g - t, 0));
        const int l = std::clamp(FTrlGSize, 0, std::max(w - t, 0));
        trlG->setGeometry(0, 0, l, g);
        splG->setGeometry(l, 0, t, g);
        panMapTotal->setGeometry(l + t, 0, std::max(w - l - t, 0), g);
    } else {
        const int g = std::clamp(FPanGSize, 0, std::max(w - t, 0));
        panG->setGeometry(0, 0, g, h);
        splT->setGeometry(g, 0, t, h);
        trlZ->setGeometry(g + t, 0, std::max(w - g - t, 0), h);
        const int l = std::clamp(FTrlGSize, 0, std::max(h - t, 0));
        trlG->setGeometry(0, 0, g, l);
        splG->setGeometry(0, l, g, t);
        panMapTotal->setGeometry(0, l + t, g, std::max(h - l - t, 0));
    }
}

void TfraAuswahl::SetVertical(bool vertical) {
    if (vertical == FVertical)
        return;
    TUpdateLock lock(*this);
    FVertical = vertical;
    splT->SetOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    splG->SetOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    SizesFromRatios();
    PlaceParts();
    Actions().Update();
}

void TfraAuswahl::SetRatios(double tRatio, double gRatio) {
    FTRatio = tRatio;
    FGRatio = gRatio;
    SizesFromRatios();
    PlaceParts();
    splMoved();
}

void TfraAuswahl::splMoved() {
    if (trlG->model() == nullptr || trlG->model()->columnCount() == 0)
        return;
    cmbGArt->setVisible(cmbGArt->y() + cmbGArt->height() + 5 < trlG->height() &&
                        trlG->header()->sectionSize(trlG->header()->logicalIndex(0)) + 5 < trlG->width());
    // Sizes of a frame not shown yet are no sizes the planner chose: the ratios stay as they are.
    if (!isVisible())
        return;
    FTRatio = SizeRatio(FPanGSize, FrameLength());
    FGRatio = SizeRatio(FTrlGSize, PanGLength());
}

double TfraAuswahl::NormalRatio() const {
    if (!FVertical || width() <= 0)
        return 0.5;
    int need = 30;
    if (trlG->model())
        for (int c = 0; c < trlG->model()->columnCount(); ++c)
            if (!trlG->header()->isSectionHidden(c))
                need += trlG->header()->sectionSize(c);
    return std::min(double(need) / width() * 1.3, 0.5);
}

void TfraAuswahl::resizeEvent(QResizeEvent* event) {
    TTabFrame::resizeEvent(event);
    SizesFromRatios();
    PlaceParts();
}

bool TfraAuswahl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panMapHead && event->type() == QEvent::Resize) {
        const int left = panMapHead->width() - trbZoom->width() - 5;
        trbZoom->move(left, (panMapHead->height() - trbZoom->height()) / 2);
        labMapHead->setGeometry(5, 0, std::max(left - 10, 0), panMapHead->height());
    }
    return TTabFrame::eventFilter(watched, event);
}

void TfraAuswahl::MapFocusChanged(bool focused) {
    FMapFocused = focused;
    QPalette p = panMapHead->palette();
    p.setColor(QPalette::Window, focused ? MapHeadFocusColor : QApplication::palette().color(QPalette::Button));
    panMapHead->setPalette(p);
    trbZoom->update();
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraAuswahl::Init(TPlan& plan) {
    Plan = &plan;
    for (TGebietsArt a : OfferedArten)
        ComboAddObject(*cmbGArt, GebietsArtNamen(a), int(a));
    SetActive(false);
}

void TfraAuswahl::Done() {}

void TfraAuswahl::SetNew() {
    SetVertical(false);
    SetRatios(0.5, 0.5);
    GFaceSection.Clear();
    ZFaceSection.Clear();
    MapSection.Clear();
    ScreenMapSection.Clear();
}

void TfraAuswahl::NewPlan() {}

void TfraAuswahl::BlockLoad(TBlockStream& s, bool insert) {
    bool vertical = false;
    double tRatio = 0.5;
    double gRatio = 0.5;
    // Sections of parts not built yet: kept when the plan is read, left out when it is inserted.
    const auto keep = [&s, insert](TKeptSection& section) {
        if (insert)
            TKeptSection::Skip(s, section.Section());
        else
            section.Load(s);
    };
    while (s.ReadBlock(bkAuswahl::Section)) {
        switch (s.ID()) {
        case bkAuswahl::Vertical: vertical = s.Boo(); break;
        case bkAuswahl::TRatio: tRatio = s.Dou(); break;
        case bkAuswahl::GRatio: gRatio = s.Dou(); break;
        case bkAuswahl::GFace: keep(GFaceSection); break;
        case bkAuswahl::ZFace: keep(ZFaceSection); break;
        case bkAuswahl::Map: keep(MapSection); break;
        case bkAuswahl::ScreenMap:
            // The arrangement goes with the map's view: an inserted plan keeps the present one.
            if (!insert) {
                SetVertical(vertical);
                SetRatios(tRatio, gRatio);
            }
            keep(ScreenMapSection);
            break;
        default: break;
        }
    }
}

void TfraAuswahl::BlockStore(TBlockStream& s) {
    s.WriteBegin(bkAuswahl::Section);
    s.WriteBoo(bkAuswahl::Vertical, FVertical);
    s.WriteDou(bkAuswahl::TRatio, FTRatio);
    s.WriteDou(bkAuswahl::GRatio, FGRatio);
    GFaceSection.Store(s);
    ZFaceSection.Store(s);
    MapSection.Store(s);
    // Always written, also before the screen map is built: reading it restores the arrangement.
    if (ScreenMapSection.Present()) {
        ScreenMapSection.Store(s);
    } else {
        s.WriteBegin(bkAuswahl::ScreenMap);
        s.WriteEnd(bkAuswahl::ScreenMap);
    }
    s.WriteEnd(bkAuswahl::Section);
}

void TfraAuswahl::SetActive(bool enable) { TTabFrame::SetActive(enable); }

void TfraAuswahl::UpdateData() {}

// ---- requests of the main window -------------------------------------------------------------

void TfraAuswahl::MapInvalidateRect(const QRect&) { panMap->update(); }

void TfraAuswahl::MapInvalidate() { panMap->update(); }

void TfraAuswahl::SetMapHeadText(const QString& text) { labMapHead->setText(text); }

void TfraAuswahl::ShowGebiet(TGBasis*) {}

void TfraAuswahl::ViewsChanged() {
    trlG->viewport()->update();
    panMap->update();
}

void TfraAuswahl::MapBelegungBasis(TGBasis*) {}

void TfraAuswahl::MapBelegungList(const TBelParam&) {}

TFieldRow* TfraAuswahl::FocusedGRow() { return nullptr; }

const std::vector<TFieldRow*>* TfraAuswahl::AreaRows() { return nullptr; }

void TfraAuswahl::UpdateFields() {}

void TfraAuswahl::ScreenZoomChanged() {}

void TfraAuswahl::GFind(TGBasis*, bool, bool) {}

void TfraAuswahl::ZFind(TZBasis*, bool) {}

void TfraAuswahl::GBelegungChanged(bool) {}

void TfraAuswahl::MapInvalidateBasis(TGBasis*) { panMap->update(); }

bool TfraAuswahl::IsScreenMap(const TMapBox*) const { return false; }

void TfraAuswahl::LocationsChanged() {}

bool TfraAuswahl::MAGroupUsed(qint32) { return false; }

void TfraAuswahl::MAGroupsChanged() {}

void TfraAuswahl::OutlineChanged(qint32) {}

void TfraAuswahl::DoImport(TDataFields&, bool) {}

void TfraAuswahl::DoOrtImport(const std::vector<TOBasis*>&) {}

void TfraAuswahl::DoAbschlussImport(TDataFields&) {}
