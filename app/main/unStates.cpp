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
    max = std::max(max, 0);
    if (max == FMax)
        return;
    // Emptying the history is no save: unsaved work stays marked.
    const bool changed = Changed;
    Clear();
    Changed = changed;
    FMax = max;
}

void TStates::Save(const QString& op, std::unique_ptr<TBlockStream> stm) {
    Changed = true;
    if (FMax <= 0)
        return;
    List.resize(std::size_t(FCur));
    while (Count() >= FMax)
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

TBlockStream* TStates::Load(std::size_t index) {
    Changed = true;
    List[index].Stm->Stm()->seek(0);
    return List[index].Stm.get();
}

TBlockStream* TStates::Undo(std::unique_ptr<TBlockStream> s) {
    if (FCur <= 0 || FCur > Count())
        return nullptr;
    if (FCur == Count()) {
        // The present state, for redo, under the caption of the step it follows. It is not
        // counted against the depth, so that every step kept can be undone.
        List.push_back({List.back().Op, std::move(s)});
    }
    --FCur;
    return Load(std::size_t(FCur));
}

TBlockStream* TStates::Redo() {
    if (FCur < 0 || FCur > Count() - 2)
        return nullptr;
    ++FCur;
    return Load(std::size_t(FCur));
}

QString TStates::UndoName() const { return FCur > 0 && FCur <= Count() ? List[std::size_t(FCur - 1)].Op : QString(); }

QString TStates::RedoName() const { return FCur >= 0 && FCur <= Count() - 2 ? List[std::size_t(FCur)].Op : QString(); }
