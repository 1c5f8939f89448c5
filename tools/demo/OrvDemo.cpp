// tools/demo/OrvDemo.cpp
// The demo data tool: writes the demo data set, checks it, reports on the geography and draws it.
//   OrvDemo generate --out <folder> [--scale small|full] [--seed N] [--year Y]
//   OrvDemo validate <folder>
//   OrvDemo files
//   OrvDemo stats  [--scale small|full] [--seed N] [--year Y]
//   OrvDemo render [--scale small|full] [--seed N] [--year Y] --out map.png [--width W] [--level gem|kreis|plz|zeitung]
//                  [--box west,south,east,north] [--from <folder>]
#include "unDemoCheck.h"
#include "unDemoGenerate.h"
#include "unDemoRaster.h"
#include "unDemoRead.h"
#include "unDemoRender.h"

#include "base/unError.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace {

// Turns the command line into a TArgs and runs one command; the exit code is 0 for success, 1 for
// failed work and 2 for a wrong call. main parses first, then creates the kind of Qt application
// the command needs, then does the work inside one handler for EError. stats and render share a
// path: the area model is built from the options or read from a written folder, and render goes on
// to draw it. The stores are global, so they have to be opened before ReadGeoModel and
// LeitAusgaben use them.
struct TArgs {
    QString Command;
    QString Ordner; // validate: the folder
    TGeoOptions Opt;
    QString Out;
    QString From;
    int Width = 1600;
    TGeoArt Level = TGeoArt::Gem;
    bool Zeitung = false; // municipalities by their leading regional edition (needs --from)
    TRect Box;            // map cells; empty for the whole country
};

// Returns the exit code, so a caller can end with "return Usage()". 2 keeps a wrong call apart
// from failed work, which gives 1.
int Usage() {
    std::fprintf(stderr, "Aufruf: OrvDemo generate --out ordner [--scale small|full] [--seed N] [--year Y]\n"
                         "        OrvDemo validate ordner\n"
                         "        OrvDemo files\n"
                         "        OrvDemo stats [--scale small|full] [--seed N] [--year Y]\n"
                         "        OrvDemo render --out datei.png [--from ordner] [--scale small|full] [--seed N] "
                         "[--year Y] [--width W] [--level gem|kreis|plz|zeitung] [--box west,süd,ost,nord]\n");
    return 2;
}

// Checks the form of the arguments only. An unknown command is rejected in main, and options a
// command does not use are accepted. When an option is repeated the last value counts, and after
// false the contents of a may be half filled.
bool Parse(const QStringList& args, TArgs& a) {
    if (args.size() < 2)
        return false;
    a.Command = args[1];
    int i = 2;
    // The one command with a plain argument instead of options: program, command and folder make
    // exactly three.
    if (a.Command == QLatin1String("validate")) {
        if (args.size() != 3)
            return false;
        a.Ordner = args[2];
        return true;
    }
    for (; i < args.size(); ++i) {
        const QString key = args[i];
        // Each option takes a value, so one at the very end is an error. The next word is taken as
        // the value even if it begins with dashes.
        if (i + 1 >= args.size())
            return false;
        const QString value = args[++i];
        // Stays true for options with text values; the number conversions below overwrite it.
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
            // Both ends are allowed: 1990 and 2100 pass, 1989 and 2101 do not.
            ok = ok && a.Opt.Jahr >= 1990 && a.Opt.Jahr <= 2100;
        } else if (key == QLatin1String("--out")) {
            a.Out = value;
        } else if (key == QLatin1String("--from")) {
            a.From = value;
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
                // Checked for each part, since the next conversion would overwrite a failure.
                v[k] = parts[k].toDouble(&ok);
                if (!ok)
                    return false;
            }
            // Longitude comes first in a point, and the rectangle is made from its north-western
            // and south-eastern corners. "6,47,15,55" gives the corners (6, 55) and (15, 47),
            // converted to map cells.
            const TPoint nw = GeoToMap({v[0], v[3]});
            const TPoint se = GeoToMap({v[2], v[1]});
            a.Box = TRect{nw.X, nw.Y, se.X, se.Y};
        } else if (key == QLatin1String("--level")) {
            // "zeitung" sets only its flag and leaves Level as it is, which is Gem unless an
            // earlier --level chose another.
            if (value == QLatin1String("gem"))
                a.Level = TGeoArt::Gem;
            else if (value == QLatin1String("kreis"))
                a.Level = TGeoArt::Kreis;
            else if (value == QLatin1String("plz"))
                a.Level = TGeoArt::PLZ;
            else if (value == QLatin1String("zeitung"))
                a.Zeitung = true;
            else
                return false;
        } else {
            return false;
        }
        // One check for all the numeric options, covering both unreadable numbers and those out of
        // range.
        if (!ok)
            return false;
    }
    return true;
}

void PrintStats(const TGeoModel& m, const std::vector<TGeoZeit>& zeiten, qint64 ms) {
    std::map<TGeoArt, int> count;
    for (const TGeoGebiet& g : m.Gebiete)
        ++count[g.Art];
    // Indexed by the numeric value of TGeoArt, so the order must follow the enumeration. The empty
    // names fill the values 8 to 10; from 12 on a question mark is printed.
    const char* names[] = {"Undef",   "Nation",       "Land", "Bezirk", "Kreis", "Gemeinde",
                           "Nielsen", "Ballungsraum", "",     "",       "",      "PLZ"};
    for (const auto& [art, n] : count)
        std::printf("%-14s %6d\n", int(art) < 12 ? names[int(art)] : "?", n);
    std::vector<qint64> einw;
    qint64 total = 0;
    for (const TGeoGebiet& g : m.Gebiete)
        if (g.Art == TGeoArt::Gem) {
            einw.push_back(g.Einw);
            total += g.Einw;
        }
    // Sorted, the smallest is in front, the largest at the back and the median at size / 2. With
    // four values that is index 2, the upper of the two middle ones.
    std::sort(einw.begin(), einw.end());
    if (!einw.empty())
        std::printf("Einwohner      %lld (Gemeinden: min %lld, Median %lld, max %lld; unter 1000: %lld)\n",
                    (long long)total, (long long)einw.front(), (long long)einw[einw.size() / 2], (long long)einw.back(),
                    (long long)std::count_if(einw.begin(), einw.end(), [](qint64 e) { return e < 1000; }));
    // Municipalities per state, through the links.
    std::map<int, int> parent;
    // The first link of a child decides its parent; later links of the same child are ignored, so
    // each municipality is counted once.
    for (const TGeoLink& l : m.Links)
        if (!parent.count(l.Child))
            parent[l.Child] = l.Parent;
    std::map<int, int> perLand;
    for (const TGeoGebiet& g : m.Gebiete)
        if (g.Art == TGeoArt::Gem) {
            int code = g.Code;
            // Climbs from parent to parent until the code is no longer above ErstesNielsen. A
            // missing parent gives 0, and the limit of six steps ends the climb even if the links
            // form a circle.
            for (int guard = 0; guard < 6 && code > GeoNummern::ErstesNielsen; ++guard)
                code = parent.count(code) ? parent[code] : 0;
            ++perLand[code];
        }
    std::printf("Gemeinden je Land:");
    // A code without an area, such as the 0 of a broken chain, is shown as a question mark.
    for (const auto& [land, n] : perLand)
        std::printf(" %s %d", m.Gebiet(land) ? qPrintable(m.Gebiet(land)->Name.left(3)) : "?", n);
    std::printf("\n");
    // Starts at the largest possible value so that the first outline replaces it.
    std::size_t points = 0, fewest = SIZE_MAX;
    for (const TGeoPolygon& p : m.Polygone) {
        points += p.Punkte.size();
        fewest = std::min(fewest, p.Punkte.size());
    }
    // Both maps hold a list for each key, so the entries are added up and not the keys.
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
        std::printf("  %-34s %6lld ms\n", qPrintable(z.Schritt), (long long)z.MSek);
    // Measured by the caller before this output began, so printing is not included.
    std::printf("Erzeugt in %lld ms\n", (long long)ms);
}

void PrintZtgStats(const TZtgModel& z) {
    std::map<TZtgRolle, int> rollen;
    int atome = 0;
    for (const TZtgTraeger& t : z.Traeger) {
        ++rollen[t.Rolle];
        // The comparison adds 1 for each carrier with an atom, whatever its role.
        atome += t.Atom != 0;
    }
    // Totals of the list entries over all keys, not the number of keys.
    std::size_t tarife = 0, beilagen = 0, auflagen = 0, sf = 0;
    for (const auto& [c, l] : z.AnzeigenTarife)
        tarife += l.size();
    for (const auto& [c, l] : z.BeilagenTarife)
        beilagen += l.size();
    for (const auto& [c, l] : z.Auflagen)
        auflagen += l.size();
    for (const auto& [c, l] : z.SFTarife)
        sf += l.size();
    // Indexing the map creates a role that did not occur with the count 0, so it is printed as 0.
    std::printf("Zeitungen      %zu (Ausgaben %d, Titel %d, Kombinationen %d, nur in Kombination %d; Atome %d)\n",
                z.Traeger.size(), rollen[TZtgRolle::Ausgabe], rollen[TZtgRolle::Titel], rollen[TZtgRolle::Kombi],
                rollen[TZtgRolle::Nicht], atome);
    std::printf("Tarife         %zu Anzeigen, %zu Beilagen, %zu Standardformate; Auflagen je Gebiet %zu\n", tarife,
                beilagen, sf, auflagen);
    std::printf("Nachlassgruppen %zu, Verlage %zu, Adressen %zu, IVW-Meldungen %zu\n", z.Gruppen.size(),
                z.Verlage.size(), z.Adressen.size(), z.QAuflagen.size());
}

// The regional edition with the largest circulation in each municipality, by atom.
std::map<int, int> LeitAusgaben(const TGeoModel& m) {
    // Carriers that share an atom fall together here. The newspaper store must be open before this
    // function is called.
    std::set<int> regional;
    for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
        if (t.Atom() != 0 && t.Art().Contains(zaRe))
            regional.insert(t.Atom());
    std::map<int, int> out;
    for (const TGeoGebiet& g : m.Gebiete) {
        if (g.Art != TGeoArt::Gem)
            continue;
        // Starting at 0 with a strict comparison means that a circulation of 0 does not win and
        // that the first of equal ones stays. From 1200, 3400 and 3400 the second is taken. A
        // municipality without a regional edition gets no entry.
        qint32 best = 0;
        // The circulations are looked up by GKZ, while the result is keyed by Code, as the
        // municipality has both.
        for (const TAtomAuflage a : TRecs<TAtomAuflage>(ZStore().Get(zkAtomAuflage, g.GKZ)))
            if (regional.count(a.Atom()) && a.Auflage()[0] > best) {
                best = a.Auflage()[0];
                out[g.Code] = a.Atom();
            }
    }
    return out;
}

int Generate(const TArgs& a) {
    // Parse accepts a call without --out, because other commands do not need it.
    if (a.Out.isEmpty())
        return Usage();
    QElapsedTimer timer;
    timer.start();
    // Takes the options in and afterwards holds the newspaper model and the step times, so it has
    // to live until they are printed.
    TDemoKontext k(a.Opt);
    GenerateDemo(k, a.Out);
    // Taken at once, so the statistics and the file sizes below do not count as generation time.
    const qint64 ms = timer.elapsed();
    PrintZtgStats(k.Ztg());
    // The same list of steps that the files command prints. The sizes are read back from disk.
    for (const TDemoSchritt& s : DemoSchritte()) {
        const QFileInfo f(QDir(a.Out).filePath(s.Datei));
        std::printf("%-14s %10lld Bytes\n", qPrintable(s.Datei), (long long)f.size());
    }
    for (const TGeoZeit& z : k.Zeiten)
        std::printf("  %-34s %6lld ms\n", qPrintable(z.Schritt), (long long)z.MSek);
    std::printf("Demodaten (%s, Startwert %llu, Jahr %d) in %lld ms nach %s geschrieben\n",
                a.Opt.Scale == TDemoScale::Full ? "full" : "small", (unsigned long long)a.Opt.Seed, a.Opt.Jahr,
                (long long)ms, qPrintable(QDir(a.Out).absolutePath()));
    return 0;
}

int Validate(const TArgs& a) {
    QElapsedTimer timer;
    timer.start();
    const TDemoBefund b = ValidateDemoDir(a.Ordner);
    // The information is printed whether or not rules are broken. It goes to standard output and
    // the errors to standard error, so the two can be separated.
    for (const QString& line : b.Infoliste())
        std::printf("%s\n", qPrintable(line));
    if (!b.Ok()) {
        for (const QString& line : b.Fehlerliste())
            std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fprintf(stderr, "Die Demodaten in %s verletzen Regeln (siehe oben).\n", qPrintable(a.Ordner));
        return 1;
    }
    std::printf("Die Demodaten in %s sind in Ordnung (%lld ms).\n", qPrintable(a.Ordner), (long long)timer.elapsed());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Held by its base class because the kind depends on the command. Declared first, it is
    // destroyed after the other locals of main.
    std::unique_ptr<QCoreApplication> app;
    QStringList args;
    // Copied before the application exists, since its constructor may take Qt's own options out of
    // argv.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TArgs a;
    if (!Parse(args, a))
        return Usage();
    if (a.Command == QLatin1String("render")) {
        // Has to happen before the application is constructed, which reads the variable. It lets
        // render work without a display, and a platform that was set explicitly is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Drawing needs the GUI application; the other commands manage with the core one.
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else if (a.Command == QLatin1String("stats") || a.Command == QLatin1String("generate") ||
               a.Command == QLatin1String("validate") || a.Command == QLatin1String("files")) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        return Usage();
    }
    try {
        // Needs only the list of steps, so it ends before a model is built.
        if (a.Command == QLatin1String("files")) {
            for (const TDemoSchritt& s : DemoSchritte())
                std::printf("%s\n", qPrintable(s.Datei));
            return 0;
        }
        if (a.Command == QLatin1String("generate"))
            return Generate(a);
        if (a.Command == QLatin1String("validate"))
            return Validate(a);
        QElapsedTimer timer;
        timer.start();
        TGeoModel model;
        // With --from the options for scale, seed and year have no effect on the model, and stats
        // then prints only the reading time.
        if (!a.From.isEmpty()) {
            // The area data as the program reads it from the file.
            OpenGStore(QDir(a.From).filePath(QStringLiteral("orvg.dat")));
            model = ReadGeoModel();
            std::printf("Gelesen aus %s in %lld ms\n", qPrintable(a.From), (long long)timer.elapsed());
        } else {
            // Filled by BuildGeoModel with the time of each step, for PrintStats.
            std::vector<TGeoZeit> zeiten;
            model = BuildGeoModel(a.Opt, &zeiten);
            PrintStats(model, zeiten, timer.elapsed());
        }
        if (a.Command == QLatin1String("render")) {
            // Asked only here, because stats takes the same path and writes no picture.
            if (a.Out.isEmpty())
                return Usage();
            std::map<int, int> gruppen;
            if (a.Zeitung) {
                // The circulations come from the newspaper file of a written folder; a model built
                // in memory does not bring them along.
                if (a.From.isEmpty())
                    return Usage();
                // Opened before LeitAusgaben, which reads from the global store.
                OpenZStore(QDir(a.From).filePath(QStringLiteral("orvz.dat")));
                gruppen = LeitAusgaben(model);
            }
            // A null pointer instead of an empty map tells the renderer that no grouping by
            // edition is wanted.
            const QImage img = RenderGeoModel(model, a.Width, a.Level, a.Box, a.Zeitung ? &gruppen : nullptr);
            // The picture format follows from the suffix of the file name. An unknown suffix or an
            // unwritable path returns false rather than throwing, so it is handled here and not
            // below.
            if (!img.save(a.Out)) {
                std::fprintf(stderr, "Das Bild \"%s\" konnte nicht gespeichert werden.\n", qPrintable(a.Out));
                return 1;
            }
            std::printf("Bild: %s (%dx%d)\n", qPrintable(a.Out), img.width(), img.height());
        }
    } catch (const EError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
