// tools/demo/unDemoGenerate.cpp
#include "unDemoGenerate.h"
#include "unDemoMA.h"
#include "unDemoWrite.h"

#include "base/unError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Builds the models of a demo set on first use and writes its three files as one unit. Each entry
// of DemoSchritte asks the TDemoKontext for the models it needs; Ztg asks for Geo itself, and
// later entries reuse what is built. GenerateDemo runs the entries into a temporary folder, then
// Ersetzen swaps the results in. Building and writing share one stopwatch, which an empty name
// passed to Zeit restarts without a note.
const TGeoModel& TDemoKontext::Geo() {
    if (!GeoM) {
        Zeit(QString());
        std::vector<TGeoZeit> zeiten;
        GeoM = std::make_unique<TGeoModel>(BuildGeoModel(Opt, &zeiten));
        for (TGeoZeit& z : zeiten)
            Zeiten.push_back({QStringLiteral("Geografie: ") + z.Schritt, z.MSek});
        // The builder has timed its own steps; without this restart the next named note would
        // count the geography again.
        Uhr.restart();
    }
    return *GeoM;
}

const TZtgModel& TDemoKontext::Ztg() {
    if (!ZtgM) {
        // Fetched before the stopwatch is restarted, so that the geography is not charged to the
        // newspapers.
        const TGeoModel& geo = Geo();
        Zeit(QString());
        ZtgM = std::make_unique<TZtgModel>(BuildZtgModel(geo, {Opt.Seed, Opt.Jahr}));
        Zeit(QStringLiteral("Zeitungen"));
    }
    return *ZtgM;
}

void TDemoKontext::Zeit(const QString& schritt) {
    // The first call only starts the stopwatch; its name is dropped, as there is no earlier note
    // to measure from.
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

namespace {

// Moves the new files of the folder neu over those of ziel; when one cannot be moved, every file
// already replaced gets its old version back. The old versions wait in neu until then.
void Ersetzen(QTemporaryDir& neu, const QDir& ziel, const QStringList& dateien) {
    // All targets are checked before the first move, so a read-only file or a folder of that name
    // stops the run with the old set untouched.
    for (const QString& d : dateien) {
        const QFileInfo fi(ziel.filePath(d));
        if (fi.exists() && (!fi.isFile() || !fi.isWritable()))
            RaiseError(QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden.").arg(fi.filePath()));
    }
    const auto alt = [&neu](const QString& d) { return neu.filePath(d + QStringLiteral(".alt")); };
    struct TErsetzt {
        QString Datei;
        bool HatteAlte;
    };
    std::vector<TErsetzt> ersetzt;
    for (const QString& d : dateien) {
        const QString z = ziel.filePath(d);
        const bool hatteAlte = QFileInfo::exists(z);
        // The old file steps aside first because QFile::rename does not overwrite. If only the
        // second rename fails, z is missing and the old file waits at alt(d), the case handled
        // below.
        const bool ok = (!hatteAlte || QFile::rename(z, alt(d))) && QFile::rename(neu.filePath(d), z);
        if (ok) {
            ersetzt.push_back({d, hatteAlte});
            continue;
        }
        if (hatteAlte && !QFileInfo::exists(z) && !QFile::rename(alt(d), z))
            neu.setAutoRemove(false);
        // Undoes the finished replacements, last one first; a file without a predecessor is only
        // removed. A failure at orvm.dat restores orvz.dat, then orvg.dat.
        for (auto it = ersetzt.rbegin(); it != ersetzt.rend(); ++it) {
            const QString zz = ziel.filePath(it->Datei);
            if (!QFile::remove(zz) || (it->HatteAlte && !QFile::rename(alt(it->Datei), zz)))
                neu.setAutoRemove(false); // nothing is lost: the old files stay where they wait
        }
        RaiseError(neu.autoRemove()
                       ? QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden.").arg(z)
                       : QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden; die alten Dateien liegen in "
                                        "\"%2\".")
                             .arg(z, neu.path()));
    }
}

} // namespace

void GenerateDemo(TDemoKontext& k, const QString& dir) {
    if (!QDir().mkpath(dir))
        RaiseError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(dir));
    // The whole set is written aside first and then replaces the old one, so that a failure never
    // leaves a mix of two sets.
    QTemporaryDir neu(QDir(dir).filePath(QStringLiteral(".orvdemo-XXXXXX")));
    if (!neu.isValid())
        RaiseError(QStringLiteral("Im Ordner \"%1\" kann nicht geschrieben werden.").arg(dir));
    QStringList dateien;
    for (const TDemoSchritt& s : DemoSchritte()) {
        s.Schreiben(k, neu.filePath(s.Datei));
        dateien.push_back(s.Datei);
    }
    // Reached only when every step has written its file; an exception before this leaves the
    // target files alone.
    Ersetzen(neu, QDir(dir), dateien);
}
