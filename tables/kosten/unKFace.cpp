// tables/kosten/unKFace.cpp
#include "kosten/unKFace.h"

#include "base/unError.h"
#include "base/unMainRequest.h"
#include "kosten/unKFaceBlocks.h"
#include "face/unCanvas.h"
#include "face/unClipboard.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <algorithm>

namespace {

using TDefaultField = TBuchungFace::TDefaultField;

// The sets shared by DefaultFields. Name and Mark carry fpFix and no fpMov; the sets starting with
// M carry fpMov and no fpFix, and differ from each other only in fpEdi and fpTot. MST is used by
// the TAP columns, which AddDefaultFields builds itself.
constexpr TFieldProperties Name{fpSiz, fpEdi, fpFix};
constexpr TFieldProperties Mark{fpEdi, fpFix};
constexpr TFieldProperties MS{fpMov, fpSiz};
constexpr TFieldProperties MSE{fpMov, fpSiz, fpEdi};
constexpr TFieldProperties MST{fpMov, fpSiz, fpTot};
constexpr TFieldProperties MSET{fpMov, fpSiz, fpEdi, fpTot};

constexpr const char* Zahl = "#,##0;;-";
constexpr const char* Preis = "#,##0.00;;-";
constexpr const char* Ganz = "#0;;-";
constexpr const char* Datum = "dd.mm.yy";

// The cost plan's columns of a new plan, in their order; the circulation columns of the
// publishers' association follow "Talmo-Kopfverlag" year by year (TAPColumns).
// clang-format off
const TDefaultField DefaultFields[] = {
    {fbName, "", fkStr, "", 55, true, Name},
    {fbFix, "", fkNum, "#0", 3, true, Mark},
    {fbSchutz, "", fkNum, "#0", 3, true, Mark},
    {fbAuflage, "Auflage [Tsd]", fkNum, Zahl, 8, true, MSE},
    {fbHoehe, "Höhe [mm]", fkNum, Ganz, 9, false, MSE},
    {fbBreite, "Breite [mm]", fkNum, "#0.0;;-", 9, false, MSE},
    {fbSeitenAnteil, "Seiten-Anteil", fkNum, "#0.000;;-", 9, false, MSE},
    {fbSpalten, "Spalten", fkNum, Ganz, 9, false, MSE},
    {fbATFaktor, "A/T-Faktor", fkNum, "#0.0000;;-", 9, false, MSE},
    {fbSpaltenMM, "Spalten-MM", fkNum, Ganz, 9, false, MSE},
    {fbFormat, "Format", fkStr, "", 18, false, MS},
    {fbZeitungsart, "Zeitungsart", fkStr, "", 18, false, MS},
    {fbTechnik, "Technik", fkStr, "", 18, true, MSE},
    {fbPlatz, "Platzierung", fkStr, "", 45, false, MSE},
    {fbTage, "Tage", fkStr, "", 10, false, MS},
    {fbKosten, "Kosten", fkStr, "", 26, true, MSE},
    {fbMMPreis, "Anz.-Preis [€/mm]", fkNum, Preis, 10, false, MSE},
    {fbBeilPreis, "Beil.-Preis [€/Tsd]", fkNum, Preis, 10, false, MSE},
    {fbZuschlag, "Zuschlag [€]", fkNum, Preis, 13, false, MSE},
    {fbAufschlag, "Aufschlag [€]", fkNum, Preis, 13, false, MSE},
    {fbBrutto, "Brutto [€]", fkNum, Preis, 13, true, MSET},
    {fbRabatt, "Rabatt [%]", fkNum, Preis, 8, true, MSE},
    {fbBonus, "Bonus [%]", fkNum, Preis, 8, false, MSE},
    {fbNachlass, "Nachlass [%]", fkNum, Preis, 8, true, MSE},
    {fbKNetto, "Kunden-Netto [€]", fkNum, Preis, 13, false, MSET},
    {fbMVG, "MVG [%]", fkNum, Zahl, 6, true, MSE},
    {fbANetto, "Agentur-Netto [€]", fkNum, Preis, 13, true, MSET},
    {fbSkonto, "Skonto [%]", fkNum, Preis, 8, true, MSE},
    {fbANettoSkt, "Agentur-Netto n.Skt.[€]", fkNum, Preis, 13, true, MSET},
    {fbProv, "Agentur-Prov. [%]", fkNum, "#,##0.000;;-", 8, false, MSE},
    {fbKPreis, "Kunden-Preis [€]", fkNum, Preis, 13, false, MSET},
    {fbFreq, "Freq.", fkNum, Zahl, 6, true, MSET},
    {fbGesamt, "Gesamt [€]", fkNum, Preis, 15, true, MSET},
    {fbGesMM, "Gesamt [mm]", fkNum, Ganz, 9, false, MSE},
    {fbHinweis, "Hinweis", fkStr, "", 45, false, MSE},
    {fbAbschlussRabatt, "Abschluss-Rabatt[%]", fkNum, Preis, 13, false, MSE},
    {fbAbschlussSkonto, "Abschluss-Skonto[%]", fkNum, Preis, 13, false, MSE},
    {fbZahlung, "Zahlung", fkStr, "", 45, false, MSE},
    {fbGVon, "Gültig von", fkDate, Datum, 12, false, MSE},
    {fbGBis, "Gültig bis", fkDate, Datum, 12, false, MSE},
    {fbGesAuflage, "Gesamt-Auflage", fkNum, Zahl, 11, false, MSE},
    {fbCode, "Orv-Code", fkNum, Ganz, 10, false, MSE},
    {fbZIS, "ZIS-Schlüssel", fkNum, Ganz, 10, false, MSE},
    {fbMAData, "MA-Daten", fkStr, "", 10, false, MSE},
    {fbSatzspiegel, "Satzspiegel", fkStr, "", 26, false, MSE},
    {fbAuftragsannahme, "Auftragsannahme", fkStr, "", 26, false, MSE},
    {fbDruckunterlagen, "Digitale Druckunterlagen", fkStr, "", 26, false, MSE},
    {fbBeilAdresse, "Beilagen-Adresse", fkStr, "", 26, false, MSE},
    {fbBeilTechnik, "Beilagen-Technik", fkStr, "", 26, false, MSE},
    {fbVertretung, "Verlagsvertretung", fkStr, "", 26, false, MSE},
    {fbTermine, "Termine", fkStr, "", 26, false, MS},
    {fbPortale, "Nachrichten-Portale", fkStr, "", 30, false, MS},
    {fbNatVermarkter, "Nationaler Vermarkter", fkStr, "", 15, false, MS},
    {fbKopfverlag, "Talmo-Kopfverlag", fkStr, "", 15, false, MS},
    // the TAP columns come here
    {fbBuchbar, "Talmo buchbar", fkStr, "", 9, false, MS},
    {fbDigital, "Talmo Digital", fkStr, "", 30, false, MS},
    {fbBKosten, "Beilagen Kosten (Print+Digital)", fkNum, Zahl, 9, false, MSE},
    {fbBPrint, "Beilagen (Print)", fkNum, Zahl, 9, false, MSE},
    {fbBDigital, "Beilagen (Digital)", fkNum, Zahl, 9, false, MSE},
    {fbVerlag, "Verlag", fkStr, "", 25, false, MS},
};
// clang-format on

constexpr int TAPFirstYear = 2019;

// Fields older plans have and the cost plan no longer: the insert circulation in thousands.
constexpr qint32 RetiredFields[] = {fbBKostenTsd};

} // namespace

// ---- TKRow ---------------------------------------------------------------------------------

TKFace& TKRow::KFace() const { return *static_cast<TKFace*>(Face()); }

// The order of the tests decides who answers: a calculated column works on the row's other values,
// an IVW column asks the newspaper, and what is left goes to the booking.
QVariant TKRow::GetValue(TField* f, TValueFormat vf) const {
    if (auto* m = dynamic_cast<TMathField*>(f)) {
        // The formula hands its operands back as const fields while GetMathValue takes a plain
        // pointer, hence the const_cast. Each operand is read from this same row.
        const double v = m->GetValue([this](const TField& x) { return GetMathValue(const_cast<TField*>(&x)); });
        return FormatNumValue(f->GetFormat(), vf, v);
    }
    // A row without a newspaper falls through here, so its IVW columns are answered by the booking
    // too.
    if (Basis && dynamic_cast<TIVWField*>(f))
        return Basis->GetValue(*f, vf);
    // The booking cannot answer this column alone: the result depends on the Nielsens in the
    // view's setup, so they are passed in. The requested format vf plays no part here.
    if (f->ID == fbVertretung)
        return Buchung->GetVertretung(KFace().ZView.Setup->Nielsens);
    return Buchung->GetValue(*f, vf);
}

// fbFix and fbSchutz are let through even where CanEditing refuses them. Any other column that may
// not be edited, and a null field, is ignored without a message.
void TKRow::SetValue(TField* f, const QVariant& value) {
    if (!f || !(CanEditing(f) || f->ID == fbFix || f->ID == fbSchutz))
        return;
    try {
        if (auto* d = dynamic_cast<TDataField*>(f)) {
            // A data column keeps its values itself, under the booking's DataFieldID. A value it
            // does not accept leaves the cell as it was, and in both cases the return keeps the
            // value away from the booking and skips EndChange.
            if (d->Accepts(value))
                d->SetValue(QString::number(Buchung->DataFieldID()), value);
            return;
        }
        TZView& view = KFace().ZView;
        view.SetValueBuchung(*Buchung, f->ID, value);
        // The plan and its tables follow, unless a change over several rows is running.
        view.EndChange();
    } catch (const EError&) {
        // The booking refuses the value: the cell keeps its own.
    }
}

// The booking decides for its own columns. Data columns can be edited in every row, and fbFreq
// also in a main row whose booking says no.
bool TKRow::CanEditing(TField* f) const {
    if (!f)
        return false;
    return Buchung->CanEditing(f->ID) || dynamic_cast<TDataField*>(f) || (f->ID == fbFreq && IsMain());
}

// ---- TKFace --------------------------------------------------------------------------------

TKFace::TKFace(TPlan& plan) : TBuchungFace(plan, fiKFace) {}

void TKFace::AddDefaultFields() {
    for (const TDefaultField& d : DefaultFields) {
        // The TAP columns are slipped in just before fbBuchbar, so removing or moving that entry
        // in DefaultFields removes or moves them as well.
        if (d.ID == fbBuchbar)
            for (int year = 0; year < 5; ++year)
                for (int capped = 0; capped < 2; ++capped)
                    AddField(fbTAPFirst + 2 * year + capped, capped ? fkStr : fkNum,
                             QStringLiteral("TAP-Auflage lt. VMV %1%2")
                                 .arg(capped ? QStringLiteral("begrenzt ") : QString())
                                 .arg(TAPFirstYear + year),
                             QString::fromUtf8(Zahl), 9, false, MST);
        AddDefaultField(d);
    }
}

// The base class resets first, then come the columns, then the sort item that refers to one of
// them. No rows are added here; NewRows does that.
void TKFace::SetNew() {
    TFace::SetNew();
    AddDefaultFields();
    AddSortItem(fbName, true);
}

// Builds one top-level row per booking of the view, with a child row for each of its parts. Rows
// point to bookings and parts they do not own, so they have to be built anew before a removed
// booking could be reached through its old row.
void TKFace::NewRows() {
    ClearRows();
    // Traeger is looked up as a newspaper only when MTyp is 1. Other rows get a null Basis, which
    // GetValue and BasisToRow have to allow for.
    const auto basisOf = [this](const TTeilBuchung& b) { return b.MTyp == 1 ? ZView.GetBasis(b.Traeger) : nullptr; };
    for (int i = 0; i < ZView.BuchungenCount(); ++i) {
        TBuchung* b = ZView.GetBuchung(i);
        TKRow* row = AddRow<TKRow>(nullptr, b, basisOf(*b));
        row->SetKey(b->ID);
        for (const auto& p : b->Teile)
            AddRow<TKRow>(row, p.get(), basisOf(*p))->SetKey(p->ID);
    }
}

// Compares addresses, not IDs, so a copy of a booking finds nothing. It walks AllRows() because a
// part sits in a child row.
TKRow* TKFace::GetRow(const TTeilBuchung* b) const {
    for (TFieldRow* r : AllRows())
        if (static_cast<TKRow*>(r)->Buchung == b)
            return static_cast<TKRow*>(r);
    return nullptr;
}

TKRow* TKFace::BasisToRow(const TZBasis* basis) const {
    // Rows without a newspaper hold a null Basis; without this test a null argument would return
    // the first of them.
    if (!basis)
        return nullptr;
    // If several bookings use the same newspaper, the first one in row order is returned.
    for (const auto& r : Rows())
        if (static_cast<TKRow*>(r.get())->Basis == basis)
            return static_cast<TKRow*>(r.get());
    return nullptr;
}

// Any state other than bsGesetzt turns into bsGesetzt, so the first toggle sets the protection
// whatever the state was before.
void TKFace::ToggleSchutz(TBuchung& b) { ZView.SetSchutz(b, b.Schutz == bsGesetzt ? bsNicht : bsGesetzt, true); }

bool TKFace::ValueFixed(TFieldRow* r, qint32 id) const { return static_cast<TKRow*>(r)->Buchung->IsFixed(id); }

// Asks the booking and not the row, so the extra cases of TKRow::CanEditing, data columns and
// fbFreq in a main row, do not count here. Both r and f must be set.
bool TKFace::CanFixValue(TFieldRow* r, TField* f) const { return static_cast<TKRow*>(r)->Buchung->CanEditing(f->ID); }

bool TKFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool) {
    if (!r || !f)
        return false;
    const TTeilBuchung& b = *static_cast<TKRow*>(r)->Buchung;
    if (f->ID == fbFix)
        return DrawFixCell(b, canvas, bounds);
    if (f->ID != fbSchutz)
        return false;
    // A part draws no mark but still returns true like its main booking, so the cell counts as
    // handled and stays without a glyph.
    if (b.IsMain())
        DrawStateGlyph(canvas, bounds, b.Haupt->Schutz == bsGesetzt ? sgYellow : sgEmpty);
    return true;
}

// Takes the base class's keys, which run parallel to the sort items, and exchanges only the value
// of the fbTechnik key for its vfCooked3 form. The rest of that key is left as the base class set
// it.
TCompareValues TKFace::GetSortValue(TFieldRow* r) {
    TCompareValues keys = TFace::GetSortValue(r);
    if (keys.empty())
        return keys;
    TField* technik = Fields.GetField(fbTechnik);
    for (std::size_t i = 0; i < SortItems().size() && i < keys.size(); ++i)
        if (SortItems()[i].Id == fbTechnik && technik)
            keys[i].Value = r->GetValue(technik, vfCooked3);
    return keys;
}

QStringList TKFace::ToText(const std::vector<TFieldRow*>& rows, QChar sep) const {
    return RowLines(rows, QString(), sep, {fbFix, fbSchutz});
}

void TKFace::ToClipBoard(const std::vector<TFieldRow*>& rows) const {
    QString text;
    // Every line ends with CR LF, the last one included: two rows give two line ends.
    for (const QString& line : ToText(rows, u'\t'))
        text += line + QStringLiteral("\r\n");
    ClipboardSetText(text);
}

// Takes over imported columns whose values are still stored under import row numbers 1 to count.
// Each row is matched to a newspaper through a code or ZIS column, gets a booking from the view,
// and has its values moved to that booking's DataFieldID. Returns the number of rows left out.
int TKFace::DoImport(std::vector<std::unique_ptr<TField>>& fields) {
    TDataField* code = nullptr;
    TDataField* zis = nullptr;
    const std::vector<TDataField*> columns = AddImportedColumns(fields, {{fbCode, &code}, {fbZIS, &zis}});
    const TDataField* key = zis ? zis : code;
    // Without a key column count is 0: no value is moved and nothing is reported as dropped, but
    // the columns stay added and the rows are still rebuilt.
    const qint32 count = key ? std::max(key->MaxNumCode(), 0) : 0;

    // Every row's values are taken out first and then written to their bookings: a booking's row
    // code may be the number of an import row still to come.
    struct TMove {
        qint64 Target;
        std::vector<QVariant> Values;
    };
    std::vector<TMove> moves;
    moves.reserve(std::size_t(count));
    int dropped = 0;
    {
        // The inner braces end this scope before the values are written and the rows rebuilt, so
        // both happen after the view's update is over.
        TZUpdateScope update(ZView);
        for (qint32 p = 1; p <= count; ++p) {
            // Reports on every tenth row only: with 200 rows, row 50 shows 25%.
            if (p % 10 == 0)
                SendProgress(
                    QStringLiteral("Import: %1%").arg(FormatFloat(QStringLiteral("0"), double(p) / count * 100)));
            const TZBasis* b = code ? ZView.GetBasis(code->GetValue(qint64(p)).toInt())
                                    : ZView.GetBasisByZIS(zis->GetValue(qint64(p)).toInt());
            const TBuchung* booking = b ? ZView.SetImportBuchung(b->Code()) : nullptr;
            // The -1 is only a placeholder, since a move without a booking is never kept.
            TMove m{booking ? booking->DataFieldID() : -1, {}};
            const QString row = QString::number(p);
            for (TDataField* d : columns) {
                // A cell the row left empty moves nothing: a number column answers an integer 0 then.
                const QVariant v = d->GetValue(qint64(p));
                // In a column that is not text only a double counts as filled, so an imported 0.0
                // is moved while the integer 0 of an empty cell is not.
                const bool empty = d->Kind == fkStr ? v.toString().isEmpty() : v.typeId() != QMetaType::Double;
                // An empty cell still gets an invalid entry, because Values is read by column
                // index later.
                m.Values.push_back(empty ? QVariant() : v);
                // Clearing has to come before any writing. If row 1 belonged to DataFieldID 3 and
                // were written at once, row 3 would first lose its own value and then the clearing
                // would wipe the moved one. Dropped rows are cleared too.
                d->SetValue(row, QString());
            }
            if (booking)
                moves.push_back(std::move(m));
            else
                ++dropped;
        }
    }
    // Should two import rows lead to the same booking, the later row's filled cells win, and its
    // empty cells leave the earlier values alone.
    for (const TMove& m : moves)
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (m.Values[i].isValid())
                columns[i]->SetValue(QString::number(m.Target), m.Values[i]);
    if (dropped > 0)
        SendProgress(QStringLiteral("Import: %1 %2 ohne gefundene Zeitung ausgelassen")
                         .arg(dropped)
                         .arg(dropped == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen")));
    // SetImportBuchung may have changed the view's bookings, so the rows are built from them
    // again.
    NewRows();
    return dropped;
}

void TKFace::BlockStore(TBlockStream& s) const { BlockStoreIn(s, bkKFace::Section); }

void TKFace::BlockLoad(TBlockStream& s, bool insert) {
    // A normal load starts from the default columns and sorting; an insert keeps the columns the
    // face already has.
    if (!insert)
        SetNew();
    BlockLoadIn(s, bkKFace::Section, insert, ZView.MAView);
    // After an insert no sort item is left, neither from the block nor from before.
    if (insert)
        ClearSortItems();
    // Must follow BlockLoadIn, which can bring these columns back from the block.
    for (qint32 id : RetiredFields)
        Fields.FreeField(id);
    // Files of older versions show the captions of today.
    if (TField* f = Fields.GetField(fbBKosten)) {
        f->Name = QStringLiteral("Beilagen Kosten (Print+Digital)");
        f->Format = QString::fromUtf8(Zahl);
    }
    // Name and format overwrite what the block brought and repeat the entry in DefaultFields, so a
    // change there has to be made here as well. The same holds for fbBKosten above.
    if (TField* f = Fields.GetField(fbBreite)) {
        f->Name = QStringLiteral("Breite [mm]");
        f->Format = QStringLiteral("#0.0;;-");
    }
}
