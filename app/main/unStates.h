// app/main/unStates.h
#pragma once
#include <QString>

#include <memory>
#include <vector>

class TBlockStream;

// The undo history: whole-plan snapshots in the plan-file block format, each under the caption
// of the step it precedes, bounded in number. It also carries the plan's changed mark.
//
// Entry i < Cur holds the plan as it was before step i; after an undo the entries from Cur on
// hold the states redo brings back, the last one being what the first undo left. A depth of n
// keeps n steps that can be undone: the present state that the first undo stores for redo comes
// on top of them.
class TStates {
public:
    TStates();
    ~TStates();
    TStates(const TStates&) = delete;
    TStates& operator=(const TStates&) = delete;

    // No entries, plan unchanged.
    void Clear();
    // A new depth empties the history (the changed mark stays); the same depth changes nothing.
    // A depth below 1 keeps no steps.
    void SetMax(int max);
    int Max() const { return FMax; }
    // Pushes a snapshot before a step (the redo entries go, the oldest goes when full) and marks
    // the plan changed.
    void Save(const QString& op, std::unique_ptr<TBlockStream> stm);
    // Removes the newest entry when it is the last step done (a step that changed nothing).
    void DeleteLast();
    // s: the plan as it is now. Answers the snapshot to read, positioned at its start, or
    // nullptr; the history keeps it. A snapshot answered marks the plan changed: it differs from
    // what was saved.
    TBlockStream* Undo(std::unique_ptr<TBlockStream> s);
    TBlockStream* Redo();
    // Captions for the undo and redo actions; empty when there is nothing to undo or redo.
    QString UndoName() const;
    QString RedoName() const;

    int Count() const { return int(List.size()); }
    int Cur() const { return FCur; }

    bool Changed = false;

private:
    struct TState {
        QString Op;
        std::unique_ptr<TBlockStream> Stm;
    };
    TBlockStream* Load(std::size_t index);

    std::vector<TState> List;
    int FMax = 0;
    int FCur = 0;
};
