// tables/schalt/unSchaltFace.cpp
#include "schalt/unSchaltFace.h"

#include "base/unError.h"
#include "base/unMainRequest.h"
#include "face/unCanvas.h"
#include "face/unClipboard.h"
#include "schalt/unSchaltFaceBlocks.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <cmath>

namespace {

using TDefaultField = TBuchungFace::TDefaultField;

// Shorthands for the last entry of the column table below. The two with fpFix belong to the name
// column and the fix column.
constexpr TFieldProperties SF{fpSiz, fpFix};
constexpr TFieldProperties EF{fpEdi, fpFix};
constexpr TFieldProperties MS{fpMov, fpSiz};
constexpr TFieldProperties SE{fpSiz, fpEdi};
constexpr TFieldProperties MSE{fpMov, fpSiz, fpEdi};

constexpr const char* Datum = "dd.mm.yy - ddd";
// The third section of the format is for zero, so a price of 0 shows as a dash.
constexpr const char* Preis = "#,##0.00;;-";
constexpr const char* Ganz = "#0;;-";

// The insertion plan's columns of a new plan, in their order. Column 58 is the same as the cost
// plan's "Auftragsannahme", captioned "Verkauf" here beside the date of that name.
// clang-format off
const TDefaultField DefaultFields[] = {
    {fbName, "", fkStr, "", 55, true, SF},
    {fbFix, "", fkNum, "#0", 3, true, EF},
    {fbTechnik, "Technik", fkStr, "", 18, false, MS},
    {fbPlatz, "Platzierung", fkStr, "", 18, false, MS},
    {ftErscheinung, "Erscheinung", fkDate, Datum, 16, true, SE},
    {ftAbschluss, "Auftragsannahme", fkDate, Datum, 22, true, MSE},
    {ftAnlieferung, "Druckvorlagen-/Beilagen-Anlieferung", fkDate, Datum, 22, true, MSE},
    {fbZahlung, "Zahlung", fkStr, "", 45, false, MSE},
    {ftTage, "Erscheinungsweise", fkStr, "", 35, true, MSE},
    {fbBrutto, "Brutto [€]", fkNum, Preis, 13, false, MSE},
    {fbKNetto, "Kunden-Netto [€]", fkNum, Preis, 13, false, MSE},
    {fbANetto, "Agentur-Netto [€]", fkNum, Preis, 13, false, MSE},
    {fbANettoSkt, "Agentur-Netto n.Skt.[€]", fkNum, Preis, 13, false, MSE},
    {fbCode, "Orv-Code", fkNum, Ganz, 10, false, MSE},
    {fbZIS, "ZIS-Schlüssel", fkNum, Ganz, 10, false, MSE},
    {fbAuftragsannahme, "Verkauf", fkStr, "", 26, false, MSE},
    {fbBeilAdresse, "Beilagen-Adresse", fkStr, "", 26, false, MSE},
    {fbVertretung, "Verlagsvertretung", fkStr, "", 26, false, MSE},
    {fbDruckunterlagen, "Digitale Druckunterlagen", fkStr, "", 26, false, MSE},
    {fbBKosten, "Beilagen  Kosten (Print+Digital)", fkNum, "#,##0;;-", 9, false, MSE},
    {ftAbschlussTage, "Auftragsannahme [Tage]", fkNum, "#0", 13, false, MS},
    {ftUhrzeit, "Auftragsannahme [Uhrzeit]", fkDate, "hh:nn", 13, false, MS},
    {fbBeilBedingungen, "Beilagen-Bedingungen", fkStr, "", 30, false, MSE},
    {fbVerlag, "Verlag", fkStr, "", 25, false, MS},
};
// clang-format on

bool IsTerminField(qint32 id) { return id == ftErscheinung || id == ftAnlieferung || id == ftAbschluss; }

// How often the import reports its progress: every that many rows.
constexpr int ProgressRows = 10;

} // namespace

// ---- TSchaltRow ------------------------------------------------------------------------------

TSchaltFace& TSchaltRow::SchaltFace() const { return *static_cast<TSchaltFace*>(Face()); }

QVariant TSchaltRow::GetValue(TField* f, TValueFormat vf) const {
    if (!f)
        return {};
    // These columns describe the newspaper, so each date of a booking shows the same value.
    // Without a newspaper the question goes on to the date below.
    if (Basis && (dynamic_cast<TIVWField*>(f) || f->ID == fbPortale))
        return Basis->GetValue(*f, vf);
    // The representative is worked out from the booking and the Nielsen areas of the setup, not
    // read from a stored cell.
    if (f->ID == fbVertretung)
        return Buchung->GetVertretung(SchaltFace().ZView.Setup->Nielsens);
    return Termin->GetValue(*f, vf);
}

void TSchaltRow::SetValue(TField* f, const QVariant& value) {
    // The fix column is let through although CanEditing refuses it: it can be set by a call but is
    // not opened as an editable cell.
    if (!f || !(CanEditing(f) || f->ID == fbFix))
        return;
    TZView& view = SchaltFace().ZView;
    try {
        if (auto* d = dynamic_cast<TDataField*>(f)) {
            // Data columns hold their values under the date's ID, so two dates of one booking can
            // differ. A value the column does not accept is dropped, and the plan's change
            // handling below is not involved.
            if (d->Accepts(value))
                d->SetValue(QString::number(Termin->GetID()), value);
            return;
        }
        // A date field changes this one date; anything else goes to the booking and so concerns
        // the rows of all its dates.
        if (IsTerminField(f->ID))
            view.SetValueTermin(*Termin, f->ID, value);
        else
            view.SetValueBuchung(*Buchung, f->ID, value);
        // The plan is changed and its tables follow, unless a change over several rows runs.
        view.EndChange();
    } catch (const EError&) {
        // The date or booking refuses the value: the cell keeps its own.
    }
}

bool TSchaltRow::CanEditing(TField* f) const {
    if (!f)
        return false;
    // Of the plan's own columns, the payment and the three dates can be edited, besides every data
    // column, whatever the properties in the default table say.
    return f->ID == fbZahlung || IsTerminField(f->ID) || dynamic_cast<TDataField*>(f);
}

// ---- TSchaltFace -----------------------------------------------------------------------------

TSchaltFace::TSchaltFace(TPlan& plan) : TBuchungFace(plan, fiSchaltFace) {
    // Rows stand for dates: they go before a date is freed too.
    Following.push_back(plan.Events().InsertionsChanging.Subscribe([this] { Lock(); }));
}

void TSchaltFace::AddDefaultFields() {
    for (const TDefaultField& d : DefaultFields)
        AddDefaultField(d);
}

void TSchaltFace::SetNew() {
    TFace::SetNew();
    AddDefaultFields();
    AddSortItem(fbName, true);
}

void TSchaltFace::NewRows() {
    ClearRows();
    for (int i = 0; i < ZView.BuchungenCount(); ++i) {
        TBuchung* b = ZView.GetBuchung(i);
        TZBasis* basis = ZView.GetBasis(b->Traeger);
        // One row per date: a booking with three dates gives three rows, one without dates none.
        // The key is the date's ID, under which SetValue and DoImport also store data values.
        for (const auto& t : b->Termine)
            AddRow<TSchaltRow>(nullptr, b, basis, t.get())->SetKey(t->GetID());
    }
}

bool TSchaltFace::ValueFixed(TFieldRow* r, qint32 id) const { return static_cast<TSchaltRow*>(r)->Termin->IsFixed(id); }

// The publication date can be edited but not fixed; the other editable columns can be both.
bool TSchaltFace::CanFixValue(TFieldRow* r, TField* f) const { return f->ID != ftErscheinung && r->CanEditing(f); }

bool TSchaltFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool) {
    // Other columns answer false, which leaves their drawing to the caller.
    if (!r || !f || f->ID != fbFix)
        return false;
    return DrawFixCell(*static_cast<TSchaltRow*>(r)->Buchung, canvas, bounds);
}

QString TSchaltFace::GetClipText(const std::vector<TFieldRow*>& rows) const { return RowsText(rows, QString()); }

void TSchaltFace::ToClipBoard(const std::vector<TFieldRow*>& rows) const { ClipboardSetText(GetClipText(rows)); }

int TSchaltFace::DoImport(std::vector<std::unique_ptr<TField>>& fields) {
    TDataField* code = nullptr;
    TDataField* zis = nullptr;
    TDataField* datum = nullptr;
    // The call also fills the three pointers; one whose column was not imported stays null.
    const std::vector<TDataField*> imported =
        AddImportedColumns(fields, {{fbCode, &code}, {fbZIS, &zis}, {ftErscheinung, &datum}});
    int skipped = 0;
    // Without a date column no row can be placed: the columns still join the table, no dates are
    // made and the answer is 0.
    if (datum) {
        // The rows' dates first, all at once (the booking list is brought up to date once), then
        // each row's values to its date. A row without a newspaper or a date is dropped with its
        // values: a date of day 0 or values gathered under no date would be made up.
        const qint32 count = datum->MaxNumCode();
        // Row numbers and dates are filled in step, so entry i of one belongs to entry i of the
        // other.
        std::vector<qint32> from;
        std::vector<std::pair<qint32, qint32>> dates;
        for (qint32 p = 1; p <= count; ++p) {
            // If there is a code column it alone decides; the other key is not tried for a row
            // whose code finds no newspaper.
            TZBasis* basis = code  ? ZView.GetBasis(code->GetValue(qint64(p)).toInt())
                             : zis ? ZView.GetBasisByZIS(zis->GetValue(qint64(p)).toInt())
                                   : nullptr;
            // The whole part is the day, so 45000.75 becomes day 45000 and the time of day is
            // dropped.
            const qint32 tag = qint32(std::floor(datum->GetValue(qint64(p)).toDouble()));
            if (basis && tag > 0) {
                from.push_back(p);
                dates.emplace_back(basis->Code(), tag);
            }
        }
        // The scope spans the import and ends with this block, before the rows are rebuilt.
        TZUpdateScope update(ZView);
        const std::vector<TTermin*> termine = ZView.SetImportSchaltungen(dates);
        std::size_t next = 0;
        for (qint32 p = 1; p <= count; ++p) {
            if (p % ProgressRows == 0)
                SendProgress(QStringLiteral("Import: %1%").arg(qRound(100.0 * p / count)));
            // Walks both lists side by side. If row 2 of 4 was dropped, from holds 1, 3, 4: row 2
            // does not match the waiting 3 and gets no date, then row 3 takes the second date.
            // This needs from in ascending order and termine in the order of dates.
            const TTermin* termin = next < from.size() && from[next] == p ? termine[next++] : nullptr;
            if (!termin)
                ++skipped;
            const QString row = QString::number(p);
            for (TDataField* d : imported) {
                // The value is copied to the date's ID before the row number, a key used just
                // during the import, is emptied. For a skipped row only the emptying happens.
                if (termin)
                    d->SetValue(QString::number(termin->GetID()), d->GetValue(row));
                d->SetValue(row, QString());
            }
        }
    }
    // The rows are built last, when the new dates and their values are in place.
    NewRows();
    return skipped;
}

void TSchaltFace::BlockStore(TBlockStream& s) const { BlockStoreIn(s, bkSchaltFace::Section); }

void TSchaltFace::BlockLoad(TBlockStream& s, bool insert) {
    // Loading without insert first restores the default columns and sorting, so nothing of the
    // former layout remains; an insert adds to what is there.
    if (!insert)
        SetNew();
    BlockLoadIn(s, bkSchaltFace::Section, insert, ZView.MAView);
}
