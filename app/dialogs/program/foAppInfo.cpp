// app/dialogs/program/foAppInfo.cpp
#include "dialogs/program/foAppInfo.h"

#include "settings/unReg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Paints a square, frameless box with a newspaper picture and serves it as about box or splash
// window. ShowInfo runs it as a modal dialog; ShowSplash shows it and lets the caller go on. Both
// centre it first, and showEvent fills in the version before the box appears. The picture is drawn
// in fixed pixel positions made for BoxSize, so a change of the size needs new positions in
// paintEvent.
constexpr int BoxSize = 709;
const QColor TextColor(0, 18, 95);
const QColor Band(164, 196, 235);
const QColor Light(217, 234, 247);

} // namespace

TfrmAppInfo::TfrmAppInfo(const TReg& reg, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Reg(reg) {
    setObjectName(QStringLiteral("frmAppInfo"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(BoxSize, BoxSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 0, 40, 36);
    // The stretch pushes both labels to the lower edge, under the painted texts, the last of which
    // ends at 565 of the 709 pixels.
    layout->addStretch(1);
    labCopyright = new QLabel(TReg::AppCopyright(), this);
    labCopyright->setObjectName(QStringLiteral("labCopyright"));
    labVer = new QLabel(this);
    labVer->setObjectName(QStringLiteral("labVer"));
    for (QLabel* l : {labCopyright, labVer}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, TextColor);
        l->setPalette(p);
        l->setAlignment(Qt::AlignHCenter);
        // A click on a label closes the box like one on the picture.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(l);
    }
}

QString TfrmAppInfo::VersionText() const {
    return Reg.AppVersion(true) + QStringLiteral(" * Entwicklung: Velanto Software");
}

void TfrmAppInfo::CenterOnScreen() {
    // The screen's centre less the box's own centre gives the top left corner: with 1920 x 1040
    // available at the origin, (959, 519) - (354, 354) = (605, 165). Without a screen the box
    // stays where it is.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmAppInfo::ShowInfo() {
    CenterOnScreen();
    exec();
}

void TfrmAppInfo::ShowSplash() {
    CenterOnScreen();
    show();
    raise();
    // Paints right now instead of waiting for the event loop, which may not run yet while the
    // splash is up.
    repaint();
}

void TfrmAppInfo::showEvent(QShowEvent* event) {
    labVer->setText(VersionText());
    QDialog::showEvent(event);
}

// The base class is not called, so Enter and Escape get no treatment of their own and close the
// box like any other key.
void TfrmAppInfo::keyPressEvent(QKeyEvent* /*event*/) { close(); }

void TfrmAppInfo::mousePressEvent(QMouseEvent* /*event*/) { close(); }

// The picture: a newspaper page over a map of booked areas, and the program's name.
void TfrmAppInfo::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all = rect();
    p.fillRect(all, Qt::white);

    // A band of areas across the upper half, some of them booked.
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, Light);
    sky.setColorAt(1, Qt::white);
    // The gradient reaches white at 360, where the filled area ends, so no edge shows against the
    // white ground.
    p.fillRect(QRectF(0, 0, all.width(), 360), sky);
    const QPointF cells[] = {{90, 110},  {190, 70},  {300, 120}, {410, 80},  {520, 130}, {620, 90},
                             {140, 220}, {250, 200}, {360, 240}, {470, 210}, {580, 250}};
    int i = 0;
    for (const QPointF& c : cells) {
        QPainterPath hex;
        for (int k = 0; k < 6; ++k) {
            // Corners at 30, 90, 150 degrees and so on put a point at top and bottom; the first
            // one of the cell at (90, 110) is about (143.7, 141).
            const double a = (60.0 * k + 30.0) * M_PI / 180.0;
            const QPointF pt = c + QPointF(62 * std::cos(a), 62 * std::sin(a));
            k == 0 ? hex.moveTo(pt) : hex.lineTo(pt);
        }
        hex.closeSubpath();
        // 7 leaves 1 when divided by 3, so this picks each third cell: 0, 3, 6 and 9.
        const bool booked = (i * 7) % 3 == 0;
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(booked ? Band : QColor(234, 242, 250));
        p.drawPath(hex);
        ++i;
    }

    // A newspaper page.
    const QRectF page(250, 150, 210, 270);
    // The shadow comes first, 8 pixels to the right and down, so that the page covers all but its
    // rim.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(page.translated(8, 8), 4, 4);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(140, 160, 190), 1.5));
    p.drawRoundedRect(page, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(TextColor);
    p.drawRect(QRectF(page.left() + 18, page.top() + 18, page.width() - 36, 22));
    p.setBrush(QColor(200, 210, 225));
    for (int col = 0; col < 3; ++col)
        for (int line = 0; line < 9; ++line) {
            const double x = page.left() + 18 + col * 60;
            const double y = page.top() + 58 + line * 20;
            p.drawRect(QRectF(x, y, line % 4 == 3 ? 30 : 50, 8));
        }
    p.setBrush(QColor(255, 213, 71));
    p.drawRect(QRectF(page.left() + 78, page.top() + 138, 110, 70));

    // The name.
    QFont big = font();
    big.setPixelSize(86);
    big.setBold(true);
    p.setFont(big);
    p.setPen(TextColor);
    p.drawText(QRectF(0, 430, all.width(), 100), Qt::AlignCenter, TReg::AppName());
    QFont sub = font();
    sub.setPixelSize(24);
    p.setFont(sub);
    p.drawText(QRectF(0, 525, all.width(), 40), Qt::AlignCenter, QStringLiteral("Tageszeitungsplanung"));

    p.setPen(QPen(QColor(190, 200, 215), 1));
    // Without this the frame would be filled with the yellow brush still set and hide the whole
    // picture.
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
}
