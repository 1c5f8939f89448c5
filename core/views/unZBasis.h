// core/views/unZBasis.h
#pragma once
#include "base/unFormat.h"
#include "base/unXBools.h"
#include "booking/unBuchungen.h"
#include "fields/unFieldRow.h"
#include "fields/unZViewFIDs.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TBlockStream;
class TBuchung;
class TField;
class TZView;

// One newspaper, title, edition or combination of the newspaper data as the plan sees it: its
// place in the hierarchy, the edition atoms it covers, what the planner entered for it (contract
// discounts), what the plan takes from the marketer, and the value of every newspaper column.
// Bookings are not held here: the booking state and the default booking come from the booking list.
class TZBasis : public IFieldRow {
public:
    TZBasis(TZView& view, const TTraeger& traeger);
    // Leaves the lists of its parents and children.
    ~TZBasis() override;
    TZBasis(const TZBasis&) = delete;
    TZBasis& operator=(const TZBasis&) = delete;

    TTraeger Traeger; // the record, read-only
    TZView* ZView;
    std::vector<TZBasis*> Parents;  // combinations and titles holding it
    std::vector<TZBasis*> Children; // its parts
    TXBools Atoms;                  // its own atom and those of all its descendants
    TXBools Atom;                   // its own atom only
    TAQuellen AQuellen;             // circulation sources, over the parts of a combination
    double AbschlussRabatt = 0;     // contract discount in per cent, entered by the planner
    double AbschlussSkonto = 0;     // contract cash discount in per cent
    QString TalmoVerlag;            // head publisher named by the marketer; empty for none
    QString TalmoDigital;           // the marketer's digital portals ";"-separated; "-" none; empty not given
    // The record's marketers with the national marketer's flag as the marketer's own data say;
    // kept here, the record stays as the data hold it.
    TNVermarkters Vermarkter;

    qint32 Code() const { return Traeger.Code(); }
    // Its place in the view's list.
    qint32 ListIndex() const { return Index; }
    // The own atom; 0 for none (two codes count as having none).
    qint32 OwnAtom() const { return FOwnAtom; }
    QString Name() const;
    bool ChildrenVisible() const { return true; }

    void SetNew();
    // Section 3110.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // Whether every atom of this newspaper (it has some) is one of b's.
    bool IsCoveredBy(const TZBasis& b) const;
    bool IsExtra() const;
    void SetExtra(bool enable);
    // Whether the selection lists the newspaper under the plan's filters.
    bool IsSelected() const;
    // Whether all its kinds are among the plan's kinds.
    bool CompleteInMarkt() const;

    // ---- bookings
    TBuchung* Buchung() const;
    TZBelegung GetBelegung() const;
    bool BuchungFixed() const;
    // Gross price of the default booking.
    double Preis() const;

    // ---- circulation
    // For the plan's weekday or weekend choice.
    qint32 GetAuflage() const;
    // A per-atom table summed over its atoms.
    qint64 GetGebietsAuflage(const TAuflagen& table, bool we) const;
    // Booked share of its circulation in per cent.
    qint32 GetProzentBelegt() const;
    // The IVW title of level 1 or 2: its own, or the one all its children share.
    QString GetTitel(int level) const;
    qint32 GetQAuflage(qint32 jahr, qint32 quartal, TQATag tag, TQATyp typ, bool ePaper) const;
    // The IVW column: its own figure, or the sum of parts that cover exactly its atoms (marked "*").
    QVariant GetQuartalsauflage(qint32 jahr, qint32 quartal, TQATag tag, TQATyp typ, bool ePaper, const QString& format,
                                TValueFormat vf) const;
    // The marketer's figures.
    qint32 GetTalmoVMVIVW(TQATyp typ, qint32 jahr) const;
    qint32 GetTalmoVMVAuflage(qint32 jahr) const;

    // ---- portals and addresses
    // Sorted, each once (case ignored); with digital the marketer's digital portals.
    QStringList GetPortale(bool digital) const;
    QString GetPortaleStr(bool digital) const { return GetPortale(digital).join(u';'); }
    // Its insert delivery address, or those of its children; each once.
    void AddBeiAdressen(std::vector<TAdresse>& list) const;

    // Registers a combination without survey data of its own as the merge of its parts, when
    // every part has data and their atoms are disjoint.
    void SetMAKombis(TMAData& data) const;

    // ---- values
    QVariant GetInternalValue(qint32 fid) const override;
    QVariant GetValue(const TField& f, TValueFormat vf) const;
    double GetMathValue(const TField& f) const override;
    // Data columns keep a newspaper's values under its code.
    qint64 DataCode() const override { return Code(); }
    QVariant GetMAValue(const TMAField& f) const override;

private:
    friend class TZView;
    bool WE() const;
    QString BeiAdressenText() const;
    QString BeiFormatText() const;

    qint32 FOwnAtom = 0;
    qint32 Index = 0; // place in the view's list
};
