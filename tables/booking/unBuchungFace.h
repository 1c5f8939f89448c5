// tables/booking/unBuchungFace.h
#pragma once
#include "booking/unBuchung.h"
#include "face/unFace.h"

class TCanvas;
class TPlan;
class TZView;

// What the tables of the bookings share (cost, distribution and insertion plan): the plan they
// show and follow (their rows are built anew after every change of the bookings, and let go of the
// bookings before those are freed), the head text of their name column, the fix mark of a booking
// and how it is drawn.
class TBuchungFace : public TFace {
public:
    TBuchungFace(TPlan& plan, TFieldsID fieldsID);

    // The rows anew from the bookings.
    virtual void NewRows() = 0;

    TPlan& Plan;
    TZView& ZView;

    // The head text of the name column: the caption of the settings' total-cost basis, a line
    // break (CR LF), and the plan's total cost in that basis ("Agentur-Netto nach Skonto\r\n1.234,50 €").
    QString GetHeadStr() const;
    // The fix mark of a booking between none and plus; a booking marked minus goes to none.
    void ToggleFix(TBuchung& b);

protected:
    // Column 10 of a main row: the booking's fix mark; nothing on a part row, whose booking is
    // marked on its main row. True: the cell is drawn.
    static bool DrawFixCell(const TTeilBuchung& b, TCanvas& canvas, const QRect& bounds);
};
