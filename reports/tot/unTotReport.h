// reports/tot/unTotReport.h
#pragma once
#include "engine/unCustomReport.h"

#include <QStringList>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class TBuchung;
class TGFace;
class TGView;
class TPlan;
class TZFace;
class TZView;

// ---- what the one-column kinds share (the summary and the MA group) ------------------------

// The dates booked per newspaper code: a booking's dates count for its own newspaper, and once
// more for each of its parts that is another newspaper.
std::unordered_map<qint32, int> DatesPerNewspaper(const std::vector<const TBuchung*>& bookings);

// The booked newspapers (booked themselves or as a part), each with the dates booked for it:
// its own bookings' dates, and those of every other booking once per part of it. By name, the
// name followed by " (nicht MA)" for a newspaper the survey has no data of.
std::vector<std::pair<QString, int>> BookedEditions(const TZView& zView);

// The largest fully booked states, districts and municipalities of the plan: per non-empty list
// a title line ("Bundesländer", "Kreise", "Gemeinden"), then lines of two blanks and up to three
// names joined by sep. A district of a fully booked state is not listed again, nor a
// municipality of a fully booked state or district.
QStringList FullyBookedAreas(const TGView& gView, const QString& sep);

// Lines of two blanks and up to three of the names joined by sep.
QStringList ThreePerLine(const QStringList& names, const QString& sep);

// A two-part text (label, tab, value) as report text: the label left in the label font, the
// value right in the cell font. A text without a tab is the fallback unchanged.
QString TwoPartText(const QString& text, TReportSection labelFont, const QString& fallback);

// Half the printable page width in points: the line-head column and the one column each.
int HalfPageWidth(TCustomReport& report);

// The parameters of the one-column kinds: single-line cells; fonts Tahoma, black; the table head bold in its size,
// column heads 10 bold, line heads 9 bold, cells 9.
void InitTwoPartParams(TRepParam& params, int tableHeadSize);

// The text of a line head or cell of a one-column kind: the section rows' labels in the column-head
// font; in the list section, the line heads and indented labels plain, titles bold; elsewhere
// labels bold. Other parts keep the fallback.
QString TwoPartReportText(const TPartInfo& info, const QString& fallback, qint32 listSection,
                          const std::function<QString(const TMatrixRow&, const TMatrixCol*)>& cellText);

// ---- summary -------------------------------------------------------------------------------

// The summary's matrix: one column; three sections of two-part texts: the newspaper settings
// beside the ad or insert specification, the plan totals beside the survey figures of group 1,
// the booked editions beside the booked areas. No settings, no sorting.
class TTotMatrix : public TCustomMatrix {
public:
    TTotMatrix(TPlan& plan, TZFace& zFace, TGFace& gFace);

    TPlan& Plan;
    TZFace& ZFace;
    TGFace& GFace;
    TZView& ZView;
    TGView& GView;
    std::vector<std::pair<QString, int>> Ausgaben; // booked editions with their date counts
    QStringList Gebiete;                           // the lines of the booked areas

    // Section rows and the fixed rows of the second section.
    static constexpr qint32 SecSettings = 1000000;
    static constexpr qint32 SecTotals = 2000000;
    static constexpr qint32 SecBooked = 3000000;
    static constexpr qint32 RowKosten = 22000045;
    static constexpr qint32 RowFrequenz = 22000044;
    static constexpr qint32 RowZField = 22000000; // + a newspaper column's field ID
    // A newspaper column whose ID would meet a fixed row's (44, 45) is put here instead.
    static constexpr qint32 RowZFieldApart = 23000000;
    static constexpr qint32 RowGField = 2100000; // + an area column's field ID
    // The MA group whose figures the second section shows: the population in the booked areas.
    static constexpr qint32 MAGroup = 1;

    void Build() override;
    // Cells; Text serves the line heads (no column) too.
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    QString Text(const TMatrixRow& row, const TMatrixCol* col, TValueFormat vf) const;
    // The newspaper and area columns with totals, as the second section lists them.
    std::vector<qint32> ZTotalFields() const;
    std::vector<qint32> GTotalFields() const;
    void BuildAusgaben();
    void BuildGebiete();

private:
    QString SettingsText(qint32 id, bool cell) const;
    QString TotalsText(const TMatrixRow& row, bool cell, TValueFormat vf) const;
    QString BookedText(qint32 index, bool cell) const;
};

// "Zusammenfassung": portrait, line heads and cells each half the page wide, the label of each
// text left and its value right.
class TTotReport : public TCustomReport {
public:
    TTotReport(TPlan& plan, TZFace& zFace, TGFace& gFace);

    TTotMatrix& Tot() const { return static_cast<TTotMatrix&>(Matrix()); }

    void SetNew() override;
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
};
