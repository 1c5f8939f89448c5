/*
 * Reads pool texts by index and rejects a store whose records are shorter than the fields read
 * from them. The size check raises at the first type that fails, with or without a file name in
 * the message.
 */
#include "refdata/unDataRec.h"

QString PoolStr(const TRecStream& store, qint32 i) {
    return i > 0 && i < store.StrCount() ? store.GetStr(i) : QString();
}

void CheckRecSizes(const TRecStream& store, const QString& name, std::initializer_list<TRecMinSize> sizes) {
    for (const TRecMinSize& m : sizes) {
        // Records of 56 bytes against a minimum of 60 raise; 64 bytes pass.
        const qint32 size = store.RecSize(m.Type);
        // A type without records (size 0, or not in the size table) reads as empty.
        if (size == 0 || size >= m.Size || store.GetAll(m.Type).FCount == 0)
            continue;
        const QString detail = QStringLiteral("Datensätze der Art %1 haben %2 Byte, gelesen werden %3 Byte")
                                   .arg(m.Type)
                                   .arg(size)
                                   .arg(m.Size);
        if (name.isEmpty())
            RaiseError(QStringLiteral("Die Datei ist fehlerhaft: %1.").arg(detail));
        RaiseError(QStringLiteral("Die Datei \"%1\" ist fehlerhaft: %2.").arg(name, detail));
    }
}
