// reports/engine/unCustomReport.cpp
#include "engine/unCustomReport.h"

#include "base/unDate.h"
#include "base/unMainRequest.h"
#include "engine/unReportBlocks.h"
#include "face/unClipboard.h"
#include "files/unBlockStream.h"
#include "refdata/unPhysicalPageBlocks.h"
#include "settings/unReg.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int MaxCellLineBreaks = 20;
constexpr TColor ZebraColor = RGBColor(240, 240, 240);
// Room beyond a measured text, so that the rounding of a device's pixels never cuts it.
constexpr int FitSlack = 30;

// The height of a row of so many lines of text, in the line height of its fonts: what the
// pagination gives a row and what a page must hold of one.
int RowHeightOf(int lines, int lineHeight) { return int(std::nearbyint((lines + 0.3) * (lineHeight - 5))); }

void SortLevel(TCustomMatrix& m, TMatrixItems& list) {
    std::vector<TCompareValues> keys;
    keys.reserve(list.size());
    for (const auto& item : list) {
        const auto* row = dynamic_cast<const TMatrixRow*>(item.get());
        keys.push_back(row ? m.GetSortValues(*row) : TCompareValues{});
    }
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return CompareSortKeys(keys[a], keys[b]) < 0; });
    TMatrixItems sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(list[i]));
        sorted.back()->Index = int(sorted.size() - 1);
    }
    list = std::move(sorted);
    for (const auto& item : list)
        SortLevel(m, item->Children);
}

TMatrixCol* FindCol(const TMatrixItems& list, qint32 id) {
    for (const auto& item : list) {
        auto* col = dynamic_cast<TMatrixCol*>(item.get());
        if (col && col->ID == id)
            return col;
        if (TMatrixCol* found = FindCol(item->Children, id))
            return found;
    }
    return nullptr;
}

void Leaves(const TMatrixItems& list, std::vector<const TMatrixCol*>& out) {
    for (const auto& item : list) {
        if (item->HasChildren())
            Leaves(item->Children, out);
        else if (const auto* col = dynamic_cast<const TMatrixCol*>(item.get()))
            out.push_back(col);
    }
}

QString NameOf(const TMatrixItem* item) {
    if (const auto* col = dynamic_cast<const TMatrixCol*>(item))
        return col->Name;
    if (const auto* row = dynamic_cast<const TMatrixRow*>(item))
        return row->Name;
    return {};
}

// Line breaks: CR LF, CR or LF each count once.
int LineBreaks(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r')) {
            ++n;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (text[i] == QLatin1Char('\n'))
            ++n;
    }
    return n;
}

TReportFootFunc& FootFunc() {
    static TReportFootFunc func;
    return func;
}

} // namespace

// ---- matrix ------------------------------------------------------------------------------

TCompareValues TCustomMatrix::GetSortValues(const TMatrixRow& row) { return {TCompareValue{row.ID, true}}; }

void TCustomMatrix::SetNew() { Clear(); }

void TCustomMatrix::BlockLoad(TBlockStream&, bool) {}

void TCustomMatrix::BlockStore(TBlockStream&) const {}

TMatrixCol* TCustomMatrix::NewCol(qint32 id, const QString& name, TMatrixCol* parent, bool leftAligned) {
    auto col = std::make_unique<TMatrixCol>();
    col->ID = id;
    col->Name = name;
    col->LeftAligned = leftAligned;
    col->Parent = parent;
    return static_cast<TMatrixCol*>(AddCol(std::move(col)));
}

TMatrixRow* TCustomMatrix::NewRow(qint32 id, const QString& name, TMatrixItem* parent) {
    auto row = std::make_unique<TMatrixRow>();
    row->ID = id;
    row->Name = name;
    row->Parent = parent;
    return static_cast<TMatrixRow*>(AddRow(std::move(row)));
}

void TCustomMatrix::SortRows() { SortLevel(*this, Rows); }

TMatrixCol* TCustomMatrix::GetCol(qint32 id) const { return FindCol(Cols, id); }

QString TCustomMatrix::ClipboardText(const QString& title) {
    QString text;
    if (!title.isEmpty())
        text += title + CRLF;

    // Head lines: a cell per leaf after an empty cell above the line heads. A group's caption
    // stands over its first leaf only (the first child of the first child ...); shallow leaves are
    // on the bottom line.
    std::vector<const TMatrixCol*> leaves;
    Leaves(Cols, leaves);
    const int depth = std::max(1, ColDepth());
    std::vector<QString> heads(static_cast<std::size_t>(depth));
    for (const TMatrixCol* leaf : leaves) {
        heads.back() += QLatin1Char('\t') + leaf->Name;
        // Up the chain while each item is its parent's first child.
        const TMatrixItem* below = leaf;
        for (int k = 1; k < depth; ++k) {
            QString& line = heads[std::size_t(depth - 1 - k)];
            line += QLatin1Char('\t');
            const TMatrixItem* above = below ? below->Parent : nullptr;
            below = above && above->Children.front().get() == below ? above : nullptr;
            if (below)
                line += NameOf(below);
        }
    }
    for (const QString& line : heads)
        text += line + CRLF;

    // Rows in pre-order, progress before each root row.
    auto lineOf = [&](const TMatrixItem& item) {
        QString line = NameOf(&item);
        if (const auto* row = dynamic_cast<const TMatrixRow*>(&item))
            for (const TMatrixCol* leaf : leaves)
                line += QLatin1Char('\t') + GetValue(*row, *leaf, vfCooked1).toString().remove(QLatin1Char('"'));
        return line + CRLF;
    };
    auto subtree = [&](auto& self, const TMatrixItem& item) -> void {
        text += lineOf(item);
        for (const auto& child : item.Children)
            self(self, *child);
    };
    int lastPercent = -1;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        // Only a new percentage is worth a request: the window repaints its status bar for each.
        const int percent = int(std::nearbyint(double(i + 1) * 100 / double(Rows.size())));
        if (percent != lastPercent)
            SendProgress(QStringLiteral("Bericht kopieren: %1%").arg(percent));
        lastPercent = percent;
        subtree(subtree, *Rows[i]);
    }
    return text;
}

void TCustomMatrix::ToClipboard(const QString& title) { ClipboardSetText(ClipboardText(title)); }

QString ExpandCopyText(const QString& text) {
    QStringList lines = text.split(CRLF);
    // The text ends with a line break: no line follows it.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    QStringList expanded;
    ExpandLines(lines, expanded, QStringLiteral("\t"), QStringLiteral(";"));
    return expanded.isEmpty() ? QString() : expanded.join(CRLF) + CRLF;
}

// ---- page foot ---------------------------------------------------------------------------

void SetReportFootFunc(TReportFootFunc func) { FootFunc() = std::move(func); }

TReportFootTexts ReportFootTexts() {
    if (FootFunc())
        return FootFunc()();
    return {QString(), QString(), TReg::NewPlanName()};
}

QString PaperTooSmallText(const QString& report) {
    return QStringLiteral("Das Papier ist für den Bericht „%1“ zu klein: Eine Seite fasst nicht einmal eine Zeile und "
                          "eine Spalte. Bitte unter „Seite einrichten...“ ein größeres Papier oder schmalere Ränder "
                          "wählen.")
        .arg(report);
}

// ---- custom report -----------------------------------------------------------------------

TCustomReport::TCustomReport(std::unique_ptr<TCustomMatrix> matrix, TReportMetrics& metrics)
    : TFrameReport(metrics), FMatrix(std::move(matrix)) {}

void TCustomReport::Invalidate(TChangeTyp change) {
    TFrameReport::Invalidate(change);
    ClearMeasures();
}

void TCustomReport::ClearMeasures() {
    FRowHeights.clear();
    FFits.clear();
    FFitLineHead = 0;
}

void TCustomReport::Init(quint8 orientation, const QString& tableHead) {
    // The pages name items of the matrix that is cleared now.
    Clear();
    ClearMeasures();
    Params.SetNew();
    Params.TableHead = tableHead;
    FMatrix->SetNew();
    PhysicalPage.Init({15, 15, 15, 15}, orientation);
    Invalidate(chMatrix);
}

void TCustomReport::BlockLoad(TBlockStream& s, bool insert) {
    if (insert) {
        // Inserting a plan leaves the report's settings as they are.
        while (s.ReadBlock(bkCustomReport::Section)) {
        }
        return;
    }
    while (s.ReadBlock(bkCustomReport::Section)) {
        switch (s.ID()) {
        case bkRepParam::Section: Params.BlockLoad(s, insert); break;
        case bkPhysicalPage::Section: PhysicalPage.BlockLoad(s, insert); break;
        default: FMatrix->BlockLoad(s, insert); break;
        }
    }
    Invalidate(chMatrix);
}

void TCustomReport::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkCustomReport::Section);
    Params.BlockStore(s);
    PhysicalPage.BlockStore(s);
    FMatrix->BlockStore(s);
    s.WriteEnd(bkCustomReport::Section);
}

int TCustomReport::GetPartLines(TReportPart part) {
    switch (part) {
    case rpReportHead: return int(TextLines(Params.Head).size());
    case rpColHead: return 3;
    case rpPageFoot: return 2;
    case rpReportFoot: return int(TextLines(Params.Foot).size());
    default: return 1;
    }
}

int TCustomReport::GetWidth(const TMatrixCol*) { return 100; }

QString TCustomReport::GetCellText(const TMatrixRow* row, const TMatrixCol* col) {
    if (!row || !col)
        return {};
    const bool keep = row == FCellRow;
    if (keep)
        for (const auto& [c, text] : FRowCells)
            if (c == col)
                return text;
    QString text = FMatrix->GetValue(*row, *col, vfCooked2).toString();
    if (Params.MultiLine) {
        text.replace(QLatin1Char(';'), CRLF);
        int from = 0;
        for (int n = 0; n < MaxCellLineBreaks; ++n) {
            from = int(text.indexOf(CRLF, from));
            if (from < 0)
                break;
            from += 2;
        }
        if (from >= 0)
            text = text.left(from) + QStringLiteral("...");
    }
    if (keep)
        FRowCells.emplace_back(col, text);
    return text;
}

int TCustomReport::ColWidth(const TMatrixItem* col) {
    qint32 w = 0;
    if (!col)
        return std::max(Params.GetWidth(-1, w) ? w : GetWidth(nullptr) * 10, FFitLineHead);
    const auto* mc = dynamic_cast<const TMatrixCol*>(col);
    if (mc && Params.GetWidth(mc->ID, w))
        return std::max(w, FitWidth(col));
    if (col->HasChildren()) {
        for (const auto& c : col->Children)
            w += ColWidth(c.get());
        return w;
    }
    return std::max(GetWidth(mc) * 10, FitWidth(col));
}

int TCustomReport::FitWidth(const TMatrixItem* col) const {
    if (!col)
        return FFitLineHead;
    const auto it = FFits.find(col);
    return it == FFits.end() ? 0 : it->second;
}

void TCustomReport::MeasureFits() {
    ClearMeasures();
    const int printable = PhysicalPage.Size().width();
    // The heads: the table head over the line heads, and each leaf's head as its lines allow.
    TPartInfo info;
    info.Part = rpTableHead;
    // On one line while half the page allows; beyond, the table head wraps into its lines.
    TFormat oneLine = GetFormat(info);
    oneLine.DoWrap = false;
    const int tableHead = NeededWidth(GetText(info), oneLine);
    std::vector<TMatrixItem*> leaves;
    std::vector<int> heads;
    for (TMatrixItem* c = NextBottomCol(nullptr); c; c = NextBottomCol(c)) {
        info = TPartInfo();
        info.Part = rpColHead;
        info.Col = c;
        leaves.push_back(c);
        // Wrapped into the lines of one head level.
        heads.push_back(
            NeededWidth(GetText(info), GetFormat(info), false, GetSize(rpColHead, nullptr, c, false).height()));
    }

    // The line heads and the cells of every row, by their characters' advances (shaping each
    // text would cost as much as the rest of the pagination); the widest of them measured as
    // drawn too. What kerning adds to a text beyond its advances, the slack of a fit covers.
    struct TSlot {
        TMatrixItem* Col = nullptr;
        TFormat Format;
        int Quick = 0;
        TMatrixItem* Widest = nullptr;
    };
    std::vector<TSlot> slots(1);
    for (TMatrixItem* c : leaves) {
        const auto* mc = dynamic_cast<const TMatrixCol*>(c);
        if (mc && WrittenCol(*mc))
            slots.push_back({c, {}, 0, nullptr});
    }
    TMatrixItem* first = NextRow(nullptr);
    auto partOf = [](const TSlot& slot, TMatrixItem* row) {
        TPartInfo i;
        i.Part = slot.Col ? rpCell : rpLineHead;
        i.Col = slot.Col;
        i.Row = row;
        return i;
    };
    // The frame lines left and right do not change from row to row.
    for (TSlot& slot : slots)
        slot.Format = GetFormat(partOf(slot, first));
    const auto forget = qScopeGuard([this] {
        FCellRow = nullptr;
        FRowCells.clear();
    });
    for (TMatrixItem* r = first; r; r = NextRow(r)) {
        // The row's cells are asked once: for its height and for its widths.
        FCellRow = r;
        FRowCells.clear();
        RowHeight(r, 1);
        for (TSlot& slot : slots) {
            const int w = NeededWidth(GetText(partOf(slot, r)), slot.Format, true);
            if (w > slot.Quick) {
                slot.Quick = w;
                slot.Widest = r;
            }
        }
    }
    FCellRow = nullptr;
    std::vector<int> widest(slots.size(), 0);
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (slots[k].Widest)
            widest[k] =
                std::max(slots[k].Quick, NeededWidth(GetText(partOf(slots[k], slots[k].Widest)), slots[k].Format));

    const int lineHead = std::max(tableHead, widest[0]);
    if (lineHead > 0)
        FFitLineHead = std::min(lineHead + FitSlack, printable / 2);
    // A figure column may take the whole room beside the line heads; a column of texts a quarter
    // of the page, beyond which its texts are cut.
    const int room = std::max(0, printable - ColWidth(nullptr));
    std::unordered_map<const TMatrixItem*, int> wanted; // texts cut: the width they ask for
    std::size_t k = 1;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        int w = heads[i];
        if (k < slots.size() && slots[k].Col == leaves[i])
            w = std::max(w, widest[k++]);
        if (w == 0)
            continue;
        const auto* mc = dynamic_cast<const TMatrixCol*>(leaves[i]);
        const int cap = mc && FigureCol(*mc) ? room : std::min(room, std::max(printable / 4, heads[i] + FitSlack));
        const int fit = std::min(w + FitSlack, cap);
        FFits.emplace(leaves[i], fit);
        if (w + FitSlack > fit)
            wanted.emplace(leaves[i], std::min(w + FitSlack, room));
    }
    GiveSpareToTexts(wanted, room);
}

void TCustomReport::GiveSpareToTexts(const std::unordered_map<const TMatrixItem*, int>& wanted, int room) {
    if (wanted.empty())
        return;
    // Band by band as the pagination makes them; growing within what its band leaves, no column
    // moves to another band.
    for (TMatrixItem* first = NextBottomCol(nullptr); first;) {
        TMatrixItem* last = BandEnd(first, room, nullptr);
        int left = room;
        for (TMatrixItem* c = first;; c = NextBottomCol(c)) {
            left -= ColWidth(c);
            if (c == last)
                break;
        }
        for (TMatrixItem* c = first; left > 0; c = NextBottomCol(c)) {
            if (const auto it = wanted.find(c); it != wanted.end()) {
                const int now = ColWidth(c);
                const int grow = std::min(it->second - now, left);
                if (grow > 0) {
                    FFits[c] = now + grow;
                    left -= grow;
                }
            }
            if (c == last)
                break;
        }
        first = NextBottomCol(last);
    }
}

bool TCustomReport::HoldsLineAndColumn(const TPartSizes& sizes, int colLevels, int lineHeads) {
    const QSize page = sizes[rpPage];
    const int down = sizes[rpPageHead].height() + colLevels * sizes[rpColHead].height() +
                     RowHeightOf(1, sizes[rpLineHead].height()) + sizes[rpPageFoot].height();
    // The narrowest column that still says something: the overflow mark within its margins and
    // its frame line.
    const int column = NeededWidth(TRepParam::RSToFont(rpCell) + OverflowMark, TFormat()) + GetLine(0).Width;
    return down <= page.height() && lineHeads + column <= page.width();
}

bool TCustomReport::SheetTooSmall() {
    // Without the widths the contents ask for, which only a pagination measures: the line heads
    // as stored or by default, one level of column heads at the least.
    qint32 lineHeads = 0;
    if (!Params.GetWidth(-1, lineHeads))
        lineHeads = GetWidth(nullptr) * 10;
    return !HoldsLineAndColumn(MeasureParts(), std::max(1, FMatrix->ColDepth()), lineHeads);
}

void TCustomReport::SetWidth(TMatrixItem* col, int width) {
    if (!col) {
        Params.SetWidth(-1, width);
        return;
    }
    if (!col->HasChildren()) {
        if (const auto* mc = dynamic_cast<const TMatrixCol*>(col))
            Params.SetWidth(mc->ID, width);
        return;
    }
    // A group keeps its leaves' proportions.
    const int current = ColWidth(col);
    const double ratio = current == 0 ? 1.0 : double(width) / current;
    for (const auto& c : col->Children)
        SetWidth(c.get(), int(std::nearbyint(ColWidth(c.get()) * ratio)));
}

int TCustomReport::RowHeight(const TMatrixItem* item, int levels) {
    if (levels == 1) {
        const auto it = FRowHeights.find(item);
        if (it != FRowHeights.end())
            return it->second;
    }
    // As many lines as the row's cell with the most lines has (in the root columns).
    int lines = 1;
    const auto* row = dynamic_cast<const TMatrixRow*>(item);
    for (const auto& c : FMatrix->Cols)
        lines = std::max(lines, LineBreaks(GetCellText(row, dynamic_cast<const TMatrixCol*>(c.get()))) + 1);
    const int h = RowHeightOf(levels * lines, Sizes[rpLineHead].height());
    if (levels == 1)
        FRowHeights.emplace(item, h);
    return h;
}

QSize TCustomReport::GetSize(TReportPart part, const TPage*, const TMatrixItem* item, bool withChildren) {
    switch (part) {
    case rpTableHead: return {ColWidth(nullptr), Sizes[rpTableHead].height()};
    case rpColHead: {
        const int levels = withChildren ? (item ? item->Depth() : FMatrix->ColDepth()) : (item ? 1 : 0);
        return {ColWidth(item), levels * Sizes[rpColHead].height()};
    }
    case rpLineHead: return {1200, item ? RowHeight(item, withChildren ? item->Depth() : 1) : 0};
    default: return Sizes[std::size_t(part)];
    }
}

TCustomReport::TPartSizes TCustomReport::MeasureParts() {
    TPartSizes sizes{};
    // Each part's line height from a probe in its own font; a row is as high as the higher of
    // the line-head and cell fonts.
    const TFormat plain;
    auto lineHeight = [&](const QString& probe) { return int(std::nearbyint(GetHeight(probe, plain) * 1.1)); };
    for (int p = 0; p < ReportPartCount; ++p) {
        const auto part = TReportPart(p);
        int h = 0;
        switch (part) {
        case rpReportHead:
        case rpPageHead:
        case rpTableHead:
        case rpColHead:
        case rpPageFoot:
        case rpReportFoot: h = lineHeight(TRepParam::RSToFont(part) + QLatin1Char('X')); break;
        case rpLineHead:
            h = lineHeight(TRepParam::RSToFont(rpLineHead) + QLatin1Char('X') + TRepParam::RSToFont(rpCell) +
                           QLatin1Char('X'));
            break;
        default: break;
        }
        sizes[std::size_t(p)] = QSize(0, h * GetPartLines(part));
    }
    sizes[rpCell] = sizes[rpTable] = QSize();
    sizes[rpPage] = PhysicalPage.Size();
    return sizes;
}

void TCustomReport::BuildPages() {
    ClearMeasures();
    Sizes = MeasureParts();
    FPagedSheet = PhysicalPage.TotalSize();
    FPaperTooSmall = false;

    if (FChange == chMatrix) {
        Clear();
        return;
    }
    MeasureFits();
    // Pages that hold not even one line and one column would be sheets of heads and feet only.
    FPaperTooSmall = !HoldsLineAndColumn(Sizes, FMatrix->ColDepth(), ColWidth(nullptr));
    if (FPaperTooSmall)
        Clear();
    else
        TFrameReport::BuildPages();
    FChange = chNone;
}

bool TCustomReport::SheetChanged() {
    return PhysicalPage.TotalSize() != FPagedSheet || PhysicalPage.Size() != Sizes[rpPage];
}

void TCustomReport::Build() {
    Clear();
    ClearMeasures();
    FMatrix->Build();
    FChange = chPages;
    BuildPages();
}

void TCustomReport::ToClipboard() {
    if (FChange == chMatrix)
        Build();
    if (!ExpandCopy()) {
        FMatrix->ToClipboard(QString());
        return;
    }
    ClipboardSetText(ExpandCopyText(FMatrix->ClipboardText(QString())));
}

QString TCustomReport::PageFootText(const TPartInfo& info) {
    const TReportFootTexts foot = ReportFootTexts();
    const QString font = TRepParam::RSToFont(rpPageFoot);
    QString t = QStringLiteral("#JL") + font + foot.Left1 + QStringLiteral("#JRSeite #PN (#PXN/#PYN) von #PC - #D") +
                CRLF + QStringLiteral("#JL") + foot.Left2;
    if (Params.ShowFileName)
        t += QStringLiteral("#JR") + foot.PlanName;
    // One column band: no band numbers.
    const QString bands = QStringLiteral("(#PXN/#PYN) ");
    if (XPageCount() == 1) {
        const qsizetype at = t.indexOf(bands);
        if (at >= 0)
            t.remove(at, bands.size());
    }
    t.replace(QStringLiteral("#D"), FormatDateTime(QStringLiteral("dd.mm.yyyy"), Today()));
    t.replace(QStringLiteral("#PXN"), QString::number(info.XNumber));
    t.replace(QStringLiteral("#PYN"), QString::number(info.YNumber));
    t.replace(QStringLiteral("#PXC"), QString::number(XPageCount()));
    t.replace(QStringLiteral("#PYC"), QString::number(YPageCount()));
    t.replace(QStringLiteral("#PN"), QString::number(info.Number));
    t.replace(QStringLiteral("#PC"), QString::number(PageCount()));
    return t;
}

QString TCustomReport::TableHeadText(bool weekend) const {
    QString t = QStringLiteral("#JC") + TRepParam::RSToFont(rpTableHead) + Params.TableHead;
    if (weekend)
        t += CRLF + TRepParam::RSToFont(rpColHead) + QStringLiteral("(Wochenende)");
    return t;
}

QString TCustomReport::GetText(const TPartInfo& info) {
    auto code = [](TReportSection rs) { return TRepParam::RSToFont(rs); };
    const auto* row = dynamic_cast<const TMatrixRow*>(info.Row);
    const auto* col = dynamic_cast<const TMatrixCol*>(info.Col);
    switch (info.Part) {
    case rpReportHead: return QStringLiteral("#JL") + code(rpReportHead) + Params.Head;
    case rpPageHead:
        return QStringLiteral("#JL") + code(rpPageHead) + Params.PageHeadLeft + QStringLiteral("#JR") +
               code(rpPageHead) + Params.PageHeadRight;
    case rpTableHead: return QStringLiteral("#JC") + code(rpTableHead) + Params.TableHead;
    case rpColHead: return code(rpColHead) + (col ? col->Name : QString());
    case rpLineHead: return code(rpLineHead) + (row ? row->Name : QString());
    case rpCell:
        return QString(col && col->LeftAligned ? QStringLiteral("#JL") : QStringLiteral("#JR")) + code(rpCell) +
               GetCellText(row, col);
    case rpPageFoot: return PageFootText(info);
    case rpReportFoot: return QStringLiteral("#JL") + code(rpReportFoot) + Params.Foot;
    default: return {};
    }
}

TFormat TCustomReport::GetFormat(const TPartInfo& info) {
    TFormat f;
    const bool hasRows = !FMatrix->Rows.empty();
    // Line heads and cells: the page's last row closes with a thin line, its first row has none
    // above it (the column heads' line is there), odd rows of the page are shaded.
    auto rowRules = [&] {
        f.VCenter = true;
        if (info.LastLineOfPage)
            f.Frame.Bottom = 0;
        if (info.FirstLineOfPage)
            f.Frame.Top = -1;
        if (info.LineNumber % 2 == 1)
            f.Background = ZebraColor;
    };
    const bool rootRow = !info.Row || !info.Row->Parent;
    switch (info.Part) {
    case rpReportHead:
        if (GetPartLines(rpReportHead) > 0)
            f.Frame = {1, 1, 1, -1};
        break;
    case rpTableHead:
        f.Frame = {1, 1, 1, 1};
        // A head longer than its column wraps into the lines of the column heads' height before
        // it is cut; its own lines stay lines.
        f.DoWrap = true;
        f.KeepLineBreaks = true;
        f.VCenter = true;
        break;
    case rpColHead:
        f.Frame = {-1, info.Col && !info.Col->Parent ? 1 : -1, 0, 1};
        f.DoWrap = true;
        f.VCenter = true;
        break;
    case rpLineHead:
        if (info.Row && hasRows) {
            f.Frame = {1, rootRow ? 0 : -1, 1, -1};
            rowRules();
        }
        break;
    case rpCell:
        if (hasRows) {
            f.Frame = {-1, rootRow ? 0 : -1, 0, -1};
            rowRules();
        }
        if (const auto* col = dynamic_cast<const TMatrixCol*>(info.Col))
            f.Figures = FigureCol(*col);
        break;
    case rpReportFoot:
        if (GetPartLines(rpReportFoot) > 0)
            f.Frame = {1, -1, 1, 1};
        break;
    case rpTable: f.Frame = {1, 1, 1, 1}; break;
    default: break;
    }
    return f;
}
