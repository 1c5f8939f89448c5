// tests/app/OrteTest.cpp
// The locations tab in the main window and its dialog, offscreen, on the small demo set.
#include "AppFixture.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "main/unStates.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/orte/frOrte.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "gui/unAppError.h"
#include "map/unMap.h"
#include "tabs/orte/foOGebiete.h"
#include "widgets/unScreenMap.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QBuffer>
#include <QDir>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// The dialog by itself, without a main window. D is a member, so each test starts with a fresh
// dialog in its initial state. Message boxes don't open: their texts go to Boxes, where a test
// counts the refusals of ClickOK().
class OGebieteDialog : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
    }
    // The handler set above captures this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { SetMessageBox({}); }

    TfrmOGebiete D{TDialogEnv{}};
    QStringList Boxes;
};

// Checks the initial choice, then the rules among the three boxes: OK is enabled while at least
// one of them is ticked, chkRadius and chkPLZinGem push each other out, and chkBelegte goes with
// either.
TEST_F(OGebieteDialog, OkNeedsAConditionAndRadiusAndPostcodesExcludeEachOther) {
    EXPECT_TRUE(D.rbAlle->isChecked());
    EXPECT_TRUE(D.rbErsetzen->isChecked());
    EXPECT_EQ(D.ediRadius->text(), QStringLiteral("20"));
    // Clicks in turn, then OK, radius box, and the three boxes.
    struct Case {
        QCheckBox* click;
        bool ok, edit, radius, plz, belegte;
    };
    // The clicks add up in one dialog, so a row holds only after the rows before it. The third row
    // unticks the radius the second one ticked, which leaves no condition and disables OK; in the
    // last, the radius displaces the postcodes again while chkBelegte stays ticked.
    for (const Case& c :
         {Case{D.chkPLZinGem, true, false, false, true, false}, // unchecks the radius
          Case{D.chkRadius, true, true, true, false, false},    // and back
          Case{D.chkRadius, false, false, false, false, false}, // nothing left
          Case{D.chkBelegte, true, false, false, false, true}, Case{D.chkPLZinGem, true, false, false, true, true},
          Case{D.chkRadius, true, true, true, false, true}}) {
        SCOPED_TRACE(c.click->text().toStdString());
        // click() emits clicked() as a user's press does; setChecked() would emit toggled() alone.
        c.click->click();
        EXPECT_EQ(D.butOK->isEnabled(), c.ok);
        EXPECT_EQ(D.ediRadius->isEnabled(), c.edit);
        EXPECT_EQ(D.chkRadius->isChecked(), c.radius);
        EXPECT_EQ(D.chkPLZinGem->isChecked(), c.plz);
        EXPECT_EQ(D.chkBelegte->isChecked(), c.belegte);
    }
}

// The radius box is left as the dialog starts, so ClickOK() has to read the number. Zero is
// refused like a negative number or plain text, and the comma is the decimal separator: "12,5"
// gives 12.5.
TEST_F(OGebieteDialog, ARadiusThatIsNoPositiveNumberKeepsTheDialogOpen) {
    struct Case {
        const char* text;
        bool ok;
        double radius;
    };
    for (const Case& c : {Case{"abc", false, 0}, Case{"-5", false, 0}, Case{"0", false, 0}, Case{"12,5", true, 12.5}}) {
        SCOPED_TRACE(c.text);
        Boxes.clear();
        // Reset for each case, so that a refused text is seen to leave Radius alone and 12.5 can't
        // be left over from elsewhere.
        D.Radius = 0;
        D.ediRadius->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(D.ClickOK(), c.ok);
        EXPECT_EQ(Boxes.size(), c.ok ? 0 : 1);
        EXPECT_EQ(D.Radius, c.radius);
    }
}

TEST_F(OGebieteDialog, TheChoiceIsTakenOnOk) {
    D.rbMarkierte->setChecked(true);
    D.rbHinzufuegen->setChecked(true);
    D.chkPLZinGem->click();
    D.chkBelegte->click();
    ASSERT_TRUE(D.ClickOK());
    EXPECT_FALSE(D.DoAll);
    EXPECT_FALSE(D.DoReplace);
    EXPECT_TRUE(D.DoPLZinGem);
    EXPECT_TRUE(D.DoBelegte);
    // -1 stands for no radius: the click on chkPLZinGem took the tick from chkRadius, so the 20
    // the box starts with is not taken.
    EXPECT_EQ(D.Radius, -1);
}

// ---- the tab

class OrteTab : public MainTest {
protected:
    // Opens the demo plan on the locations tab and picks the municipalities the tests work with.
    // The failed assertions at the end keep the test body from running at all.
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        // Answer is read at the moment a box comes up, so a test can change it between two
        // actions.
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return Answer;
        });
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR), false);
        Main->SetActiveTab(tiOrte);
        QCoreApplication::processEvents();
        Frame = static_cast<TfraOrte*>(Main->Frame(tiOrte));
        // The municipalities of the district with the most, and one of another district.
        std::map<TGBasis*, std::vector<TGBasis*>> byKreis;
        // The map is keyed by pointers, so its order follows addresses. Which of several equally
        // large districts wins, and which district Other comes from, can differ between runs;
        // tests must not count on a particular municipality.
        for (const auto& p : Plan().GView().Basen)
            if (p->Art() == gaGem)
                byKreis[p->GetParentByArt(gaKreis)].push_back(p.get());
        for (const auto& [kreis, gem] : byKreis)
            if (gem.size() > Gem.size())
                Gem = gem;
        // Gem[0] exists whenever this loop runs: a district enters byKreis together with its first
        // municipality, so the loop above has filled Gem. Without a break, the last district that
        // differs from Gem's gives Other.
        for (const auto& [kreis, gem] : byKreis)
            if (kreis != Gem[0]->GetParentByArt(gaKreis))
                Other = gem[0];
        // Three are needed, as the test that steps through the members uses Gem[0] to Gem[2].
        ASSERT_GE(Gem.size(), 3u);
        ASSERT_TRUE(Other);
    }
    void TearDown() override {
        SetMessageBox({});
        MainTest::TearDown();
    }

    TPlan& Plan() const { return *Main->Plan(); }
    TTLSource& TLS() const { return *Frame->TLS(); }
    QAction* Act(const char* name) const { return Frame->Actions().Get(QString::fromLatin1(name)); }
    int Steps() const { return Main->States().Cur(); }
    // A new location with the areas as members, the first its core.
    TOBasis* NewLocation(std::initializer_list<TGBasis*> members) {
        // The new location takes the focus, and GFind() with true as its second argument adds the
        // area to the focused location. The focus stays within the new location, so callers that
        // need another row must set it afterwards.
        Act("actInsert")->trigger();
        for (TGBasis* b : members)
            Frame->GFind(b, true, false);
        // The focused row may be the location's own or a member's; OBasis() gives the location for
        // both.
        return static_cast<TOGRow*>(TLS().FocusedRow())->OBasis();
    }
    // Without member this looks for the location's own row, otherwise for the member's row below
    // it. Members are compared by code, so an area from GView finds its row without being the same
    // object. Null means there is no such row, which the undo test relies on.
    TOGRow* RowOf(const TOBasis* o, const TGBasis* member = nullptr) const {
        for (TFieldRow* r : TLS().GetRows()) {
            auto* g = static_cast<TOGRow*>(r);
            if (g->OBasis() == o && (member ? !g->IsLocation() && g->Basis->Code() == member->Code() : g->IsLocation()))
                return g;
        }
        return nullptr;
    }
    // Clicks the cell of a field with the mouse, as a user would. A failed assertion here leaves
    // this helper but not the calling test.
    void Click(const TFieldRow* row, qint32 fid) {
        const int column = TLS().GetColumnByID(fid);
        ASSERT_GE(column, 0) << fid;
        const QModelIndex index = TLS().RowToNode(row).siblingAtColumn(column);
        // The fixed columns are shown by a view of their own, which must get the click. With two
        // fixed columns, columns 0 and 1 go to the frozen view and column 2 to the main one.
        QTreeView* view = column < TLS().Trl().FixedCount() ? &TLS().Trl().FrozenView() : &TLS().Trl();
        // visualRect() is relative to the viewport, so a cell scrolled out of sight would put the
        // click outside it.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // The tab's section as bytes. The cast relies on MemCreate() working on a QBuffer; the
    // returned array stays valid after the stream is gone.
    QByteArray Stored() const {
        auto s = TBlockStream::MemCreate();
        Frame->BlockStore(*s);
        return static_cast<QBuffer*>(s->Stm())->data();
    }
    // Reads back what Stored() gave. The block's head has to be read first, because BlockLoad()
    // starts from a section already opened; NewPlan() then lets the tab take up what was loaded.
    void Load(const QByteArray& bytes, bool insert) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        TBlockStream s(std::move(buffer));
        ASSERT_TRUE(s.ReadBlock(0));
        ASSERT_EQ(s.ID(), bkOrte::Section);
        Frame->BlockLoad(s, insert);
        Frame->NewPlan();
    }
    // "Standortgebiete setzen..." with the dialog set up by act.
    void OCircle(const std::function<void(TfrmOGebiete&)>& act) {
        // Registered before the action is triggered, since the trigger returns only after the
        // modal dialog has closed. That is also why act can be captured by reference. The choice
        // made by act has to pass ClickOK(), or the dialog would stay open.
        WhenModal([&act](QDialog& d) {
            act(static_cast<TfrmOGebiete&>(d));
            static_cast<TfrmOGebiete&>(d).ClickOK();
        });
        Act("actOCircle")->trigger();
    }

    TfraOrte* Frame = nullptr;
    // At least three municipalities of one district, while Other lies in a different one. The
    // objects belong to the plan's GView, so the pointers hold no longer than its areas do.
    std::vector<TGBasis*> Gem;
    TGBasis* Other = nullptr;
    QStringList Boxes;
    // Yes by default, so that questions asked along the way let an action proceed.
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
};

TEST_F(OrteTab, TheBookingColumnBooksMembersAndTheCoreColumnSetsTheCore) {
    TOBasis* empty = NewLocation({});
    const int before = Steps();
    Click(RowOf(empty), gvBelegung); // no members: nothing
    EXPECT_EQ(Steps(), before);

    TOBasis* o = NewLocation({Gem[0], Gem[1]});
    EXPECT_EQ(o->KernGem, Gem[0]->Code());
    ASSERT_EQ(Gem[1]->Belegung(), gbVoll);
    const int steps = Steps();
    // The member is fully booked from being added, so one click takes the booking away and makes
    // one undo step.
    Click(RowOf(o, Gem[1]), gvBelegung);
    EXPECT_EQ(Gem[1]->Belegung(), gbNicht);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Gebiet belegen"));

    // Cleared so that the flag seen below can come only from the clicks on the core column.
    Main->States().Changed = false;
    Click(RowOf(o), gvStart); // on a location: nothing
    EXPECT_EQ(o->KernGem, Gem[0]->Code());
    Click(RowOf(o, Gem[0]), gvStart); // the core already: no change
    EXPECT_FALSE(Main->States().Changed);
    Click(RowOf(o, Gem[1]), gvStart);
    EXPECT_EQ(o->KernGem, Gem[1]->Code());
    EXPECT_EQ(Steps(), steps + 1); // no undo step for the core
    EXPECT_TRUE(Main->States().Changed) << "a change the plan file keeps: closing asks";
}

TEST_F(OrteTab, FindingAnAreaStepsThroughTheMembersInsideIt) {
    TOBasis* a = NewLocation({Gem[0], Gem[1], Gem[2]});
    TOBasis* b = NewLocation({Other});
    TGBasis* kreis = Gem[0]->GetParentByArt(gaKreis);
    TLS().SetFocusedRow(RowOf(a));
    // From the location's row this goes to the first member inside the district. The loop notes
    // the focused member and then steps on: Gem[0], Gem[1], Gem[2], and round to Gem[0]. Its last
    // call moves the focus once more, to Gem[1].
    Frame->GFind(kreis, false, false);
    std::vector<qint32> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(static_cast<TOGRow*>(TLS().FocusedRow())->Basis->Code());
        Frame->GFind(kreis, false, false);
    }
    EXPECT_EQ(seen, (std::vector<qint32>{Gem[0]->Code(), Gem[1]->Code(), Gem[2]->Code(), Gem[0]->Code()}));

    // No change: an area with no member inside, a member of another location without changeOBasis.
    const TFieldRow* focused = TLS().FocusedRow();
    // A municipality that belongs to no location, so there is no row the search could go to.
    const auto free = std::find_if(Plan().GView().Basen.begin(), Plan().GView().Basen.end(), [this](const auto& g) {
        return g->Art() == gaGem && !Plan().OView().IsChild(g->Code());
    });
    ASSERT_NE(free, Plan().GView().Basen.end());
    for (TGBasis* area : {free->get(), Other}) {
        Frame->GFind(area, false, false);
        EXPECT_EQ(TLS().FocusedRow(), focused);
    }
    // With true as the third argument the search may leave the focused location, and the same area
    // that was passed over above is now found in b.
    Frame->GFind(Other, false, true);
    EXPECT_EQ(static_cast<TOGRow*>(TLS().FocusedRow())->OBasis(), b);
    EXPECT_EQ(Frame->FocusedBasis(), b);
}

// Counts the fits through MapFits(). Going from a location to one of its own members must not move
// the map; going to another location fits it once.
TEST_F(OrteTab, TheMapFitsOnlyWhenAnotherLocationIsFocused) {
    TOBasis* a = NewLocation({Gem[0], Gem[1]});
    TOBasis* b = NewLocation({Other});
    Act("actMapFitAuto")->trigger();
    EXPECT_TRUE(Act("actMapFitAuto")->isChecked());
    TLS().SetFocusedRow(RowOf(a));
    const int fits = Frame->MapFits();
    TLS().SetFocusedRow(RowOf(a, Gem[1]));
    EXPECT_EQ(Frame->MapFits(), fits);
    TLS().SetFocusedRow(RowOf(b));
    EXPECT_EQ(Frame->MapFits(), fits + 1);
    // The booking state on the map is the one within the focused location.
    EXPECT_EQ(Frame->GetBelegung(Other), gbVoll);
    // Gem[0] is a member of a, not of the focused b, so the map takes it as not booked.
    EXPECT_EQ(Frame->GetBelegung(Gem[0]), gbNicht);
}

// Runs the dialog's choices on two locations in turn: by radius for both, by booking for the
// marked one, and last with a radius that is refused.
TEST_F(OrteTab, LocationAreasByRadiusBookingAndSelection) {
    TOBasis* a = NewLocation({Gem[0]});
    TOBasis* b = NewLocation({Other});
    // 20 km around each core.
    OCircle([](TfrmOGebiete&) {});
    EXPECT_GT(a->Children.size(), 1u);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Standortgebiete setzen"));
    for (const TGBasis* c : a->Children)
        EXPECT_LT(a->GetAbstand(*c), 20.0);
    // Only the marked member's location, replaced by the fully booked areas.
    const std::size_t bBefore = b->Children.size();
    TLS().SetFocusedRow(RowOf(a, Gem[0]));
    OCircle([](TfrmOGebiete& d) {
        d.rbMarkierte->setChecked(true);
        // Ticked before the radius is unticked, so that a condition remains throughout and OK
        // stays enabled.
        d.chkBelegte->click();
        d.chkRadius->click();
    });
    // Replacing unbooks a's members first: then every booked municipality, b's members among them.
    std::size_t booked = 0;
    for (const auto& g : Plan().GView().Basen)
        if (g->Art() == gaGem && g->Belegung() == gbVoll) {
            ++booked;
            EXPECT_TRUE(a->GetChild(g->Code())) << g->Code();
        }
    // Equal counts show that a holds nothing beyond the booked municipalities found above.
    EXPECT_EQ(a->Children.size(), booked);
    EXPECT_GE(booked, bBefore);
    // b keeps its members although a now has them too: a municipality can belong to several
    // locations.
    EXPECT_EQ(b->Children.size(), bBefore);
    // A radius that is no positive number changes nothing.
    const std::size_t aBefore = a->Children.size();
    // OCircle() can't be used here: a refused ClickOK() leaves the dialog open, so the handler has
    // to close it with reject() for the trigger to return.
    WhenModal([](QDialog& d) {
        auto& o = static_cast<TfrmOGebiete&>(d);
        o.chkRadius->click();
        o.ediRadius->setText(QStringLiteral("-1"));
        EXPECT_FALSE(o.ClickOK());
        o.reject();
    });
    Act("actOCircle")->trigger();
    EXPECT_EQ(a->Children.size(), aBefore);
    // The one box is the refusal of "-1"; the two earlier runs showed none.
    EXPECT_EQ(Boxes.size(), 1);
}

TEST_F(OrteTab, DeletingEverythingEmptiesTheLocationsAndTakesMunicipalitiesAgain) {
    NewLocation({Gem[0]});
    // setCurrentIndex() doesn't emit activated(), as a user's choice would, so the member kind is
    // set by the call that follows.
    Frame->cmbGArt->setCurrentIndex(1);
    Frame->SetGebietsArt(gaPLZ);
    // The map shows every area of the member kind, not the selection tab's.
    EXPECT_EQ(Main->Map().BasenArt, gaPLZ);
    EXPECT_EQ(Main->Map().Basen, Main->Map().AreasOf(gaPLZ));
    Act("actDeleteAll")->trigger();
    EXPECT_TRUE(Plan().OView().Basen.empty());
    // Deleting all locations also resets the member kind, from gaPLZ back to gaGem, in the plan
    // and in the box alike.
    EXPECT_EQ(Plan().OView().GArt, gaGem);
    EXPECT_EQ(Frame->cmbGArt->currentData().toInt(), int(gaGem));
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Standorte löschen"));
}

// Two locations with the same name are merged into one, but only after a Yes. Both triggers ask,
// hence two boxes.
TEST_F(OrteTab, ConnectingByNameAsksFirst) {
    TOBasis* a = NewLocation({Gem[0]});
    TOBasis* b = NewLocation({Gem[1]});
    b->SetName(a->Name());
    Answer = QMessageBox::No;
    Act("actConnectByName")->trigger();
    EXPECT_EQ(Plan().OView().Basen.size(), 2u);
    Answer = QMessageBox::Yes;
    Act("actConnectByName")->trigger();
    EXPECT_EQ(Plan().OView().Basen.size(), 1u);
    EXPECT_EQ(Boxes.size(), 2);
}

TEST_F(OrteTab, TheSectionKeepsRatioAutomaticFitAndRowsAndAnInsertKeepsTheLayout) {
    NewLocation({Gem[0], Gem[1]});
    Frame->SetRatio(0.3);
    Act("actMapFitAuto")->trigger();
    const QByteArray bytes = Stored();
    // Puts the tab back to its initial state, so that the ratio and the automatic fit checked
    // after loading must come from the bytes.
    Frame->SetNew();
    EXPECT_FALSE(Act("actMapFitAuto")->isChecked() && Frame->Actions().Suspended());
    Load(bytes, false);
    EXPECT_NEAR(Frame->Ratio(), 0.3, 0.01);
    Frame->Actions().Update();
    EXPECT_TRUE(Act("actMapFitAuto")->isChecked());
    // Storing again gives the same bytes, so the section survives loading without loss.
    EXPECT_EQ(Stored(), bytes);
    Frame->SetRatio(0.6);
    // The bytes hold a ratio of 0.3, but an insert leaves the open layout at 0.6.
    Load(bytes, true);
    EXPECT_NEAR(Frame->Ratio(), 0.6, 0.01);
}

// As a planner works: a location at a town, its areas by 20 km, the members in the list and on
// the map with the outline, undo, save and open again.
TEST_F(OrteTab, APlannerSetsAreasByRadiusSeesThemOnTheMapUndoesAndReopens) {
    TMap& map = Main->Map();
    TOBasis* o = NewLocation({Gem[0]});
    // After undo and loading, the location is looked up by this ID instead of through o.
    const qint32 id = o->ID;
    // The outline as its dialog adds it.
    TXGrenze* outline = map.XGrenzen.Add(id, xgStandort);
    outline->Visible = true;
    outline->Update();
    // A copy of the bounds around the core alone, to compare with once the members have been
    // added.
    const TRect coreClip = outline->Polys.Clip;
    TOBasis* b = NewLocation({Other});
    // Creating b moved the focus there; without this the marked location would be b.
    TLS().SetFocusedRow(RowOf(o));
    OCircle([](TfrmOGebiete& d) { d.rbMarkierte->setChecked(true); });
    std::vector<TGBasis*> members;
    for (const TGBasis* m : o->Children)
        members.push_back(Plan().GView().GetBasis(m->Code()));
    ASSERT_GT(members.size(), 2u);
    // Every member has its row; the outline was built anew around them at once.
    for (const TGBasis* m : members)
        EXPECT_TRUE(RowOf(o, m)) << m->Code();
    // The test doesn't call Update() again after the dialog: setting the areas has to rebuild the
    // outline by itself.
    EXPECT_FALSE(outline->IsInvalid());
    EXPECT_FALSE(outline->Polys.Clip == coreClip);
    for (const TGBasis* m : members)
        EXPECT_TRUE(RectInRect(outline->Polys.Clip, m->Gebiet.GrenzenClip())) << m->Code();

    // "Karte anpassen" brings every member into view; the map shows them booked while their
    // location is focused, and not while another one is.
    TScreenMap& screen = *Frame->ScreenMap;
    Act("actMapFit")->trigger();
    QCoreApplication::processEvents();
    const TPoint scroll = screen.ScrollPos();
    const QSize client = screen.GetClientSize();
    // The visible corners are converted from pixels to map cells. With a scroll position of (100,
    // 50) and a client area of 400 by 300, they are the pixels (100, 50) and (500, 350). The loop
    // then tests the members' centres, so an area cut off at the edge still passes.
    const TPoint topLeft = screen.PixelToCell(scroll);
    const TPoint bottomRight = screen.PixelToCell({scroll.X + client.width(), scroll.Y + client.height()});
    for (const TGBasis* m : members) {
        const TPoint c = m->Gebiet.GrenzenCenter();
        EXPECT_TRUE(c.X >= topLeft.X && c.X <= bottomRight.X && c.Y >= topLeft.Y && c.Y <= bottomRight.Y) << m->Code();
    }
    // Must not be the core: after the undo the core alone is left, and this member's row is
    // expected to be gone.
    TGBasis* member = members.back();
    EXPECT_EQ(Frame->GetBelegung(member), gbVoll);
    const QImage shown = screen.VisibleImage();
    TLS().SetFocusedRow(RowOf(b));
    EXPECT_EQ(Frame->GetBelegung(member), gbNicht);
    EXPECT_NE(screen.VisibleImage(), shown);

    // Undo takes the members back; redo, save and open bring them again with the map's view.
    Main->Undo();
    const TOBasis* undone = Plan().OView().GetBasis(id);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->Children.size(), 1u);
    EXPECT_FALSE(RowOf(undone, member));
    Main->Redo();
    EXPECT_EQ(Plan().OView().GetBasis(id)->Children.size(), members.size());
    const TPoint centre = screen.Center;
    const QString file = Path(QStringLiteral("standorte.orv4"));
    ASSERT_TRUE(Main->SavePlan(file));
    // Emptied first, so that whatever is found after loading comes from the file.
    Main->PlanNew(true);
    EXPECT_TRUE(Plan().OView().Basen.empty());
    ASSERT_TRUE(Main->LoadPlan(file, false));
    const TOBasis* read = Plan().OView().GetBasis(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Children.size(), members.size());
    EXPECT_TRUE(RowOf(read, member));
    EXPECT_EQ(screen.Center, centre);
    // The outline is found by the location's ID, so the file has to keep both the ID and its link
    // to the outline.
    const TXGrenze* kept = Main->Map().XGrenzen.GetXGrenze(id, xgStandort);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->Visible);
}

TEST_F(OrteTab, ShowingOnTheMapFlashesTheRealAreaOfAMemberAndTheLocationItself) {
    TOBasis* o = NewLocation({Gem[0], Gem[1]});
    TMap& map = Main->Map();
    struct Case {
        const TFieldRow* row;
        const TGBasis* shown;
    };
    // Both rows are looked up before the loop starts and have to stay valid when the focus moves.
    // ToShow is compared by pointer: a member's row must give GView's own area, and a location's
    // row the location itself.
    for (const Case& c : {Case{RowOf(o, Gem[1]), Gem[1]}, Case{RowOf(o), o}}) {
        TLS().SetFocusedRow(const_cast<TFieldRow*>(c.row));
        // Brings the actions in line with the newly focused row before isEnabled() is read.
        Frame->Actions().Update();
        ASSERT_TRUE(Act("actShowOnMap")->isEnabled());
        Act("actShowOnMap")->trigger();
        EXPECT_EQ(map.ToShow, c.shown);
        EXPECT_EQ(Frame->panMapTotal->labMapHead->text(), c.shown->Name());
    }
}

TEST_F(OrteTab, ThePopupsFollowTheFocusedRowAndTheMapCopiesItsPicture) {
    // Joins the texts of a menu into one string with "-" for a separator, so that one comparison
    // covers entries, order and grouping.
    const auto names = [](const QMenu& m) {
        QStringList list;
        for (const QAction* a : m.actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list.join(QLatin1Char('|'));
    };
    EXPECT_EQ(names(*Frame->popM), "Karte anpassen|Karte bearbeiten...|Standortgebiete...|Suchen...|Kopieren");
    EXPECT_EQ(names(*Frame->popG), "Spalten...|Information|-|Suchen...|-|Alles markieren|Kopieren|-|Löschen|"
                                   "Alles löschen|Vorbild setzen|-|Auf der Karte zeigen|Standortgebiete...");
    // Without a focused row: nothing that needs one.
    Frame->Actions().Update();
    for (const char* name : {"actShowOnMap", "actGInfo", "actOCircle", "actConnectByName", "actXGrenze"})
        EXPECT_FALSE(Act(name)->isEnabled()) << name;
    EXPECT_TRUE(Act("actMapEdit")->isEnabled()) << "the map editor needs no row";
    NewLocation({Gem[0]});
    Frame->Actions().Update();
    for (const char* name :
         {"actShowOnMap", "actGInfo", "actOCircle", "actConnectByName", "actMapFit", "actXGrenze", "actMapEdit"})
        EXPECT_TRUE(Act(name)->isEnabled()) << name;

    // The focus goes to the map first, since the copy wanted here is the map's picture.
    Frame->ScreenMap->setFocus();
    QCoreApplication::processEvents();
    // Emptied so that an image found afterwards can come only from actCopy.
    QGuiApplication::clipboard()->clear();
    Act("actCopy")->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasImage());
}

} // namespace
