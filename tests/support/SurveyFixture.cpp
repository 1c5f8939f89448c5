// tests/support/SurveyFixture.cpp
#include "SurveyFixture.h"

#include <cmath>

// Gathers a survey as plain lists and turns them into the survey's byte format on demand. The
// setters only append; Bytes replays the lists into a new TMAData and Build parses the result, so
// a fixture can be extended and built again. The index answered here is the handle for Reads,
// Shops and Answer, and the first two throw for a person not yet added. The free functions at the
// end make plans and interview sets.
qint32 TSurveyFixture::Person(quint16 gebiet, double cases, quint8 alter, quint16 eink, quint16 hhEink) {
    // The weight is a quint16 in thousandths: 2.0 cases become 2000, and 65.535 cases are the most
    // that fit.
    Persons.push_back({gebiet, quint16(std::lround(cases * 1000)), alter, eink, hhEink, {}, {}});
    return qint32(Persons.size() - 1);
}

void TSurveyFixture::Reads(qint32 person, quint16 traeger, quint8 nValue, std::optional<quint16> kValue,
                           std::optional<quint16> vValue) {
    const quint16 k = kValue.value_or(nValue);
    // With N = 50 and no K given, K is 50 and V is 50 * 50 / 100 = 25; with K = 80 given, V is 40.
    const quint16 v = vValue.value_or(quint16(std::lround(k * (100 - nValue) / 100.0)));
    Persons.at(std::size_t(person)).Lesen.push_back({traeger, nValue, k, v});
}

void TSurveyFixture::Shops(qint32 person, quint8 bereich, quint16 gebiet) {
    Persons.at(std::size_t(person)).Orte.push_back({bereich, gebiet});
}

void TSurveyFixture::Answer(quint16 konst, quint16 wert, std::vector<qint32> persons, const QString& topic,
                            const QString& question, const QString& answer, std::optional<quint16> merkmal) {
    Answers.push_back({konst, wert, merkmal.value_or(konst), std::move(persons), topic,
                       question.isEmpty() ? QStringLiteral("Frage %1").arg(konst) : question,
                       answer.isEmpty() ? QStringLiteral("Antwort %1").arg(wert) : answer});
}

void TSurveyFixture::Parents(quint16 gebiet, std::vector<quint16> obers) {
    Obers.emplace_back(gebiet, std::move(obers));
}

void TSurveyFixture::State(quint16 traeger, TMAState s) { States.emplace_back(traeger, s); }

void TSurveyFixture::List(qint32 id, quint16 traeger, const QString& name) { Lists.push_back({id, traeger, name}); }

void TSurveyFixture::PBereich(qint32 id, const QString& name) { Bereiche.emplace_back(id, name); }

QByteArray TSurveyFixture::Bytes() const {
    const qint32 n = Count();
    // The default population counts interviews and ignores their weights: 5 persons give 0.005
    // million.
    auto d = TMAData::Create("fixture.dat", Jahr, Version, n, GesKonst, GesMio.value_or(n / 1000.0));
    if (TotalItem) {
        // Added before the answers so that it heads the item list; its characteristic stays 1 even
        // if GesKonst is changed.
        TMAItem* total = d->AddMAItem("Gesamt", "Gesamt", "Gesamt", 1, quint16(GesKonst), 1);
        for (qint32 i = 0; i < n; ++i)
            SetXBool(total->Bools, i);
    }
    for (const TAnswer& a : Answers) {
        TMAItem* item = d->AddMAItem(a.Topic, a.Question, a.Answer, a.Merkmal, a.Konst, a.Wert);
        for (const qint32 i : a.Persons)
            SetXBool(item->Bools, i);
    }
    for (qint32 i = 0; i < n; ++i) {
        const TPerson& p = Persons[std::size_t(i)];
        d->SetInterview(i, p.Gebiet, p.Gewicht, p.Alter, p.Eink, p.HHEink);
        for (const TNKVValue& r : p.Lesen)
            d->AddNKVValue(i, r);
        for (const TEinkaufsort& e : p.Orte)
            d->AddEinkaufsort(i, e);
    }
    for (const auto& [gebiet, obers] : Obers)
        d->SetGOber(gebiet, obers);
    for (const auto& [traeger, s] : States)
        d->SetState(traeger, s);
    for (const TList& l : Lists)
        d->AddMMAList(l.ID, l.Traeger, l.Name);
    for (const auto& [id, name] : Bereiche)
        d->AddPBereich(id, name);
    return d->ToBytes();
}

std::unique_ptr<TMAData> TSurveyFixture::Build(const QString& name) const { return TMAData::FromBytes(Bytes(), name); }

TMAPlan MAPlan(std::initializer_list<std::pair<quint16, quint16>> counts) {
    TMAPlan p = TMAData::NewMAPlan();
    for (const auto& [traeger, cnt] : counts)
        TMAData::TraegerToMAPlan(p, traeger, cnt);
    return p;
}

TXBools IBools(const TMAData& d, std::initializer_list<qint32> interviews) {
    TXBools b = d.NewIBools();
    for (const qint32 i : interviews)
        SetXBool(b, i);
    return b;
}

TXBools AllInterviews(const TMAData& d) {
    TXBools b = d.NewIBools();
    // Inverts the new, still empty set in place, which marks every interview.
    NotXBools(b, b);
    return b;
}
