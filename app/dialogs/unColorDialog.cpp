// app/dialogs/unColorDialog.cpp
#include "dialogs/unColorDialog.h"

#include "gui/unGuiUtils.h"
#include "plan/unPlan.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QStringList>

namespace {

// Opens Qt's colour and font dialogs, or asks a replacement function when one is installed.
// ChooseColor loads the plan's text DialogColors into the custom colour slots, shows the dialog
// and, on OK, writes the slots back as text. The slots belong to QColorDialog and are shared by
// the whole application, so they are loaded again before the dialog opens.
std::function<bool(TColor&)>& ColorChooser() {
    static std::function<bool(TColor&)> chooser;
    return chooser;
}

std::function<bool(QFont&)>& FontChooser() {
    static std::function<bool(QFont&)> chooser;
    return chooser;
}

} // namespace

void SetColorChooser(std::function<bool(TColor&)> chooser) { ColorChooser() = std::move(chooser); }
void SetFontChooser(std::function<bool(QFont&)> chooser) { FontChooser() = std::move(chooser); }

// Pure red in slot 0 has the value FF, which is padded to "ColorA=0000FF".
QString CustomColorsText() {
    QStringList lines;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        lines << QStringLiteral("Color%1=%2")
                     .arg(QChar(u'A' + i), QString::number(ColorToRef(QColorDialog::customColor(i)), 16)
                                               .rightJustified(6, u'0')
                                               .toUpper());
    return lines.join(QStringLiteral("\r\n"));
}

void SetCustomColors(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        // Eight characters are the least that hold "Color", a letter, "=" and one digit; the
        // length test also keeps l[5] and l[6] in range.
        if (l.size() < 8 || !l.startsWith(QStringLiteral("Color"), Qt::CaseInsensitive) || l[6] != u'=')
            continue;
        const int i = l[5].toUpper().unicode() - u'A';
        bool ok = false;
        const uint value = l.mid(7).toUInt(&ok, 16);
        // A character before "A" gives a negative index and is skipped; slots without a usable
        // line keep their present colour.
        if (ok && i >= 0 && i < QColorDialog::customCount())
            QColorDialog::setCustomColor(i, ColorFromRef(TColor(value & 0xFFFFFFu)));
    }
}

bool ChooseColor(QWidget* parent, TColor& color) {
    if (ColorChooser())
        return ColorChooser()(color);
    SetCustomColors(DialogColors);
    const QColor chosen = QColorDialog::getColor(ColorFromRef(color), parent);
    if (!chosen.isValid())
        return false;
    DialogColors = CustomColorsText();
    color = ColorToRef(chosen);
    return true;
}

bool ChooseFont(QWidget* parent, QFont& font) {
    if (FontChooser())
        return FontChooser()(font);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok)
        font = chosen;
    return ok;
}
