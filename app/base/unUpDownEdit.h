// app/base/unUpDownEdit.h
#pragma once
#include <QAbstractSpinBox>

// A number edit with up and down arrows whose text belongs to the planner: anything may be
// typed (up to MaxLength characters), and whoever reads it decides what a text that is no number
// means. The arrows, the arrow keys and the wheel step the number within Min..Max; a text that
// is no number steps from Min.
class TUpDownEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    TUpDownEdit(int min, int max, int maxLength, QWidget* parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetMax(int max);

    QString Text() const;
    void SetText(const QString& text);
    void SetValue(int value) { SetText(QString::number(value)); }
    // The whole number the text holds; false when it holds none.
    bool Value(int& value) const;

    void stepBy(int steps) override;

Q_SIGNALS:
    // The text changed, typed or stepped.
    void TextChanged();

protected:
    StepEnabled stepEnabled() const override;

private:
    int FMin;
    int FMax;
};
