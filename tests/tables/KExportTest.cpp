// tests/tables/KExportTest.cpp
// The two exports of the cost plan over a plan on the small demo set: a combination of two
// editions (a booking with two parts) and a single edition, booked by hand.
#include "FaceTestSupport.h"
#include "XlsxRead.h"
#include "base/unColor.h"
#include "base/unDate.h"
#include "kosten/unKFace.h"
#include "fields/unBuchungFIDs.h"
#include "office/unExcelSheet.h"
#include "refdata/unZRecs.h"
#include "views/unZView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint32 Lokalkombi = 7001, StadtAnzeiger = 1100;

struct TKExport : TDemoPlan {
    TKFace Face{Plan};
    TZView& View = Plan.ZView();
    TBuchung* Kombi = nullptr;
    TBuchung* Single = nullptr;

    TKExport() {
        View.SetBuchAuto(false);
        Face.SetNew();
        for (qint32 code : {Lokalkombi, StadtAnzeiger})
            View.SetBelegung(*View.GetBasis(code), true, true);
        Face.NewRows();
        for (const auto& r : Face.Rows()) {
            TBuchung* b = static_cast<TKRow*>(r.get())->Buchung->Haupt;
            (b->Traeger == Lokalkombi ? Kombi : Single) = b;
        }
    }
    TField* Field(qint32 id) const { return Face.Fields.GetField(id); }
    TKRow* Row(const TTeilBuchung* b) const { return Face.GetRow(b); }
};

// A colour as the workbook stores it: "FFRRGGBB".
QString Argb(TColor c) {
    const quint32 rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    return QStringLiteral("FF%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TEST(KExport, EveryBookingAndPartIsOneLineOf35Cells) {
    TKExport t;
    // A name with the separator and a hint over two lines.
    t.Row(t.Kombi)->SetValue(t.Field(fbName), QStringLiteral("Kombi; Nord"));
    t.Row(t.Single)->SetValue(t.Field(fbHinweis), QStringLiteral("erste Zeile\r\nzweite"));
    t.Face.NewRows();
    QStringList lines = t.Face.GetExport();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0],
              QStringLiteral("Buchung;Orv-Code;ZIS-Schlüssel;Name;Format;Gültig von;Tarif-Nr;Tarif;Tage;Ortspreis;"
                             "Brutto [€];MVG [%];Freq.;Termine;Hinweis;Tarifart;Auftragsannahme;"
                             "Auftragsannahme-Mail;Talmo buchbar;msw Tarif-ID;Platzierung;Farbe;Spalten;"
                             "Höhe [mm];Breite [mm];A/T-Faktor;Spalten-MM;Anz.-Preis [€/mm];Zuschlag [€];"
                             "Nachlass [%];Masse [g];Beilagen [Tsd];Beil.-Preis [€/Tsd];Beilagen (Digital);"
                             "Beilagen (Print)"));
    for (const QString& line : lines)
        EXPECT_EQ(line.split(u';').size(), 35) << line.toStdString();

    // The booking, then its parts, each with the booking's ID; then the single booking.
    const QStringList kombi = lines[1].split(u';');
    const QStringList part = lines[2].split(u';');
    const QStringList single = lines[4].split(u';');
    EXPECT_EQ(kombi[0], QString::number(t.Kombi->ID));
    EXPECT_EQ(part[0], QString::number(t.Kombi->ID));
    EXPECT_EQ(single[0], QString::number(t.Single->ID));
    EXPECT_EQ(kombi[3], "Kombi, Nord");
    EXPECT_EQ(part[3], t.Kombi->Teile[0]->Name);
    EXPECT_EQ(single[14], "erste Zeile zweite");
    EXPECT_EQ(part[10], FormatFloat(QStringLiteral("#,##0.00;;-"), t.Kombi->Teile[0]->GetKosten(kaBrutto)));
    EXPECT_EQ(kombi[12], "1");
    EXPECT_EQ(part[12], ""); // the frequency is the booking's
    EXPECT_EQ(kombi[9], "N");
    EXPECT_EQ(part[15], "AN");
    EXPECT_EQ(part[21], QStringList({"-", "sw", "1Zf", "2Zf", "4c"})[t.Kombi->Teile[0]->Farbe]);
    // The tariff number: the folder of the newspaper's tariff that starts on the day the booking's
    // tariff starts.
    QString folder = QStringLiteral("-");
    for (const TTarifMappe m : ZRecs<TTarifMappe>(zkTarifMappe, t.Single->Traeger))
        if (m.GVon() == t.Single->GVon)
            folder = ZText(m.Mappe());
    EXPECT_EQ(single[6], folder);
    t.Single->GVon = 1;
    EXPECT_EQ(t.Face.GetExport()[4].split(u';')[6], "-");

    // A column the table no longer has.
    t.Face.Fields.FreeField(fbFormat);
    lines = t.Face.GetExport();
    EXPECT_EQ(lines[0].split(u';')[4], "-");
    EXPECT_EQ(lines[1].split(u';')[4], "-");
}

TEST(KExport, AnEmptyPlanHasItsHeaderAndTotalsOnly) {
    TKExport t;
    t.View.ClearBuchungen();
    t.Face.NewRows();
    EXPECT_EQ(t.Face.GetExport().size(), 1);

    TExcelSheet sheet(QStringLiteral("Kostenplan"));
    t.Face.ToExcel({}, sheet);
    EXPECT_EQ(sheet.GetCell(QStringLiteral("A2")).toString(), "Gesamt");
    EXPECT_EQ(sheet.GetCell(QStringLiteral("X2")).toDouble(), 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kostenplan.xlsx"));
    sheet.SaveToFile(file);
    const TXlsxBook book = ReadXlsx(file);
    EXPECT_EQ(book.Cells.at(QStringLiteral("X2")).Formula, "ROUND(SUM(X3:X2),2)");
    EXPECT_EQ(book.Cells.at(QStringLiteral("X1")).Value, "Gesamt [€]");
    EXPECT_EQ(book.Cells.count(QStringLiteral("A3")), 0u);
}

TEST(KExport, TheSheetComputesTheCostsAndCalcAgreesWithTheProgram) {
    TKExport t;
    // "Rabatt [%]" hidden keeps its column, which the formulas need; "Hinweis" hidden has none.
    t.Face.Fields.SetVisible(fbRabatt, false);
    t.Face.Fields.SetVisible(fbGVon, true);
    // A part's gross fixed by hand: the sheet's formula cannot know it, so the value stands.
    TTeilBuchung* fixed = t.Kombi->Teile[0].get();
    t.Row(fixed)->SetValue(t.Field(fbBrutto), 1000.0);
    t.Face.NewRows();
    const std::vector<TFieldRow*> rows = t.Face.AllRows();
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(static_cast<TKRow*>(rows[0])->Buchung, t.Kombi);

    TExcelSheet sheet(QStringLiteral("Kostenplan"));
    t.Face.ToExcel(rows, sheet);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kostenplan.xlsx"));
    sheet.SaveToFile(file);
    const TXlsxBook book = ReadXlsx(file);
    const auto cell = [&](const char* address) {
        const auto it = book.Cells.find(QString::fromLatin1(address));
        return it == book.Cells.end() ? TXlsxCell{} : it->second;
    };
    const QString blue = Argb(clBlue), red = Argb(clRed);

    EXPECT_EQ(book.SheetNames, QStringList{"Kostenplan"});
    // Columns: A name, B circulation, C height, D columns, E factor, F column-mm, G technique,
    // H costs, I mm price, J insert price, K surcharge, L gross, M discount, N bonus, O rebate,
    // P customer net, Q MVG, R agency net, S cash discount, T net after cash discount, U commission,
    // V customer price, W frequency, X total, Y valid from, Z..AB the insert quantities; the
    // columns that are hidden in the table are hidden in the sheet.
    EXPECT_EQ(cell("L1").Value, "Brutto [€]");
    EXPECT_EQ(cell("M1").Value, "Rabatt [%]");
    EXPECT_EQ(cell("Y1").Value, "Gültig von");
    for (const auto& [address, c] : book.Cells)
        EXPECT_NE(c.Value, "Hinweis") << address.toStdString();
    for (int col : {3, 4, 5, 6, 9, 10, 11, 13, 14, 16, 21, 22, 26, 27, 28})
        EXPECT_TRUE(book.Hidden.count(col) && book.Hidden.at(col)) << col;
    for (int col : {1, 2, 7, 12, 15, 17, 20, 23, 24, 25})
        EXPECT_FALSE(book.Hidden.count(col) && book.Hidden.at(col)) << col;
    EXPECT_EQ(book.FrozenAt, "B3");

    // The totals row.
    EXPECT_EQ(cell("A2").Value, "Gesamt");
    EXPECT_EQ(cell("X2").Formula, "ROUND(SUM(X3:X6),2)");
    EXPECT_EQ(book.StyleOf(QStringLiteral("X2")).Color, blue);
    // The booking adds up its two parts; a part has the formula of its tariff; the total is the
    // frequency times the settings' total basis (agency net after cash discount, T).
    EXPECT_EQ(cell("L3").Formula, "ROUND(SUM(L4:L5),2)");
    EXPECT_EQ(cell("P3").Formula, "ROUND(SUM(P4:P5),2)");
    EXPECT_EQ(cell("L5").Formula, "ROUND(ROUND(E5*D5*C5,0)*I5+K5,2)");
    EXPECT_EQ(cell("P5").Formula, "ROUND(L5*(1-M5/100)*(1-N5/100)*(1-O5/100),2)");
    EXPECT_EQ(cell("R5").Formula, "ROUND(L5*(1-M5/100)*(1-N5/100)*(1-O5/100)*(1-Q5/100),2)");
    EXPECT_EQ(cell("T5").Formula, "ROUND(R5*(1-S5/100),2)");
    EXPECT_EQ(cell("V5").Formula, "ROUND(T5+T5*U5/100,2)");
    EXPECT_EQ(cell("F5").Formula, "ROUND(E5*D5*C5,0)");
    for (const char* total : {"X3", "X6"})
        EXPECT_EQ(cell(total).Formula, QStringLiteral("W%1*T%1").arg(total[1])) << total;
    EXPECT_TRUE(cell("X4").Value.isEmpty()); // a part has no total of its own
    for (const char* agrees : {"L3", "L5", "P5", "T5", "X3"})
        EXPECT_EQ(book.StyleOf(QString::fromLatin1(agrees)).Color, blue) << agrees;
    // The fixed gross: its value instead of the formula, in red.
    EXPECT_TRUE(cell("L4").Formula.isEmpty());
    EXPECT_EQ(cell("L4").Value.toDouble(), 1000.0);
    EXPECT_EQ(book.StyleOf(QStringLiteral("L4")).Color, red);
    EXPECT_EQ(cell("A4").Value, QStringLiteral("    ") + fixed->Name);
    // Formats as the table has them.
    EXPECT_EQ(book.StyleOf(QStringLiteral("L4")).NumFmt, ExcelNumberFormat(QStringLiteral("#,##0.00;;-")));
    EXPECT_EQ(book.StyleOf(QStringLiteral("Y3")).NumFmt, ExcelDateTimeFormat(QStringLiteral("dd.mm.yy")));

    // Calc, computing every formula itself, shows the program's values.
    QString error;
    const std::vector<QStringList> calc = CalcCells(file, error);
    ASSERT_GE(calc.size(), 6u) << error.toStdString();
    const auto shown = [&](int row, const QString& letters) {
        return calc[std::size_t(row - 1)].value(ExcelColumnIndex(letters));
    };
    EXPECT_NEAR(shown(2, QStringLiteral("X")).toDouble(), t.View.GetKosten(kaGesamt), 0.005);
    struct Col {
        const char* Letters;
        qint32 ID;
    };
    const Col numbers[] = {{"B", fbAuflage}, {"F", fbSpaltenMM}, {"L", fbBrutto}, {"M", fbRabatt}, {"P", fbKNetto},
                           {"R", fbANetto},  {"T", fbANettoSkt}, {"V", fbKPreis}, {"W", fbFreq},   {"X", fbGesamt}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto* r = static_cast<const TKRow*>(rows[i]);
        const int row = int(i) + 3;
        SCOPED_TRACE(row);
        EXPECT_EQ(shown(row, QStringLiteral("A")),
                  (r->IsMain() ? QString() : QStringLiteral("    ")) + r->Buchung->Name);
        for (const Col& c : numbers) {
            TField* f = t.Field(c.ID);
            if (r->GetValue(f, vfCooked1).toString().isEmpty()) {
                EXPECT_TRUE(shown(row, QString::fromLatin1(c.Letters)).isEmpty()) << c.Letters;
                continue;
            }
            EXPECT_NEAR(shown(row, QString::fromLatin1(c.Letters)).toDouble(), r->GetValue(f, vfRaw).toDouble(), 0.001)
                << c.Letters;
        }
        EXPECT_EQ(QDate::fromString(shown(row, QStringLiteral("Y")), QStringLiteral("MM/dd/yyyy")),
                  DecodeDate(r->Buchung->GVon));
    }
}
