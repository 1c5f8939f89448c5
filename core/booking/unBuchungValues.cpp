// The value interface of booking rows by column ID: built-in values, the display of any column
// with its marks and blanks, and the planner's edits kept as fixed values.
#include "booking/unBuchung.h"

#include "booking/unBasisValue.h"
#include "fields/unFields.h"
#include "refdata/unZRecs.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "base/unMainRequest.h"

#include <array>
#include <cmath>

namespace {

// A status outside 0 to 2 falls back to the first text, so both 0 and 7 show "nein".
QString BookingStatusText(int status) {
    static const char* const Texts[3] = {"nein", "ja", "situativ"};
    return QString::fromLatin1(Texts[status >= 0 && status <= 2 ? status : 0]);
}

// A document of the tariff data: a ".pdf" name lies under the maker's documents, any other
// text is shown as it stands; "-" for none.
QString DocumentText(const QString& doc) {
    // Text made of blanks alone counts as no document.
    if (doc.trimmed().isEmpty())
        return QStringLiteral("-");
    // The ending is tested on a trimmed, lower-case copy, so " Preise.PDF " counts as a PDF; the
    // text returned or looked up keeps its own case and blanks.
    if (!doc.trimmed().toLower().endsWith(QLatin1String(".pdf")))
        return doc;
    // A PDF name for which no address comes back shows "-" like a missing document, not the bare
    // file name.
    const QString url = TariffDocumentUrl(doc);
    return url.isEmpty() ? QStringLiteral("-") : url;
}

// Tells a real zero from a cell that merely converts to 0. Strings are refused first, so the text
// "0" stays visible, and invalid or null values are no zero either.
bool IsNumericZero(const QVariant& v) {
    if (v.typeId() == QMetaType::QString || !v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

// What the planner may do with a booking column and when the tables leave its cell blank: how
// an edit is stored, whether the row allows it, and on which rows the cell shows nothing.
enum TStoreKind : quint8 { skNone, skText, skDouble, skInteger };
enum TEditRule : quint8 {
    erNever,
    erAlways,
    erOwnPrice,    // rows with a price of their own
    erOwnSize,     // rows with a size of their own
    erAdPrice,     // ads, on every row but a booking with parts
    erInsertPrice, // inserts, on every row but a booking with parts
    erContract,    // on the booking of one newspaper, on the parts of a group
};
enum TBlankRule : quint8 {
    brNever,
    brNoOwnPrice,     // rows without a price of their own
    brNoOwnSize,      // rows without a size of their own
    brPart,           // parts
    brPartNoOwnPrice, // parts without a price of their own
};

// One line of the rule list. The ID decides the slot in RuleTable; the defaults describe a column
// that has no rule.
struct TColumnRule {
    qint32 ID = 0;
    TStoreKind Store = skNone;
    TEditRule Edit = erNever;
    TBlankRule Blank = brNever;
};

// clang-format off
constexpr TColumnRule ColumnRules[] = {
    {fbName,            skText,    erAlways,      brNever},
    {fbFix,             skNone,    erNever,       brPart},
    {fbSchutz,          skNone,    erNever,       brPart},
    {fbTechnik,         skText,    erAlways,      brNever},
    {fbKosten,          skText,    erAlways,      brNever},
    {fbBrutto,          skDouble,  erOwnPrice,    brPartNoOwnPrice},
    {fbHinweis,         skText,    erAlways,      brNever},
    {fbRabatt,          skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbBonus,           skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbNachlass,        skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbMVG,             skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbANetto,          skNone,    erNever,       brPartNoOwnPrice},
    {fbSkonto,          skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbZahlung,         skText,    erAlways,      brNever},
    {fbANettoSkt,       skNone,    erNever,       brPartNoOwnPrice},
    {fbKPreis,          skNone,    erNever,       brPartNoOwnPrice},
    {fbFreq,            skNone,    erNever,       brPart},
    {fbGesamt,          skNone,    erNever,       brPart},
    {fbProv,            skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbMMPreis,         skDouble,  erAdPrice,     brNever},
    {fbBeilPreis,       skDouble,  erInsertPrice, brNever},
    {fbHoehe,           skInteger, erOwnSize,     brNoOwnSize},
    {fbBreite,          skInteger, erOwnSize,     brNoOwnSize},
    {fbSpalten,         skInteger, erOwnSize,     brNoOwnSize},
    {fbATFaktor,        skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbGesMM,           skNone,    erNever,       brNoOwnSize},
    {fbZuschlag,        skDouble,  erOwnPrice,    brNoOwnPrice},
    {fbSpaltenMM,       skInteger, erOwnSize,     brNoOwnSize},
    {fbSeitenAnteil,    skNone,    erNever,       brNoOwnSize},
    {fbPlatz,           skText,    erAlways,      brNever},
    {fbAufschlag,       skDouble,  erOwnPrice,    brNever},
    {fbAbschlussRabatt, skNone,    erContract,    brNever},
    {fbAbschlussSkonto, skNone,    erContract,    brNever},
    {fbBKosten,         skDouble,  erOwnPrice,    brNever},
    {fbBPrint,          skDouble,  erOwnPrice,    brNever},
    {fbBDigital,        skDouble,  erOwnPrice,    brNever},
};
// clang-format on

// The rules by column ID; columns not listed are neither stored, nor edited, nor blanked.
constexpr auto RuleTable = [] {
    // The array ends at fbBDigital, the highest ID it can hold. As the table is built at compile
    // time, a rule with a larger ID stops the build; the size then has to follow the new highest
    // ID.
    std::array<TColumnRule, fbBDigital + 1> t{};
    for (const TColumnRule& r : ColumnRules)
        t[std::size_t(r.ID)] = r;
    return t;
}();

// IDs below zero or beyond the table get the default rule, so callers may pass the ID of any
// column without checking it first.
TColumnRule RuleOf(qint32 fid) {
    return fid >= 0 && fid < qint32(RuleTable.size()) ? RuleTable[std::size_t(fid)] : TColumnRule{};
}

} // namespace

// ---- values by column ID ---------------------------------------------------------------------

TAdresse TTeilBuchung::GetAdresse() const {
    // The marketer of the row's own newspaper goes first, the marketer of the group second. A
    // newspaper without a marketer address does not end the search but passes it on to the group.
    if (const TTraeger t = TraegerRec())
        if (const TAdresse a = MarketerAddress(t, IsBeilage()))
            return a;
    if (Haupt->NLGruppe != 0)
        if (const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, Haupt->NLGruppe))
            if (const TAdresse a = ZRec<TAdresse>(zkAdresse, g.Vermarkter()))
                return a;
    if (IsMain())
        for (const auto& p : Haupt->Teile) {
            const TAdresse a = p->GetAdresse();
            if (!a)
                break;
            return a;
        }
    return {};
}

qint32 TTeilBuchung::RowCode() const {
    // The newspaper, for a group booking the group's newspaper.
    if (MTyp == 1 && Traeger != 0)
        return Traeger;
    // The group's newspaper stands in on the main row alone; a part without a newspaper of its own
    // gets 0, as does a group whose record is not found.
    if (IsMain() && Haupt->NLGruppe != 0)
        if (const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, Haupt->NLGruppe))
            return qint32(g.Traeger());
    return 0;
}

double TTeilBuchung::BreiteValue() const {
    // Billed columns fixed by the planner: the width of those columns.
    const double spalten = FixedOr(fbSpalten, KostenSpalten);
    // The width is worked out anew when the fixed columns differ from the computed ones. With
    // KostenSpalten 2 and a fixed 3 it is the width of 3 columns; a fixed 2 leaves Breite as it
    // is.
    return spalten != KostenSpalten ? ColumnWidth(Traeger, qint32(spalten), Textseite) : Breite;
}

// Finds the value in three steps: the planner's fixed value, then the week columns and built-in
// columns, then the base values of the newspaper. The result carries neither marks nor blanks;
// GetValue adds those.
QVariant TTeilBuchung::GetInternalValue(qint32 fid) const {
    // The fixed value must be tested before anything else, or an edit would not show. An entry
    // holding an invalid QVariant counts as not fixed: SetValue stores one when a cell is emptied.
    if (const QVariant* fixed = FixedValues.Find(fid); fixed && fixed->isValid())
        return *fixed;
    const double termine = double(Haupt->Termine.size());
    // The distance from fbWocheFirst is the index of the week in the plan period.
    if (fid >= fbWocheFirst && fid <= fbWocheLast) {
        // The week's days of the plan period on which the booking has no date.
        const qint32 monday = qint32(std::floor(CurrentSetup().WeekMonday(fid - fbWocheFirst)));
        // The text starts with all seven day letters from Monday on, and days without a date are
        // struck out: dates on Tuesday and Saturday give "-D---S-".
        QString s = QStringLiteral("MDMDFSS");
        for (int i = 0; i < 7; ++i)
            if (!Haupt->GetTermin(monday + i))
                s[i] = u'-';
        return s;
    }
    switch (fid) {
    case fbName: return Name;
    // Shown in thousands, rounded to a whole number: 12700 gives 13. In the usual rounding mode a
    // half goes to the even neighbour, so 12500 gives 12.
    case fbAuflage: return qint64(std::nearbyint(double(GetAnzAuflage()) / 1000));
    case fbFix: return int(Haupt->Fix);
    case fbSchutz: return int(Haupt->Schutz);
    case fbFormat: {
        // With SFArt set and no beNoSF error the column shows "-"; otherwise the type of the
        // newspaper is named.
        if (SFArt != sfNone && !Errors.Contains(beNoSF))
            return QStringLiteral("-");
        const TTraeger t = TraegerRec();
        return t ? FormatTypeNameShort(t.Typ()) : QStringLiteral("-");
    }
    case fbZeitungsart: {
        const TTraeger t = TraegerRec();
        return t ? PaperKindText(t.Art(), true) : QStringLiteral("-");
    }
    case fbCode: return RowCode();
    case fbZIS: {
        const TTraeger t = TraegerRec();
        return MTyp == 1 && t ? t.ZIS() : 0;
    }
    case fbMAData: return MTyp == 1 ? CurrentMAView().Data().GetStateStr(Traeger) : QString();
    case fbTechnik: return TechnikStr();
    case fbKosten: return KostenStr();
    case fbBrutto: return GetKosten(kaBrutto);
    case fbHinweis: return GetHinweis(false);
    case fbRabatt: return Rabatt;
    case fbBonus: return Bonus;
    case fbNachlass: return Nachlass;
    case fbKNetto: return GetKosten(kaKNetto);
    case fbMVG: return MVG;
    case fbANetto: return GetKosten(kaANetto);
    case fbSkonto: return Skonto;
    case fbZahlung: return Zahlung;
    case fbANettoSkt: return GetKosten(kaANettoSkt);
    case fbKPreis: return GetKosten(kaKPreis);
    case fbFreq: return qint32(Haupt->Termine.size());
    case fbGesamt: return GetKosten(kaGesamt);
    case fbProv: return Prov;
    // The product is formed in double and converted afterwards: a circulation of 400000 on 6 dates
    // gives 2400000. Without dates it is 0.
    case fbGesAuflage: return qint64(double(GetAnzAuflage()) * termine);
    case fbMMPreis: return GetAnzMMPreis();
    case fbBeilPreis: return IsBeilage() ? Preis : 0.0;
    case fbHoehe: return Hoehe;
    case fbBreite: return BreiteValue();
    case fbSpalten: return KostenSpalten;
    case fbATFaktor: return KostenFaktor;
    case fbGesMM: return qint64(double(GetMM()) * termine);
    case fbGVon: return GVon;
    case fbSatzspiegel: return ZStoreLoaded() ? ColumnsText(Traeger) : QString();
    case fbAuftragsannahme: return AddressText(GetAdresse(), u':');
    case fbFarbe: return int(Farbe);
    case fbWE: return WE;
    // For a page fraction without a fixed millimetre price the row's price is counted into the
    // surcharge: Zuschlag 10 and Preis 500 give 510. Once fbMMPreis is fixed, Zuschlag stands
    // alone.
    case fbZuschlag: return IsPageFraction(Art) && !IsFixed(fbMMPreis) ? Zuschlag + Preis : Zuschlag;
    case fbSpaltenMM: return GetMM();
    case fbSeitenAnteil: return GetSeitenAnteil();
    case fbPlatz: return Platz;
    case fbDruckunterlagen: return AddressText(GetAdresse(), u'M');
    case fbTermine: {
        QStringList dates;
        for (const auto& t : Haupt->Termine)
            dates << FormatDateTime(QStringLiteral("dd.mm.yyyy"), t->Erscheinung);
        return dates.join(u';');
    }
    case fbTage: return WeekdaysText(Tage);
    case fbAufschlag: return GetAufschlag();
    case fbGBis: return GBis;
    case fbAbschlussRabatt:
    case fbAbschlussSkonto: {
        // The newspaper of the whole booking comes first. A group booking has none, so there the
        // row's own newspaper is asked, which matches the rows CanEditing opens for the contract
        // columns.
        const qint32 code = Haupt->Traeger != 0 ? Haupt->Traeger : Traeger;
        return fid == fbAbschlussRabatt ? AskContractDiscount(code) : AskContractCashDiscount(code);
    }
    case fbBeilBedingungen: return MTyp == 1 && ZStoreLoaded() ? InsertAddressName(Traeger) : QString();
    case fbBKosten: return BKosten;
    case fbBPrint: return BPrint;
    case fbBDigital: return BDigital;
    case fbBuchungsMail: {
        const TAdresse a = GetAdresse();
        const QString mail = a ? ZText(a.Buchung()) : QString();
        return mail.isEmpty() ? QStringLiteral("-") : mail;
    }
    case fbTarifID: {
        const TTarifDatei d = ZRec<TTarifDatei>(zkTarifDatei, Mappe);
        return d ? d.Wert() : 0;
    }
    case fbTarifDokument: {
        // Without SFArt, or with the beNoSF error, the document comes from the tariff file of the
        // row. Otherwise it is looked up among the records of the booking's newspaper.
        if (SFArt == sfNone || Errors.Contains(beNoSF)) {
            const TTarifDatei d = ZRec<TTarifDatei>(zkTarifDatei, Mappe);
            return d ? DocumentText(ZText(d.Datei())) : QStringLiteral("-");
        }
        QString doc;
        // The record must have the same GVon as the row. The loop runs to the end, so of several
        // matches the last one counts; without a match the text stays empty and shows as "-".
        for (const TSFDokument d : ZRecs<TSFDokument>(zkSFDokument, Haupt->Traeger))
            if (d.GVon() == GVon)
                doc = ZText(d.Dokument());
        return DocumentText(doc);
    }
    case fbBuchbar: {
        const TTraeger t = TraegerRec();
        // A missing newspaper and a missing record both lead to status 0 and so to "nein".
        const TZISBuchung z = t ? ZRec<TZISBuchung>(zkZISBuchung, t.ZIS()) : TZISBuchung();
        return BookingStatusText(z ? z.Status() : 0);
    }
    default: {
        const QVariant v = GetBasisValue(Traeger, fid);
        // These two columns are blank on rows whose MTyp is not 1, whatever the base value is.
        if ((fid == fbPortale || fid == fbDigital) && MTyp != 1)
            return QString();
        return v;
    }
    }
}

QVariant TTeilBuchung::GetMAValue(const TMAField& f) const {
    // The gross price goes in as the planner fixed it, otherwise as GetKosten(kaBrutto) computes
    // it, so the result follows an edited price.
    return CurrentMAView().GetZResult(f.GId, Traeger, f.Schaltung,
                                      FixedOr(fbBrutto, [this] { return GetKosten(kaBrutto); }), f.MAResult);
}

// Turns the column's value into what the cell shows. The order counts: raw values leave first,
// blanks come before marks, and the columns with marks of their own before the general formatting.
QVariant TTeilBuchung::GetValue(const TField& f, TValueFormat vf) const {
    const QVariant v = f.RowValue(*this);
    // Raw values skip the blanking, so GetMathValue still calculates with a number that the cell
    // hides.
    if (vf == vfRaw)
        return v;

    bool blank = false;
    switch (RuleOf(f.ID).Blank) {
    case brNever: break;
    case brNoOwnPrice: blank = !EigenPreis(); break;
    case brNoOwnSize: blank = !EigenGroesse(); break;
    case brPart: blank = !IsMain(); break;
    case brPartNoOwnPrice: blank = !IsMain() && !EigenPreis(); break;
    }
    // In a text column a numeric zero means nothing to show, while in number columns it stays a
    // value.
    if (blank || (f.Kind == fkStr && IsNumericZero(v)))
        return QString();

    // The star exists in vfCooked3 alone; in the other formats the mark is an empty string and the
    // code below runs unchanged.
    const QString mark = vf == vfCooked3 ? QStringLiteral("*") : QString();
    const QString format = f.GetFormat();
    // A gross price with a hint gets one star, and a second one when the row also has errors.
    if (f.ID == fbBrutto && !GetHinweis(false).isEmpty())
        return (Errors.Empty() ? QString() : mark) + mark + FormatNumValue(format, vf, v).toString();
    if (f.ID == fbTechnik && IsMain() && Haupt->MultiPlatz())
        return mark + v.toString();
    // The star tells that the contract, not the planner, supplies the discount; a fixed value of
    // the same column removes it. On the frequency it shows RabattPlus.
    if ((f.ID == fbFreq && IsMain() && Haupt->RabattPlus) ||
        (f.ID == fbSkonto && AbschlussArten.Contains(aaSkonto) && !IsFixed(fbSkonto)) ||
        (f.ID == fbRabatt && AbschlussArten.Contains(aaRabatt) && !IsFixed(fbRabatt)))
        return mark + FormatNumValue(format, vf, v).toString();
    // A date of 0 means no limit is set and would otherwise be formatted as a real day.
    if (f.ID == fbGVon || f.ID == fbGBis)
        return v.toDouble() == 0 ? QVariant(QStringLiteral("-")) : FormatDateValue(format, vf, v);
    if (f.Kind == fkDate && !format.isEmpty())
        return FormatDateValue(format, vf, v);
    return FormatNumValue(format, vf, v);
}

// Text that is no number counts as 0.
double TTeilBuchung::GetMathValue(const TField& f) const { return GetValue(f, vfRaw).toDouble(); }

bool TTeilBuchung::IsFixed(qint32 fid) const { return FixedValues.Contains(fid); }

bool TTeilBuchung::CanEditing(qint32 fid) const {
    // A booking with parts carries its millimetre and insert prices on the parts, so the main row
    // is closed for them.
    const bool mainWithParts = IsMain() && !Haupt->Teile.empty();
    switch (RuleOf(fid).Edit) {
    case erNever: return false;
    case erAlways: return true;
    case erOwnPrice: return EigenPreis();
    case erOwnSize: return EigenGroesse();
    case erAdPrice: return !mainWithParts && !IsBeilage();
    case erInsertPrice: return !mainWithParts && IsBeilage();
    case erContract:
        // The contract of a single newspaper lies on its booking, that of a group on its members.
        return Haupt->Traeger != 0 ? IsMain() : !IsMain();
    }
    return false;
}

// Stores an edit by the rule of its column. CanEditing is not asked here, and columns without a
// store kind are passed over, among them the contract columns that CanEditing can open.
void TTeilBuchung::SetValue(qint32 fid, const QVariant& value) {
    const TStoreKind kind = RuleOf(fid).Store;
    if (kind == skNone)
        return;
    // Emptying a cell takes the edit back: GetInternalValue skips the invalid entry and gives the
    // computed value again.
    if (IsEmptyCell(value)) {
        FixedValues.SetValue(fid, QVariant());
        return;
    }
    if (kind == skText) {
        FixedValues.SetValue(fid, value.toString());
        return;
    }
    // An input that is no number leaves the value as it was.
    double v = 0;
    if (!CellToNumber(value, v))
        return;
    // Integer columns are rounded but still stored as double: 12.6 becomes 13.0.
    FixedValues.SetValue(fid, kind == skInteger ? double(RoundHalf(v)) : v);
}
