// tests/support/MemStream.h
// Block streams in memory for the tests of plan sections: the bytes a stream made by
// TBlockStream::MemCreate wrote, what an object stores, and streams that read bytes back.
#pragma once
#include "files/unBlockStream.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

inline QByteArray MemBytes(const TBlockStream& s) {
    const auto* buffer = qobject_cast<const QBuffer*>(s.Stm());
    return buffer ? buffer->data() : QByteArray();
}

// What an object writes with its BlockStore.
template <class T> QByteArray Stored(T& x) {
    auto s = TBlockStream::MemCreate();
    x.BlockStore(*s);
    return MemBytes(*s);
}

// A stream that reads the bytes from their start.
inline std::unique_ptr<TBlockStream> MemReader(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TBlockStream>(std::move(buffer));
}

// Reads a stream written in memory from its start: its first block (the begin block of what was
// written) becomes the current one; false when there is none.
inline bool ReadFromStart(TBlockStream& s) {
    s.Stm()->seek(0);
    return s.ReadBlock(0);
}
