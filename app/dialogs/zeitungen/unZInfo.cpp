// app/dialogs/zeitungen/unZInfo.cpp
#include "dialogs/zeitungen/unZInfo.h"

#include "base/unDate.h"
#include "base/unFormat.h"
#include "refdata/unZRecs.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <tuple>

namespace ZInfo {

// Turns the reference data of one newspaper into a tree of topics, and a chosen tree node into a
// page of text cells. BuildTree adds the fixed nodes, lets BuildPeriods group the records by
// validity period and adds nodes that point into those groups; FillPage picks the page routine by
// the type of a node's object. The tree must own its Gens for as long as its nodes are used,
// because they hold plain pointers. Remember and Reselect carry the chosen kind of page over to
// the next tree. LinkUrl and CopyText work on the finished cell texts.
static_assert(std::variant_size_v<TObject> == clNLP + 1);
// Remember casts the variant's index to TCls, so each alternative has to stand at the position of
// its class constant. These checks pin the count and three of the positions; inserting an
// alternative in the wrong place stops the build.
static_assert(std::is_same_v<std::variant_alternative_t<clQA, TObject>, TQA>);
static_assert(std::is_same_v<std::variant_alternative_t<clGen, TObject>, const TGen*>);
static_assert(std::is_same_v<std::variant_alternative_t<clNLP, TObject>, const TNLP*>);

namespace {

QString Fmt(const char* format, double value) { return FormatFloat(QString::fromLatin1(format), value); }
QString YesNo(bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); }
QString Year(qint32 date) { return FormatDateTime(QStringLiteral("yyyy"), date); }
QString Day(qint32 date) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), date); }

// Texts compared as the planner reads them: case ignored, equal ones by their code units.
int CompareText(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // The second comparison makes 0 mean identical texts: "ABC" and "abc" are equal without case,
    // and then "ABC" comes first because its code units are smaller. Sorting therefore gives the
    // same order each time.
    return c != 0 ? c : a.compare(b);
}

// A text that sorts as the planner reads it.
struct TCaseless {
    // A bare QString inside a pair would be compared with case; this wrapper lets a composite key
    // use CompareText.
    QString Text;
    bool operator<(const TCaseless& o) const { return CompareText(Text, o.Text) < 0; }
};

// Empty when the code has no record; the callers then show "-".
QString NewspaperName(qint32 code) {
    const TTraeger t = ZRec<TTraeger>(zkTraeger, code);
    return t ? ZText(t.Name()) : QString();
}

// The kinds of a set by name, joined by ", ".
QString KindNames(TTarifArten kinds) {
    // The names come in the order of the enumeration, and an empty set gives an empty text.
    QStringList names;
    for (int a = 0; a < TarifArtCount; ++a)
        if (kinds.Contains(TTarifArt(a)))
            names << TarifArtName(TTarifArt(a));
    return names.join(QStringLiteral(", "));
}

// The order of the ad tariffs: period begin, kind, member, colour, days, placement (as text),
// columns, height, volume.
struct TAdKey {
    // The key is split in three because the placement in the middle needs CompareText, while one
    // tuple over everything would compare it with case.
    std::tuple<qint32, int, int, int, int> Head;
    QString Platz;
    std::tuple<int, int, int> Tail;

    explicit TAdKey(const TTarif& t)
        : Head(t.GVon(), int(t.Art()), int(t.Mitglied()), int(t.Farbe()), int(t.Tage().Bits())),
          Platz(ZText(t.Platz())), Tail(int(t.SpMin()), int(t.HMin()), int(t.VolMin())) {}
    bool operator<(const TAdKey& o) const {
        // Head decides first, then the placement; Tail counts only between tariffs whose placement
        // texts are identical.
        if (Head != o.Head)
            return Head < o.Head;
        if (const int c = CompareText(Platz, o.Platz); c != 0)
            return c < 0;
        return Tail < o.Tail;
    }
};

// Sorts records stably by a key made once per record.
template <class TRec, class TKeyOf> void SortBy(std::vector<TRec>& recs, TKeyOf keyOf) {
    using TKey = decltype(keyOf(recs.front()));
    // The front() in the type above stands inside decltype and is not evaluated, so an empty list
    // is fine.
    std::vector<std::pair<TKey, TRec>> keyed;
    keyed.reserve(recs.size());
    for (const TRec& r : recs)
        keyed.emplace_back(keyOf(r), r);
    // Compares the keys alone, so the records need no order of their own, and records with equal
    // keys stay in the order of the store.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < recs.size(); ++i)
        recs[i] = keyed[i].second;
}

// Collects the records into a vector of its own, which the caller can sort without touching the
// store.
template <class TRec> std::vector<TRec> Records(int kind, qint64 code) {
    std::vector<TRec> list;
    for (const TRec r : ZRecs<TRec>(kind, code))
        list.push_back(r);
    return list;
}

// Searches a list of unique_ptr and returns the object, not the pointer. The reference therefore
// stays valid when the list grows later. New items go to the end, so groups appear in the order in
// which their first record arrives, and sorted records give sorted groups. What make builds must
// satisfy match, or each call would add another item.
template <class TList, class TMatch, class TMake> auto& FindOrAdd(TList& list, TMatch match, TMake make) {
    for (auto& item : list)
        if (match(*item))
            return *item;
    list.push_back(make());
    return *list.back();
}

TTar& KindTar(std::vector<std::unique_ptr<TTar>>& tars, TTarifArt art) {
    return FindOrAdd(
        tars, [art](const TTar& t) { return t.Art == art; },
        [art] {
            auto t = std::make_unique<TTar>();
            t->Art = art;
            return t;
        });
}

// Where a group's tariff goes: inserts into the kind's insert tariffs, ads as in a period.
void AddGroupTarif(std::vector<std::unique_ptr<TTar>>& tars, const TTarif& t) {
    TTar& tar = KindTar(tars, t.Art());
    if (t.Art() == taBE)
        tar.BTarife.push_back(t);
    else
        tar.AddATarif(t);
}

} // namespace

// ---- page ------------------------------------------------------------------------------------

std::vector<TColumn> ParseColumns(const QString& text) {
    std::vector<TColumn> columns;
    // The column texts end with ";", which would give an empty last entry without SkipEmptyParts.
    for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
        TColumn c;
        // Splits at the last "#", so a caption may contain one itself. "Preis[€/Tsd]#R80" becomes
        // that caption, right-aligned, width 80; "#150" becomes an empty caption with width 150.
        const qsizetype hash = entry.lastIndexOf(u'#');
        c.Caption = hash < 0 ? entry : entry.left(hash);
        QString width = hash < 0 ? QString() : entry.mid(hash + 1);
        if (width.startsWith(u'R', Qt::CaseInsensitive)) {
            c.Right = true;
            width.remove(0, 1);
        }
        // toInt gives 0 for a missing or unreadable number, and max turns a negative width into 0.
        c.Width = std::max(0, width.toInt());
        columns.push_back(c);
    }
    return columns;
}

// The caption takes column 0, so the first of the cells stands in column 1.
void TPage::AddRow(const QString& caption, const QStringList& cells) {
    QStringList row{caption};
    row << cells;
    Rows.push_back(row);
}

void TPage::Separator() {
    const auto empty = [](const QStringList& row) {
        return std::all_of(row.begin(), row.end(), [](const QString& s) { return s.isEmpty(); });
    };
    // Adds nothing after a row that is already blank, so a block that wrote no rows leaves no
    // double gap. On an empty page the blank row is added.
    if (Rows.empty() || !empty(Rows.back()))
        Rows.push_back(QStringList{QString()});
}

// Writes one column from the top and leaves the others alone, so columns of different length can
// be filled one after the other. With two values in column 0 and three in column 1, the third row
// becomes an empty cell followed by the third value.
void TPage::FillColumn(int column, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i) {
        if (std::size_t(i) >= Rows.size())
            Rows.emplace_back();
        QStringList& row = Rows[std::size_t(i)];
        // Pads the row until the index column exists; without this the assignment below would
        // reach past its end.
        while (row.size() <= column)
            row << QString();
        row[column] = values[i];
    }
}

void TPage::Clear() {
    Columns.clear();
    Rows.clear();
}

QString TPage::Cell(int row, int column) const {
    if (row < 0 || std::size_t(row) >= Rows.size())
        return QString();
    // Rows may be shorter than the column list; value returns an empty text for a column that is
    // not there.
    return Rows[std::size_t(row)].value(column);
}

// ---- tree ------------------------------------------------------------------------------------

void TTar::AddATarif(const TTarif& t) {
    // Member 0 means the tariff belongs to the kind itself. Any other tariff goes to a child group
    // for its member.
    if (t.Mitglied() == 0) {
        ATarife.push_back(t);
        return;
    }
    const quint16 member = t.Mitglied();
    FindOrAdd(
        Tars, [member](const TTar& c) { return c.Mitglied == member; },
        [&t, member] {
            auto c = std::make_unique<TTar>();
            c->Art = t.Art();
            c->Mitglied = member;
            // Taken from the member's first tariff; AddTarNodes uses it to decide where the
            // member's name comes from.
            c->MTyp = t.MTyp();
            return c;
        })
        .ATarife.push_back(t);
}

// Returns the new node's index, which callers pass on as the parent of later nodes. A parent is
// thus added before its children and has the smaller index, and a root has -1. Remember relies on
// this order.
int TTree::Add(const QString& text, int parent, TObject object) {
    Nodes.push_back({text, parent, std::move(object)});
    return int(Nodes.size()) - 1;
}

QString TTree::Path(int node) const {
    QStringList parts;
    // Climbs from the node to its root and puts each text in front, so the path reads from the top
    // down, with the parts separated by "|".
    for (int n = node; n >= 0 && std::size_t(n) < Nodes.size(); n = Nodes[std::size_t(n)].Parent)
        parts.prepend(Nodes[std::size_t(n)].Text);
    return parts.join(u'|');
}

// A node counts as lying within itself. The node must be -1 or a valid index, as the climb does
// not check the upper bound.
bool TTree::IsWithin(int node, int ancestor) const {
    for (int n = node; n >= 0; n = Nodes[std::size_t(n)].Parent)
        if (n == ancestor)
            return true;
    return false;
}

// Groups the records of one newspaper by exact pairs of begin and end: two records with the same
// begin but different ends fall into two periods. Each kind of record is sorted before it is
// distributed, because FindOrAdd keeps the order of arrival and that becomes the order of nodes
// and rows.
std::vector<std::unique_ptr<TGen>> BuildPeriods(qint32 code) {
    std::vector<std::unique_ptr<TGen>> gens;
    // The explicit return type matters: without it the lambda would return a copy of the period,
    // and everything added to it would be lost.
    const auto period = [&gens](qint32 von, qint32 bis) -> TGen& {
        return FindOrAdd(
            gens, [von, bis](const TGen& g) { return g.GVon == von && g.GBis == bis; },
            [von, bis] {
                auto g = std::make_unique<TGen>();
                g->GVon = von;
                g->GBis = bis;
                return g;
            });
    };
    // Without loaded data there are no periods, and BuildTree adds no period nodes.
    if (!ZStoreLoaded())
        return gens;

    // Within a period the begin is the same, so the kinds come in the order of their numbers, and
    // inside a kind the tariffs without a member come before those of members.
    auto ads = Records<TTarif>(zkAnzeigenTarif, code);
    SortBy(ads, [](const TTarif& t) { return TAdKey(t); });
    for (const TTarif& t : ads)
        KindTar(period(t.GVon(), t.GBis()).Tars, t.Art()).AddATarif(t);

    auto inserts = Records<TTarif>(zkBeilagenTarif, code);
    SortBy(inserts, [](const TTarif& t) {
        // Inserts that include print get 0 and so come before all others, whatever their begin.
        return std::make_tuple(t.BArt().Contains(baPrint) ? 0 : 1, t.GVon(), int(t.Tage().Bits()), int(t.HMin()),
                               int(t.VolMin()));
    });
    for (const TTarif& t : inserts)
        KindTar(period(t.GVon(), t.GBis()).Tars, t.Art()).BTarife.push_back(t);

    auto formats = Records<::TSFTarif>(zkSFTarif, code);
    // ::TSFTarif is the stored record; the plain name TSFTarif means the group in this namespace,
    // which gathers the records of one Art.
    SortBy(formats, [](const ::TSFTarif& t) {
        return std::make_pair(std::make_tuple(int(t.Art()), int(t.Farbe()), int(t.Tage().Bits())),
                              TCaseless{ZText(t.Format())});
    });
    for (const ::TSFTarif& t : formats) {
        const TSFArt art = t.Art();
        FindOrAdd(
            period(t.GVon(), t.GBis()).SFTar, [art](const TSFTarif& s) { return s.Art == art; },
            [art] {
                auto s = std::make_unique<TSFTarif>();
                s->Art = art;
                return s;
            })
            .SFTarife.push_back(t);
    }

    auto dates = Records<TTerminRegel>(zkTerminRegel, code);
    SortBy(dates, [](const TTerminRegel& t) {
        return std::make_tuple(int(t.Art()), int(t.Tage().Bits()), int(t.Farben().Bits()));
    });
    // Dates need no further grouping: a period holds one list for all of them, and this loop fills
    // it in sorted order.
    for (const TTerminRegel& t : dates)
        period(t.GVon(), t.GBis()).Ter.Termine.push_back(t);

    // One group for each pair of Art and Mass, and inside it the steps rise by their lower bound.
    auto kondis = Records<TKondi>(zkKondi, code);
    SortBy(kondis, [](const TKondi& k) { return std::make_tuple(int(k.Art()), int(k.Mass()), k.Von()); });
    for (const TKondi& k : kondis) {
        const TTarifArt art = k.Art();
        const TKondiMass mass = k.Mass();
        FindOrAdd(
            period(k.GVon(), k.GBis()).Kons, [art, mass](const TKon& c) { return c.Art == art && c.Mass == mass; },
            [art, mass] {
                auto c = std::make_unique<TKon>();
                c->Art = art;
                c->Mass = mass;
                return c;
            })
            .Kondis.push_back(k);
    }

    // Payment terms by their cash discount, as numbers.
    auto payments = Records<TZahlung>(zkZahlung, code);
    SortBy(payments, [](const TZahlung& z) { return z.Skonto(); });
    for (const TZahlung& z : payments)
        period(z.GVon(), z.GBis()).Zhl.Zahls.push_back(z);

    // Discount groups join the periods that exist, by the membership's validity.
    for (const TNLAusgabe& m : NLAusgabenOf(code)) {
        // Both ends must match, and a membership without such a period is passed over instead of
        // creating one. This loop therefore has to run after all those that create periods.
        const auto it = std::find_if(gens.begin(), gens.end(),
                                     [&m](const auto& g) { return g->GVon == m.GVon() && g->GBis == m.GBis(); });
        const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, m.Gruppe());
        if (it == gens.end() || !g)
            continue;
        auto& groups = (*it)->NLGs;
        // Several memberships with the same validity can lead to one group; it is listed once per
        // period.
        if (std::any_of(groups.begin(), groups.end(), [&g](const auto& n) { return n->NLG.Code() == g.Code(); }))
            continue;
        auto n = std::make_unique<TNLG>();
        n->NLG = g;
        // Fetched by the group's code, so the list holds the memberships of the whole group and
        // not just those of this newspaper.
        n->NLA.NLAusgaben = Records<TNLAusgabe>(zkNLAusgabe, g.Code());
        n->NLP.NLProzente = Records<TNLStaffel>(zkNLStaffel, g.Code());
        auto tarife = Records<TNLTarif>(zkNLTarif, g.Code());
        // Sorted by the smallest number of editions first, so the steps of the group rise, then
        // like the ad tariffs of a period.
        SortBy(tarife, [](const TNLTarif& t) { return std::make_pair(int(t.MinAusgaben()), TAdKey(t.Tarif())); });
        for (const TNLTarif& t : tarife) {
            const int von = t.MinAusgaben(), bis = t.MaxAusgaben();
            // Steps are told apart by their lower bound alone; the upper bound shown is that of
            // the first tariff with this lower bound.
            TNLT& nlt = FindOrAdd(
                n->NLTs, [von](const TNLT& x) { return x.AVon == von; },
                [von, bis] {
                    auto x = std::make_unique<TNLT>();
                    x->AVon = von;
                    x->ABis = bis;
                    return x;
                });
            AddGroupTarif(nlt.Tars, t.Tarif());
        }
        groups.push_back(std::move(n));
    }

    // Moves the pointers while the periods stay where they are. Periods with the same begin keep
    // the order in which they were made. The latest begin ends up last, which Reselect uses as its
    // fallback.
    std::stable_sort(gens.begin(), gens.end(), [](const auto& a, const auto& b) { return a->GVon < b->GVon; });
    return gens;
}

namespace {

// This order is used twice: for the nodes by type and for the rows of a quarter's page.
constexpr std::array<std::pair<TQATyp, const char*>, 9> QATypen{{{qaVerbreitung, "Verbreitung"},
                                                                 {qaVerkauf, "Verkauf"},
                                                                 {qaAbo, "Abonnement"},
                                                                 {qaEVVerkauf, "EV-Verkauf"},
                                                                 {qaEVLieferung, "EV-Lieferung"},
                                                                 {qaRemittenden, "Remittenden"},
                                                                 {qaBord, "Bordexemplare"},
                                                                 {qaSonstVerkauf, "Sonst. Verkauf"},
                                                                 {qaDruck, "Druckauflage"}}};
// The types of e-paper figures.
constexpr std::array<TQATyp, 4> EPaperTypen{qaVerbreitung, qaVerkauf, qaAbo, qaSonstVerkauf};

// Gives an empty text for a type that is not in the list.
QString QATypName(TQATyp typ) {
    for (const auto& [t, name] : QATypen)
        if (t == typ)
            return QString::fromUtf8(name);
    return QString();
}

// The quarters of the circulation statistics, the latest first.
std::vector<std::pair<qint32, qint32>> Quarters() {
    std::vector<std::pair<qint32, qint32>> list;
    for (const TQAuflage q : ZRecs<TQAuflage>(zkQAuflage, 0))
        list.emplace_back(q.Jahr(), q.Quartal());
    // Relies on the store giving the quarters from the oldest to the latest.
    std::reverse(list.begin(), list.end());
    return list;
}

QString QuarterText(qint32 jahr, qint32 quartal) { return QStringLiteral("%1-%2").arg(jahr).arg(quartal); }

// The kind and member nodes of a list of tariffs.
void AddTarNodes(TTree& tree, int parent, const std::vector<std::unique_ptr<TTar>>& tars) {
    // Puts one node per kind below the parent and one per member below that kind. The nodes keep
    // plain pointers to the groups, which must outlive the tree's nodes.
    for (const auto& tar : tars) {
        const int n = tree.Add(TarifArtName(tar->Art), parent, tar.get());
        for (const auto& member : tar->Tars) {
            QString name;
            // With MTyp 1 the member number is the code of a newspaper; with any other value MTyp
            // itself names a format type. If neither yields a name, the node shows "-".
            if (member->MTyp != 1)
                name = ZRec<TFormatTyp>(zkFormatTyp, member->MTyp) ? FormatTypeName(member->MTyp) : QString();
            else
                name = NewspaperName(member->Mitglied);
            tree.Add(name.isEmpty() ? QStringLiteral("-") : name, n, member.get());
        }
    }
}

// Stores the addresses of g and of its parts in the nodes, so g must be the object the tree owns
// and not a copy.
void AddPeriod(TTree& tree, const TGen& g) {
    const int p = tree.Add(Day(g.GVon) + QStringLiteral(" - ") + Day(g.GBis), -1, &g);
    // Headings such as this one get no object: their page stays empty, and Remember passes over
    // them.
    AddTarNodes(tree, tree.Add(QStringLiteral("Tarife"), p), g.Tars);
    const int sf = tree.Add(QStringLiteral("Standardformate"), p);
    for (const auto& s : g.SFTar)
        tree.Add(SFArtName(s->Art), sf, s.get());
    const int kon = tree.Add(QStringLiteral("Konditionen"), p);
    for (const auto& k : g.Kons) {
        QString text = KondiMassName(k->Mass);
        // Ads are the plain case and carry no addition; for other kinds the name follows in
        // brackets, which keeps nodes with the same Mass apart.
        if (k->Art != taAN)
            text += QStringLiteral(" (") + TarifArtName(k->Art) + u')';
        tree.Add(text, kon, k.get());
    }
    tree.Add(QStringLiteral("Termine"), p, &g.Ter);
    tree.Add(QStringLiteral("Zahlungsbedingungen"), p, &g.Zhl);
    for (const auto& n : g.NLGs) {
        const int gn = tree.Add(ZText(n->NLG.Name()), p, n.get());
        tree.Add(QStringLiteral("Ausgaben"), gn, &n->NLA);
        // Unlike the list of editions above, this node appears only when there are percentages to
        // show.
        if (!n->NLP.NLProzente.empty())
            tree.Add(QStringLiteral("Nachlässe"), gn, &n->NLP);
        for (const auto& t : n->NLTs) {
            // A step from 2 to 5 reads "Tarife: 2 .. 5 Ausgaben"; an upper bound of 0 means open,
            // and nothing is written after the dots.
            QString text = QStringLiteral("Tarife: ") + Fmt("#,##0", t->AVon) + QStringLiteral(" .. ");
            if (t->ABis != 0)
                text += Fmt("#,##0", t->ABis);
            AddTarNodes(tree, tree.Add(text + QStringLiteral(" Ausgaben"), gn), t->Tars);
        }
    }
}

} // namespace

// The fixed nodes come first and do not depend on the newspaper; its code matters for the periods
// alone.
TTree BuildTree(qint32 code) {
    TTree tree;
    tree.Add(QStringLiteral("Allgemein"), -1, TAll{});
    tree.Add(QStringLiteral("Adressen"), -1, TAdr{});
    tree.Add(QStringLiteral("Verlagsvertretungen"), -1, TVer{});
    const int ivw = tree.Add(QStringLiteral("IVW-Quartalsauflagen"), -1);
    const int types = tree.Add(QStringLiteral("nach Auflagentypen"), ivw);
    // Year 0 marks a page for one type over all quarters; QAPage tests for it.
    for (const auto& [typ, name] : QATypen)
        tree.Add(QString::fromUtf8(name), types, TQA{false, typ, 0, 0});
    const int ePaper = tree.Add(QStringLiteral("E-Paper"), types);
    for (const TQATyp typ : EPaperTypen)
        tree.Add(QATypName(typ), ePaper, TQA{true, typ, 0, 0});
    const int quarters = tree.Add(QStringLiteral("nach Quartalen"), ivw);
    // Here the year is set and the type is qaNo, which makes it a page for one quarter over all
    // types.
    for (const auto& [jahr, quartal] : Quarters())
        tree.Add(QuarterText(jahr, quartal), quarters, TQA{false, qaNo, jahr, quartal});
    // The periods go into the tree before any node points to them. Returning the tree moves the
    // list of pointers but not the periods themselves, so the node pointers stay valid.
    tree.Gens = BuildPeriods(code);
    for (const auto& g : tree.Gens)
        AddPeriod(tree, *g);
    return tree;
}

// ---- selection memory ------------------------------------------------------------------------

void Remember(const TTree& tree, int selected, TSelection& sel) {
    // Walks all nodes up to the selected one and lets later ones overwrite earlier ones. Since a
    // period stands before its contents, Stichtag ends up as that of the period around the
    // selection. Choosing "Adressen" visits no period, so the key date from before is kept. A
    // selection of -1 changes nothing.
    for (int i = 0; i <= selected && std::size_t(i) < tree.Nodes.size(); ++i) {
        const TObject& o = tree.Nodes[std::size_t(i)].Object;
        // A selected heading thus leaves the class of the last node with an object before it: for
        // "Tarife" that is the period.
        if (o.index() == clNone)
            continue;
        sel.Cls = TCls(o.index());
        if (const auto* g = std::get_if<const TGen*>(&o))
            sel.Stichtag = (*g)->Stichtag();
        else if (const auto* t = std::get_if<const TTar*>(&o))
            sel.Art = (*t)->Art;
        else if (const auto* s = std::get_if<const TSFTarif*>(&o))
            sel.SFArt = (*s)->Art;
        else if (const auto* k = std::get_if<const TKon*>(&o)) {
            // Conditions write the same Art as tariffs do, so a chosen condition also decides
            // which tariff kind is found later.
            sel.Art = (*k)->Art;
            sel.Mass = (*k)->Mass;
        } else if (const auto* q = std::get_if<TQA>(&o)) {
            sel.Jahr = q->Jahr;
            sel.Quartal = q->Quartal;
            sel.QATyp = q->QATyp;
            sel.EPaper = q->EPaper;
        }
    }
}

namespace {

// Compares the keys that the object's type has. Types without keys always match, so the first
// candidate wins there. A member's tariffs carry the Art of their kind, and the kind's node stands
// before them, so a chosen member leads back to the kind.
bool KeysMatch(const TObject& o, const TSelection& sel) {
    if (const auto* t = std::get_if<const TTar*>(&o))
        return (*t)->Art == sel.Art;
    if (const auto* s = std::get_if<const TSFTarif*>(&o))
        return (*s)->Art == sel.SFArt;
    if (const auto* k = std::get_if<const TKon*>(&o))
        return (*k)->Mass == sel.Mass && (*k)->Art == sel.Art;
    if (const auto* q = std::get_if<TQA>(&o))
        return q->Jahr == sel.Jahr && q->Quartal == sel.Quartal && q->QATyp == sel.QATyp && q->EPaper == sel.EPaper;
    return true;
}

} // namespace

// Works in two passes: first the period for the key date, then a node of the remembered class,
// with the keys deciding among several.
TReselect Reselect(const TTree& tree, const TSelection& sel) {
    TReselect r;
    const int count = int(tree.Nodes.size());
    if (count == 0)
        return r;
    // The period that holds the key date, else the last one.
    for (int i = 0; i < count; ++i) {
        const auto* g = std::get_if<const TGen*>(&tree.Nodes[std::size_t(i)].Object);
        if (!g)
            continue;
        // Set before the test, so that the last period visited remains when none holds the date.
        // With periods for two successive years and a key date after both, the second one is
        // taken. Both ends of a period count as inside.
        r.Period = i;
        if ((*g)->GVon <= sel.Stichtag && sel.Stichtag <= (*g)->GBis)
            break;
    }
    int firstEligible = -1;
    for (int i = 0; i < count; ++i) {
        const TNode& n = tree.Nodes[std::size_t(i)];
        // A remembered clNone must match nothing, as it would otherwise find the first heading.
        if (n.Cls() != sel.Cls || sel.Cls == clNone)
            continue;
        // These classes stand outside the periods and are looked for in the whole tree; all others
        // must lie within the period found above.
        const bool fixed = sel.Cls == clAll || sel.Cls == clAdr || sel.Cls == clQA || sel.Cls == clVer;
        if (!fixed && (r.Period < 0 || !tree.IsWithin(i, r.Period)))
            continue;
        // Kept for the case that no keys match: the first node of the same kind is nearer to the
        // old choice than the top of the tree.
        if (firstEligible < 0)
            firstEligible = i;
        if (KeysMatch(n.Object, sel)) {
            r.Node = i;
            return r;
        }
    }
    // Node 0 is "Allgemein" in a tree made by BuildTree.
    r.Node = firstEligible >= 0 ? firstEligible : 0;
    return r;
}

// ---- pages -----------------------------------------------------------------------------------

QString RangeText(qint32 lower, qint32 upper) {
    // A lower bound of 0 and an upper bound of 0 or from 9999 on count as open. So 2 and 5 give
    // "2..5", 3 and 3 give "3", 4 and 9999 give "4..", 0 and 5 give "..5", and 0 and 9999 give
    // "-".
    const QString lo = lower != 0 ? Fmt("#,##0", lower) : QString();
    const QString up = upper != 0 && upper < 9999 ? Fmt("#,##0", upper) : QString();
    const QString s = lo != up ? lo + QStringLiteral("..") + up : lo;
    return s.isEmpty() ? QStringLiteral("-") : s;
}

namespace {

QString Money(double v) { return Fmt("#,##0.00;;-", v); }

// Writes the facts in blocks and calls Separator between them. Many rows are conditional, so a
// block can come out empty, and Separator then adds no second gap.
void AllPage(const TZBasis& b, TPage& page) {
    const TTraeger& t = b.Traeger;
    const qint32 code = t.Code();
    page.SetColumns(QStringLiteral("#150;#350;"));
    page.AddRow(QStringLiteral("Orv-Code"), {Fmt("#0;;-", code)});
    page.AddRow(QStringLiteral("ZIS-Schlüssel"), {Fmt("#0;;-", t.ZIS())});
    page.AddRow(QStringLiteral("MA-Daten"), {b.ZView->MAView.Data().GetStateStr(code)});
    page.AddRow(QStringLiteral("Zeitungsart"),
                {PaperKindText(t.Art(), true) + (t.Kombi() ? QStringLiteral(" (Kombination)") : QString())});
    page.Separator();

    const QString mm = QStringLiteral(" mm");
    page.AddRow(QStringLiteral("Breite"), {Fmt("0;;-", t.SatzBr()) + mm});
    page.AddRow(QStringLiteral("Höhe"), {Fmt("0;;-", t.SatzHo()) + mm});
    page.AddRow(QStringLiteral("Spalten"), {Fmt("0;;-", t.ASp()) + u'/' + Fmt("0;;-", t.TSp())});
    // A factor of exactly 1 has no effect worth a row and is left out.
    if (t.Faktor() != 1.0f)
        page.AddRow(QStringLiteral("Faktor"), {Fmt("0.0000", t.Faktor())});
    page.Separator();

    const auto auflage = [](const TTage days) { return QStringLiteral("Auflage (Tage: ") + WeekdaysText(days) + u')'; };
    const TWAuflage a = t.Auflage();
    // The two circulation figures belong to the two groups of weekdays. Equal figures share one
    // row that names the days of both groups; different ones get a row each, but only for a group
    // that has days.
    if (a[0] == a[1]) {
        page.AddRow(auflage(t.Tage1() | t.Tage2()), {Fmt("#,##0;;-", a[0])});
    } else {
        if (!t.Tage1().Empty())
            page.AddRow(auflage(t.Tage1()), {Fmt("#,##0;;-", a[0])});
        if (!t.Tage2().Empty())
            page.AddRow(auflage(t.Tage2()), {Fmt("#,##0;;-", a[1])});
    }
    page.AddRow(QStringLiteral("Auflagen-Quelle"), {SourcesText(b.AQuellen)});
    page.Separator();

    const auto pair = [](const TWAuflage p) {
        // Equal figures are written once, different ones as first/second.
        return p[0] == p[1] ? Fmt("#,##0;;-", p[0]) : Fmt("#,##0;;-", p[0]) + u'/' + Fmt("#,##0;;-", p[1]);
    };
    // The sum is formed in 64 bits, so two large counts cannot overflow it.
    if (qint64(t.BPrint()[0]) + t.BPrint()[1] > 0)
        page.AddRow(QStringLiteral("Beilagen (Print)"), {pair(t.BPrint())});
    if (qint64(t.BDigital()[0]) + t.BDigital()[1] > 0) {
        page.AddRow(QStringLiteral("Beilagen (Digital)"), {pair(t.BDigital())});
        page.AddRow(QStringLiteral("Digitale Beilage"),
                    {t.BZwang() ? QStringLiteral("Zwang") : QStringLiteral("Optional")});
    }
    page.Separator();

    const auto nameRow = [&page](const QString& caption, int kind, quint16 c) {
        // Code 0 means no reference, and a code without a record gives no row either.
        if (c == 0)
            return;
        if (const TNameRec r = ZRec<TNameRec>(kind, c))
            page.AddRow(caption, {ZText(r.Name())});
    };
    nameRow(QStringLiteral("Titel 1"), zkTitel, t.Titel1());
    nameRow(QStringLiteral("Titel 2"), zkTitel, t.Titel2());
    nameRow(QStringLiteral("Verlag"), zkVerlag, t.Verlag());
    page.Separator();

    const auto orDash = [](const QString& url) { return url.isEmpty() ? QStringLiteral("-") : url; };
    for (const TTarifMappe m : ZRecs<TTarifMappe>(zkTarifMappe, code)) {
        const QString folder = ZText(m.Mappe());
        // A folder without its file record is left out, while a known file without an address
        // still gets its row, with "-".
        if (const TTarifDatei d = ZRec<TTarifDatei>(zkTarifDatei, folder))
            page.AddRow(QStringLiteral("Tarif ") + Year(m.GVon()) + u'-' + folder,
                        {orDash(TariffDocumentUrl(ZText(d.Datei())))});
    }
    for (const TSFDokument d : ZRecs<TSFDokument>(zkSFDokument, code))
        page.AddRow(QStringLiteral("Standardformate ") + Year(d.Datum()), {orDash(TariffFileUrl(ZText(d.Dokument())))});
    page.Separator();

    if (t.NurOrt())
        page.AddRow(QString(), {QStringLiteral("Nur für ortsansässige Kunden!")});
    if (!t.Buchbar())
        page.AddRow(QString(), {QStringLiteral("Nicht einzeln buchbar!")});
    if (!t.Sperre().Empty())
        page.AddRow(QStringLiteral("Gesperrt für"), {KindNames(t.Sperre())});
    if (const QString hint = ZText(t.Hinweis()); !hint.isEmpty())
        page.AddRow(QStringLiteral("Hinweis"), {hint});
    page.Separator();

    const QStringList portals = b.GetPortale(false);
    // The caption stands on the first row alone, in the singular for one portal and in the plural
    // for several.
    for (int i = 0; i < portals.size(); ++i) {
        QString caption;
        if (i == 0)
            caption = portals.size() == 1 ? QStringLiteral("Nachrichtenportal") : QStringLiteral("Nachrichtenportale");
        // The prefix is what makes LinkUrl recognise the cell as a web address.
        page.AddRow(caption, {QStringLiteral("http://") + portals[i]});
    }
}

// The postal lines of an address or a delivery address: name, empty, street, postcode and town, empty.
template <typename TRec> QStringList PostalLines(const TRec& a) {
    // Always five lines, empty fields included, so what follows stands in the same row for every
    // address.
    return {ZText(a.Name()), QString(), ZText(a.Strasse()), ZText(a.PLZ()) + u' ' + ZText(a.Ort()), QString()};
}

// A marketer's column. The data's address holds e-mail and internet address in its two further
// lines (as the address text shows them). For ads it ends with how digital print documents are
// delivered, the three lines that the bookings' "Digitale Druckunterlagen" give in the same order:
// the address to reach (the contact telephone), the delivery text (the contact line) and the
// order system's address ("Leonardo", the booking line).
QStringList MarketerColumn(const TAdresse& a, bool forAds) {
    QStringList lines = PostalLines(a);
    const QString boxPlz = ZText(a.PostfachPLZ());
    // Both cases add two lines, which keeps two marketer columns level with each other: after five
    // postal lines and these two comes a blank, so "Telefon" is always in row 8, counted from 0.
    if (boxPlz.isEmpty())
        lines << QString() << QString();
    else
        lines << QStringLiteral("Postfach ") + ZText(a.Postfach()) << boxPlz + u' ' + ZText(a.Ort());
    lines << QString() << QStringLiteral("Telefon ") + ZText(a.Telefon())
          << QStringLiteral("Telefax ") + ZText(a.Telefax()) << QString() << ZText(a.Zeile1()) << ZText(a.Zeile2());
    if (forAds) {
        const QString address = ZText(a.KontaktTelefon()), text = ZText(a.Kontakt()), leonardo = ZText(a.Buchung());
        lines << QString();
        // The heading belongs to the first two texts; the last line can also appear without it.
        if (!address.isEmpty() || !text.isEmpty())
            lines << QStringLiteral("Digitale Druckvorlagen");
        if (!address.isEmpty())
            lines << QStringLiteral("Ansprache: ") + address;
        if (!text.isEmpty())
            lines << text;
        if (!leonardo.isEmpty())
            lines << QStringLiteral("Leonardo: ") + leonardo;
    }
    return lines;
}

// The insert delivery column: a delivery address has no fax, and its digital inserts come as PDF.
QStringList DeliveryColumn(const TBeiAdresse& a) {
    // No delivery address means the newspaper takes no inserts, and the column says so.
    if (!a)
        return {QStringLiteral("Keine Beilagen")};
    QStringList lines = PostalLines(a);
    lines << QStringLiteral("Telefon ") + ZText(a.Telefon()) << ZText(a.EMail());
    if (const QString pdf = ZText(a.Digital()); !pdf.isEmpty())
        lines << QString() << QStringLiteral("PDF-Anlieferung") << pdf;
    return lines;
}

bool SameRecord(const TAdresse& a, const TAdresse& b) { return a.Bytes().Data() == b.Bytes().Data(); }

void AdrPage(const TZBasis& b, TPage& page) {
    const TAdresse ads = MarketerAddress(b.Traeger, false), inserts = MarketerAddress(b.Traeger, true);
    const TBeiAdresse delivery = ZRec<TBeiAdresse>(zkBeiAdresse, b.Traeger.BeiAdresse());
    // A missing marketer leaves an empty column below its caption, and the columns to its right
    // keep their place.
    const auto marketer = [](const TAdresse& a, bool forAds) { return a ? MarketerColumn(a, forAds) : QStringList(); };
    // When one marketer handles ads and inserts, a single column serves both and includes the
    // lines for digital print documents. Otherwise these lines appear in the ads column alone.
    if (SameRecord(ads, inserts)) {
        page.SetColumns(QStringLiteral("Auftragsannahme#200;Beilagenanlieferung#300;"));
        page.FillColumn(0, marketer(ads, true));
        page.FillColumn(1, DeliveryColumn(delivery));
    } else {
        page.SetColumns(QStringLiteral("Anzeigen-Aufträge#200;Beilagen-Aufträge#200;Beilagenanlieferung#300;"));
        page.FillColumn(0, marketer(ads, true));
        page.FillColumn(1, marketer(inserts, false));
        page.FillColumn(2, DeliveryColumn(delivery));
    }
}

void VerPage(const TZBasis& b, TPage& page) {
    page.SetColumns(QStringLiteral("#400;"));
    // The eight set bits stand for the eight Nielsen areas, so representatives of every area are
    // listed.
    for (const TZustaendig& z : ResponsibleList(ZText(b.Traeger.Mappe()), TNielsens::FromBits(0xFF))) {
        const TAdresse& a = z.Adresse;
        // Each representative takes nine rows, the last one blank. The words before the e-mail and
        // internet addresses do not hinder the links, since LinkUrl looks at the cell word by
        // word.
        page.AddRow(z.Name);
        page.AddRow(ZText(a.Name()));
        page.AddRow(ZText(a.Strasse()));
        page.AddRow(ZText(a.PLZ()) + u' ' + ZText(a.Ort()));
        page.AddRow(QStringLiteral("Telefon: ") + ZText(a.Telefon()));
        page.AddRow(QStringLiteral("Telefax: ") + ZText(a.Telefax()));
        page.AddRow(QStringLiteral("EMail: ") + ZText(a.Zeile1()));
        page.AddRow(QStringLiteral("Internet: ") + ZText(a.Zeile2()));
        page.AddRow(QString());
    }
}

// From the second quarter of 2012 on, figures of newspapers that sell e-papers include them.
bool WithEPaper(const TZBasis& b, qint32 jahr, qint32 quartal, TQATyp typ) {
    // Year and quarter become one comparable number: the first quarter of 2012 is 20121 and too
    // early, the second is 20122, and the first of 2013 is 20131. The newspaper must also have
    // e-paper sales in that same quarter.
    return jahr * 10 + quartal >= 20122 &&
           std::find(EPaperTypen.begin(), EPaperTypen.end(), typ) != EPaperTypen.end() &&
           b.GetQuartalsauflage(jahr, quartal, qt1, qaVerkauf, true, {}, vfRaw).toInt() != 0;
}

QStringList Figures(const TZBasis& b, qint32 jahr, qint32 quartal, TQATyp typ, bool ePaper) {
    // Gives three cells, in the order of the three figure columns that QAPage sets up.
    const QString format = QStringLiteral("#,##0;;-");
    QStringList cells;
    for (const TQATag tag : {qt1, qt2, qt3})
        cells << b.GetQuartalsauflage(jahr, quartal, tag, typ, ePaper, format, vfCooked3).toString();
    return cells;
}

void QAPage(const TZBasis& b, const TQA& qa, TPage& page) {
    // The two groups of weekdays serve as captions, followed by the average. The last column has
    // no caption and takes the e-paper remark, which is why that text is appended after the three
    // figures.
    const QString days = WeekdaysText(b.Traeger.Tage1()) + QStringLiteral("#R80;") + WeekdaysText(b.Traeger.Tage2()) +
                         QStringLiteral("#R80;Ø#R80;#R100;");
    const QString withEPaper = QStringLiteral("mit E-Paper");
    // A year other than 0 means one quarter with a row for each type; 0 means one type with a row
    // for each quarter.
    if (qa.Jahr != 0) {
        page.SetColumns(QStringLiteral("Auflagenart#100;") + days);
        for (const auto& [typ, name] : QATypen) {
            QStringList cells = Figures(b, qa.Jahr, qa.Quartal, typ, false);
            if (WithEPaper(b, qa.Jahr, qa.Quartal, typ))
                cells << withEPaper;
            page.AddRow(QString::fromUtf8(name), cells);
        }
        page.AddRow(QString());
        page.AddRow(QStringLiteral("E-Paper"));
        for (const TQATyp typ : EPaperTypen)
            page.AddRow(QATypName(typ), Figures(b, qa.Jahr, qa.Quartal, typ, true));
    } else {
        page.SetColumns(QStringLiteral("Quartal#100;") + days);
        for (const auto& [jahr, quartal] : Quarters()) {
            QStringList cells = Figures(b, jahr, quartal, qa.QATyp, qa.EPaper);
            // A page that shows e-paper figures itself gets no remark about including them.
            if (!qa.EPaper && WithEPaper(b, jahr, quartal, qa.QATyp))
                cells << withEPaper;
            page.AddRow(QuarterText(jahr, quartal), cells);
        }
    }
    page.AddRow(QString());
    page.AddRow(QStringLiteral("*=berechnet"));
}

void AdTarPage(const TTar& tar, TPage& page) {
    // The table is turned on its side: each tariff is a column headed by its colour, and each
    // property a row, with its name in the first column.
    QString columns = QStringLiteral("#100;");
    for (const TTarif& t : tar.ATarife)
        columns += FarbeName(t.Farbe()) + QStringLiteral("#60;");
    page.SetColumns(columns);
    // Goes through the tariffs in the order used for the column captions, so each value stands
    // below its own tariff. The captions hold umlauts and the euro sign and are therefore read as
    // UTF-8.
    const auto row = [&](const char* caption, auto value) {
        QStringList cells;
        for (const TTarif& t : tar.ATarife)
            cells << value(t);
        page.AddRow(QString::fromUtf8(caption), cells);
    };
    row("Platzierung", [](const TTarif& t) { return ZText(t.Platz()); });
    row("Tage", [](const TTarif& t) { return WeekdaysText(t.Tage()); });
    row("Spalten", [](const TTarif& t) { return RangeText(t.SpMin(), t.SpMax()); });
    row("Breite [mm]", [](const TTarif& t) { return Fmt("#,##0;;-", t.Breite()); });
    row("Höhe [mm]", [](const TTarif& t) { return RangeText(t.HMin(), t.HMax()); });
    row("Höhenschw. [mm]", [](const TTarif& t) { return Fmt("#,##0;;-", t.HSchw()); });
    row("Volumen", [](const TTarif& t) { return RangeText(t.VolMin(), t.VolMax()); });
    row("Preis [€]", [](const TTarif& t) { return Money(t.Preis()); });
    row("Zuschlag [€]", [](const TTarif& t) { return Money(t.Zuschlag()); });
    row("Ortspreis [€]", [](const TTarif& t) { return Money(t.OPreis()); });
    row("Ortszuschlag [€]", [](const TTarif& t) { return Money(t.OZuschlag()); });
    row("Aufschlag", [](const TTarif& t) { return Money(t.Aufschlag()); });
    row("Min-Aufschlag [€]", [](const TTarif& t) { return Money(t.MinAufschlag()); });
    row("MVG [%]", [](const TTarif& t) { return Fmt("#0;;-", t.MVG()); });
    row("Preisart", [](const TTarif& t) { return TariffFlagsText(t.Preisart(), 5); });
    row("Zuschlagssart", [](const TTarif& t) { return TariffFlagsText(t.Zuschlagsart(), 5); });
    row("Aufschlagssart", [](const TTarif& t) { return TariffFlagsText(t.Aufschlagsart(), 5); });
    row("Hinweis", [](const TTarif& t) { return ZText(t.Hinweis()); });
}

void InsertTarPage(const TTar& tar, TPage& page) {
    // Here each tariff is a row. The first cell and the ten that follow must keep the order of
    // these eleven columns; the weight column is filled from the volume bounds.
    page.SetColumns(QStringLiteral("Art#80;Tage#50;Gewicht[g]#70;Preis[€/Tsd]#R80;Zuschlag [€]#R80;"
                                   "Ortspreis [€/Tsd]#R100;Ortszuschlag [€]#R100;Aufschlag#R80;Aufschlagsart#R80;"
                                   "MVG[%]#R60;Hinweis#120;"));
    for (const TTarif& t : tar.BTarife)
        page.AddRow(MediaKindText(t.BArt()),
                    {WeekdaysText(t.Tage()), RangeText(t.VolMin(), t.VolMax()), Money(t.Preis()), Money(t.Zuschlag()),
                     Money(t.OPreis()), Money(t.OZuschlag()), Money(t.Aufschlag()),
                     TariffFlagsText(t.Aufschlagsart(), 4), Fmt("#0;;-", t.MVG()), ZText(t.Hinweis())});
}

void SFPage(const TSFTarif& sf, TPage& page) {
    // Laid out like the ad tariffs, with one column per format and one row per property.
    QString columns = QStringLiteral("#70;");
    for (const ::TSFTarif& t : sf.SFTarife)
        columns += FarbeName(t.Farbe()) + QStringLiteral("#70;");
    page.SetColumns(columns);
    const auto row = [&](const char* caption, auto value) {
        QStringList cells;
        for (const ::TSFTarif& t : sf.SFTarife)
            cells << value(t);
        page.AddRow(QString::fromUtf8(caption), cells);
    };
    row("Tage", [](const ::TSFTarif& t) { return WeekdaysText(t.Tage()); });
    row("Format", [](const ::TSFTarif& t) { return ZText(t.Format()); });
    row("Breite [mm]", [](const ::TSFTarif& t) { return Fmt("#,##0.0;;-", t.Breite()); });
    row("Höhe [mm]", [](const ::TSFTarif& t) { return Fmt("#,##0.0;;-", t.Hoehe()); });
    row("Spalten", [](const ::TSFTarif& t) { return Fmt("#0;;-", t.Spalten()); });
    row("Preis [€]", [](const ::TSFTarif& t) { return Money(t.Preis()); });
    row("Hinweis", [](const ::TSFTarif& t) { return ZText(t.Hinweis()); });
}

// "from .. to", nothing after ".. " for an open end.
QString CountRange(qint32 von, qint32 bis) {
    // From 1 to 5 gives "1 .. 5". Unlike RangeText, this writes a lower bound of 0 as a number and
    // treats only an upper bound of 0 as open.
    return Fmt("#,##0", von) + QStringLiteral(" .. ") + (bis != 0 ? Fmt("#,##0", bis) : QString());
}

void KonPage(const TKon& kon, TPage& page) {
    page.SetColumns(QStringLiteral("Bereich#120;Rabatt [%]#R80;Bonus [%]#R80;Inkrement#80;Maßgeber#150;"));
    for (const TKondi& k : kon.Kondis) {
        // The name is empty when no newspaper belongs to the code, and the cell then shows "-".
        const QString massgeber = NewspaperName(k.Massgeber());
        page.AddRow(CountRange(k.Von(), k.Bis()),
                    {Fmt("0.00;;-", k.Rabatt()), Fmt("0.00;;-", k.Bonus()), YesNo(k.Inkrement()),
                     massgeber.isEmpty() ? QStringLiteral("-") : massgeber});
    }
}

void TerPage(const TTer& ter, TPage& page) {
    page.SetColumns(QStringLiteral("Art#100;Tage#60;Farben#60;Werktage#60;Anzeigenschluss#100;Druckunterlagen#100;"
                                   "Uhrzeit#60;"));
    for (const TTerminRegel& t : ter.Termine)
        page.AddRow(TarifArtName(t.Art()),
                    {WeekdaysText(t.Tage()), SectionFlagsText(t.Farben().Bits()), YesNo(t.OhneWochenende()),
                     Fmt("0;;-", t.AbschlussTage()), Fmt("0;;-", t.AnlieferTage()),
                     FormatDateTime(QStringLiteral("hh:nn"), t.Uhrzeit())});
}

void NLGPage(const TNLG& g, TPage& page) {
    page.SetColumns(QStringLiteral("#150;#350;"));
    // Each row appears only when the group has something to say, so the page can consist of its
    // columns alone.
    if (!g.NLG.Sperre().Empty())
        page.AddRow(QStringLiteral("Gesperrt für"), {KindNames(g.NLG.Sperre())});
    if (const QString hint = ZText(g.NLG.Hinweis()); !hint.isEmpty())
        page.AddRow(QStringLiteral("Hinweis"), {hint});
    if (g.NLG.Notwendig() != 0)
        page.AddRow(QStringLiteral("Notwendige Ausgaben"), {QString::number(g.NLG.Notwendig())});
}

void NLAPage(const TNLA& nla, TPage& page) {
    page.SetColumns(QStringLiteral("Name#300;Aktiv#70;Notwendig#70;Sektion#70;"));
    // Holds the name beside the record, so it is looked up once and not at each comparison of the
    // sort.
    struct TItem {
        TNLAusgabe Rec;
        QString Name;
    };
    std::vector<TItem> items;
    for (const TNLAusgabe& a : nla.NLAusgaben)
        items.push_back({a, NewspaperName(a.Traeger())});
    // Sorts by section, then by name. Records without a name come first in their section, because
    // the "-" is put in only when the row is written.
    std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) {
        if (a.Rec.Sektion() != b.Rec.Sektion())
            return a.Rec.Sektion() < b.Rec.Sektion();
        return CompareText(a.Name, b.Name) < 0;
    });
    for (const TItem& i : items)
        page.AddRow(i.Name.isEmpty() ? QStringLiteral("-") : i.Name,
                    {YesNo(i.Rec.Aktiv()), YesNo(i.Rec.Notwendig()), Fmt("0;;-", i.Rec.Sektion())});
}

void NLPPage(const TNLP& nlp, TPage& page) {
    page.SetColumns(QStringLiteral("Ausgaben#100;Nachlass [%]#R100;"));
    for (const TNLStaffel& s : nlp.NLProzente)
        page.AddRow(CountRange(s.Von(), s.Bis()), {Fmt("0.00;;-", s.Rabatt())});
}

} // namespace

void FillPage(const TTree& tree, int node, const TZBasis& b, TPage& page) {
    // Cleared before the index is checked, so an invalid node gives an empty page and not the one
    // shown before.
    page.Clear();
    if (node < 0 || std::size_t(node) >= tree.Nodes.size())
        return;
    const TObject& o = tree.Nodes[std::size_t(node)].Object;
    // The branch is chosen at compile time for each alternative. Headings and periods have none
    // and leave the page empty; a new alternative without a branch would compile and do the same.
    std::visit(
        [&](const auto& obj) {
            using T = std::decay_t<decltype(obj)>;
            if constexpr (std::is_same_v<T, TAll>)
                AllPage(b, page);
            else if constexpr (std::is_same_v<T, TAdr>)
                AdrPage(b, page);
            else if constexpr (std::is_same_v<T, TVer>)
                VerPage(b, page);
            else if constexpr (std::is_same_v<T, TQA>)
                QAPage(b, obj, page);
            else if constexpr (std::is_same_v<T, const TTar*>) {
                // Inserts lie in BTarife, all other kinds in ATarife. A kind whose tariffs all
                // belong to members has an empty list of its own, and its page then stays without
                // columns.
                if (obj->Art == taBE) {
                    if (!obj->BTarife.empty())
                        InsertTarPage(*obj, page);
                } else if (!obj->ATarife.empty()) {
                    AdTarPage(*obj, page);
                }
            } else if constexpr (std::is_same_v<T, const TSFTarif*>) {
                if (!obj->SFTarife.empty())
                    SFPage(*obj, page);
            } else if constexpr (std::is_same_v<T, const TKon*>)
                KonPage(*obj, page);
            else if constexpr (std::is_same_v<T, const TTer*>)
                TerPage(*obj, page);
            else if constexpr (std::is_same_v<T, const TZhl*>) {
                page.SetColumns(QStringLiteral("Beschreibung#400;"));
                for (const TZahlung& z : obj->Zahls)
                    page.AddRow(PaymentText(z, true, true));
            } else if constexpr (std::is_same_v<T, const TNLG*>)
                NLGPage(*obj, page);
            else if constexpr (std::is_same_v<T, const TNLA*>)
                NLAPage(*obj, page);
            else if constexpr (std::is_same_v<T, const TNLP*>)
                NLPPage(*obj, page);
        },
        o);
}

// ---- links and copy --------------------------------------------------------------------------

namespace {

// The word of a cell that holds the address: cells read "EMail: name@host.example".
QString LinkWord(const QString& cell, bool (*isLink)(const QString&)) {
    // Takes the first matching word, so a second address in the same cell gives no link.
    for (const QString& word : cell.split(u' ', Qt::SkipEmptyParts))
        if (isLink(word))
            return word;
    return QString();
}

// This and the next test are rough filters for candidate words; LinkUrl decides whether a word
// really forms an address.
bool IsMailWord(const QString& w) { return w.contains(u'@') && w.contains(u'.'); }
bool IsWebWord(const QString& w) {
    return w.contains(QLatin1String("www."), Qt::CaseInsensitive) ||
           w.contains(QLatin1String("http://"), Qt::CaseInsensitive) ||
           w.contains(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

QString LinkUrl(const QString& cell) {
    // Web addresses are tried first. A cell with a web word that fails the checks gives no link at
    // all, even if a mail address follows.
    if (const QString web = LinkWord(cell, IsWebWord); !web.isEmpty()) {
        // Strict parsing makes a malformed address invalid, where the tolerant mode would try to
        // repair it.
        const QUrl given(web, QUrl::StrictMode);
        const QString scheme = given.scheme().toLower();
        const QUrl url = scheme.isEmpty() ? QUrl(QStringLiteral("http://") + web, QUrl::StrictMode) : given;
        const QString s = url.scheme().toLower();
        // Other schemes and addresses without a host give no link. The result is fully encoded and
        // can differ from the text in the cell.
        if (url.isValid() && (s == u"http" || s == u"https") && !url.host().isEmpty())
            return url.toString(QUrl::FullyEncoded);
        return QString();
    }
    if (const QString mail = LinkWord(cell, IsMailWord); !mail.isEmpty()) {
        const QUrl url(QStringLiteral("mailto:") + mail, QUrl::StrictMode);
        // A "?" would begin the header fields of a mailto address, so a word with one is refused,
        // as is a word with a colon.
        if (url.isValid() && url.scheme() == u"mailto" && !mail.contains(u':') && !mail.contains(u'?'))
            return url.toString(QUrl::FullyEncoded);
    }
    return QString();
}

bool IsLink(const QString& cell) { return !LinkUrl(cell).isEmpty(); }

QString CopyText(const QString& name, const QString& path, const TPage& page, const std::vector<int>& rows) {
    // The text begins with the name, the path and a blank line, then the captions and the chosen
    // rows, with tabs between the cells.
    QStringList lines{name, path, QString()};
    QStringList captions;
    for (const TColumn& c : page.Columns)
        captions << c.Caption;
    lines << captions.join(u'\t');
    // The rows come in the order the caller gives, and indexes outside the page are skipped.
    for (const int r : rows)
        if (r >= 0 && std::size_t(r) < page.Rows.size())
            lines << page.Rows[std::size_t(r)].join(u'\t');
    // Every line ends with CR LF, the last one included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace ZInfo
