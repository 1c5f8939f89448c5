// tests/reports/MACrossReportTest.cpp
// The cross table report on the cross table of a plan of the small demo set: its column levels,
// rows, values, widths, head, clipboard, group and plan-file section.
#include "FaceTestSupport.h"
#include "KindsFixture.h"
#include "macross/unMACrossFace.h"
#include "gui/unControls.h"
#include "macross/frMAKReport.h"
#include "macross/unMAKReport.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"

#include <QComboBox>

namespace {

struct MACross : ::testing::Test {
    TDemoPlan D;
    TPlan& P = D.Plan;
    TMACrossFace Face{P};

    void SetUp() override { Face.SetNew(); }
    TMACross& Cross() { return Face.Cross; }
    const TMAData& Data() { return P.MAView().Data(); }

    // The first two answers of the survey's first question other than the total.
    std::vector<const TMAItem*> Answers() {
        std::vector<const TMAItem*> l;
        qint32 konst = -1;
        for (qint32 i = 0; i < Data().ItemCount() && l.size() < 2; ++i) {
            const TMAItem* a = Data().Item(i);
            if (a->Rec.Konst == Data().GesKonst() || (konst >= 0 && a->Rec.Konst != konst))
                continue;
            konst = a->Rec.Konst;
            l.push_back(a);
        }
        return l;
    }
    void Add(TMACrossItems& items, std::unique_ptr<TMACrossItem> i) {
        i->ID = Cross().GetNewCID();
        items.push_back(std::move(i));
    }
    qint32 AddGroup(const QString& name) {
        auto g = P.MAView().NewGroup();
        g->ID = P.MAView().GetNewGID();
        g->Name = name;
        return P.MAView().AddGroup(std::move(g))->ID;
    }
    void Build() {
        Face.Build();
        Face.Unlock();
    }
    qint32 FieldID(qint32 cid, TMACrossResult cr) {
        for (qint32 i = 0; i < Face.Fields.Count(); ++i)
            if (auto* f = static_cast<TMACrossField*>(Face.Fields.Get(i)); f->CID == cid && f->CResult == cr)
                return f->ID;
        return 0;
    }
};

// The column tree as "band/sub-band/leaf" paths of its leaves.
QStringList Paths(const TMatrixItems& cols, const QString& above = QString()) {
    QStringList out;
    for (const auto& c : cols) {
        const QString path = above + static_cast<const TMatrixCol&>(*c).Name;
        if (c->Children.empty())
            out << path;
        else
            out << Paths(c->Children, path + u'/');
    }
    return out;
}

const TMatrixCol* Leaf(const TMatrixItems& cols, qint32 id) {
    for (const auto& c : cols) {
        const auto& col = static_cast<const TMatrixCol&>(*c);
        if (col.Children.empty() && col.ID == id)
            return &col;
        if (const TMatrixCol* found = Leaf(c->Children, id))
            return found;
    }
    return nullptr;
}

} // namespace

// The band level only when a column item has a characteristic; a hidden result column is left out.
TEST_F(MACross, ColumnLevels) {
    const auto answers = Answers();
    ASSERT_EQ(answers.size(), 2u);
    const QString a0 = Data().GetName(answers[0]->Rec.WName);
    const QString a1 = Data().GetName(answers[1]->Rec.WName);
    struct Case {
        const char* name;
        bool merkmal; // column items with the characteristic "Alter" (else target groups, no band text)
        bool hideTsd; // the "Tsd" column of the second item hidden
        QStringList paths;
    };
    // The base columns' band has no text.
    const QString band = QStringLiteral("/Basis/"), base = QStringLiteral("Basis/");
    const std::vector<Case> cases{
        {"bands",
         true,
         false,
         {band + "Fälle", band + "Tsd", band + "Basis%", band + "Zeile[%]", band + "Spalte[%]", band + "Index",
          "Alter/" + a0 + "/Fälle", "Alter/" + a0 + "/Tsd", "Alter/" + a0 + "/Basis%", "Alter/" + a0 + "/Zeile[%]",
          "Alter/" + a0 + "/Spalte[%]", "Alter/" + a0 + "/Index", "Alter/" + a1 + "/Fälle", "Alter/" + a1 + "/Tsd",
          "Alter/" + a1 + "/Basis%", "Alter/" + a1 + "/Zeile[%]", "Alter/" + a1 + "/Spalte[%]",
          "Alter/" + a1 + "/Index"}},
        {"no band texts, one column hidden",
         false,
         true,
         {base + "Fälle", base + "Tsd", base + "Basis%", base + "Zeile[%]", base + "Spalte[%]", base + "Index",
          "G1/Fälle", "G1/Tsd", "G1/Basis%", "G1/Zeile[%]", "G1/Spalte[%]", "G1/Index", "G2/Fälle", "G2/Basis%",
          "G2/Zeile[%]", "G2/Spalte[%]", "G2/Index"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Face.SetNew();
        if (c.merkmal) {
            for (const TMAItem* a : answers)
                Add(Cross().Cols, NewMerkmalItem(Data(), *a, QStringLiteral("Alter")));
        } else {
            Add(Cross().Cols, NewGroupItem(GIDGesamt, QStringLiteral("G1")));
            Add(Cross().Cols, NewGroupItem(GIDGesamt, QStringLiteral("G2")));
        }
        Build();
        const qint32 hidden = FieldID(Cross().Cols[1]->ID, crTsd);
        if (c.hideTsd)
            Face.Fields.SetVisible(hidden, false);
        TMAKReport r(Face);
        r.Build();
        const TMatrix& m = r.Matrix();
        EXPECT_EQ(Paths(m.Cols), c.paths);
        // Sub-bands are roots without band texts; band and sub-band columns take their leaves' width.
        EXPECT_EQ(m.Cols.size(), c.merkmal ? 2u : 3u);
        for (const auto& col : m.Cols)
            EXPECT_EQ(r.GetWidth(static_cast<const TMatrixCol*>(col.get())), 0);
        const TMatrixCol* leaf = Leaf(m.Cols, FieldID(Cross().Cols[0]->ID, crFal));
        ASSERT_TRUE(leaf);
        EXPECT_EQ(r.GetWidth(leaf), Face.Fields.GetWidth(leaf->ID) * 4);
        EXPECT_FALSE(leaf->LeftAligned);
        EXPECT_EQ(r.GetWidth(nullptr), 120);
        EXPECT_EQ(Leaf(m.Cols, hidden) == nullptr, c.hideTsd);
    }
}

// The rows of the table with their children; a characteristic's own line, the header of its
// answers, stays empty.
TEST_F(MACross, RowsAndEmptyHeaderRows) {
    const auto answers = Answers();
    ASSERT_EQ(answers.size(), 2u);
    for (const TMAItem* a : answers)
        Add(Cross().Rows, NewMerkmalItem(Data(), *a, QStringLiteral("Alter")));
    Add(Cross().Rows, NewGroupItem(GIDGesamt, QStringLiteral("Alle")));
    Build();
    TMAKReport r(Face);
    r.Build();
    const TMatrix& m = r.Matrix();
    const QString a0 = Data().GetName(answers[0]->Rec.WName);
    const QString a1 = Data().GetName(answers[1]->Rec.WName);
    EXPECT_EQ(RowNames(m), (QStringList{"Basis", "Alter", "   " + a0, "   " + a1, "Alle"}));
    const TMatrixCol* faelle = Leaf(m.Cols, FieldID(0, crFal));
    ASSERT_TRUE(faelle);
    const auto value = [&](const TMatrixItem& row) {
        return r.Matrix().GetValue(static_cast<const TMatrixRow&>(row), *faelle, vfCooked1).toString();
    };
    ASSERT_EQ(m.Rows.size(), 3u);
    EXPECT_TRUE(value(*m.Rows[1]).isEmpty());
    for (const TMatrixItem* row : {m.Rows[0].get(), m.Rows[1]->Children[0].get(), m.Rows[2].get()}) {
        const auto& mr = static_cast<const TMatrixRow&>(*row);
        EXPECT_EQ(value(*row), Face.AllRows()[std::size_t(mr.ID)]->GetValue(FieldID(0, crFal), vfCooked1).toString())
            << mr.Name.toStdString();
        EXPECT_FALSE(value(*row).isEmpty()) << mr.Name.toStdString();
    }
    // Band and sub-band columns hold nothing.
    EXPECT_TRUE(
        r.Matrix()
            .GetValue(static_cast<const TMatrixRow&>(*m.Rows[0]), static_cast<const TMatrixCol&>(*m.Cols[0]), vfCooked1)
            .toString()
            .isEmpty());
}

// Past 1,700 result columns the field IDs reach 2000 and more: each leaf keeps its own width and
// place under its sub-band. Such fields are appended by hand; building that many is slow.
TEST_F(MACross, HighFieldIDsKeepTheirWidthsAndPlaces) {
    Build();
    Face.Subbands.append(QStringLiteral("G"));
    for (qint32 id : {2000, 2001, 2002}) {
        auto f = std::make_unique<TMACrossField>();
        f->ID = id;
        f->Kind = fkNum;
        f->Name = QStringLiteral("F%1").arg(id);
        f->Subband = qint32(Face.Subbands.size()) - 1;
        Face.Fields.Add(std::move(f));
        Face.Fields.SetVisible(id, true);
        Face.Fields.SetWidth(id, id - 1990);
    }
    TMAKReport r(Face);
    r.Build();
    const QStringList paths = Paths(r.Matrix().Cols);
    EXPECT_EQ(paths.mid(paths.size() - 3), (QStringList{"G/F2000", "G/F2001", "G/F2002"}));
    for (qint32 id : {2000, 2001, 2002}) {
        const TMatrixCol* leaf = Leaf(r.Matrix().Cols, id);
        ASSERT_TRUE(leaf) << id;
        EXPECT_EQ(r.GetWidth(leaf), (id - 1990) * 4) << id;
    }
}

// The head names the group under the caption; the copy has the group's name as its title, and
// the report's group is the shared table's at every build.
TEST_F(MACross, HeadClipboardAndGroup) {
    const qint32 gid = AddGroup(QStringLiteral("Leser"));
    Build();
    TMAKReport r(Face);
    r.MAK().Group.GID = gid;
    Cross().GID = 4711;
    r.Build();
    EXPECT_EQ(Cross().GID, gid);
    TPartInfo head;
    head.Part = rpTableHead;
    EXPECT_EQ(r.GetText(head), "#JC" + TRepParam::RSToFont(rpTableHead) + "MA-Kreuztabelle\r\n" +
                                   TRepParam::RSToFont(rpColHead) + "Leser");
    EXPECT_EQ(r.GetPartLines(rpColHead), 2);
    TClipboardProbe clip;
    r.ToClipboard();
    EXPECT_TRUE(clip.Text.startsWith(QStringLiteral("Leser\r\n"))) << clip.Text.left(40).toStdString();
}

// A group deleted after the report chose it: the report, the table and the box use the whole
// population, at every build.
TEST_F(MACross, AGroupThatIsGoneCountsAsTheWholePopulation) {
    Build();
    TReportTables tables;
    tables.CFace = &Face;
    const qint32 gid = AddGroup(QStringLiteral("Leser"));
    TfraMAKReport frame;
    frame.Init(tables, nullptr);
    frame.ShowValues();
    ComboSelectObject(*frame.cmbGroup, gid);
    Q_EMIT frame.cmbGroup->activated(frame.cmbGroup->currentIndex());
    EXPECT_EQ(Cross().GID, gid);
    P.MAView().DeleteGroup(gid);
    frame.ShowValues();
    EXPECT_EQ(ComboObject(*frame.cmbGroup).toInt(), GIDGesamt);
    Cross().GID = gid;
    frame.Report()->Build();
    EXPECT_EQ(Cross().GID, GIDGesamt);
    EXPECT_EQ(frame.MAKReport()->MAK().Group.GID, GIDGesamt);
}

// The group is kept in the report's own section; inserting a plan leaves it, a new plan resets
// it, and a group that is gone reads as the whole population.
TEST_F(MACross, GroupKeptInThePlanFile) {
    const qint32 gid = AddGroup(QStringLiteral("Leser"));
    TMAKReport r(Face);
    TMAPlanGroup& g = r.MAK().Group;
    g.GID = gid;
    const QByteArray bytes = Stored(r);
    g.GID = 7;
    r.BlockLoad(*OpenSection(bytes), true);
    EXPECT_EQ(g.GID, 7);
    r.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(g.GID, gid);
    P.MAView().DeleteGroup(gid);
    EXPECT_EQ(g.ValidGID(), GIDGesamt);
    r.SetNew();
    EXPECT_EQ(g.GID, GIDGesamt);
}
