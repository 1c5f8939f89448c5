/*
 * Forwards lookups to one bound source, held without ownership; with none bound the answer is 0.
 */
#include "booking/unBasisValue.h"

namespace {

const IBasisValues* Bound = nullptr;

} // namespace

void BindBasisValues(const IBasisValues* source) { Bound = source; }

void UnbindBasisValues(const IBasisValues* source) {
    // A source bound later survives the unbinding of an earlier one.
    if (Bound == source)
        Bound = nullptr;
}

QVariant GetBasisValue(qint32 code, qint32 fid) { return Bound ? Bound->GetBasisValue(code, fid) : QVariant(0); }
