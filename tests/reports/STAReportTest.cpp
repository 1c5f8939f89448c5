// The locations report over the location table of the sample areas: by location and by
// municipality, hierarchical and flat, core municipalities only, its texts and its settings.
#include "KindsFixture.h"
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "fields/unGViewFIDs.h"
#include "orte/unOGFace.h"
#include "orte/frSTAReport.h"
#include "orte/unSTAReport.h"
#include "survey/unMAView.h"
#include "views/unOView.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// "Nord" with Flensburg (its core) and Husum, "Insel" with Sylt (its core) and Husum, "Leer"
// without members; the columns name and inhabitants.
class StaReport : public ::testing::Test {
protected:
    // Members are constructed in the order they are declared: View takes GView and Face takes
    // View, so these lines can't change places.
    TRefDataScope Data{TRefDataBuilder::Sample()};
    TRequestLog Requests;
    TGView GView{CurrentMAView()};
    TOView View{nullptr, GView};
    TOGFace Face{View};

    void SetUp() override {
        GView.SetNew();
        View.SetNew();
        Face.SetNew();
        Face.NewRows();
        // Husum (501) belongs to two locations and is the core of neither. The cases below rely on
        // this to show a shared municipality and one that drops out under core only.
        Location(QStringLiteral("Nord"), {500, 501}, 500);
        // Sylt stands before Husum on purpose: the flat report by location keeps this order, while
        // the tree sorts by name and puts Husum first.
        Location(QStringLiteral("Insel"), {502, 501}, 502);
        Location(QStringLiteral("Leer"), {}, 0);
        // The name serves as the caption of a line, so in a tree only the inhabitants are left to
        // give a column.
        ShowOnly(Face, {gvName, gvEinw});
        Face.NewRows();
        Face.Unlock();
    }
    // Adds one location; kern is the municipality code of its core, 0 for none. SetBasen is given
    // no row, so it has to follow the AddBasis of the same location.
    void Location(const QString& name, std::vector<quint16> members, qint32 kern) {
        TOGRow* row = Face.AddBasis();
        TOBasis* loc = row->OBasis();
        loc->SetName(name);
        std::vector<TGBasis*> areas;
        for (quint16 c : members)
            areas.push_back(GView.GetBasis(c));
        Face.SetBasen(areas, true);
        loc->KernGem = kern;
    }
    qint32 Einw(quint16 code) { return GView.GetBasis(code)->GetValue(*GView.Fields.GetField(gvEinw), vfRaw).toInt(); }
    // The figure of the first row with this name, or -1 if there is none, so a misspelt name shows
    // up as a wrong expectation. The casts are unchecked and need every row of Face to be a
    // TOGRow.
    qint32 LocEinw(const QString& name) {
        for (const auto& r : Face.Rows())
            if (static_cast<TOGRow&>(*r).Basis->Name() == name)
                return static_cast<TOGRow&>(*r).Basis->GetValue(*GView.Fields.GetField(gvEinw), vfRaw).toInt();
        return -1;
    }
};

// Every row in pre-order: its caption, whether its line head is plain, and its cells.
QStringList Lines(TStaReport& r) {
    TStaMatrix& m = r.Sta();
    QStringList out;
    // A lambda can't call itself by name, so it is handed to itself as self. The written return
    // type is needed too: it could not be deduced while the body already calls self.
    auto walk = [&](auto& self, const TMatrixItems& items) -> void {
        for (const auto& i : items) {
            const auto& row = static_cast<const TMatrixRow&>(*i);
            // The asterisk goes before the whole name, and the indent is part of the name: a core
            // member reads "*   Sylt", another one "   Husum".
            QStringList cells{(r.PlainLineHead(row) ? QStringLiteral("") : QStringLiteral("*")) + row.Name};
            for (const auto& c : m.Cols)
                cells << m.GetValue(row, static_cast<const TMatrixCol&>(*c), vfRaw).toString();
            out << cells.join(u'|');
            self(self, i->Children);
        }
    };
    walk(walk, m.Rows);
    return out;
}

} // namespace

TEST_F(StaReport, BothWaysFlatAndHierarchical) {
    // The expected figures are read from the tables, so the cases check which figure stands where
    // and don't depend on the sample's numbers.
    const QString nord = QString::number(LocEinw(QStringLiteral("Nord")));
    const QString insel = QString::number(LocEinw(QStringLiteral("Insel")));
    const QString leer = QString::number(LocEinw(QStringLiteral("Leer")));
    const QString fl = QString::number(Einw(500)), hu = QString::number(Einw(501)), sy = QString::number(Einw(502));
    // sg true puts locations at the top with their municipalities below, false the reverse; hier
    // chooses tree or flat, kern leaves core municipalities only.
    struct Case {
        const char* name;
        bool sg, hier, kern;
        QStringList cols;
        QStringList lines;
    };
    // With core only, Husum disappears in both directions, and the remaining members lose their
    // asterisk, since nothing is left to set them apart from.
    for (const Case& c : {
             // Sorted by name; the core member bold; a location without members is listed.
             Case{"locations, tree",
                  true,
                  true,
                  false,
                  {"Einw."},
                  {"*Insel|" + insel, "   Husum|" + hu, "*   Sylt|" + sy, "*Leer|" + leer, "*Nord|" + nord,
                   "*   Flensburg|" + fl, "   Husum|" + hu}},
             Case{"locations, core only",
                  true,
                  true,
                  true,
                  {"Einw."},
                  {"*Insel|" + insel, "   Sylt|" + sy, "*Leer|" + leer, "*Nord|" + nord, "   Flensburg|" + fl}},
             // Flat: the location names the line, "Gemeinde" the member (in the location's order); no
             // empty location.
             Case{"locations, flat",
                  true,
                  false,
                  false,
                  {"Gemeinde", "Einw.(Standort)", "Einw.(Gemeinde)"},
                  {"Insel|Sylt|" + insel + "|" + sy, "Insel|Husum|" + insel + "|" + hu,
                   "Nord|Flensburg|" + nord + "|" + fl, "Nord|Husum|" + nord + "|" + hu}},
             // A shared municipality once, with both its locations.
             Case{"municipalities, tree",
                  false,
                  true,
                  false,
                  {"Einw."},
                  {"*Flensburg|" + fl, "   Nord|" + nord, "*Husum|" + hu, "   Insel|" + insel, "   Nord|" + nord,
                   "*Sylt|" + sy, "   Insel|" + insel}},
             Case{"municipalities, flat",
                  false,
                  false,
                  false,
                  {"Standort", "Einw.(Gemeinde)", "Einw.(Standort)"},
                  {"Flensburg|Nord|" + fl + "|" + nord, "Husum|Nord|" + hu + "|" + nord,
                   "Husum|Insel|" + hu + "|" + insel, "Sylt|Insel|" + sy + "|" + insel}},
             Case{"municipalities, core only",
                  false,
                  true,
                  true,
                  {"Einw."},
                  {"*Flensburg|" + fl, "   Nord|" + nord, "*Sylt|" + sy, "   Insel|" + insel}},
         }) {
        SCOPED_TRACE(c.name);
        // A new report for each case, so no setting carries over. The settings must be in place
        // before Build, which makes the rows and columns from them.
        TStaReport r(Face);
        r.Sta().StandortGebiet = c.sg;
        r.Sta().Hier = c.hier;
        r.Sta().NurKern = c.kern;
        r.Sta().Build();
        EXPECT_EQ(ColNames(r.Sta()), c.cols);
        EXPECT_EQ(Lines(r), c.lines);
    }
}

TEST_F(StaReport, SortedByTheTablesSortItems) {
    TStaReport r(Face);
    TStaMatrix& m = r.Sta();
    // The sort items belong to Face, not to the report; they are read when the matrix is built, so
    // they are changed first.
    Face.ClearSortItems();
    Face.AddSortItem(gvEinw, false);
    m.Build();
    // By inhabitants, the largest first, at every level.
    QStringList roots;
    for (const auto& i : m.Rows)
        roots << static_cast<const TMatrixRow&>(*i).Name;
    QStringList expected{"Nord", "Insel", "Leer"};
    // The order comes from the current figures, but the flat check below names Nord before Insel
    // outright: the sample must keep Nord the larger of the two.
    std::sort(expected.begin(), expected.end(),
              [&](const QString& a, const QString& b) { return LocEinw(a) > LocEinw(b); });
    EXPECT_EQ(roots, expected);
    // Flat, the columns carry their side: the line heads decide.
    m.Hier = false;
    m.Build();
    QStringList heads;
    for (const auto& i : m.Rows)
        heads << static_cast<const TMatrixRow&>(*i).Name;
    // One line per member, so each location appears twice, and Leer, having no members, not at
    // all.
    EXPECT_EQ(heads, (QStringList{"Nord", "Nord", "Insel", "Insel"}));
}

TEST_F(StaReport, TableHeadAndSettings) {
    TStaReport r(Face);
    TPartInfo head;
    head.Part = rpTableHead;
    struct Case {
        bool sg, kern;
        QString caption;
        QString text;
    };
    for (const Case& c : {Case{true, false, {}, "#JC#F2Standorte/Gemeinden"},
                          Case{false, true, {}, "#JC#F2Gemeinden/Standorte\r\n#F3(Kerngebiete)"},
                          Case{true, false, "Meine Orte", "#JC#F2Meine Orte"}}) {
        r.Sta().StandortGebiet = c.sg;
        r.Sta().NurKern = c.kern;
        r.Params.TableHead = c.caption;
        // The head is made from the settings as they stand, without a Build. A caption of its own
        // replaces the default made from the direction.
        EXPECT_EQ(r.GetText(head), c.text);
    }
    // All three differ from what SetNew gives, so a load that did nothing would be noticed.
    r.Sta().StandortGebiet = false;
    r.Sta().Hier = false;
    r.Sta().NurKern = true;
    const QByteArray bytes = Stored(r);
    TStaReport back(Face);
    // Each load gets a section freshly opened on the same bytes, so neither depends on how far the
    // other has read.
    back.Sta().BlockLoad(*OpenSection(bytes), true);
    back.BlockLoad(*OpenSection(bytes), false);
    EXPECT_FALSE(back.Sta().StandortGebiet);
    EXPECT_FALSE(back.Sta().Hier);
    EXPECT_TRUE(back.Sta().NurKern);
    back.SetNew();
    EXPECT_TRUE(back.Sta().StandortGebiet && back.Sta().Hier && !back.Sta().NurKern);

    // The frame: each control rebuilds the report at once.
    TReportTables tables;
    tables.OGFace = &Face;
    TfraSTAReport frame;
    frame.Init(tables, nullptr);
    frame.SetActive(true);
    EXPECT_TRUE(frame.rbRepSG->isChecked());
    // click() acts like the user's click and also emits clicked(), which setChecked() would not.
    frame.rbRepGS->click();
    frame.chkKernOnly->click();
    EXPECT_FALSE(frame.StaReport()->Sta().StandortGebiet);
    EXPECT_TRUE(frame.StaReport()->Sta().NurKern);
    // No change is left pending, so the clicks themselves have brought the report up to date.
    EXPECT_EQ(frame.StaReport()->GetChange(), chNone);
    // Flensburg and Sylt; Husum is nobody's core.
    EXPECT_EQ(frame.StaReport()->Sta().Gemeinden.size(), 2u);
}
