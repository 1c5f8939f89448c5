// tests/tables/TablesPlanTest.cpp
// The three tables of the selection and locations tabs over one plan on the small demo set: areas
// booked in the area table, a newspaper booked in the newspaper table, a location made in the
// location table; then the plan saved with the tables and opened again, every table as before.
// Locations imported in the location table reach the area table with their columns.
#include "FaceFigures.h"
#include "FaceTestSupport.h"
#include "TestSupport.h"
#include "gebiete/unGFace.h"
#include "gebiete/unGFaceBlocks.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "orte/unOGFace.h"
#include "orte/unOGFaceBlocks.h"
#include "zeitungen/unZFace.h"
#include "zeitungen/unZFaceBlocks.h"
#include "plan/unPlanBlocks.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <gtest/gtest.h>

namespace {

struct TTables {
    TGFace Areas;
    TZFace Papers;
    TOGFace Locations;
    explicit TTables(TPlan& p) : Areas(p), Papers(p), Locations(p) {}
};

// What the planner sees of the tables: top-level rows and every row's key, the view state.
struct TSeen {
    std::vector<qint32> AreaRows, AreaKeys, PaperKeys, LocationKeys;
    QList<qint32> AreaSelected, LocationExpanded;
    qint32 PaperFocused = -1;
    bool Filter = false, BelegteOben = false;
    QString AreaSort, PaperSort;
    std::vector<QString> LocationNames;
    bool operator==(const TSeen&) const = default;
};

template <class List> std::string Join(const List& l) {
    std::string t;
    for (const auto& v : l)
        t += QVariant(v).toString().toStdString() + ' ';
    return t;
}

// A failure names the part of the tables that differs.
void PrintTo(const TSeen& s, std::ostream* os) {
    *os << "\n area rows " << Join(s.AreaRows) << "\n area keys " << Join(s.AreaKeys) << "\n paper keys "
        << Join(s.PaperKeys) << "\n location keys " << Join(s.LocationKeys) << "\n area selected "
        << Join(s.AreaSelected) << "\n locations expanded " << Join(s.LocationExpanded) << "\n paper focused "
        << s.PaperFocused << "\n filter " << s.Filter << " booked on top " << s.BelegteOben << "\n sorts "
        << s.AreaSort.toStdString() << ' ' << s.PaperSort.toStdString() << "\n locations " << Join(s.LocationNames);
}

std::vector<qint32> Keys(const TFace& face) {
    std::vector<qint32> keys;
    for (const TFieldRow* r : face.AllRows())
        keys.push_back(r->Key());
    return keys;
}

TSeen Seen(const TTables& t) {
    TSeen s;
    for (const auto& r : t.Areas.Rows())
        s.AreaRows.push_back(static_cast<const TGRow*>(r.get())->Basis->Code());
    s.AreaKeys = Keys(t.Areas);
    s.PaperKeys = Keys(t.Papers);
    s.LocationKeys = Keys(t.Locations);
    s.AreaSelected = t.Areas.SelectedRows;
    s.LocationExpanded = t.Locations.ExpandedRows;
    s.PaperFocused = t.Papers.FocusedRow;
    s.Filter = t.Areas.Filter;
    s.BelegteOben = t.Areas.BelegteOben;
    s.AreaSort = t.Areas.SortString();
    s.PaperSort = t.Papers.SortString();
    for (const auto& r : t.Locations.Rows())
        s.LocationNames.push_back(static_cast<const TOGRow*>(r.get())->Basis->Name());
    return s;
}

} // namespace

TEST(TablesPlan, ThePlansTablesAreSavedAndOpenedWithIt) {
    TDemoPlan d;
    TPlan& plan = d.Plan;
    TTables t(plan);
    t.Areas.SetNew();
    t.Papers.SetNew();
    t.Locations.SetNew();
    t.Locations.NewRows();

    t.Areas.SetArt(gaKreis);
    std::vector<TGRow*> kreisRows;
    for (const auto& r : t.Areas.Rows())
        if (kreisRows.size() < 2)
            kreisRows.push_back(static_cast<TGRow*>(r.get()));
    ASSERT_EQ(kreisRows.size(), 2u);
    const std::vector<TGBasis*> kreise{kreisRows[0]->Basis, kreisRows[1]->Basis};

    // A location around the first district's municipalities; the area view learns it, so the area
    // table is built after it, as the selection tab rebuilds it when the locations changed.
    TOGRow* loc = t.Locations.AddBasis();
    loc->SetValue(plan.GView().Fields.GetField(gvName), QStringLiteral("Filiale Nord"));
    t.Locations.ExpandedRows = {loc->Key()};
    t.Locations.AddGebiet(*kreise[0]);
    ASSERT_FALSE(plan.OView().Basen.front()->Children.empty());
    t.Locations.NewRows();

    // Both districts booked in their booking cells, completed as the tab does after an edit; the
    // table then shows only the booked ones.
    for (TGRow* r : kreisRows)
        r->SetValue(plan.GView().Fields.GetField(gvBelegung), 2);
    plan.GView().CompleteBelegung();
    t.Areas.FilterByBelegung();
    t.Areas.BelegteOben = true;
    t.Areas.SelectedRows = {kreise[1]->Code()};
    ASSERT_EQ(t.Areas.Rows().size(), 2u);

    // The newspapers of the booked districts are offered; one with a price is booked.
    t.Papers.NewRows();
    ASSERT_FALSE(t.Papers.Rows().empty());
    TZBasis* paper = nullptr;
    for (const auto& r : t.Papers.Rows())
        if (TZBasis* b = static_cast<TZRow*>(r.get())->Basis; !paper && b->Preis() > 0)
            paper = b;
    ASSERT_TRUE(paper);
    t.Papers.ToggleBelegung(*paper);
    EXPECT_GE(paper->GetBelegung(), zbVoll);
    t.Papers.FocusedRow = t.Papers.BasisToRow(paper, true)->Key();
    t.Papers.SetSortString(QStringLiteral("-5;+1;"));

    const TSeen before = Seen(t);
    const qint32 booked = paper->Code();
    const QByteArray file = Written([&](TBlockStream& s) {
        plan.BlockStore(s);
        t.Areas.BlockStore(s);
        t.Papers.BlockStore(s);
        t.Locations.BlockStore(s);
    });

    // A new plan, then the file opened into it as the main window does.
    plan.SetNew(false);
    t.Areas.SetNew();
    t.Papers.SetNew();
    t.Locations.SetNew();
    ASSERT_NE(Seen(t), before);
    auto s = OpenSection(file);
    do {
        switch (s->ID()) {
        case bkPlan::Section: plan.BlockLoad(*s, false); break;
        case bkGFace::Section: t.Areas.BlockLoad(*s, false); break;
        case bkZFace::Section: t.Papers.BlockLoad(*s, false); break;
        case bkOGFace::Section: t.Locations.BlockLoad(*s, false); break;
        default: break;
        }
    } while (s->ReadBlock(0xFFFF));
    t.Locations.NewRows();
    EXPECT_EQ(Seen(t), before);
    EXPECT_GE(plan.ZView().GetBasis(booked)->GetBelegung(), zbVoll);
    EXPECT_EQ(kreise[0]->Belegung(), gbVoll);
}

TEST(TablesPlan, ImportedLocationsShowTheirColumnsInTheAreaTable) {
    TDemoPlan d;
    TTables t(d.Plan);
    t.Areas.SetNew();
    t.Locations.SetNew();
    std::vector<TGBasis*> gemeinden;
    for (const auto& b : d.Plan.GView().Basen)
        if (b->Art() == gaGem && gemeinden.size() < 2)
            gemeinden.push_back(b.get());
    ASSERT_EQ(gemeinden.size(), 2u);

    // Two locations by municipality key, with a number column that moves to them.
    std::vector<std::unique_ptr<TField>> fields;
    auto keys = std::make_unique<TDataField>(fkNum);
    keys->ID = gvKennziffer;
    auto filialen = std::make_unique<TDataField>(fkNum);
    filialen->ID = 7000;
    filialen->Name = QStringLiteral("Filialen");
    for (std::size_t i = 0; i < gemeinden.size(); ++i) {
        keys->SetValue(QString::number(i + 1), gemeinden[i]->Gebiet.GKZ());
        filialen->SetValue(QString::number(i + 1), double(i + 3));
    }
    fields.push_back(std::move(keys));
    fields.push_back(std::move(filialen));
    const std::vector<TField*> added = t.Locations.DoImport(fields, oiGem);
    t.Areas.DoOrtImport(added);
    ASSERT_EQ(d.Plan.OView().Basen.size(), 2u);

    // In the area table each location is a row below its municipality, with the imported value,
    // and the municipality counts it.
    t.Areas.SetArt(gaGem);
    TField* value = added.back();
    EXPECT_TRUE(t.Areas.Fields.GetVisible(value->ID));
    EXPECT_TRUE(t.Areas.Fields.GetVisible(gvAnzahlStandorte));
    for (std::size_t i = 0; i < gemeinden.size(); ++i) {
        SCOPED_TRACE(i);
        TGRow* gem = t.Areas.BasisToRow(gemeinden[i]);
        ASSERT_TRUE(gem);
        EXPECT_EQ(gem->GetValue(t.Areas.Fields.GetField(gvAnzahlStandorte), vfRaw).toInt(), 1);
        ASSERT_EQ(gem->Children().size(), 1u);
        const TFieldRow& loc = *gem->Children().front();
        EXPECT_EQ(loc.Key(), d.Plan.OView().Basen[i]->ID);
        EXPECT_EQ(loc.GetValue(value, vfRaw).toDouble(), double(i + 3));
    }
}

// ---- following the plan --------------------------------------------------------------------------

namespace {

// What a face told its binding, in order.
struct TToldProbe {
    std::vector<TFaceChange> Told;
    TSubscription Sub;
    explicit TToldProbe(TFace& face)
        : Sub(face.Changed.Subscribe([this](const TFaceChange& c) { Told.push_back(c); })) {}
    bool ValuesOf(qint32 id) const {
        return std::any_of(Told.begin(), Told.end(), [id](const TFaceChange& c) {
            return std::find(c.Values.begin(), c.Values.end(), id) != c.Values.end();
        });
    }
    bool Rows() const {
        return std::any_of(Told.begin(), Told.end(), [](const TFaceChange& c) { return c.Rows; });
    }
};

} // namespace

TEST(TablesPlan, AChangeThroughThePlanAloneKeepsEveryFaceInStep) {
    TDemoPlan d;
    TPlan& plan = d.Plan;
    TTables t(plan);
    t.Areas.SetNew();
    t.Papers.SetNew();
    t.Areas.SetArt(gaKreis);
    ASSERT_TRUE(t.Papers.Rows().empty()) << "nothing booked, nothing offered";
    TGBasis* district = static_cast<TGRow*>(t.Areas.Rows().front().get())->Basis;

    // A district booked in the area view, no table involved: the newspapers offered follow.
    TToldProbe areas(t.Areas), papers(t.Papers);
    plan.GView().SetBelegung(*district, true);
    EXPECT_TRUE(areas.ValuesOf(gvBelegung));
    EXPECT_TRUE(papers.Rows());
    ASSERT_FALSE(t.Papers.Rows().empty());
    TZBasis* paper = nullptr;
    for (const auto& r : t.Papers.Rows())
        if (TZBasis* b = static_cast<TZRow*>(r.get())->Basis;
            !paper && b->Preis() > 0 && b->GetGebietsAuflage(plan.ZView().GAuflagen, false) > 0)
            paper = b;
    ASSERT_TRUE(paper);

    // A newspaper booked in the newspaper view: the district's share of the booked market follows.
    areas.Told.clear();
    papers.Told.clear();
    plan.ZView().SetBuchAuto(false);
    plan.ZView().SetBelegung(*paper, true, true);
    for (qint32 id : {gvMarktBelegt, gvMarktAnt, gvHaushAbd, gvLWert})
        EXPECT_TRUE(areas.ValuesOf(id)) << id;
    EXPECT_TRUE(papers.ValuesOf(zvBelegung));
    const TGRow& row = *t.Areas.BasisToRow(district);
    EXPECT_GT(row.GetValue(gvMarktBelegt, vfRaw).toDouble(), 0);
    EXPECT_GT(row.GetValue(gvMarktAnt, vfRaw).toDouble(), 0);

    // Every figure of both tables is the one the same plan shows when it is opened afresh.
    const QStringList areaFigures = FaceFigures(t.Areas), paperFigures = FaceFigures(t.Papers);
    const QByteArray file = Written([&](TBlockStream& s) { plan.BlockStore(s); });
    plan.SetNew(false);
    auto s = OpenSection(file);
    plan.BlockLoad(*s, false);
    t.Areas.SetArt(plan.GView().Art);
    t.Papers.NewRows();
    EXPECT_EQ(FaceFigures(t.Areas), areaFigures);
    EXPECT_EQ(FaceFigures(t.Papers), paperFigures);
}

TEST(TablesPlan, AChangeThatFailsTellsNobody) {
    TDemoPlan d;
    TPlan& plan = d.Plan;
    TTables t(plan);
    t.Areas.SetNew();
    t.Papers.SetNew();
    plan.ZView().Setup->GebAll = true;
    plan.ZView().SetBuchAuto(true);
    TZBasis* free = nullptr;
    TZBasis* priced = nullptr;
    for (const auto& b : plan.ZView().Basen) {
        if (!free && !b->Traeger.Kombi() && (!b->Buchung() || b->Buchung()->GetKosten(kaBrutto) == 0))
            free = b.get();
        if (!priced && !b->Traeger.Kombi() && b->Preis() > 0)
            priced = b.get();
    }
    ASSERT_TRUE(free && priced);
    int changed = 0;
    const TSubscription counting = plan.Events().BookingsChanged.Subscribe([&] { ++changed; });
    TToldProbe papers(t.Papers);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool fails;
    };
    const Case cases[] = {
        {"a newspaper without a price", [&] { t.Papers.ToggleBelegung(*free); }, true},
        {"an update that fails part-way",
         [&] {
             TZUpdateScope update(plan.ZView());
             plan.ZView().SetBelegung(*priced, true, true);
             RaiseError(QStringLiteral("Abbruch"));
         },
         true},
        {"the same update that goes through",
         [&] {
             TZUpdateScope update(plan.ZView());
             plan.ZView().SetBelegung(*priced, false, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changed = 0;
        papers.Told.clear();
        EXPECT_EQ(!ErrorOf(c.change).isEmpty(), c.fails);
        EXPECT_EQ(changed, c.fails ? 0 : 1);
        EXPECT_EQ(papers.Told.empty(), c.fails);
    }
}
