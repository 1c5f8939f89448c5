// reports/gebiete/unGAReport.cpp
#include "gebiete/unGAReport.h"

#include "gebiete/unGFace.h"
#include "booking/unZSetup.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "gebiete/unGAReportBlocks.h"
#include "views/unGView.h"

#include <cmath>

namespace {

// Turns the area table into a report matrix: Build makes the columns and one line for each row
// that Passes accepts, while cell values and sort keys are fetched from the table when asked for.
// A matrix row holds just the table index and a name, and RowAt leads from that index back to the
// table row, so the indices must still fit the table. RowAt gives null for an index out of range
// or a row of another type, and its callers each have a fallback for that.
const TGRow* RowAt(const TGFace& face, qint32 index) {
    const auto& all = face.AllRows();
    return index >= 0 && std::size_t(index) < all.size() ? dynamic_cast<const TGRow*>(all[std::size_t(index)])
                                                         : nullptr;
}

} // namespace

// ---- matrix --------------------------------------------------------------------------------

QString TGAMatrix::GetFieldName(const TField& f) const {
    const QString& focused = GFace.GView.ZFocusedName;
    if (f.ID == gvAuflage && !focused.isEmpty())
        return QStringLiteral("Auflage von ") + focused;
    if (f.ID == gvEPaper && !focused.isEmpty())
        return QStringLiteral("E-Paper von ") + focused;
    return f.Name;
}

void TGAMatrix::SetNew() {
    TCustomMatrix::SetNew();
    FieldID = 0;
    Grenze = 0;
    Filter = fiBelegt;
    MultiCopy = false;
}

void TGAMatrix::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkGAMatrix::Section);
    s.WriteDou(bkGAMatrix::Grenze, Grenze);
    s.WriteSma(bkGAMatrix::FieldID, FieldID);
    s.WriteByt(bkGAMatrix::Filter, quint8(Filter));
    s.WriteBoo(bkGAMatrix::MultiCopy, MultiCopy);
    s.WriteEnd(bkGAMatrix::Section);
}

void TGAMatrix::BlockLoad(TBlockStream& s, bool insert) {
    if (s.ID() != bkGAMatrix::Section || insert)
        return;
    // Settings may come in any order; one that is absent keeps its present value, and an unknown
    // ID is passed over.
    while (s.ReadBlock(bkGAMatrix::Section)) {
        switch (s.ID()) {
        case bkGAMatrix::Grenze: {
            double g = Grenze;
            s.ReadDou(bkGAMatrix::Grenze, g);
            // Read into a local first, so that NaN never becomes the limit: v >= NaN is false, and
            // no row would pass.
            if (std::isfinite(g))
                Grenze = g;
            break;
        }
        case bkGAMatrix::FieldID: s.ReadSma(bkGAMatrix::FieldID, FieldID); break;
        case bkGAMatrix::Filter: {
            quint8 f = Filter;
            s.ReadByt(bkGAMatrix::Filter, f);
            // fiGrenze is the last filter, so a stored 2 is ignored. A filter added after it must
            // raise this bound.
            if (f <= fiGrenze)
                Filter = TGAFilter(f);
            break;
        }
        case bkGAMatrix::MultiCopy: s.ReadBoo(bkGAMatrix::MultiCopy, MultiCopy); break;
        default: break;
        }
    }
}

bool TGAMatrix::Passes(qint32 rowIndex) const {
    const TGRow* r = RowAt(GFace, rowIndex);
    if (!r || !r->Basis)
        return false;
    if (Filter == fiBelegt)
        return r->Basis->Art() == GFace.GView.Art && r->Basis->Belegung() != gbNicht;
    // The field ID may come from a stored report and be absent from this table; then no row
    // passes.
    if (GFace.Fields.IndexOf(FieldID) < 0)
        return false;
    bool ok = false;
    const double v = r->GetValue(FieldID, vfRaw).toDouble(&ok);
    // Text or an empty value converts to 0 with ok false; without ok it would pass a limit of 0.
    // The limit itself passes: 500 is listed at a limit of 500.
    return ok && v >= Grenze;
}

void TGAMatrix::Build() {
    Clear();
    const TFieldCols& cols = GFace.Fields;
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        if (f && cols.Active(f->ID))
            NewCol(f->ID, GetFieldName(*f), nullptr, f->Kind != fkNum);
    }
    // Passes has already found a TGRow with a Basis at this index, which the cast and the name
    // below rely on.
    for (const auto& r : GFace.Rows())
        if (Passes(r->Index()))
            NewRow(r->Index(), static_cast<const TGRow&>(*r).Basis->Name(), nullptr);
    SortRows();
}

QVariant TGAMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    const TGRow* r = RowAt(GFace, row.ID);
    return r ? r->GetValue(col.ID, vf) : QVariant(QString());
}

TCompareValues TGAMatrix::GetSortValues(const TMatrixRow& row) {
    // RowAt returns a const row but GetSortValue is given a mutable one; the table itself is held
    // non-const.
    auto* r = const_cast<TGRow*>(RowAt(GFace, row.ID));
    return r ? GFace.GetSortValue(r) : TCompareValues{};
}

// ---- report --------------------------------------------------------------------------------

TGAReport::TGAReport(TGFace& face) : TCustomReport(std::make_unique<TGAMatrix>(face)) { SetNew(); }

void TGAReport::SetNew() { Init(0, QStringLiteral("Gebietsauswahl")); }

// A table width of 18 is one inch and gives 72 points; a null column stands for the line heads.
int TGAReport::GetWidth(const TMatrixCol* col) { return col ? GA().GFace.Fields.GetWidth(col->ID) * 4 : 120; }

QString TGAReport::GetText(const TPartInfo& info) {
    return info.Part == rpTableHead ? TableHeadText(CurrentWE()) : TCustomReport::GetText(info);
}
