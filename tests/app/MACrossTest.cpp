// tests/app/MACrossTest.cpp
// The MA cross table tab and its editor in the main window, offscreen, on the small demo set.
#include "AppFixture.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "macross/unMACrossFace.h"
#include "face/unClipboard.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAView.h"
#include "tabs/macross/foMACross.h"
#include "tabs/macross/frMACross.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <set>

namespace {

// The main window on a plan of the small demo set with three newspapers booked by hand, the
// cross-table tab in front.
class MACrossTab : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // Written before OpenDemo, so the demo plan is opened with these settings in force.
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        QCoreApplication::processEvents();
        Frame = static_cast<TfraMACross*>(Main->Frame(tiMACross));
        // The editor already exists as a child of the main window, which owns it. Tests that need
        // no dialog run fill and confirm this instance directly.
        Editor = Main->findChild<TfrmMACross*>();
        TZView& z = Main->Plan()->ZView();
        z.SetBuchAuto(false);
        // Takes the first three newspapers that have a price, are no combination and are not ruled
        // out by the survey. Fewer matches leave Papers shorter, which the first test checks.
        for (const auto& b : z.Basen)
            if (Papers.size() < 3 && b->Preis() > 0 && b->Children.empty() && DemoSurvey->GetState(b->Code()) != msNo)
                Papers.push_back(b.get());
        // Booked in a second loop, after the search through Basen has ended.
        for (TZBasis* b : Papers)
            z.SetBelegung(*b, true, true);
        Main->SetActiveTab(tiMACross);
        QCoreApplication::processEvents();
        // Copied text is caught in Clip instead of going to the system clipboard. The function
        // captures this fixture, so TearDown has to remove it before the fixture is gone.
        SetClipboardFunc([this](const QString& t) { Clip = t; });
    }
    void TearDown() override {
        SetClipboardFunc({});
        MainTest::TearDown();
    }

    TMACrossFace& Face() const { return *Frame->Face(); }
    TMACross& Cross() const { return Face().Cross; }
    QAction* Action(const char* name) const { return Frame->Actions().Get(QString::fromLatin1(name)); }
    // The characteristic nodes of the tree's second topic, the first n of them.
    static std::vector<QTreeWidgetItem*> Characteristics(TfrmMACross& ed, int n) {
        // Returns fewer than n entries when the topic has fewer, and an empty list when there is
        // no second topic.
        std::vector<QTreeWidgetItem*> l;
        QTreeWidgetItem* topic = ed.trvM->topLevelItem(1);
        for (int i = 0; topic && i < topic->childCount() && int(l.size()) < n; ++i)
            l.push_back(topic->child(i));
        return l;
    }

    TfraMACross* Frame = nullptr;
    TfrmMACross* Editor = nullptr;
    // Borrowed from the plan's Basen, so these pointers must not be used once another plan has
    // been loaded.
    std::vector<TZBasis*> Papers;
    QString Clip;
};

} // namespace

// Follows one table from the editor through undo, redo, group change and copying to a saved file.
// The expected sizes are counted from the tree while the dialog is open, not written down as
// numbers.
TEST_F(MACrossTab, APlannerTabulatesCharacteristicsByBookedNewspapers) {
    ASSERT_EQ(Papers.size(), 3u);
    ASSERT_TRUE(Editor);
    int answers = 0;
    const int before = Main->States().Cur();
    // Set up before the action is triggered, because the trigger does not return until the modal
    // dialog closes. The lambda fills in answers meanwhile.
    WhenModal([&](QDialog& d) {
        auto& ed = As<TfrmMACross>(d);
        EXPECT_EQ(ed.windowTitle(), QStringLiteral("MA-Kreuztabelle ändern"));
        // Three characteristics as rows.
        ed.pgcDst->setCurrentIndex(TfrmMACross::dsZeilen);
        for (QTreeWidgetItem* c : Characteristics(ed, 3)) {
            c->setSelected(true);
            // A characteristic enters the table as one row for each of its answers, so the sum of
            // the children is the expected number of rows.
            answers += c->childCount();
        }
        ed.AddFromSource(TfrmMACross::srMerkmale);
        // The booked newspapers as columns, as contacts.
        ed.pgcDst->setCurrentIndex(TfrmMACross::dsSpalten);
        // The kind of figure is chosen first, since the items take it when they are added.
        ed.rgZ->button(rdKontakte)->setChecked(true);
        ed.AddBooked();
        ed.ClickOK();
    });
    Action("actMACross")->trigger();
    EXPECT_EQ(Main->States().Cur(), before + 1);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("MA-Kreuztabelle ändern"));
    // Undo leaves just the base row. The checks after Redo then run on the restored table, so they
    // test the stored step as well as the editor's work.
    Main->Undo();
    EXPECT_TRUE(Cross().Rows.empty());
    EXPECT_EQ(Face().AllRows().size(), 1u);
    Main->Redo();
    ASSERT_EQ(int(Cross().Rows.size()), answers);
    ASSERT_EQ(Cross().Cols.size(), 3u);
    EXPECT_EQ(Cross().Cols[0]->MName, QStringLiteral("Kontakte"));
    EXPECT_EQ(Cross().Cols[0]->NettoBrutto, nbBrutto);
    // Base row, a header per title with its answers; every item under its title's band.
    std::set<QString> titles;
    for (const auto& i : Cross().Rows)
        titles.insert(i->MName);
    // Answers with the same title share one header. With 3 titles and 12 answers the table has 1 +
    // 3 + 12 = 16 rows.
    const int headers = int(titles.size());
    EXPECT_EQ(int(Face().AllRows().size()), 1 + headers + answers);
    // The three newspaper columns share one title and so one band; the empty entry covers the
    // columns before them.
    EXPECT_EQ(Face().Bands, QStringList({"", "Kontakte"}));
    EXPECT_FALSE(Face().Locked());
    EXPECT_EQ(Frame->trl->Header().BandLevels(), 2);

    // Another group: the cells are those of that group.
    TFieldRow* row = Face().AllRows()[2];
    auto* fal = static_cast<TMACrossField*>(Face().Fields.Get(1));
    const double all = row->GetValue(fal, vfRaw).toDouble();
    EXPECT_GT(all, 0);
    Frame->cmbGroup->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test has to send it for the tab to react.
    Q_EMIT Frame->cmbGroup->activated(1);
    EXPECT_EQ(Cross().GID, GIDGesamtGebiet);

    // Copy: three header lines, then a line per row.
    Action("actCopy")->trigger();
    // With 3 headers and 12 answers that makes 3 + 1 + 3 + 12 = 19 line ends, the last line being
    // ended too.
    EXPECT_EQ(Clip.count(QStringLiteral("\r\n")), 3 + 1 + headers + answers);

    // Saved and opened again; undone to the empty table.
    const QString file = Path(QStringLiteral("kreuz.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    Main->PlanNew(true);
    EXPECT_TRUE(Cross().Rows.empty());
    ASSERT_TRUE(Main->LoadPlan(file, false));
    Main->SetActiveTab(tiMACross);
    EXPECT_EQ(int(Cross().Rows.size()), answers);
    EXPECT_EQ(Cross().GID, GIDGesamtGebiet);
    // The group has to come back in the table's data and also in the box that displays it.
    EXPECT_EQ(Frame->cmbGroup->currentIndex(), 1);
    EXPECT_EQ(int(Face().AllRows().size()), 1 + headers + answers);
}

TEST_F(MACrossTab, TheEditorRefusesTooManyCombinationsAndStaysOpen) {
    struct Case {
        int rows, cols;
        bool accepted;
    };
    // The limit applies to rows times columns: 401 x 250 = 100,250 is refused, while 400 x 250 =
    // 100,000 is still accepted.
    for (const Case c : {Case{401, 250, false}, Case{400, 250, true}}) {
        SCOPED_TRACE(c.rows);
        Boxes.clear();
        // Resets the editor to the tab's empty table, so the second case does not start with the
        // items of the first.
        Editor->SetValues(Face());
        for (int i = 0; i < c.rows; ++i)
            Editor->Cross().Rows.push_back(NewAreaItem(1, QStringLiteral("Land")));
        for (int i = 0; i < c.cols; ++i)
            Editor->Cross().Cols.push_back(NewAreaItem(1, QStringLiteral("Land")));
        Editor->show();
        EXPECT_EQ(Editor->ClickOK(), c.accepted);
        EXPECT_EQ(Editor->isVisible(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Zuviele Einträge in der Kreuztabelle.")});
            // The planner's changes are still there.
            EXPECT_EQ(int(Editor->Cross().Rows.size()), c.rows);
            // A refused editor stays open, so it is closed here before the next case shows it
            // again.
            Editor->reject();
        }
    }
}

TEST_F(MACrossTab, TopicsAddEveryAnswerAndTitlesRenameTheirQuestion) {
    Editor->SetValues(Face());
    Editor->pgcDst->setCurrentIndex(TfrmMACross::dsZeilen);
    QTreeWidgetItem* topic = Editor->trvM->topLevelItem(1);
    ASSERT_TRUE(topic);
    int answers = 0;
    // The tree has three levels, topic, characteristic and answer, so the answers are counted two
    // levels down.
    for (int i = 0; i < topic->childCount(); ++i)
        answers += topic->child(i)->childCount();
    topic->setSelected(true);
    Editor->AddFromSource(TfrmMACross::srMerkmale);
    // A reference to the editor's own list, so the later checks see the renaming and the removal
    // without fetching it again.
    TMACrossItems& rows = Editor->Cross().Rows;
    ASSERT_EQ(int(rows.size()), answers);
    EXPECT_EQ(Editor->lstR->count(), answers);
    // Each titled with its characteristic's name.
    const TMAData& d = *DemoSurvey;
    for (const auto& i : rows)
        EXPECT_EQ(i->MName, d.GetName(d.GetItem(i->ItemKonst, i->ItemValue)->Rec.MName));

    // Renaming the title of one answer renames its question's answers in that list.
    const qint32 konst = rows[1]->ItemKonst;
    Editor->lstR->setCurrentRow(1);
    Editor->ediRTitel->setText(QStringLiteral("Neu"));
    // setText does not emit textEdited, which stands for typing by the user, so the signal is sent
    // by hand.
    Q_EMIT Editor->ediRTitel->textEdited(QStringLiteral("Neu"));
    // Comparing the two conditions tests both directions: answers of the question carry the new
    // title, and those of other questions do not.
    for (const auto& i : rows)
        EXPECT_EQ(i->MName == QStringLiteral("Neu"), i->ItemKonst == konst) << i->Inhalt.toStdString();
    // Row 1 is still selected from the renaming; without clearing it, more than one item would be
    // removed.
    Editor->lstR->clearSelection();
    Editor->lstR->item(0)->setSelected(true);
    Editor->RemoveSelected(TfrmMACross::dsZeilen);
    EXPECT_EQ(int(rows.size()), answers - 1);

    // The table shows them under the new header.
    ASSERT_TRUE(Editor->ClickOK());
    // ClickOK was called outside the tab's command, so the test copies the result into the face
    // and rebuilds the table itself.
    Face().Cross.Assign(Editor->Cross());
    Frame->Rebuild();
    int under = 0;
    for (const auto& r : Face().Rows())
        if (r->GetValue(TMACrossFace::NameFID, vfRaw).toString() == QStringLiteral("Neu"))
            under = int(r->Children().size());
    // Only item 0 was removed, so at least the answer renamed through row 1 is left under the
    // header.
    EXPECT_GT(under, 0);
}

TEST_F(MACrossTab, SourcesMakeTheirItems) {
    Editor->SetValues(Face());
    Editor->pgcDst->setCurrentIndex(TfrmMACross::dsSpalten);
    // A newspaper by name pattern, as widest readership.
    Editor->ediZ->setText(Papers[0]->Name());
    // The list is filled from the typed pattern. An empty one would give AddFromSource nothing to
    // add and shift the positions checked below.
    ASSERT_GT(Editor->lstZ->count(), 0);
    Editor->rgZ->button(rdWLK)->setChecked(true);
    Editor->AddFromSource(TfrmMACross::srZeitungen);
    // Plan 0 as users, a group, an area by postcode.
    Editor->AddFromSource(TfrmMACross::srPlaene);
    Editor->AddFromSource(TfrmMACross::srGruppen);
    Editor->ediGeb->setText(QStringLiteral("1"));
    // The kind of search follows the typed text: a digit switches to postcodes, a letter to names.
    EXPECT_EQ(Editor->rgGeb->checkedId(), gsPLZ);
    Editor->ediGeb->setText(QStringLiteral("a"));
    EXPECT_EQ(Editor->rgGeb->checkedId(), gsName);
    ASSERT_GT(Editor->lstGeb->count(), 0);
    Editor->AddFromSource(TfrmMACross::srGebiete);
    const TMACrossItems& cols = Editor->Cross().Cols;
    // Four sources were used and each added one item, so the positions match the order of the
    // calls.
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0]->Typ, ciTraeger);
    EXPECT_EQ(cols[0]->Hit, hiWLK);
    EXPECT_EQ(cols[0]->Inhalt, QStringLiteral("Weitester Leserkreis: ") + cols[0]->WName);
    EXPECT_EQ(cols[1]->Typ, ciPlan);
    EXPECT_EQ(cols[1]->Plan, 0);
    EXPECT_EQ(cols[1]->MName, QStringLiteral("Nutzer"));
    EXPECT_EQ(cols[2]->Typ, ciGroup);
    EXPECT_EQ(cols[2]->Group, GIDGesamt);
    EXPECT_EQ(cols[3]->Typ, ciGCode);
    EXPECT_EQ(cols[3]->MName, QString());
    // IDs unique, counted on from the table's.
    EXPECT_EQ(cols[3]->ID, Editor->Cross().CIDMax);
    // The result kinds in their new order after an arrow.
    Editor->clb->setCurrentRow(1);
    // Moves the selected kind up by one place, so the first two swap. The order is read after
    // ClickOK.
    Editor->MoveResult(-1);
    ASSERT_TRUE(Editor->ClickOK());
    EXPECT_EQ(Editor->Cross().CResults[0].Value, crTsd);
    EXPECT_EQ(Editor->Cross().CResults[1].Value, crFal);
    EXPECT_EQ(Editor->Cross().CResults[9].Value, crNone);
}

TEST_F(MACrossTab, ResizingAResultColumnResizesItsKind) {
    Cross().Cols.push_back(NewAreaItem(1, QStringLiteral("A")));
    // Each column item needs its own ID, because the fields made by Rebuild are told apart by it.
    Cross().Cols.back()->ID = Cross().GetNewCID();
    Cross().Cols.push_back(NewAreaItem(2, QStringLiteral("B")));
    Cross().Cols.back()->ID = Cross().GetNewCID();
    Frame->Rebuild();
    TTLSource& tls = *Frame->TLS();
    // Finds a column by its item's ID and the kind of result, and gives -1 when there is none. The
    // name column is the one with ID -1 and crNone.
    const auto column = [&](qint32 cid, TMACrossResult cr) {
        for (qint32 i = 0; i < Face().Fields.Count(); ++i)
            if (auto* f = static_cast<TMACrossField*>(Face().Fields.Get(i)); f->CID == cid && f->CResult == cr)
                return tls.GetColumnByID(f->ID);
        return -1;
    };
    QHeaderView& h = Frame->trl->Header();
    const int name = h.sectionSize(column(-1, crNone));
    // One column is resized, and those of the same kind under the other IDs must follow. Another
    // kind and the name column keep their widths.
    h.resizeSection(column(Cross().Cols[1]->ID, crTsd), 91);
    EXPECT_EQ(h.sectionSize(column(Cross().Cols[0]->ID, crTsd)), 91);
    EXPECT_EQ(h.sectionSize(column(0, crTsd)), 91);
    EXPECT_NE(h.sectionSize(column(0, crFal)), 91);
    EXPECT_EQ(h.sectionSize(column(-1, crNone)), name);
}
