// core/booking/unFeiertage.cpp
#include "booking/unFeiertage.h"

#include <algorithm>
#include <cmath>

namespace {

struct TFeierDef {
    const char* Formel;
    const char16_t* Name;
    const char* Laender; // by state key 1..16: "N" no, any other letter yes ("J" yes, "T" in part)
};

// Dreikönigstag is a holiday in Baden-Württemberg, Bayern and Sachsen-Anhalt; Sachsen has none.
constexpr TFeierDef FeierDefs[FeierIDMax] = {
    {"0101", u"Neujahr", "JJJJJJJJJJJJJJJJ"},
    {"0601", u"Dreikönigstag", "NNNNNNNJJNNNNNJN"},
    {"0105", u"Tag der Arbeit", "JJJJJJJJJJJJJJJJ"},
    {"1508", u"Maria Himmelfahrt", "NNNNNNNNTJNNNNNN"},
    {"0111", u"Allerheiligen", "NNNNJNJJJJNNNNNN"},
    {"0310", u"Tag der dt. Einheit", "JJJJJJJJJJJJJJJJ"},
    {"O-02", u"Karfreitag", "JJJJJJJJJJJJJJJJ"},
    {"O+01", u"Ostermontag", "JJJJJJJJJJJJJJJJ"},
    {"O+39", u"Christi Himmelfahrt", "JJJJJJJJJJJJJJJJ"},
    {"O+50", u"Pfingstmontag", "JJJJJJJJJJJJJJJJ"},
    {"O+60", u"Fronleichnam", "NNNNJJJJJJNNNNNN"},
    {"2512", u"1. Weihnachtsfeiertag", "JJJJJJJJJJJJJJJJ"},
    {"2612", u"2. Weihnachtsfeiertag", "JJJJJJJJJJJJJJJJ"},
    {"3110", u"Reformationstag", "JJJJNNNNNNNJJJJJ"},
    {"A-11", u"Buß- und Bettag", "NNNNNNNNNNNNNJNN"},
};

// The Paschal full moon by the year modulo 19, as day and month.
constexpr int Vollmond[19][2] = {{14, 4}, {3, 4},  {23, 3}, {11, 4}, {31, 3}, {18, 4}, {8, 4},
                                 {28, 3}, {16, 4}, {5, 4},  {25, 3}, {13, 4}, {2, 4},  {22, 3},
                                 {10, 4}, {30, 3}, {17, 4}, {7, 4},  {27, 3}};

bool ImBereich(int jahr) { return jahr >= FeierErstesJahr && jahr <= FeierLetztesJahr; }

// The signed day offset of "O+39", "A-11"; false when it is not one.
bool Versatz(const QString& formel, int& tage) {
    bool ok = false;
    tage = formel.mid(1, 3).toInt(&ok);
    return ok && formel.size() == 4 && (formel.at(1) == u'+' || formel.at(1) == u'-');
}

} // namespace

QDate Ostersonntag(int jahr) {
    if (!ImBereich(jahr))
        return {};
    const auto& [tag, monat] = Vollmond[jahr % 19];
    const QDate vollmond(jahr, monat, tag);
    // The first Sunday strictly after the full moon (dayOfWeek: Monday 1 .. Sunday 7).
    return vollmond.addDays(7 - vollmond.dayOfWeek() % 7);
}

TDateTime FeierDatum(const QString& formel, int jahr) {
    if (!ImBereich(jahr) || formel.isEmpty())
        return 0;
    const QChar art = formel.at(0).toUpper();
    int tage = 0;
    if (art == u'O')
        return Versatz(formel, tage) ? EncodeDate(Ostersonntag(jahr).addDays(tage)) : 0;
    if (art == u'A') {
        if (!Versatz(formel, tage))
            return 0;
        // 24 December, or the last Sunday before it, is the fourth Sunday of Advent.
        const QDate heiligabend(jahr, 12, 24);
        const QDate advent4 = heiligabend.addDays(-(heiligabend.dayOfWeek() % 7));
        return EncodeDate(advent4.addDays(-21 + tage));
    }
    bool okTag = false, okMonat = false;
    const int tag = formel.left(2).toInt(&okTag);
    const int monat = formel.mid(2, 2).toInt(&okMonat);
    const QDate d(jahr, monat, tag);
    return formel.size() == 4 && okTag && okMonat && d.isValid() ? EncodeDate(d) : 0;
}

TFeiertage::TFeiertage(int bJahr, int eJahr) {
    bJahr = std::max(bJahr, FeierErstesJahr);
    eJahr = std::min(eJahr, FeierLetztesJahr);
    for (TFeierID id = 1; id <= FeierIDMax; ++id) {
        const TFeierDef& def = FeierDefs[id - 1];
        TFeier& f = Feiern[id];
        f.Name = QString::fromUtf16(def.Name);
        f.Formel = QString::fromLatin1(def.Formel);
        for (TLKZ k = LKZErstes; k <= LKZLetztes; ++k)
            if (def.Laender[k - 1] != 'N')
                f.Laender.Include(k);
    }
    BTag = EncodeDate(QDate(bJahr, 1, 1));
    ETag = EncodeDate(QDate(eJahr, 12, 31));
    if (ETag < BTag)
        return; // an empty span: no day is a holiday
    Feiertage.assign(std::size_t(ETag - BTag + 1), 0);
    for (int jahr = bJahr; jahr <= eJahr; ++jahr)
        for (TFeierID id = 1; id <= FeierIDMax; ++id) {
            // In order: where two holidays meet, the later one stays.
            const TDateTime d = FeierDatum(Feiern[id].Formel, jahr);
            if (d >= BTag && d <= ETag)
                Feiertage[std::size_t(d - BTag)] = id;
        }
}

PFeier TFeiertage::GetFeier(TDateTime date) const {
    const double tag = std::floor(date);
    if (!std::isfinite(tag) || tag < BTag || tag > ETag || Feiertage.empty())
        return nullptr;
    const TFeierID id = Feiertage[std::size_t(tag - BTag)];
    return id ? &Feiern[id] : nullptr;
}
