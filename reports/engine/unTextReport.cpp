// reports/engine/unTextReport.cpp
#include "engine/unTextReport.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int Scaled(int v, double f) { return int(std::nearbyint(v * f)); }

// The positions of the codes "#" + kind + argument in a line. A font code needs a digit of a font
// (0 .. 7); an alignment code takes any character. A code cut off at the end is text.
std::vector<int> FindCodes(const QString& line, QChar kind) {
    std::vector<int> codes;
    for (int i = 0; i + 2 < line.size();) {
        const QChar arg = line[i + 2];
        if (line[i] == QLatin1Char('#') && line[i + 1] == kind &&
            (kind == QLatin1Char('J') || (arg >= QLatin1Char('0') && arg <= QLatin1Char('7')))) {
            codes.push_back(i);
            // Skipping the argument too keeps it from starting another code: in "#J#F1" the second
            // "#" is the argument of the first code.
            i += 3;
        } else
            ++i;
    }
    return codes;
}

// A line cut at its codes: the text after each code up to the next one; the text before the
// first code goes with the first piece.
struct TPiece {
    QString Text;
    QChar Arg;
};
// For "ab#F1cd#F2ef" the codes stand at 2 and 7, and the pieces are "abcd" with 1 and "ef" with 2.
// So text before the first code takes on that code's font or alignment.
std::vector<TPiece> SplitAtCodes(const QString& line, const std::vector<int>& codes) {
    std::vector<TPiece> pieces;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const int from = codes[k] + 3;
        const int to = k + 1 < codes.size() ? codes[k + 1] : int(line.size());
        pieces.push_back({line.mid(from, to - from), line[codes[k] + 2]});
    }
    if (!pieces.empty())
        pieces.front().Text.prepend(line.left(codes.front()));
    return pieces;
}

THAlignment AlignOf(QChar c) {
    if (c == QLatin1Char('C'))
        return haCenter;
    if (c == QLatin1Char('R'))
        return haRight;
    return haLeft;
}

bool IsBreak(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char(')') || c == QLatin1Char('-') || c == QLatin1Char('/') ||
           c == QLatin1Char('\\');
}

} // namespace

// A break ends a line rather than separating two: "a\n" is one line, "a\n\nb" is three with an
// empty one in the middle, and an empty text has none.
QStringList TextLines(const QString& text) {
    QStringList lines;
    int start = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// ---- output line -------------------------------------------------------------------------

void TOutLine::Add(const TSection& s) {
    AlignTag[s.HAlignment] = true;
    // Only the address is kept, so the section must stay where it is for as long as the line is
    // used.
    Sections.push_back(&s);
    Width += s.Width;
    // The tallest section sets the base line for the whole line; among equally high ones the first
    // does.
    if (s.Height > Height) {
        Height = s.Height;
        BaseLine = s.BaseLine;
    }
}

// The left, centred and right sections are placed independently of each other, all on one base
// line. The edges are device pixels, while the sections' widths are report units and are scaled
// here.
void TOutLine::Draw(TReportCanvas& canvas, int left, int top, double factor, int right) const {
    const int base = top + Scaled(BaseLine, factor);
    auto out = [&](double x, const TSection& s) {
        if (!s.Text.isEmpty())
            canvas.TextOut(x, base, *s.Font, factor, s.Text, s.Width);
    };
    if (AlignTag[haLeft]) {
        int x = left;
        for (const TSection* s : Sections)
            if (s->HAlignment == haLeft) {
                out(x, *s);
                x += Scaled(s->Width, factor);
            }
    }
    if (AlignTag[haCenter]) {
        int width = 0;
        for (const TSection* s : Sections)
            if (s->HAlignment == haCenter)
                width += s->Width;
        const int t = Scaled(width, factor);
        if (t != 0) {
            // With left 100, right 500 and a scaled width of 120 the text starts at 100 + 200 - 60
            // = 240.
            int x = left + (right - left) / 2 - t / 2;
            for (const TSection* s : Sections)
                if (s->HAlignment == haCenter) {
                    out(x, *s);
                    x += Scaled(s->Width, factor);
                }
        }
    }
    if (AlignTag[haRight]) {
        // Flush with the right edge: each section ends where the one after it begins.
        int x = right;
        // Going backwards puts the last section against the edge and the earlier ones to its left,
        // so the reading order is kept.
        for (auto it = Sections.rbegin(); it != Sections.rend(); ++it)
            if ((*it)->HAlignment == haRight) {
                out(x - (*it)->Width * factor, **it);
                x -= Scaled((*it)->Width, factor);
            }
    }
}

// ---- part drawer -------------------------------------------------------------------------

void TPartDrawer::Init(TTextReport& report, const TFormat& format, const QString& text, bool quick) {
    Report = &report;
    Format = format;
    Quick = quick;
    // The output lines point into the sections, so both are emptied together. Font and alignment
    // start afresh for each text, but within it carry over from line to line.
    FSections.clear();
    FMade.clear();
    FOutLines.clear();
    FHeight = FWidth = 0;
    LastFontID = 0;
    LastAlign = haLeft;
    const QStringList lines = TextLines(text);
    // Only a first guess, as codes and wrapping can make more sections than lines. Growth does no
    // harm here: Layout takes addresses only after parsing is done.
    FSections.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        ParseLine(line);
}

// Alignment codes are split off first, then the font codes inside each run. "#JC#F1ab#F2cd"
// becomes "ab" in font 1 and "cd" in font 2, both centred.
void TPartDrawer::ParseLine(const QString& line) {
    const std::size_t first = FSections.size();
    const std::vector<int> alignCodes = FindCodes(line, QLatin1Char('J'));
    std::vector<TPiece> runs =
        alignCodes.empty() ? std::vector<TPiece>{{line, QChar()}} : SplitAtCodes(line, alignCodes);
    for (const TPiece& run : runs) {
        if (!alignCodes.empty())
            LastAlign = AlignOf(run.Arg);
        const std::vector<int> fontCodes = FindCodes(run.Text, QLatin1Char('F'));
        if (fontCodes.empty()) {
            AddRun(run.Text, LastFontID, LastAlign);
            continue;
        }
        for (const TPiece& piece : SplitAtCodes(run.Text, fontCodes)) {
            LastFontID = piece.Arg.digitValue();
            AddRun(piece.Text, LastFontID, LastAlign);
        }
    }
    // The last section of a source line carries the hard line end that Layout looks for. An empty
    // line has a section too, since AddRun adds at least one, and so keeps its height.
    if (FSections.size() > first)
        FSections.back().SoftCR = false;
}

// The sections keep the address of the font, so what GetFont refers to must outlive them.
void TPartDrawer::AddRun(const QString& text, int fontID, THAlignment align) {
    const TRepFont& font = Report->GetFont(fontID);
    auto add = [&](const QString& piece) {
        TSection s;
        s.Font = &font;
        s.Text = piece;
        s.HAlignment = align;
        s.Height = font.Height;
        s.BaseLine = font.BaseLine;
        s.Width = Quick ? Report->Metrics.QuickWidth(font, piece) : Report->Metrics.TextWidth(font, piece);
        FSections.push_back(std::move(s));
    };
    if (!Format.DoWrap) {
        add(text);
        return;
    }
    // Cut after each break character that is neither the last nor the second to last.
    int start = 0;
    const int n = int(text.size());
    // "ab cd" is cut into "ab " and "cd", while "a-b" stays whole. The break character stays with
    // the piece before it, and what remains after a cut has at least two characters.
    for (int i = 0; i < n - 2; ++i)
        if (IsBreak(text[i])) {
            add(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    add(text.mid(start));
}

// Spreads the parsed sections over output lines and can be repeated with other widths without
// parsing again. Without DoWrap the width and maxHeight play no part: only hard line ends start a
// new line.
void TPartDrawer::Layout(int width, int maxHeight, double factor) {
    FOutLines.clear();
    const std::size_t n = FSections.size();
    if (!Format.DoWrap) {
        bool open = false;
        for (const TSection& s : FSections) {
            if (!open)
                FOutLines.emplace_back();
            open = true;
            FOutLines.back().Add(s);
            if (!s.SoftCR)
                open = false;
        }
    } else {
        // Greedy fill; hard line ends are not honoured, text flows on across them, unless the
        // format keeps them.
        int sum = 0;
        std::size_t i = 0;
        while (i < n) {
            const TSection& first = FSections[i];
            sum += Scaled(first.Height, factor);
            // The first line is accepted whatever its height. With heights of 200 and a maxHeight
            // of 500 the sum reaches 600 at the third line, so its sections join the second.
            if (!FOutLines.empty() && sum > maxHeight) {
                // No room for another line: the rest goes onto the last one, where the clip cuts it.
                for (; i < n; ++i)
                    FOutLines.back().Add(FSections[i]);
                break;
            }
            TOutLine& line = FOutLines.emplace_back();
            line.Height = first.Height;
            line.BaseLine = first.BaseLine;
            int used = 0;
            while (i < n) {
                const int w = Scaled(FSections[i].Width, factor);
                // A line must stay narrower than width: at 100, pieces of 60 and 39 share a line,
                // 60 and 40 do not. The first piece is taken regardless, or the loop would never
                // advance.
                if (!line.Sections.empty() && used + w >= width)
                    break;
                // Read before the index moves on to the next section.
                const bool hardEnd = !FSections[i].SoftCR;
                line.Add(FSections[i++]);
                used += w;
                if (used >= width)
                    break; // too wide for the empty line: it stands alone
                if (hardEnd && Format.KeepLineBreaks)
                    break;
            }
        }
    }
    // The totals add up unscaled section sizes, so they are in report units whatever the factor.
    FHeight = FWidth = 0;
    for (const TOutLine& line : FOutLines) {
        FHeight += line.Height;
        FWidth = std::max(FWidth, line.Width);
    }
}

int TPartDrawer::LineWidth(int index, double factor) const {
    // A frame line that exists covers at least one pixel: a width of 5 at a factor of 0.05 would
    // round to 0 and vanish.
    return index == -1 ? 0 : std::max(1, Scaled(Report->GetLine(index).Width, factor));
}

int TPartDrawer::GetHeight(int width, double factor) {
    // Without a height limit no sections are piled onto the last line, so every line counts.
    Layout(width, INT_MAX, factor);
    return FHeight + LineWidth(Format.Frame.Top, factor) + LineWidth(Format.Frame.Bottom, factor);
}

void TPartDrawer::DrawBackground(TReportCanvas& canvas, const TRepRect& bounds) const {
    // A white part paints nothing and lets what lies below show through.
    if (Format.Background != clWhite)
        canvas.FillRect(bounds, Format.Background);
}

TRepRect TPartDrawer::GetClientBounds(const TRepRect& bounds, double factor) const {
    // Frame is no rectangle here: its four members are line indices, one for each side, with -1
    // for no line.
    return {bounds.Left + LineWidth(Format.Frame.Left, factor), bounds.Top + LineWidth(Format.Frame.Top, factor),
            bounds.Right - LineWidth(Format.Frame.Right, factor),
            bounds.Bottom - LineWidth(Format.Frame.Bottom, factor)};
}

void TPartDrawer::DrawText(TReportCanvas& canvas, const TRepRect& client, double factor, const TRepRect& units) {
    const int m = Scaled(Margin, factor); // inner margin left and right
    // Broken and cut in report units: the same on every device.
    const int width = units.Width() - 2 * Margin;
    // The lines must be laid out before they are cut, because cutting works on the finished output
    // lines.
    Layout(width, units.Height(), 1);
    CutLines(width);
    int y = client.Top;
    const int h = Scaled(FHeight, factor);
    // Text of 200 in a client height of 300 moves down by 50; text too high for the part starts at
    // the top, so its beginning stays visible.
    if (Format.VCenter && h < client.Height())
        y += (client.Height() - h) / 2;
    for (const TOutLine& line : FOutLines) {
        line.Draw(canvas, client.Left + m, y, factor, client.Right - m);
        y += Scaled(line.Height, factor);
    }
}

int TPartDrawer::WidestSection() const {
    int w = 0;
    for (const TSection& s : FSections)
        w = std::max(w, s.Width);
    return w;
}

// Makes a changed copy and leaves the parsed section as it was. Output lines keep the address of
// the copy, so FMade must not move its elements while it grows. The width is measured anew because
// the text may differ.
const TSection& TPartDrawer::Made(const TSection& like, const QString& text, THAlignment align) {
    TSection& s = FMade.emplace_back(like);
    s.Text = text;
    s.HAlignment = align;
    s.Width = Report->Metrics.TextWidth(*like.Font, text);
    return s;
}

void TPartDrawer::CutLines(int width) {
    for (TOutLine& line : FOutLines)
        if (line.Width > width)
            CutLine(line, width);
    // Cutting changes widths only; a cut line keeps its height, so FHeight still holds.
    FWidth = 0;
    for (const TOutLine& line : FOutLines)
        FWidth = std::max(FWidth, line.Width);
}

// Replaces a line that is too wide by one of three forms: the overflow mark for figures, a
// shortened label beside an intact right-aligned value, or the text shortened at its end. The
// caller has checked that the line is wider than width.
void TPartDrawer::CutLine(TOutLine& line, int width) {
    // In drawing order: left, centre, right.
    std::vector<const TSection*> order;
    for (THAlignment a : {haLeft, haCenter, haRight})
        for (const TSection* s : line.Sections)
            if (s->HAlignment == a)
                order.push_back(s);
    if (order.empty())
        return;
    TOutLine cut;
    cut.Height = line.Height;
    cut.BaseLine = line.BaseLine;
    const bool onlyRight =
        std::all_of(order.begin(), order.end(), [](const TSection* s) { return s->HAlignment == haRight; });
    TTextReport& r = *Report;
    if (Format.Figures && onlyRight) {
        // Never a figure with digits missing: the mark, as much of it as there is room for.
        const TSection& first = *order.front();
        QString mark = OverflowMark;
        // The mark shrinks to a single character at the least, which is used even if it is still
        // too wide.
        while (mark.size() > 1 && r.Metrics.TextWidth(*first.Font, mark) > width)
            mark.chop(1);
        cut.Add(Made(first, mark, haRight));
        line = std::move(cut);
        return;
    }
    // A value right beside a label keeps its place when the label can still be cut to an ellipsis.
    int right = 0;
    for (const TSection* s : order)
        if (s->HAlignment == haRight)
            right += s->Width;
    const int gap = 2 * Margin;
    const TSection& first = *order.front();
    // The value is kept only if it leaves room for the gap and at least an ellipsis. With a width
    // of 1000, a value of 300 and a gap of 40, the label gets 660.
    const bool keepRight = !onlyRight && right > 0 && right + gap + r.Metrics.TextWidth(*first.Font, Ellipsis) <= width;
    const int room = keepRight ? width - right - gap : width;
    // What is cut starts at the left edge: a centred or right-aligned text is cut at its end only.
    int used = 0;
    for (const TSection* s : order) {
        if (keepRight && s->HAlignment == haRight)
            break;
        const int ellipsis = r.Metrics.TextWidth(*s->Font, Ellipsis);
        // Room for an ellipsis is held back after each whole section, in case the next one has to
        // be cut. The sections together are wider than the room, so one of them does reach the cut
        // below.
        if (used + s->Width + ellipsis <= room) {
            cut.Add(Made(*s, s->Text, haLeft));
            used += s->Width;
            continue;
        }
        // The longest beginning of the section that fits with the ellipsis.
        int lo = 0, hi = int(s->Text.size());
        auto piece = [&](int n) {
            // Trailing blanks go, so that the ellipsis follows the last word directly: four
            // characters of "Net total" give "Net" and the ellipsis.
            while (n > 0 && s->Text.at(n - 1).isSpace())
                --n;
            return s->Text.left(n) + Ellipsis;
        };
        while (lo < hi) {
            // Rounded up, because lo moves to mid: with lo 4 and hi 5, rounding down would try 4
            // again without end.
            const int mid = (lo + hi + 1) / 2;
            if (used + r.Metrics.TextWidth(*s->Font, piece(mid)) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        // Not even a character: the ellipsis alone says that something is missing.
        cut.Add(Made(*s, lo == 0 ? Ellipsis : piece(lo), haLeft));
        break;
    }
    // The values go in unchanged and still right-aligned, so Draw sets them against the right
    // edge.
    if (keepRight)
        for (const TSection* s : order)
            if (s->HAlignment == haRight)
                cut.Add(*s);
    // The pointers in order lead to the sections themselves and not into the old line, so
    // replacing it leaves them valid.
    line = std::move(cut);
}

// The lines lie inside the bounds, in the same widths that GetClientBounds takes off. Where two
// meet in a corner, the one drawn later covers the other: top over left, and bottom over both
// sides.
void TPartDrawer::DrawFrames(TReportCanvas& canvas, const TRepRect& b, double factor) const {
    const TRepRect& f = Format.Frame;
    if (f.Left != -1)
        canvas.FillRect({b.Left, b.Top, b.Left + LineWidth(f.Left, factor), b.Bottom}, Report->GetLine(f.Left).Color);
    if (f.Top != -1)
        canvas.FillRect({b.Left, b.Top, b.Right, b.Top + LineWidth(f.Top, factor)}, Report->GetLine(f.Top).Color);
    if (f.Right != -1)
        canvas.FillRect({b.Right - LineWidth(f.Right, factor), b.Top, b.Right, b.Bottom},
                        Report->GetLine(f.Right).Color);
    if (f.Bottom != -1)
        canvas.FillRect({b.Left, b.Bottom - LineWidth(f.Bottom, factor), b.Right, b.Bottom},
                        Report->GetLine(f.Bottom).Color);
}

// ---- text report -------------------------------------------------------------------------

void TTextReport::CustomDrawPart(TReportCanvas&, const TRepRect&, const TPartInfo&, bool& done) { done = false; }

// Background, content and frames are drawn in this order, so the frames end up on top.
// CustomDrawPart may take over the content by setting done; background and frames are drawn either
// way.
void TTextReport::DrawPart(TReportCanvas& canvas, const TPartInfo& info) {
    if (info.Part == rpPage)
        canvas.FillRect(info.Bounds, clWhite);
    Drawer.Init(*this, GetFormat(info), GetText(info));
    Drawer.DrawBackground(canvas, info.Bounds);
    const TRepRect client = Drawer.GetClientBounds(info.Bounds, info.Factor);
    bool done = false;
    CustomDrawPart(canvas, client, info, done);
    if (!done) {
        // The part in report units: as the engine placed it, else the device's bounds unscaled.
        TRepRect units = info.UnitBounds;
        // Bounds of no width and no height count as not set. An edge at pixel 50 with a factor of
        // 0.1 then becomes 500 units.
        if (units.Width() == 0 && units.Height() == 0) {
            const auto unscaled = [&info](int v) { return int(std::nearbyint(v / info.Factor)); };
            const TRepRect& b = info.Bounds;
            units = {unscaled(b.Left), unscaled(b.Top), unscaled(b.Right), unscaled(b.Bottom)};
        }
        Drawer.DrawText(canvas, client, info.Factor, Drawer.GetClientBounds(units, 1));
    }
    Drawer.DrawFrames(canvas, info.Bounds, info.Factor);
}

int TTextReport::GetHeight(const QString& txt, const TFormat& form) {
    // A drawer of its own does the measuring, so a call made while a part is being drawn does not
    // disturb the layout in Drawer.
    Measurer.Init(*this, form, txt);
    return Measurer.GetHeight(-1, 1);
}

// The result includes margins and frame lines, so it can serve as the width of the whole part. A
// positive height matters only for a wrapping format.
int TTextReport::NeededWidth(const QString& txt, const TFormat& form, bool quick, int height) {
    Measurer.Init(*this, form, txt, quick);
    Measurer.Layout(INT_MAX, INT_MAX, 1);
    // A wrapping text can do with its widest piece, any other needs its widest line.
    int text = form.DoWrap ? Measurer.WidestSection() : Measurer.Width();
    // Nothing to show needs no width, not even for margins and frames.
    if (text == 0)
        return 0;
    const auto line = [this](int index) { return index == -1 ? 0 : GetLine(index).Width; };
    if (form.DoWrap && height > 0) {
        // The narrowest width at which the wrapped lines fit into the height uncut: between the
        // widest piece and the whole text on one line.
        const int client = height - line(form.Frame.Top) - line(form.Frame.Bottom);
        // One more than the text, since Layout starts a new line as soon as the width is reached.
        const int whole = Measurer.Width() + 1;
        // The height needs no test of its own: when it runs out, Layout piles the rest onto the
        // last line, which shows up as a line wider than width.
        auto fits = [&](int width) {
            Measurer.Layout(width, client, 1);
            return std::all_of(Measurer.OutLines().begin(), Measurer.OutLines().end(),
                               [width](const TOutLine& l) { return l.Width <= width; });
        };
        if (!fits(text)) {
            int lo = text, hi = whole; // lo does not fit, hi is taken to
            // Halves the range until the two are neighbours: from 100 and 400 it tries 250, which
            // becomes hi if the text fits and lo if not. In the end hi is the width wanted.
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                (fits(mid) ? hi : lo) = mid;
            }
            text = hi;
        }
    }
    // Adds back what GetClientBounds and DrawText take off before the text is laid out.
    return text + 2 * TPartDrawer::Margin + line(form.Frame.Left) + line(form.Frame.Right);
}
