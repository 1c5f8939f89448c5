// tests/app/AnzeigeDialogTest.cpp
// The page picture, the ad set-up dialog and the insert set-up dialog, offscreen, on the small
// demo set (the picture on a page format made by hand).
#include "DialogsTestSupport.h"
#include "base/unUpDownEdit.h"
#include "booking/unBuchung.h"
#include "dialogs/booking/foAnzeigeNorm.h"
#include "dialogs/booking/foBeilage.h"
#include "dialogs/booking/unSetzer.h"
#include "fields/unBuchungFIDs.h"
#include "views/unZView.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>
#include <string>

namespace {

const QColor AdColor(255, 180, 180);
const QColor Silver(192, 192, 192);
const QColor Grey(128, 128, 128);

// The mouse moved over a widget with no button held.
void Hover(QWidget& w, const QPoint& at) {
    // sendEvent delivers the event at once, so the cursor can be read on the next line. Without a
    // button it is a hover and not a drag.
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// ---- page picture ------------------------------------------------------------------------------

TEST(Setzer, TheAdStandsInTheCornerOfTheTypeArea) {
    // A box of 400 x 600 pixels; format 11 is 330 x 487 mm (panorama 690 mm) with 7/6 columns.
    struct Case {
        TTarifArt art;
        int spalten, hoehe;
        QRect blatt;
        int spBr;
        QRect anz;
    };
    // The first row: six columns of 59 with five gaps of 2 make 364, and a margin of 2 on both
    // sides makes the sheet 368 wide. The ad of four columns is 4 * 59 + 3 * 2 = 242 wide and ends
    // 2 pixels inside the sheet: x = 7 + 368 - 2 - 242 = 131. Its 250 mm are 278 pixels at about
    // 1.112 pixels per mm, and its bottom is 285 + 278 = 563, 2 above the sheet's.
    for (const Case& c : {Case{taTS, 4, 250, {7, 19, 368, 546}, 59, {131, 285, 242, 278}},
                          Case{taAN, 2, 100, {8, 19, 366, 546}, 50, {270, 452, 102, 111}},
                          // across both pages, whatever the columns asked
                          Case{taPT, 4, 250, {8, 161, 366, 263}, 26, {10, 289, 362, 133}},
                          // 20 pixels above the bottom
                          Case{taTT, 3, 100, {7, 19, 368, 546}, 59, {192, 432, 181, 111}}}) {
        SCOPED_TRACE(int(c.art));
        TAusstattung a;
        a.Art = c.art;
        TAusTeil& t = AddFormat11(a, 1, 1);
        t.SetAnzeige(c.spalten, c.hoehe);
        QWidget box;
        TSetzer s(box, {});
        s.SetTeil(&t);
        QImage image(400, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        s.Paint(p, image.size());
        p.end();
        EXPECT_EQ(s.Blatt, c.blatt);
        EXPECT_EQ(s.SpBr, c.spBr);
        EXPECT_EQ(s.Anz, c.anz);

        const bool panorama = IsPanorama(c.art);
        const QColor paper = box.palette().color(QPalette::ToolTipBase);
        const int n = t.SpMax();
        // The middle of column i: behind the margin of 2, with one column and a gap of 2 per step.
        // For taPT, 13 columns of 26 put column 6 at 8 + 2 + 6 * 28 + 13 = 191, the middle of the
        // sheet, where the two pages meet.
        const auto columnX = [&](int i) { return c.blatt.x() + 2 + i * (c.spBr + 2) + c.spBr / 2; };
        const int above = c.blatt.y() + 4; // above every ad of the table
        EXPECT_EQ(image.pixelColor(c.anz.center()), AdColor);
        EXPECT_EQ(image.pixelColor(columnX(0), above), Silver);
        EXPECT_EQ(image.pixelColor(columnX(n / 2), above), panorama ? paper : Silver) << "gutter";
        EXPECT_EQ(image.pixelColor(c.blatt.x() + 1, above), paper) << "between the edge and the first column";
        EXPECT_EQ(image.pixelColor(c.blatt.x() - 2, c.anz.y()), Grey) << "height bar";
        // Comparing two truth values covers both kinds: the pixel left of the ad is grey on a
        // single page and must not be on a panorama, where the ad takes the whole width.
        EXPECT_EQ(image.pixelColor(c.anz.x() - 1, above) == Grey, !panorama) << "column bar";
    }
}

// Both a missing part and a part whose type area has no height must leave the picture untouched,
// so the whole image is compared with a white one.
TEST(Setzer, NothingIsDrawnWithoutAPart) {
    QWidget box;
    TSetzer s(box, {});
    TAusstattung a;
    TAusTeil& empty = AddFormat11(a, 4, 250);
    empty.SatzHoehe = 0;
    // The cast gives both list entries one type; a bare nullptr beside a pointer would not let the
    // compiler deduce the list.
    for (TAusTeil* t : {static_cast<TAusTeil*>(nullptr), &empty}) {
        s.SetTeil(t);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        s.Paint(p, image.size());
        p.end();
        EXPECT_EQ(image, [] {
            QImage white(200, 200, QImage::Format_RGB32);
            white.fill(Qt::white);
            return white;
        }());
    }
}

TEST(Setzer, DraggingTheEdgesSetsHeightAndColumns) {
    TAusstattung a;
    a.Art = taTS;
    TAusTeil& t = AddFormat11(a, 4, 250);
    QWidget box;
    box.resize(400, 600);
    int changes = 0;
    TSetzer s(box, [&] { ++changes; });
    s.SetTeil(&t);
    ASSERT_TRUE(s.Layout(box.size())); // ad (131, 285) 242 x 278, bottom 563; 59-pixel columns

    // The top edge: height = (ad bottom - mouse) / pixels per mm.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(200, 286));
    EXPECT_TRUE(s.YSel);
    // At about 1.112 pixels per mm: (563 - 229) / 1.112 = 300.4, so 300 mm.
    QTest::mouseMove(&box, QPoint(200, 229));
    EXPECT_EQ(t.Hoehe, 300);
    EXPECT_EQ(changes, 1);
    QTest::mouseMove(&box, QPoint(200, -500)); // beyond the page: the type area's height
    EXPECT_EQ(t.Hoehe, 487);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(200, -500));
    EXPECT_FALSE(s.YSel);
    t.SetAnzeige(4, 250);

    // The left edge: columns = 6 - (mouse - sheet left - 2) / column width.
    struct Case {
        int x, spalten;
    };
    changes = 0;
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(130, 400));
    EXPECT_TRUE(s.XSel);
    // Rounded to the nearest and held at 6 at most. With columns of 59, x = 131 gives 6 - 122 / 59
    // = 3.93, so 4; x = 300 gives 6 - 291 / 59 = 1.07, so 1; x = -40 gives 6.83, which would be 7
    // and stays 6.
    for (const Case& c : {Case{131, 4}, Case{70, 5}, Case{12, 6}, Case{-40, 6}, Case{300, 1}}) {
        SCOPED_TRACE(c.x);
        QTest::mouseMove(&box, QPoint(c.x, 400));
        EXPECT_EQ(t.Spalten, c.spalten);
    }
    EXPECT_EQ(changes, 3) << "only the moves that changed the ad";
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_EQ(t.Hoehe, 250);
}

// The hover and the press have to agree: where the cursor shows an arrow, the drag that follows
// must change nothing, and elsewhere its single move changes the ad once.
TEST(Setzer, TheCursorShowsWhichEdgeAPressWouldDrag) {
    struct Case {
        TTarifArt art;
        QPoint at;
        Qt::CursorShape shape;
    };
    // Normal: ad at (131, 285); panorama: ad at (10, 289).
    for (const Case& c : {Case{taTS, {200, 287}, Qt::SizeVerCursor}, Case{taTS, {132, 400}, Qt::SizeHorCursor},
                          Case{taTS, {200, 400}, Qt::ArrowCursor}, Case{taTS, {200, 290}, Qt::ArrowCursor},
                          Case{taPT, {100, 289}, Qt::SizeVerCursor}, Case{taPT, {10, 350}, Qt::ArrowCursor}}) {
        SCOPED_TRACE(testing::Message() << int(c.art) << " " << c.at.x() << "," << c.at.y());
        TAusstattung a;
        a.Art = c.art;
        TAusTeil& t = AddFormat11(a, 1, 1);
        t.SetAnzeige(4, 250);
        QWidget box;
        box.resize(400, 600);
        int changes = 0;
        TSetzer s(box, [&] { ++changes; });
        s.SetTeil(&t);
        Hover(box, c.at);
        EXPECT_EQ(box.cursor().shape(), c.shape);
        // A press where no edge is starts no drag.
        QTest::mousePress(&box, Qt::LeftButton, {}, c.at);
        QTest::mouseMove(&box, c.at + QPoint(-120, -60));
        QTest::mouseRelease(&box, Qt::LeftButton, {}, c.at + QPoint(-120, -60));
        EXPECT_EQ(changes, c.shape == Qt::ArrowCursor ? 0 : 1);
    }
}

// SFSketchRect is checked on a page of 325 x 480. The sketches end in its lower right corner, as
// format 8 does with 110 + 215 = 325 and 230 + 250 = 480. Format 0 has no sketch and gives an
// empty rectangle.
TEST(Setzer, TheSketchOfAStandardFormat) {
    // The box is 480 pixels high: one pixel per mm of the schematic page.
    struct Case {
        int art;
        QRect rect;
    };
    for (const Case& c : {Case{1, {0, 0, 325, 480}}, Case{2, {0, 240, 325, 240}}, Case{3, {165, 0, 160, 480}},
                          Case{4, {0, 320, 325, 160}}, Case{5, {220, 0, 105, 480}}, Case{6, {0, 360, 325, 120}},
                          Case{7, {165, 240, 160, 240}}, Case{8, {110, 230, 215, 250}}, Case{0, {}}}) {
        SCOPED_TRACE(c.art);
        EXPECT_EQ(SFSketchRect(c.art, QSize(400, 480)), c.rect);
    }
    EXPECT_EQ(SFSketchRect(2, QSize(400, 240)), QRect(0, 120, 162, 120))
        << "half the height, half the page (162.5 to the even)";
}

// ---- ad set-up -------------------------------------------------------------------------------------

class AnzeigeDialog : public DemoPlanTest {
protected:
    // The plan's set-up: one part per page format of the demo set.
    static std::unique_ptr<TAusstattung> Vorgabe() {
        auto a = std::make_unique<TAusstattung>();
        a->SetVorgabe();
        return a;
    }
    // A booking of the plan, booked by hand: a copy of the newspaper's default booking. (The
    // automatic booking would give the free copy up at once for a choice of its own.)
    TBuchung& Book(qint32 code) {
        TZView& v = Plan->ZView();
        v.SetBuchAuto(false);
        TBuchung* b = v.AddBuchung(*v.GetBasis(code)->Buchung());
        if (!b)
            throw std::runtime_error("the booking of " + std::to_string(code) + " is not in the plan");
        return *b;
    }
    // Picks an entry by its data and not by its place. findData gives -1 for an unknown tag, which
    // clears the choice.
    static void Choose(QComboBox& box, const QVariant& tag) { box.setCurrentIndex(box.findData(tag)); }
    static QStringList Items(const QComboBox& box) {
        QStringList l;
        for (int i = 0; i < box.count(); ++i)
            l << box.itemText(i);
        return l;
    }
};

// An insert set-up handed to the ad dialog becomes a text page in the dialog's own copy; the
// set-up passed in keeps taBE.
TEST_F(AnzeigeDialog, AnInsertSetupOpensAsTextPage) {
    const auto a = Vorgabe();
    a->SetArt(taBE);
    TfrmAnzeigeNorm d;
    d.SetVorgabe(*a);
    EXPECT_EQ(d.cmbArt->currentText(), QStringLiteral("Textseite"));
    EXPECT_EQ(d.GetAusstattung().Art, taTS);
    EXPECT_EQ(a->Art, taBE) << "the caller's set-up";
    EXPECT_EQ(d.labName->text(), QStringLiteral("Vorgabe"));
    EXPECT_EQ(d.cmbTyp->count(), int(a->Teile.size()));
    // These belong to a booking, and a default has none. isVisibleTo asks whether the widget would
    // show with the dialog; isVisible would be false for any widget here, since the dialog is
    // never shown.
    for (QWidget* w : std::initializer_list<QWidget*>{d.cmbGueltig, d.ediBrutto, d.ediHinweis, d.cmbPlatz})
        EXPECT_FALSE(w->isVisibleTo(&d)) << w->objectName().toStdString();
    EXPECT_EQ(d.pgc->currentWidget(), d.tabFrei);
}

// Four ways to open the dialog, told apart by whether there is more than one part to choose from.
// cmbTyp, cmbFix and chkAuto are enabled together or not at all.
TEST_F(AnzeigeDialog, PartChoiceOnlyWithSeveralPartsOfTheSetup) {
    TZView& v = Plan->ZView();
    v.BuchungenCount();
    const TBuchung& kombi = *v.GetBasis(7000)->Buchung(); // a combination of three formats
    ASSERT_GE(kombi.Teile.size(), 2u);
    TAusstattung one;
    AddFormat11(one, 4, 250);
    struct Case {
        const char* name;
        std::function<void(TfrmAnzeigeNorm&)> set;
        bool choice;
    };
    // The set-up from Vorgabe() is gone when the lambda returns, while the dialog is used on, so
    // this row also needs the dialog to keep its own copy.
    for (const Case& c : {Case{"default", [](TfrmAnzeigeNorm& d) { d.SetVorgabe(*Vorgabe()); }, true},
                          Case{"one part", [&](TfrmAnzeigeNorm& d) { d.SetVorgabe(one); }, false},
                          Case{"combination", [&](TfrmAnzeigeNorm& d) { d.SetBuchung(kombi); }, true},
                          Case{"part of it", [&](TfrmAnzeigeNorm& d) { d.SetBuchung(*kombi.Teile[1]); }, false}}) {
        SCOPED_TRACE(c.name);
        TfrmAnzeigeNorm d;
        c.set(d);
        EXPECT_EQ(d.cmbTyp->isEnabled(), c.choice);
        EXPECT_EQ(d.cmbFix->isEnabled(), c.choice);
        EXPECT_EQ(d.chkAuto->isEnabled(), c.choice);
        EXPECT_FALSE(d.butRef->isEnabled()) << "with Automatik";
        if (c.choice) {
            d.chkAuto->setChecked(false);
            EXPECT_TRUE(d.butRef->isEnabled());
        }
    }
    // The part edited is the reference of its own page format.
    TfrmAnzeigeNorm d;
    const TTeilBuchung& teil = *kombi.Teile[1];
    d.SetBuchung(teil);
    TTraeger t;
    GetTraeger(teil.Traeger, t);
    ASSERT_NE(d.Teil(), nullptr);
    EXPECT_EQ(d.Teil()->ZtgTyp, t.Typ());
    EXPECT_EQ(d.GetAusstattung().Referenz, t.Typ());
    EXPECT_EQ(d.labName->text(), teil.Name);
}

// Format 11 has 7 columns as taAN, 6 as taTS, 3 as taTT and 15 as taPA. An ad over the full width
// takes the full width of the new kind, so 7 becomes 6 and 6 becomes 15; a narrower one keeps its
// number, so 3 stays 3.
TEST_F(AnzeigeDialog, AnotherKindKeepsAWholePageWidth) {
    struct Case {
        TTarifArt from;
        int spalten;
        TTarifArt to;
        int expected;
    };
    for (const Case& c : {Case{taAN, 7, taTS, 6}, Case{taTS, 6, taAN, 7}, Case{taTS, 6, taPA, 15},
                          Case{taAN, 3, taTS, 3}, Case{taAN, 7, taTT, 3}, Case{taTS, 5, taAN, 5}}) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " " << c.spalten << " > " << int(c.to));
        TAusstattung a;
        a.Art = c.from;
        AddFormat11(a, c.spalten, 250);
        TfrmAnzeigeNorm d;
        d.SetVorgabe(a);
        Choose(*d.cmbArt, int(c.to));
        EXPECT_EQ(d.GetAusstattung().Art, c.to);
        EXPECT_EQ(d.Teil()->Spalten, c.expected);
        EXPECT_EQ(d.ediSp->Text(), QString::number(c.expected));
        EXPECT_EQ(d.ediSp->Max(), d.Teil()->SpMax());
    }
}

// Picking a share sets the ad's size. With Automatik it also switches Fix to afAnt; without it Fix
// stays at the afGesMM set below.
TEST_F(AnzeigeDialog, APageShareWithAutomatikFixesThePageShare) {
    struct Case {
        bool automatik;
        int item; // 0 the current share, 4 "1/2", 6 "1/4"
        TAusFix fix;
        double seiten;
    };
    for (const Case& c : {Case{true, 4, afAnt, 0.5}, Case{false, 4, afGesMM, 0.5}, Case{true, 6, afAnt, 0.25},
                          Case{false, 1, afGesMM, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.automatik << " " << c.item);
        TAusstattung a;
        a.Fix = afGesMM;
        a.Auto = c.automatik;
        AddFormat11(a, 4, 250);
        TfrmAnzeigeNorm d;
        d.SetVorgabe(a);
        d.cmbSeiten->setCurrentIndex(c.item);
        EXPECT_EQ(d.GetAusstattung().Fix, c.fix);
        EXPECT_EQ(d.Teil()->Seiten(), c.seiten);
        // The choice is an action and not a state: the list jumps back to its first entry, which
        // then shows the share reached.
        EXPECT_EQ(d.cmbSeiten->currentIndex(), 0);
        EXPECT_EQ(d.cmbSeiten->itemText(0), FormatFloat(QStringLiteral("0.000"), c.seiten));
        EXPECT_EQ(d.ediHoe->Text(), QString::number(d.Teil()->Hoehe));
    }
}

// An unreadable text leaves the old size, and a number out of range goes to the nearest limit: 999
// mm becomes the type area's 487, 99 columns become 6 and 0 becomes 1.
TEST_F(AnzeigeDialog, ATextThatIsNoNumberKeepsTheSize) {
    struct Case {
        TUpDownEdit* TfrmAnzeigeNorm::*edit;
        const char* text;
        int spalten, hoehe;
    };
    for (const Case& c : {Case{&TfrmAnzeigeNorm::ediHoe, "abc", 4, 250}, Case{&TfrmAnzeigeNorm::ediHoe, "", 4, 250},
                          Case{&TfrmAnzeigeNorm::ediHoe, "3x", 4, 250}, Case{&TfrmAnzeigeNorm::ediHoe, "300", 4, 300},
                          Case{&TfrmAnzeigeNorm::ediHoe, "999", 4, 487}, Case{&TfrmAnzeigeNorm::ediSp, "-", 4, 250},
                          Case{&TfrmAnzeigeNorm::ediSp, "2", 2, 250}, Case{&TfrmAnzeigeNorm::ediSp, "99", 6, 250},
                          Case{&TfrmAnzeigeNorm::ediSp, "0", 1, 250}}) {
        SCOPED_TRACE(c.text);
        TAusstattung a;
        AddFormat11(a, 4, 250);
        TfrmAnzeigeNorm d;
        d.SetVorgabe(a);
        (d.*c.edit)->SetText(QString::fromLatin1(c.text));
        Q_EMIT(d.*c.edit)->editingFinished();
        EXPECT_EQ(d.Teil()->Spalten, c.spalten);
        EXPECT_EQ(d.Teil()->Hoehe, c.hoehe);
        // Leaving the edit shows the part's size again.
        EXPECT_EQ(d.ediHoe->Text(), QString::number(c.hoehe));
        EXPECT_EQ(d.ediSp->Text(), QString::number(c.spalten));
    }
}

// Walks through the marks in cmbTyp: # for the reference, * for a part that was changed, blanks
// for the rest. Automatik is off, so a change to one part does not spread.
TEST_F(AnzeigeDialog, MarkersNameTheReferenceAndTheChangedParts) {
    const auto a = Vorgabe();
    ASSERT_GE(a->Teile.size(), 2u);
    a->Auto = false;
    TfrmAnzeigeNorm d;
    d.SetVorgabe(*a);
    const int ref = d.cmbTyp->currentIndex();
    const int other = ref == 0 ? 1 : 0;
    const auto name = [&](int i) { return a->Teile[std::size_t(i)]->GetName(); };
    EXPECT_EQ(d.cmbTyp->itemText(ref), QStringLiteral("#   ") + name(ref));
    EXPECT_EQ(d.cmbTyp->itemText(other), QStringLiteral("      ") + name(other));

    d.cmbTyp->setCurrentIndex(other);
    d.ediHoe->SetText(QStringLiteral("120"));
    EXPECT_EQ(d.cmbTyp->itemText(other), QStringLiteral("*    ") + name(other));
    EXPECT_EQ(d.cmbTyp->itemText(ref), QStringLiteral("#   ") + name(ref));
    const int refHoehe = a->Teile[std::size_t(ref)]->Hoehe;
    EXPECT_EQ(d.GetAusstattung().Teile[std::size_t(ref)]->Hoehe, refHoehe) << "without Automatik the others stay";

    // Makes the part shown the reference, and the old reference is then resized to it even with
    // Automatik off. The * of the part gives way to #.
    d.butRef->click();
    EXPECT_EQ(d.GetAusstattung().Referenz, a->Teile[std::size_t(other)]->ZtgTyp);
    EXPECT_EQ(d.cmbTyp->itemText(other), QStringLiteral("#   ") + name(other));
    EXPECT_EQ(d.cmbTyp->itemText(ref), QStringLiteral("      ") + name(ref));
    EXPECT_NE(d.GetAusstattung().Teile[std::size_t(ref)]->Hoehe, refHoehe) << "the others follow the reference";
    EXPECT_EQ(d.cmbTyp->currentIndex(), other);
}

// The dialog prices a preview of its own: typing a height changes the preview and the price shown,
// while the plan's booking keeps its height and cost.
TEST_F(AnzeigeDialog, TheGrossPriceFollowsEveryChangeOfABooking) {
    TBuchung& b = Book(1001);
    const double brutto = b.GetKosten(kaBrutto);
    ASSERT_GT(brutto, 0);
    TfrmAnzeigeNorm d;
    d.SetBuchung(b);
    EXPECT_EQ(d.labName->text(), b.Name);
    EXPECT_EQ(d.ediBrutto->text(), FormatFloat(QStringLiteral("#,##0.00 €;;-"), brutto));
    EXPECT_TRUE(d.ediBrutto->isVisibleTo(&d));
    EXPECT_EQ(d.cmbGueltig->currentData().toInt(), b.GVon);
    // Exactly one entry: the booking's own validity must be in the list and must not be listed
    // twice.
    EXPECT_EQ(Items(*d.cmbGueltig).filter(FormatDateTime(QStringLiteral("dd.mm.yyyy"), b.GVon)).size(), 1);

    const int hoehe = d.Teil()->Hoehe;
    d.ediHoe->SetText(QString::number(hoehe / 2));
    ASSERT_NE(d.Vorschau(), nullptr);
    EXPECT_EQ(d.Vorschau()->Hoehe, hoehe / 2);
    EXPECT_EQ(d.ediBrutto->text(), FormatFloat(QStringLiteral("#,##0.00 €;;-"), d.Vorschau()->GetKosten(kaBrutto)));
    EXPECT_LT(d.Vorschau()->GetKosten(kaBrutto), brutto);
    EXPECT_EQ(b.Hoehe, hoehe) << "the plan's booking stays as it was";
    EXPECT_EQ(b.GetKosten(kaBrutto), brutto);
}

// ClearBuchungen removes the booking the dialog was opened on. The two changes after it make the
// dialog work on its preview again, which must not need the original, as that is no longer there
// to read.
TEST_F(AnzeigeDialog, ABookingFreedWhileTheDialogIsOpenIsNeverReached) {
    TfrmAnzeigeNorm d;
    d.SetBuchung(Book(1001));
    Plan->ZView().ClearBuchungen();
    ASSERT_EQ(Plan->ZView().BuchungenCount(), 0);
    d.ediHoe->SetText(QStringLiteral("100"));
    d.cmbGueltig->setCurrentIndex(0);
    ASSERT_NE(d.Vorschau(), nullptr);
    EXPECT_EQ(d.Vorschau()->Hoehe, 100);
}

// The two pages answer GetStichtag differently: the free page gives the validity chosen, the
// standard format page the booking's own. The choice is kept while the other page is open and
// counts again on the way back.
TEST_F(AnzeigeDialog, TheStandardFormatPageHandsBackTheBookingsOwnValidity) {
    TBuchung& b = Book(1001);
    TfrmAnzeigeNorm d;
    d.SetBuchung(b);
    ASSERT_GE(d.cmbGueltig->count(), 2);
    const int other = d.cmbGueltig->currentIndex() == 0 ? 1 : 0;
    d.cmbGueltig->setCurrentIndex(other);
    const qint32 chosen = d.cmbGueltig->itemData(other).toInt();
    EXPECT_EQ(d.GetStichtag(), chosen);
    ASSERT_NE(d.Vorschau(), nullptr);
    EXPECT_EQ(d.Vorschau()->GVon, chosen) << "the preview follows the validity chosen";

    d.pgc->setCurrentWidget(d.tabSF);
    d.radSF[3]->setChecked(true);
    d.radSFSa->setChecked(true);
    d.radSFsw->setChecked(true);
    EXPECT_EQ(d.GetStichtag(), b.GVon);
    const TSFAus& sf = d.GetAusstattung().SFAus;
    EXPECT_EQ(sf, (TSFAus{true, sf13b, sftSa, faSw}));

    d.pgc->setCurrentWidget(d.tabFrei);
    EXPECT_FALSE(d.GetAusstattung().SFAus.Enabled);
    EXPECT_EQ(d.GetStichtag(), chosen);

    // Opened again on a set-up with standard formats, the dialog shows their page and buttons.
    TfrmAnzeigeNorm again;
    // The set-up is taken with the free page open, so its standard formats are off. Only after
    // Enabled is set does the dialog open on the other page, with the buttons as they were chosen
    // before.
    again.SetVorgabe(d.GetAusstattung());
    EXPECT_EQ(again.pgc->currentWidget(), again.tabFrei);
    TAusstattung sfAus;
    sfAus.Assign(d.GetAusstattung());
    sfAus.SFAus.Enabled = true;
    again.SetVorgabe(sfAus);
    EXPECT_EQ(again.pgc->currentWidget(), again.tabSF);
    EXPECT_TRUE(again.radSF[3]->isChecked());
    EXPECT_TRUE(again.radSFSa->isChecked());
    EXPECT_TRUE(again.radSFsw->isChecked());
}

// ---- insert set-up -----------------------------------------------------------------------------------

class BeilageDialog : public AnzeigeDialog {
protected:
    // An insert booking of the plan: the plan's set-up made an insert, then a newspaper booked.
    TBuchung& BookInsert(qint32 code) {
        TZView& v = Plan->ZView();
        TAusstattung a;
        // Works on a copy of the plan's set-up and hands it back whole. This comes before Book, so
        // that the newspaper's default booking is already an insert when it is copied.
        a.Assign(*v.Setup->Aus);
        a.SetArt(taBE);
        v.SetAus(a);
        TBuchung& b = Book(code);
        EXPECT_EQ(b.Art, taBE);
        return b;
    }
};

// Goes from the default to a booking and back in one dialog, so the rows hidden for the default
// have to come and go. The set-up passed in stays taTS although the dialog answers taBE.
TEST_F(BeilageDialog, TheDefaultSetupComesBackAsInsertWithoutThePriceRow) {
    const auto a = Vorgabe();
    TfrmBeilage d;
    d.SetVorgabe(*a);
    EXPECT_EQ(d.GetAusstattung().Art, taBE);
    EXPECT_EQ(a->Art, taTS);
    EXPECT_EQ(d.ediName->text(), QStringLiteral("Vorgabe"));
    EXPECT_FALSE(d.ediName->isEnabled());
    EXPECT_FALSE(d.chkGesamt->isEnabled());
    EXPECT_FALSE(d.ediAnzahl->isVisibleTo(&d));
    EXPECT_FALSE(d.panPreis->isVisibleTo(&d));
    d.adjustSize();
    const int vorgabe = d.height();

    TBuchung& b = BookInsert(1001);
    d.SetBuchung(b);
    EXPECT_EQ(d.ediName->text(), b.Name);
    EXPECT_TRUE(d.chkGesamt->isEnabled());
    EXPECT_TRUE(d.ediAnzahl->isVisibleTo(&d));
    EXPECT_TRUE(d.panPreis->isVisibleTo(&d));
    d.adjustSize();
    EXPECT_GT(d.height(), vorgabe + d.panPreis->sizeHint().height());
    EXPECT_EQ(d.ediBrutto->text(), FormatFloat(QStringLiteral("#,##0.00;;-"), b.GetKosten(kaBrutto)));
    EXPECT_EQ(d.ediAnzahl->text(), FormatFloat(QStringLiteral("0.###"), b.BKosten / 1000.0));

    // Back at the default, the height must be the same as at first: the hidden rows may leave no
    // gap.
    d.SetVorgabe(*a);
    d.adjustSize();
    EXPECT_EQ(d.height(), vorgabe);
}

TEST_F(BeilageDialog, QuantityAndWeightAsTyped) {
    TBuchung& b = BookInsert(1001);
    TfrmBeilage d;
    d.SetBuchung(b);
    ASSERT_TRUE(d.chkGesamt->isChecked());
    EXPECT_FALSE(d.ediAnzahl->isEnabled());
    QTest::mouseClick(d.chkGesamt, Qt::LeftButton);
    ASSERT_FALSE(d.chkGesamt->isChecked());
    EXPECT_TRUE(d.ediAnzahl->isEnabled());
    EXPECT_EQ(d.GetAusstattung().Auflage, qint32(b.BKosten)) << "the quantity shown, taken over";

    struct Case {
        const char* anzahl;
        qint32 auflage;
    };
    // With German separators the comma is the decimal sign and the point groups thousands: 12,5 is
    // 12500 copies, 1.250 is 1250 thousand. The result is rounded to whole copies, so 0,0004 (0.4)
    // gives 0 and 0,0006 (0.6) gives 1. A negative or unreadable text counts as 0.
    for (const Case& c : {Case{"12,5", 12500}, Case{"1.250", 1250000}, Case{"0", 0}, Case{"", 0}, Case{"abc", 0},
                          Case{"-5", 0}, Case{"0,0004", 0}, Case{"0,0006", 1}}) {
        SCOPED_TRACE(c.anzahl);
        // A row that ended at 0 leaves the whole circulation checked, so the next one starts by
        // opening the field again.
        d.chkGesamt->setChecked(false);
        d.ediAnzahl->setEnabled(true);
        d.ediAnzahl->setText(QString::fromUtf8(c.anzahl));
        Q_EMIT d.ediAnzahl->editingFinished();
        EXPECT_EQ(d.GetAusstattung().Auflage, c.auflage);
        EXPECT_EQ(d.chkGesamt->isChecked(), c.auflage == 0) << "nothing asked for is the whole circulation";
        // The generator takes the copies from the circulation: the field shows what it charges.
        EXPECT_EQ(d.ediAnzahl->text(), FormatFloat(QStringLiteral("0.###"), d.Vorschau()->BKosten / 1000.0));
    }

    struct Weight {
        const char* text;
        qint32 masse;
    };
    // Blanks around a number are dropped. A text that is no whole number gives 20, not the last
    // good weight: abc comes after 40 and still gives 20.
    for (const Weight& w :
         {Weight{"35", 35}, Weight{" 40 ", 40}, Weight{"abc", 20}, Weight{"3,5", 20}, Weight{"", 20}}) {
        SCOPED_TRACE(w.text);
        d.ediMasse->setText(QString::fromUtf8(w.text));
        Q_EMIT d.ediMasse->editingFinished();
        EXPECT_EQ(d.GetAusstattung().Masse, w.masse);
        EXPECT_EQ(d.ediMasse->text(), QString::number(w.masse));
    }
    QTest::mouseClick(d.chkMaxMasse, Qt::LeftButton);
    QTest::mouseClick(d.chkWE, Qt::LeftButton);
    EXPECT_TRUE(d.GetAusstattung().MaxMasse);
    EXPECT_TRUE(d.GetAusstattung().WE);
    EXPECT_EQ(b.Masse, 20) << "the plan's booking stays as it was";
}

// The ad dialog's free page hands back the first day of the validity; here the key date is 100
// days later, so a start on day 45000 gives 45100. Both the key date and the preview follow the
// entry chosen, but the preview's GVon is the first day itself.
TEST_F(BeilageDialog, TheKeyDateLiesAHundredDaysIntoTheValidityChosen) {
    TBuchung& b = BookInsert(1001);
    TfrmBeilage d;
    d.SetBuchung(b);
    EXPECT_EQ(d.cmbGueltig->currentData().toInt(), b.GVon);
    EXPECT_EQ(d.GetStichtag(), b.GVon + 100);
    ASSERT_GE(d.cmbGueltig->count(), 2);
    const int other = d.cmbGueltig->currentIndex() == 0 ? 1 : 0;
    d.cmbGueltig->setCurrentIndex(other);
    const qint32 von = d.cmbGueltig->itemData(other).toInt();
    EXPECT_EQ(d.GetStichtag(), von + 100);
    ASSERT_NE(d.Vorschau(), nullptr);
    EXPECT_EQ(d.Vorschau()->GVon, von);
}

} // namespace
