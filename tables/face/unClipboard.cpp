// tables/face/unClipboard.cpp
#include "face/unClipboard.h"

namespace {

// Holds the one clipboard function shared by the functions below; it starts empty, created at the
// first call.
TClipboardFunc& Func() {
    static TClipboardFunc func;
    return func;
}

} // namespace

void SetClipboardFunc(TClipboardFunc func) { Func() = std::move(func); }

bool HasClipboardFunc() { return bool(Func()); }

void ClipboardSetText(const QString& text) {
    if (Func())
        Func()(text);
}
