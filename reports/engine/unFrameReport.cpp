// reports/engine/unFrameReport.cpp
#include "engine/unFrameReport.h"

#include "base/unUtils.h"
#include "engine/unReportBlocks.h"
#include "files/unBlockStream.h"

#include <algorithm>
#include <optional>

namespace {

// Size is in points and Style holds TFontRec bits, as InitFont takes them.
struct TDefaultFont {
    int Size;
    quint8 Style;
};
// By section ordinal: report head, page head, table head, column head, line head, cell, page foot,
// report foot.
constexpr std::array<TDefaultFont, ReportSectionCount> DefaultFonts{{
    {12, 0},
    {14, 0},
    {12, TFontRec::fsBold},
    {9, TFontRec::fsBold},
    {9, 0},
    {9, 0},
    {6, 0},
    {9, 0},
}};

// The range LoadFont accepts. At ten units a point, the largest size gives a font of 5000 units,
// about seven inches.
constexpr int MinFontSize = 1;
constexpr int MaxFontSize = 500;
// Frame lines are drawn 3 and 10 units thick and columns fit on a page: a line an inch thick or a
// column of 100 inches can only come from a damaged file, and like a width below 0 or 1 it is
// passed over, so that no sum of widths over a page can overflow.
constexpr qint32 MaxLineWidth = 720;
constexpr qint32 MaxColumnWidth = 72'000;

} // namespace

// FMetrics must be set before SetNew runs, since InitFont measures through it. Only the pointer is
// kept, so the metrics must outlive this object and its copies, which share them.
TRepParam::TRepParam(TReportMetrics& metrics) : FMetrics(&metrics) { SetNew(); }

// Resets every setting but the metrics. As it also empties Widths, it can go before BlockLoad,
// which would otherwise append to the old entries.
void TRepParam::SetNew() {
    Head.clear();
    Foot.clear();
    PageHeadLeft.clear();
    PageHeadRight.clear();
    TableHead.clear();
    ShowFileName = false;
    MultiLine = true;
    Widths.clear();
    for (int i = 0; i < ReportSectionCount; ++i)
        InitFont(TReportSection(i), QStringLiteral("Tahoma"), DefaultFonts[std::size_t(i)].Size,
                 DefaultFonts[std::size_t(i)].Style, clBlack);
    Lines = {TRepLine{3, clBlack}, TRepLine{10, clBlack}};
}

// rs is used as an index without a check; LoadFont tests the stored index before it calls.
void TRepParam::InitFont(TReportSection rs, const QString& name, int size, quint8 style, TColor color) {
    SetRepFont(Fonts[std::size_t(rs)], name, size, style, color, *FMetrics);
}

// The ordinal 3, the column head, gives "#F3".
QString TRepParam::RSToFont(TReportSection rs) { return QStringLiteral("#F") + QString::number(int(rs)); }

// width stays untouched when nothing is found, so a caller can put its default there beforehand.
bool TRepParam::GetWidth(qint32 cid, qint32& width) const {
    const auto it = std::find_if(Widths.begin(), Widths.end(), [cid](const TWidth& w) { return w.ID == cid; });
    if (it == Widths.end())
        return false;
    width = it->Width;
    return true;
}

// Should loading have left two entries for one column, only the first changes; that is the one
// GetWidth reads, so the new width takes effect.
void TRepParam::SetWidth(qint32 cid, qint32 width) {
    const auto it = std::find_if(Widths.begin(), Widths.end(), [cid](const TWidth& w) { return w.ID == cid; });
    if (it != Widths.end())
        it->Width = width;
    else
        Widths.push_back({cid, width});
}

// Each WriteBegin needs its WriteEnd in reverse order, since the loaders read every nested section
// to its own end. BaseLine and Height are not written: LoadFont measures the font anew through
// InitFont.
void TRepParam::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkRepParam::Section);
    s.WriteLongStr(bkRepParam::Head, Head);
    s.WriteLongStr(bkRepParam::Foot, Foot);
    s.WriteStr(bkRepParam::PageHeadLeft, PageHeadLeft);
    s.WriteStr(bkRepParam::PageHeadRight, PageHeadRight);
    s.WriteStr(bkRepParam::TableHead, TableHead);
    for (int i = 0; i < ReportSectionCount; ++i) {
        const TRepFont& f = Fonts[std::size_t(i)];
        s.WriteBegin(bkRepFont::Section);
        // The index precedes the values in the stream, but the loader copes with either order.
        s.WriteByt(bkRepFont::Index, quint8(i));
        s.WriteBegin(bkRepFont::Font);
        s.WriteStr(bkRepFont::Name, f.Name);
        s.WriteLon(bkRepFont::Size, f.Size);
        s.WriteLon(bkRepFont::Color, qint32(f.Color));
        s.WriteByt(bkRepFont::Style, f.Style);
        s.WriteEnd(bkRepFont::Font);
        s.WriteEnd(bkRepFont::Section);
    }
    for (int i = 0; i < int(Lines.size()); ++i) {
        s.WriteBegin(bkRepLine::Section);
        s.WriteByt(bkRepLine::Index, quint8(i));
        s.WriteBegin(bkRepLine::Line);
        s.WriteLon(bkRepLine::Width, Lines[std::size_t(i)].Width);
        s.WriteLon(bkRepLine::Color, qint32(Lines[std::size_t(i)].Color));
        s.WriteEnd(bkRepLine::Line);
        s.WriteEnd(bkRepLine::Section);
    }
    for (const TWidth& w : Widths) {
        s.WriteBegin(bkRepWidth::Section);
        s.WriteLon(bkRepWidth::ID, w.ID);
        s.WriteLon(bkRepWidth::Width, w.Width);
        s.WriteEnd(bkRepWidth::Section);
    }
    s.WriteBoo(bkRepParam::ShowFileName, ShowFileName);
    s.WriteBoo(bkRepParam::MultiLine, MultiLine);
    s.WriteEnd(bkRepParam::Section);
}

// Blocks may come in any order. A setting without a block keeps its present value, and an unknown
// ID is passed over. Each Load method consumes its own section to the end before this loop reads
// on.
void TRepParam::BlockLoad(TBlockStream& s, bool /*insert*/) {
    while (s.ReadBlock(bkRepParam::Section)) {
        switch (s.ID()) {
        case bkRepParam::Head: s.ReadLongStr(bkRepParam::Head, Head); break;
        case bkRepParam::Foot: s.ReadLongStr(bkRepParam::Foot, Foot); break;
        case bkRepParam::PageHeadLeft: s.ReadStr(bkRepParam::PageHeadLeft, PageHeadLeft); break;
        case bkRepParam::PageHeadRight: s.ReadStr(bkRepParam::PageHeadRight, PageHeadRight); break;
        case bkRepParam::TableHead: s.ReadStr(bkRepParam::TableHead, TableHead); break;
        case bkRepParam::ShowFileName: s.ReadBoo(bkRepParam::ShowFileName, ShowFileName); break;
        case bkRepParam::MultiLine: s.ReadBoo(bkRepParam::MultiLine, MultiLine); break;
        case bkRepFont::Section: LoadFont(s); break;
        case bkRepLine::Section: LoadLine(s); break;
        case bkRepWidth::Section: LoadWidth(s); break;
        default: break;
        }
    }
}

// Values are collected first and applied once the section is read, because the index may follow
// the font. An empty optional means the block was absent, and that property of the present font is
// kept.
void TRepParam::LoadFont(TBlockStream& s) {
    int index = -1;
    std::optional<QString> name;
    std::optional<qint32> size, color;
    std::optional<quint8> style;
    while (s.ReadBlock(bkRepFont::Section)) {
        if (s.ID() == bkRepFont::Index)
            index = s.Byt();
        else if (s.ID() == bkRepFont::Font)
            while (s.ReadBlock(bkRepFont::Font)) {
                switch (s.ID()) {
                case bkRepFont::Name: name = s.Str(); break;
                case bkRepFont::Size: size = s.Lon(); break;
                case bkRepFont::Color: color = s.Lon(); break;
                case bkRepFont::Style: style = s.Byt(); break;
                default: break;
                }
            }
    }
    // Still -1 when no index was stored; the section has then been read in full but changes
    // nothing.
    if (index < 0 || index >= ReportSectionCount)
        return;
    // f is the very font InitFont overwrites. That works because value_or hands over a copy of the
    // name and the other values go by value.
    const TRepFont& f = Fonts[std::size_t(index)];
    // A size no font has would make rows of no height (or of a negative one).
    const int sz = size && *size >= MinFontSize && *size <= MaxFontSize ? *size : f.Size;
    InitFont(TReportSection(index), name.value_or(f.Name), sz, style.value_or(f.Style),
             color ? TColor(*color) : f.Color);
}

// Gathers and then applies, like LoadFont. Width and colour are judged separately, so a width out
// of range doesn't cost the line its colour.
void TRepParam::LoadLine(TBlockStream& s) {
    int index = -1;
    std::optional<qint32> width, color;
    while (s.ReadBlock(bkRepLine::Section)) {
        if (s.ID() == bkRepLine::Index)
            index = s.Byt();
        else if (s.ID() == bkRepLine::Line)
            while (s.ReadBlock(bkRepLine::Line)) {
                if (s.ID() == bkRepLine::Width)
                    width = s.Lon();
                else if (s.ID() == bkRepLine::Color)
                    color = s.Lon();
            }
    }
    if (index < 0 || index >= int(Lines.size()))
        return;
    TRepLine& line = Lines[std::size_t(index)];
    // Zero is allowed here, unlike for a column.
    if (width && *width >= 0 && *width <= MaxLineWidth)
        line.Width = *width;
    if (color)
        line.Color = TColor(*color);
}

// An entry counts only with both ID and width. It is appended without a search for the same ID;
// GetWidth then answers with the one stored first.
void TRepParam::LoadWidth(TBlockStream& s) {
    std::optional<qint32> id, width;
    while (s.ReadBlock(bkRepWidth::Section)) {
        if (s.ID() == bkRepWidth::ID)
            id = s.Lon();
        else if (s.ID() == bkRepWidth::Width)
            width = s.Lon();
    }
    if (id && width && *width >= 1 && *width <= MaxColumnWidth)
        Widths.push_back({*id, *width});
}

// ---- frame report ------------------------------------------------------------------------

TFrameReport::TFrameReport(TReportMetrics& metrics) : TTextReport(metrics), Params(metrics), PhysicalPage(720) {}

// An index out of range takes the nearest font: -1 the report head's, 12 the report foot's. The
// reference points into Params and shows later changes there.
const TRepFont& TFrameReport::GetFont(int index) {
    return Params.Fonts[std::size_t(std::clamp(index, 0, ReportSectionCount - 1))];
}

TRepLine TFrameReport::GetLine(int index) {
    return index >= 0 && index < int(Params.Lines.size()) ? Params.Lines[std::size_t(index)] : TRepLine{};
}
