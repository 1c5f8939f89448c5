// reports/engine/unTextReport.h
#pragma once
#include "engine/unDrawReport.h"
#include "engine/unRepFont.h"

#include <QStringList>

#include <array>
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
    bool VCenter = false;
};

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
    // Splits the text into lines and parses them into sections, starting with font 0, left.
    void Init(TTextReport& report, const TFormat& format, const QString& text);
    // The height of the laid out text plus the top and bottom frame lines, without a height limit.
    int GetHeight(int width, double factor);
    // Lays the sections out into lines no wider than width pixels; with wrapping, lines that would
    // go below maxHeight pixels are not made: their sections are appended to the last line made.
    void Layout(int width, int maxHeight, double factor);

    void DrawBackground(TReportCanvas& canvas, const TRepRect& bounds) const;
    // The bounds less the frame lines.
    TRepRect GetClientBounds(const TRepRect& bounds, double factor) const;
    void DrawText(TReportCanvas& canvas, const TRepRect& client, double factor);
    void DrawFrames(TReportCanvas& canvas, const TRepRect& bounds, double factor) const;

    const std::vector<TSection>& Sections() const { return FSections; }
    const std::vector<TOutLine>& OutLines() const { return FOutLines; }
    // Of the last layout, unscaled: the lines' heights added up, and the widest line.
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    void ParseLine(const QString& line);
    void AddRun(const QString& text, int fontID, THAlignment align);
    // A frame line's width in pixels: 0 for none, else at least 1.
    int LineWidth(int index, double factor) const;

    TTextReport* Report = nullptr;
    TFormat Format;
    std::vector<TSection> FSections;
    std::vector<TOutLine> FOutLines;
    int FHeight = 0;
    int FWidth = 0;
    int LastFontID = 0;
    THAlignment LastAlign = haLeft;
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

    TReportMetrics& Metrics;

protected:
    TPartDrawer Drawer; // reused part after part
};

// The lines of a text as the drawer splits it: at CR LF, CR or LF; a break at the very end opens
// no further line, and an empty text has none.
QStringList TextLines(const QString& text);
