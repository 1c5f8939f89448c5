// app/main/unStates.cpp
#include "main/unStates.h"

#include "files/unBlockStream.h"

TStates::TStates() = default;
TStates::~TStates() = default;

void TStates::Clear() {
    List.clear();
    FCur = 0;
    Changed = false;
}

void TStates::SetMax(int max) {
    if (max == FMax)
        return;
    Clear();
    FMax = max;
}

void TStates::Save(const QString& op, std::unique_ptr<TBlockStream> stm) {
    Changed = true;
    while (Count() > FCur)
        List.pop_back();
    if (Count() >= FMax && !List.empty())
        List.erase(List.begin());
    List.push_back({op, std::move(stm)});
    FCur = Count();
}

void TStates::DeleteLast() {
    if (!List.empty() && Count() == FCur) {
        List.pop_back();
        FCur = Count();
    }
}

TBlockStream* TStates::Rewound(TState& state) const {
    state.Stm->Stm()->seek(0);
    return state.Stm.get();
}

TBlockStream* TStates::Undo(std::unique_ptr<TBlockStream> s) {
    if (FCur == Count() && FCur > 0) {
        // The present state, for redo, under the caption of the step it follows.
        Save(List[std::size_t(FCur - 1)].Op, std::move(s));
        FCur = Count() - 1;
    }
    if (FCur <= 0 || FCur > Count())
        return nullptr;
    --FCur;
    return Rewound(List[std::size_t(FCur)]);
}

TBlockStream* TStates::Redo() {
    if (FCur < 0 || FCur > Count() - 2)
        return nullptr;
    ++FCur;
    return Rewound(List[std::size_t(FCur)]);
}

QString TStates::UndoName() const {
    return FCur > 0 && FCur <= Count() ? List[std::size_t(FCur - 1)].Op : QString();
}

QString TStates::RedoName() const {
    return FCur >= 0 && FCur <= Count() - 2 ? List[std::size_t(FCur)].Op : QString();
}
