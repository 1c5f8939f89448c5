// core/plan/unPlan.cpp
// The plan document: its views, its block, the requests it answers and the steps that keep its
// views in step. The questions of two views are in unPlanValues.cpp.
#include "plan/unPlan.h"

#include "base/unError.h"
#include "booking/unBasisValue.h"
#include "files/unBlockStream.h"
#include "plan/unOptimizer.h"
#include "survey/unMAViewBlocks.h"
#include "views/unGView.h"
#include "views/unGViewBlocks.h"
#include "views/unOView.h"
#include "views/unOViewBlocks.h"
#include "views/unZView.h"
#include "views/unZViewBlocks.h"

QString DialogColors;

namespace {
// Installations are not told apart; the header fields are only carried through.
constexpr qint32 InstallationID = 0;
// Area 1 is the whole country.
constexpr qint32 GesamtGebiet = 1;
const QString MemoBreak = QStringLiteral("\r\n");
} // namespace

TPlan::TPlan(TMAData& survey, const QString& edition) : FEdition(edition) {
    MAView = std::make_unique<TMAView>(survey);
    GView = std::make_unique<TGView>(*MAView);
    ZView = std::make_unique<TZView>(*MAView, survey);
    OView = std::make_unique<TOView>(ZView.get(), *GView);
    Optimizer = std::make_unique<TOptimizer>(*ZView, *GView);
    MAView->SetNew();
    if (const TGBasis* g = GView->GetBasis(GesamtGebiet))
        ZView->LWerteGesamt = g->GetLWerte();
    // The location view completes its locations after every completion of the area bookings;
    // the plan then brings the other views up to the booked areas, while a plan is read once at
    // its end.
    GView->OnBelegungComplete = [this, locations = std::move(GView->OnBelegungComplete)] {
        if (locations)
            locations();
        if (!Loading)
            GBelegungChanged();
    };
    MakeCurrent();
}

TPlan::~TPlan() {
    UnbindPlanRequests(this);
    GView->OnBelegungComplete = nullptr;
    Optimizer.reset();
    OView.reset();
    GView.reset();
    ZView.reset();
}

void TPlan::MakeCurrent() const {
    BindPlanRequests(this);
    BindBasisValues(ZView.get());
}

bool TPlan::PlanRequest(quint8 code, const QVariant& arg, QVariant& result) const {
    switch (code) {
    case rqNewspaperSetup: result = ObjectArg(ZView->Setup.get()); return true;
    case rqMAView: result = ObjectArg(MAView.get()); return true;
    case rqContractDiscount: result = ZView->GetAbschlussRabatt(arg.toInt()); return true;
    case rqContractCashDiscount: result = ZView->GetAbschlussSkonto(arg.toInt()); return true;
    default: return false;
    }
}

// ---- new, save, load ---------------------------------------------------------------------

void TPlan::SetNew(bool open) {
    NewHeader();
    if (open)
        return;
    Memo.clear();
    GView->SetNew();
    MAView->SetNew();
    ZView->SetNew();
    OView->SetNew();
    UpdateViews();
}

void TPlan::NewHeader() {
    DateNew = Now();
    IDNew = InstallationID;
    VerNew = FEdition;
    DateEdit = DateNew;
    IDEdit = IDNew;
    VerEdit = VerNew;
    DialogColors.clear();
}

void TPlan::SetNewForLoad() {
    NewHeader();
    Memo.clear();
    GView->SetNew();
    MAView->SetNew();
    // The default bookings of a new plan would be priced for nothing: the plan read prices them
    // for its own set-up. The views are brought in step once the whole plan is read.
    ZView->SetNewForLoad();
    OView->SetNew();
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
    ZView->BlockStore(s);
    GView->BlockStore(s);
    OView->BlockStore(s);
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
    const TFlagScope loading(Loading);
    if (!insert)
        SetNewForLoad();
    QString memo;
    while (s.ReadBlock(bkPlan::Section)) {
        // The views' sections begin with an empty block; a leaf of their number is skipped.
        const bool section = s.Len() == 0;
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
        case bkMAView::Section: if (section) MAView->BlockLoad(s, insert); break;
        case bkZView::Section: if (section) ZView->BlockLoad(s, insert); break;
        case bkGView::Section: if (section) GView->BlockLoad(s, insert); break;
        case bkOView::Section: if (section) OView->BlockLoad(s, insert); break;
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
    Loading = false;
    UpdateViews();
}

// ---- the views in step -------------------------------------------------------------------

void TPlan::UpdateViews() {
    ZGesamtChanged();
    GBelegungChanged();
    ZBelegungChanged();
}

void TPlan::SetMAGebiete() {
    std::vector<TGebiet> l;
    for (const TGBasis* b : GView->GetBelegungsAtome())
        l.push_back(b->Gebiet);
    MAView->SetGebiete(l);
}

void TPlan::GBelegungChanged() {
    ZView->GAuflagen = GView->GetAuflagen();
    ZView->LWerte = GView->GetLWerte();
    SetMAGebiete();
}

void TPlan::ZBelegungChanged() {
    // Of the fully booked newspapers: those of the plan's kinds make the booked market, those of
    // any kind the booked newspapers.
    const TZtgArten art = ZView->Setup->Art;
    GView->SetZBelegt(ZView->GetAtoms(false, {zaRe}), ZView->GetAtoms(false, {zaKa}), ZView->GetAtoms(false, art),
                      ZView->GetAtoms(false, TZtgArten::FromBits(TZtgArten::Mask)));
}

void TPlan::ZGesamtChanged() {
    GView->SetZGesamt(ZView->GetAtoms(true, {zaRe}), ZView->GetAtoms(true, {zaKa}),
                      ZView->GetAtoms(true, ZView->Setup->Art));
}

void TPlan::Optimize() {
    // The optimiser reads the market and the booked areas' circulation as the area view and the
    // newspaper view hold them; the settings may have changed the market since.
    ZGesamtChanged();
    Optimizer->Run();
    ZBelegungChanged();
}
