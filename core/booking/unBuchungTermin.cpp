// Insertion dates of bookings: deadlines, values by column ID and the planner's edits.
#include "booking/unBuchung.h"

#include "fields/unFields.h"

#include <algorithm>
#include <cmath>

// ---- insertion date --------------------------------------------------------------------------

void TTermin::Assign(const TTermin& source) {
    // Copies the values but not the Buchung pointer: the target stays a date of its own booking.
    // The fixed values go over in their text form, the same one the plan file uses.
    Erscheinung = source.Erscheinung;
    Abschluss = source.Abschluss;
    Anlieferung = source.Anlieferung;
    Uhrzeit = source.Uhrzeit;
    FixedValues.SetText(source.FixedValues.Text());
}

void TTermin::Calculate(bool variable) {
    const TBuchung& b = *Buchung;
    // Moves the date forward to the next weekday of the booking; with Saturday as the only day, a
    // Wednesday moves by three days. Without the HasWeekday test the loop would not end for a set
    // without weekdays.
    if (variable && HasWeekday(b.Tage))
        while (!b.Tage.Contains(TTag(WeekdayOf(Erscheinung))))
            ++Erscheinung;
    // 0 stands for "none found yet", so the first rule is taken whatever its days are.
    Abschluss = 0;
    Anlieferung = 0;
    // The earliest deadline of all newspapers of the booking wins.
    const auto apply = [this](const TTeilBuchung& row) {
        const TTerminRegel r = GetTerminRegel(row, Erscheinung);
        if (!r)
            return;
        const qint32 closing = WorkdaysBefore(Erscheinung, r.AbschlussTage(), r.OhneWochenende());
        // Day and time are compared as one number, the time being a fraction of a day: day 100 at
        // 0.4 beats day 100 at 0.5.
        if (Abschluss == 0 || closing + r.Uhrzeit() < Abschluss + Uhrzeit) {
            Abschluss = closing;
            Uhrzeit = r.Uhrzeit();
        }
        // Delivery has no time and is compared on its own, so the two deadlines may come from
        // different newspapers.
        const qint32 delivery = WorkdaysBefore(Erscheinung, r.AnlieferTage(), r.OhneWochenende());
        if (Anlieferung == 0 || delivery < Anlieferung)
            Anlieferung = delivery;
    };
    // Parts are asked only if the booking has some and names no Traeger itself; otherwise its own
    // row supplies the rule.
    if (b.Teile.empty() || b.Traeger != 0)
        apply(b);
    else
        for (const auto& p : b.Teile)
            apply(*p);
    // Without a rule both deadlines fall seven calendar days before the date, weekends included.
    if (Abschluss == 0)
        Abschluss = Erscheinung - 7;
    if (Anlieferung == 0)
        Anlieferung = Erscheinung - 7;
}

// The ID is not stored but follows from the position: the third date of booking 500 has 502.
// Removing or reordering dates changes it.
qint32 TTermin::GetID() const {
    const auto& list = Buchung->Termine;
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto& t) { return t.get() == this; });
    return Buchung->ID + qint32(it - list.begin());
}

bool TTermin::IsFixed(qint32 fid) const { return FixedValues.Contains(fid) || Buchung->IsFixed(fid); }

// Looks in three steps: a valid fixed value, then the date's own fields, then the booking.
QVariant TTermin::GetInternalValue(qint32 fid) const {
    if (const QVariant* fixed = FixedValues.Find(fid); fixed && fixed->isValid())
        return *fixed;
    switch (fid) {
    case ftErscheinung: return Erscheinung;
    case ftAnlieferung: return Anlieferung;
    case ftAbschluss: return double(Abschluss) + Uhrzeit;
    case ftAbschlussTage: return Erscheinung - Abschluss;
    case ftUhrzeit: return Uhrzeit;
    case ftTage: return QStringLiteral("Tage: ") + WeekdaysText(Buchung->Tage);
    default: return Buchung->GetInternalValue(fid);
    }
}

QVariant TTermin::GetMAValue(const TMAField& f) const { return Buchung->GetMAValue(f); }

QVariant TTermin::GetValue(const TField& f, TValueFormat vf) const {
    const QVariant v = f.RowValue(*this);
    if (vf == vfRaw)
        return v;
    const QString format = f.GetFormat();
    const double d = v.toDouble();
    // The time is shown only if the closing value has a fraction; a whole day keeps the format of
    // the field.
    if (f.ID == ftAbschluss && d != std::trunc(d))
        return FormatDateValue(QStringLiteral("dd.mm.yy - ddd - hh:mm"), vf, v);
    if (f.Kind == fkDate && !format.isEmpty())
        return FormatDateValue(format, vf, v);
    return FormatNumValue(format, vf, v);
}

double TTermin::GetMathValue(const TField& f) const { return GetValue(f, vfRaw).toDouble(); }

void TTermin::SetValue(qint32 fid, const QVariant& value) {
    switch (fid) {
    case ftErscheinung: {
        double v = 0;
        const bool number = !IsEmptyCell(value) && CellToNumber(value, v);
        if (!number && !IsEmptyCell(value))
            return; // no day: the date stays as it was
        const TETermine e = Buchung->GetETermine(Buchung->GVon, Buchung->GBis);
        // A time within the typed number is cut off: 45000.75 means day 45000.
        const qint64 day = number ? qint64(std::floor(v)) : 0;
        if (number && day >= e.Von && day <= e.Bis && IsETermin(e, qint32(day))) {
            Erscheinung = qint32(day);
            // The fixed value would hide Erscheinung in GetInternalValue, so it is cleared once
            // the day is accepted. A number that is no possible date is kept as the fixed value
            // instead, and Erscheinung stays.
            FixedValues.SetValue(ftErscheinung, QVariant());
        } else {
            FixedValues.SetValue(ftErscheinung, number ? QVariant(v) : QVariant());
        }
        // With false, the typed day is not moved to another weekday.
        Calculate(false);
        break;
    }
    case ftAnlieferung:
    case ftAbschluss: {
        double v = 0;
        if (IsEmptyCell(value))
            FixedValues.SetValue(fid, QVariant());
        else if (CellToNumber(value, v))
            FixedValues.SetValue(fid, v);
        break;
    }
    default: Buchung->SetValue(fid, value); break;
    }
}
