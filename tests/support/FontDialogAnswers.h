// tests/support/FontDialogAnswers.h
#pragma once
#include "gui/unFontDialog.h"

#include <QDialog>
#include <QFontDialog>
#include <QListView>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

// The ways a planner leaves the font dialog as it was: OK, and Enter in the family list (which Qt's
// own chooser takes as its end). Every caller must keep the font exactly as stored either way.
struct TFontDialogAnswer {
    const char* name;
    std::function<void(TFontColorDialog&)> act;
};

inline std::vector<TFontDialogAnswer> FontDialogLeftAsItWas() {
    return {
        {"OK", [](TFontColorDialog& d) { d.accept(); }},
        {"Enter in the family list",
         [](TFontColorDialog& d) {
             QListView* families = d.Fonts->findChild<QListView*>();
             ASSERT_TRUE(families);
             families->setFocus();
             QTest::keyClick(families, Qt::Key_Return);
             EXPECT_EQ(d.result(), QDialog::Accepted);
         }},
    };
}
