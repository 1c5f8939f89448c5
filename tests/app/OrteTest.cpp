// tests/app/OrteTest.cpp
// The locations tab's dialogs, offscreen.
#include "TestSupport.h"
#include "gui/unAppError.h"
#include "tabs/orte/foOGebiete.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class OGebieteDialog : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { SetMessageBox({}); }

    TfrmOGebiete D{TDialogEnv{}};
    QStringList Boxes;
};

TEST_F(OGebieteDialog, OkNeedsAConditionAndRadiusAndPostcodesExcludeEachOther) {
    EXPECT_TRUE(D.rbAlle->isChecked());
    EXPECT_TRUE(D.rbErsetzen->isChecked());
    EXPECT_EQ(D.ediRadius->text(), QStringLiteral("20"));
    // Clicks in turn, then OK, radius box, and the three boxes.
    struct Case { QCheckBox* click; bool ok, edit, radius, plz, belegte; };
    for (const Case& c : {Case{D.chkPLZinGem, true, false, false, true, false},  // unchecks the radius
                          Case{D.chkRadius, true, true, true, false, false},     // and back
                          Case{D.chkRadius, false, false, false, false, false},  // nothing left
                          Case{D.chkBelegte, true, false, false, false, true},
                          Case{D.chkPLZinGem, true, false, false, true, true},
                          Case{D.chkRadius, true, true, true, false, true}}) {
        SCOPED_TRACE(c.click->text().toStdString());
        c.click->click();
        EXPECT_EQ(D.butOK->isEnabled(), c.ok);
        EXPECT_EQ(D.ediRadius->isEnabled(), c.edit);
        EXPECT_EQ(D.chkRadius->isChecked(), c.radius);
        EXPECT_EQ(D.chkPLZinGem->isChecked(), c.plz);
        EXPECT_EQ(D.chkBelegte->isChecked(), c.belegte);
    }
}

TEST_F(OGebieteDialog, ARadiusThatIsNoPositiveNumberKeepsTheDialogOpen) {
    struct Case { const char* text; bool ok; double radius; };
    for (const Case& c : {Case{"abc", false, 0}, Case{"-5", false, 0}, Case{"0", false, 0}, Case{"12,5", true, 12.5}}) {
        SCOPED_TRACE(c.text);
        Boxes.clear();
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
    EXPECT_EQ(D.Radius, -1);
}

} // namespace
