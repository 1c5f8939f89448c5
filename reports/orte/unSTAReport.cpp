// reports/orte/unSTAReport.cpp
#include "orte/unSTAReport.h"

#include "files/unBlockStream.h"
#include "orte/unOGFace.h"
#include "orte/unSTAReportBlocks.h"
#include "views/unOView.h"

#include <algorithm>

namespace {

// Builds and draws a report that pairs locations with their member municipalities, grouped by
// either side, nested or flat. Build makes the columns, then turns the table's location rows and
// their children into matrix rows. Values are fetched later: GetValue resolves a row ID to a table
// row or an entry of Gemeinden, and a column ID to a field and a side. The switches StandortGebiet
// and Hier decide what those IDs mean, so changing one needs a new Build.
const TGBasis* GemeindeOf(const TOGRow& member) {
    const auto* c = dynamic_cast<const TOBasisChild*>(member.Basis);
    return c ? c->GetGBasis() : nullptr;
}

} // namespace

// ---- matrix --------------------------------------------------------------------------------

bool TStaMatrix::Passes(const TOGRow& member) const {
    const TOBasis* loc = member.OBasis();
    return !NurKern || (loc && member.Basis->Code() == loc->KernGem);
}

const TOGRow* TStaMatrix::TableRow(const TMatrixRow& row) const {
    // Top rows of the nested report by municipality carry positions in Gemeinden, counted from 0
    // just like positions in AllRows. Without this exit, municipality 3 would be read as table row
    // 3.
    if (!StandortGebiet && Hier && !row.Parent)
        return nullptr;
    const auto& rows = OGFace.AllRows();
    return row.ID >= 0 && std::size_t(row.ID) < rows.size() ? static_cast<const TOGRow*>(rows[std::size_t(row.ID)])
                                                            : nullptr;
}

qint32 TStaMatrix::FieldID(qint32 colID, bool* ortSide) {
    if (ortSide)
        *ortSide = colID >= StaOrtBase;
    // The higher base has to be tested first, because a location ID exceeds the lower base too:
    // 2000007 gives field 7, 1000007 also gives field 7, and a plain 7 stays 7.
    return colID >= StaOrtBase ? colID - StaOrtBase : colID >= StaGemBase ? colID - StaGemBase : colID;
}

void TStaMatrix::SetNew() {
    TCustomMatrix::SetNew();
    StandortGebiet = true;
    NurKern = false;
    Hier = true;
}

void TStaMatrix::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkStaMatrix::Section);
    s.WriteBoo(bkStaMatrix::StandortGebiet, StandortGebiet);
    s.WriteBoo(bkStaMatrix::NurKern, NurKern);
    s.WriteBoo(bkStaMatrix::Hier, Hier);
    s.WriteEnd(bkStaMatrix::Section);
}

void TStaMatrix::BlockLoad(TBlockStream& s, bool insert) {
    // On insert nothing is read, so the current settings stay. A switch whose block is absent
    // keeps the value it had before loading.
    if (s.ID() != bkStaMatrix::Section || insert)
        return;
    while (s.ReadBlock(bkStaMatrix::Section)) {
        switch (s.ID()) {
        case bkStaMatrix::StandortGebiet: s.ReadBoo(bkStaMatrix::StandortGebiet, StandortGebiet); break;
        case bkStaMatrix::NurKern: s.ReadBoo(bkStaMatrix::NurKern, NurKern); break;
        case bkStaMatrix::Hier: s.ReadBoo(bkStaMatrix::Hier, Hier); break;
        default: break;
        }
    }
}

void TStaMatrix::BuildCols() {
    const TFieldCols& cols = OGFace.Fields;
    if (!Hier) {
        if (StandortGebiet)
            NewCol(StaGemBase + 1, QStringLiteral("Gemeinde"), nullptr, true);
        else
            NewCol(StaOrtBase + 1, QStringLiteral("Standort"), nullptr, true);
    }
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        if (!f || !cols.Active(f->ID))
            continue;
        const bool left = f->Kind != fkNum;
        if (Hier) {
            NewCol(f->ID, f->Name, nullptr, left);
            continue;
        }
        // An active field gives two columns, the outer side first. Field 7 becomes 2000007 and
        // 1000007, so GetValue can tell the sides apart by the ID alone.
        const auto ort = [&] { NewCol(StaOrtBase + f->ID, f->Name + QStringLiteral("(Standort)"), nullptr, left); };
        const auto gem = [&] { NewCol(StaGemBase + f->ID, f->Name + QStringLiteral("(Gemeinde)"), nullptr, left); };
        if (StandortGebiet) {
            ort();
            gem();
        } else {
            gem();
            ort();
        }
    }
}

void TStaMatrix::BuildByLocation() {
    for (const auto& l : OGFace.Rows()) {
        const auto& loc = static_cast<const TOGRow&>(*l);
        // The location row is made before its members are filtered, so the nested report keeps a
        // location with no passing member. The flat report has rows for members only and drops it.
        TMatrixRow* parent = Hier ? NewRow(loc.Index(), loc.Basis->Name(), nullptr) : nullptr;
        for (const auto& m : loc.Children()) {
            const auto& member = static_cast<const TOGRow&>(*m);
            if (!Passes(member))
                continue;
            if (Hier)
                NewRow(member.Index(), QStringLiteral("   ") + member.Basis->Name(), parent);
            else
                NewRow(member.Index(), loc.Basis->Name(), nullptr);
        }
    }
}

void TStaMatrix::BuildByMunicipality() {
    // Members by municipality, in the order of first appearance.
    std::vector<std::vector<const TOGRow*>> members;
    for (const auto& l : OGFace.Rows())
        for (const auto& m : l->Children()) {
            const auto& member = static_cast<const TOGRow&>(*m);
            const TGBasis* g = GemeindeOf(member);
            if (!g || !Passes(member))
                continue;
            // Gemeinden and members grow together, so one index serves both. With two
            // municipalities known, a new one gives at = 2, equal to the size, and index 2 is
            // valid after both pushes.
            const auto at = std::size_t(std::find(Gemeinden.begin(), Gemeinden.end(), g) - Gemeinden.begin());
            if (at == Gemeinden.size()) {
                Gemeinden.push_back(g);
                members.emplace_back();
            }
            members[at].push_back(&member);
        }
    // The members of each municipality in the order of AllRows.
    for (std::size_t i = 0; i < Gemeinden.size(); ++i) {
        auto& list = members[i];
        std::sort(list.begin(), list.end(), [](const TOGRow* a, const TOGRow* b) { return a->Index() < b->Index(); });
        TMatrixRow* parent = Hier ? NewRow(qint32(i), Gemeinden[i]->Name(), nullptr) : nullptr;
        for (const TOGRow* member : list) {
            if (Hier)
                NewRow(member->Index(), QStringLiteral("   ") + member->OBasis()->Name(), parent);
            else
                NewRow(member->Index(), member->Basis->Name(), nullptr);
        }
    }
}

void TStaMatrix::Build() {
    Clear();
    // Must be emptied before rows are made, since municipality rows use positions in it. After a
    // build by location it stays empty, so a row ID that matches no table row yields an empty text
    // in GetValue.
    Gemeinden.clear();
    BuildCols();
    if (StandortGebiet)
        BuildByLocation();
    else
        BuildByMunicipality();
    SortRows();
}

QVariant TStaMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    bool ortSide = false;
    TField* f = OGFace.Fields.GetField(FieldID(col.ID, &ortSide));
    if (!f)
        return QString();
    const TOGRow* r = TableRow(row);
    if (!r) {
        // A municipality of the hierarchical report by municipality.
        if (row.ID < 0 || std::size_t(row.ID) >= Gemeinden.size())
            return QString();
        return Gemeinden[std::size_t(row.ID)]->GetValue(*f, vf);
    }
    // The location's value: every column of a member row in the hierarchical report by
    // municipality, the location side of the flat report.
    const bool location = Hier ? !StandortGebiet && row.Parent : ortSide;
    // In the nested report by location both levels use their own Basis: the location for a top
    // row, the municipality for a member.
    const TGBasis* b = location ? r->OBasis() : r->Basis;
    return b ? b->GetValue(*f, vf) : QVariant(QString());
}

TCompareValues TStaMatrix::GetSortValues(const TMatrixRow& row) {
    TCompareValues keys;
    const auto& items = OGFace.SortItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const TMatrixCol* col = GetCol(it->Id);
        InsertCompareValue(keys, col ? GetValue(row, *col, vfRaw) : QVariant(row.Name), it->Asc);
    }
    return keys;
}

// ---- report --------------------------------------------------------------------------------

TStaReport::TStaReport(TOGFace& face) : TCustomReport(std::make_unique<TStaMatrix>(face)) { SetNew(); }

void TStaReport::SetNew() {
    Init(0, QString());
    Params.InitFont(rpLineHead, QStringLiteral("Tahoma"), 9, TFontRec::fsBold, clBlack);
}

int TStaReport::GetWidth(const TMatrixCol* col) {
    // FieldID drops the base of the side, so both flat columns of a field are equally wide: a
    // field width of 18 gives 72. A null column means the line head.
    return col ? Sta().OGFace.Fields.GetWidth(TStaMatrix::FieldID(col->ID)) * 4 : 130;
}

// Works from the broadest case down: flat rows are plain, top rows bold, and members plain if the
// filter leaves only core municipalities or if they are locations. What remains is a member under
// its location, bold only when its code is the location's KernGem.
bool TStaReport::PlainLineHead(const TMatrixRow& row) const {
    const TStaMatrix& m = Sta();
    if (!m.Hier)
        return true;
    if (!row.Parent)
        return false;
    if (m.NurKern || !m.StandortGebiet)
        return true;
    const TOGRow* r = m.TableRow(row);
    const TOBasis* loc = r ? r->OBasis() : nullptr;
    return !loc || r->Basis->Code() != loc->KernGem;
}

QString TStaReport::GetText(const TPartInfo& info) {
    const auto code = [](TReportSection rs) { return TRepParam::RSToFont(rs); };
    const TStaMatrix& m = Sta();
    if (info.Part == rpTableHead) {
        QString caption = Params.TableHead;
        if (caption.isEmpty())
            caption = m.StandortGebiet ? QStringLiteral("Standorte/Gemeinden") : QStringLiteral("Gemeinden/Standorte");
        QString t = QStringLiteral("#JC") + code(rpTableHead) + caption;
        if (m.NurKern)
            t += QStringLiteral("\r\n") + code(rpColHead) + QStringLiteral("(Kerngebiete)");
        return t;
    }
    if (info.Part == rpLineHead)
        if (const auto* row = dynamic_cast<const TMatrixRow*>(info.Row); row && PlainLineHead(*row))
            return code(rpCell) + row->Name;
    return TCustomReport::GetText(info);
}
