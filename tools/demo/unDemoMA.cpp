// tools/demo/unDemoMA.cpp
#include "unDemoMA.h"
#include "unDemoRandom.h"

#include "base/unError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace {

// Stream tags of the survey (apart from those of the geography and the newspapers).
enum TTag : std::uint64_t { tgWohnort = 201, tgPerson, tgLesen, tgEinkauf, tgAntwort, tgOhneDaten };

// Bits of the newspaper kinds.
enum : quint8 { zaUe = 1, zaRe = 2, zaKa = 4, zaUeRe = 8, zaSo = 16 };

// The income fields are quint16, so a top income band that ends here takes in every value they can
// hold.
constexpr qint32 Max16 = 65535;

// Both ends of a band are inclusive, and DemoMABand takes the first band that fits. Nothing starts
// below 14, so a younger age gets answer 0. The last band ends at 255, the largest value the
// quint8 age can hold.
const std::vector<TDemoBand> BandAlter = {{1, 14, 19, "14 bis 19 Jahre"},    {2, 20, 29, "20 bis 29 Jahre"},
                                          {3, 30, 39, "30 bis 39 Jahre"},    {4, 40, 49, "40 bis 49 Jahre"},
                                          {5, 50, 59, "50 bis 59 Jahre"},    {6, 60, 69, "60 bis 69 Jahre"},
                                          {7, 70, 255, "70 Jahre und älter"}};
// These bands cannot be had by merging the finer ones: the cut between 64 and 65 runs through the
// band from 60 to 69. The two age questions are therefore looked up separately from the age
// itself.
const std::vector<TDemoBand> BandAlterGrob = {{1, 14, 29, "14 bis 29 Jahre"},
                                              {2, 30, 49, "30 bis 49 Jahre"},
                                              {3, 50, 64, "50 bis 64 Jahre"},
                                              {4, 65, 255, "65 Jahre und älter"}};
// The first band holds the income 0 alone, so people without income stay apart from those with a
// small one. Whole numbers leave no gap between 499 and 500.
const std::vector<TDemoBand> BandEink = {
    {1, 0, 0, "kein eigenes Einkommen"},        {2, 1, 499, "unter 500 €"},
    {3, 500, 999, "500 bis unter 1.000 €"},     {4, 1000, 1499, "1.000 bis unter 1.500 €"},
    {5, 1500, 1999, "1.500 bis unter 2.000 €"}, {6, 2000, 2499, "2.000 bis unter 2.500 €"},
    {7, 2500, 2999, "2.500 bis unter 3.000 €"}, {8, 3000, 3999, "3.000 bis unter 4.000 €"},
    {9, 4000, Max16, "4.000 € und mehr"}};
// Zero income falls into the first band here. Each cut is also a cut of the finer bands, so the
// answers of both questions agree: 1 to 3 there are 1 here.
const std::vector<TDemoBand> BandEinkGrob = {{1, 0, 999, "unter 1.000 €"},
                                             {2, 1000, 1999, "1.000 bis unter 2.000 €"},
                                             {3, 2000, 2999, "2.000 bis unter 3.000 €"},
                                             {4, 3000, Max16, "3.000 € und mehr"}};
// Person never sets a household income under 500, so in the generated data the first band holds
// 500 to 999.
const std::vector<TDemoBand> BandHHEink = {{1, 0, 999, "unter 1.000 €"},
                                           {2, 1000, 1499, "1.000 bis unter 1.500 €"},
                                           {3, 1500, 1999, "1.500 bis unter 2.000 €"},
                                           {4, 2000, 2499, "2.000 bis unter 2.500 €"},
                                           {5, 2500, 2999, "2.500 bis unter 3.000 €"},
                                           {6, 3000, 3999, "3.000 bis unter 4.000 €"},
                                           {7, 4000, 4999, "4.000 bis unter 5.000 €"},
                                           {8, 5000, Max16, "5.000 € und mehr"}};
const std::vector<TDemoBand> BandHHEinkGrob = {{1, 0, 1999, "unter 2.000 €"},
                                               {2, 2000, 2999, "2.000 bis unter 3.000 €"},
                                               {3, 3000, 3999, "3.000 bis unter 4.000 €"},
                                               {4, 4000, Max16, "4.000 € und mehr"}};
// The cut at 100,000 is the same as the one that sets TGem::Gross. Changing one without the other
// would let "large city" mean two things in the data.
const std::vector<TDemoBand> BandOrt = {{1, 0, 1999, "unter 2.000 Einwohner"},
                                        {2, 2000, 4999, "2.000 bis unter 5.000 Einwohner"},
                                        {3, 5000, 19999, "5.000 bis unter 20.000 Einwohner"},
                                        {4, 20000, 49999, "20.000 bis unter 50.000 Einwohner"},
                                        {5, 50000, 99999, "50.000 bis unter 100.000 Einwohner"},
                                        {6, 100000, 499999, "100.000 bis unter 500.000 Einwohner"},
                                        {7, 500000, std::numeric_limits<qint32>::max(), "500.000 Einwohner und mehr"}};

// The literals hold umlauts and the euro sign, so they are decoded explicitly as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

// ---- the people

// Education: 1 still at school, 2 lower secondary, 3 intermediate, 4 upper secondary, 5 degree.
// Occupation: 1 full time, 2 part time, 3 in education, 4 retired, 5 not working.
struct TPerson {
    int Gem = 0; // index into the municipalities
    bool Frau = false;
    quint8 Alter = 0;
    int Zelle = 0; // state × sex × age band, the cell the weights are fitted in
    // Starts as a random factor from Person. After Gewichte it is a whole number between
    // GewichtMin and GewichtMax, though still stored as a double.
    double Gewicht = 1;
    int Bildung = 0;
    int Beruf = 0;
    int Stellung = 0; // 1 worker, 2 employee, 3 civil servant, 4 self-employed; 0 not working
    // 1 single, 2 married, 3 divorced, 4 widowed. The value is used unchanged as the answer number
    // of question 204.
    int Familienstand = 0;
    // Means a partner in the same household, not a marriage. It adds one to HHGroesse and an
    // income to HHEink, and it is cleared for people living with their parents.
    bool Partner = false;
    bool Elternhaus = false;
    // The true size, the person included. Only the answer is capped at 5.
    int HHGroesse = 1;
    bool Kind0 = false, Kind6 = false, Kind14 = false; // children of 0-5, 6-13, 14-17 in the household
    bool HHFuehrung = false;
    bool Eigentum = false;
    // Rounded to tens, from 0 to 8000.
    quint16 Eink = 0;
    // At least 500 and at least the person's own income, at most 15000. It has to stay above zero
    // because Person takes its logarithm.
    quint16 HHEink = 0;
    double Aktiv = 0; // a trait shared by all answers of the person, so that they correlate
};

// A municipality with all that the drawing of people needs, worked out once by
// TUmfrage::Gemeinden. G points into the geography model, which must therefore outlive it and keep
// its areas in place.
struct TGem {
    const TGeoGebiet* G = nullptr;
    int Land = 0; // area numbers
    // Stays 0 when the district has no Nielsen region as a direct parent; the Nielsen question
    // then gets no answer.
    int Nielsen = 0;
    int Kreis = 0;
    // Position in TUmfrage::Laender. It numbers the weighting cells, ten to a state.
    int LandIndex = 0;
    // Holds an absolute amount per head while Gemeinden reads the areas, and becomes relative only
    // when the mean over all of them is known.
    double KK = 1;                            // purchasing power per head, relative to the country
    // Only the proportions matter: Ziehe and the cell targets both divide by the sum, so head
    // counts and percentages serve equally well.
    std::array<double, 12> AlterGeschlecht{}; // men, then women: 14, 15-29, 30-49, 50-64, 65-74, 75+
    // Index into TUmfrage::Gems, as is Stadt. Both can be filled only after all municipalities
    // have been collected.
    int Sitz = -1;                            // the district seat
    int Stadt = -1;                           // the nearest large city
    bool Gross = false;
};

// Places education on a scale from 0 (lower secondary) to 1 (degree). People still at school get
// the neutral 0.5, so that the education term in Wert drops out for them.
double Bildungswert(int bildung) {
    static const double w[] = {0.5, 0.5, 0, 0.33, 0.67, 1};
    return w[std::clamp(bildung, 0, 5)];
}

// A leaning of the people towards an answer: a score from their traits, plus chance.
struct TNeigung {
    const char* Name;
    // The order is that of the columns in the tables below. Basis is the score of a childless man
    // of 45 outside the large cities with neutral education and 3000 of household income, before
    // Aktiv and chance; the other values are added for the respective trait.
    float Basis, Frau, Alter, Bildung, Einkommen, Stadt, Kinder;
};

// Age counts per decade from 45, income by its logarithm relative to 3000. Example: "Politik" for
// a childless woman of 65 with a degree, 3000 of household income and no large city gives -0.3 +
// 0.2 * 2 + 0.9 * 0.5 = 0.55 before Aktiv and chance, which lies in "auch interessiert". Each call
// draws new chance, so a score needed twice must be kept.
double Wert(const TNeigung& n, const TPerson& p, const TGem& g, TDemoRandom& rnd) {
    return n.Basis + n.Frau * (p.Frau ? 1 : 0) + n.Alter * (p.Alter - 45) / 10.0 +
           n.Bildung * (Bildungswert(p.Bildung) - 0.5) + n.Einkommen * std::log(std::max<int>(p.HHEink, 500) / 3000.0) +
           n.Stadt * (g.Gross ? 1 : 0) + n.Kinder * (p.Kind0 || p.Kind6 ? 1 : 0) + 0.5 * p.Aktiv + rnd.Normal();
}

// clang-format off
const TNeigung Interessen[] = {
    {"Lokales Geschehen", 0.3f, 0, 0.25f, 0, 0, -0.3f, 0.2f},
    {"Politik", 0, -0.3f, 0.2f, 0.9f, 0.2f, 0.1f, 0},
    {"Wirtschaft", -0.2f, -0.4f, 0.1f, 0.8f, 0.4f, 0.1f, 0},
    {"Sport", 0.1f, -0.9f, -0.1f, 0, 0.1f, 0, 0.1f},
    {"Fußball", -0.1f, -1.1f, -0.05f, -0.2f, 0, 0, 0.1f},
    {"Mode", -0.2f, 1.0f, -0.3f, 0.1f, 0.3f, 0.2f, 0},
    {"Kosmetik, Körperpflege", -0.2f, 1.1f, -0.25f, 0, 0.2f, 0.1f, 0},
    {"Gesundheit", 0.4f, 0.4f, 0.25f, 0.2f, 0, 0, 0},
    {"Ernährung", 0.2f, 0.6f, 0.1f, 0.3f, 0.1f, 0.1f, 0.2f},
    {"Kochen", 0.1f, 0.6f, 0.05f, 0, 0.1f, 0, 0.2f},
    {"Reisen", 0.3f, 0.2f, 0, 0.5f, 0.5f, 0.2f, -0.2f},
    {"Auto, Motor", -0.2f, -1.0f, -0.1f, -0.2f, 0.2f, -0.2f, 0.1f},
    {"Technik", -0.2f, -0.9f, -0.1f, 0.3f, 0.2f, 0.1f, 0},
    {"Computer, Internet", -0.1f, -0.5f, -0.4f, 0.5f, 0.2f, 0.2f, 0},
    {"Wohnen, Einrichten", 0, 0.5f, 0, 0.2f, 0.3f, 0, 0.2f},
    {"Garten", -0.1f, 0.3f, 0.3f, 0, 0.2f, -0.6f, 0.2f},
    {"Heimwerken", -0.3f, -0.7f, 0.1f, -0.2f, 0.2f, -0.4f, 0.3f},
    {"Geldanlage", -0.4f, -0.4f, 0.1f, 0.5f, 0.8f, 0.1f, 0},
    {"Versicherungen", -0.5f, -0.1f, 0.1f, 0.2f, 0.4f, 0, 0.2f},
    {"Kultur, Theater", -0.4f, 0.4f, 0.2f, 0.9f, 0.3f, 0.5f, 0},
    {"Musik", 0.2f, 0.1f, -0.3f, 0.2f, 0, 0.2f, 0},
    {"Kino, Film", 0, 0.1f, -0.4f, 0.2f, 0, 0.3f, 0},
    {"Literatur, Bücher", -0.2f, 0.6f, 0.1f, 0.9f, 0.1f, 0.2f, 0},
    {"Kinder, Erziehung", -0.6f, 0.5f, -0.1f, 0.2f, 0, 0, 1.6f},
    {"Natur, Umwelt", 0.2f, 0.3f, 0.1f, 0.5f, 0, -0.1f, 0.1f},
    {"Wissenschaft, Forschung", -0.4f, -0.3f, 0, 1.0f, 0.2f, 0.2f, 0},
    {"Immobilien", -0.5f, -0.1f, 0, 0.3f, 0.6f, 0, 0.2f},
    {"Haustiere", -0.1f, 0.5f, -0.1f, -0.1f, 0, -0.3f, 0.3f},
    {"Partnerschaft", -0.2f, 0.3f, -0.4f, 0, 0, 0.1f, 0},
    {"Stars, Prominente", -0.6f, 0.6f, -0.2f, -0.5f, -0.1f, 0, 0},
};
// The position in the table sets the question number, here 500 for the first entry. An entry put
// in the middle renumbers those after it, so new ones belong at the end; the same holds for the
// other tables that Fragen walks through.
const TNeigung Kaufabsichten[] = {
    {"Neuwagen", -0.2f, -0.3f, 0, 0.1f, 0.6f, -0.2f, 0.2f},
    {"Gebrauchtwagen", 0, -0.2f, -0.4f, -0.2f, -0.2f, -0.2f, 0.2f},
    {"Elektroauto", -0.5f, -0.3f, -0.2f, 0.5f, 0.6f, 0.2f, 0.1f},
    {"Möbel", 0.1f, 0.2f, -0.3f, 0.1f, 0.2f, 0, 0.3f},
    {"Küche", -0.3f, 0.2f, -0.2f, 0.1f, 0.3f, 0, 0.3f},
    {"Fernseher", 0, -0.2f, 0, -0.1f, 0.1f, 0, 0.1f},
    {"Smartphone", 0.5f, 0, -0.4f, 0, 0, 0.1f, 0.1f},
    {"Computer, Laptop", 0.1f, -0.2f, -0.3f, 0.3f, 0.1f, 0.1f, 0.2f},
    {"Waschmaschine", -0.3f, 0.1f, 0, 0, 0, 0, 0.3f},
    {"Urlaubsreise ins Ausland", 0.6f, 0.1f, 0, 0.4f, 0.5f, 0.2f, 0},
    {"Fernreise", -0.3f, 0, -0.1f, 0.5f, 0.6f, 0.3f, -0.3f},
    {"Kreuzfahrt", -0.6f, 0.1f, 0.3f, 0, 0.4f, 0, -0.2f},
    {"Haus, Eigentumswohnung", -0.6f, 0, -0.4f, 0.3f, 0.5f, -0.1f, 0.5f},
    {"Renovierung, Modernisierung", -0.1f, 0, 0.1f, 0, 0.3f, -0.3f, 0.3f},
    {"Fahrrad, E-Bike", 0, 0, 0.1f, 0.2f, 0.2f, 0, 0.2f},
    {"Brille, Hörgerät", -0.2f, 0.1f, 0.4f, 0, 0, 0, 0},
    {"Schmuck, Uhren", -0.3f, 0.4f, -0.1f, 0, 0.3f, 0.1f, 0},
    {"Sportausrüstung", -0.1f, -0.2f, -0.4f, 0.2f, 0.2f, 0.1f, 0.2f},
    {"Gartenmöbel", -0.3f, 0.1f, 0.2f, 0, 0.2f, -0.5f, 0.2f},
    {"Geldanlage, Versicherung", -0.2f, -0.2f, 0, 0.4f, 0.6f, 0, 0.1f},
};
const TNeigung Freizeit[] = {
    {"Sport treiben", 0, -0.1f, -0.3f, 0.4f, 0.2f, 0.1f, 0.1f},
    {"Wandern", -0.1f, 0.1f, 0.2f, 0.3f, 0.1f, -0.1f, 0.1f},
    {"Radfahren", 0.1f, 0, 0, 0.3f, 0.1f, -0.1f, 0.2f},
    {"Joggen, Laufen", -0.4f, -0.1f, -0.4f, 0.3f, 0.1f, 0.2f, 0},
    {"Fitnessstudio", -0.5f, 0, -0.5f, 0.2f, 0.2f, 0.4f, 0},
    {"Schwimmen", -0.2f, 0.1f, -0.2f, 0.2f, 0.1f, 0.1f, 0.3f},
    {"Essen gehen", 0.1f, 0, -0.1f, 0.3f, 0.5f, 0.3f, -0.1f},
    {"Konzerte besuchen", -0.5f, 0, -0.3f, 0.4f, 0.3f, 0.4f, -0.2f},
    {"Museen, Ausstellungen", -0.6f, 0.2f, 0.2f, 0.8f, 0.3f, 0.5f, 0},
    {"Theater, Oper", -0.8f, 0.3f, 0.3f, 0.8f, 0.4f, 0.5f, -0.1f},
    {"Kino", -0.3f, 0, -0.4f, 0.3f, 0.1f, 0.4f, 0},
    {"Gartenarbeit", 0, 0.2f, 0.4f, 0, 0.2f, -0.8f, 0.2f},
    {"Heimwerken", -0.2f, -0.6f, 0.1f, -0.1f, 0.2f, -0.4f, 0.3f},
    {"Ehrenamt", -0.6f, 0, 0.1f, 0.4f, 0.1f, -0.3f, 0.2f},
    {"Gottesdienst", -0.8f, 0.2f, 0.4f, 0, 0, -0.4f, 0.1f},
    {"Computerspiele", -0.4f, -0.6f, -0.6f, 0, 0, 0.1f, 0.2f},
    {"Lesen", 0.1f, 0.5f, 0.2f, 0.7f, 0, 0.1f, 0},
    {"Fotografieren", -0.3f, 0, 0, 0.3f, 0.2f, 0.1f, 0.1f},
    {"Angeln, Jagen", -1.2f, -0.8f, 0.1f, -0.2f, 0.1f, -0.6f, 0},
    {"Spiele mit der Familie", -0.2f, 0.2f, -0.1f, 0, 0, 0, 1.4f},
};
// The name is the full wording of the question here; Fragen puts no prefix before it.
const TNeigung Einstellungen[] = {
    {"Beim Einkaufen achte ich auf Qualität, nicht auf den Preis.", 0, 0, 0.1f, 0.3f, 0.5f, 0, 0},
    {"Ich kaufe gern Markenartikel.", 0, 0, -0.1f, 0, 0.3f, 0.1f, 0},
    {"Ich probiere gern Neues aus.", 0, 0, -0.3f, 0.3f, 0.1f, 0.2f, 0},
    {"Umweltschutz ist mir beim Einkaufen wichtig.", 0.1f, 0.3f, 0, 0.5f, 0.1f, 0.1f, 0.1f},
    {"Ich kaufe häufig im Internet ein.", -0.1f, 0.1f, -0.4f, 0.3f, 0.2f, 0.2f, 0.2f},
    {"Regionale Produkte sind mir wichtig.", 0.3f, 0.2f, 0.3f, 0.1f, 0.1f, -0.3f, 0.1f},
    {"Vor größeren Anschaffungen informiere ich mich gründlich.", 0.4f, 0, 0.1f, 0.4f, 0.2f, 0, 0},
    {"Anzeigen in der Tageszeitung sind für mich nützliche Informationen.", 0, 0.1f, 0.4f, -0.1f, 0, -0.3f, 0.1f},
    {"Prospekte und Beilagen sehe ich mir gern an.", 0.1f, 0.3f, 0.3f, -0.2f, -0.1f, -0.2f, 0.2f},
    {"Für meine Gesundheit tue ich viel.", 0.1f, 0.2f, 0.2f, 0.3f, 0.2f, 0.1f, 0},
    {"Ich bin gern mit Freunden unterwegs.", 0.3f, 0, -0.4f, 0.1f, 0.1f, 0.2f, -0.1f},
    {"Mode ist für mich Ausdruck der Persönlichkeit.", -0.2f, 0.7f, -0.3f, 0, 0.2f, 0.2f, 0},
    {"Ich spare lieber, als Geld auszugeben.", 0.1f, 0.1f, 0.3f, 0, -0.2f, 0, 0},
    {"Neuheiten der Technik begeistern mich.", -0.2f, -0.6f, -0.3f, 0.2f, 0.2f, 0.1f, 0},
    {"Meine Familie steht für mich an erster Stelle.", 0.5f, 0.2f, 0.1f, 0, 0, -0.1f, 0.8f},
};
// With its single threshold at 0, Basis alone decides how common a thing is among average people:
// 1.8 makes smartphones the rule, -1.7 makes holiday homes rare.
const TNeigung Besitz[] = {
    {"Garten", 0.2f, 0, 0.2f, 0, 0.2f, -1.2f, 0.4f},
    {"Haustier", -0.3f, 0.2f, -0.1f, 0, 0, -0.4f, 0.5f},
    {"Smartphone", 1.8f, 0, -0.6f, 0.3f, 0.2f, 0.1f, 0.2f},
    {"Tablet", 0, 0, -0.2f, 0.4f, 0.4f, 0.1f, 0.3f},
    {"Laptop, PC", 0.8f, -0.1f, -0.4f, 0.6f, 0.4f, 0.1f, 0.2f},
    {"Smart-TV", 0.2f, -0.1f, -0.2f, 0, 0.3f, 0, 0.2f},
    {"E-Bike", -0.9f, 0, 0.3f, 0.1f, 0.4f, -0.3f, 0},
    {"Geschirrspüler", 0.6f, 0, 0, 0.2f, 0.6f, -0.2f, 0.6f},
    {"Wohnmobil, Wohnwagen", -1.6f, -0.1f, 0.2f, 0, 0.3f, -0.4f, 0.2f},
    {"Ferienwohnung, Zweitwohnsitz", -1.7f, 0, 0.3f, 0.3f, 0.6f, 0, 0},
};
const TNeigung Medien[] = {
    {"Internet", 1.2f, 0, -0.6f, 0.4f, 0.2f, 0.1f, 0.1f},
    {"Fernsehen", 0.8f, 0.1f, 0.4f, -0.3f, -0.1f, 0, 0},
    {"Radio", 0.5f, 0, 0.2f, 0, 0.1f, -0.1f, 0.1f},
    {"Streamingdienste", -0.2f, 0, -0.6f, 0.2f, 0.2f, 0.2f, 0.2f},
    {"Zeitschriften", -1.4f, 0.3f, 0.3f, 0.2f, 0.1f, 0, 0},
    {"Soziale Netzwerke", 0.2f, 0.2f, -0.8f, 0, 0, 0.2f, 0.1f},
};
// Not a question by itself. Build turns this score into the number of trips, which then answers
// the question on holidays and decides whether destinations are asked.
const TNeigung Reisen = {"Urlaubsreisen", 0.3f, 0, -0.1f, 0.6f, 0.7f, 0.1f, -0.1f};
// Each destination is scored on its own, so a traveller can name several or none.
const TNeigung Reiseziele[] = {
    {"Deutschland", 0.2f, 0, 0.2f, -0.1f, 0, -0.2f, 0.3f},
    {"Österreich, Schweiz", -0.8f, 0, 0.2f, 0.1f, 0.2f, 0, 0},
    {"Mittelmeerländer", -0.3f, 0.1f, -0.1f, 0.2f, 0.3f, 0.1f, 0.1f},
    {"übriges Europa", -0.7f, 0, -0.1f, 0.4f, 0.3f, 0.2f, 0},
    {"Fernreise", -1.4f, 0, -0.1f, 0.5f, 0.6f, 0.3f, -0.3f},
};
// Its thresholds are in Antwort, not in the question. The strong minus for large cities makes
// households without a car more frequent there.
const TNeigung Pkw = {"Pkw", 0.6f, -0.1f, 0, 0, 0.9f, -0.9f, 0.4f};
// clang-format on

// ---- the questions

enum class TFrageArt {
    Gesamt,
    Geschlecht,
    // The question number selects both the value of the person and the table of bands.
    Band,
    Familienstand,
    Bildung,
    Beruf,
    Stellung,
    HHGroesse,
    Kinder,
    KinderAlter, // Param: 0 under 6, 1 6-13, 2 14-17
    HHFuehrung,
    Wohnen,
    Pkw,
    Land,
    Nielsen,
    Skala,  // by a leaning and thresholds
    Urlaub, // travels, then their destinations for those who travelled
    Reiseziel
};

// One entry of the questionnaire: what is shown of the question, and how Antwort finds a person's
// answer to it.
struct TFrage {
    // The number of the question, which also selects the value for questions of the kind Band.
    quint16 Konst = 0;
    // Equal to Konst for a question with a single answer. Questions that together form one of
    // several answers share it, such as 222 for the three age groups of children.
    quint16 Merkmal = 0;
    QString Thema;
    QString Frage;
    std::vector<std::pair<quint16, QString>> Antworten; // answer number, text
    TFrageArt Art = TFrageArt::Skala;
    // Points into the constant tables above. It must be set for the kinds Skala and Reiseziel,
    // since Antwort dereferences it there, and it stays null for the others.
    const TNeigung* Neigung = nullptr;
    // A leaning gives answer k + 1 when its score is above Schwellen[k] (descending); below all
    // of them the last answer, or none when there are no more answers than thresholds.
    std::vector<double> Schwellen;
    int Param = 0;
};

// Numbers the texts from 1 in the order given. For answers taken straight from a field of TPerson
// the order of the texts must therefore match the codes of that field.
std::vector<std::pair<quint16, QString>> Liste(std::initializer_list<const char*> texte) {
    std::vector<std::pair<quint16, QString>> out;
    for (const char* t : texte)
        out.push_back({quint16(out.size() + 1), U(t)});
    return out;
}

// Takes the answer numbers from the same table that DemoMABand searches, so the texts and the
// answers given always belong together.
std::vector<std::pair<quint16, QString>> Baender(quint16 konst) {
    std::vector<std::pair<quint16, QString>> out;
    for (const TDemoBand& b : DemoMABaender(konst))
        out.push_back({b.Wert, U(b.Text)});
    return out;
}

// Build asks the questions in this order with one random stream per person. Inserting a scored
// question changes the answers to the scored ones behind it, and the holiday question must come
// before the destinations because it sets the number of trips.
std::vector<TFrage> Fragen(const TGeoModel& geo) {
    std::vector<TFrage> f;
    // The reference returned points into the vector and is valid only until the next call, which
    // may move the entries. Set the leaning, thresholds and parameter at once.
    const auto add = [&](quint16 konst, quint16 merkmal, const char* thema, const QString& frage,
                         std::vector<std::pair<quint16, QString>> antworten, TFrageArt art) -> TFrage& {
        TFrage q;
        q.Konst = konst;
        q.Merkmal = merkmal;
        q.Thema = U(thema);
        q.Frage = frage;
        q.Antworten = std::move(antworten);
        q.Art = art;
        f.push_back(std::move(q));
        return f.back();
    };
    using A = TFrageArt;
    add(DemoMA::Gesamt, DemoMA::Gesamt, "Gesamt", U("Gesamtbevölkerung"), Liste({"Gesamt"}), A::Gesamt);

    const char* person = "Person";
    add(DemoMA::Geschlecht, DemoMA::Geschlecht, person, U("Geschlecht"), Liste({"Männer", "Frauen"}), A::Geschlecht);
    // Two questions of one text: the display tells them apart by their number of answers.
    add(DemoMA::Alter, DemoMA::Alter, person, U("Alter"), Baender(DemoMA::Alter), A::Band);
    add(DemoMA::AlterGrob, DemoMA::AlterGrob, person, U("Alter"), Baender(DemoMA::AlterGrob), A::Band);
    // The order of the texts follows the codes in TPerson::Familienstand.
    add(204, 204, person, U("Familienstand"), Liste({"ledig", "verheiratet", "geschieden", "verwitwet"}),
        A::Familienstand);
    add(205, 205, person, U("Schulbildung"),
        Liste({"noch in schulischer Ausbildung", "Haupt-/Volksschulabschluss", "Mittlere Reife",
               "Abitur, Fachhochschulreife", "Hochschulabschluss"}),
        A::Bildung);
    add(206, 206, person, U("Berufstätigkeit"),
        Liste(
            {"voll berufstätig", "teilweise berufstätig", "in Ausbildung", "Rentner, Pensionär", "nicht berufstätig"}),
        A::Beruf);
    // Asked of everyone, but people who do not work have the position 0 and so no answer.
    add(207, 207, person, U("Berufliche Stellung"),
        Liste({"Arbeiter", "Angestellter", "Beamter", "Selbstständig, freiberuflich"}), A::Stellung);

    const char* einkommen = "Einkommen";
    add(DemoMA::Eink, DemoMA::Eink, einkommen, U("Persönliches Nettoeinkommen"), Baender(DemoMA::Eink), A::Band);
    add(DemoMA::EinkGrob, DemoMA::EinkGrob, einkommen, U("Persönliches Nettoeinkommen"), Baender(DemoMA::EinkGrob),
        A::Band);
    add(DemoMA::HHEink, DemoMA::HHEink, einkommen, U("Haushaltsnettoeinkommen"), Baender(DemoMA::HHEink), A::Band);
    add(DemoMA::HHEinkGrob, DemoMA::HHEinkGrob, einkommen, U("Haushaltsnettoeinkommen"), Baender(DemoMA::HHEinkGrob),
        A::Band);

    const char* haushalt = "Haushalt";
    add(220, 220, haushalt, U("Haushaltsgröße"),
        Liste({"1 Person", "2 Personen", "3 Personen", "4 Personen", "5 und mehr Personen"}), A::HHGroesse);
    add(221, 221, haushalt, U("Kinder unter 14 Jahren im Haushalt"), Liste({"ja", "nein"}), A::Kinder);
    // A question of several answers: one question number per answer, under one characteristic.
    int param = 0;
    // Gives the questions 222, 223 and 224 under the characteristic 222, so that a household can
    // have children in several groups. The next free number is 225.
    for (const char* alter : {"unter 6 Jahre", "6 bis 13 Jahre", "14 bis 17 Jahre"}) {
        add(quint16(222 + param), 222, haushalt, U("Kinder im Haushalt im Alter von"), Liste({alter}), A::KinderAlter)
            .Param = param;
        ++param;
    }
    add(225, 225, haushalt, U("Haushaltsführende Person"), Liste({"ja", "nein"}), A::HHFuehrung);
    add(226, 226, haushalt, U("Wohnsituation"), Liste({"Wohneigentum", "zur Miete"}), A::Wohnen);
    add(227, 227, haushalt, U("Pkw im Haushalt"), Liste({"keiner", "einer", "zwei und mehr"}), A::Pkw);

    const char* wohnort = "Wohnort";
    std::vector<std::pair<quint16, QString>> laender, nielsen;
    // The answer number is the area number counted from 1 within its kind. Antwort uses the same
    // formula on the area of the municipality, so both have to change together.
    for (const TGeoGebiet& g : geo.Gebiete) {
        if (g.Art == TGeoArt::Land)
            laender.push_back({quint16(g.Code - GeoNummern::ErstesLand + 1), g.Name});
        if (g.Art == TGeoArt::NGebiet)
            nielsen.push_back({quint16(g.Code - GeoNummern::ErstesNielsen + 1), g.Name});
    }
    add(DemoMA::Land, DemoMA::Land, wohnort, U("Bundesland"), laender, A::Land);
    add(DemoMA::Nielsen, DemoMA::Nielsen, wohnort, U("Nielsen-Gebiet"), nielsen, A::Nielsen);
    add(DemoMA::Ortsgroesse, DemoMA::Ortsgroesse, wohnort, U("Politische Gemeindegrößenklasse"),
        Baender(DemoMA::Ortsgroesse), A::Band);

    quint16 konst = 240;
    for (const TNeigung& n : Besitz) {
        // Only the question number counts up; the characteristic stays 240, which makes all these
        // things answers to one question.
        TFrage& q = add(konst++, 240, "Ausstattung", U("Im Haushalt vorhanden"), Liste({n.Name}), A::Skala);
        q.Neigung = &n;
        // One threshold and one answer: a score above 0 means the household has it, anything else
        // gives no answer at all.
        q.Schwellen = {0.0};
    }
    konst = 300;
    for (const TNeigung& n : Medien) {
        TFrage& q = add(konst, konst, "Mediennutzung", U("Nutzung: ") + U(n.Name),
                        Liste({"täglich", "mehrmals pro Woche", "seltener", "nie"}), A::Skala);
        // The number is passed twice in the call above, so it is raised afterwards. Raising it
        // inside the call would leave open which value the other argument sees.
        ++konst;
        q.Neigung = &n;
        // Three thresholds for four answers: a score of -0.5 is "mehrmals pro Woche", and -1.8 or
        // less is "nie".
        q.Schwellen = {0.0, -0.8, -1.8};
    }
    konst = 400;
    for (const TNeigung& n : Interessen) {
        TFrage& q = add(konst, konst, "Interessen", U("Interesse an: ") + U(n.Name),
                        Liste({"besonders interessiert", "auch interessiert", "weniger interessiert"}), A::Skala);
        ++konst;
        q.Neigung = &n;
        q.Schwellen = {1.0, 0.0};
    }
    konst = 500;
    for (const TNeigung& n : Kaufabsichten) {
        TFrage& q = add(konst, konst, "Kaufabsichten", U("Anschaffung geplant: ") + U(n.Name),
                        Liste({"in den nächsten 12 Monaten", "in ein bis zwei Jahren", "nicht geplant"}), A::Skala);
        ++konst;
        q.Neigung = &n;
        // The high thresholds keep plans to buy in the minority: an average person with Basis 0
        // needs more than 1.1 from chance alone to have one.
        q.Schwellen = {1.8, 1.1};
    }
    konst = 600;
    for (const TNeigung& n : Freizeit) {
        TFrage& q = add(konst, konst, "Freizeit", U("Freizeitbeschäftigung: ") + U(n.Name),
                        Liste({"regelmäßig", "gelegentlich", "nie"}), A::Skala);
        ++konst;
        q.Neigung = &n;
        q.Schwellen = {0.8, -0.3};
    }
    konst = 700;
    for (const TNeigung& n : Einstellungen) {
        TFrage& q = add(
            konst, konst, "Einstellungen", U(n.Name),
            Liste({"trifft voll und ganz zu", "trifft eher zu", "trifft eher nicht zu", "trifft überhaupt nicht zu"}),
            A::Skala);
        ++konst;
        q.Neigung = &n;
        q.Schwellen = {1.0, 0.0, -1.0};
    }
    // Answered from the number of trips that Build has drawn, 0 to 3, and not from a leaning of
    // its own.
    add(800, 800, "Urlaub", U("Urlaubsreisen in den letzten 12 Monaten"),
        Liste({"keine", "eine", "zwei", "drei und mehr"}), A::Urlaub);
    konst = 801;
    for (const TNeigung& n : Reiseziele) {
        TFrage& q = add(konst++, 801, "Urlaub", U("Urlaubsziele"), Liste({n.Name}), A::Reiseziel);
        q.Neigung = &n;
        q.Schwellen = {0.0};
    }
    return f;
}

// With the thresholds {1.0, 0.0} and three answers, 1.2 gives 1, 0.4 gives 2 and -0.5 gives 3.
// With {0.0} and one answer, -0.5 gives 0. A score equal to a threshold counts as below it.
quint16 NachSchwellen(double v, const std::vector<double>& schwellen, std::size_t antworten) {
    for (std::size_t k = 0; k < schwellen.size(); ++k)
        if (v > schwellen[k])
            return quint16(k + 1);
    return antworten > schwellen.size() ? quint16(antworten) : 0;
}

// The answer of a person (0: none). Multi-answer questions give 1 for their one answer.
quint16 Antwort(const TFrage& f, const TPerson& p, const TGem& g, TDemoRandom& rnd, int reisen) {
    switch (f.Art) {
    case TFrageArt::Gesamt: return 1;
    case TFrageArt::Geschlecht: return p.Frau ? 2 : 1;
    case TFrageArt::Band:
        // Whatever is not age, size of place or personal income is looked up by household income.
        // A new banded question on another value needs its own branch here.
        return DemoMABand(f.Konst, f.Konst == DemoMA::Alter || f.Konst == DemoMA::AlterGrob ? p.Alter
                                   : f.Konst == DemoMA::Ortsgroesse                         ? g.G->Einw
                                   : f.Konst == DemoMA::Eink || f.Konst == DemoMA::EinkGrob ? p.Eink
                                                                                            : p.HHEink);
    case TFrageArt::Familienstand: return quint16(p.Familienstand);
    case TFrageArt::Bildung: return quint16(p.Bildung);
    case TFrageArt::Beruf: return quint16(p.Beruf);
    case TFrageArt::Stellung: return quint16(p.Stellung);
    // The last answer stands for five and more.
    case TFrageArt::HHGroesse: return quint16(std::min(p.HHGroesse, 5));
    case TFrageArt::Kinder: return p.Kind0 || p.Kind6 ? 1 : 2;
    // Gives 1 or nothing, since each age group is a question with a single answer.
    case TFrageArt::KinderAlter: return (f.Param == 0 ? p.Kind0 : f.Param == 1 ? p.Kind6 : p.Kind14) ? 1 : 0;
    case TFrageArt::HHFuehrung: return p.HHFuehrung ? 1 : 2;
    case TFrageArt::Wohnen: return p.Eigentum ? 1 : 2;
    case TFrageArt::Pkw: {
        // Answer 1 is no car, 2 one car, 3 two or more. The score is drawn here because the order
        // of the answers runs opposite to the score, which NachSchwellen does not provide for.
        const double v = Wert(Pkw, p, g, rnd);
        return v > 1.6 ? 3 : v > -0.2 ? 2 : 1;
    }
    case TFrageArt::Land: return quint16(g.Land - GeoNummern::ErstesLand + 1);
    case TFrageArt::Nielsen: return g.Nielsen ? quint16(g.Nielsen - GeoNummern::ErstesNielsen + 1) : 0;
    case TFrageArt::Urlaub: return quint16(reisen + 1);
    case TFrageArt::Reiseziel:
        // Without a trip there is no destination and nothing is drawn. Travellers fall through and
        // are scored like any leaning.
        if (reisen == 0)
            return 0;
        [[fallthrough]];
    case TFrageArt::Skala: return NachSchwellen(Wert(*f.Neigung, p, g, rnd), f.Schwellen, f.Antworten.size());
    }
    return 0;
}

// ---- drawing

template <std::size_t N> int Ziehe(TDemoRandom& rnd, const std::array<double, N>& w) {
    double sum = 0;
    for (const double x : w)
        sum += x;
    // The weights need not add up to 1. With {2, 1, 1} and a draw of 0.6, u is 2.4; taking off the
    // first weight leaves 0.4, which is below the second, so the result is 1.
    double u = rnd.Unit() * sum;
    for (std::size_t k = 0; k < N; ++k) {
        if (u < w[k])
            return int(k);
        u -= w[k];
    }
    // Reached when rounding leaves u a little beyond the last weight, or when all weights are 0.
    return int(N - 1);
}

// The age band of the fitting cells: 14-29, 30-49, 50-64, 65-74, 75+.
int Altersklasse(int alter) { return alter < 30 ? 0 : alter < 50 ? 1 : alter < 65 ? 2 : alter < 75 ? 3 : 4; }

// Builds the survey in one go: first the tables by area and newspaper, then the people, their
// weights, and last their reading, shopping and answers. Use a new object for each Build, because
// Gemeinden appends to Laender and Gems without emptying them.
class TUmfrage {
public:
    // Keeps references only, so both models must live until Build has returned.
    TUmfrage(const TGeoModel& geo, const TZtgModel& ztg) : Geo(geo), Ztg(ztg), Seed(geo.Optionen.Seed) {}
    std::unique_ptr<TMAData> Build(const QString& fileName);

private:
    void Gemeinden();
    void Vorfahren();
    void Zeitungen();
    TPerson Person(int i, int gem);
    void Gewichte(std::vector<TPerson>& leute, const std::vector<double>& ziele) const;
    void Lesen(TMAData& d, int i, const TPerson& p);
    void Einkaufen(TMAData& d, int i, const TPerson& p);
    // Every step and every person gets a separate stream from the seed, the tag and the sub
    // number. More draws in one of them therefore leave the results of the others as they were.
    TDemoRandom Rnd(std::uint64_t tag, std::uint64_t sub = 0) const { return TDemoRandom(Seed, tag, sub); }

    const TGeoModel& Geo;
    const TZtgModel& Ztg;
    std::uint64_t Seed;

    std::vector<TGem> Gems;
    std::vector<int> Laender;                  // area numbers of the states, ascending
    // Only the direct parents, as the links of the geography give them; the higher levels follow
    // in Vorfahr.
    std::vector<std::vector<quint16>> Eltern;  // by area number
    std::vector<std::vector<quint16>> Vorfahr; // every ancestor, nearest first

    struct TZtg {
        quint8 Art = 0;
        bool Daten = false; // the survey measured the newspaper
        // 0 when the title is not reported. Lesen then counts the edition under its list alone.
        quint16 Titel = 0;  // the title over an edition, when the survey reports the title
        int Liste = -1;     // index into DemoMAListen
    };
    std::vector<TZtg> Zeitung;                                  // by code
    // Filled by Lesen when the first reader from a municipality comes up, then shared by all
    // others who live there.
    std::map<int, std::vector<TZtgVerbreitung>> VerbreitungVon; // by municipality index
};

// Collects the municipalities with their district, state, Nielsen region, age structure and
// purchasing power, then finds their district seat and nearest large city. Everything after it
// relies on Gems, Laender and Eltern.
void TUmfrage::Gemeinden() {
    Eltern.assign(MAGebietMax + 1, {});
    // Links to areas beyond the survey's range of numbers are left out, so the tables indexed by
    // area number are not overrun.
    for (const TGeoLink& l : Geo.Links)
        if (l.Child <= MAGebietMax && l.Parent <= MAGebietMax)
            Eltern[l.Child].push_back(l.Parent);
    std::map<qint32, const TGeoMarkt*> markt;
    // Only the figures for the year of the survey count; other years are skipped so that they
    // cannot overwrite them.
    for (const TGeoMarkt& m : Geo.Markt)
        if (m.Jahr == Geo.Optionen.Jahr)
            markt[m.GKZ] = &m;
    std::map<int, int> landIndex;
    for (const TGeoGebiet& g : Geo.Gebiete)
        if (g.Art == TGeoArt::Land) {
            landIndex[g.Code] = int(Laender.size());
            Laender.push_back(g.Code);
        }
    std::vector<int> gemVon(MAGebietMax + 1, -1);
    double kkSumme = 0, einwSumme = 0;
    for (const TGeoGebiet& g : Geo.Gebiete) {
        if (g.Art != TGeoArt::Gem || g.Code > MAGebietMax)
            continue;
        TGem m;
        m.G = &g;
        m.Gross = g.Einw >= 100000;
        for (const quint16 p : Eltern[g.Code]) {
            const TGeoGebiet* a = Geo.Gebiet(p);
            if (a && a->Art == TGeoArt::Kreis)
                m.Kreis = p;
        }
        // The state and the Nielsen region lie above the district.
        for (const quint16 p : Eltern[m.Kreis])
            if (const TGeoGebiet* a = Geo.Gebiet(p); a && a->Art == TGeoArt::NGebiet)
                m.Nielsen = p;
        // Climbs from the district to the state, through an administrative region where there is
        // one. The loop ends at the state, when no region lies above, or after five steps, so a
        // circle in the links cannot hold it up.
        for (int k = m.Kreis, guard = 0; k != 0 && guard < 5; ++guard) {
            int next = 0;
            for (const quint16 p : Eltern[k]) {
                const TGeoGebiet* a = Geo.Gebiet(p);
                if (a && a->Art == TGeoArt::Land)
                    m.Land = p;
                else if (a && a->Art == TGeoArt::Bezirk)
                    next = p;
            }
            k = m.Land ? 0 : next;
        }
        // Without a state there would be no valid LandIndex and so no weighting cell for its
        // people.
        if (!m.Land)
            RaiseError(QStringLiteral("Gemeinde %1 liegt in keinem Land.").arg(g.Code));
        m.LandIndex = landIndex[m.Land];
        std::array<double, 12>& ag = m.AlterGeschlecht;
        if (const auto it = markt.find(g.GKZ); it != markt.end()) {
            const auto& k3 = it->second->K3;
            for (int s = 0; s < 2; ++s) {
                const int b = s == 0 ? mk3M0 : mk3W0;
                // People are surveyed from 14 on, so only a fifteenth of the youngest band is
                // taken, as if its fifteen years were equally strong.
                ag[std::size_t(6 * s)] = k3[std::size_t(b)] / 15;
                for (int a = 1; a < 6; ++a)
                    ag[std::size_t(6 * s + a)] = k3[std::size_t(b + a)];
            }
            // Turns the total, given in millions, into an amount per head. This has to be the same
            // unit as the fixed value in the other branch, because both enter one mean. The lower
            // limit of 1 avoids dividing by an empty municipality.
            m.KK = it->second->G[mgKK] * 1e6 / std::max(1.0, it->second->G[mgEinw]);
        } else {
            // Typical values for a municipality without market figures. They do not add up to 100,
            // which does no harm since only the proportions are used.
            ag = {1.3, 16, 26, 23, 11, 9, 1.3, 15, 25, 22, 11, 13};
            m.KK = 26500;
        }
        kkSumme += m.KK * g.Einw;
        einwSumme += g.Einw;
        gemVon[g.Code] = int(Gems.size());
        Gems.push_back(m);
    }
    // Divides by the mean weighted with the population: 31800 per head against a mean of 26500
    // gives 1.2. If nobody lives anywhere, all get 1.
    for (TGem& m : Gems)
        m.KK = einwSumme > 0 ? m.KK / (kkSumme / einwSumme) : 1;

    // District seats (the largest municipality) and the nearest large city.
    std::map<int, int> sitz;
    for (int k = 0; k < int(Gems.size()); ++k) {
        // The first municipality of a district is entered as its seat and gives way only to a
        // larger one, so among equals the first stays.
        auto [it, neu] = sitz.emplace(Gems[std::size_t(k)].Kreis, k);
        if (!neu && Gems[std::size_t(k)].G->Einw > Gems[std::size_t(it->second)].G->Einw)
            it->second = k;
    }
    std::vector<int> staedte;
    for (int k = 0; k < int(Gems.size()); ++k)
        if (Gems[std::size_t(k)].Gross)
            staedte.push_back(k);
    // A geography without a city of 100,000, such as a small one, takes its largest municipality
    // instead. Stadt is then a valid index for everyone.
    if (staedte.empty() && !Gems.empty())
        staedte.push_back(int(std::max_element(Gems.begin(), Gems.end(),
                                               [](const TGem& a, const TGem& b) { return a.G->Einw < b.G->Einw; }) -
                              Gems.begin()));
    for (TGem& m : Gems) {
        m.Sitz = sitz[m.Kreis];
        double best = std::numeric_limits<double>::max();
        for (const int s : staedte) {
            const TPoint a = m.G->GrenzenCenter, b = Gems[std::size_t(s)].G->GrenzenCenter;
            // The distance is a straight line between the centres. Converting to double before
            // subtracting keeps large coordinates from overflowing. A large city is at distance 0
            // from itself.
            const double d = std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
            if (d < best) {
                best = d;
                m.Stadt = s;
            }
        }
    }
}

void TUmfrage::Vorfahren() {
    Vorfahr.assign(MAGebietMax + 1, {});
    for (int k = 1; k <= MAGebietMax; ++k) {
        // Breadth first: the parents, then theirs; every area once.
        std::vector<quint16>& list = Vorfahr[std::size_t(k)];
        // The list is both the result and the queue. Starting from the area itself, the parents of
        // each entry are added at the end until none is left to visit. With parents A and B, and C
        // above A, it grows from A, B to A, B, C. The check for duplicates also ends the walk if
        // links form a circle.
        for (std::size_t at = 0, von = std::size_t(k);; von = list[at++]) {
            for (const quint16 p : Eltern[von])
                if (std::find(list.begin(), list.end(), p) == list.end())
                    list.push_back(p);
            // Must come before the step of the loop, which reads the next entry without checking
            // that there is one.
            if (at >= list.size())
                break;
        }
        // Stops with an error rather than dropping ancestors silently, since a missing one would
        // take the area's people out of that larger area.
        if (list.size() > std::size_t(MAOberCount))
            RaiseError(QStringLiteral("Gebiet %1 hat mehr als %2 Obergebiete.").arg(k).arg(MAOberCount));
    }
}

// Decides which newspapers the survey measured, to which list each belongs, and which titles it
// reports. The order matters: whether a title is reported depends on its editions' data, which in
// turn depends on the ones drawn as not measured.
void TUmfrage::Zeitungen() {
    Zeitung.assign(MATraegerCount, {});
    // A few editions were not measured, so that some combinations cannot be made up of their parts:
    // editions sold in a combination, none of the national marketer's titles.
    std::vector<quint16> kandidaten;
    std::vector<bool> kombiTeil(MATraegerCount, false), sonderTeil(MATraegerCount, false);
    for (const TZtgTraeger& t : Ztg.Traeger) {
        if (!t.Kombi)
            continue;
        for (const quint16 c : t.Kinder) {
            kombiTeil[c] = true;
            // For this combination the exclusion goes one level deeper, from its titles to their
            // editions, so all of these stay out of the draw.
            if (t.Code == 36186)
                if (const TZtgTraeger* titel = Ztg.Find(c))
                    for (const quint16 e : titel->Kinder)
                        sonderTeil[e] = true;
        }
    }
    // Open to the draw are newspapers with an Atom that belong to a combination, except those
    // excluded above and the Sunday papers.
    for (const TZtgTraeger& t : Ztg.Traeger)
        if (t.Atom != 0 && kombiTeil[t.Code] && !sonderTeil[t.Code] && !(t.Art & zaSo))
            kandidaten.push_back(t.Code);
    // One for every 150 newspapers, but at least one and at most four: 450 give three.
    const std::size_t ohne = std::clamp<std::size_t>(Ztg.Traeger.size() / 150, 1, 4);
    std::vector<bool> ohneDaten(MATraegerCount, false);
    TDemoRandom rnd = Rnd(tgOhneDaten);
    for (std::size_t k = 0; k < ohne && !kandidaten.empty(); ++k) {
        const int at = rnd.Below(int(kandidaten.size()));
        ohneDaten[kandidaten[std::size_t(at)]] = true;
        // Taking the drawn one out prevents drawing it twice, which would leave fewer gaps than
        // intended.
        kandidaten.erase(kandidaten.begin() + at);
    }
    for (const TZtgTraeger& t : Ztg.Traeger) {
        TZtg& z = Zeitung[t.Code];
        z.Art = t.Art;
        // Newspapers without an Atom, titles among them, have no data of their own; Lesen makes up
        // their values from the editions.
        z.Daten = t.Atom != 0 && !ohneDaten[t.Code];
        if (t.Atom != 0)
            z.Liste = DemoMAListeVon(t.Art);
    }
    // The survey reports a title over its editions when it measured all of them.
    for (const TZtgTraeger& t : Ztg.Traeger) {
        if (t.Rolle != TZtgRolle::Titel)
            continue;
        // A title without editions is not reported, and one unmeasured edition is enough to drop
        // the title. Its other editions are still read and reported singly.
        bool alle = !t.Kinder.empty();
        for (const quint16 c : t.Kinder)
            alle = alle && Zeitung[c].Daten;
        if (alle)
            for (const quint16 c : t.Kinder)
                Zeitung[c].Titel = t.Code;
    }
}

// Draws a whole person from the stream of that number. The sections build on each other: age leads
// to education, then occupation, household and income. An extra draw shifts only what follows for
// the same person.
TPerson TUmfrage::Person(int i, int gem) {
    TDemoRandom rnd = Rnd(tgPerson, std::uint64_t(i));
    const TGem& g = Gems[std::size_t(gem)];
    TPerson p;
    p.Gem = gem;
    // Young people and men are reached less often; the weights make up for it.
    std::array<double, 12> w = g.AlterGeschlecht;
    // The factors multiply: men of 14 are drawn with 0.85 * 0.95, about 0.81 of their share, women
    // of 75 and over with 0.9.
    for (int s = 0; s < 2; ++s) {
        w[std::size_t(6 * s)] *= 0.85;
        w[std::size_t(6 * s + 1)] *= 0.85;
        w[std::size_t(6 * s + 5)] *= 0.9;
        if (s == 0)
            for (int a = 0; a < 6; ++a)
                w[std::size_t(a)] *= 0.95;
    }
    // One of the twelve groups of sex and age in the municipality, men first. This is not yet the
    // weighting cell, which has only five age classes.
    const int zelle = Ziehe(rnd, w);
    p.Frau = zelle >= 6;
    static const int von[] = {14, 15, 30, 50, 65, 75};
    // The number of years in each group. The 0 belongs to the open group from 75 on, which is not
    // drawn by width.
    static const int breite[] = {1, 15, 20, 15, 10, 0};
    const int b = zelle % 6;
    // Within a group each year is equally likely. From 75 on the numbers fall off exponentially
    // and end at 99: a draw of 0.5 gives 4 years more, so 79.
    p.Alter = quint8(b == 5 ? 75 + std::min(24, int(-7 * std::log(1 - rnd.Unit()))) : von[b] + rnd.Below(breite[b]));
    // Ten cells to a state, five for each sex. A woman of 52 in the state with index 2 falls into
    // (2 * 2 + 1) * 5 + 2 = 27. Build fills its targets by the same numbering.
    p.Zelle = (g.LandIndex * 2 + (p.Frau ? 1 : 0)) * 5 + Altersklasse(p.Alter);
    p.Gewicht = rnd.LogNormal(0.25);
    p.Aktiv = rnd.Normal();
    const int alter = p.Alter;

    // Education by cohort; more degrees in the cities.
    if (alter < 18 || (alter < 20 && rnd.Unit() < 0.45)) {
        p.Bildung = 1;
    } else {
        // Shares for the codes 2 to 5, lower secondary to degree. The older the group, the larger
        // the share of lower secondary.
        std::array<double, 4> anteil = alter < 40   ? std::array<double, 4>{0.20, 0.30, 0.26, 0.24}
                                       : alter < 60 ? std::array<double, 4>{0.32, 0.34, 0.16, 0.18}
                                                    : std::array<double, 4>{0.53, 0.27, 0.09, 0.11};
        // The shares no longer add up to 1 after this, which Ziehe allows for.
        if (g.Gross) {
            anteil[2] *= 1.2;
            anteil[3] *= 1.3;
        }
        p.Bildung = 2 + Ziehe(rnd, anteil);
        // Nobody under 22 has a degree yet; such a draw counts as upper secondary.
        if (p.Bildung == 5 && alter < 22)
            p.Bildung = 4;
    }
    const double bildung = Bildungswert(p.Bildung);

    // Occupation.
    const auto erwerb = [&] {
        // The remainder after full and part time is not working. A woman with a degree works full
        // time with 0.45 + 0.05 = 0.5, part time with 0.32, and does not work with 0.18.
        const double voll = (p.Frau ? 0.45 : 0.74) + 0.1 * (bildung - 0.5);
        const double teil = p.Frau ? 0.32 : 0.08;
        const double u = rnd.Unit();
        return u < voll ? 1 : u < voll + teil ? 2 : 5;
    };
    // The phases of life come first: pupils are in education, many others under 25 as well, half
    // of those from 63 to 66 are retired, and from 67 on nearly all. Only the rest go through the
    // general shares.
    if (alter < 20)
        p.Beruf = p.Bildung == 1 || rnd.Unit() < 0.7 ? 3 : 1;
    else if (alter < 25)
        p.Beruf = rnd.Unit() < 0.45 ? 3 : erwerb();
    else if (alter >= 67)
        p.Beruf = rnd.Unit() < 0.05 ? 2 : 4;
    else if (alter >= 63)
        p.Beruf = rnd.Unit() < 0.5 ? 4 : erwerb();
    else
        p.Beruf = erwerb();
    if (p.Beruf == 1 || p.Beruf == 2) {
        // A row for each education from lower secondary to degree, with the columns worker,
        // employee, civil servant and self-employed.
        static const std::array<std::array<double, 4>, 4> stellung = {
            {{0.50, 0.40, 0.03, 0.07}, {0.25, 0.61, 0.06, 0.08}, {0.10, 0.72, 0.08, 0.10}, {0.03, 0.65, 0.15, 0.17}}};
        p.Stellung = 1 + Ziehe(rnd, stellung[std::size_t(std::clamp(p.Bildung - 2, 0, 3))]);
    }

    // Marital status and household.
    {
        const double verh = alter < 20   ? 0
                            : alter < 30 ? 0.15
                            : alter < 40 ? 0.5
                            : alter < 60 ? 0.6
                            : alter < 75 ? 0.65
                                         : (p.Frau ? 0.35 : 0.62);
        const double witwe = alter < 55 ? 0.01 : alter < 75 ? (p.Frau ? 0.18 : 0.06) : (p.Frau ? 0.5 : 0.18);
        const double gesch = alter < 30 ? 0.01 : alter < 75 ? 0.12 : 0.07;
        const double u = rnd.Unit();
        // One draw cut into sections, so the four states exclude each other. For a man of 65: 0.65
        // married, 0.06 widowed, 0.12 divorced, and the remaining 0.17 single.
        p.Familienstand = u < verh ? 2 : u < verh + witwe ? 4 : u < verh + witwe + gesch ? 3 : 1;
    }
    p.Partner = p.Familienstand == 2 || (p.Familienstand == 1 && alter >= 25 && rnd.Unit() < 0.35) ||
                (p.Familienstand == 3 && rnd.Unit() < 0.25) || (p.Familienstand == 4 && rnd.Unit() < 0.08);
    // Everyone under 20 lives with their parents, later only some of those in education or without
    // a partner.
    p.Elternhaus = alter < 20 || (alter < 25 && p.Beruf == 3 && rnd.Unit() < 0.6) ||
                   (alter < 30 && !p.Partner && rnd.Unit() < 0.12);
    std::vector<int> kinder; // ages of the children in the household
    int weitere = 0;         // other adults
    if (p.Elternhaus) {
        // Must come before size and incomes, which would otherwise count a partner beside the
        // parents.
        p.Partner = false;
        // In this branch the other adults are the parents, usually two. The household income below
        // tells one from two by this number.
        weitere = rnd.Unit() < 0.85 ? 2 : 1;
        // Up to two siblings, at most eight years older or younger. Grown-up ones count in the
        // size of the household but set none of the children's flags.
        const int geschwister = Ziehe(rnd, std::array<double, 3>{0.35, 0.45, 0.2});
        for (int k = 0; k < geschwister; ++k)
            kinder.push_back(std::max(0, alter + int(std::lround(rnd.Range(-8, 8)))));
    } else {
        if (alter >= 20 && alter <= 55) {
            const double z = (alter - 38) / 9.0;
            // A bell curve around 38: at that age 0.65 * 1.3 = 0.845 with a partner and about 0.29
            // without one.
            const double pk = std::min(0.85, 0.65 * std::exp(-z * z) * (p.Partner ? 1.3 : 0.45));
            if (rnd.Unit() < pk) {
                const int n = 1 + (rnd.Unit() < 0.45) + (rnd.Unit() < 0.15);
                // The limit leaves at least 19 years between the person and a child. Someone of 20
                // can only have children of 0 or 1.
                for (int k = 0; k < n; ++k)
                    kinder.push_back(rnd.Below(std::min(18, alter - 18)));
            }
        }
        if (alter >= 45 && alter < 65 && rnd.Unit() < 0.12)
            ++weitere;
        if (!p.Partner && alter >= 75 && rnd.Unit() < 0.08)
            ++weitere;
    }
    // Only the others in the household are counted: a respondent of 14 without siblings does not
    // make it a household with children.
    for (const int k : kinder) {
        p.Kind0 = p.Kind0 || k < 6;
        p.Kind6 = p.Kind6 || (k >= 6 && k < 14);
        p.Kind14 = p.Kind14 || (k >= 14 && k < 18);
    }
    // A pupil with both parents and one sibling gives 1 + 0 + 1 + 2 = 4.
    p.HHGroesse = 1 + (p.Partner ? 1 : 0) + int(kinder.size()) + weitere;
    // Certain for people living alone, impossible for those living with their parents, otherwise
    // drawn.
    p.HHFuehrung = p.HHGroesse == 1 || (!p.Elternhaus && rnd.Unit() < (p.Partner ? (p.Frau ? 0.7 : 0.4) : 0.85));

    // Incomes: by occupation, education, sex, career and the purchasing power of the place.
    const double kk = std::pow(g.KK, 0.8);
    static const double bildungsFaktor[] = {0.7, 0.7, 0.82, 0.95, 1.1, 1.5};
    const double bf = bildungsFaktor[p.Bildung];
    double eink = 0;
    switch (p.Beruf) {
    case 1:
        // Pay rises with age until 45, where the career factor reaches 1.05. A man of 45 with
        // intermediate education gets 2300 * 0.95 * 1.05, about 2294, before place and chance.
        eink = 2300 * bf * (p.Frau ? 0.88 : 1.0) * (0.75 + 0.3 * std::min(1.0, (alter - 20) / 25.0)) * kk *
               rnd.LogNormal(0.35);
        break;
    case 2: eink = 1100 * std::pow(bf, 0.7) * kk * rnd.LogNormal(0.4); break;
    case 3: eink = rnd.Unit() < 0.35 ? 0 : 150 + 800 * std::pow(rnd.Unit(), 1.5); break;
    case 4: eink = (p.Frau ? 1150 : 1650) * std::sqrt(bf) * kk * rnd.LogNormal(0.35); break;
    default: eink = rnd.Unit() < 0.55 ? 0 : 200 + 700 * rnd.Unit(); break;
    }
    if (p.Stellung == 4)
        eink *= 1.15 * rnd.LogNormal(0.3);
    // Rounded to tens and capped, so that it fits the 16 bits of the field.
    p.Eink = quint16(std::clamp(std::lround(eink / 10) * 10, 0L, 8000L));
    double hh = p.Eink;
    // With parents in the household their income is added here, a single parent counting 0.6 of a
    // couple. The addition for other adults further down leaves them out, as they would count
    // twice.
    if (p.Elternhaus)
        hh += 4200 * kk * rnd.LogNormal(0.4) * (weitere == 2 ? 1.0 : 0.6);
    if (p.Partner)
        hh += (alter >= 67 ? 1400 : rnd.Unit() < 0.75 ? 2100 : 700) * kk * rnd.LogNormal(0.4);
    if (!p.Elternhaus)
        hh += weitere * 900 * rnd.LogNormal(0.4);
    hh += 250.0 * double(kinder.size()); // child benefit
    // The household never has less than the person alone. The range stays valid because the
    // largest personal income, 8000, is below 15000.
    p.HHEink = quint16(std::clamp<long>(std::lround(hh / 10) * 10, std::max<long>(500, p.Eink), 15000));
    // The chance of owning the home. With 3000 of income, age 50, no large city and three people
    // it is 0.38 + 0.2 + 0.1 = 0.68.
    const double eigen = 0.38 + 0.15 * std::log(p.HHEink / 3000.0) + (alter > 45 ? 0.2 : 0) - (g.Gross ? 0.2 : 0) +
                         (p.HHGroesse >= 3 ? 0.1 : 0);
    p.Eigentum = rnd.Unit() < std::clamp(eigen, 0.05, 0.9);
    return p;
}

// Fits the weights to the population of every cell (state × sex × age band) and scales them
// to a mean of 1000 within 300..3000; their sum is exactly 1000 per interview.
void TUmfrage::Gewichte(std::vector<TPerson>& leute, const std::vector<double>& ziele) const {
    std::vector<double> summe(ziele.size(), 0.0);
    for (const TPerson& p : leute)
        summe[std::size_t(p.Zelle)] += p.Gewicht;
    // After this the weights of a cell add up to its target, while the people within it keep their
    // proportions. The sum cannot be 0 here, since the person being scaled is part of it.
    for (TPerson& p : leute)
        p.Gewicht *= ziele[std::size_t(p.Zelle)] / summe[std::size_t(p.Zelle)];
    const double n = double(leute.size());
    // Cutting off at the limits changes the sum again, so scaling and cutting are repeated; each
    // round comes closer to a mean of 1000.
    for (int runde = 0; runde < 4; ++runde) {
        double s = 0;
        for (const TPerson& p : leute)
            s += p.Gewicht;
        for (TPerson& p : leute)
            p.Gewicht = std::clamp(p.Gewicht * 1000 * n / s, double(DemoMA::GewichtMin), double(DemoMA::GewichtMax));
    }
    // Counted in whole numbers, so the comparison with 0 below is exact. Build stores the weights
    // as integers, which is why they are rounded here and not there.
    qint64 rest = qint64(leute.size()) * 1000;
    for (TPerson& p : leute) {
        p.Gewicht = std::nearbyint(p.Gewicht);
        rest -= qint64(p.Gewicht);
    }
    // The rounding rest, a unit at a time, on interviews with room for it.
    for (int runde = 0; rest != 0 && runde < 100; ++runde)
        for (TPerson& p : leute) {
            if (rest == 0)
                break;
            // If 3 units are missing, the first three people below the upper limit get one each.
            // Those at a limit are passed over, and the number of rounds is bounded in case nobody
            // has room.
            const double neu = p.Gewicht + (rest > 0 ? 1 : -1);
            if (neu >= DemoMA::GewichtMin && neu <= DemoMA::GewichtMax) {
                p.Gewicht = neu;
                rest += rest > 0 ? -1 : 1;
            }
        }
}

// Draws the newspapers a person reads from those distributed where they live, with the values N, K
// and V for each, and derives from them the values of the titles and lists.
void TUmfrage::Lesen(TMAData& d, int i, const TPerson& p) {
    TDemoRandom rnd = Rnd(tgLesen, std::uint64_t(i));
    auto [it, neu] = VerbreitungVon.try_emplace(p.Gem);
    if (neu)
        it->second = Ztg.Verbreitung(*Gems[std::size_t(p.Gem)].G);
    const int alter = p.Alter;
    std::vector<TNKVValue> ausgaben;
    for (const TZtgVerbreitung& v : it->second) {
        // All three numbers are drawn before any newspaper is skipped. Each one thus uses up the
        // same amount, and whether a newspaper was measured does not alter the reading of those
        // after it.
        const double u = rnd.Unit();
        const double un = rnd.Unit();
        const double uk = rnd.Unit();
        if (v.Traeger == 0 || !Zeitung[v.Traeger].Daten)
            continue;
        const quint8 art = Zeitung[v.Traeger].Art;
        // Who reads what: the elderly their local paper, graduates the national ones.
        double f = 1;
        // The lowest value of N in percent and the span above it; by default N lies between 20 and
        // 95.
        int nMin = 20, nSpanne = 75;
        bool mehrfach = true; // read more than once per issue by some
        if (art & zaSo) {
            f = alter < 30 ? 0.7 : 1.05;
            nSpanne = 60;
        } else if (art & zaUe) {
            static const double bf[] = {0.5, 0.5, 0.4, 0.8, 1.8, 2.6};
            f = bf[p.Bildung] * (p.HHEink > 4000 ? 1.3 : 1.0);
            nMin = 2;
            nSpanne = 18;
            mehrfach = false;
        } else if ((art & zaKa) && !(art & zaRe)) {
            // Applies only to newspapers without the regional bit, in line with DemoMAListeVon,
            // where that bit also takes precedence.
            f = (p.Frau ? 0.8 : 1.25) * (p.Bildung <= 3 ? 1.25 : 0.6);
            nMin = 15;
            nSpanne = 60;
            mehrfach = false;
        } else {
            f = alter < 30 ? 0.45 : alter < 50 ? 0.8 : alter < 65 ? 1.15 : 1.45;
        }
        // An insertion reaches about 1.3 times the share of households the paper is delivered
        // to (about two readers a copy, over the people from 14 on): the readers are drawn so
        // that their chances of being reached average that.
        const double mittel = (nMin + (mehrfach ? nSpanne / 1.8 : nSpanne / 2.0)) / 100;
        // The divisors 1.8 and 2 above come from the means of the draws for N: 1/1.8 for a number
        // to the power 0.8, 1/2 for a plain one. A regional paper delivered to 0.3 of the
        // households, with a reader of 40, gives 1.3 * 0.3 * 0.8 / 0.617, so a chance of about
        // 0.51.
        if (u >= std::min(0.9, 1.3 * v.Anteil * f / mittel))
            continue;
        TNKVValue r;
        r.Traeger = v.Traeger;
        r.NValue = quint8(nMin + std::lround(nSpanne * (mehrfach ? std::pow(un, 0.8) : un)));
        // Equals N when nobody reads an issue twice, otherwise up to 1.3 times as much.
        r.KValue = quint16(std::lround(r.NValue * (mehrfach ? 1.0 + 0.3 * uk : 1.0)));
        // For N = K = 60 this gives 60 * 0.4 = 24. V is kept below K, which matters for small
        // values: N = K = 2 would round to 2 and is set to 1.
        r.VValue = quint16(std::min<long>(r.KValue - 1, std::lround(r.KValue * (1 - r.NValue / 100.0))));
        ausgaben.push_back(r);
    }
    // The most likely read, at most a dozen.
    std::stable_sort(ausgaben.begin(), ausgaben.end(),
                     [](const TNKVValue& a, const TNKVValue& b) { return a.NValue > b.NValue; });
    // The cut is made while the list is sorted by N, so the weakest are dropped. It comes before
    // the titles and lists are formed, so these rest only on editions that are kept.
    if (ausgaben.size() > std::size_t(DemoMA::AusgabenMax))
        ausgaben.resize(DemoMA::AusgabenMax);
    std::sort(ausgaben.begin(), ausgaben.end(),
              [](const TNKVValue& a, const TNKVValue& b) { return a.Traeger < b.Traeger; });

    // Titles and lists: read when one of their editions is, as the program merges combinations.
    std::map<quint16, TNKVMerge> gesamt;
    const auto& listen = DemoMAListen();
    for (const TNKVValue& r : ausgaben) {
        const TZtg& z = Zeitung[r.Traeger];
        // An edition can count twice over, once for its title and once for its list. The first one
        // creates the sum, later ones are merged into it.
        if (z.Titel)
            gesamt.try_emplace(z.Titel, TNKVMerge{z.Titel}).first->second.Add(r);
        if (z.Liste >= 0) {
            const quint16 code = listen[std::size_t(z.Liste)].Traeger;
            gesamt.try_emplace(code, TNKVMerge{code}).first->second.Add(r);
        }
    }
    std::vector<TNKVValue> alle = ausgaben;
    for (const auto& [code, m] : gesamt)
        alle.push_back(m.Result());
    std::sort(alle.begin(), alle.end(), [](const TNKVValue& a, const TNKVValue& b) { return a.Traeger < b.Traeger; });
    for (const TNKVValue& r : alle) {
        d.AddNKVValue(i, r);
        // Titles are computed by the survey from their editions; lists count as measured.
        if (d.GetState(r.Traeger) == msNo)
            d.SetState(r.Traeger, Zeitung[r.Traeger].Daten || r.Traeger >= DemoMA::ErsteListe ? msRaw : msCalc1);
    }
}

// Draws the product areas a person shops for and the place for each: the home municipality, the
// district seat or the nearest large city.
void TUmfrage::Einkaufen(TMAData& d, int i, const TPerson& p) {
    TDemoRandom rnd = Rnd(tgEinkauf, std::uint64_t(i));
    // How far people go by product area: groceries at home, furniture in the city.
    static const std::array<double, 8> haeufig = {0.9, 0.55, 0.25, 0.35, 0.4, 0.6, 0.2, 0.25};
    // The chance of buying at home, by product area. Its order, like that of the table above, is
    // that of the area names at the end of Build.
    static const std::array<double, 8> daheim = {0.85, 0.35, 0.15, 0.25, 0.4, 0.75, 0.4, 0.3};
    // Between 0 and 6 areas, fewer than the eight there are, so areas with a weight remain for
    // each draw.
    const int anzahl = Ziehe(rnd, std::array<double, 7>{0.12, 0.12, 0.18, 0.2, 0.18, 0.12, 0.08});
    std::array<double, 8> w = haeufig;
    const TGem& g = Gems[std::size_t(p.Gem)];
    std::vector<TEinkaufsort> orte;
    for (int k = 0; k < anzahl; ++k) {
        const int b = Ziehe(rnd, w);
        // With weight 0 an area is not drawn a second time, so a person has at most one place for
        // each.
        w[std::size_t(b)] = 0;
        const double u = rnd.Unit();
        int ort = p.Gem;
        // People in large cities buy everything at home. Of the others, 65 percent go elsewhere
        // for clothing, half of them to the district seat and half to the city. The seat may be
        // their own municipality.
        if (!g.Gross && u >= daheim[std::size_t(b)])
            ort = rnd.Unit() < 0.5 ? g.Sitz : g.Stadt;
        orte.push_back({quint8(b), Gems[std::size_t(ort)].G->Code});
    }
    std::sort(orte.begin(), orte.end(),
              [](const TEinkaufsort& a, const TEinkaufsort& b) { return a.Bereich < b.Bereich; });
    for (const TEinkaufsort& e : orte)
        d.AddEinkaufsort(i, e);
}

// Runs the steps in the order their data needs: geography and newspapers, people, weights, then
// the questionnaire and the interviews. All people are drawn before the first interview is
// written, because the weights depend on all of them.
std::unique_ptr<TMAData> TUmfrage::Build(const QString& fileName) {
    Gemeinden();
    Vorfahren();
    Zeitungen();
    if (Gems.empty())
        RaiseError(QStringLiteral("Die Geografie hat keine Gemeinden."));
    const int n = Geo.Optionen.Scale == TDemoScale::Full ? DemoMA::GesNumFull : DemoMA::GesNumSmall;

    // Residence by the L-value population; the small states drawn more often, as surveys do.
    std::vector<double> landEinw(Laender.size(), 0.0);
    double lwert = 0;
    for (const TGem& g : Gems) {
        landEinw[std::size_t(g.LandIndex)] += g.G->LWertEinw;
        lwert += g.G->LWertEinw;
    }
    std::vector<double> kumuliert;
    double s = 0;
    for (const TGem& g : Gems) {
        const double anteil = landEinw[std::size_t(g.LandIndex)] / lwert;
        // A state with a sixteenth of the population is drawn in proportion. One with 0.01 gets a
        // factor of about 1.58, one with 0.2 is limited to 0.8. The weights undo this later, as
        // their targets use the true population.
        s += g.G->LWertEinw * std::clamp(std::pow(0.0625 / anteil, 0.25), 0.8, 1.6);
        kumuliert.push_back(s);
    }
    TDemoRandom wohnort = Rnd(tgWohnort);
    std::vector<TPerson> leute;
    leute.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double u = wohnort.Unit() * s;
        // Finds the first municipality whose running total lies above the draw, so larger ones are
        // hit more often and those without population are passed over. The limit in the next line
        // catches a draw that rounds up to the full total.
        const int gem = int(std::upper_bound(kumuliert.begin(), kumuliert.end(), u) - kumuliert.begin());
        leute.push_back(Person(i, std::min(gem, int(Gems.size()) - 1)));
    }

    // The population of each cell: the state's L-value population split by its sex and age.
    std::vector<double> ziele(Laender.size() * 10, 0.0);
    for (const TGem& g : Gems) {
        const auto& ag = g.AlterGeschlecht;
        const double summe = std::accumulate(ag.begin(), ag.end(), 0.0);
        if (summe <= 0)
            continue;
        for (int z = 0; z < 12; ++z) {
            // Puts the 14-year-olds together with those from 15 to 29, which turns six age groups
            // into the five classes of Altersklasse.
            const int klasse = std::max(0, z % 6 - 1);
            // The index must follow the same formula as TPerson::Zelle, or weights would be fitted
            // to the wrong group.
            ziele[std::size_t((g.LandIndex * 2 + z / 6) * 5 + klasse)] += g.G->LWertEinw * ag[std::size_t(z)] / summe;
        }
    }
    Gewichte(leute, ziele);

    // The population in millions with two decimals: 70,123,456 becomes 70.12.
    const double gesMio = std::round(lwert / 1e4) / 100;
    auto d = TMAData::Create(fileName, Geo.Optionen.Jahr, 1, n, DemoMA::Gesamt, gesMio);
    for (int k = 1; k <= MAGebietMax; ++k)
        if (!Vorfahr[std::size_t(k)].empty())
            d->SetGOber(k, Vorfahr[std::size_t(k)]);

    const std::vector<TFrage> fragen = Fragen(Geo);
    std::vector<std::vector<TMAItem*>> items; // by question, then answer number
    for (const TFrage& f : fragen) {
        std::vector<TMAItem*>& list = items.emplace_back();
        for (const auto& [wert, text] : f.Antworten) {
            // Answers are numbered from 1, so entry 0 stays null, as does any number without an
            // answer.
            if (list.size() <= wert)
                list.resize(wert + 1, nullptr);
            list[wert] = d->AddMAItem(f.Thema, f.Frage, text, f.Merkmal, f.Konst, wert);
        }
    }
    for (int i = 0; i < n; ++i) {
        const TPerson& p = leute[std::size_t(i)];
        const TGem& g = Gems[std::size_t(p.Gem)];
        d->SetInterview(i, g.G->Code, quint16(p.Gewicht), p.Alter, p.Eink, p.HHEink);
        Lesen(*d, i, p);
        Einkaufen(*d, i, p);
        // The answers have a stream of their own, so changes to reading or shopping leave them as
        // they are.
        TDemoRandom rnd = Rnd(tgAntwort, std::uint64_t(i));
        int reisen = 0; // the destinations are asked of those who travelled
        for (std::size_t q = 0; q < fragen.size(); ++q) {
            if (fragen[q].Art == TFrageArt::Urlaub) {
                const double v = Wert(Reisen, p, g, rnd) - (p.Alter > 75 ? 0.5 : 0);
                // A score of 0.9 means two trips, which Antwort turns into answer 3, "zwei". The
                // value is kept for the destinations that follow in the questionnaire.
                reisen = v > 1.4 ? 3 : v > 0.6 ? 2 : v > -0.4 ? 1 : 0;
            }
            const quint16 a = Antwort(fragen[q], p, g, rnd, reisen);
            // The answer 0 sets nothing. Otherwise the person's bit is set in the item of that
            // answer, which is how the survey stores who gave it.
            if (a > 0 && a < items[q].size() && items[q][a])
                SetXBool(items[q][a]->Bools, i);
        }
    }

    // The position is the area number that Einkaufen has stored with each place; reordering the
    // names would attach them to other areas.
    static const char* bereiche[] = {"Lebensmittel", "Bekleidung", "Möbel", "Elektro",
                                     "Baumarkt",     "Drogerie",   "Auto",  "Sport"};
    for (int b = 0; b < 8; ++b)
        d->AddPBereich(b, U(bereiche[b]));
    for (const TDemoMAListe& l : DemoMAListen())
        d->AddMMAList(l.ID, l.Traeger, U(l.Name));
    return d;
}

} // namespace

// A question without bands gets an empty list, so callers need no special case. The tables are set
// up at program start, so this should not be called while static objects elsewhere are being
// initialised.
const std::vector<TDemoBand>& DemoMABaender(quint16 konst) {
    static const std::vector<TDemoBand> keine;
    switch (konst) {
    case DemoMA::Alter: return BandAlter;
    case DemoMA::AlterGrob: return BandAlterGrob;
    case DemoMA::Eink: return BandEink;
    case DemoMA::EinkGrob: return BandEinkGrob;
    case DemoMA::HHEink: return BandHHEink;
    case DemoMA::HHEinkGrob: return BandHHEinkGrob;
    case DemoMA::Ortsgroesse: return BandOrt;
    default: return keine;
    }
}

// An age of 62 gives 6 for the fine bands and 3 for the coarse ones. A value outside all bands, or
// a question without any, gives 0, which counts as no answer. The wide type takes ages, incomes
// and populations alike.
quint16 DemoMABand(quint16 konst, qint64 v) {
    for (const TDemoBand& b : DemoMABaender(konst))
        if (v >= b.Von && v <= b.Bis)
            return b.Wert;
    return 0;
}

// The position here is the index that DemoMAListeVon returns, so the order must stay in step with
// it. The codes start at ErsteListe, and Lesen recognises a list by a code from there on.
const std::vector<TDemoMAListe>& DemoMAListen() {
    static const std::vector<TDemoMAListe> listen = {
        {0, DemoMA::ErsteListe, "Regionale Abonnementzeitungen"},
        {1, DemoMA::ErsteListe + 1, "Kaufzeitungen"},
        {2, DemoMA::ErsteListe + 2, "Überregionale Tageszeitungen"},
    };
    return listen;
}

// The order of the tests decides for newspapers with several bits: Sunday papers belong to no
// list, and a regional paper that is also sold singly counts as regional.
int DemoMAListeVon(quint8 artBits) {
    if (artBits & zaSo)
        return -1;
    if (artBits & zaRe)
        return 0;
    if (artBits & zaKa)
        return 1;
    if (artBits & (zaUe | zaUeRe))
        return 2;
    return -1;
}

// The builder exists only for this call; the caller owns the finished survey.
std::unique_ptr<TMAData> BuildDemoSurvey(const TGeoModel& geo, const TZtgModel& ztg, const QString& fileName) {
    return TUmfrage(geo, ztg).Build(fileName);
}
