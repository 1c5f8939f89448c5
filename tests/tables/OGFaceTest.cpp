// tests/tables/OGFaceTest.cpp
#include "FaceTestSupport.h"
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "base/unMainRequest.h"
#include "fields/unGViewFIDs.h"
#include "orte/unOGFace.h"
#include "orte/unOGFaceBlocks.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unOView.h"

#include <gtest/gtest.h>

namespace {

// The location view and its table over the sample areas (nation 1 > states 2, 3 > districts 46,
// 47, 48 > municipalities 500 Flensburg, 501 Husum, 502 Sylt, 503 Hamburg; postcode areas 20001
// "24937" and 20002 "24939" delivered in Flensburg, 20003 "25813" in Husum).
class OGFaceTest : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so the reference data stands
    // before GView is made, and View and Face outlive nothing they refer to. Keep this order.
    TRefDataScope Data{TRefDataBuilder::SampleWithPostcodeAreas()};
    TRequestLog Requests;
    TGView GView{CurrentMAView()};
    TOView View{nullptr, GView};
    TOGFace Face{View};

    void SetUp() override {
        GView.SetNew();
        View.SetNew();
        Face.SetNew();
        Face.NewRows();
    }
    // The result of GetBasis is dereferenced unchecked, so code has to be an area of the sample
    // data.
    TGBasis& Area(quint16 code) { return *GView.GetBasis(code); }
    TField* Field(qint32 id) { return GView.Fields.GetField(id); }
    // A new location, its row focused and open.
    TOBasis& NewLocation(const QString& name) {
        // The key of the new row equals the location's ID, which is why the tests can write loc.ID
        // for the row.
        TOGRow* row = Face.AddBasis();
        TOBasis* loc = row->OBasis();
        loc->SetName(name);
        Face.ExpandedRows << row->Key();
        return *loc;
    }
    TOGRow* Row(qint32 key) { return static_cast<TOGRow*>(Face.KeyToRow(key)); }
    std::vector<qint32> Members(const TOBasis& loc) {
        std::vector<qint32> codes;
        for (const TGBasis* c : loc.Children)
            codes.push_back(c->Code());
        return codes;
    }
    // An unknown key and a row without children both give an empty list, so an empty result alone
    // does not show that the row exists.
    std::vector<qint32> ChildKeys(qint32 key) {
        std::vector<qint32> keys;
        if (TFieldRow* r = Face.KeyToRow(key))
            for (const auto& c : r->Children())
                keys.push_back(c->Key());
        return keys;
    }
};

} // namespace

// A member row's key is the location's ID plus the area's code, not a number handed out per row.
// Focus, selection and expansion hold such keys, so they still fit after NewRows has built the
// rows again.
TEST_F(OGFaceTest, MemberKeysAddTheAreaNumberAndSurviveARebuild) {
    TOBasis& loc = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(500), &Area(501)}, true);
    EXPECT_EQ(ChildKeys(loc.ID), (std::vector<qint32>{loc.ID + 500, loc.ID + 501}));
    // The added members are selected, the last one focused.
    EXPECT_EQ(Face.SelectedRows, (QList<qint32>{loc.ID + 500, loc.ID + 501}));
    EXPECT_EQ(Face.FocusedRow, loc.ID + 501);
    Face.NewRows();
    EXPECT_EQ(ChildKeys(loc.ID), (std::vector<qint32>{loc.ID + 500, loc.ID + 501}));
    EXPECT_EQ(Row(loc.ID + 501)->Basis->Code(), 501);

    // Near the top of the integers the sum wraps around.
    loc.ID = 2147483600;
    Face.NewRows();
    // 2147483600 + 500 is 2147484100, above the highest qint32, 2147483647; less 4294967296 it
    // becomes -2147483196, and 501 gives the number after it. Keys can thus be negative, and the
    // sum must not be a plain signed addition, whose overflow is undefined in C++.
    EXPECT_EQ(ChildKeys(2147483600), (std::vector<qint32>{-2147483196, -2147483195}));
    // Members of another kind than the one shown get no row.
    Face.SetArt(gaPLZ);
    EXPECT_TRUE(ChildKeys(2147483600).empty());
    EXPECT_EQ(Face.Rows().size(), 1u);
}

TEST_F(OGFaceTest, AddingAnAreaAddsItsMembersOfTheMemberKind) {
    struct Case {
        TGebietsArt Kind;
        quint16 Area;
        std::vector<qint32> Members;
    };
    // District 47 holds 501 and 502, and state 2 reaches 500 as well through district 46. For
    // postcode areas, 46 leads over its municipality 500 to 20001 and 20002. An area already of
    // the member kind, such as 503 or 20003, stands for itself.
    for (const Case& c :
         {Case{gaGem, 47, {501, 502}}, Case{gaGem, 2, {500, 501, 502}}, Case{gaGem, 503, {503}},
          Case{gaPLZ, 46, {20001, 20002}}, Case{gaPLZ, 500, {20001, 20002}}, Case{gaPLZ, 20003, {20003}}}) {
        SCOPED_TRACE(c.Area);
        // Locations and bookings are cleared for each case. Otherwise 501 and 502, booked by the
        // first case, could still read gbVoll in the second and hide a missing booking.
        View.SetNew();
        GView.ClearBelegung();
        Face.SetArt(c.Kind);
        TOBasis& loc = NewLocation(QStringLiteral("Ort"));
        Face.AddGebiet(Area(c.Area));
        EXPECT_EQ(Members(loc), c.Members);
        for (qint32 m : c.Members)
            EXPECT_EQ(Area(quint16(m)).Belegung(), gbVoll);
        QList<qint32> keys;
        for (qint32 m : c.Members)
            keys << loc.ID + m;
        EXPECT_EQ(Face.SelectedRows, keys);
    }
}

TEST_F(OGFaceTest, OneAreaAddedOrRemovedInTheFocusedLocation) {
    TOBasis& loc = NewLocation(QStringLiteral("Nord"));
    Face.SetBasis(Area(501), true);
    EXPECT_EQ(Members(loc), std::vector<qint32>{501});
    EXPECT_EQ(Face.FocusedRow, loc.ID + 501);
    EXPECT_EQ(Area(501).Belegung(), gbVoll);
    // With a member focused the member's location takes the next one.
    Face.SetBasis(Area(502), true);
    EXPECT_EQ(Members(loc), (std::vector<qint32>{501, 502}));
    // Removing the focused member by its own object.
    Face.FocusedRow = loc.ID + 501;
    // The area is reached through the row that this call takes away, so the removal must not need
    // that row once it is gone.
    Face.SetBasis(*Row(loc.ID + 501)->Basis, false);
    EXPECT_EQ(Members(loc), std::vector<qint32>{502});
    EXPECT_EQ(Area(501).Belegung(), gbNicht);
    EXPECT_EQ(Face.FocusedRow, loc.ID);
    // Nothing without a focused row.
    Face.FocusedRow = -1;
    Face.SetBasis(Area(503), true);
    Face.SetBasen({&Area(503)}, true);
    EXPECT_EQ(Members(loc), std::vector<qint32>{502});
}

TEST_F(OGFaceTest, DeletingMembersAndLocations) {
    TOBasis& nord = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(500), &Area(501), &Area(502)}, true);
    // The IDs are copied because a deletion below ends one of the locations; after that they are
    // looked up by ID, not used through the references.
    const qint32 nordID = nord.ID;
    TOBasis& hh = NewLocation(QStringLiteral("Hamburg"));
    // Area 501 now belongs to both locations, so the two deletions below show its booking first
    // with one holder left and then with none.
    Face.SetBasen({&Area(503), &Area(501)}, true);
    const qint32 hhID = hh.ID;

    // A member goes from its location; its area stays booked while another location holds it.
    Face.SelectedRows = {nordID + 500, nordID + 501};
    Face.DeleteSelected();
    EXPECT_EQ(Members(*View.GetBasis(nordID)), std::vector<qint32>{502});
    EXPECT_EQ(Area(500).Belegung(), gbNicht);
    EXPECT_EQ(Area(501).Belegung(), gbVoll);
    // The focus was on Hamburg's member 501, the last one added; it moves to the location the
    // deleted members belonged to.
    EXPECT_EQ(Face.FocusedRow, nordID);
    EXPECT_TRUE(Face.SelectedRows.empty());

    // A location selected with one of its members goes as a whole.
    Face.SelectedRows = {hhID + 503, hhID};
    Face.DeleteSelected();
    ASSERT_EQ(View.Basen.size(), 1u);
    EXPECT_EQ(View.Basen.front()->ID, nordID);
    EXPECT_EQ(Area(503).Belegung(), gbNicht);
    EXPECT_EQ(Area(501).Belegung(), gbNicht);
    EXPECT_EQ(Face.Rows().size(), 1u);
    EXPECT_EQ(Face.AllRows().size(), 2u);
}

TEST_F(OGFaceTest, RadiusSetsTheMembersOfTheSelectedOrOfAllLocations) {
    // Husum and Hamburg lie 4.145 km from Flensburg, Sylt 5.86 km.
    TOBasis& nord = NewLocation(QStringLiteral("Nord"));
    nord.SetKern(Area(500));
    TOBasis& west = NewLocation(QStringLiteral("West"));
    Face.SetBasen({&Area(502)}, true);
    Face.SelectedRows = {nord.ID};
    // Within 4.5 km lie the core 500 itself, at distance 0, and 501 and 503 at 4.145 km; 502 at
    // 5.86 km stays out. West is not selected and keeps its member.
    Face.SetOGebiete(false, false, false, false, 4.5);
    EXPECT_EQ(Members(nord), (std::vector<qint32>{500, 501, 503}));
    EXPECT_EQ(Members(west), std::vector<qint32>{502});
    // The rows show the new members, with the keys a rebuild gives them.
    EXPECT_EQ(ChildKeys(nord.ID), (std::vector<qint32>{nord.ID + 500, nord.ID + 501, nord.ID + 503}));
    // The area view learnt the locations: each hangs under its core.
    EXPECT_EQ(Area(500).Children, std::vector<TGBasis*>{&nord});

    Face.SelectedRows.clear();
    // The selection is empty, yet the call reaches Nord. A radius of 0 leaves Nord just its core,
    // while West, which was given no core here, keeps 502.
    Face.SetOGebiete(true, true, false, false, 0);
    EXPECT_EQ(Members(nord), std::vector<qint32>{500});
    EXPECT_EQ(Members(west), std::vector<qint32>{502});
    EXPECT_EQ(ChildKeys(nord.ID), std::vector<qint32>{nord.ID + 500});
}

TEST_F(OGFaceTest, LocationsOfOneNameAreConnected) {
    TOBasis& first = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(500)}, true);
    // This reference is not kept because ConnectByName merges the location into the first one. Its
    // row is focused now, so the next SetBasen fills it and not the first.
    NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(501)}, true);
    Face.ConnectByName();
    ASSERT_EQ(View.Basen.size(), 1u);
    EXPECT_EQ(Face.Rows().size(), 1u);
    EXPECT_EQ(ChildKeys(first.ID), (std::vector<qint32>{first.ID + 500, first.ID + 501}));
}

TEST_F(OGFaceTest, SelectedLocationsEachOnce) {
    TOBasis& a = NewLocation(QStringLiteral("A"));
    Face.SetBasen({&Area(500), &Area(501)}, true);
    TOBasis& b = NewLocation(QStringLiteral("B"));
    // A member's key stands for its location, and a location is placed where it is first met: b,
    // then a by way of member 501. The next two keys name a again and add nothing, and 12345 fits
    // no row.
    Face.SelectedRows = {b.ID, a.ID + 501, a.ID, a.ID + 500, 12345};
    EXPECT_EQ(Face.GetSelectedBasen(), (std::vector<TOBasis*>{&b, &a}));
}

TEST_F(OGFaceTest, ImportMakesALocationPerRow) {
    struct Column {
        qint32 ID;
        TFieldKind Kind;
        std::vector<QVariant> Values;
    };
    const auto columns = [](const std::vector<Column>& cols) {
        std::vector<std::unique_ptr<TField>> fields;
        for (const Column& c : cols) {
            auto d = std::make_unique<TDataField>(c.Kind);
            d->ID = c.ID;
            d->Name = QStringLiteral("Spalte %1").arg(c.ID);
            for (std::size_t i = 0; i < c.Values.size(); ++i)
                d->SetValue(QString::number(i + 1), c.Values[i]);
            fields.push_back(std::move(d));
        }
        return fields;
    };

    auto fields = columns({{1, fkStr, {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}},
                           {16, fkNum, {QStringLiteral("24937"), QStringLiteral("25813"), QStringLiteral("keine")}},
                           {500, fkNum, {1.5, 2.5, 3.5}}});
    // DoImport takes the columns over and leaves the vector empty. With oiPLZ, column 16 picks the
    // members; "keine" fits no postcode area, so the third location is made without any.
    const std::vector<TField*> added = Face.DoImport(fields, oiPLZ);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(Requests.Texts(rqProgress), (QStringList{QStringLiteral("Import: 33 %"), QStringLiteral("Import: 67 %"),
                                                       QStringLiteral("Import: 100 %")}));
    ASSERT_EQ(View.Basen.size(), 3u);
    // Of the three columns two are added, under new IDs counted from FirstUserFieldID; the IDs 16
    // and 500 they came with are not used.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], Field(FirstUserFieldID));
    EXPECT_EQ(added[1], Field(FirstUserFieldID + 1));
    EXPECT_FALSE(Field(1)->Name.startsWith(QStringLiteral("Spalte"))); // the name column is not kept
    const auto* value = static_cast<TDataField*>(added[1]);
    const std::vector<std::pair<QString, std::vector<qint32>>> want{
        {QStringLiteral("Eins"), {20001}}, {QStringLiteral("Zwei"), {20003}}, {QStringLiteral("Drei"), {}}};
    for (std::size_t i = 0; i < 3; ++i) {
        const TOBasis& loc = *View.Basen[i];
        EXPECT_EQ(loc.Name(), want[i].first);
        EXPECT_EQ(Members(loc), want[i].second);
        // The values moved from the row's number to the location.
        EXPECT_EQ(value->GetValue(qint64(loc.ID)).toDouble(), 1.5 + double(i));
        // An empty QVariant converts to 0.0, so this shows that nothing is left under the row
        // numbers 1 to 3.
        EXPECT_EQ(value->GetValue(qint64(i + 1)).toDouble(), 0.0);
    }

    // Municipalities by their keys.
    View.SetNew();
    // No name column is given this time, so each location is named by the text of its key.
    fields = columns({{17, fkNum, {QStringLiteral("1054056"), QStringLiteral("2000")}}});
    Face.DoImport(fields, oiGem);
    ASSERT_EQ(View.Basen.size(), 2u);
    EXPECT_EQ(Members(*View.Basen[0]), std::vector<qint32>{501});
    EXPECT_EQ(Members(*View.Basen[1]), std::vector<qint32>{503});
    EXPECT_EQ(View.Basen[0]->Name(), QStringLiteral("1054056"));
}

TEST_F(OGFaceTest, OnlyALocationsNameCanBeEditedAndRenamesIt) {
    TOBasis& loc = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(501)}, true);
    TOGRow* locRow = Row(loc.ID);
    TOGRow* member = Row(loc.ID + 501);
    EXPECT_TRUE(locRow->CanEditing(Field(gvName)));
    EXPECT_FALSE(member->CanEditing(Field(gvName)));
    EXPECT_FALSE(locRow->CanEditing(nullptr));
    EXPECT_FALSE(locRow->CanEditing(Field(gvBelegung)));
    locRow->SetValue(Field(gvName), QStringLiteral("Küste"));
    // The edit is tried although CanEditing refuses it: SetValue itself has to ignore it and write
    // neither to the location nor to the area.
    member->SetValue(Field(gvName), QStringLiteral("Anders"));
    EXPECT_EQ(loc.Name(), QStringLiteral("Küste"));
    EXPECT_EQ(Area(501).Name(), QStringLiteral("Husum"));
    EXPECT_EQ(member->OBasis(), &loc);
}

TEST_F(OGFaceTest, ClipboardHeaderBeginsWithTheEmptyNameCaption) {
    TOBasis& loc = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(500), &Area(501)}, true);
    ShowOnly(Face, {gvName, gvBelegung, gvCode});
    TClipboardProbe clip;
    // Member 500 is not passed in and gets no line. Name and booking have empty captions, hence
    // the two leading tabs. A member's name is indented by three blanks, the booking is copied as
    // its number, and a location's code is its ID.
    Face.ToClipBoard({Row(loc.ID), Row(loc.ID + 501)});
    EXPECT_EQ(clip.Text, QStringLiteral("\t\tOrv-Code\r\n"
                                        "Nord\t2\t%1\r\n"
                                        "   Husum\t2\t501\r\n")
                             .arg(loc.ID));
}

TEST_F(OGFaceTest, SetAsExampleOfTheBookingCompletesTheLocations) {
    TOBasis& loc = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(500), &Area(501)}, true);
    // Unbooking one of two members makes the location gbTeil. Without this start the checks for
    // gbVoll at the end would pass even if nothing was copied.
    GView.SetBelegung(Area(500), false);
    ASSERT_EQ(loc.Belegung(), gbTeil);
    Face.SetAsExample({Row(loc.ID + 500)}, Row(loc.ID + 501), Field(gvBelegung));
    EXPECT_EQ(Area(500).Belegung(), gbVoll);
    EXPECT_EQ(loc.Belegung(), gbVoll);
}

TEST(OGFace, CoreAndBookingGlyphs) {
    struct Case {
        QVariant Raw;
        TStateGlyph Kern;
    };
    // Only 0 and 1 have a glyph of their own. An empty text would become 0 through
    // QVariant::toInt, yet it has to give sgNone, not sgEmpty.
    for (const Case& c : {Case{0, sgEmpty}, Case{1, sgCross}, Case{2, sgNone}, Case{QString(), sgNone}}) {
        SCOPED_TRACE(c.Raw.toString().toStdString());
        EXPECT_EQ(KernGlyph(c.Raw), c.Kern);
    }
}

TEST_F(OGFaceTest, StoredTableKeepsColumnsSortAndViewState) {
    TOBasis& loc = NewLocation(QStringLiteral("Nord"));
    Face.SetBasen({&Area(500)}, true);
    Face.SetSortString(QStringLiteral("-34;+1;"));
    Face.Fields.SetVisible(gvKernGemeinde, true);
    const QByteArray bytes = Written([&](TBlockStream& s) { Face.BlockStore(s); });
    TOGFace loaded(View);
    loaded.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(loaded.SortString(), QStringLiteral("-34;+1;"));
    EXPECT_TRUE(loaded.Fields.GetVisible(gvKernGemeinde));
    EXPECT_EQ(loaded.FocusedRow, loc.ID + 500);
    EXPECT_TRUE(loaded.ExpandedRows.contains(loc.ID));
    // Loading restores the keys of focus and expansion but builds no rows; NewRows has to follow
    // before KeyToRow can find one.
    EXPECT_TRUE(loaded.Rows().empty());
    loaded.NewRows();
    EXPECT_TRUE(loaded.KeyToRow(loc.ID + 500));
    // Inserted, the file's view state is not taken.
    Face.FocusedRow = -1;
    Face.BlockLoad(*OpenSection(bytes), true);
    EXPECT_EQ(Face.FocusedRow, -1);
    EXPECT_EQ(Face.SortString(), QStringLiteral("-34;+1;"));
}
