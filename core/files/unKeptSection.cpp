// core/files/unKeptSection.cpp
#include "files/unKeptSection.h"

void TKeptSection::ReadInto(TBlockStream& s, quint16 section, QByteArray* blocks) {
    while (s.ReadBlock(section)) {
        if (!blocks)
            continue;
        char head[3];
        LE::Store<quint16>(head, s.ID());
        head[2] = static_cast<char>(s.Len());
        blocks->append(head, 3);
        blocks->append(s.Data(), s.Len());
    }
    // ReadBlock also answers false at the end of the data; only the section's own end block
    // closes it, anything else is a file cut short.
    if (s.ID() != 0 || s.Len() != 2 || LE::Load<quint16>(s.Data()) != section)
        RaiseError(QStringLiteral("Die Datei ist fehlerhaft"));
}

void TKeptSection::Load(TBlockStream& s) {
    Clear();
    QByteArray blocks;
    ReadInto(s, FSection, &blocks);
    FBlocks = std::move(blocks);
    FPresent = true;
}

void TKeptSection::Skip(TBlockStream& s, quint16 section) { ReadInto(s, section, nullptr); }

void TKeptSection::Store(TBlockStream& s) const {
    if (!FPresent)
        return;
    s.WriteBegin(FSection);
    for (qsizetype at = 0; at + 3 <= FBlocks.size();) {
        const quint16 id = LE::Load<quint16>(FBlocks.constData() + at);
        const quint8 len = static_cast<quint8>(FBlocks[at + 2]);
        s.WriteRec(id, FBlocks.constData() + at + 3, len);
        at += 3 + len;
    }
    s.WriteEnd(FSection);
}

void TKeptSection::Clear() {
    FPresent = false;
    FBlocks.clear();
}
