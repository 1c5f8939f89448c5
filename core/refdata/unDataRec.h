// core/refdata/unDataRec.h
#pragma once
#include "files/unRecStream.h"

#include <initializer_list>
#include <iterator>

// A record of a reference data file, read in place. The typed records of the newspaper and area
// data derive from it and read their fields at the layout's offsets through the view, which
// never reaches past the record. Enumeration bytes are checked on reading: a value that names
// no member reads as member 0 (the "none" of every such enumeration).
class TDataRec {
public:
    TDataRec() = default;
    // A record in a store: the view of its bytes there.
    explicit TDataRec(TByteView rec) : R(rec) {}
    // A record of its own bytes: a changed copy, or one made in memory (a location's area record).
    explicit TDataRec(const QByteArray& own) : Own(own) { R = TByteView(Own.constData(), Own.size()); }

    // No record (a lookup that found nothing).
    bool IsNull() const { return R.IsNull(); }
    explicit operator bool() const { return !R.IsNull(); }
    TByteView Bytes() const { return R; }

protected:
    template <typename E> E Enum(qsizetype offset, int count) const {
        const quint8 v = R.U8(offset);
        return v < count ? E(v) : E(0);
    }
    bool Bool(qsizetype offset) const { return R.U8(offset) != 0; }

    TByteView R;

private:
    // Bytes of its own: implicitly shared and never changed, so that R stays valid in every copy.
    QByteArray Own;
};

// Kind 2 of both data files: a link of the hierarchy, read whole.
class TLink : public TDataRec {
public:
    static constexpr qint32 Size = 4;
    using TDataRec::TDataRec;

    quint16 Parent() const { return R.U16(0); }
    quint16 Child() const { return R.U16(2); }
};

// The records of a run as typed records: for (TTarif t : TRecs<TTarif>(store.Get(11, code))).
template <typename TRec> class TRecs {
public:
    TRecs() = default;
    explicit TRecs(const TRecFind& found) : F(found) {}

    qint32 Count() const { return F.FRec0 ? F.FCount : 0; }
    bool Empty() const { return Count() == 0; }
    TRec operator[](qint32 i) const { return TRec(F.GetRec(i)); }
    const TRecFind& Find() const { return F; }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TRec;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TRec;

        iterator() = default;
        iterator(const TRecFind* f, qint32 i) : F(f), I(i) {}
        // Inside 0 .. Count() - 1 by construction: no check per record.
        TRec operator*() const { return TRec(TByteView(F->FRec0 + qint64(I) * F->FSize, F->FSize)); }
        iterator& operator++() {
            ++I;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++I;
            return old;
        }
        bool operator==(const iterator& o) const { return I == o.I; }

    private:
        const TRecFind* F = nullptr;
        qint32 I = 0;
    };
    iterator begin() const { return iterator(&F, 0); }
    iterator end() const { return iterator(&F, Count()); }

private:
    TRecFind F;
};

// Text i of a store's string pool; an index outside the pool (a damaged record) reads as the
// empty text, as 0 does.
QString PoolStr(const TRecStream& store, qint32 i);

// The smallest record size of a type that the program reads: its fields end there.
struct TRecMinSize {
    int Type;
    qint32 Size;
};
// Raises EError, naming the file, when a type holds records smaller than the fields the program
// reads of it. Larger records are fine: their further bytes are the file's business.
void CheckRecSizes(const TRecStream& store, const QString& name, std::initializer_list<TRecMinSize> sizes);
