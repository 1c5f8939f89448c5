// core/plan/unPlan.h
#pragma once
#include "base/unDate.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "fields/unFields.h"
#include "plan/unPlanBlocks.h"
#include "plan/unPlanEvents.h"
#include "survey/unMAView.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TBlockStream;
class TDataField;
class TField;
class TGBasis;
class TGView;
class TMAData;
class TOView;
class TOptimizer;
struct TOptInput;
class TTeilBuchung;
class TZBasis;
class TZView;

// The custom colours of every colour dialog of the program, one text for the process; a new
// plan empties it and the plan block carries it.
extern QString DialogColors;

// The level at which circulation items are named: first title, second title, edition.
enum TAuflageLevel : quint8 { lvTitel1, lvTitel2, lvAusgabe };

// The circulation of the titles or editions of one name in an area, and its share of all.
struct TAuflageItem {
    QString Name;
    qint64 Auflage = 0;
    double Anteil = 0; // 0..1
};

// The plan document: the one object that owns what a campaign plan consists of (the target-group
// view, the area view, the newspaper view with its settings and bookings, the locations and the
// newspaper optimiser), with the plan's header (creation and last save, program edition, memo),
// written and read as block 3000, merged with a second plan on insert, and the questions that
// need two views at once. The program makes one at start-up and keeps it for the whole run: a new,
// an opened and an inserted plan all reuse it.
//
// A plan works without any window: it answers the requests that hand model code its settings,
// target groups and contract discounts, and it keeps its views in step with each other by
// following their events: the booked areas' circulation and L-values in the newspaper view and
// the target-group view's area restriction after every change of the booked areas, the booked
// newspapers' atoms in the area view after every change of the bookings, the market's atoms
// after a change of the settings, a new plan and a load. Then it tells whoever shows the plan
// through its own events (Events()), so that no tab has to keep the views in step.
class TPlan : public IPlanRequests {
public:
    // edition: the running program's edition text ("Ausgabe 17.12.2026"), stamped into the
    // header. The newspaper and area data must be open; the survey takes the combinations'
    // merged data once. No view is cleared: a new plan starts with SetNew, an opened one with
    // BlockLoad. The plan binds itself as the one that answers the plan's requests.
    TPlan(TMAData& survey, const QString& edition);
    ~TPlan() override;
    TPlan(const TPlan&) = delete;
    TPlan& operator=(const TPlan&) = delete;

    // A new header; unless open (a template plan was just read) also an empty plan.
    void SetNew(bool open);
    // Stamps the last save (date, installation, edition), then writes block 3000.
    void BlockStore(TBlockStream& s);
    // Reads block 3000; the current block of s is its begin block. Without insert the plan is
    // new first; with insert the views merge (bookings, areas, locations, target groups), the
    // header and settings stay, and the memo of the inserted plan is appended. A plain load that
    // fails part-way leaves a new plan; an insert that fails leaves the plan as it was. The error
    // passes on either way.
    void BlockLoad(TBlockStream& s, bool insert);

    // Makes this plan the one that answers the plan's requests and the newspaper values that
    // bookings read (the last one made does).
    void MakeCurrent() const;
    bool PlanRequest(quint8 code, const QVariant& arg, QVariant& result) const override;

    // What changed in the plan, for the tables, maps and tabs that show it.
    TPlanEvents& Events() { return FEvents; }

    // ---- the questions of two views
    // Text of a result of the booked plan (MA plan 0 at the plan's total cost) for a target
    // group. The three price kinds raise "Ungültige Parameter".
    QString GetMAResult(qint32 grpID, TMAPResult mp);
    // Books newspapers for the booked areas (the newspaper optimiser); the views follow the
    // booking as after any other.
    void Optimize();
    // Its first step, for a search off the window's thread: the market brought up to date, the
    // optimiser's input gathered. Optimizer().Choose then works on it alone, Book books it.
    TOptInput BeginOptimize();
    // The circulation of the titles or editions (level) in the area b, over the atoms of all
    // newspapers or only of the booked ones (nurBelegte); equal names make one item, the largest
    // first. With mark a booked newspaper's name starts with "*".
    std::vector<TAuflageItem> GetAuflageItems(const TGBasis& b, TAuflageLevel level, bool mark, bool nurBelegte) const;
    // The value of a column for one newspaper within one area; either may be null (both null:
    // the column's total). Null results read as "" formatted or for text columns, else 0.
    QVariant GetZGValue(const TZBasis* zb, const TGBasis* gb, const TField& f, TValueFormat vf) const;
    // The distribution area of a title: appends to l the areas its distribution records name, or
    // those of its parts where it has none. False when a newspaper without records stands for
    // itself: the search is then aborted (l may hold areas of the search so far).
    bool AddVGebietGem(std::vector<TGBasis*>& l, const TZBasis& b) const;
    // The distribution area with the districts whose municipalities all lie in it standing for
    // them; empty when the search was aborted.
    std::vector<TGBasis*> GetVGebiet(const TZBasis& b) const;
    // Circulation of a booking in the booked areas, for the booking's day choice.
    qint64 GetGebAuflage(const TTeilBuchung& b) const;
    // Copies the raw values of a column into a user data column: of the locations and areas
    // (area catalogue) or, through the newspaper view, of the newspapers or bookings.
    void CopyField(TFieldsID id, const TField& src, TDataField& dst);

    const QString& Edition() const { return FEdition; }

    // The installation that created and that last saved the plan; files carry them through.
    qint32 IDNew = 0;
    qint32 IDEdit = 0;
    TDateTime DateNew = 0;
    TDateTime DateEdit = 0;
    QString VerNew;
    QString VerEdit;
    QString Memo;
    // The plan's views, made with it and kept for the whole run.
    TMAView& MAView() const { return *FMAView; }
    TZView& ZView() const { return *FZView; }
    TGView& GView() const { return *FGView; }
    TOView& OView() const { return *FOView; }
    TOptimizer& Optimizer() const { return *FOptimizer; }

private:
    // The header of a new plan.
    void NewHeader();
    // A new plan that the plan read next replaces, without the work of a new plan of its own.
    void SetNewForLoad();
    // Block 3000 as it stands, without new stamps.
    void Store(TBlockStream& s) const;
    void Load(TBlockStream& s, bool insert);

    // ---- the views in step, following their events
    void Follow();
    // The booked areas become the target-group view's area restriction.
    void SetMAGebiete();
    // After a change of the booked areas (run after every completion of their states): their
    // circulation and L-values per atom into the newspaper view, the area restriction.
    void GBelegungChanged();
    // After a change of the booked newspapers: their atoms into the area view. Reads the booking
    // list, which brings it up to date.
    void ZBelegungChanged();
    // After the market may have changed (settings, ad set-up): the atoms of all newspapers by
    // kind into the area view.
    void ZGesamtChanged();
    // All of them, after a new or loaded plan.
    void UpdateViews();
    // While the plan is made new or read, the views' events wait: UpdateViews follows at the end
    // and the tabs rebuild themselves.
    bool Quiet() const { return FQuiet > 0; }
    // The survey value of an MA column for a newspaper within an area.
    QVariant GetZGMAValue(const TZBasis* zb, const TGBasis* gb, const TMAField& f, TValueFormat vf) const;

    QString FEdition;
    // Made in the order MAView, GView, ZView, OView, Optimizer; freed in the order Optimizer,
    // OView, GView, ZView, MAView: the target-group view last, as the others refer to it.
    std::unique_ptr<TMAView> FMAView;
    std::unique_ptr<TZView> FZView;
    std::unique_ptr<TGView> FGView;
    std::unique_ptr<TOView> FOView;
    std::unique_ptr<TOptimizer> FOptimizer;
    TPlanEvents FEvents;
    std::vector<TSubscription> FFollowing;
    int FQuiet = 0;
};
