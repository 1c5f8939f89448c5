// core/gui/unGuiUtils.cpp
#include "gui/unGuiUtils.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>

#include <cmath>

bool IsOpenableUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto") ||
           url.isLocalFile();
}

void ShellOpen(const QString& target) {
    // A plain path is a local file; anything with a scheme is checked as an address.
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    if (!IsOpenableUrl(url))
        RaiseError(QStringLiteral("\"%1\" wird nicht geöffnet: nur Web- und Mail-Adressen und Dateien sind erlaubt")
                       .arg(target));
    if (!QDesktopServices::openUrl(url))
        RaiseError(QStringLiteral("Error at Shellexecute: 2"));
}

QColor ColorFromRef(TColor color) {
    if ((color & 0xFF000000u) != 0) {
        // System colours keep their meaning through the palette.
        const QPalette pal = QGuiApplication::palette();
        switch (color & 0xFFu) {
        case 5: return pal.color(QPalette::Base); // window
        case 8: return pal.color(QPalette::Text); // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button); // button face
        case 16: return pal.color(QPalette::Mid);    // button shadow
        case 18: return pal.color(QPalette::ButtonText);
        case 23: return pal.color(QPalette::ToolTipText); // info text
        case 24: return pal.color(QPalette::ToolTipBase); // info background
        default: return pal.color(QPalette::WindowText);
        }
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor ColorToRef(const QColor& color) {
    const QColor c = color.toRgb();
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

void InstallFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

TFontRec FontToRec(const QFont& font, const QColor& color) {
    TFontRec r;
    r.Name = font.family().left(TFontRec::MaxName);
    r.Style = (font.bold() ? TFontRec::fsBold : 0) | (font.italic() ? TFontRec::fsItalic : 0) |
              (font.underline() ? TFontRec::fsUnderline : 0) | (font.strikeOut() ? TFontRec::fsStrikeOut : 0);
    const int px = font.pixelSize() > 0 ? font.pixelSize() : int(std::lrint(font.pointSizeF() * 96.0 / 72.0));
    r.Height = px == 0 ? 1 : -px;
    r.Color = ColorToRef(color);
    return r;
}

QFont RecToFont(const TFontRec& rec, double factor) {
    QFont f(rec.Name);
    f.setBold(rec.Style & TFontRec::fsBold);
    f.setItalic(rec.Style & TFontRec::fsItalic);
    f.setUnderline(rec.Style & TFontRec::fsUnderline);
    f.setStrikeOut(rec.Style & TFontRec::fsStrikeOut);
    long h = std::lrint(rec.Height * factor);
    if (h == 0)
        h = 1;
    f.setPixelSize(int(std::labs(h)));
    return f;
}

QString TLineEditBox::Text() const { return Edit.text(); }
bool TLineEditBox::CanFocus() const { return Edit.isVisible() && Edit.isEnabled(); }
void TLineEditBox::SetFocus() { Edit.setFocus(); }
void TLineEditBox::SelectAll() { Edit.selectAll(); }

double EditToFloat(QLineEdit& edit) {
    TLineEditBox box(edit);
    return EditToFloat(static_cast<IEditBox&>(box));
}

qint32 EditToInt(QLineEdit& edit) {
    TLineEditBox box(edit);
    return EditToInt(static_cast<IEditBox&>(box));
}

qint32 EditToIntRange(QLineEdit& edit, qint32 min, qint32 max) {
    TLineEditBox box(edit);
    return EditToIntRange(static_cast<IEditBox&>(box), min, max);
}
