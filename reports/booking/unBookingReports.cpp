// reports/booking/unBookingReports.cpp
#include "booking/unBookingReports.h"

#include "booking/unZSetup.h"
#include "kosten/unKFace.h"
#include "streu/unStreuFace.h"
#include "fields/unBuchungFIDs.h"
#include "schalt/unSchaltFace.h"
#include "views/unZView.h"

// ---- the shared matrix ---------------------------------------------------------------------

TFieldRow* TBookingMatrix::TableRow(const TMatrixRow& row) const {
    const auto& all = Face.AllRows();
    // With five table rows, IDs 0 to 4 find a row, while 5 or a negative ID gives null. The
    // position is looked up at each call, so once the table's rows change, Build must run before
    // the lines are read again.
    return row.ID >= 0 && std::size_t(row.ID) < all.size() ? all[std::size_t(row.ID)] : nullptr;
}

QString TBookingMatrix::Caption(const TFieldRow& r) const {
    const TTeilBuchung* b = BuchungOf(r);
    return b ? b->GetInternalValue(fbName).toString() : QString();
}

bool TBookingMatrix::TakesCol(qint32 id) const { return id != fbName && id != fbFix && Face.Fields.GetVisible(id); }

void TBookingMatrix::AddRows() {
    for (const auto& r : Face.Rows())
        NewRow(r->Index(), Caption(*r), nullptr);
}

void TBookingMatrix::Build() {
    Clear();
    // The lines must exist before SortRows, which orders the siblings of each level by
    // GetSortValues.
    AddRows();
    SortRows();
    const TFieldCols& cols = Face.Fields;
    // Columns are added flat, without groups. The last argument left-aligns every kind but fkNum,
    // so figures stand at the right.
    for (qint32 i = 0; i < cols.Count(); ++i)
        if (const TField* f = cols.Get(i); f && TakesCol(f->ID))
            NewCol(f->ID, f->Name, nullptr, f->Kind != fkNum);
}

QVariant TBookingMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    const TFieldRow* r = TableRow(row);
    TField* f = Face.Fields.GetField(col.ID);
    return r && f ? r->GetValue(f, vf) : QVariant(QString());
}

TCompareValues TBookingMatrix::GetSortValues(const TMatrixRow& row) {
    TFieldRow* r = TableRow(row);
    return r ? Face.GetSortValue(r) : TCompareValues{};
}

// ---- cost plan -----------------------------------------------------------------------------

TKOMatrix::TKOMatrix(TKFace& face) : TBookingMatrix(face), KFace(face) {}

// Replaces the base rule entirely: fbName and fbFix are not excluded by ID here, Active alone
// decides.
bool TKOMatrix::TakesCol(qint32 id) const { return KFace.Fields.Active(id); }

// The cast is unchecked: every row of the face, parts included, must be a TKRow.
const TTeilBuchung* TKOMatrix::BuchungOf(const TFieldRow& r) const { return static_cast<const TKRow&>(r).Buchung; }

void TKOMatrix::AddRows() {
    NewRow(GesamtID, QStringLiteral("Gesamt"), nullptr);
    for (const auto& r : KFace.Rows()) {
        TMatrixRow* row = NewRow(r->Index(), Caption(*r), nullptr);
        // A part's Index counts in the same numbering as its booking's, so TableRow finds both.
        // The blanks indent the name under the booking.
        for (const auto& part : r->Children())
            NewRow(part->Index(), QStringLiteral("   ") + Caption(*part), row);
    }
}

QVariant TKOMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    if (row.ID != GesamtID)
        return TBookingMatrix::GetValue(row, col, vf);
    // The total line has no table row, so its figures come from the plan's view and are formatted
    // here without regard to vf. Columns not named below stay empty.
    switch (col.ID) {
    case fbName: return QStringLiteral("Gesamt");
    case fbGesamt: return FormatFloat(QStringLiteral("#,##0.00"), KFace.ZView.GetKosten(kaGesamt));
    case fbGesAuflage:
        // Every booking's circulation as many times as it has dates.
        return FormatFloat(QStringLiteral("#,##"), double(KFace.ZView.GetGebuchteAuflage(fbAuflage, true)));
    default: return QString();
    }
}

TCompareValues TKOMatrix::GetSortValues(const TMatrixRow& row) {
    if (row.ID == GesamtID) {
        TCompareValues keys;
        // The total gets 0 where every other line gets 1, and this key decides before the table's
        // own. Parts get the 1 too, which changes nothing, since only siblings are compared.
        InsertCompareValue(keys, 0, true);
        return keys;
    }
    TCompareValues keys = TBookingMatrix::GetSortValues(row);
    InsertCompareValue(keys, 1, true);
    return keys;
}

// ---- distribution and insertion plans ------------------------------------------------------

TStrMatrix::TStrMatrix(TStreuFace& face) : TBookingMatrix(face), SFace(face) {}

const TTeilBuchung* TStrMatrix::BuchungOf(const TFieldRow& r) const { return static_cast<const TStreuRow&>(r).Buchung; }

TSchMatrix::TSchMatrix(TSchaltFace& face) : TBookingMatrix(face), SFace(face) {}

const TTeilBuchung* TSchMatrix::BuchungOf(const TFieldRow& r) const {
    return static_cast<const TSchaltRow&>(r).Buchung;
}

// ---- reports -------------------------------------------------------------------------------

TBookingReport::TBookingReport(std::unique_ptr<TBookingMatrix> matrix, const QString& title, int headWidth)
    : TCustomReport(std::move(matrix)), Title(title), HeadWidth(headWidth) {
    // SetNew passes Title on, so Title must be initialised first. Called from a constructor, this
    // class's SetNew runs, not an override further down.
    SetNew();
}

// The 1 is the landscape orientation. Init also clears the matrix and the pages, so the report has
// to be built again afterwards.
void TBookingReport::SetNew() { Init(1, Title); }

int TBookingReport::GetWidth(const TMatrixCol* col) {
    // In points; ColWidth multiplies by 10. A table width of 20 gives 80 here and 800 there, a
    // head width of 120 gives 1200.
    return col ? Booking().Face.Fields.GetWidth(col->ID) * 4 : HeadWidth;
}

TKOReport::TKOReport(TKFace& face)
    : TBookingReport(std::make_unique<TKOMatrix>(face), QStringLiteral("Kostenplan"), 120) {}

TStrReport::TStrReport(TStreuFace& face)
    : TBookingReport(std::make_unique<TStrMatrix>(face), QStringLiteral("Streuplan"), 200) {}

TSchReport::TSchReport(TSchaltFace& face)
    : TBookingReport(std::make_unique<TSchMatrix>(face), QStringLiteral("Schaltungsplan"), 120) {}
