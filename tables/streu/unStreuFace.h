// tables/streu/unStreuFace.h
#pragma once
#include "booking/unBuchungFace.h"
#include "booking/unFeiertage.h"

#include <memory>
#include <optional>
#include <vector>

class TStreuFace;

// One row of the distribution plan: a booking and the days on which its newspaper may appear
// within the planning period.
class TStreuRow : public TFieldRow {
public:
    TStreuRow(TBuchung* buchung, TZBasis* basis) : Buchung(buchung), Basis(basis) {}
    using TFieldRow::GetValue;

    TBuchung* Buchung; // not owned
    TZBasis* Basis;    // the booking's newspaper; null when the data lack it

    TStreuFace& StreuFace() const;
    // The booking's values; a week column is the week's day string ("M-M----").
    QVariant GetValue(TField* f, TValueFormat vf) const override;
    // Only the frequency: the booking gets as many dates, and the tab hears of it.
    void SetValue(TField* f, const QVariant& value) override;
    // The appearance days anew, within the planning period as it is now.
    void SetTime();
    // The appearance days, worked out when first asked for after SetTime: only the rows drawn
    // need them, and the rows are built anew after every change of the bookings.
    const TETermine& ETermine() const;

private:
    qint32 FVon = 0;
    qint32 FBis = 0;
    mutable std::optional<TETermine> FETermine;
};

// The caption of a week column: the ISO week of its Monday and the Monday ("14.W 31.03.").
QString WeekCaption(TDateTime monday);

// The seven day boxes of a week cell, Monday first: a box is as wide as a seventh of the cell
// less one pixel, the group centred, and neighbouring boxes share their border column. One
// pixel inside the cell's top and bottom. Empty boxes in a cell narrower than eight pixels.
QRect DayBox(const QRect& cell, int day);
// The colour of a day box: by whether the newspaper may appear that day, whether the day is a
// holiday of the booking, whether the cell has the focus, whether the day lies within the
// booking's validity.
TColor DayColor(bool erscheint, bool feiertag, bool focused, bool gueltig);

// The distribution plan: a row per booking with its name, technique, frequency and fix mark, and
// a column per week of the planning period in which seven day boxes show the newspaper's
// appearance days, the holidays of the booking's states and the insertion dates. It owns its
// column catalogue, saved in block 4010; the week columns (IDs 1000 to 1999) follow the planning
// period.
class TStreuFace : public TBuchungFace {
public:
    explicit TStreuFace(TPlan& plan);

    // The default columns, the week columns, sorted by name.
    void SetNew() override;
    // The week columns anew from the planning period, and every row's appearance days.
    void SetTime();
    // A row per booking, in the booking list's order.
    void NewRows() override;
    TTeilBuchung* RowBuchung(TFieldRow* r) const override { return static_cast<TStreuRow*>(r)->Buchung; }
    TZBasis* RowBasis(TFieldRow* r) const override { return static_cast<TStreuRow*>(r)->Basis; }
    TStreuRow* GetRow(const TBuchung* b) const;
    // The Monday of a week column.
    TDateTime GetMonday(const TField* f) const;
    // The day of the box of a week cell under p's column (the later day on a shared border); 0
    // beside the boxes and in every other column.
    qint32 GetDayAt(const TField* f, const QRect& bounds, const QPoint& p) const;
    // The holiday's name on day d when it applies in one of the booking's states or in all of
    // them; empty otherwise.
    QString GetFeiertag(const TBuchung& b, qint32 d) const;
    // The insertion dates of r's booking for the booking of every other row of l, as one change
    // of the bookings, whichever column is focused. Nothing without r.
    void SetAsExample(const std::vector<TFieldRow*>& l, TFieldRow* r, TField* f) override;
    // Its rows hold no values of their own to fix: nothing.
    void FixValue(const std::vector<TFieldRow*>&, TFieldRow*, TField*) override {}

    // The fix mark and the week cells.
    bool DrawCell(TFieldRow* r, TField* f, TCanvas& canvas, const QRect& bounds, bool focused) override;

    // The rows as text: a header of the shown columns' captions, a line per row, the frequency
    // as a plain number.
    QString GetClipText(const std::vector<TFieldRow*>& rows) const;
    void ToClipBoard(const std::vector<TFieldRow*>& rows) const override;

    // Block 4010.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;

    // The years the holiday calendar covers.
    int FeiertageVon() const { return Feiertage->BTag ? DecodeDate(Feiertage->BTag).year() : 0; }
    int FeiertageBis() const { return Feiertage->ETag ? DecodeDate(Feiertage->ETag).year() : 0; }

private:
    void AddDefaultFields();
    void AddWeekFields();
    // The week columns anew, the rows left alone.
    void SetWeekFields();
    // The calendar covers the years around today and those of the planning period.
    void CoverPeriod();

    std::unique_ptr<TFeiertage> Feiertage;
};
