// reports/makk/unMAKKReport.cpp
#include "makk/unMAKKReport.h"

#include "base/unMainRequest.h"
#include "makk/unMAKKReportBlocks.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"

#include <cmath>

// ---- matrix --------------------------------------------------------------------------------

bool TMAKKMatrix::ClassCol(const TMatrixCol& col, qint32& pid, qint32& kind) {
    // Plan columns stand at the top level, so a column without a parent is no class column.
    if (!col.Parent)
        return false;
    pid = static_cast<const TMatrixCol&>(*col.Parent).ID - MAPlanFID0;
    // Undoes the numbering of Build: under plan 3 the column of kind 2 has the ID 3 * 10 + 2 = 32,
    // and 32 - 30 gives 2 again. The IDs of neighbouring plans stay distinct only while KKColCount
    // is at most 10.
    kind = col.ID - pid * 10;
    // Both results are already written when the answer is false, so callers may use them only
    // after true.
    return pid >= 0 && pid <= MAPIDMax && kind >= 0 && kind < KKColCount;
}

void TMAKKMatrix::SetNew() {
    TCustomMatrix::SetNew();
    Group.GID = GIDGesamt;
}

void TMAKKMatrix::BlockStore(TBlockStream& s) const { Group.BlockStore(s, bkMAKKMatrix::Section, bkMAKKMatrix::GID); }

void TMAKKMatrix::BlockLoad(TBlockStream& s, bool insert) {
    Group.BlockLoad(s, bkMAKKMatrix::Section, bkMAKKMatrix::GID, insert);
}

void TMAKKMatrix::Build() {
    Clear();
    // The table must have the report's group before its classes are counted and their captions
    // read below.
    Group.SetFaceGroup();
    const TFieldCols& cols = MFace.Fields;
    const TPlaene& plaene = *MFace.Plan.MAView().Plaene;
    for (qint32 i = 1; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        if (!f || !IsMAPlanFID(f->ID))
            continue;
        const qint32 pid = f->ID - MAPlanFID0;
        // Plan 0 is the current plan and stays even when empty; the others need insertions.
        if (pid != 0 && plaene.IsEmpty(pid))
            continue;
        // The name the MA plans tab gives the plan; its column's caption where no tab answers.
        QString name = AskMAPlanName(pid);
        if (name.isEmpty())
            name = f->Name;
        TMatrixCol* plan = NewCol(f->ID, name, nullptr, false);
        // Runs in the order of the enumeration, so the choice in the table decides which columns
        // appear but not their order.
        for (int c = kkBar; c < KKColCount; ++c)
            if (MFace.KKCols.Contains(TKKCol(c)))
                NewCol(pid * 10 + c, KKColCaption(TKKCol(c)), plan, true);
    }
    // The plan with the most classes sets the number of rows and their captions, so that every
    // other plan's classes find a row.
    const TMAPID master = MFace.GetKKMasterPID();
    const qint32 n = MFace.GetKKCount(master, false);
    // Row IDs count from 1, the table's classes from 0; GetValue and CustomDrawPart subtract the
    // 1, so row 3 reads class 2.
    for (qint32 i = 0; i < n; ++i)
        NewRow(i + 1, MFace.GetKKValue(master, false, i, kkKontakte, vfCooked2).toString(), nullptr);
}

QVariant TMAKKMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    qint32 pid = 0, kind = 0;
    if (!ClassCol(col, pid, kind))
        return QString();
    const QVariant v = MFace.GetKKValue(pid, false, row.ID - 1, TKKCol(kind), vf);
    // A plan with fewer classes has no value here; the empty string keeps an invalid variant from
    // the callers.
    return v.isValid() ? v : QVariant(QString());
}

// ---- report --------------------------------------------------------------------------------

TRepRect KKBarRect(const TRepRect& cell, double v) {
    const double w = cell.Width(), h = cell.Height();
    // For a cell 200 wide and 20 high with v = 50 the margin is 2 and the bar (200 - 20) * 50 /
    // 100 = 90 wide. At v = 100 it ends a tenth of the width before the right edge.
    const int margin = int(std::nearbyint(h / 10));
    return {cell.Left, cell.Top + margin, cell.Left + int(std::nearbyint((w - w / 10) * v / 100)),
            cell.Bottom - margin};
}

TMAKKReport::TMAKKReport(TMAPlanFace& face) : TCustomReport(std::make_unique<TMAKKMatrix>(face)) { SetNew(); }

void TMAKKReport::SetNew() { Init(1, QStringLiteral("MA-\r\nKontaktklassen")); }

int TMAKKReport::GetWidth(const TMatrixCol* col) { return col ? 35 : 170; }

QString TMAKKReport::GetText(const TPartInfo& info) {
    if (info.Part != rpTableHead)
        return TCustomReport::GetText(info);
    // ValidGID is asked here too, so the head names the group the build uses even if the stored
    // one is gone.
    return QStringLiteral("#JC") + TRepParam::RSToFont(rpTableHead) + Params.TableHead + QStringLiteral("\r\n") +
           TRepParam::RSToFont(rpColHead) + MAKK().MFace.GetBasisStr(MAKK().Group.ValidGID(), vfCooked2);
}

bool TMAKKReport::WrittenCol(const TMatrixCol& col) const {
    qint32 pid = 0, kind = 0;
    // ClassCol has to run first, as it fills kind; plan columns fail it and count as written.
    return !(TMAKKMatrix::ClassCol(col, pid, kind) && kind == kkBar);
}

void TMAKKReport::CustomDrawPart(TReportCanvas& canvas, const TRepRect& bounds, const TPartInfo& info, bool& done) {
    done = false;
    const auto* col = dynamic_cast<const TMatrixCol*>(info.Col);
    const auto* row = dynamic_cast<const TMatrixRow*>(info.Row);
    qint32 pid = 0, kind = 0;
    // Everything but a bar cell leaves with done still false.
    if (info.Part != rpCell || !col || !row || !TMAKKMatrix::ClassCol(*col, pid, kind) || kind != kkBar)
        return;
    // Set before the value is checked, so a bar cell without such a class stays empty and is not
    // handed back as undrawn.
    done = true;
    // The number itself, not its text: a formatted figure need not read back as one.
    const QVariant v = MAKK().MFace.GetKKValue(pid, false, row->ID - 1, kkBar, vfRaw);
    if (!v.isValid())
        return;
    canvas.FillRect(KKBarRect(bounds, v.toDouble()), KKBarColor);
}

void TMAKKReport::ToClipboard() {
    // Brings a matrix with a pending change up to date before it is copied.
    if (GetChange() == chMatrix)
        Build();
    Matrix().ToClipboard(MAKK().MFace.GetBasisStr(MAKK().Group.ValidGID(), vfCooked2));
}
