// core/views/unGView.h
#pragma once
#include "base/unEvent.h"
#include "fields/unFields.h"
#include "views/unGBasis.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TBlockStream;
class TMAView;

// The area catalogue of a new plan: the built-in columns in their order.
void AddGViewFields(TFields& f);

// A list of areas to book (Enable) or unbook, as the map hands it to the selection and
// location tabs.
struct TBelParam {
    std::vector<TGBasis*> List;
    bool Enable = false;
};

// The plan's view of all areas of the area data: the hierarchy, the booking state of every area
// with its passing down and up, the booked areas (the booking atoms) and their sums, the cell
// values and footer totals of the area table, distances, postcodes and the finding of areas for
// an import. Saved as the plan's block 3200.
class TGView {
public:
    // Builds one area per area record, linked into the hierarchy. The catalogue stays empty
    // until SetNew. The area data must be open; without newspaper data no area has circulation.
    explicit TGView(TMAView& maView);
    ~TGView();
    TGView(const TGView&) = delete;
    TGView& operator=(const TGView&) = delete;

    TMAView& MAView;
    std::vector<std::unique_ptr<TGBasis>> Basen; // by area number
    TGebietsArt Art = gaLand;                    // the level the area table shows
    std::vector<TGBasis*> ABasen;                // by area number; null where none
    // Atoms of the subscription, single-copy and market newspapers, of the booked ones and of all.
    TXBools AboBelegt, AboGesamt, KaufBelegt, KaufGesamt, MarktBelegt, MarktGesamt;
    TXBools Belegt;   // atoms of the booked newspapers
    TXBools ZFocused; // atoms of the newspaper focused in the newspaper table
    QString ZFocusedName;
    TFields Fields{fiGView};
    qint32 ThemeField = 0;      // maps
    quint32 ThemeHeadColor = 0; // maps
    // The booking states changed and are complete. The location view subscribes first, as it is
    // made, and completes its own states then; the plan follows after it (plan/unPlanEvents.h).
    TEvent<> BelegungChanged;

    // A new plan: the catalogue, no distance references, level "Bundesländer", no newspaper
    // atoms, nothing booked.
    void SetNew();
    // Section 3200; the current block of s is its begin block. Loading books and never unbooks.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // Null for a number that names no area.
    TGBasis* GetBasis(qint64 code) const;
    // The first area with the key, else null.
    TGBasis* GetBasisByGKZ(qint32 gkz) const;

    // ---- booking
    void SetBelegung(TGBasis& b, bool enable);
    void MakeBelegung(const std::vector<TGBasis*>& l, bool enable);
    void ClearBelegung();
    // Passes the states up from the children, then tells the location view and the screen.
    void CompleteBelegung();
    // The booking atoms, in the order of Basen.
    std::vector<TGBasis*> GetBelegungsAtome() const;

    // The atom sets of the newspapers, handed in by the selection tab (note the order).
    void SetZBelegt(const TXBools& abo, const TXBools& kauf, const TXBools& markt, const TXBools& bel);
    void SetZGesamt(const TXBools& abo, const TXBools& kauf, const TXBools& markt);

    // Of the areas of the display level, the one with the largest circulation of the atoms
    // (above 0; the earlier of equal ones); null for none.
    TGBasis* GetMainGebiet(const TXBools& atoms, bool we) const;
    // The kinds met from the first area of kind art down through the first child each time.
    TGebietsArten CompleteGebietsArt(TGebietsArt art) const;

    // ---- sums over the booking atoms
    TAuflagen GetAuflagen() const;
    TLWerte GetLWerte() const;
    qint64 GetHaushalte() const;
    qint64 GetEinwohnerLWert() const;
    double GetGfKTotalValue(qint32 jahr, int typ) const;
    // The footer value of a column (0 for a column without total), formatted for vf.
    QVariant GetTotalValue(const TField& f, TValueFormat vf) const;
    double GetMathValue(const TField& f) const;

    // ---- finding areas for an import
    // The areas with the key (made a full municipality key: times 1000 while below 1000000) and,
    // unless ga is empty, of a kind in ga; none for a key of 0 or below.
    void ImportByGKZ(std::vector<TGBasis*>& l, qint32 gkz, TGebietsArten ga) const;
    // The areas of the postcode's places, most German inhabitants first; with a place text the
    // first whose name occurs in it, when one does.
    void ImportByPLZ(std::vector<TGBasis*>& l, qint32 plz, const QString& txt) const;

    // Every fully booked area refers to itself, every other one to the nearest fully booked area
    // of its kind (the earlier of equally near ones), or to none.
    void SetAbstand();
    // Stores the rolled-up values of the summed, read-only numeric data columns where an area
    // holds none.
    void CalcFieldSums();

    // The delivery postcodes of the booking atoms, ascending and each once; as "00000;00000".
    std::vector<qint32> GetPLZList() const;
    QString GetPLZStr() const;

private:
    friend class TGBasis;

    void Link();
    void DropEndlessLinks();
    void FillKreise();
    void CompleteAtoms();
    // The upward step of the completion, from b.
    void StepUp(TGBasis& b);
    // Runs the downward pass that b's booking starts; a booking within it joins the pass.
    void PassDown(TGBasis& b, bool enable);
    void BookSuccessors(qint32 retired);

    // The areas with the key, in the order of Basen.
    std::span<const std::pair<qint64, TGBasis*>> ByGKZ(qint64 gkz) const;
    // Notes an area whose state changed.
    void Touch(TGBasis& b);
    // Brings the set of booking atoms up to the states changed since.
    void SyncAtome() const;
    // Calls f for every booking atom, in the order of Basen.
    template <typename F> void ForAtome(F&& f) const;

    struct TDown {
        TGBasis* B;
        bool Enable;
    };
    std::vector<TDown> FDown; // areas whose children the running downward pass still books
    bool FPassingDown = false;
    quint32 FStamp = 0;             // the current walk's mark
    std::vector<TGBasis*> FUpAreas; // the areas whose state the completion computes, in order
    std::vector<TGBasis*> FUpStack;
    // The booking atoms as bits by place in Basen, and the areas whose state changed since.
    mutable TXBools FAtome;
    mutable std::vector<TGBasis*> FTouched;
    mutable bool FAllTouched = false;
    std::vector<std::pair<qint64, TGBasis*>> FByGKZ; // by key, equal keys in the order of Basen
};
