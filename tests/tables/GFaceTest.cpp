// tests/tables/GFaceTest.cpp
#include "FaceTestSupport.h"
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "gebiete/unGFace.h"
#include "gebiete/unGFaceBlocks.h"
#include "fields/unGViewFIDs.h"
#include "survey/unMAView.h"
#include "views/unGView.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Codes of the top-level rows only, in the order the face holds them and not in a view's sort
// order. The cast relies on a TGFace holding nothing but TGRow rows.
std::vector<qint32> TopCodes(const TGFace& face) {
    std::vector<qint32> codes;
    for (const auto& r : face.Rows())
        codes.push_back(static_cast<const TGRow*>(r.get())->Basis->Code());
    return codes;
}

// The counterpart of TopCodes for a row list taken out of the face, such as the sorted one from
// SortedTop.
std::vector<qint32> Codes(const std::vector<TFieldRow*>& rows) {
    std::vector<qint32> codes;
    for (const TFieldRow* r : rows)
        codes.push_back(static_cast<const TGRow*>(r)->Basis->Code());
    return codes;
}

// The area view and its table over the sample areas (nation 1 > states 2, 3 > districts 46, 47,
// 48 > municipalities 500-503; postcode area 20001).
class GFaceSample : public ::testing::Test {
protected:
    // The order of the members matters: the view is built from the current reference data and the
    // face from the view. They are destroyed in reverse, so the face goes first and the data last.
    TRefDataScope Data{TRefDataBuilder::Sample()};
    TGView View{CurrentMAView()};
    TGFace Face{View};

    void SetUp() override {
        View.SetNew();
        Face.SetNew();
    }
    // The result of GetBasis is dereferenced unchecked, so the code must be one of the sample
    // areas.
    TGBasis& Area(quint16 code) { return *View.GetBasis(code); }
    // The row belongs to the face. Fetch it again after a call that rebuilds the rows, such as
    // SetArt, instead of keeping the pointer.
    TGRow* Row(quint16 code) { return Face.BasisToRow(&Area(code)); }
    TField* Field(qint32 id) { return View.Fields.GetField(id); }
};

// The area table of a new plan on the small demo set.
class GFaceDemo : public ::testing::Test {
protected:
    TDemoPlan P;
    // A reference into the plan, so P has to be declared before it.
    TGView& View = P.Plan.GView();
    TGFace Face{P.Plan};

    void SetUp() override { Face.SetNew(); }
    // The bookable areas of one level in the view's own order. The tests compare this list with
    // the face's unsorted rows, so both the number and the order count.
    std::vector<TGBasis*> OfArt(TGebietsArt art) {
        std::vector<TGBasis*> l;
        for (const auto& b : View.Basen)
            if (b->Art() == art && b->IsBelegbar())
                l.push_back(b.get());
        return l;
    }
    // The stream is a temporary that lives until the end of the full expression, so it outlasts
    // BlockLoad. With insert set, the stored rows are added to those of the face; otherwise the
    // face takes over the stored table.
    void Load(TGFace& face, const QByteArray& bytes, bool insert) { face.BlockLoad(*OpenSection(bytes), insert); }
};

} // namespace

// ---- rows ----------------------------------------------------------------------------------

TEST_F(GFaceSample, RowsAreTheLevelsAreasWithTheAreasBelow) {
    EXPECT_EQ(TopCodes(Face), (std::vector<qint32>{2, 3}));
    TGRow* husum = Row(501);
    ASSERT_TRUE(husum);
    EXPECT_EQ(husum->Key(), 501);
    // One step for each level below the top row: state 2 has 0, district 47 has 1, Husum 2.
    EXPECT_EQ(husum->Indent(), 2);
    EXPECT_EQ(static_cast<TGRow*>(husum->Parent())->Basis->Code(), 47);
    // The level is kept in the view, not in the face, so changing it here also shows in View.Art.
    Face.SetArt(gaGem);
    EXPECT_EQ(View.Art, gaGem);
    EXPECT_EQ(TopCodes(Face), (std::vector<qint32>{500, 501, 502, 503}));
    // The nation is bookable only as area 1.
    Face.SetArt(gaNation);
    EXPECT_EQ(TopCodes(Face), (std::vector<qint32>{1}));
}

namespace {

// Every row as "area<parent area" (0 at the top level), in the order of AllRows.
QStringList Tree(const TGFace& face) {
    QStringList rows;
    for (const TFieldRow* r : face.AllRows())
        rows << QStringLiteral("%1<%2")
                    .arg(static_cast<const TGRow*>(r)->Basis->Code())
                    .arg(r->Parent() ? static_cast<const TGRow*>(r->Parent())->Basis->Code() : 0);
    return rows;
}

} // namespace

TEST_F(GFaceSample, RowsBuiltAgainFollowTheAreasBelowAsTheyAreThen) {
    // The face set anew and shown again, as a plan read does: the rows are always those of a
    // face built afresh, whether the areas below stayed or changed in between.
    TGBasis& husum = Area(501);
    // The reference: a second face over the same view, built from nothing, so it can carry no rows
    // over from an earlier build.
    const auto fresh = [&] {
        TGFace other(View);
        other.SetNew();
        return Tree(other);
    };
    // Resets the face without building rows, then builds them in a separate step. The key check
    // catches a row that would be reused for an area other than its own.
    const auto again = [&] {
        Face.SetNewWithoutRows();
        Face.NewRows();
        EXPECT_EQ(Tree(Face), fresh());
        for (const TFieldRow* r : Face.AllRows())
            EXPECT_EQ(r->Key(), static_cast<const TGRow*>(r)->Basis->DataID());
    };
    again();
    // Only the link from district 47 is removed. The area itself stays in the view, so the
    // reference remains valid and can be linked again below.
    std::erase(Area(47).Children, &husum);
    again();
    EXPECT_FALSE(Tree(Face).contains(QStringLiteral("501<47")));
    // Husum comes back at the end of the list of children, so the rows have to follow the new
    // order too, not just the set of areas.
    Area(47).Children.push_back(&husum);
    again();
    EXPECT_TRUE(Tree(Face).contains(QStringLiteral("501<47")));
    // On this level the municipalities are top-level rows, so the rebuild is also checked where no
    // district row stands above them.
    Face.SetArt(gaGem);
    again();
}

TEST_F(GFaceSample, DefaultColumnsAndSort) {
    QStringList shown;
    for (qint32 i = 0; i < Face.Fields.Count(); ++i)
        if (Face.Fields.Col(i).Visible)
            shown << QString::number(Face.Fields.Col(i).ID);
    // This is the order of the columns, not of their IDs: 43 stands between 3 and 15, and 14 comes
    // last. The count below includes the hidden columns.
    EXPECT_EQ(shown.join(u' '), QStringLiteral("1 2 3 43 15 26 14"));
    EXPECT_EQ(Face.Fields.Count(), 41);
    EXPECT_EQ(Face.Fields.GetWidth(gvName), 30);
    EXPECT_EQ(Face.Fields.GetWidth(gvPLZBereich), 15);
    // A sort string is a list of signed column IDs, each closed by a semicolon. Here it is
    // ascending by column 1.
    EXPECT_EQ(Face.SortString(), QStringLiteral("+1;"));
}

// ---- edits ---------------------------------------------------------------------------------

TEST_F(GFaceSample, BookingColumnEdits) {
    struct Case {
        QVariant Value;
        TGBelegung From, To;
    };
    // 2 and 3 book, 0 unbooks, and 1, the value of a partly booked area, changes nothing. Numbers
    // may come as double or text. The last two cases start from a full booking because a failed
    // conversion that yields 0 would unbook the area and so be noticed.
    const Case cases[] = {
        {2, gbNicht, gbVoll},
        {3, gbNicht, gbVoll},
        {0, gbVoll, gbNicht},
        {1, gbNicht, gbNicht},
        {1, gbVoll, gbVoll},
        {2.0, gbNicht, gbVoll},
        {QStringLiteral("2"), gbNicht, gbVoll},
        {QStringLiteral("zwei"), gbVoll, gbVoll},
        {QVariant(), gbVoll, gbVoll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value.toString().toStdString());
        // Each case sets its own starting state, so nothing carries over from the case before.
        View.SetBelegung(Area(47), c.From == gbVoll);
        Row(47)->SetValue(Field(gvBelegung), c.Value);
        View.CompleteBelegung();
        EXPECT_EQ(Area(47).Belegung(), c.To);
        // Booking passes down to the municipalities and up to the state.
        EXPECT_EQ(Area(501).Belegung(), c.To);
        // State 2 never gets past partly booked here, because its other district, 46, stays
        // unbooked.
        EXPECT_EQ(Area(2).Belegung(), c.To == gbVoll ? gbTeil : gbNicht);
    }
}

TEST_F(GFaceSample, SetAsExampleCopiesTheBookingOfTheFocusedRow) {
    Face.SetArt(gaGem);
    std::vector<TFieldRow*> all;
    for (const auto& r : Face.Rows())
        all.push_back(r.get());
    View.SetBelegung(Area(500), true);
    Face.SetAsExample(all, Row(500), Field(gvBelegung));
    for (quint16 code : {500, 501, 502, 503})
        EXPECT_EQ(Area(code).Belegung(), gbVoll) << code;
    // The call also completes the areas above: with all four municipalities booked, the nation is
    // full.
    EXPECT_EQ(Area(1).Belegung(), gbVoll);

    // From a partly booked state nothing changes.
    View.ClearBelegung();
    // One of the two districts of state 2 is booked, which makes the state partly booked. That
    // state cannot be set by hand, so it cannot serve as an example either.
    View.SetBelegung(Area(46), true);
    Face.SetArt(gaLand);
    ASSERT_EQ(Area(2).Belegung(), gbTeil);
    Face.SetAsExample({Row(2), Row(3)}, Row(2), Field(gvBelegung));
    EXPECT_EQ(Area(2).Belegung(), gbTeil);
    EXPECT_EQ(Area(3).Belegung(), gbNicht);
    // Without a focused row or column, nothing at all.
    Face.SetAsExample({Row(3)}, nullptr, Field(gvBelegung));
    Face.SetAsExample({Row(3)}, Row(2), nullptr);
    EXPECT_EQ(Area(3).Belegung(), gbNicht);
}

TEST_F(GFaceSample, DataColumnEditsKeepValuesThatDoNotConvert) {
    std::vector<std::unique_ptr<TField>> imported;
    imported.push_back(std::make_unique<TDataField>(fkNum));
    imported.back()->Properties = {fpMov, fpSiz, fpEdi};
    imported.push_back(std::make_unique<TDataField>(fkStr));
    imported.back()->Properties = {fpMov, fpSiz};
    // The face takes the fields over and leaves the vector empty. They get consecutive IDs from
    // FirstUserFieldID in the order of the vector, which is how they are found again below.
    Face.DoImport(imported);
    EXPECT_TRUE(imported.empty());
    auto* num = dynamic_cast<TDataField*>(Field(FirstUserFieldID));
    auto* txt = dynamic_cast<TDataField*>(Field(FirstUserFieldID + 1));
    ASSERT_TRUE(num && txt);
    EXPECT_TRUE(Face.Fields.GetVisible(num->ID));
    TGRow* husum = Row(501);
    EXPECT_TRUE(husum->CanEditing(num));
    EXPECT_FALSE(husum->CanEditing(txt)); // not editable
    // The booking column takes values through SetValue but is not edited as text in the cell.
    EXPECT_FALSE(husum->CanEditing(Field(gvBelegung)));
    EXPECT_FALSE(husum->CanEditing(Field(gvName)));

    husum->SetValue(num, 12.5);
    // The data field stores its values under the area number as text, so the row of area 501
    // writes to "501".
    EXPECT_EQ(num->GetValue(QStringLiteral("501")).toDouble(), 12.5);
    husum->SetValue(num, QStringLiteral("zwölf"));
    EXPECT_EQ(num->GetValue(QStringLiteral("501")).toDouble(), 12.5);
    EXPECT_EQ(husum->GetValue(num, vfRaw).toDouble(), 12.5);
    // The missing fpEdi only stops editing in the cell; SetValue still writes to the field.
    husum->SetValue(txt, QStringLiteral("Nordsee"));
    EXPECT_EQ(husum->GetValue(txt, vfRaw).toString(), QStringLiteral("Nordsee"));
}

TEST_F(GFaceSample, ToggleBooksFullyOrUnbooksAFullArea) {
    Face.ToggleBelegung(Area(2));
    EXPECT_EQ(Area(2).Belegung(), gbVoll);
    EXPECT_EQ(Area(1).Belegung(), gbTeil);
    Face.ToggleBelegung(Area(2));
    EXPECT_EQ(Area(2).Belegung(), gbNicht);
    // With only district 46 booked, state 2 is partly booked, and the toggle has to fill it up
    // rather than clear it.
    View.SetBelegung(Area(46), true);
    Face.ToggleBelegung(Area(2)); // partly booked
    EXPECT_EQ(Area(2).Belegung(), gbVoll);
}

// ---- clipboard -----------------------------------------------------------------------------

TEST_F(GFaceSample, ClipboardTextOfRowsWithIndentAndLevelName) {
    // The IDs are given out of order on purpose of the copy below: the text follows the order of
    // the face's columns, not that of this list.
    ShowOnly(Face, {gvName, gvBelegung, gvCode, gvKennziffer});
    View.SetBelegung(Area(501), true);
    TClipboardProbe clip;
    Face.ToClipBoard({Row(2), Row(47), Row(501)});
    // The level's name replaces the heading of the name column, and the booking column has an
    // empty heading, hence the two tabs. Each level below the top indents by three spaces. Booking
    // Husum alone gives 2 for Husum and 1 for the district and state above it.
    EXPECT_EQ(clip.Text, QStringLiteral("Bundesländer\t\tOrv-Code\tKennziffer\r\n"
                                        "Schleswig-Holstein\t1\t2\t01000000\r\n"
                                        "   Nordfriesland\t1\t47\t01054000\r\n"
                                        "      Husum\t2\t501\t01054056\r\n"));
    Face.SetArt(gaGem);
    Face.ToClipBoard({});
    EXPECT_EQ(clip.Text, QStringLiteral("Gemeinden\t\tOrv-Code\tKennziffer\r\n"));
}

TEST_F(GFaceSample, MunicipalityKeysOfOverlappingRowsOnceAscending) {
    TClipboardProbe clip;
    // State 2 contains both districts, so its three municipalities are reached twice but listed
    // once, sorted by key and not by the order of the rows passed in.
    Face.GKZToClipBoard({Row(47), Row(2), Row(46)});
    EXPECT_EQ(clip.Text, QStringLiteral("01001000\r\n01054056\r\n01054168\r\n"));
    Face.GKZToClipBoard({Row(3)});
    EXPECT_EQ(clip.Text, QStringLiteral("02000000\r\n"));
}

// ---- glyph and header ----------------------------------------------------------------------

TEST(GFace, BookingGlyphs) {
    struct Case {
        QVariant Raw;
        TStateGlyph Kind;
    };
    // The raw value 3 has no glyph, although entering 3 in the booking column books an area. An
    // empty string is not taken for 0 and has none either.
    for (const Case& c : {Case{0, sgEmpty}, Case{1, sgHalf}, Case{2, sgFull}, Case{3, sgNone}, Case{-1, sgNone},
                          Case{QString(), sgNone}}) {
        SCOPED_TRACE(c.Raw.toString().toStdString());
        EXPECT_EQ(GBelegungGlyph(c.Raw), c.Kind);
    }
}

TEST_F(GFaceSample, ThemeColumnHasTheThemesHeaderColour) {
    View.ThemeField = gvMarktAnt;
    View.ThemeHeadColor = clYellow;
    // The second argument is the colour the view would use anyway; a column that is not the theme
    // comes back with it unchanged.
    EXPECT_EQ(Face.GetHeadColor(Field(gvMarktAnt), clBtnFace), clYellow);
    EXPECT_EQ(Face.GetHeadColor(Field(gvAuflage), clBtnFace), clBtnFace);
}

// ---- filters and sorting (small demo set) --------------------------------------------------

TEST_F(GFaceDemo, BookedAreasOnTopKeepTheUsersOrderInEachGroup) {
    Face.SetArt(gaKreis);
    const std::vector<TGBasis*> kreise = OfArt(gaKreis);
    ASSERT_GE(kreise.size(), 6u);
    View.SetBelegung(*kreise[1], true);
    View.SetBelegung(*kreise[4], true);
    View.SetBelegung(*kreise[2]->Children.front(), true); // partly
    Face.BelegteOben = true;
    const std::vector<TFieldRow*> order = SortedTop(Face);
    std::vector<TFieldRow*> want;
    for (TGBelegung group : {gbVoll, gbTeil, gbNicht}) {
        std::vector<TFieldRow*> rows;
        for (const auto& r : Face.Rows())
            if (static_cast<TGRow*>(r.get())->Basis->Belegung() == group)
                rows.push_back(r.get());
        // The expected order inside a group is by name, as the default sort string asks. The
        // stable sort leaves equal names in row order, just as SortedTop does.
        std::stable_sort(rows.begin(), rows.end(), [](const TFieldRow* a, const TFieldRow* b) {
            return QString::localeAwareCompare(static_cast<const TGRow*>(a)->Basis->Name(),
                                               static_cast<const TGRow*>(b)->Basis->Name()) < 0;
        });
        want.insert(want.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(Codes(order), Codes(want));
    // Two districts are full, so the partly booked one comes third, at index 2.
    EXPECT_EQ(static_cast<TGRow*>(order[2])->Basis, kreise[2]);

    // Without the flag the name alone decides; locked faces give no keys.
    Face.BelegteOben = false;
    EXPECT_EQ(Face.GetSortValue(order[0]).size(), 1u);
    Face.Lock();
    // The flag is switched on again so that the empty result covers the booking key as well as the
    // name key.
    Face.BelegteOben = true;
    EXPECT_TRUE(Face.GetSortValue(order[0]).empty());
}

TEST_F(GFaceDemo, FilterByBookingAndByRange) {
    Face.SetArt(gaKreis);
    const std::vector<TGBasis*> kreise = OfArt(gaKreis);
    View.SetBelegung(*kreise[3], true);
    View.SetBelegung(*kreise[0]->Children.front(), true);
    Face.FilterByBelegung();
    EXPECT_TRUE(Face.Filter);
    // The rows keep the order of the level, although district 3 was booked before district 0. A
    // booking in one municipality is enough for its district to show.
    EXPECT_EQ(TopCodes(Face), (std::vector<qint32>{kreise[0]->Code(), kreise[3]->Code()}));
    Face.NewRows();
    EXPECT_FALSE(Face.Filter);
    EXPECT_EQ(Face.Rows().size(), kreise.size());

    // A postcode of one district's delivery area.
    const qint32 plz = kreise[5]->GetPLZList(true).front();
    struct Case {
        qint32 Field;
        double Min, Max;
    };
    // The order of the cases matters: 1000 to 500 leaves no rows, and the next range must still
    // find the districts. So each call has to filter the whole level and not the rows left by the
    // previous filter.
    for (const Case& c : {Case{gvPLZBereich, double(plz), double(plz)}, Case{gvDtEinw, 1000, 500},
                          Case{gvDtEinw, 0, 1e12}, Case{gvDtEinw, 100000, 200000}}) {
        SCOPED_TRACE(c.Field);
        std::vector<qint32> want;
        for (TGBasis* k : kreise) {
            bool in = false;
            if (c.Field == gvPLZBereich) {
                // One postcode inside the range is enough for a district to match.
                for (qint32 p : k->GetPLZList(true))
                    in = in || (p >= c.Min && p <= c.Max);
            } else {
                const double v = double(k->Gebiet.DtEinw());
                in = v >= c.Min && v <= c.Max;
            }
            if (in)
                want.push_back(k->Code());
        }
        Face.FilterByRange(View.Fields.GetField(c.Field), c.Min, c.Max, false);
        EXPECT_TRUE(Face.Filter);
        EXPECT_EQ(TopCodes(Face), want);
        if (c.Field == gvPLZBereich) {
            // The postcode was taken from this district, so the case cannot pass with an empty
            // result on both sides.
            EXPECT_NE(std::find(want.begin(), want.end(), kreise[5]->Code()), want.end());
        }
        if (c.Min > c.Max) {
            EXPECT_TRUE(want.empty());
        }
    }
}

TEST_F(GFaceDemo, RangeBookingBooksTheMatchingRowsAndKeepsTheRows) {
    Face.SetArt(gaKreis);
    const std::vector<TGBasis*> kreise = OfArt(gaKreis);
    Face.FilterByBelegung(); // nothing booked: no rows
    Face.NewRows();
    const qint32 plz = kreise[2]->GetPLZList(true).front();
    // With the last argument true the matching rows are booked instead of filtered, so Filter
    // stays off and every district keeps its row.
    Face.FilterByRange(View.Fields.GetField(gvPLZBereich), plz, plz, true);
    EXPECT_FALSE(Face.Filter);
    EXPECT_EQ(Face.Rows().size(), kreise.size());
    EXPECT_EQ(kreise[2]->Belegung(), gbVoll);
    for (TGBasis* k : kreise) {
        const auto l = k->GetPLZList(true);
        // Several districts can deliver to the same postcode, and each of them must be booked, not
        // just the one it was taken from.
        const bool delivers = std::find(l.begin(), l.end(), plz) != l.end();
        EXPECT_EQ(k->Belegung(), delivers ? gbVoll : gbNicht) << k->Code();
    }
    // The states are completed.
    EXPECT_NE(kreise[2]->GetParentByArt(gaLand)->Belegung(), gbNicht);
}

// ---- block 3370 ----------------------------------------------------------------------------

TEST_F(GFaceDemo, StoredTableLoadsAsItWasSaved) {
    Face.SetArt(gaKreis);
    const std::vector<TGBasis*> kreise = OfArt(gaKreis);
    struct Case {
        const char* Name;
        bool Filtered;
    };
    for (const Case& c : {Case{"unfiltered", false}, Case{"filtered", true}}) {
        SCOPED_TRACE(c.Name);
        // Drops the filter of the previous pass, so each case starts from all districts.
        Face.NewRows();
        if (c.Filtered) {
            View.ClearBelegung();
            View.SetBelegung(*kreise[6], true);
            View.SetBelegung(*kreise[2], true);
            Face.FilterByBelegung();
        }
        Face.BelegteOben = c.Filtered;
        Face.SetSortString(QStringLiteral("-3;+1;"));
        Face.Fields.SetVisible(gvHaushAbd, true);
        // Stored as hidden on purpose: the load shows this column again because gvHaushAbd is
        // visible.
        Face.Fields.SetVisible(gvLWertProzent, false);
        const QByteArray bytes = Written([&](TBlockStream& s) { Face.BlockStore(s); });
        const std::vector<qint32> stored = LeafValues(bytes, bkGFace::Row);
        // Row numbers are written only for a filtered table. Without a filter the level alone
        // determines the rows, so the file holds none.
        EXPECT_EQ(stored, c.Filtered ? TopCodes(Face) : std::vector<qint32>{});

        // No SetNew here: BlockLoad has to set up the columns and rows of a new face by itself.
        TGFace loaded(View);
        Load(loaded, bytes, false);
        EXPECT_EQ(loaded.Filter, c.Filtered);
        EXPECT_EQ(loaded.BelegteOben, c.Filtered);
        EXPECT_EQ(TopCodes(loaded), TopCodes(Face));
        EXPECT_EQ(loaded.AllRows().size(), Face.AllRows().size());
        EXPECT_EQ(loaded.SortString(), QStringLiteral("-3;+1;"));
        // "L-Wert [%]" comes with "Haush.-Abd. [%]".
        EXPECT_TRUE(loaded.Fields.GetVisible(gvLWertProzent));
    }
}

TEST_F(GFaceDemo, InsertedTableAddsItsRowsAndKeepsTheRest) {
    Face.SetArt(gaKreis);
    const std::vector<TGBasis*> kreise = OfArt(gaKreis);
    View.SetBelegung(*kreise[1], true);
    View.SetBelegung(*kreise[3], true);
    Face.FilterByBelegung();
    Face.BelegteOben = true;
    Face.SetSortString(QStringLiteral("-3;"));
    const QByteArray other = Written([&](TBlockStream& s) { Face.BlockStore(s); });

    TGFace open(View);
    // No SetArt is needed, since the level lies in the view that both faces share.
    open.SetNew();
    // The stored table holds districts 1 and 3, the open one now gets 0 and 3, so one row overlaps
    // and one is new.
    View.ClearBelegung();
    View.SetBelegung(*kreise[0], true);
    View.SetBelegung(*kreise[3], true);
    open.FilterByBelegung();
    Load(open, other, true);
    // Filter flag, booked-on-top flag and sort order remain those of the open table; the stored
    // flag and "-3;" are ignored on insert.
    EXPECT_TRUE(open.Filter);
    EXPECT_FALSE(open.BelegteOben);
    EXPECT_EQ(open.SortString(), QStringLiteral("+1;"));
    // Area 3 has a row already; 1 is added behind.
    EXPECT_EQ(TopCodes(open), (std::vector<qint32>{kreise[0]->Code(), kreise[3]->Code(), kreise[1]->Code()}));

    // An unknown area number in the file adds nothing; a stored table without its filter flag
    // shows its level.
    const QByteArray odd = Written([&](TBlockStream& s) {
        // A section written by hand with a single row number and neither flags nor columns, so the
        // load must cope with the missing blocks.
        s.WriteBegin(bkGFace::Section);
        s.WriteLon(bkGFace::Row, 65000);
        s.WriteEnd(bkGFace::Section);
    });
    TGFace plain(View);
    Load(plain, odd, false);
    EXPECT_EQ(plain.Rows().size(), kreise.size());
    Load(open, odd, true);
    // Still the three rows from the first insert: the unknown number is passed over and the
    // existing rows are kept.
    EXPECT_EQ(open.Rows().size(), 3u);
}
