// tests/app/UndoTest.cpp
// The undo history on its own and in the main window: the worked sequence, the depth, the
// changed mark, and what a snapshot restores.
#include "AppFixture.h"
#include "base/unMainRequest.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "main/unStates.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"

#include <functional>

namespace {

// A stand-alone snapshot holding a single number. The tests recognise a state by that number when
// Undo or Redo hands it back, so no plan is needed.
std::unique_ptr<TBlockStream> Snapshot(qint32 n) {
    auto s = TBlockStream::MemCreate();
    s->WriteLon(1, n);
    return s;
}

// Gives -1 when there was nothing to undo or redo, which is why the snapshots in these tests use
// numbers from 0 up.
qint32 Value(TBlockStream* s) {
    if (!s)
        return -1;
    s->ReadBlock(0);
    return s->Lon();
}

// Each entry holds the state before its step, so undoing B yields B's own snapshot. The state
// after the newest step is in no entry; the first Undo has to be given it.
TEST(States, TheWorkedSequence) {
    TStates st;
    st.SetMax(10);
    st.Save("A", Snapshot(0)); // the plan before A
    st.Save("B", Snapshot(1)); // before B
    EXPECT_EQ(st.UndoName(), "B");
    EXPECT_EQ(st.RedoName(), "");

    // The list is now A with 0, B with 1 and P with 2.
    EXPECT_EQ(Value(st.Undo(Snapshot(2))), 1); // the present state P is kept for redo
    EXPECT_EQ(st.UndoName(), "A");
    EXPECT_EQ(st.RedoName(), "B");
    EXPECT_EQ(Value(st.Redo()), 2);
    EXPECT_EQ(st.UndoName(), "B");
    EXPECT_EQ(st.RedoName(), "");
    // P is still in the list after the redo, so the 99 passed here is ignored and the count stays
    // at 3.
    EXPECT_EQ(Value(st.Undo(Snapshot(99))), 1) << "the present state is already in the list";
    EXPECT_EQ(st.Count(), 3);

    // The undo stands before B, so saving C cuts off B as well as P. A with 0 and C with 3 are
    // left, hence the count of 2.
    st.Save("C", Snapshot(3)); // P goes, the state before C comes
    EXPECT_EQ(st.Count(), 2);
    EXPECT_EQ(st.UndoName(), "C");
    EXPECT_EQ(st.RedoName(), "");
    EXPECT_EQ(Value(st.Redo()), -1);
    // Undoing C returns 3 and keeps the 4 as the new present state. The next call returns A's 0,
    // and the third finds nothing.
    EXPECT_EQ(Value(st.Undo(Snapshot(4))), 3);
    EXPECT_EQ(Value(st.Undo(Snapshot(4))), 0);
    EXPECT_EQ(Value(st.Undo(Snapshot(4))), -1);
}

// A depth of 2 after 5 steps: the snapshots 5 and 4 can be undone, 3 to 1 have fallen out. A
// negative depth acts like 0, where nothing can be undone.
TEST(States, ADepthOfNKeepsNStepsToUndo) {
    struct Case {
        int depth;
        int steps;
        int undos;
    };
    for (const Case& c : {Case{0, 3, 0}, Case{-4, 3, 0}, Case{1, 1, 1}, Case{1, 3, 1}, Case{2, 5, 2}, Case{10, 3, 3},
                          Case{10, 12, 10}}) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.steps << " steps");
        TStates st;
        st.SetMax(c.depth);
        for (int i = 1; i <= c.steps; ++i)
            st.Save(QStringLiteral("S%1").arg(i), Snapshot(i));
        // Undo in a row: the states before the newest steps, newest first.
        std::vector<qint32> undone;
        // 100 stands for the present state. It is passed on each call, but only the first undo of
        // the row takes it in.
        while (TBlockStream* s = st.Undo(Snapshot(100)))
            undone.push_back(Value(s));
        std::vector<qint32> expected;
        for (int i = c.steps; i > c.steps - c.undos; --i)
            expected.push_back(i);
        EXPECT_EQ(undone, expected);
        // The present state comes on top of the depth: a depth of 2 allows up to 3 entries.
        EXPECT_LE(st.Count(), std::max(c.depth, 0) + 1) << "the steps kept and the present state";
        // Redo all the way brings back the present state.
        qint32 last = -1;
        // The last redo must return the 100. Without a single undo nothing was kept for redo, the
        // loop body does not run and last stays at -1.
        while (TBlockStream* s = st.Redo())
            last = Value(s);
        EXPECT_EQ(last, c.undos > 0 ? 100 : -1);
    }
}

// The mark tells whether the work differs from what was saved, independently of the entries: a
// dropped step, a cleared history or a depth of 0 does not take it back. Only Clear and a save do.
TEST(States, TheChangedMark) {
    using TOp = std::function<void(TStates&)>;
    const TOp save = [](TStates& st) { st.Save("S", Snapshot(1)); };
    // TStates does no saving of its own, so the caller resets the mark from outside.
    const TOp saved = [](TStates& st) { st.Changed = false; }; // what a successful save does
    const TOp undo = [](TStates& st) { st.Undo(Snapshot(2)); };
    const TOp redo = [](TStates& st) { st.Redo(); };
    const TOp drop = [](TStates& st) { st.DeleteLast(); };
    const TOp clear = [](TStates& st) { st.Clear(); };
    // A new depth empties the history but leaves the mark as it was, set or not; two of the cases
    // below differ only in that.
    const TOp depth5 = [](TStates& st) { st.SetMax(5); };
    const TOp depth0 = [](TStates& st) { st.SetMax(0); };
    struct Case {
        const char* name;
        std::vector<TOp> ops;
        bool changed;
    };
    for (const Case& c : {
             Case{"a step", {save}, true},
             Case{"new or open", {save, clear}, false},
             Case{"saved", {save, saved}, false},
             Case{"undo after saving", {save, saved, undo}, true},
             Case{"redo after saving", {save, undo, saved, redo}, true},
             Case{"a later undo after saving", {save, save, undo, saved, undo}, true},
             Case{"nothing to undo", {saved, undo}, false},
             Case{"a dropped step", {save, drop}, true},
             Case{"a new depth", {save, depth5}, true},
             Case{"a new depth after saving", {save, saved, depth5}, false},
             Case{"a step without history", {depth0, save}, true},
         }) {
        SCOPED_TRACE(c.name);
        TStates st;
        // Starting from 10 makes both 5 and 0 a real change of depth, since setting the same depth
        // does nothing.
        st.SetMax(10);
        for (const TOp& op : c.ops)
            op(st);
        EXPECT_EQ(st.Changed, c.changed);
    }
}

// DeleteLast takes back the newest step only while nothing has been undone.
TEST(States, DroppingAQuietStepThatChangedNothing) {
    TStates st;
    st.SetMax(10);
    st.Save("A", Snapshot(0));
    st.Save("Zelle ändern", Snapshot(1));
    st.DeleteLast();
    EXPECT_EQ(st.UndoName(), "A");
    EXPECT_EQ(st.Count(), 1);
    // The undo of A adds the present state, so the list holds A and P. Removing P here would lose
    // the state that redo needs, so the count must stay at 2.
    st.Undo(Snapshot(2));
    st.DeleteLast(); // after an undo the newest entry is no step done
    EXPECT_EQ(st.Count(), 2);
    st.SetMax(10);
    EXPECT_EQ(st.Count(), 2) << "the same depth keeps the history";
    st.SetMax(20);
    EXPECT_EQ(st.Count(), 0);
}

// Adds nothing to MainTest; it groups the tests that go through the main window and its actions.
class Undo : public MainTest {};

TEST_F(Undo, StepsOfTheWindowUndoAndRedo) {
    Open();
    const QString file = SavedPlan(QStringLiteral("plan.orv4"));
    QVariant none;
    // The step is announced before the value changes, because the snapshot taken then must hold
    // the old value. Idle afterwards brings the actions' texts and enabled states up to date.
    const auto step = [&](const char* caption, qint32 value) {
        ::UndoStep(QString::fromUtf8(caption));
        Rec[tiKosten]->Value = value;
        ::Idle();
    };
    step("Gebiet belegen", 1);
    step("Zeitung belegen", 2);
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Zeitung belegen");
    EXPECT_FALSE(Main->actRedo->isEnabled());
    EXPECT_EQ(Main->actRedo->text(), "Wiederholen");

    Main->actUndo->trigger();
    EXPECT_EQ(Rec[tiKosten]->Value, 1);
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Gebiet belegen");
    EXPECT_EQ(Main->actRedo->text(), "Wiederholen: Zeitung belegen");
    // The 2 was in no snapshot when the steps were made; the undo before stored it as the present
    // state.
    Main->actRedo->trigger();
    EXPECT_EQ(Rec[tiKosten]->Value, 2);
    // Two undos lead from 2 by way of 1 to 102, the value the frame had before the first step.
    Main->actUndo->trigger();
    Main->actUndo->trigger();
    EXPECT_EQ(Rec[tiKosten]->Value, 102);
    EXPECT_FALSE(Main->actUndo->isEnabled());

    // A step after an undo: the redo entries go.
    Main->actRedo->trigger();
    // The redo above went from 102 to 1, with "Zeitung belegen" still waiting to be redone. This
    // new step replaces it.
    step("Buchung fixieren", 3);
    EXPECT_FALSE(Main->actRedo->isEnabled());
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Buchung fixieren");

    // Neither undo nor redo touches the plan's name, the recent plans or the held file.
    Main->actUndo->trigger();
    EXPECT_EQ(Main->windowTitle(), "Orv - " + file);
    EXPECT_EQ(Reg->GetLastPlan(0), file);
    // Asserted because the next line uses the stream.
    ASSERT_NE(Main->PlanStream(), nullptr);
    EXPECT_EQ(Main->PlanStream()->FileName(), file);
    EXPECT_EQ(Main->PanelText(paMessage), "");
}

TEST_F(Undo, WithoutHistoryAStepShowsItsCaptionAndStoresNothing) {
    // Set before Open, so that the window starts with a depth of 0.
    Reg->OptStates = 0;
    Open();
    // Opening may fill the log too; from here on it shows the calls of the step alone.
    Log.clear();
    ::UndoStep(QStringLiteral("Gebiet belegen"));
    EXPECT_EQ(Main->PanelText(paMessage), " Gebiet belegen");
    EXPECT_TRUE(FramesCalled(Log, "BlockStore").isEmpty()) << "no snapshot written";
    EXPECT_FALSE(Main->actUndo->isEnabled());
    ::Idle();
    // The window takes the depth without being opened again, and the same step can be undone from
    // now on.
    Main->SetUndoDepth(2);
    ::UndoStep(QStringLiteral("Gebiet belegen"));
    ::Idle();
    EXPECT_TRUE(Main->actUndo->isEnabled()) << "the options' new depth holds at once";
}

// AskSavePlan asks exactly when the mark is set. Each case makes one step on a saved plan and then
// runs its own action, so the step alone accounts for the change unless that action saves, undoes
// or replaces the plan.
TEST_F(Undo, TheChangedMarkDecidesTheQuestion) {
    struct Case {
        const char* name;
        int depth;
        std::function<void(TfrmMain&)> after;
        bool asks;
    };
    for (const Case& c : {
             Case{"a step", 10, [](TfrmMain&) {}, true},
             Case{"a step without history", 0, [](TfrmMain&) {}, true},
             Case{"a quiet step dropped", 10, [](TfrmMain&) { ::UndoDrop(); }, true},
             Case{"saved", 10, [](TfrmMain& m) { m.Save(); }, false},
             Case{"undo after saving", 10,
                  [](TfrmMain& m) {
                      m.Save();
                      m.Undo();
                  },
                  true},
             Case{"redo after saving", 10,
                  [](TfrmMain& m) {
                      m.Undo();
                      m.Save();
                      m.Redo();
                  },
                  true},
             Case{"a new depth", 10, [](TfrmMain& m) { m.SetUndoDepth(3); }, true},
             Case{"new plan", 10, [](TfrmMain& m) { m.PlanNew(true); }, false},
         }) {
        SCOPED_TRACE(c.name);
        // The depth has to be in Reg before Open, as each case gets a window of its own.
        Reg->OptStates = c.depth;
        Open();
        SavedPlan(QStringLiteral("plan.orv4"));
        ::UndoStepQuiet(QStringLiteral("Gebiet belegen"));
        c.after(*Main);
        // Boxes from the preparation must not count: at most the one question is expected.
        Boxes.clear();
        // Cancel makes the two outcomes distinguishable: AskSavePlan returns false if it asked and
        // true if there was no need to.
        Answer = QMessageBox::Cancel;
        EXPECT_EQ(Main->AskSavePlan(), !c.asks);
        EXPECT_EQ(Boxes.size(), c.asks ? 1u : 0u);
        // The window goes before the next case opens another with a different depth.
        Main.reset();
    }
}

} // namespace
