// maps/map/unMap.cpp
#include "map/unMap.h"

#include "base/unMainRequest.h"
#include "base/unUtils.h"
#include "draw/unMapRenderer.h"
#include "elements/unMElements.h"
#include "files/unBlockStream.h"
#include "map/unMapBlocks.h"
#include "plan/unPlan.h"
#include "views/unGView.h"

#include <cmath>

namespace {

// The raw value of a column as a number; 0 for none, a text or no finite number.
double RawNumber(const TGBasis& b, const TField& f) {
    double a = 0;
    return CellToNumber(b.GetValue(f, vfRaw), a) ? a : 0.0;
}

} // namespace

TMap::TMap(TPlan& plan)
    : Plan(plan), GView(plan.GView()), XGrenzen(plan), FElements(std::make_unique<TMElements>(*this)),
      FRenderer(std::make_unique<TMapRenderer>(*this)) {
    Elements = FElements.get();
    OnDrawElements = [this](const TMapLayerArgs& args, TElementLayer layer) { FElements->DrawLayer(args, layer); };
    // Two boxes per label point: a city's marker and its name.
    PClips.reserve(std::size_t(Punkte.Count()) * 2);
    if (TGBasis* insel = GView.GetBasis(InselGemeinde))
        Inseln.push_back(insel);
    FOutlineChanged = plan.Events().OutlineChanged.Subscribe([this](qint32 id) { XGrenzen.Invalidate(id); });
    FXGrenzenChanged = XGrenzen.CellsChanged.Subscribe([this](const TRect& cells) { CellsChanged.Raise(cells); });
}

TMap::~TMap() = default;

TMapRenderer& TMap::Renderer() { return *FRenderer; }

const std::vector<TGBasis*>& TMap::AreasOf(TGebietsArt art) {
    // The area view's areas stay as they are for the life of the plan.
    if (ByArt.empty()) {
        ByArt.resize(GebietsArtCount);
        for (const auto& b : GView.Basen)
            if (b->Art() < GebietsArtCount)
                ByArt[b->Art()].push_back(b.get());
    }
    static const std::vector<TGBasis*> none;
    return art < GebietsArtCount ? ByArt[art] : none;
}

void TMap::SetNew() {
    Setup.SetNew();
    FElements->SetNew();
    XGrenzen.SetNew();
}

void TMap::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMap::Section);
    Setup.BlockStore(s);
    FElements->BlockStore(s);
    XGrenzen.BlockStore(s);
    s.WriteEnd(bkMap::Section);
}

void TMap::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew();
    while (s.ReadBlock(bkMap::Section)) {
        switch (s.ID()) {
        case bkMap::Setup: Setup.BlockLoad(s, insert); break;
        case bkMap::Elements: FElements->BlockLoad(s, insert); break;
        case bkMap::Outlines: XGrenzen.BlockLoad(s, insert); break;
        default: break;
        }
    }
}

namespace {

// The range of theme values: the first sets both ends; later ones lower the minimum only while it
// is 0 or when they are not 0 themselves, so zeros never become the minimum unless all are 0.
// Equal ends are spread below the maximum; for negative values below it as well, so that the
// minimum never lies above the maximum.
void ThemeRange(const std::vector<double>& values, double& min, double& max) {
    min = 0;
    max = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double a = values[i];
        if (i == 0) {
            min = a;
            max = a;
            continue;
        }
        if (min == 0 || (a != 0 && min > a))
            min = a;
        if (max < a)
            max = a;
    }
    if (min == max)
        min = max - std::abs(max) / 2;
}

} // namespace

std::vector<double> TMap::ThemeValues() const {
    std::vector<double> values;
    const TField* f = GView.Fields.GetField(Setup.ThemeMan.FieldID);
    if (!f)
        return values;
    values.reserve(Basen.size());
    for (const TGBasis* b : Basen)
        values.push_back(RawNumber(*b, *f));
    return values;
}

void TMap::GetThemeMinMax(double& min, double& max) const { ThemeRange(ThemeValues(), min, max); }

void TMap::SetTheme() {
    // The column's values are read once: a formula column computes each of them.
    const std::vector<double> values = ThemeValues();
    double min = 0, max = 0;
    ThemeRange(values, min, max);
    TThemeMan& t = Setup.ThemeMan;
    t.SetMinMax(min, max);
    const auto limits = t.Limits();
    for (std::size_t i = 0; i < Basen.size(); ++i)
        Basen[i]->ThemeIndex = TThemeMan::IndexOf(limits, t.Count, i < values.size() ? values[i] : 0.0);
}

void TMap::MakeSetup() {
    GView.ThemeField = Setup.ThemeMan.FieldID;
    GView.ThemeHeadColor = ThemeHeadColor(Setup.ThemeMan.Color);
    SetTheme();
    SetupMade.Raise();
}

void TMap::Draw(QPainter& canvas, TPoint cellOffset, double cpi, double ppi, const QRegion* defaultRgn) {
    FRenderer->Draw(canvas, cellOffset, cpi, ppi, defaultRgn);
}

quint8 GetAreaBelegung(const TMap&, const TGBasis& area) {
    if (const std::optional<TGBelegung> state = AskAreaBooking(&area))
        return quint8(*state);
    return quint8(area.Belegung());
}
