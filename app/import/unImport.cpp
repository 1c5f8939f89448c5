// app/import/unImport.cpp
#include "import/unImport.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QHash>

#include <cmath>
#include <utility>

namespace {

// Newspaper codes run from 0 to 40,000; the import links none of 0 or below.
constexpr qint32 MaxZtgCode = 40000;
// A date this far from now is taken for a number instead (days).
constexpr double DateWindow = 3650;

} // namespace

QString TargetName(TTarget t) {
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point here when a target is added.
    switch (t) {
    case taGeb: return QStringLiteral("Gebiete");
    case taOrtGem: return QStringLiteral("Standorte/Gemeinden");
    case taOrtPLZ: return QStringLiteral("Standorte/PLZ-Gebiete");
    case taAbschluss: return QStringLiteral("Abschluss-Rabatte");
    case taZtg: return QStringLiteral("Zeitungen");
    case taBuch: return QStringLiteral("Buchungen");
    case taSchalt: return QStringLiteral("Schaltungen");
    }
    return {};
}

QString LinkName(TImportLink l) {
    switch (l) {
    case liPLZ: return QStringLiteral("Postleitzahl");
    case liGKZ: return QStringLiteral("Gebietskennziffer");
    case liZIS: return QStringLiteral("ZIS-Schlüssel");
    case liOrv: return QStringLiteral("Orv-Code");
    }
    return {};
}

QString ColTypeName(TColType t) {
    switch (t) {
    case ctStr: return QStringLiteral("Text");
    case ctNum: return QStringLiteral("Zahl");
    case ctDate: return QStringLiteral("Datum");
    }
    return {};
}

QString LinkStateText(TLinkState s) {
    switch (s) {
    // A row that has not been put to the test shows no text; "keine" is kept for rows that were
    // tried and found nothing.
    case lsNone: return {};
    case lsKeine: return QStringLiteral("keine");
    case lsOK: return QStringLiteral("OK");
    case lsMehrfach: return QStringLiteral("mehrfach");
    }
    return {};
}

// ---- values ----------------------------------------------------------------------------------

TColType ImportValueClass(const QString& text, TDateTime now) {
    // An empty cell is text, so in a column typed as number or date it counts as a value error.
    if (text.isEmpty())
        return ctStr;
    // A date 3650 days or more away from now falls through to the number test below, and ends as
    // text if that fails too.
    TDateTime d = 0;
    // The date separator twice: a day and a month alone ("1.2") is no date of a table.
    if (text.count(FormatSystem.DateSeparator) >= 2 && TextDate(text, d) && std::abs(d - now) < DateWindow)
        return ctDate;
    double v = 0;
    return TryTextToFloat(text, v) ? ctNum : ctStr;
}

// The value classes of one pass over the table, at one moment. A long text that many cells share
// (a shared text of a workbook) is classed once: cells that share a text's characters hold the
// same text.
class TValueClasses {
public:
    explicit TValueClasses(TDateTime now) : Now(now) {}
    TColType Of(const QString& text) {
        // Short texts are classed directly; only from 64 characters on is the lookup in Long used.
        if (text.size() < 64)
            return ImportValueClass(text, Now);
        // The key is the address and length of the characters, not their content. It holds only
        // while the cells stay unchanged, so an object of this class must not outlive the pass it
        // was made for. Equal texts stored separately are merely classed twice.
        const auto key = std::make_pair(text.constData(), text.size());
        const auto it = Long.constFind(key);
        if (it != Long.cend())
            return *it;
        return *Long.insert(key, ImportValueClass(text, Now));
    }

private:
    TDateTime Now;
    QHash<std::pair<const QChar*, qsizetype>, TColType> Long;
};

// Gives -1 for an empty text, for anything that is not a whole number and for one beyond 32 bits,
// such as 2147483648. Zero and negative numbers come back as they are; LinkRow turns them away.
qint32 ImportKey(const QString& text) {
    bool ok = false;
    const qint32 key = RemoveThousandSep(text.trimmed()).toInt(&ok);
    return ok ? key : -1;
}

// Pads a short key by whole thousands until it has at least seven digits: 5 becomes 5000 and then
// 5000000, 5315 becomes 5315000, and 1000000 stays. The largest key still multiplied is 999999, so
// the result fits into 32 bits.
qint32 NormalGKZ(qint32 key) {
    // Zero must not reach the loop, which would never end with it.
    if (key <= 0)
        return -1;
    while (key < 1000000)
        key *= 1000;
    return key;
}

// ---- the engine ------------------------------------------------------------------------------

TImport::TImport(TPlan& plan) : Plan(plan) {}

TImport::~TImport() = default;

// Resets the table together with the target, the link and the chosen columns, since column indexes
// mean nothing for another table. FileName, ExcelSheet and LineToCols are left alone; callers that
// need the name gone empty it themselves.
void TImport::Clear() {
    Target = taOrtGem;
    Link = liPLZ;
    LinkCol = -1;
    XCol1 = -1;
    XCol2 = -1;
    Fields.clear();
    ExcelSheets.clear();
    ValueErrors.clear();
    Cols.clear();
    Rows.clear();
    CutCells = 0;
    Changed(chTable);
}

void TImport::BeginRead() {
    FileName.clear();
    Clear();
}

// With an empty name only FileName is emptied and the present table stays. Otherwise the name
// remains empty until TakeRead has data without an error.
void TImport::ReadFile(const QString& fileName, qint32 excelSheet) {
    FileName.clear();
    if (fileName.isEmpty())
        return;
    TakeRead(fileName, ReadImportFile(fileName, excelSheet, LineToCols));
}

// Replaces the table by moving captions and cells out of data, which is used up afterwards. Clear
// has to come first, as it would wipe what is filled in here. The rows are not linked yet, because
// Clear has also dropped the column choices.
void TImport::TakeRead(const QString& fileName, TImportData&& data) {
    Clear();
    ExcelSheets = std::move(data.Sheets);
    ExcelSheet = data.Sheet;
    Cols.reserve(std::size_t(data.Captions.size()));
    for (QString& c : data.Captions)
        Cols.push_back({std::move(c), ctStr});
    Rows.reserve(data.Lines.size());
    for (TImportLine& l : data.Lines) {
        TImportRow r;
        r.Line = l.Line;
        r.Cells = std::move(l.Cells);
        Rows.push_back(std::move(r));
    }
    data.Lines.clear();
    CutCells = data.CutCells;
    // A name is kept only for a complete read, so after a failure the partial table stands without
    // one.
    if (data.Error.isEmpty())
        FileName = fileName;
    // Also after a failure, what was read is typed and checked.
    GuessTypes();
    // Needs the guessed types, because each cell is checked against the type of its column.
    CheckValues();
    Changed(chTable);
    // Raised last, when the partial table is already filled, checked and announced.
    if (!data.Error.isEmpty())
        RaiseError(QStringLiteral("Zugriff auf Datei nicht möglich: ") + data.Error);
}

// Classes every cell of a column and lets a clear majority decide. One TValueClasses serves all
// columns, so every date is measured against the same moment.
void TImport::GuessTypes() {
    TValueClasses classes(Now());
    const std::size_t n = Rows.size();
    for (int c = 0; c < ColumnCount(); ++c) {
        std::size_t nums = 0;
        std::size_t dates = 0;
        for (const TImportRow& r : Rows) {
            switch (classes.Of(r.Cell(c))) {
            case ctNum: ++nums; break;
            case ctDate: ++dates; break;
            case ctStr: break;
            }
        }
        // More than 70 % of all rows decide; empty cells count as text.
        TColType& t = Cols[std::size_t(c)].Type;
        // In whole numbers and strictly more: of 10 rows, 7 numbers give 70 > 70 and the column
        // stays text, while 8 make it a number column. Both tests cannot hold at once, and a table
        // without rows gets text columns.
        t = nums * 10 > n * 7 ? ctNum : dates * 10 > n * 7 ? ctDate : ctStr;
    }
}

// Sets the row's Fehler flag and brings the entries of its cells in ValueErrors up to date. The
// row index must be valid.
void TImport::CheckRow(int row, TValueClasses& classes) {
    TImportRow& r = Rows[std::size_t(row)];
    r.Fehler = false;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TColType t = Cols[std::size_t(c)].Type;
        // Any text fits a text column. An older entry of the cell is not removed here, so a change
        // of type needs CheckValues, which empties the whole set first.
        if (t == ctStr)
            continue;
        if (classes.Of(r.Cell(c)) != t) {
            r.Fehler = true;
            ValueErrors.insert(CellKey(row, c));
        } else {
            // Matters when a single row is checked again after an edit; in a full pass the set
            // starts empty.
            ValueErrors.remove(CellKey(row, c));
        }
    }
}

void TImport::CheckValuesAtRow(int row) {
    if (row < 0 || row >= RowCount())
        return;
    TValueClasses classes(Now());
    CheckRow(row, classes);
    Changed(chRow, row);
}

void TImport::CheckValues() {
    ValueErrors.clear();
    TValueClasses classes(Now());
    for (int r = 0; r < RowCount(); ++r)
        CheckRow(r, classes);
    Changed(chValues);
}

bool TImport::IsValueError(int row, int col) const { return ValueErrors.contains(CellKey(row, col)); }

int TImport::LinkedCount() const {
    // Only "OK" counts; a repeated row ("mehrfach") is left out.
    return int(std::count_if(Rows.begin(), Rows.end(), [](const TImportRow& r) { return r.Link == lsOK; }));
}

// ---- columns ---------------------------------------------------------------------------------

QString TImport::GetColumnName(int index) const {
    return index >= 0 && index < ColumnCount() ? Cols[std::size_t(index)].Name : QString();
}

void TImport::SetColumnName(int index, const QString& name) {
    if (index < 0 || index >= ColumnCount())
        return;
    Cols[std::size_t(index)].Name = name;
    Changed(chHeader);
}

TColType TImport::GetColumnType(int index) const {
    return index >= 0 && index < ColumnCount() ? Cols[std::size_t(index)].Type : ctStr;
}

void TImport::SetColumnType(int index, TColType value) {
    if (index < 0 || index >= ColumnCount())
        return;
    Cols[std::size_t(index)].Type = value;
    CheckValues();
    // A date column decides which rows an insertion-date import links.
    SetLinks();
}

void TImport::SetCell(int row, int col, const QString& text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColumnCount())
        return;
    QStringList& cells = Rows[std::size_t(row)].Cells;
    // A row may hold fewer cells than the table has columns. With 2 cells and column 4 it grows to
    // 5, the new ones in between empty.
    if (cells.size() <= col)
        cells.resize(col + 1);
    cells[col] = text.left(TImportLimits().CellChars);
    CheckValuesAtRow(row);
    // All rows are linked again, not just this one, because whether a later row is "mehrfach"
    // depends on the keys of the rows before it.
    SetLinks();
}

// The setting takes effect while a file is read, so with read set the current file is read anew.
// That drops edited cells, the target and the chosen columns; without a file name the table stays.
void TImport::SetLineToCols(bool enable, bool read) {
    if (enable == LineToCols)
        return;
    LineToCols = enable;
    if (!read)
        return;
    // The copy is needed: ReadFile takes a reference and empties FileName first, so the member
    // itself would arrive as an empty name.
    const QString file = FileName;
    ReadFile(file, ExcelSheet);
}

// ---- target and links --------------------------------------------------------------------------

TImportLinks TImport::PossibleLinks(TTarget target) {
    switch (target) {
    case taGeb: return {liGKZ};
    case taOrtGem: return {liPLZ, liGKZ};
    case taOrtPLZ: return {liPLZ};
    case taAbschluss:
    case taZtg:
    case taBuch:
    case taSchalt: return {liZIS, liOrv};
    }
    return {};
}

// Keeps the current link if the new target allows it, else takes the first allowed one in the
// order below. From a postcode link, "Gebiete" leads to liGKZ and "Zeitungen" to liZIS.
void TImport::SetTarget(TTarget value) {
    Target = value;
    const TImportLinks allowed = PossibleLinks(value);
    if (!allowed.Contains(Link))
        for (const TImportLink l : {liPLZ, liGKZ, liZIS, liOrv})
            if (allowed.Contains(l)) {
                Link = l;
                break;
            }
    SetLinks();
}

void TImport::SetLink(TImportLink value) {
    Link = value;
    SetLinks();
}

void TImport::SetLinkCol(int value) {
    LinkCol = value;
    SetLinks();
}

void TImport::SetXCol(int value1, int value2) {
    XCol1 = value1;
    XCol2 = value2;
    SetLinks();
}

// Tells whether GetFields can build columns. A link column is required for every target; the
// locations and insertions also need the first extra column, and the discounts at least one of the
// two.
bool TImport::CanExecute() const {
    if (LinkCol < 0)
        return false;
    switch (Target) {
    case taOrtGem:
    case taOrtPLZ:
    case taSchalt: return XCol1 >= 0;
    case taAbschluss: return XCol1 >= 0 || XCol2 >= 0;
    default: return true;
    }
}

// Tells whether linking the rows makes sense yet, which is a looser test than CanExecute:
// discounts are linked as soon as the link column is known, even before a value column is chosen.
bool TImport::LinkColsChosen() const {
    switch (Target) {
    case taOrtGem:
    case taOrtPLZ: return XCol1 >= 0; // without a key column every row ends as "keine"
    case taSchalt: return LinkCol >= 0 && XCol1 >= 0;
    default: return LinkCol >= 0;
    }
}

// Finds the plan object for one row and sets its Link and Key. SetLinks calls it in table order
// and passes the same used set and areas buffer to every row.
void TImport::LinkRow(TImportRow& r, QSet<qint32>& used, std::vector<TGBasis*>& areas, TValueClasses& classes) const {
    // Each early return below leaves this state, with Key still at the -1 set by SetLinks.
    r.Link = lsKeine;
    const qint32 key = LinkCol >= 0 ? ImportKey(r.Cell(LinkCol)) : -1;
    // A key of 0 or below, or none, links nothing.
    if (key <= 0)
        return;
    const TGView& g = Plan.GView();
    const TZView& z = Plan.ZView();
    // Links the row to the plan object with that key; where every object is linked once, a later
    // row of the same object is "mehrfach".
    const auto take = [&](qint32 linkKey, bool once) {
        // The first row of an object wins. A repeated one keeps Key at -1 and so delivers no
        // values.
        if (once && used.contains(linkKey)) {
            r.Link = lsMehrfach;
            return;
        }
        if (once)
            used.insert(linkKey);
        r.Link = lsOK;
        r.Key = linkKey;
    };
    switch (Target) {
    case taGeb: {
        // The padded key is what gets compared and stored, so rows with 5 and 5000 mean the same
        // area and the second one is "mehrfach".
        const qint32 gkz = NormalGKZ(key);
        g.ImportByGKZ(areas, gkz, {});
        if (!areas.empty())
            take(gkz, true);
        return;
    }
    case taOrtGem:
    case taOrtPLZ:
        // Here the key is used unpadded, and several rows may share it, since many locations can
        // lie in one area.
        if (Link == liGKZ)
            g.ImportByGKZ(areas, key, TGebietsArten{gaGem});
        else
            g.ImportByPLZ(areas, key, QString());
        if (!areas.empty())
            take(key, false);
        return;
    case taSchalt: {
        // An insertion without a usable date stays "keine", whatever its newspaper key.
        // LinkColsChosen has made sure that XCol1 is a column index of 0 or more.
        if (classes.Of(r.Cell(XCol1)) != ctDate)
            return;
        [[fallthrough]];
    }
    case taAbschluss:
    case taZtg:
    case taBuch: {
        // An Orv code above 40000 is not even looked up; the limit does not apply to ZIS keys.
        const TZBasis* b = Link == liOrv ? (key <= MaxZtgCode ? z.GetBasis(key) : nullptr) : z.GetBasisByZIS(key);
        // Key receives the newspaper's own code, also when the row was found by its ZIS key. Only
        // the newspaper target allows each newspaper once; bookings, insertions and discounts may
        // repeat it.
        if (b)
            take(b->Code(), Target == taZtg);
        return;
    }
    }
}

void TImport::SetLinks() {
    // Every row is reset first, so while the needed columns are not chosen the rows show no state
    // at all instead of "keine".
    for (TImportRow& r : Rows) {
        r.Link = lsNone;
        r.Key = -1;
    }
    if (LinkColsChosen()) {
        // Lives for one pass only; kept longer, it would turn every linked row into "mehrfach" the
        // next time.
        QSet<qint32> used;
        std::vector<TGBasis*> areas;
        TValueClasses classes(Now());
        for (TImportRow& r : Rows)
            LinkRow(r, used, areas, classes);
    }
    Changed(chStatus);
}

// ---- the columns built -------------------------------------------------------------------------

TDataFields& TImport::GetFields() {
    // Emptied before the test, so an import that cannot run returns no fields rather than those of
    // an earlier call. The reference returned is to the member, which the next call and Clear
    // empty again.
    Fields.clear();
    if (!CanExecute())
        return Fields;
    // Indexed by Link, so the order must match the values of TImportLink.
    static constexpr qint32 KeyIDs[LinkCount] = {ImportID::PLZ, ImportID::GKZ, ImportID::ZIS, ImportID::Orv};
    // Zero means that the target gives the extra column no special ID.
    qint32 x1 = 0;
    qint32 x2 = 0;
    switch (Target) {
    case taOrtGem:
    case taOrtPLZ: x1 = ImportID::OrtName; break;
    case taSchalt: x1 = ImportID::Termin; break;
    case taAbschluss:
        x1 = ImportID::Abschluss;
        x2 = ImportID::Skonto;
        break;
    default: break;
    }
    for (int c = 0; c < ColumnCount(); ++c) {
        // One field is made per table column, in the same order; put below relies on the equal
        // index.
        const TColType t = Cols[std::size_t(c)].Type;
        auto f = std::make_unique<TDataField>(t == ctNum ? fkNum : t == ctDate ? fkDate : fkStr);
        f->Name = Cols[std::size_t(c)].Name;
        if (t == ctNum)
            f->Properties.Include(fpTot);
        if (c == XCol1 && x1)
            f->ID = x1;
        if (c == XCol2 && x2)
            f->ID = x2;
        // Tested last, so a column chosen both as link and as extra column ends with the key's ID.
        // It also takes back the fpTot that a number column got above.
        if (c == LinkCol) {
            f->Format = QStringLiteral("0;; ");
            f->Properties.Exclude(fpTot);
            f->ID = KeyIDs[Link];
        }
        Fields.push_back(std::move(f));
    }
    // Writes all cells of one row into the fields under one code.
    const auto put = [this](const TImportRow& r, const QString& code) {
        for (int c = 0; c < ColumnCount(); ++c)
            Fields[std::size_t(c)]->SetValue(code, r.Cell(c));
    };
    std::vector<TGBasis*> areas;
    // Counts every row, linked or not, so a location's code is its row's place in the table.
    qint32 n = 0;
    for (const TImportRow& r : Rows) {
        ++n;
        switch (Target) {
        case taGeb:
            if (r.Link != lsOK)
                break;
            // One key can stand for several areas; each of them receives the row's values under
            // its own code.
            Plan.GView().ImportByGKZ(areas, r.Key, {});
            for (const TGBasis* a : areas)
                put(r, QString::number(a->Code()));
            break;
        case taAbschluss:
        case taZtg:
            if (r.Link == lsOK)
                put(r, QString::number(r.Key));
            break;
        // Filled after this loop, because these targets number only their linked rows.
        case taBuch:
        case taSchalt: break;
        case taOrtGem:
        // Locations go in without regard to Link, so a row that found no area is still delivered.
        case taOrtPLZ: put(r, QString::number(n)); break;
        }
    }
    if (Target == taBuch || Target == taSchalt) {
        // Linked rows are numbered without gaps: if the second of three rows is not linked, the
        // first and third get the codes 1 and 2.
        n = 0;
        for (const TImportRow& r : Rows)
            if (r.Link == lsOK)
                put(r, QString::number(++n));
    }
    return Fields;
}
