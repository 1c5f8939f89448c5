// tests/support/FaceFixture.h
#pragma once
#include "face/unFace.h"

#include <memory>
#include <vector>

// A small table of its own for the tests and benchmarks of the table framework: plain model
// objects in a tree (states, districts, municipalities), a row class that reads them and a face
// with a few columns of every kind.

struct TDemoItem {
    qint32 Nr = 0;
    QString Name;
    double Value = 0;
    double Date = 0;  // day number, 0 for none
    qint32 State = 0; // drawn as a state mark
    std::vector<std::unique_ptr<TDemoItem>> Children;
};

// Built-in columns of the demo face.
enum : qint32 {
    fidDemoName = 1,  // text, fixed
    fidDemoState = 2, // number drawn as a mark, fixed
    fidDemoValue = 3, // number, editable
    fidDemoDate = 4,  // date, editable
    fidDemoNr = 5,    // number, not movable
    fidDemoText = 6,  // text: the number as text, 0 empty
};

class TDemoRow : public TFieldRow {
public:
    explicit TDemoRow(TDemoItem* item) : Item(item) {}
    using TFieldRow::GetValue;

    TDemoItem* Item;

    QVariant GetValue(TField* f, TValueFormat vf) const override;
    void SetValue(TField* f, const QVariant& value) override;
    bool CanEditing(TField* f) const override;
};

class TDemoFace : public TFace {
public:
    explicit TDemoFace(std::vector<std::unique_ptr<TDemoItem>>* items = nullptr);
    // A face on a catalogue of another.
    TDemoFace(TFields& fields, std::vector<std::unique_ptr<TDemoItem>>* items);

    std::vector<std::unique_ptr<TDemoItem>>* Items;
    // Faces may raise while drawing or taking an edit; tests switch it on.
    bool FailDrawing = false;
    bool FailEditing = false;

    // Default columns (name and mark fixed, then value, date, number, text; number hidden) and
    // the sort key: name ascending.
    void SetNew() override;
    // One row per item, keyed by its number, children under their parents.
    void NewRows();

    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;
    TColor GetHeadColor(TField* f, TColor defaultColor) override;

private:
    void AddRows(TFieldRow* parent, std::vector<std::unique_ptr<TDemoItem>>& items);
};

// A tree of states × districts × municipalities; districts and municipalities are spread over
// their parents as evenly as the counts allow. Values, dates and names are deterministic.
std::vector<std::unique_ptr<TDemoItem>> MakeDemoItems(int states, int districts, int municipalities);
