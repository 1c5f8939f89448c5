// core/gui/unGuiUtils.cpp
#include "gui/unGuiUtils.h"

#include "gui/unAppError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>

#include <cmath>

bool IsOpenableUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto") ||
           url.isLocalFile();
}

namespace {

// The desktop's opener, as Qt's desktop services start it; ORV_OPENER names another program.
QString OpenerProgram() {
    const QString own = qEnvironmentVariable("ORV_OPENER");
    return own.isEmpty() ? QStringLiteral("xdg-open") : own;
}

int Running = 0;

} // namespace

void ShellOpen(const QString& target, const QString& failText) {
    // A plain path is a local file; anything with a scheme is checked as an address.
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    if (!IsOpenableUrl(url))
        RaiseError(QStringLiteral("\"%1\" wird nicht geöffnet: nur Web- und Mail-Adressen und Dateien sind erlaubt")
                       .arg(target));
    // The opener says by its exit code whether a program took the file: started is not opened.
    // It is watched from the event loop, since it may wait for the program it starts. One still
    // running when the program ends is ended with it; the program it started stays open.
    const QString fail = failText.isEmpty() ? QStringLiteral("Error at Shellexecute: 2") : failText;
    auto* p = new QProcess(QCoreApplication::instance());
    p->setProgram(OpenerProgram());
    // An absolute path or an address with its scheme: never taken for an option.
    p->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    const auto done = [p, fail](bool failed) {
        --Running;
        p->deleteLater();
        if (failed)
            ShowError(fail);
    };
    QObject::connect(p, &QProcess::finished, p, [done](int code, QProcess::ExitStatus status) {
        done(status != QProcess::NormalExit || code != 0);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [done](QProcess::ProcessError error) {
        // A crash is followed by finished; only a failed start ends here.
        if (error == QProcess::FailedToStart)
            done(true);
    });
    ++Running;
    p->start();
}

int ShellOpenersRunning() { return Running; }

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
