// tests/app/WahlKombiTest.cpp
// The optional combination dialog, offscreen, on the test-data builder's sample with discount
// groups of its own: 101 and 102 are the Flensburg and Husum editions of title 100, 200 is
// Hamburg, and "Nord-Kombi" (300) combines 101 and 200.
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "booking/unBuchung.h"
#include "dialogs/booking/foWahlKombi.h"
#include "gui/unAppError.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "views/unZView.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Day numbers with both ends included: To is 364 days after From, so the range covers 365 days.
constexpr qint32 From = 45658, To = 46022; // the sample's tariff year 2025

// Adds three groups to the sample. Groups 2 and 3 have the same four members but differ in how
// many necessary ones they demand; group 4 is there to be left out of the list.
TRefDataBuilder Groups() {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    b.Tarif(11, 10201, 102, taAN, 3.0, From, To);
    // sections is a bit mask. Members that share a bit share a section: 101 and 102 both have 1 <<
    // 1, so 102 depends on the necessary 101, while 200 with 1 << 2 stands alone.
    const auto member = [&b](quint16 group, quint16 traeger, qint32 sections, bool necessary, qint32 von, qint32 bis) {
        b.NLAusgabe(group, traeger, sections, necessary).I32(14, von).I32(18, bis);
    };
    // Every necessary member must be booked; the memberships began a year before the tariffs.
    b.NLGruppe(2, QStringLiteral("Küsten-Wahl"), From - 365, To);
    for (const auto& [traeger, sections, necessary] : {std::tuple{101, 1 << 1, true}, std::tuple{102, 1 << 1, false},
                                                       std::tuple{200, 1 << 2, false}, std::tuple{100, 1 << 3, false}})
        member(2, quint16(traeger), sections, necessary, From - 365, To);
    // One necessary member of the group is enough.
    b.NLGruppe(3, QStringLiteral("Nord-Wahl"), From, To).U16(33, 1);
    for (const auto& [traeger, sections, necessary] : {std::tuple{101, 1 << 1, true}, std::tuple{102, 1 << 1, false},
                                                       std::tuple{100, 0, false}, std::tuple{200, 1 << 2, false}})
        member(3, quint16(traeger), sections, necessary, From, To);
    // Memberships that ended before the tariffs.
    b.NLGruppe(4, QStringLiteral("Alt-Wahl"), From - 730, From - 366);
    // The group and both members end at From - 366, before the first tariff day, so no name
    // pattern may bring up "Alt-Wahl".
    member(4, 101, 1 << 1, true, From - 730, From - 366);
    member(4, 200, 1 << 1, false, From - 730, From - 366);
    // 10 % from two members on.
    for (quint16 g : {2, 3, 4})
        b.AddZ(16, g).U16(0, g).U8(2, 2).U8(3, 0).F32(4, 10.0f);
    return b;
}

// Builds the dialog on a new plan without bookings. The tests type a pattern into ediName, tick
// members and compare the whole state as one string.
class WahlKombi : public testing::Test {
protected:
    void SetUp() override {
        // Message boxes are collected instead of shown; TearDown then fails a test that raised
        // one.
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
        Survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
        Plan->ZView().BuchungenCount();
        Dialog = std::make_unique<TfrmWahlKombi>();
        Dialog->SetValues(Plan->ZView());
    }
    // Taken down against the order of creation: the dialog was given the plan's view, and the plan
    // was made from the survey, which goes last with the fixture.
    void TearDown() override {
        Dialog.reset();
        Plan.reset();
        // The handler captures this fixture and must be removed before the fixture is destroyed.
        SetMessageBox({});
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('\n')).toStdString();
    }

    QStringList Listed() const {
        QStringList l;
        for (int i = 0; i < Dialog->lst->count(); ++i)
            l << Dialog->lst->item(i)->text();
        return l;
    }
    // The list shows names, so the code is translated through the plan's view. The item is looked
    // up on each call, since choosing another group fills the list anew.
    QListWidgetItem& Item(qint32 code) const {
        const QString name = Plan->ZView().GetBasis(code)->Name();
        const auto found = Dialog->clb->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return *found.front();
    }
    // Each member as "code" and its state: x ticked, X ticked and locked, o free, - disabled.
    QString States() const {
        QStringList l;
        // A fixed order by code keeps the expected strings independent of the list, which is
        // sorted by name.
        for (const qint32 code : {100, 101, 102, 200}) {
            const QListWidgetItem& i = Item(code);
            const bool ticked = i.checkState() == Qt::Checked;
            const bool enabled = i.flags().testFlag(Qt::ItemIsEnabled);
            l << QString::number(code) + QLatin1Char(ticked ? (enabled ? 'x' : 'X') : (enabled ? 'o' : '-'));
        }
        return l.join(QLatin1Char(' '));
    }
    // Setting the check state in code works on a disabled item too, so a test has to tick only
    // what a user could.
    void Tick(qint32 code, bool on) const { Item(code).setCheckState(on ? Qt::Checked : Qt::Unchecked); }

    // Members are created in this order before SetUp runs and destroyed in reverse after TearDown.
    // The clock and the reference data are therefore in place for as long as the survey, plan and
    // dialog exist.
    TClockScope Clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0))};
    TRefDataScope Ref{Groups()};
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TfrmWahlKombi> Dialog;
    QStringList Boxes;
};

// The pattern is matched from the start of the name, without regard to case, umlauts included, and
// with an open end: "*wahl" finds names that go on with "-2025", while "Wahl" finds none. An empty
// pattern lists nothing; it takes "*" to see both groups.
TEST_F(WahlKombi, GroupsByNameAndMembershipOfThePlansTariffYear) {
    struct Case {
        const char* pattern;
        QStringList listed;
    };
    const QString kueste = QStringLiteral("Küsten-Wahl-2025"), nord = QStringLiteral("Nord-Wahl-2025");
    // "Alt-Wahl" ended before the tariffs, "Nord-Gruppe" has no membership period.
    for (const Case& c :
         {Case{"", {}}, Case{"*", {kueste, nord}}, Case{"küsten", {kueste}}, Case{"KÜSTEN", {kueste}},
          Case{"N?rd", {nord}}, Case{"*wahl", {kueste, nord}}, Case{"Wahl", {}}, Case{"Alt", {}}, Case{"Nord-G", {}}}) {
        SCOPED_TRACE(c.pattern);
        Dialog->ediName->setText(QString::fromUtf8(c.pattern));
        EXPECT_EQ(Listed(), c.listed);
        // The first hit is selected by itself, which in turn fills the member list; without a hit
        // there is no row and no member.
        EXPECT_EQ(Dialog->lst->currentRow(), c.listed.isEmpty() ? -1 : 0);
        EXPECT_EQ(Dialog->clb->count(), c.listed.isEmpty() ? 0 : 4) << "the first group's members";
        EXPECT_EQ(Dialog->ediResult->text(), QStringLiteral("Keine Buchung"));
        EXPECT_FALSE(Dialog->butOK->isEnabled());
    }
}

// Group 2 demands its necessary member, so 101 is ticked from the start and cannot be taken out.
TEST_F(WahlKombi, AGroupOfNecessaryMembersOpensWithThemLocked) {
    Dialog->ediName->setText(QStringLiteral("Küsten"));
    // 101 locked; 100 overlaps it; 102 may join, its section's necessary member is there.
    EXPECT_EQ(States(), QStringLiteral("100- 101X 102o 200o"));
    EXPECT_EQ(Dialog->ediResult->text(), QStringLiteral("Keine Buchung")) << "one edition is no group booking";

    Tick(102, true);
    EXPECT_EQ(States(), QStringLiteral("100- 101X 102x 200o"));
    // Flensburg and Husum together are title 100.
    EXPECT_EQ(Dialog->ediResult->text(), QStringLiteral("Reguläre Kombination"));
    EXPECT_FALSE(Dialog->butOK->isEnabled());

    // With Hamburg added the three editions no longer form a regular combination, so the group's
    // discount applies and a booking with a price appears.
    Tick(200, true);
    const TBuchung* b = Dialog->Buchung();
    ASSERT_NE(b, nullptr);
    const double kNetto = b->GetKosten(kaKNetto);
    EXPECT_GT(kNetto, 0);
    EXPECT_EQ(Dialog->ediResult->text(),
              QStringLiteral("Kunden-Netto: ") + FormatFloat(QStringLiteral("#,##0.00 €"), kNetto));
    EXPECT_TRUE(Dialog->butOK->isEnabled());
    // One insertion on the plan's first day, fixed by the planner.
    ASSERT_EQ(b->Termine.size(), 1u);
    // Von is a floating-point day and is rounded to the whole day number that an insertion
    // carries.
    EXPECT_EQ(b->Termine.front()->Erscheinung, qint32(std::nearbyint(Plan->ZView().Setup->Von)));
    EXPECT_EQ(b->Fix, bfPlus);
    // The number given to "Küsten-Wahl" in Groups, not its row in the list.
    EXPECT_EQ(b->NLGruppe, 2);
    EXPECT_EQ(Plan->ZView().BuchungenCount(), 0) << "the dialog books nothing itself";
}

// Group 3 is content with one necessary member, so 101 starts free and unticked. The steps build
// on one another: each expected string describes the ticks left by the steps before it.
TEST_F(WahlKombi, TicksFollowOverlapsAndSections) {
    Dialog->ediName->setText(QStringLiteral("Nord"));
    struct Step {
        qint32 code;
        bool on;
        const char* states;
        const char* result;
    };
    // 102's section needs 101; 100 (title) overlaps 101 and 102; 200 overlaps nothing.
    EXPECT_EQ(States(), QStringLiteral("100o 101o 102- 200o"));
    // 101 with 200 equals "Nord-Kombi" and is refused as a regular combination; 102 on top makes
    // it a group booking. Taking 101 away also unticks 102, whose section has lost its necessary
    // member, and leaves 200 alone.
    for (const Step& s : {Step{101, true, "100- 101x 102o 200o", "Keine Buchung"},
                          Step{200, true, "100- 101x 102o 200x", "Reguläre Kombination"}, // "Nord-Kombi"
                          Step{102, true, "100- 101x 102x 200x", "Kunden-Netto: "},
                          Step{101, false, "100o 101o 102- 200x", "Keine Buchung"}, // 102 goes with its section
                          // no necessary member among them
                          Step{100, true, "100x 101- 102- 200x", "Keine Buchung"},
                          Step{100, false, "100o 101o 102- 200x", "Keine Buchung"}}) {
        SCOPED_TRACE(testing::Message() << s.code << (s.on ? " on" : " off"));
        Tick(s.code, s.on);
        EXPECT_EQ(States(), QString::fromLatin1(s.states));
        // Only the start is compared, because the price follows the label.
        EXPECT_TRUE(Dialog->ediResult->text().startsWith(QString::fromUtf8(s.result)));
        // OK is open only while the result is a price; both other texts keep it closed.
        EXPECT_EQ(Dialog->butOK->isEnabled(), QString::fromUtf8(s.result).startsWith(QStringLiteral("Kunden")));
    }
}

TEST_F(WahlKombi, ThePatternStaysAndTheListFollowsEveryOpening) {
    Dialog->ediName->setText(QStringLiteral("*"));
    // Row 1 is "Nord-Wahl". Leaving row 0 is what makes the check after the reopening mean
    // something, as the selection must return to 0.
    Dialog->lst->setCurrentRow(1);
    EXPECT_EQ(Dialog->clb->item(0)->text(), Plan->ZView().GetBasis(100)->Name()) << "members by name";
    // Stands for the next opening: the values are handed over again while the typed pattern is
    // still in the field.
    Dialog->SetValues(Plan->ZView());
    Dialog->show();
    EXPECT_EQ(Dialog->ediName->text(), QStringLiteral("*"));
    EXPECT_EQ(Dialog->lst->count(), 2);
    EXPECT_EQ(Dialog->lst->currentRow(), 0);
    Dialog->hide();
}

// The square is split along the diagonal from lower left to upper right, so (4, 4) and (12, 12)
// lie in different halves. Within the field from 2 to 13, the coordinates of points on that
// diagonal add up to 15; the two samples add up to 8 and 24.
TEST(BelegungGlyph, TheBookingStateInTheSquare) {
    // An 18-pixel square: the field runs from 2 to 13 in both directions.
    const QColor field(227, 227, 227);
    struct Case {
        TZBelegung state;
        QColor upperLeft, lowerRight;
    };
    // From free to full the black spreads from the lower right half to both, and from partly to
    // fully booked the red does the same.
    for (const Case& c :
         {Case{zbNicht, field, field}, Case{zbTeil, field, Qt::black}, Case{zbVoll, Qt::black, Qt::black},
          Case{zbTGebucht, Qt::black, Qt::red}, Case{zbVGebucht, Qt::red, Qt::red}}) {
        SCOPED_TRACE(int(c.state));
        // The field colour is passed in and must show through in the halves that are not occupied.
        const QImage g = BelegungGlyph(c.state, 18, field);
        EXPECT_EQ(g.size(), QSize(18, 18));
        EXPECT_EQ(g.pixelColor(4, 4), c.upperLeft);
        EXPECT_EQ(g.pixelColor(12, 12), c.lowerRight);
        // 15 lies beyond the field's last pixel 13; the pixels 14 to 17 stay transparent, as do 0
        // and 1 on the other side.
        EXPECT_EQ(g.pixelColor(15, 15).alpha(), 0) << "4 pixels free at the right and bottom";
        EXPECT_EQ(g.pixelColor(1, 1).alpha(), 0);
    }
}

} // namespace
