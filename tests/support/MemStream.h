// tests/support/MemStream.h
// Block streams in memory for the tests of plan sections: the bytes a stream made by
// TBlockStream::MemCreate wrote, what an object stores, and streams that read bytes back.
#pragma once
#include "files/unBlockStream.h"
#include "files/unBytes.h"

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

// The bytes a memory stream wrote with the value at `offset` of every block numbered id set to
// value: a number as a damaged file holds it.
template <class T> QByteArray WithLeaf(QByteArray bytes, quint16 id, T value, int offset = 0) {
    for (qsizetype pos = 0; pos + 3 <= bytes.size();) {
        const int len = quint8(bytes[pos + 2]);
        if (LE::Load<quint16>(bytes.constData() + pos) == id && offset + int(sizeof(T)) <= len)
            LE::Store<T>(bytes.data() + pos + 3 + offset, value);
        pos += 3 + len;
    }
    return bytes;
}
