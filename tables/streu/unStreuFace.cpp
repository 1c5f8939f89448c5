// tables/streu/unStreuFace.cpp
#include "streu/unStreuFace.h"

#include "base/unMainRequest.h"
#include "streu/unStreuFaceBlocks.h"
#include "face/unCanvas.h"
#include "face/unClipboard.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows bookings as rows against the weeks of the planning period, with seven day boxes in each
// week cell. The planning period in ZView.Setup decides the week columns, the reach of the holiday
// calendar and the days a row asks its booking for. SetWeekFields brings columns and calendar in
// line with it, and TStreuRow::SetTime does so for a row, which then works out its appearance days
// when first drawn. Edits of frequency and dates go through ZView and not straight into the
// booking. DayBox is shared by drawing and hit testing, so both agree on where a day lies.
constexpr TFieldProperties Name{fpSiz, fpFix};
// The only column here with fpEdi, matching TStreuRow::SetValue, which ignores edits of every
// column but fbFreq.
constexpr TFieldProperties Freq{fpSiz, fpEdi, fpFix};
constexpr TFieldProperties Mark{fpFix};

// The holiday calendar reaches this far around the year the table is made in.
constexpr int FeierJahreVor = 5;
constexpr int FeierJahreNach = 10;

// Week columns are known by their ID alone: the ID less fbWocheFirst is the week's index in the
// planning period, which AddWeekFields assigns and GetMonday reads back.
bool IsWeekField(qint32 id) { return id >= fbWocheFirst && id <= fbWocheLast; }

// Drops the time of day, so that 45000.75 becomes 45000 and days can be compared and counted as
// whole numbers.
qint32 Day(TDateTime d) { return qint32(std::floor(d)); }

} // namespace

// ---- TStreuRow -------------------------------------------------------------------------------

TStreuFace& TStreuRow::StreuFace() const { return *static_cast<TStreuFace*>(Face()); }

QVariant TStreuRow::GetValue(TField* f, TValueFormat vf) const {
    if (!f)
        return {};
    return Buchung->GetValue(*f, vf);
}

// A value that does not convert to a whole number is ignored and the booking keeps its frequency.
void TStreuRow::SetValue(TField* f, const QVariant& value) {
    if (!f || f->ID != fbFreq)
        return;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        return;
    StreuFace().ZView.SetFrequenz(*Buchung, n);
}

// Must run before ETermine is first asked, since a new row has 0 for both ends of the period.
// Dropping the stored days makes the next ETermine call work them out for the new period.
void TStreuRow::SetTime() {
    const TZSetup& setup = *StreuFace().ZView.Setup;
    FVon = Day(setup.Von);
    FBis = Day(setup.Bis);
    FETermine.reset();
}

const TETermine& TStreuRow::ETermine() const {
    if (!FETermine)
        FETermine = Buchung->GetETermine(FVon, FBis);
    return *FETermine;
}

// ---- geometry and colours --------------------------------------------------------------------

QString WeekCaption(TDateTime monday) {
    const QDate d = DecodeDate(monday);
    return QString::number(d.weekNumber()) + QStringLiteral(".W ") + d.toString(QStringLiteral("dd.MM."));
}

// Takes day 1 to 7. In a cell 80 wide, w is 79 / 7 = 11 and the offset (80 - 77) / 2 = 1: Monday
// covers columns 1 to 12 and Tuesday 12 to 23, sharing column 12. The pixel taken off before
// dividing leaves room for Sunday's right border.
QRect DayBox(const QRect& cell, int day) {
    const int w = (cell.width() - 1) / 7;
    if (w <= 0)
        return {};
    const int offset = (cell.width() - 7 * w) / 2;
    // One pixel more than a seventh: the right border is the next box's left one.
    return {cell.left() + offset + w * (day - 1), cell.top() + 1, w + 1, cell.height() - 2};
}

// The shifts add up: a day outside the validity in a cell without focus is darkened by 20 and then
// by 30 more.
TColor DayColor(bool erscheint, bool feiertag, bool focused, bool gueltig) {
    TColor c = 0;
    if (erscheint)
        c = feiertag ? ShiftColor(clAqua, 150) : ShiftColor(clInfoBk, 20);
    else
        c = feiertag ? ShiftColor(ShiftColor(clAqua, 150), -30) : ShiftColor(clSilver, 30);
    if (!focused)
        c = ShiftColor(c, -20);
    if (!gueltig)
        c = ShiftColor(c, -30);
    return c;
}

// ---- TStreuFace ------------------------------------------------------------------------------

TStreuFace::TStreuFace(TPlan& plan) : TBuchungFace(plan, fiStreuFace) {
    const int year = DecodeDate(Today()).year();
    // A table made in 2030 starts with the holidays of 2025 to 2035 + 5 = 2040; CoverPeriod widens
    // this when the planning period reaches further.
    Feiertage = std::make_unique<TFeiertage>(year - FeierJahreVor, year + FeierJahreNach);
    TPlanEvents& events = plan.Events();
    // New settings may bring a new planning period: new week columns. The rows follow with the
    // bookings (BookingsChanged comes next); they may stand for freed bookings until then.
    Following.push_back(events.MarketChanged.Subscribe([this] {
        SetWeekFields();
        Changed.Raise({{}, false, true});
    }));
}

void TStreuFace::AddDefaultFields() {
    AddField(fbName, fkStr, QString(), QString(), 55, true, Name);
    AddField(fbTechnik, fkStr, QStringLiteral("Technik"), QString(), 18, true, Name);
    AddField(fbFreq, fkNum, QStringLiteral("Freq."), QStringLiteral("#,##0;;-"), 6, true, Freq);
    AddField(fbFix, fkNum, QString(), QStringLiteral("#0"), 3, true, Mark);
}

void TStreuFace::AddWeekFields() {
    const TZSetup& setup = *ZView.Setup;
    // Capped at the number of IDs reserved for weeks, so that a very long period cannot run into
    // the IDs of other columns; the weeks beyond get no column.
    const int n = std::min(setup.WeekCount(), fbWocheLast - fbWocheFirst + 1);
    for (int i = 0; i < n; ++i)
        AddField(fbWocheFirst + i, fkStr, WeekCaption(setup.WeekMonday(i)), QString(), 10, true, {});
}

void TStreuFace::SetNew() {
    TFace::SetNew();
    AddDefaultFields();
    SetTime();
    AddSortItem(fbName, true);
}

// The calendar only grows: the new range joins the present one with the period's years, and it is
// rebuilt only if that is wider. A calendar of 2025 to 2040 and a period ending in 2042 give 2025
// to 2042.
void TStreuFace::CoverPeriod() {
    const TZSetup& setup = *ZView.Setup;
    const int von = std::min(FeiertageVon(), DecodeDate(setup.Von).year());
    const int bis = std::max(FeiertageBis(), DecodeDate(setup.Bis).year());
    if (von < FeiertageVon() || bis > FeiertageBis())
        Feiertage = std::make_unique<TFeiertage>(von, bis);
}

// Unlike SetWeekFields this also touches the rows, whose stored appearance days would otherwise
// still belong to the former period.
void TStreuFace::SetTime() {
    SetWeekFields();
    for (const auto& r : Rows())
        static_cast<TStreuRow*>(r.get())->SetTime();
}

void TStreuFace::SetWeekFields() {
    TFields& catalogue = Fields.Fields();
    // Backwards, so that freeing a column cannot shift those still to be visited.
    for (qint32 i = catalogue.Count() - 1; i >= 0; --i)
        if (const qint32 id = catalogue.Get(i)->ID; IsWeekField(id))
            Fields.FreeField(id);
    AddWeekFields();
    CoverPeriod();
}

void TStreuFace::NewRows() {
    ClearRows();
    for (int i = 0; i < ZView.BuchungenCount(); ++i) {
        TBuchung* b = ZView.GetBuchung(i);
        auto* r = AddRow<TStreuRow>(nullptr, b, ZView.GetBasis(b->Traeger));
        r->SetKey(b->ID);
        // Without this the row would ask its booking for the days from 0 to 0.
        r->SetTime();
    }
}

// Finds the row by the booking's address, not its ID; null when no row stands for it.
TStreuRow* TStreuFace::GetRow(const TBuchung* b) const {
    for (TFieldRow* r : AllRows())
        if (auto* s = static_cast<TStreuRow*>(r); s->Buchung == b)
            return s;
    return nullptr;
}

TDateTime TStreuFace::GetMonday(const TField* f) const {
    // Answers 0 for a null field or a column that is no week, so callers need not test first.
    return f && IsWeekField(f->ID) ? ZView.Setup->WeekMonday(f->ID - fbWocheFirst) : 0;
}

qint32 TStreuFace::GetDayAt(const TField* f, const QRect& bounds, const QPoint& p) const {
    if (!f || !IsWeekField(f->ID))
        return 0;
    // Only the column counts (the list hands the point of a hit on the row). Neighbours share a
    // border column, which the later day takes.
    for (int n = 7; n >= 1; --n)
        if (const QRect box = DayBox(bounds, n); !box.isEmpty() && p.x() >= box.left() && p.x() <= box.right())
            return Day(GetMonday(f)) + n - 1;
    return 0;
}

QString TStreuFace::GetFeiertag(const TBuchung& b, qint32 d) const {
    const PFeier feier = Feiertage->GetFeier(d);
    if (!feier)
        return {};
    const quint32 laender = feier->Laender.Bits();
    // A holiday of all states applies even to a booking with no state set; otherwise one state in
    // common is enough.
    if ((laender & AlleLaender) == AlleLaender || (laender & b.Laender.Bits()) != 0)
        return feier->Name;
    return {};
}

void TStreuFace::SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField*) {
    if (!r)
        return;
    TBuchung* vorbild = static_cast<TStreuRow*>(r)->Buchung;
    // The dates are copied as plain day numbers before any booking is changed.
    std::vector<qint32> tage;
    for (const auto& t : vorbild->Termine)
        tage.push_back(t->Erscheinung);
    std::vector<TBuchung*> ziele;
    // Empty entries are passed over, and so is the example itself, whose dates would otherwise be
    // taken off and set again.
    for (TFieldRow* x : l)
        if (TBuchung* b = x ? static_cast<TStreuRow*>(x)->Buchung : nullptr; b && b != vorbild)
            ziele.push_back(b);
    // One change of the bookings: MA plan 0 follows once, the tables once at the end. The dates
    // go through the newspaper view, which announces them before they are freed.
    TZUpdateScope update(ZView);
    for (TBuchung* b : ziele) {
        // A copy, because SetTermin changes b->Termine, which must not happen while it is being
        // walked.
        std::vector<qint32> alt;
        for (const auto& t : b->Termine)
            alt.push_back(t->Erscheinung);
        for (qint32 d : alt)
            ZView.SetTermin(*b, d, false);
        for (qint32 d : tage)
            ZView.SetTermin(*b, d, true);
    }
}

// True means the cell is finished; on false the cell delegate draws the value as text.
bool TStreuFace::DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) {
    if (!r || !f)
        return false;
    const auto* row = static_cast<TStreuRow*>(r);
    if (f->ID == fbFix)
        return DrawFixCell(*row->Buchung, canvas, bounds);
    if (!IsWeekField(f->ID))
        return false;
    canvas.FillRect(bounds, clInfoBk);
    const TBuchung& b = *row->Buchung;
    const qint32 monday = Day(GetMonday(f));
    const TColor cross = ShiftColor(clRed, 50);
    for (int n = 1; n <= 7; ++n) {
        const QRect box = DayBox(bounds, n);
        // A cell too narrow for boxes shows the background alone, and true keeps the delegate from
        // writing the week's day string over it.
        if (box.isEmpty())
            return true;
        const qint32 d = monday + n - 1;
        const bool feiertag = !GetFeiertag(b, d).isEmpty();
        // A GBis of 0 means no end to the validity; both ends count as valid days.
        const bool gueltig = d >= b.GVon && (b.GBis == 0 || d <= b.GBis);
        canvas.Rectangle(box, clBlack, 1, DayColor(IsETermin(row->ETermine(), d), feiertag, focused, gueltig));
        if (b.GetTermin(d)) {
            // Edges as a pen sees them: the right and bottom ones lie outside the box.
            const int left = box.left(), top = box.top();
            const int right = box.left() + box.width(), bottom = box.top() + box.height();
            canvas.Line({left + 1, top + 4}, {right, bottom - 2}, cross, 2);
            canvas.Line({right, top + 2}, {left + 1, bottom - 4}, cross, 2);
        }
    }
    return true;
}

QString TStreuFace::GetClipText(const std::vector<TFieldRow*>& rows) const {
    std::vector<TField*> cols;
    for (qint32 i = 0; i < Fields.Count(); ++i)
        if (Fields.Col(i).Visible)
            cols.push_back(Fields.Get(i));
    QString text;
    // The name column gets no caption. Every other column brings its own leading tab, so with the
    // name column first the header starts with an empty cell above the names.
    for (const TField* f : cols)
        if (f->ID != fbName)
            text += u'\t' + f->Name;
    text += QStringLiteral("\r\n");
    for (TFieldRow* r : rows) {
        if (!r)
            continue;
        QString line;
        for (TField* f : cols) {
            if (f->ID == fbName) {
                line += r->GetValue(f, vfCooked1).toString();
                continue;
            }
            line += u'\t';
            // The frequency as a number a spreadsheet reads, whatever the column's format.
            if (f->ID == fbFreq)
                line += QString::number(qint64(std::llround(r->GetValue(f, vfRaw).toDouble())));
            else
                line += r->GetValue(f, vfCooked1).toString();
        }
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void TStreuFace::ToClipBoard(const std::vector<TFieldRow*>& rows) const { ClipboardSetText(GetClipText(rows)); }

void TStreuFace::BlockStore(TBlockStream& s) const { BlockStoreIn(s, bkStreuFace::Section); }

void TStreuFace::BlockLoad(TBlockStream& s, bool insert) {
    // A plain load starts from the default columns; an insert keeps the columns the table already
    // has.
    if (!insert)
        SetNew();
    BlockLoadIn(s, bkStreuFace::Section, insert, ZView.MAView);
}
