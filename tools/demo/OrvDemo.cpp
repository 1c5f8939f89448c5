// tools/demo/OrvDemo.cpp
// The demo data tool: builds the demo geography from a seed and reports on it or draws it.
//   OrvDemo stats  [--scale small|full] [--seed N] [--year Y]
//   OrvDemo render [--scale small|full] [--seed N] [--year Y] --out map.png [--width W] [--level gem|kreis|plz]
#include "unDemoGeo.h"
#include "unDemoRaster.h"
#include "unDemoRender.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

struct TArgs {
    QString Command;
    TGeoOptions Opt;
    QString Out;
    int Width = 1600;
    TGeoArt Level = TGeoArt::Gem;
    TRect Box; // map cells; empty for the whole country
};

int Usage() {
    std::fprintf(stderr, "Aufruf: OrvDemo stats|render [--scale small|full] [--seed N] [--year Y] "
                         "[--out datei.png] [--width W] [--level gem|kreis|plz] [--box west,süd,ost,nord]\n");
    return 2;
}

bool Parse(const QStringList& args, TArgs& a) {
    if (args.size() < 2)
        return false;
    a.Command = args[1];
    for (int i = 2; i < args.size(); ++i) {
        const QString key = args[i];
        if (i + 1 >= args.size())
            return false;
        const QString value = args[++i];
        bool ok = true;
        if (key == QLatin1String("--scale")) {
            if (value == QLatin1String("small"))
                a.Opt.Scale = TDemoScale::Small;
            else if (value == QLatin1String("full"))
                a.Opt.Scale = TDemoScale::Full;
            else
                return false;
        } else if (key == QLatin1String("--seed")) {
            a.Opt.Seed = value.toULongLong(&ok);
        } else if (key == QLatin1String("--year")) {
            a.Opt.Jahr = value.toInt(&ok);
            ok = ok && a.Opt.Jahr >= 1990 && a.Opt.Jahr <= 2100;
        } else if (key == QLatin1String("--out")) {
            a.Out = value;
        } else if (key == QLatin1String("--width")) {
            a.Width = value.toInt(&ok);
            ok = ok && a.Width >= 200 && a.Width <= 20000;
        } else if (key == QLatin1String("--box")) {
            // west,south,east,north in degrees
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() != 4)
                return false;
            double v[4];
            for (int k = 0; k < 4; ++k) {
                v[k] = parts[k].toDouble(&ok);
                if (!ok)
                    return false;
            }
            const TPoint nw = GeoToMap({v[0], v[3]});
            const TPoint se = GeoToMap({v[2], v[1]});
            a.Box = TRect{nw.X, nw.Y, se.X, se.Y};
        } else if (key == QLatin1String("--level")) {
            if (value == QLatin1String("gem"))
                a.Level = TGeoArt::Gem;
            else if (value == QLatin1String("kreis"))
                a.Level = TGeoArt::Kreis;
            else if (value == QLatin1String("plz"))
                a.Level = TGeoArt::PLZ;
            else
                return false;
        } else {
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

void PrintStats(const TGeoModel& m, const std::vector<TGeoZeit>& zeiten, qint64 ms) {
    std::map<TGeoArt, int> count;
    for (const TGeoGebiet& g : m.Gebiete)
        ++count[g.Art];
    const char* names[] = {"Undef",   "Nation",       "Land", "Bezirk", "Kreis", "Gemeinde",
                           "Nielsen", "Ballungsraum", "",     "",       "",      "PLZ"};
    for (const auto& [art, n] : count)
        std::printf("%-14s %6d\n", names[int(art)], n);
    std::vector<qint64> einw;
    qint64 total = 0;
    for (const TGeoGebiet& g : m.Gebiete)
        if (g.Art == TGeoArt::Gem) {
            einw.push_back(g.Einw);
            total += g.Einw;
        }
    std::sort(einw.begin(), einw.end());
    if (!einw.empty())
        std::printf("Einwohner      %lld (Gemeinden: min %lld, Median %lld, max %lld; unter 1000: %lld)\n",
                    (long long)total, (long long)einw.front(), (long long)einw[einw.size() / 2], (long long)einw.back(),
                    (long long)std::count_if(einw.begin(), einw.end(), [](qint64 e) { return e < 1000; }));
    // Municipalities per state, through the links.
    std::map<int, int> parent;
    for (const TGeoLink& l : m.Links)
        if (!parent.count(l.Child))
            parent[l.Child] = l.Parent;
    std::map<int, int> perLand;
    for (const TGeoGebiet& g : m.Gebiete)
        if (g.Art == TGeoArt::Gem) {
            int code = g.Code;
            for (int guard = 0; guard < 6 && code > GeoNummern::ErstesNielsen; ++guard)
                code = parent.count(code) ? parent[code] : 0;
            ++perLand[code];
        }
    std::printf("Gemeinden je Land:");
    for (const auto& [land, n] : perLand)
        std::printf(" %s %d", m.Gebiet(land) ? qPrintable(m.Gebiet(land)->Name.left(3)) : "?", n);
    std::printf("\n");
    std::size_t points = 0, fewest = SIZE_MAX;
    for (const TGeoPolygon& p : m.Polygone) {
        points += p.Punkte.size();
        fewest = std::min(fewest, p.Punkte.size());
    }
    std::size_t enklaven = 0, plzOrte = 0;
    for (const auto& [code, list] : m.Enklaven)
        enklaven += list.size();
    for (const auto& [plz, list] : m.PLZOrte)
        plzOrte += list.size();
    std::printf("Umrisse        %zu mit %zu Punkten (kleinster Umriss %zu Punkte)\n", m.Polygone.size(), points,
                fewest);
    std::printf("Enklaven       %zu\n", enklaven);
    std::printf("PLZ-Orte       %zu zu %zu Postleitzahlen\n", plzOrte, m.PLZOrte.size());
    std::printf("Punkte         %zu, Flächen %zu, Verknüpfungen %zu, Marktdatensätze %zu\n", m.Punkte.size(),
                m.Flaechen.size(), m.Links.size(), m.Markt.size());
    for (const TGeoZeit& z : zeiten)
        std::printf("  %-28s %6lld ms\n", qPrintable(z.Schritt), (long long)z.MSek);
    std::printf("Erzeugt in %lld ms\n", (long long)ms);
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TArgs a;
    if (!Parse(args, a))
        return Usage();
    if (a.Command == QLatin1String("render")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else if (a.Command == QLatin1String("stats")) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        return Usage();
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<TGeoZeit> zeiten;
    const TGeoModel model = BuildGeoModel(a.Opt, &zeiten);
    const qint64 ms = timer.elapsed();
    PrintStats(model, zeiten, ms);
    if (a.Command == QLatin1String("render")) {
        if (a.Out.isEmpty())
            return Usage();
        const QImage img = RenderGeoModel(model, a.Width, a.Level, a.Box);
        if (!img.save(a.Out)) {
            std::fprintf(stderr, "Das Bild \"%s\" konnte nicht gespeichert werden.\n", qPrintable(a.Out));
            return 1;
        }
        std::printf("Bild: %s (%dx%d)\n", qPrintable(a.Out), img.width(), img.height());
    }
    return 0;
}
