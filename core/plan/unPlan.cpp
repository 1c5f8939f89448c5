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
// Counts a scope in which the views' events wait.
class TQuietScope {
public:
    explicit TQuietScope(int& depth) : Depth(depth) { ++Depth; }
    ~TQuietScope() { --Depth; }
    TQuietScope(const TQuietScope&) = delete;
    TQuietScope& operator=(const TQuietScope&) = delete;

private:
    int& Depth;
};

// Installations are not told apart; the header fields are only carried through.
constexpr qint32 InstallationID = 0;
// Area 1 is the whole country.
constexpr qint32 GesamtGebiet = 1;
const QString MemoBreak = QStringLiteral("\r\n");
} // namespace

TPlan::TPlan(TMAData& survey, const QString& edition) : FEdition(edition) {
    FMAView = std::make_unique<TMAView>(survey);
    FGView = std::make_unique<TGView>(*FMAView);
    FZView = std::make_unique<TZView>(*FMAView, survey);
    FOView = std::make_unique<TOView>(FZView.get(), *FGView);
    FOptimizer = std::make_unique<TOptimizer>(*FZView, *FGView);
    FMAView->SetNew();
    if (const TGBasis* g = FGView->GetBasis(GesamtGebiet))
        FZView->LWerteGesamt = g->GetLWerte();
    Follow();
    MakeCurrent();
}

TPlan::~TPlan() {
    UnbindPlanRequests(this);
    FFollowing.clear();
    FOptimizer.reset();
    FOView.reset();
    FGView.reset();
    FZView.reset();
}

void TPlan::MakeCurrent() const {
    BindPlanRequests(this);
    BindBasisValues(FZView.get());
}

bool TPlan::PlanRequest(quint8 code, const QVariant& arg, QVariant& result) const {
    switch (code) {
    case rqNewspaperSetup: result = ObjectArg(FZView->Setup.get()); return true;
    case rqMAView: result = ObjectArg(FMAView.get()); return true;
    case rqContractDiscount: result = FZView->GetAbschlussRabatt(arg.toInt()); return true;
    case rqContractCashDiscount: result = FZView->GetAbschlussSkonto(arg.toInt()); return true;
    default: return false;
    }
}

// ---- new, save, load ---------------------------------------------------------------------

void TPlan::SetNew(bool open) {
    NewHeader();
    if (open)
        return;
    const TQuietScope quiet(FQuiet);
    Memo.clear();
    FGView->SetNew();
    FMAView->SetNew();
    FZView->SetNew();
    FOView->SetNew();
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
    FGView->SetNew();
    FMAView->SetNew();
    // The default bookings of a new plan would be priced for nothing: the plan read prices them
    // for its own set-up. The views are brought in step once the whole plan is read.
    FZView->SetNewForLoad();
    FOView->SetNew();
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
    FMAView->BlockStore(s);
    FZView->BlockStore(s);
    FGView->BlockStore(s);
    FOView->BlockStore(s);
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
    const TQuietScope quiet(FQuiet);
    if (!insert)
        SetNewForLoad();
    QString memo;
    while (s.ReadBlock(bkPlan::Section)) {
        // The views' sections begin with an empty block; a leaf of their number is skipped.
        const bool section = s.Len() == 0;
        switch (s.ID()) {
        case bkPlan::IDNew:
            if (!insert)
                IDNew = s.Lon();
            break;
        case bkPlan::IDEdit:
            if (!insert)
                IDEdit = s.Lon();
            break;
        case bkPlan::DateNew:
            if (!insert)
                DateNew = s.Dou();
            break;
        case bkPlan::DateEdit:
            if (!insert)
                DateEdit = s.Dou();
            break;
        case bkPlan::VerNew:
            if (!insert)
                VerNew = s.Str();
            break;
        case bkPlan::VerEdit:
            if (!insert)
                VerEdit = s.Str();
            break;
        case bkPlan::Memo: memo = s.LongStr(); break;
        case bkPlan::DialogColors:
            if (DialogColors.isEmpty())
                DialogColors = s.Str();
            break;
        case bkMAView::Section:
            if (section)
                FMAView->BlockLoad(s, insert);
            break;
        case bkZView::Section:
            if (section)
                FZView->BlockLoad(s, insert);
            break;
        case bkGView::Section:
            if (section)
                FGView->BlockLoad(s, insert);
            break;
        case bkOView::Section:
            if (section)
                FOView->BlockLoad(s, insert);
            break;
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
    UpdateViews();
}

// ---- the views in step -------------------------------------------------------------------

void TPlan::Follow() {
    // The area view has completed the locations by the time it raises its event.
    FFollowing.push_back(FGView->BelegungChanged.Subscribe([this] {
        if (Quiet())
            return;
        GBelegungChanged();
        FEvents.AreaBookingsChanged.Raise();
    }));
    FFollowing.push_back(FZView->BuchungenChanged.Subscribe([this] {
        if (Quiet())
            return;
        ZBelegungChanged();
        FEvents.BookingsChanged.Raise();
    }));
    FFollowing.push_back(FZView->SetupChanged.Subscribe([this] {
        if (Quiet())
            return;
        ZGesamtChanged();
        ZBelegungChanged();
        FEvents.MarketChanged.Raise();
        FEvents.BookingsChanged.Raise();
    }));
    // Objects about to go, locations and outlines: told also while the plan is read, as tables
    // must let go of rows that stand for them.
    FFollowing.push_back(FZView->Buchungen->RowsChanging.Subscribe([this] { FEvents.BookingsChanging.Raise(); }));
    FFollowing.push_back(FZView->Buchungen->TermineChanging.Subscribe([this] { FEvents.InsertionsChanging.Raise(); }));
    FFollowing.push_back(FOView->LocationsChanging.Subscribe([this] { FEvents.LocationsChanging.Raise(); }));
    FFollowing.push_back(FOView->LocationsChanged.Subscribe([this] { FEvents.LocationsChanged.Raise(); }));
    FFollowing.push_back(FOView->OutlineChanged.Subscribe([this](qint32 id) { FEvents.OutlineChanged.Raise(id); }));
    FFollowing.push_back(
        FGView->Fields.ColumnsChanged.Subscribe([this] { FEvents.FieldsChanged.Raise(FGView->Fields); }));
}

void TPlan::UpdateViews() {
    ZGesamtChanged();
    GBelegungChanged();
    ZBelegungChanged();
}

void TPlan::SetMAGebiete() {
    std::vector<TGebiet> l;
    for (const TGBasis* b : FGView->GetBelegungsAtome())
        l.push_back(b->Gebiet);
    FMAView->SetGebiete(l);
}

void TPlan::GBelegungChanged() {
    FZView->GAuflagen = FGView->GetAuflagen();
    FZView->LWerte = FGView->GetLWerte();
    SetMAGebiete();
}

void TPlan::ZBelegungChanged() {
    // Of the fully booked newspapers: those of the plan's kinds make the booked market, those of
    // any kind the booked newspapers.
    const TZtgArten art = FZView->Setup->Art;
    FGView->SetZBelegt(FZView->GetAtoms(false, {zaRe}), FZView->GetAtoms(false, {zaKa}), FZView->GetAtoms(false, art),
                       FZView->GetAtoms(false, TZtgArten::FromBits(TZtgArten::Mask)));
}

void TPlan::ZGesamtChanged() {
    FGView->SetZGesamt(FZView->GetAtoms(true, {zaRe}), FZView->GetAtoms(true, {zaKa}),
                       FZView->GetAtoms(true, FZView->Setup->Art));
}

void TPlan::Optimize() {
    // The optimiser reads the market and the booked areas' circulation as the area view and the
    // newspaper view hold them; the settings may have changed the market since. Its booking
    // raises the newspaper view's event, which the plan follows.
    ZGesamtChanged();
    FOptimizer->Run();
}

TOptInput TPlan::BeginOptimize() {
    ZGesamtChanged();
    return FOptimizer->Gather();
}
