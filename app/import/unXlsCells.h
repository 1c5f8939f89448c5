// app/import/unXlsCells.h
#pragma once
#include <cstdint>

// How the reader program OrvXls hands a worksheet of an ".xls" workbook to the import. FreeXL
// runs in that program alone, with a limit of memory and time, so that a damaged workbook that
// crashes the library or makes it allocate without end takes nothing but that program with it.
//
// The program is started as "OrvXls <workbook> <worksheet from 1>" and writes to its standard
// output the magic, then records of a tag byte and their fields, little-endian. A text goes over
// once however many cells show it, so that a workbook of one long text in every cell stays small
// on both sides. No Qt here: the reader program links FreeXL and the C++ library only.
namespace XlsCells {

constexpr char Magic[8] = {'O', 'r', 'v', 'X', 'l', 's', '2', '\n'};

enum TTag : std::uint8_t {
    tgSheet = 'N',    // u32 length, UTF-8: a worksheet's name, in workbook order
    tgRead = 'D',     // u16 worksheet read (from 1), u32 rows, u16 columns: after the names
    tgText = 'T',     // u32 length, UTF-8: the next text of the cells (numbered from 0), before its first cell
    tgCell = 'C',     // u32 row, u16 column (from 0, in order), u8 kind, the value: a cell not empty
    tgPassword = 'P', // the workbook is protected by a password; nothing follows
    tgError = 'E',    // u8 TFail, i32 FreeXL's code; nothing follows
    tgEnd = 'Z',      // every cell handed over
};

enum TKind : std::uint8_t {
    kdInt = 1, // i32
    kdDouble,  // f64
    kdText,    // u32 number of a text sent before
    kdDate,    // u32 length, "yyyy-mm-dd" as FreeXL writes it
    kdDateTime,
    kdTime,
};

// Why FreeXL failed, in the import's terms.
enum TFail : std::uint8_t {
    flUnreadable = 1, // the file cannot be read
    flNoWorkbook,     // no compound file or no workbook stream in it
    flCharset,        // a character set the library does not know
    flMemory,         // more memory than the reader may take
    flDamaged,        // anything else: the code says what
};

// No text of a worksheet is longer (a cell holds 32,767 UTF-16 characters).
constexpr std::uint32_t MaxText = 1u << 20;
// Nor a worksheet's name: 255 characters in an old workbook, at most 4 bytes each in UTF-8.
constexpr std::uint32_t MaxName = 255 * 4;

} // namespace XlsCells
