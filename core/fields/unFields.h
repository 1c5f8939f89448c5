// core/fields/unFields.h
#pragma once
#include "base/unDate.h"
#include "base/unEvent.h"
#include "refdata/unEnumSet.h"
#include "fields/unEvaluater.h"
#include "fields/unFieldBlocks.h"
#include "fields/unFieldRow.h"
#include "refdata/unGData.h"
#include "survey/unMAView.h"
#include "refdata/unZData.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class TBlockStream;
class TFields;

// Column definitions: what a table, a map theme or a report can show in a column, and the
// catalogue of them that one table owns. Which columns a table shows, in which order and width,
// is the table's column list; it refers to these by ID.

// ---- enumerations --------------------------------------------------------------------------

enum TFieldKind : quint8 { fkNum, fkStr, fkDate };
constexpr int FieldKindCount = 3;

// Stored as one byte, bit n for the member with ordinal n.
enum TFieldProperty : quint8 {
    fpOldVis, // stored with the field, not evaluated
    fpMov,    // the column may be moved
    fpSiz,    // the column may be resized
    fpEdi,    // the cells may be edited
    fpTot,    // numeric values are summed in the total row
    fpPos,    // "Positiver Index"
    fpFix,    // always first, never moved
};
constexpr int FieldPropertyCount = 7;
using TFieldProperties = TEnumSet<TFieldProperty, quint8, FieldPropertyCount>;

// Which table a catalogue belongs to.
// clang-format off
enum TFieldsID : quint8 {
    fiNull, fiZFace, fiGView, fiKFace, fiSchaltFace, fiStreuFace, fiOGFaceOld, fiMACrossFace, fiMAPlanFace,
    fiSThemenFace
};
// clang-format on
constexpr int FieldsIDCount = 10;

// Result kinds of a cross-table cell.
// clang-format off
enum TMACrossResult : quint8 {
    crNone, crFal, crTsd, crProBasis, crProRow, crProCol, crIndex, crAlter, crEink, crHHEink
};
// clang-format on
constexpr int MACrossResultCount = 10;

// IDs below are built into the program (each table defines its own); IDs above are the
// planner's columns, given out from FirstUserFieldID on.
constexpr qint32 UserFieldIDBase = 10000;
constexpr qint32 FirstUserFieldID = UserFieldIDBase + 1;
inline bool IsUserFieldID(qint32 id) { return id >= UserFieldIDBase; }
// End of the planner's IDs: a column a file stores at or above it (a damaged file), or that an
// inserted plan's shift would move there, is left out, so that counting on from the highest ID
// and shifting IDs can never overflow.
constexpr qint32 UserFieldIDLimit = 1'000'000'000;

// The caption of a result kind in a column name ("MA-Netto[%]").
QString MAResultCaption(TMAResult mr);

// ---- columns -------------------------------------------------------------------------------

// A column: its ID, caption, kind of value, display format and properties. The value itself
// comes from the row that shows it.
class TField {
public:
    explicit TField(TFieldKind kind = fkNum);
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    qint32 ID = 0;
    QString Name = QStringLiteral("Neu");
    TFieldKind Kind = fkNum;
    TFieldProperties Properties{fpMov, fpSiz, fpPos};
    QString Format;            // "#,##0.00;;-" for numbers, "dd.mm.yyyy" for dates, none for texts
    qint32 OldWidth = 0;       // kept for older files; the width in use lives in the column list
    TFields* Fields = nullptr; // the owning catalogue, set by TFields::Add

    // The field's own section; called while its begin block is current.
    virtual void BlockLoad(TBlockStream& s, bool insert);
    virtual void BlockStore(TBlockStream& s) const;
    // Copies the values of the source (not the owner); a subclass copies its own values only
    // from a source of its class.
    virtual void Assign(const TField& source);
    // Whether the total row shows a value for this column.
    virtual bool HasTotal() const;
    // Whether the value depends on survey results.
    virtual bool HasMA() const;
    virtual QString GetFormat() const;
    // Whether the value depends on column aid.
    virtual bool IsConcerned(qint32 aid) const;
    // The column's raw value in a row: a built-in column asks the row for its ID.
    virtual QVariant RowValue(const IFieldRow& row) const;
    // The block number of the class's section.
    virtual quint16 Section() const { return bkField::Section; }

    // A field of the same class with the same values, in no catalogue.
    std::unique_ptr<TField> Clone() const;
    // Unique over all catalogues: the catalogue's ID × 1000000 + ID.
    qint64 AbsID() const;

protected:
    virtual std::unique_ptr<TField> NewSame() const;
};

// A survey result of a target group.
class TMAField : public TField {
public:
    TMAField();

    qint32 GId = 0;
    TMAResult MAResult = mrNone;
    TMASchaltung Schaltung = msOne;

    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Assign(const TField& source) override;
    bool HasTotal() const override;
    bool HasMA() const override { return true; }
    QVariant RowValue(const IFieldRow& row) const override;
    quint16 Section() const override { return bkMAField::Section; }

    // The format that suits the result kind.
    void SetFormat();
    // "<group> <result caption>" with "(1)" or "(Z)" by the insertion mode; "Undefiniert" when
    // the view has no such group.
    void SetName(const TMAView& ma);

protected:
    std::unique_ptr<TField> NewSame() const override;
};

// IVW circulation of a quarter.
class TIVWField : public TField {
public:
    TIVWField();

    qint32 Jahr = 0;
    qint32 Quartal = 0;
    TQATag Tag = qt1;
    TQATyp Typ = qaNo;
    bool EPaper = false;

    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Assign(const TField& source) override;
    quint16 Section() const override { return bkIVWField::Section; }

protected:
    std::unique_ptr<TField> NewSame() const override;
};

// GfK market data of a year.
class TGfKField : public TField {
public:
    TGfKField();

    qint32 Jahr = 0;
    TGfKTyp Typ = gfkNo;

    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Assign(const TField& source) override;
    quint16 Section() const override { return bkGfKField::Section; }

protected:
    std::unique_ptr<TField> NewSame() const override;
};

// A result column of the MA cross table.
class TMACrossField : public TField {
public:
    TMACrossField();

    qint32 CID = 0;
    TMACrossResult CResult = crNone;
    qint32 Band = 0;
    qint32 Subband = 0;

    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Assign(const TField& source) override;
    quint16 Section() const override { return bkMACrossField::Section; }

protected:
    std::unique_ptr<TField> NewSame() const override;
};

// Values typed in or imported by the planner, one line "code^value" per row, stored sorted by
// ordinal comparison; the code is the row's key text. Numbers and dates are kept as text with
// "." as the decimal point, so that a plan reads the same in every locale. Codes that are whole
// numbers (newspapers, areas, bookings) are kept by number: setting and reading a value costs
// the same in a column of ten rows and of ten thousand, so that an import is not quadratic.
// A date in the user's notation: day, month and year (month first where "/" separates them),
// the year optional (this year) and with two digits counted from 1950 to 2049; also
// "yyyy-mm-dd". A time after the date is ignored. Data columns read dates so.
bool TextDate(const QString& text, TDateTime& value);

class TDataField : public TField {
public:
    explicit TDataField(TFieldKind kind = fkNum);

    // The line of a code: its index in Values and the text after the "^"; false (index -1)
    // without one.
    bool Find(const QString& code, qint32& index, QString& txt) const;
    // Stores a row's value converted to the column's kind: a null value keeps a number or date
    // and empties a text; a value that does not convert is stored empty. A code holding "^" or a
    // line break raises "Ungültiger Code: " and leaves the stored value as it was.
    void SetValue(const QString& code, const QVariant& value);
    // Whether SetValue keeps the value: a null value, or one that converts to the column's kind.
    bool Accepts(const QVariant& value) const;
    // A text column answers the text (empty without a line); a number or date column a double
    // (0 when the text does not read as a number), or the integer 0 without a line or text.
    QVariant GetValue(const QString& code) const;
    QVariant GetValue(qint64 code) const;
    // The largest code that is an integer (other codes count as -1); 0 for an empty column.
    qint32 MaxNumCode() const;
    // The lines, sorted.
    const QStringList& Values() const;
    void ClearValues();

    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Assign(const TField& source) override;
    QVariant RowValue(const IFieldRow& row) const override;
    quint16 Section() const override { return bkDataField::Section; }

protected:
    std::unique_ptr<TField> NewSame() const override;

private:
    struct TOrdinalLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b) < 0; }
    };
    // The stored text of a code; null without a line.
    const QString* Text(const QString& code) const;
    const QString* Text(qint64 code) const;
    QVariant ValueOf(const QString* text) const;
    void Changed() { LinesValid = false; }

    std::unordered_map<qint64, QString> ByNumber;    // codes written as QString::number writes them
    std::map<QString, QString, TOrdinalLess> ByText; // every other code
    QStringList Shadowed;                            // lines of a damaged file: no "^", or a code again
    mutable QStringList Lines;                       // all lines, sorted; made when asked for
    mutable bool LinesValid = true;
};

// A variable of a formula: its letter and the column it stands for.
class TMathVar {
public:
    virtual ~TMathVar() = default;

    QString Name;
    qint32 ID = 0;
    TField* Field = nullptr; // resolved by the catalogue from ID; null while the column is missing

    virtual void BlockLoad(TBlockStream& s, bool insert);
    virtual void BlockStore(TBlockStream& s) const;
    void Assign(const TMathVar& source);
};

// A formula over other columns of the same catalogue ("A/B*100").
class TMathField : public TField {
public:
    // Answers a column's value in the row being evaluated.
    using TGetFieldValue = std::function<double(const TField& f)>;

    TMathField();
    ~TMathField() override;

    std::unique_ptr<TEvaluater> Evaluater;
    std::vector<std::unique_ptr<TMathVar>> VarList;
    QString Express;

    // A variable named name bound to f (and f's ID).
    TMathVar* AddVar(const QString& name, TField* f);
    void ClearVars();
    // Stores the formula and parses it; onError receives the place of a syntax error. False on
    // a syntax error: the column then has no formula and evaluates to 0.
    bool Parse(const QString& express, const TEvaluater::TParseErrorEvent& onError = {});
    // The formula's value in a row; 0 when it did not parse, when evaluating fails, or when it
    // needs its own value, directly or through other formula columns.
    double GetValue(const TGetFieldValue& onGetFieldValue) const;
    bool HasVar(const TField* f) const;
    // Rebinds every variable of oldField to newField.
    void ReplaceVarField(const TField* oldField, TField* newField);

    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Assign(const TField& source) override;
    bool HasTotal() const override;
    bool HasMA() const override;
    bool IsConcerned(qint32 aid) const override;
    // The formula over the row's values.
    QVariant RowValue(const IFieldRow& row) const override;
    quint16 Section() const override { return bkMathField::Section; }

protected:
    std::unique_ptr<TField> NewSame() const override;

private:
    void GetVar(const QString& name, double& value, bool& found) const;

    // The callback of the evaluation running: evaluating reads a column but changes none.
    mutable TGetFieldValue OnGetFieldValue;
    mutable int Depth = 0;         // GetValue calls running
    mutable bool Visiting = false; // a walk over the variables' columns is running
};

// ---- the catalogue -------------------------------------------------------------------------

// The columns one table can show. Owns them; user IDs are unique within the catalogue.
class TFields {
public:
    explicit TFields(TFieldsID id = fiNull);
    ~TFields();
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    TFieldsID ID;

    qint32 Count() const { return qint32(Items.size()); }
    TField* Get(qint32 i) const { return Items.at(std::size_t(i)).get(); }
    TField* operator[](qint32 i) const { return Get(i); }
    qint32 IndexOf(const TField* f) const;

    // Frees every field.
    void Clear();
    // Appends the field and makes this catalogue its owner.
    TField* Add(std::unique_ptr<TField> f);
    // Takes the field out without freeing it; null when it is not in the catalogue.
    std::unique_ptr<TField> Extract(const TField* f);
    // The first field with the ID; null for none.
    TField* GetField(qint32 id) const;
    // Removes and frees the field with the ID. Formula variables bound to it lose their column.
    void FreeField(qint32 id);

    // One above the highest ID, at least FirstUserFieldID; once that reaches UserFieldIDLimit,
    // the lowest free user ID.
    qint32 GetNewID() const;
    // A user ID of a plan being inserted, moved above the open plan's (at most UserFieldIDLimit,
    // which names no column); built-in IDs as they are.
    qint32 GetLoadID(qint32 id) const;
    qint32 LoadOffset() const { return Offset; }

    TField* AddField(qint32 id, TFieldKind kind, const QString& name, const QString& format, TFieldProperties props);
    // A formula column whose variables "A", "B", ... stand for the columns with the IDs in vars.
    TMathField* AddMathField(qint32 id, const QString& name, const QString& format, const QString& express,
                             TFieldProperties props, std::span<const qint32> vars);
    TMathField* AddMathField(qint32 id, const QString& name, const QString& format, const QString& express,
                             TFieldProperties props, std::initializer_list<qint32> vars) {
        return AddMathField(id, name, format, express, props, std::span<const qint32>(vars.begin(), vars.size()));
    }

    // A deep copy of the source's fields, bound and parsed anew.
    void Assign(const TFields& source);
    // Binds every formula variable to the column with its ID; a formula column with a variable
    // whose column is missing is removed, and so, in turn, are those that used it.
    void UpdatePointer();
    // Parses every formula column; raises "Parse Error: " + the formula for anything it raises.
    void ParseMathFields();

    // Block 3350.
    void BlockStore(TBlockStream& s) const;
    // Reads block 3350. Loading replaces the catalogue by the file's columns, with the built-in
    // columns the file lacks appended; inserting appends the file's user columns under new IDs.
    // MA columns of target groups the view does not have are dropped, obsolete built-in columns
    // removed.
    void BlockLoad(TBlockStream& s, bool insert, const TMAView& ma);

    // Built-in IDs of columns that the program no longer has.
    static bool IsObsoleteID(qint32 id);

    // Changes whenever a field is added, freed or replaced, so that the column lists of tables
    // sharing this catalogue know when to look their fields up again.
    quint64 Generation() const { return ChangeCount; }

    // A table's column list took over new columns for this catalogue (the column manager): the
    // other tables over it lay their columns out anew. The plan follows it for its area catalogue
    // (plan/unPlanEvents.h).
    TEvent<> ColumnsChanged;

private:
    void RemoveAt(qint32 i);
    void Unbind(const TField* f);

    std::vector<std::unique_ptr<TField>> Items;
    qint32 Offset = 0;
    quint64 ChangeCount = 0;
};
