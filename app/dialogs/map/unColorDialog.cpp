// app/dialogs/map/unColorDialog.cpp
#include "dialogs/map/unColorDialog.h"

#include "gui/unGuiUtils.h"
#include "plan/unPlan.h"

#include <QColorDialog>
#include <QStringList>

namespace {

// Lets the planner pick a colour while keeping the custom colours with the plan. ExecColorDialog
// loads the text in DialogColors into Qt's custom colour slots, asks either the installed function
// or QColorDialog, and on confirmation reads the slots back into DialogColors; a cancel leaves
// that text alone. The static function here is the switch between the two dialogs, shared by all
// callers and empty until SetColorDialog fills it.
TColorDialogFunc& ColorDialogFunc() {
    static TColorDialogFunc func;
    return func;
}

} // namespace

void SetColorDialog(TColorDialogFunc func) { ColorDialogFunc() = std::move(func); }

void DialogColorsToDialog(const QString& text) {
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        // "ColorA=FFFFFF": the letter is the slot, A to P.
        if (line.size() < 8 || !line.startsWith(QStringLiteral("Color")) || line.at(6) != u'=')
            continue;
        // "ColorC=0000FF" gives slot 2 and value 255, red in the low byte. A small letter lands at
        // 32 or above and fails the slot check below.
        const int slot = line.at(5).unicode() - u'A';
        bool ok = false;
        const uint value = line.mid(7).toUInt(&ok, 16);
        if (ok && slot >= 0 && slot < QColorDialog::customCount() && value <= 0xFFFFFFu)
            QColorDialog::setCustomColor(slot, ColorFromRef(TColor(value)));
    }
}

QString DialogColorsFromDialog() {
    QStringList lines;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        lines << QStringLiteral("Color") + QChar(u'A' + i) + u'=' +
                     QString::number(ColorToRef(QColorDialog::customColor(i)) & 0xFFFFFFu, 16)
                         .rightJustified(6, u'0')
                         .toUpper();
    // Lines end as the plan files have always had them.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool ExecColorDialog(QWidget* parent, TColor& color) {
    DialogColorsToDialog(DialogColors);
    if (ColorDialogFunc()) {
        if (!ColorDialogFunc()(parent, color))
            return false;
    } else {
        const QColor c = QColorDialog::getColor(ColorFromRef(color), parent);
        if (!c.isValid())
            return false;
        color = ColorToRef(c);
    }
    DialogColors = DialogColorsFromDialog();
    return true;
}
