// core/files/unKeptSection.h
#pragma once
#include "files/unBlockStream.h"

#include <QByteArray>

// A section of a plan file kept as it was read, so that saving writes it back byte for byte; and
// the passing over of a section that a reader leaves alone (an inserted plan's).
class TKeptSection {
public:
    explicit TKeptSection(quint16 section) : FSection(section) {}

    quint16 Section() const { return FSection; }
    // A section was read since the last Clear (it may hold no blocks).
    bool Present() const { return FPresent; }

    // The current block of s is the section's begin block: reads every block up to and
    // including the section's end block and keeps them. A stream that ends before the end
    // block raises "Die Datei ist fehlerhaft".
    void Load(TBlockStream& s);
    // The same without keeping anything.
    static void Skip(TBlockStream& s, quint16 section);
    // Load when a plan is read, Skip when one is inserted: a kept section cannot be merged, so
    // the open plan's stays.
    void Read(TBlockStream& s, bool insert) {
        if (insert)
            Skip(s, FSection);
        else
            Load(s);
    }
    // Writes the kept section: begin block, the blocks as read, end block; nothing when none
    // was read.
    void Store(TBlockStream& s) const;
    void Clear();

private:
    static void ReadInto(TBlockStream& s, quint16 section, QByteArray* blocks);

    quint16 FSection;
    bool FPresent = false;
    QByteArray FBlocks; // each block as in the file: number, length, data
};
