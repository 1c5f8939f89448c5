// tests/app/DVorlagenTest.cpp
// The print template dialog, offscreen, on format lists made by hand.
#include "TestSupport.h"
#include "base/unUpDownEdit.h"
#include "dialogs/booking/foDVorlagen.h"
#include "views/unAFormat.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Checks how the print template dialog groups ad formats into shared templates and shows both
// lists with their counts. Formats fills an optimizer, SetValues hands it to the dialog, and each
// tolerance typed for width or height is written back into that same optimizer and regroups the
// lists. Texts reads a list's rows in order, so a comparison covers content and sorting alike.
QStringList Texts(const QListWidget& l) {
    QStringList t;
    for (int i = 0; i < l.count(); ++i)
        t << l.item(i)->text();
    return t;
}

TAFormatOptimizer Formats(std::initializer_list<std::pair<double, double>> sizes) {
    TAFormatOptimizer o;
    for (const auto& [b, h] : sizes)
        o.Add(b, h);
    return o;
}

TEST(DVorlagen, APlanWithoutBookingsShowsEmptyLists) {
    TAFormatOptimizer o;
    TfrmDVorlagen d;
    d.SetValues(o);
    EXPECT_EQ(d.lstOriginal->count(), 0);
    EXPECT_EQ(d.lstOptimiert->count(), 0);
    EXPECT_EQ(d.labOriginal->text(), QStringLiteral("Original: 0"));
    EXPECT_EQ(d.labOptimiert->text(), QStringLiteral("Optimiert: 0"));
    // With no format to choose there is no deviation either, so the field stays empty instead of
    // showing zeros.
    EXPECT_EQ(d.ediDelta->text(), QString());
    EXPECT_EQ(d.speBreite->Text(), QStringLiteral("2"));
}

TEST(DVorlagen, TemplatesForTheTolerances) {
    struct Case {
        const char* breite;
        const char* hoehe;
        QStringList vorlagen;
    };
    // Formats below a millimetre apart share a template even without tolerance; a template is as
    // wide as its narrowest format and as high as its highest.
    for (const Case& c : {Case{"0", "0", {"100,0 x 50,0", "101,0 x 50,0", "101,0 x 53,0", "120,0 x 80,0"}},
                          Case{"2", "2", {"100,0 x 50,0", "101,0 x 53,0", "120,0 x 80,0"}},
                          Case{"1", "3", {"100,0 x 53,0", "120,0 x 80,0"}}, Case{"30", "30", {"100,0 x 80,0"}}}) {
        SCOPED_TRACE(testing::Message() << c.breite << " " << c.hoehe);
        TAFormatOptimizer o = Formats({{100.0, 50.0}, {100.4, 50.2}, {101.0, 50.0}, {101.2, 53.0}, {120.0, 80.0}});
        TfrmDVorlagen d;
        d.SetValues(o);
        // Typed after SetValues, which puts both tolerances back to 2.
        d.speBreite->SetText(QString::fromLatin1(c.breite));
        d.speHoehe->SetText(QString::fromLatin1(c.hoehe));
        EXPECT_EQ(Texts(*d.lstOriginal),
                  (QStringList{"100,0 x 50,0", "100,4 x 50,2", "101,0 x 50,0", "101,2 x 53,0", "120,0 x 80,0"}));
        EXPECT_EQ(Texts(*d.lstOptimiert), c.vorlagen);
        EXPECT_EQ(d.labOriginal->text(), QStringLiteral("Original: 5"));
        EXPECT_EQ(d.labOptimiert->text(), QStringLiteral("Optimiert: %1").arg(c.vorlagen.size()));
    }
}

TEST(DVorlagen, OnlyAWholeToleranceUpTo30Regroups) {
    TAFormatOptimizer o = Formats({{100.0, 50.0}, {104.0, 50.0}});
    TfrmDVorlagen d;
    d.SetValues(o);
    struct Case {
        const char* text;
        qint32 delta;
    };
    // The order matters: the dialog stays open, so each refused text must leave the 5 of the first
    // case in place. 30 and 0 are the accepted limits.
    for (const Case& c :
         {Case{"5", 5}, Case{"45", 5}, Case{"x", 5}, Case{"", 5}, Case{"-1", 5}, Case{"30", 30}, Case{"0", 0}}) {
        SCOPED_TRACE(c.text);
        d.speBreite->SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(o.BDelta, c.delta);
        // The widths are 4 mm apart, so 5 and 30 give one template and 0 gives two.
        EXPECT_EQ(d.lstOptimiert->count(), c.delta >= 4 ? 1 : 2);
    }
    // Opened again, the tolerances are 2 mm again.
    d.SetValues(o);
    EXPECT_EQ(o.BDelta, 2);
    EXPECT_EQ(o.HDelta, 2);
    EXPECT_EQ(d.speBreite->Text(), QStringLiteral("2"));
    EXPECT_EQ(d.speHoehe->Text(), QStringLiteral("2"));
}

TEST(DVorlagen, TheDeviationOfTheChosenFormat) {
    TAFormatOptimizer o = Formats({{100.0, 50.0}, {100.4, 50.2}, {101.5, 51.0}, {120.0, 80.0}});
    TfrmDVorlagen d;
    d.SetValues(o); // 2 mm: the first three share the template 100 x 51
    ASSERT_EQ(Texts(*d.lstOptimiert), (QStringList{"100,0 x 51,0", "120,0 x 80,0"}));
    EXPECT_EQ(d.lstOriginal->currentRow(), 0);
    // The deviation is template minus format: 100 - 100 wide and 51 - 50 high.
    EXPECT_EQ(d.ediDelta->text(), QStringLiteral("0,0 x 1,0"));

    d.lstOriginal->setCurrentRow(2);
    // setCurrentRow doesn't emit itemClicked, so the test sends the click itself. Here 100 - 101.5
    // gives -1.5, taken from the unrounded format.
    Q_EMIT d.lstOriginal->itemClicked(d.lstOriginal->item(2));
    EXPECT_EQ(d.ediDelta->text(), QStringLiteral("-1,5 x 0,0"));
    EXPECT_EQ(d.lstOptimiert->currentRow(), 0) << "its template";
    EXPECT_EQ(d.lstOriginal->currentRow(), 2) << "the choice stays over the refill";

    d.lstOptimiert->setCurrentRow(1);
    Q_EMIT d.lstOptimiert->itemClicked(d.lstOptimiert->item(1));
    EXPECT_EQ(d.lstOriginal->currentRow(), 3) << "the template's first format";
    EXPECT_EQ(d.ediDelta->text(), QStringLiteral("0,0 x 0,0"));

    d.speHoehe->SetText(QStringLiteral("0"));
    d.butOK->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(o.HDelta, 0);
}

} // namespace
