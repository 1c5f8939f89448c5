// tests/support/WhenModal.h
#pragma once
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

// Runs act on the next dialog that opens modally, from inside its event loop, so that a test can
// answer a dialog the code under test opens with exec(). A dialog that act leaves open is
// cancelled, so that a failing test ends.
inline void WhenModal(std::function<void(QDialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog open";
            return;
        }
        act(*d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d->reject();
        }
    });
}

// Answers the next page setup dialog with the paper whose name begins with paper ("B7"), OK.
inline void WhenPageSetupChooses(const QString& paper) {
    WhenModal([paper](QDialog& d) {
        auto* sizes = d.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        ASSERT_NE(sizes, nullptr);
        const int i = sizes->findText(paper, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << paper.toStdString();
        sizes->setCurrentIndex(i);
        d.accept();
    });
}

// The dialog as the class the test expects; another one fails the test's step.
template <class D> D& As(QDialog& d) {
    auto* typed = dynamic_cast<D*>(&d);
    if (!typed)
        throw std::runtime_error("another dialog");
    return *typed;
}
