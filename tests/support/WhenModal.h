// tests/support/WhenModal.h
#pragma once
#include <QApplication>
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

// The dialog as the class the test expects; another one fails the test's step.
template <class D> D& As(QDialog& d) {
    auto* typed = dynamic_cast<D*>(&d);
    if (!typed)
        throw std::runtime_error("another dialog");
    return *typed;
}
