// tests/app/AreaWindowsTest.cpp
// The area windows on the small demo set: the search, the information pages and the filter
// dialog, each on a plan of its own without a main window.
#include "SmallDemo.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "dialogs/gebiete/foGFilter.h"
#include "dialogs/gebiete/foGFind.h"
#include "dialogs/gebiete/foGInfo.h"
#include "dialogs/gebiete/unGFind.h"
#include "dialogs/gebiete/unGInfo.h"
#include "fields/unGViewFIDs.h"
#include "gui/unAppError.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "views/unGView.h"
#include "views/unOView.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// The mode follows from the text together with the mode already set. Text that is no 32-bit number
// leads to the name search whatever was set before; a number moves the mode away from gmName but
// leaves gmPLZ and gmGKZ alone; an empty text changes nothing.
TEST(GFindMode, TheTextChoosesTheMode) {
    struct Case {
        TGFindMode mode;
        const char* text;
        TGFindMode want;
    };
    // The pairs sit on the borders: 99998 is still taken as a postcode and 99999 already as a key,
    // 2147483647 is the largest value a signed 32-bit number holds, and one more turns the text
    // into a name.
    for (const Case& c : {
             Case{gmName, "2", gmPLZ},
             Case{gmName, "99998", gmPLZ},
             Case{gmName, "99999", gmGKZ},
             Case{gmName, "123456", gmGKZ},
             Case{gmName, "2147483647", gmGKZ},
             // Too large for 32 bits: a name.
             Case{gmName, "2147483648", gmName},
             Case{gmPLZ, "99999999999", gmName},
             Case{gmName, "ham", gmName},
             Case{gmPLZ, "ham", gmName},
             Case{gmGKZ, "*burg", gmName},
             // A mode the planner chose stays while the text is a number.
             Case{gmGKZ, "12", gmGKZ},
             Case{gmPLZ, "123456", gmPLZ},
             Case{gmName, "", gmName},
             Case{gmPLZ, "", gmPLZ},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AdjustGFindMode(c.mode, QString::fromUtf8(c.text)), c.want);
    }
}

// A new plan on the small demo set.
class AreaDemo : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the demo data is there before the survey opens and outlives survey and plan.
    TSmallDemo Demo;
    std::unique_ptr<TMAData> Survey = TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"));
    TPlan Plan{*Survey, QStringLiteral("Ausgabe 17.12.2026")};
    // Bound once, before SetUp calls SetNew, so the tests count on the plan keeping the same view
    // object through SetNew.
    TGView& View = Plan.GView();

    void SetUp() override { Plan.SetNew(false); }

    // Returns the areas in the order of View.Basen, as pointers the view still owns. The tests
    // pick from the result with at(), which throws if the demo set has too few areas of that
    // level.
    std::vector<TGBasis*> OfArt(TGebietsArt art) const {
        std::vector<TGBasis*> l;
        for (const auto& b : View.Basen)
            if (b->Art() == art)
                l.push_back(b.get());
        return l;
    }
    // A set forgets order and repeats, so a test that cares about either has to look at the hits
    // themselves.
    static std::set<qint32> Codes(const std::vector<TGFindHit>& hits) {
        std::set<qint32> codes;
        for (const TGFindHit& h : hits)
            codes.insert(h.Code);
        return codes;
    }
    // Both bounds count as inside and one matching postcode is enough; an area without postcodes
    // gives false.
    static bool HasPLZIn(const TGBasis& b, qint32 lo, qint32 hi) {
        for (qint32 p : b.GetPLZList(false))
            if (p >= lo && p <= hi)
                return true;
        return false;
    }
};

TEST_F(AreaDemo, SearchByPostcodeKeyAndName) {
    // Postcode areas must not be among the searched levels, otherwise the plzLines rule below
    // could not be told apart from an ordinary match.
    const TGebietsArten arten = View.CompleteGebietsArt(gaLand);
    ASSERT_TRUE(arten.Contains(gaLand) && arten.Contains(gaKreis) && arten.Contains(gaGem));
    ASSERT_FALSE(arten.Contains(gaPLZ));
    // Six digits of a municipality's key. The states of the small set have keys from "01" to
    // "09", read as numbers below 99999: the planner chooses "Kennziffer" for them.
    const qint32 key6 = OfArt(gaGem).at(3)->Gebiet.GKZ() / 100;

    struct Case {
        const char* name;
        QString text;
        std::function<bool(const TGBasis&)> found; // of the levels searched
        bool plzLines = false;                     // postcode areas of other levels too
        TGFindMode chosen = gmName;                // the mode set when the text was typed
    };
    // For the key case, a municipality with key 1051044 gives key6 10510, the text "010510" and
    // the wanted keys 1051000 to 1051099. Read as a number the text is below 99999, so starting
    // from gmName it would become a postcode search; chosen = gmGKZ keeps it a key search.
    const std::vector<Case> cases = {
        {"the single digit 2: postcodes 20000 to 29999", QStringLiteral("2"),
         [](const TGBasis& b) { return HasPLZIn(b, 20000, 29999); }, true},
        {"a six-digit number: keys n00 to n99", QStringLiteral("%1").arg(key6, 6, 10, QChar(u'0')),
         [key6](const TGBasis& b) { return b.Gebiet.GKZ() >= key6 * 100 && b.Gebiet.GKZ() <= key6 * 100 + 99; }, false,
         gmGKZ},
        {"ham: names beginning with it", QStringLiteral("ham"),
         [](const TGBasis& b) { return b.Name().startsWith(QStringLiteral("ham"), Qt::CaseInsensitive); }},
        {"*burg: names with it", QStringLiteral("*burg"),
         [](const TGBasis& b) { return b.Name().contains(QStringLiteral("burg"), Qt::CaseInsensitive); }},
        {"an empty text", QString(), [](const TGBasis&) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the step that typing the text takes in the window, so a case tests the choice of
        // mode and the search together.
        const TGFindMode mode = AdjustGFindMode(c.chosen, c.text);
        const std::vector<TGFindHit> hits = GFindAreas(View, arten, mode, c.text);
        // The expected areas are worked out from the view by the case's own predicate, without the
        // search. An area of a searched level counts if found says so; one of another level needs
        // plzLines and has to be a postcode area as well.
        std::set<qint32> want;
        for (const auto& b : View.Basen) {
            if (arten.Contains(b->Art()) ? c.found(*b) : c.plzLines && b->Art() == gaPLZ && c.found(*b))
                want.insert(b->Code());
        }
        // Compared as sets. The loop below looks at order and repeats: it asks for strictly less,
        // so two neighbours that differ just in upper and lower case fail too.
        EXPECT_EQ(Codes(hits), want);
        // Without this a predicate that matches nothing in the demo set would agree with an empty
        // search and the case would prove nothing.
        if (!c.text.isEmpty()) {
            EXPECT_FALSE(want.empty());
        }
        // Sorted as the planner reads, each text once.
        for (std::size_t i = 1; i < hits.size(); ++i)
            EXPECT_LT(LocaleCompare(hits[i - 1].Text, hits[i].Text, Qt::CaseInsensitive), 0)
                << hits[i].Text.toStdString();
    }

    // The lines: name, level and postcode pattern; a postcode area of no searched level by its code.
    const std::vector<TGFindHit> hits = GFindAreas(View, arten, gmPLZ, QStringLiteral("2"));
    // Stays null if the demo set has no state of that name, which the ASSERT below reports before
    // the pointer is used.
    const TGBasis* hamburg = nullptr;
    for (TGBasis* b : OfArt(gaLand))
        if (b->Name() == QStringLiteral("Hamburg"))
            hamburg = b;
    ASSERT_TRUE(hamburg);
    const QString hamburgLine =
        QStringLiteral("Hamburg (Bundesland, PLZ: ") + PLZPattern(hamburg->GetPLZBereich()) + u')';
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const TGFindHit& h) { return h.Text == hamburgLine; }))
        << hamburgLine.toStdString();
    // gaPLZ is not in arten, so a hit of that level can only be one of the extra postcode lines.
    const auto plzLine = std::find_if(hits.begin(), hits.end(),
                                      [&](const TGFindHit& h) { return View.GetBasis(h.Code)->Art() == gaPLZ; });
    ASSERT_NE(plzLine, hits.end());
    // The line shows the area's first postcode, filled up with zeros to five digits: 1067 would
    // read "PLZ: 01067".
    EXPECT_EQ(plzLine->Text, QStringLiteral("PLZ: %1").arg(View.GetBasis(plzLine->Code)->GetPLZList(false).front(), 5,
                                                           10, QChar(u'0')));
}

// Drives the window through its widgets: the text has to move the radio button and fill the list,
// and Return has to send requests for the selected line. The check boxes decide which: booking
// replaces rqFindArea by rqFindBookArea, and the map box adds rqShowArea after it.
TEST_F(AreaDemo, SearchWindowFollowsTheTextAndHandsOnTheFind) {
    TfrmGFind w(nullptr);
    w.SetValues(View, gaLand);
    EXPECT_EQ(w.Arten(), View.CompleteGebietsArt(gaLand));
    QTest::keyClicks(w.edi, QStringLiteral("2"));
    EXPECT_TRUE(w.radPLZ->isChecked());
    EXPECT_GT(w.lst->count(), 0);
    w.edi->setText(QStringLiteral("ham"));
    EXPECT_TRUE(w.radName->isChecked());
    ASSERT_GT(w.lst->count(), 0);

    // Enter with a line selected: found (or booked), then shown on the map; the window stays.
    struct Case {
        bool map, book;
        std::vector<quint8> codes;
    };
    for (const Case& c : {Case{true, false, {rqFindArea, rqShowArea}}, Case{false, true, {rqFindBookArea}},
                          Case{true, true, {rqFindBookArea, rqShowArea}}}) {
        // Fresh for each case, so requests of the case before cannot fill in for missing ones.
        std::vector<quint8> sent;
        TGBasis* area = nullptr;
        // Stands in for the request handler until the end of this pass. Both requests of a case
        // write to area, so the checks below see the one sent last.
        THandlerScope handler([&](quint8 code, const QVariant& arg, QVariant&) {
            sent.push_back(code);
            area = ArgObject<TGBasis>(arg);
        });
        w.chkMap->setChecked(c.map);
        w.chkMark->setChecked(c.book);
        // The previous pass left row 0 selected; without clearing it, the first Return would
        // already send requests.
        w.lst->clearSelection();
        QTest::keyClick(w.edi, Qt::Key_Return);
        EXPECT_TRUE(sent.empty()); // no line selected
        w.lst->setCurrentRow(0);
        QTest::keyClick(w.edi, Qt::Key_Return);
        EXPECT_EQ(sent, c.codes);
        ASSERT_TRUE(area);
        EXPECT_TRUE(area->Name().startsWith(QStringLiteral("ham"), Qt::CaseInsensitive));
    }

    // The same level again keeps text and results; another level empties both.
    const int count = w.lst->count();
    w.SetValues(View, gaLand);
    EXPECT_EQ(w.edi->text(), QStringLiteral("ham"));
    EXPECT_EQ(w.lst->count(), count);
    w.SetValues(View, gaKreis);
    EXPECT_EQ(w.Arten(), View.CompleteGebietsArt(gaKreis));
    EXPECT_TRUE(w.edi->text().isEmpty());
    EXPECT_EQ(w.lst->count(), 0);
}

// Checks the lines of the information pages without the window. A municipality and its district
// are both needed, because the postcode page adds a key to each line for the district and leaves
// it out for the municipality.
TEST_F(AreaDemo, InformationOfAMunicipalityAndADistrict) {
    const TGBasis& gem = *OfArt(gaGem).at(5);
    const TGBasis* kreis = gem.GetParentByArt(gaKreis);
    const TGBasis* land = gem.GetParentByArt(gaLand);
    // If the municipality came back as its own parent, the lines for district and state below
    // would say nothing about the levels above it.
    ASSERT_NE(kreis, &gem);
    ASSERT_NE(land, &gem);
    EXPECT_EQ(GInfoName(Plan, gem), QStringLiteral("Gemeinde: ") + gem.Name());

    const QStringList general = GInfoLines(Plan, gem, ipAllgemein);
    ASSERT_FALSE(general.isEmpty());
    EXPECT_EQ(general.front(),
              QStringLiteral("Kennziffer: %1 - ").arg(gem.Gebiet.GKZ(), 8, 10, QChar(u'0')) + gem.Name());
    EXPECT_TRUE(general.contains(QStringLiteral("Kreis: ") + kreis->Name())) << general.join(u'|').toStdString();
    EXPECT_TRUE(general.contains(QStringLiteral("Bundesland: ") + land->Name()));
    // The nation is left out.
    for (const QString& l : general)
        EXPECT_FALSE(l.startsWith(QStringLiteral(": "))) << l.toStdString();
    // The expected text comes from the same field in its vfCooked2 form, so the page has to show
    // the formatted value and not the raw number.
    const TField& einw = *View.Fields.GetField(gvDtEinw);
    EXPECT_TRUE(general.contains(QStringLiteral("Dt. Einwohner: ") + gem.GetValue(einw, vfCooked2).toString()));
    EXPECT_TRUE(general.back().startsWith(QStringLiteral("PLZ-Bereich: ")));

    // "PLZ" of a district: postcode, place and the key of a municipality of that district, ascending.
    const QStringList places = GInfoLines(Plan, *kreis, ipPLZ);
    ASSERT_FALSE(places.isEmpty());
    // Starts empty, which sorts before any text, so the first line passes. Comparing as text
    // agrees with comparing numbers because each postcode has five characters, and equal
    // neighbours are allowed since one postcode may belong to several municipalities.
    QString last;
    for (const QString& line : places) {
        const QStringList cells = line.split(u';');
        ASSERT_EQ(cells.size(), 3) << line.toStdString();
        EXPECT_EQ(cells[0].size(), 5);
        EXPECT_LE(last, cells[0]);
        last = cells[0];
        // toInt reads the key as decimal and drops a leading zero, so "01051044" looks up 1051044.
        const TGBasis* m = View.GetBasisByGKZ(cells[2].toInt());
        ASSERT_TRUE(m) << line.toStdString();
        // Compares addresses, so it has to be the very district object and not one with the same
        // name.
        EXPECT_EQ(m->GetParentByArt(gaKreis), kreis) << line.toStdString();
    }
    // A municipality's lines have no key.
    for (const QString& line : GInfoLines(Plan, gem, ipPLZ))
        EXPECT_EQ(line.count(u';'), 1) << line.toStdString();

    // The titles: share and name above 1 %, an empty line, the market.
    for (TGInfoPage page : {ipTitel1, ipTitel2, ipAusgaben}) {
        SCOPED_TRACE(page);
        const QStringList lines = GInfoLines(Plan, *kreis, page);
        // One title, the empty line and the market line make three; fewer would put the index
        // size() - 2 below on the wrong line or outside the list.
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Auflage im Markt: ")));
        EXPECT_TRUE(lines[lines.size() - 2].isEmpty());
        // Asks for two or more digits before the comma and a tab before the name: "12,5 %"
        // followed by a tab and a title matches, "5,0 %" does not. Just the first line is tested.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d+,\\d %\\t.+$")).match(lines.front()).hasMatch())
            << lines.front().toStdString();
    }
}

// The window is given areas of three sorts: one from the view, a location of the planner and a
// member of that location. The last two vanish with a new plan, and the window has to notice this
// by itself.
TEST_F(AreaDemo, InformationWindowKeepsTheAreaByItsIdentity) {
    TfrmGInfo w(nullptr);
    w.Init(Plan);
    // Hidden, it fills nothing: shown, it follows.
    w.show();
    EXPECT_EQ(w.ediName->text(), QStringLiteral("Unbekannt"));
    EXPECT_TRUE(w.mem->toPlainText().isEmpty());

    const TGBasis& gem = *OfArt(gaGem).at(2);
    w.SetValues(&gem);
    EXPECT_EQ(w.ediName->text(), QStringLiteral("Gemeinde: ") + gem.Name());
    EXPECT_TRUE(w.mem->toPlainText().startsWith(QStringLiteral("Kennziffer: ")));
    // Switching the tab alone has to refill the text; SetValues is not called again.
    w.tbc->setCurrentIndex(ipTitel1);
    EXPECT_TRUE(w.mem->toPlainText().contains(QStringLiteral("Auflage im Markt: ")));
    w.SetValues(nullptr);
    EXPECT_EQ(w.ediName->text(), QStringLiteral("Unbekannt"));
    EXPECT_TRUE(w.mem->toPlainText().isEmpty());

    // A location and one of its members: gone with a new plan, the window shows none.
    TOView& o = Plan.OView();
    TOBasis* loc = o.AddBasis();
    loc->SetName(QStringLiteral("Filiale"));
    // gem is a const reference to an object that OfArt handed out as non-const, so casting the
    // const away for SetBasis is allowed.
    loc->SetBasis(const_cast<TGBasis*>(&gem), true, false, true);
    o.ToGView();
    // The member is looked up by the code of the area it was made from, and is an object apart
    // from gem.
    const TGBasis* member = loc->GetChild(gem.Code());
    ASSERT_TRUE(member);
    // The cast gives both entries one type, as the list needs. The member comes last on purpose:
    // the check after the loop reads the text the window still shows for it.
    for (const TGBasis* shown : {static_cast<const TGBasis*>(loc), member}) {
        w.SetValues(shown);
        w.tbc->setCurrentIndex(ipAllgemein);
        EXPECT_TRUE(w.ediName->text().endsWith(shown->Name()));
    }
    // The member lists the parents of its own area.
    EXPECT_TRUE(w.mem->toPlainText().contains(QStringLiteral("Kreis: ") + gem.GetParentByArt(gaKreis)->Name()));
    // From here on loc and member are not used again. Refill gets no new area, so the window has
    // to find out that the one it was showing no longer exists.
    Plan.SetNew(false);
    w.Refill();
    EXPECT_EQ(w.ediName->text(), QStringLiteral("Unbekannt"));
    EXPECT_TRUE(w.mem->toPlainText().isEmpty());
}

// Follows one dialog through three steps: which columns it offers, what ClickOK makes of the
// bounds, and which column is selected when SetValues runs again. The steps build on each other,
// since the texts and the choice left by one are still there in the next.
TEST_F(AreaDemo, FilterDialogOffersTheShownNumberColumnsAndChecksTheBounds) {
    TGFace face(Plan);
    face.SetNew();
    face.SetArt(gaKreis);
    face.Fields.SetVisible(gvPLZBereich, true);
    TfrmGFilter dlg(TDialogEnv{});
    dlg.SetValues(face);
    std::vector<qint32> offered;
    for (int i = 0; i < dlg.cmbSpalte->count(); ++i)
        offered.push_back(dlg.cmbSpalte->itemData(i).toInt());
    // Built in the order of the face's fields, so comparing the two vectors checks the order in
    // the combo box as well. The postcode column counts although the rule for other columns is
    // fkNum.
    std::vector<qint32> want;
    for (qint32 i = 0; i < face.Fields.Count(); ++i) {
        const TField* f = face.Fields.Get(i);
        if (face.Fields.Active(f->ID) && (f->Kind == fkNum || f->ID == gvPLZBereich))
            want.push_back(f->ID);
    }
    EXPECT_EQ(offered, want);
    ASSERT_NE(std::find(offered.begin(), offered.end(), gvPLZBereich), offered.end());
    // The first entry serves as the plain number column from here on. It has to differ from the
    // postcode column, because the end of the test hides one and then the other.
    ASSERT_NE(offered.front(), gvPLZBereich);
    const qint32 number = offered.front();
    EXPECT_TRUE(dlg.radFiltern->isChecked());

    QStringList boxes;
    // Captures the local list by reference, so it is taken out again below before the list goes
    // out of scope.
    SetMessageBox([&](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        boxes << text;
        return QMessageBox::Ok;
    });
    struct Case {
        const char *von, *bis;
        bool ok;
        double min, max;
        const char* box;
    };
    // An empty or blank bound stands for no limit and becomes minus or plus 2147483647. Equal
    // bounds such as 5 and 5 are accepted; text that is no number and a lower bound above the
    // upper one each bring one box.
    for (const Case& c :
         {Case{"", "", true, -2147483647.0, 2147483647.0, ""}, Case{"5", "5", true, 5, 5, ""},
          Case{" ", "12", true, -2147483647.0, 12, ""}, Case{"abc", "", false, 0, 0, "\"abc\" ist keine gültige Zahl."},
          Case{"10", "5", false, 0, 0, "\"Von\" größer als \"Bis\"."}}) {
        SCOPED_TRACE(c.von);
        boxes.clear();
        // Cleared before each case, so that a refused input can be seen to leave Min, Max and
        // Field untouched: 0, 0 and null are what those cases expect.
        dlg.Min = dlg.Max = 0;
        dlg.Field = nullptr;
        dlg.ediVon->setText(QString::fromUtf8(c.von));
        dlg.ediBis->setText(QString::fromUtf8(c.bis));
        dlg.cmbSpalte->setCurrentIndex(dlg.cmbSpalte->findData(number));
        EXPECT_EQ(dlg.ClickOK(), c.ok);
        EXPECT_EQ(dlg.Min, c.min);
        EXPECT_EQ(dlg.Max, c.max);
        EXPECT_EQ(dlg.Field, c.ok ? View.Fields.GetField(number) : nullptr);
        EXPECT_EQ(boxes, c.ok ? QStringList() : QStringList{QString::fromUtf8(c.box)});
    }
    SetMessageBox({});

    // The column chosen last is chosen again while the table offers it.
    dlg.ediVon->clear();
    // The last case left 10 and 5 in the fields, which ClickOK would refuse; with both empty it
    // accepts and the chosen column is remembered.
    dlg.ediBis->clear();
    dlg.cmbSpalte->setCurrentIndex(dlg.cmbSpalte->findData(gvPLZBereich));
    ASSERT_TRUE(dlg.ClickOK());
    // Hides the other column, so its entry is gone from the refilled box and the remembered one
    // has to be found by its ID, not by its old position.
    face.Fields.SetVisible(number, false);
    dlg.SetValues(face);
    EXPECT_EQ(dlg.cmbSpalte->currentData().toInt(), gvPLZBereich);
    EXPECT_EQ(dlg.cmbSpalte->findData(number), -1);
    // Now the remembered column is gone as well, and the selection falls back to the first entry.
    face.Fields.SetVisible(gvPLZBereich, false);
    dlg.SetValues(face);
    EXPECT_EQ(dlg.cmbSpalte->currentIndex(), 0);
}

} // namespace
