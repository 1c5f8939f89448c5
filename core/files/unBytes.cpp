/*
 * Writes little-endian numbers into a byte buffer, over existing bytes or at its end, and words
 * the range error shared with the view's checks.
 */
#include "files/unBytes.h"

namespace {

[[noreturn]] void RaiseRange(qsizetype offset, qsizetype size, qsizetype total) {
    RaiseError(QStringLiteral("Fehlerhafte Daten: Bytes %1 bis %2 liegen außerhalb des Datensatzes (%3 Bytes).")
                   .arg(offset)
                   .arg(offset + size - 1)
                   .arg(total));
}

template <typename T> void Put(QByteArray& buf, qsizetype offset, T v) {
    // Subtracting from the size keeps a huge offset from overflowing a sum. With 10 bytes, a
    // quint32 fits at offset 6 but raises at 7, since 4 > 3.
    if (offset < 0 || qsizetype(sizeof(T)) > buf.size() - offset)
        RaiseRange(offset, sizeof(T), buf.size());
    LE::Store<T>(buf.data() + offset, v);
}

template <typename T> void Append(QByteArray& buf, T v) {
    char b[sizeof(T)];
    LE::Store<T>(b, v);
    // The explicit length keeps zero bytes, which would end a plain C string.
    buf.append(b, sizeof(T));
}

} // namespace

// The offset counts from the view's start, even when the view is part of a larger buffer.
void TByteView::RaiseOutside(qsizetype offset, qsizetype size) const { RaiseRange(offset, size, N); }

// The declared type of v alone sets T, and so the width written.
void PutU8(QByteArray& buf, qsizetype offset, quint8 v) { Put(buf, offset, v); }
void PutU16(QByteArray& buf, qsizetype offset, quint16 v) { Put(buf, offset, v); }
void PutI16(QByteArray& buf, qsizetype offset, qint16 v) { Put(buf, offset, v); }
void PutU32(QByteArray& buf, qsizetype offset, quint32 v) { Put(buf, offset, v); }
void PutI32(QByteArray& buf, qsizetype offset, qint32 v) { Put(buf, offset, v); }
void PutF32(QByteArray& buf, qsizetype offset, float v) { Put(buf, offset, v); }
void PutF64(QByteArray& buf, qsizetype offset, double v) { Put(buf, offset, v); }

void AppendU8(QByteArray& buf, quint8 v) { Append(buf, v); }
void AppendU16(QByteArray& buf, quint16 v) { Append(buf, v); }
void AppendI16(QByteArray& buf, qint16 v) { Append(buf, v); }
void AppendU32(QByteArray& buf, quint32 v) { Append(buf, v); }
void AppendI32(QByteArray& buf, qint32 v) { Append(buf, v); }
void AppendF32(QByteArray& buf, float v) { Append(buf, v); }
void AppendF64(QByteArray& buf, double v) { Append(buf, v); }
