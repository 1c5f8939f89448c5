// tests/support/MemStream.h
// Block streams in memory: the bytes a stream made by TBlockStream::MemCreate wrote, and a
// stream that reads given bytes.
#pragma once
#include "files/unBlockStream.h"

#include <QBuffer>

#include <memory>

inline QByteArray MemBytes(const TBlockStream& s) { return static_cast<QBuffer*>(s.Stm())->data(); }

inline std::unique_ptr<TBlockStream> MemReader(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TBlockStream>(std::move(buffer));
}
