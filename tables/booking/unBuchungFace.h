// tables/booking/unBuchungFace.h
#pragma once
#include "booking/unBuchung.h"
#include "face/unFace.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TBlockStream;
class TCanvas;
class TDataField;
class TPlan;
class TZBasis;
class TZView;

// What the tables of the bookings share (cost, distribution and insertion plan): the plan they
// show and follow (their rows are built anew after every change of the bookings, and let go of the
// bookings before those are freed), the booking and newspaper of a row, the head text of their
// name column, the fix mark of a booking and how it is drawn, and the commands their tabs run on
// rows alike.
class TBuchungFace : public TFace {
public:
    TBuchungFace(TPlan& plan, TFieldsID fieldsID);

    // The rows anew from the bookings.
    virtual void NewRows() = 0;
    // The booking (or booking part) a row shows; null for none.
    virtual TTeilBuchung* RowBuchung(TFieldRow* r) const = 0;
    // The newspaper of a row; null for a group booking or a newspaper the data lack.
    virtual TZBasis* RowBasis(TFieldRow* r) const = 0;
    // The main booking of a row that stands for the booking itself; null for a part's row.
    TBuchung* MainBuchung(TFieldRow* r) const;

    // r's value of f (or what the table copies from r) for every row of l, as one change of the
    // bookings; here r's raw value of f, copied row by row.
    virtual void SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);
    // Fixes f's current value on every row of l that may fix it, or, when r's value of f is fixed
    // already, unfixes it wherever it is fixed; as one change of the bookings.
    virtual void FixValue(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f);
    // Whether r shows a value of column id that the planner fixed, and whether r may fix its value
    // of f. A table without values of its own to fix has neither.
    virtual bool ValueFixed(TFieldRow* r, qint32 id) const;
    virtual bool CanFixValue(TFieldRow* r, TField* f) const;
    // Values the planner fixed are red.
    void SetFont(TFieldRow* r, TField* f, TFontRec& font) override;
    virtual void ToClipBoard(const std::vector<TFieldRow*>& rows) const = 0;

    // The table's block; the current block of s is its begin block.
    virtual void BlockLoad(TBlockStream& s, bool insert) = 0;
    virtual void BlockStore(TBlockStream& s) const = 0;

    TPlan& Plan;
    TZView& ZView;

    // The head text of the name column: the caption of the settings' total-cost basis, a line
    // break (CR LF), and the plan's total cost in that basis ("Agentur-Netto nach Skonto\r\n1.234,50 €").
    QString GetHeadStr() const;
    // The fix mark of a booking between none and plus; a booking marked minus goes to none.
    void ToggleFix(TBuchung& b);

    // A column of a new plan's table, as the booking tables list their defaults.
    struct TDefaultField {
        qint32 ID;
        const char* Caption;
        TFieldKind Kind;
        const char* Format;
        qint32 Width;
        bool Visible;
        TFieldProperties Props;
    };

protected:
    // The key columns an import looks for: the column of that ID, once found.
    struct TImportKey {
        qint32 ID;
        TDataField** Column;
    };
    // Moves the imported data columns of fields into the catalogue, each under a new ID, and
    // answers them in their order; a column that came with a key's ID is that key's column.
    std::vector<TDataField*> AddImportedColumns(std::vector<std::unique_ptr<TField>>& fields,
                                                std::initializer_list<TImportKey> keys);

    void AddDefaultField(const TDefaultField& d) {
        AddField(d.ID, d.Kind, QString::fromUtf8(d.Caption), QString::fromUtf8(d.Format), d.Width, d.Visible, d.Props);
    }

    // Column 10 of a main row: the booking's fix mark; nothing on a part row, whose booking is
    // marked on its main row. True: the cell is drawn.
    static bool DrawFixCell(const TTeilBuchung& b, TCanvas& canvas, const QRect& bounds);
};
