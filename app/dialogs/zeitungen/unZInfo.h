// app/dialogs/zeitungen/unZInfo.h
#pragma once
#include "refdata/unZData.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

class TZBasis;

// What the newspaper information window shows, without widgets: the tree of pages of one
// newspaper or edition (general data, addresses, publisher representatives, IVW circulation and,
// per validity period of its tariff data, tariffs, standard formats, conditions, dates, payment
// terms and discount groups), the page of a node as rows and columns of texts, and the memory of
// the chosen kind of page that carries the planner from newspaper to newspaper.
//
// The tree holds records of the newspaper store (which lives as long as the program) and never
// an object of the plan: the window keeps the newspaper's code.
namespace ZInfo {

// ---- a page of rows and columns ------------------------------------------------------------

struct TColumn {
    QString Caption;
    int Width = 0; // pixels at 96 dots per inch
    bool Right = false;
    bool operator==(const TColumn&) const = default;
};

// Columns written as one text of entries "caption#width;", a width starting with "R" right-aligned:
// "Art#80;Preis#R80;". An entry without "#" has width 0.
std::vector<TColumn> ParseColumns(const QString& text);

class TPage {
public:
    void SetColumns(const QString& text) { Columns = ParseColumns(text); }
    // A row of a caption and its further cells.
    void AddRow(const QString& caption, const QStringList& cells = {});
    // An empty row, unless the last row is one already (an empty page gets one).
    void Separator();
    // Writes the values of one column from the top row down, making rows that do not exist yet.
    void FillColumn(int column, const QStringList& values);
    void Clear();
    // The cell's text; empty outside the rows and cells.
    QString Cell(int row, int column) const;

    std::vector<TColumn> Columns;
    std::vector<QStringList> Rows;
};

// ---- the objects of the tree nodes ---------------------------------------------------------

// The tariffs of one ad kind in a period, or of one member code below a kind.
struct TTar {
    TTarifArt Art = taNo;
    quint8 MTyp = 0;
    quint16 Mitglied = 0;
    std::vector<TTarif> ATarife; // ad tariffs
    std::vector<TTarif> BTarife; // insert tariffs
    std::vector<std::unique_ptr<TTar>> Tars;

    // Into the child of its member code (made on first use) or into ATarife.
    void AddATarif(const TTarif& t);
};

// The tariffs of a discount group for a range of member counts.
struct TNLT {
    int AVon = 0, ABis = 0;
    std::vector<std::unique_ptr<TTar>> Tars;
};

// The standard-format tariffs of one format. (Not the record of the same name.)
struct TSFTarif {
    TSFArt Art = sfNone;
    std::vector<::TSFTarif> SFTarife;
};

struct TKon {
    TTarifArt Art = taNo;
    TKondiMass Mass = kmNo;
    std::vector<TKondi> Kondis;
};

struct TTer {
    std::vector<TTerminRegel> Termine;
};

struct TZhl {
    std::vector<TZahlung> Zahls;
};

struct TNLA {
    std::vector<TNLAusgabe> NLAusgaben;
};

struct TNLP {
    std::vector<TNLStaffel> NLProzente;
};

// A discount group in a period.
struct TNLG {
    TNLGruppe NLG;
    TNLA NLA;
    TNLP NLP;
    std::vector<std::unique_ptr<TNLT>> NLTs;
};

// One validity period of the tariff data.
struct TGen {
    qint32 GVon = 0, GBis = 0;
    TTer Ter;
    TZhl Zhl;
    std::vector<std::unique_ptr<TTar>> Tars;
    std::vector<std::unique_ptr<TSFTarif>> SFTar;
    std::vector<std::unique_ptr<TKon>> Kons;
    std::vector<std::unique_ptr<TNLG>> NLGs;

    // The middle day of the period.
    qint32 Stichtag() const { return qint32((qint64(GVon) + GBis) / 2); }
};

// The fixed pages.
struct TAll {};
struct TAdr {};
struct TVer {};
// An IVW page: a circulation type over the quarters (Jahr 0), or a quarter over the types.
struct TQA {
    bool EPaper = false;
    TQATyp QATyp = qaNo;
    qint32 Jahr = 0;
    qint32 Quartal = 0;
};

// The object of a node; its index is the node's class. Nodes that only group others carry none.
using TObject = std::variant<std::monostate, TAll, TAdr, TVer, TQA, const TGen*, const TTar*, const TSFTarif*,
                             const TKon*, const TTer*, const TZhl*, const TNLG*, const TNLA*, const TNLP*>;
enum TCls : int {
    clNone,
    clAll,
    clAdr,
    clVer,
    clQA,
    clGen,
    clTar,
    clSFTarif,
    clKon,
    clTer,
    clZhl,
    clNLG,
    clNLA,
    clNLP
};

struct TNode {
    QString Text;
    int Parent = -1; // -1 for a root
    TObject Object;

    TCls Cls() const { return TCls(Object.index()); }
};

// The tree of one newspaper: the nodes in tree order (every node before its children, children in
// their order), and the periods their nodes point into.
class TTree {
public:
    std::vector<TNode> Nodes;
    std::vector<std::unique_ptr<TGen>> Gens; // by validity begin, the earliest first

    int Add(const QString& text, int parent, TObject object = {});
    // The node's text and those of its ancestors, from the root down, joined by "|".
    QString Path(int node) const;
    bool IsPeriod(int node) const { return Nodes[std::size_t(node)].Cls() == clGen; }
    // Whether a node lies below another (or is it).
    bool IsWithin(int node, int ancestor) const;
};

// The periods of a newspaper's tariff data, built from the newspaper store.
std::vector<std::unique_ptr<TGen>> BuildPeriods(qint32 code);
// The whole tree: "Allgemein", "Adressen", "Verlagsvertretungen", the IVW pages, the periods.
TTree BuildTree(qint32 code);

// ---- the page chosen, across newspapers ----------------------------------------------------

struct TSelection {
    qint32 Stichtag = 0;
    TCls Cls = clNone;
    TTarifArt Art = taNo;
    TSFArt SFArt = sfNone;
    TKondiMass Mass = kmNo;
    TQATyp QATyp = qaNo;
    bool EPaper = false;
    qint32 Jahr = 0, Quartal = 0;
};

// Remembers the page of the selected node: each node with an object from the first up to the
// selected one leaves its class and keys.
void Remember(const TTree& tree, int selected, TSelection& sel);

struct TReselect {
    int Node = -1;   // the node to select; -1 for an empty tree
    int Period = -1; // the period to expand; -1 when there is none
};
// The same kind of page in the new tree: in the period that holds the key date (else the latest
// one), the first node of the class with the same keys, else the first of the class, else the
// first node.
TReselect Reselect(const TTree& tree, const TSelection& sel);

// ---- pages ---------------------------------------------------------------------------------

// The page of a node for the newspaper b (the tree's); empty for a node without object and for
// a period.
void FillPage(const TTree& tree, int node, const TZBasis& b, TPage& page);

// The text of two bounds: the upper one only when set and below 9999, the lower one only when
// set; "lower..upper" when they differ, else the lower one; "-" for nothing.
QString RangeText(qint32 lower, qint32 upper);

// The address a cell stands for: an e-mail address (a word with "@" and ".") as "mailto:", a web
// address (a word with "www.", "http://" or "https://") as http or https. Empty for any other
// text: nothing else is opened.
QString LinkUrl(const QString& cell);
bool IsLink(const QString& cell);

// What the copy command puts on the clipboard: the newspaper's name, the node's path, an empty
// line, the column captions and the given rows, cells joined by tabs.
QString CopyText(const QString& name, const QString& path, const TPage& page, const std::vector<int>& rows);

} // namespace ZInfo
