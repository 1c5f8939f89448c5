// app/import/unImport.h
#pragma once
#include "base/unDate.h"
#include "fields/unFields.h"
#include "import/unImportFile.h"
#include "import/unImportTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TGBasis;
class TPlan;
class TValueClasses;

// The link status of an imported row.
enum TLinkState : quint8 {
    lsNone,     // not linked: a column the target needs is not chosen
    lsKeine,    // no plan object found
    lsOK,       // linked
    lsMehrfach, // the plan object is linked by an earlier row already
};
QString LinkStateText(TLinkState s);

// One row of an imported table: the file line it comes from, its cells as read, whether a value
// does not fit its column's type, its link status and link key.
struct TImportRow {
    qint32 Line = 0;
    QStringList Cells; // may be shorter than the table is wide
    bool Fehler = false;
    TLinkState Link = lsNone;
    qint32 Key = -1; // by target: the normalised area key, the row's key or a newspaper code
    QString Cell(int col) const { return col >= 0 && col < Cells.size() ? Cells[col] : QString(); }
};

struct TImportCol {
    QString Name;
    TColType Type = ctStr;
};

// Field IDs the built columns carry, so that the receivers find the key and extra columns.
namespace ImportID {
constexpr qint32 PLZ = 16;        // key: postcode
constexpr qint32 GKZ = 17;        // key: official area key
constexpr qint32 Orv = 20;        // key: the newspaper's code
constexpr qint32 ZIS = 21;        // key: the newspaper's ZIS key
constexpr qint32 OrtName = 1;     // the location's name
constexpr qint32 Termin = 100;    // the insertion date
constexpr qint32 Abschluss = 110; // the annual-contract discount
constexpr qint32 Skonto = 111;    // the cash discount
} // namespace ImportID

// The class of a cell's text: a date in the user's short notation (the date separator twice)
// within 3,650 days of now, else a number in the user's notation, else text.
TColType ImportValueClass(const QString& text, TDateTime now);
// The integer of a key cell: trimmed, thousands separators removed; -1 for none.
qint32 ImportKey(const QString& text);
// An area key made a full municipality key: times 1000 while below 1,000,000; -1 for a key of 0
// or below, which names no area.
qint32 NormalGKZ(qint32 key);

// The table import: a file read into a table of rows and typed columns, each row linked to an
// object of the plan by a key column, and the columns built as data columns for the target's
// receivers. It reads the plan and never changes it; what it builds reaches the plan only when
// the main window hands the columns on.
class TImport {
public:
    explicit TImport(TPlan& plan);
    ~TImport();
    TImport(const TImport&) = delete;
    TImport& operator=(const TImport&) = delete;

    // What changed, for the grid that shows the table: rows and columns (chTable), the values'
    // marks of all rows (chValues) or of one (chRow), the link status of all rows (chStatus), a
    // column's name (chHeader).
    enum TChange { chTable, chValues, chRow, chStatus, chHeader };
    std::function<void(TChange, int row)> OnChanged;

    // Target back to "Standorte/Gemeinden", key kind postcode, no key or extra columns, no built
    // columns, no worksheets, no rows or columns.
    void Clear();
    // Reads a file (a workbook's worksheet from 1); an empty name only forgets the file. A read
    // that fails raises "Zugriff auf Datei nicht möglich: " with the reason; the table then holds
    // what was read before the failure.
    void ReadFile(const QString& fileName, qint32 excelSheet);
    // The same in two halves, for a read on another thread: BeginRead forgets file and table,
    // TakeRead takes what ReadImportFile gave for the file.
    void BeginRead();
    void TakeRead(const QString& fileName, TImportData&& data);

    void CheckValuesAtRow(int row);
    void CheckValues();
    void SetLinks();
    // Builds the data columns: empty unless CanExecute. The list stays the engine's until a
    // receiver moves columns out; the next GetFields, Clear or the end of the engine frees the rest.
    TDataFields& GetFields();

    int ColumnCount() const { return int(Cols.size()); }
    QString GetColumnName(int index) const;
    void SetColumnName(int index, const QString& name);
    TColType GetColumnType(int index) const;
    // Checks every value again.
    void SetColumnType(int index, TColType value);

    int RowCount() const { return int(Rows.size()); }
    const TImportRow& Row(int row) const { return Rows[std::size_t(row)]; }
    // A cell edited in the grid: the row is checked again and all rows linked anew.
    void SetCell(int row, int col, const QString& text);
    bool IsValueError(int row, int col) const;
    int ValueErrorCount() const { return int(ValueErrors.size()); }
    // The cells of the file read that were longer than a cell may be and were cut.
    qint64 CutCellCount() const { return CutCells; }
    int LinkedCount() const;

    bool GetLineToCols() const { return LineToCols; }
    // A change reads the file again, with the same worksheet, unless the caller reads it itself.
    void SetLineToCols(bool enable, bool read = true);

    TTarget GetTarget() const { return Target; }
    // A key kind the new target does not allow becomes the first it allows; then the rows are
    // linked anew.
    void SetTarget(TTarget value);
    TImportLink GetLink() const { return Link; }
    void SetLink(TImportLink value);
    int GetLinkCol() const { return LinkCol; }
    void SetLinkCol(int value);
    int GetXCol1() const { return XCol1; }
    int GetXCol2() const { return XCol2; }
    void SetXCol(int value1, int value2);
    TImportLinks PossibleLinks() const { return PossibleLinks(Target); }
    static TImportLinks PossibleLinks(TTarget target);

    const QString& GetFileName() const { return FileName; }
    // Whether the key column and the extra columns the target needs are chosen.
    bool CanExecute() const;
    const QStringList& GetExcelSheets() const { return ExcelSheets; }
    qint32 GetExcelSheet() const { return ExcelSheet; }

private:
    void Changed(TChange c, int row = -1) {
        if (OnChanged)
            OnChanged(c, row);
    }
    void GuessTypes();
    void CheckRow(int row, TValueClasses& classes);
    // Links one row; used marks the plan objects linked so far where a target links each once.
    void LinkRow(TImportRow& r, QSet<qint32>& used, std::vector<TGBasis*>& areas, TValueClasses& classes) const;
    bool LinkColsChosen() const;
    static quint64 CellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    TPlan& Plan;
    QString FileName;
    bool LineToCols = false;
    TTarget Target = taOrtGem;
    TImportLink Link = liPLZ;
    int LinkCol = -1;
    int XCol1 = -1;
    int XCol2 = -1;
    QSet<quint64> ValueErrors; // row and column of the cells that do not fit their column's type
    TDataFields Fields;
    QStringList ExcelSheets;
    qint32 ExcelSheet = 1;
    std::vector<TImportCol> Cols;
    std::vector<TImportRow> Rows;
    qint64 CutCells = 0;
};
