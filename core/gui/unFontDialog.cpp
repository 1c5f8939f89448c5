#include "gui/unFontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFontColorDialog::TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent, const QString& title,
                                   TFontColorFunc chooseColor)
    : QDialog(parent), FChooseColor(std::move(chooseColor)) {
    setWindowTitle(title);
    // Qt's own dialog as a part of this one: its lists and sample, without its buttons.
    Fonts = new QFontDialog(font, this);
    Fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    Fonts->setWindowFlags(Qt::Widget);
    Fonts->setCurrentFont(font);

    butColor = new QPushButton(QStringLiteral("Farbe..."), this);
    butColor->setObjectName(QStringLiteral("butColor"));
    labColor = new QLabel(this);
    labColor->setFrameShape(QFrame::Panel);
    labColor->setFrameShadow(QFrame::Sunken);
    labColor->setAutoFillBackground(true);
    labColor->setMinimumSize(48, 20);
    connect(butColor, &QPushButton::clicked, this, [this] {
        QColor c = FColor;
        bool ok = false;
        if (FChooseColor) {
            ok = FChooseColor(this, c);
        } else {
            c = QColorDialog::getColor(FColor, this, QStringLiteral("Farbe"));
            ok = c.isValid();
        }
        if (ok)
            SetColor(c);
    });
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(butColor);
    colorRow->addWidget(labColor);
    colorRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    SetColor(color);
}

QFont TFontColorDialog::SelectedFont() const { return Fonts->currentFont(); }

void TFontColorDialog::SetColor(const QColor& color) {
    FColor = color;
    QPalette pal = labColor->palette();
    pal.setColor(QPalette::Window, color);
    labColor->setPalette(pal);
}

bool ExecFontDialog(QWidget* parent, QFont& font, QColor& color, const QString& title, TFontColorFunc chooseColor) {
    TFontColorDialog dialog(font, color, parent, title, std::move(chooseColor));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.SelectedFont();
    color = dialog.SelectedColor();
    return true;
}
