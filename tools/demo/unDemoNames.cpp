// tools/demo/unDemoNames.cpp
#include "unDemoNames.h"

#include <vector>

namespace {

// Composes unique place names from stems and endings chosen by regional style. The state key
// selects a style, the style selects the list of endings, and Simple joins one stem and one
// ending; Gemeinde then may add a prefix or a second name and repeats until the result is unused.
// Uniqueness is judged on the folded spelling, and the set of used names is the only state kept
// between calls. Names that must not be produced have to be reserved before the first call.
enum TStil { stNord, stWest, stMitte, stSuedwest, stBayern, stOst };

// Anything not listed, including keys outside 1..16, falls into the eastern style.
TStil StilOf(int land) {
    switch (land) {
    case 1:
    case 2:
    case 3:
    case 4: return stNord;
    case 5: return stWest;
    case 6:
    case 15:
    case 16: return stMitte;
    case 7:
    case 8:
    case 10: return stSuedwest;
    case 9: return stBayern;
    default: return stOst;
    }
}

// The list size enters the random choice, so adding or removing an entry changes the names
// produced for a given seed. Entries must not be empty, as Simple looks at the last letter.
const std::vector<const char*> Staemme = {
    "Ahl",       "Alten",    "Arns",    "Asch",     "Bären",  "Barg",    "Bern",     "Bever",   "Bieber", "Birken",
    "Bischofs",  "Blanken",  "Bocks",   "Borg",     "Brake",  "Brand",   "Breiten",  "Brunn",   "Buch",   "Burg",
    "Dachs",     "Dahl",     "Dann",    "Dieters",  "Dorn",   "Ebers",   "Eck",      "Eggen",   "Eich",   "Eilen",
    "Eisen",     "Elms",     "Emmer",   "Engel",    "Erl",    "Esch",    "Falken",   "Fichten", "Fisch",  "Franken",
    "Frei",      "Fried",    "Fuchs",   "Gänse",    "Geis",   "Gerns",   "Gold",     "Grafen",  "Gras",   "Greven",
    "Groten",    "Grün",     "Gunders", "Hagen",    "Hahn",   "Hart",    "Hasel",    "Hasen",   "Heide",  "Heil",
    "Heinrichs", "Helm",     "Herms",   "Hers",     "Hilde",  "Hirsch",  "Hoch",     "Hof",     "Holz",   "Horn",
    "Hummel",    "Ilsen",    "Ingel",   "Kalten",   "Kapp",   "Katzen",  "Kirch",    "Klee",    "Königs", "Korn",
    "Kreuz",     "Kron",     "Lamb",    "Lang",     "Lauter", "Lehn",    "Leuten",   "Lichten", "Linden", "Loh",
    "Luden",     "Marien",   "Mark",    "Meer",     "Mittel", "Moos",    "Mühl",     "Nord",    "Oster",  "Otter",
    "Pfaffen",   "Quer",     "Raben",   "Rams",     "Rein",   "Reh",     "Ritters",  "Roden",   "Rosen",  "Roth",
    "Salz",      "Sand",     "Schaf",   "Schlehen", "Schön",  "Schwarz", "Schwan",   "See",     "Sieg",   "Silber",
    "Sommer",    "Sonnen",   "Spring",  "Stein",    "Storch", "Sül",     "Tann",     "Teich",   "Uhlen",  "Vogel",
    "Wachten",   "Wald",     "Walters", "Warten",   "Wasser", "Weiden",  "Weiß",     "Wendel",  "Werns",  "Wester",
    "Wiesen",    "Wilhelms", "Winter",  "Wolfs",    "Zell",   "Ziegen",  "Ahorn",    "Bergen",  "Dietz",  "Eber",
    "Fahren",    "Geb",      "Harz",    "Iben",     "Kamp",   "Lüder",   "Melchers", "Nessel",  "Olden",  "Pracht",
    "Reichen",   "Schelle",  "Tiefen",  "Ulrichs",  "Wolken",
};

const std::vector<const char*> SlawStaemme = {
    "Bor",  "Cott", "Dob",  "Gol",   "Kar",  "Kos",  "Lub",  "Malch",  "Pas",    "Prit", "Rad",
    "Ros",  "Sem",  "Tes",  "Wend",  "Zeh",  "Glin", "Krem", "Prenz",  "Schlie", "Brod", "Dahm",
    "Jess", "Kam",  "Lieb", "Mesch", "Nied", "Plot", "Rüd",  "Schmöl", "Treb",   "Wol",  "Zir",
    "Bel",  "Gör",  "Kres", "Lom",   "Pinn", "Rak",  "Sedl", "Zern",   "Grab",   "Dret", "Kuh",
    "Lebb", "Muck", "Pret", "Stol",  "Tetz", "Witt", "Zach", "Gnew",   "Kutz",   "Lass", "Parch",
};

// Used only together with SlawStaemme, joined directly without linking letters or removal of
// double letters.
const std::vector<const char*> SlawEnden = {"ow",  "itz", "witz", "in", "ick", "nitz",
                                            "kow", "low", "zig",  "au", "en",  "ewitz"};

// Indexed by TStil, so the order of these lists must match the order of the enumerators.
const std::vector<std::vector<const char*>> Enden = {
    // Nord
    {"büttel", "stedt", "dorf",   "hude",   "feld",  "horst",  "hagen", "beck", "felde", "au",
     "rade",   "wedel", "burg",   "moor",   "heide", "hof",    "kamp",  "loh",  "holm",  "fleth",
     "wisch",  "born",  "brügge", "hausen", "ende",  "werder", "sen",   "um"},
    // West
    {"hausen", "heim",  "rath", "scheid", "kirchen", "hagen", "hoven",     "loh",  "beck",
     "horst",  "kamp",  "dorf", "berg",   "bruch",   "hövel", "inghausen", "wick", "bach",
     "feld",   "hofen", "trup", "lar",    "ern",     "holt",  "siepen"},
    // Mitte
    {"hausen", "rode",  "roda",  "leben", "stedt", "feld", "bach",  "dorf",      "heim",  "berg",  "au",
     "ungen",  "ingen", "stadt", "born",  "tal",   "hain", "walde", "ershausen", "rieth", "sulza", "burg"},
    // Südwest
    {"weiler", "ingen",  "heim",    "bach", "hausen", "berg",  "dorf",  "wald", "stetten", "bronn", "schied", "feld",
     "rod",    "scheid", "kirchen", "ach",  "tal",    "hofen", "weier", "au",   "stein",   "bühl",  "hardt"},
    // Bayern
    {"ing",   "ingen",   "hofen", "kofen", "ham",  "dorf", "bach", "reuth",  "stetten",
     "zell",  "kirchen", "berg",  "au",    "ried", "moos", "wang", "hausen", "heim",
     "stadt", "bruck",   "brunn", "eck",   "feld", "ach",  "öd",   "loh",    "grün"},
    // Ost
    {"dorf", "feld", "walde", "hagen", "werder", "see", "hain", "berg", "stedt", "rode", "au", "horst", "mühle",
     "bruch", "heide", "brück"},
};

QString Capitalised(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// For names that become the second half of a compound: "Neu" and "Birkenfeld" give
// "Neubirkenfeld".
QString Lowered(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toLower();
    return s;
}

} // namespace

// Lower-casing comes first so that capital umlauts are caught by the replacements too. "Weißbach"
// and "Weissbach" share the key "weissbach" and therefore count as the same name.
QString TDemoNamen::Fold(const QString& name) {
    QString s = name.toLower();
    s.replace(QChar(0xE4), QLatin1String("ae"));
    s.replace(QChar(0xF6), QLatin1String("oe"));
    s.replace(QChar(0xFC), QLatin1String("ue"));
    s.replace(QChar(0xDF), QLatin1String("ss"));
    return s;
}

// Neither checks nor records whether the name is taken; that is left to Gemeinde. The number of
// draws varies with the path taken, so changing one branch shifts everything drawn later from the
// same stream.
QString TDemoNamen::Simple(int land, TDemoRandom& rnd) const {
    const TStil stil = StilOf(land);
    // Just over half of the eastern names take the Slavic lists. Other styles draw no number here
    // because the test stops at the style.
    if (stil == stOst && rnd.Unit() < 0.55) {
        const QString stamm = QString::fromUtf8(SlawStaemme[rnd.Below(int(SlawStaemme.size()))]);
        return stamm + QString::fromUtf8(SlawEnden[rnd.Below(int(SlawEnden.size()))]);
    }
    QString stamm = QString::fromUtf8(Staemme[rnd.Below(int(Staemme.size()))]);
    const auto& enden = Enden[stil];
    QString ende = QString::fromUtf8(enden[rnd.Below(int(enden.size()))]);
    // A link between stem and ending now and then, as in Wolfenbüttel or Ramsdorf.
    const QChar last = stamm.back();
    // Only stems ending in a consonant other than s or n can get a link. The letter tests come
    // before the draw, so other stems consume no random number. Overall 12 % of the eligible stems
    // get "en" and 8 % get "s": "Wald" and "burg" can give Waldburg, Waldenburg or Waldsburg.
    if (QStringLiteral("aeiouäöü").contains(last) == false && QStringLiteral("sn").contains(last) == false &&
        rnd.Unit() < 0.2)
        stamm += (rnd.Unit() < 0.6) ? QStringLiteral("en") : QStringLiteral("s");
    // Avoids a doubled letter at the joint, also one caused by the link just added: "Hof" and
    // "feld" become "Hofeld".
    if (stamm.back() == ende.front())
        ende.remove(0, 1);
    return stamm + ende;
}

QString TDemoNamen::Gemeinde(int land, TDemoRandom& rnd) {
    const TStil stil = StilOf(land);
    // A rejected name has already used up its draws, so each attempt starts from a new point in
    // the stream. That also means names reserved beforehand influence the names that follow.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QString name = Simple(land, rnd);
        // One draw decides the variant through cumulative limits: 5 % "Groß", 3 % "Klein", 3 %
        // "Neu" and so on. The hyphenated double name exists in three styles only; elsewhere its 2
        // % stay plain, so 83 % of the names there remain unchanged against 81 % in those three.
        const double r = rnd.Unit();
        if (r < 0.05)
            name = QStringLiteral("Groß ") + name;
        else if (r < 0.08)
            name = QStringLiteral("Klein ") + name;
        else if (r < 0.11)
            name = QStringLiteral("Neu") + Lowered(name);
        else if (r < 0.14)
            name = ((stil == stNord || stil == stOst) ? QStringLiteral("Alt ") : QStringLiteral("Ober")) +
                   ((stil == stNord || stil == stOst) ? name : Lowered(name));
        else if (r < 0.16)
            name = QStringLiteral("Nieder") + Lowered(name);
        else if (r < 0.17)
            name = QStringLiteral("Bad ") + name;
        else if (r < 0.19 && (stil == stWest || stil == stMitte || stil == stSuedwest))
            name = name + QLatin1Char('-') + Simple(land, rnd);
        name = Capitalised(name);
        if (!IsUsed(name)) {
            // Must happen before returning, otherwise a later call could hand out the same name
            // again.
            Reserve(name);
            return name;
        }
    }
    // The syllables are enough for tens of thousands of names; this only guards the loop.
    for (int n = 2;; ++n) {
        const QString name = Capitalised(Simple(land, rnd)) + QStringLiteral(" ") + QString::number(n);
        if (!IsUsed(name)) {
            Reserve(name);
            return name;
        }
    }
}
