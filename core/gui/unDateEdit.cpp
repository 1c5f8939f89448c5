// core/gui/unDateEdit.cpp
#include "gui/unDateEdit.h"

#include "base/unError.h"

#include <QAction>
#include <QFocusEvent>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Both formats must agree with the input masks in the constructor, and the longer one must begin
// with this one: Date() cuts the text to this length.
const QString DateFormat = QStringLiteral("dd.MM.yyyy");
const QString DateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

// The parts of "dd.MM.yyyy HH:mm" by the position of their first character.
enum TPart { ptDay, ptMonth, ptYear, ptHour, ptMinute };
// A cursor standing on the separator after a part still belongs to that part: 0 to 2 is the day, 3
// to 5 the month, 6 to 10 the year, 11 to 13 the hour. A field without time ends at 10 and so
// never reaches the hour.
TPart PartAt(int position) {
    if (position <= 2)
        return ptDay;
    if (position <= 5)
        return ptMonth;
    if (position <= 10)
        return ptYear;
    return position <= 13 ? ptHour : ptMinute;
}

} // namespace

TDateEdit::TDateEdit(bool withTime, QWidget* parent) : QLineEdit(parent), FWithTime(withTime) {
    // Required digits: the field is complete only with every digit typed.
    setInputMask(withTime ? QStringLiteral("99.99.9999 99:99;_") : QStringLiteral("99.99.9999;_"));
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("Kalender"));
    connect(drop, &QAction::triggered, this, [this] { ShowCalendar(); });
    // textChanged also fires for setText, so dates set by code, by Step or by the calendar are
    // announced like typed ones.
    connect(this, &QLineEdit::textChanged, this, [this] { TextChangedTo(); });
    // Wide enough for its digits and the arrow.
    setMinimumWidth(
        fontMetrics().horizontalAdvance(withTime ? QStringLiteral("00.00.0000 00:00") : QStringLiteral("00.00.0000")) +
        fontMetrics().height() + 16);
}

TDateEdit::~TDateEdit() = default;

bool TDateEdit::IsEmpty() const {
    const QString t = text();
    // The mask's dots are part of text() even when nothing is typed, so the text itself is never
    // empty and the digits are looked for.
    return std::none_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

QDateTime TDateEdit::DateTime() const {
    if (!hasAcceptableInput())
        return {};
    // The mask only checks that all digits are there; a date such as 31.02.2027 passes it and
    // becomes invalid here.
    return QDateTime::fromString(text(), FWithTime ? DateTimeFormat : DateFormat);
}

// With time, "03.03.2027 25:00" still gives 3 March 2027 here, while DateTime() is invalid.
QDate TDateEdit::Date() const {
    if (!hasAcceptableInput())
        return {};
    // The time of a field with time plays no part in its date, also when it is no time.
    return QDate::fromString(text().left(DateFormat.size()), DateFormat);
}

void TDateEdit::SetDate(const QDate& date) {
    // A field with time keeps the time it shows; when it shows none, QDateTime puts midnight in
    // place of the invalid time.
    SetDateTime(date.isValid() ? QDateTime(date, FWithTime ? DateTime().time() : QTime(0, 0)) : QDateTime());
}

void TDateEdit::SetDateTime(const QDateTime& dateTime) {
    setText(dateTime.isValid() ? dateTime.toString(FWithTime ? DateTimeFormat : DateFormat) : QString());
    setCursorPosition(0);
}

void TDateEdit::TextChangedTo() {
    const QDate d = Date();
    // Incomplete text leaves FLast alone, so clearing the field and typing the same date again
    // emits nothing, nor does a change of the time only.
    if (!d.isValid() || d == FLast)
        return;
    // Stored before the signal, so that a slot that sets the same date again does not trigger a
    // second one.
    FLast = d;
    Q_EMIT DateChanged(d);
}

void TDateEdit::Step(int delta) {
    // SetDateTime puts the cursor at the start; it is put back below so that repeated key presses
    // step the same part.
    const int position = cursorPosition();
    QDateTime t = DateTime();
    // The step is applied to the current date as well: Up in an empty field with the cursor on the
    // day shows tomorrow.
    if (!t.isValid())
        t = QDateTime(QDate::currentDate(), FWithTime ? QTime::currentTime() : QTime(0, 0));
    // Steps carry over: one hour after 23:30 is 00:30 of the next day. A month step keeps to
    // existing days, so 31.01.2027 becomes 28.02.2027.
    switch (PartAt(position)) {
    case ptDay: t = t.addDays(delta); break;
    case ptMonth: t = t.addMonths(delta); break;
    case ptYear: t = t.addYears(delta); break;
    case ptHour: t = t.addSecs(qint64(delta) * 3600); break;
    case ptMinute: t = t.addSecs(qint64(delta) * 60); break;
    }
    SetDateTime(t);
    setCursorPosition(position);
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        ShowCalendar();
        return;
    }
    if (!alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
    // The base class comes first because it selects the whole text on keyboard focus, which is
    // undone below.
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) {
        deselect();
        setCursorPosition(0);
    }
}

void TDateEdit::ShowCalendar() {
    if (!FCalendar) {
        // A popup that belongs to the field: the field keeps counting as focused (a table's
        // editor stays open) while the calendar is shown.
        FCalendar = new QCalendarWidget(this);
        FCalendar->setObjectName(QStringLiteral("calendar"));
        FCalendar->setWindowFlags(Qt::Popup);
        FCalendar->setFirstDayOfWeek(Qt::Monday);
        FCalendar->setGridVisible(true);
        FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Connected to two signals, so one choice may arrive twice; the second sets the same date
        // again and DateChanged stays silent.
        const auto take = [this](QDate d) {
            FCalendar->hide();
            SetDate(d);
            setFocus(Qt::PopupFocusReason);
        };
        connect(FCalendar, &QCalendarWidget::clicked, this, take);
        connect(FCalendar, &QCalendarWidget::activated, this, take);
    }
    const QDate d = Date();
    FCalendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    FCalendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect free = s->availableGeometry();
        const QSize size = FCalendar->sizeHint();
        // No room below the field puts the calendar above it. With the field from 1000 to 1024, a
        // calendar 200 high and a screen ending at 1079, it opens at 800.
        if (at.y() + size.height() > free.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // The inner max keeps the upper bound from falling below the lower one on a screen
        // narrower than the calendar, which std::clamp requires.
        at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - size.width())));
    }
    FCalendar->move(at);
    FCalendar->show();
    FCalendar->setFocus(Qt::PopupFocusReason);
}

QDate EditToDate(TDateEdit& edit) {
    const QDate d = edit.Date();
    if (!d.isValid()) {
        edit.setFocus();
        edit.selectAll();
        // An empty field would otherwise be quoted with the dots of its mask.
        const QString shown = edit.IsEmpty() ? QString() : edit.text();
        RaiseError(QLatin1Char('"') + shown + QStringLiteral("\" ist kein gültiges Datum"));
    }
    return d;
}
