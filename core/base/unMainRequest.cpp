// core/base/unMainRequest.cpp
#include "base/unMainRequest.h"

namespace {

TMainRequestEvent OnMainRequest;

} // namespace

void SetOnMainRequest(TMainRequestEvent handler) { OnMainRequest = std::move(handler); }

bool HasMainRequestHandler() { return bool(OnMainRequest); }

QVariant MainRequest(quint8 code, const QVariant& arg) {
    QVariant result;
    if (OnMainRequest) {
        // The handler works on a copy: the sender's argument may change while it runs.
        const QVariant copy = arg;
        OnMainRequest(code, copy, result);
    }
    return result;
}
