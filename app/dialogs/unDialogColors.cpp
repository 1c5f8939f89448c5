// app/dialogs/unDialogColors.cpp
#include "dialogs/unDialogColors.h"

#include "gui/unGuiUtils.h"
#include "plan/unPlan.h"

#include <QColorDialog>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {
// Moves the sixteen custom colours between Qt's colour dialog and the plan's text DialogColors,
// and runs the dialog between the two steps. PickColor fills the slots from the text, and after OK
// it stores them back before it hands out the chosen colour; a cancel leaves both the text and the
// caller's colour alone.
constexpr TColor White = 0xFFFFFF;
constexpr int CustomColors = 16;
} // namespace

void CustomColorsFromText(const QString& text) {
    std::array<TColor, CustomColors> colors;
    colors.fill(White);
    // In multiline mode "$" matches before a line feed, so the optional "\r" lets CR LF text match
    // too.
    static const QRegularExpression line(QStringLiteral("^Color([A-P])=([0-9A-Fa-f]{1,8})\\r?$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // "ColorC=FF" sets entry 2 to 0xFF; a later line with the same letter wins.
        colors[std::size_t(m.captured(1).at(0).unicode() - u'A')] = TColor(m.captured(2).toUInt(nullptr, 16));
    }
    for (int i = 0; i < std::min(QColorDialog::customCount(), CustomColors); ++i)
        QColorDialog::setCustomColor(i, ColorFromRef(colors[std::size_t(i)]));
}

QString CustomColorsToText() {
    QStringList lines;
    for (int i = 0; i < std::min(QColorDialog::customCount(), CustomColors); ++i)
        lines << QStringLiteral("Color") + QChar(u'A' + i) + QLatin1Char('=') +
                     QString::number(ColorToRef(QColorDialog::customColor(i)), 16).toUpper().rightJustified(6, u'0');
    return lines.join(QStringLiteral("\r\n"));
}

bool PickColor(QWidget* parent, TColor& color) {
    CustomColorsFromText(DialogColors);
    const QColor chosen = QColorDialog::getColor(ColorFromRef(color), parent);
    if (!chosen.isValid())
        return false;
    DialogColors = CustomColorsToText();
    color = ColorToRef(chosen);
    return true;
}
