// app/base/unUpDownEdit.cpp
#include "base/unUpDownEdit.h"

#include <QLineEdit>

#include <algorithm>

// A spin box that keeps its number only as text in the line edit. Value parses that text, SetValue
// writes it, and stepBy does one after the other; every change of the text leaves as TextChanged.
TUpDownEdit::TUpDownEdit(int min, int max, int maxLength, QWidget* parent)
    : QAbstractSpinBox(parent), FMin(min), FMax(std::max(min, max)) {
    lineEdit()->setMaxLength(maxLength);
    // The text stays as typed when the edit loses the focus.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { Q_EMIT TextChanged(); });
}

void TUpDownEdit::SetMax(int max) { FMax = std::max(FMin, max); }

QString TUpDownEdit::Text() const { return lineEdit()->text(); }

void TUpDownEdit::SetText(const QString& text) {
    // Setting an equal text would still move the cursor to the end while the planner types.
    if (text != lineEdit()->text())
        lineEdit()->setText(text);
}

bool TUpDownEdit::Value(int& value) const {
    bool ok = false;
    const int v = Text().trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

void TUpDownEdit::stepBy(int steps) {
    int v = FMin;
    // Added as qint64 so that a large step cannot overflow; a typed number beyond FMax comes back
    // to FMax.
    if (Value(v))
        v = std::clamp<qint64>(qint64(v) + steps, FMin, FMax);
    SetValue(v);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TUpDownEdit::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    int v = 0;
    if (!Value(v))
        return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    if (v < FMax)
        e |= StepUpEnabled;
    if (v > FMin)
        e |= StepDownEnabled;
    return e;
}
