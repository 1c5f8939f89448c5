// core/plan/unPlan.h
#pragma once
#include "base/unDate.h"
#include "files/unKeptSection.h"
#include "plan/unPlanBlocks.h"

#include <QString>

#include <memory>

class TBlockStream;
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
// The document grows here. So far it owns the target-group view; the newspaper view with its
// settings and bookings, the area view, the location view and the newspaper optimiser join it
// as they are built. Until then their sections of a plan file are kept as they were read and
// written back unchanged, so that no plan loses them.
class TPlan {
public:
    // edition: the running program's edition text ("Ausgabe 17.12.2026"), stamped into the header.
    TPlan(const TMAData& survey, const QString& edition);
    ~TPlan();
    TPlan(const TPlan&) = delete;
    TPlan& operator=(const TPlan&) = delete;

    // A new header; unless open (a template plan was just read) also an empty plan.
    void SetNew(bool open);
    // Stamps the last save (date, installation, edition), then writes block 3000.
    void BlockStore(TBlockStream& s);
    // Reads block 3000; the current block of s is its begin block. Without insert the plan is
    // new first; with insert the views merge and the memo of the inserted plan is appended.
    void BlockLoad(TBlockStream& s, bool insert);

    const QString& Edition() const { return FEdition; }

    // The installation that created and that last saved the plan; files carry them through.
    qint32 IDNew = 0;
    qint32 IDEdit = 0;
    TDateTime DateNew = 0;
    TDateTime DateEdit = 0;
    QString VerNew;
    QString VerEdit;
    QString Memo;
    std::unique_ptr<TMAView> MAView;

private:
    QString FEdition;
    // Sections of the views that are not built yet.
    TKeptSection ZViewSection{bkPlan::ZView};
    TKeptSection GViewSection{bkPlan::GView};
    TKeptSection OViewSection{bkPlan::OView};
};
