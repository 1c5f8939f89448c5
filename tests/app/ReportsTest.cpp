// tests/app/ReportsTest.cpp
// The reports tab in the main window, offscreen, on the small demo set: its block of a plan file,
// the reports built only when shown, the commands routed to the kind shown, and a planner's way
// through the areas report from a booked state to a PDF, a copy and the plan opened again.
#include "AppFixture.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "engine/unReportBlocks.h"
#include "face/unClipboard.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "gebiete/frGAReport.h"
#include "gui/unControls.h"
#include "main/foMain.h"
#include "kosten/unKFace.h"
#include "streu/unStreuFace.h"
#include "schalt/unSchaltFace.h"
#include "booking/frBookingReports.h"
#include "tabs/kosten/frKosten.h"
#include "tabs/schalt/frSchalt.h"
#include "tabs/streu/frStreu.h"
#include "zeitungen/unZFace.h"
#include "base/unFormat.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "survey/unMAView.h"
#include "settings/unReg.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/reports/frReports.h"
#include "tabs/reports/unReportKinds.h"
#include "tabs/reports/unReportsBlocks.h"
#include "viewer/frReport.h"
#include "dialogs/zeitungen/foZSetup.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "engine/foRepCaptions.h"
#include "tot/frTotReport.h"
#include "vad/frVADReport.h"
#include "maplan/frMAPReport.h"
#include "maplan/unMAPlanFace.h"
#include "tabs/maplan/frMAPlan.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "zig/frZiGReport.h"
#include "zielgruppen/frMAGReport.h"
#include "orte/frSTAReport.h"
#include "zeitungen/frZAReport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Collects what the callback writes to an in-memory stream. The cast holds because MemCreate's
// stream stands on a QBuffer. The bytes come back by value, so they outlive the stream, which is
// destroyed on return.
QByteArray Written(const std::function<void(TBlockStream&)>& write) {
    auto s = TBlockStream::MemCreate();
    write(*s);
    return static_cast<QBuffer*>(s->Stm())->data();
}

// The section's blocks as written, begin and end included; empty when the bytes lack it.
QByteArray SectionBytes(const QByteArray& bytes, quint16 section) {
    // The stream takes over the buffer, so it has to be filled and opened before the move.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    TBlockStream s(std::move(buffer));
    // -1 means the section has not begun yet. Any offset from 0 up is a valid start, so 0 could
    // not serve as the mark.
    qint64 begin = -1;
    while (s.ReadBlock(0xFFFF)) {
        // The begin block carries no data, hence the test for length 0: a value block that happens
        // to have the same number is not taken for the start. After the first hit begin stays as
        // it is until the end block is met.
        if (begin < 0 && s.ID() == section && s.Len() == 0)
            begin = s.ReadCnt() - 3;
        else if (begin >= 0 && s.IsEndOf(section))
            return bytes.mid(begin, s.ReadCnt() - begin);
    }
    // Reached when the section does not begin and also when it begins but has no end, so an empty
    // result covers both.
    return {};
}

// The main window with the program's own tabs on a plan of the small demo set, at 1366 x 768.
class Reports : public MainTest {
protected:
    // The order counts: the base builds the main window, the options are set before the demo data
    // are opened, and the frames are fetched once the pending events have run.
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        QCoreApplication::processEvents();
        // The casts are unchecked and rely on tiAuswahl and tiReports naming tabs of exactly these
        // frame types.
        Auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        Tab = static_cast<TfraReports*>(Main->Frame(tiReports));
    }
    // Tests install clipboard functions that write to a local string by reference. That string is
    // gone by now, so the function is dropped before the base class takes the window down.
    void TearDown() override {
        SetClipboardFunc({});
        MainTest::TearDown();
    }

    // Asks the window at each call, so no test keeps a reference from before PlanNew or LoadPlan.
    TPlan& Plan() const { return *Main->Plan(); }
    // The argument of KindFrame is the number of the kind, not the position of its page. The frame
    // type has to match that number, as the cast does not check it.
    TfraGAReport& GA() const { return *static_cast<TfraGAReport*>(Tab->KindFrame(0)); }
    TfraZiGReport& ZiG() const { return *static_cast<TfraZiGReport*>(Tab->KindFrame(10)); }
    // Shows the reports tab first and then the page of the kind. Kind numbers and page positions
    // differ: kind 7, "Verlagsadressen", stands at position 6 and kind 6, "Zusammenfassung", at
    // position 7, so the index has to go through TabOfKind.
    void Show(int kind) {
        Main->SetActiveTab(tiReports);
        Tab->pgc->setCurrentIndex(Tab->TabOfKind(kind));
    }
    // A state booked in the selection tab, as the planner clicks it.
    TGBasis* BookState(int i) {
        // The selection tab is left active, so a test calls Show afterwards to get to its report.
        // The index i counts the rows of the areas table as it stands, and at() throws when there
        // is no such row.
        Main->SetActiveTab(tiAuswahl);
        auto* row = static_cast<TGRow*>(Auswahl->GFace()->Rows().at(std::size_t(i)).get());
        Auswahl->GClick(row, Plan().GView().Fields.GetField(gvBelegung));
        return row->Basis;
    }
    // Up to n newspapers of the booked areas booked, as the planner clicks them; answers how many.
    int BookPapers(int n) {
        // Needs a state booked before, because the circulation in the booked areas decides which
        // rows qualify. The result can be smaller than n when the rows run out, so callers assert
        // it. It counts clicks, not bookings: one click on a title books its editions too.
        TZFace& z = *Auswahl->ZFace();
        int booked = 0;
        for (std::size_t i = 0; i < z.Rows().size() && booked < n; ++i) {
            auto* row = static_cast<TZRow*>(z.Rows()[i].get());
            // Rows without a price or without circulation in the booked areas are passed over and
            // do not count towards n.
            if (row->Basis->Preis() <= 0 || row->GetValue(zvGebietsAuflage, vfRaw).toDouble() <= 0)
                continue;
            Auswahl->ZClick(row, z.Fields.GetField(zvBelegung));
            ++booked;
        }
        return booked;
    }
    // The whole block of the tab as a plan file would hold it, for searching with SectionBytes.
    QByteArray Stored() const {
        return Written([this](TBlockStream& s) { Tab->BlockStore(s); });
    }
    // Feeds the bytes to the tab the way a plan file does: the begin block is read here, the rest
    // by BlockLoad. A block numbered 4711 is appended as a marker. If BlockLoad stopped early or
    // read too far, the next block would not be that one. A failed ASSERT leaves only this helper,
    // not the calling test.
    void Load(const QByteArray& bytes, bool insert) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes + Written([](TBlockStream& s) { s.WriteLon(4711, 1); }));
        buffer->open(QIODevice::ReadOnly);
        TBlockStream s(std::move(buffer));
        ASSERT_TRUE(s.ReadBlock(0));
        ASSERT_EQ(s.ID(), bkReports::Section);
        Tab->BlockLoad(s, insert);
        // The stream stands after the tab's section.
        ASSERT_TRUE(s.ReadBlock(0));
        EXPECT_EQ(s.ID(), 4711);
    }
    // One kind's section alone, under the number passed in. Tests use it to build a file by hand
    // and as the reference for what the tab stores.
    QByteArray KindSection(int kind, quint16 section) const {
        return Written([&](TBlockStream& s) { Tab->KindFrame(kind)->BlockStore(s, section); });
    }
    // Puts ready sections between the begin and end of the tab's block, in the order given. Begin
    // and end are written through separate streams, which works as long as a block's bytes do not
    // depend on what was written before it.
    QByteArray Block(const std::vector<QByteArray>& sections) const {
        QByteArray inner;
        for (const QByteArray& b : sections)
            inner += b;
        return Written([](TBlockStream& s) { s.WriteBegin(bkReports::Section); }) + inner +
               Written([](TBlockStream& s) { s.WriteEnd(bkReports::Section); });
    }

    // Both frames are set in SetUp and belong to the main window; the fixture does not delete
    // them.
    TfraAuswahl* Auswahl = nullptr;
    TfraReports* Tab = nullptr;
};

} // namespace

// The captions are read from the pages from left to right, so a moved, missing or additional page
// fails the comparison.
TEST_F(Reports, ThirteenKindsInTheirOrder) {
    QStringList captions;
    for (int i = 0; i < Tab->pgc->count(); ++i)
        captions << Tab->pgc->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Gebietssauswahl", "Zeitungsauswahl", "Standorte", "Kostenplan", "Streuplan",
                                     "Schaltungsplan", "Verlagsadressen", "Zusammenfassung", "Zeitungen in Gebieten",
                                     "MA-Gruppen", "MA-Pläne", "MA-Kontaktklassen", "MA-Kreuztabelle"}));
    EXPECT_TRUE(GA().Frame());
    EXPECT_TRUE(ZiG().Frame());
    // The kinds on the tables of the MA plans, cross table and locations tabs get them from the window.
    for (int kind : {5, 7, 9, 11, 12})
        EXPECT_TRUE(Tab->KindFrame(kind)->Frame()) << kind;
}

// Changes two kinds, takes their bytes, resets the tab and loads a block made from those bytes
// plus a section with a number no kind has. Storing again has to give identical bytes for both
// kinds and nothing of the foreign section.
TEST_F(Reports, BlockKeepsTheKindsInOrderAndDropsUnknownSections) {
    GA().Report()->Params.Head = QStringLiteral("Kopf");
    GA().GAReport()->GA().Filter = fiGrenze;
    Tab->KindFrame(9)->Report()->Params.Head = QStringLiteral("Kreuz");
    // Taken while the changed heading is still set; after SetNew below, these bytes are the only
    // place that holds it.
    const QByteArray mak = KindSection(9, bkReports::MAK);
    // A value block inside the foreign section makes sure that its contents are skipped as well,
    // not just its begin and end.
    const QByteArray unknown = Written([](TBlockStream& s) {
        s.WriteBegin(8999);
        s.WriteLon(9000, 1);
        s.WriteEnd(8999);
    });
    const QByteArray file = Block({KindSection(0, bkReports::GA), mak, unknown});
    Tab->SetNew();
    // The reset has to be visible here, otherwise the values found after loading could be
    // leftovers rather than read ones.
    EXPECT_TRUE(GA().Report()->Params.Head.isEmpty());
    EXPECT_TRUE(Tab->KindFrame(9)->Report()->Params.Head.isEmpty());
    Load(file, false);
    EXPECT_EQ(GA().Report()->Params.Head, QStringLiteral("Kopf"));
    EXPECT_EQ(GA().GAReport()->GA().Filter, fiGrenze);
    EXPECT_EQ(Tab->KindFrame(9)->Report()->Params.Head, QStringLiteral("Kreuz"));
    const QByteArray again = Stored();
    EXPECT_EQ(SectionBytes(again, bkReports::MAK), mak);
    EXPECT_EQ(SectionBytes(again, bkReports::GA), KindSection(0, bkReports::GA));
    EXPECT_TRUE(SectionBytes(again, 8999).isEmpty());
    // Saved in the order of the block: the areas ... the cross table ... the newspapers in areas.
    EXPECT_LT(again.indexOf(SectionBytes(again, bkReports::GA)), again.indexOf(mak));
    // Searching for an empty array gives 0, so a missing section would make this comparison fail
    // rather than pass unnoticed.
    EXPECT_LT(again.indexOf(mak), again.indexOf(SectionBytes(again, bkReports::ZiG)));
}

// Loads the sections swapped, then with one left out, then as an insertion. The values are set
// apart from the defaults beforehand, so each outcome can be told from a report that was simply
// reset.
TEST_F(Reports, SectionsAreReadByTheirNumbers) {
    GA().Report()->Params.Head = QStringLiteral("Gebiete");
    ZiG().ZiGReport()->ZiG().Anteil = 3;
    const QByteArray ga = KindSection(0, bkReports::GA);
    const QByteArray zig = KindSection(10, bkReports::ZiG);
    // In another order: each kind takes its own.
    Tab->SetNew();
    Load(Block({zig, ga}), false);
    EXPECT_EQ(GA().Report()->Params.Head, QStringLiteral("Gebiete"));
    EXPECT_EQ(ZiG().ZiGReport()->ZiG().Anteil, 3);
    // Missing: the kind starts from its defaults, not from the plan before.
    Load(Block({zig}), false);
    EXPECT_TRUE(GA().Report()->Params.Head.isEmpty());
    EXPECT_EQ(ZiG().ZiGReport()->ZiG().Anteil, 3);
    // Inserting a plan changes no report's settings.
    GA().Report()->Params.Head = QStringLiteral("bleibt");
    // The block holds the heading "Gebiete". With insert set it must not replace "bleibt", yet the
    // sections still have to be read past, which Load checks with its marker.
    Load(Block({ga, zig}), true);
    EXPECT_EQ(GA().Report()->Params.Head, QStringLiteral("bleibt"));
}

// Follows GetChange: chNone after a report is built, chMatrix while its table is still to be
// built. The areas and the newspapers in areas stand for the shown and the hidden kind and then
// change roles.
TEST_F(Reports, OnlyTheShownKindIsBuilt) {
    BookState(0);
    Show(0);
    EXPECT_EQ(GA().Report()->GetChange(), chNone);
    EXPECT_EQ(ZiG().Report()->GetChange(), chMatrix);
    // A new report lists the booked areas, and one state was booked. After PlanNew below nothing
    // is booked, so the same report has no rows.
    EXPECT_EQ(GA().Report()->Matrix().Rows.size(), 1u);
    // A new plan while the tab is shown: the report shown anew, the others when chosen.
    Main->PlanNew(true);
    EXPECT_EQ(GA().Report()->GetChange(), chNone);
    EXPECT_TRUE(GA().Report()->Matrix().Rows.empty());
    EXPECT_EQ(ZiG().Report()->GetChange(), chMatrix);
    Show(10);
    EXPECT_EQ(ZiG().Report()->GetChange(), chNone);
    // Leaving the tab leaves every report to be built again.
    Main->SetActiveTab(tiAuswahl);
    EXPECT_EQ(ZiG().Report()->GetChange(), chMatrix);
}

// Triggers one and the same action with three different kinds shown and recognises each by text
// from its own table.
TEST_F(Reports, CommandsGoToTheKindShown) {
    TGBasis* state = BookState(0);
    QString copied;
    SetClipboardFunc([&](const QString& t) { copied = t; });
    QAction* copy = Tab->Actions().Get(QStringLiteral("actCopy"));
    QAction* print = Tab->Actions().Get(QStringLiteral("actPrint"));
    ASSERT_TRUE(copy && print);
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    Show(0);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    // The line break before the name and the tab after it pin the name to the first cell of a line
    // below the heading, so a match elsewhere in the text does not count.
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\n") + state->Name() + QLatin1Char('\t')));
    Show(10);
    copy->trigger();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nGesamt\t")));
    Show(9);
    copy->trigger();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nBasis\t")));
    // The popup menu offers the same commands.
    EXPECT_EQ(Tab->popR->actions().size(), 4);
    // The same action object, not a copy, so its enabled state and shortcut hold for the menu too.
    EXPECT_EQ(Tab->popR->actions().first(), copy);
}

TEST_F(Reports, TheCaptionsDialogOpensTheHelpAsEveryDialogDoes) {
    BookState(0);
    Show(0);
    QCoreApplication::processEvents();
    TfraReport* report = Tab->KindFrame(0)->Frame();
    ASSERT_TRUE(report && report->butCaptions->isEnabled());
    // Stays false if the dialog does not open, so the check after the click also covers that case.
    bool enabled = false;
    // Has to be arranged before the click: the click does not return until the dialog is closed,
    // and reject() at the end of this function closes it.
    WhenModal([&](QDialog& d) {
        auto& captions = As<TfrmRepCaptions>(d);
        enabled = captions.butHelp->isEnabled();
        QTest::mouseClick(captions.butHelp, Qt::LeftButton);
        d.reject();
    });
    QTest::mouseClick(report->butCaptions, Qt::LeftButton);
    EXPECT_TRUE(enabled);
    // No help file beside the program: the help says so, as in every other dialog.
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Für Orv ist keine Hilfe installiert.")});
}

// Runs each change on each kind and compares the changed flag and the undo position before and
// after. Three groups of changes matter: real ones, dialogs confirmed without a change, and plain
// check boxes.
TEST_F(Reports, ReportSettingsMarkThePlanChangedWithoutAnUndoStep) {
    // Builds a change that replaces the font dialog by a function, picks the part and clicks the
    // button. The function answers true, as if OK had been pressed, so an empty change stands for
    // a confirmed dialog with nothing altered. The change is captured by value because it runs
    // long after this call has returned.
    const auto font = [](int part, std::function<void(QFont&, QColor&)> change) {
        return [part, change](TfraReport& r) {
            r.FontDialog = [change](QFont& f, QColor& c) {
                change(f, c);
                return true;
            };
            r.cmbFonts->setCurrentIndex(part);
            r.butFonts->click();
        };
    };
    struct Change {
        const char* what;
        std::function<void(TfraReport&)> act;
        // Whether the plan has to count as changed afterwards.
        bool marks;
    };
    const Change changes[] = {
        {"font of the table head", font(2, [](QFont& f, QColor&) { f.setPointSize(f.pointSize() + 2); }), true},
        {"colour of the cells", font(5, [](QFont&, QColor& c) { c = QColor(255, 0, 0); }), true},
        {"font dialog left as it was", font(2, [](QFont&, QColor&) {}), false},
        {"table head",
         [](TfraReport& r) {
             WhenModal([](QDialog& d) {
                 As<TfrmRepCaptions>(d).ediTableHead->setText(QStringLiteral("Mein Plan"));
                 d.accept();
             });
             r.butCaptions->click();
         },
         true},
        {"captions left as they were",
         [](TfraReport& r) {
             // OK without an edit. By now the heading is "Mein Plan" from the entry before, so the
             // comparison must be with the current captions, not with the defaults.
             WhenModal([](QDialog& d) { d.accept(); });
             r.butCaptions->click();
         },
         false},
        {"cells over several lines", [](TfraReport& r) { r.chkMultiLine->click(); }, true},
        {"page margins",
         [](TfraReport& r) {
             // The field is found by its object name in Qt's page setup dialog. The new value is
             // relative to the current one, so it differs whatever margin the report starts with.
             WhenModal([](QDialog& d) {
                 auto* margin = d.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
                 ASSERT_TRUE(margin);
                 margin->setValue(margin->value() + 5);
                 d.accept();
             });
             r.butPageSetup->click();
         },
         true},
    };
    // Red cells and "Mein Plan" are fixed values. They can mark the plan for kind after kind only
    // because each kind keeps settings of its own.
    for (const TReportKind& kind : ReportKinds()) {
        Show(kind.Index);
        TfraReport& report = *Tab->ShownReport();
        for (const Change& c : changes) {
            SCOPED_TRACE(kind.Caption.toStdString() + ": " + c.what);
            // Cleared for each change, since a flag left over from the one before would hide a
            // change that marks nothing.
            Main->States().Changed = false;
            const int steps = Main->States().Cur();
            c.act(report);
            EXPECT_EQ(Main->States().Changed, c.marks);
            EXPECT_EQ(Main->States().Cur(), steps) << "no undo step";
        }
    }
}

// The settings of the single kinds, reached through their own controls. As above, the plan must be
// marked while the undo position stays put.
TEST_F(Reports, TheKindsOwnSettingsMarkThePlanChangedWithoutAnUndoStep) {
    BookState(0);
    // Chooses the last entry. Qt emits activated only for a user's choice, not for
    // setCurrentIndex, so it is emitted by hand. On an empty list the ASSERT leaves just this
    // function.
    const auto pick = [](QComboBox* combo) {
        ASSERT_GT(combo->count(), 0);
        const int i = combo->count() - 1;
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
    };
    struct Setting {
        int kind;
        const char* what;
        std::function<void(TfraKindReport&)> change;
    };
    // The order matters within a kind: the limit is typed after the entry before it has chosen
    // radGrenze, and the frames are not reset in between.
    const Setting settings[] = {
        {0, "Wert in Spalte", [](TfraKindReport& f) { static_cast<TfraGAReport&>(f).radGrenze->click(); }},
        {0, "limit applied",
         [](TfraKindReport& f) {
             auto& ga = static_cast<TfraGAReport&>(f);
             // Selected first, so that the typed 5 replaces the old limit instead of being added
             // to its digits.
             ga.ediGrenze->selectAll();
             QTest::keyClicks(ga.ediGrenze, QStringLiteral("5"));
             // A click on a disabled button does nothing in Qt, so this is checked before it.
             ASSERT_TRUE(ga.butRepShow->isEnabled());
             ga.butRepShow->click();
         }},
        {0, "Mehrzeilig kopieren", [](TfraKindReport& f) { static_cast<TfraGAReport&>(f).chkMultiCopy->click(); }},
        {1, "level", [&](TfraKindReport& f) { pick(static_cast<TfraZAReport&>(f).cmbLevel); }},
        {1, "flat view", [](TfraKindReport& f) { static_cast<TfraZAReport&>(f).chkTreeview->click(); }},
        {12, "Nur Kerngebiete", [](TfraKindReport& f) { static_cast<TfraSTAReport&>(f).chkKernOnly->click(); }},
        {7, "a column group", [](TfraKindReport& f) { static_cast<TfraVADReport&>(f).chkGroups[1]->click(); }},
        {8, "MA group", [&](TfraKindReport& f) { pick(static_cast<TfraMAGReport&>(f).cmbGroup); }},
        {5, "MA group", [&](TfraKindReport& f) { pick(static_cast<TfraMAPReport&>(f).cmbGroup); }},
        {10, "Hierarchischer Bericht", [](TfraKindReport& f) { static_cast<TfraZiGReport&>(f).chkHier->click(); }},
        {10, "Mehrzeilig kopieren", [](TfraKindReport& f) { static_cast<TfraZiGReport&>(f).chkMultiCopy->click(); }},
        {10, "columns",
         [](TfraKindReport& f) {
             // Confirmed without an edit, and the plan is still expected to count as changed,
             // unlike with the captions dialog.
             WhenModal([](QDialog& d) { d.accept(); });
             static_cast<TfraZiGReport&>(f).butSpalten->click();
         }},
    };
    for (const Setting& s : settings) {
        Show(s.kind);
        TfraKindReport& frame = *Tab->KindFrame(s.kind);
        SCOPED_TRACE(Tab->KindOfTab(Tab->TabOfKind(s.kind)).Caption.toStdString() + ": " + s.what);
        Main->States().Changed = false;
        const int steps = Main->States().Cur();
        s.change(frame);
        EXPECT_TRUE(Main->States().Changed);
        EXPECT_EQ(Main->States().Cur(), steps) << "no undo step";
    }
}

// A planner books a state, opens the areas report, lists the areas above a limit, saves a PDF,
// copies the report, saves the plan and finds the report as it was after opening it again.
TEST_F(Reports, PlannerWay) {
    BookState(1);
    // The column is made visible before the report opens, since the limit is to be set on it; the
    // assertion after the selection confirms that cmbField offers it.
    Auswahl->GFace()->Fields.SetVisible(gvDtEinw, true);
    Show(0);
    TfraGAReport& ga = GA();
    ASSERT_EQ(ga.GAReport()->Matrix().Rows.size(), 1u);
    ga.radGrenze->click();
    ComboSelectObject(*ga.cmbField, int(gvDtEinw));
    ASSERT_EQ(ComboObject(*ga.cmbField).toInt(), gvDtEinw);
    // German notation: the points group thousands and the comma starts the decimals, so
    // "100.000,00" has to arrive as 100000.
    ga.ediGrenze->setText(QStringLiteral("100.000,00"));
    ga.butRepShow->click();
    const std::size_t rows = ga.GAReport()->Matrix().Rows.size();
    // The booked areas alone gave one row. More than one shows that the limit has replaced that
    // choice.
    EXPECT_GT(rows, 1u);
    EXPECT_EQ(ga.GAReport()->GA().Grenze, 100000);

    const QString pdf = Path(QStringLiteral("Gebiete.pdf"));
    // Queued before the print command, which asks for a file name and gets this one as the answer.
    DialogAnswers << pdf;
    Tab->Actions().Get(QStringLiteral("actPrint"))->trigger();
    ASSERT_FALSE(Dialogs.empty());
    // The name offered to the user comes from the caption of the kind, not from the path that was
    // answered.
    EXPECT_EQ(Dialogs.back().FileName, QStringLiteral("Gebietssauswahl.pdf"));
    EXPECT_TRUE(Bytes(pdf).startsWith("%PDF"));

    QString copied;
    SetClipboardFunc([&](const QString& t) { copied = t; });
    ga.Frame()->butCopy->click();
    // Each line ends with a line break, the heading included: 5 areas would give 6.
    EXPECT_EQ(qsizetype(copied.count(QStringLiteral("\r\n"))), qsizetype(1 + rows));

    const QString plan = Path(QStringLiteral("Bericht.orv4"));
    ASSERT_TRUE(Main->SavePlan(plan));
    Main->PlanNew(true);
    // The new plan is back to listing booked areas, so the limit found after loading can come only
    // from the file.
    EXPECT_EQ(ga.GAReport()->GA().Filter, fiBelegt);
    Main->LoadPlan(plan, false);
    EXPECT_EQ(ga.GAReport()->GA().Filter, fiGrenze);
    EXPECT_EQ(ga.GAReport()->GA().FieldID, gvDtEinw);
    EXPECT_EQ(ga.GAReport()->GA().Grenze, 100000);
    EXPECT_TRUE(ga.radGrenze->isChecked());
    EXPECT_EQ(ga.GAReport()->Matrix().Rows.size(), rows);
}

// A planner books a state and two of its newspapers, opens the summary, finds the cost and the
// reach as the plan has them and saves a PDF.
TEST_F(Reports, PlannerReadsTheSummary) {
    BookState(1);
    ASSERT_EQ(BookPapers(2), 2);
    TZFace& z = *Auswahl->ZFace();
    // Shown before the summary is opened, because the line looked for below belongs to this
    // column.
    z.Fields.SetVisible(23, true);
    // Makes sure there is a real cost to compare; with nothing booked two empty figures could
    // agree.
    ASSERT_GT(Plan().ZView().GetKosten(kaGesamt), 0);
    Show(6);
    auto& tot = *static_cast<TfraTotReport*>(Tab->KindFrame(6));
    TTotMatrix& m = tot.TotReport()->Tot();
    ASSERT_EQ(tot.TotReport()->GetChange(), chNone);
    const auto& totals = static_cast<const TMatrixRow&>(*m.Rows.at(1));
    // The name of such a line holds label and value with a tab between them. section(..., 1) takes
    // what follows the first tab: "A\t5,00" gives "5,00".
    EXPECT_EQ(static_cast<const TMatrixRow&>(*totals.Children.at(0)).Name.section(QLatin1Char('\t'), 1),
              FormatFloat(QStringLiteral("#,##0.00;;-"), Plan().ZView().GetKosten(kaGesamt)));
    const QString reach = m.GetValue(static_cast<const TMatrixRow&>(*totals.Children.at(1)),
                                     static_cast<const TMatrixCol&>(*m.Cols[0]), vfCooked2)
                              .toString();
    EXPECT_EQ(reach, QStringLiteral("  Reichweite [%]\t") + Plan().GetMAResult(TTotMatrix::MAGroup, mpNRWPro));
    // The table's footer of its reach column, as the selection tab shows it.
    const TField* netto = z.Fields.GetField(23);
    ASSERT_TRUE(netto && z.Fields.GetVisible(23));
    // Looked up by its number, RowZField plus the number of the column, because its place among
    // the lines depends on which columns are visible.
    const auto line = std::find_if(totals.Children.begin(), totals.Children.end(), [](const auto& c) {
        return static_cast<const TMatrixRow&>(*c).ID == TTotMatrix::RowZField + 23;
    });
    // Must stay an ASSERT: the next statement dereferences the iterator.
    ASSERT_NE(line, totals.Children.end());
    EXPECT_EQ(static_cast<const TMatrixRow&>(**line).Name,
              QStringLiteral("  ") + netto->Name + QLatin1Char('\t') +
                  Plan().ZView().GetTotalValue(*netto, vfCooked1, true).toString());

    const QString pdf = Path(QStringLiteral("Zusammenfassung.pdf"));
    DialogAnswers << pdf;
    Tab->Actions().Get(QStringLiteral("actPrint"))->trigger();
    ASSERT_FALSE(Dialogs.empty());
    EXPECT_EQ(Dialogs.back().FileName, QStringLiteral("Zusammenfassung.pdf"));
    EXPECT_TRUE(Bytes(pdf).startsWith("%PDF"));
}

// A planner books a state and two of its newspapers, opens "Verlagsadressen", adds the
// representations through "Einstellungen..." (one undo step), saves a PDF and undoes the settings.
TEST_F(Reports, PlannerListsThePublishersAddresses) {
    BookState(1);
    TZFace& z = *Auswahl->ZFace();
    QStringList names;
    for (std::size_t i = 0; i < z.Rows().size() && names.size() < 2; ++i) {
        auto* row = static_cast<TZRow*>(z.Rows()[i].get());
        // As in BookPapers, but papers that already have a booking are passed over too. A title
        // clicked before may have booked this edition, and names is to hold two papers that were
        // clicked themselves.
        if (row->Basis->Preis() <= 0 || row->GetValue(zvGebietsAuflage, vfRaw).toDouble() <= 0 ||
            row->Basis->GetBelegung() != zbNicht)
            continue;
        Auswahl->ZClick(row, z.Fields.GetField(zvBelegung));
        names << row->Basis->Name();
    }
    ASSERT_EQ(names.size(), 2);
    Show(7);
    auto& vad = *static_cast<TfraVADReport*>(Tab->KindFrame(7));
    ASSERT_TRUE(vad.VADReport());
    TVADMatrix& m = vad.VADReport()->VAD();
    EXPECT_EQ(vad.VADReport()->GetChange(), chNone);
    QStringList cols;
    for (const auto& c : m.Cols)
        cols << static_cast<const TMatrixCol&>(*c).Name;
    EXPECT_EQ(cols, (QStringList{"Auftragsannahme", "Beilagenanlieferung"}));
    // Every booked newspaper (a title books its editions), by name.
    QStringList roots;
    for (const auto& r : m.Rows)
        roots << static_cast<const TMatrixRow&>(*r).Name;
    QStringList booked;
    // Both kinds of booking count, so editions booked through their title are expected as well.
    // The list can therefore be longer than names.
    for (const auto& b : Plan().ZView().Basen)
        if (b->GetBelegung() == zbTGebucht || b->GetBelegung() == zbVGebucht)
            booked << b->Name();
    for (const QString& n : names)
        EXPECT_TRUE(booked.contains(n)) << n.toStdString();
    // Sorted by the rules of the language, as the report does it; a comparison by character codes
    // would put umlauts after z.
    std::sort(booked.begin(), booked.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(roots, booked);

    // "Einstellungen..." on the representation page: every Nielsen area.
    vad.chkGroups[vgVertretungen - 1]->click();
    // Group numbers start at 1 and the check boxes at 0, hence the index one lower in the click
    // above.
    ASSERT_TRUE(m.Shows(vgVertretungen));
    // A copy, so that it keeps the old choice while the dialog and Undo change the setup.
    const TNielsens before = Plan().ZView().Setup->Nielsens;
    // Stands in for running the dialog: it checks the page, ticks the boxes and passes on whether
    // OK was accepted, so no modal loop is entered.
    Main->ZDialogs().Exec = [](QDialog& d) {
        auto& setup = static_cast<TfrmZSetup&>(d);
        EXPECT_EQ(setup.Page(), zpVerlag);
        for (QCheckBox* c : setup.chkNielsen)
            c->setChecked(true);
        return setup.ClickOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(vad.butZSetup->isEnabled());
    vad.butZSetup->click();
    EXPECT_EQ(Plan().ZView().Setup->Nielsens.Bits(), 0xFF);
    EXPECT_TRUE(Main->actUndo->text().contains(QStringLiteral("Zeitungseinstellungen")));
    // The report is visible while the settings change, so it has to be rebuilt at once and not at
    // the next visit.
    EXPECT_EQ(vad.VADReport()->GetChange(), chNone);

    const QString pdf = Path(QStringLiteral("Verlage.pdf"));
    DialogAnswers << pdf;
    Tab->Actions().Get(QStringLiteral("actPrint"))->trigger();
    ASSERT_FALSE(Dialogs.empty());
    EXPECT_EQ(Dialogs.back().FileName, QStringLiteral("Verlagsadressen.pdf"));
    EXPECT_TRUE(Bytes(pdf).startsWith("%PDF"));

    // One Undo is enough to get the old choice back, so printing in between must not have taken a
    // step.
    Main->Undo();
    EXPECT_EQ(Plan().ZView().Setup->Nielsens, before);
    // Cancel changes nothing and takes no step.
    Main->ZDialogs().Exec = [](QDialog&) { return int(QDialog::Rejected); };
    vad.butZSetup->click();
    EXPECT_EQ(Plan().ZView().Setup->Nielsens, before);
}

// The group chosen in "MA-Pläne" is the one the MA plans tab shows next.
TEST_F(Reports, MAPlansReportSetsTheTabsGroup) {
    Show(5);
    auto& map = *static_cast<TfraMAPReport*>(Tab->KindFrame(5));
    ASSERT_TRUE(map.MAPReport());
    // Selecting an entry in code is not a user's choice for Qt, so the signal that the report
    // listens to follows by hand.
    ComboSelectObject(*map.cmbGroup, GIDGesamtGebiet);
    Q_EMIT map.cmbGroup->activated(map.cmbGroup->currentIndex());
    EXPECT_EQ(map.MAPReport()->GetChange(), chNone);
    auto* tab = static_cast<TfraMAPlan*>(Main->Frame(tiMAPlan));
    // The tab has not been shown yet: the group is already set in its table, and its combo box is
    // compared only after the tab is opened.
    EXPECT_EQ(tab->Face()->GID, GIDGesamtGebiet);
    Main->SetActiveTab(tiMAPlan);
    EXPECT_EQ(ComboObject(*tab->cmbGroup).toInt(), GIDGesamtGebiet);
}

// A planner books a state and three of its newspapers and finds them in the cost, distribution
// and insertion plan reports as their tabs list them, then saves the cost plan as a PDF.
TEST_F(Reports, PlannerPrintsTheBookingPlans) {
    BookState(1);
    ASSERT_EQ(BookPapers(3), 3);
    // Taken without showing the three tabs. Rows found in them later are there because a report
    // asked for them.
    const TKFace& k = *static_cast<TfraKosten*>(Main->Frame(tiKosten))->Face();
    const TStreuFace& s = *static_cast<TfraStreu*>(Main->Frame(tiStreu))->Face();
    const TSchaltFace& sch = *static_cast<TfraSchalt*>(Main->Frame(tiSchalt))->Face();
    struct Case {
        int kind;
        const TFace& face;
        // The cost plan has one line more than its table, "Gesamt", which stands first. With 3
        // root rows it has 4 lines, while the other two reports have 3.
        std::size_t lines; // beyond the table's root rows
    };
    for (const Case& c : {Case{2, k, 1}, Case{3, s, 0}, Case{4, sch, 0}}) {
        SCOPED_TRACE(c.kind);
        Show(c.kind);
        // A checked cast: it gives null if the kind does not use the frame that the three booking
        // reports share.
        auto* frame = dynamic_cast<TfraBookingReport*>(Tab->KindFrame(c.kind));
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->Report()->GetChange(), chNone);
        // Shown, the report asked the tab to bring its table up to date.
        EXPECT_FALSE(c.face.Rows().empty());
        EXPECT_EQ(frame->Report()->Matrix().Rows.size(), c.face.Rows().size() + c.lines);
    }
    const auto& total = static_cast<const TMatrixRow&>(*Tab->KindFrame(2)->Report()->Matrix().Rows.at(0));
    EXPECT_EQ(total.Name, QStringLiteral("Gesamt"));

    // The loop ended on kind 4, and the print command goes to the kind shown, so the cost plan is
    // brought back first.
    Show(2);
    const QString pdf = Path(QStringLiteral("Kostenplan.pdf"));
    DialogAnswers << pdf;
    Tab->Actions().Get(QStringLiteral("actPrint"))->trigger();
    ASSERT_FALSE(Dialogs.empty());
    EXPECT_EQ(Dialogs.back().FileName, QStringLiteral("Kostenplan.pdf"));
    EXPECT_TRUE(Bytes(pdf).startsWith("%PDF"));
}
