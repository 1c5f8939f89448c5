// tests/reports/KindsTest.cpp
// The areas report and the newspapers-in-areas report with its columns dialog, on a plan of the
// small demo set with a few districts and newspapers booked.
#include "KindsFixture.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "booking/unZSetup.h"
#include "engine/unReportBlocks.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unXListBox.h"
#include "gebiete/frGAReport.h"
#include "gebiete/unGAReport.h"
#include "gebiete/unGAReportBlocks.h"
#include "orte/unOGFace.h"
#include "zeitungen/unZFace.h"
#include "settings/unReg.h"
#include "viewer/frReport.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"
#include "zig/foZIGCols.h"
#include "zig/frZiGReport.h"
#include "zig/unZiGReport.h"
#include "zig/unZiGReportBlocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

// ---- areas report --------------------------------------------------------------------------

TEST_F(Kinds, AreasReportListsTheBookedAreasOfTheLevelShown) {
    // No filter is set, so the report works with its default, fiBelegt. The fixture has booked
    // exactly three districts and put the table on gaKreis, which makes those three the whole
    // expected list.
    TGAReport r(G);
    r.Build();
    QStringList names;
    for (TGBasis* k : Kreise)
        names << k->Name();
    // The fixture gathers the districts in the order of the table's rows, while the report is
    // expected to list them by name, so the names are sorted before the comparison.
    names.sort();
    EXPECT_EQ(RowNames(r.Matrix()), names);
    // Booked areas of another level do not appear.
    G.SetArt(gaLand);
    // Changing the level is followed by the same Unlock that ends SetUp, and only then is the
    // report built again; its rows come from the table's current level, not from the level at
    // construction.
    G.Unlock();
    r.Build();
    for (const QString& n : RowNames(r.Matrix()))
        EXPECT_FALSE(names.contains(n));
    // A row's ID is an index into AllRows(), not into the filtered and sorted Rows(). Looking it
    // up in the wrong list would reach another area, so anything that maps report rows back to the
    // table has to go through AllRows().
    for (const auto& row : r.Matrix().Rows)
        EXPECT_EQ(static_cast<const TGRow*>(G.AllRows()[std::size_t(static_cast<TMatrixRow&>(*row).ID)])->Basis->Art(),
                  gaLand);
}

TEST_F(Kinds, AreasReportColumnsAreTheTablesShownOnes) {
    // Five fields are shown but only three become columns: gvName and gvBelegung yield none. The
    // columns also follow an order of their own, not that of this list, since gvAuflage is
    // expected ahead of gvDtEinw.
    ShowOnly(G, {gvName, gvBelegung, gvDtEinw, gvAuflage, gvPLZ});
    // The circulation column needs a newspaper to refer to; its heading carries that newspaper's
    // name, as checked below.
    G.SetZBasis(Papers[0]);
    TGAReport r(G);
    r.Build();
    EXPECT_EQ(ColIDs(r.Matrix()), (std::vector<qint32>{gvAuflage, gvDtEinw, gvPLZ}));
    EXPECT_EQ(ColNames(r.Matrix()).front(), QStringLiteral("Auflage von ") + Papers[0]->Name());
    EXPECT_FALSE(static_cast<const TMatrixCol&>(*r.Matrix().Cols[1]).LeftAligned);
    EXPECT_TRUE(static_cast<const TMatrixCol&>(*r.Matrix().Cols[2]).LeftAligned);
    G.Fields.SetWidth(gvDtEinw, 30);
    // With the table's column at 30 the report's column is expected to be 120 wide. GetWidth also
    // has to accept a null column, and answers 120 for it.
    EXPECT_EQ(r.GetWidth(r.GA().GetCol(gvDtEinw)), 120);
    EXPECT_EQ(r.GetWidth(nullptr), 120);
}

TEST_F(Kinds, AreasReportLimitInAColumnIncludesTheLimit) {
    TGAReport r(G);
    TGAMatrix& m = r.GA();
    const double first = G.Rows()[0]->GetValue(gvDtEinw, vfRaw).toDouble();
    // The expected count is taken with >=, the comparison the report itself has to make. The first
    // row's own value serves as the limit, so an exclusive comparison in the report would lose at
    // least that row and the counts would differ.
    qint32 atLeast = 0;
    for (const auto& row : G.Rows())
        if (row->GetValue(gvDtEinw, vfRaw).toDouble() >= first)
            ++atLeast;
    struct Case {
        qint16 field;
        double limit;
        qint32 rows;
    };
    // A limit equal to an existing value keeps that row, 0 keeps every row, and 1e12 keeps none.
    // The unknown field 4711 also yields no rows although its limit is 0, so a missing field must
    // not be read as a value of 0 that passes.
    for (const Case& c : {Case{gvDtEinw, first, atLeast}, Case{gvDtEinw, 0, qint32(G.Rows().size())},
                          Case{gvDtEinw, 1e12, 0}, Case{4711, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.limit);
        // One report serves all the cases, so filter, field and limit are each set again before
        // every build; nothing may carry over from the case before.
        m.Filter = fiGrenze;
        m.FieldID = c.field;
        m.Grenze = c.limit;
        r.Build();
        EXPECT_EQ(qint32(r.Matrix().Rows.size()), c.rows);
    }
}

TEST_F(Kinds, AreasReportFollowsTheTablesSort) {
    TGAReport r(G);
    // The limit stays at its default of 0, so the report lists far more than the three booked
    // districts and the order has something to show. The size check further down guards this.
    r.GA().Filter = fiGrenze;
    r.GA().FieldID = gvDtEinw;
    G.AddSortItem(gvDtEinw, true);
    r.Build();
    const std::vector<qint32> up = RowIDs(r.Matrix());
    G.AddSortItem(gvDtEinw, false);
    r.Build();
    std::vector<qint32> down = RowIDs(r.Matrix());
    // The descending list is turned round and compared ID by ID with the ascending one. Rows with
    // equal values therefore have to swap places as well when the direction changes.
    std::reverse(down.begin(), down.end());
    ASSERT_GT(up.size(), 3u);
    EXPECT_EQ(up, down);
    // Mirrored lists alone would also pass if both directions were the wrong way round, so the
    // values themselves are checked to be non-decreasing. The start value of -1 lies below any
    // count, which lets the first row through.
    double last = -1;
    for (qint32 id : up) {
        const double v = G.AllRows()[std::size_t(id)]->GetValue(gvDtEinw, vfRaw).toDouble();
        EXPECT_GE(v, last);
        last = v;
    }
}

TEST_F(Kinds, AreasReportWeekendAndMultiLineCopy) {
    TGAReport r(G);
    ShowOnly(G, {gvName, gvPLZ});
    r.Build();
    TPartInfo head;
    head.Part = rpTableHead;
    EXPECT_EQ(r.GetText(head), QStringLiteral("#JC#F2Gebietsauswahl"));
    // The flag is changed without a new build, and the next GetText already has the second line:
    // the head is composed from the plan's setup at the moment of the call, not kept from the last
    // build.
    P.ZView().Setup->Aus->WE = true;
    EXPECT_EQ(r.GetText(head), QStringLiteral("#JC#F2Gebietsauswahl\r\n#F3(Wochenende)"));

    // A district's postcodes as one cell, or a line each.
    TClipboardProbe clip;
    r.ToClipboard();
    // Line ends are counted to get the number of lines: one for the heading and one for each of
    // the three districts, hence 1 + 3.
    const int lines = int(clip.Text.count(QStringLiteral("\r\n")));
    EXPECT_EQ(lines, 1 + 3);
    r.GA().MultiCopy = true;
    r.ToClipboard();
    const QString plz = Kreise[0]->GetValue(*GField(gvPLZ), vfCooked1).toString();
    // The split can only be seen on a district with more than one postcode. With a single one the
    // copy would have the same number of lines in both modes and the next check would fail for the
    // wrong reason.
    ASSERT_GT(plz.count(QLatin1Char(';')), 0);
    EXPECT_GT(int(clip.Text.count(QStringLiteral("\r\n"))), lines);
    // The cell split keeps its separator to the (empty) rest of the line.
    EXPECT_TRUE(clip.Text.contains(Kreise[0]->Name() + QLatin1Char('\t') + plz.section(QLatin1Char(';'), 1, 1) +
                                   QStringLiteral("\t\r\n")));
}

TEST_F(Kinds, AreasReportSettingsBlock) {
    TGAReport r(G);
    r.GA().Filter = fiGrenze;
    r.GA().FieldID = gvDtEinw;
    r.GA().Grenze = 1234.5;
    r.GA().MultiCopy = true;
    const QByteArray bytes = Stored(r);
    TGAReport back(G);
    back.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(back.GA().Filter, fiGrenze);
    EXPECT_EQ(back.GA().FieldID, gvDtEinw);
    EXPECT_EQ(back.GA().Grenze, 1234.5);
    EXPECT_TRUE(back.GA().MultiCopy);
    // Storing the loaded report again and comparing the bytes also covers settings that have no
    // check of their own above: a value lost on loading would change the second block.
    EXPECT_EQ(Stored(back), bytes);
    // Inserting a plan leaves the report's settings.
    TGAReport inserted(G);
    inserted.BlockLoad(*OpenSection(bytes), true);
    EXPECT_EQ(inserted.GA().Filter, fiBelegt);

    // Values no report can use keep the defaults.
    const QByteArray damaged = Written([](TBlockStream& s) {
        // The block is written by hand because a report would not produce such values itself. The
        // matrix's section lies inside the report's, so the two are closed in reverse order.
        s.WriteBegin(bkCustomReport::Section);
        s.WriteBegin(bkGAMatrix::Section);
        s.WriteDou(bkGAMatrix::Grenze, std::numeric_limits<double>::quiet_NaN());
        s.WriteByt(bkGAMatrix::Filter, 7);
        s.WriteEnd(bkGAMatrix::Section);
        s.WriteEnd(bkCustomReport::Section);
    });
    TGAReport d(G);
    d.BlockLoad(*OpenSection(damaged), false);
    EXPECT_EQ(d.GA().Filter, fiBelegt);
    EXPECT_EQ(d.GA().Grenze, 0);
}

TEST_F(Kinds, AreasFrameTakesTheLimitWhenApplied) {
    TfraGAReport f;
    f.Init({&P, &G, &Z, nullptr, nullptr}, nullptr);
    f.SetActive(true);
    // Nothing here calls Build: making the frame active is enough to fill the report, and since
    // the result is then current, the button for applying starts disabled.
    EXPECT_EQ(f.GAReport()->Matrix().Rows.size(), 3u);
    EXPECT_FALSE(f.butRepShow->isEnabled());
    EXPECT_FALSE(f.cmbField->isEnabled());

    // Picking the limit filter does not rebuild by itself. It enables the field list and the
    // button and leaves the matrix marked as changed, because the limit still has to be typed;
    // Apply then does the work.
    f.radGrenze->setChecked(true);
    EXPECT_TRUE(f.cmbField->isEnabled());
    EXPECT_TRUE(f.butRepShow->isEnabled());
    EXPECT_EQ(f.GAReport()->GetChange(), chMatrix);
    ComboSelectObject(*f.cmbField, int(gvDtEinw));
    f.ediGrenze->setText(QStringLiteral("abc"));
    // The text is parsed before anything is stored, so a failed Apply leaves the limit at 0 and
    // the report as it was.
    EXPECT_THROW(f.Apply(), EError);
    EXPECT_EQ(f.GAReport()->GA().Grenze, 0);

    // The text goes in with the grouping and decimals that FormatFloat gives, not as a bare
    // "1000". Apply therefore has to read back its own display format, and the field must show the
    // same text afterwards.
    f.ediGrenze->setText(FormatFloat(QStringLiteral("#,##0.00"), 1000));
    f.Apply();
    EXPECT_EQ(f.GAReport()->GA().Grenze, 1000);
    EXPECT_EQ(f.GAReport()->GA().Filter, fiGrenze);
    EXPECT_EQ(f.GAReport()->GetChange(), chNone);
    EXPECT_FALSE(f.butRepShow->isEnabled());
    EXPECT_EQ(f.ediGrenze->text(), FormatFloat(QStringLiteral("#,##0.00"), 1000));
    f.Done();
}

// ---- newspapers in areas: columns ----------------------------------------------------------

TEST(ZiGColumns, CompositeIDs) {
    struct Case {
        int catalogue;
        qint32 field;
        TCGTyp g;
        TCZTyp z;
        qint32 id;
    };
    // An ID is catalogue * 10000000 + field * 100 + area kind * 10 + newspaper kind. Catalogue 2,
    // field 43, cgGem (2) and czGes (0) give 20000000 + 4300 + 20 + 0 = 20004320. ZiGColKey has to
    // take the number apart into the same four values.
    for (const Case& c : {Case{1, 1, cgGeb, czZtg, 10000111}, Case{2, 43, cgGem, czGes, 20004320},
                          Case{3, 9999, cgGes, czZtg, 30999901}, Case{2, 15, cgGeb, czGes, 20001510}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ZiGColID(c.catalogue, c.field, c.g, c.z), c.id);
        const TZiGColKey k = ZiGColKey(c.id);
        EXPECT_EQ(k.Catalogue, c.catalogue);
        EXPECT_EQ(k.FieldID, c.field);
        EXPECT_EQ(k.GTyp, int(c.g));
        EXPECT_EQ(k.ZTyp, int(c.z));
    }
}

TEST_F(Kinds, ZiGColumnsByMode) {
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    EXPECT_EQ(m.ColIDS.size(), 33u);
    // Only the start of the default choice is pinned down here; the total of 33 covers the rest.
    // It holds the columns of all modes together, and each build shows those that suit the current
    // one.
    EXPECT_EQ(std::vector<qint32>(m.ColIDS.begin(), m.ColIDS.begin() + 5),
              (std::vector<qint32>{10000111, 20000111, 20000121, 10000500, 10000501}));
    struct Case {
        bool hier, gz;
        TZiGGebietsArt art;
        std::vector<qint32> ids;
        QStringList names;
    };
    // The last two digits decide what fits a mode. Hierarchical reports take the IDs ending in 11
    // and need no suffix. Flat with areas outside adds those ending in 10, the whole plan in the
    // area ("Plan/Kreis"); flat with newspapers outside adds those ending in 01, the newspaper in
    // all areas ("Ztg/Gebiet"). Both flat modes also lead with the column that names the inner
    // dimension.
    const Case cases[] = {
        {true,
         true,
         zigKreis,
         {10000511, 10000611, 20004311, 20001511, 20001411},
         {"Gesamt-Auflage", "Auflage (Gebiet)", "L-Wert [%]", "Markt-Ant. [%]", "Haush.-Abd. [%]"}},
        {false,
         true,
         zigKreis,
         {10000111, 10000511, 10000610, 10000611, 20004310, 20004311, 20001510, 20001511, 20001410, 20001411},
         {"Zeitung", "Gesamt-Auflage", "Auflage (Plan/Kreis)", "Auflage (Ztg/Kreis)", "L-Wert [%] (Plan/Kreis)",
          "L-Wert [%] (Ztg/Kreis)", "Markt-Ant. [%] (Plan/Kreis)", "Markt-Ant. [%] (Ztg/Kreis)",
          "Haush.-Abd. [%] (Plan/Kreis)", "Haush.-Abd. [%] (Ztg/Kreis)"}},
        {false,
         false,
         zigLand,
         {20000111, 10000511, 10000601, 10000611, 20004301, 20004311, 20001501, 20001511, 20001401, 20001411},
         {"Bundesland", "Gesamt-Auflage", "Auflage (Ztg/Gebiet)", "Auflage (Ztg/Bundesland)", "L-Wert [%] (Ztg/Gebiet)",
          "L-Wert [%] (Ztg/Bundesland)", "Markt-Ant. [%] (Ztg/Gebiet)", "Markt-Ant. [%] (Ztg/Bundesland)",
          "Haush.-Abd. [%] (Ztg/Gebiet)", "Haush.-Abd. [%] (Ztg/Bundesland)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hier << c.gz << int(c.art));
        m.Hier = c.hier;
        m.GebieteZeitungen = c.gz;
        m.GebietsArt = c.art;
        r.Build();
        EXPECT_EQ(ColIDs(m), c.ids);
        EXPECT_EQ(ColNames(m), c.names);
        // The choice itself stays as it was.
        EXPECT_EQ(m.ColIDS.size(), 33u);
    }
}

TEST(ZiGColumns, SavingTheChoiceKeepsOtherModesInPlace) {
    TDemoPlan d;
    TGFace g(d.Plan);
    TZFace z(d.Plan);
    g.SetNew();
    z.SetNew();
    TZIGMatrix m(d.Plan, g, z, nullptr);
    // The three IDs ending in 11 are shown in the hierarchical mode this matrix starts in. flat
    // ends in 10, so it is not shown here and stands for a column belonging to another mode.
    const qint32 a = 10000511, b = 20004311, c = 20001511, flat = 10000610;
    struct Case {
        std::vector<qint32> before;
        std::vector<qint32> shown; // in the dialog's order
        std::vector<qint32> after;
    };
    // A column of another mode stays behind the nearest column before it that is still shown. In
    // {a, b, flat, c} b is dropped, so flat falls in behind a: {c, a, flat}. In {a, flat, b} it
    // keeps following a although b moves to the front: {b, a, flat, c}. With nothing before it, it
    // stays first.
    for (const Case& t : {Case{{a, b, flat, c}, {c, a}, {c, a, flat}}, Case{{flat, a, b}, {a, b}, {flat, a, b}},
                          Case{{a, flat, b}, {b, a, c}, {b, a, flat, c}}, Case{{a, b, c}, {}, {}}}) {
        m.ColIDS = t.before;
        m.Build();
        std::vector<TZIGMatrixCol*> shown;
        for (qint32 id : t.shown) {
            // A column may be among the hidden or the shown ones, so both are searched: in the
            // third case c is not in the choice before and has to come from the hidden ones. The
            // matrix keeps ownership; the list holds plain pointers.
            TZIGMatrixCol* col = m.GetHidCol(id);
            for (const auto& s : m.Cols)
                if (static_cast<TZIGMatrixCol&>(*s).ID == id)
                    col = static_cast<TZIGMatrixCol*>(s.get());
            ASSERT_TRUE(col) << id;
            shown.push_back(col);
        }
        m.SetShownCols(shown);
        EXPECT_EQ(m.ColIDS, t.after);
        EXPECT_EQ(ColIDs(m), t.shown);
    }
}

// ---- newspapers in areas: rows and values --------------------------------------------------

TEST_F(Kinds, ZiGRowsInEveryMode) {
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    // The default share of 1 would drop pairs below it. With 0 every combination is listed, so the
    // expected rows can be worked out from the names alone.
    m.Anteil = 0;
    QStringList kreise;
    for (TGBasis* k : Kreise)
        kreise << k->Name();
    kreise = Sorted(kreise);
    const QStringList papers = Booked();
    // Three newspapers were booked, but booking a title also books its editions, so there may be
    // more. The counts below therefore use papers.size() and not 3.
    ASSERT_GE(papers.size(), 3);

    // Areas outer, hierarchical: the total, the newspapers' totals, each area with every newspaper.
    r.Build();
    QStringList want{QStringLiteral("Gesamt")};
    want << papers;
    for (const QString& k : kreise) {
        want << k;
        for (const QString& p : papers)
            want << QStringLiteral("  ") + p;
    }
    EXPECT_EQ(RowNames(m), want);

    // Newspapers outer: each newspaper with every area.
    m.GebieteZeitungen = false;
    r.Build();
    want = QStringList{QStringLiteral("Gesamt")};
    for (const QString& p : papers) {
        want << p;
        for (const QString& k : kreise)
            want << QStringLiteral("  ") + k;
    }
    EXPECT_EQ(RowNames(m), want);

    // Flat: a line per pair, named by the outer dimension, the inner one in sort order.
    m.Hier = false;
    r.Build();
    // The flat form has no total and no outer rows, just the pairs: three districts times the
    // booked newspapers. The first three rows thus belong to one newspaper, and row 1 holds the
    // second district.
    EXPECT_EQ(m.Rows.size(), std::size_t(3 * papers.size()));
    EXPECT_EQ(RowNames(m).mid(0, 3), QStringList(3, papers[0]));
    EXPECT_EQ(static_cast<const TZIGMatrixRow&>(*m.Rows[1]).GBasis->Name(), kreise[1]);
    m.GebieteZeitungen = true;
    r.Build();
    EXPECT_EQ(RowNames(m).mid(0, papers.size()), QStringList(papers.size(), kreise[0]));
    EXPECT_EQ(static_cast<const TZIGMatrixRow&>(*m.Rows[0]).ZBasis->Name(), papers[0]);

    // No area of the kind booked: the totals alone, and nothing flat.
    P.GView().ClearBelegung();
    // Only the areas' booking was cleared. The newspapers are still booked, which is why their
    // totals remain in the hierarchical form while the flat one, made of pairs, is empty.
    r.Build();
    EXPECT_TRUE(m.Gebiete.empty());
    EXPECT_TRUE(m.Rows.empty());
    m.Hier = true;
    r.Build();
    EXPECT_EQ(RowNames(m), QStringList{QStringLiteral("Gesamt")} + papers);
}

TEST_F(Kinds, ZiGShareFilterIncludesTheLimit) {
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    const TField& share = *GField(gvMarktAnt);
    const double v = P.GetZGValue(Papers[0], Kreise[0], share, vfRaw).toDouble();
    ASSERT_GT(v, 0);
    struct Case {
        double anteil;
        bool passes;
    };
    // nextafter gives the smallest double above v, so the first two cases lie on either side of
    // the limit with nothing in between: a share equal to the limit passes, and the least excess
    // fails.
    for (const Case& c : {Case{v, true}, Case{std::nextafter(v, 1e9), false}, Case{0, true}}) {
        m.Anteil = c.anteil;
        EXPECT_EQ(m.PassesShare(Papers[0], Kreise[0]), c.passes) << c.anteil;
    }
    // With 0 every pair is listed, those without circulation too.
    m.Anteil = 0;
    r.Build();
    const std::size_t n = std::size_t(Booked().size());
    // RowNames walks the children too, so the sum is the total, n newspaper totals, three areas
    // and 3 * n pairs. With n = 3 that is 1 + 3 + 3 + 9 = 16.
    EXPECT_EQ(RowNames(m).size(), qsizetype(1 + n + 3 + 3 * n));
}

TEST_F(Kinds, ZiGPairsLeaveTheOuterRowsValuesToIt) {
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    m.Anteil = 0;
    m.ColIDS = {20000411, 20001511, 10000511, 10000611}; // inhabitants, market share, circulation, in the area
    r.Build();
    auto value = [&](const TZIGMatrixRow& row, int col) {
        return m.GetValue(row, static_cast<TMatrixCol&>(*m.Cols[std::size_t(col)]), vfRaw).toString();
    };
    const TZIGMatrixRow* area = nullptr;
    const TZIGMatrixRow* pair = nullptr;
    // The total and the newspapers' totals come first and have no area, so the first row with a
    // GBasis is the first area, and its first child is a pair.
    for (const auto& row : m.Rows)
        if (static_cast<TZIGMatrixRow&>(*row).GBasis && !area) {
            area = static_cast<TZIGMatrixRow*>(row.get());
            pair = static_cast<TZIGMatrixRow*>(row->Children.front().get());
        }
    ASSERT_TRUE(area && pair);
    // Areas outer: the pair shows the pair's share and the newspaper's figures, not the area's.
    EXPECT_FALSE(value(*area, 0).isEmpty());
    EXPECT_TRUE(value(*pair, 0).isEmpty());
    EXPECT_EQ(value(*pair, 1), P.GetZGValue(pair->ZBasis, pair->GBasis, *GField(gvMarktAnt), vfRaw).toString());
    EXPECT_FALSE(value(*pair, 2).isEmpty());
    // Newspapers outer: the pair shows the area's figures and the circulation in the area.
    m.GebieteZeitungen = false;
    r.Build();
    // Row 0 is the total, so row 1 is the first newspaper. The rows are fetched anew after the
    // build; area and pair belong to the build before and are not used again.
    const auto& zRow = static_cast<const TZIGMatrixRow&>(*m.Rows[1]);
    const auto& zPair = static_cast<const TZIGMatrixRow&>(*zRow.Children.front());
    EXPECT_FALSE(value(zPair, 0).isEmpty());
    // The total circulation is a figure of the newspaper and already stands in the outer row, so
    // the pair leaves it blank. The circulation in the area depends on both and is filled in.
    EXPECT_TRUE(value(zPair, 2).isEmpty());
    EXPECT_FALSE(value(zPair, 3).isEmpty());
}

TEST_F(Kinds, ZiGTextsOfTheReport) {
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    m.Anteil = 0;
    r.Build();
    TPartInfo info;
    info.Part = rpTableHead;
    EXPECT_EQ(r.GetText(info), QStringLiteral("#JC#F2Gebiete/Zeitungen\r\n#F3Kreise"));
    // A heading set by the user replaces the generated title only; the second line with the kind
    // of area depends on Hier and is missing here because the report is flat. None of these texts
    // needs a build.
    r.Params.TableHead = QStringLiteral("Verbreitung");
    m.Hier = false;
    m.GebieteZeitungen = false;
    EXPECT_EQ(r.GetText(info), QStringLiteral("#JC#F2Verbreitung"));
    m.Hier = true;
    r.Params.TableHead.clear();
    EXPECT_EQ(r.GetText(info), QStringLiteral("#JC#F2Zeitungen/Gebiete\r\n#F3Kreise"));
    m.GebieteZeitungen = true;
    r.Build();

    // Line heads: outer rows in the line-head font, the pairs below them in the cell font.
    info.Part = rpLineHead;
    info.Row = m.Rows.back().get();
    EXPECT_TRUE(r.GetText(info).startsWith(QStringLiteral("#F4")));
    info.Row = m.Rows.back()->Children.front().get();
    EXPECT_TRUE(r.GetText(info).startsWith(QStringLiteral("#F5  ")));
    EXPECT_EQ(r.Params.Fonts[rpLineHead].Style, TFontRec::fsBold);

    // The market in the foot; a newspaper not wholly in the market marks itself and the foot.
    info.Part = rpReportFoot;
    const QString market = QStringLiteral("Markt: ") + PaperKindText(P.ZView().Setup->Art, false);
    // Whether a newspaper is only partly in the market depends on the demo data, so the checks tie
    // the note to HasPartial() in both directions instead of assuming either.
    EXPECT_EQ(m.HasPartial(), r.GetText(info).contains(QStringLiteral("*Ausgabe ist nicht vollständig im Markt")));
    EXPECT_TRUE(r.GetText(info).startsWith(QStringLiteral("#JL#F7") + market));
    // The line count has to match the text: one line for the market, one more for the note, and
    // one more when Params.Foot is set, as below. If the two drift apart, the foot's height no
    // longer suits its text.
    EXPECT_EQ(r.GetPartLines(rpReportFoot), m.HasPartial() ? 2 : 1);
    r.Params.Foot = QStringLiteral("Quelle");
    EXPECT_TRUE(r.GetText(info).startsWith(QStringLiteral("#JL#F7Quelle\r\n") + market));
    EXPECT_EQ(r.GetPartLines(rpReportFoot), m.HasPartial() ? 3 : 2);
    for (const auto& row : m.Rows) {
        const auto& zr = static_cast<const TZIGMatrixRow&>(*row);
        // Only the newspapers' own total rows are wanted: the grand total has no ZBasis and the
        // areas have a GBasis.
        if (zr.ZBasis && !zr.GBasis) {
            info.Part = rpLineHead;
            info.Row = row.get();
            EXPECT_EQ(r.GetText(info).endsWith(QLatin1Char('*')), !zr.ZBasis->CompleteInMarkt());
        }
    }
}

TEST_F(Kinds, ZiGLocationsAndTheirMunicipalities) {
    TOGFace o(P);
    o.SetNew();
    o.NewRows();
    TOGRow* loc = o.AddBasis();
    loc->SetValue(GField(gvName), QStringLiteral("Filiale Nord"));
    int added = 0;
    for (TGBasis* k : Kreise)
        for (TGBasis* g : k->Children)
            if (g->Art() == gaGem && added < 2) {
                // Two municipalities are taken from the booked districts, so that splitting the
                // location gives more than one area.
                o.AddGebiet(*g);
                ++added;
            }
    TOBasis& ort = *P.OView().Basen.front();
    ASSERT_GT(ort.Children.size(), 1u);
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    m.Anteil = 0;
    m.GebietsArt = zigOrt;
    r.Build();
    // With zigOrt the location counts as a single area; the three booked districts play no part.
    ASSERT_EQ(m.Gebiete.size(), 1u);
    EXPECT_EQ(m.Gebiete[0], &ort);

    // Split into municipalities, flat: each pair named by its location, the municipality in
    // its column, and the area columns of the location itself except key and postcode.
    m.GebietsArt = zigOrtGem;
    m.Hier = false;
    m.ColIDS = {20000121, 20000411, 20001711};
    r.Build();
    ASSERT_EQ(m.Rows.size(), ort.Children.size() * std::size_t(Booked().size()));
    const auto& row = static_cast<const TZIGMatrixRow&>(*m.Rows[0]);
    EXPECT_EQ(row.Name, QStringLiteral("Filiale Nord"));
    auto cell = [&](int col) {
        return m.GetValue(row, static_cast<TMatrixCol&>(*m.Cols[std::size_t(col)]), vfCooked2).toString();
    };
    EXPECT_EQ(cell(0), row.GBasis->Name());
    // The inhabitants are those of the whole location, while the key in the next column is the
    // municipality's own. The last check makes sure that the two figures differ, since otherwise
    // the first comparison could not tell which one was shown.
    EXPECT_EQ(cell(1), ort.GetValue(*GField(gvDtEinw), vfCooked2).toString());
    EXPECT_EQ(cell(2), row.GBasis->GetValue(*GField(gvKennziffer), vfCooked2).toString());
    EXPECT_NE(cell(1), row.GBasis->GetValue(*GField(gvDtEinw), vfCooked2).toString());
}

TEST_F(Kinds, ZiGSettingsBlock) {
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    m.Anteil = 2.5;
    m.Anteilsart = zigLWertIndex;
    m.GebietsArt = zigOrtGem;
    m.Hier = false;
    m.GebieteZeitungen = false;
    m.MultiCopy = true;
    m.ColIDS = {20001510, 30000611};
    const QByteArray bytes = Stored(r);
    TZIGReport back(P, G, Z, nullptr);
    back.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(back.ZiG().Anteil, 2.5);
    EXPECT_EQ(back.ZiG().Anteilsart, zigLWertIndex);
    EXPECT_EQ(back.ZiG().GebietsArt, zigOrtGem);
    EXPECT_FALSE(back.ZiG().Hier);
    EXPECT_FALSE(back.ZiG().GebieteZeitungen);
    EXPECT_TRUE(back.ZiG().MultiCopy);
    EXPECT_EQ(back.ZiG().ColIDS, m.ColIDS);
    EXPECT_EQ(Stored(back), bytes);

    struct Case {
        quint8 art, anteilsart;
        double anteil;
        TZiGGebietsArt wantArt;
        TZiGAnteilArt wantAnteilsart;
        double wantAnteil;
    };
    // Each value is judged by itself: with kind 6 the area kind falls back to zigKreis, yet the
    // share kind and the share of 3 are kept. A negative or infinite share becomes the default of
    // 1, while 0 is valid and stays.
    for (const Case& c : {Case{6, 1, 3, zigKreis, zigHHAnt, 3}, Case{7, 2, -1, zigKreis, zigLWertIndex, 1},
                          Case{12, 9, std::numeric_limits<double>::infinity(), zigKreis, zigMarktAnt, 1},
                          Case{0, 0, 0, zigLand, zigMarktAnt, 0}}) {
        SCOPED_TRACE(int(c.art));
        const QByteArray file = Written([&](TBlockStream& s) {
            s.WriteBegin(bkCustomReport::Section);
            s.WriteBegin(bkZiGMatrix::Section);
            s.WriteDou(bkZiGMatrix::Anteil, c.anteil);
            s.WriteByt(bkZiGMatrix::Anteilsart, c.anteilsart);
            s.WriteByt(bkZiGMatrix::GebietsArt, c.art);
            s.WriteEnd(bkZiGMatrix::Section);
            s.WriteEnd(bkCustomReport::Section);
        });
        TZIGReport l(P, G, Z, nullptr);
        l.BlockLoad(*OpenSection(file), false);
        EXPECT_EQ(l.ZiG().GebietsArt, c.wantArt);
        EXPECT_EQ(l.ZiG().Anteilsart, c.wantAnteilsart);
        EXPECT_EQ(l.ZiG().Anteil, c.wantAnteil);
        // The block has no column list, and loading then leaves the choice empty instead of
        // keeping the 33 columns a new report starts with.
        EXPECT_TRUE(l.ZiG().ColIDS.empty());
    }
}

TEST_F(Kinds, ZiGFrameAppliesChoicesAtOnceAndTheShareWhenApplied) {
    QStringList errors;
    // The replacement records the text and answers at once, so no dialog waits for a click. It
    // refers to errors, and the guard, declared later and so destroyed earlier, removes it before
    // that list goes away.
    SetMessageBox([&](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        errors << text;
        return QMessageBox::Ok;
    });
    const auto restore = qScopeGuard([] { SetMessageBox({}); });
    TfraZiGReport f;
    f.Init({&P, &G, &Z, nullptr, nullptr}, nullptr);
    f.SetActive(true);
    TZIGMatrix& m = f.ZiGReport()->ZiG();
    EXPECT_EQ(f.cmbGebietsart->count(), 8); // no BIK kinds
    EXPECT_EQ(f.cmbGebietsart->currentText(), QStringLiteral("Kreise"));
    EXPECT_EQ(f.ediAnteil->text(), QStringLiteral("1"));

    // A choice rebuilds at once.
    f.chkHier->setChecked(false);
    EXPECT_FALSE(m.Hier);
    EXPECT_EQ(f.ZiGReport()->GetChange(), chNone);

    // A typed share waits for "Anwenden".
    f.ediAnteil->setText(QStringLiteral("0"));
    // In Qt setText emits textChanged but not textEdited, which stands for typing by the user, so
    // the signal is sent by hand.
    Q_EMIT f.ediAnteil->textEdited(QStringLiteral("0"));
    EXPECT_TRUE(f.butRepShow->isEnabled());
    EXPECT_EQ(m.Anteil, 1);
    f.butRepShow->click();
    EXPECT_EQ(m.Anteil, 0);
    EXPECT_EQ(m.Rows.size(), std::size_t(3 * Booked().size()));
    EXPECT_FALSE(f.butRepShow->isEnabled());

    // A share that is no number fails and changes nothing, also with a choice.
    f.ediAnteil->setText(QStringLiteral("abc"));
    EXPECT_THROW(f.Apply(), EError);
    EXPECT_EQ(m.Anteil, 0);
    f.radRepZG->setChecked(true);
    // There is one message, not two: Apply called directly throws to its caller, while the radio
    // button's handler reports the failure in a message box. It then sets the buttons back, so
    // that they agree with the matrix.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(m.GebieteZeitungen);
    EXPECT_TRUE(f.radRepGZ->isChecked());
    f.radRepZG->setChecked(true);
    EXPECT_FALSE(m.GebieteZeitungen);
    f.Done();
}

// ---- the columns dialog --------------------------------------------------------------------

namespace {

QStringList Texts(const QListWidget& l) {
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}

// Items are matched by their full text, and a text that is not in the list selects nothing without
// any failure, so the checks after each move are what reveal a misspelt name.
void Select(QListWidget& l, const QStringList& texts) {
    l.clearSelection();
    for (int i = 0; i < l.count(); ++i)
        l.item(i)->setSelected(texts.contains(l.item(i)->text()));
}

} // namespace

TEST_F(Kinds, ColumnsDialogMovesAndTakesTheChoice) {
    // A settings object of its own, for the dialog's placement.
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("config")));
    const QString exe = root.filePath(QStringLiteral("Orv4"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VERSINFO_PROBE), exe));
    SetProgramFile(exe);
    // The path applies only to QSettings objects created later, so it has to be set before the
    // registry object is constructed.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(QStringLiteral("config")));
    const auto restore = qScopeGuard([] { SetProgramFile({}); });
    TReg reg;
    TfrmZIGCols dlg(reg);
    TZIGReport r(P, G, Z, nullptr);
    TZIGMatrix& m = r.ZiG();
    G.Fields.SetVisible(gvDtEinw, true);
    G.Fields.SetVisible(gvKennziffer, false);
    r.Build();
    dlg.SetValues(m);
    const QStringList shown = ColNames(m);
    EXPECT_EQ(Texts(*dlg.lstVis), shown);
    // Only what the tables show is offered, unless "Alle".
    EXPECT_TRUE(Texts(*dlg.lstHGeb).contains(GField(gvDtEinw)->Name));
    EXPECT_FALSE(Texts(*dlg.lstHGeb).contains(GField(gvKennziffer)->Name));
    dlg.chkAllHidden->setChecked(true);
    EXPECT_TRUE(Texts(*dlg.lstHGeb).contains(GField(gvKennziffer)->Name));
    QStringList sorted = Texts(*dlg.lstHZeit);
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Texts(*dlg.lstHZeit), sorted);

    // ">" puts each shown column on its own page; "<" appends to the shown ones.
    Select(*dlg.lstVis, {QStringLiteral("Gesamt-Auflage"), QStringLiteral("L-Wert [%]")});
    dlg.butH->click();
    EXPECT_EQ(Texts(*dlg.lstVis), (QStringList{"Auflage (Gebiet)", "Markt-Ant. [%]", "Haush.-Abd. [%]"}));
    EXPECT_TRUE(Texts(*dlg.lstHZeit).contains(QStringLiteral("Gesamt-Auflage")));
    EXPECT_TRUE(Texts(*dlg.lstHGeb).contains(QStringLiteral("L-Wert [%]")));
    dlg.pcHid->setCurrentIndex(1);
    Select(*dlg.lstHGeb, {GField(gvKennziffer)->Name});
    dlg.butV->click();
    EXPECT_EQ(Texts(*dlg.lstVis).last(), GField(gvKennziffer)->Name);
    // Shown on the left, never offered on the right, whatever "Alle" says.
    dlg.chkAllHidden->setChecked(false);
    dlg.chkAllHidden->setChecked(true);
    EXPECT_FALSE(Texts(*dlg.lstHGeb).contains(GField(gvKennziffer)->Name));

    // A drop on the area page sorts newspaper columns onto theirs.
    Select(*dlg.lstVis, {QStringLiteral("Auflage (Gebiet)"), QStringLiteral("Markt-Ant. [%]")});
    dlg.lstHGeb->DropFrom(*dlg.lstVis, QPoint(2, 2));
    EXPECT_TRUE(Texts(*dlg.lstHZeit).contains(QStringLiteral("Auflage (Gebiet)")));
    EXPECT_TRUE(Texts(*dlg.lstHGeb).contains(QStringLiteral("Markt-Ant. [%]")));
    EXPECT_FALSE(dlg.lstHZeit->AcceptsFrom(*dlg.lstHGeb));

    // Cancel leaves the report as it was; OK takes the left list.
    dlg.reject();
    EXPECT_EQ(ColNames(m), shown);
    // The cancelled dialog still holds its lists, so pressing OK now applies the same moves that
    // the cancel had left without effect.
    dlg.butOK->click();
    EXPECT_EQ(ColNames(m), (QStringList{"Haush.-Abd. [%]", GField(gvKennziffer)->Name}));
    // Four of the five shown columns were taken away and one was added: 33 - 4 + 1 = 30. The 28
    // columns of other modes are still part of the choice.
    EXPECT_EQ(m.ColIDS.size(), 33u - 4u + 1u);
    // A forced rebuild creates the columns from ColIDS again, which shows that the choice itself
    // was saved and not just the columns of the moment.
    r.Invalidate(chMatrix);
    r.Build();
    EXPECT_EQ(ColNames(m), (QStringList{"Haush.-Abd. [%]", GField(gvKennziffer)->Name}));

    // Everything hidden: a report without columns, and so without pages.
    dlg.SetValues(m);
    dlg.butHH->click();
    dlg.butOK->click();
    r.Invalidate(chMatrix);
    r.Build();
    EXPECT_TRUE(m.Cols.empty());
    EXPECT_FALSE(m.Rows.empty());
    EXPECT_EQ(r.PageCount(), 0);
}
