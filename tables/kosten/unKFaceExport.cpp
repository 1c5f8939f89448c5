// tables/kosten/unKFaceExport.cpp
// The two exports of the cost plan: the sheet with live formulas for the computed cost columns,
// and the semicolon-separated bookings export.
#include "kosten/unKFace.h"

#include "base/unColor.h"
#include "base/unError.h"
#include "fields/unBuchungFIDs.h"
#include "office/unExcelSheet.h"
#include "refdata/unZRecs.h"
#include "views/unZView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

// ---- the sheet -----------------------------------------------------------------------------

// Columns the formulas refer to: they get a column of the sheet even while hidden in the table.
constexpr qint32 FormulaRefs[] = {fbBrutto,   fbRabatt,    fbBonus,     fbNachlass, fbKNetto,  fbMVG,
                                  fbANetto,   fbSkonto,    fbANettoSkt, fbKPreis,   fbFreq,    fbGesamt,
                                  fbProv,     fbMMPreis,   fbBeilPreis, fbHoehe,    fbSpalten, fbATFaktor,
                                  fbZuschlag, fbSpaltenMM, fbBKosten,   fbBPrint,   fbBDigital};
// The columns the sheet computes, checked against the program's values.
constexpr qint32 FormulaColumns[] = {fbBrutto, fbKNetto, fbANetto, fbANettoSkt, fbKPreis, fbGesamt, fbSpaltenMM};

// The formulas round to two decimals, so a real difference is at least 0.01 and fails, while
// floating point noise such as 855.0000001 against 855 passes.
constexpr double Tolerance = 0.001;

bool Contains(std::span<const qint32> ids, qint32 id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The sheet's column of each table column that gets one, in the table's column order.
struct TSheetCol {
    // Points into the face's column catalogue and is not owned, so the catalogue must not change
    // while the sheet is written.
    TField* Field;
    QString Letters;
    // False for a column that is placed only because formulas refer to it; it is filled like the
    // others and hidden at the end.
    bool Visible;
};

// Builds the sheet in two passes over the same columns and rows. The letters of the columns are
// settled first, because a formula may point to a column further right. The first pass writes
// values and formulas, the second reads the computed results back and compares them with the
// program's. The object keeps references to the face, the rows and the sheet, so it must not
// outlive them.
class TKostenSheet {
public:
    TKostenSheet(const TKFace& face, const std::vector<TFieldRow*>& rows, TExcelSheet& sheet)
        : Face(face), Rows(rows), Sheet(sheet) {}

    void Write() {
        PlaceColumns();
        for (const TSheetCol& c : Cols)
            FirstPass(c);
        // Starts only after the first pass has filled all columns: a formula read earlier could
        // still refer to cells that are empty.
        for (const TSheetCol& c : Cols)
            SecondPass(c);
        Sheet.AutoFit();
        for (const TSheetCol& c : Cols)
            if (!c.Visible)
                Sheet.HideColumn(c.Letters);
        // The data starts in row 3, so the captions and totals in rows 1 and 2 and the first
        // column stay in view.
        Sheet.FreezePanes(QStringLiteral("B3"));
    }

private:
    void PlaceColumns() {
        QString letters;
        const TFieldCols& fields = Face.Fields;
        for (qint32 i = 0; i < fields.Count(); ++i) {
            const TFieldCol& col = fields.Col(i);
            // The fix and lock marks get no column. A hidden column is skipped too, unless it is
            // in FormulaRefs, for without it the formulas that name it could not be made.
            if (col.ID == fbFix || col.ID == fbSchutz || !(col.Visible || Contains(FormulaRefs, col.ID)))
                continue;
            // The letters advance only for a column that is placed, so skipped columns leave no
            // gap in the sheet.
            letters = NextExcelColumn(letters);
            Cols.push_back({fields.Get(i), letters, col.Visible});
            Letters[col.ID] = letters;
        }
    }

    // Row 0 of the rows is sheet row 3, below the captions and the totals.
    static int SheetRow(std::size_t i) { return int(i) + 3; }
    // Answers an empty string for an ID without a column, among them the 0 that BasisColumn gives
    // for no cost basis. Formula passes the emptiness on, and CellValue then falls back to the
    // row's value.
    QString Address(qint32 id, int row) const {
        const auto it = Letters.find(id);
        return it == Letters.end() ? QString() : it->second + QString::number(row);
    }
    // The formula with every "%s" replaced by the address of the column in the row; empty when a
    // column has no place in the sheet.
    QString Formula(const char* pattern, std::initializer_list<qint32> ids, int row) const {
        // The IDs fill the placeholders from left to right, so a column used twice must be listed
        // twice and the list needs exactly one ID for each "%s". With the columns at F and K,
        // "=%s*%s" in row 5 becomes "=F5*K5".
        QString f = QString::fromLatin1(pattern);
        for (qint32 id : ids) {
            const QString a = Address(id, row);
            const qsizetype at = f.indexOf(QLatin1String("%s"));
            if (a.isEmpty() || at < 0)
                return {};
            f.replace(at, 2, a);
        }
        return f;
    }
    // Column F from row 4 to 6 gives "=round(sum(F4:F6),2)". The first arg call fills both places
    // of %1.
    static QString SumFormula(const QString& letters, int from, int to) {
        return QStringLiteral("=round(sum(%1%2:%1%3),2)").arg(letters).arg(from).arg(to);
    }
    // The column of a cost basis; 0 for none.
    static qint32 BasisColumn(TKostenart k) { return KostenartFeld(k); }

    // The cell's content as the sheet computes it, else the row's value.
    QVariant CellValue(const TSheetCol& c, const TKRow& r, int row, const QVariant& raw) const {
        const TTeilBuchung& b = *r.Buchung;
        const TZSetup& setup = *Face.ZView.Setup;
        // Decides between the two kinds of formula: a row with a price of its own is calculated
        // from its own figures, one without takes the sum of its parts.
        const bool own = b.EigenPreis();
        // The parts of a booking without a price of its own follow its row: it adds them up.
        const auto sum = [&]() -> QString {
            // Relies on the rows holding all parts directly below their booking: a main row at
            // sheet row 5 with three parts sums rows 6 to 8. A part, or a booking without parts,
            // gets an empty formula and so keeps its raw value.
            const std::size_t parts = b.Haupt->Teile.size();
            return b.IsMain() && parts > 0 ? SumFormula(c.Letters, row + 1, row + int(parts)) : QString();
        };
        QString formula;
        switch (c.Field->ID) {
        case fbName: return b.IsMain() ? raw : QVariant(QStringLiteral("    ") + raw.toString());
        case fbMAData: return r.GetValue(c.Field, vfCooked1);
        // For taBE the quantity counts in thousands: 50000 at a price of 80 with a surcharge of
        // 100 gives 50 * 80 + 100 = 4100. Otherwise factor, columns and height are multiplied and
        // rounded to a whole number before the price is applied, as in the fbSpaltenMM formula; 1
        // * 2 * 100.4 counts as 201.
        case fbBrutto:
            if (!own)
                formula = sum();
            else if (b.Art == taBE)
                formula = Formula("=round(%s/1000*%s+%s,2)", {fbBKosten, fbBeilPreis, fbZuschlag}, row);
            else
                formula = Formula("=round(round(%s*%s*%s,0)*%s+%s,2)",
                                  {fbATFaktor, fbSpalten, fbHoehe, fbMMPreis, fbZuschlag}, row);
            break;
        // The discounts apply one after the other and are not added up: 1000 with 10, 5 and 0
        // percent gives 855, not 850.
        case fbKNetto:
            formula = own ? Formula("=round(%s*(1-%s/100)*(1-%s/100)*(1-%s/100),2)",
                                    {fbBrutto, fbRabatt, fbBonus, fbNachlass}, row)
                          : sum();
            break;
        // Starts again from the gross amount instead of the rounded fbKNetto cell, so that nothing
        // is rounded twice. 1000 with 10, 5, 0 and 15 percent gives 726.75.
        case fbANetto:
            formula = own ? Formula("=round(%s*(1-%s/100)*(1-%s/100)*(1-%s/100)*(1-%s/100),2)",
                                    {fbBrutto, fbRabatt, fbBonus, fbNachlass, fbMVG}, row)
                          : sum();
            break;
        case fbANettoSkt: formula = own ? Formula("=round(%s*(1-%s/100),2)", {fbANetto, fbSkonto}, row) : sum(); break;
        // The commission may be taken from another basis than the price it is added to: 704.95
        // plus 15 percent of 855 gives 833.20. If either setting names no column, the formula is
        // empty and the program's value is written.
        case fbKPreis:
            formula = own ? Formula("=round(%s+%s*%s/100,2)",
                                    {BasisColumn(setup.KPBasis), BasisColumn(setup.ProvBasis), fbProv}, row)
                          : sum();
            break;
        case fbGesamt:
            // A total on itself would be a circular reference: the value stands then.
            if (setup.GesBasis != kaGesamt)
                formula = Formula("=%s*%s", {fbFreq, BasisColumn(setup.GesBasis)}, row);
            break;
        case fbSpaltenMM: formula = Formula("=round(%s*%s*%s,0)", {fbATFaktor, fbSpalten, fbHoehe}, row); break;
        default: return raw;
        }
        // An empty formula means that a column it needs has no place, or that the row has nothing
        // to add up.
        return formula.isEmpty() ? raw : QVariant(formula);
    }

    void Put(const TSheetCol& c, const QString& address, const QVariant& v) {
        const qint32 id = c.Field->ID;
        if (id == fbGVon || id == fbGBis) {
            // A booking without a validity shows "-", as the table does, not the first day of the calendar.
            if (v.toDouble() == 0) {
                Sheet.SetCell(address, QStringLiteral("-"));
                return;
            }
            // Written as a number with a date format, so that the sheet can sort and calculate
            // with it.
            Sheet.SetCell(address, v.toDouble());
            Sheet.DateFormat(address, c.Field->Format);
            return;
        }
        // Formulas arrive here as strings and go through unchanged. Anything that is not a string
        // is turned into a double, so a null value would become 0.
        const bool text = v.typeId() == QMetaType::QString;
        Sheet.SetCell(address, text ? v : QVariant(v.toDouble()));
        // fbMAData comes as its display text from CellValue, so a number format has no use there.
        if (id != fbMAData && !c.Field->Format.isEmpty())
            Sheet.NumberFormat(address, c.Field->Format);
    }

    void FirstPass(const TSheetCol& c) {
        const qint32 id = c.Field->ID;
        if (id != fbName)
            Sheet.SetCell(c.Letters + QLatin1Char('1'), c.Field->Name);
        // Row 2 carries the totals line: its label stands in the name column, which has no caption
        // in row 1, and its only sum in the fbGesamt column.
        if (id == fbName) {
            Sheet.SetCell(c.Letters + QLatin1Char('2'), QStringLiteral("Gesamt"));
        } else if (id == fbGesamt) {
            const QString total = c.Letters + QLatin1Char('2');
            // Ten rows take up sheet rows 3 to 12, hence the last row is the number of rows plus
            // 2.
            Sheet.SetCell(total, SumFormula(c.Letters, 3, int(Rows.size()) + 2));
            Sheet.NumberFormat(total, c.Field->Format);
            Sheet.SetFontColor(total, clBlue);
        }
        for (std::size_t i = 0; i < Rows.size(); ++i) {
            const auto& r = *static_cast<const TKRow*>(Rows[i]);
            const QString address = c.Letters + QString::number(SheetRow(i));
            // Caught for each cell, so one value that cannot be made marks its own cell and the
            // rest of the sheet is still written.
            try {
                // Tests the displayed text, so a cell that looks empty in the table stays empty
                // instead of showing 0. The second pass makes the same test and leaves these cells
                // alone.
                if (r.GetValue(c.Field, vfCooked1).toString().isEmpty())
                    continue;
                Put(c, address, CellValue(c, r, SheetRow(i), r.GetValue(c.Field, vfRaw)));
            } catch (const std::exception&) {
                Sheet.SetCell(address, QStringLiteral("Fehler!"));
            }
        }
    }

    void SecondPass(const TSheetCol& c) {
        const qint32 id = c.Field->ID;
        const bool computed = Contains(FormulaColumns, id);
        // From the last row up: the parts are settled before their main rows add them up.
        for (std::size_t i = Rows.size(); i-- > 0;) {
            const auto& r = *static_cast<const TKRow*>(Rows[i]);
            const QString address = c.Letters + QString::number(SheetRow(i));
            try {
                if (r.GetValue(c.Field, vfCooked1).toString().isEmpty())
                    continue;
                if (computed) {
                    const QVariant raw = r.GetValue(c.Field, vfRaw);
                    const QVariant sheet = Sheet.GetCell(address);
                    // A result that is missing, is not a number or is off by more than Tolerance
                    // is replaced by the program's value. For 855, a sheet result of 855.0004
                    // stays and turns blue, while 855.01 is overwritten with the plain number.
                    if (sheet.isValid() && sheet.typeId() == QMetaType::Double &&
                        std::abs(sheet.toDouble() - raw.toDouble()) <= Tolerance)
                        Sheet.SetFontColor(address, clBlue);
                    else
                        Put(c, address, raw);
                }
                // Comes after the check, so that red for a fixed value wins over the blue of a
                // confirmed formula.
                if (r.Buchung->IsFixed(id))
                    Sheet.SetFontColor(address, clRed);
            } catch (const std::exception&) {
                Sheet.SetCell(address, QStringLiteral("Fehler!"));
            }
        }
    }

    const TKFace& Face;
    const std::vector<TFieldRow*>& Rows;
    TExcelSheet& Sheet;
    std::vector<TSheetCol> Cols;
    // Keyed by column ID and filled by PlaceColumns; hidden columns are in it too, as formulas
    // refer to them.
    std::map<qint32, QString> Letters;
};

// ---- the bookings export -------------------------------------------------------------------

// The abbreviations of tariff kinds and colours in the export.
QString TarifArtKurz(TTarifArt a) {
    // Indexed by the value of TTarifArt, so the order must follow that enum.
    static const std::array<const char*, TarifArtCount> Names{"-",  "AN", "AH", "AB", "TH", "TB", "TE", "TT",
                                                              "BE", "1S", "S2", "S3", "S4", "..", "PT", "PA",
                                                              "TO", "FR", "ST", "TS", "KF", "IM"};
    return std::size_t(a) < Names.size() ? QString::fromLatin1(Names[a]) : QStringLiteral("-");
}

QString FarbeKurz(int farbe) {
    static const std::array<const char*, FarbeCount> Names{"-", "sw", "1Zf", "2Zf", "4c"};
    // Only the lower seven bits name the colour; 0x84 is looked up as 4 and gives "4c".
    const int f = farbe & 0x7F;
    return f < FarbeCount ? QString::fromLatin1(Names[std::size_t(f)]) : QStringLiteral("-");
}

// The tariff number: the folder of the newspaper's tariff whose validity starts on the booking's.
QString TarifNummer(const TTeilBuchung& b) {
    // The first folder with the same start of validity wins.
    for (const TTarifMappe m : ZRecs<TTarifMappe>(zkTarifMappe, b.Traeger))
        if (m.GVon() == b.GVon)
            return ZText(m.Mappe());
    return QStringLiteral("-");
}

// One cell of a line: one line for every booking row, ";" separating the cells.
QString Cell(QString text) {
    text.replace(u';', u',');
    // The pair is replaced before the single characters, otherwise one line break would leave two
    // blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// A cell of the export: the display text of a table column, or a value of the booking.
struct TExportCell {
    const char* Header; // null: the column's caption
    qint32 ID;          // the column; 0 for a value of the booking
    qint32 Value;       // which value of the booking
};

// Starts at 1 because 0 in the Value field of ExportCells means that the cell comes from a table
// column. The order of the cells in a line follows ExportCells, not this enum.
enum : qint32 {
    evBuchung = 1,
    evTarifNr,
    evTarif,
    evOrtspreis,
    evTarifArt,
    evMail,
    evBuchbar,
    evTarifID,
    evFarbe,
    evMasse,
    evBeilagenTsd,
    evBDigital,
    evBPrint,
};

// clang-format off
constexpr TExportCell ExportCells[] = {
    {"Buchung", 0, evBuchung},
    {nullptr, fbCode, 0},
    {nullptr, fbZIS, 0},
    {"Name", fbName, 0},
    {nullptr, fbFormat, 0},
    {nullptr, fbGVon, 0},
    {"Tarif-Nr", 0, evTarifNr},
    {"Tarif", 0, evTarif},
    {nullptr, fbTage, 0},
    {"Ortspreis", 0, evOrtspreis},
    {nullptr, fbBrutto, 0},
    {nullptr, fbMVG, 0},
    {nullptr, fbFreq, 0},
    {nullptr, fbTermine, 0},
    {nullptr, fbHinweis, 0},
    {"Tarifart", 0, evTarifArt},
    {nullptr, fbAuftragsannahme, 0},
    {"Auftragsannahme-Mail", 0, evMail},
    {"Talmo buchbar", 0, evBuchbar},
    {"msw Tarif-ID", 0, evTarifID},
    {nullptr, fbPlatz, 0},
    {"Farbe", 0, evFarbe},
    {nullptr, fbSpalten, 0},
    {nullptr, fbHoehe, 0},
    {nullptr, fbBreite, 0},
    {nullptr, fbATFaktor, 0},
    {nullptr, fbSpaltenMM, 0},
    {nullptr, fbMMPreis, 0},
    {nullptr, fbZuschlag, 0},
    {nullptr, fbNachlass, 0},
    {"Masse [g]", 0, evMasse},
    {"Beilagen [Tsd]", 0, evBeilagenTsd},
    {nullptr, fbBeilPreis, 0},
    {"Beilagen (Digital)", 0, evBDigital},
    {"Beilagen (Print)", 0, evBPrint},
};
// clang-format on
static_assert(std::size(ExportCells) == 35);

QString BookingValue(const TTeilBuchung& b, qint32 value) {
    switch (value) {
    // Taken from the main booking, so the lines of the parts carry the same number as the booking
    // they belong to.
    case evBuchung: return QString::number(b.Haupt->ID);
    case evTarifNr: return TarifNummer(b);
    case evTarif: return b.GetInternalValue(fbTarifDokument).toString();
    case evOrtspreis: return b.Ortspreis ? QStringLiteral("J") : QStringLiteral("N");
    case evTarifArt: return TarifArtKurz(b.Art);
    case evMail: return b.GetInternalValue(fbBuchungsMail).toString();
    case evBuchbar: return b.GetInternalValue(fbBuchbar).toString();
    case evTarifID: return b.GetInternalValue(fbTarifID).toString();
    case evFarbe: return FarbeKurz(b.GetInternalValue(fbFarbe).toInt());
    case evMasse: return QString::number(b.Masse);
    // Shown in thousands: 12500 becomes 12.5 in the local notation. The third section of the
    // format turns a zero into "-".
    case evBeilagenTsd: return FormatFloat(QStringLiteral("#0.0;;-"), b.GetInternalValue(fbBKosten).toDouble() / 1000);
    case evBDigital: return FormatFloat(QStringLiteral("#,##0;;-"), b.GetInternalValue(fbBDigital).toDouble());
    case evBPrint: return FormatFloat(QStringLiteral("#,##0;;-"), b.GetInternalValue(fbBPrint).toDouble());
    default: return {};
    }
}

QString ExportLine(const TKRow& r) {
    QStringList cells;
    for (const TExportCell& c : ExportCells) {
        if (c.ID == 0) {
            cells << Cell(BookingValue(*r.Buchung, c.Value));
            continue;
        }
        // A column missing from the catalogue yields "-" instead of being left out, so a line
        // keeps its 35 cells and stays aligned with the header.
        TField* f = r.Fields()->GetField(c.ID);
        cells << (f ? Cell(r.GetValue(f, vfCooked1).toString()) : QStringLiteral("-"));
    }
    return cells.join(u';');
}

} // namespace

void TKFace::ToExcel(const std::vector<TFieldRow*>& rows, TExcelSheet& sheet) const {
    try {
        // Failures in single cells are handled inside the passes. What arrives here concerns the
        // sheet itself, for instance when even the error mark cannot be written.
        TKostenSheet(*this, rows, sheet).Write();
    } catch (const EError& e) {
        RaiseError(QStringLiteral("Zugriff auf Excel nicht möglich. ") + e.Message());
    } catch (const std::exception& e) {
        RaiseError(QStringLiteral("Zugriff auf Excel nicht möglich. ") + QString::fromLocal8Bit(e.what()));
    }
}

QStringList TKFace::GetExport() const {
    QStringList header;
    for (const TExportCell& c : ExportCells) {
        if (c.Header) {
            header << QString::fromUtf8(c.Header);
            continue;
        }
        const TField* f = Fields.GetField(c.ID);
        header << (f ? Cell(f->Name) : QStringLiteral("-"));
    }
    QStringList lines{header.join(u';')};
    // Goes through the face's own rows and not a list from the caller, so the export does not
    // depend on what a tab shows or has selected.
    for (const auto& top : Rows()) {
        lines << ExportLine(*static_cast<const TKRow*>(top.get()));
        for (const auto& part : top->Children())
            lines << ExportLine(*static_cast<const TKRow*>(part.get()));
    }
    return lines;
}
