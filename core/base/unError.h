// core/base/unError.h
#pragma once
#include <QString>
#include <stdexcept>

// The error a planner must see: a German text, shown by the application-wide handler.
class EError : public std::runtime_error {
public:
    explicit EError(const QString& message) : std::runtime_error(message.toStdString()), Msg(message) {}
    const QString& Message() const { return Msg; }

private:
    QString Msg;
};

[[noreturn]] inline void RaiseError(const QString& message) { throw EError(message); }
