// tools/demo/unDemoGenerate.cpp
#include "unDemoGenerate.h"
#include "unDemoMA.h"
#include "unDemoWrite.h"

#include "base/unError.h"

#include <QDir>

const TGeoModel& TDemoKontext::Geo() {
    if (!GeoM) {
        Zeit(QString());
        std::vector<TGeoZeit> zeiten;
        GeoM = std::make_unique<TGeoModel>(BuildGeoModel(Opt, &zeiten));
        for (TGeoZeit& z : zeiten)
            Zeiten.push_back({QStringLiteral("Geografie: ") + z.Schritt, z.MSek});
        Uhr.restart();
    }
    return *GeoM;
}

const TZtgModel& TDemoKontext::Ztg() {
    if (!ZtgM) {
        const TGeoModel& geo = Geo();
        Zeit(QString());
        ZtgM = std::make_unique<TZtgModel>(BuildZtgModel(geo, {Opt.Seed, Opt.Jahr}));
        Zeit(QStringLiteral("Zeitungen"));
    }
    return *ZtgM;
}

void TDemoKontext::Zeit(const QString& schritt) {
    if (!Uhr.isValid()) {
        Uhr.start();
        return;
    }
    const qint64 ms = Uhr.restart();
    if (!schritt.isEmpty())
        Zeiten.push_back({schritt, ms});
}

const std::vector<TDemoSchritt>& DemoSchritte() {
    static const std::vector<TDemoSchritt> schritte = {
        {QStringLiteral("orvg.dat"),
         [](TDemoKontext& k, const QString& file) {
             const TGeoModel& geo = k.Geo();
             k.Zeit(QString());
             BuildGeoStore(geo)->ToFile(file);
             k.Zeit(QStringLiteral("orvg.dat schreiben"));
         }},
        {QStringLiteral("orvz.dat"),
         [](TDemoKontext& k, const QString& file) {
             const TZtgModel& z = k.Ztg();
             k.Zeit(QString());
             BuildZtgStore(z)->ToFile(file);
             k.Zeit(QStringLiteral("orvz.dat schreiben"));
         }},
        {QStringLiteral("orvm.dat"),
         [](TDemoKontext& k, const QString& file) {
             const TGeoModel& geo = k.Geo();
             const TZtgModel& z = k.Ztg();
             k.Zeit(QString());
             const std::unique_ptr<TMAData> d = BuildDemoSurvey(geo, z, file);
             k.Zeit(QStringLiteral("Umfrage"));
             d->Save();
             k.Zeit(QStringLiteral("orvm.dat schreiben"));
         }},
    };
    return schritte;
}

void GenerateDemo(TDemoKontext& k, const QString& dir) {
    if (!QDir().mkpath(dir))
        RaiseError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(dir));
    for (const TDemoSchritt& s : DemoSchritte())
        s.Schreiben(k, QDir(dir).filePath(s.Datei));
}
