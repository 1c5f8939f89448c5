// reports/vad/unVADReport.h
#pragma once
#include "engine/unCustomReport.h"
#include "refdata/unZData.h"

#include <QStringList>

#include <array>
#include <vector>

class TZBasis;
class TZFace;

// The column groups of the publisher addresses report.
enum TVADGroup : qint32 {
    vgAuftrag = 1,      // order acceptance: the marketer's address
    vgBeilagen = 2,     // insert delivery addresses with the editions delivered there
    vgPortale = 3,      // news portals
    vgVertretungen = 4, // publisher representations for the plan's Nielsen areas
};
constexpr int VADGroupCount = 4;
// {1, 2}: order acceptance and insert delivery.
constexpr quint16 VADDefaultCols = 6;

// The lines of a group's text for a newspaper; no lines where the data hold nothing. The
// representations are those of the Nielsen areas given, the insert circulation that of the
// weekend with we.
QStringList VADTexts(const TZBasis& b, qint32 group, TNielsens nielsens, bool we);

// The publisher addresses report's matrix: a root row per booked newspaper, named by it, and a
// row without caption for each further line of its longest text among the groups shown; a column
// per group shown (one without caption when none is). Sorted by the newspapers' names, the lines
// of a newspaper in their order.
//
// A row's ID is its place in the build's line list, which names its newspaper and line, so that
// any number of lines stays with its newspaper. The texts are made once per build, not per cell.
class TVADMatrix : public TCustomMatrix {
public:
    explicit TVADMatrix(TZFace& face) : ZFace(face) {}

    TZFace& ZFace;
    quint16 ColGroups = VADDefaultCols; // bit g: group g shown (the setting)

    bool Shows(qint32 group) const { return (ColGroups >> group) & 1; }
    void SetShown(qint32 group, bool enable);
    // The text of a group for a newspaper, made now from the data and the plan's settings.
    QStringList GetValues(qint32 code, qint32 group) const;

    void SetNew() override;
    // Block 8470; bits beyond the four groups are dropped.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // The newspaper's name (the root row's caption), then the row's ID.
    TCompareValues GetSortValues(const TMatrixRow& row) override;

    // Of the last build: the newspaper and line of a row ID; null newspaper for an ID out of range.
    struct TLine {
        qint32 Paper = -1; // index into the build's newspapers
        qint32 Line = 0;
    };
    TLine LineOf(qint32 id) const;

private:
    // The texts of each listed newspaper by group (0 unused); the newspapers themselves are not
    // kept, a change of the plan may free them before the next build.
    using TTexts = std::array<QStringList, VADGroupCount + 1>;
    std::vector<TTexts> FPapers;
    std::vector<TLine> FLines;
};

// "Verlagsadressen": landscape, the groups' own widths, column heads in Tahoma 10 bold.
class TVADReport : public TCustomReport {
public:
    explicit TVADReport(TZFace& face);

    TVADMatrix& VAD() const { return static_cast<TVADMatrix&>(Matrix()); }

    void SetNew() override;
    // Line heads 190 points; groups 190, 320, 120, 190; the column of no group 0.
    int GetWidth(const TMatrixCol* col) override;
    // A newspaper's lines that run over a page end begin the next page under its name again, so
    // that every line shows whose it is, however many pages its texts take.
    QString GetText(const TPartInfo& info) override;
};

// The captions of the groups 1 .. 4 as the column heads show them.
QString VADGroupCaption(qint32 group);
