// The newspapers report, the summary and the MA groups report, on a plan of the small demo set
// with a few districts and newspapers booked.
#include "KindsFixture.h"
#include "engine/unReportBlocks.h"
#include "fields/unZViewFIDs.h"
#include "za/frZAReport.h"
#include "za/unZAReport.h"
#include "za/unZAReportBlocks.h"

#include <QCheckBox>
#include <QComboBox>

#include <set>

namespace {

// Every row of the matrix in pre-order with its depth.
std::vector<std::pair<const TMatrixRow*, int>> AllMatrixRows(const TMatrix& m) {
    std::vector<std::pair<const TMatrixRow*, int>> out;
    auto walk = [&](auto& self, const TMatrixItems& items, int depth) -> void {
        for (const auto& i : items) {
            out.emplace_back(static_cast<const TMatrixRow*>(i.get()), depth);
            self(self, i->Children, depth + 1);
        }
    };
    walk(walk, m.Rows, 0);
    return out;
}

// Every state booked, so that the table offers a combination of titles with their editions, and
// that combination booked.
class ZAKinds : public Kinds {
protected:
    void SetUp() override {
        Kinds::SetUp();
        G.SetArt(gaLand);
        for (const auto& r : G.Rows())
            P.GView().SetBelegung(*static_cast<TGRow*>(r.get())->Basis, true);
        P.GView().CompleteBelegung();
        Z.NewRows();
        for (const auto& r : Z.Rows()) {
            TZBasis* b = static_cast<TZRow*>(r.get())->Basis;
            for (const TZBasis* c : b->Children)
                if (!Kombi && !c->Children.empty())
                    Kombi = b;
        }
        ASSERT_TRUE(Kombi);
        Z.ToggleBelegung(*Kombi);
        ASSERT_EQ(Kombi->GetBelegung(), zbVGebucht);
        G.Unlock();
        Z.Unlock();
    }
    TZBasis* Kombi = nullptr;
};

} // namespace

// ---- newspapers report ---------------------------------------------------------------------

TEST_F(ZAKinds, NewspapersReportLevelsInTreeAndFlatView) {
    ShowOnly(Z, {zvName, zvAuflage, zvPreis});
    TZAReport r(Z);
    TZAMatrix& m = r.ZA();
    struct Case {
        qint32 level;
        bool tree;
    };
    for (const Case& c : {Case{0, true}, Case{0, false}, Case{1, true}, Case{2, true}, Case{2, false},
                          Case{9, false}}) {
        SCOPED_TRACE(testing::Message() << c.level << (c.tree ? " tree" : " flat"));
        m.Level = c.level;
        m.Treeview = c.tree;
        r.Build();
        const auto rows = AllMatrixRows(m);
        ASSERT_FALSE(rows.empty());
        int deepest = 0;
        for (const auto& [row, depth] : rows) {
            deepest = std::max(deepest, depth);
            const TZBasis* b = m.BasisOf(*row);
            ASSERT_TRUE(b);
            const TMatrixItem* top = row;
            while (top->Parent)
                top = top->Parent;
            // The tree indents three blanks a level; flat, the line head names the top-level newspaper.
            EXPECT_EQ(row->Name, c.tree ? QString(3 * depth, QLatin1Char(' ')) + b->Name()
                                        : m.BasisOf(static_cast<const TMatrixRow&>(*top))->Name());
            for (qint32 level = 1; level <= m.MaxLevel && !c.tree; ++level) {
                const TMatrixCol* col = m.GetCol(ZALevelColID - 1 + level);
                ASSERT_TRUE(col);
                const QString cell = m.GetValue(*row, *col, vfCooked2).toString();
                if (level > depth) {
                    EXPECT_EQ(cell, QStringLiteral("-"));
                } else if (level == depth) {
                    EXPECT_EQ(cell, b->Name());
                }
            }
        }
        EXPECT_LE(deepest, c.level);
        EXPECT_EQ(m.MaxLevel, deepest);
        if (c.level >= 2) {
            EXPECT_EQ(deepest, 2) << "the small demo set has combinations of titles of editions";
        }
        QStringList heads;
        for (qint32 level = 1; level <= deepest && !c.tree; ++level)
            heads << QStringLiteral("Ebene %1").arg(level);
        heads << ColNames(m).mid(heads.size());
        EXPECT_EQ(ColNames(m), heads);
        EXPECT_EQ(ColIDs(m).back(), qint32(zvPreis));
        EXPECT_EQ(int(ColIDs(m).size()), (c.tree ? 0 : deepest) + 2);
    }
}

TEST_F(ZAKinds, NewspapersReportGroupsAndEachNewspaperOnce) {
    TZAReport r(Z);
    TZAMatrix& m = r.ZA();
    m.Level = ZAMaxLevel;
    struct Case {
        qint32 group;
        std::set<TZBelegung> states; // of the top-level newspapers
    };
    for (const Case& c : {Case{zaAlle, {zbNicht, zbTeil, zbVoll, zbTGebucht, zbVGebucht}},
                          Case{zaGebuchte, {zbTGebucht, zbVGebucht}},
                          Case{zaBelegte, {zbVoll, zbTGebucht, zbVGebucht}}}) {
        SCOPED_TRACE(c.group);
        m.Group = c.group;
        r.Build();
        std::set<const TZBasis*> listed;
        for (const auto& row : m.Rows) {
            const TZBasis* b = m.BasisOf(static_cast<const TMatrixRow&>(*row));
            EXPECT_TRUE(c.states.contains(b->GetBelegung())) << b->Name().toStdString();
            EXPECT_TRUE(listed.insert(b).second) << b->Name().toStdString();
        }
        // Every top-level newspaper of the source that passes is there, unless listed below
        // another one already.
        std::set<const TZBasis*> all(m.Basen.begin(), m.Basen.end());
        const auto& source = c.group == zaGebuchte ? Z.GetBuchungsRows() : Z.Rows();
        for (const auto& sr : source) {
            const TZBasis* b = static_cast<const TZRow&>(*sr).Basis;
            if (c.states.contains(b->GetBelegung())) {
                EXPECT_TRUE(all.contains(b)) << b->Name().toStdString();
            }
        }
        if (c.group == zaGebuchte) {
            // The combination with its titles and their editions, whatever their state; its parts,
            // booked through it, are not listed again on their own.
            ASSERT_TRUE(listed.contains(Kombi));
            const auto kombiRow = std::find_if(m.Rows.begin(), m.Rows.end(), [&](const auto& row) {
                return m.BasisOf(static_cast<const TMatrixRow&>(*row)) == Kombi;
            });
            EXPECT_EQ((*kombiRow)->Depth(), 3);
            for (const TZBasis* part : Kombi->Children)
                EXPECT_FALSE(listed.contains(part)) << part->Name().toStdString();
        }
    }
}

TEST_F(ZAKinds, NewspapersReportFollowsTheTablesSort) {
    TZAReport r(Z);
    Z.AddSortItem(zvAuflage, false);
    r.Build();
    std::vector<const TZBasis*> expected, got;
    std::set<const TZBasis*> seen;
    for (TFieldRow* t : SortedTop(Z))
        if (const TZBasis* b = static_cast<TZRow*>(t)->Basis; seen.insert(b).second)
            expected.push_back(b);
    for (const auto& row : r.Matrix().Rows)
        got.push_back(r.ZA().BasisOf(static_cast<const TMatrixRow&>(*row)));
    EXPECT_EQ(got, expected);
}

TEST_F(ZAKinds, NewspapersReportCaptionsWidthsAndTableHead) {
    ShowOnly(Z, {zvName, zvFocusAuflage, zvFocusEPaper, zvArt});
    P.ZView().GFocusedName = QStringLiteral("Bonn");
    TZAReport r(Z);
    r.ZA().Treeview = false;
    r.ZA().Level = 1;
    r.Build();
    EXPECT_EQ(ColNames(r.Matrix()),
              (QStringList{QStringLiteral("Ebene 1"), QStringLiteral("Auflage in Bonn"),
                           QStringLiteral("E-Paper in Bonn"), Z.Fields.GetField(zvArt)->Name}));
    EXPECT_TRUE(static_cast<const TMatrixCol&>(*r.Matrix().Cols[0]).LeftAligned);
    EXPECT_FALSE(static_cast<const TMatrixCol&>(*r.Matrix().Cols[1]).LeftAligned);
    Z.Fields.SetWidth(zvFocusAuflage, 25);
    EXPECT_EQ(r.GetWidth(r.ZA().GetCol(zvFocusAuflage)), 100);
    EXPECT_EQ(r.GetWidth(r.ZA().GetCol(ZALevelColID)), 80);
    EXPECT_EQ(r.GetWidth(nullptr), 120);
    EXPECT_EQ(r.PhysicalPage.Orientation, 1);
    TPartInfo head;
    head.Part = rpTableHead;
    P.ZView().Setup->Aus->WE = true;
    EXPECT_EQ(r.GetText(head), QStringLiteral("#JC#F2Zeitungsauswahl\r\n#F3(Wochenende)"));
}

TEST_F(ZAKinds, NewspapersReportSettingsBlock) {
    TZAReport r(Z);
    r.ZA().Level = 3;
    r.ZA().Group = zaBelegte;
    r.ZA().Treeview = false;
    r.ZA().MultiCopy = true;
    const QByteArray bytes = Stored(r);
    TZAReport back(Z);
    back.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(back.ZA().Level, 3);
    EXPECT_EQ(back.ZA().Group, zaBelegte);
    EXPECT_FALSE(back.ZA().Treeview);
    EXPECT_TRUE(back.ZA().MultiCopy);
    EXPECT_EQ(Stored(back), bytes);

    // Without the tree-view leaf the tree; out of range levels and groups held to the offered ones.
    struct Case {
        qint32 level, group;
        qint32 wantLevel, wantGroup;
    };
    for (const Case& c : {Case{42, -3, 9, 0}, Case{-1, 7, 0, 2}, Case{5, 1, 5, 1}}) {
        SCOPED_TRACE(c.level);
        const QByteArray old = Written([&](TBlockStream& s) {
            s.WriteBegin(bkCustomReport::Section);
            s.WriteBegin(bkZAMatrix::Section);
            s.WriteLon(bkZAMatrix::Level, c.level);
            s.WriteLon(bkZAMatrix::Group, c.group);
            s.WriteEnd(bkZAMatrix::Section);
            s.WriteEnd(bkCustomReport::Section);
        });
        TZAReport d(Z);
        d.ZA().Treeview = false;
        d.BlockLoad(*OpenSection(old), false);
        EXPECT_TRUE(d.ZA().Treeview);
        EXPECT_EQ(d.ZA().Level, c.wantLevel);
        EXPECT_EQ(d.ZA().Group, c.wantGroup);
    }
    TZAReport inserted(Z);
    inserted.BlockLoad(*OpenSection(bytes), true);
    EXPECT_EQ(inserted.ZA().Level, 0);
}

TEST_F(ZAKinds, NewspapersFrameRebuildsOnEveryChoice) {
    TfraZAReport f;
    f.Init({&P, &G, &Z, nullptr, nullptr}, nullptr);
    f.SetActive(true);
    const std::size_t all = f.ZAReport()->Matrix().Rows.size();
    EXPECT_EQ(f.cmbLevel->count(), 10);
    EXPECT_EQ(f.cmbLevel->currentText(), QStringLiteral("nur Ebene 0"));
    EXPECT_TRUE(f.chkTreeview->isChecked());

    f.cmbGroup->setCurrentIndex(zaGebuchte);
    Q_EMIT f.cmbGroup->activated(zaGebuchte);
    EXPECT_EQ(f.ZAReport()->GetChange(), chNone);
    EXPECT_LT(f.ZAReport()->Matrix().Rows.size(), all);
    f.cmbLevel->setCurrentIndex(2);
    Q_EMIT f.cmbLevel->activated(2);
    f.chkTreeview->setChecked(false);
    EXPECT_EQ(f.ZAReport()->ZA().Level, 2);
    EXPECT_FALSE(f.ZAReport()->ZA().Treeview);
    EXPECT_TRUE(f.ZAReport()->Matrix().GetCol(ZALevelColID));

    // A level beyond the box shows its last item.
    f.ZAReport()->ZA().Level = 12;
    f.ShowValues();
    EXPECT_EQ(f.cmbLevel->currentIndex(), 9);
    f.Done();
}
