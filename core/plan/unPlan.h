// core/plan/unPlan.h
#pragma once
#include "base/unDate.h"
#include "base/unMainRequest.h"
#include "files/unKeptSection.h"
#include "plan/unPlanBlocks.h"

#include <QString>

#include <memory>

class TBlockStream;
class TGView;
class TMAData;
class TMAView;

// The custom colours of every colour dialog of the program, one text for the process; a new
// plan empties it and the plan block carries it.
extern QString DialogColors;

// The plan document: the one object that owns what a campaign plan consists of, with the
// plan's header (creation and last save, program edition, memo), written and read as block
// 3000. The program makes one at start-up and keeps it for the whole run: a new, an opened and
// an inserted plan all reuse it.
//
// A plan works without any window: it answers the requests that hand model code its settings
// and target groups, and it keeps the views in step with each other after every change of the
// booked areas.
//
// The document grows here. So far it owns the target-group view and the area view; the
// newspaper view with its settings and bookings, the location view and the newspaper optimiser
// join it as they are built. Until then their sections of a plan file are kept as they were read
// and written back unchanged, so that no plan loses them.
class TPlan : public IPlanRequests {
public:
    // edition: the running program's edition text ("Ausgabe 17.12.2026"), stamped into the
    // header. The area data must be open. The plan binds itself as the one that answers the
    // plan's requests.
    TPlan(TMAData& survey, const QString& edition);
    ~TPlan() override;
    TPlan(const TPlan&) = delete;
    TPlan& operator=(const TPlan&) = delete;

    // A new header; unless open (a template plan was just read) also an empty plan.
    void SetNew(bool open);
    // Stamps the last save (date, installation, edition), then writes block 3000.
    void BlockStore(TBlockStream& s);
    // Reads block 3000; the current block of s is its begin block. Without insert the plan is
    // new first; with insert the views merge and the memo of the inserted plan is appended.
    // A plain load that fails part-way leaves a new plan; an insert that fails leaves the plan
    // as it was. The error passes on either way.
    void BlockLoad(TBlockStream& s, bool insert);

    // Makes this plan the one that answers the plan's requests (the last one made does).
    void MakeCurrent() const;
    bool PlanRequest(quint8 code, const QVariant& arg, QVariant& result) const override;

    // The booked areas become the target-group view's area restriction.
    void SetMAGebiete();
    // What follows a change of the booked areas, done after every completion of their states.
    void GBelegungChanged();

    const QString& Edition() const { return FEdition; }

    // The installation that created and that last saved the plan; files carry them through.
    qint32 IDNew = 0;
    qint32 IDEdit = 0;
    TDateTime DateNew = 0;
    TDateTime DateEdit = 0;
    QString VerNew;
    QString VerEdit;
    QString Memo;
    // Made in the order MAView, GView; freed the other way round, the target-group view last,
    // as the other views refer to it.
    std::unique_ptr<TMAView> MAView;
    std::unique_ptr<TGView> GView;

private:
    // Block 3000 as it stands, without new stamps.
    void Store(TBlockStream& s) const;
    void Load(TBlockStream& s, bool insert);

    QString FEdition;
    // Sections of the views that are not built yet.
    TKeptSection ZViewSection{bkPlan::ZView};
    TKeptSection OViewSection{bkPlan::OView};
};
