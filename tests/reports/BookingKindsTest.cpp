// The cost, distribution and insertion plan reports over their tables, on a plan of the small
// demo set with a combination of two editions and two single editions booked.
#include "KindsFixture.h"
#include "ReportFixture.h"
#include "booking/unZSetup.h"
#include "kosten/unKFace.h"
#include "streu/unStreuFace.h"
#include "fields/unBuchungFIDs.h"
#include "schalt/unSchaltFace.h"
#include "booking/unBookingReports.h"

namespace {

// Newspapers of the small demo set: a combination of two editions, and two single editions.
constexpr qint32 Lokalkombi = 7001, StadtAnzeiger = 1100, Luebeck = 1061;

// The three tables stand on one plan. A test books through View, Refresh rebuilds the rows of the
// tables, and a report built afterwards takes its lines, columns and widths from its table. A
// change to the bookings shows in a report only after both steps.
class BookingKinds : public ::testing::Test {
protected:
    void SetUp() override {
        View.SetBuchAuto(false);
        K.SetNew();
        S.SetNew();
        Sch.SetNew();
    }
    // Books the newspapers with as many dates each, and the tables follow.
    void Book(const std::vector<std::pair<qint32, int>>& codes) {
        // Every newspaper is booked before any dates are set, because Booking finds only what is
        // booked already. Its result is dereferenced unchecked below, so each code must be one
        // that the demo plan can book.
        for (const auto& [code, dates] : codes)
            View.SetBelegung(*View.GetBasis(code), true, true);
        for (const auto& [code, dates] : codes)
            View.SetFrequenz(*Booking(code), dates);
        Refresh();
    }
    // The rows anew, and unlocked as a tab leaves them: the tables answer their sort keys.
    void Refresh() {
        K.NewRows();
        S.NewRows();
        Sch.NewRows();
        for (TFace* f : std::initializer_list<TFace*>{&K, &S, &Sch})
            f->Unlock();
    }
    // Returns nullptr for a newspaper without a booking. The tests dereference the result, so they
    // ask only for codes they have passed to Book.
    TBuchung* Booking(qint32 code) const {
        for (int i = 0; i < View.BuchungenCount(); ++i)
            if (View.GetBuchung(i)->Traeger == code)
                return View.GetBuchung(i);
        return nullptr;
    }
    static QString Name(const TTeilBuchung& b) { return b.GetInternalValue(fbName).toString(); }
    // A cell as the report prints it.
    static QString Cell(TCustomMatrix& m, const TMatrixItem& row, qint32 col) {
        const TMatrixCol* c = m.GetCol(col);
        // A column missing from the report gives "?", which no test expects, so it cannot pass for
        // a cell that is rightly empty.
        return c ? m.GetValue(static_cast<const TMatrixRow&>(row), *c, vfCooked2).toString() : QStringLiteral("?");
    }

    // D comes first because View and the three tables are initialised from its plan and must be
    // gone before it is.
    TDemoPlan D;
    TZView& View = D.Plan.ZView();
    TKFace K{D.Plan};
    TStreuFace S{D.Plan};
    TSchaltFace Sch{D.Plan};
};

} // namespace

TEST_F(BookingKinds, CostPlanWithoutBookingsIsTheTotalLineAlone) {
    Refresh();
    ShowOnly(K, {fbName, fbBrutto, fbGesamt, fbGesAuflage});
    TKOReport r(K);
    r.Build();
    TKOMatrix& m = r.KO();
    ASSERT_EQ(RowNames(m), QStringList{"Gesamt"});
    // fbName is shown in the table but is no column here: the report puts the name at the head of
    // each line.
    EXPECT_EQ(ColIDs(m), (std::vector<qint32>{fbBrutto, fbGesamt, fbGesAuflage}));
    const TMatrixItem& total = *m.Rows[0];
    // Without bookings the total cost is still printed as a number, while the other two cells of
    // the total line stay empty.
    EXPECT_EQ(Cell(m, total, fbGesamt), "0,00");
    EXPECT_EQ(Cell(m, total, fbGesAuflage), "");
    EXPECT_EQ(Cell(m, total, fbBrutto), "");
}

TEST_F(BookingKinds, CostPlanTotalsThePlanAndCountsCirculationPerDate) {
    Book({{Lokalkombi, 2}, {StadtAnzeiger, 3}, {Luebeck, 1}});
    ShowOnly(K, {fbName, fbGesamt, fbGesAuflage});
    TKOReport r(K);
    r.Build();
    TKOMatrix& m = r.KO();
    const TMatrixItem& total = *m.Rows[0];
    EXPECT_EQ(Cell(m, total, fbGesamt), FormatFloat(QStringLiteral("#,##0.00"), View.GetKosten(kaGesamt)));
    // Every booking's circulation as often as it appears, not once.
    const qint64 circulation = View.GetGebuchteAuflage(fbAuflage, true);
    // Makes sure the two ways of counting differ on this plan. If each newspaper had one date,
    // both sums would be equal and the next check could not tell them apart.
    ASSERT_NE(circulation, View.GetGebuchteAuflage(fbAuflage, false));
    EXPECT_EQ(Cell(m, total, fbGesAuflage), FormatFloat(QStringLiteral("#,##"), double(circulation)));
    // A booking's line shows the table's values.
    const TMatrixItem& line = *m.Rows[1];
    // Rows[0] is the total, so the first booking is Rows[1]. TableRow leads from the report's line
    // back to the table row it stands for.
    EXPECT_EQ(
        Cell(m, line, fbGesamt),
        m.TableRow(static_cast<const TMatrixRow&>(line))->GetValue(K.Fields.GetField(fbGesamt), vfCooked2).toString());
}

TEST_F(BookingKinds, CostPlanKeepsTheTotalFirstAndThePartsUnderTheirBooking) {
    Book({{Lokalkombi, 1}, {StadtAnzeiger, 4}, {Luebeck, 1}});
    const TBuchung* kombi = Booking(Lokalkombi);
    ASSERT_EQ(kombi->Teile.size(), 2u);
    struct Case {
        qint32 sortBy; // 0: the table unsorted
        bool asc;
    };
    for (const Case& c : {Case{0, true}, Case{fbGesamt, false}, Case{fbGesamt, true}, Case{fbName, false}}) {
        // The sign tells the cases apart in a failure message: a negative field ID means
        // descending, 0 means unsorted.
        SCOPED_TRACE(c.sortBy * (c.asc ? 1 : -1));
        // K is shared by all cases, so the sorting of the case before has to go first.
        K.ClearSortItems();
        if (c.sortBy)
            K.AddSortItem(c.sortBy, c.asc);
        TKOReport r(K);
        r.Build();
        TKOMatrix& m = r.KO();
        // The extra line is the total. The two parts of the combination do not count here, as they
        // hang below their booking as children.
        ASSERT_EQ(m.Rows.size(), 1 + K.Rows().size());
        EXPECT_EQ(static_cast<const TMatrixRow&>(*m.Rows[0]).ID, TKOMatrix::GesamtID);
        // The bookings in the table's order, each line the table row at its ID, the parts below.
        std::vector<const TKRow*> order;
        for (std::size_t i = 1; i < m.Rows.size(); ++i) {
            const auto& line = static_cast<const TMatrixRow&>(*m.Rows[i]);
            const auto* row = static_cast<const TKRow*>(m.TableRow(line));
            // Every line after the total must lead to a booking's own row. A part has a parent and
            // must not appear at this level.
            ASSERT_TRUE(row && row->Parent() == nullptr);
            EXPECT_EQ(line.Name, Name(*row->Buchung));
            order.push_back(row);
            QStringList parts;
            for (const auto& p : line.Children)
                parts << static_cast<const TMatrixRow&>(*p).Name;
            QStringList expected;
            // The parts are expected in the order of the table row's children, with three spaces
            // before the name that set them off from their booking.
            for (const auto& p : row->Children())
                expected << QStringLiteral("   ") + Name(*static_cast<const TKRow&>(*p).Buchung);
            EXPECT_EQ(parts, expected);
        }
        std::vector<const TKRow*> sorted = order;
        // A stable sort leaves a list unchanged if it is in key order already, even where keys are
        // equal. So the comparison below accepts any order among equal bookings but no booking in
        // the wrong place.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const TKRow* a, const TKRow* b) {
            return CompareSortKeys(K.GetSortValue(const_cast<TKRow*>(a)), K.GetSortValue(const_cast<TKRow*>(b))) < 0;
        });
        EXPECT_EQ(order, sorted);
        // The keys above come from the table itself, so the direction is checked once more on the
        // costs. First and last must differ, or the comparison would say nothing: descending needs
        // first > last, ascending the opposite.
        if (c.sortBy == fbGesamt) {
            const double first = order.front()->Buchung->GetKosten(kaGesamt);
            const double last = order.back()->Buchung->GetKosten(kaGesamt);
            EXPECT_NE(first, last);
            EXPECT_EQ(first > last, !c.asc);
        }
    }
}

TEST_F(BookingKinds, ColumnsAndWidthsFollowTheTable) {
    Book({{StadtAnzeiger, 2}, {Luebeck, 1}});
    struct Case {
        const char* kind;
        TFace& face;
        std::unique_ptr<TBookingReport> report;
        std::vector<qint32> shown;
        std::vector<qint32> cols;
        int headWidth;
    };
    // Each case gives the fields shown in the table, the columns expected from them and the width
    // of the name column. fbName is never among the columns, and fbFix is left out of both plans
    // that show it.
    Case cases[] = {
        {"Kostenplan", K, std::make_unique<TKOReport>(K), {fbName, fbBrutto, fbGesamt}, {fbBrutto, fbGesamt}, 120},
        {"Streuplan",
         S,
         std::make_unique<TStrReport>(S),
         {fbName, fbTechnik, fbFreq, fbFix, fbWocheFirst + 1},
         {fbTechnik, fbFreq, fbWocheFirst + 1},
         200},
        {"Schaltungsplan",
         Sch,
         std::make_unique<TSchReport>(Sch),
         {fbName, fbFix, fbTechnik, ftErscheinung, fbBrutto},
         {fbTechnik, ftErscheinung, fbBrutto},
         120},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every field is set, on or off, so the result does not depend on what the table shows by
        // default.
        for (qint32 i = 0; i < c.face.Fields.Count(); ++i) {
            const qint32 id = c.face.Fields.Col(i).ID;
            c.face.Fields.SetVisible(id, std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end());
        }
        c.face.Fields.SetWidth(c.cols.front(), 25);
        c.report->Build();
        TBookingMatrix& m = c.report->Booking();
        EXPECT_EQ(c.report->Params.TableHead, c.kind);
        EXPECT_EQ(ColIDs(m), c.cols);
        for (const auto& col : m.Cols) {
            const auto& mc = static_cast<const TMatrixCol&>(*col);
            const TField* f = c.face.Fields.GetField(mc.ID);
            EXPECT_EQ(mc.Name, f->Name);
            EXPECT_EQ(mc.LeftAligned, f->Kind != fkNum);
            // The report takes four times the table's width: the 25 set above gives the 100
            // checked below.
            EXPECT_EQ(c.report->GetWidth(&mc), c.face.Fields.GetWidth(mc.ID) * 4);
        }
        EXPECT_EQ(c.report->GetWidth(static_cast<const TMatrixCol*>(m.Cols.front().get())), 100);
        // No column stands for the one at the head of the lines, whose width is fixed by the kind
        // of report and not taken from the table.
        EXPECT_EQ(c.report->GetWidth(nullptr), c.headWidth);
        // A column hidden in the tab is gone from the report.
        c.face.Fields.SetVisible(c.cols.back(), false);
        // m was taken before this second Build and is read after it, so Build has to refill the
        // report's matrix and not replace it.
        c.report->Build();
        EXPECT_EQ(ColIDs(m), std::vector<qint32>(c.cols.begin(), c.cols.end() - 1));
    }
}

TEST_F(BookingKinds, DistributionAndInsertionPlansHaveALinePerTableRow) {
    // The insertion plan: three dates and one; a booking without dates has no line there.
    Book({{StadtAnzeiger, 3}, {Luebeck, 1}, {Lokalkombi, 0}});
    struct Case {
        const char* kind;
        TFace& face;
        std::unique_ptr<TBookingReport> report;
        QStringList names;
    };
    // The names can be read only now, because Booking finds nothing before Book has run. The
    // combination has a booking even with 0 dates.
    const QString a = Name(*Booking(StadtAnzeiger)), b = Name(*Booking(Luebeck)), k = Name(*Booking(Lokalkombi));
    Case cases[] = {
        // Both tables sort by name until the planner sorts them otherwise.
        {"Streuplan", S, std::make_unique<TStrReport>(S), {a, k, b}},
        {"Schaltungsplan", Sch, std::make_unique<TSchReport>(Sch), {a, a, a, b}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.report->Build();
        TBookingMatrix& m = c.report->Booking();
        // The distribution plan has one line per booking, three in all. The insertion plan has one
        // per date, 3 + 1 + 0 = 4.
        ASSERT_EQ(m.Rows.size(), c.face.Rows().size());
        EXPECT_EQ(RowNames(m), c.names);
        for (const auto& line : m.Rows) {
            const TFieldRow* row = m.TableRow(static_cast<const TMatrixRow&>(*line));
            ASSERT_TRUE(row);
            for (const auto& col : m.Cols) {
                const qint32 id = static_cast<const TMatrixCol&>(*col).ID;
                EXPECT_EQ(Cell(m, *line, id), row->GetValue(c.face.Fields.GetField(id), vfCooked2).toString());
            }
        }
    }
    // Sorted by name descending, as the planner clicks the head of the name column.
    Sch.AddSortItem(fbName, false);
    // The sorting given by hand replaces the one by name ascending, so a new report turns a, a, a,
    // b round to b, a, a, a.
    TSchReport r(Sch);
    r.Build();
    EXPECT_EQ(RowNames(r.Booking()), (QStringList{b, a, a, a}));
}

TEST_F(BookingKinds, EveryTextIsDrawnWholeInsideItsPartOrVisiblyCut) {
    Book({{Lokalkombi, 3}, {StadtAnzeiger, 2}, {Luebeck, 1}});
    // The planner narrowed every column of the three tables to a few pixels.
    for (TFace* f : std::initializer_list<TFace*>{&K, &S, &Sch})
        for (qint32 i = 0; i < f->Fields.Count(); ++i)
            f->Fields.SetWidth(f->Fields.Col(i).ID, 6);
    // A table width of 6 becomes 6 × 4 = 24 in the reports, far too narrow for most names and
    // amounts.
    TKOReport ko(K);
    TStrReport str(S);
    TSchReport sch(Sch);
    for (TBookingReport* r : std::initializer_list<TBookingReport*>{&ko, &str, &sch}) {
        SCOPED_TRACE(r->Params.TableHead.toStdString());
        r->Build();
        // Without a page the loop below would draw nothing, and the check for texts outside their
        // parts would pass on an empty canvas.
        ASSERT_GT(r->PageCount(), 0);
        // On paper and on a screen at 100 %.
        for (double factor : {1.0, 96.0 / 720}) {
            // Each scale gets a canvas of its own, so texts recorded at one are not measured
            // against the parts of the other. At 96 / 720, about 0.133, a column of 24 shrinks to
            // 3.2.
            TRecordCanvas canvas;
            r->SetCanvas(&canvas, QPoint(), factor);
            for (int i = 0; i < r->PageCount(); ++i)
                r->DrawPage(i, true);
            EXPECT_EQ(TextsOutsideTheirParts(canvas, 1), QStringList()) << factor;
            // Other texts may be cut in columns this narrow, but the total cost must be readable
            // in full at both scales.
            if (r == &ko) {
                // The plan's total cost, whole.
                const QString total = Cell(ko.Booking(), *ko.Matrix().Rows[0], fbGesamt);
                ASSERT_FALSE(total.isEmpty());
                EXPECT_TRUE(canvas.Texts().contains(total)) << total.toStdString();
            }
        }
    }
}
