// core/plan/unPlan.cpp
#include "plan/unPlan.h"

#include "files/unBlockStream.h"
#include "survey/unMAView.h"

QString DialogColors;

namespace {
// Installations are not told apart; the header fields are only carried through.
constexpr qint32 InstallationID = 0;
const QString MemoBreak = QStringLiteral("\r\n");
} // namespace

TPlan::TPlan(const TMAData& survey, const QString& edition)
    : MAView(std::make_unique<TMAView>(survey)), FEdition(edition) {
    MAView->SetNew();
}

TPlan::~TPlan() = default;

void TPlan::SetNew(bool open) {
    DateNew = Now();
    IDNew = InstallationID;
    VerNew = FEdition;
    DateEdit = DateNew;
    IDEdit = IDNew;
    VerEdit = VerNew;
    DialogColors.clear();
    if (open)
        return;
    Memo.clear();
    MAView->SetNew();
    ZViewSection.Clear();
    GViewSection.Clear();
    OViewSection.Clear();
}

void TPlan::BlockStore(TBlockStream& s) {
    DateEdit = Now();
    IDEdit = InstallationID;
    VerEdit = FEdition;
    s.WriteBegin(PlanBlock::Plan);
    s.WriteLon(PlanBlock::IDNew, IDNew);
    s.WriteLon(PlanBlock::IDEdit, IDEdit);
    s.WriteDou(PlanBlock::DateNew, DateNew);
    s.WriteDou(PlanBlock::DateEdit, DateEdit);
    s.WriteLongStr(PlanBlock::Memo, Memo);
    s.WriteStr(PlanBlock::VerNew, VerNew);
    s.WriteStr(PlanBlock::VerEdit, VerEdit);
    s.WriteStr(PlanBlock::DialogColors, DialogColors);
    MAView->BlockStore(s);
    ZViewSection.Store(s);
    GViewSection.Store(s);
    OViewSection.Store(s);
    s.WriteEnd(PlanBlock::Plan);
}

void TPlan::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert)
        SetNew(false);
    QString memo;
    // A section of a view not built yet: kept when the plan is read, left out when it is
    // inserted (there is nothing yet to merge it into).
    const auto keep = [&s, insert](TKeptSection& section) {
        if (insert)
            TKeptSection::Skip(s, section.Section());
        else
            section.Load(s);
    };
    while (s.ReadBlock(PlanBlock::Plan)) {
        switch (s.ID()) {
        case PlanBlock::IDNew: if (!insert) IDNew = s.Lon(); break;
        case PlanBlock::IDEdit: if (!insert) IDEdit = s.Lon(); break;
        case PlanBlock::DateNew: if (!insert) DateNew = s.Dou(); break;
        case PlanBlock::DateEdit: if (!insert) DateEdit = s.Dou(); break;
        case PlanBlock::VerNew: if (!insert) VerNew = s.Str(); break;
        case PlanBlock::VerEdit: if (!insert) VerEdit = s.Str(); break;
        case PlanBlock::Memo: memo = s.LongStr(); break;
        case PlanBlock::DialogColors:
            if (DialogColors.isEmpty())
                DialogColors = s.Str();
            break;
        case PlanBlock::MAView: MAView->BlockLoad(s, insert); break;
        case PlanBlock::ZView: keep(ZViewSection); break;
        case PlanBlock::GView: keep(GViewSection); break;
        case PlanBlock::OView: keep(OViewSection); break;
        default: break;
        }
    }
    if (!insert) {
        Memo = memo;
    } else if (!memo.isEmpty()) {
        if (!Memo.isEmpty())
            Memo += MemoBreak + MemoBreak;
        Memo += QStringLiteral("Eingefügt:") + MemoBreak + memo;
    }
}
