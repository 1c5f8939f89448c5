// core/plan/unPlan.cpp
#include "plan/unPlan.h"

#include "base/unError.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "survey/unMAViewBlocks.h"
#include "views/unGView.h"
#include "views/unGViewBlocks.h"

QString DialogColors;

namespace {
// Installations are not told apart; the header fields are only carried through.
constexpr qint32 InstallationID = 0;
const QString MemoBreak = QStringLiteral("\r\n");
} // namespace

TPlan::TPlan(TMAData& survey, const QString& edition) : FEdition(edition) {
    MAView = std::make_unique<TMAView>(survey);
    GView = std::make_unique<TGView>(*MAView);
    MAView->SetNew();
    GView->OnBelegungComplete = [this] { GBelegungChanged(); };
    MakeCurrent();
}

TPlan::~TPlan() {
    UnbindPlanRequests(this);
    GView->OnBelegungComplete = nullptr;
}

void TPlan::MakeCurrent() const { BindPlanRequests(this); }

bool TPlan::PlanRequest(quint8 code, const QVariant& /*arg*/, QVariant& result) const {
    switch (code) {
    case rqMAView: result = ObjectArg(MAView.get()); return true;
    default: return false;
    }
}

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
    GView->SetNew();
    MAView->SetNew();
    ZViewSection.Clear();
    OViewSection.Clear();
    GBelegungChanged();
}

void TPlan::BlockStore(TBlockStream& s) {
    DateEdit = Now();
    IDEdit = InstallationID;
    VerEdit = FEdition;
    Store(s);
}

void TPlan::Store(TBlockStream& s) const {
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
    GView->BlockStore(s);
    OViewSection.Store(s);
    s.WriteEnd(bkPlan::Section);
}

void TPlan::BlockLoad(TBlockStream& s, bool insert) {
    if (!insert) {
        try {
            Load(s, false);
        } catch (...) {
            // Nothing half read stays: the views of a half-read plan need not fit each other.
            SetNew(false);
            throw;
        }
        return;
    }
    // An insert merges into the open plan as it goes; the plan's own bytes bring it back.
    auto before = TBlockStream::MemCreate();
    Store(*before);
    try {
        Load(s, true);
    } catch (...) {
        try {
            before->Stm()->seek(0);
            if (before->ReadBlock(0))
                Load(*before, false);
        } catch (...) {
            SetNew(false);
        }
        throw;
    }
}

void TPlan::Load(TBlockStream& s, bool insert) {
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
        case bkGView::Section: GView->BlockLoad(s, insert); break;
        case bkPlan::OView: keep(OViewSection); break;
        default: break;
        }
    }
    // A plan cut short at a block boundary reads to the end of the data without an error.
    if (!s.IsEndOf(bkPlan::Section))
        RaiseError(QStringLiteral("Die Datei ist fehlerhaft"));
    if (!insert) {
        Memo = memo;
    } else if (!memo.isEmpty()) {
        if (!Memo.isEmpty())
            Memo += MemoBreak + MemoBreak;
        Memo += QStringLiteral("Eingefügt:") + MemoBreak + memo;
    }
    GBelegungChanged();
}

// ---- the views together ----------------------------------------------------------------

void TPlan::SetMAGebiete() {
    std::vector<TGebiet> l;
    for (const TGBasis* b : GView->GetBelegungsAtome())
        l.push_back(b->Gebiet);
    MAView->SetGebiete(l);
}

void TPlan::GBelegungChanged() { SetMAGebiete(); }
