// tests/app/MAPlanTest.cpp
// The MA plans tab in the main window, offscreen, on the small demo set.
#include "AppFixture.h"
#include "TestSupport.h"
#include "TextDevice.h"
#include "WhenModal.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "fields/unBuchungFIDs.h"
#include "main/foMain.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "tabs/maplan/foMAKKlassen.h"
#include "tabs/maplan/foMAPlan.h"
#include "tabs/maplan/frMAPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Counts the events of one type that an object gets.
class TEventCounter : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so the counting ends with the
    // counter's scope. The count belongs to the caller and is held by reference, so it has to
    // outlive the counter.
    TEventCounter(QObject& target, QEvent::Type type, int& count) : Type(type), Count(count) {
        target.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == Type)
            ++Count;
        // False passes the event on to its target, so a counted paint is still carried out.
        return false;
    }

private:
    QEvent::Type Type;
    int& Count;
};

// The main window on a plan of the small demo set with two newspapers booked by hand, the MA
// plans tab in front.
class MAPlanTab : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        QCoreApplication::processEvents();
        // The cast is unchecked: it relies on OpenDemo having put the real frame at this index.
        Frame = static_cast<TfraMAPlan*>(Main->Frame(tiMAPlan));
        TZView& z = Main->Plan()->ZView();
        z.SetBuchAuto(false);
        // Takes the first two entries that have a price, no children and a state other than msNo.
        // The list can end up shorter than two, and the tests index it directly. The pointers are
        // borrowed from Basen.
        for (const auto& b : z.Basen)
            if (Papers.size() < 2 && b->Preis() > 0 && b->Children.empty() && DemoSurvey->GetState(b->Code()) != msNo)
                Papers.push_back(b.get());
        for (TZBasis* b : Papers)
            z.SetBelegung(*b, true, true);
        Main->SetActiveTab(tiMAPlan);
        QCoreApplication::processEvents();
    }

    TMAPlanFace& Face() const { return *Frame->Face(); }
    TTLSource& TLS() const { return *Frame->TLS(); }
    // Null when the plan shows no row for this newspaper, so the tests use it both as a lookup and
    // as a check for presence.
    TMAPlanRow* Row(const TZBasis* b) const { return Face().BasisToRow(b); }
    // Focuses a cell as the keyboard would.
    void Focus(const TFieldRow* row, qint32 fid) const {
        // The row leads to its node in the tree, and the sibling in the field's column is the cell
        // to focus.
        const QModelIndex index = TLS().RowToNode(row).siblingAtColumn(TLS().GetColumnByID(fid));
        TLS().Trl().setFocus();
        TLS().Trl().setCurrentIndex(index);
        // Lets queued reactions to the new focus run before the caller looks at actions or
        // windows.
        QCoreApplication::processEvents();
    }
    QAction* Action(const QString& name) const { return Frame->Actions().Get(name); }
    // The footer's texts from left to right within the x range, each column's top to bottom.
    QStringList FooterTexts(int left, int right) const {
        // The footer is painted into a device that records texts, so the tests compare what is
        // really drawn and not the values behind it.
        QWidget& footer = TLS().Trl().Footer();
        TTextDevice device(footer.size());
        footer.render(&device);
        std::vector<TTextDevice::TText> texts;
        for (const auto& t : device.Texts())
            if (t.At.x() >= left && t.At.x() <= right)
                texts.push_back(t);
        // Only the height is compared. The stable sort leaves texts at the same height in the
        // order in which they were painted.
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.At.y() < b.At.y(); });
        QStringList list;
        for (const auto& t : texts)
            list << t.Text;
        return list;
    }
    // Plan columns are numbered from MAPlanFID0, so plan 3 is field MAPlanFID0 + 3. A column
    // without a footer cell gives an empty list, which differs from a column of dashes.
    QStringList Footer(TMAPID pid) const {
        const QRect cell = TLS().Trl().FooterCell(TLS().GetColumnByID(MAPlanFID0 + pid));
        return cell.isEmpty() ? QStringList() : FooterTexts(cell.left(), cell.right());
    }
    // Follows the row to its booking without checks, so it may only be called for a newspaper that
    // has a row and a booking.
    int Dates(const TZBasis* b) const { return int(Row(b)->Buchung->Haupt->Termine.size()); }

    TfraMAPlan* Frame = nullptr;
    std::vector<TZBasis*> Papers;
};

} // namespace

TEST_F(MAPlanTab, CopyActionsFollowTheFocusedPlanColumn) {
    ASSERT_EQ(Papers.size(), 2u);
    ASSERT_TRUE(Row(Papers[0]));
    // The gross column belongs to no plan, so there is nothing to copy from or insert into.
    Focus(Row(Papers[0]), fbBrutto);
    Frame->Actions().Update();
    // The plan numbers run from 0, the current plan, to 12, which makes thirteen copy and thirteen
    // insert actions.
    for (int i = 0; i <= 12; ++i) {
        EXPECT_FALSE(Action(QStringLiteral("actCopy%1").arg(i))->isEnabled()) << i;
        EXPECT_FALSE(Action(QStringLiteral("actInsert%1").arg(i))->isEnabled()) << i;
    }
    EXPECT_FALSE(Action(QStringLiteral("actExample"))->isEnabled());
    Focus(Row(Papers[0]), MAPlanFID0 + 3);
    Frame->Actions().Update();
    EXPECT_TRUE(Action(QStringLiteral("actCopy0"))->isEnabled());
    // With plan 3 focused, copying it onto itself is the one target checked here that is not
    // offered.
    EXPECT_FALSE(Action(QStringLiteral("actCopy3"))->isEnabled());
    EXPECT_TRUE(Action(QStringLiteral("actInsert12"))->isEnabled());
    EXPECT_TRUE(Action(QStringLiteral("actExample"))->isEnabled());
    EXPECT_EQ(Frame->GetPIDName(3), QStringLiteral("Plan 3"));
    // 13 is one past the last plan and gives an empty name.
    EXPECT_EQ(Frame->GetPIDName(13), QString());
    // The group box in the header offers the plan's groups with their sizes.
    EXPECT_EQ(Frame->cmbGroup->count(), 2);
    EXPECT_TRUE(Frame->cmbGroup->currentText().startsWith(QStringLiteral("Gesamtheit: ")));
}

TEST_F(MAPlanTab, AllRowsAreMarkedAndTheNameColumnStaysFirst) {
    Focus(Row(Papers[0]), MAPlanFID0 + 2);
    Action(QStringLiteral("actMarkAll"))->trigger();
    EXPECT_EQ(TLS().GetSelected(false).size(), TLS().GetRows().size());
    Frame->Actions().Update();
    EXPECT_EQ(Action(QStringLiteral("actExample"))->text(), QStringLiteral("Vorbild für Markierung setzen"));

    // Another fixed column dropped in front of the names: they go first again, in both headers.
    QHeaderView& h = *TLS().Trl().header();
    const int name = TLS().GetColumnByID(fbName);
    ASSERT_EQ(h.visualIndex(name), 0);
    // moveSection counts visual positions: the column at 1 goes to 0 and pushes the names to 1.
    // The logical index in name is unaffected by the move, so it still finds the column
    // afterwards.
    h.moveSection(1, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.visualIndex(name), 0);
    EXPECT_EQ(TLS().Trl().FrozenView().header()->visualIndex(name), 0);
}

TEST_F(MAPlanTab, APlanCopiedOntoTheCurrentPlanIsOneUndoStep) {
    Row(Papers[0])->SetValue(Face().Fields.GetField(MAPlanFID0 + 3), 4);
    Row(Papers[1])->SetValue(Face().Fields.GetField(MAPlanFID0 + 3), 2);
    // Read after both values are entered, so that the difference below counts the copy alone.
    const int before = Main->States().Cur();
    Focus(Row(Papers[0]), MAPlanFID0 + 3);
    Frame->Actions().Update();
    // The focused plan is the source and the number in the action the target: plan 3 with 4 and 2
    // goes onto plan 0, whose bookings then have 4 and 2 dates.
    Action(QStringLiteral("actCopy0"))->trigger();
    EXPECT_EQ(Main->States().Cur(), before + 1);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Plan kopieren"));
    EXPECT_EQ(Dates(Papers[0]), 4);
    EXPECT_EQ(Dates(Papers[1]), 2);
    EXPECT_EQ(Row(Papers[0])->GetValue(Face().Fields.GetField(MAPlanFID0), vfRaw).toInt(), 4);
    // The view kept its place: the focus is still in plan 3.
    EXPECT_EQ(Frame->FocusedPID(), 3);
    Main->Undo();
    // Undo takes back the copy only: the current plan has its single date again, while the 4
    // entered in plan 3 before the copy stays.
    EXPECT_EQ(Dates(Papers[0]), 1);
    EXPECT_EQ(Row(Papers[0])->GetValue(Face().Fields.GetField(MAPlanFID0 + 3), vfRaw).toInt(), 4);
}

TEST_F(MAPlanTab, ThePlansDialogKeepsDefaultsAndCancelLeavesNoStep) {
    // A number out of range is not clamped: 250 and -1 give 0 just as the letter x does, while 100
    // is still accepted.
    for (const auto& [text, value] : {std::pair{"40", 40}, {"250", 0}, {"-1", 0}, {"x", 0}, {"100", 100}})
        EXPECT_EQ(TfrmMAPlan::ValueOf(QString::fromLatin1(text)), value) << text;
    const int before = Main->States().Cur();
    // Set up before the trigger, because the callback has to act while the dialog is open.
    WhenModal([](QDialog& d) {
        auto& dlg = As<TfrmMAPlan>(d);
        dlg.ediValue->setText(QStringLiteral("250"));
        dlg.reject();
    });
    Action(QStringLiteral("actMAPlan"))->trigger();
    EXPECT_EQ(Main->States().Cur(), before);

    WhenModal([](QDialog& d) {
        auto& dlg = As<TfrmMAPlan>(d);
        // The list starts with plan 1, so row 1 is plan 2, whose name and default are checked
        // below.
        dlg.clbPlanCols->setCurrentRow(1);
        dlg.ediName->selectAll();
        dlg.ediName->insert(QStringLiteral("Sommer"));
        dlg.ediValue->selectAll();
        dlg.ediValue->insert(QStringLiteral("250"));
        dlg.ClickOK();
    });
    Action(QStringLiteral("actMAPlan"))->trigger();
    EXPECT_EQ(Main->States().Cur(), before + 1);
    EXPECT_EQ(Frame->GetPIDName(2), QStringLiteral("Sommer"));
    // The 250 typed above went through the same rule as in ValueOf and was kept as 0.
    EXPECT_EQ(Face().ColDefaults[2], 0);
    EXPECT_EQ(TLS().Model().headerData(TLS().GetColumnByID(MAPlanFID0 + 2), Qt::Horizontal).toString(),
              QStringLiteral("Sommer"));
}

TEST_F(MAPlanTab, ContactClassesFollowTheFocusedPlanAndTheTabSurvivesAReopen) {
    Row(Papers[0])->SetValue(Face().Fields.GetField(MAPlanFID0 + 1), 5);
    Focus(Row(Papers[0]), MAPlanFID0 + 1);
    Frame->Actions().Update();
    Action(QStringLiteral("actMAKKlassen"))->trigger();
    auto* kk = Main->findChild<TfrmMAKKlassen*>();
    ASSERT_TRUE(kk && kk->isVisible());
    EXPECT_EQ(kk->PID(), 1);
    EXPECT_EQ(kk->windowTitle(), QStringLiteral("MA-Kontaktklassen: Plan 1"));
    EXPECT_GT(kk->trl->topLevelItemCount(), 1);
    // Off the plan columns it shows the current plan.
    Focus(Row(Papers[0]), fbName);
    EXPECT_EQ(kk->PID(), 0);
    // Leaving the tab hides it.
    Main->SetActiveTab(tiAuswahl);
    EXPECT_FALSE(kk->isVisible());

    // Saved and opened again: counts, extras and the group come back.
    const QString file = Path(QStringLiteral("ma.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    const auto counts = Face().Counts.Entries();
    Main->PlanNew(true);
    // Shows that the new plan really dropped the counts, so that the equal counts after loading
    // can only come from the file.
    EXPECT_TRUE(Face().Counts.Entries().empty());
    ASSERT_TRUE(Main->LoadPlan(file, false));
    EXPECT_EQ(Face().Counts.Entries(), counts);
    Main->SetActiveTab(tiMAPlan);
    // The pointers collected in SetUp are used again here, so this relies on the newspapers
    // outliving both the new plan and the loading.
    ASSERT_TRUE(Row(Papers[0]));
    EXPECT_TRUE(Face().IsExtra(Papers[0]));
    // Result 5 of plan 1 is the reach that the footer shows in its sixth line; it is computed
    // again from the loaded counts.
    EXPECT_GT(Face().GetResult(1, 5), 0);
}

TEST_F(MAPlanTab, SeparatorsAndColumnsOfTheContactClassesMarkThePlanChanged) {
    Row(Papers[0])->SetValue(Face().Fields.GetField(MAPlanFID0 + 1), 5);
    Focus(Row(Papers[0]), MAPlanFID0 + 1);
    Frame->Actions().Update();
    Action(QStringLiteral("actMAKKlassen"))->trigger();
    auto* kk = Main->findChild<TfrmMAKKlassen*>();
    ASSERT_TRUE(kk && kk->isVisible());
    const int steps = Main->States().Cur();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Flipping the present state makes each case a real change, whatever the box showed before.
    const auto toggled = [](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; };
    const auto column = [kk, toggled](int i) {
        QListWidgetItem* item = kk->clb->item(i);
        item->setCheckState(toggled(item->checkState()));
    };
    for (const Case& c : {Case{"the separator column", [&] { column(0); }},
                          Case{"a separator",
                               [&] {
                                   QTreeWidgetItem* item = kk->trl->topLevelItem(0);
                                   // Inside a lambda this ends only the lambda, not the test; the
                                   // expectation on Changed below would then fail as well.
                                   ASSERT_TRUE(item);
                                   item->setCheckState(kkSep, toggled(item->checkState(kkSep)));
                               }},
                          Case{"another column", [&] { column(2); }}}) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the flag left by the one before would hide a change that sets
        // nothing.
        Main->States().Changed = false;
        c.change();
        EXPECT_TRUE(Main->States().Changed);
        EXPECT_EQ(Main->States().Cur(), steps) << "no undo step";
    }
}

TEST_F(MAPlanTab, AFoundNewspaperWithoutARowBecomesAnExtraTitle) {
    TZBasis* other = nullptr;
    // Looks for the first priced newspaper without children that has no row yet, which leaves out
    // the two booked ones.
    for (const auto& b : Main->Plan()->ZView().Basen)
        if (!other && b->Preis() > 0 && b->Children.empty() && !Row(b.get()))
            other = b.get();
    ASSERT_TRUE(other);
    SendFindEdition(other);
    ASSERT_TRUE(Row(other));
    EXPECT_TRUE(Face().IsExtra(other));
    EXPECT_EQ(TLS().FocusedRow(), Row(other));
    // "Zusatz löschen" takes it out again, leaving the bookings' rows.
    Frame->Actions().Update();
    ASSERT_TRUE(Action(QStringLiteral("actClearExtra"))->isEnabled());
    Action(QStringLiteral("actClearExtra"))->trigger();
    EXPECT_FALSE(Row(other));
    EXPECT_TRUE(Row(Papers[0]));
}

TEST_F(MAPlanTab, TheFooterShowsEachPlansResultsAndFollowsEditsGroupsAndUndo) {
    QWidget& footer = TLS().Trl().Footer();
    ASSERT_TRUE(footer.isVisible());
    // There has to be room for one line of normal row height for each result.
    EXPECT_GE(footer.height(), MAPlanResultCount * TLS().Trl().DefaultRowHeight());
    // The captions across the fixed columns, the figures under every plan column.
    const QStringList names = FooterTexts(0, TLS().Trl().FrozenWidth() - 1);
    ASSERT_EQ(names.size(), MAPlanResultCount);
    EXPECT_EQ(names.front(), QStringLiteral("Brutto [€]"));
    EXPECT_EQ(names.back(), QStringLiteral("Kontakte pro Nutzer"));
    const QStringList none(MAPlanResultCount, QStringLiteral("-"));
    const QStringList current = Footer(0);
    ASSERT_EQ(current.size(), MAPlanResultCount);
    EXPECT_NE(current, none);
    EXPECT_EQ(Footer(1), none);

    // Typed into plan 1: one undo step, and the footer shows plan 1's figures at once.
    const double gross = Row(Papers[0])->GetValue(Face().Fields.GetField(fbBrutto), vfRaw).toDouble();
    const QModelIndex index = TLS().RowToNode(Row(Papers[0])).siblingAtColumn(TLS().GetColumnByID(MAPlanFID0 + 1));
    const int before = Main->States().Cur();
    TLS().Trl().edit(index);
    auto* editor = qobject_cast<QLineEdit*>(TLS().Trl().indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so the event loop has to run
    // before the new value can be checked.
    QTest::qWait(1);
    EXPECT_EQ(Main->States().Cur(), before + 1);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("MA-Plan ändern"));
    const QStringList typed = Footer(1);
    ASSERT_EQ(typed.size(), MAPlanResultCount);
    // The row's gross is for its one booked date, so two insertions cost twice as much: a gross of
    // 1500 would show as 3000 in the result's format.
    EXPECT_EQ(typed[0], FormatFloat(TMAPlanFace::GetResultFormat(0), 2 * gross));
    EXPECT_NE(typed[5], QStringLiteral("-")); // a reach

    // Another target group: the figures follow and the footer is painted anew.
    QCoreApplication::processEvents();
    int painted = 0;
    TEventCounter counter(footer, QEvent::Paint, painted);
    const int other = Frame->cmbGroup->currentIndex() == 0 ? 1 : 0;
    Frame->cmbGroup->setCurrentIndex(other);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice by the user, so
    // the signal is sent by hand.
    Q_EMIT Frame->cmbGroup->activated(other);
    QCoreApplication::processEvents();
    // Checked before Footer is called again, since rendering the footer sends it a paint event too
    // and would raise the count.
    EXPECT_GT(painted, 0);
    EXPECT_NE(Footer(1), typed);
    EXPECT_EQ(Footer(1)[0], typed[0]); // the gross does not depend on the group
    // Back to the first group, or the figures could not be compared with those taken before the
    // switch.
    Frame->cmbGroup->setCurrentIndex(1 - other);
    Q_EMIT Frame->cmbGroup->activated(1 - other);

    // Undone, plan 1 is empty again; redone, its figures are back.
    Main->Undo();
    EXPECT_EQ(Footer(1), none);
    EXPECT_EQ(Footer(0), current);
    Main->Redo();
    EXPECT_EQ(Footer(1), typed);
    // A new plan has no figures left.
    Main->PlanNew(true);
    // The tab is chosen again because a new plan can bring another one to the front.
    Main->SetActiveTab(tiMAPlan);
    EXPECT_EQ(Footer(1), none);
}
