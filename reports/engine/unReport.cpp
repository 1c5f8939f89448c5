// reports/engine/unReport.cpp
#include "engine/unReport.h"

#include <algorithm>
#include <cmath>

// ---- matrix ------------------------------------------------------------------------------

TMatrixItem::~TMatrixItem() = default;

// The walk starts at the parent, so an item is not its own ancestor, and a null i gives false.
bool TMatrixItem::HasParent(const TMatrixItem* i) const {
    for (const TMatrixItem* p = Parent; p; p = p->Parent)
        if (p == i)
            return true;
    return false;
}

int TMatrixItem::Depth() const {
    int d = 0;
    for (const auto& c : Children)
        d = std::max(d, c->Depth());
    return d + 1;
}

TMatrix::~TMatrix() = default;

void TMatrix::Clear() {
    Rows.clear();
    Cols.clear();
}

namespace {

// The list is picked and the index read before the move, because item is empty afterwards. The
// items live on the heap, so the returned pointer stays valid when the list grows.
TMatrixItem* Append(TMatrixItems& roots, std::unique_ptr<TMatrixItem> item) {
    TMatrixItems& list = item->Parent ? item->Parent->Children : roots;
    item->Index = int(list.size());
    list.push_back(std::move(item));
    return list.back().get();
}

// Children, Rows and Cols are public, so a caller can reorder them without touching Index; this
// sets the whole tree right again.
void Renumber(TMatrixItems& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->Index = int(i);
        Renumber(list[i]->Children);
    }
}

// Pre-order: the first child, else the next sibling of the item or of the nearest ancestor that
// has one.
TMatrixItem* NextItem(TMatrixItems& roots, const TMatrixItem* i) {
    // Only a start from null renumbers. A walk resumed from an item trusts the indices, so after
    // siblings are reordered it has to begin again from null.
    if (!i) {
        Renumber(roots);
        return roots.empty() ? nullptr : roots.front().get();
    }
    if (i->HasChildren())
        return i->Children.front().get();
    // Climbs until a level has a following sibling: after the last child of root 0 the parent is
    // tried, and root 1 comes next if there is one.
    for (; i; i = i->Parent) {
        const TMatrixItems& siblings = i->Parent ? i->Parent->Children : roots;
        const std::size_t next = std::size_t(i->Index) + 1;
        if (next < siblings.size())
            return siblings[next].get();
    }
    return nullptr;
}

} // namespace

TMatrixItem* TMatrix::AddRow(std::unique_ptr<TMatrixItem> item) { return Append(Rows, std::move(item)); }

TMatrixItem* TMatrix::AddCol(std::unique_ptr<TMatrixItem> item) { return Append(Cols, std::move(item)); }

int TMatrix::ColDepth() const {
    int d = 0;
    for (const auto& c : Cols)
        d = std::max(d, c->Depth());
    return d;
}

// ---- report ------------------------------------------------------------------------------

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::Clear() {
    FPages.clear();
    FXPageCount = 0;
    FYPageCount = 0;
}

const TPage* TReport::GetPage(int index) const {
    return index >= 0 && index < PageCount() ? FPages[std::size_t(index)].get() : nullptr;
}

TMatrixItem* TReport::NextCol(const TMatrixItem* c) { return NextItem(GetMatrix().Cols, c); }

TMatrixItem* TReport::NextRow(const TMatrixItem* r) { return NextItem(GetMatrix().Rows, r); }

TMatrixItem* TReport::NextBottomCol(const TMatrixItem* c) {
    TMatrixItem* i = NextCol(c);
    // Pre-order puts a group right before its first child, so stepping on past groups leads down
    // to the next leaf.
    while (i && i->HasChildren())
        i = NextCol(i);
    return i;
}

TMatrixItem* TReport::BandEnd(TMatrixItem* first, int room, const TPage* page) {
    // Leaf after leaf while it fits; a leaf wider than the room still gets a band of its own.
    TMatrixItem* last = first;
    // With widths 300, 400 and 500 and room for 800, the room falls to 500, then to 100, and the
    // band ends at the second leaf.
    for (TMatrixItem* i = first; i; i = NextBottomCol(i)) {
        const int w = GetSize(rpColHead, page, i, false).width();
        if (w > room)
            break;
        room -= w;
        last = i;
    }
    return last;
}

TPage* TReport::AddPage(int x, int y, TMatrixItem* c, TMatrixItem* r) {
    auto page = std::make_unique<TPage>();
    TPage* p = page.get();
    p->XNumber = x;
    p->YNumber = y;
    p->FirstCol = c;
    p->FirstRow = r;

    // The page's numbers and first items are set before this, since GetSize receives the page.
    p->LastCol =
        BandEnd(c, GetSize(rpPage, p, nullptr, false).width() - GetSize(rpTableHead, p, nullptr, false).width(), p);
    FPages.push_back(std::move(page));

    for (TMatrixItem* i = p->FirstCol; i; i = NextBottomCol(i)) {
        for (TMatrixItem* a = i->Parent; a; a = a->Parent)
            if (std::find(p->TopCols.begin(), p->TopCols.end(), a) == p->TopCols.end())
                p->TopCols.insert(p->TopCols.begin(), a);
        if (i == p->LastCol)
            break;
    }
    FXPageCount = std::max(FXPageCount, x);
    FYPageCount = std::max(FYPageCount, y);
    return p;
}

TPage* TReport::MakePage(int x, int y, TMatrixItem* c, TMatrixItem* r) {
    TPage* p = AddPage(x, y, c, r);

    int free = GetSize(rpPage, p, nullptr, false).height() - GetSize(rpColHead, p, nullptr, true).height() -
               GetSize(rpPageHead, p, nullptr, false).height() - GetSize(rpPageFoot, p, nullptr, false).height();
    if (y == 1)
        free -= GetSize(rpReportHead, p, nullptr, false).height();
    TMatrixItem* last = nullptr;
    for (TMatrixItem* i = r; i; i = NextRow(i)) {
        const int h = GetSize(rpLineHead, p, i, false).height();
        if (h > free)
            break;
        free -= h;
        last = i;
    }
    // Without the fallback a row higher than the free space would leave LastRow null, which
    // BuildPages takes for the end of the report.
    p->LastRow = last ? last : r;

    // The report foot never shortens a band; when it does not fit below the last row, the column
    // band gets a further page holding the heads and the foot only.
    const bool endsReport = !p->LastRow || !NextRow(p->LastRow);
    if (endsReport && free < GetSize(rpReportFoot, p, nullptr, false).height())
        AddPage(x, y + 1, p->FirstCol, nullptr);
    return p;
}

void TReport::BuildPages() {
    Clear();
    // Without a leaf column no page is made, and a row band would never advance.
    if (!NextBottomCol(nullptr))
        return;
    TMatrixItem* r = NextRow(nullptr);
    int y = 1;
    // A report without rows starts with r null and still gets one row band.
    do {
        int x = 1;
        for (TMatrixItem* c = NextBottomCol(nullptr); c; ++x)
            c = NextBottomCol(MakePage(x, y, c, r)->LastCol);
        r = FPages.back()->LastRow; // a further foot page, made last, has none: the report ends
        if (r)
            r = NextRow(r);
        ++y;
    } while (r);

    // Foot pages are made in between the column bands. With two bands the pages, as (x, y), arise
    // as (1,1), (1,2), (2,1), (2,2) and are sorted to (1,1), (2,1), (1,2), (2,2).
    std::stable_sort(FPages.begin(), FPages.end(), [](const auto& a, const auto& b) {
        return a->YNumber != b->YNumber ? a->YNumber < b->YNumber : a->XNumber < b->XNumber;
    });
}

void TReport::ChangeWidth(TMatrixItem* col, int width) {
    // One percent of the printable width, rounded: for 7200 it is 72, so the width is held to 72
    // .. 6840.
    const int p = int(std::nearbyint(GetSize(rpPage, nullptr, nullptr, false).width() / 100.0));
    width = std::max(std::min(width, 95 * p), p);
    SetWidth(col, width);
    BuildPages();
}
