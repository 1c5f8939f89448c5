// core/views/unGBasis.h
#pragma once
#include "base/unFormat.h"
#include "base/unXBools.h"
#include "fields/unFieldRow.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QString>
#include <QVariant>

#include <vector>

class TBlockStream;
class TField;
class TGView;

// The booking state of an area, stored as a byte 0, 1, 2.
enum TGBelegung : quint8 { gbNicht, gbTeil, gbVoll };
constexpr int GBelegungCount = 3;

// Map units (the cells of the area data) per kilometre.
constexpr double MapUnitsPerKm = 11.58;

// One area of the plan: its record in the area data, its place in the area hierarchy, its booking
// state, its circulation per edition atom and its column values. The locations derive from it:
// a location owns a record of its own and answers some values itself.
class TGBasis : public IFieldRow {
public:
    // Keeps the record (a view of the area data, or the location's own bytes), takes the
    // circulation run under its official key, its atoms, outlines and enclaves.
    TGBasis(TGView& view, const TGebiet& gebiet);
    ~TGBasis() override;
    TGBasis(const TGBasis&) = delete;
    TGBasis& operator=(const TGBasis&) = delete;

    TGebiet Gebiet;
    std::vector<TGBasis*> Children;
    std::vector<TGBasis*> Parents;
    std::vector<TGBasis*> Kreise;   // the districts below, for the kinds that gather over them
    TRecFind Auflagen;              // circulation records under the key, read in place
    TXBools Atoms;                  // own atoms, completed for the kinds that gather
    std::vector<TByteView> Grenzen; // outline polygon blobs (maps)
    std::vector<TEnklave> Enklaven; // enclaves (maps)
    qint32 ThemeIndex = 0;          // the maps' theme class
    TGBasis* AbstandZu = nullptr;   // the distance reference: an area of the same view
    TGView* GView;

    quint16 Code() const { return Gebiet.Code(); }
    TGebietsArt Art() const { return Gebiet.Art(); }
    TGBelegung Belegung() const { return FBelegung; }
    // Sets the state as it is, passing nothing down or up: the completions of the area view and
    // the location view. Every change of a state goes through here, so that the view knows its
    // booking atoms without looking at every area.
    void SetBelegungState(TGBelegung s);

    // Books (fully) or unbooks the area and everything below it except locations.
    virtual void SetBelegung(bool enable);
    // The value a parent adds up in a roll-up.
    virtual QVariant GetSumValue(const TField& f) const;
    // The cell value of a column, raw or formatted.
    virtual QVariant GetValue(const TField& f, TValueFormat vf) const;
    // Municipality numbers that stand for the area in the survey; none for a plain area.
    virtual std::vector<qint32> GetMAGList() const;
    // The area's key in user data columns.
    virtual qint32 DataID() const;
    virtual QString Name() const;

    // Section 3210; answers the booking state it holds (the view books by it, so that the booking
    // passes down). The distance reference is taken when its number names an area.
    TGBelegung BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // The area itself when of kind ga, else the first area of kind ga found depth first over the
    // parents, else the area itself.
    TGBasis* GetParentByArt(TGebietsArt ga);
    const TGBasis* GetParentByArt(TGebietsArt ga) const;
    // Whether the area counts as booked when the booked areas are read: fully booked districts
    // and postcode areas, and fully booked municipalities whose district is not fully booked.
    bool BelegungsAtom() const;
    // False only for an area of the nation's kind other than area 1.
    bool IsBelegbar() const;

    // Lowest and highest delivery postcode; (0, 0) for none.
    TPLZBereich GetPLZBereich() const;
    // Postcodes, ascending and each once; with nurZustellung only those delivered in the area.
    std::vector<qint32> GetPLZList(bool nurZustellung) const;

    // Circulation, e-paper and L-value of the atoms in a over the areas the kind gathers.
    qint64 GetAuflage(const TXBools& a, bool we) const;
    qint64 GetEPaper(const TXBools& a, bool we) const;
    qint64 GetLWert(const TXBools& a) const;
    // The same per atom, over all atoms.
    TAuflagen GetAuflagen() const;
    TAuflagen GetEPapers() const;
    TLWerte GetLWerte() const;

    // Kilometres between the two areas' centres.
    double GetDistance(const TGBasis& b) const;
    // The record's German households and L-value inhabitants; when 0, the sums over the children.
    qint64 GetHaushalte() const;
    qint64 GetEinwohnerLWert() const;
    // The raw value as a number: the variables of formula columns.
    double GetMathValue(const TField& f) const override;
    // A market value of the key; when 0, the sum over the children.
    double GetGfKBasisValue(qint32 jahr, int typ) const;

    // The value of a built-in column by its ID; invalid for an ID without a value here.
    QVariant GetInternalValue(qint32 fid) const override;
    // DataID, the key of data columns.
    qint64 DataCode() const override { return DataID(); }
    // Survey results of plan 0 in the area: none for a postcode area, over the member
    // municipalities for a location.
    QVariant GetMAValue(const TMAField& f) const override;

protected:
    // The name of the enclosing area of kind k (the area's own when of that kind), else "-".
    QString EnclosingName(TGebietsArt k) const;

private:
    friend class TGView;

    // The areas whose own records the kind's circulation figures add up.
    template <typename F> void ForGathered(F&& f) const;
    // Sums a record field over the gathered areas, for the atoms in a.
    template <typename F> qint64 SumGathered(const TXBools& a, F&& field) const;
    // Whether the postcode is delivered in this area (a place of the postcode lies in it).
    bool IsZustellung(qint32 plz) const;

    TGBelegung FBelegung = gbNicht;
    qint32 FIndex = -1; // place in the view's Basen; -1 for a location
    quint32 FStamp = 0; // marks of the view's walks
};

// Adds the weekday and weekend circulation (or e-paper) of every record of a run at its atom.
void AddAuflagen(TAuflagen& t, const TRecFind& run, bool ePaper);
// Adds the L-value of every record of a run at its atom.
void AddLWerte(TLWerte& t, const TRecFind& run);
// Formats a value by a column's format: dates as dates, everything else as numbers.
QVariant FormatFieldValue(const TField& f, TValueFormat vf, const QVariant& v);
// Adds a value to a sum as the tables add cell values: whole numbers stay whole (64 bits),
// anything else adds as a double.
void AddVariant(QVariant& sum, const QVariant& v);
