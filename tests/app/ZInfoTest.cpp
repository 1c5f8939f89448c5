// tests/app/ZInfoTest.cpp
// The newspaper information without its window: pages, ranges, links, the periods and the tree
// of a newspaper, the page remembered across newspapers; on newspaper data built in memory and,
// page by page against the records, on the small demo set.
#include "ZWorld.h"
#include "dialogs/zeitungen/unZInfo.h"
#include "refdata/unZRecs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ZInfo;

namespace {

// 1.1.2025, 31.12.2025, 1.1.2026, 30.6.2026, 31.12.2026 as day numbers.
constexpr qint32 Y25 = 45658, E25 = 46022, Y26 = 46023, H26 = 46203, E26 = 46387;

// A discount scale step (kind 18).
TRecBytes& Kondi(TRefDataBuilder& b, quint16 traeger, TTarifArt art, TKondiMass mass, qint32 von, qint32 bis,
                 qint32 lower, qint32 upper) {
    // Fields are written at their byte offsets in the record. An upper bound of 0 means no upper
    // end: 5000 and 0 appear on the page as "5.000 .. ". The rate is the same for each step and
    // appears as "5,00".
    return b.AddZ(zkKondi, traeger)
        .U16(4, traeger)
        .U8(6, art)
        .U8(7, mass)
        .I32(8, von)
        .I32(12, bis)
        .I32(16, lower)
        .I32(20, upper)
        .F32(24, 5.0f);
}

// A member of a discount group valid from..to (kind 14).
void Member(TRefDataBuilder& b, quint16 gruppe, quint16 traeger, qint32 sektion, qint32 von, qint32 bis) {
    // Both days matter: a membership joins a period only when its first and its last day equal
    // those of the period.
    b.NLAusgabe(gruppe, traeger, sektion, false).I32(14, von).I32(18, bis);
}

// Newspaper 900 "Testblatt" (4 ad and 6 text columns) with tariff data of 2025 and of two
// periods that begin 2026, discount groups 7 (no scale), 9 (with a scale) and 8 (its membership
// matches no period); 901 "Mitgliedblatt" (factor 1.25) is a member.
TRefDataBuilder InfoData() {
    TRefDataBuilder b;
    b.FormatTyp(12, QStringLiteral("Berliner"), 1, 6, 5);
    // The two bytes are the column numbers of the general page, "4/6".
    b.Traeger(900, QStringLiteral("Testblatt"), 1).U8(18, 4).U8(19, 6);
    // A factor other than 1, so that the general page of this newspaper has a row for it.
    b.Traeger(901, QStringLiteral("Mitgliedblatt"), 2).F32(52, 1.25f);
    b.Traeger(902, QStringLiteral("Zweitblatt"), 3);
    b.Traeger(903, QStringLiteral("Drittblatt"), 4);
    b.Traeger(904, QStringLiteral("Ohne Tarife"), 5);

    b.Tarif(zkAnzeigenTarif, 1, 900, taAN, 3.0, Y25, E25).U8(30, fa4c);
    // Has the higher code but must come before the four-colour tariff above, which shows that
    // colour and not code decides the order.
    b.Tarif(zkAnzeigenTarif, 2, 900, taAN, 2.5, Y25, E25).U8(30, faSw);
    // The number at offset 12 names a member, so this tariff hangs below its kind as a node of its
    // own. Here it is the newspaper 901; in the next record another type at offset 14 makes the
    // number 12 a page format.
    b.Tarif(zkAnzeigenTarif, 3, 900, taTS, 4.0, Y25, E25).U16(12, 901);
    b.Tarif(zkAnzeigenTarif, 4, 900, taTS, 4.5, Y25, E25).U16(12, 12).U8(14, 12);
    // Begins on the same day as the condition of 2026 further down but ends on 30 June, so the two
    // make separate periods.
    b.Tarif(zkAnzeigenTarif, 6, 900, taAN, 2.7, Y26, H26);
    b.Tarif(zkBeilagenTarif, 5, 900, taBE, 85, Y25, E25);
    b.SFTarif(900, sf12b, fa4c, 1000, Y25, E25);
    Kondi(b, 900, taAN, kmMM, Y25, E25, 1000, 4999);
    Kondi(b, 900, taAN, kmMM, Y25, E25, 5000, 0);
    Kondi(b, 900, taTS, kmMA, Y25, E25, 3, 5);
    Kondi(b, 900, taAN, kmMM, Y26, E26, 1000, 0);
    // The colours are a set of bits, here the one for black and white. 126 has bits 1 to 6 set (2
    // + 4 + 8 + 16 + 32 + 64) and appears as "Mo-Sa". The time is a fraction of a day, so 0.5
    // appears as "12:00".
    b.AddZ(zkTerminRegel, 900)
        .I32(6, Y25)
        .I32(10, E25)
        .U8(14, 1 << faSw)
        .U8(15, 126)
        .U8(16, taAN)
        .U8(19, 2)
        .F64(22, 0.5);
    // 10 is added before 2, and as text "10" would also sort before "2"; only a comparison as
    // numbers puts 2 first.
    b.AddZ(zkZahlung, 900).I32(6, Y25).I32(10, E25).U8(14, 4).I16(15, 30).F32(17, 10.0f);
    b.AddZ(zkZahlung, 900).I32(6, Y25).I32(10, E25).U8(14, 4).I16(15, 10).F32(17, 2.0f);

    b.NLGruppe(7, QStringLiteral("Nordgruppe"), Y25, E25);
    // Added against the order expected on the page, where section 1 stands before section 2.
    Member(b, 7, 900, 2, Y25, E25);
    Member(b, 7, 901, 1, Y25, E25);
    // The tariff itself begins at byte 6, hence the offsets written as 6 + n. The 2 and the 0
    // before it are the range of member counts, open at the top, which names the node "Tarife: 2
    // ..  Ausgaben".
    b.AddZ(zkNLTarif, 7)
        .U16(0, 7)
        .U8(4, 2)
        .U8(5, 0)
        .I32(6 + 0, 99)
        .U16(6 + 4, 900)
        .U8(6 + 14, 1)
        .I32(6 + 15, Y25)
        .I32(6 + 19, E25)
        .U8(6 + 24, taAN)
        .U8(6 + 30, faSw)
        .F64(6 + 45, 9.5);
    b.NLGruppe(9, QStringLiteral("Südgruppe"), Y25, E25);
    Member(b, 9, 900, 1, Y25, E25);
    // The scale step that gives this group its page "Nachlässe": from 2 upwards, 10 percent, shown
    // as "2 .. " and "10,00".
    b.AddZ(zkNLStaffel, 9).U16(0, 9).U8(2, 2).U8(3, 0).F32(4, 10.0f);
    // No tariff record of newspaper 900 has the validity 45000 to 45100, so there is no period for
    // this group to join.
    b.NLGruppe(8, QStringLiteral("Altgruppe"), 45000, 45100);
    Member(b, 8, 900, 1, 45000, 45100);

    // Newspapers 902 and 903 for the remembered page: 902 with conditions in 2025 and 2026,
    // 903 with only an "MM-Staffel" in 2025.
    for (const auto& [von, bis] : {std::pair{Y25, E25}, std::pair{Y26, E26}}) {
        Kondi(b, 902, taAN, kmMM, von, bis, 1, 0);
        Kondi(b, 902, taTS, kmMA, von, bis, 1, 0);
    }
    // Has no "Malstaffel", so a remembered page of that kind must fall back to another condition
    // page.
    Kondi(b, 903, taAN, kmMM, Y25, E25, 1, 0);

    // Statistics of 900 around the start of e-paper figures.
    for (const quint8 q : {1, 2}) {
        b.Period(2012, q);
        // Of the seven figures the second is the "Verkauf" (9.000) and the third the
        // "Druckauflage" (11.000) that the pages are checked for. Both quarters get the same
        // figures, so the e-paper mark is what tells their rows apart.
        b.QAuflage(900, 2012, q, 0, false, {10000, 9000, 11000, 6000, 0, 500, 0});
        b.QAuflage(900, 2012, q, 0, true, {300, 200, 0, 100, 0, 0, 0});
    }
    b.TarifMappe(900, QStringLiteral("M1"), Y25, E25);
    // The record holds a reference to the file name; the general page puts the name behind the
    // address of the tariff files.
    b.AddZ(zkTarifDatei, QStringLiteral("M1")).I32(4, b.ZText(QStringLiteral("t2025.pdf")));
    return b;
}

// The node with that text below (or at) a node; -1 when there is none.
int Find(const TTree& t, const QString& text, int within = -1) {
    // Takes the first match in node order. Texts such as "Verkauf" or "Ausgaben" occur more than
    // once, so callers narrow the search with a node found before. A within of -1 means the whole
    // tree, and this also holds when it comes from an outer search that found nothing.
    for (int i = 0; i < int(t.Nodes.size()); ++i)
        if (t.Nodes[std::size_t(i)].Text == text && (within < 0 || t.IsWithin(i, within)))
            return i;
    return -1;
}

QStringList Children(const TTree& t, int node) {
    // Direct children only, in node order; -1 as the parent gives the top level.
    QStringList texts;
    for (const TNode& n : t.Nodes)
        if (n.Parent == node)
            texts << n.Text;
    return texts;
}

// The value column of the row with the caption; "(none)" when no row has it.
QString Value(const TPage& p, const QString& caption) {
    for (const QStringList& row : p.Rows)
        if (row.value(0) == caption)
            return row.value(1);
    return QStringLiteral("(none)");
}

QStringList Row(const TPage& p, const QString& caption) {
    for (const QStringList& row : p.Rows)
        if (row.value(0) == caption)
            return row;
    // An empty list means that no row has the caption.
    return {};
}

TEST(ZInfoPage, ColumnTextsAreParsed) {
    struct Case {
        const char* text;
        std::vector<TColumn> columns;
    };
    // The text before "#" is the caption, an R after it sets the flag and the number is the width:
    // "Preis[€/Tsd]#R80;" gives the caption, 80 and true. Without "#" the width is 0. The closing
    // semicolon adds no empty column, and an empty text gives no columns.
    for (const Case& c : {Case{"#150;#350;", {{"", 150, false}, {"", 350, false}}},
                          Case{"Preis[€/Tsd]#R80;Art#80;", {{"Preis[€/Tsd]", 80, true}, {"Art", 80, false}}},
                          Case{"Ø#R80;#R100;", {{"Ø", 80, true}, {"", 100, true}}}, Case{"Name;", {{"Name", 0, false}}},
                          Case{"", {}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseColumns(QString::fromUtf8(c.text)), c.columns);
    }
}

TEST(ZInfoPage, RowsSeparateOnceAndColumnsFillFromTheTop) {
    TPage p;
    // On an empty page the first separator does add a row.
    p.Separator();
    EXPECT_EQ(p.Rows.size(), 1u);
    p.AddRow(QStringLiteral("a"), {QStringLiteral("1")});
    p.Separator();
    p.Separator();
    // The first separator, the row "a" and one more separator: the second of the two in a row adds
    // nothing.
    EXPECT_EQ(p.Rows.size(), 3u);

    TPage q;
    q.FillColumn(0, {QStringLiteral("a"), QStringLiteral("b")});
    // The third value needs a row that column 0 did not make, so the page grows and the cells not
    // yet filled, here those of column 1, are padded with empty text.
    q.FillColumn(2, {QStringLiteral("c"), QString(), QStringLiteral("e")});
    EXPECT_EQ(q.Rows, (std::vector<QStringList>{{"a", "", "c"}, {"b", "", ""}, {"", "", "e"}}));
    EXPECT_EQ(q.Cell(2, 2), QStringLiteral("e"));
    // Outside the rows a cell reads as empty, so callers need no check of the bounds.
    EXPECT_EQ(q.Cell(7, 0), QString());
}

TEST(ZInfoPage, RangesAsThePlannerReadsThem) {
    struct Case {
        qint32 lower, upper;
        const char* text;
    };
    // A lower bound of 0 and an upper bound of 0 or from 9999 on count as open: 2 and 12000 give
    // "2..", 0 and 8 give "..8", and open on both sides gives "-". Equal bounds shrink to one
    // number, and thousands are grouped with dots.
    for (const Case& c : {Case{1, 8, "1..8"}, Case{3, 3, "3"}, Case{2, 9999, "2.."}, Case{2, 12000, "2.."},
                          Case{0, 0, "-"}, Case{0, 8, "..8"}, Case{0, 9999, "-"}, Case{1000, 2500, "1.000..2.500"}}) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper);
        EXPECT_EQ(RangeText(c.lower, c.upper), QString::fromUtf8(c.text));
    }
}

TEST(ZInfoPage, OnlyWebAndMailAddressesAreLinks) {
    struct Case {
        const char* cell;
        const char* url;
    };
    // A caption before the address is dropped, a missing scheme is added, and scheme and host
    // become lower case. Other schemes, a mail address already written out with its scheme and
    // parameters, a bare scheme and a mail domain without a dot give an empty string.
    for (const Case& c : {
             Case{"info@verlag.example", "mailto:info@verlag.example"},
             Case{"EMail: info@verlag.example", "mailto:info@verlag.example"},
             Case{"www.verlag.example", "http://www.verlag.example"},
             Case{"Internet: www.verlag.example/anzeigen", "http://www.verlag.example/anzeigen"},
             Case{"HTTP://WWW.VERLAG.EXAMPLE/a", "http://www.verlag.example/a"},
             Case{"https://www.velanto.example/orv/pdf-tarife/t.pdf",
                  "https://www.velanto.example/orv/pdf-tarife/t.pdf"},
             Case{"file://www.verlag.example/etc/passwd", ""},
             Case{"javascript:alert('www.x')", ""},
             Case{"mailto:x@y.example?attach=/etc/passwd", ""},
             Case{"http://", ""},
             Case{"a@b", ""},
             Case{"Preis 2.50", ""},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(LinkUrl(QString::fromUtf8(c.cell)), QString::fromUtf8(c.url));
        // IsLink has to agree with LinkUrl: it is true exactly when the expected address has a
        // first character.
        EXPECT_EQ(IsLink(QString::fromUtf8(c.cell)), *c.url != 0);
    }
}

TEST(ZInfoPage, CopyKeepsNameAndPathWithoutRows) {
    TPage p;
    p.SetColumns(QStringLiteral("Art#80;Tage#50;"));
    p.AddRow(QStringLiteral("Print"), {QStringLiteral("Mo-Sa")});
    // The path of the page and the heading of its columns are copied even when no row is chosen.
    // Cells are parted by tabs, and lines end with carriage return and line feed.
    const QString head = QStringLiteral("Testblatt\r\nAllgemein\r\n\r\nArt\tTage\r\n");
    EXPECT_EQ(CopyText(QStringLiteral("Testblatt"), QStringLiteral("Allgemein"), p, {}), head);
    // Row 5 does not exist and is passed over, so the result holds row 0 alone.
    EXPECT_EQ(CopyText(QStringLiteral("Testblatt"), QStringLiteral("Allgemein"), p, {0, 5}),
              head + QStringLiteral("Print\tMo-Sa\r\n"));
}

// ---- on data built in memory ---------------------------------------------------------------

class ZInfoData : public testing::Test {
protected:
    // Built anew for each test. BuildPeriods and BuildTree receive only a code and read the data
    // set up here, so this object has to live while they are used.
    TZWorld World{InfoData()};
};

TEST_F(ZInfoData, PeriodsCollectTheTariffDataByValidity) {
    const auto gens = BuildPeriods(900);
    // One period for 2025 and two that begin on 1 January 2026: one from the ad tariff up to 30
    // June, one from the condition up to 31 December.
    ASSERT_EQ(gens.size(), 3u);
    EXPECT_EQ(std::make_pair(gens[0]->GVon, gens[0]->GBis), std::make_pair(Y25, E25));
    // Periods with the same begin but different ends stay apart.
    EXPECT_EQ(std::set<qint32>({gens[1]->GBis, gens[2]->GBis}), std::set<qint32>({H26, E26}));
    EXPECT_EQ(gens[1]->GVon, Y26);

    const TGen& g = *gens[0];
    ASSERT_EQ(g.Tars.size(), 3u); // ads by kind in key order, then the inserts
    EXPECT_EQ(g.Tars[0]->Art, taAN);
    ASSERT_EQ(g.Tars[0]->ATarife.size(), 2u);
    EXPECT_EQ(g.Tars[0]->ATarife[0].Code(), 2); // black and white before four colours
    EXPECT_EQ(g.Tars[1]->Art, taTS);
    // Both text-page tariffs name a member, so none stays with the kind itself; each goes to a
    // member entry below it.
    EXPECT_TRUE(g.Tars[1]->ATarife.empty());
    ASSERT_EQ(g.Tars[1]->Tars.size(), 2u);
    EXPECT_EQ(g.Tars[1]->Tars[0]->Mitglied, 12);
    EXPECT_EQ(g.Tars[1]->Tars[1]->Mitglied, 901);
    EXPECT_EQ(g.Tars[2]->Art, taBE);
    EXPECT_EQ(g.Tars[2]->BTarife.size(), 1u);
    EXPECT_EQ(g.SFTar.size(), 1u);
    // Conditions are grouped by kind and measure: two steps in millimetres for the ad pages, one
    // step by number for the text pages.
    ASSERT_EQ(g.Kons.size(), 2u);
    EXPECT_EQ(g.Kons[0]->Kondis.size(), 2u);
    EXPECT_EQ(g.Ter.Termine.size(), 1u);
    // Payment terms by their cash discount as numbers: 2 before 10.
    ASSERT_EQ(g.Zhl.Zahls.size(), 2u);
    EXPECT_EQ(g.Zhl.Zahls[0].Skonto(), 2.0f);
    // Group 8's membership matches no period: it is left out.
    std::set<int> groups;
    for (const auto& n : g.NLGs)
        groups.insert(n->NLG.Code());
    EXPECT_EQ(groups, std::set<int>({7, 9}));
    // The memberships in groups 7 and 9 end with 2025, so the two later periods have no groups.
    for (const auto& gen : gens) {
        if (gen.get() != &g) {
            EXPECT_TRUE(gen->NLGs.empty());
        }
    }
}

TEST_F(ZInfoData, TreeNamesKindsMembersAndGroups) {
    const TTree t = BuildTree(900);
    // The periods follow on the same level, so only the first four nodes are compared.
    EXPECT_EQ(Children(t, -1).mid(0, 4),
              QStringList({"Allgemein", "Adressen", "Verlagsvertretungen", "IVW-Quartalsauflagen"}));
    // The latest quarter comes first.
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("nach Quartalen"))), QStringList({"2012-2", "2012-1"}));
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("E-Paper"))),
              QStringList({"Verbreitung", "Verkauf", "Abonnement", "Sonst. Verkauf"}));

    // The period's node limits the searches below, as texts like "Tarife" or "Konditionen" can
    // occur under other periods too.
    const int p = Find(t, QStringLiteral("01.01.2025 - 31.12.2025"));
    ASSERT_GE(p, 0);
    EXPECT_TRUE(t.IsPeriod(p));
    EXPECT_EQ(Children(t, p), QStringList({"Tarife", "Standardformate", "Konditionen", "Termine", "Zahlungsbedingungen",
                                           "Nordgruppe", "Südgruppe"}));
    const int tarife = Find(t, QStringLiteral("Tarife"), p);
    EXPECT_EQ(Children(t, tarife), QStringList({"Anzeigenseite", "Textseite", "Beilage"}));
    // A member of type 1 is named after its newspaper, another type after its page format.
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("Textseite"), p)),
              QStringList({FormatTypeName(12), QStringLiteral("Mitgliedblatt")}));
    // The name gets the kind of page in brackets only when this is not the ad page.
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("Konditionen"), p)),
              QStringList({"MM-Staffel", "Malstaffel (Textseite)"}));
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("Standardformate"), p)), QStringList({"1/2 Seite blattbreit"}));
    // A group without scale has no "Nachlässe"; its tariffs by member count.
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("Nordgruppe"), p)),
              QStringList({"Ausgaben", "Tarife: 2 ..  Ausgaben"}));
    EXPECT_EQ(Children(t, Find(t, QStringLiteral("Südgruppe"), p)), QStringList({"Ausgaben", "Nachlässe"}));
    EXPECT_LT(Find(t, QStringLiteral("Altgruppe")), 0);
    EXPECT_EQ(t.Path(Find(t, QStringLiteral("Mitgliedblatt"), p)),
              QStringLiteral("01.01.2025 - 31.12.2025|Tarife|Textseite|Mitgliedblatt"));
}

TEST_F(ZInfoData, PagesShowTheRecords) {
    const TTree t = BuildTree(900);
    const int p = Find(t, QStringLiteral("01.01.2025 - 31.12.2025"));
    const TZBasis& b = World.Basis(900);
    // One page is used for all calls. FillPage replaces what it held, which the checks for empty
    // pages below depend on.
    TPage page;

    // Ad tariffs transposed: one column per tariff, named by its colour.
    FillPage(t, Find(t, QStringLiteral("Anzeigenseite"), p), b, page);
    EXPECT_EQ(ParseColumns(QStringLiteral("#100;sw#60;4c#60;")), page.Columns);
    // The columns follow the sorted tariffs, black and white before four colours, so the price of
    // 2,50 stands left of 3,00.
    EXPECT_EQ(Row(page, QStringLiteral("Spalten")), QStringList({"Spalten", "1..7", "1..7"}));
    EXPECT_EQ(Row(page, QStringLiteral("Höhe [mm]")), QStringList({"Höhe [mm]", "10..487", "10..487"}));
    EXPECT_EQ(Row(page, QStringLiteral("Preis [€]")), QStringList({"Preis [€]", "2,50", "3,00"}));
    EXPECT_EQ(Row(page, QStringLiteral("Volumen")), QStringList({"Volumen", "-", "-"}));
    // The rows are the attributes of a tariff, so their number does not depend on how many tariffs
    // there are.
    EXPECT_EQ(page.Rows.size(), 18u);

    // A kind with member tariffs only shows nothing itself.
    FillPage(t, Find(t, QStringLiteral("Textseite"), p), b, page);
    EXPECT_TRUE(page.Rows.empty());

    FillPage(t, Find(t, QStringLiteral("Beilage"), p), b, page);
    ASSERT_EQ(page.Rows.size(), 1u);
    EXPECT_EQ(page.Columns.size(), 11u);
    EXPECT_EQ(page.Cell(0, 3), QStringLiteral("85,00"));

    FillPage(t, Find(t, QStringLiteral("MM-Staffel"), p), b, page);
    EXPECT_EQ(page.Rows, (std::vector<QStringList>{{"1.000 .. 4.999", "5,00", "-", "Nein", "-"},
                                                   {"5.000 .. ", "5,00", "-", "Nein", "-"}}));

    FillPage(t, Find(t, QStringLiteral("Termine"), p), b, page);
    // The row is made from the one date rule of the data: bits 1 to 6 give "Mo-Sa", the single
    // colour bit gives "S___", and half a day gives "12:00".
    EXPECT_EQ(page.Rows, (std::vector<QStringList>{{"Anzeigenseite", "Mo-Sa", "S___", "Nein", "2", "-", "12:00"}}));

    FillPage(t, Find(t, QStringLiteral("Zahlungsbedingungen"), p), b, page);
    ASSERT_EQ(page.Rows.size(), 2u);
    EXPECT_TRUE(page.Cell(0, 0).endsWith(QStringLiteral("2,00% Skonto"))) << page.Cell(0, 0).toStdString();

    // Both groups have a node "Ausgaben", so the search starts at the group.
    FillPage(t, Find(t, QStringLiteral("Ausgaben"), Find(t, QStringLiteral("Nordgruppe"), p)), b, page);
    // By section, then name.
    EXPECT_EQ(page.Rows,
              (std::vector<QStringList>{{"Mitgliedblatt", "Ja", "Nein", "1"}, {"Testblatt", "Ja", "Nein", "2"}}));

    FillPage(t, Find(t, QStringLiteral("Nachlässe"), Find(t, QStringLiteral("Südgruppe"), p)), b, page);
    EXPECT_EQ(page.Rows, (std::vector<QStringList>{{"2 .. ", "10,00"}}));

    // Grouping nodes and the period itself show nothing.
    for (const int n :
         {p, Find(t, QStringLiteral("Konditionen"), p), Find(t, QStringLiteral("IVW-Quartalsauflagen"))}) {
        FillPage(t, n, b, page);
        EXPECT_TRUE(page.Rows.empty() && page.Columns.empty()) << n;
    }
}

TEST_F(ZInfoData, GeneralPageShowsTheNewspaper) {
    const TTree t = BuildTree(900);
    TPage page;
    // Node 0 is "Allgemein", the first node of the tree.
    FillPage(t, 0, World.Basis(900), page);
    EXPECT_EQ(Value(page, QStringLiteral("Orv-Code")), QStringLiteral("900"));
    EXPECT_EQ(Value(page, QStringLiteral("Spalten")), QStringLiteral("4/6"));
    EXPECT_EQ(Value(page, QStringLiteral("Breite")), QStringLiteral("330 mm"));
    // A factor of exactly 1 is not shown.
    EXPECT_EQ(Value(page, QStringLiteral("Faktor")), QStringLiteral("(none)"));
    EXPECT_EQ(Value(page, QStringLiteral("Tarif 2025-M1")),
              QStringLiteral("https://www.velanto.example/orv/pdf-tarife/t2025.pdf"));
    // No two empty rows follow each other.
    for (std::size_t i = 1; i < page.Rows.size(); ++i)
        EXPECT_FALSE(page.Rows[i].join(QString()).isEmpty() && page.Rows[i - 1].join(QString()).isEmpty()) << i;

    FillPage(BuildTree(901), 0, World.Basis(901), page);
    // Given as 1.25 in the data and shown with four decimals.
    EXPECT_EQ(Value(page, QStringLiteral("Faktor")), QStringLiteral("1,2500"));
    EXPECT_EQ(Value(page, QStringLiteral("Spalten")), QStringLiteral("7/6"));
}

// The values of a page's column from the top, without the empty rows below its last value.
QStringList ColumnValues(const TPage& p, int column) {
    QStringList values;
    // Columns of different length share the rows of a page, so a shorter one is followed by empty
    // cells. Only those at the end are cut off; empty lines between values stay, as they belong to
    // the layout being tested.
    for (int r = 0; r < int(p.Rows.size()); ++r)
        values << p.Cell(r, column);
    while (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    return values;
}

TEST(ZInfoAddresses, MarketersAndDeliveryAsTheRecordsHoldThem) {
    // Marketer 1 with every field, marketer 2 with a postal address and an order-system address
    // only; a delivery address with e-mail and PDF text.
    TRefDataBuilder b;
    // Stores the text in the builder and returns the number under which a record refers to it.
    const auto text = [&b](const char* s) { return b.ZText(QString::fromUtf8(s)); };
    b.Adresse(zkAdresse, 1, QStringLiteral("Nord Medien GmbH"), QStringLiteral("24937"), QStringLiteral("Flensburg"),
              QStringLiteral("Hafenstraße 1"))
        .I32(18, text("24901"))
        .I32(22, text("1140"))
        .I32(26, text("0461 1234"))
        .I32(30, text("0461 1235"))
        .I32(34, text("anzeigen@nord.example"))
        .I32(38, text("www.nord.example"))
        .I32(42, text("DE-NORD"))
        .I32(46, text("0461 1234-150"))
        .I32(50, text("PDF/X-3 an druck@nord.example"));
    b.Adresse(zkAdresse, 2, QStringLiteral("Beilagen Service Nord"), QStringLiteral("20095"), QStringLiteral("Hamburg"),
              QStringLiteral("Speicherweg 7"))
        .I32(42, text("DE-BSN"));
    // Offsets have another meaning in this kind of record: 22 holds the e-mail address here but
    // the post-office box in a marketer's record, and the telephone number stands at 26 in both.
    b.Adresse(zkBeiAdresse, 3, QStringLiteral("Druckzentrum Nord"), QStringLiteral("24941"),
              QStringLiteral("Flensburg"), QStringLiteral("Druckereiweg 4"))
        .I32(22, text("beilagen@druck.example"))
        .I32(26, text("0461 777"))
        .I32(30, text("PDF bis 8 MB"))
        .I32(34, text("Druckzentrum"));
    // Marketer, A and B marketer, delivery address.
    b.Traeger(910, QStringLiteral("Nordblatt"), 1).U16(2, 1).U16(4, 1).U16(6, 1).U16(15, 3);
    b.Traeger(911, QStringLiteral("Hafenblatt"), 2).U16(2, 1).U16(4, 1).U16(6, 2);
    b.Traeger(912, QStringLiteral("Serviceblatt"), 3).U16(2, 2);
    TZWorld world(b);
    const auto page = [&world](qint32 code) {
        const TTree t = BuildTree(code);
        TPage p;
        FillPage(t, Find(t, QStringLiteral("Adressen")), world.Basis(code), p);
        return p;
    };
    const QStringList nord = {"Nord Medien GmbH",
                              "",
                              "Hafenstraße 1",
                              "24937 Flensburg",
                              "",
                              "Postfach 1140",
                              "24901 Flensburg",
                              "",
                              "Telefon 0461 1234",
                              "Telefax 0461 1235",
                              "",
                              "anzeigen@nord.example",
                              "www.nord.example",
                              "",
                              "Digitale Druckvorlagen",
                              "Ansprache: 0461 1234-150",
                              "PDF/X-3 an druck@nord.example",
                              "Leonardo: DE-NORD"};
    // Fields that are not set keep their lines empty so that the layout does not move, while the
    // telephone and fax lines keep their captions with a space after them.
    const QStringList service = {
        "Beilagen Service Nord", "", "Speicherweg 7", "20095 Hamburg", "", "", "", "", "Telefon ", "Telefax "};

    // One marketer for both: the ad column and the delivery.
    TPage p = page(910);
    EXPECT_EQ(p.Columns, ParseColumns(QStringLiteral("Auftragsannahme#200;Beilagenanlieferung#300;")));
    EXPECT_EQ(ColumnValues(p, 0), nord);
    EXPECT_EQ(ColumnValues(p, 1),
              QStringList({"Druckzentrum Nord", "", "Druckereiweg 4", "24941 Flensburg", "", "Telefon 0461 777",
                           "beilagen@druck.example", "", "PDF-Anlieferung", "PDF bis 8 MB"}));

    // Another marketer for inserts: its column ends with its internet address.
    p = page(911);
    EXPECT_EQ(p.Columns,
              ParseColumns(QStringLiteral("Anzeigen-Aufträge#200;Beilagen-Aufträge#200;Beilagenanlieferung#300;")));
    EXPECT_EQ(ColumnValues(p, 0), nord);
    EXPECT_EQ(ColumnValues(p, 1), service);
    // This newspaper has no delivery address, and the column says so.
    EXPECT_EQ(ColumnValues(p, 2), QStringList({"Keine Beilagen"}));

    // An order-system address alone heads nothing.
    p = page(912);
    // The four empty lines are a gap, the missing e-mail and internet addresses, and a second gap.
    // The last line follows at once, without the heading "Digitale Druckvorlagen" that stands
    // there for the first marketer.
    EXPECT_EQ(ColumnValues(p, 0), service + QStringList({"", "", "", "", "Leonardo: DE-BSN"}));
}

TEST_F(ZInfoData, EPaperMarkFromTheSecondQuarterOf2012) {
    const TTree t = BuildTree(900);
    const TZBasis& b = World.Basis(900);
    TPage page;
    // The type page "Verkauf" (without e-paper) over the quarters, the latest first.
    FillPage(t, Find(t, QStringLiteral("Verkauf"), Find(t, QStringLiteral("nach Auflagentypen"))), b, page);
    ASSERT_GE(page.Rows.size(), 2u);
    // Weekdays, weekend (none), the average (from the weekdays alone).
    EXPECT_EQ(page.Rows[0], QStringList({"2012-2", "9.000", "-", "9.000", "mit E-Paper"}));
    // The row has no fifth cell, and the comparison of whole rows would show an empty one.
    EXPECT_EQ(page.Rows[1], QStringList({"2012-1", "9.000", "-", "9.000"}));
    EXPECT_EQ(page.Rows.back(), QStringList({"*=berechnet"}));

    // The quarter page of 2012-1 marks nothing, that of 2012-2 the four e-paper types.
    const auto marked = [&](const char* quarter) {
        // Fills the page shared with the rest of the test, so after a call it holds the quarter
        // asked for last.
        FillPage(t, Find(t, QString::fromLatin1(quarter)), b, page);
        QStringList types;
        // A row without a mark is shorter; value() then gives an empty string.
        for (const QStringList& row : page.Rows)
            if (row.value(4) == QStringLiteral("mit E-Paper"))
                types << row[0];
        return types;
    };
    EXPECT_EQ(marked("2012-1"), QStringList());
    EXPECT_EQ(marked("2012-2"), QStringList({"Verbreitung", "Verkauf", "Abonnement", "Sonst. Verkauf"}));
    // Reads the page of 2012-2 that the line above left behind, so the order of these checks
    // matters.
    EXPECT_EQ(Row(page, QStringLiteral("Druckauflage")), QStringList({"Druckauflage", "11.000", "-", "11.000"}));
}

TEST_F(ZInfoData, RememberedPageFollowsKindKeyDateAndKeys) {
    TSelection sel;
    // Nothing remembered yet: the first page.
    EXPECT_EQ(Reselect(BuildTree(900), sel).Node, 0);

    const TTree a = BuildTree(900);
    const int p25 = Find(a, QStringLiteral("01.01.2025 - 31.12.2025"));
    Remember(a, Find(a, QStringLiteral("Malstaffel (Textseite)"), p25), sel);
    EXPECT_EQ(sel.Cls, clKon);
    EXPECT_EQ(sel.Mass, kmMA);
    EXPECT_EQ(sel.Art, taTS);
    // The key date is the middle of the period: (45658 + 46022) / 2 = 45840. It lies well inside
    // 2025 and finds the matching period of another newspaper even if that one begins or ends on
    // slightly different days.
    EXPECT_EQ(sel.Stichtag, (Y25 + E25) / 2);

    struct Case {
        qint32 code;
        const char* path; // of the node selected; "" for the first node
    };
    for (const Case& c : {// The same kind and measure in the period that holds the key date.
                          Case{902, "01.01.2025 - 31.12.2025|Konditionen|Malstaffel (Textseite)"},
                          // Not there: the first condition page of that period.
                          Case{903, "01.01.2025 - 31.12.2025|Konditionen|MM-Staffel"},
                          // No tariff data at all: "Allgemein".
                          Case{904, "Allgemein"}}) {
        SCOPED_TRACE(c.code);
        const TTree t = BuildTree(c.code);
        const TReselect r = Reselect(t, sel);
        EXPECT_EQ(t.Path(r.Node), QString::fromUtf8(c.path));
    }
    // The remembered page stays as it was, whatever another newspaper offered.
    EXPECT_EQ(sel.Cls, clKon);

    // A key date that no period holds chooses the latest period.
    sel.Stichtag = 1;
    const TTree t = BuildTree(902);
    const TReselect r = Reselect(t, sel);
    EXPECT_EQ(t.Path(r.Node), QStringLiteral("01.01.2026 - 31.12.2026|Konditionen|Malstaffel (Textseite)"));
    EXPECT_EQ(t.Nodes[std::size_t(r.Period)].Text, QStringLiteral("01.01.2026 - 31.12.2026"));

    // IVW pages are found by their keys wherever they are.
    TSelection ivw;
    Remember(a, Find(a, QStringLiteral("Abonnement"), Find(a, QStringLiteral("E-Paper"))), ivw);
    // Newspaper 902 has no circulation figures in the data, yet its tree has these pages, so the
    // remembered one is found there without any period.
    EXPECT_EQ(a.Path(Reselect(BuildTree(902), ivw).Node),
              QStringLiteral("IVW-Quartalsauflagen|nach Auflagentypen|E-Paper|Abonnement"));
}

// ---- the small demo set, against its records -----------------------------------------------

class ZInfoDemo : public testing::Test {
protected:
    TZWorld World;

    // The newspaper (a combination or an edition) with the most ad tariffs.
    qint32 Richest(bool kombi) const {
        // Starting from -1 lets a newspaper without ad tariffs be chosen when there is no better
        // one; 0 as the result means that none of this sort exists. Of equals the first is kept.
        qint32 best = 0, most = -1;
        for (const auto& b : World.View().Basen) {
            const qint32 n = ZStore().Get(zkAnzeigenTarif, b->Code()).FCount;
            if (b->Traeger.Kombi() == kombi && n > most) {
                most = n;
                best = b->Code();
            }
        }
        return best;
    }
};

TEST_F(ZInfoDemo, TreeAndPagesAccountForEveryRecord) {
    for (const bool kombi : {true, false}) {
        const qint32 code = Richest(kombi);
        SCOPED_TRACE(testing::Message() << (kombi ? "combination " : "edition ") << code);
        ASSERT_NE(code, 0);
        const TZBasis& b = World.Basis(code);
        const TTree t = BuildTree(code);

        // Every validity of the tariff data is one period, the earliest first.
        std::set<std::pair<qint32, qint32>> validities;
        for (const TTarif r : ZRecs<TTarif>(zkAnzeigenTarif, code))
            validities.insert({r.GVon(), r.GBis()});
        for (const TKondi r : ZRecs<TKondi>(zkKondi, code))
            validities.insert({r.GVon(), r.GBis()});
        for (const TZahlung r : ZRecs<TZahlung>(zkZahlung, code))
            validities.insert({r.GVon(), r.GBis()});
        for (const TTerminRegel r : ZRecs<TTerminRegel>(zkTerminRegel, code))
            validities.insert({r.GVon(), r.GBis()});
        // The leading colons pick the record type of the global namespace over a name that the
        // using directive for ZInfo brings in.
        for (const ::TSFTarif r : ZRecs<::TSFTarif>(zkSFTarif, code))
            validities.insert({r.GVon(), r.GBis()});
        for (const TTarif r : ZRecs<TTarif>(zkBeilagenTarif, code))
            validities.insert({r.GVon(), r.GBis()});
        std::set<std::pair<qint32, qint32>> periods;
        qint32 lastBegin = 0;
        for (const auto& g : t.Gens) {
            // Equal begins are allowed, since periods may differ in their ends alone.
            EXPECT_GE(g->GVon, lastBegin);
            lastBegin = g->GVon;
            periods.insert({g->GVon, g->GBis});
        }
        // Checks both ways: no validity lacks its period, and no period lacks a record behind it.
        EXPECT_EQ(periods, validities);
        EXPECT_FALSE(periods.empty());

        // Each record in exactly one place.
        std::size_t ads = 0, inserts = 0, kondis = 0, payments = 0, dates = 0, formats = 0;
        for (const auto& g : t.Gens) {
            for (const auto& tar : g->Tars) {
                ads += tar->ATarife.size();
                inserts += tar->BTarife.size();
                // Ad tariffs with a member hang one level deeper and must be added, or the total
                // would fall short of the records.
                for (const auto& m : tar->Tars)
                    ads += m->ATarife.size();
            }
            for (const auto& k : g->Kons)
                kondis += k->Kondis.size();
            for (const auto& s : g->SFTar)
                formats += s->SFTarife.size();
            payments += g->Zhl.Zahls.size();
            dates += g->Ter.Termine.size();
            // A group joins a period only through a membership of the same validity.
            for (const auto& n : g->NLGs) {
                const auto members = NLAusgabenOf(code);
                EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](const TNLAusgabe& m) {
                    return m.Gruppe() == n->NLG.Code() && m.GVon() == g->GVon && m.GBis() == g->GBis;
                }));
                // The group lists all its members, not just this newspaper; the store is asked
                // with the code of the group for that reason.
                EXPECT_EQ(n->NLA.NLAusgaben.size(), std::size_t(ZStore().Get(zkNLAusgabe, n->NLG.Code()).FCount));
            }
        }
        // The totals over all periods are held against the records in the store, so a record left
        // out or put in twice changes a number.
        EXPECT_EQ(ads, std::size_t(ZStore().Get(zkAnzeigenTarif, code).FCount));
        EXPECT_EQ(inserts, std::size_t(ZStore().Get(zkBeilagenTarif, code).FCount));
        EXPECT_EQ(kondis, std::size_t(ZStore().Get(zkKondi, code).FCount));
        EXPECT_EQ(payments, std::size_t(ZStore().Get(zkZahlung, code).FCount));
        EXPECT_EQ(dates, std::size_t(ZStore().Get(zkTerminRegel, code).FCount));
        EXPECT_EQ(formats, std::size_t(ZStore().Get(zkSFTarif, code).FCount));
        // The quarters are stored under key 0 and not under a newspaper, so each tree lists the
        // same number of them.
        EXPECT_EQ(Children(t, Find(t, QStringLiteral("nach Quartalen"))).size(),
                  qsizetype(ZStore().Get(zkQAuflage, 0).FCount));

        // Page by page: as many rows as records, the general page names the newspaper.
        TPage page;
        FillPage(t, 0, b, page);
        EXPECT_EQ(Value(page, QStringLiteral("Orv-Code")), QString::number(code));
        // Compared with the flag itself, so the suffix must be there for a combination and must be
        // absent for an edition.
        EXPECT_EQ(Value(page, QStringLiteral("Zeitungsart")).endsWith(QStringLiteral(" (Kombination)")), kombi);
        for (int i = 0; i < int(t.Nodes.size()); ++i) {
            const TObject& o = t.Nodes[std::size_t(i)].Object;
            FillPage(t, i, b, page);
            // A row may be shorter than the columns but not longer. A page without columns may
            // still have rows of one cell.
            for (const QStringList& row : page.Rows)
                EXPECT_LE(row.size(), qsizetype(std::max<std::size_t>(page.Columns.size(), 1)))
                    << t.Path(i).toStdString();
            // A pointer declared in one condition stays in scope for the branches after it, so tar
            // is null there for nodes of other kinds. Kinds with no tariffs of their own reach
            // none of the checks.
            if (const auto* tar = std::get_if<const TTar*>(&o);
                tar && (*tar)->Art != taBE && !(*tar)->ATarife.empty()) {
                // One column for each tariff and one for the captions of the rows.
                EXPECT_EQ(page.Columns.size(), (*tar)->ATarife.size() + 1);
                EXPECT_EQ(page.Rows.size(), 18u);
            } else if (tar && (*tar)->Art == taBE) {
                EXPECT_EQ(page.Rows.size(), (*tar)->BTarife.size());
            } else if (const auto* k = std::get_if<const TKon*>(&o)) {
                EXPECT_EQ(page.Rows.size(), (*k)->Kondis.size());
            } else if (const auto* z = std::get_if<const TZhl*>(&o)) {
                EXPECT_EQ(page.Rows.size(), (*z)->Zahls.size());
            } else if (const auto* d = std::get_if<const TTer*>(&o)) {
                EXPECT_EQ(page.Rows.size(), (*d)->Termine.size());
            } else if (const auto* q = std::get_if<TQA>(&o); q && q->Jahr == 0) {
                // A page of one circulation type over the quarters has two rows more than there
                // are quarters; the last one is the note "*=berechnet".
                EXPECT_EQ(page.Rows.size(), std::size_t(ZStore().Get(zkQAuflage, 0).FCount) + 2);
            }
        }
    }
}

} // namespace
