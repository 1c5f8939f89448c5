// app/import/OrvXls.cpp
// The reader program of ".xls" workbooks: opens the workbook with FreeXL and writes the names of
// its worksheets and the cells of one of them to its standard output (import/unXlsCells.h). The
// planning program starts it for every ".xls" it imports, with limits of memory and time, and
// takes only what it hands over; nothing else runs here.
#include "import/unXlsCells.h"

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace XlsCells;

namespace {

// The records, gathered and written in large pieces.
class TOut {
public:
    ~TOut() { Flush(); }
    void Bytes(const void* p, std::size_t n) {
        Buf.append(static_cast<const char*>(p), n);
        if (Buf.size() >= (1u << 16))
            Flush();
    }
    void U8(std::uint8_t v) { Bytes(&v, 1); }
    void U16(std::uint16_t v) {
        const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void U32(std::uint32_t v) {
        U16(std::uint16_t(v));
        U16(std::uint16_t(v >> 16));
    }
    void F64(double v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        U32(std::uint32_t(u));
        U32(std::uint32_t(u >> 32));
    }
    void Text(const char* s) { Text(View(s)); }
    void Text(std::string_view s) {
        U32(std::uint32_t(s.size()));
        Bytes(s.data(), s.size());
    }
    // A text of FreeXL as it goes over: no longer than a text of the hand-over may be.
    static std::string_view View(const char* s, std::uint32_t max = MaxText) {
        return s ? std::string_view(s, std::min<std::size_t>(std::strlen(s), max)) : std::string_view();
    }
    void Flush() {
        if (!Buf.empty() && std::fwrite(Buf.data(), 1, Buf.size(), stdout) != Buf.size())
            std::exit(3); // the planning program stopped listening
        Buf.clear();
        std::fflush(stdout);
    }

private:
    std::string Buf;
};

// The texts of the cells, each sent once, before the first cell that shows it, and numbered in
// that order: a workbook that shows one long text in every cell hands over that text once. Equal
// texts are one text, whether the workbook keeps them once (its shared texts) or not.
class TTexts {
public:
    std::uint32_t Number(TOut& out, const char* s) {
        const std::string_view text = TOut::View(s);
        const auto it = Numbers.find(text);
        if (it != Numbers.end())
            return it->second;
        const auto number = std::uint32_t(Numbers.size());
        Numbers.emplace(std::string(text), number);
        out.U8(tgText);
        out.Text(text);
        return number;
    }

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, std::uint32_t, THash, std::equal_to<>> Numbers;
};

TFail FailOf(int rc) {
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return flUnreadable;
    case FREEXL_INSUFFICIENT_MEMORY: return flMemory;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return flNoWorkbook;
    case FREEXL_UNSUPPORTED_CHARSET: return flCharset;
    default: return flDamaged;
    }
}

int Fail(TOut& out, int rc) {
    out.U8(tgError);
    out.U8(FailOf(rc));
    out.U32(std::uint32_t(rc));
    return 0;
}

int Read(TOut& out, const char* file, long sheet) {
    const void* h = nullptr;
    errno = 0;
    int rc = freexl_open(file, &h);
    // FreeXL answers a workbook it gives up on with success and no handle, also when it ran out of
    // memory, which the memory functions leave in errno.
    if (rc == FREEXL_OK && !h)
        rc = errno == ENOMEM ? FREEXL_INSUFFICIENT_MEMORY : FREEXL_NULL_HANDLE;
    if (rc != FREEXL_OK)
        return Fail(out, rc);
    struct TClose {
        const void* H;
        ~TClose() { freexl_close(H); }
    } close{h};
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        out.U8(tgPassword);
        return 0;
    }
    unsigned int sheets = 0;
    if ((rc = freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets)) != FREEXL_OK)
        return Fail(out, rc);
    sheets = std::min(sheets, 65535u);
    for (unsigned int i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        if ((rc = freexl_get_worksheet_name(h, (unsigned short)i, &name)) != FREEXL_OK)
            return Fail(out, rc);
        out.U8(tgSheet);
        out.Text(TOut::View(name, MaxName));
    }
    if (sheets == 0) {
        out.U8(tgEnd);
        return 0;
    }
    const unsigned int chosen = sheet >= 1 && (unsigned long)sheet <= sheets ? (unsigned int)sheet : 1;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if ((rc = freexl_select_active_worksheet(h, (unsigned short)(chosen - 1))) != FREEXL_OK ||
        (rc = freexl_worksheet_dimensions(h, &rows, &cols)) != FREEXL_OK)
        return Fail(out, rc);
    out.U8(tgRead);
    out.U16(std::uint16_t(chosen));
    out.U32(rows);
    out.U16(cols);
    TTexts texts;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v{};
            if ((rc = freexl_get_cell_value(h, r, c, &v)) != FREEXL_OK)
                return Fail(out, rc);
            std::uint8_t kind = 0;
            switch (v.type) {
            case FREEXL_CELL_INT: kind = kdInt; break;
            case FREEXL_CELL_DOUBLE: kind = kdDouble; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: kind = kdText; break;
            case FREEXL_CELL_DATE: kind = kdDate; break;
            case FREEXL_CELL_DATETIME: kind = kdDateTime; break;
            case FREEXL_CELL_TIME: kind = kdTime; break;
            default: continue;
            }
            // A new text goes ahead of its cell.
            const std::uint32_t text = kind == kdText ? texts.Number(out, v.value.text_value) : 0;
            out.U8(tgCell);
            out.U32(r);
            out.U16(c);
            out.U8(kind);
            if (kind == kdInt)
                out.U32(std::uint32_t(v.value.int_value));
            else if (kind == kdDouble)
                out.F64(v.value.double_value);
            else if (kind == kdText)
                out.U32(text);
            else
                out.Text(v.value.text_value);
        }
    }
    out.U8(tgEnd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <workbook.xls> <worksheet from 1>\n", argv[0]);
        return 2;
    }
    TOut out;
    out.Bytes(Magic, sizeof Magic);
    try {
        return Read(out, argv[1], std::strtol(argv[2], nullptr, 10));
    } catch (const std::bad_alloc&) {
        // The texts kept to send each once went past the limit of memory, as FreeXL's own would.
        return Fail(out, FREEXL_INSUFFICIENT_MEMORY);
    }
}
