// core/files/unBytes.h
#pragma once
#include "base/unError.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

// Little-endian fields of plan files, data files and their records. Every field is read and
// written through these helpers: they copy the bytes (no alignment or aliasing assumptions, no
// packed structs) and check every offset against the bytes that are really there.

namespace LE {

template <typename T> T Load(const char* p) {
    static_assert(std::is_arithmetic_v<T>);
    std::array<char, sizeof(T)> b;
    std::memcpy(b.data(), p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(b.begin(), b.end());
    T v;
    std::memcpy(&v, b.data(), sizeof(T));
    return v;
}

template <typename T> void Store(char* p, T v) {
    static_assert(std::is_arithmetic_v<T>);
    std::array<char, sizeof(T)> b;
    std::memcpy(b.data(), &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(b.begin(), b.end());
    std::memcpy(p, b.data(), sizeof(T));
}

} // namespace LE

// Read-only view of bytes owned elsewhere (a record in a data file, a block's data). A field
// outside the view raises EError instead of reading beyond it.
class TByteView {
public:
    TByteView() = default;
    TByteView(const char* data, qsizetype size) : P(data), N(data ? size : 0) {}
    explicit TByteView(const QByteArray& bytes) : P(bytes.constData()), N(bytes.size()) {}

    const char* Data() const { return P; }
    qsizetype Size() const { return N; }
    // No record at all (a lookup that found nothing), as opposed to an empty one.
    bool IsNull() const { return P == nullptr; }
    explicit operator bool() const { return P != nullptr; }

    quint8 U8(qsizetype offset) const { return Field<quint8>(offset); }
    qint8 I8(qsizetype offset) const { return Field<qint8>(offset); }
    quint16 U16(qsizetype offset) const { return Field<quint16>(offset); }
    qint16 I16(qsizetype offset) const { return Field<qint16>(offset); }
    quint32 U32(qsizetype offset) const { return Field<quint32>(offset); }
    qint32 I32(qsizetype offset) const { return Field<qint32>(offset); }
    float F32(qsizetype offset) const { return Field<float>(offset); }
    double F64(qsizetype offset) const { return Field<double>(offset); }

    // Bytes offset .. offset + size - 1 as a view of their own.
    TByteView Mid(qsizetype offset, qsizetype size) const {
        Need(offset, size);
        return TByteView(P + offset, size);
    }
    QByteArray ToByteArray() const { return P ? QByteArray(P, N) : QByteArray(); }

    // True when the view holds the bytes offset .. offset + size - 1.
    bool Holds(qsizetype offset, qsizetype size) const { return offset >= 0 && size >= 0 && size <= N - offset; }

private:
    template <typename T> T Field(qsizetype offset) const {
        Need(offset, sizeof(T));
        return LE::Load<T>(P + offset);
    }
    void Need(qsizetype offset, qsizetype size) const {
        if (!Holds(offset, size))
            RaiseOutside(offset, size);
    }
    [[noreturn]] void RaiseOutside(qsizetype offset, qsizetype size) const;

    const char* P = nullptr;
    qsizetype N = 0;
};

// Reads fields one after the other from a view, as a file lays them out. Running short raises
// EError with the text its owner gives (for example "the file is damaged").
class TByteReader {
public:
    TByteReader(TByteView bytes, QString errorText) : Bytes(bytes), ErrorText(std::move(errorText)) {}

    quint8 U8() { return Next<quint8>(); }
    quint16 U16() { return Next<quint16>(); }
    qint16 I16() { return Next<qint16>(); }
    quint32 U32() { return Next<quint32>(); }
    qint32 I32() { return Next<qint32>(); }
    float F32() { return Next<float>(); }
    double F64() { return Next<double>(); }
    // The next size bytes; a negative size is as wrong as a missing byte.
    TByteView Take(qint64 size) {
        Need(size);
        const TByteView v(Bytes.Data() + Pos, qsizetype(size));
        Pos += qsizetype(size);
        return v;
    }
    void Skip(qint64 size) { Take(size); }

    qsizetype Position() const { return Pos; }
    qsizetype Remaining() const { return Bytes.Size() - Pos; }
    bool AtEnd() const { return Pos >= Bytes.Size(); }
    const QString& Error() const { return ErrorText; }
    void SetError(const QString& errorText) { ErrorText = errorText; }
    [[noreturn]] void Fail() const { RaiseError(ErrorText); }

private:
    template <typename T> T Next() {
        Need(sizeof(T));
        const T v = LE::Load<T>(Bytes.Data() + Pos);
        Pos += sizeof(T);
        return v;
    }
    void Need(qint64 size) const {
        if (size < 0 || size > Remaining())
            Fail();
    }

    TByteView Bytes;
    qsizetype Pos = 0;
    QString ErrorText;
};

// Writing fields: Put* overwrite bytes inside a buffer (raising EError outside it), Append* add
// them at its end.
void PutU8(QByteArray& buf, qsizetype offset, quint8 v);
void PutU16(QByteArray& buf, qsizetype offset, quint16 v);
void PutI16(QByteArray& buf, qsizetype offset, qint16 v);
void PutU32(QByteArray& buf, qsizetype offset, quint32 v);
void PutI32(QByteArray& buf, qsizetype offset, qint32 v);
void PutF32(QByteArray& buf, qsizetype offset, float v);
void PutF64(QByteArray& buf, qsizetype offset, double v);

void AppendU8(QByteArray& buf, quint8 v);
void AppendU16(QByteArray& buf, quint16 v);
void AppendI16(QByteArray& buf, qint16 v);
void AppendU32(QByteArray& buf, quint32 v);
void AppendI32(QByteArray& buf, qint32 v);
void AppendF32(QByteArray& buf, float v);
void AppendF64(QByteArray& buf, double v);

// A record built field by field at its layout's offsets, for the writers of data files and
// their test fixtures; every write is checked against the record's size.
class TRecWriter {
public:
    explicit TRecWriter(qsizetype size) : B(size, '\0') {}
    TRecWriter& U8(qsizetype o, quint8 v) { return Put(PutU8, o, v); }
    TRecWriter& U16(qsizetype o, quint16 v) { return Put(PutU16, o, v); }
    TRecWriter& I16(qsizetype o, qint16 v) { return Put(PutI16, o, v); }
    TRecWriter& U32(qsizetype o, quint32 v) { return Put(PutU32, o, v); }
    TRecWriter& I32(qsizetype o, qint32 v) { return Put(PutI32, o, v); }
    TRecWriter& F32(qsizetype o, float v) { return Put(PutF32, o, v); }
    TRecWriter& F64(qsizetype o, double v) { return Put(PutF64, o, v); }
    // Consecutive 32-bit integers from offset o on.
    TRecWriter& I32s(qsizetype o, std::span<const qint32> v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            PutI32(B, o + 4 * qsizetype(i), v[i]);
        return *this;
    }
    const QByteArray& Bytes() const { return B; }

private:
    template <class T> TRecWriter& Put(void (*put)(QByteArray&, qsizetype, T), qsizetype o, T v) {
        put(B, o, v);
        return *this;
    }

    QByteArray B;
};
