// core/refdata/unZRecs.h
#pragma once
#include "refdata/unZData.h"

// Records of the newspaper store for code that also runs without newspaper data (a plan opened
// before them, tests of other parts): none while no store is loaded.
template <typename TRec> TRecs<TRec> ZRecs(int kind, qint64 code) {
    return ZStoreLoaded() ? TRecs<TRec>(ZStore().Get(kind, code)) : TRecs<TRec>();
}

template <typename TRec> TRec ZRec(int kind, qint64 code) {
    return ZStoreLoaded() ? TRec(ZStore().GetSingle(kind, code)) : TRec();
}

template <typename TRec> TRec ZRec(int kind, const QString& code) {
    return ZStoreLoaded() ? TRec(ZStore().GetSingle(kind, code)) : TRec();
}

// Text i of the store's pool; empty while no store is loaded.
inline QString ZText(qint32 i) { return ZStoreLoaded() ? ZStr(i) : QString(); }
