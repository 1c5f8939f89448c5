#include "gui/unFontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Qt's font dialog as a part of another dialog. Where it would end itself (Enter in its lists,
// Esc) it ends its owner instead of hiding alone and leaving the owner without a chooser; Enter
// in its size field goes on to the owner's default button.
class TFontChooser : public QFontDialog {
public:
    explicit TFontChooser(QDialog& owner) : QFontDialog(&owner), Owner(owner) {}
    void done(int result) override { Owner.done(result); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->ignore();
            return;
        }
        QFontDialog::keyPressEvent(e);
    }

private:
    QDialog& Owner;
};

// The font as the chooser can show it: a family that is not installed becomes the family that
// draws it, so that the chooser finds it with its styles instead of a list's first entry.
QFont ShownFont(const QFont& font) {
    QFont shown = font;
    if (!QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive))
        shown.setFamily(QFontInfo(font).family());
    // The style by its name in that family ("Book", "Regular"), which the chooser looks for.
    shown.setStyleName(QFontInfo(shown).styleName());
    return shown;
}

} // namespace

TFontColorDialog::TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent, const QString& title,
                                   TFontColorFunc chooseColor)
    : QDialog(parent), FFont(font), FChooseColor(std::move(chooseColor)) {
    setWindowTitle(title);
    // Qt's own dialog as a part of this one: its lists and sample, without its buttons.
    Fonts = new TFontChooser(*this);
    Fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    Fonts->setWindowFlags(Qt::Widget);
    // Its hidden OK would stay this dialog's default button, and Enter would find no button.
    for (QPushButton* b : Fonts->findChildren<QPushButton*>()) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
    Fonts->setCurrentFont(ShownFont(font));
    FShown = Fonts->currentFont();
    // Qt names its sample text; without it the swatch alone shows the colour.
    Sample = Fonts->findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));

    butColor = new QPushButton(QStringLiteral("Farbe..."), this);
    butColor->setObjectName(QStringLiteral("butColor"));
    // It keeps the focus after a colour was chosen; Enter there is still OK, Space opens it.
    butColor->setAutoDefault(false);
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
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    SetColor(color);
}

QFont TFontColorDialog::SelectedFont() const {
    // What the planner left as the chooser showed it stays as stored: the stand-in's family name,
    // a size rounded to whole points or a style the stand-in lacks would change the plan.
    const QFont now = Fonts->currentFont();
    QFont font = FFont;
    if (now.family() != FShown.family())
        font.setFamily(now.family());
    if (now.weight() != FShown.weight() || now.style() != FShown.style()) {
        font.setWeight(now.weight());
        font.setStyle(now.style());
    }
    if (now.pointSizeF() != FShown.pointSizeF())
        font.setPointSizeF(now.pointSizeF());
    if (now.underline() != FShown.underline())
        font.setUnderline(now.underline());
    if (now.strikeOut() != FShown.strikeOut())
        font.setStrikeOut(now.strikeOut());
    return font;
}

void TFontColorDialog::SetColor(const QColor& color) {
    FColor = color;
    QPalette pal = labColor->palette();
    pal.setColor(QPalette::Window, color);
    labColor->setPalette(pal);
    if (Sample) {
        QPalette sample = Sample->palette();
        sample.setColor(QPalette::Text, color);
        Sample->setPalette(sample);
    }
}

bool ExecFontDialog(QWidget* parent, QFont& font, QColor& color, const QString& title, TFontColorFunc chooseColor) {
    TFontColorDialog dialog(font, color, parent, title, std::move(chooseColor));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.SelectedFont();
    color = dialog.SelectedColor();
    return true;
}
