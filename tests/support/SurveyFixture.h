// tests/support/SurveyFixture.h
#pragma once
#include "survey/unMAData.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A small survey put together in a few lines: persons with residence, cases, age and incomes,
// what they read and where they shop, answers, parent areas, states and lists. It is built with
// the survey's own builder and read back from the bytes, so every fixture passes the reader too.
//
//     TSurveyFixture f;
//     const qint32 a = f.Person(4, 2.0);   // lives in area 4, counts 2 cases
//     f.Reads(a, 7, 50);                   // one insertion in newspaper 7 reaches her with 50 %
//     f.Parents(4, {3, 2, 1});
//     const auto survey = f.Build();
class TSurveyFixture {
public:
    qint32 Jahr = 2025;
    qint32 Version = 1;
    qint32 GesKonst = 1;
    // Population in millions; by default one thousand per case (GesTsd 1).
    std::optional<double> GesMio;
    // The item (GesKonst, 1) "Gesamt" with every interview, first in the item list.
    bool TotalItem = true;

    // A new interview; answers its index. cases × 1000 is its weight.
    qint32 Person(quint16 gebiet, double cases = 1.0, quint8 alter = 40, quint16 eink = 2000, quint16 hhEink = 3500);
    // A reading record. Contacts default to the probability and the variance term to that of one
    // Bernoulli trial, K × (1 − N), both in hundredths.
    void Reads(qint32 person, quint16 traeger, quint8 nValue, std::optional<quint16> kValue = {},
               std::optional<quint16> vValue = {});
    void Shops(qint32 person, quint8 bereich, quint16 gebiet);
    // An answer (konst, wert) given by the listed persons; the characteristic defaults to konst.
    void Answer(quint16 konst, quint16 wert, std::vector<qint32> persons, const QString& topic = "Thema",
                const QString& question = {}, const QString& answer = {}, std::optional<quint16> merkmal = {});
    void Parents(quint16 gebiet, std::vector<quint16> obers);
    void State(quint16 traeger, TMAState s);
    void List(qint32 id, quint16 traeger, const QString& name);
    void PBereich(qint32 id, const QString& name);

    qint32 Count() const { return qint32(Persons.size()); }
    QByteArray Bytes() const;
    std::unique_ptr<TMAData> Build(const QString& name = "fixture.dat") const;

private:
    struct TPerson {
        quint16 Gebiet;
        quint16 Gewicht;
        quint8 Alter;
        quint16 Eink;
        quint16 HHEink;
        std::vector<TNKVValue> Lesen;
        std::vector<TEinkaufsort> Orte;
    };
    struct TAnswer {
        quint16 Konst, Wert, Merkmal;
        std::vector<qint32> Persons;
        QString Topic, Question, Answer;
    };
    std::vector<TPerson> Persons;
    std::vector<TAnswer> Answers;
    std::vector<std::pair<quint16, std::vector<quint16>>> Obers;
    std::vector<std::pair<quint16, TMAState>> States;
    struct TList {
        qint32 ID;
        quint16 Traeger;
        QString Name;
    };
    std::vector<TList> Lists;
    std::vector<std::pair<qint32, QString>> Bereiche;
};

// A plan from (newspaper code, insertions) pairs.
TMAPlan MAPlan(std::initializer_list<std::pair<quint16, quint16>> counts);
// The set of the listed interviews, or of all.
TXBools IBools(const TMAData& d, std::initializer_list<qint32> interviews);
TXBools AllInterviews(const TMAData& d);
