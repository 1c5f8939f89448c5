// tests/support/ShownBoxes.h
#pragma once
#include "gui/unAppError.h"

#include <QMessageBox>
#include <QStringList>

// The texts of the message boxes the program shows while it lives, recorded instead of shown;
// each answers OK.
class TBoxes {
public:
    TBoxes() {
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Texts << text;
            return QMessageBox::Ok;
        });
    }
    ~TBoxes() { SetMessageBox({}); }
    TBoxes(const TBoxes&) = delete;
    TBoxes& operator=(const TBoxes&) = delete;

    QStringList Texts;
};
