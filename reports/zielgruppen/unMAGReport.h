// reports/zielgruppen/unMAGReport.h
#pragma once
#include "engine/unCustomReport.h"

#include <QStringList>

#include <utility>
#include <vector>

class TGView;
class TMAGroup;
class TMAPlanFace;
class TPlan;
class TZView;

// The MA group report's matrix: one column; the group's definition beside its survey figures of
// the booked plan, the booked editions beside the areas of the group's restriction. All texts
// are two-part texts (label, tab, value). No sorting.
class TMAGMatrix : public TCustomMatrix {
public:
    // Reaches the plan through the MA plans table, which the MA plans tab keeps up to date.
    explicit TMAGMatrix(TMAPlanFace& face);

    TMAPlanFace& MFace;
    TPlan& Plan;
    TZView& ZView;
    TGView& GView;
    std::vector<std::pair<QString, int>> Ausgaben; // booked editions with their date counts
    QStringList Gebiete;                           // the lines of the restriction's areas
    QStringList Definition;                        // the lines of the group's definition
    TMAGroup* Group = nullptr;                     // null when neither it nor group 0 exists
    qint32 GID = 0;

    static constexpr qint32 SecGroup = 1000000;
    static constexpr qint32 SecBooked = 2000000;
    // The survey lines of the first section.
    static constexpr int MALines = 15;

    // The group shown; one that does not exist falls back to group 0.
    void SetGroup(qint32 gid);

    void SetNew() override;
    // Block 8440 holding 8441; the group is looked up when the report is built.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    QString Text(const TMatrixRow& row, const TMatrixCol* col) const;
    void BuildAusgaben();
    void BuildGebiete();
    void BuildDefinition();
    // "Keine Gebietsbeschränkung", "Gebiet" or "Zielgebiet"; empty without a group.
    QString RestrictionTitle() const;

private:
    // The group shown, looked up anew: texts are read after the build, the group may be gone.
    const TMAGroup* Shown() const;
    QString MAText(int i) const;
};

// "MA-Gruppe": portrait, line heads and cells each half the page wide, the label of each text
// left and its value right.
class TMAGReport : public TCustomReport {
public:
    explicit TMAGReport(TMAPlanFace& face);

    TMAGMatrix& MAG() const { return static_cast<TMAGMatrix&>(Matrix()); }

    void SetNew() override;
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
};
