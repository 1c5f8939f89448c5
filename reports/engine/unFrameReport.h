// reports/engine/unFrameReport.h
#pragma once
#include "engine/unTextReport.h"
#include "refdata/unPhysicalPage.h"

#include <array>
#include <vector>

class TBlockStream;

// A column width the planner set in the preview.
struct TWidth {
    qint32 ID = 0;    // the column's ID, -1 for the line-head column
    qint32 Width = 0; // report units
    bool operator==(const TWidth&) const = default;
};

// A report's own settings, kept in the plan file (block 8240): the captions, one font per part,
// two frame lines, the widths set in the preview, the plan file name in the page foot and cells
// over several lines. Copies serve the captions dialog.
class TRepParam {
public:
    // Measures its fonts with the metrics given; the defaults of SetNew.
    explicit TRepParam(TReportMetrics& metrics = QtReportMetrics());

    QString Head;          // report head, several lines
    QString Foot;          // report foot, several lines
    QString PageHeadLeft;  // left part of the page head
    QString PageHeadRight; // right part of the page head
    QString TableHead;     // the corner cell
    std::array<TRepFont, ReportSectionCount> Fonts;
    std::array<TRepLine, 2> Lines; // 0 thin, 1 thick
    bool ShowFileName = false;
    std::vector<TWidth> Widths;
    bool MultiLine = true;

    // Empty captions, no widths, multi-line cells, no file name; Tahoma 12 for the report head,
    // 14 for the page head, 12 bold for the table head, 9 bold for column heads, 9 for line
    // heads, cells and the report foot, 6 for the page foot, all black; lines of 3 and 10 units.
    void SetNew();
    // Sets a part's font and measures its base line and height.
    void InitFont(TReportSection rs, const QString& name, int size, quint8 style, TColor color);
    // The font code of a part: "#F" and its ordinal.
    static QString RSToFont(TReportSection rs);
    // The width of the first entry of the column; false when there is none.
    bool GetWidth(qint32 cid, qint32& width) const;
    // Updates the first entry of the column, or appends one.
    void SetWidth(qint32 cid, qint32 width);

    // Block 8240; the current block of s is its begin block when loading. Stored widths are
    // appended: whoever loads empties them first. Values no report can show (a font index beyond
    // 7, a font size outside 1 .. 500 points, a negative line width, a width below one unit)
    // leave what was there.
    void BlockStore(TBlockStream& s) const;
    void BlockLoad(TBlockStream& s, bool insert);

    TReportMetrics& Metrics() const { return *FMetrics; }

private:
    void LoadFont(TBlockStream& s);
    void LoadLine(TBlockStream& s);
    void LoadWidth(TBlockStream& s);

    TReportMetrics* FMetrics;
};

// A report with its parameters and its physical page (720 units per inch), made with the
// defaults. A kind builds its matrix (Build) and copies itself to the clipboard (ToClipboard).
class TFrameReport : public TTextReport {
public:
    explicit TFrameReport(TReportMetrics& metrics = QtReportMetrics());

    TRepParam Params;
    TPhysicalPage PhysicalPage;

    // The parameters' font of a font code; its line of a line index (an unknown index draws a
    // line of one pixel).
    const TRepFont& GetFont(int index) override;
    TRepLine GetLine(int index) override;
    virtual void Build() = 0;
    virtual void ToClipboard() = 0;
};
