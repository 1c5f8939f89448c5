// tests/tables/SchaltFaceTest.cpp
// The insertion plan's table: a row per date, where each edit goes, examples and fixing, the
// import of dates and its block.
#include "BookedPlan.h"
#include "TestSupport.h"
#include "schalt/unSchaltFace.h"
#include "schalt/unSchaltFaceBlocks.h"

#include <gtest/gtest.h>

namespace {

// A booked plan with three dates in all, and the table on it. Plan comes from the base class and
// Face is a member, so both stand before the constructor body runs. The body sets the frequencies
// first and builds the rows last, so that the rows match the dates.
struct TSchaltPlan : TBookedPlan {
    TSchaltPlan() {
        // Two dates for the first booking, one for the second, none for the others.
        std::vector<TBuchung*> l = Bookings();
        for (std::size_t i = 0; i < l.size(); ++i)
            Plan.ZView().SetFrequenz(*l[i], i == 0 ? 2 : i == 1 ? 1 : 0);
        Face.SetNew();
        Face.NewRows();
    }
    TSchaltFace Face{Plan};
    // The index runs over the flat list of AllRows: 0 and 1 are the first booking's dates, 2 is
    // the second booking's. at() throws for an index past the end.
    TSchaltRow* Row(int i) const { return static_cast<TSchaltRow*>(Face.AllRows().at(std::size_t(i))); }
    TField* Field(qint32 id) const { return Face.Fields.GetField(id); }
    std::vector<TFieldRow*> All() const { return Face.AllRows(); }
};

// Values are stored under the row's number as text, the key from which DoImport later moves them.
// Rows not named in values stay empty.
std::unique_ptr<TField> DataColumn(qint32 id, TFieldKind kind, const std::vector<std::pair<int, QVariant>>& values) {
    auto f = std::make_unique<TDataField>(kind);
    f->ID = id;
    f->Name = QStringLiteral("Spalte %1").arg(id);
    for (const auto& [row, v] : values)
        f->SetValue(QString::number(row), v);
    return f;
}

} // namespace

TEST(SchaltFace, ARowStandsForEachDateOfEveryBooking) {
    TSchaltPlan t;
    const std::vector<TBuchung*> l = t.Bookings();
    ASSERT_EQ(t.Face.Rows().size(), 3u) << "a booking without dates has no row";
    EXPECT_EQ(t.Row(0)->Buchung, l[0]);
    EXPECT_EQ(t.Row(1)->Termin, l[0]->Termine[1].get());
    EXPECT_EQ(t.Row(2)->Buchung, l[1]);
    // The key is the ID of the date, not of the booking, since the two rows of the first booking
    // would otherwise share one.
    for (TFieldRow* r : t.All())
        EXPECT_EQ(r->Key(), static_cast<TSchaltRow*>(r)->Termin->GetID());
    EXPECT_EQ(t.Row(0)->GetValue(ftErscheinung, vfRaw).toInt(), l[0]->Termine[0]->Erscheinung);
}

TEST(SchaltFace, EditsGoToTheDateTheBookingOrTheColumn) {
    TSchaltPlan t;
    auto* data = static_cast<TDataField*>(t.Face.Fields.Add(DataColumn(t.Face.Fields.NewFieldID(), fkStr, {})));
    const qint32 neu = t.Row(1)->Termin->Erscheinung + 14;
    struct Case {
        qint32 fid;
        QVariant value;
        bool editable;
    };
    for (const Case& c :
         {Case{ftErscheinung, neu, true}, Case{ftAbschluss, neu - 3, true}, Case{ftAnlieferung, neu - 2, true},
          Case{fbZahlung, QStringLiteral("bar"), true}, Case{data->ID, QStringLiteral("eigen"), true},
          Case{fbTechnik, QStringLiteral("x"), false}, Case{fbCode, 4711, false}}) {
        SCOPED_TRACE(c.fid);
        TField* f = t.Field(c.fid);
        ASSERT_TRUE(f);
        EXPECT_EQ(t.Row(1)->CanEditing(f), c.editable);
        // Row 0 is the other date of the same booking, so its value before and after tells whether
        // an edit reached the booking or just the one date.
        const QVariant before0 = t.Row(0)->GetValue(f, vfRaw);
        const QVariant before1 = t.Row(1)->GetValue(f, vfRaw);
        // Row and field are looked up anew from here on, so the checks do not depend on pointers
        // outliving the edit.
        t.Row(1)->SetValue(t.Field(c.fid), c.value);
        const QVariant after1 = t.Row(1)->GetValue(t.Field(c.fid), vfRaw);
        const QVariant after0 = t.Row(0)->GetValue(t.Field(c.fid), vfRaw);
        if (!c.editable) {
            EXPECT_EQ(after1, before1);
            continue;
        }
        EXPECT_EQ(after1.toString(), c.value.toString());
        // The payment terms are the booking's: its other date shows them too. Dates and data
        // columns are each date's own.
        if (c.fid == fbZahlung)
            EXPECT_EQ(after0.toString(), c.value.toString());
        else
            EXPECT_EQ(after0, before0);
    }
    // Entering a value for ftAbschluss also fixes it, at the edited date only.
    EXPECT_TRUE(t.Row(1)->Termin->IsFixed(ftAbschluss));
    EXPECT_FALSE(t.Row(0)->Termin->IsFixed(ftAbschluss));
    EXPECT_EQ(data->GetValue(qint64(t.Row(1)->Termin->GetID())).toString(), QStringLiteral("eigen"));
}

TEST(SchaltFace, AnExampleAndAFixingReachEveryRowInOneChange) {
    TSchaltPlan t;
    TField* abschluss = t.Field(ftAbschluss);
    const qint32 frist = t.Row(0)->Termin->Erscheinung - 10;
    t.Row(0)->SetValue(abschluss, frist);
    // Counting starts after the edit above, so that its event is left out; one call that changes
    // three rows has to send one event, not three.
    int changes = 0;
    const TSubscription s = t.Plan.Events().BookingsChanged.Subscribe([&] { ++changes; });
    t.Face.SetAsExample(t.All(), t.Row(0), abschluss);
    EXPECT_EQ(changes, 1);
    for (TFieldRow* r : t.All())
        EXPECT_EQ(r->GetValue(abschluss, vfRaw).toInt(), frist);

    // Fixed from the focused row's state: its value is fixed now, so every fixing goes.
    ASSERT_TRUE(t.Row(0)->Termin->IsFixed(ftAbschluss));
    t.Face.FixValue(t.All(), t.Row(0), abschluss);
    for (TFieldRow* r : t.All())
        EXPECT_FALSE(static_cast<TSchaltRow*>(r)->Termin->IsFixed(ftAbschluss));
    // The call toggles by row 0, which the first call left unfixed, so now every row becomes
    // fixed.
    t.Face.FixValue(t.All(), t.Row(0), abschluss);
    for (TFieldRow* r : t.All())
        EXPECT_TRUE(static_cast<TSchaltRow*>(r)->Termin->IsFixed(ftAbschluss));
    TFontRec font;
    t.Face.Unlock();
    t.Face.SetFont(t.Row(0), abschluss, font);
    EXPECT_EQ(font.Color, clRed);
    // Without an example row or a field there is nothing to copy or fix; both calls just have to
    // return.
    t.Face.SetAsExample(t.All(), nullptr, abschluss);
    t.Face.FixValue(t.All(), t.Row(0), nullptr);
}

TEST(SchaltFace, ImportedRowsMoveToTheirDatesOrAreDropped) {
    struct Case {
        bool byCode;
        bool withDate;
        int skipped;
    };
    for (const Case& c : {Case{true, true, 2}, Case{false, true, 2}, Case{true, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.byCode << c.withDate);
        // Each case gets a new plan, because an import adds a date that would upset the next
        // case's counts.
        TSchaltPlan u;
        TZBasis* paper = u.Plan.ZView().GetBasis(u.Row(0)->Buchung->Traeger);
        ASSERT_TRUE(paper);
        const qint32 zis = u.Row(0)->Buchung->GetInternalValue(fbZIS).toInt();
        const qint32 tag = u.Erscheinungstag(*u.Row(0)->Buchung, 20);
        ASSERT_GT(tag, 0);
        std::vector<std::unique_ptr<TField>> fields;
        // Row 1 names the newspaper and a day, row 2 an unknown newspaper, row 3 no day.
        if (c.byCode)
            fields.push_back(DataColumn(fbCode, fkNum, {{1, paper->Code()}, {2, 99999}, {3, paper->Code()}}));
        else
            fields.push_back(DataColumn(fbZIS, fkNum, {{1, zis}, {2, 99999}, {3, zis}}));
        if (c.withDate)
            fields.push_back(DataColumn(ftErscheinung, fkDate, {{1, tag}, {2, tag}, {3, 0}}));
        fields.push_back(
            DataColumn(900, fkStr, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}}));
        const int before = int(u.Face.Rows().size());
        // The result counts the dropped rows: row 2 for its unknown newspaper and row 3 for its
        // missing day. Without a date column no row counts as dropped.
        EXPECT_EQ(u.Face.DoImport(fields), c.skipped);
        EXPECT_TRUE(fields.empty());
        TField* imported = u.Face.Fields.Get(u.Face.Fields.Count() - 1);
        ASSERT_TRUE(dynamic_cast<TDataField*>(imported));
        auto* d = static_cast<TDataField*>(imported);
        EXPECT_EQ(d->GetValue(qint64(0)).toString(), QString()) << "nothing gathers under key 0";
        if (!c.withDate) {
            EXPECT_EQ(int(u.Face.Rows().size()), before);
            continue;
        }
        // Only row 1 makes a new date, so tag has to be a day the booking did not have yet.
        EXPECT_EQ(int(u.Face.Rows().size()), before + 1);
        const TTermin* termin = u.Bookings()[0]->GetTermin(tag);
        ASSERT_TRUE(termin);
        // The text "a" came in under row number 1 and is now found under the date's ID.
        EXPECT_EQ(u.Face.KeyToRow(termin->GetID())->GetValue(imported, vfRaw).toString(), QStringLiteral("a"));
        for (int p : {2, 3})
            EXPECT_EQ(d->GetValue(qint64(p)).toString(), QString());
        for (TBuchung* b : u.Bookings())
            EXPECT_FALSE(b->GetTermin(0));
    }
}

TEST(SchaltFace, CopiesAndBlock4020) {
    TSchaltPlan t;
    TClipboardProbe clip;
    ShowOnly(t.Face, {fbName, fbFix, ftErscheinung});
    t.Face.ToClipBoard({t.Row(0)});
    const QStringList lines = clip.Text.split(QStringLiteral("\r\n"));
    // The name and fbFix columns have empty captions, so the header starts with two tabs.
    EXPECT_EQ(lines[0], QStringLiteral("\t\tErscheinung"));
    EXPECT_TRUE(lines[1].startsWith(t.Row(0)->Buchung->Name + u'\t'));

    t.Face.Fields.SetWidth(ftErscheinung, 40);
    const QByteArray bytes = Written([&](TBlockStream& s) { t.Face.BlockStore(s); });
    TSchaltFace loaded(t.Plan);
    auto s = OpenSection(bytes);
    ASSERT_EQ(s->ID(), bkSchaltFace::Section);
    loaded.BlockLoad(*s, false);
    EXPECT_EQ(loaded.Fields.GetWidth(ftErscheinung), 40);
    EXPECT_FALSE(loaded.Fields.GetVisible(ftAbschluss));
    // Storing the loaded table again has to give the same bytes, so whatever BlockStore writes
    // from the table's state BlockLoad must read back.
    EXPECT_EQ(Written([&](TBlockStream& w) { loaded.BlockStore(w); }), bytes);
}
