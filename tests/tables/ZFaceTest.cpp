// tests/tables/ZFaceTest.cpp
#include "FaceTestSupport.h"
#include "ZViewFixture.h"
#include "fields/unZViewFIDs.h"
#include "zeitungen/unZFace.h"
#include "zeitungen/unZFaceBlocks.h"
#include "gebiete/unGFace.h"
#include "fields/unGViewFIDs.h"
#include "views/unGView.h"

#include <gtest/gtest.h>

using namespace zview_test;

namespace {

// The sample newspapers: title 100 over the editions 101 (atom 1, ad tariff) and 102 (atom 2, no
// tariff), 200 (atom 3, ad tariff), combination 300 over 101 and 200. The plan offers every
// newspaper, whatever its share of the booked area.
struct TZTable : TViewFixture {
    // The base class is built before its derived members, so View exists by the time Face takes a
    // reference to it.
    TZFace Face{*View};
    explicit TZTable(bool auto_ = false) : TViewFixture(TRefDataBuilder::Sample()) {
        // The setup and the booking mode are set before SetNew, so the first rows already follow
        // them. A test that changes Setup later calls NewRows before it looks at the rows again.
        View->Setup->GebAll = true;
        View->SetBuchAuto(auto_);
        Face.SetNew();
    }
    // With false the row may be a nested one: Row(101) is the edition below title 100, as its
    // indented name in the clipboard test shows. Tests that need the row at the top level pass
    // true to BasisToRow themselves.
    TZRow* Row(qint32 code) { return Face.BasisToRow(&Basis(code), false); }
    TField* Field(qint32 id) { return Face.Fields.GetField(id); }
    TZBelegung State(qint32 code) { return Basis(code).GetBelegung(); }
    std::vector<qint32> TopCodes() {
        std::vector<qint32> codes;
        for (const auto& r : Face.Rows())
            codes.push_back(static_cast<TZRow*>(r.get())->Basis->Code());
        return codes;
    }
};

// Builds a numeric import column whose values are stored under the newspaper's code as text, so
// 200 becomes the key "200". The vector owns the column. The returned pointer is valid only as
// long as the column lives, and an import that empties the vector ends that.
TDataField* DataColumn(std::vector<std::unique_ptr<TField>>& fields, qint32 id,
                       std::initializer_list<std::pair<qint32, double>> values) {
    auto d = std::make_unique<TDataField>(fkNum);
    d->ID = id;
    for (const auto& [code, v] : values)
        d->SetValue(QString::number(code), v);
    fields.push_back(std::move(d));
    return static_cast<TDataField*>(fields.back().get());
}

} // namespace

// The expected keys are written out as numbers, so a change in the arithmetic fails here even if
// the new keys are still distinct. A top row passes no parent, a nested row passes a pointer to
// its parent's key.
TEST(ZFace, RowKeysComeFromTheCodeByOneGeneratorStep) {
    EXPECT_EQ(ZRowKey(100, nullptr), 296339706);
    EXPECT_EQ(ZRowKey(0, nullptr), 0);
    const qint32 parent = 296339706;
    EXPECT_EQ(ZRowKey(101, &parent), 274559885);

    TZTable t;
    EXPECT_EQ(t.TopCodes(), (std::vector<qint32>{100, 101, 102, 200, 300}));
    EXPECT_EQ(t.Row(100)->Key(), 296339706);
    // Edition 101 below the title and below the combination: the parent's key is mixed in.
    TFieldRow* underTitle = t.Row(100)->Children().front().get();
    // Newspaper 101 has three rows here: below title 100, below combination 300 and at the top.
    // Each needs a key of its own, because the code alone would not tell them apart.
    TFieldRow* underKombi = t.Face.BasisToRow(&t.Basis(300), true)->Children().front().get();
    EXPECT_EQ(underTitle->Key(), 274559885);
    const qint32 kombi = t.Face.BasisToRow(&t.Basis(300), true)->Key();
    EXPECT_EQ(underKombi->Key(), ZRowKey(101, &kombi));
    EXPECT_NE(underTitle->Key(), underKombi->Key());
    EXPECT_NE(underTitle->Key(), t.Face.BasisToRow(&t.Basis(101), true)->Key());
    // Keys are copied as numbers before the rebuild, so nothing reads an old row after NewRows.
    // The same codes under the same parents must give the same keys in the same order.
    std::vector<qint32> before;
    for (const TFieldRow* r : t.Face.AllRows())
        before.push_back(r->Key());
    t.Face.NewRows();
    std::vector<qint32> after;
    for (const TFieldRow* r : t.Face.AllRows())
        after.push_back(r->Key());
    EXPECT_EQ(after, before);
}

// A booked newspaper goes from no mark to plus, to minus and back to none. An unbooked one skips
// plus: no mark becomes minus, and both plus and minus go back to none.
TEST(ZFace, FixMarkCycles) {
    struct Case {
        bool Booked;
        TBFix From, To;
    };
    for (const Case& c : {Case{true, bfNicht, bfPlus}, Case{true, bfPlus, bfMinus}, Case{true, bfMinus, bfNicht},
                          Case{false, bfNicht, bfMinus}, Case{false, bfPlus, bfNicht}, Case{false, bfMinus, bfNicht}}) {
        SCOPED_TRACE(::testing::Message() << c.Booked << " " << int(c.From));
        TZTable t;
        TZBasis& b = t.Basis(200);
        if (c.Booked)
            t.View->SetBelegung(b, true, true);
        // The expected step depends on the booked state, so a wrong start ends the test here
        // instead of showing up as a wrong mark below.
        ASSERT_EQ(t.State(200) >= zbVoll, c.Booked);
        // A newspaper fixed with plus is booked: an unbooked one carries the mark only from an
        // older plan.
        if (!c.Booked && c.From == bfPlus)
            b.Buchung()->Fix = bfPlus;
        else
            t.View->SetFix(*b.Buchung(), c.From, true);
        t.Face.ToggleFix(b);
        EXPECT_EQ(b.Buchung()->Fix, c.To);
    }
}

TEST(ZFace, BookingWithAndWithoutAutomaticBooking) {
    {
        // With automatic booking a toggle goes by coverage: what is covered gets unbooked, whether
        // or not it was booked itself. The second block repeats the steps by hand and gets other
        // states.
        TZTable t(true);
        // An edition without a price cannot be booked automatically.
        EXPECT_EQ(ErrorOf([&] { t.Face.ToggleBelegung(t.Basis(102)); }),
                  QStringLiteral("Eine Ausgabe ohne Preis kann nicht gebucht werden."));
        // The refusal has to come before anything is changed, so the edition is as unbooked as it
        // was.
        EXPECT_EQ(t.State(102), zbNicht);
        t.Face.ToggleBelegung(t.Basis(101));
        EXPECT_GE(t.State(101), zbVoll);
        // The combination's atoms booked by their editions: it is covered, and toggling it
        // unbooks it.
        t.Face.ToggleBelegung(t.Basis(200));
        // Combination 300 consists of 101 and 200. Both are booked by now, so it counts as zbVoll
        // without a booking of its own.
        ASSERT_EQ(t.State(300), zbVoll);
        t.Face.ToggleBelegung(t.Basis(300));
        EXPECT_EQ(t.State(300), zbNicht);
        // Unbooking the combination reaches through to the newspapers that covered it, so 200
        // loses its booking too.
        EXPECT_EQ(t.State(200), zbNicht);
    }
    {
        TZTable t(false);
        t.Face.ToggleBelegung(t.Basis(102)); // booked by hand, price or not
        EXPECT_EQ(t.State(102), zbVGebucht);
        t.Face.ToggleBelegung(t.Basis(101));
        t.Face.ToggleBelegung(t.Basis(200));
        ASSERT_EQ(t.State(300), zbVoll);
        // Covered is not booked: by hand the combination is booked itself.
        t.Face.ToggleBelegung(t.Basis(300));
        EXPECT_EQ(t.State(300), zbVGebucht);
        t.Face.ToggleBelegung(t.Basis(300));
        // Taking back the combination's own booking leaves 101 and 200 booked. It therefore falls
        // back to zbVoll, not to zbNicht.
        EXPECT_EQ(t.State(300), zbVoll);
    }
}

TEST(ZFace, CellEdits) {
    struct Case {
        qint32 Field;
        QVariant Value;
        bool BookedBefore, BookedAfter;
    };
    // Writing 2 or 4 books and 0 unbooks, while 1 leaves the state as it was in both directions.
    // 258 is 0x102, whose low byte is 2, so it books. Text that is no number changes nothing.
    const Case cases[] = {
        {zvBelegung, 2, false, true},
        {zvBelegung, 4, false, true},
        {zvBelegung, 0, true, false},
        {zvBelegung, 1, true, true},
        {zvBelegung, 1, false, false},
        {zvBelegung, 258, false, true}, // the low byte counts
        {zvBelegung, QStringLiteral("ja"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value.toString().toStdString());
        TZTable t;
        if (c.BookedBefore)
            t.View->SetBelegung(t.Basis(200), true, true);
        // The value goes in through the row, as a cell edit does, and the result is read from the
        // newspaper itself.
        t.Row(200)->SetValue(t.Field(c.Field), c.Value);
        EXPECT_EQ(t.State(200) >= zbTGebucht, c.BookedAfter);
    }

    TZTable t;
    TZRow* row = t.Row(200);
    row->SetValue(t.Field(zvFix), int(bfMinus));
    EXPECT_EQ(t.Basis(200).Buchung()->Fix, bfMinus);
    // 7 stands for none of the marks, so the minus set before has to survive. The copy at the end
    // of the test relies on that minus.
    row->SetValue(t.Field(zvFix), 7); // no mark
    EXPECT_EQ(t.Basis(200).Buchung()->Fix, bfMinus);
    row->SetValue(t.Field(zvAbschlussRabatt), 12.5);
    // Text that cannot be read as a number leaves the discount at its initial 0 and raises no
    // error.
    row->SetValue(t.Field(zvAbschlussSkonto), QStringLiteral("viel"));
    EXPECT_EQ(t.Basis(200).AbschlussRabatt, 12.5);
    EXPECT_EQ(t.Basis(200).AbschlussSkonto, 0.0);
    EXPECT_TRUE(row->CanEditing(t.Field(zvAbschlussRabatt)));
    EXPECT_TRUE(row->CanEditing(t.Field(zvHinweis)));
    // CanEditing and SetValue are separate questions: the booking cell offers no editor, although
    // SetValue accepts values for it above. A missing field is answered with false.
    EXPECT_FALSE(row->CanEditing(t.Field(zvBelegung)));
    EXPECT_FALSE(row->CanEditing(nullptr));

    // 200 is excluded now: copying a booking down books only the others.
    t.View->SetBelegung(t.Basis(101), true, true);
    // Row 101 is the example, 102 and 200 are the targets. 102 is booked by hand and needs no
    // price, while the minus on 200 keeps it unbooked.
    t.Face.SetAsExample({t.Row(102), t.Row(200)}, t.Face.BasisToRow(&t.Basis(101), true), t.Field(zvBelegung));
    EXPECT_EQ(t.State(102), zbVGebucht);
    EXPECT_EQ(t.State(200), zbNicht);
}

// Both functions get the same raw value. Bits above the state are ignored for the booking: 0x83
// draws like 3 and 0x102 like 2. Numbers past the last state, such as 5, have no glyph.
TEST(ZFace, Glyphs) {
    struct Case {
        QVariant Raw;
        TStateGlyph Belegung, Fix;
    };
    const Case cases[] = {
        {0, sgEmpty, sgEmpty},     {1, sgHalf, sgPlus},      {2, sgFull, sgMinus},
        {3, sgRedHalf, sgNone},    {4, sgRed, sgNone},       {5, sgNone, sgNone},
        {0x83, sgRedHalf, sgNone}, {0x102, sgFull, sgMinus}, {QString(), sgNone, sgNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Raw.toString().toStdString());
        EXPECT_EQ(ZBelegungGlyph(c.Raw), c.Belegung);
        EXPECT_EQ(FixGlyph(c.Raw), c.Fix);
    }
}

TEST(ZFace, LoadShowsALostNameColumnAndKeepsTheOthers) {
    TZTable t;
    std::vector<std::unique_ptr<TField>> imported;
    // A column imported with ID 0 gets the first free user field ID, which is why it is looked up
    // under FirstUserFieldID afterwards.
    DataColumn(imported, 0, {{101, 4.0}, {200, 6.0}});
    t.Face.DoImport(imported);
    const qint32 data = FirstUserFieldID;
    // Fields the table no longer has, from an older plan.
    t.Face.AddField(55, fkNum, QStringLiteral("Alt"), {}, 10, true, {fpMov});
    t.Face.AddField(18, fkStr, QStringLiteral("Alt 2"), {}, 10, false, {fpMov});
    t.Face.Fields.SetWidth(zvPreis, 30);
    t.Face.SetSortString(QStringLiteral("-7;+1;"));

    struct Case {
        const char* Name;
        bool Drop; // the name field is gone from the stored catalogue, not only hidden
    };
    // The order of the cases matters, as both work on the same table: the name field is hidden
    // first and then removed, and after the removal there would be nothing left to hide.
    for (const Case& c : {Case{"hidden", false}, Case{"missing", true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Drop)
            t.Face.Fields.FreeField(zvName);
        else
            t.Face.Fields.SetVisible(zvName, false);
        const QByteArray bytes = Written([&](TBlockStream& s) { t.Face.BlockStore(s); });
        // A second table on the same View reads the stored bytes, so what it shows comes from the
        // stored section and not from fields left over in the first one.
        TZFace loaded(*t.View);
        loaded.BlockLoad(*OpenSection(bytes), false);
        EXPECT_TRUE(loaded.Fields.GetVisible(zvName));
        // It is not enough for the name to be visible again: it must be the first column, with the
        // two properties checked below.
        EXPECT_EQ(loaded.Fields.Col(0).ID, zvName);
        EXPECT_EQ(loaded.Fields.Get(0)->Properties, (TFieldProperties{fpSiz, fpFix}));
        EXPECT_EQ(loaded.Fields.GetWidth(zvPreis), 30);
        EXPECT_EQ(loaded.SortString(), QStringLiteral("-7;+1;"));
        // The cast makes sure the user column comes back as a data column with its values, not as
        // a plain field with the same ID.
        auto* d = dynamic_cast<TDataField*>(loaded.Fields.GetField(data));
        ASSERT_TRUE(d);
        EXPECT_TRUE(loaded.Fields.GetVisible(data));
        EXPECT_EQ(d->GetValue(qint64(200)).toDouble(), 6.0);
        EXPECT_FALSE(loaded.Fields.GetField(55));
        EXPECT_FALSE(loaded.Fields.GetField(18));
        EXPECT_EQ(loaded.Rows().size(), t.Face.Rows().size());
    }
}

TEST(ZFace, ContractDiscountImportFillsOnlyEmptyValuesAndShowsNewspapersAsExtras) {
    TZTable t;
    t.View->Setup->Kombis = {koKombi}; // only the combination is offered
    t.Face.NewRows();
    ASSERT_EQ(t.TopCodes(), std::vector<qint32>{300});
    // 101 has a discount of 5 before the import offers 10, so 5 must stay. 200 has none and takes
    // the 7.
    t.Basis(101).AbschlussRabatt = 5;
    std::vector<std::unique_ptr<TField>> fields;
    DataColumn(fields, zvAbschlussRabatt, {{101, 10.0}, {200, 7.0}});
    DataColumn(fields, zvAbschlussSkonto, {{102, 2.0}});
    t.Face.DoAbschlussImport(fields);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(t.Basis(101).AbschlussRabatt, 5.0);
    EXPECT_EQ(t.Basis(200).AbschlussRabatt, 7.0);
    EXPECT_EQ(t.Basis(102).AbschlussSkonto, 2.0);
    EXPECT_TRUE(t.Face.Fields.GetVisible(zvAbschlussRabatt));
    EXPECT_TRUE(t.Face.Fields.GetVisible(zvAbschlussSkonto));
    EXPECT_FALSE(t.Face.Fields.GetField(FirstUserFieldID)); // the imported columns are discarded
    // 101, 102 and 200 had no row of their own: they are extras now, their names in maroon.
    EXPECT_EQ(t.TopCodes(), (std::vector<qint32>{101, 102, 200, 300}));
    t.Face.Unlock();
    TFontRec font;
    // 200 has a row only because the import brought it in, so its name is coloured.
    t.Face.SetFont(t.Face.BasisToRow(&t.Basis(200), true), t.Field(zvName), font);
    EXPECT_EQ(font.Color, clMaroon);
    TFontRec other;
    // One font record goes through both calls and must keep its default colour: first the name of
    // 300, which is no extra, then another column of the extra 200.
    t.Face.SetFont(t.Face.BasisToRow(&t.Basis(300), true), t.Field(zvName), other);
    t.Face.SetFont(t.Face.BasisToRow(&t.Basis(200), true), t.Field(zvPreis), other);
    EXPECT_EQ(other.Color, TFontRec().Color);
}

TEST(ZFace, DataImportShowsNewspapersWithValues) {
    TZTable t;
    t.View->Setup->Kombis = {koKombi};
    t.Face.NewRows();
    std::vector<std::unique_ptr<TField>> fields;
    // The value decides, not the entry: 102 with 3.0 gets a row, while 101 is listed with 0.0 and
    // gets none.
    DataColumn(fields, 0, {{102, 3.0}, {101, 0.0}});
    t.Face.DoImport(fields);
    EXPECT_TRUE(t.Face.Fields.GetVisible(FirstUserFieldID));
    EXPECT_EQ(t.TopCodes(), (std::vector<qint32>{102, 300}));
}

TEST(ZFace, BookedNewspapersForTheReportAndAsExtras) {
    TZTable t;
    // 200 is booked before title 100 on purpose: the report follows the order of the table, not
    // the order of booking.
    t.View->SetBelegung(t.Basis(200), true, true);
    t.View->SetBelegung(t.Basis(100), true, true);
    const auto& rows = t.Face.GetBuchungsRows();
    std::vector<qint32> codes;
    for (const auto& r : rows)
        codes.push_back(static_cast<TZRow*>(r.get())->Basis->Code());
    EXPECT_EQ(codes, (std::vector<qint32>{100, 200}));
    // The title brings its editions 101 and 102 along, and its key equals the one in the table, as
    // it also has no parent there.
    EXPECT_EQ(rows.front()->Children().size(), 2u);
    EXPECT_EQ(rows.front()->Key(), 296339706);
    EXPECT_EQ(rows.front()->GetValue(zvCode, vfRaw).toInt(), 100);
    // Nine rows are the five at the top plus two below title 100 and two below combination 300.
    EXPECT_EQ(t.Face.AllRows().size(), 9u); // the table's own rows are untouched

    t.View->Setup->Kombis = {koKombi};
    t.Face.NewRows();
    // The booked 100 and 200 have no row while only combinations are offered. True means that
    // extras were added; they show after the next NewRows. The second call finds nothing left to
    // add.
    EXPECT_TRUE(t.Face.CompleteExtras());
    t.Face.NewRows();
    EXPECT_EQ(t.TopCodes(), (std::vector<qint32>{100, 200, 300}));
    EXPECT_FALSE(t.Face.CompleteExtras());
}

TEST(ZFace, HeadTextAndClipboard) {
    TZTable t;
    EXPECT_EQ(t.Face.GetHeadStr(), QStringLiteral("Regionale+Kauf-Zeitungen\r\nEinzelausgaben + Kombinationen"));
    t.View->Setup->Kombis = {koEinzel};
    t.View->Setup->Art = {zaRe};
    EXPECT_EQ(t.Face.GetHeadStr(), QStringLiteral("Regionale-Zeitungen\r\nEinzelausgaben"));
    t.View->Setup->Kombis = {};
    // With no kind chosen the second line is empty, but the line break stays.
    EXPECT_EQ(t.Face.GetHeadStr(), QStringLiteral("Regionale-Zeitungen\r\n"));

    ShowOnly(t.Face, {zvName, zvBelegung, zvCode});
    TClipboardProbe clip;
    t.Face.ToClipBoard({t.Row(100), t.Row(101)});
    // Cells are separated by tabs and rows end with CR LF. The booking column has an empty
    // heading, hence the two tabs in a row, and its raw number appears below. Edition 101 is
    // indented by three spaces because it is a nested row.
    EXPECT_EQ(clip.Text, QStringLiteral("Name\t\tOrv-Code\r\n"
                                        "Flensburger Tageblatt\t0\t100\r\n"
                                        "   Flensburger Tageblatt Flensburg\t0\t101\r\n"));
}

TEST(ZFace, FocusedAreaAndNewspaperReachTheOtherTable) {
    TZTable t;
    TGView areas(*t.MA);
    areas.SetNew();
    TGFace gFace(areas);
    gFace.SetNew();
    TGBasis& flensburg = *areas.GetBasis(500);

    // The focus is handed over by name and by number: the View keeps the area's name, and each
    // newspaper row then shows its figure for that area.
    t.Face.SetGBasis(&flensburg);
    EXPECT_EQ(t.View->GFocusedName, QStringLiteral("Flensburg"));
    const qint64 inFlensburg = flensburg.GetAuflage(t.Basis(101).Atoms, false);
    // A zero here would make the comparisons below pass even if the focus had no effect.
    ASSERT_GT(inFlensburg, 0);
    EXPECT_EQ(t.Row(101)->GetValue(zvFocusAuflage, vfRaw).toLongLong(), inFlensburg);
    EXPECT_EQ(t.Row(200)->GetValue(zvFocusAuflage, vfRaw).toLongLong(), 0);

    // The other direction: the area table gets the newspaper, and the area must show the same
    // number the newspaper showed for the area.
    gFace.SetZBasis(&t.Basis(101));
    EXPECT_EQ(areas.ZFocusedName, t.Basis(101).Name());
    EXPECT_EQ(flensburg.GetValue(*areas.Fields.GetField(gvAuflage), vfRaw).toLongLong(), inFlensburg);
    // Passing null clears the focus on both sides, so the name is empty and the figures go back to
    // 0.
    gFace.SetZBasis(nullptr);
    t.Face.SetGBasis(nullptr);
    EXPECT_TRUE(areas.ZFocusedName.isEmpty());
    EXPECT_EQ(flensburg.GetValue(*areas.Fields.GetField(gvAuflage), vfRaw).toLongLong(), 0);
    EXPECT_EQ(t.Row(101)->GetValue(zvFocusAuflage, vfRaw).toLongLong(), 0);
}
