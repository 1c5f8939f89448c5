// app/tabs/streu/frStreu.cpp
#include "tabs/streu/frStreu.h"

#include "base/unAppError.h"
#include "booking/unBuchung.h"
#include "streu/unStreuFace.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QKeyEvent>

namespace {

// Turns mouse and keyboard input on the week columns into set or cleared insertion days. A click
// reaches ToggleDay through the day box under the mouse, a digit key through KeyDay and the Monday
// of the focused column; ToggleDay then changes the date in the plan's ZView. Init has to bind the
// face first, since the handlers work through Face() and FTLS; UpdateData returns early while
// there is no FTLS.
TStreuRow* SRow(TFieldRow* r) { return static_cast<TStreuRow*>(r); }

bool IsWeek(const TField* f) { return f && f->ID >= fbWocheFirst && f->ID <= fbWocheLast; }

} // namespace

TfraStreu::TfraStreu(const TTabInfo& tab, QWidget* parent)
    : TfraBuchungTab(tab,
                     {"actABuchung", "actBBuchung", "actDuplicate", "", "actZSetup", "actZInfo", "", "actDelBuchung",
                      "actExample"},
                     bkStreu::Face, parent) {
    NeedRow = {"actZInfo", "actDelBuchung", "actDuplicate", "actExample", "actABuchung", "actBBuchung"};
}

TStreuFace* TfraStreu::Face() const { return static_cast<TStreuFace*>(BFace()); }

void TfraStreu::Init(TPlan& plan, TTabShell& shell) { Bind(plan, shell, std::make_unique<TStreuFace>(plan)); }

void TfraStreu::UpdateData() {
    if (!FTLS)
        return;
    // The list's columns and rows are read back before SetTime works on the face. FieldsToTL then
    // passes the fields to the list, and NewRows gets false because the rows were already read
    // here.
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    Face()->SetTime();
    FTLS->FieldsToTL();
    NewRows(false);
}

// ---- days ------------------------------------------------------------------------------------

void TfraStreu::ToggleDay(TFieldRow* row, qint32 d) {
    if (!row || d <= 0)
        return;
    TBuchung& b = *SRow(row)->Buchung;
    // No undo step; the plan is changed all the same (the window hears of it through the plan).
    Plan->ZView().SetTermin(b, d, !b.GetTermin(d));
}

void TfraStreu::CellClicked(TFieldRow* row, TField* field) {
    // ToggleMark goes first, so a click that acted on a mark does not also toggle a day. A day of
    // 0 from GetDayAt, meaning no box was hit, is dropped by ToggleDay.
    if (!row || !field || Face()->Locked() || ToggleMark(row, field))
        return;
    ToggleDay(row, Face()->GetDayAt(field, FTLS->MouseCellBounds(), FTLS->MousePoint()));
}

void TfraStreu::CellDoubleClicked(TFieldRow* row, TField* field) {
    if (!IsWeek(field))
        TfraBuchungTab::CellDoubleClicked(row, field);
}

bool TfraStreu::KeyDay(int digit) {
    TFieldRow* row = FocusedRow();
    TField* field = FTLS->FocusedField();
    if (!row || !IsWeek(field) || digit < 1 || digit > 7)
        return false;
    // Digit 1 adds nothing to the column's Monday, digit 7 adds six days and gives its Sunday.
    ToggleDay(row, qint32(Face()->GetMonday(field)) + digit - 1);
    return true;
}

bool TfraStreu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trl && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        // A held Shift or the keypad is accepted; with Ctrl or Alt the key goes on to the base
        // class, as it does when KeyDay returns false.
        if (k >= Qt::Key_1 && k <= Qt::Key_7 && !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
            bool done = false;
            TryShow([&] { done = KeyDay(k - Qt::Key_0); });
            if (done)
                return true;
        }
    }
    return TfraBuchungTab::eventFilter(watched, event);
}

void TfraStreu::MouseMoved(TFieldRow* row, TField* field) {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString hint;
    if (row && field && !Face()->Locked()) {
        const TStreuRow& r = *SRow(row);
        if (const qint32 d = Face()->GetDayAt(field, FTLS->MouseCellBounds(), FTLS->MousePoint())) {
            // A day that already has a date gets the hand even where IsETermin refuses it, because
            // a click can still clear it. The date hint appears either way.
            if (IsETermin(r.ETermine(), d) || r.Buchung->GetTermin(d))
                cursor = Qt::PointingHandCursor;
            hint = DecodeDate(d).toString(QStringLiteral("dd.MM.yyyy"));
            if (const QString feier = Face()->GetFeiertag(*r.Buchung, d); !feier.isEmpty())
                hint += QStringLiteral(": ") + feier;
        } else if (field->ID == fbFreq) {
            cursor = Qt::PointingHandCursor;
            if (r.Buchung->RabattPlus)
                hint = QStringLiteral("Zusätzlicher Rabatt bei Erhöhung um eins");
        } else if (field->ID == fbFix) {
            cursor = Qt::PointingHandCursor;
        }
    }
    ShowCell(cursor, hint);
}
