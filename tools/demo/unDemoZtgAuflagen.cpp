// tools/demo/unDemoZtgAuflagen.cpp
// The demo newspapers' circulation: per municipality and atom, summed up by titles and
// combinations, the combinations themselves, the quarterly statistics and the national
// marketer's figures.
#include "unDemoNachbarn.h"
#include "unDemoZtgBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DemoZtgDetail {

namespace {

// A title or combination sums the circulation of its parts and takes over their states, kinds
// and days of appearance.
void AddKind(TZtgTraeger& t, const TZtgTraeger& kind) {
    // Slot 0 holds the weekday figure and slot 1 the weekend or Sunday figure. The values are
    // added to what the target already holds, so adding the same part twice counts it twice.
    for (std::size_t i = 0; i < 2; ++i) {
        t.Auflage[i] += kind.Auflage[i];
        t.EPaper[i] += kind.EPaper[i];
    }
    t.Laender |= kind.Laender;
    t.Art |= kind.Art;
    t.AuflArt |= kind.AuflArt;
    // The days are overwritten rather than merged, so the last part added decides them.
    t.Tage1 = kind.Tage1;
    t.Tage2 = kind.Tage2;
}

} // namespace

// Joins the pieces of an edition's area (not those on islands) to its largest piece through the
// nearest chain of municipalities, which get a few copies: an edition covers a connected area.
void TZtgBuilder::Verbinden(TEd& d) {
    std::set<int> menge;
    for (const auto& [g, anteil] : d.Anteil)
        menge.insert(g);
    std::vector<std::vector<int>> stuecke;
    std::set<int> offen = menge;
    while (!offen.empty()) {
        // The piece grows while it is walked, hence the loop by index. A municipality leaves offen
        // as soon as it is reached, so it joins exactly one piece and the loop ends.
        std::vector<int> stueck{*offen.begin()};
        offen.erase(offen.begin());
        for (std::size_t i = 0; i < stueck.size(); ++i)
            for (const int n : Gems[std::size_t(stueck[i])].Nb)
                if (offen.erase(n))
                    stueck.push_back(n);
        stuecke.push_back(std::move(stueck));
    }
    if (stuecke.size() <= 1)
        return;
    // Stable, so that pieces of equal size keep the order of their lowest municipality index and
    // the main piece is the same on every run.
    std::stable_sort(stuecke.begin(), stuecke.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::set<int> haupt(stuecke[0].begin(), stuecke[0].end());
    for (std::size_t s = 1; s < stuecke.size(); ++s) {
        bool festland = false;
        for (const int g : stuecke[s])
            festland = festland || Gems[std::size_t(g)].Festland;
        if (!festland)
            continue;
        // Breadth first from the piece to the main piece.
        std::map<int, int> von;
        // All municipalities of the piece start the search together, so the chain found is the
        // shortest in steps from any of them. The predecessor -1 marks these starting points.
        std::vector<int> welle(stuecke[s].begin(), stuecke[s].end());
        for (const int g : welle)
            von[g] = -1;
        int ziel = -1;
        for (std::size_t i = 0; i < welle.size() && ziel < 0; ++i)
            for (const int n : Gems[std::size_t(welle[i])].Nb) {
                if (von.count(n))
                    continue;
                // The predecessor is noted before the test for the main piece, because the walk
                // back below begins at von[ziel].
                von[n] = welle[i];
                if (haupt.count(n)) {
                    ziel = n;
                    break;
                }
                welle.push_back(n);
            }
        // No land route leads to the main piece, for instance when that piece lies on an island;
        // this piece then stays separate.
        if (ziel < 0)
            continue;
        // Walks back from the target and stops at the first municipality the edition already
        // covers. With a chain piece, x, y, target it adds y, then x, and ends at the piece; the
        // target itself is already in the area.
        for (int g = von[ziel]; g >= 0 && !menge.count(g); g = von[g]) {
            // One percent of the households may round down to no copy at all, so the entry in
            // Bruecke is what makes Auflagen print at least one here.
            d.Anteil[g] = 0.01;
            d.Bruecke.insert(g);
            menge.insert(g);
            haupt.insert(g);
        }
        // The joined piece counts as main area from now on, so later pieces may dock at it or at
        // its bridge.
        haupt.insert(stuecke[s].begin(), stuecke[s].end());
    }
}

// ---- circulation per municipality, district and newspaper

void TZtgBuilder::Auflagen() {
    // Both maps are ordered, so the lists written from them further down are sorted by atom.
    // Municipalities are held by index here and get their official key only when they go into the
    // model.
    std::map<int, std::map<quint16, TZtgAtomAuflage>> proGem; // municipality -> atom -> record
    for (TEd& d : Eds) {
        // This has to come before the loop over Anteil, since it adds the bridge municipalities to
        // that map.
        if (!d.Ueberall)
            Verbinden(d);
        TZtgTraeger& t = M.Traeger[std::size_t(d.T)];
        // Each newspaper draws from a stream of its own, keyed by its code, so a change to one
        // paper leaves the figures of the others alone.
        TDemoRandom rnd = Rnd(tgAuflage, t.Code);
        std::set<int> kern(d.Kern.begin(), d.Kern.end());
        kern.insert(d.Bruecke.begin(), d.Bruecke.end());
        TZtgPaar summe{}, epaper{};
        std::set<int> laender;
        for (const auto& [g, anteil] : d.Anteil) {
            const TGemI& m = Gems[std::size_t(g)];
            const double roh = m.HH * anteil;
            // Rounds up or down at random in proportion to the fraction: 3.3 copies become 4 in
            // about three of ten cases and otherwise 3. Small shares thus keep their total over
            // many municipalities instead of vanishing.
            qint32 n = qint32(std::floor(roh + rnd.Unit()));
            if (n <= 0 && (kern.count(g) || d.Ueberall))
                n = 1;
            if (n <= 0)
                continue;
            TZtgAtomAuflage a;
            a.Atom = t.Atom;
            if (d.Sonntag) {
                a.Auflage = {0, n};
            } else {
                // A weekday circulation implies at least one weekend copy, even where the factor
                // would round to 0. With WE 1.05, 200 weekday copies give 210.
                a.Auflage = {n, std::max<qint32>(1, qint32(std::lround(n * d.WE)))};
            }
            // One draw serves both slots, so weekday and weekend move together. With a share of
            // 0.1 after the draw, 200 and 210 copies give 20 and 22 e-papers, the weekend being
            // raised by five percent.
            const double e = d.EPaper * rnd.Range(0.8, 1.2);
            a.EPaper = {qint32(std::lround(a.Auflage[0] * e)), qint32(std::lround(a.Auflage[1] * e * 1.05))};
            // Two to 2.6 times the larger circulation, capped at the municipality's own LWert so
            // that no paper exceeds it.
            a.LWert = std::min<qint32>(m.LWert,
                                       qint32(std::lround(std::max(a.Auflage[0], a.Auflage[1]) * rnd.Range(2.0, 2.6))));
            for (int k = 0; k < 2; ++k) {
                summe[std::size_t(k)] += a.Auflage[std::size_t(k)];
                epaper[std::size_t(k)] += a.EPaper[std::size_t(k)];
            }
            laender.insert(m.Land);
            proGem[g][t.Atom] = a;
        }
        // EAuflage and EEPaper keep the newspaper's own figures, while AddKind may later add those
        // of its parts to Auflage and EPaper.
        t.Auflage = t.EAuflage = summe;
        t.EPaper = t.EEPaper = epaper;
        for (const int l : laender)
            t.Laender |= 1u << l;
        if (d.Ueberall)
            t.Gebiete = {quint16(GeoNummern::Nation)};
        else
            for (const int g : d.Kern)
                t.Gebiete.push_back(Gems[std::size_t(g)].Code);
        std::sort(t.Gebiete.begin(), t.Gebiete.end());
    }
    // Municipalities under their key; districts as the sums of their municipalities (a district
    // that shares its key with its one municipality reads the same run).
    for (const auto& [g, atome] : proGem) {
        std::vector<TZtgAtomAuflage>& list = M.Auflagen[Gems[std::size_t(g)].GKZ];
        for (const auto& [atom, a] : atome)
            list.push_back(a);
    }
    for (const TKreisI& k : Kreise) {
        // The key already holds the list of a municipality; appending the district's sums would
        // count its circulation twice.
        if (M.Auflagen.count(k.GKZ))
            continue;
        std::map<quint16, TZtgAtomAuflage> sum;
        for (const int g : k.Gems) {
            const auto it = proGem.find(g);
            if (it == proGem.end())
                continue;
            for (const auto& [atom, a] : it->second) {
                TZtgAtomAuflage& s = sum[atom];
                s.Atom = atom;
                s.LWert += a.LWert;
                for (int i = 0; i < 2; ++i) {
                    s.Auflage[std::size_t(i)] += a.Auflage[std::size_t(i)];
                    s.EPaper[std::size_t(i)] += a.EPaper[std::size_t(i)];
                }
            }
        }
        std::vector<TZtgAtomAuflage>& list = M.Auflagen[k.GKZ];
        for (const auto& [atom, a] : sum)
            list.push_back(a);
    }
    // Titles: the sums of their editions.
    for (TZtgTraeger& t : M.Traeger) {
        // Besides titles, this takes the combinations that stand for a regional title. The
        // combinations made in Kombis sum their parts as they are created, so the circulation has
        // to be complete before that step.
        if (t.Rolle != TZtgRolle::Titel &&
            !(t.Rolle == TZtgRolle::Kombi && TitelVon[std::size_t(TraegerIndex[t.Code])] >= 0))
            continue;
        for (const quint16 c : t.Kinder)
            AddKind(t, M.Traeger[std::size_t(TraegerIndex[c])]);
    }
}

// ---- combinations

void TZtgBuilder::Kombis() {
    TDemoRandom rnd = Rnd(tgKombi);
    int next = KombiCode0;
    // More than 5000 areas count as the full country, which gets up to 12 regional and 8 local
    // combinations; a smaller one gets at most one of each.
    const bool voll = G.Gebiete.size() > 5000;
    // Neighbourhood of the regional titles (bookable main titles only).
    std::vector<int> haupt;
    for (std::size_t i = 0; i < Titel.size(); ++i)
        if (!Titel[i].Konkurrent && !Titel[i].NurKombi)
            haupt.push_back(int(i));
    // emplace keeps the first entry, so a municipality claimed by two titles counts for the
    // earlier one.
    std::map<int, int> titelVonGem;
    for (const int i : haupt)
        for (const int g : Titel[std::size_t(i)].Gems)
            titelVonGem.emplace(g, i);
    std::map<int, std::set<int>> titelNb;
    for (const int i : haupt)
        for (const int g : Titel[std::size_t(i)].Gems)
            for (const int n : Gems[std::size_t(g)].Nb)
                if (const auto it = titelVonGem.find(n); it != titelVonGem.end() && it->second != i)
                    titelNb[i].insert(it->second);

    const auto kombi = [&](const QString& name, const std::vector<quint16>& kinder, bool nvTLO) {
        const int t = NeuerTraeger(next++, NeuerName(name), TZtgRolle::Kombi);
        // The reference is taken only after NeuerTraeger has returned, since adding a newspaper
        // can move the entries of M.Traeger.
        TZtgTraeger& k = M.Traeger[std::size_t(t)];
        k.Kinder = kinder;
        for (const quint16 c : kinder)
            AddKind(k, M.Traeger[std::size_t(TraegerIndex[c])]);
        // The first part supplies the addresses, so kinder must not be empty and its order
        // matters.
        const TZtgTraeger& erst = M.Traeger[std::size_t(TraegerIndex[kinder[0]])];
        k.Vermarkter = nvTLO ? TalmoAdresse : erst.Vermarkter;
        k.BeiAdresse = erst.BeiAdresse;
        if (nvTLO)
            k.NVermarkter |= 2;
        return t;
    };

    // Neighbouring titles of different publishers, sold together.
    std::set<int> vergeben;
    const std::size_t ziel = voll ? 12 : 1;
    std::size_t regional = 0;
    for (const int i : haupt) {
        if (regional >= ziel)
            break;
        // The draw happens only for titles still free, and about half of these are passed over to
        // spread the combinations.
        if (vergeben.count(i) || rnd.Unit() < 0.5)
            continue;
        std::vector<int> teile{i};
        for (const int n : titelNb[i])
            if (!vergeben.count(n) && Titel[std::size_t(n)].Verlag != Titel[std::size_t(i)].Verlag &&
                teile.size() < std::size_t(2 + rnd.Below(2)))
                teile.push_back(n);
        // Titles are marked as used only below, so one left without a partner can still join a
        // later combination.
        if (teile.size() < 2)
            continue;
        QStringList orte;
        std::vector<quint16> kinder;
        for (const int k : teile) {
            vergeben.insert(k);
            orte << Kurzort(Gems[std::size_t(Titel[std::size_t(k)].Sitz)].Name);
            kinder.push_back(M.Traeger[std::size_t(Titel[std::size_t(k)].T)].Code);
        }
        kombi(QStringLiteral("Anzeigenkombi ") + orte.join(u'/'), kinder, false);
        ++regional;
    }
    // Two neighbouring editions of different titles.
    const std::size_t zielLokal = voll ? 8 : 1;
    std::size_t lokal = 0;
    std::set<int> edVergeben;
    for (std::size_t e = 0; e < Eds.size() && lokal < zielLokal; ++e) {
        const TZtgTraeger& a = M.Traeger[std::size_t(Eds[e].T)];
        const int ta = TitelVon[std::size_t(Eds[e].T)];
        if (a.Rolle != TZtgRolle::Ausgabe || ta < 0 || Titel[std::size_t(ta)].Konkurrent || edVergeben.count(int(e)) ||
            Eds[e].Sonntag || rnd.Unit() < 0.7)
            continue;
        std::set<int> kern(Eds[e].Kern.begin(), Eds[e].Kern.end());
        int partner = -1;
        // The first edition that fits is taken: another title's, not yet used, with a core
        // municipality bordering on this edition's core.
        for (std::size_t f = 0; f < Eds.size() && partner < 0; ++f) {
            const int tf = TitelVon[std::size_t(Eds[f].T)];
            if (f == e || tf < 0 || tf == ta || Titel[std::size_t(tf)].Konkurrent || edVergeben.count(int(f)) ||
                Eds[f].Sonntag || M.Traeger[std::size_t(Eds[f].T)].Rolle != TZtgRolle::Ausgabe)
                continue;
            for (const int g : Eds[f].Kern) {
                bool nah = false;
                for (const int n : Gems[std::size_t(g)].Nb)
                    nah = nah || kern.count(n);
                if (nah) {
                    partner = int(f);
                    break;
                }
            }
        }
        if (partner < 0)
            continue;
        edVergeben.insert(int(e));
        edVergeben.insert(partner);
        const TZtgTraeger& b = M.Traeger[std::size_t(Eds[std::size_t(partner)].T)];
        // A partner was found through a neighbour in both cores, so each list has a first entry to
        // name.
        const QString name = QStringLiteral("Lokalkombi %1/%2")
                                 .arg(Kurzort(Gems[std::size_t(Eds[e].Kern[0])].Name),
                                      Kurzort(Gems[std::size_t(Eds[std::size_t(partner)].Kern[0])].Name));
        kombi(name, {a.Code, b.Code}, false);
        ++lokal;
    }
    // The street-sale paper's northern cities.
    if (BlitzTitel >= 0 && M.Traeger[std::size_t(BlitzTitel)].Kinder.size() >= 3) {
        const auto& kinder = M.Traeger[std::size_t(BlitzTitel)].Kinder;
        kombi(QStringLiteral("Blitz Städte-Kombi"), {kinder[0], kinder[1], kinder[2]}, false);
    }
    // The national marketer's combination of regional titles all over the country (a code with
    // the special discount rule).
    std::vector<quint16> talmo;
    for (const int i : haupt)
        if (M.Traeger[std::size_t(Titel[std::size_t(i)].T)].NVermarkter & 2)
            talmo.push_back(M.Traeger[std::size_t(Titel[std::size_t(i)].T)].Code);
    if (talmo.size() > 15)
        talmo.resize(15);
    if (talmo.size() >= 2) {
        // The helper numbers from next, so the counter is set to the fixed code for this one call
        // and then put back.
        const int save = next;
        next = SonderKombi;
        const int t = kombi(QStringLiteral("Talmo Regionalkombi"), talmo, true);
        M.Traeger[std::size_t(t)].Art |= zaRe;
        next = save;
    }
}

// ---- circulation statistics

void TZtgBuilder::Statistik() {
    // Eight quarters, oldest first, ending with the year before Opt.Jahr: for 2024 they run from
    // 2022/1 to 2023/4.
    for (int q = 0; q < 8; ++q)
        M.Perioden.push_back({Opt.Jahr - 2 + q / 4, q % 4 + 1});
    for (const TZtgTraeger& t : M.Traeger) {
        if (!(t.Quellen & aqIVW) || t.Rolle == TZtgRolle::Kombi)
            continue;
        TDemoRandom rnd = Rnd(tgIVW, t.Code);
        const double rueck = rnd.Range(0.005, 0.015);
        const bool kauf = t.Art & zaKa;
        const bool ue = t.Art & zaUe;
        const bool so = t.Art & zaSo;
        // A paper may carry several kinds; street sale wins over Sunday, Sunday over national, and
        // the last value is for the rest.
        const double abo = kauf ? 0.12 : so ? 0.55 : ue ? 0.7 : 0.88;
        const double ev = kauf ? 0.8 : so ? 0.35 : ue ? 0.15 : 0.06;
        const double bord = ue ? 0.05 : 0.01;
        const double remi = kauf ? 0.45 : 0.3;
        const int werktage = t.Tage1 == ZtgTage::DiFr ? 4 : 5;
        std::vector<std::pair<quint8, double>> tage;
        if (t.Tage1 != 0)
            tage.push_back({0, t.Auflage[0]});
        if (t.Tage2 != 0)
            tage.push_back({1, t.Auflage[1]});
        // Day 2 is the average over the week, weighted by issues. Five weekdays at 1000 and a
        // weekend issue at 1300 give 6300 / 6 = 1050.
        tage.push_back({2, t.Tage1 == 0 ? double(t.Auflage[1])
                                        : (werktage * double(t.Auflage[0]) + t.Auflage[1]) / (werktage + 1)});
        const double epaper = t.Tage1 == 0 ? t.EPaper[1] : (5.0 * t.EPaper[0] + t.EPaper[1]) / 6;
        for (int q = 0; q < 8; ++q) {
            // Circulation falls towards the present, with a seasonal swing of 0, +1, 0 and -1
            // percent over the quarters. With rueck 0.01 the oldest quarter gets 1.07 and the next
            // 1.06 * 1.01 = 1.0706.
            const double f = (1 + rueck * (7 - q)) * (1 + 0.01 * std::sin(q * 1.5707963267948966));
            for (const auto& [tag, basis] : tage) {
                const qint32 v = qint32(std::lround(basis * f));
                TZtgQAuflage r;
                r.Code = t.Code;
                r.Jahr = quint16(M.Perioden[std::size_t(q)].first);
                r.Quartal = quint8(M.Perioden[std::size_t(q)].second);
                r.Tag = tag;
                const qint32 a = qint32(std::lround(v * abo)), e = qint32(std::lround(v * ev)),
                             b = qint32(std::lround(v * bord));
                // Returns are a share of the single-copy sales e, not of all copies sold.
                const qint32 rem = qint32(std::lround(e * remi));
                const qint32 frei = qint32(std::lround(v * 0.015));
                const qint32 verbreitung = v + frei;
                // For a regional paper with v = 1000, a is 880, e 60, rem 18, frei 15 and b 10,
                // which gives 1015, 1000, 1053, 880, 78, 18, 10.
                r.Werte = {verbreitung, v, verbreitung + rem + qint32(std::lround(v * 0.02)), a, e + rem, rem, b};
                M.QAuflagen.push_back(r);
            }
            const qint32 ve = qint32(std::lround(epaper * f));
            // Papers whose e-paper figure rounds to 0 get no e-paper row; the others get only the
            // weekly average, day 2.
            if (ve > 0) {
                TZtgQAuflage r;
                r.Code = t.Code;
                r.Jahr = quint16(M.Perioden[std::size_t(q)].first);
                r.Quartal = quint8(M.Perioden[std::size_t(q)].second);
                r.Tag = 2;
                r.EPaper = true;
                r.Werte = {ve, ve, 0, qint32(std::lround(ve * 0.9)), 0, 0, 0};
                M.QAuflagen.push_back(r);
            }
        }
    }
}

// ---- what the national marketer knows under the ZIS numbers

void TZtgBuilder::ZISDaten() {
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        if (t.ZIS == 0)
            continue;
        TDemoRandom rnd = Rnd(tgZIS, t.Code);
        // PublisherOf and TitelVon run parallel to M.Traeger, so both need an entry for every
        // newspaper by now.
        const int verlag = PublisherOf[i];
        const QString kopf = verlag >= 0 ? VerlageW[std::size_t(verlag)].Gruppe : QString();
        // Drawn even when the marketer's bit decides the case, so the later draw for the portal
        // stays at the same place in the stream. From 0.4 upwards no booking entry is made.
        const double r = rnd.Unit();
        if (t.NVermarkter & 2)
            M.ZISBuchungen[t.ZIS] = {1, kopf};
        else if (r < 0.2)
            M.ZISBuchungen[t.ZIS] = {2, kopf};
        else if (r < 0.4)
            M.ZISBuchungen[t.ZIS] = {0, QString()};
        // An edition counts as head title only if it has no parts and either belongs to no
        // regional title or is itself that title's newspaper.
        const bool kopfTitel =
            t.Rolle == TZtgRolle::Titel || (t.Rolle == TZtgRolle::Ausgabe && t.Kinder.empty() &&
                                            (TitelVon[i] < 0 || Titel[std::size_t(TitelVon[i])].T == int(i)));
        // Seven yearly values, with weekdays and weekend weighted 5 to 1 and two percent more for
        // each year back. With 1000 and 1300 copies the latest year gets 1050 and the oldest 1050
        // * 1.12 = 1176.
        if ((t.NVermarkter & 2) && kopfTitel)
            for (int jahr = Opt.Jahr - 7; jahr < Opt.Jahr; ++jahr)
                M.ZISWerte[t.ZIS].push_back({jahr, qint32(std::lround((t.Auflage[0] + 0.2 * t.Auflage[1]) / 1.2 *
                                                                      (1 + 0.02 * (Opt.Jahr - 1 - jahr))))});
        if (kopfTitel && !t.Portal.isEmpty() && rnd.Unit() < 0.3) {
            const QString slug = t.Portal.mid(4).section(u'.', 0, 0);
            M.Portale.push_back({t.ZIS, QStringLiteral("%1.example;%1-epaper.example").arg(slug)});
        }
    }
}

} // namespace DemoZtgDetail
