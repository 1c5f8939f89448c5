// The newspapers report, the summary and the MA groups report, on a plan of the small demo set
// with a few districts and newspapers booked.
#include "KindsFixture.h"
#include "engine/unReportBlocks.h"
#include "fields/unZViewFIDs.h"
#include "booking/unBuchung.h"
#include "gebiete/frGAReport.h"
#include "gui/unControls.h"
#include "booking/unZSetup.h"
#include "zielgruppen/frMAGReport.h"
#include "zielgruppen/unMAGReport.h"
#include "zielgruppen/unMAGReportBlocks.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "tot/frTotReport.h"
#include "tot/unTotReport.h"
#include "zeitungen/frZAReport.h"
#include "zeitungen/unZAReport.h"
#include "zeitungen/unZAReportBlocks.h"
#include "zig/frZiGReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include <functional>
#include <memory>
#include <set>

namespace {

// Every row of the matrix in pre-order with its depth.
std::vector<std::pair<const TMatrixRow*, int>> AllMatrixRows(const TMatrix& m) {
    std::vector<std::pair<const TMatrixRow*, int>> out;
    // A lambda has no name for itself inside its body, so it is handed in as the first argument to
    // call itself for the children. A row is added before its children, which gives the pre-order.
    // The pointers lead into the matrix and are good only as long as its rows are.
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
    // The order matters: the states are booked first, then the newspaper table gets its rows for
    // them, and only among those rows can a combination be found and booked.
    void SetUp() override {
        Kinds::SetUp();
        G.SetArt(gaLand);
        for (const auto& r : G.Rows())
            P.GView().SetBelegung(*static_cast<TGRow*>(r.get())->Basis, true);
        P.GView().CompleteBelegung();
        Z.NewRows();
        for (const auto& r : Z.Rows()) {
            TZBasis* b = static_cast<TZRow*>(r.get())->Basis;
            // The first newspaper with a part that has parts itself, that is, one with three
            // levels: the combination, its titles and their editions. The levels test and the
            // depth of 3 checked for booked newspapers rest on this choice.
            for (const TZBasis* c : b->Children)
                if (!Kombi && !c->Children.empty())
                    Kombi = b;
        }
        ASSERT_TRUE(Kombi);
        Z.ToggleBelegung(*Kombi);
        // A toggle depends on the state before it, so the result is checked: the tests below need
        // the combination fully booked.
        ASSERT_EQ(Kombi->GetBelegung(), zbVGebucht);
        G.Unlock();
        Z.Unlock();
    }
    TZBasis* Kombi = nullptr;
};

} // namespace

// ---- newspapers report ---------------------------------------------------------------------

TEST_F(ZAKinds, NewspapersReportLevelsInTreeAndFlatView) {
    // The name goes into the line head, which leaves two field columns, circulation and price. The
    // column count at the end of the loop builds on these two.
    ShowOnly(Z, {zvName, zvAuflage, zvPreis});
    TZAReport r(Z);
    TZAMatrix& m = r.ZA();
    struct Case {
        qint32 level;
        bool tree;
    };
    for (const Case& c :
         {Case{0, true}, Case{0, false}, Case{1, true}, Case{2, true}, Case{2, false}, Case{9, false}}) {
        SCOPED_TRACE(testing::Message() << c.level << (c.tree ? " tree" : " flat"));
        m.Level = c.level;
        m.Treeview = c.tree;
        r.Build();
        const auto rows = AllMatrixRows(m);
        ASSERT_FALSE(rows.empty());
        // The greatest depth found among the rows, with top-level newspapers at 0. It is compared
        // with the level asked for and with the level the matrix reports.
        int deepest = 0;
        for (const auto& [row, depth] : rows) {
            deepest = std::max(deepest, depth);
            const TZBasis* b = m.BasisOf(*row);
            ASSERT_TRUE(b);
            // In the flat view a row at any depth carries the name of its topmost ancestor, so the
            // test climbs up to the row without a parent.
            const TMatrixItem* top = row;
            while (top->Parent)
                top = top->Parent;
            // The tree indents three blanks a level; flat, the line head names the top-level newspaper.
            EXPECT_EQ(row->Name, c.tree ? QString(3 * depth, QLatin1Char(' ')) + b->Name()
                                        : m.BasisOf(static_cast<const TMatrixRow&>(*top))->Name());
            // Level 1 has the column ZALevelColID, the next ones follow on. A row shows its own
            // name in the column of its depth and a dash in the deeper ones: at depth 1 of 2 the
            // cells are the name and "-", at depth 0 both are "-".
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
        // MaxLevel is the depth the rows really reach, not the one asked for. With level 9 it is
        // 2, and the flat view has two level columns rather than nine.
        EXPECT_EQ(m.MaxLevel, deepest);
        if (c.level >= 2) {
            EXPECT_EQ(deepest, 2) << "the small demo set has combinations of titles of editions";
        }
        QStringList heads;
        for (qint32 level = 1; level <= deepest && !c.tree; ++level)
            heads << QStringLiteral("Ebene %1").arg(level);
        // The rest of the expected list is taken from the matrix itself, so this comparison checks
        // the level captions at the front; the last column and the number of columns are checked
        // separately.
        heads << ColNames(m).mid(heads.size());
        EXPECT_EQ(ColNames(m), heads);
        EXPECT_EQ(ColIDs(m).back(), qint32(zvPreis));
        EXPECT_EQ(int(ColIDs(m).size()), (c.tree ? 0 : deepest) + 2);
    }
}

TEST_F(ZAKinds, NewspapersReportGroupsAndEachNewspaperOnce) {
    TZAReport r(Z);
    TZAMatrix& m = r.ZA();
    // With the deepest level set, the parts of a booked combination are in the matrix below it,
    // which the checks on double entries need.
    m.Level = ZAMaxLevel;
    struct Case {
        qint32 group;
        std::set<TZBelegung> states; // of the top-level newspapers
    };
    for (const Case& c :
         {Case{zaAlle, {zbNicht, zbTeil, zbVoll, zbTGebucht, zbVGebucht}}, Case{zaGebuchte, {zbTGebucht, zbVGebucht}},
          Case{zaBelegte, {zbVoll, zbTGebucht, zbVGebucht}}}) {
        SCOPED_TRACE(c.group);
        m.Group = c.group;
        r.Build();
        std::set<const TZBasis*> listed;
        for (const auto& row : m.Rows) {
            const TZBasis* b = m.BasisOf(static_cast<const TMatrixRow&>(*row));
            EXPECT_TRUE(c.states.contains(b->GetBelegung())) << b->Name().toStdString();
            // insert reports false for a newspaper that is already in the set, so a second
            // top-level row for the same one fails here.
            EXPECT_TRUE(listed.insert(b).second) << b->Name().toStdString();
        }
        // Every top-level newspaper of the source that passes is there, unless listed below
        // another one already.
        std::set<const TZBasis*> all(m.Basen.begin(), m.Basen.end());
        // The booked group draws on the rows of the bookings, the two others on the rows of the
        // newspaper table, so the expected newspapers must come from the same source.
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
            // Depth counts the row itself: combination, title and edition make 3. The iterator can
            // be read because the check above has shown that the combination is listed.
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
    // The sorted table rows may name a newspaper more than once, while the report lists it once.
    // The set lets only the first appearance through, which fixes the place expected in the
    // report.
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
    // The two focus columns carry this name in their captions. It is set before the build so that
    // "Auflage in Bonn" can be expected afterwards.
    P.ZView().GFocusedName = QStringLiteral("Bonn");
    TZAReport r(Z);
    r.ZA().Treeview = false;
    r.ZA().Level = 1;
    r.Build();
    EXPECT_EQ(ColNames(r.Matrix()), (QStringList{QStringLiteral("Ebene 1"), QStringLiteral("Auflage in Bonn"),
                                                 QStringLiteral("E-Paper in Bonn"), Z.Fields.GetField(zvArt)->Name}));
    EXPECT_TRUE(static_cast<const TMatrixCol&>(*r.Matrix().Cols[0]).LeftAligned);
    EXPECT_FALSE(static_cast<const TMatrixCol&>(*r.Matrix().Cols[1]).LeftAligned);
    // The width of a table field is taken times four: 25 gives 100. It is set after the build and
    // still counts, so the report asks the table's field when the width is wanted. A level column
    // has no such field and gets a fixed 80.
    Z.Fields.SetWidth(zvFocusAuflage, 25);
    EXPECT_EQ(r.GetWidth(r.ZA().GetCol(zvFocusAuflage)), 100);
    EXPECT_EQ(r.GetWidth(r.ZA().GetCol(ZALevelColID)), 80);
    EXPECT_EQ(r.GetWidth(nullptr), 120);
    EXPECT_EQ(r.PhysicalPage.Orientation, 1);
    TPartInfo head;
    head.Part = rpTableHead;
    // Changed after the build and without another one: the head text is put together from the
    // plan's setup when it is asked for.
    P.ZView().Setup->Aus->WE = true;
    EXPECT_EQ(r.GetText(head), QStringLiteral("#JC#F2Zeitungsauswahl\r\n#F3(Wochenende)"));
}

TEST_F(ZAKinds, NewspapersReportSettingsBlock) {
    TZAReport r(Z);
    // Level 3 and the tree switched off differ from what a new report starts with, level 0 and the
    // tree on, so a setting that was not stored or not read back would show.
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
    // Storing the loaded report again must give the same bytes, which also covers anything in the
    // block that the single checks above do not look at.
    EXPECT_EQ(Stored(back), bytes);

    // Without the tree-view leaf the tree; out of range levels and groups held to the offered ones.
    struct Case {
        qint32 level, group;
        // Levels are held to 0 to 9 and groups to 0 to 2: 42 becomes 9, -3 becomes 0, and 7
        // becomes 2. The last case lies inside both ranges and must come through unchanged.
        qint32 wantLevel, wantGroup;
    };
    for (const Case& c : {Case{42, -3, 9, 0}, Case{-1, 7, 0, 2}, Case{5, 1, 5, 1}}) {
        SCOPED_TRACE(c.level);
        // The block is written by hand, with the matrix section inside the report's section,
        // because a report's own storing would add the tree-view leaf that is to be absent here.
        const QByteArray old = Written([&](TBlockStream& s) {
            s.WriteBegin(bkCustomReport::Section);
            s.WriteBegin(bkZAMatrix::Section);
            s.WriteLon(bkZAMatrix::Level, c.level);
            s.WriteLon(bkZAMatrix::Group, c.group);
            s.WriteEnd(bkZAMatrix::Section);
            s.WriteEnd(bkCustomReport::Section);
        });
        TZAReport d(Z);
        // Switched off before loading, so that the tree can only come from the loading and not
        // from the starting value.
        d.ZA().Treeview = false;
        d.BlockLoad(*OpenSection(old), false);
        EXPECT_TRUE(d.ZA().Treeview);
        EXPECT_EQ(d.ZA().Level, c.wantLevel);
        EXPECT_EQ(d.ZA().Group, c.wantGroup);
    }
    TZAReport inserted(Z);
    // Inserting a plan leaves the settings of the report as they are: the level stays at the
    // starting value 0, although the bytes hold 3.
    inserted.BlockLoad(*OpenSection(bytes), true);
    EXPECT_EQ(inserted.ZA().Level, 0);
}

TEST_F(ZAKinds, NewspapersFrameRebuildsOnEveryChoice) {
    TfraZAReport f;
    f.Init({&P, &G, &Z, nullptr, nullptr}, nullptr);
    f.SetActive(true);
    // The number of rows with the starting group, kept to compare with the booked newspapers,
    // which must be fewer.
    const std::size_t all = f.ZAReport()->Matrix().Rows.size();
    // One item for each level from 0 to 9, so the index in the box is the level itself.
    EXPECT_EQ(f.cmbLevel->count(), 10);
    EXPECT_EQ(f.cmbLevel->currentText(), QStringLiteral("nur Ebene 0"));
    EXPECT_TRUE(f.chkTreeview->isChecked());

    f.cmbGroup->setCurrentIndex(zaGebuchte);
    // Setting the index in code does not make Qt emit activated, so the signal is sent by hand.
    // The frame must then rebuild at once, which leaves no change pending on the report.
    Q_EMIT f.cmbGroup->activated(zaGebuchte);
    EXPECT_EQ(f.ZAReport()->GetChange(), chNone);
    EXPECT_LT(f.ZAReport()->Matrix().Rows.size(), all);
    f.cmbLevel->setCurrentIndex(2);
    Q_EMIT f.cmbLevel->activated(2);
    // No signal is sent by hand here, as setChecked emits toggled itself when the state changes.
    // The level column found below shows that the matrix was rebuilt in the flat view.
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

// ---- summary -------------------------------------------------------------------------------

namespace {

// A section is a top-level row, and its children are its lines. An index past the end throws, so a
// missing section fails the test instead of reading outside the list.
TMatrixRow& Section(const TMatrix& m, int i) { return static_cast<TMatrixRow&>(*m.Rows.at(std::size_t(i))); }
TMatrixRow& Child(const TMatrix& m, int section, int i) {
    return static_cast<TMatrixRow&>(*Section(m, section).Children.at(std::size_t(i)));
}
// The left halves of a section's lines. Left and right halves are lists of their own that share
// the rows, so the shorter one is filled up with empty texts.
QStringList Heads(const TMatrix& m, int section) {
    QStringList out;
    for (const auto& c : Section(m, section).Children)
        out << static_cast<const TMatrixRow&>(*c).Name;
    return out;
}
// The right halves of the same lines, read from the first column. The tab inside or at the end of
// a text belongs to it and must stand in the expected strings.
QStringList Cells(TTotMatrix& m, int section) {
    QStringList out;
    for (const auto& c : Section(m, section).Children)
        out << m.GetValue(static_cast<const TMatrixRow&>(*c), static_cast<const TMatrixCol&>(*m.Cols[0]), vfCooked2)
                   .toString();
    return out;
}

} // namespace

TEST(Summary, APlanWithoutBookings) {
    // The tables are built on the plan and the report on both, so they are declared in this order
    // and go in the reverse one.
    TDemoPlan d;
    TGFace g{d.Plan};
    TZFace z{d.Plan};
    TTotReport r(d.Plan, z, g);
    r.Build();
    TTotMatrix& m = r.Tot();
    ASSERT_EQ(m.Rows.size(), 3u);
    EXPECT_EQ(Section(m, 2).Name, QStringLiteral("Gebuchte Ausgaben\t"));
    EXPECT_EQ(m.GetValue(Section(m, 2), static_cast<const TMatrixCol&>(*m.Cols[0]), vfCooked2).toString(),
              QStringLiteral("Belegte Gebiete\t"));
    // Without bookings there is no edition for the left side, but the title and the blank line of
    // the postcodes remain on the right; so the section has two lines with empty heads.
    EXPECT_EQ(Heads(m, 2), (QStringList{QString(), QString()}));
    EXPECT_EQ(Cells(m, 2), (QStringList{QStringLiteral("PLZ\t"), QStringLiteral("  \t")}));
    EXPECT_EQ(Child(m, 1, 0).Name, QStringLiteral("  Agentur-Netto nach Skonto [€]\t-"));
    EXPECT_EQ(Child(m, 1, 1).Name, QStringLiteral("  Schaltungen\t-"));
    // The survey lines of the population in the booked areas, then empty ones.
    const QStringList cells = Cells(m, 1);
    // Fatal, because lines up to number 11 are read below by index.
    ASSERT_GE(cells.size(), 12);
    EXPECT_EQ(cells[0], QStringLiteral("  Zielgruppe\t") + d.Plan.MAView().GetGroup(TTotMatrix::MAGroup)->Name);
    EXPECT_EQ(cells[9], QStringLiteral("  Kostenart\tAgentur-Netto nach Skonto"));
    EXPECT_TRUE(cells[10].startsWith(QStringLiteral("  Kontakte pro Nutzer\t")));
    EXPECT_EQ(cells[11], QStringLiteral("\t"));
    EXPECT_EQ(Child(m, 0, 5).Name, QString());
    // Half the page width, taken in tenths of the page's unit: the width is divided by ten and
    // rounded, then halved as a whole number. A page 2100 wide would give 210 and then 105.
    EXPECT_EQ(r.GetWidth(nullptr), int(std::nearbyint(r.PhysicalPage.Size().width() / 10.0)) / 2);
    EXPECT_EQ(r.PhysicalPage.Orientation, 0);
    EXPECT_EQ(r.Params.Fonts[rpTableHead].Size, 14);

    // Without the group the figures are empty lines.
    d.Plan.MAView().DeleteGroup(TTotMatrix::MAGroup);
    r.Build();
    EXPECT_EQ(Cells(r.Tot(), 1).front(), QStringLiteral("\t"));
}

TEST(Summary, SpecificationOfAdsAndInserts) {
    TDemoPlan d;
    TGFace g{d.Plan};
    TZFace z{d.Plan};
    TTotReport r(d.Plan, z, g);
    // A reference into the plan's own setup: what the loop changes here is what the next build
    // reads.
    TAusstattung& aus = *d.Plan.ZView().Setup->Aus;
    struct Case {
        TTarifArt art;
        qint32 auflage;
        QStringList cells; // of rows 1300000 to 1500000
    };
    // The colour and the fixing are set once for every case. They show up in the lines of taTS
    // alone; with taBE the same places hold the weight and the number of inserts.
    aus.Farbe = fa4c;
    aus.FarbVar = fvFix;
    aus.Fix = afPro;
    const TAusTeil* ref = aus.GetTeil(aus.Referenz);
    ASSERT_TRUE(ref);
    for (const Case& c :
         {Case{taBE, 12345, {"  Gewicht\t20 g", "  Beilagen\t12 Tsd. Exemplare", "\t"}},
          Case{taBE, 0, {"  Gewicht\t20 g", "  Beilagen\tGesamtauflage", "\t"}},
          Case{taTS, 0, {"  Farbe\t4c - fixiert", "  Fixiert\tProportional", "  Referenzformat\t" + ref->GetName()}}}) {
        SCOPED_TRACE(int(c.art));
        aus.Art = c.art;
        aus.Auflage = c.auflage;
        r.Build();
        // The three lines from number 2 on are those that change with the kind of advertisement;
        // number 1 names the kind itself.
        EXPECT_EQ(Cells(r.Tot(), 0).mid(2, 3), c.cells);
        EXPECT_EQ(Cells(r.Tot(), 0)[1], QStringLiteral("  Art\t") + TarifArtName(c.art));
    }
    EXPECT_EQ(Heads(r.Tot(), 0)[2], QStringLiteral("  Gewünschte Haushaltsabdeckung [%]\t0"));
    EXPECT_EQ(Heads(r.Tot(), 0)[3], QStringLiteral("  Gewünschter Marktanteil [%]\t70"));
}

TEST(Summary, DatesCountOncePerPartOfAnotherNewspapersBooking) {
    // Makes a booking that belongs to no plan, with a newspaper, a number of dates and the
    // newspapers of its parts. A newspaper may be given more than once.
    auto booking = [](qint32 traeger, int dates, std::initializer_list<qint32> parts) {
        auto b = std::make_unique<TBuchung>();
        b->Traeger = traeger;
        for (int i = 0; i < dates; ++i)
            b->NewTermin();
        for (qint32 p : parts)
            b->AddTeil().Traeger = p;
        return b;
    };
    const auto own = booking(100, 2, {});
    const auto kombi = booking(900, 3, {900, 100, 100, 200});
    // Newspaper 100 has 2 dates of its own and 3 for each of its two parts in booking 900, so 8.
    // The part of 900 in its own booking adds nothing: 900 stays at 3. The null entry must be
    // passed over.
    const auto dates = DatesPerNewspaper({own.get(), kombi.get(), nullptr});
    EXPECT_EQ(dates.at(100), 2 + 3 + 3);
    EXPECT_EQ(dates.at(200), 3);
    EXPECT_EQ(dates.at(900), 3);
}

TEST_F(ZAKinds, SummaryListsTheBookedEditionsAndTheStates) {
    const std::vector<std::pair<QString, int>> booked = BookedEditions(P.ZView());
    ASSERT_FALSE(booked.empty());
    // The names are compared by the rules of the locale, as in the lists of the report; a plain
    // comparison of the characters could put umlauts elsewhere.
    EXPECT_TRUE(std::is_sorted(booked.begin(), booked.end(),
                               [](const auto& x, const auto& y) { return x.first.localeAwareCompare(y.first) < 0; }));
    // The combination's members, booked only through it, are no booked editions of their own.
    const QString member = Kombi->Children.back()->Name();
    for (const auto& entry : booked) {
        // Compared with the start of the entry, so an entry that has something after the member's
        // name is caught too.
        EXPECT_FALSE(entry.first.startsWith(member)) << entry.first.toStdString();
    }
    TTotReport r(P, Z, G);
    r.Build();
    const QStringList heads = Heads(r.Tot(), 2);
    ASSERT_FALSE(heads.isEmpty());
    // An entry starts with the second value of its pair in brackets. The first line of the section
    // must be the first entry of BookedEditions, so both have the same order.
    EXPECT_EQ(heads[0], QStringLiteral("[%1]  ").arg(booked[0].second) + booked[0].first + QStringLiteral("\t"));
    // Every state is booked: the states are listed, their districts and municipalities not.
    const QStringList cells = Cells(r.Tot(), 2);
    EXPECT_TRUE(cells.contains(QStringLiteral("Bundesländer\t")));
    EXPECT_FALSE(cells.contains(QStringLiteral("Kreise\t")));
    EXPECT_FALSE(cells.contains(QStringLiteral("Gemeinden\t")));
    const int states = int(G.Rows().size());
    // The right side has the postcode title, its line and the title of the states, then three
    // states a line, rounded up: 16 states would need 3 + 6 = 9 lines. The section is as long as
    // the longer of its two sides.
    EXPECT_EQ(cells.size(), std::max<qsizetype>(heads.size(), 3 + (states + 2) / 3));
    // The first line of states comes after the three lines before it. Three names are joined by
    // two separators, and fewer states by correspondingly fewer.
    EXPECT_EQ(cells[3].count(QStringLiteral("; ")), std::min(states, 3) - 1);
}

TEST_F(Kinds, SummaryListsTheBookedDistrictsAndPostcodes) {
    TTotReport r(P, Z, G);
    r.Build();
    QStringList names;
    for (TGBasis* k : Kreise)
        names << k->Name();
    // The booked districts are expected in the order of the locale, whatever the order in which
    // the fixture booked them.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    const QStringList cells = Cells(r.Tot(), 2);
    // The postcodes come first, then the districts, each with a title line and an indented line
    // below it. The districts of the fixture are expected together on one line.
    EXPECT_EQ(cells.mid(0, 4),
              (QStringList{QStringLiteral("PLZ\t"), QStringLiteral("  ") + P.GView().GetPLZStr() + QStringLiteral("\t"),
                           QStringLiteral("Kreise\t"),
                           QStringLiteral("  ") + names.join(QStringLiteral("; ")) + QStringLiteral("\t")}));
    // The fonts: titles bold, entries plain, section rows in the column-head font.
    TPartInfo info;
    info.Part = rpCell;
    info.Row = &Child(r.Tot(), 2, 2);
    info.Col = r.Tot().Cols[0].get();
    // The stored cell is "Kreise" with a tab; in the text for drawing, the tab has turned into the
    // codes that end the left part. An entry is told from a title by its font code.
    EXPECT_EQ(r.GetText(info), QStringLiteral("#JL#F4Kreise#JR#F5"));
    info.Row = &Child(r.Tot(), 2, 3);
    EXPECT_TRUE(r.GetText(info).startsWith(QStringLiteral("#JL#F5  ")));
    info.Part = rpLineHead;
    info.Row = &Section(r.Tot(), 0);
    EXPECT_EQ(r.GetText(info), QStringLiteral("#JL#F3Zeitungsauswahl#JR#F5"));
    // A line without a name: nothing but the font code is left.
    info.Row = &Child(r.Tot(), 0, 5);
    EXPECT_EQ(r.GetText(info), QStringLiteral("#F4"));
}

TEST_F(Kinds, SummaryTotalsOfTheShownColumns) {
    // The fields that have a total, from both tables. The price is left out here, because it is
    // made visible in every case and must not count as one of the shown totals.
    std::vector<qint32> zTotals, gTotals;
    for (qint32 i = 0; i < Z.Fields.Count(); ++i)
        if (const TField* f = Z.Fields.Get(i); f->HasTotal() && f->ID != zvPreis)
            zTotals.push_back(f->ID);
    for (qint32 i = 0; i < G.Fields.Count(); ++i)
        if (const TField* f = G.Fields.Get(i); f->HasTotal())
            gTotals.push_back(f->ID);
    // The largest case shows twelve totals. With fewer, the index into the second list would run
    // past its end.
    ASSERT_GE(zTotals.size() + gTotals.size(), 12u);
    TTotReport r(P, Z, G);
    struct Case {
        std::size_t shown;
        std::size_t children;
    };
    // The section has the number of shown totals plus three lines, but at least twelve: 7 and 9
    // stay at 12, while 10 gives 13 and 12 gives 15.
    for (const Case& c : {Case{0, 12}, Case{7, 12}, Case{9, 12}, Case{10, 13}, Case{12, 15}}) {
        SCOPED_TRACE(c.shown);
        // Visibility stays with the tables from case to case, so everything is hidden first and
        // then just the wanted number shown.
        for (qint32 i = 0; i < Z.Fields.Count(); ++i)
            Z.Fields.SetVisible(Z.Fields.Col(i).ID, false);
        for (qint32 i = 0; i < G.Fields.Count(); ++i)
            G.Fields.SetVisible(G.Fields.Col(i).ID, false);
        // The price has a total in the table but never here.
        Z.Fields.SetVisible(zvPreis, true);
        // Counts through the two lists as if they were one: past the end of the newspaper totals,
        // the index continues at 0 in the area totals.
        for (std::size_t i = 0; i < c.shown; ++i)
            i < zTotals.size() ? Z.Fields.SetVisible(zTotals[i], true)
                               : G.Fields.SetVisible(gTotals[i - zTotals.size()], true);
        r.Build();
        EXPECT_EQ(Section(r.Tot(), 1).Children.size(), c.children);
        std::set<qint32> ids;
        for (const auto& ch : Section(r.Tot(), 1).Children) {
            // Field numbers of the two tables could coincide, so the rows need IDs that keep them
            // apart; a second row with the same ID would fail here.
            EXPECT_TRUE(ids.insert(static_cast<const TMatrixRow&>(*ch).ID).second);
        }
        // The row of a newspaper field has the field's number added to RowZField, which is how a
        // row for the price would be recognised.
        EXPECT_FALSE(ids.contains(TTotMatrix::RowZField + zvPreis));
    }
}

// ---- MA groups -----------------------------------------------------------------------------

namespace {

// A planner's group on the plan: a leaf of the first items of the survey, the items of each leaf
// answers of the same question where the survey has them.
TMAGroup& AddGroup(TPlan& plan, const QString& name, TMAGebArt art) {
    auto g = plan.MAView().NewGroup();
    g->ID = plan.MAView().GetNewGID();
    g->Name = name;
    g->Art = art;
    // The view owns the group from here on. The reference is for filling in nodes and areas
    // afterwards and must not be used once the group is deleted.
    return *plan.MAView().AddGroup(std::move(g));
}

// The left texts are the row names, the right ones come from m.Text for the first column. Both
// keep their tabs.
QStringList ColumnTexts(TMAGMatrix& m, int section, bool cells) {
    QStringList out;
    for (const auto& c : Section(m, section).Children) {
        const auto& row = static_cast<const TMatrixRow&>(*c);
        out << (cells ? m.Text(row, static_cast<const TMatrixCol*>(m.Cols[0].get())) : row.Name);
    }
    return out;
}

} // namespace

TEST(MAGroups, DefinitionLinesAndRoomForTheSurveyFigures) {
    TDemoPlan d;
    const TMAData& data = *d.Survey;
    // The largest case puts 16 items into the leaf, taken from the survey by index.
    ASSERT_GE(data.ItemCount(), 20);
    TMAGroup& g = AddGroup(d.Plan, QStringLiteral("Viele"), mgKeins);
    auto* leaf = g.Node->AddNode(std::make_unique<TMANode>());
    TMAPlanFace face(d.Plan);
    TMAGReport r(face);
    struct Case {
        int items;
        int children;
    };
    // A leaf of n items shows n + 2 lines, a leaf of one item a single line; then an empty line
    // and the restriction.
    for (const Case& c : {Case{1, 16}, Case{11, 16}, Case{12, 17}, Case{16, 21}}) {
        SCOPED_TRACE(c.items);
        // The same leaf serves every case, so its items are removed first. The group is then set
        // and built again, so that the definition is made from the new items.
        leaf->MAItems.Clear();
        for (int i = 0; i < c.items; ++i)
            leaf->AddMAItem(data.Item(i));
        r.MAG().SetGroup(g.ID);
        r.Build();
        TMAGMatrix& m = r.MAG();
        EXPECT_EQ(Section(m, 0).Name, QStringLiteral("Viele\t"));
        const QStringList heads = ColumnTexts(m, 0, false);
        ASSERT_EQ(heads.size(), c.children);
        const int lines = c.items == 1 ? 1 : c.items + 2;
        EXPECT_EQ(m.Definition.size(), lines + 2);
        const TMAItem* first = leaf->MAItems.Item(0);
        const QString question = data.GetName(first->Rec.MName);
        const QString answer = data.GetName(first->Rec.WName);
        if (c.items == 1) {
            EXPECT_EQ(heads[0],
                      QStringLiteral("  (") + question + QStringLiteral(": ") + answer + QStringLiteral(")\t"));
        } else {
            EXPECT_EQ(heads[0], QStringLiteral("  (") + question + QStringLiteral(":\t"));
            EXPECT_EQ(heads[1], QStringLiteral("     ") + answer + QStringLiteral("\t"));
            EXPECT_TRUE(heads[2].startsWith(QStringLiteral("     oder ")));
            EXPECT_EQ(heads[c.items + 1], QStringLiteral("  )\t"));
        }
        // The empty line and the restriction come directly after the bracket, wherever the number
        // of items has put it.
        EXPECT_EQ(heads[lines], QStringLiteral("\t"));
        EXPECT_EQ(heads[lines + 1], QStringLiteral("Keine Gebietsbeschränkung\t"));
        EXPECT_EQ(heads.back(), QStringLiteral("\t"));
        const QStringList cells = ColumnTexts(m, 0, true);
        // The survey figures keep their line numbers however long the definition on the left is.
        EXPECT_EQ(cells[6], QStringLiteral("Brutto\t"));
        EXPECT_EQ(cells[11], QStringLiteral("Netto\t"));
        EXPECT_TRUE(cells[14].startsWith(QStringLiteral("  € pro 1000 Nutzer\t")));
        // Past the MALines lines of figures, the right side has nothing left to show, even where a
        // long definition makes the section longer.
        for (int i = TMAGMatrix::MALines; i < c.children; ++i)
            EXPECT_EQ(cells[i], QStringLiteral("\t"));
    }
}

TEST(MAGroups, NestedCriteriaWithOperatorsAndNegation) {
    TDemoPlan d;
    const TMAData& data = *d.Survey;
    TMAGroup& g = AddGroup(d.Plan, QStringLiteral("Klammern"), mgKeins);
    // The group's root holds a bracket of two leaves and, after it, a third leaf. The root prints
    // no bracket of its own, so the first line expected is that of the inner one.
    auto* bracket = g.Node->AddNode(std::make_unique<TMANode>());
    bracket->AddNode(std::make_unique<TMANode>())->AddMAItem(data.Item(0));
    auto* second = bracket->AddNode(std::make_unique<TMANode>());
    // The operator belongs to the node it stands in front of and joins it to the node before:
    // "oder nicht" opens the line of the second leaf. The third leaf has none set and is joined by
    // "und".
    second->Op = boOr;
    second->OpNot = true;
    second->AddMAItem(data.Item(1));
    auto* third = g.Node->AddNode(std::make_unique<TMANode>());
    third->AddMAItem(data.Item(2));
    TMAPlanFace face(d.Plan);
    TMAGReport r(face);
    r.MAG().SetGroup(g.ID);
    r.Build();
    auto q = [&](int i) { return data.GetName(data.Item(i)->Rec.MName); };
    auto a = [&](int i) { return data.GetName(data.Item(i)->Rec.WName); };
    // Each leaf of a single answer on one line.
    auto leafLine = [&](int i) { return q(i) + QStringLiteral(": ") + a(i) + QLatin1Char(')'); };
    // Each level of brackets indents by three more blanks, from 2 to 5. The sixth line is the
    // empty one before the restriction, which is not looked at here.
    EXPECT_EQ(r.MAG().Definition.mid(0, 6),
              (QStringList{QStringLiteral("  ("), QStringLiteral("     (") + leafLine(0),
                           QStringLiteral("     oder nicht (") + leafLine(1), QStringLiteral("  )"),
                           QStringLiteral("  und (") + leafLine(2), QString()}));
}

TEST(MAGroups, RestrictionSentencesAndAreas) {
    TDemoPlan d;
    TPlan& plan = d.Plan;
    std::vector<TGebiet> kreise, gemeinden;
    for (const auto& b : plan.GView().Basen) {
        // Four districts are taken so that a line of three overflows by one; two municipalities
        // fit on a single line. The size tests keep the first ones found.
        if (b->Art() == gaKreis && kreise.size() < 4)
            kreise.push_back(b->Gebiet);
        if (b->Art() == gaGem && gemeinden.size() < 2)
            gemeinden.push_back(b->Gebiet);
    }
    ASSERT_EQ(kreise.size(), 4u);
    ASSERT_EQ(gemeinden.size(), 2u);
    const QStringList& pb = d.Survey->PBereiche();
    ASSERT_FALSE(pb.isEmpty());
    struct Case {
        TMAGebArt art;
        // Bits that choose product areas: 1 stands for the first one, pb[0]. With mgWohnort2 the
        // bit changes nothing, and no line follows the sentence.
        TProduktbereiche bereiche;
        bool withKreise;
        QString sentence;
        QStringList after; // definition lines after the sentence
        QString title;
        int kreisLines;
    };
    for (const Case& c :
         {Case{mgEinkaufsort, 0, true, "Zielgebiet ist Einkaufsort für ", {"Poduktbereich FEHLT"}, "Zielgebiet", 2},
          Case{mgKaeuferWohnort, 1, false, "Zielgebiet ist Wohnort des Käufers für ", {"  " + pb[0]}, "Zielgebiet", 0},
          Case{mgWohnort2, 1, false, "Zielgebiet ist Wohnort", {}, "Zielgebiet", 0},
          Case{mgWohnort2, 0, true, "Zielgebiet ist Wohnort", {}, "Zielgebiet", 2}}) {
        SCOPED_TRACE(int(c.art));
        TMAGroup& g = AddGroup(plan, QStringLiteral("G"), c.art);
        g.SetTotal();
        g.Bereiche = c.bereiche;
        // The municipalities are put in before the districts on purpose of the order: the report
        // lists the districts first all the same, so it sorts the areas by kind.
        g.Gebiete = gemeinden;
        if (c.withKreise)
            g.Gebiete.insert(g.Gebiete.end(), kreise.begin(), kreise.end());
        TMAPlanFace face(plan);
        TMAGReport r(face);
        r.MAG().SetGroup(g.ID);
        r.Build();
        TMAGMatrix& m = r.MAG();
        // indexOf looks for a whole line, so "Zielgebiet ist Wohnort" does not match the longer
        // sentence that begins with the same words.
        const qsizetype at = m.Definition.indexOf(c.sentence);
        ASSERT_GE(at, 0);
        // Compared up to the end of the definition, so that any further line after the sentence
        // fails as well.
        EXPECT_EQ(m.Definition.mid(at + 1), c.after);
        EXPECT_EQ(m.Text(Section(m, 1), static_cast<const TMatrixCol*>(m.Cols[0].get())),
                  c.title + QStringLiteral("\t"));
        // Districts three per line, then an empty line before the municipalities.
        QStringList names;
        for (const TGebiet& k : kreise)
            names << GStr(k.Name());
        std::sort(names.begin(), names.end(),
                  [](const QString& x, const QString& y) { return x.localeAwareCompare(y) < 0; });
        QStringList expected;
        // Four sorted names make one line of three and one line with the fourth. The title, both
        // lines and the empty one come before the title of the municipalities.
        if (c.withKreise)
            expected << QStringLiteral("Kreise:") << QStringLiteral("  ") + names.mid(0, 3).join(QStringLiteral(", "))
                     << QStringLiteral("  ") + names[3] << QString();
        expected << QStringLiteral("Gemeinden:");
        EXPECT_EQ(m.Gebiete.mid(0, expected.size()), expected);
        // Besides the lines compared above there is one more, the municipalities together on a
        // line: six lines with districts, two without.
        EXPECT_EQ(m.Gebiete.size(), expected.size() + 1);
        EXPECT_GE(Section(m, 1).Children.size(), std::size_t(m.Gebiete.size()));
    }
}

TEST_F(Kinds, MAGroupOfTheBookedAreasListsThemJoinedByCommas) {
    TMAPlanFace face(P);
    TMAGReport r(face);
    r.MAG().SetGroup(GIDGesamtGebiet);
    ASSERT_TRUE(r.MAG().Group);
    // The kind is changed on the group itself after the choice and before the build, since the
    // build makes the sentence from it.
    r.MAG().Group->Art = mgWohnort1;
    r.Build();
    TMAGMatrix& m = r.MAG();
    ASSERT_EQ(m.Gebiete.size(), 2);
    // For the booked areas the title has no colon and the title of the section is "Gebiet", unlike
    // the planner's own groups with "Kreise:" and "Zielgebiet".
    EXPECT_EQ(m.Gebiete[0], QStringLiteral("Kreise"));
    QStringList names;
    for (TGBasis* k : Kreise)
        names << k->Name();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(m.Gebiete[1], QStringLiteral("  ") + names.join(QStringLiteral(", ")));
    EXPECT_EQ(m.RestrictionTitle(), QStringLiteral("Gebiet"));
    EXPECT_TRUE(m.Definition.contains(QStringLiteral("Gebiet ist Wohnort")));
    // The booked editions head the second section, the titles of the areas are bold.
    const QStringList heads = ColumnTexts(m, 1, false);
    // The booked editions on the left and the two area lines on the right share the rows, so the
    // longer list sets their number.
    EXPECT_EQ(heads.size(), std::max<qsizetype>(qsizetype(m.Ausgaben.size()), 2));
    TPartInfo info;
    info.Part = rpCell;
    info.Col = m.Cols[0].get();
    info.Row = &Child(m, 1, 0);
    EXPECT_EQ(r.GetText(info), QStringLiteral("#JL#F4Kreise#JR#F5"));
    info.Row = &Child(m, 1, 1);
    EXPECT_TRUE(r.GetText(info).startsWith(QStringLiteral("#JL#F5  ")));
}

TEST(MAGroups, AGroupGoneFallsBackToGroupZeroOrShowsNothing) {
    TDemoPlan d;
    TMAGroup& g = AddGroup(d.Plan, QStringLiteral("Weg"), mgKeins);
    g.SetTotal();
    // Copied, because g refers to a group that is deleted below.
    const qint32 gid = g.ID;
    TMAPlanFace face(d.Plan);
    TMAGReport r(face);
    r.MAG().SetGroup(gid);
    const QByteArray stored = Stored(r);
    d.Plan.MAView().DeleteGroup(gid);
    TMAPlanFace backFace(d.Plan);
    TMAGReport back(backFace);
    back.BlockLoad(*OpenSection(stored), false);
    // Loading takes the stored ID as it is, even though the group is gone; the fallback to
    // GIDGesamt happens in the build.
    EXPECT_EQ(back.MAG().GID, gid);
    back.Build();
    EXPECT_EQ(back.MAG().GID, GIDGesamt);
    EXPECT_EQ(Section(back.MAG(), 0).Name, d.Plan.MAView().GetGroup(GIDGesamt)->Name + QStringLiteral("\t"));

    // Neither the group nor group 0: empty sections, no figures read.
    d.Plan.MAView().DeleteGroup(GIDGesamt);
    back.Build();
    EXPECT_FALSE(back.MAG().Group);
    EXPECT_TRUE(back.MAG().Definition.isEmpty());
    EXPECT_EQ(Section(back.MAG(), 0).Name, QStringLiteral("\t"));
    for (const QString& cell : ColumnTexts(back.MAG(), 0, true))
        EXPECT_EQ(cell, QStringLiteral("\t"));
    // The section keeps its minimum of 16 lines without any group, so the layout of the page does
    // not depend on one.
    EXPECT_EQ(Section(back.MAG(), 0).Children.size(), 16u);

    // The leaf alone, as older files may hold it, is read too; inserting reads nothing.
    const QByteArray leafOnly = Written([](TBlockStream& s) {
        // The ID stands directly in the report's section, without the matrix section around it. No
        // group has to exist for this check, as nothing is built.
        s.WriteBegin(bkCustomReport::Section);
        s.WriteLon(bkMAGMatrix::GID, 4711);
        s.WriteEnd(bkCustomReport::Section);
    });
    TMAPlanFace leafFace(d.Plan);
    TMAGReport leaf(leafFace);
    leaf.BlockLoad(*OpenSection(leafOnly), false);
    EXPECT_EQ(leaf.MAG().GID, 4711);
    TMAPlanFace insertedFace(d.Plan);
    TMAGReport inserted(insertedFace);
    inserted.BlockLoad(*OpenSection(stored), true);
    EXPECT_EQ(inserted.MAG().GID, GIDGesamt);
}

TEST_F(Kinds, MAGroupsFrameOffersThePlansGroups) {
    TMAGroup& g = AddGroup(P, QStringLiteral("Leser"), mgKeins);
    g.SetTotal();
    TMAPlanFace maPlan(P);
    TfraMAGReport f;
    TReportTables tables{&P, &G, &Z};
    tables.MFace = &maPlan;
    f.Init(tables, nullptr);
    f.SetActive(true);
    EXPECT_EQ(f.grpGroup->title(), QStringLiteral("MA-Gruppe"));
    // The box has an item for each group of the plan, including the one just added, which
    // therefore has to be there before the frame is set up.
    EXPECT_EQ(f.cmbGroup->count(), int(P.MAView().Groups().size()));
    EXPECT_EQ(ComboObject(*f.cmbGroup).toInt(), GIDGesamt);
    ComboSelectObject(*f.cmbGroup, g.ID);
    // As a choice made in code does not emit activated, the signal is sent by hand. The new
    // section title and the cleared change show that the build has already happened.
    Q_EMIT f.cmbGroup->activated(f.cmbGroup->currentIndex());
    EXPECT_EQ(f.MAGReport()->MAG().GID, g.ID);
    EXPECT_EQ(f.MAGReport()->GetChange(), chNone);
    EXPECT_EQ(Section(f.MAGReport()->MAG(), 0).Name, QStringLiteral("Leser\t"));
    f.Done();
}

// ---- the tables brought up to date --------------------------------------------------------

TEST_F(Kinds, EachFrameShownBringsInTheTablesItReads) {
    TMAPlanFace maPlan(P);
    QString called;
    TReportTables tables{&P, &G, &Z};
    tables.MFace = &maPlan;
    // Returns a function that adds the letter of its table to "called". The string is caught by
    // reference, so the calls of all tables end up in one list in the order they were made; the
    // letter is copied, because the parameter is gone by then.
    const auto mark = [&called](char table) { return [&called, table] { called += QLatin1Char(table); }; };
    tables.GUpdate = mark('G');
    tables.ZUpdate = mark('Z');
    tables.KUpdate = mark('K');
    tables.OGUpdate = mark('O');
    tables.StreuUpdate = mark('S');
    // The letter I, since S already stands for StreuUpdate.
    tables.SchaltUpdate = mark('I');
    tables.MUpdate = mark('M');
    tables.CUpdate = mark('C');
    struct Case {
        const char* kind;
        std::function<std::unique_ptr<TfraKindReport>()> make;
        // The letters in the order of the calls, so a frame that updates the right tables in
        // another order fails too. The summary, for example, is expected to bring in G, K and M,
        // and not Z.
        const char* updated;
    };
    const std::vector<Case> cases{
        {"areas", [] { return std::make_unique<TfraGAReport>(); }, "G"},
        {"newspapers", [] { return std::make_unique<TfraZAReport>(); }, "Z"},
        {"summary", [] { return std::make_unique<TfraTotReport>(); }, "GKM"},
        {"newspapers in areas", [] { return std::make_unique<TfraZiGReport>(); }, "GKO"},
        {"MA groups", [] { return std::make_unique<TfraMAGReport>(); }, "M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::unique_ptr<TfraKindReport> f = c.make();
        f->Init(tables, nullptr);
        // Emptied after Init, so that only what SetActive calls is compared. A hidden frame must
        // call nothing; the tables are brought up to date when it is shown.
        called.clear();
        f->SetActive(false);
        EXPECT_EQ(called, QString()) << "hidden";
        f->SetActive(true);
        EXPECT_EQ(called, QString::fromLatin1(c.updated));
        f->Done();
    }
}
