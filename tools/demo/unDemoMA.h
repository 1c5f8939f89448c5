// tools/demo/unDemoMA.h
#pragma once
#include "unDemoGeo.h"
#include "unDemoZtg.h"

#include "survey/unMAData.h"

#include <memory>
#include <vector>

// The demo readership survey ("orvm.dat"), drawn from the demo geography and newspapers: people
// sampled by where the L-value population lives, weighted back to the population of each state
// by sex and age; their answers to a survey of demography, household, media use, interests,
// purchase intentions and attitudes; what they read, by the penetration of the newspapers in
// their municipality; where they shop. The names below are shared with the validator, which
// checks the file against the same definitions.

namespace DemoMA {
// Question numbers. Those of the core questions lie in 200..472, the range whose numbers plans
// of the year 2010 may still use; the others above it.
constexpr quint16 Gesamt = 200; // GesKonst: the whole population, answer 1
constexpr quint16 Geschlecht = 201;
constexpr quint16 Alter = 202; // ten-year bands
constexpr quint16 AlterGrob = 203;
constexpr quint16 Eink = 210; // personal net income
constexpr quint16 EinkGrob = 211;
constexpr quint16 HHEink = 212; // household net income
constexpr quint16 HHEinkGrob = 213;
constexpr quint16 Land = 230;        // answer = state key
constexpr quint16 Nielsen = 231;     // answer = area number - 17
constexpr quint16 Ortsgroesse = 232; // by the inhabitants of the municipality

// Codes of the survey lists, above every newspaper code of the demo set.
constexpr quint16 ErsteListe = 39901;

constexpr int GesNumSmall = 2000;
constexpr int GesNumFull = 40000;
constexpr quint16 GewichtMin = 300;
constexpr quint16 GewichtMax = 3000;
// Reading records of editions per interview at most (titles and lists come on top).
constexpr int AusgabenMax = 12;
} // namespace DemoMA

// An answer of a question that classifies a number: values Von..Bis (both included).
struct TDemoBand {
    quint16 Wert;
    qint32 Von;
    qint32 Bis;
    const char* Text;
};
// The bands of Alter, AlterGrob, Eink, EinkGrob, HHEink, HHEinkGrob and Ortsgroesse; empty for
// other questions.
const std::vector<TDemoBand>& DemoMABaender(quint16 konst);
// The answer of such a question for the value; 0 when no band holds it.
quint16 DemoMABand(quint16 konst, qint64 v);

// A survey list: the newspapers of one kind, read as "at least one of them".
struct TDemoMAListe {
    quint8 ID;
    quint16 Traeger;
    const char* Name;
};
const std::vector<TDemoMAListe>& DemoMAListen();
// The index into DemoMAListen of the list that holds an edition of these kinds (bits of the
// newspaper kinds: 1 national, 2 regional, 4 street sale, 8 national and regional, 16 Sunday),
// or -1 for none.
int DemoMAListeVon(quint8 artBits);

// The survey of the set: its file name is used only when it is saved.
std::unique_ptr<TMAData> BuildDemoSurvey(const TGeoModel& geo, const TZtgModel& ztg, const QString& fileName);
