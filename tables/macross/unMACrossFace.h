// tables/macross/unMACrossFace.h
#pragma once
#include "base/unXBools.h"
#include "face/unFace.h"
#include "survey/unMAData.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TBlockStream;
class TGBasis;
class TGView;
class TMAGroup;
class TMAView;
class TPlan;

// What a row or column item of the cross table stands for.
enum TMACrossItemTyp : quint8 { ciItem, ciTraeger, ciGCode, ciGroup, ciPlan };
constexpr int MACrossItemTypCount = 5;
// How a newspaper or plan item selects interviews: through the reach of its plan, as core
// readers or as widest readership.
enum TMAHit : quint8 { hiRW, hiKL, hiWLK };
constexpr int MAHitCount = 3;

// The four reader choices of the editor's newspaper and plan pages, with their titles.
enum TMACrossReader : quint8 { rdNutzer, rdKontakte, rdKernleser, rdWLK };
QString MACrossReaderTitle(TMACrossReader r);

// Captions and formats of the result kinds: under a column ("Basis%"), in the editor's list
// ("Prozent auf Basis"), and the display format.
QString MACrossResultCaption(TMACrossResult cr);
QString MACrossResultListCaption(TMACrossResult cr);
QString MACrossResultFormat(TMACrossResult cr);

// A row or column item. A file may name a kind, plan or reader that does not exist; such an item
// is not Valid: it stays in the table under "Undefiniert: " and selects no interview.
struct TMACrossItem {
    qint32 ID = 0;
    QString MName;  // title: rows of one title share a header row, columns one band
    QString WName;  // caption of the row or sub-band
    QString Inhalt; // the editor's text
    quint8 Typ = ciItem;
    qint32 ItemKonst = 0; // ciItem: question number
    qint32 ItemValue = 0; // ciItem: answer value
    qint32 Traeger = 0;   // ciTraeger: newspaper code
    qint32 GCode = 0;     // ciGCode: area code, or the ID of a location of the plan
    qint32 Group = 0;     // ciGroup: target-group ID
    quint8 Plan = 0;      // ciPlan: MA plan 0..12
    quint8 Hit = hiRW;
    quint8 NettoBrutto = nbNetto;
    bool Valid = true; // not stored: whether a loaded item names something this program knows

    void BlockStore(TBlockStream& s) const;
    // Reads section 3920 while its begin block is current.
    void BlockLoad(TBlockStream& s);
};
using TMACrossItems = std::vector<std::unique_ptr<TMACrossItem>>;

// The items the editor's sources add (the caller gives the ID).
std::unique_ptr<TMACrossItem> NewMerkmalItem(const TMAData& data, const TMAItem& item, const QString& title);
std::unique_ptr<TMACrossItem> NewTraegerItem(qint32 code, const QString& name, TMACrossReader reader);
std::unique_ptr<TMACrossItem> NewPlanItem(qint32 pid, const QString& name, TMACrossReader reader);
std::unique_ptr<TMACrossItem> NewGroupItem(qint32 gid, const QString& name);
// An area, or a location (its ID) of the plan.
std::unique_ptr<TMACrossItem> NewAreaItem(qint32 code, const QString& text);

// The text of an area in the editor and the table: "Köln (Kreis)", "Bonn (Gemeinde, PLZ: 531**)";
// the nation without kind.
QString AreaText(const TGBasis& b);

// How the editor's area search reads its text.
enum TGSearchMode : quint8 { gsName, gsPLZ, gsGKZ };
// The mode a typed text switches to: a whole number other than -1 means a postcode unless the
// key search is on; any other text means a name. An empty text keeps the mode.
TGSearchMode GSearchModeFor(const QString& text, TGSearchMode current);
// The areas of the view that the text finds, by text ascending and each text once: keys or
// postcodes between the text filled up with 0 and with 9 (8 and 5 places), or names matching the
// text followed by "*".
std::vector<std::pair<QString, TGBasis*>> SearchAreas(const TGView& view, const QString& text, TGSearchMode mode);

// End of the item IDs: an ID from a file outside 1 .. CIDLimit - 1 gets a new one, and the counter
// read is held below it, so that counting on from the highest ID can never overflow.
constexpr qint32 CIDLimit = 1'000'000'000;

// One entry of the result kinds: their order is the order of the columns under every item.
struct TCResult {
    TMACrossResult Value = crNone;
    bool Visible = false;
};
constexpr int CResultCount = 20;
using TCResults = std::array<TCResult, CResultCount>;

// The definition of a cross table: row and column items, the base target group, the result
// kinds shown, and the computed cells.
//
// Cells are computed when first asked and kept per (group, row item, column item), row and
// column totals being cells of the same cache; the cache is hashed, since a table of a few
// thousand cells is asked for each of them several times. It is emptied by SetNew and ClearCache
// only: the tab calls ClearCache whenever the base group is set and after the editor.
class TMACross {
public:
    // Without a plan: the editor's working copy, which computes nothing.
    explicit TMACross(TPlan* plan);
    ~TMACross();
    TMACross(const TMACross&) = delete;
    TMACross& operator=(const TMACross&) = delete;

    TPlan* const Plan;
    TMAView* const MAView;
    TMACrossItems Rows, Cols;
    qint32 GID = 0;
    qint32 CIDMax = 0;
    TCResults CResults{};

    void SetNew();
    // Items, group, counter and result kinds; the cache stays.
    void Assign(const TMACross& source);
    // A free item ID: the counter, incremented; once it reaches CIDLimit, the lowest free one.
    qint32 GetNewCID();
    TMACrossItem* GetRowItem(qint32 cid) const;
    TMACrossItem* GetColItem(qint32 cid) const;
    static QString GetFormat(TMACrossResult cr) { return MACrossResultFormat(cr); }

    // The result of a cell (row 0 and column 0: no item, the totals); 0 for a group that does
    // not exist. Every quotient is 0 for a zero divisor.
    double GetResult(qint32 rowCID, qint32 colCID, TMACrossResult cr, qint32 gid) const;
    // The weighted cases and sums of the cell, computed once.
    const TCrossResult& GetCell(const TMAGroup& g, qint32 rowCID, qint32 colCID) const;
    void ClearCache();
    qint32 CacheCount() const { return qint32(Cache.size()); }

    // Block 3900. Inserting into a table that has items leaves it as it is.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

private:
    struct TCellKey {
        qint32 GID, Row, Col;
        bool operator==(const TCellKey&) const = default;
    };
    struct TCellHash {
        std::size_t operator()(const TCellKey& k) const noexcept;
    };
    // What an item contributes to a cell: its interviews (all when All) and its plan (none when
    // empty).
    struct TItemSet {
        bool All = true;
        TXBools Set;
        TMAPlan Plan;
        TNettoBrutto NB = nbNetto;
    };
    const TItemSet& ItemSet(const TMACrossItem* item, bool row) const;
    // The interviews with a reading record of the newspaper: nobody else reads it, so a cell of
    // a newspaper counts only these. Made for every newspaper of the items in one pass.
    const TXBools& ReadersOf(qint32 code) const;
    TItemSet MakeItemSet(const TMACrossItem& item) const;
    void CheckItem(TMACrossItem& item, const QString& itemsID) const;
    // Kinds 7..9 that the entries lack are appended hidden after the last kind held.
    void CompleteResults();

    mutable std::unordered_map<TCellKey, TCrossResult, TCellHash> Cache;
    // By item ID, rows and columns apart (negative keys for columns).
    mutable std::unordered_map<qint32, TItemSet> ItemSets;
    mutable TXBools Scratch;
    // By newspaper code; the survey never changes, so they stay.
    mutable std::unordered_map<qint32, TXBools> Readers;
};

class TMACrossFace;

// A row of the cross table: the base row (no item), a header row (the first item of its title)
// or an item's row.
class TMACrossRow : public TFieldRow {
public:
    TMACrossRow(TMACrossFace& face, TMACrossItem* ci) : Face(face), CI(ci) {}
    using TFieldRow::GetValue;
    QVariant GetValue(TField* f, TValueFormat vf) const override;

    TMACrossFace& Face;
    TMACrossItem* CI; // not owned; null for the base row
};

// The cross table as the planner sees it: a name column, the base columns and, per column item,
// one column per shown result kind, in two levels of header bands (the title above, the item
// below); the base row, then the row items, those of one title under a header row. The tab owns
// the one face of the program; the cross-table report reads it too.
class TMACrossFace : public TFace {
public:
    explicit TMACrossFace(TPlan& plan);

    TPlan& Plan;
    TMACross Cross;
    QStringList Bands, Subbands;

    static constexpr qint32 NameFID = 300;

    void SetNew() override;
    // Columns, bands and rows anew from the definition; the face stays locked until the binding
    // has shown it. Widths are kept per result kind.
    void Build();
    QVariant GetValue(const TMACrossRow& r, TField* f, TValueFormat vf) const;
    // The base row first; under the name column the answers of a characteristic in the survey's
    // order.
    TCompareValues GetSortValue(TFieldRow* r) override;
    // Three header lines (bands, sub-bands, captions), then every row, each header followed by
    // its own rows; header rows without figures, children indented by four blanks.
    QString GetClipText() const;
    void ToClipBoard() const;
    // Computes every cell the table shows, row by row, telling progress (rows done of all)
    // after each row; copying then only reads the cache.
    void ComputeAll(const std::function<void(int done, int total)>& progress) const;

    // Block 4050; the current block of s is its begin block.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

private:
    // The bands and sub-bands given so far while Build adds the columns, so that a wide table
    // does not search all columns added before for each new one.
    struct TBandIndex {
        QHash<QString, qint32> ByName;
        QHash<qint32, qint32> ByCID, SubbandByCID;
    };
    void AddCrossCol(TBandIndex& index, TMACrossResult cr, qint32 cid, TFieldProperties props, qint32 width);
    qint32 BandOf(TBandIndex& index, qint32 cid);
    qint32 SubbandOf(TBandIndex& index, qint32 cid);
};
