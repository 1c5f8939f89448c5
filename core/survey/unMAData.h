// core/survey/unMAData.h
#pragma once
#include "files/unBytes.h"
#include "base/unXBools.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

// The national readership survey ("MA", file "orvm.dat"): interviews with weight, residence,
// age and incomes; one interview set per answer of every question; reading probabilities and
// contacts per interview and newspaper; shopping places; names; survey lists; the survey state
// of every newspaper code and the parents of every area code. Also the reach engine over it.

constexpr qint32 MATraegerCount = 40000; // newspaper codes 0..39999
constexpr qint32 MAGebietMax = 20000;    // area codes 1..20000
constexpr int MAOberCount = 10;          // parent codes per area
constexpr int MAPBereichMax = 15;        // product areas 0..15
constexpr int MAListIDMax = 7;           // survey lists 0..7
constexpr qint32 MANameMax = 65536;      // names are addressed by 16-bit indexes
// Probability from which a reader counts as core reader; 0.83 itself carries a rounding error.
constexpr double MAKernleser = 0.8299999999;
// Contact classes model an interview's contacts as a binomial distribution. Where the variance
// comes close to the contacts its number of trials grows without limit; it is held at this many
// (with the mean kept), so that no plan can ask for more classes.
constexpr qint32 MAKKlassenMax = 10000;

// One interview. The file holds it in 15 bytes with a byte count of reading records; in memory
// the counts are wider, so that merging combinations into an interview's records never wraps.
struct TInterview {
    quint16 Gebiet = 0;  // area code of the residence
    quint16 Gewicht = 0; // weight; weight / 1000 is the interview's number of cases
    quint8 Alter = 0;
    quint8 EOCnt = 0; // shopping-place records of the interview
    quint16 Eink = 0;
    quint16 HHEink = 0;
    qint32 NKVCnt = 0; // reading records: NKVValues[NKVPos .. NKVPos + NKVCnt - 1]
    qint32 NKVPos = 0;
    qint32 EOPos = 0; // first shopping-place record (the file has no such field: a running sum of EOCnt)
};

// What one insertion in a newspaper does for one interview. 7 bytes in the file.
struct TNKVValue {
    quint16 Traeger = 0;
    quint8 NValue = 0;  // probability of being reached, per cent 0..100
    quint16 KValue = 0; // contacts × 100
    quint16 VValue = 0; // variance term of the contacts × 100

    static constexpr qsizetype Size = 7;
    static TNKVValue Read(const char* p) {
        return {LE::Load<quint16>(p), quint8(p[2]), LE::Load<quint16>(p + 3), LE::Load<quint16>(p + 5)};
    }
    void Append(QByteArray& out) const;
    bool operator==(const TNKVValue&) const = default;
};

// 3 bytes in the file.
struct TEinkaufsort {
    quint8 Bereich = 0; // product area 0..15
    quint16 Gebiet = 0; // area code of the shopping place

    static constexpr qsizetype Size = 3;
    static TEinkaufsort Read(const char* p) { return {quint8(p[0]), LE::Load<quint16>(p + 1)}; }
    void Append(QByteArray& out) const;
    bool operator==(const TEinkaufsort&) const = default;
};

// Records kept in the layout of the file and read in place: loading copies the reading records
// and shopping places as one block each instead of unpacking them.
template <typename T> class TRecords {
public:
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(const char* p) : P(p) {}
        T operator*() const { return T::Read(P); }
        iterator& operator++() {
            P += T::Size;
            return *this;
        }
        iterator operator++(int) {
            iterator i = *this;
            P += T::Size;
            return i;
        }
        bool operator==(const iterator&) const = default;

    private:
        const char* P = nullptr;
    };

    TRecords() = default;
    TRecords(const char* data, std::size_t count) : P(data), N(count) {}
    std::size_t size() const { return N; }
    bool empty() const { return N == 0; }
    T operator[](std::size_t i) const { return T::Read(P + qsizetype(i) * T::Size); }
    iterator begin() const { return iterator(P); }
    iterator end() const { return iterator(P + qsizetype(N) * T::Size); }
    const char* data() const { return P; }

private:
    const char* P = nullptr;
    std::size_t N = 0;
};

struct TMAItemRec {
    quint16 TName = 0; // topic, question and answer texts: lines of Names
    quint16 MName = 0;
    quint16 WName = 0;
    quint16 Konst = 0;   // question number
    quint16 Merkmal = 0; // characteristic: several questions of one topic may share one
    quint16 Wert = 0;    // answer number
};

// One answer of one question with the interviews that gave it.
struct TMAItem {
    TMAItemRec Rec;
    TXBools Bools;
};

struct TMAList {
    quint8 ID = 0;       // list number 0..7
    quint16 Traeger = 0; // newspaper code of the list
    qint32 Name = 0;     // line of Names
};

enum TMAState : quint8 { msNo = 0, msRaw = 1, msCalc1 = 2, msCalc2 = 3 };

// Bit j = product area j.
using TProduktbereiche = quint16;
// Insertions per newspaper code (MATraegerCount entries); an empty plan is an absent one.
using TMAPlan = std::vector<quint16>;

// Reach results, in cases (one case = an interview's weight / 1000).
struct TZResult {
    double NRW = 0; // net reach
    double BRW = 0; // gross reach (contacts)
    double WLK = 0; // widest readership
    double KLK = 0; // core readers
    double NAlter = 0;
    double NEink = 0;
    double NHHEink = 0;
};

struct TGResult : TZResult {
    double Grp = 0; // cases of the set counted for the area
    qint32 Int = 0; // interviews of the set counted for the area

    TGResult& operator+=(const TGResult& o);
};

struct TCrossResult {
    double Faelle = 0;
    double NAlter = 0;
    double NEink = 0;
    double NHHEink = 0;
};

using TGResults = std::vector<TGResult>; // indexed by area code 0..MAGebietMax
using TZResults = std::vector<TZResult>; // indexed by newspaper code
using TKKlassen = std::vector<double>;   // element j: cases reached exactly j times
using TGGesamt = std::vector<double>;    // cases per area code 0..MAGebietMax
enum TNettoBrutto { nbNetto, nbBrutto };

// Merges reading records of parts into the record of a combination: the combination reaches
// when at least one part does; contacts and variance terms add up.
struct TNKVMerge {
    quint16 Traeger = 0;
    double Q = 1; // probability of reaching through none of the parts
    double K = 0;
    double V = 0;

    void Add(const TNKVValue& part);
    // Rounded to whole per cent and hundredths, ties to even; K and V stop at the 16-bit maximum.
    TNKVValue Result() const;
};

class TMAData {
public:
    // Reads the whole file, mapped while it is read. A file that is not a survey file raises
    // "Ungültiges Dateiformat: " and the path; one whose counts, offsets or codes do not fit
    // raises EError saying so.
    static std::unique_ptr<TMAData> Open(const QString& fileName);
    // The same from bytes already read; fileName is used in the error texts.
    static std::unique_ptr<TMAData> FromBytes(const QByteArray& bytes, const QString& fileName = {});
    // An empty survey to be built and saved by the data tools: gesNum interviews, all zero.
    static std::unique_ptr<TMAData> Create(const QString& fileName, qint32 jahr, qint32 version, qint32 gesNum,
                                           qint32 gesKonst, double gesMio);

    TMAData(const TMAData&) = delete;
    TMAData& operator=(const TMAData&) = delete;
    ~TMAData();

    // ---- identification
    bool IsNew() const { return FIsNew; }
    const QString& FName() const { return FFileName; }
    qint32 Format() const { return 10; }
    qint32 Jahr() const { return FJahr; }
    qint32 Version() const { return FVersion; }
    qint32 GesNum() const { return FGesNum; }
    double GesMio() const { return FGesMio; }
    qint32 GesKonst() const { return FGesKonst; }
    // Thousands of the population per case.
    double GesTsd() const;
    // "MA TZD 2023 B" for the year 2023, version 2.
    QString GetID() const;
    // "MAZ2023": stored with the criteria of the plans.
    QString GetItemID() const;
    // The question number to use for one stored under itemID, or 0 when it does not fit this survey.
    qint32 ValidKonst(const QString& itemID, qint32 konst) const;

    // ---- contents
    const std::vector<TInterview>& Interviews() const { return FInterviews; }
    TRecords<TNKVValue> NKVValues() const;
    TRecords<TEinkaufsort> Einkaufsorte() const;
    const std::vector<TMAList>& MALists() const { return FMALists; }
    const QStringList& Names() const { return FNames; }
    const QStringList& PBereiche() const { return FPBereiche; }
    qint32 ItemCount() const { return qint32(FItems.size()); }
    const TMAItem* Item(qint32 i) const;
    // Line i of Names; the empty text outside.
    QString GetName(qint32 i) const;
    // The reading records and shopping places of interview i.
    TRecords<TNKVValue> NKVOf(qint32 i) const;
    TRecords<TEinkaufsort> EinkaufsorteOf(qint32 i) const;
    // The ten parent codes of an area (0 = none); all zero outside 1..MAGebietMax.
    std::array<quint16, MAOberCount> GOber(qint32 gebiet) const;
    // Every area above an area, each once: its listed parents and, walking on, theirs (guarded
    // against cycles). The parent lists hold all ancestors, so this is mostly the list itself.
    std::span<const quint16> Ancestors(qint32 gebiet) const;

    // ---- items
    const TMAItem* GetItem(qint32 konst, qint32 wert) const;
    const TMAItem* GetTotalItem() const { return GetItem(FGesKonst, 1); }
    // The item's own set, or an empty set of GesNum bits for none.
    const TXBools& GetIBools(const TMAItem* item) const;
    // The question text, with " (n Einträge)" when another characteristic of the topic asks the same.
    QString GetFNameExt(const TMAItem* item) const;
    void DeleteItem(qint32 konst, qint32 wert);

    // ---- interview sets and areas
    double GetBasis(const TXBools& ib) const;
    qint32 GetInterviewCnt(const TXBools& ib) const;
    TXBools NewIBools() const { return TXBools(FGesNum); }
    static TXBools NewGBools() { return TXBools(MAGebietMax + 1); }
    // Adds every area below an area of the set.
    void CompleteGBools(TXBools& gb) const;
    TXBools GetIBoolsWO(const TXBools& gb) const;
    TXBools GetIBoolsEO(const TXBools& gb, TProduktbereiche pb) const;
    TXBools GetIBoolsKWO(const TXBools& gb, TProduktbereiche pb) const;
    // Cases resident in every area, areas below included.
    TGGesamt GetWOGesamt() const;

    // ---- plans and states
    static TMAPlan NewMAPlan() { return TMAPlan(MATraegerCount, 0); }
    static void TraegerToMAPlan(TMAPlan& p, qint32 traeger, quint16 cnt);
    TMAState GetState(qint32 traeger) const;
    QString GetStateStr(qint32 traeger) const;
    // Registers combination traeger as holding part teil, unless the combination has its own data.
    void AddKombiTeil(qint32 traeger, qint32 teil, TMAState state);
    std::span<const quint16> Kombis(qint32 teil) const;

    // ---- reach (only interviews of ib count; bits at or above GesNum are ignored)
    TZResult GetPResult(const TXBools& ib, const TMAPlan& p) const;
    TGResults GetWOResults(const TXBools& ib, const TMAPlan& p) const;
    TGResults GetEOResults(const TXBools& ib, const TMAPlan& p, TProduktbereiche pb) const;
    TZResults GetZResults(const TXBools& ib, const TMAPlan& p) const;
    TZResults GetZPlusResults(const TXBools& ib, const TMAPlan& p) const;
    // An empty p1 or p2 is an absent plan (factor 1).
    TCrossResult GetCrossResult(const TXBools& ib, const TMAPlan& p1, const TMAPlan& p2, TNettoBrutto nb1,
                                TNettoBrutto nb2) const;
    TKKlassen GetKKlassen(const TXBools& ib, const TMAPlan& p) const;
    TXBools GetIBoolsKernleser(const TMAPlan& p) const;
    TXBools GetIBoolsWLK(const TMAPlan& p) const;
    // Merges the registered combinations into every interview's reading records. Runs once: a
    // second call does nothing (it would count the parts into the combinations again).
    void CalcKombis();
    bool KombisCalculated() const { return FKombisDone; }

    // ---- building (data tools)
    // Index of the text in Names, appended when absent. Line breaks become blanks.
    qint32 AddName(const QString& n);
    void AddPBereich(qint32 id, const QString& n);
    void AddMMAList(qint32 id, qint32 traeger, const QString& n);
    // A new item with an empty interview set, to be filled by the caller.
    TMAItem* AddMAItem(const QString& tName, const QString& mName, const QString& wName, quint16 merkmal, quint16 konst,
                       quint16 wert);
    void SetInterview(qint32 i, quint16 gebiet, quint16 gewicht, quint8 alter, quint16 eink, quint16 hhEink);
    // Reading records and shopping places are added interview by interview, in interview order.
    void AddNKVValue(qint32 i, const TNKVValue& r);
    void AddEinkaufsort(qint32 i, const TEinkaufsort& e);
    void SetGOber(qint32 gebiet, std::span<const quint16> obers);
    void SetState(qint32 traeger, TMAState s);
    // The file image. Parent codes are written only for areas where an interview lives or shops.
    QByteArray ToBytes() const;
    // Writes the file at FName through a temporary file: a failure raises EError and keeps the old file.
    void Save() const;

private:
    TMAData() = default;
    // Reads the file section by section; EError for a damaged one, naming what is wrong.
    void Load(const QByteArray& bytes);
    [[noreturn]] void Fail(const QString& detail) const;
    void LoadHead(TByteReader& r);
    // Answers the number of shopping places the interviews count.
    qint64 LoadInterviews(TByteReader& r);
    void LoadItems(TByteReader& r);
    void LoadTexts(TByteReader& r);
    void LoadEinkaufsorte(TByteReader& r, qint64 eoTotal);
    void LoadMALists(TByteReader& r);
    void LoadLesedaten(TByteReader& r);
    void LoadStates(TByteReader& r);
    void LoadGOber(TByteReader& r);
    void CheckInterview(qint32 i) const;
    void BuildAncestors() const;
    // The areas that are above some area, and the place of each among them.
    struct TAncestorIndex {
        std::vector<quint16> Codes;
        std::vector<qint32> Slot; // by area code; -1 for an area above none
    };
    const TAncestorIndex& AncestorIndex() const;
    // The interviews of whom some newspaper of the plan reaches a probability that `reached` accepts.
    template <class TReached> TXBools InterviewsReached(const TMAPlan& p, TReached reached) const;

    bool FIsNew = false;
    QString FFileName;
    qint32 FJahr = 0;
    qint32 FVersion = 0;
    qint32 FGesNum = 0;
    double FGesMio = 0;
    qint32 FGesKonst = 0;
    std::vector<TInterview> FInterviews;
    std::vector<std::unique_ptr<TMAItem>> FItems;
    QStringList FNames;
    QHash<QString, qint32> FNameIndex; // filled by the first AddName
    QStringList FPBereiche;
    // The shopping places and reading records: FEOCount and FNKVCount records in the file's layout.
    QByteArray FEOBytes;
    qint32 FEOCount = 0;
    QByteArray FNKVBytes;
    qint32 FNKVCount = 0;
    std::vector<TMAList> FMALists;
    std::vector<TMAState> FStates;
    std::vector<std::vector<quint16>> FKombis; // sized by the first AddKombiTeil
    // The parent table, 10 codes of 2 bytes per area 1..MAGebietMax.
    QByteArray FGOberBytes;
    TXBools FEmpty;
    bool FKombisDone = false;
    qint32 FNKVBuild = 0; // the interviews reading records and shopping places are added to
    qint32 FEOBuild = 0;

    // Every area's ancestors, each once: the parents listed for it and, walking on, theirs.
    mutable std::once_flag FAncestorsOnce;
    mutable std::vector<qint32> FAncStart; // MAGebietMax + 2 offsets into FAncCodes
    mutable std::vector<quint16> FAncCodes;
    mutable TAncestorIndex FAncIndex;
};
