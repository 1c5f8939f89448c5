// tools/demo/unDemoZtgVerlage.cpp
// The demo newspapers' publishers, marketers and addresses, their page formats and what every
// newspaper carries.
#include "unDemoZtgBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DemoZtgDetail {

namespace {

// Settles who publishes, sells and prints each newspaper, and gives it a page format and insert
// figures. Verlage enters the national marketers first, then the publishers of the titles, then
// links the carriers in M.Traeger to them. Seiten copies a format onto each carrier and lets a
// combination inherit a shared one, and Eigenschaften adds insert figures up from members to
// titles and combinations. VerlageW is addressed by index while building, whereas the model M
// stores codes. PublisherOf, BueroAdressen and the page sizes are what the tariffs later read, so
// this has to run before them.
const std::vector<const char*> Familien = {"Becker",  "Schröder", "Hartmann", "Lorenz", "Kessler", "Brandt",
                                           "Winkler", "Seidel",   "Vogt",     "Albers", "Jansen",  "Dietrich",
                                           "Krüger",  "Sommer",   "Lindner",  "Engel",  "Franke",  "Haas",
                                           "Graf",    "Busch",    "Petersen", "Thiele", "Wessel",  "Husmann"};
// Drawn by position, so adding, removing or moving an entry changes the addresses generated for
// the same key.
const std::vector<const char*> Strassen = {
    "Hauptstraße", "Bahnhofstraße", "Am Markt",    "Industriestraße", "Gutenbergstraße", "Pressehaus",
    "Zeitungsweg", "Verlagsplatz",  "Kirchstraße", "Schulstraße",     "Lindenallee",     "Hafenstraße",
    "Mühlenweg",   "Ringstraße",    "Poststraße",  "Gartenstraße",    "Königstraße",     "Neue Straße",
    "Marktplatz",  "Druckereiweg",  "Am Anger",    "Lange Straße",    "Wallstraße",      "Schlossplatz"};

} // namespace

// ---- publishers, marketers, addresses

quint16 TZtgBuilder::NeueAdresse(TZtgAdresse a) {
    // Codes must start above 0, because an address code of 0 is read elsewhere as no address.
    const quint16 code = NextAdresse++;
    M.Adressen[code] = std::move(a);
    return code;
}

// Builds a full address in a municipality. Several numbers come from rnd, some of them only under
// a condition, so each call moves the caller's generator on and two calls for the same place give
// different streets.
TZtgAdresse TZtgBuilder::Anschrift(const QString& name, int gem, TDemoRandom& rnd, const QString& slug) const {
    const TGemI& m = Gems[std::size_t(gem)];
    TZtgAdresse a;
    a.Name = name;
    const auto plz = G.GebietPLZ.find(m.Code);
    // Takes the municipality's first postcode. Without one the value is 0, which prints as 00000.
    // The padding keeps leading zeros: 1067 becomes 01067.
    const qint32 p = plz != G.GebietPLZ.end() && !plz->second.empty() ? plz->second.front() : 0;
    a.PLZ = QStringLiteral("%1").arg(p, 5, 10, QChar(u'0'));
    a.Ort = m.Name;
    a.Strasse = QString::fromUtf8(Strassen[std::size_t(rnd.Below(int(Strassen.size())))]) +
                QStringLiteral(" %1").arg(1 + rnd.Below(120));
    // The dialling code is made from the postcode's leading digits, so addresses under one
    // postcode share it: 10969 gives 0109.
    const QString vorwahl = QStringLiteral("0%1").arg(p / 100 % 1000, 3, 10, QChar(u'0'));
    const int nummer = 1000 + rnd.Below(9000);
    a.Telefon = QStringLiteral("%1 %2-0").arg(vorwahl).arg(nummer);
    a.Telefax = QStringLiteral("%1 %2-199").arg(vorwahl).arg(nummer);
    if (rnd.Unit() < 0.4) {
        // The post box has a postcode of its own, ending in 1: 10969 becomes 10961. One in five of
        // these entries keeps the postcode but has no box number.
        a.PostfachPLZ = QStringLiteral("%1").arg(p / 10 * 10 + 1, 5, 10, QChar(u'0'));
        a.Postfach = rnd.Unit() < 0.8 ? QString::number(100 + rnd.Below(9800)) : QString();
    }
    a.KontaktTelefon = QStringLiteral("%1 %2-%3").arg(vorwahl).arg(nummer).arg(100 + rnd.Below(90));
    a.Kontakt = QStringLiteral("anzeigen@%1.example").arg(slug);
    a.Buchung = QStringLiteral("DE-%1").arg(slug.left(12).toUpper());
    return a;
}

// The order matters. The marketers' addresses must exist before carriers are pointed at them, and
// the titles need their publisher before the carriers take it over. The last two steps share one
// generator.
void TZtgBuilder::Verlage() {
    TDemoRandom rnd = Rnd(tgVerlage);
    NationaleVermarkter();
    RegionaleVerlage(rnd);
    VerlageDerTraeger(rnd);
}

void TZtgBuilder::NationaleVermarkter() {
    TZtgAdresse a;
    a.Name = QStringLiteral("Talmo Media GmbH");
    a.PLZ = QString::fromUtf8(Bueros[0].PLZ);
    a.Ort = QString::fromUtf8(Bueros[0].Ort);
    a.Strasse = QString::fromUtf8(Bueros[0].Strasse);
    a.Telefon = QString::fromUtf8(Bueros[0].Telefon);
    a.Telefax = QStringLiteral("040 30921-99");
    a.Kontakt = QStringLiteral("auftrag@talmo-media.example");
    a.KontaktTelefon = QStringLiteral("040 30921-100");
    a.Buchung = QStringLiteral("DE-TALMO");
    TalmoAdresse = NeueAdresse(a);
    // One address per office in the order of Bueros. NeueMappe pairs the two lists by index, so no
    // office may be skipped here. The first office also supplied the head address above.
    for (const TBuero& b : Bueros) {
        TZtgAdresse o;
        o.Name = QString::fromUtf8(b.Name);
        o.PLZ = QString::fromUtf8(b.PLZ);
        o.Ort = QString::fromUtf8(b.Ort);
        o.Strasse = QString::fromUtf8(b.Strasse);
        o.Telefon = QString::fromUtf8(b.Telefon);
        o.Kontakt = QStringLiteral("%1@talmo-media.example").arg(Slug(o.Ort));
        BueroAdressen.push_back(NeueAdresse(o));
    }
    TZtgAdresse i;
    i.Name = QStringLiteral("Media Impact GmbH");
    i.PLZ = QStringLiteral("10969");
    i.Ort = QStringLiteral("Berlin");
    i.Strasse = QStringLiteral("Zimmerstraße 50");
    i.Telefon = QStringLiteral("030 25910-0");
    i.Kontakt = QStringLiteral("service@media-impact.example");
    ImpactAdresse = NeueAdresse(i);
}

// Creates a publisher with its addresses and printing works and returns its index in VerlageW. The
// code stored in the model is one higher, so that 0 can mean none. Its details come from a
// generator keyed by that code and leave the caller's stream alone.
int TZtgBuilder::NeuerVerlag(const QString& name, int sitz) {
    TVerlagW v;
    v.Name = name;
    v.Sitz = sitz;
    v.Slug = Slug(name).left(30);
    v.Code = quint16(VerlageW.size() + 1);
    // One bit for the region of the seat's state. A Land of 0 is treated as the first state to
    // keep the index in range.
    v.Nielsen = quint8(1 << DemoLaender[std::size_t(std::max(1, Gems[std::size_t(sitz)].Land) - 1)].Nielsen);
    TDemoRandom r = Rnd(tgAdresse, v.Code);
    TZtgAdresse a = Anschrift(name, sitz, r, v.Slug);
    a.Zeile1 = QStringLiteral("Anzeigenabteilung");
    a.Zeile2 = QStringLiteral("Mo-Fr 8-17 Uhr");
    v.Adresse = NeueAdresse(a);
    // Half the publishers handle inserts at a separate address. For the others Beilagen stays
    // unset, and VerlageDerTraeger then enters one marketer only.
    if (r.Unit() < 0.5) {
        TZtgAdresse b = Anschrift(name, sitz, r, v.Slug);
        b.Zeile1 = QStringLiteral("Beilagenservice");
        b.Kontakt = QStringLiteral("beilagen@%1.example").arg(v.Slug);
        v.Beilagen = NeueAdresse(b);
    }
    TZtgBeiAdresse d;
    // Only town, postcode and telephone are used; the printing works gets a street of its own. The
    // call still draws a full address from r.
    const TZtgAdresse da = Anschrift(name, sitz, r, v.Slug);
    d.Name = name;
    d.PLZ = da.PLZ;
    d.Ort = da.Ort;
    d.Strasse = QStringLiteral("Druckereiweg %1").arg(1 + r.Below(40));
    d.Telefon = da.Telefon;
    d.Bezeichnung = QStringLiteral("Druckzentrum ") + Kurzort(Gems[std::size_t(sitz)].Name);
    d.Digital = r.Unit() < 0.5 ? QStringLiteral("Digitale Beilage im E-Paper (PDF, max. 8 MB)") : QString();
    d.BreiteMin = 105;
    d.BreiteMax = r.Unit() < 0.5 ? 230 : 240;
    d.HoeheMin = 148;
    d.HoeheMax = r.Unit() < 0.5 ? 320 : 330;
    v.Druck = quint16(M.BeiAdressen.size() + 1);
    M.BeiAdressen[v.Druck] = d;
    M.Verlage[v.Code] = name;
    VerlageW.push_back(v);
    return int(VerlageW.size()) - 1;
}

QString TZtgBuilder::VerlagsName(TDemoRandom& rnd, int sitz) const {
    const QString ort = Kurzort(Gems[std::size_t(sitz)].Name);
    const QString adj = OrtsAdjektiv(Gems[std::size_t(sitz)].Name);
    // Drawn before the choice of pattern, even when the pattern does not use it, so each call
    // takes the same number of draws.
    const QString familie = QString::fromUtf8(Familien[std::size_t(rnd.Below(int(Familien.size())))]);
    switch (rnd.Below(5)) {
    case 0: return QStringLiteral("Verlagshaus %1 GmbH").arg(ort);
    case 1:
        // Some places have no adjective form; the place name then follows the noun.
        return adj.isEmpty() ? QStringLiteral("Verlagsgesellschaft %1 mbH & Co. KG").arg(ort)
                             : QStringLiteral("%1 Verlagsgesellschaft mbH & Co. KG").arg(adj);
    case 2: return QStringLiteral("Zeitungsverlag %1 GmbH & Co. KG").arg(ort);
    case 3: return QStringLiteral("%1 Druck und Verlag GmbH").arg(familie);
    default: return QStringLiteral("%1 & Söhne Verlag KG").arg(familie);
    }
}

// Regional titles: some neighbouring titles of a state belong to one publishing group.
void TZtgBuilder::RegionaleVerlage(TDemoRandom& rnd) {
    // Looks back at earlier titles only. Those already have a publisher, so the index taken over
    // is valid. Competitors never join and are never joined.
    for (std::size_t i = 0; i < Titel.size(); ++i) {
        TTitelW& t = Titel[i];
        if (!t.Konkurrent && i > 0 && rnd.Unit() < 0.35) {
            for (std::size_t j = 0; j < i; ++j) {
                const TTitelW& o = Titel[j];
                if (o.Konkurrent || o.Land != t.Land)
                    continue;
                bool nah = false;
                // Two titles are close when a municipality of one adjoins a municipality of the
                // other. The first such title in the same state decides, and its seat names the
                // group.
                std::set<int> og(o.Gems.begin(), o.Gems.end());
                for (const int g : t.Gems)
                    for (const int n : Gems[std::size_t(g)].Nb)
                        nah = nah || og.count(n);
                if (nah) {
                    t.Verlag = o.Verlag;
                    VerlageW[std::size_t(o.Verlag)].Gruppe =
                        QStringLiteral("Mediengruppe ") + Kurzort(Gems[std::size_t(o.Sitz)].Name);
                    break;
                }
            }
        }
        if (t.Verlag < 0)
            t.Verlag = NeuerVerlag(VerlagsName(rnd, t.Sitz), t.Sitz);
    }
}

// The publisher, marketers, printer and portal of every newspaper; titles a national marketer
// sells (and their editions).
void TZtgBuilder::VerlageDerTraeger(TDemoRandom& rnd) {
    std::vector<char> talmo(Titel.size(), 0);
    // Decided per title before the carriers are visited, so all editions of a title are sold by
    // the same marketer.
    for (std::size_t i = 0; i < Titel.size(); ++i)
        talmo[i] = !Titel[i].Konkurrent && rnd.Unit() < 0.45;

    int groesste = 0;
    for (std::size_t g = 0; g < Gems.size(); ++g)
        if (Gems[g].Einw > Gems[std::size_t(groesste)].Einw)
            groesste = int(g);
    int blitzVerlag = -1, ueVerlag = -1;
    // One counter for regional titles, groups and single papers, which all go into M.Titel. The
    // two maps make sure that a title or group gets its record once, however many carriers it has.
    quint16 titelCode = 1;
    std::map<int, quint16> titelRecord; // regional title -> kind 8 code
    std::map<QString, quint16> gruppenTitel;
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        const int ti = TitelVon[i];
        int verlag = -1;
        if (ti >= 0) {
            const TTitelW& tw = Titel[std::size_t(ti)];
            verlag = tw.Verlag;
            if (!titelRecord.count(ti)) {
                titelRecord[ti] = titelCode;
                M.Titel[titelCode++] = tw.Name;
            }
            t.Titel1 = titelRecord[ti];
            const QString& gruppe = VerlageW[std::size_t(verlag)].Gruppe;
            if (!gruppe.isEmpty()) {
                if (!gruppenTitel.count(gruppe)) {
                    gruppenTitel[gruppe] = titelCode;
                    // Cuts off "Mediengruppe " with its 13 characters, so the prefix must stay as
                    // RegionaleVerlage writes it. "Mediengruppe Kiel" becomes "Zeitungsgruppe
                    // Kiel".
                    M.Titel[titelCode++] = QStringLiteral("Zeitungsgruppe ") + gruppe.mid(13);
                }
                t.Titel2 = gruppenTitel[gruppe];
            }
            // NVermarkter is a set of bits: 2 stands for the title's national marketer here, 4 for
            // the one whose address replaces the publisher's below.
            if (talmo[std::size_t(ti)])
                t.NVermarkter |= 2;
        } else if (t.Art & zaKa) {
            if (t.Name.startsWith(QLatin1String("Blitz"))) {
                if (blitzVerlag < 0)
                    blitzVerlag = NeuerVerlag(QStringLiteral("Blitz Verlag GmbH"), groesste);
                verlag = blitzVerlag;
                t.NVermarkter |= 4;
            } else {
                verlag = NeuerVerlag(VerlagsName(rnd, SitzVon(int(i))), SitzVon(int(i)));
            }
        } else if (t.Code >= UeCode0 && t.Code < KombiCode0) {
            // Sharing a publisher depends on the order of M.Traeger: the paper that creates it
            // must come first. Otherwise the later branch makes a new one.
            if (t.Name.startsWith(QLatin1String("Blitz")) && blitzVerlag >= 0)
                verlag = blitzVerlag;
            else if (t.Name == QLatin1String("Allgemeine Sonntagszeitung") && ueVerlag >= 0)
                verlag = ueVerlag;
            else {
                verlag = NeuerVerlag(QStringLiteral("%1 Verlag GmbH").arg(t.Name), groesste);
                if (t.Name == QLatin1String("Neue Allgemeine Zeitung"))
                    ueVerlag = verlag;
            }
            // The tens digit decides: a code ending in 10 gets the bit, one ending in 20 does not.
            // Seiten chooses the page format by the same digit.
            t.NVermarkter |= (t.Code / 10) % 2 ? 4 : 0;
        }
        // Combinations outside a title normally end here, without publisher, portal or printer.
        if (verlag < 0)
            continue;
        if (t.Titel1 == 0) {
            t.Titel1 = titelCode;
            M.Titel[titelCode++] = t.Name;
        }
        // Taken only now, because NeuerVerlag above may grow VerlageW and would invalidate an
        // earlier reference.
        const TVerlagW& v = VerlageW[std::size_t(verlag)];
        t.Verlag = v.Code;
        t.Vermarkter = v.Adresse;
        if (v.Beilagen) {
            t.AVermarkter = v.Adresse;
            t.BVermarkter = v.Beilagen;
        }
        t.BeiAdresse = v.Druck;
        const QString slug = Slug(ti >= 0 ? Titel[std::size_t(ti)].Name : t.Name);
        t.Portal = QStringLiteral("www.%1.example").arg(slug);
        // Has to follow the assignment of the publisher's address, which it replaces. AVermarkter
        // and BVermarkter stay with the publisher.
        if (t.NVermarkter & 4)
            t.Vermarkter = ImpactAdresse;
    }
    // Translates the publisher code back into an index of VerlageW, with -1 for none. It runs
    // parallel to M.Traeger, so carriers added later have no entry; Tarife checks the length for
    // that reason.
    PublisherOf.assign(M.Traeger.size(), -1);
    for (std::size_t i = 0; i < M.Traeger.size(); ++i)
        for (std::size_t v = 0; v < VerlageW.size(); ++v)
            if (VerlageW[v].Code == M.Traeger[i].Verlag && M.Traeger[i].Verlag != 0)
                PublisherOf[i] = int(v);
}

// ---- page formats

void TZtgBuilder::Seiten() {
    M.Formate = {
        {11, QStringLiteral("Rheinisch"), 2, 7, 6, 1.17f, 45, 53, 330, 487, 690},
        {12, QStringLiteral("Berliner"), 1, 6, 5, 1.2f, 45, 55, 285, 430, 600},
        {13, QStringLiteral("Nordisch"), 3, 8, 6, 1.25f, 44, 60, 374, 520, 782},
        {14, QStringLiteral("Rheinisch 7/5"), 2, 7, 5, 1.3f, 45, 63, 330, 487, 690},
        {15, QStringLiteral("Halbrheinisch"), 2, 5, 4, 1.2f, 45, 56, 235, 320, 490},
    };
    // Finds a format by its code; an unknown code falls back to the first entry, so a carrier
    // always gets a usable page.
    const auto format = [&](quint8 code) -> const TZtgFormat& {
        for (const TZtgFormat& f : M.Formate)
            if (f.Code == code)
                return f;
        return M.Formate[0];
    };
    const auto setze = [&](TZtgTraeger& t, quint8 typ, TDemoRandom& rnd) {
        const TZtgFormat& f = format(typ);
        t.Typ = f.Code;
        t.ASp = f.ASp;
        t.TSp = f.TSp;
        t.ASpBr = f.ASpBr;
        t.TSpBr = f.TSpBr;
        t.SatzBr = f.SatzBr;
        t.SatzHo = f.SatzHo;
        t.PanBr = f.PanBr;
        // One in ten papers has no conversion factor, that is 1. The rest vary by up to 3 percent,
        // so 1.17 lies between 1.13 and 1.21.
        t.Faktor = rnd.Unit() < 0.1 ? 1.0f : float(Runden(f.Faktor * rnd.Range(0.97, 1.03), 2));
    };
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        // Left for the second loop, which can only compare the parts once they have their formats.
        if (t.Rolle == TZtgRolle::Kombi && TitelVon[i] < 0)
            continue;
        TDemoRandom rnd = Rnd(tgProfil, t.Code);
        quint8 typ = 11;
        // The first match wins. An edition follows its title unless it carries zaSo, and zaKa and
        // zaUe are tested before zaSo, so a carrier with several flags takes the earlier rule.
        if (TitelVon[i] >= 0 && !(t.Art & zaSo))
            typ = Titel[std::size_t(TitelVon[i])].Typ;
        else if (t.Art & zaKa)
            typ = t.Name.startsWith(QLatin1String("Blitz")) ? 11 : 15;
        else if (t.Art & zaUe)
            typ = (t.Code / 10) % 2 ? 13 : 12;
        else if (t.Art & zaSo)
            typ = 12;
        setze(t, typ, rnd);
    }
    // A combination takes the page of its parts when they share one, else has none of its own.
    for (TZtgTraeger& t : M.Traeger) {
        if (t.Rolle != TZtgRolle::Kombi || t.Typ != 0 || t.Kinder.empty())
            continue;
        const TZtgTraeger& erst = M.Traeger[std::size_t(TraegerIndex[t.Kinder[0]])];
        bool gleich = true;
        // A single part with another format is enough to leave the combination without a page. Its
        // Typ then stays 0, and Tarife offers no standard formats for it.
        for (const quint16 c : t.Kinder)
            gleich = gleich && M.Traeger[std::size_t(TraegerIndex[c])].Typ == erst.Typ;
        if (!gleich)
            continue;
        t.Typ = erst.Typ;
        t.ASp = erst.ASp;
        t.TSp = erst.TSp;
        t.ASpBr = erst.ASpBr;
        t.TSpBr = erst.TSpBr;
        t.SatzBr = erst.SatzBr;
        t.SatzHo = erst.SatzHo;
        t.PanBr = erst.PanBr;
        t.Faktor = erst.Faktor;
    }
}

// ---- what every newspaper carries

void TZtgBuilder::Eigenschaften() {
    // Three passes with generators of their own, kept apart by the offsets on the code. The sums
    // in the second need the figures of the first, and the remarks in the third need NurOrt.
    const int jahr = Opt.Jahr;
    const auto rund100 = [](double v) { return qint32(std::lround(v / 100) * 100); };
    // Atom owners first, then titles and combinations as the sums of their parts.
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        TDemoRandom rnd = Rnd(tgProfil, 1000000 + t.Code);
        if (t.Rolle != TZtgRolle::Kombi || TitelVon[i] >= 0)
            t.ZIS = ZISBasis + t.Code;
        if (t.Atom == 0)
            continue;
        t.BZwang = rnd.Unit() < 0.2;
        if (rnd.Unit() < 0.9) {
            for (int k = 0; k < 2; ++k) {
                // Slightly fewer inserts than copies are needed, rounded to hundreds: 12345 copies
                // give 12100. E-paper copies count only where the digital insert is compulsory,
                // and BAuflage is always the sum of the two.
                t.BPrint[std::size_t(k)] = rund100(t.Auflage[std::size_t(k)] * 0.98);
                t.BDigital[std::size_t(k)] = t.BZwang ? rund100(t.EPaper[std::size_t(k)]) : 0;
                t.BAuflage[std::size_t(k)] = t.BPrint[std::size_t(k)] + t.BDigital[std::size_t(k)];
            }
        }
        const bool gross = t.Auflage[0] + t.Auflage[1] > 100000;
        // Papers above 100000 copies are always audited. The test comes first, so they skip this
        // draw.
        if (gross || rnd.Unit() < 0.9) {
            t.Quellen = aqIVW | (rnd.Unit() < 0.2 ? quint32(aqZMG) : 0u);
        } else {
            t.Quellen = aqVerlag;
            t.QuellenJahr = jahr - 1;
        }
        const bool lokal = TitelVon[i] >= 0 && !(t.Art & zaSo);
        t.NurOrt = lokal && t.Rolle == TZtgRolle::Ausgabe && rnd.Unit() < 0.03;
        t.SFSperre = rnd.Unit() < 0.03;
    }
    for (TZtgTraeger& t : M.Traeger) {
        if (t.Atom != 0)
            continue;
        TDemoRandom rnd = Rnd(tgProfil, 2000000 + t.Code);
        // Adds onto the existing values, so it must run once only. A member that is itself a sum
        // has to stand earlier in M.Traeger, or its total is not there yet.
        for (const quint16 c : t.Kinder) {
            const TZtgTraeger& k = M.Traeger[std::size_t(TraegerIndex[c])];
            for (int j = 0; j < 2; ++j) {
                t.BAuflage[std::size_t(j)] += k.BAuflage[std::size_t(j)];
                t.BPrint[std::size_t(j)] += k.BPrint[std::size_t(j)];
                t.BDigital[std::size_t(j)] += k.BDigital[std::size_t(j)];
            }
            // One member with compulsory digital inserts makes them compulsory for the whole.
            t.BZwang = t.BZwang || k.BZwang;
            if (t.Rolle == TZtgRolle::Titel)
                t.Quellen |= k.Quellen & (aqIVW | aqZMG);
        }
        // Most titles are audited as a whole too.
        if (t.Rolle == TZtgRolle::Titel && rnd.Unit() < 0.67)
            t.Quellen |= aqIVW;
    }
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        TDemoRandom rnd = Rnd(tgProfil, 3000000 + t.Code);
        const double r = rnd.Unit();
        // One draw serves both blocks, so a carrier gets at most one: 8 percent the first and the
        // next 4 percent the second. Sperre has one bit per kind of ad.
        if (r < 0.08)
            t.Sperre = 1u << taTT;
        else if (r < 0.12)
            t.Sperre = (1u << taPT) | (1u << taPA);
        const double h = rnd.Unit();
        // The restriction to local advertisers must win over the random remarks, because it
        // explains a rule and is not decoration. A combination gets its own remark only when none
        // of the earlier cases applies.
        if (t.NurOrt)
            t.Hinweis = QStringLiteral("Anzeigen nur für Auftraggeber mit Sitz im Verbreitungsgebiet");
        else if (h < 0.1 && t.Rolle != TZtgRolle::Kombi)
            t.Hinweis = QStringLiteral("Erscheint nicht an gesetzlichen Feiertagen");
        else if (h < 0.15 && TitelVon[i] >= 0)
            t.Hinweis = QStringLiteral("Amtliches Bekanntmachungsblatt des Kreises");
        else if (t.Rolle == TZtgRolle::Kombi)
            t.Hinweis = QStringLiteral("Nur gemeinsam belegbar");
        t.Mappe = Mappe(t, jahr);
    }
}

} // namespace DemoZtgDetail
