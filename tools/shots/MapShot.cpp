// tools/shots/MapShot.cpp
// Not a test: draws the pictures of the map in docs/ from a demo data set (run by hand, see the
// README): the country with every municipality coloured by a theme and one state booked, and a
// close-up of that state with labels.
//
//     QT_QPA_PLATFORM=offscreen build/ci/bin/MapShot /work/demo/full docs
#include "MapWorld.h"
#include "gui/unGuiUtils.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "views/unGView.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

// The map around a cell at a magnification, as a screen at 96 pixels per inch shows it.
void Shot(TMap& map, const QString& file, QSize size, TPoint centre, double cpi) {
    constexpr double ppi = 96;
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const double cells = cpi / ppi; // per pixel
    map.Draw(p, {-(centre.X - qint32(size.width() / 2 * cells)), -(centre.Y - qint32(size.height() / 2 * cells))}, cpi,
             ppi);
    p.end();
    img.save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "MapShot <demo folder> <output folder>\n");
        return 2;
    }
    InstallFontSubstitutes();
    const QDir demo(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    OpenZStore(demo.filePath(QStringLiteral("orvz.dat")));
    OpenGStore(demo.filePath(QStringLiteral("orvg.dat")));
    TMapWorld w(QStringLiteral("Niedersachsen"));

    const TRect country = w.Plan->GView().GetBasis(1)->Gebiet.GrenzenClip();
    const double span = std::max(country.Right - country.Left, country.Bottom - country.Top);
    Shot(*w.Map, out.filePath(QStringLiteral("map-country.png")), {900, 1000}, RectCenter(country),
         span * 1.05 / 1000 * 96);
    Shot(*w.Map, out.filePath(QStringLiteral("map-state.png")), {1000, 700}, w.Land->Gebiet.GrenzenCenter(), 300);
    return 0;
}
