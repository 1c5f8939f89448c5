// core/views/unOView.h
#pragma once
#include "base/unEvent.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TBlockStream;
class TField;
class TOBasis;
class TOView;
class TZView;

// A member area of one location: a second area object on the real area's record, with its own
// circulation and atoms, hung under its location alone. Its booking state copies the real
// area's; booking it books the real area.
class TOBasisChild : public TGBasis {
public:
    // Appends itself to the location's members.
    TOBasisChild(TOBasis& parent, const TGBasis& child);
    // Leaves the location's members.
    ~TOBasisChild() override;

    // The real area: the area view's area with the member's number.
    TGBasis* GetGBasis() const;
    TOBasis& GetOBasis() const { return *OBasis; }

    void SetBelegung(bool enable) override;
    QVariant GetSumValue(const TField& f) const override;
    QVariant GetValue(const TField& f, TValueFormat vf) const override;

private:
    TOBasis* OBasis;
};

// A location ("Standort"): an area the planner makes up, a named group of municipalities or of
// postcode areas around a core. It owns its area record, whose population, households, outline
// rectangle and centre follow its members, and holds its name itself: names made at run time
// never go into the area data's string pool.
class TOBasis : public TGBasis {
public:
    // Draws an ID that no other location of the view has.
    explicit TOBasis(TOView& oView);
    // Frees the members, last first, and leaves the core areas it hangs under.
    ~TOBasis() override;

    TOView* OView;
    qint32 ID = 0;               // identity in data columns and maps: 30000 .. 2147483646
    std::vector<qint32> MAGList; // numbers of its municipality members, for the survey
    qint32 KernGem = 0;          // the core municipality; 0 for none
    qint32 KernPLZ = 0;          // the core postcode area; 0 for none

    // Section 4300.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    QString Name() const override { return FName; }
    void SetName(const QString& name) { FName = name; }

    // The member with that area number; null for none.
    TOBasisChild* GetChild(qint32 code) const;
    // Adds (enable) or removes the member with b's number; belegen books it, or unbooks its real
    // area unless another location holds it; doUpdate recomputes the location.
    void SetBasis(TGBasis* b, bool enable, bool belegen, bool doUpdate);
    // Each area through SetBasis (removed last first), then Update(doAuswahl).
    void SetBasen(const std::vector<TGBasis*>& l, bool enable, bool doAuswahl);
    // Takes over o's members, without booking or update.
    void Insert(const TOBasis& o);
    // Recomputes the record, atoms, outlines and cores from the members; doAuswahl projects the
    // locations into the area hierarchy afterwards.
    void Update(bool doAuswahl);
    // g becomes the core municipality or core postcode area.
    void SetKern(const TGBasis& g);
    // Kilometres from the core (the core postcode area for a postcode area); 0 without core.
    double GetAbstand(const TGBasis& g) const;
    // Members around the core: every area of the member kind (fully booked ones with doBelegte)
    // strictly nearer than radius (any distance for a negative radius); with doPLZinGem only
    // municipalities and postcode areas that share a delivery postcode with the core. Without
    // doAuswahl the caller hands the members to the area view (TOView::ToGView), once for all the
    // locations it changes.
    void SetOGebiete(bool doReplace, bool doBelegte, bool doPLZinGem, double radius, bool doAuswahl = true);

    QVariant GetValue(const TField& f, TValueFormat vf) const override;
    std::vector<qint32> GetMAGList() const override { return MAGList; }
    qint32 DataID() const override { return ID; }

private:
    // The record as members make it up: a zeroed record of kind gaOrt with their sums.
    static TGebiet Record(qint64 dtHaushalte, qint64 dtEinw, qint64 dtEinwAb14, qint64 lWertEinw, qint64 haushalte,
                          qint64 einw, const TRect& clip, TPoint center);

    QString FName = QStringLiteral("Neuer Standort");
};

// The plan's locations, saved as block 4350. Every location's members are of one kind: all
// municipalities or all postcode areas.
class TOView {
public:
    // The newspaper view is the plan's; the locations only keep it.
    TOView(TZView* zView, TGView& gView);
    ~TOView();
    TOView(const TOView&) = delete;
    TOView& operator=(const TOView&) = delete;

    std::vector<std::unique_ptr<TOBasis>> Basen; // in the order of adding
    TZView* ZView;
    TGView& GView;
    TGebietsArt GArt = gaGem; // the member kind: gaGem or gaPLZ

    // Every location is about to be freed (a new plan, a plan read): rows that stand for them let
    // go of them while they are still there. The plan follows it.
    TEvent<> LocationsChanging;
    // The locations are hung under their cores anew (ToGView), before the area bookings are
    // completed: rows of municipalities and locations may stand for freed locations and let go
    // of them here. The plan follows it.
    TEvent<> LocationsChanged;
    // The outline of a location (its ID) changed: a location recomputed or deleted.
    TEvent<qint32> OutlineChanged;

    // Section 4350; the current block of s is its begin block. An insert keeps the member kind and
    // drops inserted locations whose ID is present.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;
    // No locations (their areas stay booked), members of municipalities.
    void SetNew();

    // A new location, appended.
    TOBasis* AddBasis();
    TOBasis* GetBasis(qint32 id) const;
    // Whether some location has a member with that area number.
    bool IsChild(qint32 code) const;
    // Removes the location with its members (unbooking their areas unless another location holds
    // them) and frees it. The caller projects the locations again (ToGView).
    void DeleteBasis(TOBasis* b);
    // Hangs every location under its core areas, completes the booking states and lets the area
    // table rebuild.
    void ToGView();
    // Members copy their real area's state; a location is full when all its members are, none
    // when none is.
    void CompleteBelegung();
    // Locations of equal name become one: the first takes the members of the later ones.
    void ConnectByName();
    bool HasDuplicates() const;

private:
    // The area view's completions, which the locations follow before anyone else.
    TSubscription FBelegungFollowed;
    // An ID in 30000 .. 2147483646 that no location has.
    qint32 NewID() const;
    friend class TOBasis;
};

// An area of the plan kept by its identity, for windows that outlive a rebuild of the locations (a
// new plan, a load, an undo): the area number and, for a location or one of its members, the
// location's ID. It is resolved anew wherever it is used and then names the area again, or nothing.
struct TGBasisRef {
    qint32 Code = 0;     // the area number; 0 for a location itself
    qint32 Location = 0; // the location's ID; 0 for an area of the area view

    static TGBasisRef Of(const TGBasis* b);
    // The area it names in the plan's views now; null when there is none (any more).
    TGBasis* Resolve(const TOView& oView) const;
    bool IsNull() const { return Code == 0 && Location == 0; }
    bool operator==(const TGBasisRef&) const = default;
};
