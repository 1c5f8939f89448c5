// reports/zig/unZiGReport.cpp
#include "zig/unZiGReport.h"

#include "gebiete/unGFace.h"
#include "base/unMainRequest.h"
#include "booking/unZSetup.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"
#include "zig/unZiGReportBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Builds the matrix of areas against newspapers and words the report around it. Build first
// creates the columns possible under the current settings, moves those named in ColIDS into view,
// then collects booked newspapers and areas and adds rows for the totals and for the pairs that
// pass the share filter. Cell values are not stored in the rows: GetValue asks the plan, with a
// null area or newspaper standing for a total. ColIDS is the lasting column choice and is saved
// with the settings, while Cols and HidCols are made from it at each build. Changed settings
// therefore show only after another Build.
const QString CRLF = QStringLiteral("\r\n");

// One line of Arts per TZiGGebietsArt, in the order of that enum, since the enum value is the
// index. The last two lines share gaUndef, so the area kind alone does not tell them apart.
struct TArtInfo {
    TGebietsArt Kind;
    const char* Singular;
    const char* Plural;
};
// clang-format off
const std::array<TArtInfo, ZiGGebietsArtCount> Arts{{
    {gaLand, "Bundesland", "Bundesländer"},
    {gaBezirk, "Regierungsbezirk", "Regierungsbezirke"},
    {gaKreis, "Kreis", "Kreise"},
    {gaGem, "Gemeinde", "Gemeinden"},
    {gaNGebiet, "Nielsen-Gebiet", "Nielsen-Gebiete"},
    {gaNRaum, "Nielsen-Ballungsraum", "Nielsen-Ballungsräume"},
    {gaBIK, "BIK-Stadtregion", "BIK-Stadtregionen"},
    {gaBIKStruktur, "BIK-Stadtregion (Struktur)", "BIK-Stadtregionen (Struktur)"},
    {gaUndef, "Standort", "Standorte"},
    {gaUndef, "Standort", "Standorte/Gemeinden"},
}};
// clang-format on

// The share fields of the filter, by TZiGAnteilArt.
constexpr std::array<qint32, ZiGAnteilArtCount> ShareFields{gvMarktAnt, gvHaushAbd, gvLWertProzent};

// Area fields that belong to a pair of area and newspaper rather than to the area alone.
bool IsPairAreaField(qint32 fid) {
    return fid == gvHaushAbd || fid == gvMarktAnt || fid == gvLWert || fid == gvLWertProzent;
}

// A field that depends on both the area and the newspaper.
bool IsSplit(const TField& f, int catalogue) {
    // Fields with MA values count as split in each catalogue, so they are settled before the
    // catalogue is asked.
    if (f.HasMA())
        return true;
    if (catalogue == ccGView)
        return IsPairAreaField(f.ID);
    return f.ID == zvGebietsAuflage;
}

bool IsNewspaperCatalogue(int catalogue) { return catalogue == ccZFace || catalogue == ccKFace; }

// The location a member municipality belongs to; the area itself for any other.
const TGBasis* OwnerOf(const TGBasis* gb) {
    // A null area comes back as null, because dynamic_cast of a null pointer yields null; NameOf
    // then turns it into an empty text.
    if (const auto* child = dynamic_cast<const TOBasisChild*>(gb))
        return &child->GetOBasis();
    return gb;
}

QString NameOf(const TGBasis* gb) { return gb ? gb->Name() : QString(); }
QString NameOf(const TZBasis* zb) { return zb ? zb->Name() : QString(); }

} // namespace

QString ZiGSingular(TZiGGebietsArt art) { return QString::fromUtf8(Arts.at(art).Singular); }
QString ZiGPlural(TZiGGebietsArt art) { return QString::fromUtf8(Arts.at(art).Plural); }
TGebietsArt ZiGAreaKind(TZiGGebietsArt art) { return Arts.at(art).Kind; }
// Decided by the area kind, so the two location entries, which share one kind, are offered or
// hidden together.
bool ZiGOffered(TZiGGebietsArt art) { return !HiddenGebietsArten.Contains(ZiGAreaKind(art)); }

// Packs the four parts into decimal digits: catalogue 2, field 15, g 1 and z 1 give 20000000 +
// 1500 + 10 + 1 = 20001511. The parts stay separable only while the field ID is below 100000 and g
// and z are below 10. These numbers are saved with the settings, so a change of the packing would
// make stored choices unreadable.
qint32 ZiGColID(int catalogue, qint32 fieldID, TCGTyp g, TCZTyp z) {
    return catalogue * 10000000 + fieldID * 100 + int(g) * 10 + int(z);
}

// The reverse of ZiGColID: 20001511 gives catalogue 2, then 1511 / 100 = 15 for the field, and 11
// splits into 1 and 1.
TZiGColKey ZiGColKey(qint32 id) { return {id / 10000000, (id % 10000000) / 100, (id % 100) / 10, id % 10}; }

// ---- matrix --------------------------------------------------------------------------------

TZIGMatrix::TZIGMatrix(TPlan& plan, TGFace& gFace, TZFace& zFace, TFace* kFace)
    : Plan(plan), GFace(gFace), ZFace(zFace), KFace(kFace) {
    SetNew();
}

void TZIGMatrix::SetNew() {
    TCustomMatrix::SetNew();
    GebieteZeitungen = true;
    GebietsArt = zigKreis;
    Hier = true;
    Anteil = 1.0;
    Anteilsart = zigMarktAnt;
    MultiCopy = false;
    // Gebiete and Ausgaben only point to objects of the plan's views, so clearing them deletes
    // none of those.
    Gebiete.clear();
    Ausgaben.clear();
    HidCols.clear();
    // The names, then for each of five fields every combination of area and newspaper type.
    ColIDS = {ZiGColID(ccZFace, zvName, cgGeb, czZtg), ZiGColID(ccGView, gvName, cgGeb, czZtg),
              ZiGColID(ccGView, gvName, cgGem, czZtg)};
    const std::pair<int, qint32> fields[] = {{ccZFace, zvAuflage},
                                             {ccZFace, zvGebietsAuflage},
                                             {ccGView, gvLWertProzent},
                                             {ccGView, gvMarktAnt},
                                             {ccGView, gvHaushAbd}};
    // Three names and 5 * 3 * 2 = 30 combinations make 33 IDs. No single mode has columns for all
    // of them: BuildCols passes over the others, and they wait in the list until the mode is
    // switched.
    for (const auto& [catalogue, fid] : fields)
        for (TCGTyp g : {cgGes, cgGeb, cgGem})
            for (TCZTyp z : {czGes, czZtg})
                ColIDS.push_back(ZiGColID(catalogue, fid, g, z));
}

void TZIGMatrix::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkZiGMatrix::Section);
    s.WriteDou(bkZiGMatrix::Anteil, Anteil);
    s.WriteByt(bkZiGMatrix::Anteilsart, quint8(Anteilsart));
    s.WriteByt(bkZiGMatrix::GebietsArt, quint8(GebietsArt));
    s.WriteBoo(bkZiGMatrix::Hier, Hier);
    s.WriteBoo(bkZiGMatrix::GebieteZeitungen, GebieteZeitungen);
    s.WriteBoo(bkZiGMatrix::MultiCopy, MultiCopy);
    // One block per column; their order in the stream is the order of the columns.
    for (qint32 id : ColIDS)
        s.WriteLon(bkZiGMatrix::ColID, id);
    s.WriteEnd(bkZiGMatrix::Section);
}

void TZIGMatrix::BlockLoad(TBlockStream& s, bool insert) {
    // Settings are left alone when data is inserted into an existing plan. Past this point the old
    // column choice is dropped, and a section without column IDs leaves it empty.
    if (s.ID() != bkZiGMatrix::Section || insert)
        return;
    ColIDS.clear();
    while (s.ReadBlock(bkZiGMatrix::Section)) {
        switch (s.ID()) {
        case bkZiGMatrix::Anteil: {
            // Starts from the current value; a stored share that is negative, infinite or not a
            // number is ignored and the setting stays.
            double a = Anteil;
            s.ReadDou(bkZiGMatrix::Anteil, a);
            if (std::isfinite(a) && a >= 0)
                Anteil = a;
            break;
        }
        case bkZiGMatrix::Anteilsart: {
            quint8 a = Anteilsart;
            s.ReadByt(bkZiGMatrix::Anteilsart, a);
            // Checked before the cast because PassesShare uses the value as an index into
            // ShareFields.
            if (a < ZiGAnteilArtCount)
                Anteilsart = TZiGAnteilArt(a);
            break;
        }
        case bkZiGMatrix::GebietsArt: {
            quint8 a = GebietsArt;
            s.ReadByt(bkZiGMatrix::GebietsArt, a);
            // A valid kind that is no longer offered becomes zigKreis, since the settings box has
            // no entry to show it with.
            if (a < ZiGGebietsArtCount)
                GebietsArt = ZiGOffered(TZiGGebietsArt(a)) ? TZiGGebietsArt(a) : zigKreis;
            break;
        }
        case bkZiGMatrix::Hier: s.ReadBoo(bkZiGMatrix::Hier, Hier); break;
        case bkZiGMatrix::GebieteZeitungen: s.ReadBoo(bkZiGMatrix::GebieteZeitungen, GebieteZeitungen); break;
        case bkZiGMatrix::MultiCopy: s.ReadBoo(bkZiGMatrix::MultiCopy, MultiCopy); break;
        case bkZiGMatrix::ColID: {
            qint32 id = 0;
            s.ReadLon(bkZiGMatrix::ColID, id);
            // Taken unchecked: an ID that fits no column does no harm, as BuildCols finds nothing
            // for it.
            ColIDS.push_back(id);
            break;
        }
        default: break;
        }
    }
}

// Null for an unknown catalogue and for the cost plan when its table is absent, so callers have to
// test the result for those.
TFieldCols* TZIGMatrix::CatalogueCols(int catalogue) const {
    switch (catalogue) {
    case ccZFace: return &ZFace.Fields;
    case ccGView: return &GFace.Fields;
    case ccKFace: return KFace ? &KFace->Fields : nullptr;
    default: return nullptr;
    }
}

// New columns start out hidden; BuildCols then moves the chosen ones over. The column keeps a
// pointer to the table's field and does not own it.
void TZIGMatrix::AddHidCol(int catalogue, TField& f, TCGTyp g, TCZTyp z, const QString& caption) {
    auto col = std::make_unique<TZIGMatrixCol>();
    col->ID = ZiGColID(catalogue, f.ID, g, z);
    col->Name = caption;
    col->LeftAligned = f.Kind != fkNum;
    col->Field = &f;
    col->GTyp = g;
    col->ZTyp = z;
    HidCols.push_back(std::move(col));
}

// In a hierarchy one column per field is enough, because the row says whether a value is a total
// or a pair. Flat rows are always pairs, so a split field gets a column for each level. With areas
// outer and zigOrtGem, market share gives four: (Plan/Standort), (Ztg/Standort), (Plan/Gemeinde)
// and (Ztg/Gemeinde).
void TZIGMatrix::BuildAllCols() {
    HidCols.clear();
    const QString singular = ZiGSingular(GebietsArt);
    const bool ortGem = GebietsArt == zigOrtGem;
    if (!Hier) {
        // The names of the inner dimension; the outer one is the line head.
        const int catalogue = GebieteZeitungen ? ccZFace : ccGView;
        if (TField* f = CatalogueCols(catalogue)->GetField(1))
            AddHidCol(catalogue, *f, cgGeb, czZtg, f->Name + (GebieteZeitungen ? QStringLiteral("Zeitung") : singular));
        // With locations split into municipalities a flat row needs a second name column, for the
        // municipality.
        if (TField* f = GFace.Fields.GetField(gvName); f && ortGem)
            AddHidCol(ccGView, *f, cgGem, czZtg, f->Name + QStringLiteral("Gemeinde"));
    }
    // The newspaper catalogue must come before the cost plan: the test for shared fields below
    // keeps whichever was added first.
    for (int catalogue : {ccGView, ccZFace, ccKFace}) {
        const TFieldCols* cols = CatalogueCols(catalogue);
        if (!cols)
            continue;
        for (qint32 i = 0; i < cols->Count(); ++i) {
            TField* f = cols->Get(i);
            if (!f || f->Properties.Contains(fpFix))
                continue;
            QString caption = f->Name;
            // In the flat report this field is split and gets a suffix, so with districts as the
            // area kind it ends up as "Auflage (Ztg/Kreis)" and the like. The caption below keeps
            // the total circulation distinct from it.
            if (IsNewspaperCatalogue(catalogue) && f->ID == zvGebietsAuflage && !Hier)
                caption = QStringLiteral("Auflage");
            if (catalogue == ccZFace && f->ID == zvAuflage)
                caption = QStringLiteral("Gesamt-Auflage");
            // Relies on the IDs from gvMANetto to gvMAKontakte being one unbroken range of the
            // area table.
            if (catalogue == ccGView && f->ID >= gvMANetto && f->ID <= gvMAKontakte)
                caption += QStringLiteral("(Gebiet)");
            if (Hier || !IsSplit(*f, catalogue)) {
                // The newspaper and cost plan tables share field IDs: the newspaper table's wins.
                const bool shared =
                    IsNewspaperCatalogue(catalogue) && std::any_of(HidCols.begin(), HidCols.end(), [&](const auto& c) {
                        // Only columns of the two newspaper catalogues are compared: an area field
                        // may carry the same number and still be a different field.
                        return c->Field->ID == f->ID && IsNewspaperCatalogue(c->Catalogue());
                    });
                if (!shared)
                    AddHidCol(catalogue, *f, cgGeb, czZtg, caption);
            } else if (GebieteZeitungen) {
                // In GetValue a czGes column is read without the newspaper and so gives the value
                // of the whole plan; a cgGes column, used in the other branch, is read without the
                // area.
                AddHidCol(catalogue, *f, cgGeb, czGes, caption + QStringLiteral(" (Plan/%1)").arg(singular));
                AddHidCol(catalogue, *f, cgGeb, czZtg, caption + QStringLiteral(" (Ztg/%1)").arg(singular));
                if (ortGem) {
                    AddHidCol(catalogue, *f, cgGem, czGes, caption + QStringLiteral(" (Plan/Gemeinde)"));
                    AddHidCol(catalogue, *f, cgGem, czZtg, caption + QStringLiteral(" (Ztg/Gemeinde)"));
                }
            } else {
                AddHidCol(catalogue, *f, cgGes, czZtg, caption + QStringLiteral(" (Ztg/Gebiet)"));
                AddHidCol(catalogue, *f, cgGeb, czZtg, caption + QStringLiteral(" (Ztg/%1)").arg(singular));
                if (ortGem)
                    AddHidCol(catalogue, *f, cgGem, czZtg, caption + QStringLiteral(" (Ztg/Gemeinde)"));
            }
        }
    }
}

// Looks among the hidden columns only, so null means either shown or not existing in this mode.
// SaveColIDS depends on that difference.
TZIGMatrixCol* TZIGMatrix::GetHidCol(qint32 id) const {
    for (const auto& c : HidCols)
        if (c->ID == id)
            return c.get();
    return nullptr;
}

// Needs the fresh HidCols of BuildAllCols. An ID without a column in this mode is skipped but
// stays in ColIDS, so the column returns when the mode does. A repeated ID finds nothing the
// second time, as its column has already moved.
void TZIGMatrix::BuildCols() {
    Cols.clear();
    for (qint32 id : ColIDS) {
        const auto it = std::find_if(HidCols.begin(), HidCols.end(), [id](const auto& c) { return c->ID == id; });
        if (it == HidCols.end())
            continue;
        // Moved out before the erase; erasing first would delete the column.
        std::unique_ptr<TMatrixItem> col = std::move(*it);
        HidCols.erase(it);
        AddCol(std::move(col));
    }
}

// Columns are matched by address, so the pointers must come from the current Cols and HidCols.
// Both are emptied into one pool, the wanted ones are taken from it in the given order, and the
// rest become the hidden columns.
void TZIGMatrix::SetShownCols(const std::vector<TZIGMatrixCol*>& shown) {
    std::vector<std::unique_ptr<TZIGMatrixCol>> pool;
    // The cast holds because the columns come from AddHidCol, which creates nothing but
    // TZIGMatrixCol. release passes the ownership on to the pool.
    for (auto& c : Cols)
        pool.emplace_back(static_cast<TZIGMatrixCol*>(c.release()));
    Cols.clear();
    for (auto& c : HidCols)
        pool.push_back(std::move(c));
    HidCols.clear();
    for (TZIGMatrixCol* want : shown) {
        // A column already taken leaves a null entry behind, so one listed twice is added only
        // once.
        const auto it = std::find_if(pool.begin(), pool.end(), [want](const auto& c) { return c.get() == want; });
        if (it != pool.end())
            AddCol(std::unique_ptr<TMatrixItem>(std::move(*it)));
    }
    for (auto& c : pool)
        if (c)
            HidCols.push_back(std::move(c));
    // Has to be last: SaveColIDS recognises the columns the user removed by finding them in
    // HidCols.
    SaveColIDS();
}

// Merges the shown order with stored IDs that have no column in this mode. Say ColIDS is A X B C,
// X belongs to another mode, the user now shows B A and has hidden C. A is found second, so X goes
// in behind it, giving B A X; B is found, C is dropped, and the result is B A X.
void TZIGMatrix::SaveColIDS() {
    std::vector<qint32> ids;
    for (const auto& c : Cols)
        ids.push_back(static_cast<const TZIGMatrixCol&>(*c).ID);
    // The place just behind the last old ID that was found or inserted; an unknown ID with no
    // neighbour before it goes to the front.
    std::size_t at = 0;
    for (qint32 id : ColIDS) {
        // Hidden by the planner: it goes.
        if (GetHidCol(id))
            continue;
        const auto found = std::find(ids.begin(), ids.end(), id);
        if (found != ids.end()) {
            at = std::size_t(found - ids.begin()) + 1;
        } else {
            // Of another mode: it keeps its place after its neighbour.
            ids.insert(ids.begin() + std::ptrdiff_t(at), id);
            ++at;
        }
    }
    ColIDS = std::move(ids);
}

// Limited to the hierarchy because only there does the line head carry the asterisk that the foot
// note explains. Uses the newspapers of the last Build.
bool TZIGMatrix::HasPartial() const {
    return Hier &&
           std::any_of(Ausgaben.begin(), Ausgaben.end(), [](const TZBasis* z) { return !z->CompleteInMarkt(); });
}

// A null newspaper tests the area's share for the plan as a whole. The limit itself passes: with
// Anteil 1.0 a share of 1.0 stays and 0.8 goes. A value that is no number fails.
bool TZIGMatrix::PassesShare(const TZBasis* zb, const TGBasis* gb) const {
    // Without a limit even pairs that have no share value at all get a row.
    if (Anteil == 0)
        return true;
    const TField* f = GFace.Fields.GetField(ShareFields.at(Anteilsart));
    if (!f)
        return false;
    bool ok = false;
    const double v = Plan.GetZGValue(zb, gb, *f, vfRaw).toDouble(&ok);
    return ok && v >= Anteil;
}

// In a hierarchy a row is named after its innermost part, as its parents name the rest. A flat row
// is named after the outer part, and the inner one stands in a name column.
QString TZIGMatrix::Caption(const TZIGMatrixRow& row) const {
    const TGBasis* gb = row.GBasis;
    const TZBasis* zb = row.ZBasis;
    if (!gb && !zb)
        return QStringLiteral("Gesamt");
    if (GebieteZeitungen) {
        if (Hier)
            return zb ? zb->Name() : gb->Name();
        // A flat municipality row is headed by its location; the municipality has its own name
        // column.
        return NameOf(GebietsArt == zigOrtGem ? OwnerOf(gb) : gb);
    }
    if (!Hier)
        return NameOf(zb);
    return gb ? gb->Name() : zb->Name();
}

// The matrix owns the row; the returned pointer serves as parent for the rows below it.
TZIGMatrixRow* TZIGMatrix::AddRow(TGBasis* gb, TZBasis* zb, TMatrixItem* parent) {
    auto row = std::make_unique<TZIGMatrixRow>();
    row->GBasis = gb;
    row->ZBasis = zb;
    row->Parent = parent;
    int depth = 0;
    for (const TMatrixItem* a = parent; a; a = a->Parent)
        ++depth;
    // Two blanks per ancestor: a newspaper under a municipality under a location has depth 2 and
    // gets four. Caption reads the area and newspaper of the row, so both must be set by now.
    row->Name = QString(2 * depth, QLatin1Char(' ')) + Caption(*row);
    return static_cast<TZIGMatrixRow*>(TMatrix::AddRow(std::move(row)));
}

void TZIGMatrix::Progress(std::size_t i, std::size_t n, int& last) const {
    // Called from inside loops over n items, so n is not zero here. With 400 items the first two
    // give 0.25 and 0.5, both rounded to 0, and cause a single request.
    const int percent = int(std::nearbyint(double(i + 1) * 100 / double(n)));
    // Only a new percentage is worth a request: the window repaints its status bar for each.
    if (percent != last)
        SendProgress(QStringLiteral("Datenaufbau: %1%").arg(percent));
    last = percent;
}

void TZIGMatrix::Build() {
    Clear();
    Gebiete.clear();
    Ausgaben.clear();
    // The order matters: BuildCols takes its columns out of the hidden ones that BuildAllCols has
    // just made.
    BuildAllCols();
    BuildCols();
    // The grand total, a row with neither area nor newspaper, exists only in the hierarchy.
    if (Hier)
        AddRow(nullptr, nullptr, nullptr);

    for (const auto& z : Plan.ZView().Basen) {
        const TZBelegung b = z->GetBelegung();
        if (b == zbTGebucht || b == zbVGebucht)
            Ausgaben.push_back(z.get());
    }
    const bool ortGem = GebietsArt == zigOrtGem;
    if (GebietsArt == zigOrt || ortGem) {
        // Locations count whether booked or not.
        for (const auto& o : Plan.OView().Basen)
            if (PassesShare(nullptr, o.get()))
                Gebiete.push_back(o.get());
    } else {
        const TGebietsArt kind = ZiGAreaKind(GebietsArt);
        // An area must be of the chosen kind, be at least partly occupied and reach the minimum
        // share for the plan as a whole.
        for (const auto& g : Plan.GView().Basen)
            if (g && g->Art() == kind && g->Belegung() != gbNicht && PassesShare(nullptr, g.get()))
                Gebiete.push_back(g.get());
    }

    // Matches no percentage, so the first call always sends a request.
    int last = -1;
    if (GebieteZeitungen) {
        // One total row per newspaper at the top level; GetSortValues places them between the
        // grand total and the areas.
        if (Hier)
            for (TZBasis* z : Ausgaben)
                AddRow(nullptr, z, nullptr);
        for (std::size_t i = 0; i < Gebiete.size(); ++i) {
            Progress(i, Gebiete.size(), last);
            TGBasis* gb = Gebiete[i];
            // Added before its newspapers are tested, so an area keeps its row even when none of
            // them reaches the share. In the flat report the null parent makes the pairs top-level
            // rows.
            TMatrixItem* areaRow = Hier ? AddRow(gb, nullptr, nullptr) : nullptr;
            if (!ortGem) {
                for (TZBasis* z : Ausgaben)
                    if (PassesShare(z, gb))
                        AddRow(gb, z, areaRow);
                continue;
            }
            // A newspaper has to reach the share in the location before its municipalities are
            // tried, so one missing here appears under none of them.
            std::vector<TZBasis*> taken;
            for (TZBasis* z : Ausgaben)
                if (PassesShare(z, gb))
                    taken.push_back(z);
            for (TGBasis* m : gb->Children) {
                if (!PassesShare(nullptr, m))
                    continue;
                // The location gets no pair rows of its own here; newspapers hang under the
                // municipalities. In the flat report the location's values reach the rows through
                // the cgGeb columns.
                TMatrixItem* gemRow = Hier ? AddRow(m, nullptr, areaRow) : nullptr;
                for (TZBasis* z : taken)
                    if (PassesShare(z, m))
                        AddRow(m, z, gemRow);
            }
        }
    } else {
        for (std::size_t i = 0; i < Ausgaben.size(); ++i) {
            Progress(i, Ausgaben.size(), last);
            TZBasis* z = Ausgaben[i];
            TMatrixItem* zRow = Hier ? AddRow(nullptr, z, nullptr) : nullptr;
            for (TGBasis* gb : Gebiete) {
                if (!PassesShare(z, gb))
                    continue;
                // Flat, a location split into its municipalities has no line of its own.
                TMatrixItem* pair = Hier || !ortGem ? AddRow(gb, z, zRow) : nullptr;
                // pair is null only for flat municipality rows, which then stand at the top level.
                if (!ortGem)
                    continue;
                for (TGBasis* m : gb->Children)
                    if (PassesShare(z, m))
                        AddRow(m, z, pair);
            }
        }
    }
    // The rows were added in the order of the plan; the order of the report comes from
    // GetSortValues.
    SortRows();
}

QVariant TZIGMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    const auto* r = dynamic_cast<const TZIGMatrixRow*>(&row);
    const auto* c = dynamic_cast<const TZIGMatrixCol*>(&col);
    if (!r || !c || !c->Field)
        return QString();
    const TGBasis* gb = r->GBasis;
    const TZBasis* zb = r->ZBasis;
    const int catalogue = c->Catalogue();
    const qint32 fid = c->Field->ID;
    // Flat rows carry both area and newspaper, so the column decides which side to drop to reach a
    // total.
    if (!Hier) {
        if (c->ZTyp == czGes)
            zb = nullptr;
        // On a municipality row the cgGeb columns show the value of its location, which so repeats
        // on each of its municipalities. gvKennziffer and gvPLZ are exempt and stay those of the
        // municipality.
        if (c->GTyp == cgGes)
            gb = nullptr;
        else if (GebietsArt == zigOrtGem && c->GTyp == cgGeb && fid != gvKennziffer && fid != gvPLZ)
            gb = OwnerOf(gb);
    } else if (gb && zb && !c->Field->HasMA()) {
        // A pair leaves what belongs to its outer row to that row.
        const bool outer = GebieteZeitungen ? catalogue == ccGView && !IsPairAreaField(fid)
                                            : catalogue != ccGView && fid != zvGebietsAuflage;
        // With areas outer, a pair row still shows gvMarktAnt but leaves fields of the area alone
        // blank. With newspapers outer it shows zvGebietsAuflage but not zvAuflage. MA fields are
        // shown on each pair.
        if (outer)
            return QString();
    }
    return Plan.GetZGValue(zb, gb, *c->Field, vf);
}

// The key is one text made of the outer name followed by the inner ones. "0000" alone puts the
// grand total first, and as a prefix it puts the newspaper totals right behind it.
TCompareValues TZIGMatrix::GetSortValues(const TMatrixRow& row) {
    const auto* r = dynamic_cast<const TZIGMatrixRow*>(&row);
    if (!r || (!r->GBasis && !r->ZBasis))
        return {TCompareValue{QStringLiteral("0000"), true}};
    QString key = Caption(*r);
    if (GebieteZeitungen) {
        // The newspaper totals follow the total and precede the areas.
        if (!r->GBasis)
            key.prepend(QStringLiteral("0000"));
        // With location Nord, municipality Aue and newspaper Bote the flat key is "NordAue0Bote",
        // which keeps the newspapers of a municipality together.
        if (!Hier) {
            if (GebietsArt == zigOrtGem)
                key += NameOf(r->GBasis);
            key += QLatin1Char('0') + NameOf(r->ZBasis);
        }
    } else if (!Hier) {
        // Here the same three names give "BoteNord0Aue", so the municipalities of one location
        // stay together below the newspaper.
        if (GebietsArt == zigOrtGem)
            key += NameOf(OwnerOf(r->GBasis));
        key += QLatin1Char('0') + NameOf(r->GBasis);
    }
    return {TCompareValue{key, true}};
}

// ---- report --------------------------------------------------------------------------------

TZIGReport::TZIGReport(TPlan& plan, TGFace& gFace, TZFace& zFace, TFace* kFace)
    : TCustomReport(std::make_unique<TZIGMatrix>(plan, gFace, zFace, kFace)) {
    SetNew();
}

void TZIGReport::SetNew() {
    Init(1, QString());
    Params.InitFont(rpLineHead, QStringLiteral("Tahoma"), 9, TFontRec::fsBold, clBlack);
}

// A null column stands for the line head. Otherwise the width the field has in its own table is
// multiplied by four, 20 becoming 80; a catalogue without a table gives 0.
int TZIGReport::GetWidth(const TMatrixCol* col) {
    if (!col)
        return 150;
    const TZiGColKey key = ZiGColKey(col->ID);
    const TFieldCols* cols = ZiG().CatalogueCols(key.Catalogue);
    return cols ? cols->GetWidth(key.FieldID) * 4 : 0;
}

QString TZIGReport::GetText(const TPartInfo& info) {
    const TZIGMatrix& m = ZiG();
    switch (info.Part) {
    case rpTableHead: {
        QString caption = Params.TableHead;
        // The default heading follows the current order of the dimensions; a heading set in the
        // parameters replaces it in both.
        if (caption.isEmpty())
            caption = m.GebieteZeitungen ? QStringLiteral("Gebiete/Zeitungen") : QStringLiteral("Zeitungen/Gebiete");
        QString t = QStringLiteral("#JC") + TRepParam::RSToFont(rpTableHead) + caption;
        // The hierarchy mixes levels in the line head, so the area kind is named in a second line,
        // for example "Kreise (Wochenende)". Flat reports name it in their column captions.
        if (m.Hier) {
            t += CRLF + TRepParam::RSToFont(rpColHead) + ZiGPlural(m.GebietsArt);
            if (m.Plan.ZView().WE())
                t += QStringLiteral(" (Wochenende)");
        }
        return t;
    }
    case rpLineHead: {
        const auto* row = dynamic_cast<const TZIGMatrixRow*>(info.Row);
        if (!row)
            return TCustomReport::GetText(info);
        // Pairs under their outer row stand in the cell font.
        QString t =
            row->HasChildren() || !row->Parent ? TCustomReport::GetText(info) : TRepParam::RSToFont(rpCell) + row->Name;
        // With areas outer the asterisk goes on each row that has such a newspaper, pairs
        // included; with newspapers outer only on the newspaper's own row, not again on each area
        // below it.
        if (m.Hier && row->ZBasis && !row->ZBasis->CompleteInMarkt() && (m.GebieteZeitungen || !row->GBasis))
            t += QLatin1Char('*');
        return t;
    }
    case rpReportFoot: {
        QString t = TCustomReport::GetText(info);
        // The break is added only behind an existing foot text; without one the market line would
        // start with an empty line.
        if (!TextLines(Params.Foot).isEmpty())
            t += CRLF;
        t += QStringLiteral("Markt: ") + PaperKindText(m.Plan.ZView().Setup->Art, false);
        if (m.HasPartial())
            t += CRLF + QStringLiteral("*Ausgabe ist nicht vollständig im Markt");
        return t;
    }
    default: return TCustomReport::GetText(info);
    }
}

// Must agree with the foot text built in GetText: one line more for the market and one for the
// asterisk note. If the base class counts 2 lines and a newspaper is partial, the result is 4.
int TZIGReport::GetPartLines(TReportPart part) {
    const int lines = TCustomReport::GetPartLines(part);
    if (part != rpReportFoot)
        return lines;
    return lines + 1 + (ZiG().HasPartial() ? 1 : 0);
}
