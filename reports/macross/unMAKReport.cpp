// reports/macross/unMAKReport.cpp
#include "macross/unMAKReport.h"

#include "macross/unMACrossFace.h"
#include "macross/unMAKReportBlocks.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"

// ---- matrix --------------------------------------------------------------------------------

TMAKMatrix::TMAKMatrix(TMACrossFace& face)
    : CFace(face), Group(face.Plan, [&face](qint32 gid) {
          // Always emptied: the tab may have changed the definition since the last build.
          face.Cross.GID = gid;
          face.Cross.ClearCache();
      }) {}

void TMAKMatrix::SetNew() {
    TCustomMatrix::SetNew();
    // The same group ValidGID falls back to, so a new report starts with the whole population.
    Group.GID = GIDGesamt;
}

void TMAKMatrix::BlockStore(TBlockStream& s) const { Group.BlockStore(s, bkMAKMatrix::Section, bkMAKMatrix::GID); }

void TMAKMatrix::BlockLoad(TBlockStream& s, bool insert) {
    Group.BlockLoad(s, bkMAKMatrix::Section, bkMAKMatrix::GID, insert);
}

void TMAKMatrix::Build() {
    Clear();
    // Comes before the table is read, so that captions, rows and later GetValue calls work on the
    // report's group and not on the one the tab last used.
    Group.SetFaceGroup();
    const TFieldCols& cols = CFace.Fields;
    bool bands = false;
    // One band text that is more than blanks is enough to bring in the band level for all columns.
    for (const QString& b : CFace.Bands)
        bands = bands || !b.trimmed().isEmpty();
    const auto text = [](const QStringList& list, qint32 i) { return i >= 0 && i < list.size() ? list[i] : QString(); };
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const auto* f = dynamic_cast<const TMACrossField*>(cols.Get(i));
        // The name column is left out because its values become the line heads below.
        if (!f || f->ID == TMACrossFace::NameFID || !cols.GetVisible(f->ID))
            continue;
        // Sub-bands and bands are made when the first visible field needs them and found again by
        // ID, so one without visible fields gets no column. Sub-band 3 has the ID -1073741824 + 3
        // = -1073741821, negative like every ID IsGroupCol must recognise.
        TMatrixCol* sub = GetCol(SubbandID0 + f->Subband);
        if (!sub) {
            TMatrixCol* band = nullptr;
            if (bands) {
                band = GetCol(BandID0 + f->Band);
                if (!band)
                    band = NewCol(BandID0 + f->Band, text(CFace.Bands, f->Band), nullptr, false);
            }
            // The band is looked up only for a new sub-band; later fields of the same sub-band
            // join it under the band of its first field.
            sub = NewCol(SubbandID0 + f->Subband, text(CFace.Subbands, f->Subband), band, false);
        }
        NewCol(f->ID, f->Name, sub, f->Kind != fkNum);
    }
    TField* first = cols.Count() > 0 ? cols.Get(0) : nullptr;
    const auto caption = [&](const TFieldRow& r) {
        return first ? CFace.GetValue(static_cast<const TMACrossRow&>(r), first, vfRaw).toString() : QString();
    };
    for (const auto& r : CFace.Rows()) {
        // The row ID is the table row's index, which GetValue and GetSortValues use as the
        // position in AllRows().
        TMatrixRow* parent = NewRow(r->Index(), caption(*r), nullptr);
        for (const auto& c : r->Children())
            NewRow(c->Index(), QStringLiteral("   ") + caption(*c), parent);
    }
}

QVariant TMAKMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    const auto& rows = CFace.AllRows();
    // Group columns have no field in the table; the null field gives them their empty value below.
    TField* f = IsGroupCol(col.ID) ? nullptr : CFace.Fields.GetField(col.ID);
    // The negative test must precede the cast, which would turn -1 into a huge position.
    if (!f || row.ID < 0 || std::size_t(row.ID) >= rows.size())
        return QString();
    const TFieldRow* m = rows[std::size_t(row.ID)];
    // Only a top row with children is a mere heading; a top row without children shows its own
    // values.
    if (!m->Parent() && !m->Children().empty())
        return QString();
    return m->GetValue(f, vf);
}

// A row outside the table gets empty sort keys instead of reading past the end of AllRows().
TCompareValues TMAKMatrix::GetSortValues(const TMatrixRow& row) {
    const auto& rows = CFace.AllRows();
    return row.ID >= 0 && std::size_t(row.ID) < rows.size() ? CFace.GetSortValue(rows[std::size_t(row.ID)])
                                                            : TCompareValues{};
}

// ---- report --------------------------------------------------------------------------------

TMAKReport::TMAKReport(TMACrossFace& face) : TCustomReport(std::make_unique<TMAKMatrix>(face)) { SetNew(); }

void TMAKReport::SetNew() { Init(1, QStringLiteral("MA-Kreuztabelle")); }

int TMAKReport::GetWidth(const TMatrixCol* col) {
    if (!col)
        return 120;
    // A table width of 10 gives 40 points; group columns answer 0, having no field whose width
    // could be asked.
    return TMAKMatrix::IsGroupCol(col->ID) ? 0 : MAK().CFace.Fields.GetWidth(col->ID) * 4;
}

QString TMAKReport::GroupName() {
    // ValidGID may reset a vanished group to the whole population before the lookup; the name
    // stays empty if that is not found either.
    const TMAGroup* g = MAK().CFace.Plan.MAView().GetGroup(MAK().Group.ValidGID());
    return g ? g->Name : QString();
}

QString TMAKReport::GetText(const TPartInfo& info) {
    if (info.Part != rpTableHead)
        return TCustomReport::GetText(info);
    QString s = QStringLiteral("#JC") + TRepParam::RSToFont(rpTableHead) + Params.TableHead;
    if (MAK().CFace.Plan.MAView().GetGroup(MAK().Group.ValidGID()))
        s += QStringLiteral("\r\n") + TRepParam::RSToFont(rpColHead) + GroupName();
    return s;
}

int TMAKReport::GetPartLines(TReportPart part) { return part == rpColHead ? 2 : TCustomReport::GetPartLines(part); }

void TMAKReport::ToClipboard() {
    // A pending matrix change is built first, otherwise the clipboard would get the columns and
    // rows of the former settings.
    if (GetChange() == chMatrix)
        Build();
    Matrix().ToClipboard(GroupName());
}
