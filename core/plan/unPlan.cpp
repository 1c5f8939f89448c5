// core/plan/unPlan.cpp
#include "plan/unPlan.h"

#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "survey/unMAViewBlocks.h"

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
    s.WriteBegin(bkPlan::Section);
    s.WriteLon(bkPlan::IDNew, IDNew);
    s.WriteLon(bkPlan::IDEdit, IDEdit);
    s.WriteDou(bkPlan::DateNew, DateNew);
    s.WriteDou(bkPlan::DateEdit, DateEdit);
    s.WriteLongStr(bkPlan::Memo, Memo);
    s.WriteStr(bkPlan::VerNew, VerNew);
    s.WriteStr(bkPlan::VerEdit, VerEdit);
    s.WriteStr(bkPlan::DialogColors, DialogColors);
    MAView->BlockStore(s);
    ZViewSection.Store(s);
    GViewSection.Store(s);
    OViewSection.Store(s);
    s.WriteEnd(bkPlan::Section);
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
    while (s.ReadBlock(bkPlan::Section)) {
        switch (s.ID()) {
        case bkPlan::IDNew: if (!insert) IDNew = s.Lon(); break;
        case bkPlan::IDEdit: if (!insert) IDEdit = s.Lon(); break;
        case bkPlan::DateNew: if (!insert) DateNew = s.Dou(); break;
        case bkPlan::DateEdit: if (!insert) DateEdit = s.Dou(); break;
        case bkPlan::VerNew: if (!insert) VerNew = s.Str(); break;
        case bkPlan::VerEdit: if (!insert) VerEdit = s.Str(); break;
        case bkPlan::Memo: memo = s.LongStr(); break;
        case bkPlan::DialogColors:
            if (DialogColors.isEmpty())
                DialogColors = s.Str();
            break;
        case bkMAView::Section: MAView->BlockLoad(s, insert); break;
        case bkPlan::ZView: keep(ZViewSection); break;
        case bkPlan::GView: keep(GViewSection); break;
        case bkPlan::OView: keep(OViewSection); break;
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
