// tables/zeitungen/unZFace.cpp
#include "zeitungen/unZFace.h"

#include "base/unError.h"
#include "face/unCanvas.h"
#include "face/unClipboard.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "zeitungen/unZFaceBlocks.h"
#include "plan/unPlan.h"
#include "views/unGBasis.h"
#include "views/unZView.h"

#include <QSet>

#include <cmath>

namespace {

// Fields the newspaper table no longer has; a stored catalogue loses them on loading.
constexpr qint32 RetiredFields[] = {55, 18};

// These property sets are shared by the rows of DefaultFields. Only MSE carries fpEdi, and
// CanEditing asks for exactly that property, so a default column can be edited in its cell only
// when its row uses MSE.
constexpr TFieldProperties Fix{fpSiz, fpFix};
constexpr TFieldProperties Glyph{fpFix};
constexpr TFieldProperties MS{fpMov, fpSiz};
constexpr TFieldProperties MSP{fpMov, fpSiz, fpPos};
constexpr TFieldProperties MST{fpMov, fpSiz, fpTot};
constexpr TFieldProperties MSTP{fpMov, fpSiz, fpTot, fpPos};
constexpr TFieldProperties MSE{fpMov, fpSiz, fpEdi};

// One row of DefaultFields. MA decides how AddDefaultFields builds the column: with mrNone it is
// an ordinary field made from Kind and Format, with any other value a TMAField is built, and then
// Kind is not used while MA and Mode are.
struct TDefaultField {
    qint32 ID;
    const char* Caption;
    TFieldKind Kind;
    const char* Format;
    TFieldProperties Props;
    qint32 Width;
    bool Visible;
    TMAResult MA = mrNone; // a survey result of the whole population
    TMASchaltung Mode = msOne;
};

constexpr const char* Zahl = "#,##0;;-";
constexpr const char* Preis = "#,##0.00;;-";
constexpr const char* MAZahl = "#,##0.0;;-";

// The newspaper table's columns of a new plan, in their order.
// clang-format off
const TDefaultField DefaultFields[] = {
    {zvName, "", fkStr, "", Fix, 60, true},
    {zvBelegung, "", fkNum, "#0", Glyph, 3, true},
    {zvFix, "", fkNum, "#0", Glyph, 3, true},
    {zvFocusAuflage, "Auflage in ...", fkNum, Zahl, MS, 18, true},
    {zvFocusEPaper, "E-Paper in ...", fkNum, Zahl, MS, 18, false},
    {zvProzentBelegt, "Belegte Auflage [%]", fkNum, "#0;;-", MSP, 13, true},
    {zvAuflage, "Auflage", fkNum, Zahl, MSTP, 13, true},
    {zvGebietsAuflage, "Auflage (Gebiet)", fkNum, Zahl, MSTP, 13, true},
    {zvLWertGesamt, "L-Wert", fkNum, Zahl, MSP, 13, false},
    {zvLWert, "L-Wert (Gebiet)", fkNum, Zahl, MSP, 13, false},
    {zvPreis, "Preis [€]", fkNum, Preis, MS, 13, true},
    {zvTKP, "Tsd-Preis [€]", fkNum, Preis, MST, 13, true},
    {zvGebietsTKP, "Tsd-Preis (Gebiet)[€]", fkNum, Preis, MST, 13, true},
    {zvCode, "Orv-Code", fkNum, "#0;;-", MS, 13, false},
    {zvZIS, "ZIS-Schlüssel", fkNum, "#0;;-", MS, 13, false},
    {zvQuellen, "Auflagen-Quelle", fkStr, "", MS, 16, false},
    {zvMAState, "MA-Daten", fkStr, "", MS, 13, false},
    {zvAbschlussRabatt, "Abschluss-Rabatt[%]", fkNum, Preis, MSE, 13, false},
    {zvAbschlussSkonto, "Abschluss-Skonto[%]", fkNum, Preis, MSE, 13, false},
    {23, "MA-Netto [%]", fkNum, MAZahl, MSTP, 13, false, mrNRWPro, msPlan},
    {24, "MA-GRP [%]", fkNum, MAZahl, MSTP, 13, false, mrBRWPro, msPlan},
    {25, "MA-Kontakte pro Nutzer", fkNum, MAZahl, MSTP, 13, false, mrKonNut, msPlan},
    {26, "MA-Brutto [Tsd](1)", fkNum, MAZahl, MSTP, 13, false, mrBRWTsd, msOne},
    {27, "MA-TKP[€]", fkNum, MAZahl, MSTP, 13, false, mrTKP, msOne},
    {zvTechnik, "Technik", fkStr, "", MSE, 18, false},
    {zvKostenText, "Kosten", fkStr, "", MSE, 26, false},
    {zvHinweis, "Hinweis", fkStr, "", MSE, 45, false},
    {zvMMPreis, "Anz.-Preis [€/mm]", fkNum, Preis, MS, 10, false},
    {zvTausendPreis, "Beil.-Preis [€/Tsd]", fkNum, Preis, MS, 10, false},
    {zvBAuflage, "Beilagen Kosten (Print+Digital)", fkNum, Zahl, MST, 9, false},
    {zvBPrint, "Beilagen (Print)", fkNum, Zahl, MST, 9, false},
    {zvBDigital, "Beilagen (Digital)", fkNum, Zahl, MST, 9, false},
    {zvTitel1, "IVW-Titel 1", fkStr, "", MS, 25, false},
    {zvTitel2, "IVW-Titel 2", fkStr, "", MS, 25, false},
    {zvFormat, "Format", fkStr, "", MS, 25, false},
    {zvArt, "Zeitungsart", fkStr, "", MS, 25, false},
    {zvEPaper, "E-Paper-Auflage", fkNum, Zahl, MSP, 13, false},
    {zvPortale, "Nachrichten-Portale", fkStr, "", MS, 30, false},
    {zvSatzspiegel, "Satzspiegel", fkStr, "", MSE, 26, false},
    {zvVermarkter, "Nationaler Vermarkter", fkStr, "", MS, 15, false},
    {zvTalmoVerlag, "Talmo-Kopfverlag", fkStr, "", MS, 15, false},
    {151, "TAP-Auflage lt. VMV 2019", fkNum, Zahl, MST, 9, false},
    {152, "TAP-Auflage lt. VMV begrenzt 2019", fkStr, Zahl, MST, 9, false},
    {153, "TAP-Auflage lt. VMV 2020", fkNum, Zahl, MST, 9, false},
    {154, "TAP-Auflage lt. VMV begrenzt 2020", fkStr, Zahl, MST, 9, false},
    {155, "TAP-Auflage lt. VMV 2021", fkNum, Zahl, MST, 9, false},
    {156, "TAP-Auflage lt. VMV begrenzt 2021", fkStr, Zahl, MST, 9, false},
    {157, "TAP-Auflage lt. VMV 2022", fkNum, Zahl, MST, 9, false},
    {158, "TAP-Auflage lt. VMV begrenzt 2022", fkStr, Zahl, MST, 9, false},
    {159, "TAP-Auflage lt. VMV 2023", fkNum, Zahl, MST, 9, false},
    {160, "TAP-Auflage lt. VMV begrenzt 2023", fkStr, Zahl, MST, 9, false},
    {zvTalmoBuchbar, "Talmo buchbar", fkStr, "", MS, 9, false},
    {zvTalmoDigital, "Talmo Digital", fkStr, "", MS, 30, false},
    {zvVerlag, "Verlag", fkStr, "", MS, 25, false},
};
// clang-format on

// A whole number of an edited value; false when it is none.
bool WholeNumber(const QVariant& v, qint64& n) {
    // An empty or non-numeric QVariant leaves ok false. The bound of 9e15 lies just below 2^53, so
    // each whole number within it is exact in a double, and the cast below cannot overflow, which
    // would be undefined. The cast drops a fraction: 2.7 gives 2.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::abs(d) > 9e15)
        return false;
    n = qint64(d);
    return true;
}

} // namespace

qint32 ZRowKey(quint16 code, const qint32* parentKey) {
    // The parent's key is mixed in so that the same newspaper normally gets different keys at the
    // top and under a title. Code 100 below a parent with key 296339706 starts from 296339614.
    const quint32 k = parentKey ? quint32(*parentKey) ^ quint32(code) : quint32(code);
    // The arithmetic must stay unsigned: it is meant to wrap modulo 2^32, which would be undefined
    // for a signed type. For code 100 the product plus one is 13477581301, which wraps to
    // 592679413.
    const quint32 s = k * 134775813u + 1u;
    // Multiplying by 2^31 - 1 in 64 bits and keeping the upper half scales s down to 0 ..
    // 2147483646, so the key is never negative. 592679413 becomes 296339706. Changing any constant
    // here changes the key of each row, including those already saved.
    return qint32((quint64(s) * 2147483647u) >> 32);
}

TStateGlyph ZBelegungGlyph(const QVariant& raw) {
    qint64 n = 0;
    if (!WholeNumber(raw, n))
        return sgNone;
    // Bit 7 is cut off before the comparison, so a state with that bit set shows the same mark as
    // the state without it.
    switch (n & 0x7F) {
    case zbNicht: return sgEmpty;
    case zbTeil: return sgHalf;
    case zbVoll: return sgFull;
    case zbTGebucht: return sgRedHalf;
    case zbVGebucht: return sgRed;
    default: return sgNone;
    }
}

TStateGlyph FixGlyph(const QVariant& raw) {
    qint64 n = 0;
    if (!WholeNumber(raw, n))
        return sgNone;
    // Only the low byte is compared; a byte that is no fix mark gives sgNone.
    switch (n & 0xFF) {
    case bfNicht: return sgEmpty;
    case bfPlus: return sgPlus;
    case bfMinus: return sgMinus;
    default: return sgNone;
    }
}

// ---- TZRow ---------------------------------------------------------------------------------

QVariant TZRow::GetValue(TField* f, TValueFormat vf) const { return Basis->GetValue(*f, vf); }

// The booking, fix and discount columns are handled in the switch and return there; every other
// column leaves it by the default branch and is stored only if it is a data column that accepts
// the value. Basis and its ZView must be set, since they are used without a test.
void TZRow::SetValue(TField* f, const QVariant& value) {
    if (!f)
        return;
    TZView& view = *Basis->ZView;
    qint64 n = 0;
    try {
        switch (f->ID) {
        case zvBelegung:
            // The low byte decides: 0 unbooks, 1 is passed over, 2 and above book. The last
            // argument is false here and true in ToggleBelegung; when values are copied down,
            // SetAsExample calls ZView.EndChange once after all rows.
            if (WholeNumber(value, n) && (n & 0xFF) != zbTeil)
                view.SetBelegung(*Basis, (n & 0xFF) > zbTeil, false);
            return;
        case zvFix:
            // The whole number is checked against the range, not just its low byte, so that the
            // cast to TBFix yields a known mark. A newspaper without a booking has nowhere to keep
            // a mark and stays as it is.
            if (TBuchung* b = Basis->Buchung(); b && WholeNumber(value, n) && n >= bfNicht && n <= bfMinus)
                view.SetFix(*b, TBFix(n), false);
            return;
        case zvAbschlussRabatt:
        case zvAbschlussSkonto: {
            bool ok = false;
            const double d = value.toDouble(&ok);
            // NaN and infinity are refused as well as text, so the discount stays a finite number.
            // ValidateAbschluss is not called here; SetAsExample does that after the last row.
            if (!ok || !std::isfinite(d))
                return;
            (f->ID == zvAbschlussRabatt ? Basis->AbschlussRabatt : Basis->AbschlussSkonto) = d;
            return;
        }
        default: break;
        }
        // Data columns are keyed by the newspaper's code as decimal text, not by the row, so their
        // values survive NewRows.
        if (auto* d = dynamic_cast<TDataField*>(f); d && d->Accepts(value))
            d->SetValue(QString::number(Basis->Code()), value);
    } catch (const EError&) {
        // The booking list or the column refuses the value: the cell keeps its own.
    }
}

bool TZRow::CanEditing(TField* f) const { return f && f->Properties.Contains(fpEdi); }

// ---- TZFace --------------------------------------------------------------------------------

TZFace::TZFace(TZView& zView) : TFace(fiZFace), ZView(zView) {}

// Only this constructor subscribes to events; a face built from a view alone has to be refreshed
// by its user. The handlers capture this, so the subscriptions kept in Following must not outlive
// the face.
TZFace::TZFace(TPlan& plan) : TZFace(plan.ZView()) {
    TPlanEvents& events = plan.Events();
    // Unless the settings offer every newspaper, those of the booked areas are offered.
    Following.push_back(events.AreaBookingsChanged.Subscribe([this] {
        // With GebAll the booked areas do not affect which newspapers are offered, so the rows
        // stay and only the area circulation is announced as changed.
        if (ZView.Setup->GebAll) {
            Changed.Raise({{zvGebietsAuflage}});
            return;
        }
        // The rows are replaced before Changed is raised, so a listener already finds the new
        // tree. Row pointers it kept from before are no longer valid.
        NewRows();
        Changed.Raise({{}, true});
    }));
    // Booking changes leave the rows alone. A newspaper that is booked but has no row appears only
    // after CompleteExtras and a new NewRows.
    Following.push_back(events.BookingsChanged.Subscribe([this] { Changed.Raise({{zvBelegung, zvProzentBelegt}}); }));
    // The settings decide the newspapers offered, their prices and which circulations count.
    Following.push_back(events.MarketChanged.Subscribe([this] {
        NewRows();
        Changed.Raise({{}, true});
    }));
}

void TZFace::AddDefaultFields() {
    for (const TDefaultField& d : DefaultFields) {
        const QString caption = QString::fromUtf8(d.Caption);
        // Columns without a survey result need no special type, and AddField creates both the
        // field and its column settings in one call.
        if (d.MA == mrNone) {
            AddField(d.ID, d.Kind, caption, QString::fromUtf8(d.Format), d.Width, d.Visible, d.Props);
            continue;
        }
        auto ma = std::make_unique<TMAField>();
        ma->ID = d.ID;
        ma->Name = caption;
        ma->Format = QString::fromUtf8(d.Format);
        ma->GId = GIDGesamt;
        ma->MAResult = d.MA;
        ma->Schaltung = d.Mode;
        ma->Properties = d.Props;
        // Add takes over the object, so ma is empty afterwards and the column is added by d.ID.
        // Both calls are needed: a field in the catalogue without AddCol has no column, a case
        // BlockLoad also deals with.
        Fields.Add(std::move(ma));
        Fields.AddCol(d.ID, d.Width, d.Visible);
    }
}

void TZFace::SetNew() {
    SetNewWithoutRows();
    NewRows();
}

void TZFace::SetNewWithoutRows() {
    // The qualified call reaches the base version directly. An unqualified SetNew would come back
    // through the override above and recurse without end.
    TFace::SetNew();
    AddDefaultFields();
    AddSortItem(zvName, true);
}

// Every TZRow from before is gone after this call, so callers must look their rows up again with
// BasisToRow. Keys are computed from the codes alone, so a newspaper at the same place in the tree
// gets its old key back. Changed is not raised here; the event handlers do that themselves.
void TZFace::NewRows() {
    ClearRows();
    // The test applies to top-level rows only. Parts are added below their title whether or not
    // they are selected, so one newspaper can have a row of its own and another below a title.
    for (const auto& b : ZView.Basen)
        if (b->IsSelected())
            AddBasisRow(nullptr, b.get());
}

TZRow* TZFace::AddBasisRow(TFieldRow* parent, TZBasis* b) {
    TZRow* row = AddRow<TZRow>(parent, b);
    const qint32 parentKey = parent ? parent->Key() : 0;
    // The key must be set before the children are added, because each child reads parent->Key() to
    // form its own.
    row->SetKey(ZRowKey(quint16(b->Code()), parent ? &parentKey : nullptr));
    // The newspaper data link a title to its parts, never back: a depth bound keeps a damaged
    // file from looping.
    if (row->Indent() < 16)
        for (TZBasis* c : b->Children)
            if (c)
                AddBasisRow(row, c);
    return row;
}

// The casts to TZRow rely on this face creating its rows only through AddRow<TZRow>; a row of
// another type would make them undefined.
TZRow* TZFace::BasisToRow(const TZBasis* basis, bool topOnly) const {
    if (!basis)
        return nullptr;
    if (topOnly) {
        for (const auto& r : Rows())
            if (static_cast<TZRow*>(r.get())->Basis == basis)
                return static_cast<TZRow*>(r.get());
        return nullptr;
    }
    // AllRows holds a row before its children and the children before the next row.
    for (TFieldRow* r : AllRows())
        if (static_cast<TZRow*>(r)->Basis == basis)
            return static_cast<TZRow*>(r);
    return nullptr;
}

bool TZFace::HasTopRow(const TZBasis* b) const { return BasisToRow(b, true) != nullptr; }

QString TZFace::GetHeadStr() const {
    const TZSetup& s = *ZView.Setup;
    QString text = PaperKindText(s.Art, false) + QStringLiteral("\r\n");
    // With both flags the second line reads "Einzelausgaben + Kombinationen"; with neither it
    // stays empty after the line break.
    const bool einzel = s.Kombis.Contains(koEinzel), kombi = s.Kombis.Contains(koKombi);
    if (einzel)
        text += QStringLiteral("Einzelausgaben");
    if (einzel && kombi)
        text += QStringLiteral(" + ");
    if (kombi)
        text += QStringLiteral("Kombinationen");
    return text;
}

// The view gets the name and circulations of the moment, not the area itself, so a later change of
// the area needs another call. Null resets all three. No Changed event is raised, so the caller
// has to see to the redrawing.
void TZFace::SetGBasis(const TGBasis* b) {
    ZView.GFocusedName = b ? b->Name() : QString();
    ZView.GFocusedAuflagen = b ? b->GetAuflagen() : TAuflagen{};
    ZView.GFocusedEPaper = b ? b->GetEPapers() : TAuflagen{};
}

void TZFace::SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) {
    // When nothing was copied the bookings and discounts are untouched, and the closing steps are
    // skipped.
    if (!CopyValueDown(l, r, f))
        return;
    ZView.EndChange();
    ZView.ValidateAbschluss();
}

// The comparisons below depend on the numeric order of the TZBelegung states. The two modes use
// different limits: under automatic booking a newspaper at zbVoll is on its way to being unbooked,
// otherwise only the states from zbTGebucht on are.
void TZFace::ToggleBelegung(TZBasis& b) {
    const TZBelegung s = b.GetBelegung();
    if (ZView.Setup->BuchAuto) {
        // The price matters only when the click would book; unbooking is possible without one. A
        // newspaper with no booking entry at all counts as having no price.
        if (s == zbNicht || s == zbTeil) {
            const TBuchung* booking = b.Buchung();
            if (!booking || booking->GetKosten(kaBrutto) == 0)
                RaiseError(QStringLiteral("Eine Ausgabe ohne Preis kann nicht gebucht werden."));
        }
        ZView.SetBelegung(b, s < zbVoll, true);
    } else {
        ZView.SetBelegung(b, s < zbTGebucht, true);
    }
}

// The state of the newspaper picks the cycle, with zbVoll and above counting as booked. A plus
// left on a newspaper that is no longer booked goes back to none, since plus is not part of that
// cycle.
void TZFace::ToggleFix(TZBasis& b) {
    TBuchung* booking = b.Buchung();
    if (!booking)
        return;
    const bool booked = b.GetBelegung() >= zbVoll;
    TBFix next = bfNicht;
    switch (booking->Fix) {
    case bfNicht: next = booked ? bfPlus : bfMinus; break;
    case bfPlus: next = booked ? bfMinus : bfNicht; break;
    case bfMinus: next = bfNicht; break;
    }
    ZView.SetFix(*booking, next, true);
}

QString TZFace::GetClipText(const std::vector<TFieldRow*>& rows) const {
    return RowsText(rows, QStringLiteral("Name"));
}

void TZFace::ToClipBoard(const std::vector<TFieldRow*>& rows) const { ClipboardSetText(GetClipText(rows)); }

// The fields are moved into the catalogue first, then the offer is extended by what they contain,
// and the rows are built last, because NewRows reads the marks set by SetExtra.
void TZFace::DoImport(std::vector<std::unique_ptr<TField>>& fields) {
    std::vector<const TDataField*> numeric;
    for (auto& f : fields) {
        if (!f)
            continue;
        f->ID = Fields.NewFieldID();
        // f is empty after the move, so the code goes on with the pointer that Add returns.
        TField* added = Fields.Add(std::move(f));
        // Only numeric data columns can bring a newspaper into the offer; a text column is added
        // but has no say in it.
        if (const auto* d = dynamic_cast<const TDataField*>(added); d && d->Kind == fkNum)
            numeric.push_back(d);
    }
    fields.clear();
    // The set holds top-level rows only. A newspaper visible just as a part of a title therefore
    // counts as not shown and gets a row of its own when it has a value.
    QSet<const TZBasis*> shown;
    for (const auto& r : Rows())
        shown.insert(static_cast<const TZRow*>(r.get())->Basis);
    for (const auto& b : ZView.Basen) {
        if (shown.contains(b.get()))
            continue;
        for (const TDataField* d : numeric)
            if (d->GetValue(qint64(b->Code())).toDouble() != 0) {
                b->SetExtra(true);
                break;
            }
    }
    NewRows();
}

// Unlike in DoImport, the imported fields keep their IDs, because the ID tells which discount a
// field holds. If several fields share an ID, the last one is used.
void TZFace::DoAbschlussImport(std::vector<std::unique_ptr<TField>>& fields) {
    Fields.SetVisible(zvAbschlussRabatt, true);
    Fields.SetVisible(zvAbschlussSkonto, true);
    const TDataField* rabatt = nullptr;
    const TDataField* skonto = nullptr;
    for (const auto& f : fields) {
        const auto* d = dynamic_cast<const TDataField*>(f.get());
        if (d && d->ID == zvAbschlussRabatt)
            rabatt = d;
        else if (d && d->ID == zvAbschlussSkonto)
            skonto = d;
    }
    QSet<const TZBasis*> shown;
    for (const auto& r : Rows())
        shown.insert(static_cast<const TZRow*>(r.get())->Basis);
    for (const auto& b : ZView.Basen) {
        // An existing discount wins over the imported one: 5 stays 5 when the import says 3, while
        // 0 becomes 3. Zero stands for no discount.
        if (b->AbschlussRabatt == 0 && rabatt)
            b->AbschlussRabatt = rabatt->GetValue(qint64(b->Code())).toDouble();
        if (b->AbschlussSkonto == 0 && skonto)
            b->AbschlussSkonto = skonto->GetValue(qint64(b->Code())).toDouble();
        // The test looks at the resulting discounts, so a newspaper that had one before the import
        // also gets its row.
        if ((b->AbschlussRabatt != 0 || b->AbschlussSkonto != 0) && !shown.contains(b.get()))
            b->SetExtra(true);
    }
    // rabatt and skonto point into fields, so the list may be cleared only after the loop has read
    // them.
    fields.clear();
    NewRows();
    ZView.ValidateAbschluss();
}

// This only marks the newspapers; when it answers true, the caller still has to run NewRows for
// the rows to appear. A booked newspaper that is shown only below a title counts as missing.
bool TZFace::CompleteExtras() {
    bool any = false;
    for (const auto& b : ZView.Basen) {
        const TZBelegung s = b->GetBelegung();
        if ((s == zbTGebucht || s == zbVGebucht) && !HasTopRow(b.get())) {
            b->SetExtra(true);
            any = true;
        }
    }
    return any;
}

// Builds the same tree as AddBasisRow, but into FBuchungsRows instead of the table. The key
// formula must stay the same in both, so that a newspaper at the same place has the same key in
// the report and in the table.
void TZFace::AddLooseRows(TFieldRow* parent, TZBasis* b) {
    TZRow* row = AddLooseRow<TZRow>(FBuchungsRows, parent, b);
    const qint32 parentKey = parent ? parent->Key() : 0;
    row->SetKey(ZRowKey(quint16(b->Code()), parent ? &parentKey : nullptr));
    if (row->Indent() < 16)
        for (TZBasis* c : b->Children)
            if (c)
                AddLooseRows(row, c);
}

const std::vector<std::unique_ptr<TFieldRow>>& TZFace::GetBuchungsRows() {
    // Clearing first destroys the rows handed out by the previous call, since the caller only gets
    // a reference to this member.
    FBuchungsRows.clear();
    for (const auto& b : ZView.Basen) {
        const TZBelegung s = b->GetBelegung();
        // Only the two booked states count here; zbVoll does not. The newspaper need not be
        // selected or have a row in the table, and its parts come along whatever their own state.
        if (s == zbTGebucht || s == zbVGebucht)
            AddLooseRows(nullptr, b.get());
    }
    return FBuchungsRows;
}

bool TZFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool) {
    if (!r || !f)
        return false;
    TStateGlyph kind = sgNone;
    if (f->ID == zvBelegung)
        kind = ZBelegungGlyph(r->GetValue(f, vfRaw));
    else if (f->ID == zvFix)
        kind = FixGlyph(r->GetValue(f, vfRaw));
    else
        return false;
    // For the two mark columns the answer is true even when no mark is drawn, so it depends on the
    // column alone and not on the value.
    if (kind != sgNone)
        DrawStateGlyph(canvas, bounds, kind);
    return true;
}

void TZFace::SetFont(TFieldRow* r, TField* f, TFontRec& font) {
    if (!Locked() && r && f && f->ID == zvName && static_cast<TZRow*>(r)->Basis->IsExtra())
        font.Color = clMaroon;
}

void TZFace::BlockStore(TBlockStream& s) const { BlockStoreIn(s, bkZFace::Section); }

void TZFace::BlockLoad(TBlockStream& s, bool insert) {
    // The rows are built once at the end.
    if (!insert)
        SetNewWithoutRows();
    BlockLoadIn(s, bkZFace::Section, insert, ZView.MAView);
    // A table whose name column was lost shows it again, first, with every other column as it
    // was loaded.
    if (!Fields.GetVisible(zvName)) {
        // This relies on the name column being the first entry of DefaultFields; if the table is
        // reordered, another column would be restored.
        const TDefaultField& d = DefaultFields[0];
        // Three cases: the field itself is missing, it exists without a column, or its column is
        // merely hidden.
        if (!Fields.GetField(zvName))
            AddField(d.ID, d.Kind, QString::fromUtf8(d.Caption), QString::fromUtf8(d.Format), d.Width, true, d.Props);
        else if (Fields.IndexOf(zvName) < 0)
            Fields.AddCol(zvName, d.Width, true);
        else
            Fields.SetVisible(zvName, true);
        Fields.MakeFirst(Fields.GetField(zvName));
    }
    for (qint32 id : RetiredFields)
        Fields.FreeField(id);
    if (!insert)
        NewRows();
}
