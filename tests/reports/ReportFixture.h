// tests/reports/ReportFixture.h
// Small reports for the tests of the engine: fonts of fixed measures, a canvas that records what is
// drawn, a report of given sizes and a report kind of given texts.
#pragma once
#include "engine/unCustomReport.h"
#include "files/unBlockStream.h"

#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

// A font of n points stands on a base line 8n units below its top, is 10n high, and every
// character is 6n wide.
class TFixedMetrics : public TReportMetrics {
public:
    void Measure(TRepFont& font) override {
        font.BaseLine = font.Size * 8;
        font.Height = font.Size * 10;
    }
    int TextWidth(const TRepFont& font, const QString& text) override { return int(text.size()) * font.Size * 6; }
};

inline TFixedMetrics& FixedMetrics() {
    static TFixedMetrics metrics;
    return metrics;
}

// What was drawn, in order.
struct TCanvasOp {
    enum TKind { opFill, opText, opClip, opReset } Kind = opFill;
    TRepRect Rect;     // fill and clip
    TColor Color = 0;  // fill
    double X = 0;      // text
    int Y = 0;         // text: the base line
    QString Text;      // text
    int Width = 0;     // text: its measured width in report units
    double Factor = 1; // text: device pixels per report unit
    int FontSize = 0;  // text
    bool Bold = false; // text
};

class TRecordCanvas : public TReportCanvas {
public:
    TRepRect Bounds{-100000, -100000, 100000, 100000};
    std::vector<TCanvasOp> Ops;

    TRepRect ClipBounds() const override { return Bounds; }
    void SetClip(const TRepRect& r) override { Add(TCanvasOp::opClip).Rect = r; }
    void ResetClip() override { Add(TCanvasOp::opReset); }
    void FillRect(const TRepRect& r, TColor color) override {
        TCanvasOp& op = Add(TCanvasOp::opFill);
        op.Rect = r;
        op.Color = color;
    }
    void TextOut(double x, int y, const TRepFont& font, double factor, const QString& text, int width) override {
        TCanvasOp& op = Add(TCanvasOp::opText);
        op.X = x;
        op.Y = y;
        op.Text = text;
        op.Width = width;
        op.Factor = factor;
        op.FontSize = font.Size;
        op.Bold = font.Style & TFontRec::fsBold;
    }

    std::vector<TCanvasOp> Of(TCanvasOp::TKind kind) const {
        std::vector<TCanvasOp> out;
        for (const TCanvasOp& op : Ops)
            if (op.Kind == kind)
                out.push_back(op);
        return out;
    }
    QStringList Texts() const {
        QStringList out;
        for (const TCanvasOp& op : Of(TCanvasOp::opText))
            out << op.Text;
        return out;
    }

private:
    TCanvasOp& Add(TCanvasOp::TKind kind) {
        Ops.emplace_back();
        Ops.back().Kind = kind;
        return Ops.back();
    }
};

// The texts drawn beyond the part they belong to (the clip set before them), each as
// "text: left .. right outside left .. right" in device pixels; slack pixels are allowed for the
// rounding of a device. A text cut at the left or running over the right edge is listed.
inline QStringList TextsOutsideTheirParts(const TRecordCanvas& canvas, double slack = 0.5) {
    QStringList out;
    const TRepRect* part = nullptr;
    for (const TCanvasOp& op : canvas.Ops) {
        if (op.Kind == TCanvasOp::opClip)
            part = &op.Rect;
        else if (op.Kind == TCanvasOp::opReset)
            part = nullptr;
        if (op.Kind != TCanvasOp::opText || !part)
            continue;
        const double right = op.X + op.Width * op.Factor;
        if (op.X < part->Left - slack || right > part->Right + slack)
            out << QStringLiteral("%1: %2 .. %3 outside %4 .. %5")
                       .arg(op.Text)
                       .arg(op.X)
                       .arg(right)
                       .arg(part->Left)
                       .arg(part->Right);
    }
    return out;
}

// Items of a matrix built by hand, named for the expectations.
inline TMatrixCol* AddCol(TMatrix& m, const QString& name, TMatrixCol* parent = nullptr) {
    auto c = std::make_unique<TMatrixCol>();
    c->Name = name;
    c->Parent = parent;
    return static_cast<TMatrixCol*>(m.AddCol(std::move(c)));
}
inline TMatrixRow* AddRow(TMatrix& m, const QString& name, TMatrixRow* parent = nullptr) {
    auto r = std::make_unique<TMatrixRow>();
    r->Name = name;
    r->Parent = parent;
    return static_cast<TMatrixRow*>(m.AddRow(std::move(r)));
}
inline QString ItemName(const TMatrixItem* i) {
    if (const auto* c = dynamic_cast<const TMatrixCol*>(i))
        return c->Name;
    if (const auto* r = dynamic_cast<const TMatrixRow*>(i))
        return r->Name;
    return QStringLiteral("-");
}

// A report of given sizes that records the parts it is asked to draw. Every column is 100 wide
// and every row 50 high unless set; one column-head level is 30 high; the page is 1000 × 1000
// with a table head 100 wide; page and report heads and feet have no height unless set.
class TSizeReport : public TDrawReport {
public:
    TMatrix M;
    QSize Page{1000, 1000};
    int TableHeadWidth = 100;
    int LevelHeight = 30;
    int PageHead = 0, PageFoot = 0, ReportHead = 0, ReportFoot = 0;
    std::map<const TMatrixItem*, int> Widths;
    std::map<const TMatrixItem*, int> Heights;
    std::vector<TPartInfo> Drawn;
    std::vector<std::pair<const TMatrixItem*, int>> SetWidths;

    TMatrixCol* Col(const QString& name, int width = 100, TMatrixCol* parent = nullptr) {
        TMatrixCol* c = AddCol(M, name, parent);
        Widths[c] = width;
        return c;
    }
    TMatrixRow* Row(const QString& name, int height = 50, TMatrixRow* parent = nullptr) {
        TMatrixRow* r = AddRow(M, name, parent);
        Heights[r] = height;
        return r;
    }
    // Ready to draw: the pages built, no change pending.
    void Build() {
        BuildPages();
        Invalidate(chNone);
    }

    QSize GetSize(TReportPart part, const TPage*, const TMatrixItem* item, bool withChildren) override {
        switch (part) {
        case rpPage: return Page;
        case rpTableHead: return {TableHeadWidth, 0};
        case rpColHead: {
            if (!item)
                return {TableHeadWidth, withChildren ? M.ColDepth() * LevelHeight : 0};
            int w = 0;
            if (item->HasChildren())
                for (const auto& c : item->Children)
                    w += GetSize(rpColHead, nullptr, c.get(), false).width();
            else
                w = Widths[item];
            return {w, (withChildren ? item->Depth() : 1) * LevelHeight};
        }
        case rpLineHead: return {0, Heights[item]};
        case rpPageHead: return {0, PageHead};
        case rpPageFoot: return {0, PageFoot};
        case rpReportHead: return {0, ReportHead};
        case rpReportFoot: return {0, ReportFoot};
        default: return {};
        }
    }
    void SetWidth(TMatrixItem* col, int width) override { SetWidths.emplace_back(col, width); }
    TMatrix& GetMatrix() override { return M; }
    void DrawPart(TReportCanvas&, const TPartInfo& info) override { Drawn.push_back(info); }

    // "x,y a-b r1-r3" per page (no rows: "-").
    std::vector<std::string> PagesText() const {
        std::vector<std::string> out;
        for (int i = 0; i < PageCount(); ++i) {
            const TPage& p = *GetPage(i);
            QString s = QStringLiteral("%1,%2 %3-%4 ")
                            .arg(p.XNumber)
                            .arg(p.YNumber)
                            .arg(ItemName(p.FirstCol), ItemName(p.LastCol));
            s += p.FirstRow ? ItemName(p.FirstRow) + QLatin1Char('-') + ItemName(p.LastRow) : QStringLiteral("-");
            out.push_back(s.toStdString());
        }
        return out;
    }
};

// A matrix kind of given cells: values by row and column ID, rows built by a function.
class TTestMatrix : public TCustomMatrix {
public:
    std::map<std::pair<qint32, qint32>, QString> Values; // (row ID, column ID)
    std::function<void(TTestMatrix&)> OnBuild;
    std::function<TCompareValues(const TMatrixRow&)> SortKeys;
    qint32 Setting = 0; // stored in the kind's own block
    int Reads = 0;
    int Builds = 0;

    static constexpr quint16 Section = 8990;
    static constexpr quint16 SettingBlock = 8991;

    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat) override {
        ++Reads;
        const auto it = Values.find({row.ID, col.ID});
        return it == Values.end() ? QString() : it->second;
    }
    void Build() override {
        ++Builds;
        Clear();
        if (OnBuild)
            OnBuild(*this);
        SortRows();
    }
    TCompareValues GetSortValues(const TMatrixRow& row) override {
        return SortKeys ? SortKeys(row) : TCustomMatrix::GetSortValues(row);
    }
    void SetNew() override {
        TCustomMatrix::SetNew();
        Setting = 0;
    }
    void BlockLoad(TBlockStream& s, bool) override {
        if (s.ID() == Section)
            while (s.ReadBlock(Section))
                s.ReadLon(SettingBlock, Setting);
    }
    void BlockStore(TBlockStream& s) const override {
        s.WriteBegin(Section);
        s.WriteLon(SettingBlock, Setting);
        s.WriteEnd(Section);
    }
};

// A kind over the test matrix, measured with the fixed metrics: portrait, table head "Test".
class TTestReport : public TCustomReport {
public:
    TTestReport() : TCustomReport(std::make_unique<TTestMatrix>(), FixedMetrics()) { SetNew(); }
    void SetNew() override { Init(0, QStringLiteral("Test")); }
    TTestMatrix& M() { return static_cast<TTestMatrix&>(Matrix()); }
};
