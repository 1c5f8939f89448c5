// reports/engine/unTextReport.h
#pragma once
#include "engine/unDrawReport.h"
#include "engine/unRepFont.h"

#include <QStringList>

#include <array>
#include <deque>
#include <vector>

class TTextReport;

// A frame line: its width in report units (drawn at least one pixel wide) and colour.
struct TRepLine {
    int Width = 0;
    TColor Color = clBlack;
};

// How a part looks: its background, up to four frame lines, wrapping and vertical centring.
struct TFormat {
    TColor Background = clWhite;
    // Line indices of the left, top, right and bottom edge (GetLine); -1 is no line.
    TRepRect Frame{-1, -1, -1, -1};
    bool DoWrap = false;
    // With wrapping, a line break of the text still ends its line; else wrapped text flows on
    // across line breaks.
    bool KeepLineBreaks = false;
    bool VCenter = false;
    // A figure: a line of right-aligned text that does not fit shows the overflow mark instead of
    // a figure with digits missing. Any other text that does not fit is cut at its end with "…".
    bool Figures = false;
};

// What a figure cell shows when its figure does not fit.
inline const QString OverflowMark = QStringLiteral("###");
// What ends a text cut to fit.
inline const QString Ellipsis = QStringLiteral("\u2026");

enum THAlignment { haLeft, haRight, haCenter };

// One measured run of text in one font and one alignment; sizes in report units.
struct TSection {
    const TRepFont* Font = nullptr; // the report's
    QString Text;
    THAlignment HAlignment = haLeft;
    int Height = 0;
    int Width = 0;
    int BaseLine = 0;
    bool SoftCR = true; // false when the section ends a text line
};

// One output line: its sections stand on one base line, in three alignment groups.
struct TOutLine {
    std::vector<const TSection*> Sections;
    int Height = 0;
    int Width = 0;
    int BaseLine = 0;
    std::array<bool, 3> AlignTag{}; // by THAlignment: which alignments occur on the line

    void Add(const TSection& s);
    // Left sections from left on, centre sections centred between left and right, right sections
    // flush with right; the base line lies BaseLine × factor below top.
    void Draw(TReportCanvas& canvas, int left, int top, double factor, int right) const;
};

// Parses, measures, lays out and draws the text of one part. A part text is made of text lines;
// inline codes set what follows: "#J" and a character the alignment ("C" centre, "R" right, any
// other left), "#F" and a digit 0 to 7 the font (the ordinals of TReportSection). Both carry on to
// the following lines. Text before the first code of its kind goes with the run that follows it.
// Any other "#F", and a code cut off at the end of a line, is text as written.
class TPartDrawer {
public:
    // Splits the text into lines and parses them into sections, starting with font 0, left. Quick
    // sections are measured by the characters' advances alone (TReportMetrics::QuickWidth).
    void Init(TTextReport& report, const TFormat& format, const QString& text, bool quick = false);
    // The height of the laid out text plus the top and bottom frame lines, without a height limit.
    int GetHeight(int width, double factor);
    // Lays the sections out into lines no wider than width pixels; with wrapping, lines that would
    // go below maxHeight pixels are not made: their sections are appended to the last line made.
    void Layout(int width, int maxHeight, double factor);

    void DrawBackground(TReportCanvas& canvas, const TRepRect& bounds) const;
    // The bounds less the frame lines; at a factor of 1 in report units with the lines' own
    // widths.
    TRepRect GetClientBounds(const TRepRect& bounds, double factor) const;
    // The text inside the client bounds (device pixels). It is laid out, wrapped and cut in report
    // units, within units (the client bounds in report units), so that a text is broken and cut
    // alike on screen, on paper and in a PDF at any scale.
    void DrawText(TReportCanvas& canvas, const TRepRect& client, double factor, const TRepRect& units);
    void DrawFrames(TReportCanvas& canvas, const TRepRect& bounds, double factor) const;
    // Cuts every laid out line wider than width units: a figure shows the overflow mark, any other
    // text is cut at its end with an ellipsis. A right-aligned part beside a left one (a label and
    // its value) keeps its place while there is room for the label to be cut.
    void CutLines(int width);

    const std::vector<TSection>& Sections() const { return FSections; }
    const std::vector<TOutLine>& OutLines() const { return FOutLines; }
    // Of the last layout, unscaled: the lines' heights added up, and the widest line.
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }
    // The widest section: with wrapping, the widest piece that no line break can split.
    int WidestSection() const;

    // The inner margin left and right of a text, in report units.
    static constexpr int Margin = 20;

private:
    void ParseLine(const QString& line);
    void AddRun(const QString& text, int fontID, THAlignment align);
    // A frame line's width in pixels: 0 for none, else at least 1.
    int LineWidth(int index, double factor) const;
    void CutLine(TOutLine& line, int width);
    // A section of its own, made for a cut line.
    const TSection& Made(const TSection& like, const QString& text, THAlignment align);

    TTextReport* Report = nullptr;
    TFormat Format;
    std::vector<TSection> FSections;
    std::deque<TSection> FMade; // the sections of cut lines; a deque keeps them where they are
    std::vector<TOutLine> FOutLines;
    int FHeight = 0;
    int FWidth = 0;
    int LastFontID = 0;
    THAlignment LastAlign = haLeft;
    bool Quick = false;
};

// Gives every part of a report its look: background, frame and a text with inline codes, asked of
// the report through GetText, GetFormat, GetFont and GetLine.
class TTextReport : public TDrawReport {
public:
    explicit TTextReport(TReportMetrics& metrics) : Metrics(metrics) {}

    // Fills the page white, then background, text and frames of the part.
    void DrawPart(TReportCanvas& canvas, const TPartInfo& info) override;
    // A kind may draw a part's contents itself inside the client bounds (device pixels, inside
    // the frame) and set done; the text is drawn otherwise.
    virtual void CustomDrawPart(TReportCanvas& canvas, const TRepRect& bounds, const TPartInfo& info, bool& done);
    virtual QString GetText(const TPartInfo& info) = 0;
    virtual TFormat GetFormat(const TPartInfo& info) = 0;
    // The font of a font code 0 .. 7.
    virtual const TRepFont& GetFont(int index) = 0;
    virtual TRepLine GetLine(int index) = 0;

    // The height of a text in report units, frame lines included, laid out without a width.
    int GetHeight(const QString& txt, const TFormat& form);
    // The width a part needs in report units so that its text is drawn whole: its widest line (with
    // wrapping, its widest piece that no line break can split), the inner margins and the left and
    // right frame lines of the format. 0 for a text without characters. Quick: by the characters'
    // advances alone, nearly the width (TReportMetrics::QuickWidth). With wrapping and a height
    // (of the part, frame lines included): the narrowest width at which the text wraps into the
    // lines of that height uncut.
    int NeededWidth(const QString& txt, const TFormat& form, bool quick = false, int height = 0);

    TReportMetrics& Metrics;

protected:
    TPartDrawer Drawer; // reused part after part
    // Of its own, so that a kind may measure while a part is drawn.
    TPartDrawer Measurer;
};

// The lines of a text as the drawer splits it: at CR LF, CR or LF; a break at the very end opens
// no further line, and an empty text has none.
QStringList TextLines(const QString& text);
