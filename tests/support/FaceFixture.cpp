// tests/support/FaceFixture.cpp
#include "FaceFixture.h"

#include "base/unFormat.h"
#include "face/unCanvas.h"

// Built-in columns read the item directly, columns of a data field look their value up by row key,
// and the base class answers for the rest. Only vfRaw gives the stored number; other formats give
// display text.
QVariant TDemoRow::GetValue(TField* f, TValueFormat vf) const {
    switch (f->ID) {
    case fidDemoName: return Item->Name;
    case fidDemoState: return Item->State;
    case fidDemoValue: return vf == vfRaw ? QVariant(Item->Value) : FormatNumValue(f->Format, vf, Item->Value);
    case fidDemoDate: return vf == vfRaw ? QVariant(Item->Date) : FormatDateValue(f->Format, vf, Item->Date);
    case fidDemoNr: return vf == vfRaw ? QVariant(Item->Nr) : QVariant(QString::number(Item->Nr));
    case fidDemoText: {
        // Numbers divisible by 3 give 0, others their last two digits: 7 gives 7, 101 gives 1, 6
        // gives 0. As text a zero becomes an empty string, also for 100, whose last two digits are
        // 0.
        const QVariant raw = Item->Nr % 3 == 0 ? QVariant(0) : QVariant(Item->Nr % 100);
        return vf == vfRaw ? raw : raw.toInt() == 0 ? QVariant(QString()) : QVariant(raw.toString());
    }
    default: break;
    }
    if (auto* d = dynamic_cast<TDataField*>(f)) {
        const QVariant v = d->GetValue(QString::number(Key()));
        // Text columns go out as stored, since number formatting applies to the numeric kinds
        // only.
        return vf == vfRaw || f->Kind == fkStr ? v : FormatNumValue(f->Format, vf, v);
    }
    return TFieldRow::GetValue(f, vf);
}

void TDemoRow::SetValue(TField* f, const QVariant& value) {
    // The check comes before any write, so a refused edit leaves the item and the data fields as
    // they were.
    if (static_cast<TDemoFace*>(Face())->FailEditing)
        RaiseError(QStringLiteral("Wert nicht möglich"));
    switch (f->ID) {
    case fidDemoName: Item->Name = value.toString(); return;
    case fidDemoValue: Item->Value = value.toDouble(); return;
    case fidDemoDate: Item->Date = value.toDouble(); return;
    default: break;
    }
    // The key as text is the same one GetValue reads with. Columns that are neither listed above
    // nor data fields are ignored silently.
    if (auto* d = dynamic_cast<TDataField*>(f))
        d->SetValue(QString::number(Key()), value);
}

// Names the same columns SetValue writes; a column added to one belongs in the other too.
bool TDemoRow::CanEditing(TField* f) const {
    return f->ID == fidDemoName || f->ID == fidDemoValue || f->ID == fidDemoDate || dynamic_cast<TDataField*>(f);
}

TDemoFace::TDemoFace(std::vector<std::unique_ptr<TDemoItem>>* items) : TFace(fiZFace), Items(items) {}

TDemoFace::TDemoFace(TFields& fields, std::vector<std::unique_ptr<TDemoItem>>* items) : TFace(fields), Items(items) {}

void TDemoFace::SetNew() {
    TFace::SetNew();
    // With a borrowed catalogue the fields exist already, so adding them again is left out. Both
    // branches show the same columns, with the number hidden, and both get the sort key below.
    if (!Fields.OwnsFields()) {
        // The catalogue belongs to another: only the columns are ours.
        for (qint32 id : {fidDemoName, fidDemoState, fidDemoValue, fidDemoDate, fidDemoNr, fidDemoText})
            Fields.AddCol(id, DefaultColWidth, id != fidDemoNr);
    } else {
        AddField(fidDemoName, fkStr, QStringLiteral("Name"), {}, 40, true, {fpSiz, fpEdi, fpFix});
        AddField(fidDemoState, fkNum, {}, QStringLiteral("#0"), 3, true, {fpFix});
        AddField(fidDemoValue, fkNum, QStringLiteral("Wert [€]"), QStringLiteral("#,##0.00;;-"), 14, true,
                 {fpMov, fpSiz, fpEdi, fpTot});
        AddField(fidDemoDate, fkDate, QStringLiteral("Erscheinungs- datum"), QStringLiteral("dd.mm.yyyy"), 16, true,
                 {fpMov, fpSiz, fpEdi});
        AddField(fidDemoNr, fkNum, QStringLiteral("Nummer"), QStringLiteral("#0"), 10, false, {fpSiz});
        AddField(fidDemoText, fkStr, QStringLiteral("Kennung"), {}, 12, true, {fpMov, fpSiz});
    }
    AddSortItem(fidDemoName, true);
}

void TDemoFace::NewRows() {
    // Clearing first keeps a second call from doubling the rows. Without items the table just
    // stays empty.
    ClearRows();
    if (Items)
        AddRows(nullptr, *Items);
}

// Goes depth first, a parent's row before its children's, and ends at items with no children. Rows
// keep plain pointers into the items, so the items must outlive them.
void TDemoFace::AddRows(TFieldRow* parent, std::vector<std::unique_ptr<TDemoItem>>& items) {
    for (auto& item : items) {
        TDemoRow* row = AddRow<TDemoRow>(parent, item.get());
        row->SetKey(item->Nr);
        AddRows(row, item->Children);
    }
}

bool TDemoFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool) {
    if (FailDrawing)
        RaiseError(QStringLiteral("Zeichenfehler"));
    // False leaves the drawing of the other columns to the caller.
    if (f->ID != fidDemoState)
        return false;
    DrawStateGlyph(canvas, bounds, TStateGlyph(static_cast<TDemoRow*>(r)->Item->State));
    return true;
}

TColor TDemoFace::GetHeadColor(TField* f, TColor defaultColor) {
    return f && f->ID == fidDemoValue ? clYellow : defaultColor;
}

namespace {

// A small deterministic generator, so that every run builds the same tree.
class TDemoRandom {
public:
    explicit TDemoRandom(quint32 seed) : Seed(seed) {}
    quint32 Next() {
        // The product wraps at 32 bits, which is well defined for unsigned numbers and part of the
        // sequence.
        Seed = Seed * 134775813u + 1u;
        return Seed;
    }
    // Scales the draw to 0 up to n - 1 by keeping the high half of a 64-bit product: a draw of
    // 2^31 with n = 3 gives 1.
    int Below(int n) { return int((quint64(Next()) * quint64(n)) >> 32); }

private:
    quint32 Seed;
};

QString DemoName(TDemoRandom& rnd) {
    static const char* const Syllables[] = {"Ber",  "lin",  "Ham", "burg",  "Kiel",  "Lü",    "beck",
                                            "Hus",  "um",   "Sy",  "lt",    "Flens", "Pin",   "ne",
                                            "berg", "Nord", "er",  "stedt", "Bad",   "Oldes", "loe"};
    QString s;
    const int n = 2 + rnd.Below(2);
    for (int i = 0; i < n; ++i)
        s += QString::fromUtf8(Syllables[rnd.Below(int(std::size(Syllables)))]);
    return s;
}

} // namespace

std::vector<std::unique_ptr<TDemoItem>> MakeDemoItems(int states, int districts, int municipalities) {
    TDemoRandom rnd(4711);
    std::vector<std::unique_ptr<TDemoItem>> result;
    qint32 nr = 1;
    // Numbers run on in the order of the calls, a parent before its children. The draws must keep
    // their order too: one more or one fewer changes every name, value and state after it. Value
    // and date are drawn for level 2 only.
    const auto make = [&](int level) {
        auto item = std::make_unique<TDemoItem>();
        item->Nr = nr++;
        item->Name = DemoName(rnd);
        item->Value = level == 2 ? 100 + rnd.Below(100000) / 10.0 : 0;
        item->Date = level == 2 ? 45000 + rnd.Below(400) : 0;
        item->State = rnd.Below(3) + 1;
        return item;
    };
    int d = 0;
    int m = 0;
    for (int s = 0; s < states; ++s) {
        auto state = make(0);
        // The end is computed from the running total, so rounding never loses a district: 10
        // districts over 3 states end at 3, 6 and 10, giving 3, 3 and 4. The counter d therefore
        // runs on across states, as m does across districts.
        const int dEnd = districts * (s + 1) / states;
        for (; d < dEnd; ++d) {
            auto district = make(1);
            const int mEnd = municipalities * (d + 1) / districts;
            for (; m < mEnd; ++m)
                district->Children.push_back(make(2));
            // Sums go upwards while the district is still owned here; after the move below it
            // can't be read any more.
            for (const auto& c : district->Children)
                district->Value += c->Value;
            state->Value += district->Value;
            state->Children.push_back(std::move(district));
        }
        result.push_back(std::move(state));
    }
    return result;
}
