// app/import/unImportTypes.h
#pragma once
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TDataField;

// The columns of a table import. A receiver takes over the columns it keeps by moving them out.
using TDataFields = std::vector<std::unique_ptr<TDataField>>;

// The targets of a table import, in the order the import dialog offers them; the value travels
// to the main window as an integer.
enum TTarget { taGeb, taOrtGem, taOrtPLZ, taAbschluss, taZtg, taBuch, taSchalt };
constexpr int TargetCount = taSchalt + 1;

// The kind of key in an import's key column ("TLink" is the record of the area hierarchy).
enum TImportLink { liPLZ, liGKZ, liZIS, liOrv };
constexpr int LinkCount = liOrv + 1;

// The value type of an imported column.
enum TColType { ctStr, ctNum, ctDate };
constexpr int ColTypeCount = ctDate + 1;

// A set of key kinds.
class TImportLinks {
public:
    constexpr TImportLinks() = default;
    constexpr TImportLinks(std::initializer_list<TImportLink> l) {
        for (TImportLink x : l)
            Bits |= std::uint8_t(1u << x);
    }
    constexpr bool Contains(TImportLink l) const { return Bits & (1u << l); }
    constexpr bool operator==(const TImportLinks&) const = default;

private:
    std::uint8_t Bits = 0;
};

QString TargetName(TTarget t);
QString LinkName(TImportLink l);
QString ColTypeName(TColType t);
