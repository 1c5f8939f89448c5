// tests/app/ZWindowsTest.cpp
// The newspaper windows offscreen: the settings dialog, the information window, the combination
// and the edition search, on newspaper data built in memory.
#include "OpenerStandIn.h"
#include "ShownBoxes.h"
#include "ZWorld.h"
#include "booking/unZSetup.h"
#include "dialogs/zeitungen/foKFind.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "dialogs/zeitungen/foZSetup.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "face/unClipboard.h"
#include "gui/unAppError.h"
#include "gui/unDateEdit.h"
#include "refdata/unZRecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QDate D(int y, int m, int d) { return QDate(y, m, d); }

// ---- settings ------------------------------------------------------------------------------

class ZSetupDialog : public testing::Test {
protected:
    // By the time this body runs all members exist, so each test starts with a dialog already
    // filled from a default Setup. A test that changes Setup has to call SetValues again, as the
    // dialog does not follow the struct by itself.
    ZSetupDialog() { Dlg.SetValues(Setup); }

    // Declared first, so it is constructed before the dialog and destroyed after it.
    TZWorld World{TRefDataBuilder()};
    TZSetup Setup;
    TfrmZSetup Dlg{nullptr};
    TBoxes Boxes;
};

// Two boxes stand for more than one bit and share bit 3: chkRe gives bits 1 and 3, chkUe bits 0
// and 3. All four together therefore give 01010 | 00100 | 01001 | 10000 = 11111.
TEST_F(ZSetupDialog, KindBoxesGiveTheirBits) {
    struct Case {
        std::vector<QCheckBox*> boxes;
        quint8 art;
    };
    for (const Case& c :
         {Case{{Dlg.chkRe}, 0b01010}, Case{{Dlg.chkKa}, 0b00100}, Case{{Dlg.chkUe}, 0b01001},
          Case{{Dlg.chkSo}, 0b10000}, Case{{}, 0}, Case{{Dlg.chkUe, Dlg.chkRe, Dlg.chkKa, Dlg.chkSo}, 0b11111}}) {
        SCOPED_TRACE(int(c.art));
        // Each box is set explicitly, ticked or not, so that nothing from the case before leaks
        // into the next one.
        for (QCheckBox* b : {Dlg.chkUe, Dlg.chkRe, Dlg.chkKa, Dlg.chkSo})
            b->setChecked(std::find(c.boxes.begin(), c.boxes.end(), b) != c.boxes.end());
        Dlg.ReadValues();
        EXPECT_EQ(Dlg.GetValues().Art.Bits(), c.art);
    }
    // Exactly one of the eight boxes is ticked per round, and box i must give bit i: with i = 3
    // the set reads 1 << 3 = 8. A swapped pair of boxes would show up here.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j)
            Dlg.chkNielsen[std::size_t(j)]->setChecked(i == j);
        Dlg.ReadValues();
        EXPECT_EQ(Dlg.GetValues().Nielsens.Bits(), 1 << i) << i;
    }
    // With chkEinzel off, only the bit of chkKombi is left, which is bit 1.
    Dlg.chkEinzel->setChecked(false);
    Dlg.chkKombi->setChecked(true);
    Dlg.ReadValues();
    EXPECT_EQ(Dlg.GetValues().Kombis.Bits(), 0b10);
}

// ReadValues first limits the dates to 1000 days around today and then widens them to whole weeks.
// The last case shows the order: 8 June 2023 becomes Monday the 5th and 28 November 2028 becomes
// Sunday, 3 December, both a few days beyond the limit. Limiting last would cut those days off
// again.
TEST_F(ZSetupDialog, PeriodIsCheckedAndNormalised) {
    // The clock stands on Wednesday, 4 March 2026.
    struct Case {
        QDate von, bis;
        const char* error;
        QDate wantVon, wantBis;
    };
    for (const Case& c : {
             // Wednesday to Wednesday: Monday before to Sunday after.
             Case{D(2026, 3, 11), D(2026, 3, 25), "", D(2026, 3, 9), D(2026, 3, 29)},
             // Equal dates are a period.
             Case{D(2026, 3, 11), D(2026, 3, 11), "", D(2026, 3, 9), D(2026, 3, 15)},
             Case{D(2026, 3, 12), D(2026, 3, 11), "Das Ende des Zeitraums liegt vor seinem Anfang", {}, {}},
             // Within 1000 days of today: 8 June 2023 is a Thursday, 28 November 2028 a Tuesday.
             Case{D(2020, 1, 1), D(2030, 1, 1), "", D(2023, 6, 5), D(2028, 12, 3)},
         }) {
        SCOPED_TRACE(c.von.toString().toStdString());
        Dlg.dtpVon->SetDate(c.von);
        // The end has to be set after the begin, because a new begin moves the end by itself and
        // would overwrite a date entered earlier.
        Dlg.dtpBis->SetDate(c.bis);
        // ErrorOf gives an empty string when ReadValues accepts the input, so one comparison
        // serves both the good and the refused cases.
        EXPECT_EQ(ErrorOf([this] { Dlg.ReadValues(); }), QString::fromUtf8(c.error));
        // An empty error text marks an accepted case. For the refused one the wanted dates are
        // null and must not be compared.
        if (*c.error == 0) {
            EXPECT_EQ(DecodeDate(Dlg.GetValues().Von), c.wantVon);
            EXPECT_EQ(DecodeDate(Dlg.GetValues().Bis), c.wantBis);
        }
    }
}

// Only ediMiAufl has 1 as its lower limit; the other percentage boxes accept 0. Text that is no
// number gets its own message, which quotes the input.
TEST_F(ZSetupDialog, PercentageBoxesRefuseWhatIsOutOfRange) {
    struct Case {
        QLineEdit* edit;
        const char* text;
        const char* error;
    };
    const char* const range = "Zahl muss zwischen 0 und 100 liegen.";
    for (const Case& c :
         {Case{Dlg.ediMiAufl, "0", "Zahl muss zwischen 1 und 100 liegen."}, Case{Dlg.ediMiAufl, "1", ""},
          Case{Dlg.ediMiAufl, "101", "Zahl muss zwischen 1 und 100 liegen."}, Case{Dlg.ediHHAbd, "0", ""},
          Case{Dlg.ediHHAbd, "101", range}, Case{Dlg.ediLWert, "0", ""}, Case{Dlg.ediLWert, "101", range},
          Case{Dlg.ediMaAnt, "0", ""}, Case{Dlg.ediMaAnt, "101", range}, Case{Dlg.ediGebAufl, "0", ""},
          Case{Dlg.ediGebAufl, "101", range}, Case{Dlg.ediGebAufl, "-1", range},
          Case{Dlg.ediHHAbd, "zehn", "\"zehn\" ist keine gültige Zahl"},
          Case{Dlg.ediProv, "x", "\"x\" ist keine gültige Zahl"}}) {
        SCOPED_TRACE(testing::Message() << c.edit << " " << c.text);
        // Refills all boxes, since ReadValues checks the whole dialog: the bad text of the case
        // before would otherwise raise its error again in the next one.
        Dlg.SetValues(Setup);
        c.edit->setText(QString::fromUtf8(c.text));
        // Full stops are removed from both sides, so the comparison does not depend on whether a
        // message ends with one.
        EXPECT_EQ(ErrorOf([this] { Dlg.ReadValues(); }).remove(QLatin1Char('.')),
                  QString::fromUtf8(c.error).remove(QLatin1Char('.')));
    }
}

// The same box is read under two sets of separators: "2.345,25" in German and "3,456.5" in US
// notation. The results 2345.25 and 3456.5 are exact in binary, so they can be compared without a
// tolerance.
TEST_F(ZSetupDialog, CommissionTakesTheLocaleSeparators) {
    Setup.Prov = 1234.5;
    {
        // Lives only to the end of the inner block, so the German settings are gone before the US
        // ones are put in place.
        TFormatScope german(TFormatSettings::German());
        Dlg.SetValues(Setup);
        EXPECT_EQ(Dlg.ediProv->text(), QStringLiteral("1.234,500"));
        Dlg.ediProv->setText(QStringLiteral("2.345,25"));
        Dlg.ReadValues();
        EXPECT_EQ(Dlg.GetValues().Prov, 2345.25);
    }
    TFormatScope us(TFormatSettings::US());
    Dlg.ediProv->setText(QStringLiteral("3,456.5"));
    Dlg.ReadValues();
    EXPECT_EQ(Dlg.GetValues().Prov, 3456.5);
}

TEST_F(ZSetupDialog, ControlsReact) {
    Setup.GebAll = true;
    Setup.BuchAuto = false;
    Setup.Von = EncodeDate(D(2026, 3, 9));
    Setup.Bis = EncodeDate(D(2026, 3, 29));
    // Were filling to count as entering a new begin, the end would jump 182 days on from 9 March,
    // to 7 September 2026.
    Dlg.SetValues(Setup);
    // Filling leaves the end as it is.
    EXPECT_EQ(Dlg.dtpBis->Date(), D(2026, 3, 29));
    // GebAll on locks the single value ediGebAufl; BuchAuto off locks the two boxes that depend on
    // it. The clicks below reverse both switches and must release the controls at once, without
    // another SetValues.
    EXPECT_FALSE(Dlg.ediGebAufl->isEnabled());
    EXPECT_FALSE(Dlg.chkBuchWahl->isEnabled());
    EXPECT_FALSE(Dlg.chkBuchErw->isEnabled());
    Dlg.chkGebAll->setChecked(false);
    Dlg.chkBuchAuto->setChecked(true);
    EXPECT_TRUE(Dlg.ediGebAufl->isEnabled());
    EXPECT_TRUE(Dlg.chkBuchWahl->isEnabled() && Dlg.chkBuchErw->isEnabled());
    // A new begin moves the end half a year on.
    Dlg.dtpVon->SetDate(D(2026, 4, 6));
    // 182 days are 26 full weeks, so the weekday is kept: Monday, 6 April leads to Monday, 5
    // October 2026.
    EXPECT_EQ(Dlg.dtpBis->Date(), D(2026, 4, 6).addDays(182));
    // Disabled boxes are read all the same.
    Dlg.chkBuchAuto->setChecked(false);
    // Disabling a box only blocks the user; setChecked still changes it. BuchWahl must therefore
    // come back false, while the untouched chkBuchErw still gives the true it was filled with.
    Dlg.chkBuchWahl->setChecked(false);
    Dlg.ReadValues();
    EXPECT_FALSE(Dlg.GetValues().BuchWahl);
    EXPECT_TRUE(Dlg.GetValues().BuchErw);
}

// Fill and read without an edit between them must be lossless for the values compared here. Von
// and Bis are not among them, as ReadValues may move them to the ends of their weeks.
TEST_F(ZSetupDialog, EveryValueGoesBackAsItCame) {
    Setup.Skonto = svBankMax;
    Setup.KPBasis = kaBrutto;
    Setup.ProvBasis = kaKNetto;
    Setup.GesBasis = kaKPreis;
    Setup.AutoBasis = kaBrutto;
    Setup.HHAbd = 33;
    Setup.MiAufl = 7;
    Setup.NurMitPreis = true;
    Setup.Art = TZtgArten{zaKa, zaSo};
    Setup.Nielsens = TNielsens{ni3b, ni7};
    Setup.Prov = 2.5;
    Dlg.SetValues(Setup);
    Dlg.ReadValues();
    const TZSetup& z = Dlg.GetValues();
    EXPECT_EQ(z.Skonto, svBankMax);
    EXPECT_EQ(std::make_tuple(z.KPBasis, z.ProvBasis, z.GesBasis, z.AutoBasis),
              std::make_tuple(kaBrutto, kaKNetto, kaKPreis, kaBrutto));
    EXPECT_EQ(std::make_tuple(z.HHAbd, z.MiAufl, z.NurMitPreis, z.Prov), std::make_tuple(33, 7, true, 2.5));
    EXPECT_EQ(z.Art, (TZtgArten{zaKa, zaSo}));
    EXPECT_EQ(z.Nielsens, (TNielsens{ni3b, ni7}));
}

// Exec takes the place of the modal run: it gets the dialog already filled and on its page, acts
// as the user, and returns the dialog result. EditSetup then returns a pointer to the edited copy
// after OK and nullptr otherwise.
TEST_F(ZSetupDialog, OKHandsTheCopyBackCancelAndErrorsDoNot) {
    TZDialogs dialogs(nullptr);
    int shown = -1;
    // OK after an edit: the edited copy; the caller's settings stay as they were.
    dialogs.Exec = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmZSetup&>(d);
        shown = dlg.pgc->currentIndex();
        dlg.ediHHAbd->setText(QStringLiteral("44"));
        EXPECT_TRUE(dlg.ClickOK());
        // ClickOK has set the result by now; passing it on is what makes EditSetup hand the copy
        // back.
        return dlg.result();
    };
    const TZSetup* edited = dialogs.EditSetup(Setup, zpVerlag);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->HHAbd, 44);
    EXPECT_EQ(Setup.HHAbd, 0);
    EXPECT_EQ(shown, int(zpVerlag));
    // The help number follows the page: 1910 belongs to the last page in the table at the end of
    // this test.
    EXPECT_EQ(dialogs.Setup().HelpContext(), 1910);

    // Without a page it opens on the page last shown.
    dialogs.Exec = [&](QDialog& d) {
        shown = dynamic_cast<TfrmZSetup&>(d).pgc->currentIndex();
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(dialogs.EditSetup(Setup), nullptr);
    EXPECT_EQ(shown, int(zpVerlag));

    // An error keeps the dialog open and is shown.
    dialogs.Exec = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmZSetup&>(d);
        dlg.ediMiAufl->setText(QStringLiteral("0"));
        EXPECT_FALSE(dlg.ClickOK());
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(dialogs.EditSetup(Setup, zpAuswahl), nullptr);
    // Boxes has collected since the start of the test, so the single entry also proves that the OK
    // and the cancel before it raised no message.
    EXPECT_EQ(Boxes.Texts, QStringList({"Zahl muss zwischen 1 und 100 liegen."}));

    for (int page = 0; page < 4; ++page) {
        dialogs.Setup().SetPage(TZSetupPage(page));
        const std::array<int, 4> help{1800, 1810, 1820, 1910};
        EXPECT_EQ(dialogs.Setup().HelpContext(), help[std::size_t(page)]);
    }
}

// ---- information window --------------------------------------------------------------------

// Newspaper 900 with a tariff document and conditions in 2025, 902 with conditions in 2025 and
// 2026.
TRefDataBuilder InfoWindowData() {
    TRefDataBuilder b;
    b.Traeger(900, QStringLiteral("Testblatt"), 1);
    b.Traeger(902, QStringLiteral("Zweitblatt"), 2);
    // The dates are day numbers: 45658 to 46022 is the year 2025, 46023 to 46387 the year 2026.
    // Each of the three periods gets two condition records, which the tree lists as "MM-Staffel"
    // and "Malstaffel (Textseite)".
    for (const auto& [code, von, bis] :
         {std::tuple{900, 45658, 46022}, std::tuple{902, 45658, 46022}, std::tuple{902, 46023, 46387}}) {
        for (const auto& [art, mass] : {std::pair{taAN, kmMM}, std::pair{taTS, kmMA}})
            b.AddZ(zkKondi, code).U16(4, quint16(code)).U8(6, art).U8(7, mass).I32(8, von).I32(12, bis).I32(16, 1);
    }
    // The folder and the file record are joined by the key M1. Together they give the row "Tarif
    // 2025-M1" with a link that ends in t2025.pdf.
    b.TarifMappe(900, QStringLiteral("M1"), 45658, 46022);
    b.AddZ(zkTarifDatei, QStringLiteral("M1")).I32(4, b.ZText(QStringLiteral("t2025.pdf")));
    return b;
}

class ZInfoWindow : public testing::Test {
protected:
    ZInfoWindow() {
        SetClipboardFunc([this](const QString& text) { Clipboard = text; });
    }
    // The function set in the constructor captures this fixture, so it must be taken out before
    // the fixture goes away.
    ~ZInfoWindow() override { SetClipboardFunc({}); }

    // Finds a node by its full path, whose parts are joined with "|". Gives the index that
    // ChooseNode expects, or -1 when no node has that path.
    int Node(const QString& path) const {
        const ZInfo::TTree& t = Win.Tree();
        for (int i = 0; i < int(t.Nodes.size()); ++i)
            if (t.Path(i) == path)
                return i;
        return -1;
    }
    QString Shown() const { return Win.Tree().Path(Win.SelectedNode()); }

    // Must stay above Win: the window is given pointers into this world, which therefore has to be
    // destroyed last.
    TZWorld World{InfoWindowData()};
    TfrmZInfo Win{nullptr};
    QString Clipboard;
};

TEST_F(ZInfoWindow, FollowsTheFocusOnTheSameKindOfPage) {
    Win.SetValues(&World.Basis(900));
    EXPECT_EQ(Shown(), QStringLiteral("Allgemein"));
    EXPECT_EQ(Win.staName->text(), QStringLiteral("Testblatt"));
    Win.ChooseNode(Node(QStringLiteral("01.01.2025 - 31.12.2025|Konditionen|Malstaffel (Textseite)")));
    EXPECT_EQ(Win.Page().Rows.size(), 1u);

    Win.SetValues(&World.Basis(902));
    EXPECT_EQ(Win.Code(), 902);
    EXPECT_EQ(Shown(), QStringLiteral("01.01.2025 - 31.12.2025|Konditionen|Malstaffel (Textseite)"));
    // A selected node inside a collapsed branch would not be visible, so following the focus has
    // to open the parent as well.
    EXPECT_TRUE(Win.trv->currentItem()->parent()->isExpanded());
    EXPECT_EQ(Win.Page().Columns.size(), 5u);

    // Nothing to show keeps what is shown.
    Win.SetValues(nullptr);
    EXPECT_EQ(Win.Code(), 902);
    EXPECT_EQ(Win.staName->text(), QStringLiteral("Zweitblatt"));
}

TEST_F(ZInfoWindow, CopiesNamePathCaptionsAndTheSelectedRows) {
    Win.SetValues(&World.Basis(900));
    Win.ChooseNode(Node(QStringLiteral("01.01.2025 - 31.12.2025|Konditionen|MM-Staffel")));
    // With no row selected the copy still holds the name, the path, a blank line and the column
    // captions. Columns are separated by tabs and lines end in CR LF.
    Win.Copy();
    const QString head = QStringLiteral("Testblatt\r\n01.01.2025 - 31.12.2025|Konditionen|MM-Staffel\r\n\r\n"
                                        "Bereich\tRabatt [%]\tBonus [%]\tInkrement\tMaßgeber\r\n");
    EXPECT_EQ(Clipboard, head);
    Win.SelectAll();
    Win.Copy();
    EXPECT_EQ(Clipboard, head + QStringLiteral("1 .. \t-\t-\tNein\t-\r\n"));
}

TEST_F(ZInfoWindow, EscapeHidesAndKeepsTheContent) {
    Win.SetValues(&World.Basis(900));
    Win.show();
    const std::size_t rows = Win.Page().Rows.size();
    // The key goes to the tree and not to the window itself, so Escape has to work while a child
    // control has the focus.
    QTest::keyClick(Win.trv, Qt::Key_Escape);
    EXPECT_FALSE(Win.isVisible());
    EXPECT_EQ(Win.Code(), 900);
    EXPECT_EQ(Win.Page().Rows.size(), rows);
}

TEST_F(ZInfoWindow, LinksAreGreenUnderlinedAndOpenThroughTheDesktop) {
    TOpenerStandIn opener(0);
    Win.SetValues(&World.Basis(900));
    int row = -1;
    for (int r = 0; r < int(Win.Page().Rows.size()); ++r)
        if (Win.Page().Cell(r, 0) == QStringLiteral("Tarif 2025-M1"))
            row = r;
    // Stops the test when the row is missing, as the indexes built from row -1 below would be
    // invalid.
    ASSERT_GE(row, 0);
    const QModelIndex link = Win.Model->index(row, 1), caption = Win.Model->index(row, 0);
    EXPECT_EQ(link.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_TRUE(link.data(Qt::FontRole).value<QFont>().underline());
    EXPECT_EQ(caption.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    TBoxes boxes;
    // Column 0 is only a caption and must open nothing. The single address recorded after both
    // calls comes from the link in column 1.
    Win.OpenLink(caption);
    Win.OpenLink(link);
    opener.Wait();
    const QString tariff = QStringLiteral("https://www.velanto.example/orv/pdf-tarife/t2025.pdf");
    EXPECT_EQ(opener.Opened(), QStringList{tariff});
    EXPECT_EQ(boxes.Texts, QStringList());
    // Where no program opens the address, the planner is told.
    TOpenerStandIn noProgram(3);
    Win.OpenLink(link);
    noProgram.Wait();
    EXPECT_EQ(noProgram.Opened(), QStringList{tariff});
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Error at Shellexecute: 2.")});
}

// ---- combination and edition search --------------------------------------------------------

// Editions 501 and 502 (atoms 1, 2) and 503 (atom 3) of their own; title 500 > 501 with 20,000
// copies, combination 510 > 501, 502 with 10,000; further editions 600.. for the history.
TRefDataBuilder FindData() {
    TRefDataBuilder b;
    b.Traeger(500, QStringLiteral("Titel Nord")).I32(87, 20000).I32(91, 20000);
    b.Traeger(501, QStringLiteral("Nord Stadt"), 1).I32(87, 15000).I32(91, 15000);
    b.Traeger(502, QStringLiteral("Nord Land"), 2).I32(87, 5000).I32(91, 5000);
    // With the editions 4711 and 520 this gives three ways to match "4711": here in the name,
    // there as the code, and in 520 as the key at offset 135.
    b.Traeger(503, QStringLiteral("Kreisblatt 4711"), 3).I32(135, 777);
    b.Traeger(510, QStringLiteral("Kombi Nord"), 0).U8(14, 1).I32(87, 10000).I32(91, 10000);
    b.ZLink(500, 501);
    b.ZLink(510, 501);
    b.ZLink(510, 502);
    b.Traeger(4711, QStringLiteral("Stadtanzeiger"), 4);
    b.Traeger(520, QStringLiteral("Morgenpost"), 5).I32(135, 4711);
    // Sixty editions, 600 to 659, are more than the history can hold, so a test can make it
    // overflow.
    for (int i = 0; i < 60; ++i)
        b.Traeger(quint16(600 + i), QStringLiteral("Ausgabe %1").arg(600 + i), quint16(10 + i));
    return b;
}

class ZFindWindows : public testing::Test {
protected:
    ZFindWindows() {
        KFind.OnFind = [this](TZBasis* b) { Found << b->Code(); };
        ZFind.OnFind = [this](TZBasis* b) { Found << b->Code(); };
    }

    TZWorld World{FindData()};
    TfrmKFind KFind{nullptr};
    TfrmZFind ZFind{nullptr};
    QList<qint32> Found;
};

// Title 500 has the lower code and is linked first, so 510 in front can only come from its smaller
// circulation: 10,000 against 20,000.
TEST_F(ZFindWindows, CoversTheSmallestCirculationFirst) {
    KFind.SetValues(&World.Basis(501), World.View());
    EXPECT_EQ(KFind.CoverCodes(), std::vector<qint32>({510, 500}));
    // An edition nobody covers has none; null keeps what is shown.
    KFind.SetValues(&World.Basis(503), World.View());
    EXPECT_TRUE(KFind.CoverCodes().empty());
    KFind.SetValues(nullptr, World.View());
    EXPECT_EQ(KFind.Code(), 503);
}

TEST_F(ZFindWindows, HistoryHoldsThe51LatestEachOnce) {
    KFind.SetValues(&World.Basis(501), World.View());
    KFind.SetValues(&World.Basis(502), World.View());
    KFind.SetValues(&World.Basis(501), World.View());
    // Showing 501 again moves its entry to the front instead of adding a second one.
    EXPECT_EQ(KFind.HistoryCodes(), std::vector<qint32>({501, 502}));
    EXPECT_EQ(KFind.cmbWeg->currentIndex(), 0);

    // 52 new editions push out 501, 502 and also 600, the oldest of the row. The list built here
    // runs from 651 down to 600, and the resize cuts off that last entry.
    std::vector<qint32> expected;
    for (int i = 0; i < 52; ++i) {
        KFind.SetValues(&World.Basis(600 + i), World.View());
        expected.insert(expected.begin(), 600 + i);
    }
    expected.resize(TfrmKFind::MaxHistory);
    EXPECT_EQ(KFind.HistoryCodes(), expected);
    EXPECT_EQ(KFind.cmbWeg->itemText(0), QStringLiteral("Ausgabe 651"));
}

// Picking only reports the edition and leaves the window as it is. Had picking 500 also shown it,
// the history would read 500, 501, 502, and entry 1 would be 501 instead of the expected 502.
TEST_F(ZFindWindows, PickingFocusesTheNewspaper) {
    KFind.SetValues(&World.Basis(502), World.View());
    KFind.SetValues(&World.Basis(501), World.View());
    KFind.PickCover(); // nothing selected
    EXPECT_TRUE(Found.isEmpty());
    KFind.lst->setCurrentRow(1);
    QTest::keyClick(KFind.lst, Qt::Key_Return);
    KFind.PickHistory(1);
    EXPECT_EQ(Found, QList<qint32>({500, 502}));

    // Without a handler of its own the window asks the main window to find the edition.
    TfrmKFind plain(nullptr);
    QList<std::pair<quint8, TZBasis*>> requests;
    // Records requests in place of the main window. The pointer is compared too, so the request
    // must carry the very object that SetValues was given.
    THandlerScope handler([&](quint8 code, const QVariant& arg, QVariant&) {
        requests << std::pair{code, ArgObject<TZBasis>(arg)};
    });
    plain.SetValues(&World.Basis(501), World.View());
    plain.PickHistory(0);
    EXPECT_EQ(requests, (QList<std::pair<quint8, TZBasis*>>{{quint8(rqFindEdition), &World.Basis(501)}}));
}

TEST_F(ZFindWindows, MarksShowTheBookingState) {
    struct Case {
        TZBelegung state;
        QColor upperLeft, lowerRight;
    };
    const QColor light(230, 230, 230);
    for (const Case& c :
         {Case{zbNicht, light, light}, Case{zbTeil, light, Qt::black}, Case{zbVoll, Qt::black, Qt::black},
          Case{zbTGebucht, Qt::black, Qt::red}, Case{zbVGebucht, Qt::red, Qt::red}}) {
        SCOPED_TRACE(int(c.state));
        QImage image(17, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            DrawBelegungMark(p, QRect(2, 2, 9, 9), c.state, light);
        }
        // The mark covers the pixels 2 to 10 in both directions. (3, 3) and (9, 9) probe its two
        // halves, and (12, 12) lies outside and must keep the white background.
        EXPECT_EQ(image.pixelColor(3, 3), c.upperLeft);
        EXPECT_EQ(image.pixelColor(9, 9), c.lowerRight);
        EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::white));
    }
}

// Capitals do not matter, "*" stands for any run of characters, and an empty text finds nothing
// rather than everything. Order is by name: for "4711" Kreisblatt, Morgenpost, Stadtanzeiger,
// hence 503, 520, 4711.
TEST_F(ZFindWindows, EditionSearchByNameCodeOrKey) {
    ZFind.SetValues(World.View());
    struct Case {
        const char* text;
        std::vector<qint32> codes;
    };
    // A number finds the code and the ZIS key, and every name that holds the digits; by name.
    for (const Case& c : {Case{"4711", {503, 520, 4711}}, Case{"nord", {510, 502, 501, 500}}, Case{"K*4711", {503}},
                          Case{"", {}}, Case{"Zzz", {}}}) {
        SCOPED_TRACE(c.text);
        // Changing the text is enough to run the search; no button or key is needed.
        ZFind.edi->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(ZFind.ResultCodes(), c.codes);
    }
    // Text and results stay when the window is used again.
    ZFind.edi->setText(QStringLiteral("4711"));
    ZFind.SetValues(World.View());
    EXPECT_EQ(ZFind.ResultCodes().size(), 3u);

    ZFind.show();
    // Row 2 is the third hit by name, Stadtanzeiger with the code 4711. Enter on the list reports
    // it, and the window stays open for the next pick.
    ZFind.lst->setCurrentRow(2);
    QTest::keyClick(ZFind.lst, Qt::Key_Enter);
    EXPECT_EQ(Found, QList<qint32>({4711}));
    EXPECT_TRUE(ZFind.isVisible());
}

} // namespace
