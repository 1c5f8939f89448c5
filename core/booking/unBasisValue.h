// core/booking/unBasisValue.h
#pragma once
#include <QVariant>

// The newspaper values that only the plan's newspaper view knows (circulation in the booked
// areas, contract discounts entered by the planner, portals, ...), read by bookings and the
// booking list by newspaper code and column ID. Bookings do not hold the view: the view binds
// itself here when it is created, and the last view bound answers.
class IBasisValues {
public:
    virtual ~IBasisValues() = default;
    // The built-in value of column fid of the newspaper with the code; 0 when no newspaper has it.
    virtual QVariant GetBasisValue(qint32 code, qint32 fid) const = 0;
};

// Binds a source (the newspaper view, a test's stand-in); it must outlive its binding.
void BindBasisValues(const IBasisValues* source);
// Unbinds the source if it is the one bound (a view being freed after a newer one was made keeps
// the newer one bound).
void UnbindBasisValues(const IBasisValues* source);
// The value from the bound source; 0 while none is bound.
QVariant GetBasisValue(qint32 code, qint32 fid);

// Binds a source for the lifetime of a scope.
class TBasisValuesScope {
public:
    explicit TBasisValuesScope(const IBasisValues& source) : Source(&source) { BindBasisValues(Source); }
    ~TBasisValuesScope() { UnbindBasisValues(Source); }
    TBasisValuesScope(const TBasisValuesScope&) = delete;
    TBasisValuesScope& operator=(const TBasisValuesScope&) = delete;

private:
    const IBasisValues* Source;
};
