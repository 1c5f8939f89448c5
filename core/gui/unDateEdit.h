// core/gui/unDateEdit.h
#pragma once
#include <QDateTime>
#include <QLineEdit>

class QCalendarWidget;

// The date field of every dialog and table: "dd.mm.yyyy", with "hh:nn" after it for a time, typed
// into a mask. A digit typed replaces the one under the cursor and the cursor moves on over the
// dots, so a date is typed over whatever the field shows ("03032027"), and two digits typed over
// the day change only the day. Up and Down step the part under the cursor (day, month, year,
// hour, minute); Alt+Down, F4 or the arrow at the right open a calendar. The field may be empty;
// a date that does not exist ("31.02.2027") reads as no date.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(bool withTime = false, QWidget* parent = nullptr);
    ~TDateEdit() override;

    bool WithTime() const { return FWithTime; }
    // The date (and time) the field shows; invalid while it is empty, incomplete or no date.
    QDate Date() const;
    QDateTime DateTime() const;
    // Whether no digit is typed at all.
    bool IsEmpty() const;
    // An invalid date empties the field. The cursor goes to the start, nothing selected.
    void SetDate(const QDate& date);
    void SetDateTime(const QDateTime& dateTime);

    void ShowCalendar();
    QCalendarWidget* Calendar() const { return FCalendar; }

Q_SIGNALS:
    // The field shows a valid date other than the last one it showed (typed, stepped, chosen or
    // set).
    void DateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Entered, the field selects nothing and puts the cursor at its start, also where a table
    // opens it as its editor (a click puts the cursor where it points).
    void focusInEvent(QFocusEvent* event) override;

private:
    // Steps the part under the cursor by delta; an empty or invalid field starts from now.
    void Step(int delta);
    void TextChangedTo();

    bool FWithTime;
    QDate FLast;
    QCalendarWidget* FCalendar = nullptr;
};

// The date of a dialog's field; a field without a valid date is focused and refused with an
// error ("\"31.02.2027\" ist kein gültiges Datum").
QDate EditToDate(TDateEdit& edit);
