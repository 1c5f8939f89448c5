// The publisher addresses report on newspaper data built in memory: the texts of its four column
// groups, its rows and columns, its setting in a plan file.
#include "KindsFixture.h"
#include "ReportFixture.h"
#include "ZViewFixture.h"
#include "engine/unReportBlocks.h"
#include "vad/frVADReport.h"
#include "vad/unVADReport.h"
#include "vad/unVADReportBlocks.h"

#include <QCheckBox>
#include <QPushButton>

using namespace zview_test;

namespace {

// Title 100 "Nordbote" over three editions delivered from one printing house (address 5), with
// insert circulation as print figure, as total figure only, and none; 200 "Anzeiger" with a
// marketer's address, two portals and two representation areas of its tariff folder (and one of
// another Nielsen area); 300 "Blatt ohne Daten" with nothing at all.
TRefDataBuilder Publishers(int portals = 2) {
    TRefDataBuilder b;
    b.Adresse(10, 5, QStringLiteral("Druckhaus Nord"), QStringLiteral("24937"), QStringLiteral("Flensburg"),
              QStringLiteral("Druckweg 3"))
        .I32(26, b.ZText(QStringLiteral("0461 99")))
        .I32(22, b.ZText(QStringLiteral("druck@nord.example")))
        .I32(30, b.ZText(QStringLiteral("PDF bis 8 MB")))
        .I32(34, b.ZText(QStringLiteral("Anlieferung Mo-Fr")))
        .I32(38, 148)
        .I32(42, 320)
        .I32(46, 105)
        .I32(50, 230);
    b.Adresse(9, 1, QStringLiteral("Anzeiger Vermarktung"), QStringLiteral("20095"), QStringLiteral("Hamburg"),
              QStringLiteral("Markt 1"))
        .I32(18, b.ZText(QStringLiteral("20001")))
        .I32(22, b.ZText(QStringLiteral("1234")))
        .I32(26, b.ZText(QStringLiteral("040 1")))
        .I32(30, b.ZText(QStringLiteral("040 2")))
        .I32(34, b.ZText(QStringLiteral("anzeigen@anzeiger.example")));
    b.Adresse(9, 2, QStringLiteral("Vertretung Süd"), QStringLiteral("80331"), QStringLiteral("München"),
              QStringLiteral("Südring 2"))
        .I32(26, b.ZText(QStringLiteral("089 1")))
        .I32(30, b.ZText(QStringLiteral("089 2")))
        .I32(34, b.ZText(QStringLiteral("sued@v.example")))
        .I32(38, b.ZText(QStringLiteral("www.v-sued.example")));
    b.Adresse(9, 3, QStringLiteral("Vertretung Nord"), QStringLiteral("24937"), QStringLiteral("Flensburg"),
              QStringLiteral("Nordring 3"));
    const auto zust = [&](quint16 adresse, quint8 nielsen, const char* name) {
        b.AddZ(25, QStringLiteral("M-Anzeiger"))
            .U16(2, adresse)
            .U8(8, nielsen)
            .I32(9, b.ZText(QString::fromUtf8(name)));
    };
    zust(2, 1 << ni6, "Nielsen VI");
    zust(3, 1 << ni1, "Nielsen I");
    zust(3, 1 << ni7, "Nielsen VII");

    b.Traeger(100, QStringLiteral("Nordbote"));
    b.Traeger(101, QStringLiteral("Nordbote Flensburg"), 1).U16(15, 5).I32(71, 12000).I32(75, 15000).I32(63, 1);
    b.Traeger(102, QStringLiteral("Nordbote Husum"), 2).U16(15, 5).I32(63, 3000).I32(67, 3500);
    b.Traeger(103, QStringLiteral("Nordbote Sylt"), 3).U16(15, 5);
    for (quint16 c : {101, 102, 103})
        b.ZLink(100, c);
    QStringList names;
    for (int i = 0; i < portals; ++i)
        names << QStringLiteral("portal%1.example").arg(i, 4, 10, QLatin1Char('0'));
    b.Traeger(200, QStringLiteral("Anzeiger"), 4)
        .U16(2, 1)
        .I32(153, b.ZText(QStringLiteral("M-Anzeiger")))
        .I32(157, b.ZText(names.join(u';')));
    b.Traeger(300, QStringLiteral("Blatt ohne Daten"), 5);
    return b;
}

struct TVADFixture : TViewFixture {
    explicit TVADFixture(int portals = 2) : TViewFixture(Publishers(portals)) {
        View->Setup->GebAll = true;
        View->SetBuchAuto(false);
        Face.SetNew();
    }
    QStringList Texts(qint32 code, qint32 group, TNielsens n = {}, bool we = false) {
        return VADTexts(Basis(code), group, n, we);
    }
    void Book(std::initializer_list<qint32> codes) {
        for (qint32 c : codes)
            View->SetBelegung(Basis(c), true, true);
    }
    TZFace Face{*View};
};

// The cells of the matrix in pre-order, a line per row: caption, then the cells, tab-separated.
QStringList Lines(TVADMatrix& m) {
    QStringList out;
    auto walk = [&](auto& self, const TMatrixItems& items) -> void {
        for (const auto& i : items) {
            const auto& row = static_cast<const TMatrixRow&>(*i);
            QStringList cells{row.Name};
            for (const auto& c : m.Cols)
                cells << m.GetValue(row, static_cast<const TMatrixCol&>(*c), vfCooked2).toString();
            out << cells.join(u'\t');
            self(self, i->Children);
        }
    };
    walk(walk, m.Rows);
    return out;
}

} // namespace

TEST(VADReport, GroupTextsAsPrinted) {
    TVADFixture f;
    TNielsens north;
    north.Include(ni1);
    north.Include(ni6);
    struct Case {
        qint32 code, group;
        TNielsens nielsens;
        bool we;
        QStringList lines;
    };
    const QStringList delivery{"Druckhaus Nord",
                               "Druckweg 3, 24937 Flensburg",
                               "Telefon 0461 99, E-Mail: druck@nord.example",
                               "Digitale Beilage: PDF bis 8 MB",
                               "Beilagenformat [mm]: 105..230 x 148..320",
                               "Anlieferung Mo-Fr"};
    for (const Case& c : {
             Case{200,
                  vgAuftrag,
                  {},
                  false,
                  {"Anzeiger Vermarktung", "Markt 1, 20095 Hamburg", "Postfach: 1234 20001 Hamburg",
                   "Telefon 040 1, Telefax 040 2", "E-Mail: anzeigen@anzeiger.example"}},
             // Three editions at one address: the print figure, else the total; none without both.
             Case{100,
                  vgBeilagen,
                  {},
                  false,
                  delivery + QStringList{"   Nordbote Flensburg (Beilagenauflage: ca. 12.000)",
                                         "   Nordbote Husum (Beilagenauflage: ca. 3.000)", "   Nordbote Sylt"}},
             Case{100,
                  vgBeilagen,
                  {},
                  true,
                  delivery + QStringList{"   Nordbote Flensburg (Beilagenauflage: ca. 15.000)",
                                         "   Nordbote Husum (Beilagenauflage: ca. 3.500)", "   Nordbote Sylt"}},
             // An edition names only itself.
             Case{102, vgBeilagen, {}, false, delivery + QStringList{"   Nordbote Husum (Beilagenauflage: ca. 3.000)"}},
             Case{200, vgPortale, {}, false, {"portal0000.example", "portal0001.example"}},
             // Two areas, sorted, an empty line between them; the third is of another Nielsen area.
             Case{200,
                  vgVertretungen,
                  north,
                  false,
                  {"Nielsen I", "Vertretung Nord", "Nordring 3", "24937 Flensburg", "Telefon: ", "Telefax: ", "EMail: ",
                   "Internet: ", "", "Nielsen VI", "Vertretung Süd", "Südring 2", "80331 München", "Telefon: 089 1",
                   "Telefax: 089 2", "EMail: sued@v.example", "Internet: www.v-sued.example"}},
             Case{200, vgVertretungen, {}, false, {}},
             Case{300, vgAuftrag, {}, false, {}},
             Case{300, vgBeilagen, {}, false, {}},
             Case{300, vgPortale, {}, false, {}},
             Case{300, vgVertretungen, north, false, {}},
         }) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.code).arg(c.group).toStdString());
        EXPECT_EQ(f.Texts(c.code, c.group, c.nielsens, c.we), c.lines);
    }
}

TEST(VADReport, RowsPerBookedNewspaperAndLineOrderedByName) {
    TVADFixture f;
    f.View->Setup->Nielsens.Include(ni1);
    f.Book({300, 200, 101});
    TVADReport r(f.Face);
    TVADMatrix& m = r.VAD();
    struct Case {
        quint16 cols;
        std::vector<qint32> colIDs;
        QStringList lines;
    };
    for (const Case& c : {
             // A new plan's two groups: the longest text gives the lines.
             Case{VADDefaultCols,
                  {1, 2},
                  {"Anzeiger\tAnzeiger Vermarktung\t", "\tMarkt 1, 20095 Hamburg\t", "\tPostfach: 1234 20001 Hamburg\t",
                   "\tTelefon 040 1, Telefax 040 2\t", "\tE-Mail: anzeigen@anzeiger.example\t", "Blatt ohne Daten\t\t",
                   "Nordbote Flensburg\t\tDruckhaus Nord", "\t\tDruckweg 3, 24937 Flensburg",
                   "\t\tTelefon 0461 99, E-Mail: druck@nord.example", "\t\tDigitale Beilage: PDF bis 8 MB",
                   "\t\tBeilagenformat [mm]: 105..230 x 148..320", "\t\tAnlieferung Mo-Fr",
                   "\t\t   Nordbote Flensburg (Beilagenauflage: ca. 12.000)"}},
             // No group: one column without caption, the names alone.
             Case{0, {0}, {"Anzeiger\t", "Blatt ohne Daten\t", "Nordbote Flensburg\t"}},
             Case{1 << vgPortale,
                  {3},
                  {"Anzeiger\tportal0000.example", "\tportal0001.example", "Blatt ohne Daten\t",
                   "Nordbote Flensburg\t"}},
         }) {
        SCOPED_TRACE(c.cols);
        m.ColGroups = c.cols;
        m.Build();
        EXPECT_EQ(ColIDs(m), c.colIDs);
        EXPECT_EQ(Lines(m), c.lines);
    }
    m.ColGroups = 0;
    m.Build();
    EXPECT_EQ(ColNames(m), QStringList{QString()});
    EXPECT_EQ(r.GetWidth(static_cast<const TMatrixCol*>(m.Cols[0].get())), 0);
}

// Lines are counted per newspaper: a thousand lines and more never run into the next newspaper.
TEST(VADReport, ThousandLinesStayWithTheirNewspaper) {
    TVADFixture f(1200);
    f.Book({200, 300});
    TVADReport r(f.Face);
    TVADMatrix& m = r.VAD();
    m.ColGroups = 1 << vgPortale;
    m.Build();
    ASSERT_EQ(m.Rows.size(), 2u);
    const auto& anzeiger = static_cast<const TMatrixRow&>(*m.Rows[0]);
    EXPECT_EQ(anzeiger.Name, QStringLiteral("Anzeiger"));
    ASSERT_EQ(anzeiger.Children.size(), 1199u);
    const auto& col = static_cast<const TMatrixCol&>(*m.Cols[0]);
    EXPECT_EQ(m.GetValue(static_cast<const TMatrixRow&>(*anzeiger.Children.back()), col, vfCooked2).toString(),
              QStringLiteral("portal1199.example"));
    // Line 1000 is the thousand-and-first portal, not the next newspaper's first line.
    EXPECT_EQ(m.GetValue(static_cast<const TMatrixRow&>(*anzeiger.Children[999]), col, vfCooked2).toString(),
              QStringLiteral("portal1000.example"));
    const auto& other = static_cast<const TMatrixRow&>(*m.Rows[1]);
    EXPECT_EQ(other.Name, QStringLiteral("Blatt ohne Daten"));
    EXPECT_TRUE(other.Children.empty());
    EXPECT_EQ(m.GetValue(other, col, vfCooked2).toString(), QString());
}

// A newspaper whose lines run over a page end begins the next page under its name again, also
// when its lines take several pages; a newspaper that begins on a page is named once there.
TEST(VADReport, ANewspaperSplitOverPagesIsNamedOnEachOfThem) {
    TVADFixture f(150);
    f.Book({200, 300});
    TVADReport r(f.Face);
    r.VAD().ColGroups = 1 << vgPortale;
    r.Build(); // A4 landscape, margins of 15 mm
    ASSERT_GE(r.PageCount(), 3);
    const TMatrixItem* anzeiger = r.Matrix().Rows[0].get();
    ASSERT_EQ(static_cast<const TMatrixRow*>(anzeiger)->Name, QStringLiteral("Anzeiger"));
    int portals = 0; // the portals on the pages before
    int continued = 0;
    for (int i = 0; i < r.PageCount(); ++i) {
        SCOPED_TRACE(i + 1);
        const TPage& page = *r.GetPage(i);
        TRecordCanvas canvas;
        r.SetCanvas(&canvas, QPoint(), 1);
        r.DrawPage(i, true);
        const QStringList texts = canvas.Texts();
        const auto* first =
            static_cast<const TMatrixRow*>(page.FirstRow->Parent ? page.FirstRow->Parent : page.FirstRow);
        // Whose the page's first line is, named once, even where it is not the newspaper's first.
        EXPECT_EQ(texts.count(first->Name), 1) << texts.join(u'|').toStdString();
        if (page.FirstRow->Parent == anzeiger) {
            ++continued;
            // The page goes on where the page before ended.
            EXPECT_TRUE(texts.contains(QStringLiteral("portal%1.example").arg(portals, 4, 10, QLatin1Char('0'))))
                << texts.join(u'|').toStdString();
        }
        portals += int(std::count_if(texts.begin(), texts.end(),
                                     [](const QString& t) { return t.startsWith(QStringLiteral("portal")); }));
    }
    EXPECT_EQ(portals, 150);
    EXPECT_GE(continued, 2) << "the newspaper's lines take more than two pages";
}

TEST(VADReport, ColumnsKeptInThePlanFile) {
    TVADFixture f;
    TVADReport r(f.Face);
    EXPECT_EQ(r.VAD().ColGroups, VADDefaultCols);
    r.VAD().ColGroups = (1 << vgPortale) | (1 << vgVertretungen);
    const QByteArray bytes = Stored(r);
    TVADReport back(f.Face);
    back.VAD().ColGroups = 0;
    back.BlockLoad(*OpenSection(bytes), false);
    EXPECT_EQ(back.VAD().ColGroups, r.VAD().ColGroups);
    // Bits beyond the four groups are dropped.
    r.VAD().ColGroups = 0xFFFF;
    back.BlockLoad(*OpenSection(Stored(r)), false);
    EXPECT_EQ(back.VAD().ColGroups, 0x1E);
    back.SetNew();
    EXPECT_EQ(back.VAD().ColGroups, VADDefaultCols);
}

// The frame: the ticks show the groups and rebuild the report; "Einstellungen..." waits for the
// window that runs the newspaper settings and rebuilds after a change.
TEST(VADReport, FrameTicksAndSettings) {
    TVADFixture f;
    f.Book({200});
    TReportTables tables;
    tables.ZFace = &f.Face;
    TfraVADReport frame;
    frame.Init(tables, nullptr);
    frame.SetActive(true);
    TVADMatrix& m = frame.VADReport()->VAD();
    EXPECT_TRUE(frame.chkGroups[0]->isChecked());
    EXPECT_TRUE(frame.chkGroups[1]->isChecked());
    EXPECT_FALSE(frame.chkGroups[2]->isChecked());
    EXPECT_EQ(frame.chkGroups[3]->text(), QStringLiteral("Verlagesvertregungen"));
    frame.chkGroups[0]->setChecked(false);
    frame.chkGroups[2]->setChecked(true);
    EXPECT_EQ(m.ColGroups, (1 << vgBeilagen) | (1 << vgPortale));
    EXPECT_EQ(ColIDs(m), (std::vector<qint32>{2, 3}));
    EXPECT_EQ(frame.VADReport()->GetChange(), chNone);

    EXPECT_FALSE(frame.butZSetup->isEnabled());
    int asked = 0;
    frame.SetEditSetup([&] {
        ++asked;
        return true;
    });
    ASSERT_TRUE(frame.butZSetup->isEnabled());
    frame.chkGroups[3]->setChecked(true);
    f.View->Setup->Nielsens.Include(ni6);
    frame.butZSetup->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frame.VADReport()->GetChange(), chNone);
    EXPECT_TRUE(Lines(m).join(u'\n').contains(QStringLiteral("Nielsen VI")));
}
