// tools/demo/unDemoMACheck.cpp
// The validator's part for the survey file: read through the program's own reader and checked
// against the area and newspaper stores of the set.
#include "unDemoCheck.h"
#include "unDemoMA.h"

#include "base/unError.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

// One area as the checks need it. Eltern holds only the direct parents, since one area may have
// several; Vorfahren follows them upwards for the full set.
struct TArea {
    TGebietsArt Art = gaUndef;
    qint32 Einw = 0;
    qint32 LWertEinw = 0;
    std::vector<quint16> Eltern;
};

// A newspaper, with its direct parts in Kinder. The checks tell three sorts apart: Kombi marks a
// combination, a non-zero Atom marks an edition, and Atom 0 with children marks a title whose
// records are merged from its editions.
struct TZeitung {
    quint8 Art = 0; // bits of the kinds
    bool Kombi = false;
    quint16 Atom = 0;
    std::vector<quint16> Kinder;
};

// Holds the stores' data and the opened survey for one run of the checks. The order in Run
// matters: Oeffnen sets D, which the later steps use without testing it, Interviews fills Benutzt
// for Obergebiete, and Kombinationen comes last because it adds merged records to D, which would
// upset the counts and comparisons of the steps before it.
class TMACheck {
public:
    TMACheck(TDemoBefund& b, const QByteArray& bytes) : B(b), Bytes(bytes) {}
    void Run();

private:
    void Lesen();
    bool Oeffnen();
    void Interviews();
    void Obergebiete();
    void Lesedaten();
    void Zusammengefasst();
    void Merkmale();
    void Demografie();
    void Kombinationen();

    // Every area above an area, from the links of the area data.
    std::set<quint16> Vorfahren(quint16 code) const;
    // Data means measured (msRaw) or computed (msCalc1). msCalc2, the state Kombinationen hands
    // over for merged combinations, does not count here.
    bool HatDaten(int code) const { return D->GetState(code) == msRaw || D->GetState(code) == msCalc1; }
    void F(const char* regel, const QString& text) { B.Fehler(QString::fromUtf8(regel), text); }

    // Both references belong to the caller and must outlive the object.
    TDemoBefund& B;
    const QByteArray& Bytes;
    // Empty until Oeffnen has read the bytes.
    std::unique_ptr<TMAData> D;
    std::map<quint16, TArea> Areas;
    std::map<int, TZeitung> Zeitungen;
    // Indexed by area code, 0 to MAGebietMax.
    std::vector<bool> Benutzt; // areas where an interview lives or shops
    int Jahr = 0;
};

void TMACheck::Lesen() {
    // The areas must be entered before the links: this assignment replaces the whole entry with an
    // empty Eltern, so parents added earlier would be lost.
    for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
        Areas[g.Code()] = {g.Art(), g.Einw(), g.LWertEinw(), {}};
    for (const TLink l : TRecs<TLink>(GStore().GetAll(gkLink)))
        Areas[l.Child()].Eltern.push_back(l.Parent());
    for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
        Zeitungen[t.Code()] = {t.Art().Bits(), t.Kombi(), t.Atom(), {}};
    // Newspaper links are kept at the parent, the opposite way round from the area links above,
    // because the checks go from a title or combination down to its parts.
    for (const TLink l : TRecs<TLink>(ZStore().GetAll(zkLink)))
        Zeitungen[l.Parent()].Kinder.push_back(l.Child());
    const QStringList jahre = GfKYears();
    // The last entry counts as the current year. Without any years it is 0, and Oeffnen then
    // reports a survey that carries a real year.
    Jahr = jahre.isEmpty() ? 0 : jahre.last().toInt();
}

// Walks the parent links with a list of areas still to expand. The area itself is not part of the
// result, and a code missing from Areas simply has no ancestors.
std::set<quint16> TMACheck::Vorfahren(quint16 code) const {
    std::set<quint16> out;
    std::vector<quint16> offen = {code};
    while (!offen.empty()) {
        const auto it = Areas.find(offen.back());
        offen.pop_back();
        if (it == Areas.end())
            continue;
        // Only a newly inserted parent is queued. An area reached by two paths, say through a
        // state and a Nielsen area, is expanded once, and the walk would end even if the links
        // formed a circle.
        for (const quint16 p : it->second.Eltern)
            if (out.insert(p).second)
                offen.push_back(p);
    }
    return out;
}

// Returns whether the remaining checks can run. A wrong year, edition or total question is
// reported but does not stop them.
bool TMACheck::Oeffnen() {
    try {
        D = TMAData::FromBytes(Bytes, QStringLiteral("orvm.dat"));
    } catch (const EError& e) {
        F("Umfrage", e.Message());
        return false;
    }
    // What the reader took in, the builder writes back byte for byte.
    if (D->ToBytes() != Bytes)
        F("Umfrage", QStringLiteral("die gelesene Umfrage schreibt andere Bytes"));
    if (D->Jahr() != Jahr || D->Version() < 1 || D->Version() > 26)
        F("Umfrage",
          QStringLiteral("Jahr %1, Ausgabe %2 (aktuelles Jahr %3)").arg(D->Jahr()).arg(D->Version()).arg(Jahr));
    if (D->GesNum() <= 0 || D->GesKonst() != DemoMA::Gesamt)
        F("Umfrage", QStringLiteral("%1 Interviews, Gesamtfrage %2").arg(D->GesNum()).arg(D->GesKonst()));
    // Without interviews there is nothing to check, and Interviews would divide by zero when it
    // takes the mean weight.
    return D->GesNum() > 0;
}

void TMACheck::Interviews() {
    const qint32 n = D->GesNum();
    qint64 summe = 0;
    double lwert = 0;
    std::map<quint16, double> land, landSoll; // weighted interviews and population by state
    // Finds the state among the ancestors of an area, or 0 when there is none.
    const auto landVon = [&](quint16 gebiet) -> quint16 {
        for (const quint16 a : Vorfahren(gebiet))
            if (Areas[a].Art == gaLand)
                return a;
        return 0;
    };
    std::map<quint16, quint16> landCache;
    // The population is summed over the municipalities whose code fits the survey's area range, as
    // only these can be indexed in its tables.
    for (const auto& [code, a] : Areas)
        if (a.Art == gaGem && code <= MAGebietMax) {
            lwert += a.LWertEinw;
            // The inner assignment caches the state of the municipality and at the same time
            // yields the key for the sum, so the interview loop below needs no further walk
            // through the ancestors.
            landSoll[landCache[code] = landVon(code)] += a.LWertEinw;
        }
    Benutzt.assign(MAGebietMax + 1, false);
    for (qint32 i = 0; i < n; ++i) {
        const TInterview& t = D->Interviews()[std::size_t(i)];
        const QString wer = QStringLiteral("Interview %1").arg(i);
        summe += t.Gewicht;
        if (t.Gewicht < DemoMA::GewichtMin || t.Gewicht > DemoMA::GewichtMax)
            F("Gewichte", wer + QStringLiteral(": Gewicht %1").arg(t.Gewicht));
        const auto it = Areas.find(t.Gebiet);
        if (it == Areas.end() || it->second.Art != gaGem)
            F("Wohnorte", wer + QStringLiteral(": Wohnort %1 ist keine Gemeinde").arg(t.Gebiet));
        else
            land[landCache[t.Gebiet]] += t.Gewicht;
        // Places of residence and, further down, of shopping are marked alike, because Obergebiete
        // expects ancestors for both.
        Benutzt[t.Gebiet] = true;
        // Besides the ranges, the household income must not be below the personal income, as the
        // person belongs to the household.
        if (t.Alter < 14 || t.Alter > 99 || t.Eink > 8000 || t.HHEink < 500 || t.HHEink > 15000 || t.HHEink < t.Eink)
            F("Interviews", wer + QStringLiteral(": Alter %1, Einkommen %2, Haushaltseinkommen %3")
                                      .arg(t.Alter)
                                      .arg(t.Eink)
                                      .arg(t.HHEink));
        if (t.EOCnt > 6)
            F("Einkaufsorte", wer + QStringLiteral(": %1 Einkaufsorte").arg(t.EOCnt));
        for (const TEinkaufsort e : D->EinkaufsorteOf(i)) {
            const auto a = Areas.find(e.Gebiet);
            if (a == Areas.end() || a->second.Art != gaGem)
                F("Einkaufsorte", wer + QStringLiteral(": Einkaufsort %1 ist keine Gemeinde").arg(e.Gebiet));
            // The size is tested first, so that at() is reached only with a valid index.
            if (e.Bereich >= D->PBereiche().size() || D->PBereiche().at(e.Bereich).isEmpty())
                F("Einkaufsorte", wer + QStringLiteral(": Produktbereich %1 ohne Namen").arg(e.Bereich));
            Benutzt[e.Gebiet] = true;
        }
    }
    // Mean weight 1000, so that the cases add up to the interviews.
    const double mittel = double(summe) / n;
    // The tolerance leaves room for weights rounded to whole numbers. With 2000 interviews the sum
    // may lie between 1,999,000 and 2,001,000.
    if (std::abs(mittel - 1000) > 0.5)
        F("Gewichte", QStringLiteral("mittleres Gewicht %1 statt 1000").arg(mittel));
    // GesMio is in millions, so the population is divided by 1e6. The two may differ by half a
    // percent, for example by 0.3 million at 60 million.
    if (std::abs(D->GesMio() - lwert / 1e6) > 0.005 * lwert / 1e6)
        F("Gewichte", QStringLiteral("Grundgesamtheit %1 Mio., Gemeinden %2 Mio.").arg(D->GesMio()).arg(lwert / 1e6));
    // The weighted interviews of each state match its population.
    for (const auto& [code, soll] : landSoll) {
        // Both values are shares of 1, so the limit of 0.01 is one percentage point: 17.0 %
        // against 18.2 % is reported, against 17.8 % is not. A state without any interview gets 0
        // through the map access and is compared like the others.
        const double ist = land[code] / double(summe), anteil = soll / lwert;
        if (std::abs(ist - anteil) > 0.01)
            F("Gewichte",
              QStringLiteral("Land %1: gewichtet %2 % statt %3 %").arg(code).arg(ist * 100).arg(anteil * 100));
    }
}

// Every area where an interview lives or shops lists exactly its ancestors, each with a lower
// number (so that one ascending pass adds every area into all above it); the others none.
void TMACheck::Obergebiete() {
    for (int k = 1; k <= MAGebietMax; ++k) {
        const auto ober = D->GOber(k);
        std::vector<quint16> liste;
        bool luecke = false;
        // Zero marks a free slot, and the used slots must come first. In 5, 9, 0, 0 the list is 5
        // and 9; in 5, 0, 9 the 9 is reported and left out of the list.
        for (const quint16 p : ober) {
            if (p == 0)
                luecke = true;
            else if (luecke)
                F("Obergebiete", QStringLiteral("Gebiet %1: Obergebiet nach einer Lücke").arg(k));
            else
                liste.push_back(p);
        }
        const std::set<quint16> menge(liste.begin(), liste.end());
        // The set drops repeated codes, so a smaller size than the list's means a duplicate.
        if (menge.size() != liste.size())
            F("Obergebiete", QStringLiteral("Gebiet %1: ein Obergebiet doppelt").arg(k));
        // An area nobody lives or shops in must have an empty list; the comparison with the
        // ancestors does not apply to it.
        if (!Benutzt[std::size_t(k)]) {
            if (!liste.empty())
                F("Obergebiete", QStringLiteral("Gebiet %1 ist unbenutzt und hat Obergebiete").arg(k));
            continue;
        }
        if (menge != Vorfahren(quint16(k)))
            F("Obergebiete", QStringLiteral("Gebiet %1: Obergebiete sind nicht alle Vorfahren").arg(k));
        // The set is sorted, so its last element is the largest ancestor; if that is below k, so
        // are the others. The test for an empty list must come first, since an empty set has no
        // last element.
        if (!liste.empty() && *menge.rbegin() >= k)
            F("Obergebiete",
              QStringLiteral("Gebiet %1: Obergebiet %2 hat keine kleinere Nummer").arg(k).arg(*menge.rbegin()));
    }
}

void TMACheck::Lesedaten() {
    std::vector<qint32> leser(MATraegerCount, 0);
    int ausgabenMax = 0;
    for (qint32 i = 0; i < D->GesNum(); ++i) {
        // Starting at -1 lets any code be the first. The test below uses <=, so a newspaper
        // recorded twice in one interview is reported as well as a wrong order.
        int vorher = -1, ausgaben = 0;
        for (const TNKVValue r : D->NKVOf(i)) {
            const QString wer = QStringLiteral("Interview %1, Träger %2").arg(i).arg(r.Traeger);
            if (r.Traeger <= vorher)
                F("Lesedaten", wer + QStringLiteral(": nicht aufsteigend"));
            vorher = r.Traeger;
            const auto z = Zeitungen.find(r.Traeger);
            // The lists are expected to have consecutive codes from ErsteListe on. Combinations
            // are refused in the next test because their records arise only when they are merged
            // from their parts.
            const bool liste =
                r.Traeger >= DemoMA::ErsteListe && r.Traeger < DemoMA::ErsteListe + int(DemoMAListen().size());
            if ((z == Zeitungen.end() && !liste) || (z != Zeitungen.end() && z->second.Kombi))
                F("Lesedaten", wer + QStringLiteral(": weder Zeitung noch MA-Liste"));
            if (!HatDaten(r.Traeger))
                F("Lesedaten", wer + QStringLiteral(": Status %1").arg(D->GetStateStr(r.Traeger)));
            // The contact classes need variance below contacts.
            if (r.NValue < 1 || r.NValue > 100 || r.KValue == 0 || r.VValue >= r.KValue)
                F("Lesedaten", wer + QStringLiteral(": N %1, K %2, V %3").arg(r.NValue).arg(r.KValue).arg(r.VValue));
            // Only editions count towards AusgabenMax. A reader of two editions of one title may
            // have records for both editions, the title and a list, yet this adds 2.
            ausgaben += z != Zeitungen.end() && z->second.Atom != 0;
            ++leser[r.Traeger];
        }
        ausgabenMax = std::max(ausgabenMax, ausgaben);
        if (ausgaben > DemoMA::AusgabenMax)
            F("Lesedaten", QStringLiteral("Interview %1 liest %2 Ausgaben").arg(i).arg(ausgaben));
    }
    // States: measured editions and lists original, titles computed, combinations without.
    int original = 0, berechnet = 0, ohne = 0;
    // Goes through the whole code range rather than just the known newspapers, so that a state set
    // on an unknown code is found too.
    for (int c = 0; c < MATraegerCount; ++c) {
        const TMAState s = D->GetState(c);
        const auto z = Zeitungen.find(c);
        const bool liste = std::any_of(DemoMAListen().begin(), DemoMAListen().end(),
                                       [&](const TDemoMAListe& l) { return l.Traeger == c; });
        const QString wer = QStringLiteral("Träger %1").arg(c);
        // A code that claims data needs at least one reader, as counted in the loop above.
        if (s != msNo && leser[std::size_t(c)] == 0)
            F("Status", wer + QStringLiteral(": %1 ohne Lesedaten").arg(D->GetStateStr(c)));
        if (z == Zeitungen.end()) {
            if (s != (liste ? msRaw : msNo))
                F("Status", wer + QStringLiteral(": Status %1").arg(int(s)));
            continue;
        }
        const TZeitung& t = z->second;
        // The expression names the wrong states. A combination must be msNo; an edition must be
        // neither msCalc1 nor msCalc2; a title must be neither msRaw nor msCalc2, so it may be
        // computed or without data.
        if (t.Kombi ? s != msNo : t.Atom != 0 ? s == msCalc1 || s == msCalc2 : s == msRaw || s == msCalc2)
            F("Status", wer + QStringLiteral(": Status %1").arg(int(s)));
        // The comparisons add 0 or 1. Lists have already left the loop, so the count of originals
        // covers editions only.
        original += s == msRaw;
        berechnet += s == msCalc1;
        ohne += t.Atom != 0 && s == msNo;
    }
    // Editions without data are needed in the demo set, because Kombinationen expects some
    // combinations to fail for lack of them.
    if (ohne == 0)
        F("Status", QStringLiteral("jede Ausgabe hat Lesedaten; einige sollten fehlen"));
    B.Info(QStringLiteral("Umfrage: %1 Lesedaten, höchstens %2 Ausgaben je Interview; Träger mit Daten: %3 "
                          "original, %4 berechnet; %5 Ausgaben ohne Daten")
               .arg(D->NKVValues().size())
               .arg(ausgabenMax)
               .arg(original)
               .arg(berechnet)
               .arg(ohne));
}

// The records of titles and lists are those of their editions merged.
void TMACheck::Zusammengefasst() {
    const auto& listen = DemoMAListen();
    for (std::size_t k = 0; k < listen.size(); ++k) {
        const bool da = std::any_of(D->MALists().begin(), D->MALists().end(), [&](const TMAList& l) {
            return l.ID == listen[k].ID && l.Traeger == listen[k].Traeger &&
                   D->GetName(l.Name) == QString::fromUtf8(listen[k].Name);
        });
        if (!da)
            F("Listen", QStringLiteral("MA-Liste %1 fehlt").arg(listen[k].Traeger));
    }
    // With each expected list found above, an equal number rules out additional ones.
    if (D->MALists().size() != listen.size())
        F("Listen", QStringLiteral("%1 MA-Listen").arg(D->MALists().size()));
    for (qint32 i = 0; i < D->GesNum(); ++i) {
        // Sorted by code, so the editions of a list are merged in ascending order below without a
        // separate sort.
        std::map<quint16, TNKVValue> rec;
        for (const TNKVValue r : D->NKVOf(i))
            rec[r.Traeger] = r;
        // The expected merged records by code: first the lists, built from the editions of their
        // kind, then the titles, built from their children. Titles do not feed the lists, or their
        // editions would count twice.
        std::map<quint16, TNKVMerge> soll;
        for (std::size_t k = 0; k < listen.size(); ++k)
            for (const auto& [code, r] : rec)
                if (const auto z = Zeitungen.find(code);
                    z != Zeitungen.end() && z->second.Atom != 0 && DemoMAListeVon(z->second.Art) == int(k))
                    soll.try_emplace(listen[k].Traeger, TNKVMerge{listen[k].Traeger}).first->second.Add(r);
        for (const auto& [code, r] : rec) {
            const auto z = Zeitungen.find(code);
            if (z == Zeitungen.end() || z->second.Atom != 0 || z->second.Kinder.empty())
                continue;
            // In ascending order, as the generator merges them: the rounding follows the order.
            TNKVMerge& m = soll.try_emplace(code, TNKVMerge{code}).first->second;
            // A sorted copy, because the children stand in the order of the store's links.
            std::vector<quint16> kinder = z->second.Kinder;
            std::sort(kinder.begin(), kinder.end());
            for (const quint16 c : kinder)
                if (const auto it = rec.find(c); it != rec.end())
                    m.Add(it->second);
        }
        for (const auto& [code, m] : soll) {
            // The merged result must equal the stored record exactly; even a difference in
            // rounding is reported.
            const auto it = rec.find(code);
            const TNKVValue r = m.Result();
            if (it == rec.end() || !(it->second == r) || m.Q == 1)
                F("Listen", QStringLiteral("Interview %1: Träger %2 ist nicht die Zusammenfassung seiner Ausgaben")
                                .arg(i)
                                .arg(code));
        }
        // The opposite direction: a list record for which no edition of that kind was read.
        for (const auto& [code, r] : rec)
            if (code >= DemoMA::ErsteListe && !soll.count(code))
                F("Listen", QStringLiteral("Interview %1 liest Liste %2 ohne eine ihrer Ausgaben").arg(i).arg(code));
    }
}

void TMACheck::Merkmale() {
    std::set<std::pair<int, int>> gesehen;
    for (qint32 k = 0; k < D->ItemCount(); ++k) {
        const TMAItemRec& r = D->Item(k)->Rec;
        if (r.Konst < 1 || r.Konst > 9999 || r.Wert < 1 || r.Wert > 9999 || r.Merkmal == 0)
            F("Merkmale", QStringLiteral("Merkmal %1: Frage %2, Antwort %3").arg(k).arg(r.Konst).arg(r.Wert));
        // Question and answer number together identify an item, so insert fails on the second
        // occurrence of a pair.
        if (!gesehen.insert({r.Konst, r.Wert}).second)
            F("Merkmale", QStringLiteral("Frage %1, Antwort %2 doppelt").arg(r.Konst).arg(r.Wert));
        if (D->GetName(r.TName).isEmpty() || D->GetName(r.MName).isEmpty() || D->GetName(r.WName).isEmpty())
            F("Merkmale", QStringLiteral("Frage %1, Antwort %2 ohne Text").arg(r.Konst).arg(r.Wert));
    }
    const TMAItem* gesamt = D->GetTotalItem();
    if (!gesamt || CountXBools(gesamt->Bools) != D->GesNum())
        F("Merkmale", QStringLiteral("die Gesamtheit umfasst nicht alle Interviews"));
    // Some questions of one topic share their text.
    int geteilt = 0;
    // Counts the items whose extended name differs from their plain question text, which shows
    // that the text alone was not distinct.
    for (qint32 k = 0; k < D->ItemCount(); ++k)
        geteilt += D->GetFNameExt(D->Item(k)) != D->GetName(D->Item(k)->Rec.MName);
    if (geteilt == 0)
        F("Merkmale", QStringLiteral("keine Fragen eines Themas mit gleichem Text"));
    int kern = 0;
    for (qint32 k = 0; k < D->ItemCount(); ++k)
        kern += D->Item(k)->Rec.Konst >= 200 && D->Item(k)->Rec.Konst <= 472;
    B.Info(QStringLiteral("Umfrage: %1 Interviews, %2 Merkmale (%3 in den Kernfragen 200-472), %4 Einkaufsorte, "
                          "%5 Mio. Personen")
               .arg(D->GesNum())
               .arg(D->ItemCount())
               .arg(kern)
               .arg(D->Einkaufsorte().size())
               .arg(D->GesMio()));
}

// The demographic answers agree with the fields of the interviews and their residence.
void TMACheck::Demografie() {
    // Groups the answers by question number, so that all answers to one question can be tested
    // together for an interview.
    std::map<int, std::vector<const TMAItem*>> fragen;
    for (qint32 k = 0; k < D->ItemCount(); ++k)
        fragen[D->Item(k)->Rec.Konst].push_back(D->Item(k));
    std::map<quint16, std::pair<quint16, quint16>> lage; // municipality: state key, Nielsen answer
    const auto lageVon = [&](quint16 gebiet) {
        // The ancestors are looked up once per municipality. A new entry starts as 0 and 0, and a
        // part stays 0 when no state or Nielsen area lies above it.
        auto [it, neu] = lage.try_emplace(gebiet);
        if (neu)
            for (const quint16 a : Vorfahren(gebiet)) {
                // Turns an area code into an answer counted from 1: the area with code ErstesLand
                // + 2 gives answer 3. The Nielsen areas below are counted in the same way.
                if (Areas[a].Art == gaLand)
                    it->second.first = quint16(a - GeoNummern::ErstesLand + 1);
                if (Areas[a].Art == gaNGebiet)
                    it->second.second = quint16(a - GeoNummern::ErstesNielsen + 1);
            }
        return it->second;
    };
    const int konsts[] = {DemoMA::Geschlecht, DemoMA::Alter,      DemoMA::AlterGrob,  DemoMA::Eink,
                          DemoMA::EinkGrob,   DemoMA::HHEink,     DemoMA::HHEinkGrob, DemoMA::Land,
                          DemoMA::Nielsen,    DemoMA::Ortsgroesse};
    for (const int konst : konsts) {
        const std::vector<const TMAItem*>& items = fragen[konst];
        if (items.empty()) {
            F("Demografie", QStringLiteral("Frage %1 fehlt").arg(konst));
            continue;
        }
        for (qint32 i = 0; i < D->GesNum(); ++i) {
            const TInterview& t = D->Interviews()[std::size_t(i)];
            int soll = -1; // sex: any one answer
            switch (konst) {
            case DemoMA::Alter:
            // DemoMABand gives 0 for a value outside the bands. Since Merkmale demands answers
            // from 1 upwards, such an interview is reported here instead of passing.
            case DemoMA::AlterGrob: soll = DemoMABand(quint16(konst), t.Alter); break;
            case DemoMA::Eink:
            case DemoMA::EinkGrob: soll = DemoMABand(quint16(konst), t.Eink); break;
            case DemoMA::HHEink:
            case DemoMA::HHEinkGrob: soll = DemoMABand(quint16(konst), t.HHEink); break;
            case DemoMA::Ortsgroesse: soll = DemoMABand(quint16(konst), Areas[t.Gebiet].Einw); break;
            case DemoMA::Land: soll = lageVon(t.Gebiet).first; break;
            case DemoMA::Nielsen: soll = lageVon(t.Gebiet).second; break;
            default: break;
            }
            // All answers are looked at without stopping at the first match, so that two answers
            // to one question are noticed.
            int antworten = 0, wert = 0;
            for (const TMAItem* it : items)
                if (GetXBool(it->Bools, i)) {
                    ++antworten;
                    wert = it->Rec.Wert;
                }
            if (antworten != 1 || (soll >= 0 && wert != soll))
                F("Demografie", QStringLiteral("Interview %1, Frage %2: Antwort %3 statt %4 (%5 Antworten)")
                                    .arg(i)
                                    .arg(konst)
                                    .arg(wert)
                                    .arg(soll)
                                    .arg(antworten));
        }
    }
}

// Combinations get their records from their parts when the program starts. Some must merge and
// some must fail for a part without data, as the program decides it.
void TMACheck::Kombinationen() {
    // Collects the parts with data that make up a combination. A part that lacks data but is
    // itself a combination is replaced by its own parts: if B has data and C consists of D and E
    // with data, B and C give B, D, E. Any other part without data makes it fail, and out may then
    // be half filled. The depth limit ends circular links.
    std::function<bool(int, std::vector<int>&, int)> teile = [&](int code, std::vector<int>& out, int tiefe) {
        if (tiefe > 10)
            return false;
        for (const quint16 c : Zeitungen[code].Kinder) {
            if (HatDaten(c))
                out.push_back(c);
            else if (!Zeitungen[c].Kombi || !teile(c, out, tiefe + 1))
                return false;
        }
        return true;
    };
    // Collects the Atom numbers of a newspaper and of everything below it, down to the depth
    // limit. The set keeps each number once, even if several paths lead to it.
    std::function<void(int, std::set<int>&, int)> atome = [&](int code, std::set<int>& out, int tiefe) {
        if (Zeitungen[code].Atom)
            out.insert(Zeitungen[code].Atom);
        if (tiefe < 10)
            for (const quint16 c : Zeitungen[code].Kinder)
                atome(c, out, tiefe + 1);
    };
    std::map<int, std::vector<int>> gehen;
    int scheitern = 0;
    // The helpers look up with operator[] and may add an empty entry for an unknown code.
    // Insertion leaves the iterators of a std::map valid, and an added entry is no combination, so
    // the loop skips it.
    for (const auto& [code, z] : Zeitungen) {
        if (!z.Kombi || HatDaten(code))
            continue;
        std::vector<int> t;
        bool ok = teile(code, t, 0);
        std::set<int> alle;
        // The sum of the parts' sizes equals the size of the union only if no two parts share an
        // edition. Parts with {1, 2} and {2, 3} give 4 against 3, so the combination fails, as its
        // readers of 2 would be counted twice.
        std::size_t zahl = 0;
        for (const int c : t) {
            std::set<int> a;
            atome(c, a, 0);
            zahl += a.size();
            alle.insert(a.begin(), a.end());
        }
        ok = ok && alle.size() == zahl;
        if (ok)
            gehen[code] = t;
        else
            ++scheitern;
    }
    // Both outcomes must occur, so that the demo set exercises merging as well as refusal.
    if (gehen.empty() || scheitern == 0)
        F("Kombinationen",
          QStringLiteral("%1 Kombinationen lassen sich zusammenführen, %2 nicht").arg(gehen.size()).arg(scheitern));
    // All parts are registered before the single CalcKombis call, which merges them into records
    // in D.
    for (const auto& [code, t] : gehen)
        for (const int c : t)
            D->AddKombiTeil(code, c, msCalc2);
    D->CalcKombis();
    qint32 meiste = 0;
    // Reads the record counts again after the merge, as they now include the combinations.
    for (const TInterview& t : D->Interviews())
        meiste = std::max(meiste, t.NKVCnt);
    if (meiste > 201)
        F("Kombinationen", QStringLiteral("ein Interview hat nach dem Zusammenführen %1 Lesedaten").arg(meiste));
    B.Info(QStringLiteral("Umfrage: %1 Kombinationen zusammengeführt, %2 ohne Daten; danach höchstens %3 "
                          "Lesedaten je Interview")
               .arg(gehen.size())
               .arg(scheitern)
               .arg(meiste));
}

void TMACheck::Run() {
    Lesen();
    if (!Oeffnen())
        return;
    Interviews();
    Obergebiete();
    Lesedaten();
    Zusammengefasst();
    Merkmale();
    Demografie();
    Kombinationen();
}

} // namespace

// Entry point for the survey part. An EError from any later step becomes a finding too, so the
// caller's report is kept and the remaining survey checks are skipped; other exception types pass
// through.
void ValidateDemoSurvey(TDemoBefund& b, const QByteArray& bytes) {
    try {
        TMACheck(b, bytes).Run();
    } catch (const EError& e) {
        b.Fehler(QStringLiteral("Umfrage"), e.Message());
    }
}
